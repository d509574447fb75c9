// The main screen's side panels: the focused ship, target, turret and hangar, the selected ships, the
// target lists, and the main screen's refresh.
#include "tactical/Tactical.h"

#include <cmath>

#include <CEGUI/CEGUI.h>
#include <Ogre.h>

#include "ai/RoleAIManagers.h"
#include "common/Faction.h"
#include "common/GuiFunctions.h"
#include "common/KeywordTables.h"
#include "common/MathFunctions.h"
#include "common/XmlValues.h"
#include "data/DefinitionManager.h"
#include "game/GameState.h"
#include "game/MapCam.h"
#include "ships/AsteroidBase.h"
#include "ships/CommandShip.h"
#include "ships/DefenseStation.h"
#include "ships/HangarStation.h"
#include "ships/Ship.h"
#include "ships/Station.h"
#include "tactical/PhysicalTacticalObject.h"
#include "tactical/PlaceholderTacticalObject.h"
#include "tactical/ShipTacticalObject.h"
#include "tactical/TacticalObject.h"
#include "tactical/TurretTacticalObject.h"
#include "weapons/Hangar.h"
#include "weapons/Turret.h"
#include "world/Gate.h"
#include "world/PhysicalObject.h"
#include "world/WorldManager.h"

namespace {

// These are full window paths, and findWindow looks them up anew on each use. They have to match
// the names in the GUI layout: a path that finds no list box gives a null list, and the code here
// then skips its work without a message.
const char* const SELECTED_SHIPS_LIST = "Tactical/SelectedShips/lstShips";
const char* const BASES_LIST = "Tactical/Targets/Tabs/Bases/ListBox";
const char* const STATIONS_LIST = "Tactical/Targets/Tabs/Stations/ListBox";
const char* const SHIPS_LIST = "Tactical/Targets/Tabs/Ships/ListBox";
const char* const OTHER_LIST = "Tactical/Targets/Tabs/Other/ListBox";
// Every target list belongs in this array, because both clearing loops walk it. A list left out
// would keep its highlighted row while another list shows the current one.
const char* const TARGET_LISTS[] = {BASES_LIST, STATIONS_LIST, SHIPS_LIST, OTHER_LIST};
const char* const SELECTION_BRUSH = "kvGuiWidgets/MultiListSelectionBrush";
const char* const MOUSE_OVER = "Tactical/txtMouseOver";
const char* const GREEN = "FF00FF00";
const char* const RED = "FFFF0000";

// Past this fraction of the screen the tooltip would run off the edge; it flips to the pointer's other side.
const float TOOLTIP_OFFSET = 0.02f;
const float TOOLTIP_EDGE = 0.82f;
const float TOOLTIP_FLIP = 0.2f;

// The cast also covers a missing window, since dynamic_cast of a null pointer gives null. Callers
// therefore test one result for both "no such window" and "not a list box".
CEGUI::Listbox* listbox(const char* name)
{
    return dynamic_cast<CEGUI::Listbox*>(findWindow(name));
}

// Returns null for a missing list as well as for a list without a selection, so its result can go
// straight into rowOverlay, which accepts null.
CEGUI::ListboxItem* firstSelectedRow(const char* name)
{
    CEGUI::Listbox* list = listbox(name);
    return list ? list->getFirstSelectedItem() : nullptr;
}

// Rows of the target lists carry their physical overlay, rows of the selected ships their ship overlay.
TacticalObject* rowOverlay(const CEGUI::ListboxItem* row, bool shipRow)
{
    // User data is a void pointer, so it has to be cast back to exactly the type that was stored.
    // The base pointer is only formed afterwards, by the return conversion, which can adjust the
    // address. Passing the wrong shipRow value for a list would give a bad pointer that no check
    // here catches.
    if (!row || !row->getUserData())
        return nullptr;
    if (shipRow)
        return static_cast<ShipTacticalObject*>(row->getUserData());
    return static_cast<PhysicalTacticalObject*>(row->getUserData());
}

// Takes a fraction, where 0.25 is a quarter of the bar. A missing window, or one that is not a
// progress bar, is ignored.
void setProgress(const std::string& name, float fraction)
{
    if (auto* bar = dynamic_cast<CEGUI::ProgressBar*>(findWindow(name)))
        bar->setProgress(fraction);
}

// Compares before writing, so repeated refreshes leave a box that already matches alone. The
// panels use this to copy an object's state into a box whose change handler writes that state back
// to the object.
void setTickWhenDifferent(const std::string& name, bool tick)
{
    if (findWindow(name) && isCheckboxSelected(name) != tick)
        setCheckboxSelected(name, tick);
}

// "TextColours" takes CEGUI's colour rectangle, one ARGB value per corner.
void setTextColour(const std::string& name, const char* argb)
{
    if (CEGUI::Window* window = findWindow(name))
    {
        const std::string corner(argb);
        // The same value goes to all four corners, which gives a flat colour: with FF00FF00 each
        // corner is opaque green and there is no gradient.
        window->setProperty("TextColours",
                            "tl:" + corner + " tr:" + corner + " bl:" + corner + " br:" + corner);
    }
}

// Health is held as a fraction, so 0.5 becomes 50 before it is formatted. The object is
// dereferenced without a check and must not be null.
std::string healthText(const PhysicalObject* object)
{
    return formatReal(object->getHealthFraction() * 100.0f) + "%";
}

// The result is only display text. Any value outside the three named roles reads as Offense,
// including one that is out of range. Choices are read back in onTurretRoleAccepted by their
// position in the combo, not by these words.
const char* turretRoleText(int role)
{
    switch (role)
    {
    case TURRET_ROLE_POINT_DEFENSE: return "Point Defense";
    case TURRET_ROLE_DEFENSE: return "Defense";
    case TURRET_ROLE_PARENTS_TARGET: return "Parent's Target";
    default: return "Offense";
    }
}

// An object without a faction gives an empty string, so the faction field is cleared instead of
// keeping the text of the object shown before.
std::string factionName(const PhysicalObject* object)
{
    const Faction* faction = object->getFaction();
    return faction ? faction->getFactionName() : std::string();
}

// Works on one axis, in fractions of the screen. A pointer at 0.50 puts the tooltip at 0.52; one
// at 0.81 would put it at 0.83, past the 0.82 edge, so it goes to 0.61 instead. The two axes are
// placed separately, so a tooltip may flip on one and not on the other.
float tooltipCoordinate(float pointer)
{
    const float placed = pointer + TOOLTIP_OFFSET;
    return placed > TOOLTIP_EDGE ? pointer - TOOLTIP_FLIP : placed;
}

} // namespace

