#include "ai/CargoNodes.h"

#include <ostream>

#include <rapidxml/rapidxml.hpp>

#include "ai/Steering.h"
#include "common/XmlValues.h"
#include "ships/Ship.h"

TransportShipNode::TransportShipNode(PhysicalObject* supplier, PhysicalObject* destination, WorldManager* world,
                                     Ship* ship)
    : AINode(world, ship, AI_NODE_CARGO), supplier(supplier), destination(destination)
{
    bPersistent = true;
}

bool TransportShipNode::update(float frameTime)
{
    dt = frameTime;
    PhysicalObject* goal = stage == 0 ? supplier : destination;
    if (!goal)
        return true;
    // The transport itself as supplier: the cargo is already aboard.
    if (goal == ship || steering::steerToward(*ship, goal->getPosition(), steering::objectArrival(*ship, *goal),
                                              ship->getMaxSpeed()))
        ++stage;
    return stage > 1;
}

std::string TransportShipNode::getDescription() const
{
    return "Transporting cargo";
}

void TransportShipNode::saveXml(std::ostream& out, bool active) const
{
    writeBaseXml(out, active);
    writeStringElement(out, "transportRoute", routeKey, 3);
    writeRealElement(out, "stage", stage, 3);
    writeEndXml(out, active);
}

void TransportShipNode::loadXml(rapidxml::xml_node<char>* element)
{
    readBaseXml(element);
    if (element)
        stage = readIntChild(element, "stage");
}
