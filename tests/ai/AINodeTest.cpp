// The behaviour node base: bump counting, the order words, and the restore of saved nodes by type.
#include <OgreLogManager.h>

#include "AITestSupport.h"
#include "ai/AINode.h"
#include "ai/IdleNodes.h"

using namespace aitest;

// Drives order nodes mostly through a ship's own AI manager: contacts go in by onShipCollision and
// are judged by the running node's bump count and the orders held, while saved text goes in by
// loadInto and is judged by the queue it leaves. The contact tests start from waitingFighter,
// since the count lives on the running node. The word table and the bare WaitNode are checked
// without a manager running them. The debug line is static state of AINode, so a test that hooks
// one up must unhook it again.
class AINodeTest : public AIFixture
{
protected:
    // A fighter whose AI is on and runs a long wait, so that contacts reach a running node.
    Ship* waitingFighter()
    {
        Ship* ship = spawn("kvFighter");
        ai(ship).activate();
        // A million seconds, so the wait cannot run out during a test; only an explicit finish or
        // a new order displaces it.
        ai(ship).orderWait(1.0e6f, false);
        // An order is only queued until an update starts it, and the bump count is read from the
        // running node.
        ai(ship).update(shiptest::FRAME);
        return ship;
    }
};

TEST_F(AINodeTest, TheFifteenthRepeatedContactBacksOffOnceAndCountingStartsAgain)
{
    Ship* ship = waitingFighter();
    Station* station = makeStation(1, Ogre::Vector3(0, 0, -500));
    Station* other = makeStation(1, Ogre::Vector3(0, 0, 500));
    ShipAIManager& manager = ai(ship);
    auto backsOff = [&] { return holdsOrder(ship, AI_NODE_MOVE_AWAY_FROM_OBJECT); };

    // Alternating objects never count.
    for (int i = 0; i < 40; ++i)
        manager.onShipCollision(i % 2 ? other : station);
    // Forty contacts are well past the trigger of fifteen, so only the change of object each time
    // can keep the count down.
    EXPECT_FALSE(backsOff());

    // The loop ended at i = 39, which is the other station, so this contact meets a new object and
    // sets the count's start at 0 rather than adding to it.
    manager.onShipCollision(station); // the first contact of a run
    for (int repeat = 1; repeat <= 14; ++repeat)
        manager.onShipCollision(station);
    // The first contact is not in the count: fifteen contacts so far give 14.
    EXPECT_EQ(manager.getCurrentNode()->getBumpCount(), 14);
    EXPECT_FALSE(backsOff()) << "fourteen repeats do nothing";
    manager.onShipCollision(station);
    EXPECT_TRUE(backsOff()) << "the fifteenth backs off";
    EXPECT_EQ(manager.getCurrentNode()->getBumpCount(), 0);
    // The remembered object is dropped along with the count. Otherwise the next touch of the same
    // station would count as repeat 1 instead of as a first contact.
    EXPECT_EQ(manager.getCurrentNode()->getLastBumped(), nullptr);

    // The move-away runs; the next trigger needs a new first contact and fifteen repeats again.
    manager.update(shiptest::FRAME);
    ASSERT_EQ(manager.getCurrentOrderType(), AI_NODE_MOVE_AWAY_FROM_OBJECT);
    // Ending the move-away by hand saves flying it; the update after it brings the interrupted
    // wait back as the running node.
    manager.finishCurrentOrder();
    manager.update(shiptest::FRAME);
    ASSERT_EQ(manager.getCurrentOrderType(), AI_NODE_WAIT);
    // Fifteen contacts are one first contact plus repeats 1 to 14, one short of the trigger.
    for (int contact = 0; contact < 15; ++contact)
        manager.onShipCollision(station);
    EXPECT_FALSE(backsOff()) << "a first contact and fourteen repeats";
}

TEST_F(AINodeTest, BumpCountsReachTheDebugLineOnlyWhenOneIsHookedUp)
{
    Ship* ship = waitingFighter();
    Station* station = makeStation(1, Ogre::Vector3(0, 0, -500));
    ai(ship).onShipCollision(station);
    ai(ship).onShipCollision(station); // nothing hooked up: nothing written, nothing breaks
    std::string line = "unchanged";
    AINode::setDebugLine(&line);
    // Third contact with the same station: the first counts 0, the second 1 and this one 2, which
    // is the text expected below.
    ai(ship).onShipCollision(station);
    // The hook is a pointer to a local string, so it has to be cleared before the string goes out
    // of scope.
    AINode::setDebugLine(nullptr);
    EXPECT_EQ(line, "2");
}

TEST_F(AINodeTest, OrderWordsSkipTheCollideCode)
{
    // Lookup is exact: "Attack" with a capital finds nothing and gives 28, the code for no order,
    // just as collide_with_object does.
    const std::pair<const char*, int> words[] = {
        {"idle", 0},           {"goto_object", 11},  {"dock_with_object", 13}, {"enter_gate", 14},
        {"attack", 24},        {"transport", 25},    {"return_to_neutral", 27}, {"collide_with_object", 28},
        {"Attack", 28},        {"", 28}};
    for (const auto& [word, type] : words)
    {
        EXPECT_EQ(aiNodeTypeFromWord(word), type) << word;
        // Several words share 28, so the way back from code to word is checked only for words with
        // a code of their own.
        if (type != AI_NODE_NONE)
        {
            EXPECT_EQ(aiWordOfNodeType(type), word);
        }
    }
    EXPECT_EQ(aiWordOfNodeType(AI_NODE_COLLIDE_WITH_OBJECT), "");
}

