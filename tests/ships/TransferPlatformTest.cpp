// The transfer platform: pods loaded from the base's stocks at most every half second, named apart from
// every other object, and delivered cargo taken into the base.
#include "StationTestFixture.h"
#include "data/StationDefinition.h"
#include "ships/TransferPlatform.h"
#include "world/CargoPod.h"
#include "world/PhysicsWorld.h"

using namespace stationtest;

namespace {

// Every test starts with a base named Home and one finished transfer platform that draws on its
// stocks.
class TransferPlatformTest : public StationFixture
{
protected:
    void SetUp() override
    {
        // The inherited SetUp runs first because spawnBase needs the world. A failed assertion in
        // SetUp makes googletest skip the test body, so tests may use both pointers unchecked.
        StationFixture::SetUp();
        spawnBase();
        base = economyOf("Home");
        ASSERT_NE(base, nullptr);
        // The last three letters of this name reappear in the pod names, so XYZ is what the naming
        // test looks for.
        platform = dynamic_cast<TransferPlatform*>(spawnStation("kvTransferPlatform", "PlatformXYZ", true));
        ASSERT_NE(platform, nullptr);
    }

    Base* base = nullptr;
    TransferPlatform* platform = nullptr;
};

} // namespace

// A pod takes the smallest of the request, the stock and its own capacity, and the base loses
// exactly that amount. With 500 ore and 1000 requested, 300 are loaded and 200 stay.
TEST_F(TransferPlatformTest, LaunchesWhatTheBaseHasUpToThePodsCapacity)
{
    struct Case
    {
        int type, stock, request, loaded, left;
    };
    // The ore pod holds 300; crew is counted, not stocked, and a pod carries no more than the base has.
    const Case cases[] = {
        {RESOURCE_ORE, 200, 1000, 200, 0},
        {RESOURCE_ORE, 500, 1000, 300, 200},
        {RESOURCE_FOOD, 500, 40, 40, 460},
        {RESOURCE_CREW, 5, 100, 5, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.type) + " from " + std::to_string(c.stock));
        // All cases share one platform, so each waits out the half second since the previous
        // launch; otherwise the second case would get no pod.
        run(platform, 0.6f);
        // Both stocks and both crew counts are cleared, so what the previous case left over cannot
        // add to this one.
        base->ore = base->food = 0;
        base->baseCrew = base->colonyCrew = 0;
        if (c.type == RESOURCE_CREW)
            base->baseCrew = c.stock;
        else
            base->addResource(c.type, c.stock);
        CargoPod* pod = platform->launchCargoPod(c.type, c.request);
        ASSERT_NE(pod, nullptr);
        EXPECT_EQ(pod->getCargoBay().getStorage().getAmount(c.type), c.loaded);
        EXPECT_EQ(c.type == RESOURCE_CREW ? base->getTotalCrew() : (c.type == RESOURCE_ORE ? base->ore : base->food),
                  c.left);
    }
}

TEST_F(TransferPlatformTest, OnePodPerHalfSecondNoneFromNothingAndNamesNeverClash)
{
    base->ore = 1000;
    CargoPod* first = platform->launchCargoPod(RESOURCE_ORE, 100);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->getName(), "Ore Pod XYZ1C");
    EXPECT_EQ(first->getDisplayName(), "Cargo Pod");
    EXPECT_EQ(first->getFactionID(), platform->getFactionID());
    // The exit position is given in the platform's own frame, so it is turned by the orientation
    // before the position is added.
    const Ogre::Vector3 out = platform->getOrientation() * platform->getOutPosition() + platform->getPosition();
    EXPECT_TRUE(first->getPosition().positionEquals(out, 0.01f));
    EXPECT_TRUE(first->getLocalLinearVelocity().positionEquals(Ogre::Vector3(0, 0, -15), 0.01f));
    EXPECT_EQ(world->getCargoPods().size(), 1u);

    EXPECT_EQ(platform->launchCargoPod(RESOURCE_ORE, 100), nullptr) << "within half a second";
    // After 0.4 s the launch is still refused; 0.2 s more make 0.6 s, so the refusals that follow
    // must come from the empty stock and the unknown type.
    run(platform, 0.4f);
    EXPECT_EQ(platform->launchCargoPod(RESOURCE_ORE, 100), nullptr);
    run(platform, 0.2f);
    base->ore = 0;
    EXPECT_EQ(platform->launchCargoPod(RESOURCE_ORE, 100), nullptr) << "a base without ore sends none";
    EXPECT_EQ(platform->launchCargoPod(7, 100), nullptr) << "no such resource";

    // A platform whose name ends the same counts on past the names already taken.
    auto* twin = dynamic_cast<TransferPlatform*>(spawnStation("kvTransferPlatform", "TwinXYZ", true, "Home", "player",
                                                              Ogre::Vector3(-3000, 0, 0)));
    base->ore = 100;
    // The twin has never been updated, yet its first pod leaves at once: the wait after a launch
    // belongs to each platform alone.
    CargoPod* second = twin->launchCargoPod(RESOURCE_ORE, 100);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->getName(), "Ore Pod XYZ2C");
    EXPECT_EQ(world->getCargoPods().size(), 2u);
}

TEST_F(TransferPlatformTest, DeliveredCargoGoesToTheBaseAndStaysInThePodWithoutOne)
{
    Station* alone = spawnStation("kvTransferPlatform", "Alone", true, "", "player", Ogre::Vector3(-3000, 0, 0));
    for (Station* receiver : {static_cast<Station*>(platform), alone})
    {
        SCOPED_TRACE(receiver->getName());
        base->energy = 10;
        CargoPod* pod = makePod(receiver->getPosition() + Ogre::Vector3(0, 0, 200), 120);
        // The contact is reported directly, so the pod need not fly the 200 units. With a base, 10
        // + 120 gives 130 energy and an empty pod; without one, both stay as they were.
        world->getPhysicsWorld()->dispatchContact(pod, receiver, Ogre::Vector3::ZERO);
        const bool hasBase = receiver->getParentBase() != nullptr;
        EXPECT_EQ(pod->isEmpty(), hasBase);
        EXPECT_EQ(base->energy, hasBase ? 130 : 10);
    }
}
