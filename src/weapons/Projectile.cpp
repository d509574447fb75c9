/*
 * Flies a shot in a straight line from its launch to its end. launch() or setOrientationVelocity()
 * sets its motion and puts its node in the scene; each fly() moves the node, tests the stretch
 * just covered and ages the shot. The sweep for that stretch can be prepared earlier in the frame
 * by planSweep() and then castPlannedSweep(); a plan that no longer fits is replaced by a sweep on
 * the spot. At the end explode() releases any canister pellets, drops the trail and takes the node
 * out of the scene, keeping it for another flight.
 */
#include "weapons/Projectile.h"

#include <cstdlib>
#include <ostream>

#include <OgreSceneManager.h>
#include <OgreSceneNode.h>
#include <rapidxml/rapidxml.hpp>

#include "common/MathFunctions.h"
#include "common/SceneQueries.h"
#include "common/XmlValues.h"
#include "data/DefinitionManager.h"
#include "data/ProjectileDefinition.h"
#include "platform/Particles.h"
#include "world/HardShield.h"
#include "world/PhysicalObject.h"
#include "world/PhysicsWorld.h"
#include "world/WorldManager.h"

namespace {

// Null when no definition manager exists; burst() then releases nothing.
const ProjectileDefinition* projectileDefinition(int id)
{
    const DefinitionManager* definitions = DefinitionManager::getSingletonPtr();
    return definitions ? definitions->getProjectile(id) : nullptr;
}

// The orientation OGRE's look-at in world space gives: the shortest turn of -Z onto the point.
Ogre::Quaternion lookingAt(const Ogre::Quaternion& orientation, const Ogre::Vector3& from, const Ogre::Vector3& point)
{
    Ogre::Vector3 direction = point - from;
    // A point at the shot's own position gives no direction to turn to, so the present orientation
    // stays.
    if (direction.isZeroLength())
        return orientation;
    direction.normalise();
    return (orientation * Ogre::Vector3::NEGATIVE_UNIT_Z).getRotationTo(direction) * orientation;
}

std::string nameOrNone(const PhysicalObject* object)
{
    return object ? object->getName() : std::string("NONE");
}

} // namespace

Projectile::Projectile(WorldManager* world, const std::string& name, const ProjectileDefinition* definition)
    : id(definition ? definition->id : 0), name(name), sceneManager(world ? world->getSceneManager() : nullptr),
      physicsWorld(world ? world->getPhysicsWorld() : nullptr), world(world),
      damage(definition ? definition->damage : 0.0f), push(definition ? definition->weaponPush : 0.0f),
      speed(definition ? definition->projectileVelocity : 0.0f),
      initialLife(definition ? definition->initialLife : 0.0f), definition(definition),
      bCanister(definition && definition->canisterCount > 0), ribbonID(definition ? definition->ribbonID : 0)
{
    if (!sceneManager)
        return;
    // The node is made without a parent, so the shot stays out of the scene until enterFlight()
    // hangs it under the root.
    node = sceneManager->createSceneNode(name);
    const bool bTrailParticles = definition && !definition->trailParticleName.empty();
    if (ribbonID != 0 || bTrailParticles)
        trailNode = node->createChildSceneNode();
    if (!bTrailParticles)
        return;
    trailParticles = world->createParticleSystem(name + "PU trail", definition->trailParticleName);
    if (!trailParticles)
        return;
    trailParticles->setTightBoundingBox(true);
    setUnpickable(trailParticles);
    trailParticles->setRenderingDistance(1000.0f);
    trailNode->attachObject(trailParticles);
}

Projectile::~Projectile()
{
    // A node exists only if the world gave a scene manager, so past this test both the world and
    // the scene manager can be used.
    if (!node)
        return;
    if (trailParticles)
    {
        trailParticles->detachFromParent();
        world->destroyParticleSystem(trailParticles);
    }
    if (trailNode)
    {
        // The child node goes before its parent, and each node is unhooked before it is destroyed,
        // so no node is left pointing at a destroyed one.
        node->removeChild(trailNode);
        sceneManager->destroySceneNode(trailNode);
    }
    if (node->getParent())
        node->getParent()->removeChild(node);
    sceneManager->destroySceneNode(node);
}

Ogre::Vector3 Projectile::getWorldPosition() const
{
    return node ? node->_getDerivedPosition() : Ogre::Vector3::ZERO;
}

