/*
 * Reads a hangar record and its list of launch tubes from one XML element, consuming the tube
 * entries as it goes.
 */
#include "data/HangarDefinition.h"

#include "common/KeywordTables.h"
#include "common/StringId.h"

// sourceFile is set before parsing starts because parseLaunchTube needs it to name the file in
// keyword warnings.
HangarDefinition::HangarDefinition(XmlNode* top, const std::string& sourceFile) : sourceFile(sourceFile)
{
    parseHangar(top);
}

void HangarDefinition::parseHangar(XmlNode* top)
{
    readIdIfPresent(fighterShipID, top, "fighterShipID");
    readStringIfPresent(hangarID, top, "hangarID");
    id = hashString(hangarID);
    readIntIfPresent(maxFighters, top, "maxFighters");
    readRealIfPresent(fighterBuildTime, top, "fighterBuildTime");
    readRealIfPresent(launchSpeedMultiplier, top, "launchSpeedMultiplier");
    // findChild gives the first match each time, so removing the entry is what moves the loop on
    // and ends it. The tubes keep their file order.
    while (XmlNode* entry = findChild(top, "launchTube"))
    {
        launchTubes.push_back(parseLaunchTube(entry));
        removeChild(top, entry);
    }
}

LaunchTube HangarDefinition::parseLaunchTube(XmlNode* entry) const
{
    LaunchTube tube;
    readVector3IfPresent(tube.launchDeckBeg, entry, "launchDeckBeg");
    readVector3IfPresent(tube.launchDeckEnd, entry, "launchDeckEnd");
    readVector3IfPresent(tube.dockPosition, entry, "dockPosition");
    readVector3IfPresent(tube.dockSize, entry, "dockSize");
    readKeywordChild(tube.direction, entry, "direction", directionFromString, sourceFile);
    return tube;
}
