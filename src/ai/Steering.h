// Plain steering shared by the behaviour nodes: point the ship at a spot and set its throttle.
#pragma once
#include <OgreVector.h>

class PhysicalObject;
class Ship;

namespace steering {

// A position counts as reached within this distance, or within the ship's own size if that is larger.
constexpr float MIN_ARRIVAL = 20.0f;
// Room kept to an object the ship approaches.
constexpr float OBJECT_CLEARANCE = 50.0f;

float positionArrival(const Ship& ship);
float objectArrival(const Ship& ship, const PhysicalObject& object);
// Turns toward the point and throttles up to maxSpeed, slowing on the last stretch and while the
// point is far off the nose; stops and answers true once the ship is within arrival.
bool steerToward(Ship& ship, const Ogre::Vector3& point, float arrival, float maxSpeed);

} // namespace steering
