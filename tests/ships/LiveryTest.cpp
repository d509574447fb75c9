// Ships, stations and bases fly their faction's colours: the hull and its stripes wear the faction's livery,
// windows and engines keep their own look, a capture repaints, and the bare-bones option keeps plain hulls.
#include <map>
#include <string>

#include <OgreEntity.h>
#include <OgreMaterialManager.h>
#include <OgreMesh.h>
#include <OgreMeshManager.h>
#include <OgreResourceGroupManager.h>
#include <OgrePass.h>
#include <OgreSubEntity.h>
#include <OgreSubMesh.h>
#include <OgreTechnique.h>

#include "WorldFixture.h"
#include "common/Faction.h"
#include "common/Livery.h"
#include "common/StringId.h"
#include "data/DefinitionManager.h"
#include "data/FactionDefinition.h"
#include "data/ShipDefinition.h"
#include "support/HeadlessEngine.h"
#include "world/WorldManager.h"

using namespace worldtest;

namespace {

// What each part of the entity wears, by the material its mesh gives that part.
std::map<std::string, std::string> partMaterials(const Ogre::Entity* entity)
{
    std::map<std::string, std::string> parts;
    for (Ogre::SubEntity* part : entity->getSubEntities())
        parts.emplace(part->getSubMesh()->getMaterialName(), part->getMaterialName());
    return parts;
}

Ogre::ColourValue diffuseOf(const std::string& material)
{
    const Ogre::MaterialPtr m = Ogre::MaterialManager::getSingleton().getByName(material, Ogre::RGN_AUTODETECT);
    return m ? m->getTechnique(0)->getPass(0)->getDiffuse() : Ogre::ColourValue::ZERO;
}

const char* const kFactions[] = {"player", "pirates", "syndicate", "traders"};

} // namespace

class LiveryTest : public WorldFixture
{
protected:
    void SetUp() override
    {
        useGameMaterials();
        setUpOverGameContent(&events);
        corvette = gameDefinitions().getShip(hashString("kvCorvette"));
        ASSERT_NE(corvette, nullptr);
    }

    // The world's meshes with the game's material scripts beside them, so that the liveries copy the real
    // hull materials. A mesh keeps only the names of the materials its group sees when it is read, so both
    // go into the group before any mesh is.
    static void useGameMaterials()
    {
        kvtest::HeadlessEngine::get();
        auto& groups = Ogre::ResourceGroupManager::getSingleton();
        if (!groups.resourceGroupExists("WorldMeshes"))
            groups.addResourceLocation(kvtest::gameDir() + "/Generated/Meshes", "FileSystem", "WorldMeshes");
        else if (Ogre::MaterialManager::getSingleton().resourceExists(kLiveryAccentMaterial, "WorldMeshes"))
            return;
        else
            // Meshes read without their materials by an earlier test of this program are read afresh.
            groups.clearResourceGroup("WorldMeshes");
        groups.addResourceLocation(kvtest::gameDir() + "/Media/Materials", "FileSystem", "WorldMeshes");
        groups.initialiseResourceGroup("WorldMeshes");
    }

    Ship* spawnCorvette(const char* faction)
    {
        auto* ship = static_cast<Ship*>(world->spawnShip(uniqueName("ship"), "", corvette->id, false,
                                                         Ogre::Quaternion::IDENTITY,
                                                         Ogre::Vector3(float(counter) * 500.0f, 0, 0),
                                                         hashString(faction), false));
        EXPECT_TRUE(ship && ship->getEntity());
        return ship;
    }

    const FactionDefinition& factionDefinition(const char* faction)
    {
        return *world->findFaction(hashString(faction), false)->getDefinition();
    }

    const ShipDefinition* corvette = nullptr;
};

TEST_F(LiveryTest, EachFactionPaintsHullAndStripesInItsColoursAndLeavesTheFittings)
{
    const std::string hull = "Kv/HullNeutral"; // the generated hulls' own material
    for (const char* faction : kFactions)
    {
        SCOPED_TRACE(faction);
        Ship* ship = spawnCorvette(faction);
        ASSERT_TRUE(ship && ship->getEntity());
        const auto parts = partMaterials(ship->getEntity());
        ASSERT_TRUE(parts.count(hull) && parts.count(kLiveryAccentMaterial) && parts.count("Kv/Window"))
            << "the corvette's mesh has hull, stripes and windows";
        // The definition's hull material is the livery's base; the faction gives the colours.
        EXPECT_EQ(parts.at(hull), liveryMaterialName(corvette->materialName, faction));
        EXPECT_EQ(parts.at(kLiveryAccentMaterial), liveryMaterialName(kLiveryAccentMaterial, faction));
        EXPECT_EQ(parts.at("Kv/Window"), "Kv/Window");
        EXPECT_EQ(diffuseOf(parts.at(hull)), factionDefinition(faction).liveryColor);
        EXPECT_EQ(diffuseOf(parts.at(kLiveryAccentMaterial)), factionDefinition(faction).liveryAccentColor);
    }
    // The shipped factions tell apart by their stripes.
    for (const char* a : kFactions)
        for (const char* b : kFactions)
        {
            if (a == b)
                continue;
            EXPECT_NE(factionDefinition(a).liveryAccentColor, factionDefinition(b).liveryAccentColor) << a << b;
        }
}

TEST_F(LiveryTest, ACapturedShipOrBaseIsRepaintedInItsNewColours)
{
    Ship* ship = spawnCorvette("player");
    PhysicalObject* base = world->spawnAsteroidBase("Rock", "Rock Colony", hashString("kvAsteroidBase"),
                                                    Ogre::Quaternion::IDENTITY, Ogre::Vector3(0, 0, 5000), true,
                                                    hashString("traders"));
    ASSERT_TRUE(ship && base && base->getEntity());
    for (PhysicalObject* object : {static_cast<PhysicalObject*>(ship), base})
    {
        world->setObjectFactionById(object, hashString("pirates"));
        const auto parts = partMaterials(object->getEntity());
        EXPECT_EQ(parts.at(kLiveryAccentMaterial), liveryMaterialName(kLiveryAccentMaterial, "pirates"))
            << object->getName();
    }
    EXPECT_EQ(ship->getEntity()->getSubEntity(0)->getMaterialName(),
              liveryMaterialName(corvette->materialName, "pirates"));
    // The base's structures take the paint, its rock stays rock.
    const auto baseParts = partMaterials(base->getEntity());
    EXPECT_EQ(baseParts.at("Kv/Station"), liveryMaterialName("Kv/Station", "pirates"));
    EXPECT_EQ(baseParts.at("Kv/Asteroid"), "Kv/Asteroid");
}

TEST_F(LiveryTest, BareBonesKeepsThePlainMaterialOnEveryPartAlsoAfterACapture)
{
    world->setBareBones(true);
    Ship* ship = spawnCorvette("player");
    ASSERT_TRUE(ship && ship->getEntity());
    for (const char* faction : {"player", "pirates"})
    {
        SCOPED_TRACE(faction);
        world->setObjectFactionById(ship, hashString(faction));
        for (const auto& [own, worn] : partMaterials(ship->getEntity()))
            EXPECT_EQ(worn, factionDefinition(faction).bareBonesMaterialName) << own;
    }
}
