// Orders to the commanded ships: the immediate orders, move routes with waypoints, patrol circles and turn
// arrows placed on the map, and the right-click orders.
#include "tactical/Tactical.h"

#include <algorithm>

#include <CEGUI/CEGUI.h>
#include <Ogre.h>

#include "ai/AINode.h"
#include "common/GuiFunctions.h"
#include "common/MathFunctions.h"
#include "common/SceneQueries.h"
#include "common/XmlValues.h"
#include "game/MapCam.h"
#include "ships/Ship.h"
#include "ships/Station.h"
#include "tactical/ShipTacticalObject.h"
#include "tactical/TacticalObject.h"
#include "tactical/TurretTacticalObject.h"
#include "world/CargoPod.h"
#include "world/PhysicalObject.h"
#include "world/WorldManager.h"

namespace {

// Turns the map's selection into orders for the player's ships, at once or through a placement
// shaped with the mouse. An immediate order rebuilds commandedShips, and orderEach drains the list
// into the ships. A placement fills that list when it begins, lets mouse motion change scene
// nodes, and its issue method reads the order back out of those nodes before endOrderPlacement
// takes the visuals down. The list therefore has to survive from begin to issue. Turn arrow and
// patrol circle share commandNode, so starting either sets its scale afresh. Right-click orders
// rebuild the list themselves and may start a route.
const char* const ROUTE_MATERIAL = "Tactical/Cyan";
const char* const WAYPOINT_MESH = "unitGoToCircle.mesh";
const char* const TURN_MESH = "unitArrowCircle.mesh";
const char* const PATROL_MESH = "unitCircle.mesh";
const Ogre::Vector3 WAYPOINT_SCALE(20.0f, 1.0f, 20.0f);
const Ogre::Vector3 TURN_ARROW_SCALE(200.0f, 1.0f, 200.0f);
const float PATROL_START_RADIUS = 350.0f;
const float PATROL_MIN_RADIUS = 300.0f;
const float PATROL_MAX_RADIUS = 2000.0f;
const float TURN_DEGREES_PER_PIXEL_SECOND = 20.0f;
const float TURN_TARGET_DISTANCE = 1000.0f;
const float WAIT_SECONDS = 10.0f;

Ship* shipOf(const ShipTacticalObject* overlay)
{
    return overlay ? overlay->getShip() : nullptr;
}

// The heading of an orientation alone: its roll and then its pitch taken out.
Ogre::Quaternion headingOnly(const Ogre::Quaternion& orientation)
{
    // The angles are undone from the right, in reverse of the order yaw, pitch, roll. With yaw 40,
    // pitch 10 and roll 5 degrees the first product cancels the 5 about Z, the second the 10 about
    // X, and 40 about Y remains. Swapping the products would leave a tilt.
    Ogre::Radian yaw, pitch, roll;
    quaternionToEulerYXZ(orientation, yaw, pitch, roll);
    Ogre::Quaternion result = orientation;
    result = result * Ogre::Quaternion(-roll, Ogre::Vector3::UNIT_Z);
    result = result * Ogre::Quaternion(-pitch, Ogre::Vector3::UNIT_X);
    return result;
}

} // namespace

// ---- Immediate orders -----------------------------------------------------------------------------------

void Tactical::rebuildOwnCommandedShips()
{
    // This takes the selected ships or, with none selected, the focused one. The pass after it
    // tests what getShip returns, so the overlays left in the list have a non-null ship of the
    // player's faction; orderEach and the placements use that pointer without a test of their own.
    rebuildCommandedShips();
    // Enemy ships may be inspected, never ordered.
    const int player = getPlayerFactionId();
    commandedShips.erase(std::remove_if(commandedShips.begin(), commandedShips.end(),
                                        [player](const ShipTacticalObject* overlay) {
                                            const Ship* ship = shipOf(overlay);
                                            return !ship || ship->getFactionID() != player;
                                        }),
                         commandedShips.end());
}

