// How a ship takes damage, dies and is destroyed; how it mounts, groups, aims and fires its weapons and
// turrets; how it keeps and forgets its target; and what it does when it touches or bumps into things.
#include "ships/Ship.h"

#include <algorithm>
#include <limits>

#include "ai/ShipAIManager.h"
#include "common/Log.h"
#include "data/AsteroidDefinition.h"
#include "data/CargoPodDefinition.h"
#include "data/HangarDefinition.h"
#include "data/ShipDefinition.h"
#include "ships/GravityDrive.h"
#include "ships/ShipDocks.h"
#include "sound/SoundObject.h"
#include "weapons/Hangar.h"
#include "weapons/Hardpoint.h"
#include "weapons/Turret.h"
#include "world/CargoPod.h"
#include "world/WorldEvents.h"
#include "world/WorldManager.h"

namespace {

constexpr int FIRE_GROUP_PRIMARY = 1;
constexpr int ASTEROID_ORE = 1;
// The pick-up event a docking reports to the game.
constexpr int PICK_UP_EVENT = 7;
constexpr int FIRE_GROUP_SECONDARY = 2;
constexpr float MESSAGE_SECONDS = 5.0f;
// Turns a fighter's cruise speed into the range its carrier engages at: a speed of 12 gives 480.
constexpr float ENGAGE_RANGE_PER_FIGHTER_SPEED = 40.0f;
constexpr float DEFAULT_ENGAGE_RANGE = 200.0f;
// A ship backs off from a bumped ship unless it is more than this much bigger.
constexpr float BUMP_VOLUME_RATIO = 1.15f;

// Doubles as the test for a mountable type. Null means no weapon can be made of it, and
// mountWeapon must check that before hardpointName appends the letter to a string.
const char* weaponLetter(int weaponType)
{
    switch (weaponType)
    {
    case WEAPON_PROJECTILE:
        return "p";
    case WEAPON_INSTANT:
        return "i";
    case WEAPON_MISSILE:
        return "m";
    case WEAPON_BEAM:
        return "b";
    default:
        return nullptr;
    }
}

} // namespace

// --- Damage and death -------------------------------------------------------------------------------

void Ship::takeDamage(float amount, PhysicalObject* attacker, const Ogre::Vector3& hitPoint,
                      const Ogre::Quaternion& hitOrientation, PhysicalObject* aimedAt)
{
    // A dying ship takes no more damage, and its AI manager no longer hears of hits.
    if (dead)
        return;
    applyDamage(amount, hitPoint);
    // Every hit starts the pause afresh, so a ship under steady fire keeps putting its repairs
    // off.
    autoRepairTimer = REPAIR_PAUSE;
    aiManager->onShipHit(attacker, aimedAt);
}

void Ship::checkDeath()
{
    // The comparison is strict: a ship with exactly 0 health lives on, and death starts below
    // that.
    if (!dead && health < 0.0f)
        beginDeath();
}

// Starts the death whatever health is left. On a ship already dying, beginDeath returns at once,
// so nothing is released twice.
void Ship::kill()
{
    startAllDamageEffects();
    beginDeath();
}

// The first stage of dying: the ship loses control, lets go of its cargo, begins to spin and sets
// off the first explosion. The final explosion and the removal belong to onDestroyed.
void Ship::beginDeath()
{
    if (dead)
        return;
    // The flag is set before the cargo goes out. It keeps this stage from running twice, and
    // onCollision refuses to dock anything on a dead ship, so released pods cannot come straight
    // back aboard.
    dead = true;
    bDisableManeuvering = true;
    releaseCargoOnDeath();
    const Ogre::Vector3& spin = shipDefinition->deathSpin;
    addAngularVelocity(spin.x, spin.y, spin.z);
    worldManager->spawnExplosion(getPosition(), shipDefinition->preExplosionID, getLinearVelocity(),
                                 Ogre::Quaternion::IDENTITY, true);
}

void Ship::onDestroyed()
{
    worldManager->spawnExplosion(getPosition(), shipDefinition->explosionID, getLinearVelocity(),
                                 Ogre::Quaternion::IDENTITY, true);
    // Only marks the ship. The object stays valid for the rest of this call, which still reads its
    // names.
    removeNow = true;
    worldManager->showMessage2(displayName + " has been destroyed!", MESSAGE_SECONDS);
    logMessage("Ship " + name + " destroyed");
}

// --- Mounting ---------------------------------------------------------------------------------------

