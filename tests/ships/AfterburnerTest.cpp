// The afterburner: its capacity and timers, its push on the ship's speed, the aft exhausts and the
// sound it lights, its refusal during a gravity jump, and its save group.
#include <sstream>

#include <OgreSceneNode.h>

#include "DriveTestSupport.h"
#include "common/StringId.h"
#include "common/XmlValues.h"
#include "data/ShipDefinition.h"
#include "platform/Particles.h"
#include "platform/Sound.h"
#include "ships/Afterburner.h"
#include "ships/GravityDrive.h"
#include "sound/SoundObject.h"
#include "world/WorldManager.h"

using namespace shiptest;

namespace {

// Steps an afterburner frame by frame and compares its capacity, burn time, thrust, exhausts,
// sound and saved state with what the ship's definition leads one to expect. The timer checks call
// the afterburner's own update, while the thrust check updates the whole ship so that velocity and
// exhausts follow. A burn starts either with a plain engage, which must be repeated to last, or
// with a full sequence, which runs until the capacity is gone. Burning costs one unit of capacity
// per second, so burn times can be compared with capacities directly.
constexpr int DIRECTION_AFT = 10;

// Whether every aft exhaust is lit, and whether its affectors are all on (or all off).
bool aftExhausts(const Ship* ship, bool lit, bool affectorsOn)
{
    int aft = 0;
    for (const EngineEffect& effect : ship->getEngineEffects())
    {
        if (effect.direction != DIRECTION_AFT)
            continue;
        ++aft;
        // An exhaust without a particle system counts as a mismatch, and returning here also keeps
        // the loops below from following a null pointer.
        if (effect.lit != lit || !effect.system)
            return false;
        for (size_t t = 0; t < effect.system->getNumTechniques(); ++t)
            for (size_t a = 0; a < effect.system->getTechnique(t)->getNumAffectors(); ++a)
                if (effect.system->getTechnique(t)->getAffector(a)->isEnabled() != affectorsOn)
                    return false;
    }
    // A ship with no aft exhaust gives false, so an empty effect list cannot pass as a match.
    return aft > 0;
}

} // namespace

class AfterburnerTest : public DriveFixture
{
};

// The stages share one burner and each starts from the capacity the previous one left, so their
// order matters: a short burn, a held burn down to zero, the pause with its recharge, then a
// loaded value.
TEST_F(AfterburnerTest, BurnsItsCapacityAndRechargesAfterAPause)
{
    Ship* ship = spawn("kvFighter");
    Afterburner* burner = ship->getAfterburner();
    ASSERT_NE(burner, nullptr);
    const ShipDefinition* definition = ship->getShipDefinition();
    EXPECT_FLOAT_EQ(burner->getMaxCapacity(), definition->afterburnerCapacity);
    EXPECT_FLOAT_EQ(burner->getRechargeRate(), definition->afterburnerCapacity / definition->afterburnerRecharge);
    // Ahead is negative z, hence the minus sign.
    EXPECT_FLOAT_EQ(burner->getBoost(), -ship->getMaxSpeed() * definition->afterburnerMultiplier);

    // A plain engage lasts 0.2 s unless repeated.
    burner->engage();
    EXPECT_TRUE(burner->isActive());
    EXPECT_TRUE(ship->isAfterburnerBurning());
    EXPECT_TRUE(ship->forwardFired());
    // Fifteen frames of 1/60 s make 0.25 s, just past the 0.2 s of a single engage.
    for (int i = 0; i < 15; ++i)
        burner->update(FRAME);
    EXPECT_FALSE(burner->isActive());
    EXPECT_FALSE(ship->isAfterburnerBurning());
    EXPECT_FLOAT_EQ(burner->getFrameTime(), FRAME);

    // Held every frame it burns the whole capacity, then rests; the recharge waits for the pause.
    float burned = 0.0f;
    // The 10 s bound ends the loop even if the burn never stops, so the check below fails instead
    // of the test hanging.
    while (burned < 10.0f)
    {
        burner->engage();
        burner->update(FRAME);
        burned += FRAME;
        if (!burner->isActive())
            break;
    }
    EXPECT_NEAR(burned, burner->getMaxCapacity() - 0.25f, 0.1f) << "what the first burn left";
    EXPECT_FLOAT_EQ(burner->getCapacity(), 0.0f);
    burner->engage();
    EXPECT_FALSE(burner->isActive()) << "below 0.3 it does not light";
    // Twelve frames are 0.2 s and fall within the pause. The sixty after them make one second, so
    // the gain can be compared with the recharge rate itself.
    for (int i = 0; i < 12; ++i)
        burner->update(FRAME);
    EXPECT_FLOAT_EQ(burner->getCapacity(), 0.0f) << "no recharge during the pause";
    for (int i = 0; i < 60; ++i)
        burner->update(FRAME);
    EXPECT_NEAR(burner->getCapacity(), burner->getRechargeRate(), 0.05f);

    // Just under the lighting level it still refuses; a resting recharge stops at about the maximum.
    readBack("\t<afterburner>\n\t\t<capacity attr1=\"0.25\"/>\n\t</afterburner>\n",
             [burner](XmlNode* element) { burner->loadXml(element); });
    EXPECT_FLOAT_EQ(burner->getCapacity(), 0.25f);
    burner->engage();
    EXPECT_FALSE(burner->isActive());
    for (int i = 0; i < 60 * 20; ++i)
        burner->update(FRAME);
    // Capacity grows by a whole frame's recharge at a time, so it may end up to one such step away
    // from the maximum.
    EXPECT_NEAR(burner->getCapacity(), burner->getMaxCapacity(), burner->getRechargeRate() * FRAME);
}

