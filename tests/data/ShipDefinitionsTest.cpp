// Ship, station and asteroid-base records read from small documents: fields, defaults, derived values,
// the lists the records consume, and keywords outside their tables.
#include <gtest/gtest.h>

#include <OgreLog.h>
#include <OgreLogManager.h>
#include <rapidxml/rapidxml.hpp>

#include "common/StringId.h"
#include "common/XmlValues.h"
#include "data/DataTestSupport.h"
#include "data/FieldTable.h"
#include "data/AsteroidBaseDefinition.h"
#include "data/ShipDefinition.h"
#include "data/StationDefinition.h"

namespace
{

using DataFile = kvtest::Document;
using kvtest::LogCapture;

// Default target list of a fighter, class 1. Vector equality compares position by position, so the
// order is part of the expectation, including 8 standing before 7.
const std::vector<int> kFighterList = {1, 2, 3, 6, 8, 7, 9, 10};

} // namespace

// Reads one ship from a nearly full document, then looks at the document again, because the
// constructor takes the repeated elements out of it as it reads them. Elements left out on
// purpose, such as the exit sound, show that a default still applies beside given values.
TEST(ShipDefinition, ReadsItsFieldsAndConsumesItsLists)
{
    // The elements are written as siblings with no root of their own; file.top() is the node
    // handed to the record and searched again afterwards.
    DataFile file(R"(
        <objectID attr1="kvFrigate"/><name attr1="Frigate"/><health attr1="1500"/>
        <shipClass attr1="frigate"/>
        <cockpitInitPos x="0" y="2" z="-5"/><chaseTransLimit x="1" y="1" z="3"/>
        <bBaseShipyardOk attr1="0"/>
        <gravityDriveRecharge attr1="25"/><gravityDriveEnterSoundID attr1="warpIn"/>
        <gravityDriveParticleSystem attr1="Kv/GravityDrive"/>
        <aggressiveRange attr1="1500"/><defensiveRange attr1="800"/>
        <afterburner><multiplier attr1="2"/><soundID attr1="burn"/><capacity attr1="3"/><recharge attr1="9"/></afterburner>
        <hangarID attr1="frigateBay"/><gateCost attr1="250"/><engineSoundID attr1="engine"/>
        <cruiseSpeed attr1="50"/><timeTillCruise attr1="4"/><yaw attr1="35"/><pitch attr1="30"/><roll attr1="45"/>
        <propulsion><sysName attr1="Kv/EngineExhaust"/><position x="2" y="0" z="14"/></propulsion>
        <propulsion><sysName attr1="Kv/EngineExhaust"/><position x="-2" y="0" z="14"/></propulsion>
        <weapon><hardpointID attr1="kvLaser"/><weaponPosition x="1" y="0" z="0"/><weaponPosition x="-1" y="0" z="0"/></weapon>
        <turret><turretID attr1="kvTurretLight"/><turretRole attr1="point_defense"/></turret>
        <shield><shieldID attr1="kvShield"/><shieldOrientation attr1="forward"/></shield>
        <cargoBay><cargoBayType attr1="ore"/><maxAmount attr1="300"/></cargoBay>
        <dock><dockType attr1="pod_dock"/></dock><dockSound attr1="clamp"/>
        <buildTime attr1="60"/><crew attr1="20"/><ore attr1="800"/>
        <targetPriorityList><targetClass attr1="frigate"/><targetClass attr1="cruiser"/></targetPriorityList>
    )");
    // Construction changes the document, so the checks on what remains must come after this line,
    // and a second record should be built from a freshly parsed document.
    ShipDefinition ship(file.top(), "Data/Ships/kvFrigate.xml");

    EXPECT_EQ(ship.objectType, 5);
    // Identifiers are kept as the hash of their text, so the expected values go through the same
    // hashString.
    EXPECT_EQ(ship.id, hashString("kvFrigate"));
    // Class keywords become table numbers: frigate is 3 here, and the same numbering is used in
    // the target list below.
    EXPECT_EQ(ship.shipClass, 3);
    EXPECT_EQ(ship.cockpitInitPos, Ogre::Vector3(0, 2, -5));
    EXPECT_EQ(ship.chaseTransLimit, Ogre::Vector3(1, 1, 3));
    EXPECT_FALSE(ship.bBaseShipyardOk);
    // The document has no bGravityDrive element, so true is the default here, not something read.
    EXPECT_TRUE(ship.bGravityDrive);
    EXPECT_FLOAT_EQ(ship.gravityDriveRecharge, 25.0f);
    EXPECT_EQ(ship.gravityDriveEnterSoundID, hashString("warpIn"));
    // Only the enter sound is given. The exit sound keeps its own default, so the two are filled
    // independently.
    EXPECT_EQ(ship.gravityDriveExitSoundID, hashString("gDriveExit00"));
    EXPECT_EQ(ship.gravityDriveParticleSystem, "Kv/GravityDrive");
    EXPECT_FLOAT_EQ(ship.aggressiveRange, 1500.0f);
    EXPECT_FLOAT_EQ(ship.defensiveRange, 800.0f);
    EXPECT_TRUE(ship.hasAfterburner);
    EXPECT_FLOAT_EQ(ship.afterburnerMultiplier, 2.0f);
    EXPECT_EQ(ship.afterburnerSoundID, hashString("burn"));
    EXPECT_FLOAT_EQ(ship.afterburnerCapacity, 3.0f);
    EXPECT_FLOAT_EQ(ship.afterburnerRecharge, 9.0f);
    EXPECT_EQ(ship.hangarID, hashString("frigateBay"));
    EXPECT_FLOAT_EQ(ship.gateCost, 250.0f);
    EXPECT_EQ(ship.engineSoundID, hashString("engine"));
    EXPECT_FLOAT_EQ(ship.cruiseSpeed, 50.0f);
    // The three turn rates share one vector in the order yaw, pitch, roll: 35, 30, 45. Swapping
    // components would turn the ship about the wrong axis without any type error.
    EXPECT_EQ(ship.turnRates, Ogre::Vector3(35, 30, 45));

    // ASSERT rather than EXPECT, because the next line indexes the vector; with a wrong size the
    // test has to stop before reading out of bounds.
    ASSERT_EQ(ship.propulsion.size(), 2u);
    // Checking the second entry shows that repeated elements are kept in document order: x is 2 in
    // the first and -2 in the second.
    EXPECT_EQ(ship.propulsion[1].position, Ogre::Vector3(-2, 0, 14));
    ASSERT_EQ(ship.weapons.size(), 1u);
    // Both weaponPosition elements sit inside a single weapon, so they add two barrels to one
    // entry instead of making two weapons.
    EXPECT_EQ(ship.weapons[0].barrelPositions.size(), 2u);
    ASSERT_EQ(ship.turrets.size(), 1u);
    // Roles and orientations are also looked up as keywords: point_defense gives 0 here, and
    // forward gives 6 below.
    EXPECT_EQ(ship.turrets[0].turretRole, 0);
    ASSERT_EQ(ship.shields.size(), 1u);
    EXPECT_EQ(ship.shields[0].shieldOrientation, 6);
    ASSERT_EQ(ship.cargoBays.size(), 1u);
    EXPECT_EQ(ship.cargoBays[0].maxAmount, 300);
    EXPECT_EQ(ship.docks.size(), 1u);
    EXPECT_EQ(ship.dockSound, hashString("clamp"));
    EXPECT_FLOAT_EQ(ship.cost.buildTime, 60.0f);
    EXPECT_EQ(ship.cost.crew, 20);
    EXPECT_EQ(ship.cost.ore, 800);
    // The extra parentheses are needed: the preprocessor does not treat braces as grouping, so the
    // comma in {3, 7} would otherwise split the macro argument.
    EXPECT_EQ(ship.targetPriorityList, (std::vector<int>{3, 7}));

    // The repeated elements must be gone from the document once the ship has been built. The
    // streamed name tells which list failed, since all six share one assertion.
    for (const char* list : {"propulsion", "weapon", "turret", "shield", "cargoBay", "dock"})
        EXPECT_EQ(file.count(list), 0) << list;
    // This list is consumed differently: the targetPriorityList element stays and only its
    // targetClass children are removed. If the element itself were removed, first_node would
    // return null and the chained call would crash the test.
    EXPECT_EQ(file.top()->first_node("targetPriorityList")->first_node("targetClass"), nullptr);
}