std::string Ship::hardpointName(int weaponType, bool secondary) const
{
    // The number is the group's size before the new weapon joins it, so the name must be made
    // before the push. On a ship named X the first primary missile weapon is Xmp0 and the third
    // secondary beam is Xbs2.
    const std::string group = secondary ? "s" + std::to_string(secondaryGroup.hardpoints.size())
                                        : "p" + std::to_string(primaryGroup.hardpoints.size());
    return name + weaponLetter(weaponType) + group;
}

// Numbers turrets by list size as hardpointName does, with the group letter in front of the
// number: tp, ts or ta. A fire group that is neither primary nor secondary names an automatic
// turret.
std::string Ship::turretName(int fireGroup) const
{
    switch (fireGroup)
    {
    case FIRE_GROUP_PRIMARY:
        return name + "tp" + std::to_string(primaryGroup.turrets.size());
    case FIRE_GROUP_SECONDARY:
        return name + "ts" + std::to_string(secondaryGroup.turrets.size());
    default:
        return name + "ta" + std::to_string(autoTurrets.size());
    }
}

void Ship::mountWeapon(const WeaponMount& mount, bool bUpdateRanges)
{
    if (!weaponLetter(mount.weaponType))
        return;
    // Any fire group other than the secondary one lands in the primary group; unlike turrets,
    // fixed weapons have no automatic list.
    const bool secondary = mount.weaponFire == FIRE_GROUP_SECONDARY;
    const std::string weaponName = hardpointName(mount.weaponType, secondary);
    Hardpoint* hardpoint = nullptr;
    switch (mount.weaponType)
    {
    case WEAPON_PROJECTILE:
        hardpoint = worldManager->createProjectileWeapon(weaponName, this, sceneNode, mount.barrelPositions,
                                                         mount.hardpointID, false);
        break;
    case WEAPON_INSTANT:
        hardpoint = worldManager->createInstantWeapon(weaponName, this, sceneNode, mount.barrelPositions,
                                                      mount.hardpointID, false);
        break;
    case WEAPON_MISSILE:
        hardpoint = worldManager->createMissileWeapon(weaponName, this, sceneNode, mount.barrelPositions,
                                                      mount.hardpointID,
                                                      Ogre::Vector3(mount.pitch, mount.yaw, mount.roll), false);
        break;
    case WEAPON_BEAM:
        hardpoint = worldManager->createBeamWeapon(weaponName, this, sceneNode, mount.barrelPositions,
                                                   mount.hardpointID, false);
        break;
    default:
        break;
    }
    // A weapon that could not be made leaves its group unchanged, so the next one mounted gets the
    // same number.
    if (!hardpoint)
        return;
    hardpoint->setBarrelDelay(mount.barrelDelay);
    (secondary ? secondaryGroup : primaryGroup).hardpoints.push_back(hardpoint);
    refreshTargetForNewWeapon();
    // A caller that passes false has to call updateRanges itself afterwards, or the engage and
    // turret ranges still describe the ship without this weapon.
    if (bUpdateRanges)
        updateRanges();
}

void Ship::addTurret(int turretID, int direction, const Ogre::Vector3& position, float pitchLower, int turretRole,
                     int fireGroup, bool bUpdateRanges)
{
    TurretMount mount;
    mount.turretOrientation = direction;
    mount.turretID = turretID;
    mount.position = position;
    mount.pitchLower = pitchLower;
    mount.turretRole = turretRole;
    mount.weaponFire = fireGroup;
    // The name comes from the size of the list the turret is about to join, so it is made before
    // the push below.
    Turret* turret = worldManager->createTurret(this, turretName(fireGroup), mount);
    if (!turret)
        return;
    switch (fireGroup)
    {
    case FIRE_GROUP_PRIMARY:
        primaryGroup.turrets.push_back(turret);
        break;
    case FIRE_GROUP_SECONDARY:
        secondaryGroup.turrets.push_back(turret);
        break;
    default:
        autoTurrets.push_back(turret);
        break;
    }
    refreshTargetForNewWeapon();
    // The new turret may be the first weapon of its group, and then it is the one the tolerance is
    // taken from.
    updateAimTolerance();
    if (bUpdateRanges)
        updateRanges();
}

// Hands the current target out again so that a turret mounted in mid-fight receives it too.
// Without a target there is nothing to pass on.
void Ship::refreshTargetForNewWeapon()
{
    if (!hasTargetFlag || !target)
        return;
    PhysicalObject* current = target;
    // setTarget ignores an object that is already the target, so the target has to be cleared
    // first. The local copy is needed because clearTarget nulls the member.
    clearTarget();
    setTarget(current);
}

