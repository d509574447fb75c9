// The command ship panel: upgrades and their queue, trading, switching to and following the command ship.
#include "tactical/Tactical.h"

#include <algorithm>

#include <CEGUI/CEGUI.h>
#include <OgreStringConverter.h>

#include "common/GuiFunctions.h"
#include "common/MathFunctions.h"
#include "ships/Base.h"
#include "ships/CargoBay.h"
#include "ships/CommandShip.h"
#include "ships/CommandShipUpgrade.h"
#include "ships/Ship.h"
#include "ships/Station.h"
#include "ships/TransferPlatform.h"
#include "tactical/ShipTacticalObject.h"
#include "tactical/TacticalObject.h"
#include "world/CargoPod.h"
#include "world/PhysicalObject.h"
#include "world/WorldManager.h"

namespace {

// Shows the command ship's upgrades, queue and nearest trading platform, and passes the player's
// orders on to them. Rows in the four tab lists carry pointers to upgrades owned elsewhere;
// selecting a row copies its pointer into the info frame's user data, and queueing reads it from
// there. The refresh redraws figures, queue and trading data on each call, but rebuilds the tab
// lists only when a countdown runs out. Since rows and frame hold bare pointers, setCommandShip
// clears them before it takes a different ship.
const char* const TECH_LIST = "CommandShip/frmMain/tabCtrl/tabTech/lstTech";
const char* const WEAPONS_LIST = "CommandShip/frmMain/tabCtrl/tabWeapons/lstWeapons";
const char* const PROPULSION_LIST = "CommandShip/frmMain/tabCtrl/tabPropulsion/lstPropulsion";
const char* const ENGINEERING_LIST = "CommandShip/frmMain/tabCtrl/tabEngineering/lstEngineering";
const char* const QUEUE_LIST = "CommandShip/frmMain/lstUpgradeQueue";
const char* const UPGRADE_FRAME = "CommandShip/frmUpgrade";
const char* const TRADING_FRAME = "CommandShip/frmTrading";
const char* const NO_TRADING_TEXT = "CommandShip/txtNoTradingStation";
const char* const HELP_TEXT = "CommandShip/multiHelp";
const char* const SELECTION_BRUSH = "kvGuiWidgets/MultiListSelectionBrush";
// Used for ore and energy requests alike.
const int REQUESTED_AMOUNT = 1000;

// The list of an upgrade kind's tab; null for a kind no tab shows.
const char* listOfCategory(int category)
{
    switch (category)
    {
    case UPGRADE_CATEGORY_TECH: return TECH_LIST;
    case UPGRADE_CATEGORY_WEAPONS: return WEAPONS_LIST;
    case UPGRADE_CATEGORY_PROPULSION: return PROPULSION_LIST;
    case UPGRADE_CATEGORY_ENGINEERING: return ENGINEERING_LIST;
    default: return nullptr;
    }
}

// Null when the window is missing or is not a listbox; callers skip their work then.
CEGUI::Listbox* listbox(const char* name)
{
    return dynamic_cast<CEGUI::Listbox*>(findWindow(name));
}

std::string intText(int value)
{
    return Ogre::StringConverter::toString(value);
}

std::string realText(float value)
{
    return Ogre::StringConverter::toString(value);
}

// Starts with a space because it is appended to the stock figures, and is empty when nothing is
// owed.
std::string demandText(int amount)
{
    return amount > 0 ? " Demand: " + intText(amount) : std::string();
}

std::string levelText(const CommandShipUpgrade* upgrade)
{
    return "Level: " + intText(upgrade->getCurrentLevel()) + " / " + intText(upgrade->getMaxLevel());
}

// The texts the info frame shares with the refresh: level, build time and what is still to be paid.
void writeUpgradeFigures(const CommandShipUpgrade* upgrade)
{
    setWindowText("CommandShip/frmUpgrade/txtLevel", levelText(upgrade));
    setWindowText("CommandShip/frmUpgrade/txtTime", "Time: " + realText(upgrade->getBuildTime()));
    setWindowText("CommandShip/frmUpgrade/txtOre", intText(upgrade->getOreNeeded()));
    setWindowText("CommandShip/frmUpgrade/txtEnergy", intText(upgrade->getEnergyNeeded()));
}

} // namespace