// Pins the value of each checked field when no element is present. Existing data files that omit
// an element depend on these, so changing a default changes those ships too.
TEST(ShipDefinition, EmptyFileGivesAFighterWithDefaults)
{
    DataFile file("");
    ShipDefinition ship(file.top());

    EXPECT_EQ(ship.shipClass, 1);
    // A missing objectID does not leave 0, unlike the missing hangar and engine sound below, so
    // comparing id with 0 does not detect a ship without one.
    EXPECT_EQ(ship.id, 5381);
    EXPECT_TRUE(ship.bBaseShipyardOk);
    EXPECT_TRUE(ship.bGravityDrive);
    EXPECT_FLOAT_EQ(ship.gravityDriveRecharge, 10.0f);
    EXPECT_EQ(ship.gravityDriveEnterSoundID, hashString("gDriveEnter00"));
    EXPECT_EQ(ship.gravityDriveExitSoundID, hashString("gDriveExit00"));
    EXPECT_EQ(ship.gravityDriveParticleSystem, "kvp_gDrive");
    EXPECT_FALSE(ship.hasAfterburner);
    EXPECT_EQ(ship.hangarID, 0);
    EXPECT_EQ(ship.engineSoundID, 0);
    EXPECT_FLOAT_EQ(ship.gateCost, 100.0f);
    EXPECT_FLOAT_EQ(ship.cost.buildTime, 10.0f);
    EXPECT_EQ(ship.cost.energy, 0);
    EXPECT_FLOAT_EQ(ship.autoRepairRate, 10.0f / 120.0f); // default health over the fighter's time
    // With no targetPriorityList element the list comes from the class, which has itself defaulted
    // to fighter. The class therefore has to be settled before the list is chosen.
    EXPECT_EQ(ship.targetPriorityList, kFighterList);
    EXPECT_TRUE(ship.propulsion.empty() && ship.weapons.empty() && ship.docks.empty());
}

