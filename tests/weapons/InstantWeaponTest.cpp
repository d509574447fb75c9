// Instant weapons: only the nearest object along the ray counts, and what it is decides the effect;
// a charge gun's shot grows with its charge, which survives a save; shots from a turned mount push and
// explode in world space; the "hardpoint" element with the charge reads back.
#include <memory>
#include <sstream>
#include <vector>

#include <OgreSceneManager.h>
#include <OgreSceneNode.h>
#include <rapidxml/rapidxml.hpp>

#include "WeaponFixture.h"
#include "common/StringId.h"
#include "data/DefinitionManager.h"
#include "data/WeaponDefinition.h"
#include "platform/Particles.h"
#include "world/ExplosionManager.h"
#include "weapons/ChainInstantWeapon.h"
#include "weapons/InstantWeapon.h"
#include "world/WorldManager.h"

using namespace worldtest;
using namespace weapontest;

namespace {

const std::vector<Ogre::Vector3> ONE_BARREL = {Ogre::Vector3::ZERO};

// Railgun: invisible instant, damage 45, push 10, range 1400. Chain laser: damage 14, range 800.
// Charge cannon: chain instant charge gun, capacity 2.5, damage 260, push 40.
const char* const RAILGUN = "kvRailgun";
const char* const CHAIN_LASER = "kvChainLaser";
const char* const CHARGE_CANNON = "kvChargeCannon";

const InstantWeaponDefinition& instantDefinition(const char* id)
{
    const InstantWeaponDefinition* found = gameDefinitions().getInstantWeapon(hashString(id));
    EXPECT_NE(found, nullptr) << id;
    return *found;
}

size_t activeExplosions(const WorldManager& world)
{
    size_t count = 0;
    if (world.getExplosionManager())
        for (const ExplosionPool& pool : world.getExplosionManager()->getPools())
            count += pool.active.size();
    return count;
}

} // namespace

class InstantWeaponTest : public WeaponFixture
{
protected:
    void SetUp() override
    {
        WeaponFixture::SetUp();
        shooter = makeShip(Ogre::Vector3::ZERO);
    }

    InstantWeapon* make(const char* id, Ogre::SceneNode* mount = nullptr, bool turretMounted = false)
    {
        Hardpoint* made = world->createInstantWeapon(uniqueName("gun"), shooter,
                                                     mount ? mount : shooter->getSceneNode(), ONE_BARREL,
                                                     hashString(id), turretMounted);
        weapons.emplace_back(made);
        return dynamic_cast<InstantWeapon*>(made);
    }

    // One frame with the trigger as given; the trigger flag follows it unless told otherwise.
    // A ship that survives every shot here, so that the damage dealt reads off its health.
    Ship* sturdyShip(const Ogre::Vector3& position)
    {
        auto* ship = new Ship(world, uniqueName("target"), "", shipDefinition(10.0f, 10000.0f), false,
                              Ogre::Quaternion::IDENTITY, position, 0);
        objects.emplace_back(ship);
        return ship;
    }

    static void frame(InstantWeapon& weapon, bool fire, float dt = 1.0f / 60.0f)
    {
        weapon.update(dt, Ogre::Vector3::ZERO, Ogre::Vector3(0, 0, -1000), nullptr, fire);
    }
    static void charge(InstantWeapon& weapon, int frames, float dt)
    {
        weapon.setTrigger(true);
        for (int i = 0; i < frames; ++i)
            frame(weapon, true, dt);
    }
    static void release(InstantWeapon& weapon)
    {
        weapon.setTrigger(false);
        frame(weapon, false);
    }

    Ship* shooter = nullptr;
};

TEST_F(InstantWeaponTest, FactoryMakesEachKindByItsInstantType)
{
    EXPECT_EQ(typeid(*make(RAILGUN)), typeid(InstantWeapon));
    ChainInstantWeapon* chain = dynamic_cast<ChainInstantWeapon*>(make(CHAIN_LASER));
    ASSERT_NE(chain, nullptr);
    EXPECT_EQ(chain->getChainBeams().size(), 1u);
    InstantWeapon* charge = make(CHARGE_CANNON);
    ASSERT_NE(dynamic_cast<ChainInstantWeapon*>(charge), nullptr);
    EXPECT_TRUE(charge->isChargeGun());
    EXPECT_FLOAT_EQ(charge->getAimTolerance(), 6.5f);
}

