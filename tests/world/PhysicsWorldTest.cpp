// Bodies, the shape cache, volumes, keeps-spin and the ray queries of the physics world.
#include <functional>

#include <btBulletDynamicsCommon.h>
#include <OgreEntity.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>

#include "CountingVolume.h"
#include "WorldFixture.h"
#include "world/CollisionObject.h"
#include "world/PhysicsWorld.h"
#include "world/WorldManager.h"

using namespace worldtest;

namespace {

// A hard shield: a volume that stops shots and beams.
class TestShield : public CollisionObject
{
public:
    TestShield(WorldManager* world, Ogre::Entity* entity) : CollisionObject(world, COLLISION_HARD_SHIELD)
    {
        volume = physicsWorld->addShieldVolume(this, entity, 0);
    }
    bool blocksProjectiles() const override { return true; }
};

} // namespace

class PhysicsWorldTest : public WorldFixture
{
protected:
    PhysicsWorld* physics() { return world->getPhysicsWorld(); }

    // A shield entity of edge 20 at the position, held by a plain node.
    Ogre::Entity* shieldEntity(const Ogre::Vector3& position)
    {
        Ogre::Entity* entity = scene->createEntity(uniqueName("shield"), boxMesh(20.0f));
        scene->getRootSceneNode()->createChildSceneNode(position)->attachObject(entity);
        return entity;
    }
};

TEST_F(PhysicsWorldTest, ShapeCacheKeysOnMeshShapeResponseAndScale)
{
    EXPECT_NE(PhysicsWorld::shapeKey("a.mesh", 0, false, -1), PhysicsWorld::shapeKey("a.mesh", 2, false, -1));
    EXPECT_NE(PhysicsWorld::shapeKey("a.mesh", 0, false, -1), PhysicsWorld::shapeKey("a.mesh", 0, true, -1));
    EXPECT_NE(PhysicsWorld::shapeKey("a.mesh", 0, false, 2), PhysicsWorld::shapeKey("a.mesh", 0, false, 3));
    EXPECT_EQ(PhysicsWorld::shapeKey("a.mesh", 0, false, 0), PhysicsWorld::shapeKey("a.mesh", 0, false, -1))
        << "a scale of 0 or less means not given";

    // Real bodies: one mesh as box and as hull gets two shapes; equal keys share one.
    PlaceholderObject* box = makeObject(OBJECT_OTHER, Ogre::Vector3(0, 0, 0));
    PlaceholderObject* sameBox = makeObject(OBJECT_OTHER, Ogre::Vector3(100, 0, 0));
    auto* hullRecord = definition(OBJECT_OTHER, 10.0f, 100.0f, SHAPE_CONVEX);
    PlaceholderObject hull(world, "hull", "", hullRecord, OBJECT_OTHER, 0);
    hull.build(Ogre::Vector3(200, 0, 0), Ogre::Quaternion::IDENTITY);
    EXPECT_EQ(box->getRigidBody()->getCollisionShape(), sameBox->getRigidBody()->getCollisionShape());
    EXPECT_NE(box->getRigidBody()->getCollisionShape(), hull.getRigidBody()->getCollisionShape());
    EXPECT_EQ(hull.getRigidBody()->getCollisionShape()->getShapeType(), CONVEX_HULL_SHAPE_PROXYTYPE);

    // Missile boxes are keyed by their volume: equal volumes share, no-response ones do not.
    Missile* m1 = makeMissile(1, Ogre::Vector3(0, 100, 0));
    Missile* m2 = makeMissile(1, Ogre::Vector3(0, 200, 0));
    m1->removeBody();
    m2->removeBody();
    btRigidBody* b1 = physics()->addMissileBody(m1, 1, 2, 4, false);
    btRigidBody* b2 = physics()->addMissileBody(m2, 2, 2, 2, false);
    EXPECT_EQ(b1->getCollisionShape(), b2->getCollisionShape());
    physics()->removeBody(m2);
    btRigidBody* b3 = physics()->addMissileBody(m2, 2, 2, 2, true);
    EXPECT_NE(b1->getCollisionShape(), b3->getCollisionShape());
    EXPECT_TRUE(b3->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE);
    physics()->removeBody(m1);
    physics()->removeBody(m2);
}