// Attaches a command ship, or detaches it when given null. Passing the ship already in use skips
// the clearing, so the chosen upgrade stays in the frame.
void Tactical::setCommandShip(CommandShip* ship)
{
    // The lists and the info frame point at upgrades of the manager they were filled from: a replaced
    // manager's upgrade must never be shown or queued on the new one.
    if (ship != commandShip)
    {
        clearUpgradeLists();
        if (CEGUI::Listbox* queue = listbox(QUEUE_LIST))
            queue->resetList();
        // Hiding the frame is not enough: the refresh shows it again for as long as its user data
        // holds an upgrade.
        if (CEGUI::Window* frame = findWindow(UPGRADE_FRAME))
            frame->setUserData(nullptr);
        hideWindow(UPGRADE_FRAME);
    }
    commandShip = ship;
    if (commandShip)
    {
        showWindow("Tactical/CommandShip");
        lightCommandShipButton();
        // With another screen open the lists can stay empty, as openCommandShipScreen fills them.
        if (screen == TACTICAL_SCREEN_COMMAND_SHIP)
            fillUpgradeLists();
    }
    else
    {
        hideWindow("Tactical/CommandShip");
        dimCommandShipButton();
    }
}

// ---- The screen ------------------------------------------------------------------------------------------

void Tactical::openCommandShipScreen()
{
    if (!commandShip)
        return;
    clearFocus();
    // fillUpgradeLists only appends, so rows left from an earlier visit would appear twice.
    clearUpgradeLists();
    fillUpgradeLists();
    setSheet(commandShipSheet);
    // True when the player's current ship is the command ship itself, which leaves nothing to
    // switch to. Both pointers are tested before they are used.
    const bool flyingIt = currentShipOverlay && commandShip->getShip() &&
                          currentShipOverlay->getPhysicalObject() == commandShip->getShip();
    if (flyingIt)
        hideWindow("CommandShip/frmMain/btnSwitchTo");
    else
        showWindow("CommandShip/frmMain/btnSwitchTo");
    hideWindow(UPGRADE_FRAME);
    hideWindow(HELP_TEXT);
    // The lists have just been filled, so the wait for the next rebuild starts from its full
    // length.
    listRefreshCountdown = listRefreshPeriod;
    screen = TACTICAL_SCREEN_COMMAND_SHIP;
}

void Tactical::clearUpgradeLists()
{
    for (const char* name : {TECH_LIST, WEAPONS_LIST, PROPULSION_LIST, ENGINEERING_LIST})
        if (CEGUI::Listbox* list = listbox(name))
            list->resetList();
}

// Adds one row per upgrade to the list of its category and leaves out upgrades whose category has
// no list. Existing rows are kept, so clear the lists first.
void Tactical::fillUpgradeLists()
{
    if (!commandShip)
        return;
    for (CommandShipUpgrade* upgrade : commandShip->getUpgrades())
    {
        const char* name = listOfCategory(upgrade->getCategory());
        CEGUI::Listbox* list = name ? listbox(name) : nullptr;
        if (!list)
            continue;
        const std::string text = upgrade->getName() + " - " + intText(upgrade->getCurrentLevel()) + "/" +
                                 intText(upgrade->getMaxLevel());
        // The list owns the row once it is added and deletes it on reset, as CEGUI items are
        // auto-deleted by default. The upgrade is only pointed at and is not freed with the row.
        auto* row = new CEGUI::ListboxTextItem(guiText(text), 0, upgrade);
        // Affordable upgrades are green, others a faded grey. The colour is fixed when the row is
        // made and goes out of date as stocks change, until the lists are rebuilt.
        if (commandShip->canAfford(upgrade))
            row->setTextColours(CEGUI::Colour(0.0f, 1.0f, 0.0f, 1.0f));
        else
            row->setTextColours(CEGUI::Colour(0.7f, 0.7f, 0.7f, 0.7f));
        row->setSelectionBrushImage(SELECTION_BRUSH);
        list->addItem(row);
    }
}

