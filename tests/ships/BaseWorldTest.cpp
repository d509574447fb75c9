// The colony economy inside the running world: an asteroid base on a shipped map grows its stocks frame
// by frame, starts from its place on the map, and keeps its economy through a save and a load.
#include <memory>

#include "SaveDriver.h"
#include "WorldFixture.h"
#include "common/Files.h"
#include "common/StringId.h"
#include "data/AsteroidBaseDefinition.h"
#include "data/DefinitionManager.h"
#include "ships/AsteroidBase.h"
#include "world/WorldManager.h"

using namespace worldtest;

namespace {

class BaseWorldTest : public WorldFixture
{
protected:
    void SetUp() override
    {
        gameDefinitions();
        addGeneratedMeshes();
        WorldFixture::SetUp();
    }
    void loadShippedMap(const std::string& directory, const std::string& file)
    {
        mapBuffer = readTextFile(directory, file);
        parseXmlDocument(map, mapBuffer, file);
        ASSERT_TRUE(world->loadMap(&map));
    }
    Base* economyOf(const std::string& name) const
    {
        auto* base = dynamic_cast<AsteroidBase*>(world->findObjectByName(name));
        return base ? base->getEconomy() : nullptr;
    }
    void runFrames(int frames, float dt)
    {
        for (int i = 0; i < frames; ++i)
            world->update(dt);
    }
    // A new world on the same scenes, as a game that loads a save builds one.
    void freshWorld()
    {
        delete world;
        world = nullptr;
        freshEvents = std::make_unique<EventRecorder>();
        world = new WorldManager(scene, tacticalScene, freshEvents.get());
    }

    std::vector<char> mapBuffer;
    XmlDocument map;
    std::unique_ptr<EventRecorder> freshEvents;
};

} // namespace

TEST_F(BaseWorldTest, BaseOnAShippedMapGrowsItsStocksAndKeepsThemThroughASave)
{
    loadShippedMap("Data/MainGame", "00-palmWorld.xml");
    Base* economy = economyOf("PalmBase");
    ASSERT_NE(economy, nullptr);
    EXPECT_TRUE(economy->inhabited);
    EXPECT_EQ(economy->maxBaseCrew, 600) << "the definition's capacity";
    EXPECT_EQ(economy->baseCrew, 40);
    // At the map's centre: energy 4.5 + 3, food 4.5 + 1, ore as defined.
    EXPECT_FLOAT_EQ(economy->productionRate[0], 7.5f);
    EXPECT_FLOAT_EQ(economy->productionRate[1], 5.5f);
    EXPECT_FLOAT_EQ(economy->productionRate[2], 5.0f);
    // The map's forty settlers cannot carry its two stations' upkeep and mouths; a larger crew can.
    economy->setBaseCrew(300);
    const int energy = economy->energy, food = economy->food, ore = economy->ore;

    // The map's two finished stations work for the base: their upkeep and their crew's food come off
    // the stocks each tick.
    EXPECT_EQ(economy->stations.size(), 2u);
    EXPECT_EQ(economy->extraConsumers, 50);

    // Half-second frames: a tick every thirteen; five ticks.
    runFrames(5 * 13, 0.5f);
    EXPECT_GT(economy->energy, energy);
    EXPECT_GT(economy->food, food);
    EXPECT_GT(economy->ore, ore);
    EXPECT_GT(economy->baseCrew, 300);
    EXPECT_EQ(economy->lastEnergyChange + economy->lastFoodChange + economy->lastOreChange > 0, true);
    economy->researchPopPercent = 0.2f;
    economy->lockProductFlag = 3;
    economy->buildCounter = 4;

    const std::string saved = saveWorld(*world);
    const Base before = *economy;
    freshWorld();
    SaveDocument save(saved);
    loadWorld(*world, &save.document);
    Base* loaded = economyOf("PalmBase");
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->energy, before.energy);
    EXPECT_EQ(loaded->food, before.food);
    EXPECT_EQ(loaded->ore, before.ore);
    EXPECT_EQ(loaded->baseCrew, before.baseCrew);
    EXPECT_FLOAT_EQ(loaded->timeTillNextProductionConsumption, before.timeTillNextProductionConsumption);
    EXPECT_FLOAT_EQ(loaded->researchPopPercent, 0.2f);
    EXPECT_EQ(loaded->lockProductFlag, 3);
    EXPECT_EQ(loaded->buildCounter, 4);
    EXPECT_FLOAT_EQ(loaded->productionRate[0], 7.5f) << "rates come from the placement again, not the save";
    const auto baseGroup = [](const std::string& save) {
        const size_t start = save.find("<base>");
        return start == std::string::npos ? std::string() : save.substr(start, save.find("</base>") - start);
    };
    EXPECT_FALSE(baseGroup(saved).empty());
    EXPECT_EQ(baseGroup(saveWorld(*world)), baseGroup(saved));
}

TEST_F(BaseWorldTest, PlacementDecidesRatesAndWhetherTheBaseIsLivedIn)
{
    const int baseID = hashString("kvAsteroidBase");
    ASSERT_NE(gameDefinitions().getAsteroidBase(baseID), nullptr);
    const int player = world->getPlayerFactionID();

    // Far beyond the centre the energy penalty outweighs the definition's rate.
    PhysicalObject* far = world->spawnAsteroidBase("Far Base", "Far Base", baseID, Ogre::Quaternion::IDENTITY,
                                                   Ogre::Vector3(0, 0, 50000), true, player);
    Base* economy = economyOf("Far Base");
    ASSERT_NE(economy, nullptr);
    EXPECT_FLOAT_EQ(economy->productionRate[0], 0.0f);
    EXPECT_NEAR(economy->productionRate[1], 0.5f, 1e-4f);
    EXPECT_TRUE(economy->inhabited);
    EXPECT_GE(economy->baseCrew, 100) << "the settlers join whatever crew it starts with";
    economy->energy = 0;
    runFrames(13, 0.5f);
    EXPECT_EQ(economy->energy, 0) << "no negative production eats the stock";
    EXPECT_EQ(economy->lastEnergyChange, 0) << "what the crew could not eat was never there";
    EXPECT_LT(economy->lastCrewChange, 0) << "the empty energy stock costs crew";

    // A base placed without a faction belongs to the default faction, whatever its record names, and
    // stands empty and does nothing.
    auto* record = const_cast<AsteroidBaseDefinition*>(gameDefinitions().getAsteroidBase(baseID));
    const int recordFaction = record->faction;
    const int pirates = hashString("pirates");
    ASSERT_NE(world->findFaction(pirates, false), world->findFaction(0, true));
    record->faction = pirates;
    PhysicalObject* placed = world->spawnAsteroidBase("Empty Base", "Empty Base", baseID, Ogre::Quaternion::IDENTITY,
                                                      Ogre::Vector3(0, 0, -9000), false, 0);
    record->faction = recordFaction;
    ASSERT_NE(placed, nullptr);
    EXPECT_EQ(placed->getFaction(), world->findFaction(0, true));
    Base* empty = economyOf("Empty Base");
    ASSERT_NE(empty, nullptr);
    EXPECT_FALSE(empty->inhabited);
    EXPECT_EQ(empty->getTotalCrew(), 0);
    EXPECT_EQ(empty->energy, 0);
    empty->energy = 500;
    runFrames(13, 0.5f);
    EXPECT_EQ(empty->energy, 500);

    // Nor does a base that is switched off.
    far->setActive(false);
    const int energy = economy->energy + 1000;
    economy->energy = energy;
    runFrames(13, 0.5f);
    EXPECT_EQ(economy->energy, energy);
}