// Every code in turn, each with the key its restore reads; codes without a restore are skipped and
// the nodes after them still load.
TEST_F(AINodeTest, SavedNodesRestoreByTypeAndUnsupportedCodesAreSkipped)
{
    spawn("kvCorvette", "Beta", "pirates", Ogre::Vector3(0, 0, -3000)); // the object the names name
    struct Case
    {
        int type;
        std::string keys;
        bool restored;
    };
    // Only the tail of an element. Each row puts its own key name in front, so the same three
    // numbers serve every position key.
    const std::string vec = " x=\"1\" y=\"2\" z=\"3\"/>";
    const std::string name = " attr1=\"Beta\"/>";
    const Case cases[] = {
        {0, "", true},
        {1, "", true},
        {2, "<holdPosition" + vec, true},
        {3, "<turnToPosition" + vec, true},
        {4, "", false},
        {5, "<goToPosition" + vec, true},
        {6, "<goToPosition" + vec, true},
        {7, "<routePosition" + vec, true},
        {8, "<thrustToPosition" + vec, true},
        {9, "", false},
        {10, "", false},
        {11, "<goToObject" + name, true},
        {12, "<collideObject" + name, true},
        {13, "<dockWithObject" + name, true},
        {14, "<gateToBeEntered" + name, true},
        {15, "<goToObject" + name, true},
        {16, "<finalPosition" + vec, true},
        {17, "<finalObject" + name, true},
        {18, "<alignObject" + name, true},
        {19, "<followShip" + name, true},
        {20, "<followShip" + name, true},
        {21, "<patrolPosition" + vec, true},
        {22, "<patrolObject" + name, true},
        {23, "", false},
        {24, "<target" + name, true},
        {25, "", false}, // a route node belongs to a transport's route
        {26, "", true},
        {27, "", true},
        {28, "", false},
        {99, "", false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.type);
        // A new ship for each row, so the queue holds nothing but what this row loads.
        Ship* fresh = spawn("kvFighter", "Fresh");
        // Two queued nodes: the one under test, flagged as a direct command, then an idle node
        // without the flag. The idle node shows that loading went on past a skipped code.
        const std::string saved = "<aiManager><bIsActive attr1=\"1\"/><aiNode><aiNodeType attr1=\"" +
                                  std::to_string(c.type) + "\"/><bDirectCommand attr1=\"1\"/>" + c.keys +
                                  "</aiNode><aiNode><aiNodeType attr1=\"0\"/></aiNode></aiManager>";
        loadInto(ai(fresh), saved);
        const auto& queue = ai(fresh).getQueuedNodes();
        // This must stop the test on a mismatch, because the checks below index the queue. No
        // update has run, so nothing has left the queue to become the running order: code 5 leaves
        // 2 nodes, code 4 only the idle one.
        ASSERT_EQ(queue.size(), c.restored ? 2u : 1u);
        if (c.restored)
        {
            EXPECT_EQ(queue[0]->getType(), c.type);
            EXPECT_TRUE(queue[0]->isDirectCommand());
            EXPECT_FALSE(queue[1]->isDirectCommand()) << "a missing flag reads false";
        }
        EXPECT_EQ(queue.back()->getType(), AI_NODE_IDLE) << "loading goes on";
        world->destroyObject(fresh, true, true);
    }
}

TEST_F(AINodeTest, ANodeOnANameThatNoLongerResolvesIsSkippedAndLogged)
{
    struct LogCollector : Ogre::LogListener
    {
        std::string text;
        void messageLogged(const Ogre::String& message, Ogre::LogMessageLevel, bool, const Ogre::String&,
                           bool&) override
        {
            text += message + "\n";
        }
    } log;
    Ogre::LogManager::getSingleton().getDefaultLog()->addListener(&log);
    Ship* ship = spawn("kvFighter");
    // One dead name sits in the running order and one in the queue, so both ways of loading a node
    // are covered.
    loadInto(ai(ship), "<aiManager><activeAINode><aiNodeType attr1=\"24\"/><target attr1=\"Gone\"/></activeAINode>"
                       "<aiNode><aiNodeType attr1=\"11\"/><goToObject attr1=\"Gone\"/></aiNode></aiManager>");
    // The collector is a local object, so the log must let go of it before the test returns.
    Ogre::LogManager::getSingleton().getDefaultLog()->removeListener(&log);
    EXPECT_FALSE(ai(ship).hasOrders());
    EXPECT_NE(log.text.find("\"Gone\""), std::string::npos) << log.text;
}

TEST_F(AINodeTest, ANodeWithoutTargetTargetsNothing)
{
    Ship* ship = spawn("kvFighter");
    WaitNode wait(1.0f, world, ship);
    // Null is the telling case: compared with an absent target it could pass for a match, and the
    // answer must still be no.
    EXPECT_FALSE(wait.isTargeting(nullptr));
    EXPECT_FALSE(wait.isTargeting(ship));
}
