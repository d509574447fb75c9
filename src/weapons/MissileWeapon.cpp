/*
 * Turns a held trigger into missile launches and keeps the launcher's timers and magazine. The
 * constructor looks up the missile record, derives speed, damage and reach from it and hangs a
 * launch node on the mount. Each update() then either fires, all barrels at once or one after
 * another, or lets the timers and the reload run. Both ways of firing go through fireBarrel(),
 * which takes one round per barrel.
 */
#include "weapons/MissileWeapon.h"

#include <cstdlib>

#include <OgreSceneManager.h>
#include <OgreSceneNode.h>

#include "common/Log.h"
#include "data/DefinitionManager.h"
#include "data/MissileDefinition.h"
#include "data/WeaponDefinition.h"
#include "world/MissilePool.h"
#include "world/PhysicalObject.h"
#include "world/WorldManager.h"

namespace {

// Null when no definition manager exists, so callers test the result before reading it.
const MissileDefinition* missileRecord(int id)
{
    const DefinitionManager* definitions = DefinitionManager::getSingletonPtr();
    return definitions ? definitions->getMissile(id) : nullptr;
}

} // namespace

MissileWeapon::MissileWeapon(WorldManager* world, const std::string& name, PhysicalObject* owner,
                             Ogre::SceneNode* mountNode, const std::vector<Ogre::Vector3>& barrels,
                             const WeaponDefinition* definition, const Ogre::Vector3& mountAngles,
                             bool bTurretMounted)
    : Hardpoint(world, name, owner, mountNode, barrels, definition, bTurretMounted), launcherDefinition(definition),
      mountAngles(mountAngles)
{
    // A mount without barrel points launches from the node itself.
    if (this->barrels.empty())
        this->barrels.push_back(Ogre::Vector3::ZERO);
    missileDefinition = definition ? missileRecord(definition->ammunitionID) : nullptr;
    if (definition && !missileDefinition)
        logDataWarning(definition->sourceFile, "ammunitionID \"" + definition->ammunitionText +
                                                   "\" names no missile; the launcher launches no missiles");
    if (missileDefinition)
    {
        projectileSpeed = missileDefinition->initialVelocity;
        damage = missileDefinition->damage;
        // A MIRV carrier flies only a moment; its children decide how far the launcher reaches.
        const MissileDefinition* flying = missileDefinition;
        if (missileDefinition->mirvCount > 0)
            if (const MissileDefinition* child = missileRecord(missileDefinition->mirvMissileID))
                flying = child;
        // Only the time at cruise counts toward the reach: a life of 10 with 2 until cruise at
        // speed 100 gives (10 - 2) * 100 = 800.
        range = (flying->initialLife - flying->timeTillCruise) * flying->cruiseSpeed;
    }
    createMuzzleFlashes(bTurretMounted && owner ? owner->getSceneNode() : mountNode);
    if (!mountNode)
        return;
    // The mount angles turn a child node, so the mount itself keeps its own orientation and the
    // missiles still follow it as it moves.
    launchNode = mountNode->createChildSceneNode();
    launchNode->pitch(Ogre::Degree(mountAngles.x));
    launchNode->yaw(Ogre::Degree(mountAngles.y));
    launchNode->roll(Ogre::Degree(mountAngles.z));
    setMuzzleFlashOrientation(launchNode->getOrientation());
}

MissileWeapon::~MissileWeapon()
{
    if (!launchNode)
        return;
    // The node leaves its parent before it is destroyed, so the mount keeps no pointer to it.
    if (launchNode->getParent())
        launchNode->getParent()->removeChild(launchNode);
    launchNode->getCreator()->destroySceneNode(launchNode);
}

// Adds 0 to 0.045 in steps of 0.005 to the re-fire rate, so launchers of one kind drift out of
// step instead of firing together.
void MissileWeapon::setReFireTimer()
{
    reFireTimer = reFireRate + static_cast<float>(std::rand() % 10) * 0.005f;
}

void MissileWeapon::fireBarrel(int barrel, const Ogre::Vector3& shooterVelocity, const Ogre::Quaternion& orientation)
{
    if (missileDefinition && world)
    {
        MissileFiring firing;
        firing.launcher = owner;
        firing.target = target;
        firing.velocity = shooterVelocity;
        firing.orientation = orientation;
        firing.node = mountNode;
        firing.offset = barrels[static_cast<size_t>(barrel)];
        // A missile the world cannot make is still a shot: the magazine and timers count it.
        world->launchMissile(missileDefinition->id, firing);
    }
    countShot();
    startMuzzleFlash(barrel);
    ammunition -= 1.0f;
}

void MissileWeapon::fireAllBarrels(const Ogre::Vector3& shooterVelocity, const Ogre::Quaternion& orientation)
{
    for (int i = 0; i < barrelCount(); ++i)
    {
        // A salvo wider than what is left launches only from the barrels the magazine still feeds.
        if (ammunition < 1.0f)
            break;
        fireBarrel(i, shooterVelocity, orientation);
        // Each barrel overwrites the wait set by the one before, so a salvo waits once and not
        // once per barrel.
        setReFireTimer();
    }
    onFired();
}

// Fires one barrel per call and remembers the next in barrelIndex, so a salvo broken off by a
// released trigger goes on from the barrel it had reached.
void MissileWeapon::fireNextBarrel(const Ogre::Vector3& shooterVelocity, const Ogre::Quaternion& orientation)
{
    if (barrelIndex >= barrelCount())
        barrelIndex = 0;
    fireBarrel(barrelIndex, shooterVelocity, orientation);
    delayTimer = barrelDelay;
    if (++barrelIndex >= barrelCount())
    {
        // The salvo is complete: only now does the re-fire wait start.
        barrelIndex = 0;
        setReFireTimer();
        delayTimer = 0.0f;
    }
    onFired();
}

void MissileWeapon::update(float dt, const Ogre::Vector3& shooterVelocity, const Ogre::Vector3&,
                           PhysicalObject* newTarget, bool fire)
{
    bFiredThisFrame = false;
    frameTime = dt;
    target = newTarget;
    if (fire && canFire())
    {
        const Ogre::Quaternion orientation =
            launchNode ? launchNode->_getDerivedOrientation() : Ogre::Quaternion::IDENTITY;
        // The delay has to fall below zero before the next barrel fires. With a delay of 0.1 and
        // frames of 0.04 it runs 0.06, 0.02, -0.02, and the barrel fires on the fourth frame.
        if (!bBarrelDelay)
            fireAllBarrels(shooterVelocity, orientation);
        else if (delayTimer >= 0.0f)
            delayTimer -= dt;
        else
            fireNextBarrel(shooterVelocity, orientation);
        return;
    }
    // Reached only when the trigger is up or canFire() refuses; a frame spent on firing or on the
    // barrel delay returns above and leaves these timers and the reload alone.
    stopFireSound();
    tickTimers();
    reloadStepwise();
}
