// Save games of a running headless game: the file's head, what a load restores and resets, a write that
// fails, saves that are refused, and a world that comes back the same.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <CEGUI/CEGUI.h>
#include <OgreLog.h>
#include <OgreLogManager.h>
#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>
#include <unistd.h>

#include "GameFixture.h"
#include "MissionOpenings.h"
#include "common/GuiFunctions.h"
#include "common/SaveGameFiles.h"
#include "world/PhysicalObject.h"
#include "world/WorldManager.h"

namespace fs = std::filesystem;

namespace {

// Plays real headless games, writes or edits their save files, loads them and reads the outcome
// from the world, the messages and the file text. The fixture's saveName hands out names that
// belong to this process and remembers them, so TearDown can delete the files. Tests of the game
// itself call saveGame and loadGame directly. The last two go through the in-game menu instead,
// with helpers that find windows by path, click buttons, select list items and tell what is shown.
std::string readFile(const std::string& path)
{
    // A file that cannot be opened reads as empty text, so a missing save shows up as a failed
    // comparison and not as an exception.
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

std::vector<std::string> lines(const std::string& text)
{
    std::vector<std::string> result;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        result.push_back(line);
    return result;
}

class SaveGameTest : public gametest::GameFixture
{
protected:
    void SetUp() override
    {
        GameFixture::SetUp();
        // Saves go to the game folder's "Save" shared by every test program: names of this process only.
        prefix = "kv" + std::to_string(::getpid()) + "_";
    }
    void TearDown() override
    {
        // Removing a file that does not exist is no error, so names handed out but not written can
        // stay in the list.
        for (const std::string& name : written)
            fs::remove(saveGamePath(name));
        GameFixture::TearDown();
    }
    std::string saveName(const std::string& tag)
    {
        // The name is recorded before any file exists, so a test that stops halfway is still
        // cleaned up. The caller gets a copy, which later growth of the list cannot disturb.
        written.push_back(prefix + tag);
        return written.back();
    }
    void writeSave(const std::string& name, const std::string& text)
    {
        fs::create_directories(saveGameFolder());
        // The temporary stream closes at the end of this statement, so the whole text is in the
        // file before the game opens it.
        std::ofstream(saveGamePath(name)) << text;
    }
    void startNewGame()
    {
        setLaunch(LAUNCH_NEW_GAME);
        enterGame();
        ASSERT_TRUE(gameRunning());
        runFrames(5);
    }
    // Asked anew each time, since a load can put another world in place of the one a test started
    // with.
    WorldManager* world() const { return game->getWorldManager(); }

    std::string prefix;
    std::vector<std::string> written;
};

TEST_F(SaveGameTest, AFreshGamesSaveStartsWithItsHeadThenTheBackgroundThenTheClock)
{
    startNewGame();
    const std::string name = saveName("head");
    ASSERT_TRUE(game->saveGame(name));
    const std::vector<std::string> text = lines(readFile(saveGamePath(name)));
    // The lines below are read by index up to 6, so a shorter file has to stop the test here.
    ASSERT_GE(text.size(), 7u);
    EXPECT_EQ(text[0], "<?xml version=\"1.0\" encoding=\"utf-8\"?>");
    EXPECT_EQ(text[1], "<version attr1=\"8888\"/>");
    EXPECT_EQ(text[2], "<startType attr1=\"1\"/>");
    // No flag lines: the background comes next, then the clock.
    EXPECT_EQ(text[3].rfind("<bHasSunKeep ", 0), 0u) << text[3];
    // Searching backwards from position 0 can match only at the start, so this tests the beginning
    // of the line and leaves the values open.
    EXPECT_EQ(text[4].rfind("<shipModeBackground ", 0), 0u) << text[4];
    EXPECT_EQ(text[5].rfind("<tacticalBackground ", 0), 0u) << text[5];
    EXPECT_EQ(text[6].rfind("<missionTimer ", 0), 0u) << text[6];
    // A finished save leaves no part file beside it; that file's name ends in the process id.
    EXPECT_FALSE(fs::exists(saveGamePath(name) + ".part" + std::to_string(::getpid())));
}

TEST_F(SaveGameTest, TheShipChangeBanComesBackWithItsSaveAndIsClearedByASaveWithoutIt)
{
    startNewGame();
    // Saved before the ban exists, so this file carries no line for it and can show whether a load
    // clears the flag.
    const std::string plain = saveName("plain");
    ASSERT_TRUE(game->saveGame(plain));

    // A map with only the ban: the game's flags follow it.
    writeScratchFile("ban.xml", "<bNoShipChange attr1=\"1\"/>");
    game->loadMap(scratchFolder(), "ban");
    ASSERT_FALSE(game->isShipChangeAllowed());
    const std::string banned = saveName("banned");
    ASSERT_TRUE(game->saveGame(banned));
    EXPECT_NE(readFile(saveGamePath(banned)).find("<bNoShipChange attr1=\"1\"/>"), std::string::npos);

    // The ban is in force here from the map. The loads then alternate, so the flag must be cleared
    // whether a map or an earlier save had set it.
    game->loadGame(plain);
    EXPECT_TRUE(game->isShipChangeAllowed()) << "flags are cleared before every load";
    game->loadGame(banned);
    EXPECT_FALSE(game->isShipChangeAllowed());
    game->loadGame(plain);
    EXPECT_TRUE(game->isShipChangeAllowed());
}

TEST_F(SaveGameTest, AWriteThatFailsAnswersFalseTellsThePlayerAndKeepsTheOldSave)
{
    startNewGame();
    const std::string name = saveName("full");
    const std::string good = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<version attr1=\"8888\"/>\n";
    // This older save is what must survive, byte for byte, when the new one cannot be written.
    writeSave(name, good);

    // A file-size limit makes every write past a few bytes fail, even for a user the file rights let through.
    rlimit old {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    // By default this signal ends the process when a write passes the limit. Ignored, it lets the
    // write fail with an error that the game can report.
    auto* oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit tight = old;
    // A save's first two lines take 63 bytes, so the limit of 64 is passed within the third. Only
    // the soft limit is lowered, since that one can be raised again afterwards.
    tight.rlim_cur = 64;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &tight), 0);
    const bool saved = game->saveGame(name);
    // The limit holds for every file this process writes, logs included, so it is lifted before
    // any check can report a failure or leave the test.
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(saved);
    EXPECT_EQ(readFile(saveGamePath(name)), good);
    EXPECT_NE(world()->getMessage(1).find("could not be saved"), std::string::npos) << world()->getMessage(1);
    // The folder is searched for the part file's name without its ending, so a leftover is found
    // whatever follows ".part".
    for (const auto& entry : fs::directory_iterator(saveGameFolder()))
        EXPECT_EQ(entry.path().filename().string().find(name + ".sav1.part"), std::string::npos)
            << "the half-written file is removed";

    // Names outside the safe set are never written at all.
    EXPECT_FALSE(game->saveGame("../" + prefix + "escape"));
    // Taken as a path from the save folder, the name would lead one level up, so that is where a
    // stray file would be.
    EXPECT_FALSE(fs::exists(fs::path(saveGameFolder()).parent_path() / (prefix + "escape.sav1")));
}

TEST_F(SaveGameTest, ASaveThatCannotBeUsedLeavesTheRunningGameAndTellsThePlayer)
{
    startNewGame();
    const std::string newer = saveName("newer");
    writeSave(newer, "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<version attr1=\"9000\"/>\n<startType attr1=\"1\"/>\n");
    const std::string damaged = saveName("damaged");
    writeSave(damaged, "<version attr1=\"8888\"/>\n<ship>\n");

    WorldManager* before = world();
    const size_t ships = before->getShips().size();
    // World pointer, ship count and clock are noted together: the pointer alone could also match a
    // new world placed at the same address.
    const float clock = before->getClock();
    struct Case
    {
        std::string name;
        const char* told;
    };
    // The three cases run one after another in the same game, so each refusal must also leave it
    // fit for the next load. The missing file's name skips saveName because nothing is written
    // under it.
    for (const Case& c : {Case{newer, "newer version"}, Case{damaged, "damaged"}, Case{prefix + "missing", "cannot be opened"}})
    {
        SCOPED_TRACE(c.name);
        game->loadGame(c.name);
        EXPECT_EQ(world(), before);
        // No frame runs between noting the clock and this check, so the values must be exactly
        // equal.
        EXPECT_EQ(world()->getClock(), clock);
        EXPECT_EQ(world()->getShips().size(), ships);
        EXPECT_NE(world()->getMessage(1).find(c.told), std::string::npos) << world()->getMessage(1);
    }
    runFrames(3);
    EXPECT_TRUE(gameRunning());
}

TEST_F(SaveGameTest, ASaveRefusedFromTheMainMenuReturnsToItWithTheReason)
{
    const std::string newer = saveName("menuNewer");
    // 8889 is the nearest whole version above the 8888 that the game writes, so the refusal is
    // tested right at its edge.
    writeSave(newer, "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<version attr1=\"8889\"/>\n<startType attr1=\"1\"/>\n");
    setLaunch(LAUNCH_LOAD_GAME, "", "", newer);
    enterGame();
    runFrames(2);
    EXPECT_FALSE(gameRunning());
    EXPECT_NE(menuMessage().find("newer version"), std::string::npos) << menuMessage();
}

namespace {
// The log's "Game started" line while this lives.
struct StartLine : Ogre::LogListener
{
    // The log keeps only a pointer to its listener, so the destructor has to take it off again
    // before the object goes.
    StartLine() { Ogre::LogManager::getSingleton().getDefaultLog()->addListener(this); }
    ~StartLine() override { Ogre::LogManager::getSingleton().getDefaultLog()->removeListener(this); }
    void messageLogged(const Ogre::String& message, Ogre::LogMessageLevel, bool, const Ogre::String&, bool&) override
    {
        // Only messages that begin with these words are kept, and a later one replaces an earlier
        // one.
        if (message.rfind("Game started", 0) == 0)
            line = message;
    }
    std::string line;
};
} // namespace

TEST_F(SaveGameTest, AGameLoadedFromTheMainMenuRunsTheLoadingBarAndKeepsItsLaunchMode)
{
    startNewGame();
    const std::string name = saveName("menuLoad");
    ASSERT_TRUE(game->saveGame(name));
    // The first game is left so that the load starts from the main menu and not over a running
    // world.
    exitGame();

    setLaunch(LAUNCH_LOAD_GAME, "", "", name);
    // Created after the first game has started and ended, so the line it catches can only come
    // from the loaded one.
    StartLine started;
    enterGame();
    ASSERT_TRUE(gameRunning()) << menuMessage();
    EXPECT_EQ(started.line, "Game started: save " + saveGamePath(name));
    // The launch asked for LAUNCH_LOAD_GAME, but once the save is restored the mode is the one the
    // saved game was started with.
    EXPECT_EQ(framework.getLaunchMode(), LAUNCH_NEW_GAME) << "a restored game changes maps like the saved one";
    EXPECT_NE(game->getPlayerController(), nullptr);
    const std::vector<float>& steps = loadingSteps();
    std::vector<float> expected = {0.4f, 0.5f, 0.6f, 0.7f, 0.8f};
    auto at = steps.begin();
    // Each search starts where the last one ended, so other steps may lie between but the order
    // must hold: 0.4, 0.45, 0.5 would pass, while a 0.5 found only before the 0.4 would not. After
    // a missing step the search stands at the end, and the later steps fail too.
    for (float step : expected)
    {
        at = std::find(at, steps.end(), step);
        EXPECT_NE(at, steps.end()) << "loading bar " << step << " in order";
    }
    EXPECT_FALSE(world()->getShips().empty());
}

TEST_F(SaveGameTest, AWorldComesBackEqualThroughASecondSave)
{
    startNewGame();
    // Some play first, so the save holds a world that has moved on from its starting state.
    runFrames(50);
    const std::string first = saveName("first");
    ASSERT_TRUE(game->saveGame(first));
    game->loadGame(first);
    // No frame runs between the load and this save; one would move ships and clocks, and the texts
    // would differ without any fault in loading.
    const std::string second = saveName("second");
    ASSERT_TRUE(game->saveGame(second));
    const std::string a = readFile(saveGamePath(first));
    const std::string b = readFile(saveGamePath(second));
    // Two files that could not be read would both be empty and equal, so the size is checked
    // before the comparison.
    EXPECT_GT(lines(a).size(), 50u);
    EXPECT_EQ(a, b);
}

TEST_F(SaveGameTest, AShipSavedWithNoRotationComesBackUpright)
{
    startNewGame();
    const std::string name = saveName("noRotation");
    ASSERT_TRUE(game->saveGame(name));
    std::string text = readFile(saveGamePath(name));
    const size_t ship = text.find("\n<ship>");
    ASSERT_NE(ship, std::string::npos);
    // The search starts at the first ship, so the rotation replaced is the first one at or after
    // it. If none is found, the next search starts past the end and fails as well, so the one
    // assertion on the end covers both.
    const size_t start = text.find("<orientation ", ship);
    const size_t end = text.find("/>", start);
    ASSERT_NE(end, std::string::npos);
    // The length reaches 2 past the found end to take in the closing "/>", which the new text
    // brings itself. Four zeros are no rotation: scaling them to unit length would divide by zero.
    text.replace(start, end + 2 - start, "<orientation w=\"0\" x=\"0\" y=\"0\" z=\"0\"/>");
    writeSave(name, text);

    game->loadGame(name);
    // Moving for a few seconds lets a bad rotation spread into the positions, where the loop below
    // looks for it.
    runSeconds(3.0);
    ASSERT_TRUE(gameRunning());
    for (PhysicalObject* object : world()->getShips())
        EXPECT_FALSE(object->getPosition().isNaN()) << object->getName();
}

// --- The in-game menu's Save and Load panels --------------------------------------------------------------

CEGUI::Window* window(const std::string& path)
{
    CEGUI::Window* found = findWindow(path);
    // A missing window fails the test here, but null is still returned, so the callers check for
    // it before going on.
    EXPECT_NE(found, nullptr) << path;
    return found;
}

void click(const std::string& path)
{
    CEGUI::Window* button = window(path);
    ASSERT_NE(button, nullptr);
    CEGUI::WindowEventArgs args(button);
    // The event is fired on the button itself, without a mouse position, so a click says nothing
    // about whether the button could be seen. The tests ask shown() for that.
    button->fireEvent(CEGUI::PushButton::EventClicked, args, CEGUI::PushButton::EventNamespace);
}

// Selects the list's item of that text, as a click on it does; false when the list does not hold it.
bool selectItem(const std::string& listPath, const std::string& text)
{
    // Casting null gives null, so a missing window and one that is not a list box both end in
    // false.
    auto* list = dynamic_cast<CEGUI::Listbox*>(window(listPath));
    if (!list)
        return false;
    CEGUI::ListboxItem* item = list->findItemWithText(text, nullptr);
    if (!item)
        return false;
    list->setItemSelectState(item, true);
    return true;
}

// The item's row, or -1 when the list does not hold it.
int rowOf(const std::string& listPath, const std::string& text)
{
    auto* list = dynamic_cast<CEGUI::Listbox*>(window(listPath));
    CEGUI::ListboxItem* item = list ? list->findItemWithText(text, nullptr) : nullptr;
    return item ? static_cast<int>(list->getItemIndex(item)) : -1;
}

bool shown(const std::string& path)
{
    CEGUI::Window* found = window(path);
    // Visibility counts the parents as well: a panel inside a hidden menu is not shown.
    return found && found->isEffectiveVisible();
}

TEST_F(SaveGameTest, LoadingFromTheLoadPanelLeavesShipModeUnpausedWithTheMenuClosedAndTheClickSwallowed)
{
    startNewGame();
    runSeconds(3.0); // past the opening fade, so the world's clock runs
    gametest::playPastMissionOpenings(*game);
    const std::string name = saveName("panelLoad");
    ASSERT_TRUE(game->saveGame(name));
    // The clock tells the saved game from the running one.
    const float savedClock = world()->getClock();
    runFrames(25);
    const float runningClock = world()->getClock();
    // The two clocks must lie at least 0.1 seconds apart, a hundred times the tolerance used after
    // the load, so the restored clock cannot be mistaken for the running one.
    ASSERT_GT(runningClock, savedClock + 0.1f);
    game->openInGameMenu();
    ASSERT_TRUE(game->isInGameMenuOpen());

    click("InGameMenu/btnLoad");
    EXPECT_TRUE(game->isMenuSubScreenOpen());
    click("InGameMenu/Load/btnLoadOk"); // nothing selected: nothing happens
    EXPECT_FLOAT_EQ(world()->getClock(), runningClock);
    ASSERT_TRUE(selectItem("InGameMenu/Load/lstLoadGames", name));
    click("InGameMenu/Load/btnLoadOk");

    EXPECT_NEAR(world()->getClock(), savedClock, 1e-3f);
    EXPECT_EQ(game->getMode(), GAME_MODE_SHIP);
    EXPECT_FALSE(game->isPaused());
    EXPECT_FALSE(game->isInGameMenuOpen());
    EXPECT_FALSE(game->isMenuSubScreenOpen());
    // The load happens on the click, while the release of that mouse button is still to come; it
    // must not act in the ship mode now on screen.
    EXPECT_TRUE(game->willSwallowNextMouseRelease());
    runFrames(5);
    EXPECT_TRUE(gameRunning());
}

TEST_F(SaveGameTest, TheSavePanelAsksBeforeOverwritingAndRefusesUnsafeNames)
{
    startNewGame();
    const std::string name = saveName("panelSave");
    writeSave(name, "old");
    // Written second, so it counts as the newer file until the confirmed overwrite turns the order
    // round.
    const std::string other = saveName("panelOther");
    writeSave(other, "newer than the first");
    game->openInGameMenu();
    click("InGameMenu/btnSave");
    EXPECT_TRUE(shown("InGameMenu/Save"));
    EXPECT_FALSE(shown("InGameMenu/Save/frmConfirm"));
    ASSERT_TRUE(selectItem("InGameMenu/Save/lstSaveGames", name));
    // Selecting a row copies its name into the edit box, and that text is what the OK button saves
    // under.
    EXPECT_EQ(std::string(window("InGameMenu/Save/edtSaveFileName")->getText().c_str()), name);

    click("InGameMenu/Save/btnSaveOk");
    EXPECT_TRUE(shown("InGameMenu/Save/frmConfirm"));
    EXPECT_NE(std::string(window("InGameMenu/Save/frmConfirm/txtConfirm")->getText().c_str()).find(name),
              std::string::npos);
    // Answering no must close only the question and leave the file as it was; the panel stays, so
    // OK can be pressed again below.
    click("InGameMenu/Save/frmConfirm/btnConfirmNo");
    EXPECT_FALSE(shown("InGameMenu/Save/frmConfirm"));
    EXPECT_EQ(readFile(saveGamePath(name)), "old");

    click("InGameMenu/Save/btnSaveOk");
    click("InGameMenu/Save/frmConfirm/btnConfirmYes");
    // The text "old" has given way to a real save, recognised by its opening declaration.
    EXPECT_EQ(readFile(saveGamePath(name)).rfind("<?xml", 0), 0u);
    EXPECT_FALSE(game->isMenuSubScreenOpen());
    EXPECT_LT(rowOf("InGameMenu/Save/lstSaveGames", name), rowOf("InGameMenu/Save/lstSaveGames", other))
        << "the newest save comes first";

    // The accepted save closed the panel, so it is opened again for the name that must be refused.
    click("InGameMenu/btnSave");
    window("InGameMenu/Save/edtSaveFileName")->setText("../" + prefix + "up");
    click("InGameMenu/Save/btnSaveOk");
    EXPECT_TRUE(shown("InGameMenu/Save")) << "the panel stays so the name can be mended";
    EXPECT_FALSE(fs::exists(fs::path(saveGameFolder()).parent_path() / (prefix + "up.sav1")));
}

} // namespace
