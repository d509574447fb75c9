// The camera rig and its map and preview variants on a bare camera in a headless scene.
#include <memory>
#include <string>

#include <OgreCamera.h>
#include <OgreEntity.h>
#include <OgreLogManager.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>
#include <gtest/gtest.h>

#include "game/MapCam.h"
#include "game/OmniCam.h"
#include "game/RttCam.h"
#include "WorldFixture.h"
#include "support/HeadlessEngine.h"

namespace {

// Drives the camera rigs one frame at a time with made-up mouse input and fixed time steps, then
// checks the rates, angles, distances and modes they report. The fixture holds a scene, a target
// node and at most one rig, kept as an OmniCam pointer whichever kind it really is. Most tests get
// their rig from orbitingRig and feed it through frame, which hands over the input and then
// updates. The expected numbers follow from rate times frame time, so changing a rig's speeds or
// limits means working them out again here.
constexpr float FRAME = 1.0f / 60.0f;

float degreesOf(float radians) { return Ogre::Math::RadiansToDegrees(radians); }

class OmniCamTest : public ::testing::Test
{
protected:
    // The rigs find their camera by the name "rigCamera", so it has to exist before the first one
    // is built. The target stands away from the origin, so a rig that circled the origin instead
    // would fail the distance check.
    void SetUp() override
    {
        auto& engine = kvtest::HeadlessEngine::get();
        worldtest::addGeneratedMeshes(); // the marker's mesh
        scene = engine.createScene("omniCamScene");
        scene->createCamera("rigCamera");
        target = scene->getRootSceneNode()->createChildSceneNode("orbitTarget", Ogre::Vector3(50, 0, -30));
    }
    void TearDown() override
    {
        // The rig goes first because deleting it takes its nodes out of the scene, which must
        // still exist then.
        rig.reset();
        kvtest::HeadlessEngine::get().destroyScene(scene);
    }
    // A rig of the kind orbiting the target, at the given distance.
    template <class Rig> Rig* orbitingRig(float distance = 1000.0f)
    {
        // Without this, make_unique would build the new rig while the old one still held the
        // names, since assignment deletes the old object last.
        rig.reset(); // the new rig takes the same node names
        rig = std::make_unique<Rig>(scene, "rigCamera");
        rig->orbit(target, false);
        rig->setDistance(distance);
        // The fixture keeps ownership. The returned pointer is good until the next orbitingRig
        // call, a reset of rig, or TearDown.
        return static_cast<Rig*>(rig.get());
    }
    void frame(int relX, int relY, int wheel, float dt = FRAME)
    {
        // Input comes before the update so that the update counts it as held in this frame. The
        // pointer stays at the screen centre (0.5, 0.5), away from the edges where a map rig
        // starts panning.
        rig->mouseInput(relX, relY, wheel, 0.5f, 0.5f);
        rig->update(dt);
    }

