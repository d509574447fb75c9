// The stand-in AI manager on real ships: ordered ships fly where they are sent, the queue gives,
// interrupts, resumes and drops orders by the manager's rules, and the "aiManager" element reads back
// and saves again unchanged.
#include <sstream>
#include <vector>

#include <rapidxml/rapidxml.hpp>

#include "ShipFixture.h"
#include "ai/ShipAIManager.h"
#include "common/XmlValues.h"
#include "world/WorldManager.h"

using namespace shiptest;

namespace {

std::string saveOf(const ShipAIManager& manager)
{
    std::ostringstream out;
    manager.saveXml(out);
    return out.str();
}

// Loads the saved text into the manager as the ship's loader would, from inside a "ship" element.
void loadInto(ShipAIManager& manager, const std::string& saved)
{
    std::string text = "<ship>" + saved + "</ship>";
    std::vector<char> buffer(text.begin(), text.end());
    buffer.push_back('\0');
    rapidxml::xml_document<char> document;
    document.parse<0>(buffer.data());
    manager.loadXml(document.first_node());
}

} // namespace

class AIManagerStandInTest : public ShipFixture
{
protected:
    ShipAIManager& ai(Ship* ship) { return *ship->getAIManager(); }

    // Whole world frames, physics included, so ordered ships really move and turn.
    void fly(float seconds)
    {
        for (float t = 0.0f; t < seconds - FRAME / 2.0f; t += FRAME)
            world->update(FRAME);
    }
};

TEST_F(AIManagerStandInTest, AGoToOrderFliesTheShipThereAndFinishes)
{
    Ship* ship = spawn("kvFighter");
    const Ogre::Vector3 goal(300, 0, -600);
    ai(ship).orderGoToPosition(goal, false, false);
    EXPECT_TRUE(ai(ship).isActive()) << "a go-to order switches the AI on";
    EXPECT_EQ(ai(ship).getStatusText(), "No orders") << "it runs from the next update on";

    fly(0.1f);
    EXPECT_EQ(ai(ship).getCurrentOrderType(), AI_NODE_GO_TO_POSITION);
    EXPECT_EQ(ai(ship).getRoute(), std::vector<Ogre::Vector3>{goal});
    EXPECT_NE(ai(ship).getStatusText(), "No orders");

    const float before = ship->getPosition().distance(goal);
    fly(60.0f);
    EXPECT_LT(ship->getPosition().distance(goal), before / 10.0f) << "the ship has gone there";
    EXPECT_EQ(ai(ship).getCurrentOrderType(), AI_NODE_NONE) << "and the order is done";
    EXPECT_EQ(ai(ship).getStatusText(), "No orders");
}

TEST_F(AIManagerStandInTest, ARouteIsFlownPointByPoint)
{
    Ship* ship = spawn("kvFighter");
    const std::vector<Ogre::Vector3> route = {Ogre::Vector3(0, 0, -300), Ogre::Vector3(300, 0, -300),
                                              Ogre::Vector3(300, 0, 0)};
    ai(ship).orderGoToPositions(route, true, false);
    fly(0.1f);
    EXPECT_EQ(ai(ship).getCurrentOrderType(), AI_NODE_GO_TO_POSITIONS);
    EXPECT_TRUE(ai(ship).isCurrentOrderDirect());
    EXPECT_EQ(ai(ship).getRoute().size(), 3u);
    bool shortened = false;
    for (int second = 0; second < 120 && ai(ship).getCurrentOrderType() == AI_NODE_GO_TO_POSITIONS; ++second)
    {
        fly(1.0f);
        shortened = shortened || ai(ship).getRoute().size() < 3u;
    }
    EXPECT_TRUE(shortened);
    EXPECT_EQ(ai(ship).getCurrentOrderType(), AI_NODE_NONE) << "the route ends at its last point";
    EXPECT_LT(ship->getPosition().distance(route.back()), 100.0f);
}

