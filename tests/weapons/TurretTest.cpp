// Turrets in a headless world: the kinds the factory makes, keeping and finding targets at the range
// limits, turning and pitching within their limits, the modes, the "turret" element, and the data
// faults a turret survives (a skeleton without its pitching bone, a weapon that cannot be made).
#include <cmath>
#include <cstring>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <OgreBillboardSet.h>
#include <OgreLogManager.h>
#include <OgreMatrix4.h>
#include <OgreMeshManager.h>
#include <OgreSceneNode.h>
#include <OgreSceneManager.h>
#include <OgreSkeletonManager.h>
#include <rapidxml/rapidxml.hpp>

#include "WeaponFixture.h"
#include "common/MathFunctions.h"
#include "common/StringId.h"
#include "common/XmlValues.h"
#include "data/DefinitionManager.h"
#include "data/ObjectDefinition.h"
#include "data/TurretDefinition.h"
#include "ships/Ship.h"
#include "support/BoxMesh.h"
#include "support/XmlReadBack.h"
#include "weapons/Hardpoint.h"
#include "weapons/Projectile.h"
#include "weapons/Turret.h"
#include "world/PhysicalObject.h"
#include "world/ProjectilePool.h"
#include "world/WorldManager.h"
#include "support/LogLines.h"

namespace weapontest {
namespace {

using kvtest::LogLines;

// A skinned box whose skeleton lacks the "Turret" bone, made once.
std::string meshWithoutTurretBone(Ogre::SceneManager* scene)
{
    const std::string name = "kvTestBonelessTurret.mesh";
    if (Ogre::MeshManager::getSingleton().resourceExists(name))
        return name;
    kvtest::buildBoxMesh(scene, name, 2.0f);
    Ogre::MeshPtr mesh = Ogre::MeshManager::getSingleton().getByName(name);
    Ogre::SkeletonPtr skeleton =
        Ogre::SkeletonManager::getSingleton().create("kvTestBonelessTurret.skeleton", mesh->getGroup(), true);
    // Loaded before its bones are made, so the engine's unload at shutdown frees them.
    skeleton->load();
    skeleton->createBone("Root", 0);
    skeleton->createBone("Barrel1", 1);
    skeleton->getBone("Root")->addChild(skeleton->getBone("Barrel1"));
    skeleton->setBindingPose();
    mesh->_notifySkeleton(skeleton);
    return name;
}

float justBelow(float value)
{
    return std::nextafter(value, 0.0f);
}

} // namespace

class TurretTest : public WeaponFixture
{
protected:
    void SetUp() override
    {
        WeaponFixture::SetUp();
        owner = spawnFighter("player", Ogre::Vector3::ZERO);
    }
    void TearDown() override
    {
        turrets.clear();
        turretRecords.clear();
        WeaponFixture::TearDown();
    }

    // A fighter the world owns, so that the world's searches find it.
    PhysicalObject* spawnFighter(const char* faction, const Ogre::Vector3& at)
    {
        PhysicalObject* made = world->spawnShip(uniqueName(faction), "", hashString("kvFighter"), false,
                                                Ogre::Quaternion::IDENTITY, at, hashString(faction), false);
        EXPECT_NE(made, nullptr);
        return made;
    }
    PhysicalObject* ahead(const char* faction, float distance)
    {
        return spawnFighter(faction, Ogre::Vector3(0, 0, -distance));
    }

    TurretMount mount(const char* turretID, int role = TURRET_ROLE_OFFENSE, int fireGroup = 0, int direction = 0)
    {
        TurretMount made;
        made.turretID = hashString(turretID);
        made.turretRole = role;
        made.weaponFire = fireGroup;
        made.turretOrientation = direction;
        return made;
    }
    Turret* makeTurret(const TurretMount& how, PhysicalObject* on = nullptr)
    {
        Turret* made = world->createTurret(on ? on : owner, uniqueName("turret"), how);
        turrets.emplace_back(made);
        return made;
    }
    Turret* makeTurret(const char* turretID, int role = TURRET_ROLE_OFFENSE)
    {
        return makeTurret(mount(turretID, role));
    }
    // A turret record of our own carrying a shipped light cannon unless told otherwise.
    TurretDefinition* turretRecord(const std::string& meshName, const char* weaponID = "kvLightCannon")
    {
        auto record = std::make_unique<TurretDefinition>(emptyDocument.get(), "test/TestTurret.xml");
        record->weaponID = uniqueName("testTurret");
        record->id = hashString(record->weaponID);
        record->meshName = meshName;
        record->turretWeapon = WEAPON_PROJECTILE;
        record->hardpointID = hashString(weaponID);
        record->dMoveSpeed = 60.0f;
        record->barrels = {TurretBarrel{Ogre::Vector3(0, 0, -1), "Barrel1"}};
        turretRecords.push_back(std::move(record));
        return turretRecords.back().get();
    }
    void frames(Turret* turret, int count, const Ogre::Vector3& ownerVelocity = Ogre::Vector3::ZERO)
    {
        for (int i = 0; i < count; ++i)
            turret->update(FRAME, ownerVelocity);
    }
    static float yawDegrees(const Ogre::Quaternion& q) { return q.getYaw().valueDegrees(); }

