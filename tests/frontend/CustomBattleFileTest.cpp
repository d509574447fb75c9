// The custom-battle map file: the file as written (default names, the sun-keep line, the angle
// threshold), a map read back object by object with its links, the settings it carries, and the
// failures that must never lose the map being edited.
#include <filesystem>

#include <OgreSceneNode.h>

#include "data/AsteroidBaseDefinition.h"
#include "data/AsteroidDefinition.h"
#include "data/GateDefinition.h"
#include "data/PlanetDefinition.h"
#include "data/ShipDefinition.h"
#include "data/StationDefinition.h"
#include "data/SunDefinition.h"
#include "common/Files.h"
#include "frontend/CustomBattleFile.h"
#include "frontend/EditorTestSupport.h"
#include "frontend/FrontendTestSupport.h"
#include "ships/Ship.h"
#include "ships/Station.h"
#include "world/WorldManager.h"

namespace {

// Starts both the expected text of a written map and the maps that the tests write by hand through
// map().
const char* const DECLARATION = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n";

// Holds what the tests share: a scratch folder, the CustomBattleFile working in it, the view to be
// saved, and the result and error of the last call. Placed objects belong to the base fixture's
// list, while objects read back are raw pointers that this class must delete.
class CustomBattleFileTest : public kvtest::EditorFixture
{
protected:
    // The objects read back are deleted before the base fixture takes down what it set up, and the
    // list is cleared so that no deleted pointer stays in it.
    void TearDown() override
    {
        for (Object* object : loaded.objects)
            delete object;
        loaded.objects.clear();
        EditorFixture::TearDown();
    }

    // Lends out plain pointers in the order of placing; the smart pointers in objects keep
    // ownership. The order matters, because sections are written and default names counted in it.
    std::vector<Object*> list() const
    {
        std::vector<Object*> raw;
        for (const auto& object : objects)
            raw.push_back(object.get());
        return raw;
    }
    bool write(const std::string& name)
    {
        // Clearing first means that any text found in error afterwards comes from this call. The
        // current view is saved along with the objects.
        error.clear();
        return file.writeMap(name, list(), view, error);
    }
    bool read(const std::string& name)
    {
        // Frees the objects of the previous read, which nothing else owns, before readMap fills
        // loaded again.
        for (Object* object : loaded.objects)
            delete object;
        error.clear();
        return file.readMap(name, this, loaded, error);
    }
    // A map has no single root element. Its settings and objects stand side by side after the
    // declaration, so the body is simply appended.
    std::string map(const char* body) const { return std::string(DECLARATION) + body; }

