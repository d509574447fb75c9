// Picking and selection on the tactical map of the fleet-command battle: clicks, rectangles, Shift-clicks,
// the "GuiClick" rule, right clicks as orders and the commanded list, all headless through the map camera.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include <CEGUI/CEGUI.h>
#include <Ogre.h>

#include "TacticalMapFixture.h"
#include "common/GuiFunctions.h"
#include "ai/ShipAIManager.h"
#include "game/MapCam.h"
#include "tactical/MoveTacticalObject.h"
#include "tactical/TurretTacticalObject.h"
#include "world/WorldManager.h"

namespace {

using tacticaltest::TacticalMapFixture;

class TacticalPickingTest : public TacticalMapFixture
{
protected:
    void openFleetMap()
    {
        setLaunch(LAUNCH_INSTANT_ACTION, "03-fleetCommand");
        enterGame();
        ASSERT_TRUE(gameRunning());
        map = game->getTactical();
        ASSERT_NE(map, nullptr);
        game->enterTacticalMode();
        ASSERT_TRUE(map->isActive());
        map->clearFocusAndSelection(true);
    }

    TacticalObject* overlayNamed(const std::string& name) const
    {
        for (TacticalObject* overlay : map->getWorldOverlays())
            if (overlay->getPhysicalObject() && overlay->getPhysicalObject()->getName() == name)
                return overlay;
        ADD_FAILURE() << "no overlay of " << name;
        return nullptr;
    }
    ShipTacticalObject* shipNamed(const std::string& name) const
    {
        return dynamic_cast<ShipTacticalObject*>(overlayNamed(name));
    }
    Ogre::AxisAlignedBox boundsOf(const std::string& name) const
    {
        TacticalObject* overlay = overlayNamed(name);
        return overlay && overlay->getEntity() ? overlay->getEntity()->getWorldBoundingBox(true)
                                               : Ogre::AxisAlignedBox();
    }
    std::string focusName() const
    {
        TacticalObject* focused = map->getFocused();
        return focused && focused->getPhysicalObject() ? focused->getPhysicalObject()->getName() : "";
    }
    static std::vector<std::string> namesOf(const Tactical::OverlayList& overlays)
    {
        std::vector<std::string> names;
        for (const ShipTacticalObject* overlay : overlays)
            names.push_back(overlay->getPhysicalObject()->getName());
        return names;
    }

    // The map camera hangs straight above the point, looking down.
    void lookDownAt(const Ogre::Vector3& point, float height)
    {
        lookPoint = point;
        lookHeight = height;
        MapCam* camera = map->getMapCam();
        camera->startMapMove();
        camera->setPosition(point + Ogre::Vector3(0.0f, height, 0.0f));
        camera->getPitchNode()->setOrientation(Ogre::Quaternion(Ogre::Degree(-90.0f), Ogre::Vector3::UNIT_X));
        // The scene brings its nodes up to date when it draws, which a headless game never does.
        map->getSceneManager()->getRootSceneNode()->_update(true, false);
    }
    void lookDownAt(const std::vector<std::string>& names, float height)
    {
        Ogre::Vector3 centre = Ogre::Vector3::ZERO;
        for (const std::string& name : names)
            centre += overlayNamed(name)->getPosition();
        lookDownAt(centre / static_cast<float>(names.size()), height);
    }
    // Where the map camera shows a world point, in window fractions.
    Ogre::Vector2 screenOf(const Ogre::Vector3& point) const
    {
        const Ogre::Camera* camera = map->getCamera();
        const Ogre::Vector3 clip = camera->getProjectionMatrix() * (camera->getViewMatrix() * point);
        return Ogre::Vector2((clip.x + 1.0f) / 2.0f, (1.0f - clip.y) / 2.0f);
    }
    Ogre::Vector2 screenOf(const std::string& name) const { return screenOf(overlayNamed(name)->getPosition()); }

