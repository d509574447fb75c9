// A short-lived effect where something dies or a shot hits: a particle system on its own node with an
// optional sound, drifting with a velocity for the life of its definition. Explosions are pooled by the
// ExplosionManager and restarted by start, so each keeps its node, particle system and sound for reuse.
#pragma once
#include <string>

#include <OgreQuaternion.h>
#include <OgreVector.h>

class ExplosionDefinition;
class ImpactCollisionObject;
class ParticleEffect;
class ParticleEffectManager;
class SoundObject;
class WorldManager;
namespace Ogre { class SceneManager; class SceneNode; }

enum ExplosionType
{
    EXPLOSION_BASIC = 0,
    EXPLOSION_IMPACT = 1
};

class Explosion
{
public:
    static constexpr float RENDER_DISTANCE = 3000.0f;
    static constexpr float TACTICAL_RENDER_DISTANCE = 5000.0f;

    // The name gets "t" appended on the tactical map (whose scene is a second one). particleManager may be
    // null (no particle layer): the explosion then only keeps its time.
    Explosion(WorldManager* worldManager, const ExplosionDefinition* definition, Ogre::SceneManager* sceneManager,
              ParticleEffectManager* particleManager, const std::string& name, bool tactical);
    // Virtual: the manager deletes impact explosions through this base.
    virtual ~Explosion();
    Explosion(const Explosion&) = delete;
    Explosion& operator=(const Explosion&) = delete;

    // True once the life has run out.
    virtual bool update(float seconds);
    virtual void start(const Ogre::Vector3& position, const Ogre::Quaternion& orientation,
                       const Ogre::Vector3& velocity, bool playSound);

    const ExplosionDefinition* getDefinition() const { return definition; }
    Ogre::SceneNode* getSceneNode() const { return sceneNode; }
    ParticleEffect* getParticleSystem() const { return particleSystem; }
    SoundObject* getSound() const { return sound; }
    Ogre::Vector3 getVelocity() const { return velocity; }
    float getLife() const { return life; }
    float getRemainingLife() const { return remainingLife; }
    bool isTactical() const { return tactical; }

protected:
    const ExplosionDefinition* definition;
    Ogre::SceneManager* sceneManager;
    ParticleEffectManager* particleManager;
    WorldManager* worldManager;
    Ogre::SceneNode* sceneNode = nullptr;
    ParticleEffect* particleSystem = nullptr;
    SoundObject* sound = nullptr;
    Ogre::Vector3 velocity = Ogre::Vector3::ZERO;
    float life;
    float remainingLife;
    bool tactical;
};

// Also strikes what is around it: its impact volume takes part in the contacts of the frame it was
// spawned in and of the next one, then goes.
class ImpactExplosion : public Explosion
{
public:
    static constexpr float VOLUME_TIME = 0.01f;

    using Explosion::Explosion;
    ~ImpactExplosion() override;

    bool update(float seconds) override;
    void start(const Ogre::Vector3& position, const Ogre::Quaternion& orientation, const Ogre::Vector3& velocity,
               bool playSound) override;

    void createImpactVolume(const Ogre::Vector3& position);
    ImpactCollisionObject* getImpactVolume() const { return impactVolume; }

private:
    void deleteImpactVolume();

    ImpactCollisionObject* impactVolume = nullptr;
    float volumeTimer = 0.0f;
};
