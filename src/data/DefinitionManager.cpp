/*
 * Loads the game's definition records from XML files below a base directory and answers lookups by
 * id. The constructor publishes the global pointer, then a short-lived Loader walks the
 * directories in a fixed order. Each file yields at most one record, appended to the list that its
 * directory and kind element select. When all the lists are filled, ids by which records name one
 * another are looked up and misses are logged. Lookups scan a list from the front, so load order
 * decides between records with equal ids. A built-in faction is added before any file and backs up
 * every faction lookup.
 */
#include "data/DefinitionManager.h"

#include <algorithm>
#include <functional>
#include <sstream>
#include <unordered_map>

#include <CEGUI/Colour.h>
#include <rapidxml/rapidxml.hpp>

#include "common/Files.h"
#include "common/XmlFileText.h"
#include "common/KeywordTables.h"
#include "common/Log.h"
#include "common/XmlValues.h"
#include "data/AsteroidBaseDefinition.h"
#include "data/AsteroidDefinition.h"
#include "data/CargoPodDefinition.h"
#include "data/DebrisDefinition.h"
#include "data/DefinitionReading.h"
#include "data/ExplosionDefinition.h"
#include "data/FactionDefinition.h"
#include "data/GateDefinition.h"
#include "data/HangarDefinition.h"
#include "data/HudDefinition.h"
#include "data/MissileDefinition.h"
#include "data/MusicDefinition.h"
#include "data/PlanetDefinition.h"
#include "data/ProjectileDefinition.h"
#include "data/RibbonTrailDefinition.h"
#include "data/ShieldDefinition.h"
#include "data/ShipDefinition.h"
#include "data/SoundDefinition.h"
#include "data/StationDefinition.h"
#include "data/SunDefinition.h"
#include "data/TurretDefinition.h"
#include "data/WeaponDefinition.h"

namespace
{
// Points at the manager without owning it. It is null until a manager is constructed, and again
// after a load that threw.
DefinitionManager* gDefinitionManager = nullptr;

// These have to agree with what objectTypeFromString returns, because the passes compare its
// result with them. They are also the type numbers the definitions hand to their base class, such
// as 9 for an asteroid and 12 for debris.
enum ObjectTypeCode { kGate = 3, kCargoPod = 7, kAsteroid = 9, kMissile = 10, kDebris = 12 };
// Compared both with the result of weaponTypeFromString while loading and with the weaponType of a
// ship's mounts in the reference check.
enum WeaponTypeCode { kProjectileWeapon = 0, kInstantWeapon = 1, kMissileLauncher = 2, kBeamWeapon = 3, kHangar = 4 };
enum EffectTypeCode { kRibbon = 0, kSound = 1, kMusic = 2 };

template <class Record>
int recordId(const Record& record) { return record.id; }
// A HUD is found by its faction, not by an id of its own. Overload resolution prefers this plain
// function to the template, so findById and add work on HUDs without a special case.
int recordId(const HudDefinition& hud) { return hud.faction; }

// Scans from the front and stops at the first match, so a later record with the same id is never
// returned. The list keeps ownership of the record; the result is null when no record matches.
template <class Record>
const Record* findById(const DefinitionList<Record>& list, int id)
{
    for (const auto& record : list)
    {
        if (recordId(*record) == id)
            return record.get();
    }
    return nullptr;
}
} // namespace

// Runs the directory passes of loading. One parsed document and one text buffer serve every file.
class DefinitionManager::Loader
{
public:
    explicit Loader(DefinitionManager& manager) : mManager(manager) {}

    void loadAll();
    void logCounts() const;

private:
    using FileHandler = std::function<void(XmlNode* top, const std::string& file)>;

    // Every readable, non-empty ".xml" file of the directory, in name order.
    void pass(const std::string& directory, const FileHandler& handle);

    template <class Record>
    void add(DefinitionList<Record>& list, std::unique_ptr<Record> record, const std::string& file);

