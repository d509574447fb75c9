// The mission manager over missions files of its own, with no running game: starting forced missions and
// follow-ups, banners, the mission list, the reader and the saved progress.
#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <rapidxml/rapidxml.hpp>

#include "MissionFiles.h"
#include "ScriptElements.h"
#include "common/StringId.h"
#include "common/XmlValues.h"
#include "missions/Mission.h"
#include "missions/MissionManager.h"
#include "missions/Trigger.h"
#include "support/XmlReadBack.h"

using namespace missiontest;
using kvtest::ParsedXml;

namespace {

// Puts a mission in the start queue as soon as the file is read. A mission without it stays among
// the loaded missions until another mission's follow-ups or a save name it.
const std::string FORCED = value("bForceActive", "1");

// Every mission in these tests gets an explicit number, because the helpers below identify
// missions by number and the follow-up and save tests refer to them that way.
std::string mission(int number, const std::string& body)
{
    return "<mission>" + value("missionNumber", std::to_string(number)) + body + "</mission>\n";
}

std::string objective(const std::string& type, const std::string& body = "")
{
    return "<objective>" + value("objectiveType", type) + body + "</objective>";
}

// The tests use this as a stopwatch: a small value lets a mission complete within the loop, while
// 100 or 1000 keeps it running past the last update the test makes.
std::string timeObjective(int seconds)
{
    return objective("time", value("timer", std::to_string(seconds)));
}

// Writes one element per number and keeps the order given, which matters because follow-ups are
// expected to start in file order. An empty list gives an empty string, so the mission starts
// nothing.
std::string followUps(std::vector<int> numbers)
{
    std::string text;
    for (int number : numbers)
        text += value("nextMissionNumber", std::to_string(number));
    return text;
}

// Reduces one of the manager's lists to its mission numbers in list order, so a single comparison
// checks which missions are there, that none is there twice, and their order.
std::vector<int> numbers(const std::vector<std::unique_ptr<Mission>>& missions)
{
    std::vector<int> result;
    for (const auto& m : missions)
        result.push_back(m->getMissionNumber());
    return result;
}

// Answers the first mission with the number, or nullptr. Callers use the result unchecked, so the
// list's contents should be established before calling. The pointer is borrowed from the manager,
// which must outlive it.
const Mission* find(const std::vector<std::unique_ptr<Mission>>& missions, int number)
{
    for (const auto& m : missions)
        if (m->getMissionNumber() == number)
            return m.get();
    return nullptr;
}

// Each row of the mission list carries its mission's address as user data, so rows can be told
// apart even when two missions share a name. If the window is missing or is no listbox, the cast
// gives null, the loop never runs, and the result is empty.
std::vector<const void*> listRows()
{
    std::vector<const void*> rows;
    auto* list = dynamic_cast<CEGUI::Listbox*>(findWindow("Mission/Main/listMissions"));
    for (std::size_t i = 0; list && i < list->getItemCount(); ++i)
        rows.push_back(list->getListboxItemFromIndex(i)->getUserData());
    return rows;
}

// The GUI windows are loaded once and shared by all tests in the process, while the missions files
// belong to one test. That is why the listbox is emptied before each test but the layouts are not
// loaded again.
class MissionManagerTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { loadMissionWindows(); }
    void SetUp() override { resetListbox("Mission/Main/listMissions"); }

    // The file has to exist before the manager reads it. Passing the result of write() as the file
    // name guarantees this, since arguments are evaluated before the constructor body runs. The
    // null first argument stands for the absent game.
    std::unique_ptr<MissionManager> make(const std::string& text, bool bNewGame = true)
    {
        return std::make_unique<MissionManager>(nullptr, files.folder, files.write("missions", text), bNewGame);
    }

    // Its destructor removes the scratch folder. Managers made inside a test body are gone by
    // then, because the fixture is destroyed after the body returns.
    MissionFiles files;
};

} // namespace

