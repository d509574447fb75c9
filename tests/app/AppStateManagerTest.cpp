/*
 * Checks the state stack and the main loop of AppStateManager without a real window, clock or game
 * state. FakeState writes its enter, exit, pause and resume calls into one journal shared by the
 * fixture's states, so a single list shows the order across states. ScriptedHost stands in for
 * window, input and time: the loop asks it whether the pass is active, and only the end of a pass
 * moves its clock on. LogCapture listens on OGRE's default log for what the loop writes as it
 * ends.
 */
#include "app/AppState.h"
#include "app/AppStateManager.h"
#include "app/FrameTimeLog.h"

#include <OgreLog.h>
#include <OgreLogManager.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <unistd.h>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using Journal = std::vector<std::string>;

// Records every call the manager makes, so the tests can check the order across states.
class FakeState : public AppState
{
public:
    FakeState(std::string name, Journal& journal, bool agreesToPause = true)
        : mName(std::move(name)), mJournal(journal), mAgreesToPause(agreesToPause)
    {
    }

    void enter() override
    {
        // Noted before the throw, so the journal shows the call even when entering fails.
        note("enter");
        if (throwInEnter)
            throw std::runtime_error(mName + " failed to enter");
    }
    void exit() override
    {
        note("exit");
        if (throwInExit)
            throw std::runtime_error(mName + " failed to leave");
        if (throwOtherInExit)
            throw 42; // not a std::exception: shut-down must still swallow it
    }
    bool pause() override
    {
        note("pause");
        // A state built with true answers by itself; one built with false passes the question on
        // to the base class.
        return mAgreesToPause ? true : AppState::pause();
    }
    void resume() override { note("resume"); }
    void update(double milliseconds) override
    {
        // Stored before the callback runs, so a callback that reads updates.size() counts the
        // update in progress: it sees 1 during the first.
        updates.push_back(milliseconds);
        if (onUpdate)
            onUpdate();
    }

    bool keyPressed(const OIS::KeyEvent&) override { return true; }
    bool keyReleased(const OIS::KeyEvent&) override { return true; }
    bool mouseMoved(const OIS::MouseEvent&) override { return true; }
    bool mousePressed(const OIS::MouseEvent&, OIS::MouseButtonID) override { return true; }
    bool mouseReleased(const OIS::MouseEvent&, OIS::MouseButtonID) override { return true; }
    bool buttonPressed(const OIS::JoyStickEvent&, int) override { return true; }
    bool buttonReleased(const OIS::JoyStickEvent&, int) override { return true; }
    bool axisMoved(const OIS::JoyStickEvent&, int) override { return true; }

    bool throwInEnter = false;
    bool throwInExit = false;
    bool throwOtherInExit = false;
    std::vector<double> updates;
    std::function<void()> onUpdate;

private:
    void note(const char* call) { mJournal.push_back(mName + "." + call); }
    std::string mName;
    Journal& mJournal;
    bool mAgreesToPause;
};

class StateStackTest : public ::testing::Test
{
protected:
    // Members go in reverse order: the manager leaves the states still on its stack when it goes, so it is
    // declared after them, and the states journal into the journal, so it comes first.
    Journal journal;
    FakeState menu{"menu", journal};
    FakeState game{"game", journal};
    // Keeps the base pause, which refuses every push over it.
    FakeState stubborn{"stubborn", journal, false};
    // Held by pointer so that a test can destroy the manager midway and then read what its
    // shut-down wrote into the journal.
    std::unique_ptr<AppStateManager> manager = std::make_unique<AppStateManager>();
};

TEST_F(StateStackTest, PushPausesTheTopAndEntersTheNewState)
{
    manager->changeAppState(&menu);
    EXPECT_TRUE(manager->pushAppState(&game));
    EXPECT_EQ(journal, (Journal{"menu.enter", "menu.pause", "game.enter"}));
    EXPECT_EQ(manager->getActiveStates(), (std::vector<AppState*>{&menu, &game}));
}

TEST_F(StateStackTest, PushRefusedByTheTopLeavesTheStackAlone)
{
    manager->changeAppState(&stubborn);
    journal.clear();
    // The top state is asked first, and its refusal ends the push before game is entered, so
    // nothing has to be undone.
    EXPECT_FALSE(manager->pushAppState(&game));
    EXPECT_EQ(journal, (Journal{"stubborn.pause"}));
    EXPECT_EQ(manager->getActiveStates(), (std::vector<AppState*>{&stubborn}));
}

TEST_F(StateStackTest, PopResumesTheStateBelowAndPoppingTheLastRequestsShutdown)
{
    manager->changeAppState(&menu);
    manager->pushAppState(&game);
    journal.clear();

    manager->popAppState();
    EXPECT_EQ(journal, (Journal{"game.exit", "menu.resume"}));
    EXPECT_FALSE(manager->isShutdownRequested());

    // No state is left to resume after this pop, so the manager asks for shutdown instead.
    manager->popAppState();
    EXPECT_TRUE(manager->getActiveStates().empty());
    EXPECT_TRUE(manager->isShutdownRequested());
}

