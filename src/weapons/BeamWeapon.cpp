/*
 * Runs the beams of one weapon as a state machine that update() steps once a frame. It straightens
 * the beam nodes, treats an empty magazine as a released trigger and calls the handler of the
 * current state; the stages, filled in by subclasses, use aimBeams(), tickDue() and fireTick(). A
 * tick sends every beam through beamRay(), which damages and marks what it meets, and then through
 * updateBeamVisual(). The stages share untickedTime, which update() fills and fireTick() empties,
 * so a frame without a tick only postpones damage and drain.
 */
#include "weapons/BeamWeapon.h"

#include <algorithm>

#include <OgreSceneManager.h>
#include <OgreSceneNode.h>

#include "common/MathFunctions.h"
#include "common/SceneQueries.h"
#include "data/WeaponDefinition.h"
#include "platform/Particles.h"
#include "sound/SoundObject.h"
#include "world/Asteroid.h"
#include "world/PhysicalObject.h"
#include "world/PhysicsWorld.h"
#include "world/WorldManager.h"

namespace {

// A beam that hits stops a little inside what it hit, so the visual reaches the surface.
constexpr float HIT_OVERLAP = 1.2f;

const BeamWeaponDefinition* asBeam(const WeaponDefinition* definition)
{
    return dynamic_cast<const BeamWeaponDefinition*>(definition);
}

} // namespace

// A definition that is null or not a beam's leaves beamDefinition null. The weapon is still built,
// with type 1, no push, and damage and range as the base class left them.
BeamWeapon::BeamWeapon(WorldManager* world, const std::string& name, PhysicalObject* owner, Ogre::SceneNode* mountNode,
                       const std::vector<Ogre::Vector3>& barrels, const WeaponDefinition* definition,
                       bool bTurretMounted)
    : Hardpoint(world, name, owner, mountNode, barrels, definition, bTurretMounted),
      beamType(asBeam(definition) ? asBeam(definition)->beamType : 1),
      weaponPush(asBeam(definition) ? asBeam(definition)->weaponPush : 0.0f), beamDefinition(asBeam(definition))
{
    // The definition's re-fire rate means nothing to a beam: it ticks at a fixed rate.
    reFireRate = TICK;
    reFireTimer = TICK;
    reloadStep = capacityPer(definition ? definition->reloadTime : 2.0f);
    // Must come before createBeam(), which derives the hit particles' rendering distance from
    // range.
    if (beamDefinition)
    {
        damage = beamDefinition->damage;
        range = beamDefinition->range;
    }
    // Degrees to each side: aimBeams() compares it with yaw and pitch in degrees.
    fireArc = 3.5f;
    for (size_t i = 0; i < barrels.size(); ++i)
        createBeam(i);
    if (!bTurretMounted)
        createMuzzleFlashes(mountNode);
}

BeamWeapon::~BeamWeapon()
{
    destroyBeams();
}

// Each beam gets two nodes: one at the barrel, without a parent until startBeams() hangs it on the
// mount, and one under the scene root that is moved to the hit point.
void BeamWeapon::createBeam(size_t barrel)
{
    Ogre::SceneManager* scene = world->getSceneManager();
    const std::string index = std::to_string(barrel);
    Beam beam;
    beam.node = scene->createSceneNode(name + " laser" + index);
    beam.node->translate(barrels[barrel], Ogre::Node::TS_PARENT);
    beam.hitNode = scene->getRootSceneNode()->createChildSceneNode(name + "beamHitNode" + index);
    if (beamDefinition && !beamDefinition->hitParticleName.empty())
        beam.hitParticles = world->createParticleSystem(name + "beamHit" + index, beamDefinition->hitParticleName);
    if (beam.hitParticles)
    {
        setUnpickable(beam.hitParticles);
        beam.hitParticles->setRenderingDistance(2.0f * range);
        beam.hitNode->attachObject(beam.hitParticles);
    }
    // Named after the weapon: two beam weapons of one scene must not share their hit sounds' names.
    if (beamDefinition)
        beam.hitSound = world->createSound(beamDefinition->hitSoundID, name + "hit" + index, beam.hitNode);
    beams.push_back(beam);
}

void BeamWeapon::destroyBeams()
{
    Ogre::SceneManager* scene = world->getSceneManager();
    for (Beam& beam : beams)
    {
        // The sound and the particles were tied to the hit node, so they go first, while that node
        // still exists.
        delete beam.hitSound;
        if (beam.hitParticles)
        {
            beam.hitNode->detachObject(beam.hitParticles);
            world->destroyParticleSystem(beam.hitParticles);
        }
        for (Ogre::SceneNode* node : {beam.hitNode, beam.node})
        {
            node->detachAllObjects();
            // The node of a beam that is off hangs nowhere, so there may be no parent.
            if (node->getParentSceneNode())
                node->getParentSceneNode()->removeChild(node);
            scene->destroySceneNode(node);
        }
    }
    beams.clear();
}

// --- The frame -----------------------------------------------------------------------------------

