// Stations: the wire that grows phase by phase, the finish that puts a station to work for its base,
// repair after the no-repair wait, death, the base leaving, and the "station" save element.
#include <sstream>

#include <OgreEntity.h>
#include <OgreManualObject.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>

#include "SaveDriver.h"
#include "StationTestFixture.h"
#include "data/StationDefinition.h"
#include "ships/DefenseStation.h"
#include "ships/TransferPlatform.h"

using namespace stationtest;
using worldtest::SaveDocument;

namespace {

// Each test steps single stations by hand through run, or the whole world through update, and then
// compares the station, its base's economy, both scenes and the recorded events.
class StationTest : public StationFixture
{
protected:
    static std::size_t wireVertices(Ogre::SceneManager* where, const std::string& name)
    {
        // The section count is checked first because getSection(0) is out of range on a wire that
        // has no section yet; such a wire counts as 0 vertices.
        Ogre::ManualObject* wire = where->getManualObject(name);
        return wire->getNumSections() == 0 ? 0 : wire->getSection(0)->getRenderOperation()->vertexData->vertexCount;
    }
    // A new world on the same scenes, as a game that loads a save builds one.
    void freshWorld()
    {
        // The old world goes before the new one is built, since both use the same two scenes and
        // Ogre refuses a second object under a taken name. Every pointer taken from the old world
        // dangles after this, so tests must look objects up again by name.
        delete world;
        world = new WorldManager(scene, tacticalScene, &events);
    }
    std::string stationsSaved() const
    {
        std::ostringstream file;
        world->saveStations(file);
        return file.str();
    }
    void load(const std::string& text)
    {
        // The parsed document stays in the fixture instead of a local, so it outlives this call.
        // Holding it through unique_ptr keeps its address fixed when a second load makes the
        // vector grow.
        documents.push_back(std::make_unique<SaveDocument>(text));
        worldtest::loadWorld(*world, &documents.back()->document);
    }
    Station* named(const std::string& name) const { return dynamic_cast<Station*>(world->findObjectByName(name)); }

    std::vector<std::unique_ptr<SaveDocument>> documents;
};

} // namespace

// Follows one station from spawn to finish. The wire must stand in both scenes while it builds and
// be gone from both afterwards, and the base must gain nothing until the end.
TEST_F(StationTest, GrowsPhaseByPhaseAndFinishesForItsBase)
{
    spawnBase();
    Base* base = economyOf("Home");
    ASSERT_NE(base, nullptr);
    Station* station = spawnStation("kvColonyPlatform", "Build", false);
    ASSERT_NE(station, nullptr);
    const StationDefinition& d = *station->getStationDefinition();
    const float buildTime = d.cost.buildTime;
    const StationConstructionModel& model = station->getConstructionModel();
    // More than 20 triangles make a phase visible at all: 21 x 0.15 is 3.15, cut down to 3
    // triangles, while a model of 6 would give 0 and the vertex checks would prove nothing.
    ASSERT_GT(model.triangleCount, 20u);
    const std::size_t perPhase = static_cast<std::size_t>(static_cast<float>(model.triangleCount) * 0.15f);

    EXPECT_FALSE(station->getEntity()->isVisible());
    // A new station starts with the health that half a second of building yields. With a build
    // time of 60 s, that would be 1/120 of the full health.
    EXPECT_FLOAT_EQ(station->getHealth(), d.health / (buildTime / 0.5f));
    for (Ogre::SceneManager* where : {scene, tacticalScene})
        ASSERT_TRUE(where->hasManualObject("manualBuild"));
    EXPECT_TRUE(base->stations.empty()) << "an unfinished station is no burden on its base yet";

    // The first frame starts the phase clock; the second shows the first 15 %.
    station->update(STEP);
    EXPECT_EQ(wireVertices(scene, "manualBuild"), 0u);
    station->update(STEP);
    // The counter already holds the amount for the next phase while the wire still shows this one,
    // so it reads two phases when one is drawn. Each triangle is drawn with three vertices of its
    // own.
    EXPECT_EQ(model.trisThisPhase, 2 * perPhase);
    EXPECT_EQ(wireVertices(scene, "manualBuild"), perPhase * 3);
    EXPECT_EQ(wireVertices(tacticalScene, "manualBuild"), perPhase * 3);

    // The next 15 % after 15 % of the build time.
    run(station, buildTime * 0.15f);
    EXPECT_EQ(wireVertices(scene, "manualBuild"), perPhase * 3);
    // Three more frames carry the clock past the phase limit, whichever way the division into
    // frames was rounded.
    run(station, 0.3f);
    EXPECT_EQ(wireVertices(scene, "manualBuild"), 2 * perPhase * 3);

    // The second condition ends the loop one second after the build time has run out, so a station
    // that never finishes fails the assertion below instead of hanging the test.
    while (!station->isBuilt() && station->getBuildTimeLeft() > -1.0f)
        station->update(STEP);
    ASSERT_TRUE(station->isBuilt());
    EXPECT_TRUE(station->getEntity()->isVisible());
    for (Ogre::SceneManager* where : {scene, tacticalScene})
    {
        EXPECT_FALSE(where->hasManualObject("manualBuild"));
        EXPECT_FALSE(where->hasSceneNode("manualBuild"));
    }
    // Finishing also empties the triangle data, which is why model, a reference to that same
    // object, is not used for counts any more.
    EXPECT_TRUE(station->getConstructionModel().positions.empty());
    EXPECT_GE(station->getHealth(), d.health);
    ASSERT_EQ(base->stations.size(), 1u);
    // The base lists the shared definition and not the station itself, so two stations of one kind
    // would put the same pointer in the list twice.
    EXPECT_EQ(base->stations.front(), &d);
    EXPECT_EQ(base->maxColonyCrew, d.crewHoused);
    EXPECT_EQ(world->getMessage(3), "Home Colony has built a station!");
    EXPECT_EQ(events.built, std::vector<std::string>{"Build"});
}

