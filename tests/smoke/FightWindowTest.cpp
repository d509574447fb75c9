// The Instant Action battles as a new player meets them (the skirmish, the carrier clash and the fleet
// battle): started from the menu, the chase view (F2) taken and the nearest enemy targeted (T), then no other
// key for a minute of play while the ship keeps still where it started. The fleets must meet in front of it:
// hits land, and a ship blows up within the view's reach. A save through the in-game menu at the start and
// every quarter of a minute tells where the ships were and what became of them; the screenshots taken along
// the way are kept for a look.
#include "PlayedGame.h"

namespace {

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
        ASSERT_TRUE(startFirstBattle(window, battle + ".xml"));
        waitOutTheFadeIn();
        ASSERT_TRUE(pressKeys(window, {"F2", "t"}));

        // A save at the start and after each round: where every ship was, and what the round did to it.
        FightTally tally;
        std::map<std::string, SavedShip> before;
        size_t logRead = 0;
        int shots = 0;
        for (int round = 0; round <= ROUNDS; ++round)
        {
            if (round > 0)
                watchBattle(window, game, "fight-" + battle, 15s, shots);
            const std::string name = "kvfight" + std::to_string(round);
            ASSERT_TRUE(saveThroughTheMenu(window, name));
            ASSERT_TRUE(pressKeys(window, {"Escape"})); // back to flight
            const std::map<std::string, SavedShip> now = savedShips(readFile(saveFile(name)));
            const std::string log = readFile(game / "OgreLogfile.log");
            tallyRound(before, now, log.substr(std::min(logRead, log.size())), tally);
            logRead = log.size();
            before = now;
        }
        // The battle as the tactical map shows it at the end of the minute.
        keepScreenshot(screenshotAfter(window, {"space", "Print"}, game), "fight-" + battle + "-map.png");

        EXPECT_GE(tally.hit.size(), 3u) << "few hits landed:" << quotedNames(tally.hit);
        EXPECT_FALSE(tally.destroyedInView.empty())
            << "nothing blew up in front of the player; destroyed:" << quotedNames(tally.destroyed);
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
