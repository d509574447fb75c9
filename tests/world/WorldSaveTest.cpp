// Save games, the world's share: every element kind survives a save and a load byte for byte, the
// shipped maps survive it, and damaged or foreign elements are skipped without taking the rest along.
#include <cstdlib>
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
#include "ships/CargoBay.h"
#include "ships/GravityDrive.h"
#include "ships/Ship.h"
#include "ships/ShipDocks.h"
#include "weapons/Hardpoint.h"
#include "weapons/Turret.h"
#include "world/Gate.h"
#include "world/WorldManager.h"

using namespace worldtest;

namespace {

// Binary mode keeps line ends as they are in the file, which a comparison byte for byte needs. A
// file that cannot be opened gives an empty string, so the caller has to check for that.
std::string readWholeFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The first line where two saves part, for a message that fits on a screen.
std::string firstDifference(const std::string& got, const std::string& expected)
{
    std::istringstream a(got), b(expected);
    std::string lineA, lineB;
    for (int number = 1;; ++number)
    {
        // Both lines are read before anything is tested, so that neither stream gets ahead of the
        // other.
        const bool moreA = static_cast<bool>(std::getline(a, lineA));
        const bool moreB = static_cast<bool>(std::getline(b, lineB));
        // This is how the loop ends when all lines match. Since getline drops the line end, a
        // missing newline at the very end is also reported as no difference.
        if (!moreA && !moreB)
            return "no difference";
        // A stream that has run out has no line of its own to show, so the message asks moreA and
        // moreB first and prints "(end)" in its place.
        if (!moreA || !moreB || lineA != lineB)
            return "line " + std::to_string(number) + ": got \"" + (moreA ? lineA : "(end)") + "\", expected \"" +
                   (moreB ? lineB : "(end)") + "\"";
    }
}

// The map files of a shipped folder. The tutorials folder also holds the tutorial list and the mission
// files, so its maps are the world files the list names.
std::vector<std::string> shippedMaps(const std::string& directory)
{
    // In the other folders every .xml file is a map.
    if (directory != "Data/Tutorials")
        return listFiles(directory, ".xml");
    // The buffer must live as long as the document: rapidxml keeps pointers into the text it has
    // parsed instead of copying the names and values.
    std::vector<char> buffer = readTextFile(directory, "tutorials.xml");
    XmlDocument list;
    parseXmlDocument(list, buffer, "tutorials.xml");
    std::vector<std::string> maps;
    // The list names a world file without its extension, which is added here to match what
    // listFiles() gives for the other folders.
    for (XmlNode* tutorial = list.first_node("tutorial"); tutorial; tutorial = tutorial->next_sibling("tutorial"))
        maps.push_back(readStringChild(tutorial, "worldFile") + ".xml");
    return maps;
}

const std::string REFERENCE_SAVE = std::string(KV_WORLD_TEST_DATA) + "/referenceSave.xml";

// Gathers the log so that a test can search it for a warning.
struct LogCollector : Ogre::LogListener
{
    std::string text;
    void messageLogged(const Ogre::String& message, Ogre::LogMessageLevel, bool, const Ogre::String&,
                       bool&) override
    {
        // Each message ends in a newline. The bounds test relies on that to cut a single warning
        // out of the text.
        text += message + "\n";
    }
};

} // namespace

