// Debris: burns from its first frame, explodes once when its time runs out or damage destroys it, and
// keeps its own orientation through a save.
#include <sstream>

#include "SaveDriver.h"
#include "WorldFixture.h"
#include "common/StringId.h"
#include "data/DebrisDefinition.h"
#include "world/Debris.h"
#include "world/ExplosionManager.h"
#include "world/WorldManager.h"

using namespace worldtest;

namespace {
// Follows debris through its life: lit when spawned, ended by its timer or by damage, removed by
// the world, and restored from a save. Tests of the game's own record go through spawnDebris,
// while piece() builds debris from a hand-filled record and leaves the test to call update itself.
// An update that returns true means the piece has ended, and explosions are counted in the world's
// explosion pools.
const int HULL_FRAGMENT = hashString("debrisA"); // lives 40 s, one smoke point lit at full health
} // namespace

class DebrisTest : public WorldFixture
{
protected:
    void SetUp() override
    {
        gameDefinitions();
        addGeneratedMeshes();
        WorldFixture::SetUp();
    }
    Debris* piece(float timeToLive, float health = 60.0f)
    {
        // The record is constructed from an empty document, then the fields these tests depend on
        // are filled in by hand.
        rapidxml::xml_document<char> empty;
        auto record = std::make_unique<DebrisDefinition>(&empty);
        record->meshName = boxMesh(10.0f);
        record->collisionShape = 0;
        record->health = health;
        record->timeToLive = timeToLive;
        record->explosionID = hashString("kvExplosionSmall");
        auto* made = new Debris(world, uniqueName("piece"), Ogre::Quaternion::IDENTITY, Ogre::Vector3(0, 900, 0),
                                record.get());
        // Moving the pointer leaves the record at the same address, so the one given to the debris
        // above stays valid while records holds it.
        records.push_back(std::move(record));
        objects.emplace_back(made);
        return made;
    }
    // Sums the active explosions over all pools. The count builds up within a test, so later
    // checks expect the earlier explosions as well.
    size_t explosions() const
    {
        size_t count = 0;
        for (const ExplosionPool& pool : world->getExplosionManager()->getPools())
            count += pool.active.size();
        return count;
    }
};

TEST_F(DebrisTest, BurnsFromItsFirstFrame)
{
    PhysicalObject* made = world->spawnDebris("wreck", HULL_FRAGMENT, Ogre::Quaternion::IDENTITY,
                                              Ogre::Vector3(100, 0, 0));
    auto* wreck = dynamic_cast<Debris*>(made);
    ASSERT_NE(wreck, nullptr);
    EXPECT_EQ(wreck->getDisplayName(), "Hull Fragment") << "the record's display name";
    // Stops the test on a wrong count, because the loop below would pass without checking anything
    // if the list were empty.
    ASSERT_EQ(wreck->getDamageEffects().size(), 2u) << "smoke and fire";
    for (const auto& effect : wreck->getDamageEffects())
        EXPECT_TRUE(effect.lit) << "lit at full health";
    EXPECT_TRUE(wreck->isLifeTimerRunning());
    EXPECT_FLOAT_EQ(wreck->getLifeTimer(), 40.0f);
}

