// The main screen's side panels in a running headless battle: the selected ships and their posture
// summary, the tooltip, the target status of bases, what an enemy ship's panel offers, the hangar's launch
// keys and the turret panel.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include <CEGUI/CEGUI.h>
#include <Ogre.h>
#include <rapidxml/rapidxml.hpp>

#include "TacticalMapFixture.h"
#include "ai/ShipAIManager.h"
#include "common/GuiFunctions.h"
#include "common/KeywordTables.h"
#include "data/StationDefinition.h"
#include "ships/AsteroidBase.h"
#include "ships/Ship.h"
#include "tactical/PhysicalTacticalObject.h"
#include "tactical/PlaceholderTacticalObject.h"
#include "tactical/ShipTacticalObject.h"
#include "tactical/Tactical.h"
#include "tactical/TurretTacticalObject.h"
#include "weapons/Hangar.h"
#include "weapons/Turret.h"
#include "world/PhysicalObject.h"
#include "world/WorldManager.h"

namespace {

// The player's carrier and three more own ships (two of them under one display name), an enemy ship and
// a station and a base of the player.
const char* const Fleet = R"(<ship_Object><name attr1="Keel"/><objectID attr1="kvDestroyer"/>
<faction attr1="player"/><bPlayerShip attr1="1"/><position x="0" y="0" z="0"/></ship_Object>
<ship_Object><name attr1="Ark"/><objectID attr1="kvCarrier"/><faction attr1="player"/>
<position x="800" y="0" z="0"/></ship_Object>
<ship_Object><name attr1="Twin A"/><displayName attr1="Twin"/><objectID attr1="kvFighter"/>
<faction attr1="player"/><position x="0" y="0" z="600"/></ship_Object>
<ship_Object><name attr1="Twin B"/><displayName attr1="Twin"/><objectID attr1="kvFighter"/>
<faction attr1="player"/><position x="60" y="0" z="600"/></ship_Object>
<ship_Object><name attr1="Raider"/><objectID attr1="kvCorvette"/><faction attr1="syndicate"/>
<position x="0" y="0" z="-4000"/></ship_Object>
<station_Object><name attr1="Picket"/><objectID attr1="kvDefenseStation"/><faction attr1="player"/>
<position x="-2000" y="0" z="0"/></station_Object>
<asteroidBase_Object><name attr1="Home Rock"/><objectID attr1="kvAsteroidBase"/><faction attr1="player"/>
<position x="0" y="0" z="6000"/></asteroidBase_Object>)";

const char* const SELECTED = "Tactical/SelectedShips/lstShips";

// The tests find things by their internal names, which differ even for the two ships displayed as
// "Twin", and read the panels back through their CEGUI windows. The static helpers give a neutral
// answer for a window that is missing or of another type instead of dereferencing null.
class TacticalSidePanelsTest : public tacticaltest::TacticalMapFixture
{
protected:
    // A fatal assertion only leaves the function it stands in. The tests therefore wrap this call
    // in ASSERT_NO_FATAL_FAILURE again, or they would go on without a map.
    void openBattle()
    {
        ASSERT_NO_FATAL_FAILURE(openGameMap(LAUNCH_CUSTOM_BATTLE, writeCustomBattle("kvSidePanels", Fleet)));
    }
    WorldManager* world() const { return game->getWorldManager(); }
    // Two steps, name to world object and object to overlay; an unknown name gives null before the
    // map is asked.
    TacticalObject* overlayOf(const std::string& name) const
    {
        PhysicalObject* object = world()->findObjectByName(name);
        return object ? map->findWorldObjectOverlay(object) : nullptr;
    }
    // Null both for an unknown name and for an overlay that is not a ship's, such as that of the
    // station "Picket", so callers check the result before using it.
    ShipTacticalObject* shipOverlay(const std::string& name) const
    {
        return dynamic_cast<ShipTacticalObject*>(overlayOf(name));
    }
    // Stops before a null overlay reaches the map. It returns void because gtest's fatal
    // assertions demand that, and callers wrap it so that the failure ends their test too.
    void focus(TacticalObject* overlay)
    {
        ASSERT_NE(overlay, nullptr);
        map->focusOverlay(overlay);
    }
    // Reads the window's own flag, not that of its parents: a button can count as visible here
    // while the panel around it is hidden.
    static bool visible(const char* window)
    {
        CEGUI::Window* found = findWindow(window);
        return found && found->isVisible();
    }
    // A progress bar runs from 0 to 1, so -1 marks a missing bar and cannot be mistaken for an
    // empty one, which some tests expect.
    static float progress(const char* window)
    {
        auto* bar = dynamic_cast<CEGUI::ProgressBar*>(findWindow(window));
        return bar ? bar->getProgress() : -1.0f;
    }
    // Lists the user data of the rows from top to bottom. Row texts would not do, since two ships
    // share one display name. Without a list box the loop condition fails at once and the result
    // is empty.
    static std::vector<void*> rowOwners(const char* list)
    {
        std::vector<void*> owners;
        auto* box = dynamic_cast<CEGUI::Listbox*>(findWindow(list));
        for (std::size_t i = 0; box && i < box->getItemCount(); ++i)
            owners.push_back(box->getListboxItemFromIndex(i)->getUserData());
        return owners;
    }

};

