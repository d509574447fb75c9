// Weapon, turret, ammunition, missile, hangar and shield records read from small documents: fields,
// defaults, derived values, the lists the records consume, and keywords outside their tables.
#include <gtest/gtest.h>

#include <memory>

#include <OgreLog.h>
#include <OgreLogManager.h>
#include <rapidxml/rapidxml.hpp>

#include "common/StringId.h"
#include "common/XmlValues.h"
#include "data/DataTestSupport.h"
#include "data/FieldTable.h"
#include "data/HangarDefinition.h"
#include "data/MissileDefinition.h"
#include "data/ProjectileDefinition.h"
#include "data/ShieldDefinition.h"
#include "data/TurretDefinition.h"
#include "data/WeaponDefinition.h"

namespace
{

using DataFile = kvtest::Document;
using kvtest::LogCapture;

} // namespace

// Builds the five kinds through base class pointers, so the type number and the fallback identity
// have to be set by the constructors themselves. The second half then reads the fields the weapon
// kinds have in common through a missile launcher, which adds no elements of its own in the field
// tables further down.
TEST(WeaponDefinition, EachKindKnowsItsTypeAndIdentity)
{
    // One document for each record. The constructors take list elements out of the tree they read,
    // so sharing a document between records is a habit to avoid even where, as here, there is
    // nothing in it.
    DataFile a(""), b(""), c(""), d(""), e("");
    // Destruction goes through WeaponBase pointers, which requires WeaponBase to have a virtual
    // destructor.
    std::unique_ptr<WeaponBase> records[] = {
        std::make_unique<ProjectileWeaponDefinition>(a.top()), std::make_unique<InstantWeaponDefinition>(b.top()),
        std::make_unique<MissileLauncherDefinition>(c.top()), std::make_unique<BeamWeaponDefinition>(d.top()),
        std::make_unique<TurretDefinition>(e.top())};
    // Runs parallel to the records array: entry i is the number expected of record i. The values
    // are not consecutive, since the turret is 6 and follows 3, so the loop index cannot stand in
    // for the type.
    const int types[] = {0, 1, 2, 3, 6};
    // The bound is written out, so a sixth kind needs a new entry in both arrays and a change
    // here.
    for (int i = 0; i < 5; ++i)
    {
        EXPECT_EQ(records[i]->weaponType, types[i]);
        EXPECT_EQ(records[i]->id, 5381);
        EXPECT_EQ(records[i]->ammunitionID, 5381); // no ammunition named: the hash of the empty text
        EXPECT_EQ(records[i]->name, "NONE");
    }

    // Several elements differ in name from the field they fill: weaponID ends up hashed in id,
    // while ammunitionID fills both ammunitionText, as written, and ammunitionID, as a hash.
    DataFile file(R"(<name attr1="Mass Driver"/><weaponID attr1="kvMassDriver"/><ammunitionID attr1="kvSlug"/>
        <meshName attr1="gun.mesh"/><fireSoundID attr1="cannonFire"/><muzzleFlash attr1="Kv/MuzzleFlash"/>
        <reFireRate attr1="0.8"/><capacity attr1="6"/><reloadTime attr1="4"/><parentPush attr1="3"/>)");
    MissileLauncherDefinition gun(file.top());
    EXPECT_EQ(gun.name, "Mass Driver");
    EXPECT_EQ(gun.id, hashString("kvMassDriver"));
    EXPECT_EQ(gun.ammunitionText, "kvSlug");
    EXPECT_EQ(gun.ammunitionID, hashString("kvSlug"));
    EXPECT_EQ(gun.meshName, "gun.mesh");
    EXPECT_EQ(gun.fireSoundID, hashString("cannonFire"));
    EXPECT_EQ(gun.muzzleFlash, "Kv/MuzzleFlash");
    EXPECT_FLOAT_EQ(gun.reFireRate, 0.8f);
    EXPECT_FLOAT_EQ(gun.capacity, 6.0f);
    EXPECT_FLOAT_EQ(gun.reloadTime, 4.0f);
    EXPECT_FLOAT_EQ(gun.parentPush, 3.0f);
}

// A weapon recoils only when the group gives both a recoilZ and a recoilBone. Either one alone
// leaves bRecoil false, yet the value that was given is still stored, so code that uses recoilZ
// has to look at bRecoil first.
TEST(WeaponDefinition, RecoilNeedsADistanceAndABone)
{
    // One row for each combination of the two conditions, plus the absent group and the empty one,
    // which must give the same result.
    struct Case
    {
        // Also streamed into the failure messages, since the loop would otherwise not show which
        // row failed.
        const char* text;
        bool recoil;
        float z;
        // 0.05 is the default when recoilTime is missing; the last row replaces it with 0.2.
        float time;
    } cases[] = {
        {"", false, 0.0f, 0.05f},
        {"<recoil></recoil>", false, 0.0f, 0.05f},
        {R"(<recoil><recoilZ attr1="0.6"/></recoil>)", false, 0.6f, 0.05f},
        {R"(<recoil><recoilBone attr1="Barrel1"/></recoil>)", false, 0.0f, 0.05f},
        {R"(<recoil><recoilZ attr1="0.6"/><recoilBone attr1="Barrel1"/><recoilTime attr1="0.2"/></recoil>)", true,
         0.6f, 0.2f},
    };
    // Traced for the third row: recoilZ is read as 0.6, no bone is named, so bRecoil stays false
    // while recoilZ keeps 0.6 and recoilTime keeps 0.05.
    for (const Case& c : cases)
    {
        DataFile file(c.text);
        ProjectileWeaponDefinition gun(file.top());
        EXPECT_EQ(gun.bRecoil, c.recoil) << c.text;
        EXPECT_FLOAT_EQ(gun.recoilZ, c.z) << c.text;
        EXPECT_FLOAT_EQ(gun.recoilTime, c.time) << c.text;
    }

    // Covers the text fields of the group, which the table above leaves out. The keyword
    // turret_recoil is stored as the number 1, and muzzleBoneName is read from inside the recoil
    // group, not from the top level.
    DataFile full(R"(<recoil><recoilZ attr1="1"/><recoilBone attr1="Barrel2"/>
        <recoilParentType attr1="turret_recoil"/><muzzleBoneName attr1="Muzzle"/></recoil>)");
    ProjectileWeaponDefinition gun(full.top());
    EXPECT_EQ(gun.recoilBone, "Barrel2");
    EXPECT_EQ(gun.recoilParentType, 1);
    EXPECT_EQ(gun.muzzleBoneName, "Muzzle");
}

