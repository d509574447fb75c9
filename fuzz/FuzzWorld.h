// The headless world both file fuzz targets drive: OGRE without a render system, the generated meshes and
// the game's definitions made once, and a fresh world over fresh scenes for each input. Run from the game
// folder (the definitions and generated meshes are read from there).
#pragma once
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <OgreCamera.h>
#include <OgreDefaultHardwareBufferManager.h>
#include <OgreLogManager.h>
#include <OgreMaterialManager.h>
#include <OgreResourceGroupManager.h>
#include <OgreRoot.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>
#include <OgreTextureManager.h>
#include <rapidxml/rapidxml.hpp>

#include "common/SaveGameFiles.h"
#include "common/XmlValues.h"
#include "data/DefinitionManager.h"
#include "ships/CommandShip.h"
#include "world/WorldEvents.h"
#include "world/WorldManager.h"

namespace fuzz {

// The game's side of the world: it makes the command ship's controller as the game does.
class FuzzGame : public WorldEvents
{
public:
    ~FuzzGame() override { dropCommandShip(); }
    bool isPaused() const override { return false; }
    CommandShip* getCommandShip() const override { return commandShip; }
    ResearchManager* getResearchManager() const override { return nullptr; }
    bool isShipChangeAllowed() const override { return true; }
    void onObjectAdded(PhysicalObject*) override {}
    void onObjectRemoved(PhysicalObject* object, bool) override
    {
        if (commandShip)
            commandShip->notifyObjectRemoved(object);
    }
    void onObjectFactionChanged(PhysicalObject*) override {}
    void refreshTacticalObject(PhysicalObject*) override {}
    void onStationBuilt(PhysicalObject*) override {}
    void onMissileLaunched(PhysicalObject*) override {}
    void notifyBuild(int, int, int, int) override {}
    void createCommandShipController(PhysicalObject* ship) override
    {
        dropCommandShip();
        commandShip = new CommandShip();
        commandShip->init(ship);
    }
    void dropCommandShip()
    {
        delete commandShip;
        commandShip = nullptr;
    }

    CommandShip* commandShip = nullptr;
};

// OGRE without a render system, the generated meshes and the game's definitions, made once.
struct Engine
{
    Engine()
    {
        logs = std::make_unique<Ogre::LogManager>();
        logs->createLog("file_fuzz.log", true, false, true);
        root = std::make_unique<Ogre::Root>("", "", "");
        buffers = std::make_unique<Ogre::DefaultHardwareBufferManager>();
        if (!Ogre::TextureManager::getSingletonPtr())
            new Ogre::DefaultTextureManager();
        Ogre::MaterialManager::getSingleton().initialise();
        auto& groups = Ogre::ResourceGroupManager::getSingleton();
        groups.addResourceLocation("Generated/Meshes", "FileSystem", "FuzzMeshes");
        groups.initialiseResourceGroup("FuzzMeshes");
        definitions = std::make_unique<DefinitionManager>();
    }

    // Destroyed in reverse: the root unloads its meshes through the buffer manager, so that goes after it.
    std::unique_ptr<Ogre::LogManager> logs;
    std::unique_ptr<Ogre::DefaultHardwareBufferManager> buffers;
    std::unique_ptr<Ogre::Root> root;
    std::unique_ptr<DefinitionManager> definitions;
};

Engine& engine()
{
    static Engine instance;
    return instance;
}

// A fresh world over fresh scenes for each input, so no name of one input meets the next.
class FuzzWorld
{
public:
    FuzzWorld()
    {
        Ogre::Root* root = engine().root.get();
        scene = root->createSceneManager(Ogre::DefaultSceneManagerFactory::FACTORY_TYPE_NAME);
        tactical = root->createSceneManager(Ogre::DefaultSceneManagerFactory::FACTORY_TYPE_NAME);
        world = std::make_unique<WorldManager>(scene, tactical, &game);
        camera = scene->createCamera("FuzzCamera");
        scene->getRootSceneNode()->createChildSceneNode()->attachObject(camera);
        tacticalCamera = tactical->createCamera("FuzzTacticalCamera");
        tactical->getRootSceneNode()->createChildSceneNode()->attachObject(tacticalCamera);
    }

    // Frames as the game runs them after a load: the world's update, then both scenes' graphs, which is
    // where a position or turn the physics and the scene cannot hold shows itself.
    void runFrames(int count)
    {
        for (int frame = 0; frame < count; ++frame)
        {
            world->update(1.0f / 60.0f);
            scene->_updateSceneGraph(camera);
            tactical->_updateSceneGraph(tacticalCamera);
            checkNodes(scene->getRootSceneNode());
            checkNodes(tactical->getRootSceneNode());
        }
    }

    // Every node the load made must sit somewhere usable, turned by a real rotation: anything else is a
    // value that reached the scene unchecked, and a find.
    static void checkNodes(Ogre::Node* node)
    {
        const Ogre::Vector3 position = node->_getDerivedPosition();
        const Ogre::Quaternion turn = node->_getDerivedOrientation();
        if (position.isNaN() || turn.isNaN() || std::fabs(position.x) > 1e7f || std::fabs(position.y) > 1e7f ||
            std::fabs(position.z) > 1e7f || turn.Norm() < 0.5f)
            __builtin_trap();
        for (Ogre::Node* child : node->getChildren())
            checkNodes(child);
    }
    ~FuzzWorld()
    {
        world.reset();
        game.dropCommandShip();
        scene->destroyAllCameras();
        tactical->destroyAllCameras();
        engine().root->destroySceneManager(scene);
        engine().root->destroySceneManager(tactical);
    }

    FuzzGame game;
    Ogre::SceneManager* scene = nullptr;
    Ogre::SceneManager* tactical = nullptr;
    std::unique_ptr<WorldManager> world;
    Ogre::Camera* camera = nullptr;
    Ogre::Camera* tacticalCamera = nullptr;
};

} // namespace fuzz
