// A shot's sweep cast ahead of the shots' pass by a worker: taken only for the very segment the shot flies
// in the frame it was cast for, and only while nothing that joined or moved since lies on its way (an
// impact volume of an earlier hit, a rock); the shot then hits what the world's own sweep would hit.
#include <functional>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "WeaponFixture.h"
#include "common/StringId.h"
#include "data/DefinitionManager.h"
#include "weapons/Projectile.h"
#include "world/ImpactCollisionObject.h"
#include "world/PhysicsWorld.h"
#include "world/WorldManager.h"

using namespace weapontest;

namespace {

ProjectileFiring forwardFrom(const Ogre::Vector3& position, PhysicalObject* shooter)
{
    ProjectileFiring firing;
    firing.shooter = shooter;
    firing.mountPosition = position;
    return firing;
}

} // namespace

class ProjectileSweepAheadTest : public WeaponFixture
{
};

TEST_F(ProjectileSweepAheadTest, ASweepCastAheadIsTakenOnlyWhileItsWayIsUnchanged)
{
    world->setWorkerCount(2);
    PhysicalObject* wall =
        world->spawnAsteroid("wall", "", hashString("asteroidSmall"), Ogre::Quaternion::IDENTITY, Ogre::Vector3(0, 0, -300));
    ASSERT_NE(wall, nullptr);
    PhysicalObject* other =
        world->spawnAsteroid("other", "", hashString("asteroidSmall"), Ogre::Quaternion::IDENTITY, Ogre::Vector3(900, 0, 0));
    ASSERT_NE(other, nullptr);
    world->update(FRAME);
    // The wall's near face on the line the shots fly.
    Ogre::Vector3 face, normal;
    ASSERT_EQ(world->getPhysicsWorld()->rayTestNearestObject(Ogre::Vector3::ZERO, Ogre::Vector3(0, 0, -300), face,
                                                            normal, nullptr),
              wall);
    const Ogre::Vector3 start = face + Ogre::Vector3(0, 0, 3); // the first frame's segment reaches the wall
    const ProjectileDefinition* munition = worldtest::gameDefinitions().getProjectile(hashString("kvTracerRound"));
    ASSERT_NE(munition, nullptr);
    std::vector<std::unique_ptr<ImpactCollisionObject>> volumes;

    struct Case
    {
        const char* what;
        PhysicalObject* shooter;
        std::function<void(Projectile&)> during; // between the cast and the shot's update
        bool bTaken;
        bool bEnds; // the shot hits something
    };
    const Case cases[] = {
        {"nothing changed", nullptr, [](Projectile&) {}, true, true},
        {"the shooter's own hull", wall, [](Projectile&) {}, true, false},
        {"an impact volume joins on the way",
         nullptr,
         [&](Projectile&) {
             volumes.push_back(std::make_unique<ImpactCollisionObject>(world, 4, 4, 4, 0.0f, 0.0f));
             volumes.back()->setPosition(start + Ogre::Vector3(0, 0, -1));
         },
         false, true},
        {"an impact volume joins off the way",
         nullptr,
         [&](Projectile&) {
             volumes.push_back(std::make_unique<ImpactCollisionObject>(world, 4, 4, 4, 0.0f, 0.0f));
             volumes.back()->setPosition(start + Ogre::Vector3(200, 0, 0));
         },
         true, true},
        {"a rock is moved onto the way", nullptr, [&](Projectile&) { other->setPosition(start + Ogre::Vector3(0, 0, -2)); },
         false, true},
        {"the shot flies another segment", nullptr,
         [](Projectile& shot) { shot.getNode()->translate(Ogre::Vector3(0, 0.5f, 0)); }, false, true},
    };
    for (const Case& c : cases)
    {
        volumes.clear();
        other->setPosition(Ogre::Vector3(900, 0, 0));
        world->update(FRAME);
        auto shot = std::make_unique<Projectile>(world, std::string("shot") + c.what, munition);
        shot->launch(forwardFrom(start, c.shooter));
        ASSERT_TRUE(shot->planSweep(world->getFrameNumber(), FRAME)) << c.what;
        shot->castPlannedSweep();
        const unsigned long taken = world->getTakenSweepCount();
        world->getBodyChanges().begin();
        c.during(*shot);
        shot->update(FRAME);
        world->getBodyChanges().end();
        EXPECT_EQ(world->getTakenSweepCount(), taken + (c.bTaken ? 1 : 0)) << c.what;
        EXPECT_EQ(shot->isFinished(), c.bEnds) << c.what;
    }
}
