/*
 * Runs ship production for a base, one ship at a time. Orders are checked against the buildable
 * list in queueShip and wait there unpaid; update pays for the head of the queue, starts it and
 * counts its time down over later calls. The building flag says whether production runs, while
 * currentShip keeps pointing at the last ship started, so it alone does not mean that work is
 * going on. Saving covers the ship in production, the queue and the built count, but not the
 * buildable list.
 */
#include "ships/Shipyard.h"

#include <algorithm>
#include <cstdlib>
#include <ostream>

#include <rapidxml/rapidxml.hpp>

#include "common/StringId.h"
#include "common/XmlValues.h"
#include "data/DefinitionManager.h"
#include "data/ShipDefinition.h"
#include "ships/Base.h"

namespace {

// Resource numbers passed to Base::addResource for refunds. Crew has no number here and goes back
// through addCrew.
constexpr int ENERGY = 0;
constexpr int FOOD = 1;
constexpr int ORE = 2;

const ShipDefinition* shipDefinitionOf(int shipID)
{
    const DefinitionManager* definitions = DefinitionManager::getSingletonPtr();
    return definitions ? definitions->getShip(shipID) : nullptr;
}

} // namespace

Shipyard::Shipyard(Base* owner, const std::vector<int>& shipIDs)
    : owner(owner)
{
    for (int shipID : shipIDs)
        if (const ShipDefinition* definition = shipDefinitionOf(shipID))
            addBuildableShip(definition);
}

bool Shipyard::canBuild(const ShipDefinition* definition) const
{
    // Compares pointers, so only the very definition object that was added matches; a copy with
    // equal values would not.
    return std::find(buildableShips.begin(), buildableShips.end(), definition) != buildableShips.end();
}

bool Shipyard::queueShip(const ShipDefinition* definition)
{
    if (!definition || !canBuild(definition))
        return false;
    queue.push_back(definition);
    return true;
}

bool Shipyard::canAfford(const ShipDefinition* definition) const
{
    if (!owner || !definition)
        return false;
    // Looks at this one ship only: the cost of ships already queued is not taken off, so a true
    // answer does not promise that a later payment succeeds.
    const BuildCost& cost = definition->cost;
    return owner->hasResources(cost.energy, cost.food, cost.ore, cost.crew);
}

void Shipyard::startProduction(const ShipDefinition* definition)
{
    currentShip = definition;
    building = true;
    manufacturingTimer = definition->cost.buildTime;
}

bool Shipyard::update(float dt, bool& started)
{
    started = false;
    if (!queue.empty() && !building)
    {
        const ShipDefinition* next = queue.front();
        const BuildCost& cost = next->cost;
        // A ship the base cannot pay yet waits at the head of the queue and holds the others back.
        if (!owner || owner->pay(cost.energy, cost.food, cost.ore, cost.crew))
        {
            startProduction(next);
            queue.pop_front();
            started = true;
        }
    }
    if (!building)
        return false;
    statusText = "Building... " + formatReal(manufacturingTimer);
    // A ship finishes in the call that finds the timer already at zero or below. With 1.0 left and
    // steps of 0.5, two calls count down to 0.0 and return false, and the third returns true.
    if (manufacturingTimer > 0.0f)
    {
        manufacturingTimer -= dt;
        return false;
    }
    ++builtCount;
    building = false;
    return true;
}

void Shipyard::cancelLastQueued()
{
    if (!queue.empty())
    {
        // Queued ships are paid only when they start: nothing to give back.
        queue.pop_back();
        return;
    }
    if (!building)
        return;
    // The refund is the full cost, however far production had come. Without an owner nothing is
    // paid back, but production still stops.
    if (owner && currentShip)
    {
        const BuildCost& cost = currentShip->cost;
        owner->addResource(ENERGY, cost.energy);
        owner->addResource(FOOD, cost.food);
        owner->addResource(ORE, cost.ore);
        owner->addCrew(cost.crew);
    }
    building = false;
}

const ShipDefinition* Shipyard::randomBuildableOfClass(int shipClass) const
{
    std::vector<const ShipDefinition*> candidates;
    for (const ShipDefinition* definition : buildableShips)
        if (definition->shipClass == shipClass)
            candidates.push_back(definition);
    // An empty list must stop here, as the modulo below would divide by zero.
    if (candidates.empty())
        return nullptr;
    return candidates[static_cast<std::size_t>(std::rand()) % candidates.size()];
}

void Shipyard::getStatusLines(std::vector<std::string>& lines) const
{
    if (building && currentShip)
        lines.push_back("Building: " + currentShip->name + " " + formatReal(manufacturingTimer));
    for (const ShipDefinition* definition : queue)
        lines.push_back(definition->name);
}

void Shipyard::getQueuedCost(int& energy, int& food, int& ore, int& crew) const
{
    // The ship in production is left out because it was paid when it started.
    for (const ShipDefinition* definition : queue)
    {
        energy += definition->cost.energy;
        food += definition->cost.food;
        ore += definition->cost.ore;
        crew += definition->cost.crew;
    }
}

void Shipyard::addBuildableShip(const ShipDefinition* definition)
{
    if (definition && !canBuild(definition))
        buildableShips.push_back(definition);
}

void Shipyard::save(std::ostream& file) const
{
    writeTag(file, "shipyard", 1);
    if (building && currentShip)
    {
        // load looks for shipID among the direct children, so the queue's ids sit in their own
        // element and cannot be mistaken for the ship in production.
        writeStringElement(file, "shipID", currentShip->objectID, 2);
        writeRealElement(file, "manufacturingTimer", manufacturingTimer, 2);
    }
    writeIntElement(file, "builtCount", builtCount, 2);
    if (!queue.empty())
    {
        writeTag(file, "queue", 2);
        for (const ShipDefinition* definition : queue)
            writeStringElement(file, "shipID", definition->objectID, 3);
        writeTag(file, "/queue", 2);
    }
    writeTag(file, "/shipyard", 1);
}

void Shipyard::load(rapidxml::xml_node<char>* element)
{
    XmlNode* group = element ? element->first_node("shipyard") : nullptr;
    if (!group)
        return;
    if (XmlNode* current = group->first_node("shipID"))
        if (const ShipDefinition* definition = shipDefinitionOf(hashString(readString(current))))
        {
            // Already paid for before the save.
            startProduction(definition);
            // Must follow startProduction, which sets the timer to the full build time.
            manufacturingTimer = readRealChild(group, "manufacturingTimer");
        }
    builtCount = readIntChild(group, "builtCount");
    if (XmlNode* saved = group->first_node("queue"))
        for (const std::string& shipID : takeStringList(saved, "shipID"))
            if (const ShipDefinition* definition = shipDefinitionOf(hashString(shipID)))
                queue.push_back(definition);
}
