// The transport ship panel: its two routes, pod cargo, drops and trading requests.
#include "tactical/Tactical.h"

#include <algorithm>
#include <string>
#include <vector>

#include <CEGUI/CEGUI.h>
#include <OgreStringConverter.h>

#include "ai/RoleAIManagers.h"
#include "common/GuiFunctions.h"
#include "common/MathFunctions.h"
#include "data/DefinitionManager.h"
#include "ships/Base.h"
#include "ships/CommandShip.h"
#include "ships/Ship.h"
#include "ships/Station.h"
#include "ships/TransferPlatform.h"
#include "world/CargoPod.h"
#include "world/WorldManager.h"

namespace {

// The screen has this many pod combos per route, whatever a ship's pod dock count.
constexpr int POD_COMBOS = 8;
constexpr int RESOURCE_KINDS = 4; // energy, food, ore, crew
// Equal to RESOURCE_KINDS, so it is one past the last real kind and fails the range test in
// showRouteCargo. If a fifth kind were added, both values would have to move together.
constexpr int NO_RESOURCE = 4;

// Both routes have child windows with the same names, so the flag only picks the prefix: false
// with "comPod3" gives "TransportShip/RouteB/comPod3".
std::string routeWindow(bool routeA, const std::string& child)
{
    return std::string(routeA ? "TransportShip/RouteA/" : "TransportShip/RouteB/") + child;
}

std::string podCombo(bool routeA, int pod)
{
    return routeWindow(routeA, "comPod" + std::to_string(pod));
}

CEGUI::Combobox* findCombo(const std::string& name)
{
    return dynamic_cast<CEGUI::Combobox*>(findWindow(name));
}

std::string realText(float value)
{
    // Six is the number of significant digits, not of decimals, so 1234.567 is shown as 1234.57.
    return Ogre::StringConverter::toString(value, 6);
}

// The name of the base a station belongs to, as the route lists name their stations.
std::string stationBaseName(const Station* station)
{
    // The base's own name is preferred; the name kept by the station is the fallback when it has
    // no base object.
    if (const Base* base = station->getParentBase())
        return base->name;
    return station->getParentBaseName();
}

} // namespace

void Tactical::fillPodCombos()
{
    for (bool routeA : {true, false})
        for (int pod = 0; pod < POD_COMBOS; ++pod)
        {
            // Each combo is reset before it is filled, so calling this again does not double the
            // entries. Items are added in the order of the kind numbers, but applyRouteCargo reads
            // them back by name.
            const std::string combo = podCombo(routeA, pod);
            resetCombobox(combo);
            for (int kind = 0; kind < RESOURCE_KINDS; ++kind)
                addComboboxItem(combo, resourceName(kind));
        }
}

// Assigning and refreshing together keeps the button in step with the pointer. Null is allowed and
// hides the button.
void Tactical::setCurrentTransport(TransportShipAIManager* manager)
{
    currentTransport = manager;
    refreshTransportButton();
}

void Tactical::refreshTransportButton()
{
    if (currentTransport)
        showWindow("Tactical/Ship/btnTransportShip");
    else
        hideWindow("Tactical/Ship/btnTransportShip");
}

// The result points into the current manager, so it must not be kept after currentTransport
// changes. A non-null route also proves that currentTransport is set, which is why callers use the
// manager after testing only the route.
TransportRoute* Tactical::transportRoute(bool routeA) const
{
    if (!currentTransport)
        return nullptr;
    return routeA ? &currentTransport->routeA : &currentTransport->routeB;
}

Ship* Tactical::transportShip() const
{
    return currentTransport ? currentTransport->getShip() : nullptr;
}

int Tactical::getShownPodComboCount() const
{
    const Ship* ship = transportShip();
    // Clamped to the combos that exist: a ship with 12 docks uses 8, one with 5 uses 5, and no
    // ship gives 0.
    return ship ? std::clamp(ship->getPodDockCount(), 0, POD_COMBOS) : 0;
}

