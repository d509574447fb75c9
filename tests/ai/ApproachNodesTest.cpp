// The object approach nodes, node by node with a fixed frame: arrival distances, ramming, docking in
// stages against a target that refuses or has no bay yet, gates that close during the approach, the
// gravity-drive jump that ends short, and the retreat without a home.
#include <memory>

#include "AITestSupport.h"
#include "ai/ObjectApproachNodes.h"
#include "common/StringId.h"
#include "ships/GravityDrive.h"
#include "ships/ShipDocks.h"
#include "world/Gate.h"

using namespace aitest;

namespace {
constexpr float DT = 0.1f;

// A dock target whose answers the test sets: whether it takes ships at all, and from which question
// on it has a bay free.
class DockTarget : public PlaceholderObject
{
public:
    using PlaceholderObject::PlaceholderObject;
    bool canDock(PhysicalObject*) override { return accepts; }
    bool getDockPoint(PhysicalObject*, Ogre::Vector3& position, Ogre::Vector3& direction) override
    {
        ++bayQuestions;
        if (bayQuestions < firstFreeBay)
            return false;
        position = Ogre::Vector3(0, 0, -20);
        direction = Ogre::Vector3(0, 0, -1);
        return true;
    }
    void releaseDockPoint(PhysicalObject*) override { ++releases; }

    bool accepts = true;
    int firstFreeBay = 1;
    int bayQuestions = 0;
    int releases = 0;
};
} // namespace

class ApproachNodesTest : public AIFixture
{
protected:
    DockTarget* dockTarget(const Ogre::Vector3& at)
    {
        auto* target = new DockTarget(world, uniqueName("dock"), "", definition(OBJECT_STATION, 40.0f), OBJECT_STATION, 0);
        target->build(at, Ogre::Quaternion::IDENTITY);
        objects.emplace_back(target);
        return target;
    }
    // Steps the node (the ship stays put) until it finishes or the seconds are up; the seconds it took.
    static float stepUntilDone(AINode& node, float seconds)
    {
        float t = 0.0f;
        for (; t < seconds; t += DT)
            if (node.update(DT))
                return t;
        return -1.0f;
    }
};

TEST_F(ApproachNodesTest, GoToObjectArrivesByTheTargetsSizeOrTheDefaultWithoutAnEntity)
{
    Ship* ship = spawn("kvCorvette");
    PlaceholderObject* box = makeObject(OBJECT_OTHER, Ogre::Vector3(0, 0, -3000), 40.0f);
    GoToObjectNode toBox(box, world, ship);
    EXPECT_FLOAT_EQ(toBox.getArrivalDistance(), 2.0f * ship->getRadius() + 1.5f * box->getRadius());
    EXPECT_FLOAT_EQ(toBox.getSpeedFactor(), 1.25f);
    PlaceholderObject bare(world, "bare", "", nullptr, OBJECT_OTHER, 0);
    GoToObjectNode toBare(&bare, world, ship);
    EXPECT_FLOAT_EQ(toBare.getArrivalDistance(), 20.0f);

    toBox.start();
    EXPECT_EQ(ship->getTarget(), box);
    EXPECT_FALSE(toBox.update(DT));
    EXPECT_EQ(toBox.getDescription(), "Going to " + box->getName());
    box->setPosition(ship->getPosition() + Ogre::Vector3(0, 0, -10));
    EXPECT_TRUE(toBox.update(DT)) << "re-aims at the object where it is now";
}

TEST_F(ApproachNodesTest, RammingNeverArrivesByDistanceAndEndsOnceAnOreDockIsLoaded)
{
    Ship* drone = spawn("kvOreDrone");
    PlaceholderObject* rock = makeObject(OBJECT_ASTEROID, Ogre::Vector3(0, 0, -5), 40.0f);
    rock->setLinearVelocity(30, 0, 0);
    CollideWithObjectNode ram(rock, world, drone);
    ram.start();
    // At rest the ship closes on nothing: the lead stays one frame, not a division by zero.
    EXPECT_FALSE(ram.update(DT)) << "touching distance is no arrival";
    const Ogre::Vector3 aim = ram.getDestination();
    EXPECT_TRUE(std::isfinite(aim.x) && std::isfinite(aim.y) && std::isfinite(aim.z));
    EXPECT_NEAR(aim.distance(rock->getPosition()), 30.0f * DT, 0.5f);
    EXPECT_EQ(ram.getDescription(), "Colliding with " + rock->getName());

    ASSERT_FALSE(drone->getOreDocks().empty());
    int ore = 50;
    drone->getOreDocks().front()->getStorage().addResource(RESOURCE_ORE, ore);
    EXPECT_TRUE(ram.update(DT));
}

