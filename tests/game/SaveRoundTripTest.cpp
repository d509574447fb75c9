// A whole game saved and loaded, compared object by object: the upgraded command ship with the turrets it
// bought, a ship in the middle of a gravity jump, a ship with queued orders. A second save of equal bytes
// cannot see state handed to the wrong object, so each object is found by name and checked on its own.
// Also the journey after a load: a campaign loaded over a battle passes its gate into the campaign's next
// map, its command ship keeping its upgrades.
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include <unistd.h>

#include "GameFixture.h"
#include "MissionOpenings.h"
#include "ai/AINode.h"
#include "ai/ObjectApproachNodes.h"
#include "ai/ShipAIManager.h"
#include "ai/TravelNodes.h"
#include "common/SaveGameFiles.h"
#include "common/StringId.h"
#include "ships/CargoBay.h"
#include "ships/CommandShip.h"
#include "ships/CommandShipUpgrades.h"
#include "ships/GravityDrive.h"
#include "ships/Ship.h"
#include "weapons/Turret.h"
#include "world/Gate.h"
#include "world/WorldManager.h"

namespace fs = std::filesystem;

namespace {

template <typename Upgrade>
Upgrade* upgradeOf(const CommandShip& manager)
{
    for (CommandShipUpgrade* upgrade : manager.getUpgrades())
        if (auto* found = dynamic_cast<Upgrade*>(upgrade))
            return found;
    return nullptr;
}

// What the manager holds, by upgrade id: levels, the active one and its stage, the queue.
struct UpgradeState
{
    std::vector<int> levels;
    int active = 0;
    int state = 0;
    float timer = 0.0f;
    std::vector<int> queue;
    // The timer is saved to six digits.
    bool operator==(const UpgradeState& o) const
    {
        return std::tie(levels, active, state, queue) == std::tie(o.levels, o.active, o.state, o.queue) &&
               std::fabs(timer - o.timer) < 1e-3f;
    }
};

UpgradeState upgradeState(const CommandShip& manager)
{
    UpgradeState s;
    for (const CommandShipUpgrade* upgrade : manager.getUpgrades())
        s.levels.push_back(upgrade->getCurrentLevel());
    s.active = manager.getActiveUpgrade() ? manager.getActiveUpgrade()->getID() : 0;
    s.state = manager.getState();
    s.timer = manager.getActiveTimer();
    for (const CommandShipUpgrade* upgrade : manager.getQueue())
        s.queue.push_back(upgrade->getID());
    return s;
}

std::ostream& operator<<(std::ostream& out, const UpgradeState& s)
{
    out << "levels";
    for (int level : s.levels)
        out << ' ' << level;
    out << ", active " << s.active << " in state " << s.state << " at " << s.timer << " s, queue";
    for (int id : s.queue)
        out << ' ' << id;
    return out;
}

// Each auto turret's turn, by the place of its mount.
std::map<std::tuple<float, float, float>, Ogre::Quaternion> turretsByMount(const Ship& ship)
{
    std::map<std::tuple<float, float, float>, Ogre::Quaternion> turns;
    for (const Turret* turret : ship.getAutoTurrets())
    {
        const Ogre::Vector3 at = turret->getMountPosition();
        turns[{at.x, at.y, at.z}] = turret->getBaseOrientation();
    }
    return turns;
}

std::vector<int> heldOrders(const Ship& ship)
{
    const ShipAIManager& ai = *ship.getAIManager();
    std::vector<int> types{ai.getCurrentOrderType()};
    for (const AINode* node : ai.getQueuedNodes())
        types.push_back(node->getType());
    return types;
}

const TravelToPositionNode* runningTrip(const Ship& ship)
{
    const AINode* node = ship.getAIManager()->getCurrentNode();
    return node && node->getType() == AI_NODE_TRAVEL_TO_POSITION ? static_cast<const TravelToPositionNode*>(node)
                                                                  : nullptr;
}

void expectNear(const Ogre::Vector3& a, const Ogre::Vector3& b, float tolerance, const std::string& what)
{
    EXPECT_LT(a.distance(b), tolerance) << what << ": " << a << " against " << b;
}

class SaveRoundTripTest : public gametest::GameFixture
{
protected:
    void TearDown() override
    {
        for (const std::string& name : written)
            fs::remove(saveGamePath(name));
        GameFixture::TearDown();
    }
    std::string saveName(const std::string& tag)
    {
        written.push_back("kv" + std::to_string(::getpid()) + "_" + tag);
        return written.back();
    }
    void startCampaign()
    {
        setLaunch(LAUNCH_NEW_GAME);
        enterGame();
        ASSERT_TRUE(gameRunning()) << menuMessage();
        finishFadeIn();
        gametest::playPastMissionOpenings(*game);
    }
    WorldManager* world() const { return game->getWorldManager(); }
    Ship* ship(const std::string& name) const { return static_cast<Ship*>(world()->findShipByName(name)); }
    Ship* flagship() const { return ship(COMMAND_SHIP_NAME); }