// The first object on the ray takes the whole shot; what kind of object it is decides what happens.
TEST_F(InstantWeaponTest, OnlyTheNearestObjectCountsAndItsKindDecidesTheEffect)
{
    struct Case
    {
        int firstType;
        bool damaged;
        bool pushed;
        bool exploded;
    };
    const Case cases[] = {
        {OBJECT_SHIP, true, true, true},
        {OBJECT_ASTEROID_BASE, false, true, true},
        {OBJECT_SUN, false, false, false},
        {OBJECT_PLANET, false, false, false},
    };
    const float damage = instantDefinition(RAILGUN).damage;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.firstType);
        PhysicalObject* first = c.firstType == OBJECT_SHIP
                                    ? static_cast<PhysicalObject*>(sturdyShip(Ogre::Vector3(0, 0, -100)))
                                    : makeObject(c.firstType, Ogre::Vector3(0, 0, -100));
        Ship* behind = sturdyShip(Ogre::Vector3(0, 0, -200));
        const float firstHealth = first->getHealth();
        const size_t explosionsBefore = activeExplosions(*world);
        InstantWeapon* gun = make(RAILGUN);
        frame(*gun, true);

        EXPECT_FLOAT_EQ(first->getHealth(), c.damaged ? firstHealth - damage : firstHealth);
        EXPECT_EQ(first->getLinearVelocity().z < -1e-4f, c.pushed);
        EXPECT_EQ(activeExplosions(*world) > explosionsBefore, c.exploded);
        EXPECT_FLOAT_EQ(behind->getHealth(), behind->getMaxHealth());
        EXPECT_EQ(behind->getLinearVelocity(), Ogre::Vector3::ZERO);
        // The shooter recoils whether it hit or not.
        EXPECT_GT(shooter->getLinearVelocity().z, 0.0f);

        // Clear the lane for the next case.
        first->setPosition(Ogre::Vector3(500, 0, -100 * (c.firstType + 3)));
        behind->setPosition(Ogre::Vector3(-500, 0, -100 * (c.firstType + 3)));
        shooter->setLinearVelocity(0, 0, 0);
    }
}

// A chain shot stops at the ship it hits but runs on through a missile it destroys.
TEST_F(InstantWeaponTest, ChainBeamEndsAtAShipButNotAtAMissile)
{
    ChainInstantWeapon* gun = dynamic_cast<ChainInstantWeapon*>(make(CHAIN_LASER));
    ASSERT_NE(gun, nullptr);
    Missile* missile = makeMissile(1, Ogre::Vector3(0, 0, -50));
    const float missileHealth = missile->getHealth();
    frame(*gun, true);
    EXPECT_LT(missile->getHealth(), missileHealth);
    EXPECT_FLOAT_EQ(gun->getChainBeams()[0].node->getScale().z, instantDefinition(CHAIN_LASER).range);

    missile->setPosition(Ogre::Vector3(300, 0, 0));
    sturdyShip(Ogre::Vector3(0, 0, -100));
    for (int i = 0; i < 60; ++i)
        frame(*gun, false); // re-fire wait and beam fade
    frame(*gun, true);
    // The box's near face lies at 95; the beam reaches 1.2 past it (Bullet's margin aside).
    EXPECT_NEAR(gun->getChainBeams()[0].node->getScale().z, 96.2f, 0.15f);
    EXPECT_TRUE(gun->getChainBeams()[0].visible);
}

// A chain shot is drawn at the weapon's width and narrows from it in step with its time left: frame on
// frame the same share of the full width, never a compounding shrink to a hair.
TEST_F(InstantWeaponTest, ChainShotShowsItsOwnWidthAndFadesFromIt)
{
    ChainInstantWeapon* gun = dynamic_cast<ChainInstantWeapon*>(make(CHAIN_LASER));
    ASSERT_NE(gun, nullptr);
    const InstantWeaponDefinition& laser = instantDefinition(CHAIN_LASER);
    const float dt = laser.visualTimer / 4.0f;
    frame(*gun, true, dt); // fired, and a quarter of its time gone
    const Ogre::Vector3 fired = gun->getChainBeams()[0].node->getScale();
    EXPECT_NEAR(fired.x, 0.75f * laser.baseScale, 1e-4f);
    EXPECT_NEAR(fired.y, 0.75f * laser.baseScale, 1e-4f);
    frame(*gun, false, dt);
    const Ogre::Vector3 half = gun->getChainBeams()[0].node->getScale();
    EXPECT_NEAR(half.x, 0.5f * laser.baseScale, 1e-4f);
    EXPECT_FLOAT_EQ(half.z, fired.z) << "the length stays";
    EXPECT_TRUE(gun->getChainBeams()[0].visible);
}

