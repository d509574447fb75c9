// The world's queries with their tie rules, target categories and hops, the finders on names that are
// gone, faction changes, and research and reward unlocks: over the shipped definitions and meshes.
#include <filesystem>
#include <fstream>
#include <set>

#include <OgreResourceGroupManager.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>
#include <unistd.h>

#include "WorldFixture.h"
#include "common/Faction.h"
#include "common/StringId.h"
#include "data/DefinitionManager.h"
#include "data/ShipDefinition.h"
#include "data/StationDefinition.h"
#include "ships/AsteroidBase.h"
#include "game/GameState.h"
#include "missions/MissionReward.h"
#include "ships/Shipyard.h"
#include "ships/ShipyardStation.h"
#include "support/HeadlessEngine.h"
#include "tactical/ResearchManager.h"
#include "weapons/Hangar.h"
#include "world/Gate.h"
#include "world/PhysicsWorld.h"
#include "world/WorldManager.h"

using namespace worldtest;
using Ogre::Vector3;

namespace {

// The build lists in these tests are compared by pointer, so an expected list has to be made of
// the DefinitionManager's own records. A copy with equal fields would not match.
const ShipDefinition* shipRecord(const char* id)
{
    return DefinitionManager::getSingletonPtr()->getShip(hashString(id));
}

// The station counterpart of shipRecord(), with the same rule: the pointer itself is what gets
// compared.
const StationDefinition* stationRecord(const char* id)
{
    return DefinitionManager::getSingletonPtr()->getStation(hashString(id));
}

} // namespace

// The helpers below spawn into the fixture's world and hash the readable ids themselves. The tests
// put their objects at round distances, mostly along one axis from the origin, so the distance to
// each can be read off its coordinates.
class WorldQueriesTest : public WorldFixture
{
protected:
    // The fixture gets the address of this class's own GameState, so what a test does to game
    // later, such as setting the research or loading a map, is what the world then answers by.
    void SetUp() override { setUpOverGameContent(&game); }

    // The same text serves as both name arguments, so a test finds the ship by object name and by
    // node name alike. A failed spawn is reported with EXPECT, because gtest's ASSERT macros
    // cannot be used in a function that returns a value; the test then goes on with a null
    // pointer.
    PhysicalObject* ship(const std::string& name, const char* shipID, const char* faction, const Vector3& at)
    {
        PhysicalObject* made = world->spawnShip(name, name, hashString(shipID), false, Ogre::Quaternion::IDENTITY, at,
                                                hashString(faction), false);
        EXPECT_NE(made, nullptr) << name;
        return made;
    }
    // Pass built as false for a station still under construction. The target tests rely on such a
    // station being passed over although it is hostile and near.
    PhysicalObject* station(const std::string& name, const char* stationID, const char* faction, const Vector3& at,
                            bool built = true)
    {
        PhysicalObject* made = world->spawnStation("", name, name, built, hashString(stationID),
                                                   Ogre::Quaternion::IDENTITY, at, hashString(faction), false);
        EXPECT_NE(made, nullptr) << name;
        return made;
    }
    // The display name differs from the object name on purpose: "Home" is shown as "Home Colony",
    // so a lookup by the one cannot pass by matching the other. Unlike ship() and station(), a
    // failed spawn is not reported here.
    PhysicalObject* base(const std::string& name, const char* faction, const Vector3& at)
    {
        return world->spawnAsteroidBase(name, name + " Colony", hashString("kvAsteroidBase"),
                                        Ogre::Quaternion::IDENTITY, at, true, hashString(faction));
    }
    PhysicalObject* asteroid(const std::string& name, const char* asteroidID, const Vector3& at)
    {
        return world->spawnAsteroid(name, name, hashString(asteroidID), Ogre::Quaternion::IDENTITY, at);
    }
    // Gives null for anything that is not a Ship. The tests call through the result without a
    // check, so pass only what ship() returned.
    Ship* shipOf(PhysicalObject* object) { return dynamic_cast<Ship*>(object); }
    // What a shipyard station offers: its definition's list, then what was unlocked, each ship once.
    std::vector<const ShipDefinition*> yardShips(PhysicalObject* object)
    {
        auto* station = dynamic_cast<ShipyardStation*>(object);
        // Both a station of another class and one without a shipyard end up as null here. The test
        // then fails with the message below and gets an empty list instead of a crash.
        const Shipyard* yard = station ? station->getShipyard() : nullptr;
        EXPECT_NE(yard, nullptr) << "a finished shipyard station has its shipyard";
        return yard ? yard->getBuildableShips() : std::vector<const ShipDefinition*>();
    }
    // Keeps the order of the definition's build list, because vectors are compared element by
    // element. A test appends the unlocked ships behind it to get the full expected offer.
    std::vector<const ShipDefinition*> yardDefinitionShips()
    {
        std::vector<const ShipDefinition*> ships;
        const StationDefinition* yard = DefinitionManager::getSingletonPtr()->getStation(hashString("kvShipyardStation"));
        for (int shipID : yard->buildInfo.shipBuildList)
            ships.push_back(DefinitionManager::getSingletonPtr()->getShip(shipID));
        return ships;
    }
    const AsteroidBase* colony(PhysicalObject* object) { return dynamic_cast<AsteroidBase*>(object); }
    // What a base of the shipped record builds before any research.
    std::vector<const ShipDefinition*> baseShipList()
    {
        std::vector<const ShipDefinition*> ships;
        // Written out by hand instead of read from the definition, so a change to the shipped base
        // record shows up as a failure. The order counts as much as the contents.
        for (const char* id : {"kvOreDrone", "kvFighter", "kvCorvette", "kvFrigate", "kvTransport", "kvCaptureShip",
                               "kvCarrier"})
            ships.push_back(shipRecord(id));
        return ships;
    }
    // Passing false asks for null on an unknown id. With true the default faction would come back,
    // and a mistyped id in a test could go unnoticed.
    Faction* faction(const char* id) { return world->findFaction(hashString(id), false); }

