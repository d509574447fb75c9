// Turning and thrust nodes on real ships: the class variants' turning rules, the aim test, the
// thruster choice, levelling and backing away.
#include <cmath>
#include <memory>

#include "AITestSupport.h"
#include "ai/TurnNodes.h"
#include "common/MathFunctions.h"

using namespace aitest;

// Drives turning and thrusting nodes frame by frame on ships in a test world and checks what they
// ask for. A node's update() leaves a turn or thrust request on its ship and the following world
// step applies it, so a request is read between the two. The world step also gives the ship the
// frame time that scales its requests. An unrotated ship faces -Z with +Y up, so a point with
// negative z lies ahead of it. Loops that wait for an outcome have a frame limit, so a node that
// never gets there fails its test instead of hanging it.
class TurnNodesTest : public AIFixture
{
protected:
    // The node steps, then the world applies what it asked for.
    void stepWithWorld(AINode& node, float seconds)
    {
        for (float t = 0.0f; t < seconds - shiptest::FRAME / 2.0f; t += shiptest::FRAME)
        {
            node.update(shiptest::FRAME);
            world->update(shiptest::FRAME);
        }
    }
};

TEST_F(TurnNodesTest, ACapitalShipYawsFlatToAPointBehindItAndNeverRollsTowardIt)
{
    Ship* cruiser = spawn("kvCruiser");
    // The point lies behind, to the right and above, so the ship has a reason to yaw, to pitch and
    // to bank. A zero on the pitch or roll axis is then the node's rule at work and not a lack of
    // anything to correct.
    CapitalTurnToPositionNode node(Ogre::Vector3(400, 300, 1500), world, cruiser);
    bool pitchedOnceFacing = false;
    for (int frame = 0; frame < 60 * 40 && !pitchedOnceFacing; ++frame)
    {
        node.update(shiptest::FRAME);
        const Ogre::Vector3 request = cruiser->getTurnRequest();
        // Inside the window a frame may still ask for no pitch; the loop then goes on, and only
        // the first non-zero pitch request ends it.
        if (std::fabs(node.getYaw()) > CapitalTurnToPositionNode::PITCH_WINDOW)
            ASSERT_EQ(request.x, 0.0f) << "pitch held while yawing, frame " << frame;
        else
            pitchedOnceFacing = request.x != 0.0f;
        ASSERT_EQ(request.z, 0.0f) << "a level capital ship asks for no roll, frame " << frame;
        world->update(shiptest::FRAME);
    }
    EXPECT_TRUE(pitchedOnceFacing) << "within 5 degrees of yaw it pitches toward the point";
}

TEST_F(TurnNodesTest, OnlyAFrigateNearLevelRollsTowardThePoint)
{
    struct Case
    {
        const char* shipID;
        float rollDegrees;
        bool rolls;
    };
    // A capture ship steers by the frigate's rules.
    const Case cases[] = {{"kvFighter", 15.0f, true},
                          {"kvFrigate", 15.0f, false},
                          {"kvFrigate", 5.0f, true},
                          {"kvCaptureShip", 5.0f, true}};
    int index = 0;
    for (const Case& c : cases)
    {
        // Ships of earlier cases stay in the world, so the counter gives each one its own name:
        // Roller0, Roller1 and so on.
        Ship* ship = spawn(c.shipID, "Roller" + std::to_string(index++));
        ship->setOrientation(Ogre::Quaternion(Ogre::Degree(c.rollDegrees), Ogre::Vector3::UNIT_Z));
        world->update(shiptest::FRAME); // the ship's frame time, which scales every turn request
        // Seen from behind, the point is 300 right and 200 up, about 56 degrees right of vertical.
        // A positive roll about Z leans the ship left, leaving some 71 degrees to roll from a 15
        // degree start and 61 from 5. A zero request therefore can't mean the ship was already
        // lined up.
        std::unique_ptr<TurnToPositionNode> node(TurnToPositionNode::makeForShipClass(
            ship->getPosition() + Ogre::Vector3(300, 200, -1000), world, ship));
        // Levelling would roll the frigate too: only the roll toward the point is looked at here.
        node->setLevelRollWhenAligned(false);
        node->update(shiptest::FRAME);
        EXPECT_EQ(ship->getTurnRequest().z != 0.0f, c.rolls) << c.shipID << " rolled " << c.rollDegrees;
    }
}

