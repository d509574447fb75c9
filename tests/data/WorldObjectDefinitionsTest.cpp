#include <gtest/gtest.h>

#include "common/StringId.h"
#include "data/AsteroidDefinition.h"
#include "data/CargoPodDefinition.h"
#include "data/DebrisDefinition.h"
#include "data/GateDefinition.h"
#include "data/PlanetDefinition.h"
#include "data/SunDefinition.h"
#include "DataTestSupport.h"

using kvtest::Document;
using kvtest::LogCapture;

namespace {

TEST(SunDefinition, DefaultsAndDerivedFlareSize)
{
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
    const Case cases[] = {
        {R"(<scale attr1="200"/>)", 230.0f},
        {R"(<scale attr1="200"/><flareSize attr1="50"/>)", 50.0f},
        {R"(<flareSize attr1="50"/><scale attr1="900"/>)", 50.0f},
    };
    for (const Case& c : cases)
    {
        Document doc(c.xml);
        EXPECT_FLOAT_EQ(SunDefinition(doc.top()).flareSize, c.flareSize) << c.xml;
    }
}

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

TEST(PlanetDefinition, RaisedSpinAndAtmosphere)
{
    struct Case { const char* xml; float rotate, atmosphereScale, atmosphereRotate; };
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
    Document doc(R"(<atmosphereMeshName attr1="kvAtmosphere.mesh"/><isMassInfinite attr1="0"/>)");
    const PlanetDefinition d(doc.top());
    EXPECT_EQ(d.objectType, 1);
    EXPECT_EQ(d.atmosphereMeshName, "kvAtmosphere.mesh");
    EXPECT_TRUE(d.atmosphereMaterial.empty());
    EXPECT_TRUE(d.isMassInfinite);
    EXPECT_TRUE(d.bGravityHop);
}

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

    Document grouped(R"(<gateCollision><gateCollisionSize x="10" y="20" z="5"/></gateCollision>
        <gateEnterSound attr1="whoosh"/>)");
    const GateDefinition g(grouped.top());
    EXPECT_EQ(g.gateCollisionSize, Ogre::Vector3(10, 20, 5));
    EXPECT_EQ(g.gateEnterSound, hashString("whoosh"));

    Document loose(R"(<gateCollisionSize x="10" y="20" z="5"/>)");
    EXPECT_EQ(GateDefinition(loose.top()).gateCollisionSize, Ogre::Vector3::ZERO);
}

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
    EXPECT_EQ(d.babies[0].lifeTimer, 30);
    EXPECT_EQ(d.babies[0].linearVelocity, Ogre::Vector3(3, 3, 10));
    EXPECT_EQ(d.babies[1].asteroidID, hashString("ore"));
    EXPECT_EQ(d.babies[1].linearVelocity, Ogre::Vector3(1, 1, 1));
    EXPECT_EQ(d.deathSpawn, (std::vector<int>{hashString("a"), hashString("b")}));
    EXPECT_EQ(d.deathLinearVelocity, Ogre::Vector3(1, 5, 1));
    EXPECT_EQ(d.asteroidType, 1);
    EXPECT_EQ(d.oreValue, 50);
    EXPECT_EQ(doc.count("baby"), 0);

    struct Case { const char* xml; int oreValue; };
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

TEST(AsteroidDefinition, UnknownTypeWordIsMineableAndLogged)
{
    Document doc(R"(<asteroidType attr1="Ore"/>)");
    LogCapture log;
    const AsteroidDefinition d(doc.top(), "Data/Asteroids/rock.xml");
    EXPECT_EQ(d.asteroidType, 0);
    EXPECT_EQ(d.oreValue, 0);
    EXPECT_NE(log.text().find("Data/Asteroids/rock.xml"), std::string::npos);
    EXPECT_NE(log.text().find("\"Ore\""), std::string::npos);
}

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
