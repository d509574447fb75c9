/*
 * Flies a guided missile from launch to explosion and carries it through save and load. launch()
 * or restore() resets the flight state, places the scene node and builds the body; update() then
 * lets the missile coast until its activation timer runs out, after which it steers at its target
 * or, without one, at a moving point. Running out of life or touching a torpedo only raises
 * removeNow, and update() acts on that at the end of the frame through explode(). That takes node
 * and body out of the world but keeps the object, so the next launch must clear what the last
 * flight left.
 */
#include "weapons/Missile.h"

#include <algorithm>
#include <ostream>

#include <OgreEntity.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>
#include <rapidxml/rapidxml.hpp>

#include "common/Faction.h"
#include "common/MathFunctions.h"
#include "common/SceneQueries.h"
#include "common/XmlValues.h"
#include "data/MissileDefinition.h"
#include "platform/Particles.h"
#include "world/PhysicsWorld.h"
#include "world/WorldManager.h"

namespace {

constexpr float RENDERING_DISTANCE = 1000.0f;
// A missile without target first heads this far ahead of its launcher.
constexpr float NO_TARGET_LEAD = 20.0f;
// The point without target runs ahead this many times the missile's top speed.
constexpr float NO_TARGET_POINT_SPEED = 5.0f;
// Spread of MIRV children: the angles of all children share this many degrees.
constexpr float MIRV_SPREAD = 25.0f;
constexpr int MIRV_RANDOM_DEGREES = 25;
// A "timeTillCruise" of nothing: cruise speed within a millisecond, which any frame reaches at once
// (the flight assist stops each step at the target speed).
constexpr float INSTANT_CRUISE_TIME = 0.001f;

} // namespace

Missile::Missile(WorldManager* worldManager, const std::string& name, const MissileDefinition* definition)
    : Mover(worldManager, name, std::string(), definition, OBJECT_MISSILE, 0), missileDefinition(definition)
{
    // Without a definition the fields keep their initial values. The random draws make missiles of
    // one definition differ slightly: a randomInt(350) result of 200 adds 2.0 to the cruise speed.
    // They are drawn once per object, so a reused missile keeps them.
    if (definition)
    {
        definitionId = definition->id;
        missileType = definition->missileType;
        damage = definition->damage;
        launchSpeed = definition->initialVelocity + static_cast<float>(randomInt(200)) * 0.01f;
        lifeSpan = definition->initialLife + static_cast<float>(randomInt(150)) * 0.01f;
        weaponPush = definition->weaponPush;
        timeTillActive = definition->timeTillActive;
        size = definition->missileSize;
        maxHealth = health = definition->health;
        setTurnRates(definition->turnRates.x, definition->turnRates.y, definition->turnRates.z);
        maxSpeed = definition->cruiseSpeed + static_cast<float>(randomInt(350)) * 0.01f;
        // A cruise speed of 100 reached in 2 seconds gives an acceleration of 50. A time of zero
        // or less becomes 0.001, which gives 100000 and keeps the division away from zero.
        const float cruiseTime = definition->timeTillCruise > 0.0f ? definition->timeTillCruise : INSTANT_CRUISE_TIME;
        acceleration = maxSpeed / cruiseTime;
        bMirv = definition->mirvCount > 0;
    }
    flightAssist = true;
    launchVelocity = Ogre::Vector3(0.0f, 0.0f, -launchSpeed);
    activationTimer = timeTillActive;
    if (!sceneManager)
        return;
    sceneNode = sceneManager->createSceneNode(name);
    const bool bTrailParticles = definition && !definition->trailParticleName.empty();
    if ((definition && definition->ribbonID != 0) || bTrailParticles)
        trailNode = sceneNode->createChildSceneNode();
    // An energy missile gets no mesh and keeps the definition's size. For the others the mesh's
    // bounding box replaces it, and makeBody() builds the collision box from whichever size stands
    // here.
    if (missileType != MISSILE_ENERGY && definition)
    {
        createEntity(definition->meshName);
        if (entity)
        {
            size = entity->getBoundingBox().getSize();
            entity->setRenderingDistance(RENDERING_DISTANCE);
            sceneNode->attachObject(entity);
            // The tail of a missile that flies along -Z.
            if (trailNode)
                trailNode->setPosition(0.0f, 0.0f, entity->getBoundingBox().getCenter().z + size.z / 2.0f);
        }
    }
    if (bTrailParticles)
        trailParticles = makeParticles(name + "PU trail", definition->trailParticleName, trailNode);
    tagSceneObjects();
}

