#include "world/Explosion.h"

#include <OgreSceneManager.h>
#include <OgreSceneNode.h>

#include "common/SceneQueries.h"
#include "data/ExplosionDefinition.h"
#include "platform/Particles.h"
#include "sound/SoundObject.h"
#include "world/ImpactCollisionObject.h"

Explosion::Explosion(WorldManager* worldManager, const ExplosionDefinition* definition,
                     Ogre::SceneManager* sceneManager, ParticleEffectManager* particleManager,
                     const std::string& name, bool tactical)
    : definition(definition), sceneManager(sceneManager), particleManager(particleManager),
      worldManager(worldManager), life(definition->life), remainingLife(definition->life), tactical(tactical)
{
    const std::string ownName = tactical ? name + "t" : name;
    sceneNode = sceneManager->getRootSceneNode()->createChildSceneNode(ownName);
    if (particleManager)
        particleSystem = particleManager->createParticleSystem(ownName, definition->particleSystemName, sceneManager);
    if (particleSystem)
    {
        setUnpickable(particleSystem);
        particleSystem->setRenderingDistance(tactical ? TACTICAL_RENDER_DISTANCE : RENDER_DISTANCE);
        sceneNode->attachObject(particleSystem);
    }
    // The sound lives in the explosion's own scene, beside its node (the tactical map's one included).
    sound = createSound(definition->explosionSoundID, ownName + "ExplosionSound", sceneManager, sceneNode);
}

Explosion::~Explosion()
{
    if (particleSystem)
        particleManager->destroyParticleSystem(particleSystem, sceneManager);
    delete sound;
    if (sceneNode->getParent())
        sceneNode->getParent()->removeChild(sceneNode);
    sceneManager->destroySceneNode(sceneNode);
}

void Explosion::start(const Ogre::Vector3& position, const Ogre::Quaternion& orientation,
                      const Ogre::Vector3& velocity, bool playSound)
{
    remainingLife = life;
    this->velocity = velocity;
    sceneNode->setPosition(position);
    sceneNode->setOrientation(orientation);
    if (particleSystem)
        particleSystem->start();
    if (playSound && sound)
        sound->play();
}

bool Explosion::update(float seconds)
{
    sceneNode->translate(velocity * seconds, Ogre::Node::TS_PARENT);
    remainingLife -= seconds;
    return remainingLife < 0.0f;
}

ImpactExplosion::~ImpactExplosion()
{
    deleteImpactVolume();
}

void ImpactExplosion::start(const Ogre::Vector3& position, const Ogre::Quaternion& orientation,
                            const Ogre::Vector3& velocity, bool playSound)
{
    Explosion::start(position, orientation, velocity, playSound);
    // The tactical map shows the blast; only the world's explosions strike.
    if (!tactical)
        createImpactVolume(position);
    volumeTimer = VOLUME_TIME;
}

bool ImpactExplosion::update(float seconds)
{
    if (impactVolume && volumeTimer < 0.0f)
        deleteImpactVolume();
    volumeTimer -= seconds;
    const bool finished = Explosion::update(seconds);
    // An explosion shorter than its volume's two frames takes the volume with it, so a reused one starts
    // with a fresh volume at its new place.
    if (finished)
        deleteImpactVolume();
    return finished;
}

void ImpactExplosion::createImpactVolume(const Ogre::Vector3& position)
{
    if (impactVolume)
        return;
    const Ogre::Vector3& size = definition->impactSize;
    impactVolume = new ImpactCollisionObject(worldManager, size.x, size.y, size.z, 0.0f, definition->pushForce);
    impactVolume->setPosition(position);
}

void ImpactExplosion::deleteImpactVolume()
{
    // Cleared with the delete, so neither the next update nor the destructor deletes it again.
    delete impactVolume;
    impactVolume = nullptr;
}
