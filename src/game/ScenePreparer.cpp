/*
 * Gathers the names of meshes, materials and particle templates reachable from a world's object
 * definitions, then loads them through Ogre's managers. The work has two phases: the add methods
 * only fill sets of names, and prepare() does the loading, so gathering has to come first.
 * addObject() is the hub: it takes what all definitions share, branches on the concrete kind, and
 * comes back to itself through weapons, hangars, debris and spawned objects. The sets of visited
 * definitions and factions stop that recursion, and the name sets merge duplicates. prepareWorld()
 * runs the whole sequence for one world.
 */
#include "game/ScenePreparer.h"

#include <OgreMaterialManager.h>
#include <OgreMesh.h>
#include <OgreMeshManager.h>
#include <OgreParticleSystem.h>
#include <OgreParticleSystemManager.h>
#include <OgreResourceGroupManager.h>
#include <OgreSubMesh.h>
#include <OgreTimer.h>

#include "common/Faction.h"
#include "common/Log.h"
#include "data/AsteroidBaseDefinition.h"
#include "data/AsteroidDefinition.h"
#include "data/CargoPodDefinition.h"
#include "data/DebrisDefinition.h"
#include "data/DefinitionManager.h"
#include "data/ExplosionDefinition.h"
#include "data/FactionDefinition.h"
#include "data/GateDefinition.h"
#include "data/HangarDefinition.h"
#include "data/HudDefinition.h"
#include "data/MissileDefinition.h"
#include "data/PlanetDefinition.h"
#include "data/ProjectileDefinition.h"
#include "data/RibbonTrailDefinition.h"
#include "data/ShieldDefinition.h"
#include "data/ShipDefinition.h"
#include "data/StationDefinition.h"
#include "data/SunDefinition.h"
#include "data/TurretDefinition.h"
#include "data/WeaponDefinition.h"
#include "world/PhysicalObject.h"
#include "world/WorldManager.h"

namespace {

// The flight HUD's and the radar's markers: the HUD code names these materials itself, and they first show
// when a target is picked or a ship comes into the radar's reach.
const char* const HUD_MATERIALS[] = {
    "Hud/FriendlyTarget", "Hud/EnemyTarget", "Hud/NeutralTarget", "Hud/EnemyAttackTarget", "Hud/HudTarget",
    "Hud/InwardBracket",  "Radar/ShipBlip",  "Radar/MissileBlip", "Radar/TargetBlip",      "Objective/ArrowMarker",
};

const char* const AUTODETECT = Ogre::ResourceGroupManager::AUTODETECT_RESOURCE_GROUP_NAME.c_str();

} // namespace

// The definitions may be null. Then only names held directly in an object's own definition are
// gathered, because each step that resolves an id does nothing.
ScenePreparer::ScenePreparer(const DefinitionManager* definitions) : mDefinitions(definitions)
{
}

void ScenePreparer::addWorld(const WorldManager& world)
{
    // Ships in gate transit are kept in a list of their own, so they are named here beside the
    // ordinary ships. Many objects share one definition; after the first of them the others cost
    // just a set look-up in addObject().
    for (const WorldManager::ObjectList* list :
         {&world.getSuns(), &world.getPlanets(), &world.getGates(), &world.getStations(), &world.getAsteroidBases(),
          &world.getShips(), &world.getShipsInGateTransit(), &world.getCargoPods(), &world.getAsteroids(),
          &world.getDebris()})
        for (const PhysicalObject* object : *list)
            if (object)
                addObject(object->getDefinition());
    for (const Faction* faction : world.getFactions())
        if (faction)
            addFaction(faction->getFactionId());
    addHud(world.getPlayerFactionID());
    for (const char* material : HUD_MATERIALS)
        addMaterial(material);
}

