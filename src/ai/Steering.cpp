#include "ai/Steering.h"

#include <algorithm>
#include <cmath>

#include "ships/Ship.h"

namespace steering {

namespace {
// Outside this cone (degrees) the ship slows down to turn before it speeds up again.
constexpr float STEER_CONE = 30.0f;
constexpr float TURNING_THROTTLE = 0.25f;
} // namespace

float positionArrival(const Ship& ship)
{
    return std::max(MIN_ARRIVAL, ship.getRadius());
}

float objectArrival(const Ship& ship, const PhysicalObject& object)
{
    return object.getRadius() + ship.getRadius() + OBJECT_CLEARANCE;
}

bool steerToward(Ship& ship, const Ogre::Vector3& point, float arrival, float maxSpeed)
{
    const float distance = ship.getPosition().distance(point);
    if (distance <= arrival)
    {
        ship.setTargetSpeed(0.0f);
        return true;
    }
    const Ogre::Vector3 angles = ship.getAnglesToPoint(point);
    ship.turnTowardPoint(point);
    // Slow on the last stretch so the ship stops near the point instead of overshooting it.
    float speed = std::min(maxSpeed, std::max(1.0f, distance - arrival));
    if (std::fabs(angles.x) > STEER_CONE || std::fabs(angles.y) > STEER_CONE)
        speed *= TURNING_THROTTLE;
    ship.setFlightAssist(true);
    ship.setTargetSpeed(speed);
    return false;
}

} // namespace steering
