// The research of the player's faction: the items of a map's research file, the one item being
// researched and the first-in first-out queue behind it. Asteroid bases feed the active item with the
// work of their research crews; items that collect more units than they need are handed, through the
// game, to the world, which makes the ship or station class they unlock buildable.
#pragma once
#include <iosfwd>
#include <string>
#include <vector>

namespace rapidxml { template <class Ch> class xml_node; }

// What an item unlocks; the codes are the object types of the unlocked classes.
enum ResearchKind
{
    RESEARCH_STATION = 2,
    RESEARCH_SHIP = 5
};

struct Research
{
    virtual ~Research() = default;

    // Sets the flag once more units are done than needed (exactly as many is not enough); the flag
    // never goes back.
    bool checkCompleted()
    {
        if (unitsNeeded < unitsDone)
            completed = true;
        return completed;
    }
    void addUnits(float units) { unitsDone += units; }
    // Done units as a percent of those needed, taken up to the next hundredth.
    float getPercent() const;
    bool hasProgress() const { return completed || unitsDone > 0.0f; }

    int kind = RESEARCH_SHIP;
    int objectId = 0;          // the unlocked ship or station definition
    std::string researchIdText; // as the research file writes it: saves name items by it
    int id = 0;
    int requirementId = 0;     // 0: none
    std::string name;
    std::string text;
    float unitsNeeded = 0.0f;
    float unitsDone = 0.0f;
    bool completed = false;
};

class ResearchManager
{
public:
    // An empty tree, for a faction whose research comes from nowhere else.
    explicit ResearchManager(int factionId) : factionId(factionId) {}
    // Reads researchPath/researchFile.xml. A missing file gives an empty tree with a warning; a malformed one
    // throws std::runtime_error with a message for the player that names it.
    ResearchManager(int factionId, const std::string& researchPath, const std::string& researchFile);
    virtual ~ResearchManager();
    ResearchManager(const ResearchManager&) = delete;
    ResearchManager& operator=(const ResearchManager&) = delete;

    // Names a map or save may give: a research file is a plain name (no folder, no "..") and a research
    // path one of the folders the game reads maps from. Anything else would let a file read outside them.
    static bool isPlainName(const std::string& researchFile);
    static bool isMapFolder(const std::string& researchPath);

    // One step a frame: true when the active item completed in this call. The next queued item becomes
    // active on the following call.
    bool update();
    // The items completed since the last call, in completion order; the list is emptied.
    std::vector<Research*> takeCompleted();

    // The research work of a base's crew; lost while nothing is active.
    void addUnits(float units)
    {
        if (active)
            active->addUnits(units);
    }

    // A completed item, the active one and one already waiting are ignored; with nothing active the item
    // starts at once. Requirements are the panel's business.
    void enqueue(Research* item);
    // The last waiting item leaves the queue; with none waiting the active item stops (keeping its units).
    void removeLast();

    bool hasActive() const { return active != nullptr; }
    Research* getActive() const { return active; }
    std::string getActiveName() const;
    float getActivePercent() const;
    const std::vector<Research*>& getQueue() const { return queue; }

    Research* findById(int id) const;
    std::string nameById(int id) const;
    // The name of the first item that needs the one with this id.
    std::string nameOfDependent(int id) const;
    // Id 0 (no requirement) counts as researched.
    bool isResearched(int id) const;

    int getFactionId() const { return factionId; }
    const std::vector<Research*>& getItems() const { return items; }
    const std::string& getResearchPath() const { return researchPath; }
    const std::string& getResearchFile() const { return researchFile; }

    // Appends an item of the tree (the reader's own step; tests and tools build trees with it).
    Research* addResearch(int kind, int objectId, bool completed);

    // The "research" part of a save game.
    void writeSave(std::ostream& file) const;
    // Restores a save's progress into the freshly read tree. The active item and the queue come back by
    // enqueue's rules, and a completed item stays completed whatever the save says.
    void readSave(rapidxml::xml_node<char>* section);

private:
    void readResearchFile();
    void readItem(rapidxml::xml_node<char>* element, const std::string& path);

    int factionId;
    std::string researchPath;
    std::string researchFile;
    std::vector<Research*> items; // owned, in file order
    std::vector<Research*> queue;
    std::vector<Research*> completedNew;
    Research* active = nullptr;
};
