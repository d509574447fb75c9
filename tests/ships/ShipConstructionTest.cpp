// A ship built from its shipped definition: class, values, weapons and their names, turrets, hangar,
// shields, engine effects and the AI manager of its class; and the engine effects in flight.
#include <typeinfo>

#include <OgreSceneNode.h>

#include "ShipFixture.h"
#include "ai/RoleAIManagers.h"
#include "data/DefinitionManager.h"
#include "platform/Particles.h"
#include "weapons/Hangar.h"
#include "weapons/Hardpoint.h"
#include "weapons/Turret.h"
#include "world/WorldManager.h"

using namespace shiptest;

namespace {

// One row of expectations for a shipped definition. The values are written out rather than read
// from the definition, so a change in the data shows up as a failing row.
struct Built
{
    const char* id;
    // The class in the definition and the class the ship reports are checked separately, although
    // the two agree in each row.
    int definitionClass;
    int ownClass;
    int crew;
    float health;
    float cruiseSpeed;
    std::vector<std::string> primary;   // hardpoint names, in order
    std::vector<std::string> secondary; // hardpoint names, in order
    size_t turrets;                     // all three lists
    size_t engines;
    bool hangar;
    bool gravityDrive;
    bool afterburner;
    // A reference is enough, because the objects that typeid yields live until the program ends.
    const std::type_info& manager;
};

} // namespace

class ShipConstructionTest : public ShipFixture
{
};

TEST_F(ShipConstructionTest, ShippedDefinitionsBuildWholeShips)
{
    const Built cases[] = {
        {"kvFighter", 1, 1, 2, 220, 90, {"Alphapp0"}, {"Alphams0"}, 0, 1, false, false, true,
         typeid(FighterShipAIManager)},
        {"kvCaptureShip", 4, 4, 25, 1400, 45, {"Alphaip0"}, {"Alphabs0"}, 0, 2, false, true, false,
         typeid(CaptureShipAIManager)},
        {"kvCarrier", 8, 8, 200, 8000, 24, {}, {}, 5, 6, true, true, false, typeid(CarrierShipAIManager)},
        {"kvOreDrone", 0, 0, 2, 160, 40, {}, {}, 0, 2, false, false, false, typeid(OreDroneAIManager)},
        {"kvTransport", 5, 5, 15, 2000, 35, {}, {}, 1, 2, false, true, false, typeid(TransportShipAIManager)},
        {"kvCorvette", 2, 2, 10, 700, 70, {}, {}, 1, 3, false, true, true, typeid(CorvetteShipAIManager)},
        {"kvFrigate", 3, 3, 30, 1800, 50, {}, {}, 2, 4, false, true, false, typeid(SmallCapitalShipAIManager)},
        {"kvDestroyer", 6, 6, 80, 4500, 35, {}, {}, 4, 3, false, true, false, typeid(SmallCapitalShipAIManager)},
        {"kvCruiser", 7, 7, 150, 7500, 28, {}, {}, 6, 6, false, true, false, typeid(CombatShipAIManager)},
        {"kvDreadnaught", 9, 9, 400, 16000, 20, {}, {}, 11, 7, false, true, false, typeid(CombatShipAIManager)},
    };
    for (const Built& c : cases)
    {
        SCOPED_TRACE(c.id);
        // Each row uses the same name, since the expected hardpoint names are built from it, as in
        // "Alphapp0". This is why the ship has to be destroyed at the end of the loop before the
        // next one can be spawned.
        Ship* ship = spawn(c.id, "Alpha");
        ASSERT_NE(ship, nullptr);
        EXPECT_EQ(ship->getShipDefinition()->shipClass, c.definitionClass);
        EXPECT_EQ(ship->getShipClass(), c.ownClass);
        EXPECT_EQ(ship->getCrew(), c.crew);
        EXPECT_FLOAT_EQ(ship->getHealth(), c.health);
        EXPECT_FLOAT_EQ(ship->getMaxHealth(), c.health);
        EXPECT_FLOAT_EQ(ship->getMaxSpeed(), c.cruiseSpeed);
        // Acceleration is derived: the cruise speed divided by the time the definition allows for
        // reaching it. A cruise speed of 90 reached in 3 s, for example, would give 30.
        EXPECT_FLOAT_EQ(ship->getAcceleration(), c.cruiseSpeed / ship->getShipDefinition()->timeTillCruise);
        EXPECT_FLOAT_EQ(ship->getMaxYawRate(), ship->getShipDefinition()->turnRates.x);
        EXPECT_FLOAT_EQ(ship->getRepairRate(), ship->getShipDefinition()->autoRepairRate);
        EXPECT_FLOAT_EQ(ship->getDeathDelay(), ship->getShipDefinition()->deathTimer);
        EXPECT_TRUE(ship->isFlightAssist());
        EXPECT_FALSE(ship->isAIActive()) << "the AI starts switched off";
        EXPECT_FALSE(ship->hasTarget());
        EXPECT_EQ(ship->getCargoBays().size(), ship->getShipDefinition()->cargoBays.size());
        // Rows that leave both lists empty skip the name check. An empty pair in the table
        // therefore says nothing about the hardpoints of that ship.
        if (!c.primary.empty() || !c.secondary.empty())
        {
            std::vector<std::string> primary, secondary;
            for (Hardpoint* h : ship->getPrimaryGroup().hardpoints)
                primary.push_back(h->getName());
            for (Hardpoint* h : ship->getSecondaryGroup().hardpoints)
                secondary.push_back(h->getName());
            EXPECT_EQ(primary, c.primary);
            EXPECT_EQ(secondary, c.secondary);
        }
        // Counts the turrets of the three lists together. The carrier's 5 are four automatic ones
        // and one in the secondary group.
        EXPECT_EQ(ship->getAllTurrets().size(), c.turrets);
        EXPECT_EQ(ship->getEngineEffects().size(), c.engines);
        EXPECT_EQ(ship->hasHangar(), c.hangar);
        EXPECT_EQ(ship->getGravityDrive() != nullptr, c.gravityDrive);
        EXPECT_EQ(ship->getAfterburner() != nullptr, c.afterburner);
        // Dereferencing the pointer makes typeid report the manager's actual class. The match is
        // exact, so a class derived from the expected one would fail as well.
        EXPECT_EQ(typeid(*ship->getAIManager()), c.manager);
        // Only ships of class 5 have a transport manager. The others must return null here, so
        // callers have to check before using it.
        EXPECT_EQ(ship->getTransportAIManager() != nullptr, c.ownClass == 5);
        world->destroyObject(ship, true, true); // the next case takes the name
    }
}

