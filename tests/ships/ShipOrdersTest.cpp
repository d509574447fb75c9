// Orders reach the ship's AI manager and switch its AI on or leave it as it was; the AI switch itself,
// faction changes, gate passage and the speeds and offsets the ship works out for the AI.
#include <cstdlib>
#include <functional>

#include "ShipFixture.h"
#include "ai/ShipAIManager.h"
#include "common/Faction.h"
#include "common/StringId.h"
#include "weapons/Hardpoint.h"
#include "weapons/Turret.h"
#include "world/WorldManager.h"

using namespace shiptest;
using Ogre::Vector3;

// Gives orders to ships spawned by the fixture and reads the effect back from the ship and its AI
// manager. An order call hands the order to the manager, but the order becomes the current one
// only when the ship is next updated, so tests that read current-order data run a frame in
// between. Several tests also depend on the AI switch, which decides whether an object becomes a
// target or an order and whether status text is shown. Tables of cases use new ships for each row,
// so nothing left by one row can colour the next.
class ShipOrdersTest : public ShipFixture
{
};

// Each row gives one order to a newly spawned ship. Docking and going to an object are the two
// rows where the manager holds the order while the AI stays off, so a caller must switch the AI on
// itself to have them carried out.
TEST_F(ShipOrdersTest, OrdersReachTheManagerAndSwitchTheAIOnOnlyWhereTheyShould)
{
    struct Case
    {
        const char* name;
        std::function<void(Ship*, PhysicalObject*)> order;
        int orderType; // the order the manager holds afterwards; -1 none to look for
        // False means the AI must still be off after the call, not that the order was refused.
        bool switchesOn;
    };
    const Vector3 point(100, 0, -500);
    const Case cases[] = {
        {"holdPosition", [&](Ship* s, PhysicalObject*) { s->holdPosition(point); }, AI_NODE_HOLD_POSITION, true},
        {"patrolPosition", [&](Ship* s, PhysicalObject*) { s->patrolPosition(point, 300); }, AI_NODE_PATROL_POSITION,
         true},
        {"patrolObject", [](Ship* s, PhysicalObject* o) { s->patrolObject(o); }, AI_NODE_PATROL_OBJECT, true},
        {"wait", [](Ship* s, PhysicalObject*) { s->wait(5.0f, false); }, AI_NODE_WAIT, true},
        {"retreat", [](Ship* s, PhysicalObject*) { s->retreat(); }, AI_NODE_RETREAT, true},
        {"makeIdle", [](Ship* s, PhysicalObject*) { s->makeIdle(); }, AI_NODE_IDLE, true},
        {"dockWith", [](Ship* s, PhysicalObject* o) { s->dockWith(o); }, AI_NODE_DOCK_WITH_OBJECT, false},
        {"goToObject", [](Ship* s, PhysicalObject* o) { s->goToObject(o, true, 50.0f); }, AI_NODE_GO_TO_OBJECT,
         false},
        {"cancelWait", [](Ship* s, PhysicalObject*) { s->cancelWait(); }, -1, false},
        {"clearOrders", [](Ship* s, PhysicalObject*) { s->clearOrders(); }, -1, false},
        {"dropTargetedOrders", [](Ship* s, PhysicalObject*) { s->dropTargetedOrders(); }, -1, false},
    };
    // Raised in the second spawn of a row, so both ships of a pair share a number (Ordered0 with
    // Other0) and names differ between rows.
    int n = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Ship* ship = spawn("kvFrigate", "Ordered" + std::to_string(n));
        Ship* other = spawn("kvFrigate", "Other" + std::to_string(n++), "player", Vector3(0, 0, -2000));
        c.order(ship, other);
        EXPECT_EQ(ship->isAIActive(), c.switchesOn);
        if (c.orderType >= 0)
        {
            EXPECT_TRUE(holdsOrder(ship, c.orderType));
        }
    }
}

