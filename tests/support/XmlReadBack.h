// Saved text read back the way the game's loaders see it.
#pragma once
#include <string>
#include <vector>

#include <rapidxml/rapidxml.hpp>

#include "common/XmlValues.h"

namespace kvtest {

// Runs the reader on the first top-level element of the text, for as long as the reader runs.
template <typename Read>
void readBack(const std::string& text, Read read)
{
    std::vector<char> buffer(text.begin(), text.end());
    buffer.push_back('\0');
    rapidxml::xml_document<char> document;
    document.parse<0>(buffer.data());
    read(document.first_node());
}

// A whole text parsed the way the game parses its files; it must outlive the nodes read from it.
struct ParsedXml
{
    explicit ParsedXml(const std::string& text) : buffer(text.begin(), text.end())
    {
        buffer.push_back('\0');
        parseXmlDocument(document, buffer, "test.xml");
    }
    std::vector<char> buffer;
    XmlDocument document;
};

} // namespace kvtest
