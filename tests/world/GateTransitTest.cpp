// Ships leaving a map through a gate and arriving on the next: the transit push, departures, the map
// change request, the arrival gate, preserved ships and the lookup of the player's ship.
#include <algorithm>
#include <cstdlib>

#include <OgreSceneNode.h>

#include "WorldFixture.h"
#include "common/StringId.h"
#include "data/DefinitionManager.h"
#include "data/ShipDefinition.h"
#include "ships/Ship.h"
#include "world/Gate.h"
#include "world/WorldManager.h"

using namespace worldtest;
using Ogre::Quaternion;
using Ogre::Vector3;

namespace {

// Compares pointers, not names, so a test can tell that the very same object moved from one list
// to another.
bool contains(const WorldManager::ObjectList& list, const PhysicalObject* object)
{
    return std::find(list.begin(), list.end(), object) != list.end();
}

} // namespace

// Fixture for one trip at a time. A ship goes from the map's ship list into transit through
// enterGate, and from there to the departed list through updateGateTransits. The arrival tests
// then empty the map with clear and bring the same objects back with placeArrivingShips. The
// recorder in events is not reset between the cases of a loop, so each test clears the fields it
// compares as whole lists or counts.
class GateTransitTest : public WorldFixture
{
protected:
    void SetUp() override
    {
        gameDefinitions();
        addGeneratedMeshes();
        // GoogleTest calls only this override, so the base set-up has to be called from here.
        WorldFixture::SetUp();
        // A fixed seed makes whatever draws from std::rand repeat on every run.
        std::srand(17);
    }

    // Every gate gets the same link, which is why each expected travel event reads "01-outerBelt
    // at BeltGate". The orientation is the identity, so the gate plane lies at z = at.z and a ship
    // counts as through at that z or below it.
    Gate* gate(const std::string& name, const Vector3& at = Vector3::ZERO)
    {
        Gate* g = world->spawnGate(name, name, hashString("traders"), at, Quaternion::IDENTITY, hashString("gate"));
        g->setLinkedMap("01-outerBelt");
        g->setLinkedGate("BeltGate");
        return g;
    }

    // The name serves as both name arguments. The cast is unchecked, so the id has to be that of a
    // ship.
    Ship* ship(const std::string& name, const char* faction, const Vector3& at, const char* id = "kvFighter")
    {
        return static_cast<Ship*>(world->spawnShip(name, name, hashString(id), false, Quaternion::IDENTITY, at,
                                                   hashString(faction), false));
    }

    // Just behind the gate plane, into transit, then far beyond it: the ship departs.
    void passThrough(Ship* traveller, Gate* g)
    {
        traveller->setPosition(g->getPosition() + Vector3(0, 0, -1));
        // enterGate returns false when it takes the ship. A failed ASSERT here leaves only this
        // helper, and the calling test runs on, so the ship's name is printed to show which
        // passage failed.
        ASSERT_FALSE(world->enterGate(traveller, g)) << traveller->getName();
        // 1500 is over the 1000 unit limit, and +Z is the direction of the transit push, so a push
        // could only add to the distance. One short update is therefore enough.
        traveller->setPosition(g->getPosition() + Vector3(0, 0, 1500));
        world->updateGateTransits(0.01f);
        ASSERT_TRUE(contains(world->getDepartedShips(), traveller)) << traveller->getName();
    }
};

