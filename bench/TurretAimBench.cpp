// Turrets in the thick of a fight, where the large battle's turrets spend only its last seconds: every
// turret of a row of cruisers holds a commanded target that circles its ship inside the turret's range,
// so each frame every turret turns toward a moving point, leads it, checks its line of fire and fires.
// The ships drift, so their scene nodes move every frame as they do in flight.
//
// Only the turrets' own updates are timed (Turret::update, as the ship calls it for each turret), in
// thread CPU time. Counters: microseconds per turret per frame, and the shots fired (equal shots before
// and after a change mean the turrets did the same work).
//
// TurretRest: the same row of cruisers drifting with nothing to shoot at, so every turret has come to rest
// and holds no target (it still looks for one on its own cadence): the cost a battle's idle turrets add.
//
// Run it from the build's game folder (cd build/game && ../kv_bench --benchmark_filter=Turret), where
// the generated meshes are.
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <OgreRoot.h>
#include <OgreSceneManager.h>

#include "BenchEngine.h"
#include "common/StringId.h"
#include "data/DefinitionManager.h"
#include "ships/Ship.h"
#include "weapons/Hardpoint.h"
#include "weapons/Turret.h"
#include "world/WorldManager.h"

namespace {

constexpr int FRAMES = 1200;
constexpr float FRAME_TIME = 1.0f / 60.0f;
constexpr float SHIP_SPACING = 5000.0f;
constexpr float ORBIT_SPEED = 0.6f; // radians a second: fast enough that the turrets never settle
constexpr float DRIFT_SPEED = 20.0f;

struct Duel
{
    Ship* ship = nullptr;
    PhysicalObject* enemy = nullptr;
    std::vector<Turret*> turrets;
    float radius = 0.0f;
};

std::vector<Turret*> turretsOf(const Ship* ship)
{
    std::vector<Turret*> all;
    for (const std::vector<Turret*>* list :
         {&ship->getPrimaryGroup().turrets, &ship->getSecondaryGroup().turrets, &ship->getAutoTurrets()})
        all.insert(all.end(), list->begin(), list->end());
    return all;
}

class Fight
{
public:
    Fight(int ships, bool engaged) : scene(benchRoot()->createSceneManager()), engaged(engaged)
    {
        definitions = std::make_unique<DefinitionManager>(std::string(KV_SOURCE_DIR) + "/game");
        world = std::make_unique<WorldManager>(scene, nullptr, nullptr);
        for (int i = 0; i < ships; ++i)
            addDuel(i);
    }
    ~Fight()
    {
        world.reset();
        definitions.reset();
        benchRoot()->destroySceneManager(scene);
    }

    // Moves the ships and their enemies (untimed), then runs every turret once (timed).
    double frame(int index)
    {
        const float time = static_cast<float>(index) * FRAME_TIME;
        for (Duel& duel : duels)
        {
            const Ogre::Vector3 drift(0, 0, -DRIFT_SPEED * FRAME_TIME);
            duel.ship->setPosition(duel.ship->getPosition() + drift);
            if (!duel.enemy)
                continue;
            const float angle = ORBIT_SPEED * time;
            const Ogre::Vector3 around(std::cos(angle) * duel.radius, 0.3f * std::sin(2.0f * angle) * duel.radius,
                                       std::sin(angle) * duel.radius);
            duel.enemy->setPosition(duel.ship->getPosition() + around);
        }
        const double begin = threadSeconds();
        for (Duel& duel : duels)
            for (Turret* turret : duel.turrets)
                turret->update(FRAME_TIME, duel.ship->getLinearVelocity());
        return threadSeconds() - begin;
    }

    size_t turretCount() const
    {
        size_t count = 0;
        for (const Duel& duel : duels)
            count += duel.turrets.size();
        return count;
    }
    long shots() const
    {
        long count = 0;
        for (const Duel& duel : duels)
            for (const Turret* turret : duel.turrets)
                count += turret->getWeapon() ? turret->getWeapon()->getShotCount() : 0;
        return count;
    }

private:
    void addDuel(int index)
    {
        const Ogre::Vector3 at(static_cast<float>(index) * SHIP_SPACING, 0, 0);
        Duel duel;
        duel.ship = dynamic_cast<Ship*>(world->spawnShip("cruiser" + std::to_string(index), "",
                                                         hashString("kvCruiser"), false, Ogre::Quaternion::IDENTITY,
                                                         at, hashString("player"), false));
        if (!duel.ship)
            return;
        duel.turrets = turretsOf(duel.ship);
        float shortest = 0.0f;
        for (const Turret* turret : duel.turrets)
            if (turret->getRange() > 0.0f && (shortest == 0.0f || turret->getRange() < shortest))
                shortest = turret->getRange();
        duel.radius = 0.6f * shortest;
        if (!engaged)
        {
            duels.push_back(duel);
            return;
        }
        duel.enemy = world->spawnShip("enemy" + std::to_string(index), "", hashString("kvDreadnaught"), false,
                                      Ogre::Quaternion::IDENTITY, at + Ogre::Vector3(duel.radius, 0, 0),
                                      hashString("syndicate"), false);
        if (!duel.enemy)
            return;
        duel.ship->setTarget(duel.enemy);
        for (Turret* turret : duel.turrets)
            turret->setTarget(duel.enemy, true);
        duels.push_back(duel);
    }

    Ogre::SceneManager* scene;
    bool engaged;
    std::unique_ptr<DefinitionManager> definitions;
    std::unique_ptr<WorldManager> world;
    std::vector<Duel> duels;
};

void runTurrets(benchmark::State& state, bool engaged)
{
    benchRoot();
    if (!benchGeneratedMeshes())
    {
        state.SkipWithError("no Generated/Meshes here: run from the build's game folder");
        return;
    }
    double seconds = 0.0;
    size_t turrets = 0;
    long shots = 0;
    for (auto _ : state)
    {
        Fight fight(static_cast<int>(state.range(0)), engaged);
        turrets = fight.turretCount();
        seconds = 0.0;
        for (int frame = 0; frame < FRAMES; ++frame)
            seconds += fight.frame(frame);
        shots = fight.shots();
    }
    state.counters["us_per_turret"] = turrets ? seconds * 1e6 / FRAMES / static_cast<double>(turrets) : 0.0;
    state.counters["turrets"] = static_cast<double>(turrets);
    state.counters["shots"] = static_cast<double>(shots);
}

void TurretAim(benchmark::State& state)
{
    runTurrets(state, true);
}

void TurretRest(benchmark::State& state)
{
    runTurrets(state, false);
}

} // namespace

BENCHMARK(TurretAim)->Arg(50)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(TurretRest)->Arg(50)->Iterations(1)->Unit(benchmark::kMillisecond);
