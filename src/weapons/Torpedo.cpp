#include "weapons/Torpedo.h"

#include <OgreEntity.h>

#include "common/SceneQueries.h"

namespace {
// The share of a missile's damage a torpedo takes when it was not that missile's target.
constexpr float STRAY_HIT_SHARE = 0.25f;
} // namespace

Torpedo::Torpedo(WorldManager* worldManager, const std::string& name, const MissileDefinition* definition)
    : Missile(worldManager, name, definition)
{
}

void Torpedo::launch(const MissileFiring& firing)
{
    prepareLaunch(firing);
    applyMissileMaterial();
    makeBody();
    const Ogre::Vector3 velocity = firing.velocity + firing.orientation * launchVelocity;
    PhysicalObject::setLinearVelocity(velocity.x, velocity.y, velocity.z);
    refreshLocalVelocity();
    // The body made it pickable: the player can target torpedoes.
    if (entity)
        setPickable(entity);
}

void Torpedo::restore(const MissileSavedState& state)
{
    prepareRestore(state);
    applyMissileMaterial();
    makeBody();
    PhysicalObject::setLinearVelocity(state.linearVelocity.x, state.linearVelocity.y, state.linearVelocity.z);
    refreshLocalVelocity();
    if (entity)
        setPickable(entity);
}

void Torpedo::takeMissileHit(float amount, PhysicalObject* attacker, PhysicalObject* attackerTarget)
{
    if (dead || !attacker)
        return;
    if (attackerTarget != this)
        amount *= STRAY_HIT_SHARE;
    applyDamage(amount, attacker->getPosition());
    checkDeath();
}

void Torpedo::onMissileContact(Missile* other)
{
    if (other && other->getMissileType() != MISSILE_TORPEDO)
        other->onMissileContact(this);
}

void Torpedo::beginFrame()
{
    // Collisions change the body's motion between frames.
    refreshLocalVelocity();
}

void Torpedo::steer(const Ogre::Vector3& point)
{
    applyThrust();
    turnTowardPoint(point);
}

void Torpedo::endFrame()
{
    applyTurning();
}
