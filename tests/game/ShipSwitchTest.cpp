// The ship switch screen over a headless world of shipped ships, with its layout on CEGUI's null renderer.
#include <memory>
#include <string>
#include <vector>

#include <CEGUI/CEGUI.h>
#include <OgreSceneNode.h>
#include <gtest/gtest.h>

#include "ShipFixture.h"
#include "app/OgreFramework.h"
#include "common/GuiFunctions.h"
#include "game/GameState.h"
#include "game/RttCam.h"
#include "game/ShipSwitch.h"
#include "support/HeadlessEngine.h"
#include "world/WorldManager.h"

namespace {

// Drives the ship switch screen through its own methods and reads the result from the CEGUI
// windows by path. The fixture spawns a small fleet with chosen distances and health, loads the
// layout into a framework object and lets each test open the screen with or without a game state.
// A test then usually shows a class, selects a row by its index and looks at the chosen ship, the
// preview camera and the texts. Row numbers depend on the nearest-first order, so moving a ship in
// the set-up changes which one a test selects.
std::string textOf(const std::string& window)
{
    const CEGUI::Window* found = findWindow(window);
    return found ? std::string(found->getText().c_str()) : std::string("<missing>");
}

// A missing window counts as hidden, so a misspelt path would pass a check for false; the layout
// test guards the names. isVisible reads the window's own setting and ignores hidden parents.
bool visible(const std::string& window)
{
    const CEGUI::Window* found = findWindow(window);
    return found && found->isVisible();
}

class ShipSwitchTest : public shiptest::ShipFixture
{
protected:
    static void SetUpTestSuite()
    {
        kvtest::HeadlessGui::get();
        // Schemes stay loaded in CEGUI's singleton between suites, so the scheme is created only
        // if no other suite has done so.
        if (!CEGUI::SchemeManager::getSingleton().isDefined("kvGui"))
            CEGUI::SchemeManager::getSingleton().createFromFile("kvGui.scheme");
    }

    void SetUp() override
    {
        ShipFixture::SetUp();
        // The framework's GUI pointers are filled in before a test opens the screen.
        framework.guiSystem = CEGUI::System::getSingletonPtr();
        framework.shipSwitchRoot = CEGUI::WindowManager::getSingleton().loadLayoutFromFile("ShipSwitch.layout");
        // Alpha is flown; Gamma is nearer to it than Beta, which is badly hurt.
        alpha = spawn("kvFighter", "Alpha", "player", Ogre::Vector3(0, 0, 0));
        // The offsets 300 and 400 make a distance of exactly 500 from Alpha at the origin, which
        // the list texts rely on.
        beta = spawn("kvFighter", "Beta", "player", Ogre::Vector3(300, 400, 0));
        // The third decimal is there to show the rounding: 123.454 is listed as 123.46.
        gamma = spawn("kvFighter", "Gamma", "player", Ogre::Vector3(0, 0, -123.454f));
        // These two belong to other classes: Delta is the one corvette counted, and Digger must
        // not raise the count on any of the class buttons tested.
        spawn("kvCorvette", "Delta", "player", Ogre::Vector3(0, 2000, 0));
        spawn("kvOreDrone", "Digger", "player", Ogre::Vector3(0, -2000, 0));
        alpha->setPlayerShip(true);
        // Just over 45 percent, so that the texts, which round up, show 46%.
        beta->setHealth(0.4501f * beta->getMaxHealth());
    }

    void TearDown() override
    {
        // The screen goes first, while its windows and the scene holding its preview camera still
        // exist.
        screen.reset();
        // The layout may still be the context's root, so it is detached before it is destroyed.
        CEGUI::System::getSingleton().getDefaultGUIContext().setRootWindow(nullptr);
        // The test without a layout has already destroyed it and left this pointer null.
        if (framework.shipSwitchRoot)
            CEGUI::WindowManager::getSingleton().destroyWindow(framework.shipSwitchRoot);
        CEGUI::WindowManager::getSingleton().cleanDeadPool();
        framework.guiSystem = nullptr;
        ShipFixture::TearDown();
    }

