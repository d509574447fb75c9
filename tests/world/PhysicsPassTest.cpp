// What the physics world's collision passes may leave out and what they must still see: pairs that no
// rule reads, objects that nothing moved, and the contacts the rules hear of.
#include <memory>

#include <btBulletDynamicsCommon.h>

#include "WorldFixture.h"
#include "data/ShieldDefinition.h"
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
