// Travel and align nodes: short trips under throttle, hop by hop along the planned route, and
// matching another object's direction.
#include <vector>

#include "AITestSupport.h"
#include "ai/TravelNodes.h"
#include "common/StringId.h"
#include "ships/GravityDrive.h"

using namespace aitest;

class TravelNodesTest : public AIFixture
{
protected:
    Ship* ready(const char* shipID, const Ogre::Vector3& at = Ogre::Vector3::ZERO)
    {
        Ship* ship = spawn(shipID, "Alpha", "player", at);
        world->update(shiptest::FRAME);
        return ship;
    }
    PhysicalObject* hop(const std::string& name, const Ogre::Vector3& at)
    {
        PhysicalObject* rock =
            world->spawnAsteroid(name, name, hashString("asteroidLarge"), Ogre::Quaternion::IDENTITY, at);
        rock->setGravityHop(true);
        return rock;
    }
};

TEST_F(TravelNodesTest, ATripWithinAThousandUnitsNeedsNoJumpAndIsOverAtOnce)
{
    Ship* ship = ready("kvCorvette");
    TravelToPositionNode node(Ogre::Vector3(0, 0, -900), world, ship);
    EXPECT_FALSE(node.isJumping());
    node.start();
    EXPECT_TRUE(node.update(shiptest::FRAME));
    EXPECT_EQ(node.getTargetObject(), nullptr);
    EXPECT_EQ(node.getDescription(), "Traveling to position");
}

// Without a hop on the way the trip is flown under throttle; its own go-to leg used to ask for a
// further gravity trip every frame, so the ship's manager replaced the trip with a copy of itself.
TEST_F(TravelNodesTest, AFarTripWithoutHopsIsFlownUnderThrottleAndEndsWithinAThousandUnits)
{
    Ship* ship = ready("kvCorvette");
    ai(ship).activate();
    ai(ship).orderGoToPosition(Ogre::Vector3(0, 0, -4000), false, false);
    fly(0.5f);
    ASSERT_EQ(ai(ship).getCurrentOrderType(), AI_NODE_TRAVEL_TO_POSITION) << "the go-to asked for the trip";
    const AINode* trip = ai(ship).getCurrentNode();
    ASSERT_FALSE(static_cast<const TravelToPositionNode*>(trip)->isJumping());
    fly(1.0f);
    EXPECT_EQ(ai(ship).getCurrentNode(), trip) << "the same trip runs on";
    for (int second = 0; second < 120 && ai(ship).getCurrentNode() == trip; ++second)
        fly(1.0f);
    EXPECT_NE(ai(ship).getCurrentNode(), trip);
    EXPECT_LT(ship->getPosition().distance(Ogre::Vector3(0, 0, -4000)), 1000.0f + ship->getRadius());
}

TEST_F(TravelNodesTest, ATripHopsThroughEachPlannedHopAndEndsAfterTheLast)
{
    Ship* ship = ready("kvCorvette");
    hop("Hop A", Ogre::Vector3(200, 0, 300));
    hop("Hop B", Ogre::Vector3(4000, 0, 300));
    hop("Hop C", Ogre::Vector3(8000, 0, 300));
    world->update(shiptest::FRAME);
    const Ogre::Vector3 goal(12000, 0, 0);
    const WorldManager::ObjectList route = world->planGravityHopRoute(ship, goal);
    ASSERT_EQ(route.size(), 3u);

    TravelToPositionNode node(goal, world, ship);
    node.start();
    EXPECT_TRUE(node.isJumping());
    EXPECT_EQ(ship->getTarget(), route.back()) << "the hop nearest the ship comes first";
    std::vector<PhysicalObject*> visited{node.getCurrentHop()};
    bool finished = false;
    for (int frame = 0; frame < 60 * 600 && !finished; ++frame)
    {
        finished = node.update(shiptest::FRAME);
        if (!finished && node.getCurrentHop() != visited.back())
        {
            visited.push_back(node.getCurrentHop());
            EXPECT_EQ(ship->getTarget(), node.getCurrentHop());
            EXPECT_EQ(node.getTargetObject(), node.getCurrentHop());
        }
        world->update(shiptest::FRAME);
    }
    EXPECT_TRUE(finished);
    // The planner lists the hop nearest the goal first; the trip used to fly that list front to back, jumping
    // to the far end and then back towards the start.
    EXPECT_EQ(visited, std::vector<PhysicalObject*>(route.rbegin(), route.rend())) << "one jump per hop, outwards";
    EXPECT_LT(ship->getPosition().distance(route.front()->getPosition()), 2000.0f) << "the trip ends near the goal";
}

