// Cutscenes over a headless game: shots in turn, the heading typed before the body, the world held still
// or moving, the pause a shot refuses, Escape twice to skip a shot, and cutscenes queued behind each other.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <CEGUI/CEGUI.h>
#include <OgreSceneManager.h>
#include <unistd.h>

#include "ScriptElements.h"
#include "WorldFixture.h"
#include "app/OgreFramework.h"
#include "common/GuiFunctions.h"
#include "common/StringId.h"
#include "game/GameState.h"
#include "game/MapCam.h"
#include "missions/CutscenePlayer.h"
#include "support/HeadlessEngine.h"
#include "world/WorldManager.h"

namespace fs = std::filesystem;
using missiontest::value;
using missiontest::vector;
using Ogre::Vector3;

namespace {

const float FRAME = 0.05f;

std::string windowText(const std::string& name)
{
    CEGUI::Window* window = findWindow(name);
    return window ? std::string(window->getText().c_str()) : "<no window " + name + ">";
}

bool windowVisible(const std::string& name)
{
    CEGUI::Window* window = findWindow(name);
    return window && window->isVisible();
}

std::string shot(const std::string& body) { return "<sceneFragment>" + body + "</sceneFragment>"; }

} // namespace

class CutscenePlayerTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        worldtest::gameDefinitions();
        worldtest::addGeneratedMeshes();
        kvtest::HeadlessGui::get();
        if (!CEGUI::SchemeManager::getSingleton().isDefined("kvGui"))
            CEGUI::SchemeManager::getSingleton().createFromFile("kvGui.scheme");
    }

    void SetUp() override
    {
        folder = (fs::temp_directory_path() / ("kv_cutscenes_" + std::to_string(::getpid()) + "_" +
                                               ::testing::UnitTest::GetInstance()->current_test_info()->name()))
                     .string();
        fs::create_directories(folder);
        framework.guiSystem = CEGUI::System::getSingletonPtr();
        framework.loadLayouts();
        auto& engine = kvtest::HeadlessEngine::get();
        scene = engine.createScene("cutsceneScene");
        tacticalScene = engine.createScene("cutsceneTactical");
        game = std::make_unique<GameState>();
        game->sceneManager = scene;
        game->createWorldManager(scene, tacticalScene);
        game->createCutscenePlayer();
        player = game->getCutscenePlayer();
        player->setCutsceneDirectory(folder);
        world = game->getWorldManager();
    }

    void TearDown() override
    {
        game->sceneManager = nullptr;
        game.reset();
        auto& engine = kvtest::HeadlessEngine::get();
        engine.destroyScene(scene);
        engine.destroyScene(tacticalScene);
        framework.guiSystem->getDefaultGUIContext().setRootWindow(nullptr);
        framework.destroyLayouts();
        framework.guiSystem = nullptr;
        fs::remove_all(folder);
    }

    void writeCutscene(const std::string& name, const std::string& text) const
    {
        std::ofstream(fs::path(folder) / (name + ".xml")) << text;
    }

    PhysicalObject* ship(const std::string& name, const Vector3& at)
    {
        PhysicalObject* made = world->spawnShip(name, name, hashString("kvFighter"), false,
                                                Ogre::Quaternion::IDENTITY, at, hashString("player"), false);
        EXPECT_NE(made, nullptr);
        return made;
    }

    void frame() { player->update(FRAME); }

    OgreFramework framework;
    std::string folder;
    Ogre::SceneManager* scene = nullptr;
    Ogre::SceneManager* tacticalScene = nullptr;
    std::unique_ptr<GameState> game;
    CutscenePlayer* player = nullptr;
    WorldManager* world = nullptr;
};

