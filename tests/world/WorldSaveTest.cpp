// Save games, the world's share: every element kind survives a save and a load byte for byte, the
// shipped maps survive it, and damaged or foreign elements are skipped without taking the rest along.
#include <fstream>
#include <memory>
#include <sstream>

#include <OgreLogManager.h>
#include <rapidxml/rapidxml.hpp>

#include "SaveDriver.h"
#include "WorldFixture.h"
#include "common/Faction.h"
#include "common/Files.h"
#include "common/StringId.h"
#include "common/XmlValues.h"
#include "data/DefinitionManager.h"
#include "ships/GravityDrive.h"
#include "ships/Ship.h"
#include "world/WorldManager.h"

using namespace worldtest;

namespace {

std::string readWholeFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

const std::string REFERENCE_SAVE = std::string(KV_WORLD_TEST_DATA) + "/referenceSave.xml";

struct LogCollector : Ogre::LogListener
{
    std::string text;
    void messageLogged(const Ogre::String& message, Ogre::LogMessageLevel, bool, const Ogre::String&,
                       bool&) override
    {
        text += message + "\n";
    }
};

} // namespace

class WorldSaveTest : public WorldFixture
{
protected:
    void SetUp() override
    {
        gameDefinitions();
        addGeneratedMeshes();
        WorldFixture::SetUp();
        Ogre::LogManager::getSingleton().getDefaultLog()->addListener(&log);
    }
    void TearDown() override
    {
        Ogre::LogManager::getSingleton().getDefaultLog()->removeListener(&log);
        WorldFixture::TearDown();
    }
    // A new world on the same scenes, as a game that loads a save builds one.
    void freshWorld()
    {
        delete world;
        world = nullptr;
        freshEvents = std::make_unique<EventRecorder>();
        world = new WorldManager(scene, tacticalScene, freshEvents.get());
    }
    std::string loadAndSave(const std::string& text)
    {
        freshWorld();
        SaveDocument save(text);
        loadWorld(*world, &save.document);
        return saveWorld(*world);
    }
    // Suns and planets too, which the world's finder leaves out.
    PhysicalObject* findAnywhere(const std::string& name) const
    {
        for (const auto* list : {&world->getSuns(), &world->getPlanets()})
            for (PhysicalObject* object : *list)
                if (object->getName() == name)
                    return object;
        return world->findObjectByName(name);
    }
    std::unique_ptr<EventRecorder> freshEvents;
    LogCollector log;
};

TEST_F(WorldSaveTest, ReferenceSaveRoundTripsByteForByte)
{
    const std::string reference = readWholeFile(REFERENCE_SAVE);
    ASSERT_FALSE(reference.empty()) << REFERENCE_SAVE;
    // The file keeps covering every element the world writes.
    for (const char* tag : {"<bHasSunKeep ", "<shipModeBackground ", "<tacticalBackground ", "<faction>",
                            "<reletiveFaction>", "<sun>", "<planet>", "<asteroidBase>", "<station>", "<parent ",
                            "<cargoPod>", "<gate>", "<projectile>", "<missile>", "<asteroidCount ", "<asteroid>",
                            "<debrisCount ", "<debris>", "<ship>", "<shipsInGateTransit>", "<departedShips>",
                            // and every part of a ship's element
                            "<bAutoPilot ", "<bDisableManeuvering ", "<bEnteringGate ", "<podDock>", "<oreDock>",
                            "<shipDock>", "<isDocked ", "<cargoBay>", "<hardpoint>", "<secondaryHardpoints>",
                            "<turret>", "<gravityDrive>", "<afterburner>", "<launchedFighter>", "<hangar>",
                            "<target ", "<bDirectCommand ", "<aiManager>", "<aiNode>"})
        EXPECT_NE(reference.find(tag), std::string::npos) << tag;

    EXPECT_EQ(loadAndSave(reference), reference);

    // The lists are rebuilt where the save found them.
    ASSERT_EQ(world->getShipsInGateTransit().size(), 1u);
    auto* inTransit = static_cast<Ship*>(world->getShipsInGateTransit()[0]);
    EXPECT_EQ(inTransit->getName(), "Trader Hulk");
    EXPECT_TRUE(inTransit->isEnteringGate());
    EXPECT_EQ(inTransit->getTarget(), world->findGateByName("PalmGate")) << "the transit pushes it through its target";
    ASSERT_EQ(world->getDepartedShips().size(), 1u);
    PhysicalObject* departed = world->getDepartedShips()[0];
    EXPECT_EQ(departed->getName(), "Palm Drone 1");
    EXPECT_EQ(departed->getSceneNode()->getParent(), nullptr) << "a departed ship waits off the scene";
    EXPECT_EQ(world->findShipByName("Trader Hulk"), nullptr);
    EXPECT_EQ(world->findShipByName("Palm Drone 1"), nullptr);

    // Links by name resolve in the second pass, whatever the order of the elements.
    auto* fighter = static_cast<Ship*>(world->findShipByName("Palm Fighter 2"));
    EXPECT_EQ(fighter->getTarget(), world->findShipByName("Raider 2"));
    EXPECT_FALSE(fighter->isAIActive());
    EXPECT_FALSE(fighter->isFlightAssist()) << "switching the AI off must not undo the saved flight values";
    EXPECT_FLOAT_EQ(fighter->getTargetForwardSpeed(), -55.5f);
    EXPECT_EQ(static_cast<Ship*>(world->findShipByName("Launched One"))->getParentHangar(),
              world->findShipByName("Carrier One"));
    EXPECT_TRUE(static_cast<Ship*>(world->findShipByName("Raider 1"))->getGravityDrive()->isActive());

    EXPECT_EQ(world->getProjectilePools().at(0).active.size(), 1u);
    EXPECT_EQ(world->getMissilePools().at(0).active.size(), 1u);
    EXPECT_EQ(world->findFaction(hashString("traders"), false)->relationTo(*world->getPlayerFaction()), 2);
    EXPECT_EQ(world->nextAsteroidNumber(), 2) << "the counters go on from the saved values";
    EXPECT_EQ(world->nextDebrisNumber(), 3);
}

