// The TransportShip screen of the tactical map in a running headless battle: the pod combos and the cargo
// they write, the route endpoints and their lists, repeat and clear, drops and cargo requests.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <CEGUI/CEGUI.h>
#include <OgreStringConverter.h>

#include "TacticalMapFixture.h"
#include "ai/RoleAIManagers.h"
#include "common/GuiFunctions.h"
#include "common/StringId.h"
#include "data/DefinitionManager.h"
#include "data/ShipDefinition.h"
#include "ships/AsteroidBase.h"
#include "ships/CommandShip.h"
#include "ships/Ship.h"
#include "ships/ShipDocks.h"
#include "ships/Station.h"
#include "ships/TransferPlatform.h"
#include "tactical/Tactical.h"
#include "world/CargoPod.h"
#include "world/WorldManager.h"

namespace {

// Checks the transport screen by firing CEGUI events at its windows and comparing two sides: the
// routes held by the ship's TransportShipAIManager and the texts the windows show. A test loads
// the Haulage battle, opens the panel for a named ship and then makes choices, which reach the
// route at once. Endpoint and status texts are read after a refresh, while the pod combos and
// repeat boxes take their state from the routes when the panel opens. An endpoint's drop list has
// to be displayed before something is chosen from it, since displaying it is what brings its items
// up to date.
const char* const ROUTE_A_SUPPLIER = "TransportShip/RouteA/comSupplier";
const char* const ROUTE_A_DESTINATION = "TransportShip/RouteA/comDestination";
const char* const ROUTE_B_SUPPLIER = "TransportShip/RouteB/comSupplier";
const char* const ROUTE_B_DESTINATION = "TransportShip/RouteB/comDestination";

// Two transports, a flagship, two bases of the player with a transfer platform each, a shipyard (no
// platform) between them, and a syndicate platform the player may not use.
const char* const Haulage = R"(<ship_Object><name attr1="Flag"/><objectID attr1="kvDestroyer"/>
<faction attr1="player"/><position x="0" y="0" z="0"/></ship_Object>
<ship_Object><name attr1="Hauler"/><objectID attr1="kvTransport"/>
<faction attr1="player"/><position x="400" y="0" z="0"/></ship_Object>
<ship_Object><name attr1="Barge"/><objectID attr1="kvTransport"/>
<faction attr1="player"/><position x="-400" y="0" z="0"/></ship_Object>
<asteroidBase_Object><objectID attr1="kvAsteroidBase"/><name attr1="Kelvar Rock"/>
<faction attr1="player"/><position x="0" y="0" z="-6000"/><energy attr1="3000"/><ore attr1="4000"/>
</asteroidBase_Object>
<asteroidBase_Object><objectID attr1="kvAsteroidBase"/><name attr1="Far Rock"/>
<faction attr1="player"/><position x="-9000" y="0" z="-9000"/></asteroidBase_Object>
<asteroidBase_Object><objectID attr1="kvAsteroidBase"/><name attr1="Syndicate Hold"/>
<faction attr1="syndicate"/><position x="9000" y="0" z="-9000"/></asteroidBase_Object>
<station_Object><objectID attr1="kvTransferPlatform"/><name attr1="Rock Dock"/><faction attr1="player"/>
<parent attr1="Kelvar Rock"/><position x="600" y="0" z="-5000"/></station_Object>
<station_Object><objectID attr1="kvShipyardStation"/><name attr1="Rock Yard"/><faction attr1="player"/>
<parent attr1="Kelvar Rock"/><position x="-600" y="0" z="-5000"/></station_Object>
<station_Object><objectID attr1="kvTransferPlatform"/><name attr1="Hold Dock"/><faction attr1="syndicate"/>
<parent attr1="Syndicate Hold"/><position x="9000" y="0" z="-8000"/></station_Object>
<station_Object><objectID attr1="kvTransferPlatform"/><name attr1="Far Dock"/><faction attr1="player"/>
<parent attr1="Far Rock"/><position x="-9000" y="0" z="-8000"/></station_Object>)";