// A shot of duration 0 ends on its first update, after one typing step and one step of the world; the next
// shot starts on the following update, and the cutscene ends on the update after its last shot.
TEST_F(CutscenePlayerTest, AShotOfDurationZeroEndsOnItsFirstUpdate)
{
    writeCutscene("flash", shot(value("duration", "0") + value("headingText", "Arrival at Palm")) +
                               shot(value("duration", "0.5")));
    ASSERT_EQ(game->getMode(), GAME_MODE_SHIP);
    player->playCutscenes({"flash"});
    EXPECT_EQ(game->getMode(), GAME_MODE_CUTSCENE);
    EXPECT_EQ(player->getFragmentsLeft(), 2u);
    EXPECT_TRUE(player->isPlaying());

    frame();
    EXPECT_EQ(player->getCurrentFragment(), nullptr) << "the zero-length shot is over";
    EXPECT_EQ(windowText("Cutscene/winHeading/txtHeading"), "\nArriv") << "one typing step, five characters";
    EXPECT_FLOAT_EQ(world->getClock(), FRAME) << "one step of the world";
    EXPECT_EQ(player->getFragmentsLeft(), 1u);

    frame();
    ASSERT_NE(player->getCurrentFragment(), nullptr);
    EXPECT_FALSE(player->getCurrentFragment()->isFirst());
    for (int i = 0; i < 10 && player->getCurrentFragment(); ++i)
        frame();
    EXPECT_EQ(player->getCurrentFragment(), nullptr);
    EXPECT_EQ(game->getMode(), GAME_MODE_CUTSCENE) << "the cutscene ends on the update after its last shot";
    frame();
    EXPECT_EQ(game->getMode(), GAME_MODE_SHIP);
    EXPECT_FALSE(player->isPlaying());
}

// Heading lines first, each after a line break; the body only once the heading is all on screen; five
// characters a step (a character of several bytes counts once). A later shot adds to the texts unless it
// resets them; the first shot of a cutscene always starts them empty.
TEST_F(CutscenePlayerTest, TypesTheHeadingThenTheBodyFiveCharactersAStep)
{
    writeCutscene("briefing",
                  shot(value("duration", "2") + value("headingText", "Palm") + value("headingText", "Ré-entry") +
                       value("bodyText", "Hold.") + value("bodyText", "")) +
                      shot(value("duration", "1") + value("bodyText", "Go") + value("bResetHeading", "1")));
    setWindowText("Cutscene/winHeading/txtHeading", "left over");
    setWindowText("Cutscene/winBody/txtBody", "left over");
    player->playCutscenes({"briefing"});

    const std::string heading = "Cutscene/winHeading/txtHeading";
    const std::string body = "Cutscene/winBody/txtBody";
    const char* expected[][2] = {
        {"\nPalm", ""},
        {"\nPalm\nRé-en", ""},
        {"\nPalm\nRé-entry", ""},
        {"\nPalm\nRé-entry", "\nHold."},
        {"\nPalm\nRé-entry", "\nHold.\n"},
        {"\nPalm\nRé-entry", "\nHold.\n"},
    };
    for (const auto& step : expected)
    {
        frame();
        EXPECT_EQ(windowText(heading), step[0]);
        EXPECT_EQ(windowText(body), step[1]);
    }
    EXPECT_FALSE(player->getCurrentFragment()->isTyping());

    while (player->getCurrentFragment())
        frame();
    frame(); // the second shot starts
    EXPECT_EQ(windowText(heading), "") << "bResetHeading empties the heading";
    EXPECT_EQ(windowText(body), "\nHold.\n\nGo") << "the body goes on from the first shot";
}

