/*
 * Builds a gate record in three steps over the same XML element: the common fields, the physical
 * ones, then the gate's own. The gate is not given death or mover data.
 */
#include "data/GateDefinition.h"

#include "common/StringId.h"

namespace { const int kGateType = 3; }

GateDefinition::GateDefinition(XmlNode* top, const std::string& file)
    : ObjectDefinition(kGateType, file),
      gateActiveSound(hashString("gateActive00")),
      gateEnterSound(hashString("gDriveEnter00")),
      gateExitSound(hashString("gDriveExit00"))
{
    // Set before parseCommon, so that a bGravityHop element in the file can still turn it off.
    bGravityHop = true;
    parseCommon(top);
    parsePhysical(top);
    parseGate(top);
}

// Puts every gate field back to its default before reading, so the result depends only on this
// element. The defaults repeat those of the header and the constructor and must be changed
// together with them.
void GateDefinition::parseGate(XmlNode* top)
{
    spawnTimer = 500.0f;
    gateInParticleSystem = "kvp_gate_in";
    gateOutParticleSystem = "kvp_gate_out";
    gateCollisionSize = Ogre::Vector3::ZERO;
    startShipPosition = 750.0f;
    gateActiveSound = hashString("gateActive00");
    gateEnterSound = hashString("gDriveEnter00");
    gateExitSound = hashString("gDriveExit00");

    readRealIfPresent(spawnTimer, top, "spawnTimer");
    readStringIfPresent(gateInParticleSystem, top, "gateInParticleSystem");
    readStringIfPresent(gateOutParticleSystem, top, "gateOutParticleSystem");
    readRealIfPresent(startShipPosition, top, "startShipPosition");
    // The size sits one level down, inside the gateCollision group, and a size directly under top
    // is not read.
    if (XmlNode* group = findChild(top, "gateCollision"))
        readVector3IfPresent(gateCollisionSize, group, "gateCollisionSize");
    readIdIfPresent(gateActiveSound, top, "gateActiveSound");
    readIdIfPresent(gateEnterSound, top, "gateEnterSound");
    readIdIfPresent(gateExitSound, top, "gateExitSound");
}
