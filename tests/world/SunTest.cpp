// Suns by type (light, flare, body, spin) and the sun keep a map asks for.
#include <rapidxml/rapidxml.hpp>

#include <OgreBillboard.h>
#include <OgreBillboardSet.h>
#include <OgreEntity.h>
#include <OgreLight.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>
#include <btBulletDynamicsCommon.h>

#include "SaveDriver.h"
#include "WorldFixture.h"
#include "common/SceneQueries.h"
#include "common/StringId.h"
#include "data/SunDefinition.h"
#include "world/PhysicsWorld.h"
#include "world/Sun.h"
#include "world/WorldManager.h"

using namespace worldtest;

// Makes suns from records filled in by hand. A sun goes into the fixture's objects list and its
// record into records, and TearDown empties objects first, so a record outlives the sun made from
// it.
class SunTest : public WorldFixture
{
protected:
    void SetUp() override
    {
        gameDefinitions();
        addGeneratedMeshes();
        WorldFixture::SetUp();
    }
    SunDefinition* sunRecord(int type, const std::string& flareMaterial, const std::string& mesh)
    {
        // The constructor takes an XML document. An empty one holds no elements, so the values a
        // test relies on are set one by one below.
        rapidxml::xml_document<char> empty;
        auto record = std::make_unique<SunDefinition>(&empty);
        record->sunType = type;
        record->billboardFlareMaterial = flareMaterial;
        record->meshName = mesh;
        record->collisionShape = 4; // sphere
        record->isMassInfinite = true;
        record->scale = 50.0f;
        record->flareSize = 70.0f;
        record->rotateSpeed = 10.0f;
        record->health = 5000.0f;
        record->billboardFlareColor = Ogre::ColourValue(0.1f, 0.2f, 0.3f, 0.4f);
        record->diffuseColor = Ogre::ColourValue(0.9f, 0.5f, 0.25f);
        record->specularColor = Ogre::ColourValue(0.5f, 0.5f, 0.1f);
        // The pointer is taken before the move, which leaves record empty. It stays valid while
        // the list grows, because the vector moves the owners and not the definitions.
        SunDefinition* kept = record.get();
        records.push_back(std::move(record));
        return kept;
    }
    Sun* sun(const SunDefinition* record, const Ogre::Vector3& at)
    {
        auto* made = new Sun(world, uniqueName("sun"), "Sun", record, at);
        // The newest sun is last in the list, which lets a test destroy it with pop_back.
        objects.emplace_back(made);
        return made;
    }
};