namespace {

// Each commanded ship, front to back, gets the order and leaves the list.
template <class Order> void orderEach(std::vector<ShipTacticalObject*>& commanded, Order order)
{
    while (!commanded.empty())
    {
        // The overlay comes off the list before its order runs and no iterator is held meanwhile,
        // so the loop stays valid if the order touches the list. Afterwards the list is empty: a
        // caller that must know whether there were ships has to ask beforehand.
        ShipTacticalObject* overlay = commanded.front();
        commanded.erase(commanded.begin());
        order(overlay, overlay->getShip());
    }
}

} // namespace

void Tactical::orderWait()
{
    rebuildOwnCommandedShips();
    orderEach(commandedShips, [](ShipTacticalObject*, Ship* ship) { ship->wait(WAIT_SECONDS, true); });
}

void Tactical::orderCancelWait()
{
    rebuildOwnCommandedShips();
    orderEach(commandedShips, [](ShipTacticalObject*, Ship* ship) { ship->cancelWait(); });
}

void Tactical::orderIdle()
{
    rebuildOwnCommandedShips();
    orderEach(commandedShips, [](ShipTacticalObject*, Ship* ship) { ship->makeIdle(); });
}

void Tactical::orderHoldPosition()
{
    rebuildOwnCommandedShips();
    orderEach(commandedShips, [](ShipTacticalObject* overlay, Ship* ship) {
        // The point to hold is where the ship is now, so a group keeps its present spacing.
        ship->holdPosition(ship->getPosition());
        overlay->resetOrderVisuals();
    });
}

void Tactical::orderRetreat()
{
    rebuildOwnCommandedShips();
    orderEach(commandedShips, [](ShipTacticalObject*, Ship* ship) { ship->retreat(); });
}

void Tactical::orderClearTarget()
{
    rebuildOwnCommandedShips();
    orderEach(commandedShips, [](ShipTacticalObject*, Ship* ship) { ship->dropTargetedOrders(); });
}

void Tactical::orderClearOrders()
{
    rebuildOwnCommandedShips();
    orderEach(commandedShips, [](ShipTacticalObject*, Ship* ship) { ship->clearOrders(); });
}

// ---- Placements -----------------------------------------------------------------------------------------

// A placement begun while another is still shown takes the other's waypoints, lines and circle down
// first, so nothing is attached twice and no waypoint is left behind.
void Tactical::clearOrderPlacement()
{
    if (!waypoints.empty() || (routeVisual && routeVisual->isAttached()))
        clearRouteVisuals();
    detachCommandNode();
}

void Tactical::beginMoveOrder()
{
    // A second request during a placement would throw away the waypoints already set, as
    // startMoveRoute begins by clearing them.
    if (mouseMode == TACTICAL_MOUSE_MOVE_ORDER)
        return;
    rebuildOwnCommandedShips();
    if (commandedShips.empty())
        return;
    startMoveRoute(commandedShips.front()->getPosition());
}

void Tactical::startMoveRoute(const Ogre::Vector3& start)
{
    if (!sceneManager)
        return;
    // Has to come before addRoutePoint, since clearing empties the waypoints and would take the
    // new first one too.
    clearOrderPlacement();
    setMoveOrderMouseMode();
    addRoutePoint(start);
    // The line object is made once and reused: clearRouteVisuals empties and detaches it but does
    // not destroy it.
    if (!routeVisual)
    {
        routeVisual = sceneManager->createManualObject();
        routeVisual->setDynamic(true);
        setUnpickable(routeVisual);
    }
    if (!routeVisual->isAttached())
        rootNode->attachObject(routeVisual);
    showMessage("Move command in progress...");
}

void Tactical::addRoutePoint(const Ogre::Vector3& position)
{
    if (!sceneManager)
        return;
    // A point starts with the identity heading and gets a real one when dragRoutePoint moves it.
    // Until then issueMoveRoute offsets ships at this point along the world's X axis.
    Ogre::SceneNode* node = rootNode->createChildSceneNode(position, Ogre::Quaternion::IDENTITY);
    node->setScale(WAYPOINT_SCALE);
    Ogre::Entity* circle = sceneManager->createEntity(WAYPOINT_MESH);
    setUnpickable(circle);
    node->attachObject(circle);
    waypoints.emplace_back(node, circle);
}

