#include "world/BodyChanges.h"

#include <algorithm>
#include <cmath>

#include <BulletCollision/CollisionDispatch/btCollisionObject.h>
#include <BulletCollision/CollisionShapes/btCollisionShape.h>

namespace {
// Generous against rounding: a box that only grazes the segment sends the ship back to the world,
// which costs one ray; a box missed by rounding would cost the exact answer.
constexpr btScalar MARGIN = 0.5f;

// Slab test of the segment against the box.
bool segmentMeetsBox(const btVector3& from, const btVector3& to, const btVector3& min, const btVector3& max)
{
    btScalar enter = 0.0f;
    btScalar leave = 1.0f;
    for (int axis = 0; axis < 3; ++axis)
    {
        const btScalar start = from[axis];
        const btScalar span = to[axis] - start;
        if (std::fabs(span) < 1e-12f)
        {
            if (start < min[axis] || start > max[axis])
                return false;
            continue;
        }
        btScalar t0 = (min[axis] - start) / span;
        btScalar t1 = (max[axis] - start) / span;
        if (t0 > t1)
            std::swap(t0, t1);
        enter = std::max(enter, t0);
        leave = std::min(leave, t1);
        if (enter > leave)
            return false;
    }
    return true;
}
} // namespace

void BodyChanges::begin()
{
    boxes.clear();
    bRecording = true;
}

void BodyChanges::end()
{
    bRecording = false;
    boxes.clear();
}

void BodyChanges::note(const btCollisionObject* object)
{
    if (!bRecording || !object || !object->getCollisionShape())
        return;
    Box box;
    object->getCollisionShape()->getAabb(object->getWorldTransform(), box.min, box.max);
    const btVector3 margin(MARGIN, MARGIN, MARGIN);
    box.min -= margin;
    box.max += margin;
    boxes.push_back(box);
}

bool BodyChanges::meetsSegment(const btVector3& from, const btVector3& to) const
{
    for (const Box& box : boxes)
        if (segmentMeetsBox(from, to, box.min, box.max))
            return true;
    return false;
}
