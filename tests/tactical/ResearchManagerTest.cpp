// The research tree: its file, the active item and queue the game drives each frame, and its save part.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <rapidxml/rapidxml.hpp>
#include <unistd.h>

#include "common/StringId.h"
#include "common/XmlValues.h"
#include "data/AsteroidBaseDefinition.h"
#include "data/DefinitionManager.h"
#include "support/XmlReadBack.h"
#include "tactical/ResearchManager.h"

namespace fs = std::filesystem;
using kvtest::ParsedXml;

namespace {

// Builds one research element from the values given. The object id and the name are derived from
// the id: "b" gives the object id "bHull" and the name "b name", which the lookups below expect.
// Values go in unescaped, so ids must hold no XML special characters.
std::string researchElement(const std::string& type, const std::string& id, int units,
                            const std::string& requirement = "")
{
    std::string text = "<research><researchType attr1=\"" + type + "\"/><researchID attr1=\"" + id +
                       "\"/><objectID attr1=\"" + id + "Hull\"/><researchName attr1=\"" + id +
                       " name\"/><researchUnitsNeeded attr1=\"" + std::to_string(units) + "\"/>";
    // Without a requirement the element is left out altogether, not written empty, so that the
    // item keeps the requirement id 0 that stands for none.
    if (!requirement.empty())
        text += "<requirementID attr1=\"" + requirement + "\"/>";
    return text + "</research>";
}

// Research files written for one test into a folder of its own.
class ResearchFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The process id and the test's name keep test processes running side by side out of each
        // other's folders, which TearDown deletes whole.
        folder = fs::temp_directory_path() /
                 ("kv_research_" + std::to_string(::getpid()) + "_" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(folder);
    }
    void TearDown() override { fs::remove_all(folder); }
    void writeFile(const std::string& name, const std::string& text)
    {
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement and a manager can read it on the next line. Writing the same name again
        // replaces the old text.
        std::ofstream(folder / (name + ".xml")) << text;
    }
    // Writes the text and loads it into a new manager, which the fixture owns. A second call
    // destroys the earlier manager, so pointers taken from it must not be used afterwards.
    ResearchManager* read(const std::string& name, const std::string& text)
    {
        writeFile(name, text);
        manager = std::make_unique<ResearchManager>(hashString("player"), folder.string(), name);
        return manager.get();
    }
    // A chain of three (a -> b -> c) and one on its own (d), 100 units each unless said otherwise.
    ResearchManager* readTree()
    {
        // The order in the file matters: the save part lists its items in this order. Only b and c
        // have a requirement, so a has the dependent b, while c and d have none.
        return read("tree", researchElement("ship_research", "a", 100) + researchElement("ship_research", "b", 150, "a") +
                                researchElement("station_research", "c", 100, "b") +
                                researchElement("station_research", "d", 100));
    }
    // Looks in the fixture's manager, so one must have been read first. An id outside the tree
    // gives null, and most callers use the result without a check: pass only ids that the tree
    // holds.
    Research* item(const std::string& id) const { return manager->findById(hashString(id)); }

    fs::path folder;
    std::unique_ptr<ResearchManager> manager;
};

