// Asteroid bases in a running world: the economy, the shipyard and launcher, station building, docking
// and boarding, capture and abandonment, the AI's attacks and the save element.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "SaveDriver.h"
#include "ShipFixture.h"
#include "ai/AINode.h"
#include "ai/ShipAIManager.h"
#include "common/Files.h"
#include "common/StringId.h"
#include "data/DefinitionManager.h"
#include "data/ShipDefinition.h"
#include "data/StationDefinition.h"
#include "ships/AsteroidBase.h"
#include "ships/ShipLauncher.h"
#include "ships/Shipyard.h"
#include "ships/Station.h"
#include "tactical/ResearchManager.h"
#include "world/WorldManager.h"

using namespace shiptest;
using namespace worldtest;

namespace {

// Runs asteroid bases inside a real WorldManager, spawned by the test or loaded from a shipped
// map. The tests write crew, stocks and timers straight into a base, advance time in half-second
// steps and read the outcome from the base, the world's message lines and the event recorder. Time
// passes through the whole world where ships or stations have to act, and through the base alone
// where they do not. Ships join a base's attack group by name: pendingShipNames is filled first,
// then resolveReferences turns the names into the entries of getBuiltShips.
constexpr float STEP = 0.5f;

const ShipDefinition* shipRecord(const char* id) { return gameDefinitions().getShip(hashString(id)); }
const StationDefinition* stationRecord(const char* id) { return gameDefinitions().getStation(hashString(id)); }

class AsteroidBaseTest : public ShipFixture
{
protected:
    void loadPalmWorld()
    {
        mapBuffer = readTextFile("Data/MainGame", "00-palmWorld.xml");
        parseXmlDocument(map, mapBuffer, "00-palmWorld.xml");
        ASSERT_TRUE(world->loadMap(&map));
    }
    // The display name is the name plus " Colony", which the message checks rely on. ASSERT macros
    // need a function returning void, so a failed spawn is only recorded here and the caller
    // receives null.
    AsteroidBase* spawnBase(const std::string& name, const char* faction, const Ogre::Vector3& at,
                            bool inhabited = true)
    {
        auto* base = dynamic_cast<AsteroidBase*>(world->spawnAsteroidBase(
            name, name + " Colony", hashString("kvAsteroidBase"), Ogre::Quaternion::IDENTITY, at, inhabited,
            hashString(faction)));
        EXPECT_NE(base, nullptr) << name;
        return base;
    }
    // Frames of the whole world until the condition holds; false when it never did.
    template <typename Condition>
    bool runWorldUntil(Condition condition, float seconds)
    {
        // A step of 0.5 is exact in a float, so the number of steps is too: 13 s are 26 updates.
        // The condition is tested after each update, never before the first.
        for (float t = 0.0f; t < seconds; t += STEP)
        {
            world->update(STEP);
            if (condition())
                return true;
        }
        return false;
    }
    void runBase(AsteroidBase* base, float seconds)
    {
        // Only this base advances. Ships and other objects in the world stay as they are, unless
        // the base itself changes them.
        for (float t = 0.0f; t < seconds; t += STEP)
            base->update(STEP);
    }
    void freshWorld()
    {
        // The old world goes before the recorder is replaced, so on a repeated call no world is
        // left using a destroyed recorder. The pointer is null in between, so it does not dangle
        // if the new constructor throws. Pointers to objects of the old world must not be used
        // after this.
        delete world;
        world = nullptr;
        freshEvents = std::make_unique<EventRecorder>();
        world = new WorldManager(scene, tacticalScene, freshEvents.get());
    }
    static std::string baseElement(const std::string& save)
    {
        // Takes the first base in the save, from its opening tag up to but not including the
        // closing one. A save without a base gives an empty string, which callers must rule out
        // before comparing two results.
        const size_t start = save.find("<asteroidBase>");
        return start == std::string::npos ? std::string()
                                          : save.substr(start, save.find("</asteroidBase>") - start);
    }

    // Declared before the document, so it is destroyed after it and the text outlives what was
    // parsed from it.
    std::vector<char> mapBuffer;
    XmlDocument map;
    // The replacement world gets this recorder as a raw pointer; the fixture keeps ownership.
    std::unique_ptr<EventRecorder> freshEvents;
};

} // namespace

