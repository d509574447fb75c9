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
        const Duel duel = startDuel(c.ship, c.secondary, Ogre::Vector3(0, 5000.0f * ++row, 0), 120.0f);
        ASSERT_NE(duel.weapon, nullptr);
        EXPECT_EQ(typeid(*duel.weapon), c.kind);
        for (int i = 0; i < 90; ++i)
            world->update(FRAME);
        EXPECT_GT(duel.weapon->getShotCount(), 0);
        EXPECT_LT(duel.target->getHealth(), duel.target->getMaxHealth());
    }
}
