/*
 * Runs a turret's missile weapon under three kinds of control. Each constructor first makes the
 * weapon and then finishes it. The three fire methods differ only in how they decide to fire; all
 * of them end in runWeapon() with a zero vector, so no aim is worked out here.
 */
#include "weapons/Turret.h"

#include "data/ObjectDefinition.h"

// A missile turret keeps the hull's orientation: its launcher's own angles point the missiles.
MissileTurret::MissileTurret(WorldManager* world, PhysicalObject* owner, const std::string& name, TurretMount mount)
    : Turret(world, owner, name, mount)
{
    makeWeapon(" h1");
    finishWeapon();
}

MissileTurret::MissileTurret(WorldManager* world, PhysicalObject* owner, const std::string& name, TurretMount mount,
                             const TurretDefinition* definition)
    : Turret(world, owner, name, mount, definition)
{
    makeWeapon(" h1");
    finishWeapon();
}

void MissileTurret::autoAimAndFire(const Ogre::Vector3& ownerVelocity)
{
    bool fire = keepTarget() && isTargetInFireRange();
    if (!fire && !bHasTarget)
        updateRetargetTimer();
    // Added after the retarget check, so a held follow trigger does not stop the search for a
    // target.
    fire = fire || bFollowTrigger;
    runWeapon(ownerVelocity, Ogre::Vector3::ZERO, fire);
}

void MissileTurret::manualAimAndFire(const Ogre::Vector3& ownerVelocity)
{
    runWeapon(ownerVelocity, Ogre::Vector3::ZERO, bTrigger);
}

void MissileTurret::followAimAndFire(const Ogre::Vector3& ownerVelocity)
{
    runWeapon(ownerVelocity, Ogre::Vector3::ZERO, bFollowTrigger);
}
