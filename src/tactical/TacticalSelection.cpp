// Pointer motion, picking, the selection rectangle, the focus and the ship and turret selections of the
// tactical map.
#include "tactical/Tactical.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include <CEGUI/CEGUI.h>
#include <Ogre.h>

#include "common/GuiFunctions.h"
#include "common/SceneQueries.h"
#include "game/MapCam.h"
#include "tactical/MoveTacticalObject.h"
#include "tactical/PhysicalTacticalObject.h"
#include "tactical/ShipTacticalObject.h"
#include "tactical/TacticalObject.h"
#include "tactical/TurretTacticalObject.h"
#include "world/PhysicalObject.h"
#include "world/PhysicsWorld.h"
#include "world/WorldManager.h"

namespace {

// A right press released within this time, without motion, is a click.
const float RIGHT_CLICK_SECONDS = 0.5f;
// A drag narrower or lower than this (in window fractions) is a click.
const float TINY_RECTANGLE = 0.01f;
// The squares searched around the pointer when the ray finds nothing.
const float NEAR_SQUARE = 0.015f;
// Tried after the near square has failed, so that an overlay close to the pointer wins over one
// farther off. The side of 0.025 reaches 0.0125 of the viewport each way.
const float FAR_SQUARE = 0.025f;

// Hidden objects cannot be picked. The stored type has to be exactly TacticalObject*: an entity
// tagged with a pointer to a derived class would not match and would be passed over.
TacticalObject* overlayOf(Ogre::MovableObject* movable)
{
    if (!movable || !movable->isVisible())
        return nullptr;
    const Ogre::Any& value = movable->getUserObjectBindings().getUserAny();
    return value.type() == typeid(TacticalObject*) ? Ogre::any_cast<TacticalObject*>(value) : nullptr;
}

// An overlay found through several movables is listed once, at its first place.
std::vector<TacticalObject*> overlaysOf(const std::vector<Ogre::MovableObject*>& movables)
{
    std::vector<TacticalObject*> overlays;
    for (Ogre::MovableObject* movable : movables)
        if (TacticalObject* overlay = overlayOf(movable))
            if (std::find(overlays.begin(), overlays.end(), overlay) == overlays.end())
                overlays.push_back(overlay);
    return overlays;
}

// Uses the entity's local box, so the node's scale does not count: 10 by 5 by 20 is 1000 at
// whatever scale. An overlay without an entity has volume 0 and thus wins in pickSmallestOverlay.
float boxVolume(const TacticalObject* overlay)
{
    const Ogre::Entity* entity = overlay->getEntity();
    if (!entity)
        return 0.0f;
    const Ogre::Vector3 size = entity->getBoundingBox().getSize();
    return size.x * size.y * size.z;
}

bool mirrorsShip(const TacticalObject* overlay)
{
    if (!overlay || overlay->getKind() != TACTICAL_PHYSICAL)
        return false;
    const PhysicalObject* object = overlay->getPhysicalObject();
    return object && object->getType() == OBJECT_SHIP;
}

ShipTacticalObject* asShip(TacticalObject* overlay)
{
    return mirrorsShip(overlay) ? dynamic_cast<ShipTacticalObject*>(overlay) : nullptr;
}

} // namespace

// ---- Pointer and buttons ---------------------------------------------------------------------------------

