/*
 * Builds the surroundings of one real GameState for each test and takes them down again. The
 * engine, the GUI scheme, the axis meshes and the definitions are made once and shared by the
 * whole program, while the framework, the stack, the menu and the game belong to a single test.
 * SetUp lays the menu at the bottom of the stack, enterGame pushes the game over it, and the frame
 * helpers call update until the count is done or the game has left the stack. TearDown goes
 * backwards: the game leaves and dies first, then the menu, then the layouts and the files.
 */
#include "GameFixture.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

#include <CEGUI/CEGUI.h>
#include <Ogre.h>
#include <unistd.h>

#include "app/AppState.h"
#include "data/DefinitionManager.h"
#include "frontend/MenuState.h"
#include "game/ScreenFader.h"
#include "support/HeadlessEngine.h"

namespace fs = std::filesystem;

namespace gametest {

namespace {

// The game's definitions are read once per test program.
DefinitionManager& gameDefinitions()
{
    // Built at the first call, which SetUpTestSuite makes before any test enters a game, and kept
    // until the program ends.
    static DefinitionManager definitions;
    return definitions;
}

} // namespace

// --- StateStack ---------------------------------------------------------------------------------------

void StateStack::manageAppState(const std::string& name, AppState* state)
{
    // Keeps the bare pointer and owns nothing; the fixture's unique_ptrs do. A name registered
    // twice is kept twice, and findByName answers the earlier one.
    registered.emplace_back(name, state);
}

AppState* StateStack::findByName(const std::string& name)
{
    for (const auto& [known, state] : registered)
        if (known == name)
            return state;
    return nullptr;
}

// Replaces only the top state; those below stay where they are and are told nothing.
void StateStack::changeAppState(AppState* state)
{
    if (!states.empty())
    {
        // Here the old state exits while still on top, whereas popAppState takes it off the stack
        // first.
        states.back()->exit();
        states.pop_back();
    }
    states.push_back(state);
    state->enter();
}

bool StateStack::pushAppState(AppState* state)
{
    // The menu below is never entered here, so it is not asked to pause.
    if (states.size() > 1 && !states.back()->pause())
        return false;
    // The state is on the stack before it enters, so top() already answers it while enter runs.
    // After a refused pause neither happens and the stack is unchanged.
    states.push_back(state);
    state->enter();
    return true;
}

void StateStack::popAppState()
{
    // Counts each request, even one on an empty stack, so a test can compare the number of pops
    // with the number of games.
    ++pops;
    if (states.empty())
        return;
    AppState* leaving = states.back();
    states.pop_back();
    leaving->exit();
    // The menu resumes in the real game; here it only keeps what it was told.
    if (states.size() > 1)
        states.back()->resume();
    // In the fixture the menu stays at the bottom, so popping the game never gets here with an
    // empty stack.
    if (states.empty())
        shutdownRequested = true;
}

// --- GameFixture --------------------------------------------------------------------------------------

// The unit axis lines the main menu makes when the program starts; the maps draw their axes with them.
static void makeAxisLineMeshes()
{
    auto& engine = kvtest::HeadlessEngine::get();
    Ogre::SceneManager* scene = nullptr;
    for (const auto& [mesh, direction] : {std::pair{"LineX.mesh", Ogre::Vector3::UNIT_X},
                                          std::pair{"LineY.mesh", Ogre::Vector3::UNIT_Y},
                                          std::pair{"LineZ.mesh", Ogre::Vector3::UNIT_Z}})
    {
        // Each mesh is checked by itself, since a second suite in the same program finds them made
        // and OGRE refuses a second resource of the same name.
        if (Ogre::MeshManager::getSingleton().resourceExists(mesh, Ogre::RGN_DEFAULT))
            continue;
        // The helper scene is made only when the first missing mesh turns up; with all three
        // present it stays null and there is nothing to destroy.
        if (!scene)
            scene = engine.createScene("kvAxisLineMaker");
        Ogre::ManualObject* line = scene->createManualObject();
        line->begin("BaseWhiteNoLighting", Ogre::RenderOperation::OT_LINE_LIST, Ogre::RGN_DEFAULT);
        // Each line runs through the origin, two units long: LineX goes from (-1, 0, 0) to (1, 0,
        // 0).
        line->position(-direction);
        line->position(direction);
        line->end();
        line->convertToMesh(mesh, Ogre::RGN_DEFAULT);
        scene->destroyManualObject(line);
    }
    if (scene)
        engine.destroyScene(scene);
}

// Runs once for each suite built on the fixture, perhaps several times in a program, so steps that
// must not be repeated check first whether their result is there.
void GameFixture::SetUpTestSuite()
{
    auto& engine = kvtest::HeadlessEngine::get();
    engine.addGameMedia();
    makeAxisLineMeshes();
    kvtest::HeadlessGui::get();
    if (!CEGUI::SchemeManager::getSingleton().isDefined("kvGui"))
        CEGUI::SchemeManager::getSingleton().createFromFile("kvGui.scheme");
    gameDefinitions();
}

void GameFixture::SetUp()
{
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    // ctest runs the tests of one program side by side: each has its own folder.
    scratch = (fs::temp_directory_path() / ("kv_game_" + std::to_string(::getpid()) + "_" +
                                            test->test_suite_name() + "_" + test->name()))
                  .string();
    // A run that was killed may have left a folder of the same name, as process ids come round
    // again.
    fs::remove_all(scratch);
    fs::create_directories(scratch);

    // Both are only lent to the framework. TearDown sets them back to null before the framework is
    // destroyed.
    framework.root = kvtest::HeadlessEngine::get().root();
    framework.guiSystem = CEGUI::System::getSingletonPtr();
    // Loaded for each test and destroyed after it, so that no other test of the program finds this test's
    // windows by name.
    framework.loadLayouts();

    // The menu gets folders inside the scratch folder, so what it lists or saves stays apart from
    // the game's own files and from other tests.
    MenuFolders folders;
    for (const char* sub : {"Tutorials", "Save", "Save/CustomBattle", "InstantAction", "Config", "MainMenu"})
        fs::create_directories(fs::path(scratch) / "menu" / sub);
    folders.tutorials = scratch + "/menu/Tutorials";
    folders.saves = scratch + "/menu/Save";
    folders.builtInBattles = scratch + "/menu/InstantAction";
    folders.customBattles = scratch + "/menu/Save/CustomBattle";
    folders.config = scratch + "/menu/Config";
    folders.backgrounds = scratch + "/menu/MainMenu";
    menu = std::make_unique<MenuState>(folders);
    game = std::make_unique<GameState>();
    stack.manageAppState("MenuState", menu.get());
    stack.manageAppState("GameState", game.get());
    menu->parent = &stack;
    game->parent = &stack;
    // Put in directly, because pushAppState would also call the menu's enter.
    stack.states.push_back(menu.get());
}

void GameFixture::TearDown()
{
    // Lets the game exit while the menu, the stack and the layouts still exist. It does nothing
    // when the game has already left by itself.
    exitGame();
    game.reset();
    menu.reset();
    // The root window is detached before the layouts are destroyed, so that the GUI context does
    // not keep one of them.
    if (framework.guiSystem)
        framework.guiSystem->getDefaultGUIContext().setRootWindow(nullptr);
    framework.destroyLayouts();
    // The engine and the GUI belong to the test program, not to this framework.
    framework.root = nullptr;
    framework.guiSystem = nullptr;
    fs::remove_all(scratch);
    for (const std::string& file : customBattles)
        fs::remove(file);
}

// Only stores the values for the next enter. All three strings are overwritten each time, so one
// left out becomes empty instead of keeping the last launch's value.
void GameFixture::setLaunch(LaunchMode mode, const std::string& worldFile, const std::string& objectiveFile,
                            const std::string& saveName)
{
    framework.setLaunchMode(mode);
    framework.launchWorldFile = worldFile;
    framework.launchObjectiveFile = objectiveFile;
    framework.launchSaveName = saveName;
}

void GameFixture::enterGame()
{
    // Succeeds even for a game that could not load: that one is pushed too and asks to quit, so
    // tests look at gameRunning after a frame or at menuMessage.
    ASSERT_TRUE(stack.pushAppState(game.get()));
}

void GameFixture::runFrames(int count, double milliseconds)
{
    // Asked before each frame, because an update can pop the game from the stack.
    for (int frame = 0; frame < count && gameRunning(); ++frame)
        game->update(milliseconds);
}

void GameFixture::runSeconds(double seconds, double frameMilliseconds)
{
    // Adding 0.5 rounds to the nearest whole frame, so a quotient just under a whole number does
    // not lose one: 179 seconds at 50 milliseconds are 3580 frames.
    runFrames(static_cast<int>(seconds * 1000.0 / frameMilliseconds + 0.5), frameMilliseconds);
}

void GameFixture::finishFadeIn()
{
    // The limit of 1000 frames, 20 seconds of game time, keeps a fade that never ends from hanging
    // the test program. Reaching it is not reported.
    for (int frame = 0; frame < 1000 && gameRunning() && game->getScreenFader() && game->getScreenFader()->isBusy();
         ++frame)
        game->update(20.0);
}

std::string GameFixture::writeCustomBattle(const std::string& stem, const std::string& text)
{
    const std::string name = stem + "_" + std::to_string(::getpid());
    const fs::path folder = fs::path(kvtest::gameDir()) / "Save" / "CustomBattle";
    fs::create_directories(folder);
    // The temporary stream closes at the end of the statement, so the file is complete before a
    // game reads it. The same stem used again in one test overwrites the file.
    std::ofstream(folder / (name + ".xml")) << text;
    customBattles.push_back((folder / (name + ".xml")).string());
    return name;
}

void GameFixture::exitGame()
{
    if (gameRunning())
        stack.popAppState();
}

std::string GameFixture::menuMessage() const
{
    return menu ? menu->refusalText() : std::string();
}

std::string GameFixture::writeScratchFile(const std::string& name, const std::string& text) const
{
    const fs::path path = fs::path(scratch) / name;
    // The name may contain subfolders; they are made here.
    fs::create_directories(path.parent_path());
    std::ofstream(path) << text;
    return path.string();
}

} // namespace gametest
