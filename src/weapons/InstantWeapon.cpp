#include "weapons/InstantWeapon.h"

#include <algorithm>
#include <cstdlib>
#include <ostream>
#include <sstream>

#include <OgreSceneNode.h>
#include <rapidxml/rapidxml.hpp>

#include "common/SceneQueries.h"
#include "common/XmlValues.h"
#include "data/WeaponDefinition.h"
#include "platform/Particles.h"
#include "sound/SoundObject.h"
#include "world/Asteroid.h"
#include "world/PhysicalObject.h"
#include "world/PhysicsWorld.h"
#include "world/WorldManager.h"

namespace {

// A shot that hits stops a little inside what it hit, so the visual reaches the surface.
constexpr float HIT_OVERLAP = 1.2f;

const InstantWeaponDefinition* asInstant(const WeaponDefinition* definition)
{
    return dynamic_cast<const InstantWeaponDefinition*>(definition);
}

rapidxml::xml_node<char>* hardpointElement(rapidxml::xml_node<char>* element)
{
    if (!element)
        return nullptr;
    if (std::string(element->name(), element->name_size()) == "hardpoint")
        return element;
    return element->first_node("hardpoint");
}

} // namespace

InstantWeapon::InstantWeapon(WorldManager* world, const std::string& name, PhysicalObject* owner,
                             Ogre::SceneNode* mountNode, const std::vector<Ogre::Vector3>& barrels,
                             const WeaponDefinition* definition, bool bTurretMounted)
    : Hardpoint(world, name, owner, mountNode, barrels, definition, bTurretMounted),
      instantDefinition(asInstant(definition)), bChargeGun(instantDefinition && instantDefinition->bChargeGun),
      weaponPush(instantDefinition ? instantDefinition->weaponPush : 0.0f),
      beamWidth(instantDefinition ? instantDefinition->baseScale : 0.1f)
{
    if (instantDefinition)
    {
        range = instantDefinition->range;
        damage = instantDefinition->damage;
    }
    if (!bTurretMounted)
        createMuzzleFlashes(mountNode);
    const float reloadTime = definition ? definition->reloadTime : 2.0f;
    if (bChargeGun)
    {
        reloadStep = capacityPer(reloadTime);
        createChargeParticles();
        bBarrelDelay = false;
    }
    else
        reloadStep = perCapacity(reloadTime);
    fireArc = 1.5f;
}

InstantWeapon::~InstantWeapon()
{
    destroyChargeParticles();
}

bool InstantWeapon::isReloading() const
{
    return bCharging ? false : bReloading;
}

void InstantWeapon::update(float dt, const Ogre::Vector3&, const Ogre::Vector3& newAimPoint,
                           PhysicalObject* newTarget, bool fire)
{
    bFiredThisFrame = false;
    frameTime = dt;
    aimPoint = newAimPoint;
    target = newTarget;
    if (target)
        aimPoint = target->getPosition();
    if (bChargeGun)
        updateChargeGun(dt, fire);
    else
        updatePlainGun(dt, fire);
}

void InstantWeapon::updatePlainGun(float dt, bool fire)
{
    if (fire && canFire())
    {
        if (!bBarrelDelay)
            fireSalvo();
        else if (delayTimer < 0.0f)
            fireNextBarrel();
        else
            delayTimer -= dt;
        return;
    }
    // Only on release: stopped between two shots of a held trigger, it would never be heard.
    if (!fire)
        stopFireSound();
    tickTimers();
    reloadStepwise();
}

void InstantWeapon::updateChargeGun(float dt, bool fire)
{
    if (fire && hasAmmo())
    {
        if (!bCharging)
        {
            setChargeParticlesRunning(true);
            bCharging = true;
        }
        ammunition -= dt;
        chargeTime += dt;
        if (ammunition > 0.0f || trigger)
            return;
        // Charged to the full: the shot leaves at full power and the magazine, now below zero, reloads.
        fireSalvo();
        finishCharging();
        return;
    }
    if (bCharging)
    {
        if (trigger)
            return;
        fireChargedShot();
    }
    tickTimers();
    regenerateContinuously();
}