// Of the six elements in the text three become items, in file order: researchYard, oddKind and
// bare. The one without a type, the one without an id and the one that is not called research are
// passed over without an error.
TEST_F(ResearchFileTest, EveryValueOfAnItemIsReadAndElementsWithoutTypeOrIdAreSkipped)
{
    ResearchManager* research = read("full", R"(<?xml version="1.0"?>
<research>
     <researchType attr1="station_research"/>
     <researchID attr1="researchYard"/>
     <objectID attr1="kvShipyardStation"/>
     <researchName attr1="Shipyard"/>
     <researchText attr1="Slips for large hulls."/>
     <researchUnitsNeeded attr1="150.9"/>
     <requirementID attr1="researchMining"/>
</research>
<research><researchID attr1="noType"/><researchUnitsNeeded attr1="5"/></research>
<research><researchType attr1="ship_research"/><researchName attr1="no id"/></research>
<somethingElse><researchType attr1="ship_research"/><researchID attr1="notAnItem"/></somethingElse>
<research><researchType attr1="Station_Research"/><researchID attr1="oddKind"/><researchUnitsNeeded attr1="0.5"/></research>
<research><researchType attr1="ship_research"/><researchID attr1="bare"/></research>
)");
    const std::vector<Research*>& items = research->getItems();
    ASSERT_EQ(items.size(), 3u);
    const Research& yard = *items[0];
    EXPECT_EQ(yard.kind, RESEARCH_STATION);
    EXPECT_EQ(yard.researchIdText, "researchYard");
    EXPECT_EQ(yard.id, hashString("researchYard"));
    EXPECT_EQ(yard.objectId, hashString("kvShipyardStation"));
    EXPECT_EQ(yard.name, "Shipyard");
    EXPECT_EQ(yard.text, "Slips for large hulls.");
    EXPECT_FLOAT_EQ(yard.unitsNeeded, 150.0f) << "truncated to a whole number";
    EXPECT_EQ(yard.requirementId, hashString("researchMining"));
    EXPECT_FALSE(yard.completed);
    EXPECT_FLOAT_EQ(yard.unitsDone, 0.0f);

    // A keyword of another case is no station research; 0.5 units read as 0 and the item starts done.
    const Research& odd = *items[1];
    EXPECT_EQ(odd.kind, RESEARCH_SHIP);
    EXPECT_FLOAT_EQ(odd.unitsNeeded, 0.0f);
    EXPECT_TRUE(odd.completed);
    const Research& bare = *items[2];
    // An absent object or requirement reads as id 0. Since isResearched(0) is true, an item
    // without a requirement is not held back by one.
    EXPECT_EQ(bare.objectId, 0);
    EXPECT_EQ(bare.requirementId, 0);
    EXPECT_EQ(bare.name, "");
    EXPECT_TRUE(bare.completed) << "no units needed";
    EXPECT_TRUE(research->isResearched(bare.id));
}

// The two failures differ on purpose: a file that is there but cannot be parsed throws, while a
// file that is not there leaves a usable manager with no items, whose lookups answer with N/A,
// null or zero.
TEST_F(ResearchFileTest, AMalformedFileIsRefusedNamingItAndAMissingOneGivesAnEmptyTree)
{
    // The closing tag is spelled differently from the opening one, which the parser must refuse.
    writeFile("broken", "<research><researchType attr1=\"ship_research\"/></reserch>");
    // Only a runtime_error is caught. RapidXML's own parse_error derives straight from
    // std::exception, so it would pass this handler and fail the test: the manager has to turn it
    // into an error that names the file.
    try
    {
        ResearchManager(1, folder.string(), "broken");
        FAIL() << "a malformed research file was read";
    }
    catch (const std::runtime_error& error)
    {
        EXPECT_NE(std::string(error.what()).find("broken.xml"), std::string::npos) << error.what();
    }

    ResearchManager missing(1, folder.string(), "absent");
    EXPECT_TRUE(missing.getItems().empty());
    EXPECT_EQ(missing.getActiveName(), "IDLE");
    EXPECT_FLOAT_EQ(missing.getActivePercent(), 0.0f);
    EXPECT_EQ(missing.nameById(hashString("a")), "N/A");
    EXPECT_EQ(missing.nameOfDependent(hashString("a")), "N/A");
    EXPECT_EQ(missing.findById(hashString("a")), nullptr);
    // Id 0 means no requirement and counts as researched even in an empty tree; a real id that the
    // tree does not hold does not.
    EXPECT_TRUE(missing.isResearched(0));
    EXPECT_FALSE(missing.isResearched(hashString("a")));
    EXPECT_FALSE(missing.update());
}

