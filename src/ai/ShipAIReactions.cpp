// The manager's own acts: reactions to hits and contacts, objects leaving the world, idle behaviour,
// and the "aiManager" save element with the restore of saved nodes.
#include "ai/ShipAIManager.h"

#include <algorithm>
#include <cmath>
#include <ostream>

#include <rapidxml/rapidxml.hpp>

#include "ai/AIRandom.h"
#include "ai/GoTowardNodes.h"
#include "ai/IdleNodes.h"
#include "ai/ObjectApproachNodes.h"
#include "ai/TravelNodes.h"
#include "ai/TurnNodes.h"
#include "common/Log.h"
#include "common/XmlValues.h"
#include "data/ShipDefinition.h"
#include "ships/Ship.h"
#include "world/WorldManager.h"

namespace {
// Position in the target priority list below which an attacker is answered.
constexpr int PRIORITY_POSITIONS = 4;
// The code of a station in the target priority list.
constexpr int PRIORITY_CODE_STATION = 10;
// A share of full health, not hit points: above one half the ship does not evade.
constexpr float EVADE_HULL = 0.5f;

// rapidxml names are not guaranteed to end in a zero, so the length has to be passed along with
// the pointer.
std::string elementName(const rapidxml::xml_node<char>* element)
{
    return std::string(element->name(), element->name_size());
}
} // namespace

// --- Hits and contacts ------------------------------------------------------------------------------

void ShipAIManager::onShipHit(PhysicalObject* attacker, PhysicalObject* victim)
{
    // attackerTimer works as a cooldown: while it is above zero further hits are ignored, so a
    // burst of fire gives one reaction instead of one per hit.
    if (!bIsActive || attackerTimer > 0.0f || !attacker || victim != ship)
        return;
    if (attacker->getFactionID() == ship->getFactionID())
        return;
    // A direct command outranks the reaction. With no running node the ship does react.
    if (currentNode && currentNode->isDirectCommand())
        return;
    // Set before the reaction, because evadeNow puts the evasion's own time into the same timer.
    // In the other order that time would be overwritten by attackerTimerReset.
    attackerTimer = attackerTimerReset;
    reactToAttacker(attacker);
}

void ShipAIManager::onShipCollision(PhysicalObject* object)
{
    // Contacts reach the running node whether or not the AI is active; waiting nodes hear nothing
    // of them.
    if (object && currentNode)
        currentNode->onCollision(object);
}

void ShipAIManager::onObjectRemoved(PhysicalObject* object)
{
    dropOrdersOn(object);
}

void ShipAIManager::reactToAttacker(PhysicalObject* attacker)
{
    if (shouldEvade(attacker))
        evade(attacker);
}

// Class codes are compared as numbers. Ships above the frigate code never evade. For the rest, a
// station always counts as a threat, and a ship does when its code is at least own - 1: with own
// code n, an attacker coded n - 1 qualifies and one coded n - 2 does not.
bool ShipAIManager::shouldEvade(PhysicalObject* attacker) const
{
    const int own = ownRuleClass();
    if (own > SHIP_CLASS_FRIGATE || ship->getHealthFraction() > EVADE_HULL)
        return false;
    if (attacker->getType() == OBJECT_STATION)
        return true;
    return attacker->getType() == OBJECT_SHIP && ruleClassOf(attacker) >= own - 1;
}

void ShipAIManager::evade(PhysicalObject* attacker)
{
    if (ship->getHealthFraction() < EVADE_HULL)
        evadeNow(attacker);
}

AINode* ShipAIManager::evadeNow(PhysicalObject* attacker)
{
    // Temporary nodes are dropped before the new one is handed over; done afterwards, the drop
    // would also remove the evasion if it is temporary itself.
    dropTemporaryNodes();
    AINode* node = makeEvadeNode(attacker);
    giveOrderNow(node);
    // makeEvadeNode is virtual and may return another kind of node; then attackerTimer keeps the
    // value it had. For a real evasion the timer covers its whole length, so hits taken meanwhile
    // do not restart it.
    if (auto* evasion = dynamic_cast<EvadeObjectNode*>(node))
        attackerTimer = evasion->getEvadeTime();
    return node;
}

bool ShipAIManager::isEngagedNearby() const
{
    // The limit is inclusive: with an engage range of 600, a target of another faction at 1200
    // still counts. The distance is the one the ship reports for its target and is not measured
    // here.
    const PhysicalObject* target = ship->getTarget();
    return target && target->getFactionID() != ship->getFactionID() &&
           ship->getTargetDistance() <= 2.0f * ship->getEngageRange();
}

