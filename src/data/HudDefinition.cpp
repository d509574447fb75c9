/*
 * Reads one faction's HUD from its XML element, each part from a child group of its own. A missing
 * group leaves that part at its defaults, and a group that is there may still give only some of
 * its values.
 */
#include "data/HudDefinition.h"

#include "common/StringId.h"

namespace
{
// Used for all four screen images. A group with only a size, for example, keeps the material
// "BASEWHITE" and the position (0, 0).
void readImage(HudImageDefinition& image, const XmlNode* top, const char* groupName)
{
    const XmlNode* group = findChild(top, groupName);
    if (!group)
        return;
    readStringIfPresent(image.materialName, group, "materialName");
    readVector2IfPresent(image.size, group, "size");
    readVector2IfPresent(image.position, group, "position");
}

void readTargetBox(HudTargetBoxDefinition& box, const XmlNode* top)
{
    const XmlNode* group = findChild(top, "targetBox");
    if (!group)
        return;
    readStringIfPresent(box.friendlyMaterialName, group, "friendlyMaterialName");
    readStringIfPresent(box.enemyMaterialName, group, "enemyMaterialName");
    readStringIfPresent(box.neutralMaterialName, group, "neutralMaterialName");
    readVector2IfPresent(box.size, group, "size");
}

// Unlike readImage, the group name is fixed, as the nav arrow is the only mesh.
void readMesh(HudMeshDefinition& mesh, const XmlNode* top)
{
    const XmlNode* group = findChild(top, "navArrow");
    if (!group)
        return;
    readStringIfPresent(mesh.materialName, group, "materialName");
    readStringIfPresent(mesh.meshName, group, "meshName");
    readVector3IfPresent(mesh.size, group, "size");
    readVector3IfPresent(mesh.position, group, "position");
}
} // namespace

// The source file name goes unused because a HUD has no keyword fields that could need a warning.
HudDefinition::HudDefinition(XmlNode* top, const std::string&)
{
    readIdIfPresent(faction, top, "faction");
    readImage(crossHair, top, "crossHair");
    readImage(mouseManeuver, top, "mouseManeuver");
    readImage(aimLead, top, "aimLead");
    readImage(orientationBar, top, "orientationBar");
    readTargetBox(targetBox, top);
    readMesh(navArrow, top);
}
