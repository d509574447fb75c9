// Beam weapons: ticks follow the frame time while a second of beam deals its damage and drains one
// magazine unit at any frame rate; what the beam touches decides its effect; chain beams widen, hold
// and narrow; the flame beam fires; every beam has hit sounds of its own; the "hardpoint" element
// reads back.
#include <cmath>
#include <memory>
#include <sstream>
#include <vector>

#include <OgreBillboardChain.h>
#include <OgreCamera.h>
#include <OgreHardwareVertexBuffer.h>
#include <OgreParticleEmitter.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>
#include <rapidxml/rapidxml.hpp>

#include "WeaponFixture.h"
#include "common/StringId.h"
#include "data/DefinitionManager.h"
#include "data/WeaponDefinition.h"
#include "platform/Particles.h"
#include "sound/SoundObject.h"
#include "weapons/ChainBeamWeapon.h"
#include "weapons/FlameBeamWeapon.h"
#include "weapons/MultiChainBeamWeapon.h"
#include "weapons/ParticleBeamWeapon.h"
#include "world/WorldManager.h"

using namespace worldtest;
using namespace weapontest;

namespace {

const std::vector<Ogre::Vector3> ONE_BARREL = {Ogre::Vector3::ZERO};

// Beam lance: single beam, damage 110, range 700, capacity 4. Multi-beam: damage 80, range 500,
// capacity 3. Flame cutter: damage 60, range 120. Particle lance: damage 200, push 20, range 900.
const char* const BEAM_LANCE = "kvBeamLance";
const char* const MULTI_BEAM = "kvMultiBeam";
const char* const FLAME_CUTTER = "kvFlameCutter";
const char* const PARTICLE_LANCE = "kvParticleLance";

const BeamWeaponDefinition& beamDefinition(const char* id)
{
    const BeamWeaponDefinition* found = gameDefinitions().getBeamWeapon(hashString(id));
    EXPECT_NE(found, nullptr) << id;
    return *found;
}

} // namespace

class BeamWeaponTest : public WeaponFixture
{
protected:
    void SetUp() override
    {
        WeaponFixture::SetUp();
        shooter = makeShip(Ogre::Vector3::ZERO);
    }

    BeamWeapon* make(const char* id)
    {
        Hardpoint* made = world->createBeamWeapon(uniqueName("beam"), shooter, shooter->getSceneNode(), ONE_BARREL,
                                                  hashString(id), false);
        weapons.emplace_back(made);
        return dynamic_cast<BeamWeapon*>(made);
    }
    Ship* sturdyShip(const Ogre::Vector3& position)
    {
        auto* ship = new Ship(world, uniqueName("target"), "", shipDefinition(10.0f, 100000.0f), false,
                              Ogre::Quaternion::IDENTITY, position, 0);
        objects.emplace_back(ship);
        return ship;
    }
    static void frame(BeamWeapon& beam, bool fire, float dt = 1.0f / 60.0f)
    {
        beam.update(dt, Ogre::Vector3::ZERO, Ogre::Vector3(0, 0, -1000), nullptr, fire);
    }
    static float beamLength(const BeamWeapon& beam) { return beam.getBeams()[0].node->getScale().z; }

    Ship* shooter = nullptr;
};

TEST_F(BeamWeaponTest, FactoryMakesEachKindByItsBeamType)
{
    EXPECT_EQ(typeid(*make(BEAM_LANCE)), typeid(ChainBeamWeapon));
    EXPECT_EQ(typeid(*make(MULTI_BEAM)), typeid(MultiChainBeamWeapon));
    EXPECT_EQ(typeid(*make(FLAME_CUTTER)), typeid(FlameBeamWeapon));
    EXPECT_EQ(typeid(*make(PARTICLE_LANCE)), typeid(ParticleBeamWeapon));
    ChainBeamWeapon* lance = dynamic_cast<ChainBeamWeapon*>(make(BEAM_LANCE));
    EXPECT_EQ(lance->getChains().size(), 1u);
    EXPECT_TRUE(dynamic_cast<ChainBeamWeapon*>(make(MULTI_BEAM))->getChains().empty());
    EXPECT_FLOAT_EQ(lance->getAimTolerance(), 7.5f);
}

