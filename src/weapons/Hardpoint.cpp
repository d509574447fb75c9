// STAND-IN until the weapon classes' own code is written: the magazine and timers are the real rules,
// a shot is only counted.
#include "weapons/Hardpoint.h"

#include <algorithm>
#include <ostream>

#include <rapidxml/rapidxml.hpp>

#include "common/XmlValues.h"
#include "data/DefinitionManager.h"
#include "data/ProjectileDefinition.h"
#include "data/WeaponDefinition.h"

namespace {

const DefinitionManager* definitions() { return DefinitionManager::getSingletonPtr(); }

// The hardpoint element itself, or the first one inside the owner's element.
rapidxml::xml_node<char>* hardpointElement(rapidxml::xml_node<char>* element)
{
    if (!element)
        return nullptr;
    if (std::string(element->name(), element->name_size()) == "hardpoint")
        return element;
    return element->first_node("hardpoint");
}

// A magazine of no size would divide by zero in the reload step; it counts as one shot.
float usableCapacity(const WeaponDefinition* definition)
{
    return definition && definition->capacity > 0.0f ? definition->capacity : 1.0f;
}

} // namespace

Hardpoint::Hardpoint(WorldManager* world, const std::string& name, PhysicalObject* owner, Ogre::SceneNode* mountNode,
                     const std::vector<Ogre::Vector3>& barrels, const WeaponDefinition* definition,
                     bool bTurretMounted)
    : world(world), name(name), owner(owner), mountNode(mountNode), definition(definition),
      weaponType(definition ? definition->weaponType : WEAPON_NONE), weaponId(definition ? definition->id : 0),
      capacity(usableCapacity(definition)), ammunition(capacity),
      reFireRate(definition ? std::max(0.0f, definition->reFireRate) : 0.0f), barrels(barrels),
      bTurretMounted(bTurretMounted)
{
    // Stepwise reload: the whole magazine refills in the definition's reload time.
    reloadStep = (definition ? definition->reloadTime : 2.0f) / capacity;
}

void Hardpoint::setBarrelDelay(float seconds)
{
    barrelDelay = seconds;
    if (!barrels.empty() && seconds > 0.0f)
        bBarrelDelay = true;
}

void Hardpoint::forgetObject(PhysicalObject* object)
{
    if (target == object)
        target = nullptr;
}

bool Hardpoint::canFire()
{
    if (bReloading)
        return false;
    if (ammunition < 1.0f)
    {
        startReload();
        return false;
    }
    return reFireTimer <= 0.0f;
}

void Hardpoint::startReload()
{
    ammunition = 0.0f;
    bReloading = true;
    reloadTimer = reloadStep;
    barrelIndex = 0;
}

void Hardpoint::tickTimers()
{
    delayTimer -= frameTime;
    reFireTimer -= frameTime;
}

void Hardpoint::reloadStepwise()
{
    if (!bReloading && reFireTimer > -2.0f * reFireRate)
        return;
    if (ammunition < capacity)
    {
        reloadTimer -= frameTime;
        if (reloadTimer < 0.0f)
        {
            ammunition += 1.0f;
            reloadTimer += reloadStep;
        }
        return;
    }
    ammunition = capacity;
    bReloading = false;
}

void Hardpoint::fireOne()
{
    ++shotCount;
    ammunition -= 1.0f;
    bFiredThisFrame = true;
}

void Hardpoint::fireBarrels()
{
    const int count = std::max<int>(1, static_cast<int>(barrels.size()));
    if (!bBarrelDelay)
    {
        for (int i = 0; i < count; ++i)
            fireOne();
        reFireTimer = reFireRate;
        return;
    }
    if (delayTimer >= 0.0f)
        return;
    fireOne();
    delayTimer = barrelDelay;
    if (++barrelIndex >= count)
    {
        // The salvo is complete: the re-fire wait starts.
        barrelIndex = 0;
        reFireTimer = reFireRate;
    }
}

void Hardpoint::update(float dt, const Ogre::Vector3&, const Ogre::Vector3& aimAt, PhysicalObject* newTarget,
                       bool fire)
{
    frameTime = dt;
    bFiredThisFrame = false;
    aimPoint = aimAt;
    target = newTarget;
    // A salvo under way with barrel delay finishes its barrels before the re-fire wait.
    if (fire && (barrelIndex > 0 ? !bReloading : canFire()))
        fireBarrels();
    tickTimers();
    reloadStepwise();
}

void Hardpoint::save(std::ostream& file) const
{
    writeTag(file, "hardpoint", 2);
    writeRealElement(file, "capacity", ammunition, 3);
    writeRealElement(file, "reFireTimer", reFireTimer, 3);
    writeRealElement(file, "reloadTimer", reloadTimer, 3);
    writeRealElement(file, "delayTimer", delayTimer, 3);
    writeRealElement(file, "barrelPosition", barrelIndex, 3);
    writeTag(file, "/hardpoint", 2);
}

void Hardpoint::load(rapidxml::xml_node<char>* element)
{
    rapidxml::xml_node<char>* hardpoint = hardpointElement(element);
    if (!hardpoint)
        return;
    readRealChildInto(ammunition, hardpoint, "capacity");
    readRealChildInto(reFireTimer, hardpoint, "reFireTimer");
    readRealChildInto(reloadTimer, hardpoint, "reloadTimer");
    barrelIndex = readIntChild(hardpoint, "barrelPosition");
    // A barrel index beyond this weapon's barrels (a changed definition) would never finish its salvo.
    if (barrelIndex < 0 || barrelIndex >= static_cast<int>(std::max<size_t>(1, barrels.size())))
        barrelIndex = 0;
}

// --- The families -----------------------------------------------------------------------------------

ProjectileWeapon::ProjectileWeapon(WorldManager* world, const std::string& name, PhysicalObject* owner,
                                   Ogre::SceneNode* mountNode, const std::vector<Ogre::Vector3>& barrels,
                                   const WeaponDefinition* definition, bool bTurretMounted)
    : Hardpoint(world, name, owner, mountNode, barrels, definition, bTurretMounted)
{
    const ProjectileDefinition* munition =
        definitions() && definition ? definitions()->getProjectile(definition->ammunitionID) : nullptr;
    if (!munition)
        return;
    projectileSpeed = munition->projectileVelocity;
    range = munition->projectileVelocity * munition->initialLife;
    damage = munition->damage;
}