TEST_F(TurnNodesTest, TheAimTestAnswersOnlyWhenSwitchedOnAndFacingThePoint)
{
    Ship* fighter = spawn("kvFighter");
    Ship* frigate = spawn("kvFrigate", "Frigate", "player", Ogre::Vector3(0, 0, 2000));
    // Rules out an unarmed ship as the cause of a false answer further down.
    ASSERT_TRUE(fighter->hasWeapons());
    ASSERT_TRUE(frigate->hasWeapons());
    const Ogre::Vector3 ahead(0, 0, -800);

    // The world is not stepped in this test, so neither ship turns: the answers change only with
    // the aim check, the skip and the point.
    TurnToPositionNode plain(ahead, world, fighter);
    plain.update(shiptest::FRAME);
    EXPECT_FALSE(plain.wasAimed()) << "aim check off: never aimed, even straight at the point";
    EXPECT_FALSE(plain.isAimed());

    plain.setAimCheck(true);
    plain.update(shiptest::FRAME);
    EXPECT_TRUE(plain.wasAimed());
    plain.skipAimCheckOnce();
    plain.update(shiptest::FRAME);
    EXPECT_TRUE(plain.wasAimed()) << "the plain node clears the skip before its test";
    plain.setPosition(fighter->getPosition() + Ogre::Vector3(800, 0, 0));
    plain.update(shiptest::FRAME);
    EXPECT_FALSE(plain.wasAimed()) << "a point off to the side is not aimed at";

    FrigateTurnToPositionNode heavy(frigate->getPosition() + ahead, world, frigate);
    heavy.setAimCheck(true);
    // The skip lasts for one update, so the second update, with the same ship and point, gives the
    // true answer.
    heavy.skipAimCheckOnce();
    heavy.update(shiptest::FRAME);
    EXPECT_FALSE(heavy.wasAimed()) << "the frigate's test consumes the skip";
    heavy.update(shiptest::FRAME);
    EXPECT_TRUE(heavy.wasAimed());
}

TEST_F(TurnNodesTest, TheThrustNodeFiresOneThrusterForTheFirstAxisStillFarOff)
{
    Ship* ship = spawn("kvCorvette");
    const float reach = ship->getRadius2();
    // Three times the reach counts as far off on an axis, while half of it, as in the fifth case,
    // calls for no thruster.
    const float far = reach * 3.0f;
    struct Case
    {
        Ogre::Vector3 offset; // in the ship's frame, which is the world's here
        Ogre::Vector3 velocity;
        Ogre::Vector3 request; // sign of the thrust asked for on each axis
    };
    const Case cases[] = {
        {Ogre::Vector3(far, far, far), Ogre::Vector3::ZERO, Ogre::Vector3(0, 1, 0)},    // up comes first
        {Ogre::Vector3(-far, 0, far), Ogre::Vector3::ZERO, Ogre::Vector3(-1, 0, 0)},    // then sideways
        {Ogre::Vector3(0, 0, -far), Ogre::Vector3::ZERO, Ogre::Vector3(0, 0, -1)},      // forward last
        {Ogre::Vector3(0, 0, far), Ogre::Vector3::ZERO, Ogre::Vector3(0, 0, 1)},        // or backward
        {Ogre::Vector3(reach * 0.5f, -reach * 0.5f, reach * 0.5f), Ogre::Vector3::ZERO, Ogre::Vector3::ZERO},
        // Closing fast on the vertical axis: that thruster rests and the next axis gets the push.
        {Ogre::Vector3(far, far, 0), Ogre::Vector3(0, 1000, 0), Ogre::Vector3(1, 0, 0)},
    };
    for (const Case& c : cases)
    {
        // One ship serves all the cases; putting it back at the origin, unrotated, makes a world
        // point equal to an offset in the ship's frame.
        ship->setPosition(Ogre::Vector3::ZERO);
        ship->setOrientation(Ogre::Quaternion::IDENTITY);
        world->update(shiptest::FRAME); // the ship's frame time, which scales every thrust request
        // Set after the world step, since a step at 1000 units per second would move the ship
        // before the node looked at its offset.
        ship->setLinearVelocity(c.velocity.x, c.velocity.y, c.velocity.z);
        ThrustToPositionNode node(c.offset, world, ship);
        // Without a thruster to fire the node has arrived: these points lie within the ship's radius.
        EXPECT_EQ(node.update(shiptest::FRAME), c.request == Ogre::Vector3::ZERO) << c.offset;
        const Ogre::Vector3 request = ship->getThrustRequest();
        // The two comparisons reduce a request to its sign, so -0.4 gives 0 - 1 = -1; the size
        // depends on the frame time and is not checked.
        for (int axis = 0; axis < 3; ++axis)
            EXPECT_EQ((request[axis] > 0.0f) - (request[axis] < 0.0f), static_cast<int>(c.request[axis]))
                << "offset " << c.offset << " axis " << axis;
        // Keeps this case's thrust from carrying over into the next one.
        ship->clearThrusting();
        world->update(shiptest::FRAME);
    }
}

