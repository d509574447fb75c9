// The screens' wiring: what the constructor puts into the combo boxes and hides, every subscription of the
// map's seven sheets in the order it is made, and the handlers of the ship-command bar, the gate button, the
// Return buttons and the group buttons.
#include "tactical/Tactical.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>

#include <CEGUI/CEGUI.h>

#include "app/OgreFramework.h"
#include "common/GuiFunctions.h"
#include "common/KeywordTables.h"
#include "ships/CommandShip.h"
#include "ships/Ship.h"
#include "tactical/ShipTacticalObject.h"
#include "tactical/TacticalObject.h"
#include "world/Gate.h"
#include "world/PhysicalObject.h"
#include "ai/ShipAIManager.h"
#include "world/WorldManager.h"

namespace {

// Distance in world units, measured between positions in onActivateGateClicked. The test there is
// a strict greater-than, so a gate at exactly 1500 still answers and one at 1500.5 does not.
const float GATE_REACH = 1500.0f;
// Used by setupScreens to fill the box and by onPostureAccepted to read it. The table in wiring()
// spells the same path out as a literal, so a renamed window has to be changed in both places, or
// filling and listening would drift apart.
const char* const POSTURE_COMBO = "Tactical/ShipCommands/comPosture";

// Takes its argument by value and changes that copy, so the caller's string stays as it was. The
// lambda's parameter is unsigned char because std::tolower is undefined for negative values other
// than EOF, which a plain char can hold for non-ASCII bytes. "Pursue" comes back as "pursue".
std::string lowerCase(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

} // namespace

// Each row ties a window path and an event name to a member function, and subscribeEvents walks
// the rows from top to bottom. A row's position is part of its meaning: its index plus one is what
// lastHandledSubscription receives, so the pause checkbox is 1 and btnActivateGate is 31. A row
// inserted in the middle shifts the number of those below it, while one appended at the end leaves
// the existing numbers alone.
const std::array<Tactical::Wiring, Tactical::SUBSCRIPTION_COUNT>& Tactical::wiring()
{
    // Built on the first call, when CEGUI's static event-name strings already exist; a
    // namespace-scope table could be initialised before them. The c_str() pointers stay good
    // because those names are constants that live as long as the program. Too many rows for
    // SUBSCRIPTION_COUNT fail to compile, but too few compile and leave empty rows at the end, so
    // the count has to move with the table. Toggle and scrollbar change events also fire when code
    // sets the state, not just on a user's click.
    static const std::array<Wiring, SUBSCRIPTION_COUNT> table = {{
        {"Tactical/Camera/chkPause", CEGUI::Window::EventMouseClick.c_str(), &Tactical::onPauseClicked},
        {"Tactical/Target/btnSelfDestruct", CEGUI::PushButton::EventClicked.c_str(), &Tactical::onSelfDestructClicked},
        {"Tactical/Camera/btnReturn", CEGUI::PushButton::EventClicked.c_str(), &Tactical::onReturnClicked},
        {"Tactical/Camera/btnHelp", CEGUI::PushButton::EventClicked.c_str(), &Tactical::onHelpClicked},
        {"Tactical/Help", CEGUI::FrameWindow::EventCloseClicked.c_str(), &Tactical::onHelpClicked},
        {"Tactical/Ship/btnSwitchTo", CEGUI::PushButton::EventClicked.c_str(), &Tactical::onSwitchToClicked},
        {"Tactical/Ship/chkCrewControl", CEGUI::ToggleButton::EventSelectStateChanged.c_str(), &Tactical::onCrewControlChanged},
        {"Tactical/btnBase", CEGUI::PushButton::EventClicked.c_str(), &Tactical::onBaseClicked},
        {"Tactical/btnShipyard", CEGUI::PushButton::EventClicked.c_str(), &Tactical::onShipyardClicked},
        {"Tactical/Targets/Tabs/Bases/ListBox", CEGUI::Window::EventMouseClick.c_str(), &Tactical::onBasesListClicked},
        {"Tactical/Targets/Tabs/Bases/ListBox", CEGUI::Window::EventMouseDoubleClick.c_str(), &Tactical::onBasesListDoubleClicked},
        {"Tactical/Targets/Tabs/Stations/ListBox", CEGUI::Window::EventMouseClick.c_str(), &Tactical::onStationsListClicked},
        {"Tactical/Targets/Tabs/Stations/ListBox", CEGUI::Window::EventMouseDoubleClick.c_str(), &Tactical::onStationsListDoubleClicked},
        {"Tactical/Targets/Tabs/Ships/ListBox", CEGUI::Window::EventMouseClick.c_str(), &Tactical::onShipsListClicked},
        {"Tactical/Targets/Tabs/Ships/ListBox", CEGUI::Window::EventMouseDoubleClick.c_str(), &Tactical::onShipsListDoubleClicked},
        {"Tactical/Targets/Tabs/Other/ListBox", CEGUI::Window::EventMouseClick.c_str(), &Tactical::onOtherListClicked},
        {"Tactical/Targets/Tabs/Other/ListBox", CEGUI::Window::EventMouseDoubleClick.c_str(), &Tactical::onOtherListDoubleClicked},
        {"Tactical/SelectedShips/lstShips", CEGUI::Window::EventMouseClick.c_str(), &Tactical::onSelectedShipClicked},
        {"Tactical/Groups/btnS", CEGUI::PushButton::EventClicked.c_str(), &Tactical::onGroupSClicked},
        {"Tactical/Groups/btnCS", CEGUI::PushButton::EventClicked.c_str(), &Tactical::onGroupCSClicked},
        {"Tactical/Groups/btn1", CEGUI::PushButton::EventClicked.c_str(), &Tactical::onGroup1Clicked},
        {"Tactical/Groups/btn2", CEGUI::PushButton::EventClicked.c_str(), &Tactical::onGroup2Clicked},
        {"Tactical/Groups/btn3", CEGUI::PushButton::EventClicked.c_str(), &Tactical::onGroup3Clicked},
        {"Tactical/Groups/btn4", CEGUI::PushButton::EventClicked.c_str(), &Tactical::onGroup4Clicked},
        {"Tactical/Groups/btn5", CEGUI::PushButton::EventClicked.c_str(), &Tactical::onGroup5Clicked},
        {"Tactical/Groups/btn6", CEGUI::PushButton::EventClicked.c_str(), &Tactical::onGroup6Clicked},
        {"Tactical/Groups/btn7", CEGUI::PushButton::EventClicked.c_str(), &Tactical::onGroup7Clicked},
        {"Tactical/Groups/btn8", CEGUI::PushButton::EventClicked.c_str(), &Tactical::onGroup8Clicked},
        {"Tactical/Groups/btn9", CEGUI::PushButton::EventClicked.c_str(), &Tactical::onGroup9Clicked},
        {"Tactical/Groups/btn0", CEGUI::PushButton::EventClicked.c_str(), &Tactical::onGroup0Clicked},
        {"Tactical/Target/btnActivateGate", CEGUI::PushButton::EventClicked.c_str(), &Tactical::onActivateGateClicked},
        {"Tactical/Hangar/chkAutoLaunch", CEGUI::ToggleButton::EventSelectStateChanged.c_str(), &Tactical::onAutoLaunchChanged},
        {"Tactical/Turret/chkPrimary", CEGUI::ToggleButton::EventSelectStateChanged.c_str(), &Tactical::onTurretPrimaryChanged},
        {"Tactical/Turret/comRole", CEGUI::Combobox::EventListSelectionAccepted.c_str(), &Tactical::onTurretRoleAccepted},
        {"Tactical/Hangar/btnLaunch", CEGUI::PushButton::EventClicked.c_str(), &Tactical::onLaunchClicked},
        {"Tactical/Hangar/btnLaunchAll", CEGUI::PushButton::EventClicked.c_str(), &Tactical::onLaunchAllClicked},
        {"TransportShip/RouteA/chkRepeat", CEGUI::ToggleButton::EventSelectStateChanged.c_str(), &Tactical::onRouteARepeatChanged},
        {"TransportShip/RouteB/chkRepeat", CEGUI::ToggleButton::EventSelectStateChanged.c_str(), &Tactical::onRouteBRepeatChanged},
        {"TransportShip/Status/btnHelp", CEGUI::PushButton::EventClicked.c_str(), &Tactical::onTransportHelpClicked},
        {"Tactical/Ship/btnTransportShip", CEGUI::PushButton::EventClicked.c_str(), &Tactical::onTransportShipClicked},
        {"TransportShip/Status/btnReturn", CEGUI::PushButton::EventClicked.c_str(), &Tactical::onReturnToMainClicked},
        {"TransportShip/RouteA/btnClear", CEGUI::PushButton::EventClicked.c_str(), &Tactical::onRouteAClearClicked},
        {"TransportShip/RouteB/btnClear", CEGUI::PushButton::EventClicked.c_str(), &Tactical::onRouteBClearClicked},
        {"TransportShip/Status/btnDropEnergy", CEGUI::PushButton::EventClicked.c_str(), &Tactical::onDropEnergyClicked},
        {"TransportShip/Status/btnDropFood", CEGUI::PushButton::EventClicked.c_str(), &Tactical::onDropFoodClicked},
        {"TransportShip/Status/btnDropOre", CEGUI::PushButton::EventClicked.c_str(), &Tactical::onDropOreClicked},
        {"TransportShip/Status/btnDropCrew", CEGUI::PushButton::EventClicked.c_str(), &Tactical::onDropCrewClicked},
        {"TransportShip/frmTrading/btnRequestOre", CEGUI::PushButton::EventClicked.c_str(), &Tactical::onTransportRequestOreClicked},
        {"TransportShip/frmTrading/btnRequestEnergy", CEGUI::PushButton::EventClicked.c_str(), &Tactical::onTransportRequestEnergyClicked},
        {"TransportShip/frmTrading/btnRequestCrew", CEGUI::PushButton::EventClicked.c_str(), &Tactical::onTransportRequestCrewClicked},
        {"TransportShip/RouteA/comSupplier", CEGUI::Combobox::EventDropListDisplayed.c_str(), &Tactical::onRouteASupplierListShown},
        {"TransportShip/RouteA/comDestination", CEGUI::Combobox::EventDropListDisplayed.c_str(), &Tactical::onRouteADestinationListShown},
        {"TransportShip/RouteB/comSupplier", CEGUI::Combobox::EventDropListDisplayed.c_str(), &Tactical::onRouteBSupplierListShown},
        {"TransportShip/RouteB/comDestination", CEGUI::Combobox::EventDropListDisplayed.c_str(), &Tactical::onRouteBDestinationListShown},
        {"TransportShip/RouteA/comSupplier", CEGUI::Combobox::EventListSelectionAccepted.c_str(), &Tactical::onRouteASupplierAccepted},
        {"TransportShip/RouteA/comDestination", CEGUI::Combobox::EventListSelectionAccepted.c_str(), &Tactical::onRouteADestinationAccepted},
        {"TransportShip/RouteB/comSupplier", CEGUI::Combobox::EventListSelectionAccepted.c_str(), &Tactical::onRouteBSupplierAccepted},
        {"TransportShip/RouteB/comDestination", CEGUI::Combobox::EventListSelectionAccepted.c_str(), &Tactical::onRouteBDestinationAccepted},
        {"TransportShip/RouteA/comPod0", CEGUI::Combobox::EventListSelectionAccepted.c_str(), &Tactical::onRouteAPodAccepted},
        {"TransportShip/RouteA/comPod1", CEGUI::Combobox::EventListSelectionAccepted.c_str(), &Tactical::onRouteAPodAccepted},
        {"TransportShip/RouteA/comPod2", CEGUI::Combobox::EventListSelectionAccepted.c_str(), &Tactical::onRouteAPodAccepted},
        {"TransportShip/RouteA/comPod3", CEGUI::Combobox::EventListSelectionAccepted.c_str(), &Tactical::onRouteAPodAccepted},
        {"TransportShip/RouteA/comPod4", CEGUI::Combobox::EventListSelectionAccepted.c_str(), &Tactical::onRouteAPodAccepted},
        {"TransportShip/RouteA/comPod5", CEGUI::Combobox::EventListSelectionAccepted.c_str(), &Tactical::onRouteAPodAccepted},
        {"TransportShip/RouteA/comPod6", CEGUI::Combobox::EventListSelectionAccepted.c_str(), &Tactical::onRouteAPodAccepted},
        {"TransportShip/RouteA/comPod7", CEGUI::Combobox::EventListSelectionAccepted.c_str(), &Tactical::onRouteAPodAccepted},
        {"TransportShip/RouteB/comPod0", CEGUI::Combobox::EventListSelectionAccepted.c_str(), &Tactical::onRouteBPodAccepted},
        {"TransportShip/RouteB/comPod1", CEGUI::Combobox::EventListSelectionAccepted.c_str(), &Tactical::onRouteBPodAccepted},
        {"TransportShip/RouteB/comPod2", CEGUI::Combobox::EventListSelectionAccepted.c_str(), &Tactical::onRouteBPodAccepted},
        {"TransportShip/RouteB/comPod3", CEGUI::Combobox::EventListSelectionAccepted.c_str(), &Tactical::onRouteBPodAccepted},
        {"TransportShip/RouteB/comPod4", CEGUI::Combobox::EventListSelectionAccepted.c_str(), &Tactical::onRouteBPodAccepted},
        {"TransportShip/RouteB/comPod5", CEGUI::Combobox::EventListSelectionAccepted.c_str(), &Tactical::onRouteBPodAccepted},
        {"TransportShip/RouteB/comPod6", CEGUI::Combobox::EventListSelectionAccepted.c_str(), &Tactical::onRouteBPodAccepted},
        {"TransportShip/RouteB/comPod7", CEGUI::Combobox::EventListSelectionAccepted.c_str(), &Tactical::onRouteBPodAccepted},
        {"Base/Main/btnHelp", CEGUI::PushButton::EventClicked.c_str(), &Tactical::onBaseHelpClicked},
        {"Base/Main/btnReturn", CEGUI::PushButton::EventClicked.c_str(), &Tactical::onReturnToMainClicked},
        {"Base/Main/btnFocus", CEGUI::PushButton::EventClicked.c_str(), &Tactical::onFocusClicked},
        {"Base/Main/EnergyPopSlider", CEGUI::Scrollbar::EventScrollPositionChanged.c_str(), &Tactical::onEnergySliderMoved},
        {"Base/Main/FoodPopSlider", CEGUI::Scrollbar::EventScrollPositionChanged.c_str(), &Tactical::onFoodSliderMoved},
        {"Base/Main/OrePopSlider", CEGUI::Scrollbar::EventScrollPositionChanged.c_str(), &Tactical::onOreSliderMoved},
        {"Base/Main/ResearchPopSlider", CEGUI::Scrollbar::EventScrollPositionChanged.c_str(), &Tactical::onResearchSliderMoved},
        {"Base/Main/chkLockEnergy", CEGUI::ToggleButton::EventSelectStateChanged.c_str(), &Tactical::onLockEnergyChanged},
        {"Base/Main/chkLockFood", CEGUI::ToggleButton::EventSelectStateChanged.c_str(), &Tactical::onLockFoodChanged},
        {"Base/Main/chkLockOre", CEGUI::ToggleButton::EventSelectStateChanged.c_str(), &Tactical::onLockOreChanged},
        {"Shipyard/Main/btnHelp", CEGUI::PushButton::EventClicked.c_str(), &Tactical::onShipyardHelpClicked},
        {"Shipyard/Main/btnReturn", CEGUI::PushButton::EventClicked.c_str(), &Tactical::onReturnToMainClicked},
        {"Shipyard/Main/btnFocusOn", CEGUI::PushButton::EventClicked.c_str(), &Tactical::onFocusClicked},
        {"Shipyard/Main/btnBuild", CEGUI::PushButton::EventClicked.c_str(), &Tactical::onShipyardBuildClicked},
        {"Shipyard/Main/btnCancel", CEGUI::PushButton::EventClicked.c_str(), &Tactical::onShipyardCancelClicked},
        {"Shipyard/Main/listForBuild", CEGUI::Listbox::EventSelectionChanged.c_str(), &Tactical::onShipBuildListChanged},
        {"Shipyard/Main/listForBuild", CEGUI::Window::EventMouseDoubleClick.c_str(), &Tactical::onShipyardBuildClicked},
        {"Build/Main/btnHelp", CEGUI::PushButton::EventClicked.c_str(), &Tactical::onBuildHelpClicked},
        {"Tactical/btnBuild", CEGUI::PushButton::EventClicked.c_str(), &Tactical::onBuildClicked},
        {"Build/Main/btnReturn", CEGUI::PushButton::EventClicked.c_str(), &Tactical::onReturnToMainClicked},
        {"Build/Main/btnPlaceScaffold", CEGUI::PushButton::EventClicked.c_str(), &Tactical::onPlaceScaffoldClicked},
        {"Tactical/Scaffold/btnBuild", CEGUI::PushButton::EventClicked.c_str(), &Tactical::onScaffoldBuildClicked},
        {"Tactical/Scaffold/btnCancel", CEGUI::PushButton::EventClicked.c_str(), &Tactical::onScaffoldCancelClicked},
        {"Build/Main/listForBuild", CEGUI::Listbox::EventSelectionChanged.c_str(), &Tactical::onStationBuildListChanged},
        {"Build/Main/listForBuild", CEGUI::Window::EventMouseDoubleClick.c_str(), &Tactical::onPlaceScaffoldClicked},
        {"CommandShip/frmMain/btnHelp", CEGUI::PushButton::EventClicked.c_str(), &Tactical::onCommandShipHelpClicked},
        {"Tactical/CommandShip/btnCommandShip", CEGUI::PushButton::EventClicked.c_str(), &Tactical::onCommandShipClicked},
        {"CommandShip/frmMain/btnReturn", CEGUI::PushButton::EventClicked.c_str(), &Tactical::onReturnToMainClicked},
        {"CommandShip/frmMain/btnSwitchTo", CEGUI::PushButton::EventClicked.c_str(), &Tactical::onCommandShipSwitchToClicked},
        {"CommandShip/frmMain/btnFollow", CEGUI::PushButton::EventClicked.c_str(), &Tactical::onCommandShipFollowClicked},
        {"CommandShip/frmUpgrade/btnUpgrade", CEGUI::PushButton::EventClicked.c_str(), &Tactical::onUpgradeClicked},
        {"CommandShip/frmMain/btnCancel", CEGUI::PushButton::EventClicked.c_str(), &Tactical::onCancelUpgradeClicked},
        {"CommandShip/frmTrading/btnRequestOre", CEGUI::PushButton::EventClicked.c_str(), &Tactical::onCommandShipRequestOreClicked},
        {"CommandShip/frmTrading/btnRequestEnergy", CEGUI::PushButton::EventClicked.c_str(), &Tactical::onCommandShipRequestEnergyClicked},
        {"CommandShip/frmMain/tabCtrl/tabTech/lstTech", CEGUI::Listbox::EventSelectionChanged.c_str(), &Tactical::onTechListChanged},
        {"CommandShip/frmMain/tabCtrl/tabTech/lstTech", CEGUI::Window::EventMouseDoubleClick.c_str(), &Tactical::onTechListDoubleClicked},
        {"CommandShip/frmMain/tabCtrl/tabWeapons/lstWeapons", CEGUI::Listbox::EventSelectionChanged.c_str(), &Tactical::onWeaponsListChanged},
        {"CommandShip/frmMain/tabCtrl/tabWeapons/lstWeapons", CEGUI::Window::EventMouseDoubleClick.c_str(), &Tactical::onWeaponsListDoubleClicked},
        {"CommandShip/frmMain/tabCtrl/tabPropulsion/lstPropulsion", CEGUI::Listbox::EventSelectionChanged.c_str(), &Tactical::onPropulsionListChanged},
        {"CommandShip/frmMain/tabCtrl/tabPropulsion/lstPropulsion", CEGUI::Window::EventMouseDoubleClick.c_str(), &Tactical::onPropulsionListDoubleClicked},
        {"CommandShip/frmMain/tabCtrl/tabEngineering/lstEngineering", CEGUI::Listbox::EventSelectionChanged.c_str(), &Tactical::onEngineeringListChanged},
        {"CommandShip/frmMain/tabCtrl/tabEngineering/lstEngineering", CEGUI::Window::EventMouseDoubleClick.c_str(), &Tactical::onEngineeringListDoubleClicked},
        {"Research/frmMain/btnHelp", CEGUI::PushButton::EventClicked.c_str(), &Tactical::onResearchHelpClicked},
        {"Tactical/btnResearch", CEGUI::PushButton::EventClicked.c_str(), &Tactical::onResearchClicked},
        {"Research/frmMain/btnReturn", CEGUI::PushButton::EventClicked.c_str(), &Tactical::onReturnToMainClicked},
        {"Research/frmMain/comBases", CEGUI::Combobox::EventDropListDisplayed.c_str(), &Tactical::onResearchBasesListShown},
        {"Research/frmMain/comBases", CEGUI::Combobox::EventListSelectionAccepted.c_str(), &Tactical::onResearchBaseAccepted},
        {"Research/frmItem/btnUpgrade", CEGUI::PushButton::EventClicked.c_str(), &Tactical::onResearchUpgradeClicked},
        {"Research/frmMain/btnStopResearch", CEGUI::PushButton::EventClicked.c_str(), &Tactical::onStopResearchClicked},
        {"Research/frmMain/tabCtrl/tabShips/lstShips", CEGUI::Listbox::EventSelectionChanged.c_str(), &Tactical::onResearchShipsListChanged},
        {"Research/frmMain/tabCtrl/tabShips/lstShips", CEGUI::Window::EventMouseDoubleClick.c_str(), &Tactical::onResearchShipsListDoubleClicked},
        {"Research/frmMain/tabCtrl/tabStations/lstStations", CEGUI::Listbox::EventSelectionChanged.c_str(), &Tactical::onResearchStationsListChanged},
        {"Research/frmMain/tabCtrl/tabStations/lstStations", CEGUI::Window::EventMouseDoubleClick.c_str(), &Tactical::onResearchStationsListDoubleClicked},
        {"Research/frmMain/scrollPP", CEGUI::Scrollbar::EventScrollPositionChanged.c_str(), &Tactical::onResearchShareMoved},
        {"CommandShip/frmMain/tabCtrl", CEGUI::TabControl::EventSelectionChanged.c_str(), &Tactical::onUpgradeTabChanged},
        {"Tactical/ShipCommands/comPosture", CEGUI::Combobox::EventListSelectionAccepted.c_str(), &Tactical::onPostureAccepted},
        {"Tactical/ShipCommands/btnSelfDestruct", CEGUI::PushButton::EventClicked.c_str(), &Tactical::onCommandsSelfDestructClicked},
        {"Tactical/ShipCommands/btnHold", CEGUI::PushButton::EventClicked.c_str(), &Tactical::onHoldClicked},
        {"Tactical/ShipCommands/btnWait", CEGUI::PushButton::EventClicked.c_str(), &Tactical::onWaitClicked},
        {"Tactical/ShipCommands/btnIdle", CEGUI::PushButton::EventClicked.c_str(), &Tactical::onIdleClicked},
        {"Tactical/ShipCommands/btnPatrol", CEGUI::PushButton::EventClicked.c_str(), &Tactical::onPatrolClicked},
        {"Tactical/ShipCommands/btnMove", CEGUI::PushButton::EventClicked.c_str(), &Tactical::onMoveClicked},
        {"Tactical/ShipCommands/btnTurn", CEGUI::PushButton::EventClicked.c_str(), &Tactical::onTurnClicked},
        {"Tactical/ShipCommands/btnRetreat", CEGUI::PushButton::EventClicked.c_str(), &Tactical::onRetreatClicked},
        {"Tactical/ShipCommands/btnClearTarget", CEGUI::PushButton::EventClicked.c_str(), &Tactical::onClearTargetClicked},
        {"Tactical/ShipCommands/btnClearOrders", CEGUI::PushButton::EventClicked.c_str(), &Tactical::onClearOrdersClicked},
        {"Tactical/Nav/btnRemove", CEGUI::PushButton::EventClicked.c_str(), &Tactical::onNavRemoveClicked},
    }};
    return table;
}

// Copies the sheets from the framework, puts the widgets into their starting state and connects
// the handlers last. When it returns early, the sheet members keep the values they had and no
// event is connected. An exception from subscribeEvents passes straight through to the caller.
void Tactical::setupScreens()
{
    // getSingletonPtr gives null when no framework object has been created, so the pointer is
    // tested before tacticalRoot is read. The tactical root stands for the whole set of layouts in
    // this test.
    OgreFramework* framework = OgreFramework::getSingletonPtr();
    if (!framework || !framework->tacticalRoot)
        return; // no layouts loaded: a map without screens
    // The tactical root was tested above; the other eight roots are copied as they come, so one
    // that is null in the framework is null here too.
    tacticalSheet = framework->tacticalRoot;
    baseSheet = framework->baseRoot;
    shipyardSheet = framework->shipyardRoot;
    buildSheet = framework->buildRoot;
    commandShipSheet = framework->commandShipRoot;
    transportShipSheet = framework->transportShipRoot;
    researchSheet = framework->researchRoot;
    emptyInfoSheet = framework->emptyInfoRoot;
    moveObjectSheet = framework->moveObjectRoot;
    // The box offers two postures. onPostureAccepted recognises them by their text, compared in
    // lower case with aiPostureToString, so a wording changed here without the matching change
    // there would quietly select the Defend fallback.
    resetCombobox(POSTURE_COMBO);
    for (const char* item : {"Engage", "Pursue"})
        addComboboxItem(POSTURE_COMBO, item);
    resetCombobox("Tactical/Turret/comRole");
    for (const char* item : {"Point Defense", "Defense", "Parent's Target", "Offense"})
        addComboboxItem("Tactical/Turret/comRole", item);
    fillPodCombos();
    // These three windows start out of sight; they belong to states that do not hold when the map
    // has just been set up.
    hideWindow("Tactical/CommandShip");
    hideWindow("Tactical/txtMissionCompleted");
    hideWindow("Tactical/txtNewMission");
    setWindowText("Tactical/txtMissionTacticalText", " ");
    // Comes last on purpose: the resetting, filling and hiding above may raise widget events, and
    // with nothing connected yet none of them reaches a handler of a map that is still being set
    // up.
    subscribeEvents();
}

// A window the wiring names but the layouts lack is a broken installation: construction fails.
void Tactical::subscribeEvents()
{
    // A reference to the shared static table, so nothing is copied. Since the table outlives the
    // map, its name pointers remain usable for the whole loop.
    const auto& table = wiring();
    // The number of connections is known beforehand, so the vector gets its memory once instead of
    // growing while the rows are subscribed.
    connections.reserve(table.size());
    // Goes by index rather than by element because the index yields the subscription number. A
    // window that occurs in two rows, such as Shipyard/Main/listForBuild with selection change and
    // double click, is looked up twice and receives two independent connections.
    for (std::size_t i = 0; i < table.size(); ++i)
    {
        // The lookup result is tested before use, and the exception text carries the path from the
        // table, so the message says which layout entry to look for. Rows before the failing one
        // have been connected by then; rows after it have not.
        CEGUI::Window* target = findWindow(table[i].window);
        if (!target)
            throw std::runtime_error(std::string("The tactical map's window ") + table[i].window + " is missing");
        // Handler and number are copied into locals so that the lambda can capture them by value.
        // It runs long after this loop has ended, when a reference to a loop variable would
        // dangle.
        const Handler handler = table[i].handler;
        // Counted from 1, so no row ever reports 0. The row at index 0 gives 1, and the btn1 row
        // of the group buttons at index 20 gives 21.
        const int number = static_cast<int>(i) + 1;
        // The connection is kept because it is the handle by which disconnectEvents later detaches
        // the handler. The lambda holds a plain this pointer, so the connections must be cut
        // before the map object goes away; otherwise the next click would call into a destroyed
        // object.
        connections.push_back(target->subscribeEvent(
            table[i].event, CEGUI::Event::Subscriber([this, handler, number](const CEGUI::EventArgs& args) {
                // Stored before the handler runs, so the number is already right while the handler
                // works and stays set if it throws. If a handler sets off another wired event, the
                // inner row's number overwrites the outer one and remains afterwards. The number
                // also tells apart rows that share one handler, such as the eight pod boxes of a
                // route.
                lastHandledSubscription = number;
                // The handler's result goes back to CEGUI, where true marks the event as handled.
                // The handlers below return true on their early exits as well, so a click that had
                // no effect still counts as dealt with.
                return (this->*handler)(args);
            })));
    }
}

// Undoes subscribeEvents. A second call finds an empty list and does nothing, and after it
// subscribeEvents can run again without any handler being called twice for one event.
void Tactical::disconnectEvents()
{
    // Dropping the stored connections alone would not be enough: they are reference-counted
    // handles and CEGUI's event keeps its own reference to the slot. Each one is therefore
    // disconnected explicitly before the list is emptied.
    for (CEGUI::Event::Connection& connection : connections)
        connection->disconnect();
    connections.clear();
}

// ---- Ship-command bar ------------------------------------------------------------------------------------

bool Tactical::onPostureAccepted(const CEGUI::EventArgs&)
{
    // The posture is read from the text shown in the box, not from an item index. A missing box
    // yields an empty text, which matches neither name below.
    CEGUI::Window* combo = findWindow(POSTURE_COMBO);
    const std::string text = combo ? std::string(combo->getText().c_str()) : std::string();
    // Defend is not among the items of the box; it is the result when the text is neither Pursue
    // nor Engage. The text "Engage", for example, becomes "engage", fails the first comparison,
    // matches the second and replaces this default.
    int posture = AI_POSTURE_DEFEND;
    if (lowerCase(text) == aiPostureToString(AI_POSTURE_PURSUE))
        posture = AI_POSTURE_PURSUE;
    else if (lowerCase(text) == aiPostureToString(AI_POSTURE_ENGAGE))
        posture = AI_POSTURE_ENGAGE;
    // commandedShips is a work list that the loop below uses up, so it has to be built afresh
    // before every use. Without this call the loop would work on whatever an earlier command left
    // behind, which is an empty list after a complete run.
    rebuildCommandedShips();
    while (!commandedShips.empty())
    {
        // The cast gives null both for an entry without a physical object and for an object that
        // is not a Ship. Such entries are passed over, since the posture is set through Ship.
        if (auto* ship = dynamic_cast<Ship*>(commandedShips.front()->getPhysicalObject()))
            ship->setAIPosture(posture);
        // Removed whether or not the posture could be set; the loop ends only because every pass
        // shortens the list by one. With three entries it runs three times.
        commandedShips.erase(commandedShips.begin());
    }
    // The two arguments are the start and end of the highlighted text in the edit field, not an
    // item. Equal positions select nothing, so the highlight left after the choice disappears
    // while the chosen posture stays visible. A null combo makes the cast null and skips this.
    if (auto* box = dynamic_cast<CEGUI::Combobox*>(combo))
        box->setSelection(0, 0);
    return true;
}

// Critical ships are the mission's to lose; they are skipped without a word.
bool Tactical::onCommandsSelfDestructClicked(const CEGUI::EventArgs&)
{
    // Same pattern as in onPostureAccepted: build the list, then consume it from the front until
    // it is empty.
    rebuildCommandedShips();
    while (!commandedShips.empty())
    {
        // The object is fetched and its entry erased before kill() is called, the reverse of the
        // order in onPostureAccepted. The list therefore no longer holds the dying ship while
        // kill() runs, and the loop does not have to touch that entry afterwards. Because the
        // condition looks at the list again on each pass, a change to it made during kill() is
        // noticed too.
        PhysicalObject* object = commandedShips.front()->getPhysicalObject();
        commandedShips.erase(commandedShips.begin());
        // An entry without an object and a critical one both fall through here. Their entries are
        // already gone from the list, so skipping them cannot stall the loop.
        if (object && !object->isCritical())
            object->kill();
    }
    return true;
}

// This handler and the ones after it, down to Clear Orders, have the signature that the wiring
// table requires and hand over to one order method each. They use nothing from the event
// arguments, so what the command applies to is decided entirely in the called method.
bool Tactical::onHoldClicked(const CEGUI::EventArgs&)
{
    orderHoldPosition();
    return true;
}

bool Tactical::onWaitClicked(const CEGUI::EventArgs&)
{
    orderWait();
    return true;
}

bool Tactical::onIdleClicked(const CEGUI::EventArgs&)
{
    orderIdle();
    return true;
}

bool Tactical::onPatrolClicked(const CEGUI::EventArgs&)
{
    beginPatrolOrder();
    return true;
}

bool Tactical::onMoveClicked(const CEGUI::EventArgs&)
{
    beginMoveOrder();
    return true;
}

bool Tactical::onTurnClicked(const CEGUI::EventArgs&)
{
    beginTurnOrder();
    return true;
}

bool Tactical::onRetreatClicked(const CEGUI::EventArgs&)
{
    orderRetreat();
    return true;
}

bool Tactical::onClearTargetClicked(const CEGUI::EventArgs&)
{
    orderClearTarget();
    return true;
}

bool Tactical::onClearOrdersClicked(const CEGUI::EventArgs&)
{
    orderClearOrders();
    return true;
}

// ---- Gate, Return and the nav point panel ----------------------------------------------------------------

bool Tactical::onActivateGateClicked(const CEGUI::EventArgs&)
{
    // The kind is checked before the physical object is asked for. With no focus, or a focused
    // object of a kind other than 0, the click passes without a message.
    if (!focused || focused->getKind() != 0)
        return true;
    // Both conditions must hold: the object has to be a Gate by class, and its type has to be
    // OBJECT_GATE. A null physical object also ends here, because casting null gives null.
    auto* gate = dynamic_cast<Gate*>(focused->getPhysicalObject());
    if (!gate || gate->getType() != OBJECT_GATE)
        return true;
    // The current ship is assigned first but is only the fallback. If the command ship has a ship,
    // the distance is measured from that one, even when the player is flying another. With the
    // current ship 200 away and the command ship 4000 away, the gate counts as out of range.
    const PhysicalObject* reference = getCurrentShip();
    if (commandShip && commandShip->getShip())
        reference = commandShip->getShip();
    // With neither ship available there is no point to measure from, so the gate is left
    // unchanged.
    if (!reference)
        return true;
    // Compares the two positions directly and subtracts no hull or gate size, so a large gate may
    // look closer than the number says. At 1500 the gate is switched; beyond that the player gets
    // the message and the gate keeps its state.
    if (gate->getPosition().distance(reference->getPosition()) > GATE_REACH)
        showMessage("Gate out of range...");
    else
        gate->toggleActivation();
    return true;
}

// Shared by the Return buttons of the transport ship, base, shipyard, build, command ship and
// research sheets. The tactical sheet's own Tactical/Camera/btnReturn is wired to onReturnClicked
// instead, so a change here does not affect it.
bool Tactical::onReturnToMainClicked(const CEGUI::EventArgs&)
{
    showMainScreen();
    return true;
}

// Takes nothing from the event: which point goes is settled by the focus at the moment of the
// click.
bool Tactical::onNavRemoveClicked(const CEGUI::EventArgs&)
{
    removeFocusedNavPoint();
    return true;
}

// ---- Group buttons ---------------------------------------------------------------------------------------

bool Tactical::onGroupSClicked(const CEGUI::EventArgs&)
{
    // The two lettered buttons pass negative numbers, which keeps them clear of the groups 0 to 9
    // behind the digit buttons. selectGroup has to tell these values apart, so they must not be
    // reused for ordinary groups.
    selectGroup(-1);
    return true;
}

bool Tactical::onGroupCSClicked(const CEGUI::EventArgs&)
{
    // -2 marks this button as distinct from btnS, which passes -1.
    selectGroup(-2);
    return true;
}

// CEGUI's event arguments carry no group number and a table row has no field for one, so each
// digit button needs a member function with its number written in. A click on btn1 sets
// lastHandledSubscription to 21 and then selects group 1; the two numbers are unrelated.
bool Tactical::onGroup1Clicked(const CEGUI::EventArgs&)
{
    selectGroup(1);
    return true;
}

bool Tactical::onGroup2Clicked(const CEGUI::EventArgs&)
{
    selectGroup(2);
    return true;
}

bool Tactical::onGroup3Clicked(const CEGUI::EventArgs&)
{
    selectGroup(3);
    return true;
}

bool Tactical::onGroup4Clicked(const CEGUI::EventArgs&)
{
    selectGroup(4);
    return true;
}

bool Tactical::onGroup5Clicked(const CEGUI::EventArgs&)
{
    selectGroup(5);
    return true;
}

bool Tactical::onGroup6Clicked(const CEGUI::EventArgs&)
{
    selectGroup(6);
    return true;
}

bool Tactical::onGroup7Clicked(const CEGUI::EventArgs&)
{
    selectGroup(7);
    return true;
}

bool Tactical::onGroup8Clicked(const CEGUI::EventArgs&)
{
    selectGroup(8);
    return true;
}

bool Tactical::onGroup9Clicked(const CEGUI::EventArgs&)
{
    selectGroup(9);
    return true;
}

// The 0 button means group 0, not a tenth group. Its row stands after btn9 in the wiring, so its
// subscription number is 30 while the group passed on is 0.
bool Tactical::onGroup0Clicked(const CEGUI::EventArgs&)
{
    selectGroup(0);
    return true;
}
