/*
 * Writes small XML files, builds a DefinitionManager on them and checks the lists, lookups, log
 * lines and errors that come out. The fixture hands a test an empty directory, the test fills it
 * through write(), and the manager's constructor does the whole load from root(). Files must
 * therefore be written, and a LogCapture set up, before the manager is declared. Expected ids come
 * from hashString() applied to the same text that went into the XML. The display-name test at the
 * end calls free functions and needs no directory.
 */
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <tuple>
#include <unistd.h>

#include <CEGUI/Colour.h>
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
#include "DataTestSupport.h"

using kvtest::LogCapture;
namespace fs = std::filesystem;

namespace {

// A data directory of its own for each test, removed afterwards.
class DataDirectory : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The process id keeps two test runs at the same time apart, and the test name keeps the
        // tests of one run apart. With process 42, the duplicate test would work in
        // kv_defs_42_DuplicateIdsFindTheFirstFileByNameAndAreLogged.
        mRoot = fs::temp_directory_path() /
                ("kv_defs_" + std::to_string(::getpid()) + "_" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A run that was killed leaves its directory behind, and process ids are reused. Leftover
        // files would be loaded along with the new ones and upset the counts, so the directory is
        // emptied first.
        fs::remove_all(mRoot);
        fs::create_directories(mRoot);
    }
    // GoogleTest runs this after a failed ASSERT as well, so a failing test also cleans up. A
    // manager local to the test body is already destroyed by then.
    void TearDown() override { fs::remove_all(mRoot); }

    // Takes a path relative to the root, such as "Data/Suns/ok.xml". Writing the same path twice
    // replaces the first text, so files of one test need different names.
    void write(const std::string& relative, const std::string& text)
    {
        const fs::path path = mRoot / relative;
        fs::create_directories(path.parent_path());
        // The stream is a temporary that is flushed and closed at the end of this statement, so
        // the text is on disk before a manager reads it.
        std::ofstream(path) << text;
    }
    std::string root() const { return mRoot.string(); }

    fs::path mRoot;
};

// Builds a document without an enclosing root element: the kind, the id and whatever is in more
// stand side by side at the top level. The texts are pasted in unescaped, so quotes or angle
// brackets in type or id would break the XML.
std::string object(const std::string& type, const std::string& id, const std::string& more = "")
{
    return "<objectType attr1=\"" + type + "\"/><objectID attr1=\"" + id + "\"/>" + more;
}

// Keeps list order and duplicates, so comparing the result with an expected vector checks count,
// order and identity at once.
template <class Record>
std::vector<int> idsOf(const DefinitionList<Record>& list)
{
    std::vector<int> ids;
    for (const auto& record : list)
        ids.push_back(record->id);
    return ids;
}

// HUD records are identified by their faction. For a list of HudDefinition both overloads fit
// equally well, and C++ then prefers the one that is not a template, so callers need no special
// case.
std::vector<int> idsOf(const DefinitionList<HudDefinition>& list)
{
    std::vector<int> ids;
    for (const auto& hud : list)
        ids.push_back(hud->faction);
    return ids;
}

// Turns the ids as written in the XML into the numbers that the records hold, in the order given.
std::vector<int> hashes(std::initializer_list<const char*> texts)
{
    std::vector<int> ids;
    for (const char* text : texts)
        ids.push_back(hashString(text));
    return ids;
}

