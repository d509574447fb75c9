// Missions in a running headless game: broken missions files refused like broken maps, new-game triggers
// only in new games, the dialog and mission screens as game modes, and the save's missions folder checked.
#include <OgreLog.h>
#include <OgreLogManager.h>
#include <gtest/gtest.h>

#include "GameFixture.h"
#include "missions/Mission.h"
#include "missions/MissionManager.h"
#include "missions/Trigger.h"
#include "game/PlayerController.h"
#include "ships/Ship.h"
#include "support/XmlReadBack.h"
#include "world/PhysicalObject.h"
#include "world/WorldManager.h"
#include "support/LogLines.h"

namespace {

using gametest::GameFixture;

using kvtest::LogLines;

const char* const TwoShips = R"(<ship_Object><name attr1="Raider"/><objectID attr1="kvFighter"/>
<faction attr1="player"/><position x="0" y="0" z="0"/></ship_Object>
<ship_Object><name attr1="Target"/><objectID attr1="kvFighter"/>
<faction attr1="pirates"/><position x="3000" y="0" z="0"/></ship_Object>)";

std::string value(const std::string& key, const std::string& text)
{
    return "<" + key + " attr1=\"" + text + "\"/>";
}

class MissionGameTest : public GameFixture
{
protected:
    void enterBattle()
    {
        setLaunch(LAUNCH_CUSTOM_BATTLE, writeCustomBattle("kvMissionsPlain", TwoShips));
        enterGame();
        ASSERT_TRUE(gameRunning());
        finishFadeIn();
    }
};

} // namespace

// A missions file that cannot be parsed ends the game with a message naming it, at the start and on a map
// change alike.
TEST_F(MissionGameTest, AMalformedMissionsFileIsRefusedLikeABrokenMap)
{
    const std::string missions = writeCustomBattle("kvMissionsBroken", "<mission><missionNumber attr1=\"1\"/>");
    const std::string map = writeCustomBattle("kvMissionsMap", value("objectiveFile", missions) + TwoShips);
    {
        LogLines log;
        setLaunch(LAUNCH_CUSTOM_BATTLE, map);
        enterGame();
        EXPECT_NE(menuMessage().find(missions + ".xml"), std::string::npos) << menuMessage();
        EXPECT_TRUE(log.has(missions + ".xml"));
        runFrames(1);
        EXPECT_FALSE(gameRunning());
    }
    enterBattle();
    game->requestMapChange(map, false, false);
    runFrames(1);
    EXPECT_NE(menuMessage().find(missions + ".xml"), std::string::npos) << menuMessage();
    runFrames(1);
    EXPECT_FALSE(gameRunning());
    EXPECT_EQ(stack.top(), menu.get());
}

// New-game triggers run for a new game only, while no manager, old or new, can be reached; a manager made
// for a loaded game leaves the world alone.
TEST_F(MissionGameTest, NewGameTriggersFireOnlyInANewGame)
{
    ASSERT_NO_FATAL_FAILURE(enterBattle());
    writeScratchFile("trigger.xml", "<newGameTrigger>" + value("triggerType", "set_health") +
                                        value("objectName", "Target") + value("health", "7") + "</newGameTrigger>" +
                                        "<mission>" +
                                        value("bForceActive", "1") + "<objective>" +
                                        value("objectiveType", "destroy_target") + value("targetName", "Target") +
                                        "</objective></mission>");
    game->createMissionManager(scratchFolder(), "trigger", false, false);
    runFrames(5);
    PhysicalObject* target = game->getWorldManager()->findShipByName("Target");
    ASSERT_NE(target, nullptr);
    EXPECT_NE(target->getHealth(), 7.0f);
    ASSERT_EQ(game->getMissionManager()->getActiveMissions().size(), 1u) << "a running mission that holds Target";

    game->createMissionManager(scratchFolder(), "trigger", false, true);
    EXPECT_EQ(target->getHealth(), 7.0f);
    runFrames(3);
    EXPECT_TRUE(gameRunning());
}