void Tactical::mouseMoved(float x, float y, float relativeX, float relativeY, float wheel)
{
    pointer = Ogre::Vector2(x, y);
    // The scaled motion stays fractional for the order placements but is cut to whole numbers for
    // the camera and for object drags: 3 at factor 0.5 is 1.5 for a waypoint and 1 for the camera.
    const float rx = relativeX * mouseSpeedFactor;
    const float ry = relativeY * mouseSpeedFactor;
    const float rz = wheel * mouseSpeedFactor;
    feedMapCamera(static_cast<int>(rx), static_cast<int>(ry), static_cast<int>(rz), x, y);
    switch (mouseMode)
    {
    case TACTICAL_MOUSE_MOVE_ORDER: dragRoutePoint(rx, ry); break;
    case TACTICAL_MOUSE_PATROL_ORDER: resizePatrolCircle(rx, ry); break;
    case TACTICAL_MOUSE_TURN_ORDER: rotateTurnArrow(rx, ry); break;
    case TACTICAL_MOUSE_SELECTING: drawSelectionRectangle(); break;
    case TACTICAL_MOUSE_MOVE_OBJECT:
        // The focus may be null or something that cannot be dragged; the cast yields null for both
        // and the motion is ignored.
        if (auto* moving = dynamic_cast<MoveTacticalObject*>(focused))
        {
            if (ctrlDown)
                moving->rotateBy(static_cast<int>(rx));
            else if (mapCam)
                moving->dragBy(static_cast<int>(rx), static_cast<int>(ry), mapCam->getYawNode()->_getDerivedOrientation(),
                               altDown);
        }
        break;
    default: break;
    }
    // Catches a change of mouse mode in the middle of a drag, which would otherwise leave the
    // rectangle on the screen.
    if (mouseMode != TACTICAL_MOUSE_SELECTING && selectionRectangle)
        selectionRectangle->setVisible(false);
}

// Root sheets and plain containers are the map itself; any other window counts only when its layout marks
// it with the user string GuiClick. A widget's own parts (a list's scroll bar, a combo box's button) answer
// for the widget that carries the mark.
bool Tactical::isMouseOverGui() const
{
    if (!guiSystem)
        return false;
    const CEGUI::Window* window = guiSystem->getDefaultGUIContext().getWindowContainingMouse();
    if (!window)
        return false;
    const CEGUI::String path = window->getNamePath();
    if (path == "Tactical" || path == "Build" || window->getType() == "DefaultWindow")
        return false;
    // The nearest window that carries the mark decides, and a value other than "true" also ends
    // the search. The root has no parent and is not examined.
    for (; window && window->getParent(); window = window->getParent())
        if (window->isUserStringDefined("GuiClick"))
            return window->getUserString("GuiClick") == "true";
    return false;
}

void Tactical::leftMousePressed()
{
    // A left press while the right button is down cancels the right click, so its release gives no
    // order.
    rightClickPending = false;
    if (screen != TACTICAL_SCREEN_MAIN && screen != TACTICAL_SCREEN_BUILD)
    {
        // On the order screens a left click places what the placement shows.
        switch (mouseMode)
        {
        case TACTICAL_MOUSE_MOVE_ORDER:
            if (shiftDown)
                duplicateRoutePoint();
            else
                issueMoveRoute();
            break;
        case TACTICAL_MOUSE_PATROL_ORDER: issuePatrolOrder(); break;
        case TACTICAL_MOUSE_TURN_ORDER: issueTurnOrder(); break;
        default: break;
        }
        return;
    }
    if (isMouseOverGui())
    {
        setGuiMouseMode();
        return;
    }
    if (TacticalObject* pick = pickUnderPointer())
    {
        if (pick->getKind() == TACTICAL_PLACEHOLDER)
        {
            beginScaffoldDrag();
            // Set after beginScaffoldDrag, which starts from a clean focus; mouseMoved then finds
            // in focused the object to drag.
            focused = pick;
        }
        else if (pick->getKind() == TACTICAL_NAV_POINT)
            focusOverlay(pick);
    }
    // Dragging a placeholder or a nav point has taken the mouse; anything else starts a rectangle.
    if (mouseMode == TACTICAL_MOUSE_GUI)
    {
        setSelectingMouseMode();
        beginSelectionRectangle();
    }
}

void Tactical::leftMouseReleased()
{
    if (screen == TACTICAL_SCREEN_BUILD)
        return;
    if (mouseMode == TACTICAL_MOUSE_MOVE_OBJECT)
    {
        showMainScreen();
        return;
    }
    if (mouseMode != TACTICAL_MOUSE_SELECTING)
        return;
    // Has to be tested before pickUnderPointer, which moves the anchor onto the pointer and would
    // make any rectangle tiny.
    if (isSelectionRectangleTiny())
    {
        if (TacticalObject* pick = pickUnderPointer())
            clickOverlay(pick);
        else
            clickEmptySpace();
    }
    else
    {
        // The filter returns several overlays only when they are the player's ships, so
        // selectShips gets nothing else. A rectangle around a single object acts like a click on
        // it, Shift included.
        const std::vector<TacticalObject*> picked = filterRectangleSelection(queryRectangle());
        if (picked.empty())
            clickEmptySpace();
        else if (picked.size() == 1)
            clickOverlay(picked.front());
        else
            selectShips(picked);
    }
    if (selectionRectangle)
        selectionRectangle->setVisible(false);
    setGuiMouseMode();
}

