// Attack nodes and their manoeuvres: the patterns each role gets and picks, firing only while the
// guns bear, the attack ending with its target, and a save taken mid-attack.
#include <deque>
#include <memory>
#include <typeinfo>

#include "AITestSupport.h"
#include "ai/AttackNodes.h"
#include "ai/AttackPatternNodes.h"
#include "weapons/Hardpoint.h"

using namespace aitest;

namespace {
// Seconds per update, so a step count divided by ten is the simulated time: 45 steps are 4.5 s.
constexpr float DT = 0.1f;
} // namespace

// The helpers here drive a bare node. Nothing in step() advances the world, so ships stay where a
// test puts them and distances can be worked out from the spawn positions.
class AttackNodesTest : public AIFixture
{
protected:
    // The draws answer these faces in turn, then the last one for ever.
    void loadDice(std::deque<int> faces)
    {
        // The lambda owns its copy of the list and is mutable because it uses that copy up. It
        // ignores the size of the draw asked for, so a face comes back as written even if it lies
        // outside that range. The list needs at least one face, since front() on an empty deque is
        // undefined.
        setAIRandomSource([faces](int) mutable {
            const int face = faces.front();
            // Leaving the last face in place makes it repeat: {4, 0} answers 4, 0, 0, 0 and so on.
            if (faces.size() > 1)
                faces.pop_front();
            return face;
        });
    }
    static void step(AINode& node, int frames)
    {
        for (int i = 0; i < frames; ++i)
            node.update(DT);
    }
};

TEST_F(AttackNodesTest, EachRoleGetsItsPatternsAndTheFrigateFlanksStations)
{
    Ship* enemy = spawn("kvCorvette", "Raider", "pirates", Ogre::Vector3(0, 0, -3000));
    Ship* frigate = spawn("kvFrigate", "Wall");
    ASSERT_NE(frigate->getPrimaryWeaponType(), WEAPON_MISSILE) << "the shipped frigate carries guns";
    struct Case
    {
        std::unique_ptr<AttackNode> attack;
        // Pointers, because type_info objects cannot be copied; the ones typeid yields live until
        // the program ends.
        std::vector<const std::type_info*> patterns;
    };
    // The order within each list matters as well as its content: a pattern's place is the index
    // that choosePattern() and getAttackPattern() return. For the fighter that is 0 charge, 1
    // orbit, 2 tail, 3 riposte, and the other tests rely on these numbers.
    Case cases[] = {
        {std::make_unique<FighterAttackNode>(enemy, world, spawn("kvFighter", "Dart")),
         {&typeid(ChargePatternNode), &typeid(SmartThrustOrbitPatternNode), &typeid(TailPatternNode),
          &typeid(RipostePatternNode)}},
        {std::make_unique<MissileCorvetteAttackNode>(enemy, world, spawn("kvCorvette", "Sting")),
         {&typeid(MissilePatrolPatternNode), &typeid(SmartThrustOrbitPatternNode), &typeid(TailPatternNode)}},
        {std::make_unique<SmallCapitalShipAttackNode>(enemy, world, frigate),
         {&typeid(StopAndGoPatternNode), &typeid(FlankPatternNode)}},
        {std::make_unique<CarrierAttackNode>(enemy, world, spawn("kvCarrier", "Ark", "player", {0, 0, 5000})),
         {&typeid(CarrierPatternNode)}},
        {std::make_unique<CapitalShipAttackNode>(enemy, world, spawn("kvCruiser", "Cross", "player", {0, 5000, 0})),
         {&typeid(StopAndGoPatternNode)}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(typeid(*c.attack).name());
        // Stops the test on a length mismatch, because the loop below indexes both lists by the
        // expected size.
        ASSERT_EQ(c.attack->getPatterns().size(), c.patterns.size());
        for (size_t i = 0; i < c.patterns.size(); ++i)
            EXPECT_EQ(typeid(*c.attack->getPatterns()[i]), *c.patterns[i]) << i;
        EXPECT_EQ(c.attack->getType(), AI_NODE_ATTACK);
        EXPECT_EQ(c.attack->getPatterns()[0]->getType(), AI_NODE_ATTACK_PATTERN);
    }

    loadDie(1);
    // Row 2 is the frigate's, which is what makes this cast valid; reordering the table means
    // changing the index here too.
    SmallCapitalShipAttackNode& gunFrigate = static_cast<SmallCapitalShipAttackNode&>(*cases[2].attack);
    EXPECT_EQ(gunFrigate.choosePattern(), 0) << "stop and go against a ship, whatever the dice";
    // The ship is the same frigate as in the table, so the kind of target alone accounts for the
    // different choice.
    SmallCapitalShipAttackNode onStation(makeStation(1, Ogre::Vector3(0, 0, -4000)), world, frigate);
    EXPECT_EQ(onStation.choosePattern(), 1) << "flank against a station";
    EXPECT_EQ(onStation.getDescription(), "Attacking " + onStation.getTargetObject()->getName());
}

TEST_F(AttackNodesTest, AFighterPicksByItsTargetsAttentionOrFreely)
{
    Ship* fighter = spawn("kvFighter", "Dart");
    Ship* enemy = spawn("kvFighter", "Raider", "pirates", Ogre::Vector3(0, 0, -3000));
    FighterAttackNode attack(enemy, world, fighter);
    struct Case
    {
        int firstDraw;
        int secondDraw;
        bool targetedByEnemy;
        int expected;
    };
    // Each row is built so that the wrong branch would give another answer. In the first two a
    // free pick would use the second draw, 0, and return charge; in the third the rule would
    // return 3, and in the fourth 2.
    const Case cases[] = {
        {4, 0, false, 2}, // the rule: tail
        {9, 0, true, 3},  // the rule: riposte when the target is on us
        {3, 1, true, 1},  // below 4: any pattern, here the orbit
        {0, 3, false, 3},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.firstDraw);
        // Reloaded for each row, so a second face that the rule left undrawn cannot leak into the
        // next one.
        loadDice({c.firstDraw, c.secondDraw});
        // The enemy is shared by all rows, so its target has to be set every time: the fourth row
        // needs the one from the third cleared.
        enemy->setTarget(c.targetedByEnemy ? static_cast<PhysicalObject*>(fighter) : nullptr);
        EXPECT_EQ(attack.choosePattern(), c.expected);
    }
}

