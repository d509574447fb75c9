/*
 * Finds the hostile ship or missile nearest to a point without measuring every one. The first
 * question about a set after invalidate files its objects in one grid of cells per faction, and
 * ships also in one per faction and class. Later questions reuse the grids and walk outwards from
 * the point, ring by ring, until nothing nearer can follow. Objects added to the lists since the
 * build are asked one by one as each list's tail, and erased blanks the entry of one that left.
 * Cells are chosen by the positions filed at the build, so objects that move need an invalidate
 * before the next question.
 */
#include "world/SpatialIndex.h"

#include <algorithm>
#include <cmath>

#include "common/Faction.h"
#include "ships/Ship.h"
#include "weapons/Missile.h"
#include "world/MissilePool.h"
#include "world/PhysicalObject.h"

namespace {

// Has two uses in a list mark: in grid and classGrid it means the object was filed in no such
// grid, in entry it means the object has been erased.
constexpr std::uint32_t NO_GRID = 0xffffffffu;
// About this many objects share a cell of a group's grid.
constexpr std::size_t OBJECTS_PER_CELL = 2;
// Keeps a grid's cells few even when its objects stretch out along a line.
constexpr int MAX_CELLS_PER_AXIS = 64;
// Below this many objects the whole spread sizes the grid; above it a few stragglers at either end of
// an axis do not, they share the border cells (which reach out to infinity).
constexpr std::size_t SPREAD_SAMPLE = 64;
// The share of the values left out at each end: of 100 sorted values, places 1 and 97 become the
// low and high.
constexpr double SPREAD_TRIM = 0.02;
// Cells and rings are passed over only when clearly beyond the bound: float rounding of the cell
// walls and of the distances must never drop an object that is as near as the best.
constexpr float BOUND_SLACK = 1.0001f;

// The other object's faction is asked about the given one, not the reverse; nearest asks the
// grids' factions the same way round, so tail and grids agree. A missing faction on either side
// means not hostile.
bool hostileTo(const PhysicalObject* other, const Faction* faction)
{
    return faction && other->getFaction() && other->getFaction()->isHostile(*faction);
}

// The ShipClass of a member of the ship list; -1 for a missile.
int shipClassOf(const PhysicalObject* object)
{
    return object->getType() == OBJECT_SHIP ? static_cast<const Ship*>(object)->getShipClass() : -1;
}

// The whole filter put to one object, for the tail. Objects in grids meet the same conditions in
// parts: the side in nearest, the class and the target in scanEntries.
bool qualifies(const PhysicalObject* object, const SpatialIndex::Filter& filter)
{
    return hostileTo(object, filter.hostileTo) && (!filter.bOfClass || shipClassOf(object) == filter.shipClass) &&
           (!filter.targeting || object->getTarget() == filter.targeting);
}

float component(const Ogre::Vector3& v, int axis) { return axis == 0 ? v.x : axis == 1 ? v.y : v.z; }

// Whether a squared distance lies clearly beyond the bound (an infinite or NaN bound passes nothing over).
bool beyond(float squared, float bound) { return squared > bound * BOUND_SLACK; }

} // namespace

// Classes 0 to CLASS_SLOTS - 2 have a slot each; everything else, a missile's -1 included, shares
// the last one. A matching slot therefore does not prove a matching class, and scanEntries still
// compares the class itself.
int SpatialIndex::classSlotOf(int shipClass)
{
    return shipClass >= 0 && shipClass < CLASS_SLOTS - 1 ? shipClass : CLASS_SLOTS - 1;
}

// A yes for the shared last slot may come from another class; a no is certain as of the build,
// because erased does not lower the counts.
bool SpatialIndex::Grid::holdsClass(int shipClass) const
{
    return classCounts[classSlotOf(shipClass)] > 0;
}

// The squared distance past which nothing matters any more: with a limit of 400 and a best at 225
// it is 225, with a best at 900 (a tail object may be that far) it stays 400.
float SpatialIndex::Best::bound(float limitSquared) const
{
    return object && distance < limitSquared ? distance : limitSquared;
}

