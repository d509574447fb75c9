/*
 * Sets up and tears down the world that the player controller tests run in. Definitions and ship
 * meshes are prepared once per process, while scenes, world and controller are made anew for each
 * test. A test spawns its ships first, then makes the controller, then runs frames that poll the
 * held keys before the update.
 */
#include "PlayerControllerFixture.h"

#include <OgreResourceGroupManager.h>
#include <OgreSceneManager.h>

#include "common/StringId.h"
#include "data/DefinitionManager.h"
#include "ships/Ship.h"
#include "support/HeadlessEngine.h"
#include "world/WorldManager.h"

namespace playertest {

namespace {

DefinitionManager& shippedDefinitions()
{
    static DefinitionManager definitions;
    return definitions;
}

// Generated meshes only: the material scripts need a texture manager, which a headless engine lacks.
void addShipMeshes()
{
    static bool added = false;
    if (added)
        return;
    added = true;
    auto& groups = Ogre::ResourceGroupManager::getSingleton();
    groups.addResourceLocation(kvtest::gameDir() + "/Generated/Meshes", "FileSystem", "PlayerControllerMeshes");
    groups.initialiseResourceGroup("PlayerControllerMeshes");
}

} // namespace

void PlayerControllerFixture::SetUp()
{
    // Called only for its side effect: the definitions are constructed here, before any ship is
    // spawned, and live until the process ends.
    shippedDefinitions();
    auto& engine = kvtest::HeadlessEngine::get();
    addShipMeshes();
    kvtest::HeadlessGui::get();
    scene = engine.createScene("playerScene");
    tacticalScene = engine.createScene("playerTactical");
    scene->createCamera("ShipCamera");
    state.createWorldManager(scene, tacticalScene);
    world = state.getWorldManager();
}

void PlayerControllerFixture::TearDown()
{
    // The controller goes first because it was given a pointer to the game state, and the world
    // goes before the two scenes it was built over.
    controller.reset();
    state.destroyWorldManager();
    auto& engine = kvtest::HeadlessEngine::get();
    engine.destroyScene(scene);
    engine.destroyScene(tacticalScene);
}

Ship* PlayerControllerFixture::spawn(const std::string& name, const char* recordID, const char* faction,
                                     const Ogre::Vector3& at)
{
    return static_cast<Ship*>(world->spawnShip(name, name, hashString(recordID), false, Ogre::Quaternion::IDENTITY,
                                               at, hashString(faction), false));
}

PlayerController& PlayerControllerFixture::makeController(bool newGame)
{
    controller = std::make_unique<PlayerController>(&state, newGame);
    return *controller;
}

void PlayerControllerFixture::frame(float seconds)
{
    controller->pollHeldKeys(keys);
    controller->update(seconds);
}

} // namespace playertest
