// The attack manoeuvres flown one by one against a target: the flank point in the target's own frame
// and its time limit, the tail run behind a moving target, the charge's roll and break-away, the
// carrier's posture, the missile patrol and the orbit on side thrusters.
#include <cmath>

#include "AITestSupport.h"
#include "ai/AttackNodes.h"
#include "ai/AttackPatternNodes.h"
#include "weapons/Hangar.h"

using namespace aitest;

namespace {
constexpr float DT = 0.1f;
constexpr float FRAME = shiptest::FRAME;
} // namespace

class AttackPatternNodesTest : public AIFixture
{
protected:
    // The target is of the ship's own side, so that its turrets leave the ship alone; the attack node
    // makes it the ship's target before any pattern runs, as here.
    Ship* spawnTarget(const char* shipID, const std::string& name, Ship* ship, const Ogre::Vector3& offset)
    {
        Ship* made = spawn(shipID, name, "player", ship->getPosition() + offset);
        ship->setTarget(made);
        return made;
    }
    // Every draw answers its highest face: positive signs, the longest offsets, the last choice.
    void highestDraws()
    {
        setAIRandomSource([](int n) { return n > 0 ? n - 1 : 0; });
    }
    // One pattern step and one world frame; the pattern's answer.
    bool flyStep(AttackPatternNode& pattern)
    {
        const bool finished = pattern.update(FRAME);
        world->update(FRAME);
        return finished;
    }
    static Ogre::Quaternion yawed(float degrees) { return Ogre::Quaternion(Ogre::Degree(degrees), Ogre::Vector3::UNIT_Y); }
};

// The flank point lies on the far side from the ship on both level axes of the target's own frame; the
// time allowed is the flight to that point in the world, plus five seconds.
TEST_F(AttackPatternNodesTest, TheFlankPointIsTakenInTheTargetsFrameAndTheRunEndsWhenItsTimeIsUp)
{
    highestDraws();
    struct Case
    {
        Ogre::Vector3 shipOffset; // from the target, in the world
        float xSign, zSign;       // of the flank offset
    };
    // The target is yawed a quarter turn: its own x axis lies along the world's -z, its z along +x.
    const Case cases[] = {{{700, 0, -300}, -1.0f, -1.0f}, {{-700, 0, 300}, 1.0f, 1.0f}, {{300, 0, 700}, 1.0f, -1.0f}};
    int index = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(index);
        const Ogre::Vector3 where(index * 10000.0f, 0, 0);
        Ship* ship = spawn("kvFrigate", "Flanker" + std::to_string(index), "player", where + c.shipOffset);
        Ship* target = spawnTarget("kvCruiser", "Target" + std::to_string(index++), ship, -c.shipOffset);
        target->setOrientation(yawed(90.0f));
        FlankPatternNode flank(target, world, ship);
        flank.setupRange();
        flank.update(DT);
        ASSERT_EQ(flank.getFlankStage(), 1) << "within 1.5 engage ranges the approach is over at once";
        flank.update(DT);
        ASSERT_EQ(flank.getFlankStage(), 2);

        // The engage range (1430) is farther than the target: half the distance to it.
        const float d = 0.5f * c.shipOffset.length();
        const Ogre::Vector3& offset = flank.getFlankPosition();
        EXPECT_NEAR(offset.x, c.xSign * d, 0.01f);
        EXPECT_NEAR(offset.z, c.zSign * d, 0.01f);
        const float vertical = std::floor(3.0f * ship->getRadius()) - 1.0f;
        EXPECT_FLOAT_EQ(offset.y, vertical) << "the largest draw stays below three ship radii";
        const Ogre::Vector3 point = target->getPosition() + target->getOrientation() * offset;
        const float allowed = ship->getPosition().distance(point) / ship->getMaxSpeed() + 5.0f;
        EXPECT_NEAR(flank.getTimer(), allowed, 0.01f);

        // The run heads for the point, which turns and moves with the target.
        flank.update(DT);
        EXPECT_TRUE(flank.getFlankPoint().positionEquals(point, 0.01f));
        target->setOrientation(yawed(-30.0f));
        target->setPosition(where + Ogre::Vector3(0, 200, 0));
        flank.update(DT);
        EXPECT_TRUE(flank.getFlankPoint().positionEquals(target->getPosition() + yawed(-30.0f) * offset, 0.01f));

        // Held where it is, the ship never gets there: the run gives up once its time is spent.
        float spent = 2.0f * DT;
        for (; flank.getFlankStage() == 2 && spent < 100.0f; spent += DT)
            flank.update(DT);
        EXPECT_EQ(flank.getFlankStage(), 3);
        EXPECT_NEAR(spent, allowed, 2.0f * DT);
    }
}

