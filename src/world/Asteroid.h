// A rock of the map: sheds a smaller asteroid each time enough damage has landed on it, breaks into
// its death spawn when destroyed, and may carry a life timer that breaks it up by itself. Ore
// asteroids carry the ore that mining ships haul home.
#pragma once
#include <iosfwd>
#include <string>

#include <OgreQuaternion.h>
#include <OgreVector.h>

#include "world/PhysicalObject.h"

class AsteroidDefinition;

enum AsteroidType
{
    ASTEROID_MINEABLE = 0,
    ASTEROID_ORE = 1
};

class Asteroid : public PhysicalObject
{
public:
    Asteroid(WorldManager* worldManager, const std::string& name, const std::string& displayName,
             const Ogre::Quaternion& orientation, const Ogre::Vector3& position, const AsteroidDefinition* definition);

    // True once the asteroid is to be removed.
    bool update(float dt);

    void takeDamage(float amount, PhysicalObject* attacker, const Ogre::Vector3& hitPoint,
                    const Ogre::Quaternion& hitOrientation, PhysicalObject* aimedAt) override;
    // The instant and beam weapons' hit: no must-survive floor, no hit flags.
    void takeWeaponHit(float amount, const Ogre::Vector3& hitPoint, const Ogre::Quaternion& hitOrientation);
    void checkDeath() override;
    // Breaks the asteroid into its death spawn, once.
    void onDestroyed() override;
    const ObjectDefinition* getDefinition() const override;
    const AsteroidDefinition* getAsteroidDefinition() const { return asteroidDefinition; }

    // The timer runs when it is above 0; at 0 or below the asteroid breaks up.
    void setLifeTimer(float seconds);
    float getLifeTimer() const { return lifeTimer; }
    bool isLifeTimerRunning() const { return lifeTimerRunning; }
    int getAsteroidType() const;
    float getChildSpawnDamage() const { return childSpawnDamage; }
    float getAccumulatedDamage() const { return accumulatedDamage; }

    // Ore the asteroid still holds: an ore dock moves it into its storage, and an asteroid released
    // from a dock comes back with what the dock did not take.
    int getOreValue() const { return oreValue; }
    void setOreValue(int value) { oreValue = value; }

    // The "asteroid" element of a save (the common values in between); the world reads the id.
    void saveXml(std::ostream& file) const;
    // Second load pass, from the kept element.
    void loadXml();

private:
    void shedChild(float amount, const Ogre::Vector3& hitPoint, const Ogre::Quaternion& hitOrientation);
    void breakUp();
    std::string nextChildName(const std::string& stem) const;

    const AsteroidDefinition* asteroidDefinition;
    float childSpawnDamage = 0.0f;
    float accumulatedDamage = 0.0f;
    bool lifeTimerRunning = false;
    float lifeTimer = 0.0f;
    int oreValue = 0;
};
