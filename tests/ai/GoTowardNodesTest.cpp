// The go-toward step on real ships: arrival, the class turn cuts, obstacle dodging, the long-range
// hop, a point inside another object, routes and the saved keys.
#include <cmath>
#include <memory>

#include "AITestSupport.h"
#include "ai/GoTowardNodes.h"
#include "ai/TurnNodes.h"
#include "common/XmlValues.h"

using namespace aitest;

class GoTowardNodesTest : public AIFixture
{
protected:
    // Spawned and given one frame, so the ship's frame time scales its turn and thrust requests.
    Ship* ready(const char* shipID, const std::string& name = "Alpha")
    {
        Ship* ship = spawn(shipID, name);
        world->update(shiptest::FRAME);
        return ship;
    }
    // Steps the node with whole world frames until it finishes; false when it never did.
    bool flyNode(AINode& node, float seconds)
    {
        for (float t = 0.0f; t < seconds; t += shiptest::FRAME)
        {
            if (node.update(shiptest::FRAME))
                return true;
            world->update(shiptest::FRAME);
        }
        return false;
    }
    // Positive yaw is to the left of a ship facing -Z.
    static Ogre::Vector3 atYaw(const Ship* ship, float degrees, float distance)
    {
        const float a = Ogre::Degree(degrees).valueRadians();
        return ship->getPosition() + Ogre::Vector3(-std::sin(a), 0.0f, -std::cos(a)) * distance;
    }
};

TEST_F(GoTowardNodesTest, AShipAlreadyThereFinishesWithoutTurningOrChangingSpeed)
{
    Ship* ship = ready("kvCorvette");
    ship->setTargetSpeed(7.0f);
    GoTowardPositionNode node(ship->getPosition() + Ogre::Vector3(0, 0, 19), world, ship);
    EXPECT_FLOAT_EQ(ship->getTargetForwardSpeed(), -7.0f) << "making a node leaves the throttle alone";
    EXPECT_TRUE(node.update(shiptest::FRAME));
    EXPECT_FLOAT_EQ(ship->getTargetForwardSpeed(), -7.0f);
    EXPECT_EQ(ship->getTurnRequest(), Ogre::Vector3::ZERO);
    EXPECT_FLOAT_EQ(ship->getTargetDistance(), 19.0f);
}

TEST_F(GoTowardNodesTest, HeavyClassesThrottleToZeroWhileTheyTurnBeyondTheirLimit)
{
    struct Case
    {
        const char* shipID;
        float yaw;
        bool stops;
    };
    const Case cases[] = {{"kvFighter", 95.0f, false},  {"kvCorvette", 120.0f, false}, {"kvFrigate", 95.0f, true},
                          {"kvFrigate", 80.0f, false},  {"kvDestroyer", 55.0f, true},  {"kvDestroyer", 45.0f, false},
                          {"kvCruiser", 30.0f, true},   {"kvCruiser", -30.0f, true},   {"kvCruiser", 20.0f, false},
                          // A capture ship goes by the frigate's limit.
                          {"kvCaptureShip", 80.0f, false}, {"kvCaptureShip", 95.0f, true}};
    int index = 0;
    for (const Case& c : cases)
    {
        Ship* ship = ready(c.shipID, "Turner" + std::to_string(index));
        ship->setPosition(Ogre::Vector3(index++ * 3000.0f, 0, 0));
        GoTowardPositionNode node(atYaw(ship, c.yaw, 1000.0f), world, ship);
        node.update(shiptest::FRAME);
        ASSERT_NEAR(node.getTurnNode()->getYaw(), c.yaw, 1.0f) << c.shipID;
        const float expected = c.stops ? 0.0f : node.getGoSpeed();
        EXPECT_FLOAT_EQ(node.getCommandedSpeed(), expected) << c.shipID << " at " << c.yaw;
        EXPECT_FLOAT_EQ(ship->getTargetForwardSpeed(), -expected) << c.shipID << " at " << c.yaw;
    }
}

TEST_F(GoTowardNodesTest, OnlyObjectsLargerThanTheShipAreFlownAround)
{
    struct Case
    {
        int objectType;
        float edge;
        bool dodged;
    };
    const Case cases[] = {{OBJECT_ASTEROID, 200.0f, true},
                          {OBJECT_ASTEROID, 2.0f, false},
                          {OBJECT_SHIP, 200.0f, true},
                          {OBJECT_MISSILE, 200.0f, false},
                          {OBJECT_STATION, 2.0f, true}};
    int index = 0;
    for (const Case& c : cases)
    {
        Ship* ship = ready("kvFighter", "Dodger" + std::to_string(index));
        const Ogre::Vector3 start(index++ * 5000.0f, 0, 0);
        ship->setPosition(start);
        makeObject(c.objectType, start + Ogre::Vector3(0, 0, -400), c.edge);
        world->update(shiptest::FRAME);
        const Ogre::Vector3 goal = start + Ogre::Vector3(0, 0, -1000);
        GoTowardPositionNode node(goal, world, ship);
        node.update(shiptest::FRAME);
        const Ogre::Vector3 aim = node.getTurnNode()->getPosition();
        EXPECT_EQ(!aim.positionEquals(goal, 0.01f), c.dodged) << "type " << c.objectType << " edge " << c.edge;
        if (c.dodged)
            EXPECT_EQ(aim, node.getAvoidPoint());
    }
}