TEST_F(AIManagerStandInTest, TurnAndThrustOrdersTurnTheShipTowardTheirPoint)
{
    Ship* ship = spawn("kvCorvette");
    const Ogre::Vector3 side(1000, 0, 0);
    ai(ship).orderTurnToPosition(side, false, false);
    fly(0.1f);
    EXPECT_EQ(ai(ship).getTurnToPosition(), side);
    fly(30.0f);
    EXPECT_EQ(ai(ship).getCurrentOrderType(), AI_NODE_NONE) << "turned";
    const Ogre::Vector3 facing = ship->getOrientation() * Ogre::Vector3::NEGATIVE_UNIT_Z;
    EXPECT_GT(facing.dotProduct(Ogre::Vector3::UNIT_X), 0.95f);

    const Ogre::Vector3 ahead = ship->getPosition() + facing * 400.0f;
    ai(ship).orderThrustToPosition(ahead, false, false);
    fly(0.1f);
    EXPECT_EQ(ai(ship).getThrustToPosition(), ahead);
    fly(60.0f);
    EXPECT_EQ(ai(ship).getCurrentOrderType(), AI_NODE_NONE);
    EXPECT_LT(ship->getPosition().distance(ahead), 100.0f);
}

TEST_F(AIManagerStandInTest, AGoToObjectOrderStopsShortOfTheObject)
{
    Ship* ship = spawn("kvFighter");
    Ship* other = spawn("kvFrigate", "Beta", "player", Ogre::Vector3(0, 0, -1500));
    ai(ship).activate();
    ai(ship).orderGoToObject(other, false, 300.0f);
    fly(90.0f);
    EXPECT_EQ(ai(ship).getCurrentOrderType(), AI_NODE_NONE);
    EXPECT_LT(ship->getPosition().distance(other->getPosition()), 400.0f);
    EXPECT_GT(ship->getPosition().distance(other->getPosition()), 150.0f) << "it does not ram the object";
}

TEST_F(AIManagerStandInTest, InterruptedOrdersResumeByTheirKind)
{
    Ship* ship = spawn("kvFighter");
    ShipAIManager& manager = ai(ship);

    // A persistent go-to waits behind every other order; a plain turn resumes right after the wait.
    manager.orderGoToPosition(Ogre::Vector3(0, 0, -5000), false, false);
    run(ship, 0.1f);
    manager.orderPatrolPosition(Ogre::Vector3(0, 0, 5000), 200.0f);
    EXPECT_EQ(manager.getCurrentOrderType(), AI_NODE_NONE) << "a patrol order clears everything and waits";
    manager.orderGoToPosition(Ogre::Vector3(0, 0, -5000), false, false);
    run(ship, 0.1f);
    manager.orderIdle();
    EXPECT_EQ(manager.getQueuedOrders().size(), 1u);

    manager.orderGoToPosition(Ogre::Vector3(0, 0, -5000), false, false);
    run(ship, 0.1f);
    ASSERT_EQ(manager.getCurrentOrderType(), AI_NODE_GO_TO_POSITION);
    manager.orderWait(4.0f, false);
    run(ship, FRAME);
    EXPECT_EQ(manager.getCurrentOrderType(), AI_NODE_WAIT);
    ASSERT_EQ(manager.getQueuedOrders().size(), 1u);
    EXPECT_EQ(manager.getQueuedOrders().back()->type, AI_NODE_GO_TO_POSITION);
    manager.orderWait(10.0f, true);
    EXPECT_NEAR(manager.getCurrentOrder()->waitTime, 14.0f, 0.1f) << "extend adds the time left";
    manager.orderWait(1.0f, false);
    EXPECT_FLOAT_EQ(manager.getCurrentOrder()->waitTime, 1.0f);
    EXPECT_EQ(manager.getQueuedOrders().size(), 1u) << "one wait only";
    run(ship, 1.2f);
    EXPECT_EQ(manager.getCurrentOrderType(), AI_NODE_GO_TO_POSITION) << "the go-to resumes after the wait";

    // An interrupted turn goes back to the front; a return to neutral is a reflex and is dropped.
    manager.orderTurnToPosition(Ogre::Vector3(5000, 0, 0), false, false);
    run(ship, FRAME);
    manager.orderReturnToNeutral(false, false);
    run(ship, FRAME);
    EXPECT_EQ(manager.getCurrentOrderType(), AI_NODE_RETURN_TO_NEUTRAL);
    EXPECT_EQ(manager.getQueuedOrders().front()->type, AI_NODE_TURN_TO_POSITION);
    manager.orderWait(1.0f, false);
    run(ship, FRAME);
    EXPECT_EQ(manager.getCurrentOrderType(), AI_NODE_WAIT);
    EXPECT_FALSE(ShipFixture::holdsOrder(ship, AI_NODE_RETURN_TO_NEUTRAL)) << "the reflex is gone";
    EXPECT_TRUE(ShipFixture::holdsOrder(ship, AI_NODE_TURN_TO_POSITION));

    manager.cancelWait();
    EXPECT_FALSE(ShipFixture::holdsOrder(ship, AI_NODE_WAIT));
    manager.clearOrders();
    EXPECT_FALSE(manager.hasOrders());
}

