/*
 * Checks the layer that writes game values as XML and reads them back. Most tests take a text
 * through ParsedXml, which keeps the buffer together with the document pointing into it, and
 * compare what the readers return. Plain readers are lenient and give defaults for missing or
 * unreadable values, whereas parseXmlDocument throws for broken or too deeply nested text and
 * names the file. The bounded readers go further: they keep the caller's value and log a warning
 * when a number lies beyond a limit. The last test compares the two ways of reading a file.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <stdexcept>

#include <unistd.h>

#include <OgreLogManager.h>
#include <rapidxml/rapidxml.hpp>

#include "common/Files.h"
#include "common/StringId.h"
#include "common/XmlFileText.h"
#include "common/XmlValues.h"

namespace
{
// A parsed document together with the buffer it points into.
struct ParsedXml
{
    // The buffer is filled before the parse, as rapidxml works in place and leaves pointers into
    // it. The vector has no closing zero, which rapidxml expects, so providing for it is left to
    // parseXmlDocument.
    explicit ParsedXml(const std::string& text) : buffer(text.begin(), text.end())
    {
        parseXmlDocument(document, buffer, "test.xml");
    }
    // Declared before the document and therefore destroyed after it, so the nodes never point into
    // freed memory.
    std::vector<char> buffer;
    XmlDocument document;
};
} // namespace

// Writes one element of each kind, parses the result and reads it back. Quotes, angle brackets,
// line breaks and tabs have to survive the trip, as do the extremes of the int range.
TEST(XmlValues, WrittenValuesReadBack)
{
    std::ostringstream out;
    writeStringElement(out, "name", "Red <Fox> & \"Sons\" 'Ltd'\nline two\ttab", 0);
    writeStringElement(out, "plain", "Hammerhead", 0);
    writeBoolElement(out, "bOn", true, 0);
    writeBoolElement(out, "bOff", false, 0);
    writeRealElement(out, "speed", -12.25f, 0);
    writeRealElement(out, "large", 123456.7f, 0);
    writeIntElement(out, "count", 1234567, 0);
    // The lowest int has ten digits, more than the six a real is written with, so it comes back
    // whole only if integers are written digit by digit.
    writeIntElement(out, "lowest", INT_MIN, 0);
    // The hash is an int handed to the writer for reals. It must be written in full, because six
    // digits would lose the identity of the object.
    writeRealElement(out, "objectID", hashString("aCommandShipWithAVeryLongObjectId"), 0);
    writeDegreeElement(out, "angle", Ogre::Degree(45.5f), 0);
    // A radian converts to degrees on the way in, so pi is stored as 180.
    writeDegreeElement(out, "turn", Ogre::Radian(Ogre::Math::PI), 0);
    writeVector3Element(out, "position", Ogre::Vector3(1.5f, -2.0f, 30000.0f), 0);
    writeQuaternionElement(out, "orientation", Ogre::Quaternion(0.5f, -0.5f, 0.5f, -0.5f), 0);
    // The parsed text has no single root element, so the written elements lie side by side
    // directly below the document.
    ParsedXml xml(out.str());
    const XmlNode* doc = &xml.document;

    EXPECT_EQ(readStringChild(doc, "name"), "Red <Fox> & \"Sons\" 'Ltd'\nline two\ttab");
    EXPECT_EQ(readStringChild(doc, "plain"), "Hammerhead");
    EXPECT_TRUE(readBoolChild(doc, "bOn"));
    EXPECT_FALSE(readBoolChild(doc, "bOff"));
    EXPECT_FLOAT_EQ(readRealChild(doc, "speed"), -12.25f);
    // Reals keep six significant digits, so 123456.7 returns as 123457; the loss happens in
    // writing, not in reading.
    EXPECT_FLOAT_EQ(readRealChild(doc, "large"), 123457.0f);
    EXPECT_EQ(readIntChild(doc, "count"), 1234567);
    EXPECT_EQ(readIntChild(doc, "lowest"), INT_MIN);
    // Read as an int and not as a real, since a float could not hold all nine digits of 199323472.
    EXPECT_EQ(readIntChild(doc, "objectID"), hashString("aCommandShipWithAVeryLongObjectId"));
    EXPECT_FLOAT_EQ(readRealChild(doc, "angle"), 45.5f);
    EXPECT_FLOAT_EQ(readRealChild(doc, "turn"), 180.0f);
    Ogre::Vector3 position;
    readVector3Child(position, doc, "position");
    EXPECT_EQ(position, Ogre::Vector3(1.5f, -2.0f, 30000.0f));
    Ogre::Quaternion orientation;
    readQuaternionChild(orientation, doc, "orientation");
    EXPECT_EQ(orientation, Ogre::Quaternion(0.5f, -0.5f, 0.5f, -0.5f));
}

// Fixes the output character by character, including indents and line ends, so that a change of
// the file format cannot go unnoticed.
TEST(XmlValues, ExactTextOfAWrittenFile)
{
    std::ostringstream out;
    out << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n";
    writeTag(out, "ship", 0);
    writeStringElement(out, "name", "A&B", 1);
    // A string without characters writes no element, as the expected text shows. Reading it later
    // still gives an empty string, the default for a missing element.
    writeStringElement(out, "empty", "", 1);
    writeTag(out, "cargo", 1);
    writeRealElement(out, "ore", 1234.567f, 2);
    // The indent is whatever level the caller passes, with no look at the nesting: this line goes
    // in 15 spaces although its neighbour goes in 10.
    writeBoolElement(out, "bFull", false, 3);
    // writeTag writes the name as it is given, so a closing tag is the same call with a slash in
    // front.
    writeTag(out, "/cargo", 1);
    writeRealElement(out, "half", 0.5f, 1);
    writeRealElement(out, "big", 1234567.0f, 1);
    // The same number as the line before, but as an int: it is written as 1234567, while the float
    // becomes 1.23457e+06.
    writeRealElement(out, "credits", 1234567, 1);
    writeDegreeElement(out, "yaw", Ogre::Degree(120), 1);
    writeVector3Element(out, "pos", Ogre::Vector3(0.1f, 120.0f, -7.0f), 1);
    writeQuaternionElement(out, "rot", Ogre::Quaternion::IDENTITY, 1);
    writeTag(out, "/ship", 0);
    EXPECT_EQ(out.str(),
              "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
              "<ship>\n"
              "     <name attr1=\"A&amp;B\"/>\n"
              "     <cargo>\n"
              "          <ore attr1=\"1234.57\"/>\n"
              "               <bFull attr1=\"0\"/>\n"
              "     </cargo>\n"
              "     <half attr1=\"0.5\"/>\n"
              "     <big attr1=\"1.23457e+06\"/>\n"
              "     <credits attr1=\"1234567\"/>\n"
              "     <yaw attr1=\"120\"/>\n"
              "     <pos x=\"0.1\" y=\"120\" z=\"-7\"/>\n"
              "     <rot w=\"1\" x=\"0\" y=\"0\" z=\"0\"/>\n"
              "</ship>\n");
}

TEST(XmlValues, RealFormatting)
{
    // Six significant digits without trailing zeros, changing to an exponent for large and small
    // values: 1234.567 gives 1234.57 and 0.00001 gives 1e-05.
    const std::pair<float, const char*> cases[] = {
        {0.5f, "0.5"},         {120.0f, "120"},     {1234.567f, "1234.57"}, {123456.7f, "123457"},
        {1234567.0f, "1.23457e+06"}, {0.0f, "0"}, {-0.25f, "-0.25"},      {0.00001f, "1e-05"},
    };
    for (const auto& [value, text] : cases)
        EXPECT_EQ(formatReal(value), text);
}

// Covers how reals, integers and booleans are taken from text that may hold more, less or
// something other than a number.
TEST(XmlValues, NumbersReadFromText)
{
    // The longest readable start counts and the rest is ignored: "12abc" is 12, and "1e" is 1
    // because its exponent has no digits. Too large values stop at FLT_MAX, too small ones become
    // 0, and "inf", "nan" and hexadecimal are not understood.
    const std::pair<const char*, float> reals[] = {
        {"12abc", 12.0f},   {"abc", 0.0f},  {"1e3", 1000.0f}, {"  -2.5", -2.5f}, {"+3", 3.0f},
        {"1e", 1.0f},       {".5", 0.5f},   {"5.", 5.0f},      {"-", 0.0f},       {"", 0.0f},
        {"1e999", FLT_MAX}, {"-1e999", -FLT_MAX}, {"1e40", FLT_MAX}, {"1e-999", 0.0f}, {"0x10", 0.0f},
        {"inf", 0.0f},      {"nan", 0.0f},  {"-.5", -0.5f},  {"+-5", 0.0f},    {"--5", 0.0f},
        {"\t\n 7", 7.0f},
    };
    for (const auto& [text, value] : reals)
        EXPECT_EQ(parseRealText(text), value) << '"' << text << '"';

    // Fractions are cut towards zero and values outside the int range stop at its ends. 16777217
    // is the first whole number a float cannot hold, so its exact return shows that integers do
    // not pass through a float.
    const std::pair<const char*, int> integers[] = {
        {"2.9", 2},           {"-2.9", -2},        {"16777217", 16777217}, {"1e3", 1000},
        {"2147483647", INT_MAX}, {"99999999999", INT_MAX}, {"-99999999999", INT_MIN}, {"3e10", INT_MAX},
        {"-3e10", INT_MIN},   {"1e999", INT_MAX},  {"abc", 0},            {"7 apples", 7},
    };
    for (const auto& [text, value] : integers)
    {
        // Integers are tested through an element, so the way from attribute to number is covered
        // as well.
        ParsedXml xml(std::string("<v attr1=\"") + text + "\"/>");
        EXPECT_EQ(readIntChild(&xml.document, "v"), value) << '"' << text << '"';
    }

    // A boolean is true when its integer value is above 0. "0.9" is cut to 0 and the word "true"
    // is no number, so both are false.
    const std::pair<const char*, bool> booleans[] = {
        {"1", true}, {"2", true}, {"0", false}, {"0.9", false}, {"-1", false}, {"true", false}};
    for (const auto& [text, value] : booleans)
    {
        ParsedXml xml(std::string("<b attr1=\"") + text + "\"/>");
        EXPECT_EQ(readBoolChild(&xml.document, "b"), value) << '"' << text << '"';
    }
}

// Readers take the first, second and further attributes whatever they are called, so files with
// other attribute names still load but a changed order alters the values.
TEST(XmlValues, AttributesAreTakenByPositionNotName)
{
    ParsedXml xml("<v a=\"1\" b=\"2\" c=\"3\"/><q p=\"0\" q=\"1\" r=\"0\" s=\"0\"/>"
                  "<c one=\"0.1\" two=\"0.2\" three=\"0.3\" four=\"0.4\"/><t x=\"7\" y=\"8\"/>"
                  "<s value=\"first\" other=\"second\"/>");
    const XmlNode* doc = &xml.document;
    EXPECT_EQ(readVector3(doc->first_node("v")), Ogre::Vector3(1, 2, 3));
    // The order is w, x, y, z: the second attribute is 1 and lands in x.
    EXPECT_EQ(readQuaternion(doc->first_node("q")), Ogre::Quaternion(0, 1, 0, 0));
    EXPECT_EQ(readColour(doc->first_node("c")), Ogre::ColourValue(0.1f, 0.2f, 0.3f, 0.4f));
    EXPECT_EQ(readVector2(doc->first_node("t")), Ogre::Vector2(7, 8));
    EXPECT_EQ(readStringChild(doc, "s"), "first");
    ParsedXml zero("<z attr1=\"ab&#0;cd\"/>");  // a decoded zero character ends the text
    EXPECT_EQ(readStringChild(&zero.document, "z"), "ab");
    // The versions that take texts follow the same number rules, so the unreadable "x" counts as
    // 0.
    EXPECT_EQ(vector3FromTexts("1", "2", "x"), Ogre::Vector3(1, 2, 0));
    EXPECT_EQ(quaternionFromTexts("1", "0", "0", "0"), Ogre::Quaternion::IDENTITY);
    EXPECT_EQ(colourFromTexts("1", "0.5", "0", "1"), Ogre::ColourValue(1, 0.5f, 0, 1));
    EXPECT_EQ(vector2FromTexts("-1", "2e1"), Ogre::Vector2(-1, 20));
}

// Describes what a reader returns when the element, some attributes or the node itself are
// missing. The values differ by type and code that loads files relies on them.
TEST(XmlValues, MissingElementsAndAttributesGiveDefaults)
{
    ParsedXml xml("<section><bare/><short a=\"5\"/></section><Speed attr1=\"9\"/>");
    const XmlNode* doc = &xml.document;
    const XmlNode* section = doc->first_node("section");

    // Starting values that differ from the defaults show that a reader overwrites its target even
    // if the element is missing.
    Ogre::Vector3 vector(9, 9, 9);
    Ogre::Quaternion quaternion(0, 0, 0, 0);
    Ogre::Real real = 9;
    readVector3Child(vector, doc, "missing");
    readQuaternionChild(quaternion, doc, "missing");
    readRealChildInto(real, doc, "missing");
    EXPECT_EQ(vector, Ogre::Vector3::ZERO);
    EXPECT_EQ(quaternion, Ogre::Quaternion::IDENTITY);
    EXPECT_EQ(real, 0.0f);
    EXPECT_EQ(readStringChild(doc, "missing"), "");
    EXPECT_EQ(readIntChild(doc, "missing"), 0);
    EXPECT_FALSE(readBoolChild(doc, "missing"));
    EXPECT_EQ(readRealChild(doc, "speed"), 0.0f);  // names are case-sensitive
    EXPECT_EQ(readRealChild(doc, "bare"), 0.0f);   // a section's children are not the document's

    // Elements without (enough) attributes, and null pointers, never fail.
    EXPECT_EQ(readStringChild(section, "bare"), "");
    EXPECT_EQ(readIntChild(section, "bare"), 0);
    // Attributes that are not there count as 0, so a single "5" fills x only.
    EXPECT_EQ(readVector3(section->first_node("short")), Ogre::Vector3(5, 0, 0));
    // With at least one attribute the missing parts are 0 as for a vector; the identity on the
    // next line is given only if there are none at all.
    EXPECT_EQ(readQuaternion(section->first_node("short")), Ogre::Quaternion(5, 0, 0, 0));
    EXPECT_EQ(readQuaternion(section->first_node("bare")), Ogre::Quaternion::IDENTITY);
    // Missing colour parts count as 1 rather than 0, so a short entry stays bright and opaque.
    EXPECT_EQ(readColour(section->first_node("short")), Ogre::ColourValue(5, 1, 1, 1));
    EXPECT_EQ(readVector2(section->first_node("short")), Ogre::Vector2(5, 0));
    // A null node acts like a missing element, so the result of first_node can be passed on
    // without a check.
    EXPECT_EQ(readString(nullptr), "");
    EXPECT_EQ(readIntChild(nullptr, "x"), 0);
    real = 3;
    readRealInto(real, nullptr);
    EXPECT_EQ(real, 0.0f);
}

// Taking a list reads the elements of one name in document order and removes them from the
// document. Elements of other names in between stay where they are.
TEST(XmlValues, ListsAreTakenInOrderAndRemoved)
{
    ParsedXml xml("<weapon attr1=\"3\"/><name attr1=\"a\"/><weapon attr1=\"1.9\"/><name attr1=\"b\"/>"
                  "<weapon attr1=\"-2\"/><other attr1=\"x\"/>");
    XmlNode* doc = &xml.document;
    // The usual integer rules apply to the entries, so 1.9 is cut to 1.
    EXPECT_EQ(takeIntList(doc, "weapon"), (std::vector<int>{3, 1, -2}));
    EXPECT_EQ(takeStringList(doc, "name"), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(doc->first_node("weapon"), nullptr);
    // A second call finds nothing left and returns an empty list, so a list can be taken only once
    // per document.
    EXPECT_TRUE(takeIntList(doc, "weapon").empty());
    EXPECT_EQ(readStringChild(doc, "other"), "x");
}

// The parser's own error knows nothing about files, so the name given to parseXmlDocument has to
// turn up in the message that callers catch.
TEST(XmlValues, MalformedXmlThrowsACatchableErrorNamingTheFile)
{
    // In order: an element left open, an attribute without its closing quote, a closing tag of
    // another name, a lone bracket, and a character number beyond the Unicode range.
    const char* documents[] = {"<a attr1=\"1\">", "<a attr1=\"1/>", "<a></b>", "<", "<a attr1=\"&#99999999;\"/>"};
    for (const char* text : documents)
    {
        std::vector<char> buffer(text, text + std::char_traits<char>::length(text));
        XmlDocument document;
        try
        {
            parseXmlDocument(document, buffer, "Data/Ships/broken.xml");
            // Reached only if the parse did not throw; the message tells which text was accepted.
            ADD_FAILURE() << "no error for " << text;
        }
        catch (const std::exception& error)
        {
            EXPECT_NE(std::string(error.what()).find("Data/Ships/broken.xml"), std::string::npos) << error.what();
        }
    }
}

namespace
{
// Builds a text with the given number of open elements inside one another, then closes them all.
// Other opening and closing texts can be passed as long as they match.
std::string nested(std::size_t levels, const std::string& open = "<a>", const std::string& close = "</a>")
{
    std::string text;
    for (std::size_t i = 0; i < levels; ++i)
        text += open;
    for (std::size_t i = 0; i < levels; ++i)
        text += close;
    return text;
}

// Empty when the text parses; otherwise the error's message.
std::string parseError(const std::string& text, const std::string& fileName = "deep.sav1")
{
    // A fresh copy for each call, as parsing changes the buffer in place.
    std::vector<char> buffer(text.begin(), text.end());
    XmlDocument document;
    try
    {
        parseXmlDocument(document, buffer, fileName);
    }
    catch (const std::exception& error)
    {
        return error.what();
    }
    return std::string();
}
} // namespace

// The parser descends once per open element: a file nested hundreds of thousands of levels deep would
// end the process on the stack, so it is refused before the parse, naming the file and the place.
TEST(XmlValues, NestingBeyondTheBoundIsRefusedBeforeTheParse)
{
    // The first 256 elements take 256 * 3 = 768 characters, so the one that breaks the limit
    // starts at column 769.
    const std::string deepest = parseError(nested(200000), "Save/deep.sav1");
    EXPECT_NE(deepest.find("Save/deep.sav1"), std::string::npos) << deepest;
    EXPECT_NE(deepest.find("nested more than 256 levels"), std::string::npos) << deepest;
    EXPECT_NE(deepest.find("column 769"), std::string::npos) << deepest; // the 257th "<a>"

    // The limit itself is still allowed and one level more is refused; this pair of checks catches
    // a count that is off by one.
    EXPECT_EQ(parseError(nested(MAX_XML_NESTING)), "");
    EXPECT_NE(parseError(nested(MAX_XML_NESTING + 1)), "");

    // What looks like markup but opens no element is not counted, the way the parser skips it; an
    // element that opens for real is counted whatever its attributes hold.
    std::string inner, outer;
    // Starting at 1 gives one level less than the limit. A middle part with one open element then
    // just fits, and one with two nested open elements does not.
    for (std::size_t i = 1; i < MAX_XML_NESTING; ++i)
    {
        inner += "<a>";
        outer += "</a>";
    }
    // The flag tells whether the text parses. An element closed in its own tag does not add a
    // level, so <c/> inside an open <b> passes. In the refused cases the "/>" stands inside quotes
    // and does not close <b>, so <c> is one level too many.
    const std::pair<std::string, bool> cases[] = {
        {"<b/>", true},
        {"<b attr1=\"x\"/>", true},
        {"<b attr1=\"/\"></b>", true},
        {"<!-- <b><c> -->", true},
        {"<![CDATA[<b><c>]]>", true},
        {"<?pi <b><c>?>", true},
        {"<b attr1=\"a>b\"><c/></b>", true},
        {"<b attr1=\"/>\"><c></c></b>", false},
        {"<b attr1='/>'><c></c></b>", false},
        {"<b><c></c></b>", false},
    };
    for (const auto& [middle, parses] : cases)
        EXPECT_EQ(parseError(inner + middle + outer).empty(), parses) << middle;
    // The declaration inside the DOCTYPE also starts with a bracket but opens no element, so the
    // full depth still fits after it.
    EXPECT_EQ(parseError("<!DOCTYPE d [<!ELEMENT e (#PCDATA)>]>" + nested(MAX_XML_NESTING)), "");
}

// The text the parser sees has lost the file's line breaks; the error still names the line and column
// of the file as a modder sees it in an editor.
TEST(XmlValues, ParseErrorsNameTheLineAndColumnOfTheFileAsWritten)
{
    namespace fs = std::filesystem;
    // The process id in the name keeps test programs that run at the same time out of each other's
    // files.
    const fs::path dir = fs::temp_directory_path() / ("kv-xml-errors-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    struct Case
    {
        const char* name;
        std::string text;
        const char* where;
    };
    const Case cases[] = {
        {"third line", "<name attr1=\"a\"/>\n<health attr1=\"5\"/>\n<weapon><hardpointID attr1=kvLaser/></weapon>\n",
         "line 3, column 28"},
        {"indented, Windows line ends", "<a/>\r\n\r\n    <b attr1=\"1\"></c>\r\n", "line 3, column 21"},
        {"first character of a line", "<a/>\n<b/>\n!<c/>\n", "line 3, column 1"},
        {"cut off at the end", "<a attr1=\"1\"/>\n<b>\n    <c/>\n", "line 3, column 9"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string name = std::string(c.name) + ".xml";
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before it is read. Binary mode keeps the Windows line ends as given.
        std::ofstream(dir / name, std::ios::binary) << c.text;
        std::vector<char> buffer = readTextFile(dir.string(), name);
        XmlDocument document;
        try
        {
            // The full path is passed and not just the name, so it leads to the file whose lines
            // and columns the message refers to.
            parseXmlDocument(document, buffer, joinPath(dir.string(), name));
            ADD_FAILURE() << "no error";
        }
        catch (const std::exception& error)
        {
            EXPECT_NE(std::string(error.what()).find(c.where), std::string::npos) << error.what();
        }
    }
    std::error_code ignored;
    // The error code overload does not throw, so a failed clean-up cannot turn a passed test into
    // a failed one.
    fs::remove_all(dir, ignored);

    // Text made in memory keeps its line breaks, and they place the error.
    const std::string text = "<a/>\n  <b attr1=1/>";
    std::vector<char> buffer(text.begin(), text.end());
    XmlDocument document;
    try
    {
        // This name belongs to no file, so the position has to come from the buffer. The unquoted
        // 1 is the twelfth character of the second line.
        parseXmlDocument(document, buffer, "a map in memory");
        ADD_FAILURE() << "no error";
    }
    catch (const std::exception& error)
    {
        EXPECT_NE(std::string(error.what()).find("line 2, column 12"), std::string::npos) << error.what();
    }
}

// An empty text is not an error: the document simply has no nodes and the readers give their
// defaults.
TEST(XmlValues, EmptyBufferIsAnEmptyDocument)
{
    std::vector<char> buffer;
    XmlDocument document;
    parseXmlDocument(document, buffer, "empty.xml");
    EXPECT_EQ(document.first_node(), nullptr);
    EXPECT_EQ(readStringChild(&document, "anything"), "");
}

TEST(XmlValues, IndentIsFiveSpacesPerLevel)
{
    EXPECT_EQ(indentText(0), "");
    EXPECT_EQ(indentText(3), std::string(15, ' '));
    std::ostringstream out;
    // The same indent has to appear in front of a written element: level 3 means 15 spaces.
    writeIntElement(out, "n", 4, 3);
    EXPECT_EQ(out.str(), std::string(15, ' ') + "<n attr1=\"4\"/>\n");
}

namespace
{
// Gathers log messages in one string, a line each, for tests to search or clear. It must be
// removed from the log before it is destroyed, because OGRE keeps only a pointer to it.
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

// Values a map or save hands to the scene are taken only within the world's bounds; the rest keep what
// the caller held, with a warning naming the file and the value as written. Rotations the game writes
// (six digits, so a little off unit length) are taken exactly; others are normalised, and one that points
// nowhere is none, with a warning.
TEST(XmlValues, BoundedReadersRefuseValuesBeyondTheBoundNamingTheFile)
{
    std::unique_ptr<Ogre::LogManager> ownLog;
    // OGRE allows one log manager per process. Another test in the same program may have created
    // it already, so a new one is made only if there is none.
    if (!Ogre::LogManager::getSingletonPtr())
    {
        ownLog = std::make_unique<Ogre::LogManager>();
        // Becomes the default log, prints nothing to the debugger and, by the last argument,
        // writes no file.
        ownLog->createLog("bounded.log", true, false, true);
    }
    Ogre::Log* logs = Ogre::LogManager::getSingleton().getDefaultLog();
    LogCollector log;
    logs->addListener(&log);

    // One value sits exactly on the bound of 1e6 and is still taken. 1e39 is more than a float can
    // hold and has to be refused, not silently reduced to the largest float.
    ParsedXml xml("<near x=\"-999999\" y=\"0.5\" z=\"1e6\"/><far x=\"1\" y=\"1e39\" z=\"0\"/>"
                  "<nearReal attr1=\"-3e8\"/><farReal attr1=\"-1e39\"/>");
    const Ogre::Vector3 held(7, 8, 9);
    const struct
    {
        const char* name;
        bool taken;
        Ogre::Vector3 result;
    } vectors[] = {{"near", true, Ogre::Vector3(-999999, 0.5f, 1e6f)},
                   {"far", false, held},
                   {"missing", true, Ogre::Vector3::ZERO}};
    for (const auto& c : vectors)
    {
        Ogre::Vector3 value = held;
        EXPECT_EQ(readBoundedVector3Child(value, &xml.document, c.name, WORLD_BOUND, "Save/a.sav1"), c.taken) << c.name;
        EXPECT_EQ(value, c.result) << c.name;
    }
    // The message repeats the value as the file has it, 1e39, and not the number it was read as.
    EXPECT_NE(log.text.find("Save/a.sav1: \"far\" of 1 1e39 0 is beyond +-1e+06"), std::string::npos) << log.text;

    Ogre::Real real = 5.0f;
    EXPECT_TRUE(readBoundedRealChild(real, &xml.document, "nearReal", AMOUNT_BOUND, "Save/a.sav1"));
    EXPECT_FLOAT_EQ(real, -3e8f);
    EXPECT_FALSE(readBoundedRealChild(real, &xml.document, "farReal", AMOUNT_BOUND, "Save/a.sav1"));
    // Still the value taken from the element before, which shows that a refused read leaves its
    // target alone.
    EXPECT_FLOAT_EQ(real, -3e8f);
    EXPECT_NE(log.text.find("\"farReal\" of -1e39 is beyond"), std::string::npos) << log.text;

    log.text.clear();
    // Each case has the attributes as written, the rotation expected and the warning; a null
    // warning means that nothing may be logged. The third one has length 5, so -3 and 4 become
    // -0.6 and 0.8.
    const struct
    {
        const char* written;
        Ogre::Quaternion result;
        const char* warning;
    } turns[] = {
        {"w=\"0.92388\" x=\"0\" y=\"0.382683\" z=\"0\"", Ogre::Quaternion(0.92388f, 0, 0.382683f, 0), nullptr},
        {"w=\"2\" x=\"0\" y=\"0\" z=\"0\"", Ogre::Quaternion::IDENTITY, nullptr},
        {"w=\"0\" x=\"0\" y=\"-3\" z=\"4\"", Ogre::Quaternion(0, 0, -0.6f, 0.8f), nullptr},
        {"w=\"0\" x=\"0\" y=\"0\" z=\"0\"", Ogre::Quaternion::IDENTITY, "is no rotation"},
        // The float range's largest values, measured without overflow: a quarter turn about X.
        {"w=\"1e39\" x=\"1e39\" y=\"0\" z=\"0\"", Ogre::Quaternion(0.7071068f, 0.7071068f, 0, 0), nullptr},
        {"w=\"1e-9\" x=\"0\" y=\"0\" z=\"0\"", Ogre::Quaternion::IDENTITY, "is no rotation"},
        {"w=\"1e30\" x=\"0\" y=\"0\" z=\"0\"", Ogre::Quaternion::IDENTITY, nullptr},
    };
    for (const auto& c : turns)
    {
        // Cleared for each case, so a warning from the one before cannot count for this one.
        log.text.clear();
        ParsedXml turn(std::string("<orientation ") + c.written + "/>");
        Ogre::Quaternion value;
        readOrientationChild(value, &turn.document, "orientation", "Data/Maps/m.xml");
        // Compared by angle, as scaling to unit length leaves rounding errors. The next check
        // makes sure that the result has unit length, whatever was written.
        EXPECT_TRUE(value.equals(c.result, Ogre::Radian(1e-4f))) << c.written << " gave " << value;
        EXPECT_NEAR(value.Norm(), 1.0f, 1e-5f) << c.written;
        if (c.warning)
        {
            EXPECT_NE(log.text.find(std::string("Data/Maps/m.xml: \"orientation\" of ")), std::string::npos) << log.text;
        }
        EXPECT_EQ(c.warning ? log.text.find(c.warning) != std::string::npos : log.text.empty(), true)
            << c.written << ": " << log.text;
    }
    // The collector is a local object, so it has to leave the log before the test returns.
    logs->removeListener(&log);
}

// Readers far from the file (a save's objects, read after their elements left the document) learn its
// name from the document; messages quote the file's text on one printable line.
TEST(XmlValues, DocumentsKeepTheNameOfTheirFile)
{
    ParsedXml xml("<ship><name attr1=\"x\"/></ship><odd a=\"tab&#9;bell&#7;\" b=\"&#233;\"/>");
    EXPECT_EQ(documentFileName(&xml.document), "test.xml");
    // A nested node finds the name as well, through the document it belongs to.
    EXPECT_EQ(documentFileName(xml.document.first_node("ship")->first_node("name")), "test.xml");
    XmlNode* ship = xml.document.first_node("ship");
    xml.document.remove_node(ship);
    // Once removed, the node has no document and with it no file name. Code that needs the name
    // later has to ask before taking the element out.
    EXPECT_EQ(documentFileName(ship), "");
    // The attribute values are joined by a space, and each byte that is not plain printable text
    // becomes a question mark. The character 233 takes two bytes in UTF-8 and so shows as two.
    EXPECT_EQ(writtenValue(xml.document.first_node("odd")), "tab?bell? ??");
    EXPECT_EQ(writtenValue(nullptr), "");
}

// The one-go reader gives exactly the text the line-by-line reader gives (parse errors are placed by it),
// whatever the line ends, and tells a missing file from an empty one.
TEST(XmlValues, FilesReadInOneGoGiveTheLineByLineText)
{
    const std::string folder = ::testing::TempDir();
    const std::string name = "kv_one_go_" + std::to_string(::getpid()) + ".xml";
    const std::string path = joinPath(folder, name);
    // Puts the line end 70000 characters into the text, so line ends deep inside a long file are
    // covered too.
    const std::string big = std::string(70000, 'a') + "\r\n" + std::string(70000, 'b'); // past one block
    const std::string cases[] = {"",
                                 "<a/>",
                                 "<a/>\n<b/>\n",
                                 "<a/>\r\n<b/>\r\n",
                                 "<a x=\"1\r2\"/>\n",  // a CR inside a line stays
                                 "<a/>\r",             // a CR ending the file goes
                                 "\n\n<a/>\n\r\n",
                                 std::string("<a x=\"\0\"/>\n", 11),
                                 big};
    // The files are compared with the result of the other reader and not with fixed texts, so the
    // two have to agree even on odd line ends and on a zero character in the middle.
    for (const std::string& text : cases)
    {
        std::ofstream(path, std::ios::binary) << text;
        // The leftover character has to disappear, which shows that the reader replaces the buffer
        // instead of adding to it.
        std::vector<char> buffer{'x'};
        // An empty file, the first case, also returns true; only a file that cannot be read gives
        // false.
        ASSERT_TRUE(readXmlFileText(path, buffer));
        EXPECT_EQ(buffer, readTextFile(folder, name)) << text.substr(0, 40);
    }
    std::filesystem::remove(path);
    std::vector<char> buffer{'x'};
    EXPECT_FALSE(readXmlFileText(path, buffer));
    // On failure the buffer is emptied too, so old content cannot be mistaken for the file's text.
    EXPECT_TRUE(buffer.empty());
}
