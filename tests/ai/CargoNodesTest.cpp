// The cargo nodes of a transport with a fixed frame: the fetch sequence of pods from a supplier, a
// supplier with nothing to give, the ship's own cargo as supplier, and the delivery one pod at a time,
// including a delivery whose target was cleared on the way.
#include <utility>

#include "AITestSupport.h"
#include "ai/CargoNodes.h"
#include "common/StringId.h"
#include "ships/ShipDocks.h"

using namespace aitest;

namespace {
// The tests step the transport's manager, or a delivery node of their own, in DT slices without
// updating the world in between. SetUp puts a hook in place of the pod source; it logs what the
// route asks for and when, and answers with pods made by the fixture. startRoute fills in the
// route and activates the manager, stepUntil runs frames and moves the clock the log is stamped
// with, and pickUp stands in for the pod's flight to the dock. Route stage 1 is the sign that
// fetching is over.
constexpr float DT = 0.1f;
// Indexed directly by resource kind in pod(), so the order must match the RESOURCE_ values, and a
// kind outside 0 to 3 would read past the end.
const char* const POD_IDS[] = {"energyPod", "foodPod", "orePod", "crewPod"};
} // namespace

class CargoNodesTest : public AIFixture
{
protected:
    void SetUp() override
    {
        AIFixture::SetUp();
        transport = spawn("kvTransport", "Hauler");
        // The tests address docks 0 and 1 by index, so a frame with fewer would break them all.
        ASSERT_EQ(transport->getPodDocks().size(), 2u);
        // Right ahead of the transport, within reach: it arrives at once and faces it already.
        supplier = makeStation(0, Ogre::Vector3(0, 0, -10));
        destination = makeStation(0, Ogre::Vector3(0, 0, -12));
        setCargoPodSource([this](PhysicalObject* from, int kind, int amount) -> CargoPod* {
            // Logged before the refusal check, so a request that gets no pod still counts in
            // requests.
            requests.push_back({kind, amount});
            requestTimes.push_back(clock);
            // A null pod is how the supplier says it has nothing to give. The default refused
            // value of -1 matches no kind in POD_IDS.
            if (from != supplier || refused == kind)
                return nullptr;
            return pod(kind);
        });
    }
    void TearDown() override
    {
        // The hook captures this fixture, so it must be gone before the fixture is destroyed or a
        // later request would call into a dead object.
        setCargoPodSource(nullptr);
        AIFixture::TearDown();
    }
    // The cast is unchecked: it relies on SetUp having spawned a ship whose transport manager
    // really is of this type.
    TransportShipAIManager& manager() { return *static_cast<TransportShipAIManager*>(transport->getTransportAIManager()); }
    // Makes a pod 200 units behind the transport, on the far side from the stations, and fills it
    // with 100 of the kind. Pods are kept in order of creation, so in a test that docks none by
    // hand pods[0] answers the first granted request.
    CargoPod* pod(int kind)
    {
        auto* made = dynamic_cast<CargoPod*>(world->spawnCargoPod(uniqueName("pod"), "", hashString(POD_IDS[kind]),
                                                                  Ogre::Quaternion::IDENTITY,
                                                                  Ogre::Vector3(0, 0, 200), 0));
        int amount = 100;
        made->getCargoBay().setType(kind);
        made->getCargoBay().getStorage().addResource(kind, amount);
        pods.push_back(made);
        return made;
    }
    // The pod comes aboard: the dock takes it and the world tells the ship it has gone.
    void pickUp(CargoPod* picked, size_t dockIndex)
    {
        // A failed ASSERT leaves only this helper: the removal notice is skipped, but the calling
        // test runs on.
        ASSERT_TRUE(transport->getPodDocks()[dockIndex]->dockPod(picked));
        manager().onObjectRemoved(picked);
    }
    // Docks a pod without going through the hook or telling the manager, so requests stays empty
    // and the route has to find the pod by looking at the docks.
    void dockKind(int kind, size_t dockIndex) { ASSERT_TRUE(transport->getPodDocks()[dockIndex]->dockPod(pod(kind))); }
    bool holds(size_t dockIndex, int kind) const
    {
        const PodDock* dock = transport->getPodDocks()[dockIndex];
        return !dock->isFree() && !dock->isEmpty() && dock->getType() == kind;
    }
    // Manager frames until the condition holds; false when the seconds ran out first.
    template <typename Condition>
    bool stepUntil(Condition condition, float seconds = 30.0f)
    {
        for (float t = 0.0f; t < seconds; t += DT)
        {
            if (condition())
                return true;
            manager().update(DT);
            clock += DT;
        }
        // The last step has not been checked yet when the loop runs out.
        return condition();
    }
    // Supplier, destination and cargo are all set before activation; the route node itself appears
    // only with a later manager update.
    void startRoute(PhysicalObject* from, const std::vector<int>& kinds)
    {
        TransportRoute& route = manager().routeA;
        manager().setRouteSupplier(route, from);
        manager().setRouteDestination(route, destination);
        manager().setRouteCargo(route, kinds);
        manager().activate();
    }