TEST_F(AIManagerStandInTest, AttacksAreGivenOnceAndQueueAheadOfOtherOrders)
{
    Ship* ship = spawn("kvFighter");
    Ship* first = spawn("kvFighter", "Raider1", "pirates", Ogre::Vector3(0, 0, -2000));
    Ship* second = spawn("kvFighter", "Raider2", "pirates", Ogre::Vector3(0, 0, -2500));
    ShipAIManager& manager = ai(ship);
    manager.activate();
    manager.orderPatrolPosition(Ogre::Vector3::ZERO, 500.0f);
    ASSERT_NE(manager.orderAttack(first, true), nullptr);
    EXPECT_EQ(manager.orderAttack(first, true), nullptr) << "one attack per object";
    manager.orderAttack(second, true);
    ASSERT_EQ(manager.getQueuedOrders().size(), 3u);
    EXPECT_EQ(manager.getQueuedOrders()[0]->object, first);
    EXPECT_EQ(manager.getQueuedOrders()[1]->object, second);
    EXPECT_EQ(manager.getQueuedOrders()[2]->type, AI_NODE_PATROL_POSITION);

    run(ship, FRAME);
    EXPECT_EQ(manager.getCurrentOrderType(), AI_NODE_ATTACK);
    EXPECT_EQ(ship->getTarget(), first) << "an attack takes its object as the target";
    EXPECT_EQ(manager.getStatusText(), "Attacking Raider1");

    // The object leaves the world: the orders on it go, and so does the target.
    manager.onObjectRemoved(first);
    EXPECT_EQ(ship->getTarget(), nullptr);
    EXPECT_FALSE(manager.hasOrderOnObject(first));
    EXPECT_TRUE(manager.hasOrderOnObject(second));
    manager.dropTargetedOrders();
    EXPECT_FALSE(manager.hasOrderOnObject(second));
    EXPECT_TRUE(ShipFixture::holdsOrder(ship, AI_NODE_PATROL_POSITION));
}

TEST_F(AIManagerStandInTest, OrdersOnObjectsFitTheirKind)
{
    Ship* ship = spawn("kvFighter");
    Ship* friendShip = spawn("kvFighter", "Wing", "player", Ogre::Vector3(0, 0, -300));
    Ship* enemy = spawn("kvFighter", "Raider", "pirates", Ogre::Vector3(0, 0, -3000));
    ShipAIManager& manager = ai(ship);
    manager.activate();

    const struct
    {
        PhysicalObject* object;
        int type;
    } cases[] = {{enemy, AI_NODE_ATTACK}, {friendShip, AI_NODE_FOLLOW}};
    for (const auto& c : cases)
    {
        manager.clearOrders();
        manager.orderOnObject(c.object, true, false);
        run(ship, FRAME);
        EXPECT_EQ(manager.getCurrentOrderType(), c.type) << c.object->getName();
        EXPECT_TRUE(manager.isCurrentOrderDirect()) << c.object->getName();
    }
    manager.clearOrders();
    manager.orderOnObject(ship, true, false);
    manager.orderOnObject(nullptr, true, false);
    EXPECT_FALSE(manager.hasOrders()) << "no order on itself or on nothing";
}

