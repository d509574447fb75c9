/*
 * Fills the Research screen from the map's research manager and turns the screen's events into
 * calls on that manager or on an asteroid base. The Tactical handlers at the end pass their events
 * to the panel. List rows carry raw pointers as user data, an item row its Research and a base row
 * its object, and the detail frame's user data is the one record of the item shown. Such pointers
 * can outlive their targets, so setResearchManager has managerChanged drop the item pointers, and
 * a base goes through liveBase before it is used.
 */
#include "tactical/ResearchPanel.h"

#include <algorithm>
#include <cmath>

#include <CEGUI/CEGUI.h>

#include "common/GuiFunctions.h"
#include "common/MathFunctions.h"
#include "common/XmlValues.h"
#include "ships/AsteroidBase.h"
#include "tactical/ResearchManager.h"
#include "tactical/Tactical.h"
#include "world/PhysicalObject.h"
#include "world/WorldManager.h"

namespace {

const char* const SHIPS_LIST = "Research/frmMain/tabCtrl/tabShips/lstShips";
const char* const STATIONS_LIST = "Research/frmMain/tabCtrl/tabStations/lstStations";
const char* const QUEUE_LIST = "Research/frmMain/lstUpgradeQueue";
const char* const BASES_COMBO = "Research/frmMain/comBases";
const char* const BASE_TEXT = "Research/frmMain/txtBasePP";
const char* const SHARE_SCROLL = "Research/frmMain/scrollPP";
const char* const ITEM_FRAME = "Research/frmItem";
const char* const HELP_TEXT = "Research/multiHelp";
const char* const SELECTION_BRUSH = "kvGuiWidgets/MultiListSelectionBrush";

// A window of another class gives null, just as a null from findWindow does, so callers test the
// result before using it.
template <class Widget> Widget* widget(const char* name)
{
    return dynamic_cast<Widget*>(findWindow(name));
}

// The list that takes the row deletes it on resetList, as CEGUI lists do with their items by
// default. The data pointer is only carried and is not freed with the row.
CEGUI::ListboxTextItem* greenRow(const std::string& text, void* data)
{
    auto* row = new CEGUI::ListboxTextItem(guiText(text), 0, data);
    row->setTextColours(CEGUI::Colour(0.0f, 1.0f, 0.0f, 1.0f));
    row->setSelectionBrushImage(SELECTION_BRUSH);
    return row;
}

void addRow(const char* list, const std::string& text, void* data)
{
    if (CEGUI::Listbox* box = widget<CEGUI::Listbox>(list))
        box->addItem(greenRow(text, data));
}

// The first selected row's item, or null.
Research* selectedItem(const std::string& list)
{
    auto* box = dynamic_cast<CEGUI::Listbox*>(findWindow(list));
    CEGUI::ListboxItem* row = box ? box->getFirstSelectedItem() : nullptr;
    // The cast holds only for lists whose rows carry a Research or null. Rows of the base chooser
    // carry a PhysicalObject and must not be read this way.
    return row ? static_cast<Research*>(row->getUserData()) : nullptr;
}

} // namespace

ResearchPanel::ResearchPanel(Tactical* tactical) : tactical(tactical) {}

// The rows point at items of the manager; none may outlive the map that filled them.
ResearchPanel::~ResearchPanel()
{
    // Once CEGUI has been shut down there are no windows left to clear.
    if (!CEGUI::System::getSingletonPtr())
        return;
    for (const char* list : {SHIPS_LIST, STATIONS_LIST, QUEUE_LIST})
        if (CEGUI::Listbox* box = widget<CEGUI::Listbox>(list))
            box->resetList();
    if (CEGUI::Window* frame = findWindow(ITEM_FRAME))
        frame->setUserData(nullptr);
}

ResearchManager* ResearchPanel::manager() const
{
    return tactical->getResearchManager();
}

// ---- Opening and refresh ---------------------------------------------------------------------------------

void ResearchPanel::open()
{
    fillItemLists();
    hideWindow(HELP_TEXT);
    hideWindow(ITEM_FRAME);
    // Emptied before a base is looked for, so without a world or a base of the player's the
    // chooser stays empty instead of showing an earlier one.
    clearChooser();
    WorldManager* world = tactical->getWorld();
    if (!world)
        return;
    const int player = tactical->getPlayerFactionId();
    for (PhysicalObject* base : world->getAsteroidBases())
        if (base->getFactionID() == player)
        {
            showBase(base);
            break;
        }
}

