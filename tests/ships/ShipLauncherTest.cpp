// The ship launcher in a headless world: the launch model sliding out along the owner's axis, the
// spawned ship's name, faction, first order and speed, the queue, and the "shipLauncher" save group.
#include <memory>
#include <sstream>

#include <OgreEntity.h>
#include <OgreSceneNode.h>
#include <OgreSubEntity.h>

#include "SaveDriver.h"
#include "ShipFixture.h"
#include "ai/AINode.h"
#include "common/Faction.h"
#include "common/Livery.h"
#include "common/StringId.h"
#include "data/DefinitionManager.h"
#include "ships/Base.h"
#include "ships/ShipLauncher.h"
#include "ships/Shipyard.h"
#include "world/WorldManager.h"

using namespace shiptest;

namespace {

const Ogre::Vector3 LAUNCH_POSITION(0.0f, 0.0f, -20.0f);
// The model has 180 units to slide. At DT a drone with a cruise speed of 40 covers 4 units a
// frame, so a launch takes about 45 frames.
const Ogre::Vector3 LAUNCH_END(0.0f, 0.0f, -200.0f);
constexpr float DT = 0.1f;

class ShipLauncherTest : public ShipFixture
{
protected:
    void SetUp() override
    {
        // The base set-up has to come first, because the owner is made in the world that it
        // builds.
        ShipFixture::SetUp();
        owner = makeObject(OBJECT_ASTEROID_BASE, Ogre::Vector3::ZERO, 40.0f);
        // The owner's faction is the one a ship gets when it is queued without its own, and it
        // decides whether the launched ship is sent to patrol.
        owner->setFactionById(hashString("player"));
    }
    std::unique_ptr<ShipLauncher> makeLauncher(const std::string& ownerName = "Alpha Base")
    {
        return std::make_unique<ShipLauncher>(owner, LAUNCH_POSITION, LAUNCH_END, ownerName, scene, tacticalScene);
    }
    static const ShipDefinition* ship(const char* id) { return worldtest::gameDefinitions().getShip(hashString(id)); }
    // Steps the launcher until it hands back a ship; counts the frames it took.
    static Ship* runUntilLaunched(ShipLauncher& launcher, int& frames, int limit = 2000)
    {
        // Counting from 1 makes the number equal the updates made when a ship comes out. If none
        // does, the result is null and frames ends at limit + 1.
        for (frames = 1; frames <= limit; ++frames)
            if (Ship* launched = launcher.update(DT))
                return launched;
        return nullptr;
    }

    PlaceholderObject* owner = nullptr;
};

} // namespace

