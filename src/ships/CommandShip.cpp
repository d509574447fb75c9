/*
 * Runs the upgrades of one ship, one at a time: queueUpgrade makes an upgrade active or puts it
 * behind the active one, and update takes the active one from waiting for payment through building
 * to done, then starts the next. Payment comes out of the ship's cargo bays. The list upgrades
 * owns the objects; activeUpgrade, queue and boughtOrder only point into it. The queue holds
 * entries only while an upgrade is active, and saving relies on that. Call init before anything
 * else, and load after it, since loading raises levels on the upgrades that init made.
 */
#include "ships/CommandShip.h"

#include <algorithm>
#include <ostream>

#include <CEGUI/widgets/Listbox.h>
#include <CEGUI/widgets/ListboxItem.h>
#include <rapidxml/rapidxml.hpp>

#include "common/GuiFunctions.h"
#include "common/Log.h"
#include "ships/CargoBay.h"
#include "ships/CommandShipUpgrades.h"
#include "ships/Ship.h"
#include "world/WorldEvents.h"
#include "world/WorldManager.h"

CommandShip::~CommandShip()
{
    deleteUpgrades();
}

// The pointers into the list are dropped before the objects are deleted, so none is left dangling.
// Safe to repeat on an empty list, as init and then the destructor may do.
void CommandShip::deleteUpgrades()
{
    activeUpgrade = nullptr;
    queue.clear();
    boughtOrder.clear();
    for (CommandShipUpgrade* upgrade : upgrades)
        delete upgrade;
    upgrades.clear();
}

void CommandShip::init(PhysicalObject* commandShip)
{
    // Runs before the cast, so a second init does not leak the first set, and an object that is
    // not a Ship leaves no ship and no upgrades.
    deleteUpgrades();
    ship = dynamic_cast<Ship*>(commandShip);
    if (!ship)
        return;
    upgrades = {new UpperGuns(ship),         new LowerGuns(ship),        new SideGuns(ship),
                new BottomTurret(ship),      new RightMissileTubes(ship), new LeftMissileTubes(ship),
                new SpeedUpgrade(ship),      new AutoRepairUpgrade(ship)};
}

// --- Frame update -----------------------------------------------------------------------------------

void CommandShip::update(float seconds)
{
    dt = seconds;
    statusText = "Idle...";
    for (CommandShipUpgrade* upgrade : upgrades)
        upgrade->update(dt);
    if (!activeUpgrade)
        return;
    // One step per frame: the frame that completes the payment does not yet count down, and the
    // upgrade is completed in the frame after the state became UPGRADE_DONE.
    switch (state)
    {
    case UPGRADE_WAITING:
        payActiveUpgrade();
        if (activeUpgrade->isPaid())
            state = UPGRADE_BUILDING;
        else
            statusText = "Upgrade: " + activeUpgrade->getName() + " need resources...";
        break;
    case UPGRADE_BUILDING:
        // The timer may pass below zero: with 0.05 left and a dt of 0.1 this frame leaves -0.05,
        // the next sets UPGRADE_DONE and the one after completes the upgrade.
        if (activeTimer > 0.0f)
        {
            activeTimer -= dt;
            statusText = "Upgrade: " + activeUpgrade->getName() + " " + formatReal(activeTimer);
        }
        else
            state = UPGRADE_DONE;
        break;
    default:
        completeActiveUpgrade(true);
        break;
    }
}

// Hands over whatever the bays yield, even when it is short of the need. As update calls this each
// frame while waiting, an upgrade can be paid in parts as cargo comes in.
void CommandShip::payActiveUpgrade()
{
    const int ore = takeFromCargoBays(RESOURCE_ORE, activeUpgrade->getOreNeeded());
    const int energy = takeFromCargoBays(RESOURCE_ENERGY, activeUpgrade->getEnergyNeeded());
    activeUpgrade->pay(ore, energy);
}

