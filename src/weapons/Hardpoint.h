// The base of every weapon: the magazine and its two reload rules, the re-fire timer, barrels fired
// together or one after another, the aim point and fire arc, the fire sound, muzzle flashes and the
// recoil of a bone. It never fires by itself; each weapon family gives `update` its body, and the
// world's factories pick the family from the definition's type codes.
#pragma once
#include <iosfwd>
#include <string>
#include <utility>
#include <vector>

#include <OgreQuaternion.h>
#include <OgreVector.h>

class ParticleEffect;
class PhysicalObject;
class PhysicsWorld;
class SoundObject;
class WeaponDefinition;
class WorldManager;
namespace Ogre { class Bone; class Entity; class SceneNode; }
namespace rapidxml { template <class Ch> class xml_node; }

// The definition's "weaponType"; 7 is the answer of a ship without weapons.
enum WeaponType
{
    WEAPON_PROJECTILE = 0,
    WEAPON_INSTANT = 1,
    WEAPON_MISSILE = 2,
    WEAPON_BEAM = 3,
    WEAPON_NONE = 7
};

class Hardpoint
{
public:
    Hardpoint(WorldManager* world, const std::string& name, PhysicalObject* owner, Ogre::SceneNode* mountNode,
              const std::vector<Ogre::Vector3>& barrels, const WeaponDefinition* definition, bool bTurretMounted);
    virtual ~Hardpoint();
    Hardpoint(const Hardpoint&) = delete;
    Hardpoint& operator=(const Hardpoint&) = delete;

    // Once per frame from the owner. The base fires nothing: every family gives it a body.
    virtual void update(float dt, const Ogre::Vector3& shooterVelocity, const Ogre::Vector3& aimPoint,
                        PhysicalObject* target, bool trigger);
    // Ready to fire: not reloading, a whole munition left (else the reload starts) and the re-fire wait over.
    virtual bool canFire();
    // Not reloading and the magazine not below empty (else the reload starts); an exactly empty one answers true.
    virtual bool hasAmmo();
    virtual bool isMissileWeapon() const { return false; }
    // The barrel's orientation toward the aim point from its offset, jittered sideways when addSpread is
    // set; the offset used is handed back.
    virtual Ogre::Quaternion getBarrelOrientationWithSpread(int barrel, Ogre::Vector3& offset, bool addSpread);
    // The barrel's world orientation: toward the aim point from its own position inside the fire arc,
    // else the mount node's.
    virtual Ogre::Quaternion getBarrelWorldOrientation(int barrel);
    // A target exists, the weapon is not on a turret and the aim point lies within the fire arc.
    virtual bool isInFireArc();
    virtual void setAimOrientation(const Ogre::Quaternion&) {}
    virtual bool isReloading() const { return bReloading; }
    // Degrees within which yaw and pitch toward the target count as aimed.
    virtual float getAimTolerance() const { return 5.0f; }
    // One "hardpoint" element at level 2 inside the owner's element.
    virtual void save(std::ostream& file) const;
    // Reads the element when it is a "hardpoint", else its first "hardpoint" child; nothing without one.
    virtual void load(rapidxml::xml_node<char>* element);

    void setTrigger(bool value) { trigger = value; }
    bool isTriggerSet() const { return trigger; }
    // Barrels fire one after another this far apart; 0 (or no barrels) keeps firing them all at once.
    void setBarrelDelay(float seconds);
    bool isBarrelDelayed() const { return bBarrelDelay; }
    float getRange() const { return range; }
    int getWeaponType() const { return weaponType; }
    int getWeaponId() const { return weaponId; }
    float getProjectileSpeed() const { return projectileSpeed; }
    float getDamage() const { return damage; }
    const std::string& getName() const { return name; }
    const std::string& getDefinitionName() const { return definitionName; }
    PhysicalObject* getOwner() const { return owner; }
    PhysicalObject* getTarget() const { return target; }
    Ogre::Vector3 getAimPoint() const { return aimPoint; }
    Ogre::SceneNode* getMountNode() const { return mountNode; }
    const WeaponDefinition* getDefinition() const { return definition; }
    const std::vector<Ogre::Vector3>& getBarrels() const { return barrels; }
    float getAmmunition() const { return ammunition; }
    float getCapacity() const { return capacity; }
    float getReFireTimer() const { return reFireTimer; }
    float getReloadTimer() const { return reloadTimer; }
    float getDelayTimer() const { return delayTimer; }
    int getBarrelIndex() const { return barrelIndex; }
    float getFireArc() const { return fireArc; }
    bool firedThisFrame() const { return bFiredThisFrame; }
    // Munitions that have left the weapon since construction (one per barrel fired).
    int getShotCount() const { return shotCount; }
    // An object has left the world: the weapon lets go of it when it is its target.
    void forgetObject(PhysicalObject* object);

