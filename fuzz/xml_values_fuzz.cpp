// Reads a value document from arbitrary bytes through the game's parse path and every reader, then
// writes what it read and reads it back: the written file must parse and give the same values.
#include <cstddef>
#include <cstdint>
#include <cmath>
#include <cstdlib>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <rapidxml/rapidxml.hpp>

#include "common/KeywordTables.h"
#include "common/StringId.h"
#include "common/XmlValues.h"

namespace
{
// The values one element gives when it is read as each type in turn. Text that does not suit a
// type still goes through that type's reader, since arbitrary input rarely matches.
struct ReadValues
{
    std::string text;
    Ogre::Real real = 0;
    int integer = 0;
    bool flag = false;
    Ogre::Vector3 vector;
    Ogre::Quaternion quaternion;
};

// The parent must not be null, as first_node is called on it directly. The results of the vector2,
// colour, keyword and hash calls are dropped: they run only to show that they survive any text.
ReadValues readAll(const XmlNode* parent, const std::string& name)
{
    ReadValues values;
    values.text = readStringChild(parent, name);
    values.real = readRealChild(parent, name);
    values.integer = readIntChild(parent, name);
    values.flag = readBoolChild(parent, name);
    readVector3Child(values.vector, parent, name);
    readQuaternionChild(values.quaternion, parent, name);
    const XmlNode* element = parent->first_node(name.c_str());
    readVector2(element);
    readColour(element);
    objectTypeFromString(values.text);
    turretRoleFromString(values.text);
    hashString(values.text);
    return values;
}

// The allowance grows with the value: 1000 may come back up to about 0.01 away. A NaN or a pair of
// equal infinities fails the comparison, so the check also demands finite values.
bool sameReal(Ogre::Real written, Ogre::Real read)
{
    // Six significant digits are kept: compare at that precision.
    return std::abs(written - read) <= std::abs(written) * 1e-5f + 1e-30f;
}

// A difference ends in abort, which the fuzzer records as a crash. The quaternion is written, so
// its text must parse, but its values are not compared.
void checkRoundTrip(const std::string& name, const ReadValues& values)
{
    std::ostringstream out;
    writeStringElement(out, "text", values.text, 0);
    writeRealElement(out, "real", values.real, 1);
    writeIntElement(out, "integer", values.integer, 2);
    writeBoolElement(out, "flag", values.flag, 0);
    writeVector3Element(out, "vector", values.vector, 0);
    writeQuaternionElement(out, "quaternion", values.quaternion, 0);
    const std::string written = out.str();
    // rapidxml parses in place and its nodes point into this buffer, so it has to outlive the
    // document.
    std::vector<char> buffer(written.begin(), written.end());
    XmlDocument document;
    parseXmlDocument(document, buffer, "round-trip of " + name);  // must not throw
    if (readStringChild(&document, "text") != values.text)
        std::abort();
    if (readIntChild(&document, "integer") != values.integer || readBoolChild(&document, "flag") != values.flag)
        std::abort();
    if (!sameReal(values.real, readRealChild(&document, "real")))
        std::abort();
    Ogre::Vector3 vector;
    readVector3Child(vector, &document, "vector");
    for (int i = 0; i < 3; ++i)
        if (!sameReal(values.vector[i], vector[i]))
            std::abort();
}

void readSection(XmlNode* parent, int depth)
{
    // The document itself is depth 0, so nine levels are read and deep nesting cannot exhaust the
    // stack.
    if (depth > 8)
        return;
    std::vector<std::string> names;
    for (XmlNode* child = parent->first_node(); child; child = child->next_sibling())
    {
        if (child->type() == rapidxml::node_element)
            names.emplace_back(child->name(), child->name_size());
        // Tested after the name is added, so up to 65 names are kept.
        if (names.size() > 64)
            break;
    }
    for (const std::string& name : names)
    {
        checkRoundTrip(name, readAll(parent, name));
        // The lookup finds the first child of that name, so repeated siblings read the first one
        // again.
        if (XmlNode* section = parent->first_node(name.c_str()))
            readSection(section, depth + 1);
    }
    if (!names.empty())
    {
        takeIntList(parent, names.front());
        takeStringList(parent, names.back());
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    // The number parser gets the raw bytes too, so it is exercised even when they are not XML.
    parseRealText(text);
    std::vector<char> buffer(text.begin(), text.end());
    XmlDocument document;
    try
    {
        parseXmlDocument(document, buffer, "fuzz.xml");
    }
    catch (const std::runtime_error&)
    {
        // A refusal by runtime_error is a correct answer to bad input; an exception of another
        // type escapes and counts as a failure.
        return 0;
    }
    readSection(&document, 0);
    return 0;
}
