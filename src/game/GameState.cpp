#include "game/GameState.h"

#include "app/OgreFramework.h"
#include "common/Log.h"

#include <CEGUI/CEGUI.h>
#include <Ogre.h>

void GameState::enter()
{
    quitRequested = false;
    logMessage("Entering GameState...");
    OgreFramework& framework = OgreFramework::getSingleton();
    framework.showLoadingScreen(nullptr);
    sceneManager = framework.root->createSceneManager(Ogre::DefaultSceneManagerFactory::FACTORY_TYPE_NAME,
                                                      "GameSceneMgr");
    camera = sceneManager->createCamera("ShipCamera");
    camera->setNearClipDistance(1);
    camera->setAspectRatio(framework.getAspectRatio());
    camera->setFOVy(Ogre::Degree(framework.getFovY()));
    framework.hideLoadingScreen(sceneManager, camera);
    framework.guiSystem->getDefaultGUIContext().setRootWindow(nullptr);
}

void GameState::exit()
{
    logMessage("Leaving GameState...");
    OgreFramework* framework = OgreFramework::getSingletonPtr();
    if (framework && framework->guiSystem)
        framework->guiSystem->getDefaultGUIContext().setRootWindow(nullptr);
    if (sceneManager)
    {
        if (camera)
            sceneManager->destroyCamera(camera);
        if (framework && framework->root)
            framework->root->destroySceneManager(sceneManager);
    }
    camera = nullptr;
    sceneManager = nullptr;
}

bool GameState::pause()
{
    logMessage("Pausing GameState...");
    OgreFramework::getSingleton().guiSystem->getDefaultGUIContext().setRootWindow(nullptr);
    return true;
}

void GameState::resume()
{
    logMessage("Resuming GameState...");
    OgreFramework::getSingleton().viewport->setCamera(camera);
    quitRequested = false;
}

void GameState::update(double)
{
    if (quitRequested)
        parent->popAppState();
}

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
