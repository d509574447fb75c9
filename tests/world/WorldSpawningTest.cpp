// Spawning from definition ids: what the game is told, the command ship, death debris, child
// asteroids and the placement nudge.
#include <cmath>
#include <cstdlib>

#include <btBulletDynamicsCommon.h>

#include "WorldFixture.h"
#include "common/StringId.h"
#include "data/AsteroidDefinition.h"
#include "data/DefinitionManager.h"
#include "data/ShipDefinition.h"
#include "world/PhysicsWorld.h"
#include "world/WorldManager.h"

using namespace worldtest;

namespace {

// With no turn, a body's own axes match the world's, so the debris test can read offsets straight
// off world z.
const Ogre::Quaternion FACING = Ogre::Quaternion::IDENTITY;

// Takes the mesh off a shipped record while it lives, for objects of no size.
class MeshlessRecord
{
public:
    // Members initialise in declaration order and the parameter hides the member of the same name,
    // so the mesh name is copied before the body clears it. The body needs this->record because
    // the parameter points to const. The record is changed in place, so every other reader of it
    // sees the empty name while this object lives.
    explicit MeshlessRecord(const ObjectDefinition* record)
        : record(const_cast<ObjectDefinition*>(record)), mesh(record->meshName)
    {
        this->record->meshName.clear();
    }
    // Runs on every way out of the scope, including the early return of a failed ASSERT, so later
    // tests get the record back with its mesh name.
    ~MeshlessRecord() { record->meshName = mesh; }

private:
    // Not owned; the record must outlive this object, since the destructor writes to it.
    ObjectDefinition* record;
    std::string mesh;
};

} // namespace

class WorldSpawningTest : public WorldFixture
{
protected:
    void SetUp() override
    {
        gameDefinitions();
        addGeneratedMeshes();
        WorldFixture::SetUp();
        // Seeded last, so std::rand draws made during set-up do not shift the sequence that each
        // test body starts from.
        std::srand(9);
    }
};

TEST_F(WorldSpawningTest, SpawnsTellTheGameOfBuildsAndArrivals)
{
    const int pirates = hashString("pirates");
    PhysicalObject* fighter = world->spawnShip("fighter", "Fighter", hashString("kvFighter"), false, FACING,
                                               Ogre::Vector3(0, 0, 0), pirates, false);
    PhysicalObject* station = world->spawnStation("", "station", "Station", false, hashString("kvShipyardStation"),
                                                  FACING, Ogre::Vector3(3000, 0, 0), pirates, false);
    ASSERT_TRUE(fighter && station);
    // Compares the whole log, so it fixes the order as well: each build notice comes before the
    // arrival of the same object, and any extra event fails the test.
    EXPECT_EQ(events.log, (std::vector<std::string>{"build 5", "added fighter", "build 2", "added station"}));
    EXPECT_EQ(events.builds[0], (BuildNotice{4, 5, hashString("kvFighter"), pirates}));
    EXPECT_EQ(events.builds[1], (BuildNotice{4, 2, hashString("kvShipyardStation"), pirates}));
    EXPECT_FALSE(static_cast<Station*>(station)->isBuilt());

    // A finished construction is a build of its own.
    world->onStationBuilt(station);
    // The notice repeats the one sent at spawning, so a station that is spawned unbuilt and later
    // finished is reported as a build twice. Only the finish also lands in events.built.
    EXPECT_EQ(events.builds.back(), (BuildNotice{4, 2, hashString("kvShipyardStation"), pirates}));
    EXPECT_EQ(events.built, std::vector<std::string>{"station"});

    // Suns are told only when physical; asteroids and debris only when the tactical map shows them.
    events.added.clear();
    world->spawnSun("ember", "Ember", hashString("sunEmber"), Ogre::Vector3(0, 0, -90000));
    world->spawnSun("white", "White", hashString("sunWhite"), Ogre::Vector3(0, 0, 90000));
    EXPECT_EQ(world->getSuns().size(), 2u);
    EXPECT_EQ(events.added, std::vector<std::string>{"white"});

    // An id without definition makes nothing and tells nobody.
    events.log.clear();
    const int none = hashString("noSuchDefinition");
    const Ogre::Vector3 at(0, 5000, 0);
    EXPECT_EQ(world->spawnSun("x", "", none, at), nullptr);
    EXPECT_EQ(world->spawnPlanet("x", "", none, FACING, at, 0), nullptr);
    EXPECT_EQ(world->spawnAsteroidBase("x", "", none, FACING, at, false, 0), nullptr);
    // Station and ship ask for the placement check here, so the null result has to come before
    // there is an object to nudge.
    EXPECT_EQ(world->spawnStation("", "x", "", true, none, FACING, at, 0, true), nullptr);
    EXPECT_EQ(world->spawnGate("x", "", 0, at, FACING, none), nullptr);
    EXPECT_EQ(world->spawnShip("x", "", none, false, FACING, at, 0, true), nullptr);
    EXPECT_EQ(world->spawnCargoPod("x", "", none, FACING, at, 0), nullptr);
    EXPECT_EQ(world->spawnAsteroid("x", "", none, FACING, at), nullptr);
    EXPECT_EQ(world->spawnDebris("x", none, FACING, at), nullptr);
    EXPECT_EQ(world->spawnChildAsteroid(at, FACING, none, 0, 1, 1, 1, 0), nullptr);
    EXPECT_TRUE(events.log.empty());
    EXPECT_EQ(world->nextAsteroidNumber(), 1) << "a failed child takes no number";
}

