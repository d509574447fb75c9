// A mission's dialog on the dialog screen, its texts on the HUD and the tactical map, and the waits around
// its cutscenes, driven by its manager with no running game.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MissionFiles.h"
#include "ScriptElements.h"
#include "missions/Mission.h"
#include "missions/MissionManager.h"

using namespace missiontest;

namespace {

const std::string FORCED = value("bForceActive", "1");

std::string page(const std::string& type, const std::vector<std::string>& lines, const std::string& extra = "")
{
    std::string text = "<dialog>" + value("dialogType", type);
    for (const std::string& line : lines)
        text += value("content", line);
    return text + extra + "</dialog>";
}

std::string image(const std::string& name)
{
    CEGUI::Window* window = findWindow(name);
    return window ? window->getProperty("Image").c_str() : "<no window>";
}

class MissionDialogTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { loadMissionWindows(); }

    std::unique_ptr<MissionManager> make(const std::string& text)
    {
        return std::make_unique<MissionManager>(nullptr, files.folder, files.write("missions", text), true);
    }
    // Updates until the first active mission reaches the stage (at most 100).
    static void runTo(MissionManager& missions, int stage, float dt = 0.25f)
    {
        for (int i = 0; i < 100; ++i)
        {
            if (!missions.getActiveMissions().empty() && missions.getActiveMissions()[0]->getStage() == stage)
                return;
            missions.update(dt);
        }
        FAIL() << "stage " << stage << " never reached";
    }

    MissionFiles files;
};

} // namespace

// The first page waits 0.5 s, then types 5 characters a frame; pages add to their boxes; Next puts the rest
// of a page on screen at once; after the last page only Close is left; closing runs the mission on.
TEST_F(MissionDialogTest, PagesTypeFiveCharactersAFrameAndAddUpInTheirBoxes)
{
    auto missions = make("<character>" + value("name", "Vale") + value("imageSetName", "kvGuiIcons") +
                         value("imageName", "kvNone") + "</character>" +
                         "<mission>" + FORCED + "<preDialog>" + page("title", {"Welcome aboard"}) +
                         page("left", {"Hello pilot", "Fly safe"}, value("character", "Vale")) +
                         page("right", {"Copy"}, value("imageSetName", "kvGuiIcons") + value("imageName", "kvNone") +
                                                     value("caption", "Base")) +
                         page("left", {"Out"}) + "</preDialog></mission>");
    runTo(*missions, STAGE_PRE_DIALOG);
    missions->update(0.25f);
    Mission* mission = missions->getActiveMissions()[0].get();
    ASSERT_EQ(missions->getDialogMission(), mission);
    EXPECT_EQ(windowText("Dialog/btnSkip"), "Skip");

    const float dt = 0.125f;
    std::vector<std::string> typed;
    for (int frame = 0; frame < 7; ++frame)
    {
        missions->updateDialog(dt);
        typed.push_back(windowText("Dialog/txtTitle"));
    }
    EXPECT_EQ(typed, (std::vector<std::string>{"", "", "", "\n", "\nWelco", "\nWelcome ab", "\nWelcome aboard"}));
    EXPECT_TRUE(windowVisible("Dialog/txtTitle"));

    missions->nextDialogPage(); // the left page, with Vale's portrait
    EXPECT_TRUE(windowVisible("Dialog/imageBoxLeft"));
    EXPECT_EQ(image("Dialog/imageBoxLeft/image"), "kvGuiIcons/kvNone");
    EXPECT_EQ(windowText("Dialog/imageBoxLeft/caption"), "Vale");
    missions->updateDialog(dt); // takes the first line: no wait after the first page
    missions->updateDialog(dt);
    EXPECT_NE(withoutBreaks(windowText("Dialog/leftBox/text")).find("Hello"), std::string::npos);
    EXPECT_EQ(withoutBreaks(windowText("Dialog/leftBox/text")).find("Hello pilot"), std::string::npos);

    missions->nextDialogPage(); // the rest of the left page at once, then the right page
    EXPECT_NE(withoutBreaks(windowText("Dialog/leftBox/text")).find("Hello pilotFly safe"), std::string::npos);
    EXPECT_EQ(image("Dialog/imageBoxRight/image"), "kvGuiIcons/kvNone");
    EXPECT_EQ(windowText("Dialog/imageBoxRight/caption"), "Base");
    for (int frame = 0; frame < 10; ++frame)
        missions->updateDialog(dt);
    EXPECT_NE(windowText("Dialog/rightBox/text").find("Copy"), std::string::npos);
    EXPECT_EQ(windowText("Dialog/rightBox/text"), " \n \n\nCopy\n \n") << "typed on one line";
    EXPECT_TRUE(windowVisible("Dialog/btnNext"));

    missions->nextDialogPage(); // the last page: Vale's box gets more
    for (int frame = 0; frame < 10; ++frame)
        missions->updateDialog(dt);
    EXPECT_NE(withoutBreaks(windowText("Dialog/leftBox/text")).find("Fly safe"), std::string::npos);
    EXPECT_NE(withoutBreaks(windowText("Dialog/leftBox/text")).find("Out"), std::string::npos);
    EXPECT_EQ(windowText("Dialog/txtTitle"), "\nWelcome aboard \n\n") << "nothing clears a box between pages";
    EXPECT_FALSE(windowVisible("Dialog/btnNext"));
    EXPECT_EQ(windowText("Dialog/btnSkip"), "Close");

    missions->closeDialog();
    EXPECT_EQ(missions->getDialogMission(), nullptr);
    EXPECT_EQ(mission->getStage(), STAGE_START);
    EXPECT_EQ(windowText("Dialog/txtTitle"), "");
    EXPECT_FALSE(windowVisible("Dialog/leftBox"));
}