void ResearchPanel::refresh()
{
    if (!manager())
    {
        tactical->showMainScreen();
        return;
    }
    fillQueueList();
    // Refilling makes new rows and so drops the player's selection. The detail frame keeps its
    // item in its own user data, so the item shown can still be upgraded afterwards.
    if (tactical->listRefreshDue())
        fillItemLists();
}

// The new manager is already stored when this runs, so manager() gives that one. The old items may
// be deleted by now; the steps below drop the pointers to them without reading through them.
void ResearchPanel::managerChanged()
{
    for (const char* list : {SHIPS_LIST, STATIONS_LIST, QUEUE_LIST})
        if (CEGUI::Listbox* box = widget<CEGUI::Listbox>(list))
            box->resetList();
    hideItem();
    // On another screen the lists stay empty until open fills the item lists and refresh the
    // queue.
    if (manager() && tactical->getScreen() == TACTICAL_SCREEN_RESEARCH)
    {
        fillItemLists();
        fillQueueList();
    }
}

void ResearchPanel::fillItemLists()
{
    CEGUI::Listbox* ships = widget<CEGUI::Listbox>(SHIPS_LIST);
    CEGUI::Listbox* stations = widget<CEGUI::Listbox>(STATIONS_LIST);
    // Both lists are emptied before the manager is looked at, so no old row stays when there is
    // none.
    if (ships)
        ships->resetList();
    if (stations)
        stations->resetList();
    ResearchManager* research = manager();
    if (!research)
        return;
    for (Research* item : research->getItems())
    {
        // A requirement of 0 passes. One that names no item in the tree does not, and the item
        // stays hidden.
        if (!research->isResearched(item->requirementId))
            continue;
        std::string text = item->name;
        // Asks checkCompleted instead of reading the flag, so an item whose units have just passed
        // the need shows as done at once. Until the next update it is still the active one too and
        // reads "Name - Completed - Active".
        if (item->checkCompleted())
            text += " - Completed";
        if (item == research->getActive())
            text += " - Active";
        CEGUI::Listbox* list = item->kind == RESEARCH_STATION ? stations : ships;
        if (list)
            list->addItem(greenRow(text, item));
    }
}

void ResearchPanel::fillQueueList()
{
    CEGUI::Listbox* queue = widget<CEGUI::Listbox>(QUEUE_LIST);
    if (!queue)
        return;
    queue->resetList();
    ResearchManager* research = manager();
    if (!research)
        return;
    // The active item comes first, with its percent. Rows of this list carry null because they are
    // only shown; items are picked in the other two lists.
    if (research->hasActive())
        queue->addItem(greenRow(research->getActiveName() + " " + formatReal(research->getActivePercent()) + "%",
                                nullptr));
    for (Research* item : research->getQueue())
        queue->addItem(greenRow(item->name, nullptr));
}

// ---- Item details ----------------------------------------------------------------------------------------

Research* ResearchPanel::getShownItem() const
{
    CEGUI::Window* frame = findWindow(ITEM_FRAME);
    return frame ? static_cast<Research*>(frame->getUserData()) : nullptr;
}

void ResearchPanel::showItem(Research* item)
{
    ResearchManager* research = manager();
    CEGUI::Window* frame = findWindow(ITEM_FRAME);
    // Tested before anything is touched, so a call that cannot go through leaves the former item
    // in the frame.
    if (!research || !frame || !item)
        return;
    frame->show();
    // upgradeShownItem takes its item from here, not from the list selection.
    frame->setUserData(item);
    setWindowText("Research/frmItem/txtName", "Upgrade: " + item->name);
    setWindowText("Research/frmItem/txtCost",
                  item->checkCompleted() ? std::string("Completed") : "Cost: " + formatReal(item->unitsNeeded));
    // An item without a requirement reads "Requires: N/A". "Unlocks" names only the first
    // dependent in file order, even if several items wait for this one.
    setWindowText("Research/frmItem/multiDescription",
                  item->text + "\n \nRequires: " + research->nameById(item->requirementId) +
                      "\nUnlocks: " + research->nameOfDependent(item->id));
    tactical->showPreview(item->kind, item->objectId);
}

void ResearchPanel::hideItem()
{
    if (CEGUI::Window* frame = findWindow(ITEM_FRAME))
    {
        frame->setUserData(nullptr);
        frame->hide();
    }
}

void ResearchPanel::listChanged(const std::string& list)
{
    if (Research* item = selectedItem(list))
        showItem(item);
    else
        hideItem();
}

