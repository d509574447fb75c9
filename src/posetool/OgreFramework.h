// posetool's engine object: OGRE with the window the configuration dialog sets up, the log, the input
// devices, the GUI with posetool's two layouts, the debug overlay and the particle maker. A reduced form
// of the game's framework: no game data, no joystick, no sound, no loading screen.
#pragma once
#include <OISKeyboard.h>
#include <OISMouse.h>

#include <string>

#include "common/ProcessWide.h"

namespace Ogre
{
class Log;
class LogManager;
class Overlay;
class OverlaySystem;
class RenderWindow;
class Root;
class Timer;
class Viewport;
}
namespace OIS { class InputManager; }
namespace CEGUI { class OgreRenderer; class System; class Window; }

class GuiLog;
class ParticleEffectManager;

namespace posetool {

// posetool's own files in the folder it runs from, apart from the game's.
extern const char* const kPluginsFile;
extern const char* const kConfigFile;
extern const char* const kResourcesFile;

class OgreFramework : public ProcessWide<OgreFramework>, public OIS::KeyListener, public OIS::MouseListener
{
public:
    OgreFramework();
    ~OgreFramework() override;
    OgreFramework(const OgreFramework&) = delete;
    OgreFramework& operator=(const OgreFramework&) = delete;

    // False only when the configuration dialog was cancelled; any other failure is an exception.
    bool initOgre(const std::string& windowTitle, OIS::KeyListener* keyListener,
                  OIS::MouseListener* mouseListener);

    void updateOgre(double milliseconds);
    void updateStats();

    // Writes the window to the next free "screenshot_<n>.png"; false (and a log line) when it failed.
    bool takeScreenshot();
    void toggleDebugOverlay();

    bool keyPressed(const OIS::KeyEvent& event) override;
    bool keyReleased(const OIS::KeyEvent&) override { return true; }
    bool mouseMoved(const OIS::MouseEvent&) override { return true; }
    bool mousePressed(const OIS::MouseEvent&, OIS::MouseButtonID) override { return true; }
    bool mouseReleased(const OIS::MouseEvent&, OIS::MouseButtonID) override { return true; }

    Ogre::Root* root = nullptr;
    Ogre::RenderWindow* renderWindow = nullptr;
    Ogre::Viewport* viewport = nullptr;
    Ogre::Log* log = nullptr;
    Ogre::Timer* timer = nullptr;
    OIS::InputManager* inputManager = nullptr;
    OIS::Keyboard* keyboard = nullptr;
    OIS::Mouse* mouse = nullptr;
    CEGUI::System* guiSystem = nullptr;
    int screenshotCounter = 0;
    Ogre::Overlay* debugOverlay = nullptr;
    std::string debugText = " ";
    ParticleEffectManager* particleManager = nullptr;
    CEGUI::Window* menuRoot = nullptr;
    CEGUI::Window* editorPanelRoot = nullptr;
    // OGRE 1.12 keeps overlays out of the core; the state adds this to its scene.
    Ogre::OverlaySystem* overlaySystem = nullptr;

private:
    void createLog();
    bool createRootAndConfigure();
    void createViewport();
    void createInput(OIS::KeyListener* keyListener, OIS::MouseListener* mouseListener);
    void addResourceLocations();
    void createGui();
    void destroyInput();

    Ogre::LogManager* mLogManager = nullptr;
    GuiLog* guiLog = nullptr;
    CEGUI::OgreRenderer* mGuiRenderer = nullptr;
};

} // namespace posetool
