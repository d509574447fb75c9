/*
 * Builds an asteroid base record from XML by running the shared parsers around its own, which
 * reads the crew limit, production rates, ship limits and dock.
 */
#include "data/AsteroidBaseDefinition.h"

namespace
{
constexpr int kAsteroidBaseObjectType = 4;
} // namespace

AsteroidBaseDefinition::AsteroidBaseDefinition(XmlNode* top, const std::string& sourceFile)
    : ObjectDefinition(kAsteroidBaseObjectType, sourceFile)
{
    bGravityHop = true; // the file may still turn it off
    parseCommon(top);
    parseAsteroidBase(top);
    parsePhysical(top);
    // Assigned after parsePhysical so that nothing read from the file can give the base a finite
    // mass.
    isMassInfinite = true; // a base never moves
    buildInfo = parseShipBuildInfo(top);
}

void AsteroidBaseDefinition::parseAsteroidBase(XmlNode* top)
{
    readIntIfPresent(maxCrew, top, "maxCrew");
    readRealIfPresent(energyModifier, top, "energyModifier");
    readRealIfPresent(foodModifier, top, "foodModifier");
    readRealIfPresent(oreModifier, top, "oreModifier");
    readIntIfPresent(maxAttackShips, top, "maxAttackShips");
    readIntIfPresent(minCorvettes, top, "minCorvettes");
    readIntIfPresent(maxFrigates, top, "maxFrigates");
    readIntIfPresent(maxCarriers, top, "maxCarriers");
    readIntIfPresent(maxDefenseStations, top, "maxDefenseStations");
    readIdIfPresent(hangarID, top, "hangarID");
    readVector3IfPresent(dockPosition, top, "dockPosition");
    // Records whether the file gave a size, which a zero dockSize alone could not tell.
    hasDockSize = readVector3IfPresent(dockSize, top, "dockSize");
}
