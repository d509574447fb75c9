// A ship's cargo: what its bays and docks add up to, taking from them, docking on contact and letting
// pods, asteroids and carried ships go again.
#include <gtest/gtest.h>

#include "ShipFixture.h"
#include "common/StringId.h"
#include "ships/ShipDocks.h"
#include "world/CargoPod.h"
#include "world/WorldManager.h"

using namespace shiptest;

namespace {

// Sets the amount outright instead of adding to it, and takes any resource type, so a test can put
// a load in a bay that is not of that type.
void fill(CargoBay* bay, int type, int amount)
{
    bay->getStorage().setAmount(type, amount);
}

} // namespace

class CargoShipTest : public ShipFixture
{
protected:
    // Spawns a pod for the player's faction and loads it with its bay's own type, so podID alone
    // decides which resource the amount becomes. The pod has no target yet; a test that wants it
    // taken aboard must set one.
    CargoPod* pod(const char* podID, const std::string& name, int amount, const Ogre::Vector3& at)
    {
        auto* made = static_cast<CargoPod*>(
            world->spawnCargoPod(name, name, hashString(podID), Ogre::Quaternion::IDENTITY, at, hashString("player")));
        int load = amount;
        made->getCargoBay().getStorage().addResource(made->getCargoBay().getType(), load);
        return made;
    }
};

TEST_F(CargoShipTest, TotalsComeFromThePodDocksOrElseFromEveryBay)
{
    // A transport has two pod docks: its cargo bays do not count.
    Ship* transport = spawn("kvTransport", "Hauler");
    // A large, odd amount that would show at once if the bays were added in: the total would be
    // 1041 instead of 30 + 12 = 42.
    fill(transport->getCargoBays()[2], RESOURCE_ORE, 999);
    fill(transport->getPodDocks()[0], RESOURCE_ORE, 30);
    fill(transport->getPodDocks()[1], RESOURCE_ORE, 12);
    fill(transport->getPodDocks()[1], RESOURCE_ENERGY, 7);
    EXPECT_EQ(transport->getOre(), 42);
    EXPECT_EQ(transport->getEnergy(), 7);
    EXPECT_EQ(transport->getResourceCapacity(RESOURCE_ORE), 2000);
    EXPECT_EQ(transport->getResourceCapacity(RESOURCE_CREW), 100);

    // A drone has none: every bay counts, whatever its type.
    Ship* drone = spawn("kvOreDrone", "Drone", "player", Ogre::Vector3(0, 0, 500));
    // Guards the premise of this half: with even one pod dock the bays would be left out of the
    // totals.
    ASSERT_EQ(drone->getPodDockCount(), 0);
    fill(drone->getCargoBays()[0], RESOURCE_ORE, 40);
    fill(drone->getCargoBays()[0], RESOURCE_FOOD, 3);
    EXPECT_EQ(drone->getOre(), 40);
    // Despite its name, this call also falls back to the bays when the ship has no pod docks.
    EXPECT_EQ(drone->getPodDockResource(RESOURCE_FOOD), 3);
    // Amounts count whatever the bay's type, but capacity does not: the same ship has room for 200
    // ore and none for energy.
    EXPECT_EQ(drone->getResourceCapacity(RESOURCE_ORE), 200);
    EXPECT_EQ(drone->getResourceCapacity(RESOURCE_ENERGY), 0);
    EXPECT_TRUE(drone->hasCargoBays());
    EXPECT_TRUE(drone->hasFreeOreDock());
    EXPECT_FALSE(drone->hasFreePodDock());
    EXPECT_FALSE(drone->hasFreeShipDock());
}

TEST_F(CargoShipTest, TakingWalksTheBaysUntilTheAmountIsGathered)
{
    Ship* ship = spawn("kvTransport");
    fill(ship->getCargoBays()[0], RESOURCE_ORE, 300);
    fill(ship->getCargoBays()[1], RESOURCE_ORE, 400);
    // The first bay gives all its 300 and the second the missing 200, which leaves 200 there. This
    // call works on the bays even though the transport has pod docks.
    EXPECT_EQ(ship->takeFromCargoBays(RESOURCE_ORE, 500), 500);
    EXPECT_EQ(ship->getCargoBays()[0]->getStorage().getAmount(RESOURCE_ORE), 0);
    EXPECT_EQ(ship->getCargoBays()[1]->getStorage().getAmount(RESOURCE_ORE), 200);
    EXPECT_EQ(ship->takeFromCargoBays(RESOURCE_ORE, 1000), 200) << "what there is";
    EXPECT_EQ(ship->takeFromCargoBays(RESOURCE_ORE, 10), 0);
}

