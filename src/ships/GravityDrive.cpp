// STAND-IN until the gravity drive's own code is written.
#include "ships/GravityDrive.h"

#include <algorithm>
#include <ostream>

#include <rapidxml/rapidxml.hpp>

#include "common/XmlValues.h"
#include "ships/Ship.h"
#include "world/WorldManager.h"

namespace {

// Within this distance of the hop the jump ends (and never starts).
constexpr float HOP_CLEARANCE = 950.0f;
constexpr float JUMP_CRUISE_FACTOR = 3.0f;
constexpr float EXIT_CRUISE_FACTOR = 1.5f;
constexpr float JUMP_SPEED_FACTOR = 25.0f;
constexpr int JUMP_MULTIPLIER = 20;
constexpr int EXIT_MULTIPLIER = 200;

} // namespace

GravityDrive::GravityDrive(Ship* ship, float cooldown)
    : ship(ship), jumpThreshold(-JUMP_CRUISE_FACTOR * ship->getMaxSpeed()),
      exitThreshold(-EXIT_CRUISE_FACTOR * ship->getMaxSpeed()), cooldown(cooldown)
{
}

float GravityDrive::cruiseSpeed() const
{
    return ship->getMaxSpeed();
}

float GravityDrive::forwardSpeed() const
{
    return ship->getLocalLinearVelocity().z;
}

void GravityDrive::update(float dt)
{
    frameTime = dt;
    if (!engaged)
    {
        if (cooldownRemaining > 0.0f)
            cooldownRemaining -= dt;
        return;
    }
    // The hop may have left the world since the last frame: the drive only trusts it while the world
    // still holds it under its name.
    if (hop && !hopStillInWorld())
        forgetObject(hop);
    if (!engaged)
        return;
    switch (stage)
    {
    case 0:
        if (forwardSpeed() < jumpThreshold + 0.5f && isApproaching())
            startJump();
        break;
    case 1:
        if (forwardSpeed() > jumpThreshold || !isApproaching())
            stop();
        break;
    default:
        ship->setTargetForwardSpeed(0.0f);
        ship->setFlightAssist(true);
        if (forwardSpeed() > exitThreshold && forwardSpeed() < -exitThreshold)
        {
            finish();
            ship->setTargetSpeed(cruiseSpeed());
        }
        break;
    }
}

bool GravityDrive::hopStillInWorld() const
{
    WorldManager* world = ship->getWorldManager();
    return world && world->findObjectByName(hopName) == hop;
}

bool GravityDrive::isApproaching()
{
    if (!hop)
        return false;
    const float distance = ship->getPosition().distance(hop->getPosition());
    const bool approaching = previousDistance > distance && distance > HOP_CLEARANCE;
    previousDistance = distance;
    return approaching;
}

bool GravityDrive::engage(PhysicalObject* target)
{
    if (!target || cooldownRemaining > 0.0f)
        return false;
    WorldManager* world = ship->getWorldManager();
    if (!world)
        return false;
    const auto hops = world->getNextGravityHops(ship);
    if (std::find(hops.begin(), hops.end(), target) == hops.end())
        return false;
    hop = target;
    hopName = target->getName();
    engaged = true;
    stage = 0;
    previousDistance = ship->getPosition().distance(hop->getPosition());
    stopDistance = hop->getRadius() / 2.0f + HOP_CLEARANCE;
    return true;
}

void GravityDrive::startJump()
{
    jumpThreshold = -(JUMP_CRUISE_FACTOR * cruiseSpeed());
    cooldownRemaining = cooldown;
    ship->setForwardMultiplier(JUMP_MULTIPLIER);
    ship->setReverseMultiplier(JUMP_MULTIPLIER);
    ship->setTargetSpeed(JUMP_SPEED_FACTOR * cruiseSpeed());
    ship->setFlightAssist(true);
    stage = 1;
}

void GravityDrive::stop()
{
    if (!engaged)
        return;
    if (stage == 0)
    {
        finish();
        return;
    }
    ship->setForwardMultiplier(EXIT_MULTIPLIER);
    ship->setReverseMultiplier(EXIT_MULTIPLIER);
    ship->setLateralMultiplier(EXIT_MULTIPLIER);
    stage = 2;
}

void GravityDrive::finish()
{
    ship->setForwardMultiplier(1);
    ship->setReverseMultiplier(1);
    ship->setLateralMultiplier(1);
    engaged = false;
    hop = nullptr;
    stage = 0;
}

void GravityDrive::forgetObject(PhysicalObject* object)
{
    if (!object || object != hop)
        return;
    // Without its hop the drive can only brake out of the jump.
    if (stage == 0)
        finish();
    else
    {
        stop();
        hop = nullptr;
    }
}

void GravityDrive::saveXml(std::ostream& file) const
{
    if (!engaged)
        return;
    writeTag(file, "gravityDrive", 1);
    writeBoolElement(file, "bGravityDriveActive", engaged, 2);
    writeRealElement(file, "stage", stage, 2);
    writeRealElement(file, "stopDistance", stopDistance, 2);
    writeRealElement(file, "previousDistance", previousDistance, 2);
    writeStringElement(file, "nearestGravityHop", hop ? hop->getName() : std::string(), 2);
    writeTag(file, "/gravityDrive", 1);
}

void GravityDrive::loadXml(rapidxml::xml_node<char>* shipElement)
{
    rapidxml::xml_node<char>* element = shipElement ? shipElement->first_node("gravityDrive") : nullptr;
    if (!element)
        return;
    engaged = readBoolChild(element, "bGravityDriveActive");
    stage = readIntChild(element, "stage");
    stopDistance = readRealChild(element, "stopDistance");
    previousDistance = readRealChild(element, "previousDistance");
    WorldManager* world = ship->getWorldManager();
    hopName = readStringChild(element, "nearestGravityHop");
    hop = world ? world->findObjectByName(hopName) : nullptr;
    if (!engaged)
        return;
    switch (stage)
    {
    case 1:
        startJump();
        break;
    case 2:
        stop();
        break;
    default:
    {
        // The spool-up starts over, with the hop and the cooldown checked anew.
        PhysicalObject* target = hop;
        engaged = false;
        hop = nullptr;
        stage = 0;
        engage(target);
        break;
    }
    }
}
