// The shipped data set loads cleanly and every name one file gives (mesh, material, particle template,
// sound file, definition id) exists, so broken content fails here instead of in the game.
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include <gtest/gtest.h>

#include "common/StringId.h"
#include "data/AsteroidBaseDefinition.h"
#include "data/AsteroidDefinition.h"
#include "data/CargoPodDefinition.h"
#include "data/DebrisDefinition.h"
#include "data/DefinitionManager.h"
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
#include "support/HeadlessEngine.h"
#include "DataTestSupport.h"

namespace fs = std::filesystem;

namespace {

// File names with one of the extensions anywhere under the game folder's media.
std::set<std::string> filesNamed(const std::vector<std::string>& extensions)
{
    // Holds bare file names without folders, because definitions name files that way. The same
    // name in two folders counts once.
    std::set<std::string> names;
    for (const char* top : {"Generated", "Media"})
    {
        const fs::path root = fs::path(kvtest::gameDir()) / top;
        // A missing top folder is skipped, since the directory iterator would throw on it. The
        // names it should have supplied then show up as missing in the tests that need them.
        if (!fs::exists(root))
            continue;
        for (const auto& entry : fs::recursive_directory_iterator(root, fs::directory_options::follow_directory_symlink))
        {
            // The extension includes its dot and is compared with case, so ".mesh" matches
            // "hull.mesh" but not "hull.MESH".
            const std::string extension = entry.path().extension().string();
            if (entry.is_regular_file() &&
                std::find(extensions.begin(), extensions.end(), extension) != extensions.end())
                names.insert(entry.path().filename().string());
        }
    }
    return names;
}

// Names declared by "keyword name" lines in the media's script files of that extension.
std::set<std::string> scriptNames(const std::string& extension, const std::string& keyword)
{
    std::set<std::string> names;
    // Captures the word after the keyword up to a space, quote, colon or brace: from "material
    // Ship/Hull : Base" it takes "Ship/Hull". The keyword must be the first thing on the line, so
    // a declaration commented out with slashes is not counted.
    const std::regex declaration("^\\s*" + keyword + "\\s+\"?([^\\s\":{]+)");
    for (const char* top : {"Media", "Generated"})
    {
        const fs::path root = fs::path(kvtest::gameDir()) / top;
        if (!fs::exists(root))
            continue;
        for (const auto& entry : fs::recursive_directory_iterator(root, fs::directory_options::follow_directory_symlink))
        {
            if (!entry.is_regular_file() || entry.path().extension() != extension)
                continue;
            std::ifstream in(entry.path());
            std::string line;
            std::smatch match;
            // Works line by line, so keyword and name have to stand on the same line; a name
            // placed on the next line would not be found.
            while (std::getline(in, line))
            {
                if (std::regex_search(line, match, declaration))
                    names.insert(match[1]);
            }
        }
    }
    return names;
}

// The definitions are loaded once for the whole suite and shared as static members, since the
// tests only read them. The list of missing names belongs to the fixture object, which gtest
// creates anew for each test, so results do not leak from one test to another.
class ShippedContent : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // Has to exist before the DefinitionManager is built, because loading happens in that
        // constructor and its messages are what LoadsWithoutAWarning examines. The text is copied
        // out before the capture ends with this function.
        kvtest::LogCapture log;
        sDefs = new DefinitionManager(kvtest::gameDir());
        sLoadLog = log.text();
    }
    static void TearDownTestSuite()
    {
        // Pointers handed out by objectRecords and the lookups point into this object, so none may
        // be kept past the end of the suite.
        delete sDefs;
        sDefs = nullptr;
    }

    // Collects every missing name, so one run lists them all.
    void need(bool found, const std::string& what, const std::string& where)
    {
        // A set merges identical lines: a file that names the same missing mesh twice is listed
        // once, while two files naming it give two lines. The output comes out sorted.
        if (!found)
            mMissing.insert("  " + what + " (named by " + where + ")\n");
    }
    // An empty name means the definition gives none and passes. Where a name is compulsory, the
    // caller passes "(none)" in place of an empty one, which is in no set of known names and so
    // gets reported.
    void needName(const std::set<std::string>& known, const std::string& name, const std::string& kind,
                  const std::string& where)
    {
        if (!name.empty())
            need(known.count(name) > 0, kind + " \"" + name + "\"", where);
    }
    // lookup is a pointer to one of the DefinitionManager getters, so a single helper serves every
    // kind of record; a null result means the id is unknown. Pass false for zeroIsNone where the
    // entry makes no sense without an id, such as a turret mount; zero is then looked up like any
    // other id.
    template <class Lookup>
    void needId(int id, Lookup lookup, const std::string& kind, const std::string& where, bool zeroIsNone = true)
    {
        if (zeroIsNone && id == 0)
            return;
        need((sDefs->*lookup)(id) != nullptr, kind + " id " + std::to_string(id), where);
    }
    // A weapon of the kind a mount or turret carries.
    static bool weaponExists(int weaponType, int id)
    {
        // The type decides which list the id is searched in: type 2 with id 7 asks only for a
        // missile launcher 7, even if a beam weapon has that id. An unlisted type returns false
        // and is reported as a missing weapon, so a new weapon kind needs a case here.
        switch (weaponType)
        {
        case 0: return sDefs->getProjectileWeapon(id) != nullptr;
        case 1: return sDefs->getInstantWeapon(id) != nullptr;
        case 2: return sDefs->getMissileLauncher(id) != nullptr;
        case 3: return sDefs->getBeamWeapon(id) != nullptr;
        default: return false;
        }
    }
    // Each test ends with this call. Until then need only gathers, so a test that leaves it out
    // would pass whatever it found.
    void expectNothingMissing(const std::string& what)
    {
        std::string list;
        for (const std::string& line : mMissing)
            list += line;
        EXPECT_TRUE(mMissing.empty()) << what << " missing:\n" << list;
    }

    void checkShips();
    void checkStationsAndBases();
    void checkWeapons();

    static DefinitionManager* sDefs;
    static std::string sLoadLog;
    // Filled by need and read by expectNothingMissing; each line already carries its indent and
    // line break.
    std::set<std::string> mMissing;
};

