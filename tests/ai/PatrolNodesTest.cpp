// Patrol nodes: the entry angle by where the ship lies, the legs around the circle, the angle's
// wrap, the object patrol's moving circle, and a running patrol carried through a save.
#include <cmath>
#include <sstream>

#include "AITestSupport.h"
#include "ai/TravelNodes.h"
#include "ai/TurnNodes.h"

using namespace aitest;

// Steps PatrolPositionNode and PatrolObjectNode by hand and checks the stage, angle and
// destination they report. In stage 1 a node heads for the centre; in stage 2 it has come within
// reach and picks its entry angle; in stage 3 it flies to a circle point; in stage 4 it has
// arrived and picks the next angle, then returns to 3. Each change takes an update of its own, so
// updates often come in pairs. The direction is already fixed once a node is constructed, so
// loadDie has to run before that.
class PatrolNodesTest : public AIFixture
{
protected:
    // The ship has been through one world step before a test builds a node on it.
    Ship* ready(const char* shipID, const Ogre::Vector3& at)
    {
        Ship* ship = spawn(shipID, "Alpha", "player", at);
        world->update(shiptest::FRAME);
        return ship;
    }
    static float degrees(float radians) { return Ogre::Radian(radians).valueDegrees(); }
    // The circle point at the angle (degrees) around the centre.
    static Ogre::Vector3 circlePoint(const PatrolPositionNode& node, const Ogre::Vector3& centre, float angle)
    {
        // Angles count from +Z towards +X: 0 degrees lies on the +Z side, 90 on the +X side. The
        // points lie at half the node's circle radius, not on the full radius.
        const float a = Ogre::Degree(angle).valueRadians();
        return centre + Ogre::Vector3(std::sin(a), 0.0f, std::cos(a)) * node.getCircleRadius() * 0.5f;
    }
    // Puts the ship on the node's current point so that the next step arrives there.
    void arriveAtDestination(Ship* ship, PatrolPositionNode& node)
    {
        ship->setPosition(node.getFinalDestination());
    }
};

TEST_F(PatrolNodesTest, TheEntryAngleFollowsTheQuarterTheShipLiesInAndTheDirection)
{
    struct Case
    {
        float x, z;
        float forward, backward; // patrolDirection +1, -1
    };
    // Each quarter is entered at one of its two borders: forward at the upper, backward at the
    // lower. (5, -5) lies at 135 degrees, between 90 and 180, so +1 gives 180 and -1 gives 90. For
    // (-5, 5) the upper border is 360, written as 0. A point on an axis gives 0 in both
    // directions.
    const Case cases[] = {{5, 5, 90, 0},   {5, -5, 180, 90}, {-5, -5, 270, 180}, {-5, 5, 0, 270},
                          {0, 5, 0, 0},    {5, 0, 0, 0},     {0, 0, 0, 0}};
    for (const Case& c : cases)
    {
        EXPECT_FLOAT_EQ(PatrolPositionNode::startAngleDegrees(c.x, c.z, 1), c.forward) << c.x << ", " << c.z;
        EXPECT_FLOAT_EQ(PatrolPositionNode::startAngleDegrees(c.x, c.z, -1), c.backward) << c.x << ", " << c.z;
    }
}

