// The two shipped tutorials played headless from their first lesson to their last, as a cadet would: each key
// lesson's keys pressed on a keyboard the game listens to (the game handles the press, then the rendered
// frame lets the tutorial's listener see the key held), the flying and the fighting done where a lesson asks
// for it. Every lesson must start after the one before and complete; a lesson that can never complete is a
// tutorial the player cannot finish.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <OISKeyboard.h>
#include <OgreFrameListener.h>
#include <OgreRoot.h>

#include "GameFixture.h"
#include "support/FakeKeyboard.h"
#include "MissionOpenings.h"
#include "OpeningMinute.h"
#include "world/PhysicalObject.h"
#include "world/WorldManager.h"

namespace {

using HeldKeys = kvtest::FakeKeyboard;

class TutorialPlayTest : public gametest::GameFixture
{
protected:
    void TearDown() override
    {
        GameFixture::TearDown();
        framework.keyboard = nullptr;
    }

    WorldManager* world() const { return game->getWorldManager(); }

    void startTutorial(const std::string& worldFile, const std::string& objectiveFile)
    {
        framework.keyboard = &keys;
        setLaunch(LAUNCH_TUTORIAL, worldFile, objectiveFile);
        enterGame();
        ASSERT_TRUE(gameRunning()) << menuMessage();
        ASSERT_NE(game->getMissionManager(), nullptr);
        finishFadeIn();
        ASSERT_TRUE(gameRunning()) << menuMessage();
        ASSERT_EQ(game->getMissionManager()->getMissionsFile(), objectiveFile);
    }

    std::vector<int> numbers(const std::vector<std::unique_ptr<Mission>>& missions) const
    {
        std::vector<int> found;
        for (const auto& mission : missions)
            found.push_back(mission->getMissionNumber());
        std::sort(found.begin(), found.end());
        return found;
    }
    std::vector<int> active() const { return numbers(game->getMissionManager()->getActiveMissions()); }
    std::vector<int> completed() const { return numbers(game->getMissionManager()->getCompletedMissions()); }

    // The lesson's opening (its cutscene and dialog, skipped with Escape) played until it runs its objectives.
    void beginLesson(int number)
    {
        gametest::playPastMissionOpenings(*game);
        ASSERT_EQ(active(), std::vector<int>{number});
    }

    // One rendered frame after the game's update, as the main loop runs them: the frame listeners, the
    // tutorial's among them, see the keys held now.
    void frame()
    {
        game->update(20.0);
        Ogre::FrameEvent event{};
        event.timeSinceLastFrame = 0.02f;
        framework.root->_fireFrameStarted(event);
    }

    // A press as a player makes it: the device reports the key, the game handles it, and the key stays
    // down for a few frames before it is let go.
    void press(OIS::KeyCode key, unsigned int modifiers = 0)
    {
        keys.setModifiers(modifiers);
        keys.hold(key);
        game->keyPressed(OIS::KeyEvent(&keys, key, 0));
        for (int i = 0; i < 3; ++i)
            frame();
        keys.letGo(key);
        game->keyReleased(OIS::KeyEvent(&keys, key, 0));
        keys.setModifiers(0);
        frame();
    }

    // Frames (with their rendered part), dialogs and cutscenes skipped, until the lesson is among the
    // completed ones.
    bool playUntilCompleted(int number, double seconds = 60.0)
    {
        auto done = [&] {
            const std::vector<int> finished = completed();
            return std::find(finished.begin(), finished.end(), number) != finished.end();
        };
        for (int i = 0; i < seconds * 50.0 && gameRunning(); ++i)
        {
            if (done())
                return true;
            if (game->getMode() == GAME_MODE_CUTSCENE || game->getMode() == GAME_MODE_MISSION_DIALOG)
                game->onEscape();
            frame();
        }
        return done();
    }

    // The ship put where a lesson wants it: flying there by hand is the flight model's business, not the
    // tutorial's.
    void place(const char* name, const Ogre::Vector3& position)
    {
        PhysicalObject* ship = world()->findObjectByName(name);
        ASSERT_NE(ship, nullptr) << name;
        ship->setPosition(position);
    }
    Ogre::Vector3 positionOf(const char* name)
    {
        const PhysicalObject* object = world()->findObjectByName(name);
        EXPECT_NE(object, nullptr) << name;
        return object ? object->getPosition() : Ogre::Vector3::ZERO;
    }

