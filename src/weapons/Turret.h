// A weapon mount that turns on its own: a base that yaws on the hull of a ship or station, a barrel
// that pitches (the "Turret" bone of the turret mesh) and the one weapon it owns and fires. It picks its
// own targets by its role, follows its owner's target, or is steered and fired by the player.
#pragma once
#include <iosfwd>
#include <string>
#include <vector>

#include <OgreQuaternion.h>
#include <OgreVector.h>

class Hardpoint;
class PhysicalObject;
class SoundObject;
class TurretDefinition;
struct TurretMount;
class WorldManager;
namespace Ogre {
class Billboard;
class BillboardSet;
class Bone;
class Entity;
class Matrix4;
class SceneManager;
class SceneNode;
}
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
    // The same from a definition the caller holds (the mount's turret id is kept as given).
    Turret(WorldManager* world, PhysicalObject* owner, const std::string& name, TurretMount mount,
           const TurretDefinition* definition);
    // Virtual although the kinds add no data: owners delete turrets through this class.
    virtual ~Turret();
    Turret(const Turret&) = delete;
    Turret& operator=(const Turret&) = delete;

    // Once per frame from the owner (a station passes the zero vector); runs the turret by its mode.
    void update(float dt, const Ogre::Vector3& ownerVelocity);
    // The owner's fire input; ignored in automatic mode.
    void setTriggerUnlessAutomatic(bool value);
    void setFollowTrigger(bool value) { setTriggerUnlessAutomatic(value); }
    // The player's fire input in manual mode.
    void setTrigger(bool value) { bTrigger = value; }

    // Null clears; a target of the owner's own faction is refused in every mode.
    void setTarget(PhysicalObject* object, bool bDirectCommand);
    void clearTarget();
    // An object has left the world: the turret and its weapon let go of it.
    void onObjectRemoved(PhysicalObject* object);
    void forgetObject(PhysicalObject* object) { onObjectRemoved(object); }
    // Drops a target that is no longer hostile to the owner.
    void dropNonHostileTarget();
    // Drops a target of the owner's own faction (after a change of sides or of mode).
    void recheckTarget();
    // The own choice by role, without storing it.
    PhysicalObject* findTarget() const;
    PhysicalObject* getTarget() const { return target; }
    std::string getTargetName() const;
    bool hasTarget() const { return bHasTarget; }
    bool isTargetByCommand() const { return bDirectCommand; }

    void setMode(int value);
    int getMode() const { return mode; }
    int getInitialMode() const { return initialMode; }
    void setModeAutomatic() { setMode(TURRET_MODE_AUTOMATIC); }
    void setModeFollowOwner() { setMode(TURRET_MODE_FOLLOW_OWNER); }
    void setAutomatic() { setModeAutomatic(); }
    void followOwnerTarget() { setModeFollowOwner(); }
    void setAsPrimary(bool value);
    bool isSetAsPrimary() const { return bSetAsPrimary; }
    void setRole(int value) { role = value; }
    int getRole() const { return role; }
    void setSelected(bool value);
    bool isSelected() const { return bSelected; }

    // Player turning in manual mode; amount is the input strength, normally 1.
    void yaw(float amount);
    void pitchUp(float amount);
    void pitchDown(float amount);
    // The turret camera's aim point in world space, turned to on the next manual update.
    void aimAt(const Ogre::Vector3& point);

    float getRange() const;
    int getWeaponType() const;
    Hardpoint* getWeapon() const { return weapon; }
    bool hasWeapon() const { return weapon != nullptr; }
    bool isWeaponBusy() const;
    bool hasEntity() const { return entity != nullptr; }
    Ogre::Entity* getEntity() const { return entity; }
    // The mesh has a skeleton but no "Turret" bone: the turret stays as mounted and never turns.
    bool isFixedMount() const { return bFixedMount; }
    bool hasBarrelBone() const { return barrelBone != nullptr; }
    const std::string& getName() const { return name; }
    std::string getTypeName() const;
    int getOwnerFaction() const;
    PhysicalObject* getOwner() const { return owner; }
    const TurretDefinition* getDefinition() const { return definition; }
    int getDefinitionId() const { return definitionId; }
    Ogre::Vector3 getMountPosition() const { return mountPosition; }
    int getDirectionCode() const { return directionCode; }
    float getPitchMin() const { return pitchMin; }
    float getPitchMax() const { return pitchMax; }
    float getMoveSpeed() const { return moveSpeed; }
    float getRetargetTimer() const { return retargetTimer; }
    float getTargetTimer() const { return targetTimer; }
    float getTargetDistance() const { return targetDistance; }
    float getDeadBand() const { return deadBand; }
    float getCoarseDeadBand() const { return coarseDeadBand; }
    bool isAtRest() const { return bAtRest; }
    bool isLineOfFireClear() const { return bLineOfFireClear; }
    Ogre::Vector3 getAimPoint() const { return aimPoint; }
    Ogre::SceneNode* getBaseNode() const { return baseNode; }
    Ogre::Vector3 getWorldPosition() const;
    Ogre::Vector3 getLocalPosition() const;
    // The base's orientation relative to the owner.
    Ogre::Quaternion getBaseOrientation() const;
    Ogre::Quaternion getMountRotation() const;
    // The barrel bone's turn from its initial pose; the identity without a barrel bone.
    Ogre::Quaternion getBarrelRotation() const;
    // Base orientation x barrel rotation, relative to the owner and in the world.
    Ogre::Quaternion getBarrelOrientation() const;
    Ogre::Quaternion getBarrelWorldOrientation() const;
    // The barrel's pitch in degrees (0 without a barrel bone).
    float getBarrelPitch() const;
    Ogre::Vector3 getViewOffset() const;
    // The turret camera's eye point in the owner's frame.
    Ogre::Vector3 getViewPosition() const;
    // Fire range: the target is nearer than 1.1 x the weapon's range.
    bool isTargetInFireRange() const;

    // The HUD's aim indicator: one white billboard, placed where the barrel points at weapon range.
    void createAimIndicator(Ogre::BillboardSet* set);
    void updateAimIndicator(const Ogre::Matrix4& viewProjection);
    void removeAimIndicator();
    Ogre::Billboard* getAimIndicator() const { return aimIndicator; }

    SoundObject* getTurnSound() const { return turnSound; }

    // One "turret" element at level 1 inside the owner's element, its weapon's "hardpoint" within.
    void save(std::ostream& file) const;
    // Reads the element when it is a "turret", else its first "turret" child; nothing without one.
    void load(rapidxml::xml_node<char>* element);

