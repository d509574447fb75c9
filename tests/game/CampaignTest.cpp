// The shipped campaign played headless from its opening to its victory: Palm's raiders, the gate scouted
// and opened, the trip through it, the Outer Belt's blockade and guard platform, and the Raider Den claimed.
// The player's part is done by hand (the raiders removed, the command ship moved); the missions' own
// cutscenes and dialogs are skipped with Escape as a player may. A game saved halfway and loaded again
// plays on from where it was. Each map's first fight comes to the player within its first minute, the Outer
// Belt's whichever way the fleet crossed. The first Instant Action battle ends in its own victory.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <unistd.h>

#include "GameFixture.h"
#include "MissionOpenings.h"
#include "OpeningMinute.h"
#include "common/SaveGameFiles.h"
#include "common/StringId.h"
#include "data/ShipDefinition.h"
#include "ships/AsteroidBase.h"
#include "ships/Ship.h"
#include "world/Gate.h"
#include "world/WorldManager.h"

namespace {

namespace fs = std::filesystem;
using gametest::GameFixture;

class CampaignTest : public GameFixture
{
protected:
    WorldManager* world() const { return game->getWorldManager(); }

    std::vector<int> numbers(const std::vector<std::unique_ptr<Mission>>& missions) const
    {
        std::vector<int> found;
        for (const auto& mission : missions)
            found.push_back(mission->getMissionNumber());
        std::sort(found.begin(), found.end());
        return found;
    }
    std::vector<int> active() const { return numbers(game->getMissionManager()->getActiveMissions()); }
    std::vector<int> completed() const { return numbers(game->getMissionManager()->getCompletedMissions()); }
    bool isCompleted(int number) const
    {
        const std::vector<int> done = completed();
        return std::find(done.begin(), done.end(), number) != done.end();
    }

    // Frames of 50 ms, cutscenes and dialogs skipped, until the condition holds (false when it never did).
    bool playUntil(const std::function<bool()>& condition, double seconds = 120.0)
    {
        for (int frame = 0; frame < seconds * 20.0 && gameRunning(); ++frame)
        {
            if (condition())
                return true;
            if (game->getMode() == GAME_MODE_CUTSCENE || game->getMode() == GAME_MODE_MISSION_DIALOG)
                game->onEscape();
            game->update(50.0);
        }
        return condition();
    }

    // The battle may already have taken it (the ships fight while the command ship comes out of the gate).
    void destroy(const char* name)
    {
        if (PhysicalObject* object = world()->findObjectByName(name))
            world()->destroyObject(object, true, false);
    }

    // The command ship put where a mission wants it (its flight is not what is tested here).
    void bringVoreverTo(const Ogre::Vector3& position)
    {
        PhysicalObject* vorever = world()->findObjectByName("Vorever");
        ASSERT_NE(vorever, nullptr);
        vorever->setPosition(position);
    }

    // A new campaign past its openings, Palm's raiders removed: the first mission completes and its
    // follow-ups start.
    // The map change to the Outer Belt, its fade-in and its missions' openings played.
    void arriveAtTheOuterBelt()
    {
        ASSERT_TRUE(playUntil([&] {
            return game->getMode() != GAME_MODE_MAP_CHANGE && game->getMissionManager() &&
                   game->getMissionManager()->getMissionsFile() == "01-outerBeltMissions";
        }));
        finishFadeIn();
        gametest::playPastMissionOpenings(*game);
    }

    void playPalmsRaiders()
    {
        setLaunch(LAUNCH_NEW_GAME);
        enterGame();
        ASSERT_TRUE(gameRunning()) << menuMessage();
        finishFadeIn();
        gametest::playPastMissionOpenings(*game);
        ASSERT_EQ(game->getMissionManager()->getMissionsFile(), "00-palmWorldMissions");
        ASSERT_EQ(active(), std::vector<int>{1});
        destroy("Raider 1");
        destroy("Raider 2");
        ASSERT_TRUE(playUntil([&] { return isCompleted(1); }));
    }

    // Palm 2: the gate scouted. The command ship is put in front of it.
    void scoutTheGate()
    {
        const PhysicalObject* gate = world()->findObjectByName("PalmGate");
        ASSERT_NE(gate, nullptr);
        bringVoreverTo(gate->getOrientation() * Ogre::Vector3(0, 0, 1500) + gate->getPosition());
    }