TEST_F(TurnNodesTest, AThrustNodeWithinReachOnEveryAxisFinishesOnlyInsideItsArrivalDistance)
{
    Ship* ship = spawn("kvCorvette");
    const float reach = ship->getRadius2();
    world->update(shiptest::FRAME);
    // Each axis is within reach, yet the straight distance is 0.9 times the square root of 3,
    // about 1.56 times the reach. That is why the same point is too far for the first arrival
    // distance and near enough for the second.
    ThrustToPositionNode node(Ogre::Vector3(reach * 0.9f, reach * 0.9f, reach * 0.9f), world, ship);
    EXPECT_FLOAT_EQ(node.getArrivalDistance(), ship->getRadius());
    node.setArrivalDistance(reach); // the point lies farther than this
    EXPECT_FALSE(node.update(shiptest::FRAME));
    EXPECT_EQ(ship->getThrustRequest(), Ogre::Vector3::ZERO) << "no thruster for a point within reach";
    node.setArrivalDistance(ship->getRadius());
    EXPECT_TRUE(node.update(shiptest::FRAME));
}

TEST_F(TurnNodesTest, ReturnToNeutralLevelsPitchAndRollAtZeroThrottle)
{
    Ship* ship = spawn("kvFighter");
    ship->setOrientation(Ogre::Quaternion(Ogre::Degree(30), Ogre::Vector3::UNIT_Z) *
                         Ogre::Quaternion(Ogre::Degree(-25), Ogre::Vector3::UNIT_X));
    // A speed other than zero, so that the zero read after start() is the node's doing.
    ship->setTargetSpeed(40.0f);
    ReturnToNeutralNode node(world, ship);
    EXPECT_TRUE(node.isTemporary());
    node.start();
    EXPECT_EQ(ship->getTargetForwardSpeed(), 0.0f);
    EXPECT_TRUE(ship->isFlightAssist());
    bool finished = false;
    for (int frame = 0; frame < 60 * 10 && !finished; ++frame)
    {
        finished = node.update(shiptest::FRAME);
        world->update(shiptest::FRAME);
    }
    EXPECT_TRUE(finished);
    EXPECT_LT(std::fabs(quaternionRoll(ship->getOrientation()).valueDegrees()), 1.5f);
    EXPECT_LT(std::fabs(quaternionPitch(ship->getOrientation()).valueDegrees()), 1.5f);
    EXPECT_EQ(node.getDescription(), "Rotating to 0 pitch and roll...");
}

TEST_F(TurnNodesTest, MoveAwayBacksOffToAPointFixedAsternWhenAimed)
{
    Ship* ship = spawn("kvCorvette");
    PhysicalObject* rock = makeObject(OBJECT_ASTEROID, Ogre::Vector3(0, 0, -200), 50.0f);
    world->update(shiptest::FRAME);
    ship->setOrientation(Ogre::Quaternion(Ogre::Degree(90), Ogre::Vector3::UNIT_Y)); // facing -X
    MoveAwayFromObjectNode node(rock, world, ship);
    // Facing -X, the ship has its stern toward +X. The point is taken from the ship's heading and
    // not from the rock, which lies toward -Z and would otherwise put it toward +Z.
    const Ogre::Vector3 astern = ship->getPosition() + Ogre::Vector3(3.0f * ship->getRadius(), 0, 0);
    ASSERT_NE(node.getThrustNode(), nullptr);
    EXPECT_TRUE(node.getThrustNode()->getPosition().positionEquals(astern, 0.01f));
    // Facing -Z again, a point worked out afresh would lie toward +Z; the old one is now off the
    // ship's right side, hence the sideways thrust expected below.
    ship->setOrientation(Ogre::Quaternion::IDENTITY);
    node.update(shiptest::FRAME);
    EXPECT_TRUE(node.getThrustNode()->getPosition().positionEquals(astern, 0.01f)) << "turning does not move it";
    EXPECT_GT(ship->getThrustRequest().x, 0.0f) << "thrusts toward the fixed point";
    EXPECT_EQ(node.getTargetObject(), rock);
    EXPECT_EQ(node.getDescription(), "Moving away from " + rock->getDisplayName() + "...");

    node.setObject(rock); // re-aimed: astern of the ship as it lies now
    EXPECT_TRUE(node.getThrustNode()->getPosition().positionEquals(
        ship->getPosition() + Ogre::Vector3(0, 0, 3.0f * ship->getRadius()), 0.01f));
}
