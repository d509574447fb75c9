// The ship's construction from its definition, its frame update with the engine effects and the hull
// repair, its destruction, and the map target resolved after the whole map is loaded.
#include "ships/Ship.h"

#include <algorithm>

#include <OgreSceneManager.h>
#include <OgreSceneNode.h>

#include "ai/RoleAIManagers.h"
#include "common/Faction.h"
#include "common/SceneQueries.h"
#include "data/DefinitionManager.h"
#include "data/HangarDefinition.h"
#include "data/ShieldDefinition.h"
#include "platform/Particles.h"
#include "ships/Afterburner.h"
#include "ships/CargoBay.h"
#include "ships/GravityDrive.h"
#include "ships/ShipDocks.h"
#include "sound/SoundObject.h"
#include "weapons/Hangar.h"
#include "weapons/Hardpoint.h"
#include "weapons/Turret.h"
#include "world/HardShield.h"
#include "world/WorldManager.h"

namespace {

// Direction codes of the propulsion entries that turn an exhaust or pick its thruster.
constexpr int DIRECTION_UP = 4;
constexpr int DIRECTION_DOWN = 5;
constexpr int DIRECTION_FORE = 9;
constexpr int DIRECTION_AFT = 10;
constexpr int DIRECTION_PORT = 11;
constexpr int DIRECTION_STARBOARD = 12;

constexpr int DOCK_POD = 0;
constexpr int DOCK_ORE = 1;
constexpr int DOCK_SHIP = 2;

constexpr float ENGINE_EFFECT_DISTANCE = 1000.0f;

// For lists that own their elements. The list is emptied afterwards, so a second call on it does
// nothing.
template <typename T>
void deleteAll(std::vector<T*>& list)
{
    for (T* element : list)
        delete element;
    list.clear();
}

} // namespace

// The order matters. The visual comes first because docks, exhausts and the engine sound hang on
// the scene node. applyDefinitionValues must precede createAIManager, which chooses by the
// shipClass it sets. The AI manager comes last, so it is given a ship whose weapons, hangar and
// drives already exist.
Ship::Ship(WorldManager* worldManager, const std::string& name, const std::string& displayName,
           const ShipDefinition* definition, bool playerShip, const Ogre::Quaternion& orientation,
           const Ogre::Vector3& position, int factionID)
    : Mover(worldManager, name, displayName, definition, OBJECT_SHIP, factionID), playerShip(playerShip),
      shipDefinition(definition)
{
    flightAssist = true;
    createVisualAndBody(definition->meshName, position, orientation, definition->collisionShape,
                        definition->isMassInfinite, definition->collisionShapeScale);
    tagSceneObjects();
    applyMaterial();
    createDamageEffects(definition->damagePoints);
    applyDefinitionValues();
    createCargo();
    createWeapons();
    createHangar();
    createShields();
    updateRanges();
    createEngineEffects();
    if (definition->bGravityDrive)
        gravityDrive = new GravityDrive(this, definition->gravityDriveRecharge);
    createAIManager();
}

Ship::~Ship()
{
    // The AI goes first: its nodes let go of the drives (a jump in progress is stopped) while they exist.
    delete aiManager;
    aiManager = nullptr;
    deleteAll(cargoBays);
    deleteAll(podDocks);
    deleteAll(oreDocks);
    deleteAll(shipDocks);
    delete dockSound;
    delete engineSound;
    delete afterburner;
    // The exhaust nodes and particle systems came from the scene manager and the world manager, so
    // they are handed back there rather than deleted.
    destroyEngineEffects();
    delete hangar;
    deleteAll(primaryGroup.hardpoints);
    deleteAll(secondaryGroup.hardpoints);
    deleteAll(primaryGroup.turrets);
    deleteAll(secondaryGroup.turrets);
    deleteAll(autoTurrets);
    delete gravityDrive;
    deleteAll(shields);
}

