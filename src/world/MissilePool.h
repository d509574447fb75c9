// STAND-IN for the pool of one missile kind: the missiles in flight and those waiting for reuse. The
// world's launch and restore operations fill it; the pools of the weapons work replace it.
#pragma once
#include <vector>

class PhysicalObject;

struct MissilePool
{
    int missileID = 0;
    std::vector<PhysicalObject*> free;
    std::vector<PhysicalObject*> active;
};
