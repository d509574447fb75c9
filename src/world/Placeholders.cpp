#include "world/Placeholders.h"

#include <algorithm>

#include "common/Faction.h"
#include "data/DefinitionManager.h"
#include "data/ObjectDefinition.h"
#include "data/ShipDefinition.h"
#include "data/StationDefinition.h"
#include "ships/Ship.h"
#include "world/CargoPod.h"
#include <OgreSceneNode.h>

#include "data/MissileDefinition.h"
#include "data/ObjectDefinition.h"
#include "world/MissilePool.h"
#include "world/WorldManager.h"

namespace {

template <typename Record>
void addOnce(std::vector<const Record*>& list, const Record* record)
{
    if (record && std::find(list.begin(), list.end(), record) == list.end())
        list.push_back(record);
}

// Health and the body come from the definition, as every real kind does it.
template <typename Object>
void buildFromDefinition(Object& object, const ObjectDefinition* definition, const Ogre::Vector3& position,
                         const Ogre::Quaternion& orientation)
{
    if (!definition)
    {
        object.createNode(position, orientation);
        return;
    }
    object.setMaxHealth(definition->health);
    object.setHealth(definition->health);
    object.setMustSurvive(definition->bMustSurvive);
    object.createVisualAndBody(definition->meshName, position, orientation, definition->collisionShape,
                               definition->isMassInfinite, definition->collisionShapeScale);
    object.applyMaterial();
    object.tagSceneObjects();
}

} // namespace

PlaceholderObject::PlaceholderObject(WorldManager* worldManager, const std::string& name,
                                     const std::string& displayName, const ObjectDefinition* definition,
                                     int objectType, int factionID)
    : PhysicalObject(worldManager, name, displayName, definition, objectType, factionID)
{
}

void PlaceholderObject::addBuildableShip(const ShipDefinition* ship)
{
    addOnce(buildableShips, ship);
}

void PlaceholderObject::addBuildableStation(const StationDefinition* station)
{
    addOnce(buildableStations, station);
}

void PlaceholderObject::build(const Ogre::Vector3& position, const Ogre::Quaternion& orientation)
{
    buildFromDefinition(*this, definition, position, orientation);
}

bool PlaceholderObject::update(float dt)
{
    frameTime = dt;
    updateDeath();
    return removeNow;
}

PlaceholderMover::PlaceholderMover(WorldManager* worldManager, const std::string& name,
                                   const std::string& displayName, const ObjectDefinition* definition,
                                   int objectType, int factionID)
    : Mover(worldManager, name, displayName, definition, objectType, factionID)
{
    if (const auto* mover = dynamic_cast<const MoverDefinition*>(definition))
    {
        setTurnRates(mover->turnRates.x, mover->turnRates.y, mover->turnRates.z);
        maxSpeed = mover->cruiseSpeed;
        acceleration = mover->timeTillCruise > 0.0f ? mover->cruiseSpeed / mover->timeTillCruise : mover->cruiseSpeed;
    }
    flightAssist = true;
}

void PlaceholderMover::build(const Ogre::Vector3& position, const Ogre::Quaternion& orientation)
{
    buildFromDefinition(*this, definition, position, orientation);
}

bool PlaceholderMover::update(float dt)
{
    frameTime = dt;
    refreshLocalVelocity();
    applyFlightAssist();
    applyThrust();
    applyTurning();
    updateDeath();
    return removeNow;
}

PlaceholderMissile::PlaceholderMissile(WorldManager* worldManager, const std::string& name,
                                       const ObjectDefinition* definition, int missileType, int factionID)
    : PlaceholderMover(worldManager, name, std::string(), definition, OBJECT_MISSILE, factionID),
      missileType(missileType)
{
}

void PlaceholderMissile::onMissileCollision(PlaceholderMissile* other)
{
    // Missiles and energy missiles shoot torpedoes down; a torpedo falls to a plain missile.
    constexpr int MISSILE = 1;
    constexpr int TORPEDO = 2;
    if (missileType != TORPEDO && other->missileType == TORPEDO)
    {
        other->shotDown = true;
        onDestroyed();
    }
    else if (missileType == TORPEDO && other->missileType == MISSILE)
    {
        shotDown = true;
        onDestroyed();
    }
}

void PlaceholderMissile::launch(const MissileFiring& firing)
{
    launcher = firing.launcher;
    target = firing.target;
    hasTargetFlag = target != nullptr;
    Ogre::Vector3 start = firing.offset;
    if (firing.node)
    {
        const Ogre::Quaternion launcherFacing = launcher ? launcher->getOrientation() : Ogre::Quaternion::IDENTITY;
        start = firing.node->_getDerivedPosition() + launcherFacing * firing.offset;
    }
    const auto* missile = dynamic_cast<const MissileDefinition*>(definition);
    const float life = missile ? missile->initialLife : 0.0f;
    enterFlight(launcher ? launcher->getFactionID() : 0, start, firing.orientation, firing.velocity, life);
}

void PlaceholderMissile::restore(const MissileSavedState& state)
{
    launcher = nullptr;
    clearTarget();
    enterFlight(state.factionID, state.position, state.orientation, state.linearVelocity, state.remainingLife);
}

void PlaceholderMissile::enterFlight(int factionID, const Ogre::Vector3& position,
                                     const Ogre::Quaternion& orientation, const Ogre::Vector3& velocity, float life)
{
    if (!sceneNode)
        build(position, orientation);
    else
        reattachToWorld();
    setPosition(position);
    setOrientation(orientation);
    setFactionById(factionID);
    health = maxHealth;
    dead = false;
    removeNow = false;
    shotDown = false;
    remainingLife = life;
    setLinearVelocity(velocity.x, velocity.y, velocity.z);
    ++launches;
}

bool PlaceholderMissile::update(float dt)
{
    if (remainingLife >= 0.0f)
    {
        remainingLife -= dt;
        if (remainingLife < 0.0f)
            onDestroyed();
    }
    const bool finished = PlaceholderMover::update(dt);
    // A spent missile waits in its pool out of sight and out of every contact.
    if (finished)
        detachFromWorld();
    return finished;
}

void PlaceholderMissile::clearTarget()
{
    target = nullptr;
    hasTargetFlag = false;
}

bool updatePlaceholder(PhysicalObject* object, float dt)
{
    if (auto* ship = dynamic_cast<Ship*>(object))
        return ship->update(dt);
    if (auto* pod = dynamic_cast<CargoPod*>(object))
        return pod->update(dt);
    if (auto* mover = dynamic_cast<PlaceholderMover*>(object))
        return mover->update(dt);
    if (auto* still = dynamic_cast<PlaceholderObject*>(object))
        return still->update(dt);
    object->setFrameTime(dt);
    return object->isRemoveNow();
}