// ---- Focus panels -----------------------------------------------------------------------------------------

void Tactical::hideFocusPanels()
{
    // The hangar and selected ships panels are not in this list. The hangar panel follows
    // currentHangar in refreshHangarPanel and refreshHangarStatus, and the selected ships have
    // hideSelectedShipsPanel.
    for (const char* name : {"Tactical/CommandShipAbilities", "Tactical/Scaffold", "Tactical/Ship",
                             "Tactical/ShipCommands", "Tactical/Target", "Tactical/Turret", "Tactical/Nav",
                             "Tactical/Help"})
        hideWindow(name);
}

// Accepts null and answers false for it. Callers such as onSelfDestructClicked rely on this and
// dereference the object only after this test has passed.
bool Tactical::isPlayerObject(const PhysicalObject* object) const
{
    return object && object->getFactionID() == getPlayerFactionId();
}

void Tactical::showObjectPanels()
{
    if (!focused)
        return;
    // The row is selected before the object is checked, because selectTargetRow also clears the
    // target lists. An overlay without a physical object thus still removes the previous
    // highlight.
    selectTargetRow(focused);
    PhysicalObject* object = focused->getPhysicalObject();
    if (!object)
        return;
    switch (object->getType())
    {
    case OBJECT_STATION:
        // The hangar is taken over only from the player's own hangar station, so the launch
        // buttons, which act on currentHangar, are not pointed at another faction's hangar from
        // here.
        if (auto* station = dynamic_cast<Station*>(object))
            if (station->getStationClass() == STATION_HANGAR && isPlayerObject(object))
                if (auto* hangarStation = dynamic_cast<HangarStation*>(object))
                    currentHangar = hangarStation->getHangar();
        // Ownership is not tested at this point because createTurretOverlays does it. The call is
        // still useful for a foreign station, as it removes the overlays of the previous object
        // first.
        if (auto* defense = dynamic_cast<DefenseStation*>(object))
            createTurretOverlays(defense->getTurrets());
        showTargetPanel();
        break;
    case OBJECT_GATE:
    {
        auto* gate = dynamic_cast<Gate*>(object);
        if (gate && gate->canActivate())
            showWindow("Tactical/Target/btnActivateGate");
        else
            hideWindow("Tactical/Target/btnActivateGate");
        showTargetPanel();
        break;
    }
    case OBJECT_ASTEROID_BASE:
        // A base may have no hangar. It is tested before the assignment, so such a base does not
        // put null into currentHangar.
        if (auto* base = dynamic_cast<AsteroidBase*>(object))
            if (base->getHangar() && isPlayerObject(object))
                currentHangar = base->getHangar();
        showTargetPanel();
        break;
    case OBJECT_SHIP: showShipPanel(); break;
    default: showTargetPanel(); break;
    }
}