// Only the first object the line meets counts, wherever it stands in the world's lists, and nothing
// beyond the point does: an undodged small rock in front hides a large one behind it.
TEST_F(GoTowardNodesTest, TheFirstObjectOnTheLineToThePointDecidesTheDodge)
{
    struct Rock
    {
        float edge;
        float ahead;
    };
    struct Case
    {
        std::vector<Rock> rocks; // made in this order
        int dodged;              // the rock flown around; -1 for none
    };
    const Case cases[] = {{{{2.0f, 300.0f}, {200.0f, 600.0f}}, -1},
                          {{{200.0f, 300.0f}, {2.0f, 600.0f}}, 0},
                          {{{200.0f, 600.0f}, {400.0f, 300.0f}}, 1},
                          {{{200.0f, 1300.0f}}, -1}};
    int index = 0;
    for (const Case& c : cases)
    {
        Ship* ship = ready("kvFighter", "Looker" + std::to_string(index));
        const Ogre::Vector3 start(index++ * 6000.0f, 0, 0);
        ship->setPosition(start);
        std::vector<PhysicalObject*> made;
        for (const Rock& rock : c.rocks)
            made.push_back(makeObject(OBJECT_ASTEROID, start + Ogre::Vector3(0, 0, -rock.ahead), rock.edge));
        world->update(shiptest::FRAME);
        const Ogre::Vector3 goal = start + Ogre::Vector3(0, 0, -1000);
        GoTowardPositionNode node(goal, world, ship);
        node.update(shiptest::FRAME);
        const Ogre::Vector3 aim = node.getTurnNode()->getPosition();
        if (c.dodged < 0)
        {
            EXPECT_TRUE(aim.positionEquals(goal, 0.01f)) << "case " << index;
            continue;
        }
        // The detour point stands a quarter of the rock's size out from the face the line meets (the
        // hull's margin aside), and as far again to the side.
        const size_t dodged = static_cast<size_t>(c.dodged);
        const float face = start.z - c.rocks[dodged].ahead + c.rocks[dodged].edge / 2.0f;
        const float r = made[dodged]->getRadius() / 4.0f;
        EXPECT_NEAR(aim.z, face + r, 10.0f) << "case " << index;
        EXPECT_FLOAT_EQ(aim.x, start.x - r) << "case " << index;
    }
}

TEST_F(GoTowardNodesTest, TheLongRangeHopAsksForAGravityTripOnlyBeyond1500)
{
    for (const float away : {1501.0f, 1500.0f})
    {
        Ship* ship = ready("kvCorvette", "Hopper" + std::to_string(static_cast<int>(away)));
        ASSERT_TRUE(ship->hasGravityDrive());
        ship->setPosition(Ogre::Vector3(away * 4.0f, 0, 0));
        GoTowardPositionNode node(ship->getPosition() + Ogre::Vector3(0, 0, -away), world, ship);
        ASSERT_TRUE(node.hasLongRangeHop()) << "on by default for a ship with a drive";
        node.update(shiptest::FRAME);
        const bool asked = held(ai(ship)).size() > 1 && held(ai(ship))[1] == AI_NODE_TRAVEL_TO_POSITION;
        EXPECT_EQ(asked, away > 1500.0f) << away;
    }
    Ship* fighter = ready("kvFighter", "NoDrive");
    GoTowardPositionNode node(Ogre::Vector3(0, 0, -5000), world, fighter);
    EXPECT_FALSE(node.hasLongRangeHop());
}

// A point inside another object can never be reached: the node used to dodge around the object
// forever. It now flies straight in and arrives within the object's radius plus its arrival distance.
TEST_F(GoTowardNodesTest, APointInsideAnotherObjectIsReachedAtThatObjectsSurface)
{
    Ship* ship = ready("kvFighter");
    const Ogre::Vector3 goal(0, 0, -900);
    PhysicalObject* rock = makeObject(OBJECT_ASTEROID, goal + Ogre::Vector3(20, 0, 0), 300.0f);
    world->update(shiptest::FRAME);
    GoToPositionNode node(goal, world, ship);
    node.start();
    node.update(shiptest::FRAME);
    EXPECT_EQ(node.getCoveringObject(), rock);
    EXPECT_TRUE(node.getTurnNode()->getPosition().positionEquals(goal, 0.01f)) << "no detour around it";
    ASSERT_TRUE(flyNode(node, 60.0f));
    EXPECT_LT(ship->getPosition().distance(goal), rock->getRadius() + node.getArrivalDistance());
}

