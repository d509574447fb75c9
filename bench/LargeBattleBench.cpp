// Two fleets fighting on the shipped battle map (its stations, asteroid base, planet and gate), with a
// belt of asteroids between them: N ships in all, half a side, every ship class that carries weapons in
// turn (so carriers and their launches make the same share at every size), each with its AI on and
// ordered to attack the nearest enemy. Each frame times the whole WorldManager::update (AI, weapons,
// turrets, hangars, projectiles, physics, contacts, deaths) and, in the same run and frame by frame, a
// bare Bullet world holding the same bodies stepping on its own.
//
// Every size does the same work per ship: the fleets' boxes and the belt grow with the cube root of the
// number of ships and the belt's rocks with the number itself, so that every size flies at one density;
// the fleets' centres move apart with their boxes while the gap between their fronts stays, so that every
// size meets the enemy after the same time and fights for the same share of the run.
//
// Counters: the battle's frame in milliseconds, wall clock and CPU time over all threads of the process
// (percentiles of the CPU time), the bare step's (one thread: wall and CPU), the ratios of the means
// (wall_ratio, cpu_ratio), the CPU cost per ship in microseconds (us_per_ship), and the outcome: ships
// left on each side, ships killed, every object that died, the shots fired, and the world-state hash
// after the last frame (state_hash shows its last six decimal digits; the whole hash goes to the log
// line "state hash"). A change that makes the frame cheaper must leave the hash as it was.
//
// Run it from the build's game folder (cd build/game && ../kv_bench --benchmark_filter=LargeBattle),
// where the generated meshes are: without them the ships would have no bodies.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cinttypes>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>
#include <OgreResourceGroupManager.h>
#include <OgreRoot.h>
#include <OgreSceneManager.h>

#include "BenchEngine.h"
#include "ai/ShipAIManager.h"
#include "common/Files.h"
#include "common/StringId.h"
#include "common/XmlValues.h"
#include "world/CollisionGroups.h"
#include "data/DefinitionManager.h"
#include "ships/Ship.h"
#include "world/PhysicalObject.h"
#include "world/PhysicsWorld.h"
#include "world/WorldManager.h"
#include "world/WorldStateHash.h"

namespace {

constexpr int FRAMES = 600; // ten seconds at 60 frames a second
constexpr float FRAME_TIME = 1.0f / 60.0f;
// At 1,000 ships each fleet fills a box of FLEET_SPREAD / 2 by FLEET_SPREAD / 2 by FLEET_SPREAD, with
// BELT_ASTEROIDS rocks between them. The boxes and the belt scale with the cube root of the number of
// ships and the rocks with the number, so that every size flies at the same density; the fronts of the two
// boxes stay FRONT_GAP apart at every size (within weapon reach after a few seconds' flight), so that every
// size closes in after the same time and the cost per ship compares like with like.
constexpr float FRONT_GAP = 1200.0f;
constexpr float FLEET_SPREAD = 3000.0f;
constexpr float DENSITY_SHIPS = 1000.0f;
constexpr int BELT_ASTEROIDS = 60;
constexpr float BELT_WIDTH = 300.0f;

const char* const ARMED_CLASSES[] = {"kvFighter", "kvFighter", "kvFighter", "kvCorvette", "kvFrigate",
                                     "kvDestroyer", "kvCruiser", "kvCarrier", "kvDreadnaught"};
const char* const ASTEROID_KINDS[] = {"asteroidSmall", "asteroidMedium", "asteroidLarge"};
const char* const SIDES[] = {"player", "syndicate"};

double percentile(const std::vector<double>& sorted, double fraction)
{
    const size_t place = static_cast<size_t>(fraction * static_cast<double>(sorted.size() - 1) + 0.5);
    return sorted[std::min(place, sorted.size() - 1)];
}

// The battle's collision objects mirrored in a world of Bullet's own: shapes shared, masses, flags and
// filters copied, everything else its own. Before each of its steps the mirror takes the battle's
// objects as they are now (places, velocities, new and gone ones), outside the timing, so both worlds
// step the same packed fleets; a copy taken once at the start would drift apart untouched while the
// battle's hulls close in, collide and launch fighters, and the ratio would compare unlike work.
class BareWorld
{
public:
    explicit BareWorld(btDynamicsWorld& source)
        : source(source), dispatcher(&configuration), world(&dispatcher, &broadphase, &solver, &configuration)
    {
        world.setGravity(btVector3(0, 0, 0));
        // The battle's pairing rule by filter group, so both worlds pair the same objects.
        broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&filter);
        sync();
    }
    ~BareWorld()
    {
        for (auto& entry : copies)
            world.removeCollisionObject(entry.second.object.get());
    }
    void sync()
    {
        ++generation;
        btCollisionObjectArray& objects = source.getCollisionObjectArray();
        for (int i = 0; i < objects.size(); ++i)
        {
            btCollisionObject* original = objects[i];
            if (!original->getCollisionShape())
                continue;
            Copy& copy = copies[original];
            // A new object may reuse a freed one's address.
            if (copy.object && copy.object->getCollisionShape() != original->getCollisionShape())
            {
                world.removeCollisionObject(copy.object.get());
                copy = Copy();
            }
            if (!copy.object)
                copy = makeCopy(*original);
            copy.seen = generation;
            copy.object->setWorldTransform(original->getWorldTransform());
            if (btRigidBody* body = btRigidBody::upcast(original))
            {
                auto* mirror = static_cast<btRigidBody*>(copy.object.get());
                mirror->setCenterOfMassTransform(body->getWorldTransform());
                mirror->setLinearVelocity(body->getLinearVelocity());
                mirror->setAngularVelocity(body->getAngularVelocity());
            }
        }
        for (auto entry = copies.begin(); entry != copies.end();)
            if (entry->second.seen != generation)
            {
                world.removeCollisionObject(entry->second.object.get());
                entry = copies.erase(entry);
            }
            else
                ++entry;
    }
    void frame() { world.stepSimulation(FRAME_TIME, 7, 1.0f / 60.0f); }
    size_t size() const { return copies.size(); }

private:
    struct Copy
    {
        std::unique_ptr<btDefaultMotionState> state;
        std::unique_ptr<btCollisionObject> object;
        unsigned seen = 0;
    };