// Covers the switches for both drives: the gravity drive is turned off by a value, while the
// afterburner is turned on by the mere presence of its element.
TEST(ShipDefinition, DrivesFromTheFile)
{
    DataFile noDrive(R"(<bGravityDrive attr1="0"/><afterburner></afterburner>)");
    ShipDefinition ship(noDrive.top());
    EXPECT_FALSE(ship.bGravityDrive);
    // The afterburner element has no children, yet it counts as fitted and takes the defaults 1.5,
    // 1 and 5. Leaving the element out is what gives a ship without one.
    EXPECT_TRUE(ship.hasAfterburner);
    EXPECT_FLOAT_EQ(ship.afterburnerMultiplier, 1.5f);
    EXPECT_FLOAT_EQ(ship.afterburnerCapacity, 1.0f);
    EXPECT_FLOAT_EQ(ship.afterburnerRecharge, 5.0f);
    EXPECT_EQ(ship.afterburnerSoundID, 0);
}

// The rate is health divided by a repair time in seconds, where the time comes from autoRepairTime
// if that is given and not zero, and otherwise from the class.
TEST(ShipDefinition, RepairRateComesFromTheFileOrTheClass)
{
    struct Case
    {
        const char* text;
        // Expected health per second. For the destroyer, 1200 health over its class time of 480
        // gives 2.5; with autoRepairTime 600 it gives 2.0. For the dreadnaught the given time of 0
        // counts as not set, so 1440 is divided by the class time of 720, giving 2.0 and no
        // division by zero.
        float rate;
    } cases[] = {
        {R"(<shipClass attr1="destroyer"/><health attr1="1200"/>)", 2.5f},
        {R"(<shipClass attr1="destroyer"/><health attr1="1200"/><autoRepairTime attr1="600"/>)", 2.0f},
        {R"(<shipClass attr1="dreadnaught"/><health attr1="1440"/><autoRepairTime attr1="0"/>)", 2.0f},
        {R"(<shipClass attr1="ore_drone"/><health attr1="600"/>)", 1.0f},
    };
    // Each case gets its own document, and the XML text is printed on failure because the cases
    // have no names.
    for (const Case& c : cases)
    {
        DataFile file(c.text);
        EXPECT_FLOAT_EQ(ShipDefinition(file.top()).autoRepairRate, c.rate) << c.text;
    }

    // Indexed by class number, so the order matters: entry 1 is the fighter's 120, entry 3 the
    // frigate's 360 and entry 6 the destroyer's 480. The loop below runs from 0 to 10 and needs
    // exactly these eleven entries; a new class needs a new entry and a new bound.
    const float seconds[] = {600, 120, 300, 360, 360, 240, 480, 540, 600, 720, 600};
    for (int shipClass = 0; shipClass <= 10; ++shipClass)
        EXPECT_FLOAT_EQ(defaultAutoRepairTime(shipClass), seconds[shipClass]) << shipClass;
    // A class number outside the table still gives a usable, non-zero time, so the division for
    // the repair rate stays finite.
    EXPECT_FLOAT_EQ(defaultAutoRepairTime(-1), 600.0f);
}

// Feeds the same two elements to a ship and a station. The station takes the trimesh shape, number
// 3, while the ship ends with shape 1 and finite mass whatever the file says.
TEST(ShipDefinition, IsAlwaysAConvexMovableBodyUnlikeAStation)
{
    const char* text = R"(<collisionShape attr1="trimesh"/><isMassInfinite attr1="1"/>)";
    DataFile shipFile(text);
    ShipDefinition ship(shipFile.top());
    EXPECT_EQ(ship.collisionShape, 1);
    EXPECT_FALSE(ship.isMassInfinite);

    // Parsed again from the same text instead of reusing shipFile, so nothing the ship's
    // constructor did to its document can affect the station.
    DataFile stationFile(text);
    StationDefinition station(stationFile.top());
    EXPECT_EQ(station.collisionShape, 3);
    EXPECT_TRUE(station.isMassInfinite);
}

