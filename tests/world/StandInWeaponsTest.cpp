// The world's weapon factories with the stand-in weapons: which family a definition makes, the ranges,
// speeds and tolerances taken from the shipped definitions, firing by the definition's rate, and the
// "hardpoint" element read back unchanged.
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
#include "data/WeaponDefinition.h"
#include "ships/Ship.h"
#include "weapons/Hardpoint.h"
#include "world/WorldManager.h"

using namespace worldtest;

namespace {

const std::vector<Ogre::Vector3> ONE_BARREL = {Ogre::Vector3::ZERO};
const std::vector<Ogre::Vector3> TWO_BARRELS = {Ogre::Vector3(-1, 0, 0), Ogre::Vector3(1, 0, 0)};

using kvtest::readBack;

} // namespace

// Adds an owner ship and a list of weapons made through the world's factories. The list owns the
// weapons and the world owns the ship, so tests keep plain pointers to both, which stay valid
// until TearDown.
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

    // Picks the world's factory by weapon type and takes ownership of the result. A null result is
    // stored as well: an empty entry is valid and still raises the list's size, so tests can ask
    // for weapons that must not exist.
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
            // The list's size goes into the name so that several instant or beam weapons on one
            // owner are named differently. In the factory test the railgun is the third weapon
            // made, so it is called gun2, and the chain laser after it gun3.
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

    // Trigger held for the seconds at the frame time; returns the shots counted.
    static int hold(Hardpoint& weapon, float seconds, float dt = 1.0f / 64.0f)
    {
        // A frame of 1/64 s is exact in binary, so the sum of frame times does not drift: 3 s
        // gives 192 updates, and 0.12 s gives 8, because the frame that begins at 7/64 = 0.109 s
        // still counts.
        for (float t = 0.0f; t < seconds; t += dt)
            weapon.update(dt, Ogre::Vector3::ZERO, Ogre::Vector3(0, 0, -100), nullptr, true);
        // This is the weapon's running total since it was made, not the shots of this call alone.
        return weapon.getShotCount();
    }

    PhysicalObject* owner = nullptr;
    std::vector<std::unique_ptr<Hardpoint>> weapons;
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
        // A negative range or speed means that the table has no exact value to compare. Zero is a
        // real expectation: instant and beam weapons report a projectile speed of 0.
        float range;
        float speed;
        float tolerance;
        bool missile;
    };
    // Where a flying round decides the range, it is worked out from the definitions: velocity
    // times life for the cannon, cruise speed times the life left after the time till cruise for
    // missiles. A life of 12 s, 2 s till cruise and a speed of 100 would give 1000.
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
    // The first shot needs no wait, hence the added one. If the wait were 0.25 s, 3 s would allow
    // 13 shots at the upper limit, while the slowest case below gives 3 / 0.32625, cut down to 9.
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
    // Steps one frame at a time so that the loop ends on the frame the reload starts and no reload
    // time is used up before the checks. The time limit ends the loop for a weapon that does not
    // reload, and the checks below then fail.
    for (float held = 0.0f; !twin->isReloading() && held < longestEmptying; held += 1.0f / 64.0f)
        hold(*twin, 1.0f / 64.0f);
    EXPECT_EQ(twin->getShotCount(), static_cast<int>(cannon->capacity)) << "the whole magazine, two at a time";
    EXPECT_TRUE(twin->isReloading());
    // Stops one second short of a full reload. The two seconds held afterwards pass its end by
    // about a second, which leaves room for frame rounding on both sides.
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
    // Two frames last 0.031 s, well inside the 0.1 s delay, so the second barrel cannot have fired
    // yet. The hold below adds eight frames, or 0.125 s, and goes past it.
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
    // Half a second of fire uses up ammunition, so the saved values differ from those of a new
    // weapon and a load that did nothing would be noticed.
    hold(*weapon, 0.52f);
    std::ostringstream saved;
    weapon->save(saved);
    EXPECT_NE(saved.str().find("<hardpoint>"), std::string::npos);

    Hardpoint* copy = make("kvLightCannon", WEAPON_PROJECTILE, TWO_BARRELS);
    copy->setBarrelDelay(0.1f);
    // load is given the parent element and looks for the hardpoint inside it, so the saved text
    // needs a wrapper.
    readBack("<ship>" + saved.str() + "</ship>", [copy](XmlNode* ship) { copy->load(ship); });
    EXPECT_FLOAT_EQ(copy->getAmmunition(), weapon->getAmmunition());
    std::ostringstream again;
    copy->save(again);
    // The delay timer restarts at nothing on load; every other value is the saved one.
    auto withoutDelay = [](std::string text) {
        // Cuts the whole line that holds the word, joining the text before its leading newline to
        // the text from its trailing newline on. Three lines with delayTimer in the middle become
        // two. Text without the word makes substr throw, which fails the test too.
        const size_t at = text.find("delayTimer");
        return text.substr(0, text.rfind('\n', at)) + text.substr(text.find('\n', at));
    };
    EXPECT_EQ(withoutDelay(again.str()), withoutDelay(saved.str()));

    // An element without a hardpoint leaves the weapon as it was.
    Hardpoint* fresh = make("kvLightCannon", WEAPON_PROJECTILE);
    readBack("<ship><crew attr1=\"5\"/></ship>", [fresh](XmlNode* ship) { fresh->load(ship); });
    EXPECT_FLOAT_EQ(fresh->getAmmunition(), fresh->getCapacity());
}

