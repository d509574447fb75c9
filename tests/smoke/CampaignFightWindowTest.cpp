// The campaign's first fight as a new player meets it: New Game from the menu, the opening cutscene played to
// its end and the commander's dialog closed, then the chase view (F2) taken and the nearest enemy targeted (T),
// and no other key for a minute while the Vorever keeps still where it started, its nose toward the raiders.
// The raiders must come to it: hits land, and a ship blows up within the view's reach of the Vorever. (The
// raiders charge past a ship that neither turns nor fires, so where around it they die is the fight's luck:
// only the reach is held to.) A save through the in-game menu at the start and every quarter of a minute
// tells where the ships were and what became of them; the screenshots taken along the way are kept for a look.
#include "PlayedGame.h"

#include <map>

TEST_F(InGameMenuTest, TheCampaignsFirstFightIsFoughtAroundTheVorever)
{
    withMissions();
    constexpr int ROUNDS = 4; // of 15 s each
    RemovedAtEnd removed;
    for (int round = 0; round <= ROUNDS; ++round)
        removed.paths.push_back(saveFile("kvpalmfight" + std::to_string(round)));
    const fs::path output = game / "output.txt";
    const auto log = [&] { return readFile(game / "OgreLogfile.log"); };
    std::unique_ptr<GameProcess> process;
    const std::string window = startToMenu(process, output);
    ASSERT_FALSE(window.empty()) << "the game showed no menu\n" << readFile(output);

    // The opening cutscene plays to its end; the dialog opens a few seconds later and Escape closes it.
    ASSERT_TRUE(startNewCampaignPastItsCutscene(window));
    ASSERT_TRUE(pressKeys(window, {"Escape"}));
    std::this_thread::sleep_for(1s * testTimeScale());
    ASSERT_TRUE(pressKeys(window, {"F2", "t"}));

    // A save at the start and after each round: where every ship was, and what the round did to it. A ship
    // that blew up in a round was near when it stood within the view's reach of the Vorever at the round's
    // start. Once both raiders are gone the mission ends and its dialogs open: the last round is read from
    // the log alone.
    FightTally tally;
    std::vector<std::string> destroyedNear;
    std::map<std::string, SavedShip> before;
    size_t logRead = 0;
    int shots = 0;
    bool fightOver = false;
    for (int round = 0; round <= ROUNDS && !fightOver; ++round)
    {
        if (round > 0)
            watchBattle(window, game, "palm-fight", 15s, shots);
        fightOver = occurrences(log(), "Ship Raider 1 destroyed") > 0 && occurrences(log(), "Ship Raider 2 destroyed") > 0;
        std::map<std::string, SavedShip> now;
        if (!fightOver)
        {
            const std::string name = "kvpalmfight" + std::to_string(round);
            ASSERT_TRUE(saveThroughTheMenu(window, name));
            ASSERT_TRUE(pressKeys(window, {"Escape"})); // back to flight
            now = savedShips(readFile(saveFile(name)));
        }
        const std::string text = log();
        const size_t destroyedBefore = tally.destroyed.size();
        tallyRound(before, now, text.substr(std::min(logRead, text.size())), tally);
        logRead = text.size();
        const auto player = std::find_if(before.begin(), before.end(), [](const auto& entry) { return entry.second.player; });
        for (size_t i = destroyedBefore; i < tally.destroyed.size() && player != before.end(); ++i)
            if (before.at(tally.destroyed[i]).position.distance(player->second.position) <= VIEW_REACH)
                destroyedNear.push_back(tally.destroyed[i]);
        before = now;
    }
    // The fight as the tactical map shows it, while the mission's dialogs are not yet up.
    if (!fightOver)
        keepScreenshot(screenshotAfter(window, {"space", "Print"}, game), "palm-fight-map.png");

    // Both raiders gone is the fight won: enough hits landed, whichever round saw them.
    EXPECT_TRUE(tally.hit.size() >= 3u || fightOver) << "few hits landed:" << quotedNames(tally.hit);
    EXPECT_FALSE(destroyedNear.empty()) << "nothing blew up near the player; destroyed:" << quotedNames(tally.destroyed);
}
