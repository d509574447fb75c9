// Map loading, placement defaults, links, the background and clearing of the world manager.
#include <algorithm>
#include <cmath>

#include <OgreResourceGroupManager.h>
#include <OgreRibbonTrail.h>
#include <OgreSceneManager.h>
#include <btBulletDynamicsCommon.h>
#include <rapidxml/rapidxml.hpp>

#include "WorldFixture.h"
#include "ai/ShipAIManager.h"
#include "common/Files.h"
#include "common/StringId.h"
#include "common/XmlValues.h"
#include "data/DefinitionManager.h"
#include "ships/AsteroidBase.h"
#include "support/HeadlessEngine.h"
#include "world/Debris.h"
#include "world/Gate.h"
#include "world/PhysicsWorld.h"
#include "world/WorldManager.h"

using namespace worldtest;

namespace {

// A parsed map: the document and the buffer it lives in.
struct MapDocument
{
    // Declared ahead of the document on purpose: rapidxml parses in place, so the nodes point into
    // this text. Members are destroyed in reverse order, which lets the buffer outlive the
    // document.
    std::vector<char> buffer;
    XmlDocument document;
    MapDocument(const std::string& directory, const std::string& name)
    {
        buffer = readTextFile(directory, name);
        parseXmlDocument(document, buffer, name);
    }
    // Takes the map as text, for tests that write their elements inline; the name passed to the
    // parser is then just a fixed label.
    explicit MapDocument(const std::string& text) : buffer(text.begin(), text.end())
    {
        // rapidxml reads up to a terminating zero, and copying begin() to end() of a string leaves
        // that zero out.
        buffer.push_back('\0');
        parseXmlDocument(document, buffer, "test map");
    }
};

// Gives null for an object that is no Ship as well as for a null lookup result, because
// dynamic_cast passes null through.
Ship* shipNamed(WorldManager* world, const std::string& name)
{
    return dynamic_cast<Ship*>(world->findObjectByName(name));
}

} // namespace

class WorldManagerTest : public WorldFixture
{
protected:
    // This override hides the fixture's SetUp, so it has to call it itself: the world and scene
    // pointers the tests use start out null. Definitions and meshes come first, as the maps refer
    // to both through their object ids.
    void SetUp() override
    {
        gameDefinitions();
        addGeneratedMeshes();
        WorldFixture::SetUp();
    }
    // Loads inline map text into the world as it stands. The helper clears nothing, so a test that
    // wants an empty world calls clear() first. The parsed document is gone on return, and the
    // result of loadMap is dropped: the tests judge a load by what the world then holds.
    void load(const std::string& text)
    {
        MapDocument map(text);
        world->loadMap(&map.document);
    }
};

