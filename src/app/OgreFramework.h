// The one engine object of the process: OGRE with its window and log, the input devices, the GUI with
// every layout, the loading screen, the particle and sound managers, the game data, and the launch data
// the main menu hands to the game. Everything reaches it through getSingletonPtr().
#pragma once
#include <OgreConfigOptionMap.h>
#include <OISJoyStick.h>
#include <OISKeyboard.h>
#include <OISMouse.h>

#include <string>
#include <vector>

#include "common/ProcessWide.h"

namespace Ogre
{
class Camera;
class Log;
class LogManager;
class Overlay;
class OverlaySystem;
class RenderSystem;
class RenderWindow;
class TextAreaOverlayElement;
class Root;
class SceneManager;
class Timer;
class Viewport;
}
namespace OIS { class InputManager; }
namespace CEGUI { class OgreRenderer; class System; class Window; }

class DefinitionManager;
class GuiLog;
class InterfaceSounds;
class MusicPlayer;
class ParticleEffectManager;
class SoundManager;

// How the next game starts.
enum LaunchMode
{
    LAUNCH_NEW_GAME = 1,
    LAUNCH_LOAD_GAME = 2,
    LAUNCH_TUTORIAL = 3,
    LAUNCH_INSTANT_ACTION = 4,
    LAUNCH_CUSTOM_BATTLE = 5,
    LAUNCH_BATTLE_EDITOR = 6
};