// A salvo fires only the barrels the magazine still feeds.
TEST_F(InstantWeaponTest, SalvoNeverFiresABarrelWithoutAmmunition)
{
    Hardpoint* made = world->createInstantWeapon(uniqueName("twin"), shooter, shooter->getSceneNode(),
                                                 {Ogre::Vector3(-1, 0, 0), Ogre::Vector3(1, 0, 0)},
                                                 hashString(RAILGUN), false);
    weapons.emplace_back(made);
    InstantWeapon* twin = dynamic_cast<InstantWeapon*>(made);
    withElement("<hardpoint><capacity attr1=\"1\"/></hardpoint>",
             [&](rapidxml::xml_node<char>* element) { twin->load(element); });
    frame(*twin, true);
    EXPECT_EQ(twin->getShotCount(), 1);
    EXPECT_FLOAT_EQ(twin->getAmmunition(), 0.0f);
}

// Released at half its capacity, a charge gun deals half its damage and push; held to the end it fires
// by itself at full power.
TEST_F(InstantWeaponTest, HalfChargeGivesHalfDamageAndPushAndFullChargeFiresAtOnce)
{
    const InstantWeaponDefinition& cannon = instantDefinition(CHARGE_CANNON);
    const float dt = cannon.capacity / 200.0f; // 100 frames are half the capacity

    Ship* halfTarget = sturdyShip(Ogre::Vector3(0, 0, -100));
    InstantWeapon* half = make(CHARGE_CANNON);
    charge(*half, 100, dt);
    EXPECT_TRUE(half->isCharging());
    EXPECT_FLOAT_EQ(halfTarget->getHealth(), halfTarget->getMaxHealth()); // nothing before the release
    const float drained = half->getAmmunition();
    release(*half);
    const float halfDamage = halfTarget->getMaxHealth() - halfTarget->getHealth();
    const float halfPush = -halfTarget->getLinearVelocity().z;
    EXPECT_NEAR(halfDamage, 0.5f * cannon.damage, 0.01f * cannon.damage);
    EXPECT_FALSE(half->isCharging());
    EXPECT_FLOAT_EQ(half->getChargeTime(), 0.0f);
    // The charge took its time from the magazine; the salvo takes nothing more, and the values return.
    EXPECT_NEAR(half->getAmmunition(), drained, 1e-3f);
    EXPECT_FLOAT_EQ(half->getDamage(), cannon.damage);
    EXPECT_FLOAT_EQ(half->getWeaponPush(), cannon.weaponPush);
    EXPECT_FLOAT_EQ(half->getBeamWidth(), cannon.baseScale);

    halfTarget->setPosition(Ogre::Vector3(400, 0, 0));
    Ship* fullTarget = sturdyShip(Ogre::Vector3(0, 0, -100));
    InstantWeapon* full = make(CHARGE_CANNON);
    // The trigger is held but its flag is not set: an empty magazine fires at once.
    full->setTrigger(false);
    int frames = 0;
    while (fullTarget->getHealth() == fullTarget->getMaxHealth() && frames < 400)
    {
        frame(*full, true, dt);
        ++frames;
    }
    EXPECT_NEAR(frames, 200, 1);
    EXPECT_NEAR(fullTarget->getMaxHealth() - fullTarget->getHealth(), cannon.damage, 1e-3f);
    EXPECT_NEAR(halfPush / -fullTarget->getLinearVelocity().z, 0.5f, 0.01f);
    EXPECT_FALSE(full->isCharging());
    // Empty: the next frame starts the reload, and a full shot leaves no charge for the next one.
    EXPECT_FLOAT_EQ(full->getChargeTime(), 0.0f);
    frame(*full, true, dt);
    EXPECT_TRUE(full->isReloading());
}

// With the trigger flag set, the full charge waits for the release.
TEST_F(InstantWeaponTest, FullChargeWaitsForTheReleaseWhileTheTriggerFlagIsSet)
{
    const InstantWeaponDefinition& cannon = instantDefinition(CHARGE_CANNON);
    Ship* target = sturdyShip(Ogre::Vector3(0, 0, -100));
    InstantWeapon* gun = make(CHARGE_CANNON);
    charge(*gun, 300, cannon.capacity / 200.0f);
    EXPECT_FLOAT_EQ(target->getHealth(), target->getMaxHealth());
    EXPECT_TRUE(gun->isCharging());
    release(*gun);
    EXPECT_LT(target->getHealth(), target->getMaxHealth());
}

// A gun saved while charging fires the charged shot after loading, not a shot of no damage.
TEST_F(InstantWeaponTest, ChargeSurvivesASaveAndLoad)
{
    const InstantWeaponDefinition& cannon = instantDefinition(CHARGE_CANNON);
    InstantWeapon* saved = make(CHARGE_CANNON);
    charge(*saved, 80, cannon.capacity / 200.0f); // 40 % of the capacity
    std::ostringstream text;
    saved->save(text);

    Ship* target = sturdyShip(Ogre::Vector3(0, 0, -100));
    InstantWeapon* loaded = make(CHARGE_CANNON);
    withElement(text.str(), [&](rapidxml::xml_node<char>* element) { loaded->load(element); });
    EXPECT_TRUE(loaded->isCharging());
    EXPECT_NEAR(loaded->getChargeTime(), 0.4f * cannon.capacity, 1e-4f);
    EXPECT_NEAR(loaded->getAmmunition(), saved->getAmmunition(), 1e-4f);
    release(*loaded);
    EXPECT_NEAR(target->getMaxHealth() - target->getHealth(), 0.4f * cannon.damage, 0.01f * cannon.damage);
}

