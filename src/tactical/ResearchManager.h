// STAND-IN for the research tree of a running game: whose research it is and its items with what each
// unlocks and whether it is done, which is all the world's unlocks read. The research panel of the
// tactical map replaces it with the real manager (queue, active item, research units).
#pragma once
#include <memory>
#include <vector>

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
};

class ResearchManager
{
public:
    explicit ResearchManager(int ownerFactionID) : ownerFactionID(ownerFactionID) {}

    int getOwnerFactionID() const { return ownerFactionID; }
    Research* addResearch(int researchType, int objectID, bool completed)
    {
        items.push_back(std::make_unique<Research>(Research{researchType, objectID, completed}));
        return items.back().get();
    }
    std::vector<Research*> getResearchItems() const
    {
        std::vector<Research*> list;
        for (const auto& item : items)
            list.push_back(item.get());
        return list;
    }

private:
    int ownerFactionID;
    std::vector<std::unique_ptr<Research>> items;
};
