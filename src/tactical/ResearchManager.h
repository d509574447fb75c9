// STAND-IN for the research tree of a running game: whose research it is and its items with what each
// unlocks and whether it is done, which is all the world's unlocks read; and the active item, the queue
// and the units an asteroid base's crew put into it, which is what the colony economy reads. The
// research panel of the tactical map replaces it with the real manager. The game makes it from a map's
// research file, runs it every frame, hands what completed to the world and saves it in its "research"
// section; the research file's items come with the real manager, so this one only checks the file reads.
#pragma once
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "common/MathFunctions.h"

namespace rapidxml { template <class Ch> class xml_node; }

// Research kinds the world acts on; the codes are the object types they unlock.
enum ResearchKind
{
    RESEARCH_STATION = 2,
    RESEARCH_SHIP = 5
};

struct Research
{
    int researchType = 0;
    int objectID = 0;
    bool completed = false;
    std::string name;
    float unitsDone = 0.0f;
    float unitsNeeded = 0.0f;

    float getPercent() const { return unitsNeeded > 0.0f ? ceilHundredths(unitsDone / unitsNeeded * 100.0f) : 0.0f; }
};

class ResearchManager
{
public:
    explicit ResearchManager(int ownerFactionID) : ownerFactionID(ownerFactionID) {}
    // Reads researchPath/researchFile.xml; a missing or malformed file logs a warning and leaves no items.
    ResearchManager(int ownerFactionID, const std::string& researchPath, const std::string& researchFile);
    virtual ~ResearchManager();
    ResearchManager(const ResearchManager&) = delete;
    ResearchManager& operator=(const ResearchManager&) = delete;

    const std::string& getResearchPath() const { return researchPath; }
    const std::string& getResearchFile() const { return researchFile; }
    // False when the research file was missing or malformed.
    bool isFileRead() const { return fileRead; }

    // True when an item completed this frame: the active item that has all its units is done and the
    // next queued one becomes active.
    bool update(float seconds);
    // The items completed since the last call; the list is emptied.
    std::vector<Research*> takeCompleted();

    // The "research" section: "researchPath" and "researchFile" first, then every item's progress and
    // the active item and queue.
    void writeSave(std::ostream& file) const;
    // Takes the "research" section itself; items are matched by research type and object id, and saved
    // items this manager does not know are added.
    void readSave(rapidxml::xml_node<char>* section);

    int getOwnerFactionID() const { return ownerFactionID; }
    Research* addResearch(int researchType, int objectID, bool completed)
    {
        auto item = std::make_unique<Research>();
        item->researchType = researchType;
        item->objectID = objectID;
        item->completed = completed;
        items.push_back(std::move(item));
        return items.back().get();
    }
    std::vector<Research*> getResearchItems() const
    {
        std::vector<Research*> list;
        for (const auto& item : items)
            list.push_back(item.get());
        return list;
    }

    bool hasActive() const { return active != nullptr; }
    Research* getActive() const { return active; }
    // Units of research work go to the active item; without one they are lost.
    void addUnits(float units)
    {
        if (active)
            active->unitsDone += units;
    }
    // A completed item is ignored; the first item becomes active at once, later ones wait in turn.
    void enqueue(Research* item)
    {
        if (!item || item->completed || item == active)
            return;
        if (!active)
            active = item;
        else
            queue.push_back(item);
    }
    const std::vector<Research*>& getQueue() const { return queue; }

private:
    void readResearchFile();
    Research* findItem(int researchType, int objectID) const;
    void activateNext();

    int ownerFactionID;
    std::string researchPath;
    std::string researchFile;
    bool fileRead = false;
    std::vector<Research*> completedItems;
    Research* active = nullptr;
    std::vector<Research*> queue;
    std::vector<std::unique_ptr<Research>> items;
};