void ResearchPanel::listDoubleClicked(const std::string& list)
{
    if (Research* item = selectedItem(list))
    {
        // Has to come first: it puts the item into the frame, where upgradeShownItem looks for it.
        showItem(item);
        upgradeShownItem();
    }
}

void ResearchPanel::shipsListChanged() { listChanged(SHIPS_LIST); }
void ResearchPanel::shipsListDoubleClicked() { listDoubleClicked(SHIPS_LIST); }
void ResearchPanel::stationsListChanged() { listChanged(STATIONS_LIST); }
void ResearchPanel::stationsListDoubleClicked() { listDoubleClicked(STATIONS_LIST); }

// Only an item of the manager in charge is queued, whatever the frame still holds.
void ResearchPanel::upgradeShownItem()
{
    ResearchManager* research = manager();
    Research* item = getShownItem();
    if (!research || !item)
        return;
    // The search compares addresses and does not read the item, so an outdated pointer is simply
    // not found. enqueue, which does read it, is reached only after a match.
    const auto& items = research->getItems();
    if (std::find(items.begin(), items.end(), item) != items.end())
        research->enqueue(item);
}

void ResearchPanel::stopResearch()
{
    // Takes back the newest waiting item; the active one stops only when nothing waits behind it.
    if (ResearchManager* research = manager())
        research->removeLast();
}

void ResearchPanel::toggleHelp()
{
    if (CEGUI::Window* help = findWindow(HELP_TEXT))
        help->setVisible(!help->isVisible());
}

// ---- Base chooser ----------------------------------------------------------------------------------------

AsteroidBase* ResearchPanel::liveBase(PhysicalObject* base) const
{
    WorldManager* world = tactical->getWorld();
    if (!world || !base)
        return nullptr;
    // Membership is tested before the cast because dynamic_cast reads the object, and a base that
    // has left the world may be deleted.
    const auto& bases = world->getAsteroidBases();
    if (std::find(bases.begin(), bases.end(), base) == bases.end())
        return nullptr;
    return dynamic_cast<AsteroidBase*>(base);
}

AsteroidBase* ResearchPanel::getChosenBase() const
{
    return liveBase(chosenBase);
}

void ResearchPanel::fillBasesList()
{
    auto* combo = widget<CEGUI::Combobox>(BASES_COMBO);
    WorldManager* world = tactical->getWorld();
    if (!combo)
        return;
    // Built anew each time the drop-down event arrives, so the rows follow the present owners of
    // the bases.
    combo->resetList();
    if (!world)
        return;
    const int player = tactical->getPlayerFactionId();
    for (PhysicalObject* base : world->getAsteroidBases())
        if (base->getFactionID() == player)
            combo->addItem(new CEGUI::ListboxTextItem(guiText(base->getDisplayName()), 0, base));
}

void ResearchPanel::acceptBase()
{
    auto* combo = widget<CEGUI::Combobox>(BASES_COMBO);
    if (!combo)
        return;
    CEGUI::ListboxItem* row = combo->getSelectedItem();
    // The row may be older than the world's present list, which showBase checks. With no row
    // selected, an erased text clears the chooser and any other text leaves the choice as it was.
    if (row)
        showBase(static_cast<PhysicalObject*>(row->getUserData()));
    else if (combo->getText().empty())
        clearChooser();
    // Removes the highlight from the text in the edit box; it does not touch the selected row.
    combo->setSelection(0, 0);
}

// A base that has left the world since it was chosen leaves the texts as they are.
void ResearchPanel::showBase(PhysicalObject* object)
{
    AsteroidBase* base = liveBase(object);
    if (!base)
        return;
    // Set only once the base is known to be live, so a refused one leaves the former choice
    // standing.
    chosenBase = object;
    // The share is a fraction of 1. With 41 crew and a share of 0.25 the text gets 25 percent and,
    // from 10.25 taken up, 11 crew. The rounded numbers are for display; the base keeps the plain
    // share.
    const float share = base->researchPopPercent;
    const float percent = ceilHundredths(share * 100.0f);
    const float crew = std::ceil(static_cast<float>(base->getTotalCrew()) * share);
    if (CEGUI::Window* combo = findWindow(BASES_COMBO))
        combo->setText(guiText(object->getDisplayName()));
    setWindowText(BASE_TEXT, "Crew: " + formatReal(crew) + " - " + formatReal(percent) + "%");
    showWindow(BASE_TEXT);
    if (auto* scroll = widget<CEGUI::Scrollbar>(SHARE_SCROLL))
    {
        // Moving the bar raises its event at once, which leads through onResearchShareMoved into
        // shareMoved, and that calls showBase again. The flag stops it there. It must be cleared
        // straight after, or the player's own moves would be ignored.
        settingScroll = true;
        scroll->setScrollPosition(share);
        settingScroll = false;
        scroll->show();
    }
}

