/*
 * Covers plain number work, random draws and the turn that points a node's -Z axis at a target.
 * That turn is found in two ways: lookAtAndRestore turns the node and reads the result back, while
 * worldTurnToward computes it and facingOrientation carries it into the parent's frame. The random
 * helpers share the one std::rand sequence, so an added, dropped or reordered draw changes what
 * later callers get.
 */
#include "common/MathFunctions.h"

#include <OgreMatrix3.h>
#include <OgreSceneNode.h>

#include <cmath>
#include <cstdlib>
#include <locale>
#include <sstream>

float degreesToRadians(float degrees) { return degrees * Ogre::Math::PI / 180.0f; }

float radiansToDegrees(float radians) { return radians * 180.0f / Ogre::Math::PI; }

float vectorDistance(Ogre::Vector3 a, Ogre::Vector3 b) { return std::sqrt(vectorSquaredDistance(a, b)); }

float vectorSquaredDistance(Ogre::Vector3 a, Ogre::Vector3 b)
{
    const Ogre::Vector3 d = a - b;
    return d.x * d.x + d.y * d.y + d.z * d.z;
}

Ogre::Vector3 boundingBoxCentre(const std::vector<Ogre::Vector3>& points)
{
    if (points.empty())
        return Ogre::Vector3::ZERO;
    // Both corners start at a real point. Starting at zero would pull the origin into the box: for
    // x values 10 and 20 the centre would be 10, not 15.
    Ogre::Vector3 low = points.front();
    Ogre::Vector3 high = points.front();
    for (const Ogre::Vector3& p : points)
    {
        low.makeFloor(p);
        high.makeCeil(p);
    }
    return centreOfMinMax(low.x, low.y, low.z, high.x, high.y, high.z);
}

Ogre::Vector3 centreOfMinMax(float minX, float minY, float minZ, float maxX, float maxY, float maxZ)
{
    return Ogre::Vector3((minX + maxX) / 2, (minY + maxY) / 2, (minZ + maxZ) / 2);
}

std::string forwardSpeedText(float velocity)
{
    // Without this band the rounding up below would show a drift of -0.05 as 0.1.
    if (velocity >= -0.1f && velocity <= 0.1f)
        return "0";
    std::ostringstream text;
    // Keeps the decimal mark a point whatever the global locale is.
    text.imbue(std::locale::classic());
    // Six significant digits hide the float tail: -1.23 rounds up to 13 tenths, which times 0.1f
    // is about 1.3000001 and prints as 1.3.
    text.precision(6);
    // The ceiling is taken after the sign flip, so backward speeds round towards zero: a velocity
    // of 1.25 reads -1.2.
    text << ceilTenths(-velocity);
    return text.str();
}

void absVector(Ogre::Vector3& v)
{
    v.x = std::fabs(v.x);
    v.y = std::fabs(v.y);
    v.z = std::fabs(v.z);
}

void absInPlace(float& x) { x = std::fabs(x); }

void swapReals(float& a, float& b) { std::swap(a, b); }

float ceilReal(float x) { return std::ceil(x); }

// In float, like the values they show: in double, 0.07f * 100 is 7.0000000298 and would read as 0.08.
float ceilHundredths(float x) { return std::ceil(x * 100.0f) * 0.01f; }

float ceilTenths(float x) { return std::ceil(x * 10.0f) * 0.1f; }

float max3(float a, float b, float c) { return std::max(a, std::max(b, c)); }

float min3(float a, float b, float c) { return std::min(a, std::min(b, c)); }

// A NaN value fails the comparison and stays NaN, here and in lowerTo.
void raiseTo(float& value, float floor)
{
    if (floor > value)
        value = floor;
}

void lowerTo(float& value, float ceiling)
{
    if (ceiling < value)
        value = ceiling;
}

void clampInPlace(float& value, float low, float high)
{
    // The order settles crossed bounds: 5 with low 8 and high 3 is raised to 8, then lowered to 3.
    raiseTo(value, low);
    lowerTo(value, high);
}

