// A tutorial's listener: it makes the tutorial's mission manager and reports the watched keys held down,
// with their modifiers, as key events.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include <OISKeyboard.h>

#include "game/GameState.h"
#include "missions/MissionManager.h"
#include "missions/TutorialListener.h"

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

// The key events the manager received as "key shift ctrl alt".
std::vector<std::string> keyEvents(const GameState& game)
{
    std::vector<std::string> events;
    for (const MissionManager::ObjectiveEvent& event : game.getMissionManager()->getObjectiveEvents())
    {
        EXPECT_EQ(event.kind, "key");
        EXPECT_EQ(event.objectiveType, 3);
        events.push_back(std::to_string(event.values[0]) + " " + std::to_string(event.values[1]) + " " +
                         std::to_string(event.values[2]) + " " + std::to_string(event.values[3]));
    }
    return events;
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
        EXPECT_TRUE(missions->getObjectiveEvents().empty());
    }
    EXPECT_NE(game.getMissionManager(), nullptr) << "the game owns the manager, not the listener";
}

// Ctrl+1 is two events in one frame, 2 and 29, both with Ctrl; keys held together come in table order,
// the 0 key last; a key outside the table is never reported; nothing while paused.
TEST(TutorialListener, ReportsHeldKeysInTableOrderWithTheirModifiers)
{
    GameState game;
    HeldKeys keyboard;
    TutorialListener listener(&game, nullptr, &keyboard, nullptr, "01-flightBasicsMissions");

    keyboard.hold(29); // left Ctrl
    keyboard.hold(2);  // the 1 key
    keyboard.setModifiers(OIS::Keyboard::Ctrl);
    listener.pollKeys();
    EXPECT_EQ(keyEvents(game), (std::vector<std::string>{"2 0 1 0", "29 0 1 0"}));

    GameState second;
    HeldKeys held;
    TutorialListener secondListener(&second, nullptr, &held, nullptr, "01-flightBasicsMissions");
    for (int key : {11, 211, 17, 57, 3 /* the 2 key: not watched */, 197})
        held.hold(key);
    held.setModifiers(OIS::Keyboard::Shift | OIS::Keyboard::Alt);
    secondListener.pollKeys();
    secondListener.pollKeys();
    const std::vector<std::string> frame = {"57 1 0 1", "17 1 0 1", "197 1 0 1", "211 1 0 1", "11 1 0 1"};
    std::vector<std::string> twice = frame;
    twice.insert(twice.end(), frame.begin(), frame.end());
    EXPECT_EQ(keyEvents(second), twice) << "a key held down is reported every frame";

    second.pauseGame();
    secondListener.pollKeys();
    EXPECT_EQ(keyEvents(second).size(), twice.size()) << "nothing while paused";
}
