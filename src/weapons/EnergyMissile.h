// A missile without mesh: a particle effect is its visible body; it flies like a basic missile.
#pragma once
#include "weapons/Missile.h"

class EnergyMissile : public Missile
{
public:
    EnergyMissile(WorldManager* worldManager, const std::string& name, const MissileDefinition* definition);
    ~EnergyMissile() override;

    void launch(const MissileFiring& firing) override;
    void restore(const MissileSavedState& state) override;
    void explode(bool bWithExplosion) override;

    ParticleEffect* getBodyParticles() const { return bodyParticles; }

private:
    ParticleEffect* bodyParticles = nullptr;
};
