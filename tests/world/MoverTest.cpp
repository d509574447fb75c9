// Thrust limits, flight assist, turning steps and the stabiliser of a mover.
#include "WorldFixture.h"
#include "world/WorldManager.h"

using namespace worldtest;

class MoverTest : public WorldFixture
{
protected:
    // A ship with a 60 deg/s maximum on every axis and thrust steps of 10 units/s at 1/60 s frames.
    Ship* mover()
    {
        Ship* ship = makeShip(Ogre::Vector3::ZERO);
        ship->setTurnRates(60, 60, 60);
        ship->setAcceleration(600);
        ship->setMaxSpeed(100);
        ship->setFrameTime(1.0f / 60.0f);
        return ship;
    }
    static float fullStep() { return Ogre::Degree(60).valueRadians() / 60.0f; }
};

TEST_F(MoverTest, FlightAssistLandsOnTheTargetSpeedAndCancelsDrift)
{
    Ship* ship = mover();
    ship->setFlightAssist(true);
    ship->setTargetSpeed(100);
    ship->setLinearVelocity(3, -0.5f, -95);
    ship->applyFlightAssist();
    EXPECT_FLOAT_EQ(ship->getThrustRequest().z, -5.0f) << "the full step of -10 is cut to the target";
    EXPECT_FLOAT_EQ(ship->getThrustRequest().x, -3.0f) << "drift stops exactly at zero";
    EXPECT_FLOAT_EQ(ship->getThrustRequest().y, 0.5f);
    ship->applyThrust();
    EXPECT_NEAR(ship->getLinearVelocity().distance(Ogre::Vector3(0, 0, -100)), 0.0f, 1e-4f);
    EXPECT_FALSE(ship->forwardFired()) << "applying clears the fired flags";
}

TEST_F(MoverTest, PilotThrustOnAnAxisOverridesTheAssistThere)
{
    Ship* ship = mover();
    ship->setFlightAssist(true);
    ship->setLinearVelocity(5, 0, 0);
    ship->thrustRight(true);
    ship->applyFlightAssist();
    EXPECT_FLOAT_EQ(ship->getThrustRequest().x, 10.0f);
    EXPECT_TRUE(ship->rightFired());
}

TEST_F(MoverTest, ThrustLimitsAndFiredFlags)
{
    Ship* ship = mover();
    ship->setLinearVelocity(0, 100, 0);
    ship->thrustUp(true);
    EXPECT_EQ(ship->getThrustRequest().y, 0.0f) << "no request at max speed";
    EXPECT_FALSE(ship->upFired());
    EXPECT_FALSE(ship->isThrusting());

    ship->setLinearVelocity(0, 0, 4);
    ship->thrustForward(true);
    EXPECT_FLOAT_EQ(ship->getThrustRequest().z, -4.0f) << "stop at zero";
    ship->applyThrust();

    // A step of 0.005 moves the ship but counts as no firing.
    ship->setAcceleration(0.3f);
    ship->setLinearVelocity(0, 0, 0);
    ship->clearThrusting();
    ship->thrustRight(true);
    EXPECT_FALSE(ship->rightFired());
    EXPECT_FALSE(ship->isThrusting());
    ship->applyThrust();
    EXPECT_NEAR(ship->getLinearVelocity().x, 0.005f, 1e-6f);
}

TEST_F(MoverTest, StabiliserStopsSmallSpinsAndBrakesLargeOnes)
{
    Ship* ship = mover();
    ship->setAngularVelocity(0, 0.01f, 0);
    ship->applyTurning();
    EXPECT_EQ(ship->getAngularVelocity().y, 0.0f);

    ship->setAngularVelocity(0.02f, 0, 0);
    ship->applyTurning();
    EXPECT_NEAR(ship->getAngularVelocity().x, 0.02f - fullStep(), 1e-6f);

    ship->setManeuveringDisabled(true);
    ship->setAngularVelocity(0, 0, 0.5f);
    ship->applyTurning();
    EXPECT_FLOAT_EQ(ship->getAngularVelocity().z, 0.5f) << "a tumbling ship is left alone";
}

TEST_F(MoverTest, TurningStepsAndTheDeadBand)
{
    Ship* ship = mover();
    EXPECT_FALSE(ship->turnByAngles(0.2f, -0.3f, 5.0f));
    EXPECT_EQ(ship->getTurnRequest().y, 0.0f) << "yaw inside the 0.25 degree band";
    EXPECT_FLOAT_EQ(ship->getTurnRequest().x, -fullStep()) << "pitch down";
    EXPECT_FLOAT_EQ(ship->getTurnRequest().z, fullStep()) << "roll left";
    ship->applyTurning();

    Ship* other = mover();
    EXPECT_TRUE(other->turnByAngles(0.25f, 0.25f, 90.0f));
    EXPECT_GT(other->getTurnRequest().z, 0.0f) << "roll does not count for alignment but still turns";

    // Already turning faster than asked: the step corrects by the difference, scaled by the frame time.
    Ship* fast = mover();
    fast->setAngularVelocity(0, 1.0f, 0);
    fast->yawLeft(0.5f);
    EXPECT_FLOAT_EQ(fast->getTurnRequest().y, -0.5f / 60.0f);
    // Degrees are clamped to the axis maximum only for the expected sign.
    Ship* clamp = mover();
    clamp->yawLeftDegrees(500.0f);
    EXPECT_FLOAT_EQ(clamp->getTurnRequest().y, fullStep());
    clamp->setAngularVelocity(0, 0, 0);
    clamp->yawRightDegrees(30.0f); // wrong sign: a correction step toward +30 deg/s, unclamped
    EXPECT_FLOAT_EQ(clamp->getTurnRequest().y, Ogre::Degree(30).valueRadians() / 60.0f);
}

