// The gate on its own: waves with their budget and class queue, named waves, ships coming out, opening
// and closing for travel, the travel volume's debounce, letting go of leaving ships, and its save element.
#include <cstdlib>
#include <sstream>

#include <OgreSceneNode.h>

#include "WorldFixture.h"
#include "common/MathFunctions.h"
#include "common/StringId.h"
#include "common/XmlValues.h"
#include "data/DefinitionManager.h"
#include "data/GateDefinition.h"
#include "data/ShipDefinition.h"
#include "ships/Ship.h"
#include "world/Gate.h"
#include "world/GateCollisionObject.h"
#include "world/WorldManager.h"

using namespace worldtest;
using Ogre::Quaternion;
using Ogre::Vector3;

namespace {

// Changes one field of a shipped record while it lives.
template <typename Record, typename Value>
class Tweak
{
public:
    // The old value is read before the new one is written. In the body, this->record is needed
    // because the plain name means the const parameter, which can't be written through.
    Tweak(const Record* record, Value Record::*field, Value value)
        : record(const_cast<Record*>(record)), field(field), saved(record->*field)
    {
        this->record->*field = value;
    }
    // Restores the value also when an ASSERT leaves the test early, so a changed cost or class
    // doesn't reach the tests that run later on the same records.
    ~Tweak() { record->*field = saved; }

private:
    Record* record;
    Value Record::*field;
    Value saved;
};

const ShipDefinition* shipRecord(const char* id)
{
    return gameDefinitions().getShip(hashString(id));
}

std::vector<std::string> idsOf(const std::deque<const ShipDefinition*>& queue)
{
    std::vector<std::string> ids;
    for (const ShipDefinition* definition : queue)
        ids.push_back(definition->objectID);
    return ids;
}

} // namespace

// The fixture offers two ways to move time. g->update runs the gate alone and gives exact control
// over its countdowns, while world->update also flies the ships, which a wave needs before its
// ships can clear the gate. Tests pick one or mix them, and call volume contacts by hand where the
// timing of a touch matters.
class GateTest : public WorldFixture
{
protected:
    void SetUp() override
    {
        gameDefinitions();
        addGeneratedMeshes();
        WorldFixture::SetUp();
        // Waves and arrivals draw from rand(), so a fixed seed gives a test the same draws on each
        // run with the same C library.
        std::srand(21);
    }

    Gate* gate(const std::string& name = "Alpha", const Vector3& at = Vector3::ZERO,
               const Quaternion& facing = Quaternion::IDENTITY)
    {
        // The first name is the one used for lookups and put in front of generated ship names. The
        // faction is pirates, so the player's base in the wave test counts as hostile.
        return world->spawnGate(name, name + " Gate", hashString("pirates"), at, facing, hashString("gate"));
    }

    Ship* ship(const std::string& name, const char* id, const char* faction, const Vector3& at)
    {
        return static_cast<Ship*>(world->spawnShip(name, name, hashString(id), false, Quaternion::IDENTITY, at,
                                                   hashString(faction), false));
    }

    // A wave that brings out nothing: the gate goes to spawning and back to idle in two frames.
    void runEmptyWave(Gate* g)
    {
        // Setting the countdown also makes the gate active. The first update starts the wave, the
        // second finds nothing to bring out and ends it. This holds only for an idle gate with no
        // spawn list and no named ships. Each such wave still raises the budget and the interval,
        // which tests use to reach a larger budget.
        g->setTimeTillSpawn(0.0f);
        g->update(0.01f);
        g->update(0.01f);
    }

    // Frames until the gate is idle again (or the limit).
    void runUntilIdle(Gate* g, int frames = 4000)
    {
        // The limit of 4000 frames is about 67 seconds. The loop ends without a word when it is
        // reached, so callers have to check the status themselves.
        for (int i = 0; i < frames && g->getStatus() != GATE_IDLE; ++i)
            world->update(1.0f / 60.0f);
    }
};

