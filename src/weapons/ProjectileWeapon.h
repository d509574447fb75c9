// Guns that fire ballistic munitions from the world's projectile pools: one projectile per barrel and
// salvo, or barrel after barrel with a delay.
#pragma once
#include <string>
#include <vector>

#include "weapons/Hardpoint.h"

class ProjectileDefinition;
class ProjectileWeaponDefinition;

class ProjectileWeapon : public Hardpoint
{
public:
    ProjectileWeapon(WorldManager* world, const std::string& name, PhysicalObject* owner, Ogre::SceneNode* mountNode,
                     const std::vector<Ogre::Vector3>& barrels, const ProjectileWeaponDefinition* definition,
                     bool bTurretMounted);

    // The weapon needs its munition (and a canister's sub-munition) for speed and range: false, with the
    // reason, when the definitions do not hold them.
    static bool hasMunition(const ProjectileWeaponDefinition* definition, std::string& reason);

    void update(float dt, const Ogre::Vector3& shooterVelocity, const Ogre::Vector3& aimPoint,
                PhysicalObject* target, bool trigger) override;
    virtual void fireSalvo(const Ogre::Vector3& shooterVelocity);
    virtual void fireNextBarrel(const Ogre::Vector3& shooterVelocity);

    const ProjectileDefinition* getMunition() const { return munition; }

protected:
    // The re-fire wait, with up to 0.045 s more when the definition adds randomness.
    void setReFireTimer();
    // One projectile from the barrel's offset (local to the mount node) with the given world orientation.
    void launch(const Ogre::Vector3& shooterVelocity, const Ogre::Quaternion& barrelOrientation,
                const Ogre::Vector3& offset);
    // Ends a barrel's shot in barrel-delay mode: the next barrel, and the re-fire wait after the last.
    void advanceBarrel();
    bool addsRandom() const;

    const ProjectileWeaponDefinition* weaponDefinition;
    const ProjectileDefinition* munition = nullptr;
};