DefinitionManager* ShippedContent::sDefs = nullptr;
std::string ShippedContent::sLoadLog;

// Every object record of the world, with the file it came from.
std::vector<const ObjectDefinition*> objectRecords(const DefinitionManager& d)
{
    // Raw pointers to records the DefinitionManager owns; the vector itself owns nothing.
    std::vector<const ObjectDefinition*> all;
    // Generic because each list holds a different record type; get returns the derived pointer,
    // which converts to the common base on insertion.
    auto add = [&all](const auto& list) {
        for (const auto& record : list)
            all.push_back(record.get());
    };
    // A new kind of world object must be added here, or its mesh, materials, damage effects and
    // explosions go unchecked. Weapons, turrets, projectiles and shields are not part of this
    // list, so the tests visit them separately.
    add(d.suns()); add(d.planets()); add(d.asteroidBases()); add(d.stations()); add(d.ships()); add(d.gates());
    add(d.cargoPods()); add(d.asteroids()); add(d.debris()); add(d.missiles());
    return all;
}

TEST_F(ShippedContent, LoadsWithoutAWarning)
{
    EXPECT_EQ(sLoadLog.find("WARNING"), std::string::npos) << sLoadLog;
    EXPECT_EQ(sLoadLog.find("skipped"), std::string::npos) << sLoadLog;
    // Guards the two checks above: an empty log contains no warning either, so the closing message
    // proves that loading ran to its end and was captured.
    EXPECT_NE(sLoadLog.find("Definitions loaded"), std::string::npos) << sLoadLog;
}