TEST_F(GateTest, WavesGrowTheirBudgetAndIntervalUpToTheirLimits)
{
    Gate* g = gate();
    ASSERT_NE(g, nullptr);
    EXPECT_FLOAT_EQ(g->getSpawnTimer(), 300.0f) << "the record's spawnTimer";
    EXPECT_FLOAT_EQ(g->getTimeTillSpawn(), 300.0f);

    // An empty list spawns nothing, yet the budget, interval and message still move on.
    const float budgets[] = {40, 60, 90, 135, 200, 200};
    // The budget grows by half each time: 40, 60, 90, 135, then 202.5 is cut to the limit of 200.
    // The interval grows by 30 seconds and has not reached its own limit after these six waves.
    const float intervals[] = {300, 330, 360, 390, 420, 450};
    for (int wave = 0; wave < 6; ++wave)
    {
        SCOPED_TRACE(wave);
        // Both values are checked before the wave, so entry 0 holds the starting values and the
        // effect of a wave shows in the next pass.
        EXPECT_FLOAT_EQ(g->getSpawnBudget(), budgets[wave]);
        EXPECT_FLOAT_EQ(g->getSpawnTimer(), intervals[wave]);
        g->setTimeTillSpawn(0.0f);
        g->update(0.01f);
        EXPECT_EQ(g->getStatus(), GATE_SPAWNING);
        EXPECT_EQ(world->getMessage(2), "Intel reports enemies are inbound.");
        g->update(0.01f);
        EXPECT_EQ(g->getStatus(), GATE_IDLE);
        // The interval has already grown here, so after the first wave the countdown starts at
        // 330, not at 300.
        EXPECT_FLOAT_EQ(g->getTimeTillSpawn(), g->getSpawnTimer()) << "the countdown restarts";
    }
    // The six waves above left the interval at 480. The next one would make it 510, so the limit
    // takes hold at once and the other three must not move it.
    for (int wave = 0; wave < 4; ++wave)
        runEmptyWave(g);
    EXPECT_FLOAT_EQ(g->getSpawnTimer(), 500.0f) << "the interval stops at 500";
}

TEST_F(GateTest, AnInactiveGateStartsNoWaveUntilItsCountdownIsSet)
{
    Gate* g = gate();
    g->setGateActive(false);
    // These updates add up to 1000 seconds, over three times the interval. The countdown must not
    // have moved at all, rather than run down and be held back.
    for (int i = 0; i < 10; ++i)
        g->update(100.0f);
    EXPECT_EQ(g->getStatus(), GATE_IDLE);
    EXPECT_FLOAT_EQ(g->getTimeTillSpawn(), 300.0f);
    g->setTimeTillSpawn(5.0f);
    EXPECT_TRUE(g->isGateActive());
    // One second is left after this update; the next takes it below zero and starts the wave.
    g->update(4.0f);
    EXPECT_EQ(g->getStatus(), GATE_IDLE);
    g->update(2.0f);
    EXPECT_EQ(g->getStatus(), GATE_SPAWNING);
}

TEST_F(GateTest, AWaveQueuesFightersThenCorvettesThenFrigatesWithinTheBudget)
{
    // Cheap fighters and corvettes, as in a mission's data.
    Tweak<ShipDefinition, float> fighterCost(shipRecord("kvFighter"), &ShipDefinition::gateCost, 10.0f);
    // With these costs the second case works out as 200 - 8 * 10 = 120 after the fighters and 120
    // - 4 * 25 = 20 after the corvettes, too little for a fifth corvette or for a frigate. The
    // first case spends 4 * 10 = 40, its whole budget.
    Tweak<ShipDefinition, float> corvetteCost(shipRecord("kvCorvette"), &ShipDefinition::gateCost, 25.0f);
    struct Case
    {
        const char* what;
        int emptyWavesFirst; // 0: budget 40; 4: budget 200
        // The order in this list must not matter: the first case names the frigate first and still
        // gets fighters, because the queue goes by class.
        std::vector<std::string> list;
        std::vector<std::string> queued;
    };
    const std::vector<std::string> F8(8, "kvFighter");
    const Case cases[] = {
        {"40: four fighters use it all; no corvette or frigate follows", 0,
         {"kvFrigate", "kvCorvette", "kvFighter"}, {"kvFighter", "kvFighter", "kvFighter", "kvFighter"}},
        {"200: eight fighters at most, then four corvettes, then one frigate of 100 no longer fits", 4,
         {"kvFighter", "kvCorvette", "kvFrigate"},
         {"kvFighter", "kvFighter", "kvFighter", "kvFighter", "kvFighter", "kvFighter", "kvFighter", "kvFighter",
          "kvCorvette", "kvCorvette", "kvCorvette", "kvCorvette"}},
        {"200: two frigates at most", 4, {"kvFrigate"}, {"kvFrigate", "kvFrigate"}},
        {"a capture ship is no wave class; an unknown id is skipped", 4, {"kvCaptureShip", "noSuchShip"}, {}},
    };
    int n = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        ++n;
        // The budget belongs to the gate and grows with its waves, so each case starts from a
        // fresh gate with a name and a place of its own.
        Gate* g = gate("Wave" + std::to_string(n), Vector3(0, 0, 20000.0f * n));
        for (int i = 0; i < c.emptyWavesFirst; ++i)
            runEmptyWave(g);
        // Set after the empty waves; with a list in place they would have brought out ships.
        g->setSpawnList(c.list);
        g->setTimeTillSpawn(0.0f);
        // The update that starts a wave fills the queue and takes no ship from it yet, so the
        // whole queue can be compared.
        g->update(0.01f);
        EXPECT_EQ(idsOf(g->getSpawnQueue()), c.queued);
    }
}

