// What the game tells the map and the map asks of the game: the flown ship, objects leaving the world,
// switching ships, following the selection, pausing and leaving the map.
#include "tactical/Tactical.h"

#include <algorithm>
#include <limits>

#include <CEGUI/CEGUI.h>
#include <Ogre.h>

#include "ai/RoleAIManagers.h"
#include "common/GuiFunctions.h"
#include "common/MathFunctions.h"
#include "game/GameState.h"
#include "game/MapCam.h"
#include "ships/Ship.h"
#include "ships/TransferPlatform.h"
#include "tactical/ShipTacticalObject.h"
#include "tactical/TurretTacticalObject.h"
#include "weapons/Turret.h"
#include "world/PhysicalObject.h"

namespace {

// The CEGUI path of the pause check box, which must match the window layout.
const char* const PAUSE_BOX = "Tactical/Camera/chkPause";

} // namespace

// ---- The flown ship ---------------------------------------------------------------------------------------

void Tactical::setCurrentShip(Ship* ship, bool onlyRemember)
{
    // Only the overlay pointer changes on this path. The hangar, the transport, the button and the
    // panels keep what they had, so a caller that needs those in step must pass false.
    if (onlyRemember)
    {
        currentShipOverlay = dynamic_cast<ShipTacticalObject*>(findWorldObjectOverlay(ship));
        return;
    }
    // The test needs an overlay already in place. With none, even a null ship runs on to the end,
    // so the panels are still refreshed.
    if (currentShipOverlay && currentShipOverlay->getShip() == ship)
        return;
    if (!ship && mapCam)
        mapCam->startMapMove();
    // The lookup may find no overlay, or one that is not a ship's. Both give null here, and the
    // rest then treats the map as having no flown ship, even though the ship itself was not null.
    currentShipOverlay = dynamic_cast<ShipTacticalObject*>(findWorldObjectOverlay(ship));
    // Both routes are emptied before the new ship is looked at, so a ship without an overlay
    // cannot leave the last ship's hangar or transport in use.
    currentHangar = nullptr;
    currentTransport = nullptr;
    if (currentShipOverlay)
    {
        currentShipOverlay->dropScreenIcon();
        lightCurrentShipButton();
        currentHangar = ship->getHangar();
        // A transport manager of some other type becomes null here and counts as no transport.
        currentTransport = dynamic_cast<TransportShipAIManager*>(ship->getTransportAIManager());
    }
    else
        dimCurrentShipButton();
    // The panels are refreshed on both paths, and only once the overlay, hangar and transport all
    // agree.
    refreshHangarPanel();
    refreshTransportButton();
    refreshBaseButtons();
    refreshShipyardButton();
}

void Tactical::dropCurrentShipVisuals()
{
    if (!currentShipOverlay)
        return;
    currentShipOverlay->dropScreenIcon();
    currentShipOverlay->dropTargetLine();
}

// Lets go of the flown ship but touches the hangar and transport only where they are that ship's
// own. The overlay pointer is set to null last, because dropCurrentShipVisuals still works through
// it.
void Tactical::clearCurrentShip()
{
    if (!currentShipOverlay)
        return;
    Ship* ship = currentShipOverlay->getShip();
    if (ship && currentHangar && currentHangar == ship->getHangar())
    {
        currentHangar = nullptr;
        refreshHangarPanel();
    }
    if (ship && currentTransport && static_cast<ShipAIManager*>(currentTransport) == ship->getTransportAIManager())
    {
        currentTransport = nullptr;
        refreshTransportButton();
    }
    dropCurrentShipVisuals();
    dimCurrentShipButton();
    currentShipOverlay = nullptr;
}

Ship* Tactical::getCurrentShip() const
{
    return currentShipOverlay ? dynamic_cast<Ship*>(currentShipOverlay->getPhysicalObject()) : nullptr;
}

// ---- Switching ship -------------------------------------------------------------------------------------

bool Tactical::isShipSwitchAllowed() const
{
    // Without a game state there is nobody to forbid the switch, so it is allowed.
    return !gameState || gameState->isShipChangeAllowed();
}

// Does nothing unless the overlay is a ship's, the game allows the change, the ship is not the one
// already flown and it belongs to the player's faction.
void Tactical::switchToShip(TacticalObject* overlay)
{
    auto* shipOverlay = dynamic_cast<ShipTacticalObject*>(overlay);
    Ship* ship = shipOverlay ? shipOverlay->getShip() : nullptr;
    if (!ship || !isShipSwitchAllowed() || ship == getCurrentShip() || ship->getFactionID() != getPlayerFactionId())
        return;
    // This has to come before the switch, while currentShipOverlay still names the old ship.
    // Afterwards its icon and target line could no longer be reached from here.
    dropCurrentShipVisuals();
    // The game calls back setCurrentShip, which takes the new ship's hangar and transport routes; taking
    // the overlay first would make that call think nothing changed.
    if (gameState)
        gameState->setPlayerShip(ship, false);
    // Covers the cases where no callback set this overlay, such as running without a game state.
    // After a callback that did, it is skipped.
    if (currentShipOverlay != shipOverlay)
        setCurrentShip(ship, false);
    lightCurrentShipButton();
    clearTargetListSelections();
}

