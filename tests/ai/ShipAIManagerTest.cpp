// The manager's orders and queue on real ships: steering orders fly the ship, the queue gives,
// interrupts, resumes and drops nodes by the manager's rules, and orders on objects pick by kind.
#include <algorithm>

#include "AITestSupport.h"
#include "ai/IdleNodes.h"
#include "ai/TurnNodes.h"

using namespace aitest;

// Drives a ShipAIManager through its order calls and reads back its running node, its queue and
// the ship's state. An order usually puts a node in the queue, and the next update makes the front
// node the running one, moving an interrupted node back, keeping it or deleting it by its kind.
// Tests of the queue rules use update(0.0f) to trigger just that change, while the flight tests
// let the world run with fly. The current order type therefore stays AI_NODE_NONE between giving a
// first order and the next update.
class ShipAIManagerTest : public AIFixture
{
};

TEST_F(ShipAIManagerTest, AGoToOrderFliesTheShipThereAndFinishes)
{
    Ship* ship = spawn("kvFighter");
    const Ogre::Vector3 goal(300, 0, -600);
    ai(ship).orderGoToPosition(goal, false, false);
    EXPECT_TRUE(ai(ship).isActive()) << "a go-to order switches the AI on";
    EXPECT_EQ(ai(ship).getStatusText(), "No orders") << "it runs from the next update on";
    // A short flight is enough to start the order while the ship is still far from its goal, about
    // 670 units away.
    fly(0.1f);
    EXPECT_EQ(ai(ship).getCurrentOrderType(), AI_NODE_GO_TO_POSITION);
    EXPECT_EQ(ai(ship).getRoute(), std::vector<Ogre::Vector3>{goal});
    fly(60.0f);
    EXPECT_LT(ship->getPosition().distance(goal), 70.0f) << "the ship has gone there";
    EXPECT_EQ(ai(ship).getCurrentOrderType(), AI_NODE_PATROL_POSITION) << "done, the idle fighter patrols";
    // The patrol's centre is taken from the ship's place on arrival, so it shares the tolerance of
    // the go-to.
    EXPECT_LT(ai(ship).getPatrolCentre().distance(goal), 70.0f) << "around where it stopped";
}

TEST_F(ShipAIManagerTest, ARouteIsFlownPointByPoint)
{
    Ship* ship = spawn("kvFighter");
    const std::vector<Ogre::Vector3> route = {Ogre::Vector3(0, 0, -300), Ogre::Vector3(300, 0, -300),
                                              Ogre::Vector3(300, 0, 0)};
    ai(ship).orderGoToPositions(route, true, false);
    fly(0.1f);
    EXPECT_EQ(ai(ship).getCurrentOrderType(), AI_NODE_GO_TO_POSITIONS);
    EXPECT_TRUE(ai(ship).isCurrentOrderDirect());
    // The whole route is reported, with its points in the order they were given.
    EXPECT_EQ(ai(ship).getRoute(), route);
    // Stops as soon as the route is done, or after 120 seconds if the ship never gets through it.
    for (int second = 0; second < 120 && ai(ship).getCurrentOrderType() == AI_NODE_GO_TO_POSITIONS; ++second)
        fly(1.0f);
    EXPECT_EQ(ai(ship).getCurrentOrderType(), AI_NODE_NONE) << "the route ends at its last point";
    EXPECT_LT(ship->getPosition().distance(route.back()), 100.0f);
}