// Fills the controls the player edits, namely repeat boxes and pod combos, once on opening.
// refreshTransportScreen does not write them again, so it cannot overwrite a choice in progress.
void Tactical::openTransportScreen()
{
    if (!currentTransport)
        return;
    syncRouteRepeatCheckbox(true);
    syncRouteRepeatCheckbox(false);
    hideWindow("TransportShip/multiHelp");
    const int shown = getShownPodComboCount();
    // All eight combos are visited, not just those in use, because a ship with more docks may have
    // left some visible. With three docks, pods 0 to 2 are shown and 3 to 7 hidden.
    for (int pod = 0; pod < POD_COMBOS; ++pod)
        for (bool routeA : {true, false})
        {
            if (pod < shown)
                showWindow(podCombo(routeA, pod));
            else
                hideWindow(podCombo(routeA, pod));
        }
    showRouteCargo(true);
    showRouteCargo(false);
    setSheet(transportShipSheet);
    if (findTradingTarget(transportShip()))
        showWindow("TransportShip/frmTrading");
    else
        hideWindow("TransportShip/frmTrading");
    screen = TACTICAL_SCREEN_TRANSPORT_SHIP;
}

// The combos are shared by every transport: left as they were, they would show the last transport's
// choices, and the next choice on any of them would write all of those into this route.
void Tactical::showRouteCargo(bool routeA)
{
    const TransportRoute* route = transportRoute(routeA);
    if (!route)
        return;
    const int shown = getShownPodComboCount();
    for (int pod = 0; pod < POD_COMBOS; ++pod)
    {
        CEGUI::Combobox* combo = findCombo(podCombo(routeA, pod));
        if (!combo)
            continue;
        combo->clearAllSelections();
        // The cargo list can be shorter than the dock count, so both limits are tested before
        // indexing. With four docks and the kinds {2, 0}, pod 0 shows ore, pod 1 energy, and the
        // remaining pods are blank.
        const bool loaded = pod < shown && pod < static_cast<int>(route->cargoKinds.size());
        const int kind = loaded ? route->cargoKinds[pod] : NO_RESOURCE;
        if (kind < 0 || kind >= RESOURCE_KINDS)
        {
            combo->setText("");
            continue;
        }
        const CEGUI::String name = guiText(resourceName(kind));
        // The item is selected so that isPodChoice finds a selection, and the text is set as well
        // because applyRouteCargo reads the text. Setting it separately also covers a list without
        // a matching item.
        if (CEGUI::ListboxItem* item = combo->findItemWithText(name, nullptr))
            combo->setItemSelectState(item, true);
        combo->setText(name);
    }
}

void Tactical::refreshTransportScreen()
{
    Ship* ship = transportShip();
    // The ship can disappear while the screen is open. The player is then sent back to the main
    // screen instead of being left with stale values.
    if (!ship)
    {
        showMainScreen();
        return;
    }
    showRouteSupplier("TransportShip/RouteA/comSupplier", true);
    showRouteDestination("TransportShip/RouteA/comDestination", true);
    showRouteSupplier("TransportShip/RouteB/comSupplier", false);
    showRouteDestination("TransportShip/RouteB/comDestination", false);

    // The arguments 0 to 3 are the resource kinds in the order energy, food, ore and crew. The
    // drop and request buttons use the same numbers.
    setWindowText("TransportShip/Status/txtEnergy", "Energy: " + std::to_string(ship->getPodDockResource(0)));
    setWindowText("TransportShip/Status/txtFood", "Food: " + std::to_string(ship->getPodDockResource(1)));
    setWindowText("TransportShip/Status/txtOre", "Ore: " + std::to_string(ship->getPodDockResource(2)));
    setWindowText("TransportShip/Status/txtCrew", "Crew: " + std::to_string(ship->getPodDockResource(3)));

    // The trading station is searched anew at each refresh, so the frame appears and vanishes as
    // the ship moves or platforms come and go.
    TransferPlatform* station = findTradingTarget(ship);
    if (!station)
    {
        hideWindow("TransportShip/frmTrading");
        return;
    }
    showWindow("TransportShip/frmTrading");
    setWindowText("TransportShip/frmTrading", "Station: " + station->getName());
    setWindowText("TransportShip/frmTrading/txtDistance",
                  "Distance: " + realText(station->getPosition().distance(ship->getPosition())));
    // A platform may have no parent base; its stocks are then shown as zero instead of being read
    // through a null pointer.
    const Base* base = station->getParentBase();
    setWindowText("TransportShip/frmTrading/txtOre", "Ore: " + std::to_string(base ? base->ore : 0));
    setWindowText("TransportShip/frmTrading/txtEnergy", "Energy: " + std::to_string(base ? base->energy : 0));
    setWindowText("TransportShip/frmTrading/txtCrew", "Crew: " + std::to_string(base ? base->getTotalCrew() : 0));
    const float timer = station->getPodLaunchedTimer();
    if (timer > 0.0f)
    {
        showWindow("TransportShip/frmTrading/txtPodLaunchTimer");
        setWindowText("TransportShip/frmTrading/txtPodLaunchTimer", realText(ceilHundredths(timer)));
    }
    else
        hideWindow("TransportShip/frmTrading/txtPodLaunchTimer");
}

