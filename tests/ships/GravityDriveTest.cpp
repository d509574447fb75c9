// The gravity drive: its stages and cooldown with the jump's sound and tunnel, a real flight across a
// shipped map and back, a hop saved in mid-jump that loads and finishes, and saves whose hop is gone.
#include <algorithm>
#include <sstream>
#include <vector>

#include <OgreSceneNode.h>

#include "DriveTestSupport.h"
#include "SaveDriver.h"
#include "common/Files.h"
#include "common/StringId.h"
#include "common/XmlValues.h"
#include "data/ShipDefinition.h"
#include "ships/GravityDrive.h"
#include "sound/SoundObject.h"
#include "world/WorldManager.h"

using namespace shiptest;
using namespace worldtest;

// Tests the drive at two levels. driveFrame and jump feed it positions and speeds by hand, for
// exact checks of each stage; loadMap, fly and hopTo let the world move the ship under physics.
// Stage 0 is the spool-up, 1 the jump and 2 the exit.
class GravityDriveTest : public DriveFixture
{
protected:
    // Three gravity hops straight ahead: the near one is within reach, the middle one is the next hop.
    void layHops()
    {
        // Ships face along -z, so a hop that lies ahead has a negative z. The flag is what turns
        // an ordinary asteroid into a hop.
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
        // Both values are set just before the update, so the drive sees exactly these. Forward
        // speed is negative: -3.5 times cruise means fast ahead.
        ship->setPosition(Ogre::Vector3(0, 0, z));
        ship->setLinearVelocity(0, 0, forwardSpeed);
        ship->getGravityDrive()->update(FRAME);
    }

    // Engaged toward nextHop and carried into the jump by hand.
    void jump(Ship* ship)
    {
        const float cruise = ship->getMaxSpeed();
        ASSERT_TRUE(ship->getGravityDrive()->engage(nextHop));
        // Two frames, so that the drive can see the hop come closer: the distance goes from 5990
        // to 5980. The speed of 3.5 times cruise is above the 3 times that a jump needs.
        driveFrame(ship, -10.0f, -3.5f * cruise);
        driveFrame(ship, -20.0f, -3.5f * cruise);
        ASSERT_TRUE(ship->getGravityDrive()->isJumping());
    }

    void loadMap(const std::string& name)
    {
        // The parser works inside this buffer and the document's nodes point into it, so the
        // buffer must live as long as the map is read.
        std::vector<char> buffer = readTextFile("Data/MainGame", name);
        XmlDocument map;
        parseXmlDocument(map, buffer, name);
        ASSERT_TRUE(world->loadMap(&map, name));
        // Only the travelling ship flies here: nobody shoots at it or crosses its path.
        while (!world->getShips().empty())
            world->destroyObject(world->getShips().front(), true, true);
        while (!world->getStations().empty())
            world->destroyObject(world->getStations().front(), true, true);
    }

    // A new world on the same scenes, as a game that loads a save builds one.
    void freshWorld()
    {
        // The old world goes first, since both use the same scenes and their objects would share
        // names. Pointers to ships, rocks or drives of the old world are dead from here on and
        // must be looked up again.
        delete world;
        world = nullptr;
        // Replaced only after the old world is gone, which may still hold the previous recorder.
        // The fixture owns it, so it outlives this call together with the new world.
        freshEvents = std::make_unique<EventRecorder>();
        world = new WorldManager(scene, tacticalScene, freshEvents.get());
    }

    // What fly measured: the highest stage seen, the highest speed ahead as a positive number, and
    // the time flown.
    struct Flight
    {
        int highestStage = 0;
        float topSpeed = 0.0f;
        float seconds = 0.0f;
    };