TEST_F(SunTest, EachTypeShowsItsPartsAndOnlyPhysicalSunsTurn)
{
    struct Case
    {
        const char* name;
        int type;
        const char* flare;
        const char* mesh;
        bool hasFlare;
        bool hasBody;
    };
    // The table keeps plain character pointers into this string, so it has to live as long as the
    // table does.
    const std::string box = boxMesh(10.0f);
    const Case cases[] = {
        {"an invisible sun is only its light", SUN_INVISIBLE, "Kv/SunFlare", box.c_str(), false, false},
        {"a flare sun has a flare and no body", SUN_FLARE, "Kv/SunFlare", box.c_str(), true, false},
        {"a flare sun without flare material shows nothing", SUN_FLARE, "", box.c_str(), false, false},
        {"a physical sun has flare and body", SUN_PHYSICAL, "Kv/SunFlare", box.c_str(), true, true},
        {"a physical sun without mesh has no body", SUN_PHYSICAL, "Kv/SunFlare", "", true, false},
    };
    float x = 0.0f;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The suns stay alive together until TearDown. A box of edge 10 at scale 50 is 500 wide,
        // so steps of 1000 along x keep them apart.
        const Ogre::Vector3 at(x += 1000.0f, 50.0f, -200.0f);
        Sun* made = sun(sunRecord(c.type, c.flare, c.mesh), at);
        EXPECT_EQ(made->getSunType(), c.type);
        EXPECT_FLOAT_EQ(made->getHealth(), 5000.0f);
        EXPECT_EQ(made->getSceneNode()->getScale(), Ogre::Vector3(50.0f));

        Ogre::Light* light = made->getLight();
        ASSERT_NE(light, nullptr);
        EXPECT_EQ(light->getName(), made->getName() + "SunLight");
        EXPECT_EQ(light->getType(), Ogre::Light::LT_POINT);
        EXPECT_TRUE(light->getCastShadows());
        EXPECT_EQ(light->getDiffuseColour(), Ogre::ColourValue(0.9f, 0.5f, 0.25f));
        EXPECT_EQ(light->getSpecularColour(), Ogre::ColourValue(0.5f, 0.5f, 0.1f));
        EXPECT_FLOAT_EQ(light->getAttenuationRange(), 1.0e7f);
        EXPECT_FLOAT_EQ(light->getAttenuationConstant(), 1.0f) << "0 would light everything white";
        EXPECT_EQ(light->getParentSceneNode(), made->getSceneNode());

        EXPECT_EQ(made->getFlareSet() != nullptr, c.hasFlare);
        if (c.hasFlare)
        {
            EXPECT_EQ(made->getFlareSet()->getName(), made->getName() + "SunFlare");
            EXPECT_EQ(made->getFlareSet()->getParentSceneNode(), scene->getRootSceneNode())
                << "the sun's scale must not grow the flare";
            EXPECT_EQ(made->getFlareSet()->getQueryFlags(), 2u) << "unpickable";
            ASSERT_NE(made->getFlare(), nullptr);
            // The set hangs from the root node, so the billboard's own position is a world
            // position and has to equal the sun's.
            EXPECT_EQ(made->getFlare()->getPosition(), at);
            EXPECT_FLOAT_EQ(made->getFlare()->getOwnWidth(), 70.0f);
            EXPECT_EQ(made->getFlare()->getColour(), Ogre::ColourValue(0.1f, 0.2f, 0.3f, 0.4f));
        }
        EXPECT_EQ(made->getEntity() != nullptr, c.hasBody);
        EXPECT_EQ(made->getRigidBody() != nullptr, c.hasBody) << "no body, no contacts";
        if (c.hasBody)
            EXPECT_EQ(made->getRigidBody()->getInvMass(), 0.0f);

        // The turn follows the frame time: 10 degrees a second for 0.5 s makes 5 degrees. The step
        // is multiplied on the right, so it turns about the sun's own y axis. For the other types
        // the expected orientation is the one read here.
        const Ogre::Quaternion before = made->getOrientation();
        made->update(0.5f);
        EXPECT_FLOAT_EQ(made->getFrameTime(), 0.5f);
        const Ogre::Quaternion expected =
            c.type == SUN_PHYSICAL ? before * Ogre::Quaternion(Ogre::Degree(5.0f), Ogre::Vector3::UNIT_Y) : before;
        EXPECT_TRUE(made->getOrientation().equals(expected, Ogre::Degree(0.01f)));
    }
}

