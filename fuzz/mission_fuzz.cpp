// Feeds arbitrary bytes to the game's missions and cutscene readers, headless, in a game with a small world:
// the first byte chooses the kind (even: a missions file, odd: a cutscene file), the rest is the file. A
// missions file is read by a new game's mission manager, which then runs its missions for a while, saves
// its progress and hands the save to a second manager, as a load does; a cutscene plays to its end, with
// Escape and the pause pressed along the way. A missions file may be refused with its message (the game
// refuses it like a bad map); nothing else may crash or throw: no script file can end the program.
//   cmake -S . -B build-fuzz -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DKV_FUZZ=ON -DKV_TESTS=OFF -DKV_BENCH=OFF
//   cmake --build build-fuzz -j2 --target mission_fuzz
//   cd build/game && ../../build-fuzz/mission_fuzz ../../build-fuzz/corpus/mission ../../fuzz/corpus/mission \
//       -dict=../../fuzz/save.dict -max_total_time=600
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include <OgreControllerManager.h>

#include "FuzzWorld.h"
#include "common/StringId.h"
#include "game/GameState.h"
#include "missions/CutscenePlayer.h"
#include "missions/MissionManager.h"

namespace {

// Under the game folder, where the game reads its scripts from.
const char* const FOLDER = "FuzzScripts";

// The names the seeds use: two ships of the player, a pirate and a gate to open.
void populate(WorldManager* world)
{
    const Ogre::Quaternion facing = Ogre::Quaternion::IDENTITY;
    world->spawnShip("Alpha", "Alpha", hashString("kvFighter"), false, facing, Ogre::Vector3(0, 0, 0),
                     hashString("player"), false);
    world->spawnShip("Bravo", "Bravo", hashString("kvCorvette"), false, facing, Ogre::Vector3(300, 0, 0),
                     hashString("player"), false);
    world->spawnShip("Raider", "Raider", hashString("kvCorvette"), false, facing, Ogre::Vector3(0, 0, -900),
                     hashString("pirates"), false);
}

void runMissions(GameState& game, std::uint8_t choices)
{
    std::string saved;
    {
        MissionManager missions(&game, FOLDER, "fuzz", true);
        for (int frame = 0; frame < 40; ++frame)
        {
            missions.update(0.25f);
            if (missions.getDialogMission())
            {
                missions.updateDialog(0.25f);
                if ((choices >> (frame % 7)) & 1)
                    missions.nextDialogPage();
                else
                    missions.closeDialog();
            }
            if (CutscenePlayer* player = game.getCutscenePlayer())
                player->update(0.5f);
        }
        std::ostringstream save;
        missions.save(save);
        saved = save.str();
    }
    std::vector<char> buffer(saved.begin(), saved.end());
    buffer.push_back('\0');
    XmlDocument document;
    parseXmlDocument(document, buffer, "fuzz.sav1");
    MissionManager loaded(&game, FOLDER, "fuzz", false);
    loaded.load(document.first_node("missions"));
    for (int frame = 0; frame < 10; ++frame)
        loaded.update(0.25f);
}

void runCutscene(GameState& game, Ogre::SceneManager* scene, std::uint8_t choices)
{
    CutscenePlayer* player = game.getCutscenePlayer();
    player->setCutsceneDirectory(FOLDER);
    player->playCutscenes({"fuzz", "fuzz"});
    for (int frame = 0; frame < 60 && player->isPlaying(); ++frame)
    {
        if ((choices >> (frame % 8)) & 1)
            game.onEscape();
        if (frame % 9 == 4)
            game.pauseGame();
        if (frame % 9 == 6)
            game.unpauseGame();
        player->update(0.2f);
        scene->_updateSceneGraph(player->getCamera());
        fuzz::FuzzWorld::checkNodes(scene->getRootSceneNode());
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::engine();
    // Ships that meet an enemy shoot, and their shots draw trails, which run on the engine's controllers.
    static Ogre::ControllerManager* controllers =
        Ogre::ControllerManager::getSingletonPtr() ? nullptr : new Ogre::ControllerManager();
    (void)controllers;
    if (size < 1)
        return 0;
    std::filesystem::create_directories(FOLDER);
    std::ofstream(std::string(FOLDER) + "/fuzz.xml", std::ios::binary)
        .write(reinterpret_cast<const char*>(data + 1), static_cast<std::streamsize>(size - 1));
    const bool cutscene = data[0] & 1;
    const std::uint8_t choices = static_cast<std::uint8_t>(data[0] >> 1);

    Ogre::Root* root = fuzz::engine().root.get();
    Ogre::SceneManager* scene = root->createSceneManager(Ogre::DefaultSceneManagerFactory::FACTORY_TYPE_NAME);
    Ogre::SceneManager* tactical = root->createSceneManager(Ogre::DefaultSceneManagerFactory::FACTORY_TYPE_NAME);
    {
        GameState game;
        game.sceneManager = scene;
        game.createWorldManager(scene, tactical);
        game.createCutscenePlayer();
        populate(game.getWorldManager());
        if (cutscene)
            runCutscene(game, scene, choices);
        else
        {
            try
            {
                runMissions(game, choices);
            }
            catch (const std::runtime_error&)
            {
                // A malformed missions file, refused with its message as the game refuses it.
            }
        }
        game.sceneManager = nullptr;
    }
    root->destroySceneManager(scene);
    root->destroySceneManager(tactical);
    return 0;
}