void BeamWeapon::update(float dt, const Ogre::Vector3&, const Ogre::Vector3& newAimPoint, PhysicalObject* newTarget,
                        bool fire)
{
    bFiredThisFrame = false;
    frameTime = dt;
    aimPoint = newAimPoint;
    target = newTarget;
    // Aim is worked out afresh each frame: aimBeams() measures from the straight direction, and
    // setAimOrientation() adds its pitch to what the node already holds.
    for (Beam& beam : beams)
        beam.node->setOrientation(Ogre::Quaternion::IDENTITY);
    if (!hasAmmo())
        fire = false;
    // The frame that switches the beams on adds nothing, because the state is still idle at this
    // point.
    if (beamState >= BEAM_STAGE_ONE && beamState <= BEAM_STAGE_THREE)
        untickedTime += dt;
    switch (beamState)
    {
    case BEAM_IDLE: startFiring(fire); break;
    case BEAM_STAGE_ONE: stageOne(fire); break;
    case BEAM_STAGE_TWO: stageTwo(fire); break;
    case BEAM_STAGE_THREE: stageThree(fire); break;
    case BEAM_STOPPING: stopBeams(); break;
    default: beamState = BEAM_IDLE; break;
    }
    if (fire)
        bFiredThisFrame = true;
    else
        reFireTimer -= dt;
}

// A call either ticks or counts down, never both, so the tick comes on the call after the timer
// drops below zero. With the trigger held and frames of 0.05 s, the timer goes from 0.0167 to
// -0.0333 on one frame and the next one ticks with an overshoot of -0.0333. By then untickedTime
// holds 0.1 s, so no beam time is lost.
bool BeamWeapon::tickDue(float& overshoot)
{
    if (reFireTimer < 0.0f)
    {
        overshoot = reFireTimer;
        reFireTimer = TICK;
        return true;
    }
    reFireTimer -= frameTime;
    return false;
}

// update() comes here only in the idle state, so this refill pauses while the beams are on.
void BeamWeapon::startFiring(bool fire)
{
    regenerateContinuously();
    if (fire)
        startBeams();
}

void BeamWeapon::startBeams()
{
    for (size_t i = 0; i < beams.size(); ++i)
    {
        // A beam is switched on by hanging its node on the mount and off by taking it away; the
        // node itself is kept for the next burst.
        if (!beams[i].node->getParentSceneNode())
            mountNode->addChild(beams[i].node);
        startMuzzleFlash(static_cast<int>(i));
    }
    if (fireSound)
        fireSound->play();
    // The timer may have run far below zero while idle. At exactly zero no tick is due yet: the
    // first stage frame counts down and the second one ticks.
    reFireTimer = 0.0f;
    untickedTime = 0.0f;
    // Goes from idle, 0, to stage one, 1, which holds only when the call comes from the idle
    // state.
    ++beamState;
}

void BeamWeapon::stopBeams()
{
    for (size_t i = 0; i < beams.size(); ++i)
    {
        if (i < muzzleFlashes.size() && muzzleFlashes[i].second)
            muzzleFlashes[i].second->stopFade();
        hideHit(beams[i]);
        if (beams[i].node->getParentSceneNode())
            beams[i].node->getParentSceneNode()->removeChild(beams[i].node);
    }
    stopFireSound();
    // A tick subtracts all the time it stands for and can take the magazine below zero; the refill
    // then starts from empty, not from a debt.
    ammunition = std::max(0.0f, ammunition);
    // Beam time not yet ticked is dropped, with neither damage nor drain.
    untickedTime = 0.0f;
    beamState = BEAM_IDLE;
}

// Frame-rate independence: ticks come every 1/60 s or every frame, whichever is longer, and a tick
// that lands on a frame boundary can stand for up to two ticks' time. Each tick therefore deals and
// drains the beam time gathered since the previous one, so a second of beam deals "damage" and takes
// one magazine unit at any frame rate.
void BeamWeapon::fireTick(float)
{
    const float seconds = untickedTime;
    for (size_t i = 0; i < beams.size(); ++i)
    {
        Ogre::Vector3 endPoint;
        float length = range;
        const bool hit = beamRay(i, endPoint, length);
        updateBeamVisual(i, endPoint, length, hit);
    }
    // Taken once for all beams together: two barrels that both hit deal twice the damage of one
    // for the same drain.
    ammunition -= seconds;
    untickedTime = 0.0f;
}

