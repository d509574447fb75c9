// Reactions to hits, idle behaviour and the "aiManager" save element.
#include "AITestSupport.h"
#include "ai/AttackNodes.h"
#include "ai/IdleNodes.h"

using namespace aitest;

// Sends hits to ships and lets idle ships run, then checks which orders their AI managers take up,
// and saves managers to load them into other ships. A hit only hands the manager an order; an
// update makes it the running one, so tests that read the current order call update(0.0f) first,
// which spends no time. The loaded die fixes the AI's draws, so each reaction is repeatable. Ship
// definitions are shared between ships of a kind, so a test that edits a priority list must put
// the old one back.
class AIReactionsTest : public AIFixture
{
protected:
    // The ship's own definition record, editable for a test (each spawned ship shares its record).
    static ShipDefinition& definitionOf(Ship* ship) { return const_cast<ShipDefinition&>(*ship->getShipDefinition()); }
    // Hits the ship once the attacker timer is clear.
    static void hit(Ship* ship, PhysicalObject* attacker)
    {
        // Hits inside the attacker timer are ignored, so without this a second hit in the same
        // test would prove nothing.
        ai(ship).setAttackerTimer(0.0f);
        // The second argument is the object the hit was aimed at; a manager reacts only when that
        // is its own ship.
        ai(ship).onShipHit(attacker, ship);
    }
};

TEST_F(AIReactionsTest, HitsThatPassNoCheckChangeNothing)
{
    // With face 9 the draw never holds the cruiser back, so each silence below comes from the
    // check being tested.
    loadDie(9);
    Ship* ship = spawn("kvCruiser");
    Ship* enemy = spawn("kvFighter", "Raider", "pirates", Ogre::Vector3(0, 0, -500));
    Ship* wingman = spawn("kvFighter", "Wing", "player", Ogre::Vector3(0, 0, 500));
    ShipAIManager& manager = ai(ship);
    const std::vector<int> shipped = definitionOf(ship).targetPriorityList;
    // Fighters, class 1, become the first priority, so the list cannot be what stops an answer
    // either.
    definitionOf(ship).targetPriorityList = {1};
    // Called directly instead of through hit(), which would clear the attacker timer that the last
    // check depends on.
    manager.onShipHit(enemy, ship);
    EXPECT_FALSE(manager.hasOrders()) << "AI off";
    manager.activate();
    manager.onShipHit(wingman, ship);
    manager.onShipHit(enemy, wingman);
    EXPECT_FALSE(manager.hasOrders()) << "same faction, or aimed at another object";
    manager.orderGoToPosition(Ogre::Vector3(0, 0, 1000), true, false);
    // Starts the go-to, since it is a running direct command that holds the reaction back.
    manager.update(0.0f);
    manager.onShipHit(enemy, ship);
    // Asks for the attack by name, because the go-to is itself an order and hasOrders would be
    // true.
    EXPECT_FALSE(manager.hasAttackOn(enemy)) << "a direct command runs";
    manager.clearOrders();
    manager.onShipHit(enemy, ship);
    EXPECT_TRUE(manager.hasAttackOn(enemy));
    manager.clearOrders();
    // Clearing the orders did not clear the timer started by the answered hit, and no time has
    // passed since, so this one is ignored.
    manager.onShipHit(enemy, ship);
    EXPECT_FALSE(manager.hasOrders()) << "within the attacker timer";
    // Only EXPECT checks stand above, so this restore is reached even when one of them fails.
    definitionOf(ship).targetPriorityList = shipped;
}