// At 1/30 s every second frame ticks (15 a second), at 1/60 s every third (20 a second); either way a
// second of beam deals "damage" and drains one unit of the magazine.
TEST_F(BeamWeaponTest, TicksFollowTheFrameRateButASecondOfBeamDealsItsDamage)
{
    const BeamWeaponDefinition& multi = beamDefinition(MULTI_BEAM);
    struct Case
    {
        float dt;
        int ticksInTwoSeconds;
    };
    for (const Case& c : {Case{1.0f / 30.0f, 30}, Case{1.0f / 60.0f, 40}})
    {
        SCOPED_TRACE(c.dt);
        Ship* target = sturdyShip(Ogre::Vector3(0, 0, -100));
        BeamWeapon* beam = make(MULTI_BEAM);
        frame(*beam, true, c.dt); // switches the beam on
        const int frames = static_cast<int>(2.0f / c.dt + 0.5f);
        int ticks = 0;
        float health = target->getHealth();
        for (int i = 0; i < frames; ++i)
        {
            frame(*beam, true, c.dt);
            if (target->getHealth() < health)
                ++ticks;
            health = target->getHealth();
        }
        EXPECT_NEAR(ticks, c.ticksInTwoSeconds, 1);
        // Beam time that has not reached a tick yet is at most two frames.
        const float dealt = target->getMaxHealth() - target->getHealth();
        EXPECT_NEAR(dealt, 2.0f * multi.damage, 2.0f * c.dt * multi.damage);
        EXPECT_NEAR(beam->getAmmunition(), multi.capacity - 2.0f, 2.0f * c.dt);
        target->setPosition(Ogre::Vector3(1000, 0, -1000 * c.ticksInTwoSeconds));
    }
}

// What the beam touches first: a ship takes damage and shortens it; an asteroid base shortens it
// unharmed; a sun or planet neither, but is still pushed.
TEST_F(BeamWeaponTest, WhatTheBeamTouchesDecidesDamageLengthAndPush)
{
    struct Case
    {
        int type;
        bool damaged;
        bool stopsBeam;
    };
    const Case cases[] = {
        {OBJECT_SHIP, true, true},
        {OBJECT_ASTEROID_BASE, false, true},
        {OBJECT_SUN, false, false},
        {OBJECT_PLANET, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.type);
        PhysicalObject* touched = c.type == OBJECT_SHIP
                                      ? static_cast<PhysicalObject*>(sturdyShip(Ogre::Vector3(0, 0, -100)))
                                      : makeObject(c.type, Ogre::Vector3(0, 0, -100));
        const float health = touched->getHealth();
        // The particle lance pushes; its visual stays out of the node's scale, so a chain beam of the
        // same definition measures the length.
        BeamWeapon* beam = make(PARTICLE_LANCE);
        for (int i = 0; i < 30; ++i)
            frame(*beam, true);
        EXPECT_EQ(touched->getHealth() < health, c.damaged);
        EXPECT_LT(touched->getLinearVelocity().z, 0.0f);

        ChainBeamWeapon* chain = dynamic_cast<ChainBeamWeapon*>(make(BEAM_LANCE));
        for (int i = 0; i < 30; ++i)
            frame(*chain, true);
        if (c.stopsBeam)
            EXPECT_NEAR(beamLength(*chain), 96.2f, 0.15f); // 1.2 past the near face, Bullet's margin aside
        else
            EXPECT_FLOAT_EQ(beamLength(*chain), beamDefinition(BEAM_LANCE).range);
        touched->setPosition(Ogre::Vector3(1000, 0, -300 * (c.type + 1)));
    }
}