TEST_F(StateStackTest, PopOnAnEmptyStackOnlyRequestsShutdown)
{
    manager->popAppState();
    EXPECT_TRUE(journal.empty());
    EXPECT_TRUE(manager->isShutdownRequested());
}

TEST_F(StateStackTest, ChangeReplacesTheTopOrJustEntersOnAnEmptyStack)
{
    manager->changeAppState(&menu);
    EXPECT_EQ(journal, (Journal{"menu.enter"}));
    // The old top leaves before the new one enters, and a replacement involves neither pause nor
    // resume.
    manager->changeAppState(&game);
    EXPECT_EQ(journal, (Journal{"menu.enter", "menu.exit", "game.enter"}));
    EXPECT_EQ(manager->getActiveStates(), (std::vector<AppState*>{&game}));
}

TEST_F(StateStackTest, FindByNameTakesTheFirstExactMatch)
{
    manager->manageAppState("MenuState", &menu);
    // A second registration under a taken name is accepted but stays hidden behind the first: both
    // lookups below still give menu.
    manager->manageAppState("MenuState", &game);
    menu.parent = manager.get();
    EXPECT_EQ(manager->findByName("MenuState"), &menu);
    EXPECT_EQ(menu.findStateByName("MenuState"), &menu);
    EXPECT_EQ(manager->findByName("menustate"), nullptr);
    EXPECT_EQ(manager->findByName("GameState"), nullptr);
    EXPECT_TRUE(journal.empty()) << "registering enters nothing";
}

TEST_F(StateStackTest, ShutdownExitsTheStackedStatesTopFirst)
{
    manager->changeAppState(&menu);
    manager->pushAppState(&game);
    journal.clear();
    manager.reset();
    EXPECT_EQ(journal, (Journal{"game.exit", "menu.exit"}));
}

TEST_F(StateStackTest, AStateWhoseEnterThrewIsStillExitedAndAThrowingExitDoesNotEscape)
{
    manager->changeAppState(&menu);
    game.throwInEnter = true;
    game.throwInExit = true;
    menu.throwOtherInExit = true;
    // The exception reaches the caller, yet game stays on the stack, as the game.exit in the
    // journal below shows. A state's exit must therefore cope with an enter that did not finish.
    EXPECT_THROW(manager->pushAppState(&game), std::runtime_error);
    journal.clear();
    // Two exits throw in a row here, a runtime_error from game and an int from menu; the first
    // must not keep menu from being left.
    EXPECT_NO_THROW(manager.reset());
    EXPECT_EQ(journal, (Journal{"game.exit", "menu.exit"}));
}

// A scripted window and clock: each pass costs the given milliseconds, an inactive pass sleeps.
class ScriptedHost : public MainLoopHost
{
public:
    struct Pass
    {
        bool active;
        double cost;
    };
    explicit ScriptedHost(std::vector<Pass> script) : mScript(std::move(script)) {}

    // Passes count from 0, so closeAtPass = 2 lets passes 0 and 1 run; a negative value keeps the
    // window open.
    bool isWindowClosed() override { return closeAtPass >= 0 && mPass >= size_t(closeAtPass); }
    void pumpMessages() override {}
    bool isWindowActive() override { return current().active; }
    void waitWhileInactive() override
    {
        // An inactive pass takes a fixed 1000 ms whatever cost the script gives it, so time
        // wrongly counted as a frame would stand out in the results.
        mClock += 1000;
        ++mPass;
    }
    void captureInput() override
    {
        if (onCapture)
            onCapture();
    }
    void finishFrame(double) override
    {
        // The cost is read before mPass moves on, otherwise the frame would be charged with the
        // next pass's cost.
        mClock += current().cost;
        ++mPass;
        ++framesRendered;
    }
    double nowMilliseconds() override { return mClock; }

    int closeAtPass = -1;
    int framesRendered = 0;
    std::function<void()> onCapture;

private:
    // Past the end of the script each pass is active and costs 5 ms, so an empty script runs on
    // until a state or closeAtPass ends the loop.
    Pass current() const { return mPass < mScript.size() ? mScript[mPass] : Pass{true, 5}; }
    std::vector<Pass> mScript;
    size_t mPass = 0;
    double mClock = 0;
};

// Collects what the manager logs.
class LogCapture : public Ogre::LogListener
{
public:
    LogCapture()
    {
        // OGRE allows one LogManager per process, so one is made here only if no earlier code did;
        // a manager that was already there is left alone.
        if (!Ogre::LogManager::getSingletonPtr())
            mOwnManager = std::make_unique<Ogre::LogManager>();
        auto* logs = Ogre::LogManager::getSingletonPtr();
        // The last argument suppresses the file, so the messages reach the listeners without a log
        // being written to disk.
        if (!logs->getDefaultLog())
            logs->createLog("AppTest.log", true, false, true);
        logs->getDefaultLog()->addListener(this);
    }
    // The body runs before mOwnManager is destroyed, so the log still exists when the listener is
    // taken off it.
    ~LogCapture() override { Ogre::LogManager::getSingleton().getDefaultLog()->removeListener(this); }
    void messageLogged(const Ogre::String& message, Ogre::LogMessageLevel, bool, const Ogre::String&,
                       bool&) override
    {
        lines.push_back(message);
    }
    std::vector<std::string> lines;

private:
    std::unique_ptr<Ogre::LogManager> mOwnManager;
};

