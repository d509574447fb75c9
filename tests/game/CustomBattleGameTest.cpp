// A battle built in the editor, played from the main menu's custom list: the map the editor writes starts as a
// custom battle holding each placed object (where it was placed, on its side, at its health, the station on
// its base), and a save of that game brings each of them back the same, object by object.
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <OgreBillboardSet.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include "GameFixture.h"
#include "common/SaveGameFiles.h"
#include "common/StringId.h"
#include "data/AsteroidBaseDefinition.h"
#include "data/DefinitionManager.h"
#include "data/ShipDefinition.h"
#include "data/StationDefinition.h"
#include "frontend/CustomBattleFile.h"
#include "frontend/EditorObject.h"
#include "ships/Ship.h"
#include "ships/Station.h"
#include "support/HeadlessEngine.h"
#include "world/WorldManager.h"

namespace fs = std::filesystem;

namespace {

// What the game holds of one placed object.
struct Held
{
    Ogre::Vector3 position;
    int faction = 0;
    float health = 0.0f;
    std::string parentBase; // a station's
    bool playerShip = false;
};

// The fixture is also the owner that the editor's objects are built with, so they can exist
// without the editor itself. A test first works in the editor's scene, then drops it and starts
// the game.
class CustomBattleGameTest : public gametest::GameFixture, public EditorObjectOwner
{
protected:
    // The saves are removed here and not in the test, so they go even when an assertion ends it
    // early. The editor scene may already be gone by now, which dropEditorScene allows for.
    void TearDown() override
    {
        dropEditorScene();
        for (const std::string& name : saves)
            fs::remove(saveGamePath(name));
        GameFixture::TearDown();
    }

    Ogre::SceneManager* getSceneManager() const override { return editorScene; }
    EditorCollisionWorld* getCollisionWorld() const override { return nullptr; }
    Ogre::BillboardSet* markerSetForFaction(int faction) override
    {
        // A reference into the map: a faction's first request adds a null entry, and the set
        // created below is stored straight into it. Later requests for that faction get the same
        // set.
        Ogre::BillboardSet*& set = markerSets[faction];
        if (!set)
        {
            set = editorScene->createBillboardSet("markers " + std::to_string(faction));
            editorScene->getRootSceneNode()->attachObject(set);
        }
        return set;
    }

    // The returned pointer is owned by placed and is good only until dropEditorScene. The order of
    // the calls is kept in placed, and the test later picks its expectations by that index.
    template <class Kind, class Definition> Kind* place(const Definition* definition, const Ogre::Vector3& at, int faction)
    {
        EXPECT_NE(definition, nullptr);
        placed.push_back(std::make_unique<Kind>(this, definition));
        auto* object = static_cast<Kind*>(placed.back().get());
        object->setPosition(at);
        object->setFaction(faction);
        return object;
    }
    // The editor's objects go with its scene before the game starts, as when the editor is left.
    void dropEditorScene()
    {
        // The objects go first, while this owner can still give them a scene. The marker sets
        // belong to the scene, so their pointers are forgotten before it is destroyed.
        placed.clear();
        markerSets.clear();
        if (editorScene)
            kvtest::HeadlessEngine::get().destroyScene(editorScene);
        // Cleared so that a second call, as from TearDown after the test has made its own, does
        // not destroy the scene twice.
        editorScene = nullptr;
    }

    // Looked up in the current world at every call, so no pointer is carried across a load.
    PhysicalObject* find(const std::string& name) const { return game->getWorldManager()->findObjectByName(name); }
    // A name that is not found gives a Held with nothing filled in, so the test asserts find()
    // before it compares.
    Held held(const std::string& name) const
    {
        Held h;
        PhysicalObject* object = find(name);
        if (!object)
            return h;
        h.position = object->getPosition();
        h.faction = object->getFactionID();
        h.health = object->getHealthFraction();
        if (auto* station = dynamic_cast<Station*>(object))
            h.parentBase = station->getParentBaseName();
        if (auto* ship = dynamic_cast<Ship*>(object))
            h.playerShip = ship->isPlayerShip();
        return h;
    }

    static const DefinitionManager& definitions() { return *DefinitionManager::getSingletonPtr(); }
    static int id(const char* text) { return hashString(text); }

