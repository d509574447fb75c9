// The game state's map loading and world frame, without a window: the world lives in headless scenes.
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include <OgreLog.h>
#include <OgreLogManager.h>
#include <OgreResourceGroupManager.h>
#include <OgreSceneManager.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include "data/DefinitionManager.h"
#include "MissionOpenings.h"
#include "game/GameState.h"
#include "ships/CommandShip.h"
#include "support/HeadlessEngine.h"
#include "world/PhysicalObject.h"
#include "world/WorldManager.h"

namespace fs = std::filesystem;

namespace {

// The definitions are built on the first call and shared by all tests of the process. SetUp calls
// this before it creates a world.
DefinitionManager& gameDefinitions()
{
    static DefinitionManager definitions;
    return definitions;
}

// Generated meshes only: the material scripts need a texture manager, which a headless engine lacks.
void addGeneratedMeshes()
{
    // Ogre's resource groups outlive a single test, so the flag keeps a second SetUp in the same
    // process from registering the folder again.
    static bool added = false;
    if (added)
        return;
    added = true;
    auto& groups = Ogre::ResourceGroupManager::getSingleton();
    groups.addResourceLocation(kvtest::gameDir() + "/Generated/Meshes", "FileSystem", "GameStateMeshes");
    groups.initialiseResourceGroup("GameStateMeshes");
}

// Gathers log messages as one text to search, one message per line. The log keeps only a pointer
// to the listener, so a test must remove it before the collector goes out of scope.
struct LogCollector : Ogre::LogListener
{
    std::string text;
    void messageLogged(const Ogre::String& message, Ogre::LogMessageLevel, bool, const Ogre::String&,
                       bool&) override
    {
        text += message + "\n";
    }
};

// Gives each test a new world over two headless scenes and a folder for maps it writes itself.
// Tests call loadMap and update on the state and then look at the world and the state's flags.
class GameStateTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        gameDefinitions();
        // The engine is fetched before addGeneratedMeshes, which needs Ogre's resource group
        // singleton to exist.
        auto& engine = kvtest::HeadlessEngine::get();
        addGeneratedMeshes();
        scene = engine.createScene("gameStateScene");
        tacticalScene = engine.createScene("gameStateTactical");
        state.createWorldManager(scene, tacticalScene);
        // ctest runs the tests of this file side by side: each needs its own folder.
        maps = fs::temp_directory_path() /
               ("kv_game_state_maps_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // The process id keeps parallel runs apart, and the test name keeps tests within one
        // process apart.
        fs::create_directories(maps);
    }
    void TearDown() override
    {
        // The world goes before the scenes its objects live in. A test may already have destroyed
        // the world, so this call must also work when there is none.
        state.destroyWorldManager();
        auto& engine = kvtest::HeadlessEngine::get();
        engine.destroyScene(scene);
        engine.destroyScene(tacticalScene);
        fs::remove_all(maps);
    }
    void writeMap(const std::string& name, const std::string& text)
    {
        // The temporary stream closes at the end of the statement, so the file is complete before
        // loadMap reads it. Writing the same name again replaces the old map.
        std::ofstream(maps / (name + ".xml")) << text;
    }
    WorldManager* world() const { return state.getWorldManager(); }

    GameState state;
    // The engine creates and destroys both scenes; the fixture only holds the pointers.
    Ogre::SceneManager* scene = nullptr;
    Ogre::SceneManager* tacticalScene = nullptr;
    fs::path maps;
};

