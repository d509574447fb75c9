// The world's frame driven step by step: removal during a pass, the pause, the message lines, the one
// way out of the world, and the projectile and missile pools.
#include <OgreSceneManager.h>

#include "WorldFixture.h"
#include "common/StringId.h"
#include "data/DefinitionManager.h"
#include "data/MissileDefinition.h"
#include "data/ProjectileDefinition.h"
#include "weapons/Projectile.h"
#include "world/PhysicsWorld.h"
#include "world/WorldManager.h"

using namespace worldtest;

namespace {

constexpr float FRAME = 0.25f;

std::string idText(const char* objectID)
{
    return std::to_string(static_cast<unsigned int>(hashString(objectID)));
}

} // namespace

class WorldFrameTest : public WorldFixture
{
protected:
    void SetUp() override
    {
        gameDefinitions();
        addGeneratedMeshes();
        WorldFixture::SetUp();
    }
    // Ships far enough apart never to touch during a test.
    PhysicalObject* ship(const std::string& name, float x, const char* shipID = "kvFighter")
    {
        PhysicalObject* made = world->spawnShip(name, name, hashString(shipID), false, Ogre::Quaternion::IDENTITY,
                                                Ogre::Vector3(x, 0, 0), 0, false);
        EXPECT_NE(made, nullptr) << shipID;
        return made;
    }
    std::vector<std::string> shipNames() const
    {
        std::vector<std::string> names;
        for (PhysicalObject* object : world->getShips())
            names.push_back(object->getName());
        return names;
    }
};

TEST_F(WorldFrameTest, NeighboursFinishingInOneFrameLeaveTogetherAndTheNextIsUpdatedOnce)
{
    ship("first", 0);
    PhysicalObject* a = ship("a", 1000);
    PhysicalObject* b = ship("b", 2000);
    PhysicalObject* c = ship("c", 3000);
    // Killed ships whose death delay is already over.
    a->kill();
    b->kill();
    a->setDeathDelay(0.0f);
    b->setDeathDelay(0.0f);
    // A dying ship whose delay outlasts one frame but not two: a second update would finish it.
    c->beginDeath();
    c->setDeathDelay(1.5f * FRAME);
    events.removed.clear();

    world->update(FRAME);

    EXPECT_EQ(shipNames(), (std::vector<std::string>{"first", "c"}));
    EXPECT_EQ(events.removed, (std::vector<std::string>{"a", "b"})) << "each announced once, in list order";
    EXPECT_FLOAT_EQ(c->getDeathDelay(), 0.5f * FRAME) << "c was updated exactly once";
    // The dead ships left their debris (a fighter has one piece).
    ASSERT_EQ(world->getDebris().size(), 2u);
    EXPECT_EQ(world->getDebris()[0]->getName(), "adebris1");
    EXPECT_EQ(world->getDebris()[1]->getName(), "bdebris2");
}

TEST_F(WorldFrameTest, PausedFrameFreezesClockPhysicsAndMessages)
{
    PhysicalObject* mover = ship("mover", 0);
    mover->setLinearVelocity(0, 0, -50);
    world->showMessage("Paused text", 1.0f);
    world->update(FRAME);
    const Ogre::Vector3 before = mover->getPosition();
    const float clock = world->getClock();

    events.paused = true;
    for (int i = 0; i < 20; ++i)
        world->update(FRAME);
    EXPECT_EQ(world->getClock(), clock);
    EXPECT_EQ(mover->getPosition(), before);
    EXPECT_EQ(world->getMessage(1), "Paused text");
    EXPECT_FLOAT_EQ(world->getMessageLines()[0].secondsLeft, 1.0f - FRAME);

    events.paused = false;
    world->update(FRAME);
    EXPECT_FLOAT_EQ(world->getClock(), clock + FRAME);
    EXPECT_NE(mover->getPosition(), before);
}