// The tests drive a world through text: loadAndSave() builds a new world, reads a save into it and
// returns what that world writes. They then compare the result or look into the world left behind,
// and search the log for the warnings.
class WorldSaveTest : public WorldFixture
{
protected:
    void SetUp() override
    {
        gameDefinitions();
        addGeneratedMeshes();
        WorldFixture::SetUp();
        // Added last, so the messages of the set-up are not collected and cannot satisfy a search
        // for a warning.
        Ogre::LogManager::getSingleton().getDefaultLog()->addListener(&log);
    }
    void TearDown() override
    {
        // The log holds a plain pointer to the collector. It is taken off first, before the base
        // class tears down and before the collector is destroyed with the fixture.
        Ogre::LogManager::getSingleton().getDefaultLog()->removeListener(&log);
        WorldFixture::TearDown();
    }
    // A new world on the same scenes, as a game that loads a save builds one.
    void freshWorld()
    {
        // The old world goes before the new one is made, because both use the same two scenes. The
        // event recorder is replaced in between, when no world points to it any more. Every object
        // pointer taken from the old world is invalid after this call.
        delete world;
        world = nullptr;
        freshEvents = std::make_unique<EventRecorder>();
        world = new WorldManager(scene, tacticalScene, freshEvents.get());
    }
    // The document lives only for this call, while the world stays for the test to look into.
    // Since the world is replaced, a test has to fetch its objects after the call and not before
    // it.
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
    // Keeps the recorder of the current fresh world, which gets only a plain pointer to it.
    std::unique_ptr<EventRecorder> freshEvents;
    LogCollector log;
};

TEST_F(WorldSaveTest, ReferenceSaveRoundTripsByteForByte)
{
    // A round trip alone would still pass if an element kind were missing from the reference, so
    // each tag is searched for first. The blank after some tags matters: "<parent " must not be
    // satisfied by a parentHangar element.
    const std::string reference = readWholeFile(REFERENCE_SAVE);
    ASSERT_FALSE(reference.empty()) << REFERENCE_SAVE;
    // The file keeps covering every element the world writes.
    for (const char* tag : {"<bHasSunKeep ", "<shipModeBackground ", "<tacticalBackground ", "<faction>",
                            "<reletiveFaction>", "<sun>", "<planet>", "<asteroidBase>", "<base>", "<station>",
                            "<parent ", "<cargoPod>", "<gate>", "<arrivalQueue>", "<projectile>", "<missile>", "<asteroidCount ",
                            "<asteroid>", "<debrisCount ", "<debris>", "<ship>", "<shipsInGateTransit>",
                            "<departedShips>",
                            // and every part of a ship's element
                            "<bAutoPilot ", "<bDisableManeuvering ", "<bEnteringGate ", "<podDock>", "<oreDock>",
                            "<shipDock>", "<isDocked ", "<cargoBay>", "<hardpoint>", "<secondaryHardpoints>",
                            "<turret>", "<gravityDrive>", "<afterburner>", "<launchedFighter>", "<hangar>",
                            "<target ", "<bDirectCommand ", "<aiManager>", "<aiNode>"})
        EXPECT_NE(reference.find(tag), std::string::npos) << tag;

    const std::string again = loadAndSave(reference);
    // Compared with == inside EXPECT_TRUE, because EXPECT_EQ would print both saves in full. Only
    // the first differing line is shown.
    EXPECT_TRUE(again == reference) << firstDifference(again, reference);
    // When an element's shape changes on purpose, KV_WRITE_REFERENCE_SAVE=1 writes the new save over the
    // file; read the diff before committing it.
    if (std::getenv("KV_WRITE_REFERENCE_SAVE"))
        std::ofstream(REFERENCE_SAVE, std::ios::binary) << again;

    // The lists are rebuilt where the save found them.
    ASSERT_EQ(world->getShipsInGateTransit().size(), 1u);
    // What the transit list holds are ships, so the cast needs no check; the ASSERT above makes
    // sure that there is one.
    auto* inTransit = static_cast<Ship*>(world->getShipsInGateTransit()[0]);
    EXPECT_EQ(inTransit->getName(), "Trader Hulk");
    EXPECT_TRUE(inTransit->isEnteringGate());
    PhysicalObject* gate = world->findGateByName("PalmGate");
    EXPECT_EQ(inTransit->getTarget(), gate) << "the transit pushes it through its target";
    EXPECT_EQ(world->findGateByName("PalmGate")->getArrivalQueue().size(), 1u);
    ASSERT_EQ(world->getDepartedShips().size(), 1u);
    PhysicalObject* departed = world->getDepartedShips()[0];
    EXPECT_EQ(departed->getName(), "Palm Drone 1");
    EXPECT_EQ(departed->getSceneNode()->getParent(), nullptr) << "a departed ship waits off the scene";
    // Ships in transit or departed are kept in their own lists only, so the finder for ships in
    // the world does not see them.
    EXPECT_EQ(world->findShipByName("Trader Hulk"), nullptr);
    EXPECT_EQ(world->findShipByName("Palm Drone 1"), nullptr);

    // Links by name resolve in the second pass, whatever the order of the elements.
    auto* fighter = static_cast<Ship*>(world->findShipByName("Palm Fighter 2"));
    // Target, flight values and launch home below are read back from one saved fleet, each from a
    // different ship. A link counts as restored only if it is the very object the finder returns.
    EXPECT_EQ(fighter->getTarget(), world->findShipByName("Raider 2"));
    EXPECT_FALSE(fighter->isAIActive());
    EXPECT_FALSE(fighter->isFlightAssist()) << "switching the AI off must not undo the saved flight values";
    EXPECT_FLOAT_EQ(fighter->getTargetForwardSpeed(), -55.5f);
    EXPECT_EQ(static_cast<Ship*>(world->findShipByName("Launched One"))->getParentHangar(),
              world->findShipByName("Carrier One"));
    EXPECT_TRUE(static_cast<Ship*>(world->findShipByName("Raider 1"))->getGravityDrive()->isActive());

    // at(0) throws when there is no pool at all, which fails the test instead of reading past the
    // end.
    EXPECT_EQ(world->getProjectilePools().at(0).active.size(), 1u);
    EXPECT_EQ(world->getMissilePools().at(0).active.size(), 1u);
    // A relation of 2 is what the alignment "enemy" loads as, as the test of unknown factions
    // below also shows. The value comes from the save's faction element.
    EXPECT_EQ(world->findFaction(hashString("traders"), false)->relationTo(*world->getPlayerFaction()), 2);
    // Each call hands out a number and moves the counter on. These checks therefore come after the
    // save has been written and compared.
    EXPECT_EQ(world->nextAsteroidNumber(), 2) << "the counters go on from the saved values";
    EXPECT_EQ(world->nextDebrisNumber(), 3);
}

