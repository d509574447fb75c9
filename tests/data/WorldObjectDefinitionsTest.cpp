/*
 * Checks that sun, planet, gate, asteroid, debris and cargo pod definitions come out of their XML
 * elements with the right values. The first group of tests parses a snippet into a Document,
 * passes its top node to a definition's constructor and compares the fields, covering defaults,
 * derived values, grouped elements and settings that the data cannot change. The second group
 * gives expectEveryField a table per definition, pairing an element with the field it must reach
 * and the value expected there, plus a lambda that builds the definition. The tests share no
 * state, so they can run in any order.
 */
#include <gtest/gtest.h>

#include "common/StringId.h"
#include "data/AsteroidDefinition.h"
#include "data/CargoPodDefinition.h"
#include "data/DebrisDefinition.h"
#include "data/GateDefinition.h"
#include "data/PlanetDefinition.h"
#include "data/SunDefinition.h"
#include "DataTestSupport.h"
#include "FieldTable.h"

using kvtest::Document;
using kvtest::LogCapture;

namespace {

// When the data gives no flareSize, it is derived as 1.15 times scale: the default scale of 100
// gives 115.
TEST(SunDefinition, DefaultsAndDerivedFlareSize)
{
    // The one element here tries to turn isMassInfinite off. The last check of this block expects
    // true all the same, because a sun's mass does not follow the data; the other fields show
    // their defaults.
    Document empty(R"(<isMassInfinite attr1="0"/>)");
    const SunDefinition d(empty.top());
    EXPECT_EQ(d.objectType, 0);
    EXPECT_EQ(d.sunType, 0);
    EXPECT_FLOAT_EQ(d.scale, 100.0f);
    EXPECT_FLOAT_EQ(d.flareSize, 115.0f);
    EXPECT_FLOAT_EQ(d.rotateSpeed, 5.0f);
    EXPECT_EQ(d.billboardFlareColor, Ogre::ColourValue(1, 1, 0, 1));
    EXPECT_EQ(d.diffuseColor, Ogre::ColourValue::White);
    EXPECT_TRUE(d.bGravityHop);
    EXPECT_TRUE(d.isMassInfinite);

    struct Case { const char* xml; float flareSize; };
    // A scale of 200 with no flare size gives 200 * 1.15 = 230. An explicit 50 is taken as it
    // stands, whether it comes before or after scale, so the derivation must not depend on element
    // order.
    const Case cases[] = {
        {R"(<scale attr1="200"/>)", 230.0f},
        {R"(<scale attr1="200"/><flareSize attr1="50"/>)", 50.0f},
        {R"(<flareSize attr1="50"/><scale attr1="900"/>)", 50.0f},
    };
    for (const Case& c : cases)
    {
        Document doc(c.xml);
        // The snippet is added to the failure message because the cases share this one line and
        // could not be told apart otherwise.
        EXPECT_FLOAT_EQ(SunDefinition(doc.top()).flareSize, c.flareSize) << c.xml;
    }
}

// The type is a word in the file and a number in the field: physical_sun becomes 2 here, flare_sun
// becomes 1 in the table further down, and a missing element leaves 0.
TEST(SunDefinition, ReadsTypeAndColours)
{
    Document doc(R"(<sunType attr1="physical_sun"/><billboardFlareMaterial attr1="Kv/Sun"/>
        <diffuseColor r="0.5" g="0.25" b="0" a="1"/><bGravityHop attr1="0"/>)");
    const SunDefinition d(doc.top());
    EXPECT_EQ(d.sunType, 2);
    EXPECT_EQ(d.billboardFlareMaterial, "Kv/Sun");
    EXPECT_EQ(d.diffuseColor, Ogre::ColourValue(0.5f, 0.25f, 0.0f, 1.0f));
    EXPECT_FALSE(d.bGravityHop); // the file may turn the hop point off
}

// A rotateSpeed in the file is raised by one, so 4 becomes 5, while a missing one leaves 3. The
// atmosphere takes its unset values from the planet: its scale is 2.1 times the planet's, so 500
// gives 1050, and its spin is the planet's spin after the raise.
TEST(PlanetDefinition, RaisedSpinAndAtmosphere)
{
    struct Case { const char* xml; float rotate, atmosphereScale, atmosphereRotate; };
    // Explicit atmosphere values are used unchanged. In the third case the planet turns at 5 but
    // the atmosphere at exactly 1, so the raise applies to the planet's own element only.
    const Case cases[] = {
        {"", 3.0f, 2100.0f, 3.0f},
        {R"(<scale attr1="500"/><rotateSpeed attr1="4"/>)", 5.0f, 1050.0f, 5.0f},
        {R"(<scale attr1="500"/><rotateSpeed attr1="4"/><atmosphereRotateSpeed attr1="1"/>)", 5.0f, 1050.0f, 1.0f},
        {R"(<scale attr1="500"/><atmosphereScale attr1="520"/>)", 3.0f, 520.0f, 3.0f},
    };
    for (const Case& c : cases)
    {
        Document doc(c.xml);
        const PlanetDefinition d(doc.top());
        EXPECT_FLOAT_EQ(d.rotateSpeed, c.rotate) << c.xml;
        EXPECT_FLOAT_EQ(d.atmosphereScale, c.atmosphereScale) << c.xml;
        EXPECT_FLOAT_EQ(d.atmosphereRotateSpeed, c.atmosphereRotate) << c.xml;
    }
    // Naming a mesh does not fill in a material, which stays empty. The isMassInfinite element is
    // ignored here as it is for suns.
    Document doc(R"(<atmosphereMeshName attr1="kvAtmosphere.mesh"/><isMassInfinite attr1="0"/>)");
    const PlanetDefinition d(doc.top());
    EXPECT_EQ(d.objectType, 1);
    EXPECT_EQ(d.atmosphereMeshName, "kvAtmosphere.mesh");
    EXPECT_TRUE(d.atmosphereMaterial.empty());
    EXPECT_TRUE(d.isMassInfinite);
    EXPECT_TRUE(d.bGravityHop);
}

// Sounds are stored as hashes of their names, for the defaults as well as for names from the file,
// so the checks compare against hashString and not against text.
TEST(GateDefinition, DefaultsAndCollisionGroup)
{
    Document empty("");
    const GateDefinition d(empty.top());
    EXPECT_EQ(d.objectType, 3);
    EXPECT_TRUE(d.bGravityHop);
    EXPECT_FLOAT_EQ(d.spawnTimer, 500.0f);
    EXPECT_EQ(d.gateInParticleSystem, "kvp_gate_in");
    EXPECT_EQ(d.gateOutParticleSystem, "kvp_gate_out");
    EXPECT_FLOAT_EQ(d.startShipPosition, 750.0f);
    EXPECT_EQ(d.gateActiveSound, hashString("gateActive00"));
    EXPECT_EQ(d.gateEnterSound, hashString("gDriveEnter00"));
    EXPECT_EQ(d.gateExitSound, hashString("gDriveExit00"));

    // The collision size counts only inside its gateCollision group. The enter sound beside the
    // group shows that a default can be replaced by the file.
    Document grouped(R"(<gateCollision><gateCollisionSize x="10" y="20" z="5"/></gateCollision>
        <gateEnterSound attr1="whoosh"/>)");
    const GateDefinition g(grouped.top());
    EXPECT_EQ(g.gateCollisionSize, Ogre::Vector3(10, 20, 5));
    EXPECT_EQ(g.gateEnterSound, hashString("whoosh"));

    // The same size element outside the group is ignored and the field stays at zero, so moving it
    // out of the group in a data file would silently lose the size.
    Document loose(R"(<gateCollisionSize x="10" y="20" z="5"/>)");
    EXPECT_EQ(GateDefinition(loose.top()).gateCollisionSize, Ogre::Vector3::ZERO);
}

// Babies are read from repeated groups, and an entry is kept only if it names an asteroid. Of the
// three here, the second has just a lifeTimer, so the third becomes babies[1].
TEST(AsteroidDefinition, BabiesDeathSpawnAndOre)
{
    Document doc(R"(<babySpawnDamage attr1="70"/><babyExplosionID attr1="pop"/>
        <baby><asteroidID attr1="small"/><lifeTimer attr1="30.7"/></baby>
        <baby><lifeTimer attr1="5"/></baby>
        <baby><asteroidID attr1="ore"/><linearVelocity x="1" y="1" z="1"/></baby>
        <deathSpawn><asteroidID attr1="a"/><asteroidID attr1="b"/><asteroidID attr1="c"/></deathSpawn>
        <asteroidType attr1="ore"/>)");
    const AsteroidDefinition d(doc.top());
    EXPECT_EQ(d.objectType, 9);
    EXPECT_FALSE(d.bGravityHop);
    EXPECT_FLOAT_EQ(d.babySpawnDamage, 70.0f);
    EXPECT_EQ(d.babyExplosionID, hashString("pop"));
    ASSERT_EQ(d.babies.size(), 2u); // the entry without an asteroid is dropped
    EXPECT_EQ(d.babies[0].asteroidID, hashString("small"));
    // The timer is a whole number, and 30.7 is cut down to 30, not rounded up to 31.
    EXPECT_EQ(d.babies[0].lifeTimer, 30);
    // This entry gives no velocity, so it gets the default of (3, 3, 10); the next one brings its
    // own.
    EXPECT_EQ(d.babies[0].linearVelocity, Ogre::Vector3(3, 3, 10));
    EXPECT_EQ(d.babies[1].asteroidID, hashString("ore"));
    EXPECT_EQ(d.babies[1].linearVelocity, Ogre::Vector3(1, 1, 1));
    // Only the first two deathSpawn asteroids are kept, so c is dropped. The extra parentheses are
    // needed because the preprocessor would otherwise split the macro's arguments at the comma
    // inside the braces.
    EXPECT_EQ(d.deathSpawn, (std::vector<int>{hashString("a"), hashString("b")}));
    EXPECT_EQ(d.deathLinearVelocity, Ogre::Vector3(1, 5, 1));
    EXPECT_EQ(d.asteroidType, 1);
    // An asteroid of type ore with no oreValue of its own is worth 50.
    EXPECT_EQ(d.oreValue, 50);
    // Reading uses the baby elements up: none are left in the document afterwards, so a second
    // definition built from the same document would not find them.
    EXPECT_EQ(doc.count("baby"), 0);

    struct Case { const char* xml; int oreValue; };
    // The 50 is a fallback for type ore alone: a mineable asteroid stays at 0, an explicit 120
    // beats the fallback, and a value of 7 is kept even when no type is given.
    const Case cases[] = {
        {R"(<asteroidType attr1="mineable"/>)", 0},
        {R"(<asteroidType attr1="ore"/><oreValue attr1="120"/>)", 120},
        {R"(<oreValue attr1="7"/>)", 7},
    };
    for (const Case& c : cases)
    {
        Document other(c.xml);
        EXPECT_EQ(AsteroidDefinition(other.top()).oreValue, c.oreValue) << c.xml;
    }
}

// Type words are case-sensitive, so "Ore" does not match ore. It falls back to type 0, and the ore
// value therefore stays at 0 and not at 50.
TEST(AsteroidDefinition, UnknownTypeWordIsMineableAndLogged)
{
    Document doc(R"(<asteroidType attr1="Ore"/>)");
    // The capture has to exist before the definition is built, since the message is logged during
    // construction.
    LogCapture log;
    const AsteroidDefinition d(doc.top(), "Data/Asteroids/rock.xml");
    EXPECT_EQ(d.asteroidType, 0);
    EXPECT_EQ(d.oreValue, 0);
    // The message must carry both the file path passed to the constructor and the rejected word in
    // quotes, so that whoever edits the data can find the entry.
    EXPECT_NE(log.text().find("Data/Asteroids/rock.xml"), std::string::npos);
    EXPECT_NE(log.text().find("\"Ore\""), std::string::npos);
}

// minimumMomentum is a whole number, so 4.8 is cut to 4, and minimumRotation is 1 when the file
// leaves it out. One damage group yields one damage point.
TEST(DebrisDefinition, FieldsDeathAndDamagePoints)
{
    Document doc(R"(<timeToLive attr1="30"/><minimumMomentum attr1="4.8"/><bShowInTactical attr1="1"/>
        <damage><systemName attr1="Kv/DamageSmoke"/></damage><explosionID attr1="poof"/>)");
    const DebrisDefinition d(doc.top());
    EXPECT_EQ(d.objectType, 12);
    EXPECT_FLOAT_EQ(d.timeToLive, 30.0f);
    EXPECT_EQ(d.minimumMomentum, 4);
    EXPECT_EQ(d.minimumRotation, 1);
    EXPECT_TRUE(d.bShowInTactical);
    ASSERT_EQ(d.damagePoints.size(), 1u);
    EXPECT_EQ(d.damagePoints[0].systemName, "Kv/DamageSmoke");
    EXPECT_EQ(d.explosionID, hashString("poof"));
}

// A pod can always be moved: the file asks for infinite mass and the field still ends up false.
// The collision shape word trimesh becomes 1.
TEST(CargoPodDefinition, CargoMoverAndAlwaysMovable)
{
    Document doc(R"(<collisionShape attr1="trimesh"/><isMassInfinite attr1="1"/><cruiseSpeed attr1="20"/>
        <cargoBay><cargoBayType attr1="crew"/><maxAmount attr1="25"/></cargoBay>
        <cargoBay><cargoBayType attr1="ore"/><maxAmount attr1="900"/></cargoBay>)");
    const CargoPodDefinition d(doc.top());
    EXPECT_EQ(d.objectType, 7);
    EXPECT_EQ(d.collisionShape, 1);
    EXPECT_FALSE(d.isMassInfinite);
    EXPECT_FLOAT_EQ(d.cruiseSpeed, 20.0f);
    EXPECT_EQ(d.cargo.cargoBayType, 3); // the first bay only
    EXPECT_EQ(d.cargo.maxAmount, 25);

    Document empty("");
    const CargoPodDefinition none(empty.top());
    EXPECT_EQ(none.cargo.cargoBayType, 1); // a food load of nothing
    EXPECT_EQ(none.cargo.maxAmount, 0);
}

} // namespace

