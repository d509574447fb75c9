// The shipyard and build panels, the scaffold placement they start, and the main screen's help window.
#include "tactical/Tactical.h"

#include <CEGUI/CEGUI.h>
#include <Ogre.h>

#include "common/GuiFunctions.h"
#include "common/MathFunctions.h"
#include "common/XmlValues.h"
#include "data/DefinitionManager.h"
#include "data/ShipDefinition.h"
#include "data/StationDefinition.h"
#include "game/GameState.h"
#include "game/MapCam.h"
#include "ships/AsteroidBase.h"
#include "ships/Base.h"
#include "ships/Shipyard.h"
#include "ships/Station.h"
#include "tactical/PlaceholderTacticalObject.h"
#include "tactical/TacticalObject.h"
#include "world/PhysicalObject.h"
#include "world/WorldManager.h"

namespace {

const char* const SHIP_LIST = "Shipyard/Main/listForBuild";
const char* const SHIP_QUEUE = "Shipyard/Main/listBuildQueue";
const char* const SHIP_INFO = "Shipyard/ShipBuildInfo";
const char* const STATION_LIST = "Build/Main/listForBuild";
const char* const STATION_INFO = "Build/BuildInfo";
const char* const SCAFFOLD_PANEL = "Tactical/Scaffold";
const char* const SELECTION_BRUSH = "kvGuiWidgets/MultiListSelectionBrush";
// The value getStationClass() must equal before refreshShipyardButton() asks a station for its
// shipyard. Asteroid bases are not tested against it.
const int SHIPYARD_STATION_CLASS = 2;
const float PAUSED_MESSAGE_SECONDS = 5.0f;

// Components are red, green, blue, alpha, so unaffordable rows are grey and partly transparent.
// The colour is only a hint: such a row can still be selected, and for stations
// beginScaffoldPlacement() tests the cost again.
const CEGUI::Colour AFFORDABLE(0.0f, 1.0f, 0.0f, 1.0f);
const CEGUI::Colour UNAFFORDABLE(0.7f, 0.7f, 0.7f, 0.7f);

// A window of another type under this name fails the cast and reads as null, so callers test the
// result before use.
CEGUI::Listbox* listbox(const char* name)
{
    return dynamic_cast<CEGUI::Listbox*>(findWindow(name));
}

// The row keeps the data pointer without owning it, so the definition must outlive the row. The
// const_cast is there because CEGUI stores user data as a plain void pointer; selectedDefinition()
// hands it back as const. The row itself belongs to the list box it is added to, which deletes it
// when the list is reset. Without a brush a selected row gets no highlight.
CEGUI::ListboxTextItem* makeRow(const std::string& text, const void* data, const CEGUI::Colour& colour, bool brush)
{
    auto* row = new CEGUI::ListboxTextItem(guiText(text), 0, const_cast<void*>(data));
    row->setTextColours(colour);
    if (brush)
        row->setSelectionBrushImage(SELECTION_BRUSH);
    return row;
}

// The definition of the list's selected row, or null.
const void* selectedDefinition(const char* list)
{
    CEGUI::Listbox* box = listbox(list);
    CEGUI::ListboxItem* row = box ? box->getFirstSelectedItem() : nullptr;
    // The pointer carries no type. The caller must cast it to what the list was filled with:
    // ShipDefinition for SHIP_LIST, StationDefinition for STATION_LIST.
    return row ? row->getUserData() : nullptr;
}

// Rebuilds a build list. The selection follows its definition, not its position: a list that gains or loses
// a row above it (an unlock, a capture) must not hand the player's choice to another definition.
template <class Definition, class CanPay>
void fillBuildList(const char* list, const std::vector<const Definition*>& definitions, CanPay canPay)
{
    CEGUI::Listbox* box = listbox(list);
    if (!box)
        return;
    // Read before the reset, which destroys the rows and the selection with them. The pointer
    // names the definition rather than the row, so it can still be compared afterwards.
    const void* kept = selectedDefinition(list);
    box->resetList();
    CEGUI::ListboxItem* reselect = nullptr;
    for (const Definition* definition : definitions)
    {
        CEGUI::ListboxTextItem* row =
            makeRow(definition->name, definition, canPay(definition) ? AFFORDABLE : UNAFFORDABLE, true);
        box->addItem(row);
        // Definitions are matched by address, so the list must be given the same objects at each
        // refill. If the kept one has dropped out, reselect stays null and nothing is selected.
        if (definition == kept)
            reselect = row;
    }
    if (reselect)
        box->setItemSelectState(reselect, true);
}

std::string demandText(int amount)
{
    // The leading space separates the text from the stock figure before it: an amount of 40 gives
    // " Demand: 40", while zero or less gives an empty string and leaves the figure bare.
    return amount > 0 ? " Demand: " + std::to_string(amount) : std::string();
}

bool gamePaused(const GameState* gameState)
{
    // A missing game state counts as not paused.
    return gameState && gameState->isPaused();
}

} // namespace

