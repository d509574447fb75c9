// Research in the real program: a new campaign game, SPACE to the tactical map, the Research panel, a ship
// and a station queued with the panel's Research button, their share of the base's crew set with the share
// bar; the queue and the turning preview are kept in a screenshot (build/screenshots/research.png). The first
// map's research file is swapped for one with small costs, so the base's crew finish the first item within a
// few of the base's production ticks; the base's shipyard then offers the destroyer, and the save made
// afterwards holds both items completed.
#include "GameWindowFixture.h"

namespace {

using ResearchWindowTest = InGameMenuTest;

// The first map's research with the same items, each needing a few units only.
const char* const QUICK_RESEARCH = R"(<?xml version="1.0" encoding="utf-8"?>
<research>
     <researchType attr1="station_research"/>
     <researchID attr1="researchDefensePlatform"/>
     <objectID attr1="kvDefenseStation"/>
     <researchName attr1="Defense Platform"/>
     <researchText attr1="Turret platforms that hold the colony's approaches."/>
     <researchUnitsNeeded attr1="4"/>
</research>
<research>
     <researchType attr1="ship_research"/>
     <researchID attr1="researchDestroyer"/>
     <objectID attr1="kvDestroyer"/>
     <researchName attr1="Hammer Destroyer"/>
     <researchText attr1="A fast warship with heavy forward guns."/>
     <researchUnitsNeeded attr1="2"/>
</research>
<research>
     <researchType attr1="ship_research"/>
     <researchID attr1="researchCruiser"/>
     <objectID attr1="kvCruiser"/>
     <researchName attr1="Tyrant Cruiser"/>
     <researchText attr1="A line cruiser whose turrets cover every side at once."/>
     <researchUnitsNeeded attr1="100"/>
     <requirementID attr1="researchDestroyer"/>
</research>
)";

TEST_F(ResearchWindowTest, ABaseResearchesWhatThePanelQueues)
{
    const std::string name = "kvresearch1";
    RemovedAtEnd removed{{saveFile(name)}};
    fs::remove(saveFile(name));
    const fs::path researchFile = game / "Data" / "MainGame" / "palmResearch.xml";
    fs::remove(researchFile); // a link to the shipped file: the copy below is this test's own
    {
        std::ofstream out(researchFile);
        out << QUICK_RESEARCH;
    }

    const fs::path output = game / "output.txt";
    std::unique_ptr<GameProcess> process;
    const std::string window = startToMenu(process, output);
    ASSERT_FALSE(window.empty()) << "the game showed no menu\n" << readFile(output);
    const auto log = [&] { return readFile(game / "OgreLogfile.log"); };
    ASSERT_TRUE(startNewCampaign(window));

    ASSERT_TRUE(pressKeys(window, {"space"}));
    ASSERT_TRUE(clickAt(window, 0.945, 0.1875)); // Research
    std::this_thread::sleep_for(1s * testTimeScale());

    // The ships tab shows first: its first row, then the item's Research button; then the stations tab's first
    // row and Research again. The share bar's thumb is dragged from its left end to about a quarter.
    ASSERT_TRUE(clickAt(window, 0.20, 0.2857));
    ASSERT_TRUE(clickAt(window, 0.775, 0.856));
    ASSERT_TRUE(clickAt(window, 0.132, 0.25)); // the Stations tab
    ASSERT_TRUE(clickAt(window, 0.20, 0.2857));
    ASSERT_TRUE(clickAt(window, 0.775, 0.856));
    ASSERT_TRUE(dragAcross(window, 0.273, 0.201, 0.335, 0.201));
    std::this_thread::sleep_for(1s * testTimeScale());

    const fs::path shot = screenshotAfter(window, {"Print"}, game);
    ASSERT_FALSE(shot.empty());
    EXPECT_GT(distinctColours(shot), 50u) << shot << " looks blank";
    fs::copy_file(shot, keptScreenshotFolder() / "research.png", fs::copy_options::overwrite_existing);

    // The base's production ticks every few seconds: the destroyer needs a tick or two, the platform a few more.
    ASSERT_TRUE(logged("Research completed: Hammer Destroyer", scaledTimeout(60s))) << log();
    ASSERT_TRUE(logged("Research completed: Defense Platform", scaledTimeout(60s))) << log();
    ASSERT_TRUE(pressKeys(window, {"Escape"})); // closes the panel; the next Escape opens the game's menu

    // The base focused from the targets' Bases tab (its row clicked twice: a first click on a list just
    // after a tab change is sometimes not taken) offers its shipyard, whose list now holds the destroyer.
    ASSERT_TRUE(clickAt(window, 0.124, 0.081));
    for (int click = 0; click < 2; ++click)
        ASSERT_TRUE(clickAt(window, 0.061, 0.118));
    const fs::path map = screenshotAfter(window, {"Print"}, game);
    ASSERT_TRUE(clickAt(window, 0.945, 0.147)); // Shipyard
    std::this_thread::sleep_for(1s * testTimeScale());
    const fs::path shipyard = screenshotAfter(window, {"Print"}, game);
    ASSERT_FALSE(map.empty());
    ASSERT_FALSE(shipyard.empty());
    EXPECT_GT(differingShare(map, shipyard), 0.1) << "the Shipyard panel did not open";
    fs::copy_file(shipyard, keptScreenshotFolder() / "research-shipyard.png", fs::copy_options::overwrite_existing);
    ASSERT_TRUE(pressKeys(window, {"Escape"}));

    ASSERT_TRUE(saveThroughTheMenu(window, name));
    const std::string saved = savePart(readFile(saveFile(name)), "research");
    for (const char* id : {"researchDestroyer", "researchDefensePlatform"})
    {
        const size_t item = saved.find(std::string("<researchID attr1=\"") + id);
        ASSERT_NE(item, std::string::npos) << saved;
        EXPECT_EQ(saved.find("<bCompleted attr1=\"1\"", item), saved.find("<bCompleted", item)) << saved;
    }
    EXPECT_EQ(saved.find("activeResearch"), std::string::npos) << "nothing is left to research\n" << saved;

    ASSERT_TRUE(exitToMenuAndQuit(window, *process, output));
}

} // namespace
