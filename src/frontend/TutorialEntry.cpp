/*
 * Reads the tutorial list into separately allocated entries. A missing file is passed over
 * silently and a malformed one is logged; both return an empty list instead of throwing.
 */
#include "frontend/TutorialEntry.h"

#include <exception>

#include "common/Files.h"
#include "common/Log.h"
#include "common/XmlValues.h"

namespace
{
const char* const TutorialListFile = "tutorials.xml";
} // namespace

std::vector<std::unique_ptr<TutorialEntry>> readTutorialList(const std::string& folder)
{
    std::vector<std::unique_ptr<TutorialEntry>> entries;
    if (!fileExists(TutorialListFile, folder))
        return entries;
    // The parsed nodes point into this buffer, so it is declared before the document and outlives
    // it; the entries hold their own strings.
    std::vector<char> text = readTextFile(folder, TutorialListFile);
    XmlDocument document;
    try
    {
        parseXmlDocument(document, text, joinPath(folder, TutorialListFile));
    }
    catch (const std::exception& error)
    {
        logMessage(std::string("No tutorials listed: ") + error.what());
        return entries;
    }
    // The list has no root element: tutorials wrapped in one would not be found here.
    for (const XmlNode* element = document.first_node("tutorial"); element;
         element = element->next_sibling("tutorial"))
    {
        auto entry = std::make_unique<TutorialEntry>();
        entry->displayName = readStringChild(element, "displayName");
        entry->description = readStringChild(element, "description");
        entry->worldFile = readStringChild(element, "worldFile");
        entry->objectiveFile = readStringChild(element, "objectiveFile");
        entries.push_back(std::move(entry));
    }
    return entries;
}