TEST_F(WorldManagerTest, CampaignMapLoadsWithItsLinksResolved)
{
    MapDocument map("Data/MainGame", "00-palmWorld.xml");
    // An assertion instead of an expectation, since the checks below look up objects by name and
    // would have nothing to work on after a failed load.
    ASSERT_TRUE(world->loadMap(&map.document));

    EXPECT_EQ(world->getSuns().size(), 1u);
    EXPECT_EQ(world->getPlanets().size(), 1u);
    EXPECT_EQ(world->getAsteroidBases().size(), 1u);
    EXPECT_EQ(world->getStations().size(), 2u);
    EXPECT_EQ(world->getGates().size(), 1u);
    EXPECT_EQ(world->getShips().size(), 7u);
    EXPECT_EQ(world->getAsteroids().size(), 3u);
    EXPECT_EQ(world->getDebris().size(), 1u);
    ASSERT_NE(world->getSunKeep(), nullptr);
    EXPECT_EQ(world->getSunKeep()->getName(), "sunGate");
    EXPECT_FALSE(scene->hasLight("SunLight")) << "a map with a sun needs no default light";

    // Every object element was consumed by its reader.
    EXPECT_EQ(map.document.first_node("ship_Object"), nullptr);

    // Links by name: station parents at once, ship targets after the last element. A map ship's AI
    // is on, so its target becomes the order that fits it, which takes the target when it starts.
    auto* exchange = static_cast<Station*>(world->findObjectByName("PalmExchange"));
    // The parent is compared by name, so this check does not depend on the base's own object being
    // looked up first.
    ASSERT_NE(exchange, nullptr);
    EXPECT_EQ(exchange->getParentBaseName(), "PalmBase");
    Ship* fighter = shipNamed(world, "Palm Fighter 1");
    ASSERT_NE(fighter, nullptr);
    PhysicalObject* raider = world->findObjectByName("Raider 1");
    EXPECT_TRUE(fighter->getAIManager()->hasOrderOnObject(raider));
    // Holds until the first update; the last lines of this test step the world once and then find
    // the target set.
    EXPECT_FALSE(fighter->hasTarget()) << "no target stands without its object";
    EXPECT_TRUE(shipNamed(world, "Palm Drone 1")->getAIManager()->hasOrderOnObject(
        world->findObjectByName("Palm Ore 1")));

    // The command ship comes from its own definition; the player's ship starts with its AI off.
    Ship* command = shipNamed(world, "Vorever");
    ASSERT_NE(command, nullptr);
    EXPECT_FALSE(command->isAIActive());
    EXPECT_TRUE(command->isMustSurvive());
    EXPECT_TRUE(command->isCritical());
    // Half health is the starting state of the command ship, so code that compares it with its
    // maximum right after a load must not expect a full value.
    EXPECT_FLOAT_EQ(command->getHealth(), command->getMaxHealth() / 2.0f) << "it starts at half its health";
    EXPECT_TRUE(fighter->isAIActive());

    // Placement values.
    PhysicalObject* guard = world->findObjectByName("PalmGuard");
    // A health given in the map scales the definition's maximum, so the expected value is computed
    // from getMaxHealth() and survives a change of the station's record.
    EXPECT_FLOAT_EQ(guard->getHealth(), 0.6f * guard->getMaxHealth());
    EXPECT_EQ(world->findObjectByName("Palm Rock 1")->isGravityHop(), true);
    EXPECT_EQ(world->findObjectByName("Palm Rock 2")->getLinearVelocity(), Ogre::Vector3(-2, 0, 1));
    EXPECT_EQ(world->getPlanets().front()->getFaction(), world->getPlayerFaction());

    // The base's own map values.
    auto* base = dynamic_cast<AsteroidBase*>(world->findObjectByName("PalmBase"));
    ASSERT_NE(base, nullptr);
    EXPECT_EQ(base->baseCrew, 40) << "the map's crew replaces the settlers";
    EXPECT_EQ(base->food, 1500);
    EXPECT_EQ(base->maxCarriers, 0);
    EXPECT_FLOAT_EQ(base->aiShipTimer, 90.0f);
    Gate* gate = world->findGateByName("PalmGate");
    ASSERT_NE(gate, nullptr);
    // The gate is inactive and yet can be travelled, as checked below: the two answers are
    // independent here, so one must not stand in for the other.
    EXPECT_FALSE(gate->isGateActive());
    EXPECT_EQ(gate->getLinkedMap(), "01-outerBelt");
    EXPECT_EQ(gate->getLinkedGate(), "BeltGate");
    EXPECT_TRUE(gate->canTravel());
    EXPECT_FLOAT_EQ(static_cast<Debris*>(world->findObjectByName("Old Wreck 1"))->getLifeTimer(), 600.0f);

    // One frame is enough for the waiting order to start and take its target, which was still
    // unset after loading.
    world->update(1.0f / 60.0f);
    EXPECT_EQ(fighter->getTarget(), raider) << "the attack has started";
}