// The two name lookups run in opposite directions along the chain: nameById gives the item's own
// name, nameOfDependent the name of the item whose requirement is the given id. For a that is b;
// nothing requires c, so the answer is N/A.
TEST_F(ResearchFileTest, NamesRequirementsAndDependentsAreFoundById)
{
    readTree();
    EXPECT_EQ(manager->nameById(hashString("b")), "b name");
    EXPECT_EQ(manager->nameById(item("b")->requirementId), "a name");
    EXPECT_EQ(manager->nameOfDependent(hashString("a")), "b name");
    EXPECT_EQ(manager->nameOfDependent(hashString("c")), "N/A");
    EXPECT_EQ(manager->nameById(hashString("nothing")), "N/A");
    EXPECT_FALSE(manager->isResearched(hashString("a")));
    // Asking is what notices an item past its units.
    item("a")->unitsDone = 101.0f;
    EXPECT_TRUE(manager->isResearched(hashString("a")));
    EXPECT_TRUE(item("a")->completed);
}

// Completion is a strict comparison: with 100 units needed, 100.0 is not enough and 100.5 is. The
// update that completes an item only empties the active place; a later update fills it from the
// queue.
TEST_F(ResearchFileTest, AnItemCompletesOnlyPastItsUnitsAndTheNextStartsOneFrameLater)
{
    readTree();
    manager->enqueue(item("a"));
    manager->enqueue(item("d"));
    manager->addUnits(100.0f);
    EXPECT_FALSE(manager->update()) << "exactly the units needed is not yet done";
    EXPECT_FALSE(item("a")->completed);
    manager->addUnits(0.5f);
    EXPECT_TRUE(manager->update());
    EXPECT_TRUE(item("a")->completed);
    EXPECT_EQ(manager->getActive(), nullptr) << "the next item waits for the next frame";
    manager->addUnits(50.0f); // lost: nothing is active
    // This update moves d from the queue to the active place and returns false, since true is kept
    // for a frame in which an item completes.
    EXPECT_FALSE(manager->update());
    EXPECT_EQ(manager->getActive(), item("d"));
    EXPECT_FLOAT_EQ(item("d")->unitsDone, 0.0f);
    EXPECT_EQ(manager->getActiveName(), "d name");
}

// takeCompleted hands over what has completed since it was last called and empties the list, so
// each completion is seen once. The last call, with no update in between, returns nothing.
TEST_F(ResearchFileTest, CompletionsOnConsecutiveFramesAreTakenOneByOne)
{
    readTree();
    item("d")->unitsDone = 120.0f; // past its units before it was ever active
    manager->enqueue(item("a"));
    manager->addUnits(101.0f);
    ASSERT_TRUE(manager->update());
    EXPECT_EQ(manager->takeCompleted(), std::vector<Research*>{item("a")});
    // With a completed and nothing active, d starts at once, and its 120 of 100 units complete it
    // in the very next update although no units were added for it.
    manager->enqueue(item("d"));
    ASSERT_TRUE(manager->update());
    EXPECT_EQ(manager->takeCompleted(), std::vector<Research*>{item("d")});
    EXPECT_TRUE(manager->takeCompleted().empty());
}

TEST_F(ResearchFileTest, EnqueueAndRemoveLastFollowTheirRules)
{
    readTree();
    item("c")->completed = true;
    manager->enqueue(item("c"));
    EXPECT_EQ(manager->getActive(), nullptr) << "a completed item is not researched again";
    manager->enqueue(item("a"));
    EXPECT_EQ(manager->getActive(), item("a")) << "nothing active: it starts at once";
    EXPECT_TRUE(manager->getQueue().empty());
    // Traced with a active and c completed: a is refused, b is queued, the second b is a
    // duplicate, c is done, d is queued, and a is refused again. That leaves b and d. Note that b
    // is accepted although its requirement a is not completed: enqueue does not check
    // requirements.
    for (const char* again : {"a", "b", "b", "c", "d", "a"})
        manager->enqueue(item(again));
    EXPECT_EQ(manager->getQueue(), (std::vector<Research*>{item("b"), item("d")}));

    manager->addUnits(37.0f);
    // Removal works from the back: first d, then b, and only with the queue empty does it stop the
    // active item. Units already done stay with the item, so a keeps its 37 of 100.
    manager->removeLast();
    EXPECT_EQ(manager->getQueue(), std::vector<Research*>{item("b")});
    manager->removeLast();
    EXPECT_TRUE(manager->getQueue().empty());
    EXPECT_EQ(manager->getActive(), item("a"));
    manager->removeLast();
    EXPECT_EQ(manager->getActive(), nullptr) << "an empty queue: the active item stops";
    EXPECT_FLOAT_EQ(item("a")->unitsDone, 37.0f);
    manager->enqueue(item("a"));
    EXPECT_FLOAT_EQ(manager->getActivePercent(), 37.0f) << "it goes on from where it stopped";
}