    Ship* transport = nullptr;
    PhysicalObject* supplier = nullptr;
    PhysicalObject* destination = nullptr;
    std::vector<std::pair<int, int>> requests;
    std::vector<float> requestTimes;
    std::vector<CargoPod*> pods;
    int refused = -1;
    // Advanced by stepUntil alone; a test that calls the manager's update directly leaves it where
    // it was.
    float clock = 0.0f;
};

TEST_F(CargoNodesTest, OreThenEnergyFetchesTwoPodsKeepsTheFirstAndThenDelivers)
{
    startRoute(supplier, {RESOURCE_ORE, RESOURCE_ENERGY});
    ASSERT_TRUE(stepUntil([&] { return requests.size() == 1; }));
    EXPECT_EQ(requests[0], std::make_pair(static_cast<int>(RESOURCE_ORE), 1000));
    EXPECT_EQ(transport->getStatusLine(), "Getting cargo from supplier " + supplier->getName());
    EXPECT_EQ(pods[0]->getTarget(), transport) << "the pod flies to the ship";
    // One more frame lets the cargo node put the collision order in front of itself; the cargo
    // node stays held behind it.
    manager().update(DT);
    EXPECT_EQ(held(manager()), (std::vector<int>{AI_NODE_COLLIDE_WITH_OBJECT, AI_NODE_CARGO})) << "it picks it up";
    EXPECT_EQ(manager().getStatusText(), "Colliding with " + pods[0]->getName());

    pickUp(pods[0], 0);
    ASSERT_TRUE(stepUntil([&] { return requests.size() == 2; }));
    EXPECT_EQ(requests[1].first, RESOURCE_ENERGY);
    EXPECT_TRUE(holds(0, RESOURCE_ORE)) << "the ore fetched on this trip stays aboard";

    // As with the first pod, the ship gets a frame to go after it before it is taken aboard.
    manager().update(DT);
    pickUp(pods[1], 1);
    const TransportShipNode* route = manager().routeA.routeNode;
    ASSERT_NE(route, nullptr);
    ASSERT_TRUE(stepUntil([&] { return route->getStage() == 1; }));
    EXPECT_EQ(requests.size(), 2u);
    EXPECT_TRUE(holds(0, RESOURCE_ORE));
    EXPECT_TRUE(holds(1, RESOURCE_ENERGY));
    EXPECT_EQ(manager().getStatusText(), "Undefined");
}

TEST_F(CargoNodesTest, KindsTheSupplierCannotGiveAreSkippedAfterATwoSecondWait)
{
    refused = RESOURCE_ORE;
    startRoute(supplier, {RESOURCE_ORE, RESOURCE_FOOD});
    ASSERT_TRUE(stepUntil([&] { return requests.size() == 2; }));
    EXPECT_EQ(requests[0].first, RESOURCE_ORE);
    EXPECT_EQ(requests[1].first, RESOURCE_FOOD);
    // Steps of 0.1 s cannot hit the wait exactly, so the gap may be off by up to 0.25 s.
    EXPECT_NEAR(requestTimes[1] - requestTimes[0], 2.0f, 2.5f * DT);
}

TEST_F(CargoNodesTest, DockedPodsTheRouteDoesNotWantAreLaunchedAndWantedOnesCrossOffTheirEntry)
{
    // More pod docks than wanted entries: the check must stop at the list's end.
    dockKind(RESOURCE_FOOD, 0);
    dockKind(RESOURCE_CREW, 1);
    startRoute(supplier, {RESOURCE_FOOD});
    // There is no route node before the first update, hence the null check.
    ASSERT_TRUE(stepUntil([&] { return manager().routeA.routeNode && manager().routeA.routeNode->getStage() == 1; }));
    EXPECT_TRUE(requests.empty()) << "the food aboard is the food wanted";
    EXPECT_TRUE(holds(0, RESOURCE_FOOD));
    EXPECT_TRUE(transport->getPodDocks()[1]->isFree()) << "the crew pod was launched";
}

