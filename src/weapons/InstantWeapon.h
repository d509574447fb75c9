// STAND-IN until the instant weapons' own code is written: range and damage from the definition, the
// hardpoint's magazine and timers, a shot is only counted.
#pragma once
#include <string>
#include <vector>

#include "weapons/Hardpoint.h"

// Hit-scan weapons, chain guns included: range and damage from the definition.
class InstantWeapon : public Hardpoint
{
public:
    InstantWeapon(WorldManager* world, const std::string& name, PhysicalObject* owner, Ogre::SceneNode* mountNode,
                  const std::vector<Ogre::Vector3>& barrels, const WeaponDefinition* definition, bool bTurretMounted);
    float getAimTolerance() const override { return 6.5f; }
};