// 37 of 150 units is 24.666... percent, shown as 24.67. At 150 of 150 the item shows 100 percent,
// yet completing takes more than the units needed, so 100 percent must not be read as completed.
TEST(ResearchPercent, DoneUnitsAreShownUpToTheNextHundredth)
{
    ResearchManager research(1);
    Research* item = research.addResearch(RESEARCH_SHIP, 1, false);
    item->unitsNeeded = 150.0f;
    item->unitsDone = 37.0f;
    EXPECT_FLOAT_EQ(item->getPercent(), 24.67f);
    // The active percentage belongs to the active item alone. This one already has units done but
    // has not been enqueued, so the answer is still zero.
    EXPECT_FLOAT_EQ(research.getActivePercent(), 0.0f);
    research.enqueue(item);
    EXPECT_FLOAT_EQ(research.getActivePercent(), 24.67f);
    item->unitsDone = 150.0f;
    EXPECT_FLOAT_EQ(item->getPercent(), 100.0f);
    Research* free = research.addResearch(RESEARCH_SHIP, 2, true);
    EXPECT_FLOAT_EQ(free->getPercent(), 100.0f) << "nothing needed is all done, not a division by zero";
}

// Sets up each kind of state the save part can hold: a active with units, b queued with units from
// before, c queued with none, and d completed. The part is compared as text first, then read into
// a second manager.
TEST_F(ResearchFileTest, TheSavePartIsWrittenAsTheTableSaysAndRestoresItemByItem)
{
    readTree();
    item("d")->completed = true;
    item("d")->unitsDone = 100.5f;
    manager->enqueue(item("a"));
    manager->enqueue(item("c"));
    manager->enqueue(item("b"));
    manager->addUnits(12.5f);
    item("b")->unitsDone = 3.0f; // stopped once, queued again

    std::ostringstream written;
    manager->writeSave(written);
    // c has no researchItem although it is queued: only items with units done or completed are
    // written, as the rest follow from the research file. Items stand in tree order, the queue in
    // its own order, c before b. The comparison is exact, so indentation and number format count
    // too.
    const std::string expected = "<research>\n"
                                 "     <researchPath attr1=\"" + folder.string() + "\"/>\n"
                                 "     <researchFile attr1=\"tree\"/>\n"
                                 "     <researchItem>\n"
                                 "          <researchID attr1=\"a\"/>\n"
                                 "          <bCompleted attr1=\"0\"/>\n"
                                 "          <researchUnits attr1=\"12.5\"/>\n"
                                 "     </researchItem>\n"
                                 "     <researchItem>\n"
                                 "          <researchID attr1=\"b\"/>\n"
                                 "          <bCompleted attr1=\"0\"/>\n"
                                 "          <researchUnits attr1=\"3\"/>\n"
                                 "     </researchItem>\n"
                                 "     <researchItem>\n"
                                 "          <researchID attr1=\"d\"/>\n"
                                 "          <bCompleted attr1=\"1\"/>\n"
                                 "          <researchUnits attr1=\"100.5\"/>\n"
                                 "     </researchItem>\n"
                                 "     <activeResearch>\n"
                                 "          <researchID attr1=\"a\"/>\n"
                                 "          <queue>\n"
                                 "               <researchID attr1=\"c\"/>\n"
                                 "               <researchID attr1=\"b\"/>\n"
                                 "          </queue>\n"
                                 "     </activeResearch>\n"
                                 "</research>\n";
    EXPECT_EQ(written.str(), expected);

    ParsedXml saved(written.str());
    // The restored manager first reads the tree from its file; readSave then adds the saved state
    // to those items, matched by id.
    ResearchManager restored(hashString("player"), folder.string(), "tree");
    restored.readSave(saved.document.first_node("research"));
    // The two managers hold separate items, so pointers from one never equal those from the other.
    // Expected items must be looked up in the restored tree.
    auto restoredItem = [&restored](const char* id) { return restored.findById(hashString(id)); };
    EXPECT_EQ(restored.getActive(), restoredItem("a"));
    EXPECT_EQ(restored.getQueue(), (std::vector<Research*>{restoredItem("c"), restoredItem("b")}));
    for (const char* id : {"a", "b", "c", "d"})
    {
        SCOPED_TRACE(id);
        EXPECT_FLOAT_EQ(restoredItem(id)->unitsDone, item(id)->unitsDone);
        EXPECT_EQ(restoredItem(id)->completed, item(id)->completed);
    }

    // Idle with nothing done: only the head of the part.
    ResearchManager idle(hashString("player"), folder.string(), "tree");
    std::ostringstream bare;
    idle.writeSave(bare);
    EXPECT_EQ(bare.str(), "<research>\n     <researchPath attr1=\"" + folder.string() +
                              "\"/>\n     <researchFile attr1=\"tree\"/>\n</research>\n");
}