// --- Firing -----------------------------------------------------------------------------------------

void Ship::setPrimaryTrigger(bool on)
{
    // Records the trigger and passes it to the fixed weapons only; the group's turrets are not
    // told here. setPrimaryFireFlag changes the flag without touching any weapon.
    primaryFire = on;
    for (Hardpoint* hardpoint : primaryGroup.hardpoints)
        hardpoint->setTrigger(on);
}

void Ship::setSecondaryTrigger(bool on)
{
    secondaryFire = on;
    for (Hardpoint* hardpoint : secondaryGroup.hardpoints)
        hardpoint->setTrigger(on);
}

// --- Weapon queries ---------------------------------------------------------------------------------

bool Ship::hasPrimaryWeapons() const
{
    return !primaryGroup.hardpoints.empty() || !primaryGroup.turrets.empty();
}

bool Ship::hasSecondaryWeapons() const
{
    return !secondaryGroup.hardpoints.empty() || !secondaryGroup.turrets.empty();
}

namespace {

// Fixed weapons come before turrets, and the first one mounted speaks for the whole group. The
// type and range queries below choose in the same order, so all of them describe the same mount.
Hardpoint* firstWeaponOf(const WeaponGroup& group)
{
    if (!group.hardpoints.empty())
        return group.hardpoints.front();
    if (!group.turrets.empty())
        return group.turrets.front()->getWeapon();
    return nullptr;
}

} // namespace

Hardpoint* Ship::getPrimaryWeapon() const
{
    return firstWeaponOf(primaryGroup);
}

Hardpoint* Ship::getSecondaryWeapon() const
{
    return firstWeaponOf(secondaryGroup);
}

int Ship::getPrimaryWeaponType() const
{
    if (!primaryGroup.hardpoints.empty())
        return primaryGroup.hardpoints.front()->getWeaponType();
    if (!primaryGroup.turrets.empty())
        return primaryGroup.turrets.front()->getWeaponType();
    return WEAPON_NONE;
}

float Ship::getPrimaryWeaponRange() const
{
    if (!primaryGroup.hardpoints.empty())
        return primaryGroup.hardpoints.front()->getRange();
    if (!primaryGroup.turrets.empty())
        return primaryGroup.turrets.front()->getRange();
    // updateRanges reads 0 as "no primary weapon" and goes on to the automatic turrets.
    return 0.0f;
}

std::vector<Turret*> Ship::getAllTurrets() const
{
    // A fresh list in the order primary, secondary, automatic. Changing it does not change the
    // ship's own lists.
    std::vector<Turret*> all(primaryGroup.turrets);
    all.insert(all.end(), secondaryGroup.turrets.begin(), secondaryGroup.turrets.end());
    all.insert(all.end(), autoTurrets.begin(), autoTurrets.end());
    return all;
}

std::vector<Turret*> Ship::getTurretsWithMesh() const
{
    std::vector<Turret*> withMesh;
    for (Turret* turret : getAllTurrets())
        if (turret->hasEntity())
            withMesh.push_back(turret);
    return withMesh;
}

bool Ship::hasTurretWithMesh() const
{
    bool found = false;
    // The visit cannot stop early, so the flag keeps the first hit and the remaining turrets are
    // passed over without being asked.
    forEachTurret([&found](const Turret* turret) { found = found || turret->hasEntity(); });
    return found;
}

float Ship::getEngageRangeOrDefault() const
{
    // A range of 0 means updateRanges found nothing to measure by; callers then get 200.
    return engageRange > 0.0f ? engageRange : DEFAULT_ENGAGE_RANGE;
}

float Ship::shortestAutoTurretRange(int roleA, int roleB) const
{
    // Starts at the largest float so that the first matching turret always replaces it. The found
    // flag keeps that start value from being returned when no turret has either role.
    float shortest = std::numeric_limits<float>::max();
    bool found = false;
    for (const Turret* turret : autoTurrets)
    {
        if (turret->getRole() != roleA && turret->getRole() != roleB)
            continue;
        shortest = std::min(shortest, turret->getRange());
        found = true;
    }
    return found ? shortest : 0.0f;
}

float Ship::getTurretRange() const
{
    // Asks the automatic turrets afresh rather than reading the stored turretRange. Offensive
    // turrets decide when there are any: with ranges of 300 offensive and 150 defensive the answer
    // is 300.
    const float offensive = shortestAutoTurretRange(TURRET_ROLE_PARENTS_TARGET, TURRET_ROLE_OFFENSE);
    if (offensive >= 1.0f)
        return offensive;
    return shortestAutoTurretRange(TURRET_ROLE_POINT_DEFENSE, TURRET_ROLE_DEFENSE);
}

