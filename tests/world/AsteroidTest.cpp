// Asteroids: shedding children by accumulated damage, breaking into the death spawn once, the life
// timer, the ore that docks take, and the save element with the rock's own orientation.
#include <cstdlib>
#include <sstream>

#include "SaveDriver.h"
#include "WorldFixture.h"
#include "common/Files.h"
#include "common/StringId.h"
#include "data/AsteroidDefinition.h"
#include "data/DefinitionManager.h"
#include "world/Asteroid.h"
#include "world/ExplosionManager.h"
#include "world/WorldManager.h"

using namespace worldtest;

namespace {

const int SMALL = hashString("asteroidSmall"); // no children of its own
const Ogre::Vector3 FAR(4000, 0, 0);

// An object's own forward axis is negative z, so turning that axis by its orientation gives the
// way it faces in the world.
Ogre::Vector3 facingOf(const PhysicalObject* object)
{
    return object->getOrientation() * Ogre::Vector3::NEGATIVE_UNIT_Z;
}

} // namespace

// Makes rocks from records that each test fills in, so health and thresholds are round numbers.
// These rocks belong to the fixture and are missing from the world's asteroid list. The list
// therefore holds just what a rock sheds or breaks into, which is how the tests count children and
// pieces.
class AsteroidTest : public WorldFixture
{
protected:
    void SetUp() override
    {
        gameDefinitions();
        addGeneratedMeshes();
        WorldFixture::SetUp();
        // The speeds of broken-off pieces are drawn at random; a fixed seed makes a failing run
        // repeatable.
        std::srand(5);
    }

    // A rock record of our own whose children are shipped small asteroids.
    AsteroidDefinition* rockRecord(float health, float childSpawnDamage)
    {
        rapidxml::xml_document<char> empty;
        auto record = std::make_unique<AsteroidDefinition>(&empty);
        record->name = "Test Rock";
        record->displayName = "Test Rock Display";
        record->objectID = "testRock";
        record->meshName = boxMesh(20.0f);
        record->collisionShape = 0;
        record->health = health;
        record->babySpawnDamage = childSpawnDamage;
        record->explosionID = hashString("kvExplosionSmall");
        // Taken before the move, which leaves record null. The records vector owns the record from
        // then on, and the pointer stays valid as the vector grows.
        AsteroidDefinition* kept = record.get();
        records.push_back(std::move(record));
        return kept;
    }
    // Each call appends one more child to the record. The tests call it before making the rock, so
    // the rock starts with its list complete.
    void addBaby(AsteroidDefinition* record, int lifeTimer)
    {
        BabyAsteroid baby;
        baby.asteroidID = SMALL;
        baby.lifeTimer = lifeTimer;
        record->babies.push_back(baby);
    }
    // The rock goes into the fixture's objects and not into the world's list, so world->update
    // does not advance it; a test that needs time to pass calls update on the rock itself.
    Asteroid* rock(const AsteroidDefinition* record, const Ogre::Vector3& at = FAR)
    {
        auto* made = new Asteroid(world, uniqueName("rock"), "", Ogre::Quaternion::IDENTITY, at, record);
        objects.emplace_back(made);
        return made;
    }
    // Goes through takeDamage. Weapon hits take a different path, which the tests call directly
    // where the difference matters.
    void hit(Asteroid* target, float amount)
    {
        target->takeDamage(amount, nullptr, target->getPosition(), Ogre::Quaternion::IDENTITY, nullptr);
    }
    size_t explosions() const
    {
        size_t count = 0;
        for (const ExplosionPool& pool : world->getExplosionManager()->getPools())
            count += pool.active.size();
        return count;
    }
    // Entries follow the order in which the world received them, so index 0 is the first child or
    // piece. An index past the end throws instead of reading beyond the list.
    Asteroid* worldAsteroid(size_t index) const { return static_cast<Asteroid*>(world->getAsteroids().at(index)); }
};