    // From the gate scouted to the victory.
    void playOnToTheVictory()
    {
        // Palm 2 opens the gate and starts 4; the silent 3 brings two fighters after its timer.
        const PhysicalObject* gate = world()->findObjectByName("PalmGate");
        ASSERT_NE(gate, nullptr);
        ASSERT_TRUE(playUntil([&] { return isCompleted(2); }));
        EXPECT_EQ(static_cast<const Gate*>(gate)->getStatus(), 2) << "open";
        ASSERT_TRUE(playUntil([&] { return isCompleted(3); }));
        EXPECT_NE(world()->findObjectByName("Palm Fighter 3"), nullptr);
        EXPECT_EQ(active(), std::vector<int>{4});

        // Through the gate: the Outer Belt's missions take over, opening with their cutscene and dialog.
        // The command ship flies into the open gate, as the world reports it: the ships are kept.
        game->setPreserveShips(true);
        game->requestGateTravel("01-outerBelt", "BeltGate");
        ASSERT_NO_FATAL_FAILURE(arriveAtTheOuterBelt());
        ASSERT_TRUE(gameRunning()) << menuMessage();
        ASSERT_NE(game->getMissionManager(), nullptr) << game->getMode();
        ASSERT_EQ(active(), std::vector<int>{1});
        ASSERT_TRUE(playUntil([&] { return world()->findObjectByName("Vorever") != nullptr; }))
            << "the command ship comes out of BeltGate";

        destroy("Den Raider 1");
        destroy("Den Fighter 1");
        destroy("Den Fighter 2");
        ASSERT_TRUE(playUntil([&] { return isCompleted(1); }));
        destroy("Den Guard");
        ASSERT_TRUE(playUntil([&] { return isCompleted(2); }));
        const PhysicalObject* den = world()->findObjectByName("Raider Den");
        ASSERT_NE(den, nullptr);
        bringVoreverTo(den->getPosition() + Ogre::Vector3(0, 600, 900));
        ASSERT_TRUE(playUntil([&] { return isCompleted(4); }));
        EXPECT_EQ(den->getFactionID(), hashString("player")) << "the victory: the Den is the player's";
    }
};

TEST_F(CampaignTest, PlaysFromPalmThroughTheGateToTheVictoryInTheOuterBelt)
{
    // Palm 1: the raiders. Its follow-ups 2 and 3 start together; the frigate becomes buildable at the base.
    playPalmsRaiders();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(active(), (std::vector<int>{2, 3}));
    const auto* base = static_cast<AsteroidBase*>(world()->findObjectByName("PalmBase"));
    ASSERT_NE(base, nullptr);
    const auto& buildable = base->getBuildableShips();
    EXPECT_TRUE(std::any_of(buildable.begin(), buildable.end(),
                            [](const ShipDefinition* ship) { return ship->id == hashString("kvFrigate"); }));

    scoutTheGate();
    playOnToTheVictory();
}

// Saved while the gate's mission has just seen its objective done (and waits before its closing cutscene)
// and the silent timer runs beside it: the loaded game holds each mission's own stage and objectives, and
// the campaign goes on from there to its victory.
TEST_F(CampaignTest, ASaveInTheMiddleKeepsEachMissionsProgressAndPlaysOnToTheVictory)
{
    playPalmsRaiders();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(active(), (std::vector<int>{2, 3}));
    scoutTheGate();
    ASSERT_FALSE(HasFatalFailure());
    const auto missionOf = [&](int number) -> const Mission* {
        for (const auto& mission : game->getMissionManager()->getActiveMissions())
            if (mission->getMissionNumber() == number)
                return mission.get();
        return nullptr;
    };
    ASSERT_TRUE(playUntil([&] { return missionOf(2) && missionOf(2)->getStage() == STAGE_COMPLETE; }));
    ASSERT_EQ(missionOf(3)->getStage(), STAGE_RUNNING);

    struct Progress
    {
        int stage;
        std::vector<bool> objectives;
    };
    const auto progress = [&] {
        std::map<int, Progress> found;
        for (const auto& mission : game->getMissionManager()->getActiveMissions())
        {
            Progress entry{mission->getStage(), {}};
            for (const auto& objective : mission->getObjectives())
                entry.objectives.push_back(objective->isCompleted());
            found[mission->getMissionNumber()] = entry;
        }
        return found;
    };
    const std::map<int, Progress> saved = progress();
    ASSERT_EQ(saved.at(2).objectives, std::vector<bool>{true});
    ASSERT_EQ(saved.at(3).objectives, std::vector<bool>{false});

    const std::string name = "kv" + std::to_string(::getpid()) + "_campaign";
    ASSERT_TRUE(game->saveGame(name));
    game->loadGame(name);
    fs::remove(saveGamePath(name));
    ASSERT_TRUE(gameRunning()) << menuMessage();
    ASSERT_NE(game->getMissionManager(), nullptr);
    EXPECT_EQ(game->getMissionManager()->getMissionsFile(), "00-palmWorldMissions");
    EXPECT_EQ(completed(), std::vector<int>{1});
    const std::map<int, Progress> loaded = progress();
    ASSERT_EQ(loaded.size(), saved.size());
    for (const auto& [number, entry] : saved)
    {
        SCOPED_TRACE("mission " + std::to_string(number));
        ASSERT_EQ(loaded.count(number), 1u);
        EXPECT_EQ(loaded.at(number).stage, entry.stage);
        EXPECT_EQ(loaded.at(number).objectives, entry.objectives);
    }

    finishFadeIn();
    playOnToTheVictory();
}

// The campaign's first fight: Palm's raiders come at the Vorever and meet it and both Wasps in the first minute.
TEST_F(CampaignTest, PalmsRaidersMeetTheVoreverAndItsWaspsInTheFirstMinute)
{
    setLaunch(LAUNCH_NEW_GAME);
    enterGame();
    ASSERT_TRUE(gameRunning()) << menuMessage();
    finishFadeIn();
    gametest::playPastMissionOpenings(*game);
    gametest::expectTheFightComesOn(gametest::flyTheOpeningMinute(
        *game, {"Palm Fighter 1", "Palm Fighter 2", "Raider 1", "Raider 2"}, "pirates"));
}

// The raiders' blockade waits at BeltGate however the player crosses: with the fleet kept (the arrival clears
// every ship of the new map but the player's own) and without it. It comes at the Vorever, and the fight is
// on within the minute.
class BeltArrivalTest : public CampaignTest, public ::testing::WithParamInterface<bool>
{
};

TEST_P(BeltArrivalTest, TheBlockadeWaitsAtBeltGateAndTakesOnTheVorever)
{
    const bool keepShips = GetParam();
    setLaunch(LAUNCH_NEW_GAME);
    enterGame();
    ASSERT_TRUE(gameRunning()) << menuMessage();
    finishFadeIn();
    gametest::playPastMissionOpenings(*game);

    // The Vorever flies into PalmGate from its near side: the world sends it on to BeltGate.
    game->setPreserveShips(keepShips);
    auto* vorever = static_cast<Ship*>(world()->findObjectByName("Vorever"));
    auto* palmGate = world()->findGateByName("PalmGate");
    ASSERT_NE(vorever, nullptr);
    ASSERT_NE(palmGate, nullptr);
    vorever->setPosition(palmGate->getPosition() + palmGate->getOrientation() * Ogre::Vector3(0, 0, -100));
    ASSERT_FALSE(world()->enterGate(vorever, palmGate)) << "the gate takes the Vorever in";
    ASSERT_NO_FATAL_FAILURE(arriveAtTheOuterBelt());
    ASSERT_TRUE(gameRunning()) << menuMessage();
    // A moment for the blockade's pilots to take up their orders.
    playUntil([] { return false; }, 1.0);
    EXPECT_EQ(world()->findShipByName("Palm Fighter 1") != nullptr, keepShips) << "the wingmen come when kept";

    const PhysicalObject* gate = world()->findObjectByName("BeltGate");
    ASSERT_NE(gate, nullptr);
    ASSERT_EQ(world()->findObjectByName("Vorever"), vorever) << "the Vorever is out of BeltGate";
    for (const char* name : {"Den Raider 1", "Den Fighter 1", "Den Fighter 2"})
    {
        SCOPED_TRACE(name);
        auto* ship = static_cast<Ship*>(world()->findShipByName(name));
        ASSERT_NE(ship, nullptr) << "the blockade is there";
        EXPECT_EQ(ship->getFactionID(), hashString("pirates"));
        EXPECT_LT(ship->getPosition().distance(gate->getPosition()), 2000.0f) << "at the gate";
        EXPECT_EQ(ship->getTarget(), vorever) << "and goes for the Vorever";
    }
    EXPECT_EQ(active(), std::vector<int>{1}) << "breaking it is the mission under way";

    std::vector<std::string> watched{"Den Raider 1", "Den Fighter 1", "Den Fighter 2"};
    if (keepShips)
        watched.insert(watched.end(), {"Palm Fighter 1", "Palm Fighter 2"});
    gametest::expectTheFightComesOn(gametest::flyTheOpeningMinute(*game, watched, "pirates"));
}

INSTANTIATE_TEST_SUITE_P(KeepingTheFleetOrNot, BeltArrivalTest, ::testing::Bool());

// An Instant Action battle ends in its victory, closing shot and all, once the fleet its objective names is gone.
TEST_F(CampaignTest, TheSkirmishEndsInItsVictoryOnceTheSyndicateFleetIsGone)
{
    setLaunch(LAUNCH_INSTANT_ACTION, "01-kelvarSkirmish");
    enterGame();
    ASSERT_TRUE(gameRunning()) << menuMessage();
    finishFadeIn();
    gametest::playPastMissionOpenings(*game);
    ASSERT_EQ(active(), std::vector<int>{1});

    for (const char* name : {"Red 1", "Red 2", "Warden"})
        destroy(name);
    EXPECT_FALSE(playUntil([&] { return isCompleted(1); }, 5.0)) << "the Red Cruiser is still there";
    destroy("Red Cruiser");
    bool closingShot = false;
    EXPECT_TRUE(playUntil([&] {
        closingShot = closingShot || game->getMode() == GAME_MODE_CUTSCENE;
        return isCompleted(1);
    }));
    EXPECT_TRUE(closingShot) << "the victory's closing shot";
}

} // namespace