Missile::~Missile()
{
    if (ribbonTrail && worldManager)
    {
        // Only while the world still has the trail: a cleared world has destroyed its trails already.
        for (const RibbonTrailSlot& slot : worldManager->getRibbonTrails())
            if (slot.trail == ribbonTrail)
            {
                worldManager->detachRibbonTrail(ribbonTrail, trailNode);
                break;
            }
        ribbonTrail = nullptr;
    }
    // The particles hang on trailNode, so they are detached and destroyed before the node is.
    destroyParticles(trailParticles);
    if (trailNode)
    {
        if (trailNode->getParent())
            trailNode->getParent()->removeChild(trailNode);
        sceneManager->destroySceneNode(trailNode);
        trailNode = nullptr;
    }
}

// Returns null when the world, the parent, the template name or the new system is missing, so
// callers must test the result. The effect is only attached here; activate() calls its start().
ParticleEffect* Missile::makeParticles(const std::string& systemName, const std::string& templateName,
                                       Ogre::SceneNode* parent)
{
    if (!worldManager || !parent || templateName.empty())
        return nullptr;
    ParticleEffect* particles = worldManager->createParticleSystem(systemName, templateName);
    if (!particles)
        return nullptr;
    particles->setTightBoundingBox(true);
    setUnpickable(particles);
    particles->setRenderingDistance(RENDERING_DISTANCE);
    parent->attachObject(particles);
    return particles;
}

// The pointer comes by reference so that the caller's own member becomes null and a second call
// does nothing.
void Missile::destroyParticles(ParticleEffect*& particles)
{
    if (!particles)
        return;
    particles->detachFromParent();
    worldManager->destroyParticleSystem(particles);
    particles = nullptr;
}

std::string Missile::getTargetName() const
{
    return target ? target->getName() : std::string("NONE");
}

void Missile::onDestroyed()
{
    // Only a flag, because this can be called in the middle of a frame or from a contact, while
    // the node and body are still in use. update() does the actual removal.
    removeNow = true;
}

void Missile::clearTarget()
{
    // Decided before the target is cleared, since the test needs the old value. With the flag set,
    // steeringPoint() sends the missile straight ahead instead of following the launcher's facing.
    if (target && bActive)
        bHoldHeading = true;
    target = nullptr;
    hasTargetFlag = false;
}

// --- Launch and restore -----------------------------------------------------------------------------

void Missile::prepareLaunch(const MissileFiring& firing)
{
    health = maxHealth;
    dead = false;
    removeNow = false;
    deathDelay = missileDefinition ? missileDefinition->deathTimer : 0.0f;
    launcher = firing.launcher;
    setFaction(launcher ? launcher->getFaction() : nullptr);
    target = firing.target;
    hasTargetFlag = target != nullptr;
    bHoldHeading = false;
    localVelocity = firing.velocity;
    thrustRequest = turnRequest = Ogre::Vector3::ZERO;
    const Ogre::Quaternion launcherFacing = launcher ? launcher->getOrientation() : Ogre::Quaternion::IDENTITY;
    // With a node, the offset is in the launcher's axes and is turned before being added to the
    // node's world position. Without one, the offset itself is the starting position.
    const Ogre::Vector3 start =
        firing.node ? firing.node->_getDerivedPosition() + launcherFacing * firing.offset : firing.offset;
    if (!target)
    {
        if (firing.carrier)
        {
            // A MIRV child without target flies on along its own spread from where the carrier was heading.
            noTargetPoint = firing.carrier->getPosition() +
                            firing.carrier->getOrientation() * Ogre::Vector3(0.0f, 0.0f, -NO_TARGET_LEAD);
            bHoldHeading = true;
        }
        else if (launcher)
            noTargetPoint = launcher->getPosition() + launcherFacing * Ogre::Vector3(0.0f, 0.0f, -NO_TARGET_LEAD);
        else
            noTargetPoint = start + firing.orientation * Ogre::Vector3(0.0f, 0.0f, -NO_TARGET_LEAD);
    }
    // Stretches the life a little for each launch: a lifeSpan of 10 and a draw of 50 give 10 *
    // 1.05 = 10.5.
    life = lifeSpan * (1.0f + static_cast<float>(randomInt(100)) * 0.001f);
    if (sceneNode)
    {
        // Ogre does not accept a child that already has a parent, so a node still in the scene is
        // taken out first.
        if (sceneNode->getParent())
            sceneNode->getParent()->removeChild(sceneNode);
        sceneManager->getRootSceneNode()->addChild(sceneNode);
        sceneNode->setOrientation(firing.orientation);
        sceneNode->setPosition(start);
    }
    // A trail left from an earlier flight must go, because activate() attaches a new one only
    // while ribbonTrail is null.
    if (ribbonTrail)
        worldManager->detachRibbonTrail(ribbonTrail, trailNode);
    ribbonTrail = nullptr;
    bActive = false;
    activationTimer = timeTillActive;
}

