// A custom battle of a thousand ships of the shipped classes, started from the main menu's custom battles as
// a player starts one: the battle loads and plays, and the program goes back to its menu. The times from the
// Start click to the load's start, to the game started and to its first frame are printed (the machine is
// shared, so they are reported, never asserted).
#include "GameWindowFixture.h"

#include <cstdio>
#include <iostream>

namespace {

const char* const SHIP_CLASSES[] = {"kvFighter", "kvFighter",   "kvFighter", "kvCorvette",   "kvFrigate",
                                    "kvDestroyer", "kvCruiser", "kvCarrier", "kvDreadnaught"};

// Two fleets facing each other on grids 400 units apart, the first ship the player's.
std::string largeBattle(int ships)
{
    std::ostringstream map;
    map << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<lightPosition x=\"0\" y=\"0\" z=\"0\"/>\n";
    for (int i = 0; i < ships; ++i)
    {
        const int side = i % 2, rank = i / 2;
        map << "<ship_Object>\n     <objectID attr1=\"" << SHIP_CLASSES[rank % std::size(SHIP_CLASSES)] << "\"/>\n"
            << "     <name attr1=\"Fleet " << i << "\"/>\n"
            << "     <position x=\"" << (side == 0 ? -1 : 1) * (2000 + rank % 10 * 400) << "\" y=\""
            << (rank / 10 % 10) * 400 - 2000 << "\" z=\"" << rank / 100 * 400 - 1000 << "\"/>\n"
            << "     <faction attr1=\"" << (side == 0 ? "player" : "syndicate") << "\"/>\n"
            << (i == 0 ? "     <bPlayerShip attr1=\"1\"/>\n" : "") << "</ship_Object>\n";
    }
    return map.str();
}

class LargeBattleWindowTest : public GameWindowTest
{
protected:
    // Seconds from now until the log holds the line `times` times; negative when it never came.
    double secondsUntilLogged(const std::string& line, size_t times, std::chrono::seconds timeout)
    {
        const auto start = std::chrono::steady_clock::now();
        if (!waitFor([&] { return occurrences(readFile(game / "OgreLogfile.log"), line) >= times; }, timeout))
            return -1.0;
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
};

TEST_F(LargeBattleWindowTest, AThousandShipBattleStartsFromTheMenuAndPlays)
{
    RemovedAtEnd removed;
    const fs::path battle = fs::path(kvtest::gameDir()) / "Save" / "CustomBattle" / "kvThousandShips.xml";
    removed.paths = {battle};
    fs::create_directories(battle.parent_path());
    std::ofstream(battle) << largeBattle(1000);
    // The newest map heads the list.
    fs::last_write_time(battle, fs::file_time_type::clock::now() + std::chrono::hours(3));

    const fs::path output = game / "output.txt";
    std::unique_ptr<GameProcess> process;
    const std::string window = startToMenu(process, output);
    ASSERT_FALSE(window.empty()) << "the game showed no menu\n" << readFile(output);
    ASSERT_TRUE(clickMainButton(window, 3)); // Instant Action
    ASSERT_TRUE(clickInPanel(window, 0.3, 0.55, 20)); // the newest custom battle

    // Start Battle, pressed without the helper's pause after it, so that the waits below start with the click.
    const std::string geometry = commandOutput("xdotool getwindowgeometry --shell " + window);
    const int width = std::stoi(geometry.substr(geometry.find("WIDTH=") + 6));
    const int height = std::stoi(geometry.substr(geometry.find("HEIGHT=") + 7));
    ASSERT_EQ(std::system(("xdotool mousemove --window " + window + " " +
                           std::to_string(static_cast<int>(width * (0.46 + 0.49 * 0.18))) + " " +
                           std::to_string(static_cast<int>(height * (0.19 + 0.74 * 0.925))) + " sleep 0.3")
                              .c_str()),
              0);
    ASSERT_EQ(std::system("xdotool click 1"), 0);
    const double toEnter = secondsUntilLogged("Entering GameState...", 1, 120s);
    const double toStarted = secondsUntilLogged("Game started: Save/CustomBattle/kvThousandShips.xml", 1, 120s);
    ASSERT_GE(toStarted, 0.0) << readFile(game / "OgreLogfile.log");
    const double toFrame = secondsUntilLogged("GameState: first frame", 1, 60s);
    ASSERT_GE(toFrame, 0.0) << readFile(game / "OgreLogfile.log");
    std::printf("thousand-ship battle: click to load start %.2f s, to game started %.2f s, to first frame %.2f s\n",
                toEnter, toStarted, toFrame);
    const std::string log = readFile(game / "OgreLogfile.log");
    for (const char* line : {"GameState: loaded in", "GameState: first frame"})
    {
        const size_t at = log.find(line);
        std::cout << log.substr(at, log.find('\n', at) - at) << '\n';
    }

    ASSERT_TRUE(leaveGameThroughItsMenu(window));
    ASSERT_TRUE(leaveFromMenu(window));
    EXPECT_EQ(process->waitForExit(60s), 0) << readFile(output);
}

} // namespace