    // Accepts the file only when its kind element holds exactly the word.
    bool kindEquals(XmlNode* top, const char* kindElement, const char* word, const std::string& file) const;
    // The code of the kind element (a warning when the word is outside its table); -1 without one.
    int kindCode(XmlNode* top, const char* kindElement, KeywordConversion convert, const std::string& file) const;
    void skip(const std::string& file, const std::string& why) const;

    void loadWorldObjects();
    void loadWeapons();
    void loadEffects();

    // An id naming another record is only looked up when an object is built, and a miss there leaves
    // a gun without shots or a ship without its weapon without a word; so every such id is looked up
    // once all records are loaded, and a miss is reported with the file.
    void checkReferences() const;
    void checkMounts(const std::string& file, const std::vector<TurretMount>& turrets) const;
    void checkHangar(const std::string& file, const char* element, int id, const std::string& text) const;

    DefinitionManager& mManager;
    XmlDocument mDocument;
    // The nodes rapidxml builds point into the text they were parsed from, so a node given to a
    // handler is good only until the next file is read. A record has to copy what it wants to
    // keep.
    std::vector<char> mBuffer;
    // For each list, the file that first gave each id, so that later duplicates can be named.
    std::unordered_map<const void*, std::unordered_map<int, std::string>> mFirstFiles;
};

// Calls the handler once for each usable file. The document itself is passed as top, so a
// findChild on it looks among the outermost elements of the file. A file that cannot be read or
// has no elements costs a warning, and the pass goes on with the next name.
void DefinitionManager::Loader::pass(const std::string& directory, const FileHandler& handle)
{
    const std::string path = joinPath(mManager.mBaseDirectory, directory);
    std::vector<std::string> names = listFiles(path, ".xml");
    // Sorted so that which of two records with one id wins never depends on the file system.
    std::sort(names.begin(), names.end());
    for (const std::string& name : names)
    {
        const std::string file = joinPath(path, name);
        if (!readXmlFileText(file, mBuffer))
        {
            logDataWarning(file, "the file cannot be read; it is skipped");
            continue;
        }
        mDocument.clear();
        // Nothing here catches an exception, so one thrown while parsing or in the handler ends
        // the whole load and leaves through the manager's constructor.
        parseXmlDocument(mDocument, mBuffer, file);
        if (!mDocument.first_node())
        {
            logDataWarning(file, "the file holds no elements; it is skipped");
            continue;
        }
        handle(&mDocument, file);
    }
    // The nodes go before the text they point into, and neither outlasts the pass.
    mDocument.clear();
    mBuffer.clear();
}

// Keeps one id table for each list, keyed by the list's address, so a ship and a station may share
// an id without a warning. emplace leaves an existing entry as it is: if files a, b and c all give
// id 5 in one list, b and c are both reported against a. A duplicate is still stored, which is
// harmless to lookups because they stop at the first match.
template <class Record>
void DefinitionManager::Loader::add(DefinitionList<Record>& list, std::unique_ptr<Record> record,
                                    const std::string& file)
{
    auto& firstFiles = mFirstFiles[&list];
    auto [first, inserted] = firstFiles.emplace(recordId(*record), file);
    if (!inserted)
        logDataWarning(file, "its id is already used by " + first->second +
                                 ", which is the one the game finds; this record is never used");
    // The move empties record, so its id has to be read before this line.
    list.push_back(std::move(record));
}

// A skipped file is logged as a plain message, whereas unreadable files, duplicate ids and missing
// references go out as data warnings.
void DefinitionManager::Loader::skip(const std::string& file, const std::string& why) const
{
    logMessage("Definitions: skipped " + file + ": " + why);
}