TEST_F(ShipAIManagerTest, ThePlayersShipIsSwitchedOnForOneOrderAndOffWhenItFinishes)
{
    Ship* ship = spawn("kvFighter");
    // The player's ship is normally flown by hand, so a direct order may only borrow the AI; the
    // flag checked below makes it switch off again.
    ship->setPlayerShip(true);
    ShipAIManager& manager = ai(ship);
    const Ogre::Vector3 goal(0, 0, -200);
    manager.orderGoToPosition(goal, true, false);
    EXPECT_TRUE(manager.isActive());
    EXPECT_TRUE(manager.getDeActivateOnComplete());
    fly(40.0f);
    EXPECT_FALSE(manager.isActive()) << "off again once the go-to finished";
    // The flag is cleared with the switch-off, so it can't end a later activation.
    EXPECT_FALSE(manager.getDeActivateOnComplete());
    EXPECT_LT(ship->getPosition().distance(goal), 70.0f);

    // A temporary node that finishes while orders wait keeps the AI on.
    manager.orderGoToPosition(Ogre::Vector3(0, 0, -5000), true, false);
    // Given after the go-to, yet it runs first, and the go-to stays in the queue.
    manager.orderReturnToNeutral(true, false);
    manager.update(shiptest::FRAME); // the return-to-neutral starts
    ASSERT_EQ(manager.getCurrentOrderType(), AI_NODE_RETURN_TO_NEUTRAL);
    // Ends the temporary node without flying. The go-to is still waiting, so the switch-off that
    // follows a last order must not happen.
    manager.finishCurrentOrder();
    EXPECT_TRUE(manager.isActive());
}

TEST_F(ShipAIManagerTest, InterruptedNodesResumeByTheirKind)
{
    Ship* ship = spawn("kvFighter");
    ShipAIManager& manager = ai(ship);
    manager.activate();

    // A persistent go-to waits behind every other order; a plain turn resumes right after the wait.
    manager.orderGoToPosition(Ogre::Vector3(0, 0, -5000), false, false);
    // Makes the go-to the running node, so that the turn has something to interrupt.
    manager.update(0.0f);
    manager.orderTurnToPosition(Ogre::Vector3(5000, 0, 0), false, false);
    manager.update(0.0f); // the go-to goes to the back, the turn runs
    manager.orderWait(5.0f, false);
    manager.update(0.0f);
    // The wait came last and runs. The turn it interrupted is next, while the go-to, interrupted
    // first, stays behind both.
    EXPECT_EQ(held(manager), (std::vector<int>{AI_NODE_WAIT, AI_NODE_TURN_TO_POSITION, AI_NODE_GO_TO_POSITION}));

    // Turning again while the turn waits re-aims that node and moves it to the front, held once.
    const AINode* turn = manager.getQueuedNodes().front();
    // Puts another order ahead of the waiting turn. Without it the turn would already be in front,
    // and its move there could not be seen.
    manager.orderThrustToPosition(Ogre::Vector3(1, 2, 3), false, false);
    manager.orderTurnToPosition(Ogre::Vector3(0, 5000, 0), false, false);
    // The same address shows that the held node was reused instead of a second one being made.
    EXPECT_EQ(manager.getQueuedNodes().front(), turn);
    EXPECT_EQ(std::count(manager.getQueuedNodes().begin(), manager.getQueuedNodes().end(), turn), 1);
    EXPECT_EQ(static_cast<const TurnToPositionNode*>(turn)->getPosition(), Ogre::Vector3(0, 5000, 0));

    // An interrupted temporary node is deleted, not resumed.
    manager.clearOrders();
    manager.orderReturnToNeutral(false, false);
    // Starts the return-to-neutral, since only a running node can be interrupted.
    manager.update(0.0f);
    manager.orderWait(5.0f, false);
    manager.update(0.0f);
    // No return-to-neutral is left behind the wait, unlike the plain turn above.
    EXPECT_EQ(held(manager), (std::vector<int>{AI_NODE_WAIT}));
}