    Copy makeCopy(btCollisionObject& original)
    {
        Copy copy;
        const btBroadphaseProxy* proxy = original.getBroadphaseHandle();
        const int group = proxy ? proxy->m_collisionFilterGroup : 1;
        const int mask = proxy ? proxy->m_collisionFilterMask : -1;
        if (btRigidBody* body = btRigidBody::upcast(&original))
        {
            const btScalar mass = body->getInvMass() > 0 ? 1 / body->getInvMass() : 0;
            btVector3 inertia(0, 0, 0);
            if (mass > 0)
                body->getCollisionShape()->calculateLocalInertia(mass, inertia);
            copy.state = std::make_unique<btDefaultMotionState>(body->getWorldTransform());
            auto mirror = std::make_unique<btRigidBody>(mass, copy.state.get(), body->getCollisionShape(), inertia);
            mirror->setCollisionFlags(body->getCollisionFlags());
            mirror->setActivationState(DISABLE_DEACTIVATION);
            world.addRigidBody(mirror.get(), group, mask);
            copy.object = std::move(mirror);
        }
        else
        {
            copy.object = std::make_unique<btCollisionObject>();
            copy.object->setCollisionShape(original.getCollisionShape());
            copy.object->setCollisionFlags(original.getCollisionFlags());
            copy.object->setActivationState(DISABLE_DEACTIVATION);
            world.addCollisionObject(copy.object.get(), group, mask);
        }
        return copy;
    }

    struct SameFilter : btOverlapFilterCallback
    {
        bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override
        {
            return collisiongroups::pairsWith(a->m_collisionFilterGroup, a->m_collisionFilterMask,
                                              b->m_collisionFilterGroup, b->m_collisionFilterMask);
        }
    };

    btDynamicsWorld& source;
    SameFilter filter;
    btDbvtBroadphase broadphase;
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world;
    std::unordered_map<const btCollisionObject*, Copy> copies;
    unsigned generation = 0;
};

// The shipped battle map with the two fleets and the belt added.
class Battle
{
public:
    explicit Battle(int ships)
        : scene(benchRoot()->createSceneManager()), random(20261217),
          scale(std::cbrt(static_cast<float>(ships) / DENSITY_SHIPS)), spread(FLEET_SPREAD * scale),
          offset(spread / 4 + FRONT_GAP / 2),
          beltRocks(std::max(1, static_cast<int>(std::lround(BELT_ASTEROIDS * ships / DENSITY_SHIPS))))
    {
        // The game's own dice (the AI's, the weapons' spread) start alike in every battle, so two runs of one
        // size end in one state.
        std::srand(20261217);
        definitions = std::make_unique<DefinitionManager>(std::string(KV_SOURCE_DIR) + "/game");
        world = std::make_unique<WorldManager>(scene, nullptr, &events);
        std::vector<char> buffer = readTextFile(std::string(KV_SOURCE_DIR) + "/game/Data/InstantAction",
                                                "01-kelvarSkirmish.xml");
        XmlDocument document;
        parseXmlDocument(document, buffer, "01-kelvarSkirmish.xml");
        world->loadMap(&document, "01-kelvarSkirmish.xml");
        addBelt();
        for (int i = 0; i < ships; ++i)
            addShip(i);
        orderAttacks();
    }
    ~Battle()
    {
        world.reset();
        definitions.reset();
        benchRoot()->destroySceneManager(scene);
    }

