#include "frontend/InstantState.h"

#include "app/OgreFramework.h"
#include "common/Log.h"

#include <CEGUI/CEGUI.h>
#include <Ogre.h>

void InstantState::enter()
{
    logMessage("Entering Instant State...");
    OgreFramework& framework = OgreFramework::getSingleton();
    quitRequested = false;
    sceneManager = framework.root->createSceneManager(Ogre::DefaultSceneManagerFactory::FACTORY_TYPE_NAME,
                                                      "InstantSceneMgr");
    camera = sceneManager->createCamera("InstantCam");
    camera->setNearClipDistance(1);
    camera->setAspectRatio(framework.getAspectRatio());
    camera->setFOVy(Ogre::Degree(framework.getFovY()));
    framework.viewport->setCamera(camera);
    framework.guiSystem->getDefaultGUIContext().setRootWindow(framework.instantEditorRoot);
}

void InstantState::exit()
{
    logMessage("Leaving InstantState...");
    releaseSceneAndGui();
}

bool InstantState::pause()
{
    logMessage("Pausing InstantState...");
    OgreFramework::getSingleton().guiSystem->getDefaultGUIContext().setRootWindow(nullptr);
    return true;
}

void InstantState::resume()
{
    logMessage("Resuming InstantState...");
    OgreFramework& framework = OgreFramework::getSingleton();
    framework.viewport->setCamera(camera);
    framework.guiSystem->getDefaultGUIContext().setRootWindow(framework.instantEditorRoot);
    quitRequested = false;
}

void InstantState::update(double)
{
    if (quitRequested)
        parent->popAppState();
}

bool InstantState::keyPressed(const OIS::KeyEvent& event)
{
    OgreFramework& framework = OgreFramework::getSingleton();
    if (framework.keyboard->isKeyDown(OIS::KC_ESCAPE))
        quitRequested = true;
    else
        framework.keyPressed(event);
    return true;
}

bool InstantState::keyReleased(const OIS::KeyEvent& event)
{
    return OgreFramework::getSingleton().keyReleased(event);
}