namespace {

// The same object can read differently by its side of the route: the transport is "Ship's cargo"
// only as a supplier, and the command ship has its label only as a destination. Any other object
// that is not a station reads "NONE", as does an unset endpoint.
std::string endpointText(const PhysicalObject* object, const Ship* transport, const CommandShip* commandShip,
                         bool destination)
{
    if (!object)
        return "NONE";
    if (!destination && object == transport)
        return "Ship's cargo";
    if (destination && commandShip && object == commandShip->getShip())
        return "Command Ship";
    if (object->getType() == OBJECT_STATION)
        if (const auto* station = dynamic_cast<const Station*>(object))
            return stationBaseName(station);
    return "NONE";
}

} // namespace

void Tactical::showRouteSupplier(const std::string& window, bool routeA)
{
    const TransportRoute* route = transportRoute(routeA);
    setWindowText(window, endpointText(route ? route->supplier : nullptr, transportShip(), commandShip, false));
}

void Tactical::showRouteDestination(const std::string& window, bool routeA)
{
    const TransportRoute* route = transportRoute(routeA);
    setWindowText(window, endpointText(route ? route->destination : nullptr, transportShip(), commandShip, true));
}

void Tactical::fillRouteEndpointList(const std::string& combo, bool supplier)
{
    // The list is emptied even when there is no transport, so entries from an earlier one cannot
    // be picked.
    resetCombobox(combo);
    if (!currentTransport)
        return;
    // The pointer is converted to PhysicalObject before it is stored, because applyRouteEndpoint
    // casts the user data back to that type. The conversion has to happen before the pointer
    // becomes void, as it can change the address.
    if (supplier)
        if (CEGUI::ListboxTextItem* item = addComboboxItem(combo, "Ship's cargo"))
            item->setUserData(static_cast<PhysicalObject*>(transportShip()));
    addRouteEndpointItems(combo, !supplier);
}

void Tactical::addRouteEndpointItems(const std::string& combo, bool forDestination)
{
    if (forDestination && commandShip && commandShip->getShip())
        if (CEGUI::ListboxTextItem* item = addComboboxItem(combo, "Command Ship"))
            item->setUserData(commandShip->getShip());
    if (!world)
        return;
    const int faction = getPlayerFactionId();
    for (PhysicalObject* object : world->getStations())
    {
        const auto* station = dynamic_cast<const Station*>(object);
        // Only finished transfer platforms of the player's faction can be endpoints. Several may
        // show the same base name, so the choice is identified by the item's user data and not by
        // its text.
        if (!station || station->getFactionID() != faction ||
            station->getStationClass() != STATION_TRANSFER_PLATFORM || !station->isBuilt())
            continue;
        if (CEGUI::ListboxTextItem* item = addComboboxItem(combo, stationBaseName(station)))
            item->setUserData(object);
    }
}

// The lists are filled when they open: an object may leave the world while one is open, and its item
// must not become a route's endpoint after that.
bool Tactical::isRouteEndpointAlive(PhysicalObject* object) const
{
    if (!object)
        return false;
    // The object may already be destroyed, so this method only compares its address and never
    // reads through it. Any new check added here must do the same.
    if (object == transportShip() || (commandShip && object == commandShip->getShip()))
        return true;
    if (!world)
        return false;
    const auto& stations = world->getStations();
    return std::find(stations.begin(), stations.end(), object) != stations.end();
}

