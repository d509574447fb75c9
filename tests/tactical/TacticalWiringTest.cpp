// Every window the map's screens are wired to exists, and its event reaches the handler wired to it.
#include <gtest/gtest.h>

#include <CEGUI/CEGUI.h>

#include "TacticalMapFixture.h"
#include "common/GuiFunctions.h"
#include "tactical/MoveTacticalObject.h"

namespace {

using tacticaltest::TacticalMapFixture;

// Checks the link between the map's screens and their handlers by firing events straight at the
// CEGUI windows, without a real mouse. The map's own wiring table drives the first test, so new
// rows are covered without editing it. The other tests check the starting contents of some windows
// and what certain buttons do to the screen, the mouse mode and the nav points.
class TacticalWiringTest : public TacticalMapFixture
{
};

TEST_F(TacticalWiringTest, EveryEventReachesItsHandlerInWiringOrder)
{
    ASSERT_NO_FATAL_FAILURE(openMap());
    // The number of live connections must equal the declared count, so a subscription that failed
    // or was left out shows up before single events are tried.
    ASSERT_EQ(map->getConnectionCount(), static_cast<std::size_t>(Tactical::SUBSCRIPTION_COUNT));
    const auto& table = Tactical::wiring();
    for (std::size_t i = 0; i < table.size(); ++i)
    {
        CEGUI::Window* window = findWindow(table[i].window);
        ASSERT_NE(window, nullptr) << table[i].window;
        // Fresh arguments for each row, so the handled count can only come from this one event.
        CEGUI::WindowEventArgs args(window);
        window->fireEvent(table[i].event, args);
        // Handlers are numbered from 1 in table order, so row 0 must record 1. An event that
        // reaches nothing leaves the previous row's number behind and fails here.
        EXPECT_EQ(map->getLastHandledSubscription(), static_cast<int>(i) + 1)
            << table[i].window << " " << table[i].event;
        // CEGUI raises this count when a subscriber returns true.
        EXPECT_TRUE(args.handled > 0) << table[i].window;
    }
}

TEST_F(TacticalWiringTest, TheScreensStartWithTheirCombosFilledAndTheirBannersHidden)
{
    ASSERT_NO_FATAL_FAILURE(openMap());
    // A window that is missing or is no combo box gives an empty list, so the comparison fails
    // instead of crashing.
    auto items = [](const char* name) {
        std::vector<std::string> texts;
        auto* combo = dynamic_cast<CEGUI::Combobox*>(findWindow(name));
        for (std::size_t i = 0; combo && i < combo->getItemCount(); ++i)
            texts.push_back(combo->getListboxItemFromIndex(i)->getText().c_str());
        return texts;
    };
    EXPECT_EQ(items("Tactical/ShipCommands/comPosture"), (std::vector<std::string>{"Engage", "Pursue"}));
    EXPECT_EQ(items("Tactical/Turret/comRole"),
              (std::vector<std::string>{"Point Defense", "Defense", "Parent's Target", "Offense"}));
    EXPECT_EQ(items("TransportShip/RouteB/comPod7"), (std::vector<std::string>{"Energy", "Food", "Ore", "Crew"}));
    for (const char* hidden : {"Tactical/CommandShip", "Tactical/txtMissionCompleted", "Tactical/txtNewMission"})
        EXPECT_FALSE(findWindow(hidden)->isVisible()) << hidden;
    EXPECT_EQ(std::string(findWindow("Tactical/txtMissionTacticalText")->getText().c_str()), " ");
}

// The Return buttons and the nav panel's Remove act through their wiring.
TEST_F(TacticalWiringTest, ReturnButtonsBringTheMainScreenBackAndRemoveTakesTheFocusedNavPoint)
{
    ASSERT_NO_FATAL_FAILURE(openMap());
    // The ASSERT leaves only this lambda, so a missing button is reported and the test goes on
    // with the next step.
    auto click = [](const char* name) {
        CEGUI::Window* button = findWindow(name);
        ASSERT_NE(button, nullptr) << name;
        CEGUI::WindowEventArgs args(button);
        button->fireEvent(CEGUI::PushButton::EventClicked, args);
    };
    for (const char* back : {"TransportShip/Status/btnReturn", "Base/Main/btnReturn", "Shipyard/Main/btnReturn",
                             "Build/Main/btnReturn", "CommandShip/frmMain/btnReturn", "Research/frmMain/btnReturn"})
    {
        // Leaves the main screen before each click; otherwise the buttons after the first would
        // pass without doing anything.
        map->setTurnOrderMouseMode();
        ASSERT_EQ(map->getScreen(), TACTICAL_SCREEN_TURN_ORDER);
        click(back);
        EXPECT_EQ(map->getScreen(), TACTICAL_SCREEN_MAIN) << back;
        EXPECT_EQ(map->getMouseMode(), TACTICAL_MOUSE_GUI) << back;
    }

    map->addNavPoint(Ogre::Vector3(1.0f, 2.0f, 3.0f));
    map->addNavPoint(Ogre::Vector3(4.0f, 5.0f, 6.0f));
    // Focuses the second of two points, so the removal must follow the focus.
    map->focusNavPoint(2);
    ASSERT_EQ(map->getFocused(), map->getNavPoints()[1]);
    click("Tactical/Nav/btnRemove");
    ASSERT_EQ(map->getNavPoints().size(), 1u);
    // The removed point was the focus, so the focus must be cleared with it; the second click
    // depends on that.
    EXPECT_EQ(map->getFocused(), nullptr);
    click("Tactical/Nav/btnRemove");
    EXPECT_EQ(map->getNavPoints().size(), 1u) << "nothing focused: nothing removed";
}

} // namespace
