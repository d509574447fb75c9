/*
 * Ties key polling to OGRE's render loop: construction registers the listener and then asks the
 * game for the missions, and frameStarted runs one poll per frame. A poll reads the modifiers once
 * and passes the same three values with every key it reports.
 */
#include "missions/TutorialListener.h"

#include <OISKeyboard.h>
#include <OgreRoot.h>

#include "game/GameState.h"
#include "missions/Objective.h"

namespace {

const char* const TUTORIALS_DIRECTORY = "Data/Tutorials";

} // namespace

TutorialListener::TutorialListener(GameState* gameState, OIS::Mouse* /*mouse*/, OIS::Keyboard* keyboard,
                                   OIS::JoyStick* /*joystick*/, const std::string& objectiveFile)
    : keyboard(keyboard), gameState(gameState), objectiveFile(objectiveFile)
{
    if (Ogre::Root* root = Ogre::Root::getSingletonPtr())
    {
        root->addFrameListener(this);
        registered = true;
    }
    if (gameState)
        gameState->createMissionManager(TUTORIALS_DIRECTORY, objectiveFile, true, true);
}

TutorialListener::~TutorialListener()
{
    // The root is looked up afresh, since it may already be gone by now.
    if (registered)
        if (Ogre::Root* root = Ogre::Root::getSingletonPtr())
            root->removeFrameListener(this);
}

bool TutorialListener::frameStarted(const Ogre::FrameEvent& /*event*/)
{
    pollKeys();
    return true;
}

void TutorialListener::pollKeys()
{
    if (!keyboard || !gameState || gameState->isPaused())
        return;
    ctrl = keyboard->isModifierDown(OIS::Keyboard::Ctrl);
    alt = keyboard->isModifierDown(OIS::Keyboard::Alt);
    shift = keyboard->isModifierDown(OIS::Keyboard::Shift);
    // Nothing remembers the previous poll, so a key held for three frames is reported three times.
    for (int key : WATCHED_KEYS)
        if (keyboard->isKeyDown(static_cast<OIS::KeyCode>(key)))
            gameState->notifyKey(OBJECTIVE_KEY, key, shift, ctrl, alt);
    shift = ctrl = alt = false;
}
