// The Instant Action battles as a new player meets them (the skirmish, the carrier clash and the fleet
// battle): started from the menu, the chase view (F2) taken and the nearest enemy targeted (T), then no other
// key for a minute of play while the ship keeps still where it started. The fleets must meet in front of it:
// hits land, and a ship blows up within the view's reach. A save through the in-game menu at the start and
// every quarter of a minute tells where the ships were and what became of them; the screenshots taken along
// the way are kept for a look.
#include "PlayedGame.h"

#include <cmath>
#include <map>

namespace {

struct SavedShip
{
    std::string faction;
    Ogre::Vector3 position;
    Ogre::Quaternion orientation;
    float health = 0.0f;
    bool player = false;
};

// Every ship of a save by name: its faction, place, facing, hull and whether the player flies it.
std::map<std::string, SavedShip> savedShips(const std::string& save)
{
    std::map<std::string, SavedShip> ships;
    for (size_t start = save.find("\n<ship>"); start != std::string::npos; start = save.find("\n<ship>", start + 1))
    {
        const std::string element = save.substr(start, save.find("\n</ship>", start) - start);
        SavedShip ship;
        ship.faction = savedValue(element, "faction");
        ship.health = std::stof("0" + savedValue(element, "health"));
        ship.player = savedValue(element, "bPlayerShip") == "1";
        const std::vector<float> position = savedNumbers(element, "position", "xyz");
        const std::vector<float> orientation = savedNumbers(element, "orientation", "wxyz");
        if (position.size() == 3)
            ship.position = Ogre::Vector3(position[0], position[1], position[2]);
        if (orientation.size() == 4)
            ship.orientation = Ogre::Quaternion(orientation[0], orientation[1], orientation[2], orientation[3]);
        ships[savedValue(element, "name")] = ship;
    }
    return ships;
}

// Where the player looks along the nose from, and how far a burst or a blast still reads on screen.
constexpr float VIEW_REACH = 1800.0f;
constexpr float VIEW_HALF_ANGLE = 50.0f; // degrees off the nose: the chase view's width, with some slack

bool inView(const SavedShip& player, const Ogre::Vector3& point)
{
    const Ogre::Vector3 offset = point - player.position;
    const float distance = offset.length();
    if (distance > VIEW_REACH)
        return false;
    if (distance < 1.0f)
        return true;
    const Ogre::Vector3 nose = player.orientation * Ogre::Vector3::NEGATIVE_UNIT_Z;
    return Ogre::Math::ACos(nose.dotProduct(offset / distance)).valueDegrees() < VIEW_HALF_ANGLE;
}

class FightWindowTest : public InGameMenuTest
{
protected:
    // The game folder's built-in battles cut down to one, so it is the battles list's first row.
    void keepOnlyTheBattle(const std::string& battle)
    {
        const fs::path shipped = fs::path(kvtest::gameDir()) / "Data" / "InstantAction";
        const fs::path battles = game / "Data" / "InstantAction";
        fs::remove(battles); // a link to the shipped folder
        fs::create_directories(battles);
        for (const std::string entry : {battle + ".xml", battle + "Missions.xml", std::string("Cutscenes")})
            fs::create_symlink(shipped / entry, battles / entry);
    }

    // Screenshots every few seconds for the given time, kept as <stem>-<n>.png.
    void watch(const std::string& window, const std::string& stem, std::chrono::seconds time, int& shots)
    {
        const auto end = std::chrono::steady_clock::now() + time * testTimeScale();
        while (std::chrono::steady_clock::now() < end)
        {
            keepScreenshot(screenshotAfter(window, {"Print"}, game), stem + "-" + std::to_string(++shots) + ".png");
            std::this_thread::sleep_for(6s * testTimeScale());
        }
    }

    void playBattle(const std::string& battle)
    {
        keepOnlyTheBattle(battle);
        constexpr int ROUNDS = 4; // of 15 s each
        RemovedAtEnd removed;
        for (int round = 0; round <= ROUNDS; ++round)
            removed.paths.push_back(saveFile("kvfight" + std::to_string(round)));
        const fs::path output = game / "output.txt";
        std::unique_ptr<GameProcess> process;
        const std::string window = startToMenu(process, output);
        ASSERT_FALSE(window.empty()) << "the game showed no menu\n" << readFile(output);
        ASSERT_TRUE(clickMainButton(window, 3) && clickInPanel(window, 0.3, 0.14, 20) && // the only battle
                    clickInPanel(window, 0.18, 0.925));                                 // Start Battle
        ASSERT_TRUE(logged("Game started: Data/InstantAction/" + battle + ".xml", 60s)) << readFile(output);
        waitOutTheFadeIn();
        ASSERT_TRUE(pressKeys(window, {"F2", "t"}));

        // A save at the start and after each round: where every ship was, and what the round did to it. A
        // ship that blew up in a round was in view at its start when it stood within the view's reach of the
        // player's nose.
        std::vector<std::string> hit, destroyedInView, destroyed;
        std::map<std::string, SavedShip> before;
        size_t logRead = 0;
        int shots = 0;
        for (int round = 0; round <= ROUNDS; ++round)
        {
            if (round > 0)
                watch(window, "fight-" + battle, 15s, shots);
            const std::string name = "kvfight" + std::to_string(round);
            ASSERT_TRUE(saveThroughTheMenu(window, name));
            ASSERT_TRUE(pressKeys(window, {"Escape"})); // back to flight
            const std::map<std::string, SavedShip> now = savedShips(readFile(saveFile(name)));
            const std::string log = readFile(game / "OgreLogfile.log");
            const std::string roundLog = log.substr(std::min(logRead, log.size()));
            logRead = log.size();
            const SavedShip* player = nullptr;
            for (const auto& [shipName, ship] : before)
                if (ship.player)
                    player = &ship;
            for (const auto& [shipName, ship] : before)
            {
                const auto later = now.find(shipName);
                if (later != now.end())
                {
                    if (later->second.health < ship.health)
                        hit.push_back(shipName);
                    continue;
                }
                if (roundLog.find("Ship " + shipName + " destroyed") == std::string::npos)
                    continue; // left another way
                destroyed.push_back(shipName);
                hit.push_back(shipName);
                if (player && inView(*player, ship.position))
                    destroyedInView.push_back(shipName);
            }
            before = now;
        }
        // The battle as the tactical map shows it at the end of the minute.
        keepScreenshot(screenshotAfter(window, {"space", "Print"}, game), "fight-" + battle + "-map.png");

        auto names = [](const std::vector<std::string>& list) {
            std::string text;
            for (const std::string& name : list)
                text += " \"" + name + "\"";
            return text;
        };
        EXPECT_GE(hit.size(), 3u) << "few hits landed:" << names(hit);
        EXPECT_FALSE(destroyedInView.empty()) << "nothing blew up in front of the player; destroyed:" << names(destroyed);
    }
};

TEST_F(FightWindowTest, TheSkirmishIsFoughtInFrontOfThePlayer)
{
    playBattle("01-kelvarSkirmish");
}

TEST_F(FightWindowTest, TheCarrierClashIsFoughtInFrontOfThePlayer)
{
    playBattle("02-carrierClash");
}

TEST_F(FightWindowTest, TheFleetBattleIsFoughtInFrontOfThePlayer)
{
    playBattle("03-fleetCommand");
}

} // namespace
