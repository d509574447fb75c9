// The missile launcher: the launch node turned by the mount's angles, salvoes with and without barrel
// delay, and the shipped launchers flying missiles of every kind.
#include <btBulletDynamicsCommon.h>

#include "WeaponFixture.h"
#include "common/StringId.h"
#include "data/DefinitionManager.h"
#include "data/MissileDefinition.h"
#include "ships/Ship.h"
#include "weapons/EnergyMissile.h"
#include "weapons/MissileWeapon.h"
#include "weapons/Torpedo.h"
#include "world/WorldManager.h"

using namespace weapontest;

// Builds launchers on a ship's scene node, holds the trigger by calling update or hold, and looks
// at the missiles that appear in the world's pools. Most of the tests drive the weapon alone, so
// the missiles are seen as they were launched. The last one lets the world run a duel with shipped
// ships instead. Ammunition, shot count, barrel index and re-fire timer are checked along with the
// missiles, since one trigger pull changes them together.
class MissileWeaponTest : public WeaponFixture
{
protected:
    MissileWeapon* makeLauncher(const char* weaponID, PhysicalObject* owner, const std::vector<Ogre::Vector3>& barrels,
                                const Ogre::Vector3& angles = Ogre::Vector3::ZERO)
    {
        // The fixture's weapons list takes over the launcher, so callers must not delete the
        // returned pointer. The record belongs to the game definitions and outlives the test.
        auto* weapon = new MissileWeapon(world, uniqueName("launcher"), owner, owner->getSceneNode(), barrels,
                                         worldtest::gameDefinitions().getMissileLauncher(hashString(weaponID)), angles,
                                         false);
        weapons.emplace_back(weapon);
        return weapon;
    }

    // Returns a copy, so later launches or removals do not change a list already taken. A pool
    // that does not exist yet gives an empty list.
    std::vector<Missile*> inFlight(const char* missileID) const
    {
        for (const MissilePool& pool : world->getMissilePools())
            if (pool.missileID == hashString(missileID))
                return pool.active;
        return {};
    }
};

TEST_F(MissileWeaponTest, AllBarrelsLaunchAtOnceAlongTheTurnedLaunchNode)
{
    Ship* owner = makeShip(Ogre::Vector3(0, 0, 0));
    PhysicalObject* target = makeShip(Ogre::Vector3(-2000, 0, 0));
    MissileWeapon* weapon =
        makeLauncher("kvMissileRack", owner, {Ogre::Vector3(0, 0, -20), Ogre::Vector3(0, 0, 20)}, {0, 90, 0});
    ASSERT_NE(weapon->getMissileDefinition(), nullptr);
    const float ammunition = weapon->getAmmunition();
    weapon->update(FRAME, Ogre::Vector3::ZERO, Ogre::Vector3::ZERO, target, true);

    const std::vector<Missile*> missiles = inFlight("kvMissile");
    ASSERT_EQ(missiles.size(), 2u);
    EXPECT_EQ(weapon->getShotCount(), 2);
    EXPECT_FLOAT_EQ(weapon->getAmmunition(), ammunition - 2.0f);
    EXPECT_GE(weapon->getReFireTimer(), worldtest::gameDefinitions().getMissileLauncher(hashString("kvMissileRack"))->reFireRate);
    const Ogre::Vector3 starts[] = {Ogre::Vector3(0, 0, -20), Ogre::Vector3(0, 0, 20)};
    for (size_t i = 0; i < missiles.size(); ++i)
    {
        EXPECT_EQ(missiles[i]->getLauncher(), owner);
        EXPECT_EQ(missiles[i]->getTarget(), target);
        EXPECT_EQ(missiles[i]->getFaction(), owner->getFaction());
        // The mount's angles turn the missile but not the barrel offsets. Had the offset been
        // turned too, the first missile would start at (-20, 0, 0) instead of (0, 0, -20).
        EXPECT_LT(missiles[i]->getPosition().distance(starts[i]), 1e-3f);
        // Yawed a quarter turn left: the missile's nose (-Z) points along -X.
        const Ogre::Vector3 nose = missiles[i]->getOrientation() * Ogre::Vector3::NEGATIVE_UNIT_Z;
        EXPECT_LT(nose.distance(Ogre::Vector3::NEGATIVE_UNIT_X), 1e-4f);
    }
}

TEST_F(MissileWeaponTest, BarrelDelayFiresOneBarrelAtATimeAndWaitsOnlyAfterTheLast)
{
    Ship* owner = makeShip(Ogre::Vector3(0, 0, 0));
    MissileWeapon* weapon = makeLauncher("kvMissileRack", owner, {Ogre::Vector3(10, 0, 0), Ogre::Vector3(-10, 0, 0)});
    // With a delay of 0.2 the first barrel fires at once and the second falls into the next hold,
    // which ends 0.3 after the start. The index then wraps to 0 and the re-fire wait, longer than
    // 1, keeps the last hold of 1.0 silent.
    weapon->setBarrelDelay(0.2f);
    EXPECT_EQ(hold(weapon, 0.1f), 1) << "one barrel first";
    EXPECT_LE(weapon->getReFireTimer(), 0.0f) << "no re-fire wait inside a salvo";
    EXPECT_EQ(hold(weapon, 0.2f), 1) << "the second barrel after the delay";
    EXPECT_EQ(weapon->getBarrelIndex(), 0);
    EXPECT_GT(weapon->getReFireTimer(), 1.0f) << "the re-fire wait starts after the last barrel";
    EXPECT_EQ(hold(weapon, 1.0f), 0);
}

