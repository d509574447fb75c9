/*
 * Fires pooled projectiles from a gun's barrels, either all in one salvo or one after another with
 * a delay. The constructor resolves the munition and derives speed, range and reload step from it
 * and the weapon definition. Each frame update() either fires or runs the timers and the reload,
 * and both fire modes go through launch(), which asks the world for the projectile. Ammunition is
 * taken by the fire modes, not by launch().
 */
#include "weapons/ProjectileWeapon.h"

#include <cstdlib>

#include <OgreSceneNode.h>

#include "data/DefinitionManager.h"
#include "data/ProjectileDefinition.h"
#include "data/WeaponDefinition.h"
#include "world/ProjectilePool.h"
#include "world/WorldManager.h"

namespace {

const ProjectileDefinition* projectileDefinition(int id)
{
    const DefinitionManager* definitions = DefinitionManager::getSingletonPtr();
    return definitions ? definitions->getProjectile(id) : nullptr;
}

} // namespace

bool ProjectileWeapon::hasMunition(const ProjectileWeaponDefinition* definition, std::string& reason)
{
    if (!definition)
    {
        reason = "no weapon definition";
        return false;
    }
    const ProjectileDefinition* munition = projectileDefinition(definition->ammunitionID);
    if (!munition)
    {
        reason = "its ammunitionID \"" + definition->ammunitionText + "\" names no projectile";
        return false;
    }
    // A canister is worth nothing to the gun without its sub-munition, so both definitions must
    // exist. Only this one level is looked up.
    if (munition->canisterCount > 0 && !projectileDefinition(munition->canisterProjectileID))
    {
        reason = "the canister \"" + munition->projectileID + "\" names no sub-munition projectile";
        return false;
    }
    return true;
}

ProjectileWeapon::ProjectileWeapon(WorldManager* world, const std::string& name, PhysicalObject* owner,
                                   Ogre::SceneNode* mountNode, const std::vector<Ogre::Vector3>& barrels,
                                   const ProjectileWeaponDefinition* definition, bool bTurretMounted)
    : Hardpoint(world, name, owner, mountNode, barrels, definition, bTurretMounted), weaponDefinition(definition)
{
    munition = definition ? projectileDefinition(definition->ammunitionID) : nullptr;
    if (munition)
    {
        // A canister flies only a moment; its pellets decide how far and how fast the gun reaches.
        const ProjectileDefinition* flying = munition;
        if (munition->canisterCount > 0)
            if (const ProjectileDefinition* sub = projectileDefinition(munition->canisterProjectileID))
                flying = sub;
        projectileSpeed = flying->projectileVelocity;
        // Velocity times life: 800 units per second for 1.5 s reach 1200 units.
        range = flying->projectileVelocity * flying->initialLife;
    }
    reloadStep = perCapacity(definition ? definition->reloadTime : 2.0f);
    if (!bTurretMounted)
        createMuzzleFlashes(mountNode);
}

bool ProjectileWeapon::addsRandom() const
{
    return !weaponDefinition || weaponDefinition->bAddRandom;
}

void ProjectileWeapon::setReFireTimer()
{
    // The draw has ten steps of 0.005 s, so a 4 adds 0.02 s to the re-fire rate.
    reFireTimer = reFireRate + (addsRandom() ? static_cast<float>(std::rand() % 10) * 0.005f : 0.0f);
}

void ProjectileWeapon::update(float dt, const Ogre::Vector3& shooterVelocity, const Ogre::Vector3& aimAt,
                              PhysicalObject* newTarget, bool fire)
{
    bFiredThisFrame = false;
    frameTime = dt;
    aimPoint = aimAt;
    target = newTarget;
    if (fire && canFire())
    {
        // A firing frame runs neither the timers nor the reload.
        if (!bBarrelDelay)
            fireSalvo(shooterVelocity);
        else if (delayTimer < 0.0f)
            fireNextBarrel(shooterVelocity);
        else
            delayTimer -= dt;
        return;
    }
    // With the trigger held but the gun unable to fire, the sound is left alone while the timers
    // and the reload below go on.
    if (!fire)
        stopFireSound();
    tickTimers();
    reloadStepwise();
}

void ProjectileWeapon::launch(const Ogre::Vector3& shooterVelocity, const Ogre::Quaternion& barrelOrientation,
                              const Ogre::Vector3& offset)
{
    if (!munition || !world)
        return;
    ProjectileFiring firing;
    firing.shooter = owner;
    firing.shooterVelocity = shooterVelocity;
    if (mountNode)
    {
        // The derived pose is the mount's world pose, while the barrel offset stays local to the
        // mount.
        firing.mountOrientation = mountNode->_getDerivedOrientation();
        firing.mountPosition = mountNode->_getDerivedPosition();
    }
    firing.barrelOrientation = barrelOrientation;
    firing.barrelOffset = offset;
    firing.target = target;
    // The shot is counted only when the world reports that it fired; the callers take the
    // ammunition either way.
    if (world->fireProjectile(munition->id, firing))
        countShot();
}

void ProjectileWeapon::fireSalvo(const Ogre::Vector3& shooterVelocity)
{
    for (int i = 0; i < barrelCount(); ++i)
    {
        // A salvo wider than what is left fires only the barrels the magazine still feeds.
        if (ammunition < 1.0f)
            break;
        launch(shooterVelocity, getBarrelWorldOrientation(i), barrels[static_cast<size_t>(i)]);
        // Set again for each barrel, so the last barrel's random draw decides the wait.
        setReFireTimer();
        startMuzzleFlash(i);
        ammunition -= 1.0f;
    }
    onFired();
}

void ProjectileWeapon::advanceBarrel()
{
    if (++barrelIndex >= barrelCount())
    {
        // After the last barrel the index wraps, for example from 2 to 0 with three barrels, and
        // the re-fire wait takes the place of the barrel delay.
        barrelIndex = 0;
        setReFireTimer();
        delayTimer = 0.0f;
    }
}

void ProjectileWeapon::fireNextBarrel(const Ogre::Vector3& shooterVelocity)
{
    if (barrelIndex >= barrelCount())
        barrelIndex = 0;
    Ogre::Vector3 offset;
    const Ogre::Quaternion orientation = getBarrelOrientationWithSpread(barrelIndex, offset, addsRandom());
    launch(shooterVelocity, orientation, offset);
    // This must come before advanceBarrel(), which zeroes the timer after the last barrel; the
    // other way round the delay would overwrite that zero.
    delayTimer = barrelDelay;
    startMuzzleFlash(barrelIndex);
    ammunition -= 1.0f;
    advanceBarrel();
    onFired();
}
