// The grid behind the nearest-hostile questions answers what the walk over the lists answers: the same
// object (the earliest among equally near ones), the same range edge, the same filters, with objects
// spawned, moved, changing sides and taken out while it is open, and in a running battle.
#include <random>
#include <string>
#include <vector>

#include <OgreResourceGroupManager.h>

#include "WorldFixture.h"
#include "ai/ShipAIManager.h"
#include "common/Faction.h"
#include "common/StringId.h"
#include "data/DefinitionManager.h"
#include "game/GameState.h"
#include "support/HeadlessEngine.h"
#include "world/SpatialIndex.h"
#include "world/WorldManager.h"

using namespace worldtest;
using Ogre::Vector3;

namespace {

const char* const CLASSES[] = {"kvFighter", "kvCorvette", "kvFrigate", "kvDestroyer", "kvCarrier"};
const char* const SIDES[] = {"player", "syndicate", "pirates", "traders"};

// Every question the grid answers, asked of one object, as one comparable line.
struct Answers
{
    std::vector<PhysicalObject*> found;
    bool operator==(const Answers& other) const { return found == other.found; }
};

std::string nameOf(const PhysicalObject* object) { return object ? object->getName() : std::string("none"); }

} // namespace

class SpatialIndexTest : public WorldFixture
{
protected:
    void SetUp() override { setUpOverGameContent(&game); }

    PhysicalObject* ship(const char* shipID, const char* faction, const Vector3& at)
    {
        const std::string name = uniqueName("indexed");
        PhysicalObject* made = world->spawnShip(name, name, hashString(shipID), false, Ogre::Quaternion::IDENTITY, at,
                                                hashString(faction), false);
        EXPECT_NE(made, nullptr) << shipID;
        return made;
    }

    // Everything the grid answers for the asker: with and without "only those aiming at me", in three
    // ranges (one exactly at the distance of another object, so the strict edge counts), each ship class
    // on its own, and the nearest to the asker's side.
    Answers ask(PhysicalObject* asker, const std::vector<float>& ranges)
    {
        Answers answers;
        auto& found = answers.found;
        found.push_back(world->nearestHostileShip(asker, false));
        found.push_back(world->nearestHostileShip(asker, true));
        found.push_back(world->nearestHostileMissile(asker, false));
        found.push_back(world->nearestHostileMissile(asker, true));
        found.push_back(world->nearestShipHostileTo(asker->getFaction(), asker->getPosition()));
        for (float range : ranges)
        {
            found.push_back(world->nearestHostileShipInRange(asker, range));
            for (int shipClass = 0; shipClass < 10; ++shipClass)
                found.push_back(world->findTargetByCategories(asker, {shipClass}, range));
            found.push_back(world->findTargetByCategories(asker, {4, 10, 0, 1}, range));
        }
        return answers;
    }

    // The walk's answers, then the grid's for the same world: they must agree line by line.
    void expectSameAnswers(const std::vector<PhysicalObject*>& askers, std::mt19937& random, const std::string& what)
    {
        const auto& all = world->getShips();
        for (PhysicalObject* asker : askers)
        {
            PhysicalObject* other = all[random() % all.size()];
            const float edge = asker->getPosition().distance(other->getPosition());
            const std::vector<float> ranges = {edge, std::nextafter(edge, 1e9f), 250.0f};
            SpatialIndex& index = world->getSpatialIndex();
            ASSERT_FALSE(index.isOpen());
            const Answers walked = ask(asker, ranges);
            index.open();
            const Answers indexed = ask(asker, ranges);
            index.close();
            for (size_t i = 0; i < walked.found.size(); ++i)
                EXPECT_EQ(nameOf(indexed.found[i]), nameOf(walked.found[i]))
                    << what << ", asked by " << asker->getName() << ", question " << i;
        }
    }

    GameState game;
};

// Randomised worlds on a coarse lattice, so that many objects lie equally far from an asker (and some on
// one spot): every side, every class, stragglers far out, stations, missiles, some aiming at the askers.
TEST_F(SpatialIndexTest, GridAnswersAsTheWalkOverRandomWorldsWithTies)
{
    struct Case
    {
        const char* what;
        unsigned seed;
        int ships;
        float step;
        int missiles;
    };
    const Case cases[] = {
        {"a few ships on a tight lattice", 1, 12, 50.0f, 0},
        {"a crowd with many ties", 2, 120, 100.0f, 20},
        {"a wide spread with stragglers", 3, 90, 400.0f, 10},
        {"many on few spots", 4, 80, 200.0f, 30},
    };
    for (const Case& c : cases)
    {
        world->clear(false, false);
        std::mt19937 random(c.seed);
        const int span = c.seed == 4 ? 1 : 4;
        const auto lattice = [&random, &c, span]() {
            const auto coordinate = [&] { return c.step * static_cast<float>(static_cast<int>(random() % (2 * span + 1)) - span); };
            return Vector3(coordinate(), coordinate(), coordinate());
        };
        std::vector<PhysicalObject*> made;
        for (int i = 0; i < c.ships; ++i)
        {
            Vector3 at = lattice();
            if (i % 17 == 16)
                at *= 40.0f; // far out: the border cells reach it
            made.push_back(ship(CLASSES[random() % std::size(CLASSES)], SIDES[random() % std::size(SIDES)], at));
        }
        for (int i = 0; i < 3; ++i)
        {
            const std::string name = uniqueName("post");
            ASSERT_NE(world->spawnStation("", name, name, true, hashString("kvDefenseStation"),
                                          Ogre::Quaternion::IDENTITY, lattice(), hashString(SIDES[i]), false),
                      nullptr);
        }
        for (int i = 0; i < c.missiles; ++i)
            ASSERT_NE(shippedMissile(SIDES[random() % std::size(SIDES)], lattice()), nullptr);
        // Some ships and missiles aim at the first askers.
        for (size_t i = 0; i < made.size(); i += 3)
            if (auto* aiming = dynamic_cast<Ship*>(made[i]))
                aiming->setTarget(made[random() % 4]);
        for (const MissilePool& pool : world->getMissilePools())
            for (size_t i = 0; i < pool.active.size(); i += 2)
                pool.active[i]->setTarget(made[random() % 4]);
        std::vector<PhysicalObject*> askers(made.begin(), made.begin() + std::min<size_t>(made.size(), 12));
        expectSameAnswers(askers, random, c.what);
    }
}