TEST_F(ShipConstructionTest, CarrierTurretsAreGroupedAndNamedByTheirList)
{
    Ship* carrier = spawn("kvCarrier", "Alpha");
    std::vector<std::string> automatic;
    for (Turret* t : carrier->getAutoTurrets())
        automatic.push_back(t->getName());
    // A turret's name is the ship's name, a code for its list and its number within that list.
    // Each list counts from 0, which is why the secondary turret below is "ts0" and not "ts4".
    EXPECT_EQ(automatic, (std::vector<std::string>{"Alphata0", "Alphata1", "Alphata2", "Alphata3"}));
    ASSERT_EQ(carrier->getSecondaryGroup().turrets.size(), 1u);
    EXPECT_EQ(carrier->getSecondaryGroup().turrets[0]->getName(), "Alphats0");
    EXPECT_TRUE(carrier->getPrimaryGroup().turrets.empty());
    EXPECT_EQ(carrier->getShields().size(), 1u);
    EXPECT_EQ(carrier->getHangar()->getOwner(), carrier);
}

TEST_F(ShipConstructionTest, EngineEffectsHangOnTheShipAndTurnByTheirDirection)
{
    Ship* carrier = spawn("kvCarrier", "Alpha");
    const std::vector<EngineEffect>& engines = carrier->getEngineEffects();
    ASSERT_EQ(engines.size(), 6u);
    for (size_t i = 0; i < engines.size(); ++i)
    {
        // The node's number is the position of the effect in the list, so the names follow the
        // order in which the effects are stored.
        EXPECT_EQ(engines[i].node->getName(), "Alphapropulsion" + std::to_string(i));
        // Being a child of the ship's node, the exhaust moves and turns with the ship, and its own
        // orientation is relative to the hull.
        EXPECT_EQ(engines[i].node->getParent(), carrier->getSceneNode());
        EXPECT_FALSE(engines[i].lit);
        ASSERT_NE(engines[i].system, nullptr);
        EXPECT_FALSE(engines[i].system->isRunning()) << "not started until the engines thrust";
        EXPECT_FLOAT_EQ(engines[i].system->getRenderingDistance(), 1000.0f);
    }
    // An aft exhaust keeps the ship's axes but for the 2 degree downward tilt.
    const Ogre::Quaternion tilt(Ogre::Degree(2.0f), Ogre::Vector3::UNIT_X);
    // The tolerance of 0.01 degrees is far smaller than the tilt, so a node left untilted would
    // fail.
    EXPECT_TRUE(engines[0].node->getOrientation().equals(tilt, Ogre::Degree(0.01f)));
}

