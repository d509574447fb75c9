// Fleet command from the map in the real program, in the Instant Action battle "03-fleetCommand": own ships
// rectangle-selected and sent along a two-waypoint route, a carrier put on patrol, a base's crew moved to energy
// and a frigate queued in the yard; what the orders and panels changed is read back from a save made through
// the in-game menu. The map is paused first, so the battle does not move the ships (or sink the yard) while
// the test works. The screens worth a look are kept in the screenshots folder.
#include "GameWindowFixture.h"

namespace {

// Moves the named object of a map to the position given as its attributes ("x=\"0\" y=\"0\" z=\"0\"").
void placeObject(std::string& map, const std::string& name, const std::string& position)
{
    const size_t named = map.find("<name attr1=\"" + name + "\"/>");
    ASSERT_NE(named, std::string::npos) << name;
    const size_t begin = map.find("<position ", named);
    ASSERT_NE(begin, std::string::npos) << name;
    map.replace(begin, map.find("/>", begin) + 2 - begin, "<position " + position + "/>");
}

// The game folder's built-in battles cut down to the one under test, so it is the battles list's first row
// (the list shows the folder in directory order). With `stationResearch` the battle also reads a research file
// whose Defense Platform is done from the start, so the colony's base has a station to build. The file's name
// ends like a battle's missions file, which keeps it out of the battles list.
//
// These tests are about commanding, not fighting: the shipped battle starts its fight in front of the player,
// where escorts charge off before a rectangle can take them in and the enemy shoots up the stations the test
// counts. Their copy of the battle keeps the Syndicate picket and the own picket facing it far out beyond the
// colony, where nobody reaches anybody in the few seconds the map runs, and the two escorts the rectangle
// must take in a little nearer the command ship than the shipped battle has them, well inside the rectangle
// however far the wheel backed the camera away on a busy display.
void keepOnlyTheFleetCommandBattle(const fs::path& game, bool stationResearch = false)
{
    const fs::path shipped = fs::path(kvtest::gameDir()) / "Data" / "InstantAction";
    const fs::path battles = game / "Data" / "InstantAction";
    fs::remove(battles); // a link to the shipped folder
    fs::create_directories(battles);
    for (const char* entry : {"03-fleetCommandMissions.xml", "Cutscenes"})
        fs::create_symlink(shipped / entry, battles / entry);
    std::string map = readFile(shipped / "03-fleetCommand.xml");
    for (const auto& [name, position] : {std::pair<const char*, const char*>{"Thorn", R"(x="-300" y="0" z="-3000")"},
                                         {"Goad", R"(x="-292" y="4" z="-2990")"},
                                         {"Maul", R"(x="400" y="0" z="-3100")"},
                                         {"Forward Picket", R"(x="-750" y="0" z="-2500")"},
                                         {"Ward", R"(x="-420" y="0" z="1900")"},
                                         {"Wisp", R"(x="-412" y="4" z="1912")"}})
        placeObject(map, name, position);
    if (stationResearch)
    {
        const std::string objectives = "<objectiveFile attr1=\"03-fleetCommandMissions\"/>";
        map.insert(map.find(objectives) + objectives.size(), "\n<researchFile attr1=\"fleetResearchMissions\"/>");
        std::ofstream(battles / "fleetResearchMissions.xml") << R"(<?xml version="1.0" encoding="utf-8"?>
<research>
     <researchType attr1="station_research"/>
     <researchID attr1="researchDefensePlatform"/>
     <objectID attr1="kvDefenseStation"/>
     <researchName attr1="Defense Platform"/>
     <researchText attr1="Turret platforms that hold the colony's approaches."/>
     <researchUnitsNeeded attr1="0"/>
</research>
)";
    }
    std::ofstream(battles / "03-fleetCommand.xml") << map;
}

class CommandWindowTest : public InGameMenuTest
{
protected:
    // From the menu into the battle, then SPACE to the map and its Pause box ticked.
    ::testing::AssertionResult startBattleOnPausedMap(const std::string& window)
    {
        if (::testing::AssertionResult started = startFirstBattle(window, "03-fleetCommand.xml"); !started)
            return started;
        waitOutTheFadeIn();
        if (!pressKeys(window, {"space"}) || !clickAt(window, 0.824, 0.032)) // Pause
            return ::testing::AssertionFailure() << "the map could not be opened and paused";
        return ::testing::AssertionSuccess();
    }

    // List rows are hit a few pixels above where they are drawn: the clicks below aim at a row's lower half.
    // A click that changes what the map shows (a row focused, a panel opened): the map refreshes its buttons
    // and panels on its next frames, which come slowly on a busy software-drawn display.
    bool clickAndSettle(const std::string& window, double x, double y, int pixelsDown = 0)
    {
        const bool clicked = clickAt(window, x, y, pixelsDown);
        std::this_thread::sleep_for(1s * testTimeScale());
        return clicked;
    }