// Two equal stations without a base grow side by side, one of them hit at the start. Comparing
// their difference cancels the gain they share and leaves only what the hit cost.
TEST_F(StationTest, AHitDuringConstructionSlowsTheGainForHalfTheNoRepairTime)
{
    Station* hit = spawnStation("kvColonyPlatform", "Hit", false, "");
    Station* calm = spawnStation("kvColonyPlatform", "Calm", false, "", "player", Ogre::Vector3(-3000, 0, 0));
    const StationDefinition& d = *hit->getStationDefinition();
    const float gain = d.health / d.cost.buildTime;
    // A hit of 0 damage starts the timer without taking health, so any gap measured later comes
    // from slower building alone.
    hit->takeDamage(0.0f, nullptr, Ogre::Vector3::ZERO, Ogre::Quaternion::IDENTITY, nullptr);
    EXPECT_FLOAT_EQ(hit->getNoRepairTimer(), 20.0f);

    run(hit, 10.0f);
    run(calm, 10.0f);
    const float lost = calm->getHealth() - hit->getHealth();
    // During the first 10 s the hit station gains only three quarters of the normal rate, so it
    // falls behind by 0.25 x 10 = 2.5 seconds' worth of gain. The tolerance allows one frame more
    // or less at the switch.
    EXPECT_NEAR(lost, 0.25f * gain * 10.0f, 0.25f * gain * STEP + 0.01f);
    run(hit, 10.0f);
    run(calm, 10.0f);
    EXPECT_NEAR(calm->getHealth() - hit->getHealth(), lost, 0.01f) << "full speed again after 10 s";
}

// The same steps run with and without a base, so the base is the only thing that can explain the
// different outcome.
TEST_F(StationTest, RepairsOnlyWithABaseAndOnlyAfterTwentySecondsWithoutAHit)
{
    spawnBase();
    for (bool withBase : {true, false})
    {
        SCOPED_TRACE(withBase ? "with a base" : "without a base");
        const std::string name = withBase ? "Kept" : "Alone";
        Station* station = spawnStation("kvColonyPlatform", name, true, withBase ? "Home" : "",
                                        "player", Ogre::Vector3(withBase ? 3000.0f : -3000.0f, 0, 0));
        const float maxHealth = station->getMaxHealth();
        EXPECT_FLOAT_EQ(station->getRepairRate(), maxHealth / 420.0f);
        // Half health leaves room to repair: 10 s at 1/420 of the maximum per second restores
        // about 2.4 %, far from the upper limit that would hide the rate.
        station->setHealth(maxHealth / 2.0f);
        station->takeDamage(1.0f, nullptr, Ogre::Vector3::ZERO, Ogre::Quaternion::IDENTITY, nullptr);
        const float hurt = maxHealth / 2.0f - 1.0f;
        ASSERT_FLOAT_EQ(station->getHealth(), hurt);

        run(station, 20.0f);
        EXPECT_FLOAT_EQ(station->getHealth(), hurt) << "nothing during the 20 s after a hit";
        run(station, 10.0f);
        const float expected = withBase ? hurt + station->getRepairRate() * 10.0f : hurt;
        // Two frames of repair are allowed as tolerance, because the wait may end a frame early or
        // late when 0.1 s steps are added up in floating point.
        EXPECT_NEAR(station->getHealth(), expected, station->getRepairRate() * 2.0f * STEP + 0.01f);
    }
}

