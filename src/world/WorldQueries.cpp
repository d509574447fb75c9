// The world's questions about its objects: nearest, ordered and smallest, hostile ships, missiles,
// stations and bases, asteroids to mine, targets by category, and gravity-drive hops.
#include <algorithm>
#include <limits>

#include "common/Faction.h"
#include "world/WorldEvents.h"
#include "weapons/Missile.h"
#include "ships/Ship.h"
#include "ships/Station.h"
#include "world/Asteroid.h"
#include "world/PhysicalObject.h"
#include "world/SpatialIndex.h"
#include "world/WorldManager.h"

namespace {

// This code shares one number space with ship classes: findTargetByCategories sends 10 to the
// station search and treats any other code as a ship class, so a ship class numbered 10 could not
// be sought there.
constexpr int CATEGORY_STATIONS = 10;
constexpr int MINEABLE_ASTEROID = 0;
constexpr int ORE_ASTEROID = 1;
// Within this distance a trip is flown directly and a hop counts as reached.
constexpr float HOP_REACH = 1000.0f;
// Slack on the hop chain's limit, so a hop as far from the goal as the start still counts.
constexpr float HOP_LIMIT_SLACK = 10.0f;

using ObjectList = WorldManager::ObjectList;

// Copies the pointers that pass the test into a new list, in their old order. That order matters:
// the searches settle equal distances by position in the list, so a filter that reordered would
// change which object wins.
template <typename Keep>
ObjectList select(const ObjectList& list, Keep keep)
{
    ObjectList chosen;
    for (PhysicalObject* object : list)
        if (keep(object))
            chosen.push_back(object);
    return chosen;
}

void append(ObjectList& to, const ObjectList& from)
{
    to.insert(to.end(), from.begin(), from.end());
}

// The other's faction is hostile to the given one (relation "enemy"); an unknown faction is not.
bool hostileTo(const PhysicalObject* other, const Faction* faction)
{
    // Hostility is asked of the other object's faction towards the given one, not the other way
    // round. The two null checks come first because either side may have no faction.
    return faction && other->getFaction() && other->getFaction()->isHostile(*faction);
}

// Turrets and fighters ask for targets several times a second: one pass over the ships, no list built,
// the cheap faction test before the class lookup. Among equals the earliest stays, as nearestInList does.
PhysicalObject* nearestHostileShipOfClass(const std::vector<PhysicalObject*>& ships, int shipClass,
                                          const Faction* faction, const Ogre::Vector3& point)
{
    PhysicalObject* nearest = nullptr;
    float best = 0.0f;
    for (PhysicalObject* ship : ships)
    {
        if (!hostileTo(ship, faction) || static_cast<const Ship*>(ship)->getShipClass() != shipClass)
            continue;
        // Squared distances are enough to compare two ships and spare a square root; 30 and 40
        // units compare as 900 and 1600.
        const float d = ship->getPosition().squaredDistance(point);
        if (!nearest || d < best)
        {
            nearest = ship;
            best = d;
        }
    }
    return nearest;
}

// Compares faction ids rather than pointers. A null faction owns nothing, so the searches for a
// faction's own bases and shipyards then find none.
bool ofFaction(const PhysicalObject* object, const Faction* faction)
{
    return faction && object->getFactionID() == faction->getFactionId();
}

// The cast is unchecked, so pass objects from the asteroid list alone.
int asteroidTypeOf(const PhysicalObject* asteroid)
{
    return static_cast<const Asteroid*>(asteroid)->getAsteroidType();
}

// The true distance, for comparison with plain ranges such as HOP_REACH. The nearest searches work
// in squared units, and the two must not be mixed.
float distance(const PhysicalObject* a, const Ogre::Vector3& point)
{
    return a->getPosition().distance(point);
}

// Infinity stays infinity when squared, so nearestHostileShipByIndex can compute range * range for
// an unlimited search without a special case.
constexpr float UNBOUNDED = std::numeric_limits<float>::infinity();

// While the frame's grid is open it answers; else (and, for tests, beside it) the lists are walked.
template <typename Indexed, typename Walked>
PhysicalObject* answer(SpatialIndex& index, Indexed indexed, Walked walked)
{
    // With the grid closed the indexed search is not run at all, so each walk has to be a complete
    // answer by itself.
    if (!index.isOpen())
        return walked();
    PhysicalObject* found = indexed();
    // The self-check compares pointers, not distances. Both searches must therefore break ties
    // alike and apply the same range test, or a tie would be counted as a mismatch.
    if (index.isSelfCheck())
        index.countCheck(found == walked());
    return found;
}

// The grid's counterpart of the walked tests: it has to select the same objects as hostileTo plus
// the optional target check. Callers leave targeting null when any hostile will do.
SpatialIndex::Filter hostileFilter(const Faction* faction, const PhysicalObject* targeting = nullptr)
{
    SpatialIndex::Filter filter;
    filter.hostileTo = faction;
    filter.targeting = targeting;
    return filter;
}

} // namespace