// The AI is switched on first and a frame is run after each order, because the getters read the
// order in progress. The second argument of the turn and thrust calls comes back through
// isCurrentOrderDirect: true for the turn, false for the thrust.
TEST_F(ShipOrdersTest, PositionOrdersReadBackFromTheCurrentOrder)
{
    Ship* ship = spawn("kvFrigate");
    ship->setAIActive(true);
    ship->turnToPosition(Vector3(1, 2, 3), true, false);
    ship->update(FRAME); // the manager starts the order it was given
    EXPECT_EQ(ship->getCurrentOrderType(), AI_NODE_TURN_TO_POSITION);
    EXPECT_EQ(ship->getTurnToPosition(), Vector3(1, 2, 3));
    EXPECT_TRUE(ship->isCurrentOrderDirect());
    ship->thrustToPosition(Vector3(4, 5, 6), false, false);
    ship->update(FRAME);
    EXPECT_EQ(ship->getThrustToPosition(), Vector3(4, 5, 6));
    EXPECT_FALSE(ship->isCurrentOrderDirect());
    const std::vector<Vector3> route{Vector3(0, 0, -100), Vector3(0, 0, -200)};
    ship->goToPositions(route, false, false);
    ship->update(FRAME);
    EXPECT_EQ(ship->getRoute(), route);
    // A single destination reads back as a route of one point, replacing the two-point route given
    // before it.
    ship->goToPosition(Vector3(7, 8, 9), false, false);
    ship->update(FRAME);
    EXPECT_EQ(ship->getRoute(), std::vector<Vector3>{Vector3(7, 8, 9)});
    // The counterpart to the next test: with the AI on and an order running, the text must be
    // something other than the placeholder.
    EXPECT_NE(ship->getOrderStatusText(), "N/A");

    ship->setAIPosture(AI_POSTURE_DEFEND);
    EXPECT_EQ(ship->getAIPosture(), AI_POSTURE_DEFEND);
}

TEST_F(ShipOrdersTest, StatusTextIsNotApplicableWhileTheAIIsOffWhateverIsQueued)
{
    Ship* ship = spawn("kvFrigate");
    ship->dockWith(spawn("kvCarrier", "Home", "player", Vector3(0, 0, -3000)));
    // Docking queues its order without switching the AI on, which gives the state wanted here: an
    // order held, yet no status to report.
    ASSERT_FALSE(ship->isAIActive());
    EXPECT_EQ(ship->getOrderStatusText(), "N/A");
}

// The return value follows whether the ship has a target afterwards, not whether the call changed
// anything. Naming the ship itself gives false at first and true once the enemy has been targeted,
// so the order of the three calls matters.
TEST_F(ShipOrdersTest, OrderOnObjectTargetsWithTheAIOffAndOrdersWithItOn)
{
    Ship* ship = spawn("kvFrigate");
    Ship* enemy = spawn("kvFrigate", "Enemy", "pirates", Vector3(0, 0, -1000));

    EXPECT_FALSE(ship->orderOnObject(ship, true, false)) << "itself: no target, and none before";
    EXPECT_FALSE(ship->hasTarget());
    EXPECT_TRUE(ship->orderOnObject(enemy, true, false));
    EXPECT_EQ(ship->getTarget(), enemy);
    EXPECT_TRUE(ship->orderOnObject(ship, true, false)) << "itself again: the old target stays";
    EXPECT_EQ(ship->getTarget(), enemy);

    // A second enemy, not the target already held, so the manager check cannot pass on something
    // the earlier calls left behind.
    Ship* other = spawn("kvFrigate", "Second", "pirates", Vector3(0, 0, 1000));
    ship->setAIActive(true);
    EXPECT_TRUE(ship->orderOnObject(other, true, false));
    EXPECT_TRUE(ship->getAIManager()->hasOrderOnObject(other)) << "the manager picked the order";
}