void Tactical::rightMousePressed()
{
    if (screen == TACTICAL_SCREEN_MAIN)
    {
        if (isMouseOverGui())
        {
            setGuiMouseMode();
            return;
        }
        // Whether a right press is a click or a camera drag is settled at release, so both begin
        // here: the click is pending and the camera takes the mouse. On other screens no click is
        // marked and the button moves the camera alone.
        rightClickPending = true;
        rightClickHoldTime = 0.0f;
    }
    setCameraMouseMode();
}

void Tactical::rightMouseReleased()
{
    // A press held for exactly 0.5 seconds still counts as a click.
    if (rightClickHoldTime > RIGHT_CLICK_SECONDS)
        rightClickPending = false;
    if (rightClickPending)
    {
        rightClickPending = false;
        if (TacticalObject* pick = pickUnderPointer())
        {
            const int kind = pick->getKind();
            if (kind == TACTICAL_PHYSICAL)
                orderOnObject(pick);
            else if (kind == TACTICAL_NAV_POINT || kind == TACTICAL_OBJECTIVE_MARKER)
                orderOnNavPoint(pick);
        }
        else if (orderAtEmptySpace())
            return; // the placement has set its own screen and mouse mode
    }
    if (mapCam && !mapCam->isAttached())
        mapCam->startMapMove();
    // The press replaced the mouse mode with the camera's; the screen tells which one to restore,
    // so a placement goes on after the player has looked around.
    switch (screen)
    {
    case TACTICAL_SCREEN_MOVE_ORDER: setMoveOrderMouseMode(); break;
    case TACTICAL_SCREEN_PATROL_ORDER: setPatrolOrderMouseMode(); break;
    case TACTICAL_SCREEN_TURN_ORDER: setTurnOrderMouseMode(); break;
    default:
        // A right press never ends the drag of a placeholder or a nav point.
        if (mouseMode != TACTICAL_MOUSE_MOVE_OBJECT)
            setGuiMouseMode();
        break;
    }
}

// ---- The selection rectangle -----------------------------------------------------------------------------

void Tactical::beginSelectionRectangle()
{
    if (screen != TACTICAL_SCREEN_MAIN || !selectionRectangle)
        return;
    resetSelectionRectangle();
    selectionRectangle->clear();
    selectionRectangle->setVisible(true);
}

// The pointer is kept in window fractions; the queries work in fractions of the map's viewport.
void Tactical::resetSelectionRectangle()
{
    // A pointer at 0.5 in a window 1920 wide is at pixel 960, which is 0.75 of a viewport 1280
    // wide. With equal sizes nothing changes, and without a viewport the window fraction is used
    // as it is. Anchor and pointer end up equal, a rectangle of no size.
    Ogre::Vector2 corner = pointer;
    const Ogre::Viewport* viewport = camera ? camera->getViewport() : nullptr;
    if (viewport && viewport->getActualWidth() > 0 && viewport->getActualHeight() > 0 && windowWidth > 0.0f &&
        windowHeight > 0.0f)
        corner = Ogre::Vector2(pointer.x * windowWidth / static_cast<float>(viewport->getActualWidth()),
                               pointer.y * windowHeight / static_cast<float>(viewport->getActualHeight()));
    selectionAnchor = corner;
    pointer = corner;
}

void Tactical::drawSelectionRectangle()
{
    if (!selectionRectangle)
        return;
    drawScreenRectangle(selectionRectangle, selectionAnchor, pointer);
}