// Groups the steps the tests share: start the battle, find its objects by name, open the panel for
// one ship, and work its combos as a player would.
class TransportPanelTest : public tacticaltest::TacticalMapFixture
{
protected:
    // A fatal assertion leaves just the function it stands in, so the failure is passed on here
    // and callers wrap this call in ASSERT_NO_FATAL_FAILURE again. Without that a test would go on
    // with no battle loaded.
    void openBattle()
    {
        ASSERT_NO_FATAL_FAILURE(openGameMap(LAUNCH_CUSTOM_BATTLE, writeCustomBattle("kvHaulage", Haulage)));
    }
    WorldManager* world() const { return game->getWorldManager(); }
    // An unknown name and an object that is not a Ship both give null.
    Ship* ship(const std::string& name) const { return dynamic_cast<Ship*>(world()->findObjectByName(name)); }
    PhysicalObject* object(const std::string& name) const { return world()->findObjectByName(name); }
    static TransportShipAIManager* transport(Ship* ship)
    {
        // Takes null, so a failed ship lookup can be passed straight in. The result is also null
        // when the ship's manager is of another type.
        return ship ? dynamic_cast<TransportShipAIManager*>(ship->getTransportAIManager()) : nullptr;
    }
    // The panel edits the ship's routes, as after the ship is focused or flown, and is opened.
    TransportShipAIManager* openFor(const std::string& name)
    {
        // The transport has to be set before the click, because the button opens nothing without
        // one. EXPECT is used since gtest's fatal assertions cannot stand in a function that
        // returns a value; a failed lookup is therefore reported, and null is still returned.
        TransportShipAIManager* manager = transport(ship(name));
        EXPECT_NE(manager, nullptr) << name;
        map->setCurrentTransport(manager);
        fire("Tactical/Ship/btnTransportShip", CEGUI::PushButton::EventClicked);
        EXPECT_EQ(map->getScreen(), TACTICAL_SCREEN_TRANSPORT_SHIP);
        return manager;
    }
    // A transport made from its usual definition with more pod docks.
    Ship* spawnTransportWithPodDocks(const std::string& name, int docks)
    {
        // The definition is shared by the ships made from it, so it is changed just for the one
        // spawn and put back afterwards. The spawned ship keeps the docks it was built with.
        const ShipDefinition* usual = DefinitionManager::getSingletonPtr()->getShip(hashString("kvTransport"));
        auto* record = const_cast<ShipDefinition*>(usual);
        // A copy, needed twice: to restore the definition, and because vector::assign must not be
        // given a reference to one of its own elements. The definition needs at least one dock for
        // front() to be valid.
        const std::vector<DockEntry> kept = record->docks;
        record->docks.assign(static_cast<std::size_t>(docks), kept.front());
        PhysicalObject* made = world()->spawnShip(name, name, hashString("kvTransport"), false,
                                                  Ogre::Quaternion::IDENTITY, Ogre::Vector3(0, 0, 800),
                                                  world()->getPlayerFactionID(), false);
        record->docks = kept;
        return dynamic_cast<Ship*>(made);
    }
    // Map frames until the open screen has been refreshed once.
    void refresh()
    {
        // Waits on the map's own refresh counter instead of a fixed number of frames. The loop
        // gives up after 10 frames of 0.1 s, one second of map time, so a screen that does not
        // refresh fails the test instead of hanging it.
        const int wanted = map->getRefreshCount() + 1;
        for (int frame = 0; frame < 10 && map->getRefreshCount() < wanted; ++frame)
            map->update(0.1f);
        // Equality also catches a single update that refreshes more than once.
        ASSERT_EQ(map->getRefreshCount(), wanted);
    }

