// The chain beam's stages, damage and hit effects without any beam drawn.
#pragma once
#include "weapons/ChainBeamWeapon.h"

class MultiChainBeamWeapon : public ChainBeamWeapon
{
public:
    MultiChainBeamWeapon(WorldManager* world, const std::string& name, PhysicalObject* owner,
                         Ogre::SceneNode* mountNode, const std::vector<Ogre::Vector3>& barrels,
                         const WeaponDefinition* definition, bool bTurretMounted);

protected:
    void updateBeamVisual(size_t, const Ogre::Vector3&, float, bool) override {}
};