// Forced missions start one per update in file order; while any wait, no mission runs.
TEST_F(MissionManagerTest, ForcedMissionsStartOnConsecutiveUpdatesAndOthersNever)
{
    auto missions = make(mission(1, FORCED + timeObjective(100)) + mission(2, timeObjective(100)) +
                         mission(3, FORCED + timeObjective(100)));
    EXPECT_EQ(numbers(missions->getStartQueue()), (std::vector<int>{1, 3}));
    EXPECT_EQ(numbers(missions->getLoadedMissions()), (std::vector<int>{2}));

    // Update 1 starts mission 1 and update 2 starts mission 3. Only update 3 finds the queue empty
    // and runs both, so they move from stage 0 to stage 1 together although they started one
    // update apart.
    missions->update(0.25f);
    EXPECT_EQ(numbers(missions->getActiveMissions()), (std::vector<int>{1}));
    missions->update(0.25f);
    EXPECT_EQ(numbers(missions->getActiveMissions()), (std::vector<int>{1, 3}));
    EXPECT_EQ(missions->getActiveMissions()[0]->getStage(), STAGE_PRE_CUTSCENE) << "not run while one waited";
    missions->update(0.25f);
    EXPECT_EQ(missions->getActiveMissions()[0]->getStage(), STAGE_PRE_DIALOG);
    EXPECT_EQ(missions->getActiveMissions()[1]->getStage(), STAGE_PRE_DIALOG);
    // A hundred updates are 25 s, well short of the 100 s objectives. Missions 1 and 3 are
    // therefore still unfinished, and nothing has had a reason to start mission 2.
    for (int i = 0; i < 100; ++i)
        missions->update(0.25f);
    EXPECT_EQ(numbers(missions->getLoadedMissions()), (std::vector<int>{2})) << "only finished missions start others";
}

// An empty mission runs stages 0, 1 and 2 on three updates, completes at its first check and finishes 3 s
// and two updates after completing.
TEST_F(MissionManagerTest, AnEmptyMissionFinishesThreeSecondsAndTwoUpdatesAfterCompleting)
{
    auto missions = make(mission(1, FORCED));
    const float dt = 0.25f;
    missions->update(dt); // started
    // A borrowed pointer into the active list. The loop below reads it only while the completed
    // list is still empty, that is, before the mission leaves the active list.
    const Mission* running = missions->getActiveMissions().at(0).get();
    std::vector<int> stages;
    int completedAt = -1;
    int finishedAt = -1;
    // With steps of 0.25 s the mission reaches running on update 3, completes on update 5 and
    // finishes on update 19. The limit of 40 only keeps a mission that never finishes from hanging
    // the test.
    for (int update = 1; update <= 40 && finishedAt < 0; ++update)
    {
        missions->update(dt);
        if (!missions->getCompletedMissions().empty())
            finishedAt = update;
        else
        {
            stages.push_back(running->getStage());
            if (completedAt < 0 && running->getStage() == STAGE_POST_CUTSCENE)
                completedAt = update;
        }
    }
    // Fatal on purpose: the next line takes the first six entries by iterator, which would run
    // past the end of a shorter vector.
    ASSERT_GE(stages.size(), 6u);
    EXPECT_EQ(std::vector<int>(stages.begin(), stages.begin() + 6), (std::vector<int>{1, 2, 3, 3, 4, 5}))
        << "the first check comes 0.5 s after running starts";
    // 3 s at 0.25 s a step is 12 updates, plus the two extra ones makes 14. Comparing the
    // difference keeps this check independent of when the mission completed.
    EXPECT_EQ(finishedAt - completedAt, static_cast<int>(3.0f / dt) + 2);
}