TEST_F(GoTowardNodesTest, ARouteShrinksByOnePointPerArrivalAndEndsAtItsLastPoint)
{
    Ship* ship = ready("kvFighter");
    const std::vector<Ogre::Vector3> points = {Ogre::Vector3(0, 0, -300), Ogre::Vector3(300, 0, -300),
                                               Ogre::Vector3(300, 100, 0)};
    GoToPositionsNode node(points, world, ship);
    node.start();
    std::vector<size_t> sizes{node.getRoute().size()};
    bool finished = false;
    for (int frame = 0; frame < 60 * 120 && !finished; ++frame)
    {
        finished = node.update(shiptest::FRAME);
        if (!finished && node.getRoute().size() != sizes.back())
        {
            sizes.push_back(node.getRoute().size());
            EXPECT_EQ(node.getRoute().front(), points[points.size() - sizes.back()]);
        }
        world->update(shiptest::FRAME);
    }
    ASSERT_TRUE(finished);
    EXPECT_EQ(sizes, (std::vector<size_t>{3, 2, 1}));
    EXPECT_LT(ship->getPosition().distance(points.back()), ship->getRadius() + 10.0f);
}

TEST_F(GoTowardNodesTest, AnEmptyRouteOrderIsRefusedAndTheShipKeepsItsOrder)
{
    Ship* ship = ready("kvFighter");
    ai(ship).orderGoToPosition(Ogre::Vector3(0, 0, -800), false, false);
    ai(ship).update(shiptest::FRAME);
    EXPECT_EQ(ai(ship).orderGoToPositions({}, true, false), nullptr);
    ai(ship).update(shiptest::FRAME);
    EXPECT_EQ(ai(ship).getCurrentOrderType(), AI_NODE_GO_TO_POSITION);
    EXPECT_EQ(ai(ship).getRoute(), std::vector<Ogre::Vector3>{Ogre::Vector3(0, 0, -800)});
}

TEST_F(GoTowardNodesTest, LoadingReadsEveryGoTowardKeyAndTheFirstStepAppliesTheSpeed)
{
    Ship* ship = ready("kvCorvette");
    std::ostringstream out;
    out << "<aiNode>";
    writeRealElement(out, "aiNodeType", 6, 3);
    writeRealElement(out, "bDirectCommand", 1, 3);
    writeVector3Element(out, "goToPosition", Ogre::Vector3(1, 2, 3), 3);
    writeVector3Element(out, "appendPosition", Ogre::Vector3(4, 5, 6), 3);
    writeRealElement(out, "goToDistance", 7.5f, 3);
    writeRealElement(out, "goToSpeed", 12.5f, 3);
    out << "</aiNode>";
    const std::string saved = out.str();
    std::vector<char> buffer(saved.begin(), saved.end());
    buffer.push_back('\0');
    rapidxml::xml_document<char> document;
    document.parse<0>(buffer.data());

    GoToPositionNode node(Ogre::Vector3::ZERO, world, ship);
    node.loadXml(document.first_node());
    EXPECT_TRUE(node.isDirectCommand());
    EXPECT_EQ(node.getDestination(), Ogre::Vector3(1, 2, 3));
    EXPECT_EQ(node.getAppendPosition(), Ogre::Vector3(4, 5, 6));
    EXPECT_EQ(node.getFinalDestination(), Ogre::Vector3(5, 7, 9));
    EXPECT_FLOAT_EQ(node.getArrivalDistance(), 7.5f);
    EXPECT_FLOAT_EQ(node.getGoSpeed(), 12.5f);

    // Without "goToSpeed" the node keeps the ship's maximum speed. Loading leaves the throttle to the
    // order that runs (the node may only be queued); its first step applies the speed.
    document.first_node()->remove_node(document.first_node()->first_node("goToSpeed"));
    GoToPositionNode fresh(Ogre::Vector3::ZERO, world, ship);
    ship->setTargetSpeed(3.0f);
    fresh.loadXml(document.first_node());
    EXPECT_FLOAT_EQ(fresh.getGoSpeed(), ship->getMaxSpeed());
    EXPECT_FLOAT_EQ(ship->getTargetForwardSpeed(), -3.0f);
    fresh.update(shiptest::FRAME);
    EXPECT_FLOAT_EQ(ship->getTargetForwardSpeed(), -ship->getMaxSpeed());
}
