// The fighter bay: building, launching through its tubes, the mission queue, docking and its save element.
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <OgreSceneManager.h>
#include <OgreSceneNode.h>
#include <rapidxml/rapidxml.hpp>

#include "WeaponFixture.h"
#include "ai/ShipAIManager.h"
#include "common/Livery.h"
#include "common/StringId.h"
#include "data/DefinitionManager.h"
#include "data/HangarDefinition.h"
#include "data/ShipDefinition.h"
#include "ships/Ship.h"
#include "support/XmlReadBack.h"
#include "weapons/Hangar.h"
#include "world/WorldManager.h"

using Ogre::Vector3;

namespace weapontest {
namespace {

// Drives a fighter bay frame by frame and checks what it builds, launches, takes back and saves.
// The fixture turns a few tube positions into definition XML, parses it and keeps the resulting
// records for as long as the test lives. Most tests construct a bay directly on the owner ship and
// update that bay alone, while the docking test uses a carrier's own bay and updates the whole
// world. A launch is first asked for, by a request or by queued mission names, and then needs
// updates to start and to finish; the bay's own fighter is listed once it is over.
struct TubeText
{
    Vector3 beg, end;
    const char* direction;
};

// Writes the vector as one empty element with three attributes: (0, 0, -20) gives x="0" y="0"
// z="-20".
std::string vectorElement(const char* tag, const Vector3& v)
{
    std::ostringstream out;
    out << "<" << tag << " x=\"" << v.x << "\" y=\"" << v.y << "\" z=\"" << v.z << "\"/>";
    return out.str();
}

class HangarTest : public WeaponFixture
{
protected:
    void SetUp() override
    {
        WeaponFixture::SetUp();
        // The tests expect this ship's name at the front of the launch node's name, the fighter's
        // name and the launch message.
        owner = spawnShip("kvFrigate", "Keeper", "player", Vector3::ZERO);
    }

    // A bay of kvFighters with the tubes given (dock volume at each tube's start).
    const HangarDefinition* record(int maxFighters, float buildTime, const std::vector<TubeText>& tubes)
    {
        std::string text = "<hangarID attr1=\"testBay\"/><fighterShipID attr1=\"kvFighter\"/><maxFighters attr1=\"" +
                           std::to_string(maxFighters) + "\"/><fighterBuildTime attr1=\"" + std::to_string(buildTime) +
                           "\"/>";
        for (const TubeText& tube : tubes)
            text += std::string("<launchTube>") + vectorElement("launchDeckBeg", tube.beg) +
                    vectorElement("launchDeckEnd", tube.end) + vectorElement("dockPosition", tube.beg) +
                    "<dockSize x=\"10\" y=\"10\" z=\"10\"/><direction attr1=\"" + tube.direction +
                    "\"/></launchTube>";
        // rapidxml parses in place, so it needs a writable copy of the text that ends in a zero
        // character.
        std::vector<char> buffer(text.begin(), text.end());
        buffer.push_back('\0');
        rapidxml::xml_document<char> document;
        document.parse<0>(buffer.data());
        // The document's nodes point into the local buffer and both end with this call, so the
        // definition must not keep pointers into them. The unique_ptr keeps the returned address
        // valid when the vector grows.
        records.push_back(std::make_unique<HangarDefinition>(&document));
        return records.back().get();
    }

    // The one tube is 40 units long and runs from 20 to 60 units ahead of the ship, along negative
    // z.
    const HangarDefinition* oneTube(int maxFighters, float buildTime = 20.0f)
    {
        return record(maxFighters, buildTime, {{Vector3(0, 0, -20), Vector3(0, 0, -60), "forward"}});
    }

    Ship* spawnShip(const char* shipID, const std::string& name, const char* faction, const Vector3& at)
    {
        return static_cast<Ship*>(world->spawnShip(name, name, hashString(shipID), false, Ogre::Quaternion::IDENTITY,
                                                   at, hashString(faction), false));
    }

