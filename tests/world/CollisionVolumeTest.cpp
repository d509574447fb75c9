// Docking, repair, impact and hard-shield volumes, driven by real contacts of the physics world.
#include <memory>

#include <OgreSceneNode.h>
#include <btBulletDynamicsCommon.h>

#include "WorldFixture.h"
#include "common/Faction.h"
#include "common/StringId.h"
#include "data/DefinitionManager.h"
#include "data/ShieldDefinition.h"
#include "platform/MeshToPhysics.h"
#include "world/DockingCollisionObject.h"
#include "world/HardShield.h"
#include "world/ImpactCollisionObject.h"
#include "world/PhysicsWorld.h"
#include "world/RepairCollisionObject.h"
#include "world/WorldManager.h"

using namespace worldtest;

namespace {

constexpr float FRAME = 1.0f / 60.0f;
// Quaternion comparisons go through an arc cosine, which float rounding alone moves by a few 1e-4 rad.
const Ogre::Degree TURN_TOLERANCE(0.5f);


// Compares each axis by itself, so a failure tells which one is off.
void expectNear(const Ogre::Vector3& actual, const Ogre::Vector3& expected, float tolerance = 1e-3f)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// A ship that records the owners of the docking volumes it touches.
class DockingShip : public Ship
{
public:
    using Ship::Ship;
    // Replaces the ship's own reaction and does not call it, so a contact is counted but starts no
    // docking.
    void onDockingVolumeContact(PhysicalObject* volumeOwner) override
    {
        ++contacts;
        lastOwner = volumeOwner;
    }
    int contacts = 0;
    PhysicalObject* lastOwner = nullptr;
};

} // namespace

// Volumes act through contacts that the physics world reports, so the tests place objects inside a
// volume and step the physics. Most volumes here are local variables: they leave the physics world
// at the end of their scope, while the stations and ships belong to the fixture and last until the
// test ends.
class CollisionVolumeTest : public WorldFixture
{
protected:
    void SetUp() override
    {
        gameDefinitions();
        WorldFixture::SetUp();
    }
    // Steps the physics alone. Objects do not run their own update, so what changes between two
    // checks comes from contacts and motion, and a test must set frame times or update a shield
    // itself.
    void step(int frames = 1)
    {
        for (int i = 0; i < frames; ++i)
            world->getPhysicsWorld()->step(FRAME);
    }
};

TEST_F(CollisionVolumeTest, DockingAndRepairVolumesStandBesideTheirTurnedOwnerAndStayThere)
{
    Station* station = makeStation(1, Ogre::Vector3(100, 0, 0));
    const Ogre::Quaternion turned(Ogre::Degree(90), Ogre::Vector3::UNIT_Y);
    station->setOrientation(turned);
    const Ogre::Vector3 offset(0, 0, -50);

    DockingCollisionObject dock(world, offset, 10, 10, 10, station);
    RepairCollisionObject repair(world, offset, 10, 10, 10, station);
    // The quarter turn about y takes (0, 0, -50) to (-50, 0, 0), and 100 - 50 leaves x at 50.
    const Ogre::Vector3 expected = Ogre::Vector3(100, 0, 0) + turned * offset; // (50, 0, 0)
    // Both pointers are cast to the base, because a braced list needs elements of one type.
    for (CollisionObject* volume : {static_cast<CollisionObject*>(&dock), static_cast<CollisionObject*>(&repair)})
    {
        expectNear(volume->getPosition(), expected);
        const Ogre::Quaternion rotation = toOgre(volume->getVolume()->getWorldTransform().getRotation());
        EXPECT_TRUE(rotation.equals(turned, TURN_TOLERANCE));
        EXPECT_FALSE(volume->blocksProjectiles());
        EXPECT_FALSE(volume->isActive()) << "volumes start inactive";
    }
    EXPECT_EQ(dock.getType(), COLLISION_DOCKING);
    EXPECT_EQ(repair.getType(), COLLISION_REPAIR);

    // The volume's place is worked out once, when it is made. If it followed the station it would
    // now be at x = 450, not 50.
    station->setPosition(Ogre::Vector3(500, 0, 0));
    expectNear(repair.getPosition(), expected);
}