    // Flies the engaged drive to its end, the way a travel order does: aimed at the hop, at travel
    // speed while spooling up, and left to the drive from the jump on. Fixed frames, physics included.
    Flight fly(Ship* ship, float limit = 60.0f)
    {
        GravityDrive* drive = ship->getGravityDrive();
        Flight flight;
        // Ends when the drive does or when the time is up. The caller must check isActive to know
        // which of the two it was.
        while (drive->isActive() && flight.seconds < limit)
        {
            // The hop can vanish while the drive is still active, for it then brakes out without
            // one.
            if (PhysicalObject* hop = drive->getHop())
                ship->turnTowardPoint(hop->getPosition());
            // From the jump on the drive sets the throttle. Setting travel speed here as well
            // would pull the jump's 25 times cruise down to 3.
            if (drive->isSpoolingUp())
            {
                ship->throttleToTravelSpeed();
                ship->setFlightAssist(true);
            }
            world->update(FRAME);
            flight.seconds += FRAME;
            // The update may have ended the drive, in which case its stage no longer counts.
            flight.highestStage = std::max(flight.highestStage, drive->isActive() ? drive->getStage() : 0);
            // Ahead is -z, so the sign is turned to compare speeds as positive numbers.
            flight.topSpeed = std::max(flight.topSpeed, -ship->getLocalLinearVelocity().z);
        }
        return flight;
    }

    // One hop toward the object, checked end to end: a real jump that stops near the hop, back at cruise.
    void hopTo(Ship* ship, PhysicalObject* hop)
    {
        SCOPED_TRACE("hop to " + hop->getName());
        // Which hops come next depends on where the ship is now, so a badly chosen route fails
        // here with a clear message and not later in the flight.
        const WorldManager::ObjectList next = world->getNextGravityHops(ship);
        ASSERT_NE(std::find(next.begin(), next.end(), hop), next.end()) << "not a next hop from here";
        ship->setTarget(hop);
        ASSERT_TRUE(ship->engageGravityDrive());
        const float cruise = ship->getMaxSpeed();
        const Flight flight = fly(ship);
        EXPECT_FALSE(ship->getGravityDrive()->isActive()) << "still in stage " << ship->getGravityDrive()->getStage();
        EXPECT_EQ(flight.highestStage, 2) << "spool-up, jump and exit";
        // Twice the travel speed, which is 3 times cruise, so plain fast flight cannot pass for a
        // jump.
        EXPECT_GT(flight.topSpeed, 6.0f * cruise) << "the jump goes well past travel speed";
        EXPECT_LT(ship->getPosition().distance(hop->getPosition()), 950.0f);
        // The exit ends once the ship is slower than 1.5 times cruise. With a cruise of 100 the
        // speed along z must lie between -150 and 0.
        EXPECT_GT(ship->getLocalLinearVelocity().z, -1.5f * cruise) << "braked back near cruise";
        EXPECT_LT(ship->getLocalLinearVelocity().z, 0.0f) << "and still flying ahead, never backwards";
        EXPECT_FLOAT_EQ(ship->getTargetForwardSpeed(), -cruise);
        // The cooldown must run out before the next hop.
        while (ship->getGravityDrive()->getCooldownRemaining() > 0.0f)
            world->update(FRAME);
    }

    // The world owns these three; the fixture just points at them.
    PhysicalObject* nearHop = nullptr;
    PhysicalObject* nextHop = nullptr;
    PhysicalObject* farHop = nullptr;
    std::unique_ptr<EventRecorder> freshEvents;
};