// One short side is enough: a drag of 0.3 by 0.005 counts as a click.
bool Tactical::isSelectionRectangleTiny() const
{
    const float width = std::abs(pointer.x - selectionAnchor.x);
    const float height = std::abs(pointer.y - selectionAnchor.y);
    return width < TINY_RECTANGLE || height < TINY_RECTANGLE;
}

std::vector<TacticalObject*> Tactical::queryRectangle()
{
    if (!camera || !boxQuery)
        return {};
    // The overlays have moved in this frame's update since the scene was last drawn.
    rootNode->_update(true, false);
    return overlaysOf(boxSelect(selectionAnchor.x, selectionAnchor.y, pointer.x, pointer.y, camera, boxQuery));
}

// The player's objects win over others, and ships over the rest. Two own ships, an own station and
// a foreign ship give the two ships; without those two, the station; the foreign ship alone gives
// itself. Overlays that stand for no physical object are ignored, and an empty result means
// nothing usable was caught.
std::vector<TacticalObject*> Tactical::filterRectangleSelection(const std::vector<TacticalObject*>& overlays) const
{
    std::vector<TacticalObject*> own;
    std::vector<TacticalObject*> others;
    for (TacticalObject* overlay : overlays)
    {
        if (overlay->getKind() != TACTICAL_PHYSICAL || !overlay->getPhysicalObject())
            continue;
        if (overlay->getPhysicalObject()->getFactionID() == getPlayerFactionId())
            own.push_back(overlay);
        else
            others.push_back(overlay);
    }
    if (own.empty())
    {
        TacticalObject* smallest = pickSmallestOverlay(others);
        return smallest ? std::vector<TacticalObject*>{smallest} : std::vector<TacticalObject*>{};
    }
    std::vector<TacticalObject*> ships;
    std::copy_if(own.begin(), own.end(), std::back_inserter(ships), mirrorsShip);
    if (!ships.empty())
        return ships;
    // own is not empty here, so the pick is not null.
    return {pickSmallestOverlay(own)};
}

// ---- Picking ---------------------------------------------------------------------------------------------

TacticalObject* Tactical::pickUnderPointer()
{
    resetSelectionRectangle();
    if (TacticalObject* pick = pickByRay())
        return pick;
    if (TacticalObject* pick = pickInSquare(pointer.x, pointer.y, NEAR_SQUARE))
        return pick;
    return pickInSquare(pointer.x, pointer.y, FAR_SQUARE);
}

// Lets a small object in front of or inside a large one be picked. Of equal volumes the first in
// the list is kept; an empty list gives null.
TacticalObject* Tactical::pickSmallestOverlay(const std::vector<TacticalObject*>& overlays) const
{
    TacticalObject* smallest = nullptr;
    float smallestVolume = 0.0f;
    for (TacticalObject* overlay : overlays)
    {
        const float volume = boxVolume(overlay);
        if (!smallest || volume < smallestVolume)
        {
            smallest = overlay;
            smallestVolume = volume;
        }
    }
    return smallest;
}

// A station's or an asteroid's overlay is larger than what the player sees of it, so the physics world must
// agree that the pointer's ray meets that very object first.
TacticalObject* Tactical::pickByRay()
{
    if (!camera || !rayQuery)
        return nullptr;
    rootNode->_update(true, false);
    TacticalObject* pick = pickSmallestOverlay(overlaysOf(rayPick(pointer.x, pointer.y, camera, rayQuery)));
    if (!pick)
        return nullptr;
    // For a ship, or an overlay without a physical object, the ray's hit on the overlay is enough;
    // other objects have to pass the physics test below.
    PhysicalObject* object = pick->getPhysicalObject();
    if (!object || object->getType() == OBJECT_SHIP)
        return pick;
    PhysicsWorld* physics = world ? world->getPhysicsWorld() : nullptr;
    if (!physics || !mapCam)
        return nullptr;
    const Ogre::Vector3 from = mapCam->getPosition();
    const Ogre::Vector3 position = object->getPosition();
    // The test ray must run right through the object, so it ends on a plane two radii beyond the
    // object's centre. From a camera at height 1000 an object at height 0 with radius 100 gives
    // the plane at -200; an object above the camera gets the plane above itself.
    float depth = 2.0f * object->getRadius();
    if (position.y < from.y)
        depth = -depth;
    const Ogre::Vector3 beyond = mapCam->pickPlanePoint(pointer.x, pointer.y, position.y + depth);
    Ogre::Vector3 hitPoint;
    Ogre::Vector3 hitNormal;
    // Something nearer on the ray makes the result differ from object, and the pick is refused.
    return physics->rayTestClosest(from, beyond, hitPoint, hitNormal, nullptr) == object ? pick : nullptr;
}

