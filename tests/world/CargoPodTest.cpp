// Cargo pods: flying to their target, waiting without one, leaving once empty, dying when shot down,
// and their save element (also their map element).
#include <sstream>

#include <gtest/gtest.h>

#include "SaveDriver.h"
#include "WorldFixture.h"
#include "common/Files.h"
#include "common/StringId.h"
#include "data/CargoPodDefinition.h"
#include "data/DefinitionManager.h"
#include "world/CargoPod.h"
#include "world/ExplosionManager.h"
#include "world/WorldManager.h"

using namespace worldtest;

namespace {

constexpr float FRAME = 1.0f / 60.0f;

// The text of a single pod, so that two saves can be compared as plain strings.
std::string saveOf(const CargoPod& pod)
{
    std::ostringstream out;
    pod.save(out);
    return out.str();
}

} // namespace

// The pods here are spawned by the world, which owns them, updates them and frees them when they
// leave. A pod pointer is therefore good only until an update in which the pod may go; after that,
// tests look at the world's list or search by name.
class CargoPodTest : public WorldFixture
{
protected:
    void SetUp() override
    {
        gameDefinitions();
        addGeneratedMeshes();
        WorldFixture::SetUp();
    }
    // A shipped pod spawned by the world (which owns it), holding the amount of its own type.
    CargoPod* spawnPod(const std::string& name, const char* podID, int amount, const Ogre::Vector3& at)
    {
        auto* pod = static_cast<CargoPod*>(world->spawnCargoPod(name, name + " shown", hashString(podID),
                                                                Ogre::Quaternion::IDENTITY, at, 0));
        int load = amount;
        // The load is of the pod's own resource type, so one helper serves ore, food, energy and
        // crew pods. An amount of 0 gives an empty pod, which the next world update removes.
        pod->getCargoBay().getStorage().addResource(pod->getCargoBay().getType(), load);
        return pod;
    }
    // The name is fixed, and saved targets are found by name, so a test should spawn just one
    // receiver.
    Ship* spawnReceiver(const Ogre::Vector3& at)
    {
        return static_cast<Ship*>(
            world->spawnShip("Receiver", "Receiver", hashString("kvFighter"), false, Ogre::Quaternion::IDENTITY, at, 0,
                             false));
    }
    void frames(int count)
    {
        for (int i = 0; i < count; ++i)
            world->update(FRAME);
    }
};

TEST_F(CargoPodTest, TakesItsValuesFromItsRecord)
{
    CargoPod* pod = spawnPod("Crate", "orePod", 10, Ogre::Vector3::ZERO);
    const CargoPodDefinition* record = gameDefinitions().getCargoPod(hashString("orePod"));
    // The same record and not an equal copy, so the pod reads its values from the shared
    // definitions.
    EXPECT_EQ(pod->getDefinition(), record);
    EXPECT_EQ(pod->getType(), OBJECT_CARGO_POD);
    EXPECT_FLOAT_EQ(pod->getMaxHealth(), record->health);
    EXPECT_FLOAT_EQ(pod->getMaxSpeed(), record->cruiseSpeed);
    // The record gives a speed and the time to reach it, and the acceleration is their quotient: a
    // pod gaining speed at this rate reaches cruising speed in exactly timeTillCruise seconds.
    EXPECT_FLOAT_EQ(pod->getAcceleration(), record->cruiseSpeed / record->timeTillCruise);
    EXPECT_FLOAT_EQ(pod->getDeathDelay(), record->deathTimer);
    EXPECT_EQ(pod->getCargoBay().getType(), RESOURCE_ORE);
    EXPECT_EQ(pod->getCargoBay().getCapacity(), record->cargo.maxAmount);
    EXPECT_TRUE(pod->isFlightAssist());
    // Spawned with target id 0, the pod reports this word as the name of its missing target.
    EXPECT_EQ(pod->getTargetName(), "NONE");
    EXPECT_FALSE(pod->hasTarget());
}

