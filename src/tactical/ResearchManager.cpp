/*
 * Builds the tree of research items from an XML file, spends crew work on one item at a time and
 * carries that progress through saves. The items vector owns the objects; active, queue and
 * completedNew hold pointers to the same ones. An item goes through enqueue into the active slot
 * or the queue and collects units while active; update moves it to completedNew once it is done,
 * and takeCompleted hands it out. Ids are hashes of their texts, so the tree has to be read before
 * readSave can match a save against it.
 */
#include "tactical/ResearchManager.h"

#include <algorithm>
#include <ostream>
#include <stdexcept>
#include <system_error>
#include <filesystem>

#include <rapidxml/rapidxml.hpp>

#include "common/Files.h"
#include "common/KeywordTables.h"
#include "common/Log.h"
#include "common/MathFunctions.h"
#include "common/StringId.h"
#include "common/XmlValues.h"

namespace {

const char* const RESEARCH_EXTENSION = ".xml";
const char* const NOT_FOUND_NAME = "N/A";
const char* const IDLE_NAME = "IDLE";

// Index 0 of the keyword table is also what an unknown keyword reads as.
const char* const KIND_KEYWORDS[] = {"ship_research", "station_research"};
const int KIND_CODES[] = {RESEARCH_SHIP, RESEARCH_STATION};

// The launch modes whose games read maps from a folder of their own: new game, tutorial, instant
// action, custom battle.
const int MAP_LAUNCH_MODES[] = {1, 3, 4, 5};

// Brings a path to the one spelling isMapFolder compares with: "maps\new\" becomes "maps/new".
std::string normalisedFolder(std::string path)
{
    std::replace(path.begin(), path.end(), '\\', '/');
    while (!path.empty() && path.back() == '/')
        path.pop_back();
    return path;
}

} // namespace

float Research::getPercent() const
{
    // Only a completed item needs nothing; it is all done.
    if (!(unitsNeeded > 0.0f))
        return 100.0f;
    // One unit of three is 33.333..., given as 33.34. With exactly the needed units this is 100
    // although checkCompleted still says no, and units beyond the need take it above 100.
    return ceilHundredths(unitsDone / unitsNeeded * 100.0f);
}

ResearchManager::ResearchManager(int factionId, const std::string& researchPath, const std::string& researchFile)
    : factionId(factionId), researchPath(researchPath), researchFile(researchFile)
{
    // No destructor runs for an object whose constructor throws, so the items read before the
    // failure are deleted here and the exception goes on unchanged.
    try
    {
        readResearchFile();
    }
    catch (...)
    {
        for (Research* item : items)
            delete item;
        throw;
    }
}

ResearchManager::~ResearchManager()
{
    // The other lists and active point at these same items; deleting through them as well would
    // free an item twice.
    for (Research* item : items)
        delete item;
}

// "map1" passes; "sub/map1", "C:map1" and ".." are refused, and so is "a..b", as two dots in a row
// count wherever they stand.
bool ResearchManager::isPlainName(const std::string& name)
{
    return !name.empty() && name.find_first_of("/\\:") == std::string::npos && name.find("..") == std::string::npos;
}

bool ResearchManager::isMapFolder(const std::string& researchPath)
{
    // The whole folder has to match, letter case included; a folder below a mode's folder does
    // not. The mode's directory is compared as it stands, so it must be written with forward
    // slashes and none at the end.
    const std::string folder = normalisedFolder(researchPath);
    return std::any_of(std::begin(MAP_LAUNCH_MODES), std::end(MAP_LAUNCH_MODES),
                       [&folder](int mode) { return folder == gameModeDataDirectory(mode); });
}

// --- The research file -----------------------------------------------------------------------------------