TEST_F(WorldFrameTest, MessageLinesStayTheirTimePlusOneFrame)
{
    world->showMessage("one", 0.5f);
    world->showMessage2("Ship has been destroyed!", 0.0f);
    world->showFactionMessage("ours", 2.0f, world->getPlayerFactionID());
    world->showFactionMessage("theirs", 2.0f, hashString("pirates"));
    EXPECT_EQ(world->getMessage(3), "ours") << "another faction's notice leaves line 3 alone";
    EXPECT_EQ(world->getMessage(0), "");
    EXPECT_EQ(world->getMessage(4), "");

    world->update(FRAME);
    EXPECT_EQ(world->getMessage(1), "one");
    EXPECT_EQ(world->getMessage(2), " ") << "a zero-second text goes with the next frame";
    world->update(FRAME);
    EXPECT_EQ(world->getMessage(1), "one") << "its seconds are up, but it shows for this frame still";
    world->update(FRAME);
    EXPECT_EQ(world->getMessage(1), " ");
    EXPECT_EQ(world->getMessageLines()[0].secondsLeft, 0.0f);

    // A new text replaces the old one and its time at once.
    world->showMessage("two", 5.0f);
    EXPECT_EQ(world->getMessage(1), "two");
    world->clearMessages();
    EXPECT_EQ(world->getMessage(3), " ");
}

TEST_F(WorldFrameTest, DestroyObjectAnnouncesRemovesAndDeletesEveryKindOnce)
{
    const Ogre::Quaternion facing = Ogre::Quaternion::IDENTITY;
    PhysicalObject* fighter = ship("fighter", 0);
    PhysicalObject* rock = world->spawnDebris("rock", hashString("debrisRock"), facing, Ogre::Vector3(0, 800, 0));
    PhysicalObject* pod = world->spawnCargoPod("pod", "Pod", hashString("orePod"), facing,
                                               Ogre::Vector3(0, -800, 0), 0);
    PhysicalObject* asteroid = world->spawnAsteroid("asteroid", "Rock", hashString("asteroidSmall"), facing,
                                                    Ogre::Vector3(0, 0, 800));
    ASSERT_TRUE(rock && pod && asteroid);
    ship("bystander", 3000);
    const size_t bodies = world->getPhysicsWorld()->bodyCount();
    events.removed.clear();

    world->destroyObject(rock, true, false);
    world->destroyObject(pod, true, false);
    world->destroyObject(asteroid, true, false);
    world->destroyObject(fighter, true, true);

    EXPECT_EQ(events.removed, (std::vector<std::string>{"rock", "pod", "asteroid", "fighter"}));
    EXPECT_EQ(events.quiet.back(), true) << "a quiet removal is no defeat";
    EXPECT_TRUE(world->getDebris().empty());
    EXPECT_TRUE(world->getCargoPods().empty());
    EXPECT_TRUE(world->getAsteroids().empty());
    EXPECT_EQ(shipNames(), std::vector<std::string>{"bystander"});
    EXPECT_EQ(world->getPhysicsWorld()->bodyCount(), bodies - 4);

    // Frames later nothing is announced a second time.
    world->update(FRAME);
    world->update(FRAME);
    EXPECT_EQ(events.removed.size(), 4u);
}