    // Must stay above file, because members are initialised in the order of declaration and file
    // takes its path from this folder.
    kvtest::ScratchFolder folder;
    CustomBattleFile file{folder.path()};
    CustomBattleView view;
    LoadedCustomBattle loaded;
    std::string error;
};

// Saving gives unnamed objects a name and stores it in the object itself: the definition's name,
// then IA and the number of objects of the same kind before it. The two gates become IA0 and IA1,
// and the sun and sun keep placed before them do not count.
TEST_F(CustomBattleFileTest, TheWrittenFileNamesUnnamedObjectsAndWritesOnlyAnglesBeyondAHundredth)
{
    auto* sun = place<Sun_Object>(definitions().getSun(id("sunEmber")), Ogre::Vector3(0, 0, 0));
    auto* firstGate = place<Gate_Object>(definitions().getGate(id("gate")), Ogre::Vector3(100, 0, 0));
    // A sun keep is not written as a section with an id and position but as the single bHasSunKeep
    // line, at its place in the list between the two gates.
    keep(new SunKeep_Object(this))->setPosition(Ogre::Vector3::ZERO);
    auto* secondGate = place<Gate_Object>(definitions().getGate(id("gate")), Ogre::Vector3(-100, 0, 5));
    // An angle is written only if its size is greater than 0.01. The first gate sits exactly on
    // the limit in both directions and gets no angle lines; the second, at 0.02 and -0.02, gets
    // yaw and roll but no pitch, which is still 0.
    firstGate->yaw = 0.01f;
    firstGate->pitch = -0.01f;
    secondGate->yaw = 0.02f;
    secondGate->roll = -0.02f;
    view.lightPosition = Ogre::Vector3(1, 2, 3);
    view.cameraPosition = Ogre::Vector3(4, 5, 6);
    // Ogre's constructor takes w first, so this is w 0 and x 1, as the last expected line shows.
    view.cameraOrientation = Ogre::Quaternion(0, 1, 0, 0);

    ASSERT_TRUE(write("golden")) << error;
    EXPECT_EQ(sun->name, "Unknown Ember IA0");
    EXPECT_EQ(firstGate->name, "Jump Gate IA0");
    EXPECT_EQ(secondGate->name, "Jump Gate IA1");
    // The text is compared whole, so order, indentation and number format are all fixed by it:
    // light position, settings, objects in list order, camera last. The settings are the defaults,
    // since no map was loaded and no golden.xml existed before the first save.
    const std::string expected = std::string(DECLARATION) +
        "<lightPosition x=\"1\" y=\"2\" z=\"3\"/>\n"
        "<mainDiffuse x=\"1\" y=\"1\" z=\"1\"/>\n"
        "<tacticalDiffuse x=\"1\" y=\"1\" z=\"1\"/>\n"
        "<mainAmbient x=\"0.2\" y=\"0.2\" z=\"0.2\"/>\n"
        "<tacticalAmbient x=\"0.2\" y=\"0.2\" z=\"0.2\"/>\n"
        "<shipModeBackground attr1=\"Space/Blue_Space\"/>\n"
        "<tacticalBackground attr1=\"Tactical/Background\"/>\n"
        "<sun_Object>\n"
        "     <objectID attr1=\"sunEmber\"/>\n"
        "     <name attr1=\"Unknown Ember IA0\"/>\n"
        "     <orientation w=\"1\" x=\"0\" y=\"0\" z=\"0\"/>\n"
        "     <position x=\"0\" y=\"0\" z=\"0\"/>\n"
        "     <faction attr1=\"none\"/>\n"
        "     <healthAsPercent attr1=\"1\"/>\n"
        "</sun_Object>\n"
        "<gate_Object>\n"
        "     <objectID attr1=\"gate\"/>\n"
        "     <name attr1=\"Jump Gate IA0\"/>\n"
        "     <orientation w=\"1\" x=\"0\" y=\"0\" z=\"0\"/>\n"
        "     <position x=\"100\" y=\"0\" z=\"0\"/>\n"
        "     <faction attr1=\"none\"/>\n"
        "     <healthAsPercent attr1=\"1\"/>\n"
        "</gate_Object>\n"
        "<bHasSunKeep attr1=\"1\"/>\n"
        "<gate_Object>\n"
        "     <objectID attr1=\"gate\"/>\n"
        "     <name attr1=\"Jump Gate IA1\"/>\n"
        "     <orientation w=\"1\" x=\"0\" y=\"0\" z=\"0\"/>\n"
        "     <position x=\"-100\" y=\"0\" z=\"5\"/>\n"
        "     <faction attr1=\"none\"/>\n"
        "     <yaw attr1=\"0.02\"/>\n"
        "     <roll attr1=\"-0.02\"/>\n"
        "     <healthAsPercent attr1=\"1\"/>\n"
        "</gate_Object>\n"
        "<cameraPosition x=\"4\" y=\"5\" z=\"6\"/>\n"
        "<cameraOrientation w=\"0\" x=\"1\" y=\"0\" z=\"0\"/>\n";
    EXPECT_EQ(folder.read("golden.xml"), expected);

    // Saved again, the names stay and the file is the same.
    ASSERT_TRUE(write("golden")) << error;
    EXPECT_EQ(folder.read("golden.xml"), expected);
    // A name counts the objects of its kind before it, named or not.
    auto* thirdGate = place<Gate_Object>(definitions().getGate(id("gate")), Ogre::Vector3(0, 0, 900));
    // The first gate loses its generated name, yet the new gate still becomes IA2. Counting only
    // generated names would give it IA1, which the second gate already has.
    firstGate->name = "Home";
    ASSERT_TRUE(write("golden")) << error;
    EXPECT_EQ(thirdGate->name, "Jump Gate IA2");
}

// Sets values that differ from the defaults, saves, reads back and compares. The objects are
// placed in another order than the one they return in, so the indices used below also check the
// sorting by kind.
TEST_F(CustomBattleFileTest, AMapReadsBackObjectByObjectWithItsLinksAndKindValues)
{
    const Ogre::Quaternion turned(Ogre::Degree(40), Ogre::Vector3::UNIT_Y);
    auto* base = place<AsteroidBase_Object>(definitions().getAsteroidBase(id("kvAsteroidBase")), Ogre::Vector3(1, 2, 3));
    base->setFaction(id("syndicate"));
    base->maxAttackShips = 4;
    base->aiShipTimer = 30.5f;
    base->aiStationTimer = 60.25f;
    base->startingCrew = 120;
    base->bIsActive = false;
    // Links are pointers in memory but names in the file. The base is named by hand here, and the
    // station that the player targets gets its name from the save.
    base->name = "Rock";
    auto* station = place<Station_Object>(definitions().getStation(id("kvDefenseStation")), Ogre::Vector3(4, 5, 6));
    station->setFaction(id("syndicate"));
    station->parent = base;
    station->bIsActive = false;
    station->node->setOrientation(turned);
    auto* player = place<Ship_Object>(definitions().getShip(id("kvCorvette")), Ogre::Vector3(7, 8, 9));
    player->setFaction(id("player"));
    // The setter is used and not the bare flag, because a starting ship also has a marker node,
    // which is checked after reading.
    player->setPlayerShip(true);
    player->bCommandShip = true;
    player->target = station;
    player->healthAsPercent = 0.4f;
    player->bMustSurvive = true;
    player->yaw = 10.0f;
    player->pitch = -20.0f;
    player->roll = 30.0f;
    player->momentumVector = Ogre::Vector3(1, 0, -1);
    auto* rock = place<Asteroid_Object>(definitions().getAsteroid(id("asteroidSmall")), Ogre::Vector3(-5, 0, 0));
    auto* planet = place<Planet_Object>(definitions().getPlanet(id("planetRock")), Ogre::Vector3(9000, 0, 0));
    view.lightPosition = Ogre::Vector3(-7, 0, 70);

    ASSERT_TRUE(write("round")) << error;
    ASSERT_TRUE(read("round")) << error;
    EXPECT_EQ(loaded.lightPosition, view.lightPosition);

    // Suns, planets, asteroid bases, stations, gates, ships, asteroids.
    ASSERT_EQ(loaded.objects.size(), 5u);
    // dynamic_cast gives null for an object of another kind, so the check of all five pointers
    // below must come before any of them is used.
    auto* planetBack = dynamic_cast<Planet_Object*>(loaded.objects[0]);
    auto* baseBack = dynamic_cast<AsteroidBase_Object*>(loaded.objects[1]);
    auto* stationBack = dynamic_cast<Station_Object*>(loaded.objects[2]);
    auto* playerBack = dynamic_cast<Ship_Object*>(loaded.objects[3]);
    auto* rockBack = dynamic_cast<Asteroid_Object*>(loaded.objects[4]);
    ASSERT_TRUE(planetBack && baseBack && stationBack && playerBack && rockBack);

    const std::pair<Object*, Object*> pairs[] = {
        {planet, planetBack}, {base, baseBack}, {station, stationBack}, {player, playerBack}, {rock, rockBack}};
    for (const auto& [original, back] : pairs)
    {
        // Puts the object's name into failure messages, as the same checks run for all five pairs.
        SCOPED_TRACE(original->name);
        EXPECT_EQ(back->name, original->name);
        EXPECT_EQ(back->definitionId, original->definitionId);
        // The default faction is written by its text id and comes back as that: the same definition.
        EXPECT_EQ(definitions().getFaction(back->faction), definitions().getFaction(original->faction));
        // Positions and orientations pass through decimal text, so they are compared with a small
        // tolerance and not bit for bit.
        EXPECT_TRUE(back->getPosition().positionEquals(original->getPosition(), 1e-4f));
        EXPECT_TRUE(back->node->getOrientation().equals(original->node->getOrientation(), Ogre::Degree(0.01f)));
    }
    // The scale is that of the planet's definition, found again through the id in the file.
    EXPECT_EQ(planetBack->node->getScale().x, definitions().getPlanet(id("planetRock"))->scale);
    EXPECT_EQ(baseBack->maxAttackShips, 4);
    EXPECT_FLOAT_EQ(baseBack->aiShipTimer, 30.5f);
    EXPECT_FLOAT_EQ(baseBack->aiStationTimer, 60.25f);
    EXPECT_EQ(baseBack->startingCrew, 120);
    EXPECT_FALSE(baseBack->bIsActive);
    // The link must lead to the newly read base, not to the one that was placed; the player's
    // target below follows the same rule.
    EXPECT_EQ(stationBack->parent, baseBack);
    EXPECT_FALSE(stationBack->bIsActive);
    EXPECT_TRUE(playerBack->bPlayerShip);
    EXPECT_NE(playerBack->playerMarkerNode, nullptr) << "the starting-ship sign comes back with the flag";
    EXPECT_TRUE(playerBack->bCommandShip);
    EXPECT_EQ(playerBack->target, stationBack);
    EXPECT_FLOAT_EQ(playerBack->healthAsPercent, 0.4f);
    EXPECT_TRUE(playerBack->bMustSurvive);
    EXPECT_FLOAT_EQ(playerBack->yaw, 10.0f);
    EXPECT_FLOAT_EQ(playerBack->pitch, -20.0f);
    EXPECT_FLOAT_EQ(playerBack->roll, 30.0f);
    EXPECT_EQ(playerBack->momentumVector, Ogre::Vector3(1, 0, -1));
    // What was left at its default reads back as its default: full health is 1 or more.
    EXPECT_TRUE(stationBack->bMustSurvive == false && stationBack->healthAsPercent >= 1.0f);
    EXPECT_TRUE(rockBack->momentumVector == Ogre::Vector3::ZERO);
}

// The editor's file is read by the game's own loader as well, so a change to the format on one
// side only is caught here. Names, types, positions and factions must match what was placed.
TEST_F(CustomBattleFileTest, TheGamesMapLoaderBuildsTheSameObjectsFromTheWrittenFile)
{
    auto* sun = place<Sun_Object>(definitions().getSun(id("sunKelvar")), Ogre::Vector3(0, 0, 0));
    keep(new SunKeep_Object(this))->setPosition(Ogre::Vector3::ZERO);
    auto* base = place<AsteroidBase_Object>(definitions().getAsteroidBase(id("kvAsteroidBase")), Ogre::Vector3(3000, 0, 0));
    base->setFaction(id("player"));
    auto* station = place<Station_Object>(definitions().getStation(id("kvDefenseStation")), Ogre::Vector3(3000, 0, 400));
    station->setFaction(id("player"));
    station->parent = base;
    auto* player = place<Ship_Object>(definitions().getShip(id("kvCorvette")), Ogre::Vector3(2500, 10, -300));
    player->setFaction(id("player"));
    player->setPlayerShip(true);
    player->healthAsPercent = 0.4f;
    auto* enemy = place<Ship_Object>(definitions().getShip(id("kvFighter")), Ogre::Vector3(-4000, 0, 0));
    enemy->setFaction(id("pirates"));
    enemy->target = station;
    auto* gate = place<Gate_Object>(definitions().getGate(id("gate")), Ogre::Vector3(0, 0, 8000));
    // None of the objects was named above. The save names them, and those names are the keys by
    // which the loop below finds the game's objects.
    ASSERT_TRUE(write("played")) << error;

    auto& engine = kvtest::HeadlessEngine::get();
    Ogre::SceneManager* gameScene = engine.createScene("CustomBattleGame");
    Ogre::SceneManager* tacticalScene = engine.createScene("CustomBattleTactical");
    {
        // The world lives in a block of its own so that it is destroyed before the two scenes it
        // was built on.
        WorldManager world(gameScene, tacticalScene, nullptr);
        std::vector<char> buffer = readTextFile(folder.path(), "played.xml");
        XmlDocument document;
        parseXmlDocument(document, buffer, "played.xml");
        ASSERT_TRUE(world.loadMap(&document, "played.xml"));

        // The sun keep has no place in the loop below, which compares named objects, so its
        // presence is checked separately.
        EXPECT_NE(world.getSunKeep(), nullptr);
        for (Object* placed : std::initializer_list<Object*>{sun, base, station, player, enemy, gate})
        {
            SCOPED_TRACE(placed->name);
            // Suns are not among the objects found by name.
            PhysicalObject* made = placed == sun ? (world.getSuns().empty() ? nullptr : world.getSuns().front())
                                                 : world.findObjectByName(placed->name);
            ASSERT_NE(made, nullptr);
            EXPECT_EQ(made->getName(), placed->name);
            EXPECT_EQ(made->getType(), placed->typeCode);
            EXPECT_TRUE(made->getPosition().positionEquals(placed->getPosition(), 1e-3f)) << made->getPosition();
            EXPECT_EQ(made->getFactionID(), placed->faction);
        }
        // The lookup returns the general object type, so a cast is needed to reach what only ships
        // have. Despite its name, healthAsPercent is a fraction: 0.4 is saved and 0.4 must arrive.
        auto* playerShip = dynamic_cast<Ship*>(world.findObjectByName(player->name));
        ASSERT_NE(playerShip, nullptr);
        EXPECT_TRUE(playerShip->isPlayerShip());
        EXPECT_NEAR(playerShip->getHealthFraction(), 0.4f, 1e-4f);
        auto* stationMade = dynamic_cast<Station*>(world.findObjectByName(station->name));
        ASSERT_NE(stationMade, nullptr);
        // The game's station keeps its parent base by name, where the editor's object holds a
        // pointer.
        EXPECT_EQ(stationMade->getParentBaseName(), base->name);
    }
    // Both scenes come from the shared engine, so the test has to give them back itself, and only
    // after the world is gone.
    engine.destroyScene(gameScene);
    engine.destroyScene(tacticalScene);
}

// The file mixes its kinds: ship, sun, station, ship, sun keep. They come back as sun keep, sun
// and then the two ships in file order, even though the keep is the last line.
TEST_F(CustomBattleFileTest, InterleavedSectionsReadBackByKindAndLinksTakeTheFirstOfANameElseNone)
{
    // Two objects are called Twin. Ship A's target resolves to the sun, which comes first in the
    // loaded list, and a target that matches no name, such as Nobody, becomes null without failing
    // the read.
    folder.write("mixed.xml", map(
        "<ship_Object><objectID attr1=\"kvCorvette\"/><name attr1=\"A\"/><target attr1=\"Twin\"/>"
        "<displayName attr1=\"Alpha\"/></ship_Object>"
        "<sun_Object><objectID attr1=\"sunEmber\"/><name attr1=\"Twin\"/></sun_Object>"
        "<station_Object><objectID attr1=\"nothing\"/><name attr1=\"Lost\"/></station_Object>"
        "<ship_Object><objectID attr1=\"kvFighter\"/><name attr1=\"Twin\"/><target attr1=\"Nobody\"/></ship_Object>"
        "<bHasSunKeep attr1=\"1\"/>"));
    ASSERT_TRUE(read("mixed")) << error;
    ASSERT_EQ(loaded.objects.size(), 4u) << "the station of no definition is skipped";
    EXPECT_NE(dynamic_cast<SunKeep_Object*>(loaded.objects[0]), nullptr);
    EXPECT_NE(dynamic_cast<Sun_Object*>(loaded.objects[1]), nullptr);
    auto* first = dynamic_cast<Ship_Object*>(loaded.objects[2]);
    auto* second = dynamic_cast<Ship_Object*>(loaded.objects[3]);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->name, "A");
    EXPECT_EQ(first->displayName, "Alpha");
    EXPECT_EQ(second->name, "Twin");
    EXPECT_EQ(first->target, loaded.objects[1]) << "the sun is the first object called Twin";
    EXPECT_EQ(second->target, nullptr);
}