// Both directions of the switch must release fire. Triggers are set before switching on and fire
// flags before switching off, so each switch has something to clear.
TEST_F(ShipOrdersTest, SwitchingTheAIReleasesTriggersAndSetsTurretModes)
{
    Ship* ship = spawn("kvCarrier");
    ship->setPrimaryTrigger(true);
    ship->setSecondaryTrigger(true);
    ship->setAIActive(true);
    EXPECT_TRUE(ship->isAIActive());
    EXPECT_FALSE(ship->isPrimaryFire());
    EXPECT_FALSE(ship->isSecondaryFire());
    for (Turret* turret : ship->getAllTurrets())
        EXPECT_EQ(turret->getMode(), TURRET_MODE_AUTOMATIC) << turret->getName();

    ship->setPrimaryFireFlag(true);
    ship->setSecondaryFireFlag(true);
    // With the AI off, turrets set as primary follow their owner again, while the others stay
    // automatic. With it on, all of them were automatic.
    ship->setAIActive(false);
    EXPECT_FALSE(ship->isAIActive());
    EXPECT_FALSE(ship->isPrimaryFire());
    EXPECT_FALSE(ship->isSecondaryFire());
    for (Turret* turret : ship->getAllTurrets())
        EXPECT_EQ(turret->getMode(), turret->isSetAsPrimary() ? TURRET_MODE_FOLLOW_OWNER : TURRET_MODE_AUTOMATIC)
            << turret->getName();
}

TEST_F(ShipOrdersTest, TriggersReachTheHardpointsButFireFlagsDoNot)
{
    Ship* ship = spawn("kvFighter");
    Hardpoint* gun = ship->getPrimaryWeapon();
    Hardpoint* rack = ship->getSecondaryWeapon();
    // Both mounts are dereferenced below, so a fighter without one of them must end the test here.
    ASSERT_NE(gun, nullptr);
    ASSERT_NE(rack, nullptr);
    ship->setPrimaryTrigger(true);
    EXPECT_TRUE(gun->isTriggerSet());
    EXPECT_FALSE(rack->isTriggerSet());
    // The flag changes what the ship reports about its own fire and goes no further; the rack's
    // trigger stays unset.
    ship->setSecondaryFireFlag(true);
    EXPECT_TRUE(ship->isSecondaryFire());
    EXPECT_FALSE(rack->isTriggerSet());
    ship->setAIActive(true);
    ship->setAIActive(false);
    EXPECT_FALSE(gun->isTriggerSet()) << "switching on released the trigger";
}

TEST_F(ShipOrdersTest, ChangingFactionLeavesNoOrders)
{
    Ship* ship = spawn("kvFrigate");
    Ship* enemy = spawn("kvFrigate", "Enemy", "pirates", Vector3(0, 0, -1000));
    ship->holdPosition(Vector3::ZERO);
    ship->patrolPosition(Vector3(0, 0, -100), 200);
    ship->setAIActive(true);
    ship->orderOnObject(enemy, true, false);
    // Proves that there are orders to lose; without it the check after the faction change could
    // pass on an empty manager.
    ASSERT_TRUE(ship->getAIManager()->hasOrders());
    world->setObjectFactionById(ship, hashString("pirates"));
    EXPECT_FALSE(ship->getAIManager()->hasOrders());
    EXPECT_EQ(ship->getFaction(), world->findFaction(hashString("pirates"), false));
}

// Travel speed is worked out from the current maximum: 40 gives 3 * 40 = 120. The target forward
// speed is the same number with a minus sign, since ships fly towards -Z.
TEST_F(ShipOrdersTest, TravelSpeedTriplesWithAGravityDrive)
{
    Ship* frigate = spawn("kvFrigate");
    frigate->setMaxSpeed(40.0f);
    EXPECT_FLOAT_EQ(frigate->getTravelSpeed(), 120.0f);
    frigate->throttleToTravelSpeed();
    EXPECT_FLOAT_EQ(frigate->getTargetForwardSpeed(), -120.0f);
    Ship* fighter = spawn("kvFighter", "Fighter");
    EXPECT_FLOAT_EQ(fighter->getTravelSpeed(), 90.0f) << "no gravity drive";
}