// The combo box text goes first: the scroll bar's move to 0 then finds no base to write into.
void ResearchPanel::clearChooser()
{
    chosenBase = nullptr;
    if (auto* combo = widget<CEGUI::Combobox>(BASES_COMBO))
    {
        combo->setText("");
        combo->resetList();
    }
    setWindowText(BASE_TEXT, "");
    hideWindow(BASE_TEXT);
    if (auto* scroll = widget<CEGUI::Scrollbar>(SHARE_SCROLL))
    {
        // Guarded as in showBase: shareMoved calls this method itself when the text is empty, and
        // the move to 0 must not lead back into it.
        settingScroll = true;
        scroll->setScrollPosition(0.0f);
        settingScroll = false;
        scroll->hide();
    }
}

void ResearchPanel::shareMoved()
{
    if (settingScroll)
        return;
    auto* combo = widget<CEGUI::Combobox>(BASES_COMBO);
    auto* scroll = widget<CEGUI::Scrollbar>(SHARE_SCROLL);
    if (!combo || !scroll)
        return;
    // The player may erase the name while chosenBase is still set. Without this test the bar would
    // change the share of a base that is no longer named on the screen.
    if (combo->getText().empty())
    {
        clearChooser();
        return;
    }
    AsteroidBase* base = getChosenBase();
    if (!base)
        return;
    // The position is stored as the share without scaling, so the bar has to run from 0 to 1.
    // showBase then brings the texts in line with it.
    base->researchPopPercent = scroll->getScrollPosition();
    showBase(chosenBase);
}

// ---- The map's research members --------------------------------------------------------------------------

void Tactical::setResearchManager(ResearchManager* manager)
{
    // Stored before managerChanged is called, since the panel reads it back through manager(). The
    // former manager is not deleted here. Null is allowed and hides the button.
    research = manager;
    if (research)
        showWindow("Tactical/btnResearch");
    else
        hideWindow("Tactical/btnResearch");
    if (researchPanel)
        researchPanel->managerChanged();
}

void Tactical::openResearchScreen()
{
    setSheet(researchSheet);
    if (researchPanel)
        researchPanel->open();
    // open has just filled the item lists, so the wait for their next refill starts from here.
    startListRefreshCountdown();
    screen = TACTICAL_SCREEN_RESEARCH;
}

void Tactical::refreshResearchScreen()
{
    if (researchPanel)
        researchPanel->refresh();
}

// Returning true tells CEGUI that the event is handled, here and in the handlers below.
bool Tactical::onResearchClicked(const CEGUI::EventArgs&)
{
    openResearchScreen();
    return true;
}

bool Tactical::onResearchHelpClicked(const CEGUI::EventArgs&)
{
    // This handler and those after it use the panel without a test, so it has to exist before
    // their events can arrive.
    researchPanel->toggleHelp();
    return true;
}

bool Tactical::onResearchBasesListShown(const CEGUI::EventArgs&)
{
    researchPanel->fillBasesList();
    return true;
}

bool Tactical::onResearchBaseAccepted(const CEGUI::EventArgs&)
{
    researchPanel->acceptBase();
    return true;
}

bool Tactical::onResearchShareMoved(const CEGUI::EventArgs&)
{
    // Also reached when the panel itself moves the bar; shareMoved tells the two apart by
    // settingScroll.
    researchPanel->shareMoved();
    return true;
}

bool Tactical::onResearchShipsListChanged(const CEGUI::EventArgs&)
{
    researchPanel->shipsListChanged();
    return true;
}

bool Tactical::onResearchShipsListDoubleClicked(const CEGUI::EventArgs&)
{
    researchPanel->shipsListDoubleClicked();
    return true;
}

bool Tactical::onResearchStationsListChanged(const CEGUI::EventArgs&)
{
    researchPanel->stationsListChanged();
    return true;
}

bool Tactical::onResearchStationsListDoubleClicked(const CEGUI::EventArgs&)
{
    researchPanel->stationsListDoubleClicked();
    return true;
}

bool Tactical::onResearchUpgradeClicked(const CEGUI::EventArgs&)
{
    researchPanel->upgradeShownItem();
    return true;
}

bool Tactical::onStopResearchClicked(const CEGUI::EventArgs&)
{
    researchPanel->stopResearch();
    return true;
}