    ShipSwitch& open(GameState* state = nullptr, bool autoPause = false)
    {
        // Assigning the new screen alone would not do: make_unique builds it before the old one is
        // released, and for that moment both would exist.
        screen.reset(); // one preview camera per scene
        screen = std::make_unique<ShipSwitch>(state, world, autoPause);
        screen->show();
        return *screen;
    }

    std::vector<std::string> listTexts() const
    {
        std::vector<std::string> texts;
        auto* list = dynamic_cast<CEGUI::Listbox*>(findWindow("ShipSwitch/lstShipList"));
        // Without a list box the result is simply empty.
        for (std::size_t i = 0; list && i < list->getItemCount(); ++i)
            texts.emplace_back(list->getListboxItemFromIndex(i)->getText().c_str());
        return texts;
    }

    OgreFramework framework;
    std::unique_ptr<ShipSwitch> screen;
    Ship* alpha = nullptr;
    Ship* beta = nullptr;
    Ship* gamma = nullptr;
};

TEST_F(ShipSwitchTest, LayoutHoldsEveryWindowTheScreenUses)
{
    std::vector<std::string> windows = {
        "ShipSwitch/btnResume", "ShipSwitch/frmButtons/chkPause", "ShipSwitch/lstShipList",
        "ShipSwitch/frmSelectedShip/rttImage/btnSwitchTo"};
    // The current and the selected ship's frames hold the same four children, so their paths are
    // put together here.
    for (const std::string frame : {"ShipSwitch/frmCurrentShip", "ShipSwitch/frmSelectedShip/rttImage"})
        for (const char* child : {"/txtName", "/txtClass", "/txtStatus", "/prgsStatus"})
            windows.push_back(frame + child);
    // The classes come from the screen itself, so a class added there without a window in the
    // layout fails this test.
    for (const int shipClass : ShipSwitch::buttonClasses())
        windows.push_back(ShipSwitch::buttonWindow(shipClass));
    for (const std::string& name : windows)
        EXPECT_NE(findWindow(name), nullptr) << name;
    // Finding a window by name says nothing about its type, and one of another type would fail the
    // screen's use of it as a list, a tick box or a bar.
    EXPECT_NE(dynamic_cast<CEGUI::Listbox*>(findWindow("ShipSwitch/lstShipList")), nullptr);
    EXPECT_NE(dynamic_cast<CEGUI::ToggleButton*>(findWindow("ShipSwitch/frmButtons/chkPause")), nullptr);
    EXPECT_NE(dynamic_cast<CEGUI::ProgressBar*>(findWindow("ShipSwitch/frmCurrentShip/prgsStatus")), nullptr);
}

TEST_F(ShipSwitchTest, ButtonsCountTheClassesAndTheListShowsHealthAndDistanceNearestFirst)
{
    open();
    EXPECT_EQ(CEGUI::System::getSingleton().getDefaultGUIContext().getRootWindow(), framework.shipSwitchRoot);
    struct Button
    {
        int shipClass;
        const char* text;
        float alpha;
    };
    // A class with at least one ship has its button at alpha 0.8, and an empty class is dimmed to
    // 0.5.
    for (const Button& b : {Button{1, "Fighters: 3", 0.8f}, Button{2, "Corvettes: 1", 0.8f},
                            Button{3, "Frigates: 0", 0.5f}, Button{6, "Destroyers: 0", 0.5f},
                            Button{7, "Cruisers: 0", 0.5f}, Button{8, "Carriers: 0", 0.5f}})
    {
        const std::string window = ShipSwitch::buttonWindow(b.shipClass);
        EXPECT_EQ(textOf(window), b.text);
        EXPECT_FLOAT_EQ(findWindow(window)->getAlpha(), b.alpha) << window;
    }
    EXPECT_FALSE(visible("ShipSwitch/lstShipList"));
    EXPECT_TRUE(visible("ShipSwitch/frmCurrentShip"));
    EXPECT_EQ(textOf("ShipSwitch/frmCurrentShip/txtName"), "Alpha");
    EXPECT_EQ(textOf("ShipSwitch/frmCurrentShip/txtClass"), "Fighter");
    EXPECT_EQ(textOf("ShipSwitch/frmCurrentShip/txtStatus"), "100%");

    screen->showShipsOfClass(1);
    EXPECT_TRUE(visible("ShipSwitch/lstShipList"));
    // The flown ship leads the list and carries a note in place of a distance. The others follow
    // by distance, with hundredths rounded up and no decimals for a whole number: 123.46 and 500.
    EXPECT_EQ(listTexts(), (std::vector<std::string>{"Alpha 100%  - current ship", "Gamma 100% Distance: 123.46",
                                                     "Beta 46% Distance: 500"}));

    screen->showShipsOfClass(3); // no frigates: the list goes
    EXPECT_FALSE(visible("ShipSwitch/lstShipList"));
}

TEST_F(ShipSwitchTest, ChoosingAShipShowsItAndCirclesThePreviewAroundIt)
{
    open();
    screen->showShipsOfClass(1);
    screen->selectEntry(0); // the ship flown cannot be chosen
    EXPECT_EQ(screen->getSelectedShip(), nullptr);
    EXPECT_FALSE(visible("ShipSwitch/frmSelectedShip"));

    // Row 2 is Beta, the farthest of the three fighters.
    screen->selectEntry(2);
    ASSERT_EQ(screen->getSelectedShip(), beta);
    EXPECT_TRUE(visible("ShipSwitch/frmSelectedShip"));
    EXPECT_EQ(textOf("ShipSwitch/frmSelectedShip/rttImage/txtName"), "Beta");
    EXPECT_EQ(textOf("ShipSwitch/frmSelectedShip/rttImage/txtClass"), "Fighter");
    EXPECT_EQ(textOf("ShipSwitch/frmSelectedShip/rttImage/txtStatus"), "46%");
    auto* bar = dynamic_cast<CEGUI::ProgressBar*>(findWindow("ShipSwitch/frmSelectedShip/rttImage/prgsStatus"));
    // The bar takes the exact fraction; only the text is rounded up to 46%.
    EXPECT_NEAR(bar->getProgress(), 0.4501f, 1e-4f);

    RttCam* preview = screen->getPreviewRig();
    ASSERT_NE(preview, nullptr);
    // Hanging on the ship's own node, the preview follows the ship as it moves.
    EXPECT_EQ(preview->getParentNode(), beta->getSceneNode());
    EXPECT_EQ(preview->getMode(), CAMERA_ORBIT);
    EXPECT_NEAR(Ogre::Math::RadiansToDegrees(preview->getPitch()), -25.0f, 1e-3f);
    EXPECT_FALSE(screen->hasPreviewTexture()) << "no render system, no texture";
    const Ogre::Vector3 before = preview->getPosition();
    // Thirty steps of 1/30 s make one second of circling.
    for (int i = 0; i < 30; ++i)
        screen->update(1.0f / 30.0f);
    EXPECT_GT(preview->getPosition().distance(before), 1.0f) << "the preview circles at 30 fps";

    screen->hide();
    EXPECT_FALSE(visible("ShipSwitch/frmSelectedShip"));
    // The preview must let go of the ship's node when the screen closes, since the ship may be
    // destroyed while the screen is hidden.
    EXPECT_NE(preview->getParentNode(), beta->getSceneNode());
}

TEST_F(ShipSwitchTest, SwitchingClosesTheScreenOnlyForAnotherShip)
{
    GameState state;
    open(&state);
    screen->showShipsOfClass(1);
    screen->selectEntry(1);
    ASSERT_EQ(screen->getSelectedShip(), gamma);
    screen->switchToSelected();
    // The flag on the game state is the evidence used here: it turns true when the screen is
    // closed through the state, and a later test expects it to stay false when nothing is chosen.
    EXPECT_TRUE(state.willSwallowNextMouseRelease()) << "the screen was closed through the game";
}

TEST_F(ShipSwitchTest, ListedShipDestroyedWhileTheScreenIsOpenLeavesTheListAndTheChoice)
{
    GameState state;
    open(&state);
    screen->showShipsOfClass(1);
    screen->selectEntry(1);
    ASSERT_EQ(screen->getSelectedShip(), gamma);

    // The game state passes the world's report on before the ship is deleted.
    screen->onObjectRemoved(gamma);
    world->destroyObject(gamma, true, true);
    EXPECT_EQ(screen->getSelectedShip(), nullptr);
    EXPECT_FALSE(visible("ShipSwitch/frmSelectedShip"));
    EXPECT_EQ(listTexts(), (std::vector<std::string>{"Alpha 100%  - current ship", "Beta 46% Distance: 500"}));
    // Back on its own anchor, the preview camera no longer depends on any ship.
    EXPECT_EQ(screen->getPreviewRig()->getParentNode(), screen->getPreviewRig()->getAnchorNode());
    screen->switchToSelected(); // nothing chosen: the screen stays
    EXPECT_FALSE(state.willSwallowNextMouseRelease());
    screen->update(0.1f);

    // A row whose ship went without a report still cannot reach it.
    world->destroyObject(beta, true, true);
    // With Gamma gone, Beta has moved up from row 2 to row 1. Its row is still listed, so
    // selecting it has to find out that the ship no longer exists.
    screen->selectEntry(1);
    EXPECT_EQ(screen->getSelectedShip(), nullptr);
    EXPECT_FALSE(visible("ShipSwitch/frmSelectedShip"));

    // The flown ship going is forgotten at once.
    screen->onObjectRemoved(alpha);
    EXPECT_EQ(screen->getCurrentShip(), nullptr);
    world->destroyObject(alpha, true, true);
    // One more update shows that the current ship's panel copes with having no ship.
    screen->update(0.1f);
}

TEST_F(ShipSwitchTest, AutoPausePausesOnOpeningAndTheBoxShowsIt)
{
    GameState state;
    open(&state, true);
    EXPECT_TRUE(screen->getAutoPause());
    EXPECT_TRUE(state.isPaused());
    EXPECT_TRUE(isCheckboxSelected("ShipSwitch/frmButtons/chkPause"));

    // While paused the texts stay as they were; the preview keeps circling.
    const std::string shown = textOf("ShipSwitch/frmCurrentShip/txtStatus");
    // The change of health is what makes the next check meaningful: an update that refreshed the
    // texts would show 50%.
    alpha->setHealth(0.5f * alpha->getMaxHealth());
    screen->update(0.1f);
    EXPECT_EQ(textOf("ShipSwitch/frmCurrentShip/txtStatus"), shown);

    // The game mirrored into the box does not echo back; the player unticking it unpauses.
    screen->setPauseChecked(true);
    EXPECT_TRUE(state.isPaused());
    // Unlike setPauseChecked, changing the box itself acts as the player's click does and reaches
    // the game state.
    setCheckboxSelected("ShipSwitch/frmButtons/chkPause", false);
    EXPECT_FALSE(state.isPaused());
    state.pauseGame();
    screen->setPauseChecked(false);
    EXPECT_TRUE(state.isPaused()) << "mirroring the box leaves the game's pause alone";

    state.unpauseGame();
    // The earlier screen is replaced, so the new one reads the health afresh and shows the 50%
    // that was held back during the pause.
    open(&state, false);
    EXPECT_FALSE(state.isPaused());
    EXPECT_FALSE(isCheckboxSelected("ShipSwitch/frmButtons/chkPause"));
    EXPECT_EQ(textOf("ShipSwitch/frmCurrentShip/txtStatus"), "50%");
}

TEST_F(ShipSwitchTest, WithoutItsLayoutTheScreenLogsAndStillKeepsItsList)
{
    CEGUI::WindowManager::getSingleton().destroyWindow(framework.shipSwitchRoot);
    CEGUI::WindowManager::getSingleton().cleanDeadPool();
    // The pointer is cleared as well, because the screen and the tear-down would otherwise use a
    // deleted window.
    framework.shipSwitchRoot = nullptr;
    ShipSwitch& bare = open();
    bare.showShipsOfClass(1);
    bare.selectEntry(1);
    bare.update(0.1f);
    bare.hide();
    // The names come from the screen's own entries, which are sorted and kept even when there is
    // no list box to show them.
    EXPECT_EQ(bare.getEntryNames(), (std::vector<std::string>{"Alpha", "Gamma", "Beta"}));
    EXPECT_EQ(bare.getCurrentShip(), alpha);
}

} // namespace
