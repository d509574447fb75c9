// The evasion reflex with a fixed frame and a loaded die: how long it lasts, the offsets of its points
// by ship size, and how often it picks a new one.
#include <memory>

#include "AITestSupport.h"
#include "ai/IdleNodes.h"

using namespace aitest;

namespace {
constexpr float DT = 0.1f;
} // namespace

class EvadeNodesTest : public AIFixture
{
};

TEST_F(EvadeNodesTest, TheReflexEndsAfterFiveSixOrSevenSecondsWhateverTheDistance)
{
    Ship* ship = spawn("kvCorvette");
    Ship* attacker = spawn("kvFighter", "Raider", "pirates", Ogre::Vector3(0, 0, -2000));
    for (int face = 0; face < 3; ++face)
    {
        loadDie(face);
        EvadeObjectNode evade(attacker, world, ship);
        EXPECT_FLOAT_EQ(evade.getEvadeTime(), 5.0f + face);
        EXPECT_TRUE(evade.isTemporary());
        evade.start();
        float t = 0.0f;
        while (!evade.update(DT) && t < 20.0f)
            t += DT;
        EXPECT_NEAR(t, 5.0f + face, 1.5f * DT) << "face " << face;
    }
    EXPECT_EQ(EvadeObjectNode(attacker, world, ship).getDescription(), "Evasive maneuvers");
}

TEST_F(EvadeNodesTest, AFighterJinksTwoHundredUnitsSidewaysALargerShipOnlyTen)
{
    Ship* attacker = spawn("kvFighter", "Raider", "pirates", Ogre::Vector3(0, 0, -2000));
    struct Case
    {
        const char* shipID;
        float side;
    };
    for (const Case c : {Case{"kvFighter", 200.0f}, Case{"kvCorvette", 10.0f}})
    {
        Ship* ship = spawn(c.shipID, c.shipID, "player", Ogre::Vector3(0, 500, 0));
        std::unique_ptr<AINode> node(ai(ship).makeEvadeNode(attacker));
        auto& evade = dynamic_cast<EvadeObjectNode&>(*node);
        // Face 0: every sign negative and both swings at their least (80 degrees), which leave an offset
        // along the swing's own axis as it is.
        loadDie(0);
        evade.start();
        EXPECT_TRUE((evade.getDestination() - ship->getPosition()).positionEquals(Ogre::Vector3(-c.side, -200, 0)))
            << c.shipID << " " << evade.getDestination() - ship->getPosition();
    }
}

TEST_F(EvadeNodesTest, ANewPointIsPickedAboutEverySecond)
{
    Ship* ship = spawn("kvFighter");
    Ship* attacker = spawn("kvFighter", "Raider", "pirates", Ogre::Vector3(0, 0, -2000));
    loadDie(1);
    EvadeObjectNode evade(attacker, world, ship);
    evade.start();
    std::vector<float> picks;
    float t = 0.0f;
    for (int i = 0; i < 40; ++i, t += DT)
    {
        const float before = evade.getRepickTimer();
        evade.update(DT);
        if (evade.getRepickTimer() > before)
            picks.push_back(t);
    }
    ASSERT_GE(picks.size(), 3u);
    for (size_t i = 1; i < picks.size(); ++i)
        EXPECT_NEAR(picks[i] - picks[i - 1], 1.05f, 0.11f);
}
