// The tactical map's controller in a running headless skirmish: its lists, frame, camera feed, gate
// button, nav points and control groups.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include <CEGUI/CEGUI.h>
#include <Ogre.h>

#include "TacticalMapFixture.h"
#include "common/GuiFunctions.h"
#include "game/MapCam.h"
#include "tactical/MoveTacticalObject.h"
#include "world/Gate.h"

namespace {

using tacticaltest::TacticalMapFixture;

// Drives a running tactical map through its own calls, through update and through fired button
// events, then reads back overlay lists, counters, camera input and messages. Each test opens the
// map first, because the map and game pointers are used straight afterwards. Focus and selection
// are shared state inside the map: nav point placement, group assignment and the gate button all
// work from them, so several tests clear or set them before a case. Frame times are passed in as
// fixed numbers, which lets the refresh counts be checked exactly.
class TacticalTest : public TacticalMapFixture
{
};

// A missing window gives -1, which lies outside the 0 to 1 range of an alpha, so a comparison
// fails with a readable value instead of crashing on a null pointer.
float buttonAlpha(const std::string& name)
{
    CEGUI::Window* button = findWindow(name);
    return button ? button->getAlpha() : -1.0f;
}

// Clears twice: first with ships kept, then with ships dropped as well. The order matters, because
// the ship pointers collected at the start are used again for the group between the two clears.
TEST_F(TacticalTest, ClearingForAMapChangeKeepsShipsAndLeavesNothingPointingAtADeletedOverlay)
{
    // An ASSERT that fails inside openMap only returns from openMap; this wrapper ends the test
    // too, so nothing below runs on a half-opened map.
    ASSERT_NO_FATAL_FAILURE(openMap());
    const std::vector<ShipTacticalObject*> ships = shipOverlays();
    ASSERT_GE(ships.size(), 3u);
    const std::vector<TacticalObject*> stations = overlaysOfType(OBJECT_STATION);
    ASSERT_FALSE(stations.empty());
    // There must be overlays that are neither ships nor stations, otherwise the first clear would
    // not show that the other types go as well.
    ASSERT_GT(map->getWorldOverlays().size(), ships.size() + stations.size());

    // The camera orbits a station that is about to go; the focus is on it too.
    MapCam* camera = map->getMapCam();
    camera->orbit(stations.front()->getNode(), false);
    // One short frame lets the orbit take effect before the position is recorded; the comparison
    // after the clear then measures only what the clear did.
    camera->update(0.02f);
    const Ogre::Vector3 cameraBefore = camera->getPosition();
    map->focusOverlay(stations.front());
    // The first argument decides whether ships stay. The station overlays go here, so the pointers
    // in stations must not be used after this line.
    map->clearWorldObjects(true, false);

    EXPECT_EQ(map->getWorldOverlays().size(), ships.size());
    for (TacticalObject* overlay : map->getWorldOverlays())
        EXPECT_EQ(overlay->getPhysicalObject()->getType(), OBJECT_SHIP);
    EXPECT_EQ(map->getFocused(), nullptr);
    // The orbited node belonged to a removed station, so the camera must still hang on some node
    // of the scene.
    EXPECT_NE(camera->getParentNode(), nullptr);
    EXPECT_TRUE(camera->getPosition().positionEquals(cameraBefore, 0.01f)) << "the camera keeps its pose";

    // Ships grouped, selected and flown go too when ships are not kept.
    map->addShipsToSelection({ships[0], ships[1]});
    map->assignGroup(4);
    // Proves the group was really filled; without it the check for an empty group after the clear
    // could pass for the wrong reason.
    ASSERT_EQ(map->getGroup(4).size(), 2u);
    map->clearWorldObjects(false, false);
    EXPECT_TRUE(map->getWorldOverlays().empty());
    EXPECT_TRUE(map->getSelectedShips().empty());
    EXPECT_TRUE(map->getGroup(4).empty());
    EXPECT_EQ(map->getCurrentShipOverlay(), nullptr);
}

// Each world object gets one overlay, however often it is reported.
TEST_F(TacticalTest, AnObjectReportedTwiceKeepsOneOverlay)
{
    ASSERT_NO_FATAL_FAILURE(openMap());
    const std::size_t before = map->getWorldOverlays().size();
    // Four object types are reported again, one object of each. The map already holds their
    // overlays, so the total must stay at the count taken before.
    for (int type : {OBJECT_SHIP, OBJECT_STATION, OBJECT_GATE, OBJECT_PLANET})
    {
        const std::vector<TacticalObject*> overlays = overlaysOfType(type);
        ASSERT_FALSE(overlays.empty()) << type;
        map->addWorldObject(overlays.front()->getPhysicalObject());
    }
    EXPECT_EQ(map->getWorldOverlays().size(), before);
}

TEST_F(TacticalTest, TheScreenRefreshRunsAtMostOncePerFrame)
{
    ASSERT_NO_FATAL_FAILURE(openMap());
    // Long frames: the countdown is tested once a frame, so it can never catch up within one.
    int last = map->getRefreshCount();
    // Six frames of 5 s must give three refreshes: one frame runs the countdown out, the next one
    // refreshes and starts it again. Catching up on lost time would give far more, as 5 s holds
    // 150 periods of 1/30 s.
    int refreshes = 0;
    for (int frame = 0; frame < 6; ++frame)
    {
        map->update(5.0f);
        const int now = map->getRefreshCount();
        EXPECT_LE(now - last, 1) << "frame " << frame;
        refreshes += now - last;
        last = now;
    }
    EXPECT_EQ(refreshes, 3) << "every second long frame";
    // Frames of 1/100 s: four count the 1/30 s down, the fifth refreshes.
    std::vector<int> refreshFrames;
    // After three frames 0.03 s has been counted, still short of 0.0333; the fourth brings it to
    // 0.04 and the fifth refreshes.
    for (int frame = 0; frame < 20; ++frame)
    {
        map->update(0.01f);
        if (map->getRefreshCount() != last)
            refreshFrames.push_back(frame);
        last = map->getRefreshCount();
    }
    // Only gaps between refreshes are compared, since the first refresh depends on what the long
    // frames left in the countdown. Three refreshes give at least two gaps.
    ASSERT_GE(refreshFrames.size(), 3u);
    for (std::size_t i = 1; i < refreshFrames.size(); ++i)
        EXPECT_EQ(refreshFrames[i] - refreshFrames[i - 1], 5);
}

// The panels' lists wait 2.5 s of frame time from their opening, then come round every 2.5 s.
TEST_F(TacticalTest, ListsAreDueEveryTwoAndAHalfSecondsOfFrameTime)
{
    ASSERT_NO_FATAL_FAILURE(openMap());
    // Sets the frame time that the list countdown uses: each later call of listRefreshDue takes
    // off another 0.5 s, though update is not called again.
    map->update(0.5f);
    map->startListRefreshCountdown();
    std::vector<int> due;
    // Asking is what advances the countdown, so it must be asked once per round. Five calls of 0.5
    // s make 2.5 s, hence due on calls 5 and 10.
    for (int refresh = 1; refresh <= 10; ++refresh)
        if (map->listRefreshDue())
            due.push_back(refresh);
    EXPECT_EQ(due, (std::vector<int>{5, 10}));
}

TEST_F(TacticalTest, TheCameraGetsScaledMotionOnlyInCameraModeAndThePointerOnlyOnTheMainScreen)
{
    ASSERT_NO_FATAL_FAILURE(openMap());
    // The speed takes part in the expected numbers below, so changing it means working them out
    // again.
    map->setMouseSpeedPercent(0.5f);
    map->setFlipMouseRotation(false);
    map->rightMousePressed(); // camera mode
    ASSERT_EQ(map->getMouseMode(), TACTICAL_MOUSE_CAMERA);
    struct Case
    {
        bool flip;
        float motion;
        int fedX;
        int fedY;
    };
    // A factor of 2.5 fits these cases: 3 gives 7.5, cut to 7, and -3 gives -7.5, cut to -7 and
    // not rounded down to -8. Flipping reverses the sign of X alone, so Y stays 7 in the third
    // case.
    for (const Case& c : {Case{false, 3.0f, 7, 7}, Case{false, -3.0f, -7, -7}, Case{true, 3.0f, -7, 7}})
    {
        map->setFlipMouseRotation(c.flip);
        map->mouseMoved(0.2f, 0.3f, c.motion, c.motion, 0.0f);
        EXPECT_EQ(map->getLastCameraInput().deltaX, c.fedX) << c.motion << " flip " << c.flip;
        EXPECT_EQ(map->getLastCameraInput().deltaY, c.fedY) << c.motion;
        EXPECT_FLOAT_EQ(map->getLastCameraInput().x, 0.2f);
        EXPECT_FALSE(map->isRightClickPending()) << "a drag is no click";
    }

    // Off the main screen and out of camera mode only the wheel goes through, at the screen's centre.
    map->setFlipMouseRotation(false);
    // Changes both the mouse mode and the screen, so the motion of 3 that gave 7 above must now be
    // fed as 0.
    map->setMoveOrderMouseMode();
    ASSERT_EQ(map->getScreen(), TACTICAL_SCREEN_MOVE_ORDER);
    map->mouseMoved(0.0f, 0.9f, 3.0f, 3.0f, 2.0f);
    EXPECT_EQ(map->getLastCameraInput().deltaX, 0);
    EXPECT_EQ(map->getLastCameraInput().deltaY, 0);
    // The wheel is still scaled: 2 goes in and 5 comes out.
    EXPECT_EQ(map->getLastCameraInput().wheel, 5);
    // The pointer was reported at 0.0, 0.9, so 0.5 on both axes can't be the real position passed
    // through.
    EXPECT_FLOAT_EQ(map->getLastCameraInput().x, 0.5f);
    EXPECT_FLOAT_EQ(map->getLastCameraInput().y, 0.5f);
    EXPECT_TRUE(map->closeSubScreen());
    EXPECT_EQ(map->getScreen(), TACTICAL_SCREEN_MAIN);
    // The return value tells whether there was a sub screen to close; on the main screen the call
    // changes nothing and says so.
    EXPECT_FALSE(map->closeSubScreen());
}

TEST_F(TacticalTest, TheGateButtonReachesExactly1500Units)
{
    ASSERT_NO_FATAL_FAILURE(openMap());
    ASSERT_EQ(game->getCommandShip(), nullptr);
    const std::vector<TacticalObject*> gates = overlaysOfType(OBJECT_GATE);
    ASSERT_FALSE(gates.empty());
    PhysicalObject* gate = gates.front()->getPhysicalObject();
    Ship* ship = map->getCurrentShip();
    ASSERT_NE(ship, nullptr);
    // With the gate at the origin, the ship's x is its distance. The two positions below, 1500.1
    // and 1500.0, lie on either side of the limit, and the limit itself counts as in range.
    gate->setPosition(Ogre::Vector3::ZERO);
    CEGUI::Window* button = findWindow("Tactical/Target/btnActivateGate");
    ASSERT_NE(button, nullptr);
    auto press = [button] {
        CEGUI::WindowEventArgs args(button);
        button->fireEvent(CEGUI::PushButton::EventClicked, args);
    };

    map->focusOverlay(gates.front());
    world()->clearMessages();
    // Records what message() gives after clearing, so later checks can tell silence from an answer
    // without assuming the text.
    const std::string blank = message();
    ship->setPosition(Ogre::Vector3(1500.1f, 0.0f, 0.0f));
    press();
    EXPECT_EQ(message(), "Gate out of range...");

    ship->setPosition(Ogre::Vector3(1500.0f, 0.0f, 0.0f));
    world()->clearMessages();
    press();
    EXPECT_NE(message(), "Gate out of range...");
    // Both checks are needed: a button that did nothing would also lack the range message.
    EXPECT_NE(message(), blank) << "the gate answered";

    // Anything but a gate in focus: nothing.
    map->focusOverlay(overlaysOfType(OBJECT_STATION).front());
    world()->clearMessages();
    press();
    EXPECT_EQ(message(), blank);
}

TEST_F(TacticalTest, NPlacesNavPointsOnAPlaneBelowTheCameraOrThroughTheCommandedShips)
{
    ASSERT_NO_FATAL_FAILURE(openMap());
    map->clearFocusAndSelection(true);
    MapCam* camera = map->getMapCam();
    camera->startMapMove();
    camera->setPosition(Ogre::Vector3(0.0f, 400.0f, 0.0f));
    // Tilts the view 45 degrees down; a level view through the screen's centre would never meet a
    // plane below the camera.
    camera->getPitchNode()->setOrientation(Ogre::Quaternion(Ogre::Degree(-45.0f), Ogre::Vector3::UNIT_X));
    // The scene brings its nodes up to date when it draws, which a headless game never does.
    map->getSceneManager()->getRootSceneNode()->_update(true, false);
    map->mouseMoved(0.5f, 0.5f, 0.0f, 0.0f, 0.0f);
    map->createNavPoint();
    ASSERT_EQ(map->getNavPoints().size(), 1u);
    // The camera is at height 400 with nothing focused or selected, so the plane lies 150 below
    // it, at 250.
    EXPECT_NEAR(map->getNavPoints()[0]->getPosition().y, 250.0f, 0.01f);
    EXPECT_EQ(message(), "New nav point created...");

    ShipTacticalObject* own = map->getCurrentShipOverlay();
    ASSERT_NE(own, nullptr);
    // With a ship in focus the plane goes through that ship's height instead, whatever the
    // camera's height.
    map->focusOverlay(own);
    map->createNavPoint();
    ASSERT_EQ(map->getNavPoints().size(), 2u);
    EXPECT_NEAR(map->getNavPoints()[1]->getPosition().y, own->getPosition().y, 0.01f);
}

TEST_F(TacticalTest, NavPointsBeyondTenAreTakenInTurnAndKeepTheirNumbers)
{
    ASSERT_NO_FATAL_FAILURE(openMap());
    // Fills the list up to its limit at height 0. A point moved later by a key press lands at 250,
    // so its height shows which ones were taken.
    for (int i = 0; i < Tactical::NAV_POINT_COUNT; ++i)
        map->addNavPoint(Ogre::Vector3(100.0f * i, 0.0f, 0.0f));
    MapCam* camera = map->getMapCam();
    camera->startMapMove();
    camera->setPosition(Ogre::Vector3(0.0f, 400.0f, 0.0f));
    camera->getPitchNode()->setOrientation(Ogre::Quaternion(Ogre::Degree(-45.0f), Ogre::Vector3::UNIT_X));
    // The scene brings its nodes up to date when it draws, which a headless game never does.
    map->getSceneManager()->getRootSceneNode()->_update(true, false);
    map->clearFocusAndSelection(true);

    // The x of the pointer differs between presses, so each one aims at another place on the
    // plane.
    auto pressN = [&](float x) {
        map->mouseMoved(x, 0.5f, 0.0f, 0.0f, 0.0f);
        map->createNavPoint();
    };
    pressN(0.4f); // the eleventh
    EXPECT_EQ(map->getNavPoints().size(), 10u);
    EXPECT_NEAR(map->getNavPoints()[0]->getPosition().y, 250.0f, 0.01f) << "nav point 1 moved";
    // The index names the next point to take: after the eleventh press moved entry 0, entry 1 is
    // next.
    EXPECT_EQ(map->getNavReuseIndex(), 1);
    EXPECT_EQ(message(), "Max nav points reached grabbing from existing...");
    // Nine more presses take entries 1 to 9, after which the index wraps round to 0.
    for (int press = 12; press <= 20; ++press)
        pressN(0.3f + press * 0.01f);
    EXPECT_NEAR(map->getNavPoints()[9]->getPosition().y, 250.0f, 0.01f) << "the twentieth moved nav point 10";
    EXPECT_EQ(map->getNavReuseIndex(), 0);
    for (int i = 0; i < Tactical::NAV_POINT_COUNT; ++i)
        EXPECT_EQ(map->getNavPoints()[static_cast<std::size_t>(i)]->getNumber(), i + 1);

    // Removing nav point 3 keeps the others' numbers; the next one is numbered 10 beside the old 10,
    // and both live in the scene under names of their own.
    map->focusNavPoint(3);
    ASSERT_EQ(map->getFocused(), map->getNavPoints()[2]);
    map->removeFocusedNavPoint();
    EXPECT_EQ(message(), "Nav point removed...");
    pressN(0.5f);
    std::vector<int> numbers;
    std::set<std::string> names;
    for (NavTacticalObject* nav : map->getNavPoints())
    {
        numbers.push_back(nav->getNumber());
        names.insert(nav->getNode()->getName());
    }
    // Nine points remain after the removal, and a new one is numbered by the count plus one, so 9
    // + 1 gives a second 10. From then on a point's place in the list no longer follows from its
    // number.
    EXPECT_EQ(numbers, (std::vector<int>{1, 2, 4, 5, 6, 7, 8, 9, 10, 10}));
    // Ogre refuses two scene nodes with the same name in one scene manager, so the number alone
    // can't serve as the node's name.
    EXPECT_EQ(names.size(), 10u);
}

TEST_F(TacticalTest, AGroupKeySelectsTheGroupAndThenCentresTheCameraOnIt)
{
    ASSERT_NO_FATAL_FAILURE(openMap());
    const std::vector<ShipTacticalObject*> ships = shipOverlays();
    ASSERT_GE(ships.size(), 3u);
    // Copies the first three entries, which is only valid because the size was asserted just
    // before.
    const Tactical::OverlayList three(ships.begin(), ships.begin() + 3);
    // A dim button at 0.25 marks an empty group; assigning ships must raise it to 1.
    EXPECT_FLOAT_EQ(buttonAlpha("Tactical/Groups/btn3"), 0.25f);
    map->clearFocusAndSelection(true);
    map->addShipsToSelection(three);
    map->assignGroup(3); // Ctrl+3
    EXPECT_EQ(map->getGroup(3), three);
    EXPECT_FLOAT_EQ(buttonAlpha("Tactical/Groups/btn3"), 1.0f);

    map->clearFocusAndSelection(true);
    map->selectGroup(3);
    EXPECT_EQ(map->getSelectedShips(), three);
    // The first press only selects. The second finds the group already selected and moves the
    // camera, so the same key does two things depending on the selection.
    EXPECT_NE(map->getMapCam()->getMode(), CAMERA_FOCUS_POSITION);
    map->selectGroup(3);
    EXPECT_EQ(map->getSelectedShips(), three);
    EXPECT_EQ(map->getMapCam()->getMode(), CAMERA_FOCUS_POSITION);

    // A group of one focuses its ship; nothing assigned leaves a group as it was.
    map->clearFocusAndSelection(true);
    map->focusOverlay(ships[1]);
    // Nothing is selected here, so the focused ship is what goes into the group.
    map->assignGroup(5);
    map->clearFocusAndSelection(true);
    map->assignGroup(5);
    map->selectGroup(5);
    EXPECT_EQ(map->getFocused(), ships[1]);
}

// A grouped ship that changed sides before it was destroyed leaves its group, which then goes dim.
TEST_F(TacticalTest, ADestroyedShipLeavesItsGroupsWhateverItsFaction)
{
    ASSERT_NO_FATAL_FAILURE(openMap());
    ShipTacticalObject* own = map->getCurrentShipOverlay();
    ASSERT_NE(own, nullptr);
    PhysicalObject* ship = nullptr;
    // Looks for a ship of the player's faction other than the current one; if several match, the
    // last is used, and if none does, the last ship overlay stands in.
    for (ShipTacticalObject* overlay : shipOverlays())
        if (overlay != own && overlay->getPhysicalObject()->getFactionID() == map->getPlayerFactionId())
            ship = overlay->getPhysicalObject();
    if (!ship)
        ship = shipOverlays().back()->getPhysicalObject();
    ship->setCritical(false);
    map->setGroup({dynamic_cast<ShipTacticalObject*>(map->findWorldObjectOverlay(ship))}, 6);
    // Group 8 also holds the current ship, so it shows that only the destroyed ship is taken out,
    // while group 6 is emptied.
    map->setGroup({dynamic_cast<ShipTacticalObject*>(map->findWorldObjectOverlay(ship)), own}, 8);
    // The faction must change before the destruction: clean-up that looked only at the player's
    // own ships would then miss this one.
    ship->setFactionById(0);
    world()->destroyObject(ship, true, true);
    EXPECT_TRUE(map->getGroup(6).empty());
    EXPECT_FLOAT_EQ(buttonAlpha("Tactical/Groups/btn6"), 0.25f);
    EXPECT_EQ(map->getGroup(8), Tactical::OverlayList{own});
    EXPECT_FLOAT_EQ(buttonAlpha("Tactical/Groups/btn8"), 1.0f);
    EXPECT_EQ(map->findWorldObjectOverlay(ship), nullptr);
}

} // namespace