    // The GUI's pointer goes along, so the GUI test sees what is under it.
    void pointAt(const Ogre::Vector2& at)
    {
        CEGUI::GUIContext& gui = CEGUI::System::getSingleton().getDefaultGUIContext();
        const CEGUI::Sizef size = CEGUI::System::getSingleton().getRenderer()->getDisplaySize();
        gui.injectMousePosition(at.x * size.d_width, at.y * size.d_height);
        map->mouseMoved(at.x, at.y, 0.0f, 0.0f, 0.0f);
    }
    void leftClick(const Ogre::Vector2& at)
    {
        pointAt(at);
        map->leftMousePressed();
        map->leftMouseReleased();
    }
    void drag(const Ogre::Vector2& from, const Ogre::Vector2& to)
    {
        pointAt(from);
        map->leftMousePressed();
        pointAt(to);
        map->leftMouseReleased();
    }
    // A rectangle around the named objects' centres, at least 0.02 on a side.
    void dragAround(const std::vector<std::string>& names)
    {
        Ogre::Vector2 low(1.0f, 1.0f);
        Ogre::Vector2 high(0.0f, 0.0f);
        for (const std::string& name : names)
        {
            low.makeFloor(screenOf(name));
            high.makeCeil(screenOf(name));
        }
        drag(low - Ogre::Vector2(0.01f, 0.01f), high + Ogre::Vector2(0.01f, 0.01f));
    }
    void rightClick(const Ogre::Vector2& at, float heldSeconds)
    {
        pointAt(at);
        map->rightMousePressed();
        map->update(heldSeconds / 2.0f);
        map->update(heldSeconds / 2.0f);
        // The press hands the mouse to the camera, which may take up its own view: the test aims at its own.
        lookDownAt(lookPoint, lookHeight);
        map->rightMouseReleased();
    }

