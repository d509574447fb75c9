// Hard shields are filed apart from the dynamics world; every ray the game casts must still meet them, or
// pass them, as it did: a shot's sweep and a beam stop on them, the obstacle ray of the AI (and a
// turret's line of fire) sees only objects, and the nearest hit wins whichever side it is filed on.
#include <memory>

#include <btBulletDynamicsCommon.h>

#include "WorldFixture.h"
#include "data/ShieldDefinition.h"
#include "world/HardShield.h"
#include "world/PhysicsWorld.h"
#include "world/WorldManager.h"

using namespace worldtest;

namespace {

constexpr float FRAME = 1.0f / 60.0f;
constexpr float HIT_TOLERANCE = 0.5f;
// Ships are boxes of edge 10 and their shields boxes of edge 30: from above, a shield's top is at
// y 15 and its ship's at y 5.
constexpr float SHIELD_TOP = 15.0f;
constexpr float HULL_TOP = 5.0f;

// What one query answered: the object, whether the ray stopped (the sweep's "stopped", the beam's "hit";
// for the other two, an object was returned) and the height of the hit.
struct Answer
{
    PhysicalObject* object;
    bool stops;
    float y;
};

} // namespace

class ShieldRaysTest : public WorldFixture
{
protected:
    PhysicsWorld* physics() { return world->getPhysicsWorld(); }

    std::unique_ptr<HardShield> shieldOn(Ship* ship)
    {
        shieldRecord.collisionMeshName = boxMesh(30.0f);
        auto shield = std::make_unique<HardShield>(world, "unused", ship, 0, Ogre::Vector3::ZERO, &shieldRecord);
        shield->update();
        return shield;
    }

    Answer sweep(const Ogre::Vector3& from, const Ogre::Vector3& to, PhysicalObject* excluded)
    {
        Ogre::Vector3 point(0, -1000, 0), normal;
        bool stopped = false;
        PhysicalObject* object = physics()->sweepTest(from, to, point, normal, excluded, stopped);
        return {object, stopped, point.y};
    }
    Answer beam(const Ogre::Vector3& from, const Ogre::Vector3& to, PhysicalObject* excluded)
    {
        Ogre::Vector3 point(0, -1000, 0), normal;
        bool hit = false;
        PhysicalObject* object = physics()->rayTestBeam(from, to, point, normal, excluded, hit);
        return {object, hit, point.y};
    }
    Answer closest(const Ogre::Vector3& from, const Ogre::Vector3& to, PhysicalObject* excluded)
    {
        Ogre::Vector3 point(0, -1000, 0), normal;
        PhysicalObject* object = physics()->rayTestClosest(from, to, point, normal, excluded);
        return {object, object != nullptr, point.y};
    }
    Answer obstacle(const Ogre::Vector3& from, const Ogre::Vector3& to, PhysicalObject* excluded)
    {
        Ogre::Vector3 point(0, -1000, 0), normal;
        PhysicalObject* object = physics()->rayTestNearestObject(from, to, point, normal, excluded);
        return {object, object != nullptr, point.y};
    }

    static void expectAnswer(const char* query, const Answer& got, const Answer& expected)
    {
        SCOPED_TRACE(query);
        EXPECT_EQ(got.object, expected.object);
        EXPECT_EQ(got.stops, expected.stops);
        if (expected.stops)
            EXPECT_NEAR(got.y, expected.y, HIT_TOLERANCE);
    }

    ShieldDefinition shieldRecord{nullptr};
};

