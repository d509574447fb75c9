/*
 * Builds a cargo pod record from XML with the shared parsers, overriding body settings that do not
 * suit a pod.
 */
#include "data/CargoPodDefinition.h"

namespace
{
const int kCargoPodType = 7;
const int kTrimeshShape = 3;
const int kSimpleConvexShape = 1;
}

CargoPodDefinition::CargoPodDefinition(XmlNode* top, const std::string& file) : MoverDefinition(kCargoPodType, file)
{
    parseCommon(top);
    parsePhysical(top);
    // A pod is always a convex, movable body.
    if (collisionShape == kTrimeshShape)
        collisionShape = kSimpleConvexShape;
    // Has to follow parsePhysical, or the file could still set it.
    isMassInfinite = false;
    parseDeath(top);
    damagePoints = parseDamagePoints(top);
    parseMover(top);
    if (XmlNode* bay = findChild(top, "cargoBay"))
        cargo = parseCargoBay(bay);
}