void ResearchManager::readResearchFile()
{
    const std::string name = researchFile + RESEARCH_EXTENSION;
    const std::string path = joinPath(researchPath, name);
    std::error_code error;
    // An empty name would otherwise look for a file called ".xml". With the error_code argument a
    // failing test reads as false instead of throwing.
    if (researchFile.empty() || !std::filesystem::is_regular_file(path, error))
    {
        logDataWarning(path, "research file not found; no research");
        return;
    }
    // The parsed nodes point into this buffer, so it is declared before the document and outlives
    // it.
    std::vector<char> buffer = readTextFile(researchPath, name);
    XmlDocument document;
    try
    {
        parseXmlDocument(document, buffer, path);
    }
    catch (const std::exception& e)
    {
        throw std::runtime_error("The research file " + path + " could not be read: " + e.what());
    }
    // An element leaves the document once it is read; otherwise first_node would return the same
    // one for ever.
    while (XmlNode* element = document.first_node("research"))
    {
        readItem(element, path);
        document.remove_node(element);
    }
}

void ResearchManager::readItem(XmlNode* element, const std::string& path)
{
    const XmlNode* typeElement = element->first_node("researchType");
    if (!typeElement)
        return;
    const std::string keyword = readString(typeElement);
    int kind = KIND_CODES[0];
    bool known = false;
    for (std::size_t index = 0; index < std::size(KIND_KEYWORDS); ++index)
        if (keyword == KIND_KEYWORDS[index])
        {
            kind = KIND_CODES[index];
            known = true;
        }
    const XmlNode* idElement = element->first_node("researchID");
    if (!idElement)
        return;
    const std::string idText = readString(idElement);
    // Warned only here because the message quotes the id. An element without a type or an id has
    // been skipped by now, with no warning.
    if (!known)
        logDataWarning(path, "\"researchType\" \"" + keyword + "\" of \"" + idText + "\" is no research kind; "
                                                                                     "read as ship_research");
    // The item is in the items list before its other fields are read, so if a read below throws,
    // the constructor still frees it.
    Research* item = addResearch(kind, element->first_node("objectID") ? hashString(readStringChild(element, "objectID"))
                                                                       : 0,
                                 false);
    // The text stays beside its hash because a hash cannot be turned back and writeSave needs the
    // text.
    item->researchIdText = idText;
    item->id = hashString(idText);
    item->name = readStringChild(element, "researchName");
    item->text = readStringChild(element, "researchText");
    item->unitsNeeded = static_cast<float>(readIntChild(element, "researchUnitsNeeded"));
    // The need is read as a whole number, so this means 0 or less. Such an item is done from the
    // start: enqueue refuses it, update never reports it, and items that require it are open at
    // once.
    if (item->unitsNeeded < 1.0f)
        item->completed = true;
    if (element->first_node("requirementID"))
        item->requirementId = hashString(readStringChild(element, "requirementID"));
}

Research* ResearchManager::addResearch(int kind, int objectId, bool completed)
{
    auto* item = new Research;
    item->kind = kind;
    item->objectId = objectId;
    item->completed = completed;
    items.push_back(item);
    return item;
}

// --- Progress ----------------------------------------------------------------------------------------------

bool ResearchManager::update()
{
    // Say A needs 10 units and has 10.5, with B waiting: the first call lists A and returns true,
    // the second makes B active and returns false, the third is the first to test B. Units added
    // between the first two calls go nowhere.
    if (active)
    {
        // The flag may already have been set elsewhere, as by isResearched; the item stays active
        // until this test, so its completion is still reported.
        if (!active->checkCompleted())
            return false;
        logMessage("Research completed: " + active->name);
        completedNew.push_back(active);
        active = nullptr;
        return true;
    }
    if (!queue.empty())
    {
        active = queue.front();
        queue.erase(queue.begin());
    }
    return false;
}

std::vector<Research*> ResearchManager::takeCompleted()
{
    // The manager still owns the items it hands out; the pointers hold only as long as it lives.
    std::vector<Research*> taken;
    taken.swap(completedNew);
    return taken;
}