TEST_F(CustomBattleFileTest, SettingsAreReadUnderBothNamesAndKeptWhereverTheLoadedMapIsSaved)
{
    folder.write("old.xml", map(
        "<mainLightColor x=\"0.5\" y=\"0.6\" z=\"0.7\"/><tacticalLightColor x=\"0.1\" y=\"0.2\" z=\"0.3\"/>"
        "<mainAmbientColor x=\"0.4\" y=\"0.4\" z=\"0.4\"/><tacticalAmbient x=\"0.3\" y=\"0.3\" z=\"0.3\"/>"
        "<tacticalAmbientColor x=\"0.9\" y=\"0.9\" z=\"0.9\"/>"
        "<shipModeBackground attr1=\"Space/Red\"/><tacticalBackground attr1=\"Tactical/Grid\"/>"
        "<bNoTactical attr1=\"1\"/><bNoShipChange attr1=\"1\"/><researchFile attr1=\"research\"/>"));
    ASSERT_TRUE(read("old")) << error;
    // This is a reference into loaded, not a copy. It stays good for the comparisons below because
    // the test reads no further map.
    const CustomBattleSettings& settings = loaded.settings;
    EXPECT_EQ(settings.mainDiffuse, Ogre::Vector3(0.5f, 0.6f, 0.7f));
    EXPECT_EQ(settings.tacticalDiffuse, Ogre::Vector3(0.1f, 0.2f, 0.3f));
    EXPECT_EQ(settings.mainAmbient, Ogre::Vector3(0.4f, 0.4f, 0.4f));
    EXPECT_EQ(settings.tacticalAmbient, Ogre::Vector3(0.3f, 0.3f, 0.3f)) << "the written name wins";
    EXPECT_EQ(settings.shipModeBackground, "Space/Red");
    EXPECT_EQ(settings.tacticalBackground, "Tactical/Grid");
    EXPECT_TRUE(settings.bNoTactical);
    EXPECT_TRUE(settings.bNoShipChange);
    EXPECT_EQ(settings.researchFile, "research");

    // Saved under a new name, the loaded map keeps them, written under the names they are read by.
    ASSERT_TRUE(write("copy")) << error;
    kvtest::TextDocument copy(folder.read("copy.xml"));
    EXPECT_EQ(readCustomBattleSettings(copy.top()), settings);
    EXPECT_NE(copy.first("mainDiffuse"), nullptr);
    EXPECT_NE(copy.first("bNoShipChange"), nullptr);

    // A new map saved over that file takes its settings; over no file, the defaults.
    file.resetSettings();
    ASSERT_TRUE(write("copy")) << error;
    kvtest::TextDocument again(folder.read("copy.xml"));
    EXPECT_EQ(readCustomBattleSettings(again.top()), settings);
    ASSERT_TRUE(write("fresh")) << error;
    kvtest::TextDocument fresh(folder.read("fresh.xml"));
    EXPECT_EQ(readCustomBattleSettings(fresh.top()), CustomBattleSettings());
}