// Checks the class defaults directly, then how a ship chooses between them and a list in its file.
TEST(TargetPriority, DefaultListsByClass)
{
    // In this list and the next the class itself comes first, so a carrier (8) looks for other
    // carriers before anything else.
    EXPECT_EQ(defaultTargetPriorityList(8), (std::vector<int>{8, 7, 6, 3, 10, 2, 1, 5}));
    EXPECT_EQ(defaultTargetPriorityList(9), (std::vector<int>{9, 7, 8, 10, 6, 3, 2, 1, 5}));
    // These classes have no default targets, and numbers outside the table, 11 and -1, give an
    // empty list instead of failing. Having no list does not stop a class from being a target: 5
    // and 10 both appear in the lists above.
    for (int shipClass : {0, 4, 5, 10, 11, -1})
        EXPECT_TRUE(defaultTargetPriorityList(shipClass).empty()) << shipClass;
    // Nobody hunts ore drones or capture ships.
    for (int shipClass = 0; shipClass <= 10; ++shipClass)
        for (int category : defaultTargetPriorityList(shipClass))
            EXPECT_TRUE(category != 0 && category != 4) << shipClass;

    DataFile carrier(R"(<shipClass attr1="carrier"/>)");
    EXPECT_EQ(ShipDefinition(carrier.top()).targetPriorityList, defaultTargetPriorityList(8));
    DataFile transport(R"(<shipClass attr1="transport"/>)");
    EXPECT_TRUE(ShipDefinition(transport.top()).targetPriorityList.empty());
    // An element that is present but has no entries gives an empty list, so a file can ask for no
    // targets at all. Removing the element is a different request: it brings in the class default,
    // as for the carrier above.
    DataFile emptyGroup(R"(<shipClass attr1="cruiser"/><targetPriorityList></targetPriorityList>)");
    EXPECT_TRUE(ShipDefinition(emptyGroup.top()).targetPriorityList.empty());
}

// A misspelled keyword must not stop loading. The field falls back to its default, and the log
// names both the file and the bad word so the data can be corrected.
TEST(ShipDefinition, UnknownKeywordsKeepTheDefaultAndAreLogged)
{
    DataFile file(R"(<shipClass attr1="frigat"/>
        <targetPriorityList><targetClass attr1="crusier"/><targetClass attr1="carrier"/></targetPriorityList>)");
    // Created before the ship, because the messages are written while the constructor runs.
    LogCapture log;
    ShipDefinition ship(file.top(), "Data/Ships/typo.xml");
    const std::string& text = log.text();

    EXPECT_EQ(ship.shipClass, 1);
    // The unknown crusier is not skipped: it becomes 1, the default class, and keeps its place, so
    // the list still has two entries, fighter and then carrier.
    EXPECT_EQ(ship.targetPriorityList, (std::vector<int>{1, 8}));
    EXPECT_NE(text.find("Data/Ships/typo.xml"), std::string::npos) << text;
    EXPECT_NE(text.find("frigat"), std::string::npos) << text;
    EXPECT_NE(text.find("crusier"), std::string::npos) << text;
}