TEST_F(CollisionVolumeTest, DockingVolumeTellsWhatTouchesItOfTheDockOwner)
{
    Station* hangar = makeStation(3, Ogre::Vector3(0, 0, 0));
    // Built by hand because makeShip makes a plain Ship, and so it also has to be handed to the
    // fixture's objects for cleaning up.
    auto* ship = new DockingShip(world, uniqueName("docker"), "", shipDefinition(), false, Ogre::Quaternion::IDENTITY,
                                 Ogre::Vector3(0, 0, -40), 0);
    objects.emplace_back(ship);

    // Centred on the ship, so the two overlap from the first step.
    DockingCollisionObject dock(world, Ogre::Vector3(0, 0, -40), 20, 20, 20, hangar);
    step();
    EXPECT_EQ(ship->contacts, 1);
    EXPECT_EQ(ship->lastOwner, hangar);
    // The count goes from 1 to 1 + 2 = 3, because the contact is reported anew in each step and
    // not only when it begins.
    step(2);
    EXPECT_EQ(ship->contacts, 3) << "once per frame of contact";
    // The ship sits inside the volume for three steps without being pushed: the contact is
    // reported but has no physical effect.
    EXPECT_EQ(ship->getLinearVelocity(), Ogre::Vector3::ZERO);
}

TEST_F(CollisionVolumeTest, RepairVolumeHealsShipsThatAreNotHostileAndNeverPastTheirMaximum)
{
    // One visitor to a repair bay: who it is, its health before and its health after a single
    // step.
    struct Case
    {
        const char* name;
        const char* shipFaction;
        int objectType;
        float health;
        bool dying;
        float expected;
    };
    // Station of the player's faction, frame of 0.1 s, max health 100: 0.5 per frame of contact.
    const Case cases[] = {
        {"own faction at half health", "player", OBJECT_SHIP, 50.0f, false, 50.5f},
        {"neutral trader", "traders", OBJECT_SHIP, 50.0f, false, 50.5f},
        {"hostile pirate", "pirates", OBJECT_SHIP, 50.0f, false, 50.0f},
        {"overhealed is cut to the maximum", "player", OBJECT_SHIP, 120.0f, false, 100.0f},
        {"nearly whole stops at the maximum", "player", OBJECT_SHIP, 99.8f, false, 100.0f},
        {"whole stays whole", "player", OBJECT_SHIP, 100.0f, false, 100.0f},
        {"a dying ship is not healed", "player", OBJECT_SHIP, -5.0f, true, -5.0f},
        {"cargo pods are not ships", "player", OBJECT_CARGO_POD, 50.0f, false, 50.0f},
    };
    // The pirate row proves something only while the shipped factions make pirates hostile to the
    // player, so that is made sure of first.
    ASSERT_TRUE(world->findFaction(hashString("pirates"), false)
                    ->isHostile(*world->findFaction(hashString("player"), false)));

    float x = 0.0f;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Stations and visitors of earlier rows stay in the world, so each row gets a place of its
        // own 1000 further along x.
        x += 1000.0f;
        Station* station = makeStation(1, Ogre::Vector3(x, 0, 0));
        station->setFactionById(hashString("player"));
        // Healing follows the station's frame time, which is set by hand since no update runs
        // here: 5 % of 100 times 0.1 s is 0.5. From 99.8 that would make 100.3, which is cut to
        // 100, and 120 comes down to 100 as well.
        station->setFrameTime(0.1f);
        const Ogre::Vector3 bay(x, 0, -40);
        PhysicalObject* visitor =
            c.objectType == OBJECT_SHIP ? static_cast<PhysicalObject*>(makeShip(bay)) : makePod(bay);
        visitor->setFactionById(hashString(c.shipFaction));
        visitor->setHealth(c.health);
        // Negative health alone does not make an object dead; checkDeath has to mark it. The check
        // below confirms the state for the living visitors too.
        if (c.dying)
            visitor->checkDeath();
        ASSERT_EQ(visitor->isDead(), c.dying);

        // Same offset from the station as the visitor's place, so the visitor is at the centre.
        // The volume ends with the row, before the next one is made.
        RepairCollisionObject repair(world, Ogre::Vector3(0, 0, -40), 30, 30, 30, station);
        step();
        EXPECT_NEAR(visitor->getHealth(), c.expected, 1e-4f);
    }
}