// Any ship may be inspected; only the player's own ships offer orders, switching and crew control.
void Tactical::showShipPanel()
{
    // Both steps can fail, as the focus may be another kind of overlay or the overlay may have no
    // ship. The panel is then left as it was.
    auto* overlay = dynamic_cast<ShipTacticalObject*>(focused);
    Ship* ship = overlay ? overlay->getShip() : nullptr;
    if (!ship)
        return;
    const bool own = isPlayerObject(ship);
    showWindow("Tactical/Ship");
    // The commands window is shown for any ship at first and hidden again further down when the
    // ship is not the player's. The order matters: the ownership branch has to come last to have
    // the final word.
    showWindow("Tactical/ShipCommands");
    // The current ship needs no switch button, as it is already being flown. Its crew control box
    // is not shown here but in refreshShipPanel, which also ticks it; for any other ship the box
    // is hidden at once.
    if (overlay == currentShipOverlay)
    {
        const bool commandShipFlown = commandShip && commandShip->getShip() == ship;
        setWindowText("Tactical/ShipCommands/txtSelected",
                      commandShipFlown ? "Current - Command Ship: " : "Current Ship: ");
        hideWindow("Tactical/Ship/btnSwitchTo");
    }
    else
    {
        setWindowText("Tactical/ShipCommands/txtSelected", "Selected ship:");
        hideWindow("Tactical/Ship/chkCrewControl");
        if (own)
            showWindow("Tactical/Ship/btnSwitchTo");
        else
            hideWindow("Tactical/Ship/btnSwitchTo");
    }
    setWindowText("Tactical/Ship/txtName", "Ship: " + ship->getDisplayName());
    setWindowText("Tactical/Ship/txtClass", "Class: " + shipClassName(ship->getShipClass()));
    if (own)
    {
        showWindow("Tactical/ShipCommands");
        showWindow("Tactical/ShipCommands/comPosture");
        setWindowText("Tactical/ShipCommands/comPosture", aiPostureToString(ship->getAIPosture()));
        // The cast gives null for a ship without a transport manager. That null is stored on
        // purpose: it makes refreshTransportButton hide the button, where keeping the old value
        // would leave it opening the previous ship's routes.
        currentTransport = dynamic_cast<TransportShipAIManager*>(ship->getTransportAIManager());
        refreshTransportButton();
        // Null is a valid result here too. A ship without a hangar clears currentHangar, and
        // refreshHangarPanel then hides the panel left by the ship focused before.
        currentHangar = ship->getHangar();
        refreshHangarPanel();
        createTurretOverlays(ship->getAllTurrets());
    }
    else
    {
        hideWindow("Tactical/ShipCommands");
        hideWindow("Tactical/ShipCommands/comPosture");
        hideWindow("Tactical/Ship/chkCrewControl");
        hideWindow("Tactical/Ship/btnTransportShip");
        hideWindow("Tactical/Ship/txtShipMessage");
    }
}

// Fills in only what stays the same while the object is focused. Status text and progress bar are
// left to refreshTargetStatus, which runs with the main screen's refresh.
void Tactical::showTargetPanel()
{
    const PhysicalObject* object = focused ? focused->getPhysicalObject() : nullptr;
    if (!object)
        return;
    showWindow("Tactical/Target");
    setWindowText("Tactical/Target/txtName", object->getDisplayName());
    setWindowText("Tactical/Target/txtType", objectTypeName(object->getType()));
    setWindowText("Tactical/Target/txtFaction", factionName(object));
}

void Tactical::createTurretOverlays(const std::vector<Turret*>& turrets)
{
    // Old overlays go first, before any early return, so that focusing an object with no turrets,
    // or with foreign ones, also removes those of the previous object.
    clearTurretObjects();
    // The first turret's owner decides for the whole list, so the caller must pass turrets of one
    // object. The empty test has to stay in front, because front() on an empty vector is
    // undefined.
    if (turrets.empty() || turrets.front()->getOwnerFaction() != getPlayerFactionId() || !sceneManager)
        return;
    // A turret without an entity gets no overlay, so turretOverlays may be shorter than the list
    // passed in and its indexes need not match the turret's place in that list.
    for (Turret* turret : turrets)
        if (turret->getEntity())
            turretOverlays.push_back(new TurretTacticalObject(this, turret, focused));
}

// Shows the single focused turret; a group goes through refreshTurretSelectionPanel instead. The
// target line is not written here but by refreshTurretTarget.
void Tactical::showTurretPanel()
{
    auto* overlay = dynamic_cast<TurretTacticalObject*>(focused);
    Turret* turret = overlay ? overlay->getTurret() : nullptr;
    if (!turret)
        return;
    showWindow("Tactical/Turret");
    setWindowText("Tactical/Turret/txtName", "Turret: " + turret->getTypeName());
    const PhysicalObject* owner = turret->getOwner();
    // The primary setting is offered only for turrets mounted on a ship. A turret of a station, or
    // one without an owner, has the box hidden.
    if (owner && owner->getType() == OBJECT_SHIP)
    {
        showWindow("Tactical/Turret/chkPrimary");
        setTickWhenDifferent("Tactical/Turret/chkPrimary", turret->isSetAsPrimary());
    }
    else
        hideWindow("Tactical/Turret/chkPrimary");
    setWindowText("Tactical/Turret/comRole", turretRoleText(turret->getRole()));
}