bool Tactical::onSwitchToClicked(const CEGUI::EventArgs&)
{
    switchToShip(focused);
    return true;
}

// ---- Objects leaving the world ----------------------------------------------------------------------------

void Tactical::onObjectRemoved(PhysicalObject* object)
{
    if (!object)
        return;
    // From here on every list and pointer that may name the object's overlay is cleared first and
    // the overlay is deleted last. The steps between still read through it, so the deletion must
    // stay at the end.
    removeFromGroups(object);
    TacticalObject* overlay = findWorldObjectOverlay(object);
    if (active)
    {
        // A focused turret of the object goes with it as surely as the object's own focus.
        const auto* focusedTurret = dynamic_cast<const TurretTacticalObject*>(focused);
        if (focused && (focused == overlay || (focusedTurret && overlay && focusedTurret->getParentOverlay() == overlay)))
        {
            clearFocus();
            clearTurretObjects();
        }
    }
    // Turret overlays and selected turrets never outlive their turrets, nor a scaffold its base, whatever
    // the mode.
    dropTurretOverlaysOf(object, false);
    cancelScaffoldPlacement(object);
    if (active)
    {
        // The overlay may be null when the object has none, hence the second test before the index
        // is used.
        auto selected = std::find(selectedShips.begin(), selectedShips.end(), overlay);
        if (overlay && selected != selectedShips.end())
            deselectShipAt(static_cast<int>(selected - selectedShips.begin()), true);
        // The name is compared as well as the node, so a camera hanging from an object that has no
        // overlay is still released.
        if (mapCam && mapCam->isAttached() &&
            ((overlay && mapCam->getParentNode() == overlay->getNode()) || mapCam->getParentName() == object->getName()))
            mapCam->startMapMove();
        // The old count tells a list emptied by this removal from one that was empty already.
        // Going from 1 ship to 0 ends the order placement, while 3 to 2 or 0 to 0 does not.
        const std::size_t before = commandedShips.size();
        commandedShips.erase(std::remove_if(commandedShips.begin(), commandedShips.end(),
                                            [object](const ShipTacticalObject* ship) {
                                                return ship->getPhysicalObject() == object;
                                            }),
                             commandedShips.end());
        if (commandedShips.empty() && before > 0)
            endOrderPlacement();
    }
    // The flown ship and the trading partner outlive the map's mode, so they are let go in any mode.
    if (tradingTarget && static_cast<PhysicalObject*>(tradingTarget) == object)
        tradingTarget = nullptr;
    if (currentTransport && currentTransport->getShip() == object)
    {
        currentTransport = nullptr;
        refreshTransportButton();
    }
    // This must precede the deletion below, because clearCurrentShip reads the ship and its
    // visuals through the overlay.
    if (currentShipOverlay && currentShipOverlay->getPhysicalObject() == object)
        clearCurrentShip();
    deleteWorldObjectOverlay(object);
}

void Tactical::deleteWorldObjectOverlay(PhysicalObject* object)
{
    // The null test below also rejects a match made by an overlay whose own object is null.
    auto it = std::find_if(worldOverlays.begin(), worldOverlays.end(),
                           [object](const TacticalObject* overlay) { return overlay->getPhysicalObject() == object; });
    if (!object || it == worldOverlays.end())
        return;
    TacticalObject* overlay = *it;
    // The overlay is still alive and listed during this call. The call must leave worldOverlays
    // alone, since the iterator is used right after it.
    forgetOverlay(overlay);
    worldOverlays.erase(it);
    delete overlay;
}