TEST_F(AfterburnerTest, PushesTheShipAheadAndLightsTheAftExhaustsWithItsSound)
{
    Ship* ship = spawn("kvCorvette");
    ship->setAIActive(false);
    Afterburner* burner = ship->getAfterburner();
    ASSERT_NE(burner, nullptr);
    ASSERT_FALSE(ship->getEngineEffects().empty());
    // The sound comes from the first exhaust.
    ASSERT_NE(burner->getSound(), nullptr);
    EXPECT_EQ(burner->getSound()->getName(), "AlphaafterburnerSound");
    ASSERT_NE(burner->getSound()->getCurrent(), nullptr);
    EXPECT_EQ(burner->getSound()->getCurrent()->getParentSceneNode(), ship->getEngineEffects().front().node);

    ship->setFlightAssist(true);
    ship->setTargetSpeed(0.0f);
    burner->engage();
    EXPECT_TRUE(aftExhausts(ship, true, true));
    EXPECT_TRUE(burner->getSound()->isPlaying());
    // Held for half a second: the boost alone sets the speed, flight assist stays out of it.
    for (int i = 0; i < 30; ++i)
    {
        // Engaging ahead of each update renews the 0.2 s, so the burn never lapses in this loop.
        burner->engage();
        ship->update(FRAME);
    }
    // The boost works as an acceleration: from rest, 30 frames give boost * 0.5. Had flight assist
    // pulled towards the target speed of 0, the ship would be slower than this.
    EXPECT_NEAR(ship->getLocalLinearVelocity().z, burner->getBoost() * 30 * FRAME, 0.01f);
    EXPECT_TRUE(aftExhausts(ship, true, true));

    // Let go: after 0.2 s the burn ends, the affectors switch off while the exhausts fade on their own,
    // the sound stops and flight assist brings the ship back to its target speed.
    for (int i = 0; i < 13; ++i)
        ship->update(FRAME);
    EXPECT_FALSE(burner->isActive());
    EXPECT_FALSE(burner->getSound()->isPlaying());
    // Lit and affectors are checked separately because they end at different times: here the
    // affectors are already off while the exhausts still count as lit. Ten seconds later both are
    // off.
    EXPECT_TRUE(aftExhausts(ship, true, false));
    for (int i = 0; i < 600; ++i)
        ship->update(FRAME);
    EXPECT_NEAR(ship->getLocalLinearVelocity().z, 0.0f, 0.5f);
    EXPECT_TRUE(aftExhausts(ship, false, false));
}

// Builds the ship from a hand-filled record instead of a shipped one, so the expected figures
// follow from the numbers set here and there are no engine effects to carry the sound.
TEST_F(AfterburnerTest, AShipWithoutExhaustsPlaysItsSoundOnItsOwnNode)
{
    ShipDefinition* record = shipDefinition();
    record->hasAfterburner = true;
    record->afterburnerSoundID = hashString("afterburner00");
    record->afterburnerCapacity = 2.0f;
    record->afterburnerRecharge = 4.0f;
    record->afterburnerMultiplier = 3.0f;
    auto* ship = new Ship(world, "Bare", "", record, false, Ogre::Quaternion::IDENTITY, Ogre::Vector3::ZERO, 0);
    objects.emplace_back(ship);
    Afterburner* burner = ship->getAfterburner();
    ASSERT_NE(burner, nullptr);
    EXPECT_FLOAT_EQ(burner->getCapacity(), 2.0f);
    // 2 units refilled over 4 s give 0.5 per second.
    EXPECT_FLOAT_EQ(burner->getRechargeRate(), 0.5f);
    EXPECT_FLOAT_EQ(burner->getBoost(), -3.0f * ship->getMaxSpeed());
    ASSERT_TRUE(ship->getEngineEffects().empty());
    ASSERT_NE(burner->getSound(), nullptr);
    ASSERT_NE(burner->getSound()->getCurrent(), nullptr);
    EXPECT_EQ(burner->getSound()->getCurrent()->getParentSceneNode(), ship->getSceneNode());
    ship->engageAfterburner();
    EXPECT_TRUE(burner->isActive());
}