// Mixes given and omitted elements of a station, so values from the file and defaults are checked
// side by side in one record.
TEST(StationDefinition, ReadsItsFieldsWithDefaults)
{
    DataFile file(R"(
        <objectID attr1="kvShipyardStation"/><stationClass attr1="shipyard_station"/>
        <inPosition x="0" y="0" z="-80"/><outPosition x="0" y="0" z="80"/>
        <orePodID attr1="bigOre"/><hangarID attr1="yardBay"/><crewHoused attr1="50"/>
        <foodBonus attr1="0.5"/><crewBonus attr1="1.5"/><oreUpKeep attr1="12"/>
        <repairArea></repairArea><bMiningPlatform attr1="1"/>
        <turret><turretID attr1="kvTurretHeavy"/></turret><turret><turretID attr1="kvTurretBeam"/></turret>
        <buildTime attr1="120"/><energy attr1="400"/>
        <dockingArms x="0" y="10" z="0"/>
        <shipBuildList><shipID attr1="kvFighter"/><shipID attr1="kvCorvette"/></shipBuildList>
    )");
    StationDefinition station(file.top(), "Data/Stations/kvShipyardStation.xml");

    EXPECT_EQ(station.objectType, 2);
    EXPECT_EQ(station.stationClass, 2);
    EXPECT_EQ(station.outPosition, Ogre::Vector3(0, 0, 80));
    EXPECT_EQ(station.orePodID, hashString("bigOre"));
    // Only the ore pod is named in the document. The other three pods fall back to named defaults,
    // whereas the missing drone hangar below falls back to 0.
    EXPECT_EQ(station.energyPodID, hashString("energyPod"));
    EXPECT_EQ(station.foodPodID, hashString("foodPod"));
    EXPECT_EQ(station.crewPodID, hashString("crewPod"));
    EXPECT_EQ(station.hangarID, hashString("yardBay"));
    EXPECT_EQ(station.droneHangarID, 0);
    EXPECT_EQ(station.crewHoused, 50);
    EXPECT_FLOAT_EQ(station.foodBonus, 0.5f);
    EXPECT_FLOAT_EQ(station.crewBonus, 1.5f);
    // energyUpKeep is absent and defaults to 5, while oreUpKeep next to it is read from the file.
    EXPECT_EQ(station.energyUpKeep, 5);
    EXPECT_EQ(station.oreUpKeep, 12);
    // The empty repairArea element is enough to switch the area on. Its position and size stay at
    // zero, so a true flag does not mean that the area has any extent.
    EXPECT_TRUE(station.repairArea);
    EXPECT_EQ(station.repairPosition, Ogre::Vector3::ZERO);
    EXPECT_EQ(station.repairSize, Ogre::Vector3::ZERO);
    EXPECT_TRUE(station.bMiningPlatform);
    // The document does not mention mass at all; the station has infinite mass regardless.
    EXPECT_TRUE(station.isMassInfinite);
    ASSERT_EQ(station.turrets.size(), 2u);
    EXPECT_EQ(station.turrets[1].turretID, hashString("kvTurretBeam"));
    EXPECT_FLOAT_EQ(station.cost.buildTime, 120.0f);
    EXPECT_EQ(station.cost.energy, 400);
    // The dockingArms element stands at the top level of the document, but its value is stored in
    // the nested buildInfo together with the ship list.
    EXPECT_EQ(station.buildInfo.dockingArms, Ogre::Vector3(0, 10, 0));
    EXPECT_EQ(station.buildInfo.shipBuildList,
              (std::vector<int>{hashString("kvFighter"), hashString("kvCorvette")}));
    // Turret elements are removed whole, while shipBuildList keeps its element and loses its
    // children. That is why the next line can still find the list and look inside it.
    EXPECT_EQ(file.count("turret"), 0);
    EXPECT_EQ(file.top()->first_node("shipBuildList")->first_node(), nullptr);
}

// A missing class and an unrecognised one both end as 0; the second must also leave its text in
// the log.
TEST(StationDefinition, UnknownClassIsATransferPlatformAndIsLogged)
{
    DataFile empty("");
    StationDefinition plain(empty.top());
    EXPECT_EQ(plain.stationClass, 0);
    EXPECT_FALSE(plain.repairArea);
    EXPECT_EQ(plain.energyUpKeep, 5);

    // The capitalised spelling is not matched to any station keyword, so it is handled as an
    // unknown word.
    DataFile file(R"(<stationClass attr1="Defense_Station"/>)");
    LogCapture log;
    StationDefinition station(file.top(), "Data/Stations/typo.xml");
    EXPECT_EQ(station.stationClass, 0);
    EXPECT_NE(log.text().find("Defense_Station"), std::string::npos);
}

// The first record shows the default economy limits; the second overrides some of them and tries
// to override the mass.
TEST(AsteroidBaseDefinition, ReadsItsEconomyAndDock)
{
    DataFile empty(R"(<dockPosition x="0" y="-40" z="0"/>)");
    AsteroidBaseDefinition base(empty.top());
    EXPECT_EQ(base.objectType, 4);
    EXPECT_TRUE(base.bGravityHop);
    EXPECT_TRUE(base.isMassInfinite);
    EXPECT_EQ(base.maxCrew, 400);
    EXPECT_FLOAT_EQ(base.energyModifier, 4.5f);
    EXPECT_EQ(base.maxAttackShips, 5);
    EXPECT_EQ(base.minCorvettes, 4);
    EXPECT_EQ(base.maxFrigates, 2);
    EXPECT_EQ(base.maxCarriers, 1);
    EXPECT_EQ(base.maxDefenseStations, 1);
    EXPECT_EQ(base.hangarID, 0);
    EXPECT_EQ(base.dockPosition, Ogre::Vector3(0, -40, 0));
    // A separate flag records whether dockSize was given, so its absence can be told apart from a
    // size that happens to be zero.
    EXPECT_FALSE(base.hasDockSize);

    // The fractional maxCrew and the zero isMassInfinite are deliberate: the first checks
    // conversion to a whole number, the second a setting the base must ignore.
    DataFile file(R"(<bGravityHop attr1="0"/><isMassInfinite attr1="0"/><maxCrew attr1="900.7"/>
        <oreModifier attr1="6"/><maxCarriers attr1="2"/><hangarID attr1="baseBay"/>
        <dockSize x="30" y="20" z="30"/>
        <shipBuildList><shipID attr1="kvCarrier"/></shipBuildList>)");
    AsteroidBaseDefinition given(file.top());
    EXPECT_FALSE(given.bGravityHop);
    // The file asks for finite mass and is overruled, so an asteroid base stays infinite in mass
    // like a station.
    EXPECT_TRUE(given.isMassInfinite);
    // 900.7 becomes 900: the fraction is cut off, where rounding would have given 901.
    EXPECT_EQ(given.maxCrew, 900);
    EXPECT_FLOAT_EQ(given.oreModifier, 6.0f);
    EXPECT_EQ(given.maxCarriers, 2);
    EXPECT_EQ(given.hangarID, hashString("baseBay"));
    EXPECT_TRUE(given.hasDockSize);
    EXPECT_EQ(given.dockSize, Ogre::Vector3(30, 20, 30));
    EXPECT_EQ(given.buildInfo.shipBuildList, std::vector<int>{hashString("kvCarrier")});
}