void ScenePreparer::addObject(const ObjectDefinition* definition)
{
    // The definition is recorded before its links are followed, not after. If a ship's hangar led
    // to a fighter whose hangar led back to that ship, the third call would find the ship in the
    // set and return. The null test also lets callers pass the result of a definition look-up
    // straight in.
    if (!definition || !mVisited.insert(definition).second)
        return;
    addMesh(definition->meshName);
    addMaterial(definition->materialName);
    addMaterial(definition->wireframeMaterial);
    addMaterial(definition->tacticalMaterial);
    addFaction(definition->faction);
    for (const DamagePoint& point : definition->damagePoints)
        addParticleTemplate(point.systemName);
    for (int id : {definition->explosionID, definition->preExplosionID, definition->tacticalExplosionID,
                   definition->tacticalHitID})
        addExplosion(id);
    // This loop asks the definition manager directly, so it needs its own null check; the helpers
    // that take an id make that check themselves.
    if (mDefinitions)
        for (const DebrisEntry& entry : definition->debris)
            addObject(mDefinitions->getDebris(entry.debrisID));

    // What follows adds only what one kind of definition has beyond the shared part above. The
    // casts are tried in order and the first match ends the chain, so a kind derived from another
    // one listed here would have to be tested before it.
    if (const auto* ship = dynamic_cast<const ShipDefinition*>(definition))
    {
        for (const PropulsionPoint& point : ship->propulsion)
            addParticleTemplate(point.sysName);
        for (const WeaponMount& mount : ship->weapons)
            addWeapon(mount.hardpointID);
        for (const TurretMount& mount : ship->turrets)
            addTurret(mount.turretID);
        for (const ShieldMount& mount : ship->shields)
            addShield(mount.shieldID);
        // A hangar leads to a fighter's ship definition and so back into addObject(), which brings
        // in the fighter's own weapons, shields and effects.
        addHangar(ship->hangarID);
        addParticleTemplate(ship->gravityDriveParticleSystem);
    }
    else if (const auto* station = dynamic_cast<const StationDefinition*>(definition))
    {
        for (const TurretMount& mount : station->turrets)
            addTurret(mount.turretID);
        addHangar(station->hangarID);
        addHangar(station->droneHangarID);
        if (mDefinitions)
            for (int pod : {station->energyPodID, station->foodPodID, station->orePodID, station->crewPodID})
                addObject(mDefinitions->getCargoPod(pod));
    }
    else if (const auto* base = dynamic_cast<const AsteroidBaseDefinition*>(definition))
        addHangar(base->hangarID);
    else if (const auto* missile = dynamic_cast<const MissileDefinition*>(definition))
    {
        addParticleTemplate(missile->missileParticleName);
        addParticleTemplate(missile->trailParticleName);
        addRibbonTrail(missile->ribbonID);
        // The missile released by this one is followed as a full object, with its own trail, blast
        // and possibly a further missile.
        if (mDefinitions)
            addObject(mDefinitions->getMissile(missile->mirvMissileID));
    }
    else if (const auto* asteroid = dynamic_cast<const AsteroidDefinition*>(definition))
    {
        addExplosion(asteroid->babyExplosionID);
        if (mDefinitions)
        {
            for (const BabyAsteroid& baby : asteroid->babies)
                addObject(mDefinitions->getAsteroid(baby.asteroidID));
            for (int id : asteroid->deathSpawn)
                addObject(mDefinitions->getAsteroid(id));
        }
    }
    else if (const auto* gate = dynamic_cast<const GateDefinition*>(definition))
    {
        addParticleTemplate(gate->gateInParticleSystem);
        addParticleTemplate(gate->gateOutParticleSystem);
    }
    else if (const auto* planet = dynamic_cast<const PlanetDefinition*>(definition))
    {
        addMesh(planet->atmosphereMeshName);
        addMaterial(planet->atmosphereMaterial);
    }
    else if (const auto* sun = dynamic_cast<const SunDefinition*>(definition))
        addMaterial(sun->billboardFlareMaterial);
}

void ScenePreparer::addMesh(const std::string& name)
{
    // Definitions leave unused names empty. Dropping them here spares the callers a test and keeps
    // prepare() from looking up a nameless resource.
    if (!name.empty())
        mMeshes.insert(name);
}

void ScenePreparer::addMaterial(const std::string& name)
{
    if (!name.empty())
        mMaterials.insert(name);
}

void ScenePreparer::addParticleTemplate(const std::string& name)
{
    if (!name.empty())
        mParticleTemplates.insert(name);
}

