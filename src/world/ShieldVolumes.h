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

    // The dynamics world's collision pass, for the shields. Counts (and marks) the shields as the last
    // closing pass saw them.
    size_t markUnchanged();
    // Refreshes the bounds: while the pass keeps what the closing pass saw, a shield nothing moved keeps
    // its own and a moved one is filed with room to move; otherwise as Bullet's own update does.
    void updateBounds(bool keepingClosingPass);
    // The closing pass saw every shield as it is now.
    void remember();

private:
    struct Entry;
    void updateMovedBounds(btCollisionObject* object);

    btBroadphaseInterface* broadphase;
    btCollisionDispatcher* dispatcher;
    btCollisionWorld* world;
    std::vector<Entry> entries;
};