// ---- Every element reaches its field ----

namespace {

using kvtest::FieldRow;

// Values in the table differ from the defaults checked above, such as a scale of 200 against 100,
// so an element that is never read shows up as a failure. The channels of the flare and diffuse
// colours are all different, which exposes a swap.
TEST(SunDefinition, EveryElementReachesItsField)
{
    const std::vector<FieldRow<SunDefinition>> rows = {
        KV_FIELD(R"(<name attr1="Helios"/>)", name, "Helios"),
        KV_FIELD(R"(<health attr1="5000"/>)", health, 5000.0f),
        KV_FIELD(R"(<sunType attr1="flare_sun"/>)", sunType, 1),
        KV_FIELD(R"(<scale attr1="200"/>)", scale, 200.0f),
        KV_FIELD(R"(<rotateSpeed attr1="7"/>)", rotateSpeed, 7.0f),
        KV_FIELD(R"(<billboardFlareMaterial attr1="Kv/Flare"/>)", billboardFlareMaterial, "Kv/Flare"),
        KV_FIELD(R"(<flareSize attr1="50"/>)", flareSize, 50.0f),
        KV_FIELD(R"(<billboardFlareColor r="0.5" g="0.25" b="1" a="0.75"/>)", billboardFlareColor,
                 Ogre::ColourValue(0.5f, 0.25f, 1, 0.75f)),
        KV_FIELD(R"(<diffuseColor r="0.25" g="0.5" b="0.75" a="1"/>)", diffuseColor,
                 Ogre::ColourValue(0.25f, 0.5f, 0.75f, 1)),
        KV_FIELD(R"(<specularColor r="0.75" g="0.5" b="0.25" a="0.5"/>)", specularColor,
                 Ogre::ColourValue(0.75f, 0.5f, 0.25f, 0.5f)),
    };
    kvtest::expectEveryField(rows, [](XmlNode* top) { return SunDefinition(top); });
}

// atmosphereRotateSpeed arrives as 1.5, without the extra one that rotateSpeed gets. The 520
// likewise replaces the derived atmosphere scale.
TEST(PlanetDefinition, EveryElementReachesItsField)
{
    const std::vector<FieldRow<PlanetDefinition>> rows = {
        KV_FIELD(R"(<name attr1="Terra"/>)", name, "Terra"),
        KV_FIELD(R"(<health attr1="9000"/>)", health, 9000.0f),
        KV_FIELD(R"(<scale attr1="500"/>)", scale, 500.0f),
        KV_FIELD(R"(<rotateSpeed attr1="4"/>)", rotateSpeed, 5.0f), // one more than the file says
        KV_FIELD(R"(<atmosphereMeshName attr1="kvAtmosphere.mesh"/>)", atmosphereMeshName, "kvAtmosphere.mesh"),
        KV_FIELD(R"(<atmosphereMaterial attr1="Kv/Air"/>)", atmosphereMaterial, "Kv/Air"),
        KV_FIELD(R"(<atmosphereScale attr1="520"/>)", atmosphereScale, 520.0f),
        KV_FIELD(R"(<atmosphereRotateSpeed attr1="1.5"/>)", atmosphereRotateSpeed, 1.5f),
    };
    kvtest::expectEveryField(rows, [](XmlNode* top) { return PlanetDefinition(top); });
}

// The collision size uses the group form of the macro because the element is only read inside
// gateCollision. The three sounds have different words, so a mix-up between them would be noticed.
TEST(GateDefinition, EveryElementReachesItsField)
{
    const std::vector<FieldRow<GateDefinition>> rows = {
        KV_FIELD(R"(<name attr1="Gate One"/>)", name, "Gate One"),
        KV_FIELD(R"(<health attr1="800"/>)", health, 800.0f),
        KV_FIELD(R"(<spawnTimer attr1="120"/>)", spawnTimer, 120.0f),
        KV_FIELD(R"(<gateInParticleSystem attr1="Kv/GateIn"/>)", gateInParticleSystem, "Kv/GateIn"),
        KV_FIELD(R"(<gateOutParticleSystem attr1="Kv/GateOut"/>)", gateOutParticleSystem, "Kv/GateOut"),
        KV_GROUP_FIELD("gateCollision", R"(<gateCollisionSize x="10" y="20" z="5"/>)", gateCollisionSize,
                       Ogre::Vector3(10, 20, 5)),
        KV_FIELD(R"(<startShipPosition attr1="900"/>)", startShipPosition, 900.0f),
        KV_FIELD(R"(<gateActiveSound attr1="hum"/>)", gateActiveSound, hashString("hum")),
        KV_FIELD(R"(<gateEnterSound attr1="whoosh"/>)", gateEnterSound, hashString("whoosh")),
        KV_FIELD(R"(<gateExitSound attr1="pop"/>)", gateExitSound, hashString("pop")),
    };
    kvtest::expectEveryField(rows, [](XmlNode* top) { return GateDefinition(top); });
}

TEST(AsteroidDefinition, EveryElementReachesItsField)
{
    // The rows reach into the list with at(0), which throws on an empty list where operator[]
    // would be undefined. The parentheses around the deathSpawn vector keep its comma from
    // splitting the macro's arguments.
    const std::vector<FieldRow<AsteroidDefinition>> rows = {
        KV_FIELD(R"(<name attr1="Rock"/>)", name, "Rock"),
        KV_FIELD(R"(<health attr1="300"/>)", health, 300.0f),
        KV_FIELD(R"(<deathTimer attr1="1.5"/>)", deathTimer, 1.5f),
        KV_FIELD(R"(<bShowInTactical attr1="1"/>)", bShowInTactical, true),
        KV_FIELD(R"(<babySpawnDamage attr1="70"/>)", babySpawnDamage, 70.0f),
        KV_GROUP_FIELD("baby", R"(<asteroidID attr1="pebble"/>)", babies.at(0).asteroidID, hashString("pebble")),
        KV_GROUP_FIELD("baby", R"(<lifeTimer attr1="30"/>)", babies.at(0).lifeTimer, 30),
        KV_GROUP_FIELD("baby", R"(<linearVelocity x="1" y="2" z="4"/>)", babies.at(0).linearVelocity,
                       Ogre::Vector3(1, 2, 4)),
        KV_FIELD(R"(<babyExplosionID attr1="crumble"/>)", babyExplosionID, hashString("crumble")),
        KV_GROUP_FIELD("deathSpawn", R"(<asteroidID attr1="a"/><asteroidID attr1="b"/>)", deathSpawn,
                       (std::vector<int>{hashString("a"), hashString("b")})),
        KV_FIELD(R"(<deathLinearVelocity x="2" y="3" z="4"/>)", deathLinearVelocity, Ogre::Vector3(2, 3, 4)),
        KV_FIELD(R"(<asteroidType attr1="ore"/>)", asteroidType, 1),
        KV_FIELD(R"(<oreValue attr1="120"/>)", oreValue, 120),
    };
    kvtest::expectEveryField(rows, [](XmlNode* top) { return AsteroidDefinition(top); });
}

TEST(DebrisDefinition, EveryElementReachesItsField)
{
    // The damage row writes its group out in the snippet and checks the name inside the first
    // damage point. minimumRotation is 3 here because 1 is its default and would prove nothing.
    const std::vector<FieldRow<DebrisDefinition>> rows = {
        KV_FIELD(R"(<name attr1="Scrap"/>)", name, "Scrap"),
        KV_FIELD(R"(<health attr1="30"/>)", health, 30.0f),
        KV_FIELD(R"(<deathTimer attr1="1.5"/>)", deathTimer, 1.5f),
        KV_FIELD(R"(<damage><systemName attr1="Kv/Smoke"/></damage>)", damagePoints.at(0).systemName, "Kv/Smoke"),
        KV_FIELD(R"(<bShowInTactical attr1="1"/>)", bShowInTactical, true),
        KV_FIELD(R"(<timeToLive attr1="30"/>)", timeToLive, 30.0f),
        KV_FIELD(R"(<minimumMomentum attr1="4"/>)", minimumMomentum, 4),
        KV_FIELD(R"(<minimumRotation attr1="3"/>)", minimumRotation, 3),
    };
    kvtest::expectEveryField(rows, [](XmlNode* top) { return DebrisDefinition(top); });
}

TEST(CargoPodDefinition, EveryElementReachesItsField)
{
    // Crew (3) and 25 differ from what a pod without a bay holds, type 1 and amount 0, so these
    // rows fail if the bay is not read.
    const std::vector<FieldRow<CargoPodDefinition>> rows = {
        KV_FIELD(R"(<name attr1="Pod"/>)", name, "Pod"),
        KV_FIELD(R"(<health attr1="40"/>)", health, 40.0f),
        KV_FIELD(R"(<deathTimer attr1="1.5"/>)", deathTimer, 1.5f),
        KV_FIELD(R"(<damage><systemName attr1="Kv/Smoke"/></damage>)", damagePoints.at(0).systemName, "Kv/Smoke"),
        KV_FIELD(R"(<cruiseSpeed attr1="20"/>)", cruiseSpeed, 20.0f),
        KV_GROUP_FIELD("cargoBay", R"(<cargoBayType attr1="crew"/>)", cargo.cargoBayType, 3),
        KV_GROUP_FIELD("cargoBay", R"(<maxAmount attr1="25"/>)", cargo.maxAmount, 25),
    };
    kvtest::expectEveryField(rows, [](XmlNode* top) { return CargoPodDefinition(top); });
}

} // namespace