// --- Nearest and order ------------------------------------------------------------------------------

PhysicalObject* WorldManager::nearestInList(ObjectList& list, const Ogre::Vector3& point, bool bRemove) const
{
    if (list.empty())
        return nullptr;
    // The first element is the starting best, which is why the empty list has to be turned away
    // first and the loop can begin at 1.
    size_t best = 0;
    float bestDistance = list[0]->getPosition().squaredDistance(point);
    for (size_t i = 1; i < list.size(); ++i)
    {
        const float d = list[i]->getPosition().squaredDistance(point);
        // Strictly nearer only: among equals the earliest stays.
        if (d < bestDistance)
        {
            best = i;
            bestDistance = d;
        }
    }
    PhysicalObject* nearest = list[best];
    // Erasing closes the gap and keeps the others in order, so repeated removal still settles ties
    // by original position. Removal changes the caller's list, which is why searches run on a list
    // of their own.
    if (bRemove)
        list.erase(list.begin() + static_cast<std::ptrdiff_t>(best));
    return nearest;
}

// Takes the nearest object out of a working copy until none is left. Equal distances keep their
// input order: objects at 30, 10 and 30 come out as 10, the first 30, then the second 30. Every
// step scans what remains, so the cost grows with the square of the list's length.
WorldManager::ObjectList WorldManager::sortByDistance(const ObjectList& list, const Ogre::Vector3& point) const
{
    ObjectList rest = list;
    ObjectList sorted;
    sorted.reserve(list.size());
    while (!rest.empty())
        sorted.push_back(nearestInList(rest, point, true));
    return sorted;
}

// Returns null for an empty list. With volumes 5, 2 and 2 the third object is returned, the
// opposite tie rule to nearestInList.
PhysicalObject* WorldManager::smallestByVolume(const ObjectList& list) const
{
    if (list.empty())
        return nullptr;
    PhysicalObject* smallest = list[0];
    float smallestVolume = smallest->getVolume();
    for (size_t i = 1; i < list.size(); ++i)
    {
        const float volume = list[i]->getVolume();
        // Less or equal: among equal smallest volumes the last wins.
        if (volume <= smallestVolume)
        {
            smallest = list[i];
            smallestVolume = volume;
        }
    }
    return smallest;
}

// Gathers the missiles in flight from all pools into one list of base pointers. The insert
// converts each Missile pointer on the way, which append cannot do since it takes an ObjectList.
WorldManager::ObjectList WorldManager::activeMissiles() const
{
    ObjectList missiles;
    for (const MissilePool& pool : missilePools)
        missiles.insert(missiles.end(), pool.active.begin(), pool.active.end());
    return missiles;
}

// Joins the lists in a fixed order, with missiles between the cargo pods and the stations when
// asked for. Suns, gates and debris are left out. A null excluded object removes nothing.
WorldManager::ObjectList WorldManager::collectObjects(PhysicalObject* excluded, bool bIncludeMissiles) const
{
    ObjectList all;
    append(all, ships);
    append(all, cargoPods);
    if (bIncludeMissiles)
        append(all, activeMissiles());
    append(all, stations);
    append(all, planets);
    append(all, asteroidBases);
    append(all, asteroids);
    all.erase(std::remove(all.begin(), all.end(), excluded), all.end());
    return all;
}

// --- The player's ships -----------------------------------------------------------------------------

WorldManager::ObjectList WorldManager::getPlayerShips() const
{
    // Searches the map's ship list alone; ships in gate transit or departed are kept in lists of
    // their own and do not appear here.
    return select(ships, [this](PhysicalObject* ship) { return ship->getFactionID() == playerFactionID; });
}

WorldManager::ObjectList WorldManager::getPlayerShipsOfClass(int shipClass) const
{
    return select(ships, [this, shipClass](PhysicalObject* ship) {
        return ship->getFactionID() == playerFactionID && static_cast<const Ship*>(ship)->getShipClass() == shipClass;
    });
}

WorldManager::ObjectList WorldManager::getSwitchableShips() const
{
    // Without a running game nothing forbids the change.
    if (gameState && !gameState->isShipChangeAllowed())
        return {};
    // Goes by the ship's own selectable flag and does not compare factions.
    return select(ships, [](PhysicalObject* ship) { return static_cast<const Ship*>(ship)->isSelectableByPlayer(); });
}

