// Hard-shield volumes, filed in a broadphase of their own beside the dynamics world's. A shield pairs
// with nothing and matters only to the rays that can stop on it, yet in the dynamics world's tree it
// was half of all leaves at a large battle, each wrapping its own ship's box: every ray and every pair
// search walked past them. Here no pair search ever runs; the physics world asks this world too on
// each ray that can stop on a shield, and keeps the bounds as the dynamics world's passes kept them.
#pragma once
#include <cstddef>
#include <vector>

class btBroadphaseInterface;
class btCollisionConfiguration;
class btCollisionDispatcher;
class btCollisionObject;
class btCollisionWorld;
class btIDebugDraw;

class ShieldVolumes
{
public:
    explicit ShieldVolumes(btCollisionConfiguration* configuration);
    ~ShieldVolumes();
    ShieldVolumes(const ShieldVolumes&) = delete;
    ShieldVolumes& operator=(const ShieldVolumes&) = delete;

    void add(btCollisionObject* object, int filterGroup, int filterMask);
    void remove(btCollisionObject* object);
    size_t size() const;
    // Ray tests and debug drawing go through this world; objects come and go through add and remove.
    btCollisionWorld* getWorld() const { return world; }

    // How many shields are as the last closing pass saw them (the dynamics world's own pass asks).
    size_t countUnchanged() const;
    // The dynamics world's own pass inside a step. The shields' bounds serve rays alone and no ray is
    // cast inside a step, so the pass only notes what it would have done, and the closing pass does it.
    void putOffPass(bool keepingClosingPass) { putOff.push_back(keepingClosingPass); }
    // The closing pass: files each shield's bounds as the step's own passes would have (while a pass
    // keeps what the closing pass saw, a shield nothing moved keeps its bounds and a moved one is filed
    // with room to move; otherwise as Bullet's own update does), then as the closing pass does, and
    // remembers the shields as it saw them.
    void closingPass();

private:
    struct Entry;
    void updateMovedBounds(btCollisionObject* object);
    void updateBounds(bool keepingClosingPass);

    btBroadphaseInterface* broadphase;
    btCollisionDispatcher* dispatcher;
    btCollisionWorld* world;
    std::vector<Entry> entries;
    // The kinds of the step's own passes since the last closing pass, in order.
    std::vector<bool> putOff;
};