void Tactical::refreshTurretSelectionPanel()
{
    if (selectedTurrets.empty())
        return;
    showWindow("Tactical/Turret");
    setWindowText("Tactical/Turret/txtName", "Turrets: " + std::to_string(selectedTurrets.size()));
    const Turret* first = selectedTurrets.front()->getTurret();
    bool various = false;
    // Comparing with the first turret is enough, since if all equal the first they equal each
    // other. Targets are compared as pointers and null counts as a value: one turret with a target
    // and one without give "Various".
    for (const TurretTacticalObject* overlay : selectedTurrets)
        if (overlay->getTurret()->getTarget() != first->getTarget())
            various = true;
    if (various)
        setWindowText("Tactical/Turret/txtTarget", "Targets: Various");
    else if (first->getTarget())
        setWindowText("Tactical/Turret/txtTarget", "Target: " + first->getTarget()->getName());
    else
        setWindowText("Tactical/Turret/txtTarget", "Target: N/A");
    // The roles in a group may differ and are not compared, so the field is blanked instead of
    // showing one turret's role for all.
    setWindowText("Tactical/Turret/comRole", "");
    // The first turret's owner stands for the whole group when deciding whether to offer the
    // primary setting.
    const PhysicalObject* owner = first->getOwner();
    if (owner && owner->getType() == OBJECT_SHIP)
        showWindow("Tactical/Turret/chkPrimary");
    else
        hideWindow("Tactical/Turret/chkPrimary");
}

// ---- The selected ships -----------------------------------------------------------------------------------

void Tactical::addSelectedShipRow(ShipTacticalObject* overlay)
{
    CEGUI::Listbox* list = listbox(SELECTED_SHIPS_LIST);
    if (!overlay || !list)
        return;
    showWindow("Tactical/SelectedShips");
    const PhysicalObject* ship = overlay->getPhysicalObject();
    // The overlay is stored as a ShipTacticalObject pointer, the type rowOverlay casts back to for
    // this list. The row only refers to the overlay and does not own it, so the row must be
    // removed before the overlay is destroyed.
    auto* row = new CEGUI::ListboxTextItem(guiText(ship ? ship->getDisplayName() : std::string()), 0, overlay);
    row->setTextColours(CEGUI::Colour(0.0f, 1.0f, 0.0f, 1.0f));
    row->setSelectionBrushImage(SELECTION_BRUSH);
    // With auto-delete on, the list owns the row and frees it on removal. Without it, each row
    // created here would leak.
    row->setAutoDeleted(true);
    list->addItem(row);
}

// Two ships may share a display name: the row is the one that carries this overlay.
void Tactical::removeSelectedShipRow(ShipTacticalObject* overlay)
{
    CEGUI::Listbox* list = listbox(SELECTED_SHIPS_LIST);
    if (!list)
        return;
    for (std::size_t i = 0; i < list->getItemCount(); ++i)
    {
        CEGUI::ListboxItem* row = list->getListboxItemFromIndex(i);
        if (row->getUserData() == overlay)
        {
            // Removal frees the row and shifts the later indexes, so the loop has to end here:
            // neither the row pointer nor the index may be used again.
            list->removeItem(row);
            return;
        }
    }
}

void Tactical::hideSelectedShipsPanel()
{
    CEGUI::Window* root = findWindow("Tactical");
    if (root && !root->isVisible())
        root->show();
    CEGUI::Window* panel = findWindow("Tactical/SelectedShips");
    // Rows are emptied only when the panel is visible and gets hidden. Calling this on a panel
    // that is already hidden leaves its list alone.
    if (panel && panel->isVisible())
    {
        panel->hide();
        resetListbox(SELECTED_SHIPS_LIST);
    }
}

bool Tactical::onSelectedShipClicked(const CEGUI::EventArgs&)
{
    if (TacticalObject* overlay = rowOverlay(firstSelectedRow(SELECTED_SHIPS_LIST), true))
        focusOverlay(overlay);
    return true;
}

void Tactical::refreshShipCommandsPanel()
{
    if (selectedShips.empty())
        return;
    showWindow("Tactical/ShipCommands");
    setWindowText("Tactical/ShipCommands/txtSelected", "Selected Ships: " + std::to_string(selectedShips.size()));
    // There is one counter per posture, indexed by the posture value, so the three AI_POSTURE
    // constants used below have to lie between 0 and 2. The value -1 in last means that no posture
    // has been seen yet.
    int counts[3] = {0, 0, 0};
    int last = -1;
    bool mixed = false;
    for (const ShipTacticalObject* overlay : selectedShips)
    {
        const Ship* ship = overlay->getShip();
        if (!ship)
            continue;
        const int posture = ship->getAIPosture();
        // Each posture is compared only with the one before it, which is enough to notice any
        // change along the list. A posture outside 0 to 2 can still make the group mixed, but the
        // bounds test keeps it from writing past the counters.
        if (last >= 0 && posture != last)
            mixed = true;
        last = posture;
        if (posture >= 0 && posture < 3)
            ++counts[posture];
    }
    // With a uniform group the common posture is shown by name. If no overlay had a ship, last is
    // still -1 and the combo keeps its text.
    if (!mixed)
    {
        if (last >= 0)
            setWindowText("Tactical/ShipCommands/comPosture", aiPostureToString(last));
        return;
    }
    // Only postures that occur are listed. Two ships pursuing and one defending give "P -2"
    // followed by "D -1", and the part for engaging is left out.
    std::string summary;
    if (counts[AI_POSTURE_PURSUE] > 0)
        summary += "P -" + std::to_string(counts[AI_POSTURE_PURSUE]) + " ";
    if (counts[AI_POSTURE_ENGAGE] > 0)
        summary += "E -" + std::to_string(counts[AI_POSTURE_ENGAGE]) + " ";
    if (counts[AI_POSTURE_DEFEND] > 0)
        summary += " D -" + std::to_string(counts[AI_POSTURE_DEFEND]);
    setWindowText("Tactical/ShipCommands/comPosture", summary);
}