// A shot with bPaused holds the world and refuses the pause; the game then does not pause either. A shot
// without it moves the world, and the pause stops the cutscene until the game resumes.
TEST_F(CutscenePlayerTest, AShotThatHoldsTheWorldRefusesThePause)
{
    writeCutscene("still", shot(value("duration", "0.3") + value("bPaused", "1") + value("headingText", "Wait")) +
                               shot(value("duration", "1")));
    player->playCutscenes({"still"});
    frame();
    ASSERT_TRUE(player->getCurrentFragment()->holdsWorld());
    EXPECT_FLOAT_EQ(world->getClock(), 0.0f);

    game->pauseGame();
    EXPECT_FALSE(game->isPaused()) << "the game must not stand paused while the shot plays on";
    EXPECT_FALSE(player->isPaused());
    EXPECT_FALSE(windowVisible("Cutscene/txtPaused"));
    frame();
    EXPECT_EQ(windowText("Cutscene/winHeading/txtHeading"), "\nWait") << "the texts still type";
    EXPECT_FLOAT_EQ(world->getClock(), 0.0f);

    while (player->getCurrentFragment())
        frame();
    frame();
    ASSERT_FALSE(player->getCurrentFragment()->holdsWorld());
    const float clock = world->getClock();
    EXPECT_GT(clock, 0.0f);

    game->pauseGame();
    EXPECT_TRUE(game->isPaused());
    EXPECT_TRUE(player->isPaused());
    EXPECT_TRUE(windowVisible("Cutscene/txtPaused"));
    frame();
    EXPECT_FLOAT_EQ(world->getClock(), clock) << "a paused cutscene stands still";
    game->unpauseGame();
    EXPECT_FALSE(player->isPaused());
    EXPECT_FALSE(windowVisible("Cutscene/txtPaused"));
    frame();
    EXPECT_GT(world->getClock(), clock);
}

// The first Escape shows the prompt; the second ends the shot at once and the next shot starts in the
// following frame. The prompt stays until the next cutscene's first shot hides it.
TEST_F(CutscenePlayerTest, EscapeTwiceSkipsOneShot)
{
    writeCutscene("long", shot(value("duration", "60") + value("headingText", "One")) +
                              shot(value("duration", "60") + value("headingText", "Two")));
    writeCutscene("next", shot(value("duration", "60")));
    player->playCutscenes({"long", "next"});
    frame();

    game->onEscape();
    EXPECT_TRUE(player->isEscapeArmed());
    EXPECT_TRUE(windowVisible("Cutscene/txtEscape"));
    frame();
    ASSERT_NE(player->getCurrentFragment(), nullptr) << "one press only warns";
    EXPECT_EQ(player->getFragmentsLeft(), 1u);

    game->onEscape();
    EXPECT_EQ(player->getCurrentFragment(), nullptr);
    EXPECT_FALSE(player->isEscapeArmed());
    frame();
    EXPECT_EQ(windowText("Cutscene/winHeading/txtHeading"), "\nOne\nTwo") << "the second shot began";
    EXPECT_TRUE(windowVisible("Cutscene/txtEscape"));

    game->onEscape();
    game->onEscape();
    frame(); // no shot left: the cutscene ends and the next one starts
    EXPECT_EQ(game->getMode(), GAME_MODE_CUTSCENE);
    frame();
    EXPECT_FALSE(windowVisible("Cutscene/txtEscape")) << "the next cutscene's first shot hides the prompt";
    EXPECT_EQ(windowText("Cutscene/winHeading/txtHeading"), "");
}

// Cutscenes handed over together play in turn, each returning to the previous mode once; names that could
// leave the cutscene folder, missing and malformed files and files without shots are skipped; a cutscene
// asked for while one plays waits its turn.
TEST_F(CutscenePlayerTest, QueuedCutscenesPlayInTurnAndBadOnesAreSkipped)
{
    writeCutscene("first", shot(value("duration", "0") + value("headingText", "A")));
    writeCutscene("broken", shot(value("duration", "0")) + "<sceneFragment><duration attr1=\"1\"></sceneFrag");
    writeCutscene("empty", "<note attr1=\"nothing to see\"/>");
    writeCutscene("second", shot(value("duration", "0") + value("headingText", "B")));
    writeCutscene("third", shot(value("duration", "0") + value("headingText", "C")));
    fs::create_directories(fs::path(folder) / "sub");
    std::ofstream(fs::path(folder) / "sub" / "hidden.xml") << shot(value("headingText", "X"));

    player->playCutscenes({"first", "../first", "sub/hidden", "broken", "missing", "empty", "second"});
    EXPECT_EQ(game->getMode(), GAME_MODE_CUTSCENE);
    player->playCutscenes({"third"});

    // Each shot's heading as it comes on screen; a cutscene that started inside another would hand the
    // game back to the cutscene mode at its end instead of the ship.
    std::string seen;
    std::string last;
    for (int i = 0; i < 20 && player->isPlaying(); ++i)
    {
        frame();
        const std::string now = windowText("Cutscene/winHeading/txtHeading");
        if (now != last)
            seen += now;
        last = now;
    }
    EXPECT_EQ(seen, "\nA\nB\nC");
    EXPECT_FALSE(player->isPlaying());
    EXPECT_EQ(game->getMode(), GAME_MODE_SHIP);
    EXPECT_EQ(player->getQueuedNames(), 0u);
}