// Every load step, each with a file it must accept and, where the step has a kind element, a near
// miss it must skip; then every one of the lists must hold exactly the accepted records, in order.
TEST_F(DataDirectory, EveryStepFillsItsOwnListOnly)
{
    const auto weapon = [](const std::string& type, const std::string& id) {
        return "<weaponType attr1=\"" + type + "\"/><weaponID attr1=\"" + id + "\"/>";
    };
    const auto effect = [](const std::string& type, const std::string& id) {
        return "<effectType attr1=\"" + type + "\"/><objectID attr1=\"" + id + "\"/>";
    };
    // Some of these folders lie inside others, which shows that a step stays in its own folder:
    // were Data/Weapons read with its subfolders, the projectile in Turrets/no.xml would appear
    // among the projectile weapons as "no". Likewise Sounds/UI/ok.xml must turn up exactly once,
    // after the files of Data/Sounds. The "harpoon" file must not land in any list either, unlike
    // a misspelt weapon word, which becomes a projectile weapon.
    const std::pair<const char*, std::string> files[] = {
        {"Data/Factions/f.xml", R"(<factionID attr1="fac"/>)"},
        {"Data/Suns/ok.xml", object("sun", "sun")},
        {"Data/Suns/no.xml", object("planet", "no")},
        {"Data/Planets/ok.xml", object("planet", "planet")},
        {"Data/Planets/no.xml", object("sun", "no")},
        {"Data/AsteroidBases/ok.xml", object("asteroid_base", "base")},
        {"Data/AsteroidBases/no.xml", object("station", "no")},
        {"Data/Stations/ok.xml", object("station", "station")},
        {"Data/Stations/no.xml", object("asteroid_base", "no")},
        {"Data/Ships/ok.xml", object("ship", "ship")},
        {"Data/Ships/no.xml", object("cargo_pod", "no")},
        {"Data/Asteroids/ok.xml", object("asteroid", "rock")},
        {"Data/Asteroids/no.xml", object("debris", "no")},
        {"Data/Debris/ok.xml", object("debris", "debris")},
        {"Data/Debris/no.xml", object("debri", "no")}, // code 8, not the debris code 12
        {"Data/Other/a.xml", object("gate", "gate")},
        {"Data/Other/b.xml", object("cargo_pod", "pod")},
        {"Data/Other/c.xml", object("asteroid", "otherRock")},
        {"Data/Other/d.xml", object("debris", "no")},
        {"Data/Weapons/a.xml", weapon("projectile", "gun")},
        {"Data/Weapons/b.xml", weapon("instant", "hitscan")},
        {"Data/Weapons/c.xml", weapon("missile", "launcher")},
        {"Data/Weapons/d.xml", weapon("beam", "beam")},
        {"Data/Weapons/e.xml", weapon("hangar", "no")},
        {"Data/Weapons/f.xml", weapon("harpoon", "no")},
        {"Data/Weapons/g.xml", weapon("turret", "no")},
        {"Data/Weapons/Turrets/ok.xml", weapon("turret", "turret")},
        {"Data/Weapons/Turrets/no.xml", weapon("projectile", "no")},
        {"Data/Weapons/Ammo/ok.xml", R"(<objectType attr1="projectile"/><projectileID attr1="ammo"/>)"},
        {"Data/Weapons/Ammo/no.xml", R"(<objectType attr1="missile"/><projectileID attr1="no"/>)"},
        {"Data/Weapons/Missiles/ok.xml", object("missile", "missile")},
        {"Data/Weapons/Missiles/no.xml", object("projectile", "no")},
        {"Data/Weapons/Hangars/ok.xml", R"(<weaponType attr1="hangar"/><hangarID attr1="hangar"/>)"},
        {"Data/Weapons/Hangars/no.xml", R"(<weaponType attr1="turret"/><hangarID attr1="no"/>)"},
        {"Data/Shields/ok.xml", R"(<shieldID attr1="shield"/>)"},
        {"Data/Explosions/ok.xml", R"(<objectID attr1="boom"/>)"},
        {"Data/Effects/ok.xml", effect("ribbon", "trail")},
        {"Data/Effects/no.xml", effect("music", "no")},
        {"Data/Sounds/ok.xml", effect("sound", "sound")},
        {"Data/Sounds/no.xml", effect("ribbon", "no")},
        {"Data/Sounds/UI/ok.xml", effect("sound", "uiSound")},
        {"Data/Music/ok.xml", effect("music", "music")},
        {"Data/Music/no.xml", effect("sound", "no")},
        {"Data/Hud/ok.xml", R"(<faction attr1="player"/>)"},
    };
    for (const auto& [path, text] : files)
        write(path, text);

    // The files all exist by now; anything written after this line would not be seen by the load
    // in the constructor.
    const DefinitionManager defs(root());
    const std::tuple<const char*, std::vector<int>, std::vector<int>> lists[] = {
        {"suns", idsOf(defs.suns()), hashes({"sun"})},
        {"planets", idsOf(defs.planets()), hashes({"planet"})},
        {"asteroid bases", idsOf(defs.asteroidBases()), hashes({"base"})},
        {"stations", idsOf(defs.stations()), hashes({"station"})},
        {"ships", idsOf(defs.ships()), hashes({"ship"})},
        {"gates", idsOf(defs.gates()), hashes({"gate"})},
        {"cargo pods", idsOf(defs.cargoPods()), hashes({"pod"})},
        {"asteroids", idsOf(defs.asteroids()), hashes({"rock", "otherRock"})},
        {"debris", idsOf(defs.debris()), hashes({"debris"})},
        {"projectile weapons", idsOf(defs.projectileWeapons()), hashes({"gun"})},
        {"projectiles", idsOf(defs.projectiles()), hashes({"ammo"})},
        {"missile launchers", idsOf(defs.missileLaunchers()), hashes({"launcher"})},
        {"missiles", idsOf(defs.missiles()), hashes({"missile"})},
        {"beam weapons", idsOf(defs.beamWeapons()), hashes({"beam"})},
        {"instant weapons", idsOf(defs.instantWeapons()), hashes({"hitscan"})},
        {"hangars", idsOf(defs.hangars()), hashes({"hangar"})},
        {"turrets", idsOf(defs.turrets()), hashes({"turret"})},
        {"shields", idsOf(defs.shields()), hashes({"shield"})},
        {"explosions", idsOf(defs.explosions()), hashes({"boom"})},
        {"ribbon trails", idsOf(defs.ribbonTrails()), hashes({"trail"})},
        {"sounds", idsOf(defs.sounds()), hashes({"sound", "uiSound"})},
        {"music", idsOf(defs.music()), hashes({"music"})},
        {"factions", idsOf(defs.factions()), {0, hashString("fac")}},
        {"HUDs", idsOf(defs.huds()), hashes({"player"})},
    };
    // EXPECT rather than ASSERT lets the loop go on after a mismatch, so one run shows all the
    // lists that are wrong, each with its label.
    for (const auto& [name, ids, expected] : lists)
        EXPECT_EQ(ids, expected) << name;
    // The kind word also ends up as a code in the record: projectile 0, instant 1, missile 2, beam
    // 3 and turret 6. The word thus picks the list and sets the field, and the two must agree.
    EXPECT_EQ(defs.getProjectileWeapon(hashString("gun"))->weaponType, 0);
    EXPECT_EQ(defs.getInstantWeapon(hashString("hitscan"))->weaponType, 1);
    EXPECT_EQ(defs.getMissileLauncher(hashString("launcher"))->weaponType, 2);
    EXPECT_EQ(defs.getBeamWeapon(hashString("beam"))->weaponType, 3);
    EXPECT_EQ(defs.getTurret(hashString("turret"))->weaponType, 6);
}