// The ship section is never closed. Loading then fails as a whole: the error names the map and no
// objects are handed over. A file that does not exist is reported in the same way.
TEST_F(CustomBattleFileTest, AMalformedFileIsRefusedOnLoadingAndReplacedWithDefaultsOnSaving)
{
    folder.write("broken.xml", map("<mainDiffuse x=\"0.5\" y=\"0.5\" z=\"0.5\"/><ship_Object><name attr1=\"A\"/>"));
    EXPECT_FALSE(read("broken"));
    EXPECT_NE(error.find("broken"), std::string::npos) << error;
    EXPECT_TRUE(loaded.objects.empty());
    EXPECT_FALSE(read("missing"));
    EXPECT_NE(error.find("missing"), std::string::npos) << error;

    place<Gate_Object>(definitions().getGate(id("gate")), Ogre::Vector3::ZERO);
    // Starts listening before the save, because the file that could not be read is mentioned only
    // in the log; the write itself still succeeds.
    kvtest::LogLines log;
    ASSERT_TRUE(write("broken")) << error;
    EXPECT_TRUE(log.has("broken.xml")) << log.text;
    kvtest::TextDocument saved(folder.read("broken.xml"));
    // The mainDiffuse of 0.5 in front of the broken part is not rescued. The settings fall back to
    // the defaults together, and the new gate is saved.
    EXPECT_EQ(readCustomBattleSettings(saved.top()), CustomBattleSettings());
    EXPECT_NE(saved.first("gate_Object"), nullptr);
}

