// The life cycle, damage effects and the common save element of world objects.
#include <sstream>

#include <btBulletDynamicsCommon.h>
#include <OgreEntity.h>
#include <OgreMaterialManager.h>
#include <OgreSubEntity.h>
#include <rapidxml/rapidxml.hpp>

#include "WorldFixture.h"
#include "common/Faction.h"
#include "common/Livery.h"
#include "common/StringId.h"
#include "data/DefinitionManager.h"
#include "data/MissileDefinition.h"
#include "data/ShipDefinition.h"
#include "data/TurretDefinition.h"
#include "weapons/Turret.h"
#include "world/WorldManager.h"

using namespace worldtest;

// Drives single world objects through damage, death, saving, loading and building, and compares
// the resulting state with exact expected values. The tests of the first fixture make their
// objects directly and call their setters, so each starts from known health and flags. The second
// fixture runs over the game's own definitions instead, because it checks the materials that real
// ships, turrets and missiles receive. Within a test the order of calls matters: later
// expectations build on the health, timers and flags that earlier calls left behind.
class PhysicalObjectTest : public WorldFixture
{
};

TEST_F(PhysicalObjectTest, DamageAndDeathThresholds)
{
    // Each row gives the health before the hit, the damage, the survival flag, then the health and
    // death state expected afterwards.
    struct Case { const char* name; float start; float damage; bool mustSurvive; float health; bool dead; };
    // Death needs health strictly below zero: 100 - 100 leaves 0 and the object lives, while 100 -
    // 100.01 leaves about -0.01 and it dies. With the survival flag the result is raised to at
    // least 10, so 5 - 1 = 4 ends as 10, higher than before the hit, while 100 - 50 = 50 stays.
    const Case cases[] = {
        {"exactly zero is alive", 100, 100, false, 0, false},
        {"any negative health dies", 100, 100.01f, false, -0.01f, true},
        {"must survive floors at a tenth", 100, 5000, true, 10, false},
        {"must survive lifts a low health to the floor", 5, 1, true, 10, false},
        {"must survive above the floor is untouched", 100, 50, true, 50, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A new object for each row keeps a death or a survival flag from reaching the next one.
        PlaceholderObject* object = makeObject(OBJECT_OTHER, Ogre::Vector3::ZERO);
        object->setHealth(c.start);
        object->setMustSurvive(c.mustSurvive);
        object->takeDamage(c.damage, nullptr, Ogre::Vector3(1, 2, 3), Ogre::Quaternion::IDENTITY, nullptr);
        // The comparison has a tolerance because 100 - 100.01f is not exactly -0.01 in float
        // arithmetic.
        EXPECT_NEAR(object->getHealth(), c.health, 1e-3f);
        EXPECT_EQ(object->isDead(), c.dead);
        // The hit is recorded in every row, including the fatal one and those where the floor
        // replaced the result.
        EXPECT_TRUE(object->wasHitForTactical());
        EXPECT_EQ(object->getLastHitPoint(), Ogre::Vector3(1, 2, 3));
    }
}

TEST_F(PhysicalObjectTest, DeadObjectsIgnoreHitsAndFinishAfterTheirDelay)
{
    PlaceholderObject* object = makeObject(OBJECT_OTHER, Ogre::Vector3::ZERO);
    // The delay must outlast the first update below and run out in the second.
    object->setDeathDelay(0.5f);
    object->takeDamage(200, nullptr, Ogre::Vector3::ZERO, Ogre::Quaternion::IDENTITY, nullptr);
    ASSERT_TRUE(object->isDead());
    // Health is already negative here, so the value is remembered rather than assumed to be zero.
    const float health = object->getHealth();
    object->takeDamage(10, nullptr, Ogre::Vector3::ZERO, Ogre::Quaternion::IDENTITY, nullptr);
    EXPECT_EQ(object->getHealth(), health);
    object->applyDamage(10, Ogre::Vector3::ZERO);
    EXPECT_EQ(object->getHealth(), health - 10) << "the contact damage still lands";

    // 0.5 - 0.3 leaves 0.2 seconds, so the object is not finished; the second update takes it to
    // -0.1 and returns true.
    EXPECT_FALSE(object->update(0.3f));
    EXPECT_TRUE(object->update(0.3f)) << "the delay ran below zero";

    PlaceholderObject* killed = makeObject(OBJECT_OTHER, Ogre::Vector3(50, 0, 0));
    // Unlike death by damage, a kill marks the object for removal at once, with no update in
    // between.
    killed->kill();
    EXPECT_TRUE(killed->isRemoveNow());
}

TEST_F(PhysicalObjectTest, DamageEffectLightsBelowItsThresholdAndGoesOutAboveIt)
{
    PlaceholderObject* object = makeObject(OBJECT_OTHER, Ogre::Vector3::ZERO);
    DamagePoint point;
    point.healthPoint = 0.5f;
    object->createDamageEffects({point});
    ASSERT_EQ(object->getDamageEffects().size(), 1u);
    // With a frame of a whole second, each call to updateDamageEffects below is due for a check,
    // so only the health decides the outcome.
    object->setFrameTime(1.0f);

    object->applyDamage(55, Ogre::Vector3::ZERO); // fraction 0.45
    object->updateDamageEffects();
    EXPECT_TRUE(object->getDamageEffects()[0].lit);

    // The factor 1.15 keeps an effect from flickering around its threshold: 1.15 x 0.43 = 0.4945
    // is still below 0.5, but 1.15 x 0.44 = 0.506 is above it.
    object->setHealth(43); // 1.15 x 0.43 < 0.5: stays lit
    object->updateDamageEffects();
    EXPECT_TRUE(object->getDamageEffects()[0].lit);
    object->setHealth(44); // 1.15 x 0.44 > 0.5: out after a second without hits
    object->updateDamageEffects();
    EXPECT_FALSE(object->getDamageEffects()[0].lit);

    // Checked at most once a second.
    object->setFrameTime(0.5f);
    // Health drops from 44 to 34, well below the threshold, yet the first call has gathered only
    // half a second and changes nothing. The second completes the second and lights the effect.
    object->applyDamage(10, Ogre::Vector3::ZERO);
    object->updateDamageEffects();
    EXPECT_FALSE(object->getDamageEffects()[0].lit);
    object->updateDamageEffects();
    EXPECT_TRUE(object->getDamageEffects()[0].lit);
}

TEST_F(PhysicalObjectTest, SaveWritesTheCommonElementInItsExactOrder)
{
    // The fractional and negative coordinates show how numbers are written: 2.5 keeps its
    // fraction, while 1 and -3 carry no decimal point.
    PlaceholderObject* object = makeObject(OBJECT_OTHER, Ogre::Vector3(1, 2.5f, -3));
    std::ostringstream plain;
    object->saveXml(plain);
    const std::string name = object->getName();
    // The survival, critical, objective and active elements are absent here: they are not written
    // while they hold their defaults.
    EXPECT_EQ(plain.str(), "     <name attr1=\"" + name + "\"/>\n"
                           "     <displayName attr1=\"Default Name\"/>\n"
                           "     <position x=\"1\" y=\"2.5\" z=\"-3\"/>\n"
                           "     <orientation w=\"1\" x=\"0\" y=\"0\" z=\"0\"/>\n"
                           "     <faction attr1=\"none\"/>\n"
                           "     <health attr1=\"100\"/>\n"
                           "     <linearVelocity x=\"0\" y=\"0\" z=\"0\"/>\n"
                           "     <angularVelocity x=\"0\" y=\"0\" z=\"0\"/>\n"
                           "     <bGravityHop attr1=\"0\"/>\n");

    // Moves all four optional values off their defaults so that their elements appear; objective
    // code 0 counts as set and is written as destroy_target.
    object->setMustSurvive(true);
    object->setCritical(true);
    object->setObjectiveCode(0);
    object->setActive(false);
    std::ostringstream flagged;
    object->saveXml(flagged);
    const std::string text = flagged.str();
    const size_t health = text.find("<health"), mustSurvive = text.find("<bMustSurvive attr1=\"1\""),
                 linear = text.find("<linearVelocity"), critical = text.find("<bCritical attr1=\"1\""),
                 objective = text.find("<objective attr1=\"destroy_target\""), active = text.find("<bActive attr1=\"0\""),
                 hop = text.find("<bGravityHop");
    // npos is the largest size_t, so once this position is known to be real, the chain of
    // comparisons below also fails if one of the earlier elements is missing.
    ASSERT_NE(active, std::string::npos);
    EXPECT_LT(health, mustSurvive);
    EXPECT_LT(mustSurvive, linear);
    EXPECT_LT(linear, critical);
    EXPECT_LT(critical, objective);
    EXPECT_LT(objective, active);
    EXPECT_LT(active, hop);
}

TEST_F(PhysicalObjectTest, LoadReadsTheKeptElementWithItsDefaults)
{
    // rapidxml parses in place, writing into the text and pointing its nodes at it. The arrays
    // must therefore be writable and outlive the documents and any use of their nodes.
    char sparse[] = "<ship><health attr1=\"42\"/></ship>";
    char full[] = "<ship><health attr1=\"7\"/><bMustSurvive attr1=\"1\"/><linearVelocity x=\"1\" y=\"2\" z=\"3\"/>"
                  "<bCritical attr1=\"1\"/><objective attr1=\"capture\"/><bActive attr1=\"0\"/>"
                  "<bGravityHop attr1=\"1\"/></ship>";
    rapidxml::xml_document<> sparseDoc, fullDoc;
    sparseDoc.parse<0>(sparse);
    fullDoc.parse<0>(full);

    Ship* mover = makeShip(Ogre::Vector3::ZERO);
    PhysicalObject* ship = mover; // the common part alone
    // Set before loading, so that a missing element that leaves the flag alone can be told from
    // one that resets it to false.
    ship->setGravityHop(true);
    ship->keepSaveElement(sparseDoc.first_node());
    ship->loadXml();
    EXPECT_FLOAT_EQ(ship->getHealth(), 42.0f);
    EXPECT_FALSE(ship->isMustSurvive());
    EXPECT_FALSE(ship->isCritical());
    EXPECT_EQ(ship->getObjectiveCode(), NO_OBJECTIVE);
    EXPECT_TRUE(ship->isActive()) << "absent bActive leaves the object active";
    EXPECT_TRUE(ship->isGravityHop()) << "absent bGravityHop leaves the flag";

    // Loads over the same ship, so each value checked below must replace what the sparse element
    // left, such as health 42 becoming 7.
    ship->keepSaveElement(fullDoc.first_node());
    ship->loadXml();
    EXPECT_FLOAT_EQ(ship->getHealth(), 7.0f);
    EXPECT_TRUE(ship->isMustSurvive());
    EXPECT_TRUE(ship->isCritical());
    // The objective is stored as text and read back as a code: capture becomes 6.
    EXPECT_EQ(ship->getObjectiveCode(), 6);
    EXPECT_FALSE(ship->isActive());
    EXPECT_EQ(ship->getLinearVelocity(), Ogre::Vector3(1, 2, 3));
    EXPECT_EQ(mover->getLocalVelocity(), Ogre::Vector3(1, 2, 3)) << "the mover's own velocity setter ran";
}

TEST_F(PhysicalObjectTest, MissingMeshLeavesABareObjectInsteadOfFailing)
{
    ObjectDefinition* record = definition(OBJECT_OTHER);
    record->meshName = "noSuchMesh.mesh";
    PlaceholderObject object(world, "bare", "", record, OBJECT_OTHER, 0);
    ASSERT_NO_THROW(object.build(Ogre::Vector3(5, 0, 0), Ogre::Quaternion::IDENTITY));
    EXPECT_EQ(object.getEntity(), nullptr);
    EXPECT_EQ(object.getSize(), Ogre::Vector3::ZERO);
    EXPECT_EQ(object.getRadius(), 0.0f);
    ASSERT_NE(object.getRigidBody(), nullptr) << "it still takes part in contacts";
    // Bullet gives immovable bodies an inverse mass of zero, so a positive value shows that the
    // missing mesh did not make the object static.
    EXPECT_GT(object.getRigidBody()->getInvMass(), 0.0f) << "and can still be moved";
    EXPECT_EQ(object.getPosition(), Ogre::Vector3(5, 0, 0));
}

class BareBonesTest : public WorldFixture
{
protected:
    // Replaces the base set-up rather than adding to it; the test looks up shipped records such as
    // kvCorvette by name.
    void SetUp() override { setUpOverGameContent(&events); }

    // The headless engine loads no material scripts; a name the scene does not know would not stick.
    static const std::string& known(const std::string& material)
    {
        // Ogre refuses to create a second resource of the same name in a group, hence the check
        // first; an empty name is returned without creating anything.
        auto& materials = Ogre::MaterialManager::getSingleton();
        if (!material.empty() && !materials.resourceExists(material, Ogre::RGN_DEFAULT))
            materials.create(material, Ogre::RGN_DEFAULT);
        return material;
    }
    // Reads the first sub-entity only, which stands for the whole model.
    static std::string materialOf(const Ogre::Entity* entity) { return entity->getSubEntity(0)->getMaterialName(); }
};

// The option reaches the simulation through the world: objects, their turrets and missiles made while it is
// on wear their faction's plain material (turrets and missiles also lit apart), and their own while it is off.
TEST_F(BareBonesTest, TheWorldsOptionChoosesEveryModelsMaterial)
{
    const ShipDefinition* corvette = gameDefinitions().getShip(hashString("kvCorvette"));
    const MissileDefinition* missileRecord = gameDefinitions().getMissile(hashString("kvMissile"));
    ASSERT_NE(corvette, nullptr);
    ASSERT_NE(missileRecord, nullptr);
    // The player's plain material differs from the corvette's own hull (the pirates' would not).
    const std::string& plain = known(world->findFaction(hashString("player"), true)->getBareBonesMaterial());
    // If both names were equal, the hull check could not tell the two settings apart.
    ASSERT_NE(plain, corvette->materialName);
    const TurretDefinition* turretRecord = gameDefinitions().getTurret(hashString("kvLightGunTurret"));
    ASSERT_NE(turretRecord, nullptr) << "the corvette's turret";
    // The models' own materials must exist before anything is spawned, or the full dress pass
    // would not find these names on the entities.
    known(corvette->materialName);
    known(turretRecord->materialName);
    known(missileRecord->materialName);
    for (bool bareBones : {false, true})
    {
        SCOPED_TRACE(bareBones ? "bare bones" : "full dress");
        // Set before the ship and missile are made, since the material is chosen as they are
        // built.
        world->setBareBones(bareBones);
        auto* ship = static_cast<Ship*>(world->spawnShip(uniqueName("ship"), "", hashString("kvCorvette"), false,
                                                         Ogre::Quaternion::IDENTITY, Ogre::Vector3(0, 0, 0),
                                                         hashString("player"), false));
        ASSERT_NE(ship, nullptr);
        ASSERT_NE(ship->getEntity(), nullptr);
        // In full dress the hull wears the faction's livery made from the ship's own material.
        EXPECT_EQ(materialOf(ship->getEntity()), bareBones ? plain : liveryMaterialName(corvette->materialName, "player"));
        const std::vector<Turret*> turrets = ship->getTurretsWithMesh();
        ASSERT_FALSE(turrets.empty()) << "the test needs a ship with a visible turret";
        const Turret* turret = turrets.front();
        EXPECT_EQ(materialOf(turret->getEntity()), bareBones ? plain : turret->getDefinition()->materialName);
        // Ogre lights an entity only where its mask shares a bit with the light's. Masks 1 and 2
        // share none, so lights can be aimed at one group without touching the other.
        EXPECT_EQ(turret->getEntity()->getLightMask(), bareBones ? 2u : 1u);

        PhysicalObject* missile = shippedMissile("player", Ogre::Vector3(0, 500, 0));
        ASSERT_NE(missile, nullptr);
        ASSERT_NE(missile->getEntity(), nullptr);
        // In full dress a missile wears its record's own material, as the turret does, and not a
        // livery made from it like the hull.
        EXPECT_EQ(materialOf(missile->getEntity()), bareBones ? plain : missileRecord->materialName);
        EXPECT_EQ(missile->getEntity()->getLightMask(), bareBones ? 2u : 1u);
        world->destroyObject(ship, true, true);
    }
}
