// A whole run of the real program played through its window as a player would: a battle from the menu,
// flown into with throttle and mouse, an enemy targeted, fired on and destroyed, a wingman taken over through
// the ship switch, the game saved and loaded through its menu, and the program left cleanly. Screenshots of
// the views worth showing are kept. Every frame's time is logged, and once play has settled no frame may
// stutter.
#include "FrameTimes.h"
#include "PlayedGame.h"

#include <cmath>

namespace {

// A small battle of the player's own (a custom battle, as the battle editor writes them): the player's
// fighter with a weakened hauler straight ahead (beyond the reach of its point-defence laser), two wingmen
// for the ship switch to list, an unarmed ore drone further off, a hostile left to target after the
// hauler, and a neutral trader's drone near enough for the radar (whose reach ends short of the hostiles).
const char* const BATTLE = R"(<?xml version="1.0" encoding="utf-8"?>
<bNoTactical attr1="0"/>
<bNoShipChange attr1="0"/>
<shipModeBackground attr1="Space/Blue_Space"/>
<tacticalBackground attr1="Tactical/Background"/>
<bHasSunKeep attr1="0"/>
<sun_Object>
     <objectID attr1="sunEmber"/>
     <name attr1="Ember"/>
     <position x="12000" y="8000" z="6000"/>
</sun_Object>
<planet_Object>
     <objectID attr1="planetRock"/>
     <name attr1="Cinder"/>
     <position x="-6000" y="-1500" z="-9000"/>
</planet_Object>
<ship_Object>
     <objectID attr1="kvFighter"/>
     <name attr1="Kestrel"/>
     <displayName attr1="Kestrel"/>
     <faction attr1="player"/>
     <bPlayerShip attr1="1"/>
     <position x="0" y="0" z="0"/>
</ship_Object>
<ship_Object>
     <objectID attr1="kvFighter"/>
     <name attr1="Blue 1"/>
     <displayName attr1="Wasp One"/>
     <faction attr1="player"/>
     <position x="120" y="30" z="150"/>
</ship_Object>
<ship_Object>
     <objectID attr1="kvFighter"/>
     <name attr1="Blue 2"/>
     <displayName attr1="Wasp Two"/>
     <faction attr1="player"/>
     <position x="-120" y="-30" z="150"/>
</ship_Object>
<ship_Object>
     <objectID attr1="kvTransport"/>
     <name attr1="Hauler"/>
     <faction attr1="syndicate"/>
     <position x="0" y="0" z="-1000"/>
     <orientation w="0.707107" x="0" y="0.707107" z="0"/>
     <healthAsPercent attr1="0.1"/>
</ship_Object>
<ship_Object>
     <objectID attr1="kvOreDrone"/>
     <name attr1="Tinker"/>
     <faction attr1="traders"/>
     <position x="-220" y="80" z="-380"/>
</ship_Object>
<ship_Object>
     <objectID attr1="kvOreDrone"/>
     <name attr1="Prospector"/>
     <faction attr1="syndicate"/>
     <position x="1200" y="200" z="-1500"/>
</ship_Object>
)";

class PlayRunWindowTest : public InGameMenuTest
{
protected:
    // The pointer to a point of the window given in shares of its size (steering in MANEUVER mode).
    bool pointAt(const std::string& window, double x, double y)
    {
        const std::string geometry = commandOutput("xdotool getwindowgeometry --shell " + window);
        const int width = std::stoi(geometry.substr(geometry.find("WIDTH=") + 6));
        const int height = std::stoi(geometry.substr(geometry.find("HEIGHT=") + 7));
        return std::system(("xdotool mousemove --window " + window + " " + std::to_string(int(width * x)) + " " +
                            std::to_string(int(height * y)))
                               .c_str()) == 0;
    }

    // A key held down for a while, as the held flight keys are meant to be used. Held keys act once a frame:
    // slower builds (the sanitizers) hold them longer to get as many frames.
    static bool holdKey(const std::string& key, std::chrono::milliseconds time)
    {
        const bool down = std::system(("xdotool keydown " + key).c_str()) == 0;
        std::this_thread::sleep_for(time * testTimeScale());
        return std::system(("xdotool keyup " + key).c_str()) == 0 && down;
    }
};

