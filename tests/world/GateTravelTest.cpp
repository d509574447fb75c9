// Gate travel in the running game, headless: a ship passes the open gate of one shipped map and comes
// out of the linked gate on the other.
#include <OgreSceneManager.h>

#include "WorldFixture.h"
#include "game/GameState.h"
#include "ships/Ship.h"
#include "support/HeadlessEngine.h"
#include "world/Gate.h"
#include "world/WorldManager.h"

using namespace worldtest;

// Runs the whole trip through GameState on shipped map data instead of calling the transit steps
// by hand. Each test loads a map, puts the command ship just past the gate plane and then only
// calls state.update until the outcome shows. The loops have a frame limit, so a trip that never
// finishes fails a check instead of hanging.
class GateTravelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        gameDefinitions();
        addGeneratedMeshes();
        auto& engine = kvtest::HeadlessEngine::get();
        scene = engine.createScene("gateTravelScene");
        tacticalScene = engine.createScene("gateTravelTactical");
        state.createWorldManager(scene, tacticalScene);
    }
    void TearDown() override
    {
        // The world manager was created on these two scenes, so it has to go before they are
        // destroyed.
        state.destroyWorldManager();
        auto& engine = kvtest::HeadlessEngine::get();
        engine.destroyScene(scene);
        engine.destroyScene(tacticalScene);
    }
    // Asks the state on each call, so that no test holds on to a world pointer across a map
    // change.
    WorldManager* world() const { return state.getWorldManager(); }

    GameState state;
    Ogre::SceneManager* scene = nullptr;
    Ogre::SceneManager* tacticalScene = nullptr;
};

TEST_F(GateTravelTest, TheCommandShipPassesTheGateAndComesOutOfTheLinkedGateOnTheOtherMap)
{
    state.loadMap("Data/MainGame", "00-palmWorld");
    Gate* palmGate = world()->findGateByName("PalmGate");
    ASSERT_NE(palmGate, nullptr);
    ASSERT_EQ(palmGate->getLinkedMap(), "01-outerBelt");
    palmGate->activate(true);
    ASSERT_EQ(palmGate->getStatus(), GATE_OPEN);

    auto* flagship = static_cast<Ship*>(world()->findShipByName(COMMAND_SHIP_NAME));
    ASSERT_NE(flagship, nullptr);
    ASSERT_TRUE(flagship->isCommandShip());
    // Just past the gate plane, inside the volume: the next physics step hands it to the gate.
    flagship->setPosition(palmGate->getPosition() + palmGate->getOrientation() * Ogre::Vector3(0, 0, -5));
    flagship->setOrientation(palmGate->getOrientation());
    // At rest, the ship can only leave this spot because the gate takes it.
    flagship->setLinearVelocity(0, 0, 0);

    // GameState::update takes milliseconds, so 1000.0 / 60.0 is one frame and the limit is about
    // 17 seconds of game time. The new map is recognised by its gate. palmGate belongs to the old
    // map and is not used again after this loop.
    int frames = 0;
    for (; frames < 1000 && !world()->findGateByName("BeltGate"); ++frames)
        state.update(1000.0 / 60.0);
    ASSERT_NE(world()->findGateByName("BeltGate"), nullptr) << "the map changed within " << frames << " frames";
    EXPECT_EQ(world()->findGateByName("PalmGate"), nullptr);
    EXPECT_TRUE(world()->getDepartedShips().empty());

    // The player's ship comes out through the arrival gate and is handed back to the player.
    Gate* beltGate = world()->findGateByName("BeltGate");
    EXPECT_EQ(beltGate->getStatus(), GATE_ARRIVING);
    // The same object as before the change: the ship is carried over, not built anew on the second
    // map.
    EXPECT_EQ(beltGate->getCurrentShip(), flagship);
    for (int i = 0; i < 2000 && beltGate->getCurrentShip(); ++i)
        state.update(1000.0 / 60.0);
    EXPECT_EQ(beltGate->getCurrentShip(), nullptr);
    EXPECT_EQ(world()->findShipByName(COMMAND_SHIP_NAME), flagship);
    EXPECT_TRUE(flagship->isPlayerShip());
    EXPECT_FALSE(flagship->isAIActive()) << "the player flies it again";
    // The inverse orientation turns the world offset into the gate's own axes, so the sign of z
    // tells the side of the plane whichever way the gate faces on the map.
    const Ogre::Vector3 local =
        beltGate->getOrientation().Inverse() * (flagship->getPosition() - beltGate->getPosition());
    EXPECT_LT(local.z, 0.0f) << "out through the gate, not behind it";
    EXPECT_LT(local.length(), 2000.0f);
    EXPECT_EQ(world()->getPlayerShip(false), flagship);
}

TEST_F(GateTravelTest, AGateLeadingToAMissingMapBringsTheFleetBackOutOfThisMapsGate)
{
    state.loadMap("Data/MainGame", "00-palmWorld");
    Gate* palmGate = world()->findGateByName("PalmGate");
    ASSERT_NE(palmGate, nullptr);
    // Replaces the link from the map data with a name that cannot be loaded. The fleet has
    // departed by the time that shows, so it needs a way back.
    palmGate->setLinkedMap("noSuchMap");
    palmGate->activate(false);
    auto* flagship = static_cast<Ship*>(world()->findShipByName(COMMAND_SHIP_NAME));
    ASSERT_NE(flagship, nullptr);
    flagship->setPosition(palmGate->getPosition() + palmGate->getOrientation() * Ogre::Vector3(0, 0, -5));
    flagship->setLinearVelocity(0, 0, 0);

    // Waits for this same gate to turn to arriving, which shows that the departed ships were sent
    // back to it.
    for (int i = 0; i < 1000 && palmGate->getStatus() != GATE_ARRIVING; ++i)
        state.update(1000.0 / 60.0);
    // Comparing the pointer, not just the name, also rules out that the map was loaded a second
    // time.
    EXPECT_EQ(world()->findGateByName("PalmGate"), palmGate) << "the map stayed";
    EXPECT_EQ(palmGate->getStatus(), GATE_ARRIVING);
    EXPECT_TRUE(world()->getDepartedShips().empty()) << "nobody is left waiting for a map that never loads";
    EXPECT_EQ(world()->findShipByName(COMMAND_SHIP_NAME), flagship);
}