    // Wall and CPU (all threads) seconds of one frame.
    void frame(double& wall, double& cpu)
    {
        const double cpuBegin = processSeconds();
        const double wallBegin = wallSeconds();
        world->update(FRAME_TIME);
        wall = wallSeconds() - wallBegin;
        cpu = processSeconds() - cpuBegin;
    }
    WorldManager& getWorld() { return *world; }
    const BenchEvents& getEvents() const { return events; }
    size_t shipCount() const { return world->getShips().size(); }
    // Ships flying now on the side (0 the player's, 1 the syndicate's).
    size_t shipsOfSide(int side) const
    {
        size_t count = 0;
        for (PhysicalObject* ship : world->getShips())
            if (ship->getFactionID() == factionOf[side])
                ++count;
        return count;
    }
    long shipDeathsOfSide(int side) const
    {
        auto found = events.shipDeaths.find(factionOf[side]);
        return found == events.shipDeaths.end() ? 0 : found->second;
    }
    // Munitions fired so far by every ship, flying or gone.
    long shots() const
    {
        long total = events.shotsOfGone;
        for (PhysicalObject* ship : world->getShips())
            total += shotsOf(static_cast<Ship*>(ship));
        return total;
    }

private:
    float uniform(float low, float high) { return std::uniform_real_distribution<float>(low, high)(random); }

    void addBelt()
    {
        const float width = BELT_WIDTH * scale, length = FLEET_SPREAD * scale;
        for (int i = 0; i < beltRocks; ++i)
        {
            const Ogre::Vector3 at(uniform(-width, width), uniform(-width, width), uniform(-length, length));
            world->spawnAsteroid("beltRock" + std::to_string(i), "", hashString(ASTEROID_KINDS[i % 3]),
                                 Ogre::Quaternion::IDENTITY, at);
        }
    }

    // Even ships on one side, odd ones on the other, facing each other across the belt.
    void addShip(int index)
    {
        const int side = index % 2;
        const float x = side == 0 ? -offset : offset;
        const Ogre::Vector3 at(x + uniform(-spread / 4, spread / 4), uniform(-spread / 4, spread / 4),
                               uniform(-spread / 2, spread / 2));
        const Ogre::Quaternion facing =
            Ogre::Vector3::NEGATIVE_UNIT_Z.getRotationTo(side == 0 ? Ogre::Vector3::UNIT_X : Ogre::Vector3::NEGATIVE_UNIT_X);
        const char* shipClass = ARMED_CLASSES[static_cast<size_t>(index / 2) % std::size(ARMED_CLASSES)];
        if (auto* ship = dynamic_cast<Ship*>(world->spawnShip("fleetShip" + std::to_string(index), "",
                                                              hashString(shipClass), false, facing, at,
                                                              hashString(SIDES[side]), false)))
        {
            fleets[side].push_back(ship);
            factionOf[side] = ship->getFactionID();
        }
    }

    // Everyone attacks the nearest ship of the other fleet.
    void orderAttacks()
    {
        for (int side = 0; side < 2; ++side)
            for (Ship* ship : fleets[side])
            {
                ship->setAIActive(true);
                Ship* nearest = nullptr;
                float best = 0.0f;
                for (Ship* enemy : fleets[1 - side])
                {
                    const float d = ship->getPosition().squaredDistance(enemy->getPosition());
                    if (!nearest || d < best)
                        nearest = enemy, best = d;
                }
                if (nearest)
                    ship->getAIManager()->orderAttack(nearest, false);
            }
    }

    Ogre::SceneManager* scene;
    std::mt19937 random;
    float scale;
    float spread;
    float offset;
    int beltRocks;
    BenchEvents events;
    int factionOf[2] = {-1, -1};
    std::unique_ptr<DefinitionManager> definitions;
    std::unique_ptr<WorldManager> world;
    std::vector<Ship*> fleets[2];
};

