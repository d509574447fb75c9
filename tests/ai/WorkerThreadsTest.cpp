// The AI's obstacle rays and the shots' sweeps cast ahead of their passes by worker threads: a battle ends
// in the same state with any number of workers, and a ray cast ahead is taken only when nothing that
// joined, left or moved during the pass lies on its way.
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "AITestSupport.h"
#include "EventRecorder.h"
#include "ai/GoTowardNodes.h"
#include "common/StringId.h"
#include "world/PhysicsWorld.h"
#include "world/PlannedRay.h"
#include "world/WorldStateHash.h"

using namespace aitest;

class WorkerThreadsTest : public AIFixture
{
protected:
    void freshWorld()
    {
        delete world;
        freshEvents = std::make_unique<worldtest::EventRecorder>();
        world = new WorldManager(scene, tacticalScene, freshEvents.get());
    }
    PhysicalObject* rock(const std::string& name, const Ogre::Vector3& at)
    {
        PhysicalObject* made =
            world->spawnAsteroid(name, "", hashString("asteroidSmall"), Ogre::Quaternion::IDENTITY, at);
        EXPECT_NE(made, nullptr);
        return made;
    }
    // Two fleets of mixed classes across a few rocks, every ship attacking the nearest enemy; enough
    // running go-toward nodes for the workers to be handed rays.
    std::uint64_t playBattle(int workers)
    {
        freshWorld();
        world->setWorkerCount(workers);
        std::srand(777);
        const char* classes[] = {"kvFighter", "kvCorvette", "kvFighter", "kvFrigate", "kvFighter", "kvDestroyer"};
        std::vector<Ship*> sides[2];
        for (int i = 0; i < 48; ++i)
        {
            const int side = i % 2;
            const float x = side == 0 ? -700.0f : 700.0f;
            const Ogre::Vector3 at(x + static_cast<float>((i * 37) % 200), static_cast<float>((i * 53) % 300) - 150.0f,
                                   static_cast<float>((i * 71) % 600) - 300.0f);
            sides[side].push_back(spawn(classes[(i / 2) % 6], "ship" + std::to_string(i),
                                        side == 0 ? "player" : "syndicate", at));
        }
        for (int r = 0; r < 6; ++r)
            rock("rock" + std::to_string(r), Ogre::Vector3(0.0f, 60.0f * r - 150.0f, 100.0f * r - 250.0f));
        for (int side = 0; side < 2; ++side)
            for (size_t i = 0; i < sides[side].size(); ++i)
            {
                sides[side][i]->setAIActive(true);
                ai(sides[side][i]).orderAttack(sides[1 - side][sides[side].size() - 1 - i], false);
            }
        fly(3.0f);
        return worldStateHash(*world);
    }
    std::unique_ptr<worldtest::EventRecorder> freshEvents;
};

TEST_F(WorkerThreadsTest, ABattleEndsAlikeWithOneTwoAndEightWorkers)
{
    const std::uint64_t alone = playBattle(1);
    EXPECT_EQ(world->getPlannedRayCount() + world->getPlannedSweepCount(), 0u) << "one worker casts nothing ahead";
    for (int workers : {2, 8})
    {
        EXPECT_EQ(playBattle(workers), alone) << workers << " workers";
        EXPECT_GT(world->getPlannedRayCount(), 0u) << workers << " workers";
        EXPECT_GT(world->getTakenRayCount(), 0u) << workers << " workers: no ray cast ahead was ever taken";
        EXPECT_GT(world->getTakenSweepCount(), 0u) << workers << " workers: no shot's sweep cast ahead was taken";
    }
}