// Looks at what a folder does with a kind that belongs elsewhere. A valid word in the wrong folder
// is dropped, not moved to the list of its kind: the gate in Data/Asteroids, the ship in
// Data/Other and the sound in Data/Effects all disappear.
TEST_F(DataDirectory, DispatchesByKindElement)
{
    write("Data/Factions/traders.xml", R"(<factionID attr1="traders"/><factionName attr1="Free Trader"/>)");
    write("Data/Suns/a.xml", object("sun", "sunA"));
    write("Data/Suns/b.xml", object("Sun", "sunB")); // case-sensitive: skipped
    write("Data/Suns/c.xml", R"(<objectID attr1="sunC"/>)"); // no kind element: skipped
    write("Data/Asteroids/gate.xml", object("gate", "gateInAsteroids"));
    write("Data/Asteroids/rock.xml", object("asteroid", "rock"));
    write("Data/Other/a_rock.xml", object("asteroid", "otherRock"));
    write("Data/Other/gate.xml", object("gate", "gate"));
    write("Data/Other/pod.xml", object("cargo_pod", "pod"));
    write("Data/Other/ship.xml", object("ship", "lostShip"));
    write("Data/Weapons/beam.xml", R"(<weaponType attr1="beam"/><weaponID attr1="beam"/>)");
    write("Data/Weapons/hangar.xml", R"(<weaponType attr1="hangar"/><weaponID attr1="h"/>)");
    write("Data/Weapons/turret.xml", R"(<weaponType attr1="turret"/><weaponID attr1="t"/>)");
    write("Data/Weapons/Ammo/bolt.xml", R"(<objectType attr1="projectile"/><projectileID attr1="bolt"/>)");
    write("Data/Effects/sound.xml", R"(<effectType attr1="sound"/><objectID attr1="inEffects"/>)");
    write("Data/Effects/trail.xml", R"(<effectType attr1="ribbon"/><objectID attr1="trail"/>)");
    // This file and the next share the id "boom" in two folders. Both records stay in the list,
    // and the differing soundFile shows which one a lookup returns.
    write("Data/Sounds/boom.xml", R"(<effectType attr1="sound"/><objectID attr1="boom"/><soundFile attr1="a.ogg"/>)");
    write("Data/Sounds/UI/boom.xml", R"(<effectType attr1="sound"/><objectID attr1="boom"/><soundFile attr1="ui.ogg"/>)");
    write("Data/Music/m.xml", R"(<effectType attr1="music"/><objectID attr1="m"/>)");
    // Without a faction element the HUD is still loaded, but under faction 1, so a lookup for the
    // player must not find it.
    write("Data/Hud/noFaction.xml", R"(<crossHair><size x="1" y="1"/></crossHair>)");

    // Capturing starts here, before the load, and ends at the first text() call. That call must
    // come after the manager is built, or the warnings would be missed.
    LogCapture log;
    const DefinitionManager defs(root());
    EXPECT_NE(log.text().find("b.xml: \"objectType\" is \"Sun\""), std::string::npos) << log.text();
    EXPECT_EQ(defs.suns().size(), 1u);
    ASSERT_NE(defs.getSun(hashString("sunA")), nullptr);
    EXPECT_EQ(defs.getSun(hashString("sunB")), nullptr);
    // ASSERT stops the test here if the count is wrong, because the next two lines index into the
    // list.
    ASSERT_EQ(defs.asteroids().size(), 2u);
    EXPECT_EQ(defs.asteroids()[0]->objectID, "rock"); // those of "Data/Asteroids" come first
    EXPECT_EQ(defs.asteroids()[1]->objectID, "otherRock");
    // Two gate files were written, but the one in Data/Asteroids does not count, which leaves the
    // one from Data/Other.
    EXPECT_EQ(defs.gates().size(), 1u);
    EXPECT_NE(defs.getCargoPod(hashString("pod")), nullptr);
    EXPECT_TRUE(defs.ships().empty());
    EXPECT_NE(defs.getBeamWeapon(hashString("beam")), nullptr);
    EXPECT_TRUE(defs.hangars().empty());
    EXPECT_TRUE(defs.turrets().empty());
    EXPECT_TRUE(defs.projectileWeapons().empty());
    EXPECT_NE(defs.getProjectile(hashString("bolt")), nullptr);
    EXPECT_EQ(defs.ribbonTrails().size(), 1u);
    EXPECT_EQ(defs.getSound(hashString("inEffects")), nullptr);
    ASSERT_EQ(defs.sounds().size(), 2u);
    EXPECT_EQ(defs.getSound(hashString("boom"))->soundFiles.front(), "a.ogg"); // "Data/Sounds" first
    EXPECT_NE(defs.getMusic(hashString("m")), nullptr);
    EXPECT_NE(defs.getHud(1), nullptr);
    EXPECT_EQ(defs.getHud(hashString("player")), nullptr);
    ASSERT_EQ(defs.factions().size(), 2u);
    EXPECT_EQ(defs.getFactionName(hashString("traders")), "Free Trader");
}