void Ship::removeAllTurrets()
{
    // All three lists go: an automatic turret left behind would fire from a ship that has none.
    deleteAll(primaryGroup.turrets);
    deleteAll(secondaryGroup.turrets);
    deleteAll(autoTurrets);
    // Worked out only once the lists are empty, so that the deleted turrets no longer count.
    updateRanges();
    worldManager->refreshTacticalObject(this);
}

// --- Construction -----------------------------------------------------------------------------------

void Ship::applyDefinitionValues()
{
    // A cruise speed of 200 with 8 seconds to cruise gives an acceleration of 25; with 0 seconds
    // it gives 200, which also avoids a division by zero. The ship starts at full health.
    const ShipDefinition& d = *shipDefinition;
    crew = d.cost.crew;
    maxSpeed = d.cruiseSpeed;
    // A definition that reaches cruise at once accelerates by its whole cruise speed in a second.
    acceleration = d.timeTillCruise > 0.0f ? d.cruiseSpeed / d.timeTillCruise : d.cruiseSpeed;
    setTurnRates(d.turnRates.x, d.turnRates.y, d.turnRates.z);
    maxHealth = d.health;
    health = d.health;
    mustSurvive = d.bMustSurvive;
    repairRate = d.autoRepairRate;
    shipClass = d.shipClass;
    deathDelay = d.deathTimer;
}

void Ship::createCargo()
{
    for (const CargoBayEntry& entry : shipDefinition->cargoBays)
        cargoBays.push_back(new CargoBay(entry.cargoBayType, entry.maxAmount));
    const std::vector<DockEntry>& docks = shipDefinition->docks;
    for (size_t i = 0; i < docks.size(); ++i)
    {
        const DockEntry& entry = docks[i];
        // The index is the entry's place in the whole dock list, not among its own kind: for pod,
        // ore, pod the second pod sits at podDocks[1] but carries index 2. Entries of an unknown
        // type use up a number too.
        const int index = static_cast<int>(i);
        switch (entry.dockType)
        {
        case DOCK_POD:
            podDocks.push_back(new PodDock(sceneManager, sceneNode, entry, index));
            break;
        case DOCK_ORE:
            oreDocks.push_back(new OreDock(sceneManager, sceneNode, entry, index));
            break;
        case DOCK_SHIP:
        {
            auto* dock = new ShipDock(sceneManager, sceneNode, entry, index);
            dock->attachPreset(entry.attachedID);
            shipDocks.push_back(dock);
            break;
        }
        default:
            break;
        }
    }
}

void Ship::createWeapons()
{
    for (const WeaponMount& mount : shipDefinition->weapons)
        mountWeapon(mount, false);
    for (const TurretMount& mount : shipDefinition->turrets)
        addTurret(mount.turretID, mount.turretOrientation, mount.position, mount.pitchLower, mount.turretRole,
                  mount.weaponFire, false);
    updateAimTolerance();
}

void Ship::createHangar()
{
    if (shipDefinition->hangarID == 0)
        return;
    const DefinitionManager* definitions = DefinitionManager::getSingletonPtr();
    const HangarDefinition* bay = definitions ? definitions->getHangar(shipDefinition->hangarID) : nullptr;
    if (bay)
        hangar = new Hangar(worldManager, "ship", this, bay);
}

void Ship::createShields()
{
    const DefinitionManager* definitions = DefinitionManager::getSingletonPtr();
    const std::vector<ShieldMount>& mounts = shipDefinition->shields;
    for (size_t i = 0; i < mounts.size(); ++i)
    {
        const ShieldMount& mount = mounts[i];
        const ShieldDefinition* shield = definitions ? definitions->getShield(mount.shieldID) : nullptr;
        if (!shield)
            continue;
        // The name is built from the mount's index, so a mount skipped for want of a definition
        // leaves a gap instead of renaming the next: on a ship called Alpha the mount at index 2
        // is "Alpha2shield".
        shields.push_back(new HardShield(worldManager, name + std::to_string(i) + "shield", this,
                                         mount.shieldOrientation, mount.shieldPosition, shield));
    }
}

