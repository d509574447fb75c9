// Where the target arrow and the objectives' edge markers sit for an object the camera does not see.
#include <gtest/gtest.h>

#include "game/ScreenEdgeArrow.h"

namespace {

// One row of either table. Positive yaw is to the left and positive pitch is up, both in degrees.
// The edge marker test does not compare the text position and leaves it at 0.
struct ArrowCase
{
    const char* what;
    float yaw, pitch;
    float x, y, rotation, textX, textY;
};

} // namespace

TEST(TargetArrowPlacement, SitsOnTheEdgeTheObjectIsTurnedTowardMost)
{
    // Horizontal view 80 degrees, vertical 60; the arrow window is 0.04 x 0.06 (halves 0.02, 0.03).
    const Ogre::Vector2 half(0.02f, 0.03f);
    // Along an edge the offset from the centre is the turn divided by the field of view: 12
    // degrees down gives 0.5 + 12 / 60 = 0.7, and 20 degrees right gives 0.5 + 20 / 80 = 0.75. A
    // pitch of 95 would land far outside, so it is held at 0.2. The text is shifted by the
    // window's half size, as in 0.8 - 0.02 = 0.78.
    const ArrowCase cases[] = {
        {"straight right", -90, 0, 0.8f, 0.5f, -90, 0.78f, 0.47f},
        {"straight left", 90, 0, 0.2f, 0.5f, 90, 0.22f, 0.47f},
        {"right, a little below", -90, -12, 0.8f, 0.7f, -90, 0.78f, 0.73f},
        {"left, far above: clamped", 100, 95, 0.2f, 0.2f, 90, 0.22f, 0.17f},
        {"straight up", 0, 90, 0.5f, 0.2f, 180, 0.52f, 0.17f},
        {"below, a little right", -20, -90, 0.75f, 0.8f, 0, 0.73f, 0.77f},
        {"below, far left: clamped", 60, -90, 0.2f, 0.8f, 0, 0.22f, 0.77f},
        {"directly behind", 180, 0, 0.2f, 0.5f, 90, 0.22f, 0.47f},
        {"directly behind, turned right", -180, 0, 0.8f, 0.5f, -90, 0.78f, 0.47f},
    };
    for (const ArrowCase& c : cases)
    {
        const EdgeArrow a = targetArrowPlacement(c.yaw, c.pitch, 80.0f, 60.0f, half);
        EXPECT_NEAR(a.x, c.x, 1e-5f) << c.what;
        EXPECT_NEAR(a.y, c.y, 1e-5f) << c.what;
        EXPECT_FLOAT_EQ(a.rotationDegrees, c.rotation) << c.what;
        EXPECT_NEAR(a.textX, c.textX, 1e-5f) << c.what;
        EXPECT_NEAR(a.textY, c.textY, 1e-5f) << c.what;
    }
}

TEST(EdgeMarkerPlacement, ReadsPitchAndYawAgainstTheSameFieldsOfViewAsTheArrow)
{
    // A wide view (120 x 60) shows whether each turn is read against the right field of view.
    const ArrowCase cases[] = {
        {"right, a little above: pitch / vertical view", -90, 15, 0.95f, 0.25f, 90, 0, 0},
        {"left, a little below", 90, -30, -0.95f, -0.5f, -90, 0, 0},
        {"left, far below: clamped", 170, -100, -0.95f, -0.95f, -90, 0, 0},
        {"above, a little right: yaw / horizontal view", -30, 90, 0.25f, 0.95f, 180, 0, 0},
        {"below, a little left", 60, -90, -0.5f, -0.95f, 0, 0, 0},
        {"above, far right: clamped", -170, 175, 0.95f, 0.95f, 180, 0, 0},
    };
    for (const ArrowCase& c : cases)
    {
        // Here the centre is 0, y points up and the edges lie at 0.95. A pitch of 15 gives 15 / 60
        // = 0.25; read against the horizontal view it would be 0.125. The side rotations have the
        // opposite sign to the arrow's.
        const EdgeArrow m = edgeMarkerPlacement(c.yaw, c.pitch, 120.0f, 60.0f);
        EXPECT_NEAR(m.x, c.x, 1e-5f) << c.what;
        EXPECT_NEAR(m.y, c.y, 1e-5f) << c.what;
        EXPECT_FLOAT_EQ(m.rotationDegrees, c.rotation) << c.what;
    }
}
