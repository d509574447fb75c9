// A gate: how often it spawns, its effects, its travel volume and its sounds. Where it leads comes
// from the map.
#pragma once
#include <string>

#include "data/ObjectDefinition.h"

class GateDefinition : public ObjectDefinition
{
public:
    explicit GateDefinition(XmlNode* top, const std::string& sourceFile = std::string());

    float spawnTimer = 500.0f;
    std::string gateInParticleSystem = "kvp_gate_in";
    std::string gateOutParticleSystem = "kvp_gate_out";
    Ogre::Vector3 gateCollisionSize = Ogre::Vector3::ZERO;
    float startShipPosition = 750.0f;
    int gateActiveSound;
    int gateEnterSound;
    int gateExitSound;

    void parseGate(XmlNode* top);
};
