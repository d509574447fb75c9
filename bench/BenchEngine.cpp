#include "BenchEngine.h"
#include "../tests/support/BoxMesh.h"

#include <OgreDefaultHardwareBufferManager.h>
#include <OgreLogManager.h>
#include <OgreMaterialManager.h>
#include <OgreMeshManager.h>
#include <OgreRoot.h>
#include <OgreSceneManager.h>

Ogre::Root* benchRoot()
{
    static Ogre::Root* root = [] {
        if (Ogre::Root* existing = Ogre::Root::getSingletonPtr())
            return existing;
        if (!Ogre::LogManager::getSingletonPtr())
            (new Ogre::LogManager())->createLog("bench.log", true, false, true);
        auto* created = new Ogre::Root("", "", "");
        new Ogre::DefaultHardwareBufferManager();
        Ogre::MaterialManager::getSingleton().initialise();
        return created;
    }();
    return root;
}

const std::string& benchBoxMesh(Ogre::SceneManager* scene, const std::string& name, float edge)
{
    if (Ogre::MeshManager::getSingleton().resourceExists(name))
        return name;
    kvtest::buildBoxMesh(scene, name, edge);
    return name;
}