TEST_F(ShippedContent, HasEveryKindOfRecord)
{
    const DefinitionManager& d = *sDefs;
    // The other tests loop over these lists, and a loop over an empty list passes without checking
    // anything. Requiring at least one record of each kind keeps them meaningful.
    const std::pair<const char*, std::size_t> kinds[] = {
        {"suns", d.suns().size()}, {"planets", d.planets().size()}, {"asteroid bases", d.asteroidBases().size()},
        {"stations", d.stations().size()}, {"ships", d.ships().size()}, {"gates", d.gates().size()},
        {"cargo pods", d.cargoPods().size()}, {"asteroids", d.asteroids().size()}, {"debris", d.debris().size()},
        {"projectile weapons", d.projectileWeapons().size()}, {"projectiles", d.projectiles().size()},
        {"missile launchers", d.missileLaunchers().size()}, {"missiles", d.missiles().size()},
        {"beam weapons", d.beamWeapons().size()}, {"instant weapons", d.instantWeapons().size()},
        {"hangars", d.hangars().size()}, {"turrets", d.turrets().size()}, {"shields", d.shields().size()},
        {"explosions", d.explosions().size()}, {"ribbon trails", d.ribbonTrails().size()},
        {"sounds", d.sounds().size()}, {"music", d.music().size()}, {"HUDs", d.huds().size()}};
    for (const auto& [kind, count] : kinds)
        EXPECT_GT(count, 0u) << kind;
    // An unknown faction is recognised by getting the default one back, not null, so the
    // comparison is with getDefaultFaction. The lookup ids are hashes of the names written here.
    for (const char* faction : {"player", "pirates", "syndicate", "traders"})
        EXPECT_NE(d.getFaction(hashString(faction)), d.getDefaultFaction()) << faction;
    EXPECT_NE(d.getHud(hashString("player")), nullptr);
    for (const char* pod : {"energyPod", "foodPod", "orePod", "crewPod"})
        EXPECT_NE(d.getCargoPod(hashString(pod)), nullptr) << pod;
}

TEST_F(ShippedContent, MeshesExist)
{
    const std::set<std::string> meshes = filesNamed({".mesh"});
    const DefinitionManager& d = *sDefs;
    // The base class fields cover every world object at once; the loops after this one add mesh
    // names that only particular kinds have, such as a planet's atmosphere.
    for (const ObjectDefinition* o : objectRecords(d))
        needName(meshes, o->meshName, "mesh", o->sourceFile);
    for (const auto& p : d.planets())
        needName(meshes, p->atmosphereMeshName, "mesh", p->sourceFile);
    auto weaponMeshes = [&](const auto& list) {
        for (const auto& w : list)
            needName(meshes, w->meshName, "mesh", w->sourceFile);
    };
    weaponMeshes(d.projectileWeapons()); weaponMeshes(d.instantWeapons()); weaponMeshes(d.missileLaunchers());
    weaponMeshes(d.beamWeapons()); weaponMeshes(d.turrets());
    for (const auto& p : d.projectiles())
    {
        // Only this projectile type has to have a mesh, so an empty name is turned into "(none)"
        // and reported. For the other types the mesh name is not looked at.
        if (p->projectileType == 2) // mesh_projectile
            needName(meshes, p->meshName.empty() ? "(none)" : p->meshName, "mesh", p->sourceFile);
    }
    for (const auto& s : d.shields())
    {
        needName(meshes, s->collisionMeshName, "mesh", s->sourceFile);
        needName(meshes, s->emitterMeshName, "mesh", s->sourceFile);
    }
    for (const auto& h : d.huds())
        needName(meshes, h->navArrow.meshName, "mesh", "a HUD");
    expectNothingMissing("Meshes (in Generated/ or Media/)");
}

