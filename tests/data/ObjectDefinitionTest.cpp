/*
 * Tests for turning the XML of game objects into ObjectDefinition and MoverDefinition records and
 * into the lists of entries attached to them. Some parse calls fill the record itself, others
 * return their entries or a small struct to the caller. Hand-written cases come first and cover
 * defaults, fallbacks, keyword numbers and the removal of elements once read. Table-driven tests
 * follow, in which each element is written with a telling value that must arrive in its field. The
 * tests share no records or documents, so they can run in any order.
 */
#include <gtest/gtest.h>

#include "common/StringId.h"
#include "data/ObjectDefinition.h"
#include "DataTestSupport.h"
#include "FieldTable.h"

using kvtest::Document;
using kvtest::LogCapture;

namespace {

const int kShip = 5;

// Runs the three passes that fill the record's own fields, in a fixed order on one record. The
// file name goes in through the constructor, because messages about bad words quote it. Debris
// elements are removed from the document on the way, so a document should be read only once.
ObjectDefinition readAll(Document& doc, const std::string& file = "test.xml")
{
    ObjectDefinition record(kShip, file);
    record.parseCommon(doc.top());
    record.parsePhysical(doc.top());
    record.parseDeath(doc.top());
    return record;
}

TEST(ObjectDefinition, EmptyDocumentGivesEveryDefault)
{
    Document doc("");
    const ObjectDefinition r = readAll(doc);
    EXPECT_EQ(r.objectType, kShip);
    EXPECT_EQ(r.name, "Default Name");
    EXPECT_EQ(r.displayName, "Default Name");
    EXPECT_EQ(r.id, 5381); // hash of the empty text, not 0
    // A missing faction leaves 0, unlike objectID above, where missing text is still hashed. The
    // same holds for preExplosionID below, while the other explosion ids default to the hash of a
    // real name.
    EXPECT_EQ(r.faction, 0);
    EXPECT_EQ(r.meshName, "unitCube.mesh");
    EXPECT_EQ(r.descriptionText, "Default text");
    // This is the value for a missing element. A collisionShape element with an unknown word gives
    // 0 instead.
    EXPECT_EQ(r.collisionShape, 1);
    EXPECT_FALSE(r.isMassInfinite);
    EXPECT_FLOAT_EQ(r.collisionShapeScale, -1.0f);
    EXPECT_FLOAT_EQ(r.health, 10.0f);
    EXPECT_FLOAT_EQ(r.autoRepairRate, 0.0f);
    EXPECT_EQ(r.dockSound, hashString("dock00"));
    EXPECT_EQ(r.explosionID, hashString("explode01"));
    EXPECT_EQ(r.preExplosionID, 0);
    EXPECT_EQ(r.tacticalExplosionID, hashString("tacExp1_25"));
    EXPECT_EQ(r.tacticalHitID, hashString("tacHit08_35"));
    EXPECT_FLOAT_EQ(r.tacHitTimer, 0.5f);
    EXPECT_TRUE(r.debris.empty());
    EXPECT_FALSE(r.bGravityHop);
    EXPECT_FALSE(r.bNoShow);
}

TEST(ObjectDefinition, CommonFieldsAndDisplayNameFallback)
{
    // Without displayName the shown name follows name, not the "Default Name" text.
    Document onlyName(R"(<name attr1="Vanguard"/><objectID attr1="abc"/><faction attr1="player"/>)");
    const ObjectDefinition a = readAll(onlyName);
    EXPECT_EQ(a.name, "Vanguard");
    EXPECT_EQ(a.displayName, "Vanguard");
    EXPECT_EQ(a.objectID, "abc");
    // Pins the hash itself: starting at 5381, each character gives h * 33 + code, so "abc" runs
    // 177670, 5863208, 193485963. A different hash would change the ids of all named objects.
    EXPECT_EQ(a.id, 193485963);
    EXPECT_EQ(a.faction, hashString("player"));

    // displayName stands before name here, so the fallback must not depend on the order of the
    // elements or overwrite a name that was given.
    Document both(R"(<displayName attr1="Shown"/><name attr1="Inner"/><meshName attr1="kvFighter.mesh"/>
        <materialName attr1="Kv/HullPlayer"/><bGravityHop attr1="1"/><bNoShow attr1="2"/>)");
    const ObjectDefinition b = readAll(both);
    EXPECT_EQ(b.name, "Inner");
    EXPECT_EQ(b.displayName, "Shown");
    EXPECT_EQ(b.meshName, "kvFighter.mesh");
    EXPECT_EQ(b.materialName, "Kv/HullPlayer");
    EXPECT_TRUE(b.bGravityHop);
    // The element holds 2, so a flag is set by a value other than 1 as well.
    EXPECT_TRUE(b.bNoShow);
}

TEST(ObjectDefinition, AutoRepairRateFromRepairTime)
{
    struct Case { const char* xml; float rate; };
    // The rate is health divided by repair time: 200 / 400 = 0.5 per unit of time. A zero, missing
    // or negative time means no repair, which also keeps the division from running with zero.
    const Case cases[] = {
        {R"(<health attr1="200"/><autoRepairTime attr1="400"/>)", 0.5f},
        {R"(<health attr1="200"/><autoRepairTime attr1="0"/>)", 0.0f},
        {R"(<health attr1="200"/>)", 0.0f},
        {R"(<health attr1="200"/><autoRepairTime attr1="-5"/>)", 0.0f},
    };
    for (const Case& c : cases)
    {
        Document doc(c.xml);
        EXPECT_FLOAT_EQ(readAll(doc).autoRepairRate, c.rate) << c.xml;
    }
}

TEST(ObjectDefinition, TrimeshIsAlwaysStatic)
{
    // The document asks for a finite mass, and the trimesh shape overrules it. The scale is still
    // taken as written.
    Document doc(R"(<collisionShape attr1="trimesh"/><isMassInfinite attr1="0"/><collisionShapeScale attr1="2"/>)");
    const ObjectDefinition r = readAll(doc);
    EXPECT_EQ(r.collisionShape, 3);
    EXPECT_TRUE(r.isMassInfinite);
    EXPECT_FLOAT_EQ(r.collisionShapeScale, 2.0f);
}

TEST(ObjectDefinition, UnknownKeywordKeepsDefaultAndNamesFileAndWord)
{
    // Keywords are matched with their case: "Sphere" is unknown, while "sphere" is a valid shape
    // with number 4.
    Document doc(R"(<collisionShape attr1="Sphere"/>)");
    LogCapture log;
    const ObjectDefinition r = readAll(doc, "Data/Ships/odd.xml");
    EXPECT_EQ(r.collisionShape, 0); // the table's default, "box"
    EXPECT_NE(log.text().find("Data/Ships/odd.xml"), std::string::npos);
    EXPECT_NE(log.text().find("Sphere"), std::string::npos);
}

TEST(ObjectDefinition, DeathFieldsAndDebrisAreConsumed)
{
    // The two pieces leave out different elements, so each shows which defaults a piece falls back
    // to and that nothing carries over from its neighbour.
    Document doc(R"(<deathTimer attr1="2.5"/><deathSpin x="1" y="2" z="3"/><explosionID attr1="boom"/>
        <preExplosionID attr1="pre"/><tacHitTimer attr1="0.25"/>
        <debrisInfo>
            <debris><debrisID attr1="debrisA"/><debrisMomentum attr1="0.7"/></debris>
            <debris><debrisAngular attr1="0.9"/></debris>
        </debrisInfo>)");
    const ObjectDefinition r = readAll(doc);
    EXPECT_FLOAT_EQ(r.deathTimer, 2.5f);
    EXPECT_EQ(r.deathSpin, Ogre::Vector3(1, 2, 3));
    EXPECT_EQ(r.explosionID, hashString("boom"));
    EXPECT_EQ(r.preExplosionID, hashString("pre"));
    EXPECT_FLOAT_EQ(r.tacHitTimer, 0.25f);
    // ASSERT rather than EXPECT, since indexing below would run past the end of a shorter list.
    // The other tests guard their lists in the same way.
    ASSERT_EQ(r.debris.size(), 2u);
    EXPECT_EQ(r.debris[0].debrisID, hashString("debrisA"));
    EXPECT_FLOAT_EQ(r.debris[0].debrisMomentum, 0.7f);
    // The first piece gives no spin, so it gets 0.2 and not the 0.9 of the second.
    EXPECT_FLOAT_EQ(r.debris[0].debrisAngular, 0.2f);
    EXPECT_EQ(r.debris[1].debrisID, 5381); // a piece without id still flies, naming no debris
    EXPECT_FLOAT_EQ(r.debris[1].debrisMomentum, 0.2f);
    EXPECT_FLOAT_EQ(r.debris[1].debrisAngular, 0.9f);
    // Only the pieces are removed; debrisInfo itself stays in the document, emptied, which is why
    // it can be followed here.
    EXPECT_EQ(doc.top()->first_node("debrisInfo")->first_node("debris"), nullptr);
}

TEST(ObjectDefinition, DamagePointsInFileOrderAndConsumed)
{
    // The first entry gives a position and a health point, the second a system name and a yaw, so
    // each falls back to defaults where the other has a value.
    Document doc(R"(<damage><position x="1" y="0" z="0"/><healthPoint attr1="0.5"/></damage>
        <damage><systemName attr1="Kv/DamageSmoke"/><yaw attr1="90"/></damage>)");
    ObjectDefinition r(kShip);
    const std::vector<DamagePoint> points = r.parseDamagePoints(doc.top());
    ASSERT_EQ(points.size(), 2u);
    EXPECT_EQ(points[0].position, Ogre::Vector3(1, 0, 0));
    EXPECT_FLOAT_EQ(points[0].healthPoint, 0.5f);
    EXPECT_EQ(points[0].systemName, "fireSystem");
    EXPECT_FLOAT_EQ(points[0].distance, 1000.0f);
    EXPECT_EQ(points[1].systemName, "Kv/DamageSmoke");
    EXPECT_FLOAT_EQ(points[1].yaw, 90.0f);
    // The default health point, not the 0.5 of the entry before it.
    EXPECT_FLOAT_EQ(points[1].healthPoint, 0.15f);
    // Every damage element is gone after reading, so a second call on this document would return
    // an empty list.
    EXPECT_EQ(doc.count("damage"), 0);
}

TEST(ObjectDefinition, WeaponMountBarrels)
{
    // One mount with three barrels, made by repeating weaponPosition, and one empty element to
    // show the defaults.
    Document doc(R"(<weapon><hardpointID attr1="gun"/><weaponType attr1="beam"/>
            <weaponPosition x="1" y="0" z="0"/><weaponPosition x="2" y="0" z="0"/><weaponPosition x="3" y="0" z="0"/>
            <weaponFire attr1="secondary"/><barrelDelay attr1="0.1"/></weapon>
        <weapon/>)");
    ObjectDefinition r(kShip);
    const std::vector<WeaponMount> mounts = r.parseWeaponMounts(doc.top());
    ASSERT_EQ(mounts.size(), 2u);
    EXPECT_EQ(mounts[0].hardpointID, hashString("gun"));
    EXPECT_EQ(mounts[0].weaponType, 3);
    EXPECT_EQ(mounts[0].weaponFire, 2);
    EXPECT_FLOAT_EQ(mounts[0].barrelDelay, 0.1f);
    ASSERT_EQ(mounts[0].barrelPositions.size(), 3u);
    EXPECT_EQ(mounts[0].barrelPositions[2], Ogre::Vector3(3, 0, 0));
    // A missing hardpointID gives 1, not the 5381 that hashing an empty text would.
    EXPECT_EQ(mounts[1].hardpointID, 1);
    EXPECT_EQ(mounts[1].weaponType, 0);
    EXPECT_EQ(mounts[1].weaponFire, 1); // "primary"
    // A mount without any weaponPosition still gets one barrel at the origin, so code using a
    // mount can count on at least one.
    ASSERT_EQ(mounts[1].barrelPositions.size(), 1u);
    EXPECT_EQ(mounts[1].barrelPositions[0], Ogre::Vector3::ZERO);
    EXPECT_EQ(doc.count("weapon"), 0);
}

TEST(ObjectDefinition, TurretShieldAndPropulsionEntries)
{
    // Three kinds of entry in one document, read by three calls on the same record. Each call
    // takes only its own elements and leaves the others for the next.
    Document doc(R"(<turret><turretID attr1="t1"/><position x="0" y="5" z="0"/><pitchLower attr1="-10"/></turret>
        <turret><turretOrientation attr1="bottom"/><turretRole attr1="point_defense"/><weaponFire attr1="primary"/></turret>
        <shield><shieldID attr1="s1"/><shieldOrientation attr1="fore"/><shieldPosition x="0" y="0" z="-4"/></shield>
        <propulsion><position x="0" y="0" z="6"/></propulsion>
        <propulsion><sysName attr1="Kv/EngineExhaust"/><direction attr1="port"/><roll attr1="15"/></propulsion>)");
    ObjectDefinition r(kShip);
    const std::vector<TurretMount> turrets = r.parseTurretMounts(doc.top());
    ASSERT_EQ(turrets.size(), 2u);
    EXPECT_EQ(turrets[0].turretID, hashString("t1"));
    EXPECT_EQ(turrets[0].turretOrientation, 0);
    EXPECT_EQ(turrets[0].turretRole, 2); // "parents_target"
    // A turret without weaponFire gets 0, whereas a weapon mount without it gets 1. The words
    // share their numbers ("primary" is 1 in both), only the default differs.
    EXPECT_EQ(turrets[0].weaponFire, 0); // "auto"
    EXPECT_FLOAT_EQ(turrets[0].pitchLower, -10.0f);
    EXPECT_EQ(turrets[1].turretOrientation, 1);
    EXPECT_EQ(turrets[1].turretRole, 0);
    EXPECT_EQ(turrets[1].weaponFire, 1);

    const std::vector<ShieldMount> shields = r.parseShieldMounts(doc.top());
    ASSERT_EQ(shields.size(), 1u);
    EXPECT_EQ(shields[0].shieldID, hashString("s1"));
    // Orientation words have numbers that hold across entry kinds: "fore" is 9 here, and "aft" is
    // 10 for both engines and docks.
    EXPECT_EQ(shields[0].shieldOrientation, 9);
    EXPECT_EQ(shields[0].shieldPosition, Ogre::Vector3(0, 0, -4));

    const std::vector<PropulsionPoint> engines = r.parsePropulsion(doc.top());
    ASSERT_EQ(engines.size(), 2u);
    EXPECT_EQ(engines[0].sysName, "propulsion");
    EXPECT_EQ(engines[0].direction, 10); // "aft"
    EXPECT_EQ(engines[1].sysName, "Kv/EngineExhaust");
    EXPECT_EQ(engines[1].direction, 11);
    EXPECT_FLOAT_EQ(engines[1].roll, 15.0f);
    // Counts cannot be negative, so a sum of 0 shows that all three kinds were removed.
    EXPECT_EQ(doc.count("turret") + doc.count("shield") + doc.count("propulsion"), 0);
}

TEST(ObjectDefinition, CargoBaysAndDocks)
{
    // The empty cargoBay and dock elements matter: each must still yield an entry made of defaults
    // instead of being skipped.
    Document doc(R"(<cargoBay><cargoBayType attr1="ore"/><maxAmount attr1="500"/></cargoBay><cargoBay/>
        <dock><dockType attr1="ship_dock"/><objectID attr1="a"/><objectID attr1="b"/><attachedID attr1="c"/></dock>
        <dock/>
        <dockSound attr1="clunk"/>)");
    ObjectDefinition r(kShip);
    const std::vector<CargoBayEntry> bays = r.parseCargoBays(doc.top());
    ASSERT_EQ(bays.size(), 2u);
    EXPECT_EQ(bays[0].cargoBayType, 2);
    EXPECT_EQ(bays[0].maxAmount, 500);
    // A missing type is read as food with room for nothing, so an empty bay element adds no
    // capacity.
    EXPECT_EQ(bays[1].cargoBayType, 1); // "food"
    EXPECT_EQ(bays[1].maxAmount, 0);

    const std::vector<DockEntry> docks = r.parseDocks(doc.top());
    ASSERT_EQ(docks.size(), 2u);
    EXPECT_EQ(docks[0].dockType, 2);
    // Repeated objectID elements are collected as hashes in file order. Inside a dock they name
    // other objects and do not touch the record's own objectID.
    EXPECT_EQ(docks[0].objectIDs, (std::vector<int>{hashString("a"), hashString("b")}));
    EXPECT_EQ(docks[0].attachedID, hashString("c"));
    EXPECT_EQ(docks[1].dockType, 0);
    EXPECT_EQ(docks[1].orientation, 6);      // "forward"
    EXPECT_EQ(docks[1].ejectOrientation, 5); // "down"
    EXPECT_TRUE(docks[1].objectIDs.empty());
    // No attachedID element gives the hash of the empty text, so "nothing attached" is 5381 and
    // not 0, while the list of objects is simply empty.
    EXPECT_EQ(docks[1].attachedID, 5381);
    // dockSound stands beside the docks, not inside one, and ends up in the record instead of the
    // returned entries. No common pass ran here, so it is read along with the entries.
    EXPECT_EQ(r.dockSound, hashString("clunk"));
    EXPECT_EQ(doc.count("dock") + doc.count("cargoBay"), 0);
}

TEST(ObjectDefinition, BuildCostAndShipBuildInfo)
{
    // Fractions are given for whole-number costs on purpose, one positive and one negative, to
    // show how they are cut.
    Document doc(R"(<buildTime attr1="45.5"/><crew attr1="2.9"/><ore attr1="-2.9"/><energy attr1="100"/>
        <dockingArms x="1" y="2" z="3"/>
        <shipBuildList><shipID attr1="fighter"/><shipID attr1="frigate"/></shipBuildList>)");
    ObjectDefinition r(2);
    const BuildCost cost = r.parseBuildCost(doc.top());
    EXPECT_FLOAT_EQ(cost.buildTime, 45.5f);
    EXPECT_EQ(cost.crew, 2);
    // Cut towards zero, not rounded down: -2.9 becomes -2, just as 2.9 becomes 2. buildTime is a
    // float and keeps its half.
    EXPECT_EQ(cost.ore, -2);
    EXPECT_EQ(cost.energy, 100);
    EXPECT_EQ(cost.food, 0);
    const ShipBuildInfo info = r.parseShipBuildInfo(doc.top());
    // The order of shipID elements is kept, so the list can be compared as a whole.
    EXPECT_EQ(info.shipBuildList, (std::vector<int>{hashString("fighter"), hashString("frigate")}));
    EXPECT_EQ(info.dockingArms, Ogre::Vector3(1, 2, 3));
    EXPECT_EQ(info.dockingArmsEnd, Ogre::Vector3::ZERO);

    Document empty("");
    // The same record is used again. It must answer with the default 10 and not the 45.5 of the
    // earlier call, so the costs are not remembered between calls.
    EXPECT_FLOAT_EQ(r.parseBuildCost(empty.top()).buildTime, 10.0f);
}

TEST(MoverDefinition, TurnRatesAndCruise)
{
    Document doc(R"(<cruiseSpeed attr1="80"/><yaw attr1="45"/><roll attr1="90"/>)");
    MoverDefinition r(7);
    r.parseMover(doc.top());
    EXPECT_FLOAT_EQ(r.cruiseSpeed, 80.0f);
    EXPECT_FLOAT_EQ(r.timeTillCruise, 3.0f);
    // The vector holds yaw, pitch and roll in that order, in degrees or not as the file gives
    // them: x = 45, y = 10 as the default for the missing pitch, z = 90.
    EXPECT_EQ(r.turnRates, Ogre::Vector3(45, 10, 90));
}

} // namespace

