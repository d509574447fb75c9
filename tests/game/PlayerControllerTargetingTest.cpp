// Picking under the pointer and the mouse's reach into the camera.
#include <OgreCamera.h>
#include <OgreSceneManager.h>

#include "PlayerControllerFixture.h"
#include "common/StringId.h"
#include "game/ShipCam.h"
#include "ships/Ship.h"
#include "world/PhysicsWorld.h"
#include "world/WorldManager.h"

using namespace playertest;
using Ogre::Vector3;

namespace {

// The mouse motion the camera was handed this frame (the rig keeps it to itself until its update).
struct CameraInput : ShipCam
{
    static int relX(const ShipCam& camera) { return camera.*(&CameraInput::mouseRelX); }
    static int relY(const ShipCam& camera) { return camera.*(&CameraInput::mouseRelY); }
};

} // namespace

class PlayerTargetingTest : public PlayerControllerFixture
{
protected:
    // Puts the pointer over the point as the flight camera sees it.
    void pointAt(const Vector3& point)
    {
        Ogre::Camera* camera = controller->getShipCam()->getCamera();
        const Vector3 screen = camera->getProjectionMatrix() * (camera->getViewMatrix() * point);
        const int x = static_cast<int>((screen.x + 1.0f) / 2.0f * controller->getWindowWidth());
        const int y = static_cast<int>((1.0f - screen.y) / 2.0f * controller->getWindowHeight());
        controller->mouseMoved(x, y, 0, 0, 0);
    }
};

TEST_F(PlayerTargetingTest, AShipHiddenBehindAnAsteroidIsNotPicked)
{
    spawn("Own", "kvFighter", "player", Vector3::ZERO);
    // Below the line of sight: the confirming physics ray ends on a plane under the ship, which a view
    // ray along the horizon would never reach.
    Ship* hostile = spawn("Far", "kvFighter", "pirates", Vector3(0, -150, -600));
    PlayerController& player = makeController(true);
    player.update(1.0f / 60.0f); // the camera takes its place in the cockpit
    scene->getRootSceneNode()->_update(true, false); // bounds, as a rendered frame would

    pointAt(hostile->getPosition());
    EXPECT_EQ(player.pickObject(false), hostile) << "in plain view";

    PhysicalObject* rock = world->spawnAsteroid("Rock", "Rock", hashString("asteroidLarge"),
                                                Ogre::Quaternion::IDENTITY, Vector3(0, -75, -300));
    ASSERT_NE(rock, nullptr);
    scene->getRootSceneNode()->_update(true, false);
    pointAt(hostile->getPosition());
    EXPECT_EQ(player.pickObject(false), nullptr) << "the rock is met first";
}

TEST_F(PlayerTargetingTest, MouseSpeedAndVerticalFlipShapeTheTurretCameraMotion)
{
    spawn("Hauler", "kvTransport", "player", Vector3::ZERO);
    PlayerController& player = makeController(true);
    player.enterTurretView();
    ASSERT_EQ(player.getMouseMode(), SHIP_MOUSE_TURRET);
    player.setMouseSpeed(0.5f); // factor 2.5

    struct Case
    {
        bool flip;
        int expectedY;
    };
    for (const Case& c : {Case{false, -7}, Case{true, 7}})
    {
        SCOPED_TRACE(c.flip);
        player.setMouseFlipVertical(c.flip);
        player.mouseMoved(10, 10, 3, -3, 0);
        EXPECT_EQ(CameraInput::relX(*player.getShipCam()), 7) << "3 x 2.5 cut toward zero";
        EXPECT_EQ(CameraInput::relY(*player.getShipCam()), c.expectedY);
        EXPECT_EQ(player.getPointerX(), player.getWindowWidth() / 2) << "the pointer goes back to the centre";
    }
}
