// PLACEHOLDER kinds: stand-ins for the world object classes whose own code is not written yet
// (missile). Each is
// a plain PhysicalObject or Mover of the right ObjectType carrying only what the world core itself
// reads: the contact rules, the map loader and the frame update. Replace each by its real class and
// update the few casts in PhysicsWorld.cpp, WorldManager.cpp and PlaceholderKinds.cpp that name it.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "weapons/Hangar.h"
#include "world/Mover.h"

class ShipDefinition;
class StationDefinition;
struct MissileFiring;
struct MissileSavedState;

// Plain objects of any type (tests make them); the base of the placeholder station.
class PlaceholderObject : public PhysicalObject
{
public:
    PlaceholderObject(WorldManager* worldManager, const std::string& name, const std::string& displayName,
                      const ObjectDefinition* definition, int objectType, int factionID);
    // Builds the entity, node and body from the definition (an object without definition stays bare).
    void build(const Ogre::Vector3& position, const Ogre::Quaternion& orientation);
    // Stores the frame time, runs the death, and reports whether the object is finished.
    virtual bool update(float dt);

    // Shipyard stations build ships. A repeated unlock (research, reward, capture) must not list a
    // class twice, so each is kept once.
    void addBuildableShip(const ShipDefinition* ship);
    void addBuildableStation(const StationDefinition* station);
    const std::vector<const ShipDefinition*>& getBuildableShips() const { return buildableShips; }
    const std::vector<const StationDefinition*>& getBuildableStations() const { return buildableStations; }
    // The hangar station's fighter bay; null for every other kind and without a hangar.
    Hangar* getHangar() const { return hangar.get(); }

protected:
    std::unique_ptr<Hangar> hangar;

private:
    std::vector<const ShipDefinition*> buildableShips;
    std::vector<const StationDefinition*> buildableStations;
};

// Missiles share this frame update: assist, thrust, turning.
class PlaceholderMover : public Mover
{
public:
    PlaceholderMover(WorldManager* worldManager, const std::string& name, const std::string& displayName,
                     const ObjectDefinition* definition, int objectType, int factionID);
    void build(const Ogre::Vector3& position, const Ogre::Quaternion& orientation);
    virtual bool update(float dt);
};

// A pooled missile: launched and restored by the world's missile pools, flies straight on until it
// hits or its life runs out, then leaves the scene until it is launched again.
class PlaceholderMissile : public PlaceholderMover
{
public:
    PlaceholderMissile(WorldManager* worldManager, const std::string& name, const ObjectDefinition* definition,
                       int missileType, int factionID);
    virtual void launch(const MissileFiring& firing);
    virtual void restore(const MissileSavedState& state);
    bool update(float dt) override;
    void onMissileCollision(PlaceholderMissile* other);
    PhysicalObject* getTarget() const override { return target; }
    void setLauncher(PhysicalObject* object) { launcher = object; }
    // Target none and the has-target flag off.
    void clearTarget();
    int getLaunchCount() const { return launches; }
    // Seconds of flight left; negative while the missile is not flying.
    float getRemainingLife() const { return remainingLife; }

    int missileType;
    float damage = 10.0f;
    float push = 0.0f;
    PhysicalObject* launcher = nullptr;
    PhysicalObject* target = nullptr;
    bool shotDown = false;

private:
    // Back into the scene and the physics world at the start point, alive again.
    void enterFlight(int factionID, const Ogre::Vector3& position, const Ogre::Quaternion& orientation,
                     const Ogre::Vector3& velocity, float life);

    float remainingLife = -1.0f; // negative: not in flight, no life to count
    int launches = 0;
};

// The frame update of whichever placeholder the object is; true when it is finished.
bool updatePlaceholder(PhysicalObject* object, float dt);
