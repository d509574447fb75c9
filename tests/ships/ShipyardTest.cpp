// The shipyard on its own: buildable list, payment at the start of production, the manufacturing timer,
// cancelling, the queued cost and the "shipyard" save group.
#include <sstream>

#include <gtest/gtest.h>

#include "SaveDriver.h"
#include "WorldFixture.h"
#include "common/StringId.h"
#include "data/DefinitionManager.h"
#include "data/ShipDefinition.h"
#include "ships/Base.h"
#include "ships/Shipyard.h"

using worldtest::gameDefinitions;

namespace {

// Exercises a Shipyard and the Base that pays for it, with no station or launcher around them.
// Ships enter the queue if they are on the buildable list, and update takes the first one as soon
// as the base can pay, reports the start through its second argument and returns true when the
// timer has run out. Cancelling works the other way, from the end of the queue to the ship in
// production. Expected amounts come from the loaded ship definitions, so the tests follow changes
// in the game data.
const ShipDefinition* ship(const char* id) { return gameDefinitions().getShip(hashString(id)); }

// Sets the crew limit to 1000 before the crew, since a new base is otherwise left as it was
// constructed. Calling it again overwrites the stocks and does not add to them.
void stock(Base& base, int energy, int food, int ore, int crew)
{
    base.energy = energy;
    base.food = food;
    base.ore = ore;
    base.maxBaseCrew = 1000;
    base.setBaseCrew(crew);
}

// Runs the yard at a fixed step until a ship is finished or the time is up; the seconds it took.
float runUntilBuilt(Shipyard& yard, float limit, float dt = 0.5f)
{
    // Update needs somewhere to report a start, but callers of this helper learn only about the
    // finish.
    bool started = false;
    for (float t = dt; t <= limit; t += dt)
        if (yard.update(dt, started))
            return t;
    // A negative time marks a yard that finished nothing within the limit, which no successful run
    // can return.
    return -1.0f;
}

} // namespace

// Four IDs go in and two ships come out: the unknown name is skipped and the second frigate is
// dropped, while the order of the rest is kept.
TEST(Shipyard, KeepsOnlyKnownShipsOnceInListOrder)
{
    Base base("Alpha");
    Shipyard yard(&base, {hashString("kvFrigate"), hashString("noSuchShip"), hashString("kvOreDrone"),
                          hashString("kvFrigate")});
    ASSERT_EQ(yard.getBuildableShips().size(), 2u);
    EXPECT_EQ(yard.getBuildableShips()[0], ship("kvFrigate"));
    EXPECT_EQ(yard.getBuildableShips()[1], ship("kvOreDrone"));

    // A second unlock of the same ship (research, reward, capture) lists it once.
    yard.addBuildableShip(ship("kvCorvette"));
    yard.addBuildableShip(ship("kvCorvette"));
    // Null is ignored, so the list grows by the corvette alone, from 2 to 3.
    yard.addBuildableShip(nullptr);
    EXPECT_EQ(yard.getBuildableShips().size(), 3u);

    EXPECT_FALSE(yard.queueShip(nullptr));
    // The carrier is a real ship but not on this yard's list, so it is refused just as null is.
    EXPECT_FALSE(yard.queueShip(ship("kvCarrier")));
    EXPECT_TRUE(yard.queueShip(ship("kvCorvette")));
    EXPECT_EQ(yard.getQueue().size(), 1u);
}

