// The flight HUD's own panels over the shipped layout: set-up, the timed texts, the thruster bars, the
// cursor's auto-hide and which windows take clicks.
#include <fstream>
#include <iterator>
#include <string>

#include <CEGUI/CEGUI.h>

#include "HudFixture.h"
#include "game/ShipHud.h"
#include "ships/Ship.h"
#include "support/HeadlessEngine.h"

using hudtest::HudFixture;

namespace {

// Two frames: the first only starts the panel clock, the second refreshes the timed panels.
const float kFrame = 0.05f;

// Sets the player ship's state, runs HUD frames of a chosen length and reads the resulting window
// texts, visibility and bar progress. The speed texts refresh only after an interval, so tests of
// them go through timedRefresh, while the thruster bars, the cursor timer and the equipment panels
// are checked after plain frames. Two tests discard the fixture's controller and make another, to
// see the HUD built over a damaged layout or under the loading screen. The last test compares the
// panels' rectangles with those of an overlay script read from disk.
class ShipHudTest : public HudFixture
{
protected:
    void timedRefresh() { hudFrames(kFrame, 2); }
};

TEST_F(ShipHudTest, SetUpFindsEveryWindowAndFillsTheChoices)
{
    // The log is checked first, since a window name that the layout does not hold would explain
    // the failures further down.
    EXPECT_FALSE(log->has("has no window")) << log->text;
    EXPECT_TRUE(visible("HUD"));
    for (const char* hidden : {"HUD/Target", "HUD/imgTarget", "HUD/Hangar", "HUD/txtMouseOver", "HUD/CommandShip",
                               "HUD/Weapons/Turret", "HUD/Turrets"})
        EXPECT_FALSE(visible(hidden)) << hidden;

    auto* role = dynamic_cast<CEGUI::Combobox*>(window("HUD/Weapons/Turret/comTurretRole"));
    auto* issue = dynamic_cast<CEGUI::Combobox*>(window("HUD/Turrets/comIssueTarget"));
    // A failed cast gives null, so the test stops here before either pointer is used.
    ASSERT_TRUE(role && issue);
    const char* roles[] = {"Point Defense", "Defense", "Parent's Target", "Offense"};
    ASSERT_EQ(role->getItemCount(), 4u);
    for (size_t i = 0; i < 4; ++i)
        EXPECT_EQ(role->getListboxItemFromIndex(i)->getText(), roles[i]);
    const char* modes[] = {"Ship+Turret(s)", "Turret(s) Only", "Ship Only"};
    ASSERT_EQ(issue->getItemCount(), 3u);
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(issue->getListboxItemFromIndex(i)->getText(), modes[i]);
    EXPECT_EQ(issue->getText(), "Ship+Turret(s)");
    // The mode is the index of the chosen row, so the first text and mode 0 have to agree.
    EXPECT_EQ(hud().getIssueTargetMode(), 0);
    EXPECT_EQ(window("HUD/imgTarget")->getProperty("Image"), "kvHud/NeutralTargetBox");
    // The hint names the key the controller hides the HUD with (H alone is the tactical map's hold order).
    EXPECT_EQ(text("HUD/Ship/txtKeys"), "Shift+H: hide HUD");
}

// The layout is the player's to mod: a HUD over one that lacks windows says which and keeps flying.
TEST_F(ShipHudTest, MissingWindowsAreLoggedAndTheHudRuns)
{
    // The old controller goes before the windows are taken away, so that no HUD is running over
    // them when they are destroyed.
    controller.reset();
    CEGUI::WindowManager::getSingleton().destroyWindow(window("HUD/Thrusters"));
    CEGUI::WindowManager::getSingleton().destroyWindow(window("HUD/imgTarget"));
    // destroyWindow only moves a window to the dead pool; this call deletes it.
    CEGUI::WindowManager::getSingleton().cleanDeadPool();
    // A fresh log holds only what the second HUD reports.
    log = std::make_unique<hudtest::LogLines>();

    makeController(true);
    controller->enterShipMode();
    own->setLinearVelocity(0.0f, 3.0f, -20.0f);
    own->setForwardThrusterFired();
    hudFrames(kFrame, 3);
    // Hiding and showing must also cope with the windows that are gone.
    hud().hide();
    hud().show();

    // Only the parent was destroyed by name, but its children go with it and are reported under
    // their own paths.
    EXPECT_TRUE(log->has("\"HUD/Thrusters/txtSet\"")) << log->text;
    EXPECT_TRUE(log->has("\"HUD/imgTarget\"")) << log->text;
    EXPECT_TRUE(hud().isActive());
    // A panel that is still there keeps refreshing: the vertical speed of 3 set above reaches its
    // text.
    EXPECT_EQ(text("HUD/AxisThrusters/txtTop"), "3");
}

// The HUD is made while the loading screen is up, which then hides whichever sheet is shown on leaving.
TEST_F(ShipHudTest, MadeUnderTheLoadingScreenAndShownLater)
{
    controller.reset();
    CEGUI::GUIContext& context = CEGUI::System::getSingleton().getDefaultGUIContext();
    context.setRootWindow(framework.loadingScreenRoot);
    framework.loadingScreenRoot->show();
    makeController(true);
    // Making the HUD must not take the screen from the sheet that is showing.
    EXPECT_EQ(context.getRootWindow(), framework.loadingScreenRoot);
    EXPECT_FALSE(hud().isActive());

    context.getRootWindow()->hide();
    // The HUD's own sheet is hidden too, so entering ship mode has to show it as well as make it
    // the root.
    framework.hudRoot->hide();
    controller->enterShipMode();
    EXPECT_EQ(context.getRootWindow(), framework.hudRoot);
    EXPECT_TRUE(framework.hudRoot->isVisible());
    // isEffectiveVisible also takes the parents into account, so a hidden root would fail here.
    EXPECT_TRUE(window("HUD")->isEffectiveVisible());
}

TEST_F(ShipHudTest, ThrottleTextShowsZeroNearZero)
{
    // The text is the setting with its sign turned and rounded up to a tenth: -12.34 becomes 12.34
    // and shows 12.4, and 3 shows -3. Settings within 0.1 of zero, the edge included, show 0, so
    // -0.11 is the first to show 0.2.
    const struct
    {
        float setting; // target forward speed; forward is negative
        const char* shown;
    } cases[] = {{0.05f, " / 0"}, {-0.1f, " / 0"}, {0.1f, " / 0"}, {-0.11f, " / 0.2"}, {-12.34f, " / 12.4"},
                 {3.0f, " / -3"}};
    for (const auto& c : cases)
    {
        own->setTargetForwardSpeed(c.setting);
        timedRefresh();
        EXPECT_EQ(text("HUD/Thrusters/txtSet"), c.shown) << c.setting;
    }
}

TEST_F(ShipHudTest, AxisTextsShowOnlyPastOneHundredth)
{
    const struct
    {
        float sideways, vertical;
        const char* right;
        const char* left;
        const char* top;
        const char* bottom; // null: hidden
    } cases[] = {
        // Tenths are rounded up: toward zero for the negative side, as the speed texts do.
        {0.02f, -0.26f, "0.1", nullptr, nullptr, "0.2"},
        {0.01f, -0.01f, nullptr, nullptr, nullptr, nullptr},
        {-0.5f, 2.0f, nullptr, "0.5", "2", nullptr},
        {-0.01f, 0.01f, nullptr, nullptr, nullptr, nullptr},
        {0.0f, 0.0f, nullptr, nullptr, nullptr, nullptr},
    };
    // The rows run on one HUD and their order matters: each row that shows texts is followed by
    // one at the threshold or below, which must hide them again. In the first row 0.02 rounds up
    // to 0.1, while -0.26 rounds up to -0.2 and is shown at the bottom without its sign.
    for (const auto& c : cases)
    {
        own->setLinearVelocity(c.sideways, c.vertical, 0.0f);
        timedRefresh();
        const std::pair<const char*, const char*> windows[] = {{"HUD/AxisThrusters/txtRight", c.right},
                                                               {"HUD/AxisThrusters/txtLeft", c.left},
                                                               {"HUD/AxisThrusters/txtTop", c.top},
                                                               {"HUD/AxisThrusters/txtBottom", c.bottom}};
        for (const auto& [path, shown] : windows)
        {
            // Exactly one hundredth still counts as standing still, in both directions.
            EXPECT_EQ(visible(path), shown != nullptr) << path << " at " << c.sideways << ", " << c.vertical;
            if (shown)
                EXPECT_EQ(text(path), shown) << path;
        }
    }
}

TEST_F(ShipHudTest, TimedPanelsWaitForTheirIntervalAndSleepWhileHidden)
{
    timedRefresh();
    own->setTargetForwardSpeed(-50.0f);
    // Only 0.01 s have passed since the last refresh, so the old text has to stay.
    hudFrames(0.01f);
    EXPECT_EQ(text("HUD/Thrusters/txtSet"), " / 0") << "refreshed again within 1/30 s";
    // The first of these frames brings the time since the refresh to 0.04 s, past the 1/30 s
    // interval.
    hudFrames(0.03f, 2);
    EXPECT_EQ(text("HUD/Thrusters/txtSet"), " / 50");

    hud().hide();
    own->setTargetForwardSpeed(-20.0f);
    // These 0.15 s are several intervals long, so only the hidden state can be holding the old
    // text back.
    hudFrames(kFrame, 3);
    EXPECT_EQ(text("HUD/Thrusters/txtSet"), " / 50");
}

TEST_F(ShipHudTest, ThrusterBarsFollowTheirFlagWrapAndRunDown)
{
    // The bars are named opposite to the thrust: thrustLeft fills AxisRight and thrustUp fills
    // AxisDown. Each row pairs a way of firing with the one bar it may move.
    const struct
    {
        void (*fire)(Ship&);
        const char* bar;
    } flags[] = {
        {[](Ship& s) { s.setForwardThrusterFired(); }, "HUD/Thrusters/MainThrustDown"},
        {[](Ship& s) { s.thrustBackward(false); }, "HUD/Thrusters/MainThrustUp"},
        {[](Ship& s) { s.thrustLeft(true); }, "HUD/AxisThrusters/AxisRight"},
        {[](Ship& s) { s.thrustRight(true); }, "HUD/AxisThrusters/AxisLeft"},
        {[](Ship& s) { s.thrustUp(true); }, "HUD/AxisThrusters/AxisDown"},
        {[](Ship& s) { s.thrustDown(true); }, "HUD/AxisThrusters/AxisUp"},
    };
    own->setFlightAssist(false); // so reverse thrust is not held back to the zero throttle
    for (const auto& flag : flags)
    {
        SCOPED_TRACE(flag.bar);
        // Fired once, the flag stays set over the following HUD frames until applyThrust clears
        // it.
        flag.fire(*own);
        hudFrames(0.15f);
        EXPECT_NEAR(progress(flag.bar), 0.3f, 1e-4f) << "grows at 2 per second";
        // The flag runs alone, so the other five bars must read exactly zero; this also needs the
        // previous row to have left its own bar empty. Comparing the name pointers is enough to
        // skip the row itself.
        for (const auto& other : flags)
            if (other.bar != flag.bar)
                EXPECT_EQ(progress(other.bar), 0.0f) << other.bar;
        // From 0.3 the bar goes to 0.6, to 0.9 and then past full at 1.2. It restarts at 0 and
        // does not carry the extra 0.2 over.
        hudFrames(0.15f, 3);
        EXPECT_NEAR(progress(flag.bar), 0.0f, 1e-4f) << "grows past full and starts again";
        hudFrames(0.15f);
        EXPECT_NEAR(progress(flag.bar), 0.3f, 1e-4f);

        own->applyThrust(); // the frame's thrust is spent: every flag clears
        // 0.04 s at 5 per second takes 0.2 from the 0.3 reached above.
        hudFrames(0.04f);
        EXPECT_NEAR(progress(flag.bar), 0.1f, 1e-4f) << "runs down at 5 per second";
        // Another 0.2 would take the bar from 0.1 below zero, so it has to be held at empty.
        hudFrames(0.04f);
        EXPECT_EQ(progress(flag.bar), 0.0f) << "stops at empty";
        hudFrames(0.04f);
        EXPECT_EQ(progress(flag.bar), 0.0f);
    }
}

TEST_F(ShipHudTest, FreeCursorWakesOnceAndHidesAfterFiveSeconds)
{
    // The look cursor is set first so that the next call is a real change to the free cursor,
    // which starts the timer.
    hud().setLookCursor();
    EXPECT_FALSE(hud().isCursorTimerOn());
    hud().setFreeCursor();
    EXPECT_TRUE(hud().isCursorTimerOn());
    hudFrames(1.0f, 4);
    hud().setFreeCursor(); // already free: no new wake
    hudFrames(0.5f);
    EXPECT_TRUE(hud().isCursorTimerOn());
    // This makes 5.1 s since the first wake. Had the repeated setFreeCursor restarted the timer,
    // only 1.1 s would have passed and it would still be on.
    hudFrames(0.6f);
    EXPECT_FALSE(hud().isCursorTimerOn());

    hud().wakeCursor();
    hudFrames(4.9f);
    EXPECT_TRUE(hud().isCursorTimerOn()) << "a wake restarts the five seconds";
}

TEST_F(ShipHudTest, OnlyClickableWindowsCountAsGui)
{
    // The turret panels start hidden, and a hidden combobox could not be found under the mouse.
    hud().showTurretPanels();
    CEGUI::GUIContext& context = CEGUI::System::getSingleton().getDefaultGUIContext();
    const CEGUI::Sizef screen = context.getSurfaceSize();
    // The point is centred across but only a tenth of the way down, because a combobox's rectangle
    // also includes room for its drop-down list.
    auto centreOf = [&](const char* path) {
        const CEGUI::Rectf area = window(path)->getUnclippedOuterRect().get();
        return CEGUI::Vector2f(area.left() + area.getWidth() / 2, area.top() + area.getHeight() * 0.1f);
    };
    const struct
    {
        CEGUI::Vector2f at;
        bool gui;
        const char* what;
    } cases[] = {
        {centreOf("HUD/ShipCheckboxes/chkCrewControl"), true, "checkbox"},
        {centreOf("HUD/Weapons/Turret/comTurretRole"), true, "a combobox's part"},
        {centreOf("HUD/Thrusters/txtFR"), false, "a text"},
        {centreOf("HUD/Radar"), false, "the radar"},
        {CEGUI::Vector2f(screen.d_width / 2, screen.d_height / 2), false, "open space"},
    };
    for (const auto& c : cases)
    {
        // The injected move makes CEGUI work out anew which window is under the cursor. Over a
        // combobox that is one of its child parts, which must count as well.
        context.injectMousePosition(c.at.d_x, c.at.d_y);
        EXPECT_EQ(hud().isMouseOverGui(), c.gui) << c.what;
    }
}

TEST_F(ShipHudTest, PanelsOfEquipmentTheShipLacks)
{
    // Both windows are first put in the wrong state, so passing means that the HUD's update
    // corrected them and not that the layout began that way.
    window("HUD/Hangar")->show();
    window("HUD/ShipCheckboxes/chkGravityDrive")->setEnabled(true);
    hudFrames(kFrame);
    EXPECT_FALSE(visible("HUD/Hangar"));
    auto* drive = dynamic_cast<CEGUI::ToggleButton*>(window("HUD/ShipCheckboxes/chkGravityDrive"));
    ASSERT_NE(drive, nullptr);
    EXPECT_TRUE(drive->isDisabled());
    EXPECT_FALSE(drive->isSelected());
    EXPECT_EQ(drive->getText(), "");
    EXPECT_TRUE(visible("HUD/Thrusters/Afterburner")) << "the fighter has an afterburner";
}

} // namespace

