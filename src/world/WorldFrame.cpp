// The world's frame: every list updated in a fixed order, finished objects taken out during the walk,
// then the physics step, the explosions and the message lines. Also the one way out of the world.
#include "world/WorldManager.h"

#include <algorithm>
#include <thread>

#include <LinearMath/btVector3.h>

#include "ai/GoTowardNodes.h"
#include "ai/ShipAIManager.h"
#include "common/Log.h"
#include "ships/AsteroidBase.h"
#include "ships/Ship.h"
#include "weapons/Missile.h"
#include "ships/Station.h"
#include "weapons/Projectile.h"
#include "world/Asteroid.h"
#include "world/Debris.h"
#include "world/ExplosionManager.h"
#include "world/CargoPod.h"
#include "world/Gate.h"
#include "world/PhysicsWorld.h"
#include "world/SpatialIndex.h"
#include "world/Planet.h"
#include "world/PlannedRay.h"
#include "world/Sun.h"
#include "world/WorkerPool.h"
#include "world/WorldEvents.h"

namespace {

// Walks the list by index over the elements it held when the walk began. update returns true for a
// finished element; finish then takes it out (through takeOut, which keeps the walk in step).
template <typename T, typename Update, typename Finish>
void walkList(std::vector<T*>& list, ListPass& pass, Update update, Finish finish)
{
    pass = {&list, 0, static_cast<std::ptrdiff_t>(list.size())};
    for (; pass.index < pass.count; ++pass.index)
    {
        T* element = list[static_cast<size_t>(pass.index)];
        if (update(element))
            finish(element);
    }
    pass = ListPass();
}

// Erases the element from the list; when the list is being walked, the walk's place and end move up
// with the elements behind the freed place. False when the list does not hold the element.
template <typename T>
bool takeOut(std::vector<T*>& list, T* element, ListPass& pass)
{
    auto found = std::find(list.begin(), list.end(), element);
    if (found == list.end())
        return false;
    const std::ptrdiff_t place = found - list.begin();
    list.erase(found);
    if (pass.list == &list)
    {
        if (place < pass.count)
            --pass.count;
        if (place <= pass.index)
            --pass.index;
    }
    return true;
}

btVector3 toBulletVector(const Ogre::Vector3& v)
{
    return btVector3(v.x, v.y, v.z);
}

// Below this many rays a frame the hand-over to the workers costs more than it saves.
constexpr size_t FEWEST_RAYS_TO_SHARE = 16;

} // namespace

// --- Frame update -----------------------------------------------------------------------------------

void WorldManager::update(float dt)
{
    if (gameState && gameState->isPaused())
        return;
    clock += dt;
    ++frameNumber;
    // Until the ships are done nothing moves but by joining or leaving a list: the grid may answer.
    spatialIndex->open();
    // Suns and planets leave the world only through clearing.
    for (PhysicalObject* sun : suns)
        static_cast<Sun*>(sun)->update(dt);
    for (PhysicalObject* planet : planets)
        static_cast<Planet*>(planet)->update(dt);
    // Bases leave the world only through clearing.
    for (size_t i = 0; i < asteroidBases.size(); ++i)
        static_cast<AsteroidBase*>(asteroidBases[i])->update(dt);
    updateAndRemove(stations, dt, [](PhysicalObject* station, float seconds) {
        return static_cast<Station*>(station)->update(seconds);
    });
    updateGates(dt);
    planObstacleRays();
    bodyChanges.begin();
    updateAndRemove(ships, dt, [](PhysicalObject* ship, float seconds) {
        return static_cast<Ship*>(ship)->update(seconds);
    });
    bodyChanges.end();
    spatialIndex->close();
    updateGateTransits(dt);
    updateProjectiles(dt);
    updateMissiles(dt);
    updateAndRemove(cargoPods, dt, [](PhysicalObject* pod, float seconds) {
        return static_cast<CargoPod*>(pod)->update(seconds);
    });
    updateAndRemove(asteroids, dt, [](PhysicalObject* rock, float seconds) {
        return static_cast<Asteroid*>(rock)->update(seconds);
    });
    updateAndRemove(debris, dt, [](PhysicalObject* piece, float seconds) {
        return static_cast<Debris*>(piece)->update(seconds);
    });
    physicsWorld->step(dt);
    if (explosionManager)
        explosionManager->update(dt);
    ageMessageLines(dt);
}

