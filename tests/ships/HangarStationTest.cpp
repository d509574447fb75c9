// The hangar station: fighters against a near hostile, drones toward loose ore, its own ships taken back
// in with a drone's ore going to the base, a definition without hangars, and its save tail.
#include <memory>
#include <sstream>
#include <vector>

#include <gtest/gtest.h>

#include "SaveDriver.h"
#include "ShipFixture.h"
#include "common/StringId.h"
#include "data/DefinitionManager.h"
#include "data/StationDefinition.h"
#include "ships/Base.h"
#include "ships/HangarStation.h"
#include "ships/ShipDocks.h"
#include "weapons/Hangar.h"
#include "world/WorldManager.h"

using namespace shiptest;

namespace {

// Steps a hangar station by hand through a live world and checks what its two hangars do about
// near hostiles, loose ore and ships coming home. The tests build their stations through
// makeStation, which ties them to the fixture's Base, so launches show in the hangars' counts and
// deliveries in base.ore. Time passes for a station only when a test calls update on it, directly
// or through run. Docking and removal are likewise called straight on the station, without waiting
// for a ship to fly in.
constexpr int ORE = 2;

const StationDefinition* hangarStationDefinition()
{
    return worldtest::gameDefinitions().getStation(hashString("kvHangarStation"));
}

class HangarStationTest : public ShipFixture
{
protected:
    std::unique_ptr<HangarStation> makeStation(const StationDefinition* definition = hangarStationDefinition(),
                                               bool built = true)
    {
        return std::make_unique<HangarStation>(world, uniqueName("Hangar Platform "), "Hangar Platform", &base,
                                               definition, built, Ogre::Quaternion::IDENTITY, Ogre::Vector3::ZERO,
                                               hashString("player"));
    }
    static void run(HangarStation& station, float seconds)
    {
        // Stopping half a frame early absorbs the rounding in the summed float: if the frames add
        // up to a hair under the requested time, the loop still ends there instead of running one
        // more.
        for (float t = 0.0f; t < seconds - FRAME / 2.0f; t += FRAME)
            station.update(FRAME);
    }
    PhysicalObject* oreAsteroid(const Ogre::Vector3& at)
    {
        const std::string name = uniqueName("ore");
        return world->spawnAsteroid(name, name, hashString("asteroidOre"), Ogre::Quaternion::IDENTITY, at);
    }

    // A station enters this base's list when finished and leaves it when destroyed, so the base
    // has to outlive the stations. As a fixture member it outlasts those local to a test body.
    Base base{"Alpha"};
};

} // namespace

TEST_F(HangarStationTest, AFinishedStationHasBothHangarsBeforeItsFirstUpdate)
{
    auto station = makeStation();
    ASSERT_NE(station->getHangar(), nullptr);
    ASSERT_NE(station->getDroneHangar(), nullptr);
    EXPECT_EQ(station->getHangar()->getName(), "platform");
    EXPECT_EQ(station->getDroneHangar()->getName(), "drone");
    EXPECT_EQ(base.stations.size(), 1u);

    auto unfinished = makeStation(hangarStationDefinition(), false);
    EXPECT_EQ(unfinished->getHangar(), nullptr);
    EXPECT_EQ(unfinished->getDroneHangar(), nullptr);
    // Finishing its construction gives it the hangars.
    const float buildTime = hangarStationDefinition()->cost.buildTime;
    // Runs past the build time so the last step surely completes it: a build time of 10 would get
    // 22 steps of 0.5, or 11 seconds.
    for (float t = 0.0f; t < buildTime + 1.0f; t += 0.5f)
        unfinished->update(0.5f);
    EXPECT_TRUE(unfinished->isBuilt());
    EXPECT_NE(unfinished->getHangar(), nullptr);
    EXPECT_NE(unfinished->getDroneHangar(), nullptr);
    // The first station is still alive, so the base lists both.
    EXPECT_EQ(base.stations.size(), 2u);
}

// With loose ore near and no hostile, the drone bay is asked for one drone every two seconds: a drone's
// run out of its tube takes less than that, so each launch starts two seconds after the one before.
TEST_F(HangarStationTest, DronesLaunchTwoSecondsApartWhileOreLiesNear)
{
    auto station = makeStation();
    Hangar* drones = station->getDroneHangar();
    ASSERT_NE(drones, nullptr);
    // Three launches are expected below, so three drones must be docked at the start.
    ASSERT_GE(drones->getDockedCount(), 3);
    ASSERT_NE(oreAsteroid(Ogre::Vector3(0, 0, -900)), nullptr);

    std::vector<float> starts;
    bool launching = false;
    float clock = 0.0f;
    for (int frame = 0; frame < static_cast<int>(5.0f / FRAME); ++frame)
    {
        station->update(FRAME);
        clock += FRAME;
        // Records only the frame in which launching turns from false to true. A launch lasts many
        // frames and would otherwise be counted in each of them.
        if (drones->isLaunching() && !launching)
            starts.push_back(clock);
        launching = drones->isLaunching();
    }
    ASSERT_EQ(starts.size(), 3u) << "at 0, 2 and 4 seconds";
    // The clock is advanced before the check, so a launch in the very first update reads as one
    // FRAME. The tolerance admits that but not a start in the second frame.
    EXPECT_NEAR(starts[0], 0.0f, 1.5f * FRAME);
    EXPECT_NEAR(starts[1] - starts[0], 2.0f, 3.0f * FRAME) << "the count-down ends a frame or two late";
    EXPECT_NEAR(starts[2] - starts[1], 2.0f, 3.0f * FRAME);
}