TEST_F(WorldSaveTest, ShippedMapsSurviveASaveAndALoad)
{
    int maps = 0;
    for (const std::string directory : {"Data/MainGame", "Data/Tutorials", "Data/InstantAction"})
        for (const std::string& file : shippedMaps(directory))
        {
            // Names the folder and file in each failure message, since one loop covers all the
            // maps.
            SCOPED_TRACE(directory + "/" + file);
            ++maps;
            freshWorld();
            std::vector<char> buffer = readTextFile(directory, file);
            XmlDocument map;
            parseXmlDocument(map, buffer, file);
            ASSERT_TRUE(world->loadMap(&map, file));
            // A map and a save have different elements, so the map's text is no use for comparing.
            // The world loaded from the map is saved once, that save is loaded into a new world
            // and saved again, and the two saves must be equal.
            const std::string first = saveWorld(*world);
            const std::string second = loadAndSave(first);
            EXPECT_TRUE(second == first) << firstDifference(second, first);
        }
    // Guards against a loop that finds no files: with empty folders or an empty tutorial list
    // nothing would be compared and the test would pass.
    EXPECT_GE(maps, 5);
}

TEST_F(WorldSaveTest, ElementsNamingNoDefinitionAreSkippedWithAWarning)
{
    // The element kinds share one shape and differ in the tag, the name of the id element and an
    // id that exists, so one loop covers them.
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
        // Builds the smallest element used here: name, id and position. Every other value is
        // missing and takes its default.
        const auto element = [&](const std::string& name, const std::string& id, int x) {
            return "<" + tag + "><name attr1=\"" + name + "\"/><" + c.idKey + " attr1=\"" + id +
                   "\"/><position x=\"" + std::to_string(x) + "\" y=\"0\" z=\"0\"/></" + tag + ">";
        };
        // Without this the warning from the case before would satisfy the search, since the same
        // unknown id is used each time.
        log.text.clear();
        // The unknown element comes first: the one after it must still load.
        loadAndSave(element("lost", "noSuchThing", 0) + element("kept", c.goodID, 5000));
        EXPECT_NE(log.text.find("noSuchThing"), std::string::npos) << log.text;
        EXPECT_EQ(findAnywhere("lost"), nullptr);
        // For projectiles and missiles the size of the pool's active list is checked. Exactly 1
        // covers both halves: the kept one is there, and the lost one would have made it 2.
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
    // Names are unique across all kinds: the sun takes "Twin" first, so the asteroid of that name
    // is dropped. The second asteroid has no name and is dropped too, which leaves no asteroid,
    // while the debris after them still loads.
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
    // The state before is taken from a new world, since that is what loadAndSave() starts from.
    // The default faction is asked for again afterwards because the first world, and its factions
    // with it, is gone by then.
    freshWorld();
    std::ostringstream before;
    world->getDefaultFaction()->save(before);
    loadAndSave(save);
    std::ostringstream after;
    world->getDefaultFaction()->save(after);
    // An unknown id could end up changing the default faction, which findFaction() can give as a
    // fallback. Its saved text must therefore be the same before and after.
    EXPECT_EQ(after.str(), before.str());
    EXPECT_NE(log.text.find("\"nobody\""), std::string::npos) << log.text;
    Faction* traders = world->findFaction(hashString("traders"), false);
    EXPECT_EQ(traders->relationTo(*world->getPlayerFaction()), 2) << "the next one still loads";
}