void ResearchManager::enqueue(Research* item)
{
    if (!item || item->completed)
        return;
    if (!active)
    {
        active = item;
        return;
    }
    if (item == active || std::find(queue.begin(), queue.end(), item) != queue.end())
        return;
    queue.push_back(item);
}

void ResearchManager::removeLast()
{
    // With B and C waiting behind A, three calls take away C, then B, then A.
    if (queue.empty())
        active = nullptr;
    else
        queue.pop_back();
}

std::string ResearchManager::getActiveName() const { return active ? active->name : IDLE_NAME; }

float ResearchManager::getActivePercent() const { return active ? active->getPercent() : 0.0f; }

// --- Queries -----------------------------------------------------------------------------------------------

Research* ResearchManager::findById(int id) const
{
    // Duplicate ids are not refused when the file is read; the first item in file order wins.
    for (Research* item : items)
        if (item->id == id)
            return item;
    return nullptr;
}

std::string ResearchManager::nameById(int id) const
{
    const Research* item = findById(id);
    return item ? item->name : NOT_FOUND_NAME;
}

std::string ResearchManager::nameOfDependent(int id) const
{
    for (const Research* item : items)
        if (item->requirementId == id)
            return item->name;
    return NOT_FOUND_NAME;
}

bool ResearchManager::isResearched(int id) const
{
    if (id == 0)
        return true;
    // An id that names no item counts as not researched, so whatever requires it stays closed.
    // checkCompleted may set the item's flag here, although this method is const.
    Research* item = findById(id);
    return item && item->checkCompleted();
}

// --- Save --------------------------------------------------------------------------------------------------

void ResearchManager::writeSave(std::ostream& file) const
{
    writeTag(file, "research", 0);
    writeStringElement(file, "researchPath", researchPath, 1);
    writeStringElement(file, "researchFile", researchFile, 1);
    // Only progress is saved; names, texts and costs come again from the research file named
    // above.
    for (const Research* item : items)
    {
        if (!item->hasProgress())
            continue;
        writeTag(file, "researchItem", 1);
        writeStringElement(file, "researchID", item->researchIdText, 2);
        writeBoolElement(file, "bCompleted", item->completed, 2);
        writeRealElement(file, "researchUnits", item->unitsDone, 2);
        writeTag(file, "/researchItem", 1);
    }
    if (active)
    {
        writeTag(file, "activeResearch", 1);
        writeStringElement(file, "researchID", active->researchIdText, 2);
        if (!queue.empty())
        {
            writeTag(file, "queue", 2);
            for (const Research* item : queue)
                writeStringElement(file, "researchID", item->researchIdText, 3);
            writeTag(file, "/queue", 2);
        }
        writeTag(file, "/activeResearch", 1);
    }
    writeTag(file, "/research", 0);
}

void ResearchManager::readSave(XmlNode* section)
{
    if (!section)
        return;
    while (XmlNode* saved = section->first_node("researchItem"))
    {
        if (Research* item = findById(hashString(readStringChild(saved, "researchID"))))
        {
            // A save may not take back what the tree already counts as done.
            item->completed = item->completed || readBoolChild(saved, "bCompleted");
            // Saved units replace the item's own. If they exceed the need, the next checkCompleted
            // sets the flag even where bCompleted was false.
            item->unitsDone = readRealChild(saved, "researchUnits");
        }
        section->remove_node(saved);
    }
    XmlNode* activeSave = section->first_node("activeResearch");
    if (!activeSave)
        return;
    // Runs after the items are restored, so enqueue can refuse the completed ones. The saved
    // active item goes first because enqueue starts the first item it accepts; if this one is
    // unknown or refused, the first accepted item of the saved queue starts instead.
    if (activeSave->first_node("researchID"))
        enqueue(findById(hashString(readStringChild(activeSave, "researchID"))));
    if (XmlNode* queueSave = activeSave->first_node("queue"))
        while (XmlNode* queued = queueSave->first_node("researchID"))
        {
            enqueue(findById(hashString(readString(queued))));
            queueSave->remove_node(queued);
        }
}