TEST_F(PlayRunWindowTest, FliesIntoCombatDestroysAnEnemySavesLoadsAndLeavesCleanly)
{
    const std::string saveName = "kvplayrun";
    const std::string switchedName = "kvplayrun2";
    const fs::path battle = fs::path(kvtest::gameDir()) / "Save" / "CustomBattle" / "kvPlayRun.xml";
    const bool battleFolderMade = !fs::exists(battle.parent_path());
    fs::create_directories(battle.parent_path());
    std::ofstream(battle) << BATTLE;
    RemovedAtEnd removed{{battle, saveFile(saveName), saveFile(switchedName)}};
    if (battleFolderMade)
        removed.paths.push_back(battle.parent_path()); // removed last, once empty
    fs::remove(saveFile(saveName));
    fs::remove(saveFile(switchedName));

    const fs::path output = game / "output.txt";
    const fs::path frameLog = game / "FrameTimes.log";
    frametimes::FrameTimesFor frameTimes(frameLog);
    std::unique_ptr<GameProcess> process;
    const std::string window = startToMenu(process, output);
    ASSERT_FALSE(window.empty()) << "the game showed no menu\n" << readFile(output);

    // Instant Action, the custom battle, Start Battle.
    ASSERT_TRUE(clickMainButton(window, 3));
    ASSERT_TRUE(clickInPanel(window, 0.3, 0.55, 20));
    ASSERT_TRUE(clickInPanel(window, 0.18, 0.925));
    ASSERT_TRUE(logged("Game started: Save/CustomBattle/kvPlayRun.xml", 60s)) << readFile(output);
    // The ship flies in MANEUVER mode: the pointer steers, and at the centre it steers nowhere. The world
    // waits for the fade-in, the pointer must not.
    ASSERT_TRUE(pointAt(window, 0.5, 0.5));
    waitOutTheFadeIn();

    // The flight views: the cockpit, then the chase view (F2) behind the ship, and back.
    const fs::path cockpit = keepScreenshot(screenshotAfter(window, {"Print"}, game), "flight.png");
    const fs::path chase = keepScreenshot(screenshotAfter(window, {"F2", "Print"}, game), "chase.png");
    ASSERT_FALSE(cockpit.empty());
    ASSERT_FALSE(chase.empty());
    EXPECT_GT(differingShare(cockpit, chase), 0.1) << "F2 did not change the view";
    ASSERT_TRUE(pressKeys(window, {"F1"}));

    // Into combat: throttle up, a roll (the nose stays on the hauler), engines back to 0 (the ship coasts
    // on), the nearest hostile targeted.
    EXPECT_EQ(occurrences(readFile(game / "OgreLogfile.log"), "Ship Hauler destroyed"), 0u);
    ASSERT_TRUE(holdKey("equal", 400ms));
    ASSERT_TRUE(holdKey("z", 300ms));
    ASSERT_TRUE(pressKeys(window, {"backslash", "t"}));

    // The primary guns fire while the right button is down until the hauler ahead breaks up: the HUD seen
    // from the cockpit as they open up (the target boxed, the radar's blips, the panels), then from behind.
    ASSERT_EQ(occurrences(readFile(game / "OgreLogfile.log"), "Ship Hauler destroyed"), 0u) << "destroyed unfired";
    ASSERT_EQ(std::system("xdotool mousedown 3"), 0);
    keepScreenshot(screenshotAfter(window, {"Print"}, game), "hud.png");
    ASSERT_TRUE(pressKeys(window, {"F2"}));
    const bool destroyed = logged("Ship Hauler destroyed", 30s);
    if (destroyed)
        keepScreenshot(screenshotAfter(window, {"Print"}, game), "combat.png"); // the guns still firing into the blast
    std::system("xdotool mouseup 3");
    ASSERT_TRUE(destroyed) << readFile(game / "OgreLogfile.log");
    ASSERT_TRUE(pressKeys(window, {"F1"}));

    // A turn to the right with the pointer, and the next hostile targeted.
    ASSERT_TRUE(pointAt(window, 0.75, 0.5));
    std::this_thread::sleep_for(600ms * testTimeScale()); // long enough to meet frames in slow builds
    ASSERT_TRUE(pointAt(window, 0.5, 0.5));
    ASSERT_TRUE(pressKeys(window, {"t"}));

    // Saved through the menu: the hauler is gone, the player's ship under way with a hostile targeted.
    ASSERT_TRUE(saveThroughTheMenu(window, saveName));
    const std::string save = readFile(saveFile(saveName));
    EXPECT_EQ(savedShip(save, "Hauler"), "");
    const std::string player = savedShip(save, "Kestrel");
    ASSERT_NE(player, "") << save;
    EXPECT_EQ(savedValue(player, "bPlayerShip"), "1") << player;
    const std::vector<float> position = savedNumbers(player, "position", "xyz");
    ASSERT_EQ(position.size(), 3u) << player;
    EXPECT_LT(position[2], -10.0f) << "the ship did not fly ahead\n" << player;
    const std::vector<float> orientation = savedNumbers(player, "orientation", "wxyz");
    ASSERT_EQ(orientation.size(), 4u) << player;
    EXPECT_GT(std::abs(orientation[2]), 0.05f) << "the ship did not turn\n" << player;
    EXPECT_EQ(savedValue(player, "target"), "Prospector") << player;
    ASSERT_TRUE(pressKeys(window, {"Escape"})); // back to flight

    // The ship switch (Return) lists the fleet by class; the fighters' list and a wingman's preview (the
    // first row is the ship flown), then "Switch to this ship". No line is logged for a switch: the next
    // save tells. The player flies the wingman, with the nearest hostile targeted from it, and the Kestrel
    // is left to its crew.
    ASSERT_TRUE(pressKeys(window, {"Return"}));
    ASSERT_TRUE(clickAt(window, 0.15, 0.2));       // Fighters
    ASSERT_TRUE(clickAt(window, 0.40, 0.136, 16)); // the list's second row
    std::this_thread::sleep_for(1s);               // the preview turns the ship into view
    keepScreenshot(screenshotAfter(window, {"Print"}, game), "ship-switch.png");
    ASSERT_TRUE(clickAt(window, 0.795, 0.843));    // Switch to this ship
    std::this_thread::sleep_for(1500ms);           // the camera flies over to the wingman
    ASSERT_TRUE(pressKeys(window, {"t"}));
    ASSERT_TRUE(saveThroughTheMenu(window, switchedName));
    const std::string switched = readFile(saveFile(switchedName));
    EXPECT_NE(savedValue(savedShip(switched, "Kestrel"), "bPlayerShip"), "1") << switched;
    std::vector<std::string> flown;
    for (const char* wingman : {"Blue 1", "Blue 2"})
        if (savedValue(savedShip(switched, wingman), "bPlayerShip") == "1")
            flown.push_back(savedShip(switched, wingman));
    ASSERT_EQ(flown.size(), 1u) << "the switch did not hand the player exactly one wingman\n" << switched;
    EXPECT_EQ(savedValue(flown[0], "target"), "Prospector") << flown[0];

    // Loaded back through the menu: the world is shown again, the hauler still gone.
    ASSERT_TRUE(loadNewestThroughTheMenu(window, switchedName));
    EXPECT_EQ(occurrences(readFile(game / "OgreLogfile.log"), "Ship Hauler destroyed"), 1u);
    waitOutTheFadeIn();
    keepScreenshot(screenshotAfter(window, {"Print"}, game), "loaded.png");

    // Out through the in-game menu and the main menu's Exit: exit code 0 and the shutdown in the log.
    ASSERT_TRUE(leaveGameThroughItsMenu(window));
    ASSERT_TRUE(leaveFromMenu(window));
    EXPECT_EQ(process->waitForExit(60s), 0) << readFile(output);
    const std::string log = readFile(game / "OgreLogfile.log");
    const size_t quit = log.find("Main loop quit");
    ASSERT_NE(quit, std::string::npos) << log;
    EXPECT_NE(log.find("Shutdown OGRE...", quit), std::string::npos) << log;

    // The whole run, menus, flight, fire, the blast, the switch, the saves and the load, without a stutter.
    const std::vector<frametimes::Frame> steady = frametimes::steadyPlay(frametimes::read(frameLog));
    ASSERT_GT(steady.size(), 100u) << "too few frames logged in " << frameLog;
    std::cout << frametimes::summary(steady);
    const std::vector<frametimes::Frame> stutters = frametimes::stutters(steady);
    EXPECT_TRUE(stutters.empty()) << "frames that stuttered:\n" << frametimes::describe(stutters)
                                  << frametimes::summary(steady);
}

} // namespace