TEST_F(PhysicsWorldTest, ShapesFollowTheirCodes)
{
    struct Case { int code; int bulletType; float radius; };
    const Case cases[] = {
        {SHAPE_BOX, BOX_SHAPE_PROXYTYPE, 0},
        {SHAPE_SIMPLE_CONVEX, CONVEX_HULL_SHAPE_PROXYTYPE, 0},
        {SHAPE_CONVEX, CONVEX_HULL_SHAPE_PROXYTYPE, 0},
        {SHAPE_TRIMESH, TRIANGLE_MESH_SHAPE_PROXYTYPE, 0},
        {SHAPE_SPHERE, SPHERE_SHAPE_PROXYTYPE, 5.0f},
        {SHAPE_PLANET_SPHERE, SPHERE_SHAPE_PROXYTYPE, 7.5f},
        {SHAPE_CAPSULE, CAPSULE_SHAPE_PROXYTYPE, 5.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.code);
        btCollisionShape* shape = physics()->getShape("codes" + std::to_string(c.code),
                                                      scene->createEntity(uniqueName("e"), boxMesh(10.0f)), c.code, -1);
        EXPECT_EQ(shape->getShapeType(), c.bulletType);
        // OGRE pads bounding boxes by 1 %, so the sizes come out a little larger than the mesh.
        if (c.bulletType == SPHERE_SHAPE_PROXYTYPE)
        {
            EXPECT_NEAR(static_cast<btSphereShape*>(shape)->getRadius(), c.radius, c.radius * 0.03f);
        }
        else if (c.bulletType == CAPSULE_SHAPE_PROXYTYPE)
        {
            EXPECT_NEAR(static_cast<btCapsuleShape*>(shape)->getRadius(), c.radius, c.radius * 0.03f);
        }
    }
}

// The shape a real object's body gets: extents from its mesh's bounding box (a cube of edge 10 here),
// multiplied by the record's collision-shape scale when it gives one.
TEST_F(PhysicsWorldTest, BodiesTakeTheirExtentsFromTheMeshAndTheRecordsScale)
{
    struct Case
    {
        const char* name;
        int code;
        float scale;
        Ogre::Vector3 halfExtents;
    };
    const Case cases[] = {
        {"box", SHAPE_BOX, -1, Ogre::Vector3(5, 5, 5)},
        {"box at twice the size", SHAPE_BOX, 2, Ogre::Vector3(10, 10, 10)},
        {"simple hull, scaled", SHAPE_SIMPLE_CONVEX, 1.5f, Ogre::Vector3(7.5f, 7.5f, 7.5f)},
        {"hull, scaled", SHAPE_CONVEX, 3, Ogre::Vector3(15, 15, 15)},
        {"triangle mesh, scaled", SHAPE_TRIMESH, 2, Ogre::Vector3(10, 10, 10)},
        {"sphere: half the largest side", SHAPE_SPHERE, -1, Ogre::Vector3(5, 5, 5)},
        {"sphere, scaled", SHAPE_SPHERE, 0.5f, Ogre::Vector3(2.5f, 2.5f, 2.5f)},
        {"planet sphere: half as large again", SHAPE_PLANET_SPHERE, -1, Ogre::Vector3(7.5f, 7.5f, 7.5f)},
        {"capsule: radius half the width, height half the height", SHAPE_CAPSULE, -1, Ogre::Vector3(5, 7.5f, 5)},
    };
    float x = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ObjectDefinition* record = definition(OBJECT_OTHER, 10.0f, 100.0f, c.code);
        record->collisionShapeScale = c.scale;
        record->isMassInfinite = true;
        auto* object = new PlaceholderObject(world, uniqueName("shaped"), "", record, OBJECT_OTHER, 0);
        objects.emplace_back(object);
        object->build(Ogre::Vector3(x += 100, 0, 0), Ogre::Quaternion::IDENTITY);
        btVector3 low, high;
        object->getRigidBody()->getCollisionShape()->getAabb(btTransform::getIdentity(), low, high);
        const btVector3 half = (high - low) * 0.5f;
        // OGRE pads bounding boxes by 1 % and Bullet adds a small margin round hulls and meshes.
        for (int axis = 0; axis < 3; ++axis)
            EXPECT_NEAR(half[axis], c.halfExtents[axis], c.halfExtents[axis] * 0.03f) << "axis " << axis;
    }
}

