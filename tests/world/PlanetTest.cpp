// Planets: scaled body, the atmosphere shell with its own size and spin, hop points, the save element.
#include <sstream>

#include <rapidxml/rapidxml.hpp>

#include <OgreEntity.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>
#include <btBulletDynamicsCommon.h>

#include "SaveDriver.h"
#include "WorldFixture.h"
#include "common/Faction.h"
#include "common/StringId.h"
#include "data/PlanetDefinition.h"
#include "world/Planet.h"
#include "world/WorldManager.h"

using namespace worldtest;

// Planets are made here in two ways: directly from a record filled in by hand, which lets a test
// pick the shell's mesh and spin, and through the world's own spawnPlanet. The tests then turn
// them with update and read back scale, orientation and scene nodes. Hand-made planets belong to
// the objects list and their records to the records list, so the pointers the helpers return are
// borrowed. The save test swaps the fixture's world for a new one, after which pointers into the
// old world are dead.
class PlanetTest : public WorldFixture
{
protected:
    void SetUp() override
    {
        gameDefinitions();
        addGeneratedMeshes();
        WorldFixture::SetUp();
    }
    PlanetDefinition* planetRecord(const std::string& atmosphereMesh, float atmosphereSpin)
    {
        // The document has no elements, so the values the tests depend on are all set by hand
        // below.
        rapidxml::xml_document<char> empty;
        auto record = std::make_unique<PlanetDefinition>(&empty);
        record->meshName = boxMesh(2.0f);
        record->collisionShape = 0;
        record->isMassInfinite = true;
        record->health = 7000.0f;
        record->scale = 300.0f;
        record->rotateSpeed = 4.0f;
        record->atmosphereMeshName = atmosphereMesh;
        record->atmosphereMaterial = "Kv/Atmosphere";
        record->atmosphereScale = 320.0f;
        record->atmosphereRotateSpeed = atmosphereSpin;
        // Taken before the move, which leaves the unique_ptr empty; the entry in records keeps the
        // object alive.
        PlanetDefinition* kept = record.get();
        records.push_back(std::move(record));
        return kept;
    }
    Planet* planet(const PlanetDefinition* record, const Ogre::Vector3& at = Ogre::Vector3(0, 0, -9000))
    {
        auto* made = new Planet(world, uniqueName("planet"), "Planet", record, at, Ogre::Quaternion::IDENTITY,
                                hashString("player"));
        objects.emplace_back(made);
        return made;
    }
};

TEST_F(PlanetTest, AtmosphereKeepsItsOwnSizeAndAddsItsSpinToThePlanets)
{
    Planet* made = planet(planetRecord(boxMesh(2.0f), 6.0f));
    EXPECT_EQ(made->getSceneNode()->getScale(), Ogre::Vector3(300.0f));
    EXPECT_TRUE(made->isGravityHop()) << "every planet is a hop point";
    EXPECT_FLOAT_EQ(made->getHealth(), 7000.0f);
    EXPECT_EQ(made->getFaction(), world->getPlayerFaction());
    ASSERT_NE(made->getRigidBody(), nullptr);

    Ogre::SceneNode* shell = made->getAtmosphereNode();
    ASSERT_NE(shell, nullptr);
    EXPECT_EQ(shell->getName(), made->getName() + "atmosphere");
    EXPECT_EQ(shell->getParent(), made->getSceneNode());
    // A child node normally multiplies its parent's scale into its own, which would give 300 * 320
    // = 96000 here.
    EXPECT_EQ(shell->_getDerivedScale(), Ogre::Vector3(320.0f)) << "not the planet's scale times its own";
    ASSERT_NE(made->getAtmosphereEntity(), nullptr);
    EXPECT_EQ(made->getAtmosphereEntity()->getQueryFlags(), 2u) << "unpickable";
    EXPECT_FALSE(made->getAtmosphereEntity()->getCastShadows());

    // Half a second at 4 degrees per second turns the planet by 2 degrees; the shell's own 6
    // degrees per second add 3, so it ends at 5 degrees in the world.
    made->update(0.5f);
    const Ogre::Quaternion planetTurn(Ogre::Degree(2.0f), Ogre::Vector3::UNIT_Y);
    const Ogre::Quaternion shellTurn = planetTurn * Ogre::Quaternion(Ogre::Degree(3.0f), Ogre::Vector3::UNIT_Y);
    EXPECT_TRUE(made->getOrientation().equals(planetTurn, Ogre::Degree(0.01f)));
    EXPECT_TRUE(shell->_getDerivedOrientation().equals(shellTurn, Ogre::Degree(0.01f)));

    // A shell that does not spin of its own still turns with its planet.
    Planet* still = planet(planetRecord(boxMesh(2.0f), 0.0f), Ogre::Vector3(0, 0, 9000));
    still->update(0.5f);
    EXPECT_TRUE(still->getAtmosphereNode()->_getDerivedOrientation().equals(planetTurn, Ogre::Degree(0.01f)));
}

