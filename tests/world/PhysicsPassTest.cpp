// What the physics world's collision passes may leave out and what they must still see: pairs that no
// rule reads, objects that nothing moved, and the contacts the rules hear of.
#include <functional>
#include <memory>

#include <btBulletDynamicsCommon.h>

#include "CountingVolume.h"
#include "WorldFixture.h"
#include "data/ShieldDefinition.h"
#include "platform/MeshToPhysics.h"
#include "world/CollisionObject.h"
#include "world/HardShield.h"
#include "world/PhysicsWorld.h"
#include "world/WorldManager.h"

using namespace worldtest;

namespace {

constexpr float FRAME = 1.0f / 60.0f;

// The broadphase pairs that hold the collision object.
int pairsOf(btDiscreteDynamicsWorld* dynamics, const btCollisionObject* object)
{
    btOverlappingPairCache* cache = dynamics->getBroadphase()->getOverlappingPairCache();
    int count = 0;
    for (int i = 0; i < cache->getNumOverlappingPairs(); ++i)
    {
        const btBroadphasePair& pair = cache->getOverlappingPairArray()[i];
        if (pair.m_pProxy0->m_clientObject == object || pair.m_pProxy1->m_clientObject == object)
            ++count;
    }
    return count;
}

} // namespace

class PhysicsPassTest : public WorldFixture
{
protected:
    PhysicsWorld* physics() { return world->getPhysicsWorld(); }
    btDiscreteDynamicsWorld* dynamics() { return physics()->getDynamicsWorld(); }

    // An object of infinite mass: Bullet files it with the static ones, which only the game ever moves.
    PhysicalObject* makeStaticObject(const Ogre::Vector3& position)
    {
        ObjectDefinition* record = definition(OBJECT_STATION);
        record->isMassInfinite = true;
        auto* object = new PlaceholderObject(world, uniqueName("static"), "", record, OBJECT_STATION, 0);
        object->build(position, Ogre::Quaternion::IDENTITY);
        objects.emplace_back(object);
        return object;
    }
    void settle(int frames = 3)
    {
        for (int i = 0; i < frames; ++i)
            physics()->step(FRAME);
    }
};

// A shield wraps its own ship from the moment it is made; a pair made then would stay as long as the two
// overlap, and Bullet would solve the deep penetration of hull and shield twice a frame for nothing.
TEST_F(PhysicsPassTest, AShieldPairsWithNothingFromItsFirstMoment)
{
    ShieldDefinition shieldRecord(nullptr);
    shieldRecord.collisionMeshName = boxMesh(30.0f);
    Ship* ship = makeShip(Ogre::Vector3(0, 0, 0));
    Ship* inside = makeShip(Ogre::Vector3(0, 8, 0));
    HardShield shield(world, "unused", ship, 0, Ogre::Vector3::ZERO, &shieldRecord);
    ASSERT_NE(shield.getVolume(), nullptr);

    EXPECT_EQ(pairsOf(dynamics(), shield.getVolume()), 0) << "as it is added";
    for (int i = 0; i < 3; ++i)
    {
        ship->setLinearVelocity(30, 0, 0);
        shield.update();
        physics()->step(FRAME);
    }
    EXPECT_EQ(pairsOf(dynamics(), shield.getVolume()), 0) << "after steps with ships inside it";
    EXPECT_EQ(pairsOf(dynamics(), ship->getRigidBody()), 1) << "the two ships still pair";
    EXPECT_EQ(pairsOf(dynamics(), inside->getRigidBody()), 1);
}

// The step's collision pass keeps what the previous closing pass found for objects nothing has moved since;
// whatever the game moved in between, static objects included, must reach the very next step as it is now.
TEST_F(PhysicsPassTest, WhatTheGameMovesBetweenStepsCountsWhereItIsNow)
{
    struct Case
    {
        const char* change;
        // Places the two objects apart or together; returns the pair to watch.
        std::function<std::pair<PhysicalObject*, Ship*>()> apply;
        bool touchingAfter;
    };
    const Case cases[] = {
        {"a static object moved onto a resting ship",
         [&] {
             Ship* ship = makeListeningShip(Ogre::Vector3(0, 0, 0));
             PhysicalObject* rock = makeStaticObject(Ogre::Vector3(300, 0, 0));
             settle();
             rock->setPosition(Ogre::Vector3(8, 0, 0));
             return std::make_pair(rock, ship);
         },
         true},
        {"a static object turned into a resting ship",
         [&] {
             Ship* ship = makeListeningShip(Ogre::Vector3(0, 0, 0));
             PhysicalObject* rock = makeStaticObject(Ogre::Vector3(11, 0, 0));
             settle();
             rock->setOrientation(Ogre::Quaternion(Ogre::Degree(45), Ogre::Vector3::UNIT_Z));
             return std::make_pair(rock, ship);
         },
         true},
        // Turned on its corner and moved out along the diagonal, the ship still shares bounds with the
        // rock (so the pair stays) but no longer touches it: the contacts of where it was must go.
        {"a ship moved off a static object it rested in",
         [&] {
             PhysicalObject* rock = makeStaticObject(Ogre::Vector3(0, 0, 0));
             Ship* ship = makeListeningShip(Ogre::Vector3(8, 8, 0));
             physics()->step(FRAME);
             ship->setPosition(Ogre::Vector3(9.5f, 9.5f, 0));
             ship->setOrientation(Ogre::Quaternion(Ogre::Degree(45), Ogre::Vector3::UNIT_Z));
             ship->setLinearVelocity(0, 0, 0);
             return std::make_pair(rock, ship);
         },
         false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.change);
        const auto [other, ship] = c.apply();
        const Ogre::Vector3 shipWas = ship->getPosition();
        const bool touchedBefore = lastContactOf(ship) == other;
        const int repeatsBefore = repeatedContactsOf(ship);
        physics()->step(FRAME);
        const bool heard = lastContactOf(ship) == other && (!touchedBefore || repeatedContactsOf(ship) > repeatsBefore);
        EXPECT_EQ(heard, c.touchingAfter) << "the contact rules in the same step";
        if (c.touchingAfter)
            EXPECT_GT(ship->getPosition().distance(shipWas), 0.01f) << "pushed out in the first step of the overlap";
        else
            EXPECT_EQ(ship->getPosition(), shipWas) << "no push from where it was";
        ship->removeBody();
        other->removeBody();
    }
}

