// The player's flight camera on shipped ships in a headless world.
#include <memory>

#include <OgreCamera.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>
#include <gtest/gtest.h>

#include "ShipFixture.h"
#include "data/ShipDefinition.h"
#include "game/ShipCam.h"

namespace {

// Checks where the flight camera goes as its mode changes and as time passes. One plain test
// covers the static sway arithmetic; the others share a fixture that spawns two ships and builds
// the rig on the first. Each of those picks a view, steps the rig with fixed 1/60 s updates where
// motion matters, then reads back its mode, parent node and position. The rig hangs on a ship's
// scene node in most views and on its own anchor in the death view, so the parent checks tell
// which frame it moves in.
TEST(ShipCamSwayTest, SwayStaysAtRestInsideTheDeadBandAndIsClampedOutside)
{
    struct Case
    {
        const char* what;
        float rate;
        float sign;
        float expected;
    };
    // init 2, limit 4, maximum rate 100.
    const Case cases[] = {
        {"at rest", 0.0f, 1.0f, 2.0f},
        {"inside the dead band", 0.5f, 1.0f, 2.0f},
        {"on the dead band's edge", -0.5f, -1.0f, 2.0f},
        {"just outside", 0.6f, 1.0f, 2.0f + 4.0f * 0.006f},
        {"half rate, sideways sign", 50.0f, -1.0f, 0.0f},
        {"beyond the maximum is clamped", 300.0f, 1.0f, 6.0f},
        {"beyond the maximum the other way", -300.0f, 1.0f, -2.0f},
    };
    // Outside the dead band the offset is init + sign * limit * rate / maximum: rate 50 with sign
    // -1 gives 2 - 4 * 0.5 = 0. The band is a cut-off and is not subtracted from the rate, so 0.6
    // gives 2.024.
    for (const Case& c : cases)
        EXPECT_NEAR(ShipCam::swayOffset(2.0f, 4.0f, c.rate, 100.0f, c.sign), c.expected, 1e-5f) << c.what;
    // A zero maximum cannot be divided by, so the initial offset must come back unchanged.
    EXPECT_FLOAT_EQ(ShipCam::swayOffset(2.0f, 4.0f, 30.0f, 0.0f, 1.0f), 2.0f) << "a ship that cannot turn";
}

class ShipCamTest : public shiptest::ShipFixture
{
protected:
    void SetUp() override
    {
        ShipFixture::SetUp();
        // The rig is given its camera by name, so the camera is created before the rig is.
        scene->createCamera("ShipCamera");
        first = spawn("kvFighter", "Alpha", "player", Ogre::Vector3(0, 0, 0));
        second = spawn("kvCorvette", "Beta", "player", Ogre::Vector3(0, 0, -800));
        rig = std::make_unique<ShipCam>(scene, first, "ShipCamera");
    }
    void TearDown() override
    {
        // The rig was built on the scene and the first ship, so it goes before the base fixture
        // clears up.
        rig.reset();
        ShipFixture::TearDown();
    }