// At equal distance the lower key wins, that is the earlier list and then the earlier place in it.
// The answer is then the one a plain walk through the lists would give, whatever order the cells
// are visited in.
void SpatialIndex::Best::consider(PhysicalObject* candidate, float d, std::uint64_t key)
{
    if (!object || d < distance || (d == distance && key < order))
    {
        object = candidate;
        distance = d;
        order = key;
    }
}

SpatialIndex::SpatialIndex(const std::vector<PhysicalObject*>& ships, const std::deque<MissilePool>& missilePools)
    : ships(ships), missilePools(missilePools)
{
}

SpatialIndex::~SpatialIndex() = default;

// Removals are noted only while the index is open, so anything built earlier may hold objects that
// have since gone and is dropped here.
void SpatialIndex::open()
{
    bOpen = true;
    invalidate();
}

// From here on erased takes no note of removals, so the grids must not count as built any longer.
void SpatialIndex::close()
{
    bOpen = false;
    invalidate();
}

// Only the flag falls: the grids keep their memory, and the next question about a set files its
// objects anew with their current positions, sides and classes.
void SpatialIndex::invalidate()
{
    for (SetIndex& set : sets)
        set.bBuilt = false;
}

// Keeps a tally of comparisons and disagreements; no search reads it.
void SpatialIndex::countCheck(bool bAgree)
{
    ++checks;
    if (!bAgree)
        ++mismatches;
}

// --- The lists behind each set ----------------------------------------------------------------------

std::size_t SpatialIndex::listCount(Set set) const
{
    // Ships form a single list; missiles have one list for each pool, numbered as the pools are.
    return set == SHIPS ? 1 : missilePools.size();
}

std::size_t SpatialIndex::listSize(Set set, std::size_t list) const
{
    return set == SHIPS ? ships.size() : missilePools[list].active.size();
}

PhysicalObject* SpatialIndex::listItem(Set set, std::size_t list, std::size_t i) const
{
    if (set == SHIPS)
        return ships[i];
    return missilePools[list].active[i];
}

// Whether the build still describes the start of each list. Objects or pools added at the end do
// not spoil it, since searchTail covers them. The test relies on lists that keep their order when
// an object leaves, and it compares only the last indexed object still present.
bool SpatialIndex::matchesLists(Set set) const
{
    const SetIndex& index = sets[set];
    if (listCount(set) < index.lists.size())
        return false;
    for (std::size_t l = 0; l < index.lists.size(); ++l)
    {
        const ListMark& mark = index.lists[l];
        // tailStart counts the indexed objects not reported erased; a shorter list has lost some
        // without a report.
        if (listSize(set, l) < mark.tailStart)
            return false;
        // With A B C D indexed and B erased, tailStart is 3 and the list reads A C D: its place 2
        // must hold D, the object at lastAlive 3. A tailStart above zero means one indexed object
        // is left, so lastAlive is not negative here.
        if (mark.tailStart > 0 &&
            listItem(set, l, mark.tailStart - 1) != mark.byOrder[static_cast<std::size_t>(mark.lastAlive)])
            return false;
    }
    return true;
}

// Takes a leaving object out of the built grids without a rebuild. The pointer is compared but
// never followed, so the object may already be half destroyed. An object that joined after the
// build is not found, and nothing needs doing for it: it leaves the tail with its list.
void SpatialIndex::erased(const PhysicalObject* object)
{
    if (!bOpen || !object)
        return;
    for (SetIndex& index : sets)
    {
        if (!index.bBuilt)
            continue;
        for (ListMark& mark : index.lists)
        {
            for (std::size_t i = mark.byOrder.size(); i-- > 0;)
            {
                // An erased entry keeps its pointer, which a new object may since have been given.
                if (mark.byOrder[i] != object || mark.entry[i] == NO_GRID)
                    continue;
                // The entry is blanked, not removed: taking it out would shift the entries behind
                // it, and the cell starts and the places kept in the marks would no longer fit.
                if (mark.grid[i] != NO_GRID)
                    index.grids[mark.grid[i]].entries[mark.entry[i]].object = nullptr;
                if (mark.classGrid[i] != NO_GRID)
                    index.classGrids[mark.classGrid[i]].entries[mark.classEntry[i]].object = nullptr;
                mark.entry[i] = NO_GRID;
                --mark.tailStart;
                // lastAlive steps back over objects erased earlier. With A B C D indexed and C
                // already gone, erasing D moves it from 3 past 2 to 1, which is B; with none left
                // it ends at -1.
                if (static_cast<std::ptrdiff_t>(i) == mark.lastAlive)
                    while (mark.lastAlive >= 0 && mark.entry[static_cast<std::size_t>(mark.lastAlive)] == NO_GRID)
                        --mark.lastAlive;
                return;
            }
        }
    }
}

