// A guided munition: coasts on its launch velocity until its activation delay is over, then flies at
// cruise speed toward its target (or a point running ahead of its launcher), burns out after its life,
// explodes and goes back to the world's pool for its definition. Built once per pool slot: launches
// only re-attach what the constructor made. Basic missiles move their node; the body follows it.
#pragma once
#include <iosfwd>
#include <string>

#include <OgreVector.h>

#include "world/MissilePool.h"
#include "world/Mover.h"

class MissileDefinition;
class ParticleEffect;

// The definition's "missileType".
enum MissileType
{
    MISSILE_BASIC = 1,
    MISSILE_TORPEDO = 2,
    MISSILE_ENERGY = 3
};

class Missile : public Mover
{
public:
    Missile(WorldManager* worldManager, const std::string& name, const MissileDefinition* definition);
    ~Missile() override;

    // One frame of flight; true when the missile has finished (it has exploded) and goes back to its pool.
    virtual bool update(float dt);
    virtual void launch(const MissileFiring& firing);
    // A saved missile back in flight; links and the rest of its state follow in load().
    virtual void restore(const MissileSavedState& state);
    // Another missile's contact hit this one (attackerTarget: what that missile flew at).
    virtual void takeMissileHit(float damage, PhysicalObject* attacker, PhysicalObject* attackerTarget);
    // This missile touches another one.
    virtual void onMissileContact(Missile* other);
    // Out of the scene and the physics world; its scene objects wait for the next launch.
    virtual void explode(bool bWithExplosion);
    // One "missile" element at level 0.
    virtual void save(std::ostream& file) const;
    // The second load pass: reads the kept element.
    virtual void load();

    void onDestroyed() override;
    PhysicalObject* getTarget() const override { return target; }
    std::string getTargetName() const override;

    // The world's removal notice: the target leaves and the missile holds its heading, or the launcher
    // leaves and nothing more is taken from it.
    void clearTarget();
    void setLauncher(PhysicalObject* object) { launcher = object; }
    // A new target to fly at (null: none).
    void setTarget(PhysicalObject* object)
    {
        target = object;
        hasTargetFlag = object != nullptr;
    }
    PhysicalObject* getLauncher() const { return launcher; }

    const MissileDefinition* getMissileDefinition() const { return missileDefinition; }
    int getDefinitionId() const { return definitionId; }
    int getMissileType() const { return missileType; }
    float getDamage() const { return damage; }
    float getWeaponPush() const { return weaponPush; }
    float getLife() const { return life; }
    float getLifeSpan() const { return lifeSpan; }
    float getLaunchSpeed() const { return launchSpeed; }
    bool isMissileActive() const { return bActive; }
    float getActivationTimer() const { return activationTimer; }
    Ogre::Vector3 getNoTargetPoint() const { return noTargetPoint; }
    Ogre::Vector3 getBodySize() const { return size; }
    bool isMirv() const { return bMirv; }
    Ogre::SceneNode* getTrailNode() const { return trailNode; }
    ParticleEffect* getTrailParticles() const { return trailParticles; }

protected:
    // The launch steps every kind shares: links, faction, health, life, start point, timers.
    void prepareLaunch(const MissileFiring& firing);
    // The restore steps every kind shares: faction, life, pose, velocities.
    void prepareRestore(const MissileSavedState& state);
    // The world velocity a newly launched missile carries from what launched it.
    Ogre::Vector3 inheritedVelocity(const MissileFiring& firing) const;
    void applyMissileMaterial();
    void makeBody();
    void activate();
    void expire();
    void releaseMirv();
    // Where the missile steers this frame (moving the point that runs ahead first).
    Ogre::Vector3 steeringPoint(float dt);
    // Guidance while active: speed, assist, life; true when the missile should also turn this frame.
    void flyActive(float dt);
    void coast(float dt);
    // The kinds' own parts of the frame: before everything, turning toward the point, and moving.
    virtual void beginFrame();
    virtual void steer(const Ogre::Vector3& point);
    virtual void endFrame();
    ParticleEffect* makeParticles(const std::string& systemName, const std::string& templateName,
                                  Ogre::SceneNode* parent);
    void destroyParticles(ParticleEffect*& particles);

    int definitionId = 0;
    int missileType = MISSILE_BASIC;
    PhysicalObject* target = nullptr;
    Ogre::Vector3 noTargetPoint = Ogre::Vector3::ZERO;
    float damage = 1.0f;
    float life = 0.0f;
    float launchSpeed = 100.0f;
    float lifeSpan = 1.0f;
    float weaponPush = 0.0f;
    bool bActive = false;
    float timeTillActive = 0.0f;
    float activationTimer = 0.0f;
    Ogre::Vector3 size = Ogre::Vector3(0.5f, 0.5f, 1.0f);
    Ogre::Vector3 launchVelocity = Ogre::Vector3::ZERO;
    PhysicalObject* launcher = nullptr;
    const MissileDefinition* missileDefinition = nullptr;
    Ogre::SceneNode* trailNode = nullptr;
    ParticleEffect* trailParticles = nullptr;
    bool bMirv = false;
    // The target left mid-flight: fly straight on instead of turning back to the launcher's heading.
    bool bHoldHeading = false;
};