int randomInt(int n) { return n > 0 ? std::rand() % n : 0; }

int randomIndex(int n) { return randomInt(n); }

// The upper end is excluded: base 5 and span 3 give 5, 6 or 7.
int randomIntFrom(int base, int span) { return base + randomInt(span); }

int randomSign() { return std::rand() % 10 < 5 ? -1 : 1; }

float randomSignedReal(float x) { return x * static_cast<float>(randomSign()); }

int randomSignedInt(int n) { return n * randomSign(); }

Ogre::Vector3 randomVectorInRange(int base, int span)
{
    // Checked here because randomIntFrom would answer the base for each component instead of zero.
    if (span <= 0)
        return Ogre::Vector3::ZERO;
    // Separate statements: the draws must be x, then y, then z.
    const float x = static_cast<float>(randomIntFrom(base, span));
    const float y = static_cast<float>(randomIntFrom(base, span));
    const float z = static_cast<float>(randomIntFrom(base, span));
    return Ogre::Vector3(x, y, z);
}

Ogre::Vector3 randomSplitVector(int total)
{
    if (total <= 0)
        return Ogre::Vector3::ZERO;
    // b stays below total, so total - b is at least 1 and the next modulo never divides by zero.
    // With total 10, b = 4 leaves c in 0 to 5; c = 3 then leaves 3 for z, and 4 + 3 + 3 is 10. The
    // z part is never zero, while x and y can be.
    const int b = std::rand() % total;
    const int c = std::rand() % (total - b);
    const int signX = randomSign();
    const int signY = randomSign();
    const int signZ = randomSign();
    return Ogre::Vector3(static_cast<float>(signX * b), static_cast<float>(signY * c),
                         static_cast<float>(signZ * (total - b - c)));
}

namespace {

// Turns the node to face the point (its -Z axis, the point in world space), hands its own and derived
// orientations before and after to the caller, then puts the node's own orientation back.
struct LookAtResult
{
    // The own pair is relative to the parent; the world pair includes the turns inherited from it.
    Ogre::Quaternion ownBefore, ownAfter, worldBefore, worldAfter;
};

LookAtResult lookAtAndRestore(Ogre::SceneNode* node, const Ogre::Vector3& target)
{
    LookAtResult r;
    r.ownBefore = node->getOrientation();
    r.worldBefore = node->_getDerivedOrientation();
    node->lookAt(target, Ogre::Node::TS_WORLD, Ogre::Vector3::NEGATIVE_UNIT_Z);
    r.ownAfter = node->getOrientation();
    // Has to be read before the node is put back, or it would give the old orientation again.
    r.worldAfter = node->_getDerivedOrientation();
    node->setOrientation(r.ownBefore);
    return r;
}

} // namespace

void yawPitchRollToTarget(Ogre::SceneNode* node, const Ogre::Vector3& target, Ogre::Radian& yaw,
                          Ogre::Radian& pitch, Ogre::Radian& roll)
{
    const LookAtResult r = lookAtAndRestore(node, target);
    // The inverse stands on the right, so the turn is about world axes: turn * worldBefore gives
    // worldAfter.
    const Ogre::Quaternion turn = r.worldAfter * r.worldBefore.Inverse();
    yaw = turn.getYaw();
    pitch = turn.getPitch();
    roll = turn.getRoll();
}

void eulerToTarget(Ogre::SceneNode* node, const Ogre::Vector3& target, Ogre::Radian& yaw, Ogre::Radian& pitch,
                   Ogre::Radian& roll)
{
    const LookAtResult r = lookAtAndRestore(node, target);
    // Here the inverse stands on the left, so the turn is about the node's own axes: ownBefore *
    // turn gives ownAfter.
    quaternionToEulerYXZ(r.ownBefore.Inverse() * r.ownAfter, yaw, pitch, roll);
}