TEST_F(ShipAIManagerTest, AnExtendedWaitAddsTheTimeLeftOfTheHeldWait)
{
    Ship* ship = spawn("kvFighter");
    ShipAIManager& manager = ai(ship);
    manager.activate();
    manager.orderWait(5.0f, false);
    manager.update(0.0f);
    manager.update(1.0f); // 4 s left
    const AINode* running = manager.getCurrentNode();
    // Extending adds to what is left, not to the full length: 5 - 1 = 4 seconds remain, and 10 + 4
    // = 14.
    manager.orderWait(10.0f, true);
    EXPECT_EQ(manager.getCurrentNode(), running) << "the same node";
    EXPECT_FLOAT_EQ(manager.getRemainingWait(), 14.0f);
    // Without extending, the 14 seconds are replaced by 10, again in the running node.
    manager.orderWait(10.0f, false);
    EXPECT_FLOAT_EQ(manager.getRemainingWait(), 10.0f);
    EXPECT_EQ(manager.getQueuedNodes().size(), 0u) << "one wait, still running";
    EXPECT_EQ(manager.getStatusText(), "Waiting: 10");
}

TEST_F(ShipAIManagerTest, AQueuedAttackGoesAfterTheLeadingAttacksAndBeforeAPatrol)
{
    Ship* ship = spawn("kvFighter");
    Ship* first = spawn("kvCorvette", "Raider A", "pirates", Ogre::Vector3(0, 0, -3000));
    Ship* second = spawn("kvCorvette", "Raider B", "pirates", Ogre::Vector3(500, 0, -3000));
    Ship* third = spawn("kvCorvette", "Raider C", "pirates", Ogre::Vector3(-500, 0, -3000));
    ShipAIManager& manager = ai(ship);
    manager.activate();
    // A persistent order that the attacks have to pass without removing it.
    manager.orderPatrolPosition(Ogre::Vector3::ZERO, 300.0f);
    ASSERT_NE(manager.orderAttack(first, true), nullptr) << "no running node: to the front";
    // The first attack becomes the running node, so the next two are sorted into the queue behind
    // it.
    manager.update(0.0f);
    ASSERT_EQ(manager.getCurrentOrderType(), AI_NODE_ATTACK);
    manager.orderAttack(second, true);
    manager.orderAttack(third, true);
    EXPECT_EQ(held(manager), (std::vector<int>{AI_NODE_ATTACK, AI_NODE_ATTACK, AI_NODE_ATTACK,
                                               AI_NODE_PATROL_POSITION}));
    // The queue doesn't contain the running attack, so index 0 is the second enemy. The third goes
    // behind it, which keeps the attacks in the order given.
    EXPECT_TRUE(manager.getQueuedNodes()[0]->isTargeting(second));
    EXPECT_TRUE(manager.getQueuedNodes()[1]->isTargeting(third));
    // A repeated order returns null, so callers must not use the result without knowing that the
    // target is new.
    EXPECT_EQ(manager.orderAttack(second, true), nullptr) << "one attack per object";

    // Without queueing the other attacks go and the new one runs next.
    manager.orderAttack(spawn("kvFighter", "Raider D", "pirates", Ogre::Vector3(0, 500, -3000)), false);
    // The running attack is dropped too, which leaves the running slot empty until the next
    // update. The patrol keeps its place.
    EXPECT_EQ(held(manager), (std::vector<int>{AI_NODE_NONE, AI_NODE_ATTACK, AI_NODE_PATROL_POSITION}));
}