TEST_F(AsteroidBaseTest, OnTheShippedMapTheBaseGrowsPaysForAShipAndLaunchesIt)
{
    loadPalmWorld();
    auto* base = dynamic_cast<AsteroidBase*>(world->findObjectByName("PalmBase"));
    ASSERT_NE(base, nullptr);
    EXPECT_FALSE(base->aiControlled) << "the player's own base";
    EXPECT_EQ(base->maxAttackShips, 4) << "the map's value over the definition's";
    // The map's forty settlers cannot feed its two stations' upkeep; a full crew outgrows it.
    base->setBaseCrew(300);
    const int energy = base->energy, food = base->food, ore = base->ore;
    // The condition never holds, so this simply runs the world for 13 s, and the false it returns
    // is of no interest.
    runWorldUntil([] { return false; }, 13 * STEP * 2);
    EXPECT_GT(base->energy, energy);
    EXPECT_GT(base->food, food);
    EXPECT_GT(base->ore, ore);

    // Damage of any size leaves it as it was.
    const float health = base->getHealth();
    base->takeDamage(1e9f, nullptr, base->getPosition(), Ogre::Quaternion::IDENTITY, base);
    EXPECT_FLOAT_EQ(base->getHealth(), health);

    const ShipDefinition* corvette = shipRecord("kvCorvette");
    ASSERT_NE(corvette, nullptr);
    // A copy of the list, not a reference, since the search below needs to know which ships
    // existed before the order.
    const auto shipsBefore = world->getShips();
    const int oreBefore = base->ore;
    ASSERT_TRUE(base->getShipyard()->queueShip(corvette));
    world->update(STEP);
    EXPECT_TRUE(base->getShipyard()->isBuilding());
    // One step has passed since the order, and the base may have earned ore in it. The 100 leaves
    // room for that income on top of the price.
    EXPECT_LE(base->ore, oreBefore - corvette->cost.ore + 100) << "paid when production starts";

    Ship* launched = nullptr;
    // The predicate does more than test: it stores the ship it finds in launched for the checks
    // after the run. The time limit is the build time plus a minute for the launch.
    const bool done = runWorldUntil([&] {
        // Not a fighter out of a hangar: the raiders come for the carrier meanwhile, and it launches.
        for (PhysicalObject* object : world->getShips())
        {
            auto* ship = dynamic_cast<Ship*>(object);
            if (ship && !ship->getParentHangar() &&
                std::find(shipsBefore.begin(), shipsBefore.end(), object) == shipsBefore.end())
                launched = ship;
        }
        return launched != nullptr;
    }, corvette->cost.buildTime + 60.0f);
    ASSERT_TRUE(done) << "built on the timer and launched";
    EXPECT_EQ(launched->getShipDefinition(), corvette);
    EXPECT_EQ(launched->getFactionID(), base->getFactionID());
    EXPECT_EQ(base->getShipyard()->getBuiltCount(), 1);
    EXPECT_TRUE(base->getBuiltShips().empty()) << "only an AI base keeps its ships for an attack";
}

