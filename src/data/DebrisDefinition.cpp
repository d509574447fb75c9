/*
 * Builds a debris record from XML: the shared fields, body, death and damage points first, then
 * its own lifetime and minimum momentum and rotation.
 */
#include "data/DebrisDefinition.h"

namespace { const int kDebrisType = 12; }

DebrisDefinition::DebrisDefinition(XmlNode* top, const std::string& file) : ObjectDefinition(kDebrisType, file)
{
    parseCommon(top);
    parsePhysical(top);
    parseDeath(top);
    damagePoints = parseDamagePoints(top);
    parseDebris(top);
}

void DebrisDefinition::parseDebris(XmlNode* top)
{
    readBoolIfPresent(bShowInTactical, top, "bShowInTactical");
    readRealIfPresent(timeToLive, top, "timeToLive");
    readIntIfPresent(minimumMomentum, top, "minimumMomentum");
    readIntIfPresent(minimumRotation, top, "minimumRotation");
}