    // The hidden pointer of an order placement moved by some pixels, in two steps (the map takes relative
    // motion only there).
    static bool movePointerBy(int dx, int dy)
    {
        for (int step = 0; step < 2; ++step)
        {
            if (std::system(("xdotool mousemove_relative -- " + std::to_string(dx / 2) + " " + std::to_string(dy / 2))
                                .c_str()) != 0)
                return false;
            std::this_thread::sleep_for(300ms * testTimeScale());
        }
        return true;
    }

    // A click where the pointer stands, with Shift held around it; the game sees the key before the button.
    static bool clickHere(bool shift = false)
    {
        const std::string click = shift ? "xdotool keydown shift sleep 0.4 click 1 sleep 0.4 keyup shift"
                                        : "xdotool click 1";
        const bool clicked = std::system(click.c_str()) == 0;
        std::this_thread::sleep_for(700ms * testTimeScale());
        return clicked;
    }

    // The mouse wheel turned towards the player at the window's centre: the map camera backs away.
    bool zoomOut(const std::string& window, int steps)
    {
        if (std::system(("xdotool mousemove --window " + window + " " + windowPoint(window, 0.5, 0.5)).c_str()) != 0)
            return false;
        for (int step = 0; step < steps; ++step)
            if (std::system("xdotool click 5 sleep 0.1") != 0)
                return false;
        std::this_thread::sleep_for(1s * testTimeScale());
        return true;
    }

    // Two quick clicks at a point: a list row's double click.
    bool doubleClickAt(const std::string& window, double x, double y, int pixelsDown = 0)
    {
        const bool clicked = std::system(("xdotool mousemove --window " + window + " " + windowPoint(window, x, y, pixelsDown) +
                                          " sleep 0.3 click --repeat 2 --delay 80 1").c_str()) == 0;
        std::this_thread::sleep_for(1500ms * testTimeScale());
        return clicked;
    }

    // The right button held while the pointer goes up the screen: the map camera pitches down over its target.
    bool pitchCameraDown(const std::string& window)
    {
        if (std::system(("xdotool mousemove --window " + window + " " + windowPoint(window, 0.703, 0.684) +
                         " sleep 0.3 mousedown 3 sleep 0.3").c_str()) != 0)
            return false;
        for (int step = 0; step < 6; ++step)
            if (std::system("xdotool mousemove_relative -- 0 -40 sleep 0.15") != 0)
                return false;
        const bool released = std::system("xdotool mouseup 3") == 0;
        std::this_thread::sleep_for(1s * testTimeScale());
        return released;
    }

    // The game's own screenshot of what is shown now, kept under the name.
    ::testing::AssertionResult keepScreenshot(const std::string& window, const std::string& name)
    {
        const fs::path shot = screenshotAfter(window, {"Print"}, game);
        if (shot.empty())
            return ::testing::AssertionFailure() << "no screenshot for " << name;
        if (distinctColours(shot) <= 50u)
            return ::testing::AssertionFailure() << shot << " looks blank";
        fs::copy_file(shot, keptScreenshotFolder() / name, fs::copy_options::overwrite_existing);
        return ::testing::AssertionSuccess();
    }
};

// The record of the named world object in a save ("<ship>", "<station>", "<asteroidBase>" ... up to its end).
std::string objectRecord(const std::string& save, const std::string& name)
{
    const size_t at = save.find("<name attr1=\"" + name + "\"/>");
    if (at == std::string::npos)
        return {};
    const size_t begin = save.rfind("\n<", at);
    const size_t end = save.find("\n</", at);
    return save.substr(begin, end == std::string::npos ? std::string::npos : end - begin);
}

