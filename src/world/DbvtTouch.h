// A moving object's bounds told to Bullet's tree broadphase again, unchanged. The broadphase's own
// setAabb would work out that the leaf already holds them and then only move the object to the head of
// the current stage's list, which keeps it among the moving objects instead of filing it with the
// resting ones at the next pair search; done here, without the arithmetic and the leaf's cache line.
// (A leaf always holds the bounds last given for it: the tree files them as given or with room to move.)
#pragma once
#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>

inline void touchUnmovedProxy(btDbvtBroadphase& broadphase, btBroadphaseProxy* handle, btDispatcher* dispatcher)
{
    auto* proxy = static_cast<btDbvtProxy*>(handle);
    // A leaf filed with the resting objects goes back among the moving ones and searches for pairs: only
    // the broadphase itself does that right.
    if (proxy->stage == btDbvtBroadphase::STAGECOUNT)
    {
        broadphase.setAabb(proxy, proxy->m_aabbMin, proxy->m_aabbMax, dispatcher);
        return;
    }
    ++broadphase.m_updates_call;
    btDbvtProxy*& from = broadphase.m_stageRoots[proxy->stage];
    if (proxy->links[0])
        proxy->links[0]->links[1] = proxy->links[1];
    else
        from = proxy->links[1];
    if (proxy->links[1])
        proxy->links[1]->links[0] = proxy->links[0];
    btDbvtProxy*& to = broadphase.m_stageRoots[broadphase.m_stageCurrent];
    proxy->links[0] = nullptr;
    proxy->links[1] = to;
    if (to)
        to->links[0] = proxy;
    to = proxy;
    proxy->stage = broadphase.m_stageCurrent;
}
