// The stand-in gravity drive and afterburner on shipped ships: the stages, the cooldown, the burn and
// the recharge, and their save groups read back unchanged.
#include <sstream>
#include <vector>

#include <rapidxml/rapidxml.hpp>

#include "ShipFixture.h"
#include "common/StringId.h"
#include "common/XmlValues.h"
#include "ships/Afterburner.h"
#include "ships/GravityDrive.h"
#include "world/WorldManager.h"

using namespace shiptest;

namespace {

// Runs the reader on the saved text inside a "ship" element, as the ship's loader hands it over.
template <typename Read>
void readBack(const std::string& saved, Read read)
{
    // The loaders look for their group inside the ship element, so the saved fragment is wrapped
    // in one before parsing.
    std::string text = "<ship>" + saved + "</ship>";
    // The parser works in place on writable characters, which rules out handing it the string
    // itself.
    std::vector<char> buffer(text.begin(), text.end());
    // It also needs a terminating zero, which the copied range does not include.
    buffer.push_back('\0');
    rapidxml::xml_document<char> document;
    document.parse<0>(buffer.data());
    // The nodes point into the local buffer and document, so the reader must take what it needs
    // before this function returns.
    read(document.first_node());
}

} // namespace

// Puts a ship on a line of gravity hops and steps its drive or afterburner by hand. Because only
// the device is updated, position and speed are exactly what the test last set, and each threshold
// can be approached from a chosen side.
class StandInDrivesTest : public ShipFixture
{
protected:
    // Three gravity hops straight ahead: the near one is within reach, the middle one is the next hop.
    void layHops()
    {
        // Names and heights along Z are all that differ. The name matters, as a saved jump finds
        // its hop again by it.
        const auto hop = [this](const std::string& name, float z) {
            PhysicalObject* rock = world->spawnAsteroid(name, name, hashString("asteroidLarge"),
                                                        Ogre::Quaternion::IDENTITY, Ogre::Vector3(0, 0, z));
            EXPECT_NE(rock, nullptr);
            rock->setGravityHop(true);
            return rock;
        };
        nearHop = hop("Hop A", -200);
        nextHop = hop("Hop B", -6000);
        farHop = hop("Hop C", -12000);
    }

    // The drive's frame alone, with the ship moved and flying as given (no physics step runs here).
    static void driveFrame(Ship* ship, float z, float forwardSpeed)
    {
        // Successive calls pass a smaller z, which moves the ship nearer to the hops ahead. The
        // speed is negative for the same reason: forward is -Z.
        ship->setPosition(Ogre::Vector3(0, 0, z));
        ship->setLinearVelocity(0, 0, forwardSpeed);
        ship->getGravityDrive()->update(FRAME);
    }

    // Null until layHops has run, so tests that engage the drive must call it first.
    PhysicalObject* nearHop = nullptr;
    PhysicalObject* nextHop = nullptr;
    PhysicalObject* farHop = nullptr;
};

// Walks through a whole trip using multiples of the cruise speed: 3.5 starts the jump, 2.5 ends
// it, 2.0 is still braking and 1.4 switches the drive off.
TEST_F(StandInDrivesTest, GravityDriveSpoolsJumpsBrakesAndCoolsDown)
{
    layHops();
    Ship* ship = spawn("kvCorvette");
    GravityDrive* drive = ship->getGravityDrive();
    ASSERT_NE(drive, nullptr);
    const float cruise = ship->getMaxSpeed();

    EXPECT_FALSE(drive->engage(nullptr));
    EXPECT_FALSE(drive->engage(farHop)) << "not a hop the ship can reach next";
    ASSERT_TRUE(drive->engage(nextHop));
    EXPECT_TRUE(drive->isSpoolingUp());
    // Half the hop's radius plus 950: a radius of 100 would give 1000.
    EXPECT_FLOAT_EQ(drive->getStopDistance(), nextHop->getRadius() / 2.0f + 950.0f);

    // Too slow: the spool-up goes on.
    driveFrame(ship, -10.0f, -2.0f * cruise);
    EXPECT_TRUE(drive->isSpoolingUp());
    // Faster than three times cruise while closing in: the jump.
    driveFrame(ship, -20.0f, -3.5f * cruise);
    ASSERT_TRUE(drive->isJumping());
    EXPECT_EQ(drive->getStage(), 1);
    // Only the wanted speed is set at once. A cruise speed of 40 would give a target of -1000,
    // while the ship's actual speed stays what the test sets.
    EXPECT_FLOAT_EQ(ship->getTargetForwardSpeed(), -25.0f * cruise);
    // The cooldown is charged in full when the jump begins, not when it ends.
    EXPECT_FLOAT_EQ(drive->getCooldownRemaining(), drive->getCooldown());

    // Slower than three times cruise: the exit brakes with everything.
    driveFrame(ship, -30.0f, -2.5f * cruise);
    EXPECT_EQ(drive->getStage(), 2);
    EXPECT_TRUE(drive->isActive());
    driveFrame(ship, -40.0f, -2.0f * cruise);
    EXPECT_FLOAT_EQ(ship->getTargetForwardSpeed(), 0.0f);
    EXPECT_TRUE(drive->isActive()) << "still above one and a half times cruise";
    driveFrame(ship, -50.0f, -1.4f * cruise);
    EXPECT_FALSE(drive->isActive());
    // After braking towards 0 the drive hands the ship back at cruise speed, so it does not come
    // to a halt.
    EXPECT_FLOAT_EQ(ship->getTargetForwardSpeed(), -cruise);

    // The cooldown runs while idle; until it has, the drive refuses.
    EXPECT_FALSE(drive->engage(nextHop));
    // Idle updates count the cooldown down. The extra 0.1 second covers rounding in the summed
    // steps.
    for (float t = 0.0f; t < drive->getCooldown() + 0.1f; t += 0.1f)
        drive->update(0.1f);
    EXPECT_TRUE(drive->engage(nextHop));
    drive->stop();
    EXPECT_FALSE(drive->isActive()) << "a stop while spooling up ends the drive at once";
}