TEST_F(WorldFrameTest, ProjectilePoolNamesShotsAndReusesThemFirstInFirstOut)
{
    const int bolt = hashString("kvLaserBolt"); // a billboard shot of 1.2 seconds
    PhysicalObject* shooter = ship("shooter", 0);
    ProjectileFiring firing;
    firing.shooter = shooter;
    firing.target = ship("target", 5000);

    Projectile* first = world->fireProjectile(bolt, firing);
    ASSERT_NE(first, nullptr);
    world->update(0.5f);
    Projectile* second = world->fireProjectile(bolt, firing);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->getName(), "Projectile " + idText("kvLaserBolt") + " - 0");
    EXPECT_EQ(second->getName(), "Projectile " + idText("kvLaserBolt") + " - 1");
    EXPECT_TRUE(scene->hasBillboardSet("Projectile Head BBSet" + idText("kvLaserBolt")));
    EXPECT_TRUE(scene->hasBillboardSet("Projectile Tail BBSet" + idText("kvLaserBolt")));

    events.removed.clear();
    world->update(0.5f);
    world->update(0.5f); // the first has lived 1.5 s, the second 1.0 s
    const ProjectilePool& pool = world->getProjectilePools().front();
    EXPECT_EQ(pool.free, std::vector<Projectile*>{first});
    EXPECT_EQ(pool.active, std::vector<Projectile*>{second});
    EXPECT_TRUE(events.removed.empty()) << "a spent shot leaves without a word";
    EXPECT_EQ(first->getShooter(), nullptr) << "a waiting shot keeps no pointer to its old shooter";
    EXPECT_EQ(first->getTarget(), nullptr);

    // The shooter leaves: the shot in flight lets go of it.
    world->destroyObject(shooter, true, true);
    EXPECT_EQ(second->getShooter(), nullptr);
    EXPECT_NE(second->getTarget(), nullptr);

    world->update(0.5f); // the second is spent too: both wait, first one first
    EXPECT_EQ(pool.free, (std::vector<Projectile*>{first, second}));
    firing.shooter = nullptr;
    EXPECT_EQ(world->fireProjectile(bolt, firing), first);
    EXPECT_EQ(world->fireProjectile(bolt, firing), second);
    Projectile* third = world->fireProjectile(bolt, firing);
    EXPECT_EQ(third->getName(), "Projectile " + idText("kvLaserBolt") + " - 2");
    EXPECT_FALSE(first->isFinished()) << "fired again";

    // A tracer round has no billboard sets; an id without ammunition makes neither pool nor shot.
    ASSERT_NE(world->fireProjectile(hashString("kvTracerRound"), firing), nullptr);
    EXPECT_FALSE(scene->hasBillboardSet("Projectile Head BBSet" + idText("kvTracerRound")));
    EXPECT_EQ(world->fireProjectile(hashString("noSuchAmmo"), firing), nullptr);
    EXPECT_EQ(world->getProjectilePools().size(), 2u);

    world->clear(false, false);
    EXPECT_TRUE(world->getProjectilePools().empty());
    EXPECT_FALSE(scene->hasBillboardSet("Projectile Head BBSet" + idText("kvLaserBolt")));
}

TEST_F(WorldFrameTest, FinishedMissilesAreAnnouncedAndWaitWithoutTheirLinks)
{
    PhysicalObject* launcher = ship("launcher", 0);
    PhysicalObject* target = ship("target", 6000);
    MissileFiring firing;
    firing.launcher = launcher;
    firing.target = target;
    firing.orientation = Ogre::Quaternion::IDENTITY;
    // Clear of the launcher and of each other: a missile shoots a torpedo down.
    firing.offset = Ogre::Vector3(0, 500, 0);
    Missile* missile = world->launchMissile(hashString("kvMissile"), firing);
    firing.offset = Ogre::Vector3(0, -500, 0);
    Missile* torpedo = world->launchMissile(hashString("kvTorpedo"), firing);
    ASSERT_TRUE(missile && torpedo);
    EXPECT_EQ(missile->getName(), "Missile " + idText("kvMissile") + " - 0");
    EXPECT_EQ(torpedo->getName(), "Torpedo " + idText("kvTorpedo") + " - 0");
    EXPECT_EQ(events.launched, (std::vector<std::string>{missile->getName(), torpedo->getName()}));

    // The target leaves: the missiles in flight let go of it.
    world->destroyObject(target, true, true);
    EXPECT_EQ(missile->getTarget(), nullptr);
    EXPECT_FALSE(missile->hasTarget());

    events.removed.clear();
    // The longest flight: the activation delay, then the life with all its random extensions.
    const MissileDefinition* record = gameDefinitions().getMissile(hashString("kvMissile"));
    const float life = record->timeTillActive + (record->initialLife + 1.5f) * 1.1f;
    for (float t = 0.0f; t <= life; t += FRAME)
        world->update(FRAME);
    const MissilePool& pool = world->getMissilePools().front();
    EXPECT_EQ(pool.free, std::vector<Missile*>{missile});
    EXPECT_TRUE(pool.active.empty());
    EXPECT_EQ(events.removed, std::vector<std::string>{missile->getName()}) << "a finished missile is announced";
    EXPECT_EQ(missile->getLauncher(), nullptr) << "a waiting missile keeps no pointer to its launcher";

    // Launched again under its old name; an id without a missile class makes nothing.
    EXPECT_EQ(world->launchMissile(hashString("kvMissile"), firing), missile);
    EXPECT_EQ(missile->getName(), "Missile " + idText("kvMissile") + " - 0");
    EXPECT_EQ(world->launchMissile(hashString("noSuchMissile"), firing), nullptr);
    world->clear(false, false);
    EXPECT_TRUE(world->getMissilePools().empty());
}