// The round and scatter counts default to 1, not 0, so a gun whose data names none of them still
// has one round in a one by one pattern. The same 1 is what refused scatter values fall back to in
// the test of refused data.
TEST(ProjectileWeaponDefinition, ReadsScatterFields)
{
    // The empty document shows the defaults alone. A changed default alters the behaviour of data
    // files that leave the element out, so these numbers are part of the data format.
    DataFile empty("");
    ProjectileWeaponDefinition plain(empty.top());
    EXPECT_TRUE(plain.bAddRandom);
    EXPECT_EQ(plain.projectileWeaponType, 0);
    EXPECT_EQ(plain.roundsPerShot, 1);
    EXPECT_EQ(plain.scatterYaw, 1);
    EXPECT_EQ(plain.scatterPitch, 1);
    EXPECT_FLOAT_EQ(plain.reloadTime, 2.0f);

    // Every value here differs from the default checked above, so an element that was not read
    // would show. The keyword scatter_gun becomes 1, where a missing keyword gives 0.
    DataFile file(R"(<bAddRandom attr1="0"/><projectileWeaponType attr1="scatter_gun"/>
        <roundsPerShot attr1="8"/><scatterYaw attr1="4"/><scatterPitch attr1="3"/>)");
    ProjectileWeaponDefinition scatter(file.top());
    EXPECT_FALSE(scatter.bAddRandom);
    EXPECT_EQ(scatter.projectileWeaponType, 1);
    EXPECT_EQ(scatter.roundsPerShot, 8);
    EXPECT_EQ(scatter.scatterYaw, 4);
    EXPECT_EQ(scatter.scatterPitch, 3);
}

// visualTimer is shortened when three things hold together: capacity is above 1, the weapon is not
// a charge gun, and the timer is longer than reFireRate. With a reFireRate of 0.4 and a timer of 1
// the result is 0.2, half the interval. If one condition fails, the timer stays as written.
TEST(InstantWeaponDefinition, ShotVisibilityFollowsTheFireRate)
{
    // Rows two to five start from the case that is cut and then break one condition at a time: a
    // capacity of 1, a charge gun, and an interval of 2 that is longer than the timer. The first
    // row gives neither timer nor capacity and so rests on the defaults for both.
    struct Case
    {
        const char* text;
        // The value expected after the constructor has applied the rule, not the one in the text.
        float visualTimer;
    } cases[] = {
        {R"(<reFireRate attr1="0.4"/>)", 0.2f},
        {R"(<reFireRate attr1="0.4"/><visualTimer attr1="1"/><capacity attr1="5"/>)", 0.2f},
        {R"(<reFireRate attr1="0.4"/><visualTimer attr1="1"/><capacity attr1="1"/>)", 1.0f},
        {R"(<reFireRate attr1="0.4"/><visualTimer attr1="1"/><capacity attr1="5"/><bChargeGun attr1="1"/>)", 1.0f},
        {R"(<reFireRate attr1="2"/><visualTimer attr1="1"/><capacity attr1="5"/>)", 1.0f},
        // The rule's edges: a shot exactly as long as the interval stays; a magazine just over one shot
        // already counts; a shot just longer than the interval is cut.
        {R"(<reFireRate attr1="0.4"/><visualTimer attr1="0.4"/><capacity attr1="5"/>)", 0.4f},
        {R"(<reFireRate attr1="0.4"/><visualTimer attr1="0.41"/><capacity attr1="5"/>)", 0.2f},
        {R"(<reFireRate attr1="0.4"/><visualTimer attr1="1"/><capacity attr1="1.5"/>)", 0.2f},
        {R"(<reFireRate attr1="0.4"/><visualTimer attr1="1"/><capacity attr1="0.5"/>)", 1.0f},
    };
    // In the row where timer and interval are both 0.4, the two are parsed from the same digits
    // and compare equal, so the comparison in the rule has to be a strict "greater than". With
    // "greater or equal" that row would give 0.2.
    for (const Case& c : cases)
    {
        DataFile file(c.text);
        EXPECT_FLOAT_EQ(InstantWeaponDefinition(file.top()).visualTimer, c.visualTimer) << c.text;
    }
}

// An instant weapon without an explosionID gets 0, not the 5381 that an unnamed weapon gets as its
// own id. Code that asks whether there is an explosion can therefore compare with 0.
TEST(InstantWeaponDefinition, ReadsItsFieldsWithDefaults)
{
    DataFile empty("");
    InstantWeaponDefinition plain(empty.top());
    EXPECT_FLOAT_EQ(plain.damage, 1.0f);
    EXPECT_FLOAT_EQ(plain.range, 400.0f);
    EXPECT_FLOAT_EQ(plain.baseScale, 0.1f);
    EXPECT_EQ(plain.instantType, 0);
    EXPECT_EQ(plain.explosionID, 0);
    EXPECT_FALSE(plain.bChargeGun);

    // The keyword chain_instant is stored as 1 and the text "1" of bChargeGun as true. The timer
    // is left out here, because its value depends on other fields and has its own test.
    DataFile file(R"(<instantType attr1="chain_instant"/><explosionID attr1="hitSmall"/>
        <chargeParticleName attr1="Kv/BeamGlow"/><damage attr1="40"/><range attr1="900"/>
        <baseScale attr1="0.3"/><bChargeGun attr1="1"/><weaponPush attr1="5"/>)");
    InstantWeaponDefinition gun(file.top());
    EXPECT_EQ(gun.instantType, 1);
    EXPECT_EQ(gun.explosionID, hashString("hitSmall"));
    EXPECT_EQ(gun.chargeParticleName, "Kv/BeamGlow");
    EXPECT_FLOAT_EQ(gun.damage, 40.0f);
    EXPECT_FLOAT_EQ(gun.range, 900.0f);
    EXPECT_FLOAT_EQ(gun.baseScale, 0.3f);
    EXPECT_TRUE(gun.bChargeGun);
    EXPECT_FLOAT_EQ(gun.weaponPush, 5.0f);
}

// A beam with no beamType is type 1, not 0 as with the instant and projectile weapons, so 0 must
// not be taken as the default for beams.
TEST(BeamWeaponDefinition, ReadsItsFieldsWithDefaults)
{
    DataFile empty("");
    BeamWeaponDefinition plain(empty.top());
    EXPECT_EQ(plain.beamType, 1);
    EXPECT_FLOAT_EQ(plain.damage, 25.0f);
    EXPECT_FLOAT_EQ(plain.range, 80.0f);
    EXPECT_FLOAT_EQ(plain.baseScale, 0.25f);
    EXPECT_FLOAT_EQ(plain.oscilateRange, 0.02f);
    EXPECT_FLOAT_EQ(plain.oscilateAmount, 0.01f);

    // The keyword flame_beam is stored as 3. The spelling "oscilate" belongs to the element name
    // as well as to the field, so correcting it in the reader alone would make existing data fall
    // back to the default.
    DataFile file(R"(<beamType attr1="flame_beam"/><fireParticleName attr1="Kv/BeamGlow"/>
        <hitParticleName attr1="Kv/Sparks"/><hitSoundID attr1="hullHit"/><damage attr1="60"/>
        <range attr1="300"/><oscilateAmount attr1="0.05"/>)");
    BeamWeaponDefinition beam(file.top());
    EXPECT_EQ(beam.beamType, 3);
    EXPECT_EQ(beam.fireParticleName, "Kv/BeamGlow");
    EXPECT_EQ(beam.hitParticleName, "Kv/Sparks");
    EXPECT_EQ(beam.hitSoundID, hashString("hullHit"));
    EXPECT_FLOAT_EQ(beam.damage, 60.0f);
    EXPECT_FLOAT_EQ(beam.range, 300.0f);
    EXPECT_FLOAT_EQ(beam.oscilateAmount, 0.05f);
}