bool ShipAIManager::isPriorityAttacker(PhysicalObject* attacker) const
{
    int code = 0;
    if (attacker->getType() == OBJECT_SHIP)
        code = ruleClassOf(attacker);
    else if (attacker->getType() == OBJECT_STATION)
        code = PRIORITY_CODE_STATION;
    const ShipDefinition* definition = ship->getShipDefinition();
    if (!definition)
        return false;
    const std::vector<int>& list = definition->targetPriorityList;
    // Positions count from zero: a code found at index 3 qualifies, one found at index 4 does not.
    const auto found = std::find(list.begin(), list.end(), code);
    return found - list.begin() < PRIORITY_POSITIONS;
}

// --- Idle behaviour ---------------------------------------------------------------------------------

void ShipAIManager::idleBehaviour()
{
    if (!tryReturnToParent())
        defaultIdle();
}

// Hook for role managers: true tells idleBehaviour that the ship is taken care of and suppresses
// defaultIdle.
bool ShipAIManager::tryReturnToParent()
{
    return false;
}

AINode* ShipAIManager::defaultIdle()
{
    // A running or waiting order is left alone, so the default never displaces real work; the
    // caller then gets null.
    if (hasOrders())
        return nullptr;
    const int own = ownRuleClass();
    // The position is read now, so the patrol or the hold is tied to the spot where the ship ran
    // out of orders.
    if (own == SHIP_CLASS_FIGHTER || own == SHIP_CLASS_CORVETTE)
        return orderPatrolPosition(ship->getPosition(), ship->getEngageRange());
    return orderHoldPosition(ship->getPosition());
}

// --- Save and load ----------------------------------------------------------------------------------

void ShipAIManager::writeNodes(std::ostream& file) const
{
    // Reflexes are never saved: they make sense only in the moment they were given.
    if (currentNode && !currentNode->isTemporary())
        currentNode->saveXml(file, true);
    // Written front first; loadXml appends in the order it reads, which rebuilds the same queue.
    for (const AINode* node : orders)
        if (!node->isTemporary())
            node->saveXml(file, false);
}

void ShipAIManager::writeManagerValues(std::ostream& file) const
{
    writeBoolElement(file, "bIsActive", bIsActive, 2);
    // Left out when not set, while loadXml reads it regardless, so a missing element has to read
    // as false.
    if (bDeActivateOnComplete)
        writeRealElement(file, "bDeActivateOnComplete", 1, 3);
    writeRealElement(file, "attackerTimer", attackerTimer, 2);
    writeRealElement(file, "aiPosture", aiPosture, 2);
}

void ShipAIManager::saveXml(std::ostream& file) const
{
    writeTag(file, "aiManager", 1);
    writeManagerValues(file);
    writeNodes(file);
    writeTag(file, "/aiManager", 1);
}

void ShipAIManager::loadXml(rapidxml::xml_node<char>* shipElement)
{
    if (!shipElement)
        return;
    // Accepts either the ship's element or the "aiManager" element itself.
    rapidxml::xml_node<char>* element =
        elementName(shipElement) == "aiManager" ? shipElement : shipElement->first_node("aiManager");
    if (!element)
        return;
    // A false value does not switch the AI off; it only leaves the present state as it is.
    if (readBoolChild(element, "bIsActive"))
        activate();
    bDeActivateOnComplete = readBoolChild(element, "bDeActivateOnComplete");
    attackerTimer = readRealChild(element, "attackerTimer");
    // A save without a posture keeps the one the role gave at construction.
    if (element->first_node("aiPosture"))
        setAIPosture(readIntChild(element, "aiPosture"));
    if (rapidxml::xml_node<char>* running = element->first_node("activeAINode"))
        if (AINode* node = restoreNode(running))
        {
            // Started before loading, so the saved stage and timers override what start set up.
            orders.erase(std::remove(orders.begin(), orders.end(), node), orders.end());
            // Makers may hand back a node already held. It has just been taken out of the queue so
            // that it is held once, and this test keeps a reused running node from being deleted
            // and then started.
            if (node != currentNode)
            {
                delete currentNode;
                startNode(node);
            }
            node->loadXml(running);
        }
    for (rapidxml::xml_node<char>* queued = element->first_node("aiNode"); queued;
         queued = queued->next_sibling("aiNode"))
        if (AINode* node = restoreNode(queued))
        {
            // Loaded before the check below, so a reused node takes the saved values too.
            node->loadXml(queued);
            // A reusing maker may hand back a node already held: it stays where it is.
            if (node != currentNode && std::find(orders.begin(), orders.end(), node) == orders.end())
                orders.push_back(node);
        }
}

// Saved orders refer to objects by name, so the world must be filled before the AI is loaded. Null
// makes the caller skip the order.
PhysicalObject* ShipAIManager::restoreObject(rapidxml::xml_node<char>* element, const char* key,
                                             int aiNodeType) const
{
    const std::string name = readStringChild(element, key);
    PhysicalObject* object = world ? world->findObjectByName(name) : nullptr;
    if (!object)
        logMessage("ShipAIManager: \"" + ship->getName() + "\" skips a saved order of type " +
                   std::to_string(aiNodeType) + " on \"" + name + "\", which is not in the world");
    return object;
}