TEST_F(CommandWindowTest, ShipsTakeARouteAndAPatrolABaseMovesItsCrewAndTheYardQueuesAShip)
{
    const std::string name = "kvcommand1";
    RemovedAtEnd removed{{saveFile(name)}};
    fs::remove(saveFile(name));
    ASSERT_NO_FATAL_FAILURE(keepOnlyTheFleetCommandBattle(game));

    const fs::path output = game / "output.txt";
    std::unique_ptr<GameProcess> process;
    const std::string window = startToMenu(process, output);
    ASSERT_FALSE(window.empty()) << "the game showed no menu\n" << readFile(output);
    ASSERT_TRUE(startBattleOnPausedMap(window));

    // The colony's base: its energy share dragged from a third to about three quarters.
    ASSERT_TRUE(clickAndSettle(window, 0.124, 0.081));  // the Bases tab
    ASSERT_TRUE(clickAndSettle(window, 0.057, 0.117, 8));  // Fleet Hold
    ASSERT_TRUE(clickAndSettle(window, 0.845, 0.1475)); // Base
    ASSERT_TRUE(dragAcross(window, 0.487, 0.299, 0.547, 0.299));
    ASSERT_TRUE(keepScreenshot(window, "base.png"));
    ASSERT_TRUE(clickAndSettle(window, 0.651, 0.843)); // Return

    // The yard: a frigate chosen (its model turns in the preview) and queued.
    ASSERT_TRUE(clickAndSettle(window, 0.078, 0.081));  // the Stations tab
    ASSERT_TRUE(clickAndSettle(window, 0.057, 0.117, 8));  // Fleet Yard
    ASSERT_TRUE(clickAndSettle(window, 0.945, 0.1475)); // Shipyard
    ASSERT_TRUE(clickAndSettle(window, 0.14, 0.202, 8));   // Warden Frigate
    std::this_thread::sleep_for(1s * testTimeScale());
    ASSERT_TRUE(clickAndSettle(window, 0.159, 0.786)); // Build
    ASSERT_TRUE(keepScreenshot(window, "shipyard.png"));
    ASSERT_TRUE(clickAndSettle(window, 0.37, 0.855)); // Return

    // The camera still stands where the map opened, close over the command ship: backed away, a rectangle
    // around the ship takes in the ships beside it. M starts a route at the lead ship; Shift+click sets its
    // first waypoint, a click its last. The ships show their routes once the game runs on for a moment.
    ASSERT_TRUE(zoomOut(window, 10));
    ASSERT_TRUE(dragAcross(window, 0.78, 0.77, 0.22, 0.40));
    ASSERT_TRUE(pressKeys(window, {"m"}));
    ASSERT_TRUE(movePointerBy(-400, 240));
    ASSERT_TRUE(clickHere(true));
    ASSERT_TRUE(movePointerBy(-600, -160));
    ASSERT_TRUE(clickHere());
    ASSERT_TRUE(clickAt(window, 0.824, 0.032)); // Pause off
    std::this_thread::sleep_for(1500ms * testTimeScale());
    ASSERT_TRUE(keepScreenshot(window, "command.png"));
    ASSERT_TRUE(clickAt(window, 0.824, 0.032)); // and on again

    // The carrier, chosen in the ships list, patrols a circle sized as far as it goes.
    ASSERT_TRUE(clickAt(window, 0.033, 0.081));     // the Ships tab
    ASSERT_TRUE(clickAt(window, 0.057, 0.117, 24)); // its second row, Bastion
    ASSERT_TRUE(pressKeys(window, {"p"}));
    ASSERT_TRUE(movePointerBy(1600, 1600));
    ASSERT_TRUE(clickHere());
    std::this_thread::sleep_for(1s * testTimeScale());

    ASSERT_TRUE(saveThroughTheMenu(window, name));
    const std::string saved = readFile(saveFile(name));

    // The route: the two ships beside the carrier each hold both waypoints, side by side rather than on one
    // line (the carrier, its lead, has since been given the patrol).
    std::vector<std::string> routes;
    for (const char* ship : {"Ward", "Wisp"})
    {
        const std::string record = objectRecord(saved, ship);
        EXPECT_EQ(occurrences(record, "<routePosition "), 2u) << ship << "\n" << record;
        const size_t first = record.find("<routePosition ");
        routes.push_back(first == std::string::npos ? std::string() : record.substr(first, record.find("</aiNode>", first) - first));
    }
    EXPECT_NE(routes[0], routes[1]) << routes[0];
    // The patrol circle stops growing at its largest radius; the ship keeps its own size outside it.
    const std::string carrier = objectRecord(saved, "Bastion");
    const size_t radius = carrier.find("<patrolRadius attr1=\"");
    ASSERT_NE(radius, std::string::npos) << carrier;
    EXPECT_GE(std::stof(carrier.substr(radius + 21)), 2000.0f) << carrier;
    const std::string base = objectRecord(saved, "Fleet Hold");
    EXPECT_EQ(base.find("<energyPopPercent attr1=\"0.333333\"/>"), std::string::npos) << base;
    EXPECT_NE(base.find("<energyPopPercent attr1=\"0."), std::string::npos) << base;
    const std::string yard = objectRecord(saved, "Fleet Yard");
    EXPECT_NE(yard.find("<shipID attr1=\"kvFrigate\"/>"), std::string::npos) << yard;

    ASSERT_TRUE(exitToMenuAndQuit(window, *process, output));
}