// The summary counts pursue, engage and defend in that fixed order, whatever the order of the
// ships, and leaves out a posture nobody has. The two spaces before D belong to the text: one
// pursuing, one engaging and one defending ship read "P -1 E -1  D -1". When all three share a
// posture, its plain name replaces the counts.
TEST_F(TacticalSidePanelsTest, MixedPosturesAreCountedAndOneSharedPostureIsNamed)
{
    ASSERT_NO_FATAL_FAILURE(openBattle());
    const std::vector<ShipTacticalObject*> ships = {shipOverlay("Ark"), shipOverlay("Twin A"), shipOverlay("Twin B")};
    for (ShipTacticalObject* ship : ships)
        ASSERT_NE(ship, nullptr);
    struct Case
    {
        std::vector<int> postures;
        std::string shown;
    };
    const Case cases[] = {
        {{AI_POSTURE_PURSUE, AI_POSTURE_PURSUE, AI_POSTURE_DEFEND}, "P -2  D -1"},
        {{AI_POSTURE_ENGAGE, AI_POSTURE_DEFEND, AI_POSTURE_PURSUE}, "P -1 E -1  D -1"},
        {{AI_POSTURE_DEFEND, AI_POSTURE_ENGAGE, AI_POSTURE_ENGAGE}, "E -2  D -1"},
        {{AI_POSTURE_ENGAGE, AI_POSTURE_ENGAGE, AI_POSTURE_ENGAGE}, aiPostureToString(AI_POSTURE_ENGAGE)},
    };
    for (const Case& c : cases)
    {
        // Each case starts without a selection, so the three ships are added afresh and the count
        // below stays at 3.
        map->clearFocusAndSelection(true);
        for (std::size_t i = 0; i < ships.size(); ++i)
            ships[i]->getShip()->setAIPosture(c.postures[i]);
        for (ShipTacticalObject* ship : ships)
            map->addShipToSelection(ship);
        // The postures were set on the ships themselves, behind the panel's back, so the panel is
        // refreshed before its texts are read.
        map->refreshShipCommandsPanel();
        EXPECT_EQ(text("Tactical/ShipCommands/comPosture"), c.shown) << c.shown;
        EXPECT_EQ(text("Tactical/ShipCommands/txtSelected"), "Selected Ships: 3");
    }
}

// Two ships called "Twin": the row that goes is the one of the ship that left the selection.
TEST_F(TacticalSidePanelsTest, RemovingARowTakesTheRowOfThatShipWhateverItsName)
{
    ASSERT_NO_FATAL_FAILURE(openBattle());
    ShipTacticalObject* first = shipOverlay("Twin A");
    ShipTacticalObject* second = shipOverlay("Twin B");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // Hiding the panel empties its list, which gives the test a known start without rows.
    map->hideSelectedShipsPanel();
    map->addSelectedShipRow(first);
    map->addSelectedShipRow(second);
    // Rows are told apart by address: the user data has to be the ship overlay's own pointer,
    // which is compared here as void*.
    ASSERT_EQ(rowOwners(SELECTED), (std::vector<void*>{first, second}));

    map->removeSelectedShipRow(second);
    EXPECT_EQ(rowOwners(SELECTED), (std::vector<void*>{first}));
    map->removeSelectedShipRow(second);
    EXPECT_EQ(rowOwners(SELECTED), (std::vector<void*>{first})) << "an overlay without a row removes nothing";
    map->removeSelectedShipRow(first);
    EXPECT_TRUE(rowOwners(SELECTED).empty());

    // Hiding the panel empties it, so a later selection starts from no rows.
    map->addSelectedShipRow(second);
    map->hideSelectedShipsPanel();
    EXPECT_FALSE(visible("Tactical/SelectedShips"));
    EXPECT_TRUE(rowOwners(SELECTED).empty());
}

