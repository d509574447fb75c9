// Missiles touching missiles: only torpedoes are hit, and the outcome is the same whichever body the
// physics world lists first.
#include "WeaponFixture.h"
#include "data/MissileDefinition.h"
#include "weapons/Missile.h"
#include "world/PhysicsWorld.h"
#include "world/WorldManager.h"

using namespace weapontest;

// Puts two missiles into a world and hands their contact to dispatchContact directly, so neither
// flight nor collision detection decides whether they meet. The outcome is read from health and
// from the dead or remove state of the missiles. Targets are set before the contact because they
// change the result: the same hit costs a torpedo more when it is the one aimed at.
class MissileContactTest : public WeaponFixture
{
};

TEST_F(MissileContactTest, MissileAgainstTorpedoDamageIsTheSameInBothBodyOrders)
{
    struct Case
    {
        const char* name;
        int attackerType;
        bool aimedAtTorpedo;
        // A hit aimed at the torpedo takes the full 10, from 100 to 90. A stray one takes a
        // quarter of that, 2.5, which leaves 97.5. Torpedo against torpedo takes nothing.
        float torpedoHealth; // the records' damage is 10, their health 100
        bool attackerEnds;
    };
    const Case cases[] = {
        {"missile aimed at the torpedo", MISSILE_BASIC, true, 90.0f, true},
        {"missile aimed elsewhere", MISSILE_BASIC, false, 97.5f, true},
        {"energy missile aimed at the torpedo", MISSILE_ENERGY, true, 90.0f, true},
        {"energy missile aimed elsewhere", MISSILE_ENERGY, false, 97.5f, true},
        {"torpedo against torpedo", MISSILE_TORPEDO, true, 100.0f, false},
    };
    float x = 0.0f;
    for (const Case& c : cases)
        for (bool torpedoFirst : {false, true})
        {
            SCOPED_TRACE(std::string(c.name) + (torpedoFirst ? ", torpedo first" : ", torpedo second"));
            // Five cases in two orders put ten pairs into one world, so each pair gets its own
            // place, from x = 1000 to x = 10000.
            x += 1000.0f;
            Missile* torpedo = makeMissile(MISSILE_TORPEDO, Ogre::Vector3(x, 0, 0));
            Missile* attacker = makeMissile(c.attackerType, Ogre::Vector3(x, 100, 0));
            PhysicalObject* elsewhere = makeShip(Ogre::Vector3(x, 500, 0));
            attacker->setTarget(c.aimedAtTorpedo ? static_cast<PhysicalObject*>(torpedo) : elsewhere);
            if (torpedoFirst)
                world->getPhysicsWorld()->dispatchContact(torpedo, attacker, Ogre::Vector3::ZERO);
            else
                world->getPhysicsWorld()->dispatchContact(attacker, torpedo, Ogre::Vector3::ZERO);
            EXPECT_FLOAT_EQ(torpedo->getHealth(), c.torpedoHealth);
            EXPECT_EQ(attacker->isRemoveNow(), c.attackerEnds);
            EXPECT_FALSE(torpedo->isRemoveNow());
        }
}

TEST_F(MissileContactTest, MissilesThatAreNoTorpedoesPassEachOther)
{
    for (int type : {MISSILE_BASIC, MISSILE_ENERGY})
    {
        Missile* a = makeMissile(MISSILE_BASIC, Ogre::Vector3(type * 1000.0f, 0, 0));
        Missile* b = makeMissile(type, Ogre::Vector3(type * 1000.0f, 100, 0));
        // Even missiles aimed at each other must pass. Both orders can run on the same pair
        // because neither contact may change anything.
        a->setTarget(b);
        b->setTarget(a);
        world->getPhysicsWorld()->dispatchContact(a, b, Ogre::Vector3::ZERO);
        world->getPhysicsWorld()->dispatchContact(b, a, Ogre::Vector3::ZERO);
        EXPECT_FLOAT_EQ(a->getHealth(), 100.0f);
        EXPECT_FLOAT_EQ(b->getHealth(), 100.0f);
        EXPECT_FALSE(a->isRemoveNow() || b->isRemoveNow());
    }
}

TEST_F(MissileContactTest, TorpedoShotDownDiesAndAHitOnADeadTorpedoDoesNothing)
{
    MissileDefinition* heavy = missileRecord(MISSILE_BASIC);
    heavy->damage = 500.0f;
    Missile* torpedo = makeMissile(MISSILE_TORPEDO, Ogre::Vector3::ZERO);
    Missile* first = makeMissile(MISSILE_BASIC, Ogre::Vector3(0, 100, 0), heavy);
    first->setTarget(torpedo);
    world->getPhysicsWorld()->dispatchContact(first, torpedo, Ogre::Vector3::ZERO);
    EXPECT_TRUE(torpedo->isDead());
    // Read back rather than assumed, so the test does not fix whether 500 damage against 100
    // health ends at zero or below.
    const float health = torpedo->getHealth();
    Missile* second = makeMissile(MISSILE_BASIC, Ogre::Vector3(0, 200, 0), heavy);
    second->setTarget(torpedo);
    world->getPhysicsWorld()->dispatchContact(torpedo, second, Ogre::Vector3::ZERO);
    EXPECT_FLOAT_EQ(torpedo->getHealth(), health);
}
