// Nav points, the screen-space marker sets and the control groups of the tactical map.
#include "tactical/Tactical.h"

#include <algorithm>

#include <CEGUI/CEGUI.h>
#include <Ogre.h>

#include "app/OgreFramework.h"
#include "common/Faction.h"
#include "common/GuiFunctions.h"
#include "game/MapCam.h"
#include "ships/CommandShip.h"
#include "ships/Ship.h"
#include "tactical/MoveTacticalObject.h"
#include "tactical/PlaceholderTacticalObject.h"
#include "tactical/ShipTacticalObject.h"
#include "tactical/TacticalObject.h"
#include "world/PhysicalObject.h"
#include "world/WorldManager.h"

namespace {

const int KIND_PHYSICAL = 0;
// These kinds are compared with getKind, so they must equal the values that the overlay classes
// hand to the TacticalObject constructor.
const int KIND_PLACEHOLDER = 2;
const int KIND_NAV_POINT = 3;
const int GO_TO_POSITION_ORDER = 6;
const float LIT_ALPHA = 1.0f;
const float DIM_ALPHA = 0.25f;
const char* const CURRENT_SHIP_BUTTON = "Tactical/Groups/btnS";
const char* const COMMAND_SHIP_BUTTON = "Tactical/Groups/btnCS";

// Groups count from 0, so the first button is Tactical/Groups/btn0 and the last carries
// GROUP_COUNT minus one.
std::string groupButton(int n)
{
    return "Tactical/Groups/btn" + std::to_string(n);
}

} // namespace

// ---- Nav points ------------------------------------------------------------------------------------------

void Tactical::createNavPoint()
{
    if (!mapCam)
        return;
    // With no ships under command the point lies on a level plane 150 units below the camera: a
    // camera at height 500 gives a plane at 350.
    float planeHeight = mapCam->getPosition().y - 150.0f;
    rebuildCommandedShips();
    // Commanded ships set the height instead, by the middle of their extent. Ships at heights 0
    // and 100 put the plane at 50. The list is rebuilt just before, so the height comes from the
    // present command.
    if (!commandedShips.empty())
        planeHeight = getGroupCentre(OverlayList(commandedShips)).y;
    const Ogre::Vector3 point = mapCam->pickPlanePoint(pointer.x, pointer.y, planeHeight);
    // A full list does not grow. Its markers are moved in turn, each keeping its number and its
    // place in the list. With a limit of 5, further calls would move slots 0, 1, 2, 3, 4 and then
    // 0 again.
    if (static_cast<int>(navPoints.size()) == NAV_POINT_COUNT)
    {
        navPoints[static_cast<std::size_t>(navReuseIndex)]->setPosition(point);
        ++navReuseIndex;
        if (navReuseIndex == static_cast<int>(navPoints.size()))
            navReuseIndex = 0;
        showMessage("Max nav points reached grabbing from existing...");
        return;
    }
    addNavPoint(point);
    showMessage("New nav point created...");
}

// Numbers are the count before plus one, so after a removal a new nav point may repeat the number of one
// still there; its scene name must not clash with that one's.
std::string Tactical::uniqueNavSceneName(int number)
{
    // Node and entity are both checked because createVisual uses one name for the two, and Ogre
    // throws when a name is already taken.
    const std::string plain = "Tac Nav" + std::to_string(number);
    if (!sceneManager->hasSceneNode(plain) && !sceneManager->hasEntity(plain))
        return plain;
    std::string name;
    // The serial is shared by all numbers and only grows here, so a suffix is not tried twice. If
    // Tac Nav3 is taken and the serial stands at 0, the result is Tac Nav3#1.
    do
        name = plain + "#" + std::to_string(++navSceneSerial);
    while (sceneManager->hasSceneNode(name) || sceneManager->hasEntity(name));
    return name;
}

