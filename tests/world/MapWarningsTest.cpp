// A map or custom battle that names what the game lacks: each element that makes no object is skipped
// with a warning that names the file and the id, as the data files' own warnings do.
#include <string>
#include <vector>

#include <OgreLog.h>
#include <OgreLogManager.h>
#include <gtest/gtest.h>

#include "WorldFixture.h"
#include "common/XmlValues.h"
#include "world/WorldManager.h"
#include "support/LogLines.h"

using namespace worldtest;

namespace {

using kvtest::LogLines;

// The first line of the log holding every part; "" when none does.
std::string lineWith(const LogLines& log, const std::vector<std::string>& parts)
{
    // All parts have to be in one and the same line, in any order. Parts spread over several lines
    // do not count, so a warning must name the file and the id together.
    for (const std::string& line : log.lines)
    {
        bool all = true;
        for (const std::string& part : parts)
            all = all && line.find(part) != std::string::npos;
        if (all)
            return line;
    }
    return std::string();
}

// Nothing is read from this path. The text comes from the test, and the name is only passed along
// so that the warnings can be checked for it.
const char* const FILE_NAME = "Save/CustomBattle/kvBroken.xml";

class MapWarningsTest : public WorldFixture
{
protected:
    void SetUp() override
    {
        gameDefinitions();
        addGeneratedMeshes();
        WorldFixture::SetUp();
    }
    void load(const std::string& text)
    {
        // A writable copy ended by a null character. It is declared before the document and so
        // destroyed after it, which keeps the text alive as long as the document is.
        std::vector<char> buffer(text.begin(), text.end());
        buffer.push_back('\0');
        XmlDocument document;
        parseXmlDocument(document, buffer, FILE_NAME);
        world->loadMap(&document, FILE_NAME);
    }
};

TEST_F(MapWarningsTest, AnElementWhoseIdMakesNothingIsSkippedWithTheFileAndTheId)
{
    const std::vector<std::string> kinds = {"sun", "planet", "asteroidBase", "station", "gate",
                                            "ship", "asteroid", "debris", "cargoPod"};
    for (const std::string& kind : kinds)
    {
        SCOPED_TRACE(kind);
        const std::string element = kind + "_Object";
        // A new collector for each kind, so a warning about an earlier kind cannot satisfy the
        // checks.
        LogLines log;
        // Two elements of the same kind: the first has an id that no definition has, the second
        // has no objectID at all.
        load("<" + element + "><name attr1=\"Unknown " + kind + "\"/><objectID attr1=\"kvNoSuch" + kind +
             "\"/><position x=\"0\" y=\"0\" z=\"0\"/></" + element + ">\n<" + element + "><name attr1=\"Idless " +
             kind + "\"/><position x=\"0\" y=\"0\" z=\"900\"/></" + element + ">");
        EXPECT_EQ(world->findObjectByName("Unknown " + kind), nullptr);
        EXPECT_NE(lineWith(log, {FILE_NAME, "\"Unknown " + kind + "\"", "\"kvNoSuch" + kind + "\"", "skipped"}), "")
            << ::testing::PrintToString(log.lines);
        // The second warning can only appear if loading went on after the first bad element.
        EXPECT_NE(lineWith(log, {FILE_NAME, "\"Idless " + kind + "\"", "has no objectID"}), "")
            << ::testing::PrintToString(log.lines);
    }
}

TEST_F(MapWarningsTest, AStationsUnknownParentAndAnEmptyFileAreSaid)
{
    LogLines log;
    // Both stations have a known id, so only the parent differs: one names a base that is not
    // there, the other uses the word for no parent.
    load("<station_Object><name attr1=\"Orphan\"/><objectID attr1=\"kvDefenseStation\"/>"
         "<parent attr1=\"kvNoSuchBase\"/><position x=\"0\" y=\"0\" z=\"0\"/></station_Object>"
         "<station_Object><name attr1=\"Free\"/><objectID attr1=\"kvDefenseStation\"/>"
         "<parent attr1=\"NONE\"/><position x=\"0\" y=\"0\" z=\"2000\"/></station_Object>");
    EXPECT_NE(world->findObjectByName("Orphan"), nullptr) << "it stands without a parent";
    EXPECT_NE(lineWith(log, {FILE_NAME, "\"Orphan\"", "\"kvNoSuchBase\""}), "") << ::testing::PrintToString(log.lines);
    // A check for absence: no line may mention both "Free" and a parent.
    EXPECT_EQ(lineWith(log, {"\"Free\"", "parent"}), "") << "\"NONE\" is no name";

    LogLines emptyLog;
    // The buffer then holds only the closing null character, so the document has no elements.
    load("");
    EXPECT_NE(lineWith(emptyLog, {FILE_NAME, "holds no elements"}), "") << ::testing::PrintToString(emptyLog.lines);
}

} // namespace