// --- Building ---------------------------------------------------------------------------------------

void SpatialIndex::build(Set set)
{
    // Files every object of the set by faction, then sorts each faction's entries into cells. The
    // marks remember the list order at this moment, which matchesLists, erased and the tie rule
    // all work from.
    ++builds;
    SetIndex& index = sets[set];
    // Grids are emptied and used again by number, perhaps for another faction than before, so that
    // their entry lists keep their memory.
    for (Grid& grid : index.grids)
    {
        grid.entries.clear();
        std::fill(std::begin(grid.classCounts), std::end(grid.classCounts), 0u);
    }
    std::size_t used = 0;
    index.lists.resize(listCount(set));
    for (std::size_t l = 0; l < index.lists.size(); ++l)
    {
        ListMark& mark = index.lists[l];
        const std::size_t count = listSize(set, l);
        mark.byOrder.resize(count);
        mark.grid.assign(count, NO_GRID);
        // Zero and not NO_GRID, which would read as erased: objects without a faction keep this
        // value and must still count as present.
        mark.entry.assign(count, 0);
        mark.classGrid.assign(count, NO_GRID);
        mark.classEntry.assign(count, 0);
        mark.tailStart = count;
        mark.lastAlive = static_cast<std::ptrdiff_t>(count) - 1;
        for (std::size_t i = 0; i < count; ++i)
        {
            PhysicalObject* object = listItem(set, l, i);
            mark.byOrder[i] = object;
            const Faction* faction = object->getFaction();
            // Without a side nothing is hostile to it: it is never an answer, only kept in order.
            if (!faction)
                continue;
            // A plain search through the factions met so far in this build; grids from used
            // onwards are leftovers of an earlier one.
            std::size_t g = 0;
            while (g < used && index.grids[g].faction != faction)
                ++g;
            if (g == used)
            {
                if (used == index.grids.size())
                    index.grids.emplace_back();
                index.grids[g].faction = faction;
                ++used;
            }
            // Only the grid is known yet. The place inside it is settled in buildGrids, after
            // sorting has moved the entries.
            mark.grid[i] = static_cast<std::uint32_t>(g);
            const int shipClass = set == SHIPS ? shipClassOf(object) : -1;
            ++index.grids[g].classCounts[classSlotOf(shipClass)];
            // The key holds the list in its upper 32 bits and the place in the lower: place 5 of
            // list 2 sorts after every place of lists 0 and 1.
            index.grids[g].entries.push_back(
                {object, object->getPosition(), (static_cast<std::uint64_t>(l) << 32) | i, shipClass});
        }
    }
    index.grids.resize(used);
    buildGrids(index, false);
    index.classGrids.resize(0);
    if (set == SHIPS)
        buildClassGrids(index);
    index.bBuilt = true;
}

// Copies each side's entries into one grid per class slot that side has ships in, so a question
// about one class walks no cells filled by others. It needs the class counts and entries that
// build has just gathered.
void SpatialIndex::buildClassGrids(SetIndex& index)
{
    std::size_t used = 0;
    for (const Grid& side : index.grids)
    {
        std::uint32_t first[CLASS_SLOTS];
        for (int slot = 0; slot < CLASS_SLOTS; ++slot)
        {
            first[slot] = NO_GRID;
            if (side.classCounts[slot] == 0)
                continue;
            if (used == index.classGrids.size())
                index.classGrids.emplace_back();
            Grid& grid = index.classGrids[used];
            grid.faction = side.faction;
            grid.classSlot = slot;
            grid.entries.clear();
            first[slot] = static_cast<std::uint32_t>(used++);
        }
        // The slot looked up here has a grid for certain: the counts were raised from the same
        // entries with the same classSlotOf.
        for (const Entry& entry : side.entries)
            index.classGrids[first[classSlotOf(entry.shipClass)]].entries.push_back(entry);
    }
    index.classGrids.resize(used);
    buildGrids(index, true);
}