// The tooltip sits down and right of the pointer, and flips to the other side past 0.82 of the screen.
TEST_F(TacticalSidePanelsTest, TheTooltipStaysOnScreenNearTheEdges)
{
    ASSERT_NO_FATAL_FAILURE(openBattle());
    TacticalObject* ship = overlayOf("Raider");
    ASSERT_NE(ship, nullptr);
    struct Case
    {
        float x, y, left, top;
    };
    // Each axis is decided by itself. Up to 0.82 the tooltip lies 0.02 beyond the pointer, so 0.5
    // gives 0.52; past that it lies 0.2 before it, so 0.9 gives 0.7. The last case, 0.8, is still
    // below the limit and gives 0.82 on both axes.
    const Case cases[] = {{0.9f, 0.5f, 0.7f, 0.52f}, {0.5f, 0.9f, 0.52f, 0.7f}, {0.8f, 0.8f, 0.82f, 0.82f}};
    for (const Case& c : cases)
    {
        // showMouseOver takes only the overlay and places the tooltip by the pointer position the
        // map remembers, so the pointer has to be moved first.
        map->mouseMoved(c.x, c.y, 0.0f, 0.0f, 0.0f);
        map->showMouseOver(ship);
        CEGUI::Window* tip = findWindow("Tactical/txtMouseOver");
        ASSERT_NE(tip, nullptr);
        EXPECT_TRUE(tip->isVisible());
        EXPECT_NEAR(tip->getPosition().d_x.d_scale, c.left, 1e-5f) << c.x;
        EXPECT_NEAR(tip->getPosition().d_y.d_scale, c.top, 1e-5f) << c.y;
        EXPECT_NE(std::string(tip->getText().c_str()).find(ship->getPhysicalObject()->getDisplayName()), std::string::npos);
    }
    // Null means that nothing is under the pointer and takes the tooltip away.
    map->showMouseOver(nullptr);
    EXPECT_FALSE(visible("Tactical/txtMouseOver"));
}

TEST_F(TacticalSidePanelsTest, ABaseShowsItsCrewAndABaseWithoutQuartersShowsNoCrew)
{
    ASSERT_NO_FATAL_FAILURE(openBattle());
    auto* base = dynamic_cast<AsteroidBase*>(world()->findBaseByName("Home Rock"));
    ASSERT_NE(base, nullptr);
    // refreshTargetStatus takes no argument and reports on the focused object, so the base must
    // have the focus before the loop.
    ASSERT_NO_FATAL_FAILURE(focus(overlayOf("Home Rock")));
    EXPECT_TRUE(visible("Tactical/Target"));
    EXPECT_EQ(text("Tactical/Target/txtName"), base->getDisplayName());
    struct Case
    {
        int crew, maximum;
        std::string shown;
        float bar;
    };
    // 40 of 80 fills half the bar. A maximum of 0 must give an empty bar instead of a division by
    // zero, even when the crew is 7, while the text still shows both numbers as they are.
    for (const Case& c : {Case{40, 80, "Crew 40/80", 0.5f}, Case{0, 0, "Crew 0/0", 0.0f}, Case{7, 0, "Crew 7/0", 0.0f}})
    {
        // The numbers are written straight into the base, so the panel only learns of them through
        // the refresh.
        base->baseCrew = c.crew;
        base->maxBaseCrew = c.maximum;
        map->refreshTargetStatus();
        EXPECT_EQ(text("Tactical/Target/txtStatus"), c.shown);
        EXPECT_FLOAT_EQ(progress("Tactical/Target/prgsStatus"), c.bar) << c.shown;
    }
    EXPECT_FALSE(visible("Tactical/Target/btnSelfDestruct")) << "a base is never blown up by its owner";
}