// Every value the element holds reads back; a save without the charge (older games) still loads.
TEST_F(InstantWeaponTest, HardpointElementReadsEveryValueBack)
{
    const std::string text = "<ship>"
                             "<hardpoint>"
                             "<capacity attr1=\"1.75\"/>"
                             "<reFireTimer attr1=\"0.25\"/>"
                             "<reloadTimer attr1=\"0.5\"/>"
                             "<delayTimer attr1=\"0.125\"/>"
                             "<barrelPosition attr1=\"0\"/>"
                             "<bCharging attr1=\"1\"/>"
                             "<chargeTime attr1=\"0.625\"/>"
                             "</hardpoint>"
                             "</ship>";
    InstantWeapon* gun = make(CHARGE_CANNON);
    withElement(text, [&](rapidxml::xml_node<char>* element) { gun->load(element); });
    EXPECT_FLOAT_EQ(gun->getAmmunition(), 1.75f);
    EXPECT_TRUE(gun->isCharging());
    EXPECT_FLOAT_EQ(gun->getChargeTime(), 0.625f);

    // Written again, the element says the same.
    std::ostringstream first, second;
    gun->save(first);
    InstantWeapon* copy = make(CHARGE_CANNON);
    withElement(first.str(), [&](rapidxml::xml_node<char>* element) { copy->load(element); });
    copy->save(second);
    EXPECT_EQ(first.str(), second.str());
    EXPECT_NE(first.str().find("chargeTime"), std::string::npos);

    // Without "chargeTime" a charging gun takes its charge from the drained magazine.
    const std::string older = "<hardpoint><capacity attr1=\"1.5\"/><bCharging attr1=\"1\"/></hardpoint>";
    InstantWeapon* old = make(CHARGE_CANNON);
    withElement(older, [&](rapidxml::xml_node<char>* element) { old->load(element); });
    EXPECT_NEAR(old->getChargeTime(), instantDefinition(CHARGE_CANNON).capacity - 1.5f, 1e-5f);
}

// A gun on a turned mount under a turned owner pushes, recoils and explodes along its world direction.
TEST_F(InstantWeaponTest, TurretMountedShotPushesAlongItsWorldDirection)
{
    // Owner yawed 90 degrees, mount yawed another 90 inside it: the barrel looks along world +Z.
    shooter->setOrientation(Ogre::Quaternion(Ogre::Degree(90), Ogre::Vector3::UNIT_Y));
    Ogre::SceneNode* mount = shooter->getSceneNode()->createChildSceneNode(
        Ogre::Vector3::ZERO, Ogre::Quaternion(Ogre::Degree(90), Ogre::Vector3::UNIT_Y));
    Ship* target = sturdyShip(Ogre::Vector3(0, 0, 100));
    InstantWeapon* gun = make(RAILGUN, mount, true);
    frame(*gun, true);
    ASSERT_LT(target->getHealth(), target->getMaxHealth());
    const Ogre::Vector3 pushed = target->getLinearVelocity();
    EXPECT_GT(pushed.z, 0.0f);
    EXPECT_NEAR(pushed.x, 0.0f, 1e-4f);
    const Ogre::Vector3 recoil = shooter->getLinearVelocity();
    EXPECT_LT(recoil.z, 0.0f);
    EXPECT_NEAR(recoil.x, 0.0f, 1e-4f);
}

// A charge gun's glow runs on each muzzle while it charges.
TEST_F(InstantWeaponTest, ChargeGlowRunsWhileChargingAndOnlyOnMuzzles)
{
    InstantWeapon* gun = make(CHARGE_CANNON);
    ASSERT_EQ(gun->getMuzzleFlashCount(), 1u);
    ASSERT_EQ(gun->getChargeParticles().size(), 1u);
    ParticleEffect* glow = gun->getChargeParticles()[0];
    EXPECT_FALSE(glow->isRunning());
    charge(*gun, 10, 0.05f);
    EXPECT_TRUE(glow->isRunning());
    release(*gun);
    EXPECT_FALSE(glow->isRunning());

    // On a turret there are no muzzle flashes, so no glow either.
    InstantWeapon* mounted = make(CHARGE_CANNON, shooter->getSceneNode(), true);
    EXPECT_TRUE(mounted->getChargeParticles().empty());
}
