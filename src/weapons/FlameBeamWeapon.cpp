/*
 * Passes everything on to the particle beam weapon, adding only the name "flameBeam"; the firing
 * itself is inherited.
 */
#include "weapons/FlameBeamWeapon.h"

FlameBeamWeapon::FlameBeamWeapon(WorldManager* world, const std::string& name, PhysicalObject* owner,
                                 Ogre::SceneNode* mountNode, const std::vector<Ogre::Vector3>& barrels,
                                 const WeaponDefinition* definition, bool bTurretMounted)
    : ParticleBeamWeapon(world, name, owner, mountNode, barrels, definition, bTurretMounted, "flameBeam")
{
}
