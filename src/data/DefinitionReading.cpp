/*
 * Looks up an optional child element by name and, when it is there, converts its text and stores
 * the result in the caller's variable. The readers all reach the child through findChild, so a
 * null parent simply counts as an absent child. Their return value is the only sure sign that the
 * element was there, since the file may state the same value as the default. The keyword readers
 * add a conversion function and a logged warning, which does not stop the load.
 */
#include "data/DefinitionReading.h"

#include <cstring>

#include <rapidxml/rapidxml.hpp>

#include "common/Log.h"
#include "common/StringId.h"

// The name must not be null, because strlen reads it. rapidxml compares names case-sensitively by
// default and looks only at direct children, so "Damage" or a nested "damage" does not match
// "damage".
XmlNode* findChild(const XmlNode* parent, const char* name)
{
    return parent ? parent->first_node(name, std::strlen(name)) : nullptr;
}

// An element that is there but empty still counts as present and replaces the value.
bool readStringIfPresent(std::string& value, const XmlNode* parent, const char* name)
{
    const XmlNode* element = findChild(parent, name);
    if (element)
        value = readString(element);
    return element != nullptr;
}

bool readRealIfPresent(float& value, const XmlNode* parent, const char* name)
{
    const XmlNode* element = findChild(parent, name);
    if (element)
        value = readReal(element);
    return element != nullptr;
}

bool readIntIfPresent(int& value, const XmlNode* parent, const char* name)
{
    const XmlNode* element = findChild(parent, name);
    if (element)
        value = readInt(element);
    return element != nullptr;
}

bool readBoolIfPresent(bool& value, const XmlNode* parent, const char* name)
{
    const XmlNode* element = findChild(parent, name);
    if (element)
        value = readBool(element);
    return element != nullptr;
}

bool readVector3IfPresent(Ogre::Vector3& value, const XmlNode* parent, const char* name)
{
    const XmlNode* element = findChild(parent, name);
    if (element)
        value = readVector3(element);
    return element != nullptr;
}

bool readVector2IfPresent(Ogre::Vector2& value, const XmlNode* parent, const char* name)
{
    const XmlNode* element = findChild(parent, name);
    if (element)
        value = readVector2(element);
    return element != nullptr;
}

bool readColourIfPresent(Ogre::ColourValue& value, const XmlNode* parent, const char* name)
{
    const XmlNode* element = findChild(parent, name);
    if (element)
        value = readColour(element);
    return element != nullptr;
}

bool readIdIfPresent(int& id, const XmlNode* parent, const char* name)
{
    const XmlNode* element = findChild(parent, name);
    if (element)
        id = hashString(readString(element));
    return element != nullptr;
}

// Text and id change together or not at all, so the text always belongs to the hash just stored.
bool readIdIfPresent(int& id, std::string& text, const XmlNode* parent, const char* name)
{
    const bool present = readStringIfPresent(text, parent, name);
    if (present)
        id = hashString(text);
    return present;
}

// known starts as true because a conversion reports only the failure. The code is returned either
// way, so the caller always gets a usable value.
int convertKeyword(const std::string& word, KeywordConversion convert, const std::string& file,
                   const char* what)
{
    bool known = true;
    const int code = convert(word, &known);
    if (!known)
        logDataWarning(file, std::string("\"") + what + "\" has the unknown word \"" + word +
                                 "\"; using the default");
    return code;
}

bool readKeywordChild(int& code, const XmlNode* parent, const char* name, KeywordConversion convert,
                      const std::string& file)
{
    const XmlNode* element = findChild(parent, name);
    if (element)
        code = convertKeyword(readString(element), convert, file, name);
    return element != nullptr;
}

// The parent must not be null and must really hold the child. rapidxml only unlinks the node; its
// memory stays with the document.
void removeChild(XmlNode* parent, XmlNode* child)
{
    parent->remove_node(child);
}