// Released in the sustain stage a chain beam narrows by 0.08 a tick and stops below zero width;
// pressed again while narrowing it widens from where it is.
TEST_F(BeamWeaponTest, ChainBeamWidensHoldsNarrowsAndStops)
{
    const BeamWeaponDefinition& lance = beamDefinition(BEAM_LANCE);
    ChainBeamWeapon* beam = dynamic_cast<ChainBeamWeapon*>(make(BEAM_LANCE));
    frame(*beam, true);
    EXPECT_EQ(beam->getBeamState(), BEAM_STAGE_ONE);
    for (int i = 0; i < 120 && beam->getBeamState() == BEAM_STAGE_ONE; ++i)
        frame(*beam, true);
    ASSERT_EQ(beam->getBeamState(), BEAM_STAGE_TWO);
    EXPECT_GT(beam->getWidth(), lance.baseScale);
    for (int i = 0; i < 60; ++i)
    {
        frame(*beam, true);
        EXPECT_LE(beam->getWidth(), lance.baseScale + lance.oscilateRange + lance.oscilateAmount + 0.05f + 1e-5f);
        EXPECT_GE(beam->getWidth(), lance.baseScale - lance.oscilateRange - lance.oscilateAmount - 1e-5f);
    }

    frame(*beam, false);
    ASSERT_EQ(beam->getBeamState(), BEAM_STAGE_THREE);
    float width = beam->getWidth();
    int narrowings = 0;
    for (int i = 0; i < 6; ++i)
    {
        frame(*beam, false);
        if (beam->getWidth() < width)
        {
            EXPECT_NEAR(width - beam->getWidth(), 0.08f, 1e-5f);
            ++narrowings;
        }
        width = beam->getWidth();
    }
    EXPECT_GT(narrowings, 0);
    // Pressed again: it widens from its current width.
    frame(*beam, true);
    EXPECT_EQ(beam->getBeamState(), BEAM_STAGE_ONE);
    frame(*beam, true);
    frame(*beam, true); // the first tick of the new widening
    EXPECT_NEAR(beam->getWidth(), width + 0.05f, 1e-5f);

    // Released for good: it narrows away, stops and takes its node off the mount.
    for (int i = 0; i < 200 && beam->getBeamState() != BEAM_IDLE; ++i)
        frame(*beam, false);
    EXPECT_EQ(beam->getBeamState(), BEAM_IDLE);
    EXPECT_EQ(beam->getBeams()[0].node->getParentSceneNode(), nullptr);
    EXPECT_GE(beam->getAmmunition(), 0.0f);
}

TEST_F(BeamWeaponTest, FlameBeamFiresAndDamagesWhileHeld)
{
    Ship* target = sturdyShip(Ogre::Vector3(0, 0, -50));
    BeamWeapon* flame = make(FLAME_CUTTER);
    for (int i = 0; i < 60; ++i)
        frame(*flame, true);
    EXPECT_NE(flame->getBeamState(), BEAM_IDLE);
    EXPECT_TRUE(flame->firedThisFrame());
    EXPECT_NEAR(target->getMaxHealth() - target->getHealth(), beamDefinition(FLAME_CUTTER).damage,
                beamDefinition(FLAME_CUTTER).damage * 3.0f / 60.0f);
    for (int i = 0; i < 5; ++i)
        frame(*flame, false);
    EXPECT_EQ(flame->getBeamState(), BEAM_IDLE);
}

