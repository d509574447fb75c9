// STAND-IN until the afterburner's own code is written.
#include "ships/Afterburner.h"

#include <ostream>

#include <rapidxml/rapidxml.hpp>

#include "common/XmlValues.h"
#include "data/ShipDefinition.h"
#include "ships/GravityDrive.h"
#include "ships/Ship.h"

namespace {

// A plain engage burns this long unless it is repeated.
constexpr float ENGAGE_SECONDS = 0.2f;
// Below this much capacity a resting afterburner does not light.
constexpr float MIN_CAPACITY_TO_LIGHT = 0.3f;

} // namespace

Afterburner::Afterburner(Ship* ship) : ship(ship)
{
    const ShipDefinition* definition = ship->getShipDefinition();
    if (!definition)
        return;
    maxCapacity = capacity = definition->afterburnerCapacity;
    // A recharge time of zero or less would divide by nothing: the capacity then comes back at once.
    rechargeRate = definition->afterburnerRecharge > 0.0f ? maxCapacity / definition->afterburnerRecharge : maxCapacity;
    boost = -(ship->getMaxSpeed() * definition->afterburnerMultiplier);
}

bool Afterburner::driveJumping() const
{
    const GravityDrive* drive = ship->getGravityDrive();
    return drive && drive->isJumping();
}

void Afterburner::engage()
{
    if (driveJumping())
        return;
    if (!active && capacity < MIN_CAPACITY_TO_LIGHT)
        return;
    timeAfterLastFire = ENGAGE_SECONDS;
    ship->setAfterburnerBurning(true);
    active = true;
}

bool Afterburner::engageFullSequence()
{
    if (driveJumping())
        return true;
    fullSequence = true;
    engage();
    return false;
}

void Afterburner::update(float dt)
{
    frameTime = dt;
    if (active)
        burn();
    else
        rest();
}

void Afterburner::burn()
{
    capacity -= frameTime;
    if (capacity < 0.0f)
    {
        capacity = 0.0f;
        endBurn();
        return;
    }
    timeAfterLastFire -= frameTime;
    if (timeAfterLastFire < 0.0f && !fullSequence)
    {
        endBurn();
        return;
    }
    // The boost is this frame's forward push, the same change of velocity a thrust request would make.
    ship->addLocalLinearVelocity(0.0f, 0.0f, boost * frameTime);
}

void Afterburner::rest()
{
    if (timeAfterLastFire > 0.0f)
    {
        timeAfterLastFire -= frameTime;
        return;
    }
    if (capacity < maxCapacity)
        capacity += rechargeRate * frameTime;
}

void Afterburner::endBurn()
{
    ship->setAfterburnerBurning(false);
    active = false;
    fullSequence = false;
}

void Afterburner::saveXml(std::ostream& file) const
{
    writeTag(file, "afterburner", 1);
    writeBoolElement(file, "bFullSequence", fullSequence, 2);
    writeBoolElement(file, "bActive", active, 2);
    writeRealElement(file, "timeAfterLastFire", timeAfterLastFire, 2);
    writeRealElement(file, "capacity", capacity, 2);
    writeTag(file, "/afterburner", 1);
}

void Afterburner::loadXml(rapidxml::xml_node<char>* shipElement)
{
    rapidxml::xml_node<char>* element = shipElement ? shipElement->first_node("afterburner") : nullptr;
    if (!element)
        return;
    // The saved values come last: engaging checks the capacity the ship was built with.
    if (readBoolChild(element, "bActive"))
        engage();
    if (readBoolChild(element, "bFullSequence"))
        engageFullSequence();
    timeAfterLastFire = readRealChild(element, "timeAfterLastFire");
    capacity = readRealChild(element, "capacity");
}