    // As a member it exists before SetUp() hands out its address and is still there while
    // TearDown() runs.
    GameState game;
};

TEST_F(WorldQueriesTest, TiesGoToTheEarliestForDistanceAndToTheLastForVolume)
{
    // East and West are both 100 from the origin and of the same ship type, so they tie for
    // distance and for volume. Near, at 50, is the only clear winner by distance.
    PhysicalObject* east = ship("East", "kvFighter", "player", Vector3(100, 0, 0));
    PhysicalObject* west = ship("West", "kvFighter", "player", Vector3(-100, 0, 0));
    PhysicalObject* near = ship("Near", "kvCorvette", "player", Vector3(0, 0, 50));

    // nearestInList() can take its find out of the list it is given, so the test hands it a list
    // of its own.
    WorldManager::ObjectList list = world->getShips();
    EXPECT_EQ(world->nearestInList(list, Vector3(0, 0, 0), false), near);
    WorldManager::ObjectList pair{east, west};
    EXPECT_EQ(world->nearestInList(pair, Vector3::ZERO, false), east) << "equally near: the earlier one";
    EXPECT_EQ(world->nearestInList(pair, Vector3::ZERO, true), east);
    EXPECT_EQ(pair, WorldManager::ObjectList{west}) << "bRemove takes it out";
    WorldManager::ObjectList empty;
    // Asked to remove from an empty list, the query answers null and has nothing to erase.
    EXPECT_EQ(world->nearestInList(empty, Vector3::ZERO, true), nullptr);

    // West stands before East in the input although it was spawned later. The expected order near,
    // west, east therefore shows that the tie follows the input and not the order of spawning.
    EXPECT_EQ(world->sortByDistance({west, east, near}, Vector3::ZERO), (WorldManager::ObjectList{near, west, east}))
        << "equal distances keep their input order";

    // The tie below is only a tie for the smallest volume if a fighter is smaller than a corvette.
    // The corvette stands between the two fighters, so the later one has to win across a larger
    // object.
    ASSERT_LT(east->getVolume(), near->getVolume());
    EXPECT_EQ(world->smallestByVolume({east, near, west}), west) << "equal smallest volumes: the last one";
    EXPECT_EQ(world->smallestByVolume({}), nullptr);
}

