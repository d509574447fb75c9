/*
 * Turns the XML element of one placed object into an ObjectPlacement. Both public readers fill a
 * default record through readCommon, and the editor's reader then adds its own fields. Values out
 * of bounds are left to the bounded readers, which get the file and object name from who for their
 * warnings.
 */
#include "frontend/PlacementReaders.h"

#include <rapidxml/rapidxml.hpp>

#include "common/Log.h"
#include "common/StringId.h"

namespace
{
// Warnings name the file and the object.
std::string who(const ObjectPlacement& placement, const std::string& file)
{
    return file + ": object \"" + placement.name + "\"";
}

bool has(const XmlNode* element, const char* name)
{
    return element->first_node(name) != nullptr;
}

void readOrientation(ObjectPlacement& placement, const XmlNode* element, const std::string& file)
{
    if (!has(element, "orientation"))
        return;
    readOrientationChild(placement.orientation, element, "orientation", who(placement, file));
    // The file may give a quaternion of any length: w 2 with x, y and z 0 becomes w 1. A zero one
    // has no length to divide by, so it must be replaced before this step.
    placement.orientation.normalise();
}

// What both readers share. Ids are hashed text, as in every other file that names a definition or faction.
void readCommon(ObjectPlacement& placement, const XmlNode* element, const std::string& file)
{
    // Without the check, a missing element would replace the default id with the hash of an empty
    // text; faction below is guarded for the same reason.
    if (has(element, "objectID"))
        placement.objectID = hashString(readStringChild(element, "objectID"));
    // Read before the fields that can warn, because who puts this name into their messages.
    placement.name = readStringChild(element, "name");
    readOrientation(placement, element, file);
    // Values beyond the world's bounds would overflow the scene: each keeps its default.
    readBoundedVector3Child(placement.position, element, "position", WORLD_BOUND, who(placement, file));
    if (has(element, "faction"))
        placement.faction = hashString(readStringChild(element, "faction"));
    readBoundedRealChild(placement.yaw, element, "yaw", TURN_RATE_BOUND, who(placement, file));
    readBoundedRealChild(placement.pitch, element, "pitch", TURN_RATE_BOUND, who(placement, file));
    readBoundedRealChild(placement.roll, element, "roll", TURN_RATE_BOUND, who(placement, file));
    readBoundedVector3Child(placement.momentumVector, element, "momentumVector", SPEED_BOUND, who(placement, file));
}
} // namespace

ObjectPlacement readMenuPlacement(const XmlNode* element, const std::string& file)
{
    ObjectPlacement placement;
    readCommon(placement, element, file);
    return placement;
}

ObjectPlacement readEditorPlacement(const XmlNode* element, const std::string& file)
{
    ObjectPlacement placement;
    readCommon(placement, element, file);
    placement.displayName = readStringChild(element, "displayName");
    if (has(element, "healthAsPercent"))
        readBoundedRealChild(placement.healthAsPercent, element, "healthAsPercent", AMOUNT_BOUND, who(placement, file));
    placement.bMustSurvive = readBoolChild(element, "bMustSurvive");
    return placement;
}