void Tactical::addNavPoint(const Ogre::Vector3& position)
{
    if (!sceneManager)
        return;
    // With markers 1, 2 and 3, removing the first leaves two, so the next one is numbered 3 again
    // beside the old 3. The scene name is what keeps them apart.
    const int number = static_cast<int>(navPoints.size()) + 1;
    // The list owns its markers. They are deleted in removeFocusedNavPoint and clearNavPoints.
    navPoints.push_back(new NavTacticalObject(this, position, number, uniqueNavSceneName(number)));
}

void Tactical::focusNavPoint(int n)
{
    // The argument is a place in the list counted from 1, not the marker's own number. Once the
    // first of 1, 2 and 3 is removed, asking for 1 focuses the marker numbered 2.
    if (screen != TACTICAL_SCREEN_MAIN || n < 1 || n > static_cast<int>(navPoints.size()))
        return;
    NavTacticalObject* nav = navPoints[static_cast<std::size_t>(n - 1)];
    // Asking for the marker that already has the focus moves the camera to it instead.
    if (focused == nav)
    {
        if (mapCam)
            mapCam->focusOnPosition(nav->getPosition());
        return;
    }
    focusOverlay(nav);
    showMainScreen();
}

void Tactical::removeFocusedNavPoint()
{
    auto it = std::find(navPoints.begin(), navPoints.end(), focused);
    if (!focused || it == navPoints.end())
        return;
    NavTacticalObject* nav = *it;
    // The focus is released while the marker still exists, and the marker leaves the list before
    // it is deleted, so neither is left pointing at freed memory.
    clearFocus();
    navPoints.erase(it);
    delete nav;
    // The reuse index must stay inside the list. Removing one of 5 markers while the index is 4
    // leaves 4 markers, so it returns to 0.
    if (navReuseIndex >= static_cast<int>(navPoints.size()))
        navReuseIndex = 0;
    showMessage("Nav point removed...");
}

void Tactical::deleteFocusedMarker()
{
    if (!focused)
        return;
    // Only placeholders and nav points can be deleted this way. With any other kind in focus
    // nothing happens.
    if (focused->getKind() == KIND_PLACEHOLDER)
    {
        if (placeholder)
            placeholder->cancel();
        clearFocus();
    }
    else if (focused->getKind() == KIND_NAV_POINT)
        removeFocusedNavPoint();
}

void Tactical::clearNavPoints()
{
    while (!navPoints.empty())
    {
        NavTacticalObject* nav = navPoints.front();
        // The pointer is simply set to null here, without the work clearFocus does, so a caller
        // that wants the focus display updated must see to that itself.
        if (focused == nav)
            focused = nullptr;
        navPoints.erase(navPoints.begin());
        delete nav;
    }
    navReuseIndex = 0;
}

void Tactical::showNavPointPanel()
{
    auto* nav = dynamic_cast<NavTacticalObject*>(focused);
    if (!nav)
        return;
    setMoveObjectMouseMode();
    showWindow("Tactical/Nav");
    setWindowText("Tactical/Nav/txtName", "Nav Marker # " + std::to_string(nav->getNumber()));
    // A nav marker borrows the sheet used for moving objects. Of that sheet's messages the
    // distance is shown, while the rotation and physics ones are hidden.
    if (OgreFramework* framework = OgreFramework::getSingletonPtr())
        setSheet(framework->moveObjectRoot);
    showWindow("MoveObject/txtDistanceMsg");
    hideWindow("MoveObject/txtInfoRotate");
    hideWindow("MoveObject/txtPhysicsMsg");
}

std::vector<ShipTacticalObject*> Tactical::getNavBoundShips(const Ogre::Vector3& position) const
{
    std::vector<ShipTacticalObject*> bound;
    if (!world)
        return bound;
    for (PhysicalObject* object : world->getPlayerShips())
    {
        auto* ship = dynamic_cast<Ship*>(object);
        // A route counts only while the ship's current order is to go to a position.
        if (!ship || ship->getCurrentOrderType() != GO_TO_POSITION_ORDER)
            continue;
        const std::vector<Ogre::Vector3> route = ship->getRoute();
        // Only the first point of the route is looked at, and it must equal the position exactly
        // in all three coordinates. A ship whose later leg ends here is not bound yet.
        if (route.empty() || route.front() != position)
            continue;
        if (auto* overlay = dynamic_cast<ShipTacticalObject*>(findWorldObjectOverlay(ship)))
            bound.push_back(overlay);
    }
    return bound;
}

