/*
 * Lets a state find its siblings through its parent, and takes down what a state showed: the GUI
 * sheet first, then the camera, then the scene manager.
 */
#include "app/AppState.h"

#include "app/OgreFramework.h"

#include <CEGUI/CEGUI.h>
#include <OgreRoot.h>
#include <OgreSceneManager.h>

AppState* AppState::findStateByName(const std::string& name) const
{
    return parent ? parent->findByName(name) : nullptr;
}

void AppState::releaseSceneAndGui()
{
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
    // Cleared so that a second call finds nothing left to destroy.
    camera = nullptr;
    sceneManager = nullptr;
}