// Damage far beyond any health does not kill a station under construction. Death is only noticed
// by an update that begins with the station already built, hence one frame after the finish.
TEST_F(StationTest, AnUnfinishedWreckKeepsBuildingAndDiesTheFrameAfterItIsFinished)
{
    Station* station = spawnStation("kvColonyPlatform", "Doomed", false, "");
    station->takeDamage(1.0e7f, nullptr, Ogre::Vector3::ZERO, Ogre::Quaternion::IDENTITY, nullptr);
    while (!station->isBuilt() && station->getBuildTimeLeft() > -1.0f)
    {
        EXPECT_FALSE(station->update(STEP));
        ASSERT_FALSE(station->isDead());
    }
    ASSERT_TRUE(station->isBuilt());
    EXPECT_FALSE(station->isDead());
    station->update(STEP);
    EXPECT_TRUE(station->isDead());

    const float deathTimer = station->getStationDefinition()->deathTimer;
    // Two frames beyond the death timer absorb rounding. run hands back the result of its last
    // update, which turns true once the station is done dying.
    EXPECT_TRUE(run(station, deathTimer + 2.0f * STEP));
    EXPECT_EQ(world->getMessage(2), "Doomed Display has been destroyed!");
}

// Two finished stations and one under construction share a base. First a station is taken away,
// then the base itself, to show what each side must undo for the other.
TEST_F(StationTest, LeavingTheBaseTakesUpkeepOffAndABaseThatGoesTakesItsUnfinishedStations)
{
    PhysicalObject* home = spawnBase();
    Base* base = economyOf("Home");
    Station* done = spawnStation("kvColonyPlatform", "Done", true);
    Station* growing = spawnStation("kvTransferPlatform", "Growing", false, "Home", "player", Ogre::Vector3(-3000, 0, 0));
    Station* other = spawnStation("kvTransferPlatform", "Other", true, "Home", "player", Ogre::Vector3(0, 3000, 0));
    ASSERT_EQ(base->stations.size(), 2u);
    // Only the finished stations' crews are consumers; the growing one is left out of both the
    // list and the sum.
    EXPECT_EQ(base->extraConsumers, done->getCrew() + other->getCrew());
    EXPECT_EQ(done->getParentBaseObject(), home);

    world->destroyObject(other, true, true);
    ASSERT_EQ(base->stations.size(), 1u);
    EXPECT_EQ(base->extraConsumers, done->getCrew());

    // Destroying the base clears the parent links of the finished station at once, while the
    // unfinished one is merely marked. It can therefore still be read below, until the world's
    // update takes it out; base is not read again.
    world->destroyObject(home, true, true);
    EXPECT_EQ(done->getParentBase(), nullptr);
    EXPECT_EQ(done->getParentBaseObject(), nullptr);
    EXPECT_FALSE(done->isRemoveNow()) << "a finished station goes on alone";
    EXPECT_TRUE(growing->isRemoveNow()) << "nobody is left to finish it";
    world->update(STEP);
    EXPECT_EQ(world->getStations(), WorldManager::ObjectList{done});
}

// Saves a world with one finished and one growing station, loads it into a new world and saves
// again. Equal text covers every value the element holds; the checks after it cover links that
// text alone cannot prove.
TEST_F(StationTest, SaveElementComesBackAsItWasWritten)
{
    spawnBase();
    auto* guard = dynamic_cast<DefenseStation*>(spawnStation("kvDefenseStation", "Guard", true));
    ASSERT_NE(guard, nullptr);
    Ship* raider = spawn("kvFighter", "Raider", "pirates", Ogre::Vector3(3000, 0, 4000));
    guard->setTarget(raider, true);
    guard->setActive(false);
    Station* growing = spawnStation("kvTransferPlatform", "Growing", false, "Home", "player", Ogre::Vector3(-3000, 0, 0));
    // Twenty seconds of building move the timer, the health and the wire phase away from their
    // starting values, so a loader that just began afresh would produce different text.
    run(growing, 20.0f);
    const std::string saved = worldtest::saveWorld(*world);
    const std::string stations = stationsSaved();
    EXPECT_NE(stations.find("<target attr1=\"Raider\"/>"), std::string::npos) << stations;

    freshWorld();
    load(saved);
    EXPECT_EQ(stationsSaved(), stations);
    Station* loaded = named("Guard");
    ASSERT_NE(loaded, nullptr);
    // The target is written as a name, so loading has to find the raider of the new world; the old
    // pointers guard, raider and growing are dead by now.
    EXPECT_EQ(loaded->getTarget(), world->findObjectByName("Raider"));
    EXPECT_FALSE(loaded->isActive());
    EXPECT_EQ(loaded->getDisplayName(), "Guard Display");
    EXPECT_EQ(economyOf("Home")->stations.size(), 1u) << "only the finished station counts";
    EXPECT_FALSE(named("Growing")->isBuilt());
}

