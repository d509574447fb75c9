#include <filesystem>
#include <fstream>
#include <unistd.h>

#include <CEGUI/Colour.h>
#include <gtest/gtest.h>

#include "common/StringId.h"
#include "data/AsteroidDefinition.h"
#include "data/DefinitionManager.h"
#include "data/ExplosionDefinition.h"
#include "data/FactionDefinition.h"
#include "data/HudDefinition.h"
#include "data/ProjectileDefinition.h"
#include "data/RibbonTrailDefinition.h"
#include "data/ShipDefinition.h"
#include "data/SoundDefinition.h"
#include "data/SunDefinition.h"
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
        mRoot = fs::temp_directory_path() /
                ("kv_defs_" + std::to_string(::getpid()) + "_" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(mRoot);
        fs::create_directories(mRoot);
    }
    void TearDown() override { fs::remove_all(mRoot); }

    void write(const std::string& relative, const std::string& text)
    {
        const fs::path path = mRoot / relative;
        fs::create_directories(path.parent_path());
        std::ofstream(path) << text;
    }
    std::string root() const { return mRoot.string(); }

    fs::path mRoot;
};

std::string object(const std::string& type, const std::string& id, const std::string& more = "")
{
    return "<objectType attr1=\"" + type + "\"/><objectID attr1=\"" + id + "\"/>" + more;
}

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
    write("Data/Sounds/boom.xml", R"(<effectType attr1="sound"/><objectID attr1="boom"/><soundFile attr1="a.ogg"/>)");
    write("Data/Sounds/UI/boom.xml", R"(<effectType attr1="sound"/><objectID attr1="boom"/><soundFile attr1="ui.ogg"/>)");
    write("Data/Music/m.xml", R"(<effectType attr1="music"/><objectID attr1="m"/>)");
    write("Data/Hud/noFaction.xml", R"(<crossHair><size x="1" y="1"/></crossHair>)");

    LogCapture log;
    const DefinitionManager defs(root());
    EXPECT_NE(log.text().find("b.xml: \"objectType\" is \"Sun\""), std::string::npos) << log.text();
    EXPECT_EQ(defs.suns().size(), 1u);
    ASSERT_NE(defs.getSun(hashString("sunA")), nullptr);
    EXPECT_EQ(defs.getSun(hashString("sunB")), nullptr);
    ASSERT_EQ(defs.asteroids().size(), 2u);
    EXPECT_EQ(defs.asteroids()[0]->objectID, "rock"); // those of "Data/Asteroids" come first
    EXPECT_EQ(defs.asteroids()[1]->objectID, "otherRock");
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
    for (const char* word : {"\"lazer\"", "\"glow\"", "\"asteriod\"", "laser.xml", "glow.xml", "typo.xml"})
        EXPECT_NE(log.text().find(word), std::string::npos) << word;
}

TEST_F(DataDirectory, DuplicateIdsFindTheFirstFileByNameAndAreLogged)
{
    write("Data/Ships/b_second.xml", object("ship", "twin", R"(<name attr1="Second"/>)"));
    write("Data/Ships/a_first.xml", object("ship", "twin", R"(<name attr1="First"/>)"));
    LogCapture log;
    const DefinitionManager defs(root());
    ASSERT_EQ(defs.ships().size(), 2u);
    EXPECT_EQ(defs.getShip(hashString("twin"))->name, "First");
    const std::string text = log.text();
    const auto warning = text.find("b_second.xml");
    ASSERT_NE(warning, std::string::npos);
    EXPECT_NE(text.find("a_first.xml", warning), std::string::npos);
}

TEST_F(DataDirectory, EmptyAndUnreadableFilesAddNothing)
{
    write("Data/Explosions/empty.xml", "");
    write("Data/Explosions/locked.xml", R"(<objectID attr1="locked"/>)");
    write("Data/Explosions/real.xml", R"(<objectID attr1="real"/>)");
    fs::permissions(mRoot / "Data/Explosions/locked.xml", fs::perms::none);
    const bool canLock = ::geteuid() != 0; // permissions do not stop root

    LogCapture log;
    const DefinitionManager defs(root());
    EXPECT_EQ(defs.explosions().size(), canLock ? 1u : 2u);
    EXPECT_NE(defs.getExplosion(hashString("real")), nullptr);
    EXPECT_EQ(defs.getExplosion(5381), nullptr);
    EXPECT_NE(log.text().find("empty.xml"), std::string::npos);
    if (canLock)
    {
        EXPECT_NE(log.text().find("locked.xml"), std::string::npos);
    }
}

TEST_F(DataDirectory, MalformedXmlIsFatalAndNamesTheFile)
{
    write("Data/Suns/broken.xml", R"(<objectType attr1="sun"/><objectID attr1=")");
    try
    {
        DefinitionManager defs(root());
        FAIL() << "no error";
    }
    catch (const std::runtime_error& error)
    {
        EXPECT_NE(std::string(error.what()).find("broken.xml"), std::string::npos) << error.what();
    }
    EXPECT_EQ(DefinitionManager::getSingletonPtr(), nullptr);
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
        EXPECT_EQ(defs.getFactionTextColour(hashString("player")), CEGUI::Colour(0, 0, 1, 1));
        EXPECT_EQ(defs.getFactionTacticalMaterial(hashString("player")), "Tactical/Green");
        EXPECT_EQ(defs.getFactionSelectedMaterial(hashString("player")), "Tactical/NeutralSelected");
        EXPECT_EQ(defs.getFactionBareBonesMaterial(hashString("player")), "Kv/HullPlayer");
    }
    EXPECT_EQ(DefinitionManager::getSingletonPtr(), nullptr);
    EXPECT_NE(log.text().find("2 factions"), std::string::npos); // the count line of the end of loading
}

TEST(DefinitionDisplayNames, CodesToNames)
{
    EXPECT_EQ(shipClassName(0), "Ore Drone");
    EXPECT_EQ(shipClassName(9), "Dreadnaught");
    EXPECT_EQ(shipClassName(10), "NONE");
    EXPECT_EQ(shipClassName(-1), "NONE");
    const int ranks[] = {0, 1, 2, 3, 3, 3, 4, 5, 6, 7};
    for (int c = 0; c < 10; ++c)
        EXPECT_EQ(shipSizeRank(c), ranks[c]) << c;
    EXPECT_EQ(shipSizeRank(10), 1);
    EXPECT_EQ(stationClassName(0), "Trading Platform");
    EXPECT_EQ(stationClassName(4), "Colony Platform");
    EXPECT_EQ(stationClassName(5), "NONE");
    const std::pair<int, const char*> types[] = {{0, "Sun"},   {4, "Asteroid Base"}, {6, "Other"},  {7, "Pod"},
                                                 {8, "Unknown"}, {9, "Asteroid"},    {11, "Unknown"}, {12, "Debris"},
                                                 {13, "Unknown"}, {-1, "Unknown"}};
    for (const auto& [code, name] : types)
        EXPECT_EQ(objectTypeName(code), name) << code;
    EXPECT_EQ(resourceName(3), "Crew");
    EXPECT_EQ(resourceName(4), "N/A");
    EXPECT_EQ(resourceFromName("Ore"), 2);
    EXPECT_EQ(resourceFromName("energy"), 4);
}

} // namespace
