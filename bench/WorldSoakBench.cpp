// Ten minutes of game time on the shipped battle map with hundreds of objects coming and going: ships
// and asteroids spawn to keep the field full, hits land on them (damage through takeDamage with an
// impact explosion, standing in for weapons until those exist), the dead leave through the world's own
// frame with their death debris and a death explosion, and the debris burns out or is shot to pieces in
// turn. Counters: the percentiles of the thread CPU time of WorldManager::update per frame (only that
// call is timed), the objects alive at the end, and the spawns, hits and explosions of the run, every
// object that left the world and every one of them that died (whether a hit killed it, its own update
// or the frame's contacts: the world tells of each as it goes).
//
// Run it from the build's game folder (cd build/game && ../kv_bench --benchmark_filter=WorldSoak), where
// the generated meshes are: without them the objects would have no bodies and nothing would collide.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <OgreDefaultHardwareBufferManager.h>
#include <OgreLogManager.h>
#include <OgreMaterialManager.h>
#include <OgreResourceGroupManager.h>
#include <OgreRoot.h>
#include <OgreSceneManager.h>

#include "BenchEngine.h"
#include "common/Files.h"
#include "common/StringId.h"
#include "common/XmlValues.h"
#include "data/DefinitionManager.h"
#include "data/ObjectDefinition.h"
#include "world/Mover.h"
#include "world/PhysicalObject.h"
#include "world/WorldManager.h"

namespace {

constexpr int FRAMES = 10 * 60 * 60; // ten minutes at 60 frames a second
constexpr float FRAME_TIME = 1.0f / 60.0f;
constexpr unsigned SEED = 20261217;

// The field the spawner keeps full, and how hard it is fought over.
constexpr size_t SHIPS_WANTED = 150;
constexpr size_t ASTEROIDS_WANTED = 40;
constexpr int SPAWNS_PER_FRAME = 2;
constexpr int HITS_PER_FRAME = 1;
constexpr float BATTLE_RADIUS = 2500.0f;
constexpr float SHIP_SPEED = 60.0f;

const char* const SHIP_CLASSES[] = {"kvFighter", "kvFighter", "kvFighter", "kvCorvette", "kvFrigate", "kvDestroyer"};
const char* const ASTEROID_KINDS[] = {"asteroidSmall", "asteroidMedium", "asteroidLarge"};
const char* const SIDES[] = {"player", "syndicate"};

float uniform(float low, float high)
{
    return low + (high - low) * (static_cast<float>(std::rand()) / static_cast<float>(RAND_MAX));
}

Ogre::Vector3 pointInBattle()
{
    return Ogre::Vector3(uniform(-1, 1), uniform(-0.3f, 0.3f), uniform(-1, 1)) * BATTLE_RADIUS;
}

template <size_t N>
const char* pick(const char* const (&names)[N])
{
    return names[static_cast<size_t>(std::rand()) % N];
}

struct Tally
{
    long spawned = 0;
    long hits = 0;
    long explosions = 0;
};

// One battle: the world over a scene of its own, the shipped map loaded into it.
class Battle
{
public:
    Battle() : scene(benchRoot()->createSceneManager())
    {
        definitions = std::make_unique<DefinitionManager>(std::string(KV_SOURCE_DIR) + "/game");
        world = std::make_unique<WorldManager>(scene, nullptr, &events);
        std::vector<char> buffer = readTextFile(std::string(KV_SOURCE_DIR) + "/game/Data/InstantAction",
                                                "01-kelvarSkirmish.xml");
        XmlDocument document;
        parseXmlDocument(document, buffer, "01-kelvarSkirmish.xml");
        world->loadMap(&document, "01-kelvarSkirmish.xml");
    }
    ~Battle()
    {
        world.reset();
        definitions.reset();
        benchRoot()->destroySceneManager(scene);
    }

    // The spawner, then the hits, then the world's own frame (the only part timed).
    double frame()
    {
        fillField();
        fight();
        const double begin = threadSeconds();
        world->update(FRAME_TIME);
        return threadSeconds() - begin;
    }

    WorldManager& getWorld() { return *world; }
    const Tally& getTally() const { return tally; }
    const BenchEvents& getEvents() const { return events; }

private:
    void fillField()
    {
        for (int i = 0; i < SPAWNS_PER_FRAME && world->getShips().size() < SHIPS_WANTED; ++i)
            spawnShip();
        if (world->getAsteroids().size() < ASTEROIDS_WANTED)
            spawnAsteroid();
    }

    // Ships come in at the rim of the field and fly toward its centre, where they meet the other side.
    void spawnShip()
    {
        const Ogre::Vector3 position = pointInBattle();
        const Ogre::Vector3 ahead = -position.normalisedCopy();
        const Ogre::Quaternion facing = Ogre::Vector3::NEGATIVE_UNIT_Z.getRotationTo(ahead);
        PhysicalObject* ship = world->spawnShip("soakShip" + std::to_string(++counter), "", hashString(pick(SHIP_CLASSES)),
                                                false, facing, position, hashString(pick(SIDES)), false);
        if (auto* mover = dynamic_cast<Mover*>(ship))
        {
            mover->setFlightAssist(true);
            mover->setTargetSpeed(SHIP_SPEED);
            ++tally.spawned;
        }
    }