TEST_F(WorldSaveTest, StationParentMustBeAnAsteroidBase)
{
    // Three parents are tried: a base, which is kept, a station and a name that does not exist,
    // which are both dropped. In each case the station itself still loads, and the parent is
    // simply left empty.
    loadAndSave("<asteroidBase><name attr1=\"Home\"/><asteroidBaseID attr1=\"kvAsteroidBase\"/></asteroidBase>"
                "<station><name attr1=\"First\"/><parent attr1=\"Home\"/><stationID attr1=\"kvDefenseStation\"/>"
                "<bBuiltFlag attr1=\"1\"/><position x=\"3000\" y=\"0\" z=\"0\"/></station>"
                "<station><name attr1=\"Second\"/><parent attr1=\"First\"/><stationID attr1=\"kvDefenseStation\"/>"
                "<bBuiltFlag attr1=\"1\"/><position x=\"-3000\" y=\"0\" z=\"0\"/></station>"
                "<station><name attr1=\"Third\"/><parent attr1=\"Nowhere\"/><stationID attr1=\"kvDefenseStation\"/>"
                "<bBuiltFlag attr1=\"0\"/><position x=\"0\" y=\"3000\" z=\"0\"/></station>");
    // The station is used without a null check, so the name must be one that has been loaded.
    const auto parentOf = [this](const char* name) {
        return static_cast<Station*>(world->findObjectByName(name))->getParentBaseName();
    };
    EXPECT_EQ(parentOf("First"), "Home");
    EXPECT_EQ(parentOf("Second"), "");
    EXPECT_EQ(parentOf("Third"), "");
    EXPECT_FALSE(static_cast<Station*>(world->findObjectByName("Third"))->isBuilt());
}