    Ogre::SceneManager* editorScene = kvtest::HeadlessEngine::get().createScene("CustomBattleEditor");
    std::map<int, Ogre::BillboardSet*> markerSets;
    std::vector<std::unique_ptr<Object>> placed;
    std::vector<std::string> saves;
};

TEST_F(CustomBattleGameTest, TheEditorsObjectsStartInTheCustomBattleAndComeBackFromItsSave)
{
    const int player = id("player");
    const int pirates = id("pirates");
    // Each object gets a health of its own (0.6, 0.75, 0.4, 0.9), so values swapped between two
    // objects would show.
    auto* base = place<AsteroidBase_Object>(definitions().getAsteroidBase(id("kvAsteroidBase")),
                                            Ogre::Vector3(3000, 0, 0), player);
    base->healthAsPercent = 0.6f;
    auto* station = place<Station_Object>(definitions().getStation(id("kvDefenseStation")),
                                          Ogre::Vector3(3000, 0, 600), player);
    // Set as a pointer here, but expected in the game as the base's name.
    station->parent = base;
    station->healthAsPercent = 0.75f;
    auto* flagship = place<Ship_Object>(definitions().getShip(id("kvCorvette")), Ogre::Vector3(2500, 20, -400), player);
    flagship->setPlayerShip(true);
    flagship->healthAsPercent = 0.4f;
    auto* raider = place<Ship_Object>(definitions().getShip(id("kvFighter")), Ogre::Vector3(-6000, -30, 500), pirates);
    raider->healthAsPercent = 0.9f;

    // Written by the editor's own file, then put where the main menu's custom list finds its maps.
    CustomBattleFile file(scratchFolder());
    std::string error;
    std::vector<Object*> objects;
    for (const auto& object : placed)
        objects.push_back(object.get());
    ASSERT_TRUE(file.writeMap("edited", objects, CustomBattleView(), error)) << error;
    std::ifstream written(file.pathOf("edited"));
    std::stringstream text;
    text << written.rdbuf();

    struct Placed
    {
        std::string name;
        Held expected;
    };
    std::vector<Placed> expected;
    // Copied by value, because the editor's objects are destroyed before the game starts.
    for (const auto& object : placed)
    {
        Held h;
        h.position = object->getPosition();
        h.faction = object->faction;
        h.health = object->healthAsPercent;
        expected.push_back({object->name, h});
    }
    // Indices follow the order of the place calls: 0 the base, 1 the station, 2 the flagship, 3
    // the raider. An object placed in between would shift them.
    expected[1].expected.parentBase = base->name;
    expected[2].expected.playerShip = true;
    // The test sets no names itself, yet finds every object by name later on, so an empty one must
    // stop it here.
    for (const Placed& p : expected)
        ASSERT_FALSE(p.name.empty());
    // From here on base, station, flagship and raider point to destroyed objects; only the copies
    // in expected and the map's text may be used.
    dropEditorScene();

    setLaunch(LAUNCH_CUSTOM_BATTLE, writeCustomBattle("kvEdited", text.str()));
    enterGame();
    ASSERT_TRUE(gameRunning()) << menuMessage();

    // Health may be off by a thousandth: 0.6005 passes for 0.6, while 0.602 does not.
    auto expectHeld = [&](const Held& got, const Held& want, float tolerance) {
        EXPECT_LT(got.position.distance(want.position), tolerance) << got.position << " against " << want.position;
        EXPECT_EQ(got.faction, want.faction);
        EXPECT_NEAR(got.health, want.health, 1e-3f);
        EXPECT_EQ(got.parentBase, want.parentBase);
        EXPECT_EQ(got.playerShip, want.playerShip);
    };
    // Compared before the fade-in and the further frames below, while the objects should still
    // stand within half a unit of where the map puts them.
    for (const Placed& p : expected)
    {
        SCOPED_TRACE("started: " + p.name);
        ASSERT_NE(find(p.name), nullptr);
        expectHeld(held(p.name), p.expected, 0.5f);
    }

    finishFadeIn();
    runFrames(5);
    ASSERT_TRUE(gameRunning()) << menuMessage();
    // The battle has been running, so ships may have moved since the start. The loaded game is
    // therefore held against the state at the save, not against the map.
    std::map<std::string, Held> atSave;
    for (const Placed& p : expected)
        atSave[p.name] = held(p.name);

    // The process id keeps test programs running side by side from writing the same file. The name
    // is noted before saving, so TearDown clears up after a failed save too.
    saves.push_back("kv" + std::to_string(::getpid()) + "_edited");
    ASSERT_TRUE(game->saveGame(saves.back()));
    {
        std::ifstream save(saveGamePath(saves.back()));
        std::stringstream saved;
        saved << save.rdbuf();
        // Searched with its quotes, so that a name which is only the beginning of a longer one
        // does not count as found.
        for (const Placed& p : expected)
            EXPECT_NE(saved.str().find("\"" + p.name + "\""), std::string::npos) << p.name << " is in the save";
    }

    game->loadGame(saves.back());
    ASSERT_TRUE(gameRunning()) << menuMessage();
    for (const Placed& p : expected)
    {
        SCOPED_TRACE("loaded: " + p.name);
        ASSERT_NE(find(p.name), nullptr);
        expectHeld(held(p.name), atSave[p.name], 0.5f);
    }
}

} // namespace
