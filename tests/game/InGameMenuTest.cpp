// The in-game menu on the real layout with a bare game state: which buttons it offers, its panels, the
// mouse settings the ship and tactical tabs mirror, the field-of-view buttons and a Config folder that
// cannot be written.
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "app/OgreFramework.h"
#include "common/OptionsFiles.h"
#include "common/XmlValues.h"
#include "game/GameState.h"
#include "game/InGameMenuTestSupport.h"

using namespace kvtest;

namespace {

// Full window names, in the order shownButtons() lists them. The expected strings in the tests
// depend on that order, so a button added or moved here changes them too.
const char* const MenuButtons[] = {"InGameMenu/btnResume", "InGameMenu/btnSave", "InGameMenu/btnLoad",
                                   "InGameMenu/btnOptions", "InGameMenu/btnExit"};

class InGameMenuTest : public ::testing::Test
{
protected:
    // The layout has to be in place before subscribe(), which attaches the state's handlers to its
    // windows. The layout is loaded once and shared by the tests, so check boxes, sliders and
    // visibility carry over from one test to the next; each test sets what it relies on.
    void SetUp() override
    {
        inGameMenuLayout();
        GameStateMenuTestAccess::setConfigFolder(state, folder.path());
        GameStateMenuTestAccess::subscribe(state);
    }

    // Joins the visible buttons with single spaces, so one comparison checks both what is shown
    // and what is hidden. substr(11) cuts the prefix "InGameMenu/": "InGameMenu/btnSave" becomes
    // "btnSave". With no button visible the result is empty.
    std::string shownButtons() const
    {
        std::string shown;
        for (const char* button : MenuButtons)
            if (isShown(button))
                shown += std::string(shown.empty() ? "" : " ") + std::string(button).substr(11);
        return shown;
    }