void Tactical::refreshCommandShipScreen()
{
    // Without its ship (destroyed, the manager not yet dropped) there is nothing to read or to pay from.
    Ship* ship = commandShip ? dynamic_cast<Ship*>(commandShip->getShip()) : nullptr;
    if (!ship)
    {
        showMainScreen();
        return;
    }
    setWindowText("CommandShip/frmMain/txtStatus", commandShip->getStatusLine());
    int energyDemand = 0;
    int oreDemand = 0;
    // Energy is the first argument and ore the second; swapping them would put each demand behind
    // the wrong stock.
    commandShip->getPendingCost(energyDemand, oreDemand);
    setWindowText("CommandShip/frmMain/txtEnergy", intText(ship->getEnergy()) + "/" +
                                                       intText(ship->getResourceCapacity(RESOURCE_ENERGY)) +
                                                       demandText(energyDemand));
    setWindowText("CommandShip/frmMain/txtOre", intText(ship->getOre()) + "/" +
                                                    intText(ship->getResourceCapacity(RESOURCE_ORE)) +
                                                    demandText(oreDemand));

    // The user data decides whether the frame is visible, so an upgrade stays on show through
    // refreshes, and its level, time and cost keep up with progress.
    if (CommandShipUpgrade* upgrade = shownUpgrade())
    {
        showWindow(UPGRADE_FRAME);
        writeUpgradeFigures(upgrade);
    }
    else
        hideWindow(UPGRADE_FRAME);

    fillUpgradeQueue();

    // The search runs again on each refresh, so the panel changes platform when another one
    // becomes the nearest.
    if (TransferPlatform* platform = findTradingTarget(ship))
    {
        showWindow(TRADING_FRAME);
        setWindowText(TRADING_FRAME, "Station: " + platform->getName());
        setWindowText("CommandShip/frmTrading/txtDistance",
                      "Distance: " + realText(platform->getPosition().distance(ship->getPosition())));
        // A platform without a parent base shows zero stocks.
        const Base* base = platform->getParentBase();
        setWindowText("CommandShip/frmTrading/txtOre", intText(base ? base->ore : 0));
        setWindowText("CommandShip/frmTrading/txtEnergy", intText(base ? base->energy : 0));
        // The timer is on show only while it is above zero.
        const float podTimer = platform->getPodLaunchedTimer();
        if (podTimer > 0.0f)
        {
            showWindow("CommandShip/frmTrading/txtPodLaunchTimer");
            setWindowText("CommandShip/frmTrading/txtPodLaunchTimer", realText(ceilHundredths(podTimer)));
        }
        else
            hideWindow("CommandShip/frmTrading/txtPodLaunchTimer");
        hideWindow(NO_TRADING_TEXT);
    }
    else
    {
        hideWindow(TRADING_FRAME);
        showWindow(NO_TRADING_TEXT);
    }

    // A rebuild throws the rows away and the selection with them, so it is spaced out rather than
    // done on each call. With 0.05 left and a dt of 0.1 the countdown drops to -0.05, and the next
    // call rebuilds the lists and starts it again.
    if (listRefreshCountdown > 0.0f)
        listRefreshCountdown -= dt;
    else
    {
        clearUpgradeLists();
        fillUpgradeLists();
        listRefreshCountdown = listRefreshPeriod;
    }
}

void Tactical::fillUpgradeQueue()
{
    CEGUI::Listbox* list = listbox(QUEUE_LIST);
    if (!list)
        return;
    // Emptied before the ship is tested, so without a command ship the list ends up blank.
    list->resetList();
    if (!commandShip)
        return;
    // The upgrade in progress comes first and, unlike the waiting ones, gets no selection brush.
    // At level 2 of 5 its row reads 3/5.
    if (const CommandShipUpgrade* active = commandShip->getActiveUpgrade())
    {
        // The level being built, one above the one the upgrade has.
        const std::string text = active->getName() + " " + intText(active->getCurrentLevel() + 1) + "/" +
                                 intText(active->getMaxLevel());
        list->addItem(new CEGUI::ListboxTextItem(guiText(text)));
    }
    for (const CommandShipUpgrade* queued : commandShip->getQueue())
    {
        auto* row = new CEGUI::ListboxTextItem(guiText(queued->getName()));
        row->setSelectionBrushImage(SELECTION_BRUSH);
        list->addItem(row);
    }
}

// ---- The chosen upgrade ----------------------------------------------------------------------------------

CommandShipUpgrade* Tactical::shownUpgrade() const
{
    const CEGUI::Window* frame = findWindow(UPGRADE_FRAME);
    // User data is an untyped pointer, so this cast holds only while whoever sets it on this frame
    // stores a CommandShipUpgrade or null.
    return frame ? static_cast<CommandShipUpgrade*>(frame->getUserData()) : nullptr;
}