// Settles the engage range by the first source that gives more than 0: the hangar's fighters, then
// the primary weapon, then the shortest offensive automatic turret. It must run again whenever
// weapons or the hangar change, since the results are stored.
void Ship::updateRanges()
{
    engageRange = 0.0f;
    if (hangar)
        if (const ShipDefinition* fighter = hangar->getFighterDefinition())
            engageRange = ENGAGE_RANGE_PER_FIGHTER_SPEED * fighter->cruiseSpeed;
    if (engageRange <= 0.0f)
        engageRange = getPrimaryWeaponRange();
    if (engageRange <= 0.0f)
        engageRange = shortestAutoTurretRange(TURRET_ROLE_PARENTS_TARGET, TURRET_ROLE_OFFENSE);
    turretRange = engageRange;
    const float defensive = shortestAutoTurretRange(TURRET_ROLE_POINT_DEFENSE, TURRET_ROLE_DEFENSE);
    // Defensive turrets can only shorten the range: an engage range of 480 with defensive turrets
    // of 150 gives 150, while turrets of 600 leave it at 480. With an engage range of 0 the turret
    // range stays 0 as well.
    if (defensive > 1.0f && defensive < engageRange)
        turretRange = defensive;
}

void Ship::updateAimTolerance()
{
    aimTolerance = 0.0f;
    Hardpoint* weapon = nullptr;
    // The secondary group counts only when the ship has no primary weapon at all. Without any
    // weapon the tolerance stays 0.
    if (hasPrimaryWeapons())
        weapon = getPrimaryWeapon();
    else if (hasSecondaryWeapons())
        weapon = getSecondaryWeapon();
    if (weapon)
        aimTolerance = weapon->getAimTolerance();
}

void Ship::updateAimPoint()
{
    // Without a target the aim point keeps its last value.
    if (!target)
        return;
    // The target's own position is the answer for every primary weapon except a projectile one,
    // which needs the lead worked out below.
    aimPoint = target->getPosition();
    if (!hasPrimaryWeapons() || getPrimaryWeaponType() != WEAPON_PROJECTILE)
        return;
    const Hardpoint* weapon = getPrimaryWeapon();
    // A shot of no speed never arrives: aim straight at the target rather than divide by zero.
    if (!weapon || weapon->getProjectileSpeed() <= 0.0f)
        return;
    // Flight time of the shot plus one frame. At a distance of 600, a shot speed of 300 and a
    // frame of 0.02 seconds this is 2.02 seconds. It is only as good as targetDistance, which has
    // to be current.
    const float leadTime = targetDistance / weapon->getProjectileSpeed() + frameTime;
    // Leads by the motion of the target relative to the ship. With that lead of 2.02 seconds and
    // the ship at rest, a target crossing at 10 per second is aimed at 20.2 units ahead of where
    // it is now.
    aimPoint = aimPoint - getLinearVelocity() * leadTime + target->getLinearVelocity() * leadTime;
}

// --- Targeting --------------------------------------------------------------------------------------

void Ship::setTarget(PhysicalObject* object)
{
    if (!object)
    {
        clearTarget();
        return;
    }
    // A ship cannot target itself; such a call leaves the old target in place.
    if (object == this || object == target)
        return;
    target = object;
    targetDistance = object->getPosition().distance(getPosition());
    // The manager may not exist yet when this runs, and that counts as the AI being off.
    const bool aiOn = aiManager && aiManager->isActive();
    // Primary turrets get the target here only while the AI is off, and only those set as primary.
    // Secondary turrets below get it in either case.
    for (Turret* turret : primaryGroup.turrets)
        if (turret->isSetAsPrimary() && !aiOn)
            turret->setTarget(object, false);
    for (Turret* turret : secondaryGroup.turrets)
        turret->setTarget(object, false);
    for (Turret* turret : autoTurrets)
        if (turret->isSetAsPrimary())
            turret->setTarget(object, false);
    hasTargetFlag = true;
}

void Ship::clearTarget()
{
    // A map ship's flag may stand without an object until its target name is resolved.
    if (!hasTargetFlag && !target)
        return;
    // The pointer and the flag change together here, because other code tests either one.
    target = nullptr;
    hasTargetFlag = false;
    for (Turret* turret : primaryGroup.turrets)
        turret->clearTarget();
    for (Turret* turret : secondaryGroup.turrets)
        turret->clearTarget();
    targetDistance = 0.0f;
}

