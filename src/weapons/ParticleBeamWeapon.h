// A beam drawn by one particle system per barrel whose emitters sit at the beam's end: the glow
// travels with what the beam touches.
#pragma once
#include <vector>

#include "weapons/BeamWeapon.h"

class ParticleBeamWeapon : public BeamWeapon
{
public:
    ParticleBeamWeapon(WorldManager* world, const std::string& name, PhysicalObject* owner,
                       Ogre::SceneNode* mountNode, const std::vector<Ogre::Vector3>& barrels,
                       const WeaponDefinition* definition, bool bTurretMounted);
    ~ParticleBeamWeapon() override;

    const std::vector<ParticleEffect*>& getBeamParticles() const { return beamParticles; }

protected:
    // The systems are named name + stem + barrel index.
    ParticleBeamWeapon(WorldManager* world, const std::string& name, PhysicalObject* owner,
                       Ogre::SceneNode* mountNode, const std::vector<Ogre::Vector3>& barrels,
                       const WeaponDefinition* definition, bool bTurretMounted, const std::string& stem);

    void startBeams() override;
    void stageOne(bool fire) override;
    void stageTwo(bool fire) override;
    void stageThree(bool fire) override;
    void updateBeamVisual(size_t beam, const Ogre::Vector3& endPoint, float length, bool hit) override;

    std::vector<ParticleEffect*> beamParticles;

private:
    void createBeamParticles(const std::string& stem);
    void stopBeamParticles();
};