void Ship::createEngineEffects()
{
    const std::vector<PropulsionPoint>& points = shipDefinition->propulsion;
    for (size_t i = 0; i < points.size() && sceneNode; ++i)
    {
        const PropulsionPoint& point = points[i];
        EngineEffect effect;
        // Ogre wants scene node names unique within a scene manager, so this relies on the ship's
        // own name being unique; the index tells its exhausts apart.
        effect.node = sceneNode->createChildSceneNode(name + "propulsion" + std::to_string(i), point.position);
        effect.system = worldManager->createParticleSystem(effect.node->getName(), point.sysName);
        // Without a particle system the effect is still kept, with its node; the code that starts,
        // fades and destroys it tests system for null.
        if (effect.system)
        {
            effect.system->setTightBoundingBox(true);
            setUnpickable(effect.system);
            effect.system->setRenderingDistance(ENGINE_EFFECT_DISTANCE);
            effect.node->attachObject(effect.system);
        }
        // Each turn is about the node's own axes as the earlier turns left them, so the order
        // counts: base tilt, main direction, then the definition's own angles. For DOWN with a
        // pitch of 5 the pitches add up to 2 + 90 + 5 = 97 degrees. AFT has no case and keeps the
        // base tilt.
        effect.node->pitch(Ogre::Degree(2.0f), Ogre::Node::TS_LOCAL);
        switch (point.direction)
        {
        case DIRECTION_UP:
            effect.node->pitch(Ogre::Degree(-90.0f), Ogre::Node::TS_LOCAL);
            break;
        case DIRECTION_DOWN:
            effect.node->pitch(Ogre::Degree(90.0f), Ogre::Node::TS_LOCAL);
            break;
        case DIRECTION_FORE:
            effect.node->yaw(Ogre::Degree(180.0f), Ogre::Node::TS_LOCAL);
            break;
        case DIRECTION_PORT:
            effect.node->yaw(Ogre::Degree(90.0f), Ogre::Node::TS_LOCAL);
            break;
        case DIRECTION_STARBOARD:
            effect.node->yaw(Ogre::Degree(-90.0f), Ogre::Node::TS_LOCAL);
            break;
        default:
            break;
        }
        effect.node->pitch(Ogre::Degree(point.pitch), Ogre::Node::TS_LOCAL);
        effect.node->yaw(Ogre::Degree(point.yaw), Ogre::Node::TS_LOCAL);
        effect.node->roll(Ogre::Degree(point.roll), Ogre::Node::TS_LOCAL);
        effect.direction = point.direction;
        engineEffects.push_back(effect);
    }
    if (shipDefinition->hasAfterburner)
        afterburner = new Afterburner(this);
    engineSound = worldManager->createSound(shipDefinition->engineSoundID, name + "engineSound", sceneNode);
}

// Picks the AI once from the class; a later change of shipClass would not swap it. Every branch
// creates a manager, which is why update can use aiManager without a null test.
void Ship::createAIManager()
{
    switch (shipClass)
    {
    case SHIP_CLASS_ORE_DRONE:
        aiManager = new OreDroneAIManager(worldManager, this);
        break;
    case SHIP_CLASS_FIGHTER:
        aiManager = new FighterShipAIManager(worldManager, this);
        break;
    case SHIP_CLASS_CORVETTE:
        aiManager = new CorvetteShipAIManager(worldManager, this);
        break;
    case SHIP_CLASS_FRIGATE:
    case SHIP_CLASS_DESTROYER:
        aiManager = new SmallCapitalShipAIManager(worldManager, this);
        break;
    case SHIP_CLASS_CAPTURE:
        // The AI applies the frigate rules to it; the ship keeps reporting its own class.
        aiManager = new CaptureShipAIManager(worldManager, this);
        break;
    case SHIP_CLASS_TRANSPORT:
        aiManager = new TransportShipAIManager(worldManager, this);
        break;
    case SHIP_CLASS_CRUISER:
    case SHIP_CLASS_DREADNAUGHT:
        aiManager = new CombatShipAIManager(worldManager, this);
        break;
    case SHIP_CLASS_CARRIER:
        aiManager = new CarrierShipAIManager(worldManager, this);
        break;
    default:
        aiManager = new ShipAIManager(worldManager, this);
        break;
    }
}