// The fill lights the faces the sun cannot see, whatever the sun's spin, and never darkens anything.
TEST_F(SunTest, FillLightShinesFromTheFarSideWithoutShadowsAndGoesWithTheSun)
{
    Sun* made = sun(sunRecord(SUN_PHYSICAL, "Kv/SunFlare", boxMesh(10.0f)), Ogre::Vector3(0, 3000, -4000));
    Ogre::Light* fill = made->getFillLight();
    ASSERT_NE(fill, nullptr);
    EXPECT_EQ(fill->getType(), Ogre::Light::LT_DIRECTIONAL);
    EXPECT_FALSE(fill->getCastShadows());
    EXPECT_EQ(fill->getSpecularColour(), Ogre::ColourValue::Black);
    const Ogre::ColourValue sunColour = made->getLight()->getDiffuseColour();
    EXPECT_GT(fill->getDiffuseColour().r, 0.0f);
    EXPECT_LT(fill->getDiffuseColour().r, sunColour.r * 0.5f) << "a weak fill, not a second sun";
    // The unit vector from the origin to the sun: (0, 3000, -4000) is 5000 long, which gives (0,
    // 0.6, -0.8). Light travelling that way reaches the faces turned away from the sun.
    const Ogre::Vector3 away(0.0f, 0.6f, -0.8f);
    EXPECT_TRUE(fill->getDerivedDirection().positionEquals(away, 1e-4f)) << fill->getDerivedDirection();
    // At 10 degrees a second this turns the sun by 100 degrees. A fill that followed the turn
    // would show about -0.79 in x, far outside the tolerance.
    made->update(10.0f);
    EXPECT_TRUE(fill->getDerivedDirection().positionEquals(away, 1e-4f)) << "the sun's spin swung the fill";

    // Copied first, because pop_back destroys the sun and leaves made dangling.
    const std::string name = made->getName();
    objects.pop_back();
    EXPECT_FALSE(scene->hasLight(name + "SunFill"));
}

TEST_F(SunTest, DeletingASunTakesItsLightAndFlareFromTheScene)
{
    Sun* made = sun(sunRecord(SUN_PHYSICAL, "Kv/SunFlare", boxMesh(10.0f)), Ogre::Vector3(0, 0, -5000));
    const std::string name = made->getName();
    objects.pop_back();
    EXPECT_FALSE(scene->hasLight(name + "SunLight"));
    EXPECT_FALSE(scene->hasBillboardSet(name + "SunFlare"));
    EXPECT_FALSE(scene->hasSceneNode(name));
    // The sun had the one body this test put in the world, so a count above zero means that it was
    // left behind.
    EXPECT_EQ(world->getPhysicsWorld()->bodyCount(), 0u);
}

TEST_F(SunTest, SunKeepIsAFixedScaledStructureThatASaveBringsBack)
{
    SaveDocument map("<bHasSunKeep attr1=\"1\"/>");
    world->loadMap(&map.document);
    PhysicalObject* keep = world->getSunKeep();
    ASSERT_NE(keep, nullptr);
    EXPECT_EQ(keep->getType(), OBJECT_SUN_KEEP);
    EXPECT_EQ(keep->getDisplayName(), "Sun Gate");
    EXPECT_EQ(keep->getSceneNode()->getScale(), Ogre::Vector3(3.0f));
    ASSERT_NE(keep->getEntity(), nullptr);
    EXPECT_EQ(keep->getEntity()->getQueryFlags(), 1u) << "pickable";
    ASSERT_NE(keep->getRigidBody(), nullptr);
    EXPECT_EQ(keep->getRigidBody()->getInvMass(), 0.0f);
    EXPECT_EQ(keep->getRigidBody()->getCollisionShape()->getShapeType(), TRIANGLE_MESH_SHAPE_PROXYTYPE);
    EXPECT_EQ(keep->getRigidBody()->getCollisionShape()->getLocalScaling(), btVector3(3, 3, 3))
        << "the body as large as the structure shown";

    const std::string saved = saveWorld(*world);
    // The keep's name must be missing from the save, yet the loaded world has a keep of that name,
    // so loading makes it anew instead of restoring a saved object.
    EXPECT_EQ(saved.find("sunGate"), std::string::npos) << "the keep itself is not saved";
    // The old world goes first because both worlds use the same two scenes, where node names must
    // be unique. The new one is put in the fixture's pointer so that TearDown deletes it. From
    // here on keep points at a destroyed object.
    delete world;
    world = new WorldManager(scene, tacticalScene, &events);
    SaveDocument save(saved);
    loadWorld(*world, &save.document);
    ASSERT_NE(world->getSunKeep(), nullptr);
    EXPECT_EQ(world->getSunKeep()->getName(), "sunGate");
}