TEST_F(AIReactionsTest, CombatShipsAnswerAttackersByTheirPlaceInThePriorityList)
{
    loadDie(9);
    Ship* ship = spawn("kvCruiser");
    ai(ship).activate();
    Ship* fighter = spawn("kvFighter", "Raider", "pirates", Ogre::Vector3(0, 0, -500));
    struct Case
    {
        std::vector<int> list;
        bool answered;
    };
    // The rows fit one rule: the attacker's place must be fourth or better, and a missing class
    // ranks just behind the last entry. Missing from four entries makes it fifth, from three
    // fourth, and from an empty list first.
    const Case cases[] = {
        {{1, 2, 3, 4, 5}, true},   // fighters first
        {{2, 3, 4, 1, 5}, true},   // fourth place still counts
        {{2, 3, 4, 5, 1}, false},  // fifth does not
        {{2, 3, 4, 5}, false},     // missing from a list of four
        {{2, 3, 4}, true},         // missing from a list of three
        {{}, true},
    };
    const std::vector<int> shipped = definitionOf(ship).targetPriorityList;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(::testing::PrintToString(c.list));
        definitionOf(ship).targetPriorityList = c.list;
        ai(ship).clearOrders();
        // An answered row may leave the fighter as the ship's target, and a hit from the current
        // target is not answered, which would spoil the next row.
        ship->clearTarget();
        hit(ship, fighter);
        EXPECT_EQ(ai(ship).hasAttackOn(fighter), c.answered);
    }
    definitionOf(ship).targetPriorityList = shipped;

    // Three draws in ten pass, and the ship's own target is no news.
    ai(ship).clearOrders();
    ship->clearTarget();
    loadDie(2);
    hit(ship, fighter);
    EXPECT_FALSE(ai(ship).hasOrders());
    // Back to a face that answers, so only the target set on the next line can explain the
    // silence.
    loadDie(9);
    ship->setTarget(fighter);
    hit(ship, fighter);
    EXPECT_FALSE(ai(ship).hasOrders());
}

TEST_F(AIReactionsTest, AFighterAnswersOnceItsDrawAndTheHitsItLetPassReachFour)
{
    Ship* fighter = spawn("kvFighter");
    Ship* enemy = spawn("kvFighter", "Raider", "pirates", Ogre::Vector3(0, 0, -5000));
    ShipAIManager& manager = ai(fighter);
    manager.activate();
    // The draw is added to the hits already let pass: 3 + 0 stays under four, so the hit is let
    // pass and the count goes to 1.
    loadDie(3);
    hit(fighter, enemy);
    EXPECT_FALSE(manager.hasOrders());
    EXPECT_EQ(manager.getHitsTaken(), 1);
    loadDie(0);
    // Now 0 + 4 reaches four with the lowest draw. Answering also sets the count back to 0.
    manager.setHitsTaken(4);
    hit(fighter, enemy);
    EXPECT_TRUE(manager.hasAttackOn(enemy)) << "with four hits taken the draw does not matter";
    EXPECT_EQ(manager.getHitsTaken(), 0);
}

TEST_F(AIReactionsTest, ADamagedFighterFightsBackUntilItEvadesBelowItsOwnHull)
{
    loadDie(9);
    Ship* fighter = spawn("kvFighter");
    Ship* enemy = spawn("kvFighter", "Raider", "pirates", Ogre::Vector3(0, 0, -5000));
    ShipAIManager& manager = ai(fighter);
    manager.activate();
    fighter->setHealth(fighter->getMaxHealth() * 0.47f);
    hit(fighter, enemy);
    EXPECT_TRUE(manager.hasAttackOn(enemy)) << "between 0.45 and 0.5 it counter-attacks";
    manager.clearOrders();
    fighter->clearTarget();
    // At 0.4 the hull is under the 0.45 limit, so the same attacker now causes an evasion instead
    // of an attack.
    fighter->setHealth(fighter->getMaxHealth() * 0.4f);
    hit(fighter, enemy);
    manager.update(0.0f);
    EXPECT_EQ(manager.getCurrentOrderType(), AI_NODE_EVADE_OBJECT);
    // Evasions share one order type, so the cast checks that the fighter got the small-craft kind;
    // it also gives null if no node runs.
    EXPECT_NE(dynamic_cast<const SmallEvadeObjectNode*>(manager.getCurrentNode()), nullptr);
    // hit() zeroed this timer beforehand and update(0.0f) takes nothing off it, so the 7 seconds
    // come from the reaction alone.
    EXPECT_FLOAT_EQ(manager.getAttackerTimer(), 5.0f + 2.0f) << "the evasion's own time, drawn 5 + 2";
}