// Logs the reason for either kind of refusal itself, so a caller only has to add the record on
// true and needs no else branch.
bool DefinitionManager::Loader::kindEquals(XmlNode* top, const char* kindElement, const char* word,
                                           const std::string& file) const
{
    const XmlNode* kind = findChild(top, kindElement);
    if (!kind)
    {
        skip(file, std::string("no \"") + kindElement + "\"");
        return false;
    }
    const std::string value = readString(kind);
    if (value != word)
    {
        skip(file, std::string("\"") + kindElement + "\" is \"" + value + "\", not \"" + word + "\"");
        return false;
    }
    return true;
}

// When -1 comes back, the missing element has already been logged. Callers therefore stay silent
// on -1 and report a skip only for a code of 0 or more that they do not handle.
int DefinitionManager::Loader::kindCode(XmlNode* top, const char* kindElement, KeywordConversion convert,
                                        const std::string& file) const
{
    const XmlNode* kind = findChild(top, kindElement);
    if (!kind)
    {
        skip(file, std::string("no \"") + kindElement + "\"");
        return -1;
    }
    return convertKeyword(readString(kind), convert, file, kindElement);
}

void DefinitionManager::Loader::loadAll()
{
    DefinitionManager& m = mManager;
    // Has to be the first faction added: getDefaultFaction returns the front of the list. It also
    // means that a faction file repeating the default's id counts as the duplicate and is not the
    // one found.
    add(m.mFactions, std::make_unique<FactionDefinition>(), "the default faction");
    pass("Data\\Factions", [&](XmlNode* top, const std::string& file) {
        add(m.mFactions, std::make_unique<FactionDefinition>(top, file), file);
    });
    loadWorldObjects();
    loadWeapons();
    // Shield files are not asked for a kind, and neither are faction, explosion and HUD files:
    // each readable file with an element in those directories becomes a record.
    pass("Data\\Shields", [&](XmlNode* top, const std::string& file) {
        add(m.mShields, std::make_unique<ShieldDefinition>(top, file), file);
    });
    pass("Data\\Explosions", [&](XmlNode* top, const std::string& file) {
        add(m.mExplosions, std::make_unique<ExplosionDefinition>(top, file), file);
    });
    loadEffects();
    pass("Data\\Hud", [&](XmlNode* top, const std::string& file) {
        add(m.mHuds, std::make_unique<HudDefinition>(top, file), file);
    });
    checkReferences();
}

namespace
{
// Prints the text kept beside the id, since the bare number would not tell which name was meant.
// With "hangarID", the text bay1 and the kind hangar, the line says that "hangarID" names "bay1",
// but no hangar has that id.
void warnMissing(const std::string& file, const std::string& what, const std::string& text, const char* kind)
{
    logDataWarning(file, what + " names \"" + text + "\", but no " + kind +
                             " has that id; the game goes without it");
}

// The weapon a ship's weapon entry mounts, by the entry's weapon type; true for a type that mounts
// nothing, which is not a missing record.
bool mountedWeaponExists(const DefinitionManager& m, const WeaponMount& mount, const char*& kind)
{
    // Each weapon type has a list of its own, so an id that exists as a beam weapon can still be
    // missing as a missile launcher. The pointer a getter returns becomes true when it is not
    // null. kind is set before the lookup so that the caller can name the list in its warning; the
    // default case leaves it alone, and its true means no warning will use it.
    switch (mount.weaponType)
    {
    case kProjectileWeapon: kind = "projectile weapon"; return m.getProjectileWeapon(mount.hardpointID);
    case kInstantWeapon: kind = "instant weapon"; return m.getInstantWeapon(mount.hardpointID);
    case kMissileLauncher: kind = "missile launcher"; return m.getMissileLauncher(mount.hardpointID);
    case kBeamWeapon: kind = "beam weapon"; return m.getBeamWeapon(mount.hardpointID);
    default: return true;
    }
}
} // namespace

