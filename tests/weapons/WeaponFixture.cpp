/*
 * Builds the world that weapon tests run in and gives them ways to fire. SetUp loads definitions,
 * meshes and particle templates before the world is made, because spawning draws on them. A test
 * then either calls startDuel for a shipped ship already firing at a target, or fills in a record
 * from gunRecord and hands it to makeGun. After that, hold updates one weapon by itself while
 * runWorld advances the whole world, and projectilesInFlight counts what is in the air. The
 * fixture owns the guns and their records, and lets the guns go before the world.
 */
#include "WeaponFixture.h"

#include <cstdlib>
#include <functional>
#include <vector>

#include <OgreParticleSystemManager.h>
#include <OgreResourceGroupManager.h>
#include <rapidxml/rapidxml.hpp>

#include "common/StringId.h"
#include "ships/Ship.h"
#include "support/HeadlessEngine.h"
#include "weapons/ProjectileWeapon.h"
#include "world/WorldManager.h"

namespace weapontest {

size_t projectilesInFlight(const WorldManager* world)
{
    size_t count = 0;
    for (const ProjectilePool& pool : world->getProjectilePools())
        count += pool.active.size();
    return count;
}

void WeaponFixture::SetUp()
{
    worldtest::gameDefinitions();
    worldtest::addGeneratedMeshes();
    kvtest::loadGameParticleTemplates();
    // When a manager already exists, particles stays null, so TearDown's reset leaves the other
    // owner's manager alone.
    if (!ParticleEffectManager::getSingletonPtr())
        particles = std::make_unique<ParticleEffectManager>();
    WorldFixture::SetUp();
    emptyDocument = std::make_unique<rapidxml::xml_document<char>>();
    // Reseeded for each test, so what one test draws does not shift the numbers of the next.
    std::srand(20261217);
}

void WeaponFixture::TearDown()
{
    // The guns were built on the world and on their owner's scene node, so they must go while both
    // still exist.
    weapons.clear();
    WorldFixture::TearDown();
    particles.reset();
}

WeaponFixture::Duel WeaponFixture::startDuel(const char* shipID, bool secondary, const Ogre::Vector3& at,
                                             float targetAhead)
{
    Duel duel;
    duel.shooter = static_cast<Ship*>(world->spawnShip(uniqueName("shooter"), "shooter", hashString(shipID), false,
                                                       Ogre::Quaternion::IDENTITY, at, hashString("player"), false));
    // A failed spawn returns all three pointers null, so a caller has to check shooter first.
    if (!duel.shooter)
        return duel;
    duel.weapon = secondary ? duel.shooter->getSecondaryWeapon() : duel.shooter->getPrimaryWeapon();
    duel.target = new Ship(world, uniqueName("target"), "", shipDefinition(20.0f, 1.0e6f), false,
                           Ogre::Quaternion::IDENTITY, at + Ogre::Vector3(0, 0, -targetAhead), 0);
    objects.emplace_back(duel.target);
    duel.shooter->setTarget(duel.target);
    secondary ? duel.shooter->setSecondaryTrigger(true) : duel.shooter->setPrimaryTrigger(true);
    return duel;
}

ProjectileWeaponDefinition* WeaponFixture::gunRecord(const char* ammunitionID)
{
    auto record = std::make_unique<ProjectileWeaponDefinition>(emptyDocument.get());
    record->weaponID = uniqueName("testGun");
    record->id = hashString(record->weaponID);
    record->ammunitionID = hashString(ammunitionID);
    record->ammunitionText = ammunitionID;
    record->bAddRandom = false;
    // Held by pointer, so the address returned stays valid when later calls make the vector grow.
    gunRecords.push_back(std::move(record));
    return gunRecords.back().get();
}

ProjectileWeapon* WeaponFixture::makeGun(const ProjectileWeaponDefinition* record,
                                         const std::vector<Ogre::Vector3>& barrels, PhysicalObject* owner)
{
    if (!owner)
        owner = makeShip(Ogre::Vector3::ZERO);
    auto* gun = new ProjectileWeapon(world, uniqueName("gun"), owner, owner->getSceneNode(), barrels, record, false);
    weapons.emplace_back(gun);
    return gun;
}

int WeaponFixture::hold(Hardpoint* weapon, float seconds, bool trigger, float dt)
{
    const int before = weapon->getShotCount();
    // Stopping half a frame early keeps rounding in the summed t from adding or dropping a frame:
    // 0.5 s at 0.1 s runs at t = 0 to 0.4, five updates.
    for (float t = 0.0f; t < seconds - dt / 2.0f; t += dt)
        weapon->update(dt, Ogre::Vector3::ZERO, Ogre::Vector3(0, 0, -1000), nullptr, trigger);
    return weapon->getShotCount() - before;
}

void WeaponFixture::runWorld(float seconds, float dt)
{
    for (float t = 0.0f; t < seconds - dt / 2.0f; t += dt)
        world->update(dt);
}

void WeaponFixture::withElement(const std::string& text,
                                const std::function<void(rapidxml::xml_node<char>*)>& use)
{
    // rapidxml writes into the text it parses and its nodes point into it, hence a writable,
    // zero-terminated copy. The element is gone once the callback returns, so the callback must
    // not keep it.
    std::vector<char> buffer(text.begin(), text.end());
    buffer.push_back('\0');
    rapidxml::xml_document<char> document;
    document.parse<0>(buffer.data());
    use(document.first_node());
}

} // namespace weapontest