// Covers a folder that cannot be made, a file that cannot be replaced and names that are refused.
// After the failed writes, the placed gate and the earlier map must be unchanged.
TEST_F(CustomBattleFileTest, AMapThatCannotBeWrittenIsReportedAndNothingIsLost)
{
    auto* gate = place<Gate_Object>(definitions().getGate(id("gate")), Ogre::Vector3(1, 0, 0));
    // The folder cannot be made: a file stands where it would go.
    folder.write("blocked", "not a folder");
    // Uses its own CustomBattleFile, whose folder would lie beneath a plain file. The write helper
    // works on the fixture's file, so error is cleared by hand here.
    CustomBattleFile blocked(folder.path() + "/blocked/CustomBattle");
    error.clear();
    EXPECT_FALSE(blocked.writeMap("lost", list(), view, error));
    EXPECT_NE(error.find("lost"), std::string::npos) << error;

    // The file cannot be replaced: the earlier map stays as it was.
    ASSERT_TRUE(write("kept")) << error;
    const std::string before = folder.read("kept.xml");
    // A directory with something in it stands at taken.xml, so no file can take its place and the
    // save has to report failure.
    std::filesystem::create_directories(folder.path() + "/taken.xml/inside");
    EXPECT_FALSE(write("taken"));
    EXPECT_NE(error.find("taken"), std::string::npos) << error;
    EXPECT_EQ(folder.read("kept.xml"), before);
    EXPECT_EQ(gate->getPosition(), Ogre::Vector3(1, 0, 0));
    EXPECT_EQ(objects.size(), 1u);

    // An empty name writes nothing and is no failure; a name that is not a plain file name is refused.
    EXPECT_TRUE(write(""));
    // Refused are path separators, dots, names of blanks only, control characters and a name of 65
    // characters, one over the limit. Each refusal must also leave a message in error.
    for (const std::string& unsafe :
         std::vector<std::string>{"../escape", "a/b", "dot.name", "   ", "tab\tname", std::string(65, 'a')})
    {
        EXPECT_FALSE(write(unsafe)) << unsafe;
        EXPECT_FALSE(error.empty()) << unsafe;
    }
    // Exactly 64 characters is still accepted, and the next line shows that spaces, digits,
    // hyphens and underscores are allowed.
    EXPECT_TRUE(write(std::string(64, 'a') + "")) << error;
    EXPECT_TRUE(write("Battle of Vesper-2_b")) << error;
    // The three maps are kept, the name of 64 letters and the battle name. The directory taken.xml
    // and the plain file blocked are not counted, and the empty name and the refused ones left
    // nothing behind.
    EXPECT_EQ(file.listMaps().size(), 3u);
}

} // namespace