// A keyword outside its table does not stop the record from being built: a number is still set,
// and the word and the file are reported in the log. Several of the words are near misses.
// "Torpedo" with a capital is rejected although "torpedo" is valid, which shows that matching is
// case sensitive, and "beams" is not accepted for "beam".
TEST(WeaponDefinition, UnknownKeywordsKeepTheDefaultAndAreLogged)
{
    DataFile beamFile(R"(<beamType attr1="laser_beam"/>)");
    DataFile gunFile(R"(<projectileWeaponType attr1="shotgun"/>)");
    DataFile missileFile(R"(<missileType attr1="Torpedo"/>)");
    DataFile turretFile(R"(<turretWeapon attr1="beams"/><weaponDirection><mainDirection attr1="ahead"/></weaponDirection>)");
    // Has to exist before the records below are built, because the messages are written while
    // their constructors run.
    LogCapture log;
    // The second constructor argument is the path that the message quotes. The records on these
    // three lines are temporaries: the message outlives them in the log, so nothing else of them
    // is needed later.
    EXPECT_EQ(BeamWeaponDefinition(beamFile.top(), "Data/Weapons/b.xml").beamType, 1);
    EXPECT_EQ(ProjectileWeaponDefinition(gunFile.top(), "Data/Weapons/g.xml").projectileWeaponType, 0);
    EXPECT_EQ(MissileDefinition(missileFile.top(), "Data/Weapons/Missiles/m.xml").missileType, 1);
    // An unknown direction and a missing one give different results. "ahead" falls back to 0,
    // while a turret whose data names no mainDirection keeps its own default of 6.
    TurretDefinition turret(turretFile.top(), "Data/Weapons/Turrets/t.xml");
    EXPECT_EQ(turret.turretWeapon, 0);
    EXPECT_EQ(turret.mainDirection, 0); // the direction table's default
    // Read after the last record is built, so that the messages of the four constructors are there
    // to be searched.
    const std::string& text = log.text();
    // Looks for the rejected words and for file paths, because a message that names a bad word
    // without its file would not tell a data author where to look. On failure the whole log text
    // is printed.
    for (const char* word : {"laser_beam", "Data/Weapons/b.xml", "shotgun", "Torpedo", "beams", "ahead",
                             "Data/Weapons/Turrets/t.xml"})
        EXPECT_NE(text.find(word), std::string::npos) << word << " in\n" << text;
}

// A turret with no turretBarrel element still gets one barrel, at the origin and with an empty
// bone name, so code that walks or indexes the barrels of such a turret finds an entry.
TEST(TurretDefinition, DefaultsToOneBarrelAndTheFighterTargets)
{
    DataFile empty("");
    TurretDefinition turret(empty.top());
    // An ASSERT, not an EXPECT: the next lines index the first barrel, and indexing an empty
    // vector is undefined behaviour.
    ASSERT_EQ(turret.barrels.size(), 1u);
    EXPECT_EQ(turret.barrels[0].weaponPosition, Ogre::Vector3::ZERO);
    EXPECT_EQ(turret.barrels[0].boneName, "");
    // Vectors compare element by element, so the order counts as well as the content: 8 comes
    // before 7 in this list.
    EXPECT_EQ(turret.targetPriorityList, (std::vector<int>{1, 2, 3, 6, 8, 7, 9, 10}));
    EXPECT_EQ(turret.turretWeapon, 0);
    // The default hardpoint is 1, neither 0 nor the hash an unnamed id gets. Once the element is
    // present, the field holds the hash of its text.
    EXPECT_EQ(turret.hardpointID, 1);
    EXPECT_FLOAT_EQ(turret.dMoveSpeed, 10.0f);
    EXPECT_FLOAT_EQ(turret.pitchMax, 45.0f);
    EXPECT_EQ(turret.mainDirection, 6);
}

// Shows what happens when data is given for the parts that have defaults. Barrels and targets from
// the document replace the default entries instead of joining them, while a weaponDirection group
// that sets only pitch leaves the other directions as they were.
TEST(TurretDefinition, ReadsBarrelsDirectionAndTargets)
{
    // The first barrel gives a position and a bone, the second only a bone, so the second shows
    // that a barrel's missing position falls back to the origin and is not carried over from the
    // barrel before it.
    DataFile file(R"(<weaponID attr1="kvTurretBeam"/><turretWeapon attr1="beam"/><hardpointID attr1="kvBeamSingle"/>
        <dMoveSpeed attr1="40"/><bCanPivot attr1="1"/><pitchMax attr1="80"/><barrelDelay attr1="0.1"/>
        <turretBarrel><weaponPosition x="0.5" y="1" z="-2"/><boneName attr1="Barrel1"/></turretBarrel>
        <turretBarrel><boneName attr1="Barrel2"/></turretBarrel>
        <weaponDirection><pitch attr1="15"/></weaponDirection><turretViewPos x="0" y="3" z="0"/>
        <turnSoundID attr1="turn"/>
        <targetPriorityList><targetClass attr1="corvette"/></targetPriorityList>)");
    TurretDefinition turret(file.top());
    EXPECT_EQ(turret.id, hashString("kvTurretBeam"));
    EXPECT_EQ(turret.turretWeapon, 3);
    EXPECT_EQ(turret.hardpointID, hashString("kvBeamSingle"));
    EXPECT_FLOAT_EQ(turret.dMoveSpeed, 40.0f);
    EXPECT_TRUE(turret.bCanPivot);
    EXPECT_FLOAT_EQ(turret.pitchMax, 80.0f);
    EXPECT_FLOAT_EQ(turret.barrelDelay, 0.1f);
    // Two and not three: the barrel that an empty document gets is not kept beside those that were
    // read. The ASSERT guards the indexing below.
    ASSERT_EQ(turret.barrels.size(), 2u);
    // Ogre compares vectors exactly, without a tolerance. That works here because 0.5, 1 and -2
    // have exact binary forms; a value such as 0.1 would depend on how the text is parsed.
    EXPECT_EQ(turret.barrels[0].weaponPosition, Ogre::Vector3(0.5f, 1, -2));
    EXPECT_EQ(turret.barrels[0].boneName, "Barrel1");
    EXPECT_EQ(turret.barrels[1].weaponPosition, Ogre::Vector3::ZERO);
    EXPECT_EQ(turret.barrels[1].boneName, "Barrel2");
    // Reading takes the barrel elements out of the document. A second turret built from the same
    // tree would find none and get the single default barrel, so a document has to be parsed again
    // before it is reused.
    EXPECT_EQ(file.top()->first_node("turretBarrel"), nullptr);
    EXPECT_EQ(turret.mainDirection, 6); // the group does not name one
    EXPECT_FLOAT_EQ(turret.pitch, 15.0f);
    EXPECT_FLOAT_EQ(turret.yaw, 0.0f);
    EXPECT_EQ(turret.turretViewPos, Ogre::Vector3(0, 3, 0));
    EXPECT_EQ(turret.turnSoundID, hashString("turn"));
    // One named class gives a list of one; the eight default targets are gone. The keyword
    // corvette is stored as 2.
    EXPECT_EQ(turret.targetPriorityList, std::vector<int>{2});
}

