// The hardpoint's shared rules: the two gates, both reload rules, barrel orientation, the shot's effects,
// muzzle flashes, bone recoil and the "hardpoint" save element.
#include "weapons/Hardpoint.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <ostream>

#include <OgreBone.h>
#include <OgreEntity.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>
#include <OgreSkeletonInstance.h>
#include <rapidxml/rapidxml.hpp>

#include "common/MathFunctions.h"
#include "common/SceneQueries.h"
#include "common/XmlValues.h"
#include "data/WeaponDefinition.h"
#include "platform/Particles.h"
#include "sound/SoundObject.h"
#include "world/PhysicalObject.h"
#include "world/WorldManager.h"

namespace {

// The hardpoint element itself, or the first one inside the owner's element.
rapidxml::xml_node<char>* hardpointElement(rapidxml::xml_node<char>* element)
{
    if (!element)
        return nullptr;
    // The name is built with its length because rapidxml can leave names unterminated when parsed
    // that way.
    if (std::string(element->name(), element->name_size()) == "hardpoint")
        return element;
    return element->first_node("hardpoint");
}

// A magazine of no size would divide by zero in the reload step; it counts as one shot.
float usableCapacity(const WeaponDefinition* definition)
{
    return definition && definition->capacity > 0.0f ? definition->capacity : 1.0f;
}

// What OGRE's look-at in world space gives a node of this orientation at this position: the shortest
// turn that brings its -Z onto the point.
Ogre::Quaternion lookingAt(const Ogre::Quaternion& orientation, const Ogre::Vector3& from, const Ogre::Vector3& point)
{
    Ogre::Vector3 direction = point - from;
    // A point at the barrel itself gives no direction to turn to, so the orientation stays as it
    // was.
    if (direction.isZeroLength())
        return orientation;
    direction.normalise();
    const Ogre::Vector3 forward = orientation * Ogre::Vector3::NEGATIVE_UNIT_Z;
    // The turn is worked out between two world directions, so it is multiplied on the left, after
    // the node's own orientation.
    return forward.getRotationTo(direction) * orientation;
}

} // namespace

// Members are initialised in the order the header declares them, so capacity must stay declared
// before ammunition, which starts as a full magazine. Without a definition the weapon is
// WEAPON_NONE with a capacity of 1 and a reload step of 2 seconds.
Hardpoint::Hardpoint(WorldManager* world, const std::string& name, PhysicalObject* owner, Ogre::SceneNode* mountNode,
                     const std::vector<Ogre::Vector3>& barrels, const WeaponDefinition* definition,
                     bool bTurretMounted)
    : world(world), physicsWorld(world ? world->getPhysicsWorld() : nullptr), name(name), owner(owner),
      mountNode(mountNode), definition(definition), weaponType(definition ? definition->weaponType : WEAPON_NONE),
      weaponId(definition ? definition->id : 0), definitionName(definition ? definition->name : std::string()),
      capacity(usableCapacity(definition)), ammunition(capacity),
      reFireRate(definition ? std::max(0.0f, definition->reFireRate) : 0.0f), barrels(barrels),
      bTurretMounted(bTurretMounted)
{
    // The families set their own rule; until then an emptied magazine refills stepwise in the reload time.
    reloadStep = perCapacity(definition ? definition->reloadTime : 2.0f);
    if (!definition)
        return;
    recoilTime = definition->recoilTime;
    parentPush = definition->parentPush;
    if (world && definition->fireSoundID != 0)
        fireSound = world->createSound(definition->fireSoundID, name + "fireSound", mountNode);
    // Only recoil parent type 0 takes its bone from the owner's entity. setupRecoilBone reads
    // reFireRate, which the initialiser list has set by now.
    if (definition->bRecoil && definition->recoilParentType == 0 && owner)
        setupRecoilBone(owner->getEntity());
}

// The fire sound belongs to the hardpoint. The flashes are handed back through the world, and
// their nodes through the scene manager that made them, so both must still exist here.
Hardpoint::~Hardpoint()
{
    delete fireSound;
    destroyMuzzleFlashes();
}

void Hardpoint::update(float, const Ogre::Vector3&, const Ogre::Vector3&, PhysicalObject*, bool)
{
}

// --- Gates and reloading ----------------------------------------------------------------------------

bool Hardpoint::canFire()
{
    // Tested first because startReload empties the magazine and rewinds the timer: calling it
    // again each frame would keep the reload from ever finishing.
    if (bReloading)
        return false;
    // A fraction is no shot: with 0.4 left the reload starts, and startReload drops the 0.4.
    if (ammunition < 1.0f)
    {
        startReload();
        return false;
    }
    return reFireTimer <= 0.0f;
}

