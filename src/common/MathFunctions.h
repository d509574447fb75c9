// Small numeric helpers shared by every room: angles, distances, display ceilings, clamping, random values
// and the orientation angles towards a point. Angles are radians unless a name says degrees.
#pragma once
#include <OgreMath.h>
#include <OgreQuaternion.h>
#include <OgreVector.h>

#include <string>
#include <vector>

namespace Ogre { class SceneNode; }

// ---- numbers ----
float degreesToRadians(float degrees);
float radiansToDegrees(float radians);
float vectorDistance(Ogre::Vector3 a, Ogre::Vector3 b);
float vectorSquaredDistance(Ogre::Vector3 a, Ogre::Vector3 b);
// Centre of the axis-aligned bounds of the points; the zero vector for an empty list.
Ogre::Vector3 boundingBoxCentre(const std::vector<Ogre::Vector3>& points);
Ogre::Vector3 centreOfMinMax(float minX, float minY, float minZ, float maxX, float maxY, float maxZ);
// Forward speed as the player reads it: forward is -Z, so the sign is flipped; "0" inside +-0.1.
std::string forwardSpeedText(float velocity);
void absVector(Ogre::Vector3& v);
void absInPlace(float& x);
void swapReals(float& a, float& b);
float ceilReal(float x);
float ceilHundredths(float x);
float ceilTenths(float x);
float max3(float a, float b, float c);
float min3(float a, float b, float c);
void raiseTo(float& value, float floor);
void lowerTo(float& value, float ceiling);
// High wins when low > high.
void clampInPlace(float& value, float low, float high);

// ---- random values, from std::rand (the game states seed it) ----
// A bound of zero or less draws nothing and gives the neutral value: 0, the base, or the zero vector.
int randomInt(int n);
int randomIndex(int n);
int randomIntFrom(int base, int span);
int randomSign();
float randomSignedReal(float x);
int randomSignedInt(int n);
Ogre::Vector3 randomVectorInRange(int base, int span);
// Three parts of total with random signs; the absolute components add up to total.
Ogre::Vector3 randomSplitVector(int total);

// ---- orientation towards a point (the node is left exactly as it was) ----
// World-space turn that makes the node's -Z face the point, as OGRE's reprojected yaw/pitch/roll.
void yawPitchRollToTarget(Ogre::SceneNode* node, const Ogre::Vector3& target, Ogre::Radian& yaw,
                          Ogre::Radian& pitch, Ogre::Radian& roll);
// The same turn in the node's own frame, split as YXZ Euler angles.
void eulerToTarget(Ogre::SceneNode* node, const Ogre::Vector3& target, Ogre::Radian& yaw, Ogre::Radian& pitch,
                   Ogre::Radian& roll);
// The orientation, in the node's parent, that points the node's -Z axis at a world point: the scene node's
// own look at the point (no fixed yaw axis), worked out without turning the node, to the bit. The node's
// own orientation when the point is the node's place.
// The world turn that points a frame's -Z from `position` at `point` by the shortest turn from its world
// turn `current`; false when the point is the position itself.
bool worldTurnToward(const Ogre::Vector3& position, const Ogre::Quaternion& current, const Ogre::Vector3& point,
                     Ogre::Quaternion& world);
Ogre::Quaternion facingOrientation(const Ogre::SceneNode* node, const Ogre::Vector3& point);
// The node-frame turn as OGRE's reprojected yaw/pitch/roll, in degrees.
void yawPitchRollToTargetDegrees(Ogre::SceneNode* node, const Ogre::Vector3& target, float& yaw, float& pitch,
                                 float& roll);
void quaternionToEulerYXZ(const Ogre::Quaternion& q, Ogre::Radian& yaw, Ogre::Radian& pitch, Ogre::Radian& roll);
Ogre::Radian quaternionYaw(const Ogre::Quaternion& q);
Ogre::Radian quaternionPitch(const Ogre::Quaternion& q);
Ogre::Radian quaternionRoll(const Ogre::Quaternion& q);