void LargeBattle(benchmark::State& state)
{
    benchRoot();
    if (!benchGeneratedMeshes())
    {
        state.SkipWithError("no Generated/Meshes here: run from the build's game folder");
        return;
    }
    const int ships = static_cast<int>(state.range(0));
    const int workers = static_cast<int>(state.range(1));
    std::vector<double> battleCpuMs;
    double battleWall = 0.0, battleCpu = 0.0, bareWall = 0.0, bareCpu = 0.0;
    size_t bodies = 0, left[2] = {0, 0};
    long killed[2] = {0, 0}, deaths = 0, shots = 0;
    std::uint64_t hash = 0;
    unsigned long plannedRays = 0, takenRays = 0, plannedSweeps = 0, takenSweeps = 0;
    double stepCpu = 0.0;
    for (auto _ : state)
    {
        Battle battle(ships);
        battle.getWorld().setWorkerCount(workers);
        BareWorld bare(*battle.getWorld().getPhysicsWorld()->getDynamicsWorld());
        bodies = bare.size();
        battleCpuMs.clear();
        battleWall = battleCpu = bareWall = bareCpu = 0.0;
        auto battleFrame = [&] {
            double wall = 0.0, cpu = 0.0;
            battle.frame(wall, cpu);
            battleWall += wall;
            battleCpu += cpu;
            battleCpuMs.push_back(cpu * 1000.0);
        };
        auto bareFrame = [&] {
            bare.sync();
            const double cpuBegin = threadSeconds();
            const double wallBegin = wallSeconds();
            bare.frame();
            bareWall += wallSeconds() - wallBegin;
            bareCpu += threadSeconds() - cpuBegin;
        };
        for (int frame = 0; frame < FRAMES; ++frame)
        {
            // The bare world steps right after each battle frame, from the places that frame left. Taking
            // turns at going first would hand it every other frame the very places it had already been given
            // the frame before: half its steps would find every body where its last pass left it and keep
            // every bound, and the bare step would come out more than a quarter too cheap.
            battleFrame();
            bareFrame();
        }
        stepCpu = battle.getWorld().getPhysicsWorld()->getStepCpuSeconds();
        hash = worldStateHash(battle.getWorld());
        for (int side = 0; side < 2; ++side)
        {
            left[side] = battle.shipsOfSide(side);
            killed[side] = battle.shipDeathsOfSide(side);
        }
        deaths = battle.getEvents().deaths;
        shots = battle.shots();
        plannedRays = battle.getWorld().getPlannedRayCount();
        takenRays = battle.getWorld().getTakenRayCount();
        plannedSweeps = battle.getWorld().getPlannedSweepCount();
        takenSweeps = battle.getWorld().getTakenSweepCount();
    }
    std::fprintf(stderr,
                 "LargeBattle/%d/%d: state hash %016" PRIx64 ", ships left %zu / %zu, killed %ld / %ld, deaths %ld, "
                 "shots %ld, obstacle rays cast ahead %lu, taken %lu, shots' sweeps cast ahead %lu, taken %lu\n",
                 ships, workers, hash, left[0], left[1], killed[0], killed[1], deaths, shots, plannedRays, takenRays,
                 plannedSweeps, takenSweeps);
    const double toMs = 1000.0 / FRAMES;
    std::sort(battleCpuMs.begin(), battleCpuMs.end());
    state.counters["world_p50_ms"] = percentile(battleCpuMs, 0.50);
    state.counters["world_p99_ms"] = percentile(battleCpuMs, 0.99);
    state.counters["world_wall_ms"] = battleWall * toMs;
    state.counters["world_cpu_ms"] = battleCpu * toMs;
    state.counters["bare_wall_ms"] = bareWall * toMs;
    state.counters["bare_cpu_ms"] = bareCpu * toMs;
    state.counters["wall_ratio"] = battleWall / bareWall;
    state.counters["cpu_ratio"] = battleCpu / bareCpu;
    state.counters["step_cpu_ms"] = stepCpu * toMs;
    state.counters["step_ratio"] = stepCpu / bareCpu;
    state.counters["us_per_ship"] = battleCpu * toMs * 1000.0 / ships;
    state.counters["bodies"] = static_cast<double>(bodies);
    state.counters["left_player"] = static_cast<double>(left[0]);
    state.counters["left_enemy"] = static_cast<double>(left[1]);
    state.counters["kills"] = static_cast<double>(killed[0] + killed[1]);
    state.counters["deaths"] = static_cast<double>(deaths);
    state.counters["shots"] = static_cast<double>(shots);
    state.counters["state_hash"] = static_cast<double>(hash % 1000000u);
    state.counters["workers"] = workers;
    // The share of the obstacle rays cast ahead that their ships could take as they were.
    state.counters["rays_taken"] = plannedRays ? static_cast<double>(takenRays) / plannedRays : 0.0;
    // The same for the shots' sweeps cast ahead of the shots' pass.
    state.counters["sweeps_taken"] = plannedSweeps ? static_cast<double>(takenSweeps) / plannedSweeps : 0.0;
}

} // namespace

// Ships, then worker threads (1: none, the frame on one thread); the state hash is the same for every count.
BENCHMARK(LargeBattle)
    ->ArgsProduct({{100, 250, 500, 1000, 2000}, {1, 2, 8}})
    ->ArgNames({"", "workers"})
    ->Iterations(1)
    ->Unit(benchmark::kSecond);