TEST_F(ApproachNodesTest, ARefusingDockTargetEndsTheOrderInItsFirstStep)
{
    Ship* ship = spawn("kvCaptureShip");
    DockTarget* target = dockTarget(Ogre::Vector3(0, 0, -2000));
    target->accepts = false;
    DockWithObjectNode dock(target, world, ship);
    dock.start();
    EXPECT_EQ(ship->getTarget(), target);
    EXPECT_TRUE(dock.update(DT));
    dock.stop();
    EXPECT_EQ(target->releases, 1) << "a stopped approach frees any bay it held";
}

TEST_F(ApproachNodesTest, ADockingShipWaitsAtTwoRadiiAskingForABayEveryTwoSeconds)
{
    Ship* ship = spawn("kvCaptureShip");
    DockTarget* target = dockTarget(Ogre::Vector3(0, 0, -30));
    target->firstFreeBay = 3; // two refusals, then a bay
    DockWithObjectNode dock(target, world, ship);
    dock.start();
    EXPECT_FLOAT_EQ(dock.getArrivalDistance(), 3.0f * target->getRadius());
    ASSERT_FALSE(dock.update(DT));
    EXPECT_EQ(dock.getStage(), 1);
    EXPECT_FLOAT_EQ(dock.getArrivalDistance(), 2.0f * target->getRadius());

    // Within two radii already: the first question goes out at once, the next ones 2 s apart.
    float t = 0.0f;
    std::vector<int> questionsAt;
    for (int last = 0; dock.getStage() == 1 && t < 10.0f; t += DT)
    {
        dock.update(DT);
        if (target->bayQuestions != last)
            questionsAt.push_back(static_cast<int>(t / DT + 0.5f));
        last = target->bayQuestions;
    }
    ASSERT_EQ(questionsAt.size(), 3u);
    EXPECT_EQ(questionsAt[0], 0);
    EXPECT_NEAR(questionsAt[1] - questionsAt[0], 20, 1);
    EXPECT_NEAR(questionsAt[2] - questionsAt[1], 20, 1);
    EXPECT_EQ(dock.getStage(), 2);
    EXPECT_EQ(dock.getDockPoint(), Ogre::Vector3(0, 0, -20));

    // In front of the bay, facing it, then straight in.
    dock.update(DT);
    EXPECT_EQ(dock.getStage(), 3);
    const Ogre::Vector3 front = Ogre::Vector3(0, 0, -20) + Ogre::Vector3(0, 0, -1) * 1.25f * target->getRadius();
    EXPECT_TRUE(dock.getDestination().positionEquals(target->getPosition() + front));
    EXPECT_FLOAT_EQ(dock.getArrivalDistance(), ship->getRadius());
    EXPECT_EQ(dock.getDescription(), "Docking with " + target->getName());
}

TEST_F(ApproachNodesTest, ALoadedDockApproachPastStageOneAsksForItsBayAgain)
{
    Ship* ship = spawn("kvCaptureShip");
    DockTarget* target = dockTarget(Ogre::Vector3(0, 0, -2000));
    const std::string saved = "<aiNode><aiNodeType attr1=\"13\"/><stage attr1=\"3\"/><utilityTimer attr1=\"1.5\"/>"
                              "</aiNode>";
    struct Case
    {
        int firstFreeBay;
        int stage;
    };
    for (const Case c : {Case{1, 3}, Case{99, 0}})
    {
        target->firstFreeBay = c.firstFreeBay;
        target->bayQuestions = 0;
        DockWithObjectNode dock(target, world, ship);
        std::string text = saved;
        rapidxml::xml_document<char> document;
        document.parse<0>(text.data());
        dock.loadXml(document.first_node());
        EXPECT_EQ(dock.getStage(), c.stage) << "bay free from question " << c.firstFreeBay;
        EXPECT_FLOAT_EQ(dock.getUtilityTimer(), 1.5f);
    }
}