void Tactical::applyRouteEndpoint(const std::string& comboName, bool supplier, bool routeA)
{
    CEGUI::Combobox* combo = findCombo(comboName);
    if (!combo)
        return;
    TransportRoute* route = transportRoute(routeA);
    if (CEGUI::ListboxItem* item = combo->getSelectedItem(); item && route)
    {
        auto* object = static_cast<PhysicalObject*>(item->getUserData());
        // The check must come before the pointer is handed to the route. A dead endpoint is
        // ignored and the route keeps its former one, whose name the next refresh puts back into
        // the combo.
        if (isRouteEndpointAlive(object))
        {
            if (supplier)
                currentTransport->setRouteSupplier(*route, object);
            else
                currentTransport->setRouteDestination(*route, object);
        }
    }
    combo->setSelection(0, 0);
}

void Tactical::applyRouteSupplier(const std::string& combo, bool routeA)
{
    applyRouteEndpoint(combo, true, routeA);
}

void Tactical::applyRouteDestination(const std::string& combo, bool routeA)
{
    applyRouteEndpoint(combo, false, routeA);
}

// Pods without a choice are skipped, so later choices move up the list.
void Tactical::applyRouteCargo(bool routeA)
{
    TransportRoute* route = transportRoute(routeA);
    if (!route)
        return;
    std::vector<int> cargo;
    const int shown = getShownPodComboCount();
    for (int pod = 0; pod < shown; ++pod)
    {
        CEGUI::Window* combo = findWindow(podCombo(routeA, pod));
        if (!combo)
            continue;
        // Relies on resourceFromName giving NO_RESOURCE for a blank combo. With ore, blank and
        // crew chosen, the list becomes {2, 3}, and when the screen is next opened crew appears on
        // the second pod.
        const int kind = resourceFromName(combo->getText().c_str());
        if (kind != NO_RESOURCE)
            cargo.push_back(kind);
    }
    // Replaces the route's whole cargo list, not just the changed pod, which is why every shown
    // combo is read first.
    currentTransport->setRouteCargo(*route, cargo);
}

void Tactical::syncRouteRepeatCheckbox(bool routeA)
{
    const TransportRoute* route = transportRoute(routeA);
    // Without a route the box is unticked. If setting it raises the change event, the handler
    // merely writes back the value that was just read from the route.
    setCheckboxSelected(routeWindow(routeA, "chkRepeat"), route && route->bRepeat);
}

void Tactical::dropTransportCargo(int resourceType)
{
    if (currentTransport)
        currentTransport->releaseCargoPod(resourceType, false);
}

void Tactical::requestTransportCargo(int resourceType, int amount)
{
    Ship* ship = transportShip();
    if (!ship)
        return;
    // Searched again rather than trusted: the platform last found may have gone since the refresh.
    TransferPlatform* station = findTradingTarget(ship);
    if (!station)
        return;
    // The launch can fail and give null, in which case nothing is targeted.
    CargoPod* pod = station->launchCargoPod(resourceType, amount);
    if (!pod)
        return;
    // The ship takes the pod as its target only when the box is ticked, so a player can keep
    // another target. The pod is given the ship as its target in either case.
    if (isCheckboxSelected("TransportShip/frmTrading/chkAutoTarget"))
        ship->setTarget(pod);
    pod->setTarget(ship);
}

namespace {

// An accepted event of a pod combo that has no selected item is no choice.
bool isPodChoice(const CEGUI::EventArgs& args)
{
    // The event is cast step by step, as its arguments may not come from a window and that window
    // may not be a combo box. Without this test, a bare accept would rewrite the route's cargo.
    const auto* windowArgs = dynamic_cast<const CEGUI::WindowEventArgs*>(&args);
    const auto* combo = windowArgs ? dynamic_cast<const CEGUI::Combobox*>(windowArgs->window) : nullptr;
    return combo && combo->getSelectedItem();
}

} // namespace

bool Tactical::onRouteARepeatChanged(const CEGUI::EventArgs&)
{
    if (TransportRoute* route = transportRoute(true))
        route->bRepeat = isCheckboxSelected("TransportShip/RouteA/chkRepeat");
    return true;
}