bool worldTurnToward(const Ogre::Vector3& position, const Ogre::Quaternion& current, const Ogre::Vector3& point,
                     Ogre::Quaternion& world)
{
    const Ogre::Vector3 toward = point - position;
    // A zero vector has no direction to normalise. On this path world is left as the caller passed
    // it.
    if (toward == Ogre::Vector3::ZERO)
        return false;
    const Ogre::Vector3 direction = toward.normalisedCopy();
    const Ogre::Vector3 currentDirection = current * Ogre::Vector3::NEGATIVE_UNIT_Z;
    // Opposite unit vectors add up to nearly zero, and the shortest turn between them has no
    // definite axis. The limit on the squared length catches targets within about 0.4 degrees of
    // straight behind. The quaternion used then is current followed by a half turn about the
    // frame's own Y axis.
    if ((currentDirection + direction).squaredLength() < 0.00005f)
        // Straight behind: any axis would do; the turn keeps the frame's up.
        world = Ogre::Quaternion(-current.y, -current.z, current.w, current.x);
    else
        world = currentDirection.getRotationTo(direction) * current;
    return true;
}

Ogre::Quaternion facingOrientation(const Ogre::SceneNode* node, const Ogre::Vector3& point)
{
    const Ogre::Vector3 position = node->_getDerivedPosition();
    Ogre::Quaternion world;
    if (!worldTurnToward(position, node->_getDerivedOrientation(), point, world))
        return node->getOrientation();
    // The derived orientation is the parent's times the own one, so the parent's inverse takes the
    // world turn back into the parent's frame. A node that has no parent or does not inherit
    // orientation uses the world turn directly.
    const Ogre::Node* parent = node->getParent();
    Ogre::Quaternion own =
        parent && node->getInheritOrientation() ? parent->_getDerivedOrientation().UnitInverse() * world : world;
    own.normalise();
    return own;
}

void yawPitchRollToTargetDegrees(Ogre::SceneNode* node, const Ogre::Vector3& target, float& yaw, float& pitch,
                                 float& roll)
{
    // Worked out without turning the node: turning it and reading its world orientation back cost a
    // transform update per question, and every ship and turret asks every frame.
    const Ogre::Quaternion before = node->getOrientation();
    const Ogre::Quaternion after = facingOrientation(node, target);
    // Looking used to turn the node and set it back, which also normalised its orientation; callers'
    // later steps start from that, so it stays.
    node->setOrientation(before);
    // Relative to the node's own axes, as before * turn gives after. For an unrotated node without
    // a parent, at the origin, a target at (10, 0, -10) gives yaw -45 and no pitch or roll:
    // positive yaw turns towards -X.
    const Ogre::Quaternion turn = before.Inverse() * after;
    yaw = turn.getYaw().valueDegrees();
    pitch = turn.getPitch().valueDegrees();
    roll = turn.getRoll().valueDegrees();
}

void quaternionToEulerYXZ(const Ogre::Quaternion& q, Ogre::Radian& yaw, Ogre::Radian& pitch, Ogre::Radian& roll)
{
    Ogre::Matrix3 m;
    q.ToRotationMatrix(m);
    // At a pitch of 90 degrees either way, yaw and roll turn about the same line, so their split
    // is not unique there.
    m.ToEulerAnglesYXZ(yaw, pitch, roll);
}

Ogre::Radian quaternionYaw(const Ogre::Quaternion& q)
{
    Ogre::Radian yaw, pitch, roll;
    quaternionToEulerYXZ(q, yaw, pitch, roll);
    return yaw;
}

// As the middle angle of the YXZ split, pitch stays between -90 and 90 degrees; a steeper attitude
// shows up as changed yaw and roll.
Ogre::Radian quaternionPitch(const Ogre::Quaternion& q)
{
    Ogre::Radian yaw, pitch, roll;
    quaternionToEulerYXZ(q, yaw, pitch, roll);
    return pitch;
}

Ogre::Radian quaternionRoll(const Ogre::Quaternion& q)
{
    Ogre::Radian yaw, pitch, roll;
    quaternionToEulerYXZ(q, yaw, pitch, roll);
    return roll;
}