// The step from a list to the info frame, shared by the four tabs. The pointer comes from the row,
// so the text of the row is not parsed.
void Tactical::showSelectedUpgrade(const std::string& listName)
{
    CEGUI::Listbox* list = listbox(listName.c_str());
    CEGUI::ListboxItem* row = list ? list->getFirstSelectedItem() : nullptr;
    if (row && row->getUserData())
        openUpgradeInfo(static_cast<CommandShipUpgrade*>(row->getUserData()));
    else
        hideWindow(UPGRADE_FRAME);
}

// Storing the pointer is what makes the choice last: the refresh and queueShownUpgrade both read
// it back from the frame.
void Tactical::openUpgradeInfo(CommandShipUpgrade* upgrade)
{
    showWindow(UPGRADE_FRAME);
    if (CEGUI::Window* frame = findWindow(UPGRADE_FRAME))
        frame->setUserData(upgrade);
    fillUpgradeInfo(upgrade);
}

// Name and description are written only here, when an upgrade is chosen; the figures are also
// rewritten by each refresh.
void Tactical::fillUpgradeInfo(CommandShipUpgrade* upgrade)
{
    if (!upgrade)
        return;
    setWindowText("CommandShip/frmUpgrade/txtName", upgrade->getName());
    writeUpgradeFigures(upgrade);
    setWindowText("CommandShip/frmUpgrade/multiDescription",
                  upgrade->getDescription() + "\n\n" + upgrade->getEffectText());
}

// Takes the upgrade from the info frame and not from a list, so it works for all tabs and after a
// rebuild has dropped the selection.
void Tactical::queueShownUpgrade()
{
    if (!commandShip)
        return;
    if (CommandShipUpgrade* upgrade = shownUpgrade())
        commandShip->queueUpgrade(upgrade);
}

// ---- Switching to, following and trading -----------------------------------------------------------------

void Tactical::switchToCommandShip()
{
    if (!commandShip || !commandShip->getShip())
        return;
    TacticalObject* overlay = findWorldObjectOverlay(commandShip->getShip());
    // Stops when the ship has no overlay to focus, or when the player is flying it already.
    if (!overlay || overlay == currentShipOverlay)
        return;
    focusOverlay(overlay);
    switchToShip(overlay);
}

TransferPlatform* Tactical::findTradingTarget(Ship* ship)
{
    // Reset before the early return, so a failed search does not leave an old platform in the
    // member.
    tradingTarget = nullptr;
    if (!ship || !world)
        return nullptr;
    const int player = getPlayerFactionId();
    WorldManager::ObjectList candidates = world->getBuiltStations(getPlayerFaction(), false);
    // Keeps only the player's own transfer platforms. The cast to Station relies on the world list
    // holding nothing but stations.
    candidates.erase(std::remove_if(candidates.begin(), candidates.end(),
                                    [player](PhysicalObject* object) {
                                        const auto* station = static_cast<const Station*>(object);
                                        return station->getStationClass() != STATION_TRANSFER_PLATFORM ||
                                               station->getFactionID() != player ||
                                               !dynamic_cast<const TransferPlatform*>(station);
                                    }),
                     candidates.end());
    // The downcast needs no check because the filter above has kept only objects that passed the
    // dynamic_cast.
    tradingTarget = static_cast<TransferPlatform*>(world->nearestInList(candidates, ship->getPosition()));
    return tradingTarget;
}

// Asks the nearest platform for a pod of the given resource and points the pod at the command
// ship. Without a ship, a platform or a launched pod it ends with no target set.
void Tactical::requestCargoForCommandShip(int resourceType)
{
    Ship* ship = commandShip ? dynamic_cast<Ship*>(commandShip->getShip()) : nullptr;
    // Looked up again rather than trusted from the last refresh: the platform may have gone since.
    TransferPlatform* platform = ship ? findTradingTarget(ship) : nullptr;
    if (!platform)
        return;
    CargoPod* pod = platform->launchCargoPod(resourceType, REQUESTED_AMOUNT);
    if (!pod)
        return;
    // The checkbox governs only what the ship does about the pod: it targets an ore pod, while for
    // the other resource it gets an order on the pod.
    if (isCheckboxSelected("CommandShip/frmTrading/chkAutoTarget"))
    {
        if (resourceType == RESOURCE_ORE)
            ship->setTarget(pod);
        else
            ship->orderOnObject(pod, true, false);
    }
    // Done whether or not the box is ticked, so the pod has the ship as its target either way.
    pod->setTarget(ship);
}