// queryRectangle reads the selection's own corners, so these are borrowed for the search and put
// back afterwards. A centre of 0.5 and a side of 0.015 search from 0.4925 to 0.5075.
TacticalObject* Tactical::pickInSquare(float x, float y, float side)
{
    const Ogre::Vector2 anchorBefore = selectionAnchor;
    const Ogre::Vector2 pointerBefore = pointer;
    selectionAnchor = Ogre::Vector2(x - side / 2.0f, y - side / 2.0f);
    pointer = Ogre::Vector2(x + side / 2.0f, y + side / 2.0f);
    TacticalObject* pick = pickSmallestOverlay(queryRectangle());
    selectionAnchor = anchorBefore;
    pointer = pointerBefore;
    // Accepting a station or asteroid here would get round the physics test that pickByRay has
    // just applied to such objects.
    if (!pick || !pick->getPhysicalObject() || mirrorsShip(pick))
        return pick;
    return nullptr;
}

// ---- Clicks ----------------------------------------------------------------------------------------------

void Tactical::clickEmptySpace()
{
    // With Shift held a miss costs nothing: the player can go on adding to the selection.
    if (!shiftDown)
        clearFocusAndSelection(true);
}

void Tactical::clickOverlay(TacticalObject* overlay)
{
    if (!overlay)
        return;
    if (shiftDown && shiftClickOverlay(overlay))
        return;
    focusOverlay(overlay);
}

// Returns true when the click is dealt with and clickOverlay must not go on to focus the overlay.
// A ship clicked while a ship is focused turns the two into a selection; with a selection and no
// focus it is toggled in or out. Turrets are handled much alike. Clicking the focused ship itself
// gives the list {A, A}, which addShipsToSelection reduces to A.
bool Tactical::shiftClickOverlay(TacticalObject* overlay)
{
    switch (overlay->getKind())
    {
    case TACTICAL_PHYSICAL:
        if (ShipTacticalObject* ship = asShip(overlay))
        {
            if (focused)
            {
                if (ShipTacticalObject* focusedShip = asShip(focused))
                {
                    clearFocus();
                    addShipsToSelection({focusedShip, ship});
                    return true;
                }
            }
            else if (!selectedShips.empty())
            {
                toggleShipSelection(ship);
                return true;
            }
        }
        break;
    case TACTICAL_TURRET:
        if (auto* turret = dynamic_cast<TurretTacticalObject*>(overlay))
        {
            if (auto* focusedTurret = focused && focused->getKind() == TACTICAL_TURRET
                                          ? dynamic_cast<TurretTacticalObject*>(focused)
                                          : nullptr)
            {
                clearFocus();
                addTurretsToSelection({focusedTurret, turret});
                return true;
            }
            if (!selectedTurrets.empty())
            {
                toggleTurretSelection(turret);
                return true;
            }
        }
        break;
    default: break;
    }
    // With a selection in hand a Shift-click on anything else leaves it as it is.
    return !selectedShips.empty() || !selectedTurrets.empty();
}

// Without Shift the ships replace the focus and selection. With Shift they join the selection, and
// a focused ship comes along as its first newcomer; a focused object of another sort is just
// dropped.
void Tactical::selectShips(const std::vector<TacticalObject*>& overlays)
{
    OverlayList ships;
    if (shiftDown)
    {
        if (focused)
        {
            if (ShipTacticalObject* focusedShip = asShip(focused))
                ships.push_back(focusedShip);
            clearFocus();
        }
    }
    else
        clearFocusAndSelection(true);
    for (TacticalObject* overlay : overlays)
        if (ShipTacticalObject* ship = asShip(overlay))
            ships.push_back(ship);
    addShipsToSelection(ships);
}

