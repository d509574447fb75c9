// Research in a running campaign: the first map's base crew research what the map names, completed items
// make their classes buildable, and a game saved in the middle goes on from where it stood.
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <unistd.h>

#include "GameFixture.h"
#include "MissionOpenings.h"
#include "common/SaveGameFiles.h"
#include "common/StringId.h"
#include "data/DefinitionManager.h"
#include "ships/AsteroidBase.h"
#include "tactical/ResearchManager.h"
#include "world/WorldManager.h"

namespace fs = std::filesystem;

namespace {

// Runs research on the campaign's first map and compares its state across a save and a load. The
// one test staffs PalmBase, queues four items, plays until the first is done, saves while the
// second is under way, plays on and then loads. This struct keeps an item's values from the moment
// of saving, to be held against whatever objects exist after the load. For the same reason the
// fixture's helpers look up the manager, the base and the items afresh at each call.
struct ItemState
{
    bool completed = false;
    float unitsDone = 0.0f;
};

class ResearchGameTest : public gametest::GameFixture
{
protected:
    void TearDown() override
    {
        // The name stays empty when the test stops before it chooses one; then there is no file to
        // remove.
        if (!save.empty())
            fs::remove(saveGamePath(save));
        GameFixture::TearDown();
    }
    ResearchManager* research() const { return game->getResearchManager(); }
    Research* item(const std::string& id) const { return research()->findById(hashString(id)); }
    AsteroidBase* palmBase() const
    {
        return static_cast<AsteroidBase*>(game->getWorldManager()->findBaseByName("PalmBase"));
    }
    bool shipBuildable(const char* objectID) const
    {
        const auto& ships = palmBase()->getBuildableShips();
        // The list is searched for the definition's pointer, so the answer rests on the base
        // offering the very object the definition manager hands out.
        return std::find(ships.begin(), ships.end(),
                         DefinitionManager::getSingletonPtr()->getShip(hashString(objectID))) != ships.end();
    }
    bool stationBuildable(const char* objectID) const
    {
        const auto& stations = palmBase()->getBuildableStations();
        return std::find(stations.begin(), stations.end(),
                         DefinitionManager::getSingletonPtr()->getStation(hashString(objectID))) != stations.end();
    }
    bool completionShown() const
    {
        // A line whose time has run out does not count, so this must be asked soon after the
        // completion.
        for (const auto& line : game->getWorldManager()->getMessageLines())
            if (line.text == "Research completed..." && line.secondsLeft > 0.0f)
                return true;
        return false;
    }
    // Whole seconds of play until the item is done; false when it is not within the limit.
    bool playUntilCompleted(const std::string& id, int seconds)
    {
        // Completion is looked at before each second, so play stops within a second of it and an
        // item already done costs no time.
        for (int second = 0; second < seconds && !item(id)->completed; ++second)
            runSeconds(1.0, 100.0);
        return item(id)->completed;
    }

    std::string save;
};

TEST_F(ResearchGameTest, BaseCrewCompleteWhatTheMapNamesAndASavedGameGoesOnWithItsQueueAndProgress)
{
    setLaunch(LAUNCH_NEW_GAME);
    enterGame();
    ASSERT_TRUE(gameRunning()) << menuMessage();
    finishFadeIn();
    gametest::playPastMissionOpenings(*game);
    ASSERT_NE(research(), nullptr);
    EXPECT_EQ(research()->getResearchFile(), "palmResearch");
    ASSERT_NE(palmBase(), nullptr);
    // Both must be missing at the start, or finding them later would prove nothing.
    EXPECT_FALSE(shipBuildable("kvDestroyer"));
    EXPECT_FALSE(stationBuildable("kvDefenseStation"));

    // 200 crew with half researching: 10 units every six-second tick.
    palmBase()->setBaseCrew(200);
    palmBase()->researchPopPercent = 0.5f;
    const std::vector<std::string> ids = {"researchDestroyer", "researchDefensePlatform", "researchMiningPlatform",
                                          "researchCruiser"};
    // The first item becomes the active one at once and the others wait in this order, which the
    // checks after the load rely on.
    for (const std::string& id : ids)
        research()->enqueue(item(id));
    ASSERT_EQ(research()->getActive(), item("researchDestroyer"));

    ASSERT_TRUE(playUntilCompleted("researchDestroyer", 120));
    EXPECT_TRUE(shipBuildable("kvDestroyer"));
    EXPECT_TRUE(completionShown());
    // Thirteen seconds hold at least two of the six-second ticks, so the second item has some 20
    // units or more and the save catches it half done.
    runSeconds(13.0, 100.0);
    ASSERT_EQ(research()->getActive(), item("researchDefensePlatform"));
    ASSERT_GT(item("researchDefensePlatform")->unitsDone, 0.0f);
    ASSERT_FALSE(item("researchDefensePlatform")->completed);

    std::vector<ItemState> before;
    for (const std::string& id : ids)
        before.push_back({item(id)->completed, item(id)->unitsDone});
    save = "kv" + std::to_string(::getpid()) + "_research";
    ASSERT_TRUE(game->saveGame(save));
    runSeconds(30.0, 100.0); // what happens after the save is not in it
    game->loadGame(save);
    ASSERT_TRUE(gameRunning()) << menuMessage();

    ASSERT_NE(research(), nullptr);
    for (size_t i = 0; i < ids.size(); ++i)
    {
        SCOPED_TRACE(ids[i]);
        EXPECT_EQ(item(ids[i])->completed, before[i].completed);
        // Progress passes through text in the save, so the last digits may differ. The 30 seconds
        // played after saving would add about 50 units, far beyond this tolerance.
        EXPECT_NEAR(item(ids[i])->unitsDone, before[i].unitsDone, 1e-3f);
    }
    EXPECT_EQ(research()->getActive(), item("researchDefensePlatform"));
    EXPECT_EQ(research()->getQueue(),
              (std::vector<Research*>{item("researchMiningPlatform"), item("researchCruiser")}));
    EXPECT_TRUE(shipBuildable("kvDestroyer")) << "the loaded base has what was researched before the save";
    EXPECT_FALSE(stationBuildable("kvDefenseStation"));

    ASSERT_TRUE(playUntilCompleted("researchDefensePlatform", 60));
    EXPECT_TRUE(stationBuildable("kvDefenseStation"));
}

} // namespace