TEST_F(PatrolNodesTest, APatrolFliesToTheCentreThenEntersAtNinetyDegreesAndStepsOn)
{
    loadDie(1); // direction +1, legs of 31 degrees
    const Ogre::Vector3 centre(1000, 50, -2000);
    Ship* ship = ready("kvFighter", centre + Ogre::Vector3(3000, 0, 3000));
    PatrolPositionNode node(centre, 400.0f, world, ship);
    EXPECT_EQ(node.getPatrolDirection(), 1);
    EXPECT_FLOAT_EQ(node.getCircleRadius(), ship->getRadius() + 400.0f);
    EXPECT_FLOAT_EQ(node.getPatrolRadius(), 400.0f) << "the radius the patrol was ordered with";
    node.start();
    EXPECT_EQ(node.getStage(), 1);
    EXPECT_EQ(node.getDestination(), centre);
    EXPECT_FLOAT_EQ(node.getArrivalDistance(), node.getCircleRadius() * 1.5f);

    // On its way in from the +x, +z quarter, and still there when it comes within reach of the centre.
    for (int frame = 0; frame < 60 * 120 && node.getStage() == 1; ++frame)
    {
        // The node sets the steering first and the world then moves the ship. The update that
        // reaches stage 2 must also return false, since a patrol is not finished by arriving at
        // its centre.
        EXPECT_FALSE(node.update(shiptest::FRAME));
        world->update(shiptest::FRAME);
    }
    // If the ship never gets there, the loop runs out of frames in stage 1 and the test stops
    // here.
    ASSERT_EQ(node.getStage(), 2);
    // The expected 90 degrees holds only for a ship in the +x, +z quarter, so its quarter is
    // confirmed before the entry angle is picked.
    const Ogre::Vector3 v = ship->getPosition() - centre;
    ASSERT_GT(v.x, 0.0f);
    ASSERT_GT(v.z, 0.0f);
    node.update(shiptest::FRAME);
    EXPECT_EQ(node.getStage(), 3);
    EXPECT_NEAR(degrees(node.getAngle()), 90.0f, 0.01f);
    EXPECT_TRUE(node.getDestination().positionEquals(circlePoint(node, centre, 90.0f), 0.01f))
        << "the point on the +X side, at half the circle radius";
    // The reach shrinks from one and a half circle radii around the centre to the ship's own
    // radius at a circle point.
    EXPECT_FLOAT_EQ(node.getArrivalDistance(), ship->getRadius());

    // Two legs of 31 degrees from the entry: 90 + 31 = 121, then 121 + 31 = 152.
    for (const float expected : {121.0f, 152.0f})
    {
        arriveAtDestination(ship, node);
        // This update only notices the arrival; the next one turns the angle and sets the new
        // destination.
        node.update(shiptest::FRAME);
        EXPECT_EQ(node.getStage(), 4);
        node.update(shiptest::FRAME);
        EXPECT_EQ(node.getStage(), 3);
        EXPECT_NEAR(degrees(node.getAngle()), expected, 0.01f);
        EXPECT_TRUE(node.getDestination().positionEquals(circlePoint(node, centre, expected), 0.01f));
    }
}

TEST_F(PatrolNodesTest, TheAngleStaysWithinAFullTurn)
{
    loadDie(0); // direction -1, legs of 30 degrees
    const Ogre::Vector3 centre(0, 0, 0);
    // About 28 units from the centre, far inside the reach of at least 600, so no flight is needed
    // to leave stage 1.
    Ship* ship = ready("kvFighter", Ogre::Vector3(20, 0, 20));
    PatrolPositionNode node(centre, 400.0f, world, ship);
    ASSERT_EQ(node.getPatrolDirection(), -1);
    node.start();
    node.update(shiptest::FRAME); // within reach of the centre
    node.update(shiptest::FRAME); // enters at 0 degrees
    ASSERT_NEAR(degrees(node.getAngle()), 0.0f, 0.01f);
    arriveAtDestination(ship, node);
    node.update(shiptest::FRAME);
    node.update(shiptest::FRAME);
    EXPECT_NEAR(degrees(node.getAngle()), 330.0f, 0.01f) << "0 - 30 wraps to 330";
    // Thirty legs of 30 degrees make 900 degrees, two and a half turns, so the wrap below zero is
    // crossed again on the way.
    for (int leg = 0; leg < 30; ++leg)
    {
        arriveAtDestination(ship, node);
        node.update(shiptest::FRAME);
        node.update(shiptest::FRAME);
        ASSERT_GE(node.getAngle(), 0.0f);
        ASSERT_LE(node.getAngle(), Ogre::Math::TWO_PI);
    }
}

