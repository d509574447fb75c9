// The shipped ships that carry projectile guns mount them through the world's factories and hurt a target
// ahead of them with every kind when their fire group's trigger is pulled.
#include <typeinfo>

#include "WeaponFixture.h"
#include "common/StringId.h"
#include "ships/Ship.h"
#include "weapons/ScatterProjectileWeapon.h"
#include "world/WorldManager.h"

using namespace weapontest;

class ProjectileShipsTest : public WeaponFixture
{
};

TEST_F(ProjectileShipsTest, ShippedShipsFireEveryProjectileGunKind)
{
    struct Case
    {
        const char* ship;
        bool secondary;
        const std::type_info& kind;
    };
    const Case cases[] = {
        {"kvFighter", false, typeid(ProjectileWeapon)},        // billboard bolts from two barrels
        {"kvCorvette", false, typeid(ScatterProjectileWeapon)}, // pellets
        {"kvCorvette", true, typeid(ProjectileWeapon)},        // particle plasma
        {"kvFrigate", false, typeid(ProjectileWeapon)},        // mesh slugs, barrel after barrel
    };
    int row = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.ship) + (c.secondary ? " secondary" : " primary"));
        const Ogre::Vector3 at(0, 5000.0f * ++row, 0);
        auto* shooter = static_cast<Ship*>(world->spawnShip(uniqueName("shooter"), "shooter", hashString(c.ship),
                                                            false, Ogre::Quaternion::IDENTITY, at,
                                                            hashString("player"), false));
        ASSERT_NE(shooter, nullptr);
        Hardpoint* weapon = c.secondary ? shooter->getSecondaryWeapon() : shooter->getPrimaryWeapon();
        ASSERT_NE(weapon, nullptr);
        EXPECT_EQ(typeid(*weapon), c.kind);

        auto* target = new Ship(world, uniqueName("target"), "", shipDefinition(20.0f, 1.0e6f), false,
                                Ogre::Quaternion::IDENTITY, at + Ogre::Vector3(0, 0, -120.0f), 0);
        objects.emplace_back(target);
        shooter->setTarget(target);
        c.secondary ? shooter->setSecondaryTrigger(true) : shooter->setPrimaryTrigger(true);
        for (int i = 0; i < 90; ++i)
            world->update(FRAME);
        EXPECT_GT(weapon->getShotCount(), 0);
        EXPECT_LT(target->getHealth(), target->getMaxHealth());
    }
}