// Mission 1 finishes while 7 and 8 run after it in the active list: 3 and 7 start in that update, in that
// order, 7 again from stage 0; 5 has finished and is not restarted; 42 names nothing; 8 is still updated.
TEST_F(MissionManagerTest, FollowUpsStartInOneUpdateAndARunningOneStartsAgain)
{
    // The file order 5, 1, 7, 8 is also the start order. Mission 5 has no objectives, so it
    // finishes first and is already completed when mission 1 names it. Missions 7 and 8 stand
    // behind mission 1 in the active list, so removing 1 and 7 shifts the list while 8 still has
    // to get its update.
    auto missions =
        make(mission(5, FORCED) + mission(1, FORCED + followUps({3, 5, 7, 42}) + timeObjective(4)) +
             mission(7, FORCED + timeObjective(1000) + value("listName", "Hold")) +
             mission(8, FORCED + timeObjective(1000) + value("bRepeatPreMessage", "1")) + mission(3, timeObjective(1000)));
    const float dt = 0.25f;
    int update = 0;
    // Both loops share one counter, so the second may run only until update 400 in total. The
    // counter advances only while the first condition holds, because && stops early.
    while (numbers(missions->getCompletedMissions()) != std::vector<int>{5} && update++ < 200)
        missions->update(dt);
    float repeatBefore = 0.0f;
    while (numbers(missions->getCompletedMissions()).size() < 2 && update++ < 400)
    {
        // The list is checked fatally on every pass because the lines after it dereference what
        // find() answers, which is nullptr for a mission that is not active.
        ASSERT_EQ(numbers(missions->getActiveMissions()), (std::vector<int>{1, 7, 8}));
        EXPECT_EQ(find(missions->getActiveMissions(), 7)->getStage(), STAGE_RUNNING);
        // Taken before every update, so after the loop it holds the value from just before the
        // update in which mission 1 finished. The timer counts down, and a difference of exactly
        // one dt later shows that mission 8 was updated once in that update, neither skipped nor
        // run twice.
        repeatBefore = find(missions->getActiveMissions(), 8)->getRepeatTimer();
        missions->update(dt);
    }
    ASSERT_EQ(numbers(missions->getCompletedMissions()), (std::vector<int>{5, 1}));
    // Mission 1 has left, 8 has kept its place, and the follow-ups are appended in the order
    // named. Mission 7 gives up its old place ahead of 8 and comes back behind 3.
    EXPECT_EQ(numbers(missions->getActiveMissions()), (std::vector<int>{8, 3, 7}));
    EXPECT_FLOAT_EQ(find(missions->getActiveMissions(), 8)->getRepeatTimer(), repeatBefore - dt);
    EXPECT_EQ(find(missions->getActiveMissions(), 3)->getStage(), STAGE_PRE_CUTSCENE);
    EXPECT_EQ(find(missions->getActiveMissions(), 7)->getStage(), STAGE_PRE_CUTSCENE);
    const Mission* eight = find(missions->getActiveMissions(), 8);
    EXPECT_EQ(listRows(), (std::vector<const void*>{eight})) << "the restarted mission's row goes until it runs again";

    missions->update(dt);
    EXPECT_EQ(find(missions->getActiveMissions(), 3)->getStage(), STAGE_PRE_DIALOG);
    EXPECT_EQ(find(missions->getActiveMissions(), 7)->getStage(), STAGE_PRE_DIALOG);
    // Missions 3 and 7 are at stage 1 here. These two updates take them through stage 2 to
    // running, which is when their rows appear, behind the row mission 8 has had all along.
    missions->update(dt);
    missions->update(dt);
    EXPECT_EQ(listRows(), (std::vector<const void*>{eight, find(missions->getActiveMissions(), 3),
                                                    find(missions->getActiveMissions(), 7)}));
}