TEST_F(CargoShipTest, PodFliesToItsShipDocksAndIsLaunchedAgainWithItsLoad)
{
    Ship* transport = spawn("kvTransport", "Hauler", "player", Ogre::Vector3(0, 0, 0));
    Ship* destination = spawn("kvFighter", "Destination", "player", Ogre::Vector3(0, 0, -3000));
    // Straight ahead of the pod (which faces -z), 200 m away at 20 m/s.
    CargoPod* energy = pod("energyPod", "Sparks", 150, Ogre::Vector3(0, 0, 200));
    energy->setTarget(transport);

    // Flown by the world until the contact takes it aboard.
    for (int frame = 0; frame < 60 * 30 && !world->getCargoPods().empty(); ++frame)
        world->update(FRAME);
    ASSERT_TRUE(world->getCargoPods().empty()) << "the pod docked and left the world";
    EXPECT_EQ(transport->getEnergy(), 150);
    EXPECT_EQ(events.pickUps, std::vector<std::string>{"7 Sparks Hauler"});

    // Out again on the dock's side with its load, sent to the transport's target.
    PodDock* dock = transport->getPodDocks()[0];
    ASSERT_FALSE(dock->isFree());
    transport->setTarget(destination);
    // Position and push are read before the launch, while the pod is still docked, so the launched
    // pod is compared with the state it left from. The push is the ship's own velocity plus 10
    // along the dock's side.
    const Ogre::Vector3 eject = dock->getEjectPosition();
    const Ogre::Vector3 push = transport->getLinearVelocity() + dock->getEjectDirection();
    EXPECT_FLOAT_EQ(dock->getEjectDirection().length(), 10.0f);
    // The launch goes by resource type: asking for food must leave the docked energy pod where it
    // is.
    transport->launchPod(RESOURCE_FOOD, true);
    EXPECT_TRUE(world->getCargoPods().empty()) << "no food pod aboard";
    transport->launchPod(RESOURCE_ENERGY, true);
    ASSERT_EQ(world->getCargoPods().size(), 1u);
    auto* launched = static_cast<CargoPod*>(world->getCargoPods()[0]);
    EXPECT_EQ(launched->getName(), "Sparks");
    EXPECT_EQ(launched->getCargoBay().getStorage().getAmount(RESOURCE_ENERGY), 150);
    // The pod was aimed at the transport when it came in; its new target is the one the transport
    // was given before the launch.
    EXPECT_EQ(launched->getTarget(), destination);
    EXPECT_TRUE(launched->getPosition().positionEquals(eject, 0.01f));
    EXPECT_TRUE(launched->getLinearVelocity().positionEquals(push, 0.01f)) << "pushed away on the dock's side";
    EXPECT_TRUE(dock->isFree());
    EXPECT_TRUE(dock->isEmpty());
}

TEST_F(CargoShipTest, PodThatFindsNoFreeDockEmptiesIntoTheBays)
{
    Ship* drone = spawn("kvOreDrone", "Drone");
    CargoPod* ore = pod("orePod", "Rocks", 120, Ogre::Vector3(0, 0, -300));
    // The pod's target decides whether the drone takes it. The stranger below has none and keeps
    // its 10 ore on the same contact.
    ore->setTarget(drone);
    // The contact is reported by hand, so no flight is needed. The drone has no pod docks, which
    // sends the 120 ore into its bay.
    drone->onCollision(ore);
    EXPECT_EQ(drone->getOre(), 120);
    EXPECT_TRUE(ore->isEmpty());
    EXPECT_TRUE(ore->update(FRAME)) << "an emptied pod is finished";

    // A pod meant for someone else passes by.
    CargoPod* stranger = pod("orePod", "Stranger", 10, Ogre::Vector3(0, 0, -600));
    drone->onCollision(stranger);
    EXPECT_FALSE(stranger->isEmpty());
}

TEST_F(CargoShipTest, ReleasedAsteroidComesBackWithoutTheOreTaken)
{
    Ship* drone = spawn("kvOreDrone", "Drone");
    PhysicalObject* rock = world->spawnAsteroid("Nugget", "Ore Rock", hashString("asteroidOre"),
                                                Ogre::Quaternion::IDENTITY, Ogre::Vector3(0, 0, -40));
    drone->setTarget(rock);
    drone->onCollision(rock);
    // Docking only marks the asteroid for removal; the next world update takes it out. After that
    // the test finds it by name and no longer uses the old pointer.
    ASSERT_TRUE(rock->isRemoveNow());
    world->update(FRAME);
    ASSERT_EQ(world->findObjectByName("Nugget"), nullptr);

    drone->releaseAsteroids();
    PhysicalObject* back = world->findObjectByName("Nugget");
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(getAsteroidOre(back), 0) << "its ore is in the dock";
    // Releasing frees the dock for another asteroid but leaves the 50 ore in its storage, so a
    // free dock is not necessarily an empty one.
    EXPECT_EQ(drone->getOreDocks()[0]->getStorage().getAmount(RESOURCE_ORE), 50);
    EXPECT_TRUE(drone->getOreDocks()[0]->isFree());

    // Picked up again it brings nothing; the ore aboard is taken once.
    drone->setTarget(back);
    drone->onCollision(back);
    // Still 50 after the second pickup: the rock came back with 0 ore, so nothing was added.
    // Taking the ore empties the storage but does not let the asteroid go.
    EXPECT_EQ(drone->takeOreFromOreDocks(), 50);
    EXPECT_EQ(drone->takeOreFromOreDocks(), 0);
    EXPECT_FALSE(drone->getOreDocks()[0]->isFree()) << "the asteroid stays aboard";
}

TEST_F(CargoShipTest, CarriedShipIsReleasedUnderItsNameToFollowTheCarrier)
{
    Ship* capture = spawn("kvCaptureShip", "Grabber");
    Ship* fighter = spawn("kvFighter", "Caught", "pirates", Ogre::Vector3(0, 0, -60));
    // The target is set before the contact, as with the asteroid, so that the collision counts as
    // a capture and not a chance touch.
    capture->setTarget(fighter);
    capture->onCollision(fighter);
    ASSERT_TRUE(fighter->isRemoveNow());
    world->update(FRAME);
    ASSERT_EQ(world->findShipByName("Caught"), nullptr);

    capture->releaseDockedShips();
    // Looked up by name again, since the captured fighter left the world with the update above.
    auto* released = static_cast<Ship*>(world->findShipByName("Caught"));
    ASSERT_NE(released, nullptr);
    // The fighter was spawned for the pirates, so a match here shows that the release changed its
    // faction.
    EXPECT_EQ(released->getFactionID(), capture->getFactionID()) << "it comes back on its captor's side";
    EXPECT_TRUE(released->isAIActive());
    EXPECT_TRUE(capture->getShipDocks()[0]->isFree());
}