// A route of one hop: one jump, and the trip is over. (Hop B, off the route beyond the goal, keeps the
// drive's list of next hops from being empty.)
TEST_F(TravelNodesTest, ASingleHopRouteJumpsOnceAndEnds)
{
    Ship* ship = ready("kvCorvette");
    PhysicalObject* only = hop("Hop A", Ogre::Vector3(5000, 0, 300));
    hop("Hop B", Ogre::Vector3(20000, 0, 0));
    world->update(shiptest::FRAME);
    const Ogre::Vector3 goal(7000, 0, 0);
    ASSERT_EQ(world->planGravityHopRoute(ship, goal), WorldManager::ObjectList{only});

    TravelToPositionNode node(goal, world, ship);
    node.start();
    ASSERT_TRUE(node.isJumping());
    EXPECT_EQ(node.getCurrentHop(), only);
    EXPECT_EQ(ship->getTarget(), only);
    bool finished = false;
    float seconds = 0.0f;
    for (; seconds < 600.0f && !finished; seconds += shiptest::FRAME)
    {
        finished = node.update(shiptest::FRAME);
        if (!finished)
        {
            ASSERT_EQ(node.getCurrentHop(), only) << seconds;
        }
        world->update(shiptest::FRAME);
    }
    EXPECT_TRUE(finished) << "after " << seconds << " s";
    EXPECT_LT(ship->getPosition().distance(only->getPosition()), 2000.0f);
}

TEST_F(TravelNodesTest, AlignTurnsTheShipToFlyTheWayTheObjectFaces)
{
    Ship* ship = ready("kvFighter");
    Ship* other = spawn("kvCorvette", "Other", "player", Ogre::Vector3(500, 0, 500));
    other->setOrientation(Ogre::Quaternion(Ogre::Degree(-120), Ogre::Vector3::UNIT_Y));
    AlignWithObjectNode node(other, world, ship);
    node.start();
    bool aligned = false;
    for (int frame = 0; frame < 60 * 20 && !aligned; ++frame)
    {
        aligned = node.update(shiptest::FRAME);
        world->update(shiptest::FRAME);
    }
    ASSERT_TRUE(aligned);
    const Ogre::Vector3 ahead = Ogre::Vector3::NEGATIVE_UNIT_Z;
    EXPECT_GT((ship->getOrientation() * ahead).dotProduct(other->getOrientation() * ahead), 0.99f);
    EXPECT_EQ(node.getTargetObject(), other);
    EXPECT_EQ(node.getDescription(), "Matching direction with Other");
}

// The route is planned once; a hop destroyed before the ship gets to it used to be flown to through a
// dangling pointer. It is now passed over.
TEST_F(TravelNodesTest, AHopDestroyedAfterPlanningIsPassedOver)
{
    Ship* ship = ready("kvCorvette");
    hop("Hop A", Ogre::Vector3(200, 0, 300));
    hop("Hop B", Ogre::Vector3(4000, 0, 300));
    hop("Hop C", Ogre::Vector3(8000, 0, 300));
    world->update(shiptest::FRAME);
    const WorldManager::ObjectList route = world->planGravityHopRoute(ship, Ogre::Vector3(12000, 0, 0));
    ASSERT_EQ(route.size(), 3u);
    TravelToPositionNode node(Ogre::Vector3(12000, 0, 0), world, ship);
    node.start();
    ASSERT_EQ(node.getCurrentHop(), route[2]);
    world->destroyObject(route[1], true, true);
    world->update(shiptest::FRAME);

    std::vector<PhysicalObject*> visited{node.getCurrentHop()};
    bool finished = false;
    for (int frame = 0; frame < 60 * 600 && !finished; ++frame)
    {
        finished = node.update(shiptest::FRAME);
        if (!finished && node.getCurrentHop() != visited.back())
            visited.push_back(node.getCurrentHop());
        world->update(shiptest::FRAME);
    }
    EXPECT_TRUE(finished);
    EXPECT_EQ(visited, (std::vector<PhysicalObject*>{route[2], route[0]}));
}

// The route leads with the hop the ship sits beside, which the drive refuses (a hop within reach is no
// next hop for it): the ship used to circle that hop for ever. The hop is passed and, as it was the only
// one, the ship flies on to the goal under throttle and the order ends there.
TEST_F(TravelNodesTest, AFarTripWhoseOnlyHopTheDriveRefusesPassesItAndFliesOnToTheGoal)
{
    Ship* ship = ready("kvCorvette");
    PhysicalObject* beside = hop("Hop Beside", Ogre::Vector3(300, 0, -300));
    world->update(shiptest::FRAME);
    const Ogre::Vector3 goal(0, 0, -5000);
    ASSERT_EQ(world->planGravityHopRoute(ship, goal), WorldManager::ObjectList{beside});
    ai(ship).activate();
    ai(ship).orderGoToPosition(goal, true, false);
    fly(0.5f);
    ASSERT_EQ(ai(ship).getCurrentOrderType(), AI_NODE_TRAVEL_TO_POSITION);
    const AINode* trip = ai(ship).getCurrentNode();
    bool jumped = false;
    for (int second = 0; second < 180 && ai(ship).getCurrentNode() == trip; ++second)
    {
        fly(1.0f);
        jumped = jumped || ship->getGravityDrive()->isActive();
    }
    EXPECT_NE(ai(ship).getCurrentNode(), trip) << "the trip ended";
    EXPECT_FALSE(jumped) << "the drive never took the hop";
    EXPECT_LT(ship->getPosition().distance(goal), 1000.0f + ship->getRadius());
    EXPECT_NE(ai(ship).getCurrentOrderType(), AI_NODE_TRAVEL_TO_POSITION) << "no second trip to the same hop";
}