TEST_F(GateTransitTest, AShipInFrontOfTheGatePlaneIsNotTakenBehindItItIs)
{
    Gate* g = gate("Exit");
    Ship* traveller = ship("Traveller", "player", Vector3(0, 0, 5));
    traveller->setPlayerShip(true);
    // True means the ship was not taken: at z = 5 it is still in front of the plane and stays on
    // the map.
    EXPECT_TRUE(world->enterGate(traveller, g));
    EXPECT_TRUE(contains(world->getShips(), traveller));

    g->update(100.0f);
    traveller->setPosition(Vector3(0, 0, 0)); // on the plane counts as through
    EXPECT_FALSE(world->enterGate(traveller, g));
    EXPECT_FALSE(contains(world->getShips(), traveller));
    EXPECT_TRUE(contains(world->getShipsInGateTransit(), traveller));
    EXPECT_EQ(traveller->getTarget(), g);
    EXPECT_EQ(events.shipsGone, std::vector<std::string>{"Traveller"});
    // A ship already in transit also gives true, so the result says "not taken by this call"
    // rather than "still on the map". The list size below shows that it was not entered twice.
    EXPECT_TRUE(world->enterGate(traveller, g)) << "already entering";
    EXPECT_EQ(world->getShipsInGateTransit().size(), 1u);
}

TEST_F(GateTransitTest, TransitPushesAShipOnUntilItIsMoreThanAThousandUnitsAway)
{
    struct Case
    {
        float distance;
        bool departs;
    };
    int n = 0;
    // The limit is exclusive: exactly 1000 units stays in transit and 1000.5 departs. Departure
    // has to be decided before the push. Pushed first, the second ship would move (1000.5 + 300) *
    // 0.1 = 130.05 units back toward the gate, and at about 870 it would not depart.
    for (const Case c : {Case{1000.0f, false}, Case{1000.5f, true}})
    {
        SCOPED_TRACE(c.distance);
        // The world is not cleared between the cases, so the gates stand 30000 units apart, at z =
        // 30000 and 60000. The first ship is still in transit during the second update, but the
        // push takes it nearer to its own gate, so only the second ship is removed.
        const Vector3 at(0, 0, 30000.0f * ++n);
        Gate* g = gate("Exit" + std::to_string(n), at);
        Ship* traveller = ship("Traveller" + std::to_string(n), "pirates", at + Vector3(0, 0, -1));
        ASSERT_FALSE(world->enterGate(traveller, g));
        traveller->setPosition(at + Vector3(0, 0, -c.distance));
        // Cleared after the ship has entered, so that the list holds only what the update removes.
        events.removed.clear();
        world->updateGateTransits(0.1f);
        if (c.departs)
        {
            EXPECT_FALSE(contains(world->getShipsInGateTransit(), traveller));
            EXPECT_TRUE(contains(world->getDepartedShips(), traveller));
            EXPECT_EQ(traveller->getSceneNode()->getParent(), nullptr) << "out of the scene";
            EXPECT_EQ(traveller->getRigidBody(), nullptr) << "out of the physics world";
            EXPECT_EQ(events.removed, std::vector<std::string>{traveller->getName()});
            EXPECT_EQ(events.quiet.back(), true) << "leaving through a gate is no loss";
            EXPECT_FALSE(traveller->isEnteringGate());
        }
        else
        {
            ASSERT_TRUE(contains(world->getShipsInGateTransit(), traveller));
            // Along the gate's facing at (distance + 300) per second.
            EXPECT_NEAR(traveller->getPosition().z, at.z - 1000.0f + 130.0f, 1e-2f);
            EXPECT_TRUE(events.removed.empty());
        }
    }
    EXPECT_TRUE(events.travels.empty()) << "an enemy ship never changes the map";
}

TEST_F(GateTransitTest, TheMapChangesWhenTheLastSwitchableShipOrTheCommandShipLeaves)
{
    Gate* g = gate("Exit");
    Ship* a = ship("A", "player", Vector3(500, 0, 0));
    Ship* b = ship("B", "player", Vector3(1000, 0, 0));
    Ship* enemy = ship("Enemy", "pirates", Vector3(1500, 0, 0));
    // The enemy leaves while A and B are both present, and the check after A's passage covers both
    // departures: neither may ask for travel.
    passThrough(enemy, g);
    passThrough(a, g);
    EXPECT_TRUE(events.travels.empty()) << "B is still on the map";
    passThrough(b, g);
    EXPECT_EQ(events.travels, std::vector<std::string>{"01-outerBelt at BeltGate"});

    // The list is compared as a whole, so the first trip's entry has to go before the second trip
    // is checked.
    events.travels.clear();
    PhysicalObject* command = world->spawnCommandShip(Vector3(2000, 0, 0), Quaternion::IDENTITY);
    ASSERT_NE(command, nullptr);
    // C is on the player's side and stays behind. Without it the command ship would be the last
    // one to leave, and the test could not tell the two rules apart.
    ship("C", "player", Vector3(2500, 0, 0));
    passThrough(static_cast<Ship*>(command), g);
    EXPECT_EQ(events.travels, std::vector<std::string>{"01-outerBelt at BeltGate"})
        << "the command ship takes the map along even with C left behind";
}

