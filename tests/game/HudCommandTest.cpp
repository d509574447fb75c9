// The command view's movement orders given from the HUD: the number-key steps with their markers, held keys
// shaping them, the readouts, the confirmation that sends the order, and the marker of the running order.
#include <functional>

#include <OgreEntity.h>
#include <OgreMaterialManager.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>
#include <OgreSubEntity.h>
#include <OgreSubMesh.h>

#include "PlayerControllerFixture.h"
#include "ai/AINode.h"
#include "ai/ShipAIManager.h"
#include "common/StringId.h"
#include "data/ShipDefinition.h"
#include "game/ShipCam.h"
#include "game/ShipHud.h"
#include "ships/Ship.h"
#include "weapons/Turret.h"
#include "world/WorldManager.h"

using namespace playertest;
using Ogre::Vector3;

namespace {

// The material scripts are not loaded without a texture manager; empty materials of the names the markers use
// let a test read back which one a marker wears.
void defineMarkerMaterials()
{
    for (const char* name : {"Tactical/CommandExecuting", "Tactical/WireframeCyan", "Tactical/WireframeGreen",
                             "Tactical/Cyan", "Tactical/Green"})
        if (!Ogre::MaterialManager::getSingleton().resourceExists(name))
            Ogre::MaterialManager::getSingleton().create(name, Ogre::RGN_DEFAULT);
}

Vector3 worldPosition(Ogre::SceneNode* node)
{
    node->_update(false, true);
    return node->_getDerivedPosition();
}

Ogre::Quaternion worldOrientation(Ogre::SceneNode* node)
{
    node->_update(false, true);
    return node->_getDerivedOrientation();
}

} // namespace

class HudCommandTest : public PlayerControllerFixture
{
protected:
    void SetUp() override
    {
        PlayerControllerFixture::SetUp();
        defineMarkerMaterials();
    }

    // The player's fighter in command view, at the given place and heading.
    Ship* commandViewShip(const Vector3& at, const Ogre::Quaternion& orientation = Ogre::Quaternion::IDENTITY)
    {
        ship = static_cast<Ship*>(world->spawnShip("Arrow", "Arrow", hashString("kvFighter"), false, orientation,
                                                   at, hashString("player"), false));
        makeController(true);
        controller->showHud(); // the game state shows it once the game has faded in
        press(OIS::KC_F5);
        frame(0.02f);
        return ship;
    }
    ShipHud& hud() { return *controller->getHud(); }

    void press(OIS::KeyCode key)
    {
        keys.hold(key);
        controller->keyPressed(keys);
        keys.release(key);
    }
    void holdFor(OIS::KeyCode key, float seconds)
    {
        keys.hold(key);
        for (int i = 0; i < static_cast<int>(seconds / 0.05f + 0.5f); ++i)
            frame(0.05f);
        keys.release(key);
    }

    // The AI takes a new order up on its next update.
    void startOrder() { ship->getAIManager()->update(0.01f); }

    Ogre::SceneNode* commandNode() const
    {
        return scene->hasSceneNode("commandNode") ? scene->getSceneNode("commandNode") : nullptr;
    }
    Ogre::Entity* marker() const
    {
        Ogre::SceneNode* node = commandNode();
        if (!node || node->numAttachedObjects() == 0)
            return nullptr;
        return static_cast<Ogre::Entity*>(node->getAttachedObject(0));
    }
    std::string markerMesh() const { return marker() ? marker()->getMesh()->getName() : ""; }
    std::string markerMaterial() const
    {
        return marker() ? marker()->getSubEntity(0)->getMaterialName() : "";
    }
    Vector3 markerPosition() const { return worldPosition(commandNode()); }

    Ship* ship = nullptr;
};

TEST_F(HudCommandTest, PressingOneTwiceSendsAGoToTheMarkerShows)
{
    commandViewShip(Vector3(100, 0, 0));
    press(OIS::KC_1);
    EXPECT_EQ(hud().getCommandStep(), 1);
    EXPECT_TRUE(hud().isCommandPending());
    EXPECT_EQ(hud().getCursorMode(), 10);
    ASSERT_NE(commandNode(), nullptr);
    EXPECT_EQ(markerMesh(), "unitGoToCircle.mesh");
    EXPECT_EQ(commandNode()->getParentSceneNode(), ship->getSceneNode());
    EXPECT_EQ(commandNode()->getScale(), Vector3(20, 3, 20));

    // W pushes the marker ahead at 100 units a second along the camera's heading; the height set with Q
    // outlives the re-placement every frame does.
    frame(0.05f);
    const float start = ship->getRadius() * 1.25f;
    holdFor(OIS::KC_W, 1.0f);
    holdFor(OIS::KC_Q, 0.5f);
    frame(0.05f);
    const Vector3 offset = markerPosition() - ship->getPosition();
    EXPECT_NEAR(Ogre::Vector2(offset.x, offset.z).length(), start + 100.0f, 0.5f);
    EXPECT_NEAR(offset.y, 50.0f, 0.5f);
    EXPECT_EQ(world->getMessage(1).rfind("Distance: ", 0), 0u) << world->getMessage(1);

    const Vector3 goal = markerPosition();
    press(OIS::KC_1);
    startOrder();
    EXPECT_EQ(hud().getCommandStep(), 0);
    EXPECT_FALSE(hud().isCommandPending());
    ASSERT_EQ(ship->getCurrentOrderType(), AI_NODE_GO_TO_POSITIONS);
    EXPECT_TRUE(ship->isCurrentOrderDirect());
    ASSERT_EQ(ship->getRoute().size(), 1u);
    EXPECT_TRUE(ship->getRoute()[0].positionEquals(goal, 0.01f));
}