Ogre::Quaternion Projectile::getWorldOrientation() const
{
    return node ? node->_getDerivedOrientation() : Ogre::Quaternion::IDENTITY;
}

std::string Projectile::getShooterName() const { return nameOrNone(shooter); }

std::string Projectile::getTargetName() const { return nameOrNone(target); }

// --- Into flight ------------------------------------------------------------------------------------

void Projectile::enterFlight(const Ogre::Vector3& position, const Ogre::Quaternion& orientation)
{
    if (!node)
        return;
    if (!node->getParent())
        sceneManager->getRootSceneNode()->addChild(node);
    // The pose is set before the ribbon is attached, so the ribbon finds the node at its new place
    // and not where the last flight ended.
    node->setOrientation(orientation);
    node->setPosition(position);
    if (!world)
        return;
    // A shot launched again while still in flight lets go of its trail first: a trail follows a node once.
    if (ribbonTrail)
        world->detachRibbonTrail(ribbonTrail, trailNode ? trailNode : node);
    ribbonTrail = world->attachRibbonTrail(trailNode ? trailNode : node, ribbonID);
}

void Projectile::startFlight(const ProjectileFiring& firing)
{
    shooter = firing.shooter;
    target = firing.target;
    // Up to 14.9 % longer, never shorter.
    life = initialLife * (1.0f + static_cast<float>(std::rand() % 150) * 0.001f);
    // The mount's orientation places the muzzle, while the barrel's orientation gives the
    // direction of flight; the two may differ.
    const Ogre::Vector3 offset = firing.mountOrientation * firing.barrelOffset;
    // The shot leaves along the barrel's -Z and keeps the shooter's own motion: speed 300 from a
    // ship doing 50 the same way gives 350.
    velocity = firing.barrelOrientation * Ogre::Vector3(0.0f, 0.0f, -speed) + firing.shooterVelocity;
    enterFlight(firing.mountPosition + offset, firing.barrelOrientation);
    bFinished = false;
    bHitThisFrame = false;
}

// Takes the saved life and velocity as they are, without the random extra life or the shooter's
// velocity, which the saved momentum already holds. The shooter and target are left for load().
void Projectile::restoreFlight(const ProjectileSavedState& state)
{
    life = state.remainingLife;
    enterFlight(state.position, state.orientation);
    velocity = state.momentum;
    bFinished = false;
    bHitThisFrame = false;
}

void Projectile::startTrailParticles()
{
    if (trailParticles)
        trailParticles->start();
}

void Projectile::launch(const ProjectileFiring& firing)
{
    startFlight(firing);
    startTrailParticles();
}

// Counterpart of launch() for a saved shot: it goes back into flight and its trail particles start
// anew.
void Projectile::setOrientationVelocity(const ProjectileSavedState& state)
{
    restoreFlight(state);
    startTrailParticles();
}

// --- Flight -----------------------------------------------------------------------------------------

bool Projectile::update(float dt)
{
    return fly(dt);
}

bool Projectile::fly(float dt)
{
    frameTime = dt;
    if (node)
    {
        // Kept before the move, because testSegment() sweeps from here to the new position and
        // takePlannedSweep() compares it with the plan's start.
        previousPosition = node->getPosition();
        node->translate(velocity * dt, Ogre::Node::TS_WORLD);
        testSegment();
    }
    life -= dt;
    if (life < 0.0f)
        kill();
    if (!bFinished)
        return false;
    explode(true);
    return true;
}

// Works out this frame's move without making it. True means that castPlannedSweep() may follow;
// false means there is no node in the scene or no physics world to sweep in.
bool Projectile::planSweep(unsigned long frame, float dt)
{
    // Frame 0 marks an empty plan, so an early return leaves no older plan to be taken by mistake.
    plannedSweep.frame = 0;
    if (!node || !physicsWorld || !node->getParent())
        return false;
    // The very move fly() makes: translate in world space under the node's parent.
    plannedSweep.from = node->getPosition();
    plannedSweep.to = plannedSweep.from + node->getParent()->convertWorldToLocalDirection(velocity * dt, true);
    plannedSweep.frame = frame;
    return true;
}

// Needs a planSweep() that returned true, since the physics world is not tested here. The sweep is
// told to pass over nobody; takePlannedSweep() deals with the shooter.
void Projectile::castPlannedSweep()
{
    PlannedSweep& plan = plannedSweep;
    plan.bStopped = false;
    plan.object = physicsWorld->sweepTest(plan.from, plan.to, plan.hitPoint, plan.hitNormal, nullptr, plan.bStopped);
    // Looked up only when something other than an object stopped the sweep, so that testSegment()
    // need not search for it again.
    plan.blocker = !plan.object && plan.bStopped ? physicsWorld->closestBlocker(plan.from, plan.to) : nullptr;
}

