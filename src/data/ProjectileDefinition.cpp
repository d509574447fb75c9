/*
 * Fills one ammunition record from its document. The constructor stores the file name, then
 * parseProjectile replaces the header's defaults with the values it finds and hands a canister
 * group, if there is one, to parseCanister. The id must be hashed before that last step, because
 * parseCanister compares the canister's projectile with it.
 */
#include "data/ProjectileDefinition.h"

#include "common/KeywordTables.h"
#include "common/Log.h"
#include "common/StringId.h"

ProjectileDefinition::ProjectileDefinition(XmlNode* top, const std::string& sourceFile)
    : sourceFile(sourceFile)
{
    parseProjectile(top);
}

void ProjectileDefinition::parseProjectile(XmlNode* top)
{
    readStringIfPresent(projectileID, top, "projectileID");
    // Runs whether or not the element was present, so id follows projectileID and never keeps its
    // own default.
    id = hashString(projectileID);
    readKeywordChild(projectileType, top, "projectileType", projectileTypeFromString, sourceFile);
    readRealIfPresent(projectileVelocity, top, "projectileVelocity");
    readRealIfPresent(initialLife, top, "initialLife");
    readRealIfPresent(damage, top, "damage");
    readRealIfPresent(weaponPush, top, "weaponPush");
    readVector3IfPresent(projectileSize, top, "projectileSize");
    readIdIfPresent(ribbonID, top, "ribbonID");
    readStringIfPresent(trailParticleName, top, "trailParticleName");
    readStringIfPresent(materialNameHead, top, "materialNameHead");
    readStringIfPresent(materialNameTail, top, "materialNameTail");
    readStringIfPresent(projectileParticleName, top, "projectileParticleName");
    readVector2IfPresent(projectileHeadSize, top, "projectileHeadSize");
    readVector2IfPresent(projectileTailSize, top, "projectileTailSize");
    readIdIfPresent(explosionID, top, "explosionID");
    readStringIfPresent(meshName, top, "meshName");
    readStringIfPresent(materialName, top, "materialName");
    if (XmlNode* canister = findChild(top, "canister"))
        parseCanister(canister);
}

// Example: a round with id 700 whose canister gives count 6 and projectile 700 logs the warning
// and ends with count 0. If the count is already 0, the check is skipped and nothing is logged.
void ProjectileDefinition::parseCanister(XmlNode* group)
{
    // Assigned outright, so once the group exists the header's default count no longer matters.
    canisterCount = readIntChild(group, "canisterCount");
    readIdIfPresent(canisterProjectileID, group, "projectileID");
    // A canister that bursts into itself would multiply without end.
    if (canisterCount > 0 && canisterProjectileID == id)
    {
        logDataWarning(sourceFile, "the canister bursts into its own projectile \"" + projectileID +
                                       "\"; it will not burst");
        canisterCount = 0;
    }
}