TEST_F(StateStackTest, MainLoopPassesThePreviousActivePassDurationAndSkipsInactivePasses)
{
    // The first update gets 1 because no pass came before it. The two sleeps add 2000 ms to the
    // clock, but the update after them still gets 16, the cost of the last active pass. The fourth
    // update lies past the script and gets 7; it pops the only state, and its frame is still
    // finished, which makes four frames.
    ScriptedHost host({{true, 16}, {false, 0}, {false, 0}, {true, 40}, {true, 7}});
    menu.onUpdate = [&] {
        if (menu.updates.size() == 4)
            manager->popAppState();
    };
    LogCapture log;
    manager->start(&menu, host);

    EXPECT_EQ(menu.updates, (std::vector<double>{1, 16, 40, 7}));
    EXPECT_EQ(host.framesRendered, 4);
    // Keeps the index below from wrapping round when fewer than two lines were logged.
    ASSERT_GE(log.lines.size(), 2u);
    EXPECT_EQ(log.lines[log.lines.size() - 2], "Main loop quit");
    EXPECT_EQ(log.lines.back(), "Shutdown OGRE...");
}

// Each line: when the frame started after the first, the time from the frame shown before, the top state, and
// the loading-screen mark for the frame that showed one. Waiting for an inactive window is no frame.
TEST_F(StateStackTest, MainLoopWritesEveryShownFrameWithItsStateAndMarks)
{
    const std::filesystem::path file = std::filesystem::temp_directory_path() /
                                       ("kvFrameTimes" + std::to_string(::getpid()) + ".log");
    {
        // The inner block ends the log's life before the file is read back, so that everything
        // written is in it.
        FrameTimeLog frameTimes(file.string());
        manager->setFrameTimeLog(&frameTimes);
        manager->manageAppState("MenuState", &menu);
        ScriptedHost host({{true, 16}, {true, 40}, {false, 0}, {true, 7}, {true, 9}});
        menu.onUpdate = [&] {
            if (menu.updates.size() == 4)
                frameTimes.noteLoadingScreen();
            if (menu.updates.size() == 5)
                manager->popAppState();
        };
        manager->start(&menu, host);
    }
    std::ifstream in(file);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    std::filesystem::remove(file);
    // The first frame ends at 16 ms and is the zero point. The second runs from 16 to 56, hence
    // 0.000 and 40.00. The sleep lasts until 1056, and the 7 ms frame after it gets no line but
    // sets a new start at 1063: 1063 - 16 gives 1.047. The last frame starts at 1072, hence 1.056,
    // and shows "none" because its update popped the state.
    EXPECT_EQ(lines, (std::vector<std::string>{"0.000 40.00 MenuState", "1.047 9.00 MenuState load", "1.056 5.00 none"}));
}

TEST_F(StateStackTest, ClosedWindowEndsTheLoopWithTheStatesStillStacked)
{
    ScriptedHost host({});
    host.closeAtPass = 2;
    menu.onUpdate = [&] {
        if (menu.updates.size() == 1)
            manager->pushAppState(&game);
    };
    manager->start(&menu, host);
    EXPECT_EQ(manager->getActiveStates(), (std::vector<AppState*>{&menu, &game}));
    journal.clear();
    manager.reset();
    EXPECT_EQ(journal, (Journal{"game.exit", "menu.exit"}));
}

TEST_F(StateStackTest, LastStatePoppedDuringInputIsNotUpdatedAfterwards)
{
    ScriptedHost host({});
    // Input is captured before the update within a pass, so the stack is already empty when the
    // loop would update its top.
    host.onCapture = [&] { manager->popAppState(); };
    manager->start(&menu, host);
    EXPECT_TRUE(menu.updates.empty());
    EXPECT_TRUE(manager->getActiveStates().empty());
}

TEST_F(StateStackTest, AStateThatIsNotRegisteredIsNeitherPushedNorChangedTo)
{
    manager->changeAppState(&menu);
    // The lookup gives nullptr for an unknown name. The push must turn it down before pausing
    // menu, or menu would stay paused with no state above it.
    EXPECT_FALSE(manager->pushAppState(manager->findByName("GameState")));
    manager->changeAppState(nullptr);
    EXPECT_EQ(journal, (Journal{"menu.enter"}));
    EXPECT_EQ(manager->getActiveStates(), (std::vector<AppState*>{&menu}));
    ScriptedHost host({});
    EXPECT_THROW(AppStateManager().start(nullptr, host), std::invalid_argument);
}

} // namespace