// An empty magazine stops the beam and reloads in full before the beam comes on again.
TEST_F(BeamWeaponTest, EmptyMagazineStopsTheBeamUntilItIsFullAgain)
{
    const BeamWeaponDefinition& multi = beamDefinition(MULTI_BEAM);
    BeamWeapon* beam = make(MULTI_BEAM);
    int frames = 0;
    while (!beam->isReloading() && frames < 1000)
    {
        frame(*beam, true);
        ++frames;
    }
    ASSERT_TRUE(beam->isReloading());
    EXPECT_NEAR(frames / 60.0f, multi.capacity, 0.1f);
    for (int i = 0; i < 30; ++i)
        frame(*beam, true);
    EXPECT_EQ(beam->getBeamState(), BEAM_IDLE);
    EXPECT_FALSE(beam->firedThisFrame());
    for (int i = 0; i < static_cast<int>(multi.reloadTime * 60.0f) + 10; ++i)
        frame(*beam, true);
    EXPECT_FALSE(beam->isReloading());
    EXPECT_NE(beam->getBeamState(), BEAM_IDLE);
}

// Two beam weapons with the same hit sound each get their own, named after the weapon.
TEST_F(BeamWeaponTest, HitSoundsAreNamedPerWeapon)
{
    BeamWeapon* first = make(BEAM_LANCE);
    BeamWeapon* second = make(MULTI_BEAM);
    SoundObject* a = first->getBeams()[0].hitSound;
    SoundObject* b = second->getBeams()[0].hitSound;
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(a->getName(), b->getName());
    EXPECT_EQ(a->getName(), first->getName() + "hit0");
}

// The beam's element is the common one; saved mid-beam it reads back the same.
TEST_F(BeamWeaponTest, HardpointElementRoundTripsForEveryBeamKind)
{
    for (const char* id : {BEAM_LANCE, MULTI_BEAM, FLAME_CUTTER, PARTICLE_LANCE})
    {
        SCOPED_TRACE(id);
        BeamWeapon* beam = make(id);
        for (int i = 0; i < 20; ++i)
            frame(*beam, true);
        std::ostringstream first, second;
        beam->save(first);
        BeamWeapon* copy = make(id);
        withElement(first.str(), [&](rapidxml::xml_node<char>* element) { copy->load(element); });
        copy->save(second);
        EXPECT_EQ(first.str(), second.str());
        EXPECT_NEAR(copy->getAmmunition(), beam->getAmmunition(), 1e-4f); // six digits written
    }
}

// A particle beam's emitters sit where the beam ends, and the hit particles burn at the contact point
// until the beam lets go.
TEST_F(BeamWeaponTest, ParticleBeamEmittersFollowTheBeamsEndAndHitsShowAtTheContact)
{
    Ship* target = sturdyShip(Ogre::Vector3(0, 0, -100));
    ParticleBeamWeapon* beam = dynamic_cast<ParticleBeamWeapon*>(make(PARTICLE_LANCE));
    ASSERT_NE(beam, nullptr);
    ASSERT_EQ(beam->getBeamParticles().size(), 1u);
    ParticleEffect* system = beam->getBeamParticles()[0];
    ASSERT_NE(system, nullptr);
    const BeamWeapon::Beam& record = beam->getBeams()[0];
    ASSERT_NE(record.hitParticles, nullptr);
    EXPECT_EQ(record.hitParticles->getName(), beam->getName() + "beamHit0");

    for (int i = 0; i < 10; ++i)
        frame(*beam, true);
    EXPECT_TRUE(system->isRunning());
    // The end point in the beam node's frame: the contact at the box's near face.
    const Ogre::Vector3 emitterAt = system->getTechnique(0)->getEmitter(0)->getPosition();
    EXPECT_NEAR(emitterAt.z, -95.0f, 0.2f);
    EXPECT_NEAR(emitterAt.x, 0.0f, 1e-3f);
    EXPECT_TRUE(record.hitParticles->isRunning());
    EXPECT_NEAR(record.hitNode->getPosition().z, -95.0f, 0.2f);

    // Nothing in the way: the emitters go to the full range, and the hit particles fade.
    target->setPosition(Ogre::Vector3(500, 0, 0));
    for (int i = 0; i < 5; ++i)
        frame(*beam, true);
    EXPECT_NEAR(system->getTechnique(0)->getEmitter(0)->getPosition().z, -beamDefinition(PARTICLE_LANCE).range,
                1e-2f);
    EXPECT_FALSE(record.hitParticles->isRunning());

    // Released: the beam particles fade and the beam goes idle.
    for (int i = 0; i < 3; ++i)
        frame(*beam, false);
    EXPECT_FALSE(system->isRunning());
    EXPECT_EQ(beam->getBeamState(), BEAM_IDLE);
}

