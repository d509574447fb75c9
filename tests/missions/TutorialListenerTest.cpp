// A tutorial's listener: it makes the tutorial's mission manager and reports the watched keys held down,
// with their modifiers, as key events.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include <OISKeyboard.h>

#include "game/GameState.h"
#include "MissionFiles.h"
#include "ScriptElements.h"
#include "missions/Mission.h"
#include "missions/MissionManager.h"
#include "missions/TutorialListener.h"

using namespace missiontest;

namespace {

class HeldKeys : public OIS::Keyboard
{
public:
    HeldKeys() : OIS::Keyboard("test", false, 0, nullptr) {}
    void hold(int key) { held.insert(key); }
    void setModifiers(unsigned int modifiers) { mModifiers = modifiers; }

    bool isKeyDown(OIS::KeyCode key) const override { return held.count(key) != 0; }
    const std::string& getAsString(OIS::KeyCode) override { return name; }
    void copyKeyStates(char keys[256]) const override
    {
        for (int i = 0; i < 256; ++i)
            keys[i] = held.count(i) ? 1 : 0;
    }
    void setBuffered(bool) override {}
    void capture() override {}
    OIS::Interface* queryInterface(OIS::Interface::IType) override { return nullptr; }
    void _initialize() override {}

private:
    std::set<int> held;
    std::string name = "key";
};

// Gives the game missions of one running mission whose key objectives are these (each the keys of one
// "objective" element after its type); answers the mission.
const Mission* keyMission(GameState& game, const MissionFiles& files, const std::vector<std::string>& objectives)
{
    std::string text = "<mission>" + value("bForceActive", "1");
    for (const std::string& keys : objectives)
        text += "<objective>" + value("objectiveType", "key") + keys + "</objective>";
    game.createMissionManager(files.folder, files.write("keys", text + "</mission>"), true, true);
    for (int i = 0; i < 4; ++i)
        game.getMissionManager()->update(0.25f);
    return game.getMissionManager()->getActiveMissions().at(0).get();
}

std::vector<bool> completed(const Mission* mission)
{
    std::vector<bool> flags;
    for (const auto& objective : mission->getObjectives())
        flags.push_back(objective->isCompleted());
    return flags;
}

std::string key(int code, const std::string& modifiers = "")
{
    return value("keyID", std::to_string(code)) + modifiers;
}

} // namespace

TEST(TutorialListener, MakesATutorialMissionManagerFromItsObjectiveFile)
{
    GameState game;
    {
        TutorialListener listener(&game, nullptr, nullptr, nullptr, "01-flightBasicsMissions");
        MissionManager* missions = game.getMissionManager();
        ASSERT_NE(missions, nullptr);
        EXPECT_TRUE(missions->isTutorial());
        EXPECT_TRUE(missions->isNewGame());
        EXPECT_EQ(missions->getMissionsPath(), "Data/Tutorials");
        EXPECT_EQ(missions->getMissionsFile(), "01-flightBasicsMissions");
        EXPECT_TRUE(missions->isFileRead());
        listener.pollKeys(); // no keyboard: nothing to report
    }
    EXPECT_NE(game.getMissionManager(), nullptr) << "the game owns the manager, not the listener";
}

// Ctrl+1 is two events in one frame, 2 and 29, both with Ctrl; Shift and Alt come with every key held; a
// key outside the table is never reported; the 0 key is; nothing while paused.
TEST(TutorialListener, ReportsHeldKeysWithTheirModifiers)
{
    MissionFiles files;
    const std::string ctrl = value("bRequiresCtrl", "1");
    const std::string shiftAlt = value("bRequiresShift", "1") + value("bRequiresAlt", "1");
    {
        GameState game;
        HeldKeys keyboard;
        TutorialListener listener(&game, nullptr, &keyboard, nullptr, "01-flightBasicsMissions");
        const Mission* mission = keyMission(game, files, {key(2, ctrl), key(29, ctrl), key(3), key(2, shiftAlt)});
        keyboard.hold(29); // left Ctrl
        keyboard.hold(2);  // the 1 key
        keyboard.setModifiers(OIS::Keyboard::Ctrl);
        listener.pollKeys();
        EXPECT_EQ(completed(mission), (std::vector<bool>{true, true, false, false}));
    }
    {
        GameState game;
        HeldKeys held;
        TutorialListener listener(&game, nullptr, &held, nullptr, "01-flightBasicsMissions");
        const Mission* mission = keyMission(game, files, {key(57, shiftAlt), key(17, shiftAlt), key(197), key(211),
                                                          key(11, shiftAlt), key(3), key(17, ctrl)});
        for (int code : {11, 211, 17, 57, 3 /* the 2 key: not watched */, 197})
            held.hold(code);
        held.setModifiers(OIS::Keyboard::Shift | OIS::Keyboard::Alt);
        game.pauseGame();
        listener.pollKeys();
        EXPECT_EQ(completed(mission), std::vector<bool>(7, false)) << "nothing while paused";
        game.unpauseGame();
        listener.pollKeys();
        EXPECT_EQ(completed(mission), (std::vector<bool>{true, true, true, true, true, false, false}));
    }
}