void InstantWeapon::fireChargedShot()
{
    const float fraction = capacity > 0.0f ? chargeTime / capacity : 1.0f;
    damage *= fraction;
    weaponPush *= fraction;
    beamWidth *= fraction;
    // The charge already took its time out of the magazine; the salvo's own count does not apply.
    const float before = ammunition;
    fireSalvo();
    ammunition = before;
    if (instantDefinition)
    {
        damage = instantDefinition->damage;
        weaponPush = instantDefinition->weaponPush;
        beamWidth = instantDefinition->baseScale;
    }
    finishCharging();
}

// Also after a full-power shot: a charge left over would make the next charged shot stronger than full.
void InstantWeapon::finishCharging()
{
    setChargeParticlesRunning(false);
    chargeTime = 0.0f;
    bCharging = false;
}

void InstantWeapon::fireSalvo()
{
    for (size_t i = 0; i < barrels.size(); ++i)
    {
        // A salvo wider than what is left fires only the barrels the magazine still feeds. A charge
        // gun's salvo is its charge, which the magazine has already paid for.
        if (!bChargeGun && ammunition < 1.0f)
            break;
        barrelIndex = static_cast<int>(i);
        fireBarrel(barrelIndex);
        reFireTimer = reFireRate + static_cast<float>(std::rand() % 10) * 0.005f;
        startMuzzleFlash(barrelIndex);
        ammunition -= 1.0f;
    }
    onFired();
}

void InstantWeapon::fireNextBarrel()
{
    fireBarrel(barrelIndex);
    delayTimer = barrelDelay;
    startMuzzleFlash(barrelIndex);
    ammunition -= 1.0f;
    ++barrelIndex;
    if (barrelIndex >= static_cast<int>(barrels.size()))
    {
        barrelIndex = 0;
        reFireTimer = reFireRate + static_cast<float>(std::rand() % 10) * 0.005f;
        delayTimer = 0.0f;
    }
    onFired();
}

float InstantWeapon::fireBarrel(int barrel)
{
    countShot();
    return fireRay(getBarrelWorldOrientation(barrel));
}

float InstantWeapon::fireRay(const Ogre::Quaternion& barrelOrientation)
{
    // World space throughout: a turret's mount node turns inside its parent, and a push, recoil point or
    // explosion taken in that parent's frame would point the wrong way.
    const Ogre::Quaternion mountOrientation = mountNode->_getDerivedOrientation();
    const Ogre::Vector3 mountPosition = mountNode->_getDerivedPosition();
    const Ogre::Vector3 offset =
        barrelIndex >= 0 && barrelIndex < static_cast<int>(barrels.size()) ? barrels[barrelIndex] : Ogre::Vector3::ZERO;
    const Ogre::Vector3 start = mountOrientation * offset + mountPosition;
    const Ogre::Vector3 end = start + barrelOrientation * Ogre::Vector3(0, 0, -range);
    float length = range;

    Ogre::Vector3 hitPoint, hitNormal;
    PhysicalObject* hit =
        physicsWorld ? physicsWorld->rayTestNearestObject(start, end, hitPoint, hitNormal, owner) : nullptr;
    if (hit)
        applyHit(hit, start, hitPoint, barrelOrientation, mountOrientation, length);
    if (weaponPush > 0.0f && owner)
        owner->applyPush(weaponPush, mountOrientation, mountPosition);
    return length;
}

