// Renders the weapon and blast effects around a frigate in a real OpenGL window, seen from 200 m and 500 m
// as a player sees a fight, keeps both pictures (effects200.png, effects500.png beside the game folder's
// screenshots), and checks that every effect still brightens its own spot of the screen from 500 m. The
// effects are built the way the game builds them: billboard sets for shots, two-element chains scaled to
// the beam's width and length, ribbon-like chains, and the particle templates the data names. Needs a
// display: ctest runs under xvfb-run, elsewhere the test is skipped.
#include <OgreBillboard.h>
#include <OgreBillboardChain.h>
#include <OgreBillboardSet.h>
#include <OgreCamera.h>
#include <OgreEntity.h>
#include <OgreParticleSystem.h>
#include <OgreRenderWindow.h>
#include <OgreRoot.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>
#include <OgreViewport.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "GalleryWindow.h"
#include "support/HeadlessEngine.h"

namespace {

const int kWidth = 1280;
const int kHeight = 1024;

// One effect of the scene: what to show and hide, and the point whose spot of the screen it must light.
struct Effect
{
    std::string name;
    std::vector<Ogre::MovableObject*> objects;
    Ogre::Vector3 spot;
};

// A particle template run for the given seconds, then held still, so every picture shows the same moment.
Ogre::ParticleSystem* frozenParticles(Ogre::SceneManager* scene, const std::string& name, const std::string& templ,
                                      Ogre::SceneNode* node, float seconds)
{
    Ogre::ParticleSystem* system = scene->createParticleSystem(name, templ);
    node->attachObject(system);
    system->fastForward(seconds, 1.0f / 60.0f);
    system->setSpeedFactor(0.0f);
    return system;
}

// A beam as the beam weapons draw it: a two-element chain of width 1 along -Z on a node scaled by
// (width, width, length).
Ogre::BillboardChain* beamChain(Ogre::SceneManager* scene, const std::string& name, const std::string& material,
                                const Ogre::Vector3& from, const Ogre::Vector3& to, float width)
{
    Ogre::BillboardChain* chain = scene->createBillboardChain(name);
    chain->setNumberOfChains(1);
    chain->setMaxChainElements(2);
    chain->setMaterialName(material);
    const Ogre::ColourValue white(1, 1, 1, 1);
    chain->addChainElement(0, Ogre::BillboardChain::Element(Ogre::Vector3::ZERO, 1, 0, white, Ogre::Quaternion::IDENTITY));
    chain->addChainElement(0, Ogre::BillboardChain::Element(Ogre::Vector3(0, 0, -1), 1, 0.1f, white,
                                                            Ogre::Quaternion::IDENTITY));
    Ogre::SceneNode* node = scene->getRootSceneNode()->createChildSceneNode(from);
    node->lookAt(to, Ogre::Node::TS_WORLD, Ogre::Vector3::NEGATIVE_UNIT_Z);
    node->setScale(width, width, from.distance(to));
    node->attachObject(chain);
    return chain;
}

// A ribbon trail as the world's trails draw one: every element with texture coordinate 0, the newest widest
// and brightest, narrowing and fading back along the path.
Ogre::BillboardChain* ribbon(Ogre::SceneManager* scene, const std::string& name, const Ogre::Vector3& head,
                             const Ogre::Vector3& back, float width, const Ogre::ColourValue& colour)
{
    Ogre::BillboardChain* chain = scene->createBillboardChain(name);
    chain->setNumberOfChains(1);
    chain->setMaxChainElements(8);
    chain->setMaterialName("Effects/RibbonTrail");
    for (int i = 7; i >= 0; --i)
    {
        const float t = float(i) / 7.0f;
        Ogre::ColourValue c = colour * (1.0f - 0.8f * t);
        c.a = 1.0f;
        chain->addChainElement(0, Ogre::BillboardChain::Element(head + (back - head) * t, width * (1.0f - 0.5f * t), 0,
                                                                c, Ogre::Quaternion::IDENTITY));
    }
    scene->getRootSceneNode()->attachObject(chain);
    return chain;
}

// Where a world point lands in the window, in pixels.
Ogre::Vector2 onScreen(const Ogre::Camera* camera, const Ogre::Vector3& point)
{
    const Ogre::Vector3 ndc = camera->getProjectionMatrix() * (camera->getViewMatrix() * point);
    return {(ndc.x * 0.5f + 0.5f) * kWidth, (0.5f - ndc.y * 0.5f) * kHeight};
}

// The brightest channel: a red laser or an orange trail is as plain to the eye as a white one.
float brightness(const Ogre::ColourValue& c) { return std::max(c.r, std::max(c.g, c.b)); }

// Pixels within the square around the spot that are clearly brighter with the effect than without.
int brightenedPixels(const Ogre::Image& with, const Ogre::Image& without, const Ogre::Vector2& spot, int half,
                      float by = 0.2f)
{
    int count = 0;
    for (int y = int(spot.y) - half; y <= int(spot.y) + half; ++y)
        for (int x = int(spot.x) - half; x <= int(spot.x) + half; ++x)
        {
            if (x < 0 || y < 0 || x >= int(with.getWidth()) || y >= int(with.getHeight()))
                continue;
            if (brightness(with.getColourAt(size_t(x), size_t(y), 0)) -
                    brightness(without.getColourAt(size_t(x), size_t(y), 0)) >
                by)
                ++count;
        }
    return count;
}

} // namespace