    // The combat tutorial's lessons before its fight: targeting, the tactical map, the wing's orders. A cadet
    // may read the first lesson for a while before pressing its key.
    void takeTheCombatLessonsBeforeTheFight(double secondsReading = 0.0)
    {
        beginLesson(1);
        for (int i = 0; i < secondsReading * 50.0; ++i)
            frame();
        press(OIS::KC_T);
        ASSERT_TRUE(playUntilCompleted(1)) << "the nearest hostile targeted";

        // The press that opens the map is the lesson: the key is still held while the map shows.
        beginLesson(2);
        press(OIS::KC_SPACE);
        EXPECT_EQ(game->getMode(), GAME_MODE_TACTICAL);
        ASSERT_TRUE(playUntilCompleted(2)) << "the tactical map";

        beginLesson(3);
        ASSERT_EQ(game->getMode(), GAME_MODE_TACTICAL);
        press(OIS::KC_T);
        EXPECT_EQ(active(), std::vector<int>{3}) << "the wait order alone is half the lesson";
        press(OIS::KC_A, OIS::Keyboard::Shift);
        ASSERT_TRUE(playUntilCompleted(3)) << "the wing commanded and waiting";
    }

    HeldKeys keys;
};

TEST_F(TutorialPlayTest, FlightBasicsPlaysFromThrustToComingHome)
{
    startTutorial("01-flightBasics", "01-flightBasicsMissions");

    beginLesson(1);
    press(OIS::KC_W);
    ASSERT_TRUE(playUntilCompleted(1)) << "thrust";

    beginLesson(2);
    press(OIS::KC_Z);
    EXPECT_EQ(active(), std::vector<int>{2}) << "one roll is half the lesson";
    press(OIS::KC_C);
    ASSERT_TRUE(playUntilCompleted(2)) << "roll";

    beginLesson(3);
    press(OIS::KC_EQUALS);
    press(OIS::KC_TAB);
    press(OIS::KC_F);
    ASSERT_TRUE(playUntilCompleted(3)) << "throttle, afterburner, smart thrust";

    beginLesson(4);
    for (const char* rock : {"Marker Rock 1", "Marker Rock 2", "Marker Rock 3"})
    {
        place("Trainee", positionOf(rock) + Ogre::Vector3(0, 300, 0));
        for (int i = 0; i < 50; ++i) // the missions look at their objectives a few times a second
            frame();
    }
    ASSERT_TRUE(playUntilCompleted(4)) << "the course";

    beginLesson(5);
    const PhysicalObject* post = world()->findObjectByName("Training Post");
    ASSERT_NE(post, nullptr);
    place("Trainee", post->getPosition() + post->getOrientation() * Ogre::Vector3(0, 0, -600));
    for (int i = 0; i < 50; ++i)
        frame();
    press(OIS::KC_BACKSLASH);
    ASSERT_TRUE(playUntilCompleted(5)) << "home";

    EXPECT_TRUE(active().empty());
    EXPECT_EQ(completed(), (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_TRUE(gameRunning());
}

TEST_F(TutorialPlayTest, CombatBasicsPlaysFromTargetingToBothCorvettesDown)
{
    startTutorial("02-combatBasics", "02-combatBasicsMissions");
    takeTheCombatLessonsBeforeTheFight();
    if (HasFatalFailure())
        return;

    // The fight itself is the ships' and weapons' business: the corvettes are taken out through the world.
    beginLesson(4);
    for (const char* raider : {"Raider 1", "Raider 2"})
        if (PhysicalObject* ship = world()->findObjectByName(raider))
            world()->destroyObject(ship, true, false);
    ASSERT_TRUE(playUntilCompleted(4)) << "both corvettes down";

    EXPECT_TRUE(active().empty());
    EXPECT_EQ(completed(), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_TRUE(gameRunning());
}

// The corvettes wait dead ahead, untouched, through the lessons however long the cadet reads; the last
// lesson's fight then comes to the cadet: they meet the Leader and both wingmen in its first minute.
TEST_F(TutorialPlayTest, CombatBasicsCorvettesWaitForTheLastLessonThenMeetTheLeaderAndItsWing)
{
    startTutorial("02-combatBasics", "02-combatBasicsMissions");
    if (HasFatalFailure())
        return;
    const std::map<std::string, Ogre::Vector3> waiting{{"Raider 1", positionOf("Raider 1")},
                                                       {"Raider 2", positionOf("Raider 2")}};
    takeTheCombatLessonsBeforeTheFight(40.0);
    if (HasFatalFailure())
        return;
    beginLesson(4);
    for (const auto& [name, position] : waiting)
    {
        const PhysicalObject* raider = world()->findObjectByName(name);
        ASSERT_NE(raider, nullptr) << name << " was destroyed during the lessons";
        EXPECT_LT(raider->getPosition().distance(position), 100.0f) << name << " left its place";
        EXPECT_EQ(raider->getHealth(), raider->getMaxHealth()) << name << " was in a fight already";
    }
    gametest::expectTheFightComesOn(
        gametest::flyTheOpeningMinute(*game, {"Wing 1", "Wing 2", "Raider 1", "Raider 2"}, "pirates"));
}

} // namespace
