// A grid over the world's ships and missiles in flight, so that the nearest-hostile questions turrets and
// combat AI ask many times a frame look at the cells around the asker instead of walking every ship.
//
// It answers exactly what a walk over the lists answers: the nearest by squared distance, and among
// equally near the earliest in the list order the walk would take (the ships in list order; the missiles
// pool by pool, each pool's flight list in order). Only filters are taken from the index's copy
// (position, side, ship class); whatever decides the answer is read from the objects themselves.
//
// The index serves only while it is open: the world opens it for the part of its frame in which nothing
// moves except by being taken out of or appended to a list (the physics step moves everything; it runs
// after the index has been closed). The grid is built lazily on the first question after opening.
// Within the open stretch:
//   - an object appended to a list (spawned, launched, back from a gate) is not in the grid; it is walked
//     with the live lists' tails on every question, at wherever it is now, so it may still be moved;
//   - an object taken out of a list must be reported through erased() before the next question, so that
//     nothing removed (and perhaps deleted) is ever looked at again;
//   - an object changing sides (WorldManager::setObjectFaction) is reported through invalidate();
//   - a cheap check of each list against the index before every question catches a removal nobody
//     reported and builds the grid anew.
#pragma once
#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

#include <OgreVector.h>

class Faction;
class PhysicalObject;
struct MissilePool;

class SpatialIndex
{
public:
    enum Set
    {
        SHIPS = 0,
        MISSILES = 1
    };

    // Which objects qualify: hostile to the faction (none when it is null), of the ship class when
    // bOfClass, and aiming at the object when targeting is given.
    struct Filter
    {
        const Faction* hostileTo = nullptr;
        bool bOfClass = false;
        int shipClass = 0;
        const PhysicalObject* targeting = nullptr;
    };

    struct Hit
    {
        PhysicalObject* object = nullptr;
        float squaredDistance = 0.0f;
    };

    SpatialIndex(const std::vector<PhysicalObject*>& ships, const std::deque<MissilePool>& missilePools);
    ~SpatialIndex();
    SpatialIndex(const SpatialIndex&) = delete;
    SpatialIndex& operator=(const SpatialIndex&) = delete;

    void open();
    void close();
    bool isOpen() const { return bOpen; }
    // The object left its list (ships or a pool's flight list).
    void erased(const PhysicalObject* object);
    // Something the grid's groups depend on changed (an object's side): build anew before the next question.
    void invalidate();

    // The nearest qualifying object of the set. limitSquared bounds the search: an object farther than
    // its root is never needed (the caller tests its range on what comes back; what lies beyond may be
    // returned when nothing nearer qualifies). Only while open.
    Hit nearest(Set set, const Filter& filter, const Ogre::Vector3& point, float limitSquared);

    // For tests: when on, the world's questions also walk the lists and count where the two disagree.
    void setSelfCheck(bool bOn) { bSelfCheck = bOn; }
    bool isSelfCheck() const { return bSelfCheck; }
    void countCheck(bool bAgree);
    int getChecks() const { return checks; }
    int getMismatches() const { return mismatches; }
    // How often a set's grid was built since the world began (for tests).
    int getBuilds() const { return builds; }

private:
    static constexpr int CLASS_SLOTS = 16;
    struct Entry
    {
        PhysicalObject* object; // null once erased
        Ogre::Vector3 position;
        std::uint64_t order;
        int shipClass;
    };
    struct Grid
    {
        const Faction* faction = nullptr;
        Ogre::Vector3 origin = Ogre::Vector3::ZERO;
        float cell = 1.0f;
        float inverse = 1.0f;
        int dims[3] = {1, 1, 1};
        std::vector<std::uint32_t> starts;
        std::vector<Entry> entries;
        // Entries of each ship class (the last counts every other class): a class a grid lacks is not
        // searched for in it.
        std::uint32_t classCounts[CLASS_SLOTS] = {};
        bool holdsClass(int shipClass) const;
        // A grid of one side's ships of one class slot (the questions by class look only there); -1 for
        // a side's grid of all its objects.
        int classSlot = -1;
    };
    // One list of a set as the grid saw it: its objects in order, which are still in it, and where the
    // appended tail now begins in the live list.
    struct ListMark
    {
        std::vector<PhysicalObject*> byOrder;
        std::vector<std::uint32_t> grid;  // per byOrder: grid, or NO_GRID
        std::vector<std::uint32_t> entry; // per byOrder: place in the grid's entries
        std::vector<std::uint32_t> classGrid;  // per byOrder: class grid, or NO_GRID
        std::vector<std::uint32_t> classEntry; // per byOrder: place in the class grid's entries
        std::size_t tailStart = 0;
        std::ptrdiff_t lastAlive = -1;
    };
    struct SetIndex
    {
        bool bBuilt = false;
        std::vector<Grid> grids;
        std::vector<Grid> classGrids;
        std::vector<ListMark> lists;
    };
    struct Best
    {
        PhysicalObject* object = nullptr;
        float distance = 0.0f;
        std::uint64_t order = 0;
        void consider(PhysicalObject* candidate, float d, std::uint64_t key);
        // The squared distance beyond which nothing can be the answer.
        float bound(float limitSquared) const;
    };

    std::size_t listCount(Set set) const;
    std::size_t listSize(Set set, std::size_t list) const;
    PhysicalObject* listItem(Set set, std::size_t list, std::size_t i) const;
    bool matchesLists(Set set) const;
    void build(Set set);
    void buildGrid(Grid& grid);
    void buildClassGrids(SetIndex& index);
    void buildGrids(SetIndex& index, bool bByClass);
    static int classSlotOf(int shipClass);
    void searchTail(Set set, const Filter& filter, const Ogre::Vector3& point, Best& best) const;
    void searchGrid(const Grid& grid, const Filter& filter, const Ogre::Vector3& point, float limitSquared,
                    Best& best) const;
    void scanEntries(const Grid& grid, std::size_t first, std::size_t end, const Filter& filter,
                     const Ogre::Vector3& point, float limitSquared, Best& best) const;

    const std::vector<PhysicalObject*>& ships;
    const std::deque<MissilePool>& missilePools;
    SetIndex sets[2];
    // Working room of the builds, kept from frame to frame.
    std::vector<Entry> scratchEntries;
    std::vector<std::uint32_t> scratchCells;
    std::vector<std::uint32_t> scratchNext;
    std::vector<float> scratchValues;
    bool bOpen = false;
    bool bSelfCheck = false;
    int checks = 0;
    int mismatches = 0;
    int builds = 0;
};
