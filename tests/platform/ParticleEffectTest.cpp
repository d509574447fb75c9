/*
 * Runs particle effects on a headless OGRE engine and checks them against both the effect's own
 * state and the OGRE particle system beneath it. The templates come from a script held in the code
 * and are parsed once, while manager, scene and node are new for each test. Effects are created
 * through the manager, attached to the node, started, and then moved on by hand in small time
 * steps, so the expected counts and positions follow from the rates and lifetimes in the script.
 * An effect has to be started before it emits.
 */
#include "platform/Particles.h"
#include "support/HeadlessEngine.h"

#include <OgreDataStream.h>
#include <OgreParticle.h>
#include <OgreParticleAffector.h>
#include <OgreParticleSystem.h>
#include <OgreParticleSystemManager.h>
#include <OgreParticleSystemRenderer.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// A steady stream that falls (LinearForce) and shrinks (Scaler), and a one-shot burst.
const char* const TestTemplates = R"(
particle_system KvTest/Stream
{
    quota 500
    particle_width 1
    particle_height 1
    emitter Point
    {
        emission_rate 100
        time_to_live 0.5
        velocity 0
    }
    affector LinearForce
    {
        force_vector 0 -100 0
        force_application add
    }
    affector Scaler
    {
        rate -0.5
    }
}
particle_system KvTest/Burst
{
    quota 100
    emitter Point
    {
        emission_rate 200
        time_to_live 0.3
        duration 0.1
        velocity 0
    }
}
particle_system KvTest/Dressed
{
    quota 77
    emit_emitter_quota 4
    material BaseWhiteNoLighting
    particle_width 3.5
    particle_height 2.25
    cull_each true
    sorted true
    local_space true
    iteration_interval 0.02
    nonvisible_update_timeout 1.5
    billboard_type oriented_self
    common_direction 0 0 1
    emitter Box
    {
        name core
        angle 12
        colour_range_start 1 0.5 0.25 1
        colour_range_end 0.2 0.4 0.6 0.8
        direction 0 1 0
        emission_rate 33
        position 1 2 3
        velocity_min 4
        velocity_max 9
        time_to_live_min 0.5
        time_to_live_max 1.25
        duration 2
        width 6
        height 7
        depth 8
        emit_emitter sparks
    }
    emitter Point
    {
        name sparks
        emission_rate 5
        time_to_live 0.75
    }
    affector ColourFader
    {
        red -0.25
        alpha -0.5
    }
    affector Rotator
    {
        rotation_speed_range_start 10
        rotation_speed_range_end 90
    }
}
particle_system KvTest/Pulse
{
    quota 100
    emitter Point
    {
        emission_rate 200
        time_to_live 0.1
        duration 0.3
        repeat_delay 0.6
        velocity 0
    }
}
)";

class ParticleEffectTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Called first because OGRE's particle manager singleton exists only once the engine's
        // root has been made.
        kvtest::HeadlessEngine::get();
        auto& particles = Ogre::ParticleSystemManager::getSingleton();
        // Templates stay registered from one test to the next, and OGRE throws when a template
        // name is defined twice. One name stands for the whole script.
        if (!particles.getTemplate("KvTest/Stream"))
        {
            // The stream reads the literal in place: false keeps it from freeing the text, true
            // makes it read-only, which is what makes the const_cast acceptable.
            Ogre::DataStreamPtr script(OGRE_NEW Ogre::MemoryDataStream(
                const_cast<char*>(TestTemplates), std::strlen(TestTemplates), false, true));
            particles.parseScript(script, Ogre::RGN_DEFAULT);
        }
        mScene = kvtest::HeadlessEngine::get().createScene("ParticleTestScene");
        // The offset of 100 along x lets the bounds test tell node space from world space.
        mNode = mScene->getRootSceneNode()->createChildSceneNode("emitterNode", Ogre::Vector3(100, 0, 0));
    }

    void TearDown() override
    {
        // The manager goes first, while the scene that its effects belong to still exists.
        delete mManager;
        kvtest::HeadlessEngine::get().destroyScene(mScene);
    }

    // Passes a null from the manager on to the caller, so a refused creation ends in the test's
    // own assertion and not in attachObject.
    ParticleEffect* make(const std::string& name, const std::string& templateName = "KvTest/Stream")
    {
        ParticleEffect* effect = mManager->createParticleSystem(name, templateName, mScene);
        if (effect)
            mNode->attachObject(effect);
        return effect;
    }

    // Steps until the summed time reaches the wanted seconds, so a run is never shorter than asked
    // but may overshoot by part of a step.
    static void run(ParticleEffect* effect, float seconds)
    {
        for (float t = 0; t < seconds; t += 0.05f)
            effect->update(0.05f);
    }

    // Made together with the fixture object, before SetUp runs; the fixture owns it and TearDown
    // deletes it.
    ParticleEffectManager* mManager = new ParticleEffectManager;
    Ogre::SceneManager* mScene = nullptr;
    Ogre::SceneNode* mNode = nullptr;
};