TEST_F(ShippedContent, MaterialsExist)
{
    const std::set<std::string> materials = scriptNames(".material", "material");
    const DefinitionManager& d = *sDefs;
    // Covers the three materials every world object can name. Each is optional here; that ships,
    // stations and bases do give a wireframe material is checked in a test of its own.
    for (const ObjectDefinition* o : objectRecords(d))
    {
        needName(materials, o->materialName, "material", o->sourceFile);
        needName(materials, o->wireframeMaterial, "material", o->sourceFile);
        needName(materials, o->tacticalMaterial, "material", o->sourceFile);
    }
    for (const auto& s : d.suns())
        needName(materials, s->billboardFlareMaterial, "material", s->sourceFile);
    for (const auto& p : d.planets())
        needName(materials, p->atmosphereMaterial, "material", p->sourceFile);
    for (const auto& f : d.factions())
    {
        // Pointers to the strings, so that one loop can handle the four fields without copying
        // them. The faction's id stands in for a file name in the report.
        for (const std::string* m : {&f->tacticalMaterial, &f->selectedTacticalMaterial, &f->buildTacticalMaterial,
                                     &f->bareBonesMaterialName})
            needName(materials, *m, "material", "faction " + f->factionID);
    }
    for (const auto& h : d.huds())
    {
        // These four HUD parts share one definition type and can go through a loop; the target box
        // and the arrow have types of their own and follow one by one.
        for (const HudImageDefinition* image : {&h->crossHair, &h->mouseManeuver, &h->aimLead, &h->orientationBar})
            needName(materials, image->materialName, "material", "a HUD");
        needName(materials, h->targetBox.friendlyMaterialName, "material", "a HUD");
        needName(materials, h->targetBox.enemyMaterialName, "material", "a HUD");
        needName(materials, h->targetBox.neutralMaterialName, "material", "a HUD");
        needName(materials, h->navArrow.materialName, "material", "a HUD");
    }
    for (const auto& r : d.ribbonTrails())
        needName(materials, r->materialName, "material", "ribbon trail " + r->objectID);
    auto weaponMaterials = [&](const auto& list) {
        for (const auto& w : list)
            needName(materials, w->materialName, "material", w->sourceFile);
    };
    weaponMaterials(d.projectileWeapons()); weaponMaterials(d.instantWeapons());
    weaponMaterials(d.missileLaunchers()); weaponMaterials(d.beamWeapons()); weaponMaterials(d.turrets());
    for (const auto& p : d.projectiles())
    {
        needName(materials, p->materialName, "material", p->sourceFile);
        // For other projectile types the head and tail names are ignored, so a leftover name there
        // does not fail the test.
        if (p->projectileType == 0 || p->projectileType == 1) // tracers and billboards draw head and tail
        {
            needName(materials, p->materialNameHead, "material", p->sourceFile);
            needName(materials, p->materialNameTail, "material", p->sourceFile);
        }
    }
    for (const auto& s : d.shields())
        needName(materials, s->materialName, "material", s->sourceFile);
    expectNothingMissing("Materials (Media/**/*.material)");
}

TEST_F(ShippedContent, EveryShipStationAndBaseNamesAWireframePicture)
{
    // Without one the HUD shows no picture of the own ship or the target: nothing fails, it is just missing.
    const DefinitionManager& d = *sDefs;
    auto check = [&](const auto& list) {
        // Uses need instead of needName because here the empty name is the failure. Whether a name
        // that is given exists is left to MaterialsExist, so the two tests only work as a pair.
        for (const auto& record : list)
            need(!record->wireframeMaterial.empty(), "wireframeMaterial", record->sourceFile);
    };
    check(d.ships());
    check(d.stations());
    check(d.asteroidBases());
    expectNothingMissing("Wireframe pictures");
}

