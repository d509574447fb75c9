/*
 * Loads the game's real CEGUI scheme and layouts in a headless GUI and checks the names that code
 * looks up at run time: layout roots, buttons, fonts, images and widget types. The scheme is
 * loaded once before the first test and stays, while each test destroys the windows it loaded.
 */
#include "support/HeadlessEngine.h"

#include <CEGUI/CEGUI.h>
#include <gtest/gtest.h>

namespace {

// Loads our scheme (with its fonts and images) once for the suite.
class GuiLayoutsTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // Must come first: it brings up CEGUI, and the manager singletons used below exist only
        // after that.
        kvtest::HeadlessGui::get();
        // The scheme belongs to the process, not to this suite, so it is loaded only if nothing
        // before has done so.
        if (!CEGUI::SchemeManager::getSingleton().isDefined("kvGui"))
            CEGUI::SchemeManager::getSingleton().createFromFile("kvGui.scheme");
    }
};

TEST_F(GuiLayoutsTest, EveryLayoutLoadsWithItsRootNamedAfterTheFile)
{
    for (const char* name : {"Base", "Build", "CommandShip", "Defeat", "EmptyInfo", "Hud", "InGameMenu",
                             "InstantEditor", "LoadingScreen", "MainMenu", "MoveObject", "Missions", "Dialog",
                             "Research", "ShipSwitch", "Shipyard", "Tactical", "TransportShip", "Cutscene"})
    {
        CEGUI::Window* root = nullptr;
        // The assignment sits inside the assertion so that a layout that fails to load ends the
        // test with its name, before root is used.
        ASSERT_NO_THROW(root = CEGUI::WindowManager::getSingleton().loadLayoutFromFile(std::string(name) + ".layout"))
            << name;
        EXPECT_EQ(root->getName(), name);
        // Destroying the root takes its children along and frees the name for the next load.
        CEGUI::WindowManager::getSingleton().destroyWindow(root);
    }
}

TEST_F(GuiLayoutsTest, MainMenuHasTheSevenButtonsAndTheLoadingScreenItsBar)
{
    auto& windows = CEGUI::WindowManager::getSingleton();
    CEGUI::Window* menu = windows.loadLayoutFromFile("MainMenu.layout");
    // The cast checks the widget's type as well as its presence: a child of the right name that is
    // no push button gives nullptr.
    for (const char* button : {"btnTutorials", "btnNewGame", "btnLoad", "btnInstantAction", "btnOptions",
                               "btnCredits", "btnExit"})
        EXPECT_NE(dynamic_cast<CEGUI::PushButton*>(menu->getChild(button)), nullptr) << button;
    windows.destroyWindow(menu);

    CEGUI::Window* loading = windows.loadLayoutFromFile("LoadingScreen.layout");
    EXPECT_NE(dynamic_cast<CEGUI::ProgressBar*>(loading->getChild("ProgressBar")), nullptr);
    windows.destroyWindow(loading);
}

TEST_F(GuiLayoutsTest, SchemeProvidesTheFontsAndTheImagesOtherScreensName)
{
    for (const char* font : {"Comfortaa-6", "Comfortaa-8", "Comfortaa-10", "Comfortaa-12"})
        EXPECT_TRUE(CEGUI::FontManager::getSingleton().isDefined(font)) << font;
    for (const char* image : {"kvGuiWidgets/MultiListSelectionBrush", "kvHUDWidgets/kvCursorOn", "kvGuiIcons/kvNone"})
        EXPECT_TRUE(CEGUI::ImageManager::getSingleton().isDefined(image)) << image;
    EXPECT_TRUE(CEGUI::WindowFactoryManager::getSingleton().isFalagardMappedType("kvGui/MultiLineEditbox"));
}

} // namespace
