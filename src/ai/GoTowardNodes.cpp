#include "ai/GoTowardNodes.h"

#include <ostream>

#include <rapidxml/rapidxml.hpp>

#include "ai/Steering.h"
#include "common/XmlValues.h"
#include "ships/Ship.h"

GoTowardPositionNode::GoTowardPositionNode(const Ogre::Vector3& destination, WorldManager* world, Ship* ship,
                                           int aiNodeType)
    : AINode(world, ship, aiNodeType), destination(destination), arrivalDistance(steering::positionArrival(*ship)),
      goSpeed(ship->getMaxSpeed())
{
}

bool GoTowardPositionNode::moveUpdate()
{
    return steering::steerToward(*ship, destination + appendPosition, arrivalDistance, goSpeed);
}

bool GoTowardPositionNode::update(float frameTime)
{
    dt = frameTime;
    return moveUpdate();
}

std::string GoTowardPositionNode::getDescription() const
{
    return "Going toward position";
}

void GoTowardPositionNode::writeGoTowardXml(std::ostream& out) const
{
    writeVector3Element(out, "goToPosition", destination, 3);
    writeVector3Element(out, "appendPosition", appendPosition, 3);
    writeRealElement(out, "goToDistance", arrivalDistance, 3);
    writeRealElement(out, "goToSpeed", goSpeed, 3);
}

void GoTowardPositionNode::saveXml(std::ostream& out, bool active) const
{
    writeBaseXml(out, active);
    writeGoTowardXml(out);
    writeEndXml(out, active);
}

void GoTowardPositionNode::loadXml(rapidxml::xml_node<char>* element)
{
    readBaseXml(element);
    if (!element)
        return;
    if (element->first_node("goToPosition"))
        readVector3Child(destination, element, "goToPosition");
    if (element->first_node("appendPosition"))
        readVector3Child(appendPosition, element, "appendPosition");
    if (element->first_node("goToDistance"))
        arrivalDistance = readRealChild(element, "goToDistance");
    if (element->first_node("goToSpeed"))
        goSpeed = readRealChild(element, "goToSpeed");
}

GoToPositionNode::GoToPositionNode(const Ogre::Vector3& position, WorldManager* world, Ship* ship)
    : GoTowardPositionNode(position, world, ship, AI_NODE_GO_TO_POSITION)
{
    bPersistent = true;
}

void GoToPositionNode::start()
{
    AINode::start();
    releaseShipTarget();
}

std::string GoToPositionNode::getDescription() const
{
    return "Going to position";
}

GoToPositionsNode::GoToPositionsNode(std::vector<Ogre::Vector3> points, WorldManager* world, Ship* ship)
    : AINode(world, ship, AI_NODE_GO_TO_POSITIONS), route(points.begin(), points.end())
{
    bPersistent = true;
}

void GoToPositionsNode::start()
{
    AINode::start();
    releaseShipTarget();
}

bool GoToPositionsNode::update(float frameTime)
{
    dt = frameTime;
    const float arrival = steering::positionArrival(*ship);
    while (!route.empty() && steering::steerToward(*ship, route.front(), arrival, ship->getMaxSpeed()))
        route.pop_front();
    return route.empty();
}

std::string GoToPositionsNode::getDescription() const
{
    return "Following route";
}

void GoToPositionsNode::saveXml(std::ostream& out, bool active) const
{
    writeBaseXml(out, active);
    for (const Ogre::Vector3& point : route)
        writeVector3Element(out, ROUTE_KEY, point, 3);
    writeEndXml(out, active);
}

void GoToPositionsNode::loadXml(rapidxml::xml_node<char>* element)
{
    readBaseXml(element);
    if (!element)
        return;
    route.clear();
    for (rapidxml::xml_node<char>* point = element->first_node(ROUTE_KEY); point; point = point->next_sibling(ROUTE_KEY))
        route.push_back(readVector3(point));
}