TEST_F(GateTest, WaveShipsOfAClassAreDrawnAtRandomFromTheList)
{
    // A second fighter class for the draw.
    Tweak<ShipDefinition, int> droneClass(shipRecord("kvOreDrone"), &ShipDefinition::shipClass, 1);
    // Equal costs leave the choice between the two to the draw. The eight fighters cost 80 of the
    // 200, so the budget doesn't cut the queue short.
    Tweak<ShipDefinition, float> fighterCost(shipRecord("kvFighter"), &ShipDefinition::gateCost, 10.0f);
    Tweak<ShipDefinition, float> droneCost(shipRecord("kvOreDrone"), &ShipDefinition::gateCost, 10.0f);
    Gate* g = gate();
    for (int i = 0; i < 4; ++i)
        runEmptyWave(g);
    g->setSpawnList({"kvFighter", "kvOreDrone"});
    // Seeded again right before the wave, so the draws don't depend on how many random numbers the
    // setup used.
    std::srand(5);
    g->setTimeTillSpawn(0.0f);
    g->update(0.01f);
    const std::vector<std::string> queued = idsOf(g->getSpawnQueue());
    ASSERT_EQ(queued.size(), 8u);
    // Only the presence of both kinds is checked, as the exact order depends on the C library's
    // rand(). Even a fair draw gives eight of one kind in 2 of 256 cases, hence the fixed seed.
    EXPECT_NE(std::count(queued.begin(), queued.end(), "kvFighter"), 0);
    EXPECT_NE(std::count(queued.begin(), queued.end(), "kvOreDrone"), 0);
}

TEST_F(GateTest, WaveShipsComeOutOneByOneTiltedToAlternateSidesAndGoForTheNearestHostileBase)
{
    Gate* g = gate("Alpha");
    PhysicalObject* base = world->spawnAsteroidBase("Home", "Home", hashString("kvAsteroidBase"),
                                                    Quaternion::IDENTITY, Vector3(0, 0, -8000), true,
                                                    hashString("player"));
    ASSERT_NE(base, nullptr);
    // Fighters keep their shipped cost here: 3 * 40 = 120 fits into 135, and the 15 left pay for
    // no fourth.
    for (int i = 0; i < 3; ++i)
        runEmptyWave(g); // budget 135: three fighters of 40
    g->setSpawnList({"kvFighter"});
    g->setTimeTillSpawn(0.0f);
    g->update(0.01f);
    ASSERT_EQ(g->getSpawnQueue().size(), 3u);

    // The first ship appears at the start point, shot forward through the gate at twenty times cruise.
    world->update(1.0f / 60.0f);
    // The update before this one has taken the first ship out of the queue, and the gate keeps it
    // as its current ship while it flies clear.
    Ship* first = g->getCurrentShip();
    ASSERT_NE(first, nullptr);
    const ShipDefinition* fighter = shipRecord("kvFighter");
    // A generated name is built from the gate's name, the ship's name and a number that starts at
    // 0, so the first ship is A0F while the spawn count is already 1.
    EXPECT_EQ(first->getName(), "Alpha " + fighter->name + " A0F");
    EXPECT_FALSE(first->isAIActive());
    // The gate has the identity orientation, and forward is then negative z.
    EXPECT_NEAR(first->getLinearVelocity().z, -20.0f * fighter->cruiseSpeed, 1.0f);
    EXPECT_EQ(g->getSpawnCount(), 1);
    // Read in the frame the ship appears, since its flight may turn it later.
    const Quaternion firstTilt = first->getOrientation();

    std::vector<Quaternion> tilts{firstTilt};
    std::vector<std::string> names{first->getName()};
    for (int i = 0; i < 4000 && g->getStatus() == GATE_SPAWNING; ++i)
    {
        world->update(1.0f / 60.0f);
        Ship* current = g->getCurrentShip();
        // There can be a time between two ships with no current ship. A name that differs from the
        // last one marks a new ship, and its tilt is taken in that same frame.
        if (current && current->getName() != names.back())
        {
            names.push_back(current->getName());
            tilts.push_back(current->getOrientation());
        }
    }
    // The loop also ends at its frame limit, so this tells a finished wave from one that got
    // stuck.
    ASSERT_EQ(g->getStatus(), GATE_IDLE);
    ASSERT_EQ(names.size(), 3u);
    EXPECT_EQ(names[2], "Alpha " + fighter->name + " A2F");
    // Consecutive tilts lean to opposite sides about both axes (right after each ship appeared, before
    // flight could turn it).
    for (size_t i = 1; i < tilts.size(); ++i)
    {
        // The x and y parts of the quaternion carry the sign of the tilt about those axes, so
        // leaning to opposite sides makes the product negative. A ship without any tilt would fail
        // as well, as zero is not below zero.
        EXPECT_LT(tilts[i].x * tilts[i - 1].x, 0.0f) << i;
        EXPECT_LT(tilts[i].y * tilts[i - 1].y, 0.0f) << i;
    }
    // A gate that is idle again must have let go of all its ships; from here on the world's list
    // is the place to find them.
    EXPECT_TRUE(g->getSpawnedShips().empty());
    for (const std::string& name : names)
    {
        auto* out = static_cast<Ship*>(world->findShipByName(name));
        ASSERT_NE(out, nullptr) << name;
        EXPECT_TRUE(out->isAIActive()) << name;
        // The order on the base: going for it, patrolling it (armed ships) or attacking it, whichever
        // the ship's AI picks.
        const int order = out->getCurrentOrderType();
        EXPECT_TRUE(order == 11 || order == 22 || order == 24) << name << " has order " << order;
    }
}

