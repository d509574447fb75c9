// STAND-IN until the instant weapons' own code is written.
#include "weapons/InstantWeapon.h"

#include "data/WeaponDefinition.h"

InstantWeapon::InstantWeapon(WorldManager* world, const std::string& name, PhysicalObject* owner,
                             Ogre::SceneNode* mountNode, const std::vector<Ogre::Vector3>& barrels,
                             const WeaponDefinition* definition, bool bTurretMounted)
    : Hardpoint(world, name, owner, mountNode, barrels, definition, bTurretMounted)
{
    if (const auto* instant = dynamic_cast<const InstantWeaponDefinition*>(definition))
    {
        range = instant->range;
        damage = instant->damage;
    }
}