protected:
    // The slots of the kinds; the turret itself does nothing in them.
    virtual void autoAimAndFire(const Ogre::Vector3& ownerVelocity);
    virtual void manualAimAndFire(const Ogre::Vector3& ownerVelocity);
    virtual void followAimAndFire(const Ogre::Vector3& ownerVelocity);
    // An axis that is not aligned still counts while its error lies strictly within the aim tolerance.
    virtual bool isWithinLimits(bool yawAligned, bool pitchAligned, float yawDegrees, float pitchDegrees);

    // The kinds make their weapon once the turret part is whole, then finish the mount.
    void makeWeapon(const char* suffix);
    void attachBarrelBones();
    void finishWeapon();
    void applyMountRotation();

    // The gun kinds' three modes; alongBarrel: the weapon fires along the barrel (instant and beam).
    void gunAutoAimAndFire(const Ogre::Vector3& ownerVelocity, bool alongBarrel);
    void gunFollowAimAndFire(const Ogre::Vector3& ownerVelocity, bool alongBarrel);
    void gunManualAimAndFire(const Ogre::Vector3& ownerVelocity, bool alongBarrel);
    // The point the weapon aims at: the target's position (the projectile kind leads it).
    virtual Ogre::Vector3 computeAimPoint(const Ogre::Vector3& ownerVelocity) const;

    // The ship's node as the engine derives it, read once at the start of the turret's frame and kept
    // until its end (the ship does not move meanwhile); outside the frame it is read afresh.
    struct ShipPlace
    {
        Ogre::Quaternion orientation = Ogre::Quaternion::IDENTITY;
        Ogre::Vector3 scale = Ogre::Vector3::UNIT_SCALE;
        Ogre::Vector3 position = Ogre::Vector3::ZERO;
    };
    ShipPlace shipPlace() const;
    Ogre::Vector3 worldPositionIn(const ShipPlace& ship) const;
    Ogre::Quaternion worldOrientationIn(const ShipPlace& ship) const;
    // The engine's look of the base toward the point, in the ship's frame; false at the base's own place.
    bool facingFrom(const ShipPlace& ship, const Ogre::Vector3& point, Ogre::Quaternion& facing) const;
    // Sets the base's orientation only when the stored value would change: an unchanged write would
    // still make the engine derive the node's place again at its next read.
    void writeBaseOrientation(const Ogre::Quaternion& orientation);
    // The engine's own reads of the base (a look, a weapon firing from it) follow the ship again.
    void refreshBaseNode();

    // Aiming steps: both report whether the turret is aimed.
    bool aim(const Ogre::Vector3& point);
    bool aimBaseAt(const Ogre::Vector3& point);
    bool aimBarrelAt(const Ogre::Vector3& point);
    // The base's yaw and pitch errors toward the point, in radians.
    void errorsTo(const Ogre::Vector3& point, float& yawDelta, float& pitchDelta) const;
    // One yaw or pitch step toward the error; true when the axis is aligned.
    bool yawStep(float yawDelta);
    bool pitchStep(float pitchError);
    // The same with the barrel's pitch in degrees already read.
    bool pitchStep(float pitchError, float barrelPitchDegrees);
    Ogre::Quaternion returnToRest();
    // The ray along the barrel runs on its own timer, not every frame.
    bool isLineOfFireDue() const { return lineOfFireTimer < 0.0f; }
    // The barrel's world orientation before this frame's aiming step, for the line-of-fire ray; the
    // identity when no ray is due.
    Ogre::Quaternion barrelBeforeStep() const;
    void checkLineOfFire(const Ogre::Quaternion& barrelWorldOrientation);
    bool keepTarget();
    void updateRetargetTimer();
    void updateTargetDistance();
    bool isHostile(const PhysicalObject* object) const;
    bool isOwnFaction(const PhysicalObject* object) const;
    void runWeapon(const Ogre::Vector3& ownerVelocity, const Ogre::Vector3& aimAt, bool fire);
    void runGunWeapon(const Ogre::Vector3& ownerVelocity, const Ogre::Vector3& aimAt, bool fire);
    void looksExactlyAt(const Ogre::Vector3& point);

    void startTurnSound();
    void updateTurnSound();
    void stopTurnSound();

    WorldManager* world;
    Ogre::SceneManager* sceneManager = nullptr;
    PhysicalObject* owner;
    std::string name;
    const TurretDefinition* definition;
    std::vector<int> targetPriorityList;
    int role;
    int mode = TURRET_MODE_AUTOMATIC;
    int initialMode = TURRET_MODE_AUTOMATIC;
    int definitionId;
    float moveSpeed = 10.0f;
    float pitchMax = 45.0f;
    float pitchMin;
    bool bHasTarget = false;
    PhysicalObject* target = nullptr;
    float retargetTimer = 1.0f;
    float targetTimer = 3.0f;
    bool bDirectCommand = false;
    float targetDistance = 1000.0f;
    Ogre::SceneNode* baseNode = nullptr;
    Ogre::Vector3 mountPosition;
    Ogre::Bone* barrelBone = nullptr;
    // The inverse of the barrel bone's initial orientation, taken once: the bone's turn is measured from it.
    Ogre::Quaternion barrelRestInverse = Ogre::Quaternion::IDENTITY;
    Ogre::Entity* entity = nullptr;
    int directionCode;
    float frameTime = 0.0f;
    bool bLineOfFireClear = false;
    float lineOfFireTimer = 1.0f;
    bool bAtRest = false;
    Hardpoint* weapon = nullptr;
    bool bTrigger = false;
    bool bFollowTrigger = false;
    Ogre::Vector3 manualAimPoint = Ogre::Vector3::ZERO;
    bool bManualAimPending = false;
    bool bSelected = false;
    Ogre::BillboardSet* aimIndicatorSet = nullptr;
    Ogre::Billboard* aimIndicator = nullptr;
    bool bSetAsPrimary = false;
    float coarseDeadBand = 1.0f;
    float deadBand = 1.0f;
    float fineDeadBand = 0.01f;
    float aimTolerance = 5.0f;
    Ogre::Vector3 aimPoint = Ogre::Vector3::ZERO;
    bool bTurning = false;
    float turnSoundTimer = 0.0f;
    SoundObject* turnSound = nullptr;
    bool bFixedMount = false;
    // Filled at the first use in a frame, dropped at its end.
    mutable ShipPlace framePlace;
    mutable bool bFramePlace = false;
    bool bInFrame = false;