TEST_F(GateTest, AMissionWaveBringsOutExactlyItsShipsWithTheirNamesAndLeavesTheBudgetAlone)
{
    Gate* g = gate("Alpha");
    g->setSpawnList({"kvFighter"});
    // Names go to the ships that are known, not to positions in the list. The unknown second id is
    // dropped without using up a name, so Cutter goes to the first fighter and the last fighter
    // gets none.
    g->queueIncomingShips({"kvCorvette", "noSuchShip", "kvFighter", "kvFighter"}, {"Raider", "Cutter"});
    ASSERT_EQ(g->getNamedSpawnQueue().size(), 3u);
    EXPECT_EQ(g->getNamedSpawnQueue()[0].name, "Raider");
    EXPECT_EQ(g->getNamedSpawnQueue()[1].name, "Cutter");
    EXPECT_EQ(g->getNamedSpawnQueue()[2].name, "") << "names run out: the ship gets a generated one";

    g->setTimeTillSpawn(0.0f);
    g->update(0.01f);
    // The spawn list has a fighter and the budget of 40 would pay for it, so an empty queue shows
    // that the named ships replace the automatic wave. The budget and interval then stay at their
    // starting values.
    EXPECT_TRUE(g->getSpawnQueue().empty()) << "no automatic ships join a mission's wave";
    EXPECT_FLOAT_EQ(g->getSpawnBudget(), 40.0f);
    EXPECT_FLOAT_EQ(g->getSpawnTimer(), 300.0f);
    runUntilIdle(g);
    ASSERT_EQ(g->getStatus(), GATE_IDLE);
    EXPECT_NE(world->findShipByName("Raider"), nullptr);
    EXPECT_EQ(world->findShipByName("Raider")->getDefinition()->objectID, "kvCorvette");
    EXPECT_NE(world->findShipByName("Cutter"), nullptr);
    // Named ships count too: the third ship gets number 2 although it is the first to need a
    // generated name.
    EXPECT_NE(world->findShipByName("Alpha " + shipRecord("kvFighter")->name + " A2F"), nullptr);
    EXPECT_EQ(g->getSpawnCount(), 3);
}

TEST_F(GateTest, OpeningAndClosingForTravel)
{
    Gate* g = gate();
    EXPECT_FALSE(g->canTravel()) << "no linked map";
    g->toggleActivation();
    EXPECT_EQ(world->getMessage(1), "Gate can't be activated...");
    EXPECT_EQ(g->getStatus(), GATE_IDLE);

    g->setLinkedMap("01-outerBelt");
    EXPECT_TRUE(g->canTravel());
    // Travel doesn't depend on this flag, which governs the wave countdown. With it off, no wave
    // can start during the long updates below.
    g->setGateActive(false);
    g->toggleActivation();
    EXPECT_EQ(g->getStatus(), GATE_OPEN);
    EXPECT_EQ(world->getMessage(1), "Gate activated...");
    ASSERT_NE(g->getGateCollision(), nullptr);
    EXPECT_EQ(g->getGateCollision()->getSize(), Vector3(180, 180, 40));
    EXPECT_EQ(g->getGateCollision()->getPosition(), g->getPosition());

    // Open for 180 seconds; a ship taken into transit restarts them.
    g->update(100.0f);
    // 80 of the 180 seconds are left at this point, and the entering ship sets them back to the
    // full time.
    g->onShipEntered();
    EXPECT_FLOAT_EQ(g->getActiveTimer(), 180.0f);
    // Leaves one second, so the gate is still open; the next update goes past the end and closes
    // it. Without the restart it would have closed during this one.
    g->update(179.0f);
    EXPECT_EQ(g->getStatus(), GATE_OPEN);
    g->update(2.0f);
    EXPECT_EQ(g->getStatus(), GATE_IDLE);
    // Closing removes the volume, so a pointer taken while the gate was open must not be used
    // afterwards.
    EXPECT_EQ(g->getGateCollision(), nullptr);
    EXPECT_EQ(world->getMessage(1), "Gate de-activated...");

    // The player's toggle closes an open gate.
    g->toggleActivation();
    ASSERT_EQ(g->getStatus(), GATE_OPEN);
    g->toggleActivation();
    EXPECT_EQ(g->getStatus(), GATE_IDLE);
    EXPECT_EQ(g->getGateCollision(), nullptr);

    // No toggling while a wave comes out; a mission may open a gate without a link.
    g->setTimeTillSpawn(0.0f);
    // setTimeTillSpawn has made the gate active again, so this update starts a wave although waves
    // were switched off above.
    g->update(0.01f);
    ASSERT_EQ(g->getStatus(), GATE_SPAWNING);
    EXPECT_FALSE(g->canActivate());
    g->toggleActivation();
    EXPECT_EQ(world->getMessage(1), "Gate can't be activated...");
    g->activate(true);
    EXPECT_EQ(g->getStatus(), GATE_SPAWNING) << "activation works only from idle";

    Gate* unlinked = gate("Beta", Vector3(20000, 0, 0));
    // Opens the gate although it has no linked map, the same state in which toggleActivation was
    // refused at the start of this test.
    unlinked->activate(false);
    EXPECT_EQ(unlinked->getStatus(), GATE_OPEN);
}

