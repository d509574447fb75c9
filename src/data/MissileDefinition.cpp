/*
 * Builds a missile record by running the shared object and mover steps around its own
 * parseMissile, all on the same XML element. The MIRV data comes from an optional group and is
 * checked against the missile's own id.
 */
#include "data/MissileDefinition.h"

#include "common/KeywordTables.h"
#include "common/Log.h"
#include "common/StringId.h"

namespace
{
constexpr int kMissileObjectType = 10;
} // namespace

MissileDefinition::MissileDefinition(XmlNode* top, const std::string& sourceFile)
    : MoverDefinition(kMissileObjectType, sourceFile)
{
    // Must come before parseMissile: it sets id and objectID, which parseMirv compares and
    // reports.
    parseCommon(top);
    parseMissile(top);
    parsePhysical(top);
    parseDeath(top);
    parseMover(top);
}

void MissileDefinition::parseMissile(XmlNode* top)
{
    readRealIfPresent(initialVelocity, top, "initialVelocity");
    readRealIfPresent(initialLife, top, "initialLife");
    readKeywordChild(missileType, top, "missileType", missileTypeFromString, sourceFile);
    readRealIfPresent(damage, top, "damage");
    readRealIfPresent(weaponPush, top, "weaponPush");
    readIdIfPresent(ribbonID, top, "ribbonID");
    readStringIfPresent(trailParticleName, top, "trailParticleName");
    readVector3IfPresent(missileSize, top, "missileSize");
    readStringIfPresent(missileParticleName, top, "missileParticleName");
    readRealIfPresent(timeTillActive, top, "timeTillActive");
    if (XmlNode* mirv = findChild(top, "mirv"))
        parseMirv(mirv);
}

// Runs only when the file has a mirv group; otherwise both MIRV fields stay 0.
void MissileDefinition::parseMirv(XmlNode* group)
{
    mirvCount = readIntChild(group, "mirvCount");
    // Without "missileID" the warheads name the empty text, which no missile has.
    mirvMissileID = hashString(readStringChild(group, "missileID"));
    // A MIRV whose warheads are MIRVs of its own kind would split without end.
    if (mirvCount > 0 && mirvMissileID == id)
    {
        logDataWarning(sourceFile, "the MIRV splits into its own missile \"" + objectID + "\"; it will not split");
        // Only the count is cleared. A missile that asks for 4 warheads of its own objectID ends
        // with mirvCount 0 and keeps mirvMissileID.
        mirvCount = 0;
    }
}