TEST_F(AsteroidTest, ShedsAChildOnlyWhenTheDamageSinceTheLastOneExceedsTheThreshold)
{
    // Each row gives a fresh rock a number of equal hits and states how many children it must have
    // shed by then.
    struct Case
    {
        const char* name;
        float hit;
        int hits;
        size_t children;
    };
    // The threshold is 100 and has to be exceeded. Three hits of 40 make 120 and shed one child;
    // hits four and five add only 80, so the count stays at one until the sixth brings another
    // 120. Two hits of 50 stop at exactly 100 and shed nothing, and 150 in one hit still sheds a
    // single child.
    const Case cases[] = {
        {"two hits of 40 stay below 100", 40, 2, 0},
        {"the third makes 120 and sheds", 40, 3, 1},
        {"then three more are needed", 40, 5, 1},
        {"the sixth sheds again", 40, 6, 2},
        {"exactly 100 does not shed", 50, 2, 0},
        {"a single hit past it sheds once", 150, 1, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The largest row deals 240 damage, so a health of a million keeps the rock whole and
        // shedding is the only thing that can add to the list.
        AsteroidDefinition* record = rockRecord(1.0e6f, 100.0f);
        addBaby(record, 0);
        Asteroid* target = rock(record);
        // Children from earlier rows stay in the world, so each row compares against the count at
        // its own start.
        const size_t before = world->getAsteroids().size();
        for (int i = 0; i < c.hits; ++i)
            hit(target, c.hit);
        EXPECT_EQ(world->getAsteroids().size() - before, c.children);
        EXPECT_FALSE(target->isRemoveNow());
    }

    // Weapon hits count the same and know no must-survive floor; a rock without children sheds nothing.
    AsteroidDefinition* record = rockRecord(100.0f, 100.0f);
    addBaby(record, 0);
    Asteroid* target = rock(record);
    target->setMustSurvive(true);
    // One point more than both the health and the threshold, so this single hit is enough to break
    // the rock and to shed.
    target->takeWeaponHit(101.0f, target->getPosition(), Ogre::Quaternion::IDENTITY);
    EXPECT_TRUE(target->isRemoveNow()) << "broken by a hit the floor would have caught";
    // Counted after the broken rock has shed, so its child is not blamed on the next rock. That
    // one is hit for 500 against a threshold of 1, which leaves its empty child list as the only
    // reason for shedding nothing.
    const size_t before = world->getAsteroids().size();
    Asteroid* childless = rock(rockRecord(1.0e6f, 1.0f));
    hit(childless, 500.0f);
    EXPECT_EQ(world->getAsteroids().size(), before);
}

TEST_F(AsteroidTest, ShedChildCarriesItsLifeTimerAndBreaksUpWhenItRunsOut)
{
    AsteroidDefinition* record = rockRecord(1.0e6f, 10.0f);
    addBaby(record, 5);
    Asteroid* target = rock(record);
    // 11 passes the threshold of 10 by one, so exactly one child comes off and carries the 5 s
    // given above.
    hit(target, 11.0f);
    ASSERT_EQ(world->getAsteroids().size(), 1u);
    Asteroid* child = worldAsteroid(0);
    EXPECT_TRUE(child->isLifeTimerRunning());
    EXPECT_FLOAT_EQ(child->getLifeTimer(), 5.0f);

    // Nine frames of 0.5 s make 4.5 s and leave half a second; the tenth frame uses it up and
    // update returns true. Half a second is exact in binary, so rounding cannot move the end by a
    // frame.
    for (int frame = 0; frame < 9; ++frame)
        EXPECT_FALSE(child->update(0.5f)) << "frame " << frame;
    EXPECT_TRUE(child->update(0.5f)) << "5 s after it was shed, to the frame";

    // A rock without a timer lives until it is destroyed.
    Asteroid* lasting = rock(rockRecord(10.0f, 100.0f), Ogre::Vector3(0, 4000, 0));
    EXPECT_FALSE(lasting->isLifeTimerRunning());
    // 1000 s in all, far beyond the timer tested above.
    for (int frame = 0; frame < 100; ++frame)
        EXPECT_FALSE(lasting->update(10.0f));
}

TEST_F(AsteroidTest, BreakUpSendsTheFirstTwoPiecesApartAndLeavesTheRest)
{
    AsteroidDefinition* record = rockRecord(10.0f, 100.0f);
    // Four ids, the second of them undefined, so three pieces are made. The missing id uses up
    // neither a number nor a place: the piece from the third entry becomes the second one sent
    // away.
    record->deathSpawn = {SMALL, hashString("noSuchAsteroid"), SMALL, SMALL};
    // Each spread is cut to a whole number before drawing: 3.9 becomes 3, 6.0 stays 6 and 0.5
    // becomes 0.
    record->deathLinearVelocity = Ogre::Vector3(3.9f, 6.0f, 0.5f);
    Asteroid* target = rock(record, Ogre::Vector3(500, 0, 0));
    const Ogre::Quaternion parentTurn = target->getOrientation();
    target->takeWeaponHit(15.0f, target->getPosition(), Ogre::Quaternion::IDENTITY);
    EXPECT_TRUE(target->isRemoveNow()) << "health 10 hit for 15 breaks up in the same call";
    EXPECT_FALSE(target->isDead()) << "a broken rock leaves no death debris";
    EXPECT_EQ(explosions(), 1u);

    ASSERT_EQ(world->getAsteroids().size(), 3u) << "the id without definition makes no piece";
    Asteroid* first = worldAsteroid(0);
    Asteroid* second = worldAsteroid(1);
    Asteroid* third = worldAsteroid(2);
    // Pieces are named after their own definition plus a running number, so the last of the four
    // entries ends up as number 3.
    const std::string stem = gameDefinitions().getAsteroid(SMALL)->name;
    EXPECT_EQ(first->getName(), stem + " 1");
    EXPECT_EQ(third->getName(), stem + " 3");
    EXPECT_EQ(first->getDisplayName(), "Test Rock Display") << "the pieces keep the parent's display name";

    // The two turns are built differently. The first piece gets a fixed quarter turn in world
    // axes, whatever the rock's own turn, while the second gets the opposite quarter turn applied
    // on top of the rock's orientation.
    const Ogre::Quaternion firstTurn(Ogre::Degree(90), Ogre::Vector3::UNIT_Y);
    const Ogre::Quaternion secondTurn = Ogre::Quaternion(Ogre::Degree(-90), Ogre::Vector3::UNIT_Y) * parentTurn;
    EXPECT_TRUE(first->getOrientation().equals(firstTurn, Ogre::Degree(0.01f)));
    EXPECT_TRUE(second->getOrientation().equals(secondTurn, Ogre::Degree(0.01f)));
    const Ogre::Vector3 at(500, 0, 0);
    // Each piece is moved by its own radius along its own y axis, the first up and the second
    // down. A turn about y leaves that axis alone, so the first one ends at (500, radius, 0).
    EXPECT_LT(first->getPosition().distance(at + firstTurn * Ogre::Vector3(0, first->getRadius(), 0)), 1e-3f);
    EXPECT_LT(second->getPosition().distance(at + secondTurn * Ogre::Vector3(0, -second->getRadius(), 0)), 1e-3f);

    // Velocities in each piece's own frame: whole numbers below the truncated spreads, the second
    // negated; z spreads to 0 and stays 0.
    const Ogre::Vector3 v1 = firstTurn.Inverse() * first->getLinearVelocity();
    const Ogre::Vector3 v2 = secondTurn.Inverse() * second->getLinearVelocity();
    // With x cut to 3 the draw gives 0, 1 or 2, hence below 3 and never negative. The second piece
    // gets 0, -1 or -2.
    EXPECT_GE(v1.x, 0.0f);
    EXPECT_LT(v1.x, 3.0f);
    EXPECT_LT(v1.y, 6.0f);
    EXPECT_NEAR(v1.z, 0.0f, 1e-4f);
    EXPECT_LE(v2.x, 0.0f);
    EXPECT_GT(v2.x, -3.0f);
    EXPECT_NEAR(v2.z, 0.0f, 1e-4f);
    EXPECT_EQ(first->getAngularVelocity(), second->getAngularVelocity()) << "both spin alike";

    EXPECT_LT(third->getPosition().distance(at), 1e-3f) << "further pieces stay where the rock was";
    EXPECT_EQ(third->getLinearVelocity(), Ogre::Vector3::ZERO);
    // From (500, 0, 0) the origin lies along negative x, so that is the direction a newly made
    // piece has to face.
    EXPECT_LT(facingOf(third).distance(Ogre::Vector3::NEGATIVE_UNIT_X), 1e-3f) << "facing the origin as made";
}

TEST_F(AsteroidTest, HitTwiceInOneFrameBreaksUpOnce)
{
    AsteroidDefinition* record = rockRecord(10.0f, 1.0f);
    record->deathSpawn = {SMALL, SMALL};
    addBaby(record, 0);
    Asteroid* target = rock(record);
    hit(target, 15.0f); // breaks up, and its 15 past the threshold sheds one child
    const size_t afterFirst = world->getAsteroids().size();
    // Two pieces from the death spawn and one shed child. The rock itself is not in this list.
    ASSERT_EQ(afterFirst, 3u);
    const size_t blasts = explosions();

    // Three more ways to break the same rock: plain damage, a weapon hit and the destruction call
    // itself. None of them may spawn or explode again, since several shots can land before the
    // world removes a rock.
    hit(target, 15.0f);
    target->takeWeaponHit(15.0f, target->getPosition(), Ogre::Quaternion::IDENTITY);
    target->onDestroyed();
    EXPECT_EQ(world->getAsteroids().size(), afterFirst) << "no second break-up and no more children";
    EXPECT_EQ(explosions(), blasts);
    // 10 - 15 = -5 from the first hit. Had the two later hits counted, the health would be -35.
    EXPECT_FLOAT_EQ(target->getHealth(), -5.0f) << "the remains take no more damage";
}

TEST_F(AsteroidTest, OreValueStartsFromTheRecordAndCanBeTaken)
{
    PhysicalObject* made = world->spawnAsteroid("rich", "Rich", hashString("asteroidOreRich"),
                                                Ogre::Quaternion::IDENTITY, FAR);
    // The cast gives null for a failed spawn as well as for an object of another kind, so the
    // check below covers both.
    auto* rich = dynamic_cast<Asteroid*>(made);
    ASSERT_NE(rich, nullptr);
    EXPECT_EQ(rich->getAsteroidType(), ASTEROID_ORE);
    EXPECT_EQ(rich->getOreValue(), 120);
    rich->setOreValue(20);
    EXPECT_EQ(rich->getOreValue(), 20);
}

TEST_F(AsteroidTest, SaveElementRoundTripsWithTheRocksOwnOrientation)
{
    PhysicalObject* made = world->spawnAsteroid("Saved Rock", "Display", hashString("asteroidOreRich"),
                                                Ogre::Quaternion::IDENTITY, Ogre::Vector3(300, -200, 100));
    auto* saved = static_cast<Asteroid*>(made);
    // The axis is normalised because a quaternion made from an angle and an axis needs unit
    // length. The turn differs from facing the origin, so a loader that turned the rock as a new
    // one is turned would be caught.
    const Ogre::Quaternion turned(Ogre::Degree(35), Ogre::Vector3(1, 2, 3).normalisedCopy());
    saved->setOrientation(turned);
    saved->setLifeTimer(12.5f);
    // Different from the record's 120, so a value that was not saved would show up after loading.
    saved->setOreValue(7);
    saved->setHealth(321.0f);
    std::ostringstream first;
    world->saveAsteroids(first);
    EXPECT_NE(first.str().find("<oreValue attr1=\"7\"/>"), std::string::npos) << first.str();

    // A new world guarantees that what is checked below came from the text and not from the old
    // rock. It has to be assigned to the fixture's own pointer, because worldAsteroid reads
    // through it.
    delete world;
    world = new WorldManager(scene, tacticalScene, &events);
    SaveDocument save(first.str());
    loadWorld(*world, &save.document);
    ASSERT_EQ(world->getAsteroids().size(), 1u);
    Asteroid* loaded = worldAsteroid(0);
    EXPECT_TRUE(loaded->getOrientation().equals(turned, Ogre::Degree(0.01f))) << "not turned to the origin";
    EXPECT_EQ(loaded->getDisplayName(), "Display");
    EXPECT_FLOAT_EQ(loaded->getLifeTimer(), 12.5f);
    EXPECT_TRUE(loaded->isLifeTimerRunning());
    EXPECT_EQ(loaded->getOreValue(), 7);
    EXPECT_FLOAT_EQ(loaded->getHealth(), 321.0f);
    std::ostringstream again;
    world->saveAsteroids(again);
    // Saving again and comparing the whole text also covers elements that have no check of their
    // own above.
    EXPECT_EQ(again.str(), first.str());

    // A save without the ore value (every rock that never met a dock) keeps the record's.
    SaveDocument plain("<asteroid><name attr1=\"Plain\"/><asteroidID attr1=\"asteroidOreRich\"/>"
                       "<lifeTimer attr1=\"0\"/></asteroid>");
    // Loading adds to what the world already holds, so the plain rock becomes the second entry.
    world->loadAsteroids(&plain.document);
    world->finishLoad();
    ASSERT_EQ(world->getAsteroids().size(), 2u);
    EXPECT_EQ(worldAsteroid(1)->getOreValue(), 120);
    EXPECT_FALSE(worldAsteroid(1)->isLifeTimerRunning());
}

TEST_F(AsteroidTest, ShotApartOnAShippedMap)
{
    std::vector<char> buffer = readTextFile("Data/MainGame", "00-palmWorld.xml");
    XmlDocument map;
    parseXmlDocument(map, buffer, "00-palmWorld.xml");
    ASSERT_TRUE(world->loadMap(&map, "00-palmWorld.xml"));
    auto* rock = dynamic_cast<Asteroid*>(world->findAsteroidByName("Palm Rock 1"));
    ASSERT_NE(rock, nullptr);
    const size_t before = world->getAsteroids().size();
    // One more than the health the map gave it, so a single shot breaks it whatever that health
    // is.
    rock->takeDamage(rock->getHealth() + 1.0f, nullptr, rock->getPosition(), Ogre::Quaternion::IDENTITY, nullptr);
    // The hit only marks the rock for removal. This update takes it out of the world's list, after
    // which the pointer must not be used.
    world->update(1.0f / 60.0f);
    EXPECT_EQ(world->findAsteroidByName("Palm Rock 1"), nullptr) << "gone in the frame it broke";
    // Two medium pieces, plus the child its shedding threshold let go with the same shot.
    EXPECT_EQ(world->getAsteroids().size(), before - 1 + 2 + 1);
    EXPECT_EQ(world->getDebris().size(), 1u) << "only the map's own wreck: a broken rock leaves no debris";
}