    static CEGUI::Combobox* combo(const std::string& name)
    {
        return dynamic_cast<CEGUI::Combobox*>(findWindow(name));
    }
    static std::string pod(bool routeA, int index)
    {
        // Pod indices start at 0: pod(true, 2) gives "TransportShip/RouteA/comPod2", the third
        // combo of route A.
        return std::string(routeA ? "TransportShip/RouteA/comPod" : "TransportShip/RouteB/comPod") +
               std::to_string(index);
    }
    // What a click on an item of an open drop list does: the item is selected, the combo shows it, and
    // the combo reports the choice.
    static void choose(const std::string& name, const std::string& item)
    {
        // The item must already be in the list, so for endpoint combos call listShown first; the
        // pod combos can be used directly.
        CEGUI::Combobox* box = combo(name);
        ASSERT_NE(box, nullptr) << name;
        // A null start item searches from the top, so where two platforms share a base name the
        // first one listed is taken.
        CEGUI::ListboxItem* found = box->findItemWithText(item, nullptr);
        ASSERT_NE(found, nullptr) << name << " has no " << item;
        // Clearing first leaves the found item as the sole selection when the event is fired. The
        // event comes last because its handler goes by what is selected at that moment.
        box->clearAllSelections();
        box->setItemSelectState(found, true);
        box->setText(item);
        fire(name, CEGUI::Combobox::EventListSelectionAccepted);
    }
    // The drop list as it opens.
    static std::vector<std::string> listShown(const std::string& name)
    {
        // Firing the event makes the panel rebuild an endpoint list, so the texts read below are
        // current. Some callers drop the result and want just this rebuilding.
        fire(name, CEGUI::Combobox::EventDropListDisplayed);
        std::vector<std::string> texts;
        CEGUI::Combobox* box = combo(name);
        // A window that is missing or no combobox gives an empty list here, which then fails the
        // caller's comparison.
        for (std::size_t i = 0; box && i < box->getItemCount(); ++i)
            texts.push_back(box->getListboxItemFromIndex(i)->getText().c_str());
        return texts;
    }

};

using Kinds = std::vector<int>;

// Covers how many pod combos are shown for a ship's docks, and how the chosen texts turn into a
// route's list of cargo kinds.
TEST_F(TransportPanelTest, PodChoicesBecomeTheRoutesCargoWithinTheEightCombosTheScreenHas)
{
    ASSERT_NO_FATAL_FAILURE(openBattle());
    map->setCurrentTransport(transport(ship("Hauler")));
    EXPECT_TRUE(findWindow("Tactical/Ship/btnTransportShip")->isVisible());
    // The click is fired although no transport is set, so it is the handler that has to refuse to
    // open the screen.
    map->setCurrentTransport(nullptr);
    fire("Tactical/Ship/btnTransportShip", CEGUI::PushButton::EventClicked);
    EXPECT_EQ(map->getScreen(), TACTICAL_SCREEN_MAIN) << "no transport, no screen";

    // Eleven docks are more than the eight combos a route has, which puts the cap to the test.
    Ship* big = spawnTransportWithPodDocks("Big Hauler", 11);
    ASSERT_NE(big, nullptr);
    // Counted after the definition was restored, so this also shows that the ship does not read
    // its docks from there later.
    ASSERT_EQ(big->getPodDockCount(), 11);
    struct Case
    {
        const char* ship;
        int combosShown;
    };
    // The Hauler comes round again after the bigger ship, so combos that were shown for eight pods
    // must be hidden again for two.
    for (const Case& c : {Case{"Hauler", 2}, Case{"Big Hauler", 8}, Case{"Hauler", 2}})
    {
        SCOPED_TRACE(c.ship);
        openFor(c.ship);
        EXPECT_EQ(map->getShownPodComboCount(), c.combosShown);
        // All eight combos of both routes are checked, hidden ones too: with 2 shown, indices 0
        // and 1 are visible and 2 to 7 are not.
        for (int i = 0; i < 8; ++i)
            for (bool routeA : {true, false})
                EXPECT_EQ(findWindow(pod(routeA, i))->isVisible(), i < c.combosShown) << pod(routeA, i);
        fire("TransportShip/Status/btnReturn", CEGUI::PushButton::EventClicked);
    }

    TransportShipAIManager* manager = openFor("Big Hauler");
    // The route stores numbers for the item texts: Energy 0, Food 1, Ore 2, Crew 3. Pods 0 and 1
    // are still blank here and add no entry, so Ore on pod 2 gives {2}.
    choose(pod(true, 2), "Ore");
    EXPECT_EQ(manager->routeA.cargoKinds, (Kinds{2})) << "the choice moves up past the empty pods";
    // Crew is chosen after Ore but stands before it, as the entries follow the order of the combos
    // and not that of the clicks.
    choose(pod(true, 0), "Crew");
    EXPECT_EQ(manager->routeA.cargoKinds, (Kinds{3, 2})) << "choices on pods 0 and 2 give two entries";
    // Energy is kind 0, so a zero in the list is a real entry and must not be taken for an empty
    // pod.
    choose(pod(true, 7), "Energy");
    EXPECT_EQ(manager->routeA.cargoKinds, (Kinds{3, 2, 0}));
    EXPECT_TRUE(manager->routeB.cargoKinds.empty()) << "route A's pods load route A";
    choose(pod(false, 1), "Food");
    EXPECT_EQ(manager->routeB.cargoKinds, (Kinds{1}));
    EXPECT_EQ(manager->routeA.cargoKinds, (Kinds{3, 2, 0}));

    // An accepted event with nothing selected is no choice.
    combo(pod(false, 1))->clearAllSelections();
    combo(pod(false, 1))->setText("");
    fire(pod(false, 1), CEGUI::Combobox::EventListSelectionAccepted);
    // The combo is blank now, yet the route keeps its Food: the event without a selection leaves
    // the cargo as it was.
    EXPECT_EQ(manager->routeB.cargoKinds, (Kinds{1}));
}