    PhysicalObject* owner = nullptr;
    std::vector<std::unique_ptr<Turret>> turrets;
    std::vector<std::unique_ptr<TurretDefinition>> turretRecords;
};

TEST_F(TurretTest, FactoryMakesEachKindWithItsWeaponDeadBandAndMountRotation)
{
    struct Case
    {
        const char* turret;
        int weaponType;
        const char* weaponSuffix;
        float deadBand;
        bool turnsOnItsMount; // the missile kind keeps the hull's orientation
    };
    const Case cases[] = {{"kvLightGunTurret", WEAPON_PROJECTILE, " h1", 1.0f, true},
                          {"kvPointDefenseTurret", WEAPON_INSTANT, " h1", 0.25f, true},
                          {"kvMissileTurret", WEAPON_MISSILE, " h1", 1.0f, false},
                          {"kvBeamTurret", WEAPON_BEAM, " b1", 0.25f, true}};
    const Ogre::Quaternion right(Ogre::Degree(-90), Ogre::Vector3::UNIT_Z);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.turret);
        Turret* turret = makeTurret(mount(c.turret, TURRET_ROLE_DEFENSE, 0, 2 /* right */));
        ASSERT_NE(turret, nullptr);
        ASSERT_NE(turret->getWeapon(), nullptr);
        EXPECT_EQ(turret->getWeaponType(), c.weaponType);
        EXPECT_EQ(turret->getWeapon()->getName(), turret->getName() + c.weaponSuffix);
        EXPECT_EQ(turret->getWeapon()->getMountNode(), turret->getBaseNode()) << "the weapon turns with the base";
        EXPECT_GT(turret->getRange(), 0.0f);
        EXPECT_FLOAT_EQ(turret->getDeadBand(), c.deadBand);
        EXPECT_TRUE(turret->hasEntity());
        EXPECT_EQ(turret->hasBarrelBone(), c.weaponType != WEAPON_MISSILE);
        EXPECT_FALSE(turret->isFixedMount());
        EXPECT_TRUE(turret->getBaseOrientation().equals(c.turnsOnItsMount ? right : Ogre::Quaternion::IDENTITY,
                                                        Ogre::Degree(0.01f)));
        EXPECT_EQ(turret->getMode(), TURRET_MODE_AUTOMATIC);
        EXPECT_FALSE(turret->isSetAsPrimary());
        EXPECT_EQ(turret->getTypeName(), turret->getDefinition()->name);
    }
    EXPECT_EQ(makeTurret("noSuchTurret"), nullptr);

    Turret* primary = makeTurret(mount("kvLightGunTurret", TURRET_ROLE_OFFENSE, 1));
    EXPECT_TRUE(primary->isSetAsPrimary());
    EXPECT_EQ(primary->getMode(), TURRET_MODE_FOLLOW_OWNER);
    primary->setMode(TURRET_MODE_MANUAL);
    primary->setMode(TURRET_MODE_RETURN);
    EXPECT_EQ(primary->getMode(), TURRET_MODE_FOLLOW_OWNER) << "mode 3 returns to the first mode";
}

// Held targets are tested again once their timer runs out (entering mode 0 runs it out at once). A
// neutral target keeps the turret's own search from taking it straight back.
TEST_F(TurretTest, TargetIsKeptOnlyStrictlyInsideTheRoleAndCommandLimits)
{
    struct Case
    {
        int role;
        bool byCommand;
        float rangeFactor;
        bool belowLimit; // just under the distance instead of exactly at it
        bool kept;
    };
    const Case cases[] = {
        {TURRET_ROLE_OFFENSE, false, 1.4f, true, true},          {TURRET_ROLE_OFFENSE, false, 1.4f, false, false},
        {TURRET_ROLE_OFFENSE, true, 2.5f, true, true},           {TURRET_ROLE_OFFENSE, true, 2.5f, false, false},
        {TURRET_ROLE_PARENTS_TARGET, true, 2.5f, true, true},    {TURRET_ROLE_POINT_DEFENSE, true, 2.5f, false, false},
        {TURRET_ROLE_PARENTS_TARGET, false, 0.5f, false, false}, {TURRET_ROLE_DEFENSE, false, 0.5f, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << "role " << c.role << (c.byCommand ? " commanded" : " own") << " at "
                                          << c.rangeFactor << (c.belowLimit ? " - ulp" : ""));
        Turret* turret = makeTurret("kvLightGunTurret", c.role);
        const float limit = turret->getRange() * c.rangeFactor;
        PhysicalObject* neutral = ahead("traders", c.belowLimit ? justBelow(limit) : limit);
        ASSERT_FALSE(owner->isHostileTo(neutral->getFaction()));
        turret->setTarget(neutral, c.byCommand);
        ASSERT_EQ(turret->getTarget(), neutral);
        EXPECT_FLOAT_EQ(turret->getTargetTimer(), 2.0f);
        turret->setMode(TURRET_MODE_AUTOMATIC);
        frames(turret, 1);
        EXPECT_EQ(turret->getTarget(), c.kept ? neutral : nullptr);
        if (c.kept)
            // A commanded target is renewed; an offense turret's non-hostile one is not, so it is
            // measured again every frame.
            EXPECT_FLOAT_EQ(turret->getTargetTimer(), c.byCommand ? 3.0f : -1.0f);
        world->destroyObject(neutral, true, false);
        turret->onObjectRemoved(neutral);
    }
}