TEST_F(GateTest, TheVolumeTestsAShipAgainOnlyAfterItWasOutOfContactForTwoAndAHalfSeconds)
{
    Gate* g = gate();
    g->setLinkedMap("01-outerBelt");
    g->activate(false);
    // This pointer is good only while the gate stays open. The updates below add up to about 7.5
    // seconds, far less than the 180 it is open for.
    GateCollisionObject* volume = g->getGateCollision();
    ASSERT_NE(volume, nullptr);
    // Ten in front of the plane of a gate that faces negative z. The physics is not stepped in
    // this test, so the volume sees just the contacts passed to it by hand.
    Ship* traveller = ship("Traveller", "kvFighter", "player", Vector3(0, 0, 10));

    volume->onContact(g); // not a ship: ignored
    EXPECT_TRUE(volume->getRecentContacts().empty());

    volume->onContact(traveller); // in front of the gate plane: turned away and listed
    ASSERT_EQ(volume->getRecentContacts().size(), 1u);
    EXPECT_FALSE(traveller->isEnteringGate());

    // Behind the plane now, but still touching: not tested again while the contact lasts.
    traveller->setPosition(Vector3(0, 0, -5));
    // Each pass takes 1 second off the 2.5 and the contact puts them back, so the time never falls
    // below 1.5. Five seconds pass in total, twice the limit, without a new test of the ship.
    for (int i = 0; i < 5; ++i)
    {
        g->update(1.0f);
        volume->onContact(traveller);
    }
    EXPECT_FALSE(traveller->isEnteringGate());
    EXPECT_FLOAT_EQ(volume->getRecentContacts().front().secondsLeft, 2.5f);

    // Out of contact: its 2.5 seconds run out, and it is forgotten in the frame after that; only then
    // does the next touch take it in.
    g->update(1.5f);
    // 2.5 - 1.5 - 1 = 0. The entry is still listed, because an update drops just those whose time
    // had run out before it; the short update further down does that.
    g->update(1.0f);
    ASSERT_EQ(volume->getRecentContacts().size(), 1u) << "its time is up, but this frame still knows it";
    EXPECT_LE(volume->getRecentContacts().front().secondsLeft, 0.0f);
    g->update(1.0f / 60.0f);
    EXPECT_TRUE(volume->getRecentContacts().empty());
    volume->onContact(traveller);
    // The position hasn't changed since the contacts in the loop, so the ship is taken in now
    // solely because its entry is gone.
    EXPECT_TRUE(traveller->isEnteringGate());
    EXPECT_EQ(world->getShipsInGateTransit().size(), 1u);
}

