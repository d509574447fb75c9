/*
 * Turns each barrel's shot into a cluster of pellets, every one a separate projectile sent through
 * the base class's launch(). Both fire modes are replaced so that they call firePellets(), while
 * timers, muzzle flashes and ammunition are still handled once per barrel. The constructor takes
 * the pellet count and scatter widths from the definition, or keeps one pellet and the narrowest
 * scatter without it.
 */
#include "weapons/ScatterProjectileWeapon.h"

#include <algorithm>
#include <cstdlib>

#include "data/WeaponDefinition.h"

ScatterProjectileWeapon::ScatterProjectileWeapon(WorldManager* world, const std::string& name,
                                                 PhysicalObject* owner, Ogre::SceneNode* mountNode,
                                                 const std::vector<Ogre::Vector3>& barrels,
                                                 const ProjectileWeaponDefinition* definition, bool bTurretMounted)
    : ProjectileWeapon(world, name, owner, mountNode, barrels, definition, bTurretMounted)
{
    if (!definition)
        return;
    pelletsPerShot = definition->roundsPerShot;
    // The random draw needs a width; the definition reader already warns about any other value.
    scatterYaw = std::max(1, definition->scatterYaw);
    scatterPitch = std::max(1, definition->scatterPitch);
}

void ScatterProjectileWeapon::firePellets(int barrel, const Ogre::Vector3& shooterVelocity)
{
    Ogre::Vector3 offset;
    // The barrel's own spread is drawn once, so all its pellets share one starting direction and
    // one offset.
    Ogre::Quaternion orientation = getBarrelOrientationWithSpread(barrel, offset, addsRandom());
    for (int pellet = 0; pellet < pelletsPerShot; ++pellet)
    {
        // Each pellet turns on from the one before: the cluster spreads as a random walk.
        const int a = scatterYaw - std::rand() % (2 * scatterYaw);
        // A width of 5 draws 0 to 9 and gives 5 down to -4, which is 0.5 to -0.4 degrees. Ten
        // pellets can thus drift at most 5 degrees about one axis.
        const int b = scatterPitch - std::rand() % (2 * scatterPitch);
        orientation = Ogre::Quaternion(Ogre::Degree(a * 0.1f), Ogre::Vector3::UNIT_X) *
                      Ogre::Quaternion(Ogre::Degree(b * 0.1f), Ogre::Vector3::UNIT_Y) * orientation;
        launch(shooterVelocity, orientation, offset);
    }
}

void ScatterProjectileWeapon::fireSalvo(const Ogre::Vector3& shooterVelocity)
{
    for (int i = 0; i < barrelCount(); ++i)
    {
        if (ammunition < 1.0f)
            break;
        firePellets(i, shooterVelocity);
        setReFireTimer();
        startMuzzleFlash(i);
        ammunition -= 1.0f; // one munition per barrel, whatever the pellets
    }
    onFired();
}

void ScatterProjectileWeapon::fireNextBarrel(const Ogre::Vector3& shooterVelocity)
{
    if (barrelIndex >= barrelCount())
        barrelIndex = 0;
    firePellets(barrelIndex, shooterVelocity);
    // Set before advanceBarrel(), which clears it again after the last barrel.
    delayTimer = barrelDelay;
    startMuzzleFlash(barrelIndex);
    onFired();
    ammunition -= 1.0f;
    advanceBarrel();
}