TEST_F(WorldManagerTest, CampaignGatesLeadToMapsThatHaveTheirArrivalGate)
{
    // Map names go without ".xml": the game's map loader adds it. Each linked map must exist and hold
    // the arrival gate, or gate travel would fail halfway through a map change.
    const std::string directory = "Data/MainGame";
    for (const std::string start : {"00-palmWorld", "01-outerBelt"})
    {
        SCOPED_TRACE(start);
        // The previous round leaves its last linked map in the world; without this its gates would
        // be mixed with those of the start map.
        world->clear(false, false);
        MapDocument map(directory, start + ".xml");
        world->loadMap(&map.document);
        // Without a gate the loop below would have nothing to check and the test would pass for an
        // empty reason.
        ASSERT_FALSE(world->getGates().empty());
        struct Link
        {
            std::string linkedMap, linkedGate;
        };
        // The links are copied out as strings because the loop below clears the world, which
        // deletes the gates they were read from. Holding gate pointers across that clear would
        // leave them dangling.
        std::vector<Link> links;
        for (PhysicalObject* gate : world->getGates())
            links.push_back({static_cast<Gate*>(gate)->getLinkedMap(), static_cast<Gate*>(gate)->getLinkedGate()});
        for (const auto& link : links)
        {
            // A gate may lead nowhere: an empty map name is skipped, not counted as a broken link.
            if (link.linkedMap.empty())
                continue;
            SCOPED_TRACE(link.linkedMap);
            // Checked before the read, so that a missing map is reported as such under the traced
            // name.
            ASSERT_TRUE(fileExists(link.linkedMap + ".xml", directory));
            world->clear(false, false);
            MapDocument linked(directory, link.linkedMap + ".xml");
            world->loadMap(&linked.document);
            PhysicalObject* arrival = world->findObjectByName(link.linkedGate);
            // Stops here on null, because the next line reads the type through this pointer. The
            // type check then catches a link whose name belongs to something other than a gate.
            ASSERT_NE(arrival, nullptr);
            EXPECT_EQ(arrival->getType(), OBJECT_GATE);
        }
    }
}

TEST_F(WorldManagerTest, SecondCommandShipIsAnOrdinaryShip)
{
    // The first element has no objectID and its name is not used: the ship appears as "Vorever"
    // with the player's faction. The second sets bCommandShip too, but with that place taken its
    // own objectID, name and faction count, and its AI is on.
    load("<ship_Object><bCommandShip attr1=\"1\"/><bPlayerShip attr1=\"1\"/><name attr1=\"ignored\"/></ship_Object>"
         "<ship_Object><bCommandShip attr1=\"1\"/><objectID attr1=\"kvFrigate\"/><name attr1=\"Second\"/>"
         "<faction attr1=\"pirates\"/><position x=\"900\" y=\"0\" z=\"0\"/></ship_Object>");
    ASSERT_EQ(world->getShips().size(), 2u);
    EXPECT_EQ(world->getShips()[0]->getName(), "Vorever");
    EXPECT_EQ(world->getShips()[0]->getFaction(), world->getPlayerFaction());
    EXPECT_EQ(world->getShips()[1]->getName(), "Second");
    EXPECT_EQ(world->getShips()[1]->getFactionID(), hashString("pirates"));
    EXPECT_TRUE(static_cast<Ship*>(world->getShips()[1])->isAIActive());
}