// Goes through the same public getters as other code, so a reference passes exactly when a lookup
// by that id would succeed. A miss is only logged: the record stays in its list with the id
// unchanged.
void DefinitionManager::Loader::checkReferences() const
{
    const DefinitionManager& m = mManager;
    for (const auto& gun : m.mProjectileWeapons)
        if (!m.getProjectile(gun->ammunitionID))
            warnMissing(gun->sourceFile, "\"ammunitionID\"", gun->ammunitionText, "ammunition (Data/Weapons/Ammo)");
    for (const auto& launcher : m.mMissileLaunchers)
        if (!m.getMissile(launcher->ammunitionID))
            warnMissing(launcher->sourceFile, "\"ammunitionID\"", launcher->ammunitionText,
                        "missile (Data/Weapons/Missiles)");
    for (const auto& ship : m.mShips)
    {
        for (const WeaponMount& mount : ship->weapons)
        {
            const char* kind = "";
            if (!mountedWeaponExists(m, mount, kind))
                warnMissing(ship->sourceFile, "a \"weapon\" entry's \"hardpointID\"", mount.hardpointText, kind);
        }
        checkMounts(ship->sourceFile, ship->turrets);
        for (const ShieldMount& mount : ship->shields)
            if (!m.getShield(mount.shieldID))
                warnMissing(ship->sourceFile, "a \"shield\" entry's \"shieldID\"", mount.shieldText, "shield");
        checkHangar(ship->sourceFile, "\"hangarID\"", ship->hangarID, ship->hangarText);
    }
    for (const auto& station : m.mStations)
    {
        checkMounts(station->sourceFile, station->turrets);
        checkHangar(station->sourceFile, "\"hangarID\"", station->hangarID, station->hangarText);
        // A station can name two hangars, and each is checked on its own, so one file may give two
        // warnings.
        checkHangar(station->sourceFile, "\"droneHangarID\"", station->droneHangarID, station->droneHangarText);
    }
}

// Serves ships and stations alike. Unlike checkHangar, it makes no exception for an empty text, so
// each entry in the vector is looked up.
void DefinitionManager::Loader::checkMounts(const std::string& file, const std::vector<TurretMount>& turrets) const
{
    for (const TurretMount& mount : turrets)
        if (!mManager.getTurret(mount.turretID))
            warnMissing(file, "a \"turret\" entry's \"turretID\"", mount.turretText, "turret");
}

// Decides by the text and not by the id, so a name that happened to give the id 0 would still be
// looked up.
void DefinitionManager::Loader::checkHangar(const std::string& file, const char* element, int id,
                                            const std::string& text) const
{
    // Without the element the id is 0: no hangar, as intended.
    if (!text.empty() && !mManager.getHangar(id))
        warnMissing(file, element, text, "hangar");
}

