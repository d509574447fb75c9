/*
 * Builds effects from OGRE particle templates and keeps track of them by scene manager and name.
 * The manager turns a template into a recipe of text parameters, and the effect's constructor
 * replays that recipe into a fresh particle system owned by a technique. The effect then passes
 * starting, stopping, attachment and rendering calls on to its techniques, and works out its state
 * and bounds from their live particles. Switching an affector changes a flag on its record and has
 * the technique re-make the running affectors. A scene listener destroys the remaining effects
 * when their scene manager goes away.
 */
#include "platform/Particles.h"

#include "common/Log.h"

#include <OgreParticle.h>
#include <OgreParticleAffector.h>
#include <OgreParticleEmitter.h>
#include <OgreParticleSystem.h>
#include <OgreParticleSystemManager.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>

namespace
{
// Set by the manager's constructor and cleared by its destructor; null outside that span.
ParticleEffectManager* gParticleEffectManager = nullptr;

// Every parameter as OGRE's StringInterface::copyParametersTo writes it: in its dictionary's order.
ParticleRecipe::Parameters readParameters(const Ogre::StringInterface* object)
{
    // Values are taken as text, the form setParameter accepts, so they can be replayed on a new
    // object of the same type.
    ParticleRecipe::Parameters parameters;
    for (const Ogre::ParameterDef& def : object->getParameters())
        parameters.emplace_back(def.name, object->getParameter(def.name));
    return parameters;
}

// Half the largest side of a particle, so the bounds enclose the billboards and not just their centres.
Ogre::Real particleRadius(const Ogre::ParticleSystem* system, const Ogre::Particle* particle)
{
    // A particle 4 wide and 10 high gets radius 5. One without its own size uses the system's
    // default size.
    if (particle->hasOwnDimensions())
        return std::max(particle->mWidth, particle->mHeight) * 0.5f;
    return std::max(system->getDefaultWidth(), system->getDefaultHeight()) * 0.5f;
}
} // namespace

// ---------------------------------------------------------------------------------------------------------

ParticleEffectAffector::ParticleEffectAffector(ParticleTechnique* owner, std::string type,
                                               std::map<std::string, std::string> parameters)
    : mOwner(owner), mType(std::move(type)), mParameters(std::move(parameters))
{
}

void ParticleEffectAffector::setEnabled(bool enabled)
{
    // Returning early spares a rebuild, which would throw away the running affector objects and
    // make new ones for no change.
    if (mEnabled == enabled)
        return;
    mEnabled = enabled;
    mOwner->rebuildAffectors();
}

// ---------------------------------------------------------------------------------------------------------

ParticleTechnique::ParticleTechnique(Ogre::ParticleSystem* system, const std::vector<ParticleRecipe::Part>& affectors)
    : mSystem(system)
{
    // These are just records: copyTo() has already put the running affectors into the system,
    // which matches every record starting as enabled. The map holds parameters by name, so a later
    // rebuild writes them in name order.
    for (const ParticleRecipe::Part& affector : affectors)
        mAffectors.push_back(new ParticleEffectAffector(
            this, affector.type,
            std::map<std::string, std::string>(affector.parameters.begin(), affector.parameters.end())));
}

ParticleTechnique::~ParticleTechnique()
{
    // The technique owns both its records and the system; OGRE_DELETE pairs with the OGRE_NEW in
    // ParticleEffect's constructor.
    for (ParticleEffectAffector* affector : mAffectors)
        delete affector;
    OGRE_DELETE mSystem;
}

ParticleEffectAffector* ParticleTechnique::getAffector(size_t index) const
{
    return index < mAffectors.size() ? mAffectors[index] : nullptr;
}

size_t ParticleTechnique::getNumEmitters() const
{
    return mSystem->getNumEmitters();
}

Ogre::ParticleEmitter* ParticleTechnique::getEmitter(size_t index) const
{
    // Checked before the cast to unsigned short, so an index of 65536 gives null instead of
    // wrapping round to emitter 0.
    if (index >= mSystem->getNumEmitters())
        return nullptr;
    return mSystem->getEmitter(static_cast<unsigned short>(index));
}

