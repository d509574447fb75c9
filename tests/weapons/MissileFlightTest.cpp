// Missile flight: coasting and activation, the point flown at without a target, a target or launcher
// leaving mid-flight, and the MIRV release. Fixed frame times, seeded random numbers.
#include <cmath>

#include "WeaponFixture.h"
#include "common/StringId.h"
#include "data/MissileDefinition.h"
#include "weapons/Missile.h"
#include "world/WorldManager.h"

using namespace weapontest;

namespace {

// Flies missiles frame by frame and checks their state between the frames. Two tests launch a
// fixture missile with a changed record and update it alone; the other two launch through the
// world, which then moves, pools and releases the missiles. Launch data comes from firingFrom in
// both. The world's missiles are found by pool, and a pool may not exist yet, so a null result
// here means that no such pool has been made.
const MissilePool* poolOf(const WorldManager* world, const char* missileID)
{
    for (const MissilePool& pool : world->getMissilePools())
        if (pool.missileID == hashString(missileID))
            return &pool;
    return nullptr;
}

bool sameRotation(const Ogre::Quaternion& a, const Ogre::Quaternion& b)
{
    // A quaternion and its negative are the same rotation, hence the absolute value. The dot
    // product is the cosine of half the angle between them, so a limit of 1 - 1e-5 lets about half
    // a degree pass.
    return std::fabs(a.Dot(b)) > 1.0f - 1e-5f;
}

} // namespace

class MissileFlightTest : public WeaponFixture
{
protected:
    // Ships that a test later destroys come from the world itself, so that destroyObject can take
    // them out again. The result may be null and is asserted by the callers.
    Ship* spawn(const char* name, const Ogre::Vector3& at)
    {
        return static_cast<Ship*>(world->spawnShip(uniqueName(name), name, hashString("kvFighter"), false,
                                                   Ogre::Quaternion::IDENTITY, at, hashString("player"), false));
    }

    // The launcher must not be null, since its node and orientation are read here. The target may
    // be null, which gives an unguided launch.
    MissileFiring firingFrom(PhysicalObject* launcher, PhysicalObject* target)
    {
        MissileFiring firing;
        firing.launcher = launcher;
        firing.target = target;
        firing.node = launcher->getSceneNode();
        firing.offset = Ogre::Vector3(0, 0, -30);
        firing.orientation = launcher->getOrientation();
        return firing;
    }
};

TEST_F(MissileFlightTest, ZeroActiveTimeActivatesOnTheFirstUpdateAndZeroCruiseTimeIsInstant)
{
    MissileDefinition* record = missileRecord(MISSILE_BASIC);
    record->timeTillActive = 0.0f;
    record->timeTillCruise = 0.0f;
    record->initialLife = 5.0f;
    // One guided frame has to turn the missile by more than the half degree that sameRotation lets
    // pass, so the rates are set here and not left to the record.
    record->turnRates = Ogre::Vector3(120.0f, 120.0f, 120.0f);
    Missile* missile = makeMissile(MISSILE_BASIC, Ogre::Vector3(0, 500, 0), record);
    Ship* launcher = makeShip(Ogre::Vector3::ZERO);
    PhysicalObject* target = makeShip(Ogre::Vector3(300, 0, -300));
    missile->launch(firingFrom(launcher, target));
    const float life = missile->getLife();
    const Ogre::Quaternion facing = missile->getOrientation();
    EXPECT_FALSE(missile->isMissileActive());

    EXPECT_FALSE(missile->update(FRAME));
    EXPECT_TRUE(missile->isMissileActive());
    EXPECT_FLOAT_EQ(missile->getLife(), life) << "the first update only activates";
    EXPECT_TRUE(sameRotation(missile->getOrientation(), facing)) << "no turn before activation";

    EXPECT_FALSE(missile->update(FRAME));
    EXPECT_FLOAT_EQ(missile->getLife(), life - FRAME);
    EXPECT_FALSE(sameRotation(missile->getOrientation(), facing)) << "guided from the second update on";
    // With a cruise time of zero, a plain speed divided by time would be infinite.
    EXPECT_TRUE(std::isfinite(missile->getAcceleration()));
    EXPECT_NEAR(missile->getLocalVelocity().z, -missile->getMaxSpeed(), 1e-3f) << "no cruise time: at once";
}

TEST_F(MissileFlightTest, WithoutTargetTheMissileChasesAPointRunningAheadOfItsLauncher)
{
    MissileDefinition* record = missileRecord(MISSILE_BASIC);
    record->timeTillActive = 0.0f;
    Missile* missile = makeMissile(MISSILE_BASIC, Ogre::Vector3(0, 500, 0), record);
    Ship* launcher = makeShip(Ogre::Vector3(100, 0, 0));
    missile->launch(firingFrom(launcher, nullptr));
    EXPECT_EQ(missile->getNoTargetPoint(), Ogre::Vector3(100, 0, -20));

    missile->update(FRAME); // activates
    // The launcher turns to face -X: the point runs on along its new heading.
    launcher->setOrientation(Ogre::Quaternion(Ogre::Degree(90), Ogre::Vector3::UNIT_Y));
    missile->update(FRAME);
    // The point starts 20 ahead of the launcher and runs at five times the missile's top speed.
    // Only one frame of travel is expected, along -X, and z is still -20: the activating update
    // did not move the point along the old heading.
    const Ogre::Vector3 expected(100 - 5 * missile->getMaxSpeed() * FRAME, 0, -20);
    EXPECT_LT(missile->getNoTargetPoint().distance(expected), 1e-3f);
}