// The GUI draws over every overlay: the F9 statistics panel must lie where no HUD panel is, or it is hidden.
TEST_F(ShipHudTest, StatisticsPanelLiesClearOfEveryHudPanel)
{
    std::ifstream file(kvtest::gameDir() + "/Media/Overlays/DebugOverlay.overlay");
    const std::string script((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    const size_t panel = script.find("overlay_element Core/StatPanel Panel");
    ASSERT_NE(panel, std::string::npos);
    // The panel's text ends at the next overlay_element. If there is none, find returns npos, the
    // length becomes huge and substr stops at the end of the script.
    const std::string body = script.substr(panel, script.find("overlay_element", panel + 1) - panel);
    ASSERT_NE(body.find("metrics_mode relative"), std::string::npos) << "a share of the window, as the HUD";
    // A key has to start its line at an indent of eight spaces, so a longer key ending in the same
    // word is not matched. The 10 skips the newline, the eight spaces and the space after the key.
    // A missing key fails the test and reads as 0.
    const auto value = [&body](const std::string& key) {
        const size_t at = body.find("\n        " + key + " ");
        EXPECT_NE(at, std::string::npos) << key;
        return at == std::string::npos ? 0.0f : std::stof(body.substr(at + key.size() + 10));
    };
    // Rectf takes right and bottom edges, so the width and height are added to the left and top.
    const CEGUI::Rectf stats(value("left"), value("top"), value("left") + value("width"),
                             value("top") + value("height"));
    // A panel of no size would overlap nothing and pass the checks below without proving anything.
    ASSERT_GT(stats.getWidth(), 0.15f);
    ASSERT_GT(stats.getHeight(), 0.1f);

    const CEGUI::Sizef screen = CEGUI::System::getSingleton().getRenderer()->getDisplaySize();
    for (const char* panel : {"Ship", "ShipCheckboxes", "Thrusters", "AxisThrusters", "RadarBacking", "Weapons",
                              "PrimaryWeapon", "SecondaryWeapon", "Hangar", "Target", "CommandShip", "Turrets"})
    {
        // The rectangle does not depend on visibility, so panels that are hidden now, such as the
        // hangar's, are checked too.
        const CEGUI::Rectf pixels = window(std::string("HUD/") + panel)->getUnclippedOuterRect().get();
        // Pixels are divided by the display size to match the script's relative units: 192 on a
        // display 1920 wide becomes 0.1.
        const CEGUI::Rectf area(pixels.left() / screen.d_width, pixels.top() / screen.d_height,
                                pixels.right() / screen.d_width, pixels.bottom() / screen.d_height);
        const CEGUI::Rectf overlap = area.getIntersection(stats);
        // Rectangles that are apart or only share an edge have an intersection of zero area, so
        // touching is allowed.
        EXPECT_EQ(overlap.getWidth() * overlap.getHeight(), 0.0f)
            << panel << " covers the statistics";
    }
}