TEST_F(ShipLauncherTest, AShipQueuedPaidBuiltAndLaunched)
{
    Base base("Alpha Base");
    base.energy = base.food = base.ore = 1000;
    base.maxBaseCrew = 100;
    base.setBaseCrew(100);
    const ShipDefinition* drone = ship("kvOreDrone");
    Shipyard yard(&base, {hashString("kvOreDrone")});
    auto launcher = makeLauncher();
    ASSERT_TRUE(yard.queueShip(drone));

    // The shipyard station's step: the yard runs while nothing launches, a finished ship goes to the launcher.
    Ship* launched = nullptr;
    int frames = 0;
    int movingFrames = 0;
    float lastZ = 0.0f;
    // The cap of 5000 frames, or 500 s, ends the loop if nothing is launched, and the assertion
    // after it then fails.
    for (; frames < 5000 && !launched; ++frames)
    {
        if (!launcher->isLaunching())
        {
            bool started = false;
            if (yard.update(DT, started))
                launcher->queueDefinition(yard.getCurrentShip());
        }
        // Read before the update, so a frame that only brings the model in is not counted as a
        // move. The frame that spawns the ship drops out too, as the model node is null by then.
        const bool wasLaunching = launcher->isLaunching();
        launched = launcher->update(DT);
        if (wasLaunching && launcher->getModelNode())
        {
            // The model slides out along -z at the ship's cruise speed, its tactical mirror with it.
            ++movingFrames;
            const float z = launcher->getModelNode()->getPosition().z;
            // The first counted frame has no earlier position to compare with. After that each
            // step must be 4 units for the drone: 40 * 0.1.
            if (movingFrames > 1)
                EXPECT_NEAR(z, lastZ - drone->cruiseSpeed * DT, 1e-3f);
            lastZ = z;
            ASSERT_NE(launcher->getTacticalModelNode(), nullptr);
            EXPECT_FLOAT_EQ(launcher->getTacticalModelNode()->getPosition().z, z);
            // It rolls out in its faction's livery.
            const auto* model = static_cast<Ogre::Entity*>(launcher->getModelNode()->getAttachedObject(0));
            EXPECT_EQ(model->getSubEntity(0)->getMaterialName(), liveryMaterialName(drone->materialName, "player"));
        }
    }
    ASSERT_NE(launched, nullptr);
    EXPECT_GT(movingFrames, 10);
    EXPECT_EQ(base.energy, 1000 - drone->cost.energy);
    EXPECT_EQ(base.ore, 1000 - drone->cost.ore);
    EXPECT_EQ(base.getTotalCrew(), 100 - drone->cost.crew);
    EXPECT_EQ(yard.getBuiltCount(), 1);

    // The number is the launch count before this launch, so the first ship gets 0 and the count
    // reads 1 afterwards.
    EXPECT_EQ(launched->getName(), drone->name + " Ase0O");
    EXPECT_EQ(launched->getDisplayName(), drone->displayName);
    EXPECT_EQ(launcher->getLaunchCount(), 1);
    EXPECT_EQ(world->findObjectByName(launched->getName()), launched);
    EXPECT_EQ(launched->getFactionID(), hashString("player"));
    // The ship belongs to the owner's faction, and that earns it a patrol order as soon as it is
    // spawned.
    EXPECT_TRUE(holdsOrder(launched, AI_NODE_PATROL_OBJECT));
    EXPECT_LT(launched->getPosition().z, LAUNCH_END.z);
    EXPECT_TRUE(launched->getLinearVelocity().positionEquals(Ogre::Vector3(0.0f, 0.0f, -drone->cruiseSpeed), 1e-2f));
    EXPECT_EQ(world->getMessage(3), "Ship launched: " + drone->displayName);
    // The models are gone with the launch.
    EXPECT_EQ(launcher->getModelNode(), nullptr);
    EXPECT_EQ(launcher->getTacticalModelNode(), nullptr);
    EXPECT_FALSE(launcher->isLaunching());
}

TEST_F(ShipLauncherTest, TwoShipsLaunchOneAfterTheOtherWithGeneratedNames)
{
    const ShipDefinition* frigate = ship("kvFrigate");
    auto launcher = makeLauncher();
    // Starting at 3 shows that the names continue from the stored count: the two ships get 3 and
    // 4.
    launcher->setLaunchCount(3);
    launcher->queueDefinition(frigate);
    // The second ship comes in through the other entry point while the first is still pending. It
    // has to wait its turn, and one entry is left in the queue when the first ship is out.
    launcher->launch(frigate);

    int frames = 0;
    Ship* first = runUntilLaunched(*launcher, frames);
    ASSERT_NE(first, nullptr);
    // A, s and e from the owner's name, the count, F for Frigate.
    EXPECT_EQ(first->getName(), frigate->name + " Ase3F");
    EXPECT_EQ(launcher->getLaunchCount(), 4);
    // The second model appears in the frame after the first ship is spawned, not in the same one.
    EXPECT_EQ(launcher->getModelNode(), nullptr);
    EXPECT_EQ(launcher->getQueue().size(), 1u);
    // This update only starts the second launch: it takes the entry off the queue and creates the
    // model, and returns null because no ship is finished.
    EXPECT_EQ(launcher->update(DT), nullptr);
    EXPECT_NE(launcher->getModelNode(), nullptr);
    EXPECT_TRUE(launcher->getQueue().empty());

    Ship* second = runUntilLaunched(*launcher, frames);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->getName(), frigate->name + " Ase4F");
}

