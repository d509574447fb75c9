/*
 * Builds a piece of wreckage from its record and ends it by one of two routes: a life timer run
 * out in update, or damage found in checkDeath. Both meet in onDestroyed, which spawns the
 * explosion and raises removeNow, the flag that update returns.
 */
#include "world/Debris.h"

#include <ostream>

#include "common/XmlValues.h"
#include "data/DebrisDefinition.h"
#include "world/RockVisual.h"
#include "world/WorldManager.h"

Debris::Debris(WorldManager* worldManager, const std::string& name, const Ogre::Quaternion& orientation,
               const Ogre::Vector3& position, const DebrisDefinition* definition)
    : PhysicalObject(worldManager, name, std::string(), definition, OBJECT_DEBRIS, 0), debrisDefinition(definition)
{
    // Without a record the base class's health stays, and the explosion id later falls back to 0.
    if (definition)
        maxHealth = health = definition->health;
    buildRock(*this, definition, position, orientation);
    startLifeTimer();
    if (definition)
        createDamageEffects(definition->damagePoints);
    // Wreckage burns from its first frame.
    startAllDamageEffects();
}

const ObjectDefinition* Debris::getDefinition() const
{
    return debrisDefinition;
}

bool Debris::update(float dt)
{
    frameTime = dt;
    if (lifeRunsOut(lifeTimerRunning, lifeTimer, dt))
        onDestroyed();
    return removeNow;
}

void Debris::startLifeTimer()
{
    setLifeTimer(debrisDefinition ? debrisDefinition->timeToLive : 0.0f);
}

void Debris::setLifeTimer(float seconds)
{
    lifeTimer = seconds;
    // A time of 12 starts the countdown; 0 or a negative time is stored with the timer stopped.
    lifeTimerRunning = seconds > 0.0f;
}

void Debris::checkDeath()
{
    // A piece with exactly 0 health survives.
    if (health < 0.0f)
        onDestroyed();
}

void Debris::onDestroyed()
{
    // A piece shot in the frame its time runs out explodes once.
    if (removeNow)
        return;
    worldManager->spawnExplosion(getPosition(), debrisDefinition ? debrisDefinition->explosionID : 0,
                                 getLinearVelocity(), Ogre::Quaternion::IDENTITY, true);
    dead = true;
    removeNow = true;
}

void Debris::saveXml(std::ostream& file) const
{
    writeTag(file, "debris", 0);
    PhysicalObject::saveXml(file);
    writeStringElement(file, "debrisID", debrisDefinition ? debrisDefinition->objectID : std::string(), 1);
    writeRealElement(file, "lifeTimer", lifeTimer, 1);
    writeTag(file, "/debris", 0);
}

void Debris::loadXml()
{
    const XmlNode* element = keptElement;
    if (!element)
        return;
    PhysicalObject::loadXml();
    // Replaces the full time set by the constructor, so a saved piece resumes with what it had
    // left.
    setLifeTimer(readRealChild(element, "lifeTimer"));
    restoreSavedOrientation(*this, element);
}