TEST_F(AIManagerStandInTest, SwitchingOffDropsPassingOrdersAndStopsAComputerShip)
{
    Ship* ship = spawn("kvFighter");
    Ship* enemy = spawn("kvFighter", "Raider", "pirates", Ogre::Vector3(0, 0, -3000));
    ShipAIManager& manager = ai(ship);
    manager.orderGoToPosition(Ogre::Vector3(0, 0, -4000), false, false);
    run(ship, 2.0f);
    ship->setTarget(enemy);
    manager.orderWait(30.0f, false);
    run(ship, FRAME);
    manager.deactivate();
    EXPECT_FALSE(manager.isActive());
    EXPECT_TRUE(ship->isFlightAssist());
    EXPECT_FLOAT_EQ(ship->getTargetForwardSpeed(), 0.0f);
    EXPECT_EQ(ship->getTarget(), nullptr);
    EXPECT_FALSE(ShipFixture::holdsOrder(ship, AI_NODE_WAIT)) << "not persistent";
    EXPECT_TRUE(ShipFixture::holdsOrder(ship, AI_NODE_GO_TO_POSITION)) << "persistent";

    // The player's ship keeps its target and speed, and an order given with the AI off is a one-off.
    Ship* player = spawn("kvFighter", "Player", "player", Ogre::Vector3(0, 2000, 0));
    player->setPlayerShip(true);
    player->setTarget(enemy);
    ai(player).orderTurnToPosition(Ogre::Vector3(0, 2000, -1000), true, true);
    EXPECT_TRUE(ai(player).isActive());
    EXPECT_TRUE(ai(player).getDeActivateOnComplete());
    fly(10.0f);
    EXPECT_FALSE(ai(player).isActive()) << "off again once the order is done";
    EXPECT_EQ(player->getTarget(), enemy);
}

TEST_F(AIManagerStandInTest, HitsAreAnsweredOnlyWhenTheyShouldBe)
{
    Ship* ship = spawn("kvCorvette");
    Ship* friendShip = spawn("kvFighter", "Wing", "player", Ogre::Vector3(0, 0, -300));
    Ship* enemy = spawn("kvFighter", "Raider", "pirates", Ogre::Vector3(0, 0, -3000));
    ShipAIManager& manager = ai(ship);
    manager.onShipHit(enemy, ship);
    EXPECT_FLOAT_EQ(manager.getAttackerTimer(), 0.0f) << "the AI is off";
    manager.activate();
    manager.onShipHit(friendShip, ship);
    manager.onShipHit(enemy, friendShip);
    manager.onShipHit(nullptr, ship);
    EXPECT_FLOAT_EQ(manager.getAttackerTimer(), 0.0f) << "own side, another victim, no attacker";
    manager.onShipHit(enemy, ship);
    EXPECT_FLOAT_EQ(manager.getAttackerTimer(), 2.0f);

    Ship* fighter = spawn("kvFighter", "Quick", "player", Ogre::Vector3(0, 1000, 0));
    ai(fighter).activate();
    ai(fighter).onShipHit(enemy, fighter);
    EXPECT_FLOAT_EQ(ai(fighter).getAttackerTimer(), 1.0f) << "fighters answer sooner";
}