    Ogre::SceneManager* scene = nullptr;
    Ogre::SceneNode* target = nullptr;
    std::unique_ptr<OmniCam> rig;
};

// Gathers log messages into one text, one per line. The log keeps only a pointer to its listener,
// so a collector must be removed from the log before it goes out of scope.
struct LogCollector : Ogre::LogListener
{
    std::string text;
    void messageLogged(const Ogre::String& message, Ogre::LogMessageLevel, bool, const Ogre::String&,
                       bool&) override
    {
        text += message + "\n";
    }
};

TEST(CameraModeTest, KeywordsReadAsTheirPositionAndUnknownWordsAsIdle)
{
    EXPECT_EQ(cameraModeFromString("freelook"), CAMERA_FREELOOK);
    EXPECT_EQ(cameraModeFromString("map_move"), CAMERA_MAP_MOVE);
    EXPECT_EQ(cameraModeFromString("ship_death"), CAMERA_SHIP_DEATH);
    // Keywords are matched with their case: a capital letter is enough to make the word unknown.
    EXPECT_EQ(cameraModeFromString("Orbit"), CAMERA_IDLE);
    EXPECT_EQ(cameraModeFromString(""), CAMERA_IDLE);
}

TEST_F(OmniCamTest, WheelAgainstTheZoomBrakesItToHalfSpeedAndASecondTurnReversesIt)
{
    orbitingRig<OmniCam>();
    struct Step
    {
        int wheel;
        float zoomRate;
    };
    // A positive wheel value zooms in (negative rate); each turn is held for its frame, so nothing decays.
    const Step steps[] = {{120, -200.0f}, {120, -400.0f}, {-120, -100.0f}, {-120, 100.0f}, {-120, 300.0f},
                          {120, 100.0f},  {120, -100.0f}};
    // The rig is kept across the steps, so each rate builds on the one before. Turns with the zoom
    // add 200 (-200, then -400). The first turn against it leaves 100 in the old direction (-400
    // to -100), and the next flips the sign (-100 to 100).
    for (const Step& step : steps)
    {
        frame(0, 0, step.wheel);
        EXPECT_FLOAT_EQ(rig->getRates().z, step.zoomRate) << "after wheel " << step.wheel;
    }
    // From -100 the outward turns give 100, 300, 500, 700, 900 and then the cap, so ten turns
    // reach it and also show that it holds.
    for (int i = 0; i < 10; ++i)
        frame(0, 0, -120);
    EXPECT_FLOAT_EQ(rig->getRates().z, 1000.0f) << "the wheel's zoom rate stops at 1000";
}

TEST_F(OmniCamTest, ZoomStaysBetweenTheLimitsAndBacksOutOfThem)
{
    struct Case
    {
        const char* what;
        float distance;
        int wheel;
        float expectedDistance;
        float expectedRate;
    };
    // Limits 100..2000, zoom speed 200, one frame of 0.1 s.
    const Case cases[] = {
        {"free zoom moves", 1000.0f, 120, 980.0f, -200.0f},
        {"zoom in past the minimum is refused", 110.0f, 120, 110.0f, 0.0f},
        {"zoom out past the maximum is refused", 1990.0f, -120, 1990.0f, 0.0f},
        {"below the minimum backs out at shortfall + 200", 40.0f, 0, 40.0f + (60.0f + 200.0f) * 0.1f, 0.0f},
        {"above the maximum comes in at excess + 200", 2100.0f, -120, 2100.0f - (100.0f + 200.0f) * 0.1f, 0.0f},
    };
    // The first case moves 200 x 0.1 = 20 closer. From 110 the same step would end at 90, below
    // 100, so the distance stays and the rate drops to 0. Starting outside the limits, the rig
    // returns by itself: 40 is 60 short, giving 260 x 0.1 = 26 and a distance of 66. From 2100 it
    // comes in by 30 to 2070, even with the wheel turned outward.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        orbitingRig<OmniCam>(c.distance);
        frame(0, 0, c.wheel, 0.1f);
        EXPECT_NEAR(rig->getDistance(), c.expectedDistance, 1e-3f);
        EXPECT_FLOAT_EQ(rig->getRates().z, c.expectedRate);
    }
}

TEST_F(OmniCamTest, OrbitPitchNeverLeavesSeventyFiveDegreesAndYawWrapsToZero)
{
    for (const int push : {30, -30})
    {
        SCOPED_TRACE(push);
        orbitingRig<OmniCam>();
        // Ten seconds of steady pushing, checked in every frame so that even a brief overshoot
        // fails.
        for (int i = 0; i < 600; ++i)
        {
            frame(0, push, 0);
            ASSERT_LE(std::abs(degreesOf(rig->getPitch())), 75.0f + 1e-3f);
        }
        EXPECT_NEAR(degreesOf(rig->getPitch()), push > 0 ? 75.0f : -75.0f, 1e-3f);
        // The camera sits on the orbit and looks at the target.
        EXPECT_NEAR(rig->getPosition().distance(target->_getDerivedPosition()), 1000.0f, 0.5f);
        // An Ogre camera looks along its local negative Z. A dot product above 0.999 means less
        // than about 2.6 degrees off the target.
        const Ogre::Vector3 view = rig->getOrientation() * Ogre::Vector3::NEGATIVE_UNIT_Z;
        const Ogre::Vector3 toTarget = (target->_getDerivedPosition() - rig->getPosition()).normalisedCopy();
        EXPECT_GT(view.dotProduct(toTarget), 0.999f);
    }

    orbitingRig<OmniCam>();
    // Going up, 359 + 20 passes 360 and the yaw snaps to 0 instead of 19. Going down, 1 - 20 keeps
    // its remainder and gives 341.
    rig->setOrbitAngles(Ogre::Math::DegreesToRadians(359.0f), 0.0f);
    frame(4, 0, 0, 0.1f); // 200 degrees per second for 0.1 s: past 360
    EXPECT_FLOAT_EQ(rig->getYaw(), 0.0f) << "wraps to 0, not to the excess";
    rig->setOrbitAngles(Ogre::Math::DegreesToRadians(1.0f), 0.0f);
    frame(-4, 0, 0, 0.1f);
    EXPECT_NEAR(degreesOf(rig->getYaw()), 341.0f, 1e-2f);
}

