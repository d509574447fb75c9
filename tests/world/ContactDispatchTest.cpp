// The contact rules by object type, each pair tried in both body orders.
#include <functional>

#include "WorldFixture.h"
#include "data/MissileDefinition.h"
#include "ships/Base.h"
#include "world/PhysicsWorld.h"
#include "world/WorldManager.h"

using namespace worldtest;

namespace {

// Builds pairs of world objects, hands each pair straight to the physics world's dispatchContact,
// and reads the outcome off the objects themselves. A table row joins a maker with a check. The
// first test runs each row twice on freshly made pairs, swapping only the arguments of the
// dispatch call, so the check always sees the pair in the order it was made. The remaining tests
// cover a missile's push, missile against missile, and contacts found by a real simulation step.
struct Pair
{
    PhysicalObject* a;
    PhysicalObject* b;
};

struct ContactCase
{
    const char* name;
    // Takes the base fixture because the table's type is declared before ContactDispatch; self()
    // casts back to reach its builders.
    std::function<Pair(WorldFixture&)> make;
    std::function<void(const Pair&)> expect;
};

} // namespace

class ContactDispatch : public WorldFixture
{
public:
    // Public wrappers so the case table can build objects.
    PhysicalObject* object(int type) { return makeKindObject(type, far()); }
    Ship* ship() { return makeListeningShip(far()); }
    // Every station belongs to the same base, its stocks emptied, so a delivery shows in them.
    Station* station(int stationClass)
    {
        // The base outlives a single row, so energy delivered in the first body order would still
        // be there in the second. Starting from 0 lets a row expect exactly 100, or exactly 0.
        economy.energy = 0;
        return makeStation(stationClass, far(), &economy);
    }
    CargoPod* pod() { return makePod(far()); }
    Missile* missile(int type = 1) { return makeMissile(type, far()); }

    Base economy{"economy"};

private:
    // The counter goes up before use, so objects land at x = 1000, 2000, 3000 and so on. With that
    // spacing the outcome comes from the direct dispatch call, not from where the objects happen
    // to stand.
    Ogre::Vector3 far() { return Ogre::Vector3(1000.0f * static_cast<float>(++placed), 0, 0); }
    int placed = 0;
};