    // Members are built in this order and destroyed in reverse, so the framework and the scratch
    // folder outlive the state.
    OgreFramework framework;
    OptionFolder folder;
    GameState state;
};

TEST(InGameMenuWithoutGui, BareGameStateNeitherSubscribesNorFails)
{
    GameState state;
    // The folder starts out empty, so the shipConfig.xml found below was written by the calls on
    // the state.
    OptionFolder folder;
    GameStateMenuTestAccess::setConfigFolder(state, folder.path());
    GameStateMenuTestAccess::subscribe(state);
    state.loadConfigFiles();
    state.showMenuButtons();
    state.hideMenuPanels();
    EXPECT_TRUE(folder.has("shipConfig.xml"));
    EXPECT_FALSE(state.isMenuSubScreenOpen());
}

TEST_F(InGameMenuTest, ButtonsOfferedByKindOfGame)
{
    struct Case
    {
        LaunchMode launch;
        bool gameOver;
        const char* shown;
    };
    // A tutorial offers neither saving nor loading, whether it is over or not. In the other kinds
    // of game, game over takes away only btnSave.
    const Case cases[] = {
        {LAUNCH_NEW_GAME, false, "btnResume btnSave btnLoad btnOptions btnExit"},
        {LAUNCH_TUTORIAL, false, "btnResume btnOptions btnExit"},
        {LAUNCH_TUTORIAL, true, "btnResume btnOptions btnExit"},
        {LAUNCH_NEW_GAME, true, "btnResume btnLoad btnOptions btnExit"},
        {LAUNCH_CUSTOM_BATTLE, true, "btnResume btnLoad btnOptions btnExit"},
    };
    for (const Case& c : cases)
    {
        framework.setLaunchMode(c.launch);
        GameStateMenuTestAccess::setGameOver(state, c.gameOver);
        // "none" matches no button name, so no button is spared. Without this, one left visible by
        // the previous case could pass as offered by this one.
        state.hideOtherMenuButtons("none");
        state.showMenuButtons();
        EXPECT_EQ(shownButtons(), c.shown) << "launch " << c.launch << ", game over " << c.gameOver;
    }
}

TEST_F(InGameMenuTest, EachPanelHidesTheOtherButtonsAndItsCancelBringsThemBack)
{
    // A new game that is not over offers all five buttons, which the check after each cancel
    // expects.
    framework.setLaunchMode(LAUNCH_NEW_GAME);
    struct Case
    {
        const char* button;
        const char* panel;
        const char* close;
    };
    const Case cases[] = {{"btnSave", "InGameMenu/Save", "InGameMenu/Save/btnSaveCancel"},
                          {"btnLoad", "InGameMenu/Load", "InGameMenu/Load/btnLoadCancel"},
                          {"btnOptions", "InGameMenu/Options", "InGameMenu/Options/btnClose"}};
    for (const Case& c : cases)
    {
        // Puts the shared layout back to buttons shown and panels closed, so each case starts
        // alike.
        state.showMenuButtons();
        state.hideMenuPanels();
        clickButton(std::string("InGameMenu/") + c.button);
        EXPECT_TRUE(isShown(c.panel)) << c.button;
        EXPECT_EQ(shownButtons(), c.button);
        EXPECT_TRUE(state.isMenuSubScreenOpen()) << c.button;

        clickButton(c.close);
        EXPECT_FALSE(isShown(c.panel)) << c.close;
        EXPECT_EQ(shownButtons(), "btnResume btnSave btnLoad btnOptions btnExit");
        EXPECT_FALSE(state.isMenuSubScreenOpen()) << c.close;
    }

    clickButton("InGameMenu/btnExit");
    EXPECT_TRUE(state.isQuitRequested());
    // This also covers the Options panel, which was opened and closed above without Apply.
    EXPECT_FALSE(folder.has("graphics.xml")) << "leaving saves nothing";
}

TEST_F(InGameMenuTest, UnifiedTabsShareTheTacticalSliderAndItsText)
{
    clickButton("InGameMenu/btnOptions");
    // The box may already be set from loaded options or an earlier test, and a click would then
    // separate the tabs.
    if (!isCheckboxSelected(ShipTab + "Mouse/chkUnify"))
        clickCheckbox(ShipTab + "Mouse/chkUnify");
    ASSERT_TRUE(isCheckboxSelected(TacticalTab + "Mouse/chkUnify")) << "unifying one tab unifies both";

    moveSlider(TacticalTab + "Mouse/sldrMouseSpeed", 0.5f);
    EXPECT_FLOAT_EQ(sliderAt(ShipTab + "Mouse/sldrMouseSpeed"), 0.5f);
    // Both expected speeds fit 1 + 3 * position: 0.5 gives 2.5, and 0.25 further down gives 1.75.
    EXPECT_EQ(windowText(TacticalTab + "Mouse/txtMouseSpeed"), "Mouse Speed: 2.5");
    EXPECT_EQ(windowText(ShipTab + "Mouse/txtMouseSpeed"), "Mouse Speed: 2.5");

    // Apart, each tab keeps its own.
    clickCheckbox(TacticalTab + "Mouse/chkUnify");
    EXPECT_FALSE(isCheckboxSelected(ShipTab + "Mouse/chkUnify"));
    moveSlider(ShipTab + "Mouse/sldrMouseSpeed", 0.25f);
    EXPECT_FLOAT_EQ(sliderAt(TacticalTab + "Mouse/sldrMouseSpeed"), 0.5f);
    EXPECT_EQ(windowText(ShipTab + "Mouse/txtMouseSpeed"), "Mouse Speed: 1.75");
    EXPECT_EQ(windowText(TacticalTab + "Mouse/txtMouseSpeed"), "Mouse Speed: 2.5");
}

TEST_F(InGameMenuTest, FlipRotationMirrorsOnlyWhileUnified)
{
    clickButton("InGameMenu/btnOptions");
    struct Case
    {
        bool unified;
        // Held as strings because the names are joined at run time; a const char* into such a
        // temporary would dangle.
        const std::string clicked;
        const std::string other;
        bool otherFollows;
    };
    const Case cases[] = {
        {true, ShipTab + "Mouse/chkFlipRot", TacticalTab + "Mouse/chkFlipRot", true},
        {true, TacticalTab + "Mouse/chkFlipRot", ShipTab + "Mouse/chkFlipRot", true},
        {false, ShipTab + "Mouse/chkFlipRot", TacticalTab + "Mouse/chkFlipRot", false},
        {false, TacticalTab + "Mouse/chkFlipRot", ShipTab + "Mouse/chkFlipRot", false},
    };
    for (const Case& c : cases)
    {
        // Both boxes are set directly, so a case does not depend on one following the other.
        setCheckboxSelected(ShipTab + "Mouse/chkUnify", c.unified);
        setCheckboxSelected(TacticalTab + "Mouse/chkUnify", c.unified);
        // With both flip boxes cleared, the click turns the first on, and the other can only be on
        // if it followed.
        setCheckboxSelected(c.clicked, false);
        setCheckboxSelected(c.other, false);
        clickCheckbox(c.clicked);
        EXPECT_EQ(isCheckboxSelected(c.other), c.otherFollows) << c.clicked << (c.unified ? " unified" : " apart");
    }

    // Unifying copies the ship tab's settings over.
    setCheckboxSelected(ShipTab + "Mouse/chkUnify", false);
    // The tabs are made to differ in both settings, so the checks below show which one was copied:
    // tactical must go from off and 0.0 to on and 0.75.
    setCheckboxSelected(ShipTab + "Mouse/chkFlipRot", true);
    setCheckboxSelected(TacticalTab + "Mouse/chkFlipRot", false);
    moveSlider(ShipTab + "Mouse/sldrMouseSpeed", 0.75f);
    moveSlider(TacticalTab + "Mouse/sldrMouseSpeed", 0.0f);
    clickCheckbox(ShipTab + "Mouse/chkUnify");
    EXPECT_TRUE(isCheckboxSelected(TacticalTab + "Mouse/chkFlipRot"));
    EXPECT_FLOAT_EQ(sliderAt(TacticalTab + "Mouse/sldrMouseSpeed"), 0.75f);
}

TEST_F(InGameMenuTest, FieldOfViewButtonsStayWithinTheUsableRange)
{
    clickButton("InGameMenu/btnOptions");
    struct Case
    {
        float start;
        const char* button;
        float expected;
    };
    // A step is one degree, and the default is 120 wherever it starts. From 400, one step down
    // would be 399, still out of range, so the result is MaxFov.
    const Case cases[] = {
        {100.0f, "btnFovMore", 101.0f}, {100.0f, "btnFovLess", 99.0f},     {MaxFov, "btnFovMore", MaxFov},
        {MinFov, "btnFovLess", MinFov}, {75.0f, "btnFovDefault", 120.0f}, {400.0f, "btnFovLess", MaxFov},
    };
    for (const Case& c : cases)
    {
        framework.setFov(c.start);
        clickButton(std::string("InGameMenu/Options/Other/") + c.button);
        EXPECT_FLOAT_EQ(framework.getFov(), c.expected) << c.start << " " << c.button;
        EXPECT_EQ(windowText("InGameMenu/Options/Other/txtFovDegree"), formatReal(c.expected));
    }
}

TEST(OptionsFieldOfView, ReadFromGraphicsFileIsKeptUsable)
{
    // Needed before LogText, which records from the engine's log.
    HeadlessEngine::get();
    OptionFolder folder;
    OptionsFiles files(folder.path());
    struct Case
    {
        const char* written;
        float read;
        // Whether the log must name the rejected value. The unwarned cases check that no such line
        // appears.
        bool warned;
    };
    // Taken as written while it gives a picture at all; the buttons' 30..170 is theirs, not the file's.
    const Case cases[] = {{"90", 90.0f, false}, {"170", 170.0f, false}, {"175", 175.0f, false},
                          {"12", 12.0f, false}, {"0", 120.0f, true},    {"-40", 120.0f, true},
                          {"179", 179.0f, false}, {"360", 120.0f, true}};
    for (const Case& c : cases)
    {
        folder.write("graphics.xml", std::string("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<fov attr1=\"") +
                                         c.written + "\"/>\n");
        // A new recorder for each case, so an earlier warning cannot count for this one.
        LogText log;
        EXPECT_FLOAT_EQ(files.readGraphicsOptions().fov, c.read) << c.written;
        EXPECT_EQ(log.has(std::string("\"fov\" ") + c.written), c.warned) << log.text;
    }
}

TEST_F(InGameMenuTest, OptionsThatCannotBeWrittenAreReported)
{
    // A plain file where the Config folder should be: no option file can be written there.
    const std::string blocked = folder.path() + "/Blocked";
    // The temporary stream closes at the end of this statement, so the file exists before Apply
    // runs.
    std::ofstream(blocked) << "not a folder";
    // Changed after subscribe(), so this relies on Apply using the folder set at the time of the
    // click.
    GameStateMenuTestAccess::setConfigFolder(state, blocked);
    clickButton("InGameMenu/btnOptions");
    LogText log;
    clickButton("InGameMenu/Options/btnApply");
    EXPECT_TRUE(log.has("Options could not be saved (general.xml, sound.xml, graphics.xml)")) << log.text;
    EXPECT_NE(windowText("InGameMenu/Options/txtStatus").find("could not be saved"), std::string::npos);
    EXPECT_TRUE(isShown("InGameMenu/Options")) << "the panel stays open after Apply";

    // The same state with a writable folder again: a successful Apply must also clear the earlier
    // failure text.
    GameStateMenuTestAccess::setConfigFolder(state, folder.path());
    clickButton("InGameMenu/Options/btnApply");
    EXPECT_EQ(windowText("InGameMenu/Options/txtStatus"), "");
    EXPECT_TRUE(folder.has("general.xml"));
}

} // namespace
