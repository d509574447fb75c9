// The battle's state hash, which the large-battle benchmark prints to prove that a faster frame plays the
// same battle: two runs of one battle end with one hash, and any one thing it covers, changed on one ship
// or turret, gives another.
#include <cstdlib>
#include <functional>
#include <memory>

#include "AITestSupport.h"
#include "EventRecorder.h"
#include "common/Files.h"
#include <OgreSceneNode.h>

#include "weapons/Turret.h"
#include "world/WorldStateHash.h"

using namespace aitest;

class WorldStateHashTest : public AIFixture
{
protected:
    // The shipped skirmish, every ship in pursuit of its enemies, flown for a while from fixed dice.
    std::uint64_t playBattle()
    {
        std::srand(4242);
        buffer = readTextFile("Data/InstantAction", "01-kelvarSkirmish.xml");
        parseXmlDocument(map, buffer, "01-kelvarSkirmish.xml");
        EXPECT_TRUE(world->loadMap(&map, "01-kelvarSkirmish.xml"));
        for (PhysicalObject* object : world->getShips())
        {
            auto* ship = static_cast<Ship*>(object);
            ship->setPlayerShip(false);
            ai(ship).setAIPosture(AI_POSTURE_PURSUE);
            ai(ship).activateAndEngageTarget();
        }
        fly(4.0f);
        return worldStateHash(*world);
    }
    void freshWorld()
    {
        delete world;
        freshEvents = std::make_unique<worldtest::EventRecorder>();
        world = new WorldManager(scene, tacticalScene, freshEvents.get());
    }
    // The first ship that has a turret, and that turret.
    Ship* armedShip(Turret*& turret) const
    {
        for (PhysicalObject* object : world->getShips())
        {
            auto* ship = static_cast<Ship*>(object);
            const std::vector<Turret*> turrets = ship->getAllTurrets();
            if (!turrets.empty())
                return turret = turrets.front(), ship;
        }
        return nullptr;
    }
    std::vector<char> buffer;
    XmlDocument map;
    std::unique_ptr<worldtest::EventRecorder> freshEvents;
};

TEST_F(WorldStateHashTest, TwoRunsOfOneBattleEndAlikeAndEachCoveredChangeShows)
{
    const std::uint64_t first = playBattle();
    freshWorld();
    const std::uint64_t second = playBattle();
    ASSERT_EQ(first, second) << "one battle, played twice from the same dice";

    Turret* turret = nullptr;
    Ship* ship = armedShip(turret);
    ASSERT_NE(ship, nullptr);
    Ship* other = static_cast<Ship*>(world->getShips().back() == ship ? world->getShips().front()
                                                                       : world->getShips().back());
    const Ogre::Vector3 place = ship->getPosition();
    const Ogre::Quaternion facing = ship->getOrientation();
    const float health = ship->getHealth();
    const float otherHealth = other->getHealth();
    const Ogre::Quaternion aim = turret->getBaseNode()->getOrientation();
    PhysicalObject* aimedAt = turret->getTarget();
    PhysicalObject* enemy = nullptr;
    for (PhysicalObject* object : world->getShips())
        if (object != aimedAt && object->getFactionID() != ship->getFactionID())
            enemy = object;
    ASSERT_NE(enemy, nullptr);
    struct Change
    {
        const char* what;
        std::function<void()> make, undo;
    };
    const Change changes[] = {
        {"a ship's place by a hair", [&] { ship->setPosition(place + Ogre::Vector3(0.01f, 0, 0)); },
         [&] { ship->setPosition(place); }},
        {"a ship's turn", [&] { ship->setOrientation(Ogre::Quaternion(Ogre::Degree(1), Ogre::Vector3::UNIT_Y) * facing); },
         [&] { ship->setOrientation(facing); }},
        {"a ship's health", [&] { ship->setHealth(health - 1.0f); }, [&] { ship->setHealth(health); }},
        {"a turret's target", [&] { turret->setTarget(enemy, true); },
         [&] { aimedAt ? turret->setTarget(aimedAt, true) : turret->clearTarget(); }},
        {"a turret's aim",
         [&] { turret->getBaseNode()->setOrientation(Ogre::Quaternion(Ogre::Degree(3), Ogre::Vector3::UNIT_Y) * aim); },
         [&] { turret->getBaseNode()->setOrientation(aim); }},
        {"the same health change on another ship", [&] { other->setHealth(otherHealth - 1.0f); },
         [&] { other->setHealth(otherHealth); }},
    };
    for (const Change& change : changes)
    {
        change.make();
        EXPECT_NE(worldStateHash(*world), first) << change.what;
        change.undo();
        ASSERT_EQ(worldStateHash(*world), first) << "undone: " << change.what;
    }
    // One change lands on one ship: the same change on another ship is another state.
    ship->setHealth(health - 1.0f);
    const std::uint64_t onShip = worldStateHash(*world);
    ship->setHealth(health);
    other->setHealth(otherHealth - 1.0f);
    EXPECT_NE(worldStateHash(*world), onShip) << "the same change on the wrong ship";
    other->setHealth(otherHealth);

    // The running order: the same ship with its order finished stands elsewhere in its plan.
    ASSERT_NE(ai(ship).getCurrentNode(), nullptr);
    ai(ship).finishCurrentOrder();
    EXPECT_NE(worldStateHash(*world), first) << "a ship's running order";
}