// Each test makes a new manager, so the static pointer must follow the current one and not one
// deleted by an earlier test.
TEST_F(ParticleEffectTest, ManagerIsTheProcessWideOne)
{
    EXPECT_EQ(ParticleEffectManager::getSingletonPtr(), mManager);
}

TEST_F(ParticleEffectTest, NewEffectWaitsForStartThenRunsAndFadesOut)
{
    ParticleEffect* effect = make("engine");
    ASSERT_NE(effect, nullptr);
    run(effect, 0.3f);
    EXPECT_EQ(effect->getNumParticles(), 0u);
    EXPECT_EQ(effect->getState(), ParticleEffect::PSS_STOPPED);

    // At 100 particles a second, 0.3 s puts about 30 out, and none of them has reached its 0.5 s
    // lifetime yet.
    effect->start();
    run(effect, 0.3f);
    EXPECT_GT(effect->getNumParticles(), 0u);
    EXPECT_TRUE(effect->isRunning());

    // Fading: nothing new is emitted, the particles out there live on until their time is up.
    effect->stopFade();
    // Counted after stopFade and before the next update, which makes it an upper limit: while
    // fading the number may only fall.
    const size_t alive = effect->getNumParticles();
    EXPECT_EQ(effect->getState(), ParticleEffect::PSS_STOPPING);
    effect->update(0.05f);
    EXPECT_GT(effect->getNumParticles(), 0u);
    EXPECT_LE(effect->getNumParticles(), alive);
    // One second is twice the particles' lifetime, so the last ones expire and the state moves
    // from stopping to stopped without another call.
    run(effect, 1.0f);
    EXPECT_EQ(effect->getNumParticles(), 0u);
    EXPECT_EQ(effect->getState(), ParticleEffect::PSS_STOPPED);

    effect->start();
    run(effect, 0.2f);
    EXPECT_TRUE(effect->isRunning());
    // Unlike stopFade, stop clears the living particles at once; no update is needed before the
    // count is 0.
    effect->stop();
    EXPECT_EQ(effect->getNumParticles(), 0u);
    EXPECT_EQ(effect->getState(), ParticleEffect::PSS_STOPPED);
}

TEST_F(ParticleEffectTest, BurstRunsOutAndCanBeStartedAgain)
{
    // The burst emits for 0.1 s and its particles live 0.3 s, so it is over after about 0.4 s. The
    // effect is still running at 0.1 s and must have stopped by itself well before 1.1 s.
    ParticleEffect* effect = make("explosion", "KvTest/Burst");
    ASSERT_NE(effect, nullptr);
    effect->start();
    run(effect, 0.1f);
    EXPECT_TRUE(effect->isRunning());
    run(effect, 1.0f);
    EXPECT_EQ(effect->getState(), ParticleEffect::PSS_STOPPED);

    // A pooled explosion is started again on reuse: its emitter's duration begins anew.
    effect->start();
    run(effect, 0.1f);
    EXPECT_GT(effect->getNumParticles(), 0u);
}

TEST_F(ParticleEffectTest, RepeatingEmitterRunsOnBetweenItsBursts)
{
    ParticleEffect* effect = make("beacon", "KvTest/Pulse");
    ASSERT_NE(effect, nullptr);
    effect->start();
    // Emission ends at 0.3 s and the last particles are gone by about 0.4 s, while the next burst
    // starts at about 0.9 s. At 0.6 s the effect is therefore empty but not finished, so an empty
    // system alone must not count as the end.
    run(effect, 0.6f);
    ASSERT_EQ(effect->getNumParticles(), 0u) << "between two bursts";
    EXPECT_TRUE(effect->isRunning());
    // This brings the time to about 1.05 s, inside the second burst, which lasts from about 0.9 to
    // 1.2 s.
    run(effect, 0.45f);
    EXPECT_GT(effect->getNumParticles(), 0u) << "the next burst";
}