// --- Hostiles ---------------------------------------------------------------------------------------

WorldManager::ObjectList WorldManager::hostileCandidates(PhysicalObject* object, bool bOnlyTargetingMe) const
{
    // The object must not be null here; the public searches check that before calling. A null
    // faction gives an empty list.
    const Faction* faction = object->getFaction();
    const auto qualifies = [object, faction, bOnlyTargetingMe](PhysicalObject* other) {
        return hostileTo(other, faction) && (!bOnlyTargetingMe || other->getTarget() == object);
    };
    // Ships go in before stations, so nearestInList prefers a ship to a station at the same
    // distance. nearestHostileShipByIndex has to keep the same preference for the self-check to
    // agree.
    ObjectList candidates = select(ships, qualifies);
    append(candidates, select(stations, qualifies));
    return candidates;
}

// Finds the nearest hostile station by walking, then asks the grid for a ship that can beat it.
// The range only bounds the ship search: a station beyond it may still be returned, so a caller
// with a real range has to test the result, as nearestHostileShipInRange does.
PhysicalObject* WorldManager::nearestHostileShipByIndex(PhysicalObject* object, bool bOnlyTargetingMe,
                                                        float range) const
{
    const Faction* faction = object->getFaction();
    const Ogre::Vector3 here = object->getPosition();
    // The few stations are walked; they come after the ships, so a ship as near as the nearest one wins.
    PhysicalObject* station = nullptr;
    float stationDistance = 0.0f;
    for (PhysicalObject* candidate : stations)
    {
        if (!hostileTo(candidate, faction) || (bOnlyTargetingMe && candidate->getTarget() != object))
            continue;
        const float d = candidate->getPosition().squaredDistance(here);
        if (!station || d < stationDistance)
        {
            station = candidate;
            stationDistance = d;
        }
    }
    // The limit is squared like the distances. With range 100 it starts at 10000; a hostile
    // station 60 away lowers it to 3600, since a ship farther off than that could not win.
    float limit = range * range;
    if (station && stationDistance < limit)
        limit = stationDistance;
    const SpatialIndex::Hit ship = spatialIndex->nearest(
        SpatialIndex::SHIPS, hostileFilter(faction, bOnlyTargetingMe ? object : nullptr), here, limit);
    // A ship wins when there is no station or when it is no farther than the station: at squared
    // distances 400 and 400 the ship is returned. With neither found the result is null.
    return ship.object && (!station || ship.squaredDistance <= stationDistance) ? ship.object : station;
}

// Hostile stations count too, on both paths, despite the name. With bOnlyTargetingMe set, a
// candidate must also have this object as its target.
PhysicalObject* WorldManager::nearestHostileShip(PhysicalObject* object, bool bOnlyTargetingMe) const
{
    if (!object)
        return nullptr;
    return answer(
        *spatialIndex, [&] { return nearestHostileShipByIndex(object, bOnlyTargetingMe, UNBOUNDED); },
        [&] {
            ObjectList candidates = hostileCandidates(object, bOnlyTargetingMe);
            return nearestInList(candidates, object->getPosition());
        });
}

PhysicalObject* WorldManager::nearestHostileShipInRange(PhysicalObject* object, float range) const
{
    if (!object)
        return nullptr;
    const Ogre::Vector3 here = object->getPosition();
    // The range is exclusive: with range 500 an object at exactly 500 is rejected. Both paths pass
    // through this one test, which also lets null through as null.
    const auto inRange = [&here, range](PhysicalObject* nearest) {
        return nearest && distance(nearest, here) < range ? nearest : nullptr;
    };
    // Beyond the range the grid may stop at another object than the walk's nearest: both are out of range.
    return answer(
        *spatialIndex, [&] { return inRange(nearestHostileShipByIndex(object, false, range)); },
        [&] {
            ObjectList candidates = hostileCandidates(object, false);
            return inRange(nearestInList(candidates, here));
        });
}

PhysicalObject* WorldManager::nearestHostileMissile(PhysicalObject* object, bool bOnlyTargetingMe) const
{
    if (!object)
        return nullptr;
    // Only a hostile faction's missile is a threat: point defence must not shoot down allies' or
    // neutrals' missiles.
    const Faction* faction = object->getFaction();
    return answer(
        *spatialIndex,
        [&] {
            return spatialIndex
                ->nearest(SpatialIndex::MISSILES, hostileFilter(faction, bOnlyTargetingMe ? object : nullptr),
                          object->getPosition(), UNBOUNDED)
                .object;
        },
        [&] {
            // Filters a fresh list of the active missiles by the same two conditions the grid
            // filter carries, so both paths answer the same question.
            ObjectList missiles =
                select(activeMissiles(), [object, faction, bOnlyTargetingMe](PhysicalObject* missile) {
                    return hostileTo(missile, faction) && (!bOnlyTargetingMe || missile->getTarget() == object);
                });
            return nearestInList(missiles, object->getPosition());
        });
}

