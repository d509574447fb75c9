// The projectile and scatter guns: what the factory builds from the shipped records, refusing a gun
// without munition, the random re-fire addition, and the scatter gun's pellets.
#include <algorithm>
#include <set>

#include <gtest/gtest.h>

#include "WeaponFixture.h"
#include "common/StringId.h"
#include "data/DefinitionManager.h"
#include "data/ProjectileDefinition.h"
#include "support/HeadlessEngine.h"
#include "weapons/Projectile.h"
#include "weapons/ScatterProjectileWeapon.h"
#include "world/WorldManager.h"

using namespace weapontest;

namespace {

// Expected values build on there being two barrels: one muzzle flash for each, and 2 x 6 = 12
// pellets in a scatter salvo.
const std::vector<Ogre::Vector3> TWO_BARRELS = {Ogre::Vector3(-2, 0, -5), Ogre::Vector3(2, 0, -5)};

// Gathers pool after pool, each in the order of its active list. The scatter tests rely on that
// order: they take the last entry as the newest pellet and walk the list as the firing order.
std::vector<Projectile*> inFlight(const WorldManager* world)
{
    std::vector<Projectile*> shots;
    for (const ProjectilePool& pool : world->getProjectilePools())
        shots.insert(shots.end(), pool.active.begin(), pool.active.end());
    return shots;
}

} // namespace

class ProjectileWeaponTest : public WeaponFixture
{
protected:
    Hardpoint* build(const char* weaponID, const std::vector<Ogre::Vector3>& barrels = TWO_BARRELS)
    {
        Ship* owner = makeShip(Ogre::Vector3::ZERO);
        // The factory's result goes into the fixture's list even when it is null, so callers have
        // to check the pointer before they use the gun.
        Hardpoint* made = world->createProjectileWeapon(uniqueName("gun"), owner, owner->getSceneNode(), barrels,
                                                        hashString(weaponID), false);
        weapons.emplace_back(made);
        return made;
    }
};

TEST_F(ProjectileWeaponTest, TheFactoryBuildsEachGunWithItsMunitionsReach)
{
    const DefinitionManager& data = worldtest::gameDefinitions();
    const ProjectileDefinition* tracer = data.getProjectile(hashString("kvTracerRound"));
    const ProjectileDefinition* shard = data.getProjectile(hashString("kvFlakShard"));
    ASSERT_TRUE(tracer && shard);
    struct Case
    {
        const char* id;
        bool scatter;
        // A speed below zero marks a row whose speed and range are not checked, as for the scatter
        // gun.
        float speed;
        float range;
    };
    // A canister gun reaches as far as its shards fly.
    const Case cases[] = {
        {"kvLightCannon", false, tracer->projectileVelocity, tracer->projectileVelocity * tracer->initialLife},
        {"kvFlakCannon", false, shard->projectileVelocity, shard->projectileVelocity * shard->initialLife},
        {"kvScatterGun", true, -1.0f, -1.0f},
    };
    for (const Case& c : cases)
    {
        Hardpoint* gun = build(c.id);
        ASSERT_NE(gun, nullptr) << c.id;
        EXPECT_NE(dynamic_cast<ProjectileWeapon*>(gun), nullptr) << c.id;
        // The scatter gun is a ProjectileWeapon too, so the cast above passes for every row. Only
        // this cast to the derived class tells the kinds apart.
        EXPECT_EQ(dynamic_cast<ScatterProjectileWeapon*>(gun) != nullptr, c.scatter) << c.id;
        EXPECT_FLOAT_EQ(gun->getAimTolerance(), 5.0f);
        EXPECT_EQ(gun->getMuzzleFlashCount(), TWO_BARRELS.size()) << "one flash per barrel";
        if (c.speed > 0.0f)
        {
            EXPECT_FLOAT_EQ(gun->getProjectileSpeed(), c.speed) << c.id;
            // Range is speed times initial life, so 600 units a second for 0.5 s reach 300. The
            // random lengthening at launch is not counted in.
            EXPECT_FLOAT_EQ(gun->getRange(), c.range) << c.id;
        }
    }
    // The factory's check: a gun whose ammunition names no projectile is refused, with the reason.
    std::string reason;
    EXPECT_TRUE(ProjectileWeapon::hasMunition(gunRecord("kvFlakCanister"), reason));
    EXPECT_FALSE(ProjectileWeapon::hasMunition(gunRecord("noSuchRound"), reason));
    EXPECT_NE(reason.find("noSuchRound"), std::string::npos) << reason;
    // A missing record is refused like a missing munition, so it must be tested for before its
    // ammunition is read.
    EXPECT_FALSE(ProjectileWeapon::hasMunition(nullptr, reason));
}

TEST_F(ProjectileWeaponTest, TheReFireWaitGrowsByUpToAFewHundredthsOnlyWithRandomAdded)
{
    for (bool random : {false, true})
    {
        ProjectileWeaponDefinition* record = gunRecord();
        record->reFireRate = 0.5f;
        // Large enough for all 40 shots, so that an empty gun never hides the wait being measured.
        record->capacity = 1000.0f;
        record->bAddRandom = random;
        ProjectileWeapon* gun = makeGun(record, {Ogre::Vector3(2, 0, -5)});
        std::set<float> waits;
        for (int i = 0; i < 40; ++i)
        {
            ASSERT_EQ(hold(gun, FRAME), 1);
            // Read straight after the frame that fired, before the timer has run down. Each
            // different wait adds one entry to the set.
            waits.insert(gun->getReFireTimer());
            EXPECT_GE(gun->getReFireTimer(), 0.5f);
            EXPECT_LE(gun->getReFireTimer(), 0.545f + 1e-6f);
            // With the trigger released, 0.6 s outlasts the longest wait of 0.545 s, so the gun is
            // ready again for the next round.
            hold(gun, 0.6f, false);
        }
        // Without the addition all 40 waits are the same float and the set holds one value; with
        // it, the draws must give at least two.
        EXPECT_EQ(waits.size() > 1, random);
    }
}