// Covers three states of the canister group: absent, present with only a count, and present with
// both values. In the first two the canister's projectile id is 0, and in the third it is the hash
// of the name.
TEST(ProjectileDefinition, ReadsAmmunitionAndCanisters)
{
    DataFile empty("");
    ProjectileDefinition plain(empty.top());
    EXPECT_EQ(plain.id, 5381);
    EXPECT_EQ(plain.projectileType, 0);
    EXPECT_FLOAT_EQ(plain.projectileVelocity, 100.0f);
    // The vectors are compared exactly, so the defaults in the record must be the very floats
    // written here, including 0.4f and 0.7f, which have no exact binary form.
    EXPECT_EQ(plain.projectileSize, Ogre::Vector3(0.5f, 0.5f, 1.0f));
    EXPECT_EQ(plain.materialNameHead, "kvp_flare_04");
    EXPECT_EQ(plain.materialNameTail, "Weapons/S_Projectile1");
    EXPECT_EQ(plain.projectileHeadSize, Ogre::Vector2(0.4f, 0.4f));
    EXPECT_EQ(plain.projectileTailSize, Ogre::Vector2(0.7f, 6.0f));
    EXPECT_EQ(plain.canisterCount, 0);
    EXPECT_EQ(plain.canisterProjectileID, 0);

    // The canister group has a count but no projectileID, while the record itself has one. The
    // group's id must then stay 0 and must not pick up kvFlak from the level above.
    DataFile file(R"(<projectileID attr1="kvFlak"/><projectileType attr1="mesh_projectile"/>
        <projectileVelocity attr1="400"/><initialLife attr1="2.5"/><damage attr1="30"/>
        <ribbonID attr1="trail"/><materialNameHead attr1="Kv/Projectile"/>
        <projectileHeadSize x="1" y="2"/><meshName attr1="kvShell.mesh"/><explosionID attr1="flakBurst"/>
        <canister><canisterCount attr1="8"/></canister>)");
    ProjectileDefinition flak(file.top());
    EXPECT_EQ(flak.id, hashString("kvFlak"));
    EXPECT_EQ(flak.projectileType, 2);
    EXPECT_FLOAT_EQ(flak.projectileVelocity, 400.0f);
    EXPECT_FLOAT_EQ(flak.initialLife, 2.5f);
    EXPECT_FLOAT_EQ(flak.damage, 30.0f);
    EXPECT_EQ(flak.ribbonID, hashString("trail"));
    EXPECT_EQ(flak.materialNameHead, "Kv/Projectile");
    EXPECT_EQ(flak.projectileHeadSize, Ogre::Vector2(1, 2));
    EXPECT_EQ(flak.meshName, "kvShell.mesh");
    EXPECT_EQ(flak.explosionID, hashString("flakBurst"));
    EXPECT_EQ(flak.canisterCount, 8);
    EXPECT_EQ(flak.canisterProjectileID, 0); // the group names no shard

    // The reverse of the case above: the element name projectileID also occurs inside the group,
    // where it names the released projectile and not the record.
    DataFile withShard(R"(<canister><canisterCount attr1="5"/><projectileID attr1="kvShard"/></canister>)");
    EXPECT_EQ(ProjectileDefinition(withShard.top()).canisterProjectileID, hashString("kvShard"));
}

// Missiles are named by objectID instead of a weapon or projectile id, and their flight data
// arrives in fields with other names and in derived flags. The mirv group is tried absent, empty
// and filled.
TEST(MissileDefinition, ReadsWarheadFlightAndMirv)
{
    DataFile noMirv(R"(<objectID attr1="kvTorpedo"/><missileType attr1="torpedo"/><damage attr1="900"/>
        <initialVelocity attr1="60"/><initialLife attr1="12"/><timeTillActive attr1="0.5"/>
        <missileSize x="1" y="1" z="4"/><cruiseSpeed attr1="120"/><yaw attr1="30"/>
        <collisionShape attr1="trimesh"/>)");
    MissileDefinition torpedo(noMirv.top());
    // Nothing in the document states an object type, so the 10 comes from the missile record
    // itself.
    EXPECT_EQ(torpedo.objectType, 10);
    EXPECT_EQ(torpedo.id, hashString("kvTorpedo"));
    EXPECT_EQ(torpedo.missileType, 2);
    EXPECT_FLOAT_EQ(torpedo.damage, 900.0f);
    EXPECT_FLOAT_EQ(torpedo.initialVelocity, 60.0f);
    EXPECT_FLOAT_EQ(torpedo.initialLife, 12.0f);
    EXPECT_FLOAT_EQ(torpedo.timeTillActive, 0.5f);
    EXPECT_EQ(torpedo.missileSize, Ogre::Vector3(1, 1, 4));
    EXPECT_FLOAT_EQ(torpedo.cruiseSpeed, 120.0f);
    // The yaw element is stored in the x component of turnRates. Code that expects yaw in y, as
    // the axis of the turn might suggest, would read the wrong rate.
    EXPECT_FLOAT_EQ(torpedo.turnRates.x, 30.0f);
    EXPECT_TRUE(torpedo.isMassInfinite); // a triangle mesh is never movable
    EXPECT_EQ(torpedo.mirvCount, 0);
    EXPECT_EQ(torpedo.mirvMissileID, 0);

    // An empty mirv group differs from an absent one. Without the group mirvMissileID is 0; with
    // an empty group it is 5381, the hash of a missing name. A non-zero id therefore does not
    // prove that there are warheads, whereas mirvCount is 0 in both cases.
    DataFile emptyMirv("<mirv></mirv>");
    MissileDefinition bare(emptyMirv.top());
    EXPECT_EQ(bare.missileType, 1);
    EXPECT_EQ(bare.mirvCount, 0);
    EXPECT_EQ(bare.mirvMissileID, 5381);

    // With both elements present, the count is stored as a number and the missile's name as its
    // hash, which is the form in which missile records hold their own id.
    DataFile mirv(R"(<mirv><mirvCount attr1="4"/><missileID attr1="kvWarhead"/></mirv>)");
    MissileDefinition carrier(mirv.top());
    EXPECT_EQ(carrier.mirvCount, 4);
    EXPECT_EQ(carrier.mirvMissileID, hashString("kvWarhead"));
}