TEST_F(ParticleEffectTest, AffectorsSwitchOffAndBackOnInTheirOrder)
{
    ParticleEffect* effect = make("afterburner");
    ASSERT_NE(effect, nullptr);
    ASSERT_EQ(effect->getNumTechniques(), 1u);
    ParticleTechnique* technique = effect->getTechnique(0);
    ASSERT_EQ(technique->getNumAffectors(), 2u);
    Ogre::ParticleSystem* system = technique->getSystem();
    const std::string force = system->getAffector(0)->getParameter("force_vector");

    // Starts from 0, the node's own height, so an empty system gives 0 as well; that is why the
    // particle count is asserted before the first use.
    auto lowestY = [&] {
        float lowest = 0.0f;
        for (size_t i = 0; i < system->getNumParticles(); ++i)
            lowest = std::min(lowest, system->getParticle(i)->mPosition.y);
        return lowest;
    };

    effect->setAffectorsEnabled(false);
    // The technique still lists a switched-off affector, while the OGRE system no longer holds it.
    // Indices of the two therefore differ whenever some affectors are off.
    EXPECT_FALSE(technique->getAffector(0)->isEnabled());
    EXPECT_EQ(system->getNumAffectors(), 0u);
    effect->start();
    run(effect, 0.3f);
    ASSERT_GT(effect->getNumParticles(), 0u);
    EXPECT_FLOAT_EQ(lowestY(), 0.0f) << "no force may act while the affectors are off";

    effect->setAffectorsEnabled(true);
    ASSERT_EQ(system->getNumAffectors(), 2u);
    EXPECT_EQ(system->getAffector(0)->getType(), "LinearForce");
    EXPECT_EQ(system->getAffector(1)->getType(), "Scaler");
    EXPECT_EQ(system->getAffector(0)->getParameter("force_vector"), force);
    run(effect, 0.2f);
    // From rest, a pull of 100 moves a particle about 0.5 * 100 * 0.2 * 0.2 = 2 units down in 0.2
    // s, so -1 leaves room for the coarse steps.
    EXPECT_LT(lowestY(), -1.0f);

    // One affector alone keeps its place relative to the others.
    technique->getAffector(0)->setEnabled(false);
    ASSERT_EQ(system->getNumAffectors(), 1u);
    EXPECT_EQ(system->getAffector(0)->getType(), "Scaler");
    // Simply appending it would leave LinearForce behind Scaler at index 1; it has to return to
    // the front.
    technique->getAffector(0)->setEnabled(true);
    EXPECT_EQ(system->getAffector(0)->getType(), "LinearForce");
}

TEST_F(ParticleEffectTest, NamesAreUniquePerSceneAndTemplatesMustExist)
{
    ParticleEffect* first = make("gate-in");
    ASSERT_NE(first, nullptr);
    // The name alone decides within a scene: a different template does not make it free.
    EXPECT_EQ(mManager->createParticleSystem("gate-in", "KvTest/Burst", mScene), nullptr);
    EXPECT_EQ(mManager->createParticleSystem("other", "KvTest/NoSuchTemplate", mScene), nullptr);
    EXPECT_EQ(mManager->createParticleSystem("other", "KvTest/Stream", nullptr), nullptr);
    // The three refused calls must leave nothing behind in the manager's count.
    EXPECT_EQ(mManager->getNumParticleSystems(mScene), 1u);

    Ogre::SceneManager* tactical = kvtest::HeadlessEngine::get().createScene("ParticleTestTactical");
    ParticleEffect* elsewhere = mManager->createParticleSystem("gate-in", "KvTest/Stream", tactical);
    EXPECT_NE(elsewhere, nullptr);
    mManager->destroyParticleSystem(elsewhere, tactical);
    kvtest::HeadlessEngine::get().destroyScene(tactical);

    mManager->destroyParticleSystem(first, mScene);
    // Destroying an effect also has to detach it, or the node would keep a pointer to a deleted
    // object.
    EXPECT_EQ(mNode->numAttachedObjects(), 0u);
    EXPECT_NE(make("gate-in"), nullptr) << "a destroyed effect's name is free again";
    // No expectation follows; the call with null just has to return.
    mManager->destroyParticleSystem(nullptr, mScene);
}

TEST_F(ParticleEffectTest, MovableObjectSettingsAndTightBounds)
{
    ParticleEffect* tight = make("tight");
    ASSERT_NE(tight, nullptr);
    tight->setTightBoundingBox(true);
    tight->setRenderingDistance(1000.0f);
    tight->setQueryFlags(2);
    EXPECT_EQ(tight->getParentSceneNode(), mNode);
    EXPECT_FLOAT_EQ(tight->getRenderingDistance(), 1000.0f);
    EXPECT_EQ(tight->getQueryFlags(), 2u);

    ParticleEffect* loose = make("loose");
    tight->start();
    loose->start();
    run(tight, 0.3f);
    run(loose, 0.3f);
    // Bounds are in the node's space: the particles leave the node's origin and fall.
    const Ogre::AxisAlignedBox box = tight->getBoundingBox();
    // The node stands at x = 100, so a box in world space would be centred near 100 and not near
    // 0. Falling for 0.3 s takes the oldest particles about 4.5 units down, well past -1.
    ASSERT_TRUE(box.isFinite());
    EXPECT_NEAR(box.getCenter().x, 0.0f, 1.0f);
    EXPECT_LT(box.getMinimum().y, -1.0f);

    tight->stopFade();
    loose->stopFade();
    run(tight, 1.0f);
    run(loose, 1.0f);
    // With no particles left, the tight box has nothing to enclose and becomes null, whereas the
    // loose one stays finite.
    EXPECT_TRUE(tight->getBoundingBox().isNull());
    EXPECT_TRUE(loose->getBoundingBox().isFinite());
}

