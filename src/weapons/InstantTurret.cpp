/*
 * Builds a turret together with its weapon and hands its three aim-and-fire modes to the shared
 * gun routines, each with true as the last argument. The constructors differ only in the
 * definition and weapon suffix they accept, and each ends in finish().
 */
#include "weapons/Turret.h"

#include "data/ObjectDefinition.h"

namespace {
constexpr float INSTANT_COARSE_DEAD_BAND = 0.25f;
}

InstantTurret::InstantTurret(WorldManager* world, PhysicalObject* owner, const std::string& name, TurretMount mount)
    : Turret(world, owner, name, mount)
{
    finish(" h1");
}

InstantTurret::InstantTurret(WorldManager* world, PhysicalObject* owner, const std::string& name, TurretMount mount,
                             const TurretDefinition* definition)
    : Turret(world, owner, name, mount, definition)
{
    finish(" h1");
}

InstantTurret::InstantTurret(WorldManager* world, PhysicalObject* owner, const std::string& name, TurretMount mount,
                             const TurretDefinition* definition, const char* weaponSuffix)
    : Turret(world, owner, name, mount, definition)
{
    finish(weaponSuffix);
}

// The weapon has to be made before the barrel bones are attached and the weapon is finished. Both
// dead bands are written last, so 0.25 stands whatever the earlier steps set.
void InstantTurret::finish(const char* weaponSuffix)
{
    makeWeapon(weaponSuffix);
    attachBarrelBones();
    finishWeapon();
    applyMountRotation();
    coarseDeadBand = INSTANT_COARSE_DEAD_BAND;
    deadBand = INSTANT_COARSE_DEAD_BAND;
}

void InstantTurret::autoAimAndFire(const Ogre::Vector3& ownerVelocity)
{
    gunAutoAimAndFire(ownerVelocity, true);
}

void InstantTurret::manualAimAndFire(const Ogre::Vector3& ownerVelocity)
{
    gunManualAimAndFire(ownerVelocity, true);
}

void InstantTurret::followAimAndFire(const Ogre::Vector3& ownerVelocity)
{
    gunFollowAimAndFire(ownerVelocity, true);
}