// An unknown word is handled differently by folder. "lazer" is loaded as a projectile weapon and
// "glow" as a ribbon trail, while "asteriod" leaves its file out of the asteroids. In all three
// cases the log must show both the word and the file.
TEST_F(DataDirectory, UnknownKindWordsFallBackToTheDefaultAndAreLogged)
{
    write("Data/Weapons/laser.xml", R"(<weaponType attr1="lazer"/><weaponID attr1="laser"/>)");
    write("Data/Effects/glow.xml", R"(<effectType attr1="glow"/><objectID attr1="glow"/>)");
    write("Data/Asteroids/typo.xml", object("asteriod", "typo"));
    LogCapture log;
    const DefinitionManager defs(root());
    EXPECT_NE(defs.getProjectileWeapon(hashString("laser")), nullptr);
    EXPECT_NE(defs.getRibbonTrail(hashString("glow")), nullptr);
    EXPECT_TRUE(defs.asteroids().empty());
    // The words are searched with their quotes, so "glow" in quotes is not satisfied by the file
    // name glow.xml, which is looked for separately.
    for (const char* word : {"\"lazer\"", "\"glow\"", "\"asteriod\"", "laser.xml", "glow.xml", "typo.xml"})
        EXPECT_NE(log.text().find(word), std::string::npos) << word;
}