TEST_F(GateTest, AShipLeavingTheWorldWhileComingOutIsLetGoWithoutOrders)
{
    Gate* g = gate();
    g->queueIncomingShips({"kvFighter", "kvFighter"}, {"Leaver", "Stayer"});
    g->setTimeTillSpawn(0.0f);
    g->update(0.01f);
    // The first update started the wave; this one brings the first ship out.
    g->update(0.01f);
    auto* leaver = static_cast<Ship*>(world->findShipByName("Leaver"));
    ASSERT_EQ(g->getCurrentShip(), leaver);

    // The world tells the gate that the ship leaves (it is then deleted): no order, no control hand-back.
    g->forgetObject(leaver);
    EXPECT_EQ(g->getCurrentShip(), nullptr);
    EXPECT_FALSE(leaver->isAIActive()) << "a leaving ship gets no patrol order (which would switch its AI on)";
    EXPECT_TRUE(g->getSpawnedShips().empty());
    // The gate has to let go first, or it would keep a pointer to a deleted ship. The local
    // pointer must not be used after this either.
    world->destroyObject(leaver, true, true);

    // The wave goes on with the next ship.
    for (int i = 0; i < 100 && !g->getCurrentShip(); ++i)
        world->update(1.0f / 60.0f);
    // The next ship doesn't come at once, so the loop above gives the gate up to 100 frames.
    ASSERT_NE(g->getCurrentShip(), nullptr);
    EXPECT_EQ(g->getCurrentShip()->getName(), "Stayer");

    // A ship that only changes sides stays in the world: released with the gate's usual patrol order.
    Ship* stayer = g->getCurrentShip();
    // The faction change reaches the gate through the world. Unlike forgetObject for a leaving
    // ship, it ends with an order, which switches the AI on.
    world->setObjectFaction(stayer, world->getPlayerFaction());
    EXPECT_EQ(g->getCurrentShip(), nullptr);
    EXPECT_TRUE(stayer->isAIActive());
    // Neither ship is the player's, so no control may be handed back.
    EXPECT_EQ(events.controlRestored, 0);
}

TEST_F(GateTest, SaveElementKeepsTheWaveTheNamedQueueAndTheShipsWaitingToArrive)
{
    Gate* g = gate("Alpha", Vector3(100, 200, 300));
    g->setLinkedMap("01-outerBelt");
    g->setLinkedGate("BeltGate");
    g->setSpawnList({"kvFighter", "kvCorvette"});
    for (int i = 0; i < 4; ++i)
        runEmptyWave(g);
    g->setTimeTillSpawn(0.0f);
    g->update(0.01f);
    world->update(1.0f / 60.0f); // the first wave ship is out and moving
    ASSERT_NE(g->getCurrentShip(), nullptr);
    // Queued while a wave is already coming out, so the save holds named ships beside the
    // automatic queue. The second ship has no name, which checks that an empty one comes back
    // empty.
    g->queueIncomingShips({"kvCorvette", "kvFighter"}, {"Raider"});

    std::ostringstream file;
    g->save(file);
    const std::string text = file.str();
    // rfind with position 0 can match only at the very start, so this asks whether the text begins
    // with the element.
    EXPECT_EQ(text.rfind("<gate>", 0), 0u) << text;
    EXPECT_NE(text.find("<spawning>"), std::string::npos);
    EXPECT_NE(text.find("<namedSpawnQueue>"), std::string::npos);

    // Read back into a second gate, the way the second load pass does.
    std::vector<char> buffer(text.begin(), text.end());
    // The parser gets a writable copy of the text with a closing zero. It is declared before the
    // document and so outlives it.
    buffer.push_back('\0');
    XmlDocument document;
    parseXmlDocument(document, buffer, "gate save");
    // The second gate is in the same world as the first, so ship names in the save lead to the
    // same ship objects and the pointers can be compared directly.
    Gate* copy = gate("Copy", Vector3(0, 0, 50000));
    copy->load(document.first_node("gate"));
    EXPECT_EQ(copy->getLinkedMap(), "01-outerBelt");
    EXPECT_EQ(copy->getLinkedGate(), "BeltGate");
    EXPECT_EQ(copy->getStatus(), GATE_SPAWNING);
    EXPECT_FLOAT_EQ(copy->getSpawnBudget(), g->getSpawnBudget());
    EXPECT_FLOAT_EQ(copy->getSpawnTimer(), g->getSpawnTimer());
    EXPECT_FLOAT_EQ(copy->getTimeTillSpawn(), g->getTimeTillSpawn());
    // The count numbers the generated names; if it were lost, the rest of the wave would start
    // again at 0.
    EXPECT_EQ(copy->getSpawnCount(), g->getSpawnCount());
    EXPECT_EQ(copy->getSignX(), g->getSignX());
    EXPECT_EQ(copy->getSignY(), g->getSignY());
    EXPECT_EQ(idsOf(copy->getSpawnQueue()), idsOf(g->getSpawnQueue()));
    EXPECT_EQ(copy->getCurrentShip(), g->getCurrentShip()) << "found again by its name";
    EXPECT_EQ(copy->getShipStage(), g->getShipStage());
    EXPECT_EQ(copy->getSpawnedShips(), g->getSpawnedShips());
    EXPECT_EQ(copy->getPossibleShipsToSpawn(), g->getPossibleShipsToSpawn());
    ASSERT_EQ(copy->getNamedSpawnQueue().size(), 2u);
    // Definitions are saved by id and looked up again, so the restored entry must point to the
    // very same record.
    EXPECT_EQ(copy->getNamedSpawnQueue()[0].definition, shipRecord("kvCorvette"));
    EXPECT_EQ(copy->getNamedSpawnQueue()[0].name, "Raider");
    EXPECT_EQ(copy->getNamedSpawnQueue()[1].definition, shipRecord("kvFighter"));
    EXPECT_EQ(copy->getNamedSpawnQueue()[1].name, "");
}