// An enemy ship can be looked at; it cannot be ordered, flown or blown up from the map.
TEST_F(TacticalSidePanelsTest, AnEnemyShipsPanelOffersNoOrderSwitchOrSelfDestruct)
{
    ASSERT_NO_FATAL_FAILURE(openBattle());
    // Kept for comparison: after the clicks below the player must still be flying this same ship.
    ShipTacticalObject* current = map->getCurrentShipOverlay();
    ASSERT_NE(current, nullptr);
    ShipTacticalObject* raider = shipOverlay("Raider");
    ASSERT_NE(raider, nullptr);

    ASSERT_NO_FATAL_FAILURE(focus(raider));
    EXPECT_TRUE(visible("Tactical/Ship"));
    EXPECT_EQ(text("Tactical/Ship/txtName"), "Ship: " + raider->getShip()->getDisplayName());
    EXPECT_FALSE(visible("Tactical/ShipCommands"));
    EXPECT_FALSE(visible("Tactical/Ship/btnSwitchTo"));
    EXPECT_FALSE(visible("Tactical/Ship/chkCrewControl"));
    // The periodic refresh must not bring back what the focus change has hidden, so the switch
    // button is checked a second time.
    map->refreshMainScreen();
    EXPECT_FALSE(visible("Tactical/Ship/txtShipMessage"));
    EXPECT_FALSE(visible("Tactical/Ship/btnSwitchTo"));

    // The switch button is hidden by now, yet its click is fired all the same: the handlers have
    // to refuse by themselves and may not rely on the button being out of reach. The raider must
    // survive and the flown ship stay the same.
    fire("Tactical/Target/btnSelfDestruct", CEGUI::PushButton::EventClicked);
    fire("Tactical/Ship/btnSwitchTo", CEGUI::PushButton::EventClicked);
    EXPECT_FALSE(raider->getShip()->isDead());
    EXPECT_EQ(map->getCurrentShipOverlay(), current);

    // An own ship offers the switch and its commands; an own station can be blown up.
    ASSERT_NO_FATAL_FAILURE(focus(shipOverlay("Twin A")));
    EXPECT_TRUE(visible("Tactical/ShipCommands"));
    EXPECT_TRUE(visible("Tactical/Ship/btnSwitchTo"));
    EXPECT_EQ(text("Tactical/ShipCommands/txtSelected"), "Selected ship:");
    ASSERT_NO_FATAL_FAILURE(focus(overlayOf("Picket")));
    map->refreshTargetStatus();
    EXPECT_TRUE(visible("Tactical/Target/btnSelfDestruct"));
    fire("Tactical/Target/btnSelfDestruct", CEGUI::PushButton::EventClicked);
    // The station is looked up by name again right after the click. It can still be found and is
    // marked dead, so the order takes effect without a world update in between.
    EXPECT_TRUE(world()->findObjectByName("Picket")->isDead());
}

TEST_F(TacticalSidePanelsTest, LaunchKeysAndButtonsReachTheFocusedCarriersHangar)
{
    ASSERT_NO_FATAL_FAILURE(openBattle());
    // Without a hangar the keys do nothing.
    map->clearFocusAndSelection(true);
    // Nothing is focused, so there is no hangar to reach. No expectation follows; the two calls
    // only have to return without touching a null hangar.
    map->launchFighter();
    map->launchAllFighters();

    ShipTacticalObject* carrier = shipOverlay("Ark");
    ASSERT_NE(carrier, nullptr);
    Hangar* hangar = carrier->getShip()->getHangar();
    ASSERT_NE(hangar, nullptr);
    ASSERT_NO_FATAL_FAILURE(focus(carrier));
    EXPECT_TRUE(visible("Tactical/Hangar"));
    // Has to hold beforehand, or the check after launchFighter would prove nothing.
    ASSERT_FALSE(hangar->isLaunchRequested());
    map->launchFighter();
    EXPECT_TRUE(hangar->isLaunchRequested());
    // One launch and the launch of all are separate requests: the first key must not set the
    // second.
    EXPECT_FALSE(hangar->isLaunchAllRequested());
    map->launchAllFighters();
    EXPECT_TRUE(hangar->isLaunchAllRequested());

    map->refreshHangarStatus();
    // The expected text is built from the hangar's own numbers, so the test fixes only the layout:
    // maximum, docked, launched.
    EXPECT_EQ(text("Tactical/Hangar/txtStatus"), "M: " + std::to_string(hangar->getMaxFighters()) +
                                                     " D: " + std::to_string(hangar->getDockedCount()) + " L: " +
                                                     std::to_string(hangar->getLaunchedCount()));
    const bool autoLaunch = hangar->isAutoLaunch();
    // Turning the present state round makes a real change whether the hangar started with
    // automatic launches or not.
    setCheckboxSelected("Tactical/Hangar/chkAutoLaunch", !autoLaunch);
    EXPECT_EQ(hangar->isAutoLaunch(), !autoLaunch);
}