TEST_F(HangarStationTest, AFighterLeavingTheWorldIsForgottenByItsHangar)
{
    spawn("kvFighter", "Raider", "pirates", Ogre::Vector3(800, 0, 0));
    auto station = makeStation();
    run(*station, 2.5f);
    Hangar* platform = station->getHangar();
    ASSERT_GT(platform->getLaunchedCount(), 0);
    const int launched = platform->getLaunchedCount();
    PhysicalObject* fighter = platform->getFighters().front();
    // The removal is reported by hand while the fighter still exists in the world, so only the
    // hangar's own bookkeeping is tested.
    station->objectRemoved(fighter);
    EXPECT_EQ(platform->getLaunchedCount(), launched - 1);
    // Removing the station itself or an object that is no ship changes nothing.
    station->objectRemoved(station.get());
    station->objectRemoved(oreAsteroid(Ogre::Vector3(0, 0, 900)));
    EXPECT_EQ(platform->getLaunchedCount(), launched - 1);
}

TEST_F(HangarStationTest, ADefinitionWithoutHangarsStillFinishesTheStation)
{
    // Works on a copy, since the definition from the manager is shared with the other tests.
    auto bare = std::make_unique<StationDefinition>(*hangarStationDefinition());
    bare->hangarID = 0;
    bare->droneHangarID = 0;
    auto station = makeStation(bare.get());
    EXPECT_EQ(station->getHangar(), nullptr);
    EXPECT_EQ(station->getDroneHangar(), nullptr);
    // The common finish ran: the base counts the station and the world heard of it.
    EXPECT_EQ(base.stations.size(), 1u);
    // Updating must cope with both hangars being null.
    run(*station, 3.0f);
    EXPECT_FALSE(station->isRemoveNow());
    station.reset();
    EXPECT_TRUE(base.stations.empty());
}

TEST_F(HangarStationTest, AReturningDroneBringsItsOreToTheBase)
{
    auto station = makeStation();
    Ship* drone = spawn("kvOreDrone", "Drone", "player", Ogre::Vector3(0, 0, -300));
    ASSERT_NE(drone, nullptr);
    ASSERT_FALSE(drone->getOreDocks().empty());
    PhysicalObject* rock = oreAsteroid(Ogre::Vector3(0, 0, -400));
    ASSERT_NE(rock, nullptr);
    ASSERT_TRUE(drone->getOreDocks()[0]->dockAsteroid(rock));
    // The load is read back after docking, so the test doesn't depend on how much ore the asteroid
    // yields.
    const int carried = drone->getOreDocks()[0]->getStorage().getAmount(ORE);
    ASSERT_GT(carried, 0);

    // Not one of this station's drones yet: refused.
    EXPECT_FALSE(station->canDock(drone));
    drone->setParentHangar(station.get());
    EXPECT_TRUE(station->canDock(drone));
    Ogre::Vector3 point, direction;
    EXPECT_TRUE(station->getDockPoint(drone, point, direction));

    // Starting above zero shows that the delivery is added to the stock and doesn't replace it: a
    // load of 40 would give 140.
    base.ore = 100;
    const int dockedBefore = station->getDroneHangar()->getDockedCount();
    station->completeDocking(drone);
    EXPECT_EQ(base.ore, 100 + carried);
    EXPECT_EQ(drone->getOreDocks()[0]->getStorage().getAmount(ORE), 0);
    EXPECT_EQ(station->getDroneHangar()->getDockedCount(), dockedBefore + 1);
    // The drone lives on as one more in the docked count, so the ship object itself must go.
    EXPECT_TRUE(drone->isRemoveNow());
}

