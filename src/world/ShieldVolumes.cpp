#include "world/ShieldVolumes.h"

#include <algorithm>

#include <btBulletCollisionCommon.h>
#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>

#include "world/DbvtTouch.h"

// What a collision pass reads of a shield.
struct ShieldVolumes::Entry
{
    btCollisionObject* object = nullptr;
    const btCollisionShape* shape = nullptr;
    btTransform transform = btTransform::getIdentity();
    int activation = 0;
    int filterGroup = 0;
    int filterMask = 0;
    // Seen by the last closing pass (a shield added since was not).
    bool seen = false;
    bool unchanged = false;

    bool sameAsSeen() const
    {
        const btBroadphaseProxy* proxy = object->getBroadphaseHandle();
        return seen && shape == object->getCollisionShape() && transform == object->getWorldTransform() &&
               activation == object->getActivationState() && filterGroup == proxy->m_collisionFilterGroup &&
               filterMask == proxy->m_collisionFilterMask;
    }
    void look()
    {
        const btBroadphaseProxy* proxy = object->getBroadphaseHandle();
        shape = object->getCollisionShape();
        transform = object->getWorldTransform();
        activation = object->getActivationState();
        filterGroup = proxy->m_collisionFilterGroup;
        filterMask = proxy->m_collisionFilterMask;
        seen = true;
    }
};

ShieldVolumes::ShieldVolumes(btCollisionConfiguration* configuration)
{
    auto* tree = new btDbvtBroadphase();
    // Moving a leaf never searches for pairs: nothing here pairs, and no pass over pairs is ever run.
    tree->m_deferedcollide = true;
    broadphase = tree;
    dispatcher = new btCollisionDispatcher(configuration);
    world = new btCollisionWorld(dispatcher, broadphase, configuration);
}

ShieldVolumes::~ShieldVolumes()
{
    for (Entry& entry : entries)
        world->removeCollisionObject(entry.object);
    delete world;
    delete dispatcher;
    delete broadphase;
}

void ShieldVolumes::add(btCollisionObject* object, int filterGroup, int filterMask)
{
    world->addCollisionObject(object, filterGroup, filterMask);
    Entry entry;
    entry.object = object;
    entries.push_back(entry);
}

void ShieldVolumes::remove(btCollisionObject* object)
{
    auto entry = std::find_if(entries.begin(), entries.end(), [object](const Entry& e) { return e.object == object; });
    if (entry == entries.end())
        return;
    world->removeCollisionObject(object);
    entries.erase(entry);
}

size_t ShieldVolumes::size() const
{
    return entries.size();
}

size_t ShieldVolumes::countUnchanged() const
{
    size_t count = 0;
    for (const Entry& entry : entries)
        count += entry.sameAsSeen() ? 1 : 0;
    return count;
}

void ShieldVolumes::closingPass()
{
    // Nothing moves a shield inside a step, so what a pass of the step saw unchanged is still so now.
    if (putOff.size() == 1 && putOff.front())
    {
        // The usual step: one pass that kept the last closing pass's bounds, then this one, in one walk
        // over the shields instead of two. A shield that did not move since the last closing pass needs no
        // telling apart: its leaf holds the bounds that pass filed, so filing it as a moved one changes
        // nothing in the tree and the closing pass's own bounds come last either way.
        for (Entry& entry : entries)
        {
            btCollisionObject* object = entry.object;
            if (object->isActive())
            {
                updateMovedBounds(object);
                world->updateSingleAabb(object);
            }
            else if (entry.sameAsSeen())
                touchUnmovedProxy(static_cast<btDbvtBroadphase&>(*broadphase), object->getBroadphaseHandle(),
                                  dispatcher);
            else
                updateMovedBounds(object);
            entry.look();
        }
        static_cast<btDbvtBroadphase*>(broadphase)->m_sets[0].optimizeIncremental(2);
    }
    else
    {
        for (const bool keeping : putOff)
        {
            if (keeping)
                for (Entry& entry : entries)
                    entry.unchanged = entry.sameAsSeen();
            updateBounds(keeping);
        }
        updateBounds(false);
        for (Entry& entry : entries)
            entry.look();
    }
    putOff.clear();
}

void ShieldVolumes::updateBounds(bool keepingClosingPass)
{
    for (Entry& entry : entries)
    {
        btCollisionObject* object = entry.object;
        if (!keepingClosingPass)
        {
            if (object->isActive())
                world->updateSingleAabb(object);
        }
        else if (entry.unchanged)
        {
            // The bounds stay as the closing pass left them; the touch keeps the leaf among the moving.
            touchUnmovedProxy(static_cast<btDbvtBroadphase&>(*broadphase), object->getBroadphaseHandle(), dispatcher);
        }
        else
            updateMovedBounds(object);
    }
    // The dynamics world's broadphase tidies its tree a step on each pass; this one has no pass of its own.
    static_cast<btDbvtBroadphase*>(broadphase)->m_sets[0].optimizeIncremental(1);
}

// A shield is moved with its ship every frame, and its bounds serve ray tests alone, which test the shape
// itself inside them. Filed with room to move (a quarter of its size each way), its leaf is refiled in
// the tree only once it leaves that room.
void ShieldVolumes::updateMovedBounds(btCollisionObject* object)
{
    btVector3 low, high;
    object->getCollisionShape()->getAabb(object->getWorldTransform(), low, high);
    auto* proxy = static_cast<btDbvtProxy*>(object->getBroadphaseHandle());
    if (proxy->leaf && proxy->leaf->volume.Contain(btDbvtVolume::FromMM(low, high)))
    {
        broadphase->setAabb(proxy, low, high, dispatcher);
        return;
    }
    const btVector3 room = (high - low) * btScalar(0.25);
    broadphase->setAabb(proxy, low - room, high + room, dispatcher);
}