// Hands over the prepared answer if it still holds, and false otherwise, which makes testSegment()
// sweep for itself. The output arguments are written only on success.
bool Projectile::takePlannedSweep(PhysicalObject*& object, bool& bStopped, Ogre::Vector3& hitPoint,
                                  Ogre::Vector3& hitNormal, PhysicsObject*& blocker)
{
    PlannedSweep& plan = plannedSweep;
    if (!world || plan.frame == 0 || plan.frame != world->getFrameNumber())
        return false;
    // Emptied before the remaining checks, so a plan is used or refused once and never asked
    // again.
    plan.frame = 0;
    // The comparison is exact: if the velocity, the frame time or the node's position changed
    // after planning, the sweep covered another stretch and its answer is dropped.
    if (plan.from != previousPosition || plan.to != node->getPosition())
        return false;
    // Only a hit that stops the shot bounds the stretch the answer rests on; a volume passed through
    // does not, so then the whole segment must be clear of changes.
    const bool bBounded = plan.object || plan.bStopped;
    if (!world->sweepStillHolds(plan.from, bBounded ? plan.hitPoint : plan.to))
        return false;
    object = plan.object;
    bStopped = plan.bStopped;
    hitPoint = plan.hitPoint;
    hitNormal = plan.hitNormal;
    blocker = plan.blocker;
    // As the world's sweep does for the object it is told to pass over.
    if (object && object == shooter)
    {
        object = nullptr;
        bStopped = false;
    }
    return true;
}

void Projectile::testSegment()
{
    if (!physicsWorld)
        return;
    Ogre::Vector3 hitPoint, hitNormal;
    bool bHit = false;
    PhysicalObject* object = nullptr;
    PhysicsObject* blocker = nullptr;
    const bool bPlanned = takePlannedSweep(object, bHit, hitPoint, hitNormal, blocker);
    // The direct sweep passes over the shooter, whose hull may lie right around the muzzle.
    if (!bPlanned)
        object = physicsWorld->sweepTest(previousPosition, node->getPosition(), hitPoint, hitNormal, shooter, bHit);
    if (!object)
    {
        if (bHit)
            stopOnShield(hitPoint,
                         bPlanned ? blocker : physicsWorld->closestBlocker(previousPosition, node->getPosition()));
        return;
    }
    // Set before the test for suns and planets, so that a swallowed shot ends its flight too.
    bFinished = true;
    // Suns and planets swallow shots: no damage, no push, no explosion.
    if (object->getType() == OBJECT_SUN || object->getType() == OBJECT_PLANET)
        return;
    const Ogre::Quaternion orientation = getWorldOrientation();
    object->takeDamage(damage, shooter, hitPoint, orientation, target);
    if (push > 0.0f)
        object->applyPush(-push, orientation, hitPoint);
    // The explosion is given the velocity of the object that was hit, so it can move along with
    // it.
    if (world && definition)
        world->spawnExplosion(hitPoint, definition->explosionID, object->getLinearVelocity(), orientation, true);
    bHitThisFrame = true;
}

void Projectile::stopOnShield(const Ogre::Vector3& hitPoint, PhysicsObject* blocker)
{
    // The shot met a hard shield before any hull. A ship's own shields wrap its guns: its shots leave
    // through them.
    auto* shield = dynamic_cast<HardShield*>(blocker);
    // The cast gives null both for no blocker and for one that is not a hard shield. In those
    // cases, as with the shooter's own shield, bFinished stays as it is and the shot flies on.
    if (!shield || shield->getOwner() == shooter)
        return;
    bFinished = true;
    shield->flash(hitPoint, getWorldOrientation());
}

// With bBurst false the shot explodes where it is; with true it releases its canister instead.
// fly() passes true, because testSegment() has already spawned the explosion of a hit.
void Projectile::explode(bool bBurst)
{
    if (!bBurst && world && definition)
        world->spawnExplosion(getWorldPosition(), definition->explosionID, Ogre::Vector3::ZERO, getWorldOrientation(),
                              bHitThisFrame);
    if (bBurst && bCanister && shooter)
        burst();
    if (ribbonTrail && world)
        world->detachRibbonTrail(ribbonTrail, trailNode ? trailNode : node);
    ribbonTrail = nullptr;
    if (trailParticles)
        trailParticles->stopFade();
    cleanup();
}