// ---- Targets tabs -----------------------------------------------------------------------------------------

void Tactical::selectTargetRow(TacticalObject* overlay)
{
    // Clearing comes before the checks, so an overlay without a row of its own, such as a turret,
    // ends with nothing highlighted in any target list.
    clearTargetListSelections();
    auto* physical = dynamic_cast<PhysicalTacticalObject*>(overlay);
    if (!physical || !physical->getTargetsRow() || !physical->getPhysicalObject())
        return;
    CEGUI::Listbox* list = listbox(PhysicalTacticalObject::targetsListFor(physical->getPhysicalObject()->getType()));
    // CEGUI throws when asked to select an item that is not attached to the list, so membership is
    // tested first. The object's type picks the list, and the row could be missing from it.
    if (list && list->isListboxItemInList(physical->getTargetsRow()))
        list->setItemSelectState(physical->getTargetsRow(), true);
}

void Tactical::clearTargetListSelections()
{
    for (const char* name : TARGET_LISTS)
        clearListboxSelection(name);
}

void Tactical::clearOtherTargetLists(const char* keep)
{
    // The names are compared by content, not by address, so the caller may pass any string with
    // the same text.
    for (const char* name : TARGET_LISTS)
        if (std::string(name) != keep)
            clearListboxSelection(name);
}

void Tactical::onTargetListClicked(const char* name, bool clearFirst)
{
    // The overlay is read before anything is cleared. clearFocusAndSelection may change the list's
    // selection, and reading the row after it could find nothing to focus.
    TacticalObject* overlay = rowOverlay(firstSelectedRow(name), false);
    if (!overlay)
        return;
    clearOtherTargetLists(name);
    if (clearFirst)
        clearFocusAndSelection(true);
    focusOverlay(overlay);
}

// Moves only the camera and does not change the focus. An overlay without a scene node cannot be
// followed and is skipped.
void Tactical::followTargetRow(const char* name)
{
    TacticalObject* overlay = rowOverlay(firstSelectedRow(name), false);
    if (overlay && mapCam && overlay->getNode())
        mapCam->followNode(overlay->getNode());
}

bool Tactical::onBasesListClicked(const CEGUI::EventArgs&)
{
    // Of the four lists, only this one keeps the existing focus and selection when a row is
    // clicked; the other three clear them before focusing the new overlay.
    onTargetListClicked(BASES_LIST, false);
    return true;
}

bool Tactical::onStationsListClicked(const CEGUI::EventArgs&)
{
    onTargetListClicked(STATIONS_LIST, true);
    return true;
}

bool Tactical::onShipsListClicked(const CEGUI::EventArgs&)
{
    onTargetListClicked(SHIPS_LIST, true);
    return true;
}

bool Tactical::onOtherListClicked(const CEGUI::EventArgs&)
{
    onTargetListClicked(OTHER_LIST, true);
    return true;
}

bool Tactical::onBasesListDoubleClicked(const CEGUI::EventArgs&)
{
    followTargetRow(BASES_LIST);
    return true;
}

bool Tactical::onStationsListDoubleClicked(const CEGUI::EventArgs&)
{
    followTargetRow(STATIONS_LIST);
    return true;
}

bool Tactical::onOtherListDoubleClicked(const CEGUI::EventArgs&)
{
    followTargetRow(OTHER_LIST);
    return true;
}

bool Tactical::onShipsListDoubleClicked(const CEGUI::EventArgs&)
{
    // The overlay is looked up once and kept, so the switch, the focus and the camera all act on
    // the same ship even if one of these steps changes the list's selection.
    TacticalObject* overlay = rowOverlay(firstSelectedRow(SHIPS_LIST), false);
    if (!overlay)
        return true;
    switchToShip(overlay);
    focusOverlay(overlay);
    if (mapCam && overlay->getNode())
        mapCam->followNode(overlay->getNode());
    return true;
}

// ---- Ship actions -----------------------------------------------------------------------------------------

bool Tactical::onCrewControlChanged(const CEGUI::EventArgs&)
{
    Ship* ship = getCurrentShip();
    const bool tick = isCheckboxSelected("Tactical/Ship/chkCrewControl");
    // refreshShipPanel sets this box from isAIActive, and that can raise the same event as a
    // click. The comparison then finds no difference, so only a real change by the player reaches
    // the ship.
    if (ship && tick != ship->isAIActive())
        ship->setAIActive(tick);
    return true;
}

