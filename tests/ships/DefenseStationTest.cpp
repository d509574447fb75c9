// The defence station: turrets from its mounts as soon as it is finished, the hostile ship it takes
// as target (within 1250, not a commanded target's replacement), and the mining platform's rule.
#include <cmath>
#include <memory>

#include "StationTestFixture.h"
#include "data/DefinitionManager.h"
#include "data/StationDefinition.h"
#include "ships/DefenseStation.h"
#include "weapons/Turret.h"

using namespace stationtest;

namespace {

// Builds guards from the shipped data and miners from a changed copy of it, and places rocks
// around them. The two turret checks below look at what each turret aims at, not at what it hits.
class DefenseStationTest : public StationFixture
{
protected:
    DefenseStation* spawnGuard(const std::string& name, const Ogre::Vector3& at)
    {
        // The cast gives null if the data made another kind of station. This is an EXPECT because
        // an ASSERT cannot be used in a function that returns a value.
        auto* guard = dynamic_cast<DefenseStation*>(spawnStation("kvDefenseStation", name, true, "", "player", at));
        EXPECT_NE(guard, nullptr);
        return guard;
    }
    // The shipped defence station made a mining platform.
    DefenseStation* makeMiner(const std::string& name, const Ogre::Vector3& at)
    {
        // A copy, because the manager's record is shared: setting the flag on the original would
        // turn the guards of other tests into miners as well.
        auto record = std::make_unique<StationDefinition>(*DefinitionManager::getSingletonPtr()->getStation(
            hashString("kvDefenseStation")));
        record->bMiningPlatform = true;
        auto* miner = new DefenseStation(world, name, name, nullptr, record.get(), true, Ogre::Quaternion::IDENTITY,
                                         at, hashString("player"));
        // The station was given the bare record pointer. Moving the owner into the fixture's list
        // keeps the record alive at the same address after this function returns.
        records.push_back(std::move(record));
        objects.emplace_back(miner);
        return miner;
    }
    PhysicalObject* rock(const char* asteroidID, const Ogre::Vector3& at)
    {
        // The running number keeps names apart when the same kind of asteroid is asked for more
        // than once.
        const std::string name = std::string(asteroidID) + std::to_string(++rocks);
        PhysicalObject* made = world->spawnAsteroid(name, name, hashString(asteroidID), Ogre::Quaternion::IDENTITY, at);
        EXPECT_NE(made, nullptr);
        return made;
    }
    // Ore asteroids on a circle of the radius around the point, each at its own angle.
    void oreAround(const Ogre::Vector3& centre, float radius, int count)
    {
        for (int i = 0; i < count; ++i)
        {
            // The counter runs on between calls, so a later rock does not land on an earlier one:
            // ten rocks take steps 1 to 10 of 23, and the next call starts at step 11. After 23
            // rocks the angles repeat.
            const float angle = 2.0f * Ogre::Math::PI * static_cast<float>(++oreSpots) / 23.0f;
            // The offset is slightly longer than the radius because of its height: sqrt(1 + 0.09)
            // is about 1.04, so a radius of 1.5 ranges puts the rock about 1.57 ranges away.
            rock("asteroidOre", centre + Ogre::Vector3(std::cos(angle), 0.3f, std::sin(angle)) * radius);
        }
    }
    static bool allTurretsOn(const DefenseStation* station, const PhysicalObject* target)
    {
        for (const Turret* turret : station->getTurrets())
            if (turret->getTarget() != target || !turret->isTargetByCommand())
                return false;
        // A station without turrets passes the loop untouched; this makes it fail instead of
        // counting as aimed.
        return !station->getTurrets().empty();
    }
    static bool noTurretOn(const DefenseStation* station, const PhysicalObject* target)
    {
        for (const Turret* turret : station->getTurrets())
            if (turret->getTarget() == target)
                return false;
        return true;
    }

    int rocks = 0;
    int oreSpots = 0;
};

} // namespace

TEST_F(DefenseStationTest, FinishedStationHasItsTurretsBeforeItsFirstFrame)
{
    DefenseStation* guard = spawnGuard("Guard", Ogre::Vector3::ZERO);
    const std::vector<TurretMount>& mounts = guard->getStationDefinition()->turrets;
    ASSERT_EQ(guard->getTurrets().size(), mounts.size());
    EXPECT_EQ(guard->getTurrets().front()->getName(), "Guardt0");
    EXPECT_GT(guard->getMaxTurretRange(), 0.0f);

    DefenseStation* growing = dynamic_cast<DefenseStation*>(
        spawnStation("kvDefenseStation", "Growing", false, "", "player", Ogre::Vector3(5000, 0, 0)));
    EXPECT_TRUE(growing->getTurrets().empty());
    // One second more than the build needs, so that finishing falls inside the run whatever the
    // step adds up to.
    run(growing, growing->getBuildTimeLeft() + 1.0f);
    EXPECT_EQ(growing->getTurrets().size(), mounts.size());
}

TEST_F(DefenseStationTest, EngagesAHostileShipAt1200ButNotAt1300)
{
    struct Case
    {
        float distance;
        bool engaged;
    };
    int index = 0;
    // The two distances lie 50 to either side of the 1250 limit.
    for (const Case& c : {Case{1200.0f, true}, Case{1300.0f, false}})
    {
        SCOPED_TRACE(c.distance);
        // Each pair sits 100000 from the other, so the raider of the first case cannot be picked
        // up by the guard of the second.
        const Ogre::Vector3 at(0, 0, 100000.0f * static_cast<float>(++index));
        DefenseStation* guard = spawnGuard("Guard" + std::to_string(index), at);
        Ship* raider = spawn("kvFighter", "Raider" + std::to_string(index), "pirates", at + Ogre::Vector3(c.distance, 0, 0));
        guard->update(STEP);
        EXPECT_EQ(guard->getTarget(), c.engaged ? raider : nullptr);
        EXPECT_EQ(guard->hasTargetFlag(), c.engaged);
        EXPECT_EQ(guard->isHostileNear(), c.engaged);
    }
}