// ---- Every element reaches its field ----

namespace
{
using kvtest::FieldRow;
} // namespace

// Pairs each element with the field it must fill, which catches an element wired to the wrong
// member or not read at all.
TEST(ShipDefinition, EveryElementReachesItsField)
{
    // Rows are not independent. Those with empty text add no element and check something that
    // other rows provide: autoRepairRate needs the health and shipClass rows, and hangarText needs
    // the hangarID row. Group rows name a parent element and give only its children. Values should
    // differ from the defaults, as gateCost 250 does from 100, or an unread element would still
    // pass. The at(0) calls throw on an empty list instead of reading out of bounds.
    const std::vector<FieldRow<ShipDefinition>> rows = {
        // One element of each shared reader the ship calls.
        KV_FIELD(R"(<name attr1="Frigate"/>)", name, "Frigate"),
        KV_FIELD(R"(<health attr1="1440"/>)", health, 1440.0f),
        KV_FIELD(R"(<deathTimer attr1="3"/>)", deathTimer, 3.0f),
        KV_FIELD(R"(<damage><systemName attr1="Kv/Smoke"/></damage>)", damagePoints.at(0).systemName, "Kv/Smoke"),
        KV_FIELD(R"(<cruiseSpeed attr1="50"/>)", cruiseSpeed, 50.0f),
        KV_FIELD(R"(<propulsion><sysName attr1="Kv/Exhaust"/></propulsion>)", propulsion.at(0).sysName, "Kv/Exhaust"),
        KV_FIELD(R"(<weapon><hardpointID attr1="kvLaser"/></weapon>)", weapons.at(0).hardpointID, hashString("kvLaser")),
        KV_FIELD(R"(<turret><turretID attr1="kvTurret"/></turret>)", turrets.at(0).turretID, hashString("kvTurret")),
        KV_FIELD(R"(<shield><shieldID attr1="kvShield"/></shield>)", shields.at(0).shieldID, hashString("kvShield")),
        KV_FIELD(R"(<cargoBay><maxAmount attr1="300"/></cargoBay>)", cargoBays.at(0).maxAmount, 300),
        KV_FIELD(R"(<dock><dockType attr1="ore_dock"/></dock>)", docks.at(0).dockType, 1),
        KV_FIELD(R"(<dockSound attr1="clamp"/>)", dockSound, hashString("clamp")),
        KV_FIELD(R"(<buildTime attr1="60"/>)", cost.buildTime, 60.0f),
        KV_FIELD(R"(<crew attr1="20"/>)", cost.crew, 20),
        KV_FIELD(R"(<energy attr1="150"/>)", cost.energy, 150),
        KV_FIELD(R"(<food attr1="90"/>)", cost.food, 90),
        KV_FIELD(R"(<ore attr1="800"/>)", cost.ore, 800),
        // The ship's own elements.
        KV_FIELD(R"(<shipClass attr1="frigate"/>)", shipClass, 3),
        KV_FIELD("", autoRepairRate, 4.0f), // 1440 health over the frigate's 360 seconds
        KV_FIELD(R"(<bBaseShipyardOk attr1="0"/>)", bBaseShipyardOk, false),
        KV_FIELD(R"(<cockpitInitPos x="0" y="2" z="-5"/>)", cockpitInitPos, Ogre::Vector3(0, 2, -5)),
        KV_FIELD(R"(<cockpitTransLimit x="1" y="2" z="3"/>)", cockpitTransLimit, Ogre::Vector3(1, 2, 3)),
        KV_FIELD(R"(<chaseInitPos x="0" y="8" z="30"/>)", chaseInitPos, Ogre::Vector3(0, 8, 30)),
        KV_FIELD(R"(<chaseTransLimit x="4" y="5" z="6"/>)", chaseTransLimit, Ogre::Vector3(4, 5, 6)),
        KV_FIELD(R"(<engineSoundID attr1="engine"/>)", engineSoundID, hashString("engine")),
        KV_GROUP_FIELD("targetPriorityList", R"(<targetClass attr1="frigate"/><targetClass attr1="cruiser"/>)",
                       targetPriorityList, (std::vector<int>{3, 7})),
        KV_FIELD(R"(<aggressiveRange attr1="1500"/>)", aggressiveRange, 1500.0f),
        KV_FIELD(R"(<defensiveRange attr1="800"/>)", defensiveRange, 800.0f),
        KV_FIELD(R"(<hangarID attr1="frigateBay"/>)", hangarID, hashString("frigateBay")),
        KV_FIELD("", hangarText, "frigateBay"),
        KV_GROUP_FIELD("afterburner", "", hasAfterburner, true),
        KV_GROUP_FIELD("afterburner", R"(<soundID attr1="burn"/>)", afterburnerSoundID, hashString("burn")),
        KV_GROUP_FIELD("afterburner", R"(<multiplier attr1="2"/>)", afterburnerMultiplier, 2.0f),
        KV_GROUP_FIELD("afterburner", R"(<capacity attr1="3"/>)", afterburnerCapacity, 3.0f),
        KV_GROUP_FIELD("afterburner", R"(<recharge attr1="9"/>)", afterburnerRecharge, 9.0f),
        KV_FIELD(R"(<gateCost attr1="250"/>)", gateCost, 250.0f),
        KV_FIELD(R"(<bGravityDrive attr1="0"/>)", bGravityDrive, false),
        KV_FIELD(R"(<gravityDriveRecharge attr1="25"/>)", gravityDriveRecharge, 25.0f),
        KV_FIELD(R"(<gravityDriveEnterSoundID attr1="warpIn"/>)", gravityDriveEnterSoundID, hashString("warpIn")),
        KV_FIELD(R"(<gravityDriveExitSoundID attr1="warpOut"/>)", gravityDriveExitSoundID, hashString("warpOut")),
        KV_FIELD(R"(<gravityDriveParticleSystem attr1="Kv/GravityDrive"/>)", gravityDriveParticleSystem,
                 "Kv/GravityDrive"),
    };
    // A constructor cannot be passed as a function, so the lambda wraps it and gives the helper a
    // way to build the record from a node.
    kvtest::expectEveryField(rows, [](XmlNode* top) { return ShipDefinition(top); });
}