TEST_F(WorldManagerTest, PlacementDefaultsAndBadElements)
{
    // Six ship elements and three asteroids. "ghost" has an unknown id, the second "plain" a taken
    // name and the first asteroid no id, which leaves four ships and two asteroids. The remaining
    // objects stand at least 500 apart, so that none touches another during the step at the end.
    load("<ship_Object><objectID attr1=\"kvFighter\"/><name attr1=\"plain\"/><position x=\"0\" y=\"0\" z=\"0\"/>"
         "</ship_Object>"
         "<ship_Object><objectID attr1=\"kvFighter\"/><name attr1=\"half\"/><position x=\"500\" y=\"0\" z=\"0\"/>"
         "<healthAsPercent attr1=\"0.5\"/><bActive attr1=\"0\"/></ship_Object>"
         "<ship_Object><objectID attr1=\"kvFighter\"/><name attr1=\"full\"/><position x=\"1000\" y=\"0\" z=\"0\"/>"
         "<healthAsPercent attr1=\"1.0\"/></ship_Object>"
         "<ship_Object><objectID attr1=\"kvFighter\"/><name attr1=\"zero\"/><position x=\"1500\" y=\"0\" z=\"0\"/>"
         "<orientation w=\"0\" x=\"0\" y=\"0\" z=\"0\"/></ship_Object>"
         "<ship_Object><objectID attr1=\"noSuchShip\"/><name attr1=\"ghost\"/></ship_Object>"
         "<ship_Object><objectID attr1=\"kvFighter\"/><name attr1=\"plain\"/></ship_Object>"
         "<asteroid_Object><name attr1=\"no id\"/></asteroid_Object>"
         "<asteroid_Object><objectID attr1=\"asteroidSmall\"/><position x=\"0\" y=\"900\" z=\"0\"/>"
         "</asteroid_Object>"
         "<asteroid_Object><objectID attr1=\"asteroidSmall\"/><position x=\"0\" y=\"-900\" z=\"0\"/>"
         "</asteroid_Object>");
    ASSERT_EQ(world->getShips().size(), 4u) << "unknown ids and taken names are skipped whole";
    ASSERT_EQ(world->getAsteroids().size(), 2u) << "unnamed objects get names of their own";
    EXPECT_NE(world->getAsteroids()[0]->getName(), world->getAsteroids()[1]->getName());

    // This is the first of the two elements of that name, as the later one was skipped. It sets
    // nothing but id, name and position, so the values below are the defaults.
    PhysicalObject* plain = world->findObjectByName("plain");
    EXPECT_EQ(plain->getOrientation(), Ogre::Quaternion::IDENTITY) << "no orientation: identity";
    EXPECT_FLOAT_EQ(plain->getHealth(), plain->getMaxHealth());
    EXPECT_TRUE(plain->isActive());
    EXPECT_EQ(plain->getFactionID(), 0) << "no faction: the default one";

    PhysicalObject* half = world->findObjectByName("half");
    EXPECT_FLOAT_EQ(half->getHealth(), 0.5f * half->getMaxHealth());
    EXPECT_FALSE(half->isActive());
    PhysicalObject* full = world->findObjectByName("full");
    // Despite its name, healthAsPercent is a fraction: 0.5 gave half the maximum above, and 1.0
    // means full health, not one percent.
    EXPECT_FLOAT_EQ(full->getHealth(), full->getMaxHealth());
    EXPECT_EQ(world->findObjectByName("zero")->getOrientation(), Ogre::Quaternion::IDENTITY);

    // The zero rotation would have made NaN transforms: a step keeps every body finite.
    world->update(1.0f / 60.0f);
    for (PhysicalObject* ship : world->getShips())
        EXPECT_FALSE(ship->getPosition().isNaN()) << ship->getName();
}

TEST_F(WorldManagerTest, DefaultSunLightComesAndGoesWithSunlessMaps)
{
    // No sun in this map, so the default light is made, and in both scenes. The tactical
    // background checked below is not named by the map either.
    load("<shipModeBackground attr1=\"Space/Blue_Space\"/><bHasSunKeep attr1=\"1\"/>");
    EXPECT_TRUE(scene->hasLight("SunLight"));
    EXPECT_TRUE(tacticalScene->hasLight("SunLight"));
    EXPECT_EQ(world->getTacticalBackground(), "Tactical/Background");

    // A second map into the same world keeps its light and sun keep instead of clashing on their names.
    // The keep is a fixed structure: an unmovable body.
    ASSERT_NE(world->getSunKeep(), nullptr);
    ASSERT_NE(world->getSunKeep()->getRigidBody(), nullptr);
    // Bullet stores the inverse of the mass, and zero there means a body that no force or contact
    // can move.
    EXPECT_EQ(world->getSunKeep()->getRigidBody()->getInvMass(), 0.0f);
    // The light is not an announced object; the sun keep is, once. This is read before the second
    // load, which finds the keep already there.
    EXPECT_EQ(events.added, std::vector<std::string>{"sunGate"});
    // Ogre throws when a scene is asked for a second light of the same name, so reusing the
    // existing one is what keeps this load quiet. The unknown background material must not throw
    // either.
    EXPECT_NO_THROW(load("<bHasSunKeep attr1=\"1\"/><shipModeBackground attr1=\"no/SuchMaterial\"/>"));
    EXPECT_TRUE(scene->hasLight("SunLight"));
    EXPECT_NE(world->getSunKeep(), nullptr);

    // With both flags false the keep and the lights go too. The keep's pointer must read null
    // afterwards, or a later map would take the deleted one for its own.
    world->clear(false, false);
    EXPECT_FALSE(scene->hasLight("SunLight"));
    EXPECT_FALSE(tacticalScene->hasLight("SunLight"));
    EXPECT_EQ(world->getSunKeep(), nullptr);
}