TEST_F(AttackNodesTest, AFighterChoosesAgainWhenAPatternCompletesWhileAHeavyShipKeepsItsOne)
{
    Ship* fighter = spawn("kvFighter", "Dart");
    Ship* enemy = spawn("kvFighter", "Raider", "pirates", Ogre::Vector3(0, 0, -3000));
    Ship* frigate = spawn("kvFrigate", "Wall", "player", Ogre::Vector3(0, 3000, 0));
    // Riposte lasts 5 s (draw of 3 is 0); every fighter choice goes by the rule.
    setAIRandomSource([](int n) { return n == 3 ? 0 : 9; });
    enemy->setTarget(fighter);
    FighterAttackNode attack(enemy, world, fighter);
    attack.start();
    ASSERT_EQ(attack.getAttackPattern(), 3) << "riposte while the target is on the fighter";
    // 45 steps make 4.5 s, just short of the riposte's 5 s.
    step(attack, 45);
    EXPECT_EQ(attack.getAttackPattern(), 3);
    // Changed while riposte is still running, so that the choice made on its completion sees the
    // enemy looking at another ship.
    enemy->setTarget(frigate);
    // Ten more steps bring the total to 5.5 s, past the end of riposte but only shortly into the
    // next pattern.
    step(attack, 10);
    EXPECT_EQ(attack.getAttackPattern(), 2) << "riposte ran out after 5 s; the target looks away: tail";

    SmallCapitalShipAttackNode heavy(enemy, world, frigate);
    heavy.start();
    step(heavy, 100);
    EXPECT_EQ(heavy.getAttackPattern(), 0);
}

TEST_F(AttackNodesTest, StopAndGoFiresOnlyWhileTheTargetIsInArcAndRange)
{
    Ship* frigate = spawn("kvFrigate", "Wall");
    const float range = frigate->getEngageRangeOrDefault();
    // The ship's nose points down -z.
    Ship* ahead = spawn("kvCruiser", "Ahead", "pirates", Ogre::Vector3(0, 0, -0.5f * range));
    // Both targets stand at half the engage range, so the firing arc is the only difference
    // between them.
    Ship* behind = spawn("kvCruiser", "Behind", "pirates", Ogre::Vector3(0, 0, 0.5f * range));
    SmallCapitalShipAttackNode onAhead(ahead, world, frigate);
    onAhead.start();
    onAhead.update(DT);
    EXPECT_TRUE(frigate->isPrimaryFire()) << "in range and in the sights";

    SmallCapitalShipAttackNode onBehind(behind, world, frigate);
    // The first attack has not been stopped and the trigger is still held from it, so the false
    // below means this attack released it.
    onBehind.start();
    onBehind.update(DT);
    EXPECT_FALSE(frigate->isPrimaryFire()) << "in range but behind";
    onBehind.stop();

    onAhead.start();
    onAhead.update(DT);
    // Without a held trigger here, the check after stop() would pass without showing anything.
    ASSERT_TRUE(frigate->isPrimaryFire());
    onAhead.stop();
    EXPECT_FALSE(frigate->isPrimaryFire()) << "stopping the attack lets go of the trigger";
}

