// Keys, mouse and joystick of the running game: what reaches the GUI, the player's ship and the tactical map.
#include "game/GameState.h"

#include "app/OgreFramework.h"

bool GameState::keyPressed(const OIS::KeyEvent& event)
{
    OgreFramework& framework = OgreFramework::getSingleton();
    if (framework.keyboard->isKeyDown(OIS::KC_ESCAPE))
        quitRequested = true;
    else
        framework.keyPressed(event);
    return true;
}

bool GameState::keyReleased(const OIS::KeyEvent& event)
{
    return OgreFramework::getSingleton().keyReleased(event);
}

bool GameState::mouseMoved(const OIS::MouseEvent&) { return true; }
bool GameState::mousePressed(const OIS::MouseEvent&, OIS::MouseButtonID) { return true; }
bool GameState::mouseReleased(const OIS::MouseEvent&, OIS::MouseButtonID) { return true; }
bool GameState::buttonPressed(const OIS::JoyStickEvent&, int) { return true; }
bool GameState::buttonReleased(const OIS::JoyStickEvent&, int) { return true; }
bool GameState::axisMoved(const OIS::JoyStickEvent&, int) { return true; }
