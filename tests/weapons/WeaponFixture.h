// Weapons and projectiles in a headless world: the shipped definitions and particle templates, Bullet
// for real, fixed frame times and a seeded random number generator.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "WorldFixture.h"
#include "data/WeaponDefinition.h"
#include "platform/Particles.h"
#include "weapons/ProjectileWeapon.h"

class Ship;

namespace rapidxml { template <class Ch> class xml_document; }

namespace weapontest {

constexpr float FRAME = 1.0f / 60.0f;

class WeaponFixture : public worldtest::WorldFixture
{
protected:
    void SetUp() override;
    void TearDown() override;

    // A gun record of our own on a shipped munition ("kvTracerRound" unless named): no randomness, no
    // sound or flash; the test sets the rest.
    ProjectileWeaponDefinition* gunRecord(const char* ammunitionID = "kvTracerRound");
    // A gun on the owner's node (the owner made here when none is given), kept until the test ends.
    ProjectileWeapon* makeGun(const ProjectileWeaponDefinition* record, const std::vector<Ogre::Vector3>& barrels,
                              PhysicalObject* owner = nullptr);
    // Frames of the weapon's update with the trigger as given; returns the shots counted in them.
    int hold(Hardpoint* weapon, float seconds, bool trigger = true, float dt = FRAME);
    // Frames of the whole world (projectiles and physics).
    void runWorld(float seconds, float dt = FRAME);
    // A shipped ship spawned at the point with a sturdy target the given distance ahead of it, targeted,
    // and the trigger of the chosen fire group pulled; its weapon of that group, checked to exist.
    struct Duel
    {
        Ship* shooter = nullptr;
        Hardpoint* weapon = nullptr;
        Ship* target = nullptr;
    };
    Duel startDuel(const char* shipID, bool secondary, const Ogre::Vector3& at, float targetAhead);
    // Runs the callback on the first element of the text, parsed in place.
    void withElement(const std::string& text, const std::function<void(rapidxml::xml_node<char>*)>& use);

    std::unique_ptr<ParticleEffectManager> particles;
    std::unique_ptr<rapidxml::xml_document<char>> emptyDocument;
    std::vector<std::unique_ptr<ProjectileWeaponDefinition>> gunRecords;
    std::vector<std::unique_ptr<Hardpoint>> weapons;
};

// The number of projectiles in flight in all the world's pools.
size_t projectilesInFlight(const WorldManager* world);

} // namespace weapontest