// Appends to the caller's lines and keeps what they already hold. The remaining time is added only
// while an upgrade is active.
void Tactical::appendCommandShipInfo(std::vector<std::string>& lines)
{
    if (!commandShip)
        return;
    lines.push_back("Command ship: \n");
    std::string status = commandShip->getStatusText();
    if (commandShip->getActiveUpgrade())
        status += " ETA: " + realText(commandShip->getActiveTimer());
    lines.push_back(status + "\n");
    const std::vector<std::string> queued = commandShip->getQueuedUpgradeNames();
    // At most three names are listed: a queue of five gives the first three, a queue of one gives
    // just that one.
    for (std::size_t i = 0; i < queued.size() && i < 3; ++i)
        lines.push_back(queued[i] + "\n");
}

// ---- Handlers --------------------------------------------------------------------------------------------

bool Tactical::onCommandShipHelpClicked(const CEGUI::EventArgs&)
{
    toggleWindow(HELP_TEXT);
    return true;
}

bool Tactical::onCommandShipClicked(const CEGUI::EventArgs&)
{
    openCommandShipScreen();
    return true;
}

bool Tactical::onCommandShipSwitchToClicked(const CEGUI::EventArgs&)
{
    switchToCommandShip();
    return true;
}

// followFocused takes no argument and works on the focus, so the ship's overlay has to be focused
// first. Without an overlay the focus stays where it was.
bool Tactical::onCommandShipFollowClicked(const CEGUI::EventArgs&)
{
    if (!commandShip || !commandShip->getShip())
        return true;
    if (TacticalObject* overlay = findWorldObjectOverlay(commandShip->getShip()))
    {
        focusOverlay(overlay);
        followFocused();
    }
    return true;
}

bool Tactical::onUpgradeClicked(const CEGUI::EventArgs&)
{
    queueShownUpgrade();
    return true;
}

// Names no upgrade, so the command ship decides what is cancelled, whichever one the info frame
// shows.
bool Tactical::onCancelUpgradeClicked(const CEGUI::EventArgs&)
{
    if (commandShip)
        commandShip->cancelUpgrade();
    return true;
}

bool Tactical::onCommandShipRequestOreClicked(const CEGUI::EventArgs&)
{
    requestCargoForCommandShip(RESOURCE_ORE);
    return true;
}

bool Tactical::onCommandShipRequestEnergyClicked(const CEGUI::EventArgs&)
{
    requestCargoForCommandShip(RESOURCE_ENERGY);
    return true;
}

bool Tactical::onTechListChanged(const CEGUI::EventArgs&)
{
    showSelectedUpgrade(TECH_LIST);
    return true;
}

// Showing comes before queueing because queueShownUpgrade reads the frame; in the other order it
// would queue the upgrade chosen before. The other three tabs follow the same pattern.
bool Tactical::onTechListDoubleClicked(const CEGUI::EventArgs&)
{
    showSelectedUpgrade(TECH_LIST);
    queueShownUpgrade();
    return true;
}

bool Tactical::onWeaponsListChanged(const CEGUI::EventArgs&)
{
    showSelectedUpgrade(WEAPONS_LIST);
    return true;
}

bool Tactical::onWeaponsListDoubleClicked(const CEGUI::EventArgs&)
{
    showSelectedUpgrade(WEAPONS_LIST);
    queueShownUpgrade();
    return true;
}

bool Tactical::onPropulsionListChanged(const CEGUI::EventArgs&)
{
    showSelectedUpgrade(PROPULSION_LIST);
    return true;
}

bool Tactical::onPropulsionListDoubleClicked(const CEGUI::EventArgs&)
{
    showSelectedUpgrade(PROPULSION_LIST);
    queueShownUpgrade();
    return true;
}

bool Tactical::onEngineeringListChanged(const CEGUI::EventArgs&)
{
    showSelectedUpgrade(ENGINEERING_LIST);
    return true;
}

bool Tactical::onEngineeringListDoubleClicked(const CEGUI::EventArgs&)
{
    showSelectedUpgrade(ENGINEERING_LIST);
    queueShownUpgrade();
    return true;
}

// The frame hides itself at the next refresh; the new tab's rows are not selected yet.
bool Tactical::onUpgradeTabChanged(const CEGUI::EventArgs&)
{
    // With the pointer gone, the upgrade button also queues nothing until a row is chosen on the
    // new tab.
    if (CEGUI::Window* frame = findWindow(UPGRADE_FRAME))
        frame->setUserData(nullptr);
    return true;
}