bool Tactical::onRouteBRepeatChanged(const CEGUI::EventArgs&)
{
    if (TransportRoute* route = transportRoute(false))
        route->bRepeat = isCheckboxSelected("TransportShip/RouteB/chkRepeat");
    return true;
}

bool Tactical::onTransportHelpClicked(const CEGUI::EventArgs&)
{
    toggleWindow("TransportShip/multiHelp");
    return true;
}

bool Tactical::onTransportShipClicked(const CEGUI::EventArgs&)
{
    if (currentTransport)
        openTransportScreen();
    return true;
}

bool Tactical::onRouteAClearClicked(const CEGUI::EventArgs&)
{
    if (TransportRoute* route = transportRoute(true))
        currentTransport->clearRoute(*route);
    // The box is read again from the route after clearing, so it shows whatever repeat state
    // clearRoute has left.
    syncRouteRepeatCheckbox(true);
    return true;
}

bool Tactical::onRouteBClearClicked(const CEGUI::EventArgs&)
{
    if (TransportRoute* route = transportRoute(false))
        currentTransport->clearRoute(*route);
    syncRouteRepeatCheckbox(false);
    return true;
}

bool Tactical::onDropEnergyClicked(const CEGUI::EventArgs&)
{
    dropTransportCargo(0);
    return true;
}

bool Tactical::onDropFoodClicked(const CEGUI::EventArgs&)
{
    dropTransportCargo(1);
    return true;
}

bool Tactical::onDropOreClicked(const CEGUI::EventArgs&)
{
    dropTransportCargo(2);
    return true;
}

bool Tactical::onDropCrewClicked(const CEGUI::EventArgs&)
{
    dropTransportCargo(3);
    return true;
}

bool Tactical::onTransportRequestOreClicked(const CEGUI::EventArgs&)
{
    // Ore and energy are requested in lots of 1000, but crew in lots of 50.
    requestTransportCargo(2, 1000);
    return true;
}

bool Tactical::onTransportRequestEnergyClicked(const CEGUI::EventArgs&)
{
    requestTransportCargo(0, 1000);
    return true;
}

bool Tactical::onTransportRequestCrewClicked(const CEGUI::EventArgs&)
{
    requestTransportCargo(3, 50);
    return true;
}

bool Tactical::onRouteASupplierListShown(const CEGUI::EventArgs&)
{
    // Refilled each time the list opens, so platforms built or lost since the last time are taken
    // into account.
    fillRouteEndpointList("TransportShip/RouteA/comSupplier", true);
    return true;
}

bool Tactical::onRouteADestinationListShown(const CEGUI::EventArgs&)
{
    fillRouteEndpointList("TransportShip/RouteA/comDestination", false);
    return true;
}

bool Tactical::onRouteBSupplierListShown(const CEGUI::EventArgs&)
{
    fillRouteEndpointList("TransportShip/RouteB/comSupplier", true);
    return true;
}

bool Tactical::onRouteBDestinationListShown(const CEGUI::EventArgs&)
{
    fillRouteEndpointList("TransportShip/RouteB/comDestination", false);
    return true;
}

bool Tactical::onRouteASupplierAccepted(const CEGUI::EventArgs&)
{
    applyRouteSupplier("TransportShip/RouteA/comSupplier", true);
    return true;
}

bool Tactical::onRouteADestinationAccepted(const CEGUI::EventArgs&)
{
    applyRouteDestination("TransportShip/RouteA/comDestination", true);
    return true;
}

bool Tactical::onRouteBSupplierAccepted(const CEGUI::EventArgs&)
{
    applyRouteSupplier("TransportShip/RouteB/comSupplier", false);
    return true;
}

bool Tactical::onRouteBDestinationAccepted(const CEGUI::EventArgs&)
{
    applyRouteDestination("TransportShip/RouteB/comDestination", false);
    return true;
}

bool Tactical::onRouteAPodAccepted(const CEGUI::EventArgs& args)
{
    if (isPodChoice(args))
        applyRouteCargo(true);
    return true;
}

bool Tactical::onRouteBPodAccepted(const CEGUI::EventArgs& args)
{
    if (isPodChoice(args))
        applyRouteCargo(false);
    return true;
}