void ScenePreparer::addExplosion(int id)
{
    const ExplosionDefinition* explosion = mDefinitions ? mDefinitions->getExplosion(id) : nullptr;
    if (explosion && mVisited.insert(explosion).second)
        addParticleTemplate(explosion->particleSystemName);
}

// A weapon id names one record of one of the four weapon kinds.
void ScenePreparer::addWeapon(int id)
{
    if (!mDefinitions)
        return;
    // The kinds are tried in turn and the first that knows the id is used, so an id unknown to all
    // four adds nothing. Guns and launchers go on to their ammunition, while instant and beam
    // weapons carry their effects themselves.
    if (const auto* gun = mDefinitions->getProjectileWeapon(id))
    {
        addWeaponBase(gun);
        addProjectile(gun->ammunitionID);
    }
    else if (const auto* launcher = mDefinitions->getMissileLauncher(id))
    {
        addWeaponBase(launcher);
        addObject(mDefinitions->getMissile(launcher->ammunitionID));
    }
    else if (const auto* instant = mDefinitions->getInstantWeapon(id))
    {
        addWeaponBase(instant);
        addExplosion(instant->explosionID);
        addParticleTemplate(instant->chargeParticleName);
    }
    else if (const auto* beam = mDefinitions->getBeamWeapon(id))
    {
        addWeaponBase(beam);
        addParticleTemplate(beam->fireParticleName);
        addParticleTemplate(beam->hitParticleName);
    }
}

// The weapon must not be null; the callers test it first. Turrets come through here too, and the
// cast adds a muzzle flash only for those weapons that have one.
void ScenePreparer::addWeaponBase(const WeaponBase* weapon)
{
    addMesh(weapon->meshName);
    addMaterial(weapon->materialName);
    if (const auto* fired = dynamic_cast<const WeaponDefinition*>(weapon))
        addParticleTemplate(fired->muzzleFlash);
}

void ScenePreparer::addProjectile(int id)
{
    const ProjectileDefinition* projectile = mDefinitions ? mDefinitions->getProjectile(id) : nullptr;
    // Canister projectiles can form a chain or a ring. If projectile 5 released 6 and 6 released
    // 5, the second visit to 5 would end here.
    if (!projectile || !mVisited.insert(projectile).second)
        return;
    addParticleTemplate(projectile->projectileParticleName);
    addParticleTemplate(projectile->trailParticleName);
    addMaterial(projectile->materialNameHead);
    addMaterial(projectile->materialNameTail);
    addMesh(projectile->meshName);
    addMaterial(projectile->materialName);
    addExplosion(projectile->explosionID);
    addProjectile(projectile->canisterProjectileID);
}

void ScenePreparer::addTurret(int id)
{
    const TurretDefinition* turret = mDefinitions ? mDefinitions->getTurret(id) : nullptr;
    if (!turret || !mVisited.insert(turret).second)
        return;
    addWeaponBase(turret);
    // The turret's own mesh and material are separate from the weapon it carries, which is looked
    // up by its hardpoint id.
    addWeapon(turret->hardpointID);
}

void ScenePreparer::addShield(int id)
{
    // Shields are not recorded as visited: they lead to no other definition, and the name sets
    // absorb a repeat.
    const ShieldDefinition* shield = mDefinitions ? mDefinitions->getShield(id) : nullptr;
    if (!shield)
        return;
    addMesh(shield->collisionMeshName);
    addMesh(shield->emitterMeshName);
    addMaterial(shield->materialName);
}

void ScenePreparer::addHangar(int id)
{
    const HangarDefinition* hangar = mDefinitions ? mDefinitions->getHangar(id) : nullptr;
    if (hangar)
        addObject(mDefinitions->getShip(hangar->fighterShipID));
}

void ScenePreparer::addRibbonTrail(int id)
{
    const RibbonTrailDefinition* trail = mDefinitions ? mDefinitions->getRibbonTrail(id) : nullptr;
    if (trail)
        addMaterial(trail->materialName);
}