TEST_F(DataDirectory, DuplicateIdsFindTheFirstFileByNameAndAreLogged)
{
    // The second file by name is written first on purpose: if the load followed the order of
    // writing, "Second" would win the lookup below.
    write("Data/Ships/b_second.xml", object("ship", "twin", R"(<name attr1="Second"/>)"));
    write("Data/Ships/a_first.xml", object("ship", "twin", R"(<name attr1="First"/>)"));
    LogCapture log;
    const DefinitionManager defs(root());
    // A duplicate is reported but not dropped: both ships stay in the list, and only the lookup by
    // id settles on one.
    ASSERT_EQ(defs.ships().size(), 2u);
    EXPECT_EQ(defs.getShip(hashString("twin"))->name, "First");
    const std::string text = log.text();
    const auto warning = text.find("b_second.xml");
    ASSERT_NE(warning, std::string::npos);
    // The search starts at the position of b_second.xml, so the warning has to name the repeated
    // file first and then, after it, the file that already had the id.
    EXPECT_NE(text.find("a_first.xml", warning), std::string::npos);
}

TEST_F(DataDirectory, EmptyAndUnreadableFilesAddNothing)
{
    write("Data/Explosions/empty.xml", "");
    write("Data/Explosions/locked.xml", R"(<objectID attr1="locked"/>)");
    write("Data/Explosions/real.xml", R"(<objectID attr1="real"/>)");
    // Takes away all rights so that opening the file fails. Deleting it in TearDown still works,
    // because on POSIX systems that depends on the rights of the directory, not of the file.
    fs::permissions(mRoot / "Data/Explosions/locked.xml", fs::perms::none);
    const bool canLock = ::geteuid() != 0; // permissions do not stop root

    LogCapture log;
    const DefinitionManager defs(root());
    // For an ordinary user only real.xml counts. For root the locked file opens normally and adds
    // a second explosion, so the expected number depends on who runs the test.
    EXPECT_EQ(defs.explosions().size(), canLock ? 1u : 2u);
    EXPECT_NE(defs.getExplosion(hashString("real")), nullptr);
    // 5381 is the id that a ribbon trail built from an empty document gets in the effect tests.
    // Finding nothing under it here supports that empty.xml was skipped rather than turned into a
    // record of defaults.
    EXPECT_EQ(defs.getExplosion(5381), nullptr);
    EXPECT_NE(log.text().find("empty.xml"), std::string::npos);
    if (canLock)
    {
        EXPECT_NE(log.text().find("locked.xml"), std::string::npos);
    }
}

