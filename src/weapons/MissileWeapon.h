// A missile launcher: while its trigger is held and it may fire, it has the world launch one missile
// per barrel, all at once or one barrel at a time, from a launch node turned by the mount's angles.
#pragma once
#include <string>
#include <vector>

#include "weapons/Hardpoint.h"

class MissileDefinition;

class MissileWeapon : public Hardpoint
{
public:
    // mountAngles: pitch, yaw and roll of the launch direction in degrees, turned in that order.
    MissileWeapon(WorldManager* world, const std::string& name, PhysicalObject* owner, Ogre::SceneNode* mountNode,
                  const std::vector<Ogre::Vector3>& barrels, const WeaponDefinition* definition,
                  const Ogre::Vector3& mountAngles, bool bTurretMounted);
    ~MissileWeapon() override;

    // aimPoint is not used: missiles find their own way.
    void update(float dt, const Ogre::Vector3& shooterVelocity, const Ogre::Vector3& aimPoint,
                PhysicalObject* target, bool trigger) override;
    bool isMissileWeapon() const override { return true; }
    float getAimTolerance() const override { return 30.0f; }
    void setAimOrientation(const Ogre::Quaternion&) override {}

    Ogre::Vector3 getMountAngles() const { return mountAngles; }
    const WeaponDefinition* getLauncherDefinition() const { return launcherDefinition; }
    const MissileDefinition* getMissileDefinition() const { return missileDefinition; }
    Ogre::SceneNode* getLaunchNode() const { return launchNode; }

private:
    void fireBarrel(int barrel, const Ogre::Vector3& shooterVelocity, const Ogre::Quaternion& orientation);
    void fireAllBarrels(const Ogre::Vector3& shooterVelocity, const Ogre::Quaternion& orientation);
    void fireNextBarrel(const Ogre::Vector3& shooterVelocity, const Ogre::Quaternion& orientation);
    void setReFireTimer();

    const WeaponDefinition* launcherDefinition;
    const MissileDefinition* missileDefinition = nullptr;
    Ogre::SceneNode* launchNode = nullptr;
    Ogre::Vector3 mountAngles;
};