void ParticleTechnique::rebuildAffectors()
{
    // Affectors act in list order (a colour fader before a scaler ...), so the enabled ones are
    // re-made in their template order rather than appended as they are switched on.
    mSystem->removeAllAffectors();
    // With affectors A, B and C, switching B off leaves A, C; switching it on again gives A, B, C
    // and not A, C, B. Pointers to the system's previous affectors are invalid after this.
    for (const ParticleEffectAffector* record : mAffectors)
    {
        if (!record->mEnabled)
            continue;
        Ogre::ParticleAffector* affector = mSystem->addAffector(record->mType);
        for (const auto& parameter : record->mParameters)
            affector->setParameter(parameter.first, parameter.second);
    }
}

// ---------------------------------------------------------------------------------------------------------

ParticleRecipe::ParticleRecipe(const Ogre::ParticleSystem* templateSystem)
    : source(templateSystem),
      shell(OGRE_NEW Ogre::ParticleSystem(templateSystem->getName() + "/recipe", templateSystem->getResourceGroupName()))
{
    *shell = *templateSystem;
    // The assignment above brought the template's emitters and affectors along. They are dropped
    // here because copyTo() adds them from the text lists and would otherwise give a system two of
    // each.
    shell->removeAllEmitters();
    shell->removeAllAffectors();
    for (unsigned short i = 0; i < templateSystem->getNumEmitters(); ++i)
    {
        const Ogre::ParticleEmitter* emitter = templateSystem->getEmitter(i);
        emitters.push_back({emitter->getType(), readParameters(emitter)});
    }
    for (unsigned short i = 0; i < templateSystem->getNumAffectors(); ++i)
    {
        const Ogre::ParticleAffector* affector = templateSystem->getAffector(i);
        affectors.push_back({affector->getType(), readParameters(affector)});
    }
}

ParticleRecipe::~ParticleRecipe()
{
    // The shell's renderer goes back to OGRE's particle manager; once that is gone (the engine shut down
    // first) the shell is left to the end of the program rather than crash it.
    if (Ogre::ParticleSystemManager::getSingletonPtr())
        OGRE_DELETE shell;
}

void ParticleRecipe::copyTo(Ogre::ParticleSystem* system) const
{
    // The system's own settings and its renderer's as OGRE copies them; then the emitters and affectors
    // with their parameters as OGRE's copy would write them, minus the formatting.
    *system = *shell;
    for (const Part& part : emitters)
    {
        // A new emitter has its type's default values, so the stored parameters are written in the
        // order they were read.
        Ogre::ParticleEmitter* emitter = system->addEmitter(part.type);
        for (const auto& parameter : part.parameters)
            emitter->setParameter(parameter.first, parameter.second);
    }
    for (const Part& part : affectors)
    {
        Ogre::ParticleAffector* affector = system->addAffector(part.type);
        for (const auto& parameter : part.parameters)
            affector->setParameter(parameter.first, parameter.second);
    }
}

// ---------------------------------------------------------------------------------------------------------

const Ogre::String ParticleEffect::MOVABLE_TYPE = "KvParticleEffect";

ParticleEffect::ParticleEffect(const std::string& name, const std::string& templateName,
                               Ogre::SceneManager* sceneManager, const ParticleRecipe& recipe)
    : Ogre::MovableObject(name), mTemplateName(templateName)
{
    // Records the owning scene manager, which destroyParticleSystem() falls back on through
    // _getManager().
    _notifyManager(sceneManager);
    // The recipe is needed during construction alone: the system and the technique's records take
    // their own copies, so the effect outlives a recipe that is forgotten or replaced.
    auto* system = OGRE_NEW Ogre::ParticleSystem(name + "/0", recipe.source->getResourceGroupName());
    recipe.copyTo(system);
    // A new effect waits for start(), whatever its template does.
    system->setEmitting(false);
    mTechniques.push_back(new ParticleTechnique(system, recipe.affectors));
    // Takes over the queue the template asked for, so the effect and its system report the same
    // one.
    setRenderQueueGroup(system->getRenderQueueGroup());
}

ParticleEffect::~ParticleEffect()
{
    // Must come before the techniques are deleted: detaching calls _notifyAttached(), which goes
    // through them.
    if (mParentNode)
        detachFromParent();
    for (ParticleTechnique* technique : mTechniques)
        delete technique;
}

void ParticleEffect::start()
{
    // Particles left over from an earlier run are kept; call stop() first for a clean restart.
    mEmitting = true;
    for (ParticleTechnique* technique : mTechniques)
    {
        // Emitters with a duration switch themselves off when done; a restarted effect (a pooled
        // explosion) must emit again.
        for (unsigned short i = 0; i < technique->mSystem->getNumEmitters(); ++i)
            technique->mSystem->getEmitter(i)->setEnabled(true);
        technique->mSystem->setEmitting(true);
    }
}