TEST_F(WorldSaveTest, ShippedMapsSurviveASaveAndALoad)
{
    int maps = 0;
    for (const std::string directory : {"Data/MainGame", "Data/Tutorials", "Data/InstantAction"})
        for (const std::string& file : listFiles(directory, ".xml"))
        {
            SCOPED_TRACE(directory + "/" + file);
            ++maps;
            freshWorld();
            std::vector<char> buffer = readTextFile(directory, file);
            XmlDocument map;
            parseXmlDocument(map, buffer, file);
            ASSERT_TRUE(world->loadMap(&map, file));
            const std::string first = saveWorld(*world);
            EXPECT_EQ(loadAndSave(first), first);
        }
    EXPECT_GE(maps, 2);
}

TEST_F(WorldSaveTest, ElementsNamingNoDefinitionAreSkippedWithAWarning)
{
    struct Case
    {
        const char* tag;
        const char* idKey;
        const char* goodID;
    };
    const Case cases[] = {{"sun", "sunID", "sunKelvar"},
                          {"planet", "planetID", "planetTerra"},
                          {"asteroidBase", "asteroidBaseID", "kvAsteroidBase"},
                          {"station", "stationID", "kvDefenseStation"},
                          {"cargoPod", "cargoPodID", "energyPod"},
                          {"gate", "gateID", "gate"},
                          {"projectile", "projectileID", "kvLaserBolt"},
                          {"missile", "missileID", "kvMissile"},
                          {"asteroid", "asteroidID", "asteroidLarge"},
                          {"debris", "debrisID", "debrisA"},
                          {"ship", "shipID", "kvFighter"}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.tag);
        const std::string tag = c.tag;
        const auto element = [&](const std::string& name, const std::string& id, int x) {
            return "<" + tag + "><name attr1=\"" + name + "\"/><" + c.idKey + " attr1=\"" + id +
                   "\"/><position x=\"" + std::to_string(x) + "\" y=\"0\" z=\"0\"/></" + tag + ">";
        };
        log.text.clear();
        // The unknown element comes first: the one after it must still load.
        loadAndSave(element("lost", "noSuchThing", 0) + element("kept", c.goodID, 5000));
        EXPECT_NE(log.text.find("noSuchThing"), std::string::npos) << log.text;
        EXPECT_EQ(findAnywhere("lost"), nullptr);
        if (tag == "projectile")
            EXPECT_EQ(world->getProjectilePools().at(0).active.size(), 1u);
        else if (tag == "missile")
            EXPECT_EQ(world->getMissilePools().at(0).active.size(), 1u);
        else
            EXPECT_NE(findAnywhere("kept"), nullptr);
    }
}