void ScenePreparer::addFaction(int id)
{
    // A faction is reached from its objects as well as from the world's list, so its id is
    // recorded and its materials are added once.
    if (!mDefinitions || !mFactions.insert(id).second)
        return;
    const FactionDefinition* faction = mDefinitions->getFaction(id);
    addMaterial(faction->tacticalMaterial);
    addMaterial(faction->selectedTacticalMaterial);
    addMaterial(faction->buildTacticalMaterial);
    addMaterial(faction->bareBonesMaterialName);
}

void ScenePreparer::addHud(int factionId)
{
    const HudDefinition* hud = mDefinitions ? mDefinitions->getHud(factionId) : nullptr;
    if (!hud)
        return;
    for (const HudImageDefinition* image : {&hud->crossHair, &hud->mouseManeuver, &hud->aimLead, &hud->orientationBar})
        addMaterial(image->materialName);
    addMesh(hud->navArrow.meshName);
    addMaterial(hud->navArrow.materialName);
    addMaterial(hud->targetBox.friendlyMaterialName);
    addMaterial(hud->targetBox.enemyMaterialName);
    addMaterial(hud->targetBox.neutralMaterialName);
}

namespace {

// One resource that cannot be loaded (a broken file) is left to the code that uses it, which reports it as it
// always has; the others are still prepared.
template <class Load>
void loadQuietly(const std::string& name, Load load)
{
    // Ogre's exceptions derive from std::exception, so a failed load ends here with a log line. A
    // mesh that throws while loading adds none of its submesh materials, as the throw leaves the
    // callback before they are read.
    try
    {
        load();
    }
    catch (const std::exception& e)
    {
        logMessage("Scene preparation skipped " + name + ": " + e.what());
    }
}

} // namespace

void ScenePreparer::prepare()
{
    Ogre::ResourceGroupManager& groups = Ogre::ResourceGroupManager::getSingleton();
    // A working copy, because the meshes and particle templates below add materials of their own.
    // The gathered set stays as it was, and the materials are loaded last, once the copy is
    // complete.
    std::set<std::string> materials = mMaterials;
    for (const std::string& name : mMeshes)
        loadQuietly(name, [&] {
            // The manager is asked before the file system, since a mesh built in code is
            // registered without having a file. Only a name that is neither registered nor found
            // in a resource group is passed over.
            Ogre::MeshPtr mesh = Ogre::MeshManager::getSingleton().getByName(name, AUTODETECT);
            if (!mesh && !groups.resourceExistsInAnyGroup(name))
                return;
            if (!mesh)
                mesh = Ogre::MeshManager::getSingleton().load(name, AUTODETECT);
            else
                mesh->load();
            // The materials a mesh file assigns to its parts are known only after the mesh is
            // loaded, which is why meshes come first.
            for (const Ogre::SubMesh* subMesh : mesh->getSubMeshes())
                if (!subMesh->getMaterialName().empty())
                    materials.insert(subMesh->getMaterialName());
        });
    // Particle templates are not instantiated here; only the name of the material each one draws
    // with is taken. An unknown template is skipped.
    if (Ogre::ParticleSystemManager* particles = Ogre::ParticleSystemManager::getSingletonPtr())
        for (const std::string& name : mParticleTemplates)
            if (const Ogre::ParticleSystem* system = particles->getTemplate(name))
                materials.insert(system->getMaterialName());
    for (const std::string& name : materials)
        loadQuietly(name, [&] {
            if (Ogre::MaterialPtr material = Ogre::MaterialManager::getSingleton().getByName(name, AUTODETECT))
                material->load();
        });
}

void ScenePreparer::prepareWorld(const WorldManager& world)
{
    // Started before the gathering, so the logged time covers both phases.
    Ogre::Timer timer;
    ScenePreparer preparer(DefinitionManager::getSingletonPtr());
    preparer.addWorld(world);
    preparer.prepare();
    // The counts are of gathered names, not of loaded resources. With 3 materials gathered and 2
    // more found inside meshes, the log says 3 although 5 were tried.
    logMessage("Scene prepared: " + std::to_string(preparer.getMeshes().size()) + " meshes, " +
               std::to_string(preparer.getMaterials().size()) + " materials, " +
               std::to_string(preparer.getParticleTemplates().size()) + " particle templates in " +
               std::to_string(timer.getMilliseconds()) + " ms");
}