// --- Decide work ahead of the ships ------------------------------------------------------------------

int WorldManager::defaultWorkerCount()
{
    const int hardware = static_cast<int>(std::thread::hardware_concurrency());
    return std::clamp(hardware - 1, 1, MAX_WORKERS);
}

void WorldManager::setWorkerCount(int count)
{
    count = std::clamp(count, 1, MAX_WORKERS);
    if (count == workerCount)
        return;
    workerCount = count;
    workers.reset();
}

void WorldManager::planObstacleRays()
{
    // One worker casts nothing ahead: each ship asks the world itself when its turn comes.
    rayPlans.clear();
    if (workerCount <= 1 || !physicsWorld)
        return;
    // The plans are made on this thread (they read scene nodes); only the casting is shared.
    for (PhysicalObject* object : ships)
    {
        ShipAIManager* ai = static_cast<Ship*>(object)->getAIManager();
        if (!ai || !ai->isActive())
            continue;
        GoTowardPositionNode* node = ai->getObstacleRayNode();
        if (PlannedRay* plan = node ? node->planObstacleRay(frameNumber) : nullptr)
            rayPlans.push_back(plan);
    }
    if (rayPlans.size() < FEWEST_RAYS_TO_SHARE)
    {
        for (PlannedRay* plan : rayPlans)
            plan->frame = 0;
        rayPlans.clear();
        return;
    }
    if (!workers)
        workers = std::make_unique<WorkerPool>(workerCount);
    PhysicsWorld* physics = physicsWorld;
    workers->run(rayPlans.size(), [this, physics](size_t i) {
        PlannedRay& plan = *rayPlans[i];
        plan.hit = physics->rayTestNearestObject(plan.from, plan.to, plan.hitPoint, plan.hitNormal, plan.excluded);
    });
    plannedRays += rayPlans.size();
}

bool WorldManager::takePlannedRay(PlannedRay& plan, const Ogre::Vector3& from, const Ogre::Vector3& to,
                                  PhysicalObject* excluded, PhysicalObject*& hit, Ogre::Vector3& hitPoint,
                                  Ogre::Vector3& hitNormal)
{
    if (plan.frame != frameNumber || frameNumber == 0)
        return false;
    plan.frame = 0;
    if (plan.from != from || plan.to != to || plan.excluded != excluded)
        return false;
    // Bodies that joined, left or jumped since the cast change the answer only where they meet the ray
    // up to its hit (the hit's own body among them when it left or moved).
    const Ogre::Vector3& end = plan.hit ? plan.hitPoint : to;
    if (bodyChanges.meetsSegment(toBulletVector(from), toBulletVector(end)))
        return false;
    hit = plan.hit;
    hitPoint = plan.hitPoint;
    hitNormal = plan.hitNormal;
    ++takenRays;
    return true;
}

void WorldManager::updateAndRemove(ObjectList& list, float dt, bool (*update)(PhysicalObject*, float))
{
    walkList(
        list, pass, [dt, update](PhysicalObject* object) { return update(object, dt); },
        [this, &list](PhysicalObject* object) {
            removeFromWorld(object, false, false);
            takeOut(list, object, pass);
            spatialIndex->erased(object);
            delete object;
        });
}

void WorldManager::updateGates(float dt)
{
    walkList(
        gates, pass, [dt](PhysicalObject* gate) { return static_cast<Gate*>(gate)->update(dt); },
        [this](PhysicalObject* gate) {
            removeFromWorld(gate, false, false);
            takeOut(gates, gate, pass);
            delete gate;
        });
}