TEST_F(CommandWindowTest, ATransportRouteAnUpgradeAndAScaffoldAreOrderedAndSaved)
{
    const std::string name = "kvcommand2";
    RemovedAtEnd removed{{saveFile(name)}};
    fs::remove(saveFile(name));
    ASSERT_NO_FATAL_FAILURE(keepOnlyTheFleetCommandBattle(game, true));

    const fs::path output = game / "output.txt";
    std::unique_ptr<GameProcess> process;
    const std::string window = startToMenu(process, output);
    ASSERT_FALSE(window.empty()) << "the game showed no menu\n" << readFile(output);
    ASSERT_TRUE(startBattleOnPausedMap(window));

    // The transport, chosen in the ships list: its route A from the colony's base to the outpost, ore in its
    // first pod, repeated.
    ASSERT_TRUE(clickAndSettle(window, 0.033, 0.081));      // the Ships tab
    ASSERT_TRUE(clickAndSettle(window, 0.057, 0.117, 104)); // its seventh row, Hauler
    ASSERT_TRUE(clickAndSettle(window, 0.8945, 0.610));     // Transport routes
    ASSERT_TRUE(clickAndSettle(window, 0.716, 0.113));      // the supplier's list
    ASSERT_TRUE(clickAndSettle(window, 0.5125, 0.160, 8));  // Fleet Hold
    ASSERT_TRUE(clickAndSettle(window, 0.716, 0.169));      // the destination's list
    ASSERT_TRUE(clickAndSettle(window, 0.523, 0.2315, 8));  // Ridge Outpost
    ASSERT_TRUE(clickAndSettle(window, 0.492, 0.286));      // the first pod's list
    ASSERT_TRUE(clickAndSettle(window, 0.381, 0.348, 4));   // Ore
    ASSERT_TRUE(clickAndSettle(window, 0.766, 0.122));      // Repeat
    ASSERT_TRUE(clickAndSettle(window, 0.2406, 0.458));     // Return

    // The command ship's panel: on its Weapons tab, Upper turrets double-clicked into the queue.
    ASSERT_TRUE(clickAndSettle(window, 0.8945, 0.2325)); // Command ship
    ASSERT_TRUE(clickAndSettle(window, 0.129, 0.243));   // Weapons
    ASSERT_TRUE(doubleClickAt(window, 0.12, 0.278, 8));
    ASSERT_TRUE(keepScreenshot(window, "commandship.png"));
    ASSERT_TRUE(clickAndSettle(window, 0.42, 0.864)); // Return

    // The colony's base, followed by the camera from high above: a Defense Platform's ghost put out beside
    // it, then picked on the map and built where it stands (the game must run for that).
    ASSERT_TRUE(clickAndSettle(window, 0.124, 0.081)); // the Bases tab
    ASSERT_TRUE(doubleClickAt(window, 0.057, 0.117, 8)); // Fleet Hold, followed
    ASSERT_TRUE(zoomOut(window, 30));
    ASSERT_TRUE(clickAndSettle(window, 0.845, 0.1875)); // Build
    ASSERT_TRUE(clickAndSettle(window, 0.156, 0.171, 8)); // Defense Platform
    ASSERT_TRUE(clickAndSettle(window, 0.274, 0.782));  // Place scaffold
    ASSERT_TRUE(pitchCameraDown(window));
    ASSERT_TRUE(keepScreenshot(window, "build.png"));
    ASSERT_TRUE(clickAndSettle(window, 0.381, 0.8545)); // Return
    ASSERT_TRUE(clickAndSettle(window, 0.5, 0.289));    // the ghost
    ASSERT_TRUE(clickAndSettle(window, 0.824, 0.032));  // Pause off
    ASSERT_TRUE(clickAndSettle(window, 0.453, 0.768));  // Build here
    ASSERT_TRUE(clickAndSettle(window, 0.824, 0.032));  // and on again

    ASSERT_TRUE(saveThroughTheMenu(window, name));
    const std::string saved = readFile(saveFile(name));

    const std::string transport = objectRecord(saved, "Hauler");
    const size_t route = transport.find("<transportRouteA>");
    ASSERT_NE(route, std::string::npos) << transport;
    const std::string routeA = transport.substr(route, transport.find("</transportRouteA>") - route);
    // A base's cargo goes through its transfer platform: the route runs between the two bases' exchanges.
    for (const char* line : {"<supplier attr1=\"Hold Exchange\"/>", "<destination attr1=\"Ridge Exchange\"/>",
                             "<bRepeat attr1=\"1\"/>", "<cargoKind attr1=\"2\"/>"}) // ore
        EXPECT_NE(routeA.find(line), std::string::npos) << line << "\n" << routeA;

    const std::string upgrades = savePart(saved, "commandShip");
    EXPECT_NE(upgrades.find("<activeUpgrade>"), std::string::npos) << upgrades;
    EXPECT_NE(upgrades.find("<id attr1=\"1\"/>"), std::string::npos) << "Upper turrets\n" << upgrades;

    // Two pickets stood on the map; the third is the colony's new scaffold.
    EXPECT_EQ(occurrences(saved, "<stationID attr1=\"kvDefenseStation\"/>"), 3u) << saved;

    ASSERT_TRUE(exitToMenuAndQuit(window, *process, output));
}

} // namespace
