// An unmanned container that carries one load of resources to its target. While it has a target it
// flies there at cruise speed; the receiver (a ship's pod dock or cargo bay, a transfer platform) takes
// the load on contact, and an emptied pod leaves the world on its next update. A pod can be shot down:
// it then explodes and leaves.
#pragma once
#include <iosfwd>
#include <string>

#include "ships/CargoBay.h"
#include "world/Mover.h"

class CargoPodDefinition;

class CargoPod : public Mover
{
public:
    CargoPod(WorldManager* worldManager, const std::string& name, const std::string& displayName,
             const CargoPodDefinition* definition, const Ogre::Vector3& position,
             const Ogre::Quaternion& orientation, int factionID);

    // Frame update; true once the pod is finished (its load is gone, or it was destroyed).
    bool update(float dt);

    void onDestroyed() override;
    const ObjectDefinition* getDefinition() const override;
    const CargoPodDefinition* getPodDefinition() const { return podDefinition; }
    PhysicalObject* getTarget() const override { return target; }
    std::string getTargetName() const override;

    // None changes nothing: a pod only ever drops its target through clearTarget.
    void setTarget(PhysicalObject* object);
    void clearTarget();
    // Every object that leaves the world: the pod stops flying to it and waits with its load.
    void onObjectRemoved(PhysicalObject* object);

    bool isEmpty() const { return cargoBay.isEmpty(); }
    CargoBay& getCargoBay() { return cargoBay; }
    const CargoBay& getCargoBay() const { return cargoBay; }

    // The "cargoPod" element of a save game.
    void save(std::ostream& file) const;
    // Second load pass: the common values, the target by name and the load, from the kept element.
    void load();
    // A map element names its target before every object exists: kept here, found after the map loaded.
    void setMapTargetName(const std::string& name) { mapTargetName = name; }
    const std::string& getMapTargetName() const { return mapTargetName; }
    void resolveMapTarget();

private:
    CargoBay cargoBay;
    const CargoPodDefinition* podDefinition;
    PhysicalObject* target = nullptr;
    std::string mapTargetName;
};
