// Wreckage a dead object leaves (or a map places): burns with every damage effect lit from its first
// frame and explodes when its time to live runs out or damage destroys it.
#pragma once
#include <iosfwd>
#include <string>

#include <OgreQuaternion.h>
#include <OgreVector.h>

#include "world/PhysicalObject.h"

class DebrisDefinition;

class Debris : public PhysicalObject
{
public:
    Debris(WorldManager* worldManager, const std::string& name, const Ogre::Quaternion& orientation,
           const Ogre::Vector3& position, const DebrisDefinition* definition);

    // True once the debris is to be removed.
    bool update(float dt);

    void checkDeath() override;
    // Explodes, once.
    void onDestroyed() override;
    const ObjectDefinition* getDefinition() const override;
    const DebrisDefinition* getDebrisDefinition() const { return debrisDefinition; }

    // The definition's time to live; a time of 0 never runs out.
    void startLifeTimer();
    // A map's own remaining life; the timer runs when it is above 0.
    void setLifeTimer(float seconds);
    float getLifeTimer() const { return lifeTimer; }
    bool isLifeTimerRunning() const { return lifeTimerRunning; }

    // The "debris" element of a save (the common values in between); the world reads the id.
    void saveXml(std::ostream& file) const;
    // Second load pass, from the kept element.
    void loadXml();

private:
    const DebrisDefinition* debrisDefinition;
    bool lifeTimerRunning = false;
    float lifeTimer = 0.0f;
};