// A missile flies by its node and its body is set from the node as the step begins. Parked beside a
// resting ship for some steps (so both look unchanged to the step's pass), then flown into the ship by the
// game alone: the very next step must meet it there, in its own pass (the ship feels the touch) and in the
// closing one (the ship takes the missile's damage), and not where the missile waited.
TEST_F(PhysicsPassTest, AMissileTheGameFliesIntoAShipHitsInTheNextStep)
{
    struct Case
    {
        const char* flight;
        Ogre::Vector3 to;
        bool hits;
    };
    const Case cases[] = {
        {"into the ship", Ogre::Vector3(4.5f, 0, 0), true},
        {"past the ship", Ogre::Vector3(4.5f, 40, 0), false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.flight);
        Ship* ship = makeShip(Ogre::Vector3(0, 0, 0));
        Missile* missile = makeMissile(MISSILE_BASIC, Ogre::Vector3(30, 0, 0));
        settle();
        const Ogre::Vector3 shipWas = ship->getPosition();
        ASSERT_FLOAT_EQ(ship->getHealth(), 100.0f);
        missile->getSceneNode()->setPosition(c.to);
        physics()->step(FRAME);
        EXPECT_EQ(ship->getPosition() != shipWas, c.hits) << "pushed out in the step's own pass";
        EXPECT_EQ(ship->getHealth() < 100.0f, c.hits) << "the contact rules after the step";
        missile->removeBody();
        ship->removeBody();
    }
}

// The contact rules hear of the pairs that touch once the step has moved everything.
TEST_F(PhysicsPassTest, TheRulesHearOfTouchesAsTheStepLeavesThem)
{
    struct Case
    {
        const char* flight;
        Ogre::Vector3 start;
        float speed;
        bool heard;
    };
    // The volume spans x in [-15, 15]; a ship of edge 10 moves 1 unit a step at 60 units/s.
    const Case cases[] = {
        {"flies in during the step", Ogre::Vector3(-20.5f, 0, 0), 60.0f, true},
        {"flies out during the step", Ogre::Vector3(19.5f, 0, 0), 60.0f, false},
        {"rests inside", Ogre::Vector3(0, 0, 0), 0.0f, true},
    };
    CountingVolume volume(world);
    volume.createVolume(30, 30, 30);
    volume.setPosition(Ogre::Vector3::ZERO);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.flight);
        Ship* ship = makeShip(c.start);
        volume.contacts = 0;
        ship->setLinearVelocity(c.speed, 0, 0);
        physics()->step(FRAME);
        EXPECT_EQ(volume.contacts, c.heard ? 1 : 0);
        ship->removeBody();
    }
}

// A shield is filed in the broadphase with room to move; shots must still meet it wherever it is now,
// however far it has flown, and pass where it was. Its bounds are filed once a step, whether the step
// ran one fixed step of Bullet's or several.
TEST_F(PhysicsPassTest, AFlyingShieldStopsShotsWhereverItIs)
{
    struct Case
    {
        const char* step;
        float seconds;
        int frames;
    };
    const Case cases[] = {
        {"one fixed step a frame", FRAME, 30},
        {"three fixed steps a frame", 3.0f * FRAME, 10},
    };
    ShieldDefinition shieldRecord(nullptr);
    shieldRecord.collisionMeshName = boxMesh(30.0f);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.step);
        Ship* ship = makeShip(Ogre::Vector3(0, 0, 0));
        HardShield shield(world, "unused", ship, 0, Ogre::Vector3::ZERO, &shieldRecord);
        ship->setLinearVelocity(300, 0, 0); // 5 units a fixed step: out of its room every few steps
        for (int frame = 0; frame < c.frames; ++frame)
        {
            SCOPED_TRACE(frame);
            shield.update();
            physics()->step(c.seconds);
            const Ogre::Vector3 at = toOgre(shield.getVolume()->getWorldTransform().getOrigin());
            Ogre::Vector3 point, normal;
            bool stopped = false;
            physics()->sweepTest(at + Ogre::Vector3(0, 100, 0), at, point, normal, nullptr, stopped);
            EXPECT_TRUE(stopped);
            EXPECT_NEAR(point.y, at.y + 15.0f, 0.5f);
            stopped = false;
            const Ogre::Vector3 behind = at - Ogre::Vector3(40, 0, 0);
            EXPECT_EQ(physics()->sweepTest(behind + Ogre::Vector3(0, 100, 0), behind, point, normal, nullptr, stopped),
                      nullptr);
            EXPECT_FALSE(stopped) << "nothing left where it was";
        }
        EXPECT_GT(ship->getPosition().x, 140.0f);
        ship->removeBody();
    }
}