TEST_F(WorldSpawningTest, CommandShipStartsHalfHealthUnderPlayerControlWithItsController)
{
    PhysicalObject* object = world->spawnCommandShip(Ogre::Vector3(100, 0, 0), FACING);
    ASSERT_NE(object, nullptr);
    // static_cast checks nothing at run time; this relies on spawnCommandShip handing back a Ship.
    auto* ship = static_cast<Ship*>(object);
    EXPECT_EQ(ship->getName(), "Vorever");
    EXPECT_EQ(ship->getDisplayName(), "Vorever");
    EXPECT_FLOAT_EQ(ship->getHealth(), ship->getMaxHealth() / 2.0f);
    EXPECT_FALSE(ship->isAIActive());
    EXPECT_TRUE(ship->isPlayerShip());
    EXPECT_TRUE(ship->isCritical());
    EXPECT_TRUE(ship->isCommandShip());
    EXPECT_EQ(ship->getFaction(), world->getPlayerFaction());
    ASSERT_NE(world->getGameState()->getCommandShip(), nullptr);
    // Compares pointers: the controller must hold this very ship, not merely one like it.
    EXPECT_EQ(events.controller.getShip(), ship);
}

TEST_F(WorldSpawningTest, DeathDebrisLinesUpAlongTheDeadAndAlternatesItsPush)
{
    PhysicalObject* frigate = world->spawnShip("frigate", "Frigate", hashString("kvFrigate"), false, FACING,
                                               Ogre::Vector3(0, 0, 0), 0, false);
    ASSERT_NE(frigate, nullptr);
    // Three pieces are the fewest that show the push returning to the first side and the third
    // offset adding up two radii.
    ASSERT_EQ(frigate->getDefinition()->debris.size(), 3u);

    // Alive, it leaves nothing behind.
    PhysicalObject* alive = world->spawnShip("alive", "Alive", hashString("kvFrigate"), false, FACING,
                                             Ogre::Vector3(0, 3000, 0), 0, false);
    world->destroyObject(alive, false, false);
    EXPECT_TRUE(world->getDebris().empty());

    // The living ship above went through the same destroyObject call and left nothing, so kill()
    // beforehand is what makes the difference.
    frigate->kill();
    world->destroyObject(frigate, false, false);
    const auto& pieces = world->getDebris();
    ASSERT_EQ(pieces.size(), 3u);
    for (size_t i = 0; i < pieces.size(); ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(pieces[i]->getName(), "frigatedebris" + std::to_string(i + 1));
        // Every component is pushed at least by the piece's minimum momentum, to alternate sides.
        const Ogre::Vector3 push = pieces[i]->getLocalLinearVelocity();
        // Gives +1, -1, +1 for the three pieces. Multiplying by it makes a push to the expected
        // side positive, so one comparison serves both directions.
        const float side = i % 2 == 0 ? 1.0f : -1.0f;
        EXPECT_GT(push.x * side, 0.0f);
        EXPECT_GT(push.y * side, 0.0f);
        EXPECT_GT(push.z * side, 0.0f);
        EXPECT_GT(pieces[i]->getAngularVelocity().x * side, 0.0f);
    }
    // No world update runs after the pieces appear, so their pushes have not moved them yet and
    // the exact start positions can be checked.
    EXPECT_EQ(pieces[0]->getPosition(), Ogre::Vector3::ZERO);
    // Each piece is offset by 1.1 times the radii of the pieces before it, its own not counted.
    // Radii of 10 and 20 for the first two would put the three at z 0, 11 and 33.
    EXPECT_NEAR(pieces[1]->getPosition().z, 1.1f * pieces[0]->getRadius(), 1e-3f);
    EXPECT_NEAR(pieces[2]->getPosition().z, 1.1f * (pieces[0]->getRadius() + pieces[1]->getRadius()), 1e-3f);
}

TEST_F(WorldSpawningTest, DebrisBurnsOutAfterItsTimeToLive)
{
    // debrisB lives 30 seconds.
    PhysicalObject* piece = world->spawnDebris("wreck", hashString("debrisB"), FACING, Ogre::Vector3(0, 0, 0));
    ASSERT_NE(piece, nullptr);
    // 1740 frames make 29 seconds and the next loop brings it to 31. The second of margin on
    // either side of 30 keeps rounding in the summed 1/60 steps from deciding the result.
    for (int frame = 0; frame < 29 * 60; ++frame)
        world->update(1.0f / 60.0f);
    EXPECT_EQ(world->getDebris().size(), 1u);
    for (int frame = 0; frame < 2 * 60; ++frame)
        world->update(1.0f / 60.0f);
    EXPECT_TRUE(world->getDebris().empty());
}

