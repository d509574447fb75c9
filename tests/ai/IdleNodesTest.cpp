// The nodes that keep a ship where it is, with a fixed frame: the wait's steps and text, and a hold
// that parks the ship near its point, brings it back when it drifts and lets go of targeted orders.
#include "AITestSupport.h"
#include "ai/IdleNodes.h"

using namespace aitest;

namespace {
constexpr float DT = 0.1f;
} // namespace

class IdleNodesTest : public AIFixture
{
};

TEST_F(IdleNodesTest, AWaitTakesItsStepsAndFinishesInTheOneAfterItsTimeRanOut)
{
    Ship* ship = spawn("kvCorvette");
    struct Case
    {
        float seconds;
        int steps; // updates up to and including the finishing one
    };
    for (const Case c : {Case{0.0f, 1}, Case{0.05f, 2}, Case{0.25f, 4}})
    {
        WaitNode wait(c.seconds, world, ship);
        wait.start();
        int steps = 1;
        while (!wait.update(DT) && steps < 100)
            ++steps;
        EXPECT_EQ(steps, c.steps) << c.seconds << " s at " << DT;
    }
    WaitNode wait(2.5f, world, ship);
    EXPECT_EQ(wait.getDescription(), "Waiting: 2.5");
    ship->setTargetSpeed(50.0f);
    wait.update(DT);
    EXPECT_FLOAT_EQ(ship->getTargetForwardSpeed(), 0.0f) << "a waiting ship stops";
}

TEST_F(IdleNodesTest, AHoldParksNearItsPointAndFliesBackOnceDriftedBeyondFiveRadii)
{
    Ship* ship = spawn("kvCorvette");
    const float radius = ship->getRadius();
    const Ogre::Vector3 point(0, 0, -3.0f * radius);
    HoldPositionNode hold(point, world, ship);
    hold.start();
    EXPECT_EQ(hold.getDescription(), "Holding position");
    EXPECT_TRUE(hold.allowsIdleBehaviour());
    ship->setTargetSpeed(50.0f);
    EXPECT_FALSE(hold.update(DT));
    EXPECT_FLOAT_EQ(ship->getTargetForwardSpeed(), 0.0f) << "within five radii it stops";

    ship->setPosition(point + Ogre::Vector3(6.0f * radius, 0, 0));
    EXPECT_FALSE(hold.update(DT));
    EXPECT_LT(ship->getTargetForwardSpeed(), 0.0f) << "drifted off, it flies back";
}

TEST_F(IdleNodesTest, StartingAHoldClearsTheTargetAndDropsTargetedOrders)
{
    Ship* ship = spawn("kvCorvette");
    PlaceholderObject* object = makeObject(OBJECT_OTHER, Ogre::Vector3(0, 0, -2000));
    ai(ship).activate();
    ai(ship).orderGoToObject(object, true, 0.0f);
    ai(ship).orderWait(5.0f, false);
    ship->setTarget(object);
    ASSERT_EQ(ai(ship).getQueuedNodes().size(), 2u);
    HoldPositionNode hold(Ogre::Vector3::ZERO, world, ship);
    hold.start();
    EXPECT_EQ(ship->getTarget(), nullptr);
    EXPECT_EQ(held(ai(ship)), (std::vector<int>{AI_NODE_NONE, AI_NODE_WAIT})) << "only the wait has no target";
}