    // Muzzle flashes, one per barrel on nodes under the parent node, or one per bone (turrets).
    void createMuzzleFlashes(Ogre::SceneNode* parentNode);
    void attachMuzzleFlashToBone(Ogre::Entity* entity, const std::string& boneName);
    void setMuzzleFlashOrientation(const Ogre::Quaternion& orientation);
    void destroyMuzzleFlashes();
    size_t getMuzzleFlashCount() const { return muzzleFlashes.size(); }
    ParticleEffect* getMuzzleFlash(size_t index) const;

    // Recoil of the entity's bone named by the definition; nothing without a skeleton or that bone.
    void setupRecoilBone(Ogre::Entity* entity);
    bool hasRecoilBone() const { return bHasRecoilBone; }
    float getRecoilReturnTime() const { return recoilReturnTime; }

    SoundObject* getFireSound() const { return fireSound; }

protected:
    // Seconds per munition (stepwise reload) and munitions per second (continuous regeneration) for a
    // whole magazine in the given time.
    float perCapacity(float value) const;
    float capacityPer(float value) const;
    void startReload();
    void tickTimers();
    void reloadStepwise();
    void regenerateContinuously();
    // One shot's effects: fire sound, the owner pushed back, recoil started, fired this frame.
    void onFired();
    void updateRecoil();
    // Starts the flash of the barrel, when the weapon has one for it.
    void startMuzzleFlash(int barrel);
    void stopFireSound();
    // The family has launched a munition (counts it).
    void countShot() { ++shotCount; }
    int barrelCount() const { return static_cast<int>(barrels.size()); }

    WorldManager* world;
    PhysicsWorld* physicsWorld;
    float frameTime = 0.0f;
    std::string name;
    PhysicalObject* owner;
    Ogre::SceneNode* mountNode;
    const WeaponDefinition* definition;
    int weaponType;
    int weaponId;
    float range = 0.0f;
    float damage = 0.0f;
    std::string definitionName;
    float capacity = 1.0f;
    float ammunition = 1.0f;
    float reFireTimer = 0.0f;
    float reFireRate = 0.0f;
    float reloadTimer = 0.0f;
    float reloadStep = 0.0f;
    bool bReloading = false;
    float projectileSpeed = 0.0f;
    std::vector<Ogre::Vector3> barrels;
    bool bBarrelDelay = false;
    float barrelDelay = 0.0f;
    float delayTimer = 0.0f;
    int barrelIndex = 0;
    bool trigger = false;
    float fireArc = 5.0f; // degrees
    Ogre::Vector3 aimPoint = Ogre::Vector3::ZERO;
    bool bTurretMounted;
    SoundObject* fireSound = nullptr;
    std::vector<std::pair<Ogre::SceneNode*, ParticleEffect*>> muzzleFlashes;
    PhysicalObject* target = nullptr;
    bool bFiredThisFrame = false;
    bool bHasRecoilBone = false;
    Ogre::Bone* recoilBone = nullptr;
    Ogre::Vector3 recoilRestPosition = Ogre::Vector3::ZERO;
    Ogre::Vector3 recoilPosition = Ogre::Vector3::ZERO;
    float recoilKickTimer = 0.0f;
    float recoilTime = 0.05f;
    float recoilReturnTimer = 0.0f;
    float recoilReturnTime = 0.0f;
    float parentPush = 0.0f;
    int shotCount = 0;
};