// The flown ship's panel offers crew control instead of a switch; the small current-ship panel shows it
// while another ship is focused.
TEST_F(TacticalSidePanelsTest, TheFlownShipOffersCrewControlAndTheMainRefreshFollowsIt)
{
    ASSERT_NO_FATAL_FAILURE(openBattle());
    ShipTacticalObject* current = map->getCurrentShipOverlay();
    ASSERT_NE(current, nullptr);
    Ship* ship = current->getShip();
    // The timer rounds up to hundredths: 12.341 becomes 1234.1 hundredths, then 1235, shown as
    // 12.35. Rounding to the nearest would show 12.34, so this value tells the two apart.
    world()->setClock(12.341f);

    ASSERT_NO_FATAL_FAILURE(focus(current));
    map->refreshMainScreen();
    EXPECT_EQ(text("Tactical/txtMissionTimer"), "Mission Timer: 12.35");
    EXPECT_EQ(text("Tactical/ShipCommands/txtSelected"), "Current Ship: ");
    EXPECT_FALSE(visible("Tactical/Ship/btnSwitchTo"));
    EXPECT_TRUE(visible("Tactical/Ship/chkCrewControl"));
    EXPECT_EQ(isCheckboxSelected("Tactical/Ship/chkCrewControl"), ship->isAIActive());
    EXPECT_FALSE(visible("Tactical/CurrShip")) << "the flown ship is the focused one";
    // A search for the prefix that may only match at position 0: the result is 0 when the text
    // begins with "Target: " and npos otherwise. What follows the prefix is left open.
    EXPECT_EQ(text("Tactical/Ship/txtTarget").rfind("Target: ", 0), 0u);

    // Remembered before the tick, because the checkbox changes the very state it would be compared
    // with.
    const bool crewFlying = ship->isAIActive();
    setCheckboxSelected("Tactical/Ship/chkCrewControl", !crewFlying);
    EXPECT_EQ(ship->isAIActive(), !crewFlying);

    ASSERT_NO_FATAL_FAILURE(focus(shipOverlay("Ark")));
    // The small panel depends on which ship has the focus: it was hidden while the flown ship was
    // focused and must appear now that the carrier is.
    map->refreshMainScreen();
    EXPECT_FALSE(visible("Tactical/Ship/chkCrewControl"));
    EXPECT_TRUE(visible("Tactical/CurrShip"));
    EXPECT_EQ(text("Tactical/CurrShip/txtStatus"), "100%");
    EXPECT_FLOAT_EQ(progress("Tactical/CurrShip/prgsStatus"), 1.0f);
}