TEST_F(HudCommandTest, AClickConfirmsAThrustStepMovedInTheShipsOwnAxes)
{
    // Rolled on its side: the ship's up is the world's -X, and Q must lift the marker along it.
    const Ogre::Quaternion rolled(Ogre::Degree(90), Vector3::UNIT_Z);
    commandViewShip(Vector3(0, 0, 0), rolled);
    press(OIS::KC_2);
    EXPECT_EQ(hud().getCommandStep(), 2);
    EXPECT_EQ(markerMesh(), ship->getDefinition()->meshName);
    EXPECT_EQ(markerMaterial(), "Tactical/WireframeCyan");
    frame(0.05f);

    holdFor(OIS::KC_W, 1.0f);
    holdFor(OIS::KC_Q, 0.5f);
    holdFor(OIS::KC_D, 0.2f);
    const Vector3 local = ship->getOrientation().Inverse() * (markerPosition() - ship->getPosition());
    EXPECT_TRUE(local.positionEquals(Vector3(20, 50, -100), 0.5f)) << local;

    const Vector3 goal = markerPosition();
    controller->mouseReleased(1);
    startOrder();
    EXPECT_EQ(hud().getCommandStep(), 0);
    ASSERT_EQ(ship->getCurrentOrderType(), AI_NODE_THRUST_TO_POSITION);
    EXPECT_TRUE(ship->getThrustToPosition().positionEquals(goal, 0.01f));
}

TEST_F(HudCommandTest, TurnStepReadsTheCameraYawAndAimsAThousandUnitsAlongTheMarker)
{
    commandViewShip(Vector3(0, 0, 0));
    press(OIS::KC_3);
    EXPECT_EQ(markerMesh(), "unitArrowCircle.mesh");
    const float r = ship->getRadius();
    EXPECT_TRUE(commandNode()->getScale().positionEquals(Vector3(r * 1.35f, 3.0f, r * 1.35f), 1e-4f));

    controller->getShipCam()->getYawNode()->setOrientation(Ogre::Quaternion(Ogre::Degree(-30), Vector3::UNIT_Y));
    hud().update(0.02f);
    EXPECT_EQ(world->getMessage(1), "Turning: 30 degrees...");

    const Vector3 facing = worldOrientation(commandNode()) * Vector3::NEGATIVE_UNIT_Z;
    const Vector3 expected = markerPosition() + facing * 1000.0f;
    press(OIS::KC_3);
    startOrder();
    ASSERT_EQ(ship->getCurrentOrderType(), AI_NODE_TURN_TO_POSITION);
    EXPECT_TRUE(ship->getTurnToPosition().positionEquals(expected, 0.01f));
    // Thirty degrees to the right of the ship's nose.
    EXPECT_NEAR(expected.x, 500.0f, 0.5f);
}

TEST_F(HudCommandTest, TheRunningOrderShowsItsMarkerBuiltOncePerOrder)
{
    commandViewShip(Vector3(0, 0, 0));
    const Vector3 point(300, 40, -500);
    struct Case
    {
        const char* name;
        std::function<void()> give;
        int type;
        std::string mesh;
        const char* material;
        bool underShip; // else under the scene root, placed at placedAt
        Vector3 placedAt;
    };
    const std::string shipMesh = ship->getDefinition()->meshName;
    const Case cases[] = {
        {"turn", [&] { ship->turnToPosition(point, true, true); }, AI_NODE_TURN_TO_POSITION, "unitArrowCircle.mesh",
         "Tactical/CommandExecuting", true, Vector3::ZERO},
        {"go to", [&] { ship->goToPositions({point, Vector3(0, 0, -900)}, true, true); }, AI_NODE_GO_TO_POSITIONS,
         "unitGoToCircle.mesh", "Tactical/CommandExecuting", false, point},
        {"thrust", [&] { ship->thrustToPosition(point, true, true); }, AI_NODE_THRUST_TO_POSITION, shipMesh,
         "Tactical/WireframeGreen", false, point},
        {"neutral", [&] { ship->returnToNeutral(true, true); }, AI_NODE_RETURN_TO_NEUTRAL, shipMesh,
         "Tactical/WireframeGreen", false, ship->getPosition()},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        c.give();
        startOrder();
        ASSERT_EQ(ship->getCurrentOrderType(), c.type);
        frame(0.02f);
        ASSERT_NE(marker(), nullptr);
        EXPECT_EQ(markerMesh(), c.mesh);
        EXPECT_EQ(markerMaterial(), c.material);
        if (c.underShip)
        {
            EXPECT_EQ(commandNode()->getParentSceneNode(), ship->getSceneNode());
            const Vector3 facing = worldOrientation(commandNode()) * Vector3::NEGATIVE_UNIT_Z;
            EXPECT_TRUE(facing.positionEquals(point.normalisedCopy(), 1e-3f)) << "the arrow points at the turn";
        }
        else
        {
            EXPECT_EQ(commandNode()->getParentSceneNode(), scene->getRootSceneNode());
            EXPECT_TRUE(worldPosition(commandNode()).positionEquals(c.placedAt, 0.01f)) << worldPosition(commandNode());
        }
        const Ogre::Entity* built = marker();
        frame(0.02f);
        frame(0.02f);
        EXPECT_EQ(marker(), built) << "the marker of a running order is built once, not every frame";
    }

    // With the crew off the ship runs no order of its own, and no marker pretends it does.
    ship->setAIActive(false);
    frame(0.02f);
    EXPECT_EQ(commandNode(), nullptr);
}

