/*
 * Builds the beam kind of instant turret, either from a definition looked up by the mount's turret
 * id or from one handed in.
 */
#include "weapons/Turret.h"

#include "data/DefinitionManager.h"
#include "data/ObjectDefinition.h"

namespace {
// Without a definition manager the result is null, and the InstantTurret constructor receives it
// as it is.
const TurretDefinition* beamTurretDefinition(int id)
{
    const DefinitionManager* definitions = DefinitionManager::getSingletonPtr();
    return definitions ? definitions->getTurret(id) : nullptr;
}
} // namespace

BeamTurret::BeamTurret(WorldManager* world, PhysicalObject* owner, const std::string& name, TurretMount mount)
    : InstantTurret(world, owner, name, mount, beamTurretDefinition(mount.turretID), " b1")
{
}

BeamTurret::BeamTurret(WorldManager* world, PhysicalObject* owner, const std::string& name, TurretMount mount,
                       const TurretDefinition* definition)
    : InstantTurret(world, owner, name, mount, definition, " b1")
{
}