// The number of tubes follows the number of launchTube elements, and their order in the file is
// kept. An element with no content still counts and gives a tube made of defaults.
TEST(HangarDefinition, ReadsItsTubesInOrder)
{
    // The tube element is empty, so the checks below cover the defaults of a hangar and of a tube
    // in one go: a dock of 2 by 2 by 2, direction 6 and a deck that starts at the origin.
    DataFile empty("<launchTube></launchTube>");
    HangarDefinition plain(empty.top());
    EXPECT_EQ(plain.id, 5381);
    EXPECT_EQ(plain.maxFighters, 1);
    EXPECT_EQ(plain.fighterShipID, 1);
    EXPECT_FLOAT_EQ(plain.fighterBuildTime, 20.0f);
    EXPECT_FLOAT_EQ(plain.launchSpeedMultiplier, 1.5f);
    // Stops the test here if no tube was read, since the following lines index the first one.
    ASSERT_EQ(plain.launchTubes.size(), 1u);
    EXPECT_EQ(plain.launchTubes[0].launchDeckBeg, Ogre::Vector3::ZERO);
    EXPECT_EQ(plain.launchTubes[0].dockSize, Ogre::Vector3(2, 2, 2));
    EXPECT_EQ(plain.launchTubes[0].direction, 6);

    // The two tubes mirror each other in x, 5 and -5, so a reader that swapped or merged them
    // would fail. The keyword aft is stored as 10.
    DataFile file(R"(<hangarID attr1="kvCarrierBay"/><fighterShipID attr1="kvFighter"/><maxFighters attr1="8"/>
        <fighterBuildTime attr1="30"/><launchSpeedMultiplier attr1="2"/>
        <launchTube><launchDeckBeg x="5" y="0" z="-10"/><launchDeckEnd x="5" y="0" z="-40"/>
            <dockPosition x="5" y="0" z="20"/><dockSize x="4" y="4" z="6"/><direction attr1="aft"/></launchTube>
        <launchTube><launchDeckBeg x="-5" y="0" z="-10"/></launchTube>)");
    HangarDefinition bay(file.top());
    EXPECT_EQ(bay.id, hashString("kvCarrierBay"));
    // The name is kept as text in hangarID beside its hash in id. The hash cannot be turned back
    // into the name, so anything that has to show the name needs the text.
    EXPECT_EQ(bay.hangarID, "kvCarrierBay");
    EXPECT_EQ(bay.fighterShipID, hashString("kvFighter"));
    EXPECT_EQ(bay.maxFighters, 8);
    EXPECT_FLOAT_EQ(bay.fighterBuildTime, 30.0f);
    EXPECT_FLOAT_EQ(bay.launchSpeedMultiplier, 2.0f);
    ASSERT_EQ(bay.launchTubes.size(), 2u);
    EXPECT_EQ(bay.launchTubes[0].launchDeckEnd, Ogre::Vector3(5, 0, -40));
    EXPECT_EQ(bay.launchTubes[0].dockPosition, Ogre::Vector3(5, 0, 20));
    EXPECT_EQ(bay.launchTubes[0].dockSize, Ogre::Vector3(4, 4, 6));
    EXPECT_EQ(bay.launchTubes[0].direction, 10);
    EXPECT_EQ(bay.launchTubes[1].launchDeckBeg, Ogre::Vector3(-5, 0, -10));
    // As with turret barrels, the tube elements are taken out of the document while they are read,
    // so a second hangar cannot be built from the same tree with its tubes.
    EXPECT_EQ(file.top()->first_node("launchTube"), nullptr);
}

// A shield without data still names a collision mesh and a material, while its emitter mesh stays
// empty. Code that loads the emitter has to allow for the empty name.
TEST(ShieldDefinition, ReadsItsLookWithDefaults)
{
    DataFile empty("");
    ShieldDefinition plain(empty.top());
    EXPECT_EQ(plain.id, 5381);
    EXPECT_EQ(plain.collisionMeshName, "shield.mesh");
    EXPECT_EQ(plain.materialName, "Misc/Shield");
    EXPECT_EQ(plain.emitterMeshName, "");

    // Replaces the two default asset names and fills the empty one, which shows that the defaults
    // apply only where an element is missing.
    DataFile file(R"(<shieldID attr1="kvShield"/><name attr1="Deflector"/><collisionMeshName attr1="kvShield.mesh"/>
        <materialName attr1="Kv/Shield"/><emitterMeshName attr1="emitter.mesh"/>)");
    ShieldDefinition shield(file.top());
    EXPECT_EQ(shield.id, hashString("kvShield"));
    EXPECT_EQ(shield.name, "Deflector");
    EXPECT_EQ(shield.collisionMeshName, "kvShield.mesh");
    EXPECT_EQ(shield.materialName, "Kv/Shield");
    EXPECT_EQ(shield.emitterMeshName, "emitter.mesh");
}

// Three kinds of data are well formed but refused: scatter counts below 1, a canister that
// releases its own projectile, and a missile whose warheads are the missile itself. The record is
// still built, with the dangerous value replaced, and the refusal is logged.
TEST(WeaponDefinition, DataThatWouldBreakTheGameIsRefusedAndLogged)
{
    // Zero and a negative number are both tried, because a check for zero alone would let -3
    // through. Both come back as 1.
    DataFile scatter(R"(<projectileWeaponType attr1="scatter_gun"/><scatterYaw attr1="0"/><scatterPitch attr1="-3"/>)");
    // The round releases itself. Followed literally, one round would become 6, then 36, then 216,
    // with no end. The count is set to 0, which turns the canister off and leaves the rest of the
    // round usable.
    DataFile canister(R"(<projectileID attr1="kvLoop"/><canister><canisterCount attr1="6"/><projectileID attr1="kvLoop"/></canister>)");
    // The same loop for missiles, with 4 warheads that are again the carrier. The match is between
    // objectID and the group's missileID, and the result is again a count of 0.
    DataFile mirv(R"(<objectID attr1="kvHydra"/><mirv><mirvCount attr1="4"/><missileID attr1="kvHydra"/></mirv>)");
    // Declared ahead of the three records, since the refusals are logged by their constructors.
    LogCapture log;
    ProjectileWeaponDefinition gun(scatter.top(), "Data/Weapons/scatter.xml");
    EXPECT_EQ(gun.scatterYaw, 1);
    EXPECT_EQ(gun.scatterPitch, 1);
    ProjectileDefinition round(canister.top(), "Data/Weapons/Ammo/loop.xml");
    EXPECT_EQ(round.canisterCount, 0);
    MissileDefinition hydra(mirv.top(), "Data/Weapons/Missiles/hydra.xml");
    EXPECT_EQ(hydra.mirvCount, 0);
    const std::string& text = log.text();
    // The messages must give enough to find the mistake: the file for the three records, the field
    // name for the scatter value, and the name of the round or missile that refers to itself.
    for (const char* word : {"scatter.xml", "scatterPitch", "loop.xml", "kvLoop", "hydra.xml", "kvHydra"})
        EXPECT_NE(text.find(word), std::string::npos) << word << " in\n" << text;
}