// ---- Focus -----------------------------------------------------------------------------------------------

void Tactical::focusOverlay(TacticalObject* overlay)
{
    // Turret overlays are kept for now because the overlay to be focused may be one of them; the
    // cases for physical objects, placeholders and nav points delete them. focused is set after
    // this call, which resets it. A null overlay thus just clears focus and selections.
    clearFocusAndSelection(false);
    focused = overlay;
    if (!overlay)
        return;
    switch (overlay->getKind())
    {
    case TACTICAL_PHYSICAL:
        clearTurretObjects();
        showObjectPanels();
        break;
    case TACTICAL_TURRET: showTurretPanel(); break;
    case TACTICAL_PLACEHOLDER:
        clearTurretObjects();
        beginScaffoldDrag();
        focused = overlay; // the drag starts from a clean focus, but the placeholder is what it moves
        break;
    case TACTICAL_NAV_POINT:
        clearTurretObjects();
        showNavPointPanel();
        break;
    default: break;
    }
    overlay->select();
    refreshHangarPanel();
    refreshTransportButton();
    refreshBaseButtons();
    refreshShipyardButton();
    selectTargetRow(overlay);
}

void Tactical::clearFocus()
{
    if (!focused)
        return;
    // Reset before the refresh calls below, so that those no longer find the former object's
    // hangar, transport, base or shipyard.
    currentHangar = nullptr;
    currentTransport = nullptr;
    currentBase = nullptr;
    currentShipyard = nullptr;
    TacticalObject* was = focused;
    // Cleared before the calls that follow, so code reached from them sees no focus and a nested
    // clearFocus returns at once.
    focused = nullptr;
    was->deselect();
    hideFocusPanels();
    hideWindow("Tactical/Nav");
    if (active)
        endOrderPlacement();
    refreshHangarPanel();
    refreshTransportButton();
    refreshBaseButtons();
    refreshShipyardButton();
    clearTargetListSelections();
    hideWindow("Tactical/Target/btnActivateGate");
}

void Tactical::clearSelection()
{
    // The false keeps deselectShipAt from focusing the last ship left, as focusOverlay would call
    // back into this method. The call shortens the list by one, so the loop ends.
    while (!selectedShips.empty())
        deselectShipAt(0, false);
    hideSelectedShipsPanel();
}

void Tactical::clearFocusAndSelection(bool clearTurretOverlays)
{
    // clearFocus returns early when nothing is focused, so the panels are hidden here for that
    // case as well.
    hideFocusPanels();
    clearFocus();
    clearSelection();
    clearTurretSelection();
    if (clearTurretOverlays)
        clearTurretObjects();
}

// ---- Ship and turret selections --------------------------------------------------------------------------

void Tactical::addShipToSelection(ShipTacticalObject* overlay)
{
    if (!overlay)
        return;
    // Turret overlays belong to a single focused object; a ship selection deletes them, and with them goes
    // any turret selection, which must not be left on show.
    const bool hadTurretSelection = !selectedTurrets.empty();
    clearTurretObjects();
    // Emptied directly and not through clearTurretSelection, which would call deselect on overlays
    // that have just been deleted.
    selectedTurrets.clear();
    if (hadTurretSelection)
        hideWindow("Tactical/Turret");
    overlay->select();
    // Adds without looking for duplicates; addShipsToSelection and toggleShipSelection do that
    // before they call.
    selectedShips.push_back(overlay);
    addSelectedShipRow(overlay);
    refreshShipCommandsPanel();
}

void Tactical::addShipsToSelection(const OverlayList& list)
{
    for (ShipTacticalObject* overlay : list)
        if (std::find(selectedShips.begin(), selectedShips.end(), overlay) == selectedShips.end())
            addShipToSelection(overlay);
}

void Tactical::toggleShipSelection(ShipTacticalObject* overlay)
{
    auto it = std::find(selectedShips.begin(), selectedShips.end(), overlay);
    if (it != selectedShips.end())
        deselectShipAt(static_cast<int>(it - selectedShips.begin()), true);
    else
        addShipToSelection(overlay);
}