TEST_F(ShippedContent, ParticleTemplatesExist)
{
    // Templates are declared by lines such as "particle_system Smoke", so the same line scan
    // serves them with another keyword and extension.
    const std::set<std::string> templates = scriptNames(".particle", "particle_system");
    const DefinitionManager& d = *sDefs;
    for (const ObjectDefinition* o : objectRecords(d))
    {
        // Every damage point is checked by itself, so a single object can add several lines to the
        // report.
        for (const DamagePoint& point : o->damagePoints)
            needName(templates, point.systemName, "particle template", o->sourceFile);
    }
    for (const auto& s : d.ships())
    {
        for (const PropulsionPoint& engine : s->propulsion)
            needName(templates, engine.sysName, "particle template", s->sourceFile);
        // The effect matters only on ships that have the drive; without the flag a leftover name
        // is not checked. checkShips treats the drive's two sounds the same way.
        if (s->bGravityDrive)
            needName(templates, s->gravityDriveParticleSystem, "particle template", s->sourceFile);
    }
    for (const auto& g : d.gates())
    {
        needName(templates, g->gateInParticleSystem, "particle template", g->sourceFile);
        needName(templates, g->gateOutParticleSystem, "particle template", g->sourceFile);
    }
    for (const auto& e : d.explosions())
        needName(templates, e->particleSystemName, "particle template", "explosion " + e->objectID);
    // Takes any of the four weapon lists, which have muzzleFlash and sourceFile in common. Effects
    // that belong to just one kind, such as charging or hitting, are checked in the loops below.
    auto muzzles = [&](const auto& list) {
        for (const auto& w : list)
            needName(templates, w->muzzleFlash, "particle template", w->sourceFile);
    };
    muzzles(d.projectileWeapons()); muzzles(d.instantWeapons()); muzzles(d.missileLaunchers()); muzzles(d.beamWeapons());
    for (const auto& w : d.instantWeapons())
        needName(templates, w->chargeParticleName, "particle template", w->sourceFile);
    for (const auto& w : d.beamWeapons())
    {
        needName(templates, w->fireParticleName, "particle template", w->sourceFile);
        needName(templates, w->hitParticleName, "particle template", w->sourceFile);
    }
    for (const auto& p : d.projectiles())
    {
        needName(templates, p->projectileParticleName, "particle template", p->sourceFile);
        needName(templates, p->trailParticleName, "particle template", p->sourceFile);
    }
    // A missile's own fields only; its damage points were already covered through objectRecords.
    for (const auto& m : d.missiles())
    {
        needName(templates, m->missileParticleName, "particle template", m->sourceFile);
        needName(templates, m->trailParticleName, "particle template", m->sourceFile);
    }
    expectNothingMissing("Particle templates (Media/**/*.particle)");
}

TEST_F(ShippedContent, SoundFilesExist)
{
    const std::set<std::string> files = filesNamed({".ogg", ".wav"});
    const DefinitionManager& d = *sDefs;
    for (const auto& s : d.sounds())
    {
        // A sound without files would pass the loop below, which then has nothing to visit, so the
        // empty list is reported separately.
        need(!s->soundFiles.empty(), "any sound file", "sound " + s->objectID);
        for (const std::string& file : s->soundFiles)
            needName(files, file, "sound file", "sound " + s->objectID);
        needName(files, s->tailSound, "sound file", "sound " + s->objectID);
    }
    // Music has a single file and cannot do without it, hence "(none)" for an empty name, while a
    // sound's tailSound above may stay empty.
    for (const auto& m : d.music())
        needName(files, m->musicFile.empty() ? "(none)" : m->musicFile, "music file", "music " + m->objectID);
    expectNothingMissing("Sound files (Generated/Sounds)");
}

