#include "ai/AttackNodes.h"

#include <ostream>

#include "ai/Steering.h"
#include "common/XmlValues.h"
#include "ships/Ship.h"

AttackNode::AttackNode(PhysicalObject* target, WorldManager* world, Ship* ship)
    : AINode(world, ship, AI_NODE_ATTACK), target(target)
{
}

void AttackNode::start()
{
    AINode::start();
    ship->setTarget(target);
}

bool AttackNode::update(float frameTime)
{
    dt = frameTime;
    if (ship->getTarget() != target)
        ship->setTarget(target);
    const float range = ship->getEngageRangeOrDefault();
    if (steering::steerToward(*ship, target->getPosition(), range, ship->getMaxSpeed()))
        ship->turnTowardPoint(target->getPosition());
    return false;
}

std::string AttackNode::getDescription() const
{
    return "Attacking " + target->getDisplayName();
}

void AttackNode::saveXml(std::ostream& out, bool active) const
{
    writeBaseXml(out, active);
    writeStringElement(out, "target", target->getName(), 3);
    writeEndXml(out, active);
}