TEST_F(WorldManagerTest, ClearKeepsWhatItsFlagsSay)
{
    // The station stands before its base in the file: every base is read before any station.
    const std::string map =
        "<station_Object><objectID attr1=\"kvTransferPlatform\"/><name attr1=\"station\"/><parent attr1=\"base\"/>"
        "<position x=\"3000\" y=\"0\" z=\"0\"/></station_Object>"
        "<asteroidBase_Object><objectID attr1=\"kvAsteroidBase\"/><name attr1=\"base\"/>"
        "<position x=\"0\" y=\"0\" z=\"0\"/></asteroidBase_Object>"
        "<ship_Object><objectID attr1=\"kvFighter\"/><name attr1=\"ship\"/><position x=\"0\" y=\"0\" z=\"3000\"/>"
        "<target attr1=\"station\"/></ship_Object>"
        "<asteroid_Object><objectID attr1=\"asteroidSmall\"/><name attr1=\"rock\"/>"
        "<position x=\"0\" y=\"3000\" z=\"0\"/></asteroid_Object>";
    load(map);
    ASSERT_EQ(world->getStations().size(), 1u);
    ASSERT_EQ(static_cast<Station*>(world->getStations().front())->getParentBaseName(), "base");
    // The second flag keeps the stations; ships, asteroids and bases go regardless of it.
    world->clear(false, true);
    EXPECT_EQ(world->getStations().size(), 1u);
    EXPECT_TRUE(world->getAsteroidBases().empty());
    EXPECT_TRUE(world->getShips().empty());
    EXPECT_TRUE(world->getAsteroids().empty());
    EXPECT_EQ(static_cast<Station*>(world->getStations().front())->getParentBaseName(), "")
        << "kept stations let go of the deleted base";
    // The one body left is the kept station's: those of the base, the ship and the rock went with
    // their objects.
    EXPECT_EQ(world->getPhysicsWorld()->bodyCount(), 1u);

    // Empties the world so that the counts below come from the second map alone.
    world->clear(false, false);
    load("<ship_Object><objectID attr1=\"kvFighter\"/><name attr1=\"keeper\"/></ship_Object>"
         "<station_Object><objectID attr1=\"kvTransferPlatform\"/><name attr1=\"gone\"/></station_Object>");
    // The first flag keeps the ships, so here the station goes and one body remains, the ship's.
    world->clear(true, false);
    ASSERT_EQ(world->getShips().size(), 1u);
    EXPECT_TRUE(world->getStations().empty());
    EXPECT_EQ(world->getPhysicsWorld()->bodyCount(), 1u);
}

