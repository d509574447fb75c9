// A world manager over two headless scenes, with a box mesh built in code so that bodies have a real
// shape without the generated content.
#pragma once
#include <memory>
#include <string>

#include <OgreQuaternion.h>
#include <OgreVector.h>
#include <gtest/gtest.h>

#include "EventRecorder.h"
#include "data/ObjectDefinition.h"
#include "ships/Ship.h"
#include "ships/Station.h"
#include "world/CargoPod.h"
#include "weapons/Missile.h"
#include "support/PlaceholderObject.h"

class Base;
class CargoPodDefinition;
class DefinitionManager;
class MissileDefinition;
class StationDefinition;
namespace Ogre { class SceneManager; }
class WorldManager;
class WorldEvents;

namespace worldtest {

// "kvTestBox.mesh": a cube of the given edge centred on its origin (made once per edge).
std::string boxMesh(float edge);
// The shipped definitions, loaded once for the test program.
DefinitionManager& gameDefinitions();
// The generated meshes only: the game's material scripts need a texture manager, which a
// render-system-less engine lacks; entities fall back to the default material.
void addGeneratedMeshes();

// The object a listening ship (WorldFixture::makeListeningShip) last touched; null when nothing did.
PhysicalObject* lastContactOf(const Ship* ship);
// Contacts with that same object since the first one.
int repeatedContactsOf(const Ship* ship);

class WorldFixture : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;
    // SetUp over the shipped content, with the world reporting to the given listener (a game state)
    // instead of the recorder.
    void setUpOverGameContent(WorldEvents* listener);

    // A record for a test object: box mesh of the edge, box shape, the given health.
    ObjectDefinition* definition(int objectType, float edge = 10.0f, float health = 100.0f,
                                 int shape = 0 /* box */);
    PlaceholderObject* makeObject(int objectType, const Ogre::Vector3& position, float edge = 10.0f);
    // An object of the kind's own class for suns (physical), planets, the sun keep, asteroids and debris,
    // from a box record of its kind with the given health (scale 1, no children, no timers); a
    // placeholder of the type for the other kinds.
    PhysicalObject* makeKindObject(int objectType, const Ogre::Vector3& position, float health = 100.0f);
    // A ship record of the same kind: fighter class, no weapons, engines, drives or repair.
    ShipDefinition* shipDefinition(float edge = 10.0f, float health = 100.0f);
    Ship* makeShip(const Ogre::Vector3& position, float edge = 10.0f);
    // A ship whose AI is on and waits: its running order is told of every contact of the ship.
    Ship* makeListeningShip(const Ogre::Vector3& position, float edge = 10.0f);

    // A station record of the class: box mesh of edge 10, box shape, the given health and build time.
    StationDefinition* stationDefinition(int stationClass, float health = 100.0f, float buildTime = 10.0f);
    // A finished station of the class's own type (a plain station for the classes not built yet).
    Station* makeStation(int stationClass, const Ogre::Vector3& position, Base* base = nullptr);
    // A pod record: box mesh of edge 10, health 100, an energy bay of the capacity.
    CargoPodDefinition* podDefinition(int capacity = 500);
    // A pod of that record holding the energy load (0 for an empty pod).
    CargoPod* makePod(const Ogre::Vector3& position, int energy = 100);
    // A missile record of the type: box mesh of edge 2, health 100, damage 10, cruise 100 after 10 s.
    MissileDefinition* missileRecord(int missileType);
    // A missile of the type's class (of its own record unless one is given) put in flight at the point,
    // facing -Z, without launcher or target; it is no member of the world's pools.
    Missile* makeMissile(int missileType, const Ogre::Vector3& position, const MissileDefinition* record = nullptr);
    // A shipped "kvMissile" of the faction in flight at the point, as a save restores one (shipped content only).
    PhysicalObject* shippedMissile(const char* faction, const Ogre::Vector3& at);
    std::string uniqueName(const std::string& stem);

    // What the world tells the game.
    EventRecorder events;
    Ogre::SceneManager* scene = nullptr;
    Ogre::SceneManager* tacticalScene = nullptr;
    WorldManager* world = nullptr;
    std::vector<std::unique_ptr<ObjectDefinition>> records;
    std::vector<std::unique_ptr<PhysicalObject>> objects;
    int counter = 0;
};

} // namespace worldtest
