// A station: a fixed object of a faction that either stands finished or grows in place, its mesh revealed
// as a wire of growing triangles while its build timer runs down. A finished station works for its
// asteroid base's economy (upkeep, crew, colony housing), repairs itself while it has a base, updates its
// turrets and can be shot down. The station classes (transfer platform, defence station, shipyard, hangar
// and colony station) derive from it.
#pragma once
#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

#include <OgreVector.h>

#include "world/PhysicalObject.h"

class Base;
class CargoBay;
class RepairCollisionObject;
class ShipLauncher;
class Shipyard;
class StationDefinition;
class Turret;
namespace Ogre { class ManualObject; }

// The kind of job a station does, as its definition names it.
enum StationClass
{
    STATION_TRANSFER_PLATFORM = 0,
    STATION_DEFENSE = 1,
    STATION_SHIPYARD = 2,
    STATION_HANGAR = 3,
    STATION_COLONY = 4
};

// The mesh copy a station under construction draws its wire from; freed once it is finished.
struct StationConstructionModel
{
    std::size_t vertexCount = 0;
    std::size_t indexCount = 0;
    std::size_t triangleCount = 0;
    std::size_t trianglesPerPhase = 0;
    std::size_t trisThisPhase = 0;  // triangles revealed by the next phase
    float nextPhaseTimer = 0.0f;
    float phaseInterval = 0.0f;
    std::vector<Ogre::Vector3> positions;
    std::vector<Ogre::Vector3> normals;
    std::vector<Ogre::Vector2> textureCoords;
    std::vector<std::uint32_t> indices;
    std::string materialName;
    Ogre::ManualObject* mainWire = nullptr;
    Ogre::ManualObject* tacticalWire = nullptr;
    Ogre::SceneNode* mainNode = nullptr;
    Ogre::SceneNode* tacticalNode = nullptr;
};

class Station : public PhysicalObject
{
public:
    // A plain station: finished at once when built, else its construction starts.
    Station(WorldManager* world, const std::string& name, const std::string& displayName, Base* parentBase,
            const StationDefinition* definition, bool bBuiltFlag, const Ogre::Quaternion& orientation,
            const Ogre::Vector3& position, int factionID);
    // Leaves its base and its construction behind, and deletes its turrets and repair zone.
    ~Station() override;
    Station(const Station&) = delete;
    Station& operator=(const Station&) = delete;

    // PhysicalObject operations a station changes.
    // A hit never kills here (the operating update checks death) but restarts the 20 s no-repair wait.
    void takeDamage(float amount, PhysicalObject* attacker, const Ogre::Vector3& hitPoint,
                    const Ogre::Quaternion& hitOrientation, PhysicalObject* aimedAt) override;
    void beginDeath() override;
    void onDestroyed() override;
    PhysicalObject* getTarget() const override { return target; }
    // "NONE" without a target, also while a saved target could not be found.
    std::string getTargetName() const override;

    // The station's own operations, in this order.
    // The class's finish step; the plain one is completeConstruction. Subclasses run it from theirs.
    virtual void finishConstruction();
    // Frame step; true when the station is to be removed from the world.
    virtual bool update(float dt);
    // Plain stations take no targets.
    virtual void setTarget(PhysicalObject* object, bool byCommand);
    virtual void clearTarget();
    // Any object that leaves the world.
    virtual void objectRemoved(PhysicalObject* object);
    virtual Shipyard* getShipyard() const { return nullptr; }
    virtual ShipLauncher* getShipLauncher() const { return nullptr; }
    // The whole "station" element of a save game.
    virtual void saveTail(std::ostream& file) const;
    // Second load pass: reads the kept element.
    virtual void loadTail();
    // Once every object of a map or save exists.
    virtual void resolveLinks();

    int getStationClass() const { return stationClass; }
    bool isBuilt() const { return bBuiltFlag; }
    Base* getParentBase() const { return parentBase; }
    // The owning asteroid base's name; empty without a base.
    const std::string& getParentBaseName() const { return parentBaseName; }
    // The asteroid base object whose economy owns this station; null without a base.
    PhysicalObject* getParentBaseObject() const;
    const StationDefinition* getStationDefinition() const { return stationDefinition; }
    bool isMiningPlatform() const { return bMiningPlatform; }
    int getCrew() const { return crew; }
    float getBuildTimeLeft() const { return stationBuildTimer; }
    float getNoRepairTimer() const { return noRepairTimer; }
    float getRepairRate() const { return repairRate; }
    bool hasTargetFlag() const { return bHasTarget; }
    bool isTargetByCommand() const { return bDirectCommand; }
    const StationConstructionModel& getConstructionModel() const { return model; }
    RepairCollisionObject* getRepairZone() const { return repairZone; }

    // A pod's bay gives up its whole load of its own type to the base; without a base it keeps it.
    void receiveCargo(CargoBay& bay);

    // Turrets: only a defence station has any.
    const std::vector<Turret*>& getTurretList() const { return turretList; }
    void setTurretsTarget(PhysicalObject* object, bool byCommand);
    void clearTurretTargets();
    // The longest turret range, 0 without turrets.
    float getMaxTurretRange() const;

protected:
    // For subclasses: builds the station part only; the subclass's constructor ends with beginLife().
    struct LateStart {};
    Station(LateStart, WorldManager* world, const std::string& name, const std::string& displayName,
            Base* parentBase, const StationDefinition* definition, bool bBuiltFlag,
            const Ogre::Quaternion& orientation, const Ogre::Vector3& position, int factionID);
    // finishConstruction for a finished station, else startConstruction.
    void beginLife();

    void setupFromDefinition(const Ogre::Vector3& position, const Ogre::Quaternion& orientation);
    void startConstruction();
    // Per frame while unfinished.
    void constructionUpdate(float dt);
    void drawConstructionPhase();
    void destroyConstructionVisuals();
    // The common finish: shown, announced, registered with the base, damage effects, repair zone.
    void completeConstruction();
    // Per frame of a finished, active station: repair, death, damage effects, turrets.
    void operatingUpdate(float dt);
    // Run by every destructor: a finished station leaves its base, an unfinished one its wire.
    void releaseFromBase();
    // A removed base object: an unfinished station is destroyed, a finished one goes on alone.
    void onBaseRemoved(PhysicalObject* object);
    // The common values, opening "station" at level 0.
    void save(std::ostream& file) const;
    void load();
    void resolveTarget();

    Base* parentBase = nullptr;
    bool bBuiltFlag = false;
    float stationBuildTimer = 0.0f;
    bool bHasTarget = false;
    bool bDirectCommand = false;
    PhysicalObject* target = nullptr;
    std::string pendingTargetName;
    bool bMiningPlatform = false;
    int stationClass = 0;
    const StationDefinition* stationDefinition = nullptr;
    int crew = 0;
    float noRepairTimer = 0.0f;
    float repairRate = 0.0f;
    StationConstructionModel model;
    std::vector<Turret*> turretList; // owned
    RepairCollisionObject* repairZone = nullptr; // owned

private:
    std::string parentBaseName; // the economy's name, for the save and the removal check
};