TEST_F(AttackNodesTest, ShipsOrderedToAttackEachOtherReallyShootAndTheAttackEndsWithTheTarget)
{
    Ship* frigate = spawn("kvFrigate", "Wall");
    // A corvette: it has no hard shields, which would stop the shots before the hull.
    Ship* enemy = spawn("kvCorvette", "Target", "pirates",
                        Ogre::Vector3(0, 0, -0.6f * frigate->getEngageRangeOrDefault()));
    ai(frigate).setAIPosture(AI_POSTURE_PURSUE);
    ai(frigate).activate();
    ai(frigate).orderAttack(enemy, false);
    // An update of zero length lets the order become the current node before any time passes.
    ai(frigate).update(0.0f);
    ASSERT_EQ(ai(frigate).getCurrentOrderType(), AI_NODE_ATTACK);
    const float health = enemy->getHealth();
    fly(4.0f);
    ASSERT_NE(frigate->getPrimaryWeapon(), nullptr);
    EXPECT_GT(frigate->getPrimaryWeapon()->getShotCount(), 0);
    EXPECT_LT(enemy->getHealth(), health) << "the shots land";

    // The pointer is not used after this; the AI has to drop the attack by itself within the next
    // 0.1 s.
    world->destroyObject(enemy, true, true);
    fly(0.1f);
    EXPECT_NE(ai(frigate).getCurrentOrderType(), AI_NODE_ATTACK);
    EXPECT_FALSE(frigate->isPrimaryFire());
}

// Most steps steer by a node of the pattern's own (here the point behind the target); the attack's
// distance to its target, which decides whether idle business may interrupt it, used to stand still
// meanwhile.
TEST_F(AttackNodesTest, TheAttacksDistanceToItsTargetStaysCurrentInEveryStep)
{
    Ship* fighter = spawn("kvFighter", "Dart");
    Ship* enemy = spawn("kvCruiser", "Raider", "pirates", Ogre::Vector3(0, 0, -1500));
    // The first draw of 7 is not below 4, so the rule applies, and the enemy has no target set,
    // which gives tail.
    setAIRandomSource([](int n) { return n == 2 ? 0 : 7; }); // the rule: tail
    FighterAttackNode attack(enemy, world, fighter);
    attack.start();
    ASSERT_EQ(attack.getAttackPattern(), 2);
    step(attack, 3);
    ASSERT_EQ(attack.getRunningPattern()->getStage(), 1) << "on the run-in behind the target";
    EXPECT_FALSE(attack.allowsIdleBehaviour());

    // Moved by hand while the fighter stays at its spawn point, so the new distance is exactly
    // 5000.
    enemy->setPosition(Ogre::Vector3(0, 0, -5000)); // beyond 2.5 engage ranges
    // A single step, still on the run-in, must refresh the distance held by the pattern and the
    // one held by the ship.
    step(attack, 1);
    EXPECT_FLOAT_EQ(attack.getRunningPattern()->getGoToDistance(), 5000.0f);
    EXPECT_FLOAT_EQ(fighter->getTargetDistance(), 5000.0f);
    EXPECT_TRUE(attack.allowsIdleBehaviour());
}

TEST_F(AttackNodesTest, ASaveMidAttackLoadsIntoTheSamePatternAndStep)
{
    Ship* fighter = spawn("kvFighter", "Dart");
    Ship* enemy = spawn("kvCruiser", "Raider", "pirates", Ogre::Vector3(0, 0, -3000));
    // The fighter's rule picks tail (the target does not look at it); the offsets' draws are 7.
    setAIRandomSource([](int n) { return n == 2 ? 0 : 7; });
    ai(fighter).setAIPosture(AI_POSTURE_PURSUE);
    ai(fighter).orderAttack(enemy, false);
    for (int i = 0; i < 5; ++i)
        ai(fighter).update(DT);
    auto* attack = dynamic_cast<const FighterAttackNode*>(ai(fighter).getCurrentNode());
    ASSERT_NE(attack, nullptr);
    ASSERT_EQ(attack->getAttackPattern(), 2);
    // The cast rests on the index checked just above: 2 is tail in the fighter's list.
    auto* tail = static_cast<const TailPatternNode*>(attack->getRunningPattern());
    ASSERT_EQ(tail->getStage(), 1) << "on the run-in behind the target";
    const std::string saved = saveOf(ai(fighter));

    setAIRandomSource([](int) { return 0; }); // a fresh start would pick differently
    Ship* copy = spawn("kvFighter", "Copy", "player", Ogre::Vector3(0, 500, 0));
    loadInto(ai(copy), saved);
    auto* loaded = dynamic_cast<const FighterAttackNode*>(ai(copy).getCurrentNode());
    ASSERT_NE(loaded, nullptr);
    // The save refers to its target by name, and loading must resolve that to the very same object
    // in this world.
    EXPECT_EQ(loaded->getTargetObject(), enemy);
    // With every draw 0 a fresh choice would be free and land on index 0, charge, so 2 can only
    // come from the save.
    EXPECT_EQ(loaded->getAttackPattern(), 2);
    auto* loadedTail = static_cast<const TailPatternNode*>(loaded->getRunningPattern());
    EXPECT_EQ(loadedTail->getStage(), 1);
    EXPECT_NEAR(loadedTail->getTimer(), tail->getTimer(), 0.01f);
    EXPECT_EQ(loadedTail->getBehindPosition(), tail->getBehindPosition());
    EXPECT_EQ(saveOf(ai(copy)), saved) << "a save taken right after loading is the same";
}