private:
    void createBaseNode();
    void createEntity();
};

// Leads moving targets with its projectiles.
class ProjectileTurret : public Turret
{
public:
    ProjectileTurret(WorldManager* world, PhysicalObject* owner, const std::string& name, TurretMount mount);
    ProjectileTurret(WorldManager* world, PhysicalObject* owner, const std::string& name, TurretMount mount,
                     const TurretDefinition* definition);

protected:
    void autoAimAndFire(const Ogre::Vector3& ownerVelocity) override;
    void manualAimAndFire(const Ogre::Vector3& ownerVelocity) override;
    void followAimAndFire(const Ogre::Vector3& ownerVelocity) override;
    Ogre::Vector3 computeAimPoint(const Ogre::Vector3& ownerVelocity) const override;

private:
    void finish();
};

// Aims at the target's centre and hands the barrel's turn to its weapon.
class InstantTurret : public Turret
{
public:
    InstantTurret(WorldManager* world, PhysicalObject* owner, const std::string& name, TurretMount mount);
    InstantTurret(WorldManager* world, PhysicalObject* owner, const std::string& name, TurretMount mount,
                  const TurretDefinition* definition);

protected:
    // Beam turrets make their own weapon instead.
    InstantTurret(WorldManager* world, PhysicalObject* owner, const std::string& name, TurretMount mount,
                  const TurretDefinition* definition, const char* weaponSuffix);
    void autoAimAndFire(const Ogre::Vector3& ownerVelocity) override;
    void manualAimAndFire(const Ogre::Vector3& ownerVelocity) override;
    void followAimAndFire(const Ogre::Vector3& ownerVelocity) override;

private:
    void finish(const char* weaponSuffix);
};

// Never turns; fires its launcher whenever it holds a target in range.
class MissileTurret : public Turret
{
public:
    MissileTurret(WorldManager* world, PhysicalObject* owner, const std::string& name, TurretMount mount);
    MissileTurret(WorldManager* world, PhysicalObject* owner, const std::string& name, TurretMount mount,
                  const TurretDefinition* definition);

protected:
    void autoAimAndFire(const Ogre::Vector3& ownerVelocity) override;
    void manualAimAndFire(const Ogre::Vector3& ownerVelocity) override;
    void followAimAndFire(const Ogre::Vector3& ownerVelocity) override;
};

// An instant turret in every behaviour; only its weapon differs.
class BeamTurret : public InstantTurret
{
public:
    BeamTurret(WorldManager* world, PhysicalObject* owner, const std::string& name, TurretMount mount);
    BeamTurret(WorldManager* world, PhysicalObject* owner, const std::string& name, TurretMount mount,
               const TurretDefinition* definition);
};