TEST_F(WorldSaveTest, MissingValuesKeepTheirDefaults)
{
    // A background and counters absent from the save keep the defaults and the running counts.
    freshWorld();
    // Takes number 1, so the running count is no longer at its start. The save has no count
    // element, and the next number must be 2, which shows that a missing count does not reset the
    // counter.
    world->nextAsteroidNumber();
    SaveDocument save("<asteroid><name attr1=\"Rock\"/><asteroidID attr1=\"asteroidLarge\"/></asteroid>");
    // The single loaders are called instead of loadWorld(), on the world whose counter has already
    // moved. finishLoad() follows them to complete the load.
    world->loadBackground(&save.document);
    world->loadAsteroids(&save.document);
    world->loadDebris(&save.document);
    world->finishLoad();
    EXPECT_EQ(world->getShipModeBackground(), "Space/Blue_Space");
    EXPECT_EQ(world->getTacticalBackground(), "Tactical/Background");
    EXPECT_FALSE(world->hasSunKeep());
    // The loaded asteroid brings its own name and uses up no number, so the count goes from 1 to
    // 2. No debris number was taken, so that counter still begins at 1.
    EXPECT_EQ(world->nextAsteroidNumber(), 2);
    EXPECT_EQ(world->nextDebrisNumber(), 1);
    ASSERT_EQ(world->getAsteroids().size(), 1u);
    EXPECT_FLOAT_EQ(world->getAsteroids()[0]->getHealth(), 0.0f) << "a saved value that is missing reads 0";
}


TEST_F(WorldSaveTest, ShipReadsEveryValueOfItsElement)
{
    // The pod's energy is the only value that varies, so each group can be recognised by the
    // amount that arrives in its dock.
    const auto podDock = [](int energy) {
        return "<podDock><isDocked attr1=\"1\"/><podID attr1=\"energyPod\"/><resourceType attr1=\"0\"/>"
               "<max attr1=\"100\"/><energy attr1=\"" +
               std::to_string(energy) + "\"/></podDock>";
    };
    // Almost every number in these elements is different, so a value read into the wrong field
    // shows. The Wasp names the Carrier as its target and as its launch home, and the Hauler holds
    // one pod group more than it has docks.
    loadAndSave(
        "<ship><name attr1=\"Carrier\"/><shipID attr1=\"kvCarrier\"/><faction attr1=\"pirates\"/>"
        "<position x=\"0\" y=\"0\" z=\"3000\"/></ship>"
        "<ship><name attr1=\"Wasp\"/><shipID attr1=\"kvFighter\"/><faction attr1=\"pirates\"/>"
        "<health attr1=\"123\"/><autoRepairTimer attr1=\"7.5\"/><bSmartThrust attr1=\"0\"/>"
        "<frSpeed attr1=\"-33\"/><bAutoPilot attr1=\"0\"/><bDisableManeuvering attr1=\"1\"/>"
        "<bEnteringGate attr1=\"1\"/><crew attr1=\"9\"/><cargoPodCount attr1=\"4\"/>"
        "<hardpoint><capacity attr1=\"17\"/></hardpoint>"
        "<secondaryHardpoints><hardpoint><capacity attr1=\"3\"/></hardpoint></secondaryHardpoints>"
        "<launchedFighter><parentHangar attr1=\"Carrier\"/></launchedFighter>"
        "<target attr1=\"Carrier\"/><bDirectCommand attr1=\"1\"/>"
        "<aiManager><bIsActive attr1=\"0\"/></aiManager></ship>"
        // A transport has two pod docks and one auto turret: the third pod group finds no dock.
        "<ship><name attr1=\"Hauler\"/><shipID attr1=\"kvTransport\"/><position x=\"3000\" y=\"0\" z=\"0\"/>" +
        podDock(11) + podDock(22) + podDock(33) +
        "<cargoBay><energy attr1=\"5\"/></cargoBay>"
        "<turret><hardpoint><capacity attr1=\"21\"/></hardpoint></turret></ship>");

    auto* wasp = static_cast<Ship*>(world->findShipByName("Wasp"));
    ASSERT_NE(wasp, nullptr);
    // The names in the save are not those of the accessors: bSmartThrust is read as the flight
    // assist, frSpeed as the target forward speed and bAutoPilot as the AI's state.
    EXPECT_FLOAT_EQ(wasp->getHealth(), 123.0f);
    EXPECT_FLOAT_EQ(wasp->getAutoRepairTimer(), 7.5f);
    EXPECT_FALSE(wasp->isFlightAssist());
    EXPECT_FLOAT_EQ(wasp->getTargetForwardSpeed(), -33.0f);
    EXPECT_FALSE(wasp->isAIActive());
    EXPECT_TRUE(wasp->isManeuveringDisabled());
    EXPECT_TRUE(wasp->isEnteringGate());
    EXPECT_EQ(wasp->getCrew(), 9);
    EXPECT_EQ(wasp->getCargoPodCount(), 4);
    ASSERT_FALSE(wasp->getPrimaryGroup().hardpoints.empty());
    // The capacity saved for a hardpoint comes back as its ammunition. The 17 belongs to the
    // primary group and the 3 to the secondary one, so a mix-up of the two groups would show.
    EXPECT_FLOAT_EQ(wasp->getPrimaryGroup().hardpoints[0]->getAmmunition(), 17.0f);
    ASSERT_FALSE(wasp->getSecondaryGroup().hardpoints.empty());
    EXPECT_FLOAT_EQ(wasp->getSecondaryGroup().hardpoints[0]->getAmmunition(), 3.0f);
    PhysicalObject* carrier = world->findShipByName("Carrier");
    EXPECT_EQ(wasp->getParentHangar(), carrier);
    EXPECT_EQ(wasp->getTarget(), carrier);

    auto* hauler = static_cast<Ship*>(world->findShipByName("Hauler"));
    // Groups fill the docks in the order they are written: 11 goes to the first, 22 to the second.
    // The 33 has no dock left and must neither add one nor overwrite another.
    ASSERT_EQ(hauler->getPodDocks().size(), 2u);
    EXPECT_EQ(hauler->getPodDocks()[0]->getStorage().getAmount(0), 11);
    EXPECT_EQ(hauler->getPodDocks()[1]->getStorage().getAmount(0), 22);
    EXPECT_EQ(hauler->getCargoBays().at(0)->getStorage().getAmount(0), 5);
    ASSERT_EQ(hauler->getAutoTurrets().size(), 1u);
    EXPECT_FLOAT_EQ(hauler->getAutoTurrets()[0]->getWeapon()->getAmmunition(), 21.0f);
}