// The item free needs 0 units and so is completed as soon as the file is read. It serves to show
// that a save cannot undo that.
TEST_F(ResearchFileTest, ARestoreFollowsEnqueueRulesAndNeverTakesBackACompletion)
{
    writeFile("tree", researchElement("ship_research", "a", 100) + researchElement("ship_research", "b", 100) +
                          researchElement("ship_research", "c", 100) + researchElement("ship_research", "free", 0));
    struct Case
    {
        const char* what;
        std::string saved;
        // The id of the item expected to be active after the restore, or null when none should be.
        const char* active;
        std::vector<const char*> queue;
    };
    const std::string doneA = "<researchItem><researchID attr1=\"a\"/><bCompleted attr1=\"1\"/>"
                              "<researchUnits attr1=\"101\"/></researchItem>";
    // In the first case b is active, so its queue entry is dropped, as are the second c and the id
    // not in the tree: only c waits. In the second and third, a is completed, with 101 of 100
    // units, so it can neither be active nor wait. In the last, the saved 0 does not reopen free,
    // which leaves nothing to start.
    const std::vector<Case> cases = {
        {"duplicates and the active item in the queue",
         "<activeResearch><researchID attr1=\"b\"/><queue><researchID attr1=\"c\"/><researchID attr1=\"b\"/>"
         "<researchID attr1=\"c\"/><researchID attr1=\"unknown\"/></queue></activeResearch>",
         "b", {"c"}},
        {"a completed item named active: the first waiting one starts",
         doneA + "<activeResearch><researchID attr1=\"a\"/><queue><researchID attr1=\"b\"/>"
                 "<researchID attr1=\"c\"/></queue></activeResearch>",
         "b", {"c"}},
        {"completed items in the queue",
         doneA + "<activeResearch><researchID attr1=\"c\"/><queue><researchID attr1=\"a\"/>"
                 "<researchID attr1=\"free\"/><researchID attr1=\"b\"/></queue></activeResearch>",
         "c", {"b"}},
        {"an item done from the start saved as not done, then named active",
         "<researchItem><researchID attr1=\"free\"/><bCompleted attr1=\"0\"/><researchUnits attr1=\"0\"/>"
         "</researchItem><activeResearch><researchID attr1=\"free\"/></activeResearch>",
         nullptr, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        ParsedXml saved("<research>" + c.saved + "</research>");
        // Each case gets a fresh manager, since completions and queue entries from one case would
        // change what the next one accepts.
        ResearchManager research(1, folder.string(), "tree");
        research.readSave(saved.document.first_node("research"));
        // Checked with no update in between: when the saved active item is refused, the restore
        // itself starts the first waiting one.
        EXPECT_EQ(research.getActive(), c.active ? research.findById(hashString(c.active)) : nullptr);
        std::vector<Research*> queue;
        for (const char* id : c.queue)
            queue.push_back(research.findById(hashString(id)));
        EXPECT_EQ(research.getQueue(), queue);
        EXPECT_TRUE(research.findById(hashString("free"))->completed);
    }
}

// A plain name is a single file name: letters, digits, hyphens and spaces pass, while separators
// of either kind, a drive colon, a parent step and an empty name do not.
TEST(ResearchNames, OnlyPlainNamesInTheGamesMapFoldersAreRead)
{
    struct Case
    {
        const char* name;
        // The expected answer; the second loop uses it for isMapFolder as well.
        bool plain;
    };
    for (const Case& c : std::vector<Case>{{"palmResearch", true},
                                           {"01-belt research", true},
                                           {"", false},
                                           {"../palmResearch", false},
                                           {"..", false},
                                           {"Ships/kvCruiser", false},
                                           {"Ships\\kvCruiser", false},
                                           {"C:palm", false},
                                           {"/etc/passwd", false}})
        EXPECT_EQ(ResearchManager::isPlainName(c.name), c.plain) << c.name;
    // Either slash and a trailing one are accepted. Being under Data is not enough, as Data/Ships
    // shows, and a parent step is refused even after a valid folder.
    for (const Case& c : std::vector<Case>{{"Data/MainGame", true},
                                           {"Data\\MainGame", true},
                                           {"Data/Tutorials/", true},
                                           {"Data/InstantAction", true},
                                           {"Save/CustomBattle", true},
                                           {"Data/Ships", false},
                                           {"Data/MainGame/..", false},
                                           {"/tmp", false},
                                           {"", false}})
        EXPECT_EQ(ResearchManager::isMapFolder(c.name), c.plain) << c.name;
}

TEST(ShippedResearch, TheFirstMapsTreeUnlocksRealClassesTheMapDoesNotGiveAtTheStart)
{
    DefinitionManager definitions;
    // The path is relative, so the test has to run from the directory that holds Data.
    ResearchManager research(hashString("player"), "Data/MainGame", "palmResearch");
    const std::vector<Research*>& items = research.getItems();
    // A missing file gives an empty tree and no error, so without this check the loop below would
    // have nothing to test.
    ASSERT_GE(items.size(), 6u);
    const AsteroidBaseDefinition* base = definitions.getAsteroidBase(hashString("kvAsteroidBase"));
    ASSERT_NE(base, nullptr);
    const std::vector<int>& givenShips = base->buildInfo.shipBuildList;
    int ships = 0;
    int stations = 0;
    int chained = 0;
    for (const Research* item : items)
    {
        SCOPED_TRACE(item->researchIdText);
        EXPECT_FALSE(item->name.empty());
        EXPECT_FALSE(item->text.empty());
        // An item that needs less than one whole unit would start completed and leave the player
        // nothing to research.
        EXPECT_FALSE(item->completed);
        // At most ten minutes for a base of the map's 40 crew with half of them researching.
        EXPECT_LE(item->unitsNeeded, 200.0f);
        if (item->kind == RESEARCH_SHIP)
        {
            ++ships;
            EXPECT_NE(definitions.getShip(item->objectId), nullptr);
            // A ship the base can already build at the start would make its research pointless.
            EXPECT_EQ(std::count(givenShips.begin(), givenShips.end(), item->objectId), 0);
        }
        else
        {
            ++stations;
            EXPECT_EQ(item->kind, RESEARCH_STATION);
            EXPECT_NE(definitions.getStation(item->objectId), nullptr);
        }
        if (item->requirementId != 0)
        {
            ++chained;
            // An id that is not in the tree never counts as researched, so a mistyped requirement
            // could not be met.
            EXPECT_NE(research.findById(item->requirementId), nullptr) << "the requirement is in the tree";
        }
    }
    EXPECT_GE(ships, 2);
    EXPECT_GE(stations, 2);
    EXPECT_GE(chained, 3);
}

} // namespace