// Builds the side grids or the class grids, and tells each object's list mark where its entry went.
void SpatialIndex::buildGrids(SetIndex& index, bool bByClass)
{
    std::vector<Grid>& grids = bByClass ? index.classGrids : index.grids;
    for (std::size_t g = 0; g < grids.size(); ++g)
    {
        Grid& grid = grids[g];
        buildGrid(grid);
        for (std::size_t e = 0; e < grid.entries.size(); ++e)
        {
            // Sorting has moved the entries, but each still carries its key, which leads back to
            // its list and its place there. Without these marks erased could not find the entry to
            // blank.
            const std::uint64_t order = grid.entries[e].order;
            ListMark& mark = index.lists[static_cast<std::size_t>(order >> 32)];
            const std::size_t place = static_cast<std::size_t>(order & 0xffffffffu);
            (bByClass ? mark.classGrid : mark.grid)[place] = static_cast<std::uint32_t>(g);
            (bByClass ? mark.classEntry : mark.entry)[place] = static_cast<std::uint32_t>(e);
        }
    }
}

namespace {

// The axis's spread to size the cells by: the whole spread of a few objects, the middle of many.
void spreadOf(std::vector<float>& values, float& low, float& high)
{
    // A NaN would upset the ordering that the searches below rely on, and an infinite value would
    // stretch the cells without end. Such objects are still filed, in a border cell or cell 0.
    values.erase(std::remove_if(values.begin(), values.end(), [](float v) { return !std::isfinite(v); }),
                 values.end());
    if (values.empty())
    {
        low = high = 0.0f;
        return;
    }
    if (values.size() < SPREAD_SAMPLE)
    {
        const auto [least, most] = std::minmax_element(values.begin(), values.end());
        low = *least;
        high = *most;
        return;
    }
    // Picks the value that would stand at this fraction of the sorted list, without sorting it
    // all. It reorders the values, which does not matter to the second call.
    const auto at = [&values](double fraction) {
        const auto place = values.begin() + static_cast<std::ptrdiff_t>(fraction * static_cast<double>(values.size() - 1));
        std::nth_element(values.begin(), place, values.end());
        return *place;
    };
    low = at(SPREAD_TRIM);
    high = at(1.0 - SPREAD_TRIM);
}

// A cell edge giving about the wanted number of cells over the spreads; flat spreads count in fewer axes.
float cellEdge(float a, float b, float c, double cells)
{
    float sorted[3] = {a, b, c};
    std::sort(sorted, sorted + 3, [](float x, float y) { return x > y; });
    // Tries three axes, then two, then one. Spreads of 1000, 10 and 10 for 50 cells give a cube
    // root of 12.6, thicker than the thinnest axis; the square root of 10000 / 50 is 14.1, still
    // thicker than the second; so the edge is 1000 / 50 = 20.
    double edge = std::cbrt(static_cast<double>(sorted[0]) * sorted[1] * sorted[2] / cells);
    // An axis thinner than a cell holds one layer of cells: the others share the cells out.
    if (!(edge <= sorted[2]))
        edge = std::sqrt(static_cast<double>(sorted[0]) * sorted[1] / cells);
    if (!(edge <= sorted[1]))
        edge = sorted[0] / cells;
    // Objects all at one point give an edge of zero, and buildGrid divides by the edge.
    if (!(edge > 0.0) || !std::isfinite(edge))
        edge = 1.0;
    return static_cast<float>(edge);
}

// Limits the place before converting it, as a float outside the range of int has no defined
// conversion. With origin 0, cells of 10 and 5 cells, 37 falls in cell 3, 900 in cell 4 and -20 in
// cell 0; the negated test sends NaN to cell 0 too.
int cellCoordinate(float value, float origin, float inverse, int dims)
{
    const float place = (value - origin) * inverse;
    if (!(place >= 1.0f))
        return 0;
    if (place >= static_cast<float>(dims - 1))
        return dims - 1;
    return static_cast<int>(place);
}

} // namespace

