// Explosion pools (names, reuse order, life) and impact explosions with their short-lived volume.
#include <memory>

#include <OgreParticleSystemManager.h>
#include <OgreResourceGroupManager.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>

#include "WorldFixture.h"
#include "common/StringId.h"
#include "data/DefinitionManager.h"
#include "data/ExplosionDefinition.h"
#include "platform/Particles.h"
#include "support/HeadlessEngine.h"
#include "world/Explosion.h"
#include "world/ExplosionManager.h"
#include "world/ImpactCollisionObject.h"
#include "world/PhysicsWorld.h"
#include "world/WorldManager.h"

using namespace worldtest;

namespace {

constexpr float FRAME = 1.0f / 60.0f;


const int SMALL = hashString("kvExplosionSmall"); // basic, life 2
const int IMPACT = hashString("kvImpactSmall");   // impact, life 1.5, volume 30 x 30 x 30

} // namespace

// The fixture has its own ExplosionManager on the world and scene that WorldFixture sets up. Time
// moves through frame(), which steps the physics and updates this one manager; no test here calls
// world->update. A spawn and its checks are therefore separated by exactly the seconds a test
// passes in.
class ExplosionTest : public WorldFixture
{
protected:
    void SetUp() override
    {
        gameDefinitions();
        kvtest::loadGameParticleTemplates();
        // The particle layer exists before the world, as in the game.
        if (!ParticleEffectManager::getSingletonPtr())
            particles = std::make_unique<ParticleEffectManager>();
        WorldFixture::SetUp();
        explosions = std::make_unique<ExplosionManager>(world, scene, false);
    }
    void TearDown() override
    {
        // Deleting the manager takes its nodes out of the scene and its volumes out of the physics
        // world, so it has to go while both still exist. The particle layer was made first and
        // goes last.
        explosions.reset();
        WorldFixture::TearDown();
        particles.reset();
    }

    void spawn(int id, const Ogre::Vector3& at = Ogre::Vector3::ZERO, const Ogre::Vector3& velocity = Ogre::Vector3::ZERO)
    {
        explosions->spawn(at, id, Ogre::Quaternion::IDENTITY, velocity, true);
    }
    // at() throws when there is no such pool, so a spawn that failed ends the test instead of
    // reading past the end.
    const ExplosionPool& pool(size_t index = 0) const { return explosions->getPools().at(index); }
    // One world frame: contacts first, then the explosions, as the world manager runs them.
    void frame(float seconds = FRAME)
    {
        world->getPhysicsWorld()->step(seconds);
        explosions->update(seconds);
    }
    // Counts the volumes of the whole physics world, not just those of explosions. Tests compare
    // it with a count taken beforehand.
    size_t volumes() const { return world->getPhysicsWorld()->volumeCount(); }

    // Stays null when a ParticleEffectManager already existed at SetUp; TearDown then leaves that
    // one alone.
    std::unique_ptr<ParticleEffectManager> particles;
    std::unique_ptr<ExplosionManager> explosions;
};

TEST_F(ExplosionTest, IdZeroAndUnknownIdsSpawnNothing)
{
    // Neither id may leave even an empty pool behind.
    spawn(0);
    spawn(hashString("noSuchExplosion"));
    EXPECT_TRUE(explosions->getPools().empty());
}