TEST_F(GateTransitTest, DepartedShipsArriveAtTheNamedGateOrTheFirstOrStayDeparted)
{
    struct Case
    {
        const char* what;
        std::vector<std::string> gates;
        std::string arrivalName;
        std::string expected; // "" when they stay departed
    };
    const Case cases[] = {
        {"the named gate", {"First", "Arrival"}, "Arrival", "Arrival"},
        {"a name the map lacks: its first gate", {"First", "Arrival"}, "Missing", "First"},
        {"no name: its first gate", {"First", "Arrival"}, "", "First"},
        {"a map without gates keeps them departed", {}, "Arrival", ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Gate* exit = gate("Exit");
        Ship* escort = ship("Escort", "player", Vector3(500, 0, 0));
        Ship* flagship = ship("Flagship", "player", Vector3(1000, 0, 0), "kvCorvette");
        flagship->setPlayerShip(true);
        passThrough(escort, exit);
        passThrough(flagship, exit);
        // The escort's departure asks for nothing because the flagship is still on the map. The
        // one request comes from the flagship, which leaves last.
        ASSERT_EQ(events.travels.size(), 1u);
        events.travels.clear();

        // With these arguments clear empties the map but keeps the departed ships: the same escort
        // and flagship pointers are found again after the arrival below.
        world->clear(false, false);
        std::vector<Gate*> made;
        // The gates stand 4000 units apart. The escort has to be within 600 of the expected one,
        // so an arrival at the wrong gate, at least 3400 away, cannot pass.
        for (size_t i = 0; i < c.gates.size(); ++i)
            made.push_back(gate(c.gates[i], Vector3(4000.0f * static_cast<float>(i), 0, 0)));
        world->placeArrivingShips(c.arrivalName, false);
        // This case has to stay last in the table. Its two ships remain departed, and since clear
        // keeps them they would turn up again in a following case.
        if (c.expected.empty())
        {
            EXPECT_EQ(world->getDepartedShips().size(), 2u);
            EXPECT_TRUE(world->getShips().empty());
        }
        else
        {
            Gate* arrival = world->findGateByName(c.expected);
            EXPECT_TRUE(world->getDepartedShips().empty());
            EXPECT_EQ(arrival->getStatus(), GATE_ARRIVING);
            // The escort is placed in front of the gate at once, holding there; the player's ship comes
            // out through the gate with its AI off.
            ASSERT_TRUE(contains(world->getShips(), escort));
            EXPECT_LT(escort->getPosition().distance(arrival->getPosition()), 600.0f);
            EXPECT_TRUE(escort->isAIActive());
            EXPECT_EQ(arrival->getCurrentShip(), flagship);
            EXPECT_TRUE(contains(world->getShips(), flagship));
            EXPECT_FALSE(flagship->isAIActive());
            EXPECT_TRUE(flagship->isPlayerShip());
            // At most 2000 frames of 1/60 s, about 33 seconds of game time, so a ship that is
            // never let go fails the check below instead of hanging the test.
            for (int i = 0; i < 2000 && arrival->getCurrentShip(); ++i)
                world->update(1.0f / 60.0f);
            EXPECT_EQ(arrival->getCurrentShip(), nullptr) << "the flagship slowed to cruise and was let go";
            EXPECT_EQ(escort->getCurrentOrderType(), 2) << "the escort holds its position";
            EXPECT_EQ(events.controlRestored, 1);
            // The count runs on through the loop, so it is reset for the next case to expect
            // exactly one again.
            events.controlRestored = 0;
        }
        world->clear(false, false);
    }
}

TEST_F(GateTransitTest, TheCommandShipElseTheFlownShipElseTheFirstBecomesThePlayersShip)
{
    struct Case
    {
        const char* what;
        bool withCommandShip;
        // An index into the travellers in spawn order, so 1 is "Two".
        int flaggedIndex; // -1: none flagged
        std::string expected;
    };
    const Case cases[] = {
        {"the command ship wins over the flown ship", true, 1, COMMAND_SHIP_NAME},
        {"the ship the player flew", false, 1, "Two"},
        {"neither: the first to arrive", false, -1, "One"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Gate* exit = gate("Exit");
        std::vector<Ship*> travellers{ship("One", "player", Vector3(500, 0, 0)),
                                      ship("Two", "player", Vector3(1000, 0, 0))};
        // Added last so that it also leaves last: its departure takes the map along, and the
        // others must be gone by then.
        if (c.withCommandShip)
            travellers.push_back(static_cast<Ship*>(world->spawnCommandShip(Vector3(2000, 0, 0), Quaternion::IDENTITY)));
        // All flags are taken off first, so that only the table decides who was flown.
        for (Ship* traveller : travellers)
            traveller->setPlayerShip(false);
        if (c.flaggedIndex >= 0)
            travellers[static_cast<size_t>(c.flaggedIndex)]->setPlayerShip(true);
        // The ships depart in list order, which makes "One" the first to arrive when neither other
        // rule applies.
        for (Ship* traveller : travellers)
            passThrough(traveller, exit);
        world->clear(false, false);
        Gate* arrival = gate("Arrival");
        world->placeArrivingShips("Arrival", false);
        // Checks every traveller both ways: the expected ship has the flag and the others do not,
        // even if they had it on departure. In the first case "Two" has to lose it to the command
        // ship.
        for (Ship* traveller : travellers)
            EXPECT_EQ(traveller->isPlayerShip(), traveller->getName() == c.expected) << traveller->getName();
        EXPECT_EQ(arrival->getCurrentShip()->getName(), c.expected);
        world->clear(false, false);
        events.hasController = false;
    }
}

TEST_F(GateTransitTest, PreservedShipsJoinTheArrivalAndTheNewMapsOwnShipsGo)
{
    for (const bool shipChange : {true, false})
    {
        SCOPED_TRACE(shipChange ? "ship changing allowed" : "ship changing disabled");
        // Departure runs with ship changing allowed in both rounds. The value under test is set
        // just before the arrival, so only the arrival can differ.
        events.shipChangeAllowed = true;
        Gate* exit = gate("Exit");
        Ship* flagship = ship("Flagship", "player", Vector3(500, 0, 0));
        flagship->setPlayerShip(true);
        passThrough(flagship, exit);

        // The ships kept from the old map and the new map's own.
        world->clear(true, false);
        gate("Arrival");
        Ship* localFriend = ship("Friend", "player", Vector3(3000, 0, 0));
        Ship* localEnemy = ship("Pirate", "pirates", Vector3(-3000, 0, 0));
        events.shipChangeAllowed = shipChange;
        // Drops the removals made by the passage and by clear, so that "Pirate" can only have been
        // removed by placeArrivingShips.
        events.removed.clear();
        world->placeArrivingShips("Arrival", true);
        EXPECT_NE(std::find(events.removed.begin(), events.removed.end(), "Pirate"), events.removed.end());
        // Looked up by name because the removed ship's pointer may no longer be valid.
        EXPECT_EQ(world->findShipByName("Pirate"), nullptr);
        (void)localEnemy;
        Gate* arrival = world->findGateByName("Arrival");
        EXPECT_EQ(arrival->getCurrentShip(), flagship);
        if (shipChange)
        {
            ASSERT_EQ(arrival->getArrivalQueue().size(), 1u) << "the friend comes out behind the player's ship";
            EXPECT_EQ(arrival->getArrivalQueue().front(), localFriend);
            EXPECT_FALSE(localFriend->isPlayerShip());
        }
        else
        {
            EXPECT_TRUE(arrival->getArrivalQueue().empty());
            EXPECT_EQ(world->findShipByName("Friend"), nullptr) << "nothing is switchable: every ship left goes";
        }
        // Holds in both rounds, for different reasons: with changing allowed the friend waits in
        // the gate's queue, which is outside the ship list, and otherwise it has been removed.
        EXPECT_EQ(world->getShips(), WorldManager::ObjectList{flagship});
        world->clear(false, false);
    }
}

TEST_F(GateTransitTest, PlayerShipLookupFallsBackInOrderAndCreatesOnlyWhenAsked)
{
    struct Case
    {
        const char* what;
        std::vector<std::string> factions; // one ship each, named S0, S1 ...
        int flagged;                        // ship given the player flag; -1 none
        bool commandShip;
        bool create;
        std::string expected; // "" for none
    };
    const Case cases[] = {
        {"the flagged ship", {"player", "player"}, 1, false, false, "S1"},
        {"else the command ship", {"pirates", "player"}, -1, true, false, COMMAND_SHIP_NAME},
        {"else the first of the player's side", {"pirates", "player", "player"}, -1, false, false, "S1"},
        {"else nothing when not asked to create", {"pirates"}, -1, false, false, ""},
        {"else a new ship", {"pirates"}, -1, false, true, "Player Ship"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Cleared at the start rather than the end, because the case that finds nothing leaves the
        // loop body early with continue.
        world->clear(false, false);
        events.hasController = false;
        std::vector<Ship*> made;
        for (size_t i = 0; i < c.factions.size(); ++i)
            made.push_back(ship("S" + std::to_string(i), c.factions[i].c_str(), Vector3(600.0f * i, 0, 0)));
        // Flags are removed here and from the command ship below, so that a fallback case cannot
        // succeed through a flag set while spawning.
        for (Ship* s : made)
            s->setPlayerShip(false);
        if (c.flagged >= 0)
            made[static_cast<size_t>(c.flagged)]->setPlayerShip(true);
        if (c.commandShip)
        {
            auto* command = static_cast<Ship*>(world->spawnCommandShip(Vector3(0, 0, 5000), Quaternion::IDENTITY));
            command->setPlayerShip(false);
        }
        // Both counts are taken just before the lookup, so any difference afterwards comes from
        // getPlayerShip itself.
        const size_t shipCount = world->getShips().size();
        const size_t added = events.added.size();
        Ship* found = world->getPlayerShip(c.create);
        if (c.expected.empty())
        {
            EXPECT_EQ(found, nullptr);
            EXPECT_EQ(world->getShips().size(), shipCount) << "nothing spawned";
            EXPECT_EQ(events.added.size(), added);
            continue;
        }
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(found->getName(), c.expected);
        // The lookup also changes state: a ship found by a fallback gets the player flag, so the
        // next call finds it by the first rule.
        EXPECT_TRUE(found->isPlayerShip());
        EXPECT_EQ(world->getPlayerShip(false), found) << "found again by its flag";
        if (c.create)
        {
            EXPECT_EQ(found->getFactionID(), world->getPlayerFactionID());
            // A created ship uses the first ship definition in the loaded list, so the order of
            // that list matters here.
            EXPECT_EQ(found->getDefinition(), gameDefinitions().ships().front().get());
            EXPECT_EQ(world->getShips().size(), shipCount + 1);
        }
    }
}

TEST_F(GateTransitTest, MapChangeRequestsGoToTheGame)
{
    // The world passes the request on and the recorder notes it as text. The flag set on the next
    // line travels separately, as its own event.
    world->requestMapChange("02-deepSpace", true, false);
    world->setPreserveShips(true);
    EXPECT_EQ(events.mapChanges, std::vector<std::string>{"02-deepSpace ships"});
    EXPECT_TRUE(events.preserveShips);
}