// Sizes the cells from the spread of the entries, then sorts the entries so that each cell's lie
// side by side. Cell c then owns the entries from starts[c] up to, but not including, starts[c +
// 1].
void SpatialIndex::buildGrid(Grid& grid)
{
    const std::vector<Entry>& entries = grid.entries;
    float low[3] = {0, 0, 0};
    float high[3] = {0, 0, 0};
    std::vector<float>& values = scratchValues;
    for (int axis = 0; axis < 3; ++axis)
    {
        values.clear();
        for (const Entry& entry : entries)
            values.push_back(component(entry.position, axis));
        spreadOf(values, low[axis], high[axis]);
    }
    // Whole-number division: 5 objects ask for 2 cells, and a single one still gets 1.
    const double cells = std::max<double>(1.0, static_cast<double>(entries.size() / OBJECTS_PER_CELL));
    float edge = cellEdge(high[0] - low[0], high[1] - low[1], high[2] - low[2], cells);
    // A long axis widens the cells for all three: a spread of 6300 with an edge of 10 raises it to
    // 6300 / 63 = 100, which makes 63 + 1 = 64 cells.
    for (int axis = 0; axis < 3; ++axis)
        edge = std::max(edge, (high[axis] - low[axis]) / static_cast<float>(MAX_CELLS_PER_AXIS - 1));
    grid.origin = Ogre::Vector3(low[0], low[1], low[2]);
    grid.cell = edge;
    grid.inverse = 1.0f / edge;
    for (int axis = 0; axis < 3; ++axis)
    {
        const float span = (high[axis] - low[axis]) * grid.inverse;
        grid.dims[axis] = std::clamp(static_cast<int>(span) + 1, 1, MAX_CELLS_PER_AXIS);
    }

    // Counting sort of the entries by cell.
    const std::size_t cellCount = static_cast<std::size_t>(grid.dims[0]) * grid.dims[1] * grid.dims[2];
    // Counts are kept one place late, so that the running sum leaves each cell's first entry at
    // its own index. Cells with 2, 0 and 3 entries give 0 2 0 3, then 0 2 2 5.
    grid.starts.assign(cellCount + 1, 0);
    std::vector<std::uint32_t>& cellOf = scratchCells;
    cellOf.resize(entries.size());
    for (std::size_t e = 0; e < entries.size(); ++e)
    {
        const Ogre::Vector3& p = entries[e].position;
        const int x = cellCoordinate(p.x, grid.origin.x, grid.inverse, grid.dims[0]);
        const int y = cellCoordinate(p.y, grid.origin.y, grid.inverse, grid.dims[1]);
        const int z = cellCoordinate(p.z, grid.origin.z, grid.inverse, grid.dims[2]);
        // x runs fastest, then y, then z; searchGrid must number the cells by the same formula.
        cellOf[e] = static_cast<std::uint32_t>((z * grid.dims[1] + y) * grid.dims[0] + x);
        ++grid.starts[cellOf[e] + 1];
    }
    for (std::size_t c = 0; c < cellCount; ++c)
        grid.starts[c + 1] += grid.starts[c];
    // Sorted into the working room and copied back, so that every list keeps its room for the next frame.
    std::vector<Entry>& sorted = scratchEntries;
    sorted.resize(entries.size());
    std::vector<std::uint32_t>& next = scratchNext;
    // The next free place of each cell. It is a copy because it moves on with every entry placed,
    // while starts has to stay for the searches.
    next.assign(grid.starts.begin(), grid.starts.end() - 1);
    for (std::size_t e = 0; e < entries.size(); ++e)
        sorted[next[cellOf[e]]++] = entries[e];
    grid.entries.assign(sorted.begin(), sorted.end());
}

// --- Questions --------------------------------------------------------------------------------------

