// What the world and the missions report reaching the tactical map, the command ship and the missions, in a
// running headless game.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "GameFixture.h"
#include "support/HeadlessEngine.h"
#include "common/StringId.h"
#include "missions/Mission.h"
#include "missions/MissionManager.h"
#include "ships/CommandShip.h"
#include "ships/Ship.h"
#include "tactical/Tactical.h"
#include "world/WorldManager.h"

namespace {

// Reads the whole file into one string. A path that cannot be opened gives an empty string rather
// than an error, so a caller notices a missing file only by what it then does with the text.
std::string readFileText(const std::string& path)
{
    std::ifstream file(path);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

using gametest::GameFixture;

// Adds to the game fixture a battle to stand in and one call that fires six objective reports.
// enterBattle has to run first: the other helpers go straight through the world manager, which
// exists only while a game is entered.
class EventRelayTest : public GameFixture
{
protected:
    // The skirmish as a custom battle without its missions file: these tests bring their own missions.
    void enterBattle()
    {
        std::string map = readFileText(kvtest::gameDir() + "/Data/InstantAction/01-kelvarSkirmish.xml");
        // The key has to match the map's text exactly, with its quotes and the line break after
        // it. If it is not found the map goes in unchanged.
        const std::string key = "<objectiveFile attr1=\"01-kelvarSkirmishMissions\"/>\n";
        // Erasing at npos would throw std::out_of_range, so a map without the line is left as it
        // is.
        if (map.find(key) != std::string::npos)
            map.erase(map.find(key), key.size());
        // writeCustomBattle adds the process id to the stem and answers the resulting name; the
        // launch takes that name, not a path.
        setLaunch(LAUNCH_CUSTOM_BATTLE, writeCustomBattle("relaySkirmish", map));
        enterGame();
        // A failed ASSERT leaves only this helper, so each test wraps the call in
        // ASSERT_NO_FATAL_FAILURE to stop as well.
        ASSERT_TRUE(gameRunning());
        ASSERT_NE(game->getTactical(), nullptr);
        ASSERT_NE(game->getPlayerController(), nullptr);
    }
    WorldManager* world() const { return game->getWorldManager(); }
    // A ship of the world that is not the player's.
    PhysicalObject* otherShip() const
    {
        // Takes the first match in the world's own order, so repeated calls give the same ship
        // until that ship leaves the list.
        for (PhysicalObject* ship : world()->getShips())
            if (ship != world()->getPlayerShip(false))
                return ship;
        return nullptr;
    }
    // Every objective report once, with values that tell the arguments apart.
    void reportEverything(PhysicalObject* object, PhysicalObject* picker)
    {
        // Only the codes 11 to 16 keep these reports from the mission of the objectives test: key
        // 57 with true, false, true, the upgrade 2 and 7, and the object and its picker are the
        // very values that mission asks for.
        game->notifyObjectDestroyed(11, object);
        game->notifyKey(12, 57, true, false, true);
        game->notifyBuild(13, 5, 21, 3);
        game->notifyUpgrade(14, 2, 7);
        game->notifyCapture(15, object, 4);
        game->notifyPickUp(16, object, picker);
    }
};

TEST_F(EventRelayTest, QuietRemovalNeverLosesTheGame)
{
    ASSERT_NO_FATAL_FAILURE(enterBattle());
    PhysicalObject* critical = otherShip();
    ASSERT_NE(critical, nullptr);
    // A mission's must-not-lose object: its loss beats the player, unless the removal is quiet.
    critical->setCritical(true);
    EXPECT_TRUE(game->getTactical()->findWorldObjectOverlay(critical) != nullptr);
    world()->destroyObject(critical, true, true);
    EXPECT_FALSE(game->isGameOver());
    // After the removal the pointer serves only as a key to look up; nothing is read through it.
    EXPECT_FALSE(game->getTactical()->findWorldObjectOverlay(critical) != nullptr);

    // Asks the world again. The removed ship must already be gone from the list for this to be
    // another one, so the battle needs at least two ships beside the player's.
    PhysicalObject* second = otherShip();
    ASSERT_NE(second, nullptr);
    second->setCritical(true);
    // The last argument is the only difference from the first removal: true kept the game going
    // there, false ends it here.
    world()->destroyObject(second, true, false);
    EXPECT_TRUE(game->isGameOver());
}

// Each report reaches the running mission's objectives with its own values: reports of the wrong kind
// complete nothing, the right ones complete each objective.
TEST_F(EventRelayTest, ObjectiveReportsReachTheMissionsUnchangedAndAreIgnoredWithoutThem)
{
    ASSERT_NO_FATAL_FAILURE(enterBattle());
    ASSERT_EQ(game->getMissionManager(), nullptr) << "a battle map has no objectives";
    PhysicalObject* object = otherShip();
    PhysicalObject* picker = world()->getPlayerShip(false);
    ASSERT_NE(object, nullptr);
    ASSERT_NE(picker, nullptr);
    reportEverything(object, picker); // nothing to reach, nothing breaks

    // Builds one key element: named("keyID", "57") gives <keyID attr1="57"/>. The text is not
    // escaped, so a ship name containing a quote or an ampersand would break the mission file.
    const auto named = [](const char* key, const std::string& text) {
        return "<" + std::string(key) + " attr1=\"" + text + "\"/>";
    };
    const auto objective = [&](const char* type, const std::string& keys) {
        return "<objective>" + named("objectiveType", type) + keys + "</objective>";
    };
    // The order of the objectives fixes the positions in the flags read later: destroy_target is
    // 0, key 1, build 2, upgrade 3, capture 4 and pick_up 5. The target and picker names come from
    // the live ships, so the reports can match them.
    writeScratchFile("relay.xml",
                     "<mission>" + named("bForceActive", "1") + objective("destroy_target", named("targetName", object->getName())) +
                         objective("key", named("keyID", "57") + named("bRequiresShift", "1") + named("bRequiresAlt", "1")) +
                         objective("build", named("objectTypeToBuild", "ship") + named("objectToBuild", "kvCorvette") +
                                                named("faction", "pirates")) +
                         objective("upgrade", named("upgradeType", "2") + named("upgradeID", "7")) +
                         objective("capture", named("target", object->getName()) + named("faction", "pirates")) +
                         objective("pick_up", named("objectName", object->getName()) +
                                                  named("pickerName", picker->getName())) +
                         "</mission>");
    game->createMissionManager(scratchFolder(), "relay", false, true);
    ASSERT_NE(game->getMissionManager(), nullptr);
    finishFadeIn();
    runFrames(6);
    ASSERT_EQ(game->getMissionManager()->getActiveMissions().size(), 1u);
    const Mission* mission = game->getMissionManager()->getActiveMissions()[0].get();
    // The mission must already be running before any report is sent; otherwise six false flags
    // could simply mean that it had not started.
    ASSERT_EQ(mission->getStage(), STAGE_RUNNING);
    // Reads the flags afresh at each call, in the order of the mission file.
    const auto done = [&] {
        std::vector<bool> flags;
        for (const auto& o : mission->getObjectives())
            flags.push_back(o->isCompleted());
        return flags;
    };
    reportEverything(object, picker);
    EXPECT_EQ(done(), std::vector<bool>(6, false)) << "reports of other kinds";

    // Reports carry names as hashes while the mission file spells them out, so both sides must
    // come to the same number for "pirates" and "kvCorvette".
    const int pirates = hashString("pirates");
    game->notifyKey(OBJECTIVE_KEY, 57, true, false, true);
    game->notifyBuild(OBJECTIVE_BUILD, 5, hashString("kvCorvette"), pirates);
    game->notifyUpgrade(OBJECTIVE_UPGRADE, 2, 7);
    game->notifyCapture(OBJECTIVE_CAPTURE, object, pirates);
    game->notifyPickUp(OBJECTIVE_PICK_UP, object, picker);
    // The extra parentheses keep the commas of the braces from splitting the macro's arguments.
    // The first flag stays false because no destruction has been reported with its real code yet.
    EXPECT_EQ(done(), (std::vector<bool>{false, true, true, true, true, true}));
    // The world's removal reports the destruction with its own code.
    world()->destroyObject(object, true, true);
    // The removal was a quiet one, and its destruction still counts for the mission.
    EXPECT_EQ(done(), std::vector<bool>(6, true));
}

TEST_F(EventRelayTest, SecondCommandShipReplacesTheFirstWhichStaysValid)
{
    ASSERT_NO_FATAL_FAILURE(enterBattle());
    PhysicalObject* firstShip = world()->getPlayerShip(false);
    PhysicalObject* secondShip = otherShip();
    ASSERT_NE(firstShip, nullptr);
    ASSERT_NE(secondShip, nullptr);
    game->createCommandShipController(firstShip);
    CommandShip* first = game->getCommandShip();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(game->getTactical()->getCommandShip(), first);

    game->createCommandShipController(secondShip);
    CommandShip* second = game->getCommandShip();
    // Comparing addresses proves two objects only because the first is still alive; the address of
    // a freed one could have been used again.
    EXPECT_NE(second, first);
    EXPECT_EQ(second->getShip(), secondShip);
    EXPECT_EQ(game->getTactical()->getCommandShip(), second);
    // Whoever still holds the first reads a live object, which lets go of its ship when the ship goes.
    EXPECT_EQ(first->getShip(), firstShip);
    // Only the first ship goes, so the first controller must end with no ship while the second
    // keeps its own.
    world()->destroyObject(firstShip, true, true);
    EXPECT_EQ(first->getShip(), nullptr);
    EXPECT_EQ(second->getShip(), secondShip);
}

TEST_F(EventRelayTest, MarkersAndThePlayerShipReachTheTacticalMap)
{
    ASSERT_NO_FATAL_FAILURE(enterBattle());
    // The returned pointer is an opaque handle; the test only hands it back to remove the marker.
    void* marker = game->addObjectiveMarker(Ogre::Vector3(1, 2, 3));
    ASSERT_NE(marker, nullptr);
    EXPECT_EQ(game->getTactical()->getObjectiveMarkers().size(), 1u);
    game->removeObjectiveMarker(marker);
    EXPECT_EQ(game->getTactical()->getObjectiveMarkers().size(), 0u);

    // The helper answers a PhysicalObject, but the player can only be given a Ship, hence the
    // checked cast.
    auto* ship = dynamic_cast<Ship*>(otherShip());
    ASSERT_NE(ship, nullptr);
    game->setPlayerShip(ship, true);
    EXPECT_EQ(game->getTactical()->getCurrentShip(), ship);
}

} // namespace
