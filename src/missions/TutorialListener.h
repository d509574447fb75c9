// STAND-IN for a tutorial's key listener: it makes the tutorial's mission manager from the objective file
// and keeps the input devices the real listener watches. The missions work replaces this file with the
// listener that reports the tutorial's keys to its objectives.
#pragma once
#include <string>

class GameState;
namespace OIS { class JoyStick; class Keyboard; class Mouse; }

class TutorialListener
{
public:
    // Calls GameState::createMissionManager ("Data/Tutorials", objectiveFile, tutorial, new game).
    TutorialListener(GameState* gameState, OIS::Mouse* mouse, OIS::Keyboard* keyboard, OIS::JoyStick* joystick,
                     const std::string& objectiveFile);
    virtual ~TutorialListener();
    TutorialListener(const TutorialListener&) = delete;
    TutorialListener& operator=(const TutorialListener&) = delete;

    const std::string& getObjectiveFile() const { return objectiveFile; }

private:
    GameState* gameState;
    OIS::Mouse* mouse;
    OIS::Keyboard* keyboard;
    OIS::JoyStick* joystick;
    std::string objectiveFile;
};