TEST_F(StationTest, SaveReaderTakesEveryValueAndDropsATargetThatIsGone)
{
    // Hand-written elements check the reader apart from the writer. The base comes before the
    // stations that name it as parent. Plat is finished and carries the transfer platform's own
    // values; Half is unfinished and carries the construction values.
    load("<asteroidBase><name attr1=\"Home\"/><asteroidBaseID attr1=\"kvAsteroidBase\"/></asteroidBase>"
         "<station><name attr1=\"Plat\"/><displayName attr1=\"Plat Display\"/><parent attr1=\"Home\"/>"
         "<stationID attr1=\"kvTransferPlatform\"/><faction attr1=\"pirates\"/><bBuiltFlag attr1=\"1\"/>"
         "<crew attr1=\"7\"/><health attr1=\"1234.5\"/><position x=\"3000\" y=\"5\" z=\"0\"/>"
         "<orientation w=\"0\" x=\"0\" y=\"1\" z=\"0\"/><target attr1=\"Gone\"/><bActive attr1=\"0\"/>"
         "<podCount attr1=\"4\"/><podLaunchedTimer attr1=\"0.25\"/></station>"
         "<station><name attr1=\"Half\"/><parent attr1=\"Home\"/><stationID attr1=\"kvColonyPlatform\"/>"
         "<faction attr1=\"player\"/><bBuiltFlag attr1=\"0\"/><crew attr1=\"3\"/><health attr1=\"77\"/>"
         "<position x=\"-3000\" y=\"10\" z=\"0\"/><orientation w=\"1\" x=\"0\" y=\"0\" z=\"0\"/>"
         "<stationBuildTimer attr1=\"42.5\"/><trisThisPhase attr1=\"9\"/><nextPhaseTimer attr1=\"1.25\"/></station>");

    auto* plat = dynamic_cast<TransferPlatform*>(named("Plat"));
    ASSERT_NE(plat, nullptr);
    EXPECT_EQ(plat->getDisplayName(), "Plat Display");
    EXPECT_EQ(plat->getParentBaseName(), "Home");
    EXPECT_EQ(plat->getFactionID(), hashString("pirates"));
    EXPECT_TRUE(plat->isBuilt());
    EXPECT_EQ(plat->getCrew(), 7);
    EXPECT_FLOAT_EQ(plat->getHealth(), 1234.5f);
    EXPECT_EQ(plat->getPosition(), Ogre::Vector3(3000, 5, 0));
    // Ogre's constructor takes w, x, y, z, so this is the saved half turn about the y axis. The
    // comparison is by angle, which leaves room for rounding.
    EXPECT_TRUE(plat->getOrientation().equals(Ogre::Quaternion(0, 0, 1, 0), Ogre::Degree(0.1f)));
    EXPECT_FALSE(plat->isActive());
    EXPECT_FALSE(plat->hasTargetFlag()) << "a target that has left the world is no target";
    EXPECT_EQ(plat->getTarget(), nullptr);
    EXPECT_EQ(plat->getTargetName(), "NONE");
    EXPECT_EQ(plat->getPodCount(), 4);
    EXPECT_FLOAT_EQ(plat->getPodLaunchedTimer(), 0.25f);

    Station* half = named("Half");
    ASSERT_NE(half, nullptr);
    EXPECT_FALSE(half->isBuilt());
    EXPECT_EQ(half->getCrew(), 3);
    EXPECT_FLOAT_EQ(half->getHealth(), 77.0f);
    EXPECT_FLOAT_EQ(half->getBuildTimeLeft(), 42.5f);
    EXPECT_EQ(half->getConstructionModel().trisThisPhase, 9u);
    EXPECT_FLOAT_EQ(half->getConstructionModel().nextPhaseTimer, 1.25f);
    // The wire's node is named "manual" plus the station's name, and it must be rebuilt at the
    // loaded position, not at the origin.
    EXPECT_EQ(scene->getSceneNode("manualHalf")->getPosition(), Ogre::Vector3(-3000, 10, 0));
    EXPECT_EQ(economyOf("Home")->stations.size(), 1u);
}
