// Telling the tree broadphase that an object kept its bounds must leave the broadphase exactly as its own
// setAabb with those bounds would: which objects count as moving and in what order they are listed decide
// what the next pair search files among the resting ones, and so the order of pairs and contacts.
#include <memory>
#include <vector>

#include <btBulletCollisionCommon.h>
#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <gtest/gtest.h>

#include "world/DbvtTouch.h"

namespace {

constexpr int OBJECTS = 6;

// One broadphase with its objects in a row along x, each a box of edge 2, 3 apart (neighbours do not touch).
struct Tree
{
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    std::vector<btBroadphaseProxy*> proxies;

    Tree()
    {
        for (int i = 0; i < OBJECTS; ++i)
        {
            const btVector3 at(3.0f * static_cast<float>(i), 0, 0);
            proxies.push_back(broadphase.createProxy(at - btVector3(1, 1, 1), at + btVector3(1, 1, 1), BOX_SHAPE_PROXYTYPE,
                                                     nullptr, 1, -1, &dispatcher));
        }
    }
    ~Tree()
    {
        for (btBroadphaseProxy* proxy : proxies)
            broadphase.destroyProxy(proxy, &dispatcher);
    }
    btDbvtProxy* proxy(int i) const { return static_cast<btDbvtProxy*>(proxies[static_cast<size_t>(i)]); }
    int indexOf(const btDbvtProxy* proxy) const
    {
        for (int i = 0; i < OBJECTS; ++i)
            if (proxies[static_cast<size_t>(i)] == proxy)
                return i;
        return -1;
    }
    // Every stage's list, as object numbers in list order.
    std::vector<std::vector<int>> stageLists() const
    {
        std::vector<std::vector<int>> lists;
        for (btDbvtProxy* root : broadphase.m_stageRoots)
        {
            lists.emplace_back();
            for (const btDbvtProxy* p = root; p; p = p->links[1])
                lists.back().push_back(indexOf(p));
        }
        return lists;
    }
    void move(int i, float dx)
    {
        btDbvtProxy* p = proxy(i);
        broadphase.setAabb(p, p->m_aabbMin + btVector3(dx, 0, 0), p->m_aabbMax + btVector3(dx, 0, 0), &dispatcher);
    }
};

} // namespace

TEST(DbvtTouchTest, KeptBoundsLeaveTheBroadphaseAsItsOwnUpdateDoes)
{
    // Each pass: what happens to each object (t: told it kept its bounds, m: moved by 2.5 along x,
    // .: left alone), then a pair search. Left alone for two searches, an object is filed with the
    // resting ones; told again afterwards, it comes back among the moving and searches for pairs.
    const char* passes[] = {"tttttt", "tmtmtt", "t..mt.", "...tm.", "tttttt", "mttttm", "t.t.t."};
    Tree byBroadphase, byTouch;
    for (const char* pass : passes)
    {
        SCOPED_TRACE(pass);
        for (int i = 0; i < OBJECTS; ++i)
        {
            if (pass[i] == 'm')
            {
                byBroadphase.move(i, 2.5f);
                byTouch.move(i, 2.5f);
            }
            else if (pass[i] == 't')
            {
                btDbvtProxy* p = byBroadphase.proxy(i);
                byBroadphase.broadphase.setAabb(p, p->m_aabbMin, p->m_aabbMax, &byBroadphase.dispatcher);
                touchUnmovedProxy(byTouch.broadphase, byTouch.proxy(i), &byTouch.dispatcher);
            }
        }
        for (int i = 0; i < OBJECTS; ++i)
        {
            SCOPED_TRACE(i);
            EXPECT_EQ(byTouch.proxy(i)->stage, byBroadphase.proxy(i)->stage);
            EXPECT_EQ(byTouch.proxy(i)->m_aabbMin, byBroadphase.proxy(i)->m_aabbMin);
            EXPECT_EQ(byTouch.proxy(i)->leaf->volume.Mins(), byBroadphase.proxy(i)->leaf->volume.Mins());
            EXPECT_EQ(byTouch.proxy(i)->leaf->volume.Maxs(), byBroadphase.proxy(i)->leaf->volume.Maxs());
        }
        EXPECT_EQ(byTouch.stageLists(), byBroadphase.stageLists());
        EXPECT_EQ(byTouch.broadphase.m_updates_call, byBroadphase.broadphase.m_updates_call);
        EXPECT_EQ(byTouch.broadphase.getOverlappingPairCache()->getNumOverlappingPairs(),
                  byBroadphase.broadphase.getOverlappingPairCache()->getNumOverlappingPairs());
        byBroadphase.broadphase.calculateOverlappingPairs(&byBroadphase.dispatcher);
        byTouch.broadphase.calculateOverlappingPairs(&byTouch.dispatcher);
    }
    // The moves made pairs along the way, so the pair searches had work to do.
    EXPECT_GT(byTouch.broadphase.getOverlappingPairCache()->getNumOverlappingPairs(), 0);
}