// passGate returns true while the ship is still in front of the plane and false once it is on or
// behind it. On false the ship is entering: its AI is off, the gate is its target and the player
// can no longer select it.
TEST_F(ShipOrdersTest, PassingAGatePlaneCountsFromExactlyOnIt)
{
    struct Case
    {
        float z; // ship's place along the gate's facing axis, gate at the origin facing -Z
        bool inFront;
    };
    // The middle row fixes the boundary: a distance of exactly 0 counts as passed.
    const Case cases[] = {{50.0f, true}, {0.0f, false}, {-50.0f, false}};
    int n = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.z);
        // Gates stand at heights 5000, 6000 and 7000, and each ship is placed relative to its own,
        // so earlier rows stay well away.
        PhysicalObject* gate = makeObject(OBJECT_GATE, Vector3(0, 5000 + 1000 * n, 0));
        Ship* ship = spawn("kvFrigate", "Traveller" + std::to_string(n++), "player",
                           gate->getPosition() + Vector3(0, 0, c.z));
        // Switched on beforehand so that the passage can be seen switching it off.
        ship->setAIActive(true);
        EXPECT_EQ(ship->passGate(gate), c.inFront);
        EXPECT_EQ(ship->isEnteringGate(), !c.inFront);
        EXPECT_EQ(ship->isAIActive(), c.inFront);
        EXPECT_EQ(ship->getTarget(), c.inFront ? nullptr : gate);
        EXPECT_EQ(ship->isSelectableByPlayer(), c.inFront);
    }
}

TEST_F(ShipOrdersTest, AShipOutOfAGateStopsAndForgetsItsOrders)
{
    Ship* ship = spawn("kvFrigate");
    ship->setAIActive(true);
    ship->holdPosition(Vector3::ZERO);
    ship->setLinearVelocity(0, 0, -50);
    PhysicalObject* gate = makeObject(OBJECT_GATE, Vector3(0, 0, 100));
    // The ship must be past the plane, as in the -50 row above, for the reset to have an entering
    // state to undo.
    ASSERT_FALSE(ship->passGate(gate));
    ship->resetAfterGateTransit();
    EXPECT_FALSE(ship->isEnteringGate());
    EXPECT_EQ(ship->getLinearVelocity(), Vector3::ZERO);
    EXPECT_FALSE(ship->getAIManager()->hasOrders());
}

TEST_F(ShipOrdersTest, EvadeOffsetsPointAwayFromTheObjectsSideAndSeparationByClass)
{
    Ship* frigate = spawn("kvFrigate");
    Ship* fighter = spawn("kvFighter", "Fighter", "player", Vector3(-100, -100, 0));
    Ship* carrier = spawn("kvCarrier", "Carrier", "player", Vector3(500, 500, 0));
    // A fixed seed makes the random part of the evade offset the same in each run.
    std::srand(7);
    const Vector3 evade = frigate->getEvadeOffset(fighter, -30.0f);
    EXPECT_LE(evade.x, 0.0f) << "the object lies to the left";
    EXPECT_LE(evade.y, 0.0f) << "and below";
    EXPECT_FLOAT_EQ(evade.z, -30.0f);
    // Limits the sideways offset by the object's size: a radius of 10 would allow x down to -(10 *
    // 3.5 + 20) = -55. The z value is simply the one passed in.
    EXPECT_GE(evade.x, -(fighter->getRadius() * 3.5f + 20.0f));

    // The z offset depends on the two ship classes: -100 beside a smaller one, 100 beside a bigger
    // one and 0 between equals.
    const Vector3 fromFighter = frigate->getSeparationOffset(fighter);
    EXPECT_FLOAT_EQ(fromFighter.z, -100.0f) << "the bigger class falls back";
    EXPECT_FLOAT_EQ(fromFighter.y, 0.0f);
    EXPECT_FLOAT_EQ(frigate->getSeparationOffset(carrier).z, 100.0f);
    EXPECT_GE(frigate->getSeparationOffset(carrier).x, 0.0f);
    EXPECT_FLOAT_EQ(frigate->getSeparationOffset(spawn("kvFrigate", "Twin")).z, 0.0f);
    // A capture ship keeps its distance as a frigate, from either side.
    Ship* grappler = spawn("kvCaptureShip", "Grappler");
    EXPECT_FLOAT_EQ(frigate->getSeparationOffset(grappler).z, 0.0f);
    EXPECT_FLOAT_EQ(grappler->getSeparationOffset(frigate).z, 0.0f);
    EXPECT_FLOAT_EQ(grappler->getSeparationOffset(carrier).z, 100.0f);
}