void Tactical::deselectShipAt(int index, bool focusLast)
{
    if (index < 0 || index >= static_cast<int>(selectedShips.size()))
        return;
    ShipTacticalObject* overlay = selectedShips[static_cast<std::size_t>(index)];
    overlay->deselect();
    selectedShips.erase(selectedShips.begin() + index);
    refreshShipCommandsPanel();
    if (overlay->getPhysicalObject())
        removeSelectedShipRow(overlay);
    // Turns a group of one back into a focus. Taking A out of a selection of A and B leaves B;
    // focusOverlay then runs clearSelection, which removes B through this same method with
    // focusLast false, and focuses it. The selection ends empty.
    if (selectedShips.size() == 1 && focusLast)
        focusOverlay(selectedShips.front());
    else if (selectedShips.empty())
    {
        hideSelectedShipsPanel();
        hideWindow("Tactical/ShipCommands");
    }
}

// Only turrets whose overlays still exist may join: the overlays go with their object's focus.
void Tactical::addTurretsToSelection(const std::vector<TurretTacticalObject*>& turrets)
{
    for (TurretTacticalObject* turret : turrets)
    {
        if (std::find(turretOverlays.begin(), turretOverlays.end(), turret) == turretOverlays.end() ||
            std::find(selectedTurrets.begin(), selectedTurrets.end(), turret) != selectedTurrets.end())
            continue;
        turret->select();
        selectedTurrets.push_back(turret);
    }
    refreshTurretSelectionPanel();
}

// Unlike ships, a last turret left over stays a selection and is not turned into the focus. A
// turret whose overlay no longer exists is not added.
void Tactical::toggleTurretSelection(TurretTacticalObject* turret)
{
    auto it = std::find(selectedTurrets.begin(), selectedTurrets.end(), turret);
    if (it != selectedTurrets.end())
    {
        turret->deselect();
        selectedTurrets.erase(it);
    }
    else if (std::find(turretOverlays.begin(), turretOverlays.end(), turret) != turretOverlays.end())
    {
        turret->select();
        selectedTurrets.push_back(turret);
    }
    refreshTurretSelectionPanel();
}

void Tactical::clearTurretSelection()
{
    while (!selectedTurrets.empty())
    {
        TurretTacticalObject* turret = selectedTurrets.front();
        // Taken off the list before deselect runs, so the loop makes progress whatever that call
        // does.
        selectedTurrets.erase(selectedTurrets.begin());
        turret->deselect();
    }
}

// Follows the same rule as the ship list: the selection comes first, and the focused turret counts
// when there is none.
std::vector<TurretTacticalObject*> Tactical::getCommandedTurrets() const
{
    if (!selectedTurrets.empty())
        return selectedTurrets;
    if (focused && focused->getKind() == TACTICAL_TURRET)
        if (auto* turret = dynamic_cast<TurretTacticalObject*>(focused))
            return {turret};
    return {};
}

// Ships of every faction may be selected and inspected, but only the player's own take orders.
void Tactical::rebuildCommandedShips()
{
    commandedShips.clear();
    const int player = getPlayerFactionId();
    auto own = [player](const ShipTacticalObject* overlay) {
        const PhysicalObject* object = overlay->getPhysicalObject();
        return object && object->getType() == OBJECT_SHIP && object->getFactionID() == player;
    };
    // A selection hides the focus even if it holds no ship of the player's: three foreign ships
    // selected give an empty list, and no order goes out.
    if (!selectedShips.empty())
    {
        std::copy_if(selectedShips.begin(), selectedShips.end(), std::back_inserter(commandedShips), own);
        return;
    }
    if (ShipTacticalObject* ship = asShip(focused))
        if (own(ship))
            commandedShips.push_back(ship);
}

void Tactical::refreshCommandedShips()
{
    rebuildCommandedShips();
}

bool Tactical::isSelectionRectangleVisible() const
{
    return selectionRectangle && selectionRectangle->isVisible();
}