TEST_F(GravityDriveTest, SpoolsJumpsBrakesAndCoolsDown)
{
    layHops();
    Ship* ship = spawn("kvCorvette");
    GravityDrive* drive = ship->getGravityDrive();
    ASSERT_NE(drive, nullptr);
    const float cruise = ship->getMaxSpeed();
    // Thresholds are speeds along z and so negative: with a cruise of 100 the jump needs less than
    // -300, and the exit ends above -150.
    EXPECT_FLOAT_EQ(drive->getJumpThreshold(), -3.0f * cruise);
    EXPECT_FLOAT_EQ(drive->getExitThreshold(), -1.5f * cruise);
    EXPECT_FLOAT_EQ(drive->getCooldown(), ship->getShipDefinition()->gravityDriveRecharge);

    EXPECT_FALSE(drive->engage(nullptr));
    EXPECT_FALSE(drive->engage(farHop)) << "not a hop the ship can reach next";
    ASSERT_TRUE(drive->engage(nextHop));
    EXPECT_TRUE(drive->isSpoolingUp());
    // Measured from the hop's centre: half its radius is added to 950, so a hop of radius 100
    // would give 1000.
    EXPECT_FLOAT_EQ(drive->getStopDistance(), nextHop->getRadius() / 2.0f + 950.0f);

    // Too slow: the spool-up goes on, and nothing is made yet.
    driveFrame(ship, -10.0f, -2.0f * cruise);
    EXPECT_TRUE(drive->isSpoolingUp());
    EXPECT_EQ(drive->getEnterSound(), nullptr);
    EXPECT_EQ(drive->getEffect(), nullptr);
    // Faster than three times cruise while closing in: the jump, with its sound and its tunnel ahead.
    driveFrame(ship, -20.0f, -3.5f * cruise);
    ASSERT_TRUE(drive->isJumping());
    EXPECT_EQ(drive->getStage(), 1);
    EXPECT_FLOAT_EQ(ship->getTargetForwardSpeed(), -25.0f * cruise) << "ahead, not backwards";
    // The cooldown starts with the jump and not when the drive ends, so part of it passes during
    // the flight.
    EXPECT_FLOAT_EQ(drive->getCooldownRemaining(), drive->getCooldown());
    ASSERT_NE(drive->getEnterSound(), nullptr);
    // Sound and node names begin with the ship's name, which keeps two jumping ships apart in one
    // scene.
    EXPECT_EQ(drive->getEnterSound()->getName(), "Alphag-enter");
    EXPECT_TRUE(drive->getEnterSound()->isPlaying());
    ASSERT_NE(drive->getEffect(), nullptr);
    EXPECT_EQ(drive->getEffectNode()->getName(), "Alphagrav-sys");
    EXPECT_EQ(drive->getEffectNode()->getParent(), ship->getSceneNode());
    // The node is a child of the ship's, so this is 1000 ahead of the ship wherever it flies.
    EXPECT_EQ(drive->getEffectNode()->getPosition(), Ogre::Vector3(0, 0, -1000));
    EXPECT_EQ(drive->getEffect()->getTemplateName(), ship->getShipDefinition()->gravityDriveParticleSystem);
    EXPECT_TRUE(drive->getEffect()->getTightBoundingBox());
    EXPECT_TRUE(drive->getEffect()->isRunning());

    // Slower than three times cruise: the exit brakes with everything, and the tunnel fades.
    driveFrame(ship, -30.0f, -2.5f * cruise);
    EXPECT_EQ(drive->getStage(), 2);
    EXPECT_TRUE(drive->isActive());
    ASSERT_NE(drive->getExitSound(), nullptr);
    EXPECT_EQ(drive->getExitSound()->getName(), "Alphag-exit");
    EXPECT_TRUE(drive->getExitSound()->isPlaying());
    // Stopped but not deleted: the second jump at the end of this test uses the same effect again.
    EXPECT_FALSE(drive->getEffect()->isRunning());
    driveFrame(ship, -40.0f, -2.0f * cruise);
    EXPECT_FLOAT_EQ(ship->getTargetForwardSpeed(), 0.0f);
    EXPECT_TRUE(drive->isActive()) << "still above one and a half times cruise";
    // Under 1.5 times cruise the drive ends, lets go of its hop and gives the ship its cruise
    // throttle back.
    driveFrame(ship, -50.0f, -1.4f * cruise);
    EXPECT_FALSE(drive->isActive());
    EXPECT_EQ(drive->getHop(), nullptr);
    EXPECT_FLOAT_EQ(ship->getTargetForwardSpeed(), -cruise);

    // The cooldown runs while idle; until it has, the drive refuses.
    EXPECT_FALSE(drive->engage(nextHop));
    // Runs one step longer than the cooldown, which covers the rounding of the repeated 0.1.
    for (float t = 0.0f; t < drive->getCooldown() + 0.1f; t += 0.1f)
        drive->update(0.1f);
    EXPECT_FLOAT_EQ(drive->getFrameTime(), 0.1f);
    EXPECT_TRUE(drive->engage(nextHop));
    drive->stop();
    EXPECT_FALSE(drive->isActive()) << "a stop while spooling up ends the drive at once";
    // At most zero and not exactly zero, because the last step can carry the timer below it.
    EXPECT_LE(drive->getCooldownRemaining(), 0.0f) << "no jump, no cooldown";

    // A second jump reuses what the first one made.
    SoundObject* enter = drive->getEnterSound();
    ParticleEffect* effect = drive->getEffect();
    // Possible right away because the stop above came before a jump and so started no cooldown.
    jump(ship);
    EXPECT_EQ(drive->getEnterSound(), enter);
    EXPECT_EQ(drive->getEffect(), effect);
    EXPECT_TRUE(effect->isRunning());
    drive->stop();
    EXPECT_EQ(drive->getStage(), 2) << "a stop during the jump brakes first";
}