// ---- Every element reaches its field ----

namespace
{
using kvtest::FieldRow;

// The identity every weapon and turret reads.
template <class Record>
std::vector<FieldRow<Record>> identityRows()
{
    // A row pairs a piece of XML with the field it should fill. Rows with empty text add no
    // element and check a second field derived from a neighbouring row: id expects the hash of the
    // kvLancer given by the weaponID row just before it. Changing that name means changing both
    // rows.
    return {
        KV_FIELD(R"(<name attr1="Lancer"/>)", name, "Lancer"),
        KV_FIELD(R"(<meshName attr1="kvGun.mesh"/>)", meshName, "kvGun.mesh"),
        KV_FIELD(R"(<materialName attr1="Kv/Gun"/>)", materialName, "Kv/Gun"),
        KV_FIELD(R"(<weaponID attr1="kvLancer"/>)", weaponID, "kvLancer"),
        KV_FIELD("", id, hashString("kvLancer")),
        KV_FIELD(R"(<ammunitionID attr1="kvRound"/>)", ammunitionText, "kvRound"),
        KV_FIELD("", ammunitionID, hashString("kvRound")),
    };
}

// The firing fields the four weapon kinds share.
template <class Record>
std::vector<FieldRow<Record>> firingRows()
{
    // These rows only work when read together from one document. The bRecoil row adds no text and
    // expects true, which needs the recoilZ and recoilBone rows inside the same recoil group;
    // removing either of them makes bRecoil fail. The values also have to avoid the defaults, as
    // recoilTime does with 0.25 against 0.05.
    return {
        KV_FIELD(R"(<fireSoundID attr1="zap"/>)", fireSoundID, hashString("zap")),
        KV_FIELD(R"(<muzzleFlash attr1="Kv/Flash"/>)", muzzleFlash, "Kv/Flash"),
        KV_FIELD(R"(<reFireRate attr1="0.8"/>)", reFireRate, 0.8f),
        KV_FIELD(R"(<capacity attr1="5"/>)", capacity, 5.0f),
        KV_FIELD(R"(<reloadTime attr1="4.5"/>)", reloadTime, 4.5f),
        KV_FIELD(R"(<parentPush attr1="3"/>)", parentPush, 3.0f),
        KV_GROUP_FIELD("recoil", "", bRecoil, true),
        KV_GROUP_FIELD("recoil", R"(<recoilZ attr1="0.6"/>)", recoilZ, 0.6f),
        KV_GROUP_FIELD("recoil", R"(<recoilBone attr1="Barrel1"/>)", recoilBone, "Barrel1"),
        KV_GROUP_FIELD("recoil", R"(<recoilParentType attr1="turret_recoil"/>)", recoilParentType, 1),
        KV_GROUP_FIELD("recoil", R"(<muzzleBoneName attr1="Muzzle"/>)", muzzleBoneName, "Muzzle"),
        KV_GROUP_FIELD("recoil", R"(<recoilTime attr1="0.25"/>)", recoilTime, 0.25f),
    };
}

// Joins the identity rows, the firing rows and the rows of one weapon kind into a single table, in
// that order. With 7 identity and 12 firing rows, a kind that brings 5 of its own ends up with 24.
// Callers have to name Record explicitly, because it cannot be deduced from a braced list.
template <class Record>
std::vector<FieldRow<Record>> weaponRows(std::vector<FieldRow<Record>> own)
{
    std::vector<FieldRow<Record>> rows = identityRows<Record>();
    // The temporary vector lives until the loop ends, so the references into it stay valid while
    // the rows are copied.
    for (const FieldRow<Record>& row : firingRows<Record>())
        rows.push_back(row);
    rows.insert(rows.end(), own.begin(), own.end());
    return rows;
}
} // namespace

// Adds the scatter elements to the shared tables. The counts are above the minimum of 1, so they
// are stored as written and not replaced.
TEST(ProjectileWeaponDefinition, EveryElementReachesItsField)
{
    const auto rows = weaponRows<ProjectileWeaponDefinition>({
        KV_FIELD(R"(<bAddRandom attr1="0"/>)", bAddRandom, false),
        KV_FIELD(R"(<projectileWeaponType attr1="scatter_gun"/>)", projectileWeaponType, 1),
        KV_FIELD(R"(<roundsPerShot attr1="8"/>)", roundsPerShot, 8),
        KV_FIELD(R"(<scatterYaw attr1="4"/>)", scatterYaw, 4),
        KV_FIELD(R"(<scatterPitch attr1="3"/>)", scatterPitch, 3),
    });
    // The lambda gives the helper a plain function from a node to a record. It leaves out the
    // path, the optional second argument that is used when something has to be reported.
    kvtest::expectEveryField(rows, [](XmlNode* top) { return ProjectileWeaponDefinition(top); });
}

// Passes an empty list, so the table is just the 19 shared rows. An element that only launchers
// read would be added here.
TEST(MissileLauncherDefinition, EveryElementReachesItsField)
{
    const auto rows = weaponRows<MissileLauncherDefinition>({});
    kvtest::expectEveryField(rows, [](XmlNode* top) { return MissileLauncherDefinition(top); });
}

