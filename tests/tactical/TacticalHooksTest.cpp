// The map kept in step with the game in a running headless skirmish: leaving through Return, objects that
// leave the world while the map points at them, the flown ship, switching and following.
#include <gtest/gtest.h>

#include <string>

#include <CEGUI/CEGUI.h>
#include <Ogre.h>
#include <rapidxml/rapidxml.hpp>

#include "TacticalMapFixture.h"
#include "common/GuiFunctions.h"
#include "data/StationDefinition.h"
#include "game/MapCam.h"
#include "ships/Base.h"
#include "tactical/PlaceholderTacticalObject.h"
#include "tactical/TurretTacticalObject.h"

namespace {

using tacticaltest::TacticalMapFixture;

class TacticalHooksTest : public TacticalMapFixture
{
protected:
    TacticalObject* overlayNamed(const std::string& name) const
    {
        for (TacticalObject* overlay : map->getWorldOverlays())
            if (overlay->getPhysicalObject()->getName() == name)
                return overlay;
        ADD_FAILURE() << "no object " << name;
        return nullptr;
    }
    ShipTacticalObject* shipNamed(const std::string& name) const
    {
        return dynamic_cast<ShipTacticalObject*>(overlayNamed(name));
    }
    void destroy(const std::string& name)
    {
        PhysicalObject* object = overlayNamed(name)->getPhysicalObject();
        object->setCritical(false);
        world()->destroyObject(object, true, true);
    }
    static CEGUI::EventArgs click() { return CEGUI::EventArgs(); }
};

// Return goes back to the flight view through the game, which takes the map down with its placement.
TEST_F(TacticalHooksTest, ReturnLeavesTacticalModeThroughTheGame)
{
    ASSERT_NO_FATAL_FAILURE(openRunningMap());
    ASSERT_EQ(game->getMode(), GAME_MODE_TACTICAL);
    map->addShipsToSelection({shipNamed("Blue 1"), shipNamed("Blue 2")});
    map->beginPatrolOrder();
    ASSERT_EQ(map->getScreen(), TACTICAL_SCREEN_PATROL_ORDER);

    map->onReturnClicked(click());
    EXPECT_EQ(game->getMode(), GAME_MODE_SHIP);
    EXPECT_FALSE(map->isActive());
    EXPECT_EQ(map->getScreen(), TACTICAL_SCREEN_MAIN);
    EXPECT_EQ(map->getCommandNode()->getParent(), nullptr);
    EXPECT_TRUE(map->getSelectedShips().empty());
    EXPECT_EQ(map->getFocused(), nullptr);
    EXPECT_FALSE(map->getMapCam()->isAttached());

    // And the map comes back as usual.
    game->enterTacticalMode();
    EXPECT_TRUE(map->isActive());
    EXPECT_EQ(map->getFocused(), map->getCurrentShipOverlay());
}

// The flown ship destroyed while the map is not shown is let go; the next ship to fly is taken normally.
TEST_F(TacticalHooksTest, TheFlownShipDestroyedInShipModeIsLetGo)
{
    ASSERT_NO_FATAL_FAILURE(openRunningMap());
    game->enterShipMode();
    ASSERT_FALSE(map->isActive());
    ASSERT_EQ(map->getCurrentShipOverlay(), shipNamed("Lance"));
    destroy("Lance");
    EXPECT_EQ(map->getCurrentShipOverlay(), nullptr);

    map->setCurrentShip(shipNamed("Blue Frigate")->getShip(), false);
    EXPECT_EQ(map->getCurrentShipOverlay(), shipNamed("Blue Frigate"));
    EXPECT_FLOAT_EQ(findWindow("Tactical/Groups/btnS")->getAlpha(), 1.0f);
}

// A scaffold placed for a base goes when the base dies, even with the map not shown.
TEST_F(TacticalHooksTest, AScaffoldGoesWithItsBaseOutsideTacticalMode)
{
    ASSERT_NO_FATAL_FAILURE(openRunningMap());
    TacticalObject* baseOverlay = overlayNamed("Syndicate Hold");
    auto* base = dynamic_cast<Base*>(baseOverlay->getPhysicalObject());
    ASSERT_NE(base, nullptr);
    rapidxml::xml_document<char> empty;
    StationDefinition station(&empty);
    station.meshName = baseOverlay->getEntity()->getMesh()->getName();
    PlaceholderTacticalObject* ghost = map->getPlaceholder();
    ghost->begin(&station, base);
    ASSERT_TRUE(ghost->isPlacing());

    game->enterShipMode();
    destroy("Forward Hangar");
    EXPECT_TRUE(ghost->isPlacing()) << "another object leaves the scaffold alone";
    destroy("Syndicate Hold");
    EXPECT_FALSE(ghost->isPlacing());
}

// Only an own ship other than the flown one can be switched to; F centres on the ship nearest the middle.
TEST_F(TacticalHooksTest, SwitchingTakesOnlyOwnShipsAndFollowingFindsTheMiddleShip)
{
    ASSERT_NO_FATAL_FAILURE(openRunningMap());
    ShipTacticalObject* flown = map->getCurrentShipOverlay();
    ASSERT_EQ(flown, shipNamed("Lance"));
    map->switchToShip(shipNamed("Red 1"));
    map->switchToShip(overlayNamed("Forward Hangar"));
    EXPECT_EQ(map->getCurrentShipOverlay(), flown);
    map->switchToShip(shipNamed("Blue Frigate"));
    EXPECT_EQ(map->getCurrentShipOverlay(), shipNamed("Blue Frigate"));
    EXPECT_EQ(map->getCurrentShip(), shipNamed("Blue Frigate")->getShip());

    // The lead is the ship nearest the middle of the group's bounds, wherever it stands in the list.
    shipNamed("Blue 1")->getShip()->setPosition(Ogre::Vector3(-500, 0, 0));
    shipNamed("Blue 2")->getShip()->setPosition(Ogre::Vector3(500, 0, 0));
    shipNamed("Lance")->getShip()->setPosition(Ogre::Vector3(20, 0, 0));
    runFrames(1);
    EXPECT_EQ(map->findLeadOverlay({shipNamed("Blue 1"), shipNamed("Blue 2"), shipNamed("Lance")}), shipNamed("Lance"));
    EXPECT_EQ(map->findLeadOverlay({}), nullptr);

    // Nothing selected, nothing focused, no flown ship: the camera moves freely and says nothing.
    map->clearFocusAndSelection(true);
    map->clearCurrentShip();
    const std::string before = message();
    map->followSelection();
    EXPECT_FALSE(map->getMapCam()->isAttached());
    EXPECT_EQ(message(), before);
    // A focused ship is followed, with word of it.
    map->focusOverlay(shipNamed("Blue 2"));
    map->followSelection();
    EXPECT_EQ(message(), "Camera mode now set to FOLLOW...");
    EXPECT_EQ(map->getMapCam()->getFocusNode(), shipNamed("Blue 2")->getNode()) << "the camera flies there";
    EXPECT_EQ(map->getMapCam()->getMode(), CAMERA_FOCUS_OBJECT);
}

// Unticking the pause box continues the game in tactical mode.
TEST_F(TacticalHooksTest, ThePauseBoxPausesAndContinuesTheGame)
{
    ASSERT_NO_FATAL_FAILURE(openRunningMap());
    setCheckboxSelected("Tactical/Camera/chkPause", true);
    map->onPauseClicked(click());
    EXPECT_TRUE(game->isPaused());
    setCheckboxSelected("Tactical/Camera/chkPause", false);
    map->onPauseClicked(click());
    EXPECT_FALSE(game->isPaused());
    EXPECT_EQ(game->getMode(), GAME_MODE_TACTICAL);
}

// A ship's turret is focused and another selected: a cruiser stripped of its turrets by a mission, or a
// carrier destroyed, takes the turret overlays, the turret selection and the focus with it.
TEST_F(TacticalHooksTest, TurretOverlaysGoWithTheirTurrets)
{
    ASSERT_NO_FATAL_FAILURE(openRunningMap("03-fleetCommand"));
    for (const char* name : {"Bulwark", "Bastion"})
    {
        const bool destroyed = std::string(name) == "Bastion";
        SCOPED_TRACE(name);
        ShipTacticalObject* ship = shipNamed(name);
        ASSERT_NE(ship, nullptr);
        map->focusOverlay(ship);
        map->showObjectPanels();
        const std::vector<TurretTacticalObject*> turrets = map->getTurretOverlays();
        ASSERT_GE(turrets.size(), 2u);
        map->focusOverlay(turrets[0]);
        map->addTurretsToSelection({turrets[1]});
        ASSERT_EQ(map->getFocused(), turrets[0]);
        ASSERT_FALSE(map->getSelectedTurrets().empty());

        if (destroyed)
            destroy(name);
        else
            ship->getShip()->removeAllTurrets();
        EXPECT_TRUE(map->getTurretOverlays().empty());
        EXPECT_TRUE(map->getSelectedTurrets().empty());
        EXPECT_EQ(map->getFocused(), nullptr);
        runFrames(2); // the map's frame must not reach a turret that is gone
    }
}

// Switching into a carrier from the map gives the hangar panel the carrier's hangar.
TEST_F(TacticalHooksTest, SwitchingIntoACarrierShowsItsHangar)
{
    ASSERT_NO_FATAL_FAILURE(openRunningMap("03-fleetCommand"));
    map->clearFocusAndSelection(true);
    map->switchToShip(shipNamed("Ward"));
    ASSERT_EQ(map->getCurrentShipOverlay(), shipNamed("Ward"));
    EXPECT_FALSE(findWindow("Tactical/Hangar")->isVisible());
    map->switchToShip(shipNamed("Bastion"));
    ASSERT_EQ(map->getCurrentShipOverlay(), shipNamed("Bastion"));
    EXPECT_TRUE(findWindow("Tactical/Hangar")->isVisible());
}

} // namespace