TEST_F(CargoPodTest, FliesToItsTargetAndStopsWhenTheTargetLeaves)
{
    CargoPod* pod = spawnPod("Crate", "energyPod", 100, Ogre::Vector3::ZERO);
    Ship* receiver = spawnReceiver(Ogre::Vector3(0, 0, -2000));
    pod->setTarget(nullptr);
    EXPECT_FALSE(pod->hasTarget()) << "none changes nothing";
    pod->setTarget(receiver);
    EXPECT_EQ(pod->getTargetName(), receiver->getName());
    // Five seconds of flight. The receiver is 2000 away along negative z, so passing -50 proves
    // the direction and leaves room for slow acceleration.
    frames(5 * 60);
    EXPECT_LT(pod->getPosition().z, -50.0f) << "flying toward the receiver";

    // The receiver is freed here, so the pod has to drop its pointer; otherwise the frames below
    // would steer by an object that no longer exists.
    world->destroyObject(receiver, true, true);
    EXPECT_EQ(pod->getTarget(), nullptr);
    EXPECT_FALSE(pod->hasTarget());
    // Ten seconds give the pod time to brake. The check allows 0.5 of remaining speed because
    // braking need not end at exactly zero.
    frames(10 * 60);
    EXPECT_NEAR(pod->getLinearVelocity().length(), 0.0f, 0.5f) << "without a target it drifts to a stop";
    EXPECT_EQ(pod->getCargoBay().getStorage().getTotal(), 100) << "and keeps its load";
    EXPECT_EQ(world->getCargoPods().size(), 1u);
}

TEST_F(CargoPodTest, EmptyPodLeavesOnItsFirstUpdate)
{
    // The returned pointer is dropped on purpose: this pod is freed in the update below.
    spawnPod("Empty", "foodPod", 0, Ogre::Vector3::ZERO);
    CargoPod* full = spawnPod("Full", "foodPod", 5, Ogre::Vector3(100, 0, 0));
    world->update(FRAME);
    ASSERT_EQ(world->getCargoPods().size(), 1u);
    // Comparing the pointer shows that it was the loaded pod that stayed, not merely that one of
    // the two did.
    EXPECT_EQ(world->getCargoPods()[0], full);
}

TEST_F(CargoPodTest, ShotDownPodExplodesAndLeaves)
{
    CargoPod* pod = spawnPod("Crate", "energyPod", 100, Ogre::Vector3::ZERO);
    // Read from the record, because the pod is gone by the time its explosion is looked for.
    const int explosionID = gameDefinitions().getCargoPod(hashString("energyPod"))->explosionID;
    // One more than the full health, so a single hit kills it. The pod is dead at once but stays
    // in the list, since it is removed only by a later update.
    pod->takeDamage(pod->getMaxHealth() + 1.0f, nullptr, Ogre::Vector3::ZERO, Ogre::Quaternion::IDENTITY, nullptr);
    EXPECT_TRUE(pod->isDead());
    EXPECT_EQ(world->getCargoPods().size(), 1u) << "it waits out its death delay";

    // Past the delay: the explosion, the message, and out of the world.
    for (int frame = 0; frame < 60 && !world->getCargoPods().empty(); ++frame)
        world->update(FRAME);
    EXPECT_TRUE(world->getCargoPods().empty());
    EXPECT_EQ(world->getMessage(2), "Crate shown has been destroyed!");
    // The loop above ends in the frame the pod leaves, so its explosion has only just begun and is
    // still active. Waiting out all 60 frames could let it finish first. The pool must match the
    // pod's own explosion id, so another kind does not count.
    bool exploded = false;
    for (const ExplosionPool& pool : world->getExplosionManager()->getPools())
        exploded = exploded || (pool.explosionID == explosionID && !pool.active.empty());
    EXPECT_TRUE(exploded);
}

