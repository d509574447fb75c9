// The ship's "ship" element of a save game. The world manager creates the ship from the element's first
// values; the rest is read here in the second pass, once every object of the save exists, so that the
// names of targets and parent hangars resolve.
//
// Beyond the element's old shape the ship writes everything its reader takes: its AI switch
// ("bAutoPilot"), the primary hardpoints and auto turrets of every ship (the command ship's too), the
// secondary hardpoints in a group of their own and the direct-command flag beside the target; and its
// gate crossing ("bEnteringGate"), so a ship saved in gate transit goes on with it. Older saves lack
// them and read as before.
#include "ships/Ship.h"

#include <ostream>
#include <sstream>

#include "ai/ShipAIManager.h"
#include "common/Files.h"
#include "common/XmlValues.h"
#include "data/ObjectDefinition.h"
#include "ships/Afterburner.h"
#include "ships/CargoBay.h"
#include "ships/GravityDrive.h"
#include "ships/ShipDocks.h"
#include "weapons/Hangar.h"
#include "weapons/Hardpoint.h"
#include "weapons/Turret.h"
#include "world/WorldManager.h"

namespace {

const char* const SECONDARY_GROUP = "secondaryHardpoints";

// Hands the children of the name to the parts in order, each child taken off once read, as long as both
// last: a part without child keeps its state, a child without part is left alone.
template <typename Part, typename Read>
void readInTurn(XmlNode* element, const char* name, const std::vector<Part*>& parts, Read read)
{
    if (!element)
        return;
    for (Part* part : parts)
    {
        XmlNode* child = element->first_node(name);
        if (!child)
            return;
        read(part, child);
        element->remove_node(child);
    }
}

// A hardpoint writes its element one level deep, as a turret nests it; beside the ship's other values
// it stands one level higher.
void saveAtShipLevel(std::ostream& file, const Hardpoint* hardpoint)
{
    std::ostringstream element;
    hardpoint->save(element);
    const std::string indent = indentText(1);
    std::istringstream lines(element.str());
    for (std::string line; std::getline(lines, line);)
        writeLine(file, line.compare(0, indent.size(), indent) == 0 ? line.substr(indent.size()) : line);
}

} // namespace

void Ship::saveXml(std::ostream& file) const
{
    writeTag(file, "ship", 0);
    PhysicalObject::saveXml(file);
    writeStringElement(file, "shipID", shipDefinition ? shipDefinition->objectID : std::string(), 1);
    writeBoolElement(file, "bPlayerShip", playerShip, 1);
    writeBoolElement(file, "bCommandShip", commandShip, 1);
    writeRealElement(file, "autoRepairTimer", autoRepairTimer, 1);
    writeBoolElement(file, "bSmartThrust", isFlightAssist(), 1);
    writeRealElement(file, "frSpeed", getTargetForwardSpeed(), 1);
    writeBoolElement(file, "bAutoPilot", isAIActive(), 1);
    if (isManeuveringDisabled())
        writeBoolElement(file, "bDisableManeuvering", true, 1);
    // A ship crossing a gate or in transit must not pass the gate a second time once loaded.
    if (enteringGate)
        writeBoolElement(file, "bEnteringGate", true, 1);
    writeRealElement(file, "crew", crew, 1);
    for (const PodDock* dock : podDocks)
        dock->saveXml(file);
    for (const OreDock* dock : oreDocks)
        dock->saveXml(file);
    for (const ShipDock* dock : shipDocks)
        dock->saveXml(file);
    for (const CargoBay* bay : cargoBays)
        bay->saveXml(file);
    writeRealElement(file, "cargoPodCount", cargoPodCount, 1);
    for (const Hardpoint* hardpoint : primaryGroup.hardpoints)
        saveAtShipLevel(file, hardpoint);
    if (!secondaryGroup.hardpoints.empty())
    {
        writeTag(file, SECONDARY_GROUP, 1);
        for (const Hardpoint* hardpoint : secondaryGroup.hardpoints)
            hardpoint->save(file);
        writeTag(file, std::string("/") + SECONDARY_GROUP, 1);
    }
    for (const Turret* turret : autoTurrets)
        turret->save(file);
    if (gravityDrive && gravityDrive->isActive())
        gravityDrive->saveXml(file);
    if (afterburner)
        afterburner->saveXml(file);
    if (parentHangar)
    {
        writeTag(file, "launchedFighter", 1);
        writeStringElement(file, "parentHangar", parentHangar->getName(), 2);
        writeTag(file, "/launchedFighter", 1);
    }
    if (hangar)
        hangar->save(file);
    // A missile is back in its pool by the time the save is read, so it is never named.
    if (!isAIActive() && target && target->getType() != OBJECT_MISSILE)
    {
        writeStringElement(file, "target", target->getName(), 1);
        writeBoolElement(file, "bDirectCommand", isCurrentOrderDirect(), 1);
    }
    if (aiManager)
        aiManager->saveXml(file);
    writeTag(file, "/ship", 0);
}

