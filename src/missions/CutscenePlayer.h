// Cutscenes: camera shots over the running world, one file of shots a cutscene, with a heading and a
// body typed over the picture, screen fades and triggers fired as each shot starts. Missions hand the
// player lists of cutscene names; they play one after another while the game is in its cutscene mode,
// which runs nothing but the player (the world moves only through the shots).
#pragma once
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include <OgreVector.h>

#include "common/XmlValues.h"

class GameState;
class InterfaceSounds;
class MapCam;
class ScreenFader;
class Trigger;
class WorldManager;
namespace CEGUI { class Window; }
namespace Ogre { class Camera; class SceneManager; }

// One shot of a cutscene, read from a "sceneFragment" element.
class SceneFragment
{
public:
    // The fragment's triggers are built here through createTrigger; `source` names the file in warnings.
    SceneFragment(WorldManager* worldManager, MapCam* camera, InterfaceSounds* interfaceSounds,
                  ScreenFader* screenFader, XmlNode* element, const std::string& source = std::string());
    ~SceneFragment();
    SceneFragment(const SceneFragment&) = delete;
    SceneFragment& operator=(const SceneFragment&) = delete;

    // Texts, fade, triggers, then the camera.
    void start();
    // One frame of the shot; true once its duration has run out.
    bool update(float dt);

    void setFirst(bool value) { first = value; }
    bool isFirst() const { return first; }
    // The world stands still for the shot and the pause key is refused.
    bool holdsWorld() const { return bPaused; }
    float getDuration() const { return duration; }
    int getCameraMode() const { return cameraMode; }
    int getScreenEffect() const { return screenEffect; }
    std::size_t getTriggerCount() const { return triggers.size(); }
    // Where the last start placed the camera and what it looked at (idle shots).
    const Ogre::Vector3& getCameraPosition() const { return cameraPosition; }
    const Ogre::Vector3& getLookAtPosition() const { return lookAtPosition; }
    // Lines not yet begun, and the rest of the line being typed.
    std::size_t getHeadingLinesLeft() const { return headingText.size(); }
    std::size_t getBodyLinesLeft() const { return bodyText.size(); }
    bool isTyping() const;

private:
    void placeIdle();
    void placeOrbit();
    // One typing step on a window; false when it had nothing to type.
    bool typeStep(std::deque<std::string>& lines, std::string& buffer, const char* window);

    WorldManager* worldManager;
    MapCam* camera;
    InterfaceSounds* interfaceSounds;
    ScreenFader* screenFader;
    std::string attachment;
    std::string reletiveObject;
    Ogre::Vector3 cameraPosition = Ogre::Vector3::ZERO;
    Ogre::Vector3 lookAtPosition = Ogre::Vector3::ZERO;
    std::string lookAtObject;
    bool bSkipCamera = false;
    int cameraMode = 0;
    Ogre::Vector3 velocity = Ogre::Vector3::ZERO;
    bool bAutoTurn = false;
    float vertical = 0.0f;
    float horizontal = 0.0f;
    float sphericalZ = 0.0f;
    float duration = 1.0f;
    bool bPaused = false;
    bool first = false;
    bool bResetHeading = false;
    bool bResetBody = false;
    int charactersPerStep = 5;
    float typingInterval = 0.0f;
    float typingTimer = 0.0f;
    std::deque<std::string> headingText;
    std::deque<std::string> bodyText;
    std::string headingLine;
    std::string bodyLine;
    bool bPlayTextSound = true;
    std::vector<std::unique_ptr<Trigger>> triggers;
    int screenEffect = 3;
};

class CutscenePlayer
{
public:
    // Makes the camera "cutsceneCamera" and its rig on the game's scene.
    CutscenePlayer(GameState* gameState, Ogre::SceneManager* sceneManager);
    virtual ~CutscenePlayer();
    CutscenePlayer(const CutscenePlayer&) = delete;
    CutscenePlayer& operator=(const CutscenePlayer&) = delete;

    // Queues the cutscenes; the first starts at once unless one is playing. Names must be plain file
    // names: anything that could leave the cutscene folder is refused with a log line.
    void playCutscenes(std::vector<std::string> names);
    // One frame in the cutscene mode; nothing while paused.
    void update(float dt);
    // The game's pause in the cutscene mode. Refused (false, nothing changes) while the current shot holds
    // the world still, or while a shot is starting (its own fade-out must not stop it).
    bool pause();
    bool canPause() const;
    void resume();
    // The first press shows "Cutscene/txtEscape"; the second ends the current shot.
    void onEscape();

    bool isPlaying() const { return playing; }
    bool isPaused() const { return paused; }
    bool isEscapeArmed() const { return escapeArmed; }
    Ogre::Camera* getCamera() const { return camera; }
    MapCam* getCameraRig() const { return cutsceneCam.get(); }
    const SceneFragment* getCurrentFragment() const { return currentFragment.get(); }
    std::size_t getFragmentsLeft() const { return fragments.size(); }
    std::size_t getQueuedNames() const { return nameQueue.size(); }
    // The folder cutscenes are read from; by default the launch mode's data folder + "/Cutscenes".
    std::string cutsceneDirectory() const;
    // Reads cutscenes from another folder (tests).
    void setCutsceneDirectory(const std::string& directory) { directoryOverride = directory; }

private:
    void startNextCutscene();
    // Reads one cutscene's shots into `fragments`; a bad name or file adds none and is logged.
    void loadCutscene(const std::string& name);
    void endCutscene();
    // A cutscene the game left underneath the player (a map change, a fade into ship mode) is dropped.
    void dropAbandonedCutscene();

    GameState* gameState;
    Ogre::SceneManager* sceneManager;
    InterfaceSounds* interfaceSounds = nullptr;
    Ogre::Camera* camera = nullptr;
    std::unique_ptr<MapCam> cutsceneCam;
    std::deque<std::string> nameQueue;
    std::deque<std::unique_ptr<SceneFragment>> fragments;
    std::unique_ptr<SceneFragment> currentFragment;
    CEGUI::Window* cutsceneSheet = nullptr;
    bool escapeArmed = false;
    bool paused = false;
    bool playing = false;
    bool startingFragment = false;
    // The camera the viewport showed before the cutscene, shown again after it.
    Ogre::Camera* cameraBefore = nullptr;
    std::string directoryOverride;
};
