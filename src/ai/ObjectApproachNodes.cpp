#include "ai/ObjectApproachNodes.h"

#include <ostream>

#include <rapidxml/rapidxml.hpp>

#include "ai/Steering.h"
#include "common/XmlValues.h"
#include "ships/Ship.h"
#include "world/WorldManager.h"

GoToObjectNode::GoToObjectNode(PhysicalObject* object, WorldManager* world, Ship* ship, int aiNodeType)
    : GoTowardPositionNode(object->getPosition(), world, ship, aiNodeType), object(object)
{
    arrivalDistance = steering::objectArrival(*ship, *object);
}

void GoToObjectNode::start()
{
    AINode::start();
    releaseShipTarget();
}

bool GoToObjectNode::update(float frameTime)
{
    dt = frameTime;
    destination = object->getPosition();
    return moveTowardDestination();
}

std::string GoToObjectNode::getDescription() const
{
    return "Going to " + object->getDisplayName();
}

void GoToObjectNode::saveXml(std::ostream& out, bool active) const
{
    writeBaseXml(out, active);
    writeGoTowardXml(out);
    writeStringElement(out, objectKey(), object->getName(), 3);
    writeOwnXml(out);
    writeEndXml(out, active);
}

CollideWithObjectNode::CollideWithObjectNode(PhysicalObject* object, WorldManager* world, Ship* ship)
    : GoToObjectNode(object, world, ship, AI_NODE_COLLIDE_WITH_OBJECT)
{
    arrivalDistance = 0.0f;
}

bool CollideWithObjectNode::update(float frameTime)
{
    // Rams on: the contact (an ore dock taking the asteroid, a pod bay taking the pod) ends it.
    GoToObjectNode::update(frameTime);
    return false;
}

std::string CollideWithObjectNode::getDescription() const
{
    return "Collecting " + object->getDisplayName();
}

DockWithObjectNode::DockWithObjectNode(PhysicalObject* object, WorldManager* world, Ship* ship)
    : GoToObjectNode(object, world, ship, AI_NODE_DOCK_WITH_OBJECT)
{
    arrivalDistance = 0.0f;
}

bool DockWithObjectNode::update(float frameTime)
{
    // The docking volume takes the ship on contact; until then it flies in.
    GoToObjectNode::update(frameTime);
    return false;
}

std::string DockWithObjectNode::getDescription() const
{
    return "Docking with " + object->getDisplayName();
}

void DockWithObjectNode::writeOwnXml(std::ostream& out) const
{
    writeRealElement(out, "stage", stage, 3);
    writeRealElement(out, "utilityTimer", utilityTimer, 3);
}

void DockWithObjectNode::loadXml(rapidxml::xml_node<char>* element)
{
    GoToObjectNode::loadXml(element);
    if (!element)
        return;
    stage = readIntChild(element, "stage");
    utilityTimer = readRealChild(element, "utilityTimer");
}

EnterGateNode::EnterGateNode(PhysicalObject* gate, WorldManager* world, Ship* ship)
    : GoToObjectNode(gate, world, ship, AI_NODE_ENTER_GATE)
{
    arrivalDistance = 0.0f;
}

bool EnterGateNode::update(float frameTime)
{
    // The gate takes the ship once it passes the gate's plane; until then it flies straight in.
    GoToObjectNode::update(frameTime);
    return false;
}

std::string EnterGateNode::getDescription() const
{
    return "Entering " + object->getDisplayName();
}

void EnterGateNode::writeOwnXml(std::ostream& out) const
{
    writeRealElement(out, "stage", stage, 3);
}

void EnterGateNode::loadXml(rapidxml::xml_node<char>* element)
{
    GoToObjectNode::loadXml(element);
    if (element)
        stage = readIntChild(element, "stage");
}

GravityDriveNode::GravityDriveNode(PhysicalObject* object, WorldManager* world, Ship* ship)
    : GoToObjectNode(object, world, ship, AI_NODE_GRAVITY_DRIVE)
{
}

std::string GravityDriveNode::getDescription() const
{
    return "Jumping to " + object->getDisplayName();
}

RetreatNode::RetreatNode(WorldManager* world, Ship* ship) : AINode(world, ship, AI_NODE_RETREAT) {}

RetreatNode::~RetreatNode()
{
    delete goToNode;
}

void RetreatNode::start()
{
    AINode::start();
    if (goToNode)
        return;
    if (PhysicalObject* home = world->nearestOwnBase(ship->getFaction(), ship->getPosition()))
    {
        goToNode = new GoToObjectNode(home, world, ship);
        goToNode->start();
    }
}

bool RetreatNode::update(float frameTime)
{
    dt = frameTime;
    return !goToNode || goToNode->update(frameTime);
}

PhysicalObject* RetreatNode::getTargetObject() const
{
    return goToNode ? goToNode->getTargetObject() : nullptr;
}

std::string RetreatNode::getDescription() const
{
    return "Retreating";
}
