// The hardpoint's rules through a projectile gun of our own record: the fire gates, both ways the
// magazine refills, barrel-by-barrel firing, salvos that outrun the magazine, aiming and the save element.
#include <sstream>

#include <gtest/gtest.h>
#include <rapidxml/rapidxml.hpp>

#include "WeaponFixture.h"
#include "weapons/ProjectileWeapon.h"
#include "world/WorldManager.h"

using namespace weapontest;

namespace {

// Barrel offsets are in the mount's own space, where -Z is ahead. The number of entries is the
// size of a full salvo, and the order gives the barrel index.
const std::vector<Ogre::Vector3> ONE_BARREL = {Ogre::Vector3(0, 0, -5)};
const std::vector<Ogre::Vector3> TWO_BARRELS = {Ogre::Vector3(-2, 0, -5), Ogre::Vector3(2, 0, -5)};
const std::vector<Ogre::Vector3> THREE_BARRELS = {Ogre::Vector3(-2, 0, -5), Ogre::Vector3(0, 0, -5),
                                                  Ogre::Vector3(2, 0, -5)};

// Holds only the munitions left, so a gun that loads it gets no timers, barrel index or reload
// flag from the text.
std::string magazineElement(const std::string& ammunition)
{
    return "<hardpoint><capacity attr1=\"" + ammunition + "\"/></hardpoint>";
}

Ogre::Vector3 forwardOf(const Ogre::Quaternion& q) { return q * Ogre::Vector3::NEGATIVE_UNIT_Z; }

} // namespace

class HardpointTest : public WeaponFixture
{
protected:
    // The two times are in seconds, and reloadTime is for the whole magazine. Values not set here
    // come from gunRecord(); a test that needs another one changes the record before it makes the
    // gun.
    ProjectileWeaponDefinition* magazine(float capacity, float reloadTime, float reFireRate)
    {
        ProjectileWeaponDefinition* record = gunRecord();
        record->capacity = capacity;
        record->reloadTime = reloadTime;
        record->reFireRate = reFireRate;
        return record;
    }
};

TEST_F(HardpointTest, FireGatesAtAndBelowAnEmptyMagazine)
{
    struct Case
    {
        const char* ammunition;
        bool hasAmmo;
        bool canFire;
        bool reloading;
    };
    // Exactly empty still "has ammo"; only canFire starts the reload. Below empty both refuse.
    const Case cases[] = {{"0", true, false, true}, {"-1", false, false, true}, {"0.5", true, false, true},
                          {"1", true, true, false}};
    for (const Case& c : cases)
    {
        // A new gun for each row, because canFire() changes the gun it asks: a reload begun in one
        // row would spoil the next.
        ProjectileWeapon* gun = makeGun(magazine(4, 2, 0.25f), ONE_BARREL);
        withElement(magazineElement(c.ammunition), [gun](rapidxml::xml_node<char>* e) { gun->load(e); });
        // The order of these checks matters. hasAmmo() must be read before canFire(), which starts
        // the reload and sets the magazine to 0; isReloading() then shows what canFire() did. With
        // "0.5" there is ammunition, but less than the one munition a shot takes.
        EXPECT_EQ(gun->hasAmmo(), c.hasAmmo) << c.ammunition;
        EXPECT_EQ(gun->canFire(), c.canFire) << c.ammunition;
        EXPECT_EQ(gun->isReloading(), c.reloading) << c.ammunition;
        // Starting the reload drops whatever was there, so the half munition is lost and -1 is
        // raised to 0.
        if (c.reloading)
        {
            EXPECT_FLOAT_EQ(gun->getAmmunition(), 0.0f) << c.ammunition;
        }
    }
}