TEST_F(StandInDrivesTest, GravityDriveNeverJumpsWithinReachOfItsHopAndSavesOnlyWhileEngaged)
{
    layHops();
    Ship* ship = spawn("kvCorvette");
    GravityDrive* drive = ship->getGravityDrive();
    ASSERT_NE(drive, nullptr);
    const float cruise = ship->getMaxSpeed();
    std::ostringstream idle;
    // An idle drive writes nothing at all, not even an empty group.
    drive->saveXml(idle);
    EXPECT_TRUE(idle.str().empty());

    ASSERT_TRUE(drive->engage(nextHop));
    // The ship is 800 and then 700 from the hop's centre at -6000, both below 950. At four times
    // cruise it is fast enough, so the distance alone holds the jump back.
    driveFrame(ship, -5200.0f, -4.0f * cruise);
    driveFrame(ship, -5300.0f, -4.0f * cruise);
    EXPECT_TRUE(drive->isSpoolingUp()) << "within 950 of the hop the jump never starts";

    // A jump in progress reads back as a jump, toward the same hop.
    drive->stop();
    ship->setPosition(Ogre::Vector3::ZERO);
    // Engaging again works at once because the first attempt never jumped and so charged no
    // cooldown.
    ASSERT_TRUE(drive->engage(nextHop));
    driveFrame(ship, -10.0f, -3.5f * cruise);
    driveFrame(ship, -20.0f, -3.5f * cruise);
    ASSERT_TRUE(drive->isJumping());
    std::ostringstream saved;
    drive->saveXml(saved);
    EXPECT_NE(saved.str().find("Hop B"), std::string::npos);

    Ship* copy = spawn("kvCorvette", "Copy", "player", Ogre::Vector3(0, 3000, 0));
    readBack(saved.str(), [copy](XmlNode* ship) { copy->getGravityDrive()->loadXml(ship); });
    EXPECT_TRUE(copy->getGravityDrive()->isJumping());
    EXPECT_EQ(copy->getGravityDrive()->getHop(), nextHop);
    // Loading must also restore the wanted speed, or the copy would be in the jump stage without
    // accelerating.
    EXPECT_FLOAT_EQ(copy->getTargetForwardSpeed(), -25.0f * copy->getMaxSpeed());
    std::ostringstream again;
    copy->getGravityDrive()->saveXml(again);
    // Saving the copy gives the same text, which catches values that were written but not read
    // back.
    EXPECT_EQ(again.str(), saved.str());
}

TEST_F(StandInDrivesTest, AHopThatLeavesTheWorldEndsTheJumpInsteadOfBeingChased)
{
    layHops();
    Ship* ship = spawn("kvCorvette");
    GravityDrive* drive = ship->getGravityDrive();
    ASSERT_NE(drive, nullptr);
    const float cruise = ship->getMaxSpeed();
    ASSERT_TRUE(drive->engage(nextHop));
    driveFrame(ship, -10.0f, -3.5f * cruise);
    driveFrame(ship, -20.0f, -3.5f * cruise);
    ASSERT_TRUE(drive->isJumping());
    // From here on the fixture's pointer is stale; the test only asks the drive what it still
    // holds.
    world->destroyObject(nextHop, true, false);
    driveFrame(ship, -30.0f, -3.5f * cruise);
    EXPECT_EQ(drive->getHop(), nullptr);
    EXPECT_EQ(drive->getStage(), 2) << "the exit brakes the ship";
    // Cruise speed is below the one and a half times limit, so this frame completes the exit
    // normally.
    driveFrame(ship, -40.0f, -cruise);
    EXPECT_FALSE(drive->isActive());
}