TEST_F(TurretTest, SearchTakesOnlyHostilesStrictlyInsideOneAndAHalfRanges)
{
    struct Case
    {
        int role;
        const char* faction;
        bool belowLimit;
        bool found;
    };
    // Point defence without missiles and defence without attackers fall through to the nearest hostile.
    const Case cases[] = {{TURRET_ROLE_PARENTS_TARGET, "pirates", true, true},
                          {TURRET_ROLE_PARENTS_TARGET, "pirates", false, false},
                          {TURRET_ROLE_PARENTS_TARGET, "traders", true, false},
                          {TURRET_ROLE_DEFENSE, "pirates", true, true},
                          {TURRET_ROLE_POINT_DEFENSE, "pirates", false, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << "role " << c.role << " " << c.faction << (c.belowLimit ? " - ulp" : ""));
        Turret* turret = makeTurret("kvLightGunTurret", c.role);
        const float limit = 1.5f * turret->getRange();
        PhysicalObject* other = ahead(c.faction, c.belowLimit ? justBelow(limit) : limit);
        EXPECT_EQ(turret->findTarget(), c.found ? other : nullptr);
        // An automatic turret without a target searches once its retarget timer has run out (1 s).
        frames(turret, 60);
        EXPECT_FALSE(turret->hasTarget());
        frames(turret, 2);
        EXPECT_EQ(turret->getTarget(), c.found ? other : nullptr);
        if (c.found)
            EXPECT_FLOAT_EQ(turret->getRetargetTimer(), 1.0f) << "the next search a second later";
        world->destroyObject(other, true, false);
        turret->onObjectRemoved(other);
    }
}

TEST_F(TurretTest, FiresOnlyWhileTheTargetIsNearerThanElevenTenthsOfItsRange)
{
    for (const bool inside : {true, false})
    {
        SCOPED_TRACE(inside ? "just inside" : "exactly at 1.1 x range");
        Turret* turret = makeTurret("kvLightGunTurret");
        const float limit = turret->getRange() * 1.1f;
        PhysicalObject* enemy = ahead("pirates", inside ? justBelow(limit) : limit);
        turret->setTarget(enemy, true);
        frames(turret, 30);
        EXPECT_EQ(turret->getTarget(), enemy);
        EXPECT_EQ(turret->getWeapon()->getShotCount() > 0, inside);
        world->destroyObject(enemy, true, false);
        turret->onObjectRemoved(enemy);
    }
}

TEST_F(TurretTest, TurnsOntoItsTargetAtItsMoveSpeedLeadsItAndFires)
{
    Turret* turret = makeTurret("kvLightGunTurret");
    PhysicalObject* enemy = spawnFighter("pirates", Ogre::Vector3(-300, 0, 0)); // to the left
    enemy->setLinearVelocity(0, 0, -40);
    turret->setTarget(enemy, true);
    const float step = turret->getMoveSpeed() * FRAME;

    frames(turret, 1);
    EXPECT_NEAR(yawDegrees(turret->getBaseOrientation()), step, 1e-3f) << "one step toward the target";
    EXPECT_EQ(turret->getWeapon()->getShotCount(), 0) << "not aimed yet";
    const float distance = turret->getTargetDistance();
    const float flight = distance / turret->getWeapon()->getProjectileSpeed() + FRAME;
    const Ogre::Vector3 expectedLead = enemy->getPosition() + Ogre::Vector3(0, 0, -40) * flight;
    EXPECT_TRUE(turret->getAimPoint().positionEquals(expectedLead, 1e-2f));

    frames(turret, 120);
    EXPECT_GT(turret->getWeapon()->getShotCount(), 0);
    EXPECT_NEAR(yawDegrees(turret->getBaseOrientation()), 90.0f, 10.0f) << "facing its target on the left";
}

TEST_F(TurretTest, PitchStepThatWouldReachTheLimitLeavesTheBarrelWhereItIs)
{
    struct Case
    {
        bool up;
        float pitchLower;
    };
    for (const Case c : {Case{true, 0.0f}, Case{false, -10.0f}})
    {
        SCOPED_TRACE(c.up ? "up to pitchMax" : "down to pitchMin");
        TurretMount how = mount("kvLightGunTurret");
        how.pitchLower = c.pitchLower;
        Turret* turret = makeTurret(how);
        turret->setMode(TURRET_MODE_MANUAL);
        frames(turret, 1); // the frame time the steps are measured in
        const float step = turret->getMoveSpeed() * FRAME;
        const float limit = c.up ? turret->getPitchMax() : turret->getPitchMin();
        for (int i = 0; i < 1000; ++i)
            c.up ? turret->pitchUp(1.0f) : turret->pitchDown(1.0f);
        const float stopped = turret->getBarrelPitch();
        EXPECT_NEAR(std::fabs(limit - stopped), step, step) << "stops within one step, short of the limit";
        EXPECT_TRUE(c.up ? stopped < limit : stopped > limit);
        c.up ? turret->pitchUp(1.0f) : turret->pitchDown(1.0f);
        EXPECT_EQ(turret->getBarrelPitch(), stopped) << "a step past the limit does not move at all";
    }

    // Aiming at a target high above stops the barrel short of pitchMax the same way.
    Turret* aiming = makeTurret("kvLightGunTurret");
    PhysicalObject* above = spawnFighter("pirates", Ogre::Vector3(0, 400, -20));
    aiming->setTarget(above, true);
    frames(aiming, 240);
    EXPECT_LT(aiming->getBarrelPitch(), aiming->getPitchMax());
    EXPECT_GT(aiming->getBarrelPitch(), aiming->getPitchMax() - aiming->getMoveSpeed() * FRAME - 1e-3f);
}

