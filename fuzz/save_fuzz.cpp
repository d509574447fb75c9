// Feeds arbitrary bytes to the game's save and map readers, headless: once as a save file (the check a
// save passes before any of the running game is touched, then every reader of the world in the order a
// save is restored, the command ship's reader, and a second save of what was read), once as a map file.
// Run it from the game folder (the definitions and generated meshes are read from there). Whatever the
// bytes, nothing may crash or throw: a player's file never ends the game.
//   cmake -S . -B build-fuzz -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DKV_FUZZ=ON -DKV_TESTS=OFF -DKV_BENCH=OFF
//   cmake --build build-fuzz -j2 --target save_fuzz
//   cd build/game && ../../build-fuzz/save_fuzz ../../build-fuzz/corpus/save ../../fuzz/corpus/save \
//       -dict=../../fuzz/save.dict -max_total_time=600
#include <cstddef>
#include <cstdint>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <OgreDefaultHardwareBufferManager.h>
#include <OgreLogManager.h>
#include <OgreMaterialManager.h>
#include <OgreResourceGroupManager.h>
#include <OgreRoot.h>
#include <OgreSceneManager.h>
#include <OgreTextureManager.h>
#include <rapidxml/rapidxml.hpp>

#include "common/SaveGameFiles.h"
#include "common/XmlValues.h"
#include "data/DefinitionManager.h"
#include "ships/CommandShip.h"
#include "world/WorldEvents.h"
#include "world/WorldManager.h"

namespace {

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
        logs->createLog("save_fuzz.log", true, false, true);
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
    }
    ~FuzzWorld()
    {
        world.reset();
        game.dropCommandShip();
        engine().root->destroySceneManager(scene);
        engine().root->destroySceneManager(tactical);
    }

    FuzzGame game;
    Ogre::SceneManager* scene = nullptr;
    Ogre::SceneManager* tactical = nullptr;
    std::unique_ptr<WorldManager> world;
};

// The world's part of restoring a save, in the game's order, then a few frames and a second save.
void readAsSave(const std::string& text)
{
    std::vector<char> buffer(text.begin(), text.end());
    XmlDocument document;
    if (!parseSaveText(buffer, document, "fuzz.sav1").empty())
        return; // refused before anything is touched
    FuzzWorld fuzz;
    WorldManager& world = *fuzz.world;
    readStringChild(&document, "startType");
    readBoolChild(&document, "bNoTactical");
    world.loadBackground(&document);
    if (document.first_node("missionTimer"))
        world.setClock(readRealChild(&document, "missionTimer"));
    world.loadFactions(&document);
    if (XmlNode* research = document.first_node("research"))
        readStringChild(research, "researchFile");
    world.loadSuns(&document);
    world.loadPlanets(&document);
    world.loadAsteroidBases(&document);
    world.loadStations(&document);
    world.loadCargoPods(&document);
    world.loadGates(&document);
    world.loadProjectiles(&document);
    world.loadMissiles(&document);
    world.loadAsteroids(&document);
    world.loadDebris(&document);
    world.loadShips(&document);
    world.applyBackground();
    if (fuzz.game.commandShip)
        fuzz.game.commandShip->load(&document);
    world.finishLoad();
    for (int frame = 0; frame < 3; ++frame)
        world.update(0.02f);

    std::ostringstream again;
    world.saveBackground(again);
    world.saveFactions(again);
    world.saveSuns(again);
    world.savePlanets(again);
    world.saveAsteroidBases(again);
    world.saveStations(again);
    world.saveCargoPods(again);
    world.saveGates(again);
    world.saveProjectiles(again);
    world.saveMissiles(again);
    world.saveAsteroids(again);
    world.saveDebris(again);
    world.saveShips(again);
    if (fuzz.game.commandShip)
        fuzz.game.commandShip->save(again);
}

// The map keys the game reads, then the world's map loader.
void readAsMap(const std::string& text)
{
    std::vector<char> buffer(text.begin(), text.end());
    buffer.push_back('\0');
    XmlDocument document;
    try
    {
        parseXmlDocument(document, buffer, "fuzz.xml");
    }
    catch (const std::runtime_error&)
    {
        return;
    }
    readStringChild(&document, "researchFile");
    readBoolChild(&document, "bNoTactical");
    readBoolChild(&document, "bNoShipChange");
    readStringChild(&document, "objectiveFile");
    FuzzWorld fuzz;
    fuzz.world->loadMap(&document, "fuzz.xml");
    for (int frame = 0; frame < 3; ++frame)
        fuzz.world->update(0.02f);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    engine();
    const std::string text(reinterpret_cast<const char*>(data), size);
    readAsSave(text);
    readAsMap(text);
    return 0;
}
