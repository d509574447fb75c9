#include "frontend/MenuState.h"

#include "app/OgreFramework.h"
#include "common/GuiFunctions.h"
#include "common/Log.h"
#include "common/StringId.h"
#include "frontend/MenuBackground.h"
#include "frontend/MenuOptions.h"
#include "frontend/SettingsFile.h"
#include "platform/Sound.h"
#include "sound/InterfaceSounds.h"
#include "sound/MusicPlayer.h"

#include <CEGUI/CEGUI.h>
#include <Ogre.h>

#include <chrono>

struct MenuState::Subscriptions
{
    std::vector<CEGUI::Event::Connection> connections;
};

MenuState::MenuState()
    : mSubscriptions(std::make_unique<Subscriptions>()), mOptions(std::make_unique<MenuOptions>(gameConfigFolder()))
{
}

MenuState::~MenuState()
{
    if (OgreFramework* framework = OgreFramework::getSingletonPtr())
        framework->forgetSounds(mMusic.get(), mInterfaceSounds.get());
    for (auto& connection : mSubscriptions->connections)
        connection->disconnect();
}

void MenuState::enter()
{
    logMessage("Entering MenuState...");
    OgreFramework& framework = OgreFramework::getSingleton();
    sceneManager = framework.root->createSceneManager(Ogre::DefaultSceneManagerFactory::FACTORY_TYPE_NAME,
                                                      "MenuSceneMgr");
    sceneManager->setAmbientLight(Ogre::ColourValue(0.1f, 0.1f, 0.1f, 1.0f));

    camera = sceneManager->createCamera("MenuCam");
    camera->setNearClipDistance(1);
    framework.viewport->setBackgroundColour(Ogre::ColourValue(0, 0, 0, 0));
    camera->setAspectRatio(framework.getAspectRatio());
    // On a node of its own: the sound listener rides on the active camera's node.
    sceneManager->getRootSceneNode()->createChildSceneNode("MenuCamNode")->attachObject(camera);
    framework.viewport->setCamera(camera);
    readGraphicsOptions();
    loadRandomBackground();
    startSounds();
    readSoundOptions();

    framework.keyboard->setEventCallback(this);
    framework.mouse->setEventCallback(this);
    setupGui();
    quitRequested = false;
}

namespace
{
const char* const MenuMusic = "musicMenu";
const char* const BackgroundFolder = "Data/MainMenu";
} // namespace

void MenuState::readGraphicsOptions()
{
    mOptions->readGraphicsOptions(OgreFramework::getSingleton(), camera);
}

void MenuState::readSoundOptions()
{
    mOptions->readSoundOptions(SoundManager::getSingletonPtr());
}

// Seeded from the clock, so the first background of a run is not the same every time.
void MenuState::loadRandomBackground()
{
    OgreFramework& framework = OgreFramework::getSingleton();
    mBackground.reset();
    if (!framework.definitionManager)
        return;
    mBackground = std::make_unique<MenuBackground>(sceneManager, camera, *framework.definitionManager,
                                                   framework.bareBones, BackgroundFolder, gameConfigFolder());
    const auto now = std::chrono::system_clock::now().time_since_epoch().count();
    mBackground->loadRandomBackground(static_cast<unsigned>(now ^ (now >> 32)));
}

// A new pair for this visit replaces the last one; made before the old goes, so the process's music
// player is the new one.
void MenuState::startSounds()
{
    OgreFramework& framework = OgreFramework::getSingleton();
    if (SoundManager* sounds = SoundManager::getSingletonPtr())
        sounds->setSceneManager(sceneManager);
    auto music = std::make_unique<MusicPlayer>(sceneManager);
    auto interfaceSounds = std::make_unique<InterfaceSounds>(sceneManager);
    framework.forgetSounds(mMusic.get(), mInterfaceSounds.get());
    mMusic = std::move(music);
    mInterfaceSounds = std::move(interfaceSounds);
    framework.setMusicPlayer(mMusic.get());
    framework.setInterfaceSounds(mInterfaceSounds.get());
    mMusic->playMusic(hashString(MenuMusic));
}

void MenuState::setupGui()
{
    OgreFramework& framework = OgreFramework::getSingleton();
    showHudCursor();
    moveGuiCursorToMouse();
    framework.guiSystem->getDefaultGUIContext().setRootWindow(framework.mainMenuRoot);
    framework.mainMenuRoot->show();
    if (mGuiSubscribed)
        return;
    mGuiSubscribed = true;
    subscribe(framework.mainMenuRoot, "btnNewGame", &MenuState::onNewGame);
    subscribe(framework.mainMenuRoot, "btnExit", &MenuState::onExit);
}

