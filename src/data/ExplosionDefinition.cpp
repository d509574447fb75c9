/*
 * Fills an explosion record from the children of its XML element, leaving absent ones at the
 * header's defaults.
 */
#include "data/ExplosionDefinition.h"

#include "common/KeywordTables.h"
#include "common/StringId.h"

ExplosionDefinition::ExplosionDefinition(XmlNode* top, const std::string& file)
{
    readStringIfPresent(objectID, top, "objectID");
    // id has no default of its own, so it is set even without an objectID, from the empty text.
    id = hashString(objectID);
    readKeywordChild(explosionType, top, "explosionType", explosionTypeFromString, file);
    readStringIfPresent(particleSystemName, top, "particleSystemName");
    readIdIfPresent(explosionSoundID, top, "explosionSoundID");
    readVector3IfPresent(impactSize, top, "impactSize");
    readRealIfPresent(pushForce, top, "pushForce");
    readRealIfPresent(damage, top, "damage");
    readRealIfPresent(life, top, "life");
}