    // Frames of the bay alone until the launch under way (or the next one it starts) is over.
    static void runOneLaunch(Hangar& bay)
    {
        // Both loops are bounded, so a bay that does not start or finish fails an assertion
        // instead of hanging the test. With a launch already under way the first loop does
        // nothing. A failed ASSERT returns only from this helper, and the calling test goes on.
        for (int frame = 0; frame < 600 && !bay.isLaunching(); ++frame)
            bay.update(FRAME);
        ASSERT_TRUE(bay.isLaunching());
        for (int frame = 0; frame < 600 && bay.isLaunching(); ++frame)
            bay.update(FRAME);
        ASSERT_FALSE(bay.isLaunching());
    }

    Ship* owner = nullptr;
    // Members are destroyed after the test body, so these records outlast the bays that tests keep
    // on the stack.
    std::vector<std::unique_ptr<HangarDefinition>> records;
};

TEST_F(HangarTest, ANewBayIsFullAndBuildsOnlyOnceAFighterIsOut)
{
    Hangar bay(world, "ship", owner, oneTube(2, 2.0f));
    // 120 frames of 1/60 s match the two-second build time, long enough for a build started by
    // mistake to add a third fighter.
    for (int frame = 0; frame < 120; ++frame)
        bay.update(FRAME);
    EXPECT_EQ(bay.getDockedCount(), 2);
    EXPECT_FALSE(bay.isBuilding()) << "nothing to build while full";

    // The fighter's model runs along the tube in the main scene and as a symbol on the tactical map.
    bay.launch();
    bay.update(FRAME);
    ASSERT_TRUE(bay.isLaunching());
    // Kept as a copy, because the entity shares the node's name and is looked up again after the
    // launch to see that it is gone.
    const std::string modelName = bay.getLaunchNode()->getName();
    // The parts are joined without separators: "Keeper" from the owner, "ship" from the bay, then
    // the suffix.
    EXPECT_EQ(modelName, "Keepershiphangar_launch");
    ASSERT_NE(bay.getTacticalNode(), nullptr);
    EXPECT_TRUE(scene->hasEntity(modelName));
    EXPECT_TRUE(tacticalScene->hasEntity(bay.getTacticalNode()->getName()));
    bay.update(FRAME);
    // Derived positions include the parents' transforms, so the two nodes are compared in world
    // space although they belong to different scenes.
    EXPECT_TRUE(bay.getTacticalNode()->_getDerivedPosition().positionEquals(
        bay.getLaunchNode()->_getDerivedPosition(), 0.01f));
    runOneLaunch(bay);
    EXPECT_FALSE(scene->hasEntity(modelName));
    EXPECT_FALSE(tacticalScene->hasEntity(bay.getTacticalNode()->getName()));

    // The fighter is the bay's, flies by its AI after the carrier and the carrier says so.
    ASSERT_EQ(bay.getLaunchedCount(), 1);
    auto* fighter = dynamic_cast<Ship*>(bay.getFighters()[0]);
    ASSERT_NE(fighter, nullptr);
    EXPECT_EQ(fighter->getName(), "Keeper ship Fighter 0");
    EXPECT_EQ(fighter->getDisplayName(), "Lancet Fighter");
    EXPECT_EQ(fighter->getParentHangar(), owner);
    EXPECT_TRUE(fighter->isAIActive());
    EXPECT_TRUE(fighter->getAIManager()->hasOrderOnObject(owner));
    EXPECT_EQ(world->getMessage(2), "Keeper is launching ships!");
    EXPECT_EQ(bay.getFighterCount(), 1);

    // One out: the build starts next frame and brings the bay back to full after the build time.
    EXPECT_EQ(bay.getDockedCount(), 1);
    // This update only starts the build and leaves its progress at zero, so the frame count below
    // begins with the build itself.
    bay.update(FRAME);
    ASSERT_TRUE(bay.isBuilding());
    EXPECT_FLOAT_EQ(bay.getBuildProgress(), 0.0f);
    // The counter runs on through both loops and ends as the whole build's length: about 120
    // frames, or 2.0 seconds, with two frames of tolerance.
    int frames = 0;
    for (; frames < 60; ++frames)
        bay.update(FRAME);
    EXPECT_NEAR(bay.getBuildProgress(), 0.5f, 0.01f);
    for (; bay.isBuilding() && frames < 600; ++frames)
        bay.update(FRAME);
    EXPECT_NEAR(frames * FRAME, 2.0f, 2.0f * FRAME);
    EXPECT_EQ(bay.getDockedCount(), 2);
}

TEST_F(HangarTest, LaunchesTakeTheTubesInTurnEachRunningItsOwnWay)
{
    // The owner stands unrotated at the origin, so these directions in its own frame also hold for
    // the fighters' world positions and velocities.
    const Vector3 forward(0, 0, -1), right(1, 0, 0), back(0, 0, 1), left(-1, 0, 0);
    const std::vector<TubeText> tubes = {{forward * 20, forward * 60, "forward"},
                                         {right * 20, right * 60, "right"},
                                         {back * 20, back * 60, "back"},
                                         {left * 20, left * 60, "left"}};
    // Five fighters for four tubes, so the fifth launch has to come back to the first tube.
    Hangar bay(world, "ship", owner, record(5, 20.0f, tubes));
    // This single request has to carry all five launches; the loop further down makes no new one.
    bay.launchAll();
    for (int frame = 0; frame < 600 && !bay.isLaunching(); ++frame)
        bay.update(FRAME);
    ASSERT_TRUE(bay.isLaunching());
    ASSERT_EQ(bay.getLaunchNode()->numAttachedObjects(), 1u);
    const auto* model = static_cast<const Ogre::Entity*>(bay.getLaunchNode()->getAttachedObject(0));
    const ShipDefinition* fighter = worldtest::gameDefinitions().getShip(hashString("kvFighter"));
    ASSERT_NE(fighter, nullptr);
    // The expected material is worked out from the fighter's base material and "player", the
    // faction the owner was spawned with.
    EXPECT_EQ(model->getSubEntity(0)->getMaterialName(), liveryMaterialName(fighter->materialName, "player"))
        << "the fighter rolls out of the tube in its carrier's livery";
    for (int launch = 0; launch < 5; ++launch)
    {
        SCOPED_TRACE(launch);
        // The index has moved on by the time a launch is over, so the loop sees 0, 1, 2, 3 and
        // then 0 again, and the fifth launch leaves it at 1.
        EXPECT_EQ(bay.getCurrentTube(), launch % 4);
        runOneLaunch(bay);
    }
    EXPECT_EQ(bay.getCurrentTube(), 1) << "wrapped past the last tube";
    ASSERT_EQ(bay.getLaunchedCount(), 5);
    const Vector3 expected[] = {forward, right, back, left, forward};
    for (int i = 0; i < 5; ++i)
    {
        SCOPED_TRACE(i);
        // The test relies on the bay listing its fighters in launch order, so entry i belongs to
        // the tube of launch i.
        const PhysicalObject* fighter = bay.getFighters()[static_cast<size_t>(i)];
        const Vector3 way = expected[i];
        // Out past the tube's end, facing and flying along the tube.
        EXPECT_GT(fighter->getPosition().dotProduct(way), 60.0f);
        // Only the bay is updated here, so launched ships stay where they were released. That is
        // at most one frame of flight past the tube's end: 135 / 60 = 2.25, so below about 62.26.
        EXPECT_LT(fighter->getPosition().dotProduct(way), 60.0f + 135.0f * FRAME + 0.01f);
        // A ship faces along its local negative z axis, so turning that axis by its orientation
        // gives its heading.
        EXPECT_TRUE((fighter->getOrientation() * Vector3::NEGATIVE_UNIT_Z).positionEquals(way, 0.001f));
        EXPECT_TRUE(fighter->getLinearVelocity().positionEquals(way * 135.0f, 0.5f)) << fighter->getLinearVelocity();
    }

    // All out: the launch-all request ends and a single request is dropped.
    for (int frame = 0; frame < 60; ++frame)
        bay.update(FRAME);
    EXPECT_FALSE(bay.isLaunchAllRequested());
    bay.launch();
    bay.update(FRAME);
    EXPECT_FALSE(bay.isLaunching());
    EXPECT_FALSE(bay.isLaunchRequested());
}

TEST_F(HangarTest, AMissionQueueLaunchesExactlyItsNamedFightersUnderItsFactionOnce)
{
    // Holds the name before the mission asks for it, and sits 500 units above the owner, out of
    // the tube's way.
    Ship* namesake = spawnShip("kvFighter", "Red One", "player", Vector3(0, 500, 0));
    ASSERT_NE(namesake, nullptr);
    Hangar bay(world, "ship", owner, oneTube(3));
    // Counted with the namesake already in the world, so the two mission fighters are the only
    // difference expected.
    const size_t shipsBefore = world->getShips().size();
    bay.setTriggerFighterFaction("pirates");
    bay.addTriggerFighterName("Red One");
    bay.addTriggerFighterName("Red Two");
    // No launch is requested here: the queued names alone make the bay launch, and each launch
    // uses up one of them.
    for (int launch = 0; launch < 2; ++launch)
        runOneLaunch(bay);
    EXPECT_TRUE(bay.getTriggerFighterQueue().empty());
    EXPECT_EQ(world->getShips().size(), shipsBefore + 2);

    // A taken name is made unique (a second scene object of one name ends the game); the display name
    // stays the mission's.
    struct Expected
    {
        const char* name;
        const char* displayName;
    };
    for (const Expected& e : {Expected{"Red One 2", "Red One"}, Expected{"Red Two", "Red Two"}})
    {
        SCOPED_TRACE(e.name);
        auto* fighter = dynamic_cast<Ship*>(world->findObjectByName(e.name));
        ASSERT_NE(fighter, nullptr);
        EXPECT_EQ(fighter->getDisplayName(), e.displayName);
        EXPECT_EQ(fighter->getFactionID(), hashString("pirates"));
        EXPECT_EQ(fighter->getParentHangar(), nullptr) << "a mission's fighter has no home bay";
    }
    EXPECT_EQ(namesake->getFactionID(), hashString("player")) << "the namesake is untouched";
    EXPECT_EQ(bay.getDockedCount(), 3) << "a mission launch takes nothing from the bay";
    EXPECT_EQ(bay.getLaunchedCount(), 0);
    EXPECT_EQ(bay.getFighterCount(), 0);
    EXPECT_FALSE(bay.isBuilding());

    // The queue is done: the mission's faction no longer sticks to the bay's own launches.
    EXPECT_EQ(bay.getTriggerFaction(), "");
    bay.launch();
    runOneLaunch(bay);
    ASSERT_EQ(bay.getLaunchedCount(), 1);
    EXPECT_EQ(bay.getFighters()[0]->getFactionID(), hashString("player"));
}

TEST_F(HangarTest, AFighterDocksBackIntoItsCarrierThroughTheTubesVolume)
{
    Ship* carrier = spawnShip("kvCarrier", "Mother", "player", Vector3(0, 2000, 0));
    ASSERT_NE(carrier, nullptr);
    // This bay belongs to the carrier and is driven by the world's updates, so the test does not
    // update it by hand.
    Hangar* bay = carrier->getHangar();
    ASSERT_NE(bay, nullptr);
    const int full = bay->getMaxFighters();
    bay->launch();
    for (int frame = 0; frame < 600 && bay->getLaunchedCount() == 0; ++frame)
        world->update(FRAME);
    ASSERT_EQ(bay->getLaunchedCount(), 1);
    auto* fighter = static_cast<Ship*>(bay->getFighters()[0]);
    // Docking takes the fighter out of the world, so from then on it can only be looked for by its
    // name, not through the pointer.
    const std::string fighterName = fighter->getName();

    fighter->getAIManager()->orderDockWith(carrier);
    fighter->getAIManager()->update(FRAME); // the order runs
    Vector3 point, direction;
    // Asking for a dock point also reserves the tube: the bay notes the fighter as its occupant
    // and sets up the docking volume.
    ASSERT_TRUE(carrier->getDockPoint(fighter, point, direction));
    EXPECT_EQ(point, bay->getDefinition()->launchTubes[0].dockPosition);
    EXPECT_EQ(direction, Vector3(0, 0, -1));
    EXPECT_EQ(bay->getTubeOccupant(0), fighter);
    EXPECT_TRUE(bay->hasDockingVolume(0));
    ASSERT_TRUE(carrier->getDockPoint(fighter, point, direction));
    EXPECT_EQ(bay->getTubeOccupant(1), nullptr) << "asking again keeps the same tube";

    // The point is relative to the carrier, which was spawned unrotated, so adding the carrier's
    // position puts the fighter at the tube's dock position. Its speed is then taken away so that
    // it does not drift out of the volume.
    fighter->setPosition(carrier->getPosition() + point);
    fighter->setLinearVelocity(0, 0, 0);
    for (int frame = 0; frame < 30 && world->findObjectByName(fighterName); ++frame)
        world->update(FRAME);
    EXPECT_EQ(world->findObjectByName(fighterName), nullptr) << "aboard, out of the world";
    EXPECT_EQ(bay->getDockedCount(), full);
    EXPECT_EQ(bay->getLaunchedCount(), 0);
    EXPECT_EQ(bay->getTubeOccupant(0), nullptr);
    world->update(FRAME);
    EXPECT_FALSE(bay->hasDockingVolume(0)) << "the freed tube's volume goes";
}

TEST_F(HangarTest, ATubeHeldByAFighterThatNoLongerDocksIsLentAgain)
{
    struct Case
    {
        const char* name;
        // Lambdas without captures convert to this plain function pointer, which is why the world
        // is passed in as an argument.
        void (*leave)(WorldManager*, Ship*);
    };
    const Case cases[] = {
        {"gave up docking", [](WorldManager*, Ship* ship) { ship->getAIManager()->orderIdle(); }},
        {"docked elsewhere", [](WorldManager*, Ship* ship) { ship->setRemoveNow(true); }},
        {"left the world unannounced", [](WorldManager* w, Ship* ship) { w->destroyObject(ship, true, true); }},
    };
    int n = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The number goes into the bay's and both ships' names, so what one case leaves in the
        // world does not clash with the next.
        const std::string tag = std::to_string(n++);
        Hangar bay(world, "bay" + tag, owner, oneTube(2));
        Ship* first = spawnShip("kvFighter", "First" + tag, "player", Vector3(0, 0, 300));
        Ship* second = spawnShip("kvFighter", "Second" + tag, "player", Vector3(0, 0, 400));
        for (Ship* ship : {first, second})
        {
            // Both ships get the same order, but only the second one's AI is updated afterwards,
            // so the first one's order is the one still waiting.
            ship->setAIActive(true);
            ship->getAIManager()->orderDockWith(owner);
        }
        // A dock order still waiting in the queue holds the tube as well as a running one.
        second->getAIManager()->update(FRAME);
        Vector3 point, direction;
        ASSERT_TRUE(bay.requestDock(first, point, direction));
        EXPECT_FALSE(bay.requestDock(second, point, direction)) << "the only tube is taken";
        // The last case destroys the first ship here, so its pointer must not be used after this
        // call.
        c.leave(world, first);
        // The bay has not been updated since the holder left, so the request itself has to find
        // out that the tube is free.
        EXPECT_TRUE(bay.requestDock(second, point, direction));
        EXPECT_EQ(bay.getTubeOccupant(0), second);
        EXPECT_TRUE(bay.hasDockingVolume(0)) << "the new holder keeps the volume";
        // An update must not clear away the volume on account of the earlier holder.
        bay.update(FRAME);
        EXPECT_TRUE(bay.hasDockingVolume(0));
    }
}

TEST_F(HangarTest, TheHangarElementReadsBackEveryValueAndListsOnlyShips)
{
    const HangarDefinition* bayRecord = oneTube(4, 10.0f);
    Hangar bay(world, "ship", owner, bayRecord);
    for (int launch = 0; launch < 2; ++launch)
    {
        bay.launch();
        runOneLaunch(bay);
    }
    // Mid-build, with requests pending and a mission's queue waiting.
    for (int frame = 0; frame < 180; ++frame)
        bay.update(FRAME);
    ASSERT_TRUE(bay.isBuilding());
    bay.setAutoLaunch(false);
    // No update follows before the save, so both requests stay pending and the mission queue keeps
    // its two names.
    bay.launch();
    bay.launchAll();
    bay.setTriggerFighterFaction("pirates");
    bay.addTriggerFighterName("Red One");
    bay.addTriggerFighterName("Red Two");
    std::ostringstream saved;
    bay.save(saved);

    Hangar copy(world, "ship", owner, bayRecord);
    // The bay saves its own element, while loading starts from the element's parent, so the text
    // is wrapped in a ship element first.
    kvtest::readBack("<ship>" + saved.str() + "</ship>", [&copy](rapidxml::xml_node<char>* ship) { copy.load(ship); });
    // These are pointers, and both bays live in the same world, so the saved names must lead back
    // to the very same ships.
    EXPECT_EQ(copy.getFighters(), bay.getFighters());
    EXPECT_EQ(copy.getFighterCount(), 2);
    EXPECT_EQ(copy.getDockedCount(), 2);
    EXPECT_TRUE(copy.isBuilding()) << "a build under way goes on after loading";
    EXPECT_NEAR(copy.getBuildProgress(), bay.getBuildProgress(), 1e-4f);
    // The 180 frames are 3 of the build's 10 seconds and alone give about 0.3, so a build
    // restarted from zero would fail here.
    EXPECT_GT(copy.getBuildProgress(), 0.25f);
    EXPECT_FALSE(copy.isAutoLaunch());
    EXPECT_TRUE(copy.isLaunchRequested());
    EXPECT_TRUE(copy.isLaunchAllRequested());
    EXPECT_EQ(copy.getTriggerFighterQueue(), (std::vector<std::string>{"Red One", "Red Two"}));
    EXPECT_EQ(copy.getTriggerFaction(), "pirates");
    std::ostringstream again;
    copy.save(again);
    // Comparing the whole text also covers saved values that have no check of their own above.
    EXPECT_EQ(again.str(), saved.str());

    // A saved name that is now a rock, or nothing at all, is no launched fighter.
    world->spawnAsteroid("Rock", "Rock", hashString("asteroidLarge"), Ogre::Quaternion::IDENTITY, Vector3(0, 0, 5000));
    std::string edited = saved.str();
    const std::string list = "<launchedFighters>";
    // The two bad entries go in ahead of the real ones, so loading has to skip them and still read
    // the fighters that follow.
    edited.insert(edited.find(list) + list.size(),
                  "<launchedFighter attr1=\"Rock\"/><launchedFighter attr1=\"Nobody\"/>");
    Hangar strict(world, "ship", owner, bayRecord);
    kvtest::readBack("<ship>" + edited + "</ship>", [&strict](rapidxml::xml_node<char>* ship) { strict.load(ship); });
    EXPECT_EQ(strict.getFighters(), bay.getFighters());
}

} // namespace
} // namespace weapontest