// Deletes the turret overlays whose parent is the object's overlay, so that one must still exist.
// With onlyLost, turrets the ship still lists are spared: given three overlays and two listed
// turrets, one goes. An object that is not a ship then loses none.
void Tactical::dropTurretOverlaysOf(const PhysicalObject* object, bool onlyLost)
{
    const TacticalObject* owner = findWorldObjectOverlay(object);
    if (!owner)
        return;
    std::vector<Turret*> kept;
    if (onlyLost)
    {
        const auto* ship = dynamic_cast<const Ship*>(object);
        if (!ship)
            return;
        kept = ship->getAllTurrets();
    }
    auto gone = [&](const TurretTacticalObject* turret) {
        return turret->getParentOverlay() == owner &&
               std::find(kept.begin(), kept.end(), turret->getTurret()) == kept.end();
    };
    // The selection is purged before the overlays are deleted, because the test reads through each
    // pointer and would otherwise touch freed memory.
    for (auto it = selectedTurrets.begin(); it != selectedTurrets.end();)
        if (gone(*it))
            it = selectedTurrets.erase(it);
        else
            ++it;
    for (auto it = turretOverlays.begin(); it != turretOverlays.end();)
    {
        TurretTacticalObject* turret = *it;
        if (!gone(turret))
        {
            ++it;
            continue;
        }
        if (focused == turret)
            clearFocus();
        it = turretOverlays.erase(it);
        delete turret;
    }
}

// ---- Following ------------------------------------------------------------------------------------------

ShipTacticalObject* Tactical::findNearestOverlay(const OverlayList& list, const Ogre::Vector3& position) const
{
    ShipTacticalObject* nearest = nullptr;
    float best = std::numeric_limits<float>::max();
    for (ShipTacticalObject* overlay : list)
    {
        const float distance = vectorSquaredDistance(overlay->getPosition(), position);
        // Squared distances order the same way as true ones, so no root is needed. The first
        // overlay is taken whatever its distance, and a tie keeps the earlier one: 9, 4, 4 picks
        // the second.
        if (!nearest || distance < best)
        {
            nearest = overlay;
            best = distance;
        }
    }
    return nearest;
}

ShipTacticalObject* Tactical::findLeadOverlay(const OverlayList& list) const
{
    std::vector<Ogre::Vector3> positions;
    for (const ShipTacticalObject* overlay : list)
        positions.push_back(overlay->getPosition());
    if (positions.empty())
        return nullptr;
    // The lead is the ship nearest the middle of the group's extent. For ships at x 0, 1, 2 and 10
    // the middle is 5, so the one at 2 leads.
    return findNearestOverlay(list, boundingBoxCentre(positions));
}

void Tactical::followSelection()
{
    if (!mapCam)
        return;
    // Selected ships come before the focus, and the focus before the flown ship.
    if (!selectedShips.empty())
    {
        if (ShipTacticalObject* lead = findLeadOverlay(selectedShips))
            mapCam->focusOnObject(lead->getNode());
        return;
    }
    Ogre::SceneNode* node = currentShipOverlay ? currentShipOverlay->getNode() : nullptr;
    if (focused)
    {
        node = focused->getNode();
        // A turret is followed on its carrier.
        if (focused->getKind() == TACTICAL_TURRET && node)
            node = node->getParentSceneNode();
    }
    // The camera flies to a node before it hangs from it: a node it does not follow yet is a follow begun.
    const bool follows = node && node != mapCam->getParentNode();
    // The node is null when there is neither focus nor flown ship, and it is passed on all the
    // same. The comparison above has to be made first, because this call may change the node the
    // camera hangs from.
    mapCam->followNode(node);
    if (follows)
        showMessage("Camera mode now set to FOLLOW...");
}

void Tactical::followFocused()
{
    if (focused && mapCam && mapCam->getParentNode() != focused->getNode())
        followSelection();
}

bool Tactical::onFocusClicked(const CEGUI::EventArgs&)
{
    followFocused();
    return true;
}

// ---- Pause and leaving ------------------------------------------------------------------------------------

bool Tactical::onPauseClicked(const CEGUI::EventArgs&)
{
    // Returning true tells CEGUI that the event is handled, even when there is no game to pause.
    if (!gameState)
        return true;
    if (isCheckboxSelected(PAUSE_BOX))
        gameState->pauseGame();
    else
        gameState->unpauseGame();
    return true;
}

void Tactical::leaveTacticalMode()
{
    // From now on onObjectRemoved skips its focus, selection and camera steps, so these are
    // cleared here. The flown ship is kept.
    active = false;
    if (mapCam)
        mapCam->startMapMove();
    clearFocusAndSelection(true);
    endOrderPlacement();
    setGuiMouseMode();
    // Drops the queued renderables so none is drawn from a stale queue. False keeps the queue's
    // pass maps.
    if (sceneManager)
        sceneManager->getRenderQueue()->clear(false);
    if (rttSceneManager)
        rttSceneManager->getRenderQueue()->clear(false);
    hideMouseCursor();
}

// The game leaves its tactical mode itself and takes the map down with it; leaving the map alone would
// strand the game in a tactical mode with nothing to show.
bool Tactical::onReturnClicked(const CEGUI::EventArgs&)
{
    if (gameState && gameState->getMode() == GAME_MODE_TACTICAL)
        gameState->enterShipMode();
    else
        leaveTacticalMode();
    return true;
}