TEST_F(GravityDriveTest, NeverJumpsWithinReachOfItsHopOrWhenTooSlow)
{
    layHops();
    Ship* ship = spawn("kvCorvette");
    GravityDrive* drive = ship->getGravityDrive();
    ASSERT_NE(drive, nullptr);
    const float cruise = ship->getMaxSpeed();
    ASSERT_TRUE(drive->engage(nextHop));
    // The hop is at -6000, so these frames are 800 and 700 away from it. At 4 times cruise and
    // closing in, the distance alone holds the jump back.
    driveFrame(ship, -5200.0f, -4.0f * cruise);
    driveFrame(ship, -5300.0f, -4.0f * cruise);
    EXPECT_TRUE(drive->isSpoolingUp()) << "within 950 of the hop the jump never starts";
    drive->stop();

    ASSERT_TRUE(drive->engage(nextHop));
    // The ship goes from -10 to -2990, so the hop is never nearer than 3010. Distance allows the
    // jump in each frame, and only the speed, 2.9 against 3, prevents it.
    for (int i = 1; i < 300; ++i)
        driveFrame(ship, -10.0f * i, -2.9f * cruise);
    EXPECT_TRUE(drive->isSpoolingUp()) << "below three times cruise it waits for ever";
}

TEST_F(GravityDriveTest, SavesOnlyWhileEngagedAndReadsAJumpBack)
{
    layHops();
    Ship* ship = spawn("kvCorvette");
    GravityDrive* drive = ship->getGravityDrive();
    ASSERT_NE(drive, nullptr);
    std::ostringstream idle;
    // An idle drive writes no group at all, not even an empty one.
    drive->saveXml(idle);
    EXPECT_TRUE(idle.str().empty());

    jump(ship);
    std::ostringstream saved;
    drive->saveXml(saved);
    EXPECT_NE(saved.str().find("Hop B"), std::string::npos);

    // Placed elsewhere on purpose. From here the hop is about 6708 away, while the saved ship last
    // saw 5980, so a matching previous distance can only come from the save.
    Ship* copy = spawn("kvCorvette", "Copy", "player", Ogre::Vector3(0, 3000, 0));
    readBack(saved.str(), [copy](XmlNode* ship) { copy->getGravityDrive()->loadXml(ship); });
    GravityDrive* loaded = copy->getGravityDrive();
    EXPECT_TRUE(loaded->isJumping());
    EXPECT_EQ(loaded->getHop(), nextHop);
    EXPECT_FLOAT_EQ(loaded->getStopDistance(), drive->getStopDistance());
    EXPECT_FLOAT_EQ(loaded->getPreviousDistance(), drive->getPreviousDistance());
    EXPECT_FLOAT_EQ(copy->getTargetForwardSpeed(), -25.0f * copy->getMaxSpeed());
    // Sounds and effects are not in the saved group. Loading stage 1 goes through the jump's
    // set-up again and makes them anew.
    ASSERT_NE(loaded->getEnterSound(), nullptr) << "the jump starts again, sound and tunnel too";
    ASSERT_NE(loaded->getEffect(), nullptr);
    std::ostringstream again;
    loaded->saveXml(again);
    EXPECT_EQ(again.str(), saved.str());

    // An exit reads back as an exit.
    drive->stop();
    std::ostringstream exiting;
    drive->saveXml(exiting);
    Ship* third = spawn("kvCorvette", "Third", "player", Ogre::Vector3(0, -3000, 0));
    readBack(exiting.str(), [third](XmlNode* ship) { third->getGravityDrive()->loadXml(ship); });
    EXPECT_EQ(third->getGravityDrive()->getStage(), 2);
    EXPECT_EQ(third->getGravityDrive()->getHop(), nextHop);
}