// Needs an active upgrade. An upgrade enters boughtOrder at its first level only, which keeps the
// order save depends on. Loading passes false, so levels bought before the save are not reported
// to the game state again.
void CommandShip::completeActiveUpgrade(bool bNotify)
{
    CommandShipUpgrade* done = activeUpgrade;
    done->applyLevel();
    if (std::find(boughtOrder.begin(), boughtOrder.end(), done) == boughtOrder.end())
        boughtOrder.push_back(done);
    if (bNotify && ship && ship->getWorldManager() && ship->getWorldManager()->getGameState())
        ship->getWorldManager()->getGameState()->notifyUpgrade(OBJECTIVE_UPGRADE, done->getType(), done->getID());
    activeUpgrade = nullptr;
    state = UPGRADE_WAITING;
    startNextQueued();
}

// Overwrites activeUpgrade, so it may be called only when none is active. With an empty queue
// nothing changes.
void CommandShip::startNextQueued()
{
    if (queue.empty())
        return;
    activeUpgrade = queue.front();
    queue.erase(queue.begin());
    activeTimer = activeUpgrade->getBuildTime();
    state = UPGRADE_WAITING;
}

// --- Cargo ------------------------------------------------------------------------------------------

int CommandShip::takeFromCargoBays(int resourceType, int amount)
{
    int taken = 0;
    if (!ship)
        return 0;
    // Bays are drained in list order, each asked only for what is still lacking: for 50 from bays
    // holding 30 and 40, the first gives 30, the second 20 and keeps 20.
    for (CargoBay* bay : ship->getCargoBays())
    {
        if (taken >= amount)
            break;
        taken += bay->getStorage().take(resourceType, amount - taken);
    }
    return taken;
}

int CommandShip::storedInCargoBays(int resourceType) const
{
    int total = 0;
    if (ship)
        for (const CargoBay* bay : ship->getCargoBays())
            total += bay->getStorage().getAmount(resourceType);
    return total;
}

int CommandShip::getStoredOre() const
{
    return storedInCargoBays(RESOURCE_ORE);
}

int CommandShip::getStoredEnergy() const
{
    return storedInCargoBays(RESOURCE_ENERGY);
}

// Looks at this upgrade alone and leaves out what the active and queued ones still need.
// queueUpgrade does not ask it: an upgrade the ship cannot pay for yet is accepted and waits.
bool CommandShip::canAfford(const CommandShipUpgrade* upgrade) const
{
    return upgrade && getStoredOre() >= upgrade->getOreNeeded() && getStoredEnergy() >= upgrade->getEnergyNeeded();
}

// --- Commands from the command map ------------------------------------------------------------------

void CommandShip::queueUpgrade(CommandShipUpgrade* upgrade)
{
    if (!upgrade || std::find(upgrades.begin(), upgrades.end(), upgrade) == upgrades.end())
        return;
    if (upgrade->getCurrentLevel() >= upgrade->getMaxLevel())
        return;
    if (!hasRoomForLevel(upgrade))
        return;
    // Refused before anything is paid: a level without its turret would cost resources for nothing.
    const std::string missing = upgrade->missingTemplate();
    if (!missing.empty())
    {
        logMessage("CommandShip: \"" + upgrade->getName() + "\" cannot be built: no turret template \"" + missing +
                   "\"");
        return;
    }
    if (activeUpgrade)
        queue.push_back(upgrade);
    else
    {
        activeUpgrade = upgrade;
        activeTimer = upgrade->getBuildTime();
        state = UPGRADE_WAITING;
    }
}

bool CommandShip::hasRoomForLevel(const CommandShipUpgrade* upgrade) const
{
    // The active upgrade counts as one level because its level is applied only on completion. At
    // level 1 of 3, active and queued once, planned is 1 + 1 + 1 = 3 and another request is
    // refused.
    const int planned = upgrade->getCurrentLevel() + (upgrade == activeUpgrade ? 1 : 0) +
                        static_cast<int>(std::count(queue.begin(), queue.end(), upgrade));
    return planned < upgrade->getMaxLevel();
}

