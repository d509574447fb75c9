// STAND-IN for the cutscene player (see CutscenePlayer.h): the missions work replaces this file.
#include "missions/CutscenePlayer.h"

#include <CEGUI/CEGUI.h>
#include <Ogre.h>

#include "common/GuiFunctions.h"
#include "common/Log.h"
#include "game/GameState.h"

namespace {

const char* const CAMERA_NAME = "cutsceneCamera";
const char* const PAUSED_TEXT = "Cutscene/txtPaused";
const char* const ESCAPE_TEXT = "Cutscene/txtEscape";

} // namespace

CutscenePlayer::CutscenePlayer(GameState* gameState, Ogre::SceneManager* sceneManager)
    : gameState(gameState), sceneManager(sceneManager)
{
    if (!sceneManager)
        return;
    camera = sceneManager->createCamera(CAMERA_NAME);
    camera->setNearClipDistance(1.0f);
    rigNode = sceneManager->getRootSceneNode()->createChildSceneNode();
    rigNode->attachObject(camera);
}

CutscenePlayer::~CutscenePlayer()
{
    if (!sceneManager)
        return;
    if (camera)
        sceneManager->destroyCamera(camera);
    if (rigNode)
        sceneManager->destroySceneNode(rigNode);
}

void CutscenePlayer::playCutscenes(std::vector<std::string> names)
{
    if (names.empty())
        return;
    for (const std::string& name : names)
        logMessage("CutscenePlayer (stand-in): no scenes to play for \"" + name + "\"");
    queue.insert(queue.end(), names.begin(), names.end());
    if (playing)
        return;
    playing = true;
    escapeShown = false;
    if (gameState)
        gameState->enterCutsceneMode();
}

// With no scene steps, the first frame of a cutscene is its last.
void CutscenePlayer::update(float)
{
    if (paused || !playing)
        return;
    finish();
}

void CutscenePlayer::finish()
{
    queue.clear();
    playing = false;
    escapeShown = false;
    hideWindow(ESCAPE_TEXT);
    if (gameState)
        gameState->leaveCutsceneMode();
}

void CutscenePlayer::pause()
{
    paused = true;
    showWindow(PAUSED_TEXT);
}

void CutscenePlayer::resume()
{
    paused = false;
    hideWindow(PAUSED_TEXT);
}

void CutscenePlayer::onEscape()
{
    if (!playing)
        return;
    if (!escapeShown)
    {
        escapeShown = true;
        showWindow(ESCAPE_TEXT);
        return;
    }
    finish();
}