namespace {

// Unchecked cast, valid because the table's makers are only ever called with *this from a
// ContactDispatch test.
ContactDispatch& self(WorldFixture& f) { return static_cast<ContactDispatch&>(f); }
// Also unchecked: use it only on the member of the pair that the row made as a ship.
Ship* asShip(PhysicalObject* o) { return static_cast<Ship*>(o); }

// The ship is always a and the other object b. The lambda captures the type by value because it
// runs after this function has returned.
ContactCase bumpCase(const char* name, int otherType)
{
    return {name,
            [otherType](WorldFixture& f) -> Pair { return {self(f).ship(), self(f).object(otherType)}; },
            [](const Pair& p) {
                EXPECT_EQ(lastContactOf(asShip(p.a)), p.b);
                EXPECT_EQ(repeatedContactsOf(asShip(p.a)), 0) << "one contact";
                // A bump is reported to the ship but costs it no health.
                EXPECT_FLOAT_EQ(p.a->getHealth(), 100.0f);
            }};
}

// The missile is always a. The default missile takes 10, so a target that starts at 100 must end
// at 90; a hit counted twice would show as 80.
ContactCase missileHitCase(const char* name, int targetType)
{
    return {name,
            [targetType](WorldFixture& f) -> Pair { return {self(f).missile(), self(f).object(targetType)}; },
            [](const Pair& p) {
                EXPECT_TRUE(p.a->isRemoveNow()) << "the missile ends on impact";
                EXPECT_FLOAT_EQ(p.b->getHealth(), 90.0f) << "the target takes the missile's damage";
            }};
}

std::vector<ContactCase> contactCases()
{
    return {
        {"sun burns a ship at the ship's rate",
         [](WorldFixture& f) -> Pair { return {self(f).ship(), self(f).object(OBJECT_SUN)}; },
         [](const Pair& p) {
             // Comes to -2900: health is not clamped at zero, so the full 3000 of a single burn
             // can be read back.
             EXPECT_FLOAT_EQ(p.a->getHealth(), 100.0f - 3000.0f);
             // Still null because the sun burns the ship instead of reporting a contact to it.
             EXPECT_EQ(lastContactOf(asShip(p.a)), nullptr);
         }},
        {"sun burns a cargo pod",
         [](WorldFixture& f) -> Pair { return {self(f).pod(), self(f).object(OBJECT_SUN)}; },
         [](const Pair& p) { EXPECT_FLOAT_EQ(p.a->getHealth(), 100.0f - 1000.0f); }},
        {"sun swallows a missile without damage",
         [](WorldFixture& f) -> Pair { return {self(f).missile(), self(f).object(OBJECT_SUN)}; },
         [](const Pair& p) {
             EXPECT_TRUE(p.a->isRemoveNow());
             // The missile ends here as it does on a hit, but the sun's health stays untouched,
             // which sets this row apart from the missileHitCase rows.
             EXPECT_FLOAT_EQ(p.b->getHealth(), 100.0f);
         }},
        {"sun keep swallows a missile",
         [](WorldFixture& f) -> Pair { return {self(f).missile(), self(f).object(OBJECT_SUN_KEEP)}; },
         [](const Pair& p) {
             EXPECT_TRUE(p.a->isRemoveNow());
             EXPECT_FLOAT_EQ(p.b->getHealth(), 100.0f);
         }},
        {"planet and ship: nothing",
         [](WorldFixture& f) -> Pair { return {self(f).ship(), self(f).object(OBJECT_PLANET)}; },
         [](const Pair& p) {
             // A planet neither bumps nor hurts a ship, although a missile does hit a planet
             // further down the table.
             EXPECT_EQ(lastContactOf(asShip(p.a)), nullptr);
             EXPECT_FLOAT_EQ(p.a->getHealth(), 100.0f);
         }},
        bumpCase("station bumps a ship", OBJECT_STATION),
        bumpCase("gate bumps a ship", OBJECT_GATE),
        bumpCase("asteroid base bumps a ship", OBJECT_ASTEROID_BASE),
        bumpCase("asteroid bumps a ship", OBJECT_ASTEROID),
        bumpCase("debris bumps a ship", OBJECT_DEBRIS),
        bumpCase("sun keep bumps a ship", OBJECT_SUN_KEEP),
        {"two ships bump each other once",
         [](WorldFixture& f) -> Pair { return {self(f).ship(), self(f).ship()}; },
         [](const Pair& p) {
             EXPECT_EQ(lastContactOf(asShip(p.a)), p.b);
             EXPECT_EQ(lastContactOf(asShip(p.b)), p.a);
             // Both ships get a notice from one dispatch, so a rule applied once per body order
             // would show up as a repeat here.
             EXPECT_EQ(repeatedContactsOf(asShip(p.a)), 0) << "one contact each";
             EXPECT_EQ(repeatedContactsOf(asShip(p.b)), 0);
         }},
        {"ship bumps a cargo pod",
         [](WorldFixture& f) -> Pair { return {self(f).ship(), self(f).pod()}; },
         [](const Pair& p) { EXPECT_EQ(lastContactOf(asShip(p.a)), p.b); }},
        {"transfer platform takes a pod's cargo",
         [](WorldFixture& f) -> Pair { return {self(f).station(0), self(f).pod()}; },
         [](const Pair& p) {
             EXPECT_TRUE(static_cast<CargoPod*>(p.b)->isEmpty());
             // station() set this to 0, so the 100 came from this one contact.
             EXPECT_EQ(static_cast<Station*>(p.a)->getParentBase()->energy, 100);
         }},
        {"other station classes take no cargo",
         [](WorldFixture& f) -> Pair { return {self(f).station(2), self(f).pod()}; },
         [](const Pair& p) {
             EXPECT_FALSE(static_cast<CargoPod*>(p.b)->isEmpty());
             EXPECT_EQ(static_cast<Station*>(p.a)->getParentBase()->energy, 0);
         }},
        {"pod and asteroid: nothing",
         [](WorldFixture& f) -> Pair { return {self(f).pod(), self(f).object(OBJECT_ASTEROID)}; },
         [](const Pair& p) {
             EXPECT_FLOAT_EQ(p.a->getHealth(), 100.0f);
             EXPECT_FLOAT_EQ(p.b->getHealth(), 100.0f);
         }},
        missileHitCase("missile hits a ship", OBJECT_SHIP),
        missileHitCase("missile hits a station", OBJECT_STATION),
        missileHitCase("missile hits a gate", OBJECT_GATE),
        missileHitCase("missile hits an asteroid base", OBJECT_ASTEROID_BASE),
        missileHitCase("missile hits an asteroid", OBJECT_ASTEROID),
        missileHitCase("missile hits a planet", OBJECT_PLANET),
        missileHitCase("missile hits debris", OBJECT_DEBRIS),
        {"missile hits a cargo pod",
         [](WorldFixture& f) -> Pair { return {self(f).missile(), self(f).pod()}; },
         [](const Pair& p) {
             EXPECT_TRUE(p.a->isRemoveNow());
             EXPECT_FLOAT_EQ(p.b->getHealth(), 90.0f);
         }},
        {"missile touching its launcher does nothing",
         [](WorldFixture& f) -> Pair {
             auto* missile = self(f).missile();
             auto* launcher = self(f).ship();
             // Must be set before the dispatch, since the launcher is what separates this row from
             // an ordinary hit on a ship.
             missile->setLauncher(launcher);
             return {missile, launcher};
         },
         [](const Pair& p) {
             EXPECT_FALSE(p.a->isRemoveNow());
             EXPECT_FLOAT_EQ(p.b->getHealth(), 100.0f);
             // Compared exactly: the missile's push must be skipped along with its damage.
             EXPECT_EQ(p.b->getLinearVelocity(), Ogre::Vector3::ZERO);
         }},
    };
}

} // namespace

