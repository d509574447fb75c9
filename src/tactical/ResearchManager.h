// STAND-IN for the research tree of a running game: whose research it is and its items with what each
// unlocks and whether it is done, which is all the world's unlocks read; and the active item, the queue
// and the units an asteroid base's crew put into it, which is what the colony economy reads. The
// research panel of the tactical map replaces it with the real manager.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "common/MathFunctions.h"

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
    int ownerFactionID;
    Research* active = nullptr;
    std::vector<Research*> queue;
    std::vector<std::unique_ptr<Research>> items;
};