TEST_F(OmniCamTest, PreviewCirclesAtTheSameSpeedAtAnyFrameRate)
{
    for (const float fps : {20.0f, 30.0f, 60.0f, 144.0f})
    {
        SCOPED_TRACE(fps);
        orbitingRig<RttCam>(500.0f);
        const Ogre::Vector3 start = rig->getPosition();
        // As many frames as the rate, each 1/fps long, make one second, so the yaw must equal the
        // circling rate in degrees per second.
        for (int i = 0; i < static_cast<int>(fps); ++i)
            rig->update(1.0f / fps);
        EXPECT_NEAR(degreesOf(rig->getYaw()), RttCam::circlingRate, 0.01f);
        EXPECT_GT(rig->getPosition().distance(start), 50.0f) << "the preview moved";
    }
}

TEST_F(OmniCamTest, FlungOrbitComesToRestAlikeAtThirtyAndSixtyFramesPerSecond)
{
    float restYaw[2] = {};
    const float rates[2] = {30.0f, 60.0f};
    for (int run = 0; run < 2; ++run)
    {
        orbitingRig<OmniCam>();
        const float dt = 1.0f / rates[run];
        frame(4, 0, 0, dt); // 200 degrees per second, then let go
        for (int i = 0; i < static_cast<int>(rates[run]); ++i)
            frame(0, 0, 0, dt);
        // The slowdown has to stop at exactly zero: 200 / 300 is about 0.67 s, and the frames left
        // over must not push the rate below it.
        EXPECT_FLOAT_EQ(rig->getRates().x, 0.0f) << rates[run] << " fps: stopped within a second";
        restYaw[run] = degreesOf(rig->getYaw());
    }
    // 200 degrees per second slowing by 300 each second turns about 67 degrees.
    EXPECT_NEAR(restYaw[0], restYaw[1], 4.0f);
    // The angle is 200 x 200 / (2 x 300) = 66.7. The tolerance leaves room for the coarser steps
    // of whole frames.
    EXPECT_NEAR(restYaw[1], 66.7f, 4.0f);
}

TEST_F(OmniCamTest, KeyRatesCountAsHeldOnlyInTheFramesTheKeyIsDown)
{
    rig = std::make_unique<OmniCam>(scene, "rigCamera");
    rig->setFreelook();
    // The key call counts for one update only, so a key that stays down has to repeat it in each
    // frame.
    rig->beginYawRight();
    rig->update(FRAME);
    EXPECT_FLOAT_EQ(rig->getRates().x, 100.0f);
    rig->update(FRAME);
    EXPECT_LT(rig->getRates().x, 100.0f) << "the next frame without the key decays";
}

TEST_F(OmniCamTest, TransitionRunsUntilEveryGoalIsMetAndMouseInputEndsIt)
{
    orbitingRig<OmniCam>(100.0f);
    rig->setTargetAngles(0.0f, 0.0f, 500.0f, false); // angles already there, distance not
    frame(0, 0, 0);
    EXPECT_TRUE(rig->isTransitioning());
    // A single count of mouse movement is enough to end the transition, long before the distance
    // reaches 500.
    frame(1, 0, 0);
    EXPECT_FALSE(rig->isTransitioning());
}

TEST_F(OmniCamTest, FocusFlightKeepsAFloorSpeedOfOneHundredPerAxis)
{
    rig = std::make_unique<OmniCam>(scene, "rigCamera");
    rig->focusOnPosition(Ogre::Vector3(30.0f, 0.0f, 0.0f));
    EXPECT_EQ(rig->getMode(), CAMERA_FOCUS_POSITION);
    rig->update(0.05f); // diff x dt would be 1.5; the floor is 5
    EXPECT_NEAR(rig->getAnchorNode()->getPosition().x, 5.0f, 1e-4f);
    // 25 units are left and ten frames at the floor speed could cover 50, so the anchor has time
    // to arrive. The bound of 10 allows for stepping past the point.
    for (int i = 0; i < 10; ++i)
        rig->update(0.05f);
    EXPECT_LT(rig->getAnchorNode()->getPosition().distance(Ogre::Vector3(30.0f, 0.0f, 0.0f)), 10.0f);
    EXPECT_EQ(rig->getMode(), CAMERA_FOCUS_POSITION) << "the base rig stays at the point";
}

