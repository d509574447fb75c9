// The world's weapon and turret factories with the stand-in weapons: which family a definition makes,
// the ranges, speeds and tolerances taken from the shipped definitions, firing by the definition's
// rate, and the "hardpoint", "turret" and "hangar" elements read back unchanged.
#include <sstream>
#include <vector>

#include <rapidxml/rapidxml.hpp>

#include "WorldFixture.h"
#include "support/XmlReadBack.h"
#include "ai/ShipAIManager.h"
#include "common/StringId.h"
#include "common/XmlValues.h"
#include "data/DefinitionManager.h"
#include "data/HangarDefinition.h"
#include "data/MissileDefinition.h"
#include "data/ProjectileDefinition.h"
#include "data/ShipDefinition.h"
#include "data/TurretDefinition.h"
#include "data/WeaponDefinition.h"
#include "ships/Ship.h"
#include "weapons/Hangar.h"
#include "weapons/Hardpoint.h"
#include "weapons/Turret.h"
#include "world/WorldManager.h"

using namespace worldtest;

namespace {

const std::vector<Ogre::Vector3> ONE_BARREL = {Ogre::Vector3::ZERO};
const std::vector<Ogre::Vector3> TWO_BARRELS = {Ogre::Vector3(-1, 0, 0), Ogre::Vector3(1, 0, 0)};

using kvtest::readBack;

} // namespace

class StandInWeaponsTest : public WorldFixture
{
protected:
    void SetUp() override
    {
        gameDefinitions();
        addGeneratedMeshes();
        WorldFixture::SetUp();
        owner = spawn("Alpha", "player", Ogre::Vector3::ZERO);
    }
    // Weapons let go of their scene nodes, so they go before the world and its scene.
    void TearDown() override
    {
        turrets.clear();
        weapons.clear();
        WorldFixture::TearDown();
    }

    // A fighter the world owns, so the world's finders know it.
    PhysicalObject* spawn(const std::string& name, const char* faction, const Ogre::Vector3& at)
    {
        PhysicalObject* made = world->spawnShip(name, name, hashString("kvFighter"), false, Ogre::Quaternion::IDENTITY,
                                                at, hashString(faction), false);
        EXPECT_NE(made, nullptr);
        return made;
    }

    Hardpoint* make(const char* weaponID, int weaponType, const std::vector<Ogre::Vector3>& barrels = ONE_BARREL)
    {
        const int id = hashString(weaponID);
        Hardpoint* made = nullptr;
        switch (weaponType)
        {
        case WEAPON_PROJECTILE:
            made = world->createProjectileWeapon("gun", owner, owner->getSceneNode(), barrels, id, false);
            break;
        case WEAPON_INSTANT:
            made = world->createInstantWeapon("gun" + std::to_string(weapons.size()), owner, owner->getSceneNode(),
                                              barrels, id, false);
            break;
        case WEAPON_MISSILE:
            made = world->createMissileWeapon("gun", owner, owner->getSceneNode(), barrels, id, Ogre::Vector3::ZERO,
                                              false);
            break;
        default:
            made = world->createBeamWeapon("gun" + std::to_string(weapons.size()), owner, owner->getSceneNode(),
                                           barrels, id, false);
            break;
        }
        weapons.emplace_back(made);
        return made;
    }

    Turret* makeTurret(const char* turretID, int fireGroup = 0)
    {
        TurretMount mount;
        mount.turretID = hashString(turretID);
        mount.position = Ogre::Vector3(0, 5, 0);
        mount.turretRole = TURRET_ROLE_OFFENSE;
        mount.weaponFire = fireGroup;
        turrets.emplace_back(world->createTurret(owner, "Alphata0", mount));
        return turrets.back().get();
    }

    // Trigger held for the seconds at the frame time; returns the shots counted.
    static int hold(Hardpoint& weapon, float seconds, float dt = 1.0f / 64.0f)
    {
        for (float t = 0.0f; t < seconds; t += dt)
            weapon.update(dt, Ogre::Vector3::ZERO, Ogre::Vector3(0, 0, -100), nullptr, true);
        return weapon.getShotCount();
    }

    PhysicalObject* owner = nullptr;
    std::vector<std::unique_ptr<Hardpoint>> weapons;
    std::vector<std::unique_ptr<Turret>> turrets;
};