SpatialIndex::Hit SpatialIndex::nearest(Set set, const Filter& filter, const Ogre::Vector3& point,
                                        float limitSquared)
{
    // The limit only lets cells and entries be passed over, it does not reject an answer: a tail
    // object is taken at any distance. A caller that needs the limit kept has to compare
    // squaredDistance itself.
    SetIndex& index = sets[set];
    if (!index.bBuilt || !matchesLists(set))
        build(set);
    Best best;
    // The tail goes first: a near object found there already narrows the bound for the grids.
    searchTail(set, filter, point, best);
    // Without a side to be hostile to, nothing qualifies, and the grid loops below would follow
    // the null pointer.
    if (!filter.hostileTo)
        return Hit();
    // Class grids exist for ships alone. A missile question with a class, or one that also asks
    // for a target, goes through the side grids.
    if (filter.bOfClass && !filter.targeting && set == SHIPS)
    {
        const int slot = classSlotOf(filter.shipClass);
        for (const Grid& grid : index.classGrids)
            if (grid.classSlot == slot && grid.faction->isHostile(*filter.hostileTo))
                searchGrid(grid, filter, point, limitSquared, best);
    }
    else
        for (const Grid& grid : index.grids)
            if (grid.faction && (!filter.bOfClass || grid.holdsClass(filter.shipClass)) &&
                grid.faction->isHostile(*filter.hostileTo))
            {
                // Those aiming at one are few and found only by asking each: no ring would be passed over.
                if (filter.targeting)
                    scanEntries(grid, 0, grid.entries.size(), filter, point, limitSquared, best);
                else
                    searchGrid(grid, filter, point, limitSquared, best);
            }
    Hit hit;
    hit.object = best.object;
    hit.squaredDistance = best.distance;
    return hit;
}

// Asks each object that joined after the build, at its current position and with the complete
// filter. The bound is not looked at here, so the limit does not hold for the tail.
void SpatialIndex::searchTail(Set set, const Filter& filter, const Ogre::Vector3& point, Best& best) const
{
    const SetIndex& index = sets[set];
    const std::size_t lists = listCount(set);
    for (std::size_t l = 0; l < lists; ++l)
    {
        // A pool added since the build has no mark, so its whole list counts as tail.
        const bool bKnown = l < index.lists.size();
        const std::size_t start = bKnown ? index.lists[l].tailStart : 0;
        const std::size_t base = bKnown ? index.lists[l].byOrder.size() : 0;
        const std::size_t size = listSize(set, l);
        for (std::size_t i = start; i < size; ++i)
        {
            PhysicalObject* object = listItem(set, l, i);
            if (!qualifies(object, filter))
                continue;
            // The key continues after the places given at the build, not after those left now.
            // With 10 objects indexed and 2 erased, the tail starts at place 8 but its first key
            // is 10, behind every indexed one.
            best.consider(object, object->getPosition().squaredDistance(point),
                          (static_cast<std::uint64_t>(l) << 32) | (base + i - start));
        }
    }
}