TEST_F(CargoPodTest, SaveElementRoundTripsTargetAndLoad)
{
    Ship* receiver = spawnReceiver(Ogre::Vector3(0, 0, -2000));
    CargoPod* pod = spawnPod("Crate", "crewPod", 7, Ogre::Vector3(10, 20, 30));
    // With 7 crew from the spawn, the amounts 7, 3, 2 and 1 all differ, so two resources swapped
    // while saving or loading would be noticed.
    pod->getCargoBay().getStorage().setAmount(RESOURCE_FOOD, 3);
    pod->getCargoBay().getStorage().setAmount(RESOURCE_ENERGY, 2);
    pod->getCargoBay().getStorage().setAmount(RESOURCE_ORE, 1);
    pod->setTarget(receiver);
    pod->setHealth(12.5f);
    const std::string saved = saveOf(*pod);
    EXPECT_NE(saved.find("<target attr1=\"" + receiver->getName() + "\"/>"), std::string::npos) << saved;

    // Loaded again beside the receiver, which is found by its name.
    world->destroyObject(pod, true, true);
    // The first pod is destroyed before loading, which leaves the loaded one as the only entry in
    // the list.
    SaveDocument save(saved);
    world->loadCargoPods(&save.document);
    // The save holds just the target's name, so the target is checked after finishLoad and must be
    // the very ship that is still in the world.
    world->finishLoad();
    ASSERT_EQ(world->getCargoPods().size(), 1u);
    auto* loaded = static_cast<CargoPod*>(world->getCargoPods()[0]);
    EXPECT_EQ(loaded->getTarget(), receiver);
    EXPECT_FLOAT_EQ(loaded->getHealth(), 12.5f);
    const CargoStorage& storage = loaded->getCargoBay().getStorage();
    EXPECT_EQ(storage.getAmount(RESOURCE_ENERGY), 2);
    EXPECT_EQ(storage.getAmount(RESOURCE_FOOD), 3);
    EXPECT_EQ(storage.getAmount(RESOURCE_ORE), 1);
    EXPECT_EQ(storage.getAmount(RESOURCE_CREW), 7);
    // An equal text covers the elements that were not checked one by one.
    EXPECT_EQ(saveOf(*loaded), saved);

    // A target that names nothing and a missing load give a waiting, empty pod.
    world->destroyObject(loaded, true, true);
    // Neither a load nor a health element is given, and the target's name belongs to no object. No
    // world update follows, because the first one would remove this empty pod before it could be
    // checked.
    SaveDocument bare("<cargoPod><name attr1=\"Bare\"/><cargoPodID attr1=\"crewPod\"/>"
                      "<target attr1=\"Nobody\"/></cargoPod>");
    world->loadCargoPods(&bare.document);
    world->finishLoad();
    ASSERT_EQ(world->getCargoPods().size(), 1u);
    auto* empty = static_cast<CargoPod*>(world->getCargoPods()[0]);
    EXPECT_FALSE(empty->hasTarget());
    EXPECT_TRUE(empty->isEmpty());
}

TEST_F(CargoPodTest, ShippedMapPodDeliversItsLoadToTheCommandShip)
{
    std::vector<char> buffer = readTextFile("Data/MainGame", "00-palmWorld.xml");
    XmlDocument map;
    parseXmlDocument(map, buffer, "00-palmWorld.xml");
    ASSERT_TRUE(world->loadMap(&map, "00-palmWorld.xml"));
    auto* pod = static_cast<CargoPod*>(world->findCargoPodByName("Supply Pod 1"));
    ASSERT_NE(pod, nullptr);
    auto* command = static_cast<Ship*>(world->findShipByName("Vorever"));
    ASSERT_NE(command, nullptr);
    EXPECT_EQ(pod->getTarget(), command) << "the map's target, found once every object exists";
    EXPECT_EQ(pod->getDisplayName(), "Supply Pod");
    EXPECT_EQ(pod->getCargoBay().getStorage().getAmount(RESOURCE_ENERGY), 200);
    EXPECT_EQ(map.first_node("cargoPod_Object"), nullptr) << "the element was consumed";

    // At most a minute of game time, ending early once the pod has docked. The pod is searched for
    // by name in each frame, because its pointer is no longer valid after the world frees it.
    for (int frame = 0; frame < 60 * 60 && world->findCargoPodByName("Supply Pod 1"); ++frame)
        world->update(FRAME);
    EXPECT_EQ(world->findCargoPodByName("Supply Pod 1"), nullptr) << "docked and gone";
    // The pod's whole load of 200, which also means that the command ship had no energy of its own
    // before.
    EXPECT_EQ(command->getEnergy(), 200);
    EXPECT_EQ(events.pickUps, std::vector<std::string>{"7 Supply Pod 1 Vorever"});
}