TEST_F(ShipAIManagerTest, OrdersOnObjectsPickByKind)
{
    Ship* fighter = spawn("kvFighter");
    Ship* transport = spawn("kvTransport", "Hauler");
    Ship* enemy = spawn("kvCorvette", "Raider", "pirates", Ogre::Vector3(0, 0, -3000));
    Ship* friendShip = spawn("kvFrigate", "Friend", "player", Ogre::Vector3(0, 0, 3000));
    Station* station = makeStation(1, Ogre::Vector3(3000, 0, 0));
    PlaceholderMissile* missile = makeMissile(1, Ogre::Vector3(0, 3000, 0));
    struct Case
    {
        Ship* ship;
        PhysicalObject* object;
        int type; // held afterwards; 28 for nothing
    };
    // The choice depends on both sides. The same station makes a fighter patrol and a transport
    // fly to it, and the same friend is followed in formation by the fighter but plainly by the
    // transport. A missile gives no order.
    const Case cases[] = {
        {fighter, enemy, AI_NODE_ATTACK},         {fighter, friendShip, AI_NODE_FORMATION_FOLLOW},
        {fighter, station, AI_NODE_PATROL_OBJECT}, {transport, station, AI_NODE_GO_TO_OBJECT},
        {transport, friendShip, AI_NODE_FOLLOW},   {fighter, missile, AI_NODE_NONE},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.ship->getName() + " on " + c.object->getName());
        ShipAIManager& manager = ai(c.ship);
        // Cases share the two ships, so the orders of the case before have to go first.
        manager.clearOrders();
        manager.activate();
        AINode* node = manager.orderOnObject(c.object, true, false);
        manager.update(0.0f);
        if (c.type == AI_NODE_NONE)
        {
            // For an object the ship has no order for, the call returns null and leaves the queue
            // empty.
            EXPECT_EQ(node, nullptr);
            EXPECT_FALSE(manager.hasOrders());
            continue;
        }
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(manager.getCurrentOrderType(), c.type);
        EXPECT_TRUE(manager.isCurrentOrderDirect());
        // Refused although this call is not a direct command and the first one was: the object
        // decides, not the flag.
        EXPECT_EQ(manager.orderOnObject(c.object, false, false), nullptr) << "already ordered on it";
    }
}

TEST_F(ShipAIManagerTest, AnOreDroneTurnsWithTheCapitalTurnNode)
{
    Ship* drone = spawn("kvOreDrone");
    Ship* fighter = spawn("kvFighter", "Beta");
    // The return type is the common AINode, so the class chosen for the drone shows only through a
    // cast.
    EXPECT_NE(dynamic_cast<CapitalTurnToPositionNode*>(ai(drone).orderTurnToPosition(Ogre::Vector3(1, 0, 0), false, false)),
              nullptr);
    AINode* turn = ai(fighter).orderTurnToPosition(Ogre::Vector3(1, 0, 0), false, false);
    // An exact comparison, so that a class derived from the plain turn node would fail here.
    EXPECT_EQ(typeid(*turn), typeid(TurnToPositionNode));
}

TEST_F(ShipAIManagerTest, PosturesOutsideTheirRangeAreClampedOnSetAndLoad)
{
    Ship* ship = spawn("kvCruiser");
    ShipAIManager& manager = ai(ship);
    // The postures run from pursue at the low end to defend at the high end: 7 is brought down to
    // defend and -3 up to pursue.
    manager.setAIPosture(7);
    EXPECT_EQ(manager.getAIPosture(), AI_POSTURE_DEFEND);
    manager.setAIPosture(-3);
    EXPECT_EQ(manager.getAIPosture(), AI_POSTURE_PURSUE);
    Ship* loaded = spawn("kvCruiser", "Loaded");
    loadInto(ai(loaded), "<aiManager><aiPosture attr1=\"2.7\"/></aiManager>");
    EXPECT_EQ(ai(loaded).getAIPosture(), AI_POSTURE_DEFEND) << "the whole part";
    loadInto(ai(loaded), "<aiManager><aiPosture attr1=\"9\"/></aiManager>");
    EXPECT_EQ(ai(loaded).getAIPosture(), AI_POSTURE_DEFEND);
    Ship* carrier = spawn("kvCarrier", "Ark", "player", Ogre::Vector3(0, 0, 5000));
    // The element holds no posture, and loading must not fill in a default over the carrier's own.
    loadInto(ai(carrier), "<aiManager><bIsActive attr1=\"0\"/></aiManager>");
    EXPECT_EQ(ai(carrier).getAIPosture(), AI_POSTURE_DEFEND) << "no posture saved: the role's own stays";
}