bool BeamWeapon::beamRay(size_t index, Ogre::Vector3& endPoint, float& length)
{
    Beam& beam = beams[index];
    const Ogre::Vector3 start = beam.node->_getDerivedPosition();
    const Ogre::Quaternion orientation = beam.node->_getDerivedOrientation();
    endPoint = start + orientation * Ogre::Vector3(0, 0, -range);
    length = range;

    Ogre::Vector3 hitPoint, hitNormal;
    bool hit = false;
    PhysicalObject* object =
        physicsWorld ? physicsWorld->rayTestBeam(start, endPoint, hitPoint, hitNormal, owner, hit) : nullptr;
    if (object)
    {
        applyBeamHit(object, hitPoint, untickedTime);
        // The beam passes into a sun or planet as if nothing were there.
        if (object->getType() == OBJECT_SUN || object->getType() == OBJECT_PLANET)
            hit = false;
    }
    if (!hit)
    {
        hideHit(beam);
        return false;
    }
    // With a range of 500, a hit at 100 gives a length of 101.2, and one at 499.5 gives 500
    // instead of 500.7, so the overlap never carries the beam past its range.
    length = std::min(length, start.distance(hitPoint) + HIT_OVERLAP);
    endPoint = hitPoint;
    showHit(beam, hitPoint, orientation);
    return true;
}

void BeamWeapon::applyBeamHit(PhysicalObject* object, const Ogre::Vector3& hitPoint, float seconds)
{
    // World space: a turret's mount node turns inside its parent.
    const Ogre::Quaternion mountOrientation = mountNode->_getDerivedOrientation();
    // With a damage of 60, a tick that stands for 0.05 s deals 3.
    const float amount = seconds * damage;
    switch (object->getType())
    {
    // These three take no damage, but the break leaves only the switch, so the push below still
    // reaches them.
    case OBJECT_SUN:
    case OBJECT_PLANET:
    case OBJECT_ASTEROID_BASE:
        break;
    case OBJECT_ASTEROID:
        if (auto* asteroid = dynamic_cast<Asteroid*>(object))
            asteroid->takeWeaponHit(amount, hitPoint, mountOrientation);
        else
            object->takeDamage(amount, owner, hitPoint, mountOrientation, target);
        break;
    default:
        object->takeDamage(amount, owner, hitPoint, mountOrientation, target);
        break;
    }
    if (weaponPush > 0.0f)
        object->applyPush(-weaponPush * seconds, mountOrientation, hitPoint);
}

void BeamWeapon::showHit(Beam& beam, const Ogre::Vector3& hitPoint, const Ogre::Quaternion& orientation)
{
    if (beam.hitParticles && !beam.hitParticles->isRunning())
        beam.hitParticles->start();
    // The node's parent is the scene root, so the world-space hit point serves as its local
    // position.
    beam.hitNode->setPosition(hitPoint);
    beam.hitNode->setOrientation(orientation);
    // Restarted on every tick the sound would never get past its first instant.
    if (beam.hitSound && !beam.hitSound->isPlaying())
        beam.hitSound->play();
}

// Called on each tick without a hit and again when the beams stop, so it has to cope with effects
// that are already off.
void BeamWeapon::hideHit(Beam& beam)
{
    if (beam.hitParticles && beam.hitParticles->isRunning())
        beam.hitParticles->stopFade();
    if (beam.hitSound && beam.hitSound->isPlaying())
        beam.hitSound->stop();
}

void BeamWeapon::updateBeamVisual(size_t beam, const Ogre::Vector3&, float length, bool)
{
    // Whatever hangs on the node has to be one unit long in z for this scale to equal the beam's
    // length.
    beams[beam].node->setScale(1.0f, 1.0f, length);
}

// --- Aiming --------------------------------------------------------------------------------------

void BeamWeapon::setAimOrientation(const Ogre::Quaternion& orientation)
{
    const Ogre::Radian pitch = quaternionPitch(orientation);
    for (size_t i = 0; i < beams.size(); ++i)
    {
        // This turn is relative, so two calls between updates would pitch the beam twice. Only the
        // pitch goes into the beam's direction, while the barrel position takes the whole
        // orientation.
        beams[i].node->pitch(pitch, Ogre::Node::TS_LOCAL);
        beams[i].node->setPosition(orientation * barrels[i]);
    }
}

// Turns each beam to the aim point as a trial, measures the turn against the straight direction,
// undoes it, and repeats it only if it fits the arc. The nodes must hold the identity orientation
// on entry, as update() leaves them, since that is what counts as straight.
void BeamWeapon::aimBeams()
{
    if (!target || bTurretMounted)
        return;
    for (Beam& beam : beams)
    {
        Ogre::SceneNode* node = beam.node;
        const Ogre::Quaternion straight = node->_getDerivedOrientation();
        node->lookAt(aimPoint, Ogre::Node::TS_WORLD, Ogre::Vector3::NEGATIVE_UNIT_Z);
        const Ogre::Quaternion aimed = node->_getDerivedOrientation();
        node->setOrientation(Ogre::Quaternion::IDENTITY);
        const Ogre::Quaternion turn = straight.Inverse() * aimed;
        const float yaw = turn.getYaw(true).valueDegrees();
        const float pitch = turn.getPitch(true).valueDegrees();
        // Both angles must fit: with an arc of 3.5, a point 3 degrees to the side but 4 degrees up
        // is refused and the beam stays straight.
        if (yaw > -fireArc && yaw < fireArc && pitch > -fireArc && pitch < fireArc)
            node->lookAt(aimPoint, Ogre::Node::TS_WORLD, Ogre::Vector3::NEGATIVE_UNIT_Z);
    }
}