// The run-in heads for a point behind the target where the target is now, so a tail on a moving
// target ends behind it; a target that gets away ends the run-in after 15 s.
TEST_F(AttackPatternNodesTest, TheTailRunFollowsAMovingTargetForAtMost15Seconds)
{
    highestDraws();
    struct Case
    {
        float targetSpeed;
        bool catchesUp;
    };
    const Case cases[] = {{40.0f, true}, {1000.0f, false}};
    int index = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.targetSpeed);
        const Ogre::Vector3 start(index * 20000.0f, 0, 0);
        Ship* ship = spawn("kvFighter", "Tail" + std::to_string(index), "player", start);
        Ship* target = spawnTarget("kvCruiser", "Runner" + std::to_string(index++), ship, {-1200, 0, -1200});
        target->setOrientation(yawed(45.0f)); // heading away from the fighter
        const Ogre::Vector3 heading = target->getOrientation() * Ogre::Vector3::NEGATIVE_UNIT_Z;
        TailPatternNode tail(target, world, ship);
        tail.setupRange();
        tail.update(FRAME);
        ASSERT_EQ(tail.getStage(), 1);
        const Ogre::Vector3 behind = target->getOrientation() * tail.getBehindPosition();
        EXPECT_FLOAT_EQ(tail.getBehindPosition().z, 0.5f * ship->getEngageRangeOrDefault()) << "astern";

        float t = 0.0f;
        float nearest = 1e9f;
        for (; tail.getStage() == 1 && t < 30.0f; t += FRAME)
        {
            target->setPosition(target->getPosition() + heading * c.targetSpeed * FRAME);
            tail.update(FRAME);
            if (tail.getStage() == 1)
            {
                ASSERT_TRUE(tail.getBehindPoint().positionEquals(target->getPosition() + behind, 0.01f)) << t;
                nearest = std::min(nearest, ship->getPosition().distance(tail.getBehindPoint()));
            }
            world->update(FRAME);
        }
        EXPECT_EQ(tail.getStage(), 2);
        EXPECT_LT(t, 15.0f + 3.0f * FRAME);
        if (c.catchesUp)
            EXPECT_LT(nearest, 3.0f * ship->getRadius()) << "the run-in meets the point behind the target";
        else
            EXPECT_NEAR(t, 15.0f, 3.0f * FRAME);
    }
}

// A fighter rolls at full rate through the charge on one draw in two and stops rolling once in range;
// the break-away after it lasts at most 10 s, then the pattern is done and back at its first step.
TEST_F(AttackPatternNodesTest, AChargingFighterRollsOnAnEvenChanceAndBreaksAwayForAtMost10Seconds)
{
    struct Case
    {
        int face; // every draw but the signs
        bool rolls;
    };
    const Case cases[] = {{5, true}, {4, false}};
    int index = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.face);
        setAIRandomSource([face = c.face](int n) { return n == 2 ? 1 : face; });
        const Ogre::Vector3 start(index * 20000.0f, 0, 0);
        Ship* ship = spawn("kvFighter", "Charger" + std::to_string(index), "player", start);
        Ship* target = spawnTarget("kvCruiser", "Anvil" + std::to_string(index++), ship, {0, 0, -1500});
        ChargePatternNode charge(target, world, ship);
        charge.setupRange();
        flyStep(charge);
        ASSERT_EQ(charge.getStage(), 1);
        charge.update(FRAME);
        EXPECT_EQ(ship->getTurnRequest().z != 0.0f, c.rolls) << "the target lies dead ahead and level";
        world->update(FRAME);

        float t = 0.0f;
        for (; charge.getStage() == 1 && t < 60.0f; t += FRAME)
            flyStep(charge);
        ASSERT_GE(charge.getStage(), 2) << "closed in";
        EXPECT_LT(ship->getPosition().distance(target->getPosition()), 0.33f * ship->getEngageRangeOrDefault() + 50.0f);
        flyStep(charge);
        ASSERT_EQ(charge.getStage(), 3);

        // The target drifts away with the break-away point: the run ends on its time.
        t = 0.0f;
        bool finished = false;
        for (; !finished && t < 30.0f; t += FRAME)
        {
            target->setPosition(target->getPosition() + Ogre::Vector3(0, 0, -500.0f * FRAME));
            finished = flyStep(charge);
        }
        EXPECT_TRUE(finished);
        EXPECT_NEAR(t, 10.0f, 2.0f * FRAME);
        EXPECT_EQ(charge.getStage(), 0);
    }
}

