// Makes the tutorial's key presses visible to its key objectives: once a rendered frame it reports every
// watched key held down, with Shift, Ctrl and Alt, as a key event to the missions. Key objectives complete
// only on these events, so they belong to tutorials.
#pragma once
#include <array>
#include <string>

#include <OgreFrameListener.h>

class GameState;
namespace OIS { class JoyStick; class Keyboard; class Mouse; }

class TutorialListener : public Ogre::FrameListener
{
public:
    // The watched keys in the order they are reported (OIS key codes). The 0 key comes last: it is the
    // key objective's default key, and a tutorial that leaves "keyID" out must still be playable.
    static constexpr std::array<int, 50> WATCHED_KEYS = {
        57, 2,  59, 60, 61, 62, 63, 64, 65, 66, 14, 13, 12, 43, 30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37,
        38, 50, 49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44, 15, 29, 52, 51, 197, 27, 26, 28, 211, 11};

    // Registers with OGRE's root (when there is one) and asks the game for the tutorial's missions
    // (GameState::createMissionManager: "Data/Tutorials", the objective file, a tutorial, a new game).
    TutorialListener(GameState* gameState, OIS::Mouse* mouse, OIS::Keyboard* keyboard, OIS::JoyStick* joystick,
                     const std::string& objectiveFile);
    ~TutorialListener() override;
    TutorialListener(const TutorialListener&) = delete;
    TutorialListener& operator=(const TutorialListener&) = delete;

    // Polls the keys; rendering always goes on.
    bool frameStarted(const Ogre::FrameEvent& event) override;
    // One poll: nothing while the game is paused, else GameState::notifyKey for each watched key held.
    void pollKeys();

    const std::string& getObjectiveFile() const { return objectiveFile; }

private:
    OIS::Keyboard* keyboard;
    bool shift = false;
    bool ctrl = false;
    bool alt = false;
    GameState* gameState;
    std::string objectiveFile;
    bool registered = false;
};
