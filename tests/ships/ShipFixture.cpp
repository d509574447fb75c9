/*
 * Prepares a headless world for ship tests, spawns ships in it from their definitions, and steps
 * or inspects one ship at a time. Set-up loads definitions, meshes and particle templates before
 * the world is built, and teardown ends the world before the particle layer made for it.
 */
#include "ShipFixture.h"

#include <OgreParticleSystemManager.h>
#include <OgreResourceGroupManager.h>

#include "ai/ShipAIManager.h"
#include "common/StringId.h"
#include "platform/Particles.h"
#include "support/HeadlessEngine.h"
#include "world/WorldManager.h"

namespace shiptest {

void ShipFixture::SetUp()
{
    worldtest::gameDefinitions();
    worldtest::addGeneratedMeshes();
    kvtest::loadGameParticleTemplates();
    // The particle layer exists before the world, as in the game.
    if (!ParticleEffectManager::getSingletonPtr())
        particles = std::make_unique<ParticleEffectManager>();
    WorldFixture::SetUp();
}

void ShipFixture::TearDown()
{
    WorldFixture::TearDown();
    particles.reset();
}

Ship* ShipFixture::spawn(const char* shipID, const std::string& name, const char* faction, const Ogre::Vector3& at)
{
    PhysicalObject* made = world->spawnShip(name, name, hashString(shipID), false, Ogre::Quaternion::IDENTITY, at,
                                            hashString(faction), false);
    EXPECT_NE(made, nullptr) << shipID;
    return dynamic_cast<Ship*>(made);
}

bool ShipFixture::run(Ship* ship, float seconds, float dt)
{
    bool finished = false;
    // Half a step of slack keeps rounding from adding or losing an update: 0.2 s at 0.1 gives two,
    // for t = 0 and 0.1, since 0.2 is not below 0.15.
    for (float t = 0.0f; t < seconds - dt / 2.0f; t += dt)
        finished = ship->update(dt);
    return finished;
}

bool ShipFixture::holdsOrder(const Ship* ship, int type)
{
    const ShipAIManager* manager = ship->getAIManager();
    if (const AINode* current = manager->getCurrentNode(); current && current->getType() == type)
        return true;
    for (const AINode* order : manager->getQueuedNodes())
        if (order->getType() == type)
            return true;
    return false;
}

} // namespace shiptest