TEST_F(HudCommandTest, FourOrdersBackToNeutralAndZeroCancelsTheOrder)
{
    commandViewShip(Vector3(0, 0, 0));
    press(OIS::KC_1);
    press(OIS::KC_4);
    startOrder();
    EXPECT_EQ(hud().getCommandStep(), 0) << "the neutral order ends the go-to step it interrupts";
    ASSERT_EQ(ship->getCurrentOrderType(), AI_NODE_RETURN_TO_NEUTRAL);
    EXPECT_TRUE(ship->isCurrentOrderDirect());

    press(OIS::KC_0);
    startOrder();
    EXPECT_NE(ship->getCurrentOrderType(), AI_NODE_RETURN_TO_NEUTRAL);
}

// An order without a marker leaves nothing to show; building "nothing" again every frame would also end the
// empty step every frame and keep waking the pointer, which then never hides.
TEST_F(HudCommandTest, AnOrderWithoutAMarkerIsNotRebuiltEveryFrame)
{
    commandViewShip(Vector3(0, 0, 0));
    ship->setAIActive(true); // the crew is on, so the HUD looks at the ship's orders
    for (int withWait = 0; withWait < 2; ++withWait)
    {
        SCOPED_TRACE(withWait ? "waiting" : "no order");
        if (withWait)
        {
            ship->wait(60.0f, false);
            startOrder();
            ASSERT_EQ(ship->getCurrentOrderType(), AI_NODE_WAIT);
        }
        else
        {
            ASSERT_EQ(ship->getCurrentOrderType(), AI_NODE_NONE) << ship->getCurrentOrderType();
        }
        frame(0.1f);
        EXPECT_TRUE(hud().isCursorTimerOn()) << "a new order type wakes the pointer once";
        for (int i = 0; i < 60; ++i)
            frame(0.1f);
        EXPECT_EQ(commandNode(), nullptr);
        EXPECT_FALSE(hud().isCursorTimerOn()) << "the pointer hides five seconds after the last wake";
    }
}

TEST_F(HudCommandTest, TheNeutralMarkerShowsTheShipLevelled)
{
    const Ogre::Quaternion heading(Ogre::Degree(40), Vector3::UNIT_Y);
    const Ogre::Quaternion tilted =
        heading * Ogre::Quaternion(Ogre::Degree(20), Vector3::UNIT_X) * Ogre::Quaternion(Ogre::Degree(30), Vector3::UNIT_Z);
    commandViewShip(Vector3(50, 60, 70), tilted);
    press(OIS::KC_4);
    startOrder();
    frame(0.02f);
    ASSERT_NE(commandNode(), nullptr);
    EXPECT_TRUE(worldPosition(commandNode()).positionEquals(ship->getPosition(), 0.01f));
    EXPECT_TRUE(worldOrientation(commandNode()).equals(heading, Ogre::Degree(0.1f)))
        << worldOrientation(commandNode()) << " for the ship's " << ship->getOrientation();
}

// From the free pointer a step takes the command camera back, with the turret group the view already had.
TEST_F(HudCommandTest, AStepFromTheFreePointerTakesTheCommandCameraWithTheSameTurrets)
{
    ship = spawn("Hauler", "kvTransport", "player", Vector3::ZERO);
    makeController(true);
    controller->showHud();
    press(OIS::KC_F5);
    const std::vector<Turret*> group = controller->getTurretGroup();
    ASSERT_FALSE(group.empty());
    controller->setGuiMouseMode();
    ASSERT_EQ(hud().getCursorMode(), 0);

    press(OIS::KC_1);
    EXPECT_EQ(hud().getCommandStep(), 1);
    EXPECT_EQ(hud().getCursorMode(), 10);
    EXPECT_EQ(controller->getMouseMode(), SHIP_MOUSE_TURRET_ORBIT);
    EXPECT_EQ(controller->getTurretGroup(), group);
    EXPECT_EQ(hud().getAimMode(), 2);
}
