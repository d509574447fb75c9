/*
 * Answers questions about a world object through its base pointer, so callers need not know its
 * class. The object queries narrow the pointer with one shared helper, which tests the stored type
 * code and then the real class. A null pointer, another kind and a class that does not match its
 * code all end in the same neutral answer: -1, false or null. The calls that change something take
 * the same route and do nothing when the object does not fit.
 */
#include "world/PlaceholderKinds.h"

#include <type_traits>

#include "ships/HangarStation.h"
#include "ships/AsteroidBase.h"
#include "ships/Ship.h"
#include "ships/Station.h"
#include "ships/ShipyardStation.h"
#include "world/Asteroid.h"
#include "weapons/Hangar.h"
#include "world/Placeholders.h"

namespace kinds {

namespace {

constexpr int HANGAR_STATION = 3;

// The placeholder of the kind, null for another kind; keeps the object's constness.
template <typename Kind, typename Object>
auto as(Object* object, int objectType)
{
    using Result = std::conditional_t<std::is_const_v<Object>, const Kind*, Kind*>;
    // The type code is compared first, so the cast runs only on a match. The cast still has the
    // last word: a plain PlaceholderObject made with OBJECT_STATION passes the code test but is no
    // Station, and gives null rather than a wrongly typed pointer.
    return object && object->getType() == objectType ? dynamic_cast<Result>(object) : nullptr;
}

const Ship* asShip(const PhysicalObject* object) { return as<Ship>(object, OBJECT_SHIP); }
const Station* asStation(const PhysicalObject* object)
{
    return as<Station>(object, OBJECT_STATION);
}

} // namespace

int shipClassOf(const PhysicalObject* object)
{
    const Ship* ship = asShip(object);
    return ship ? ship->getShipClass() : -1;
}

bool isFinishedStation(const PhysicalObject* object)
{
    const Station* station = asStation(object);
    return station && station->isBuilt();
}

int stationClassOf(const PhysicalObject* object)
{
    const Station* station = asStation(object);
    return station ? station->getStationClass() : -1;
}

int asteroidTypeOf(const PhysicalObject* object)
{
    const Asteroid* asteroid = as<Asteroid>(object, OBJECT_ASTEROID);
    return asteroid ? asteroid->getAsteroidType() : -1;
}

bool isSelectableByPlayer(const PhysicalObject* object)
{
    const Ship* ship = asShip(object);
    return ship && ship->isSelectableByPlayer();
}

PhysicalObject* homeOf(const PhysicalObject* object)
{
    const Ship* ship = asShip(object);
    // Null has two meanings here: the object is no ship, or it is a ship without a parent hangar.
    return ship ? ship->getParentHangar() : nullptr;
}

Hangar* hangarOf(const PhysicalObject* object)
{
    // Of the stations only a hangar station has a bay: its fighter platform.
    if (asStation(object))
    {
        // Station classes share one type code, so only the class can tell them apart. A station of
        // another class returns null here and never reaches hangarOwnedBy.
        const auto* hangarStation = dynamic_cast<const HangarStation*>(object);
        return hangarStation ? hangarStation->getHangar() : nullptr;
    }
    return hangarOwnedBy(object);
}

// Leaves stations out: a hangar station gives null here, while hangarOf finds its bay.
Hangar* hangarOwnedBy(const PhysicalObject* object)
{
    if (const Ship* ship = asShip(object))
        return ship->getHangar();
    const AsteroidBase* base = as<AsteroidBase>(object, OBJECT_ASTEROID_BASE);
    return base ? base->getHangar() : nullptr;
}

Base* economyOf(const PhysicalObject* object)
{
    // The helper copies the constness of its argument, so const has to come off first to get a
    // base whose economy the caller may change.
    auto* base = as<AsteroidBase>(const_cast<PhysicalObject*>(object), OBJECT_ASTEROID_BASE);
    return base ? base->getEconomy() : nullptr;
}

PhysicalObject* ownerOf(const Hangar* hangar)
{
    return hangar ? hangar->getOwner() : nullptr;
}

void forgetFighter(Hangar* hangar, PhysicalObject* ship)
{
    if (hangar)
        hangar->forgetFighter(ship);
}

void addBuildableShipToBase(PhysicalObject* base, const ShipDefinition* ship)
{
    // Any other object drops the definition silently; the caller gets no sign that nothing was
    // stored.
    if (auto* asteroidBase = as<AsteroidBase>(base, OBJECT_ASTEROID_BASE))
        asteroidBase->addBuildableShip(ship);
}

void addBuildableStationToBase(PhysicalObject* base, const StationDefinition* station)
{
    if (auto* asteroidBase = as<AsteroidBase>(base, OBJECT_ASTEROID_BASE))
        asteroidBase->addBuildableStation(station);
}

void addBuildableShipToShipyard(PhysicalObject* station, const ShipDefinition* ship)
{
    // Only a shipyard station takes researched ships; the other stations build none.
    if (auto* shipyard = as<ShipyardStation>(station, OBJECT_STATION))
        shipyard->addBuildableShip(ship);
}

} // namespace kinds
