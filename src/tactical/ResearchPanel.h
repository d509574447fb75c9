// The Research screen of the tactical map: the items whose requirement is met in a ship and a station
// list, the chosen item's details, the active item with its progress and the queue behind it, and a
// chooser for one of the player's asteroid bases whose research share of its crew a scroll bar sets.
// The tactical map owns the one panel and hands it the screen's opening, its refresh and its handlers;
// the panel reads the research manager the map holds at each call.
#pragma once
#include <string>

class AsteroidBase;
class PhysicalObject;
struct Research;
class ResearchManager;
class Tactical;
namespace CEGUI { class Listbox; }

class ResearchPanel
{
public:
    explicit ResearchPanel(Tactical* tactical);
    ~ResearchPanel();
    ResearchPanel(const ResearchPanel&) = delete;
    ResearchPanel& operator=(const ResearchPanel&) = delete;

    // The screen's own part of opening: both item lists filled, help and details hidden, the chooser on
    // the player's first base. The map sets the sheet, the screen code and the list countdown.
    void open();
    // The queue list every refresh; both item lists again whenever the map's list countdown runs out.
    // Without a research manager the map's main screen comes back.
    void refresh();
    // The map's research manager changed (a map change or a load): nothing of the old one may stay
    // reachable, so the lists are emptied and the detail frame forgets its item.
    void managerChanged();

    // The item the detail frame shows (its Upgrade button acts on it), or null.
    Research* getShownItem() const;
    // The base the chooser shows, while it is still in the world; else null.
    AsteroidBase* getChosenBase() const;

    void toggleHelp();
    void fillBasesList();
    void acceptBase();
    void shareMoved();
    void shipsListChanged();
    void shipsListDoubleClicked();
    void stationsListChanged();
    void stationsListDoubleClicked();
    void upgradeShownItem();
    void stopResearch();

private:
    ResearchManager* manager() const;
    void fillItemLists();
    void fillQueueList();
    void listChanged(const std::string& list);
    void listDoubleClicked(const std::string& list);
    void showItem(Research* item);
    void hideItem();
    void showBase(PhysicalObject* base);
    void clearChooser();
    // Still one of the world's asteroid bases: a row or a choice may outlive the base it names.
    AsteroidBase* liveBase(PhysicalObject* base) const;

    Tactical* tactical;
    // The base of the chooser, picked by its row rather than its name: two bases may share a name.
    PhysicalObject* chosenBase = nullptr;
    // Set while the panel itself moves the scroll bar, so showing a base never writes its share back.
    bool settingScroll = false;
};