void Tactical::dragRoutePoint(float relativeX, float relativeY)
{
    if (waypoints.empty() || !mapCam)
        return;
    // With Ctrl, vertical mouse motion alone counts and changes the height: (4, -3) gives (0, 3,
    // 0), without Ctrl (4, 0, -3). Turning the offset by the camera's yaw makes the point follow
    // the mouse whichever way the map is turned.
    Ogre::Vector3 offset = ctrlDown ? Ogre::Vector3(0.0f, -relativeY, 0.0f) : Ogre::Vector3(relativeX, 0.0f, relativeY);
    offset = mapCam->getYawNode()->_getDerivedOrientation() * offset;
    Ogre::SceneNode* node = waypoints.back().first;
    node->translate(offset, Ogre::Node::TS_WORLD);

    // The point faces what precedes it on the route: the waypoint before, or the front ship for
    // the first. With neither it would face itself, which the distance test below catches.
    Ogre::Vector3 towards = node->getPosition();
    if (waypoints.size() > 1)
        towards = waypoints[waypoints.size() - 2].first->getPosition();
    else if (!commandedShips.empty() && commandedShips.front()->getNode())
        towards = commandedShips.front()->getNode()->_getDerivedPosition();
    // A waypoint on top of what it faces keeps its heading.
    if ((towards - node->getPosition()).squaredLength() < 1e-6f)
        return;
    // Local +Z is aimed back at the preceding point, so -Z runs along the route and +X lies to its
    // right, which offsetRoute depends on. Keeping the heading alone stops a difference in height
    // from tilting the circle.
    node->lookAt(towards, Ogre::Node::TS_WORLD, Ogre::Vector3::UNIT_Z);
    node->setOrientation(headingOnly(node->getOrientation()));
}

void Tactical::duplicateRoutePoint()
{
    if (waypoints.empty())
        return;
    // The copy lies on top of the original and, being last, is the one dragged next, while the
    // original stays fixed.
    addRoutePoint(waypoints.back().first->getPosition());
}

void Tactical::drawRouteLines()
{
    if (!routeVisual || waypoints.empty())
        return;
    routeVisual->clear();
    const Ogre::Vector3 first = waypoints.front().first->getPosition();
    for (ShipTacticalObject* overlay : commandedShips)
    {
        routeVisual->begin(ROUTE_MATERIAL, Ogre::RenderOperation::OT_LINE_STRIP,
                           Ogre::ResourceGroupManager::DEFAULT_RESOURCE_GROUP_NAME);
        routeVisual->position(overlay->getPosition());
        routeVisual->position(first);
        routeVisual->end();
    }
    // The route's own strip needs at least two vertices to draw a line.
    if (waypoints.size() == 1)
        return;
    routeVisual->begin(ROUTE_MATERIAL, Ogre::RenderOperation::OT_LINE_STRIP,
                       Ogre::ResourceGroupManager::DEFAULT_RESOURCE_GROUP_NAME);
    for (const RoutePoint& point : waypoints)
        routeVisual->position(point.first->getPosition());
    routeVisual->end();
}

// Repeatedly takes the largest ship out of a copy, leaving the argument alone. The comparison is
// strict, so equal volumes keep their order: 10, 30, 30, 20 becomes 30, 30, 20, 10 with the
// earlier 30 in front. An overlay without a ship counts as 0.
Tactical::OverlayList Tactical::sortShipsByVolume(const OverlayList& ships)
{
    OverlayList input = ships;
    OverlayList sorted;
    sorted.reserve(input.size());
    auto volume = [](const ShipTacticalObject* overlay) {
        const Ship* ship = shipOf(overlay);
        return ship ? ship->getVolume() : 0.0f;
    };
    while (!input.empty())
    {
        auto largest = input.begin();
        for (auto it = input.begin() + 1; it != input.end(); ++it)
            if (volume(*it) > volume(*largest))
                largest = it;
        sorted.push_back(*largest);
        input.erase(largest);
    }
    return sorted;
}