TEST_F(WorldQueriesTest, TargetCategoriesTakeTheFirstCategoryInRange)
{
    // Distances from the hunter: Trader 300, Scaffold 600, Trade Post 600, Fort 1500, Frigate
    // 1800, Far Fighter 5000. The three nearest are each ruled out, being neutral or unfinished,
    // so a query that went by distance alone would fail.
    PhysicalObject* hunter = ship("Hunter", "kvCorvette", "player", Vector3::ZERO);
    PhysicalObject* farFighter = ship("Far Fighter", "kvFighter", "pirates", Vector3(5000, 0, 0));
    PhysicalObject* fort = station("Fort", "kvDefenseStation", "pirates", Vector3(0, 0, 1500));
    station("Scaffold", "kvDefenseStation", "pirates", Vector3(0, 0, -600), false);
    station("Trade Post", "kvTransferPlatform", "traders", Vector3(0, 600, 0));
    PhysicalObject* frigate = ship("Frigate", "kvFrigate", "pirates", Vector3(0, -1800, 0));
    ship("Trader", "kvFrigate", "traders", Vector3(0, 300, 0));

    // The table holds pointers to the spawned objects, so it can only be filled after them. A null
    // expected means that no target may be found.
    struct Case
    {
        std::vector<int> codes;
        float range;
        PhysicalObject* expected;
        const char* why;
    };
    // The codes are tried in the order given, each against the full range. With {3, 10} and 2000
    // the frigate at 1800 wins over the fort at 1500, because 3 comes first. With {10, 3} and 1000
    // the fort and the frigate are both too far, and the scaffold at 600 does not count.
    const Case cases[] = {
        {{1, 10}, 2000.0f, fort, "a fighter out of range is passed over for a station in range"},
        {{1}, 6000.0f, farFighter, "a category in range"},
        {{10, 3}, 1000.0f, nullptr, "an unfinished station is never a target; nothing else in range"},
        {{3, 10}, 2000.0f, frigate, "the first category in range wins even when a later one is nearer"},
        {{2, 5, 6}, 1e6f, nullptr, "no hostile of those classes; the neutral frigate is not one"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(world->findTargetByCategories(hunter, c.codes, c.range), c.expected) << c.why;

    // With true only the stations hostile to the faction are listed, which leaves the fort. With
    // false the neutral trade post joins it, and the unfinished scaffold stays out of both, so the
    // count is 2 and not 3.
    EXPECT_EQ(world->getBuiltStations(hunter->getFaction(), true), WorldManager::ObjectList{fort});
    EXPECT_EQ(world->getBuiltStations(hunter->getFaction(), false).size(), 2u);
}

TEST_F(WorldQueriesTest, HostileShipsIncludeStationsAndOnlyEnemiesCount)
{
    // Trader and Wingman at 200 are the nearest but not hostile. Of the two enemies the fort
    // stands at 1000 and the raider at 3000.
    PhysicalObject* guard = ship("Guard", "kvCorvette", "player", Vector3::ZERO);
    ship("Trader", "kvTransport", "traders", Vector3(200, 0, 0));
    ship("Wingman", "kvFighter", "player", Vector3(0, 200, 0));
    PhysicalObject* fort = station("Fort", "kvDefenseStation", "pirates", Vector3(0, 0, 1000));
    PhysicalObject* raider = ship("Raider", "kvFighter", "syndicate", Vector3(3000, 0, 0));

    EXPECT_EQ(world->nearestHostileShip(guard, false), fort) << "a station is a hostile candidate too";
    // The range test is strict: the fort at distance 1000 is missed with a range of 1000 and found
    // with 1001.
    EXPECT_EQ(world->nearestHostileShipInRange(guard, 1000.0f), nullptr) << "exactly at range is out";
    EXPECT_EQ(world->nearestHostileShipInRange(guard, 1001.0f), fort);
    // This query starts from a faction and a point instead of an object. It passes over the fort
    // at 1000 and takes the raider three times as far away.
    EXPECT_EQ(world->nearestShipHostileTo(guard->getFaction(), Vector3::ZERO), raider) << "ships only";
    EXPECT_EQ(world->nearestHostileShip(guard, true), nullptr) << "nobody targets the guard yet";
    // The target is set by name, so resolveReferences() has to come last: it turns the pending
    // name into the object. The name must be the one the guard was spawned with. The raider then
    // answers the query although the fort is nearer, since the fort is not aiming at the guard.
    shipOf(raider)->setPendingTargetName("Guard");
    shipOf(raider)->setHasTarget(true);
    shipOf(raider)->resolveReferences();
    EXPECT_EQ(world->nearestHostileShip(guard, true), raider);
}

TEST_F(WorldQueriesTest, OnlyHostileMissilesAreThreats)
{
    PhysicalObject* guard = ship("Guard", "kvCorvette", "player", Vector3::ZERO);
    // This ship gives the missile something other than the guard to aim at, and is the one object
    // besides the guard that is not a missile.
    PhysicalObject* other = ship("Other", "kvFighter", "player", Vector3(0, 0, -4000));
    ASSERT_NE(shippedMissile("traders", Vector3(0, 100, 0)), nullptr);
    ASSERT_NE(shippedMissile("player", Vector3(0, 150, 0)), nullptr);
    PhysicalObject* pirate = shippedMissile("pirates", Vector3(0, 800, 0));
    ASSERT_NE(pirate, nullptr);

    // The missiles are 100 (traders), 150 (player) and 800 (pirates) away, so the right answer is
    // the farthest of the three.
    EXPECT_EQ(world->nearestHostileMissile(guard, false), pirate)
        << "neutral and own missiles are nearer but no threat";
    auto* guided = dynamic_cast<Missile*>(pirate);
    // The flag true narrows the query to missiles aimed at the asking object. The same hostile
    // missile is no answer while it follows the other ship and becomes one once it is turned on
    // the guard.
    guided->setTarget(other);
    EXPECT_EQ(world->nearestHostileMissile(guard, true), nullptr);
    guided->setTarget(guard);
    EXPECT_EQ(world->nearestHostileMissile(guard, true), pirate);

    // The asking object is left out of its own result. With true the missiles of every side are
    // included, neutral and own ones too, which makes 1 + 3 = 4; with false only the other ship
    // remains.
    EXPECT_EQ(world->collectObjects(guard, true).size(), 4u) << "the other ship and three missiles";
    EXPECT_EQ(world->collectObjects(guard, false), WorldManager::ObjectList{other});
}

TEST_F(WorldQueriesTest, BasesShipyardsAndAsteroidsByKind)
{
    // In each group something of the wrong kind or side stands nearer than the right answer:
    // Market at 1000 before Home at 3000, Pirate Yard at 500 and Platform at 300 before Yard at
    // 2000. Picking by distance alone would fail each time.
    PhysicalObject* home = base("Home", "player", Vector3(0, 0, 3000));
    PhysicalObject* enemyBase = base("Nest", "pirates", Vector3(0, 0, 9000));
    base("Market", "traders", Vector3(0, 0, 1000));
    PhysicalObject* yard = station("Yard", "kvShipyardStation", "player", Vector3(2000, 0, 0));
    station("Pirate Yard", "kvShipyardStation", "pirates", Vector3(500, 0, 0));
    station("Platform", "kvTransferPlatform", "player", Vector3(300, 0, 0));
    PhysicalObject* rock = asteroid("Rock", "asteroidLarge", Vector3(0, 4000, 0));
    PhysicalObject* ore = asteroid("Ore 1", "asteroidOre", Vector3(0, 5000, 0));
    asteroid("Ore 2", "asteroidOre", Vector3(0, 9000, 0));
    // The drone supplies the player's faction for the queries below. It is also the only ship, so
    // the class queries at the end have one possible answer.
    PhysicalObject* drone = ship("Drone", "kvOreDrone", "player", Vector3::ZERO);

    Faction* player = drone->getFaction();
    EXPECT_EQ(world->nearestOwnBase(player, Vector3::ZERO), home) << "a neutral base nearer is not ours";
    EXPECT_EQ(world->nearestFriendlyBase(drone), home);
    // Market at 1000 and Home at 3000 are both nearer, but neither is hostile, so the base at 9000
    // is the answer.
    EXPECT_EQ(world->nearestHostileBase(player, Vector3::ZERO), enemyBase);
    EXPECT_EQ(world->nearestOwnShipyard(player, Vector3::ZERO), yard);
    // Rock at 4000 is the nearest of the three asteroids. The ore query passes it over for Ore 1
    // at 5000.
    EXPECT_EQ(world->nearestMineableAsteroid(Vector3::ZERO), rock);
    EXPECT_EQ(world->nearestOreAsteroid(Vector3::ZERO), ore);
    // The ore asteroids are 5000 and 9000 away and the comparison is strict. A radius of 9000
    // counts only the first, 9001 counts both.
    EXPECT_EQ(world->countOreAsteroidsInRange(Vector3::ZERO, 9000.0f), 1) << "exactly at the radius is out";
    EXPECT_EQ(world->countOreAsteroidsInRange(Vector3::ZERO, 9001.0f), 2);
    EXPECT_EQ(world->getPlayerShipsOfClass(0), WorldManager::ObjectList{drone});
    EXPECT_TRUE(world->getPlayerShipsOfClass(1).empty());
}

TEST_F(WorldQueriesTest, GravityHopRoutesRunFromTheGoalBack)
{
    PhysicalObject* traveller = ship("Traveller", "kvCorvette", "player", Vector3::ZERO);
    // An asteroid takes part in routes only after setGravityHop(true). Plain Rock at 6000 lies on
    // the line between Hop B and Hop C without the flag, so it must not turn up in a route.
    const auto hop = [this](const std::string& name, float x) {
        PhysicalObject* rock = asteroid(name, "asteroidLarge", Vector3(x, 0, 0));
        rock->setGravityHop(true);
        return rock;
    };
    PhysicalObject* first = hop("Hop A", 200);
    PhysicalObject* second = hop("Hop B", 4000);
    PhysicalObject* third = hop("Hop C", 8000);
    asteroid("Plain Rock", "asteroidLarge", Vector3(6000, 0, 0)); // not a hop

    EXPECT_TRUE(world->planGravityHopRoute(traveller, Vector3(999, 0, 0)).empty()) << "near goals are flown";
    // The route is listed from the goal back to the start: Hop C nearest the goal comes first, and
    // Hop A, the first one to head for, stands at the end. Code that follows a route has to take
    // it from the back.
    EXPECT_EQ(world->planGravityHopRoute(traveller, Vector3(12000, 0, 0)),
              (WorldManager::ObjectList{third, second, first}));
    // Hop C at 8000 is 500 short of this goal and is left out, so Hop B leads the list. For the
    // goal at 12000 it was 4000 short and had to be part of the route.
    EXPECT_EQ(world->planGravityHopRoute(traveller, Vector3(8500, 0, 0)), (WorldManager::ObjectList{second, first}))
        << "the hop within reach of the goal ends the chain";
    // This goal is farther off than the one at 999 above, yet Hop A at 200 lies 900 from it. The
    // route is empty because of the hop's distance to the goal and not because of the traveller's.
    EXPECT_TRUE(world->planGravityHopRoute(traveller, Vector3(1100, 0, 0)).empty())
        << "the start's own hop is within reach of the goal";
    // Hops within reach are no goal; each farther hop's route gives its leading hop, once: the route to
    // B ends at A (B is within reach of itself), the routes to C lead with B.
    EXPECT_EQ(world->getNextGravityHops(traveller), (WorldManager::ObjectList{first, second}));
    // With B and C switched off only Hop A is left, 200 from the traveller, so there is no farther
    // hop to plan a route to.
    third->setGravityHop(false);
    second->setGravityHop(false);
    EXPECT_TRUE(world->getNextGravityHops(traveller).empty()) << "only hops within reach";
}

TEST_F(WorldQueriesTest, FindersAnswerNullForNamesThatAreGone)
{
    PhysicalObject* carrier = ship("Carrier", "kvCarrier", "player", Vector3::ZERO);
    PhysicalObject* fighter = ship("Fighter", "kvFighter", "player", Vector3(0, 0, 500));
    PhysicalObject* yard = station("Yard", "kvShipyardStation", "player", Vector3(2000, 0, 0));
    PhysicalObject* hangarStation = station("Bay", "kvHangarStation", "player", Vector3(-2000, 0, 0));
    PhysicalObject* home = base("Home", "player", Vector3(0, 3000, 0));
    PhysicalObject* rock = asteroid("Rock", "asteroidLarge", Vector3(0, -3000, 0));

    // This finder covers every kind spawned here, as the asteroid in the next check shows.
    // findShipByName() below looks among ships alone and gives null for the same asteroid.
    EXPECT_EQ(world->findObjectByName("Fighter"), fighter);
    EXPECT_EQ(world->findObjectByName("Rock"), rock);
    EXPECT_EQ(world->findBaseByDisplayName("Home Colony"), home);
    EXPECT_EQ(world->findObjectByNodeName("Fighter"), fighter);
    EXPECT_EQ(world->findShipByName("Rock"), nullptr);
    EXPECT_NE(world->findParentBase("Home"), nullptr);

    // A save or map naming objects that no longer exist (or never did) gets null, not the error box.
    for (const char* gone : {"Ghost", "", "NONE"})
    {
        EXPECT_EQ(world->findObjectByName(gone), nullptr) << gone;
        EXPECT_EQ(world->findObjectByNodeName(gone), nullptr) << gone;
        EXPECT_EQ(world->getObjectOfSceneObject(gone), nullptr) << gone;
        EXPECT_EQ(world->findParentBase(gone), nullptr) << gone;
        EXPECT_EQ(world->findHangarByName(gone), nullptr) << gone;
    }
    // The name belongs to an object that exists but is no base, which has to end in null just like
    // an unknown name.
    EXPECT_EQ(world->findParentBase("Fighter"), nullptr) << "not a base's node";
    // After this call the test no longer uses the fighter pointer and asks by name only.
    world->destroyObject(fighter, true, false);
    EXPECT_EQ(world->findObjectByNodeName("Fighter"), nullptr) << "removed from the world";

    // Hangars: a carrier's, a hangar station's and a base's; a shipyard has none and stays a shipyard.
    Hangar* bay = world->findHangarByName("Carrier");
    ASSERT_NE(bay, nullptr);
    EXPECT_EQ(bay->getOwner(), carrier);
    ASSERT_NE(world->findHangarByName("Bay"), nullptr) << "the hangar station's own class gives it its bay";
    EXPECT_EQ(world->findHangarByName("Bay")->getOwner(), hangarStation);
    EXPECT_EQ(world->findHangarByName("Yard"), nullptr);
    EXPECT_EQ(static_cast<Station*>(yard)->getStationClass(), 2);

    // A fighter goes back only to the bay of its own home.
    PhysicalObject* launched = ship("Launched", "kvFighter", "player", Vector3(0, 0, 900));
    // Putting a ship into a bay does not make the bay's owner its home, so the fighter has none
    // yet. That is the state the first release attempt has to refuse.
    bay->addFighter(launched);
    world->releaseFighterFromHangarByName(launched, "Carrier");
    EXPECT_EQ(bay->getFighters().size(), 1u) << "a fighter without a home is not released";
    shipOf(launched)->setParentHangar(hangarStation);
    // The release by pointer and the release by name keep the same rule: the fighter's parent
    // hangar must be the bay's owner. The bay holds one fighter through both refusals and is empty
    // after the release with the right home.
    world->releaseFighterFromHangar(launched, bay);
    EXPECT_EQ(bay->getFighters().size(), 1u) << "another home's fighter";
    shipOf(launched)->setParentHangar(carrier);
    world->releaseFighterFromHangarByName(launched, "Carrier");
    EXPECT_TRUE(bay->getFighters().empty());
}

TEST_F(WorldQueriesTest, ChangingFactionMakesAttackersLetGo)
{
    PhysicalObject* prize = ship("Prize", "kvFrigate", "traders", Vector3::ZERO);
    PhysicalObject* raider = ship("Raider", "kvFighter", "pirates", Vector3(0, 0, 800));
    // The raider locks on by name and resolves it, and the ASSERT makes sure there is a target to
    // lose. Without it the later null check would pass for the wrong reason.
    shipOf(raider)->setPendingTargetName("Prize");
    shipOf(raider)->setHasTarget(true);
    shipOf(raider)->resolveReferences();
    ASSERT_EQ(raider->getTarget(), prize);

    // An unknown id does not fall back on the default faction here, and the attacker keeps its
    // target because nothing has changed.
    world->setObjectFactionById(prize, hashString("nobody"));
    EXPECT_EQ(prize->getFaction(), faction("traders")) << "an unknown id changes nothing";
    EXPECT_EQ(raider->getTarget(), prize);

    // Pirates are enemies of the player, so the prize is still hostile to the raider after the
    // change. The raider lets go all the same: the change itself ends the attack, and both the
    // target and its flag are cleared.
    world->setObjectFactionById(prize, hashString("player"));
    EXPECT_EQ(prize->getFaction(), world->getPlayerFaction());
    EXPECT_EQ(raider->getTarget(), nullptr);
    EXPECT_FALSE(shipOf(raider)->hasTarget());
    EXPECT_EQ(world->getPlayerShips(), WorldManager::ObjectList{prize});
}

TEST_F(WorldQueriesTest, EveryFactionExistsOnceWithTheDefaultFirst)
{
    const std::vector<Faction*>& factions = world->getFactions();
    ASSERT_FALSE(factions.empty());
    EXPECT_EQ(world->getDefaultFaction(), factions.front());
    EXPECT_EQ(factions.front()->getDefinition(), DefinitionManager::getSingletonPtr()->getDefaultFaction());
    // insert() reports in its second value whether the definition was new, so a second faction
    // made from the same definition fails at once.
    std::set<const FactionDefinition*> definitions;
    for (Faction* f : factions)
        EXPECT_TRUE(definitions.insert(f->getDefinition()).second) << f->getFactionIdText() << " made twice";
    // The flag decides what an unknown id gives: the default faction, which is the first of the
    // list, or null.
    EXPECT_EQ(world->findFaction(hashString("nobody"), true), factions.front());
    EXPECT_EQ(world->findFaction(hashString("nobody"), false), nullptr);
}

TEST_F(WorldQueriesTest, UnlocksReachTheRightBuildListsOnce)
{
    PhysicalObject* home = base("Home", "player", Vector3(0, 0, 3000));
    PhysicalObject* yard = station("Yard", "kvShipyardStation", "player", Vector3(3000, 0, 0));
    PhysicalObject* enemyBase = base("Nest", "pirates", Vector3(0, 0, -3000));
    PhysicalObject* enemyYard = station("Pirate Yard", "kvShipyardStation", "pirates", Vector3(-3000, 0, 0));

    // This manager is never given to the game. Its items are passed to the world directly, so the
    // lists below can only have changed through the calls in this test.
    ResearchManager research(world->getPlayerFactionID());
    Research* command = research.addResearch(RESEARCH_SHIP, hashString("vorever"), true);
    Research* corvette = research.addResearch(RESEARCH_SHIP, hashString("kvCorvette"), true);
    Research* defence = research.addResearch(RESEARCH_STATION, hashString("kvDefenseStation"), true);
    // No ship has this id. It is applied along with the valid unlocks and must leave no entry,
    // null or otherwise, in the lists.
    Research* nothing = research.addResearch(RESEARCH_SHIP, hashString("noSuchShip"), true);
    world->applyCompletedResearch({command, corvette, defence, nothing});
    // The same unlocks again, by research, reward and a late-arrival pass: still listed once.
    world->applyCompletedResearch({corvette, defence});
    world->grantReward(MissionReward{REWARD_SHIP, "Ship: ", hashString("kvCorvette")});
    world->grantReward(MissionReward{REWARD_STATION, "Station: ", hashString("kvDefenseStation")});
    // A resource reward whose id happens to be a ship's hash unlocks nothing; the type of the
    // reward decides and not the id.
    world->grantReward(MissionReward{REWARD_RESOURCE, "", hashString("kvFrigate")});

    using Ships = std::vector<const ShipDefinition*>;
    using Stations = std::vector<const StationDefinition*>;
    EXPECT_EQ(colony(home)->getBuildableShips(), baseShipList())
        << "a ship not for base shipyards is offered at shipyard stations only; one already listed stays once";
    Ships yardOffers = yardDefinitionShips(); // the corvette is among them already
    // An unlocked ship goes behind the definition's own list, so it is appended here and not
    // sorted in.
    yardOffers.push_back(shipRecord("vorever"));
    EXPECT_EQ(yardShips(yard), yardOffers);
    // The defence station was unlocked three times above, twice by research and once as a reward,
    // and is listed once.
    EXPECT_EQ(colony(home)->getBuildableStations(), Stations{stationRecord("kvDefenseStation")});
    EXPECT_EQ(colony(enemyBase)->getBuildableShips(), baseShipList()) << "never the player's research";
    EXPECT_TRUE(colony(enemyBase)->getBuildableStations().empty());
    EXPECT_EQ(yardShips(enemyYard), yardDefinitionShips());
    EXPECT_EQ(world->getMessageLines()[2].text, "Research completed...");
    EXPECT_FLOAT_EQ(world->getMessageLines()[2].secondsLeft, 5.0f);
}

TEST_F(WorldQueriesTest, LateBasesAndShipyardsGetWhatTheirFactionResearched)
{
    // The manager is filled first and given to the game only further down. Until then the world
    // has no research, and the first checks depend on that.
    auto* research = new ResearchManager(world->getPlayerFactionID());
    research->addResearch(RESEARCH_SHIP, hashString("vorever"), true);
    // Research entered with false is not completed, so the cruiser must not be added to the yard's
    // offer.
    research->addResearch(RESEARCH_SHIP, hashString("kvCruiser"), false);
    research->addResearch(RESEARCH_STATION, hashString("kvDefenseStation"), true);
    research->addResearch(RESEARCH_STATION, hashString("noSuchStation"), true);
    research->addResearch(RESEARCH_SHIP, hashString("kvCorvette"), true);

    auto* home = static_cast<AsteroidBase*>(base("Home", "player", Vector3(0, 0, 3000)));
    auto* yard = static_cast<ShipyardStation*>(station("Yard", "kvShipyardStation", "player", Vector3(3000, 0, 0)));
    auto* enemyBase = static_cast<AsteroidBase*>(base("Nest", "pirates", Vector3(0, 0, -3000)));
    EXPECT_EQ(world->getResearchOf(home), nullptr) << "a map without research";
    // Without a research manager this call does nothing. It is made before the manager is set, so
    // the list must stay empty.
    world->applyResearchTo(home);
    EXPECT_TRUE(colony(home)->getBuildableStations().empty());

    game.setResearchManager(research);
    EXPECT_EQ(world->getResearchOf(home), research);
    // The manager was made for the player's faction. A pirate base therefore has no research, and
    // applying it below leaves its lists as they were.
    EXPECT_EQ(world->getResearchOf(enemyBase), nullptr);
    for (int pass = 0; pass < 2; ++pass) // a base captured back applies it again
    {
        world->applyResearchTo(home);
        world->applyResearchTo(enemyBase);
        world->applyResearchedShipsTo(yard);
    }
    using Ships = std::vector<const ShipDefinition*>;
    EXPECT_EQ(colony(home)->getBuildableShips(), baseShipList());
    EXPECT_EQ(colony(home)->getBuildableStations(),
              std::vector<const StationDefinition*>{stationRecord("kvDefenseStation")});
    // Of the ship entries only "vorever" is new here: the corvette is already in the definition's
    // list, the cruiser is not completed, and two passes add nothing twice.
    Ships yardOffers = yardDefinitionShips();
    yardOffers.push_back(shipRecord("vorever"));
    EXPECT_EQ(yardShips(yard), yardOffers) << "completed ships only, whatever the base-shipyard flag";
    EXPECT_TRUE(colony(enemyBase)->getBuildableStations().empty());
}

TEST_F(WorldQueriesTest, SwitchableShipsFollowTheMapsRuleAndTheShipsState)
{
    PhysicalObject* flagship = ship("Flagship", "kvCorvette", "player", Vector3::ZERO);
    PhysicalObject* leaving = ship("Leaving", "kvFighter", "player", Vector3(0, 0, 500));
    ship("Trader", "kvTransport", "traders", Vector3(0, 0, 1000));
    // The ship has crossed the plane of a gate ahead of it (behind it, seen from the gate).
    PhysicalObject* gate = world->spawnGate("Exit", "Exit", hashString("player"), Vector3(0, 0, 1000),
                                            Ogre::Quaternion::IDENTITY, hashString("gate"));
    ASSERT_NE(gate, nullptr);
    // The false does not mean that nothing happened: after the call the ship is gone from the
    // switchable list. It still counts as a player ship, as the last check of this test shows.
    EXPECT_FALSE(shipOf(leaving)->passGate(gate));
    EXPECT_EQ(world->getSwitchableShips(), WorldManager::ObjectList{flagship});

    // The process id in the folder name keeps test runs going on at the same time out of each
    // other's files.
    const auto maps = std::filesystem::temp_directory_path() / ("kv_queries_" + std::to_string(::getpid()));
    std::filesystem::create_directories(maps);
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // loadMap() reads the file.
    std::ofstream(maps / "locked.xml") << "<bNoShipChange attr1=\"1\"/>\n";
    game.loadMap(maps.string(), "locked");
    // The map has been read by now, so the folder goes before the checks and a failing one leaves
    // nothing behind.
    std::filesystem::remove_all(maps);
    EXPECT_TRUE(world->getSwitchableShips().empty()) << "the map forbids ship changing";
    EXPECT_EQ(world->getPlayerShips().size(), 2u);
}

TEST_F(WorldQueriesTest, BoundingBoxesFollowTheFirstShip)
{
    // A ship, an asteroid and a missile stand for the kinds that one toggle has to switch
    // together.
    PhysicalObject* first = ship("First", "kvFighter", "player", Vector3::ZERO);
    PhysicalObject* rock = asteroid("Rock", "asteroidLarge", Vector3(0, 0, 2000));
    PhysicalObject* shot = shippedMissile("pirates", Vector3(0, 500, 0));
    world->toggleObjectsVisible();
    EXPECT_TRUE(first->getSceneNode()->getShowBoundingBox());
    EXPECT_TRUE(rock->getSceneNode()->getShowBoundingBox());
    EXPECT_TRUE(shot->getSceneNode()->getShowBoundingBox());
    world->toggleObjectsVisible();
    EXPECT_FALSE(rock->getSceneNode()->getShowBoundingBox());

    // On a map without ships the key still turns the boxes on and off again.
    world->destroyObject(first, true, false);
    ASSERT_TRUE(world->getShips().empty());
    world->toggleObjectsVisible();
    EXPECT_TRUE(rock->getSceneNode()->getShowBoundingBox());
    world->toggleObjectsVisible();
    EXPECT_FALSE(rock->getSceneNode()->getShowBoundingBox());
    EXPECT_FALSE(shot->getSceneNode()->getShowBoundingBox());

    // The starting mode is read and not assumed. Two toggles must bring back exactly that value.
    const int before = world->getPhysicsWorld()->getDebugMode();
    world->togglePhysicsDebug();
    EXPECT_NE(world->getPhysicsWorld()->getDebugMode(), before);
    world->togglePhysicsDebug();
    EXPECT_EQ(world->getPhysicsWorld()->getDebugMode(), before);
}
