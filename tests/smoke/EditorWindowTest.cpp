// The battle editor played through the real program's window: a map loaded in the editor, an object added
// from the tabs, everything selected with a rectangle (links drawn, the preview shown), the overlapping
// pair left to drift apart, the map saved under a typed name, played from the editor, and started again
// from the main menu's custom battles, where a save of the started game holds the placed objects. Screenshots
// of the editor are kept.
#include "GameWindowFixture.h"

namespace {

// A base with its station, a ship of each side, and two asteroids placed into each other.
const char* const MAP = R"(<?xml version="1.0" encoding="utf-8"?>
<lightPosition x="0" y="0" z="0"/>
<asteroidBase_Object>
     <objectID attr1="kvAsteroidBase"/>
     <name attr1="Anvil"/>
     <position x="-260" y="0" z="260"/>
     <faction attr1="player"/>
</asteroidBase_Object>
<station_Object>
     <objectID attr1="kvDefenseStation"/>
     <name attr1="Bulwark"/>
     <position x="40" y="0" z="330"/>
     <faction attr1="player"/>
     <parent attr1="Anvil"/>
</station_Object>
<ship_Object>
     <objectID attr1="kvFighter"/>
     <name attr1="Kestrel"/>
     <position x="90" y="0" z="120"/>
     <faction attr1="player"/>
</ship_Object>
<ship_Object>
     <objectID attr1="kvCorvette"/>
     <name attr1="Reaver"/>
     <position x="150" y="0" z="240"/>
     <faction attr1="pirates"/>
     <target attr1="Kestrel"/>
</ship_Object>
<asteroid_Object>
     <objectID attr1="asteroidLarge"/>
     <name attr1="Rock A"/>
     <position x="260" y="0" z="520"/>
</asteroid_Object>
<asteroid_Object>
     <objectID attr1="asteroidLarge"/>
     <name attr1="Rock B"/>
     <position x="262" y="0" z="522"/>
</asteroid_Object>
)";

fs::path customBattle(const std::string& name)
{
    return fs::path(kvtest::gameDir()) / "Save" / "CustomBattle" / (name + ".xml");
}

// Places on the editor's screen, as shares of the window (its layout). List rows are aimed at a little
// below their middle: the device's position lags the pointer's by a few pixels.
struct At
{
    double x;
    double y;
};
const At ObjectsTab[] = {{0.033, 0.111}, {0.082, 0.111}, {0.129, 0.111}, {0.171, 0.111}};
const At FirstListRow{0.08, 0.158};
const At AddButton{0.873, 0.556};
const At PlayButton{0.127, 0.583};
const At SaveButton{0.070, 0.642};
const At LoadButton{0.184, 0.642};
const At DialogNameBox{0.5, 0.665};
const At DialogOkButton{0.42, 0.732};
const At DialogFirstRow{0.5, 0.29};

// The top-level element of a save of that kind that holds the name, empty when there is none.
std::string savedElement(const std::string& save, const std::string& kind, const std::string& name)
{
    const std::string open = "\n<" + kind + ">", close = "\n</" + kind + ">";
    for (size_t at = save.find(open); at != std::string::npos; at = save.find(open, at + 1))
    {
        const size_t end = save.find(close, at);
        const std::string element = save.substr(at, end == std::string::npos ? std::string::npos : end - at);
        if (element.find("<name attr1=\"" + name + "\"/>") != std::string::npos)
            return element;
    }
    return "";
}

class EditorWindowTest : public InGameMenuTest
{
protected:
    bool clickOn(const std::string& window, At at) { return clickAt(window, at.x, at.y); }