TEST_F(PlanetTest, NoOrAMissingAtmosphereMeshLeavesTheShellOut)
{
    for (const char* mesh : {"", "noSuchShell.mesh"})
    {
        SCOPED_TRACE(mesh);
        // The records list grows with each pass, so the second planet is placed 5000 units from
        // the first.
        Planet* bare = planet(planetRecord(mesh, 6.0f), Ogre::Vector3(0, 5000.0f * static_cast<float>(records.size()), 0));
        EXPECT_EQ(bare->getAtmosphereNode(), nullptr);
        EXPECT_EQ(bare->getAtmosphereEntity(), nullptr);
        EXPECT_NO_THROW(bare->update(1.0f));
    }
    // Deleting a planet takes its shell out of the scene with it.
    Planet* shelled = planet(planetRecord(boxMesh(2.0f), 6.0f), Ogre::Vector3(9000, 0, 0));
    const std::string shell = shelled->getName() + "atmosphere";
    ASSERT_TRUE(scene->hasSceneNode(shell));
    // The planet made last is the last entry, so this deletes exactly that one; its shell's name
    // had to be put together beforehand.
    objects.pop_back();
    EXPECT_FALSE(scene->hasSceneNode(shell));
    EXPECT_FALSE(scene->hasEntity(shell));
}

TEST_F(PlanetTest, SaveElementRoundTripsWithTheSpunOrientationAndFaction)
{
    PhysicalObject* made = world->spawnPlanet("Palm", "Palm World", hashString("planetTerra"),
                                              Ogre::Quaternion(Ogre::Degree(45), Ogre::Vector3::UNIT_Y),
                                              Ogre::Vector3(6000, -400, -9000), hashString("traders"));
    ASSERT_NE(made, nullptr);
    world->update(2.0f);
    const Ogre::Quaternion spun = made->getOrientation();
    std::ostringstream first;
    world->savePlanets(first);
    EXPECT_NE(first.str().find("<factionID attr1=\"traders\"/>"), std::string::npos) << first.str();

    // This frees the spawned planet too, so from here on only the copied orientation and the saved
    // text may be used.
    delete world;
    world = new WorldManager(scene, tacticalScene, &events);
    SaveDocument save(first.str());
    // The text holds only what savePlanets wrote, yet every loader runs, so the others have to
    // cope with finding nothing of theirs.
    loadWorld(*world, &save.document);
    ASSERT_EQ(world->getPlanets().size(), 1u);
    PhysicalObject* loaded = world->getPlanets()[0];
    EXPECT_TRUE(loaded->getOrientation().equals(spun, Ogre::Degree(0.01f)));
    EXPECT_EQ(loaded->getFaction()->getFactionIdText(), "traders");
    std::ostringstream again;
    world->savePlanets(again);
    // Comparing the whole text also covers saved values that have no check of their own above.
    EXPECT_EQ(again.str(), first.str());
}
