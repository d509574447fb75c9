// STAND-IN until the turret classes' own code is written.
#include "weapons/Turret.h"

#include <ostream>

#include <rapidxml/rapidxml.hpp>

#include "common/XmlValues.h"
#include "data/DefinitionManager.h"
#include "data/ObjectDefinition.h"
#include "data/TurretDefinition.h"
#include "weapons/Hardpoint.h"
#include "world/PhysicalObject.h"
#include "world/WorldManager.h"

namespace {

constexpr int DIRECTION_BOTTOM = 1, DIRECTION_RIGHT = 2, DIRECTION_LEFT = 3, DIRECTION_FRONT = 7;
constexpr float RETARGET_AFTER_SET = 2.0f;

const TurretDefinition* turretDefinition(int id)
{
    const DefinitionManager* definitions = DefinitionManager::getSingletonPtr();
    return definitions ? definitions->getTurret(id) : nullptr;
}

// The base's turn on the hull by the mount's side.
Ogre::Quaternion mountRotation(int directionCode)
{
    switch (directionCode)
    {
    case DIRECTION_BOTTOM:
        return Ogre::Quaternion(Ogre::Degree(180), Ogre::Vector3::UNIT_Z);
    case DIRECTION_RIGHT:
        return Ogre::Quaternion(Ogre::Degree(-90), Ogre::Vector3::UNIT_Z);
    case DIRECTION_LEFT:
        return Ogre::Quaternion(Ogre::Degree(90), Ogre::Vector3::UNIT_Z);
    case DIRECTION_FRONT:
        return Ogre::Quaternion(Ogre::Degree(-90), Ogre::Vector3::UNIT_Y);
    default:
        return Ogre::Quaternion::IDENTITY;
    }
}

rapidxml::xml_node<char>* turretElement(rapidxml::xml_node<char>* element)
{
    if (!element)
        return nullptr;
    if (std::string(element->name(), element->name_size()) == "turret")
        return element;
    return element->first_node("turret");
}

} // namespace

Turret::Turret(WorldManager* world, PhysicalObject* owner, const std::string& name, TurretMount mount)
    : world(world), owner(owner), name(name), definition(turretDefinition(mount.turretID)), role(mount.turretRole),
      definitionId(mount.turretID), pitchMin(mount.pitchLower), mountPosition(mount.position),
      directionCode(mount.turretOrientation), baseOrientation(mountRotation(mount.turretOrientation))
{
    // A turret of a fire group follows its owner's target from the start.
    if (mount.weaponFire != 0)
    {
        bSetAsPrimary = true;
        mode = initialMode = TURRET_MODE_FOLLOW_OWNER;
    }
}

Turret::~Turret()
{
    delete weapon;
}

void Turret::makeWeapon(const char* suffix)
{
    if (!world || !definition)
        return;
    std::vector<Ogre::Vector3> barrels;
    for (const TurretBarrel& barrel : definition->barrels)
        barrels.push_back(barrel.weaponPosition);
    Ogre::SceneNode* node = owner ? owner->getSceneNode() : nullptr;
    const std::string weaponName = name + suffix;
    switch (definition->turretWeapon)
    {
    case WEAPON_PROJECTILE:
        weapon = world->createProjectileWeapon(weaponName, owner, node, barrels, definition->hardpointID, true);
        break;
    case WEAPON_INSTANT:
        weapon = world->createInstantWeapon(weaponName, owner, node, barrels, definition->hardpointID, true);
        break;
    case WEAPON_MISSILE:
        weapon = world->createMissileWeapon(weaponName, owner, node, barrels, definition->hardpointID,
                                            Ogre::Vector3(definition->pitch, definition->yaw, definition->roll), true);
        break;
    case WEAPON_BEAM:
        weapon = world->createBeamWeapon(weaponName, owner, node, barrels, definition->hardpointID, true);
        break;
    default:
        break;
    }
    if (weapon)
        weapon->setBarrelDelay(definition->barrelDelay);
}

void Turret::update(float dt, const Ogre::Vector3& ownerVelocity)
{
    frameTime = dt;
    if (retargetTimer > 0.0f)
        retargetTimer -= dt;
    switch (mode)
    {
    case TURRET_MODE_AUTOMATIC:
        autoAimAndFire(ownerVelocity);
        break;
    case TURRET_MODE_MANUAL:
        manualAimAndFire(ownerVelocity);
        break;
    case TURRET_MODE_FOLLOW_OWNER:
        followAimAndFire(ownerVelocity);
        break;
    default:
        break;
    }
}

void Turret::autoAimAndFire(const Ogre::Vector3& ownerVelocity)
{
    runWeapon(ownerVelocity, bHasTarget && targetInRange());
}

void Turret::manualAimAndFire(const Ogre::Vector3& ownerVelocity)
{
    runWeapon(ownerVelocity, bTrigger);
}

void Turret::followAimAndFire(const Ogre::Vector3& ownerVelocity)
{
    runWeapon(ownerVelocity, bFollowTrigger);
}

Ogre::Vector3 Turret::aimPointFor(const PhysicalObject* object) const
{
    return object ? object->getPosition() : Ogre::Vector3::ZERO;
}

void Turret::runWeapon(const Ogre::Vector3& ownerVelocity, bool fire)
{
    if (weapon)
        weapon->update(frameTime, ownerVelocity, aimPointFor(target), target, fire);
}