std::string Ship::getTargetName() const
{
    return target ? target->getName() : "NONE";
}

// Unlike clearTarget this reaches the automatic turrets too, and it leaves the ship's own target
// and its flag alone.
void Ship::resetTurrets()
{
    for (Turret* turret : autoTurrets)
        turret->clearTarget();
    for (Turret* turret : primaryGroup.turrets)
        turret->clearTarget();
    for (Turret* turret : secondaryGroup.turrets)
        turret->clearTarget();
}

void Ship::onObjectRemoved(PhysicalObject* object)
{
    if (!object || object == this)
        return;
    // All references go before the hangar check, because the kill at the end sets off the ship's
    // whole death sequence.
    forgetObject(object);
    // A gravity hop that leaves the world must not stay the drive's destination.
    if (gravityDrive)
        gravityDrive->forgetObject(object);
    // A launched fighter does not outlive the carrier, station or base it belongs to. The link goes
    // first: the dying fighter must not name an object that is about to be deleted.
    if (object == parentHangar)
    {
        parentHangar = nullptr;
        kill();
    }
}

void Ship::forgetObject(PhysicalObject* object)
{
    if (!object || object == this)
        return;
    // The manager goes first, while the ship's target still stands; the check at the end catches
    // the case where the target is still this object.
    aiManager->onObjectRemoved(object);
    // A fighter this bay launched leaves its list (the bay ignores ships it does not list).
    if (hangar && object->getType() == OBJECT_SHIP)
        hangar->forgetFighter(object);
    // Each turret is told by itself, since an automatic turret can be aiming at something other
    // than the ship's target.
    forEachTurret([object](Turret* turret) { turret->forgetObject(object); });
    for (const WeaponGroup* group : {&primaryGroup, &secondaryGroup})
        for (Hardpoint* hardpoint : group->hardpoints)
            hardpoint->forgetObject(object);
    // The target is a raw pointer: whatever the manager did, it must not outlive the object.
    if (target == object)
        clearTarget();
}

// --- Contacts and bumps -----------------------------------------------------------------------------

void Ship::onCollision(PhysicalObject* object)
{
    if (!object)
        return;
    // An active AI hears of every contact, including those that the checks below keep from
    // docking.
    if (aiManager->isActive())
        aiManager->onShipCollision(object);
    // An object already taken aboard (here or elsewhere) in this step is gone: it cannot dock twice.
    if (object->isRemoveNow() || dead)
        return;
    bool docked = false;
    // A ship or an asteroid goes aboard only when it is this ship's target, so a chance touch
    // takes nothing in. A pod may also come by its own aim, when its target is this ship.
    switch (object->getType())
    {
    case OBJECT_SHIP:
        docked = object == target && dockShipOnContact(object);
        break;
    case OBJECT_CARGO_POD:
        docked = (object == target || object->getTarget() == this) && dockPodOnContact(object);
        break;
    case OBJECT_ASTEROID:
        docked = object == target && dockAsteroidOnContact(object);
        break;
    default:
        break;
    }
    if (docked)
        reportDocking(object);
}

void Ship::onBump(PhysicalObject* object)
{
    if (!object)
        return;
    const int type = object->getType();
    // Stations and asteroid bases are backed away from whatever their size. For the rest, a ship
    // of volume 100 holds its course against one of 80, since 1.15 times 80 is 92, but moves away
    // from one of 90, which gives 103.5.
    if (type == OBJECT_STATION || type == OBJECT_ASTEROID_BASE || getVolume() <= BUMP_VOLUME_RATIO * object->getVolume())
        moveAwayFrom(object);
}

// --- Docking on contact -----------------------------------------------------------------------------

bool Ship::dockShipOnContact(PhysicalObject* object)
{
    // A dock that holds another kind of ship leaves the ship to the next free one.
    for (ShipDock* dock : shipDocks)
        if (dock->isFree() && dock->dockShip(object))
            return true;
    return false;
}

bool Ship::dockPodOnContact(PhysicalObject* object)
{
    auto* pod = dynamic_cast<CargoPod*>(object);
    if (!pod)
        return false;
    // Docks are tried before bays, because a dock takes the pod itself while a bay takes only its
    // load.
    for (PodDock* dock : podDocks)
        if (dock->dockPod(pod))
            return true;
    // No dock took it: the bays empty it in turn, and the empty pod leaves on its next update.
    for (CargoBay* bay : cargoBays)
        if (bay->receiveFrom(pod->getCargoBay()))
            return true;
    return false;
}