// Every parameter OGRE can name, of the system, its renderer, each emitter and each affector, as text.
std::vector<std::string> describe(const Ogre::ParticleSystem* system)
{
    std::vector<std::string> lines;
    // The prefix carries index and type, so emitters or affectors in a changed order show up as
    // differing lines, and a mismatch tells where it lies.
    auto add = [&lines](const std::string& what, const Ogre::StringInterface* object) {
        for (const Ogre::ParameterDef& def : object->getParameters())
            lines.push_back(what + " " + def.name + " = " + object->getParameter(def.name));
    };
    add("system", system);
    add("renderer " + system->getRendererName(), system->getRenderer());
    for (unsigned short i = 0; i < system->getNumEmitters(); ++i)
        add("emitter " + std::to_string(i) + " " + system->getEmitter(i)->getType(), system->getEmitter(i));
    for (unsigned short i = 0; i < system->getNumAffectors(); ++i)
        add("affector " + std::to_string(i) + " " + system->getAffector(i)->getType(), system->getAffector(i));
    return lines;
}

// Effects are made from a recipe read once per template; each must still be what OGRE's own copy of the
// template gives, setting for setting, the first effect of a template and the later ones alike.
TEST_F(ParticleEffectTest, EveryEffectIsAFullCopyOfItsTemplate)
{
    const Ogre::ParticleSystem* dressed = Ogre::ParticleSystemManager::getSingleton().getTemplate("KvTest/Dressed");
    ASSERT_NE(dressed, nullptr);
    // OGRE's own assignment makes the yardstick, independent of the effect code. A setting lost on
    // the way falls back to OGRE's default and differs here wherever the template had moved it
    // away from that.
    Ogre::ParticleSystem reference("reference", dressed->getResourceGroupName());
    reference = *dressed;
    const std::vector<std::string> expected = describe(&reference);
    ASSERT_EQ(reference.getNumEmitters(), 2u);
    ASSERT_EQ(reference.getNumAffectors(), 2u);

    for (const char* name : {"first", "second"})
    {
        SCOPED_TRACE(name);
        ParticleEffect* effect = make(name, "KvTest/Dressed");
        ASSERT_NE(effect, nullptr);
        const Ogre::ParticleSystem* system = effect->getTechnique(0)->getSystem();
        EXPECT_EQ(describe(system), expected);
        EXPECT_EQ(system->getParticleQuota(), 77u);
        EXPECT_EQ(system->getEmittedEmitterQuota(), 4u);
        EXPECT_EQ(system->getMaterialName(), "BaseWhiteNoLighting");
        EXPECT_TRUE(system->getKeepParticlesInLocalSpace());
        EXPECT_EQ(effect->getTechnique(0)->getNumAffectors(), 2u);
        EXPECT_EQ(effect->getTechnique(0)->getAffector(1)->getType(), "Rotator");
    }
    // The switched-off affectors come back with the template's settings.
    ParticleEffect* effect = mManager->getParticleSystem("second", mScene);
    // Switching off takes the affectors out of the system, so the comparison after switching on
    // covers their order as well as their values.
    effect->setAffectorsEnabled(false);
    effect->setAffectorsEnabled(true);
    EXPECT_EQ(describe(effect->getTechnique(0)->getSystem()), expected);
}

TEST_F(ParticleEffectTest, EffectsGoWithTheirSceneManager)
{
    Ogre::SceneManager* doomed = kvtest::HeadlessEngine::get().createScene("ParticleTestDoomed");
    Ogre::SceneNode* node = doomed->getRootSceneNode()->createChildSceneNode();
    ParticleEffect* effect = mManager->createParticleSystem("smoke", "KvTest/Stream", doomed);
    ASSERT_NE(effect, nullptr);
    node->attachObject(effect);
    effect->start();
    // The effect is still attached and running, and nobody has destroyed it through the manager.
    kvtest::HeadlessEngine::get().destroyScene(doomed);
    // The address serves here as the key to look up. An entry left under it would have the manager
    // still listing an effect whose scene is gone.
    EXPECT_EQ(mManager->getNumParticleSystems(doomed), 0u);
}
} // namespace