TEST_F(DataDirectory, MalformedXmlIsFatalAndNamesTheFile)
{
    // The text ends inside the attribute value, with its closing quote missing, so the parser runs
    // into the end of the file.
    write("Data/Suns/broken.xml", R"(<objectType attr1="sun"/><objectID attr1=")");
    // RapidXML's own parse_error derives from std::exception, not from std::runtime_error. The
    // catch below therefore also requires the loader to raise its own error, which can carry the
    // file name.
    try
    {
        DefinitionManager defs(root());
        FAIL() << "no error";
    }
    catch (const std::runtime_error& error)
    {
        EXPECT_NE(std::string(error.what()).find("broken.xml"), std::string::npos) << error.what();
    }
    // The constructor threw, so no manager exists and the instance pointer must be null again. A
    // leftover pointer would lead later users in this process to a dead object.
    EXPECT_EQ(DefinitionManager::getSingletonPtr(), nullptr);
}

TEST_F(DataDirectory, MalformedXmlNamesTheLineAndColumnAsWritten)
{
    // The hardpointID tag is opened but not closed, so the closing weapon tag does not match it.
    // The line breaks matter, because the reported position is counted in this text.
    write("Data/Ships/broken.xml", "<objectType attr1=\"ship\"/>\n<objectID attr1=\"kvBroken\"/>\n"
                                   "<weapon><hardpointID attr1=\"kvLaser\"></weapon>\n");
    try
    {
        DefinitionManager defs(root());
        FAIL() << "no error";
    }
    catch (const std::runtime_error& error)
    {
        const std::string text = error.what();
        EXPECT_NE(text.find("broken.xml"), std::string::npos) << text;
        // On the third line the weapon tag takes columns 1 to 8, the hardpointID tag 9 to 37 and
        // the closing weapon tag 38 to 46. The error is thus placed at the last character of the
        // tag that does not match.
        EXPECT_NE(text.find("line 3, column 46"), std::string::npos) << text;
    }
}

