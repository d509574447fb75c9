/*
 * Turns the yaw and pitch toward an object into a spot on one of the four screen edges. The larger
 * turn picks the edge; the smaller one, divided by its field of view, slides the spot along that
 * edge up to a limit. The two functions share no state and differ in units, vertical direction and
 * rotation sign.
 */
#include "game/ScreenEdgeArrow.h"

#include <algorithm>
#include <cmath>

EdgeArrow targetArrowPlacement(float yawDegrees, float pitchDegrees, float fovXDegrees, float fovYDegrees,
                               const Ogre::Vector2& arrowHalf)
{
    const float yd = std::fabs(yawDegrees);
    const float pd = std::fabs(pitchDegrees);
    const bool right = yawDegrees < 0.0f;
    const bool below = pitchDegrees < 0.0f;
    EdgeArrow arrow;
    // Equal turns, 0 and 0 included, take the top or bottom edge, and a pitch of exactly 0 counts
    // as above.
    if (pd < yd)
    {
        // Yaw -60 and pitch 10 with a vertical field of 50 give offset 0.2, so the arrow sits at x
        // 0.8, y 0.5 - 0.2 = 0.3.
        const float offset = pd / fovYDegrees;
        arrow.x = right ? 0.8f : 0.2f;
        arrow.rotationDegrees = right ? -90.0f : 90.0f;
        arrow.textX = right ? arrow.x - arrowHalf.x : arrow.x + arrowHalf.x;
        arrow.y = below ? std::min(0.5f + offset, 0.8f) : std::max(0.5f - offset, 0.2f);
        arrow.textY = below ? arrow.y + arrowHalf.y : arrow.y - arrowHalf.y;
    }
    else
    {
        const float offset = yd / fovXDegrees;
        arrow.y = below ? 0.8f : 0.2f;
        arrow.rotationDegrees = below ? 0.0f : 180.0f;
        arrow.textY = arrow.y - arrowHalf.y;
        arrow.x = right ? std::min(0.5f + offset, 0.8f) : std::max(0.5f - offset, 0.2f);
        arrow.textX = right ? arrow.x - arrowHalf.x : arrow.x + arrowHalf.x;
    }
    return arrow;
}

EdgeArrow edgeMarkerPlacement(float yawDegrees, float pitchDegrees, float fovXDegrees, float fovYDegrees)
{
    const float edge = 0.95f;
    const float yd = std::fabs(yawDegrees);
    const float pd = std::fabs(pitchDegrees);
    const bool right = yawDegrees < 0.0f;
    const bool below = pitchDegrees < 0.0f;
    EdgeArrow marker;
    if (pd < yd)
    {
        const float offset = pd / fovYDegrees;
        marker.x = right ? edge : -edge;
        marker.rotationDegrees = right ? 90.0f : -90.0f;
        // Y grows upward here, so below is negative: pitch -10 against a field of 50 gives -0.2.
        marker.y = below ? std::max(-offset, -edge) : std::min(offset, edge);
    }
    else
    {
        const float offset = yd / fovXDegrees;
        marker.y = below ? -edge : edge;
        marker.rotationDegrees = below ? 0.0f : 180.0f;
        marker.x = right ? std::min(offset, edge) : std::max(-offset, -edge);
    }
    return marker;
}