TEST_F(AsteroidBaseTest, BuildingAStationPaysForItAndStartsItUnfinished)
{
    loadPalmWorld();
    auto* base = dynamic_cast<AsteroidBase*>(world->findObjectByName("PalmBase"));
    ASSERT_NE(base, nullptr);
    const StationDefinition* defence = stationRecord("kvDefenseStation");
    ASSERT_NE(defence, nullptr);
    const int stationID = hashString("kvDefenseStation");

    // One ore short of the price, with the energy noted beforehand, shows that the base checks the
    // whole cost before it takes any part of it.
    base->ore = defence->cost.ore - 1;
    const int energy = base->energy;
    EXPECT_EQ(base->buildStation(stationID, Ogre::Quaternion::IDENTITY, Ogre::Vector3(1500, 0, 0)), nullptr);
    EXPECT_EQ(base->energy, energy) << "nothing paid for a station the base cannot afford";
    EXPECT_EQ(base->buildStation(hashString("noSuchStation"), Ogre::Quaternion::IDENTITY, Ogre::Vector3::ZERO),
              nullptr);
    // Neither the unaffordable station nor the unknown one used up a number, so the next station
    // is still 01.
    EXPECT_EQ(base->buildCounter, 0);

    base->ore = 10000;
    base->energy = 10000;
    Station* station = base->buildStation(stationID, Ogre::Quaternion::IDENTITY, Ogre::Vector3(1500, 0, 0));
    ASSERT_NE(station, nullptr);
    EXPECT_EQ(base->buildCounter, 1);
    EXPECT_EQ(station->getName(), defence->name + " A01") << "the base's place in the list and its counter";
    EXPECT_EQ(station->getFactionID(), base->getFactionID());
    EXPECT_FALSE(station->isBuilt());
    EXPECT_EQ(station->getParentBase(), base->getEconomy());
    // No update has run since the stock was set to 10000, so the difference is exactly the price,
    // with no income mixed in.
    EXPECT_EQ(base->ore, 10000 - defence->cost.ore);

    // The list holds definitions, and the map may already have given the base some of this kind,
    // so the test counts before and after instead of expecting one.
    const auto defences = std::count(base->stations.begin(), base->stations.end(), defence);
    ASSERT_TRUE(runWorldUntil([&] { return station->isBuilt(); }, defence->cost.buildTime + 30.0f));
    EXPECT_EQ(std::count(base->stations.begin(), base->stations.end(), defence), defences + 1)
        << "the finished station works for the base's economy";
}

// First the world's naming on its own, where the first free number from 2 upwards is appended,
// then the same rule applied to the name a base generates for a station.
TEST_F(AsteroidBaseTest, GeneratedNamesNeverCollide)
{
    EXPECT_EQ(world->makeUniqueName("Lancer"), "Lancer");
    spawn("kvFighter", "Lancer");
    EXPECT_EQ(world->makeUniqueName("Lancer"), "Lancer 2");
    spawn("kvFighter", "Lancer 2");
    EXPECT_EQ(world->makeUniqueName("Lancer"), "Lancer 3");

    // A station whose generated name is already taken gets a free one instead of ending the game.
    AsteroidBase* base = spawnBase("Home", "player", Ogre::Vector3(0, 0, 3000));
    const StationDefinition* platform = stationRecord("kvTransferPlatform");
    ASSERT_NE(platform, nullptr);
    // A fighter takes the name the first station would get, which shows that ships and stations
    // share one set of names.
    spawn("kvFighter", platform->name + " A01");
    base->energy = base->ore = base->food = 20000;
    base->addCrew(200);
    Station* first = base->buildStation(hashString("kvTransferPlatform"), Ogre::Quaternion::IDENTITY,
                                        Ogre::Vector3(800, 0, 3000));
    Station* second = base->buildStation(hashString("kvTransferPlatform"), Ogre::Quaternion::IDENTITY,
                                         Ogre::Vector3(-800, 0, 3000));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // The clash adds a suffix but does not use up another number: the first station is A01 2 and
    // the next one still A02.
    EXPECT_EQ(first->getName(), platform->name + " A01 2");
    EXPECT_EQ(second->getName(), platform->name + " A02");
}

