// A short beam drawn as a jet of flame from each barrel: it fires, damages and drains like the
// particle beam, but its particles leave the muzzle instead of gathering at the beam's end.
#pragma once
#include "weapons/ParticleBeamWeapon.h"

class FlameBeamWeapon : public ParticleBeamWeapon
{
public:
    FlameBeamWeapon(WorldManager* world, const std::string& name, PhysicalObject* owner, Ogre::SceneNode* mountNode,
                    const std::vector<Ogre::Vector3>& barrels, const WeaponDefinition* definition,
                    bool bTurretMounted);

protected:
    // The flame streams from the muzzle along the beam; nothing is moved to its end.
    void updateBeamVisual(size_t, const Ogre::Vector3&, float, bool) override {}
};