// Shifts the points along the local X of their own headings, so the parallel route follows the
// bends. It works in place and repeated calls add up, which issueMoveRoute relies on. Points
// without a matching orientation stay as they are.
void Tactical::offsetRoute(std::vector<Ogre::Vector3>& points, const std::vector<Ogre::Quaternion>& orientations,
                           float offset)
{
    const std::size_t count = std::min(points.size(), orientations.size());
    for (std::size_t i = 0; i < count; ++i)
        points[i] += orientations[i] * Ogre::Vector3(offset, 0.0f, 0.0f);
}

// Gives the ships the placed route side by side, largest first, then ends the placement. Two
// copies move away from the route step by step, b to the left and a to the right. With sorted
// radii 50, 40, 30 and 20 the lead flies the route itself, the second 80 to the left, the third 60
// to the right and the fourth 80 + 40 = 120 to the left.
void Tactical::issueMoveRoute()
{
    std::vector<Ogre::Vector3> a;
    std::vector<Ogre::Quaternion> q;
    for (const RoutePoint& point : waypoints)
    {
        a.push_back(point.first->getPosition());
        q.push_back(point.first->getOrientation());
    }
    std::vector<Ogre::Vector3> b = a;
    OverlayList ships = sortShipsByVolume(commandedShips);
    commandedShips.clear();
    if (!a.empty())
    {
        // The lead takes the route itself; the others fall in beside it, alternately to either side and
        // each a further two of its own radii out.
        for (std::size_t i = 0; i < ships.size(); ++i)
        {
            ShipTacticalObject* overlay = ships[i];
            Ship* ship = overlay->getShip();
            // The lead has to be served first, while a still holds the unshifted waypoints.
            if (i == 0)
                ship->goToPositions(a, true, false);
            else if ((i - 1) % 2 == 0)
            {
                offsetRoute(b, q, -2.0f * ship->getRadius());
                ship->goToPositions(b, true, false);
            }
            else
            {
                offsetRoute(a, q, 2.0f * ship->getRadius());
                ship->goToPositions(a, true, false);
            }
            overlay->resetOrderVisuals();
        }
    }
    endOrderPlacement();
}

// The circle is taken off its node before either is destroyed. Without a scene manager the links
// are undone but nothing is freed. The lists are emptied in both cases, so no pointer to a
// destroyed node stays behind.
void Tactical::clearRoutePoints()
{
    for (RoutePoint& point : waypoints)
    {
        point.first->detachAllObjects();
        if (Ogre::SceneNode* parent = point.first->getParentSceneNode())
            parent->removeChild(point.first);
        if (sceneManager)
        {
            sceneManager->destroySceneNode(point.first);
            sceneManager->destroyEntity(point.second);
        }
    }
    waypoints.clear();
    routePoints.clear();
}

void Tactical::clearRouteVisuals()
{
    if (routeVisual)
    {
        routeVisual->clear();
        if (routeVisual->isAttached())
            routeVisual->detachFromParent();
    }
    clearRoutePoints();
}

// ---- Turn and patrol ------------------------------------------------------------------------------------

void Tactical::ensureCommandNode()
{
    // One node serves both the turn arrow and the patrol circle; its fixed name must not be
    // created twice.
    if (commandNode || !sceneManager)
        return;
    commandNode = rootNode->createChildSceneNode("commandNode", Ogre::Vector3::ZERO, Ogre::Quaternion::IDENTITY);
}

void Tactical::setCommandEntity(const std::string& meshName)
{
    if (!commandNode)
        return;
    destroyCommandEntity();
    commandEntity = sceneManager->createEntity(meshName);
    commandNode->attachObject(commandEntity);
    setUnpickable(commandEntity);
}

void Tactical::attachCommandNode()
{
    // Ogre throws when a node that has a parent is added as a child. A node fresh from
    // ensureCommandNode already hangs on rootNode; one taken down by detachCommandNode does not.
    if (commandNode && !commandNode->getParent())
        rootNode->addChild(commandNode);
}

// Hides the arrow or circle by unlinking the node; node, entity and transform are kept for the
// next placement.
void Tactical::detachCommandNode()
{
    if (commandNode && commandNode->getParent())
        commandNode->getParent()->removeChild(commandNode);
}