// Directories up to Ships compare the kind word itself, while Asteroids, Debris and Other turn it
// into a code first. Each handler builds its record only after the kind is accepted, so a file of
// the wrong kind never reaches a definition's constructor.
void DefinitionManager::Loader::loadWorldObjects()
{
    DefinitionManager& m = mManager;
    pass("Data\\Suns", [&](XmlNode* top, const std::string& file) {
        if (kindEquals(top, "objectType", "sun", file))
            add(m.mSuns, std::make_unique<SunDefinition>(top, file), file);
    });
    pass("Data\\Planets", [&](XmlNode* top, const std::string& file) {
        if (kindEquals(top, "objectType", "planet", file))
            add(m.mPlanets, std::make_unique<PlanetDefinition>(top, file), file);
    });
    pass("Data\\AsteroidBases", [&](XmlNode* top, const std::string& file) {
        if (kindEquals(top, "objectType", "asteroid_base", file))
            add(m.mAsteroidBases, std::make_unique<AsteroidBaseDefinition>(top, file), file);
    });
    pass("Data\\Stations", [&](XmlNode* top, const std::string& file) {
        if (kindEquals(top, "objectType", "station", file))
            add(m.mStations, std::make_unique<StationDefinition>(top, file), file);
    });
    pass("Data\\Ships", [&](XmlNode* top, const std::string& file) {
        if (kindEquals(top, "objectType", "ship", file))
            add(m.mShips, std::make_unique<ShipDefinition>(top, file), file);
    });
    pass("Data\\Asteroids", [&](XmlNode* top, const std::string& file) {
        const int code = kindCode(top, "objectType", objectTypeFromString, file);
        if (code == kAsteroid)
            add(m.mAsteroids, std::make_unique<AsteroidDefinition>(top, file), file);
        else if (code >= 0)
            skip(file, "not an asteroid");
    });
    pass("Data\\Debris", [&](XmlNode* top, const std::string& file) {
        const int code = kindCode(top, "objectType", objectTypeFromString, file);
        if (code == kDebris)
            add(m.mDebris, std::make_unique<DebrisDefinition>(top, file), file);
        else if (code >= 0)
            skip(file, "not debris");
    });
    // A mixed directory, where the code picks the list. Asteroids found here join the list already
    // filled from the Asteroids directory, so on an equal id the record from that directory is the
    // one found.
    pass("Data\\Other", [&](XmlNode* top, const std::string& file) {
        switch (kindCode(top, "objectType", objectTypeFromString, file))
        {
        case kGate: add(m.mGates, std::make_unique<GateDefinition>(top, file), file); break;
        case kCargoPod: add(m.mCargoPods, std::make_unique<CargoPodDefinition>(top, file), file); break;
        case kAsteroid: add(m.mAsteroids, std::make_unique<AsteroidDefinition>(top, file), file); break;
        case -1: break;
        default: skip(file, "not a gate, cargo pod or asteroid"); break;
        }
    });
}

// The four weapon types mounted directly share one directory and are told apart by code. Each goes
// to its own list, so an id needs to be unique only within its type. Turrets, ammunition, missiles
// and hangars each have a pass over their own directory.
void DefinitionManager::Loader::loadWeapons()
{
    DefinitionManager& m = mManager;
    pass("Data\\Weapons", [&](XmlNode* top, const std::string& file) {
        switch (kindCode(top, "weaponType", weaponTypeFromString, file))
        {
        case kProjectileWeapon:
            add(m.mProjectileWeapons, std::make_unique<ProjectileWeaponDefinition>(top, file), file);
            break;
        case kInstantWeapon:
            add(m.mInstantWeapons, std::make_unique<InstantWeaponDefinition>(top, file), file);
            break;
        case kMissileLauncher:
            add(m.mMissileLaunchers, std::make_unique<MissileLauncherDefinition>(top, file), file);
            break;
        case kBeamWeapon: add(m.mBeamWeapons, std::make_unique<BeamWeaponDefinition>(top, file), file); break;
        case -1: break;
        // A hangar file placed here has code 4 and ends up in this branch, since only the Hangars
        // pass builds a HangarDefinition.
        default: skip(file, "hangars, harpoons and turrets have directories of their own"); break;
        }
    });
    pass("Data\\Weapons\\Turrets", [&](XmlNode* top, const std::string& file) {
        if (kindEquals(top, "weaponType", "turret", file))
            add(m.mTurrets, std::make_unique<TurretDefinition>(top, file), file);
    });
    // "projectile" is not an object-type keyword, so ammunition is recognised by the word itself.
    pass("Data\\Weapons\\Ammo", [&](XmlNode* top, const std::string& file) {
        if (kindEquals(top, "objectType", "projectile", file))
            add(m.mProjectiles, std::make_unique<ProjectileDefinition>(top, file), file);
    });
    pass("Data\\Weapons\\Missiles", [&](XmlNode* top, const std::string& file) {
        const int code = kindCode(top, "objectType", objectTypeFromString, file);
        if (code == kMissile)
            add(m.mMissiles, std::make_unique<MissileDefinition>(top, file), file);
        else if (code >= 0)
            skip(file, "not a missile");
    });
    pass("Data\\Weapons\\Hangars", [&](XmlNode* top, const std::string& file) {
        const int code = kindCode(top, "weaponType", weaponTypeFromString, file);
        if (code == kHangar)
            add(m.mHangars, std::make_unique<HangarDefinition>(top, file), file);
        else if (code >= 0)
            skip(file, "not a hangar");
    });
}

