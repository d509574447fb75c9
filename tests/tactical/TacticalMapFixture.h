// A headless skirmish (a gate, stations, a base, ships of two sides) with its tactical map open.
#pragma once
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "GameFixture.h"
#include "ships/Ship.h"
#include "tactical/PhysicalTacticalObject.h"
#include "tactical/ShipTacticalObject.h"
#include "tactical/Tactical.h"
#include "tactical/TacticalObject.h"
#include "world/PhysicalObject.h"
#include "world/WorldManager.h"

namespace tacticaltest {

class TacticalMapFixture : public gametest::GameFixture
{
protected:
    void openMap()
    {
        setLaunch(LAUNCH_INSTANT_ACTION, "01-kelvarSkirmish");
        enterGame();
        ASSERT_TRUE(gameRunning());
        map = game->getTactical();
        ASSERT_NE(map, nullptr);
        game->enterTacticalMode();
        ASSERT_TRUE(map->isActive());
    }
    WorldManager* world() const { return game->getWorldManager(); }

    // The overlays of world objects of one type, in list order.
    std::vector<TacticalObject*> overlaysOfType(int type) const
    {
        std::vector<TacticalObject*> found;
        for (TacticalObject* overlay : map->getWorldOverlays())
            if (overlay->getPhysicalObject() && overlay->getPhysicalObject()->getType() == type)
                found.push_back(overlay);
        return found;
    }
    std::vector<ShipTacticalObject*> shipOverlays() const
    {
        std::vector<ShipTacticalObject*> ships;
        for (TacticalObject* overlay : overlaysOfType(OBJECT_SHIP))
            if (auto* ship = dynamic_cast<ShipTacticalObject*>(overlay))
                ships.push_back(ship);
        return ships;
    }
    std::string message() const { return world()->getMessage(1); }

    Tactical* map = nullptr;
};

} // namespace tacticaltest
