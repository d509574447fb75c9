#include "data/PlanetDefinition.h"

namespace { const int kPlanetType = 1; }

PlanetDefinition::PlanetDefinition(XmlNode* top, const std::string& file) : ObjectDefinition(kPlanetType, file)
{
    bGravityHop = true;
    parseCommon(top);
    parsePlanet(top);
    parsePhysical(top);
    isMassInfinite = true;
}

void PlanetDefinition::parsePlanet(XmlNode* top)
{
    scale = 1000.0f;
    rotateSpeed = 2.0f;
    readRealIfPresent(scale, top, "scale");
    readRealIfPresent(rotateSpeed, top, "rotateSpeed");
    readStringIfPresent(atmosphereMeshName, top, "atmosphereMeshName");
    readStringIfPresent(atmosphereMaterial, top, "atmosphereMaterial");

    atmosphereScale = scale * 1.1f + scale;
    readRealIfPresent(atmosphereScale, top, "atmosphereScale");

    // Planets always turn one degree per second faster than their file says, and so does their
    // atmosphere unless the file gives it a speed of its own.
    rotateSpeed += 1.0f;
    atmosphereRotateSpeed = rotateSpeed;
    readRealIfPresent(atmosphereRotateSpeed, top, "atmosphereRotateSpeed");
}