TEST_F(GateTest, ShipsWaitingInsideTheArrivalGateSurviveASave)
{
    Gate* g = gate("Arrival");
    // Two travellers: the escort comes out at once, the player's ship waits its turn in the gate.
    Ship* escort = ship("Escort", "kvFighter", "player", Vector3(5000, 0, 0));
    // Its place in the list below decides who waits: ships before the player's come out at once,
    // while the player's ship and those behind it stay in the queue.
    Ship* flagship = ship("Flagship", "kvCorvette", "player", Vector3(6000, 0, 0));
    Ship* wingman = ship("Wingman", "kvFighter", "player", Vector3(7000, 0, 0));
    flagship->setPlayerShip(true);
    std::vector<PhysicalObject*> travellers{escort, flagship, wingman};
    for (PhysicalObject* traveller : travellers)
    {
        // Takes the ship out of the world's list without deleting it, the state in which
        // travellers reach a gate. The list is handed out as const, hence the cast. The ship must
        // be in it, as erasing end() is undefined. From here until the gate receives them, the
        // ships belong to no list of the world.
        auto& ships = const_cast<WorldManager::ObjectList&>(world->getShips());
        ships.erase(std::find(ships.begin(), ships.end(), traveller));
        traveller->detachFromWorld();
    }
    // A value no new ship would have, so the check after loading can tell saved health from a
    // fresh ship's 100.
    wingman->setHealth(33.0f);
    g->receiveArrivingShips(travellers);
    // The gate takes the ships over and clears the caller's list.
    EXPECT_TRUE(travellers.empty());
    ASSERT_EQ(g->getArrivalQueue().size(), 2u) << "the escort came out; the player's ship and the one behind wait";

    std::ostringstream file;
    g->save(file);
    const std::string text = file.str();
    ASSERT_NE(text.find("<arrivalQueue>"), std::string::npos) << text;

    std::vector<char> buffer(text.begin(), text.end());
    buffer.push_back('\0');
    XmlDocument document;
    parseXmlDocument(document, buffer, "gate save");
    // The saved ships are still in the old gate's queue; a fresh world reads them back.
    delete world;
    // Replaces the fixture's world, so the tests' helpers work on the new one. The old gate and
    // ship pointers are dead from here on.
    world = new WorldManager(scene, tacticalScene, &events);
    Gate* copy = gate("Arrival");
    const size_t shipsBefore = world->getShips().size();
    copy->load(document.first_node("gate"));
    EXPECT_EQ(copy->getStatus(), GATE_ARRIVING);
    ASSERT_EQ(copy->getArrivalQueue().size(), 2u);
    // These are new objects built from the save, so they are compared by name and state, not by
    // address.
    Ship* restoredFlagship = copy->getArrivalQueue()[0];
    Ship* restoredWingman = copy->getArrivalQueue()[1];
    EXPECT_EQ(restoredFlagship->getName(), "Flagship");
    EXPECT_TRUE(restoredFlagship->isPlayerShip());
    EXPECT_EQ(restoredWingman->getName(), "Wingman");
    EXPECT_FLOAT_EQ(restoredWingman->getHealth(), 33.0f);
    EXPECT_EQ(world->getShips().size(), shipsBefore) << "still inside the gate, not on the map";
    EXPECT_EQ(world->findShipByName("Wingman"), nullptr);

    // They come out one by one, the player's ship first.
    for (int i = 0; i < 4000 && !copy->getArrivalQueue().empty(); ++i)
        world->update(1.0f / 60.0f);
    // The names can be found only now: a ship joins the world's list when it leaves the gate.
    EXPECT_NE(world->findShipByName("Flagship"), nullptr);
    EXPECT_NE(world->findShipByName("Wingman"), nullptr);
}