// Three missions completing within 10 s show their banners in turn, 15 s each, on the HUD and the tactical
// map; a later mission with bNextMissionOverride drops those still waiting.
TEST_F(MissionManagerTest, CompletionBannersShowFifteenSecondsEachUntilAnOverrideDropsThem)
{
    const std::string three = mission(1, FORCED + value("listName", "Alpha")) +
                              mission(2, FORCED + value("listName", "Beta")) +
                              mission(3, FORCED + value("listName", "Gamma"));
    // Runs the manager for the given time and records what the HUD banner shows. Steps with the
    // same text add to one entry, a new text opens another, and steps with a hidden banner are
    // passed over. The tactical map is compared with the HUD on every step, not just at the end.
    const auto shown = [&](MissionManager& missions, float seconds) {
        std::vector<std::pair<std::string, float>> banners; // text, seconds shown
        const float dt = 0.5f;
        for (float t = 0; t < seconds; t += dt)
        {
            missions.update(dt);
            EXPECT_EQ(windowVisible("HUD/txtMissionCompleted"), windowVisible("Tactical/txtMissionCompleted"));
            EXPECT_EQ(windowText("HUD/txtMissionCompleted"), windowText("Tactical/txtMissionCompleted"));
            if (!windowVisible("HUD/txtMissionCompleted"))
                continue;
            if (banners.empty() || banners.back().first != windowText("HUD/txtMissionCompleted"))
                banners.emplace_back(windowText("HUD/txtMissionCompleted"), 0.0f);
            banners.back().second += dt;
        }
        return banners;
    };
    {
        auto missions = make(three);
        const auto banners = shown(*missions, 80.0f);
        using Shown = std::vector<std::pair<std::string, float>>;
        // The seconds can be compared exactly because 0.5 has an exact float form: 30 visible
        // steps of 0.5 add up to 15.0 without rounding.
        EXPECT_EQ(banners, (Shown{{"Completed: Alpha", 15.0f}, {"Completed: Beta", 15.0f}, {"Completed: Gamma", 15.0f}}));
        EXPECT_FALSE(windowVisible("HUD/txtMissionCompleted"));
        EXPECT_FALSE(windowVisible("HUD/txtNewMission")) << "no mission says anything on the other channel";
    }
    {
        // Mission 4 starts at about 20 s, while Alpha is on screen.
        auto missions = make(three + mission(9, FORCED + timeObjective(30) + followUps({4})) +
                             mission(4, value("bNextMissionOverride", "1")));
        // Three banners of 15 s need 45 s, so 80 s would be ample for all of them. A single entry
        // therefore means that Beta and Gamma were dropped and not merely late. Only Alpha's text
        // is checked, not how long it stayed.
        const auto banners = shown(*missions, 80.0f);
        ASSERT_EQ(banners.size(), 1u);
        EXPECT_EQ(banners[0].first, "Completed: Alpha");
        EXPECT_TRUE(missions->getCompletedBanners().empty());
    }
}

// Two missions of one name: the row that goes is the completing mission's own.
TEST_F(MissionManagerTest, ACompletingMissionRemovesItsOwnRowAndTheListShowsSummaries)
{
    auto missions = make(mission(1, FORCED + value("listName", "Patrol") + timeObjective(1000) +
                                        value("summaryText", "Fly the route.") + value("summaryText", "Come back.")) +
                         mission(2, FORCED + value("listName", "Patrol") + timeObjective(3)) +
                         mission(3, FORCED + value("listName", "Quiet") + value("bSilent", "1") + timeObjective(1000)));
    // Three updates start the missions one by one, and three more take them through stages 1 and 2
    // to running, where the rows are added.
    for (int i = 0; i < 6; ++i)
        missions->update(0.25f);
    const Mission* first = find(missions->getActiveMissions(), 1);
    const Mission* second = find(missions->getActiveMissions(), 2);
    ASSERT_EQ(listRows(), (std::vector<const void*>{first, second})) << "a silent mission has no row";

    auto* list = dynamic_cast<CEGUI::Listbox*>(findWindow("Mission/Main/listMissions"));
    // The explicit std::size_t picks the overload that takes an index, since a plain 0 could also
    // be read as a null item pointer. Row 0 is mission 1, as just asserted, and selecting it makes
    // the list show that mission's summary.
    list->setItemSelectState(std::size_t(0), true);
    EXPECT_EQ(windowText("Mission/Main/multiDesc"), "Fly the route.\n Come back.\n \n")
        << "each line followed by a break and a blank (and the box's own break)";
    EXPECT_EQ(first->getSummaryText().size(), 2u) << "the mission keeps its lines";
    list->clearAllSelections();
    EXPECT_EQ(windowText("Mission/Main/multiDesc"), "\n");

    // Waits at most 5 s, which covers mission 2's 3 s objective. Both rows read "Patrol", so a
    // removal by name could take mission 1's row, which stands first. Comparing addresses reveals
    // which one went.
    for (int i = 0; i < 20 && missions->getActiveMissions().size() == 3; ++i)
        missions->update(0.25f);
    EXPECT_EQ(listRows(), (std::vector<const void*>{first}));
}