// A turret that cannot bring its gun onto the lead point still fires while a ray along its barrel meets
// the target first; the ray is cast once a second, not every frame. A fixed mount keeps the barrel
// straight ahead whatever the aim asks, so only the ray decides.
TEST_F(TurretTest, UnaimedTurretFiresOnlyWhenItsBarrelRayMeetsTheTargetFirst)
{
    struct Case
    {
        const char* name;
        Ogre::Vector3 targetAt; // in ranges
        Ogre::Vector3 blockerAt; // in ranges; zero for none
        bool fires;
    };
    const Case cases[] = {
        {"target on the barrel's line", Ogre::Vector3(0, 0, -0.5f), Ogre::Vector3::ZERO, true},
        {"target off the line", Ogre::Vector3(0.5f, 0, 0), Ogre::Vector3::ZERO, false},
        {"another ship in the way", Ogre::Vector3(0, 0, -0.6f), Ogre::Vector3(0, 0, -0.3f), false},
    };
    // The owner faces sideways, so a ray cast in the wrong frame would miss.
    const Ogre::Quaternion facing(Ogre::Degree(90), Ogre::Vector3::UNIT_Y);
    owner->setOrientation(facing);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto* turret = new ProjectileTurret(world, owner, uniqueName("fixed"), mount("kvTestTurret"),
                                            turretRecord(meshWithoutTurretBone(scene)));
        turrets.emplace_back(turret);
        ASSERT_TRUE(turret->isFixedMount());
        const float range = turret->getRange();
        PhysicalObject* enemy = spawnFighter("pirates", facing * (c.targetAt * range));
        // Crossing fast: the lead point lies well outside the dead band, so the turret is never aimed.
        const Ogre::Vector3 crossing = facing * Ogre::Vector3(0.5f * turret->getWeapon()->getProjectileSpeed(), 0, 0);
        enemy->setLinearVelocity(crossing.x, crossing.y, crossing.z);
        PhysicalObject* blocker =
            c.blockerAt == Ogre::Vector3::ZERO ? nullptr : spawnFighter("player", facing * (c.blockerAt * range));
        turret->setTarget(enemy, true);

        frames(turret, 55);
        EXPECT_EQ(turret->getWeapon()->getShotCount(), 0) << "no ray before its interval";
        EXPECT_FALSE(turret->isLineOfFireClear());
        frames(turret, 20);
        EXPECT_EQ(turret->isLineOfFireClear(), c.fires);
        EXPECT_EQ(turret->getWeapon()->getShotCount() > 0, c.fires);

        turret->clearTarget();
        world->destroyObject(enemy, true, false);
        if (blocker)
            world->destroyObject(blocker, true, false);
    }
}

// The aiming step works out the base's turn toward a point without turning the node; it must give the
// very turn, and leave the very orientation, that looking with the node and turning it back gave, to the
// bit, or turrets would drift from their old paths frame by frame.
TEST_F(TurretTest, TurnTowardAPointIsTheNodesOwnLookToTheBit)
{
    struct Probe : ProjectileTurret
    {
        using ProjectileTurret::ProjectileTurret;
        void errors(const Ogre::Vector3& point, float& yaw, float& pitch) const { errorsTo(point, yaw, pitch); }
    };
    TurretMount how = mount("kvLightGunTurret");
    how.position = Ogre::Vector3(1.5f, 2.0f, -3.0f);
    auto* probe = new Probe(world, owner, uniqueName("probe"), how);
    turrets.emplace_back(probe);
    Ogre::SceneNode* base = probe->getBaseNode();
    const auto same = [](const auto& a, const auto& b) { return std::memcmp(&a, &b, sizeof a) == 0; };

    std::mt19937 random(17);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    const auto turn = [&] {
        Ogre::Vector3 axis(unit(random), unit(random), unit(random));
        if (axis.isZeroLength())
            axis = Ogre::Vector3::UNIT_Y;
        return Ogre::Quaternion(Ogre::Radian(3.14159f * unit(random)), axis.normalisedCopy());
    };
    for (int i = 0; i < 2000; ++i)
    {
        owner->setPosition(Ogre::Vector3(unit(random), unit(random), unit(random)) * 5000.0f);
        owner->setOrientation(turn());
        // Slightly off unit length, as a base is after its yaw steps; posed afresh for each way.
        const Ogre::Quaternion own = turn();
        const Ogre::Radian step(unit(random));
        const auto pose = [&] {
            base->setOrientation(own);
            base->yaw(step);
        };
        pose();
        const Ogre::Vector3 from = base->_getDerivedPosition();
        const Ogre::Vector3 facing = base->_getDerivedOrientation() * Ogre::Vector3::NEGATIVE_UNIT_Z;
        Ogre::Vector3 point = from + Ogre::Vector3(unit(random), unit(random), unit(random)) * 3000.0f;
        switch (i % 5)
        {
        case 1: point = from; break;                   // at its own place: no turn
        case 2: point = from + facing * 500.0f; break; // straight ahead
        case 3: point = from - facing * 500.0f; break; // straight behind: the half turn
        default: break;
        }
        SCOPED_TRACE("case " + std::to_string(i));

        // The node's own look, turned back.
        const Ogre::Quaternion before = base->getOrientation();
        base->lookAt(point, Ogre::Node::TS_WORLD, Ogre::Vector3::NEGATIVE_UNIT_Z);
        const Ogre::Quaternion looked = base->getOrientation();
        base->setOrientation(before);
        const Ogre::Quaternion lookedBack = base->getOrientation();
        const Ogre::Quaternion turned = before.Inverse() * looked;
        const float yawDegrees = turned.getYaw().valueDegrees();
        const float pitchDegrees = turned.getPitch().valueDegrees();
        pose();
        float yaw = 0.0f, pitch = 0.0f;
        probe->errors(point, yaw, pitch);
        ASSERT_TRUE(same(yaw, degreesToRadians(yawDegrees))) << yaw << " vs " << degreesToRadians(yawDegrees);
        ASSERT_TRUE(same(pitch, degreesToRadians(pitchDegrees))) << pitch << " vs " << degreesToRadians(pitchDegrees);
        ASSERT_TRUE(same(base->getOrientation(), lookedBack));
    }
}