TEST_F(AfterburnerTest, AFullSequenceBurnsUntilEmptyAndResumesFromASave)
{
    Ship* ship = spawn("kvFighter");
    Afterburner* burner = ship->getAfterburner();
    ASSERT_NE(burner, nullptr);
    ship->engageAfterburnerFullSequence();
    EXPECT_TRUE(burner->isFullSequence());
    // Half a second is well past the 0.2 s of a plain engage, so only the full sequence can still
    // be burning.
    for (int i = 0; i < 30; ++i)
        burner->update(FRAME);
    EXPECT_TRUE(burner->isActive()) << "no further engage needed";

    std::ostringstream saved;
    burner->saveXml(saved);
    Ship* copy = spawn("kvFighter", "Copy", "player", Ogre::Vector3(0, 3000, 0));
    // The lambda's parameter is the XML element, not the outer ship of the same name.
    readBack(saved.str(), [copy](XmlNode* ship) { copy->getAfterburner()->loadXml(ship); });
    Afterburner* resumed = copy->getAfterburner();
    EXPECT_TRUE(resumed->isActive());
    EXPECT_TRUE(resumed->isFullSequence());
    EXPECT_TRUE(copy->isAfterburnerBurning());
    EXPECT_FLOAT_EQ(resumed->getCapacity(), burner->getCapacity());
    EXPECT_FLOAT_EQ(resumed->getTimeAfterLastFire(), burner->getTimeAfterLastFire());
    std::ostringstream again;
    resumed->saveXml(again);
    // Saving the copy again and comparing the text also covers values that have no check of their
    // own above.
    EXPECT_EQ(again.str(), saved.str());

    float burned = 0.0f;
    while (resumed->isActive() && burned < 10.0f)
    {
        resumed->update(FRAME);
        burned += FRAME;
    }
    // The first burner has not been updated since the save, so its capacity is still the saved
    // one.
    EXPECT_NEAR(burned, burner->getCapacity(), 2.0f * FRAME) << "the saved capacity, to the end";
    EXPECT_FALSE(resumed->isFullSequence());

    // A full sequence from a full capacity burns it all.
    Ship* fresh = spawn("kvFighter", "Fresh", "player", Ogre::Vector3(0, -3000, 0));
    Afterburner* full = fresh->getAfterburner();
    // The return value is true for a refusal and false for a start, as the gravity jump test shows
    // from the other side.
    EXPECT_FALSE(full->engageFullSequence());
    burned = 0.0f;
    while (full->isActive() && burned < 10.0f)
    {
        full->update(FRAME);
        burned += FRAME;
    }
    EXPECT_NEAR(burned, full->getMaxCapacity(), 2.0f * FRAME);
}

TEST_F(AfterburnerTest, NeitherEngageWorksDuringAGravityJump)
{
    // The middle of three hops ahead is the one the ship can reach next.
    PhysicalObject* hop = nullptr;
    for (float z : {-200.0f, -6000.0f, -12000.0f})
    {
        const std::string name = "Hop " + std::to_string(static_cast<int>(-z));
        PhysicalObject* rock = world->spawnAsteroid(name, name, hashString("asteroidLarge"),
                                                    Ogre::Quaternion::IDENTITY, Ogre::Vector3(0, 0, z));
        ASSERT_NE(rock, nullptr);
        rock->setGravityHop(true);
        if (z == -6000.0f)
            hop = rock;
    }
    Ship* ship = spawn("kvCorvette");
    ASSERT_TRUE(ship->getGravityDrive() && ship->getAfterburner());
    const float cruise = ship->getMaxSpeed();
    ASSERT_TRUE(ship->getGravityDrive()->engage(hop));
    ship->getAfterburner()->engage();
    EXPECT_TRUE(ship->getAfterburner()->isActive()) << "spooling up is no jump yet";
    // Position and speed are set by hand to bring the drive to the point where a single update
    // turns spooling up into a jump.
    ship->setPosition(Ogre::Vector3(0, 0, -10));
    ship->setLinearVelocity(0, 0, -3.5f * cruise);
    ship->getGravityDrive()->update(FRAME);
    ASSERT_TRUE(ship->getGravityDrive()->isJumping());
    // Twenty frames outlast the 0.2 s of the engage above. The burner has to be out before the
    // refusals are tested, or an old burn could be taken for a new one.
    for (int i = 0; i < 20; ++i)
        ship->getAfterburner()->update(FRAME);
    ASSERT_FALSE(ship->getAfterburner()->isActive());

    ship->engageAfterburner();
    EXPECT_FALSE(ship->getAfterburner()->isActive());
    EXPECT_TRUE(ship->getAfterburner()->engageFullSequence()) << "refused";
    EXPECT_FALSE(ship->getAfterburner()->isActive());
    EXPECT_FALSE(ship->getAfterburner()->isFullSequence());
}