void InstantWeapon::applyHit(PhysicalObject* hit, const Ogre::Vector3& start, const Ogre::Vector3& hitPoint,
                             const Ogre::Quaternion& barrelOrientation, const Ogre::Quaternion& mountOrientation,
                             float& length)
{
    const int type = hit->getType();
    // Suns and planets swallow the shot: no damage, no push, no explosion.
    if (type == OBJECT_SUN || type == OBJECT_PLANET)
        return;
    const float reach = start.distance(hitPoint) + HIT_OVERLAP;
    switch (type)
    {
    case OBJECT_STATION:
    case OBJECT_GATE:
    case OBJECT_SHIP:
        length = std::min(length, reach);
        hit->takeDamage(damage, owner, hitPoint, barrelOrientation, target);
        break;
    case OBJECT_ASTEROID:
        length = std::min(length, reach);
        if (auto* asteroid = dynamic_cast<Asteroid*>(hit))
            asteroid->takeWeaponHit(damage, hitPoint, mountOrientation);
        else
            hit->takeDamage(damage, owner, hitPoint, mountOrientation, target);
        break;
    case OBJECT_ASTEROID_BASE:
        length = std::min(length, reach);
        break;
    case OBJECT_MISSILE:
        // A missile is too small to stop the beam's visual.
        hit->takeDamage(damage, owner, hitPoint, barrelOrientation, target);
        break;
    default:
        break;
    }
    if (weaponPush > 0.0f)
        hit->applyPush(-weaponPush, mountOrientation, hitPoint);
    if (instantDefinition)
        world->spawnExplosion(hitPoint, instantDefinition->explosionID, hit->getLinearVelocity(), mountOrientation,
                              true);
}

// --- Charge particles ----------------------------------------------------------------------------

void InstantWeapon::createChargeParticles()
{
    if (!instantDefinition || instantDefinition->chargeParticleName.empty() || !world)
        return;
    for (size_t i = 0; i < muzzleFlashes.size(); ++i)
    {
        Ogre::SceneNode* node = muzzleFlashes[i].first;
        if (!node)
            continue;
        ParticleEffect* system = world->createParticleSystem(
            name + instantDefinition->chargeParticleName + std::to_string(i) + "charge",
            instantDefinition->chargeParticleName);
        if (!system)
            continue;
        system->setTightBoundingBox(true);
        setUnpickable(system);
        system->setRenderingDistance(2.0f * range);
        node->attachObject(system);
        chargeParticles.push_back(system);
    }
}

void InstantWeapon::setChargeParticlesRunning(bool running)
{
    for (ParticleEffect* system : chargeParticles)
    {
        if (running)
            system->start();
        else
            system->stop();
    }
}

void InstantWeapon::destroyChargeParticles()
{
    for (ParticleEffect* system : chargeParticles)
    {
        system->stop();
        if (system->getParentSceneNode())
            system->getParentSceneNode()->detachObject(system);
        world->destroyParticleSystem(system);
    }
    chargeParticles.clear();
}

// --- Save and load --------------------------------------------------------------------------------

void InstantWeapon::save(std::ostream& file) const
{
    // The common element, with the charge written inside it before its end tag.
    std::ostringstream common;
    Hardpoint::save(common);
    std::string text = common.str();
    const std::string endTag = indentText(2) + "</hardpoint>";
    const size_t end = text.rfind(endTag);
    std::ostringstream charge;
    writeBoolElement(charge, "bCharging", bCharging, 3);
    // A charge gun loaded mid-charge needs its charge, or its shot leaves with no damage.
    writeRealElement(charge, "chargeTime", chargeTime, 3);
    text.insert(end == std::string::npos ? text.size() : end, charge.str());
    file << text;
}

void InstantWeapon::load(rapidxml::xml_node<char>* element)
{
    Hardpoint::load(element);
    rapidxml::xml_node<char>* hardpoint = hardpointElement(element);
    if (!hardpoint)
        return;
    bCharging = readBoolChild(hardpoint, "bCharging");
    if (hardpoint->first_node("chargeTime"))
        chargeTime = std::max(0.0f, readRealChild(hardpoint, "chargeTime"));
    else if (bCharging)
        // Older saves lack the charge: the magazine drained by charging is the best measure of it.
        chargeTime = std::max(0.0f, capacity - ammunition);
    else
        chargeTime = 0.0f;
}