// Ids naming records of other files are checked once everything is loaded: a miss is reported with
// the file that names it and the id as written; ids that resolve, and hangars left out, are not.
TEST_F(DataDirectory, IdsThatNameNoRecordAreReportedWithTheFile)
{
    // An empty ammo text leaves the ammunitionID element out altogether, which is how the beam
    // weapon is written: a reference that is absent must not be reported.
    const auto weapon = [](const std::string& type, const std::string& id, const std::string& ammo) {
        return "<weaponType attr1=\"" + type + "\"/><weaponID attr1=\"" + id + "\"/>" +
               (ammo.empty() ? "" : "<ammunitionID attr1=\"" + ammo + "\"/>");
    };
    write("Data/Weapons/Ammo/round.xml", R"(<objectType attr1="projectile"/><projectileID attr1="kvRound"/>)");
    write("Data/Weapons/Missiles/missile.xml", object("missile", "kvMissile"));
    write("Data/Weapons/Turrets/turret.xml", R"(<weaponType attr1="turret"/><weaponID attr1="kvTurret"/>)");
    write("Data/Weapons/Hangars/bay.xml", R"(<weaponType attr1="hangar"/><hangarID attr1="kvBay"/>)");
    write("Data/Shields/shield.xml", R"(<shieldID attr1="kvShield"/>)");
    write("Data/Weapons/goodGun.xml", weapon("projectile", "kvGoodGun", "kvRound"));
    write("Data/Weapons/badGun.xml", weapon("projectile", "kvBadGun", "kvNoRound"));
    write("Data/Weapons/goodLauncher.xml", weapon("missile", "kvGoodLauncher", "kvMissile"));
    write("Data/Weapons/badLauncher.xml", weapon("missile", "kvBadLauncher", "kvRound")); // ammunition, not a missile
    write("Data/Weapons/beam.xml", weapon("beam", "kvBeam", ""));
    // The references here all resolve: each weapon entry names a record of the kind given by its
    // own weaponType, and the turret, shield and bay have files above.
    write("Data/Ships/good.xml", object("ship", "kvGoodShip", R"(
        <weapon><weaponType attr1="projectile"/><hardpointID attr1="kvGoodGun"/></weapon>
        <weapon><weaponType attr1="beam"/><hardpointID attr1="kvBeam"/></weapon>
        <turret><turretID attr1="kvTurret"/></turret><shield><shieldID attr1="kvShield"/></shield>
        <hangarID attr1="kvBay"/>)"));
    // kvGoodGun does exist, but as a projectile weapon, and this entry says beam. The check has to
    // look in the list for the entry's kind, not just for the id anywhere.
    write("Data/Ships/bad.xml", object("ship", "kvBadShip", R"(
        <weapon><weaponType attr1="beam"/><hardpointID attr1="kvGoodGun"/></weapon>
        <turret><turretID attr1="kvNoTurret"/></turret><shield><shieldID attr1="kvNoShield"/></shield>
        <hangarID attr1="kvNoBay"/>)"));
    write("Data/Stations/good.xml", object("station", "kvGoodStation", R"(
        <turret><turretID attr1="kvTurret"/></turret><hangarID attr1="kvBay"/>)"));
    // A station has a second hangar reference, droneHangarID. The good station leaves it out, so
    // it covers the silent case and this one the reported case.
    write("Data/Stations/bad.xml", object("station", "kvBadStation", R"(
        <turret><turretID attr1="kvNoStationTurret"/></turret><hangarID attr1="kvNoStationBay"/>
        <droneHangarID attr1="kvNoDroneBay"/>)"));

    LogCapture log;
    const DefinitionManager defs(root());
    // The log is cut into lines so that a file and an id count as one report only when they stand
    // in the same message.
    std::vector<std::string> lines;
    std::istringstream text(log.text());
    for (std::string line; std::getline(text, line);)
        lines.push_back(line);
    // With an id, the closing quote is part of the search, so a longer id that starts with the
    // same letters does not match. With an empty id, any line that has the file and the words for
    // a named id counts, which suits the check that good files are not reported at all.
    const auto reported = [&](const std::string& file, const std::string& id) {
        return std::any_of(lines.begin(), lines.end(), [&](const std::string& line) {
            const std::string named = id.empty() ? "names \"" : "names \"" + id + "\"";
            return line.find(file) != std::string::npos && line.find(named) != std::string::npos;
        });
    };

    const std::pair<const char*, const char*> misses[] = {
        {"Weapons/badGun.xml", "kvNoRound"},
        {"Weapons/badLauncher.xml", "kvRound"},
        {"Ships/bad.xml", "kvGoodGun"}, // a projectile weapon where the entry asks for a beam
        {"Ships/bad.xml", "kvNoTurret"},
        {"Ships/bad.xml", "kvNoShield"},
        {"Ships/bad.xml", "kvNoBay"},
        {"Stations/bad.xml", "kvNoStationTurret"},
        {"Stations/bad.xml", "kvNoStationBay"},
        {"Stations/bad.xml", "kvNoDroneBay"},
    };
    for (const auto& miss : misses)
        EXPECT_TRUE(reported(miss.first, miss.second)) << miss.first << " " << miss.second << " in\n" << log.text();
    // The ship and station files share the name good.xml, so the folder is needed to tell them
    // apart in the log.
    for (const char* file : {"goodGun.xml", "goodLauncher.xml", "beam.xml", "Ships/good.xml", "Stations/good.xml"})
        EXPECT_FALSE(reported(file, "")) << file << " in\n" << log.text();
}

TEST_F(DataDirectory, FactionLookupsFallBackToTheDefaultFaction)
{
    write("Data/Factions/player.xml", R"(<factionID attr1="player"/><factionType attr1="player"/>
        <factionName attr1="Union"/><wireframeColor r="0" g="0" b="1" a="1"/>
        <tacticalMaterial attr1="Tactical/Green"/><bareBonesMaterialName attr1="Kv/HullPlayer"/>)");
    LogCapture log;
    {
        const DefinitionManager defs(root());
        EXPECT_EQ(DefinitionManager::getSingletonPtr(), &defs);
        const FactionDefinition* standIn = defs.getDefaultFaction();
        EXPECT_EQ(defs.factions().front().get(), standIn);
        EXPECT_EQ(defs.getFaction(0), standIn);
        EXPECT_EQ(defs.getFaction(hashString("none")), standIn);
        EXPECT_EQ(defs.getFaction(hashString("ghost")), standIn);
        EXPECT_EQ(defs.getFactionName(hashString("ghost")), "Unknown");
        EXPECT_EQ(defs.getFactionTacticalMaterial(hashString("ghost")), "Tactical/Neutral");
        EXPECT_EQ(defs.getFactionName(hashString("player")), "Union");
        // The text colour comes from wireframeColor: r 0, g 0, b 1, a 1 in the file gives opaque
        // blue.
        EXPECT_EQ(defs.getFactionTextColour(hashString("player")), CEGUI::Colour(0, 0, 1, 1));
        EXPECT_EQ(defs.getFactionTacticalMaterial(hashString("player")), "Tactical/Green");
        // The file sets no selected material, so this known faction shows the field's own default.
        // Defaults thus apply to single fields, not just to whole missing factions.
        EXPECT_EQ(defs.getFactionSelectedMaterial(hashString("player")), "Tactical/NeutralSelected");
        EXPECT_EQ(defs.getFactionBareBonesMaterial(hashString("player")), "Kv/HullPlayer");
    }
    EXPECT_EQ(DefinitionManager::getSingletonPtr(), nullptr);
    EXPECT_NE(log.text().find("2 factions"), std::string::npos); // the count line of the end of loading
}

// Codes outside the known range must give a fixed text, on the negative side as well as past the
// end, since they may come straight from data.
TEST(DefinitionDisplayNames, CodesToNames)
{
    EXPECT_EQ(shipClassName(0), "Ore Drone");
    EXPECT_EQ(shipClassName(9), "Dreadnaught");
    EXPECT_EQ(shipClassName(10), "NONE");
    EXPECT_EQ(shipClassName(-1), "NONE");
    // The index is the ship class. Classes 3, 4 and 5 share rank 3, so from there the rank lags
    // behind the class: class 6 has rank 4 and class 9 has rank 7.
    const int ranks[] = {0, 1, 2, 3, 3, 3, 4, 5, 6, 7};
    for (int c = 0; c < 10; ++c)
        EXPECT_EQ(shipSizeRank(c), ranks[c]) << c;
    // An unknown class gets rank 1, the same as class 1, and not the lowest rank 0.
    EXPECT_EQ(shipSizeRank(10), 1);
    EXPECT_EQ(stationClassName(0), "Trading Platform");
    EXPECT_EQ(stationClassName(4), "Colony Platform");
    EXPECT_EQ(stationClassName(5), "NONE");
    // The codes have gaps: 8, 11 and 13 are "Unknown" although 9 and 12 have names, so a plain
    // range check would not be enough.
    const std::pair<int, const char*> types[] = {{0, "Sun"},   {4, "Asteroid Base"}, {6, "Other"},  {7, "Pod"},
                                                 {8, "Unknown"}, {9, "Asteroid"},    {11, "Unknown"}, {12, "Debris"},
                                                 {13, "Unknown"}, {-1, "Unknown"}};
    for (const auto& [code, name] : types)
        EXPECT_EQ(objectTypeName(code), name) << code;
    EXPECT_EQ(resourceName(3), "Crew");
    EXPECT_EQ(resourceName(4), "N/A");
    EXPECT_EQ(resourceFromName("Ore"), 2);
    // "energy" gives 4, the code that resourceName() shows as "N/A", so the two functions agree on
    // the value for no resource.
    EXPECT_EQ(resourceFromName("energy"), 4);
}

} // namespace