// ---- Every element reaches its field ----

namespace {

using kvtest::FieldRow;

TEST(ObjectDefinition, EveryElementReachesItsField)
{
    // All elements go into one document, so rows can influence each other. autoRepairRate is 0.5
    // only because the health row gives 200 to divide by 400. The shape is a sphere because a
    // trimesh would set isMassInfinite by itself and its row would prove nothing. The three debris
    // rows share one group and so describe a single piece; with an empty document at(0) throws and
    // the row reads as "no entry".
    const std::vector<FieldRow<ObjectDefinition>> rows = {
        KV_FIELD(R"(<name attr1="Inner"/>)", name, "Inner"),
        KV_FIELD(R"(<displayName attr1="Shown"/>)", displayName, "Shown"),
        KV_FIELD(R"(<objectID attr1="kvThing"/>)", objectID, "kvThing"),
        KV_FIELD("", id, hashString("kvThing")),
        KV_FIELD(R"(<faction attr1="pirates"/>)", faction, hashString("pirates")),
        KV_FIELD(R"(<meshName attr1="kvThing.mesh"/>)", meshName, "kvThing.mesh"),
        KV_FIELD(R"(<materialName attr1="Kv/Hull"/>)", materialName, "Kv/Hull"),
        KV_FIELD(R"(<wireframeMaterial attr1="Kv/Wire"/>)", wireframeMaterial, "Kv/Wire"),
        KV_FIELD(R"(<tacticalMaterial attr1="Kv/Tactical"/>)", tacticalMaterial, "Kv/Tactical"),
        KV_FIELD(R"(<descriptionText attr1="A thing"/>)", descriptionText, "A thing"),
        KV_FIELD(R"(<bGravityHop attr1="1"/>)", bGravityHop, true),
        KV_FIELD(R"(<bNoShow attr1="1"/>)", bNoShow, true),
        KV_FIELD(R"(<health attr1="200"/>)", health, 200.0f),
        KV_FIELD(R"(<autoRepairTime attr1="400"/>)", autoRepairRate, 0.5f),
        KV_FIELD(R"(<bMustSurvive attr1="1"/>)", bMustSurvive, true),
        KV_FIELD(R"(<collisionShape attr1="sphere"/>)", collisionShape, 4),
        KV_FIELD(R"(<collisionShapeScale attr1="2.5"/>)", collisionShapeScale, 2.5f),
        KV_FIELD(R"(<isMassInfinite attr1="1"/>)", isMassInfinite, true),
        KV_FIELD(R"(<deathTimer attr1="2.5"/>)", deathTimer, 2.5f),
        KV_FIELD(R"(<deathSpin x="1" y="2" z="3"/>)", deathSpin, Ogre::Vector3(1, 2, 3)),
        KV_FIELD(R"(<explosionID attr1="boom"/>)", explosionID, hashString("boom")),
        KV_FIELD(R"(<preExplosionID attr1="fizz"/>)", preExplosionID, hashString("fizz")),
        KV_FIELD(R"(<tacticalExplosionID attr1="tacBoom"/>)", tacticalExplosionID, hashString("tacBoom")),
        KV_FIELD(R"(<tacticalHitID attr1="tacHit"/>)", tacticalHitID, hashString("tacHit")),
        KV_FIELD(R"(<tacHitTimer attr1="0.25"/>)", tacHitTimer, 0.25f),
        KV_GROUP_FIELD("debrisInfo/debris", R"(<debrisID attr1="shard"/>)", debris.at(0).debrisID, hashString("shard")),
        KV_GROUP_FIELD("debrisInfo/debris", R"(<debrisMomentum attr1="0.75"/>)", debris.at(0).debrisMomentum, 0.75f),
        KV_GROUP_FIELD("debrisInfo/debris", R"(<debrisAngular attr1="1.5"/>)", debris.at(0).debrisAngular, 1.5f),
    };
    // Repeats the three passes of readAll, which cannot be used here because it takes a Document
    // and the table hands over the top node.
    kvtest::expectEveryField(rows, [](XmlNode* top) {
        ObjectDefinition record(kShip);
        record.parseCommon(top);
        record.parsePhysical(top);
        record.parseDeath(top);
        return record;
    });
}

TEST(MoverDefinition, EveryElementReachesItsField)
{
    // The three turn rates are all different, so a reader that mixes up yaw, pitch and roll fails
    // on the components of turnRates.
    const std::vector<FieldRow<MoverDefinition>> rows = {
        KV_FIELD(R"(<cruiseSpeed attr1="80"/>)", cruiseSpeed, 80.0f),
        KV_FIELD(R"(<timeTillCruise attr1="6"/>)", timeTillCruise, 6.0f),
        KV_FIELD(R"(<yaw attr1="45"/>)", turnRates.x, 45.0f),
        KV_FIELD(R"(<pitch attr1="30"/>)", turnRates.y, 30.0f),
        KV_FIELD(R"(<roll attr1="90"/>)", turnRates.z, 90.0f),
    };
    kvtest::expectEveryField(rows, [](XmlNode* top) {
        MoverDefinition record(7);
        record.parseMover(top);
        return record;
    });
}

// The entries and groups the kinds list; each table reads the first entry its reader builds.
TEST(DefinitionEntries, EveryElementReachesItsField)
{
    // One record serves as the reader for every block below. The tables check only what the calls
    // return, so anything a call leaves in the record does not affect a later block.
    ObjectDefinition reader(kShip);
    {
        // Many rows look alike from block to block, such as the yaw and pitch ones. The trace adds
        // the kind of entry to each failure until the block ends.
        SCOPED_TRACE("damage");
        // The record under test is the whole list, so a field starts with at(0). An empty document
        // gives no entry to compare with, so when adding a row choose a value that differs from
        // the entry's default by hand, as 250 does from a distance of 1000.
        const std::vector<FieldRow<std::vector<DamagePoint>>> rows = {
            KV_GROUP_FIELD("damage", R"(<position x="1" y="2" z="3"/>)", at(0).position, Ogre::Vector3(1, 2, 3)),
            KV_GROUP_FIELD("damage", R"(<yaw attr1="10"/>)", at(0).yaw, 10.0f),
            KV_GROUP_FIELD("damage", R"(<pitch attr1="20"/>)", at(0).pitch, 20.0f),
            KV_GROUP_FIELD("damage", R"(<roll attr1="30"/>)", at(0).roll, 30.0f),
            KV_GROUP_FIELD("damage", R"(<systemName attr1="Kv/Smoke"/>)", at(0).systemName, "Kv/Smoke"),
            KV_GROUP_FIELD("damage", R"(<distance attr1="250"/>)", at(0).distance, 250.0f),
            KV_GROUP_FIELD("damage", R"(<healthPoint attr1="0.5"/>)", at(0).healthPoint, 0.5f),
        };
        kvtest::expectEveryField(rows, [&](XmlNode* top) { return reader.parseDamagePoints(top); });
    }
    {
        SCOPED_TRACE("propulsion");
        // "port" is used because the default direction is "aft", 10; writing "aft" would look the
        // same as not being read.
        const std::vector<FieldRow<std::vector<PropulsionPoint>>> rows = {
            KV_GROUP_FIELD("propulsion", R"(<position x="0" y="1" z="6"/>)", at(0).position, Ogre::Vector3(0, 1, 6)),
            KV_GROUP_FIELD("propulsion", R"(<sysName attr1="Kv/Exhaust"/>)", at(0).sysName, "Kv/Exhaust"),
            KV_GROUP_FIELD("propulsion", R"(<direction attr1="port"/>)", at(0).direction, 11),
            KV_GROUP_FIELD("propulsion", R"(<pitch attr1="5"/>)", at(0).pitch, 5.0f),
            KV_GROUP_FIELD("propulsion", R"(<yaw attr1="15"/>)", at(0).yaw, 15.0f),
            KV_GROUP_FIELD("propulsion", R"(<roll attr1="25"/>)", at(0).roll, 25.0f),
        };
        kvtest::expectEveryField(rows, [&](XmlNode* top) { return reader.parsePropulsion(top); });
    }
    {
        SCOPED_TRACE("weapon");
        // hardpointText has no element of its own: the text is kept beside its hash, and both come
        // from hardpointID. The two weaponPosition elements share one row because they fill one
        // list, and their order is checked with it. The expected list is in parentheses because
        // the preprocessor would otherwise split the macro's arguments at the commas inside the
        // braces.
        const std::vector<FieldRow<std::vector<WeaponMount>>> rows = {
            KV_GROUP_FIELD("weapon", R"(<weaponType attr1="beam"/>)", at(0).weaponType, 3),
            KV_GROUP_FIELD("weapon", R"(<hardpointID attr1="kvLaser"/>)", at(0).hardpointID, hashString("kvLaser")),
            KV_GROUP_FIELD("weapon", "", at(0).hardpointText, "kvLaser"),
            KV_GROUP_FIELD("weapon", R"(<weaponPosition x="1" y="0" z="0"/><weaponPosition x="-1" y="0" z="0"/>)",
                           at(0).barrelPositions,
                           (std::vector<Ogre::Vector3>{Ogre::Vector3(1, 0, 0), Ogre::Vector3(-1, 0, 0)})),
            KV_GROUP_FIELD("weapon", R"(<barrelDelay attr1="0.125"/>)", at(0).barrelDelay, 0.125f),
            KV_GROUP_FIELD("weapon", R"(<pitch attr1="5"/>)", at(0).pitch, 5.0f),
            KV_GROUP_FIELD("weapon", R"(<yaw attr1="15"/>)", at(0).yaw, 15.0f),
            KV_GROUP_FIELD("weapon", R"(<roll attr1="25"/>)", at(0).roll, 25.0f),
            KV_GROUP_FIELD("weapon", R"(<weaponFire attr1="secondary"/>)", at(0).weaponFire, 2),
        };
        kvtest::expectEveryField(rows, [&](XmlNode* top) { return reader.parseWeaponMounts(top); });
    }
    {
        SCOPED_TRACE("turret");
        // "offense" and "secondary" are neither the turret's default role, 2, nor its default fire
        // mode, 0. turretText again follows from the turretID row, so the two must be changed
        // together.
        const std::vector<FieldRow<std::vector<TurretMount>>> rows = {
            KV_GROUP_FIELD("turret", R"(<turretOrientation attr1="bottom"/>)", at(0).turretOrientation, 1),
            KV_GROUP_FIELD("turret", R"(<turretID attr1="kvTurret"/>)", at(0).turretID, hashString("kvTurret")),
            KV_GROUP_FIELD("turret", "", at(0).turretText, "kvTurret"),
            KV_GROUP_FIELD("turret", R"(<position x="0" y="5" z="0"/>)", at(0).position, Ogre::Vector3(0, 5, 0)),
            KV_GROUP_FIELD("turret", R"(<pitchLower attr1="-10"/>)", at(0).pitchLower, -10.0f),
            KV_GROUP_FIELD("turret", R"(<turretRole attr1="offense"/>)", at(0).turretRole, 3),
            KV_GROUP_FIELD("turret", R"(<weaponFire attr1="secondary"/>)", at(0).weaponFire, 2),
        };
        kvtest::expectEveryField(rows, [&](XmlNode* top) { return reader.parseTurretMounts(top); });
    }
    {
        SCOPED_TRACE("shield");
        // shieldID fills two fields, the hash and the plain text, hence the row without an
        // element.
        const std::vector<FieldRow<std::vector<ShieldMount>>> rows = {
            KV_GROUP_FIELD("shield", R"(<shieldID attr1="kvShield"/>)", at(0).shieldID, hashString("kvShield")),
            KV_GROUP_FIELD("shield", "", at(0).shieldText, "kvShield"),
            KV_GROUP_FIELD("shield", R"(<shieldOrientation attr1="fore"/>)", at(0).shieldOrientation, 9),
            KV_GROUP_FIELD("shield", R"(<shieldPosition x="0" y="0" z="-4"/>)", at(0).shieldPosition,
                           Ogre::Vector3(0, 0, -4)),
        };
        kvtest::expectEveryField(rows, [&](XmlNode* top) { return reader.parseShieldMounts(top); });
    }
    {
        SCOPED_TRACE("cargoBay");
        // "crew" gives 3, apart from the 1 that a bay without a type gets.
        const std::vector<FieldRow<std::vector<CargoBayEntry>>> rows = {
            KV_GROUP_FIELD("cargoBay", R"(<cargoBayType attr1="crew"/>)", at(0).cargoBayType, 3),
            KV_GROUP_FIELD("cargoBay", R"(<maxAmount attr1="500"/>)", at(0).maxAmount, 500),
        };
        kvtest::expectEveryField(rows, [&](XmlNode* top) { return reader.parseCargoBays(top); });
    }
    {
        SCOPED_TRACE("dock");
        // Orientation and ejectOrientation take words from the same set but default to different
        // ones, 6 and 5, so the rows use 10 and 4 to stay clear of both. The two objectID elements
        // form one row, as they fill one list.
        const std::vector<FieldRow<std::vector<DockEntry>>> rows = {
            KV_GROUP_FIELD("dock", R"(<dockType attr1="ship_dock"/>)", at(0).dockType, 2),
            KV_GROUP_FIELD("dock", R"(<position x="0" y="-3" z="0"/>)", at(0).position, Ogre::Vector3(0, -3, 0)),
            KV_GROUP_FIELD("dock", R"(<orientation attr1="aft"/>)", at(0).orientation, 10),
            KV_GROUP_FIELD("dock", R"(<ejectOrientation attr1="up"/>)", at(0).ejectOrientation, 4),
            KV_GROUP_FIELD("dock", R"(<objectID attr1="orePod"/><objectID attr1="foodPod"/>)", at(0).objectIDs,
                           (std::vector<int>{hashString("orePod"), hashString("foodPod")})),
            KV_GROUP_FIELD("dock", R"(<attachedID attr1="kvDrone"/>)", at(0).attachedID, hashString("kvDrone")),
        };
        kvtest::expectEveryField(rows, [&](XmlNode* top) { return reader.parseDocks(top); });
    }
    {
        SCOPED_TRACE("build cost");
        // These are plain top-level rows, since the call returns a single struct even for an empty
        // document. The check against defaults therefore compares real values here: 10 for
        // buildTime and 0 for the amounts.
        const std::vector<FieldRow<BuildCost>> rows = {
            KV_FIELD(R"(<buildTime attr1="45.5"/>)", buildTime, 45.5f),
            KV_FIELD(R"(<crew attr1="12"/>)", crew, 12),
            KV_FIELD(R"(<energy attr1="300"/>)", energy, 300),
            KV_FIELD(R"(<food attr1="40"/>)", food, 40),
            KV_FIELD(R"(<ore attr1="700"/>)", ore, 700),
        };
        kvtest::expectEveryField(rows, [&](XmlNode* top) { return reader.parseBuildCost(top); });
    }
    {
        SCOPED_TRACE("ship building");
        // Only the ship ids sit inside a group; the docking arm positions are top-level elements.
        // The two positions share no component, so swapping them would fail both rows.
        const std::vector<FieldRow<ShipBuildInfo>> rows = {
            KV_GROUP_FIELD("shipBuildList", R"(<shipID attr1="kvFighter"/><shipID attr1="kvFrigate"/>)", shipBuildList,
                           (std::vector<int>{hashString("kvFighter"), hashString("kvFrigate")})),
            KV_FIELD(R"(<dockingArms x="1" y="2" z="3"/>)", dockingArms, Ogre::Vector3(1, 2, 3)),
            KV_FIELD(R"(<dockingArmsEnd x="4" y="5" z="6"/>)", dockingArmsEnd, Ogre::Vector3(4, 5, 6)),
        };
        kvtest::expectEveryField(rows, [&](XmlNode* top) { return reader.parseShipBuildInfo(top); });
    }
}

} // namespace