TEST_F(WorldSaveTest, ShipNamesThatResolveToNothingGiveNoTargetOrParent)
{
    // The Orphan names objects that do not exist. The Blank has a launchedFighter group without a
    // parentHangar inside it. Both have to load as ships and merely lack the links.
    loadAndSave("<ship><name attr1=\"Orphan\"/><shipID attr1=\"kvFighter\"/><bAutoPilot attr1=\"0\"/>"
                "<launchedFighter><parentHangar attr1=\"Long Gone\"/></launchedFighter>"
                "<target attr1=\"Also Gone\"/></ship>"
                "<ship><name attr1=\"Blank\"/><shipID attr1=\"kvFighter\"/><position x=\"900\" y=\"0\" z=\"0\"/>"
                "<launchedFighter/><target attr1=\"\"/></ship>");
    for (const char* name : {"Orphan", "Blank"})
    {
        SCOPED_TRACE(name);
        auto* ship = static_cast<Ship*>(world->findShipByName(name));
        ASSERT_NE(ship, nullptr);
        EXPECT_EQ(ship->getTarget(), nullptr);
        // The flag has to go with the pointer, or a ship would claim a target that is null.
        EXPECT_FALSE(ship->hasTarget());
        EXPECT_EQ(ship->getParentHangar(), nullptr);
    }
}