// The newest queued entry goes first. The active upgrade can be cancelled only with an empty queue
// and before building starts; nothing is put back into the bays.
void CommandShip::cancelUpgrade()
{
    // One cancel takes back one entry; dropping the waiting upgrade as well would leave the queue
    // behind it with nothing to start it.
    if (!queue.empty())
        queue.pop_back();
    else if (activeUpgrade && state == UPGRADE_WAITING)
        activeUpgrade = nullptr;
}

// --- Queries ----------------------------------------------------------------------------------------

std::string CommandShip::getStatusText() const
{
    return activeUpgrade ? activeUpgrade->getName() : std::string("No upgrades in progress");
}

std::vector<std::string> CommandShip::getQueuedUpgradeNames() const
{
    std::vector<std::string> names;
    for (const CommandShipUpgrade* upgrade : queue)
        names.push_back(upgrade->getName());
    return names;
}

void CommandShip::getPendingCost(int& energy, int& ore) const
{
    // Adds to what the caller passes in, so both figures must start at zero for a plain total. An
    // upgrade queued twice adds its present need twice.
    if (activeUpgrade)
    {
        energy += activeUpgrade->getEnergyNeeded();
        ore += activeUpgrade->getOreNeeded();
    }
    for (const CommandShipUpgrade* upgrade : queue)
    {
        energy += upgrade->getEnergyNeeded();
        ore += upgrade->getOreNeeded();
    }
}

PhysicalObject* CommandShip::getShip() const
{
    return ship;
}

CommandShipUpgrade* CommandShip::findUpgrade(int id, int type) const
{
    for (CommandShipUpgrade* upgrade : upgrades)
        if (upgrade->getID() == id && upgrade->getType() == type)
            return upgrade;
    return nullptr;
}

// --- Ability lists ----------------------------------------------------------------------------------

namespace {

const char* abilityListName(int screen)
{
    return screen == 2 ? "Tactical/CommandShipAbilities/lstAbilities" : "HUD/CommandShip/lstAbilities";
}

} // namespace

void* CommandShip::getSelectedAbility(int screen) const
{
    // The cast gives null for a missing window as well as for one that is not a list box, so both
    // end as no selection.
    const auto* list = dynamic_cast<CEGUI::Listbox*>(findWindow(abilityListName(screen)));
    const CEGUI::ListboxItem* item = list ? list->getFirstSelectedItem() : nullptr;
    return item ? item->getUserData() : nullptr;
}

// No ability kind exists yet, so there is nothing an entry could start.
void CommandShip::activateAbility(void*) {}

void CommandShip::selectPreviousAbility(int screen) { selectPreviousListItem(abilityListName(screen)); }

void CommandShip::selectNextAbility(int screen) { selectNextListItem(abilityListName(screen)); }

void CommandShip::notifyObjectRemoved(PhysicalObject* object, bool bLeftAlive)
{
    // Upgrades hear of every removal, also of objects left alive, and before the ship is tested,
    // since deleteUpgrades would leave nobody to tell.
    for (CommandShipUpgrade* upgrade : upgrades)
        upgrade->onObjectRemoved(object);
    // The upgrades act on the ship: without it they stop, rather than reach into a deleted object.
    if (!bLeftAlive && object && object == static_cast<PhysicalObject*>(ship))
    {
        deleteUpgrades();
        ship = nullptr;
    }
}

// --- Save and load ----------------------------------------------------------------------------------