void WorldManager::planSweeps(float dt)
{
    sweepPlans.clear();
    if (workerCount <= 1 || !physicsWorld)
        return;
    // The segments are worked out here (they read scene nodes); only the casting is shared.
    for (ProjectilePool& pool : projectilePools)
        for (Projectile* shot : pool.active)
            if (shot->planSweep(frameNumber, dt))
                sweepPlans.push_back(shot);
    if (sweepPlans.size() < FEWEST_RAYS_TO_SHARE)
    {
        for (Projectile* shot : sweepPlans)
            shot->dropPlannedSweep();
        sweepPlans.clear();
        return;
    }
    if (!workers)
        workers = std::make_unique<WorkerPool>(workerCount);
    workers->run(sweepPlans.size(), [this](size_t i) { sweepPlans[i]->castPlannedSweep(); });
    plannedSweeps += sweepPlans.size();
}

bool WorldManager::sweepStillHolds(const Ogre::Vector3& from, const Ogre::Vector3& to)
{
    // A shot's hit may add an impact volume or a shed rock, which later sweeps can meet.
    if (bodyChanges.meetsSegment(toBulletVector(from), toBulletVector(to)))
        return false;
    ++takenSweeps;
    return true;
}

void WorldManager::updateProjectiles(float dt)
{
    planSweeps(dt);
    bodyChanges.begin();
    updateProjectilePools(dt);
    bodyChanges.end();
}

void WorldManager::updateProjectilePools(float dt)
{
    for (size_t p = 0; p < projectilePools.size(); ++p)
    {
        walkList(
            projectilePools[p].active, pass, [dt](Projectile* shot) { return shot->update(dt); },
            [this, p](Projectile* shot) {
                // A spent shot is no loss to anyone: back to its pool without a word.
                ProjectilePool& pool = projectilePools[p];
                takeOut(pool.active, shot, pass);
                shot->setShooter(nullptr);
                shot->setTarget(nullptr);
                pool.free.push_back(shot);
            });
    }
}

void WorldManager::updateMissiles(float dt)
{
    for (size_t p = 0; p < missilePools.size(); ++p)
    {
        walkList(
            missilePools[p].active, pass, [dt](Missile* missile) { return missile->update(dt); },
            [this, p](Missile* missile) {
                removeFromWorld(missile, false, false);
                returnMissileToPool(missilePools[p], missile);
            });
    }
}

void WorldManager::returnMissileToPool(MissilePool& pool, Missile* missile)
{
    takeOut(pool.active, missile, pass);
    spatialIndex->erased(missile);
    // A waiting missile must not keep pointers to objects that may be deleted before its next launch.
    missile->setLauncher(nullptr);
    missile->clearTarget();
    pool.free.push_back(missile);
}

void WorldManager::ageMessageLines(float dt)
{
    for (MessageLine& line : messageLines)
    {
        if (line.secondsLeft > 0.0f)
            line.secondsLeft -= dt;
        else
            line = MessageLine();
    }
}

// --- Leaving the world ------------------------------------------------------------------------------

void WorldManager::removeFromWorld(PhysicalObject* object, bool bNoDebris, bool bQuiet)
{
    if (gameState)
        gameState->onObjectRemoved(object, bQuiet);
    forgetObject(object, true);
    if (!bNoDebris)
        spawnDeathDebris(object);
}

void WorldManager::forgetObject(PhysicalObject* object)
{
    forgetObject(object, false);
}

