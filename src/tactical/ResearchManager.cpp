// STAND-IN for the research tree (see ResearchManager.h): the research panel's work replaces this file.
#include "tactical/ResearchManager.h"

#include <algorithm>
#include <ostream>
#include <stdexcept>

#include <rapidxml/rapidxml.hpp>

#include "common/Files.h"
#include "common/Log.h"
#include "common/XmlValues.h"

namespace {

const char* const RESEARCH_EXTENSION = ".xml";

} // namespace

ResearchManager::ResearchManager(int ownerFactionID, const std::string& researchPath,
                                 const std::string& researchFile)
    : ownerFactionID(ownerFactionID), researchPath(researchPath), researchFile(researchFile)
{
    readResearchFile();
}

ResearchManager::~ResearchManager() = default;

// The items of a research file come with the real manager; the file is still checked so that a broken
// or missing one is reported when the map is loaded.
void ResearchManager::readResearchFile()
{
    const std::string name = researchFile + RESEARCH_EXTENSION;
    const std::string path = joinPath(researchPath, name);
    if (researchFile.empty() || !fileExists(name, researchPath))
    {
        logDataWarning(path, "research file not found; no research");
        return;
    }
    std::vector<char> buffer = readTextFile(researchPath, name);
    XmlDocument document;
    try
    {
        parseXmlDocument(document, buffer, path);
    }
    catch (const std::runtime_error& error)
    {
        logDataWarning(path, std::string("research file not read (") + error.what() + "); no research");
        return;
    }
    fileRead = true;
}

bool ResearchManager::update(float)
{
    bool completedNow = false;
    while (active && active->unitsNeeded > 0.0f && active->unitsDone >= active->unitsNeeded)
    {
        active->completed = true;
        completedItems.push_back(active);
        completedNow = true;
        activateNext();
    }
    return completedNow;
}

void ResearchManager::activateNext()
{
    active = nullptr;
    while (!queue.empty() && !active)
    {
        Research* next = queue.front();
        queue.erase(queue.begin());
        if (!next->completed)
            active = next;
    }
}

std::vector<Research*> ResearchManager::takeCompleted()
{
    std::vector<Research*> taken;
    taken.swap(completedItems);
    return taken;
}

Research* ResearchManager::findItem(int researchType, int objectID) const
{
    for (const auto& item : items)
        if (item->researchType == researchType && item->objectID == objectID)
            return item.get();
    return nullptr;
}

// --- Save ----------------------------------------------------------------------------------------------

void ResearchManager::writeSave(std::ostream& file) const
{
    writeTag(file, "research", 0);
    writeStringElement(file, "researchPath", researchPath, 1);
    writeStringElement(file, "researchFile", researchFile, 1);
    for (const auto& item : items)
    {
        writeTag(file, "item", 1);
        writeIntElement(file, "researchType", item->researchType, 2);
        writeIntElement(file, "objectID", item->objectID, 2);
        writeBoolElement(file, "completed", item->completed, 2);
        writeStringElement(file, "name", item->name, 2);
        writeRealElement(file, "unitsDone", item->unitsDone, 2);
        writeRealElement(file, "unitsNeeded", item->unitsNeeded, 2);
        writeBoolElement(file, "active", item.get() == active, 2);
        const auto queued = std::find(queue.begin(), queue.end(), item.get());
        writeIntElement(file, "queuePlace", queued == queue.end() ? -1 : queued - queue.begin(), 2);
        writeTag(file, "/item", 1);
    }
    writeTag(file, "/research", 0);
}

void ResearchManager::readSave(XmlNode* section)
{
    if (!section)
        return;
    active = nullptr;
    queue.clear();
    std::vector<std::pair<int, Research*>> queued;
    for (XmlNode* saved = section->first_node("item"); saved; saved = saved->next_sibling("item"))
    {
        const int researchType = readIntChild(saved, "researchType");
        const int objectID = readIntChild(saved, "objectID");
        const bool completed = readBoolChild(saved, "completed");
        Research* item = findItem(researchType, objectID);
        if (!item)
            item = addResearch(researchType, objectID, completed);
        item->completed = completed;
        item->name = readStringChild(saved, "name");
        item->unitsDone = readRealChild(saved, "unitsDone");
        item->unitsNeeded = readRealChild(saved, "unitsNeeded");
        if (readBoolChild(saved, "active") && !completed)
            active = item;
        const XmlNode* place = saved->first_node("queuePlace");
        if (place && readInt(place) >= 0 && !completed)
            queued.emplace_back(readInt(place), item);
    }
    std::stable_sort(queued.begin(), queued.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [place, item] : queued)
        if (item != active)
            queue.push_back(item);
}
