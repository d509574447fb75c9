/*
 * Shows a beam as particles at its far end and steps it through its firing stages. The constructor
 * makes one system per beam, startBeams() starts them, and updateBeamVisual() moves their emitters
 * to wherever the beam ends. The stages share beamState: the first waits for a damage tick, the
 * second repeats ticks while the trigger is held, and a release in either fades the particles and
 * leads through the third to stopping.
 */
#include "weapons/ParticleBeamWeapon.h"

#include <OgreParticleEmitter.h>
#include <OgreSceneNode.h>

#include "common/SceneQueries.h"
#include "data/WeaponDefinition.h"
#include "platform/Particles.h"
#include "world/WorldManager.h"

ParticleBeamWeapon::ParticleBeamWeapon(WorldManager* world, const std::string& name, PhysicalObject* owner,
                                       Ogre::SceneNode* mountNode, const std::vector<Ogre::Vector3>& barrels,
                                       const WeaponDefinition* definition, bool bTurretMounted)
    : ParticleBeamWeapon(world, name, owner, mountNode, barrels, definition, bTurretMounted, "particleBeam")
{
}

ParticleBeamWeapon::ParticleBeamWeapon(WorldManager* world, const std::string& name, PhysicalObject* owner,
                                       Ogre::SceneNode* mountNode, const std::vector<Ogre::Vector3>& barrels,
                                       const WeaponDefinition* definition, bool bTurretMounted,
                                       const std::string& stem)
    : BeamWeapon(world, name, owner, mountNode, barrels, definition, bTurretMounted)
{
    // Runs after the base constructor, because it attaches the systems to the nodes in beams.
    createBeamParticles(stem);
}

ParticleBeamWeapon::~ParticleBeamWeapon()
{
    for (ParticleEffect* system : beamParticles)
    {
        if (!system)
            continue;
        if (system->getParentSceneNode())
            system->getParentSceneNode()->detachObject(system);
        // The world made the system, so the world destroys it, once no node holds it any more.
        world->destroyParticleSystem(system);
    }
    beamParticles.clear();
}

void ParticleBeamWeapon::createBeamParticles(const std::string& stem)
{
    if (!beamDefinition || beamDefinition->fireParticleName.empty())
        return;
    for (size_t i = 0; i < beams.size(); ++i)
    {
        ParticleEffect* system =
            world->createParticleSystem(name + stem + std::to_string(i), beamDefinition->fireParticleName);
        if (system)
        {
            setUnpickable(system);
            // Twice the range leaves the far end visible from beyond it: a beam with a range of
            // 500 is drawn up to 1000 away.
            system->setRenderingDistance(2.0f * range);
            beams[i].node->attachObject(system);
        }
        // Kept per barrel, missing ones included, so system i stays beam i's.
        beamParticles.push_back(system);
    }
}

void ParticleBeamWeapon::startBeams()
{
    BeamWeapon::startBeams();
    for (ParticleEffect* system : beamParticles)
        if (system)
            system->start();
}

void ParticleBeamWeapon::stopBeamParticles()
{
    for (ParticleEffect* system : beamParticles)
        if (system)
            system->stopFade();
}

void ParticleBeamWeapon::stageOne(bool fire)
{
    if (!fire)
    {
        stopBeamParticles();
        beamState = BEAM_STAGE_THREE;
        return;
    }
    // tickDue() fills in the overshoot, which goes on to fireTick() with the tick. Until the first
    // tick is due the beam stays in this stage.
    float overshoot = 0.0f;
    if (!tickDue(overshoot))
        return;
    fireTick(overshoot);
    beamState = BEAM_STAGE_TWO;
}

void ParticleBeamWeapon::stageTwo(bool fire)
{
    if (!fire)
    {
        stopBeamParticles();
        beamState = BEAM_STAGE_THREE;
        return;
    }
    float overshoot = 0.0f;
    if (tickDue(overshoot))
        fireTick(overshoot);
}

// Lasts a single call and ignores the trigger, so a beam that was let go stops even if the trigger
// is pressed again at once.
void ParticleBeamWeapon::stageThree(bool)
{
    beamState = BEAM_STOPPING;
}

// Our particle layer places emitters in the frame of the node the system hangs on, so the beam's end
// is turned into the beam node's frame; the particles themselves fly in world space.
void ParticleBeamWeapon::updateBeamVisual(size_t beam, const Ogre::Vector3& endPoint, float length, bool hit)
{
    ParticleEffect* system = beam < beamParticles.size() ? beamParticles[beam] : nullptr;
    if (!system)
        return;
    Ogre::SceneNode* node = beams[beam].node;
    // A beam that hits nothing has its end worked out here: length units along the mount's -Z,
    // starting from the beam node.
    Ogre::Vector3 end = endPoint;
    if (!hit)
        end = mountNode->_getDerivedOrientation() * Ogre::Vector3(0, 0, -length) + node->_getDerivedPosition();
    // Undoes the node's position, rotation and scale in turn. For an unturned node at (0, 0, 10)
    // with scale 2, an end at (0, 0, -90) is (0, 0, -100) away and becomes (0, 0, -50).
    const Ogre::Vector3 local =
        node->_getDerivedOrientation().Inverse() * (end - node->_getDerivedPosition()) / node->_getDerivedScale();
    for (size_t t = 0; t < system->getNumTechniques(); ++t)
    {
        ParticleTechnique* technique = system->getTechnique(t);
        for (size_t e = 0; e < technique->getNumEmitters(); ++e)
            technique->getEmitter(e)->setPosition(local);
    }
}
