// A heavy missile that flies as a steered physics body like a ship, and that the player can target.
// Missiles shoot torpedoes down; a torpedo shrugs off three quarters of a hit not meant for it.
#pragma once
#include "weapons/Missile.h"

class Torpedo : public Missile
{
public:
    Torpedo(WorldManager* worldManager, const std::string& name, const MissileDefinition* definition);

    void launch(const MissileFiring& firing) override;
    void restore(const MissileSavedState& state) override;
    void takeMissileHit(float damage, PhysicalObject* attacker, PhysicalObject* attackerTarget) override;
    // Whichever of the pair the physics world lists first, the missile's side of the contact decides.
    void onMissileContact(Missile* other) override;

protected:
    void beginFrame() override;
    void steer(const Ogre::Vector3& point) override;
    void endFrame() override;
};