// ---- Shipyard screen -------------------------------------------------------------------------------------

void Tactical::refreshShipyardButton()
{
    // Starts from "no shipyard", so every test that fails below leaves the button hidden and the
    // pointer null. currentShipyard is borrowed from the focused object, which is why the screens
    // call this again before using it.
    hideWindow("Tactical/btnShipyard");
    currentShipyard = nullptr;
    PhysicalObject* object = focused ? focused->getPhysicalObject() : nullptr;
    if (object && object->getFactionID() == getPlayerFactionId())
    {
        if (object->getType() == OBJECT_STATION)
        {
            auto* station = dynamic_cast<Station*>(object);
            if (station && station->getStationClass() == SHIPYARD_STATION_CLASS)
                currentShipyard = station->getShipyard();
        }
        else if (object->getType() == OBJECT_ASTEROID_BASE)
        {
            if (auto* base = dynamic_cast<AsteroidBase*>(object))
                currentShipyard = base->getShipyard();
        }
    }
    if (currentShipyard)
        showWindow("Tactical/btnShipyard");
}

bool Tactical::onShipyardClicked(const CEGUI::EventArgs&)
{
    // The focus may have changed since the button was last updated, so the shipyard is looked up
    // again before the screen opens on it.
    refreshShipyardButton();
    if (currentShipyard)
        openShipyardScreen();
    // Returning true tells CEGUI that the event was handled.
    return true;
}

void Tactical::openShipyardScreen()
{
    // Emptying the list first leaves fillBuildList() no earlier selection to restore, so the
    // screen opens with nothing chosen, in step with the hidden info panel below.
    resetListbox(SHIP_LIST);
    fillShipBuildList();
    setSheet(shipyardSheet);
    hideWindow(SHIP_INFO);
    hideWindow("Shipyard/multiHelp");
    // The list has just been filled, so a full period passes before the next refill. The build
    // screen uses the same countdown and restarts it in the same way.
    listRefreshCountdown = listRefreshPeriod;
    screen = TACTICAL_SCREEN_SHIPYARD;
}

void Tactical::fillShipBuildList()
{
    if (!currentShipyard)
        return;
    const Shipyard* shipyard = currentShipyard;
    // The lambda captures the local pointer, and fillBuildList() calls it only while it runs, so
    // it never outlives this call.
    fillBuildList<ShipDefinition>(SHIP_LIST, shipyard->getBuildableShips(), [shipyard](const ShipDefinition* ship) {
        return shipyard->canAfford(ship);
    });
}