TEST_F(MissileWeaponTest, ALauncherWhoseMissileCannotBeMadeStillCountsItsShots)
{
    Ship* owner = makeShip(Ogre::Vector3(0, 0, 0));
    const MissileLauncherDefinition* record =
        worldtest::gameDefinitions().getMissileLauncher(hashString("kvMissileRack"));
    ASSERT_NE(record, nullptr);
    // Same weapon values, a missile id nobody defines.
    MissileLauncherDefinition orphan = *record;
    orphan.ammunitionID = hashString("noSuchMissile");
    auto* orphanWeapon = new MissileWeapon(world, "orphan", owner, owner->getSceneNode(), {Ogre::Vector3::ZERO},
                                           &orphan, Ogre::Vector3::ZERO, false);
    weapons.emplace_back(orphanWeapon);
    EXPECT_EQ(hold(orphanWeapon, FRAME), 1);
    EXPECT_FLOAT_EQ(orphanWeapon->getAmmunition(), orphan.capacity - 1.0f);
    // The failed launch must not leave even an empty pool behind, although the shot and its
    // ammunition have been counted.
    EXPECT_TRUE(world->getMissilePools().empty());
    weapons.pop_back(); // before the record it points at goes
}

// A salvo wider than what is left in the rack used to launch from every barrel, the magazine going
// below zero; like the guns, it launches only what the magazine still holds.
TEST_F(MissileWeaponTest, ASalvoLaunchesNoMoreMissilesThanTheRackHolds)
{
    Ship* owner = makeShip(Ogre::Vector3(0, 0, 0));
    const MissileLauncherDefinition* record =
        worldtest::gameDefinitions().getMissileLauncher(hashString("kvMissileRack"));
    ASSERT_NE(record, nullptr);
    MissileLauncherDefinition small = *record;
    small.capacity = 2.0f;
    // Three barrels share two missiles and no barrel delay is set, so a single update has to stop
    // the salvo after the second barrel, with the magazine at 0 and not at -1.
    auto* weapon = new MissileWeapon(world, "small", owner, owner->getSceneNode(),
                                     {Ogre::Vector3(-10, 0, 0), Ogre::Vector3(0, 0, 0), Ogre::Vector3(10, 0, 0)}, &small,
                                     Ogre::Vector3::ZERO, false);
    weapons.emplace_back(weapon);
    ASSERT_FLOAT_EQ(weapon->getAmmunition(), 2.0f);
    weapon->update(FRAME, Ogre::Vector3::ZERO, Ogre::Vector3::ZERO, nullptr, true);
    EXPECT_EQ(inFlight("kvMissile").size(), 2u);
    EXPECT_EQ(weapon->getShotCount(), 2);
    EXPECT_FLOAT_EQ(weapon->getAmmunition(), 0.0f);
    weapons.pop_back(); // before the record it points at goes
}

TEST_F(MissileWeaponTest, ShippedLaunchersFlyEveryKindOfMissile)
{
    struct Case
    {
        const char* shipID;
        const char* missileID;
        int missileType;
    };
    const Case cases[] = {
        {"kvDestroyer", "kvTorpedo", MISSILE_TORPEDO},
        {"kvDreadnaught", "kvEnergyMissile", MISSILE_ENERGY},
        {"kvDreadnaught", "kvMirvMissile", MISSILE_BASIC},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.shipID) + " " + c.missileID);
        // Missiles of an earlier case would otherwise still be found in the pools. It has to come
        // before startDuel, which puts the new ships into the world.
        world->clear(false, false);
        Duel duel = startDuel(c.shipID, true, Ogre::Vector3(0, 0, 0), 900.0f);
        ASSERT_TRUE(duel.shooter && duel.weapon);
        runWorld(0.5f);
        const std::vector<Missile*> missiles = inFlight(c.missileID);
        ASSERT_FALSE(missiles.empty());
        for (Missile* missile : missiles)
        {
            EXPECT_EQ(missile->getMissileType(), c.missileType);
            // The type number and the C++ class must agree in both directions: a torpedo record
            // makes a Torpedo, and nothing else may be one. A basic missile must fail both casts.
            EXPECT_EQ(dynamic_cast<Torpedo*>(missile) != nullptr, c.missileType == MISSILE_TORPEDO);
            EXPECT_EQ(dynamic_cast<EnergyMissile*>(missile) != nullptr, c.missileType == MISSILE_ENERGY);
            EXPECT_EQ(missile->getTarget(), duel.target);
            EXPECT_EQ(missile->getLauncher(), duel.shooter);
        }
        EXPECT_EQ(missiles.front()->isMirv(), std::string(c.missileID) == "kvMirvMissile");
    }
}