TEST_F(WorldManagerTest, ShippedBattleMapFliesAndCollidesForMinutes)
{
    MapDocument map("Data/InstantAction", "01-kelvarSkirmish.xml");
    world->loadMap(&map.document);
    // Every element of the shipped map names a definition that exists.
    EXPECT_EQ(world->getSuns().size(), 1u);
    EXPECT_EQ(world->getPlanets().size(), 1u);
    EXPECT_EQ(world->getAsteroidBases().size(), 1u);
    EXPECT_EQ(world->getStations().size(), 2u);
    EXPECT_EQ(world->getGates().size(), 1u);
    EXPECT_EQ(world->getAsteroids().size(), 3u);
    EXPECT_EQ(world->getDebris().size(), 1u);
    // Start positions are taken before any order is given, to measure later how far each ship has
    // flown. The pointers can outlive their ships, so they need the inWorld check before use.
    std::vector<std::pair<Ship*, Ogre::Vector3>> starts;
    for (PhysicalObject* ship : world->getShips())
        starts.emplace_back(static_cast<Ship*>(ship), ship->getPosition());
    ASSERT_EQ(starts.size(), 8u);

    // Each AI ship heads for where its nearest enemy started: opposing ships fly head on into each
    // other. Direct orders, so that no ship breaks off to fight on the way.
    for (auto& [ship, start] : starts)
        if (ship->isAIActive())
            if (PhysicalObject* enemy = world->nearestHostileShip(ship, false))
                ship->goToPosition(enemy->getPosition(), true, false);

    // Ships fire on their way and some are destroyed: only those still in the world are looked at.
    auto inWorld = [this](const Ship* ship) {
        // Compares addresses without following the pointer, which makes it usable for a ship that
        // has been deleted. Callers ask it first and touch the ship only on true.
        const WorldManager::ObjectList& ships = world->getShips();
        return std::find(ships.begin(), ships.end(), ship) != ships.end();
    };
    // Counts ships per frame, not frames: with eight ships one frame can add up to eight. Its size
    // therefore says little, and the test only compares it with zero.
    int contactFrames = 0;
    const int frames = 3 * 60 * 60; // three minutes of game time at 60 frames a second
    for (int frame = 0; frame < frames; ++frame)
    {
        world->update(1.0f / 60.0f);
        for (auto& [ship, start] : starts)
            contactFrames += inWorld(ship) && lastContactOf(ship) ? 1 : 0;
    }
    // 3 * 60 * 60 = 10800 steps of 1/60 s make 180 s. The tolerance absorbs the rounding that adds
    // up over that many float additions.
    EXPECT_NEAR(world->getClock(), 180.0f, 0.1f);

    for (auto& [ship, start] : starts)
    {
        if (!inWorld(ship))
            continue;
        SCOPED_TRACE(ship->getName());
        const Ogre::Vector3 now = ship->getPosition();
        EXPECT_FALSE(now.isNaN());
        // Ships with their AI off were given no order, so no distance is asked of them.
        if (ship->isAIActive())
        {
            EXPECT_GT(now.distance(start), 100.0f) << "AI ships fly where they are sent";
        }
    }
    EXPECT_GT(contactFrames, 0) << "ships flying at each other collide";
}

TEST_F(WorldManagerTest, RibbonTrailsAreSharedUpToTheirChainCount)
{
    const int ribbon = hashString("ribbonBolt"); // 40 chains
    std::vector<Ogre::SceneNode*> nodes;
    // One node more than the ribbon has chains: nodes 0 to 39 fill the first trail and node 40
    // forces a second.
    for (int i = 0; i < 41; ++i)
        nodes.push_back(scene->getRootSceneNode()->createChildSceneNode());
    Ogre::RibbonTrail* first = world->attachRibbonTrail(nodes[0], ribbon);
    ASSERT_NE(first, nullptr);
    for (int i = 1; i < 40; ++i)
        EXPECT_EQ(world->attachRibbonTrail(nodes[i], ribbon), first);
    Ogre::RibbonTrail* second = world->attachRibbonTrail(nodes[40], ribbon);
    ASSERT_NE(second, first) << "a full trail makes a new one";
    EXPECT_EQ(second->getName(), "RibbonTrail 1");

    // Detached twice on purpose. The count goes from 40 to 39 and must stay there: at 38 the trail
    // would seem to have two free chains with just one left, and Ogre throws when a node is added
    // to a trail without a free chain.
    world->detachRibbonTrail(first, nodes[3]);
    world->detachRibbonTrail(first, nodes[3]);
    EXPECT_EQ(world->getRibbonTrails()[0].nodesAttached, 39) << "a second detach of one node frees nothing";
    EXPECT_EQ(world->attachRibbonTrail(nodes[3], ribbon), first) << "a freed chain is reused";
    // Neither id 0 nor an unknown id yields a trail, so callers have to be ready for null.
    EXPECT_EQ(world->attachRibbonTrail(nodes[3], 0), nullptr);
    EXPECT_EQ(world->attachRibbonTrail(nodes[3], hashString("noSuchRibbon")), nullptr);
    // All 41 nodes are attached again by now, node 3 through its reused chain. Each has to be
    // detached from the trail that holds it: node 40 from the second, the others from the first.
    for (Ogre::SceneNode* node : nodes)
        world->detachRibbonTrail(node == nodes[40] ? second : first, node);
}