bool Hardpoint::hasAmmo()
{
    if (bReloading)
        return false;
    if (ammunition < 0.0f)
    {
        startReload();
        return false;
    }
    return true;
}

float Hardpoint::perCapacity(float value) const
{
    // Reloading 4 munitions in 2 seconds gives 0.5 seconds for each. usableCapacity keeps the
    // constructor from setting a divisor of zero.
    return value / capacity;
}

float Hardpoint::capacityPer(float value) const
{
    // A reload time of nothing refills at once.
    return value > 0.0f ? capacity / value : capacity / 1e-6f;
}

// Until a reload rule sees a full magazine and clears the flag, canFire and hasAmmo answer false.
// The timer starts at a whole step, so the stepwise rule gives its first munition only after that
// wait, and the next salvo begins again at the first barrel.
void Hardpoint::startReload()
{
    ammunition = 0.0f;
    bReloading = true;
    reloadTimer = reloadStep;
    barrelIndex = 0;
    stopFireSound();
}

// frameTime must hold this frame's length before the call. The re-fire timer is left to run below
// zero on purpose: how far below tells the reload rules how long the weapon has been idle.
void Hardpoint::tickTimers()
{
    delayTimer -= frameTime;
    updateRecoil();
    reFireTimer -= frameTime;
}

void Hardpoint::reloadStepwise()
{
    // A magazine that is not reloading is topped up only after a pause: with a re-fire rate of 0.5
    // the timer must have fallen to -1.0.
    if (!bReloading && reFireTimer > -2.0f * reFireRate)
        return;
    if (ammunition < capacity)
    {
        reloadTimer -= frameTime;
        if (reloadTimer < 0.0f)
        {
            ammunition += 1.0f;
            // Adding the step instead of setting it carries the remainder over: with a step of
            // 0.5, a timer at 0.1 and a frame of 0.3, the timer goes to -0.2 and then to 0.3. One
            // call adds at most one munition, however long the frame.
            reloadTimer += reloadStep;
        }
        return;
    }
    // Reached on the call after the last munition. A capacity of 2.5 is overshot to 3 by whole
    // steps and cut back here.
    ammunition = capacity;
    bReloading = false;
}

// Needs reloadStep in munitions per second, as capacityPer gives it; the constructor leaves
// seconds per munition there, so a family using this rule must set it first. The idle pause is the
// same as in reloadStepwise.
void Hardpoint::regenerateContinuously()
{
    if (!bReloading && reFireTimer > -2.0f * reFireRate)
        return;
    if (ammunition < capacity)
    {
        ammunition += reloadStep * frameTime;
        return;
    }
    ammunition = capacity;
    bReloading = false;
}

void Hardpoint::setBarrelDelay(float seconds)
{
    barrelDelay = seconds;
    if (!barrels.empty() && seconds > 0.0f)
        bBarrelDelay = true;
}

// The pointer is compared but not followed. The aim point stays, yet without a target isInFireArc
// answers false and the barrels return to the mount's orientation.
void Hardpoint::forgetObject(PhysicalObject* object)
{
    if (target == object)
        target = nullptr;
}

// --- Aiming -----------------------------------------------------------------------------------------

bool Hardpoint::isInFireArc()
{
    if (!target || bTurretMounted || !mountNode)
        return false;
    Ogre::Radian yaw, pitch, roll;
    yawPitchRollToTarget(mountNode, aimPoint, yaw, pitch, roll);
    const float arc = degreesToRadians(fireArc);
    // The arc counts to each side, and yaw and pitch are tested apart: with 5 degrees, 4 of yaw
    // and 4 of pitch pass together although the point lies more than 5 degrees off the axis. Roll
    // plays no part.
    return std::fabs(yaw.valueRadians()) < arc && std::fabs(pitch.valueRadians()) < arc;
}

Ogre::Quaternion Hardpoint::getBarrelWorldOrientation(int barrel)
{
    Ogre::Vector3 offset = barrel >= 0 && barrel < barrelCount() ? barrels[static_cast<size_t>(barrel)]
                                                                 : Ogre::Vector3::ZERO;
    // Goes through the virtual method, so a family that overrides the spread version changes this
    // answer too.
    return getBarrelOrientationWithSpread(barrel, offset, false);
}