TEST_F(GameStateTest, ShippedMapsLoadAndRunFrameByFrameUntilPaused)
{
    struct Case
    {
        const char* directory;
        const char* map;
    };
    for (const Case& c : {Case{"Data/MainGame", "00-palmWorld"}, Case{"Data/InstantAction", "01-kelvarSkirmish"}})
    {
        SCOPED_TRACE(c.map);
        // This replaces the world made in SetUp or by the previous pass, so ships of one map
        // cannot satisfy the checks of the next.
        state.createWorldManager(scene, tacticalScene); // a fresh world for each map
        state.loadMap(c.directory, c.map);
        // This one is an ASSERT because front() is called on the ships further down.
        ASSERT_FALSE(world()->getShips().empty());
        EXPECT_FALSE(world()->getSuns().empty());
        EXPECT_FALSE(world()->getPlanets().empty());
        EXPECT_TRUE(state.isShipChangeAllowed());
        EXPECT_TRUE(state.isTacticalAllowed());

        // Frames come in milliseconds; the world counts seconds (from the end of the map's mission opening).
        gametest::playPastMissionOpenings(state);
        const float start = world()->getClock();
        // 300 frames of 20 ms are 6000 ms, so the clock must gain 6 seconds. The tolerance covers
        // the rounding of 300 float additions.
        for (int frame = 0; frame < 300; ++frame)
            state.update(20.0);
        EXPECT_NEAR(world()->getClock(), start + 6.0f, 1e-3f);
        EXPECT_FALSE(world()->getShips().empty());

        state.pauseGame();
        const Ogre::Vector3 shipAt = world()->getShips().front()->getPosition();
        // These 50 frames would add a whole second if the pause let them through.
        for (int frame = 0; frame < 50; ++frame)
            state.update(20.0);
        EXPECT_NEAR(world()->getClock(), start + 6.0f, 1e-3f) << "a paused world stands still";
        EXPECT_EQ(world()->getShips().front()->getPosition(), shipAt);
        state.unpauseGame();
        // One frame after the pause adds just 0.02 s, giving 6.02: the paused second is dropped,
        // not caught up.
        state.update(20.0);
        EXPECT_NEAR(world()->getClock(), start + 6.02f, 1e-3f);
    }
}

TEST_F(GameStateTest, MapCommandShipGetsTheGamesControllerOnce)
{
    state.loadMap("Data/MainGame", "00-palmWorld");
    ASSERT_NE(state.getCommandShip(), nullptr);
    PhysicalObject* commandShip = state.getCommandShip()->getShip();
    ASSERT_NE(commandShip, nullptr);
    EXPECT_EQ(commandShip->getName(), "Vorever");

    // The ship leaves: the controller lets go of it; the world ends: the controller goes too.
    world()->destroyObject(commandShip, true, true);
    // The controller outlives its ship and merely points at nothing, so code that uses
    // getCommandShip must check getShip as well. Only the end of the world removes the controller.
    EXPECT_EQ(state.getCommandShip()->getShip(), nullptr);
    state.destroyWorldManager();
    EXPECT_EQ(state.getCommandShip(), nullptr);
}

TEST_F(GameStateTest, MapKeysAreReadAndResetForEachMap)
{
    // Each key here differs from its default, so the second map can show that they are reset. The
    // sun has no name element on purpose, to draw the warning.
    writeMap("flagged", R"(<bNoTactical attr1="1"/><bNoShipChange attr1="1"/>
<researchFile attr1="research"/><objectiveFile attr1="objectives"/>
<sun_Object><objectID attr1="sunEmber"/><position x="0" y="0" z="-9000"/></sun_Object>)");
    writeMap("plain", R"(<shipModeBackground attr1="Space/Blue_Space"/>)");

    LogCollector log;
    Ogre::LogManager::getSingleton().getDefaultLog()->addListener(&log);
    state.loadMap(maps.string(), "flagged");
    Ogre::LogManager::getSingleton().getDefaultLog()->removeListener(&log);
    EXPECT_FALSE(state.isTacticalAllowed());
    EXPECT_FALSE(state.isShipChangeAllowed());
    EXPECT_EQ(state.getResearchFile(), "research");
    EXPECT_EQ(state.getObjectiveFile(), "objectives");
    // A missing name costs only a warning; the sun is still created.
    EXPECT_EQ(world()->getSuns().size(), 1u);
    // The unnamed sun's warning names the map it came from.
    EXPECT_NE(log.text.find("flagged.xml: an object element has no name"), std::string::npos) << log.text;

    // The plain map sets none of these keys, so values left over from the flagged map would show
    // here.
    state.loadMap(maps.string(), "plain");
    EXPECT_TRUE(state.isTacticalAllowed());
    EXPECT_TRUE(state.isShipChangeAllowed());
    EXPECT_EQ(state.getResearchFile(), "");
    EXPECT_EQ(state.getObjectiveFile(), "");
}