TEST_F(CargoNodesTest, TheShipsOwnCargoIsCheckedEveryFiveSecondsUntilEveryKindIsAboard)
{
    startRoute(transport, {RESOURCE_ORE, RESOURCE_ENERGY});
    manager().update(DT); // starts the route
    const TransportShipNode* route = manager().routeA.routeNode;
    ASSERT_NE(route, nullptr);
    // Twelve seconds span at least two of the five-second checks, so finding the docks empty must
    // not end the stage.
    EXPECT_FALSE(stepUntil([&] { return route->getStage() == 1; }, 12.0f)) << "nothing aboard yet";
    dockKind(RESOURCE_ORE, 0);
    dockKind(RESOURCE_ENERGY, 1);
    float waited = clock;
    ASSERT_TRUE(stepUntil([&] { return route->getStage() == 1; }, 6.0f));
    waited = clock - waited;
    EXPECT_GT(waited, 0.0f);
    // The pods are docked at some point between two checks, so the wait can be anything up to a
    // full interval, plus two steps: 5.2 s.
    EXPECT_LE(waited, 5.0f + 2.0f * DT) << "seen at the next check";
    EXPECT_TRUE(requests.empty());
    EXPECT_LT(transport->getPosition().length(), 1.0f) << "it never flew anywhere";
}

TEST_F(CargoNodesTest, DeliveryLaunchesOnePodEveryFiveSecondsAndKeepsFoodAndCrewForAShip)
{
    struct Case
    {
        bool toShip;
        std::vector<int> launchedOrder;
    };
    // Energy is expected to leave first although it sits in dock 1 and food in dock 0.
    for (const Case& c : {Case{false, {RESOURCE_ENERGY, RESOURCE_FOOD}}, Case{true, {RESOURCE_ENERGY}}})
    {
        SCOPED_TRACE(c.toShip ? "to a ship" : "to a platform");
        PhysicalObject* to = destination;
        if (c.toShip)
        {
            to = spawn("kvCruiser", uniqueName("Flag"), "player", Ogre::Vector3(0, 0, -3000));
            to->setPosition(Ogre::Vector3(0, 0, -50)); // within reach and dead ahead
        }
        dockKind(RESOURCE_FOOD, 0);
        dockKind(RESOURCE_ENERGY, 1);
        DeliverCargoNode deliver(world, transport, to);
        deliver.start();
        std::vector<int> launched;
        std::vector<float> launchTimes;
        float t = 0.0f;
        bool done = false;
        for (; t < 30.0f && !done; t += DT)
        {
            // What the docks held before the step is compared with what they hold after it, which
            // dates each launch to the step that made it.
            const bool food = holds(0, RESOURCE_FOOD), energy = holds(1, RESOURCE_ENERGY);
            done = deliver.update(DT);
            if (food && !holds(0, RESOURCE_FOOD))
                launched.push_back(RESOURCE_FOOD), launchTimes.push_back(t);
            if (energy && !holds(1, RESOURCE_ENERGY))
                launched.push_back(RESOURCE_ENERGY), launchTimes.push_back(t);
        }
        EXPECT_TRUE(done);
        EXPECT_EQ(launched, c.launchedOrder);
        if (launchTimes.size() == 2)
        {
            EXPECT_NEAR(launchTimes[1] - launchTimes[0], 5.0f, 2.5f * DT);
        }
        EXPECT_EQ(holds(0, RESOURCE_FOOD), c.toShip) << "food stays aboard for a ship";
        EXPECT_EQ(transport->getStatusLine(), "Delivering cargo to " + to->getName());
        EXPECT_EQ(deliver.getStage(), 0);
        // Both cases share one transport, so whatever is still docked has to go before the next
        // case can dock its own pods.
        for (PodDock* dock : transport->getPodDocks())
        {
            if (!dock->isFree())
                transport->launchPodFromDock(dock, false);
        }
    }
}

TEST_F(CargoNodesTest, ADeliveryWhoseTargetWasClearedEndsWithoutLaunchingAnything)
{
    dockKind(RESOURCE_ORE, 0);
    DeliverCargoNode deliver(world, transport, destination);
    deliver.start();
    for (int i = 0; i < 50 && deliver.getStage() < 2; ++i)
        ASSERT_FALSE(deliver.update(DT));
    // The loop above also ends after 50 steps, about 5 s, so the stage is checked before the
    // target is taken away.
    ASSERT_EQ(deliver.getStage(), 2);
    ASSERT_EQ(transport->getTarget(), destination);
    // The manager's drop of targeted orders clears the target and leaves the route running.
    transport->dropTargetedOrders();
    ASSERT_EQ(transport->getTarget(), nullptr);
    EXPECT_TRUE(deliver.update(DT));
    EXPECT_EQ(deliver.getStage(), 0);
    EXPECT_TRUE(holds(0, RESOURCE_ORE)) << "no pod was sent off to nowhere";
}
