/*
 * Runs a missile whose body is a particle effect, created with the missile, started on launch or
 * restore and stopped when it explodes. Without a definition there is no effect, hence the null
 * tests.
 */
#include "weapons/EnergyMissile.h"

#include "data/MissileDefinition.h"
#include "platform/Particles.h"

EnergyMissile::EnergyMissile(WorldManager* worldManager, const std::string& name,
                             const MissileDefinition* definition)
    : Missile(worldManager, name, definition)
{
    if (definition)
        bodyParticles = makeParticles(name + "missile particle sys", definition->missileParticleName, sceneNode);
}

EnergyMissile::~EnergyMissile()
{
    destroyParticles(bodyParticles);
}

void EnergyMissile::launch(const MissileFiring& firing)
{
    prepareLaunch(firing);
    makeBody();
    setKeepsSpin(false);
    // The inherited velocity is turned into the missile's own frame before launchVelocity is
    // added, so prepareLaunch must run first.
    localVelocity = getOrientation().Inverse() * inheritedVelocity(firing) + launchVelocity;
    if (bodyParticles)
        bodyParticles->start();
}

void EnergyMissile::restore(const MissileSavedState& state)
{
    prepareRestore(state);
    makeBody();
    setKeepsSpin(false);
    PhysicalObject::setLinearVelocity(state.linearVelocity.x, state.linearVelocity.y, state.linearVelocity.z);
    if (bodyParticles)
        bodyParticles->start();
}

void EnergyMissile::explode(bool bWithExplosion)
{
    if (bodyParticles)
        bodyParticles->stop();
    Missile::explode(bWithExplosion);
}