TEST_F(DefenseStationTest, CommandedTargetStaysUntilCleared)
{
    DefenseStation* guard = spawnGuard("Guard", Ogre::Vector3::ZERO);
    Ship* far = spawn("kvFighter", "Far", "pirates", Ogre::Vector3(5000, 0, 0));
    guard->setTarget(far, true);
    // Near enough for the station to choose by itself, which is what it does once the command is
    // cleared. The far ship, at 5000, can only be held by command.
    Ship* near = spawn("kvFighter", "Near", "pirates", Ogre::Vector3(600, 0, 0));
    run(guard, 3.0f);
    EXPECT_EQ(guard->getTarget(), far);
    EXPECT_TRUE(guard->isTargetByCommand());
    guard->clearTarget();
    run(guard, 1.1f);
    EXPECT_EQ(guard->getTarget(), near);
    EXPECT_FALSE(guard->isTargetByCommand());
}

TEST_F(DefenseStationTest, TakesOnlyShipsOfOtherFactionsAsTargets)
{
    DefenseStation* guard = spawnGuard("Guard", Ogre::Vector3::ZERO);
    Station* neighbour = spawnStation("kvTransferPlatform", "Neighbour", true, "", "pirates", Ogre::Vector3(3000, 0, 0));
    // Three different grounds for refusal: an asteroid, a station of another faction, and a ship
    // of the guard's own faction. Each is tried by command, so a command does not override the
    // rule.
    const PhysicalObject* refused[] = {
        rock("asteroidLarge", Ogre::Vector3(0, 2000, 0)),
        neighbour,
        spawn("kvFighter", "Friend", "player", Ogre::Vector3(0, 0, 800)),
    };
    for (const PhysicalObject* object : refused)
    {
        SCOPED_TRACE(object->getName());
        // The cast is needed because the list holds const pointers while setTarget wants a
        // changeable object.
        guard->setTarget(const_cast<PhysicalObject*>(object), true);
        EXPECT_FALSE(guard->hasTargetFlag());
    }
    Ship* raider = spawn("kvFighter", "Raider", "pirates", Ogre::Vector3(0, 0, -800));
    guard->setTarget(raider, true);
    EXPECT_EQ(guard->getTarget(), raider);
    // A null target clears the current one even though that was set by command and this call is
    // not one.
    guard->setTarget(nullptr, false);
    EXPECT_FALSE(guard->hasTargetFlag());
}

TEST_F(DefenseStationTest, MiningPlatformMinesWhileTenOreRocksLieNearAndStopsAtEleven)
{
    DefenseStation* miner = makeMiner("Miner", Ogre::Vector3::ZERO);
    // Distances are set as parts of the real range, so the test still holds when the turret data
    // changes.
    const float range = miner->getMaxTurretRange();
    ASSERT_GT(range, 0.0f);
    PhysicalObject* target = rock("asteroidLarge", Ogre::Vector3(range * 0.5f, 0, 0));
    // Beyond the turrets' range but inside twice of it: these rocks count as loose ore without
    // being in reach of the turrets.
    oreAround(Ogre::Vector3::ZERO, range * 1.5f, 10);

    miner->update(STEP);
    EXPECT_TRUE(allTurretsOn(miner, target)) << "10 ore rocks within twice the range";

    oreAround(Ogre::Vector3::ZERO, range * 1.5f, 1);
    // The update above made a check at once. 2.8 s later the next is not yet due, so the eleventh
    // rock has no effect; the further 0.5 s makes 3.3 s and passes it.
    run(miner, 2.8f);
    EXPECT_TRUE(allTurretsOn(miner, target)) << "the next check comes 3 s after the last";
    run(miner, 0.5f);
    EXPECT_TRUE(noTurretOn(miner, target)) << "11 ore rocks: enough loose ore";
}

TEST_F(DefenseStationTest, MiningPlatformLeavesTheRocksWhileAHostileIsNear)
{
    DefenseStation* miner = makeMiner("Miner", Ogre::Vector3::ZERO);
    const float range = miner->getMaxTurretRange();
    PhysicalObject* target = rock("asteroidLarge", Ogre::Vector3(range * 0.5f, 0, 0));
    // Inside the 1250 at which a hostile counts as near. The rock at half range would be mined
    // otherwise, as the test before shows.
    spawn("kvFighter", "Raider", "pirates", Ogre::Vector3(0, 0, 1000));
    miner->update(STEP);
    EXPECT_TRUE(miner->isHostileNear());
    EXPECT_TRUE(noTurretOn(miner, target));
}

TEST_F(DefenseStationTest, MiningPlatformIgnoresRocksBeyondItsTurretRange)
{
    DefenseStation* miner = makeMiner("Miner", Ogre::Vector3::ZERO);
    const float range = miner->getMaxTurretRange();
    // Just outside the range, with no ore rocks and no hostile around, so distance is the one
    // thing that keeps the turrets off it.
    PhysicalObject* target = rock("asteroidLarge", Ogre::Vector3(range * 1.1f, 0, 0));
    miner->update(STEP);
    EXPECT_TRUE(noTurretOn(miner, target));
}
