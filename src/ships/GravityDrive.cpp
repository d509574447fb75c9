#include "ships/GravityDrive.h"

#include <algorithm>
#include <ostream>

#include <OgreSceneManager.h>
#include <OgreSceneNode.h>
#include <rapidxml/rapidxml.hpp>

#include "common/Log.h"
#include "common/SceneQueries.h"
#include "common/XmlValues.h"
#include "data/ShipDefinition.h"
#include "platform/Particles.h"
#include "ships/Ship.h"
#include "sound/SoundObject.h"
#include "world/WorldManager.h"

namespace {

// Within this distance of the hop the jump ends (and never starts).
constexpr float HOP_CLEARANCE = 950.0f;
constexpr float JUMP_CRUISE_FACTOR = 3.0f;
constexpr float EXIT_CRUISE_FACTOR = 1.5f;
constexpr float JUMP_SPEED_FACTOR = 25.0f;
// The spool-up counts as fast enough a little before three times cruise, so that a ship whose flight
// assist holds exactly that speed still jumps.
constexpr float JUMP_SPEED_SLACK = 0.5f;
constexpr int JUMP_MULTIPLIER = 20;
constexpr int EXIT_MULTIPLIER = 200;
// The tunnel opens this far ahead of the ship and is drawn up to this distance from the camera.
constexpr float EFFECT_AHEAD = 1000.0f;
constexpr float EFFECT_RENDERING_DISTANCE = 3000.0f;

} // namespace

GravityDrive::GravityDrive(Ship* ship, float cooldown)
    : ship(ship), jumpThreshold(-JUMP_CRUISE_FACTOR * ship->getMaxSpeed()),
      exitThreshold(-EXIT_CRUISE_FACTOR * ship->getMaxSpeed()), cooldown(cooldown)
{
}

GravityDrive::~GravityDrive()
{
    delete enterSound;
    delete exitSound;
    releaseEffect();
}

float GravityDrive::cruiseSpeed() const
{
    return ship->getMaxSpeed();
}

float GravityDrive::forwardSpeed() const
{
    return ship->getLocalLinearVelocity().z;
}

// --- Frame update -----------------------------------------------------------------------------------

void GravityDrive::update(float dt)
{
    frameTime = dt;
    if (!engaged)
    {
        if (cooldownRemaining > 0.0f)
            cooldownRemaining -= dt;
        return;
    }
    switch (stage)
    {
    case 0:
        if (forwardSpeed() < jumpThreshold + JUMP_SPEED_SLACK && isApproaching())
            startJump();
        break;
    case 1:
        if (forwardSpeed() > jumpThreshold || !isApproaching())
            stop();
        break;
    default:
        ship->setTargetSpeed(0.0f);
        ship->setFlightAssist(true);
        if (forwardSpeed() > exitThreshold && forwardSpeed() < -exitThreshold)
        {
            finish();
            ship->setTargetSpeed(cruiseSpeed());
        }
        break;
    }
}

bool GravityDrive::isApproaching()
{
    // Without a hop (it left the world, or a save named one that is gone) there is nothing to close on.
    if (!hop)
        return false;
    const float distance = ship->getPosition().distance(hop->getPosition());
    const bool approaching = previousDistance > distance && distance > HOP_CLEARANCE;
    previousDistance = distance;
    return approaching;
}

// --- Stages -----------------------------------------------------------------------------------------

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
    // Through the target-speed operation: the mover keeps forward speeds negative, a raw value would
    // send the ship backwards.
    ship->setTargetSpeed(JUMP_SPEED_FACTOR * cruiseSpeed());
    ship->setFlightAssist(true);
    stage = 1;
    playEnterSound();
    startEffect();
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
    playExitSound();
    if (effect)
        effect->stopFade();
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

// --- Sounds and the tunnel effect -------------------------------------------------------------------

void GravityDrive::playEnterSound()
{
    if (!enterSound)
        enterSound = ship->getWorldManager()->createSound(ship->getShipDefinition()->gravityDriveEnterSoundID,
                                                          ship->getName() + "g-enter", ship->getSceneNode());
    if (enterSound)
        enterSound->play();
}

void GravityDrive::playExitSound()
{
    if (!exitSound)
        exitSound = ship->getWorldManager()->createSound(ship->getShipDefinition()->gravityDriveExitSoundID,
                                                         ship->getName() + "g-exit", ship->getSceneNode());
    if (exitSound)
        exitSound->play();
}

void GravityDrive::startEffect()
{
    const std::string& templateName = ship->getShipDefinition()->gravityDriveParticleSystem;
    Ogre::SceneNode* shipNode = ship->getSceneNode();
    if (templateName.empty() || !shipNode)
        return;
    if (!effectNode)
    {
        effectNode = shipNode->createChildSceneNode(ship->getName() + "grav-sys", Ogre::Vector3::ZERO,
                                                    Ogre::Quaternion::IDENTITY);
        effectNode->translate(0.0f, 0.0f, -EFFECT_AHEAD, Ogre::Node::TS_PARENT);
    }
    if (!effect)
    {
        // An unknown template leaves the jump without its tunnel (the particle layer logs the name).
        effect = ship->getWorldManager()->createParticleSystem(effectNode->getName(), templateName);
        if (!effect)
            return;
        effect->setTightBoundingBox(true);
        setUnpickable(effect);
        effect->setRenderingDistance(EFFECT_RENDERING_DISTANCE);
        effectNode->attachObject(effect);
    }
    effect->start();
}

void GravityDrive::releaseEffect()
{
    if (effect)
    {
        if (effect->isAttached())
            effect->detachFromParent();
        ship->getWorldManager()->destroyParticleSystem(effect);
        effect = nullptr;
    }
    if (effectNode)
    {
        effectNode->detachAllObjects();
        if (effectNode->getParentSceneNode())
            effectNode->getParentSceneNode()->removeChild(effectNode);
        effectNode->getCreator()->destroySceneNode(effectNode);
        effectNode = nullptr;
    }
}

// --- Saving -----------------------------------------------------------------------------------------

PhysicalObject* GravityDrive::findHop(const std::string& name) const
{
    WorldManager* world = ship->getWorldManager();
    if (!world || name.empty())
        return nullptr;
    if (PhysicalObject* object = world->findObjectByName(name))
        return object;
    // Planets are hops too, and the world's finder leaves them out.
    for (PhysicalObject* planet : world->getPlanets())
        if (planet->getName() == name)
            return planet;
    return nullptr;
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
    // A hop that is no longer there stays null: the jump then brakes out at its first check.
    const std::string hopName = readStringChild(element, "nearestGravityHop");
    hop = findHop(hopName);
    if (engaged && !hop)
        logMessage("GravityDrive: saved hop \"" + hopName + "\" of ship \"" + ship->getName() +
                   "\" is not in the world; the drive lets it go");
    if (engaged && (stage < 0 || stage > 2))
    {
        logMessage("GravityDrive: saved stage " + std::to_string(stage) + " of ship \"" + ship->getName() +
                   "\" is unknown; the spool-up starts over");
        stage = 0;
    }
    if (!engaged)
    {
        hop = nullptr;
        stage = 0;
        return;
    }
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