void Tactical::refreshShipyardScreen()
{
    // The shipyard is taken from the focus again: a focused station that left the world while the map was
    // not shown took its shipyard with it.
    refreshShipyardButton();
    if (!currentShipyard)
    {
        showMainScreen();
        return;
    }
    setWindowText("Shipyard/Main", "Shipyard: ");
    const Base* base = currentShipyard->getOwner();
    // Without an owning base there is no stock to show: the three figures read N/A and the rest of
    // the refresh is skipped.
    if (!base)
    {
        for (const char* text : {"Shipyard/Main/txtPopulation", "Shipyard/Main/txtEnergy", "Shipyard/Main/txtOre"})
            setWindowText(text, "N/A");
        return;
    }
    int energy = 0;
    int food = 0;
    int ore = 0;
    int crew = 0;
    // Fills the four totals by reference. Food has no text on this screen. With 300 energy in the
    // base and 120 queued, the energy text below becomes "300 Demand: 120".
    currentShipyard->getQueuedCost(energy, food, ore, crew);
    setWindowText("Shipyard/Main/txtPopulation", std::to_string(base->getTotalCrew()) + "/" +
                                                     std::to_string(base->getMaxCrew()) + demandText(crew));
    setWindowText("Shipyard/Main/txtEnergy", std::to_string(base->energy) + demandText(energy));
    setWindowText("Shipyard/Main/txtOre", std::to_string(base->ore) + demandText(ore));

    if (CEGUI::Listbox* queue = listbox(SHIP_QUEUE))
    {
        // The queue is rebuilt on each refresh without restoring a selection. The ship under
        // construction comes first and has no selection brush; the waiting ships follow in queue
        // order.
        queue->resetList();
        const ShipDefinition* current = currentShipyard->getCurrentShip();
        if (currentShipyard->isBuilding() && current)
            queue->addItem(makeRow(current->name + " - " +
                                       formatReal(ceilHundredths(currentShipyard->getManufacturingTimer())),
                                   current, AFFORDABLE, false));
        for (const ShipDefinition* queued : currentShipyard->getQueue())
            queue->addItem(makeRow(queued->name + " - " + shipClassName(queued->shipClass), queued, AFFORDABLE, true));
    }

    // Counts down by dt and refills on the first call that finds it at or below zero. With a
    // period of 1.0 and a dt of 0.4 the calls leave 0.6, 0.2 and -0.2, and the fourth refills the
    // list and restores 1.0. The refill updates both the rows and their affordability colours.
    if (listRefreshCountdown > 0.0f)
        listRefreshCountdown -= dt;
    else
    {
        fillShipBuildList();
        listRefreshCountdown = listRefreshPeriod;
    }
}

bool Tactical::onShipBuildListChanged(const CEGUI::EventArgs&)
{
    const auto* ship = static_cast<const ShipDefinition*>(selectedDefinition(SHIP_LIST));
    if (!ship)
    {
        hideWindow(SHIP_INFO);
        return true;
    }
    showWindow(SHIP_INFO);
    setWindowText(SHIP_INFO, "Ship: " + ship->name);
    setWindowText("Shipyard/ShipBuildInfo/txtType", "Class: " + shipClassName(ship->shipClass));
    setWindowText("Shipyard/ShipBuildInfo/txtCrew", std::to_string(ship->cost.crew));
    setWindowText("Shipyard/ShipBuildInfo/txtEnergy", std::to_string(ship->cost.energy));
    setWindowText("Shipyard/ShipBuildInfo/txtOre", std::to_string(ship->cost.ore));
    setWindowText("Shipyard/ShipBuildInfo/txtTime", formatReal(ship->cost.buildTime));
    setWindowText("Shipyard/ShipBuildInfo/editText", ship->descriptionText);
    showPreview(OBJECT_SHIP, ship->id);
    return true;
}

bool Tactical::queueSelectedShip()
{
    const auto* ship = static_cast<const ShipDefinition*>(selectedDefinition(SHIP_LIST));
    // False means nothing was selected or no shipyard is current; otherwise the answer is the
    // shipyard's own. No cost is tested here.
    if (!ship || !currentShipyard)
        return false;
    return currentShipyard->queueShip(ship);
}

bool Tactical::onShipyardBuildClicked(const CEGUI::EventArgs&)
{
    queueSelectedShip();
    return true;
}

bool Tactical::onShipyardCancelClicked(const CEGUI::EventArgs&)
{
    // Works on the end of the queue, whatever row is selected in the queue list.
    if (currentShipyard)
        currentShipyard->cancelLastQueued();
    return true;
}

bool Tactical::onShipyardHelpClicked(const CEGUI::EventArgs&)
{
    toggleWindow("Shipyard/multiHelp");
    return true;
}

// ---- Build screen ----------------------------------------------------------------------------------------

