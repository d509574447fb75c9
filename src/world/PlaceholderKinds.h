// What the world's queries, finders and unlocks read of a ship, station, asteroid base or asteroid.
// Ships, stations and bases are placeholders today; these are the only places that look through them,
// so their own classes replace the casts here and nowhere else.
#pragma once

class Base;
class Hangar;
class PhysicalObject;
class ShipDefinition;
class StationDefinition;

namespace kinds {

// The ship's ShipClass; -1 for anything that is not a ship.
int shipClassOf(const PhysicalObject* object);
// A station whose construction is finished.
bool isFinishedStation(const PhysicalObject* object);
// The station's StationClass; -1 for anything that is not a station.
int stationClassOf(const PhysicalObject* object);
// The asteroid's type (0 mineable, 1 ore); -1 for anything that is not an asteroid.
int asteroidTypeOf(const PhysicalObject* object);
bool isSelectableByPlayer(const PhysicalObject* ship);
// The carrier, hangar station or asteroid base a ship belongs to; null for none.
PhysicalObject* homeOf(const PhysicalObject* ship);
// A hangar station's, asteroid base's or ship's fighter bay; null for every other object.
Hangar* hangarOf(const PhysicalObject* object);
Hangar* hangarOwnedBy(const PhysicalObject* object);
// The colony economy of an asteroid base; null for every other object.
Base* economyOf(const PhysicalObject* object);
PhysicalObject* ownerOf(const Hangar* hangar);
void forgetFighter(Hangar* hangar, PhysicalObject* ship);

// Buildable lists: an asteroid base takes ships and stations, a shipyard station ships.
void addBuildableShipToBase(PhysicalObject* base, const ShipDefinition* ship);
void addBuildableStationToBase(PhysicalObject* base, const StationDefinition* station);
void addBuildableShipToShipyard(PhysicalObject* station, const ShipDefinition* ship);

} // namespace kinds