TEST_F(WorldSpawningTest, ChildAsteroidIsNamedTurnedAndSentBackwards)
{
    const AsteroidDefinition* small = gameDefinitions().getAsteroid(hashString("asteroidSmall"));
    const Ogre::Quaternion hit(Ogre::Degree(90), Ogre::Vector3::UNIT_Y);
    const Ogre::Vector3 at(100, 200, 300);
    PhysicalObject* child = world->spawnChildAsteroid(at, hit, small->id, 60, 4, 2, 8, 0);
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->getName(), small->name + " 1");
    EXPECT_EQ(child->getDisplayName(), small->displayName);
    // The right-hand factor acts first: the hit, then half a turn about world x. A local velocity
    // of (0, 0, -8) becomes (-8, 0, 0) in the world.
    const Ogre::Quaternion turned = Ogre::Quaternion(Ogre::Degree(180), Ogre::Vector3::UNIT_X) * hit;
    // Like every new rock it faces the origin; its flight still follows the turned hit.
    const Ogre::Vector3 facing = child->getOrientation() * Ogre::Vector3::NEGATIVE_UNIT_Z;
    EXPECT_LT(facing.distance(-at.normalisedCopy()), 1e-3f) << "made facing the origin from the hit point";
    // The quarter turn about y carries +z to +x, so the child sits two of its own radii along +x
    // from the hit point: with radius 5, at (110, 200, 300).
    const Ogre::Vector3 expected = at + hit * Ogre::Vector3(0, 0, 2.0f * child->getRadius());
    EXPECT_LT(child->getPosition().distance(expected), 1e-3f);
    // Undoing the turn brings the velocity back to the axes on which the limits 4, 2 and 8 were
    // given. x and y may go either way, while z runs from 0 down to just above -8.
    const Ogre::Vector3 local = turned.Inverse() * child->getLinearVelocity();
    EXPECT_LT(std::abs(local.x), 4.0f);
    EXPECT_LT(std::abs(local.y), 2.0f);
    EXPECT_LE(local.z, 0.0f);
    EXPECT_GT(local.z, -8.0f);
    // Limits of zero still yield a child, and the count goes on from the first one.
    EXPECT_EQ(world->spawnChildAsteroid(at, hit, small->id, 0, 0, 0, 0, 0)->getName(), small->name + " 2");
}

TEST_F(WorldSpawningTest, NudgeEndsAndSeparatesEvenObjectsOfNoSize)
{
    const int rockID = hashString("asteroidSmall");
    {
        // Must exist before the rocks are spawned and stay until they are checked; the zero radius
        // asserted below depends on it.
        MeshlessRecord meshless(gameDefinitions().getAsteroid(rockID));
        PhysicalObject* a = world->spawnAsteroid("a", "", rockID, FACING, Ogre::Vector3(0, 0, 0));
        PhysicalObject* b = world->spawnAsteroid("b", "", rockID, FACING, Ogre::Vector3(0, 0, 0));
        ASSERT_EQ(b->getRadius(), 0.0f);
        // No mesh at all is a body of no size and no mass, not the stand-in for a missing mesh.
        EXPECT_EQ(b->getRigidBody()->getInvMass(), 0.0f);
        // nudgeUntilClear returns true when it had to move the object and false once it is clear,
        // so one step means the first call moved it and the second found nothing to do. The cap of
        // 10 turns an endless nudge into a failure instead of a hang.
        int steps = 0;
        while (world->nudgeUntilClear(b) && steps < 10)
            ++steps;
        EXPECT_EQ(steps, 1);
        // Both rocks began at the same point with radii adding up to 0, where a plain distance
        // check could call them clear and their centres give no direction to part in.
        EXPECT_GT(a->getPosition().distance(b->getPosition()), 0.0f);
    }

    // A ship placed with the check ends clear of its nearest neighbour; without it, it stays put.
    ASSERT_NE(world->spawnStation("", "station", "", true, hashString("kvTransferPlatform"), FACING,
                                  Ogre::Vector3(5000, 0, 0), 0, false),
              nullptr);
    // Only 10 units from the station's centre. The fighter stays here too, so the frigate starts
    // on top of one and close to the other.
    const Ogre::Vector3 inside(5010, 0, 0);
    PhysicalObject* kept = world->spawnShip("kept", "", hashString("kvFighter"), false, FACING, inside, 0, false);
    EXPECT_EQ(kept->getPosition(), inside);
    PhysicalObject* placed =
        world->spawnShip("placed", "", hashString("kvFrigate"), false, FACING, inside, 0, true);
    ASSERT_NE(placed, nullptr);
    EXPECT_FALSE(world->nudgeUntilClear(placed)) << "the check left it clear";
    // The list must leave out the placed ship itself, or the nearest entry would be that ship at
    // distance 0 and the last check would fail.
    WorldManager::ObjectList others = world->collectObjects(placed, false);
    PhysicalObject* nearest = world->nearestInList(others, placed->getPosition(), false);
    // Treats both as spheres that may touch but not overlap: radii of 50 and 20 need centres at
    // least 70 apart.
    EXPECT_GE(placed->getPosition().distance(nearest->getPosition()), placed->getRadius() + nearest->getRadius());
}