// Walks the cells in growing cubes around the one the point falls in, or around the nearest border
// cell when it lies outside. Each object found tightens the bound, so later cells and rings drop
// out sooner.
void SpatialIndex::searchGrid(const Grid& grid, const Filter& filter, const Ogre::Vector3& point,
                              float limitSquared, Best& best) const
{
    if (grid.entries.empty())
        return;
    int q[3];
    int reach = 0;
    float magnitude = 0.0f;
    for (int axis = 0; axis < 3; ++axis)
    {
        const float value = component(point, axis);
        const float origin = component(grid.origin, axis);
        q[axis] = cellCoordinate(value, origin, grid.inverse, grid.dims[axis]);
        // The last ring that still touches the grid: from cell 1 of 5 the far side is 3 cells
        // away, so 3 rings cover that axis.
        reach = std::max(reach, std::max(q[axis], grid.dims[axis] - 1 - q[axis]));
        // The largest coordinate that takes part, since the rounding error of a float grows with
        // its size.
        magnitude = std::max({magnitude, std::fabs(value), std::fabs(origin) + grid.cell * grid.dims[axis]});
    }
    // Room for rounding in the walls' places and in which cell a point on a wall was filed.
    const float slack = 1.0e-3f * grid.cell + 4.0e-6f * magnitude;
    const auto bound = [&best, limitSquared]() { return best.bound(limitSquared); };
    // How far the point lies outside cell i along one axis, or 0 within it. Border cells have no
    // outer wall, because objects beyond the grid are filed there. With origin 0 and cells of 10,
    // a point at 25 is 15 from cell 0, less the slack.
    const auto gap = [&grid, &point, slack](int axis, int i) {
        const float value = component(point, axis);
        const float wallLow = component(grid.origin, axis) + static_cast<float>(i) * grid.cell;
        const float wallHigh = wallLow + grid.cell;
        float g = 0.0f;
        if (i > 0 && value < wallLow)
            g = wallLow - value;
        else if (i < grid.dims[axis] - 1 && value > wallHigh)
            g = value - wallHigh;
        return std::max(0.0f, g - slack);
    };
    // The bound is read afresh for every cell, as the cell before may have brought a nearer
    // object.
    const auto visit = [&](int x, int y, int z) {
        const std::size_t cell = static_cast<std::size_t>((z * grid.dims[1] + y) * grid.dims[0] + x);
        if (grid.starts[cell] == grid.starts[cell + 1])
            return;
        const float gx = gap(0, x), gy = gap(1, y), gz = gap(2, z);
        if (beyond(gx * gx + gy * gy + gz * gz, bound()))
            return;
        scanEntries(grid, grid.starts[cell], grid.starts[cell + 1], filter, point, limitSquared, best);
    };
    for (int r = 0; r <= reach; ++r)
    {
        // Rings 0 and 1 are always walked, since an object in a neighbouring cell may be right
        // beside the point. At ring 3 with cells of 50 everything is about 100 away, so a best at
        // squared distance 9000 ends the search, and farther rings could only be worse.
        if (r >= 2)
        {
            // Every cell of this ring lies at least r - 1 whole cells away along some axis.
            const float ring = std::max(0.0f, static_cast<float>(r - 1) * grid.cell - slack);
            if (beyond(ring * ring, bound()))
                break;
        }
        const int z0 = std::max(0, q[2] - r), z1 = std::min(grid.dims[2] - 1, q[2] + r);
        const int y0 = std::max(0, q[1] - r), y1 = std::min(grid.dims[1] - 1, q[1] + r);
        const int x0 = std::max(0, q[0] - r), x1 = std::min(grid.dims[0] - 1, q[0] + r);
        for (int z = z0; z <= z1; ++z)
            for (int y = y0; y <= y1; ++y)
            {
                // Rows on the cube's z or y faces belong to the ring over their whole length; any
                // other row touches it only at its two x ends. Each cell is thus visited once: an
                // unclipped ring 2 has 125 - 27 = 98 cells.
                if (std::abs(z - q[2]) == r || std::abs(y - q[1]) == r)
                {
                    for (int x = x0; x <= x1; ++x)
                        visit(x, y, z);
                    continue;
                }
                if (q[0] - r >= 0)
                    visit(q[0] - r, y, z);
                if (r > 0 && q[0] + r < grid.dims[0])
                    visit(q[0] + r, y, z);
            }
    }
}

// Tests a run of entries, cheapest test first: the filed class and position decide before the
// object itself is read. The run is a single cell, or the whole grid when the question is who aims
// at a target.
void SpatialIndex::scanEntries(const Grid& grid, std::size_t first, std::size_t end, const Filter& filter,
                               const Ogre::Vector3& point, float limitSquared, Best& best) const
{
    for (std::size_t e = first; e < end; ++e)
    {
        const Entry& entry = grid.entries[e];
        // A null object was blanked by erased. The class is compared even in a class grid, as the
        // last slot mixes several.
        if (!entry.object || (filter.bOfClass && entry.shipClass != filter.shipClass))
            continue;
        if (beyond(entry.position.squaredDistance(point), best.bound(limitSquared)))
            continue;
        PhysicalObject* object = entry.object;
        if (filter.targeting && object->getTarget() != filter.targeting)
            continue;
        // The grid's side is hostile; one that changed sides unreported is asked again.
        if (object->getFaction() != grid.faction && !hostileTo(object, filter.hostileTo))
            continue;
        // The filed position only chose the candidates; the distance reported is measured to where
        // the object stands now, as in the tail.
        best.consider(object, object->getPosition().squaredDistance(point), entry.order);
    }
}
