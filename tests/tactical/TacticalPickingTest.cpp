// Picking and selection on the tactical map of the fleet-command battle: clicks, rectangles, Shift-clicks,
// the "GuiClick" rule, right clicks as orders and the commanded list, all headless through the map camera.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include <Ogre.h>

#include "TacticalMapFixture.h"
#include "world/WorldManager.h"

namespace {

using tacticaltest::TacticalMapFixture;

class TacticalPickingTest : public TacticalMapFixture
{
protected:
    void openFleetMap()
    {
        setLaunch(LAUNCH_INSTANT_ACTION, "03-fleetCommand");
        enterGame();
        ASSERT_TRUE(gameRunning());
        map = game->getTactical();
        ASSERT_NE(map, nullptr);
        game->enterTacticalMode();
        ASSERT_TRUE(map->isActive());
    }

    TacticalObject* overlayNamed(const std::string& name) const
    {
        for (TacticalObject* overlay : map->getWorldOverlays())
            if (overlay->getPhysicalObject() && overlay->getPhysicalObject()->getName() == name)
                return overlay;
        return nullptr;
    }
    ShipTacticalObject* shipNamed(const std::string& name) const
    {
        return dynamic_cast<ShipTacticalObject*>(overlayNamed(name));
    }
    Ogre::AxisAlignedBox boundsOf(const std::string& name) const
    {
        TacticalObject* overlay = overlayNamed(name);
        return overlay && overlay->getEntity() ? overlay->getEntity()->getWorldBoundingBox(true)
                                               : Ogre::AxisAlignedBox();
    }
};

// The battle holds every kind of object the map's panels work on, and some of them start packed together.
TEST_F(TacticalPickingTest, TheFleetBattleHoldsEveryPanelSubjectAndOverlappingObjects)
{
    ASSERT_NO_FATAL_FAILURE(openFleetMap());
    for (const char* name : {"Vorever", "Bastion", "Ward", "Wisp", "Spear", "Bulwark", "Hauler", "Grapple", "Fleet Hold",
                             "Ridge Outpost", "Syndicate Hold", "Fleet Yard", "Hold Exchange", "Ridge Exchange",
                             "Hold Colony", "Harbour Deck", "Northern Picket", "Thorn", "Goad", "Maul", "Drift Rock"})
        EXPECT_NE(overlayNamed(name), nullptr) << name;
    EXPECT_NE(game->getCommandShip(), nullptr);
    const std::pair<const char*, const char*> touching[] = {
        {"Ward", "Wisp"}, {"Spear", "Harbour Deck"}, {"Bulwark", "Drift Rock"}, {"Thorn", "Goad"}};
    for (const auto& pair : touching)
        EXPECT_TRUE(boundsOf(pair.first).intersects(boundsOf(pair.second)))
            << pair.first << " / " << pair.second << boundsOf(pair.first) << boundsOf(pair.second);
}

} // namespace