TEST_F(StandInDrivesTest, AfterburnerBurnsItsCapacityAndRechargesAfterAPause)
{
    Ship* ship = spawn("kvFighter");
    Afterburner* burner = ship->getAfterburner();
    ASSERT_NE(burner, nullptr);
    const ShipDefinition* definition = ship->getShipDefinition();
    EXPECT_FLOAT_EQ(burner->getMaxCapacity(), definition->afterburnerCapacity);
    // Recharge is given in the data as a time: a capacity of 6 and a recharge of 12 would give 0.5
    // per second. The boost is negative because it pushes forward.
    EXPECT_FLOAT_EQ(burner->getRechargeRate(), definition->afterburnerCapacity / definition->afterburnerRecharge);
    EXPECT_FLOAT_EQ(burner->getBoost(), -ship->getMaxSpeed() * definition->afterburnerMultiplier);

    // A plain engage lasts 0.2 s unless repeated.
    burner->engage();
    EXPECT_TRUE(burner->isActive());
    EXPECT_TRUE(ship->isAfterburnerBurning());
    for (int i = 0; i < 15; ++i)
        burner->update(FRAME);
    EXPECT_FALSE(burner->isActive());
    EXPECT_FALSE(ship->isAfterburnerBurning());

    // Held every frame it burns the whole capacity, then rests; the recharge waits for the pause.
    float burned = 0.0f;
    // The limit of 10 seconds ends the loop even if the burner never runs dry.
    while (burned < 10.0f)
    {
        // Repeated before each update, since a single engage would run out after 0.2 seconds with
        // capacity left.
        burner->engage();
        burner->update(FRAME);
        burned += FRAME;
        if (!burner->isActive())
            break;
    }
    // Capacity is counted in seconds of burning, so the time measured is what the short burn above
    // left over. The tolerance allows for that burn's exact length.
    EXPECT_NEAR(burned, burner->getMaxCapacity() - 0.25f, 0.1f) << "what the first burn left";
    EXPECT_FLOAT_EQ(burner->getCapacity(), 0.0f);
    burner->engage();
    EXPECT_FALSE(burner->isActive()) << "below 0.3 it does not light";
    for (int i = 0; i < 12; ++i)
        burner->update(FRAME);
    EXPECT_FLOAT_EQ(burner->getCapacity(), 0.0f) << "no recharge during the pause";
    for (int i = 0; i < 60; ++i)
        burner->update(FRAME);
    // After the pause, sixty frames bring back about one second's worth of recharge; the tolerance
    // covers the frames still lost to waiting.
    EXPECT_NEAR(burner->getCapacity(), burner->getRechargeRate(), 0.05f);
}

TEST_F(StandInDrivesTest, AFullSequenceBurnsUntilEmptyAndResumesFromASave)
{
    Ship* ship = spawn("kvFighter");
    Afterburner* burner = ship->getAfterburner();
    ASSERT_NE(burner, nullptr);
    // The result reads the other way round from the drive's engage: false means the sequence
    // started, true that it was refused.
    EXPECT_FALSE(burner->engageFullSequence());
    EXPECT_TRUE(burner->isFullSequence());
    // Thirty frames last longer than a plain engage would, so a burner still active must be
    // running on the sequence.
    for (int i = 0; i < 30; ++i)
        burner->update(FRAME);
    EXPECT_TRUE(burner->isActive()) << "no further engage needed";

    std::ostringstream saved;
    burner->saveXml(saved);
    Ship* copy = spawn("kvFighter", "Copy", "player", Ogre::Vector3(0, 3000, 0));
    readBack(saved.str(), [copy](XmlNode* ship) { copy->getAfterburner()->loadXml(ship); });
    Afterburner* resumed = copy->getAfterburner();
    EXPECT_TRUE(resumed->isActive());
    EXPECT_TRUE(resumed->isFullSequence());
    EXPECT_FLOAT_EQ(resumed->getCapacity(), burner->getCapacity());
    EXPECT_FLOAT_EQ(resumed->getTimeAfterLastFire(), burner->getTimeAfterLastFire());
    std::ostringstream again;
    resumed->saveXml(again);
    EXPECT_EQ(again.str(), saved.str());

    float burned = 0.0f;
    while (resumed->isActive() && burned < 10.0f)
    {
        resumed->update(FRAME);
        burned += FRAME;
    }
    // The first burner has not been updated since the save, so its capacity still equals what the
    // copy started with. Two frames of tolerance allow for the last partial step.
    EXPECT_NEAR(burned, burner->getCapacity(), 2.0f * FRAME) << "the saved capacity, to the end";
}

TEST_F(StandInDrivesTest, NeitherEngageWorksDuringAGravityJump)
{
    layHops();
    Ship* ship = spawn("kvCorvette");
    // The corvette carries both devices, which the test needs; either one missing ends it here.
    ASSERT_TRUE(ship->getGravityDrive() && ship->getAfterburner());
    const float cruise = ship->getMaxSpeed();
    ASSERT_TRUE(ship->getGravityDrive()->engage(nextHop));
    driveFrame(ship, -10.0f, -3.5f * cruise);
    driveFrame(ship, -20.0f, -3.5f * cruise);
    ASSERT_TRUE(ship->getGravityDrive()->isJumping());
    ship->getAfterburner()->engage();
    EXPECT_FALSE(ship->getAfterburner()->isActive());
    // True is the refusal here, so the check after it confirms that the burner really stayed off.
    EXPECT_TRUE(ship->getAfterburner()->engageFullSequence()) << "refused";
    EXPECT_FALSE(ship->getAfterburner()->isActive());
}
