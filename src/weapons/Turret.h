// STAND-IN until the turret classes' own code is written: a turret keeps its mode, role, target and
// its one weapon, hands the fire decision to that weapon each frame and saves its "turret" element, but
// draws no mesh, does not turn and searches no targets of its own (an automatic turret fires at a
// target it was given while that target is in range).
#pragma once
#include <iosfwd>
#include <string>

#include <OgreQuaternion.h>
#include <OgreVector.h>

class Hardpoint;
class PhysicalObject;
class TurretDefinition;
struct TurretMount;
class WorldManager;
namespace rapidxml { template <class Ch> class xml_node; }

// What a turret picks by itself: 0 point defence, 1 defence, 2 the owner's target, 3 offence.
enum TurretRole
{
    TURRET_ROLE_POINT_DEFENSE = 0,
    TURRET_ROLE_DEFENSE = 1,
    TURRET_ROLE_PARENTS_TARGET = 2,
    TURRET_ROLE_OFFENSE = 3
};

// 0 automatic, 1 manual (the player), 2 follows the owner's target and trigger, 3 back to the first mode.
enum TurretMode
{
    TURRET_MODE_AUTOMATIC = 0,
    TURRET_MODE_MANUAL = 1,
    TURRET_MODE_FOLLOW_OWNER = 2,
    TURRET_MODE_RETURN = 3
};

class Turret
{
public:
    // Builds the turret from the mount's turret definition; its weapon comes from the world's factories.
    Turret(WorldManager* world, PhysicalObject* owner, const std::string& name, TurretMount mount);
    // Virtual although the kinds add no data: owners delete turrets through this class.
    virtual ~Turret();
    Turret(const Turret&) = delete;
    Turret& operator=(const Turret&) = delete;

    // Once per frame from the owner; runs the turret by its mode.
    void update(float dt, const Ogre::Vector3& ownerVelocity);
    // The owner's fire input; ignored in automatic mode.
    void setTriggerUnlessAutomatic(bool value);
    void setFollowTrigger(bool value) { setTriggerUnlessAutomatic(value); }
    // The player's fire input in manual mode.
    void setTrigger(bool value) { bTrigger = value; }

    // Null clears; in automatic mode a target of the owner's own faction is refused.
    void setTarget(PhysicalObject* object, bool bDirectCommand);
    void clearTarget();
    void forgetObject(PhysicalObject* object);
    // Drops a target the turret no longer accepts (after switching to automatic mode).
    void recheckTarget();
    PhysicalObject* getTarget() const { return target; }
    std::string getTargetName() const;
    bool hasTarget() const { return bHasTarget; }
    bool isTargetByCommand() const { return bDirectCommand; }

    void setMode(int value);
    int getMode() const { return mode; }
    void setModeAutomatic() { setMode(TURRET_MODE_AUTOMATIC); }
    void setModeFollowOwner() { setMode(TURRET_MODE_FOLLOW_OWNER); }
    void setAsPrimary(bool value);
    bool isSetAsPrimary() const { return bSetAsPrimary; }
    void setRole(int value) { role = value; }
    int getRole() const { return role; }

    float getRange() const;
    int getWeaponType() const;
    Hardpoint* getWeapon() const { return weapon; }
    // Whether the turret has a mesh: the definition names one (the stand-in does not draw it).
    bool hasEntity() const;
    const std::string& getName() const { return name; }
    PhysicalObject* getOwner() const { return owner; }
    const TurretDefinition* getDefinition() const { return definition; }
    int getDefinitionId() const { return definitionId; }
    Ogre::Vector3 getMountPosition() const { return mountPosition; }
    int getDirectionCode() const { return directionCode; }
    float getPitchMin() const { return pitchMin; }
    float getRetargetTimer() const { return retargetTimer; }
    // The base's orientation relative to the owner (the mount rotation; the stand-in does not turn).
    Ogre::Quaternion getBaseOrientation() const { return baseOrientation; }

    // One "turret" element at level 1 inside the owner's element, its weapon's "hardpoint" within.
    void save(std::ostream& file) const;
    // Reads the element when it is a "turret", else its first "turret" child; nothing without one.
    void load(rapidxml::xml_node<char>* element);

protected:
    virtual void autoAimAndFire(const Ogre::Vector3& ownerVelocity);
    virtual void manualAimAndFire(const Ogre::Vector3& ownerVelocity);
    virtual void followAimAndFire(const Ogre::Vector3& ownerVelocity);
    // The point the weapon aims at: the target's position (the kinds may lead it).
    virtual Ogre::Vector3 aimPointFor(const PhysicalObject* object) const;
    void runWeapon(const Ogre::Vector3& ownerVelocity, bool fire);
    bool targetInRange() const;
    // The kinds make their weapon once the turret part is whole.
    void makeWeapon(const char* suffix);

    WorldManager* world;
    PhysicalObject* owner;
    std::string name;
    const TurretDefinition* definition;
    int role;
    int mode = TURRET_MODE_AUTOMATIC;
    int initialMode = TURRET_MODE_AUTOMATIC;
    int definitionId;
    float pitchMin;
    bool bHasTarget = false;
    PhysicalObject* target = nullptr;
    float retargetTimer = 1.0f;
    float targetTimer = 3.0f;
    bool bDirectCommand = false;
    Ogre::Vector3 mountPosition;
    int directionCode;
    Ogre::Quaternion baseOrientation = Ogre::Quaternion::IDENTITY;
    float frameTime = 0.0f;
    Hardpoint* weapon = nullptr;
    bool bTrigger = false;
    bool bFollowTrigger = false;
    bool bSetAsPrimary = false;
};

class ProjectileTurret : public Turret
{
public:
    ProjectileTurret(WorldManager* world, PhysicalObject* owner, const std::string& name, TurretMount mount);
};

class InstantTurret : public Turret
{
public:
    InstantTurret(WorldManager* world, PhysicalObject* owner, const std::string& name, TurretMount mount);

protected:
    // Beam turrets make their own weapon instead.
    InstantTurret(WorldManager* world, PhysicalObject* owner, const std::string& name, TurretMount mount,
                  const char* weaponSuffix);
};

class MissileTurret : public Turret
{
public:
    MissileTurret(WorldManager* world, PhysicalObject* owner, const std::string& name, TurretMount mount);
};

class BeamTurret : public InstantTurret
{
public:
    BeamTurret(WorldManager* world, PhysicalObject* owner, const std::string& name, TurretMount mount);
};