TEST_F(ShipLauncherTest, AShipOfAnotherFactionFliesAsideInsteadOfPatrolling)
{
    auto launcher = makeLauncher();
    // An id without a definition is dropped at once, so nothing that could not be launched ever
    // waits in the queue.
    launcher->queueShip(hashString("noSuchShip"), "Ghost", "pirates");
    EXPECT_TRUE(launcher->getQueue().empty());

    // Fixes the random sequence, so that the flight target chosen at the launch is the same in
    // each run.
    std::srand(11);
    launcher->queueShip(hashString("kvCorvette"), "Raider", "pirates");
    int frames = 0;
    Ship* raider = runUntilLaunched(*launcher, frames);
    ASSERT_NE(raider, nullptr);
    EXPECT_EQ(raider->getName(), "Raider");
    EXPECT_EQ(raider->getDisplayName(), "Raider");
    // A ship that brings its own name uses up no generated one, so the count stays at 0.
    EXPECT_EQ(launcher->getLaunchCount(), 0);
    EXPECT_EQ(raider->getFactionID(), hashString("pirates"));
    EXPECT_FALSE(holdsOrder(raider, AI_NODE_PATROL_OBJECT));
    // Kept before the update, which moves the ship, because the target below is measured from the
    // point where it was spawned.
    const Ogre::Vector3 spawnedAt = raider->getPosition();
    raider->update(DT); // the AI takes the order up
    ASSERT_EQ(raider->getCurrentOrderType(), AI_NODE_GO_TO_POSITION);
    const std::vector<Ogre::Vector3> route = raider->getRoute();
    ASSERT_EQ(route.size(), 1u);
    // Up to 99 beside and ahead of where it came out (the owner and the ship face -z).
    const Ogre::Vector3 offset = route[0] - spawnedAt;
    // The offset has no part along x. It may go either way along y, and along z only ahead, which
    // is the negative direction.
    EXPECT_NEAR(offset.x, 0.0f, 1e-2f);
    EXPECT_LE(std::abs(offset.y), 99.0f + 1e-2f);
    EXPECT_LE(offset.z, 1e-2f);
    EXPECT_GE(offset.z, -99.0f - 1e-2f);
}

TEST_F(ShipLauncherTest, SaveKeepsTheLaunchTheQueueAndEachShipsFaction)
{
    auto launcher = makeLauncher();
    launcher->setLaunchCount(5);
    launcher->queueShip(hashString("kvCorvette"), "Raider", "pirates");
    launcher->queueShip(hashString("kvFrigate"), "Scout", "syndicate");
    // Neither name nor faction is given. The name stays empty through the save, while the faction
    // comes back as that of the owner.
    launcher->queueShip(hashString("kvOreDrone"), "", "");
    // Four updates take the corvette off the queue and move its model by at most 28 of the 180
    // units (70 * 0.1 a frame), so the save catches a launch under way with two ships waiting.
    for (int i = 0; i < 4; ++i)
        launcher->update(DT);
    ASSERT_TRUE(launcher->isLaunching());
    const Ogre::Vector3 modelAt = launcher->getModelNode()->getPosition();

    std::ostringstream file;
    // The launcher writes only its own group, so the test supplies the enclosing element that load
    // is later given.
    file << "<owner>\n";
    launcher->save(file);
    file << "</owner>\n";
    // The first launcher is gone before the second is built, so whatever the second one holds
    // below can only have come from the saved text.
    launcher.reset();
    worldtest::SaveDocument saved(file.str());

    auto loaded = makeLauncher("Beta Base");
    XmlNode* element = saved.document.first_node("owner");
    loaded->load(element);
    EXPECT_EQ(loaded->getLaunchCount(), 5);
    ASSERT_TRUE(loaded->isLaunching());
    EXPECT_EQ(loaded->getLaunching().definition, ship("kvCorvette"));
    EXPECT_EQ(loaded->getLaunching().optionalName, "Raider");
    EXPECT_EQ(loaded->getLaunching().factionIdText, "pirates");
    ASSERT_NE(loaded->getModelNode(), nullptr);
    // The launch resumes where it was saved and does not start again from the launch position.
    EXPECT_TRUE(loaded->getModelNode()->getPosition().positionEquals(modelAt, 1e-3f));
    ASSERT_EQ(loaded->getQueue().size(), 2u);
    EXPECT_EQ(loaded->getQueue()[0].definition, ship("kvFrigate"));
    EXPECT_EQ(loaded->getQueue()[0].optionalName, "Scout");
    EXPECT_EQ(loaded->getQueue()[0].factionIdText, "syndicate");
    EXPECT_EQ(loaded->getQueue()[1].definition, ship("kvOreDrone"));
    EXPECT_EQ(loaded->getQueue()[1].optionalName, "");
    EXPECT_EQ(loaded->getQueue()[1].factionIdText, "player");
    // Loading takes the queued entries out of the document as it reads them, so none of the two
    // may be left behind.
    EXPECT_EQ(element->first_node("shipLauncher")->first_node("launchQueue")->first_node("queuedShip"), nullptr);

    // The mission's ship still comes out on its own side.
    int frames = 0;
    // Finishing the resumed launch shows that the saved name and faction reach the spawned ship
    // and not just the launcher's fields.
    Ship* raider = runUntilLaunched(*loaded, frames);
    ASSERT_NE(raider, nullptr);
    EXPECT_EQ(raider->getName(), "Raider");
    EXPECT_EQ(raider->getFactionID(), hashString("pirates"));
}