    void spawnAsteroid()
    {
        PhysicalObject* rock = world->spawnAsteroid("soakRock" + std::to_string(++counter), "",
                                                    hashString(pick(ASTEROID_KINDS)), Ogre::Quaternion::IDENTITY,
                                                    pointInBattle());
        if (rock)
        {
            rock->setLinearVelocity(uniform(-5, 5), uniform(-5, 5), uniform(-5, 5));
            ++tally.spawned;
        }
    }

    // Hits land on ships most of the time, on asteroids and debris otherwise; each takes a tenth to a
    // third of the victim's full health, so a ship lives a few dozen seconds.
    void fight()
    {
        for (int i = 0; i < HITS_PER_FRAME; ++i)
        {
            const int roll = std::rand() % 10;
            const WorldManager::ObjectList& list = roll < 7 ? world->getShips() : roll < 9 ? world->getAsteroids() : world->getDebris();
            if (list.empty())
                continue;
            PhysicalObject* victim = list[static_cast<size_t>(std::rand()) % list.size()];
            if (victim->isDead())
                continue;
            const WorldManager::ObjectList& ships = world->getShips();
            PhysicalObject* attacker = ships[static_cast<size_t>(std::rand()) % ships.size()];
            hit(victim, attacker == victim ? nullptr : attacker);
        }
    }

    void hit(PhysicalObject* victim, PhysicalObject* attacker)
    {
        const Ogre::Vector3 point = victim->getPosition() + Ogre::Vector3(uniform(-1, 1), uniform(-1, 1),
                                                                          uniform(-1, 1)) * victim->getRadius();
        const Ogre::Quaternion facing = victim->getOrientation();
        victim->takeDamage(victim->getMaxHealth() * uniform(0.1f, 0.35f), attacker, point, facing, victim);
        ++tally.hits;
        world->spawnExplosion(point, hashString("kvImpactSmall"), victim->getLinearVelocity(), facing, false);
        ++tally.explosions;
        if (!victim->isDead())
            return;
        const ObjectDefinition* definition = victim->getDefinition();
        world->spawnExplosion(victim->getPosition(), definition ? definition->explosionID : hashString("kvExplosionSmall"),
                              victim->getLinearVelocity(), facing, false);
        ++tally.explosions;
    }

    Ogre::SceneManager* scene;
    BenchEvents events;
    std::unique_ptr<DefinitionManager> definitions;
    std::unique_ptr<WorldManager> world;
    Tally tally;
    int counter = 0;
};

double percentile(const std::vector<double>& sorted, double fraction)
{
    const size_t place = static_cast<size_t>(fraction * static_cast<double>(sorted.size() - 1) + 0.5);
    return sorted[std::min(place, sorted.size() - 1)];
}

void WorldSoak(benchmark::State& state)
{
    benchRoot();
    if (!benchGeneratedMeshes())
    {
        state.SkipWithError("no Generated/Meshes here: run from the build's game folder");
        return;
    }
    std::vector<double> frameMs;
    frameMs.reserve(FRAMES);
    Tally tally;
    long left = 0, deaths = 0;
    size_t ships = 0, asteroids = 0, debris = 0;
    for (auto _ : state)
    {
        std::srand(SEED);
        Battle battle;
        frameMs.clear();
        for (int frame = 0; frame < FRAMES; ++frame)
            frameMs.push_back(battle.frame() * 1000.0);
        tally = battle.getTally();
        left = battle.getEvents().left;
        deaths = battle.getEvents().deaths;
        ships = battle.getWorld().getShips().size();
        asteroids = battle.getWorld().getAsteroids().size();
        debris = battle.getWorld().getDebris().size();
    }
    std::sort(frameMs.begin(), frameMs.end());
    state.counters["p50_ms"] = percentile(frameMs, 0.50);
    state.counters["p90_ms"] = percentile(frameMs, 0.90);
    state.counters["p99_ms"] = percentile(frameMs, 0.99);
    state.counters["max_ms"] = frameMs.back();
    state.counters["ships_end"] = static_cast<double>(ships);
    state.counters["asteroids_end"] = static_cast<double>(asteroids);
    state.counters["debris_end"] = static_cast<double>(debris);
    state.counters["spawned"] = static_cast<double>(tally.spawned);
    state.counters["hits"] = static_cast<double>(tally.hits);
    state.counters["left"] = static_cast<double>(left);
    state.counters["deaths"] = static_cast<double>(deaths);
    state.counters["explosions"] = static_cast<double>(tally.explosions);
}

} // namespace

BENCHMARK(WorldSoak)->Iterations(1)->Unit(benchmark::kSecond);
