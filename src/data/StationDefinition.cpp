/*
 * Builds a station record from its document. The constructor sets the default pod ids, runs the
 * inherited readers around parseStation, fixes the mass as infinite, and finally fills the turret,
 * cost and ship building parts. Values that the document leaves out keep their defaults.
 */
#include "data/StationDefinition.h"

#include "common/KeywordTables.h"
#include "common/StringId.h"

namespace
{
constexpr int kStationObjectType = 2;
} // namespace

// The pod ids have no default in the header, so they are hashed here, before parseStation gets its
// chance to replace them.
StationDefinition::StationDefinition(XmlNode* top, const std::string& sourceFile)
    : ObjectDefinition(kStationObjectType, sourceFile),
      energyPodID(hashString("energyPod")),
      foodPodID(hashString("foodPod")),
      orePodID(hashString("orePod")),
      crewPodID(hashString("crewPod"))
{
    parseCommon(top);
    parseStation(top);
    parsePhysical(top);
    parseDeath(top);
    damagePoints = parseDamagePoints(top);
    // Placed after parsePhysical so that a value read from the document cannot undo it.
    isMassInfinite = true; // a station never moves, whatever the file says
    turrets = parseTurretMounts(top);
    cost = parseBuildCost(top);
    buildInfo = parseShipBuildInfo(top);
}

void StationDefinition::parseStation(XmlNode* top)
{
    readKeywordChild(stationClass, top, "stationClass", stationClassFromString, sourceFile);
    readVector3IfPresent(inPosition, top, "inPosition");
    readVector3IfPresent(outPosition, top, "outPosition");
    readIdIfPresent(energyPodID, top, "energyPodID");
    readIdIfPresent(foodPodID, top, "foodPodID");
    readIdIfPresent(orePodID, top, "orePodID");
    readIdIfPresent(crewPodID, top, "crewPodID");
    readIdIfPresent(hangarID, hangarText, top, "hangarID");
    readIdIfPresent(droneHangarID, droneHangarText, top, "droneHangarID");
    readIntIfPresent(crewHoused, top, "crewHoused");
    readRealIfPresent(foodBonus, top, "foodBonus");
    readRealIfPresent(crewBonus, top, "crewBonus");
    readIntIfPresent(energyUpKeep, top, "energyUpKeep");
    readIntIfPresent(oreUpKeep, top, "oreUpKeep");
    // The group's presence alone switches the repair area on; without a position or size inside
    // it, those stay at zero.
    if (XmlNode* area = findChild(top, "repairArea"))
    {
        repairArea = true;
        readVector3IfPresent(repairPosition, area, "repairPosition");
        readVector3IfPresent(repairSize, area, "repairSize");
    }
    readBoolIfPresent(bMiningPlatform, top, "bMiningPlatform");
}
