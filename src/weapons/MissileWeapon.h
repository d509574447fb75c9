// STAND-IN until the missile launchers' own code is written: range, speed and damage from the missile
// definition, the hardpoint's magazine and timers, a shot is only counted and no missile leaves.
#pragma once
#include <string>
#include <vector>

#include "weapons/Hardpoint.h"

// Missile launchers: range = (life − time till cruise) × cruise speed of the missile (of its MIRV child
// when it has one); projectile speed = the missile's launch speed.
class MissileWeapon : public Hardpoint
{
public:
    MissileWeapon(WorldManager* world, const std::string& name, PhysicalObject* owner, Ogre::SceneNode* mountNode,
                  const std::vector<Ogre::Vector3>& barrels, const WeaponDefinition* definition,
                  const Ogre::Vector3& mountAngles, bool bTurretMounted);
    bool isMissileWeapon() const override { return true; }
    float getAimTolerance() const override { return 30.0f; }
    // Pitch, yaw and roll of the launch direction, degrees.
    Ogre::Vector3 getMountAngles() const { return mountAngles; }

private:
    Ogre::Vector3 mountAngles;
};
