// The radar inside a running headless game: a missile's whole way from launch to its pool. The world
// announces the launch to the game state, which hands it through the player controller and the HUD to the
// radar; when the pool takes the missile back, the world reports it gone the same way and the radar must
// drop it, or a blip would stay behind for a missile that is no longer flying. The radar is the HUD's, so
// the test looks at it through its own scene.
#include <OgreBillboardSet.h>
#include <OgreRoot.h>
#include <OgreSceneManager.h>
#include <gtest/gtest.h>

#include "GameFixture.h"
#include "common/StringId.h"
#include "game/PlayerController.h"
#include "game/Radar.h"
#include "ships/Ship.h"
#include "weapons/Missile.h"
#include "world/MissilePool.h"
#include "world/WorldManager.h"

namespace {

class RadarGameTest : public gametest::GameFixture
{
};

size_t missileBlips()
{
    Ogre::Root& root = Ogre::Root::getSingleton();
    if (!root.hasSceneManager(Radar::sceneName))
        return 0;
    Ogre::SceneManager* radarScene = root.getSceneManager(Radar::sceneName);
    return radarScene->hasBillboardSet("Round Blip Marker BBSet")
               ? radarScene->getBillboardSet("Round Blip Marker BBSet")->getNumBillboards()
               : 0u;
}

} // namespace

TEST_F(RadarGameTest, AMissileItsPoolTookBackLeavesTheRadar)
{
    setLaunch(LAUNCH_INSTANT_ACTION, "01-kelvarSkirmish");
    enterGame();
    ASSERT_TRUE(gameRunning());
    finishFadeIn();
    ASSERT_TRUE(Ogre::Root::getSingleton().hasSceneManager(Radar::sceneName)) << "the HUD makes its radar";
    WorldManager* world = game->getWorldManager();
    Ship* own = world->getPlayerShip(false);
    ASSERT_NE(own, nullptr);
    PhysicalObject* raider = world->spawnShip("Raider", "Raider", hashString("kvFighter"), false,
                                              Ogre::Quaternion::IDENTITY, own->getPosition() + Ogre::Vector3(300, 0, 0),
                                              hashString("pirates"), false);
    ASSERT_NE(raider, nullptr);

    // Paused, the world holds the missile where it is while the HUD and its radar keep running.
    game->setPaused(true);
    MissileFiring firing;
    firing.launcher = raider;
    firing.target = own;
    firing.node = raider->getSceneNode();
    firing.offset = Ogre::Vector3(0, 0, -30);
    Missile* missile = world->launchMissile(hashString("kvMissile"), firing);
    ASSERT_NE(missile, nullptr);
    runSeconds(1.2);
    ASSERT_EQ(missileBlips(), 1u) << "the missile coming at us is on the radar";

    world->destroyObject(missile, true, false);
    runSeconds(1.2);
    EXPECT_EQ(missileBlips(), 0u) << "back in its pool, the missile is off the radar";
    exitGame();
}