class OgreFramework : public ProcessWide<OgreFramework>,
                      public OIS::KeyListener,
                      public OIS::MouseListener,
                      public OIS::JoyStickListener
{
public:
    OgreFramework();
    ~OgreFramework() override;
    OgreFramework(const OgreFramework&) = delete;
    OgreFramework& operator=(const OgreFramework&) = delete;

    // The whole start-up; a failure is an exception. Null listeners leave the devices to the framework.
    bool initOgre(const std::string& windowTitle, OIS::KeyListener* keyListener = nullptr,
                  OIS::MouseListener* mouseListener = nullptr,
                  OIS::JoyStickListener* joystickListener = nullptr);

    void createDefinitionManager();
    void createLoadingBarScene();
    // Every screen's layout, each kept in its root field; destroyLayouts lets them all go again.
    void loadLayouts();
    void destroyLayouts();

    void showLoadingScreen(Ogre::SceneManager* otherSceneManager);
    void setLoadingProgress(float progress);
    bool renderOneFrame();
    void hideLoadingScreen(Ogre::SceneManager* sceneManager, Ogre::Camera* camera);
    void clearAllRenderQueues();

    LaunchMode getLaunchMode() const { return launchMode; }
    void setLaunchMode(LaunchMode mode) { launchMode = mode; }
    void setMusicPlayer(MusicPlayer* player) { musicPlayer = player; }
    MusicPlayer* getMusicPlayer() const { return musicPlayer; }
    void setInterfaceSounds(InterfaceSounds* sounds) { interfaceSounds = sounds; }
    InterfaceSounds* getInterfaceSounds() const { return interfaceSounds; }
    // A state's pair going away: the framework lets go of whichever of the two it still holds.
    void forgetSounds(const MusicPlayer* player, const InterfaceSounds* sounds)
    {
        if (musicPlayer == player)
            musicPlayer = nullptr;
        if (interfaceSounds == sounds)
            interfaceSounds = nullptr;
    }

    float getAspectRatio() const;
    void setFov(float degrees) { fieldOfView = degrees; }
    float getFov() const { return fieldOfView; }
    float getFovY() const;

    // The statistics while shown, and the time of an on-screen notice.
    void updateOgre(double milliseconds);
    void updateStats();

    // A short line at the top of the screen for some seconds, over whichever scene is shown; also logged.
    void showNotice(const std::string& text);

    // The window's picture as "screenshot_" + tag + "_" + the next free counter + ".png"; answers the file
    // written, or "" when there is no window or the write failed (logged, and the player told).
    std::string takeScreenshot();

    bool keyPressed(const OIS::KeyEvent& event) override;
    bool keyReleased(const OIS::KeyEvent&) override { return true; }
    bool mouseMoved(const OIS::MouseEvent&) override { return true; }
    bool mousePressed(const OIS::MouseEvent&, OIS::MouseButtonID) override { return true; }
    bool mouseReleased(const OIS::MouseEvent&, OIS::MouseButtonID) override { return true; }
    bool buttonPressed(const OIS::JoyStickEvent&, int) override { return true; }
    bool buttonReleased(const OIS::JoyStickEvent&, int) override { return true; }
    bool axisMoved(const OIS::JoyStickEvent&, int) override { return true; }
    bool sliderMoved(const OIS::JoyStickEvent&, int) override { return true; }
    bool povMoved(const OIS::JoyStickEvent&, int) override { return true; }
    bool vector3Moved(const OIS::JoyStickEvent&, int) override { return true; }

    DefinitionManager* definitionManager = nullptr;
    MusicPlayer* musicPlayer = nullptr;
    InterfaceSounds* interfaceSounds = nullptr;
    std::string screenshotTag;
    Ogre::Root* root = nullptr;
    Ogre::RenderWindow* renderWindow = nullptr;
    Ogre::Viewport* viewport = nullptr;
    Ogre::Log* log = nullptr;
    Ogre::Timer* timer = nullptr;
    OIS::InputManager* inputManager = nullptr;
    OIS::Keyboard* keyboard = nullptr;
    OIS::Mouse* mouse = nullptr;
    OIS::JoyStick* joystick = nullptr;
    CEGUI::OgreRenderer* guiRenderer = nullptr;
    CEGUI::System* guiSystem = nullptr;
    GuiLog* guiLog = nullptr;
    int screenshotCounter = 0;
    Ogre::Overlay* debugOverlay = nullptr;
    std::string debugText = " ";
    ParticleEffectManager* particleSystemManager = nullptr;

    CEGUI::Window* mainMenuRoot = nullptr;
    CEGUI::Window* inGameMenuRoot = nullptr;
    CEGUI::Window* loadingScreenRoot = nullptr;
    CEGUI::Window* missionsRoot = nullptr;
    CEGUI::Window* dialogRoot = nullptr;
    CEGUI::Window* hudRoot = nullptr;
    CEGUI::Window* defeatRoot = nullptr;
    CEGUI::Window* tacticalRoot = nullptr;
    CEGUI::Window* baseRoot = nullptr;
    CEGUI::Window* shipyardRoot = nullptr;
    CEGUI::Window* buildRoot = nullptr;
    CEGUI::Window* commandShipRoot = nullptr;
    CEGUI::Window* transportShipRoot = nullptr;
    CEGUI::Window* researchRoot = nullptr;
    CEGUI::Window* shipSwitchRoot = nullptr;
    CEGUI::Window* instantEditorRoot = nullptr;
    CEGUI::Window* moveObjectRoot = nullptr;
    CEGUI::Window* cutsceneRoot = nullptr;
    CEGUI::Window* emptyInfoRoot = nullptr;

    Ogre::SceneManager* loadingBarSceneManager = nullptr;
    Ogre::Camera* loadingBarCamera = nullptr;
    // The loading-bar values given since the loading screen was last shown, in order (tests read them).
    std::vector<float> loadingProgressShown;

    LaunchMode launchMode = LAUNCH_NEW_GAME;
    std::string launchWorldFile;
    std::string launchObjectiveFile;
    std::string launchSaveName;
    bool bareBones = false;
    float fieldOfView = 120.0f;

    // OGRE 1.12 keeps overlays out of the core: the overlay system draws them in whichever scene the
    // viewport shows.
    Ogre::OverlaySystem* overlaySystem = nullptr;
    SoundManager* soundManager = nullptr;

private:
    void createLog();
    void createRoot();
    void configureRenderSystem();
    void replaceUnofferedOptions(Ogre::RenderSystem* renderSystem, const Ogre::ConfigOptionMap& defaults);
    void saveRenderConfig();
    void createWindow(const std::string& title);
    void createInput(OIS::KeyListener* keyListener, OIS::MouseListener* mouseListener,
                     OIS::JoyStickListener* joystickListener);
    void addResourceLocations();
    void createGui();
    void createDebugOverlay();
    void createParticleManager();
    void createSoundManager();
    void createNoticeOverlay();
    void updateNotice(double milliseconds);
    void showOverlaysOfViewedScene();
    void destroyInput();
    void destroyGui();

    Ogre::LogManager* mLogManager = nullptr;
    Ogre::Overlay* noticeOverlay = nullptr;
    Ogre::TextAreaOverlayElement* noticeText = nullptr;
    float noticeSecondsLeft = 0.0f;
};