TEST_F(CollisionVolumeTest, RepairRateFollowsTheStationsFrameTime)
{
    Station* station = makeStation(1, Ogre::Vector3::ZERO);
    Ship* ship = makeShip(Ogre::Vector3(0, 0, -40));
    ship->setHealth(50.0f);
    RepairCollisionObject repair(world, Ogre::Vector3(0, 0, -40), 30, 30, 30, station);
    // Set after the volume was made, so the rate must be read from the station at contact time.
    // Had the physics step of 1/60 s been used instead, four steps would heal only about 0.33 in
    // place of 10.
    station->setFrameTime(0.5f);
    step(4); // 4 frames x 5 % x 0.5 s = 10 % of max health
    EXPECT_NEAR(ship->getHealth(), 60.0f, 1e-3f);
}

TEST_F(CollisionVolumeTest, ImpactVolumeStrikesEachObjectOnceAndPushesItAwayFromTheCentre)
{
    const Ogre::Vector3 centre(0, 0, 0);
    // Two ships 12 away from the centre on different axes, both inside the volume, so that their
    // pushes must point in different directions. The third is 100 away and must stay untouched.
    Ship* east = makeShip(centre + Ogre::Vector3(12, 0, 0));
    Ship* ahead = makeShip(centre + Ogre::Vector3(0, 0, -12));
    Ship* outside = makeShip(centre + Ogre::Vector3(0, 100, 0));

    ImpactCollisionObject impact(world, 30, 30, 30, 0, 40);
    impact.setPosition(centre);
    EXPECT_EQ(impact.getType(), COLLISION_IMPACT);
    ASSERT_NE(impact.getSceneNode(), nullptr);
    // Five steps of steady contact, yet each ship may be struck only once. Damage in every step
    // would leave 50 health instead of 90.
    step(5);

    // Fixed damage 10 and a push of 1000 outwards (the mass is the padded bounding box's volume).
    const float speed = 1000.0f * east->getRigidBody()->getInvMass();
    EXPECT_FLOAT_EQ(east->getHealth(), 90.0f);
    EXPECT_FLOAT_EQ(ahead->getHealth(), 90.0f);
    expectNear(east->getLinearVelocity(), Ogre::Vector3(speed, 0, 0));
    expectNear(ahead->getLinearVelocity(), Ogre::Vector3(0, 0, -speed));
    EXPECT_FLOAT_EQ(outside->getHealth(), 100.0f);
    EXPECT_EQ(outside->getLinearVelocity(), Ogre::Vector3::ZERO);
    // The two ships already struck. The third never touched the volume and so is not listed.
    EXPECT_EQ(impact.getHitList().size(), 2u);
    EXPECT_TRUE(impact.getSceneNode()->getOrientation().equals(Ogre::Quaternion::IDENTITY, TURN_TOLERANCE))
        << "the node turns back after each push";
}

TEST_F(CollisionVolumeTest, VolumeWithoutAPhysicsVolumeMovesOnlyItsNode)
{
    CollisionObject volume(world, COLLISION_DOCKING);
    volume.createNode();
    volume.setPosition(Ogre::Vector3(5, 6, 7));
    volume.setOrientation(0.0f, 0.0f, 1.0f, 0.0f);
    // The reported position stays at the origin although the node has moved, so without a physics
    // volume it must not be taken for the node's place.
    EXPECT_EQ(volume.getPosition(), Ogre::Vector3::ZERO);
    EXPECT_EQ(volume.getSceneNode()->getPosition(), Ogre::Vector3(5, 6, 7));
    volume.setActive(true);
    EXPECT_TRUE(volume.isActive());
}