TEST(Shipyard, PaysAtTheStartAndFinishesWhenTheTimerRunsOut)
{
    Base base("Alpha");
    const ShipDefinition* drone = ship("kvOreDrone");
    const BuildCost& cost = drone->cost;
    // Makes sure that the first update of half a second cannot already finish the drone.
    ASSERT_GT(cost.buildTime, 1.0f);
    stock(base, 1000, 500, 1000, 100);
    Shipyard yard(&base, {hashString("kvOreDrone")});
    EXPECT_EQ(yard.getStatusText(), "Idle...");
    EXPECT_TRUE(yard.canAfford(drone));
    ASSERT_TRUE(yard.queueShip(drone));

    bool started = false;
    // Starting and counting happen in the same call: the base pays and half a second is taken off
    // at once. The return value stays false because nothing is finished yet.
    EXPECT_FALSE(yard.update(0.5f, started));
    EXPECT_TRUE(started);
    EXPECT_TRUE(yard.isBuilding());
    EXPECT_EQ(base.energy, 1000 - cost.energy);
    EXPECT_EQ(base.food, 500 - cost.food);
    EXPECT_EQ(base.ore, 1000 - cost.ore);
    EXPECT_EQ(base.getTotalCrew(), 100 - cost.crew);
    // The short text shows the full build time, while the status line below shows what remains.
    EXPECT_EQ(yard.getStatusText(), "Building... " + formatReal(cost.buildTime));
    std::vector<std::string> lines;
    yard.getStatusLines(lines);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "Building: " + drone->name + " " + formatReal(cost.buildTime - 0.5f));

    // The timer counts down past zero before the ship is reported: one more frame than buildTime / dt.
    const float seconds = runUntilBuilt(yard, cost.buildTime + 5.0f);
    // For a build time of 10, the first update left 9.5. Nineteen more steps reach 0 and the
    // twentieth goes below it, so the helper returns 10. Equality needs a build time that is a
    // multiple of the 0.5 step.
    EXPECT_FLOAT_EQ(seconds, cost.buildTime);
    EXPECT_EQ(yard.getBuiltCount(), 1);
    EXPECT_FALSE(yard.isBuilding());
    EXPECT_TRUE(yard.isIdle());
    // The finished ship stays readable here, so isBuilding, not this pointer, tells whether
    // production is running.
    EXPECT_EQ(yard.getCurrentShip(), drone);
}

// The frigate at the head is too dear, and the drone behind it must wait although the stock would
// cover it exactly. The yard neither skips ahead nor takes part of a price.
TEST(Shipyard, AShipTheBaseCannotPayBlocksTheQueue)
{
    Base base("Alpha");
    const ShipDefinition* frigate = ship("kvFrigate");
    const ShipDefinition* drone = ship("kvOreDrone");
    // Enough for the drone, not for the frigate.
    stock(base, drone->cost.energy, drone->cost.food, drone->cost.ore, drone->cost.crew);
    Shipyard yard(&base, {hashString("kvFrigate"), hashString("kvOreDrone")});
    yard.queueShip(frigate);
    yard.queueShip(drone);

    // Starts as true so that the false checked below must have been written by update.
    bool started = true;
    for (int i = 0; i < 10; ++i)
        EXPECT_FALSE(yard.update(1.0f, started));
    EXPECT_FALSE(started);
    EXPECT_FALSE(yard.isBuilding());
    EXPECT_EQ(yard.getQueue().size(), 2u);
    EXPECT_EQ(base.energy, drone->cost.energy);

    // Nothing has to be queued again; the next update finds the stock sufficient and starts the
    // frigate.
    stock(base, 100000, 100000, 100000, 500);
    yard.update(1.0f, started);
    EXPECT_TRUE(started);
    EXPECT_EQ(yard.getCurrentShip(), frigate);
    ASSERT_EQ(yard.getQueue().size(), 1u);
    EXPECT_EQ(yard.getQueue().front(), drone);
}

TEST(Shipyard, CancelDropsTheLastQueuedThenRefundsProductionOnce)
{
    Base base("Alpha");
    const ShipDefinition* frigate = ship("kvFrigate");
    const ShipDefinition* drone = ship("kvOreDrone");
    stock(base, 5000, 5000, 5000, 200);
    Shipyard yard(&base, {hashString("kvFrigate"), hashString("kvOreDrone")});
    yard.queueShip(frigate);
    yard.queueShip(drone);
    bool started = false;
    // Starts and pays for the frigate, leaving the drone alone in the queue. The cancel calls
    // below rely on that split.
    yard.update(0.1f, started);
    ASSERT_TRUE(yard.isBuilding());

    yard.cancelLastQueued(); // the unpaid drone goes; nothing comes back
    EXPECT_TRUE(yard.getQueue().empty());
    EXPECT_TRUE(yard.isBuilding());
    EXPECT_EQ(base.ore, 5000 - frigate->cost.ore);

    yard.cancelLastQueued(); // the frigate in production is refunded in full, its crew too
    EXPECT_FALSE(yard.isBuilding());
    EXPECT_EQ(base.energy, 5000);
    EXPECT_EQ(base.food, 5000);
    EXPECT_EQ(base.ore, 5000);
    EXPECT_EQ(base.getTotalCrew(), 200);

    // With nothing queued or in production a further call must change nothing, or the same ship
    // would be refunded twice.
    yard.cancelLastQueued();
    EXPECT_EQ(base.energy, 5000);
    EXPECT_EQ(base.getTotalCrew(), 200);
}