Ogre::Quaternion Hardpoint::getBarrelOrientationWithSpread(int barrel, Ogre::Vector3& offset, bool addSpread)
{
    offset = barrel >= 0 && barrel < barrelCount() ? barrels[static_cast<size_t>(barrel)] : Ogre::Vector3::ZERO;
    if (addSpread)
    {
        // Sideways, away from the centre line.
        const float jitter = static_cast<float>(std::rand() % 10) * 0.02f;
        // The jitter runs from 0 to 0.18 in steps of 0.02: at 0.06 an offset of -1.0 becomes
        // -1.06. A barrel on the centre line moves to positive x.
        offset.x += offset.x < 0.0f ? -jitter : jitter;
    }
    if (!mountNode)
        return Ogre::Quaternion::IDENTITY;
    const Ogre::Quaternion mountOrientation = mountNode->_getDerivedOrientation();
    if (!isInFireArc())
        return mountOrientation;
    // The offset is in the mount's frame and already carries the jitter, so a shifted barrel still
    // turns onto the aim point from where it really fires.
    const Ogre::Vector3 barrelPosition = mountNode->_getDerivedPosition() + mountOrientation * offset;
    return lookingAt(mountOrientation, barrelPosition, aimPoint);
}

// --- A shot's effects -------------------------------------------------------------------------------

void Hardpoint::onFired()
{
    if (fireSound)
        fireSound->play();
    // Forward is -Z, so a positive push along Z drives the owner backward.
    if (parentPush > 0.0f && owner)
        owner->addLocalLinearVelocity(0.0f, 0.0f, parentPush);
    // Both timers are set together, but updateRecoil leaves the return timer alone until the kick
    // has run out.
    recoilKickTimer = recoilTime;
    recoilReturnTimer = recoilReturnTime;
    bFiredThisFrame = true;
}

void Hardpoint::stopFireSound()
{
    // Asked every frame the trigger is not held: only a sound that plays is told to stop.
    if (fireSound && fireSound->isPlaying())
        fireSound->stop();
}

// --- Recoil -----------------------------------------------------------------------------------------

void Hardpoint::setupRecoilBone(Ogre::Entity* entity)
{
    if (!entity || !entity->hasSkeleton() || !definition)
        return;
    Ogre::SkeletonInstance* skeleton = entity->getSkeleton();
    // Asked beforehand because OGRE throws when getBone is given an unknown name.
    if (!skeleton->hasBone(definition->recoilBone))
        return;
    bHasRecoilBone = true;
    recoilBone = skeleton->getBone(definition->recoilBone);
    // Without manual control the skeleton's animation would overwrite the positions updateRecoil
    // sets.
    recoilBone->setManuallyControlled(true);
    recoilRestPosition = recoilBone->getPosition();
    recoilPosition = recoilRestPosition + Ogre::Vector3(0.0f, 0.0f, definition->recoilZ);
    recoilReturnTime = reFireRate > 0.001f ? reFireRate : definition->reloadTime;
}

void Hardpoint::updateRecoil()
{
    if (!bHasRecoilBone)
        return;
    const Ogre::Vector3 kick = recoilPosition - recoilRestPosition;
    if (recoilKickTimer > 0.0f)
    {
        // t falls from 1 to 0 as the kick runs: with a recoil time of 0.1 and 0.075 left, the bone
        // has gone a quarter of the way.
        const float t = recoilTime > 0.0f ? std::min(1.0f, recoilKickTimer / recoilTime) : 0.0f;
        recoilBone->setPosition(recoilRestPosition + kick * (1.0f - t));
        recoilKickTimer -= frameTime;
        return;
    }
    if (recoilReturnTimer > 0.0f)
    {
        // A return no longer than the kick (re-fire rate equal to the recoil time) snaps back at once
        // instead of dividing by nothing; otherwise the bone eases back and stops exactly at rest.
        const float span = recoilReturnTime - recoilTime;
        // Taking the recoil time off makes up for the kick that went before: with a return time of
        // 0.5 and a recoil time of 0.1, the bone is at rest 0.4 seconds into the return, 0.5 after
        // the shot. At 0.3 left, t is 0.5.
        float t = span > 1e-6f ? (recoilReturnTimer - recoilTime) / span : 0.0f;
        t = std::max(0.0f, std::min(1.0f, t));
        recoilReturnTimer -= frameTime;
        if (recoilReturnTimer <= 0.0f)
            t = 0.0f;
        recoilBone->setPosition(recoilRestPosition + kick * t);
    }
}

// --- Muzzle flashes ---------------------------------------------------------------------------------

