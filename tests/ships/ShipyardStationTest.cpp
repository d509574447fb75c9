// The shipyard station: its shipyard and launcher from the moment it is finished, a ship paid from the
// base, shown growing while it is built and then launched onto the station, and its save tail.
#include <algorithm>
#include <memory>
#include <sstream>

#include <gtest/gtest.h>

#include "SaveDriver.h"
#include "ShipFixture.h"
#include "common/StringId.h"
#include "data/DefinitionManager.h"
#include "data/StationDefinition.h"
#include "ships/Base.h"
#include "ships/ShipLauncher.h"
#include "ships/Shipyard.h"
#include "ships/ShipyardStation.h"
#include "world/WorldManager.h"

using namespace shiptest;

namespace {

// Builds stations that draw on one shared base and advances them frame by frame. A ship queued at
// the station's shipyard is paid for and shown on the first update, grows with the production time
// and finally appears in the world through the launcher. The save test writes a working station's
// tail, parses it and hands it to a second station, which must then show the same production,
// queue and launch data. Stations keep a pointer to the base, so it has to outlive them.
const StationDefinition* shipyardDefinition()
{
    return worldtest::gameDefinitions().getStation(hashString("kvShipyardStation"));
}
const ShipDefinition* ship(const char* id) { return worldtest::gameDefinitions().getShip(hashString(id)); }

class ShipyardStationTest : public ShipFixture
{
protected:
    // The fixture's own set-up runs first. The base then gets round stocks of 10000, from which
    // the payment test can subtract a ship's cost, and its crew limit before the crew that fills
    // it.
    void SetUp() override
    {
        ShipFixture::SetUp();
        base.energy = base.food = base.ore = 10000;
        base.maxBaseCrew = 500;
        base.setBaseCrew(500);
    }
    std::unique_ptr<ShipyardStation> makeStation(bool built = true, const std::string& name = "Yard One")
    {
        return std::make_unique<ShipyardStation>(world, name, "Shipyard", &base, shipyardDefinition(), built,
                                                 Ogre::Quaternion::IDENTITY, Ogre::Vector3::ZERO, hashString("player"));
    }

    // A member of the fixture, so it is still there when the stations, which are locals of the
    // tests, are destroyed.
    Base base{"Alpha"};
};

} // namespace

TEST_F(ShipyardStationTest, AFinishedStationHasItsShipyardAndLauncherAtOnce)
{
    auto unfinished = makeStation(false, "Yard Zero");
    // An unfinished station has neither part, so callers must expect null from both getters.
    // Adding a buildable ship in that state does nothing and must not crash.
    EXPECT_EQ(unfinished->getShipyard(), nullptr);
    EXPECT_EQ(unfinished->getShipLauncher(), nullptr);
    unfinished->addBuildableShip(ship("kvCarrier")); // nothing to add it to yet
    unfinished.reset();

    auto station = makeStation();
    ASSERT_NE(station->getShipyard(), nullptr);
    ASSERT_NE(station->getShipLauncher(), nullptr);
    const StationDefinition* definition = shipyardDefinition();
    // A shipyard drops unknown and repeated IDs, so equal sizes also show that the station's list
    // in the game data has none.
    EXPECT_EQ(station->getShipyard()->getBuildableShips().size(), definition->buildInfo.shipBuildList.size());
    EXPECT_EQ(station->getLaunchPosition(), definition->buildInfo.dockingArms);
    EXPECT_EQ(station->getLaunchEnd(), definition->buildInfo.dockingArmsEnd);
    EXPECT_EQ(station->getShipLauncher()->getLaunchEnd(), definition->buildInfo.dockingArmsEnd);

    // Research may hand the same ship over twice: listed once.
    const std::size_t before = station->getShipyard()->getBuildableShips().size();
    station->addBuildableShip(ship("kvCarrier"));
    station->addBuildableShip(ship("kvCarrier"));
    station->addBuildableShip(ship("kvFrigate"));
    // Three calls add one entry: the carrier is new but counted once, and the frigate is already
    // on the station's list.
    EXPECT_EQ(station->getShipyard()->getBuildableShips().size(), before + 1);
}