// Unlike nearestHostileShip this looks at ships alone, and it starts from a bare point, so no
// object is needed to ask.
PhysicalObject* WorldManager::nearestShipHostileTo(Faction* faction, const Ogre::Vector3& point) const
{
    return answer(
        *spatialIndex,
        [&] { return spatialIndex->nearest(SpatialIndex::SHIPS, hostileFilter(faction), point, UNBOUNDED).object; },
        [&] {
            ObjectList hostile = select(ships, [faction](PhysicalObject* ship) { return hostileTo(ship, faction); });
            return nearestInList(hostile, point);
        });
}

// The faction matters only with bHostileOnly set; otherwise every built station is returned and
// the faction may be null.
WorldManager::ObjectList WorldManager::getBuiltStations(Faction* faction, bool bHostileOnly) const
{
    return select(stations, [faction, bHostileOnly](PhysicalObject* station) {
        return static_cast<const Station*>(station)->isBuilt() && (!bHostileOnly || hostileTo(station, faction));
    });
}

PhysicalObject* WorldManager::nearestHostileBase(Faction* faction, const Ogre::Vector3& point) const
{
    ObjectList hostile = select(asteroidBases, [faction](PhysicalObject* base) { return hostileTo(base, faction); });
    return nearestInList(hostile, point);
}

PhysicalObject* WorldManager::nearestOwnBase(Faction* faction, const Ogre::Vector3& point) const
{
    ObjectList own = select(asteroidBases, [faction](PhysicalObject* base) { return ofFaction(base, faction); });
    return nearestInList(own, point);
}

// Friendly here means the object's own faction: bases of allied factions are not considered. A
// null object gives null.
PhysicalObject* WorldManager::nearestFriendlyBase(PhysicalObject* object) const
{
    return object ? nearestOwnBase(object->getFaction(), object->getPosition()) : nullptr;
}

// Both the station class and the faction must match; the result is null when no station passes.
PhysicalObject* WorldManager::nearestOwnShipyard(Faction* faction, const Ogre::Vector3& point) const
{
    ObjectList own = select(stations, [faction](PhysicalObject* station) {
        return static_cast<const Station*>(station)->getStationClass() == STATION_SHIPYARD &&
               ofFaction(station, faction);
    });
    return nearestInList(own, point);
}

// --- Asteroids --------------------------------------------------------------------------------------

PhysicalObject* WorldManager::nearestMineableAsteroid(const Ogre::Vector3& point) const
{
    ObjectList mineable = select(asteroids, [](PhysicalObject* a) { return asteroidTypeOf(a) == MINEABLE_ASTEROID; });
    return nearestInList(mineable, point);
}

PhysicalObject* WorldManager::nearestOreAsteroid(const Ogre::Vector3& point) const
{
    ObjectList ore = select(asteroids, [](PhysicalObject* a) { return asteroidTypeOf(a) == ORE_ASTEROID; });
    return nearestInList(ore, point);
}

// An asteroid exactly at the radius is not counted, so a radius of zero gives zero.
int WorldManager::countOreAsteroidsInRange(const Ogre::Vector3& point, float radius) const
{
    return static_cast<int>(select(asteroids, [&point, radius](PhysicalObject* a) {
                                return asteroidTypeOf(a) == ORE_ASTEROID && distance(a, point) < radius;
                            }).size());
}

// --- Targets by category ----------------------------------------------------------------------------

PhysicalObject* WorldManager::findTargetByCategories(PhysicalObject* object, const std::vector<int>& codes,
                                                     float range) const
{
    if (!object)
        return nullptr;
    Faction* faction = object->getFaction();
    const Ogre::Vector3 here = object->getPosition();
    const auto inRange = [&here, range](PhysicalObject* nearest) {
        return nearest && distance(nearest, here) < range ? nearest : nullptr;
    };
    for (int code : codes)
    {
        PhysicalObject* nearest = nullptr;
        if (code == CATEGORY_STATIONS)
        {
            // Only built stations of a hostile faction qualify. They are walked without the grid,
            // whether or not it is open.
            ObjectList candidates = getBuiltStations(faction, true);
            nearest = inRange(nearestInList(candidates, here));
        }
        else
            nearest = answer(
                *spatialIndex,
                [&] {
                    SpatialIndex::Filter filter = hostileFilter(faction);
                    filter.bOfClass = true;
                    filter.shipClass = code;
                    // The grid takes a squared limit, while inRange tests the plain distance again
                    // so that the strict bound matches the walked path.
                    return inRange(spatialIndex->nearest(SpatialIndex::SHIPS, filter, here, range * range).object);
                },
                [&] { return inRange(nearestHostileShipOfClass(ships, code, faction, here)); });
        // A category whose nearest is out of range is passed over, even when a later one is nearer.
        if (nearest)
            return nearest;
    }
    return nullptr;
}

