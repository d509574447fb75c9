/*
 * Sets up a world over two headless scenes and makes the objects that world tests put into it. The
 * make functions first fill in a definition, which the records list owns, then build an object
 * from it and hand that to the objects list. Tests get plain pointers to both. TearDown empties
 * the objects list before it deletes the world and the scenes, while the records stay until the
 * fixture itself goes. Box meshes, shipped definitions and the mesh resource group are shared
 * between tests and made on first use.
 */
#include "WorldFixture.h"

#include <OgreMesh.h>
#include <OgreMeshManager.h>
#include <OgreResourceGroupManager.h>
#include <OgreSceneManager.h>

#include "ai/ShipAIManager.h"
#include "common/StringId.h"
#include "data/CargoPodDefinition.h"
#include "data/AsteroidDefinition.h"
#include "data/DebrisDefinition.h"
#include "data/DefinitionManager.h"
#include "data/MissileDefinition.h"
#include "data/PlanetDefinition.h"
#include "data/StationDefinition.h"
#include "data/SunDefinition.h"
#include "ships/ColonyStation.h"
#include "ships/DefenseStation.h"
#include "ships/TransferPlatform.h"
#include "support/BoxMesh.h"
#include "support/HeadlessEngine.h"
#include "weapons/EnergyMissile.h"
#include "weapons/Torpedo.h"
#include "world/Asteroid.h"
#include "world/Debris.h"
#include "world/Planet.h"
#include "world/Sun.h"
#include "world/SunKeep.h"
#include "world/WorldManager.h"