// Asteroid bases are never blown up by their owner, and nothing of another faction is.
bool Tactical::onSelfDestructClicked(const CEGUI::EventArgs&)
{
    PhysicalObject* object = focused ? focused->getPhysicalObject() : nullptr;
    if (isPlayerObject(object) && object->getType() != OBJECT_ASTEROID_BASE)
        object->kill();
    return true;
}

// ---- Turrets and hangars ----------------------------------------------------------------------------------

bool Tactical::onTurretPrimaryChanged(const CEGUI::EventArgs&)
{
    const bool tick = isCheckboxSelected("Tactical/Turret/chkPrimary");
    // Applies to every commanded turret, and only where the value differs. When showTurretPanel
    // copies a turret's own setting into the box, that turret is therefore not set again.
    for (TurretTacticalObject* overlay : getCommandedTurrets())
        if (Turret* turret = overlay->getTurret())
            if (turret->isSetAsPrimary() != tick)
                turret->setAsPrimary(tick);
    return true;
}

bool Tactical::onTurretRoleAccepted(const CEGUI::EventArgs&)
{
    auto* combo = dynamic_cast<CEGUI::Combobox*>(findWindow("Tactical/Turret/comRole"));
    CEGUI::ListboxItem* item = combo ? combo->getSelectedItem() : nullptr;
    if (!item)
        return true;
    // The item's position is used as the role number, so the combo's items must stand in the order
    // of the TURRET_ROLE values. Reordering them in the GUI would assign the wrong roles.
    const int role = static_cast<int>(combo->getItemIndex(item));
    for (TurretTacticalObject* overlay : getCommandedTurrets())
        if (Turret* turret = overlay->getTurret())
            turret->setRole(role);
    // On a CEGUI combo box this sets the range of highlighted text in the edit box, not the chosen
    // list item. An empty range removes the highlight.
    combo->setSelection(0, 0);
    return true;
}

// Sets the panel up when the focus changes. The fighter counts and the build bar are written by
// refreshHangarStatus.
void Tactical::refreshHangarPanel()
{
    if (!currentHangar)
    {
        hideWindow("Tactical/Hangar");
        return;
    }
    showWindow("Tactical/Hangar");
    setTickWhenDifferent("Tactical/Hangar/chkAutoLaunch", currentHangar->isAutoLaunch());
}

bool Tactical::onAutoLaunchChanged(const CEGUI::EventArgs&)
{
    if (currentHangar)
        currentHangar->setAutoLaunch(isCheckboxSelected("Tactical/Hangar/chkAutoLaunch"));
    return true;
}

void Tactical::launchFighter()
{
    if (currentHangar)
        currentHangar->launch();
}

void Tactical::launchAllFighters()
{
    if (currentHangar)
        currentHangar->launchAll();
}

bool Tactical::onLaunchClicked(const CEGUI::EventArgs&)
{
    launchFighter();
    return true;
}

bool Tactical::onLaunchAllClicked(const CEGUI::EventArgs&)
{
    launchAllFighters();
    return true;
}

// ---- The main screen's refresh ----------------------------------------------------------------------------

void Tactical::refreshMainScreen()
{
    if (world)
        setWindowText("Tactical/txtMissionTimer", "Mission Timer: " + formatReal(ceilHundredths(world->getClock())));
    refreshStatusTexts();
    refreshMouseOver();
    refreshShipPanels();
    // Without a focus the rest is skipped, including the hangar status, so the hangar panel is
    // neither shown nor hidden from here.
    if (!focused)
        return;
    switch (focused->getKind())
    {
    // Ships also have this kind, but refreshTargetStatus returns at once for them, because
    // refreshShipPanels has already handled them.
    case TACTICAL_PHYSICAL: refreshTargetStatus(); break;
    case TACTICAL_TURRET: refreshTurretTarget(); break;
    default: clearTargetListSelections(); break;
    }
    refreshHangarStatus();
}

void Tactical::refreshMouseOver()
{
    // The tooltip is hidden during a selection, while a right click is pending and over GUI
    // windows. The test comes before pickUnderPointer, so no picking is done in those cases.
    if (mouseMode == TACTICAL_MOUSE_SELECTING || rightClickPending || isMouseOverGui())
    {
        hideWindow(MOUSE_OVER);
        return;
    }
    showMouseOver(pickUnderPointer());
}

void Tactical::showMouseOver(TacticalObject* overlay)
{
    CEGUI::Window* tip = findWindow(MOUSE_OVER);
    if (!tip)
        return;
    if (!overlay)
    {
        tip->hide();
        return;
    }
    std::vector<std::string> lines;
    overlay->getInfoText(lines);
    std::string text;
    // Lines are joined without a separator, so any line break must already be part of what
    // getInfoText supplies.
    for (const std::string& line : lines)
        text += line;
    tip->setText(guiText(text));
    tip->show();
    // Both coordinates go into the scale part of UDim, which is a fraction of the parent's size,
    // with a pixel offset of zero. The pointer position must therefore be a fraction too, not
    // pixels.
    tip->setPosition(CEGUI::UVector2(CEGUI::UDim(tooltipCoordinate(pointer.x), 0.0f),
                                     CEGUI::UDim(tooltipCoordinate(pointer.y), 0.0f)));
}

