// What a map can show is loaded while it loads: the meshes, materials and particle materials its objects'
// definitions lead to, down to a carrier's fighters, a ship's wreckage and the blasts of its guns' shots.
#include <OgreMaterialManager.h>
#include <OgreMeshManager.h>
#include <OgreParticleSystem.h>
#include <OgreParticleSystemManager.h>
#include <OgreResourceGroupManager.h>
#include <gtest/gtest.h>

#include "GameFixture.h"
#include "common/StringId.h"
#include "data/DebrisDefinition.h"
#include "data/DefinitionManager.h"
#include "data/ExplosionDefinition.h"
#include "data/HangarDefinition.h"
#include "data/MissileDefinition.h"
#include "data/ProjectileDefinition.h"
#include "data/ShipDefinition.h"
#include "data/TurretDefinition.h"
#include "data/WeaponDefinition.h"
#include "game/ScenePreparer.h"

namespace {

// Lookups with this group search every resource group by name, so the tests need not know which
// group a mesh or material was declared in.
const std::string& AUTODETECT = Ogre::ResourceGroupManager::AUTODETECT_RESOURCE_GROUP_NAME;

const DefinitionManager& definitions()
{
    return *DefinitionManager::getSingletonPtr();
}

// Ships are looked up by the hash of their id, so the readable id is streamed into the message to
// show which lookup failed.
const ShipDefinition& ship(const char* id)
{
    const ShipDefinition* definition = definitions().getShip(hashString(id));
    EXPECT_NE(definition, nullptr) << id;
    return *definition;
}

// Follows an explosion to its definition, from there to the Ogre particle template it names, and
// returns that template's material. A gtest ASSERT needs a function returning void, so a missing
// link is recorded with EXPECT and gives an empty name.
std::string explosionMaterial(int explosionID)
{
    const ExplosionDefinition* explosion = definitions().getExplosion(explosionID);
    EXPECT_NE(explosion, nullptr);
    const Ogre::ParticleSystem* system =
        explosion ? Ogre::ParticleSystemManager::getSingleton().getTemplate(explosion->particleSystemName) : nullptr;
    EXPECT_NE(system, nullptr);
    return system ? system->getMaterialName() : std::string();
}

class ScenePreparerTest : public gametest::GameFixture
{
};

// A player's fighter and a hostile transport: what neither shows before the first fight is ready anyway.
TEST_F(ScenePreparerTest, ABattlesWreckageBlastsShotsAndMarkersAreLoadedWithTheMap)
{
    const ShipDefinition& transport = ship("kvTransport");
    const ShipDefinition& fighter = ship("kvFighter");
    // Checked first because front() on an empty list is undefined.
    ASSERT_FALSE(transport.debris.empty());
    const DebrisDefinition* wreck = definitions().getDebris(transport.debris.front().debrisID);
    ASSERT_NE(wreck, nullptr);
    const ProjectileWeaponDefinition* gun = nullptr;
    const MissileLauncherDefinition* rack = nullptr;
    // A mount's hardpointID does not say which kind of weapon it is, so each one is tried as both
    // a gun and a launcher. The first match of each kind is kept and later ones are ignored.
    for (const WeaponMount& mount : fighter.weapons)
    {
        gun = gun ? gun : definitions().getProjectileWeapon(mount.hardpointID);
        rack = rack ? rack : definitions().getMissileLauncher(mount.hardpointID);
    }
    ASSERT_TRUE(gun && rack);
    const ProjectileDefinition* shot = definitions().getProjectile(gun->ammunitionID);
    const MissileDefinition* missile = definitions().getMissile(rack->ammunitionID);
    ASSERT_TRUE(shot && missile);

    const std::vector<std::string> meshes = {wreck->meshName, missile->meshName};
    // Two different blasts are covered: the one when the transport itself blows up and the one of
    // the fighter's shot.
    const std::vector<std::string> materials = {explosionMaterial(transport.explosionID), shot->materialNameHead,
                                                explosionMaterial(shot->explosionID), "Hud/EnemyAttackTarget"};
    // Left unloaded by whatever ran before, so only the map's load can have loaded them.
    for (const std::string& name : meshes)
        if (Ogre::MeshPtr mesh = Ogre::MeshManager::getSingleton().getByName(name, AUTODETECT))
            mesh->unload();
    // Unloading drops a material's loaded state but leaves it registered, so it can still be found
    // by name afterwards. Unlike the meshes, which may not have been created yet, each material
    // has to exist already.
    for (const std::string& name : materials)
    {
        Ogre::MaterialPtr material = Ogre::MaterialManager::getSingleton().getByName(name, AUTODETECT);
        ASSERT_TRUE(material) << name;
        material->unload();
    }

    // The launch has to be set before enterGame(), which starts the battle from it. The two ships
    // are 3000 units apart on the z axis.
    setLaunch(LAUNCH_CUSTOM_BATTLE, writeCustomBattle("kvPrepared", R"(<bNoTactical attr1="0"/>
<ship_Object>
     <objectID attr1="kvFighter"/>
     <name attr1="Kestrel"/>
     <faction attr1="player"/>
     <bPlayerShip attr1="1"/>
     <position x="0" y="0" z="0"/>
</ship_Object>
<ship_Object>
     <objectID attr1="kvTransport"/>
     <name attr1="Hauler"/>
     <faction attr1="syndicate"/>
     <position x="0" y="0" z="-3000"/>
</ship_Object>
)"));
    enterGame();
    ASSERT_TRUE(gameRunning()) << menuMessage();

    // Finding a resource by name does not load it, so these checks see the state the map's load
    // left behind.
    for (const std::string& name : meshes)
    {
        Ogre::MeshPtr mesh = Ogre::MeshManager::getSingleton().getByName(name, AUTODETECT);
        EXPECT_TRUE(mesh && mesh->isLoaded()) << name;
    }
    for (const std::string& name : materials)
        EXPECT_TRUE(Ogre::MaterialManager::getSingleton().getByName(name, AUTODETECT)->isLoaded()) << name;
}

// A carrier leads to its hangar's fighters and to what they fire, and to its turrets and their guns.
TEST_F(ScenePreparerTest, ACarrierLeadsToItsFightersTheirMissilesAndItsTurrets)
{
    const ShipDefinition& carrier = ship("kvCarrier");
    const HangarDefinition* hangar = definitions().getHangar(carrier.hangarID);
    ASSERT_NE(hangar, nullptr);
    const ShipDefinition* fighter = definitions().getShip(hangar->fighterShipID);
    ASSERT_NE(fighter, nullptr);
    ASSERT_FALSE(carrier.turrets.empty());
    const TurretDefinition* turret = definitions().getTurret(carrier.turrets.front().turretID);
    ASSERT_NE(turret, nullptr);

    // prepare() is not called here: the test reads only the names that addObject() gathers by
    // following the carrier's definition.
    ScenePreparer preparer(&definitions());
    preparer.addObject(&carrier);
    EXPECT_EQ(preparer.getMeshes().count(fighter->meshName), 1u) << fighter->meshName;
    EXPECT_EQ(preparer.getMeshes().count(turret->meshName), 1u) << turret->meshName;
    // Mounts that are not missile launchers give null here and are passed over.
    for (const WeaponMount& mount : fighter->weapons)
        if (const MissileLauncherDefinition* rack = definitions().getMissileLauncher(mount.hardpointID))
        {
            const MissileDefinition* missile = definitions().getMissile(rack->ammunitionID);
            ASSERT_NE(missile, nullptr);
            EXPECT_EQ(preparer.getParticleTemplates().count(missile->trailParticleName), 1u)
                << missile->trailParticleName;
        }
    for (const PropulsionPoint& engine : carrier.propulsion)
        EXPECT_EQ(preparer.getParticleTemplates().count(engine.sysName), 1u) << engine.sysName;
}

// A damaged mesh file costs that mesh only: the load goes on and the rest is still prepared.
TEST_F(ScenePreparerTest, ADamagedMeshIsSkippedAndTheRestStillPrepared)
{
    const std::string folder = scratchFolder();
    writeScratchFile("kvDamaged.mesh", "not a mesh at all");
    // Ogre lists a location's files when the location is added, so the damaged file is written
    // before this.
    Ogre::ResourceGroupManager::getSingleton().addResourceLocation(folder, "FileSystem", "General");
    Ogre::MaterialPtr marker = Ogre::MaterialManager::getSingleton().getByName("Hud/EnemyTarget", AUTODETECT);
    ASSERT_TRUE(marker);
    // Unloaded first, so that only prepare() can account for it being loaded at the end.
    marker->unload();

    // One object carries both the unreadable mesh and a good material, so the material shows
    // whether work went on past the failure.
    ObjectDefinition damaged(1);
    damaged.meshName = "kvDamaged.mesh";
    damaged.materialName = "Hud/EnemyTarget";
    ScenePreparer preparer(&definitions());
    preparer.addObject(&damaged);
    EXPECT_NO_THROW(preparer.prepare());
    EXPECT_TRUE(marker->isLoaded());

    // Ogre's managers outlive the test, so the mesh entry and the scratch folder are taken out
    // again to keep later tests from finding them.
    Ogre::MeshManager::getSingleton().remove("kvDamaged.mesh", "General");
    Ogre::ResourceGroupManager::getSingleton().removeResourceLocation(folder, "General");
}

} // namespace