TEST_F(WorldSaveTest, ShipWritesItsWeaponsWhateverItIs)
{
    // The command ship's hardpoints and any ship's auto turrets are read, so both are written.
    freshWorld();
    // Both ships are spawned and not loaded, so what their elements hold comes from the writing
    // side alone.
    auto* command = static_cast<Ship*>(world->spawnCommandShip(Ogre::Vector3::ZERO, Ogre::Quaternion::IDENTITY));
    auto* hauler = static_cast<Ship*>(world->spawnShip("Hauler", "", hashString("kvTransport"), false,
                                                       Ogre::Quaternion::IDENTITY, Ogre::Vector3(3000, 0, 0), 0,
                                                       false));
    ASSERT_TRUE(command && hauler);
    // Without weapons on these ships the searches below would have nothing to find, so this is
    // checked before anything is written.
    ASSERT_FALSE(command->getPrimaryGroup().hardpoints.empty());
    ASSERT_FALSE(hauler->getAutoTurrets().empty());
    // Writes the element of one ship without saving the world around it, so a tag that is found
    // can only belong to that ship.
    const auto elementOf = [](const Ship* ship) {
        std::ostringstream out;
        ship->saveXml(out);
        return out.str();
    };
    // The line break and the five blanks are part of the search. A bare tag would also match a
    // hardpoint nested in the secondary group or in a turret.
    EXPECT_NE(elementOf(command).find("\n     <hardpoint>"), std::string::npos) << elementOf(command);
    EXPECT_NE(elementOf(command).find("<secondaryHardpoints>"), std::string::npos);
    EXPECT_NE(elementOf(hauler).find("\n     <turret>"), std::string::npos) << elementOf(hauler);
}

