// The shipped ships that carry instant and beam weapons mount them through the world's factories and
// hurt a target ahead of them with every kind when their fire group's trigger is pulled.
#include <typeinfo>

#include "WeaponFixture.h"
#include "common/StringId.h"
#include "data/DefinitionManager.h"
#include "ships/Ship.h"
#include "weapons/ChainBeamWeapon.h"
#include "weapons/ChainInstantWeapon.h"
#include "weapons/FlameBeamWeapon.h"
#include "weapons/MultiChainBeamWeapon.h"
#include "weapons/ParticleBeamWeapon.h"
#include "world/WorldManager.h"

using namespace worldtest;
using namespace weapontest;

class InstantAndBeamShipsTest : public WeaponFixture
{
};

TEST_F(InstantAndBeamShipsTest, ShippedShipsFireEveryInstantAndBeamKind)
{
    struct Case
    {
        const char* ship;
        bool secondary;
        const std::type_info& kind;
        float barrelZ; // the weapon's farthest barrel ahead of the ship's centre
    };
    const Case cases[] = {
        {"kvCaptureShip", false, typeid(ChainInstantWeapon), -8.0f},
        {"kvCaptureShip", true, typeid(FlameBeamWeapon), -27.5f},
        {"kvCruiser", false, typeid(MultiChainBeamWeapon), -100.0f},
        {"kvCruiser", true, typeid(InstantWeapon), -95.0f},
        {"kvDreadnaught", false, typeid(ParticleBeamWeapon), -232.0f},
        {"kvFrigate", true, typeid(ChainInstantWeapon), -14.0f}, // the charge cannon
    };
    int row = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.ship) + (c.secondary ? " secondary" : " primary"));
        // Each pair far from the others, the target 60 ahead of the barrel.
        const Duel duel = startDuel(c.ship, c.secondary, Ogre::Vector3(0, 5000.0f * ++row, 0), 60.0f - c.barrelZ);
        ASSERT_NE(duel.weapon, nullptr);
        EXPECT_EQ(typeid(*duel.weapon), c.kind);
        for (int i = 0; i < 90; ++i)
            world->update(1.0f / 60.0f);
        // A charge gun fires on the release.
        c.secondary ? duel.shooter->setSecondaryTrigger(false) : duel.shooter->setPrimaryTrigger(false);
        for (int i = 0; i < 10; ++i)
            world->update(1.0f / 60.0f);
        EXPECT_LT(duel.target->getHealth(), duel.target->getMaxHealth());
    }
}