// Ribbon trails, sounds and music all state their kind in effectType. Each pass accepts one code
// and skips the others, so a music file among the sounds is logged and not loaded.
void DefinitionManager::Loader::loadEffects()
{
    DefinitionManager& m = mManager;
    pass("Data\\Effects", [&](XmlNode* top, const std::string& file) {
        const int code = kindCode(top, "effectType", effectTypeFromString, file);
        if (code == kRibbon)
            add(m.mRibbonTrails, std::make_unique<RibbonTrailDefinition>(top, file), file);
        else if (code >= 0)
            skip(file, "not a ribbon trail");
    });
    // One handler serves both sound directories and fills one list. A sound in the UI directory
    // that repeats an id from the first pass is therefore reported as a duplicate and never found.
    const FileHandler sound = [&](XmlNode* top, const std::string& file) {
        const int code = kindCode(top, "effectType", effectTypeFromString, file);
        if (code == kSound)
            add(m.mSounds, std::make_unique<SoundDefinition>(top, file), file);
        else if (code >= 0)
            skip(file, "not a sound");
    };
    pass("Data\\Sounds", sound);
    pass("Data\\Sounds\\UI", sound);
    pass("Data\\Music", [&](XmlNode* top, const std::string& file) {
        const int code = kindCode(top, "effectType", effectTypeFromString, file);
        if (code == kMusic)
            add(m.mMusic, std::make_unique<MusicDefinition>(top, file), file);
        else if (code >= 0)
            skip(file, "not music");
    });
}

// The numbers are list sizes, so records with a duplicate id are counted although no lookup finds
// them, while skipped files are not. Three faction files show as 4 because of the built-in one.
void DefinitionManager::Loader::logCounts() const
{
    const DefinitionManager& m = mManager;
    std::ostringstream text;
    text << "Definitions loaded: " << m.mSuns.size() << " suns, " << m.mPlanets.size() << " planets, "
         << m.mAsteroidBases.size() << " asteroid bases, " << m.mStations.size() << " stations, "
         << m.mShips.size() << " ships, " << m.mGates.size() << " gates, " << m.mCargoPods.size()
         << " cargo pods, " << m.mAsteroids.size() << " asteroids, " << m.mDebris.size() << " debris, "
         << m.mProjectileWeapons.size() << " projectile weapons, " << m.mProjectiles.size()
         << " projectiles, " << m.mMissileLaunchers.size() << " missile launchers, " << m.mMissiles.size()
         << " missiles, " << m.mBeamWeapons.size() << " beam weapons, " << m.mInstantWeapons.size()
         << " instant weapons, " << m.mHangars.size() << " hangars, " << m.mTurrets.size() << " turrets, "
         << m.mShields.size() << " shields, " << m.mExplosions.size() << " explosions, "
         << m.mRibbonTrails.size() << " ribbon trails, " << m.mSounds.size() << " sounds, "
         << m.mMusic.size() << " music tracks, " << m.mFactions.size() << " factions (the default one "
         << "included), " << m.mHuds.size() << " HUDs";
    logMessage(text.str());
}

DefinitionManager::DefinitionManager(const std::string& baseDirectory) : mBaseDirectory(baseDirectory)
{
    // Published before loading starts, so getSingletonPtr already returns this manager while its
    // lists are still being filled.
    gDefinitionManager = this;
    try
    {
        // The loader lives only inside this block; its text buffer and its table of first files
        // are released as soon as loading is done.
        Loader loader(*this);
        loader.loadAll();
        loader.logCounts();
    }
    catch (...)
    {
        // The destructor does not run for an object whose constructor throws, so the pointer has
        // to be cleared here or it would be left dangling. The exception then goes on to the
        // caller.
        gDefinitionManager = nullptr;
        throw;
    }
}