void MenuState::subscribe(CEGUI::Window* sheet, const char* path,
                          bool (MenuState::*handler)(const CEGUI::EventArgs&))
{
    if (!sheet->isChild(path))
    {
        logMessage(std::string("MainMenu has no window ") + path);
        return;
    }
    mSubscriptions->connections.push_back(sheet->getChild(path)->subscribeEvent(
        CEGUI::PushButton::EventClicked, CEGUI::Event::Subscriber(handler, this)));
}

void MenuState::moveGuiCursorToMouse()
{
    const OIS::MouseState& state = OgreFramework::getSingleton().mouse->getMouseState();
    CEGUI::System::getSingleton().getDefaultGUIContext().injectMousePosition(
        static_cast<float>(state.X.abs), static_cast<float>(state.Y.abs));
}

void MenuState::exit()
{
    logMessage("Leaving MenuState...");
    if (mMusic)
        mMusic->stopMusic();
    SoundManager* sounds = SoundManager::getSingletonPtr();
    if (sounds && sounds->getSceneManager() == sceneManager)
        sounds->setSceneManager(nullptr);
    // Its nodes go with the scene manager.
    mBackground.reset();
    releaseSceneAndGui();
}

bool MenuState::pause()
{
    logMessage("Pausing MenuState...");
    // The state on top plays its own track.
    if (mMusic)
        mMusic->fadeOutMusic();
    OgreFramework::getSingleton().guiSystem->getDefaultGUIContext().setRootWindow(nullptr);
    return true;
}

void MenuState::resume()
{
    logMessage("Resuming MenuState...");
    OgreFramework& framework = OgreFramework::getSingleton();
    framework.viewport->setCamera(camera);
    if (SoundManager* sounds = SoundManager::getSingletonPtr())
        sounds->setSceneManager(sceneManager);
    framework.setMusicPlayer(mMusic.get());
    framework.setInterfaceSounds(mInterfaceSounds.get());
    if (mMusic)
        mMusic->playMusic(hashString(MenuMusic));
    framework.guiSystem->getDefaultGUIContext().setRootWindow(framework.mainMenuRoot);
    showHudCursor();
    moveGuiCursorToMouse();
    quitRequested = false;
}

void MenuState::update(double milliseconds)
{
    if (mBackground)
        mBackground->update(static_cast<float>(milliseconds / 1000.0));
    // Streams the music and runs its fades.
    if (SoundManager* sounds = SoundManager::getSingletonPtr())
        sounds->update(static_cast<float>(milliseconds / 1000.0));
    if (quitRequested)
        parent->popAppState();
}

bool MenuState::keyPressed(const OIS::KeyEvent& event)
{
    OgreFramework& framework = OgreFramework::getSingleton();
    if (framework.keyboard->isKeyDown(OIS::KC_ESCAPE))
        quitRequested = true;
    else
        framework.keyPressed(event);
    return true;
}

bool MenuState::keyReleased(const OIS::KeyEvent& event)
{
    return OgreFramework::getSingleton().keyReleased(event);
}

bool MenuState::mouseMoved(const OIS::MouseEvent& event)
{
    CEGUI::GUIContext& gui = CEGUI::System::getSingleton().getDefaultGUIContext();
    gui.injectMouseWheelChange(static_cast<float>(event.state.Z.rel) / 120.0f);
    gui.injectMouseMove(static_cast<float>(event.state.X.rel), static_cast<float>(event.state.Y.rel));
    return true;
}

bool MenuState::mousePressed(const OIS::MouseEvent& event, OIS::MouseButtonID id)
{
    // OIS reports the move of a capture after its buttons, so the position is brought up to date here.
    CEGUI::GUIContext& gui = CEGUI::System::getSingleton().getDefaultGUIContext();
    gui.injectMousePosition(static_cast<float>(event.state.X.abs), static_cast<float>(event.state.Y.abs));
    if (id == OIS::MB_Left)
        gui.injectMouseButtonDown(CEGUI::LeftButton);
    return true;
}

bool MenuState::mouseReleased(const OIS::MouseEvent& event, OIS::MouseButtonID id)
{
    CEGUI::GUIContext& gui = CEGUI::System::getSingleton().getDefaultGUIContext();
    gui.injectMousePosition(static_cast<float>(event.state.X.abs), static_cast<float>(event.state.Y.abs));
    if (id == OIS::MB_Left)
        gui.injectMouseButtonUp(CEGUI::LeftButton);
    return true;
}

bool MenuState::onNewGame(const CEGUI::EventArgs&)
{
    OgreFramework::getSingleton().setLaunchMode(LAUNCH_NEW_GAME);
    parent->pushAppState(findStateByName("GameState"));
    return true;
}

bool MenuState::onExit(const CEGUI::EventArgs&)
{
    quitRequested = true;
    return true;
}