TEST_F(StandInWeaponsTest, FactoriesMakeEachFamilyWithItsDefinitionsValues)
{
    const DefinitionManager& data = gameDefinitions();
    const ProjectileDefinition* tracer = data.getProjectile(hashString("kvTracerRound"));
    const MissileDefinition* warhead = data.getMissile(hashString("kvMirvWarhead"));
    const MissileDefinition* missile = data.getMissile(hashString("kvMissile"));
    ASSERT_TRUE(tracer && warhead && missile);

    struct Case
    {
        const char* id;
        int type;
        float range;
        float speed;
        float tolerance;
        bool missile;
    };
    const Case cases[] = {
        {"kvLightCannon", WEAPON_PROJECTILE, tracer->projectileVelocity * tracer->initialLife, tracer->projectileVelocity,
         5.0f, false},
        {"kvScatterGun", WEAPON_PROJECTILE, -1.0f, -1.0f, 5.0f, false},
        {"kvRailgun", WEAPON_INSTANT, 1400.0f, 0.0f, 6.5f, false},
        {"kvChainLaser", WEAPON_INSTANT, 800.0f, 0.0f, 6.5f, false},
        {"kvBeamLance", WEAPON_BEAM, 700.0f, 0.0f, 7.5f, false},
        {"kvMultiBeam", WEAPON_BEAM, 500.0f, 0.0f, 7.5f, false},
        {"kvMissileRack", WEAPON_MISSILE, (missile->initialLife - missile->timeTillCruise) * missile->cruiseSpeed,
         missile->initialVelocity, 30.0f, true},
        // A MIRV flies as far as its warheads do.
        {"kvMirvLauncher", WEAPON_MISSILE, (warhead->initialLife - warhead->timeTillCruise) * warhead->cruiseSpeed,
         -1.0f, 30.0f, true},
    };
    for (const Case& c : cases)
    {
        Hardpoint* weapon = make(c.id, c.type);
        ASSERT_NE(weapon, nullptr) << c.id;
        EXPECT_EQ(weapon->getWeaponType(), c.type) << c.id;
        EXPECT_EQ(weapon->getWeaponId(), hashString(c.id)) << c.id;
        EXPECT_FLOAT_EQ(weapon->getAimTolerance(), c.tolerance) << c.id;
        EXPECT_EQ(weapon->isMissileWeapon(), c.missile) << c.id;
        EXPECT_GT(weapon->getRange(), 0.0f) << c.id;
        if (c.range >= 0.0f)
        {
            EXPECT_FLOAT_EQ(weapon->getRange(), c.range) << c.id;
        }
        if (c.speed >= 0.0f)
        {
            EXPECT_FLOAT_EQ(weapon->getProjectileSpeed(), c.speed) << c.id;
        }
    }

    // An id of another kind, or of nothing, makes nothing.
    EXPECT_EQ(make("kvRailgun", WEAPON_PROJECTILE), nullptr);
    EXPECT_EQ(make("kvLightCannon", WEAPON_BEAM), nullptr);
    EXPECT_EQ(make("noSuchWeapon", WEAPON_MISSILE), nullptr);
}

TEST_F(StandInWeaponsTest, TriggerFiresAtTheDefinitionsRateAndReloadsAnEmptyMagazine)
{
    const WeaponDefinition* cannon = gameDefinitions().getProjectileWeapon(hashString("kvLightCannon"));
    ASSERT_NE(cannon, nullptr);
    Hardpoint* weapon = make("kvLightCannon", WEAPON_PROJECTILE);

    // Nothing without the trigger.
    for (int i = 0; i < 60; ++i)
        weapon->update(1.0f / 60.0f, Ogre::Vector3::ZERO, Ogre::Vector3::ZERO, nullptr, false);
    EXPECT_EQ(weapon->getShotCount(), 0);

    // The re-fire wait may grow by up to 0.045 s, and a firing frame does not count down the wait.
    const float seconds = 3.0f;
    const int most = static_cast<int>(seconds / cannon->reFireRate) + 1;
    const int least = static_cast<int>(seconds / (cannon->reFireRate + 0.045f + 2.0f / 64.0f));
    const int shots = hold(*weapon, seconds);
    EXPECT_LE(shots, most);
    EXPECT_GE(shots, least);
    EXPECT_FLOAT_EQ(weapon->getAmmunition(), cannon->capacity - weapon->getShotCount());

    // A two-barrel salvo takes a shot per barrel; an emptied magazine refills before it fires again.
    Hardpoint* twin = make("kvLightCannon", WEAPON_PROJECTILE, TWO_BARRELS);
    // Held until the magazine runs dry: each salvo's wait grows by its own random amount.
    const float longestEmptying = (cannon->capacity / 2.0f) * (cannon->reFireRate + 0.045f + 2.0f / 64.0f);
    for (float held = 0.0f; !twin->isReloading() && held < longestEmptying; held += 1.0f / 64.0f)
        hold(*twin, 1.0f / 64.0f);
    EXPECT_EQ(twin->getShotCount(), static_cast<int>(cannon->capacity)) << "the whole magazine, two at a time";
    EXPECT_TRUE(twin->isReloading());
    hold(*twin, cannon->reloadTime - 1.0f);
    EXPECT_EQ(twin->getShotCount(), static_cast<int>(cannon->capacity)) << "no shot while the magazine refills";
    hold(*twin, 2.0f);
    EXPECT_GT(twin->getShotCount(), static_cast<int>(cannon->capacity)) << "fires again once full";
}

