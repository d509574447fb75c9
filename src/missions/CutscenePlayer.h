// STAND-IN for the cutscene player: it owns the camera "cutsceneCamera" and its rig and keeps the game's
// cutscene mode honest. It has no scenes to play, so a list handed to playCutscenes enters the cutscene
// mode and leaves it again at the next update. The missions work replaces this file with the real player.
#pragma once
#include <string>
#include <vector>

class GameState;
namespace Ogre { class Camera; class SceneManager; class SceneNode; }

class CutscenePlayer
{
public:
    CutscenePlayer(GameState* gameState, Ogre::SceneManager* sceneManager);
    virtual ~CutscenePlayer();
    CutscenePlayer(const CutscenePlayer&) = delete;
    CutscenePlayer& operator=(const CutscenePlayer&) = delete;

    // Runs the current scene step; nothing while paused.
    void update(float seconds);
    // Queues the scenes and starts the first (GameState::enterCutsceneMode).
    void playCutscenes(std::vector<std::string> names);
    // Paused with "Cutscene/txtPaused" shown, resumed with it hidden.
    void pause();
    void resume();
    // The first press shows "Cutscene/txtEscape", the next ends the current scene step.
    void onEscape();

    bool isPlaying() const { return playing; }
    bool isPaused() const { return paused; }
    Ogre::Camera* getCamera() const { return camera; }

private:
    void finish();

    GameState* gameState;
    Ogre::SceneManager* sceneManager;
    Ogre::Camera* camera = nullptr;
    Ogre::SceneNode* rigNode = nullptr;
    std::vector<std::string> queue;
    bool playing = false;
    bool paused = false;
    bool escapeShown = false;
};
