// STAND-IN until the missile launchers' own code is written.
#include "weapons/MissileWeapon.h"

#include "data/DefinitionManager.h"
#include "data/MissileDefinition.h"
#include "data/WeaponDefinition.h"

namespace {

const DefinitionManager* definitions() { return DefinitionManager::getSingletonPtr(); }

} // namespace

MissileWeapon::MissileWeapon(WorldManager* world, const std::string& name, PhysicalObject* owner,
                             Ogre::SceneNode* mountNode, const std::vector<Ogre::Vector3>& barrels,
                             const WeaponDefinition* definition, const Ogre::Vector3& mountAngles,
                             bool bTurretMounted)
    : Hardpoint(world, name, owner, mountNode, barrels, definition, bTurretMounted), mountAngles(mountAngles)
{
    const MissileDefinition* missile =
        definitions() && definition ? definitions()->getMissile(definition->ammunitionID) : nullptr;
    if (!missile)
        return;
    projectileSpeed = missile->initialVelocity;
    damage = missile->damage;
    // A MIRV flies its children's distance, not the carrier's.
    const MissileDefinition* flying = missile;
    if (missile->mirvCount > 0)
        if (const MissileDefinition* child = definitions()->getMissile(missile->mirvMissileID))
            flying = child;
    range = (flying->initialLife - flying->timeTillCruise) * flying->cruiseSpeed;
}