TEST_F(MissileFlightTest, TargetOrLauncherLeavingMidFlightLeavesTheMissileFlyingStraightOn)
{
    Ship* launcher = spawn("launcher", Ogre::Vector3::ZERO);
    // The target lies about 7.6 degrees off the launch line (400 across, 3000 ahead), so the
    // missile has something to steer for until the target goes.
    Ship* target = spawn("target", Ogre::Vector3(400, 0, -3000));
    ASSERT_TRUE(launcher && target);
    Missile* missile = world->launchMissile(hashString("kvMissile"), firingFrom(launcher, target));
    ASSERT_NE(missile, nullptr);
    runWorld(0.6f);
    ASSERT_TRUE(missile->isMissileActive());

    world->destroyObject(target, true, true);
    EXPECT_EQ(missile->getTarget(), nullptr);
    EXPECT_FALSE(missile->hasTarget());
    EXPECT_EQ(missile->getTargetName(), "NONE");
    world->destroyObject(launcher, true, true);
    EXPECT_EQ(missile->getLauncher(), nullptr);

    const Ogre::Quaternion heading = missile->getOrientation();
    const Ogre::Vector3 from = missile->getPosition();
    runWorld(0.5f);
    EXPECT_EQ(poolOf(world, "kvMissile")->active, std::vector<Missile*>{missile}) << "still in flight";
    EXPECT_TRUE(sameRotation(missile->getOrientation(), heading)) << "it holds its heading";
    EXPECT_GT(from.distance(missile->getPosition()), 100.0f);
}

TEST_F(MissileFlightTest, MirvReleasesItsChildrenAtGrowingAnglesUnderItsLauncher)
{
    Ship* launcher = spawn("launcher", Ogre::Vector3::ZERO);
    Ship* target = spawn("target", Ogre::Vector3(0, 0, -30000));
    ASSERT_TRUE(launcher && target);
    Missile* carrier = world->launchMissile(hashString("kvMirvMissile"), firingFrom(launcher, target));
    ASSERT_NE(carrier, nullptr);
    // Stops in the frame in which the warhead pool first appears, before later frames can steer
    // the children away from their release angles. The 600 frames only bound the wait.
    for (int frame = 0; frame < 600 && !poolOf(world, "kvMirvWarhead"); ++frame)
        world->update(FRAME);
    const MissilePool* children = poolOf(world, "kvMirvWarhead");
    ASSERT_NE(children, nullptr) << "the carrier released its warheads";
    EXPECT_TRUE(poolOf(world, "kvMirvMissile")->active.empty()) << "the carrier ended as it released them";

    const int count = carrier->getMissileDefinition()->mirvCount;
    ASSERT_EQ(static_cast<int>(children->active.size()), count);
    const Ogre::Quaternion parent = carrier->getOrientation();
    // Child i is turned by i steps plus a random part. With a count of 5 the step would be 5
    // degrees: the first child gets 5 to 29 degrees, the second 10 to 34.
    const float step = 25.0f / static_cast<float>(count);
    for (int i = 1; i <= count; ++i)
    {
        const Missile* child = children->active[static_cast<size_t>(i - 1)];
        SCOPED_TRACE("child " + std::to_string(i));
        EXPECT_EQ(child->getLauncher(), launcher) << "the carrier's launcher, not the pooled carrier";
        EXPECT_EQ(child->getTarget(), target);
        // Some sign and spread of 0 to 24 whole degrees about each axis must give the child's turn.
        bool found = false;
        for (int r1 = 0; r1 < 25 && !found; ++r1)
            for (int r2 = 0; r2 < 25 && !found; ++r2)
                for (float s1 : {-1.0f, 1.0f})
                    for (float s2 : {-1.0f, 1.0f})
                    {
                        // The turn stands to the left of the parent's orientation, so it is made
                        // about the world's axes and not the carrier's own. All 2500 combinations
                        // of sign and spread may be tried.
                        const Ogre::Quaternion turn =
                            Ogre::Quaternion(Ogre::Degree(s1 * (i * step + r1)), Ogre::Vector3::UNIT_X) *
                            Ogre::Quaternion(Ogre::Degree(s2 * (i * step + r2)), Ogre::Vector3::UNIT_Y);
                        found = found || sameRotation(child->getOrientation(), turn * parent);
                    }
        EXPECT_TRUE(found);
    }
}