TEST_F(PatrolNodesTest, AnObjectPatrolCarriesItsCircleAlongWithTheObject)
{
    loadDie(1);
    PhysicalObject* rock = makeObject(OBJECT_ASTEROID, Ogre::Vector3(500, 0, 0), 100.0f);
    Ship* ship = ready("kvFighter", Ogre::Vector3(600, 0, 100));
    PatrolObjectNode node(rock, 300.0f, world, ship);
    // The circle grows by 1.1 times the object's radius so that it clears the object, while the
    // reported patrol radius stays the one ordered.
    EXPECT_FLOAT_EQ(node.getCircleRadius(), ship->getRadius() + 300.0f + 1.1f * rock->getRadius());
    EXPECT_FLOAT_EQ(node.getPatrolRadius(), 300.0f);
    node.start();
    EXPECT_EQ(ship->getTarget(), rock);
    EXPECT_TRUE(node.shouldAvoid(rock)) << "the patrolled object is always flown around";
    // One update to come within reach of the rock, one to enter the circle.
    node.update(shiptest::FRAME);
    node.update(shiptest::FRAME);
    ASSERT_EQ(node.getStage(), 3);
    // Measured from the rock, so that it can be compared after the rock has moved.
    const Ogre::Vector3 offset = node.getFinalDestination() - rock->getPosition();

    rock->setPosition(Ogre::Vector3(-700, 0, 400));
    node.update(shiptest::FRAME);
    // The same offset around the new place shows that the circle moved without the angle being
    // picked anew.
    EXPECT_TRUE((node.getFinalDestination() - rock->getPosition()).positionEquals(offset, 0.01f));
    EXPECT_EQ(node.getPatrolCentre(), rock->getPosition());
    EXPECT_EQ(node.getDescription(), "Patroling around " + rock->getName());
}

TEST_F(PatrolNodesTest, ARunningPatrolSavedOnItsCircleContinuesTowardTheSamePoint)
{
    loadDie(0);
    const Ogre::Vector3 centre(-300, 40, 700);
    Ship* ship = ready("kvFighter", centre + Ogre::Vector3(30, 0, 30));
    PatrolPositionNode node(centre, 250.0f, world, ship);
    node.start();
    node.update(shiptest::FRAME);
    node.update(shiptest::FRAME);
    arriveAtDestination(ship, node);
    node.update(shiptest::FRAME);
    node.update(shiptest::FRAME); // on the circle at 330 degrees, heading for the next point
    node.setGoSpeed(33.0f);
    node.setAppendPosition(Ogre::Vector3(1, 2, 3));
    std::ostringstream out;
    node.saveXml(out, true);
    const std::string saved = out.str();
    EXPECT_NE(saved.find("<mRotHorizontal attr1=\"330\"/>"), std::string::npos) << "written in degrees";

    std::vector<char> buffer(saved.begin(), saved.end());
    // The parser works in place on a zero-terminated buffer, and its nodes point into it, so the
    // buffer has to outlive the document.
    buffer.push_back('\0');
    rapidxml::xml_document<char> document;
    document.parse<0>(buffer.data());
    loadDie(1); // the copy draws the other direction; the save must win
    // Centre and radius differ from the saved ones, so the checks below pass only if loadXml
    // replaces them.
    PatrolPositionNode copy(Ogre::Vector3::ZERO, 100.0f, world, ship); // as the restore makes it
    copy.start();
    copy.loadXml(document.first_node());
    EXPECT_EQ(copy.getStage(), 3);
    EXPECT_EQ(copy.getPatrolCentre(), centre);
    EXPECT_FLOAT_EQ(copy.getCircleRadius(), node.getCircleRadius());
    EXPECT_FLOAT_EQ(copy.getPatrolRadius(), 250.0f);
    EXPECT_EQ(copy.getPatrolDirection(), -1);
    EXPECT_NEAR(degrees(copy.getAngle()), 330.0f, 0.01f);
    EXPECT_TRUE(copy.getDestination().positionEquals(node.getDestination(), 0.01f));
    EXPECT_EQ(copy.getAppendPosition(), Ogre::Vector3(1, 2, 3));
    EXPECT_FLOAT_EQ(copy.getArrivalDistance(), node.getArrivalDistance());
    EXPECT_FLOAT_EQ(copy.getGoSpeed(), 33.0f);
    // The ship still stands at the entry point, one leg short of the saved one, so this step must
    // not count as an arrival.
    copy.update(shiptest::FRAME);
    EXPECT_EQ(copy.getStage(), 3) << "still on its way to the saved point";
    EXPECT_TRUE(copy.getTurnNode()->getPosition().positionEquals(node.getFinalDestination(), 0.01f));
}