TEST_F(AIManagerStandInTest, TheAIManagerElementReadsBackAndSavesAgainUnchanged)
{
    Ship* ship = spawn("kvFighter");
    Ship* enemy = spawn("kvFighter", "Raider", "pirates", Ogre::Vector3(0, 0, -3000));
    Ship* wing = spawn("kvFighter", "Wing", "player", Ogre::Vector3(0, 0, 300));

    // Running: a patrol round the wingman; waiting: a thrust that interrupted it and an attack.
    ShipAIManager& manager = ai(ship);
    manager.setAIPosture(AI_POSTURE_DEFEND);
    manager.orderPatrolObject(wing, 250.0f);
    manager.activate();
    run(ship, FRAME);
    ASSERT_EQ(manager.getCurrentOrderType(), AI_NODE_PATROL_OBJECT);
    manager.orderAttack(enemy, true);
    manager.orderThrustToPosition(Ogre::Vector3(10.5f, -20.25f, 30), true, true);
    manager.onShipHit(enemy, ship);
    const std::string saved = saveOf(manager);
    EXPECT_NE(saved.find("<activeAINode>"), std::string::npos);
    EXPECT_NE(saved.find("<aiNodeType attr1=\"24\"/>"), std::string::npos);

    Ship* copy = spawn("kvFighter", "Copy", "player", Ogre::Vector3(0, 5000, 0));
    loadInto(ai(copy), saved);
    EXPECT_TRUE(ai(copy).isActive());
    EXPECT_EQ(ai(copy).getAIPosture(), AI_POSTURE_DEFEND);
    EXPECT_FLOAT_EQ(ai(copy).getAttackerTimer(), manager.getAttackerTimer());
    EXPECT_EQ(ai(copy).getCurrentOrderType(), AI_NODE_PATROL_OBJECT);
    EXPECT_EQ(ai(copy).getCurrentOrder()->object, wing);
    EXPECT_FLOAT_EQ(ai(copy).getPatrolRadius(), 250.0f);
    ASSERT_EQ(ai(copy).getQueuedOrders().size(), 2u);
    EXPECT_EQ(ai(copy).getQueuedOrders()[0]->type, AI_NODE_THRUST_TO_POSITION);
    EXPECT_TRUE(ai(copy).getQueuedOrders()[0]->bDirectCommand);
    EXPECT_TRUE(ai(copy).getQueuedOrders()[0]->bPreserveTarget);
    EXPECT_EQ(ai(copy).getQueuedOrders()[1]->object, enemy);
    EXPECT_EQ(saveOf(ai(copy)), saved);

    // Running: a wait; waiting: the turn it interrupted, an attack, a route and a follow order.
    Ship* routed = spawn("kvFighter", "Routed", "player", Ogre::Vector3(0, -5000, 0));
    ShipAIManager& source = ai(routed);
    const std::vector<Ogre::Vector3> route = {Ogre::Vector3(10.5f, 0, -20), Ogre::Vector3(-30, 40.25f, 50)};
    source.orderGoToPositions(route, true, false);
    run(routed, FRAME);
    source.orderTurnToPosition(Ogre::Vector3(0, 0, 900), false, false);
    run(routed, FRAME);
    source.orderOnObject(wing, false, true);
    source.orderAttack(enemy, true);
    source.orderWait(5.0f, false);
    run(routed, FRAME);
    ASSERT_EQ(source.getCurrentOrderType(), AI_NODE_WAIT);
    ASSERT_EQ(source.getQueuedOrders().size(), 4u);
    const std::string second = saveOf(source);
    Ship* again = spawn("kvFighter", "Again", "player", Ogre::Vector3(0, -6000, 0));
    loadInto(ai(again), second);
    ASSERT_EQ(ai(again).getQueuedOrders().size(), 4u);
    EXPECT_EQ(ai(again).getQueuedOrders()[2]->positions, route) << "the route survives the save";
    EXPECT_EQ(saveOf(ai(again)), second);

    // An order on an object that has left the world is dropped; the rest is read.
    world->destroyObject(enemy, true, false);
    Ship* late = spawn("kvFighter", "Late", "player", Ogre::Vector3(0, -7000, 0));
    loadInto(ai(late), second);
    EXPECT_EQ(ai(late).getQueuedOrders().size(), 3u);
    EXPECT_EQ(ai(late).getCurrentOrderType(), AI_NODE_WAIT);
}