TEST_F(ExplosionTest, PoolNamesItsExplosionsInOrderAndReusesTheFirstFinished)
{
    spawn(SMALL);
    // Puts the two lives a second apart: the first has 1 s left when the second starts with 2 s.
    frame(1.0f);
    spawn(SMALL);
    ASSERT_EQ(explosions->getPools().size(), 1u);
    ASSERT_EQ(pool().active.size(), 2u);
    Explosion* first = pool().active[0];
    Explosion* second = pool().active[1];
    const std::string stem = "Explosion " + std::to_string(SMALL) + " - ";
    EXPECT_EQ(first->getSceneNode()->getName(), stem + "0");
    EXPECT_EQ(second->getSceneNode()->getName(), stem + "1");
    ASSERT_NE(first->getParticleSystem(), nullptr);
    EXPECT_TRUE(first->getParticleSystem()->isRunning());
    EXPECT_FLOAT_EQ(first->getParticleSystem()->getRenderingDistance(), 3000.0f);

    // The first runs out first and is the first to come back, restarted in full.
    frame(1.5f);
    // The first is at 1 - 1.5 = -0.5 and has finished, the second at 2 - 1.5 = 0.5 and still runs.
    ASSERT_EQ(pool().free.size(), 1u);
    EXPECT_EQ(pool().free[0], first);
    spawn(SMALL, Ogre::Vector3(50, 0, 0));
    EXPECT_TRUE(pool().free.empty());
    ASSERT_EQ(pool().active.size(), 2u);
    // A reused explosion joins the end of the active list, so the order is now second, first.
    EXPECT_EQ(pool().active[1], first);
    EXPECT_FLOAT_EQ(first->getRemainingLife(), 2.0f);
    EXPECT_EQ(first->getSceneNode()->getPosition(), Ogre::Vector3(50, 0, 0));

    // Free explosions queue in the order they finished; a burst takes them in that order, makes none.
    frame(2.5f);
    // Both run out in this one update, the second at 0.5 - 2.5 = -2 and the first at 2 - 2.5 =
    // -0.5. They are freed in the order of the active list, not by how far they are overdue.
    ASSERT_EQ(pool().free.size(), 2u);
    EXPECT_EQ(pool().free[0], second);
    EXPECT_EQ(pool().free[1], first);
    spawn(SMALL);
    spawn(SMALL);
    spawn(SMALL);
    ASSERT_EQ(pool().active.size(), 3u);
    EXPECT_EQ(pool().active[0], second);
    EXPECT_EQ(pool().active[1], first);
    // Two spawns used up the free list, so the third makes a new explosion. Its number goes on
    // from those already made, which keeps node names unique.
    EXPECT_EQ(pool().active[2]->getSceneNode()->getName(), stem + "2");
}

TEST_F(ExplosionTest, ExplosionDriftsForItsLifeAndFinishesOnceItIsBelowZero)
{
    spawn(SMALL, Ogre::Vector3(10, 0, 0), Ogre::Vector3(0, 4, 0));
    Explosion* explosion = pool().active.at(0);
    // Steps of 0.5 and a life of 2 are exact in binary floating point, so four updates reach zero
    // itself and not a value close to it.
    for (int update = 1; update <= 4; ++update)
    {
        frame(0.5f);
        EXPECT_EQ(pool().active.size(), 1u) << "update " << update;
    }
    EXPECT_FLOAT_EQ(explosion->getRemainingLife(), 0.0f) << "exactly zero is still alive";
    frame(0.5f);
    EXPECT_TRUE(pool().active.empty());
    EXPECT_FLOAT_EQ(explosion->getRemainingLife(), -0.5f);
    const Ogre::Vector3 at = explosion->getSceneNode()->getPosition();
    // The update that finishes the explosion still moves it: five updates of 0.5 s at speed 4 make
    // 10.
    EXPECT_NEAR(at.y, 10.0f, 1e-4f);
    EXPECT_NEAR(at.x, 10.0f, 1e-4f);
}