// While open: a ship spawned nearest is found at once, also after being moved; a ship taken out is never
// answered again; a ship changing sides is answered by its new side.
TEST_F(SpatialIndexTest, ObjectsJoiningLeavingAndChangingSidesWhileOpen)
{
    PhysicalObject* asker = ship("kvFrigate", "player", Vector3::ZERO);
    PhysicalObject* far = ship("kvFighter", "syndicate", Vector3(0, 0, 900));
    PhysicalObject* near = ship("kvFighter", "syndicate", Vector3(0, 0, 500));
    PhysicalObject* friendNear = ship("kvFighter", "player", Vector3(0, 0, 50));
    PhysicalObject* threat = shippedMissile("syndicate", Vector3(0, 300, 0));
    SpatialIndex& index = world->getSpatialIndex();
    index.setSelfCheck(true);
    index.open();
    EXPECT_EQ(world->nearestHostileShip(asker, false), near);
    EXPECT_EQ(world->nearestHostileMissile(asker, false), threat);

    PhysicalObject* newcomer = ship("kvCorvette", "syndicate", Vector3(0, 0, 2000));
    EXPECT_EQ(world->nearestHostileShip(asker, false), near) << "spawned far away";
    newcomer->setPosition(Vector3(0, 0, 100));
    EXPECT_EQ(world->nearestHostileShip(asker, false), newcomer) << "moved in after spawning";
    EXPECT_EQ(world->findTargetByCategories(asker, {SHIP_CLASS_CORVETTE}, 150.0f), newcomer) << "the corvette category";

    world->destroyObject(newcomer, true, true);
    EXPECT_EQ(world->nearestHostileShip(asker, false), near) << "taken out: never answered again";
    world->destroyObject(near, true, true);
    EXPECT_EQ(world->nearestHostileShip(asker, false), far);
    EXPECT_EQ(world->nearestHostileShipInRange(asker, 900.0f), nullptr) << "exactly at the range: out";

    world->setObjectFaction(friendNear, world->findFaction(hashString("syndicate"), false));
    EXPECT_EQ(world->nearestHostileShip(asker, false), friendNear) << "a friend turned hostile";

    world->destroyObject(threat, true, true);
    EXPECT_EQ(world->nearestHostileMissile(asker, false), nullptr) << "a missile back in its pool";
    PhysicalObject* again = shippedMissile("syndicate", Vector3(0, 40, 0));
    EXPECT_EQ(world->nearestHostileMissile(asker, false), again) << "launched anew while open";

    index.close();
    EXPECT_EQ(index.getMismatches(), 0) << "of " << index.getChecks() << " questions";
    EXPECT_GT(index.getChecks(), 8);
    EXPECT_EQ(world->nearestHostileShip(asker, false), friendNear) << "closed: the walk answers";
}

// A small battle with its AI and turrets on: every question asked during the frames, by turrets and by
// combat ships, also walks the lists; the two never disagree. Ships die, fighters launch, missiles fly.
TEST_F(SpatialIndexTest, BattleQuestionsAgreeWithTheWalkFrameByFrame)
{
    std::mt19937 random(7);
    std::uniform_real_distribution<float> spread(-400.0f, 400.0f);
    const char* const armed[] = {"kvFighter", "kvFighter", "kvCorvette", "kvFrigate", "kvCarrier", "kvDestroyer"};
    std::vector<Ship*> sides[2];
    for (int i = 0; i < 40; ++i)
    {
        const int side = i % 2;
        const Vector3 at((side == 0 ? -700.0f : 700.0f) + spread(random), spread(random), spread(random));
        auto* made = dynamic_cast<Ship*>(ship(armed[(i / 2) % std::size(armed)], side == 0 ? "player" : "syndicate", at));
        ASSERT_NE(made, nullptr);
        made->setAIActive(true);
        sides[side].push_back(made);
    }
    for (int side = 0; side < 2; ++side)
        for (size_t i = 0; i < sides[side].size(); ++i)
            sides[side][i]->getAIManager()->orderAttack(sides[1 - side][i], false);

    SpatialIndex& index = world->getSpatialIndex();
    index.setSelfCheck(true);
    const size_t before = world->getShips().size();
    for (int frame = 0; frame < 600; ++frame)
        world->update(1.0f / 60.0f);
    EXPECT_EQ(index.getMismatches(), 0) << "of " << index.getChecks() << " questions";
    EXPECT_GT(index.getChecks(), 1000);
    EXPECT_GT(index.getBuilds(), 10);
    EXPECT_NE(world->getShips().size(), before) << "ships died or launched during the battle";
}