void Ship::destroyEngineEffects()
{
    // Each entry has a node, because createEngineEffects adds it only after making one. The system
    // is detached before it is destroyed and the node leaves its parent likewise, so neither is
    // still linked when it goes.
    for (EngineEffect& effect : engineEffects)
    {
        if (effect.system)
        {
            effect.node->detachObject(effect.system);
            worldManager->destroyParticleSystem(effect.system);
        }
        if (effect.node->getParent())
            effect.node->getParent()->removeChild(effect.node);
        sceneManager->destroySceneNode(effect.node);
    }
    engineEffects.clear();
}

// --- Identity ---------------------------------------------------------------------------------------

const ShipDefinition* Ship::getDefinition() const
{
    return shipDefinition;
}

bool Ship::isSelectableByPlayer() const
{
    return getFactionKind() == FACTION_PLAYER && !dead && !enteringGate;
}

ShipAIManager* Ship::getTransportAIManager() const
{
    // Null for every other class, so the caller must test it. The ship keeps ownership.
    return shipClass == SHIP_CLASS_TRANSPORT ? aiManager : nullptr;
}

std::string Ship::getParentHangarName() const
{
    return parentHangar ? parentHangar->getName() : "NONE";
}

// --- Frame update -----------------------------------------------------------------------------------

bool Ship::update(float dt)
{
    // The AI goes first so that its orders count in the same frame: the drives, turning, exhausts
    // and weapons all run after it. removeNow is read last, after updateDeath.
    frameTime = dt;
    // Contacts of the last step changed the body's velocity behind the Mover's back.
    refreshLocalVelocity();
    if (aiManager->isActive())
        aiManager->update(dt);
    else if (hasTargetFlag && target && playerShip)
    {
        targetDistance = target->getPosition().distance(getPosition());
        updateAimPoint();
    }
    if (gravityDrive)
        gravityDrive->update(dt);
    if (afterburner)
        afterburner->update(dt);
    applyTurning();
    // The flag is read after the afterburner's own update, so a burn that starts or ends there
    // already decides whether flight assist works in this frame.
    if (!afterburnerBurning)
        applyFlightAssist();
    updateEngineEffects(dt);
    updateWeapons(dt);
    updateTurrets(dt);
    for (HardShield* shield : shields)
        shield->update();
    applyThrust();
    if (hangar)
        hangar->update(dt);
    // Comes before repairHull, so this frame's repair cannot raise the health before the check has
    // seen it.
    checkDeath();
    updateDamageEffects();
    repairHull(dt);
    updateDeath();
    return removeNow;
}

bool Ship::thrusterLights(int direction) const
{
    // Fore and aft, and up and down, are crossed, since an exhaust points away from the push: an
    // AFT one burns while the ship thrusts forward, a DOWN one while it thrusts up. A code outside
    // these six returns false, and such an exhaust never starts.
    switch (direction)
    {
    case DIRECTION_AFT:
        return firedForward;
    case DIRECTION_FORE:
        return firedReverse;
    case DIRECTION_PORT:
        return firedLeft;
    case DIRECTION_STARBOARD:
        return firedRight;
    case DIRECTION_DOWN:
        return firedUp;
    case DIRECTION_UP:
        return firedDown;
    default:
        return false;
    }
}