TEST_F(GameStateTest, MissingOrMalformedMapIsRefusedNamingTheFileBeforeAnythingLoads)
{
    // The mismatched closing tag comes after a well-formed bNoTactical. If keys were applied while
    // parsing, tactical mode would already be forbidden when the error is found.
    writeMap("broken", R"(<bNoTactical attr1="1"/><sun_Object><name attr1="x"/></planet_Object>)");
    for (const char* name : {"absent", "broken"})
    {
        SCOPED_TRACE(name);
        // A try block is used because the message matters as well as the exception: it must
        // contain, for example, "absent.xml".
        try
        {
            state.loadMap(maps.string(), name);
            FAIL() << "the map loaded";
        }
        catch (const std::runtime_error& error)
        {
            EXPECT_NE(std::string(error.what()).find(std::string(name) + ".xml"), std::string::npos) << error.what();
        }
        EXPECT_TRUE(world()->getSuns().empty());
        EXPECT_TRUE(state.isTacticalAllowed()) << "the broken map's keys were not read";
    }
}

TEST_F(GameStateTest, AMapsResearchIsReadBeforeTheMapAndOnlyFromItsOwnFolder)
{
    // The map itself is well formed and has a sun, so an empty world afterwards shows that the
    // research file was parsed before the map was applied.
    writeMap("badResearch", R"(<bNoTactical attr1="1"/><researchFile attr1="brokenTree"/>
<sun_Object><objectID attr1="sunEmber"/><name attr1="Ember"/><position x="0" y="0" z="-9000"/></sun_Object>)");
    // The closing tag lacks its last bracket, which makes the research file malformed.
    std::ofstream(maps / "brokenTree.xml") << "<research><researchType attr1=\"ship_research\"/></research";
    try
    {
        state.loadMap(maps.string(), "badResearch");
        FAIL() << "the map loaded";
    }
    catch (const std::runtime_error& error)
    {
        EXPECT_NE(std::string(error.what()).find("brokenTree.xml"), std::string::npos) << error.what();
    }
    EXPECT_TRUE(world()->getSuns().empty());
    EXPECT_TRUE(state.isTacticalAllowed()) << "the map's keys were not read";
    EXPECT_EQ(state.getResearchManager(), nullptr);

    fs::create_directories(maps / "inner");
    // This tree is well formed and really exists, so "inner/tree" is turned down for its name and
    // not for a missing or broken file.
    std::ofstream(maps / "inner" / "tree.xml") << "<research><researchType attr1=\"ship_research\"/>"
                                                  "<researchID attr1=\"a\"/></research>";
    // Both kinds of slash count as leaving the map's folder; the C++ literal "..\\tree" holds a
    // single backslash.
    for (const char* name : {"inner/tree", "..\\tree", ""})
    {
        SCOPED_TRACE(name);
        writeMap("escape", std::string("<researchFile attr1=\"") + name + "\"/>");
        LogCollector log;
        Ogre::LogManager::getSingleton().getDefaultLog()->addListener(&log);
        // There is no try block here because a refused name does not stop the map: it loads
        // without research and logs a warning, whereas a malformed research file throws.
        state.loadMap(maps.string(), "escape");
        Ogre::LogManager::getSingleton().getDefaultLog()->removeListener(&log);
        EXPECT_EQ(state.getResearchManager(), nullptr);
        EXPECT_EQ(state.getResearchFile(), "");
        EXPECT_NE(log.text.find("no plain file name"), std::string::npos) << log.text;
    }
}

} // namespace
