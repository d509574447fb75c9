// A hard shield of "Data/Shields": the mesh that takes the hits, its emitter and its look.
#pragma once
#include <string>

#include "data/DefinitionReading.h"

class ShieldDefinition
{
public:
    explicit ShieldDefinition(XmlNode* top, const std::string& sourceFile = std::string());

    int id = 5381;
    std::string shieldID;
    std::string name;
    std::string collisionMeshName = "shield.mesh";
    std::string emitterMeshName;
    std::string materialName = "Misc/Shield";

    std::string sourceFile;

private:
    void parseShield(XmlNode* top);
};