Ogre::Vector3 Missile::inheritedVelocity(const MissileFiring& firing) const
{
    // A MIRV child carries its carrier's motion (handed over as velocity), not its far-off launcher's.
    if (firing.carrier || !launcher)
        return firing.velocity;
    return launcher->getLinearVelocity();
}

void Missile::applyMissileMaterial()
{
    if (!entity)
        return;
    const bool bPlain = applyModelMaterial(entity, worldManager && worldManager->isBareBones(),
                                           faction ? &faction->getBareBonesMaterial() : nullptr,
                                           missileDefinition ? missileDefinition->materialName : std::string());
    entity->setLightMask(bPlain ? 2 : 1);
}

void Missile::makeBody()
{
    // The old body goes first, so a reused missile does not end up with two.
    removeBody();
    if (physicsWorld)
        rigidBody = physicsWorld->addMissileBody(this, size.x, size.y, size.z, false);
    noteBodyChange();
}

void Missile::launch(const MissileFiring& firing)
{
    prepareLaunch(firing);
    // Comes after prepareLaunch(), which sets the faction whose material may be used here.
    applyMissileMaterial();
    makeBody();
    setKeepsSpin(false);
    // Turns the inherited world velocity into the missile's own axes, so the new orientation must
    // already be set. With no rotation, a launcher moving at (0, 0, -30) and a launchSpeed of 20
    // give (0, 0, -50). This replaces the velocity prepareLaunch() stored.
    localVelocity = getOrientation().Inverse() * inheritedVelocity(firing) + launchVelocity;
    if (entity)
        setUnpickable(entity);
}

// Clears launcher and target and restarts the activation timer. load() fills these in from the
// saved element, so it has to run after this and not before.
void Missile::prepareRestore(const MissileSavedState& state)
{
    setFactionById(state.factionID);
    life = state.remainingLife;
    health = maxHealth;
    dead = false;
    removeNow = false;
    deathDelay = missileDefinition ? missileDefinition->deathTimer : 0.0f;
    launcher = nullptr;
    target = nullptr;
    hasTargetFlag = false;
    bHoldHeading = false;
    thrustRequest = turnRequest = Ogre::Vector3::ZERO;
    if (sceneNode)
    {
        if (sceneNode->getParent())
            sceneNode->getParent()->removeChild(sceneNode);
        sceneManager->getRootSceneNode()->addChild(sceneNode);
        sceneNode->setOrientation(state.orientation);
        sceneNode->setPosition(state.position);
    }
    // The saved "linearVelocity" is the body's, in world axes.
    localVelocity = state.orientation.Inverse() * state.linearVelocity;
    if (ribbonTrail)
        worldManager->detachRibbonTrail(ribbonTrail, trailNode);
    ribbonTrail = nullptr;
    bActive = false;
    activationTimer = timeTillActive;
}

void Missile::restore(const MissileSavedState& state)
{
    prepareRestore(state);
    applyMissileMaterial();
    // The same body as at launch: a box of the missile's size.
    makeBody();
    setKeepsSpin(false);
    // Set after makeBody(), which replaces the body. The saved velocity is already in world axes
    // and needs no turning.
    PhysicalObject::setLinearVelocity(state.linearVelocity.x, state.linearVelocity.y, state.linearVelocity.z);
    if (entity)
        setUnpickable(entity);
}

// --- Flight -----------------------------------------------------------------------------------------

bool Missile::update(float dt)
{
    frameTime = dt;
    beginFrame();
    if (bActive)
        flyActive(dt);
    else
        coast(dt);
    // The move comes before the flag is read, so a removal raised earlier takes effect in this
    // same call. The result is true only in the frame the missile explodes.
    endFrame();
    if (!removeNow)
        return false;
    explode(true);
    return true;
}

void Missile::beginFrame() {}