bool Turret::targetInRange() const
{
    if (!target || !owner)
        return false;
    const Ogre::Vector3 base = owner->getPosition() + owner->getOrientation() * mountPosition;
    return base.distance(target->getPosition()) <= getRange();
}

void Turret::setTriggerUnlessAutomatic(bool value)
{
    if (mode != TURRET_MODE_AUTOMATIC)
        bFollowTrigger = value;
}

void Turret::setTarget(PhysicalObject* object, bool byCommand)
{
    if (!object)
    {
        clearTarget();
        return;
    }
    if (mode == TURRET_MODE_AUTOMATIC && owner && object->getFactionID() == owner->getFactionID())
        return;
    target = object;
    bHasTarget = true;
    bDirectCommand = byCommand;
    retargetTimer = RETARGET_AFTER_SET;
}

void Turret::clearTarget()
{
    target = nullptr;
    bHasTarget = false;
    bDirectCommand = false;
    retargetTimer = -1.0f;
}

void Turret::forgetObject(PhysicalObject* object)
{
    if (object && target == object)
        clearTarget();
    if (weapon)
        weapon->forgetObject(object);
}

void Turret::recheckTarget()
{
    if (mode == TURRET_MODE_AUTOMATIC && target && owner && target->getFactionID() == owner->getFactionID())
        clearTarget();
}

std::string Turret::getTargetName() const
{
    return target ? target->getName() : "NONE";
}

void Turret::setMode(int value)
{
    if (value == TURRET_MODE_RETURN)
    {
        setMode(initialMode);
        return;
    }
    mode = value;
    if (mode == TURRET_MODE_AUTOMATIC)
    {
        bTrigger = false;
        bFollowTrigger = false;
        targetTimer = -1.0f;
    }
    else if (mode == TURRET_MODE_FOLLOW_OWNER)
    {
        bFollowTrigger = false;
        setTarget(owner ? owner->getTarget() : nullptr, false);
    }
}

void Turret::setAsPrimary(bool value)
{
    bSetAsPrimary = value;
    setMode(value ? TURRET_MODE_FOLLOW_OWNER : TURRET_MODE_AUTOMATIC);
}

float Turret::getRange() const
{
    return weapon ? weapon->getRange() : 0.0f;
}

int Turret::getWeaponType() const
{
    if (weapon)
        return weapon->getWeaponType();
    return definition ? definition->turretWeapon : WEAPON_NONE;
}

bool Turret::hasEntity() const
{
    return definition && !definition->meshName.empty();
}

void Turret::save(std::ostream& file) const
{
    writeTag(file, "turret", 1);
    writeRealElement(file, "turretRole", role, 2);
    writeBoolElement(file, "bSetAsPrimary", bSetAsPrimary, 2);
    writeQuaternionElement(file, "orientation", baseOrientation, 2);
    // A missile is gone from its pool by the time the save is read back.
    if (bHasTarget && target && target->getType() != OBJECT_MISSILE)
    {
        writeStringElement(file, "target", target->getName(), 2);
        writeBoolElement(file, "bDirectCommand", bDirectCommand, 2);
    }
    if (weapon)
        weapon->save(file);
    writeTag(file, "/turret", 1);
}

void Turret::load(rapidxml::xml_node<char>* element)
{
    rapidxml::xml_node<char>* turret = turretElement(element);
    if (!turret)
        return;
    role = readIntChild(turret, "turretRole");
    bSetAsPrimary = readBoolChild(turret, "bSetAsPrimary");
    if (bSetAsPrimary)
        setMode(TURRET_MODE_FOLLOW_OWNER);
    if (turret->first_node("orientation"))
        readQuaternionChild(baseOrientation, turret, "orientation");
    if (turret->first_node("target"))
    {
        PhysicalObject* found = world ? world->findObjectByName(readStringChild(turret, "target")) : nullptr;
        target = found;
        bHasTarget = found != nullptr;
        bDirectCommand = found && readBoolChild(turret, "bDirectCommand");
    }
    if (weapon)
        weapon->load(turret);
}

// --- The kinds --------------------------------------------------------------------------------------

ProjectileTurret::ProjectileTurret(WorldManager* world, PhysicalObject* owner, const std::string& name,
                                   TurretMount mount)
    : Turret(world, owner, name, mount)
{
    makeWeapon(" h1");
}

InstantTurret::InstantTurret(WorldManager* world, PhysicalObject* owner, const std::string& name, TurretMount mount)
    : InstantTurret(world, owner, name, mount, " h1")
{
}

InstantTurret::InstantTurret(WorldManager* world, PhysicalObject* owner, const std::string& name, TurretMount mount,
                             const char* weaponSuffix)
    : Turret(world, owner, name, mount)
{
    makeWeapon(weaponSuffix);
}

MissileTurret::MissileTurret(WorldManager* world, PhysicalObject* owner, const std::string& name, TurretMount mount)
    : Turret(world, owner, name, mount)
{
    // A missile turret never turns: its base keeps the hull's orientation.
    baseOrientation = Ogre::Quaternion::IDENTITY;
    makeWeapon(" h1");
}

BeamTurret::BeamTurret(WorldManager* world, PhysicalObject* owner, const std::string& name, TurretMount mount)
    : InstantTurret(world, owner, name, mount, " b1")
{
}