// The drag lines of the move-object screen: green or red in CEGUI's colour-rectangle form, and a nav point's
// position.
TEST_F(TacticalSidePanelsTest, TheMoveObjectLinesColourTheGapAndTheCollisionTest)
{
    ASSERT_NO_FATAL_FAILURE(openBattle());
    auto* base = dynamic_cast<AsteroidBase*>(world()->findBaseByName("Home Rock"));
    ASSERT_NE(base, nullptr);
    TacticalObject* baseOverlay = overlayOf("Home Rock");
    ASSERT_NE(baseOverlay, nullptr);
    ASSERT_NE(baseOverlay->getEntity(), nullptr);
    // A definition read from an empty document, given only a mesh name. The mesh is that of the
    // base already standing in the scene, so it is sure to be there.
    rapidxml::xml_document<char> empty;
    StationDefinition station(&empty);
    station.meshName = baseOverlay->getEntity()->getMesh()->getName();
    PlaceholderTacticalObject* ghost = map->getPlaceholder();
    // The placeholder is given the address of a local definition, so the placement is cancelled
    // further down, before that definition goes out of scope.
    ghost->begin(&station, base);
    ASSERT_TRUE(ghost->isPlacing());
    map->focusOverlay(ghost);
    ASSERT_EQ(map->getFocused(), ghost);

    // CEGUI writes a colour rectangle as four corners, each as alpha, red, green and blue in
    // hexadecimal. A plain colour repeats one value: FF00FF00 is opaque green, FFFF0000 opaque
    // red.
    const auto colours = [](const char* argb) {
        const std::string c(argb);
        return "tl:" + c + " tr:" + c + " bl:" + c + " br:" + c;
    };
    const auto colourOf = [](const char* window) { return std::string(findWindow(window)->getProperty("TextColours").c_str()); };
    // The panel shows the gap rounded up to a whole number, so a gap of 12.1 would read 13.
    const std::string gap = std::to_string(static_cast<int>(std::ceil(ghost->getGap())));
    map->refreshMoveObjectScreen();
    // Whether the placeholder is in range depends on the meshes and its starting place, so the
    // test asks it and then checks that text and colour agree with the answer.
    if (ghost->isInRange())
    {
        EXPECT_EQ(text("MoveObject/txtDistanceMsg"), "Distance to base valid: " + gap);
        EXPECT_EQ(colourOf("MoveObject/txtDistanceMsg"), colours("FF00FF00"));
    }
    else
    {
        EXPECT_EQ(text("MoveObject/txtDistanceMsg"), "Distance to base too close/far: " + gap);
        EXPECT_EQ(colourOf("MoveObject/txtDistanceMsg"), colours("FFFF0000"));
    }
    EXPECT_EQ(text("MoveObject/txtPhysicsMsg"), ghost->isClear() ? "No collisions" : "Collision detected");
    EXPECT_EQ(colourOf("MoveObject/txtPhysicsMsg"), colours(ghost->isClear() ? "FF00FF00" : "FFFF0000"));

    // The pause message takes the place of both collision results and is red even if the spot was
    // clear.
    game->setPaused(true);
    map->refreshMoveObjectScreen();
    EXPECT_EQ(text("MoveObject/txtPhysicsMsg"), "Paused - Collisions not tested");
    EXPECT_EQ(colourOf("MoveObject/txtPhysicsMsg"), colours("FFFF0000"));
    game->setPaused(false);
    ghost->cancel();

    // The coordinates are printed without trailing zeros: 10 stays "10", while 20.5 keeps its
    // fraction.
    map->addNavPoint(Ogre::Vector3(10.0f, 20.5f, -30.0f));
    map->focusOverlay(map->getNavPoints().back());
    map->refreshMoveObjectScreen();
    EXPECT_EQ(text("MoveObject/txtDistanceMsg"), "Position: X: 10 Y: 20.5 Z: -30");
}