TEST_F(AsteroidBaseTest, DockingShipsAddCrewOrBoardAndTheWinnersTakeTheBaseWithTheirOwnChoices)
{
    // The player's research unlocks a station; only a base of the player's uses it.
    ResearchManager research(world->getPlayerFactionID());
    research.addResearch(RESEARCH_STATION, hashString("kvDefenseStation"), true);
    // Has to be set before the bases are spawned, because a player's base already holds this
    // manager when it is first checked.
    events.research = &research;
    const std::vector<const StationDefinition*> researched{stationRecord("kvDefenseStation")};

    struct Case
    {
        const char* owner;
        const char* boarders;
        bool aiAfter;
        bool researchAfter;
    };
    // The two cases mirror each other: the player loses a base to the pirates, then takes one from
    // them. Each flag gives the state after the capture, and the state before it is the opposite.
    for (const Case& c : {Case{"player", "pirates", true, false}, Case{"pirates", "player", false, true}})
    {
        SCOPED_TRACE(std::string(c.owner) + " base boarded by " + c.boarders);
        AsteroidBase* base = spawnBase(uniqueName("Rock"), c.owner, Ogre::Vector3(0, 0, 20000 + counter * 5000.0f));
        // researchAfter is true when the player is the boarder, so before the capture it also says
        // that the owner is somebody else, whose base runs its AI and has no research.
        EXPECT_EQ(base->aiControlled, c.researchAfter) << "only a base not of the player's runs its AI";
        EXPECT_EQ(base->researchManager, c.researchAfter ? nullptr : &research);

        // Its own ship brings its crew home.
        base->setBaseCrew(0);
        base->addCrew(5);
        Ship* own = spawn("kvCorvette", uniqueName("Own"), c.owner, base->getPosition() + Ogre::Vector3(0, 0, 600));
        own->setCrew(12);
        ASSERT_TRUE(base->canDock(own));
        base->completeDocking(own);
        // 5 already there and 12 from the ship make 17. The ship is only marked for removal, so
        // its pointer can still be read on the next line.
        EXPECT_EQ(base->getTotalCrew(), 17);
        EXPECT_TRUE(own->isRemoveNow());

        // Foreign ships board: one party per faction.
        for (int crew : {50, 20})
        {
            Ship* boarder = spawn("kvCorvette", uniqueName("Boarder"), c.boarders,
                                  base->getPosition() + Ogre::Vector3(0, 0, 600));
            boarder->setCrew(crew);
            base->completeDocking(boarder);
            EXPECT_TRUE(boarder->isRemoveNow());
        }
        ASSERT_EQ(base->getBoardingParties().size(), 1u);
        // The second ship joins the first one's party: 50 and 20 make one party of 70, against a
        // crew of 17.
        EXPECT_EQ(base->getBoardingEnemyCount(), 70);

        // Stops as soon as the faction changes. If the boarders have not won after 60 s, the
        // assertion below reports it.
        for (float t = 0.0f; t < 60.0f && base->getFactionID() != hashString(c.boarders); t += STEP)
            base->update(STEP);
        ASSERT_EQ(base->getFactionID(), hashString(c.boarders)) << "the boarders won";
        EXPECT_FALSE(base->hasBoardingParties());
        EXPECT_TRUE(base->inhabited);
        EXPECT_GT(base->getTotalCrew(), 0) << "the winners' survivors crew the base";
        EXPECT_EQ(base->aiControlled, c.aiAfter) << "decided by the new owner";
        EXPECT_EQ(base->researchManager, c.researchAfter ? &research : nullptr);
        EXPECT_EQ(base->getBuildableStations(),
                  c.researchAfter ? researched : std::vector<const StationDefinition*>{});
        EXPECT_EQ(base->getBuildableShips().size(), 7u) << "the definition's list again";
        EXPECT_EQ(events.captures.back(),
                  "6 " + base->getName() + " " + std::to_string(hashString(c.boarders)));
        EXPECT_EQ(world->getMessageLines()[2].text, "Asteroid base: " + base->getDisplayName() +
                                                        " has changed ownership.");
    }
    // research is a local object and ends with this function, while the recorder belongs to the
    // fixture, so the pointer is cleared first.
    events.research = nullptr;
}

TEST_F(AsteroidBaseTest, ABaseIsAbandonedOnceAndOnlyWhenBothCrewsAreGone)
{
    AsteroidBase* base = spawnBase("Outpost", "player", Ogre::Vector3(0, 0, 4000));
    base->setBaseCrew(0);
    base->maxColonyCrew = 50;
    base->colonyCrew = 20;
    // 26 steps with no base crew but 20 colonists: one of the two crews is enough to hold the
    // base.
    runBase(base, 13.0f);
    EXPECT_EQ(base->getFactionID(), world->getPlayerFactionID()) << "the colony crew still live there";
    EXPECT_TRUE(base->inhabited);

    base->colonyCrew = 0;
    // The base crew is set to zero again because it may have changed during the 13 s run.
    base->setBaseCrew(0);
    base->update(STEP);
    base->update(STEP);
    EXPECT_EQ(base->getFactionKind(), 0) << "the world's default faction";
    EXPECT_FALSE(base->inhabited);
    EXPECT_EQ(world->getMessageLines()[2].text, "Asteroid base: Outpost Colony has been abandoned.");
    // Counts the recorded refreshes for this base, so a second abandonment would show up here as
    // well as in the message check below.
    EXPECT_EQ(std::count(events.refreshed.begin(), events.refreshed.end(), "Outpost"), 1);
    // Clearing leaves a single space in the line, so a repeated message in the next ten steps
    // would be noticed.
    world->clearMessages();
    runBase(base, 5.0f);
    EXPECT_EQ(world->getMessageLines()[2].text, " ") << "abandoned exactly once";
    EXPECT_EQ(base->getShipLauncher(), nullptr) << "an empty base launches nothing";
}