TEST_F(StandInWeaponsTest, BarrelDelayFiresTheBarrelsOneAfterAnother)
{
    Hardpoint* weapon = make("kvLightCannon", WEAPON_PROJECTILE, TWO_BARRELS);
    weapon->setBarrelDelay(0.0f);
    EXPECT_FALSE(weapon->isBarrelDelayed()) << "no delay, no sequence";
    weapon->setBarrelDelay(0.1f);
    ASSERT_TRUE(weapon->isBarrelDelayed());
    const float dt = 1.0f / 64.0f;
    weapon->update(dt, Ogre::Vector3::ZERO, Ogre::Vector3::ZERO, nullptr, true);
    weapon->update(dt, Ogre::Vector3::ZERO, Ogre::Vector3::ZERO, nullptr, true);
    EXPECT_EQ(weapon->getShotCount(), 1) << "first barrel only";
    hold(*weapon, 0.12f, dt);
    EXPECT_EQ(weapon->getShotCount(), 2) << "second barrel after the delay";

    Hardpoint* bare = make("kvLightCannon", WEAPON_PROJECTILE, {});
    bare->setBarrelDelay(0.1f);
    EXPECT_FALSE(bare->isBarrelDelayed()) << "a weapon without barrels keeps salvo mode";
}

TEST_F(StandInWeaponsTest, HardpointElementReadsBackAndReSavesTheSame)
{
    Hardpoint* weapon = make("kvLightCannon", WEAPON_PROJECTILE, TWO_BARRELS);
    weapon->setBarrelDelay(0.1f);
    hold(*weapon, 0.52f);
    std::ostringstream saved;
    weapon->save(saved);
    EXPECT_NE(saved.str().find("<hardpoint>"), std::string::npos);

    Hardpoint* copy = make("kvLightCannon", WEAPON_PROJECTILE, TWO_BARRELS);
    copy->setBarrelDelay(0.1f);
    readBack("<ship>" + saved.str() + "</ship>", [copy](XmlNode* ship) { copy->load(ship); });
    EXPECT_FLOAT_EQ(copy->getAmmunition(), weapon->getAmmunition());
    std::ostringstream again;
    copy->save(again);
    // The delay timer restarts at nothing on load; every other value is the saved one.
    auto withoutDelay = [](std::string text) {
        const size_t at = text.find("delayTimer");
        return text.substr(0, text.rfind('\n', at)) + text.substr(text.find('\n', at));
    };
    EXPECT_EQ(withoutDelay(again.str()), withoutDelay(saved.str()));

    // An element without a hardpoint leaves the weapon as it was.
    Hardpoint* fresh = make("kvLightCannon", WEAPON_PROJECTILE);
    readBack("<ship><crew attr1=\"5\"/></ship>", [fresh](XmlNode* ship) { fresh->load(ship); });
    EXPECT_FLOAT_EQ(fresh->getAmmunition(), fresh->getCapacity());
}

TEST_F(StandInWeaponsTest, TurretFactoryMakesEachKindWithItsWeapon)
{
    struct Case
    {
        const char* turret;
        int weaponType;
        const char* weaponName;
    };
    const Case cases[] = {{"kvLightGunTurret", WEAPON_PROJECTILE, "Alphata0 h1"},
                          {"kvPointDefenseTurret", WEAPON_INSTANT, "Alphata0 h1"},
                          {"kvMissileTurret", WEAPON_MISSILE, "Alphata0 h1"},
                          {"kvBeamTurret", WEAPON_BEAM, "Alphata0 b1"}};
    for (const Case& c : cases)
    {
        Turret* turret = makeTurret(c.turret);
        ASSERT_NE(turret, nullptr) << c.turret;
        ASSERT_NE(turret->getWeapon(), nullptr) << c.turret;
        EXPECT_EQ(turret->getWeaponType(), c.weaponType) << c.turret;
        EXPECT_EQ(turret->getWeapon()->getName(), c.weaponName) << c.turret;
        EXPECT_FLOAT_EQ(turret->getRange(), turret->getWeapon()->getRange()) << c.turret;
        EXPECT_GT(turret->getRange(), 0.0f) << c.turret;
        EXPECT_EQ(turret->getRole(), TURRET_ROLE_OFFENSE);
        EXPECT_TRUE(turret->hasEntity()) << "the shipped turrets name a mesh";
        EXPECT_EQ(turret->getMode(), TURRET_MODE_AUTOMATIC) << "an auto mount";
        EXPECT_FALSE(turret->isSetAsPrimary());
    }
    EXPECT_EQ(makeTurret("noSuchTurret"), nullptr);

    Turret* primary = makeTurret("kvLightGunTurret", 1);
    EXPECT_TRUE(primary->isSetAsPrimary());
    EXPECT_EQ(primary->getMode(), TURRET_MODE_FOLLOW_OWNER);
}

