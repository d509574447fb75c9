// STAND-IN until the missile launchers' own code is written.
#include "weapons/MissileWeapon.h"

#include <algorithm>

#include "data/DefinitionManager.h"
#include "data/MissileDefinition.h"
#include "data/WeaponDefinition.h"

namespace {

const DefinitionManager* definitions() { return DefinitionManager::getSingletonPtr(); }

} // namespace

MissileWeapon::MissileWeapon(WorldManager* world, const std::string& name, PhysicalObject* owner,
                             Ogre::SceneNode* mountNode, const std::vector<Ogre::Vector3>& barrels,
                             const WeaponDefinition* definition, const Ogre::Vector3& mountAngles,
                             bool bTurretMounted)
    : Hardpoint(world, name, owner, mountNode, barrels, definition, bTurretMounted), mountAngles(mountAngles)
{
    const MissileDefinition* missile =
        definitions() && definition ? definitions()->getMissile(definition->ammunitionID) : nullptr;
    if (!missile)
        return;
    projectileSpeed = missile->initialVelocity;
    damage = missile->damage;
    // A MIRV flies its children's distance, not the carrier's.
    const MissileDefinition* flying = missile;
    if (missile->mirvCount > 0)
        if (const MissileDefinition* child = definitions()->getMissile(missile->mirvMissileID))
            flying = child;
    range = (flying->initialLife - flying->timeTillCruise) * flying->cruiseSpeed;
}

void MissileWeapon::fireOne()
{
    countShot();
    ammunition -= 1.0f;
    bFiredThisFrame = true;
}

void MissileWeapon::fireBarrels()
{
    const int count = std::max(1, barrelCount());
    if (!bBarrelDelay)
    {
        for (int i = 0; i < count; ++i)
            fireOne();
        reFireTimer = reFireRate;
        return;
    }
    if (delayTimer >= 0.0f)
        return;
    fireOne();
    delayTimer = barrelDelay;
    if (++barrelIndex >= count)
    {
        // The salvo is complete: the re-fire wait starts.
        barrelIndex = 0;
        reFireTimer = reFireRate;
    }
}

void MissileWeapon::update(float dt, const Ogre::Vector3&, const Ogre::Vector3& aimAt, PhysicalObject* newTarget,
                           bool fire)
{
    frameTime = dt;
    bFiredThisFrame = false;
    aimPoint = aimAt;
    target = newTarget;
    // A salvo under way with barrel delay finishes its barrels before the re-fire wait.
    if (fire && (barrelIndex > 0 ? !bReloading : canFire()))
        fireBarrels();
    tickTimers();
    reloadStepwise();
}