ShipTacticalObject* Tactical::getFocusedShipOverlay() const
{
    // A group selection gives null even if an overlay is also focused, because the single-ship
    // panel must not be refreshed while several ships are selected.
    if (!selectedShips.empty() || !focused || focused->getKind() != TACTICAL_PHYSICAL)
        return nullptr;
    const PhysicalObject* object = focused->getPhysicalObject();
    if (!object || object->getType() != OBJECT_SHIP)
        return nullptr;
    return dynamic_cast<ShipTacticalObject*>(focused);
}

void Tactical::refreshShipPanels()
{
    ShipTacticalObject* ship = getFocusedShipOverlay();
    if (ship)
        refreshShipPanel(ship);
    // Runs even when no ship is focused: a null argument lets the small current ship panel appear,
    // as the large one is not showing that ship.
    refreshCurrentShipPanel(ship);
    refreshCommandShipPanel(ship);
}

void Tactical::refreshShipPanel(ShipTacticalObject* overlay)
{
    Ship* ship = overlay ? overlay->getShip() : nullptr;
    if (!ship)
        return;
    // Crew control belongs to the current ship alone. Setting the box on each refresh keeps it
    // right when the AI state changes by some way other than the box.
    if (overlay == currentShipOverlay)
    {
        showWindow("Tactical/Ship/chkCrewControl");
        setTickWhenDifferent("Tactical/Ship/chkCrewControl", ship->isAIActive());
    }
    setWindowText("Tactical/Ship/txtStatus", healthText(ship));
    setProgress("Tactical/Ship/prgsStatus", ship->getHealthFraction());
    setWindowText("Tactical/Ship/txtSpeed", "Speed: " + forwardSpeedText(ship->getLocalLinearVelocity().z));
    if (const PhysicalObject* target = ship->getTarget())
    {
        // The asterisk marks a target that comes from a direct order.
        setWindowText("Tactical/Ship/txtTarget",
                      "Target: " + target->getDisplayName() + (ship->isCurrentOrderDirect() ? "*" : ""));
        setWindowText("Tactical/Ship/txtDistance",
                      "Distance: " + formatReal(ship->getPosition().distance(target->getPosition())));
    }
    else
    {
        setWindowText("Tactical/Ship/txtTarget", "Target: N/A");
        setWindowText("Tactical/Ship/txtDistance", "Distance: N/A");
    }
    if (isPlayerObject(ship))
    {
        showWindow("Tactical/Ship/txtShipMessage");
        setWindowText("Tactical/Ship/txtShipMessage", ship->getOrderStatusText());
    }
    else
    {
        // Ownership is tested again at each refresh, so a ship that changes faction while focused
        // loses these controls without having to be focused anew.
        hideWindow("Tactical/Ship/txtShipMessage");
        hideWindow("Tactical/Ship/btnSwitchTo");
        hideWindow("Tactical/Ship/btnTransportShip");
    }
}

void Tactical::refreshCurrentShipPanel(ShipTacticalObject* focusedShip)
{
    Ship* ship = getCurrentShip();
    // Hidden when the focused ship is the current one, since the large ship panel already shows
    // the same status.
    if (!ship || focusedShip == currentShipOverlay)
    {
        hideWindow("Tactical/CurrShip");
        return;
    }
    showWindow("Tactical/CurrShip");
    setWindowText("Tactical/CurrShip/txtStatus", healthText(ship));
    setProgress("Tactical/CurrShip/prgsStatus", ship->getHealthFraction());
}

void Tactical::refreshCommandShipPanel(ShipTacticalObject*)
{
    if (!commandShip)
    {
        hideWindow("Tactical/CommandShip");
        return;
    }
    showWindow("Tactical/CommandShip");
    const PhysicalObject* ship = commandShip->getShip();
    if (!ship)
        return;
    setWindowText("Tactical/CommandShip/txtStatus", healthText(ship));
    setProgress("Tactical/CommandShip/prgsStatus", ship->getHealthFraction());
}