void ShippedContent::checkShips()
{
    const DefinitionManager& d = *sDefs;
    using DM = DefinitionManager;
    for (const auto& s : d.ships())
    {
        const std::string& at = s->sourceFile;
        // Sounds and the hangar keep the default zeroIsNone, so a ship may do without them; an id
        // other than zero must resolve.
        needId(s->dockSound, &DM::getSound, "sound", at);
        needId(s->engineSoundID, &DM::getSound, "sound", at);
        needId(s->afterburnerSoundID, &DM::getSound, "sound", at);
        if (s->bGravityDrive)
        {
            needId(s->gravityDriveEnterSoundID, &DM::getSound, "sound", at);
            needId(s->gravityDriveExitSoundID, &DM::getSound, "sound", at);
        }
        needId(s->hangarID, &DM::getHangar, "hangar", at);
        // The mount's weaponType selects the list and hardpointID is the id within it. This goes
        // through need directly, so zero is not excused: a mount with hardpointID 0 is reported as
        // "weapon id 0" unless such a weapon exists.
        for (const WeaponMount& mount : s->weapons)
            need(weaponExists(mount.weaponType, mount.hardpointID), "weapon id " + std::to_string(mount.hardpointID), at);
        // A mount exists only to carry something, so a zero id counts as missing here, and
        // likewise for the shields below.
        for (const TurretMount& mount : s->turrets)
            needId(mount.turretID, &DM::getTurret, "turret", at, false);
        for (const ShieldMount& mount : s->shields)
            needId(mount.shieldID, &DM::getShield, "shield", at, false);
    }
}

void ShippedContent::checkStationsAndBases()
{
    const DefinitionManager& d = *sDefs;
    using DM = DefinitionManager;
    for (const auto& s : d.stations())
    {
        const std::string& at = s->sourceFile;
        for (const TurretMount& mount : s->turrets)
            needId(mount.turretID, &DM::getTurret, "turret", at, false);
        // Both hangars are optional for a station, in contrast to the four cargo pods below, each
        // of which must resolve even when its id is zero.
        needId(s->hangarID, &DM::getHangar, "hangar", at);
        needId(s->droneHangarID, &DM::getHangar, "hangar", at);
        for (int pod : {s->energyPodID, s->foodPodID, s->orePodID, s->crewPodID})
            needId(pod, &DM::getCargoPod, "cargo pod", at, false);
        // Everything a station offers to build must be a ship that exists; an empty list is fine
        // and adds nothing.
        for (int ship : s->buildInfo.shipBuildList)
            needId(ship, &DM::getShip, "ship", at, false);
    }
    for (const auto& b : d.asteroidBases())
    {
        needId(b->hangarID, &DM::getHangar, "hangar", b->sourceFile);
        for (int ship : b->buildInfo.shipBuildList)
            needId(ship, &DM::getShip, "ship", b->sourceFile, false);
    }
}