void Projectile::burst()
{
    const ProjectileDefinition* sub = projectileDefinition(definition->canisterProjectileID);
    if (!sub || !world)
        return;
    const Ogre::Vector3 position = getWorldPosition();
    const Ogre::Quaternion orientation = getWorldOrientation();
    Ogre::Quaternion q0 = orientation;
    if (target && sub->projectileVelocity > 0.0f)
    {
        // Toward where the target will be when the pellets get there, unless that is far off the flight.
        const Ogre::Vector3 targetPosition = target->getPosition();
        // The pellets' flight time to the target plus one frame: at a distance of 500 and a pellet
        // speed of 250 that is 2 seconds and a frame, so a target moving at 40 is led by a little
        // over 80.
        const float t = targetPosition.distance(position) / sub->projectileVelocity + frameTime;
        const Ogre::Vector3 lead = targetPosition + target->getLinearVelocity() * t;
        const Ogre::Quaternion toLead = lookingAt(orientation, position, lead);
        Ogre::Radian yaw, pitch, roll;
        quaternionToEulerYXZ(toLead, yaw, pitch, roll);
        const Ogre::Radian limit = Ogre::Degree(30.0f);
        if (Ogre::Math::Abs(yaw) < limit && Ogre::Math::Abs(pitch) < limit)
            q0 = toLead;
    }
    const int count = definition->canisterCount;
    // The count is above zero here, because explode() calls burst() only for a canister. Five
    // pellets give a step of 0.1, so the turns grow from 0.1 to 0.5 degrees.
    const float step = 0.5f / static_cast<float>(count);
    float a = 0.0f;
    float b = 0.0f;
    for (int i = 0; i < count; ++i)
    {
        a += step;
        b += step;
        const float sa = std::rand() % 10 < 5 ? -1.0f : 1.0f;
        const float sb = std::rand() % 10 < 5 ? -1.0f : 1.0f;
        // Each turn is applied on top of the last pellet's direction, so the spread adds up. With
        // five pellets and equal signs throughout, the last one is turned 0.1 + 0.2 + 0.3 + 0.4 +
        // 0.5 = 1.5 degrees about each axis.
        q0 = Ogre::Quaternion(Ogre::Degree(sa * a), Ogre::Vector3::UNIT_X) *
             Ogre::Quaternion(Ogre::Degree(sb * b), Ogre::Vector3::UNIT_Y) * q0;
        ProjectileFiring firing;
        firing.shooter = shooter;
        firing.mountOrientation = orientation;
        firing.barrelOrientation = q0;
        firing.mountPosition = position;
        firing.target = target;
        world->fireProjectile(sub->id, firing);
    }
}

// Only unhooks the node. Without a parent planSweep() refuses to plan, and enterFlight() hooks the
// node up again.
void Projectile::cleanup()
{
    if (node && node->getParent())
        node->getParent()->removeChild(node);
}

// --- Saving -----------------------------------------------------------------------------------------

void Projectile::save(std::ostream& file) const
{
    writeTag(file, "projectile", 0);
    writeStringElement(file, "projectileID", definition ? definition->projectileID : "", 1);
    writeVector3Element(file, "position", getWorldPosition(), 1);
    writeQuaternionElement(file, "orientation", getWorldOrientation(), 1);
    writeVector3Element(file, "momentumVector", velocity, 1);
    writeRealElement(file, "life", life, 1);
    // Links are saved as names and left out when there is none; load() looks for these same
    // elements.
    if (shooter)
        writeStringElement(file, "parentName", shooter->getName(), 1);
    // A missile is back in its pool after a load under another name.
    if (target && target->getType() != OBJECT_MISSILE)
        writeStringElement(file, "targetName", target->getName(), 1);
    writeTag(file, "/projectile", 0);
}

// Runs after restoreFlight(), once the objects named in the save can be found. A missing element
// leaves its link untouched.
void Projectile::load()
{
    if (!savedElement || !world)
        return;
    if (savedElement->first_node("parentName"))
        shooter = world->getObjectOfSceneObject(readStringChild(savedElement, "parentName"));
    if (savedElement->first_node("targetName"))
        target = world->getObjectOfSceneObject(readStringChild(savedElement, "targetName"));
    // Dropped after use, so a second call does nothing.
    savedElement = nullptr;
}
