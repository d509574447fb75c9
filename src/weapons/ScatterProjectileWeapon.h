// A gun that fires a cluster of pellets per barrel, each turned a little further from the one before.
#pragma once
#include "weapons/ProjectileWeapon.h"

class ScatterProjectileWeapon : public ProjectileWeapon
{
public:
    ScatterProjectileWeapon(WorldManager* world, const std::string& name, PhysicalObject* owner,
                            Ogre::SceneNode* mountNode, const std::vector<Ogre::Vector3>& barrels,
                            const ProjectileWeaponDefinition* definition, bool bTurretMounted);

    void fireSalvo(const Ogre::Vector3& shooterVelocity) override;
    void fireNextBarrel(const Ogre::Vector3& shooterVelocity) override;

    int getPelletsPerShot() const { return pelletsPerShot; }
    int getScatterYaw() const { return scatterYaw; }
    int getScatterPitch() const { return scatterPitch; }

private:
    // The barrel's pellets, each turned by a random angle pair from the previous one.
    void firePellets(int barrel, const Ogre::Vector3& shooterVelocity);

    int pelletsPerShot = 1;
    int scatterYaw = 1;   // tenths of a degree about x
    int scatterPitch = 1; // tenths of a degree about y
};