    // Pays for and builds every queued level at once, from bays stocked for it.
    void buildAll(CommandShip& manager)
    {
        CargoBay* bay = flagship()->getCargoBays().front();
        bay->setCapacity(1000000);
        bay->getStorage().setAmount(RESOURCE_ORE, 100000);
        bay->getStorage().setAmount(RESOURCE_ENERGY, 100000);
        for (int i = 0; i < 5000 && manager.getActiveUpgrade(); ++i)
            manager.update(1.0f);
        ASSERT_EQ(manager.getActiveUpgrade(), nullptr);
    }
    // Bottom turret before the side turrets, the reverse of the upgrade list; then one speed level, a
    // second building and an auto-repair level queued behind it.
    void upgradeFlagship()
    {
        CommandShip& manager = *game->getCommandShip();
        const size_t mounted = flagship()->getAutoTurrets().size();
        manager.queueUpgrade(upgradeOf<BottomTurret>(manager));
        manager.queueUpgrade(upgradeOf<SideGuns>(manager));
        manager.queueUpgrade(upgradeOf<SpeedUpgrade>(manager));
        buildAll(manager);
        manager.queueUpgrade(upgradeOf<SpeedUpgrade>(manager));
        manager.queueUpgrade(upgradeOf<AutoRepairUpgrade>(manager));
        manager.update(1.0f); // paid
        manager.update(1.0f); // building
        manager.update(7.0f);
        ASSERT_EQ(manager.getState(), UPGRADE_BUILDING);
        ASSERT_EQ(manager.getQueue().size(), 1u);
        ASSERT_EQ(flagship()->getAutoTurrets().size(), mounted + 3);
        boughtTurrets = flagship()->getAutoTurrets().size();
    }
    // One frame of play as a player gives it. The campaign's own fight goes on behind the test, and when
    // one of its raiders falls (sooner or later, as the game's dice fall) a mission dialog opens and holds
    // the world still until it is closed: closed here, as the player would.
    void playFrame(double milliseconds = 20.0)
    {
        if (game->getMode() == GAME_MODE_CUTSCENE || game->getMode() == GAME_MODE_MISSION_DIALOG)
            game->onEscape();
        runFrames(1, milliseconds);
    }

    // The command ship just past the open gate's plane: the next frames take it into transit.
    void sendFlagshipThrough(Gate* gate)
    {
        gate->activate(true);
        Ship* flag = flagship();
        flag->setPosition(gate->getPosition() + gate->getOrientation() * Ogre::Vector3(0, 0, -5));
        flag->setOrientation(gate->getOrientation());
        flag->setLinearVelocity(0, 0, 0);
    }