// Every key of a mission and its parts, set away from its default, reaches the mission; lists keep file
// order, unknown kinds are dropped, and characters give portraits in the GUI's "imageset/image" form.
TEST_F(MissionManagerTest, TheReaderTakesEveryKeyOfTheFile)
{
    // Two pages, of which only the first has a known type. The "shout" page must vanish, so the
    // one copy in preDialog counts as one page and the two copies in postDialog as two.
    const std::string dialog = "<dialog>" + value("dialogType", "left") + value("content", "Hello") +
                               value("content", "there") + value("character", "Vale") + value("imageSetName", "set") +
                               value("imageName", "img") + value("caption", "Cap") + "</dialog>" + "<dialog>" +
                               value("dialogType", "shout") + value("content", "dropped") + "</dialog>";
    // Valid and invalid parts are mixed to show that a bad one does not take its neighbours with
    // it. Of the four rewards, "resource" and the one without a type are dropped and two remain;
    // of the three objectives the middle one is dropped, and the message objective moves up to
    // index 1.
    auto missions = make(
        "<character>" + value("name", "Vale") + value("imageSetName", "kvPortraits") + value("imageName", "vale") +
        "</character><character>" + value("name", "Vale") + value("imageSetName", "x") + value("imageName", "y") +
        "</character>" +
        mission(12, followUps({4, 6}) + value("bNextMissionOverride", "1") + value("bRepeatPreMessage", "1") +
                        value("bCanSkip", "1") + value("bSilent", "1") +
                        "<preTrigger>" + value("triggerType", "stop_music") + "</preTrigger>" +
                        "<preTrigger>" + value("triggerType", "no_such_trigger") + "</preTrigger>" +
                        "<postTrigger>" + value("triggerType", "play_music") + "</postTrigger>" +
                        value("preCutscene", "a") + value("preCutscene", "b") + value("postCutscene", "c") +
                        "<reward>" + value("rewardType", "ship") + value("shipID", "kvCorvette") + "</reward>" +
                        "<reward>" + value("rewardType", "station") + value("stationID", "kvDefenseStation") +
                        value("rewardName", "Defence") + "</reward>" +
                        "<reward>" + value("rewardType", "resource") + "</reward>" +
                        "<reward>" + value("shipID", "kvFrigate") + "</reward>" + timeObjective(5) +
                        objective("no_such_objective") + objective("message") + "<preDialog>" + dialog +
                        "</preDialog><postDialog>" + dialog + dialog + "</postDialog>" +
                        value("missionHUDText", "hud 1") + value("missionHUDText", "hud 2") +
                        value("missionTacticalText", "map") + value("listName", "Twelve") +
                        value("summaryText", "sum")));
    ASSERT_TRUE(missions->isFileRead());
    EXPECT_EQ(missions->characterImage("Vale"), "kvPortraits/vale") << "the first of a name";
    EXPECT_EQ(missions->characterImage("Nobody"), "");
    // The mission is not forced, so it is found here and not in the start queue.
    ASSERT_EQ(missions->getLoadedMissions().size(), 1u);
    Mission& m = *missions->getLoadedMissions()[0];
    EXPECT_EQ(m.getMissionNumber(), 12);
    EXPECT_EQ(m.followUps(), (std::vector<int>{4, 6}));
    EXPECT_TRUE(m.overridesBanners());
    EXPECT_TRUE(m.repeatsPreMessage());
    EXPECT_TRUE(m.canSkip());
    EXPECT_TRUE(m.isSilent());
    EXPECT_FALSE(m.isForceActive());
    ASSERT_EQ(m.getPreTriggers().size(), 1u);
    EXPECT_EQ(m.getPreTriggers()[0]->getType(), TRIGGER_STOP_MUSIC);
    ASSERT_EQ(m.getPostTriggers().size(), 1u);
    EXPECT_EQ(m.getPostTriggers()[0]->getType(), TRIGGER_PLAY_MUSIC);
    EXPECT_EQ(m.getPreCutscenes(), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(m.getPostCutscenes(), (std::vector<std::string>{"c"}));
    ASSERT_EQ(m.getRewards().size(), 2u);
    EXPECT_EQ(m.getRewards()[0].rewardType, REWARD_SHIP);
    // This reward gives no rewardName, so the reader supplies the text for its type, while the
    // station below keeps the name from the file.
    EXPECT_EQ(m.getRewards()[0].name, "Ship: ");
    EXPECT_EQ(m.getRewards()[0].id, hashString("kvCorvette"));
    EXPECT_EQ(m.getRewards()[1].rewardType, REWARD_STATION);
    EXPECT_EQ(m.getRewards()[1].name, "Defence");
    EXPECT_EQ(m.getRewards()[1].id, hashString("kvDefenseStation"));
    ASSERT_EQ(m.getObjectives().size(), 2u);
    EXPECT_EQ(m.getObjectives()[0]->getType(), OBJECTIVE_TIME);
    EXPECT_EQ(m.getObjectives()[1]->getType(), OBJECTIVE_MESSAGE);
    ASSERT_EQ(m.getPreDialog().size(), 1u);
    EXPECT_EQ(m.getPostDialog().size(), 2u);
    const MissionDialog& page = m.getPreDialog()[0];
    EXPECT_EQ(page.position, DIALOG_LEFT);
    EXPECT_EQ(page.lines, (std::vector<std::string>{"Hello", "there"}));
    // The page names a character and also has an image and caption of its own. The reader keeps
    // all of them as written and leaves the choice between them to whoever shows the page.
    EXPECT_EQ(page.character, "Vale");
    EXPECT_EQ(page.imageSetName, "set");
    EXPECT_EQ(page.imageName, "img");
    EXPECT_EQ(page.caption, "Cap");
    EXPECT_EQ(m.getHudText(), (std::vector<std::string>{"hud 1", "hud 2"}));
    EXPECT_EQ(m.getTacticalText(), (std::vector<std::string>{"map"}));
    EXPECT_EQ(m.getListName(), "Twelve");
    EXPECT_EQ(m.getSummaryText(), (std::vector<std::string>{"sum"}));
}

// A malformed file is refused with its name; a missing one, or a name leading out of the folder, gives no
// missions.
TEST_F(MissionManagerTest, AMalformedFileThrowsAndAMissingOrStrayOneGivesNoMissions)
{
    // The mission element is never closed, so the parser fails on the text itself.
    files.write("broken", "<mission><missionNumber attr1=\"1\"/>");
    try
    {
        MissionManager(nullptr, files.folder, "broken", true);
        ADD_FAILURE() << "a malformed missions file must be refused";
    }
    catch (const std::runtime_error& e)
    {
        // Only std::runtime_error is caught. RapidXML's own parse_error derives directly from
        // std::exception and would get past this handler, so the manager has to turn it into an
        // error that carries the file name.
        EXPECT_NE(std::string(e.what()).find("broken.xml"), std::string::npos) << e.what();
    }
    EXPECT_FALSE(MissionManager(nullptr, files.folder, "absent", true).isFileRead());
    files.write("good", mission(1, FORCED));
    // The first name goes up one level and back into the same scratch folder, so it leads to the
    // file just written. It must be turned down for its form, not because nothing is there.
    for (const std::string& stray : std::vector<std::string>{"../" + files.folder.substr(files.folder.rfind('/') + 1) + "/good", "a/good", ""})
        EXPECT_FALSE(MissionManager(nullptr, files.folder, stray, true).isFileRead()) << stray;
    // The counterpart to the loop above: the same file under its plain name is read and its forced
    // mission queued, so the file was not the reason for the refusals.
    EXPECT_EQ(MissionManager(nullptr, files.folder, "good", true).getStartQueue().size(), 1u);
}

// While the mission screen is up only destructions and removals reach the objectives.
TEST_F(MissionManagerTest, TheMissionScreenHoldsBackAllButDestructions)
{
    auto missions = make(mission(1, FORCED + objective("key", value("keyID", "57")) +
                                        objective("upgrade", value("upgradeType", "2") + value("upgradeID", "7"))));
    // One update starts the mission and three more bring it to running.
    for (int i = 0; i < 4; ++i)
        missions->update(0.25f);
    const Mission* m = missions->getActiveMissions().at(0).get();
    ASSERT_EQ(m->getStage(), STAGE_RUNNING);
    missions->showMissionScreen();
    missions->onKey(OBJECTIVE_KEY, 57, false, false, false);
    missions->onUpgrade(OBJECTIVE_UPGRADE, 2, 7);
    EXPECT_FALSE(m->getObjectives()[0]->isCompleted());
    EXPECT_FALSE(m->getObjectives()[1]->isCompleted());
    missions->hideMissionScreen();
    // The same calls as before, now with the screen hidden. No update comes between them and the
    // checks, so the objectives must be marked complete within the calls themselves.
    missions->onKey(OBJECTIVE_KEY, 57, false, false, false);
    missions->onUpgrade(OBJECTIVE_UPGRADE, 2, 7);
    EXPECT_TRUE(m->getObjectives()[0]->isCompleted());
    EXPECT_TRUE(m->getObjectives()[1]->isCompleted());
}

// The save names each running mission's stage and completed objectives; a load hands them back to the same
// missions, leaves completed forced missions out of the start queue and skips numbers that name nothing.
TEST_F(MissionManagerTest, SavedProgressComesBackMissionByMission)
{
    // Each mission ends up in a different state: 5 completed, 1 running with the middle one of
    // three objectives done, 2 silent with its first done, 3 held at its dialog because nobody
    // closes it, and 4 never started.
    const std::string text =
        mission(5, FORCED) +
        mission(1, FORCED + value("listName", "One") + timeObjective(1000) + objective("key", value("keyID", "57")) +
                       timeObjective(1000)) +
        mission(2, FORCED + value("bSilent", "1") + objective("key", value("keyID", "30")) + timeObjective(1000)) +
        mission(3, FORCED + "<preDialog><dialog>" + value("dialogType", "title") + value("content", "Wait") +
                       "</dialog></preDialog>") +
        mission(4, timeObjective(1000));
    auto missions = make(text);
    // Four updates start the forced missions, and mission 5 finishes 19 updates later, on update
    // 23. Forty updates, or 10 s, leave room to spare and stay far below the 1000 s timers.
    for (int i = 0; i < 40; ++i)
        missions->update(0.25f);
    missions->onKey(OBJECTIVE_KEY, 57, false, false, false);
    missions->onKey(OBJECTIVE_KEY, 30, false, false, false);
    ASSERT_EQ(numbers(missions->getCompletedMissions()), (std::vector<int>{5}));
    ASSERT_EQ(numbers(missions->getActiveMissions()), (std::vector<int>{1, 2, 3}));
    std::ostringstream written;
    missions->save(written);
    // Both managers write to the same windows. The first is destroyed and the list emptied so that
    // the rows seen later can only come from the loaded one.
    missions.reset();
    resetListbox("Mission/Main/listMissions");

    // The section found below is a node owned by this document, so the document has to stay alive
    // until load() has returned.
    ParsedXml document(written.str());
    XmlNode* section = document.document.first_node("missions");
    ASSERT_NE(section, nullptr);
    EXPECT_EQ(readStringChild(section, "missionsPath"), files.folder);
    EXPECT_EQ(readStringChild(section, "missionsFile"), "missions");
    auto loaded = std::make_unique<MissionManager>(nullptr, files.folder, "missions", false);
    loaded->load(section);
    EXPECT_EQ(numbers(loaded->getCompletedMissions()), (std::vector<int>{5}));
    EXPECT_TRUE(loaded->getStartQueue().empty()) << "every forced mission was completed or active";
    EXPECT_EQ(numbers(loaded->getLoadedMissions()), (std::vector<int>{4}));
    ASSERT_EQ(numbers(loaded->getActiveMissions()), (std::vector<int>{1, 2, 3}));
    // Gives one flag per objective in file order, so the comparison also catches a completion
    // handed back to the wrong objective.
    const auto completedFlags = [](const Mission* m) {
        std::vector<bool> flags;
        for (const auto& o : m->getObjectives())
            flags.push_back(o->isCompleted());
        return flags;
    };
    const Mission* one = loaded->getActiveMissions()[0].get();
    const Mission* two = loaded->getActiveMissions()[1].get();
    const Mission* three = loaded->getActiveMissions()[2].get();
    EXPECT_EQ(one->getStage(), STAGE_RUNNING);
    EXPECT_EQ(completedFlags(one), (std::vector<bool>{false, true, false}));
    EXPECT_EQ(two->getStage(), STAGE_RUNNING);
    EXPECT_EQ(completedFlags(two), (std::vector<bool>{true, false}));
    EXPECT_EQ(three->getStage(), STAGE_PRE_DIALOG);
    EXPECT_EQ(listRows(), (std::vector<const void*>{one})) << "the silent one has no row after loading either";
    // The text begins with a blank and then takes each line followed by a break. The missions
    // running here have no HUD lines, so only the blank is left.
    EXPECT_EQ(windowText("HUD/txtMissionHUDText"), " ");

    // Saving the loaded state must give the same text again, which catches any saved value that
    // load() loses, changes or puts in another order.
    std::ostringstream again;
    loaded->save(again);
    EXPECT_EQ(again.str(), written.str());
}

// A save is the player's file: positions and stages that name nothing are skipped, and ids that name no
// mission leave the missions where the file put them.
TEST_F(MissionManagerTest, ALoadSkipsPositionsAndMissionsThatNameNothing)
{
    auto missions = make(mission(1, FORCED + timeObjective(1000) + timeObjective(1000)) + mission(2, timeObjective(5)),
                         false);
    // Mission 1 has two objectives, so 0 and 1 are the valid positions. Of the four listed, 2 is
    // past the end, -1 is below the start and 0.5 is no whole number, which leaves 1. Stage 12
    // does not exist, and missions 77 and 9 are not in the missions file.
    ParsedXml save("<missions><completed><missionID attr1=\"77\"/></completed><active>"
                   "<mission><missionID attr1=\"1\"/><missionStage attr1=\"3\"/><completedObjectives>"
                   "<position attr1=\"2\"/><position attr1=\"-1\"/><position attr1=\"0.5\"/><position attr1=\"1\"/>"
                   "</completedObjectives></mission>"
                   "<mission><missionID attr1=\"2\"/><missionStage attr1=\"12\"/></mission>"
                   "<mission><missionID attr1=\"9\"/><missionStage attr1=\"3\"/></mission>"
                   "</active></missions>");
    missions->load(save.document.first_node("missions"));
    // Mission 2 is not forced but becomes active because the save lists it. Its bad stage costs it
    // only the stage, not its place in the list.
    ASSERT_EQ(numbers(missions->getActiveMissions()), (std::vector<int>{1, 2}));
    const Mission* one = missions->getActiveMissions()[0].get();
    // Had 0.5 been cut down to 0, or -1 been moved up to it, this objective would be complete.
    EXPECT_FALSE(one->getObjectives()[0]->isCompleted());
    EXPECT_TRUE(one->getObjectives()[1]->isCompleted());
    EXPECT_EQ(missions->getActiveMissions()[1]->getStage(), STAGE_PRE_CUTSCENE);
    EXPECT_TRUE(missions->getCompletedMissions().empty());
}
