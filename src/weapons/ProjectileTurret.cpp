/*
 * Builds a turret around a projectile gun and leads its target. Both constructors end in the same
 * finishing steps, the three fire modes hand over to the shared gun routines of the base class,
 * and computeAimPoint() supplies the lead.
 */
#include "weapons/Turret.h"

#include "data/ObjectDefinition.h"
#include "weapons/Hardpoint.h"
#include "world/PhysicalObject.h"

ProjectileTurret::ProjectileTurret(WorldManager* world, PhysicalObject* owner, const std::string& name,
                                   TurretMount mount)
    : Turret(world, owner, name, mount)
{
    finish();
}

ProjectileTurret::ProjectileTurret(WorldManager* world, PhysicalObject* owner, const std::string& name,
                                   TurretMount mount, const TurretDefinition* definition)
    : Turret(world, owner, name, mount, definition)
{
    finish();
}

void ProjectileTurret::finish()
{
    makeWeapon(" h1");
    attachBarrelBones();
    finishWeapon();
    applyMountRotation();
}

void ProjectileTurret::autoAimAndFire(const Ogre::Vector3& ownerVelocity)
{
    gunAutoAimAndFire(ownerVelocity, false);
}

void ProjectileTurret::manualAimAndFire(const Ogre::Vector3& ownerVelocity)
{
    gunManualAimAndFire(ownerVelocity, false);
}

void ProjectileTurret::followAimAndFire(const Ogre::Vector3& ownerVelocity)
{
    gunFollowAimAndFire(ownerVelocity, false);
}

Ogre::Vector3 ProjectileTurret::computeAimPoint(const Ogre::Vector3& ownerVelocity) const
{
    if (!target)
        return aimPoint;
    // Where the target will be when a shot fired now arrives; a gun without a muzzle speed just aims.
    const float speed = weapon ? weapon->getProjectileSpeed() : 0.0f;
    // The lead uses the present distance and the velocity relative to the owner. At distance 1000
    // and speed 500 with a frame of 0.02 s the flight is 2.02 s, so a target crossing at 50 is led
    // by 101 units.
    const float flight = (speed > 0.0f ? targetDistance / speed : 0.0f) + frameTime;
    return target->getPosition() + (target->getLinearVelocity() - ownerVelocity) * flight;
}