TEST_F(CollisionVolumeTest, HardShieldFollowsItsShipTurnedByItsSideAndStopsShotsButNotShips)
{
    const float shieldEdge = 4.0f;
    // Declared before the shield, which is given its address, so the record is still there when
    // the shield is destroyed.
    ShieldDefinition shieldRecord(nullptr);
    shieldRecord.collisionMeshName = boxMesh(shieldEdge);
    Ship* ship = makeShip(Ogre::Vector3(200, 0, 0));
    const Ogre::Quaternion shipTurn(Ogre::Degree(90), Ogre::Vector3::UNIT_Y);
    ship->setOrientation(shipTurn);
    const Ogre::Vector3 offset(0, 0, -20);
    const int right = 2;
    // Held by pointer so that it can be destroyed in the middle of the test, where the cleanup is
    // checked.
    auto shield = std::make_unique<HardShield>(world, "unused", ship, right, offset, &shieldRecord);

    EXPECT_EQ(shield->getType(), COLLISION_HARD_SHIELD);
    EXPECT_TRUE(shield->blocksProjectiles());
    // The node hangs below the ship's node, so its own orientation is the side's turn alone. The
    // physics volume lives in world space and needs the ship's turn as well, which is why the
    // check further down multiplies the two.
    EXPECT_TRUE(shield->getSceneNode()->getOrientation().equals(
        Ogre::Quaternion(Ogre::Degree(-90), Ogre::Vector3::UNIT_Z), TURN_TOLERANCE));
    EXPECT_EQ(shield->getSceneNode()->getParent(), ship->getSceneNode());

    // The ship moves; the shield's volume catches up with the ship's update.
    ship->setPosition(Ogre::Vector3(300, 0, 0));
    // Called by hand because the world is not updated here. Without it the volume would stay where
    // the ship was before.
    shield->update();
    // The ship's quarter turn takes (0, 0, -20) to (-20, 0, 0), so the shield stands at (280, 0,
    // 0).
    const Ogre::Vector3 shieldAt = Ogre::Vector3(300, 0, 0) + shipTurn * offset;
    const btTransform& transform = shield->getVolume()->getWorldTransform();
    expectNear(toOgre(transform.getOrigin()), shieldAt);
    EXPECT_TRUE(toOgre(transform.getRotation())
                    .equals(shipTurn * Ogre::Quaternion(Ogre::Degree(-90), Ogre::Vector3::UNIT_Z), TURN_TOLERANCE));

    // A ship drifting through the shield is neither pushed nor bumped.
    Ship* visitor = makeListeningShip(shieldAt, 2.0f);
    step(3);
    EXPECT_EQ(visitor->getLinearVelocity(), Ogre::Vector3::ZERO);
    EXPECT_EQ(lastContactOf(visitor), nullptr);
    // The visitor sits in the middle of the shield, so its body has to go before the sweeps below,
    // or they could hit it instead.
    visitor->removeBody();

    // Shots and beams from outside end on the shield, with no target.
    const Ogre::Vector3 from = shieldAt + shipTurn * Ogre::Vector3(0, 0, -40);
    Ogre::Vector3 point, normal;
    bool stopped = false;
    // A null result by itself could also mean a miss. The stopped flag tells the two apart: the
    // shot ended on something that is not a target.
    EXPECT_EQ(world->getPhysicsWorld()->sweepTest(from, ship->getPosition(), point, normal, nullptr, stopped), nullptr);
    EXPECT_TRUE(stopped);
    bool hit = false;
    EXPECT_EQ(world->getPhysicsWorld()->rayTestBeam(from, ship->getPosition(), point, normal, nullptr, hit), nullptr);
    EXPECT_TRUE(hit);
    // The box has an edge of 4, so its near face lies 2 from the centre. The tolerance leaves room
    // for a collision margin.
    EXPECT_NEAR(point.distance(shieldAt), shieldEdge / 2.0f, 0.5f);

    // Counted just before the shield is destroyed, so the difference of one is the shield's own
    // volume.
    const size_t volumes = world->getPhysicsWorld()->volumeCount();
    shield.reset();
    EXPECT_EQ(world->getPhysicsWorld()->volumeCount(), volumes - 1);
    // Its node must go from the ship's node too, or each lost shield would leave one behind.
    EXPECT_EQ(ship->getSceneNode()->numChildren(), 0u);
}

TEST_F(CollisionVolumeTest, ShieldSidesTurnAboutTheShipsAxes)
{
    // A side's code and the turn expected for it, relative to the ship.
    struct Side
    {
        int code;
        Ogre::Quaternion turn;
    };
    // Sides 1 to 3 roll the shield about the ship's long axis by a half turn or a quarter turn
    // either way, while 7 turns it about the upright axis. Codes 0 and 8 both leave it unturned.
    const Side sides[] = {
        {0, Ogre::Quaternion::IDENTITY},
        {1, Ogre::Quaternion(Ogre::Degree(180), Ogre::Vector3::UNIT_Z)},
        {2, Ogre::Quaternion(Ogre::Degree(-90), Ogre::Vector3::UNIT_Z)},
        {3, Ogre::Quaternion(Ogre::Degree(90), Ogre::Vector3::UNIT_Z)},
        {7, Ogre::Quaternion(Ogre::Degree(-90), Ogre::Vector3::UNIT_Y)},
        {8, Ogre::Quaternion::IDENTITY},
    };
    for (const Side& side : sides)
        EXPECT_TRUE(HardShield::sideOrientation(side.code).equals(side.turn, TURN_TOLERANCE)) << side.code;
}