// Each round fills the base's group to the size expected next, lets its timer run out and checks
// that the whole group leaves.
TEST_F(AsteroidBaseTest, TheAIAttacksWithGrowingGroupsAndSetsItsShares)
{
    AsteroidBase* nest = spawnBase("Nest", "pirates", Ogre::Vector3(0, 0, -20000));
    AsteroidBase* home = spawnBase("Home", "player", Ogre::Vector3(0, 0, 20000));
    ASSERT_TRUE(nest->aiControlled);
    nest->setBaseCrew(50); // too few to build: only what it has is sent
    nest->colonyCrew = 0;
    nest->maxAttackShips = 5;
    nest->food = 5000;
    nest->energy = 9000;

    // The group needed for an attack grows by one each time until it meets maxAttackShips, so 3, 4
    // and 5 are followed by 5 again.
    for (int expected : {3, 4, 5, 5})
    {
        SCOPED_TRACE(expected);
        std::vector<Ship*> group;
        for (int i = 0; i < expected; ++i)
        {
            group.push_back(spawn("kvCorvette", uniqueName("Raider"), "pirates",
                                  nest->getPosition() + Ogre::Vector3(400.0f * i, 0, 3000)));
            nest->pendingShipNames.push_back(group.back()->getName());
        }
        // Turns the pending names into ships of the attack group. Every round needs new ones,
        // because an attack empties the group.
        nest->resolveReferences();
        ASSERT_EQ(nest->getBuiltShips().size(), static_cast<size_t>(expected));
        // With the timer at zero the next update makes the decision, so a single step is enough.
        nest->aiShipTimer = 0.0f;
        world->clearMessages();
        nest->update(STEP);
        EXPECT_TRUE(nest->getBuiltShips().empty());
        for (Ship* ship : group)
        {
            EXPECT_TRUE(holdsOrder(ship, AI_NODE_GO_TO_OBJECT));
            EXPECT_EQ(ship->getAIManager()->getAIPosture(), AI_POSTURE_PURSUE);
        }
        // The wait grows with the group, 30 s for each ship sent: 90 s after three ships, 120 s
        // after four and 150 s after five.
        EXPECT_FLOAT_EQ(nest->aiShipTimer, expected * 30.0f);
        EXPECT_EQ(world->getMessageLines()[1].text, "Intel reports enemies are inbound... ");
    }
    EXPECT_EQ(nest->attackShips, 5);

    // Plenty of food and energy moves the crew to ore.
    nest->update(STEP);
    nest->update(STEP);
    EXPECT_NEAR(nest->foodPopPercent, 0.18f, 1e-5f);
    EXPECT_NEAR(nest->energyPopPercent, 0.255f, 1e-5f);
    // The three shares add up to 0.99, and ore now holds more than the other two together.
    EXPECT_NEAR(nest->orePopPercent, 0.555f, 1e-5f);
    EXPECT_FALSE(home->aiControlled);
}