namespace worldtest {

std::string boxMesh(float edge)
{
    const std::string name = "kvTestBox" + std::to_string(static_cast<int>(edge)) + ".mesh";
    if (Ogre::MeshManager::getSingleton().resourceExists(name))
        return name;
    // The scene serves just for building. The mesh is held by the mesh manager, so the scene can
    // go at once and later calls return early with the name.
    Ogre::SceneManager* scratch = kvtest::HeadlessEngine::get().createScene("meshScratch" + name);
    kvtest::buildBoxMesh(scratch, name, edge);
    kvtest::HeadlessEngine::get().destroyScene(scratch);
    return name;
}

DefinitionManager& gameDefinitions()
{
    // Built on the first call and kept until the program ends, so the tests that call this share
    // one set.
    static DefinitionManager definitions;
    return definitions;
}

void addGeneratedMeshes()
{
    kvtest::HeadlessEngine::get();
    auto& groups = Ogre::ResourceGroupManager::getSingleton();
    // Resource groups outlive a test, so a second call finds the group and leaves before adding
    // the location twice.
    if (groups.resourceGroupExists("WorldMeshes"))
        return;
    groups.addResourceLocation(kvtest::gameDir() + "/Generated/Meshes", "FileSystem", "WorldMeshes");
    groups.initialiseResourceGroup("WorldMeshes");
}

// The shipped definitions (unless the program already holds some) and the generated meshes.
static void useGameContent()
{
    if (!DefinitionManager::getSingletonPtr())
        gameDefinitions();
    addGeneratedMeshes();
}

// Loads no definitions itself: a fixture that needs them calls gameDefinitions and
// addGeneratedMeshes before this.
void WorldFixture::SetUp()
{
    auto& engine = kvtest::HeadlessEngine::get();
    scene = engine.createScene("worldScene");
    tacticalScene = engine.createScene("tacticalScene");
    world = new WorldManager(scene, tacticalScene, &events);
}

void WorldFixture::setUpOverGameContent(WorldEvents* listener)
{
    useGameContent();
    auto& engine = kvtest::HeadlessEngine::get();
    scene = engine.createScene("worldScene");
    tacticalScene = engine.createScene("tacticalScene");
    world = new WorldManager(scene, tacticalScene, listener);
}

void WorldFixture::TearDown()
{
    // The objects were made with a pointer to the world and have nodes in its scene, so they go
    // first, then the world, then the scenes it was given.
    objects.clear();
    delete world;
    auto& engine = kvtest::HeadlessEngine::get();
    engine.destroyScene(scene);
    engine.destroyScene(tacticalScene);
}

std::string WorldFixture::uniqueName(const std::string& stem)
{
    // One counter serves the different stems, so the numbers run on: object1, then ship2.
    return stem + std::to_string(++counter);
}

ObjectDefinition* WorldFixture::definition(int objectType, float edge, float health, int shape)
{
    auto record = std::make_unique<MoverDefinition>(objectType);
    record->meshName = boxMesh(edge);
    record->collisionShape = shape;
    record->health = health;
    record->cruiseSpeed = 100.0f;
    record->timeTillCruise = 10.0f;
    records.push_back(std::move(record));
    return records.back().get();
}

PlaceholderObject* WorldFixture::makeObject(int objectType, const Ogre::Vector3& position, float edge)
{
    auto* object = new PlaceholderObject(world, uniqueName("object"), "", definition(objectType, edge), objectType, 0);
    object->build(position, Ogre::Quaternion::IDENTITY);
    objects.emplace_back(object);
    return object;
}

namespace {

// Common start for several record types: a box of edge 10 with the given health. It sits outside
// the class, so the caller hands over the list that will own the record, then fills in the fields
// of its own type through the returned pointer.
template <typename Record>
Record* boxRecord(std::vector<std::unique_ptr<ObjectDefinition>>& records, float health)
{
    rapidxml::xml_document<char> empty;
    auto record = std::make_unique<Record>(&empty);
    record->meshName = boxMesh(10.0f);
    record->collisionShape = 0; // box
    record->health = health;
    Record* kept = record.get();
    records.push_back(std::move(record));
    return kept;
}

} // namespace

PhysicalObject* WorldFixture::makeKindObject(int objectType, const Ogre::Vector3& position, float health)
{
    const Ogre::Quaternion facing = Ogre::Quaternion::IDENTITY;
    PhysicalObject* object = nullptr;
    switch (objectType)
    {
    case OBJECT_SUN:
    {
        auto* record = boxRecord<SunDefinition>(records, health);
        record->sunType = SUN_PHYSICAL;
        record->scale = 1.0f;
        object = new Sun(world, uniqueName("sun"), "", record, position);
        break;
    }
    case OBJECT_PLANET:
    {
        auto* record = boxRecord<PlanetDefinition>(records, health);
        record->scale = 1.0f;
        object = new Planet(world, uniqueName("planet"), "", record, position, facing, 0);
        break;
    }
    case OBJECT_SUN_KEEP:
        object = new SunKeep(world, uniqueName("keep"), "", definition(OBJECT_SUN_KEEP, 10.0f, health), position);
        break;
    case OBJECT_ASTEROID:
        object = new Asteroid(world, uniqueName("asteroid"), "", facing, position,
                              boxRecord<AsteroidDefinition>(records, health));
        break;
    case OBJECT_DEBRIS:
        object = new Debris(world, uniqueName("debris"), facing, position, boxRecord<DebrisDefinition>(records, health));
        break;
    default:
        // makeObject has already put the object in the list. Returning here instead of breaking
        // out keeps it from being added again below, which would delete it twice.
        return makeObject(objectType, position);
    }
    objects.emplace_back(object);
    return object;
}

ShipDefinition* WorldFixture::shipDefinition(float edge, float health)
{
    rapidxml::xml_document<char> empty;
    auto record = std::make_unique<ShipDefinition>(&empty);
    record->meshName = boxMesh(edge);
    record->collisionShape = 0; // box
    record->health = health;
    record->cruiseSpeed = 100.0f;
    record->timeTillCruise = 10.0f;
    record->bGravityDrive = false;
    record->autoRepairRate = 0.0f;
    ShipDefinition* kept = record.get();
    records.push_back(std::move(record));
    return kept;
}

Ship* WorldFixture::makeShip(const Ogre::Vector3& position, float edge)
{
    auto* ship = new Ship(world, uniqueName("ship"), "", shipDefinition(edge), false, Ogre::Quaternion::IDENTITY,
                          position, 0);
    objects.emplace_back(ship);
    return ship;
}

Ship* WorldFixture::makeListeningShip(const Ogre::Vector3& position, float edge)
{
    Ship* ship = makeShip(position, edge);
    ship->setAIActive(true);
    // A contact is noted on the AI's current order, so the ship needs one that outlasts the test.
    // The huge wait is that order, and the update of zero length starts it without moving time on.
    ship->wait(1.0e6f, false);
    ship->update(0.0f); // the manager starts the wait
    return ship;
}

PhysicalObject* lastContactOf(const Ship* ship)
{
    const AINode* order = ship->getAIManager()->getCurrentNode();
    // Null covers two cases, a ship without a current order and an order with no contact noted. A
    // ship from makeListeningShip rules out the first.
    return order ? const_cast<PhysicalObject*>(order->getLastBumped()) : nullptr;
}

int repeatedContactsOf(const Ship* ship)
{
    const AINode* order = ship->getAIManager()->getCurrentNode();
    return order ? order->getBumpCount() : 0;
}

StationDefinition* WorldFixture::stationDefinition(int stationClass, float health, float buildTime)
{
    auto* record = boxRecord<StationDefinition>(records, health);
    record->stationClass = stationClass;
    record->isMassInfinite = true;
    record->cost.buildTime = buildTime;
    return record;
}

Station* WorldFixture::makeStation(int stationClass, const Ogre::Vector3& position, Base* base)
{
    const StationDefinition* record = stationDefinition(stationClass);
    const std::string name = uniqueName("station");
    const Ogre::Quaternion facing = Ogre::Quaternion::IDENTITY;
    Station* station = nullptr;
    // The classes take the same arguments here, and a station class without its own case becomes a
    // plain Station.
    switch (stationClass)
    {
    case STATION_TRANSFER_PLATFORM:
        station = new TransferPlatform(world, name, "", base, record, true, facing, position, 0);
        break;
    case STATION_DEFENSE:
        station = new DefenseStation(world, name, "", base, record, true, facing, position, 0);
        break;
    case STATION_COLONY:
        station = new ColonyStation(world, name, "", base, record, true, facing, position, 0);
        break;
    default:
        station = new Station(world, name, "", base, record, true, facing, position, 0);
        break;
    }
    objects.emplace_back(station);
    return station;
}

CargoPodDefinition* WorldFixture::podDefinition(int capacity)
{
    rapidxml::xml_document<char> empty;
    auto record = std::make_unique<CargoPodDefinition>(&empty);
    record->meshName = boxMesh(10.0f);
    record->collisionShape = 0; // box
    record->health = 100.0f;
    record->cruiseSpeed = 100.0f;
    record->timeTillCruise = 10.0f;
    record->explosionID = 0;
    record->cargo = CargoBayEntry{RESOURCE_ENERGY, capacity};
    CargoPodDefinition* kept = record.get();
    records.push_back(std::move(record));
    return kept;
}

CargoPod* WorldFixture::makePod(const Ogre::Vector3& position, int energy)
{
    auto* pod = new CargoPod(world, uniqueName("pod"), "", podDefinition(), position, Ogre::Quaternion::IDENTITY, 0);
    // The definition sets the pod's cargo entry. The energy a test asks for is added once the pod
    // exists.
    pod->getCargoBay().getStorage().addResource(RESOURCE_ENERGY, energy);
    objects.emplace_back(pod);
    return pod;
}

MissileDefinition* WorldFixture::missileRecord(int missileType)
{
    rapidxml::xml_document<char> empty;
    auto record = std::make_unique<MissileDefinition>(&empty);
    record->objectID = uniqueName("testMissile");
    // The unique name gives the record an id of its own, such as the hash of testMissile3. The
    // record stays in this fixture's list and is not entered in the definition manager.
    record->id = hashString(record->objectID);
    record->missileType = missileType;
    record->meshName = boxMesh(2.0f);
    record->health = 100.0f;
    record->damage = 10.0f;
    record->cruiseSpeed = 100.0f;
    record->timeTillCruise = 10.0f;
    MissileDefinition* kept = record.get();
    records.push_back(std::move(record));
    return kept;
}

PhysicalObject* WorldFixture::shippedMissile(const char* faction, const Ogre::Vector3& at)
{
    MissileSavedState state;
    state.factionID = hashString(faction);
    state.position = at;
    state.remainingLife = 10.0f;
    // The world makes this missile from the hashed name of a shipped definition, so the game
    // definitions must be loaded. It is not put in objects, and the fixture does not delete it
    // itself.
    return world->restoreMissile(hashString("kvMissile"), state);
}

Missile* WorldFixture::makeMissile(int missileType, const Ogre::Vector3& position, const MissileDefinition* record)
{
    // The type picks the class and, without a record, also goes into a new one. A caller who
    // passes a record should pass the type it holds, as the two are not compared.
    if (!record)
        record = missileRecord(missileType);
    Missile* missile = nullptr;
    const std::string name = uniqueName("missile");
    if (missileType == MISSILE_TORPEDO)
        missile = new Torpedo(world, name, record);
    else if (missileType == MISSILE_ENERGY)
        missile = new EnergyMissile(world, name, record);
    else
        missile = new Missile(world, name, record);
    MissileSavedState state;
    state.position = position;
    state.remainingLife = record->initialLife;
    missile->restore(state);
    objects.emplace_back(missile);
    return missile;
}

} // namespace worldtest