// The dialog and the mission screen are game modes: the dialog stops the missions until it is closed
// (Escape), the mission screen pauses the game.
TEST_F(MissionGameTest, TheDialogAndTheMissionScreenComeAndGoAsGameModes)
{
    ASSERT_NO_FATAL_FAILURE(enterBattle());
    writeScratchFile("talk.xml", "<mission>" + value("bForceActive", "1") + value("listName", "Talk") +
                                     "<preDialog><dialog>" + value("dialogType", "title") + value("content", "Hello") +
                                     "</dialog></preDialog>" + "<objective>" + value("objectiveType", "time") +
                                     value("timer", "100") + "</objective></mission>");
    game->createMissionManager(scratchFolder(), "talk", false, true);
    runFrames(4);
    ASSERT_EQ(game->getMode(), GAME_MODE_MISSION_DIALOG);
    const Mission* mission = game->getMissionManager()->getActiveMissions().at(0).get();
    runFrames(10);
    EXPECT_EQ(mission->getStage(), STAGE_PRE_DIALOG) << "no mission runs under the dialog";
    game->onEscape();
    EXPECT_EQ(game->getMode(), GAME_MODE_SHIP);
    EXPECT_EQ(game->getMissionManager()->getDialogMission(), nullptr);
    runFrames(2);
    EXPECT_EQ(mission->getStage(), STAGE_RUNNING);

    game->toggleMissionScreen();
    EXPECT_EQ(game->getMode(), GAME_MODE_MISSION_SCREEN);
    EXPECT_TRUE(game->getMissionManager()->isMissionScreenShown());
    EXPECT_TRUE(game->isPaused());
    game->onEscape();
    EXPECT_EQ(game->getMode(), GAME_MODE_SHIP);
    EXPECT_FALSE(game->getMissionManager()->isMissionScreenShown());
}

// A save names the folder of its missions; one outside the game's data and save folders is not read.
TEST_F(MissionGameTest, ASavedMissionsFolderOutsideTheGamesIsNotRead)
{
    ASSERT_NO_FATAL_FAILURE(enterBattle());
    writeScratchFile("stray.xml", "<mission>" + value("bForceActive", "1") + "</mission>");
    kvtest::ParsedXml save("<missions>" + value("missionsPath", scratchFolder()) + value("missionsFile", "stray") +
                           "</missions>");
    LogLines log;
    game->loadMissions(&save.document);
    EXPECT_EQ(game->getMissionManager(), nullptr);
    EXPECT_TRUE(log.has(scratchFolder())) << log.text;

    kvtest::ParsedXml tutorial("<missions>" + value("missionsPath", "Data/Tutorials") +
                               value("missionsFile", "01-flightBasicsMissions") + "</missions>");
    game->loadMissions(&tutorial.document);
    ASSERT_NE(game->getMissionManager(), nullptr);
    EXPECT_FALSE(game->getMissionManager()->isNewGame());
}

// A script that strips the player's ship of its turrets while the player mans one: the view lets go first.
TEST_F(MissionGameTest, RemovedTurretsAreLetGoByThePlayersTurretView)
{
    setLaunch(LAUNCH_CUSTOM_BATTLE, writeCustomBattle("kvMissionsTurret", R"(<ship_Object><name attr1="Hauler"/>
<objectID attr1="kvTransport"/><faction attr1="player"/><position x="0" y="0" z="0"/></ship_Object>)"));
    enterGame();
    ASSERT_TRUE(gameRunning());
    finishFadeIn();
    PlayerController* player = game->getPlayerController();
    ASSERT_NE(player, nullptr);
    player->enterTurretView();
    ASSERT_NE(player->getTurret(), nullptr);

    kvtest::ParsedXml script(value("triggerType", "remove_turrets") + value("objectName", "Hauler"));
    createTrigger(&script.document, game->getWorldManager())->activate();
    EXPECT_EQ(player->getTurret(), nullptr);
    EXPECT_TRUE(player->getShip()->getAllTurrets().empty());
    runFrames(5);
    EXPECT_TRUE(gameRunning());
}
