// A headless skirmish (a gate, stations, a base, ships of two sides) with its tactical map open.
#pragma once
#include <string>
#include <vector>

#include <CEGUI/CEGUI.h>
#include <gtest/gtest.h>

#include "GameFixture.h"
#include "common/GuiFunctions.h"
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
    void openMap() { openGameMap(LAUNCH_INSTANT_ACTION, "01-kelvarSkirmish"); }
    // Starts the game and shows its map; after the opening fade when asked (the world stands still under it).
    void openGameMap(LaunchMode mode, const std::string& worldFile, bool afterFadeIn = false)
    {
        setLaunch(mode, worldFile);
        enterGame();
        ASSERT_TRUE(gameRunning());
        map = game->getTactical();
        ASSERT_NE(map, nullptr);
        if (afterFadeIn)
            finishFadeIn();
        game->enterTacticalMode();
        ASSERT_TRUE(map->isActive());
    }
    // The map open on a game whose frames run (the first skirmish unless named): the opening fade holds them
    // back, and its end shows the flight view.
    void openRunningMap(const std::string& battle = "")
    {
        ASSERT_NO_FATAL_FAILURE(
            openGameMap(LAUNCH_INSTANT_ACTION, battle.empty() ? "01-kelvarSkirmish" : battle, true));
        ASSERT_EQ(game->getMode(), GAME_MODE_TACTICAL);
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

    // The panels' windows as the player would read and use them.
    static std::string text(const std::string& window)
    {
        CEGUI::Window* found = findWindow(window);
        return found ? found->getText().c_str() : "<missing>";
    }
    static std::vector<std::string> rows(const std::string& list)
    {
        std::vector<std::string> texts;
        auto* box = dynamic_cast<CEGUI::Listbox*>(findWindow(list));
        for (std::size_t i = 0; box && i < box->getItemCount(); ++i)
            texts.push_back(box->getListboxItemFromIndex(i)->getText().c_str());
        return texts;
    }
    static void fire(const std::string& window, const CEGUI::String& event)
    {
        CEGUI::Window* target = findWindow(window);
        ASSERT_NE(target, nullptr) << window;
        CEGUI::WindowEventArgs args(target);
        target->fireEvent(event, args);
    }

    Tactical* map = nullptr;
};

} // namespace tacticaltest