TEST_F(GravityDriveTest, ASavedHopThatIsGoneIsNeverChased)
{
    layHops();
    // Taken from a ship of the same kind, as the speed is needed before the ships of the cases
    // exist.
    const float cruise = spawn("kvCorvette", "Probe")->getMaxSpeed();
    struct Case
    {
        int stage;
        bool activeAfterLoad;
    };
    // Spool-up: engaging anew fails without a hop. Jump and exit: the drive brakes out.
    const Case cases[] = {{0, false}, {1, true}, {2, true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE("stage " + std::to_string(c.stage));
        // Own name and own height for each case, at 500, 1000 and 1500, so the ships neither share
        // names nor overlap.
        Ship* ship = spawn("kvCorvette", "Lost" + std::to_string(c.stage), "player",
                           Ogre::Vector3(0, 500.0f * (c.stage + 1), 0));
        // Written by hand because a drive in this world would save the name of a hop that exists.
        // The name here matches nothing, so the lookup at load finds no hop.
        const std::string saved = "\t<gravityDrive>\n\t\t<bGravityDriveActive attr1=\"1\"/>\n"
                                  "\t\t<stage attr1=\"" + std::to_string(c.stage) + "\"/>\n"
                                  "\t\t<stopDistance attr1=\"1200\"/>\n\t\t<previousDistance attr1=\"5000\"/>\n"
                                  "\t\t<nearestGravityHop attr1=\"No Such Rock\"/>\n\t</gravityDrive>\n";
        readBack(saved, [ship](XmlNode* element) { ship->getGravityDrive()->loadXml(element); });
        GravityDrive* drive = ship->getGravityDrive();
        EXPECT_EQ(drive->getHop(), nullptr);
        EXPECT_EQ(drive->isActive(), c.activeAfterLoad);
        // Fast enough to go on jumping if speed were all that counted. The missing hop must send
        // stage 1 into the exit anyway.
        ship->setLinearVelocity(0, 0, -4.0f * cruise);
        drive->update(FRAME);
        if (c.activeAfterLoad)
        {
            EXPECT_EQ(drive->getStage(), 2) << "braking, not flying at a hop that is not there";
        }
        // At cruise the exit is over. The spool-up case is idle since the load, and these updates
        // must leave it so.
        ship->setLinearVelocity(0, 0, -cruise);
        drive->update(FRAME);
        EXPECT_FALSE(drive->isActive());
        std::ostringstream out;
        drive->saveXml(out);
        EXPECT_TRUE(out.str().empty());
    }
}

TEST_F(GravityDriveTest, AHopThatLeavesTheWorldEndsTheJumpInsteadOfBeingChased)
{
    layHops();
    Ship* ship = spawn("kvCorvette");
    ASSERT_NE(ship->getGravityDrive(), nullptr);
    const float cruise = ship->getMaxSpeed();
    jump(ship);
    // The drive must drop its pointer as the hop is removed, not at its next update: the checks
    // below run before any frame. After this call nextHop itself must not be used.
    world->destroyObject(nextHop, true, false);
    GravityDrive* drive = ship->getGravityDrive();
    EXPECT_EQ(drive->getHop(), nullptr);
    EXPECT_EQ(drive->getStage(), 2) << "the exit brakes the ship";
    // Still faster than a jump needs, yet the drive stays in the exit; the next frame, at cruise,
    // ends it.
    driveFrame(ship, -30.0f, -3.5f * cruise);
    driveFrame(ship, -40.0f, -cruise);
    EXPECT_FALSE(drive->isActive());
}

TEST_F(GravityDriveTest, ADefinitionWithoutATunnelJumpsWithoutOne)
{
    layHops();
    ShipDefinition* record = shipDefinition();
    // Both fields are set before the ship is built, since the ship has its drive as soon as the
    // constructor is done.
    record->bGravityDrive = true;
    record->gravityDriveParticleSystem.clear();
    // Built directly because spawn goes by the name of a shipped record and this test needs its
    // own. The fixture's list then owns the ship.
    auto* ship = new Ship(world, "Plain", "", record, false, Ogre::Quaternion::IDENTITY, Ogre::Vector3::ZERO, 0);
    objects.emplace_back(ship);
    ASSERT_NE(ship->getGravityDrive(), nullptr);
    jump(ship);
    EXPECT_EQ(ship->getGravityDrive()->getEffect(), nullptr);
    EXPECT_EQ(ship->getGravityDrive()->getEffectNode(), nullptr);
    // The exit normally stops the tunnel, so it has to cope with there being none.
    ship->getGravityDrive()->stop();
    EXPECT_EQ(ship->getGravityDrive()->getStage(), 2);
}

TEST_F(GravityDriveTest, ShipSideOperations)
{
    layHops();
    Ship* fighter = spawn("kvFighter", "Fighter", "player", Ogre::Vector3(0, 2000, 0));
    // The fighter has no drive object, so each call here must handle that case itself: engaging
    // fails, stopping does nothing, and travel speed falls back to plain maximum speed.
    EXPECT_FALSE(fighter->hasGravityDrive());
    fighter->setTarget(nextHop);
    EXPECT_FALSE(fighter->engageGravityDrive());
    EXPECT_FALSE(fighter->isGravityJumping());
    fighter->stopGravityDrive(); // nothing to stop
    EXPECT_FLOAT_EQ(fighter->getTravelSpeed(), fighter->getMaxSpeed());

    Ship* ship = spawn("kvCorvette");
    EXPECT_TRUE(ship->hasGravityDrive());
    EXPECT_FLOAT_EQ(ship->getTravelSpeed(), 3.0f * ship->getMaxSpeed());
    EXPECT_FALSE(ship->engageGravityDrive()) << "no target";
    // The ship's target serves as the hop, which is why engaging failed before one was set.
    ship->setTarget(nextHop);
    ASSERT_TRUE(ship->engageGravityDrive());
    EXPECT_EQ(ship->getGravityDrive()->getHop(), nextHop);
    // Spooling up does not count as jumping yet; that begins with the second frame below.
    EXPECT_FALSE(ship->isGravityJumping());
    const float cruise = ship->getMaxSpeed();
    driveFrame(ship, -10.0f, -3.5f * cruise);
    driveFrame(ship, -20.0f, -3.5f * cruise);
    EXPECT_TRUE(ship->isGravityJumping());
    ship->stopGravityDrive();
    EXPECT_EQ(ship->getGravityDrive()->getStage(), 2);
}

// The whole drive on a shipped map: from beside a rock of the outer belt across the system to the
// raiders' den and back to the rock, each hop a full spool-up, jump and exit under physics.
TEST_F(GravityDriveTest, HopsAcrossTheOuterBeltAndBack)
{
    loadMap("01-outerBelt.xml");
    PhysicalObject* den = world->findObjectByName("Raider Den");
    PhysicalObject* rock = world->findObjectByName("Belt Rock 1");
    ASSERT_TRUE(den && rock);
    const Ogre::Vector3 home(-1225, 200, -2310);
    Ship* ship = spawn("kvCorvette", "Traveller", "player", home);
    // Without this the ship's own AI could steer or throttle against fly.
    ship->setAIActive(false);
    ASSERT_GT(home.distance(den->getPosition()), 6000.0f) << "a far point";

    hopTo(ship, den);
    // Starts from wherever the first hop left the ship, which is possible because hopTo waits out
    // the cooldown before it returns.
    hopTo(ship, rock);
    // Wider than the 950 of a single hop: the ship stops short of the rock, not at its starting
    // point, and cruises on during the cooldown.
    EXPECT_LT(ship->getPosition().distance(home), 1900.0f) << "back where it started";
    EXPECT_FALSE(ship->isDead());
}

// The drive redoes its jump's set-up as it loads, but the throttle the ship was saved with stands.
TEST_F(GravityDriveTest, AShipSavedMidJumpKeepsItsSavedThrottle)
{
    loadMap("00-palmWorld.xml");
    PhysicalObject* base = world->findObjectByName("PalmBase");
    ASSERT_NE(base, nullptr);
    Ship* ship = spawn("kvCorvette", "Traveller", "player", Ogre::Vector3(2000, 0, 6000));
    ship->setAIActive(false);
    ship->setTarget(base);
    ASSERT_TRUE(ship->engageGravityDrive());
    // The frame limit keeps a drive that never jumps from hanging the test; the ASSERT after the
    // loop then reports it.
    for (int i = 0; i < 1200 && !ship->getGravityDrive()->isJumping(); ++i)
    {
        ship->turnTowardPoint(base->getPosition());
        ship->throttleToTravelSpeed();
        ship->setFlightAssist(true);
        world->update(FRAME);
    }
    ASSERT_TRUE(ship->getGravityDrive()->isJumping());
    // A value the drive would not choose, set after the jump has begun. No update follows before
    // the save, so this is the throttle that gets written.
    ship->setTargetForwardSpeed(-123.0f);
    const std::string saved = saveWorld(*world);

    freshWorld();
    SaveDocument save(saved);
    loadWorld(*world, &save.document);
    auto* loaded = dynamic_cast<Ship*>(world->findShipByName("Traveller"));
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->getGravityDrive()->getStage(), 1);
    // If the jump's set-up had the last word at load, this would be -25 times cruise. The saved
    // throttle therefore has to be applied after the drive is read.
    EXPECT_FLOAT_EQ(loaded->getTargetForwardSpeed(), -123.0f);
}