void Tactical::highlightNavBoundShips(TacticalObject* navPoint)
{
    // The bound ships are looked up anew from the marker's present position, here and when the
    // highlight is taken off. Nothing is remembered between the two calls.
    if (navPoint)
        for (ShipTacticalObject* ship : getNavBoundShips(navPoint->getPosition()))
            ship->setOrderHighlight(true);
}

void Tactical::unhighlightNavBoundShips(TacticalObject* navPoint)
{
    if (navPoint)
        for (ShipTacticalObject* ship : getNavBoundShips(navPoint->getPosition()))
            ship->setOrderHighlight(false);
}

// ---- Marker sets -----------------------------------------------------------------------------------------

Ogre::BillboardSet* Tactical::createMarkerSet(const std::string& name, const std::string& material)
{
    // The pool starts empty and grows as billboards are created, which is Ogre's default. The
    // caller must have checked that there is a scene manager.
    Ogre::BillboardSet* set = sceneManager->createBillboardSet(name, 0);
    set->setMaterialName(material, Ogre::ResourceGroupManager::AUTODETECT_RESOURCE_GROUP_NAME);
    set->setBillboardType(Ogre::BBT_PERPENDICULAR_COMMON);
    // Markers are placed in projected coordinates from -1 to 1, so 0.15 is 7.5 percent of the
    // screen's width or height.
    set->setDefaultDimensions(0.15f, 0.15f);
    makeRenderableScreenOverlay(set);
    rootNode->attachObject(set);
    return set;
}

Ogre::BillboardSet* Tactical::getMarkerSetForFaction(int factionId)
{
    if (!sceneManager)
        return nullptr;
    // Zero stands for neutral and remains when there is no world or when either faction is
    // unknown.
    int relation = 0;
    if (world)
    {
        const Faction* faction = world->findFaction(factionId, true);
        const Faction* player = world->getPlayerFaction();
        // The relation asked for is the other faction's towards the player, not the reverse.
        if (faction && player)
            relation = faction->relationTo(*player);
    }
    if (relation == 1)
    {
        if (!friendlyMarkers)
            friendlyMarkers = createMarkerSet("Friendly Marker BBSet", "Hud/FriendlyTarget");
        return friendlyMarkers;
    }
    if (relation == 2)
    {
        if (!enemyMarkers)
            enemyMarkers = createMarkerSet("Enemy Marker BBSet", "Hud/EnemyTarget");
        return enemyMarkers;
    }
    if (!neutralMarkers)
        neutralMarkers = createMarkerSet("Neutral Marker BBSet", "Hud/NeutralTarget");
    return neutralMarkers;
}

Ogre::BillboardSet* Tactical::getObjectiveMarkerSet()
{
    // A billboard set has a single material, so each kind of marker needs a set of its own. It is
    // built on first use, and the result is null while there is no scene manager.
    if (!objectiveMarkerSet && sceneManager)
    {
        objectiveMarkerSet = createMarkerSet("Objective Marker BBSet", "Objective/ArrowMarker");
        // Replaces the size given by createMarkerSet and applies to every billboard without
        // dimensions of its own.
        objectiveMarkerSet->setDefaultDimensions(0.07f, 0.07f);
    }
    return objectiveMarkerSet;
}

Ogre::BillboardSet* Tactical::getCommandShipMarkerSet()
{
    if (!commandShipMarkers && sceneManager)
    {
        commandShipMarkers = createMarkerSet("CommandShip Marker BBSet", "Tactical/CommandShipMarker");
        commandShipMarkers->setDefaultDimensions(0.09f, 0.09f);
    }
    return commandShipMarkers;
}