// Pages without lines are passed over: a dialog of nothing else offers only Close as soon as it opens.
TEST_F(MissionDialogTest, ADialogOfEmptyPagesOffersOnlyClose)
{
    auto missions = make("<mission>" + FORCED + "<postDialog>" + page("left", {}) + page("right", {}) +
                         "</postDialog></mission>");
    runTo(*missions, STAGE_POST_DIALOG);
    missions->update(0.25f);
    ASSERT_NE(missions->getDialogMission(), nullptr);
    EXPECT_FALSE(windowVisible("Dialog/btnNext"));
    EXPECT_EQ(windowText("Dialog/btnSkip"), "Close");
    missions->closeDialog();
    EXPECT_EQ(missions->getActiveMissions()[0]->getStage(), STAGE_FINISHED);
}

// One dialog at a time: a mission that reaches its dialog while another's is open waits for it to close.
TEST_F(MissionDialogTest, ASecondMissionsDialogWaitsForTheFirst)
{
    const std::string dialog = "<preDialog>" + page("title", {"Hi"}) + "</preDialog>";
    auto missions = make("<mission>" + value("missionNumber", "1") + FORCED + dialog + "</mission>" + "<mission>" +
                         value("missionNumber", "2") + FORCED + dialog + "</mission>");
    for (int i = 0; i < 10; ++i)
        missions->update(0.25f);
    const Mission* first = missions->getActiveMissions()[0].get();
    const Mission* second = missions->getActiveMissions()[1].get();
    EXPECT_EQ(missions->getDialogMission(), first);
    EXPECT_EQ(second->getStage(), STAGE_PRE_DIALOG);
    missions->closeDialog();
    missions->update(0.25f);
    EXPECT_EQ(missions->getDialogMission(), second);
    EXPECT_EQ(first->getStage(), STAGE_RUNNING);
}

// A running mission shows its orders on the HUD and the map and clears them when it completes; a silent
// one shows nothing. Cutscenes hold the next stage back 3 s.
TEST_F(MissionDialogTest, TextsShowWhileRunningAndCutscenesHoldTheNextStageThreeSeconds)
{
    auto missions = make("<mission>" + FORCED + value("preCutscene", "intro") + value("missionHUDText", "Find the gate") +
                         value("missionHUDText", "Fly through") + value("missionTacticalText", "Gate marked") +
                         "<objective>" + value("objectiveType", "time") + value("timer", "2") + "</objective>" +
                         "</mission>");
    missions->update(0.25f); // started
    missions->update(0.25f); // cutscene played
    const Mission* mission = missions->getActiveMissions()[0].get();
    ASSERT_EQ(mission->getStage(), STAGE_PRE_DIALOG);
    int waited = 0;
    while (mission->getStage() == STAGE_PRE_DIALOG && waited < 100)
    {
        missions->update(0.25f);
        ++waited;
    }
    EXPECT_EQ(waited, 12) << "3 s at 0.25 s a frame";
    runTo(*missions, STAGE_RUNNING);
    EXPECT_TRUE(windowVisible("HUD/txtMissionHUDText"));
    EXPECT_EQ(windowText("HUD/txtMissionHUDText"), " Find the gate\nFly through\n");
    EXPECT_EQ(windowText("Tactical/txtMissionTacticalText"), " Gate marked\n");
    EXPECT_TRUE(windowVisible("Tactical/txtMissionTacticalText"));
    runTo(*missions, STAGE_POST_CUTSCENE);
    EXPECT_FALSE(windowVisible("HUD/txtMissionHUDText"));
    EXPECT_EQ(windowText("HUD/txtMissionHUDText"), "");
    EXPECT_FALSE(windowVisible("Tactical/txtMissionTacticalText"));

    auto silent = make("<mission>" + FORCED + value("bSilent", "1") + value("missionHUDText", "Secret") + "</mission>");
    runTo(*silent, STAGE_RUNNING);
    EXPECT_FALSE(windowVisible("HUD/txtMissionHUDText"));
}