// visualTimer can be changed by the constructor, so its row depends on others in the table:
// reFireRate is 0.8 and capacity 5 in the firing rows, and bChargeGun is set below. Changing one
// of these values can alter what this field should hold.
TEST(InstantWeaponDefinition, EveryElementReachesItsField)
{
    const auto rows = weaponRows<InstantWeaponDefinition>({
        KV_FIELD(R"(<explosionID attr1="hitSmall"/>)", explosionID, hashString("hitSmall")),
        KV_FIELD(R"(<chargeParticleName attr1="Kv/Charge"/>)", chargeParticleName, "Kv/Charge"),
        KV_FIELD(R"(<damage attr1="40"/>)", damage, 40.0f),
        KV_FIELD(R"(<range attr1="900"/>)", range, 900.0f),
        // Shorter than the 0.8 s re-fire interval, so the magazine rule leaves it.
        KV_FIELD(R"(<visualTimer attr1="0.3"/>)", visualTimer, 0.3f),
        KV_FIELD(R"(<baseScale attr1="0.5"/>)", baseScale, 0.5f),
        KV_FIELD(R"(<instantType attr1="particle_instant"/>)", instantType, 2),
        KV_FIELD(R"(<bChargeGun attr1="1"/>)", bChargeGun, true),
        KV_FIELD(R"(<weaponPush attr1="5"/>)", weaponPush, 5.0f),
    });
    kvtest::expectEveryField(rows, [](XmlNode* top) { return InstantWeaponDefinition(top); });
}

// Uses multi_beam, stored as 2, where the field test above uses flame_beam, stored as 3, so
// together with the default of 1 three beam types are covered.
TEST(BeamWeaponDefinition, EveryElementReachesItsField)
{
    const auto rows = weaponRows<BeamWeaponDefinition>({
        KV_FIELD(R"(<fireParticleName attr1="Kv/BeamGlow"/>)", fireParticleName, "Kv/BeamGlow"),
        KV_FIELD(R"(<hitParticleName attr1="Kv/Sparks"/>)", hitParticleName, "Kv/Sparks"),
        KV_FIELD(R"(<hitSoundID attr1="hullHit"/>)", hitSoundID, hashString("hullHit")),
        KV_FIELD(R"(<damage attr1="60"/>)", damage, 60.0f),
        KV_FIELD(R"(<weaponPush attr1="2"/>)", weaponPush, 2.0f),
        KV_FIELD(R"(<range attr1="300"/>)", range, 300.0f),
        KV_FIELD(R"(<baseScale attr1="0.5"/>)", baseScale, 0.5f),
        KV_FIELD(R"(<oscilateRange attr1="0.125"/>)", oscilateRange, 0.125f),
        KV_FIELD(R"(<oscilateAmount attr1="0.0625"/>)", oscilateAmount, 0.0625f),
        KV_FIELD(R"(<beamType attr1="multi_beam"/>)", beamType, 2),
    });
    kvtest::expectEveryField(rows, [](XmlNode* top) { return BeamWeaponDefinition(top); });
}

// Takes the identity rows but not the firing rows, which belong to the four weapon kinds, and so
// joins its table by hand instead of through weaponRows.
TEST(TurretDefinition, EveryElementReachesItsField)
{
    std::vector<FieldRow<TurretDefinition>> rows = identityRows<TurretDefinition>();
    // Both turretBarrel rows look at barrel 0, so they have to share one group element; as
    // separate elements the bone name would land in barrel 1. Using at(0) throws if no barrel was
    // read, where the index operator would be undefined. The target list is in parentheses because
    // the preprocessor would otherwise split the macro argument at the comma inside the braces.
    const std::vector<FieldRow<TurretDefinition>> own = {
        KV_FIELD(R"(<turretWeapon attr1="beam"/>)", turretWeapon, 3),
        KV_FIELD(R"(<hardpointID attr1="kvBeamSingle"/>)", hardpointID, hashString("kvBeamSingle")),
        KV_FIELD(R"(<dMoveSpeed attr1="40"/>)", dMoveSpeed, 40.0f),
        KV_GROUP_FIELD("turretBarrel", R"(<weaponPosition x="0.5" y="1" z="-2"/>)", barrels.at(0).weaponPosition,
                       Ogre::Vector3(0.5f, 1, -2)),
        KV_GROUP_FIELD("turretBarrel", R"(<boneName attr1="Barrel1"/>)", barrels.at(0).boneName, "Barrel1"),
        KV_FIELD(R"(<barrelDelay attr1="0.125"/>)", barrelDelay, 0.125f),
        KV_FIELD(R"(<bCanPivot attr1="1"/>)", bCanPivot, true),
        KV_FIELD(R"(<pitchMax attr1="80"/>)", pitchMax, 80.0f),
        KV_FIELD(R"(<turretViewPos x="0" y="3" z="0"/>)", turretViewPos, Ogre::Vector3(0, 3, 0)),
        KV_GROUP_FIELD("targetPriorityList", R"(<targetClass attr1="corvette"/><targetClass attr1="carrier"/>)",
                       targetPriorityList, (std::vector<int>{2, 8})),
        KV_GROUP_FIELD("weaponDirection", R"(<mainDirection attr1="up"/>)", mainDirection, 4),
        KV_GROUP_FIELD("weaponDirection", R"(<pitch attr1="15"/>)", pitch, 15.0f),
        KV_GROUP_FIELD("weaponDirection", R"(<yaw attr1="25"/>)", yaw, 25.0f),
        KV_GROUP_FIELD("weaponDirection", R"(<roll attr1="35"/>)", roll, 35.0f),
        KV_FIELD(R"(<turnSoundID attr1="turn"/>)", turnSoundID, hashString("turn")),
    };
    rows.insert(rows.end(), own.begin(), own.end());
    kvtest::expectEveryField(rows, [](XmlNode* top) { return TurretDefinition(top); });
}

// The element projectileID appears twice in this table, at the top level and inside the canister
// group, with different names. Each must reach its own field, and the names must differ, since a
// canister that names its own round is refused and its count would become 0 instead of 8.
TEST(ProjectileDefinition, EveryElementReachesItsField)
{
    const std::vector<FieldRow<ProjectileDefinition>> rows = {
        KV_FIELD(R"(<projectileID attr1="kvFlak"/>)", projectileID, "kvFlak"),
        KV_FIELD("", id, hashString("kvFlak")),
        KV_FIELD(R"(<projectileType attr1="particle_projectile"/>)", projectileType, 3),
        KV_FIELD(R"(<damage attr1="30"/>)", damage, 30.0f),
        KV_FIELD(R"(<projectileVelocity attr1="400"/>)", projectileVelocity, 400.0f),
        KV_FIELD(R"(<initialLife attr1="2.5"/>)", initialLife, 2.5f),
        KV_FIELD(R"(<weaponPush attr1="6"/>)", weaponPush, 6.0f),
        KV_FIELD(R"(<projectileSize x="1" y="2" z="3"/>)", projectileSize, Ogre::Vector3(1, 2, 3)),
        KV_FIELD(R"(<ribbonID attr1="trail"/>)", ribbonID, hashString("trail")),
        KV_FIELD(R"(<projectileParticleName attr1="Kv/Shot"/>)", projectileParticleName, "Kv/Shot"),
        KV_FIELD(R"(<trailParticleName attr1="Kv/Trail"/>)", trailParticleName, "Kv/Trail"),
        KV_FIELD(R"(<materialNameHead attr1="Kv/Head"/>)", materialNameHead, "Kv/Head"),
        KV_FIELD(R"(<materialNameTail attr1="Kv/Tail"/>)", materialNameTail, "Kv/Tail"),
        KV_FIELD(R"(<projectileHeadSize x="1" y="2"/>)", projectileHeadSize, Ogre::Vector2(1, 2)),
        KV_FIELD(R"(<projectileTailSize x="3" y="9"/>)", projectileTailSize, Ogre::Vector2(3, 9)),
        KV_FIELD(R"(<meshName attr1="kvShell.mesh"/>)", meshName, "kvShell.mesh"),
        KV_FIELD(R"(<materialName attr1="Kv/Shell"/>)", materialName, "Kv/Shell"),
        KV_FIELD(R"(<explosionID attr1="flakBurst"/>)", explosionID, hashString("flakBurst")),
        KV_GROUP_FIELD("canister", R"(<canisterCount attr1="8"/>)", canisterCount, 8),
        KV_GROUP_FIELD("canister", R"(<projectileID attr1="kvShard"/>)", canisterProjectileID, hashString("kvShard")),
    };
    kvtest::expectEveryField(rows, [](XmlNode* top) { return ProjectileDefinition(top); });
}