// An exhaust for each direction code the propulsion entries know, on a test ship.
class EngineEffectTest : public ShipFixture
{
protected:
    // Builds a ship with one exhaust for each direction code and hands it to the fixture's object
    // list. It is constructed directly and not spawned, as its definition is made up here.
    Ship* shipWithExhausts()
    {
        ShipDefinition* record = shipDefinition();
        // The order of the codes fixes the order of the effects, and the expected flags rely on
        // it: 10 comes first and is the aft exhaust, 13 comes last and is the omni one. Reordering
        // the codes means reordering the flags in the cases.
        for (int direction : {10, 9, 11, 12, 5, 4, 13})
        {
            PropulsionPoint point;
            point.sysName = "Kv/EngineExhaust";
            point.direction = direction;
            record->propulsion.push_back(point);
        }
        auto* ship = new Ship(world, uniqueName("exhausts"), "", record, false, Ogre::Quaternion::IDENTITY,
                              Ogre::Vector3::ZERO, 0);
        objects.emplace_back(ship);
        // The tests fire a thruster before the first update, so the ship is given its frame time
        // here.
        ship->setFrameTime(FRAME);
        return ship;
    }
    // Collects the flags in the order of the propulsion entries, so that one comparison covers the
    // lit exhaust and the dark ones together.
    static std::vector<bool> litFlags(const Ship* ship)
    {
        std::vector<bool> lit;
        for (const EngineEffect& e : ship->getEngineEffects())
            lit.push_back(e.lit);
        return lit;
    }
};

TEST_F(EngineEffectTest, EachThrusterLightsOnlyItsOwnExhausts)
{
    using Thrust = void (*)(Ship*);
    struct Case
    {
        const char* name;
        // A plain function pointer is enough, because the lambdas in the table capture nothing.
        Thrust thrust;
        std::vector<bool> lit; // aft, fore, port, starboard, down, up, omni
    };
    // Forward thrust lights the aft exhaust and upward thrust the one pointing down, while left
    // and right light port and starboard. The omni exhaust stays dark in each row.
    const Case cases[] = {
        {"forward", [](Ship* s) { s->thrustForward(false); }, {true, false, false, false, false, false, false}},
        {"backward", [](Ship* s) { s->thrustBackward(false); }, {false, true, false, false, false, false, false}},
        {"left", [](Ship* s) { s->thrustLeft(true); }, {false, false, true, false, false, false, false}},
        {"right", [](Ship* s) { s->thrustRight(true); }, {false, false, false, true, false, false, false}},
        {"up", [](Ship* s) { s->thrustUp(true); }, {false, false, false, false, true, false, false}},
        {"down", [](Ship* s) { s->thrustDown(true); }, {false, false, false, false, false, true, false}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Ship* ship = shipWithExhausts();
        // Flight assist is on when a ship is built. It is switched off so that the thruster of the
        // case is the only one asked for.
        ship->setFlightAssist(false);
        c.thrust(ship);
        // The thrust call comes first and the update after it, so the flags are read once the ship
        // has processed the frame in which it thrust.
        ship->update(FRAME);
        EXPECT_EQ(litFlags(ship), c.lit);
        // A lit exhaust must have its particle system running and a dark one must not, so the flag
        // and the system are checked as a pair.
        for (size_t i = 0; i < c.lit.size(); ++i)
            EXPECT_EQ(ship->getEngineEffects()[i].system->isRunning(), static_cast<bool>(c.lit[i])) << i;
        EXPECT_TRUE(ship->isEngineSoundPlaying());
    }
}

TEST_F(EngineEffectTest, ExhaustsStayLitAQuarterSecondAndTheSoundATenthAfterTheLastThrust)
{
    Ship* ship = shipWithExhausts();
    ship->setFlightAssist(false);
    ship->thrustForward(false);
    // The frame that thrusts. Both timers start from here, and no thruster is fired again in the
    // rest of the test.
    ship->update(FRAME);
    ASSERT_TRUE(ship->getEngineEffects()[0].lit);

    const float dt = 0.0625f; // exact in binary, so the timers land exactly on 0
    ship->update(dt);         // sound linger 0.1 -> 0.0375, lit timer 0.25 -> 0.1875
    EXPECT_TRUE(ship->isEngineSoundPlaying());
    ship->update(dt); // the linger runs out: the sound stops
    EXPECT_FALSE(ship->isEngineSoundPlaying());
    run(ship, 2 * dt, dt); // lit timer 0.125 -> 0: not yet below 0
    EXPECT_TRUE(ship->getEngineEffects()[0].lit);
    // The fifth step takes the lit timer from 0 to -0.0625, and only a value below 0 puts the
    // exhaust out. With this step size it goes dark 0.3125 s after the thrust, not at 0.25 s.
    ship->update(dt);
    EXPECT_FALSE(ship->getEngineEffects()[0].lit);
    EXPECT_FALSE(ship->getEngineEffects()[0].system->isRunning()) << "faded out";
    EXPECT_FALSE(ship->isThrusting()) << "the ship reads and clears the thrusting flag each frame";
}