TEST_F(DebrisTest, ExpiresOrIsDestroyedWithOneExplosion)
{
    // Burns out after its time to live, to the frame.
    Debris* timed = piece(2.0f);
    // Three half-second frames make 1.5 s of the 2 s. The fourth reaches 2.0 exactly, and that
    // already counts as expired.
    for (int frame = 0; frame < 3; ++frame)
        EXPECT_FALSE(timed->update(0.5f));
    EXPECT_TRUE(timed->update(0.5f));
    EXPECT_TRUE(timed->isDead()) << "its end counts as a death";
    EXPECT_EQ(explosions(), 1u);

    // Without a time to live it never expires by itself; destroyed by damage it explodes at once.
    Debris* lasting = piece(0.0f);
    EXPECT_FALSE(lasting->isLifeTimerRunning());
    // Adds up to 1000 s, so a time to live of 0 means no limit rather than immediate expiry.
    for (int frame = 0; frame < 100; ++frame)
        EXPECT_FALSE(lasting->update(10.0f));
    lasting->takeDamage(60.0f, nullptr, Ogre::Vector3::ZERO, Ogre::Quaternion::IDENTITY, nullptr);
    EXPECT_FALSE(lasting->isRemoveNow()) << "exactly 0 is alive";
    // Takes health from 0 to -1. The explosion comes from the damage itself, with no update in
    // between.
    lasting->takeDamage(1.0f, nullptr, Ogre::Vector3::ZERO, Ogre::Quaternion::IDENTITY, nullptr);
    EXPECT_TRUE(lasting->isRemoveNow());
    EXPECT_EQ(explosions(), 2u);

    // Shot in the frame its time runs out: one explosion, not two.
    Debris* both = piece(0.5f, 1.0f);
    // Health falls from 1 to -4 and explodes at once; the update then uses up the whole 0.5 s
    // timer. A total of 4 below would mean both endings exploded.
    both->takeDamage(5.0f, nullptr, Ogre::Vector3::ZERO, Ogre::Quaternion::IDENTITY, nullptr);
    EXPECT_TRUE(both->update(0.5f));
    EXPECT_EQ(explosions(), 3u);
}

TEST_F(DebrisTest, WorldRemovesExpiredDebrisInItsFrame)
{
    world->spawnDebris("short", HULL_FRAGMENT, Ogre::Quaternion::IDENTITY, Ogre::Vector3(0, 0, 500));
    // Shortens the record's 40 s. The first update leaves 0.4 s, and the second passes zero and
    // must remove the piece within that same call.
    static_cast<Debris*>(world->getDebris().at(0))->setLifeTimer(1.0f);
    world->update(0.6f);
    EXPECT_EQ(world->getDebris().size(), 1u);
    world->update(0.6f);
    EXPECT_TRUE(world->getDebris().empty());
    EXPECT_EQ(events.removed, std::vector<std::string>{"short"});
}

TEST_F(DebrisTest, SaveElementRoundTripsWithThePiecesOwnOrientation)
{
    world->spawnDebris("Saved Wreck", HULL_FRAGMENT, Ogre::Quaternion::IDENTITY, Ogre::Vector3(-50, 20, 700));
    auto* saved = static_cast<Debris*>(world->getDebris().at(0));
    // Differs from the identity given to spawnDebris, so a loader that fell back to the spawn
    // orientation would be caught.
    const Ogre::Quaternion turned(Ogre::Degree(-70), Ogre::Vector3(0.3f, 1, 0).normalisedCopy());
    saved->setOrientation(turned);
    saved->setLifeTimer(17.25f);
    saved->setHealth(44.0f);
    std::ostringstream first;
    world->saveDebris(first);

    // The saved pointer dangles from here on; only the text and the local values carry over into
    // the new world.
    delete world;
    world = new WorldManager(scene, tacticalScene, &events);
    SaveDocument save(first.str());
    loadWorld(*world, &save.document);
    ASSERT_EQ(world->getDebris().size(), 1u);
    auto* loaded = static_cast<Debris*>(world->getDebris()[0]);
    EXPECT_EQ(loaded->getName(), "Saved Wreck");
    EXPECT_TRUE(loaded->getOrientation().equals(turned, Ogre::Degree(0.01f))) << "not turned to the origin";
    EXPECT_FLOAT_EQ(loaded->getLifeTimer(), 17.25f);
    EXPECT_FLOAT_EQ(loaded->getHealth(), 44.0f);
    std::ostringstream again;
    world->saveDebris(again);
    // Comparing the whole text also covers saved values that have no check of their own above.
    EXPECT_EQ(again.str(), first.str());
}