TEST_F(ShipyardStationTest, AQueuedShipIsPaidShownGrowingAndLaunchedOntoTheStation)
{
    auto station = makeStation();
    const ShipDefinition* drone = ship("kvOreDrone");
    ASSERT_TRUE(station->getShipyard()->queueShip(drone));
    // Queueing alone neither starts nor shows anything; production begins with the next update.
    EXPECT_FALSE(station->isShowingBuild());

    station->update(FRAME);
    EXPECT_TRUE(station->isShowingBuild());
    EXPECT_EQ(base.ore, 10000 - drone->cost.ore);
    EXPECT_EQ(base.food, 10000 - drone->cost.food);
    ASSERT_GT(station->getBuildTriangleCount(), 0u);
    const std::vector<std::string> lines = station->getShipyardStatusLines();
    ASSERT_EQ(lines.size(), 1u);
    // Searching backwards from position 0 is a test for a prefix. The remaining time after the
    // name is left out of the comparison.
    EXPECT_EQ(lines[0].rfind("Building: " + drone->name + " ", 0), 0u);

    // Half the manufacturing time shows about half the ship.
    for (float t = 0.0f; t < drone->cost.buildTime / 2.0f; t += FRAME)
        station->update(FRAME);
    // Strictly between nothing and the full count, so a model that appears whole or not at all
    // fails.
    const std::size_t half = station->getBuildTrianglesShown();
    EXPECT_GT(half, 0u);
    EXPECT_LT(half, station->getBuildTriangleCount());

    Ship* launched = nullptr;
    // Stops after 7200 updates, so a ship that never launches fails the assertion below instead of
    // hanging the test.
    for (int frame = 0; frame < 60 * 120 && !launched; ++frame)
    {
        station->update(FRAME);
        // No ship was spawned by the test, so the first one in the world is the one the station
        // launched.
        if (!world->getShips().empty())
            launched = static_cast<Ship*>(world->getShips().front());
    }
    ASSERT_NE(launched, nullptr);
    EXPECT_FALSE(station->isShowingBuild());
    EXPECT_EQ(station->getShipyard()->getBuiltCount(), 1);
    EXPECT_EQ(launched->getShipDefinition(), drone);
    EXPECT_EQ(launched->getFactionID(), hashString("player"));
    // The launch message uses the display name, whereas the status line above uses the plain name.
    EXPECT_EQ(world->getMessage(3), "Ship launched: " + drone->displayName);
}

TEST_F(ShipyardStationTest, SaveTailKeepsProductionQueueAndLaunch)
{
    auto station = makeStation();
    Shipyard* yard = station->getShipyard();
    // Two ships, so that one goes into production and the other still waits in the queue when the
    // station is saved.
    yard->queueShip(ship("kvFrigate"));
    yard->queueShip(ship("kvCorvette"));
    for (int i = 0; i < 60 * 40; ++i)
        station->update(FRAME);
    ASSERT_TRUE(yard->isBuilding());
    // Queued after the updates, so the launcher has had no chance to send it out before the save.
    station->getShipLauncher()->queueShip(hashString("kvFighter"), "Escort", "traders");
    station->getShipLauncher()->setLaunchCount(7);

    std::ostringstream file;
    station->saveTail(file);
    // Owns the parsed nodes, so it must stay alive until loadTail has read the element taken from
    // it.
    worldtest::SaveDocument saved(file.str());
    XmlNode* element = saved.document.first_node("station");
    ASSERT_NE(element, nullptr);

    auto loaded = makeStation(true, "Yard Two");
    // Only hands over the element; loadTail does the reading, so the two calls must come in this
    // order.
    loaded->keepSaveElement(element);
    loaded->loadTail();
    Shipyard* loadedYard = loaded->getShipyard();
    EXPECT_TRUE(loadedYard->isBuilding());
    EXPECT_EQ(loadedYard->getCurrentShip(), ship("kvFrigate"));
    EXPECT_NEAR(loadedYard->getManufacturingTimer(), yard->getManufacturingTimer(), 1e-3f);
    // The frigate left the queue when its production began, so only the corvette is saved as
    // waiting.
    ASSERT_EQ(loadedYard->getQueue().size(), 1u);
    EXPECT_EQ(loadedYard->getQueue().front(), ship("kvCorvette"));
    // The model of the ship in production is shown again, as far grown as the production had come.
    EXPECT_TRUE(loaded->isShowingBuild());
    EXPECT_EQ(loaded->getBuildTrianglesShown(), station->getBuildTrianglesShown());
    ShipLauncher* launcher = loaded->getShipLauncher();
    EXPECT_EQ(launcher->getLaunchCount(), 7);
    ASSERT_EQ(launcher->getQueue().size(), 1u);
    EXPECT_EQ(launcher->getQueue().front().optionalName, "Escort");
    EXPECT_EQ(launcher->getQueue().front().factionIdText, "traders");
}