TEST_F(WorkerThreadsTest, ARayCastAheadIsTakenOnlyWhenNothingOnItsWayChanged)
{
    Ship* ship = spawn("kvCorvette", "caster");
    PhysicalObject* wall = rock("wall", Ogre::Vector3(0, 0, -300));
    PhysicalObject* mover = rock("mover", Ogre::Vector3(2000, 0, -150));
    world->update(shiptest::FRAME);
    const Ogre::Vector3 from = ship->getPosition();
    const Ogre::Vector3 to = from + Ogre::Vector3(0, 0, -1000);
    PhysicsWorld& physics = *world->getPhysicsWorld();

    struct Case
    {
        const char* what;
        std::function<void()> during; // what happens between the cast and the ship's turn
        Ogre::Vector3 askedTo;
        bool bTaken;
    };
    int made = 0;
    const Case cases[] = {
        {"nothing changed", [] {}, to, true},
        {"another question", [] {}, to + Ogre::Vector3(1, 0, 0), false},
        {"a rock joins on the way", [&] { rock("new" + std::to_string(made++), from + Ogre::Vector3(0, 0, -150)); },
         to, false},
        {"a rock joins off the way", [&] { rock("new" + std::to_string(made++), from + Ogre::Vector3(600, 0, -150)); },
         to, true},
        {"a rock joins behind the hit", [&] { rock("new" + std::to_string(made++), from + Ogre::Vector3(0, 0, -700)); },
         to, true},
        {"a rock is moved onto the way", [&] { mover->setPosition(from + Ogre::Vector3(0, 0, -100)); }, to, false},
        // A missile's body joins past createBody; its launch then lets it follow its node.
        {"a body on the way starts following its node",
         [&] {
             wall->setKeepsSpin(false);
             wall->setKeepsSpin(true);
         },
         to, false},
        {"the hit leaves", [&] { world->destroyObject(wall, true, true); }, to, false},
    };
    for (const Case& c : cases)
    {
        // Each case starts from a world without the bodies an earlier case put on the way.
        for (PhysicalObject* object : std::vector<PhysicalObject*>(world->getAsteroids()))
            if (object->getName().rfind("new", 0) == 0)
                world->destroyObject(object, true, true);
        mover->setPosition(Ogre::Vector3(2000, 0, -150));
        world->update(shiptest::FRAME);

        PlannedRay plan;
        plan.from = ship->getPosition();
        plan.to = plan.from + Ogre::Vector3(0, 0, -1000);
        plan.excluded = ship;
        plan.hit = physics.rayTestNearestObject(plan.from, plan.to, plan.hitPoint, plan.hitNormal, ship);
        plan.frame = world->getFrameNumber();
        ASSERT_EQ(plan.hit, wall) << c.what;

        world->getBodyChanges().begin();
        c.during();
        PhysicalObject* hit = nullptr;
        Ogre::Vector3 point, normal;
        const Ogre::Vector3 asked = plan.from + (c.askedTo - from);
        EXPECT_EQ(world->takePlannedRay(plan, plan.from, asked, ship, hit, point, normal), c.bTaken) << c.what;
        if (c.bTaken)
        {
            EXPECT_EQ(hit, wall) << c.what;
            EXPECT_EQ(point, plan.hitPoint) << c.what;
        }
        EXPECT_FALSE(world->takePlannedRay(plan, plan.from, asked, ship, hit, point, normal))
            << c.what << ": a plan is taken once";
        world->getBodyChanges().end();
    }
}

// Attack runs fly to a point held on the target (behind it, beside it, off it in the world's axes) while
// the target moves and turns; the ray cast ahead is aimed where the node will aim, to the bit, and taken.
TEST_F(WorkerThreadsTest, ARayAimedAtAPointOnTheTargetIsGuessedAndTaken)
{
    world->setWorkerCount(2);
    Ship* chaser = spawn("kvFighter", "chaser");
    Ship* runner = spawn("kvCorvette", "runner", "syndicate", Ogre::Vector3(300, 40, -900));
    Ship* other = spawn("kvCorvette", "other", "syndicate", Ogre::Vector3(-900, 0, 0));
    runner->setLinearVelocity(30, -10, 45);
    runner->setAngularVelocity(0.3f, 0.7f, -0.2f);
    chaser->setTarget(runner);
    GoTowardPositionNode node(runner->getPosition(), world, chaser);
    PhysicsWorld& physics = *world->getPhysicsWorld();
    const Ogre::Vector3 offset(40, -25, 300);
    for (bool bTurns : {true, false})
    {
        SCOPED_TRACE(bTurns ? "turning with the target" : "in the world's axes");
        node.setDestinationOn(runner, offset, bTurns);
        node.update(shiptest::FRAME);
        world->update(shiptest::FRAME);
        PlannedRay* plan = node.planObstacleRay(world->getFrameNumber());
        ASSERT_NE(plan, nullptr);
        const Ogre::Vector3 expected =
            runner->getPosition() + (bTurns ? runner->getOrientation() * offset : offset);
        EXPECT_EQ(plan->to, expected);
        plan->hit = physics.rayTestNearestObject(plan->from, plan->to, plan->hitPoint, plan->hitNormal, chaser);
        const unsigned long taken = world->getTakenRayCount();
        node.setDestinationOn(runner, offset, bTurns);
        node.update(shiptest::FRAME);
        EXPECT_EQ(world->getTakenRayCount(), taken + 1);
    }
    // A plain point, or a ship that turned to another target, leaves nothing to guess from.
    node.setDestination(Ogre::Vector3(0, 0, -500));
    node.update(shiptest::FRAME);
    world->update(shiptest::FRAME);
    ASSERT_NE(node.planObstacleRay(world->getFrameNumber()), nullptr);
    EXPECT_EQ(node.planObstacleRay(world->getFrameNumber())->to, Ogre::Vector3(0, 0, -500));
    node.setDestinationOn(runner, offset, true);
    node.update(shiptest::FRAME);
    chaser->setTarget(other);
    world->update(shiptest::FRAME);
    EXPECT_EQ(node.planObstacleRay(world->getFrameNumber()), nullptr);
}
