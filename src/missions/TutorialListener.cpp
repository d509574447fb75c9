// STAND-IN for a tutorial's key listener (see TutorialListener.h): the missions work replaces this file.
#include "missions/TutorialListener.h"

#include "game/GameState.h"

namespace {

const char* const TUTORIALS_DIRECTORY = "Data/Tutorials";

} // namespace

TutorialListener::TutorialListener(GameState* gameState, OIS::Mouse* mouse, OIS::Keyboard* keyboard,
                                   OIS::JoyStick* joystick, const std::string& objectiveFile)
    : gameState(gameState), mouse(mouse), keyboard(keyboard), joystick(joystick), objectiveFile(objectiveFile)
{
    if (gameState)
        gameState->createMissionManager(TUTORIALS_DIRECTORY, objectiveFile, true, true);
}

TutorialListener::~TutorialListener() = default;
