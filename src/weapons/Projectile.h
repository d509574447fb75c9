// One ballistic munition of a projectile gun: flies straight at constant velocity, tests the segment it
// covered each frame, damages and pushes the first object it meets and ends on a hit or when its life
// runs out; a canister then bursts into sub-munitions. Projectiles are no physics bodies: the world
// keeps them in pools per munition and reuses them.
#pragma once
#include <iosfwd>
#include <string>

#include <OgreQuaternion.h>
#include <OgreVector.h>

#include "world/ProjectilePool.h"

class ParticleEffect;
class PhysicalObject;
class PhysicsObject;
class PhysicsWorld;
class ProjectileDefinition;
class WorldManager;
namespace Ogre { class RibbonTrail; class SceneManager; class SceneNode; }
namespace rapidxml { template <class Ch> class xml_node; }

class Projectile
{
public:
    Projectile(WorldManager* world, const std::string& name, const ProjectileDefinition* definition);
    virtual ~Projectile();
    Projectile(const Projectile&) = delete;
    Projectile& operator=(const Projectile&) = delete;

    // One frame of flight; true once the projectile has ended and goes back to its pool.
    virtual bool update(float dt);
    virtual void launch(const ProjectileFiring& firing);
    // The world's loader puts a saved projectile back in flight; shooter and target follow in load().
    virtual void setOrientationVelocity(const ProjectileSavedState& state);
    void kill() { bFinished = true; }
    // bBurst: a canister bursts (the frame update's end); without it an explosion is spawned where it is.
    virtual void explode(bool bBurst);
    virtual void cleanup();

    // One "projectile" element at level 0.
    void save(std::ostream& file) const;
    // The second load pass: shooter and target from the kept element, by name.
    void keepSaveElement(rapidxml::xml_node<char>* element) { savedElement = element; }
    void load();

    int getId() const { return id; }
    const std::string& getName() const { return name; }
    const ProjectileDefinition* getDefinition() const { return definition; }
    Ogre::SceneNode* getNode() const { return node; }
    Ogre::SceneNode* getTrailNode() const { return trailNode; }
    ParticleEffect* getTrailParticles() const { return trailParticles; }
    Ogre::Vector3 getWorldPosition() const;
    Ogre::Quaternion getWorldOrientation() const;
    Ogre::Vector3 getVelocity() const { return velocity; }
    float getLife() const { return life; }
    float getDamage() const { return damage; }
    bool isFinished() const { return bFinished; }
    bool hitThisFrame() const { return bHitThisFrame; }
    bool isCanister() const { return bCanister; }
    PhysicalObject* getShooter() const { return shooter; }
    void setShooter(PhysicalObject* object) { shooter = object; }
    PhysicalObject* getTarget() const { return target; }
    void setTarget(PhysicalObject* object) { target = object; }
    std::string getShooterName() const;
    std::string getTargetName() const;

    // The sweep of this frame's flight worked out ahead, on the main thread, from where the node is and
    // how the update will move it: false when there is nothing to sweep.
    bool planSweep(unsigned long frame, float dt);
    void dropPlannedSweep() { plannedSweep.frame = 0; }
    // Casts the planned sweep through the world as it stands; read-only, for a worker thread.
    void castPlannedSweep();

protected:
    // Moves the node on and tests the segment; the shared steps of every renderer's update.
    bool fly(float dt);
    void testSegment();
    void stopOnShield(const Ogre::Vector3& hitPoint, PhysicsObject* blocker);
    // The planned sweep's answer when it was cast for this frame, for the very segment flown, and nothing
    // that joined or moved in the world since lies on its way; the shooter's own hull is passed over here.
    bool takePlannedSweep(PhysicalObject*& object, bool& bStopped, Ogre::Vector3& hitPoint, Ogre::Vector3& hitNormal,
                          PhysicsObject*& blocker);
    void burst();
    // Under the scene root at the pose, the trail attached.
    void enterFlight(const Ogre::Vector3& position, const Ogre::Quaternion& orientation);
    // Launch and restore without starting the trail particles (the billboard kind starts them later).
    void startFlight(const ProjectileFiring& firing);
    void restoreFlight(const ProjectileSavedState& state);
    void startTrailParticles();

    int id;
    std::string name;
    Ogre::SceneNode* node = nullptr;
    Ogre::SceneManager* sceneManager;
    float frameTime = 0.0f;
    PhysicsWorld* physicsWorld;
    WorldManager* world;
    PhysicalObject* target = nullptr;
    float damage;
    float push;
    float life = 0.0f;
    float speed;
    float initialLife;
    bool bFinished = false;
    PhysicalObject* shooter = nullptr;
    const ProjectileDefinition* definition;
    bool bHitThisFrame = false;
    Ogre::SceneNode* trailNode = nullptr;
    Ogre::RibbonTrail* ribbonTrail = nullptr;
    ParticleEffect* trailParticles = nullptr;
    Ogre::Vector3 velocity = Ogre::Vector3::ZERO;
    Ogre::Vector3 previousPosition = Ogre::Vector3::ZERO;
    bool bCanister;
    rapidxml::xml_node<char>* savedElement = nullptr;
    int ribbonID;

    // A sweep cast ahead by a worker: the segment and what the world answered, the shooter not yet
    // passed over (the shield that stopped the shot too, when no object did).
    struct PlannedSweep
    {
        Ogre::Vector3 from = Ogre::Vector3::ZERO;
        Ogre::Vector3 to = Ogre::Vector3::ZERO;
        PhysicalObject* object = nullptr;
        bool bStopped = false;
        PhysicsObject* blocker = nullptr;
        Ogre::Vector3 hitPoint = Ogre::Vector3::ZERO;
        Ogre::Vector3 hitNormal = Ogre::Vector3::ZERO;
        // The world frame it was cast for; 0 for none.
        unsigned long frame = 0;
    };
    PlannedSweep plannedSweep;
};