void Hardpoint::createMuzzleFlashes(Ogre::SceneNode* parentNode)
{
    if (!definition || definition->muzzleFlash.empty() || !world || !parentNode)
        return;
    for (size_t i = 0; i < barrels.size(); ++i)
    {
        const std::string flashName = name + definition->muzzleFlash + std::to_string(i);
        ParticleEffect* flash = world->createParticleSystem(flashName, definition->muzzleFlash);
        // Stops instead of skipping a barrel, so that a flash's index remains its barrel's index
        // for startMuzzleFlash.
        if (!flash)
            return;
        flash->setTightBoundingBox(true);
        setUnpickable(flash);
        // The range starts at 0, so the family must set it before the flashes are created.
        flash->setRenderingDistance(2.0f * range);
        Ogre::SceneNode* node = parentNode->createChildSceneNode(flashName, barrels[i]);
        node->attachObject(flash);
        muzzleFlashes.emplace_back(node, flash);
    }
}

void Hardpoint::attachMuzzleFlashToBone(Ogre::Entity* entity, const std::string& boneName)
{
    if (boneName.empty() || !definition || definition->muzzleFlash.empty() || !world || !entity)
        return;
    if (!entity->hasSkeleton() || !entity->getSkeleton()->hasBone(boneName))
        return;
    const std::string flashName = name + definition->muzzleFlash + std::to_string(muzzleFlashes.size());
    ParticleEffect* flash = world->createParticleSystem(flashName, definition->muzzleFlash);
    if (!flash)
        return;
    flash->setTightBoundingBox(true);
    setUnpickable(flash);
    flash->setRenderingDistance(2.0f * range);
    entity->attachObjectToBone(boneName, flash);
    // A null node marks a flash that hangs on a bone: it turns with the bone, so
    // setMuzzleFlashOrientation passes it over.
    muzzleFlashes.emplace_back(nullptr, flash);
}

void Hardpoint::setMuzzleFlashOrientation(const Ogre::Quaternion& orientation)
{
    for (auto& flash : muzzleFlashes)
        if (flash.first)
            flash.first->setOrientation(orientation);
}

void Hardpoint::startMuzzleFlash(int barrel)
{
    // There may be fewer flashes than barrels, or none, so a barrel without one is ignored.
    if (barrel >= 0 && static_cast<size_t>(barrel) < muzzleFlashes.size())
        muzzleFlashes[static_cast<size_t>(barrel)].second->start();
}

ParticleEffect* Hardpoint::getMuzzleFlash(size_t index) const
{
    return index < muzzleFlashes.size() ? muzzleFlashes[index].second : nullptr;
}

void Hardpoint::destroyMuzzleFlashes()
{
    while (!muzzleFlashes.empty())
    {
        auto [node, flash] = muzzleFlashes.front();
        if (node)
        {
            // The flash is detached before its node goes, since it is destroyed separately through
            // the world.
            node->detachAllObjects();
            node->getCreator()->destroySceneNode(node);
        }
        if (world)
            world->destroyParticleSystem(flash);
        muzzleFlashes.erase(muzzleFlashes.begin());
    }
}

// --- Saving -----------------------------------------------------------------------------------------

void Hardpoint::save(std::ostream& file) const
{
    writeTag(file, "hardpoint", 2);
    // This element holds the munitions left, not the size of the magazine, which comes from the
    // definition.
    writeRealElement(file, "capacity", ammunition, 3);
    writeRealElement(file, "reFireTimer", reFireTimer, 3);
    writeRealElement(file, "reloadTimer", reloadTimer, 3);
    writeRealElement(file, "delayTimer", delayTimer, 3);
    writeRealElement(file, "barrelPosition", barrelIndex, 3);
    // Only a weapon saved mid-reload says so, so the elements of every other weapon stay as they were.
    if (bReloading)
        writeBoolElement(file, "bReloading", true, 3);
    writeTag(file, "/hardpoint", 2);
}

void Hardpoint::load(rapidxml::xml_node<char>* element)
{
    rapidxml::xml_node<char>* hardpoint = hardpointElement(element);
    if (!hardpoint)
        return;
    // A count above the capacity, from a definition since made smaller, stays until a reload rule
    // next passes its pause and cuts it down.
    readRealChildInto(ammunition, hardpoint, "capacity");
    readRealChildInto(reFireTimer, hardpoint, "reFireTimer");
    readRealChildInto(reloadTimer, hardpoint, "reloadTimer");
    barrelIndex = readIntChild(hardpoint, "barrelPosition");
    // A barrel index beyond this weapon's barrels (a changed definition) would never finish its salvo.
    if (barrelIndex < 0 || barrelIndex >= std::max(1, barrelCount()))
        barrelIndex = 0;
    // Saves from before the flag was kept lack it: such a weapon is taken as not reloading.
    bReloading = hardpoint->first_node("bReloading") && readBoolChild(hardpoint, "bReloading");
}
