// STAND-IN until the weapon classes' own code is written: a hardpoint keeps the magazine, the re-fire
// and reload timers and counts the shots its definition's rate allows while the trigger is held, but
// launches no projectile, beam or missile and shows no effect. Range, type, projectile speed and aim
// tolerance are the real ones, taken from the weapon definitions. One class per weapon family; the
// world's factories keep the switch on each definition's sub-type.
#pragma once
#include <iosfwd>
#include <string>
#include <vector>

#include <OgreVector.h>

class MissileDefinition;
class PhysicalObject;
class WeaponDefinition;
class WorldManager;
namespace Ogre { class SceneNode; }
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
    virtual ~Hardpoint() = default;
    Hardpoint(const Hardpoint&) = delete;
    Hardpoint& operator=(const Hardpoint&) = delete;

    // Once per frame from the owner: counts the timers and fires while the trigger is held and it can.
    virtual void update(float dt, const Ogre::Vector3& shooterVelocity, const Ogre::Vector3& aimPoint,
                        PhysicalObject* target, bool trigger);
    virtual bool isMissileWeapon() const { return false; }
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
    PhysicalObject* getOwner() const { return owner; }
    PhysicalObject* getTarget() const { return target; }
    Ogre::Vector3 getAimPoint() const { return aimPoint; }
    const WeaponDefinition* getDefinition() const { return definition; }
    const std::vector<Ogre::Vector3>& getBarrels() const { return barrels; }
    float getAmmunition() const { return ammunition; }
    float getCapacity() const { return capacity; }
    bool isReloading() const { return bReloading; }
    bool firedThisFrame() const { return bFiredThisFrame; }
    // Shots counted since construction (one per barrel fired); the stand-in's stand-in for projectiles.
    int getShotCount() const { return shotCount; }
    // The owner has left the world: the weapon lets go of it and of its target.
    void forgetObject(PhysicalObject* object);

protected:
    bool canFire();
    void startReload();
    void tickTimers();
    void reloadStepwise();
    void fireBarrels();
    void fireOne();

    WorldManager* world;
    std::string name;
    PhysicalObject* owner;
    Ogre::SceneNode* mountNode;
    const WeaponDefinition* definition;
    int weaponType;
    int weaponId;
    float range = 0.0f;
    float damage = 0.0f;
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
    Ogre::Vector3 aimPoint = Ogre::Vector3::ZERO;
    bool bTurretMounted;
    PhysicalObject* target = nullptr;
    bool bFiredThisFrame = false;
    float frameTime = 0.0f;
    int shotCount = 0;
};

// Projectile guns, scatter guns included: range = the shot's speed × its life.
class ProjectileWeapon : public Hardpoint
{
public:
    ProjectileWeapon(WorldManager* world, const std::string& name, PhysicalObject* owner, Ogre::SceneNode* mountNode,
                     const std::vector<Ogre::Vector3>& barrels, const WeaponDefinition* definition,
                     bool bTurretMounted);
};
