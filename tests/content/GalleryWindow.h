// The picture tests' own OGRE: the GL render system and one window, with the game folder's generated
// meshes and textures, its materials and particle templates, torn down completely at the end of the
// test; and the deep-space sun, the sky box and the PNG reader every picture here uses. Needs a display.
#pragma once
#include <OgreDataStream.h>
#include <OgreImage.h>
#include <OgreLight.h>
#include <OgreLogManager.h>
#include <OgreRenderWindow.h>
#include <OgreResourceGroupManager.h>
#include <OgreRoot.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>

#include <fstream>
#include <string>

#include "support/HeadlessEngine.h"

namespace gallery {

class GalleryEngine
{
public:
    // OGRE's log goes to logFile in the working folder.
    GalleryEngine(const std::string& title, const std::string& logFile, int width, int height)
    {
        mLog = new Ogre::LogManager();
        mLog->createLog(logFile, true, false, false);
        mRoot = new Ogre::Root("", "", "");
        for (const char* plugin : {"RenderSystem_GL", "Codec_STBI", "Plugin_ParticleFX"})
            mRoot->loadPlugin(std::string(KV_OGRE_PLUGIN_DIR "/") + plugin);
        mRoot->setRenderSystem(mRoot->getRenderSystemByName("OpenGL Rendering Subsystem"));
        mRoot->initialise(false);
        Ogre::NameValuePairList params{{"left", "0"}, {"top", "0"}, {"vsync", "false"}};
        mWindow = mRoot->createRenderWindow(title, width, height, false, &params);
        auto& groups = Ogre::ResourceGroupManager::getSingleton();
        const std::string game = kvtest::gameDir();
        for (const char* sub : {"Generated/Meshes", "Generated/Textures", "Media/Materials", "Media/Particles"})
            groups.addResourceLocation(game + "/" + sub, "FileSystem", "General");
        groups.initialiseAllResourceGroups();
    }

    ~GalleryEngine()
    {
        delete mRoot;
        delete mLog;
    }

    GalleryEngine(const GalleryEngine&) = delete;
    GalleryEngine& operator=(const GalleryEngine&) = delete;

    Ogre::Root* root() const { return mRoot; }
    Ogre::RenderWindow* window() const { return mWindow; }

private:
    Ogre::LogManager* mLog = nullptr;
    Ogre::Root* mRoot = nullptr;
    Ogre::RenderWindow* mWindow = nullptr;
};

// Deep space as the pictures show it: the ambient light, one directional sun shining along `direction`,
// and the blue sky box. The sun is returned for the pictures that want its highlights too.
inline Ogre::Light* lightSpace(Ogre::SceneManager* scene, const std::string& sunName, const Ogre::ColourValue& ambient,
                               const Ogre::ColourValue& sunColour, const Ogre::Vector3& direction)
{
    scene->setAmbientLight(ambient);
    Ogre::Light* sun = scene->createLight(sunName);
    sun->setType(Ogre::Light::LT_DIRECTIONAL);
    sun->setDiffuseColour(sunColour);
    Ogre::SceneNode* sunNode = scene->getRootSceneNode()->createChildSceneNode();
    sunNode->setDirection(direction.normalisedCopy(), Ogre::Node::TS_WORLD);
    sunNode->attachObject(sun);
    scene->setSkyBox(true, "Space/Blue_Space", 5000);
    return sun;
}

inline Ogre::Image readPicture(const std::string& path)
{
    Ogre::Image image;
    auto* file = new std::ifstream(path, std::ios::binary);
    Ogre::DataStreamPtr stream(new Ogre::FileStreamDataStream(file, true));
    image.load(stream, "png");
    return image;
}

} // namespace gallery
