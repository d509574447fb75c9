#include "frontend/PlacementReaders.h"

#include <rapidxml/rapidxml.hpp>

#include "common/Log.h"
#include "common/StringId.h"

namespace
{
bool has(const XmlNode* element, const char* name)
{
    return element->first_node(name) != nullptr;
}

void readOrientation(ObjectPlacement& placement, const XmlNode* element, const std::string& file)
{
    if (!has(element, "orientation"))
        return;
    Ogre::Quaternion orientation = readQuaternion(element->first_node("orientation"));
    if (orientation.Norm() < 1e-6f)
    {
        logDataWarning(file, "object \"" + placement.name + "\" has a zero orientation; using identity");
        orientation = Ogre::Quaternion::IDENTITY;
    }
    else
        orientation.normalise();
    placement.orientation = orientation;
}

// What both readers share. Ids are hashed text, as in every other file that names a definition or faction.
void readCommon(ObjectPlacement& placement, const XmlNode* element, const std::string& file)
{
    if (has(element, "objectID"))
        placement.objectID = hashString(readStringChild(element, "objectID"));
    placement.name = readStringChild(element, "name");
    readOrientation(placement, element, file);
    readVector3Child(placement.position, element, "position");
    if (has(element, "faction"))
        placement.faction = hashString(readStringChild(element, "faction"));
    readRealChildInto(placement.yaw, element, "yaw");
    readRealChildInto(placement.pitch, element, "pitch");
    readRealChildInto(placement.roll, element, "roll");
    readVector3Child(placement.momentumVector, element, "momentumVector");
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
        placement.healthAsPercent = readRealChild(element, "healthAsPercent");
    placement.bMustSurvive = readBoolChild(element, "bMustSurvive");
    return placement;
}