bool Tactical::onBuildClicked(const CEGUI::EventArgs&)
{
    refreshBaseButtons();
    if (currentBase)
        openBuildScreen();
    return true;
}

void Tactical::openBuildScreen()
{
    // Without a focused object the screen is not opened, and the list, status text and countdown
    // stay untouched.
    if (!focused)
    {
        restoreScreenSheet();
        return;
    }
    resetListbox(STATION_LIST);
    fillStationBuildList();
    setSheet(buildSheet);
    // Clears a "Need resources..." message left by an earlier placement attempt.
    setWindowText("Build/Main/txtStatus", "");
    hideWindow("Build/multiHelp");
    hideWindow(STATION_INFO);
    listRefreshCountdown = listRefreshPeriod;
    screen = TACTICAL_SCREEN_BUILD;
}

void Tactical::fillStationBuildList()
{
    const Base* base = currentBase;
    if (!base)
        return;
    fillBuildList<StationDefinition>(STATION_LIST, base->buildableStations, [base](const StationDefinition* station) {
        const BuildCost& cost = station->cost;
        // Same test and argument order as in beginScaffoldPlacement(), so a green row and an
        // accepted placement follow the same rule.
        return base->hasResources(cost.energy, cost.food, cost.ore, cost.crew);
    });
}

void Tactical::refreshBuildScreen()
{
    refreshBaseButtons(); // the base from the focus again, as the shipyard's
    if (!currentBase)
    {
        showMainScreen();
        return;
    }
    setWindowText("Build/Main/txtPopulation",
                  std::to_string(currentBase->getTotalCrew()) + "/" + std::to_string(currentBase->getMaxCrew()));
    setWindowText("Build/Main/txtEnergy", std::to_string(currentBase->energy));
    setWindowText("Build/Main/txtOre", std::to_string(currentBase->ore));
    if (listRefreshCountdown > 0.0f)
        listRefreshCountdown -= dt;
    else
    {
        fillStationBuildList();
        listRefreshCountdown = listRefreshPeriod;
    }
}

bool Tactical::onStationBuildListChanged(const CEGUI::EventArgs&)
{
    const auto* station = static_cast<const StationDefinition*>(selectedDefinition(STATION_LIST));
    if (!station)
    {
        hideWindow(STATION_INFO);
        return true;
    }
    showWindow(STATION_INFO);
    setWindowText("Build/BuildInfo/txtName", station->name);
    setWindowText("Build/BuildInfo/txtType", "Type: " + stationClassName(station->stationClass));
    setWindowText("Build/BuildInfo/txtCrew", std::to_string(station->cost.crew));
    setWindowText("Build/BuildInfo/txtEnergy", std::to_string(station->cost.energy));
    setWindowText("Build/BuildInfo/txtOre", std::to_string(station->cost.ore));
    setWindowText("Build/BuildInfo/txtTime", "Time: " + formatReal(station->cost.buildTime));
    setWindowText("Build/BuildInfo/multiDesc", station->descriptionText);
    showPreview(OBJECT_STATION, station->id);
    return true;
}

bool Tactical::onBuildHelpClicked(const CEGUI::EventArgs&)
{
    toggleWindow("Build/multiHelp");
    return true;
}

// ---- Scaffold placement ----------------------------------------------------------------------------------

bool Tactical::onPlaceScaffoldClicked(const CEGUI::EventArgs&)
{
    beginScaffoldPlacement();
    return true;
}

void Tactical::beginScaffoldPlacement()
{
    const auto* station = static_cast<const StationDefinition*>(selectedDefinition(STATION_LIST));
    if (!station || !currentBase || !placeholder)
        return;
    const BuildCost& cost = station->cost;
    // Row colours can be up to a refresh period old, so the cost is tested against the stock at
    // the moment of the click.
    if (!currentBase->hasResources(cost.energy, cost.food, cost.ore, cost.crew))
    {
        setWindowText("Build/Main/txtStatus", "Need resources...");
        return;
    }
    // Ends a placement still in progress before the next begins, so its focus, camera and panel
    // are cleaned up first.
    cancelScaffoldPlacement();
    placeholder->begin(station, currentBase);
}