TEST_F(HardpointTest, APartMagazineTopsUpAfterTwiceTheReFireWaitAndAnEmptyOneRefillsInTheReloadTime)
{
    // Four munitions, two seconds for a whole magazine: half a second each.
    ProjectileWeapon* gun = makeGun(magazine(4, 2, 0.25f), ONE_BARREL);
    ASSERT_EQ(hold(gun, FRAME), 1);
    EXPECT_FLOAT_EQ(gun->getReFireTimer(), 0.25f) << "no random addition: the wait is the rate";
    // The rest ends 0.25 + 0.5 = 0.75 s after the shot. The hold to 0.70 s stops just short of it,
    // and the next 0.10 s reaches 0.80 s. If the first munition needed its own half second as
    // well, it would come only at 1.25 s.
    hold(gun, 0.70f, false);
    EXPECT_FLOAT_EQ(gun->getAmmunition(), 3.0f) << "the weapon has not rested 0.25 + 2 x 0.25 s yet";
    hold(gun, 0.10f, false);
    EXPECT_FLOAT_EQ(gun->getAmmunition(), 4.0f) << "the first step comes at once";
    EXPECT_FALSE(gun->isReloading());

    // Emptied: the trigger held through the reload fires nothing until the whole magazine is back.
    for (int frame = 0; frame < 600 && !gun->isReloading(); ++frame)
        hold(gun, FRAME);
    ASSERT_TRUE(gun->isReloading());
    EXPECT_EQ(gun->getShotCount(), 5) << "the first shot and the four of the topped-up magazine";
    // 1.9 s stays inside the two-second reload and the next 0.2 s crosses its end. What is left
    // after that is shorter than the 0.25 s re-fire wait, so exactly one shot fits.
    EXPECT_EQ(hold(gun, 1.9f), 0);
    EXPECT_TRUE(gun->isReloading());
    EXPECT_EQ(hold(gun, 0.2f), 1);
    EXPECT_FALSE(gun->isReloading());
}

TEST_F(HardpointTest, ThreeBarrelsWithADelayFireInThreeFramesAndTheReFireWaitFollowsTheThird)
{
    ProjectileWeapon* gun = makeGun(magazine(30, 2, 1.0f), THREE_BARRELS);
    gun->setBarrelDelay(0.1f);
    ASSERT_TRUE(gun->isBarrelDelayed());
    std::vector<int> firingFrames;
    // The two gaps of at least 0.1 s put the third shot 0.2 s or more after the first, and its
    // wait of one second then keeps the first barrel silent for the rest of the loop.
    for (int frame = 0; frame < 60; ++frame)
    {
        const int shots = hold(gun, FRAME);
        ASSERT_LE(shots, 1) << "one barrel per frame, frame " << frame;
        if (shots == 0)
            continue;
        firingFrames.push_back(frame);
        // The shot just fired is already in the list, so sizes 1 and 2 mean that barrels of the
        // sequence are still to come.
        if (firingFrames.size() < 3)
        {
            EXPECT_LE(gun->getReFireTimer(), 0.0f) << "no re-fire wait inside the sequence";
        }
        else
        {
            EXPECT_FLOAT_EQ(gun->getReFireTimer(), 1.0f);
            // After the last barrel the index wraps from 2 to 0, ready for the next sequence.
            EXPECT_EQ(gun->getBarrelIndex(), 0);
        }
    }
    ASSERT_EQ(firingFrames.size(), 3u) << "the re-fire wait of a second holds the next salvo";
    for (size_t i = 1; i < firingFrames.size(); ++i)
        EXPECT_GE((firingFrames[i] - firingFrames[i - 1]) * FRAME, 0.1f);

    // Salvo mode stays for a delay of nothing or a weapon without barrels.
    ProjectileWeapon* noDelay = makeGun(magazine(30, 2, 1.0f), THREE_BARRELS);
    noDelay->setBarrelDelay(0.0f);
    ProjectileWeapon* noBarrels = makeGun(magazine(30, 2, 1.0f), {});
    noBarrels->setBarrelDelay(0.1f);
    EXPECT_FALSE(noDelay->isBarrelDelayed());
    EXPECT_FALSE(noBarrels->isBarrelDelayed());
    EXPECT_EQ(hold(noDelay, FRAME), 3);
}