void WorldManager::forgetObject(PhysicalObject* object, bool bLeavesWorld)
{
    // One that stays may have changed sides: the grid's groups by side are built anew.
    if (!bLeavesWorld)
        spatialIndex->invalidate();
    // Ships in gate transit still hold their targets: they let go like the others. Only an object that
    // really leaves takes its launched fighters with it; one that changes sides or enters a gate does
    // not. Index by index: a dying ship may release the ships it carried into the list.
    for (ObjectList* list : {&ships, &shipsInGateTransit})
        for (size_t i = 0; i < list->size(); ++i)
        {
            auto* ship = static_cast<Ship*>((*list)[i]);
            if (bLeavesWorld)
                ship->onObjectRemoved(object);
            else
                ship->forgetObject(object);
        }
    // A carrier hears of its fighters as ships; a station's or base's bay is told here, or it would keep
    // listing (and later save) a fighter that is gone.
    if (auto* fighter = bLeavesWorld ? dynamic_cast<Ship*>(object) : nullptr)
        if (PhysicalObject* home = fighter->getParentHangar(); home && home->getType() != OBJECT_SHIP)
            releaseFighterFromHangar(object, findHangarByName(home->getName()));
    // A ship that stays here (it changed sides) is let go by its gate with the usual orders; one that
    // leaves the world, or is already out of the ship list being cleared, gets none.
    const bool bStays = !bLeavesWorld && std::find(ships.begin(), ships.end(), object) != ships.end();
    for (PhysicalObject* gate : gates)
        static_cast<Gate*>(gate)->forgetObject(object, !bStays);
    for (PhysicalObject* pod : cargoPods)
        static_cast<CargoPod*>(pod)->onObjectRemoved(object);
    for (PhysicalObject* base : asteroidBases)
        static_cast<AsteroidBase*>(base)->onObjectRemoved(object);
    // A base that only changes sides keeps its stations; one that goes (or is cleared away) lets them go.
    const bool bGone = bLeavesWorld || !holdsObject(object);
    for (PhysicalObject* entry : stations)
    {
        auto* station = static_cast<Station*>(entry);
        if (bGone)
            station->objectRemoved(object);
        else if (station->getTarget() == object)
            station->clearTarget();
    }
    for (ProjectilePool& pool : projectilePools)
        for (Projectile* shot : pool.active)
        {
            if (shot->getShooter() == object)
                shot->setShooter(nullptr);
            if (shot->getTarget() == object)
                shot->setTarget(nullptr);
        }
    for (MissilePool& pool : missilePools)
        for (Missile* missile : pool.active)
        {
            if (missile->getLauncher() == object)
                missile->setLauncher(nullptr);
            if (missile->getTarget() == object)
                missile->clearTarget();
        }
}

bool WorldManager::holdsObject(PhysicalObject* object) const
{
    if (object == sunKeep)
        return true;
    for (const ObjectList* list : {&suns, &planets, &stations, &gates, &asteroidBases, &ships, &shipsInGateTransit,
                                   &cargoPods, &asteroids, &debris})
        if (std::find(list->begin(), list->end(), object) != list->end())
            return true;
    return false;
}

bool WorldManager::takeOutOfWorld(PhysicalObject* object)
{
    if (object == sunKeep)
    {
        sunKeep = nullptr;
        return true;
    }
    for (ObjectList* list : {&suns, &planets, &stations, &gates, &asteroidBases, &ships, &shipsInGateTransit,
                             &cargoPods, &asteroids, &debris})
        if (takeOut(*list, object, pass))
        {
            spatialIndex->erased(object);
            return true;
        }
    return false;
}

void WorldManager::destroyObject(PhysicalObject* object, bool bNoDebris, bool bQuiet)
{
    if (!object)
        return;
    // Missiles belong to their pool: announced like a finished missile and kept for the next launch.
    for (MissilePool& pool : missilePools)
        if (std::find(pool.active.begin(), pool.active.end(), object) != pool.active.end())
        {
            auto* missile = static_cast<Missile*>(object);
            missile->detachFromWorld();
            removeFromWorld(missile, bNoDebris, bQuiet);
            returnMissileToPool(pool, missile);
            return;
        }
    // Every kind leaves in one go, debris and cargo pods too: announced once, out of its list, deleted.
    if (!holdsObject(object))
    {
        logMessage("WorldManager: an object to destroy is not in the world; nothing done");
        return;
    }
    removeFromWorld(object, bNoDebris, bQuiet);
    if (takeOutOfWorld(object))
        delete object;
}

// --- Message lines ----------------------------------------------------------------------------------

void WorldManager::showMessage(const std::string& text, float seconds)
{
    messageLines[0] = {text, seconds};
}

void WorldManager::showMessage2(const std::string& text, float seconds)
{
    messageLines[1] = {text, seconds};
}

void WorldManager::showFactionMessage(const std::string& text, float seconds, int factionID)
{
    if (factionID == playerFactionID)
        messageLines[2] = {text, seconds};
}

std::string WorldManager::getMessage(int lineNumber) const
{
    if (lineNumber < 1 || lineNumber > static_cast<int>(messageLines.size()))
        return std::string();
    return messageLines[static_cast<size_t>(lineNumber - 1)].text;
}