TEST_F(HangarStationTest, OnlyItsOwnFightersAndDronesAreServed)
{
    auto station = makeStation();
    // Any object other than the station will do as the stranger's parent.
    PhysicalObject* carrier = makeObject(OBJECT_SHIP, Ogre::Vector3(0, 0, 500));
    Ship* corvette = spawn("kvCorvette", "Corvette", "player", Ogre::Vector3(0, 0, -300));
    Ship* stranger = spawn("kvFighter", "Stranger", "player", Ogre::Vector3(0, 0, -350));
    Ship* own = spawn("kvFighter", "Own", "player", Ogre::Vector3(0, 0, -400));
    stranger->setParentHangar(carrier);
    own->setParentHangar(station.get());
    Ogre::Vector3 point, direction;
    EXPECT_FALSE(station->canDock(corvette));
    EXPECT_FALSE(station->getDockPoint(corvette, point, direction));
    EXPECT_FALSE(station->canDock(stranger));
    EXPECT_FALSE(station->getDockPoint(stranger, point, direction));
    EXPECT_TRUE(station->canDock(own));
    EXPECT_TRUE(station->getDockPoint(own, point, direction));

    // Someone else's ship touching the volume, or docking, changes nothing.
    base.ore = 0;
    station->completeDocking(stranger);
    EXPECT_FALSE(stranger->isRemoveNow());
}

// One row of the launch table: what lies near the station, and which hangars should still be
// launching once its checks have settled.
struct LaunchCase
{
    const char* what;
    float hostileDistance; // 0: no hostile
    float oreDistance;     // 0: no ore
    bool hostileNear;
    bool fightersOut;
    bool dronesOut;
};

class HangarStationLaunchTest : public HangarStationTest, public ::testing::WithParamInterface<LaunchCase>
{
};

TEST_P(HangarStationLaunchTest, LaunchesByWhatLiesNear)
{
    const LaunchCase& c = GetParam();
    // Hostile and ore sit on different axes, so they never overlap whatever the distances.
    if (c.hostileDistance > 0.0f)
        spawn("kvFighter", "Raider", "pirates", Ogre::Vector3(c.hostileDistance, 0, 0));
    if (c.oreDistance > 0.0f)
        oreAsteroid(Ogre::Vector3(0, c.oreDistance, 0));
    auto station = makeStation();
    // The first hostile check comes after a second, and a launch under way takes a moment to finish: what
    // launches after that is what the checks decide.
    run(*station, 6.0f);
    // Counts taken halfway leave out early launches, such as a drone sent toward the ore before
    // the hostile was noticed. Only growth after this point is judged.
    const int fighters = station->getHangar()->getLaunchedCount();
    const int drones = station->getDroneHangar()->getLaunchedCount();
    run(*station, 6.0f);
    EXPECT_EQ(station->isHostileNear(), c.hostileNear) << c.what;
    EXPECT_EQ(station->getHangar()->getLaunchedCount() > fighters, c.fightersOut) << c.what;
    EXPECT_EQ(station->getDroneHangar()->getLaunchedCount() > drones, c.dronesOut) << c.what;
}

// Distances of 900 and 1100 bracket the range that counts as near. The first two rows keep the ore
// at 500, so only the hostile decides between fighters and drones.
INSTANTIATE_TEST_SUITE_P(
    Cases, HangarStationLaunchTest,
    ::testing::Values(LaunchCase{"hostile at 900 keeps the drones in", 900.0f, 500.0f, true, true, false},
                      LaunchCase{"hostile at 1100 is not near", 1100.0f, 500.0f, false, false, true},
                      LaunchCase{"ore at 1100 is too far", 0.0f, 1100.0f, false, false, false}));

TEST_F(HangarStationTest, SaveTailBringsBothHangarsBackInOrder)
{
    auto station = makeStation();
    // The hangars get opposite settings, so loading them in the wrong order would fail the checks
    // below.
    station->getHangar()->setAutoLaunch(false);
    station->getDroneHangar()->launch();
    station->setHealth(4321.0f);
    std::ostringstream file;
    station->saveTail(file);
    // The element points into this document, which must therefore stay alive until loadTail has
    // run.
    worldtest::SaveDocument saved(file.str());
    XmlNode* element = saved.document.first_node("station");
    ASSERT_NE(element, nullptr);
    EXPECT_NE(element->first_node("hangar"), nullptr);

    auto loaded = makeStation();
    // The element has to be handed over first, as loadTail takes no argument and reads from what
    // was kept.
    loaded->keepSaveElement(element);
    loaded->loadTail();
    EXPECT_FLOAT_EQ(loaded->getHealth(), 4321.0f);
    EXPECT_FALSE(loaded->getHangar()->isAutoLaunch());
    EXPECT_FALSE(loaded->getHangar()->isLaunchRequested());
    EXPECT_TRUE(loaded->getDroneHangar()->isAutoLaunch());
    EXPECT_TRUE(loaded->getDroneHangar()->isLaunchRequested());
    // Loading uses up the hangar nodes, so none is left after both hangars have been read.
    EXPECT_EQ(element->first_node("hangar"), nullptr);
}