TEST_F(PhysicsWorldTest, BodiesAndVolumesLeaveTheWorldWithTheirOwners)
{
    const size_t cached = physics()->shapeCacheSize();
    {
        Ship* ship = makeShip(Ogre::Vector3::ZERO);
        EXPECT_EQ(physics()->bodyCount(), 1u);
        ship->removeBody();
        EXPECT_EQ(physics()->bodyCount(), 0u);
        EXPECT_EQ(physics()->getDynamicsWorld()->getNumCollisionObjects(), 0);
        physics()->removeBody(ship); // no entry: nothing happens
    }
    {
        CountingVolume volume(world);
        volume.createVolume(10, 10, 10);
        EXPECT_EQ(physics()->volumeCount(), 1u);
    }
    EXPECT_EQ(physics()->volumeCount(), 0u);
    EXPECT_EQ(physics()->shapeCacheSize(), cached + 1) << "the mesh shape stays cached for the world's life";
}

TEST_F(PhysicsWorldTest, VolumeHearsOfEveryObjectTouchingIt)
{
    Ship* ship = makeShip(Ogre::Vector3(0, 0, 0));
    CountingVolume volume(world);
    volume.createVolume(30, 30, 30);
    volume.setPosition(Ogre::Vector3(5, 0, 0));
    physics()->step(1.0f / 60.0f);
    EXPECT_EQ(volume.contacts, 1);
    EXPECT_EQ(volume.last, ship);
    EXPECT_EQ(ship->getLinearVelocity(), Ogre::Vector3::ZERO) << "volumes never push";
}

TEST_F(PhysicsWorldTest, BodyWithoutKeepsSpinFollowsItsNodeAndNeverSpins)
{
    Ship* ship = makeShip(Ogre::Vector3(0, 0, 0));
    ship->setKeepsSpin(false);
    ship->setAngularVelocity(0, 3, 0);
    ship->getSceneNode()->setPosition(50, 0, 0);
    physics()->step(1.0f / 60.0f);
    EXPECT_EQ(ship->getAngularVelocity(), Ogre::Vector3::ZERO);
    EXPECT_NEAR(ship->getRigidBody()->getWorldTransform().getOrigin().x(), 50.0f, 1e-3f);
    EXPECT_EQ(ship->getSceneNode()->getPosition(), Ogre::Vector3(50, 0, 0)) << "the physics does not move the node";

    // With keeps-spin back on, the body drives the node again.
    ship->setKeepsSpin(true);
    ship->setLinearVelocity(60, 0, 0);
    physics()->step(1.0f / 60.0f);
    EXPECT_GT(ship->getSceneNode()->getPosition().x, 50.5f);
}

TEST_F(PhysicsWorldTest, RayQueriesWithAShieldInFront)
{
    // Shooter at the origin looking down -Z; a shield at z = -50 covers a ship at z = -100.
    Ship* shooter = makeShip(Ogre::Vector3(0, 0, 0));
    Ship* target = makeShip(Ogre::Vector3(0, 0, -100));
    TestShield shield(world, shieldEntity(Ogre::Vector3(0, 0, -50)));
    physics()->step(1.0f / 60.0f);
    const Ogre::Vector3 from(0, 0, 0), to(0, 0, -200);
    Ogre::Vector3 point, normal;

    // The nearest-object ray sees through volumes and skips the asker.
    EXPECT_EQ(physics()->rayTestNearestObject(from, to, point, normal, shooter), target);
    EXPECT_NEAR(point.z, -95.0f, 0.1f);

    // The closest hit is the shooter's own hull: excluded, so nothing.
    EXPECT_EQ(physics()->rayTestClosest(from, to, point, normal, shooter), nullptr);
    // From outside the shooter the closest hit is the shield, a volume: nothing either.
    EXPECT_EQ(physics()->rayTestClosest(Ogre::Vector3(0, 0, -20), to, point, normal, shooter), nullptr);

    // A shot is stopped by the shield without a target.
    bool stopped = false;
    point = Ogre::Vector3::ZERO;
    EXPECT_EQ(physics()->sweepTest(Ogre::Vector3(0, 0, -20), to, point, normal, shooter, stopped), nullptr);
    EXPECT_TRUE(stopped);
    EXPECT_NEAR(point.z, -40.0f, 0.5f);

    // A beam ends on the shield: hit, with a null target.
    bool hit = false;
    EXPECT_EQ(physics()->rayTestBeam(from, to, point, normal, shooter, hit), nullptr);
    EXPECT_TRUE(hit);
    EXPECT_NEAR(point.z, -40.0f, 0.5f);

    // Behind the shield the target is hit and returned.
    stopped = false;
    EXPECT_EQ(physics()->sweepTest(Ogre::Vector3(0, 0, -70), to, point, normal, shooter, stopped), target);
    EXPECT_TRUE(stopped);
    hit = false;
    EXPECT_EQ(physics()->rayTestBeam(Ogre::Vector3(0, 0, -70), to, point, normal, shooter, hit), target);
}

