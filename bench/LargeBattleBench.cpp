// Two fleets fighting on the shipped battle map (its stations, asteroid base, planet and gate), with a
// belt of asteroids between them: N ships in all, half a side, every ship class that carries weapons in
// turn, each with its AI on and ordered to attack the nearest enemy. Each frame times the whole
// WorldManager::update (AI, weapons, turrets, hangars, projectiles, physics, contacts, deaths) and, in
// the same run and frame by frame, a bare Bullet world holding the same bodies (the same collision
// shapes, masses, places and velocities as the battle's at the start) stepping on its own.
//
// Counters: percentiles of the battle's frame in milliseconds of thread CPU time, the bare step's mean,
// the ratio of the two means, the cost per ship, and the ships still flying at the end.
//
// Run it from the build's game folder (cd build/game && ../kv_bench --benchmark_filter=LargeBattle),
// where the generated meshes are: without them the ships would have no bodies.
#include <algorithm>
#include <cmath>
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

namespace {

constexpr int FRAMES = 600; // ten seconds at 60 frames a second
constexpr float FRAME_TIME = 1.0f / 60.0f;
// The fleets start this far either side of the map's middle. At 1,000 ships each fleet fills a box of
// FLEET_SPREAD / 2 by FLEET_SPREAD / 2 by FLEET_SPREAD; the box grows and shrinks with the number of ships so
// that every size flies at the same density, and the cost per ship compares like with like.
constexpr float FLEET_OFFSET = 2500.0f;
constexpr float FLEET_SPREAD = 3000.0f;
constexpr float DENSITY_SHIPS = 1000.0f;
constexpr int BELT_ASTEROIDS = 60;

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
          spread(FLEET_SPREAD * std::cbrt(static_cast<float>(ships) / DENSITY_SHIPS))
    {
        definitions = std::make_unique<DefinitionManager>(std::string(KV_SOURCE_DIR) + "/game");
        world = std::make_unique<WorldManager>(scene, nullptr, nullptr);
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

    double frame()
    {
        const double begin = threadSeconds();
        world->update(FRAME_TIME);
        return threadSeconds() - begin;
    }
    WorldManager& getWorld() { return *world; }
    size_t shipCount() const { return world->getShips().size(); }

private:
    float uniform(float low, float high) { return std::uniform_real_distribution<float>(low, high)(random); }

    void addBelt()
    {
        for (int i = 0; i < BELT_ASTEROIDS; ++i)
        {
            const Ogre::Vector3 at(uniform(-300, 300), uniform(-300, 300), uniform(-FLEET_SPREAD, FLEET_SPREAD));
            world->spawnAsteroid("beltRock" + std::to_string(i), "", hashString(ASTEROID_KINDS[i % 3]),
                                 Ogre::Quaternion::IDENTITY, at);
        }
    }

    // Even ships on one side, odd ones on the other, facing each other across the belt.
    void addShip(int index)
    {
        const int side = index % 2;
        const float x = side == 0 ? -FLEET_OFFSET : FLEET_OFFSET;
        const Ogre::Vector3 at(x + uniform(-spread / 4, spread / 4), uniform(-spread / 4, spread / 4),
                               uniform(-spread / 2, spread / 2));
        const Ogre::Quaternion facing =
            Ogre::Vector3::NEGATIVE_UNIT_Z.getRotationTo(side == 0 ? Ogre::Vector3::UNIT_X : Ogre::Vector3::NEGATIVE_UNIT_X);
        const char* shipClass = ARMED_CLASSES[static_cast<size_t>(index / 2) % std::size(ARMED_CLASSES)];
        if (auto* ship = dynamic_cast<Ship*>(world->spawnShip("fleetShip" + std::to_string(index), "",
                                                              hashString(shipClass), false, facing, at,
                                                              hashString(SIDES[side]), false)))
            fleets[side].push_back(ship);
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
    float spread;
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
    std::vector<double> battleMs;
    double bareSeconds = 0.0;
    size_t bodies = 0, shipsLeft = 0;
    for (auto _ : state)
    {
        Battle battle(static_cast<int>(state.range(0)));
        BareWorld bare(*battle.getWorld().getPhysicsWorld()->getDynamicsWorld());
        bodies = bare.size();
        battleMs.clear();
        bareSeconds = 0.0;
        auto bareFrame = [&] {
            bare.sync();
            const double begin = threadSeconds();
            bare.frame();
            bareSeconds += threadSeconds() - begin;
        };
        for (int frame = 0; frame < FRAMES; ++frame)
        {
            // Each goes first every other frame, so a busy spell of the machine falls on both alike.
            if (frame % 2 == 0)
            {
                battleMs.push_back(battle.frame() * 1000.0);
                bareFrame();
            }
            else
            {
                bareFrame();
                battleMs.push_back(battle.frame() * 1000.0);
            }
        }
        shipsLeft = battle.shipCount();
    }
    double total = 0.0;
    for (double ms : battleMs)
        total += ms;
    const double meanMs = total / static_cast<double>(battleMs.size());
    const double bareMs = bareSeconds * 1000.0 / FRAMES;
    std::sort(battleMs.begin(), battleMs.end());
    state.counters["world_p50_ms"] = percentile(battleMs, 0.50);
    state.counters["world_p90_ms"] = percentile(battleMs, 0.90);
    state.counters["world_p99_ms"] = percentile(battleMs, 0.99);
    state.counters["world_mean_ms"] = meanMs;
    state.counters["bare_mean_ms"] = bareMs;
    state.counters["ratio"] = meanMs / bareMs;
    state.counters["us_per_ship"] = meanMs * 1000.0 / static_cast<double>(state.range(0));
    state.counters["bodies"] = static_cast<double>(bodies);
    state.counters["ships_end"] = static_cast<double>(shipsLeft);
}

} // namespace

BENCHMARK(LargeBattle)->Arg(100)->Arg(250)->Arg(500)->Arg(1000)->Iterations(1)->Unit(benchmark::kSecond);