void Missile::flyActive(float dt)
{
    setFullSpeed();
    applyFlightAssist();
    updateDeath();
    // Life runs down only while active, not while coasting. With 0.01 left and a dt of 0.016 it
    // falls to -0.006 and the missile expires, unless it is already marked for removal: then no
    // MIRV children are released.
    life -= dt;
    if (life < 0.0f && !removeNow)
        expire();
    // One that ends this frame keeps the heading its MIRV children were released from.
    if (!removeNow)
        steer(steeringPoint(dt));
}

void Missile::coast(float dt)
{
    // A missile shot down while it coasts still dies after its delay.
    updateDeath();
    // The timer is tested before it is reduced, so activation comes a frame after it runs out.
    // With 0.02 left and a dt of 0.016 it goes to 0.004, then -0.012, and the third call
    // activates; steering starts in the fourth.
    if (activationTimer > 0.0f)
    {
        flightAssist = false;
        activationTimer -= dt;
        return;
    }
    activate();
}

void Missile::activate()
{
    // Reached both from coast() and from load(), so the ribbon is attached only if there is none
    // yet.
    if (trailNode && !ribbonTrail && missileDefinition)
        ribbonTrail = worldManager->attachRibbonTrail(trailNode, missileDefinition->ribbonID);
    if (trailParticles)
        trailParticles->start();
    flightAssist = true;
    bActive = true;
}

Ogre::Vector3 Missile::steeringPoint(float dt)
{
    if (target)
        return target->getPosition();
    // The point moves along the launcher's current facing, so turning the launcher bends the
    // missile's path. At a maxSpeed of 100 and a dt of 0.02 it advances 5 * 100 * 0.02 = 10 units
    // a frame and keeps what it has gathered so far.
    if (launcher && !bHoldHeading)
        noTargetPoint +=
            launcher->getOrientation() * Ogre::Vector3(0.0f, 0.0f, -NO_TARGET_POINT_SPEED * maxSpeed * dt);
    else
    {
        // Nothing left to follow: straight on along its own heading.
        const float ahead = std::max(NO_TARGET_LEAD, NO_TARGET_POINT_SPEED * maxSpeed);
        noTargetPoint = getPosition() + getOrientation() * Ogre::Vector3(0.0f, 0.0f, -ahead);
    }
    return noTargetPoint;
}

void Missile::steer(const Ogre::Vector3& point)
{
    rotateNodeTowardPoint(point);
}

void Missile::endFrame()
{
    moveKinematic();
}

void Missile::expire()
{
    // The children are released while the carrier still has its node, heading and speed, which
    // they start from.
    if (bMirv)
        releaseMirv();
    onDestroyed();
}

void Missile::releaseMirv()
{
    if (!missileDefinition || !worldManager)
        return;
    const int count = missileDefinition->mirvCount;
    // mirvCount is above zero here, as bMirv is set only then, so the division holds. Five
    // children give a step of 5 degrees.
    const float step = MIRV_SPREAD / static_cast<float>(count);
    const Ogre::Quaternion parentOrientation = getOrientation();
    MissileFiring firing;
    // The children's launcher is the one that launched this carrier: a pooled carrier is soon another missile.
    firing.launcher = launcher ? launcher : this;
    firing.target = target;
    // Turned into world axes, because inheritedVelocity() passes a carrier's velocity on unchanged
    // and launch() then turns it into each child's own axes.
    firing.velocity = parentOrientation * localVelocity;
    firing.node = sceneNode;
    firing.carrier = this;
    for (int i = 1; i <= count; ++i)
    {
        // Later children spread wider. With a step of 5, the second has a base of 10 degrees; a
        // draw of 8 and a sign of -1 make its angle -18. Each axis has its own draw and sign.
        const float base = static_cast<float>(i) * step;
        const float r1 = static_cast<float>(randomInt(MIRV_RANDOM_DEGREES));
        const float s1 = static_cast<float>(randomSign());
        const float r2 = static_cast<float>(randomInt(MIRV_RANDOM_DEGREES));
        const float s2 = static_cast<float>(randomSign());
        const Ogre::Degree xAngle(s1 * (base + r1));
        const Ogre::Degree yAngle(s2 * (base + r2));
        // The tilts stand to the left of the carrier's orientation, so they turn about the X and Y
        // axes of the world, not those of the carrier.
        firing.orientation = Ogre::Quaternion(xAngle, Ogre::Vector3::UNIT_X) *
                             Ogre::Quaternion(yAngle, Ogre::Vector3::UNIT_Y) * parentOrientation;
        // A child that cannot be made is simply missing from the salvo.
        worldManager->launchMissile(missileDefinition->mirvMissileID, firing);
    }
}

