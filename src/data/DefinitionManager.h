// The read-only store of every game data definition, loaded from the data directories once at start-up
// (before the window exists) and searched by integer id for the rest of the run.
#pragma once
#include <memory>
#include <string>
#include <vector>

namespace CEGUI { class Colour; }

// Forward declarations are enough because this header only stores pointers and hands out pointers
// and references. Code that reads a record's fields must include that record's own header.
class SunDefinition;
class PlanetDefinition;
class AsteroidBaseDefinition;
class StationDefinition;
class ShipDefinition;
class GateDefinition;
class CargoPodDefinition;
class AsteroidDefinition;
class DebrisDefinition;
class ProjectileWeaponDefinition;
class ProjectileDefinition;
class MissileLauncherDefinition;
class MissileDefinition;
class BeamWeaponDefinition;
class InstantWeaponDefinition;
class HangarDefinition;
class TurretDefinition;
class ShieldDefinition;
class ExplosionDefinition;
class RibbonTrailDefinition;
class SoundDefinition;
class MusicDefinition;
class FactionDefinition;
class HudDefinition;

// Each record has its own heap allocation, so a pointer to it stays valid when the vector grows
// and moves its elements. The list owns the records, and they go when it goes.
template <class Record>
using DefinitionList = std::vector<std::unique_ptr<Record>>;

// The manager owns every record and lends out plain pointers, so a caller must not delete them or
// keep them past the manager's life. Records such as explosions and factions take their integer id
// from hashString of their text id, so code that starts from a text id hashes it the same way
// before searching.
class DefinitionManager
{
public:
    // Loads everything. The data directories ("Data/Suns" ...) are read under baseDirectory, the working
    // directory when it is empty. A data file that is not well-formed XML throws std::runtime_error
    // naming the file.
    explicit DefinitionManager(const std::string& baseDirectory = std::string());
    // Defined out of line because destroying the lists deletes the records, which needs their
    // complete types. An inline body here would not compile in a file that sees only the forward
    // declarations.
    ~DefinitionManager();
    // The lists hold unique_ptrs and cannot be copied, and a second manager would compete for the
    // one singleton pointer. Declaring these also keeps the compiler from adding move operations.
    DefinitionManager(const DefinitionManager&) = delete;
    DefinitionManager& operator=(const DefinitionManager&) = delete;

    // The one manager of the process, set by the constructor and cleared by the destructor.
    static DefinitionManager* getSingletonPtr();

    // Each gives the first record with that id, or null.
    const SunDefinition* getSun(int id) const;
    // Each kind has its own list, so an id means something only together with its kind. When two
    // records of a kind share an id, the later one can be reached only through the list accessor.
    const PlanetDefinition* getPlanet(int id) const;
    const AsteroidBaseDefinition* getAsteroidBase(int id) const;
    const StationDefinition* getStation(int id) const;
    // A hangar's fighterShipID is an id of this kind. Its default, 1, names no ship, so callers
    // must be ready for null.
    const ShipDefinition* getShip(int id) const;
    const GateDefinition* getGate(int id) const;
    const CargoPodDefinition* getCargoPod(int id) const;
    const AsteroidDefinition* getAsteroid(int id) const;
    const DebrisDefinition* getDebris(int id) const;
    const ProjectileWeaponDefinition* getProjectileWeapon(int id) const;
    const ProjectileDefinition* getProjectile(int id) const;
    const MissileLauncherDefinition* getMissileLauncher(int id) const;
    // MissileDefinition::mirvMissileID is an id of this kind too, so a missile record can lead to
    // another lookup here.
    const MissileDefinition* getMissile(int id) const;
    const BeamWeaponDefinition* getBeamWeapon(int id) const;
    const InstantWeaponDefinition* getInstantWeapon(int id) const;
    const HangarDefinition* getHangar(int id) const;
    const TurretDefinition* getTurret(int id) const;
    const ShieldDefinition* getShield(int id) const;
    const ExplosionDefinition* getExplosion(int id) const;
    const RibbonTrailDefinition* getRibbonTrail(int id) const;
    // An id of 0 stands for no sound in records such as ExplosionDefinition, so null can be an
    // ordinary answer and not only a sign of bad data.
    const SoundDefinition* getSound(int id) const;
    const MusicDefinition* getMusic(int id) const;
    // By the HUD's faction id.
    const HudDefinition* getHud(int factionId) const;
    // Never null: the default faction when no faction has the id.
    const FactionDefinition* getFaction(int id) const;

    // Its values are those of a default-constructed FactionDefinition: id 0, the name "Unknown",
    // white text and the neutral tactical materials.
    const FactionDefinition* getDefaultFaction() const;
    // This and the four functions after it return by value, so the caller may keep the result
    // without holding on to a faction record.
    std::string getFactionName(int factionId) const;
    // CEGUI::Colour is only declared in this header, which is enough for a declaration. A file
    // that calls this must include CEGUI/Colour.h.
    CEGUI::Colour getFactionTextColour(int factionId) const;
    std::string getFactionTacticalMaterial(int factionId) const;
    std::string getFactionSelectedMaterial(int factionId) const;
    std::string getFactionBareBonesMaterial(int factionId) const;