void ParticleEffect::stopFade()
{
    // With this false, getState() answers by live particles alone: stopping while some remain,
    // stopped after that.
    mEmitting = false;
    for (ParticleTechnique* technique : mTechniques)
        technique->mSystem->setEmitting(false);
}

void ParticleEffect::stop()
{
    // Emission goes off before the particles are cleared, so getState() gives PSS_STOPPED as soon
    // as this returns.
    stopFade();
    for (ParticleTechnique* technique : mTechniques)
        technique->mSystem->clear();
}

ParticleEffect::State ParticleEffect::getState() const
{
    const size_t particles = getNumParticles();
    if (!mEmitting)
        return particles > 0 ? PSS_STOPPING : PSS_STOPPED;
    // Past this point the effect was started but has no live particles: either nothing has come
    // out yet, or it has run its course. The emitters decide which.
    if (particles > 0)
        return PSS_RUNNING;
    // Emitters that have all run their duration out and left nothing alive: the effect is over. One
    // with a repeat delay switches itself back on, so between two bursts it is still running; emitters
    // that other emitters emit are only patterns.
    for (const ParticleTechnique* technique : mTechniques)
        for (unsigned short i = 0; i < technique->mSystem->getNumEmitters(); ++i)
        {
            const Ogre::ParticleEmitter* emitter = technique->mSystem->getEmitter(i);
            if (!emitter->isEmitted() && (emitter->getEnabled() || emitter->getMaxRepeatDelay() > 0))
                return PSS_RUNNING;
        }
    return PSS_STOPPED;
}

void ParticleEffect::setTightBoundingBox(bool tight)
{
    // Takes effect at the next refreshBounds(). Going from loose to tight drops the accumulated
    // box; going back starts growing from the last tight one.
    mTightBounds = tight;
}

ParticleTechnique* ParticleEffect::getTechnique(size_t index) const
{
    return index < mTechniques.size() ? mTechniques[index] : nullptr;
}

void ParticleEffect::setAffectorsEnabled(bool enabled)
{
    for (ParticleTechnique* technique : mTechniques)
    {
        // Flags are written directly instead of through setEnabled(), so a technique is rebuilt at
        // most once: switching four affectors off costs one rebuild, not four.
        bool changed = false;
        for (ParticleEffectAffector* affector : technique->mAffectors)
        {
            changed = changed || affector->mEnabled != enabled;
            affector->mEnabled = enabled;
        }
        if (changed)
            technique->rebuildAffectors();
    }
}

void ParticleEffect::update(Ogre::Real seconds)
{
    for (ParticleTechnique* technique : mTechniques)
        technique->mSystem->_update(seconds);
    // A loose box must take in the positions after each step; places passed through between two
    // refreshes are not recorded.
    refreshBounds();
}

size_t ParticleEffect::getNumParticles() const
{
    size_t count = 0;
    for (const ParticleTechnique* technique : mTechniques)
        count += technique->mSystem->getNumParticles();
    return count;
}

const Ogre::AxisAlignedBox& ParticleEffect::getBoundingBox() const
{
    // Worked out afresh at each call, at a cost that grows with the number of live particles. The
    // returned reference is to a member that the next refresh changes.
    refreshBounds();
    return mBounds;
}

void ParticleEffect::refreshBounds() const
{
    // Starts as a null box. With no live particles a tight box therefore becomes null, while a
    // loose one stays as it was, since merging a null box adds nothing.
    Ogre::AxisAlignedBox now;
    for (const ParticleTechnique* technique : mTechniques)
    {
        Ogre::ParticleSystem* system = technique->mSystem;
        // Bounds are expected in the parent node's space, but these particles hold world
        // positions. With an unrotated, unscaled node at (100, 0, 0), a particle at (103, 0, 0)
        // becomes (3, 0, 0). Without a parent there is no transform to undo, and positions are
        // used as they are.
        const bool worldSpace = !system->getKeepParticlesInLocalSpace() && mParentNode;
        const Ogre::Affine3 toLocal = worldSpace ? mParentNode->_getFullTransform().inverse() : Ogre::Affine3::IDENTITY;
        for (size_t i = 0; i < system->getNumParticles(); ++i)
        {
            const Ogre::Particle* particle = system->getParticle(i);
            const Ogre::Vector3 centre = toLocal * particle->mPosition;
            const Ogre::Real radius = particleRadius(system, particle);
            // A billboard may face any way, so a cube stands in for it: centre (3, 0, 0) with
            // radius 2 spans (1, -2, -2) to (5, 2, 2).
            now.merge(Ogre::AxisAlignedBox(centre - Ogre::Vector3(radius), centre + Ogre::Vector3(radius)));
        }
    }
    // A loose box keeps every place particles have been; a tight one only where they are now.
    if (mTightBounds)
        mBounds = now;
    else
        mBounds.merge(now);
}

