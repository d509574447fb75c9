// Where an arrow at the screen's edge points to something the camera does not see: the target panel's
// arrow (GUI units, 0..1 from the top-left) and the objectives' edge markers (overlay units, -1..1, y up).
// Both read the turn toward the object against the same axes: pitch against the vertical field of view,
// yaw against the horizontal one.
#pragma once
#include <OgreVector.h>

struct EdgeArrow
{
    float x = 0.0f;
    float y = 0.0f;
    float rotationDegrees = 0.0f;
    // Where the target's texts go beside the arrow (the target arrow only).
    float textX = 0.0f;
    float textY = 0.0f;
};

// Yaw and pitch are the turn from the camera toward the object, in degrees (negative yaw: to the right,
// negative pitch: below). The object sits on the side edges when it is turned more sideways than up or down.
EdgeArrow targetArrowPlacement(float yawDegrees, float pitchDegrees, float fovXDegrees, float fovYDegrees,
                               const Ogre::Vector2& arrowHalf);
EdgeArrow edgeMarkerPlacement(float yawDegrees, float pitchDegrees, float fovXDegrees, float fovYDegrees);