// The turret works out its world place, its barrel's world turn and its look toward a point from its
// ship's place, without the engine's derivation: each must be the engine's own to the bit, or the
// battle's outcome would drift.
TEST_F(TurretTest, WorldPlaceTurnAndLookAreTheEnginesOwnToTheBit)
{
    struct Probe : ProjectileTurret
    {
        using ProjectileTurret::ProjectileTurret;
        void look(const Ogre::Vector3& point) { looksExactlyAt(point); }
    };
    TurretMount how = mount("kvLightGunTurret");
    how.position = Ogre::Vector3(1.5f, 2.0f, -3.0f);
    auto* probe = new Probe(world, owner, uniqueName("probe"), how);
    turrets.emplace_back(probe);
    Ogre::SceneNode* base = probe->getBaseNode();
    const auto same = [](const auto& a, const auto& b) { return std::memcmp(&a, &b, sizeof a) == 0; };

    std::mt19937 random(29);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    const auto turn = [&] {
        Ogre::Vector3 axis(unit(random), unit(random), unit(random));
        if (axis.isZeroLength())
            axis = Ogre::Vector3::UNIT_Y;
        return Ogre::Quaternion(Ogre::Radian(3.14159f * unit(random)), axis.normalisedCopy());
    };
    for (int i = 0; i < 500; ++i)
    {
        SCOPED_TRACE("case " + std::to_string(i));
        owner->setPosition(Ogre::Vector3(unit(random), unit(random), unit(random)) * 5000.0f);
        owner->setOrientation(turn());
        // Slightly off unit length, as a base is after its yaw steps; posed afresh for each way.
        const Ogre::Quaternion own = turn();
        const Ogre::Radian step(unit(random));
        const auto pose = [&] {
            base->setOrientation(own);
            base->yaw(step);
        };
        pose();

        base->needUpdate();
        ASSERT_TRUE(same(probe->getWorldPosition(), base->_getDerivedPosition()));
        ASSERT_TRUE(same(probe->getBarrelWorldOrientation(), base->_getDerivedOrientation() * probe->getBarrelRotation()));

        const Ogre::Vector3 point = base->_getDerivedPosition() + Ogre::Vector3(unit(random), unit(random), unit(random)) * 3000.0f;
        base->lookAt(point, Ogre::Node::TS_WORLD, Ogre::Vector3::NEGATIVE_UNIT_Z);
        const Ogre::Quaternion looked = base->getOrientation();
        pose();
        probe->look(point);
        ASSERT_TRUE(same(base->getOrientation(), looked));
    }
}

// A turret at rest without a target leaves its node alone (no write makes the engine derive its place
// again), yet its place follows the ship; once it fires, its shots leave from where it is now.
TEST_F(TurretTest, RestingTurretWritesNoNodeAndFiresFromWhereItsShipIsNow)
{
    Turret* turret = makeTurret("kvLightGunTurret", TURRET_ROLE_PARENTS_TARGET);
    frames(turret, 600);
    ASSERT_TRUE(turret->isAtRest());
    Ogre::SceneNode* base = turret->getBaseNode();
    const Ogre::Vector3 cached = base->_getDerivedPosition();
    owner->setPosition(Ogre::Vector3(800, 0, 0));
    frames(turret, 10);
    EXPECT_TRUE(base->_getDerivedPosition() == cached) << "the engine was not asked to derive the node again";
    EXPECT_TRUE(turret->getWorldPosition().positionEquals(Ogre::Vector3(800, 0, 0) + turret->getLocalPosition(), 1e-3f));

    // Straight ahead: the turret needs no turn, so only the shot's own read brings the node up to date.
    PhysicalObject* enemy = spawnFighter("pirates", Ogre::Vector3(800, 0, -0.5f * turret->getRange()));
    turret->setTarget(enemy, true);
    const size_t before = projectilesInFlight(world);
    for (int i = 0; i < 60 && projectilesInFlight(world) == before; ++i)
        frames(turret, 1);
    ASSERT_GT(projectilesInFlight(world), before);
    Projectile* shot = nullptr;
    for (const ProjectilePool& pool : world->getProjectilePools())
        if (!pool.active.empty())
            shot = pool.active.back();
    ASSERT_NE(shot, nullptr);
    EXPECT_LT(shot->getWorldPosition().distance(turret->getWorldPosition()), 20.0f) << "not from where the ship was";
    turret->onObjectRemoved(enemy);
}

TEST_F(TurretTest, OwnFactionTargetIsRefusedInEveryMode)
{
    PhysicalObject* friendShip = ahead("player", 100.0f);
    PhysicalObject* enemy = ahead("pirates", 200.0f);
    for (const int mode : {TURRET_MODE_AUTOMATIC, TURRET_MODE_MANUAL, TURRET_MODE_FOLLOW_OWNER})
    {
        SCOPED_TRACE(::testing::Message() << "mode " << mode);
        Turret* turret = makeTurret("kvLightGunTurret");
        turret->setMode(mode);
        turret->setTarget(enemy, false);
        turret->setTarget(friendShip, true);
        EXPECT_EQ(turret->getTarget(), enemy) << "the refused friend changes nothing";
        turret->clearTarget();
        turret->setTarget(friendShip, false);
        EXPECT_FALSE(turret->hasTarget());
        EXPECT_EQ(turret->getTargetName(), "NONE");
    }
}

