// Pointer motion, picking, the selection rectangle, the focus and the ship and turret selections of the
// tactical map.
#include "tactical/Tactical.h"

#include <algorithm>

#include <Ogre.h>

#include "common/GuiFunctions.h"
#include "game/MapCam.h"
#include "tactical/MoveTacticalObject.h"
#include "tactical/PhysicalTacticalObject.h"
#include "tactical/ShipTacticalObject.h"
#include "tactical/TacticalObject.h"
#include "tactical/TurretTacticalObject.h"
#include "world/PhysicalObject.h"

namespace {

const int KIND_PHYSICAL = 0;
const int KIND_PLACEHOLDER = 2;
const int KIND_NAV_POINT = 3;

} // namespace

void Tactical::mouseMoved(float x, float y, float relativeX, float relativeY, float wheel)
{
    pointer = Ogre::Vector2(x, y);
    const float rx = relativeX * mouseSpeedFactor;
    const float ry = relativeY * mouseSpeedFactor;
    const float rz = wheel * mouseSpeedFactor;
    feedMapCamera(static_cast<int>(rx), static_cast<int>(ry), static_cast<int>(rz), x, y);
    if (mouseMode == TACTICAL_MOUSE_MOVE_OBJECT && focused && mapCam)
    {
        if (auto* moving = dynamic_cast<MoveTacticalObject*>(focused))
        {
            if (ctrlDown)
                moving->rotateBy(static_cast<int>(rx));
            else
                moving->dragBy(static_cast<int>(rx), static_cast<int>(ry), mapCam->getYawNode()->_getDerivedOrientation(),
                               altDown);
        }
    }
    if (mouseMode != TACTICAL_MOUSE_SELECTING && selectionRectangle)
        selectionRectangle->setVisible(false);
}

void Tactical::leftMousePressed()
{
    rightClickPending = false;
}

void Tactical::leftMouseReleased()
{
    if (screen == TACTICAL_SCREEN_BUILD)
        return;
    if (mouseMode == TACTICAL_MOUSE_MOVE_OBJECT)
        showMainScreen();
    else if (mouseMode == TACTICAL_MOUSE_SELECTING)
        setGuiMouseMode();
}

void Tactical::rightMousePressed()
{
    if (screen == TACTICAL_SCREEN_MAIN)
    {
        rightClickPending = true;
        rightClickHoldTime = 0.0f;
    }
    setCameraMouseMode();
}

void Tactical::rightMouseReleased()
{
    // A short click without motion becomes an order once the orders exist; for now it only ends.
    rightClickPending = false;
    if (mapCam && !mapCam->isAttached())
        mapCam->startMapMove();
    switch (screen)
    {
    case TACTICAL_SCREEN_MOVE_ORDER: setMoveOrderMouseMode(); break;
    case TACTICAL_SCREEN_PATROL_ORDER: setPatrolOrderMouseMode(); break;
    case TACTICAL_SCREEN_TURN_ORDER: setTurnOrderMouseMode(); break;
    default:
        if (mouseMode != TACTICAL_MOUSE_MOVE_OBJECT)
            setGuiMouseMode();
        break;
    }
}

// ---- Focus -----------------------------------------------------------------------------------------------

void Tactical::focusOverlay(TacticalObject* overlay)
{
    clearFocusAndSelection(false);
    focused = overlay;
    if (!overlay)
        return;
    switch (overlay->getKind())
    {
    case KIND_PHYSICAL: clearTurretObjects(); break;
    case KIND_PLACEHOLDER: clearTurretObjects(); break;
    case KIND_NAV_POINT:
        clearTurretObjects();
        showNavPointPanel();
        break;
    default: break;
    }
    overlay->select();
}

void Tactical::clearFocus()
{
    if (!focused)
        return;
    currentHangar = nullptr;
    currentTransport = nullptr;
    currentBase = nullptr;
    currentShipyard = nullptr;
    TacticalObject* was = focused;
    focused = nullptr;
    was->deselect();
    hideWindow("Tactical/Nav");
    hideWindow("Tactical/Target/btnActivateGate");
}

void Tactical::clearSelection()
{
    while (!selectedShips.empty())
        deselectShipAt(0, false);
}

void Tactical::clearFocusAndSelection(bool clearTurretOverlays)
{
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
    clearTurretObjects();
    overlay->select();
    selectedShips.push_back(overlay);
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
    if (selectedShips.size() == 1 && focusLast)
        focusOverlay(selectedShips.front());
    else if (selectedShips.empty())
        hideWindow("Tactical/ShipCommands");
}

void Tactical::clearTurretSelection()
{
    while (!selectedTurrets.empty())
    {
        TurretTacticalObject* turret = selectedTurrets.front();
        selectedTurrets.erase(selectedTurrets.begin());
        turret->deselect();
    }
}

void Tactical::rebuildCommandedShips()
{
    commandedShips.clear();
    if (!selectedShips.empty())
    {
        commandedShips = selectedShips;
        return;
    }
    if (!focused || focused->getKind() != KIND_PHYSICAL)
        return;
    const PhysicalObject* object = focused->getPhysicalObject();
    if (object && object->getType() == OBJECT_SHIP && object->getFactionID() == getPlayerFactionId())
        if (auto* ship = dynamic_cast<ShipTacticalObject*>(focused))
            commandedShips.push_back(ship);
}

void Tactical::refreshCommandedShips()
{
    rebuildCommandedShips();
}


bool Tactical::isMouseOverGui() const { return false; }
TacticalObject* Tactical::pickUnderPointer() { return nullptr; }
std::vector<TurretTacticalObject*> Tactical::getCommandedTurrets() const { return {}; }