    Ship* first = nullptr;
    Ship* second = nullptr;
    std::unique_ptr<ShipCam> rig;
};

TEST_F(ShipCamTest, StartsInTheCockpitAndChangesToChaseAndOrbit)
{
    const ShipDefinition* definition = first->getDefinition();
    EXPECT_TRUE(rig->isCockpitView());
    EXPECT_EQ(rig->getParentNode(), first->getSceneNode());
    ASSERT_NE(rig->getLookAtNode(), nullptr);
    EXPECT_EQ(rig->getLookAtNode()->getParentSceneNode(), first->getSceneNode());
    EXPECT_EQ(rig->getMainNode()->getPosition(), definition->cockpitInitPos);
    // The zoom range scales with the ship: a radius of 10 gives distances from 10 to 200.
    EXPECT_FLOAT_EQ(rig->getMinDistance(), first->getRadius());
    EXPECT_FLOAT_EQ(rig->getMaxDistance(), 20.0f * first->getRadius());

    rig->enterChaseView();
    EXPECT_TRUE(rig->isChaseView());
    EXPECT_EQ(rig->getMainNode()->getPosition(), definition->chaseInitPos);
    rig->update(1.0f / 60.0f); // a steady ship: the chase camera stays at its place
    EXPECT_EQ(rig->getMainNode()->getPosition(), definition->chaseInitPos);

    rig->enterOrbitView(false);
    EXPECT_TRUE(rig->isOrbitView());
    EXPECT_TRUE(rig->isTransitioning());
    // Orbiting also drops the cockpit choice, so the ship changes in the next test end in chase
    // view.
    EXPECT_FALSE(rig->isCockpit());
}

TEST_F(ShipCamTest, ShipChangeWithoutAnimationReturnsAtOnceAndWithItFliesIn)
{
    rig->releaseShip();
    rig->setShip(second, false);
    EXPECT_TRUE(rig->isChaseView()) << "the fly-in's orbit view cleared the cockpit choice";
    EXPECT_EQ(rig->getParentNode(), second->getSceneNode());
    EXPECT_EQ(rig->getLookAtNode()->getParentSceneNode(), second->getSceneNode());

    rig->enterCockpitView();
    rig->releaseShip();
    rig->setShip(first, true);
    EXPECT_EQ(rig->getMode(), CAMERA_SHIP_CHANGE);
    int frames = 0;
    // The cap is ten seconds of frames, so a fly-in that never ends fails the check below and does
    // not hang the run.
    while (rig->getMode() == CAMERA_SHIP_CHANGE && frames < 600)
    {
        rig->update(1.0f / 60.0f);
        ++frames;
    }
    EXPECT_TRUE(rig->isChaseView()) << "after " << frames << " frames";
    // More than one frame proves that the camera flew in; a jump would end the change at once.
    EXPECT_GT(frames, 1);
}

TEST_F(ShipCamTest, DeathViewBacksAwayFromTheShipAndSlows)
{
    rig->enterChaseView();
    rig->update(1.0f / 60.0f);
    const float start = rig->getPosition().distance(first->getPosition());
    rig->startDeathView();
    EXPECT_EQ(rig->getMode(), CAMERA_SHIP_DEATH);
    // Off the ship's node, the camera's retreat no longer follows the ship's movement.
    EXPECT_EQ(rig->getParentNode(), rig->getAnchorNode());
    // Sixty steps make one second: 100 * 1 - 50 / 2 = 75 units travelled, with the speed down to
    // 50. The tolerance leaves room for stepping frame by frame.
    for (int i = 0; i < 60; ++i)
        rig->update(1.0f / 60.0f);
    // 100 units per second slowing by 50 each second: about 75 units in the first second.
    EXPECT_NEAR(rig->getPosition().distance(first->getPosition()) - start, 75.0f, 5.0f);
    EXPECT_NEAR(rig->getRates().z, 50.0f, 1.0f);
}

TEST_F(ShipCamTest, CommandViewCirclesTheShipWithinItsZoomLimits)
{
    rig->enterCommandView({});
    EXPECT_EQ(rig->getMode(), CAMERA_COMMAND);
    for (int i = 0; i < 120; ++i)
    {
        rig->mouseInput(3, 0, -120, 0.5f, 0.5f); // circle and zoom out
        rig->update(1.0f / 60.0f);
    }
    EXPECT_LE(rig->getDistance(), rig->getMaxDistance());
    EXPECT_GT(rig->getDistance(), rig->getMinDistance());
    // An Ogre camera looks along its negative Z axis. The dot product of two unit vectors is the
    // cosine of the angle between them, so 0.95 allows about 18 degrees.
    const Ogre::Vector3 view = rig->getOrientation() * Ogre::Vector3::NEGATIVE_UNIT_Z;
    const Ogre::Vector3 toShip = (first->getPosition() - rig->getPosition()).normalisedCopy();
    EXPECT_GT(view.dotProduct(toShip), 0.95f) << "the camera keeps facing the ship";
    rig->enterChaseView();
    rig->leaveTurretViews();
    EXPECT_TRUE(rig->getTurrets().empty());
    EXPECT_FLOAT_EQ(rig->getPitchUpLimit(), 90.0f);
}

} // namespace