Ogre::BillboardSet* Tactical::getPlayerShipMarkerSet()
{
    if (!playerShipMarkers && sceneManager)
    {
        playerShipMarkers = createMarkerSet("PlayerShip Marker BBSet", "Tactical/PlayerShipMarker");
        playerShipMarkers->setDefaultDimensions(0.09f, 0.09f);
    }
    return playerShipMarkers;
}

Ogre::BillboardSet* Tactical::getPlayerAndCommandShipMarkerSet()
{
    if (!playerAndCommandShipMarkers && sceneManager)
    {
        playerAndCommandShipMarkers =
            createMarkerSet("PlayerAndCommandShip Marker BBSet", "Tactical/PlayerAndCommandShipMarker");
        playerAndCommandShipMarkers->setDefaultDimensions(0.09f, 0.09f);
    }
    return playerAndCommandShipMarkers;
}

void Tactical::destroyMarkerSets()
{
    // The loop takes the addresses of the members so that it can set them to null, which lets the
    // getters build fresh sets later. Overlays must have hidden their markers before this, because
    // hideMarker calls into the set it remembers.
    for (Ogre::BillboardSet** set : {&neutralMarkers, &friendlyMarkers, &enemyMarkers, &objectiveMarkerSet,
                                     &commandShipMarkers, &playerShipMarkers, &playerAndCommandShipMarkers})
    {
        if (*set)
        {
            if ((*set)->isAttached())
                (*set)->detachFromParent();
            sceneManager->destroyBillboardSet(*set);
        }
        *set = nullptr;
    }
}

// ---- Control groups --------------------------------------------------------------------------------------

const Tactical::OverlayList& Tactical::getGroup(int n) const
{
    // The shared empty list gives a number out of range something valid to refer to, so callers
    // need no check of their own.
    static const OverlayList none;
    return n >= 0 && n < GROUP_COUNT ? groups[static_cast<std::size_t>(n)] : none;
}

void Tactical::setGroupButtonLit(const std::string& button, bool lit)
{
    // Without a GUI, or when the button is not found, the call does nothing.
    if (CEGUI::Window* window = guiSystem ? findWindow(button) : nullptr)
        window->setAlpha(lit ? LIT_ALPHA : DIM_ALPHA);
}

void Tactical::initGroups()
{
    for (OverlayList& group : groups)
        group.clear();
    for (int n = 0; n < GROUP_COUNT; ++n)
        setGroupButtonLit(groupButton(n), false);
    setGroupButtonLit(CURRENT_SHIP_BUTTON, false);
    setGroupButtonLit(COMMAND_SHIP_BUTTON, false);
}

void Tactical::lightCurrentShipButton() { setGroupButtonLit(CURRENT_SHIP_BUTTON, true); }
void Tactical::dimCurrentShipButton() { setGroupButtonLit(CURRENT_SHIP_BUTTON, false); }
void Tactical::lightCommandShipButton() { setGroupButtonLit(COMMAND_SHIP_BUTTON, true); }
void Tactical::dimCommandShipButton() { setGroupButtonLit(COMMAND_SHIP_BUTTON, false); }

void Tactical::assignGroup(int n)
{
    rebuildCommandedShips();
    setGroup(OverlayList(commandedShips), n);
}

void Tactical::setGroup(const OverlayList& overlays, int n)
{
    // An empty command leaves the group as it was, so a group cannot be emptied by assigning
    // nothing to it.
    if (overlays.empty() || n < 0 || n >= GROUP_COUNT)
        return;
    // The group is replaced, not added to, and keeps its own copy of the list. Later changes to
    // the selection do not reach it, and a ship may belong to several groups.
    groups[static_cast<std::size_t>(n)] = overlays;
    setGroupButtonLit(groupButton(n), true);
}

bool Tactical::isGroupSelected(int n) const
{
    const OverlayList& group = getGroup(n);
    if (group.empty())
        return false;
    // selectGroup focuses a lone member instead of selecting it, so a group of one is compared
    // with the focus.
    if (group.size() == 1)
        return focused == group.front();
    // The order counts: a group of A and B does not match a selection made as B and A.
    return group == selectedShips;
}