TEST_F(OmniCamTest, PlanePickHitsTheHeightAndMissesWhenLookingAway)
{
    rig = std::make_unique<OmniCam>(scene, "rigCamera");
    rig->setPosition(Ogre::Vector3(0.0f, 100.0f, 0.0f));
    rig->getPitchNode()->pitch(Ogre::Degree(-90.0f)); // straight down
    const Ogre::Vector3 hit = rig->pickPlanePoint(0.5f, 0.5f, 20.0f);
    EXPECT_NEAR(hit.y, 20.0f, 1e-3f);
    EXPECT_NEAR(hit.x, 0.0f, 1e-3f);
    EXPECT_NEAR(hit.z, 0.0f, 1e-3f);
    // From a height of 100 looking down, a plane at 200 is never met, and a miss is returned as
    // the zero vector.
    EXPECT_EQ(rig->pickPlanePoint(0.5f, 0.5f, 200.0f), Ogre::Vector3::ZERO) << "the plane is behind the camera";
}

TEST_F(OmniCamTest, MapRigDeletedThroughTheBaseRemovesItsMarker)
{
    rig = std::make_unique<MapCam>(scene, "rigCamera");
    auto* map = static_cast<MapCam*>(rig.get());
    ASSERT_NE(map->getMarker(), nullptr);
    EXPECT_TRUE(scene->hasEntity("camFrameOfReference"));
    // Relies on a virtual destructor in the base. Ogre entity names are unique within a scene, so
    // a marker left behind would block the next one of that name.
    rig.reset(); // through OmniCam*
    EXPECT_FALSE(scene->hasEntity("camFrameOfReference"));
    EXPECT_FALSE(scene->hasSceneNode("rigCameramainNode"));
}

TEST_F(OmniCamTest, MapOrbitOfANodeWithoutItsEntityIsLoggedAndKeepsTheMinimum)
{
    LogCollector log;
    Ogre::LogManager::getSingleton().getDefaultLog()->addListener(&log);
    // The helper already orbits the target once, so the listener is in place before the rig is
    // built.
    auto* map = orbitingRig<MapCam>();
    map->orbit(target, false);
    Ogre::LogManager::getSingleton().getDefaultLog()->removeListener(&log);
    EXPECT_NE(log.text.find("orbitTarget"), std::string::npos);
    EXPECT_EQ(map->getMode(), CAMERA_ORBIT);
    EXPECT_FLOAT_EQ(map->getMinDistance(), 100.0f);
    EXPECT_EQ(map->getParentNode(), target);
}

TEST_F(OmniCamTest, MapOrbitSizesItselfOnALargeEntityBeforeFlying)
{
    // The entity carries the same name as its node, which is what the target in the test above
    // lacks. The marker's mesh is borrowed because the fixture has already generated it.
    Ogre::Entity* rock = scene->createEntity("bigRock", "camFrameOfReference.mesh");
    Ogre::SceneNode* rockNode = scene->getRootSceneNode()->createChildSceneNode("bigRock", Ogre::Vector3(500, 0, 0));
    rockNode->setScale(Ogre::Vector3(1.0f)); // the entity's own box decides
    rockNode->attachObject(rock);
    const Ogre::Vector3 size = rock->getBoundingBox().getSize();
    auto* map = orbitingRig<MapCam>();
    // Asking for a flight gives the focus mode instead of the orbit mode, yet the minimum distance
    // is already the longest side of the box before any update runs.
    map->orbit(rockNode, true);
    EXPECT_FLOAT_EQ(map->getMinDistance(), std::max({size.x, size.y, size.z}));
    EXPECT_EQ(map->getMode(), CAMERA_FOCUS_OBJECT);
}

TEST_F(OmniCamTest, PointerAtTheScreenEdgeSwitchesTheMapRigToPanning)
{
    auto* map = orbitingRig<MapCam>();
    map->focusOnObject(target);
    ASSERT_EQ(map->getMode(), CAMERA_FOCUS_OBJECT);
    // No mouse movement is needed: the pointer position alone, just short of the right edge at
    // 1.0, breaks off the focus on the target.
    map->mouseInput(0, 0, 0, 0.999f, 0.5f);
    EXPECT_EQ(map->getMode(), CAMERA_MAP_MOVE);
    EXPECT_TRUE(map->getMarker()->getVisible());
    const Ogre::Vector3 anchorAt = map->getAnchorNode()->getPosition();
    map->update(0.1f);
    EXPECT_GT(map->getAnchorNode()->getPosition().distance(anchorAt), 1.0f) << "the edge pans the map";
}

} // namespace