// --- Gravity-drive hops -----------------------------------------------------------------------------

WorldManager::ObjectList WorldManager::gravityHopObjects() const
{
    const auto hop = [](PhysicalObject* object) { return object->isGravityHop(); };
    ObjectList hops = select(planets, hop);
    append(hops, select(asteroidBases, hop));
    append(hops, select(gates, hop));
    append(hops, select(asteroids, hop));
    return hops;
}

// Walks greedily from hop to hop, accepting those that bring the goal nearer. Take hops at 0, 5000
// and 9500 on a line, the start at -200 and the goal at 10000: the walk begins at 0, adds 0 and
// 5000, then stops at 9500, which is 500 from the goal and is not added.
WorldManager::ObjectList WorldManager::buildHopChain(Ogre::Vector3 start, const Ogre::Vector3& goal) const
{
    ObjectList candidates = gravityHopObjects();
    ObjectList chain;
    // The first hop is found but left among the candidates, so the loop below meets it again and
    // it goes through the same tests as the others.
    PhysicalObject* first = nearestInList(candidates, start);
    if (!first)
        return chain;
    start = first->getPosition();
    // Measured from the first hop, not from the original start. Without the slack that hop's own
    // distance to the goal would equal the limit and the test below would drop it.
    const float limit = start.distance(goal) + HOP_LIMIT_SLACK;
    float best = limit;
    PhysicalObject* previous = nullptr;
    while (!candidates.empty())
    {
        // The hop is removed whether or not it is accepted, so the loop must end. After a dropped
        // hop the search continues from the last accepted one, because previous has not moved.
        PhysicalObject* hop = nearestInList(candidates, previous ? previous->getPosition() : start, true);
        const float fromStart = distance(hop, start);
        const float toGoal = distance(hop, goal);
        // A hop that leads away, or no nearer than the best so far, is dropped; the walk goes on.
        if (fromStart >= limit || toGoal >= limit || toGoal >= best)
            continue;
        best = toGoal;
        // A hop this close to the goal ends the walk without joining the chain. If the first hop
        // is already that close, the chain comes back empty.
        if (toGoal <= HOP_REACH)
            break;
        chain.push_back(hop);
        previous = hop;
    }
    return chain;
}

WorldManager::ObjectList WorldManager::planGravityHopRoute(PhysicalObject* object, const Ogre::Vector3& goal) const
{
    // An empty route covers several cases: no object, a goal within direct flying distance, no
    // hops at all, or a first hop already near the goal.
    if (!object || distance(object, goal) < HOP_REACH)
        return {};
    ObjectList chain = buildHopChain(object->getPosition(), goal);
    // The hop that came nearest the goal leads the route.
    std::reverse(chain.begin(), chain.end());
    return chain;
}

WorldManager::ObjectList WorldManager::getNextGravityHops(PhysicalObject* object) const
{
    ObjectList next;
    if (!object)
        return next;
    const Ogre::Vector3 here = object->getPosition();
    ObjectList candidates = gravityHopObjects();
    // Hops already within reach are no next hop; the nearest beyond reach stays where it was.
    while (PhysicalObject* nearest = nearestInList(candidates, here))
    {
        if (distance(nearest, here) > HOP_REACH)
            break;
        // Removal waits until the distance has been tested, since taking the hop out during the
        // search would also lose the one that ends the loop. When no candidates remain,
        // nearestInList returns null and the loop ends.
        candidates.erase(std::find(candidates.begin(), candidates.end(), nearest));
    }
    // Plans a route to every remaining hop and collects the leading hops. Different goals can
    // share one, so it is added once, in the order first met; goals with an empty route add
    // nothing. Each plan gathers and walks the hops afresh, so the cost climbs quickly with their
    // number.
    for (PhysicalObject* candidate : candidates)
    {
        ObjectList route = planGravityHopRoute(object, candidate->getPosition());
        if (!route.empty() && std::find(next.begin(), next.end(), route.front()) == next.end())
            next.push_back(route.front());
    }
    return next;
}
