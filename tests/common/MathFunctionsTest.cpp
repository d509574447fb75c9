/*
 * Pins the results of the number, vector, random and orientation helpers against worked values.
 * The random tests share the process-wide std::rand state: where draw order matters they seed it,
 * replay the expected draws by hand, seed it again and call the helper. The orientation tests use
 * a fixture that builds a fresh scene with a node under a parent, measure angles towards points,
 * and check that measuring leaves the node unchanged.
 */
#include "common/MathFunctions.h"
#include "support/HeadlessEngine.h"

#include <OgreSceneManager.h>
#include <OgreSceneNode.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

TEST(MathFunctions, ForwardSpeedTextFlipsSignAndRoundsUpToTenths)
{
    // The speed is negated, then rounded towards plus infinity: 12.34 becomes -12.34 and shows
    // -12.3, while -12.34 becomes 12.34 and shows 12.4. A magnitude of a tenth or less shows as a
    // bare 0, and a whole number such as 250 gets no decimal part.
    const struct
    {
        float velocity;
        const char* text;
    } cases[] = {
        {12.34f, "-12.3"}, {-12.34f, "12.4"}, {-5.55f, "5.6"}, {0.05f, "0"},
        {0.1f, "0"},       {-0.1f, "0"},      {-0.11f, "0.2"}, {-250.0f, "250"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(forwardSpeedText(c.velocity), c.text) << c.velocity;
}

TEST(MathFunctions, CeilingsToHundredthsAndTenths)
{
    EXPECT_NEAR(ceilHundredths(1.001f), 1.01f, 1e-6f);
    // 0.07 x 100 in double is just above 7; the displayed value must not jump to 0.08.
    EXPECT_NEAR(ceilHundredths(0.07f), 0.07f, 1e-6f);
    // Rounding up means towards plus infinity, so -1.005 goes to -1.00 and not to -1.01.
    EXPECT_NEAR(ceilHundredths(-1.005f), -1.0f, 1e-6f);
    EXPECT_NEAR(ceilTenths(2.01f), 2.1f, 1e-6f);
    EXPECT_EQ(ceilReal(-0.5f), -0.0f);
}

TEST(MathFunctions, MinMaxAndClamping)
{
    EXPECT_EQ(max3(1, 3, 2), 3);
    EXPECT_EQ(min3(1, 3, 2), 1);
    EXPECT_EQ(max3(2, 2, 1), 2);
    EXPECT_EQ(min3(3, 1, 1), 1);

    // The result is as if the upper limit were applied last: 0 is raised to 5, then lowered to 3.
    // With the lower limit last, each start would end at 5.
    for (float value : {0.0f, 4.0f, 10.0f})
    {
        float v = value;
        clampInPlace(v, 5, 3); // low above high: high wins
        EXPECT_EQ(v, 3.0f) << value;
    }
    float v = 7;
    clampInPlace(v, 0, 10);
    EXPECT_EQ(v, 7.0f);
    raiseTo(v, 8);
    EXPECT_EQ(v, 8.0f);
    lowerTo(v, 1);
    EXPECT_EQ(v, 1.0f);
}

TEST(MathFunctions, DistancesAndCentres)
{
    EXPECT_FLOAT_EQ(vectorDistance({0, 0, 0}, {3, 4, 0}), 5.0f);
    EXPECT_FLOAT_EQ(vectorSquaredDistance({1, 1, 1}, {4, 5, 1}), 25.0f);
    // The centre is that of the enclosing box, not the mean of the points: x runs from -5 to 3, y
    // from -2 to 4 and z from 3 to 9, which gives (-1, 1, 6). The mean would have z = 5.
    EXPECT_EQ(boundingBoxCentre({{1, -2, 3}, {-5, 4, 3}, {3, 0, 9}}), Ogre::Vector3(-1, 1, 6));
    EXPECT_EQ(boundingBoxCentre({{2, 2, 2}}), Ogre::Vector3(2, 2, 2));
    EXPECT_EQ(boundingBoxCentre({}), Ogre::Vector3::ZERO);

    Ogre::Vector3 a(-1, 2, -3);
    absVector(a);
    EXPECT_EQ(a, Ogre::Vector3(1, 2, 3));
    EXPECT_NEAR(radiansToDegrees(degreesToRadians(90)), 90.0f, 1e-4f);
}

TEST(MathFunctions, RandomHelpersWithoutARangeGiveTheNeutralValueAndDrawNothing)
{
    // A count of zero or less must not reach a modulo, where zero would divide by zero. The
    // neutral value is 0 or the zero vector, except for randomIntFrom, which gives back its start;
    // randomVectorInRange(5, 0) gives zero and not (5, 5, 5).
    const struct
    {
        const char* name;
        std::function<bool()> isNeutral;
    } cases[] = {
        {"randomInt(0)", [] { return randomInt(0) == 0; }},
        {"randomInt(-3)", [] { return randomInt(-3) == 0; }},
        {"randomIndex(0)", [] { return randomIndex(0) == 0; }},
        {"randomIntFrom(7, 0)", [] { return randomIntFrom(7, 0) == 7; }},
        {"randomIntFrom(7, -2)", [] { return randomIntFrom(7, -2) == 7; }},
        {"randomVectorInRange(5, 0)", [] { return randomVectorInRange(5, 0) == Ogre::Vector3::ZERO; }},
        {"randomSplitVector(0)", [] { return randomSplitVector(0) == Ogre::Vector3::ZERO; }},
        {"randomSplitVector(-4)", [] { return randomSplitVector(-4) == Ogre::Vector3::ZERO; }},
    };
    for (const auto& c : cases)
    {
        // The first number after seed 11 is noted, then the same seed is set again. If the helper
        // draws nothing, the next std::rand call returns that noted number.
        std::srand(11);
        const int expectedNext = std::rand();
        std::srand(11);
        EXPECT_TRUE(c.isNeutral()) << c.name;
        EXPECT_EQ(std::rand(), expectedNext) << c.name << " consumed a random number";
    }
}

TEST(MathFunctions, RandomValuesStayInRangeAndDrawInOrder)
{
    std::srand(3);
    for (int i = 0; i < 500; ++i)
    {
        const int r = randomInt(7);
        EXPECT_TRUE(r >= 0 && r < 7) << r;
        // The second argument is a count and not an upper bound: four values from -10 are -10 to
        // -7.
        const int f = randomIntFrom(-10, 4);
        EXPECT_TRUE(f >= -10 && f < -6) << f;
        const int s = randomSignedInt(3);
        EXPECT_TRUE(s == 3 || s == -3) << s;
    }

    // The same seed gives the same vector, drawn x, then y, then z.
    std::srand(5);
    // Each declarator is evaluated before the next, so the draws run x, y, z. Written as
    // constructor arguments, their order would be unspecified.
    const int x = 100 + std::rand() % 50, y = 100 + std::rand() % 50, z = 100 + std::rand() % 50;
    std::srand(5);
    EXPECT_EQ(randomVectorInRange(100, 50), Ogre::Vector3(x, y, z));

    std::srand(9);
    // One draw decides the sign: remainders 0 to 4 give -1, 5 to 9 give 1.
    const int sign = std::rand() % 10 < 5 ? -1 : 1;
    std::srand(9);
    EXPECT_EQ(randomSign(), sign);
}

TEST(MathFunctions, RandomSplitVectorPartsAddUpToTheTotal)
{
    for (unsigned seed = 1; seed <= 200; ++seed)
    {
        std::srand(seed);
        const Ogre::Vector3 v = randomSplitVector(17);
        EXPECT_EQ(std::abs(v.x) + std::abs(v.y) + std::abs(v.z), 17.0f) << seed;

        // With a total of 1 both modulo draws can only give 0, so the whole unit lands in z
        // whatever the seed; only its sign varies.
        const Ogre::Vector3 one = randomSplitVector(1);
        EXPECT_EQ(std::abs(one.x), 0.0f);
        EXPECT_EQ(std::abs(one.y), 0.0f);
        EXPECT_EQ(std::abs(one.z), 1.0f);
    }
}

// Maps and saves replay the game's random draws from a seed, so their order is part of the result:
// the x part, then the y part from what is left, then the signs of x, y and z.
TEST(MathFunctions, RandomSplitVectorDrawsPartsThenSignsInOrder)
{
    const auto sign = [] { return std::rand() % 10 < 5 ? -1.0f : 1.0f; };
    for (unsigned seed = 1; seed <= 50; ++seed)
    {
        for (int total : {1, 2, 17, 1000})
        {
            std::srand(seed);
            // b stays below total, so total - b is at least 1 and the next modulo never divides by
            // zero. For a total of 17 and b = 16, c must be 0 and z gets the last 1.
            const int b = std::rand() % total;
            const int c = std::rand() % (total - b);
            // Named variables fix the order of the sign draws, which constructor arguments would
            // not.
            const float sx = sign();
            const float sy = sign();
            const float sz = sign();
            // This is the sixth draw; the helper must leave the generator exactly here, or each
            // later draw from the same seed would shift.
            const int next = std::rand();
            std::srand(seed);
            EXPECT_EQ(randomSplitVector(total), Ogre::Vector3(sx * b, sy * c, sz * (total - b - c)))
                << "seed " << seed << ", total " << total;
            EXPECT_EQ(std::rand(), next) << "five draws, no more";
        }
    }
}

TEST(MathFunctions, QuaternionSplitsIntoYawPitchRoll)
{
    // The product applies roll first, then pitch, then yaw. The split must undo that same order,
    // since another order would give other angles for the same rotation.
    const Ogre::Quaternion q = Ogre::Quaternion(Ogre::Degree(30), Ogre::Vector3::UNIT_Y) *
                               Ogre::Quaternion(Ogre::Degree(20), Ogre::Vector3::UNIT_X) *
                               Ogre::Quaternion(Ogre::Degree(-10), Ogre::Vector3::UNIT_Z);
    Ogre::Radian yaw, pitch, roll;
    quaternionToEulerYXZ(q, yaw, pitch, roll);
    EXPECT_NEAR(yaw.valueDegrees(), 30, 1e-3);
    EXPECT_NEAR(pitch.valueDegrees(), 20, 1e-3);
    EXPECT_NEAR(roll.valueDegrees(), -10, 1e-3);
    EXPECT_FLOAT_EQ(quaternionYaw(q).valueRadians(), yaw.valueRadians());
    EXPECT_FLOAT_EQ(quaternionPitch(q).valueRadians(), pitch.valueRadians());
    EXPECT_FLOAT_EQ(quaternionRoll(q).valueRadians(), roll.valueRadians());
}

// Gives each test a node below a parent, both at the origin and unrotated, so the node starts out
// facing world -Z. The separate parent lets a test turn the node in the world without touching its
// own orientation. The scene owns both nodes, so destroying it in TearDown ends them too and the
// pointers must not be used afterwards.
class Orientation : public ::testing::Test
{
protected:
    void SetUp() override
    {
        scene = kvtest::HeadlessEngine::get().createScene("Orientation");
        parent = scene->getRootSceneNode()->createChildSceneNode(Ogre::Vector3(0, 0, 0));
        node = parent->createChildSceneNode(Ogre::Vector3(0, 0, 0));
    }
    void TearDown() override { kvtest::HeadlessEngine::get().destroyScene(scene); }

    Ogre::SceneManager* scene = nullptr;
    Ogre::SceneNode* parent = nullptr;
    Ogre::SceneNode* node = nullptr;
};

TEST_F(Orientation, AnglesTowardsAPointAheadLeftAndAbove)
{
    Ogre::Radian yaw, pitch, roll;
    eulerToTarget(node, {-10, 0, 0}, yaw, pitch, roll); // to the left: a positive yaw about +Y
    EXPECT_NEAR(yaw.valueDegrees(), 90, 1e-3);
    EXPECT_NEAR(pitch.valueDegrees(), 0, 1e-3);

    eulerToTarget(node, {0, 10, -10}, yaw, pitch, roll); // ahead and up: a positive pitch about +X
    EXPECT_NEAR(yaw.valueDegrees(), 0, 1e-3);
    EXPECT_NEAR(pitch.valueDegrees(), 45, 1e-3);

    yawPitchRollToTarget(node, {-10, 0, 0}, yaw, pitch, roll);
    EXPECT_NEAR(yaw.valueDegrees(), 90, 1e-3);

    float yawDegrees, pitchDegrees, rollDegrees;
    yawPitchRollToTargetDegrees(node, {0, 10, -10}, yawDegrees, pitchDegrees, rollDegrees);
    EXPECT_NEAR(yawDegrees, 0, 1e-3);
    EXPECT_NEAR(pitchDegrees, 45, 1e-3);
}

TEST_F(Orientation, UnderARotatedParentTheTurnIsMeasuredFromTheNodesFacing)
{
    // The parent faces world -X; a point at world -Z is then on the node's right.
    parent->yaw(Ogre::Degree(90));
    Ogre::Radian yaw, pitch, roll;
    // Measured from the world's -Z the yaw would be 0; -90 shows that the parent's turn is taken
    // into account.
    eulerToTarget(node, {0, 0, -10}, yaw, pitch, roll);
    EXPECT_NEAR(yaw.valueDegrees(), -90, 1e-3);
    yawPitchRollToTarget(node, {0, 0, -10}, yaw, pitch, roll);
    EXPECT_NEAR(yaw.valueDegrees(), -90, 1e-3);
}

TEST_F(Orientation, EveryHelperLeavesTheNodeAsItWas)
{
    parent->yaw(Ogre::Degree(70));
    parent->roll(Ogre::Degree(15));
    node->pitch(Ogre::Degree(-20));
    node->setPosition(3, 4, 5);
    // Both the node's own and its world orientation are noted before the first helper runs, as the
    // reference for all three.
    const Ogre::Quaternion own = node->getOrientation();
    const Ogre::Quaternion world = node->_getDerivedOrientation();
    const Ogre::Vector3 target(40, -7, 12);

    Ogre::Radian yaw, pitch, roll;
    float a, b, c;
    const std::function<void()> helpers[] = {
        [&] { yawPitchRollToTarget(node, target, yaw, pitch, roll); },
        [&] { eulerToTarget(node, target, yaw, pitch, roll); },
        [&] { yawPitchRollToTargetDegrees(node, target, a, b, c); },
    };
    // The node is not reset between helpers, so a change left by one would also show in the checks
    // after the next.
    for (const auto& helper : helpers)
    {
        helper();
        // Restoring goes through OGRE's setter, which normalises: equal up to rounding.
        EXPECT_TRUE(node->getOrientation().equals(own, Ogre::Radian(1e-6f)));
        EXPECT_TRUE(node->_getDerivedOrientation().equals(world, Ogre::Radian(1e-6f)));
        EXPECT_EQ(node->getPosition(), Ogre::Vector3(3, 4, 5));
    }
}