    // A drag with the left button through OIS, from one share of the window to another.
    bool drag(const std::string& window, At from, At to)
    {
        const std::string geometry = commandOutput("xdotool getwindowgeometry --shell " + window);
        const int width = std::stoi(geometry.substr(geometry.find("WIDTH=") + 6));
        const int height = std::stoi(geometry.substr(geometry.find("HEIGHT=") + 7));
        const auto point = [&](At at) {
            return std::to_string(static_cast<int>(width * at.x)) + " " + std::to_string(static_cast<int>(height * at.y));
        };
        const std::string command = "xdotool mousemove --window " + window + " " + point(from) +
                                    " sleep 0.3 mousedown 1 sleep 0.3 mousemove --window " + window + " " +
                                    point({(from.x + to.x) / 2, (from.y + to.y) / 2}) +
                                    " sleep 0.3 mousemove --window " + window + " " + point(to) +
                                    " sleep 0.3 mouseup 1";
        const bool done = std::system(command.c_str()) == 0;
        std::this_thread::sleep_for(500ms * testTimeScale());
        return done;
    }

    bool enterEditor(const std::string& window)
    {
        const size_t entered = occurrences(readFile(game / "OgreLogfile.log"), "Battle editor ready.");
        if (!clickMainButton(window, 3) || !clickInPanel(window, 0.5, 0.925)) // Instant Action, Battle Editor
            return false;
        if (!logged("Battle editor ready.", 60s, entered + 1))
            return false;
        std::this_thread::sleep_for(1s * testTimeScale());
        return true;
    }
};