// A number beyond the world's bounds reads as a finite float, yet overflows the physics and the scene;
// a rotation of zero length turns everything it carries into NaN. Each such value of a save or a map
// falls back to its default with a warning naming the file and the value written, and the frames after
// the load run on usable values.
TEST_F(WorldSaveTest, ValuesBeyondTheWorldsBoundsFallBackWithAWarningNamingTheFile)
{
    // One row for each kind tested here, used to build both a save element and a map element. The
    // tag also becomes part of the object's name, "Far ship" for instance, by which the checks
    // find it.
    struct Case
    {
        const char* tag;
        const char* idKey;
        const char* id;
    };
    const Case cases[] = {{"planet", "planetID", "planetTerra"},
                          {"asteroidBase", "asteroidBaseID", "kvAsteroidBase"},
                          {"station", "stationID", "kvDefenseStation"},
                          {"cargoPod", "cargoPodID", "energyPod"},
                          {"gate", "gateID", "gate"},
                          {"asteroid", "asteroidID", "asteroidLarge"},
                          {"debris", "debrisID", "debrisA"},
                          {"ship", "shipID", "kvFighter"}};
    // The same broken values go into every element, whatever its kind. The built flag and the life
    // timer at the end are ordinary values.
    const std::string broken = "<position x=\"1e39\" y=\"0\" z=\"-1e39\"/><orientation w=\"0\" x=\"0\" y=\"0\" z=\"0\"/>"
                               "<health attr1=\"1e39\"/><linearVelocity x=\"-1e39\" y=\"0\" z=\"0\"/>"
                               "<angularVelocity x=\"0\" y=\"1e39\" z=\"0\"/><frSpeed attr1=\"1e39\"/>"
                               "<bBuiltFlag attr1=\"1\"/><lifeTimer attr1=\"600\"/>";
    std::string save, map;
    for (const Case& c : cases)
    {
        // A save and a map write the same object differently. The save uses the bare tag and an id
        // element of its own kind, the map uses the tag with "_Object", a common objectID and the
        // health as a percentage.
        const std::string tag = c.tag;
        save += "<" + tag + "><name attr1=\"Far " + tag + "\"/><" + c.idKey + " attr1=\"" + c.id + "\"/>" + broken +
                "</" + tag + ">";
        map += "<" + tag + "_Object><objectID attr1=\"" + c.id + "\"/><name attr1=\"Far " + tag + "\"/>" + broken +
               "<healthAsPercent attr1=\"-1e39\"/></" + tag + "_Object>";
    }
    // Runs once for the save and once for the map. It captures by reference and so sees the world
    // that is current when it is called. A failed ASSERT in here leaves only this lambda and not
    // the test.
    const auto checkEveryObject = [&](const char* file) {
        for (const Case& c : cases)
        {
            SCOPED_TRACE(std::string(file) + " " + c.tag);
            const PhysicalObject* object = findAnywhere(std::string("Far ") + c.tag);
            ASSERT_NE(object, nullptr);
            // Exact values are checked before any frame has run. All objects fall back to the same
            // point, so the physics may move them as soon as it runs.
            EXPECT_EQ(object->getPosition(), Ogre::Vector3::ZERO);
            EXPECT_EQ(object->getOrientation(), Ogre::Quaternion::IDENTITY);
            // A health beyond the bounds falls back to full health, unlike a missing one, which
            // reads as 0.
            EXPECT_FLOAT_EQ(object->getHealth(), object->getMaxHealth());
            EXPECT_LT(object->getLinearVelocity().length(), 1e4f);
            EXPECT_LT(object->getAngularVelocity().length(), 1e4f);
            if (std::string(c.tag) == "ship")
            {
                EXPECT_LT(std::fabs(static_cast<const Ship*>(object)->getTargetForwardSpeed()), 1e4f);
            }
        }
        // The frames come after the checks of the single values and show that the physics and the
        // scene can work with what was loaded.
        for (int frame = 0; frame < 3; ++frame)
            world->update(1.0f / 60.0f);
        // Objects piled on one point may break each other up; those left stand somewhere usable.
        for (const Case& c : cases)
            if (const PhysicalObject* object = findAnywhere(std::string("Far ") + c.tag))
            {
                const Ogre::Vector3 at = object->getPosition();
                EXPECT_TRUE(!at.isNaN() && at.length() < 1e4f) << c.tag << " " << at;
            }
        // The warning must repeat the values as they were written, so that whoever edits the file
        // can find them.
        const std::size_t position = log.text.find("\"position\" of 1e39 0 -1e39 is beyond");
        ASSERT_NE(position, std::string::npos) << log.text;
        // Finds the start of the line that holds the warning, so that the file name is looked for
        // in that line and not somewhere in the log. If the warning is in the first line, rfind()
        // gives npos, and adding 1 makes that 0, the start of the text.
        const std::size_t line = log.text.rfind('\n', position);
        EXPECT_NE(log.text.substr(line + 1, position - line).find(std::string(file) + ": "), std::string::npos)
            << log.text;
        EXPECT_NE(log.text.find("\"orientation\" of 0 0 0 0 is no rotation"), std::string::npos) << log.text;
    };

    freshWorld();
    // The parser needs a buffer it can write to, so the text is copied. The buffer has to stay
    // alive as long as the document that points into it.
    std::vector<char> saveBuffer(save.begin(), save.end());
    XmlDocument saveDocument;
    parseXmlDocument(saveDocument, saveBuffer, "Save/far.sav1");
    // loadWorld() is not told a file name. The one expected in the warnings is the name given to
    // parseXmlDocument() above.
    loadWorld(*world, &saveDocument);
    checkEveryObject("Save/far.sav1");
    EXPECT_NE(log.text.find("\"health\" of 1e39 is beyond"), std::string::npos) << log.text;

    // Cleared so that the map's checks cannot pass on the warnings of the save.
    log.text.clear();
    freshWorld();
    std::vector<char> mapBuffer(map.begin(), map.end());
    XmlDocument mapDocument;
    parseXmlDocument(mapDocument, mapBuffer, "Save/CustomBattle/far.xml");
    world->loadMap(&mapDocument, "Save/CustomBattle/far.xml");
    checkEveryObject("Save/CustomBattle/far.xml");
    EXPECT_NE(log.text.find("\"healthAsPercent\" of -1e39 is beyond"), std::string::npos) << log.text;
}