void Tactical::destroyCommandEntity()
{
    if (!commandEntity)
        return;
    commandEntity->detachFromParent();
    if (sceneManager)
        sceneManager->destroyEntity(commandEntity);
    commandEntity = nullptr;
}

void Tactical::destroyCommandNode()
{
    if (!commandNode)
        return;
    if (commandNode->getParent())
        commandNode->getParent()->removeChild(commandNode);
    commandNode->detachAllObjects();
    if (sceneManager)
        sceneManager->destroySceneNode(commandNode);
    commandNode = nullptr;
}

void Tactical::showTurnArrow()
{
    ensureCommandNode();
    setCommandEntity(TURN_MESH);
    attachCommandNode();
}

void Tactical::showPatrolCircle()
{
    ensureCommandNode();
    setCommandEntity(PATROL_MESH);
    attachCommandNode();
}

void Tactical::beginTurnOrder()
{
    rebuildOwnCommandedShips();
    if (commandedShips.empty() || !sceneManager)
        return;
    clearOrderPlacement();
    setTurnOrderMouseMode();
    const Ogre::Vector3 centre = getGroupCentre(commandedShips);
    // Creates commandNode if need be, so it has to precede the setters; the scene manager test
    // above ensures that the creation is attempted.
    showTurnArrow();
    commandNode->setPosition(centre);
    commandNode->setScale(TURN_ARROW_SCALE);
    commandNode->setOrientation(headingOnly(commandedShips.front()->getShip()->getOrientation()));
    if (mapCam)
        mapCam->focusOnPosition(centre);
}

void Tactical::rotateTurnArrow(float relativeX, float)
{
    if (!commandNode)
        return;
    // Motion to the right gives a negative yaw, clockwise seen from above. With dt at 0.02 a
    // motion of 30 turns the arrow by -30 * 20 * 0.02 = -12 degrees.
    commandNode->yaw(Ogre::Degree(-relativeX * TURN_DEGREES_PER_PIXEL_SECOND * dt));
}

void Tactical::issueTurnOrder()
{
    if (commandNode)
    {
        // The target lies 1000 units along the node's -Z: from (100, 0, 50) without rotation it is
        // (100, 0, -950). The ships all turn to this one point, so the headings of a wide group
        // converge a little; a ship 100 to the side ends about 6 degrees off the arrow.
        const Ogre::Vector3 target =
            commandNode->getPosition() + commandNode->getOrientation() * Ogre::Vector3(0.0f, 0.0f, -TURN_TARGET_DISTANCE);
        orderEach(commandedShips, [&target](ShipTacticalObject* overlay, Ship* ship) {
            ship->turnToPosition(target, true, false);
            overlay->resetOrderVisuals();
        });
    }
    endOrderPlacement();
}

void Tactical::beginPatrolOrder()
{
    rebuildOwnCommandedShips();
    if (commandedShips.empty() || !sceneManager)
        return;
    clearOrderPlacement();
    setPatrolOrderMouseMode();
    const Ogre::Vector3 centre = getGroupCentre(commandedShips);
    showPatrolCircle();
    commandNode->setPosition(centre);
    // The x and z scale is the radius itself. Resizing, the panel text and the order read it back
    // from the node, so there is no second copy to keep in step.
    commandNode->setScale(PATROL_START_RADIUS, 1.0f, PATROL_START_RADIUS);
    if (mapCam)
        mapCam->focusOnPosition(centre);
}

void Tactical::resizePatrolCircle(float relativeX, float relativeY)
{
    if (!commandNode)
        return;
    // Both axes add up: from 350 a motion of (10, -4) gives 356, and a long sweep stops at 300 or
    // 2000.
    const float radius =
        Ogre::Math::Clamp(commandNode->getScale().x + relativeX + relativeY, PATROL_MIN_RADIUS, PATROL_MAX_RADIUS);
    commandNode->setScale(radius, 1.0f, radius);
}

