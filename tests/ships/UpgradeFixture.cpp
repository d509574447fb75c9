/*
 * Sets up a command ship whose ore and energy are known exactly. SetUp empties these two resources
 * in every bay, so what stock later puts in the first bay is all there is. The manager arrives
 * through the recorded events, and step and runUntilIdle then drive its update by hand.
 */
#include "UpgradeFixture.h"

#include "ships/CargoBay.h"
#include "world/WorldManager.h"

namespace shiptest {

void UpgradeFixture::SetUp()
{
    ShipFixture::SetUp();
    ship = static_cast<Ship*>(world->spawnCommandShip(Ogre::Vector3::ZERO, Ogre::Quaternion::IDENTITY));
    ASSERT_NE(ship, nullptr);
    manager = events.getCommandShip();
    ASSERT_NE(manager, nullptr);
    ASSERT_EQ(manager->getShip(), ship);
    ASSERT_FALSE(ship->getCargoBays().empty());
    for (CargoBay* bay : ship->getCargoBays())
    {
        bay->getStorage().setAmount(RESOURCE_ORE, 0);
        bay->getStorage().setAmount(RESOURCE_ENERGY, 0);
    }
}

void UpgradeFixture::stock(int ore, int energy)
{
    CargoBay* bay = ship->getCargoBays().front();
    bay->setCapacity(1000000);
    bay->getStorage().setAmount(RESOURCE_ORE, ore);
    bay->getStorage().setAmount(RESOURCE_ENERGY, energy);
}

void UpgradeFixture::step(int count, float dt)
{
    for (int i = 0; i < count; ++i)
        manager->update(dt);
}

bool UpgradeFixture::runUntilIdle(int limit)
{
    // The limit keeps an upgrade that never completes from looping forever.
    for (int i = 0; i < limit && manager->getActiveUpgrade(); ++i)
        manager->update(1.0f);
    return manager->getActiveUpgrade() == nullptr;
}

} // namespace shiptest