    Ogre::Vector3 lookPoint = Ogre::Vector3::ZERO;
    float lookHeight = 1000.0f;
};

// The battle holds every kind of object the map's panels work on, and some of them start packed together.
TEST_F(TacticalPickingTest, TheFleetBattleHoldsEveryPanelSubjectAndOverlappingObjects)
{
    ASSERT_NO_FATAL_FAILURE(openFleetMap());
    for (const char* name : {"Vorever", "Bastion", "Ward", "Wisp", "Spear", "Bulwark", "Hauler", "Grapple", "Fleet Hold",
                             "Ridge Outpost", "Syndicate Hold", "Fleet Yard", "Hold Exchange", "Ridge Exchange",
                             "Hold Colony", "Harbour Deck", "Forward Picket", "Northern Picket", "Thorn", "Goad", "Maul", "Drift Rock"})
        EXPECT_NE(overlayNamed(name), nullptr) << name;
    EXPECT_NE(game->getCommandShip(), nullptr);
    const std::pair<const char*, const char*> touching[] = {
        {"Ward", "Wisp"}, {"Spear", "Harbour Deck"}, {"Bulwark", "Drift Rock"}, {"Thorn", "Goad"}};
    for (const auto& pair : touching)
        EXPECT_TRUE(boundsOf(pair.first).intersects(boundsOf(pair.second))) << pair.first << " / " << pair.second;
}

// A drag smaller than 0.01 on either side is a click on what lies under the pointer.
TEST_F(TacticalPickingTest, ATinyRectangleIsAClick)
{
    ASSERT_NO_FATAL_FAILURE(openFleetMap());
    lookDownAt({"Bastion"}, 800.0f);
    const Ogre::Vector2 carrier = screenOf("Bastion");
    drag(carrier, carrier + Ogre::Vector2(0.01f, 0.005f));
    EXPECT_EQ(focusName(), "Bastion");
    EXPECT_TRUE(map->getSelectedShips().empty());
    EXPECT_EQ(map->getMouseMode(), TACTICAL_MOUSE_GUI);
    EXPECT_FALSE(map->isSelectionRectangleVisible());

    const struct
    {
        Ogre::Vector2 size;
        bool tiny;
    } cases[] = {{{0.01f, 0.005f}, true}, {{0.005f, 0.01f}, true}, {{-0.02f, -0.009f}, true}, {{0.02f, -0.02f}, false}};
    for (const auto& c : cases)
    {
        pointAt(Ogre::Vector2(0.5f, 0.5f));
        map->leftMousePressed();
        EXPECT_EQ(map->getMouseMode(), TACTICAL_MOUSE_SELECTING);
        EXPECT_TRUE(map->isSelectionRectangleVisible());
        pointAt(Ogre::Vector2(0.5f, 0.5f) + c.size);
        EXPECT_EQ(map->isSelectionRectangleTiny(), c.tiny) << c.size;
        map->leftMouseReleased();
    }
}

// Own ships win a rectangle; without them one own object, else the smallest foreign one, is focused.
TEST_F(TacticalPickingTest, ARectangleSelectsOwnShipsOrFocusesOneObject)
{
    ASSERT_NO_FATAL_FAILURE(openFleetMap());
    const struct
    {
        std::vector<std::string> inside;
        std::string focus;
        std::vector<std::string> selection;
    } cases[] = {
        {{"Forward Picket", "Thorn", "Goad"}, "Forward Picket", {}},
        {{"Thorn", "Goad"}, "Goad", {}},
        {{"Spear", "Harbour Deck"}, "Spear", {}},
        {{"Ward", "Wisp", "Bulwark", "Drift Rock"}, "", {"Ward", "Wisp", "Bulwark"}},
    };
    for (const auto& c : cases)
    {
        map->clearFocusAndSelection(true);
        lookDownAt(c.inside, 2500.0f);
        dragAround(c.inside);
        EXPECT_EQ(focusName(), c.focus) << c.inside.front();
        std::vector<std::string> selected = namesOf(map->getSelectedShips());
        std::sort(selected.begin(), selected.end());
        std::vector<std::string> expected = c.selection;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(selected, expected) << c.inside.front();
        EXPECT_EQ(map->getMouseMode(), TACTICAL_MOUSE_GUI);
    }

    // Shift keeps the focused ship and adds the rectangle's ships to it.
    map->clearFocusAndSelection(true);
    map->focusOverlay(overlayNamed("Bastion"));
    map->setShiftDown(true);
    lookDownAt({"Ward", "Wisp"}, 2500.0f);
    dragAround({"Ward", "Wisp"});
    std::vector<std::string> selected = namesOf(map->getSelectedShips());
    std::sort(selected.begin(), selected.end());
    EXPECT_EQ(selected, (std::vector<std::string>{"Bastion", "Ward", "Wisp"}));
    EXPECT_EQ(map->getFocused(), nullptr);

    // A rectangle over nothing changes nothing with Shift and clears everything without it.
    const Ogre::Vector2 empty(0.05f, 0.05f);
    lookDownAt(Ogre::Vector3(9000.0f, 0.0f, 9000.0f), 500.0f);
    drag(empty, empty + Ogre::Vector2(0.1f, 0.1f));
    EXPECT_EQ(map->getSelectedShips().size(), 3u);
    map->setShiftDown(false);
    drag(empty, empty + Ogre::Vector2(0.1f, 0.1f));
    EXPECT_TRUE(map->getSelectedShips().empty());
}

// Overlapping overlays: the one with the smallest bounding box is picked, and a station or an asteroid only
// where the physics world agrees the pointer's ray meets it.
TEST_F(TacticalPickingTest, TheSmallestOfOverlappingOverlaysIsPicked)
{
    ASSERT_NO_FATAL_FAILURE(openFleetMap());
    // Each pair's boxes overlap; the pointer is at the middle of their common part, or at the first one's
    // centre when the pair is one object.
    const struct
    {
        std::string first;
        std::string second;
        std::string picked;
    } cases[] = {
        {"Ward", "Wisp", "Wisp"},
        {"Spear", "Harbour Deck", "Spear"},
        {"Bulwark", "Drift Rock", "Drift Rock"}, // the rock's overlay is the smaller one
        {"Harbour Deck", "Harbour Deck", "Harbour Deck"},
        {"Drift Rock", "Drift Rock", "Drift Rock"},
    };
    for (const auto& c : cases)
    {
        const Ogre::AxisAlignedBox common = boundsOf(c.first).intersection(boundsOf(c.second));
        ASSERT_FALSE(common.isNull()) << c.first << " / " << c.second;
        const Ogre::Vector3 at = c.first == c.second ? overlayNamed(c.first)->getPosition() : common.getCenter();
        lookDownAt(at, 900.0f);
        pointAt(screenOf(at));
        TacticalObject* pick = map->pickUnderPointer();
        ASSERT_NE(pick, nullptr) << c.first;
        EXPECT_EQ(pick->getPhysicalObject()->getName(), c.picked) << c.first << " / " << c.second;
    }
    EXPECT_EQ(map->pickSmallestOverlay({}), nullptr);
    TacticalObject* thorn = overlayNamed("Thorn");
    EXPECT_EQ(map->pickSmallestOverlay({thorn, thorn}), thorn);
    EXPECT_EQ(map->pickSmallestOverlay({overlayNamed("Fleet Hold"), thorn, overlayNamed("Goad")}), overlayNamed("Goad"));

    // Empty space picks nothing, and the square searches leave the pointer where it was.
    lookDownAt(Ogre::Vector3(9000.0f, 0.0f, 9000.0f), 500.0f);
    pointAt(Ogre::Vector2(0.3f, 0.6f));
    EXPECT_EQ(map->pickInSquare(0.3f, 0.6f, 0.025f), nullptr);
    EXPECT_EQ(map->getPointer(), Ogre::Vector2(0.3f, 0.6f));
}

// Shift-clicks move ships between the focus and the selection; foreign ships may be selected and inspected
// but never join the ships that take orders.
TEST_F(TacticalPickingTest, ShiftClicksToggleShipsAndOnlyOwnShipsAreCommanded)
{
    ASSERT_NO_FATAL_FAILURE(openFleetMap());
    ShipTacticalObject* ward = shipNamed("Ward");
    ShipTacticalObject* thorn = shipNamed("Thorn");
    map->clickOverlay(ward);
    map->rebuildCommandedShips();
    EXPECT_EQ(namesOf(map->getCommandedShips()), std::vector<std::string>{"Ward"});

    map->setShiftDown(true);
    map->clickOverlay(thorn);
    EXPECT_EQ(map->getFocused(), nullptr);
    EXPECT_EQ(namesOf(map->getSelectedShips()), (std::vector<std::string>{"Ward", "Thorn"}));
    map->rebuildCommandedShips();
    EXPECT_EQ(namesOf(map->getCommandedShips()), std::vector<std::string>{"Ward"});

    // A station does not join, and the selection stays.
    map->clickOverlay(overlayNamed("Fleet Yard"));
    EXPECT_EQ(map->getSelectedShips().size(), 2u);
    EXPECT_EQ(map->getFocused(), nullptr);

    // Taking Ward out leaves Thorn alone: it becomes the focus, and an enemy focus commands nobody.
    map->clickOverlay(ward);
    EXPECT_TRUE(map->getSelectedShips().empty());
    EXPECT_EQ(map->getFocused(), thorn);
    EXPECT_TRUE(thorn->isSelected());
    EXPECT_FALSE(ward->isSelected());
    map->rebuildCommandedShips();
    EXPECT_TRUE(map->getCommandedShips().empty());

    // Shift on the focused ship itself moves it into the selection.
    map->clickOverlay(thorn);
    EXPECT_EQ(map->getFocused(), nullptr);
    EXPECT_EQ(namesOf(map->getSelectedShips()), std::vector<std::string>{"Thorn"});
    map->rebuildCommandedShips();
    EXPECT_TRUE(map->getCommandedShips().empty());

    // Shift on empty space keeps everything; a plain click there clears it.
    map->clickEmptySpace();
    EXPECT_EQ(map->getSelectedShips().size(), 1u);
    map->setShiftDown(false);
    map->clickEmptySpace();
    EXPECT_TRUE(map->getSelectedShips().empty());
    EXPECT_FALSE(thorn->isSelected());
    map->rebuildCommandedShips();
    EXPECT_TRUE(map->getCommandedShips().empty());
}

// A left press over a window marked GuiClick belongs to the GUI; anything else starts a rectangle.
TEST_F(TacticalPickingTest, OnlyWindowsMarkedGuiClickTakeTheMouse)
{
    ASSERT_NO_FATAL_FAILURE(openFleetMap());
    lookDownAt(Ogre::Vector3(9000.0f, 0.0f, 9000.0f), 500.0f);
    CEGUI::Window* unmarked = findWindow("Tactical/Camera/btnHelp");
    ASSERT_NE(unmarked, nullptr);
    unmarked->setUserString("GuiClick", "false");
    const CEGUI::Sizef screen = CEGUI::System::getSingleton().getRenderer()->getDisplaySize();
    auto centreOf = [&](const char* path) {
        CEGUI::Window* window = findWindow(path);
        EXPECT_TRUE(window && window->isEffectiveVisible()) << path;
        const CEGUI::Rectf area = window ? window->getUnclippedOuterRect().get() : CEGUI::Rectf();
        return Ogre::Vector2((area.left() + area.getWidth() / 2) / screen.d_width,
                             (area.top() + area.getHeight() / 2) / screen.d_height);
    };
    const struct
    {
        Ogre::Vector2 at;
        bool gui;
        const char* what;
    } cases[] = {
        {centreOf("Tactical/Camera/chkPause"), true, "a marked checkbox"},
        {centreOf("Tactical/Camera/btnHelp"), false, "a window marked false"},
        {Ogre::Vector2(0.5f, 0.5f), false, "the map"},
    };
    for (const auto& c : cases)
    {
        pointAt(c.at);
        EXPECT_EQ(map->isMouseOverGui(), c.gui) << c.what;
        map->leftMousePressed();
        EXPECT_EQ(map->getMouseMode(), c.gui ? TACTICAL_MOUSE_GUI : TACTICAL_MOUSE_SELECTING) << c.what;
        map->leftMouseReleased();
        EXPECT_EQ(map->getMouseMode(), TACTICAL_MOUSE_GUI) << c.what;
    }
}

// A left press on a nav point drags it instead of starting a rectangle; the release ends the drag.
TEST_F(TacticalPickingTest, ALeftPressOnANavPointDragsIt)
{
    ASSERT_NO_FATAL_FAILURE(openFleetMap());
    const Ogre::Vector3 spot(9000.0f, 0.0f, 9000.0f);
    map->addNavPoint(spot);
    ASSERT_EQ(map->getNavPoints().size(), 1u);
    TacticalObject* nav = map->getNavPoints().front();
    lookDownAt(spot, 600.0f);
    pointAt(screenOf(spot));
    map->leftMousePressed();
    EXPECT_EQ(map->getFocused(), nav);
    EXPECT_EQ(map->getMouseMode(), TACTICAL_MOUSE_MOVE_OBJECT);
    EXPECT_FALSE(map->isSelectionRectangleVisible());
    map->leftMouseReleased();
    EXPECT_EQ(map->getScreen(), TACTICAL_SCREEN_MAIN);
    EXPECT_EQ(map->getMouseMode(), TACTICAL_MOUSE_GUI);
    EXPECT_EQ(map->getFocused(), nav);
}

// A right click of at most half a second without motion, on the main screen, is an order for the commanded
// ships; a longer hold or a drag only turns the camera.
TEST_F(TacticalPickingTest, AShortRightClickGivesAnOrder)
{
    ASSERT_NO_FATAL_FAILURE(openFleetMap());
    ShipTacticalObject* ward = shipNamed("Ward");
    const Ogre::Vector2 centre(0.5f, 0.5f);
    const struct
    {
        float held;
        bool orders;
    } cases[] = {{0.5f, true}, {0.52f, false}};
    for (const auto& c : cases)
    {
        map->showMainScreen();
        map->focusOverlay(ward);
        lookDownAt(Ogre::Vector3(-600.0f, 0.0f, 2600.0f), 500.0f);
        rightClick(centre, c.held);
        // On empty space the order is a move whose waypoint the player places next.
        EXPECT_EQ(map->getScreen() == TACTICAL_SCREEN_MOVE_ORDER, c.orders) << c.held;
        EXPECT_FALSE(map->isRightClickPending());
    }

    // There a Shift+left click only adds a waypoint, a plain one sends the route.
    ASSERT_EQ(map->getScreen(), TACTICAL_SCREEN_MAIN);
    rightClick(centre, 0.1f);
    ASSERT_EQ(map->getScreen(), TACTICAL_SCREEN_MOVE_ORDER);
    map->setShiftDown(true);
    map->leftMousePressed();
    EXPECT_EQ(map->getScreen(), TACTICAL_SCREEN_MOVE_ORDER);
    map->setShiftDown(false);
    map->leftMousePressed();
    EXPECT_EQ(map->getScreen(), TACTICAL_SCREEN_MAIN);
    EXPECT_EQ(map->getMouseMode(), TACTICAL_MOUSE_GUI);

    // Motion between press and release is a camera drag.
    map->showMainScreen();
    map->focusOverlay(ward);
    pointAt(centre);
    map->rightMousePressed();
    map->mouseMoved(centre.x, centre.y, 5.0f, 0.0f, 0.0f);
    map->rightMouseReleased();
    EXPECT_EQ(map->getScreen(), TACTICAL_SCREEN_MAIN);
    EXPECT_EQ(map->getMouseMode(), TACTICAL_MOUSE_GUI);

    // On an object the commanded ship is given an order on it.
    auto* own = static_cast<Ship*>(ward->getPhysicalObject());
    const PhysicalObject* enemy = overlayNamed("Maul")->getPhysicalObject();
    ASSERT_FALSE(own->getAIManager()->hasOrderOnObject(enemy));
    lookDownAt({"Maul"}, 900.0f);
    rightClick(screenOf("Maul"), 0.1f);
    EXPECT_TRUE(own->getAIManager()->hasOrderOnObject(enemy));
    EXPECT_EQ(map->getScreen(), TACTICAL_SCREEN_MAIN);
    EXPECT_EQ(map->getMouseMode(), TACTICAL_MOUSE_GUI);
}

// Turret overlays belong to the focused object; a rectangle that builds a ship selection takes them and the
// turret selection away, so nothing is left to command through them.
TEST_F(TacticalPickingTest, AShipSelectionDropsTheTurretSelection)
{
    ASSERT_NO_FATAL_FAILURE(openFleetMap());
    map->clickOverlay(overlayNamed("Bastion"));
    const std::vector<TurretTacticalObject*> turrets = map->getTurretOverlays();
    ASSERT_GE(turrets.size(), 2u);
    map->clickOverlay(turrets[0]);
    EXPECT_EQ(map->getCommandedTurrets(), std::vector<TurretTacticalObject*>{turrets[0]});
    map->setShiftDown(true);
    map->clickOverlay(turrets[1]);
    EXPECT_EQ(map->getFocused(), nullptr);
    EXPECT_EQ(map->getCommandedTurrets(), (std::vector<TurretTacticalObject*>{turrets[0], turrets[1]}));
    map->clickOverlay(turrets[0]);
    EXPECT_EQ(map->getCommandedTurrets(), std::vector<TurretTacticalObject*>{turrets[1]});
    map->clickOverlay(turrets[0]);
    EXPECT_EQ(map->getSelectedTurrets().size(), 2u);

    lookDownAt({"Ward", "Wisp"}, 2500.0f);
    dragAround({"Ward", "Wisp"});
    EXPECT_EQ(map->getSelectedShips().size(), 2u);
    EXPECT_TRUE(map->getTurretOverlays().empty());
    EXPECT_TRUE(map->getSelectedTurrets().empty());
    EXPECT_TRUE(map->getCommandedTurrets().empty());
    CEGUI::Window* panel = findWindow("Tactical/Turret");
    ASSERT_NE(panel, nullptr);
    EXPECT_FALSE(panel->isVisible());
}

} // namespace
