// How a projectile looks, by the definition's "projectileType": billboards shared by every shot of the
// munition, a mesh, or a particle effect. A tracer (type 0) is the plain Projectile with its trail only.
#pragma once
#include "weapons/Projectile.h"

namespace Ogre { class Billboard; class BillboardSet; class Entity; }

// A head and a tail billboard, shown once the shot has flown one tail length.
class Projectile_Billboard : public Projectile
{
public:
    Projectile_Billboard(WorldManager* world, const std::string& name, const ProjectileDefinition* definition);
    ~Projectile_Billboard() override;

    bool update(float dt) override;
    void launch(const ProjectileFiring& firing) override;
    void setOrientationVelocity(const ProjectileSavedState& state) override;
    void cleanup() override;

    bool isShown() const { return tailBillboard != nullptr; }
    float getTailDelay() const { return tailDelay; }

private:
    void showBillboards();
    void removeBillboards();

    Ogre::BillboardSet* headSet = nullptr;
    Ogre::BillboardSet* tailSet = nullptr;
    Ogre::Billboard* headBillboard = nullptr;
    Ogre::Billboard* tailBillboard = nullptr;
    float tailDelayTimer = 0.0f;
    float tailDelay = 0.0f;
};

// A mesh.
class Projectile_Entity : public Projectile
{
public:
    Projectile_Entity(WorldManager* world, const std::string& name, const ProjectileDefinition* definition);
    ~Projectile_Entity() override;

    Ogre::Entity* getEntity() const { return entity; }

private:
    Ogre::Entity* entity = nullptr;
};

// A particle effect of our particle layer as the body.
class Projectile_ParticleUniverse : public Projectile
{
public:
    Projectile_ParticleUniverse(WorldManager* world, const std::string& name, const ProjectileDefinition* definition);
    ~Projectile_ParticleUniverse() override;

    void launch(const ProjectileFiring& firing) override;
    void setOrientationVelocity(const ProjectileSavedState& state) override;
    void explode(bool bBurst) override;

    ParticleEffect* getBodyParticles() const { return bodyParticles; }

private:
    ParticleEffect* bodyParticles = nullptr;
};