TEST_F(ShipOrdersTest, MapTargetsBecomeOrdersAfterTheMapAndUnknownNamesNothing)
{
    Ship* hunter = spawn("kvFrigate", "Hunter");
    Ship* prey = spawn("kvFrigate", "Prey", "pirates", Vector3(0, 0, -1500));
    Ship* lost = spawn("kvFrigate", "Lost", "player", Vector3(0, 0, 1500));
    // Both ships claim a target before either has an object for it. resolveLinks then turns the
    // pending name into a target, or takes the claim back if no object has that name.
    for (Ship* ship : {hunter, lost})
        ship->setHasTarget(true);
    hunter->setPendingTargetName("Prey");
    lost->setPendingTargetName("Nobody");
    world->resolveLinks();
    EXPECT_EQ(hunter->getTarget(), prey) << "AI off: the object becomes the target";
    EXPECT_TRUE(hunter->hasTarget());
    EXPECT_EQ(lost->getTarget(), nullptr);
    EXPECT_FALSE(lost->hasTarget()) << "the flag goes with the missing object";
}

namespace {

// An object that counts the ships it takes in.
class Dockyard : public PhysicalObject
{
public:
    using PhysicalObject::PhysicalObject;
    // Replaces the normal docking with a count, so a test can tell whether the ship was handed
    // over.
    void completeDocking(PhysicalObject*) override { ++taken; }
    int taken = 0;
};

} // namespace

// Contact alone does not dock a ship. It takes either a docking order in progress or the player
// flying a capture ship, and the two refused rows each lack one part of that.
TEST_F(ShipOrdersTest, ADockingVolumeTakesShipsUnderADockingOrderAndThePlayersCaptureShip)
{
    struct Case
    {
        const char* name;
        const char* shipID;
        bool player;
        bool dockingOrder;
        bool docks;
    };
    const Case cases[] = {
        {"the player's capture ship", "kvCaptureShip", true, false, true},
        {"an AI capture ship without order", "kvCaptureShip", false, false, false},
        {"a frigate under a docking order", "kvFrigate", false, true, true},
        {"the player's frigate without order", "kvFrigate", true, false, false},
    };
    int n = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Dockyard yard(world, uniqueName("yard"), "", definition(OBJECT_STATION), OBJECT_STATION, 0);
        ++n;
        Ship* ship = spawn(c.shipID, "Docker" + std::to_string(n), "player", Vector3(0, 0, 500.0f * n));
        ship->setPlayerShip(c.player);
        if (c.dockingOrder)
        {
            // Needed because dockWith leaves the AI as it was, and the contact looks at the order
            // being carried out.
            ship->setAIActive(true);
            ship->dockWith(&yard);
            ship->update(0.0f); // the manager starts the order
        }
        // Called directly instead of flying there, so the distance between ship and yard plays no
        // part.
        ship->onDockingVolumeContact(&yard);
        EXPECT_EQ(yard.taken, c.docks ? 1 : 0);
        // The yard is a local that ends with this iteration while the ship lives on, so the order
        // pointing at it has to go first.
        ship->clearOrders();
    }
}
