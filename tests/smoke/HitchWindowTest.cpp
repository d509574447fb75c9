// A new game and an Instant Action battle played through the window with every frame's time logged: the
// campaign's first map with its opening cutscene, the dialogs with their portraits, the battle music and a
// first burst of fire; then, in a fresh run, a built-in battle flown into with the guns firing.
// Once play has settled no frame may stutter: whatever a map can show was made ready while it loaded.
#include "FrameTimes.h"
#include "GameWindowFixture.h"

namespace {

// Throttle up, then the primary guns held for a while: the first shots, muzzle flashes and hits of a game.
void flyAndFire(const std::string& window)
{
    ASSERT_TRUE(pressKeys(window, {"equal", "equal"}));
    ASSERT_EQ(std::system("xdotool mousedown 3"), 0);
    std::this_thread::sleep_for(5s * testTimeScale());
    ASSERT_EQ(std::system("xdotool mouseup 3"), 0);
    std::this_thread::sleep_for(2s * testTimeScale());
}

// A screenshot of the run kept for a look, once it shows more than a few colours.
void keepScreenshot(const std::string& window, const fs::path& game, const std::string& name)
{
    const fs::path shot = screenshotAfter(window, {"Print"}, game);
    ASSERT_FALSE(shot.empty()) << "no screenshot for " << name;
    EXPECT_GT(distinctColours(shot), 50u) << shot << " (" << name << ") looks blank";
    fs::copy_file(shot, keptScreenshotFolder() / name, fs::copy_options::overwrite_existing);
}

// The steady frames of a run's frame log, with none that stuttered; `what` names the run in the messages.
void expectNoStutters(const fs::path& frameLog, const std::string& what)
{
    const std::vector<frametimes::Frame> steady = frametimes::steadyPlay(frametimes::read(frameLog));
    ASSERT_GT(steady.size(), 30u) << "too few frames logged in " << frameLog;
    std::cout << what << ":\n" << frametimes::summary(steady);
    const std::vector<frametimes::Frame> stutters = frametimes::stutters(steady);
    EXPECT_TRUE(stutters.empty()) << what << ": frames that stuttered:\n"
                                  << frametimes::describe(stutters) << frametimes::summary(steady);
}

} // namespace

TEST_F(GameWindowTest, ANewGameAndAnInstantActionBattlePlayWithoutStutters)
{
    withMissions();
    const fs::path output = game / "output.txt";
    const auto log = [&] { return readFile(game / "OgreLogfile.log"); };
    {
        const fs::path frameLog = game / "NewGameFrames.log";
        frametimes::FrameTimesFor frameTimes(frameLog);
        std::unique_ptr<GameProcess> process;
        const std::string window = startToMenu(process, output);
        ASSERT_FALSE(window.empty()) << "the game showed no menu\n" << readFile(output);

        // New Game: the opening cutscene plays to its end, the first dialog's pages are turned (the
        // commander's portrait, then the engineer's), and the dialog closed starts the fight.
        ASSERT_TRUE(startNewCampaignPastItsCutscene(window));
        ASSERT_TRUE(clickAt(window, 0.70, 0.889)); // Next
        std::this_thread::sleep_for(2s * testTimeScale());
        ASSERT_TRUE(clickAt(window, 0.70, 0.889)); // Next
        std::this_thread::sleep_for(2s * testTimeScale());
        ASSERT_TRUE(pressKeys(window, {"Escape"}));
        flyAndFire(window);
        keepScreenshot(window, game, "hitches-newgame.png");
        // Flushed about once a second while frames run.
        std::this_thread::sleep_for(2s);
        expectNoStutters(frameLog, "New game");
    }
    {
        const fs::path frameLog = game / "BattleFrames.log";
        frametimes::FrameTimesFor frameTimes(frameLog);
        std::unique_ptr<GameProcess> process;
        const std::string window = startToMenu(process, output);
        ASSERT_FALSE(window.empty()) << "the game showed no menu\n" << readFile(output);

        // Instant Action, a built-in battle, Start Battle.
        ASSERT_TRUE(clickMainButton(window, 3));
        ASSERT_TRUE(clickInPanel(window, 0.3, 0.14, 20)); // a built-in battle near the top of the list
        ASSERT_TRUE(clickInPanel(window, 0.18, 0.925));
        ASSERT_TRUE(logged("Game started: Data/InstantAction/", 60s)) << log();
        waitOutTheFadeIn();
        flyAndFire(window);
        keepScreenshot(window, game, "hitches-battle.png");
        std::this_thread::sleep_for(2s);
        expectNoStutters(frameLog, "Instant Action battle");
    }
}