// --- Contacts between missiles ----------------------------------------------------------------------

void Missile::onMissileContact(Missile* other)
{
    // Only contact with a torpedo counts. This missile then ends even if the torpedo is unharmed,
    // since takeMissileHit() ignores a missile that was aimed at something else.
    if (!other || other->getMissileType() != MISSILE_TORPEDO)
        return;
    other->takeMissileHit(damage, this, target);
    onDestroyed();
}

void Missile::takeMissileHit(float amount, PhysicalObject* attacker, PhysicalObject* attackerTarget)
{
    if (attackerTarget != this || dead || !attacker)
        return;
    applyDamage(amount, attacker->getPosition());
    checkDeath();
}

// --- Exploding --------------------------------------------------------------------------------------

void Missile::explode(bool bWithExplosion)
{
    // The explosion takes its place and facing from the missile, so it is spawned before the node
    // leaves the scene. Passing false gives the same clean-up without the blast.
    if (bWithExplosion && missileDefinition && worldManager)
        worldManager->spawnExplosion(getPosition(), missileDefinition->explosionID, Ogre::Vector3::ZERO,
                                     getOrientation(), true);
    if (ribbonTrail)
        worldManager->detachRibbonTrail(ribbonTrail, trailNode);
    ribbonTrail = nullptr;
    if (trailParticles)
        trailParticles->stopFade();
    if (sceneNode && sceneNode->getParent())
        sceneNode->getParent()->removeChild(sceneNode);
    removeBody();
    bActive = false;
}

// --- Save and load ----------------------------------------------------------------------------------

void Missile::save(std::ostream& file) const
{
    writeTag(file, "missile", 0);
    saveXml(file);
    // load() looks these elements up by the same names, so a name changed here must be changed
    // there too.
    writeStringElement(file, "missileID", missileDefinition ? missileDefinition->objectID : std::string(), 1);
    writeRealElement(file, "life", life, 1);
    writeRealElement(file, "timerTillActive", activationTimer, 1);
    writeVector3Element(file, "noTargetOverridePosition", noTargetPoint, 1);
    if (launcher)
        writeStringElement(file, "parentName", launcher->getName(), 1);
    // A missile target is back in its pool after a load, under another name: it is not saved.
    if (target && target->getType() != OBJECT_MISSILE)
        writeStringElement(file, "targetName", target->getName(), 1);
    writeVector3Element(file, "momentumVector", localVelocity, 1);
    writeTag(file, "/missile", 0);
}

void Missile::load()
{
    // Without a kept element the missile stays as restore() left it.
    const rapidxml::xml_node<char>* element = keptElement;
    if (!element)
        return;
    // The pool's name stays: names of pooled missiles must stay unique within the world.
    const std::string source = worldManager->getSaveSource() + ": \"" + getName() + "\"";
    if (element->first_node("health"))
        readBoundedRealChild(health, element, "health", AMOUNT_BOUND, source);
    // Starts from zero, so a save without the timer counts as already active.
    activationTimer = 0.0f;
    readBoundedRealChild(activationTimer, element, "timerTillActive", AMOUNT_BOUND, source);
    if (activationTimer <= 0.0f)
        activate();
    else
        bActive = false;
    noTargetPoint = Ogre::Vector3::ZERO;
    readBoundedVector3Child(noTargetPoint, element, "noTargetOverridePosition", WORLD_BOUND, source);
    // The lookup goes by name, so the launcher and target must already exist in the world when
    // this runs.
    if (element->first_node("parentName"))
        launcher = worldManager->findObjectByName(readStringChild(element, "parentName"));
    if (element->first_node("targetName"))
    {
        target = worldManager->findObjectByName(readStringChild(element, "targetName"));
        hasTargetFlag = target != nullptr;
        // A target gone since the save: fly straight on rather than back to the launcher's heading.
        bHoldHeading = target == nullptr;
    }
    if (element->first_node("momentumVector") &&
        readBoundedVector3Child(localVelocity, element, "momentumVector", SPEED_BOUND, source))
    {
        // The saved momentum is in the missile's axes while the body wants world axes. If the
        // element is missing or cannot be read, the velocity from restore() stays on the body.
        const Ogre::Vector3 world = getOrientation() * localVelocity;
        PhysicalObject::setLinearVelocity(world.x, world.y, world.z);
    }
}