void Tactical::refreshTargetStatus()
{
    PhysicalObject* object = focused ? focused->getPhysicalObject() : nullptr;
    if (!object || object->getType() == OBJECT_SHIP)
        return;
    // Hidden first and shown again only for the player's own stations and cargo pods, so the
    // button cannot remain from an object focused earlier.
    hideWindow("Tactical/Target/btnSelfDestruct");
    std::string text = healthText(object);
    float fraction = object->getHealthFraction();
    switch (object->getType())
    {
    case OBJECT_STATION:
    case OBJECT_CARGO_POD:
        if (isPlayerObject(object))
            showWindow("Tactical/Target/btnSelfDestruct");
        break;
    case OBJECT_ASTEROID_BASE:
        if (auto* base = dynamic_cast<AsteroidBase*>(object))
        {
            // An asteroid base reports crew instead of health: 30 of 50 reads "Crew 30/50". With
            // boarding parties present the text changes to invaders against crew, while the bar
            // keeps the crew fraction.
            text = "Crew " + std::to_string(base->baseCrew) + "/" + std::to_string(base->maxBaseCrew);
            // A base without quarters shows an empty bar, not a division by nothing.
            fraction = base->getBaseCrewFraction();
            if (base->hasBoardingParties())
                text = " Invaders " + std::to_string(base->getBoardingEnemyCount()) + " - Crew " +
                       std::to_string(base->getTotalCrew());
        }
        break;
    case OBJECT_ASTEROID: break;
    // Other types show "N/A" as text, but the bar still receives the health fraction read above.
    default: text = "N/A"; break;
    }
    setWindowText("Tactical/Target/txtStatus", text);
    setProgress("Tactical/Target/prgsStatus", fraction);
}

void Tactical::refreshTurretTarget()
{
    auto* overlay = dynamic_cast<TurretTacticalObject*>(focused);
    const Turret* turret = overlay ? overlay->getTurret() : nullptr;
    if (!turret)
        return;
    if (const PhysicalObject* target = turret->getTarget())
        setWindowText("Tactical/Turret/txtTarget",
                      "Target: " + target->getDisplayName() + (turret->isTargetByCommand() ? "*" : ""));
    else
        setWindowText("Tactical/Turret/txtTarget", "Target: N/A");
}

void Tactical::refreshHangarStatus()
{
    // Repeats the check of refreshHangarPanel because currentHangar can become null between two
    // refreshes while the focus stays.
    if (!currentHangar)
    {
        hideWindow("Tactical/Hangar");
        return;
    }
    showWindow("Tactical/Hangar");
    // The letters stand for the maximum, docked and launched fighters, so "M: 6 D: 4 L: 2" means
    // six at most, four docked and two out.
    setWindowText("Tactical/Hangar/txtStatus", "M: " + std::to_string(currentHangar->getMaxFighters()) +
                                                   " D: " + std::to_string(currentHangar->getDockedCount()) +
                                                   " L: " + std::to_string(currentHangar->getLaunchedCount()));
    if (currentHangar->isBuilding())
    {
        showWindow("Tactical/Hangar/prgsBuild");
        setProgress("Tactical/Hangar/prgsBuild", currentHangar->getBuildProgress());
    }
    else
        hideWindow("Tactical/Hangar/prgsBuild");
}

// ---- The move-object screen -------------------------------------------------------------------------------

void Tactical::refreshMoveObjectScreen()
{
    if (!focused)
        return;
    switch (focused->getKind())
    {
    case TACTICAL_PLACEHOLDER: refreshPlaceholderInfo(); break;
    case TACTICAL_NAV_POINT: refreshNavPointInfo(); break;
    default: break;
    }
}

void Tactical::refreshPlaceholderInfo()
{
    if (!placeholder)
        return;
    // The gap is rounded up to a whole number for display only, so 12.3 reads as 13. Whether it is
    // valid is decided by isInRange, not by this rounded text.
    const std::string gap = formatReal(std::ceil(placeholder->getGap()));
    if (placeholder->isInRange())
    {
        setWindowText("MoveObject/txtDistanceMsg", "Distance to base valid: " + gap);
        setTextColour("MoveObject/txtDistanceMsg", GREEN);
    }
    else
    {
        setWindowText("MoveObject/txtDistanceMsg", "Distance to base too close/far: " + gap);
        setTextColour("MoveObject/txtDistanceMsg", RED);
    }
    showWindow("MoveObject/txtPhysicsMsg");
    // The pause is tested before isClear, because no collision result is current while the game is
    // paused. Asking isClear first could report a free spot that has not been tested.
    if (gameState && gameState->isPaused())
    {
        setWindowText("MoveObject/txtPhysicsMsg", "Paused - Collisions not tested");
        setTextColour("MoveObject/txtPhysicsMsg", RED);
    }
    else if (placeholder->isClear())
    {
        setWindowText("MoveObject/txtPhysicsMsg", "No collisions");
        setTextColour("MoveObject/txtPhysicsMsg", GREEN);
    }
    else
    {
        setWindowText("MoveObject/txtPhysicsMsg", "Collision detected");
        setTextColour("MoveObject/txtPhysicsMsg", RED);
    }
}

// Writes into the same text window as the placeholder's distance. The two do not compete, as
// refreshMoveObjectScreen calls one or the other by the kind of the focused overlay.
void Tactical::refreshNavPointInfo()
{
    if (!focused)
        return;
    const Ogre::Vector3 position = focused->getPosition();
    setWindowText("MoveObject/txtDistanceMsg", "Position: X: " + formatReal(position.x) + " Y: " +
                                                   formatReal(position.y) + " Z: " + formatReal(position.z));
}