// Under the defend posture the carrier holds at its engage range and launches; under the others it
// closes in to its turret range and launches once within the engage range.
TEST_F(AttackPatternNodesTest, TheCarrierHoldsAtItsEngageRangeOnlyWhenDefending)
{
    struct Case
    {
        int posture;
        float distance;
        bool closesIn;
        bool launches;
    };
    // Engage range 3600, turret range 600.
    const Case cases[] = {{AI_POSTURE_DEFEND, 3000.0f, false, true},  {AI_POSTURE_DEFEND, 5000.0f, true, false},
                          {AI_POSTURE_ENGAGE, 3000.0f, true, true},   {AI_POSTURE_PURSUE, 5000.0f, true, false},
                          {AI_POSTURE_ENGAGE, 500.0f, false, true}};
    int index = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(index);
        const Ogre::Vector3 start(index * 30000.0f, 0, 0);
        Ship* carrier = spawn("kvCarrier", "Ark" + std::to_string(index), "player", start);
        Ship* target = spawnTarget("kvFighter", "Gnat" + std::to_string(index++), carrier, {0, 0, -c.distance});
        ai(carrier).setAIPosture(c.posture);
        ASSERT_TRUE(carrier->hasHangar());
        CarrierPatternNode pattern(target, world, carrier);
        pattern.setupRange();
        pattern.update(FRAME);
        EXPECT_FLOAT_EQ(-carrier->getTargetForwardSpeed(), c.closesIn ? carrier->getMaxSpeed() : 0.0f);
        EXPECT_EQ(carrier->getHangar()->isLaunchRequested(), c.launches);
    }
}

// The missile ship circles the target at 0.9 of its engage range and fires only within that range.
TEST_F(AttackPatternNodesTest, TheMissilePatrolCirclesInsideItsRangeAndFiresOnlyThere)
{
    Ship* ship = spawn("kvCorvette", "Sting");
    Ship* target = spawnTarget("kvCruiser", "Hulk", ship, {0, 0, -2500});
    const float range = ship->getEngageRangeOrDefault();
    MissilePatrolPatternNode patrol(target, world, ship);
    patrol.setupRange();
    float farthestLate = 0.0f;
    for (float t = 0.0f; t < 120.0f; t += FRAME)
    {
        patrol.update(FRAME);
        const float distance = ship->getPosition().distance(target->getPosition());
        ASSERT_EQ(ship->isPrimaryFire(), distance < range) << t;
        if (t > 60.0f)
            farthestLate = std::max(farthestLate, distance);
        world->update(FRAME);
    }
    EXPECT_GT(farthestLate, 0.5f * range) << "a round, not a run at the target";
    EXPECT_LT(farthestLate, range) << "settled on its round within range";
}

// On arrival the orbiting fighter lets go of flight assist and pushes on one side thruster every
// step, firing when aimed, until the target is farther than 0.8 of its close range.
TEST_F(AttackPatternNodesTest, TheOrbitThrustsSidewaysWithoutFlightAssistUntilTheTargetGetsAway)
{
    highestDraws(); // the third thruster: right
    Ship* ship = spawn("kvFighter", "Moth");
    Ship* target = spawnTarget("kvCruiser", "Lamp", ship, {0, 0, -900});
    SmartThrustOrbitPatternNode orbit(target, world, ship);
    orbit.setupRange();
    for (float t = 0.0f; orbit.getStage() < 2 && t < 60.0f; t += FRAME)
        flyStep(orbit);
    ASSERT_EQ(orbit.getStage(), 2);
    EXPECT_EQ(orbit.getRandomThrust(), 2);
    // In range of the lead point, which lies short of the target.
    EXPECT_LT(ship->getPosition().distance(target->getPosition()), 0.6f * ship->getEngageRangeOrDefault());
    for (int frame = 0; frame < 60; ++frame)
    {
        ASSERT_FALSE(orbit.update(FRAME));
        EXPECT_FALSE(ship->isFlightAssist());
        EXPECT_TRUE(ship->rightFired());
        world->update(FRAME);
    }
    const float away = 0.8f * ship->getEngageRangeOrDefault() + 10.0f;
    target->setPosition(ship->getPosition() + Ogre::Vector3(0, 0, -away));
    EXPECT_TRUE(orbit.update(FRAME));
    EXPECT_EQ(orbit.getStage(), 0);
}