Ogre::Real ParticleEffect::getBoundingRadius() const
{
    const Ogre::AxisAlignedBox& box = getBoundingBox();
    // An effect that has had no particles has a null box, whose corners mean nothing, so its
    // radius is 0.
    if (!box.isFinite())
        return 0;
    return std::max(box.getMinimum().length(), box.getMaximum().length());
}

void ParticleEffect::_notifyAttached(Ogre::Node* parent, bool isTagPoint)
{
    // A null parent means detaching; it is handed on to the systems in the same way.
    Ogre::MovableObject::_notifyAttached(parent, isTagPoint);
    // The techniques are not in the node's object list, but they need its transform to emit from and
    // OGRE drives their frame updates only while they have a parent.
    for (ParticleTechnique* technique : mTechniques)
        technique->mSystem->_notifyAttached(parent, isTagPoint);
}

void ParticleEffect::_notifyCurrentCamera(Ogre::Camera* camera)
{
    // The systems are not attached to the node themselves, so they hear of the camera through this
    // call alone.
    Ogre::MovableObject::_notifyCurrentCamera(camera);
    for (ParticleTechnique* technique : mTechniques)
        technique->mSystem->_notifyCurrentCamera(camera);
}

void ParticleEffect::_updateRenderQueue(Ogre::RenderQueue* queue)
{
    // The effect has nothing of its own to draw; its systems queue their renderables.
    for (ParticleTechnique* technique : mTechniques)
        technique->mSystem->_updateRenderQueue(queue);
}

void ParticleEffect::visitRenderables(Ogre::Renderable::Visitor* visitor, bool debugRenderables)
{
    for (ParticleTechnique* technique : mTechniques)
        technique->mSystem->visitRenderables(visitor, debugRenderables);
}

void ParticleEffect::setRenderQueueGroup(Ogre::uint8 queueID)
{
    Ogre::MovableObject::setRenderQueueGroup(queueID);
    for (ParticleTechnique* technique : mTechniques)
        technique->mSystem->setRenderQueueGroup(queueID);
}

// ---------------------------------------------------------------------------------------------------------

class ParticleEffectManager::SceneWatcher : public Ogre::SceneManager::Listener
{
public:
    explicit SceneWatcher(ParticleEffectManager* manager) : mManager(manager) {}
    void sceneManagerDestroyed(Ogre::SceneManager* sceneManager) override
    {
        // The scene manager is walking its listeners now: leave its list alone.
        mManager->destroyAll(sceneManager, false);
    }

private:
    // Not owned: the manager owns this watcher, so the pointer is valid for the watcher's whole
    // life.
    ParticleEffectManager* mManager;
};

ParticleEffectManager::ParticleEffectManager() : mWatcher(new SceneWatcher(this))
{
    gParticleEffectManager = this;
}

ParticleEffectManager::~ParticleEffectManager()
{
    // destroyAll() erases the map entry it is given, so the loop starts from begin() each time and
    // copies the key out first. The scene managers left here are still alive, hence the listener
    // is removed from them.
    while (!mEffects.empty())
    {
        Ogre::SceneManager* sceneManager = mEffects.begin()->first;
        destroyAll(sceneManager, true);
    }
    // A manager created later may have taken the pointer over; it must not be cleared then.
    if (gParticleEffectManager == this)
        gParticleEffectManager = nullptr;
}

ParticleEffectManager* ParticleEffectManager::getSingletonPtr()
{
    return gParticleEffectManager;
}

bool ParticleEffectManager::hasTemplate(const std::string& templateName) const
{
    Ogre::ParticleSystemManager* ogreManager = Ogre::ParticleSystemManager::getSingletonPtr();
    // OGRE's particle manager may be absent, before the engine starts or after it shuts down; no
    // template is found then.
    return ogreManager && ogreManager->getTemplate(templateName) != nullptr;
}