void Ship::updateEngineEffects(float dt)
{
    for (EngineEffect& effect : engineEffects)
    {
        if (thrusterLights(effect.direction))
        {
            // Refilled in each firing frame, so short pulses keep one steady plume instead of
            // restarting it. After the last firing it burns until the timer falls below zero: with
            // 0.5 s left and frames of 0.2 s the timer reads 0.3, 0.1, -0.1, and the plume fades
            // on the third.
            effect.litTimer = ENGINE_LIT_SECONDS;
            if (!effect.lit)
            {
                if (effect.system)
                    effect.system->start();
                effect.lit = true;
            }
        }
        else if (effect.lit)
        {
            effect.litTimer -= dt;
            if (effect.litTimer < 0.0f)
            {
                if (effect.system && effect.system->isRunning())
                    effect.system->stopFade();
                effect.lit = false;
            }
        }
    }
    // One sound serves all thrusters and lingers on a timer of its own, so brief gaps in thrust do
    // not cut it off.
    if (thrusting)
    {
        engineSoundLinger = ENGINE_SOUND_LINGER;
        if (!engineSoundPlaying)
        {
            if (engineSound)
                engineSound->play();
            engineSoundPlaying = true;
        }
    }
    else if (engineSoundPlaying)
    {
        engineSoundLinger -= dt;
        if (engineSoundLinger <= 0.0f)
        {
            if (engineSound)
                engineSound->stop();
            engineSoundPlaying = false;
        }
    }
    // Used up for this frame: whatever thrusts must set it again, or the sound begins to run out.
    thrusting = false;
    // Keeps this frame's thrusters in the fixed order forward, reverse, left, right, up, down; a
    // reader of previousThrusters must index it the same way.
    const bool fired[6] = {firedForward, firedReverse, firedLeft, firedRight, firedUp, firedDown};
    std::copy(fired, fired + 6, previousThrusters);
}

void Ship::updateWeapons(float dt)
{
    const Ogre::Vector3 velocity = getLinearVelocity();
    // target counts only while hasTargetFlag is set; otherwise the hardpoints get null and just
    // the aim point.
    PhysicalObject* aimedAt = hasTargetFlag ? target : nullptr;
    for (Hardpoint* hardpoint : primaryGroup.hardpoints)
        hardpoint->update(dt, velocity, aimPoint, aimedAt, primaryFire);
    for (Hardpoint* hardpoint : secondaryGroup.hardpoints)
        hardpoint->update(dt, velocity, aimPoint, aimedAt, secondaryFire);
}

void Ship::updateTurrets(float dt)
{
    const Ogre::Vector3 velocity = getLinearVelocity();
    for (Turret* turret : autoTurrets)
    {
        // Turrets in this list are handed the primary trigger, like the primary group. It is set
        // before the update so that it counts in the same frame.
        turret->setTriggerUnlessAutomatic(primaryFire);
        turret->update(dt, velocity);
    }
    for (Turret* turret : primaryGroup.turrets)
    {
        turret->setTriggerUnlessAutomatic(primaryFire);
        turret->update(dt, velocity);
    }
    for (Turret* turret : secondaryGroup.turrets)
    {
        turret->setTriggerUnlessAutomatic(secondaryFire);
        turret->update(dt, velocity);
    }
}

void Ship::repairHull(float dt)
{
    if (health >= maxHealth)
        return;
    // The timer runs down only while the hull is damaged, and repair waits until it is below zero,
    // not at it: from 0.5 at 0.25 s a frame it reads 0.25, 0, -0.25, and the fourth frame is the
    // first to repair.
    if (autoRepairTimer < 0.0f)
        health += dt * repairRate;
    else
        autoRepairTimer -= dt;
}

// --- The map target ---------------------------------------------------------------------------------

void Ship::resolveReferences()
{
    // Meant for one call after loading: a second would find the pending name empty and so drop the
    // target the first had set.
    if (!hasTargetFlag)
        return;
    PhysicalObject* object = pendingTargetName.empty() ? nullptr : worldManager->findObjectByName(pendingTargetName);
    pendingTargetName.clear();
    // The flag only marked the name; from here on it stands with a target object or not at all.
    hasTargetFlag = false;
    target = nullptr;
    if (object)
        orderOnObject(object, false, false);
}