// The same check for stations, including the elements they share with ships, such as damage,
// turrets and costs.
TEST(StationDefinition, EveryElementReachesItsField)
{
    // The two hangar text rows carry no element and rely on the hangarID and droneHangarID rows
    // above them, so changing either name means changing its text row too. The empty repairArea
    // row checks the flag, and the next two check the values inside that group.
    const std::vector<FieldRow<StationDefinition>> rows = {
        KV_FIELD(R"(<name attr1="Yard"/>)", name, "Yard"),
        KV_FIELD(R"(<health attr1="5000"/>)", health, 5000.0f),
        KV_FIELD(R"(<deathTimer attr1="3"/>)", deathTimer, 3.0f),
        KV_FIELD(R"(<damage><systemName attr1="Kv/Smoke"/></damage>)", damagePoints.at(0).systemName, "Kv/Smoke"),
        KV_FIELD(R"(<stationClass attr1="shipyard_station"/>)", stationClass, 2),
        KV_FIELD(R"(<turret><turretID attr1="kvTurret"/></turret>)", turrets.at(0).turretID, hashString("kvTurret")),
        KV_FIELD(R"(<hangarID attr1="yardBay"/>)", hangarID, hashString("yardBay")),
        KV_FIELD(R"(<droneHangarID attr1="droneBay"/>)", droneHangarID, hashString("droneBay")),
        KV_FIELD("", hangarText, "yardBay"),
        KV_FIELD("", droneHangarText, "droneBay"),
        KV_GROUP_FIELD("shipBuildList", R"(<shipID attr1="kvFighter"/>)", buildInfo.shipBuildList,
                       std::vector<int>{hashString("kvFighter")}),
        KV_FIELD(R"(<dockingArms x="0" y="10" z="0"/>)", buildInfo.dockingArms, Ogre::Vector3(0, 10, 0)),
        KV_FIELD(R"(<dockingArmsEnd x="0" y="10" z="40"/>)", buildInfo.dockingArmsEnd, Ogre::Vector3(0, 10, 40)),
        KV_FIELD(R"(<inPosition x="0" y="0" z="-80"/>)", inPosition, Ogre::Vector3(0, 0, -80)),
        KV_FIELD(R"(<outPosition x="0" y="0" z="80"/>)", outPosition, Ogre::Vector3(0, 0, 80)),
        KV_FIELD(R"(<energyPodID attr1="bigEnergy"/>)", energyPodID, hashString("bigEnergy")),
        KV_FIELD(R"(<foodPodID attr1="bigFood"/>)", foodPodID, hashString("bigFood")),
        KV_FIELD(R"(<orePodID attr1="bigOre"/>)", orePodID, hashString("bigOre")),
        KV_FIELD(R"(<crewPodID attr1="bigCrew"/>)", crewPodID, hashString("bigCrew")),
        KV_FIELD(R"(<buildTime attr1="120"/>)", cost.buildTime, 120.0f),
        KV_FIELD(R"(<crew attr1="20"/>)", cost.crew, 20),
        KV_FIELD(R"(<energy attr1="400"/>)", cost.energy, 400),
        KV_FIELD(R"(<food attr1="90"/>)", cost.food, 90),
        KV_FIELD(R"(<ore attr1="800"/>)", cost.ore, 800),
        KV_FIELD(R"(<energyUpKeep attr1="7"/>)", energyUpKeep, 7),
        KV_FIELD(R"(<oreUpKeep attr1="12"/>)", oreUpKeep, 12),
        KV_FIELD(R"(<crewHoused attr1="50"/>)", crewHoused, 50),
        KV_FIELD(R"(<crewBonus attr1="1.5"/>)", crewBonus, 1.5f),
        KV_FIELD(R"(<foodBonus attr1="0.5"/>)", foodBonus, 0.5f),
        KV_GROUP_FIELD("repairArea", "", repairArea, true),
        KV_GROUP_FIELD("repairArea", R"(<repairPosition x="0" y="-20" z="0"/>)", repairPosition,
                       Ogre::Vector3(0, -20, 0)),
        KV_GROUP_FIELD("repairArea", R"(<repairSize x="40" y="10" z="40"/>)", repairSize, Ogre::Vector3(40, 10, 40)),
        KV_FIELD(R"(<bMiningPlatform attr1="1"/>)", bMiningPlatform, true),
    };
    kvtest::expectEveryField(rows, [](XmlNode* top) { return StationDefinition(top); });
}