// The carrier is kvTorpedo and the warhead kvWarhead; with equal names the count would be reset to
// 0 and the mirvCount row would fail. The yaw and collisionShape elements are checked in the
// earlier missile test, where they end up in differently named fields.
TEST(MissileDefinition, EveryElementReachesItsField)
{
    const std::vector<FieldRow<MissileDefinition>> rows = {
        KV_FIELD(R"(<objectID attr1="kvTorpedo"/>)", id, hashString("kvTorpedo")),
        KV_FIELD(R"(<health attr1="5"/>)", health, 5.0f),
        KV_FIELD(R"(<deathTimer attr1="0.5"/>)", deathTimer, 0.5f),
        KV_FIELD(R"(<cruiseSpeed attr1="120"/>)", cruiseSpeed, 120.0f),
        KV_FIELD(R"(<missileType attr1="torpedo"/>)", missileType, 2),
        KV_FIELD(R"(<damage attr1="900"/>)", damage, 900.0f),
        KV_FIELD(R"(<weaponPush attr1="12"/>)", weaponPush, 12.0f),
        KV_FIELD(R"(<initialVelocity attr1="60"/>)", initialVelocity, 60.0f),
        KV_FIELD(R"(<initialLife attr1="12"/>)", initialLife, 12.0f),
        KV_FIELD(R"(<timeTillActive attr1="0.5"/>)", timeTillActive, 0.5f),
        KV_FIELD(R"(<missileSize x="1" y="1" z="4"/>)", missileSize, Ogre::Vector3(1, 1, 4)),
        KV_FIELD(R"(<missileParticleName attr1="Kv/Missile"/>)", missileParticleName, "Kv/Missile"),
        KV_FIELD(R"(<ribbonID attr1="smoke"/>)", ribbonID, hashString("smoke")),
        KV_FIELD(R"(<trailParticleName attr1="Kv/Trail"/>)", trailParticleName, "Kv/Trail"),
        KV_GROUP_FIELD("mirv", R"(<mirvCount attr1="4"/>)", mirvCount, 4),
        KV_GROUP_FIELD("mirv", R"(<missileID attr1="kvWarhead"/>)", mirvMissileID, hashString("kvWarhead")),
    };
    kvtest::expectEveryField(rows, [](XmlNode* top) { return MissileDefinition(top); });
}

// The launchTube rows describe parts of one tube and all read launchTubes.at(0), so they rely on
// sharing a group element. If no tube was read, at(0) throws instead of reading past the end of
// the vector.
TEST(HangarDefinition, EveryElementReachesItsField)
{
    const std::vector<FieldRow<HangarDefinition>> rows = {
        KV_FIELD(R"(<hangarID attr1="kvCarrierBay"/>)", hangarID, "kvCarrierBay"),
        KV_FIELD("", id, hashString("kvCarrierBay")),
        KV_GROUP_FIELD("launchTube", R"(<launchDeckBeg x="5" y="0" z="-10"/>)", launchTubes.at(0).launchDeckBeg,
                       Ogre::Vector3(5, 0, -10)),
        KV_GROUP_FIELD("launchTube", R"(<launchDeckEnd x="5" y="0" z="-40"/>)", launchTubes.at(0).launchDeckEnd,
                       Ogre::Vector3(5, 0, -40)),
        KV_GROUP_FIELD("launchTube", R"(<dockPosition x="5" y="0" z="20"/>)", launchTubes.at(0).dockPosition,
                       Ogre::Vector3(5, 0, 20)),
        KV_GROUP_FIELD("launchTube", R"(<dockSize x="4" y="4" z="6"/>)", launchTubes.at(0).dockSize,
                       Ogre::Vector3(4, 4, 6)),
        KV_GROUP_FIELD("launchTube", R"(<direction attr1="aft"/>)", launchTubes.at(0).direction, 10),
        KV_FIELD(R"(<maxFighters attr1="8"/>)", maxFighters, 8),
        KV_FIELD(R"(<fighterShipID attr1="kvFighter"/>)", fighterShipID, hashString("kvFighter")),
        KV_FIELD(R"(<fighterBuildTime attr1="30"/>)", fighterBuildTime, 30.0f),
        KV_FIELD(R"(<launchSpeedMultiplier attr1="2"/>)", launchSpeedMultiplier, 2.0f),
    };
    kvtest::expectEveryField(rows, [](XmlNode* top) { return HangarDefinition(top); });
}

// The row with empty text takes its expected hash from the shieldID row before it, so the two
// names have to be changed together. The remaining values differ from the defaults shield.mesh and
// Misc/Shield, so a field left at its default would be noticed.
TEST(ShieldDefinition, EveryElementReachesItsField)
{
    const std::vector<FieldRow<ShieldDefinition>> rows = {
        KV_FIELD(R"(<shieldID attr1="kvShield"/>)", shieldID, "kvShield"),
        KV_FIELD("", id, hashString("kvShield")),
        KV_FIELD(R"(<name attr1="Deflector"/>)", name, "Deflector"),
        KV_FIELD(R"(<collisionMeshName attr1="kvShield.mesh"/>)", collisionMeshName, "kvShield.mesh"),
        KV_FIELD(R"(<emitterMeshName attr1="emitter.mesh"/>)", emitterMeshName, "emitter.mesh"),
        KV_FIELD(R"(<materialName attr1="Kv/Shield"/>)", materialName, "Kv/Shield"),
    };
    kvtest::expectEveryField(rows, [](XmlNode* top) { return ShieldDefinition(top); });
}