void CommandShip::save(std::ostream& file) const
{
    if (!ship)
        return;
    writeTag(file, "commandShip", 0);
    // In the order their first levels were bought, then those only partly paid: the load applies the
    // levels in the file's order, and a turret upgrade's turrets must be mounted again in the order the
    // ship saved its turrets (the order bought), or each turret's saved state lands on another mount.
    for (const CommandShipUpgrade* upgrade : boughtOrder)
        upgrade->save(file);
    for (const CommandShipUpgrade* upgrade : upgrades)
        if (upgrade->isWorthSaving() && std::find(boughtOrder.begin(), boughtOrder.end(), upgrade) == boughtOrder.end())
            upgrade->save(file);
    // The queue is written inside this group, as it is empty whenever no upgrade is active. The
    // state is not saved: load sets UPGRADE_WAITING, and the payment check in update moves a paid
    // upgrade on to building with its saved timer.
    if (activeUpgrade)
    {
        writeTag(file, "activeUpgrades", 1);
        writeTag(file, "activeUpgrade", 2);
        writeRealElement(file, "id", activeUpgrade->getID(), 3);
        writeRealElement(file, "type", activeUpgrade->getType(), 3);
        writeRealElement(file, "activeTimer", activeTimer, 3);
        writeTag(file, "/activeUpgrade", 2);
        for (const CommandShipUpgrade* upgrade : queue)
        {
            writeTag(file, "queuedUpgrade", 2);
            writeRealElement(file, "id", upgrade->getID(), 3);
            writeRealElement(file, "type", upgrade->getType(), 3);
            writeTag(file, "/queuedUpgrade", 2);
        }
        writeTag(file, "/activeUpgrades", 1);
    }
    writeTag(file, "/commandShip", 0);
}

void CommandShip::load(XmlNode* topLevel)
{
    if (!ship || !topLevel)
        return;
    XmlNode* element = topLevel->first_node("commandShip");
    if (!element)
        return;
    // The queue must be empty before levels are applied, because completeActiveUpgrade would start
    // its first entry. Levels come before the active and queued upgrades, whose checks against the
    // last level count the current one.
    activeUpgrade = nullptr;
    queue.clear();
    state = UPGRADE_WAITING;
    loadUpgradeLevels(element);
    loadActiveUpgrades(element);
}

void CommandShip::loadUpgradeLevels(XmlNode* commandShip)
{
    // Removing each node is what moves the loop on, also past an upgrade that findUpgrade does not
    // know. The element is used up: a second load from the same tree finds no levels.
    while (XmlNode* saved = commandShip->first_node("upgrade"))
    {
        CommandShipUpgrade* upgrade = findUpgrade(readIntChild(saved, "id"), readIntChild(saved, "type"));
        if (upgrade)
        {
            const int level = std::min(readIntChild(saved, "currentLevel"), upgrade->getMaxLevel());
            // completeActiveUpgrade works on activeUpgrade and clears it, so it is set anew for
            // each level. The loop ends only because applyLevel raises the current level; a saved
            // 5 with a maximum of 3 stops at 3.
            while (upgrade->getCurrentLevel() < level)
            {
                activeUpgrade = upgrade;
                completeActiveUpgrade(false);
            }
            upgrade->load(saved);
        }
        commandShip->remove_node(saved);
    }
}

void CommandShip::loadActiveUpgrades(XmlNode* commandShip)
{
    XmlNode* active = commandShip->first_node("activeUpgrades");
    if (!active)
        return;
    if (const XmlNode* saved = active->first_node("activeUpgrade"))
    {
        activeUpgrade = findUpgrade(readIntChild(saved, "id"), readIntChild(saved, "type"));
        if (activeUpgrade && activeUpgrade->getCurrentLevel() >= activeUpgrade->getMaxLevel())
            activeUpgrade = nullptr;
        if (activeUpgrade)
            activeTimer = readRealChild(saved, "activeTimer");
    }
    // Each accepted entry counts in the next room check, so the active upgrade and repeated
    // entries together cannot pass the last level.
    while (XmlNode* saved = active->first_node("queuedUpgrade"))
    {
        // An entry past the upgrade's last level (an edited save) would buy a level that does not exist.
        CommandShipUpgrade* upgrade = findUpgrade(readIntChild(saved, "id"), readIntChild(saved, "type"));
        if (upgrade && hasRoomForLevel(upgrade))
            queue.push_back(upgrade);
        active->remove_node(saved);
    }
    // When the saved active upgrade is unknown or already at its last level, the first queued one
    // takes its place with its full build time; otherwise the queue would have nothing to start
    // it.
    if (!activeUpgrade)
        startNextQueued();
}