TEST_F(HardpointTest, ASalvoFiresOnlyTheBarrelsTheMagazineFeeds)
{
    ProjectileWeapon* gun = makeGun(magazine(3, 2, 0.1f), TWO_BARRELS);
    EXPECT_EQ(hold(gun, FRAME), 2);
    // The hold outlasts one re-fire wait of 0.1 s. The magazine goes 3 - 2 = 1, then 1 - 1 = 0,
    // though two barrels were ready.
    EXPECT_EQ(hold(gun, 0.2f), 1) << "one munition left: one barrel";
    EXPECT_FLOAT_EQ(gun->getAmmunition(), 0.0f) << "never below empty";
    EXPECT_EQ(projectilesInFlight(world), 3u);
    EXPECT_EQ(hold(gun, FRAME), 0);
    EXPECT_TRUE(gun->isReloading());

    // Without barrels a salvo launches and consumes nothing, yet the shot's effects happen.
    ProjectileWeaponDefinition* record = magazine(3, 2, 0.1f);
    // Set before the gun is made. The ship below belongs to this gun alone, so its speed shows
    // this one push.
    record->parentPush = 5.0f;
    Ship* owner = makeShip(Ogre::Vector3(0, 100, 0));
    ProjectileWeapon* bare = makeGun(record, {}, owner);
    EXPECT_EQ(hold(bare, FRAME), 0);
    // hold() counted no launches, so this flag is what shows that the shot took place.
    EXPECT_TRUE(bare->firedThisFrame());
    EXPECT_FLOAT_EQ(bare->getAmmunition(), 3.0f);
    EXPECT_NEAR(owner->getLinearVelocity().z, 5.0f, 1e-3f) << "pushed backward, along +Z";
}

TEST_F(HardpointTest, BarrelsTurnTowardTheAimPointOnlyInsideTheFireArc)
{
    const Ogre::Vector3 barrel(2, 0, -5);
    PhysicalObject* target = makeObject(OBJECT_SHIP, Ogre::Vector3(0, 0, -300));
    ProjectileWeapon* gun = makeGun(gunRecord(), {barrel});
    Ship* turretOwner = makeShip(Ogre::Vector3(0, 200, 0));
    // Built directly to pass true as the last argument, which marks the gun as turret mounted.
    auto* onTurret = new ProjectileWeapon(world, "turretGun", turretOwner, turretOwner->getSceneNode(), {barrel},
                                          gunRecord(), true);
    weapons.emplace_back(onTurret);

    struct Case
    {
        ProjectileWeapon* weapon;
        Ogre::Vector3 aimPoint;
        PhysicalObject* target;
        bool turned;
    };
    // The first three rows share one gun, so the second also shows that a barrel turned by the
    // first row comes back to straight ahead. The last row has the same offset from its mount as
    // the first, 200 higher, so only the turret mounting makes the difference.
    const Case cases[] = {
        {gun, Ogre::Vector3(7, 3, -100), target, true},    // about 4 degrees off: inside the 5-degree arc
        {gun, Ogre::Vector3(40, 0, -100), target, false},  // about 22 degrees off
        {gun, Ogre::Vector3(7, 3, -100), nullptr, false},  // no target, no arc
        {onTurret, Ogre::Vector3(7, 203, -100), target, false}, // the turret aims its node itself
    };
    for (const Case& c : cases)
    {
        c.weapon->update(FRAME, Ogre::Vector3::ZERO, c.aimPoint, c.target, false);
        const Ogre::Vector3 mountPosition = c.weapon->getMountNode()->_getDerivedPosition();
        // The direction runs from the barrel, not from the mount's centre. For the first row, with
        // the mount at the origin, it is (7, 3, -100) - (2, 0, -5) = (5, 3, -95), normalised.
        // Adding the offset unrotated is right only because the mounts here are not turned.
        const Ogre::Vector3 expected =
            c.turned ? (c.aimPoint - (mountPosition + barrel)).normalisedCopy() : Ogre::Vector3::NEGATIVE_UNIT_Z;
        EXPECT_TRUE(forwardOf(c.weapon->getBarrelWorldOrientation(0)).positionEquals(expected, 1e-4f))
            << c.aimPoint;
    }

    // The jitter moves a barrel sideways, away from the centre line, by at most 0.18.
    ProjectileWeapon* twin = makeGun(gunRecord(), TWO_BARRELS);
    // The jitter varies from call to call, so the bounds are checked over many draws. Each barrel
    // may move only to its own side: the left from -2 to -2.18, the right from 2 to 2.18.
    for (int i = 0; i < 20; ++i)
    {
        Ogre::Vector3 left, right;
        twin->getBarrelOrientationWithSpread(0, left, true);
        twin->getBarrelOrientationWithSpread(1, right, true);
        EXPECT_TRUE(left.x <= -2.0f && left.x >= -2.18f - 1e-5f) << left.x;
        EXPECT_TRUE(right.x >= 2.0f && right.x <= 2.18f + 1e-5f) << right.x;
        EXPECT_FLOAT_EQ(left.z, -5.0f);
    }
}