void Ship::loadXml()
{
    PhysicalObject::loadXml();
    XmlNode* element = keptElement;
    if (!element)
        return;
    commandShip = readBoolChild(element, "bCommandShip");
    const std::string source = getWorldManager()->getSaveSource() + ": \"" + getName() + "\"";
    autoRepairTimer = 0.0f;
    readBoundedRealChild(autoRepairTimer, element, "autoRepairTimer", AMOUNT_BOUND, source);
    // The AI switch goes first: switching the AI off stops the ship and turns flight assist on, which
    // would undo the saved flight values. It is only a first guess; the AI manager's own element sets
    // the AI's real state last.
    setAIActive(readBoolChild(element, "bAutoPilot"));
    setFlightAssist(readBoolChild(element, "bSmartThrust"));
    Ogre::Real forwardSpeed = 0.0f;
    readBoundedRealChild(forwardSpeed, element, "frSpeed", SPEED_BOUND, source);
    setTargetForwardSpeed(forwardSpeed);
    setManeuveringDisabled(readBoolChild(element, "bDisableManeuvering"));
    enteringGate = readBoolChild(element, "bEnteringGate");
    crew = readIntChild(element, "crew");

    readInTurn(element, "podDock", podDocks, [](PodDock* dock, XmlNode* child) { dock->loadXml(child); });
    readInTurn(element, "oreDock", oreDocks, [](OreDock* dock, XmlNode* child) { dock->loadXml(child); });
    readInTurn(element, "shipDock", shipDocks, [](ShipDock* dock, XmlNode* child) { dock->loadXml(child); });
    readInTurn(element, "cargoBay", cargoBays, [](CargoBay* bay, XmlNode* child) { bay->loadXml(child); });
    cargoPodCount = readIntChild(element, "cargoPodCount");

    const auto loadHardpoint = [](Hardpoint* hardpoint, XmlNode* child) { hardpoint->load(child); };
    readInTurn(element, "hardpoint", primaryGroup.hardpoints, loadHardpoint);
    readInTurn(element->first_node(SECONDARY_GROUP), "hardpoint", secondaryGroup.hardpoints, loadHardpoint);
    readInTurn(element, "turret", autoTurrets, [](Turret* turret, XmlNode* child) { turret->load(child); });

    // A saved name that has left the world (or never was) leaves the fighter without a parent.
    if (const XmlNode* launched = element->first_node("launchedFighter"))
        parentHangar = worldManager->getObjectOfSceneObject(readStringChild(launched, "parentHangar"));

    if (hangar)
        hangar->load(element);
    if (gravityDrive)
        gravityDrive->loadXml(element);
    if (afterburner)
        afterburner->loadXml(element);

    // "bDirectCommand" beside it belongs to the running order, which the AI manager's element restores;
    // the ship's target itself carries no such flag.
    if (const XmlNode* targetElement = element->first_node("target"))
    {
        if (PhysicalObject* object = worldManager->getObjectOfSceneObject(readString(targetElement)))
            setTarget(object);
        else
            clearTarget();
    }

    if (aiManager)
        aiManager->loadXml(element);
    // The drive and the AI redo their step's set-up as they load, throttle included, but the saved throttle
    // stands: a running node may have eased it off the set-up's speed before the save.
    setTargetForwardSpeed(forwardSpeed);
}