TEST_F(PhysicsWorldTest, SweepPassesThroughTriggersAndTheShooter)
{
    Ship* shooter = makeShip(Ogre::Vector3(0, 0, 0));
    CountingVolume trigger(world);
    trigger.createVolume(40, 40, 10);
    trigger.setPosition(Ogre::Vector3(0, 0, -50));
    physics()->step(1.0f / 60.0f); // the volume's new place reaches the broadphase in the step
    Ogre::Vector3 point, normal;
    bool stopped = true;
    EXPECT_EQ(physics()->sweepTest(Ogre::Vector3(0, 0, -20), Ogre::Vector3(0, 0, -200), point, normal, shooter,
                                   stopped),
              nullptr);
    EXPECT_FALSE(stopped) << "an ordinary volume lets the shot pass";
    stopped = true;
    EXPECT_EQ(physics()->sweepTest(Ogre::Vector3(0, 0, 20), Ogre::Vector3(0, 0, -20), point, normal, shooter, stopped),
              nullptr);
    EXPECT_FALSE(stopped) << "a shot never stops on its own shooter";
    bool hit = false;
    EXPECT_EQ(physics()->rayTestBeam(Ogre::Vector3(0, 0, 100), Ogre::Vector3(0, 0, 200), point, normal, shooter, hit),
              nullptr);
    EXPECT_FALSE(hit) << "a beam that meets nothing leaves hit alone";
}

TEST_F(PhysicsWorldTest, DebugDrawingShowsTheShapesUntilSwitchedOff)
{
    makeShip(Ogre::Vector3::ZERO);
    physics()->toggleDebugDrawing();
    EXPECT_EQ(physics()->getDebugMode(), 1);
    physics()->step(1.0f / 60.0f);
    EXPECT_GE(physics()->getDebugLineCount(), 12u) << "at least the box's edges";
    physics()->toggleDebugDrawing();
    EXPECT_EQ(physics()->getDebugMode(), 0);
    EXPECT_EQ(physics()->getDebugLineCount(), 0u);
    physics()->step(1.0f / 60.0f);
    EXPECT_EQ(physics()->getDebugLineCount(), 0u);
}

// The step may reuse the contacts of the previous step's closing pass; whatever changed since then must
// reach the solver of the very next step, which pushes overlapping bodies apart at once.
TEST_F(PhysicsWorldTest, ChangesBetweenStepsReachTheNextStepsSolver)
{
    Ship* still = makeShip(Ogre::Vector3(0, 0, 0));
    Ship* moved = makeShip(Ogre::Vector3(200, 0, 0));
    physics()->step(1.0f / 60.0f);
    physics()->step(1.0f / 60.0f);
    ASSERT_EQ(still->getLinearVelocity(), Ogre::Vector3::ZERO);

    struct Case
    {
        const char* change;
        std::function<Ship*()> apply;
    };
    const Case cases[] = {
        {"moved into another", [&] { moved->setPosition(Ogre::Vector3(8, 0, 0)); return moved; }},
        {"turned into another",
         [&] {
             moved->setPosition(Ogre::Vector3(11, 0, 0));
             physics()->step(1.0f / 60.0f);
             moved->setOrientation(Ogre::Quaternion(Ogre::Degree(45), Ogre::Vector3::UNIT_Z));
             return moved;
         }},
        {"added onto another", [&] { return makeShip(Ogre::Vector3(0, 8, 0)); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.change);
        still->setPosition(Ogre::Vector3::ZERO);
        still->setOrientation(Ogre::Quaternion::IDENTITY);
        still->setLinearVelocity(0, 0, 0);
        moved->setPosition(Ogre::Vector3(200, 0, 0));
        moved->setOrientation(Ogre::Quaternion::IDENTITY);
        moved->setLinearVelocity(0, 0, 0);
        physics()->step(1.0f / 60.0f);
        physics()->step(1.0f / 60.0f);
        Ship* other = c.apply();
        const float before = still->getPosition().distance(other->getPosition());
        physics()->step(1.0f / 60.0f);
        EXPECT_GT(still->getPosition().distance(other->getPosition()), before + 0.01f)
            << "pushed apart in the first step of the overlap";
        if (other != moved)
            other->setPosition(Ogre::Vector3(0, 500, 0));
    }
}
