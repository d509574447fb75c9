// Particle effects made from named templates (OGRE particle scripts, loaded by the ParticleFX plug-in).
//
// An effect is one movable object that can be attached to a scene node. Inside it runs its technique,
// an OGRE particle system built from the template; the effect starts it, stops it with a fade (emitters
// off, live particles die out) and can switch its affectors off and on.
#pragma once
#include <OgreMovableObject.h>
#include <OgreAxisAlignedBox.h>

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Ogre { class ParticleSystem; class ParticleEmitter; class ParticleAffector; class SceneManager; }

// What an effect copies from its template, read once per template: OGRE copies a particle system by
// writing every parameter of every emitter and affector out as text and reading it back, and formatting the
// text was most of what creating a ship's effects cost. A recipe keeps the text.
struct ParticleRecipe
{
    using Parameters = std::vector<std::pair<std::string, std::string>>;
    struct Part
    {
        std::string type;
        Parameters parameters; // in the order OGRE's own copy writes them
    };
    explicit ParticleRecipe(const Ogre::ParticleSystem* templateSystem);
    ~ParticleRecipe();
    ParticleRecipe(const ParticleRecipe&) = delete;
    ParticleRecipe& operator=(const ParticleRecipe&) = delete;

    // Makes `system` what a copy of the template would be.
    void copyTo(Ogre::ParticleSystem* system) const;

    const Ogre::ParticleSystem* source;
    // The template's settings without its emitters and affectors (quota, material, renderer ...).
    Ogre::ParticleSystem* shell;
    std::vector<Part> emitters;
    std::vector<Part> affectors;
};

// One affector of a technique. OGRE's affectors cannot be disabled, so the record keeps the affector's
// type and parameters and its technique removes it from the running system while it is switched off.
class ParticleEffectAffector
{
public:
    const std::string& getType() const { return mType; }
    bool isEnabled() const { return mEnabled; }
    void setEnabled(bool enabled);

private:
    friend class ParticleTechnique;
    friend class ParticleEffect;
    ParticleEffectAffector(class ParticleTechnique* owner, std::string type,
                           std::map<std::string, std::string> parameters);
    class ParticleTechnique* mOwner;
    std::string mType;
    std::map<std::string, std::string> mParameters;
    bool mEnabled = true;
};

// One OGRE particle system inside an effect.
class ParticleTechnique
{
public:
    ~ParticleTechnique();
    size_t getNumAffectors() const { return mAffectors.size(); }
    ParticleEffectAffector* getAffector(size_t index) const;
    size_t getNumEmitters() const;
    // Emitters stay OGRE's own (callers move them, e.g. a particle beam's end point).
    Ogre::ParticleEmitter* getEmitter(size_t index) const;
    Ogre::ParticleSystem* getSystem() const { return mSystem; }

private:
    friend class ParticleEffect;
    friend class ParticleEffectAffector;
    ParticleTechnique(Ogre::ParticleSystem* system, const std::vector<ParticleRecipe::Part>& affectors);
    // Puts the running system's affectors back in template order, the switched-off ones left out.
    void rebuildAffectors();
    Ogre::ParticleSystem* mSystem;
    std::vector<ParticleEffectAffector*> mAffectors;
};

class ParticleEffect : public Ogre::MovableObject
{
public:
    enum State { PSS_STOPPED = 0, PSS_RUNNING = 1, PSS_STOPPING = 2 };

    static const Ogre::String MOVABLE_TYPE;

    const std::string& getTemplateName() const { return mTemplateName; }

    void start();
    // Emitters off at once, particles already out live their lives; the state is stopping until the
    // last one is gone, then stopped.
    void stopFade();
    // Stops emitting and removes every live particle at once.
    void stop();
    State getState() const;
    bool isRunning() const { return getState() == PSS_RUNNING; }

    // Bounds that follow the live particles each frame instead of growing for ever.
    void setTightBoundingBox(bool tight);
    bool getTightBoundingBox() const { return mTightBounds; }

    size_t getNumTechniques() const { return mTechniques.size(); }
    ParticleTechnique* getTechnique(size_t index) const;
    // Every affector of every technique (the afterburner's switch).
    void setAffectorsEnabled(bool enabled);

    // Advances the particles by the given seconds. In the running game OGRE's frame controllers advance
    // the techniques of an attached effect themselves; this drives an effect by hand.
    void update(Ogre::Real seconds);
    size_t getNumParticles() const;

    // Ogre::MovableObject
    const Ogre::String& getMovableType() const override { return MOVABLE_TYPE; }
    const Ogre::AxisAlignedBox& getBoundingBox() const override;
    Ogre::Real getBoundingRadius() const override;
    void _notifyAttached(Ogre::Node* parent, bool isTagPoint = false) override;
    void _notifyCurrentCamera(Ogre::Camera* camera) override;
    void _updateRenderQueue(Ogre::RenderQueue* queue) override;
    void visitRenderables(Ogre::Renderable::Visitor* visitor, bool debugRenderables = false) override;
    void setRenderQueueGroup(Ogre::uint8 queueID) override;

private:
    friend class ParticleEffectManager;
    ParticleEffect(const std::string& name, const std::string& templateName,
                   Ogre::SceneManager* sceneManager, const ParticleRecipe& recipe);
    ~ParticleEffect() override;

    // Takes in where the particles are now (all of the box when tight, merged in when loose).
    void refreshBounds() const;

    std::string mTemplateName;
    std::vector<ParticleTechnique*> mTechniques;
    bool mEmitting = false;
    bool mTightBounds = false;
    mutable Ogre::AxisAlignedBox mBounds;
};

// Process-wide maker of particle effects; the framework creates it once at start-up. Effects left in a
// scene manager that is destroyed go with it.
class ParticleEffectManager
{
public:
    ParticleEffectManager();
    ~ParticleEffectManager();
    static ParticleEffectManager* getSingletonPtr();

    // A new effect of that name built from the template, belonging to the scene manager. Null (and a
    // log line) when the name is already used in that scene manager or the template is unknown.
    ParticleEffect* createParticleSystem(const std::string& name, const std::string& templateName,
                                         Ogre::SceneManager* sceneManager);
    // Detaches and destroys an effect made above; null is ignored.
    void destroyParticleSystem(ParticleEffect* effect, Ogre::SceneManager* sceneManager);
    ParticleEffect* getParticleSystem(const std::string& name, Ogre::SceneManager* sceneManager) const;
    bool hasTemplate(const std::string& templateName) const;
    // Lets go of what was read from the templates; the engine calls it before OGRE shuts down.
    void forgetRecipes();
    size_t getNumParticleSystems(Ogre::SceneManager* sceneManager) const;

private:
    class SceneWatcher;
    using EffectMap = std::map<std::string, ParticleEffect*>;
    void destroyAll(Ogre::SceneManager* sceneManager, bool stopWatching);
    // The recipe of the template, read on its first use (again if OGRE has replaced the template).
    const ParticleRecipe& recipeOf(const std::string& templateName, const Ogre::ParticleSystem* templateSystem);
    std::map<Ogre::SceneManager*, EffectMap> mEffects;
    std::map<std::string, std::unique_ptr<ParticleRecipe>> mRecipes;
    std::unique_ptr<SceneWatcher> mWatcher;
};
