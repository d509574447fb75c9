#include "weapons/Turret.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <ostream>

#include <OgreBillboard.h>
#include <OgreBillboardSet.h>
#include <OgreBone.h>
#include <OgreEntity.h>
#include <OgreMatrix4.h>
#include <OgreMeshManager.h>
#include <OgreResourceGroupManager.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>
#include <OgreSkeletonInstance.h>
#include <rapidxml/rapidxml.hpp>

#include "common/Faction.h"
#include "common/Log.h"
#include "common/MathFunctions.h"
#include "common/Meshes.h"
#include "common/SceneQueries.h"
#include "common/XmlValues.h"
#include "data/DefinitionManager.h"
#include "data/ObjectDefinition.h"
#include "data/TurretDefinition.h"
#include "sound/SoundObject.h"
#include "weapons/Hardpoint.h"
#include "world/PhysicalObject.h"
#include "world/PhysicsWorld.h"
#include "world/WorldManager.h"

namespace {

constexpr int DIRECTION_BOTTOM = 1, DIRECTION_RIGHT = 2, DIRECTION_LEFT = 3, DIRECTION_FRONT = 7;
constexpr int TARGET_CLASS_STATION = 10;
constexpr float TARGET_TIMER_AFTER_SET = 2.0f;
constexpr float TARGET_TIMER_RENEWED = 3.0f;
constexpr float RETARGET_INTERVAL = 1.0f;
constexpr float LINE_OF_FIRE_INTERVAL = 1.0f;
constexpr float TURN_SOUND_HOLD = 0.1f;
constexpr float COMMANDED_KEEP_FACTOR = 2.5f;
constexpr float OWN_KEEP_FACTOR = 1.4f;
constexpr float CANDIDATE_FACTOR = 1.5f;
constexpr float OFFENSE_SEARCH_FACTOR = 1.2f;
constexpr float FIRE_RANGE_FACTOR = 1.1f;
constexpr float MANUAL_SNAP_DEGREES = 2.0f;
const char* const BARREL_BONE = "Turret";

const TurretDefinition* turretDefinition(int id)
{
    const DefinitionManager* definitions = DefinitionManager::getSingletonPtr();
    return definitions ? definitions->getTurret(id) : nullptr;
}

// The base's turn on the hull by the mount's side.
Ogre::Quaternion mountRotationOf(int directionCode)
{
    switch (directionCode)
    {
    case DIRECTION_BOTTOM:
        return Ogre::Quaternion(Ogre::Degree(180), Ogre::Vector3::UNIT_Z);
    case DIRECTION_RIGHT:
        return Ogre::Quaternion(Ogre::Degree(-90), Ogre::Vector3::UNIT_Z);
    case DIRECTION_LEFT:
        return Ogre::Quaternion(Ogre::Degree(90), Ogre::Vector3::UNIT_Z);
    case DIRECTION_FRONT:
        return Ogre::Quaternion(Ogre::Degree(-90), Ogre::Vector3::UNIT_Y);
    default:
        return Ogre::Quaternion::IDENTITY;
    }
}

rapidxml::xml_node<char>* turretElement(rapidxml::xml_node<char>* element)
{
    if (!element)
        return nullptr;
    if (std::string(element->name(), element->name_size()) == "turret")
        return element;
    return element->first_node("turret");
}

bool sameBits(const Ogre::Quaternion& a, const Ogre::Quaternion& b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

std::string sourceOf(const TurretDefinition* definition)
{
    return definition && !definition->sourceFile.empty() ? definition->sourceFile : std::string("turret data");
}

} // namespace

// --- Construction -----------------------------------------------------------------------------------

Turret::Turret(WorldManager* world, PhysicalObject* owner, const std::string& name, TurretMount mount)
    : Turret(world, owner, name, mount, turretDefinition(mount.turretID))
{
}

Turret::Turret(WorldManager* world, PhysicalObject* owner, const std::string& name, TurretMount mount,
               const TurretDefinition* definition)
    : world(world), owner(owner), name(name), definition(definition), role(mount.turretRole),
      definitionId(mount.turretID), pitchMin(mount.pitchLower), mountPosition(mount.position),
      directionCode(mount.turretOrientation)
{
    // A turret of a fire group follows its owner's target from the start.
    if (mount.weaponFire != 0)
    {
        bSetAsPrimary = true;
        mode = TURRET_MODE_FOLLOW_OWNER;
    }
    initialMode = mode;
    if (definition)
    {
        targetPriorityList = definition->targetPriorityList;
        moveSpeed = definition->dMoveSpeed;
        pitchMax = definition->pitchMax;
    }
    createBaseNode();
    createEntity();
}

void Turret::createBaseNode()
{
    Ogre::SceneNode* parent = owner ? owner->getSceneNode() : nullptr;
    sceneManager = parent ? parent->getCreator() : (world ? world->getSceneManager() : nullptr);
    if (!sceneManager)
        return;
    if (!parent)
        parent = sceneManager->getRootSceneNode();
    baseNode = parent->createChildSceneNode(name, mountPosition, Ogre::Quaternion::IDENTITY);
}

void Turret::createEntity()
{
    if (!definition || definition->meshName.empty() || !baseNode)
        return;
    const std::string& mesh = definition->meshName;
    if (!canLoadMesh(mesh))
    {
        logDataWarning(sourceOf(definition), "mesh \"" + mesh + "\" not found for turret \"" + name +
                                                 "\"; the turret has no mesh");
        return;
    }
    entity = sceneManager->createEntity(name, mesh, Ogre::ResourceGroupManager::AUTODETECT_RESOURCE_GROUP_NAME);
    setUnpickable(entity);
    baseNode->attachObject(entity);
    entity->setCastShadows(false);
    const Faction* faction = owner ? owner->getFaction() : nullptr;
    const bool bPlain = applyModelMaterial(entity, world && world->isBareBones(),
                                           faction ? &faction->getBareBonesMaterial() : nullptr,
                                           definition->materialName);
    entity->setLightMask(bPlain ? 2 : 1);
}

void Turret::makeWeapon(const char* suffix)
{
    if (!world || !definition)
        return;
    std::vector<Ogre::Vector3> barrels;
    for (const TurretBarrel& barrel : definition->barrels)
        barrels.push_back(barrel.weaponPosition);
    const std::string weaponName = name + suffix;
    switch (definition->turretWeapon)
    {
    case WEAPON_PROJECTILE:
        weapon = world->createProjectileWeapon(weaponName, owner, baseNode, barrels, definition->hardpointID, true);
        break;
    case WEAPON_INSTANT:
        weapon = world->createInstantWeapon(weaponName, owner, baseNode, barrels, definition->hardpointID, true);
        break;
    case WEAPON_MISSILE:
        weapon = world->createMissileWeapon(weaponName, owner, baseNode, barrels, definition->hardpointID,
                                            Ogre::Vector3(definition->pitch, definition->yaw, definition->roll), true);
        break;
    case WEAPON_BEAM:
        weapon = world->createBeamWeapon(weaponName, owner, baseNode, barrels, definition->hardpointID, true);
        break;
    default:
        break;
    }
    // Every use of a turret reaches for its weapon; the world's factory refuses a turret without one.
    if (!weapon)
        logDataWarning(sourceOf(definition), "turret \"" + definition->weaponID + "\": hardpointID " +
                                                 std::to_string(definition->hardpointID) +
                                                 " names no weapon of its turretWeapon kind; turret \"" + name +
                                                 "\" is refused");
}

void Turret::attachBarrelBones()
{
    if (!entity || !entity->hasSkeleton())
        return;
    Ogre::SkeletonInstance* skeleton = entity->getSkeleton();
    if (!skeleton->hasBone(BARREL_BONE))
    {
        // A modder's mesh without the pitching bone costs the turret its turning, not the game.
        logDataWarning(sourceOf(definition), "mesh \"" + definition->meshName + "\" has a skeleton but no \"" +
                                                 BARREL_BONE + "\" bone; turret \"" + name + "\" is mounted fixed");
        bFixedMount = true;
    }
    else
    {
        barrelBone = skeleton->getBone(BARREL_BONE);
        barrelBone->setManuallyControlled(true);
        barrelRestInverse = barrelBone->getInitialOrientation().Inverse();
    }
    if (!weapon)
        return;
    for (const TurretBarrel& barrel : definition->barrels)
        weapon->attachMuzzleFlashToBone(entity, barrel.boneName);
}

void Turret::finishWeapon()
{
    if (!weapon)
        return;
    weapon->setBarrelDelay(definition->barrelDelay);
    const WeaponDefinition* weaponDefinition = weapon->getDefinition();
    if (weaponDefinition && weaponDefinition->bRecoil && weaponDefinition->recoilParentType == 1)
        weapon->setupRecoilBone(entity);
    if (entity)
        entity->setRenderingDistance(5.0f * weapon->getRange());
}

void Turret::applyMountRotation()
{
    if (baseNode)
        baseNode->setOrientation(getMountRotation());
}

Turret::~Turret()
{
    delete turnSound;
    delete weapon;
    if (!baseNode)
        return;
    baseNode->detachAllObjects();
    if (entity)
        sceneManager->destroyEntity(entity);
    sceneManager->destroySceneNode(baseNode);
}

// --- Per frame --------------------------------------------------------------------------------------

void Turret::update(float dt, const Ogre::Vector3& ownerVelocity)
{
    frameTime = dt;
    bInFrame = true;
    switch (mode)
    {
    case TURRET_MODE_AUTOMATIC:
        autoAimAndFire(ownerVelocity);
        break;
    case TURRET_MODE_MANUAL:
        manualAimAndFire(ownerVelocity);
        updateTurnSound();
        break;
    case TURRET_MODE_FOLLOW_OWNER:
        followAimAndFire(ownerVelocity);
        break;
    default:
        break;
    }
    bInFrame = false;
    bFramePlace = false;
}

void Turret::autoAimAndFire(const Ogre::Vector3&)
{
}

void Turret::manualAimAndFire(const Ogre::Vector3&)
{
}

void Turret::followAimAndFire(const Ogre::Vector3&)
{
}

Ogre::Vector3 Turret::computeAimPoint(const Ogre::Vector3&) const
{
    return target ? target->getPosition() : aimPoint;
}

void Turret::runWeapon(const Ogre::Vector3& ownerVelocity, const Ogre::Vector3& aimAt, bool fire)
{
    if (weapon)
        weapon->update(frameTime, ownerVelocity, aimAt, target, fire);
}

void Turret::runGunWeapon(const Ogre::Vector3& ownerVelocity, const Ogre::Vector3& aimAt, bool fire)
{
    // A gun that fires reads its place from the base; a beam places its beams under it every frame.
    if (weapon && (fire || weapon->getWeaponType() == WEAPON_BEAM))
        refreshBaseNode();
    runWeapon(ownerVelocity, aimAt, fire);
}

void Turret::looksExactlyAt(const Ogre::Vector3& point)
{
    // A fixed mount fires only where it was mounted.
    if (bFixedMount)
        return;
    Ogre::Quaternion facing;
    if (facingFrom(shipPlace(), point, facing))
        writeBaseOrientation(facing);
}

bool Turret::facingFrom(const ShipPlace& ship, const Ogre::Vector3& point, Ogre::Quaternion& facing) const
{
    // The engine's look in world space (-Z toward the point by the shortest turn), worked out from the
    // ship's place instead of the node's derived one, which the engine would recompute for each look.
    Ogre::Quaternion world;
    if (!worldTurnToward(worldPositionIn(ship), worldOrientationIn(ship), point, world))
        return false;
    // In the ship's frame, not yet normalised (the node normalises what it is given).
    facing = ship.orientation.UnitInverse() * world;
    return true;
}

void Turret::refreshBaseNode()
{
    if (baseNode)
        baseNode->needUpdate();
}

void Turret::writeBaseOrientation(const Ogre::Quaternion& orientation)
{
    // The node stores what it is given normalised.
    Ogre::Quaternion stored = orientation;
    stored.normalise();
    if (!sameBits(stored, baseNode->getOrientation()))
        baseNode->setOrientation(orientation);
}

void Turret::gunAutoAimAndFire(const Ogre::Vector3& ownerVelocity, bool alongBarrel)
{
    if (!baseNode)
        return;
    bool fire = false;
    Ogre::Quaternion restore = baseNode->getOrientation();
    if (keepTarget())
    {
        const Ogre::Quaternion barrel = barrelBeforeStep();
        aimPoint = computeAimPoint(ownerVelocity);
        const bool aimed = aim(aimPoint);
        restore = baseNode->getOrientation();
        if (alongBarrel)
            writeBaseOrientation(getBarrelOrientation());
        if (aimed)
        {
            fire = true;
            if (!alongBarrel)
                looksExactlyAt(aimPoint);
        }
        else
        {
            checkLineOfFire(barrel);
            fire = bLineOfFireClear;
        }
        if (!isTargetInFireRange())
            fire = false;
    }
    else
    {
        updateRetargetTimer();
        restore = returnToRest();
    }
    runGunWeapon(ownerVelocity, aimPoint, fire);
    writeBaseOrientation(restore);
    if (alongBarrel && weapon)
        weapon->setAimOrientation(getBarrelRotation());
}

void Turret::gunFollowAimAndFire(const Ogre::Vector3& ownerVelocity, bool alongBarrel)
{
    if (!baseNode)
        return;
    Ogre::Quaternion restore = baseNode->getOrientation();
    bool fire = bFollowTrigger;
    if (bHasTarget && target)
    {
        updateTargetDistance();
        const Ogre::Quaternion barrel = barrelBeforeStep();
        aimPoint = computeAimPoint(ownerVelocity);
        const bool aimed = aim(aimPoint);
        restore = baseNode->getOrientation();
        if (alongBarrel)
            writeBaseOrientation(getBarrelOrientation());
        if (aimed && !alongBarrel)
            looksExactlyAt(aimPoint);
        else if (!aimed)
        {
            checkLineOfFire(barrel);
            if (!bLineOfFireClear)
                fire = false;
            else if (!alongBarrel)
                writeBaseOrientation(getBarrelOrientation());
        }
    }
    else
        restore = returnToRest();
    runGunWeapon(ownerVelocity, aimPoint, fire);
    writeBaseOrientation(restore);
    if (alongBarrel && weapon)
        weapon->setAimOrientation(getBarrelRotation());
}

void Turret::gunManualAimAndFire(const Ogre::Vector3& ownerVelocity, bool alongBarrel)
{
    if (!baseNode)
        return;
    if (bSelected && bHasTarget)
    {
        bFollowTrigger = bTrigger;
        gunFollowAimAndFire(ownerVelocity, alongBarrel);
        return;
    }
    if (bManualAimPending)
        aim(manualAimPoint);
    const Ogre::Quaternion restore = baseNode->getOrientation();
    baseNode->setOrientation(getBarrelOrientation());
    if (bHasTarget && target)
    {
        updateTargetDistance();
        aimPoint = computeAimPoint(ownerVelocity);
        if (bTrigger)
        {
            // Close enough: the shot snaps onto the target instead of missing by a hair.
            float yawDegrees = 0.0f, pitchDegrees = 0.0f, rollDegrees = 0.0f;
            yawPitchRollToTargetDegrees(baseNode, aimPoint, yawDegrees, pitchDegrees, rollDegrees);
            if (std::fabs(yawDegrees) < MANUAL_SNAP_DEGREES && std::fabs(pitchDegrees) < MANUAL_SNAP_DEGREES)
                looksExactlyAt(aimPoint);
        }
    }
    runWeapon(ownerVelocity, aimPoint, bTrigger);
    baseNode->setOrientation(restore);
    if (alongBarrel && weapon)
        weapon->setAimOrientation(getBarrelRotation());
}

// --- Aiming -----------------------------------------------------------------------------------------

bool Turret::aim(const Ogre::Vector3& point)
{
    return barrelBone ? aimBarrelAt(point) : aimBaseAt(point);
}

void Turret::errorsTo(const Ogre::Vector3& point, float& yawDelta, float& pitchDelta) const
{
    // The node's own look toward the point, without turning the node.
    const Ogre::Quaternion before = baseNode->getOrientation();
    Ogre::Quaternion after = before;
    if (facingFrom(shipPlace(), point, after))
        after.normalise();
    // The look used to turn the node and set it back, which normalised its orientation; later steps
    // start from that.
    const_cast<Turret*>(this)->writeBaseOrientation(before);
    const Ogre::Quaternion turn = before.Inverse() * after;
    yawDelta = degreesToRadians(turn.getYaw().valueDegrees());
    pitchDelta = degreesToRadians(turn.getPitch().valueDegrees());
}

bool Turret::yawStep(float yawDelta)
{
    const float band = degreesToRadians(deadBand);
    if (std::fabs(yawDelta) <= band)
        return true;
    if (bFixedMount)
        return false;
    const float most = degreesToRadians(moveSpeed * frameTime);
    const float step = yawDelta > 0.0f ? std::min(yawDelta, most) : std::max(yawDelta, -most);
    baseNode->yaw(Ogre::Radian(step));
    bTurning = true;
    return false;
}

bool Turret::pitchStep(float pitchError)
{
    return pitchStep(pitchError, barrelBone ? getBarrelPitch() : 0.0f);
}

bool Turret::pitchStep(float pitchError, float barrelPitchDegrees)
{
    const float band = degreesToRadians(deadBand);
    if (std::fabs(pitchError) <= band)
        return true;
    if (!barrelBone)
        return false;
    const float most = degreesToRadians(moveSpeed * frameTime);
    const float barrelPitch = degreesToRadians(barrelPitchDegrees);
    // A step that would reach the limit is not taken at all: the barrel stops short of it.
    if (pitchError > 0.0f)
    {
        const float step = std::min(pitchError, most);
        if (barrelPitch + step < degreesToRadians(pitchMax))
        {
            barrelBone->pitch(Ogre::Radian(step));
            bTurning = true;
        }
    }
    else
    {
        const float step = std::max(pitchError, -most);
        if (barrelPitch + step > degreesToRadians(pitchMin))
        {
            barrelBone->pitch(Ogre::Radian(step));
            bTurning = true;
        }
    }
    return false;
}

bool Turret::aimBaseAt(const Ogre::Vector3& point)
{
    bAtRest = false;
    if (!baseNode)
        return false;
    float yawDelta = 0.0f, pitchDelta = 0.0f;
    errorsTo(point, yawDelta, pitchDelta);
    const bool yawAligned = yawStep(yawDelta);
    return yawAligned && pitchDelta > degreesToRadians(pitchMin);
}

bool Turret::aimBarrelAt(const Ogre::Vector3& point)
{
    bAtRest = false;
    if (!baseNode)
        return false;
    float yawDelta = 0.0f, pitchDelta = 0.0f;
    errorsTo(point, yawDelta, pitchDelta);
    // The yaw step turns the base, not the bone, so the pitch read here still holds for the pitch step.
    const float barrelPitch = getBarrelPitch();
    const float pitchError = pitchDelta - degreesToRadians(barrelPitch);
    const bool yawAligned = yawStep(yawDelta);
    const bool pitchAligned = pitchStep(pitchError, barrelPitch);
    if (yawAligned && pitchAligned)
        return true;
    return isWithinLimits(yawAligned, pitchAligned, radiansToDegrees(yawDelta), radiansToDegrees(pitchError));
}

bool Turret::isWithinLimits(bool yawAligned, bool pitchAligned, float yawDegrees, float pitchDegrees)
{
    const auto within = [this](float degrees) { return degrees > -aimTolerance && degrees < aimTolerance; };
    return (yawAligned || within(yawDegrees)) && (pitchAligned || within(pitchDegrees));
}

Ogre::Quaternion Turret::returnToRest()
{
    if (!baseNode)
        return Ogre::Quaternion::IDENTITY;
    if (!bAtRest && owner)
        bAtRest = aim(owner->getPosition() + owner->getOrientation() * Ogre::Vector3(0, 0, -getRange()));
    return baseNode->getOrientation();
}

Ogre::Quaternion Turret::barrelBeforeStep() const
{
    // Only the line-of-fire ray reads it, and that once a second: the rest of the time the world
    // orientation would cost the base node a transform update for nothing.
    return isLineOfFireDue() ? getBarrelWorldOrientation() : Ogre::Quaternion::IDENTITY;
}

void Turret::checkLineOfFire(const Ogre::Quaternion& barrelWorldOrientation)
{
    if (!isLineOfFireDue())
    {
        lineOfFireTimer -= frameTime;
        return;
    }
    PhysicsWorld* physics = world ? world->getPhysicsWorld() : nullptr;
    if (physics)
    {
        const Ogre::Vector3 from = getWorldPosition();
        const Ogre::Vector3 to = from + barrelWorldOrientation * Ogre::Vector3(0, 0, -getRange());
        Ogre::Vector3 hitPoint, hitNormal;
        PhysicalObject* hit = physics->rayTestNearestObject(from, to, hitPoint, hitNormal, owner);
        bLineOfFireClear = hit && hit == target;
    }
    lineOfFireTimer = LINE_OF_FIRE_INTERVAL;
}

// --- Targets ----------------------------------------------------------------------------------------

bool Turret::isOwnFaction(const PhysicalObject* object) const
{
    return object && owner && object->getFactionID() == owner->getFactionID();
}

bool Turret::isHostile(const PhysicalObject* object) const
{
    return object && owner && owner->isHostileTo(object->getFaction());
}

void Turret::updateTargetDistance()
{
    if (target)
        targetDistance = getWorldPosition().distance(target->getPosition());
}

bool Turret::keepTarget()
{
    if (!bHasTarget || !target)
        return false;
    updateTargetDistance();
    if (targetTimer >= 0.0f)
    {
        targetTimer -= frameTime;
        return true;
    }
    if (role != TURRET_ROLE_OFFENSE && !bDirectCommand)
    {
        clearTarget();
        return false;
    }
    const float keep = getRange() * (bDirectCommand ? COMMANDED_KEEP_FACTOR : OWN_KEEP_FACTOR);
    if (targetDistance < keep)
    {
        if (bDirectCommand || isHostile(target))
            targetTimer = TARGET_TIMER_RENEWED;
        return true;
    }
    clearTarget();
    return false;
}

void Turret::updateRetargetTimer()
{
    if (retargetTimer >= 0.0f)
    {
        retargetTimer -= frameTime;
        return;
    }
    setTarget(findTarget(), false);
    retargetTimer = RETARGET_INTERVAL;
}

PhysicalObject* Turret::findTarget() const
{
    if (!world || !owner)
        return nullptr;
    const Ogre::Vector3 from = getWorldPosition();
    const float reach = CANDIDATE_FACTOR * getRange();
    const auto valid = [this, &from, reach](PhysicalObject* candidate) {
        return candidate && candidate->getType() != OBJECT_GATE && candidate->getType() != OBJECT_ASTEROID_BASE &&
               isHostile(candidate) && from.distance(candidate->getPosition()) < reach;
    };
    switch (role)
    {
    case TURRET_ROLE_POINT_DEFENSE:
        if (PhysicalObject* missile = world->nearestHostileMissile(owner, true); valid(missile))
            return missile;
        [[fallthrough]];
    case TURRET_ROLE_DEFENSE:
        if (PhysicalObject* attacker = world->nearestHostileShip(owner, true); valid(attacker))
            return attacker;
        [[fallthrough]];
    case TURRET_ROLE_PARENTS_TARGET:
        if (PhysicalObject* ownersTarget = owner->getTarget(); valid(ownersTarget))
            return ownersTarget;
        if (PhysicalObject* nearest = world->nearestHostileShip(owner, false); valid(nearest))
            return nearest;
        return nullptr;
    default:
        return world->findTargetByCategories(owner, targetPriorityList, OFFENSE_SEARCH_FACTOR * getRange());
    }
}

void Turret::setTarget(PhysicalObject* object, bool byCommand)
{
    if (!object)
    {
        clearTarget();
        return;
    }
    // Whoever asks, a turret never turns on its own side.
    if (isOwnFaction(object))
        return;
    bHasTarget = true;
    target = object;
    bDirectCommand = byCommand;
    targetTimer = TARGET_TIMER_AFTER_SET;
}

void Turret::clearTarget()
{
    target = nullptr;
    bHasTarget = false;
    bDirectCommand = false;
    retargetTimer = -1.0f;
}

void Turret::onObjectRemoved(PhysicalObject* object)
{
    if (object && target == object)
        clearTarget();
    if (weapon)
        weapon->forgetObject(object);
}

void Turret::dropNonHostileTarget()
{
    if (target && !isHostile(target))
        clearTarget();
}

void Turret::recheckTarget()
{
    if (isOwnFaction(target))
        clearTarget();
}

std::string Turret::getTargetName() const
{
    return target ? target->getName() : "NONE";
}

bool Turret::isTargetInFireRange() const
{
    return getRange() * FIRE_RANGE_FACTOR > targetDistance;
}

// --- Control ----------------------------------------------------------------------------------------

void Turret::setTriggerUnlessAutomatic(bool value)
{
    if (mode != TURRET_MODE_AUTOMATIC)
        bFollowTrigger = value;
}

void Turret::setMode(int value)
{
    stopTurnSound();
    if (value == TURRET_MODE_RETURN)
    {
        setMode(initialMode);
        return;
    }
    mode = value;
    switch (mode)
    {
    case TURRET_MODE_AUTOMATIC:
        bTrigger = false;
        // The owner's input is not read in this mode, so a held one would never be let go.
        bFollowTrigger = false;
        targetTimer = -1.0f;
        deadBand = coarseDeadBand;
        break;
    case TURRET_MODE_MANUAL:
        bTrigger = false;
        deadBand = fineDeadBand;
        startTurnSound();
        break;
    case TURRET_MODE_FOLLOW_OWNER:
        bFollowTrigger = false;
        setTarget(owner ? owner->getTarget() : nullptr, false);
        deadBand = coarseDeadBand;
        break;
    default:
        break;
    }
}

void Turret::setAsPrimary(bool value)
{
    bSetAsPrimary = value;
    setMode(value ? TURRET_MODE_FOLLOW_OWNER : TURRET_MODE_AUTOMATIC);
}

void Turret::setSelected(bool value)
{
    bSelected = value;
    if (value)
        deadBand = coarseDeadBand;
    else if (mode != TURRET_MODE_AUTOMATIC)
        deadBand = fineDeadBand;
}

void Turret::yaw(float amount)
{
    bManualAimPending = false;
    if (!baseNode || bFixedMount)
        return;
    baseNode->yaw(Ogre::Degree(amount * moveSpeed * frameTime));
    bTurning = true;
}

void Turret::pitchUp(float amount)
{
    bManualAimPending = false;
    if (barrelBone)
        pitchStep(degreesToRadians(amount * moveSpeed));
}

void Turret::pitchDown(float amount)
{
    bManualAimPending = false;
    if (barrelBone)
        pitchStep(-degreesToRadians(amount * moveSpeed));
}

void Turret::aimAt(const Ogre::Vector3& point)
{
    manualAimPoint = point;
    bManualAimPending = true;
}

// --- Turn sound -------------------------------------------------------------------------------------

void Turret::startTurnSound()
{
    if (!turnSound && world && definition && baseNode)
        turnSound = world->createSound(definition->turnSoundID, name + "turn sound 1", baseNode);
    bTurning = false;
    turnSoundTimer = TURN_SOUND_HOLD;
}

void Turret::updateTurnSound()
{
    if (bTurning)
    {
        if (turnSound)
            turnSound->play();
        turnSoundTimer = TURN_SOUND_HOLD;
        bTurning = false;
        return;
    }
    turnSoundTimer -= frameTime;
    if (turnSoundTimer < 0.0f)
        stopTurnSound();
}

void Turret::stopTurnSound()
{
    if (turnSound)
        turnSound->stop();
}

// --- Queries ----------------------------------------------------------------------------------------

float Turret::getRange() const
{
    return weapon ? weapon->getRange() : 0.0f;
}

int Turret::getWeaponType() const
{
    if (weapon)
        return weapon->getWeaponType();
    return definition ? definition->turretWeapon : WEAPON_NONE;
}

bool Turret::isWeaponBusy() const
{
    return weapon && weapon->firedThisFrame();
}

std::string Turret::getTypeName() const
{
    return definition ? definition->name : std::string("NONE");
}

int Turret::getOwnerFaction() const
{
    return owner ? owner->getFactionID() : 0;
}

Turret::ShipPlace Turret::shipPlace() const
{
    if (bFramePlace)
        return framePlace;
    ShipPlace ship;
    const Ogre::Node* parent = baseNode ? baseNode->getParent() : nullptr;
    if (parent)
    {
        ship.orientation = parent->_getDerivedOrientation();
        ship.scale = parent->_getDerivedScale();
        ship.position = parent->_getDerivedPosition();
    }
    if (bInFrame)
    {
        framePlace = ship;
        bFramePlace = true;
    }
    return ship;
}

// A child node's cached place is refreshed only when the child itself is written, not when its ship
// moves, so a turret that never turns would read where its ship was. The place is derived here from the
// ship's node the way the engine derives it (the same operations in the same order, so to the bit).
Ogre::Vector3 Turret::worldPositionIn(const ShipPlace& ship) const
{
    Ogre::Vector3 place = ship.orientation * (ship.scale * baseNode->getPosition());
    place += ship.position;
    return place;
}

Ogre::Quaternion Turret::worldOrientationIn(const ShipPlace& ship) const
{
    return ship.orientation * baseNode->getOrientation();
}

Ogre::Vector3 Turret::getWorldPosition() const
{
    return baseNode ? worldPositionIn(shipPlace()) : Ogre::Vector3::ZERO;
}

Ogre::Vector3 Turret::getLocalPosition() const
{
    return baseNode ? baseNode->getPosition() : mountPosition;
}

Ogre::Quaternion Turret::getBaseOrientation() const
{
    return baseNode ? baseNode->getOrientation() : Ogre::Quaternion::IDENTITY;
}

Ogre::Quaternion Turret::getMountRotation() const
{
    return mountRotationOf(directionCode);
}

Ogre::Quaternion Turret::getBarrelRotation() const
{
    if (!barrelBone)
        return Ogre::Quaternion::IDENTITY;
    return barrelRestInverse * barrelBone->_getDerivedOrientation();
}

Ogre::Quaternion Turret::getBarrelOrientation() const
{
    return getBaseOrientation() * getBarrelRotation();
}

Ogre::Quaternion Turret::getBarrelWorldOrientation() const
{
    const Ogre::Quaternion base = baseNode ? worldOrientationIn(shipPlace()) : Ogre::Quaternion::IDENTITY;
    return base * getBarrelRotation();
}

float Turret::getBarrelPitch() const
{
    return getBarrelRotation().getPitch().valueDegrees();
}

Ogre::Vector3 Turret::getViewOffset() const
{
    return definition ? definition->turretViewPos : Ogre::Vector3::ZERO;
}

Ogre::Vector3 Turret::getViewPosition() const
{
    return mountPosition + getBaseOrientation() * getViewOffset();
}

// --- HUD aim indicator ------------------------------------------------------------------------------

void Turret::createAimIndicator(Ogre::BillboardSet* set)
{
    if (aimIndicator || !set)
        return;
    aimIndicatorSet = set;
    aimIndicator = set->createBillboard(Ogre::Vector3::ZERO, Ogre::ColourValue(1, 1, 1, 1));
}

void Turret::updateAimIndicator(const Ogre::Matrix4& viewProjection)
{
    if (!aimIndicator)
        return;
    const Ogre::Vector3 ahead = getWorldPosition() + getBarrelWorldOrientation() * Ogre::Vector3(0, 0, -getRange());
    const Ogre::Vector3 screen = viewProjection * ahead;
    aimIndicator->setPosition(screen.x, screen.y, 0.0f);
}

void Turret::removeAimIndicator()
{
    if (aimIndicatorSet && aimIndicator)
        aimIndicatorSet->removeBillboard(aimIndicator);
    aimIndicatorSet = nullptr;
    aimIndicator = nullptr;
}

// --- Saving -----------------------------------------------------------------------------------------

void Turret::save(std::ostream& file) const
{
    writeTag(file, "turret", 1);
    writeRealElement(file, "turretRole", role, 2);
    writeBoolElement(file, "bSetAsPrimary", bSetAsPrimary, 2);
    writeQuaternionElement(file, "orientation", getBaseOrientation(), 2);
    if (barrelBone)
        writeQuaternionElement(file, "barrelOrientation", getBarrelOrientation(), 2);
    // A missile is gone from its pool by the time the save is read back.
    if (bHasTarget && target && target->getType() != OBJECT_MISSILE)
    {
        writeStringElement(file, "target", target->getName(), 2);
        writeBoolElement(file, "bDirectCommand", bDirectCommand, 2);
    }
    if (weapon)
        weapon->save(file);
    writeTag(file, "/turret", 1);
}

void Turret::load(rapidxml::xml_node<char>* element)
{
    rapidxml::xml_node<char>* turret = turretElement(element);
    if (!turret)
        return;
    role = readIntChild(turret, "turretRole");
    bSetAsPrimary = readBoolChild(turret, "bSetAsPrimary");
    if (bSetAsPrimary)
        setMode(TURRET_MODE_FOLLOW_OWNER);
    if (baseNode && turret->first_node("orientation"))
    {
        Ogre::Quaternion orientation = baseNode->getOrientation();
        // Only a hand-edited value is changed; a saved one reads back exactly as written.
        readOrientationChild(orientation, turret, "orientation",
                             owner->getWorldManager()->getSaveSource() + ": turret \"" + name + "\"");
        baseNode->setOrientation(orientation);
    }
    if (barrelBone && turret->first_node("barrelOrientation"))
    {
        // Only the barrel's pitch is its own: take it from the stored turn relative to the base, kept
        // inside the barrel's limits.
        Ogre::Quaternion barrel = getBarrelOrientation();
        readOrientationChild(barrel, turret, "barrelOrientation",
                             owner->getWorldManager()->getSaveSource() + ": turret \"" + name + "\"");
        float pitchDegrees = (getBaseOrientation().Inverse() * barrel).getPitch().valueDegrees();
        clampInPlace(pitchDegrees, pitchMin, pitchMax);
        barrelBone->setOrientation(barrelBone->getInitialOrientation() *
                                   Ogre::Quaternion(Ogre::Degree(pitchDegrees), Ogre::Vector3::UNIT_X));
    }
    if (turret->first_node("target"))
    {
        PhysicalObject* found = world ? world->getObjectOfSceneObject(readStringChild(turret, "target")) : nullptr;
        if (found && !isOwnFaction(found))
        {
            target = found;
            bHasTarget = true;
            bDirectCommand = readBoolChild(turret, "bDirectCommand");
        }
    }
    if (weapon)
        weapon->load(turret);
}