TEST_F(AttackNodesTest, PatternKeysAreReadAndBadIndicesIgnored)
{
    Ship* fighter = spawn("kvFighter", "Dart");
    // Spawned only so that the name in the XML below finds a ship.
    spawn("kvCruiser", "Raider", "pirates", Ogre::Vector3(0, 0, -3000));
    loadDie(0);
    // Left open inside activeAINode: each load below appends its own pattern part and the closing
    // tags.
    const std::string head = "<aiManager><bIsActive attr1=\"1\"/><aiPosture attr1=\"0\"/><activeAINode>"
                             "<aiNodeType attr1=\"24\"/><target attr1=\"Raider\"/>";
    // Charge in its break-away: the step and its remaining time stand.
    loadInto(ai(fighter), head + "<attackPattern attr1=\"0\"/><attackPatternNode><stage attr1=\"3\"/>"
                                 "<timer attr1=\"4.5\"/></attackPatternNode></activeAINode></aiManager>");
    auto* attack = dynamic_cast<const AttackNode*>(ai(fighter).getCurrentNode());
    ASSERT_NE(attack, nullptr);
    ASSERT_EQ(attack->getAttackPattern(), 0);
    auto* charge = static_cast<const ChargePatternNode*>(attack->getRunningPattern());
    EXPECT_EQ(charge->getStage(), 3);
    EXPECT_FLOAT_EQ(charge->getTimer(), 4.5f);

    // Orbit with a thruster from the save.
    Ship* orbiter = spawn("kvFighter", "Orbiter", "player", Ogre::Vector3(0, 500, 0));
    loadInto(ai(orbiter), head + "<attackPattern attr1=\"1\"/><attackPatternNode><stage attr1=\"2\"/>"
                                 "<randomThrust attr1=\"3\"/></attackPatternNode></activeAINode></aiManager>");
    auto* orbit = static_cast<const SmartThrustOrbitPatternNode*>(
        static_cast<const AttackNode*>(ai(orbiter).getCurrentNode())->getRunningPattern());
    EXPECT_EQ(orbit->getStage(), 2);
    EXPECT_EQ(orbit->getRandomThrust(), 3);
    // No update has run since loading, so restoring the orbit stage must itself switch flight
    // assist off.
    EXPECT_FALSE(orbiter->isFlightAssist()) << "orbiting on side thrusters";

    // An index the attack has no pattern for keeps the one chosen at start.
    Ship* third = spawn("kvFighter", "Third", "player", Ogre::Vector3(0, -500, 0));
    // A fighter has patterns 0 to 3, so 9 is out of range. The stage saved with it belongs to the
    // rejected pattern and must not reach the kept one, which stays at stage 0.
    loadInto(ai(third), head + "<attackPattern attr1=\"9\"/><attackPatternNode><stage attr1=\"2\"/>"
                               "</attackPatternNode></activeAINode></aiManager>");
    auto* kept = static_cast<const AttackNode*>(ai(third).getCurrentNode());
    EXPECT_EQ(kept->getAttackPattern(), 0);
    EXPECT_EQ(kept->getRunningPattern()->getStage(), 0);
}

TEST_F(AttackNodesTest, AQueuedAttackSavesOnlyItsTarget)
{
    Ship* fighter = spawn("kvFighter", "Dart");
    Ship* enemy = spawn("kvCruiser", "Raider", "pirates", Ogre::Vector3(0, 0, -3000));
    // Constructed but never started, as an attack still waiting in the queue would be.
    FighterAttackNode attack(enemy, world, fighter);
    std::ostringstream out;
    attack.saveXml(out, false);
    EXPECT_NE(out.str().find("<target attr1=\"Raider\"/>"), std::string::npos);
    // The search text is also the beginning of attackPatternNode, so one check rules out both
    // elements.
    EXPECT_EQ(out.str().find("attackPattern"), std::string::npos);
}