TEST_F(WorldSaveTest, NamesTakenTwiceOrMissingAreSkipped)
{
    loadAndSave("<sun><name attr1=\"Twin\"/><sunID attr1=\"sunKelvar\"/></sun>"
                "<asteroid><name attr1=\"Twin\"/><asteroidID attr1=\"asteroidLarge\"/></asteroid>"
                "<asteroid><asteroidID attr1=\"asteroidLarge\"/></asteroid>"
                "<debris><name attr1=\"Wreck\"/><debrisID attr1=\"debrisA\"/></debris>");
    EXPECT_EQ(world->getSuns().size(), 1u);
    EXPECT_TRUE(world->getAsteroids().empty());
    EXPECT_EQ(world->getDebris().size(), 1u);
    EXPECT_NE(log.text.find("\"Twin\" is taken twice"), std::string::npos) << log.text;
    EXPECT_NE(log.text.find("\"asteroid\" element has no name"), std::string::npos) << log.text;
}

TEST_F(WorldSaveTest, FactionElementNamingNoFactionIsSkipped)
{
    const std::string save = "<faction><factionID attr1=\"nobody\"/><reletiveFaction><factionID attr1=\"pirates\"/>"
                             "<factionAlignment attr1=\"friendly\"/></reletiveFaction></faction>"
                             "<faction><factionID attr1=\"traders\"/><reletiveFaction><factionID attr1=\"player\"/>"
                             "<factionAlignment attr1=\"enemy\"/></reletiveFaction></faction>";
    freshWorld();
    std::ostringstream before;
    world->getDefaultFaction()->save(before);
    loadAndSave(save);
    std::ostringstream after;
    world->getDefaultFaction()->save(after);
    EXPECT_EQ(after.str(), before.str());
    EXPECT_NE(log.text.find("\"nobody\""), std::string::npos) << log.text;
    EXPECT_EQ(world->findFaction(hashString("traders"), false)->relationTo(*world->getPlayerFaction()), 2) << "the next one still loads";
}

TEST_F(WorldSaveTest, StationParentMustBeAnAsteroidBase)
{
    loadAndSave("<asteroidBase><name attr1=\"Home\"/><asteroidBaseID attr1=\"kvAsteroidBase\"/></asteroidBase>"
                "<station><name attr1=\"First\"/><parent attr1=\"Home\"/><stationID attr1=\"kvDefenseStation\"/>"
                "<bBuiltFlag attr1=\"1\"/><position x=\"3000\" y=\"0\" z=\"0\"/></station>"
                "<station><name attr1=\"Second\"/><parent attr1=\"First\"/><stationID attr1=\"kvDefenseStation\"/>"
                "<bBuiltFlag attr1=\"1\"/><position x=\"-3000\" y=\"0\" z=\"0\"/></station>"
                "<station><name attr1=\"Third\"/><parent attr1=\"Nowhere\"/><stationID attr1=\"kvDefenseStation\"/>"
                "<bBuiltFlag attr1=\"0\"/><position x=\"0\" y=\"3000\" z=\"0\"/></station>");
    const auto parentOf = [this](const char* name) {
        return static_cast<PlaceholderStation*>(world->findObjectByName(name))->parentBaseName;
    };
    EXPECT_EQ(parentOf("First"), "Home");
    EXPECT_EQ(parentOf("Second"), "");
    EXPECT_EQ(parentOf("Third"), "");
    EXPECT_FALSE(static_cast<PlaceholderStation*>(world->findObjectByName("Third"))->isBuilt());
}

TEST_F(WorldSaveTest, MissingValuesKeepTheirDefaults)
{
    // A background and counters absent from the save keep the defaults and the running counts.
    freshWorld();
    world->nextAsteroidNumber();
    SaveDocument save("<asteroid><name attr1=\"Rock\"/><asteroidID attr1=\"asteroidLarge\"/></asteroid>");
    world->loadBackground(&save.document);
    world->loadAsteroids(&save.document);
    world->loadDebris(&save.document);
    world->finishLoad();
    EXPECT_EQ(world->getShipModeBackground(), "Space/Blue_Space");
    EXPECT_EQ(world->getTacticalBackground(), "Tactical/Background");
    EXPECT_FALSE(world->hasSunKeep());
    EXPECT_EQ(world->nextAsteroidNumber(), 2);
    EXPECT_EQ(world->nextDebrisNumber(), 1);
    ASSERT_EQ(world->getAsteroids().size(), 1u);
    EXPECT_FLOAT_EQ(world->getAsteroids()[0]->getHealth(), 0.0f) << "a saved value that is missing reads 0";
}