// The same check for asteroid bases. isMassInfinite has no row because the base overrides whatever
// the file says about it.
TEST(AsteroidBaseDefinition, EveryElementReachesItsField)
{
    // The numbers are chosen away from the defaults tested earlier, for example maxCrew 900
    // against 400 and minCorvettes 6 against 4. The hasDockSize row has no element of its own and
    // holds only because the dockSize row is in the table; removing that row breaks both.
    const std::vector<FieldRow<AsteroidBaseDefinition>> rows = {
        KV_FIELD(R"(<name attr1="Colony"/>)", name, "Colony"),
        KV_FIELD(R"(<health attr1="9000"/>)", health, 9000.0f),
        KV_FIELD(R"(<bGravityHop attr1="0"/>)", bGravityHop, false),
        KV_FIELD(R"(<maxCrew attr1="900"/>)", maxCrew, 900),
        KV_FIELD(R"(<energyModifier attr1="2.5"/>)", energyModifier, 2.5f),
        KV_FIELD(R"(<foodModifier attr1="3.5"/>)", foodModifier, 3.5f),
        KV_FIELD(R"(<oreModifier attr1="6"/>)", oreModifier, 6.0f),
        KV_FIELD(R"(<hangarID attr1="baseBay"/>)", hangarID, hashString("baseBay")),
        KV_GROUP_FIELD("shipBuildList", R"(<shipID attr1="kvCarrier"/>)", buildInfo.shipBuildList,
                       std::vector<int>{hashString("kvCarrier")}),
        KV_FIELD(R"(<dockingArms x="0" y="10" z="0"/>)", buildInfo.dockingArms, Ogre::Vector3(0, 10, 0)),
        KV_FIELD(R"(<dockingArmsEnd x="0" y="10" z="40"/>)", buildInfo.dockingArmsEnd, Ogre::Vector3(0, 10, 40)),
        KV_FIELD(R"(<dockPosition x="0" y="-40" z="0"/>)", dockPosition, Ogre::Vector3(0, -40, 0)),
        KV_FIELD(R"(<dockSize x="30" y="20" z="30"/>)", dockSize, Ogre::Vector3(30, 20, 30)),
        KV_FIELD("", hasDockSize, true),
        KV_FIELD(R"(<maxAttackShips attr1="9"/>)", maxAttackShips, 9),
        KV_FIELD(R"(<minCorvettes attr1="6"/>)", minCorvettes, 6),
        KV_FIELD(R"(<maxFrigates attr1="3"/>)", maxFrigates, 3),
        KV_FIELD(R"(<maxCarriers attr1="2"/>)", maxCarriers, 2),
        KV_FIELD(R"(<maxDefenseStations attr1="4"/>)", maxDefenseStations, 4),
    };
    kvtest::expectEveryField(rows, [](XmlNode* top) { return AsteroidBaseDefinition(top); });
}
