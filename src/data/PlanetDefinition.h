// A planet: size and spin, and an optional atmosphere shell around it.
#pragma once
#include <string>

#include "data/ObjectDefinition.h"

class PlanetDefinition : public ObjectDefinition
{
public:
    explicit PlanetDefinition(XmlNode* top, const std::string& sourceFile = std::string());

    float scale = 1000.0f;
    float rotateSpeed = 3.0f; // degrees per second, one more than the file gives
    std::string atmosphereMeshName;
    std::string atmosphereMaterial;
    float atmosphereScale = 2100.0f;
    float atmosphereRotateSpeed = 3.0f;

    void parsePlanet(XmlNode* top);
};