// A jump saved in mid-flight: the loaded ship is still jumping toward the same hop and finishes there.
TEST_F(GravityDriveTest, AHopSavedMidJumpLoadsAndFinishes)
{
    loadMap("00-palmWorld.xml");
    PhysicalObject* base = world->findObjectByName("PalmBase");
    ASSERT_NE(base, nullptr);
    Ship* ship = spawn("kvCorvette", "Traveller", "player", Ogre::Vector3(2000, 0, 6000));
    ship->setAIActive(false);
    ship->setTarget(base);
    ASSERT_TRUE(ship->engageGravityDrive());
    GravityDrive* drive = ship->getGravityDrive();
    // Up to the jump and a little into it.
    for (int i = 0; i < 1200 && !drive->isJumping(); ++i)
    {
        ship->turnTowardPoint(base->getPosition());
        ship->throttleToTravelSpeed();
        ship->setFlightAssist(true);
        world->update(FRAME);
    }
    ASSERT_TRUE(drive->isJumping());
    // Lets the ship gather speed, so the save catches it well inside the jump and not in its first
    // frame.
    for (int i = 0; i < 30; ++i)
        world->update(FRAME);
    ASSERT_EQ(drive->getStage(), 1);
    // Read before the world is replaced, because the ship is deleted with it.
    const float speed = ship->getLocalLinearVelocity().z;
    const std::string saved = saveWorld(*world);
    // The hop is saved by name, so the loaded drive has to find it again among the new world's
    // objects.
    EXPECT_NE(saved.find("<nearestGravityHop attr1=\"PalmBase\"/>"), std::string::npos);

    freshWorld();
    SaveDocument save(saved);
    loadWorld(*world, &save.document);
    auto* loaded = dynamic_cast<Ship*>(world->findShipByName("Traveller"));
    ASSERT_NE(loaded, nullptr);
    // Looked up anew, as base pointed into the world that was deleted.
    PhysicalObject* loadedBase = world->findObjectByName("PalmBase");
    GravityDrive* loadedDrive = loaded->getGravityDrive();
    EXPECT_EQ(loadedDrive->getStage(), 1);
    EXPECT_EQ(loadedDrive->getHop(), loadedBase);
    EXPECT_NEAR(loaded->getLocalLinearVelocity().z, speed, 1.0f);
    // The save was made with the jump's own throttle in place, so here the loaded value and the
    // drive's set-up agree.
    EXPECT_FLOAT_EQ(loaded->getTargetForwardSpeed(), -25.0f * loaded->getMaxSpeed());

    // The loaded drive is already jumping, so fly leaves the throttle alone and the drive has to
    // brake by itself, using the stop distance it read from the save.
    const Flight flight = fly(loaded);
    EXPECT_FALSE(loadedDrive->isActive());
    EXPECT_EQ(flight.highestStage, 2);
    EXPECT_LT(loaded->getPosition().distance(loadedBase->getPosition()), 950.0f);
    EXPECT_GT(loaded->getLocalLinearVelocity().z, -1.5f * loaded->getMaxSpeed());
}
