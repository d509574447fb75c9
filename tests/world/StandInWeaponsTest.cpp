// The world's weapon factories with the stand-in weapons: which family a definition makes, the ranges,
// speeds and tolerances taken from the shipped definitions, firing by the definition's rate, and the
// "hardpoint" and "hangar" elements read back unchanged.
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
#include "weapons/Hangar.h"
#include "weapons/Hardpoint.h"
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

    // Trigger held for the seconds at the frame time; returns the shots counted.
    static int hold(Hardpoint& weapon, float seconds, float dt = 1.0f / 64.0f)
    {
        for (float t = 0.0f; t < seconds; t += dt)
            weapon.update(dt, Ogre::Vector3::ZERO, Ogre::Vector3(0, 0, -100), nullptr, true);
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

TEST_F(StandInWeaponsTest, HangarStartsFullLendsItsTubesAndReadsBackItsElement)
{
    const HangarDefinition* definition = gameDefinitions().getHangar(hashString("kvCarrierHangar"));
    ASSERT_NE(definition, nullptr);
    Hangar hangar(world, "ship", owner, definition);
    EXPECT_EQ(hangar.getOwner(), owner);
    ASSERT_NE(hangar.getFighterDefinition(), nullptr);
    EXPECT_EQ(hangar.getFighterDefinition()->id, hashString("kvFighter"));
    EXPECT_EQ(hangar.getDockedCount(), definition->maxFighters) << "a new bay is full";
    hangar.update(1.0f);
    EXPECT_EQ(hangar.getBuildProgress(), 1.0f) << "nothing to build while full";

    // Two tubes: two fighters get dock points, a third waits; a freed tube is lent again.
    PhysicalObject* first = spawn("First", "player", Ogre::Vector3(0, 0, 500));
    PhysicalObject* second = spawn("Second", "player", Ogre::Vector3(0, 0, 600));
    PhysicalObject* third = makeShip(Ogre::Vector3(0, 0, 700));
    Ogre::Vector3 point, direction;
    ASSERT_TRUE(hangar.getDockPoint(first, point, direction));
    EXPECT_EQ(point, definition->launchTubes[0].dockPosition);
    EXPECT_EQ(direction, Ogre::Vector3(0, 0, -1));
    ASSERT_TRUE(hangar.getDockPoint(second, point, direction));
    EXPECT_EQ(point, definition->launchTubes[1].dockPosition);
    EXPECT_FALSE(hangar.getDockPoint(third, point, direction));
    hangar.releaseDockPoint(first);
    EXPECT_TRUE(hangar.getDockPoint(third, point, direction));
    EXPECT_EQ(point, definition->launchTubes[0].dockPosition);

    // A fighter that docks counts aboard, frees its tube and leaves the world.
    hangar.dockFighter(second);
    EXPECT_EQ(hangar.getDockedCount(), definition->maxFighters + 1);
    EXPECT_TRUE(second->isRemoveNow());
    EXPECT_TRUE(hangar.getDockPoint(first, point, direction));

    // Launched fighters are remembered by name; one the world does not hold is skipped.
    hangar.addFighter(first);
    hangar.addFighter(third);
    hangar.setAutoLaunch(false);
    hangar.queueTriggerFighter("Red One");
    hangar.setTriggerFaction("pirates");
    std::ostringstream saved;
    hangar.save(saved);
    Hangar copy(world, "ship", owner, definition);
    readBack("<ship>" + saved.str() + "</ship>", [&copy](XmlNode* ship) { copy.load(ship); });
    ASSERT_EQ(copy.getFighters().size(), 1u);
    EXPECT_EQ(copy.getFighters()[0], first);
    EXPECT_FALSE(copy.isAutoLaunch());
    EXPECT_EQ(copy.getDockedCount(), hangar.getDockedCount());
    std::ostringstream again;
    copy.addFighter(third);
    copy.save(again);
    EXPECT_EQ(again.str(), saved.str());

    hangar.forgetFighter(third);
    hangar.forgetFighter(third);
    EXPECT_EQ(hangar.getLaunchedCount(), 1) << "forgetting twice changes nothing more";
}

TEST_F(StandInWeaponsTest, HangarBuildsOnItsTimerAndLaunchesOneAtATime)
{
    const HangarDefinition* definition = gameDefinitions().getHangar(hashString("kvCarrierHangar"));
    ASSERT_NE(definition, nullptr);
    Hangar hangar(world, "ship", owner, definition);
    const size_t shipsBefore = world->getShips().size();

    hangar.launchAll();
    hangar.update(0.1f);
    hangar.update(0.1f);
    EXPECT_EQ(hangar.getLaunchedCount(), 2) << "one fighter per frame";
    EXPECT_EQ(hangar.getDockedCount(), definition->maxFighters - 2);
    EXPECT_EQ(world->getShips().size(), shipsBefore + 2);
    EXPECT_EQ(hangar.getFighters()[0]->getName(), owner->getName() + " ship Fighter 0");
    EXPECT_EQ(hangar.getFighters()[1]->getName(), owner->getName() + " ship Fighter 1");
    EXPECT_TRUE(hangar.isLaunchAllRequested());

    // A carrier's fighter belongs to it, flies by its AI, follows the carrier without a target and
    // takes the carrier's posture.
    auto* fighter = dynamic_cast<Ship*>(hangar.getFighters()[0]);
    ASSERT_NE(fighter, nullptr);
    EXPECT_EQ(fighter->getParentHangar(), owner);
    EXPECT_TRUE(fighter->isAIActive());
    EXPECT_TRUE(fighter->getAIManager()->hasOrderOnObject(owner));
    auto* carrier = dynamic_cast<Ship*>(owner);
    ASSERT_NE(carrier, nullptr);
    PhysicalObject* enemy = spawn("Raider", "pirates", Ogre::Vector3(0, 0, -4000));
    carrier->setTarget(enemy);
    carrier->setAIPosture(AI_POSTURE_PURSUE);
    hangar.update(0.1f);
    auto* second = dynamic_cast<Ship*>(hangar.getFighters()[2]);
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(second->getAIManager()->hasOrderOnObject(enemy)) << "the carrier's target";
    EXPECT_EQ(second->getAIPosture(), AI_POSTURE_PURSUE);
    EXPECT_EQ(world->getMessage(2), owner->getDisplayName() + " is launching ships!");

    // A name already in the world is never given twice (a second object of the name would end the game).
    Hangar twin(world, "ship", owner, definition);
    twin.launch();
    twin.update(0.1f);
    ASSERT_EQ(twin.getLaunchedCount(), 1);
    EXPECT_EQ(twin.getFighters()[0]->getName(), owner->getName() + " ship Fighter 3");

    // A mission's fighters take their names and faction, leave the bay's count alone and are not listed.
    twin.queueTriggerFighter("Red One");
    twin.queueTriggerFighter("Red Two");
    twin.setTriggerFaction("pirates");
    const int aboard = twin.getDockedCount();
    twin.update(0.1f);
    twin.update(0.1f);
    PhysicalObject* red = world->findObjectByName("Red Two");
    ASSERT_NE(red, nullptr);
    EXPECT_EQ(red->getDisplayName(), "Red Two");
    EXPECT_EQ(red->getFactionID(), hashString("pirates"));
    EXPECT_EQ(static_cast<Ship*>(red)->getParentHangar(), nullptr) << "a mission's fighter has no home bay";
    EXPECT_EQ(twin.getDockedCount(), aboard);
    EXPECT_EQ(twin.getLaunchedCount(), 1);
    twin.queueTriggerFighter("Red One");
    twin.update(0.1f);
    EXPECT_EQ(twin.getLaunchedCount(), 1) << "a taken name is skipped, not launched twice";

    // A single launch request that cannot start is dropped; launched fighters cap the launches.
    Hangar small(world, "ship", owner, definition);
    for (int i = 0; i < definition->maxFighters; ++i)
        small.addFighter(owner);
    small.launch();
    small.update(0.1f);
    EXPECT_FALSE(small.isLaunchRequested());
    EXPECT_EQ(small.getDockedCount(), definition->maxFighters);

    // With a fighter out the bay builds one on the definition's timer.
    Hangar builder(world, "ship", spawn("Beta", "player", Ogre::Vector3(0, 5000, 0)), definition);
    builder.launch();
    builder.update(0.1f);
    ASSERT_EQ(builder.getDockedCount(), definition->maxFighters - 1);
    builder.update(0.1f); // starts the build
    const float step = 0.5f;
    float elapsed = 0.0f;
    while (builder.getDockedCount() < definition->maxFighters && elapsed < 2.0f * definition->fighterBuildTime)
    {
        builder.update(step);
        elapsed += step;
    }
    EXPECT_EQ(builder.getDockedCount(), definition->maxFighters);
    EXPECT_NEAR(elapsed, definition->fighterBuildTime, step * 1.5f);
}