void Tactical::refreshPatrolRadiusText()
{
    if (commandNode && guiSystem)
        setWindowText("EmptyInfo/PatrolCircle/txtRadius", "Patrol radius: " + formatReal(commandNode->getScale().x));
}

void Tactical::issuePatrolOrder()
{
    if (commandNode)
    {
        const float radius = commandNode->getScale().x;
        const Ogre::Vector3 centre = commandNode->getPosition();
        orderEach(commandedShips, [&](ShipTacticalObject* overlay, Ship* ship) {
            ship->patrolPosition(centre, radius);
            overlay->resetOrderVisuals();
        });
    }
    endOrderPlacement();
}

// Goes by the screen, not the mouse mode, because a right press during a placement hands the mouse
// to the camera. On other screens nothing happens, which lets clearFocus call this without knowing
// whether a placement is on.
void Tactical::endOrderPlacement()
{
    switch (screen)
    {
    case TACTICAL_SCREEN_MOVE_ORDER: clearRouteVisuals(); break;
    case TACTICAL_SCREEN_PATROL_ORDER:
    case TACTICAL_SCREEN_TURN_ORDER: detachCommandNode(); break;
    default: return;
    }
    showMainScreen();
}

// ---- Right-click orders ---------------------------------------------------------------------------------

bool Tactical::orderOnObject(TacticalObject* overlay)
{
    PhysicalObject* object = overlay ? overlay->getPhysicalObject() : nullptr;
    if (!object)
        return false;
    // The first group that applies takes the order: the player's ships, then the selected or
    // focused turrets, then a focused station or cargo pod. Shift queues the order for ships and
    // has no effect on the others.
    rebuildOwnCommandedShips();
    if (!commandedShips.empty())
    {
        const bool queue = shiftDown;
        orderEach(commandedShips,
                  [object, queue](ShipTacticalObject*, Ship* ship) { ship->orderOnObject(object, true, queue); });
        return true;
    }
    const std::vector<TurretTacticalObject*> turrets = getCommandedTurrets();
    if (!turrets.empty())
    {
        for (TurretTacticalObject* turret : turrets)
            turret->setTurretTarget(object);
        return true;
    }
    if (!focused || focused->getKind() != TACTICAL_PHYSICAL)
        return false;
    // The focus may lie on an object of another faction, so ownership is tested here, as the ship
    // list does for ships.
    PhysicalObject* own = focused->getPhysicalObject();
    if (!own || own->getFactionID() != getPlayerFactionId())
        return false;
    if (own->getType() == OBJECT_STATION)
    {
        if (auto* station = dynamic_cast<Station*>(own))
            station->setTarget(object, true);
        return true;
    }
    if (own->getType() == OBJECT_CARGO_POD)
    {
        if (auto* pod = dynamic_cast<CargoPod*>(own))
            pod->setTarget(object);
        return true;
    }
    return false;
}

bool Tactical::orderOnNavPoint(TacticalObject* overlay)
{
    if (!overlay)
        return false;
    const Ogre::Vector3 position = overlay->getPosition();
    rebuildOwnCommandedShips();
    // Has to be read before orderEach, which leaves the list empty.
    const bool any = !commandedShips.empty();
    // The AI takes a new order up at its next update, so the visuals are dropped for the overlay to build
    // those of the order that then runs; a go-to already running shows its new point at once.
    orderEach(commandedShips, [&position](ShipTacticalObject* ship, Ship* s) {
        s->goToPosition(position, true, false);
        ship->resetOrderVisuals();
        if (s->getCurrentOrderType() == AI_NODE_GO_TO_POSITION)
            ship->showOrderVisuals();
    });
    return any;
}

bool Tactical::orderAtEmptySpace()
{
    rebuildOwnCommandedShips();
    if (commandedShips.empty() || !mapCam)
        return false;
    // A screen point gives a ray, not a place. The horizontal plane at the front ship's height
    // fixes the point, so the route starts level with that ship; the order itself goes out with a
    // later left click.
    const float height = commandedShips.front()->getPosition().y;
    startMoveRoute(mapCam->pickPlanePoint(pointer.x, pointer.y, height));
    return true;
}