TEST_F(ExplosionTest, ImpactVolumeLastsTwoFramesStrikesOnceAndComesBackOnReuse)
{
    // The volume reaches 15 to each side of its centre, so a ship 12 away is inside it.
    Ship* ship = makeShip(Ogre::Vector3(12, 0, 0));
    const size_t before = volumes();

    spawn(IMPACT);
    auto* impact = dynamic_cast<ImpactExplosion*>(pool().active.at(0));
    ASSERT_NE(impact, nullptr);
    ASSERT_NE(impact->getImpactVolume(), nullptr);
    EXPECT_EQ(volumes(), before + 1);

    frame(); // the spawning frame's contacts strike; the volume stays for the next frame
    EXPECT_FLOAT_EQ(ship->getHealth(), 90.0f);
    EXPECT_EQ(volumes(), before + 1);
    frame(); // touched again, struck no more; the volume goes at the end of this frame
    EXPECT_FLOAT_EQ(ship->getHealth(), 90.0f);
    EXPECT_EQ(impact->getImpactVolume(), nullptr);
    EXPECT_EQ(volumes(), before);
    // 200 frames are about 3.3 s, well past the life of 1.5 s, so the explosion also finishes and
    // goes back to the free list without a volume.
    for (int i = 0; i < 200; ++i)
        frame();
    EXPECT_EQ(volumes(), before) << "a deleted volume is never deleted twice";
    ASSERT_EQ(pool().free.size(), 1u);

    // Reused elsewhere it strikes again with a fresh volume.
    Ship* other = makeShip(Ogre::Vector3(500, 0, 12));
    // This ship is again 12 from the centre, now along z. The first ship is almost 500 away and
    // must keep its 90.
    spawn(IMPACT, Ogre::Vector3(500, 0, 0));
    EXPECT_EQ(pool().active.at(0), impact);
    EXPECT_EQ(volumes(), before + 1);
    frame();
    EXPECT_FLOAT_EQ(other->getHealth(), 90.0f);
    EXPECT_FLOAT_EQ(ship->getHealth(), 90.0f);
}

TEST_F(ExplosionTest, ImpactExplosionShorterThanTwoFramesTakesItsVolumeWithIt)
{
    const size_t before = volumes();
    spawn(IMPACT);
    // One update ends the life before a second frame could remove the volume, so finishing has to
    // remove it as well.
    frame(2.0f); // longer than the whole life of 1.5 s
    EXPECT_EQ(pool().free.size(), 1u);
    EXPECT_EQ(volumes(), before);
}

TEST_F(ExplosionTest, ManagerDeletesImpactExplosionsWithTheirVolumes)
{
    const size_t before = volumes();
    // Counted before the spawns, so the nodes of both pools must be gone for the numbers to match
    // again.
    const size_t nodes = scene->getRootSceneNode()->numChildren();
    spawn(IMPACT);
    spawn(SMALL);
    EXPECT_EQ(volumes(), before + 1);
    explosions.reset();
    EXPECT_EQ(volumes(), before);
    EXPECT_EQ(scene->getRootSceneNode()->numChildren(), nodes) << "every explosion node is gone";
}

TEST_F(ExplosionTest, TacticalImpactExplosionOnlyShows)
{
    Ship* ship = makeShip(Ogre::Vector3(12, 0, 0));
    // A second manager on the same world but on the tactical scene. As a local it is destroyed at
    // the end of the test, before TearDown takes the world and scenes down.
    ExplosionManager tactical(world, tacticalScene, true);
    EXPECT_TRUE(tactical.isTactical());
    const size_t before = volumes();
    tactical.spawn(Ogre::Vector3::ZERO, IMPACT, Ogre::Quaternion::IDENTITY, Ogre::Vector3::ZERO, false);
    world->getPhysicsWorld()->step(FRAME);
    tactical.update(FRAME);

    EXPECT_EQ(volumes(), before);
    // At this distance the same explosion costs a ship 10 health in the normal scene.
    EXPECT_FLOAT_EQ(ship->getHealth(), 100.0f);
    const Explosion* shown = tactical.getPools().at(0).active.at(0);
    EXPECT_EQ(shown->getSceneNode()->getName(), "Explosion " + std::to_string(IMPACT) + " - 0t");
    EXPECT_EQ(shown->getSceneNode()->getCreator(), tacticalScene);
    ASSERT_NE(shown->getParticleSystem(), nullptr);
    EXPECT_FLOAT_EQ(shown->getParticleSystem()->getRenderingDistance(), 5000.0f);
}
