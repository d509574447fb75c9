// STAND-IN until the beam weapons' own code is written.
#include "weapons/BeamWeapon.h"

#include "data/WeaponDefinition.h"

BeamWeapon::BeamWeapon(WorldManager* world, const std::string& name, PhysicalObject* owner, Ogre::SceneNode* mountNode,
                       const std::vector<Ogre::Vector3>& barrels, const WeaponDefinition* definition,
                       bool bTurretMounted)
    : Hardpoint(world, name, owner, mountNode, barrels, definition, bTurretMounted)
{
    if (const auto* beam = dynamic_cast<const BeamWeaponDefinition*>(definition))
    {
        range = beam->range;
        damage = beam->damage;
    }
}