// Rays straight down onto three columns: a shielded ship, a shielded ship with a bare one above its
// shield, and empty space.
TEST_F(ShieldRaysTest, EachQueryMeetsOrPassesShieldsAsItsFilterSays)
{
    Ship* shielded = makeShip(Ogre::Vector3(0, 0, 0));
    Ship* under = makeShip(Ogre::Vector3(100, 0, 0));
    Ship* above = makeShip(Ogre::Vector3(100, 30, 0));
    std::unique_ptr<HardShield> shield = shieldOn(shielded);
    std::unique_ptr<HardShield> underShield = shieldOn(under);
    physics()->step(FRAME);

    const Answer none{nullptr, false, 0.0f};
    const Answer onShield{nullptr, true, SHIELD_TOP};
    const Answer onHull{shielded, true, HULL_TOP};
    const Answer onAbove{above, true, 30.0f + HULL_TOP};
    const Answer onUnderShield{nullptr, true, SHIELD_TOP};
    const Answer onUnderHull{under, true, HULL_TOP};
    struct Case
    {
        const char* name;
        Ogre::Vector3 from, to;
        PhysicalObject* excluded;
        Answer sweep, beam, closest, obstacle;
    };
    const Case cases[] = {
        {"through a shield onto its ship", {0, 100, 0}, {0, -100, 0}, nullptr, onShield, onShield, none, onHull},
        {"ending between shield and hull", {0, 100, 0}, {0, 10, 0}, nullptr, onShield, onShield, none, none},
        {"ending short of the shield", {0, 100, 0}, {0, 20, 0}, nullptr, none, none, none, none},
        {"a ship nearer than a shield", {100, 100, 0}, {100, -100, 0}, nullptr, onAbove, onAbove, onAbove, onAbove},
        {"that nearer ship excluded", {100, 100, 0}, {100, -100, 0}, above, none, onUnderShield, none, onUnderHull},
        {"empty space", {200, 100, 0}, {200, -100, 0}, nullptr, none, none, none, none},
        // A shot's sweep covers one frame of its flight, a few units.
        {"a short one onto a shield", {0, 20, 0}, {0, 12, 0}, nullptr, onShield, onShield, none, none},
        {"a short one onto a ship above a shield", {100, 40, 0}, {100, 32, 0}, nullptr, onAbove, onAbove, onAbove,
         onAbove},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        expectAnswer("sweep", sweep(c.from, c.to, c.excluded), c.sweep);
        expectAnswer("beam", beam(c.from, c.to, c.excluded), c.beam);
        expectAnswer("closest", closest(c.from, c.to, c.excluded), c.closest);
        expectAnswer("obstacle", obstacle(c.from, c.to, c.excluded), c.obstacle);
    }
}

// A shield gone stops nothing; one made again stops shots at once, before any step, and at its ship's new
// place after the ship moved; the dynamics world holds the bodies alone throughout.
TEST_F(ShieldRaysTest, ShieldsComeGoAndFollowTheirShips)
{
    Ship* ship = makeShip(Ogre::Vector3(0, 0, 0));
    std::unique_ptr<HardShield> shield = shieldOn(ship);
    physics()->step(FRAME);
    const Ogre::Vector3 top(0, 100, 0), bottom(0, -100, 0);
    EXPECT_EQ(physics()->getDynamicsWorld()->getNumCollisionObjects(), 1);
    expectAnswer("shielded", sweep(top, bottom, nullptr), {nullptr, true, SHIELD_TOP});

    shield.reset();
    expectAnswer("shield gone, sweep", sweep(top, bottom, nullptr), {ship, true, HULL_TOP});
    expectAnswer("shield gone, beam", beam(top, bottom, nullptr), {ship, true, HULL_TOP});
    physics()->step(FRAME);
    expectAnswer("shield gone, after a step", sweep(top, bottom, nullptr), {ship, true, HULL_TOP});

    shield = shieldOn(ship);
    expectAnswer("made again", sweep(top, bottom, nullptr), {nullptr, true, SHIELD_TOP});
    EXPECT_EQ(physics()->getDynamicsWorld()->getNumCollisionObjects(), 1);
    EXPECT_EQ(physics()->volumeCount(), 1u);

    ship->setLinearVelocity(600, 0, 0);
    for (int frame = 0; frame < 10; ++frame)
    {
        shield->update();
        physics()->step(FRAME);
    }
    const Ogre::Vector3 at = ship->getPosition();
    ASSERT_GT(at.x, 50.0f);
    expectAnswer("moved, where it is", beam(at + Ogre::Vector3(0, 100, 0), at - Ogre::Vector3(0, 100, 0), nullptr),
                 {nullptr, true, at.y + SHIELD_TOP});
    expectAnswer("moved, where it was", beam(top, bottom, nullptr), {nullptr, false, 0.0f});
}