// Both ships are shown in the same combo windows, so texts left over from one ship could end up in
// the other's route. The test switches from the Hauler to the Barge and back to rule that out.
TEST_F(TransportPanelTest, OpeningAnotherTransportShowsItsOwnCargoAndKeepsTheFirstOnesRoutes)
{
    ASSERT_NO_FATAL_FAILURE(openBattle());
    TransportShipAIManager* hauler = openFor("Hauler");
    choose(pod(true, 0), "Ore");
    choose(pod(true, 1), "Food");
    ASSERT_EQ(hauler->routeA.cargoKinds, (Kinds{2, 1}));

    TransportShipAIManager* barge = transport(ship("Barge"));
    ASSERT_NE(barge, nullptr);
    // Written straight to the manager before the panel opens, so the "Crew" seen below can come
    // from nowhere but the route.
    barge->setRouteCargo(barge->routeB, {3});
    openFor("Barge");
    // These two combos showed "Ore" and "Food" for the Hauler a moment ago; the Barge's route A is
    // empty, so they must be blanked.
    EXPECT_EQ(text(pod(true, 0)), "");
    EXPECT_EQ(text(pod(true, 1)), "");
    EXPECT_EQ(text(pod(false, 0)), "Crew");
    EXPECT_EQ(text(pod(false, 1)), "");
    EXPECT_EQ(barge->routeB.cargoKinds, (Kinds{3})) << "showing the cargo changes no route";

    // Pod 0 is left blank on purpose. Had the Hauler's "Ore" stayed selected there, this choice
    // would give {2, 0} instead of {0}.
    choose(pod(true, 1), "Energy");
    EXPECT_EQ(barge->routeA.cargoKinds, (Kinds{0})) << "the Hauler's ore is not written into the Barge's route";
    EXPECT_EQ(hauler->routeA.cargoKinds, (Kinds{2, 1}));

    openFor("Hauler");
    EXPECT_EQ(text(pod(true, 0)), "Ore");
    EXPECT_EQ(text(pod(true, 1)), "Food");
    // Changes the second entry of a list that was filled in from the route, {2, 1}: the first
    // entry has to survive the rewrite, giving {2, 3}.
    choose(pod(true, 1), "Crew");
    EXPECT_EQ(hauler->routeA.cargoKinds, (Kinds{2, 3}));
    EXPECT_TRUE(hauler->routeB.cargoKinds.empty());
}

