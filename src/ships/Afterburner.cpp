#include "ships/Afterburner.h"

#include <ostream>

#include <rapidxml/rapidxml.hpp>

#include "common/XmlValues.h"
#include "data/ShipDefinition.h"
#include "platform/Particles.h"
#include "ships/GravityDrive.h"
#include "ships/Ship.h"
#include "sound/SoundObject.h"
#include "world/WorldManager.h"

namespace {

// A plain engage burns this long unless it is repeated.
constexpr float ENGAGE_SECONDS = 0.2f;
// Below this much capacity a resting afterburner does not light.
constexpr float MIN_CAPACITY_TO_LIGHT = 0.3f;
// The propulsion direction code of the exhausts that push the ship ahead.
constexpr int DIRECTION_AFT = 10;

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
    // The roar comes from the exhausts when the ship has any.
    const std::vector<EngineEffect>& effects = ship->getEngineEffects();
    Ogre::SceneNode* node = effects.empty() ? ship->getSceneNode() : effects.front().node;
    if (WorldManager* world = ship->getWorldManager())
        sound = world->createSound(definition->afterburnerSoundID, ship->getName() + "afterburnerSound", node);
}

Afterburner::~Afterburner()
{
    delete sound;
}

bool Afterburner::driveJumping() const
{
    const GravityDrive* drive = ship->getGravityDrive();
    return drive && drive->isJumping();
}

// --- Engaging ---------------------------------------------------------------------------------------

void Afterburner::engage()
{
    if (driveJumping())
        return;
    if (!active)
    {
        if (capacity < MIN_CAPACITY_TO_LIGHT)
            return;
        light();
    }
    timeAfterLastFire = ENGAGE_SECONDS;
    ship->setForwardThrusterFired();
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

void Afterburner::light()
{
    for (EngineEffect& effect : ship->getEngineEffects())
    {
        if (effect.direction != DIRECTION_AFT)
            continue;
        if (effect.system)
        {
            effect.system->start();
            effect.system->setAffectorsEnabled(true);
        }
        effect.lit = true;
    }
    if (sound)
        sound->play();
}

void Afterburner::setAftAffectors(bool enabled)
{
    for (EngineEffect& effect : ship->getEngineEffects())
        if (effect.direction == DIRECTION_AFT && effect.system)
            effect.system->setAffectorsEnabled(enabled);
}

// --- Frame update -----------------------------------------------------------------------------------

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
    ship->setForwardThrustRequest(boost * frameTime);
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
    // The exhausts stay lit and fade through the ship's own engine update once the thrust stops.
    setAftAffectors(false);
    if (sound)
        sound->stop();
    ship->setAfterburnerBurning(false);
    active = false;
    fullSequence = false;
}

// --- Saving -----------------------------------------------------------------------------------------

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
