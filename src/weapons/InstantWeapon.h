// Hit-scan weapons: a shot is a ray along the barrel whose damage, push and explosion land in the same
// frame. A plain gun fires one ray per barrel per salvo; a charge gun's magazine is charge time, drained
// while the trigger is held, and the released salvo's damage, push and beam width grow with the charge.
#pragma once
#include <string>
#include <vector>

#include "weapons/Hardpoint.h"

class InstantWeaponDefinition;
class ParticleEffect;
namespace Ogre { class Quaternion; }

class InstantWeapon : public Hardpoint
{
public:
    InstantWeapon(WorldManager* world, const std::string& name, PhysicalObject* owner, Ogre::SceneNode* mountNode,
                  const std::vector<Ogre::Vector3>& barrels, const WeaponDefinition* definition, bool bTurretMounted);
    ~InstantWeapon() override;

    void update(float dt, const Ogre::Vector3& shooterVelocity, const Ogre::Vector3& aimPoint,
                PhysicalObject* target, bool trigger) override;
    // A charging gun is not reloading, whatever its magazine says.
    bool isReloading() const override;
    float getAimTolerance() const override { return 6.5f; }
    // The "hardpoint" element with "bCharging" and "chargeTime" after "barrelPosition".
    void save(std::ostream& file) const override;
    void load(rapidxml::xml_node<char>* element) override;

    // Every barrel at once.
    virtual void fireSalvo();
    // The next barrel of a barrel-delay sequence.
    virtual void fireNextBarrel();

    bool isChargeGun() const { return bChargeGun; }
    bool isCharging() const { return bCharging; }
    float getChargeTime() const { return chargeTime; }
    float getWeaponPush() const { return weaponPush; }
    float getBeamWidth() const { return beamWidth; }
    const std::vector<ParticleEffect*>& getChargeParticles() const { return chargeParticles; }

protected:
    // One shot of barrel barrelIndex along the orientation; returns how far the shot reaches.
    float fireRay(const Ogre::Quaternion& barrelOrientation);
    // The shot of one barrel within a salvo or a barrel sequence (chain guns also show it).
    virtual float fireBarrel(int barrel);

    const InstantWeaponDefinition* instantDefinition;
    bool bChargeGun;
    bool bCharging = false;
    float chargeTime = 0.0f;
    std::vector<ParticleEffect*> chargeParticles;
    float weaponPush;
    float beamWidth;

private:
    void updatePlainGun(float dt, bool fire);
    void updateChargeGun(float dt, bool fire);
    void fireChargedShot();
    void finishCharging();
    void createChargeParticles();
    void setChargeParticlesRunning(bool running);
    void destroyChargeParticles();
    void applyHit(PhysicalObject* hit, const Ogre::Vector3& start, const Ogre::Vector3& hitPoint,
                  const Ogre::Quaternion& barrelOrientation, const Ogre::Quaternion& mountOrientation,
                  float& length);
};