// Follows endpoints both ways: from a list item to the object stored in the route, and from that
// object back to the text the refresh shows.
TEST_F(TransportPanelTest, EndpointListsOfferTheRoutesPlatformsAndTheRefreshShowsEachRoutesEndpoints)
{
    ASSERT_NO_FATAL_FAILURE(openBattle());
    Ship* hauler = ship("Hauler");
    // A platform still being built is left out; the finished one after it in the station list is not.
    ASSERT_NE(world()->spawnStation("Far Rock", "Far Scaffold", "Far Scaffold", false,
                                    hashString("kvTransferPlatform"), Ogre::Quaternion::IDENTITY,
                                    Ogre::Vector3(-9500, 0, -8000), world()->getPlayerFactionID(), false),
              nullptr);
    ASSERT_NE(world()->spawnStation("Kelvar Rock", "Rock Dock 2", "Rock Dock 2", true,
                                    hashString("kvTransferPlatform"), Ogre::Quaternion::IDENTITY,
                                    Ogre::Vector3(1200, 0, -5000), world()->getPlayerFactionID(), false),
              nullptr);
    TransportShipAIManager* manager = openFor("Hauler");
    refresh();
    for (const char* window : {ROUTE_A_SUPPLIER, ROUTE_A_DESTINATION, ROUTE_B_SUPPLIER, ROUTE_B_DESTINATION})
        EXPECT_EQ(text(window), "NONE") << window;

    // Platforms are listed under the name of their parent base, in the order Rock Dock, Far Dock,
    // Rock Dock 2. Kelvar Rock therefore appears twice, once for each of its finished platforms.
    // The shipyard, the syndicate's Hold Dock and the unfinished Far Scaffold are absent.
    const std::vector<std::string> platforms{"Kelvar Rock", "Far Rock", "Kelvar Rock"};
    std::vector<std::string> suppliers{"Ship's cargo"};
    suppliers.insert(suppliers.end(), platforms.begin(), platforms.end());
    EXPECT_EQ(listShown(ROUTE_A_SUPPLIER), suppliers);
    EXPECT_EQ(listShown(ROUTE_A_DESTINATION), platforms) << "no command ship yet";

    CommandShip flagship;
    // The map is given the address of this local object, and is handed null again further down,
    // before the object goes out of scope.
    flagship.init(object("Flag"));
    map->setCommandShip(&flagship);
    std::vector<std::string> destinations{"Command Ship"};
    destinations.insert(destinations.end(), platforms.begin(), platforms.end());
    EXPECT_EQ(listShown(ROUTE_B_DESTINATION), destinations);
    EXPECT_EQ(listShown(ROUTE_B_SUPPLIER), suppliers) << "the command ship is no supplier";

    listShown(ROUTE_A_SUPPLIER);
    choose(ROUTE_A_SUPPLIER, "Ship's cargo");
    listShown(ROUTE_A_DESTINATION);
    choose(ROUTE_A_DESTINATION, "Far Rock");
    listShown(ROUTE_B_DESTINATION);
    choose(ROUTE_B_DESTINATION, "Command Ship");
    // "Ship's cargo" stands for the transport itself, so the ship becomes its own supplier.
    EXPECT_EQ(manager->routeA.supplier, hauler);
    // The list names the base, but the route holds the platform: "Far Rock" is stored as Far Dock.
    EXPECT_EQ(manager->routeA.destination, object("Far Dock"));
    // Route B's supplier list was displayed above without a choice being made, and that alone sets
    // nothing.
    EXPECT_EQ(manager->routeB.supplier, nullptr);
    EXPECT_EQ(manager->routeB.destination, object("Flag"));
    // The selection is dropped once the choice has been taken; the text shown afterwards comes
    // from the route at the next refresh.
    EXPECT_EQ(combo(ROUTE_A_DESTINATION)->getSelectionLength(), 0u);
    refresh();
    EXPECT_EQ(text(ROUTE_A_SUPPLIER), "Ship's cargo");
    EXPECT_EQ(text(ROUTE_A_DESTINATION), "Far Rock");
    EXPECT_EQ(text(ROUTE_B_SUPPLIER), "NONE");
    EXPECT_EQ(text(ROUTE_B_DESTINATION), "Command Ship");

    // The object the other endpoint holds moves over and leaves that endpoint empty.
    listShown(ROUTE_A_SUPPLIER);
    // Far Dock is route A's destination at this point. One route cannot have the same platform at
    // both ends, so the newer choice wins.
    choose(ROUTE_A_SUPPLIER, "Far Rock");
    EXPECT_EQ(manager->routeA.supplier, object("Far Dock"));
    EXPECT_EQ(manager->routeA.destination, nullptr);
    refresh();
    EXPECT_EQ(text(ROUTE_A_SUPPLIER), "Far Rock");
    EXPECT_EQ(text(ROUTE_A_DESTINATION), "NONE");

    // A command ship that is gone is no longer named, nor offered.
    map->setCommandShip(nullptr);
    refresh();
    EXPECT_EQ(text(ROUTE_B_DESTINATION), "NONE");
    EXPECT_EQ(listShown(ROUTE_B_DESTINATION), platforms);

    // A platform that leaves the world while its list is open is no longer a choice.
    fire("TransportShip/RouteB/btnClear", CEGUI::PushButton::EventClicked);
    // Route B was just cleared, so its destination starts out null and can be non-null below only
    // if the stale choice is accepted.
    listShown(ROUTE_B_DESTINATION);
    // The list is not displayed again after this, so its "Far Rock" item is still there for choose
    // to find although the platform behind it is gone.
    world()->destroyObject(object("Far Dock"), true, true);
    ASSERT_EQ(object("Far Dock"), nullptr);
    choose(ROUTE_B_DESTINATION, "Far Rock");
    EXPECT_EQ(manager->routeB.destination, nullptr);
    // A refused choice drops the selection just as an accepted one does.
    EXPECT_EQ(combo(ROUTE_B_DESTINATION)->getSelectionLength(), 0u);
}