// A capture ship counts as a frigate: two of them fill the frigate quota, so the base orders another
// corvette; with one the quota has room for a frigate.
TEST_F(AsteroidBaseTest, TheAIsFrigateQuotaCountsCaptureShipsAsFrigates)
{
    for (int captureShips : {2, 1})
    {
        SCOPED_TRACE(captureShips);
        AsteroidBase* nest =
            spawnBase(uniqueName("Nest"), "pirates", Ogre::Vector3(20000.0f * captureShips, 0, -20000));
        nest->setBaseCrew(500);
        // Stocks this large keep the price out of the decision, so only the quotas choose the
        // class.
        nest->energy = nest->food = nest->ore = 100000;
        nest->minCorvettes = 1;
        nest->maxFrigates = 2;
        nest->attackShips = nest->maxAttackShips = 10; // room for more, and too few to send
        Ship* corvette =
            spawn("kvCorvette", uniqueName("Raider"), "pirates", nest->getPosition() + Ogre::Vector3(0, 0, 3000));
        // One corvette meets minCorvettes, so a further corvette is ordered only because the
        // frigate quota is full. With two capture ships that quota stands at 2 of 2, with one at 1
        // of 2.
        nest->pendingShipNames = {corvette->getName()};
        for (int i = 0; i < captureShips; ++i)
        {
            const std::string name = uniqueName("Grappler");
            spawn("kvCaptureShip", name, "pirates", nest->getPosition() + Ogre::Vector3(400.0f * (i + 1), 0, 3000));
            nest->pendingShipNames.push_back(name);
        }
        nest->resolveReferences();
        ASSERT_EQ(nest->getBuiltShips().size(), static_cast<size_t>(captureShips + 1));
        nest->aiShipTimer = 0.0f;
        nest->update(STEP);
        const Shipyard& yard = *nest->getShipyard();
        // The update may already have moved the order from the queue into production, so an empty
        // queue means looking at the ship being built.
        const ShipDefinition* ordered = yard.getQueue().empty() ? yard.getCurrentShip() : yard.getQueue().back();
        ASSERT_NE(ordered, nullptr);
        EXPECT_EQ(ordered->shipClass, captureShips == 2 ? SHIP_CLASS_CORVETTE : SHIP_CLASS_FRIGATE);
    }
}

// Sets values that differ from each other, saves, loads the text into a new world, and compares
// field by field and then as text.
TEST_F(AsteroidBaseTest, TheSaveElementComesBackWhole)
{
    AsteroidBase* base = spawnBase("Nest", "pirates", Ogre::Vector3(0, 0, -8000));
    Ship* raider = spawn("kvCorvette", "Raider", "pirates", Ogre::Vector3(0, 0, -5000));
    base->pendingShipNames = {"Raider"};
    base->resolveReferences();
    base->aiShipTimer = 12.5f;
    base->attackShips = 4;
    base->maxAttackShips = 6;
    // Two factions give two parties, and the checks after loading also expect them in the order
    // they were added.
    base->addBoardingParty(7, hashString("traders"));
    base->addBoardingParty(9, hashString("player"));
    base->energy = 4321;
    // No update follows before the save, so the frigate is still waiting in the queue and has not
    // gone into production.
    base->getShipyard()->queueShip(shipRecord("kvFrigate"));

    const std::string raiderName = raider->getName(); // the raider goes with the old world
    const std::string saved = saveWorld(*world);
    // Without this check two saves lacking the element would both give empty strings, and the last
    // comparison would pass.
    ASSERT_FALSE(baseElement(saved).empty());
    freshWorld();
    SaveDocument save(saved);
    loadWorld(*world, &save.document);
    auto* loaded = dynamic_cast<AsteroidBase*>(world->findObjectByName("Nest"));
    ASSERT_NE(loaded, nullptr);
    EXPECT_TRUE(loaded->aiControlled);
    EXPECT_FLOAT_EQ(loaded->aiShipTimer, 12.5f);
    EXPECT_EQ(loaded->attackShips, 4);
    EXPECT_EQ(loaded->maxAttackShips, 6);
    ASSERT_EQ(loaded->getBuiltShips().size(), 1u);
    // The loaded world has its own raider, so the link is compared by name and not by pointer.
    EXPECT_EQ(loaded->getBuiltShips().front()->getName(), raiderName);
    ASSERT_EQ(loaded->getBoardingParties().size(), 2u);
    EXPECT_EQ(loaded->getBoardingParties()[0].enemyCount, 7);
    EXPECT_EQ(loaded->getBoardingParties()[0].faction, hashString("traders"));
    EXPECT_EQ(loaded->getBoardingParties()[1].faction, hashString("player"));
    EXPECT_EQ(loaded->energy, 4321);
    EXPECT_EQ(loaded->getShipyard()->getQueue().size(), 1u);
    // Comparing the text of both saves covers values of the base that are not checked singly
    // above. The rest of the world is left out of it.
    EXPECT_EQ(baseElement(saveWorld(*world)), baseElement(saved));
}