TEST_F(ContactDispatch, EveryPairHasTheSameOutcomeInBothBodyOrders)
{
    for (const ContactCase& c : contactCases())
        for (bool swapped : {false, true})
        {
            SCOPED_TRACE(std::string(c.name) + (swapped ? " (second body first)" : ""));
            // Made inside the inner loop so that each order starts with new objects; a missile
            // already marked for removal or a pod already emptied would spoil the second run.
            const Pair pair = c.make(*this);
            if (swapped)
                world->getPhysicsWorld()->dispatchContact(pair.b, pair.a, Ogre::Vector3::ZERO);
            else
                world->getPhysicsWorld()->dispatchContact(pair.a, pair.b, Ogre::Vector3::ZERO);
            c.expect(pair);
        }
}

TEST_F(ContactDispatch, MissilePushesTheTargetAlongItsFacing)
{
    MissileDefinition* pushing = missileRecord(MISSILE_BASIC);
    // Set before the missile is made from this record, to give the dispatch a push large enough to
    // show in the target's velocity.
    pushing->weaponPush = 1000.0f;
    Missile* missile = makeMissile(MISSILE_BASIC, Ogre::Vector3(0, 0, 0), pushing);
    Ship* target = makeShip(Ogre::Vector3(0, 0, -50));
    // The target goes first, so the push must follow the missile's facing and not the order of the
    // arguments.
    world->getPhysicsWorld()->dispatchContact(target, missile, Ogre::Vector3::ZERO);
    // Facing is -Z: the push carries the target further ahead of the missile.
    EXPECT_LT(target->getLinearVelocity().z, 0.0f);
    EXPECT_TRUE(missile->isRemoveNow());
}

TEST_F(ContactDispatch, MissileAgainstMissileHitsOnlyTorpedoes)
{
    Missile* missile = makeMissile(MISSILE_BASIC, Ogre::Vector3(0, 0, 0));
    Missile* torpedo = makeMissile(MISSILE_TORPEDO, Ogre::Vector3(0, 0, 100));
    world->getPhysicsWorld()->dispatchContact(missile, torpedo, Ogre::Vector3::ZERO);
    // Only the torpedo has to lose health; the basic missile is spent on it as on any other
    // target.
    EXPECT_LT(torpedo->getHealth(), 100.0f);
    EXPECT_TRUE(missile->isRemoveNow());

    Missile* other = makeMissile(MISSILE_BASIC, Ogre::Vector3(0, 0, 200));
    Missile* plain = makeMissile(MISSILE_BASIC, Ogre::Vector3(0, 0, 300));
    world->getPhysicsWorld()->dispatchContact(other, plain, Ogre::Vector3::ZERO);
    // Two basic missiles pass through each other, and neither is used up.
    EXPECT_FALSE(other->isRemoveNow());
    EXPECT_FALSE(plain->isRemoveNow());
}

TEST_F(ContactDispatch, OverlappingShipsBumpOncePerStep)
{
    Ship* a = makeListeningShip(Ogre::Vector3(0, 0, 0));
    Ship* b = makeListeningShip(Ogre::Vector3(8, 0, 0));
    // Unlike the table, this lets the simulation find the contact itself, so a pair reported more
    // than once within a step would be noticed.
    world->getPhysicsWorld()->step(1.0f / 60.0f);
    EXPECT_EQ(lastContactOf(a), b);
    EXPECT_EQ(lastContactOf(b), a);
    EXPECT_EQ(repeatedContactsOf(a), 0) << "a second contact in the step would count here";
    EXPECT_EQ(repeatedContactsOf(b), 0);
}
