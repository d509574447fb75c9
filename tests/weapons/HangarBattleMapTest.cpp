// The carrier battle map headless: carriers launch their fighters into a fight of missile and turret
// ships and stations, and the bays' fighters are still theirs after a save and load mid-battle.
#include <memory>
#include <string>
#include <vector>

#include "EventRecorder.h"
#include "SaveDriver.h"
#include "WeaponFixture.h"
#include "ai/ShipAIManager.h"
#include "common/Files.h"
#include "common/XmlValues.h"
#include "ships/Ship.h"
#include "weapons/Hangar.h"
#include "world/WorldManager.h"

namespace weapontest {
namespace {

// Loads a carrier battle from its map file, sets every ship to pursue with its AI on, launches all
// fighters of two carriers and lets the world run. It then saves that world to text, deletes it
// and loads the text into a new one. One carrier's fighters are compared by name across the save,
// because the ship objects of the first world no longer exist by then.
const char* const MapFile = "02-carrierClash.xml";

class HangarBattleMapTest : public WeaponFixture
{
protected:
    Ship* ship(const std::string& name) const { return dynamic_cast<Ship*>(world->findObjectByName(name)); }

    // A carrier that is gone from the world gives an empty list, so its loss shows as a failed
    // expectation; a carrier that is found must have a hangar.
    std::vector<std::string> fighterNames(const std::string& carrierName) const
    {
        std::vector<std::string> names;
        if (Ship* carrier = ship(carrierName))
            for (const PhysicalObject* fighter : carrier->getHangar()->getFighters())
                names.push_back(fighter->getName());
        return names;
    }

    std::vector<char> buffer;
    XmlDocument map;
    // The second world gets a raw pointer to this recorder, so it is a member and outlives the
    // test body.
    std::unique_ptr<worldtest::EventRecorder> freshEvents;
};

TEST_F(HangarBattleMapTest, CarriersLaunchIntoTheFightAndKeepTheirFightersAcrossASave)
{
    buffer = readTextFile("Data/InstantAction", MapFile);
    parseXmlDocument(map, buffer, MapFile);
    ASSERT_TRUE(world->loadMap(&map, MapFile));
    EXPECT_EQ(world->getStations().size(), 5u);
    ASSERT_GE(world->getShips().size(), 8u);
    for (PhysicalObject* object : world->getShips())
    {
        auto* each = static_cast<Ship*>(object);
        each->setPlayerShip(false);
        // Pursuit: under the default posture an attack beyond the aggressive range is given up.
        each->setAIPosture(AI_POSTURE_PURSUE);
        each->setAIActiveAndEngageTarget(true);
    }
    for (const char* carrier : {"Bastion", "Brood"})
    {
        ASSERT_NE(ship(carrier), nullptr) << carrier;
        ASSERT_NE(ship(carrier)->getHangar(), nullptr) << carrier;
        ship(carrier)->launchAllFighters();
    }
    runWorld(10.0f);

    for (const char* carrier : {"Bastion", "Brood"})
        EXPECT_GE(fighterNames(carrier).size(), 3u) << carrier << " has fighters out";
    int hurt = 0;
    for (PhysicalObject* object : world->getShips())
        hurt += object->getHealthFraction() < 1.0f;
    EXPECT_GE(hurt, 2) << "the fleets are shooting at each other";

    const std::vector<std::string> bastionFighters = fighterNames("Bastion");
    const std::string saved = worldtest::saveWorld(*world);
    // Both worlds are built on the same two scenes, so the old one goes before the new one is
    // made.
    delete world;
    world = nullptr;
    freshEvents = std::make_unique<worldtest::EventRecorder>();
    world = new WorldManager(scene, tacticalScene, freshEvents.get());
    worldtest::SaveDocument save(saved);
    worldtest::loadWorld(*world, &save.document);
    // Vector equality also checks count and order, so the loaded bay must list the same names in
    // the same sequence.
    EXPECT_EQ(fighterNames("Bastion"), bastionFighters);
    runWorld(2.0f);
    EXPECT_NE(ship("Bastion"), nullptr);
}

} // namespace
} // namespace weapontest