bool Ship::dockAsteroidOnContact(PhysicalObject* object)
{
    // The definition decides what can be docked: an object without an asteroid definition, or an
    // asteroid of another type than ore, is refused before any dock is asked.
    const auto* asteroid = dynamic_cast<const AsteroidDefinition*>(object->getDefinition());
    if (!asteroid || asteroid->asteroidType != ASTEROID_ORE)
        return false;
    for (OreDock* dock : oreDocks)
        if (dock->dockAsteroid(object))
            return true;
    return false;
}

void Ship::reportDocking(PhysicalObject* object)
{
    // The sound is made at the first docking and kept for later ones. If making it fails, the next
    // docking tries again.
    if (!dockSound)
        dockSound = worldManager->createSound(shipDefinition->dockSound, name + "dockSound", sceneNode);
    if (dockSound)
        dockSound->play();
    // The game is told whether or not there was a sound to play; without a game state the report
    // is simply dropped.
    if (WorldEvents* game = worldManager->getGameState())
        game->notifyPickUp(PICK_UP_EVENT, object, this);
}

// --- Releasing what the ship carries ----------------------------------------------------------------

std::string Ship::releasedName(const std::string& objectName, const char* kind, size_t index) const
{
    // The old name is used again only if no scene node, entity or world object holds it.
    if (!objectName.empty() && !sceneManager->hasSceneNode(objectName) && !sceneManager->hasEntity(objectName) &&
        !worldManager->findObjectByName(objectName))
        return objectName;
    // A second object of one name would break every lookup and its scene objects.
    std::string fallback = name + kind + std::to_string(index);
    // Adds a counter until the name is free: for a ship X and pod dock 2 it tries Xpod2, then
    // Xpod2-0, then Xpod2-1.
    for (int n = 0; sceneManager->hasSceneNode(fallback) || worldManager->findObjectByName(fallback); ++n)
        fallback = name + kind + std::to_string(index) + "-" + std::to_string(n);
    return fallback;
}

// Runs once for each ship, since beginDeath calls it only after its check of the dead flag.
void Ship::releaseCargoOnDeath()
{
    launchLoadedPods();
    releaseAsteroids();
    releaseDockedShips();
}

// Sends out only pods that hold something. They leave without a target, even if the dying ship
// still has one.
void Ship::launchLoadedPods()
{
    for (PodDock* dock : podDocks)
        if (!dock->isEmpty())
            launchPodFromDock(dock, false);
}

void Ship::releaseAsteroids()
{
    for (size_t i = 0; i < oreDocks.size(); ++i)
    {
        OreDock* dock = oreDocks[i];
        if (dock->isFree())
            continue;
        if (const AsteroidDefinition* definition = dock->getAsteroidDefinition())
        {
            PhysicalObject* asteroid = worldManager->spawnAsteroid(
                releasedName(dock->getObjectName(), "asteroid", i), dock->getObjectDisplayName(), definition->id,
                dock->getDockOrientation(), dock->getEjectPosition());
            if (asteroid)
            {
                // The push is along the asteroid's own axes, so its direction follows the dock's
                // orientation.
                asteroid->addLocalLinearVelocity(0.0f, -3.0f, 1.0f);
                // Its ore stays in the dock's storage: it must not come back full as well.
                setAsteroidOre(asteroid, 0);
            }
        }
        dock->removeDockedVisual();
    }
}

void Ship::releaseDockedShips()
{
    // The dock's index goes into the fallback name, so two carried ships that both lost their
    // names still get different ones.
    for (size_t i = 0; i < shipDocks.size(); ++i)
    {
        ShipDock* dock = shipDocks[i];
        if (dock->isFree())
            continue;
        if (const ShipDefinition* definition = dock->getShipDefinition())
        {
            PhysicalObject* object = worldManager->spawnShip(
                releasedName(dock->getObjectName(), "carried", i), dock->getObjectDisplayName(), definition->id,
                false, dock->getDockOrientation(), dock->getEjectPosition(), getFactionID(), false);
            if (auto* released = dynamic_cast<Ship*>(object))
            {
                released->addLocalLinearVelocity(0.0f, -3.0f, 1.0f);
                // The AI has to be on before the order: with it off, orderOnObject would only set
                // a target and give no order.
                released->setAIActive(true);
                released->orderOnObject(this, false, false);
            }
        }
        dock->removeDockedVisual();
    }
}