TEST_F(AIReactionsTest, TheBaseReactionEvadesOnlyHeavyEnoughAttackers)
{
    loadDie(0);
    Ship* capture = spawn("kvCaptureShip");
    Ship* transport = spawn("kvTransport", "Hauler");
    Ship* corvette = spawn("kvCorvette", "Raider", "pirates", Ogre::Vector3(0, 0, -3000));
    Ship* fighter = spawn("kvFighter", "Dart", "pirates", Ogre::Vector3(0, 0, 3000));
    struct Case
    {
        Ship* ship;
        Ship* attacker;
        float hull;
        bool evades;
    };
    // A frigate is class 3, so the lightest attacker worth evading is 3 - 1 = 2. The corvette (2)
    // qualifies, the fighter (1) does not. The transport stays put even at a tenth of its hull.
    const Case cases[] = {
        {capture, corvette, 0.4f, true},   // frigate rules: class 2 is own class minus 1
        {capture, fighter, 0.4f, false},
        {capture, corvette, 0.5f, false},  // should evade, but the base evasion wants less hull
        {transport, corvette, 0.1f, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.ship->getName() + " hit by " + c.attacker->getName());
        // The capture ship serves three rows, and an evasion left from the first would show up as
        // a false answer in the second.
        ai(c.ship).clearOrders();
        ai(c.ship).activate();
        c.ship->setHealth(c.ship->getMaxHealth() * c.hull);
        hit(c.ship, c.attacker);
        // No update runs here, so the evasion is looked for among the orders held and not as the
        // current one.
        EXPECT_EQ(holdsOrder(c.ship, AI_NODE_EVADE_OBJECT), c.evades);
    }
    EXPECT_EQ(capture->getShipClass(), SHIP_CLASS_CAPTURE) << "the ship keeps showing its own class";
    // The reaction rules go by this class, which is why the capture ship follows the frigate's
    // threshold above.
    EXPECT_EQ(capture->getRuleClass(), SHIP_CLASS_FRIGATE);
}

TEST_F(AIReactionsTest, IdleShipsFallBackByClassAndPosture)
{
    Ship* corvette = spawn("kvCorvette");
    Ship* capture = spawn("kvCaptureShip", "Grabber", "player", Ogre::Vector3(2000, 0, 0));
    Ship* transport = spawn("kvTransport", "Hauler", "player", Ogre::Vector3(-2000, 0, 0));
    for (Ship* ship : {corvette, capture, transport})
    {
        ai(ship).activate();
        ai(ship).update(1.5f); // past the first target scan of the combat ships
        ai(ship).update(0.0f); // the idle order is given
        ai(ship).update(0.0f); // and runs
    }
    EXPECT_EQ(ai(corvette).getCurrentOrderType(), AI_NODE_PATROL_POSITION);
    EXPECT_FLOAT_EQ(ai(corvette).getPatrolRadius(), corvette->getEngageRange());
    EXPECT_EQ(ai(capture).getCurrentOrderType(), AI_NODE_HOLD_POSITION);
    EXPECT_FALSE(ai(transport).hasOrders()) << "a transport has no idle behaviour";

    // A defending combat ship looks only within its defensive range.
    ai(corvette).setAIPosture(AI_POSTURE_DEFEND);
    // Halfway between the two ranges the enemy is out of reach for a defender but within reach for
    // a pursuer: with ranges of, say, 1000 and 3000 it stands at 2000. The assertion below makes
    // sure there is such a gap.
    const float between = (ai(corvette).getDefensiveRange() + ai(corvette).getAggressiveRange()) / 2.0f;
    ASSERT_GT(ai(corvette).getAggressiveRange(), ai(corvette).getDefensiveRange());
    Ship* enemy = spawn("kvFighter", "Raider", "pirates", corvette->getPosition() + Ogre::Vector3(0, 0, -between));
    // Targets are scanned for on a timer, so 3.3 seconds are given in steps. Only the AI is
    // stepped, not the world, so the distance stays as set.
    for (int frame = 0; frame < 3; ++frame)
        ai(corvette).update(1.1f);
    EXPECT_FALSE(ai(corvette).hasAttackOn(enemy));
    ai(corvette).setAIPosture(AI_POSTURE_PURSUE);
    for (int frame = 0; frame < 3; ++frame)
        ai(corvette).update(1.1f);
    EXPECT_TRUE(ai(corvette).hasAttackOn(enemy)) << "pursue searches the aggressive range";
}