TEST_F(EditorWindowTest, AMapIsLoadedEditedSavedPlayedAndStartedFromTheMenu)
{
    RemovedAtEnd removed;
    const std::string saved = "kvEditorWindowSaved";
    removed.paths = {customBattle("kvEditorWindowMap"), customBattle(saved)};
    fs::create_directories(customBattle(saved).parent_path());
    std::ofstream(customBattle("kvEditorWindowMap")) << MAP;
    // The newest map heads the lists.
    fs::last_write_time(customBattle("kvEditorWindowMap"), fs::file_time_type::clock::now() + std::chrono::hours(1));

    const fs::path output = game / "output.txt";
    std::unique_ptr<GameProcess> process;
    const std::string window = startToMenu(process, output);
    ASSERT_FALSE(window.empty()) << "the game showed no menu\n" << readFile(output);
    ASSERT_TRUE(enterEditor(window)) << readFile(game / "OgreLogfile.log");
    const fs::path empty = screenshotAfter(window, {"Print"}, game);
    ASSERT_FALSE(empty.empty());

    // Load: the newest map, read into the editor.
    ASSERT_TRUE(clickOn(window, LoadButton));
    ASSERT_TRUE(clickOn(window, DialogFirstRow));
    ASSERT_TRUE(clickOn(window, DialogOkButton));
    std::this_thread::sleep_for(1s * testTimeScale());

    // An asteroid from the Other tab, added where the view's centre meets the ground.
    ASSERT_TRUE(clickOn(window, ObjectsTab[3]));
    ASSERT_TRUE(clickOn(window, FirstListRow));
    ASSERT_TRUE(clickOn(window, AddButton));

    // The view drawn back a little (the wheel), then everything selected with a rectangle from empty space:
    // links drawn, markers shown.
    ASSERT_EQ(std::system(("xdotool mousemove --window " + window + " 700 900 click --repeat 3 --delay 200 5").c_str()), 0);
    std::this_thread::sleep_for(1s * testTimeScale());
    ASSERT_TRUE(drag(window, {0.27, 0.07}, {0.74, 0.88}));
    // A ship's preview beside the selection.
    ASSERT_TRUE(clickOn(window, ObjectsTab[2]));
    ASSERT_TRUE(clickOn(window, FirstListRow));
    std::this_thread::sleep_for(1s * testTimeScale());
    const fs::path edited = screenshotAfter(window, {"Print"}, game);
    ASSERT_FALSE(edited.empty());
    EXPECT_GT(differingShare(empty, edited), 0.05) << edited << " shows no map";
    fs::copy_file(edited, keptScreenshotFolder() / "editor.png", fs::copy_options::overwrite_existing);

    // The rocks drift apart by themselves, the new asteroid from the light.
    std::this_thread::sleep_for(15s * testTimeScale());

    // Save under a typed name (capitals and spaces reach the box); the dialog stays open until Escape.
    ASSERT_TRUE(clickOn(window, SaveButton));
    ASSERT_TRUE(clickOn(window, DialogNameBox));
    ASSERT_EQ(std::system(("xdotool type --window " + window + " --delay 120 " + saved).c_str()), 0);
    std::this_thread::sleep_for(500ms * testTimeScale());
    ASSERT_TRUE(clickOn(window, DialogOkButton));
    ASSERT_TRUE(waitFor([&] { return fs::exists(customBattle(saved)); }, 10s))
        << "no " << customBattle(saved) << "\n" << readFile(game / "OgreLogfile.log");
    ASSERT_TRUE(pressKeys(window, {"Escape"}));
    const std::string map = readFile(customBattle(saved));
    for (const char* part : {"<asteroidBase_Object>", "<station_Object>", "<parent attr1=\"Anvil\"/>",
                             "<target attr1=\"Kestrel\"/>", "<name attr1=\"Rock B\"/>"})
        EXPECT_NE(map.find(part), std::string::npos) << part << " missing from\n" << map;
    EXPECT_EQ(occurrences(map, "<asteroid_Object>"), 3u) << map;

    // Play: the map passes the checks (the rocks have parted), is written and started at once.
    const size_t started = occurrences(readFile(game / "OgreLogfile.log"), "Game started:");
    ASSERT_TRUE(clickOn(window, PlayButton));
    EXPECT_TRUE(logged("Game started: Save/CustomBattle/lastBattleAutoSave.xml", 60s, 1))
        << readFile(game / "OgreLogfile.log");
    EXPECT_EQ(occurrences(readFile(game / "OgreLogfile.log"), "Game started:"), started + 1);
    std::this_thread::sleep_for(1s * testTimeScale());
    ASSERT_TRUE(leaveGameThroughItsMenu(window)) << "the game from the editor did not end in the menu";

    // The saved map from the menu's custom battles.
    fs::last_write_time(customBattle(saved), fs::file_time_type::clock::now() + std::chrono::hours(2));
    ASSERT_TRUE(clickMainButton(window, 3));
    ASSERT_TRUE(clickInPanel(window, 0.3, 0.55, 20)); // the newest custom battle
    ASSERT_TRUE(clickInPanel(window, 0.18, 0.925));   // Start Battle
    EXPECT_TRUE(logged("Game started: Save/CustomBattle/" + saved + ".xml", 60s))
        << readFile(game / "OgreLogfile.log");

    // Saved as a player saves, the game holds the placed objects on their sides, the station on its base.
    const std::string gameSave = "kveditorwindowgame";
    removed.paths.push_back(saveFile(gameSave));
    waitOutTheFadeIn();
    ASSERT_TRUE(saveThroughTheMenu(window, gameSave));
    const std::string save = readFile(saveFile(gameSave));
    struct Placed
    {
        const char* kind;
        const char* name;
        std::vector<std::string> holds;
    };
    const std::string player = "<faction attr1=\"player\"/>", pirates = "<faction attr1=\"pirates\"/>";
    for (const Placed& placed : {Placed{"asteroidBase", "Anvil", {player}},
                                 Placed{"station", "Bulwark", {player, "<parent attr1=\"Anvil\"/>"}},
                                 Placed{"ship", "Kestrel", {player}}, Placed{"ship", "Reaver", {pirates}}})
    {
        const std::string element = savedElement(save, placed.kind, placed.name);
        ASSERT_FALSE(element.empty()) << placed.name << " is not in the save\n" << save;
        for (const std::string& part : placed.holds)
            EXPECT_NE(element.find(part), std::string::npos) << part << " missing from\n" << element;
    }
    // The in-game menu is still open: Exit to Menu.
    const size_t resumed = occurrences(readFile(game / "OgreLogfile.log"), "Resuming MenuState...");
    ASSERT_TRUE(clickAt(window, 0.19, 0.57));
    ASSERT_TRUE(logged("Resuming MenuState...", 30s, resumed + 1)) << readFile(game / "OgreLogfile.log");
    ASSERT_TRUE(leaveFromMenu(window));
    EXPECT_EQ(process->waitForExit(60s), 0) << readFile(output);
}

} // namespace