    std::vector<std::string> written;
    size_t boughtTurrets = 0;
};

TEST_F(SaveRoundTripTest, EveryObjectComesBackAsItWasSavedAndGoesOnFromThere)
{
    startCampaign();
    upgradeFlagship();

    // A corvette on a trip of two hops, saved in its first jump.
    const int player = world()->getPlayerFactionID();
    const Ogre::Vector3 origin(20000, 0, 20000);
    auto* jumper = static_cast<Ship*>(world()->spawnShip("Jumper", "Jumper", hashString("kvCorvette"), false,
                                                         Ogre::Quaternion::IDENTITY, origin, player, false));
    ASSERT_NE(jumper, nullptr);
    for (const auto& [name, offset] : {std::pair<const char*, Ogre::Vector3>{"Hop Near", {3000, 0, 300}},
                                       {"Hop Far", {7000, 0, 300}}})
        world()
            ->spawnAsteroid(name, name, hashString("asteroidLarge"), Ogre::Quaternion::IDENTITY, origin + offset)
            ->setGravityHop(true);
    const Ogre::Vector3 goal = origin + Ogre::Vector3(11000, 0, 0);
    jumper->getAIManager()->activate();
    ASSERT_TRUE(jumper->getAIManager()->gravityTravelToPosition(goal));
    for (int frame = 0; frame < 3000 && !jumper->isGravityJumping(); ++frame)
        playFrame();
    ASSERT_TRUE(jumper->isGravityJumping()) << "the corvette is in its jump";

    // A fighter given a route and two attacks: the attacks go first, the route waits behind them.
    const Ogre::Vector3 lane(-20000, 0, -20000);
    auto* fighter = static_cast<Ship*>(world()->spawnShip("Courier", "Courier", hashString("kvFighter"), false,
                                                          Ogre::Quaternion::IDENTITY, lane, player, false));
    ASSERT_NE(fighter, nullptr);
    fighter->getAIManager()->activate();
    fighter->getAIManager()->orderGoToPositions(
        {lane + Ogre::Vector3(800, 0, 0), lane + Ogre::Vector3(800, 0, 800), lane + Ogre::Vector3(0, 0, 800)}, true,
        false);
    fighter->getAIManager()->orderAttack(ship("Raider 2"), true);
    fighter->getAIManager()->orderAttack(ship("Raider 1"), true);
    runFrames(3);

    const std::string name = saveName("objects");
    ASSERT_TRUE(game->saveGame(name));
    const UpgradeState upgrades = upgradeState(*game->getCommandShip());
    const auto turrets = turretsByMount(*flagship());
    const float flagSpeed = flagship()->getMaxSpeed();
    const float repairRate = flagship()->getRepairRate();
    const std::vector<std::string> names = {COMMAND_SHIP_NAME, "Jumper", "Courier", "Raider 1"};
    std::map<std::string, std::pair<Ogre::Vector3, Ogre::Vector3>> motion;
    std::map<std::string, float> targetSpeeds;
    for (const std::string& n : names)
    {
        motion[n] = {ship(n)->getPosition(), ship(n)->getLinearVelocity()};
        targetSpeeds[n] = ship(n)->getTargetForwardSpeed();
    }
    const std::vector<int> fighterOrders = heldOrders(*fighter);
    ASSERT_GE(fighterOrders.size(), 2u);
    const int driveStage = jumper->getGravityDrive()->getStage();
    ASSERT_NE(runningTrip(*jumper), nullptr);
    const int nodeStage = runningTrip(*jumper)->getGravityNode()->getStage();
    const PhysicalObject* hop = jumper->getGravityDrive()->getHop();
    ASSERT_NE(hop, nullptr);
    const std::string hopName = hop->getName();

    game->loadGame(name);
    ASSERT_TRUE(gameRunning()) << menuMessage();
    for (const std::string& n : names)
    {
        SCOPED_TRACE(n);
        ASSERT_NE(ship(n), nullptr);
        expectNear(ship(n)->getPosition(), motion[n].first, 0.5f, "position");
        expectNear(ship(n)->getLinearVelocity(), motion[n].second, 0.5f, "velocity");
        EXPECT_NEAR(ship(n)->getTargetForwardSpeed(), targetSpeeds[n], 0.01f);
    }

    // The command ship: the same levels, the level building with its timer, the queue behind it, the
    // speed and repair rate the levels gave, and each bought turret on its own mount turned as it was.
    ASSERT_NE(game->getCommandShip(), nullptr);
    EXPECT_EQ(game->getCommandShip()->getShip(), flagship());
    UpgradeState loaded = upgradeState(*game->getCommandShip());
    // The stage is not saved: a paid level starts building again at its first update.
    EXPECT_EQ(loaded.state, UPGRADE_WAITING);
    loaded.state = upgrades.state;
    EXPECT_EQ(loaded, upgrades);
    EXPECT_NEAR(flagship()->getMaxSpeed(), flagSpeed, 1e-4f);
    EXPECT_NEAR(flagship()->getRepairRate(), repairRate, 1e-6f);
    const auto loadedTurrets = turretsByMount(*flagship());
    ASSERT_EQ(loadedTurrets.size(), turrets.size());
    for (const auto& [mount, turn] : turrets)
    {
        ASSERT_EQ(loadedTurrets.count(mount), 1u);
        EXPECT_TRUE(loadedTurrets.at(mount).equals(turn, Ogre::Degree(0.1f)))
            << "the turret at " << std::get<0>(mount) << ", " << std::get<1>(mount) << ", " << std::get<2>(mount)
            << " is turned " << loadedTurrets.at(mount) << ", saved " << turn;
    }

    // The fighter's route, running leg and waiting legs.
    EXPECT_EQ(heldOrders(*ship("Courier")), fighterOrders);

    // The corvette: the same drive stage, its trip's drive node in step with it, the same hop.
    jumper = ship("Jumper");
    ASSERT_NE(jumper->getGravityDrive(), nullptr);
    EXPECT_EQ(jumper->getGravityDrive()->getStage(), driveStage);
    ASSERT_NE(jumper->getGravityDrive()->getHop(), nullptr);
    EXPECT_EQ(jumper->getGravityDrive()->getHop()->getName(), hopName);
    const TravelToPositionNode* trip = runningTrip(*jumper);
    ASSERT_NE(trip, nullptr);
    ASSERT_NE(trip->getGravityNode(), nullptr);
    EXPECT_EQ(trip->getGravityNode()->getStage(), nodeStage);
    EXPECT_EQ(trip->getCurrentHop(), jumper->getGravityDrive()->getHop());

    // And the trip saved in its jump ends.
    int frames = 0;
    for (; frames < 30 * 240 && runningTrip(*ship("Jumper")); ++frames)
        playFrame(1000.0 / 30.0);
    EXPECT_EQ(runningTrip(*ship("Jumper")), nullptr) << "the trip is over after " << frames << " frames";
    EXPECT_GT(ship("Jumper")->getPosition().distance(origin), 5000.0f) << "on by jumps, not back where it began";
}

// A campaign saved with an upgraded command ship, loaded from a battle's menu: the gate leads to the
// campaign's next map (not one of the battle's folder), and the ship arrives with its manager, levels and
// queue; once out of the arrival gate it is still the command ship the manager upgrades.
TEST_F(SaveRoundTripTest, ACampaignLoadedFromABattlePassesItsGateAndItsCommandShipKeepsItsUpgrades)
{
    startCampaign();
    upgradeFlagship();
    const std::string name = saveName("campaign");
    ASSERT_TRUE(game->saveGame(name));
    const UpgradeState upgrades = upgradeState(*game->getCommandShip());
    const float flagSpeed = flagship()->getMaxSpeed();
    exitGame();

    setLaunch(LAUNCH_INSTANT_ACTION, "01-kelvarSkirmish");
    enterGame();
    ASSERT_TRUE(gameRunning()) << menuMessage();
    finishFadeIn();
    game->loadGame(name);
    ASSERT_TRUE(gameRunning()) << menuMessage();
    finishFadeIn();
    CommandShip* manager = game->getCommandShip();
    ASSERT_NE(manager, nullptr);
    Ship* flag = flagship();
    ASSERT_NE(flag, nullptr);
    EXPECT_EQ(manager->getShip(), flag);

    Gate* palmGate = world()->findGateByName("PalmGate");
    ASSERT_NE(palmGate, nullptr);
    sendFlagshipThrough(palmGate);
    for (int frame = 0; frame < 600 && !world()->findGateByName("BeltGate"); ++frame)
        runFrames(1, 1000.0 / 60.0);
    ASSERT_TRUE(gameRunning()) << menuMessage();
    ASSERT_NE(world()->findGateByName("BeltGate"), nullptr) << "the gate led to the campaign's next map";
    EXPECT_EQ(framework.getLaunchMode(), LAUNCH_NEW_GAME);
    finishFadeIn();
    ASSERT_EQ(game->getCommandShip(), manager) << "the same manager";
    EXPECT_EQ(manager->getShip(), flag) << "for the same ship";
    // The manager ran on while its ship crossed: the timer only went down.
    UpgradeState arrived = upgradeState(*manager);
    EXPECT_LE(arrived.timer, upgrades.timer);
    arrived.state = upgrades.state;
    arrived.timer = upgrades.timer;
    EXPECT_EQ(arrived, upgrades);
    EXPECT_NEAR(flag->getMaxSpeed(), flagSpeed, 1e-4f);
    EXPECT_EQ(flag->getAutoTurrets().size(), boughtTurrets);

    Gate* beltGate = world()->findGateByName("BeltGate");
    for (int frame = 0; frame < 2000 && beltGate->getCurrentShip(); ++frame)
        runFrames(1, 1000.0 / 60.0);
    EXPECT_EQ(world()->findShipByName(COMMAND_SHIP_NAME), flag);
    // The level that was building completes on the new map, and the queued one starts after it.
    flag->getCargoBays().front()->getStorage().setAmount(RESOURCE_ORE, 100000);
    flag->getCargoBays().front()->getStorage().setAmount(RESOURCE_ENERGY, 100000);
    for (int i = 0; i < 200 && manager->getActiveUpgrade(); ++i)
        manager->update(1.0f);
    EXPECT_EQ(upgradeOf<SpeedUpgrade>(*manager)->getCurrentLevel(), 2);
    EXPECT_EQ(upgradeOf<AutoRepairUpgrade>(*manager)->getCurrentLevel(), 1);
}

// A save whose command ship had left through a gate and waits for the next map: loaded, the ship keeps
// the manager the load made for it, with its levels, and arrives on the next map with it.
TEST_F(SaveRoundTripTest, ACommandShipLoadedWhileDepartedKeepsItsManagerAndArrivesWithIt)
{
    startCampaign();
    upgradeFlagship();
    const std::string name = saveName("departed");
    ASSERT_TRUE(game->saveGame(name));
    const UpgradeState upgrades = upgradeState(*game->getCommandShip());
    // The command ship's element moved into the departed ships, as a save taken after it left reads.
    std::string text;
    {
        std::ifstream file(saveGamePath(name), std::ios::binary);
        std::ostringstream all;
        all << file.rdbuf();
        text = all.str();
    }
    const size_t named = text.find("<name attr1=\"" + std::string(COMMAND_SHIP_NAME) + "\"/>");
    ASSERT_NE(named, std::string::npos);
    const size_t start = text.rfind("<ship>", named);
    const size_t end = text.find("</ship>", named) + std::string("</ship>\n").size();
    const std::string element = text.substr(start, end - start);
    text.erase(start, end - start);
    const size_t shipsEnd = text.find("<commandShip>");
    ASSERT_NE(shipsEnd, std::string::npos);
    text.insert(shipsEnd, "<departedShips>\n" + element + "</departedShips>\n");
    std::ofstream(saveGamePath(name), std::ios::binary) << text;

    game->loadGame(name);
    ASSERT_TRUE(gameRunning()) << menuMessage();
    ASSERT_EQ(world()->getDepartedShips().size(), 1u);
    auto* flag = static_cast<Ship*>(world()->getDepartedShips().front());
    CommandShip* manager = game->getCommandShip();
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(manager->getShip(), flag) << "the departed ship keeps the manager made for it";
    UpgradeState loaded = upgradeState(*manager);
    loaded.state = upgrades.state;
    EXPECT_EQ(loaded, upgrades);
    EXPECT_EQ(flag->getAutoTurrets().size(), boughtTurrets);

    finishFadeIn();
    game->requestGateTravel("01-outerBelt", "BeltGate");
    runFrames(1);
    finishFadeIn();
    ASSERT_TRUE(gameRunning()) << menuMessage();
    ASSERT_NE(world()->findGateByName("BeltGate"), nullptr);
    EXPECT_EQ(game->getCommandShip(), manager);
    EXPECT_EQ(manager->getShip(), flag);
    EXPECT_EQ(upgradeOf<SpeedUpgrade>(*manager)->getCurrentLevel(), 1);
}

} // namespace