TEST_F(ShipAIManagerTest, TheCurrentOrderTypeIsNoOrderWhileNothingRuns)
{
    Ship* ship = spawn("kvFighter");
    // The patrol is only queued: the AI was not switched on and no update follows. hasOrders
    // counts waiting nodes, while the order type and the status text describe the running one.
    ai(ship).orderPatrolPosition(Ogre::Vector3::ZERO, 100.0f);
    EXPECT_TRUE(ai(ship).hasOrders());
    EXPECT_EQ(ai(ship).getCurrentOrderType(), AI_NODE_NONE);
    EXPECT_EQ(ai(ship).getStatusText(), "No orders");
}

TEST_F(ShipAIManagerTest, SwitchingOffKeepsOnlyPersistentOrdersAndResumesThemWhenBackOn)
{
    Ship* ship = spawn("kvFighter");
    Ship* enemy = spawn("kvCorvette", "Raider", "pirates", Ogre::Vector3(0, 0, -3000));
    ShipAIManager& manager = ai(ship);
    manager.activate();
    manager.orderPatrolPosition(Ogre::Vector3::ZERO, 300.0f);
    manager.update(0.0f);
    // The attack runs ahead of the patrol even when queued, so the switch-off meets one running
    // node and one persistent node waiting.
    manager.orderAttack(enemy, true);
    manager.update(0.0f);
    ASSERT_EQ(held(manager), (std::vector<int>{AI_NODE_ATTACK, AI_NODE_PATROL_POSITION}));
    // Turned off beforehand so that the check below can tell that deactivate turns it back on.
    ship->setFlightAssist(false);
    manager.deactivate();
    EXPECT_FALSE(manager.isActive());
    // The attack is gone and the patrol waits; with the AI off, no node is running.
    EXPECT_EQ(held(manager), (std::vector<int>{AI_NODE_NONE, AI_NODE_PATROL_POSITION}));
    // The ship is handed over without a target and with its target speed at zero, so it doesn't
    // fly on under an order that no longer exists.
    EXPECT_FALSE(ship->hasTarget());
    EXPECT_FLOAT_EQ(ship->getTargetForwardSpeed(), 0.0f);
    EXPECT_TRUE(ship->isFlightAssist());
    manager.activate();
    // activate alone starts nothing; this update takes the patrol out of the queue.
    manager.update(0.0f);
    EXPECT_EQ(manager.getCurrentOrderType(), AI_NODE_PATROL_POSITION);
}

// Attacks beyond the posture's range are given up, unless the posture pursues or the order was direct.
TEST_F(ShipAIManagerTest, ThePostureRangeCheckEndsFarAttacks)
{
    Ship* enemy = spawn("kvCorvette", "Raider", "pirates", Ogre::Vector3(0, 0, -20000));
    struct Case
    {
        int posture;
        bool bDirect;
        bool kept;
    };
    // Engage and defend lose the far attack. Pursue keeps it by posture, and the last row keeps it
    // under engage only because the order is direct.
    const Case cases[] = {{AI_POSTURE_ENGAGE, false, false},
                          {AI_POSTURE_DEFEND, false, false},
                          {AI_POSTURE_PURSUE, false, true},
                          {AI_POSTURE_ENGAGE, true, true}};
    int number = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(number);
        // The number gives each case its own ship, so no orders or posture carry over from the
        // case before.
        Ship* ship = spawn("kvFighter", "Hunter " + std::to_string(number++));
        ShipAIManager& manager = ai(ship);
        // The enemy must lie beyond the aggressive range, or the attacks expected to end would
        // rightly be kept.
        ASSERT_LT(manager.getAggressiveRange(), 20000.0f);
        manager.activate();
        manager.setAIPosture(c.posture);
        // A new ship holds no attack on this enemy, so the call returns a node. The direct flag is
        // set before the first update, in time for the range check.
        manager.orderAttack(enemy, false)->setDirectCommand(c.bDirect);
        manager.update(0.0f); // starts: the enemy becomes the target, 20000 away
        // The check needs a target to measure to, and that is set only when the attack starts, so
        // it takes this second update to end it.
        manager.update(0.0f);
        EXPECT_EQ(manager.hasAttackOn(enemy), c.kept);
    }
}