TEST_F(TurretTest, ModesSetTheDeadBandAndDeselectingLeavesAnAutomaticTurretsAlone)
{
    struct Case
    {
        int mode;
        float afterDeselect;
    };
    // Gun turrets: coarse 1.0, fine 0.01 degrees.
    for (const Case c : {Case{TURRET_MODE_AUTOMATIC, 1.0f}, Case{TURRET_MODE_FOLLOW_OWNER, 0.01f},
                         Case{TURRET_MODE_MANUAL, 0.01f}})
    {
        SCOPED_TRACE(::testing::Message() << "mode " << c.mode);
        Turret* turret = makeTurret("kvLightGunTurret");
        turret->setMode(c.mode);
        turret->setSelected(true);
        EXPECT_FLOAT_EQ(turret->getDeadBand(), 1.0f);
        turret->setSelected(false);
        EXPECT_FLOAT_EQ(turret->getDeadBand(), c.afterDeselect);
    }
}

TEST_F(TurretTest, MissileTurretNeverTurnsAndFiresInRangeOrOnItsOwnersTrigger)
{
    Turret* launcher = makeTurret("kvMissileTurret");
    PhysicalObject* far = ahead("pirates", launcher->getRange() * 1.2f);
    launcher->setTarget(far, true);
    frames(launcher, 120);
    EXPECT_EQ(launcher->getWeapon()->getShotCount(), 0) << "beyond 1.1 x range";
    EXPECT_TRUE(launcher->getBaseOrientation().equals(Ogre::Quaternion::IDENTITY, Ogre::Degree(0.001f)));

    Turret* follower = makeTurret(mount("kvMissileTurret", TURRET_ROLE_OFFENSE, 1));
    follower->setFollowTrigger(true);
    frames(follower, 120);
    EXPECT_GT(follower->getWeapon()->getShotCount(), 0) << "the owner's trigger fires without a target";
    EXPECT_TRUE(follower->getBaseOrientation().equals(Ogre::Quaternion::IDENTITY, Ogre::Degree(0.001f)));
}

// A turret measures from where its ship is now, also one whose node is never turned (the missile
// turret): its distance to the target and its search follow the ship when it moves and turns.
TEST_F(TurretTest, TargetDistanceAndSearchFollowTheShipAsItMoves)
{
    for (const char* kind : {"kvMissileTurret", "kvLightGunTurret"})
    {
        SCOPED_TRACE(kind);
        TurretMount how = mount(kind, TURRET_ROLE_PARENTS_TARGET);
        how.position = Ogre::Vector3(3, 1, -2);
        PhysicalObject* ship = spawnFighter("player", Ogre::Vector3(0, 0, 0));
        Turret* turret = makeTurret(how, ship);
        const float range = turret->getRange();
        PhysicalObject* enemy = spawnFighter("pirates", Ogre::Vector3(0, 0, -0.5f * range));
        turret->setTarget(enemy, true);
        frames(turret, 1);

        // Far off and turned: the old place would still see the enemy at half its range.
        ship->setPosition(Ogre::Vector3(4.0f * range, 50, 0));
        ship->setOrientation(Ogre::Quaternion(Ogre::Degree(90), Ogre::Vector3::UNIT_Y));
        frames(turret, 1);
        const Ogre::Vector3 place = ship->getPosition() + ship->getOrientation() * how.position;
        EXPECT_TRUE(turret->getWorldPosition().positionEquals(place, 1e-3f));
        EXPECT_NEAR(turret->getTargetDistance(), place.distance(enemy->getPosition()), 1e-2f);
        EXPECT_EQ(turret->findTarget(), nullptr) << "beyond one and a half ranges of the ship's new place";

        ship->setPosition(enemy->getPosition() + Ogre::Vector3(0.5f * range, 0, 0));
        EXPECT_EQ(turret->findTarget(), enemy) << "back within reach";
        turret->onObjectRemoved(enemy);
        world->destroyObject(enemy, true, false);
    }
}

// A gun turret of a fire group fires on its owner's trigger alone: with the owner's target in its sights,
// and without a target, straight ahead.
TEST_F(TurretTest, FollowingGunFiresOnItsOwnersTrigger)
{
    PhysicalObject* enemy = ahead("pirates", 300.0f);
    for (const bool targeted : {true, false})
    {
        SCOPED_TRACE(targeted ? "on the owner's target" : "without a target");
        Turret* gun = makeTurret(mount("kvLightGunTurret", TURRET_ROLE_OFFENSE, 1));
        ASSERT_EQ(gun->getMode(), TURRET_MODE_FOLLOW_OWNER);
        if (targeted)
            gun->setTarget(enemy, true);
        frames(gun, 60);
        EXPECT_EQ(gun->getWeapon()->getShotCount(), 0) << "the trigger is not held";
        gun->setFollowTrigger(true);
        frames(gun, 60);
        EXPECT_GT(gun->getWeapon()->getShotCount(), 0);
    }
}

