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
    // Counts the shots the magazine and timers allow while the trigger is held; launches nothing.
    void update(float dt, const Ogre::Vector3& shooterVelocity, const Ogre::Vector3& aimPoint,
                PhysicalObject* target, bool trigger) override;
    bool isMissileWeapon() const override { return true; }
    float getAimTolerance() const override { return 30.0f; }
    // Pitch, yaw and roll of the launch direction, degrees.
    Ogre::Vector3 getMountAngles() const { return mountAngles; }

private:
    void fireBarrels();
    void fireOne();

    Ogre::Vector3 mountAngles;
};
