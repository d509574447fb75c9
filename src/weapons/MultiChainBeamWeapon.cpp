/*
 * Forwards its arguments to the chain beam and adds a final false, the one choice this class makes
 * when it is built.
 */
#include "weapons/MultiChainBeamWeapon.h"

MultiChainBeamWeapon::MultiChainBeamWeapon(WorldManager* world, const std::string& name, PhysicalObject* owner,
                                           Ogre::SceneNode* mountNode, const std::vector<Ogre::Vector3>& barrels,
                                           const WeaponDefinition* definition, bool bTurretMounted)
    : ChainBeamWeapon(world, name, owner, mountNode, barrels, definition, bTurretMounted, false)
{
}
