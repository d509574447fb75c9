// The shipped command ship in a headless world, its upgrade manager made by the world as the game makes
// it, and cargo bays large enough to hold any amount the tests put in.
#pragma once
#include "ShipFixture.h"
#include "ships/CommandShip.h"
#include "ships/CommandShipUpgrades.h"

namespace shiptest {

class UpgradeFixture : public ShipFixture
{
protected:
    void SetUp() override;

    // Ore and energy in the first bay (its capacity raised to fit).
    void stock(int ore, int energy);
    // The manager's update, repeated count times with dt seconds.
    void step(int count, float dt = 1.0f);
    // Updates until nothing is active (at most limit updates); returns whether the manager went idle.
    bool runUntilIdle(int limit = 5000);
    // The upgrade of the manager's list with the class.
    template <typename Upgrade>
    Upgrade* find() const
    {
        for (CommandShipUpgrade* upgrade : manager->getUpgrades())
            if (auto* found = dynamic_cast<Upgrade*>(upgrade))
                return found;
        return nullptr;
    }

    Ship* ship = nullptr;
    CommandShip* manager = nullptr;
};

} // namespace shiptest