void Tactical::beginScaffoldDrag()
{
    if (!placeholder || !placeholder->isPlacing())
        return;
    // The caller focuses the ghost afterwards: the drag starts from a clean focus.
    clearFocusAndSelection(true);
    setMoveObjectMouseMode();
    hideWindow("Tactical/Target");
    hideWindow("Tactical/Ship");
    showWindow(SCAFFOLD_PANEL);
    const DefinitionManager* definitions = DefinitionManager::getSingletonPtr();
    // Only the type text needs the definition. If it cannot be found the text is left empty and
    // the drag goes on.
    const StationDefinition* station =
        definitions ? definitions->getStation(placeholder->getStationDefinitionId()) : nullptr;
    setWindowText("Tactical/Scaffold/txtType", station ? stationClassName(station->stationClass) : std::string());
    setSheet(moveObjectSheet);
    for (const char* text : {"MoveObject/txtDistanceMsg", "MoveObject/txtPhysicsMsg", "MoveObject/txtInfoRotate",
                             "MoveObject/txtInfoUpDown"})
        showWindow(text);
}

bool Tactical::onScaffoldBuildClicked(const CEGUI::EventArgs&)
{
    if (gamePaused(gameState))
    {
        showMessage("Cannot build while paused...");
        return true;
    }
    if (!placeholder || !placeholder->isPlacing() || !placeholder->canPlace() || !world)
        return true;
    const Ogre::Vector3 position = placeholder->getPosition();
    const Ogre::Quaternion orientation = placeholder->getOrientation();
    // The base is looked up in the world again by name instead of using the placeholder's pointer.
    // If it is gone, or is not an AsteroidBase, nothing is built and the ghost remains. getBase()
    // is dereferenced here, which relies on beginScaffoldPlacement() starting only with a base.
    auto* base = dynamic_cast<AsteroidBase*>(world->findObjectByNodeName(placeholder->getBase()->name));
    if (!base)
        return true;
    if (!base->buildStation(placeholder->getStationDefinitionId(), orientation, position))
        return true; // the base can no longer pay: the ghost stays where the player put it
    // Reached only once the station was accepted, since cancelling discards the ghost and its
    // position.
    cancelScaffoldPlacement();
    clearFocus();
    return true;
}

bool Tactical::onScaffoldCancelClicked(const CEGUI::EventArgs&)
{
    cancelScaffoldPlacement();
    clearFocus();
    return true;
}

void Tactical::cancelScaffoldPlacement(const PhysicalObject* removedBase)
{
    // Does nothing when no placement is active, so callers need not test first.
    if (!placeholder || !placeholder->isPlacing())
        return;
    // Null cancels unconditionally. Otherwise the placement ends only if the removed object is the
    // base it belongs to; an object that is no Base casts to null and does not match.
    if (removedBase && dynamic_cast<const Base*>(removedBase) != placeholder->getBase())
        return;
    // Focus and camera must both leave the ghost before placeholder->cancel() below.
    if (focused == placeholder)
        clearFocus();
    // The map camera must not stay on a node that is about to go.
    if (mapCam && mapCam->getParentNode() == placeholder->getNode())
    {
        followSelection();
        // followSelection() may leave the camera where it was, so the parent is tested again and
        // the camera detached as a last resort.
        if (mapCam->getParentNode() == placeholder->getNode())
            mapCam->detachKeepingPose();
    }
    placeholder->cancel();
    hideWindow(SCAFFOLD_PANEL);
    // Only a drag has replaced the screen with the move sheet. In other mouse modes, such as when
    // a new placement replaces an old one, the current screen stays.
    if (mouseMode == TACTICAL_MOUSE_MOVE_OBJECT)
        showMainScreen();
}

// ---- Help ------------------------------------------------------------------------------------------------

void Tactical::toggleHelp()
{
    // Looked up once and then toggled by its visibility; if the window is missing, the call does
    // nothing.
    CEGUI::Window* help = findWindow("Tactical/Help");
    if (help && help->isVisible())
        help->hide();
    else if (help)
        help->show();
}

bool Tactical::onHelpClicked(const CEGUI::EventArgs&)
{
    toggleHelp();
    return true;
}