TEST_F(ApproachNodesTest, AGateSwitchedOffDuringTheApproachEndsTheOrderInTheNextStep)
{
    Ship* ship = spawn("kvCorvette");
    Gate* gate = world->spawnGate("Exit", "Exit", hashString("player"), Ogre::Vector3(0, 0, -4000),
                                  Ogre::Quaternion::IDENTITY, hashString("gate"));
    ASSERT_NE(gate, nullptr);
    gate->activate(false);
    ASSERT_EQ(gate->getStatus(), GATE_OPEN);
    EnterGateNode enter(gate, world, ship);
    enter.start();
    EXPECT_FLOAT_EQ(enter.getArrivalDistance(), 3.0f * gate->getRadius());
    EXPECT_EQ(enter.getDescription(), "Entering gate...");
    for (int i = 0; i < 5; ++i)
        ASSERT_FALSE(enter.update(DT));
    EXPECT_EQ(enter.getStage(), 1) << "on its way to the gate";
    gate->deactivate();
    EXPECT_TRUE(enter.update(DT));
}

TEST_F(ApproachNodesTest, AGateApproachLinesUpInFrontOfTheGateAndAimsThroughIt)
{
    Ship* ship = spawn("kvCorvette");
    Gate* gate = world->spawnGate("Exit", "Exit", hashString("player"), Ogre::Vector3(0, 0, -300),
                                  Ogre::Quaternion::IDENTITY, hashString("gate"));
    gate->activate(false);
    EnterGateNode enter(gate, world, ship);
    enter.start();
    enter.update(DT); // stage 0 -> 1
    ASSERT_GT(3.0f * gate->getRadius(), 300.0f) << "the fixture puts the ship within the approach distance";
    enter.update(DT); // arrived: stage 2
    ASSERT_EQ(enter.getStage(), 2);
    enter.update(DT);
    EXPECT_EQ(enter.getStage(), 3);
    EXPECT_TRUE(enter.getDestination().positionEquals(Ogre::Vector3(0, 0, -300 - 150)))
        << "on the gate's front side, half the ship's distance out";
}

TEST_F(ApproachNodesTest, AGravityJumpEndingShortStartsOverAndEngagesAgain)
{
    Ship* ship = spawn("kvFrigate");
    ASSERT_TRUE(ship->hasGravityDrive());
    // The drive reaches the first hop of a route toward a farther one.
    Gate* hop = world->spawnGate("Hop", "Hop", hashString("player"), Ogre::Vector3(0, 0, -30000),
                                 Ogre::Quaternion::IDENTITY, hashString("gate"));
    Gate* beyond = world->spawnGate("Beyond", "Beyond", hashString("player"), Ogre::Vector3(0, 0, -60000),
                                    Ogre::Quaternion::IDENTITY, hashString("gate"));
    hop->setGravityHop(true);
    beyond->setGravityHop(true);
    GravityDriveNode jump(hop, world, ship);
    jump.start();
    auto frame = [&] {
        const bool done = jump.update(shiptest::FRAME);
        world->update(shiptest::FRAME);
        return done;
    };
    int frames = 0;
    for (; frames < 60 * 90 && jump.getStage() < 3; ++frames)
        ASSERT_FALSE(frame());
    ASSERT_EQ(jump.getStage(), 3) << "jumping after " << frames << " frames";
    ASSERT_TRUE(ship->isGravityJumping());

    // Cut the jump short: once the drive has let go the node is back at its start.
    ship->stopGravityDrive();
    for (frames = 0; frames < 60 * 30 && jump.getStage() == 3; ++frames)
        ASSERT_FALSE(frame()) << "far from the hop, the node does not finish";
    EXPECT_LT(jump.getStage(), 3);
    EXPECT_FALSE(ship->isGravityJumping());
    EXPECT_GT(ship->getPosition().distance(hop->getPosition()), GravityDriveNode::JUMP_SHORT_DISTANCE);
    for (frames = 0; frames < 60 * 90 && jump.getStage() < 2; ++frames)
        ASSERT_FALSE(frame());
    EXPECT_EQ(jump.getStage(), 2) << "engaged again once the drive had cooled down";
}