DefinitionManager::~DefinitionManager()
{
    // Clears the pointer only if it is still this manager's. If a second manager was built later,
    // destroying the first leaves the second one published.
    if (gDefinitionManager == this)
        gDefinitionManager = nullptr;
}

// Never creates a manager, so the result is null before one is built and after the published one
// is destroyed.
DefinitionManager* DefinitionManager::getSingletonPtr() { return gDefinitionManager; }

// This getter and those below it down to getHud return null for an unknown id. The record is
// borrowed from the manager, so a caller must neither delete it nor use it after the manager is
// gone.
const SunDefinition* DefinitionManager::getSun(int id) const { return findById(mSuns, id); }
const PlanetDefinition* DefinitionManager::getPlanet(int id) const { return findById(mPlanets, id); }
const AsteroidBaseDefinition* DefinitionManager::getAsteroidBase(int id) const { return findById(mAsteroidBases, id); }
const StationDefinition* DefinitionManager::getStation(int id) const { return findById(mStations, id); }
const ShipDefinition* DefinitionManager::getShip(int id) const { return findById(mShips, id); }
const GateDefinition* DefinitionManager::getGate(int id) const { return findById(mGates, id); }
const CargoPodDefinition* DefinitionManager::getCargoPod(int id) const { return findById(mCargoPods, id); }
const AsteroidDefinition* DefinitionManager::getAsteroid(int id) const { return findById(mAsteroids, id); }
const DebrisDefinition* DefinitionManager::getDebris(int id) const { return findById(mDebris, id); }
const ProjectileWeaponDefinition* DefinitionManager::getProjectileWeapon(int id) const
{
    return findById(mProjectileWeapons, id);
}
const ProjectileDefinition* DefinitionManager::getProjectile(int id) const { return findById(mProjectiles, id); }
const MissileLauncherDefinition* DefinitionManager::getMissileLauncher(int id) const
{
    return findById(mMissileLaunchers, id);
}
const MissileDefinition* DefinitionManager::getMissile(int id) const { return findById(mMissiles, id); }
const BeamWeaponDefinition* DefinitionManager::getBeamWeapon(int id) const { return findById(mBeamWeapons, id); }
const InstantWeaponDefinition* DefinitionManager::getInstantWeapon(int id) const
{
    return findById(mInstantWeapons, id);
}
const HangarDefinition* DefinitionManager::getHangar(int id) const { return findById(mHangars, id); }
const TurretDefinition* DefinitionManager::getTurret(int id) const { return findById(mTurrets, id); }
const ShieldDefinition* DefinitionManager::getShield(int id) const { return findById(mShields, id); }
const ExplosionDefinition* DefinitionManager::getExplosion(int id) const { return findById(mExplosions, id); }
const RibbonTrailDefinition* DefinitionManager::getRibbonTrail(int id) const { return findById(mRibbonTrails, id); }
const SoundDefinition* DefinitionManager::getSound(int id) const { return findById(mSounds, id); }
const MusicDefinition* DefinitionManager::getMusic(int id) const { return findById(mMusic, id); }
// Takes a faction id, and unlike getFaction has no fallback: a faction without a HUD record gives
// null.
const HudDefinition* DefinitionManager::getHud(int factionId) const { return findById(mHuds, factionId); }

// Replaces a miss with the default faction, so the result is never null. The name, colour and
// material getters below rely on this and use it without a check.
const FactionDefinition* DefinitionManager::getFaction(int id) const
{
    const FactionDefinition* faction = findById(mFactions, id);
    return faction ? faction : getDefaultFaction();
}