TEST_F(TacticalSidePanelsTest, TheTurretPanelsPrimaryTickAndRoleReachTheTurret)
{
    ASSERT_NO_FATAL_FAILURE(openBattle());
    ASSERT_NO_FATAL_FAILURE(focus(shipOverlay("Keel")));
    // Turret overlays exist only after their own ship has been focused, so this check also guards
    // the front() below, which must not be called on an empty list.
    ASSERT_FALSE(map->getTurretOverlays().empty()) << "the flown destroyer's turrets get overlays";
    TurretTacticalObject* overlay = map->getTurretOverlays().front();
    Turret* turret = overlay->getTurret();

    ASSERT_NO_FATAL_FAILURE(focus(overlay));
    EXPECT_TRUE(visible("Tactical/Turret"));
    EXPECT_TRUE(visible("Tactical/Turret/chkPrimary"));
    EXPECT_EQ(text("Tactical/Turret/txtName"), "Turret: " + turret->getTypeName());

    const bool primary = turret->isSetAsPrimary();
    setCheckboxSelected("Tactical/Turret/chkPrimary", !primary);
    EXPECT_EQ(turret->isSetAsPrimary(), !primary);

    auto* roles = dynamic_cast<CEGUI::Combobox*>(findWindow("Tactical/Turret/comRole"));
    ASSERT_NE(roles, nullptr);
    for (int role : {TURRET_ROLE_DEFENSE, TURRET_ROLE_PARENTS_TARGET, TURRET_ROLE_POINT_DEFENSE})
    {
        // The role's number serves as the row index, so the rows of the combo box must stand in
        // the order of the role constants. Selecting a row is not enough: the turret gets its role
        // through the accepted event, which the test fires itself.
        roles->setItemSelectState(static_cast<std::size_t>(role), true);
        fire("Tactical/Turret/comRole", CEGUI::Combobox::EventListSelectionAccepted);
        EXPECT_EQ(turret->getRole(), role);
    }
    // Building the panel anew must show the role the turret has now, the last one of the loop.
    map->showTurretPanel();
    EXPECT_EQ(text("Tactical/Turret/comRole"), "Point Defense");

    // An enemy's turrets get no overlays.
    ASSERT_NO_FATAL_FAILURE(focus(shipOverlay("Raider")));
    EXPECT_TRUE(map->getTurretOverlays().empty());
}

// Selected turrets: one target named by its internal name, "Various" as soon as one differs; the role
// chosen reaches every selected turret.
TEST_F(TacticalSidePanelsTest, SelectedTurretsShareATargetLineAndTakeOneRole)
{
    ASSERT_NO_FATAL_FAILURE(openBattle());
    ASSERT_NO_FATAL_FAILURE(focus(shipOverlay("Keel")));
    // A copy, not a reference: clearing the focus and changing the selection cannot alter the list
    // the test goes on using.
    const std::vector<TurretTacticalObject*> overlays = map->getTurretOverlays();
    // With a single turret the last one would also be the first, and no mixed targets could be set
    // below.
    ASSERT_GE(overlays.size(), 2u);
    map->clearFocus();
    map->addTurretsToSelection(overlays);
    ASSERT_EQ(map->getSelectedTurrets().size(), overlays.size());
    PhysicalObject* raider = world()->findObjectByName("Raider");

    // Aims the last turret at one target and all the others at another, refreshes the panel and
    // returns its target line. Passing the same object twice gives them a common target.
    const auto aimAll = [&](PhysicalObject* first, PhysicalObject* last) {
        for (TurretTacticalObject* overlay : overlays)
            overlay->getTurret()->setTarget(overlay == overlays.back() ? last : first, false);
        map->refreshTurretSelectionPanel();
        return text("Tactical/Turret/txtTarget");
    };
    EXPECT_EQ(aimAll(nullptr, nullptr), "Target: N/A");
    EXPECT_EQ(aimAll(raider, raider), "Target: Raider");
    // Having no target counts as a different one. Both directions are tried, so a comparison that
    // skips turrets without a target, wherever they stand in the list, would be caught.
    EXPECT_EQ(aimAll(raider, nullptr), "Targets: Various");
    EXPECT_EQ(aimAll(nullptr, raider), "Targets: Various");
    EXPECT_EQ(text("Tactical/Turret/txtName"), "Turrets: " + std::to_string(overlays.size()));
    EXPECT_TRUE(visible("Tactical/Turret"));
    // Before a choice is made the role box stays blank for the group instead of showing one
    // turret's role.
    EXPECT_EQ(text("Tactical/Turret/comRole"), "");

    auto* roles = dynamic_cast<CEGUI::Combobox*>(findWindow("Tactical/Turret/comRole"));
    ASSERT_NE(roles, nullptr);
    roles->setItemSelectState(static_cast<std::size_t>(TURRET_ROLE_PARENTS_TARGET), true);
    fire("Tactical/Turret/comRole", CEGUI::Combobox::EventListSelectionAccepted);
    // Each turret is asked directly, since the choice must reach the whole selection and not just
    // its first member.
    for (TurretTacticalObject* overlay : overlays)
        EXPECT_EQ(overlay->getTurret()->getRole(), TURRET_ROLE_PARENTS_TARGET);
}

} // namespace