// Builds the node with just what its constructor needs; the caller must then call the node's
// loadXml for the remaining saved state.
AINode* ShipAIManager::restoreNode(rapidxml::xml_node<char>* element)
{
    const int type = readIntChild(element, "aiNodeType");
    auto position = [element](const char* key) {
        Ogre::Vector3 value = Ogre::Vector3::ZERO;
        readVector3Child(value, element, key);
        return value;
    };
    auto named = [this, element, type](const char* key) { return restoreObject(element, key, type); };
    // Declared ahead of the switch because C++ does not let a case label jump past an initialised
    // variable.
    PhysicalObject* object = nullptr;
    switch (type)
    {
    case AI_NODE_IDLE:
        return makeIdleNode();
    case AI_NODE_WAIT:
        return makeWaitNode(0.0f);
    case AI_NODE_HOLD_POSITION:
        return makeHoldNode(position("holdPosition"));
    case AI_NODE_TURN_TO_POSITION:
        return makeTurnNode(position("turnToPosition"));
    case AI_NODE_GO_TOWARD_POSITION:
        return new GoTowardPositionNode(position("goToPosition"), world, ship);
    case AI_NODE_GO_TO_POSITION:
        return makeGoToPositionNode(position("goToPosition"));
    case AI_NODE_GO_TO_POSITIONS:
        // The points themselves are read by the node's load.
        return makeGoToPositionsNode({});
    case AI_NODE_THRUST_TO_POSITION:
        return makeThrustNode(position("thrustToPosition"));
    case AI_NODE_GO_TO_OBJECT:
        return (object = named("goToObject")) ? makeGoToObjectNode(object) : nullptr;
    case AI_NODE_COLLIDE_WITH_OBJECT:
        return (object = named("collideObject")) ? makeCollideNode(object) : nullptr;
    case AI_NODE_DOCK_WITH_OBJECT:
        return (object = named("dockWithObject")) ? makeDockNode(object) : nullptr;
    case AI_NODE_ENTER_GATE:
        return (object = named("gateToBeEntered")) ? makeEnterGateNode(object) : nullptr;
    case AI_NODE_GRAVITY_DRIVE:
        return (object = named("goToObject")) ? new GravityDriveNode(object, world, ship) : nullptr;
    case AI_NODE_TRAVEL_TO_POSITION:
        // TravelToPositionNode plans its hops in the constructor, from where the ship is at that
        // moment, so the ship must already be at its loaded position.
        return makeTravelToPositionNode(position("finalPosition"));
    case AI_NODE_TRAVEL_TO_OBJECT:
        return (object = named("finalObject")) ? makeTravelToObjectNode(object) : nullptr;
    case AI_NODE_ALIGN_WITH_OBJECT:
        return (object = named("alignObject")) ? new AlignWithObjectNode(object, world, ship) : nullptr;
    case AI_NODE_FOLLOW:
        // The saved followPosition lasts only for the running node, which is started before it is
        // loaded. A queued one asks for a new station when it starts.
        return (object = named("followShip")) ? makeFollowNode(object) : nullptr;
    case AI_NODE_FORMATION_FOLLOW:
        return (object = named("followShip")) ? makeFormationFollowNode(object) : nullptr;
    case AI_NODE_PATROL_POSITION:
        // The 100 is replaced by the saved patrolRadius. That value already includes the ship's
        // radius and is assigned, not added: 500 asked by a ship of radius 20 is saved as 520 and
        // comes back as 520.
        return makePatrolPositionNode(position("patrolPosition"), 100.0f);
    case AI_NODE_PATROL_OBJECT:
        return (object = named("patrolObject")) ? makePatrolObjectNode(object, 100.0f) : nullptr;
    case AI_NODE_ATTACK:
        return (object = named("target")) ? makeAttackNode(object) : nullptr;
    case AI_NODE_RETREAT:
        return makeRetreatNode();
    case AI_NODE_RETURN_TO_NEUTRAL:
        return makeReturnToNeutralNode();
    default:
        break;
    }
    // Asked only after the switch, so a role manager can add types but not replace the ones
    // handled above.
    if (AINode* node = restoreRoleNode(type, element))
        return node;
    // Reflexes (9, 10) and child nodes (23) are never written by the game; anything else is foreign.
    logMessage("ShipAIManager: \"" + ship->getName() + "\" skips a saved order of type " + std::to_string(type));
    // loadXml passes over a null node and goes on with the next element, so one bad order does not
    // lose the rest.
    return nullptr;
}

AINode* ShipAIManager::restoreRoleNode(int, rapidxml::xml_node<char>*)
{
    return nullptr;
}