ParticleEffect* ParticleEffectManager::createParticleSystem(const std::string& name,
                                                            const std::string& templateName,
                                                            Ogre::SceneManager* sceneManager)
{
    if (!sceneManager)
    {
        logMessage("Particle effect '" + name + "' not created: no scene manager");
        return nullptr;
    }
    // Names need to be unique within one scene manager only, as the effects are held in a separate
    // map for each.
    if (getParticleSystem(name, sceneManager))
    {
        logMessage("Particle effect '" + name + "' not created: the name is already in use");
        return nullptr;
    }
    Ogre::ParticleSystemManager* ogreManager = Ogre::ParticleSystemManager::getSingletonPtr();
    Ogre::ParticleSystem* templateSystem = ogreManager ? ogreManager->getTemplate(templateName) : nullptr;
    if (!templateSystem)
    {
        logMessage("Particle effect '" + name + "' not created: unknown template '" + templateName + "'");
        return nullptr;
    }
    // Built before mEffects is touched, so a constructor that throws leaves no empty scene entry
    // behind.
    auto* effect = new ParticleEffect(name, templateName, sceneManager, recipeOf(templateName, templateSystem));
    EffectMap& effects = mEffects[sceneManager];
    // An empty map means this is the scene manager's first effect. Registering just then keeps the
    // watcher listed once, however many effects follow.
    if (effects.empty())
        sceneManager->addListener(mWatcher.get());
    effects[name] = effect;
    return effect;
}

void ParticleEffectManager::forgetRecipes()
{
    // Live effects are not affected, having copied what they need. Clearing while OGRE's particle
    // manager still exists lets each recipe delete its shell.
    mRecipes.clear();
}

const ParticleRecipe& ParticleEffectManager::recipeOf(const std::string& templateName,
                                                      const Ogre::ParticleSystem* templateSystem)
{
    // A first use creates an empty slot here. The template is compared by address, so one altered
    // in place keeps its old recipe until forgetRecipes(). Re-making a recipe invalidates
    // references handed out earlier, which is why the caller uses the result at once.
    std::unique_ptr<ParticleRecipe>& recipe = mRecipes[templateName];
    if (!recipe || recipe->source != templateSystem)
        recipe = std::make_unique<ParticleRecipe>(templateSystem);
    return *recipe;
}

void ParticleEffectManager::destroyParticleSystem(ParticleEffect* effect, Ogre::SceneManager* sceneManager)
{
    if (!effect)
        return;
    // A scene manager with no entry, null included, falls back to the one the effect was created
    // with.
    auto scene = mEffects.find(sceneManager);
    if (scene == mEffects.end())
        scene = mEffects.find(effect->_getManager());
    if (scene != mEffects.end())
    {
        auto found = scene->second.find(effect->getName());
        if (found != scene->second.end() && found->second == effect)
            scene->second.erase(found);
        // When the last effect goes, the watcher and the entry go together, so that
        // createParticleSystem() registers the watcher again for the next one. The listener is
        // removed first because erasing invalidates the iterator.
        if (scene->second.empty())
        {
            scene->first->removeListener(mWatcher.get());
            mEffects.erase(scene);
        }
    }
    delete effect;
}

ParticleEffect* ParticleEffectManager::getParticleSystem(const std::string& name,
                                                         Ogre::SceneManager* sceneManager) const
{
    // Uses find and not the index operator, so asking about an unknown scene manager adds no entry
    // for it.
    auto scene = mEffects.find(sceneManager);
    if (scene == mEffects.end())
        return nullptr;
    auto found = scene->second.find(name);
    return found == scene->second.end() ? nullptr : found->second;
}

size_t ParticleEffectManager::getNumParticleSystems(Ogre::SceneManager* sceneManager) const
{
    auto scene = mEffects.find(sceneManager);
    return scene == mEffects.end() ? 0 : scene->second.size();
}

void ParticleEffectManager::destroyAll(Ogre::SceneManager* sceneManager, bool stopWatching)
{
    auto scene = mEffects.find(sceneManager);
    if (scene == mEffects.end())
        return;
    // The effects are moved out and the entry erased before anything is deleted, so a lookup made
    // while an effect is being destroyed cannot return a half-destroyed one.
    EffectMap effects;
    effects.swap(scene->second);
    mEffects.erase(scene);
    if (stopWatching)
        sceneManager->removeListener(mWatcher.get());
    for (auto& entry : effects)
        delete entry.second;
}