// Fired by hand, a turret within two degrees of its target in both yaw and pitch puts the shot right on
// it; further off, the shot goes where the barrel points.
TEST_F(TurretTest, ManualShotSnapsOntoATargetWithinTwoDegrees)
{
    struct Case
    {
        float yaw, pitch; // degrees off
        bool snaps;
    };
    for (const Case c : {Case{1.5f, 0.75f, true}, Case{3.0f, 1.5f, false}, Case{1.0f, 3.0f, false}})
    {
        SCOPED_TRACE(::testing::Message() << c.yaw << " degrees off in yaw, " << c.pitch << " in pitch");
        Turret* turret = makeTurret("kvLightGunTurret");
        turret->setMode(TURRET_MODE_MANUAL);
        const Ogre::Quaternion turn = Ogre::Quaternion(Ogre::Degree(c.yaw), Ogre::Vector3::UNIT_Y) *
                                      Ogre::Quaternion(Ogre::Degree(c.pitch), Ogre::Vector3::UNIT_X);
        PhysicalObject* enemy = spawnFighter("pirates", turret->getWorldPosition() + turn * Ogre::Vector3(0, 0, -400));
        turret->setTarget(enemy, true);
        const Ogre::Vector3 ahead = turret->getBarrelWorldOrientation() * Ogre::Vector3::NEGATIVE_UNIT_Z;
        const Ogre::Vector3 toTarget = (enemy->getPosition() - turret->getWorldPosition()).normalisedCopy();

        const size_t before = projectilesInFlight(world);
        turret->setTrigger(true);
        for (int frame = 0; frame < 120 && projectilesInFlight(world) == before; ++frame)
            frames(turret, 1);
        ASSERT_GT(projectilesInFlight(world), before);
        Projectile* shot = nullptr;
        for (const ProjectilePool& pool : world->getProjectilePools())
            if (!pool.active.empty())
                shot = pool.active.back();
        ASSERT_NE(shot, nullptr);
        const Ogre::Vector3 flight = shot->getVelocity().normalisedCopy();
        const Ogre::Vector3 expected = c.snaps ? toTarget : ahead;
        EXPECT_LT(flight.angleBetween(expected).valueDegrees(), 0.05f);
        EXPECT_TRUE(turret->getBaseOrientation().equals(Ogre::Quaternion::IDENTITY, Ogre::Degree(0.001f)))
            << "the snap lasts for the shot only";

        turret->setTrigger(false);
        turret->clearTarget();
        world->destroyObject(enemy, true, false);
    }
}

// With nothing to aim at a turret comes to rest pointing where its owner heads, wherever it pointed and
// however the owner is turned.
TEST_F(TurretTest, IdleTurretComesToRestFacingAheadOfItsOwner)
{
    owner->setOrientation(Ogre::Quaternion(Ogre::Degree(90), Ogre::Vector3::UNIT_Y));
    Turret* turret = makeTurret("kvLightGunTurret");
    turret->getBaseNode()->yaw(Ogre::Degree(70));
    frames(turret, 600);
    EXPECT_TRUE(turret->isAtRest());
    const Ogre::Vector3 barrel = turret->getBarrelWorldOrientation() * Ogre::Vector3::NEGATIVE_UNIT_Z;
    const Ogre::Vector3 restPoint =
        owner->getPosition() + owner->getOrientation() * Ogre::Vector3(0, 0, -turret->getRange());
    const Ogre::Vector3 toRest = (restPoint - turret->getWorldPosition()).normalisedCopy();
    EXPECT_LT(barrel.angleBetween(toRest).valueDegrees(), 5.0f) << "within its aim tolerance";
}

TEST_F(TurretTest, TurretElementReadsBackEveryValue)
{
    PhysicalObject* enemy = ahead("pirates", 300.0f);
    Turret* turret = makeTurret(mount("kvLightGunTurret", TURRET_ROLE_OFFENSE, 1));
    turret->setMode(TURRET_MODE_MANUAL);
    frames(turret, 1);
    for (int i = 0; i < 20; ++i)
    {
        turret->yaw(1.0f);
        turret->pitchUp(1.0f);
    }
    turret->setRole(TURRET_ROLE_DEFENSE);
    turret->setTarget(enemy, true);
    turret->setTrigger(true);
    frames(turret, 30);
    turret->setTrigger(false);
    ASSERT_LT(turret->getWeapon()->getAmmunition(), turret->getWeapon()->getCapacity());
    std::ostringstream saved;
    turret->save(saved);
    EXPECT_NE(saved.str().find("<barrelOrientation "), std::string::npos) << saved.str();

    // A fresh automatic turret of another role with its barrel at rest.
    Turret* copy = makeTurret("kvLightGunTurret", TURRET_ROLE_PARENTS_TARGET);
    kvtest::readBack("<ship>" + saved.str() + "</ship>", [copy](XmlNode* ship) { copy->load(ship); });
    EXPECT_EQ(copy->getRole(), TURRET_ROLE_DEFENSE);
    EXPECT_TRUE(copy->isSetAsPrimary());
    EXPECT_EQ(copy->getMode(), TURRET_MODE_FOLLOW_OWNER);
    EXPECT_TRUE(copy->getBaseOrientation().equals(turret->getBaseOrientation(), Ogre::Degree(0.01f)));
    EXPECT_NEAR(copy->getBarrelPitch(), turret->getBarrelPitch(), 0.01f);
    EXPECT_GT(copy->getBarrelPitch(), 5.0f);
    EXPECT_EQ(copy->getTarget(), enemy);
    EXPECT_TRUE(copy->isTargetByCommand());
    EXPECT_FLOAT_EQ(copy->getWeapon()->getAmmunition(), turret->getWeapon()->getAmmunition());

    // A target that has left the world, or one of the owner's own side, is not brought back.
    world->destroyObject(enemy, true, false);
    Turret* orphan = makeTurret("kvLightGunTurret");
    kvtest::readBack("<ship>" + saved.str() + "</ship>", [orphan](XmlNode* ship) { orphan->load(ship); });
    EXPECT_FALSE(orphan->hasTarget());
    PhysicalObject* friendShip = ahead("player", 100.0f);
    Turret* loyal = makeTurret("kvLightGunTurret");
    kvtest::readBack("<turret><target attr1=\"" + friendShip->getName() + "\"/></turret>",
                     [loyal](XmlNode* element) { loyal->load(element); });
    EXPECT_FALSE(loyal->hasTarget());
}

