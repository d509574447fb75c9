// The boxes of the bodies and volumes that joined, left or were moved by hand in the dynamics world
// while the ships' pass or the shots' pass runs. An answer worked out from the world as the pass began
// (an obstacle ray cast ahead of its ship, a shot's sweep, by a worker) still holds when its turn comes
// only if none of these boxes meets the stretch of the ray it depended on; otherwise the world is asked
// again.
#pragma once
#include <cstddef>
#include <vector>

#include <LinearMath/btVector3.h>

class btCollisionObject;

class BodyChanges
{
public:
    // Starts an empty record; changes are noted only between begin and end.
    void begin();
    void end();
    bool isRecording() const { return bRecording; }
    // Notes the object's box where it is now: after it joined, before it leaves, before and after a move.
    void note(const btCollisionObject* object);
    size_t size() const { return boxes.size(); }
    // Whether a noted box meets the segment from..to (with a margin for rounding).
    bool meetsSegment(const btVector3& from, const btVector3& to) const;

private:
    struct Box
    {
        btVector3 min;
        btVector3 max;
    };
    std::vector<Box> boxes;
    bool bRecording = false;
};
