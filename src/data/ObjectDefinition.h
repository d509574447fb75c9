// The definition record shared by every world object kind, the mover extension and the small entries
// (damage points, debris, engines, weapon/turret/shield mounts, cargo bays, docks, build data) that the
// kinds list. Each kind's constructor sets the defaults here, then calls the readers in its own order.
#pragma once
#include <string>
#include <vector>

#include <OgreVector.h>

#include "data/DefinitionReading.h"

struct DamagePoint
{
    Ogre::Vector3 position = Ogre::Vector3::ZERO;
    float yaw = 0.0f;
    float pitch = 0.0f;
    float roll = 0.0f;
    std::string systemName = "fireSystem";
    float distance = 1000.0f;
    float healthPoint = 0.15f; // fraction of maximum health below which the effect lights
};

struct DebrisEntry
{
    int debrisID = 5381; // hash of the empty text: names no debris
    float debrisMomentum = 0.2f;
    float debrisAngular = 0.2f;
};

struct BuildCost
{
    float buildTime = 10.0f;
    int crew = 0;
    int energy = 0;
    int food = 0;
    int ore = 0;
};

struct PropulsionPoint
{
    Ogre::Vector3 position = Ogre::Vector3::ZERO;
    std::string sysName = "propulsion";
    int direction = 10; // "aft"
    float pitch = 0.0f;
    float yaw = 0.0f;
    float roll = 0.0f;
};

struct WeaponMount
{
    int weaponType = 0;  // "projectile"
    int hardpointID = 1; // names no weapon
    std::vector<Ogre::Vector3> barrelPositions;
    float barrelDelay = 0.0f;
    float pitch = 0.0f;
    float yaw = 0.0f;
    float roll = 0.0f;
    int weaponFire = 1; // "primary"
    std::string hardpointText; // as written, for reporting an id that names no weapon
};

// Also built in code by the command-ship upgrades.
struct TurretMount
{
    int turretOrientation = 0; // "top"
    int turretID = 0;
    Ogre::Vector3 position = Ogre::Vector3::ZERO;
    float pitchLower = 0.0f;
    int turretRole = 2; // "parents_target"
    int weaponFire = 0; // "auto"
    std::string turretText; // as written, for reporting an id that names no turret
};

struct ShieldMount
{
    int shieldID = 0;
    int shieldOrientation = 0; // "top"
    Ogre::Vector3 shieldPosition = Ogre::Vector3::ZERO;
    std::string shieldText; // as written, for reporting an id that names no shield
};

struct CargoBayEntry
{
    int cargoBayType = 1; // "food"
    int maxAmount = 0;
};

struct DockEntry
{
    int dockType = 0; // "pod_dock"
    Ogre::Vector3 position = Ogre::Vector3::ZERO;
    int orientation = 6;      // "forward"
    int ejectOrientation = 5; // "down"
    std::vector<int> objectIDs;
    int attachedID = 5381;
};

struct ShipBuildInfo
{
    std::vector<int> shipBuildList;
    Ogre::Vector3 dockingArms = Ogre::Vector3::ZERO;
    Ogre::Vector3 dockingArmsEnd = Ogre::Vector3::ZERO;
};

class ObjectDefinition
{
public:
    // Sets every default, the death fields included; reads nothing. sourceFile names the data file the
    // record comes from, for warnings about its values.
    explicit ObjectDefinition(int objectType, const std::string& sourceFile = std::string());
    virtual ~ObjectDefinition() = default;

    int dockSound;
    int objectType;
    int id;
    int faction = 0;
    std::string name = "Default Name";
    std::string displayName = "Default Name";
    std::string objectID;
    std::string meshName = "unitCube.mesh";
    std::string materialName;
    std::string wireframeMaterial;
    std::string tacticalMaterial;
    std::string descriptionText = "Default text";
    int collisionShape = 1; // "simple_convex"
    bool isMassInfinite = false;
    float collisionShapeScale = -1.0f; // not given
    float health = 10.0f;
    float autoRepairRate = 0.0f; // health per second
    bool bMustSurvive = false;
    std::vector<DamagePoint> damagePoints;
    Ogre::Vector3 deathSpin = Ogre::Vector3::ZERO;
    float deathTimer = 0.0f;
    int explosionID;
    int preExplosionID = 0;
    int tacticalExplosionID;
    int tacticalHitID;
    float tacHitTimer = 0.5f;
    std::vector<DebrisEntry> debris;
    bool bNoShow = false;
    bool bGravityHop = false;

    std::string sourceFile;

    // Readers of the record's own fields; each takes the document's top level.
    void parseCommon(XmlNode* top);
    void parsePhysical(XmlNode* top);
    void parseDeath(XmlNode* top);

    // List readers: each consumes its entries from the document and returns what it built.
    std::vector<DamagePoint> parseDamagePoints(XmlNode* top) const;
    std::vector<PropulsionPoint> parsePropulsion(XmlNode* top) const;
    std::vector<WeaponMount> parseWeaponMounts(XmlNode* top) const;
    std::vector<TurretMount> parseTurretMounts(XmlNode* top) const;
    std::vector<ShieldMount> parseShieldMounts(XmlNode* top) const;
    std::vector<CargoBayEntry> parseCargoBays(XmlNode* top) const;
    CargoBayEntry parseCargoBay(XmlNode* entry) const;
    // Also reads "dockSound" into the record.
    std::vector<DockEntry> parseDocks(XmlNode* top);
    ShipBuildInfo parseShipBuildInfo(XmlNode* top) const;
    BuildCost parseBuildCost(XmlNode* top) const;

protected:
    // The keyword readers warn with the record's file; these keep that in one place.
    void readKeyword(int& code, XmlNode* parent, const char* name, KeywordConversion convert) const;
};

// Ships, cargo pods and missiles: objects that move under their own thrust.
class MoverDefinition : public ObjectDefinition
{
public:
    explicit MoverDefinition(int objectType, const std::string& sourceFile = std::string());

    float cruiseSpeed = 1.0f;
    float timeTillCruise = 3.0f;
    Ogre::Vector3 turnRates = Ogre::Vector3(10.0f, 10.0f, 10.0f); // yaw, pitch, roll in degrees per second

    void parseMover(XmlNode* top);
};