namespace {

// The engine turns a chain to the camera just before drawing it; here without drawing.
struct ChainFacing : Ogre::BillboardChain
{
    using Ogre::BillboardChain::updateVertexBuffer;
};

// The chain's corners in world space as the camera would draw them this frame.
std::vector<Ogre::Vector3> drawnCorners(Ogre::BillboardChain* chain, Ogre::Camera* camera)
{
    (chain->*(&ChainFacing::updateVertexBuffer))(camera);
    Ogre::RenderOperation operation;
    chain->getRenderOperation(operation);
    std::vector<Ogre::Vector3> corners;
    const Ogre::VertexElement* element =
        operation.vertexData->vertexDeclaration->findElementBySemantic(Ogre::VES_POSITION);
    auto buffer = operation.vertexData->vertexBufferBinding->getBuffer(element->getSource());
    Ogre::HardwareBufferLockGuard lock(buffer, Ogre::HardwareBuffer::HBL_READ_ONLY);
    const Ogre::Affine3 toWorld = chain->getParentSceneNode()->_getFullTransform();
    auto* vertex = static_cast<unsigned char*>(lock.pData) + operation.vertexData->vertexStart * buffer->getVertexSize();
    for (size_t i = 0; i < operation.vertexData->vertexCount; ++i, vertex += buffer->getVertexSize())
    {
        float* p = nullptr;
        element->baseVertexPointerToElement(vertex, &p);
        corners.push_back(toWorld * Ogre::Vector3(p[0], p[1], p[2]));
    }
    return corners;
}

} // namespace

// A beam is drawn as wide as it is, from its first frame to its last: a chain scaled to nothing across has
// no side to face the camera with, and its corners went to infinity, a bar across the whole screen.
TEST_F(BeamWeaponTest, AChainBeamIsDrawnAtItsOwnWidthFromFirstFrameToLast)
{
    ChainBeamWeapon* beam = dynamic_cast<ChainBeamWeapon*>(make(BEAM_LANCE));
    Ogre::Camera* camera = scene->createCamera("beamEye");
    Ogre::SceneNode* eye = scene->getRootSceneNode()->createChildSceneNode(Ogre::Vector3(4, 3, 12));
    eye->attachObject(camera);
    Ogre::BillboardChain* chain = beam->getChains()[0];
    int drawnFrames = 0;
    for (int i = 0; i < 200; ++i)
    {
        frame(*beam, i < 90);
        scene->getRootSceneNode()->_update(true, true);
        Ogre::SceneNode* node = beam->getBeams()[0].node;
        if (!node->getParentSceneNode() || !chain->isVisible())
            continue;
        ++drawnFrames;
        const Ogre::Vector3 start = node->_getDerivedPosition();
        const Ogre::Vector3 axis = node->_getDerivedOrientation() * Ogre::Vector3::NEGATIVE_UNIT_Z;
        const float halfWidth = std::max(0.0f, beam->getWidth()) / 2.0f;
        for (const Ogre::Vector3& corner : drawnCorners(chain, camera))
        {
            ASSERT_TRUE(std::isfinite(corner.x) && std::isfinite(corner.y) && std::isfinite(corner.z))
                << "frame " << i << " at width " << beam->getWidth();
            const Ogre::Vector3 offset = corner - start;
            const Ogre::Vector3 across = offset - axis * offset.dotProduct(axis);
            EXPECT_LE(across.length(), halfWidth + 1e-3f) << "frame " << i;
        }
    }
    EXPECT_GT(drawnFrames, 60);
    scene->destroyCamera(camera);
}
