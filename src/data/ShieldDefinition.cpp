/*
 * Reads a hard shield's names and meshes in one pass over the document, keeping the header's
 * defaults for whatever is absent.
 */
#include "data/ShieldDefinition.h"

#include "common/StringId.h"

ShieldDefinition::ShieldDefinition(XmlNode* top, const std::string& sourceFile) : sourceFile(sourceFile)
{
    parseShield(top);
}

void ShieldDefinition::parseShield(XmlNode* top)
{
    readStringIfPresent(name, top, "name");
    readStringIfPresent(shieldID, top, "shieldID");
    // Must follow the shieldID read, or the default text would be hashed.
    id = hashString(shieldID);
    readStringIfPresent(collisionMeshName, top, "collisionMeshName");
    readStringIfPresent(materialName, top, "materialName");
    readStringIfPresent(emitterMeshName, top, "emitterMeshName");
}