// Keeps the two routes in different states throughout, so a control wired to the wrong route shows
// up.
TEST_F(TransportPanelTest, RepeatBoxesAndClearReachTheirOwnRoute)
{
    ASSERT_NO_FATAL_FAILURE(openBattle());
    TransportShipAIManager* manager = transport(ship("Hauler"));
    ASSERT_NE(manager, nullptr);
    // Set before opening, with route A left at false: boxes that were swapped or not filled in
    // from the routes would fail the next two checks.
    manager->routeB.bRepeat = true;
    openFor("Hauler");
    EXPECT_FALSE(isCheckboxSelected("TransportShip/RouteA/chkRepeat"));
    EXPECT_TRUE(isCheckboxSelected("TransportShip/RouteB/chkRepeat")) << "the box shows the route's flag";

    setCheckboxSelected("TransportShip/RouteA/chkRepeat", true);
    EXPECT_TRUE(manager->routeA.bRepeat);
    setCheckboxSelected("TransportShip/RouteB/chkRepeat", false);
    EXPECT_FALSE(manager->routeB.bRepeat);
    // Ticked again so that clearing route A has a set flag on route B that it could wrongly reset.
    setCheckboxSelected("TransportShip/RouteB/chkRepeat", true);

    listShown(ROUTE_A_SUPPLIER);
    choose(ROUTE_A_SUPPLIER, "Kelvar Rock");
    listShown(ROUTE_A_DESTINATION);
    choose(ROUTE_A_DESTINATION, "Far Rock");
    choose(pod(true, 0), "Ore");
    listShown(ROUTE_B_SUPPLIER);
    // Far Dock now serves as route A's destination and as route B's supplier. The rule against
    // using an object twice holds within one route, and clearing route A must not take the
    // platform away from route B.
    choose(ROUTE_B_SUPPLIER, "Far Rock");
    ASSERT_TRUE(manager->routeA.isReady());

    fire("TransportShip/RouteA/btnClear", CEGUI::PushButton::EventClicked);
    EXPECT_EQ(manager->routeA.supplier, nullptr);
    EXPECT_EQ(manager->routeA.destination, nullptr);
    EXPECT_TRUE(manager->routeA.cargoKinds.empty());
    EXPECT_FALSE(manager->routeA.bRepeat);
    // Checked before a refresh: Clear unticks the box itself, whereas the endpoint texts follow
    // with the refresh below.
    EXPECT_FALSE(isCheckboxSelected("TransportShip/RouteA/chkRepeat"));
    EXPECT_TRUE(manager->routeB.bRepeat) << "route B is left as it was";
    EXPECT_EQ(manager->routeB.supplier, object("Far Dock"));
    EXPECT_TRUE(isCheckboxSelected("TransportShip/RouteB/chkRepeat"));
    // After Clear the combos and the route differ: "Ore" is still shown while the route's cargo
    // list is empty.
    EXPECT_EQ(text(pod(true, 0)), "Ore") << "the pod combos keep their choices";
    refresh();
    EXPECT_EQ(text(ROUTE_A_SUPPLIER), "NONE");
    EXPECT_EQ(text(ROUTE_A_DESTINATION), "NONE");
    EXPECT_EQ(text(ROUTE_B_SUPPLIER), "Far Rock");
}