TEST(Shipyard, QueuedCostCountsFoodAndRandomPickStaysInClass)
{
    Base base("Alpha");
    Shipyard yard(&base, {hashString("kvFrigate"), hashString("kvOreDrone"), hashString("kvCorvette")});
    const ShipDefinition* frigate = ship("kvFrigate");
    const ShipDefinition* drone = ship("kvOreDrone");
    yard.queueShip(frigate);
    yard.queueShip(drone);
    int energy = 0, food = 0, ore = 0, crew = 0;
    // Both ships are still in the queue because update was never called, so the sums cover the two
    // of them. The base has no stock and needs none, as nothing is paid here.
    yard.getQueuedCost(energy, food, ore, crew);
    EXPECT_EQ(energy, frigate->cost.energy + drone->cost.energy);
    EXPECT_EQ(food, frigate->cost.food + drone->cost.food);
    EXPECT_GT(food, 0);
    EXPECT_EQ(ore, frigate->cost.ore + drone->cost.ore);
    EXPECT_EQ(crew, frigate->cost.crew + drone->cost.crew);

    std::srand(7);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(yard.randomBuildableOfClass(frigate->shipClass), frigate);
    // No listed ship has the carrier's class; the answer is null, which callers have to handle.
    EXPECT_EQ(yard.randomBuildableOfClass(ship("kvCarrier")->shipClass), nullptr);
}

TEST(Shipyard, SaveKeepsProductionTimerCountAndQueue)
{
    Base base("Alpha");
    stock(base, 5000, 5000, 5000, 200);
    Shipyard yard(&base, {hashString("kvFrigate"), hashString("kvOreDrone"), hashString("kvCorvette")});
    yard.queueShip(ship("kvFrigate"));
    bool started = false;
    // Finishes one frigate first, so the saved count is 1 and can be told apart from a new yard's.
    runUntilBuilt(yard, 1000.0f);
    yard.queueShip(ship("kvCorvette"));
    yard.update(3.0f, started);
    yard.update(3.0f, started);
    // Queued after the corvette has started, so these two are still waiting when the yard is
    // saved.
    yard.queueShip(ship("kvOreDrone"));
    yard.queueShip(ship("kvFrigate"));
    ASSERT_TRUE(yard.isBuilding());

    std::ostringstream file;
    // The yard writes only its own group, and load expects the element around that group, so the
    // test supplies one.
    file << "<owner>\n";
    yard.save(file);
    file << "</owner>\n";
    worldtest::SaveDocument saved(file.str());

    Base other("Beta"); // empty: loading pays nothing
    // Lists just the ore drone, yet the corvette and the frigate must load: ships from a save are
    // not checked against the buildable list.
    Shipyard loaded(&other, {hashString("kvOreDrone")});
    XmlNode* owner = saved.document.first_node("owner");
    loaded.load(owner);
    EXPECT_TRUE(loaded.isBuilding());
    EXPECT_EQ(loaded.getCurrentShip(), ship("kvCorvette"));
    EXPECT_FLOAT_EQ(loaded.getManufacturingTimer(), yard.getManufacturingTimer());
    EXPECT_EQ(loaded.getBuiltCount(), 1);
    ASSERT_EQ(loaded.getQueue().size(), 2u);
    EXPECT_EQ(loaded.getQueue()[0], ship("kvOreDrone"));
    EXPECT_EQ(loaded.getQueue()[1], ship("kvFrigate"));
    // Once load has run, no shipID node may be left under the queue group.
    EXPECT_EQ(owner->first_node("shipyard")->first_node("queue")->first_node("shipID"), nullptr);

    // A ship whose production came from the save counts when it is finished.
    EXPECT_GT(runUntilBuilt(loaded, 1000.0f), 0.0f);
    // The run stops at the first finished ship, so the queued drone, which the empty base could
    // not pay for, does not matter.
    EXPECT_EQ(loaded.getBuiltCount(), 2);
}