TEST_F(TurretTest, SkeletonWithoutTurretBoneIsLoggedAndMountedFixed)
{
    LogLines log;
    TurretMount how = mount("kvTestTurret");
    how.turretOrientation = 3; // left
    auto* turret = new ProjectileTurret(world, owner, uniqueName("boneless"), how,
                                        turretRecord(meshWithoutTurretBone(scene)));
    turrets.emplace_back(turret);
    ASSERT_TRUE(turret->hasEntity());
    EXPECT_TRUE(turret->isFixedMount());
    EXPECT_FALSE(turret->hasBarrelBone());
    EXPECT_NE(log.text.find("\"Turret\" bone"), std::string::npos) << log.text;
    EXPECT_NE(log.text.find("test/TestTurret.xml"), std::string::npos) << log.text;

    const Ogre::Quaternion mounted = turret->getBaseOrientation();
    PhysicalObject* enemy = spawnFighter("pirates", Ogre::Vector3(300, 0, 0));
    turret->setTarget(enemy, true);
    frames(turret, 60);
    turret->setMode(TURRET_MODE_MANUAL);
    turret->yaw(1.0f);
    turret->pitchUp(1.0f);
    EXPECT_TRUE(turret->getBaseOrientation().equals(mounted, Ogre::Degree(0.001f))) << "a fixed mount never turns";
}

TEST_F(TurretTest, TurretWhoseWeaponCannotBeMadeIsRefusedWithALogLine)
{
    LogLines log;
    ProjectileTurret direct(world, owner, uniqueName("unarmed"), mount("kvTestTurret"),
                            turretRecord("", "noSuchCannon"));
    EXPECT_FALSE(direct.hasWeapon());
    EXPECT_EQ(direct.getRange(), 0.0f);
    direct.update(FRAME, Ogre::Vector3::ZERO); // nothing to fire, nothing breaks

    // The factory refuses such a turret: a shipped definition whose weapon id names nothing.
    TurretDefinition* shipped = nullptr;
    for (const auto& record : worldtest::gameDefinitions().turrets())
        if (record->id == hashString("kvLightGunTurret"))
            shipped = record.get();
    ASSERT_NE(shipped, nullptr);
    const int kept = shipped->hardpointID;
    shipped->hardpointID = hashString("noSuchCannon");
    Turret* refused = world->createTurret(owner, uniqueName("refused"), mount("kvLightGunTurret"));
    shipped->hardpointID = kept;
    EXPECT_EQ(refused, nullptr);
    delete refused;
    EXPECT_NE(log.text.find("is refused"), std::string::npos) << log.text;
    EXPECT_NE(log.text.find(shipped->sourceFile), std::string::npos) << log.text;
}

TEST_F(TurretTest, AimIndicatorSitsWhereTheBarrelPointsAtWeaponRange)
{
    Turret* turret = makeTurret("kvLightGunTurret");
    Ogre::BillboardSet* set = scene->createBillboardSet(uniqueName("aim"));
    turret->createAimIndicator(set);
    turret->createAimIndicator(set);
    ASSERT_EQ(set->getNumBillboards(), 1) << "made once only";
    turret->updateAimIndicator(Ogre::Matrix4::IDENTITY);
    const Ogre::Vector3 expected =
        turret->getWorldPosition() + turret->getBarrelWorldOrientation() * Ogre::Vector3(0, 0, -turret->getRange());
    EXPECT_TRUE(turret->getAimIndicator()->getPosition().positionEquals(Ogre::Vector3(expected.x, expected.y, 0),
                                                                         1e-3f));
    turret->removeAimIndicator();
    EXPECT_EQ(set->getNumBillboards(), 0);
    EXPECT_EQ(turret->getAimIndicator(), nullptr);
    scene->destroyBillboardSet(set);
}

} // namespace weapontest

namespace weapontest {

// The whole path: a ship's automatic turret finds a hostile by itself in the world's frame, turns to it
// and its shots fly.
TEST_F(TurretTest, ShipsAutomaticTurretEngagesAHostileThroughTheWorldFrame)
{
    auto* corvette = static_cast<Ship*>(world->spawnShip(uniqueName("corvette"), "", hashString("kvCorvette"), false,
                                                         Ogre::Quaternion::IDENTITY, Ogre::Vector3(0, 0, 5000),
                                                         hashString("player"), false));
    ASSERT_NE(corvette, nullptr);
    ASSERT_EQ(corvette->getAutoTurrets().size(), 1u);
    Turret* turret = corvette->getAutoTurrets()[0];
    PhysicalObject* pirate =
        spawnFighter("pirates", corvette->getPosition() + Ogre::Vector3(-0.5f * turret->getRange(), 0, 0));
    runWorld(3.0f);
    EXPECT_EQ(turret->getTarget(), pirate);
    EXPECT_GT(turret->getWeapon()->getShotCount(), 0);
    EXPECT_GT(yawDegrees(turret->getBaseOrientation()), 30.0f) << "turned toward the left";
}

} // namespace weapontest