// Idle shots hang from, offset by and look at world objects; an orbit shot starts at its angles at least
// the rig's least distance from its object, and turns at the shot's rates.
TEST_F(CutscenePlayerTest, PlacesIdleAndOrbitShotsOnWorldObjects)
{
    PhysicalObject* carrier = ship("Carrier", Vector3(1000, 0, 0));
    carrier->setOrientation(Ogre::Quaternion(Ogre::Degree(90), Vector3::UNIT_Y));
    ship("Scout", Vector3(0, 0, -500));
    writeCutscene("tour", shot(value("duration", "0.1") + value("reletiveObject", "Carrier") +
                               vector("cameraPosition", Vector3(0, 0, 200)) + value("lookAtObject", "Scout") +
                               value("bPaused", "1")) +
                              shot(value("duration", "1") + value("cameraMode", "orbit") +
                                   value("attachment", "Carrier") + value("vertical", "30") +
                                   value("horizontal", "90") + value("sphericalZ", "0") +
                                   vector("velocity", Vector3(20, 0, 0)) + value("bPaused", "1")) +
                              shot(value("duration", "1") + value("cameraMode", "orbit") +
                                   value("attachment", "Nobody") + vector("cameraPosition", Vector3(5, 6, 7))));
    player->playCutscenes({"tour"});
    frame();
    const SceneFragment* idle = player->getCurrentFragment();
    ASSERT_NE(idle, nullptr);
    // The carrier turned a quarter left: its +Z offset points along world +X.
    EXPECT_TRUE(idle->getCameraPosition().positionEquals(Vector3(1200, 0, 0), 0.01f));
    EXPECT_TRUE(idle->getLookAtPosition().positionEquals(Vector3(0, 0, -500), 0.01f));
    MapCam* rig = player->getCameraRig();
    EXPECT_TRUE(rig->getPosition().positionEquals(Vector3(1200, 0, 0), 0.01f));
    const Vector3 looking = rig->getOrientation() * Vector3::NEGATIVE_UNIT_Z;
    EXPECT_GT(looking.dotProduct((Vector3(0, 0, -500) - Vector3(1200, 0, 0)).normalisedCopy()), 0.99f);

    while (player->getCurrentFragment())
        frame();
    frame();
    ASSERT_EQ(player->getCurrentFragment()->getCameraMode(), CAMERA_ORBIT);
    EXPECT_EQ(rig->getMode(), CAMERA_ORBIT);
    EXPECT_EQ(rig->getParentNode(), carrier->getSceneNode());
    EXPECT_GE(rig->getDistance(), rig->getMinDistance());
    EXPECT_NEAR(rig->getPitch(), Ogre::Math::DegreesToRadians(30.0f), 1e-3f);
    EXPECT_NEAR(rig->getYaw(), Ogre::Math::DegreesToRadians(90.0f + 20.0f * FRAME), 1e-3f);
    frame();
    EXPECT_NEAR(rig->getYaw(), Ogre::Math::DegreesToRadians(90.0f + 40.0f * FRAME), 1e-3f)
        << "the shot's yaw rate holds without decaying";

    while (player->getCurrentFragment())
        frame();
    frame();
    EXPECT_EQ(rig->getMode(), CAMERA_IDLE) << "an orbit without its object is placed as an idle shot";
    EXPECT_TRUE(rig->getPosition().positionEquals(Vector3(5, 6, 7), 0.01f));
}