// The object a node flies to used to count as covering its own centre, so every approach stopped a
// target radius farther out than its arrival distance: a go-to by the radius more, a docking ship
// waiting at three radii instead of two, a gate approach lining up from four instead of three.
TEST_F(ApproachNodesTest, AnApproachToALargeObjectEndsAtItsArrivalDistanceNotARadiusFarther)
{
    Gate* gate = world->spawnGate("Exit", "Exit", hashString("player"), Ogre::Vector3(0, 0, -6000),
                                  Ogre::Quaternion::IDENTITY, hashString("gate"));
    gate->activate(false);
    PhysicalObject* base = world->spawnAsteroidBase("Rock", "Rock Colony", hashString("kvAsteroidBase"),
                                                    Ogre::Quaternion::IDENTITY, Ogre::Vector3(20000, 0, -6000),
                                                    true, hashString("player"));
    ASSERT_NE(base, nullptr);
    world->update(shiptest::FRAME);
    enum Kind { GO_TO, DOCK, ENTER_GATE };
    struct Case
    {
        Kind kind;
        PhysicalObject* target;
        float targetRadii;    // the arrival distance in target radii, beyond twice the ship's radius for a go-to
    };
    const Case cases[] = {{GO_TO, base, 1.5f}, {DOCK, base, 2.0f}, {ENTER_GATE, gate, 3.0f}};
    int index = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(index);
        Ship* ship = spawn("kvFighter", "Approacher" + std::to_string(index++));
        ASSERT_FALSE(ship->hasGravityDrive()) << "the whole way is flown under throttle";
        const float radius = c.target->getRadius();
        ASSERT_GT(radius, 150.0f) << "a large object";
        const float arrival = c.targetRadii * radius + (c.kind == GO_TO ? 2.0f * ship->getRadius() : 0.0f);
        ship->setPosition(c.target->getPosition() + Ogre::Vector3(0, 0, arrival + 300.0f));
        world->update(shiptest::FRAME);
        std::unique_ptr<GoToObjectNode> node;
        if (c.kind == GO_TO)
            node = std::make_unique<GoToObjectNode>(c.target, world, ship);
        else if (c.kind == DOCK)
            node = std::make_unique<DockWithObjectNode>(c.target, world, ship);
        else
            node = std::make_unique<EnterGateNode>(c.target, world, ship);
        node->start();
        auto arrived = [&](bool finished) {
            // Arrived, the docking ship stops and asks for a bay, which it may get in the same step.
            if (c.kind == DOCK)
                return static_cast<DockWithObjectNode&>(*node).getStage() >= 2 || node->getGoSpeed() == 0.0f;
            if (c.kind == ENTER_GATE)
                return static_cast<EnterGateNode&>(*node).getStage() >= 2;
            return finished;
        };
        float at = -1.0f;
        for (int frame = 0; frame < 60 * 60 && at < 0.0f; ++frame)
        {
            if (arrived(node->update(shiptest::FRAME)))
                at = ship->getPosition().distance(c.target->getPosition());
            world->update(shiptest::FRAME);
        }
        ASSERT_GT(at, 0.0f) << "never arrived";
        EXPECT_LT(at, arrival);
        EXPECT_GT(at, arrival - 0.1f * radius);
        node->stop();
        node.reset(); // a node never outlives the ship it steers
        world->destroyObject(ship, true, true);
        world->update(shiptest::FRAME);
    }
}

TEST_F(ApproachNodesTest, ARetreatWithoutAnOwnBaseFinishesInItsFirstStep)
{
    Ship* ship = spawn("kvCorvette");
    RetreatNode retreat(world, ship);
    retreat.start();
    EXPECT_EQ(retreat.getTargetObject(), nullptr);
    EXPECT_TRUE(retreat.update(DT));
    EXPECT_EQ(retreat.getDescription(), "Undefined");
}