// Where an escort lands is fixed by the random draws in their order: the base point's side, its offset
// across and its offset back, then the escort's direction and its spacing.
TEST_F(GateTest, AnArrivingEscortLandsWhereTheDrawsInTheirOrderPutIt)
{
    // A turned gate shows whether the offset is turned with it; with the identity orientation a
    // missing rotation would go unnoticed.
    const Quaternion facing(Ogre::Degree(30), Vector3::UNIT_Y);
    Gate* g = gate("Arrival", Vector3(100, 200, 300), facing);
    Ship* escort = ship("Escort", "kvFighter", "player", Vector3(5000, 0, 0));
    // A reference to the world's own list. It is used again in the loop to take the escort out
    // after each arrival.
    auto& ships = const_cast<WorldManager::ObjectList&>(world->getShips());
    ships.erase(std::find(ships.begin(), ships.end(), escort));
    escort->detachFromWorld();

    for (const unsigned seed : {3u, 8u, 40u})
    {
        SCOPED_TRACE(seed);
        std::srand(seed);
        // One statement per draw fixes their order. As arguments of a single call they could be
        // evaluated in any order, and the numbers would land in the wrong places.
        const int side = randomSign();
        const int across = randomInt(50);
        const int back = randomInt(50);
        const int axis = randomInt(6);
        const int spacing = randomInt(10);
        // The order of the axes is part of what is tested, as the fourth draw is the index into
        // them and has to lie between 0 and 5.
        const Vector3 axes[] = {Vector3::UNIT_X, Vector3::NEGATIVE_UNIT_X, Vector3::UNIT_Y,
                                Vector3::NEGATIVE_UNIT_Y, Vector3::UNIT_Z, Vector3::NEGATIVE_UNIT_Z};
        // The sign applies to the draw across, not to the radius. With side -1, across 20, back
        // 10, axis 2 and spacing 4, the base point is (radius - 20, 0, -10) turned by the facing,
        // and the escort is its own radius + 19 above it. The last step is along a world axis and
        // is not turned.
        const Vector3 expected =
            g->getPosition() + facing * Vector3(g->getRadius() + static_cast<float>(side * across), 0,
                                                -static_cast<float>(back)) +
            axes[axis] * (escort->getRadius() + 15.0f + static_cast<float>(spacing));

        // The same seed again makes the gate draw the five numbers taken above. Any other use of
        // rand() before the arrival would shift them.
        std::srand(seed);
        std::vector<PhysicalObject*> travellers{escort};
        g->receiveArrivingShips(travellers);
        ASSERT_NE(world->findShipByName("Escort"), nullptr) << "an escort comes out at once";
        EXPECT_TRUE(escort->getPosition().positionEquals(expected, 1e-3f))
            << escort->getPosition() << " instead of " << expected;
        // The escort takes over the gate's facing, whichever axis it was moved along.
        EXPECT_TRUE(escort->getOrientation().equals(facing, Ogre::Degree(0.01f)));

        // Into the gate again for the next draw.
        ships.erase(std::find(ships.begin(), ships.end(), escort));
        escort->detachFromWorld();
    }
    // Out once more, so the world owns the escort again and deletes it with the rest.
    std::vector<PhysicalObject*> last{escort};
    g->receiveArrivingShips(last);
    EXPECT_NE(world->findShipByName("Escort"), nullptr);
}

TEST_F(GateTest, AnArrivalGateThatIsDestroyedLetsOutTheShipsStillInside)
{
    Gate* g = gate("Arrival");
    Ship* flagship = ship("Flagship", "kvCorvette", "player", Vector3(6000, 0, 0));
    Ship* wingman = ship("Wingman", "kvFighter", "player", Vector3(7000, 0, 0));
    flagship->setPlayerShip(true);
    // The player's ship is first, so nobody comes out early and both are inside when the gate is
    // destroyed.
    std::vector<PhysicalObject*> travellers{flagship, wingman};
    for (PhysicalObject* traveller : travellers)
    {
        auto& ships = const_cast<WorldManager::ObjectList&>(world->getShips());
        ships.erase(std::find(ships.begin(), ships.end(), traveller));
        traveller->detachFromWorld();
    }
    g->receiveArrivingShips(travellers);
    ASSERT_EQ(g->getArrivalQueue().size(), 2u);

    g->kill();
    EXPECT_EQ(world->getMessage(2), "Arrival has been destroyed!");
    // kill() lets the ships out itself, but the gate object lives on until the next world update,
    // so it can still be asked here.
    EXPECT_TRUE(g->getArrivalQueue().empty());
    // The pointers are compared to show that the same ships came back and no copies were made.
    EXPECT_EQ(world->findShipByName("Flagship"), flagship);
    EXPECT_EQ(world->findShipByName("Wingman"), wingman);
    EXPECT_NE(flagship->getSceneNode()->getParent(), nullptr) << "back in the scene";
    EXPECT_EQ(events.controlRestored, 1) << "the player flies the ship again";
    world->update(1.0f / 60.0f);
    EXPECT_EQ(world->findGateByName("Arrival"), nullptr) << "the gate itself is gone";
    // Deleting the gate must not take the released ships with it. From here on g no longer points
    // to a gate.
    EXPECT_EQ(world->findShipByName("Flagship"), flagship);
}