TEST(EffectGallery, EveryEffectLightsItsSpotFrom500Metres)
{
    if (!std::getenv("DISPLAY"))
        GTEST_SKIP() << "no display";
    if (Ogre::Root::getSingletonPtr())
        GTEST_SKIP() << "another OGRE root lives in this process; ctest runs this test on its own";

    const std::filesystem::path kept = std::filesystem::path(kvtest::gameDir()).parent_path() / "screenshots";
    std::filesystem::create_directories(kept);
    gallery::GalleryEngine engine("Kelvarion effect gallery", "EffectGallery.log", kWidth, kHeight);
    Ogre::SceneManager* scene = engine.root()->createSceneManager();
    gallery::lightSpace(scene, "sun", Ogre::ColourValue(0.25f, 0.25f, 0.28f), Ogre::ColourValue(1.0f, 0.95f, 0.88f),
                        Ogre::Vector3(0.6f, -0.5f, 0.6f));

    Ogre::SceneNode* root = scene->getRootSceneNode();
    // The target: a frigate with its forward shield, its engines lit.
    Ogre::SceneNode* frigate = root->createChildSceneNode();
    frigate->attachObject(scene->createEntity("frigate", "kvFrigate.mesh"));
    Ogre::SceneNode* shieldNode = frigate->createChildSceneNode(Ogre::Vector3(0, 0, -30));
    Ogre::Entity* shield = scene->createEntity("shield", "kvShield.mesh");
    shield->setMaterialName("Kv/Effects/ShieldRim");
    shieldNode->attachObject(shield);
    std::vector<Effect> effects;
    {
        Effect engines{"engine exhaust", {}, Ogre::Vector3(0, 0, 30)};
        int i = 0;
        for (const Ogre::Vector3& nozzle : {Ogre::Vector3(5.5f, 1, 24), Ogre::Vector3(-5.5f, 1, 24),
                                            Ogre::Vector3(5.5f, -1.4f, 24), Ogre::Vector3(-5.5f, -1.4f, 24)})
            engines.objects.push_back(frozenParticles(scene, "engine" + std::to_string(i++), "Kv/EngineExhaust",
                                                      frigate->createChildSceneNode(nozzle), 1.0f));
        effects.push_back(engines);
    }
    // The shooters: fighters off the frigate's bow.
    const Ogre::Vector3 beamShooter(-160, 40, -260), laserShooter(-90, -30, -300), gunShooter(60, 25, -280);
    for (const Ogre::Vector3& at : {beamShooter, laserShooter, gunShooter})
    {
        Ogre::SceneNode* node = root->createChildSceneNode(at);
        node->attachObject(scene->createEntity("kvFighter.mesh"));
        node->lookAt(Ogre::Vector3::ZERO, Ogre::Node::TS_WORLD, Ogre::Vector3::NEGATIVE_UNIT_Z);
    }
    const Ogre::Vector3 beamHit(-4, 3, -38), laserHit(-6, -2, -20);
    effects.push_back({"beam", {beamChain(scene, "beam", "Kv/Effects/BeamBlue", beamShooter, beamHit, 1.6f)},
                       beamShooter + (beamHit - beamShooter) * 0.5f});
    effects.push_back({"laser", {beamChain(scene, "laser", "Kv/Effects/BeamRed", laserShooter, laserHit, 1.6f)},
                       laserShooter + (laserHit - laserShooter) * 0.5f});
    {
        // Bolts in flight from the gun toward the frigate: heads and tails in shared billboard sets.
        Ogre::BillboardSet* heads = scene->createBillboardSet("heads");
        heads->setMaterialName("Kv/Effects/ShotHeadRed");
        heads->setDefaultDimensions(3.5f, 3.5f);
        Ogre::BillboardSet* tails = scene->createBillboardSet("tails");
        tails->setMaterialName("Kv/Effects/TracerRed");
        tails->setDefaultDimensions(2.0f, 28.0f);
        tails->setBillboardType(Ogre::BBT_ORIENTED_SELF);
        tails->setBillboardOrigin(Ogre::BBO_TOP_CENTER);
        for (Ogre::BillboardSet* set : {heads, tails})
        {
            set->setUseAccurateFacing(true);
            root->attachObject(set);
        }
        const Ogre::Vector3 flight = (Ogre::Vector3(4, 0, -10) - gunShooter).normalisedCopy();
        for (int i = 1; i <= 4; ++i)
        {
            const Ogre::Vector3 at = gunShooter + flight * (55.0f * float(i));
            heads->createBillboard(at);
            tails->createBillboard(at)->mDirection = flight;
        }
        effects.push_back({"tracer bolts", {heads, tails}, gunShooter + flight * 110.0f});
    }
    {
        const Ogre::Vector3 head(30, -20, -120), back(80, -40, -150);
        effects.push_back({"ribbon tracer", {ribbon(scene, "ribbon", head, back, 2.2f, Ogre::ColourValue(1, 0.75f, 0.35f, 1))},
                           head + (back - head) * 0.3f});
    }
    const auto burst = [&](const std::string& name, const std::string& templ, const Ogre::Vector3& at, float age) {
        Ogre::SceneNode* node = root->createChildSceneNode(at);
        node->lookAt(at + (at - gunShooter), Ogre::Node::TS_WORLD, Ogre::Vector3::NEGATIVE_UNIT_Z);
        effects.push_back({name, {frozenParticles(scene, name, templ, node, age)}, at});
    };
    burst("hit flash", "Kv/Sparks", Ogre::Vector3(-5, 4, -4), 0.05f);
    burst("shield hit", "Kv/ShieldHit", Ogre::Vector3(-8, 0, -55), 0.12f);
    burst("explosion", "Kv/ExplosionLarge", Ogre::Vector3(45, 20, 40), 0.4f);
    {
        // Burning wreckage drifting off a dead fighter.
        Ogre::SceneNode* node = root->createChildSceneNode(Ogre::Vector3(-60, -30, 60));
        node->attachObject(scene->createEntity("kvDebrisA.mesh"));
        effects.push_back({"burning debris", {frozenParticles(scene, "debris", "Kv/DebrisFire", node, 1.5f)},
                           node->getPosition()});
    }

    Ogre::Camera* camera = scene->createCamera("camera");
    camera->setNearClipDistance(1.0f);
    camera->setFarClipDistance(20000.0f);
    camera->setFOVy(Ogre::Degree(60));
    camera->setAspectRatio(float(kWidth) / float(kHeight));
    Ogre::SceneNode* cameraNode = root->createChildSceneNode();
    cameraNode->attachObject(camera);
    Ogre::Viewport* viewport = engine.window()->addViewport(camera);
    viewport->setBackgroundColour(Ogre::ColourValue::Black);
    const Ogre::Vector3 aim(-20, 0, -60);
    const Ogre::Vector3 from = Ogre::Vector3(-1.0f, 0.3f, 0.1f).normalisedCopy();
    const auto shoot = [&](const std::string& file) {
        engine.root()->renderOneFrame();
        engine.root()->renderOneFrame();
        engine.window()->writeContentsToFile(file);
        return gallery::readPicture(file);
    };
    for (const float distance : {200.0f, 500.0f})
    {
        cameraNode->setPosition(aim + from * distance);
        cameraNode->lookAt(aim, Ogre::Node::TS_WORLD, Ogre::Vector3::NEGATIVE_UNIT_Z);
        const std::string name = "effects" + std::to_string(int(distance)) + ".png";
        const std::string picture = (kept / name).string();
        const Ogre::Image with = shoot(picture);
        if (distance < 500.0f)
            continue;
        const std::string scratch = kvtest::gameDir() + "/effectsScratch.png";
        for (const Effect& effect : effects)
        {
            for (Ogre::MovableObject* object : effect.objects)
                object->setVisible(false);
            const Ogre::Image without = shoot(scratch);
            for (Ogre::MovableObject* object : effect.objects)
                object->setVisible(true);
            EXPECT_GE(brightenedPixels(with, without, onScreen(camera, effect.spot), 12), 10)
                << effect.name << " barely shows from " << distance << " m (" << picture << ")";
        }
        std::filesystem::remove(scratch);
    }
}