TEST_F(StandInWeaponsTest, TurretTargetsFollowItsMode)
{
    Turret* turret = makeTurret("kvLightGunTurret");
    PhysicalObject* friendShip = spawn("Friend", "player", Ogre::Vector3(0, 0, -50));
    PhysicalObject* enemy = spawn("Enemy", "pirates", Ogre::Vector3(0, 0, -100));
    ASSERT_NE(friendShip->getFactionID(), enemy->getFactionID());

    // Automatic: its own side is refused; a hostile target is held and shot at within range.
    turret->setTarget(friendShip, false);
    EXPECT_EQ(turret->getTarget(), nullptr);
    turret->setTarget(enemy, true);
    EXPECT_EQ(turret->getTarget(), enemy);
    EXPECT_TRUE(turret->isTargetByCommand());
    EXPECT_FLOAT_EQ(turret->getRetargetTimer(), 2.0f);
    for (int i = 0; i < 10; ++i)
        turret->update(1.0f / 60.0f, Ogre::Vector3::ZERO);
    EXPECT_GT(turret->getWeapon()->getShotCount(), 0) << "an automatic turret fires at its target in range";
    EXPECT_EQ(turret->getWeapon()->getTarget(), enemy);

    // The owner's trigger counts only outside automatic mode.
    const int shots = turret->getWeapon()->getShotCount();
    turret->clearTarget();
    EXPECT_FALSE(turret->hasTarget());
    EXPECT_FLOAT_EQ(turret->getRetargetTimer(), -1.0f);
    turret->setTriggerUnlessAutomatic(true);
    for (int i = 0; i < 60; ++i)
        turret->update(1.0f / 60.0f, Ogre::Vector3::ZERO);
    EXPECT_EQ(turret->getWeapon()->getShotCount(), shots);
    turret->setModeFollowOwner();
    turret->setTriggerUnlessAutomatic(true);
    for (int i = 0; i < 60; ++i)
        turret->update(1.0f / 60.0f, Ogre::Vector3::ZERO);
    EXPECT_GT(turret->getWeapon()->getShotCount(), shots);

    // Following the owner, a friend may be the target; back in automatic mode it is dropped.
    turret->setTarget(friendShip, false);
    EXPECT_EQ(turret->getTarget(), friendShip);
    turret->setModeAutomatic();
    turret->recheckTarget();
    EXPECT_EQ(turret->getTarget(), nullptr);
    turret->setTarget(enemy, false);
    turret->forgetObject(friendShip);
    EXPECT_EQ(turret->getTarget(), enemy) << "another object changes nothing";
    turret->forgetObject(enemy);
    EXPECT_EQ(turret->getTarget(), nullptr);
}

TEST_F(StandInWeaponsTest, TurretElementReadsBackAndReSavesTheSame)
{
    PhysicalObject* enemy = spawn("Enemy", "pirates", Ogre::Vector3(0, 0, -100));
    Turret* turret = makeTurret("kvLightGunTurret", 2);
    turret->setTarget(enemy, true);
    turret->setRole(TURRET_ROLE_DEFENSE);
    std::ostringstream saved;
    turret->save(saved);
    EXPECT_NE(saved.str().find("<target attr1=\"" + enemy->getName() + "\"/>"), std::string::npos);

    Turret* copy = makeTurret("kvLightGunTurret");
    readBack("<ship>" + saved.str() + "</ship>", [copy](XmlNode* ship) { copy->load(ship); });
    EXPECT_EQ(copy->getRole(), TURRET_ROLE_DEFENSE);
    EXPECT_TRUE(copy->isSetAsPrimary());
    EXPECT_EQ(copy->getMode(), TURRET_MODE_FOLLOW_OWNER);
    EXPECT_EQ(copy->getTarget(), enemy);
    EXPECT_TRUE(copy->isTargetByCommand());
    std::ostringstream again;
    copy->save(again);
    EXPECT_EQ(again.str(), saved.str());

    // A target that has left the world is not brought back.
    world->destroyObject(enemy, true, false);
    Turret* orphan = makeTurret("kvLightGunTurret");
    readBack("<ship>" + saved.str() + "</ship>", [orphan](XmlNode* ship) { orphan->load(ship); });
    EXPECT_EQ(orphan->getTarget(), nullptr);
    EXPECT_FALSE(orphan->hasTarget());
}