TEST_F(ProjectileWeaponTest, AScatterSalvoFiresEveryPelletOfEveryBarrelForOneMunitionEach)
{
    Hardpoint* gun = build("kvScatterGun");
    auto* scatter = dynamic_cast<ScatterProjectileWeapon*>(gun);
    ASSERT_NE(scatter, nullptr);
    ASSERT_EQ(scatter->getPelletsPerShot(), 6);
    const float capacity = gun->getAmmunition();
    ASSERT_EQ(hold(gun, FRAME), 12);
    // Ammunition is counted by barrel, not by pellet: twelve pellets from two barrels cost 2.
    EXPECT_FLOAT_EQ(gun->getAmmunition(), capacity - 2.0f);

    // Every pellet its own direction, none further off than six turns of the widest draw.
    const float widest = 6.0f * 0.1f * (scatter->getScatterYaw() + scatter->getScatterPitch());
    std::vector<Projectile*> pellets = inFlight(world);
    ASSERT_EQ(pellets.size(), 12u);
    for (size_t i = 0; i < pellets.size(); ++i)
    {
        const Ogre::Vector3 direction = pellets[i]->getVelocity().normalisedCopy();
        EXPECT_LT(direction.angleBetween(Ogre::Vector3::NEGATIVE_UNIT_Z).valueDegrees(), widest);
        // Compares each pellet with all those before it, 66 pairs for twelve pellets, so a single
        // repeated direction fails the test.
        for (size_t j = 0; j < i; ++j)
            EXPECT_FALSE(direction.positionEquals(pellets[j]->getVelocity().normalisedCopy(), 1e-6f));
    }

    // One pellet per shot is still turned by one draw.
    ProjectileWeaponDefinition* single = gunRecord("kvPellet");
    single->roundsPerShot = 1;
    single->capacity = 100.0f;
    single->scatterYaw = 25;
    single->scatterPitch = 20;
    Ship* owner = makeShip(Ogre::Vector3(0, 300, 0));
    // Built directly instead of by the factory, because the record is the test's own and not a
    // shipped one. The list below takes ownership.
    auto* lone = new ScatterProjectileWeapon(world, "lone", owner, owner->getSceneNode(), {Ogre::Vector3::ZERO}, single,
                                             false);
    weapons.emplace_back(lone);
    size_t turned = 0;
    for (int i = 0; i < 10; ++i)
    {
        // Pellets of earlier rounds may still be flying, so the check is that the count grows by
        // one, not that it reaches a fixed number.
        const size_t before = inFlight(world).size();
        ASSERT_EQ(hold(lone, FRAME), 1);
        const Ogre::Vector3 direction = inFlight(world).back()->getVelocity().normalisedCopy();
        if (!direction.positionEquals(Ogre::Vector3::NEGATIVE_UNIT_Z, 1e-6f))
            ++turned;
        EXPECT_EQ(inFlight(world).size(), before + 1);
        hold(lone, 0.1f, false);
    }
    // A draw may by chance come out too close to zero to count as a turn, so one straight pellet
    // in ten is allowed.
    EXPECT_GE(turned, 9u);
}

// The pellets of one barrel walk: each is turned from the one before by at most one draw, so the cluster
// reaches further from the barrel than any single draw could turn a pellet.
TEST_F(ProjectileWeaponTest, ScatterPelletsTurnFromThePelletBefore)
{
    ProjectileWeaponDefinition* record = gunRecord("kvPellet");
    record->roundsPerShot = 40;
    // Ten rounds are plenty for a 40 pellet shot, since the single barrel uses one round for the
    // whole cluster.
    record->capacity = 10.0f;
    record->scatterYaw = 10;
    record->scatterPitch = 10;
    Ship* owner = makeShip(Ogre::Vector3(0, 300, 0));
    auto* gun = new ScatterProjectileWeapon(world, "walker", owner, owner->getSceneNode(), {Ogre::Vector3::ZERO},
                                            record, false);
    weapons.emplace_back(gun);
    ASSERT_EQ(hold(gun, FRAME), 40);

    // One draw turns by at most 1 degree about x and 1 about y.
    const float oneDraw = 0.1f * (record->scatterYaw + record->scatterPitch) + 1e-3f;
    const std::vector<Projectile*> pellets = inFlight(world);
    ASSERT_EQ(pellets.size(), 40u);
    // The walk starts at the barrel's own direction, so the first pellet too must lie within one
    // draw of it.
    Ogre::Vector3 previous = Ogre::Vector3::NEGATIVE_UNIT_Z;
    float farthest = 0.0f;
    for (const Projectile* pellet : pellets)
    {
        const Ogre::Vector3 direction = pellet->getVelocity().normalisedCopy();
        EXPECT_LT(direction.angleBetween(previous).valueDegrees(), oneDraw);
        farthest = std::max(farthest, direction.angleBetween(Ogre::Vector3::NEGATIVE_UNIT_Z).valueDegrees());
        previous = direction;
    }
    // One draw reaches 0.1 x (10 + 10) = 2 degrees, so pellets turned separately from the barrel
    // would all stay within that. Passing 4 degrees takes turns that add up from pellet to pellet.
    EXPECT_GT(farthest, 2.0f * oneDraw) << "the pellets spread as a walk, not each from the barrel";
}