TEST_F(HardpointTest, TheHardpointElementReadsEveryValueAndAWeaponSavedMidReloadStaysReloading)
{
    ProjectileWeapon* gun = makeGun(magazine(10, 2, 0.5f), TWO_BARRELS);
    // Here the hardpoint sits inside its owner's element, while magazineElement() gives it bare;
    // load() must cope with both.
    withElement("<ship><hardpoint><capacity attr1=\"3.5\"/><reFireTimer attr1=\"0.4\"/>"
                "<reloadTimer attr1=\"0.2\"/><delayTimer attr1=\"0.3\"/><barrelPosition attr1=\"1\"/>"
                "<bReloading attr1=\"1\"/></hardpoint></ship>",
                [gun](rapidxml::xml_node<char>* e) { gun->load(e); });
    EXPECT_FLOAT_EQ(gun->getAmmunition(), 3.5f);
    EXPECT_FLOAT_EQ(gun->getReFireTimer(), 0.4f);
    EXPECT_FLOAT_EQ(gun->getReloadTimer(), 0.2f);
    EXPECT_FLOAT_EQ(gun->getDelayTimer(), 0.0f) << "the delay restarts";
    EXPECT_EQ(gun->getBarrelIndex(), 1);
    EXPECT_TRUE(gun->isReloading());

    // Its own element reads back the same into another weapon.
    std::ostringstream saved;
    gun->save(saved);
    ProjectileWeapon* copy = makeGun(magazine(10, 2, 0.5f), TWO_BARRELS);
    withElement(saved.str(), [copy](rapidxml::xml_node<char>* e) { copy->load(e); });
    std::ostringstream again;
    copy->save(again);
    // Comparing the two texts covers every value that save() writes, without a getter for each.
    EXPECT_EQ(again.str(), saved.str());
    EXPECT_EQ(hold(gun, FRAME), 0) << "the partial magazine waits for the reload it was saved in";

    // A save from before the flag was kept, a weapon not reloading (no flag written) and an owner's
    // element without a hardpoint.
    ProjectileWeapon* old = makeGun(magazine(10, 2, 0.5f), TWO_BARRELS);
    withElement(magazineElement("2"), [old](rapidxml::xml_node<char>* e) { old->load(e); });
    EXPECT_FALSE(old->isReloading());
    std::ostringstream notReloading;
    old->save(notReloading);
    EXPECT_EQ(notReloading.str().find("bReloading"), std::string::npos);
    ProjectileWeapon* fresh = makeGun(magazine(10, 2, 0.5f), TWO_BARRELS);
    // With no hardpoint to read, the gun must keep the full magazine of 10 it was made with.
    withElement("<ship><crew attr1=\"5\"/></ship>", [fresh](rapidxml::xml_node<char>* e) { fresh->load(e); });
    EXPECT_FLOAT_EQ(fresh->getAmmunition(), 10.0f);
}