void Tactical::selectGroup(int n)
{
    if (screen != TACTICAL_SCREEN_MAIN)
        return;
    // Negative numbers are the quick targets, and groups start at 0.
    if (n < 0)
    {
        focusQuickTarget(n);
        return;
    }
    if (n >= GROUP_COUNT)
        return;
    // Selecting a group that is already selected moves the camera to it and leaves the selection
    // alone. A group of one has no selected ships, so the focus gives the position.
    if (isGroupSelected(n))
    {
        if (!mapCam)
            return;
        if (!selectedShips.empty())
            mapCam->focusOnPosition(getGroupCentre(OverlayList(selectedShips)));
        else if (focused)
            mapCam->focusOnPosition(focused->getPosition());
        return;
    }
    clearFocusAndSelection(true);
    // The group is copied so that whatever focusing or selecting does to the lists cannot disturb
    // the loop.
    const OverlayList group = groups[static_cast<std::size_t>(n)];
    if (group.size() == 1)
        focusOverlay(group.front());
    else
        for (ShipTacticalObject* member : group)
            addShipToSelection(member);
}

void Tactical::focusQuickTarget(int n)
{
    TacticalObject* target = nullptr;
    // The nearest base and shipyard are measured from the camera, or from the world's origin when
    // there is none.
    const Ogre::Vector3 from = mapCam ? mapCam->getPosition() : Ogre::Vector3::ZERO;
    switch (n)
    {
    case -1: target = currentShipOverlay; break;
    case -2:
        if (commandShip)
            target = findWorldObjectOverlay(commandShip->getShip());
        break;
    case -3:
        if (world)
            target = findWorldObjectOverlay(world->nearestOwnBase(world->getPlayerFaction(), from));
        break;
    case -4:
        if (world)
            target = findWorldObjectOverlay(world->nearestOwnShipyard(world->getPlayerFaction(), from));
        break;
    default: break;
    }
    // The test for a focus keeps a missing target from matching an empty focus and being
    // dereferenced. A target already in focus only draws the camera.
    if (focused && target == focused)
    {
        if (mapCam)
            mapCam->focusOnObject(target->getNode());
        return;
    }
    // This happens even when no target was found, so asking for a base the player does not have
    // still clears the focus and selection.
    clearFocusAndSelection(true);
    if (target)
        focusOverlay(target);
}

// Every removed ship leaves the groups, whatever its faction: a grouped ship that changed sides would
// otherwise stay behind as a dangling member.
void Tactical::removeFromGroups(PhysicalObject* object)
{
    if (!object)
        return;
    for (int n = 0; n < GROUP_COUNT; ++n)
    {
        OverlayList& group = groups[static_cast<std::size_t>(n)];
        if (group.empty())
            continue;
        // Members are matched through their overlays, so this must run while the object's overlay
        // still exists. onObjectRemoved therefore calls it first.
        group.erase(std::remove_if(group.begin(), group.end(),
                                   [object](ShipTacticalObject* member) {
                                       return member->getPhysicalObject() == object;
                                   }),
                    group.end());
        if (group.empty())
            setGroupButtonLit(groupButton(n), false);
    }
}

Ogre::AxisAlignedBox Tactical::getOverlayBounds(const OverlayList& overlays) const
{
    // A new box is null, and the first merged point turns it into a box of no size at that point.
    Ogre::AxisAlignedBox box;
    for (const ShipTacticalObject* overlay : overlays)
        box.merge(overlay->getPosition());
    return box;
}

Ogre::Vector3 Tactical::getGroupCentre(const OverlayList& overlays) const
{
    const Ogre::AxisAlignedBox box = getOverlayBounds(overlays);
    // This is the middle of the extent, not the average: ships at x 0, 0 and 10 give 5. Without
    // ships the box is null and has no centre, so the origin is returned.
    return box.isNull() ? Ogre::Vector3::ZERO : box.getCenter();
}