// From rest the clamp cannot show: a full step is taken whether the rate asked is 60 or 500 deg/s. A
// mover already turning at 70 deg/s (faster than its 60 maximum) tells them apart: clamped to 60 the
// step corrects the rate down by 10 deg/s; unclamped it would speed up by a full step.
TEST_F(MoverTest, DegreeTurnsClampToTheAxisMaximumFromATurningStart)
{
    struct Case
    {
        const char* name;
        void (Mover::*turn)(float);
        int axis;          // 0 pitch (x), 1 yaw (y), 2 roll (z)
        float startDeg;    // the axis rate before the command, degrees per second
        float askedDeg;    // the value given to the command
        float stepDeg;     // the request of the frame, degrees per second
    };
    const Case cases[] = {
        {"yaw left, clamped", &Mover::yawLeftDegrees, 1, 70, 500, -10},
        {"yaw right, clamped", &Mover::yawRightDegrees, 1, -70, -500, 10},
        {"pitch up, clamped", &Mover::pitchUpDegrees, 0, 70, 500, -10},
        {"pitch down, clamped", &Mover::pitchDownDegrees, 0, -70, -500, 10},
        {"roll left, clamped", &Mover::rollLeftDegrees, 2, 70, 500, -10},
        {"roll right, clamped", &Mover::rollRightDegrees, 2, -70, -500, 10},
        {"within the maximum: the value is the rate", &Mover::yawLeftDegrees, 1, 50, 40, -10},
        {"below the asked rate: a full step", &Mover::pitchUpDegrees, 0, 20, 500, 60},
        {"wrong sign: unclamped, toward the value", &Mover::rollRightDegrees, 2, 70, 90, 20},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Ship* ship = mover();
        Ogre::Vector3 start = Ogre::Vector3::ZERO;
        start[c.axis] = Ogre::Degree(c.startDeg).valueRadians();
        ship->setAngularVelocity(start.x, start.y, start.z);
        (ship->*c.turn)(c.askedDeg);
        Ogre::Vector3 expected = Ogre::Vector3::ZERO;
        expected[c.axis] = Ogre::Degree(c.stepDeg).valueRadians() / 60.0f;
        EXPECT_NEAR(ship->getTurnRequest().distance(expected), 0.0f, 1e-6f) << ship->getTurnRequest();
    }
}

TEST_F(MoverTest, KinematicMoveCarriesTheNodeInItsOwnAxes)
{
    Ship* ship = mover();
    ship->getSceneNode()->yaw(Ogre::Degree(90));
    ship->thrustForward(false);
    ship->moveKinematic();
    // Facing -X after the yaw: 10 units/s for 1/60 s.
    EXPECT_NEAR(ship->getSceneNode()->getPosition().x, -10.0f / 60.0f, 1e-5f);
    EXPECT_EQ(ship->getThrustRequest(), Ogre::Vector3::ZERO);
}

TEST_F(MoverTest, NodeSteeringTurnsTowardThePointAtMostTheAxisMaximumPerFrame)
{
    // Node at the origin facing -Z; 60 deg/s at 1/60 s frames allows 1 degree a frame.
    struct Case { const char* name; float yawToPoint; float pitchToPoint; float yawTurned; float pitchTurned; };
    const Case cases[] = {
        {"far left: a full frame's turn", 45.0f, 0.0f, 1.0f, 0.0f},
        {"far right", -45.0f, 0.0f, -1.0f, 0.0f},
        {"close: the whole remaining angle", 0.5f, 0.0f, 0.5f, 0.0f},
        {"inside the 0.1 degree band: no turn", 0.05f, 0.0f, 0.0f, 0.0f},
        {"above: pitch up", 0.0f, 30.0f, 0.0f, 1.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Ship* ship = mover();
        const Ogre::Quaternion aim = Ogre::Quaternion(Ogre::Degree(c.yawToPoint), Ogre::Vector3::UNIT_Y) *
                                     Ogre::Quaternion(Ogre::Degree(c.pitchToPoint), Ogre::Vector3::UNIT_X);
        const Ogre::Vector3 start = ship->getPosition();
        ship->rotateNodeTowardPoint(start + aim * Ogre::Vector3(0, 0, -1000));
        const Ogre::Quaternion turned = ship->getSceneNode()->getOrientation();
        EXPECT_NEAR(turned.getYaw().valueDegrees(), c.yawTurned, 1e-3f);
        EXPECT_NEAR(turned.getPitch().valueDegrees(), c.pitchTurned, 1e-3f);
        EXPECT_EQ(ship->getPosition(), start) << "steering turns the node only";
    }
}