TEST_F(AIReactionsTest, ASaveDuringAnEvasionResumesTheNextQueuedOrder)
{
    loadDie(0);
    Ship* ship = spawn("kvFighter");
    Ship* enemy = spawn("kvCorvette", "Raider", "pirates", Ogre::Vector3(0, 0, -3000));
    ShipAIManager& manager = ai(ship);
    manager.activate();
    manager.orderPatrolPosition(Ogre::Vector3(10, 20, 30), 250.0f);
    manager.update(0.0f);
    ship->setHealth(ship->getMaxHealth() * 0.3f);
    // With four hits already let pass, the lowest draw still answers: 0 + 4 = 4. The hull of 0.3
    // then makes the answer an evasion.
    manager.setHitsTaken(4);
    hit(ship, enemy);
    manager.update(0.0f);
    ASSERT_EQ(manager.getCurrentOrderType(), AI_NODE_EVADE_OBJECT);
    const std::string saved = saveOf(manager);
    // The evasion is left out of the save. The interrupted patrol is saved as a queued order, so
    // the copy's first update starts it.
    EXPECT_EQ(saved.find("activeAINode"), std::string::npos);

    Ship* copy = spawn("kvFighter", "Copy");
    loadInto(ai(copy), saved);
    ai(copy).update(0.0f);
    EXPECT_TRUE(ai(copy).isActive());
    EXPECT_EQ(ai(copy).getCurrentOrderType(), AI_NODE_PATROL_POSITION);
    EXPECT_EQ(ai(copy).getPatrolCentre(), Ogre::Vector3(10, 20, 30));
    EXPECT_FLOAT_EQ(ai(copy).getPatrolRadius(), 250.0f) << "the saved radius replaces the restore's 100";
}

// What the old element dropped now comes back: routes, a wait's time, a retreat, a travel, a timer.
TEST_F(AIReactionsTest, ASavedManagerLoadsIntoAShipThatCarriesOn)
{
    Ship* ship = spawn("kvFighter");
    ShipAIManager& source = ai(ship);
    const std::vector<Ogre::Vector3> route = {Ogre::Vector3(0, 0, -300), Ogre::Vector3(300, 0, -300)};
    source.activate();
    source.orderRetreat();
    source.orderWait(3.25f, false); // interrupts the retreat, which waits in front
    // Makes the wait the running order without using up any of its 3.25 seconds.
    source.update(0.0f);
    source.setAIPosture(AI_POSTURE_DEFEND);
    source.setDeActivateOnComplete(true);
    // The running order comes first, then the queue from its front. The extra parentheses keep the
    // comma in the braces from splitting the macro's arguments.
    ASSERT_EQ(held(source), (std::vector<int>{AI_NODE_WAIT, AI_NODE_RETREAT}));

    const std::string saved = saveOf(source);
    Ship* copy = spawn("kvFighter", "Copy");
    loadInto(ai(copy), saved);
    EXPECT_TRUE(ai(copy).isActive());
    EXPECT_TRUE(ai(copy).getDeActivateOnComplete());
    EXPECT_EQ(ai(copy).getAIPosture(), AI_POSTURE_DEFEND);
    // No update has run on the copy, so the wait was restored straight into the running place and
    // not through the queue.
    EXPECT_EQ(held(ai(copy)), (std::vector<int>{AI_NODE_WAIT, AI_NODE_RETREAT}));
    EXPECT_FLOAT_EQ(ai(copy).getRemainingWait(), 3.25f);
    // Comparing the whole text also covers saved values that have no check of their own above.
    EXPECT_EQ(saveOf(ai(copy)), saved) << "and saves the same again";

    // A queued route keeps its points and flags.
    Ship* router = spawn("kvFighter", "Router");
    ai(router).orderGoToPositions(route, true, true);
    ai(router).update(0.0f);
    // Interrupts the route, so that it is saved from the queue and not as the running order.
    ai(router).orderWait(1.0f, false);
    ai(router).update(0.0f);
    Ship* routerCopy = spawn("kvFighter", "RouterCopy");
    loadInto(ai(routerCopy), saveOf(ai(router)));
    // The wait is running, which leaves the route as the only queued node.
    ASSERT_EQ(ai(routerCopy).getQueuedNodes().size(), 1u);
    ai(routerCopy).update(0.0f);
    // Ends the restored wait so that the next update starts the route; its points and direct flag
    // are read from the running order.
    ai(routerCopy).finishCurrentOrder();
    ai(routerCopy).update(0.0f);
    EXPECT_EQ(ai(routerCopy).getRoute(), route);
    EXPECT_TRUE(ai(routerCopy).isCurrentOrderDirect());
}