// Loads one pod of ore and one of energy, so that of the four drop buttons two have something to
// launch and two do not.
TEST_F(TransportPanelTest, DropsLaunchTheLoadedPodOfThatResourceAndHelpToggles)
{
    ASSERT_NO_FATAL_FAILURE(openBattle());
    Ship* hauler = ship("Hauler");
    auto* dock = dynamic_cast<TransferPlatform*>(object("Rock Dock"));
    ASSERT_NE(dock, nullptr);
    ASSERT_EQ(hauler->getPodDockCount(), 2);
    CargoPod* ore = dock->launchCargoPod(2, 250);
    ASSERT_NE(ore, nullptr);
    // The pod is put into the dock directly, with no flight to wait for. Pod 0 now holds 250 ore,
    // and pod 1 gets 150 energy below.
    ASSERT_TRUE(hauler->getPodDocks()[0]->dockPod(ore));
    dock->update(1.0f); // the platform's pause between launches
    CargoPod* energy = dock->launchCargoPod(0, 150);
    ASSERT_NE(energy, nullptr);
    ASSERT_TRUE(hauler->getPodDocks()[1]->dockPod(energy));

    openFor("Hauler");
    refresh();
    EXPECT_EQ(text("TransportShip/Status/txtEnergy"), "Energy: 150");
    EXPECT_EQ(text("TransportShip/Status/txtFood"), "Food: 0");
    EXPECT_EQ(text("TransportShip/Status/txtOre"), "Ore: 250");
    EXPECT_EQ(text("TransportShip/Status/txtCrew"), "Crew: 0");

    // Counted after both pods are docked, so a change from here on comes from the drop buttons.
    const std::size_t podsBefore = world()->getCargoPods().size();
    fire("TransportShip/Status/btnDropFood", CEGUI::PushButton::EventClicked);
    fire("TransportShip/Status/btnDropCrew", CEGUI::PushButton::EventClicked);
    EXPECT_EQ(world()->getCargoPods().size(), podsBefore) << "no pod of that resource, nothing leaves";
    fire("TransportShip/Status/btnDropOre", CEGUI::PushButton::EventClicked);
    EXPECT_EQ(hauler->getPodDockResource(2), 0);
    // The energy in the other dock is untouched, so the drop picked its pod by resource and did
    // not empty the ship.
    EXPECT_EQ(hauler->getPodDockResource(0), 150);
    ASSERT_EQ(world()->getCargoPods().size(), podsBefore + 1);
    // The new pod is expected at the end of the world's list.
    EXPECT_EQ(dynamic_cast<CargoPod*>(world()->getCargoPods().back())->getTarget(), nullptr)
        << "a dropped pod is sent nowhere";
    fire("TransportShip/Status/btnDropEnergy", CEGUI::PushButton::EventClicked);
    EXPECT_EQ(hauler->getPodDockResource(0), 0);
    refresh();
    EXPECT_EQ(text("TransportShip/Status/txtOre"), "Ore: 0");

    EXPECT_FALSE(findWindow("TransportShip/multiHelp")->isVisible());
    fire("TransportShip/Status/btnHelp", CEGUI::PushButton::EventClicked);
    EXPECT_TRUE(findWindow("TransportShip/multiHelp")->isVisible());
    // The help is left open on leaving, so the check after reopening shows that opening the panel
    // hides it.
    fire("TransportShip/Status/btnReturn", CEGUI::PushButton::EventClicked);
    openFor("Hauler");
    EXPECT_FALSE(findWindow("TransportShip/multiHelp")->isVisible()) << "opening hides the help";

    map->setCurrentTransport(nullptr);
    // The screen is still open after the transport is taken away; it is this refresh that finds
    // none and returns to the main screen.
    refresh();
    EXPECT_EQ(map->getScreen(), TACTICAL_SCREEN_MAIN) << "without a transport the screen closes";
}

