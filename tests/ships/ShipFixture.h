// Ships built from the shipped definitions in a headless world, with the game's meshes and particle
// templates, stepped one ship at a time.
#pragma once
#include <memory>
#include <string>

#include "WorldFixture.h"
#include "platform/Particles.h"
#include "ships/Ship.h"

namespace shiptest {

constexpr float FRAME = 1.0f / 60.0f;

class ShipFixture : public worldtest::WorldFixture
{
protected:
    void SetUp() override;
    void TearDown() override;

    // A ship of the shipped definition, spawned by the world (which owns it).
    Ship* spawn(const char* shipID, const std::string& name = "Alpha", const char* faction = "player",
                const Ogre::Vector3& at = Ogre::Vector3::ZERO);
    // The ship's own frame update, repeated; returns what the last update returned.
    bool run(Ship* ship, float seconds, float dt = FRAME);
    // Whether the ship's AI manager holds an order of the type, running or waiting.
    static bool holdsOrder(const Ship* ship, int type);

    std::unique_ptr<ParticleEffectManager> particles;
};

} // namespace shiptest
