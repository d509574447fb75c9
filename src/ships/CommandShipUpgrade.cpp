#include "ships/CommandShipUpgrade.h"

#include <ostream>

#include <rapidxml/rapidxml.hpp>

CommandShipUpgrade::CommandShipUpgrade(Ship* ship) : ship(ship)
{
    // Not the virtual call of a derived class: at level 0 every class costs the same.
    CommandShipUpgrade::recomputeCosts();
}

void CommandShipUpgrade::recomputeCosts()
{
    // Called before the level rises, so the second level costs what the first did (both from level 0).
    const int steps = currentLevel + 1;
    buildTime = 30.0f * static_cast<float>(steps);
    oreCost = oreNeeded = steps * orePerLevel;
    energyCost = energyNeeded = steps * energyPerLevel;
}

void CommandShipUpgrade::applyLevel()
{
    recomputeCosts();
    ++currentLevel;
}

void CommandShipUpgrade::pay(int ore, int energy)
{
    oreNeeded = ore >= oreNeeded ? 0 : oreNeeded - ore;
    energyNeeded = energy >= energyNeeded ? 0 : energyNeeded - energy;
}

bool CommandShipUpgrade::isWorthSaving() const
{
    return currentLevel != 0 || oreNeeded < oreCost || energyNeeded < energyCost;
}

void CommandShipUpgrade::save(std::ostream& file) const
{
    writeTag(file, "upgrade", 1);
    writeRealElement(file, "id", id, 2);
    writeRealElement(file, "type", type, 2);
    writeRealElement(file, "currentLevel", currentLevel, 2);
    if (oreNeeded < oreCost)
        writeRealElement(file, "oreNeeded", oreNeeded, 2);
    if (energyNeeded < energyCost)
        writeRealElement(file, "energyNeeded", energyNeeded, 2);
    writeTag(file, "/upgrade", 1);
}

namespace {

// A saved need, or the current one when the save has none; never below 0 nor above the level's cost.
int readNeed(const XmlNode* element, const char* tag, int current, int cost)
{
    const XmlNode* child = element ? element->first_node(tag) : nullptr;
    if (!child)
        return current;
    const int value = static_cast<int>(readReal(child));
    return value < 0 ? 0 : (value > cost ? cost : value);
}

} // namespace

void CommandShipUpgrade::load(const XmlNode* element)
{
    oreNeeded = readNeed(element, "oreNeeded", oreNeeded, oreCost);
    energyNeeded = readNeed(element, "energyNeeded", energyNeeded, energyCost);
}