// Follows a cargo request from the trading frame to the launched pod, including the pause before
// the platform can launch again.
TEST_F(TransportPanelTest, RequestsSendPodsFromTheNearestPlatformToTheShip)
{
    ASSERT_NO_FATAL_FAILURE(openBattle());
    Ship* hauler = ship("Hauler");
    // As placed in the battle, Rock Dock is about 5004 units from the Hauler (200 across, 5000
    // deep) and Far Dock about 12343, so the frame must name Rock Dock.
    auto* dock = dynamic_cast<TransferPlatform*>(object("Rock Dock"));
    ASSERT_NE(dock, nullptr);
    Base* rock = dock->getParentBase();
    ASSERT_NE(rock, nullptr);
    // Two different amounts, because the frame shows their sum: 120 + 7 = 127.
    rock->baseCrew = 120;
    rock->colonyCrew = 7;
    openFor("Hauler");
    refresh();
    ASSERT_TRUE(findWindow("TransportShip/frmTrading")->isVisible());
    EXPECT_EQ(text("TransportShip/frmTrading"), "Station: Rock Dock");
    // Ore and energy are the stock of the parent base, Kelvar Rock, as set in the battle text.
    EXPECT_EQ(text("TransportShip/frmTrading/txtOre"), "Ore: 4000");
    EXPECT_EQ(text("TransportShip/frmTrading/txtEnergy"), "Energy: 3000");
    EXPECT_EQ(text("TransportShip/frmTrading/txtCrew"), "Crew: 127");
    // The expected text is built from the live positions with Ogre's own number formatting, so the
    // digits match without a tolerance.
    EXPECT_EQ(text("TransportShip/frmTrading/txtDistance"),
              "Distance: " + Ogre::StringConverter::toString(dock->getPosition().distance(hauler->getPosition())));

    struct Case
    {
        const char* button;
        bool autoTarget;
        int type, amount; // what a pod holds at most
    };
    // The stocks of 4000 ore, 3000 energy and 127 crew are all larger than one pod's load, so each
    // pod leaves full. Auto target is on in the middle case alone, which tests switching it both
    // on and off.
    const Case cases[] = {{"TransportShip/frmTrading/btnRequestOre", false, 2, 300},
                          {"TransportShip/frmTrading/btnRequestEnergy", true, 0, 200},
                          {"TransportShip/frmTrading/btnRequestCrew", false, 3, 20}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.button);
        // Without this the target set by the auto target case would still be there in the next
        // one, where none is expected.
        hauler->setTarget(nullptr);
        setCheckboxSelected("TransportShip/frmTrading/chkAutoTarget", c.autoTarget);
        const std::size_t podsBefore = world()->getCargoPods().size();
        fire(c.button, CEGUI::PushButton::EventClicked);
        // Fatal, because back() is the requested pod only if one was really added.
        ASSERT_EQ(world()->getCargoPods().size(), podsBefore + 1);
        auto* pod = dynamic_cast<CargoPod*>(world()->getCargoPods().back());
        ASSERT_NE(pod, nullptr);
        EXPECT_EQ(pod->getTarget(), hauler);
        EXPECT_EQ(pod->getCargoBay().getStorage().getAmount(c.type), c.amount);
        EXPECT_EQ(hauler->getTarget(), c.autoTarget ? pod : nullptr);

        refresh();
        EXPECT_TRUE(findWindow("TransportShip/frmTrading/txtPodLaunchTimer")->isVisible());
        // Counted anew, so that the second click is measured by itself: it falls within the pause
        // and must add nothing.
        const std::size_t podsNow = world()->getCargoPods().size();
        fire(c.button, CEGUI::PushButton::EventClicked);
        EXPECT_EQ(world()->getCargoPods().size(), podsNow) << "the platform is still launching";
        // Lets the platform's pause run out. Otherwise the next case's first request would be
        // refused just like the second click above.
        dock->update(1.0f);
    }
}

} // namespace