void ShippedContent::checkWeapons()
{
    const DefinitionManager& d = *sDefs;
    using DM = DefinitionManager;
    // Works for the four weapon lists because each record has fireSoundID and sourceFile; a silent
    // weapon with id zero passes.
    auto sounds = [&](const auto& list) {
        for (const auto& w : list)
            needId(w->fireSoundID, &DM::getSound, "sound", w->sourceFile);
    };
    sounds(d.projectileWeapons()); sounds(d.instantWeapons()); sounds(d.missileLaunchers()); sounds(d.beamWeapons());
    // A weapon needs its ammunition, so zero is not accepted. Both kinds call the field
    // ammunitionID, but a projectile weapon's id is looked up among projectiles and a launcher's
    // among missiles.
    for (const auto& w : d.projectileWeapons())
        needId(w->ammunitionID, &DM::getProjectile, "projectile", w->sourceFile, false);
    for (const auto& w : d.missileLaunchers())
        needId(w->ammunitionID, &DM::getMissile, "missile", w->sourceFile, false);
    for (const auto& w : d.instantWeapons())
        needId(w->explosionID, &DM::getExplosion, "explosion", w->sourceFile);
    for (const auto& w : d.beamWeapons())
        needId(w->hitSoundID, &DM::getSound, "sound", w->sourceFile);
    for (const auto& t : d.turrets())
    {
        // Same pairing as a ship's weapon mount: turretWeapon picks the list and hardpointID the
        // record in it.
        need(weaponExists(t->turretWeapon, t->hardpointID), "weapon id " + std::to_string(t->hardpointID), t->sourceFile);
        needId(t->turnSoundID, &DM::getSound, "sound", t->sourceFile);
    }
    for (const auto& p : d.projectiles())
    {
        needId(p->ribbonID, &DM::getRibbonTrail, "ribbon trail", p->sourceFile);
        needId(p->explosionID, &DM::getExplosion, "explosion", p->sourceFile);
        // The canister id is read only when the count is above zero, and must then resolve: count
        // 6 with id 0 is reported, count 0 with any id is not. The mirv check for missiles below
        // follows the same rule.
        if (p->canisterCount > 0)
            needId(p->canisterProjectileID, &DM::getProjectile, "projectile", p->sourceFile, false);
    }
    for (const auto& m : d.missiles())
    {
        needId(m->ribbonID, &DM::getRibbonTrail, "ribbon trail", m->sourceFile);
        if (m->mirvCount > 0)
            needId(m->mirvMissileID, &DM::getMissile, "missile", m->sourceFile, false);
    }
    // Ships name hangars and hangars name ships. Each link is looked up once and not followed
    // further, so a circle between the two does no harm.
    for (const auto& h : d.hangars())
        needId(h->fighterShipID, &DM::getShip, "ship", h->sourceFile, false);
}

TEST_F(ShippedContent, DefinitionIdsResolve)
{
    const DefinitionManager& d = *sDefs;
    using DM = DefinitionManager;
    // Fields shared by all world objects come first, then those of asteroids, gates and
    // explosions; ships, stations and weapons are handled by the helpers called at the end.
    for (const ObjectDefinition* o : objectRecords(d))
    {
        const std::string& at = o->sourceFile;
        needId(o->explosionID, &DM::getExplosion, "explosion", at);
        needId(o->preExplosionID, &DM::getExplosion, "explosion", at);
        needId(o->tacticalExplosionID, &DM::getExplosion, "explosion", at);
        needId(o->tacticalHitID, &DM::getExplosion, "explosion", at);
        for (const DebrisEntry& piece : o->debris)
            needId(piece.debrisID, &DM::getDebris, "debris", at, false);
        // Zero means no faction. Since an unknown id gives the default faction and not null,
        // needId cannot be used and the result is compared with the default instead.
        if (o->faction != 0)
            need(d.getFaction(o->faction) != d.getDefaultFaction(), "faction", at);
    }
    for (const auto& a : d.asteroids())
    {
        needId(a->babyExplosionID, &DM::getExplosion, "explosion", a->sourceFile);
        // Asteroids refer to other asteroids, both for the babies and for what they spawn on
        // death. Each id is only looked up, so an asteroid that names its own kind passes.
        for (const BabyAsteroid& baby : a->babies)
            needId(baby.asteroidID, &DM::getAsteroid, "asteroid", a->sourceFile, false);
        for (int child : a->deathSpawn)
            needId(child, &DM::getAsteroid, "asteroid", a->sourceFile, false);
    }
    for (const auto& g : d.gates())
    {
        needId(g->gateActiveSound, &DM::getSound, "sound", g->sourceFile);
        needId(g->gateEnterSound, &DM::getSound, "sound", g->sourceFile);
        needId(g->gateExitSound, &DM::getSound, "sound", g->sourceFile);
    }
    for (const auto& e : d.explosions())
        needId(e->explosionSoundID, &DM::getSound, "sound", "explosion " + e->objectID);
    // The helpers add to the same mMissing set, so they have to run before expectNothingMissing,
    // which then reports all unresolved ids together.
    checkShips();
    checkStationsAndBases();
    checkWeapons();
    expectNothingMissing("Definitions");
}

} // namespace