// front() needs a list that is not empty, which holds because loadAll adds the default faction
// before it reads any file.
const FactionDefinition* DefinitionManager::getDefaultFaction() const { return mFactions.front().get(); }

// An unknown id gives the default faction's name; the four getters below treat it the same way.
std::string DefinitionManager::getFactionName(int factionId) const { return getFaction(factionId)->factionName; }

CEGUI::Colour DefinitionManager::getFactionTextColour(int factionId) const
{
    return getFaction(factionId)->textColour;
}

std::string DefinitionManager::getFactionTacticalMaterial(int factionId) const
{
    return getFaction(factionId)->tacticalMaterial;
}

std::string DefinitionManager::getFactionSelectedMaterial(int factionId) const
{
    return getFaction(factionId)->selectedTacticalMaterial;
}

std::string DefinitionManager::getFactionBareBonesMaterial(int factionId) const
{
    return getFaction(factionId)->bareBonesMaterialName;
}

// The class number is the index, so the order of the names matters, and the limit of 10 has to
// change with the table. Class 0 gives "Ore Drone" and 9 gives "Dreadnaught", while -1 and 10 both
// give "NONE".
std::string shipClassName(int shipClass)
{
    static const char* const names[] = {"Ore Drone", "Fighter",   "Corvette", "Frigate", "Capture",
                                        "Transport", "Destroyer", "Cruiser",  "Carrier", "Dreadnaught"};
    return shipClass >= 0 && shipClass < 10 ? names[shipClass] : "NONE";
}

// Indexed by the same class numbers as shipClassName. Frigate, capture and transport ships (3, 4
// and 5) all rank 3, so a rank orders classes by size but does not identify one. A cruiser, class
// 7, ranks 5. A number outside the table ranks 1, the same as a fighter.
int shipSizeRank(int shipClass)
{
    static const int ranks[] = {0, 1, 2, 3, 3, 3, 4, 5, 6, 7};
    return shipClass >= 0 && shipClass < 10 ? ranks[shipClass] : 1;
}

// Valid classes run from 0 to 4: 4 gives "Colony Platform", and 5 or a negative number gives
// "NONE".
std::string stationClassName(int stationClass)
{
    static const char* const names[] = {"Trading Platform", "Defense Platform", "Shipyard Platform",
                                        "Hangar Platform", "Colony Platform"};
    return stationClass >= 0 && stationClass < 5 ? names[stationClass] : "NONE";
}

// The positions follow the type numbers the definitions pass to their base class: 4 is an asteroid
// base, 7 a pod, 9 an asteroid and 12 debris. Moving a name would mislabel its kind.
std::string objectTypeName(int objectType)
{
    // 8 and 11 (sun keep) name no kind a player sees.
    static const char* const names[] = {"Sun",   "Planet", "Station", "Gate",     "Asteroid Base", "Ship",  "Other",
                                        "Pod",   nullptr,  "Asteroid", "Missile", nullptr,         "Debris"};
    // The range tests must come first, because the last test indexes the table and || stops before
    // it when the number is out of range. 8 and 11 are in range but hold a null pointer, which
    // must not be turned into a std::string.
    if (objectType < 0 || objectType > 12 || !names[objectType])
        return "Unknown";
    return names[objectType];
}

// Code 4, which resourceFromName returns for an unknown name, is outside the table and comes out
// as "N/A".
std::string resourceName(int resourceType)
{
    static const char* const names[] = {"Energy", "Food", "Ore", "Crew"};
    return resourceType >= 0 && resourceType < 4 ? names[resourceType] : "N/A";
}

// The reverse of resourceName, so both tables must keep the same order. The comparison is exact,
// including case: "Ore" gives 2, while "ore" or an empty name gives 4.
int resourceFromName(const std::string& name)
{
    static const char* const names[] = {"Energy", "Food", "Ore", "Crew"};
    for (int code = 0; code < 4; ++code)
    {
        if (name == names[code])
            return code;
    }
    return 4;
}