    // The lists in load order, for those that walk every record (factions of a world, editor lists).
    const DefinitionList<SunDefinition>& suns() const { return mSuns; }
    // The list comes back by reference and must be bound to one, since a vector of unique_ptrs
    // cannot be copied.
    const DefinitionList<PlanetDefinition>& planets() const { return mPlanets; }
    const DefinitionList<AsteroidBaseDefinition>& asteroidBases() const { return mAsteroidBases; }
    const DefinitionList<StationDefinition>& stations() const { return mStations; }
    const DefinitionList<ShipDefinition>& ships() const { return mShips; }
    const DefinitionList<GateDefinition>& gates() const { return mGates; }
    const DefinitionList<CargoPodDefinition>& cargoPods() const { return mCargoPods; }
    const DefinitionList<AsteroidDefinition>& asteroids() const { return mAsteroids; }
    const DefinitionList<DebrisDefinition>& debris() const { return mDebris; }
    const DefinitionList<ProjectileWeaponDefinition>& projectileWeapons() const { return mProjectileWeapons; }
    const DefinitionList<ProjectileDefinition>& projectiles() const { return mProjectiles; }
    const DefinitionList<MissileLauncherDefinition>& missileLaunchers() const { return mMissileLaunchers; }
    const DefinitionList<MissileDefinition>& missiles() const { return mMissiles; }
    const DefinitionList<BeamWeaponDefinition>& beamWeapons() const { return mBeamWeapons; }
    const DefinitionList<InstantWeaponDefinition>& instantWeapons() const { return mInstantWeapons; }
    const DefinitionList<HangarDefinition>& hangars() const { return mHangars; }
    const DefinitionList<TurretDefinition>& turrets() const { return mTurrets; }
    const DefinitionList<ShieldDefinition>& shields() const { return mShields; }
    const DefinitionList<ExplosionDefinition>& explosions() const { return mExplosions; }
    const DefinitionList<RibbonTrailDefinition>& ribbonTrails() const { return mRibbonTrails; }
    const DefinitionList<SoundDefinition>& sounds() const { return mSounds; }
    const DefinitionList<MusicDefinition>& music() const { return mMusic; }
    const DefinitionList<FactionDefinition>& factions() const { return mFactions; }
    const DefinitionList<HudDefinition>& huds() const { return mHuds; }

private:
    // Only named here, so that the details of loading stay out of every file that includes this
    // header. It may fill the private lists, while the public functions only read them.
    class Loader;
    friend class Loader;

    // Held as a copy, so the string passed to the constructor need not outlive the call.
    std::string mBaseDirectory;
    // The order within a list matters: a search gives the first match, so load order decides which
    // of two records with the same id is found.
    DefinitionList<SunDefinition> mSuns;
    DefinitionList<PlanetDefinition> mPlanets;
    DefinitionList<AsteroidBaseDefinition> mAsteroidBases;
    DefinitionList<StationDefinition> mStations;
    DefinitionList<ShipDefinition> mShips;
    DefinitionList<GateDefinition> mGates;
    DefinitionList<CargoPodDefinition> mCargoPods;
    DefinitionList<AsteroidDefinition> mAsteroids;
    DefinitionList<DebrisDefinition> mDebris;
    DefinitionList<ProjectileWeaponDefinition> mProjectileWeapons;
    DefinitionList<ProjectileDefinition> mProjectiles;
    DefinitionList<MissileLauncherDefinition> mMissileLaunchers;
    DefinitionList<MissileDefinition> mMissiles;
    DefinitionList<BeamWeaponDefinition> mBeamWeapons;
    DefinitionList<InstantWeaponDefinition> mInstantWeapons;
    DefinitionList<HangarDefinition> mHangars;
    DefinitionList<TurretDefinition> mTurrets;
    DefinitionList<ShieldDefinition> mShields;
    DefinitionList<ExplosionDefinition> mExplosions;
    DefinitionList<RibbonTrailDefinition> mRibbonTrails;
    DefinitionList<SoundDefinition> mSounds;
    DefinitionList<MusicDefinition> mMusic;
    DefinitionList<FactionDefinition> mFactions;
    // Searched by HudDefinition::faction, as a HUD has no id of its own. A HUD whose file names no
    // faction keeps 1 there.
    DefinitionList<HudDefinition> mHuds;
};

// Display names of codes (ShipClass, StationClass, ObjectType, ResourceType).
std::string shipClassName(int shipClass);
int shipSizeRank(int shipClass);
std::string stationClassName(int stationClass);
std::string objectTypeName(int objectType);
std::string resourceName(int resourceType);
// Goes the opposite way to resourceName, from text to code.
int resourceFromName(const std::string& name);
