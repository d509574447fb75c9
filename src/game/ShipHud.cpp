/*
 * Builds the flight HUD on top of an already loaded "Hud" layout and drives it each frame.
 * Construction looks the windows up by path, subscribes the click handlers, creates the markers
 * and radar, attaches the ship and ends hidden, so show() has to run before update() does its
 * work. The aim mode is the main shared state: the view methods set it, update() picks its aiming
 * step by it, and show() uses it to bring back a view. Text panels refresh on a short interval,
 * while bars, markers and the hangar and gravity drive panels refresh each frame. Windows may be
 * missing, so access goes through helpers that accept null.
 */
#include "game/ShipHud.h"

#include <set>

#include <CEGUI/BasicImage.h>

#include "app/OgreFramework.h"
#include "common/GuiFunctions.h"
#include "common/Log.h"
#include "common/MathFunctions.h"
#include "common/StringId.h"
#include "common/XmlValues.h"
#include "data/DefinitionManager.h"
#include "game/PlayerController.h"
#include "game/Radar.h"
#include "game/ShipCam.h"
#include "ships/Afterburner.h"
#include "ships/CommandShip.h"
#include "ships/GravityDrive.h"
#include "ships/Ship.h"
#include "ships/ShipDocks.h"
#include "weapons/Hangar.h"
#include "world/WorldManager.h"

namespace {

// Every window of the "Hud" layout the HUD reaches, below its root. Set-up looks each up once; a path the
// layout lacks is logged there and the HUD carries on without that window.
const char* const kWindowPaths[] = {
    "HUD",
    "HUD/txtMissionTimer", "HUD/txtMissionCompleted", "HUD/txtNewMission", "HUD/txtMissionHUDText",
    "HUD/txtGui", "HUD/txtCombat", "HUD/txtEconomy", "HUD/txtLocalShip", "HUD/txtMouseOver",
    "HUD/Thrusters/txtFR", "HUD/Thrusters/txtSet", "HUD/Thrusters/Afterburner",
    "HUD/Thrusters/MainThrustUp", "HUD/Thrusters/MainThrustDown",
    "HUD/AxisThrusters/txtTop", "HUD/AxisThrusters/txtBottom", "HUD/AxisThrusters/txtRight",
    "HUD/AxisThrusters/txtLeft", "HUD/AxisThrusters/AxisRight", "HUD/AxisThrusters/AxisLeft",
    "HUD/AxisThrusters/AxisUp", "HUD/AxisThrusters/AxisDown",
    "HUD/Ship/txtName", "HUD/Ship/txtStatus", "HUD/Ship/PlayerHealth",
    "HUD/ShipCheckboxes/chkCrewControl", "HUD/ShipCheckboxes/chkSmartThrust", "HUD/ShipCheckboxes/chkCargoPod",
    "HUD/ShipCheckboxes/chkShipDocked", "HUD/ShipCheckboxes/chkOreRock", "HUD/ShipCheckboxes/chkGravityDrive",
    "HUD/Hangar", "HUD/Hangar/txtStatus", "HUD/Hangar/prgsBuild", "HUD/Hangar/btnLaunch", "HUD/Hangar/btnLaunchAll",
    "HUD/CommandShip", "HUD/CommandShip/lstAbilities",
    "HUD/Target", "HUD/Target/txtName", "HUD/Target/txtStatus", "HUD/Target/TargetHealth",
    "HUD/imgTarget", "HUD/imgTarget/txtHealth", "HUD/imgTarget/txtSpeed", "HUD/imgTarget/txtDistance",
    "HUD/imgTarget/imgGreen", "HUD/imgTarget/imgYellow", "HUD/imgTarget/imgRed",
    "HUD/imgArrow", "HUD/winArrowTxt", "HUD/winArrowTxt/txtHealth", "HUD/winArrowTxt/txtSpeed",
    "HUD/winArrowTxt/txtDistance", "HUD/winArrowTxt/imgGreen", "HUD/winArrowTxt/imgYellow",
    "HUD/winArrowTxt/imgRed",
    "HUD/PrimaryWeapon", "HUD/PrimaryWeapon/txtWeapon", "HUD/SecondaryWeapon", "HUD/SecondaryWeapon/txtWeapon",
    "HUD/Weapons", "HUD/Weapons/Turret", "HUD/Weapons/Turret/comTurretRole",
    "HUD/Turrets", "HUD/Turrets/chkTrackTarget", "HUD/Turrets/comIssueTarget",
    "HUD/Turrets/chkTurret0", "HUD/Turrets/chkTurret1", "HUD/Turrets/chkTurret2", "HUD/Turrets/chkTurret3",
    "HUD/Turrets/chkTurret4", "HUD/Turrets/chkTurret5", "HUD/Turrets/chkTurret6", "HUD/Turrets/chkTurret7",
    "HUD/Turrets/chkTurret8", "HUD/Turrets/chkTurret9", "HUD/Turrets/chkTurret10", "HUD/Turrets/chkTurret11",
    "HUD/Turrets/chkTurret12", "HUD/Turrets/chkTurret13", "HUD/Turrets/chkTurret14", "HUD/Turrets/chkTurret15",
    "HUD/Radar",
};

// Must match the chkTurret0 to chkTurret15 entries in the table above and kPanelsTurretBoxes in
// the header. A higher number here alone would ask for paths the layout may not have, and each of
// those would be logged as missing.
const int kTurretBoxes = 16;
// Seconds the cursor countdown runs after wakeCursor(); each further wake starts it again from
// this value.
const float kCursorSeconds = 5.0f;

// Names and messages on the HUD come from map and save files.
CEGUI::String guiString(const std::string& text)
{
    return guiText(text);
}

// The ship's thruster flag behind a bar's kind.
bool thrusterFlag(const Ship& ship, int kind)
{
    // Each flag drives the bar named for the opposite side: leftFired() feeds kind 2, the
    // AxisRight bar, and forwardFired() feeds kind 8, MainThrustDown. The kinds must agree with
    // the table in createThrusterBars(); an unknown kind counts as not firing.
    switch (kind)
    {
    case 8: return ship.forwardFired();
    case 6: return ship.reverseFired();
    case 2: return ship.leftFired();
    case 3: return ship.rightFired();
    case 5: return ship.upFired();
    case 4: return ship.downFired();
    default: return false;
    }
}

// Works for any container of dock pointers, so pod, ore and ship docks share it. Null entries are
// skipped and an empty list gives false.
template <class DockList> bool hasLoadedDock(const DockList& docks)
{
    for (const auto* dock : docks)
        if (dock && !dock->isFree())
            return true;
    return false;
}

} // namespace

// ---- Construction and destruction ------------------------------------------------------------------------

ShipHud::ShipHud(Ogre::SceneManager* sceneManager, WorldManager* world, PlayerController* controller,
                 ShipCam* shipCam, Ship* ship)
    : sceneManager(sceneManager), world(world), controller(controller), shipCam(shipCam)
{
    // Has to be true before the hide() at the end of this constructor, which returns at once on an
    // inactive HUD and would leave panels and markers showing. It also makes the show() inside
    // setShip() a no-op here.
    active = true;
    cursorAllowed = true;
    OgreFramework* framework = OgreFramework::getSingletonPtr();
    // The height check avoids a division by zero. The result holds 1 and width over height, so
    // 1920 by 1080 gives (1, 1.78); without a render window the default (1, 1) stays.
    if (framework && framework->renderWindow && framework->renderWindow->getHeight() > 0)
        aspect = Ogre::Vector2(1.0f, static_cast<float>(framework->renderWindow->getWidth()) /
                                         static_cast<float>(framework->renderWindow->getHeight()));
    guiSystem = CEGUI::System::getSingletonPtr();
    windowManager = CEGUI::WindowManager::getSingletonPtr();
    // The HUD is made while the loading screen shows and ends hidden: the screen keeps its sheet.
    CEGUI::Window* sheetBefore = guiSystem ? guiSystem->getDefaultGUIContext().getRootWindow() : nullptr;
    // Comes before anything that touches a window, since it finds the sheet and fills the lookup
    // table the later calls read from.
    setupWidgets();

    target = nullptr;
    mouseOverObject = nullptr;
    commandShip = nullptr;
    if (framework && framework->definitionManager)
        hudDefinition = framework->definitionManager->getHud(hashString("player"));

    createCrosshair();
    createManeuverMarker();
    createAimLead();
    createOrientationBar();
    createMomentumBrackets(5, 100);
    createGrid();
    radar = new Radar(world, ship);

    // Runs after the markers and the radar exist, because it hands them the ship and, for a
    // non-null ship, enters the cockpit view, which shows them. That view also makes the HUD sheet
    // the GUI root, which is why the earlier root is put back at the end.
    setShip(ship, true);
    selectedTurret = nullptr;
    aimMode = 0;
    commandStep = 0;
    commandMoveSpeed = 100.0f;
    dt = 0.0f;
    panelTimer = 0.0f;
    panelInterval = 0.033333335f;
    createThrusterBars();
    // These panels depend on a target, a hangar, a command ship or a hovered object, so they start
    // hidden until an update or a target asks for them.
    setWindowVisible(panel.commandShipPanel, false);
    setWindowVisible("HUD/Target", false);
    setWindowVisible("HUD/imgTarget", false);
    setWindowVisible(panel.hangar, false);
    setWindowVisible(panel.mouseOver, false);
    hide();
    if (guiSystem && sheetBefore)
        guiSystem->getDefaultGUIContext().setRootWindow(sheetBefore);
}

// Scene objects and the radar are released here, but the windows are not: the sheet comes from the
// framework and the HUD merely borrows it.
ShipHud::~ShipHud()
{
    delete radar;
    // Other methods test radar before using it, so clearing the pointer keeps any of them reached
    // during the teardown below from touching the deleted object.
    radar = nullptr;
    clearCommandMarkers();
    destroyCommandLine();
    destroyTurretCrosshairSet();
    destroyMarkerSets();
    destroyPositionMarkers();
    destroyShipWireframe();
    destroyTargetWireframe();
    destroyMomentumBrackets();
    destroyFlightMarkers(); // the grid goes with them

    // The subscriptions hold a raw pointer to this HUD. Windows that outlive it would call into
    // freed memory on the next click if the connections stayed.
    for (CEGUI::Event::Connection& connection : connections)
        connection->disconnect();
    connections.clear();
}

// ---- Widgets ---------------------------------------------------------------------------------------------

void ShipHud::setupWidgets()
{
    hideCursorNow();
    OgreFramework* framework = OgreFramework::getSingletonPtr();
    hudSheet = framework ? framework->hudRoot : nullptr;
    if (!hudSheet)
        logMessage("ShipHud: the \"Hud\" layout is not loaded; the flight HUD shows no windows");
    else
        hudSheet->show();
    // Needs hudSheet to be set already: a lookup without a sheet stores null, and that null would
    // then be returned for the path until the table is cleared.
    cacheWindows();

    targetBox = getWindow("HUD/imgTarget");
    targetArrow = getWindow("HUD/imgArrow");
    arrowTexts = getWindow("HUD/winArrowTxt");
    // d_scale is the part of a size relative to the parent, so the halves are fractions of the
    // parent and not pixels. A box 0.1 wide gives 0.05, and any fixed pixel part of the size is
    // ignored.
    if (targetBox)
        targetBoxHalf = Ogre::Vector2(targetBox->getWidth().d_scale / 2.0f, targetBox->getHeight().d_scale / 2.0f);
    if (targetArrow)
        targetArrowHalf =
            Ogre::Vector2(targetArrow->getWidth().d_scale / 2.0f, targetArrow->getHeight().d_scale / 2.0f);

    // Must precede the setWindowImage() calls below. They skip an image that is not defined yet,
    // so the windows would keep whatever picture the layout gave them.
    loadHudImageset();
    setWindowImage(targetBox, "kvHud/NeutralTargetBox");
    setWindowImage(targetArrow, "kvHud/NeutralArrow");
    for (const char* holder : {"HUD/imgTarget/", "HUD/winArrowTxt/"})
        for (const char* colour : {"Green", "Yellow", "Red"})
            setWindowImage(getWindow(std::string(holder) + "img" + colour), std::string("kvHud/Indicator") + colour);

    subscribeEvents();
    fillComboboxes();
    for (const char* path : {"HUD/txtMissionCompleted", "HUD/txtNewMission", "HUD/txtMissionHUDText"})
        if (CEGUI::Window* window = getWindow(path))
        {
            // With parsing on, CEGUI reads square brackets in a text as formatting tags; off,
            // mission texts appear exactly as written.
            window->setTextParsingEnabled(false);
            window->hide();
        }
    rotateIndicatorImages();
}

// Clears the table first so that no pointer from an earlier sheet survives, then asks for each
// known path once. The panel fields are plain copies of the table's entries, which spares the
// frame updates a string lookup; they need refilling whenever the sheet changes.
void ShipHud::cacheWindows()
{
    windows.clear();
    for (const char* path : kWindowPaths)
        getWindow(path);

    panel.hud = getWindow("HUD");
    panel.missionTimer = getWindow("HUD/txtMissionTimer");
    panel.forwardSpeed = getWindow("HUD/Thrusters/txtFR");
    panel.throttleSetting = getWindow("HUD/Thrusters/txtSet");
    panel.axisTop = getWindow("HUD/AxisThrusters/txtTop");
    panel.axisBottom = getWindow("HUD/AxisThrusters/txtBottom");
    panel.axisRight = getWindow("HUD/AxisThrusters/txtRight");
    panel.axisLeft = getWindow("HUD/AxisThrusters/txtLeft");
    panel.shipStatus = getWindow("HUD/Ship/txtStatus");
    panel.shipHealth = getWindow("HUD/Ship/PlayerHealth");
    panel.shipName = getWindow("HUD/Ship/txtName");
    panel.messageGui = getWindow("HUD/txtGui");
    panel.messageCombat = getWindow("HUD/txtCombat");
    panel.messageEconomy = getWindow("HUD/txtEconomy");
    panel.localShip = getWindow("HUD/txtLocalShip");
    panel.crewControl = getWindow("HUD/ShipCheckboxes/chkCrewControl");
    panel.smartThrust = getWindow("HUD/ShipCheckboxes/chkSmartThrust");
    panel.cargoPod = getWindow("HUD/ShipCheckboxes/chkCargoPod");
    panel.oreRock = getWindow("HUD/ShipCheckboxes/chkOreRock");
    panel.shipDocked = getWindow("HUD/ShipCheckboxes/chkShipDocked");
    panel.gravityDrive = getWindow("HUD/ShipCheckboxes/chkGravityDrive");
    panel.mouseOver = getWindow("HUD/txtMouseOver");
    panel.afterburner = getWindow("HUD/Thrusters/Afterburner");
    panel.hangar = getWindow("HUD/Hangar");
    panel.hangarStatus = getWindow("HUD/Hangar/txtStatus");
    panel.hangarBuild = getWindow("HUD/Hangar/prgsBuild");
    panel.commandShipPanel = getWindow("HUD/CommandShip");
}

// Looks in the table first and asks the sheet only for a path it has not seen. The result is
// stored even when it is null, so a missing window is logged a single time and later calls return
// null cheaply. The table is mutable, which lets this const method fill it.
CEGUI::Window* ShipHud::getWindow(const std::string& path) const
{
    if (auto known = windows.find(path); known != windows.end())
        return known->second;
    CEGUI::Window* window = nullptr;
    if (hudSheet && hudSheet->isChild(guiString(path)))
        window = hudSheet->getChild(guiString(path));
    else if (hudSheet)
        logMessage("ShipHud: Hud.layout has no window \"" + path + "\"; the HUD goes on without it");
    windows.emplace(path, window);
    return window;
}

// Keeps the connection so the destructor can cut it. A missing window is passed over, and its
// handler is then simply not reached through the GUI.
void ShipHud::subscribe(const std::string& path, const CEGUI::String& event,
                        bool (ShipHud::*handler)(const CEGUI::EventArgs&))
{
    if (CEGUI::Window* window = getWindow(path))
        connections.push_back(window->subscribeEvent(event, CEGUI::Event::Subscriber(handler, this)));
}

void ShipHud::subscribeEvents()
{
    // The check boxes listen for mouse clicks and not for a change of selection. setCheckbox()
    // changes the selection from code at each panel refresh, and a selection event would run the
    // handlers as if the player had clicked.
    const CEGUI::String& click = CEGUI::Window::EventMouseClick;
    subscribe("HUD/ShipCheckboxes/chkCrewControl", click, &ShipHud::onCrewControlClicked);
    subscribe("HUD/ShipCheckboxes/chkSmartThrust", click, &ShipHud::onSmartThrustClicked);
    subscribe("HUD/ShipCheckboxes/chkCargoPod", click, &ShipHud::onCargoPodClicked);
    subscribe("HUD/ShipCheckboxes/chkShipDocked", click, &ShipHud::onShipDockedClicked);
    subscribe("HUD/ShipCheckboxes/chkOreRock", click, &ShipHud::onOreRockClicked);
    subscribe("HUD/ShipCheckboxes/chkGravityDrive", click, &ShipHud::onGravityDriveClicked);
    subscribe("HUD/Hangar/btnLaunch", CEGUI::PushButton::EventClicked, &ShipHud::onLaunchClicked);
    subscribe("HUD/Hangar/btnLaunchAll", CEGUI::PushButton::EventClicked, &ShipHud::onLaunchAllClicked);
    subscribe("HUD/Turrets/chkTrackTarget", click, &ShipHud::onTrackTargetClicked);
    subscribe("HUD/Weapons/Turret/comTurretRole", CEGUI::Combobox::EventListSelectionAccepted,
              &ShipHud::onTurretRoleAccepted);
    for (int i = 0; i < kTurretBoxes; ++i)
        subscribe("HUD/Turrets/chkTurret" + std::to_string(i), click, &ShipHud::onTurretBoxClicked);
    subscribe("HUD/Turrets/comIssueTarget", CEGUI::Combobox::EventListSelectionAccepted,
              &ShipHud::onIssueTargetAccepted);
}

void ShipHud::fillComboboxes()
{
    if (auto* role = dynamic_cast<CEGUI::Combobox*>(getWindow("HUD/Weapons/Turret/comTurretRole")))
    {
        // Emptying the list first keeps the entries from doubling when a new HUD is built on the
        // same sheet. The list deletes the items created here, as CEGUI list items are
        // auto-deleted by default.
        role->resetList();
        for (const char* name : {"Point Defense", "Defense", "Parent's Target", "Offense"})
            role->addItem(new CEGUI::ListboxTextItem(name));
    }
    setWindowVisible("HUD/Weapons/Turret", false);

    // Mode 0 is the first entry of the list below, "Ship+Turret(s)". The text set on the box has
    // to stay in step with this value.
    issueTargetMode = 0;
    if (auto* issue = dynamic_cast<CEGUI::Combobox*>(getWindow("HUD/Turrets/comIssueTarget")))
    {
        issue->resetList();
        for (const char* name : {"Ship+Turret(s)", "Turret(s) Only", "Ship Only"})
            issue->addItem(new CEGUI::ListboxTextItem(name));
        issue->setText("Ship+Turret(s)");
        issue->hide();
    }
}

// Turns the lights of the on-screen target box; those beside the off-screen arrow keep the
// layout's rotation.
void ShipHud::rotateIndicatorImages()
{
    rotateWindow(getWindow("HUD/imgTarget/imgGreen"), -90.0f);
    rotateWindow(getWindow("HUD/imgTarget/imgYellow"), 90.0f);
    rotateWindow(getWindow("HUD/imgTarget/imgRed"), 180.0f);
}

// A bar whose window is missing or is not a progress bar still gets an entry, with a null pointer,
// and updateThrusterBars() copes with that. Clearing the list first makes a second call replace
// the bars instead of adding to them.
void ShipHud::createThrusterBars()
{
    thrusterBars.clear();
    const std::pair<const char*, int> bars[] = {
        {"HUD/AxisThrusters/AxisUp", 4},     {"HUD/AxisThrusters/AxisDown", 5},
        {"HUD/AxisThrusters/AxisRight", 2},  {"HUD/AxisThrusters/AxisLeft", 3},
        {"HUD/Thrusters/MainThrustUp", 6},   {"HUD/Thrusters/MainThrustDown", 8}};
    for (const auto& [path, kind] : bars)
    {
        ThrusterBar bar;
        bar.bar = dynamic_cast<CEGUI::ProgressBar*>(getWindow(path));
        bar.kind = kind;
        if (bar.bar)
            bar.bar->setProgress(0.0f);
        thrusterBars.push_back(bar);
    }
}

// ---- Null-safe window helpers ----------------------------------------------------------------------------

void ShipHud::setWindowText(CEGUI::Window* window, const std::string& text)
{
    if (window)
        window->setText(guiString(text));
}

void ShipHud::setWindowVisible(CEGUI::Window* window, bool visible)
{
    if (window)
        window->setVisible(visible);
}

// The cast gives null both for a missing window and for one of another type, so a layout with a
// different widget in this place loses the bar but does not crash.
void ShipHud::setProgress(CEGUI::Window* window, float progress)
{
    if (auto* bar = dynamic_cast<CEGUI::ProgressBar*>(window))
        bar->setProgress(progress);
}

// Opacity repeats the state: 0.9 when selected, 0.3 when not. Callers that set a box's selection
// directly have to handle the opacity themselves.
void ShipHud::setCheckbox(CEGUI::Window* window, bool selected)
{
    auto* box = dynamic_cast<CEGUI::ToggleButton*>(window);
    if (!box)
        return;
    box->setSelected(selected);
    box->setAlpha(selected ? 0.9f : 0.3f);
}

bool ShipHud::isCheckboxSelected(CEGUI::Window* window) const
{
    const auto* box = dynamic_cast<const CEGUI::ToggleButton*>(window);
    return box && box->isSelected();
}

void ShipHud::rotateWindow(CEGUI::Window* window, float degrees)
{
    if (window)
        window->setRotation(CEGUI::Quaternion::eulerAnglesDegrees(0.0f, 0.0f, degrees));
}

void ShipHud::setWindowImage(CEGUI::Window* window, const std::string& image)
{
    // A modded layout may put a plain window where a picture goes: it just shows none.
    if (!window || !window->isPropertyPresent("Image"))
        return;
    // Turns the older form into the newer one. For "set:kvHud image:EnemyArrow" the image tag is
    // found at 9, so the set name is the 5 characters from 4, "kvHud", and the image name starts
    // at 16, giving "kvHud/EnemyArrow". A name without the prefix passes through unchanged.
    std::string name = image;
    const std::string setTag = "set:", imageTag = " image:";
    if (name.compare(0, setTag.size(), setTag) == 0)
    {
        const size_t split = name.find(imageTag);
        if (split != std::string::npos)
            name = name.substr(setTag.size(), split - setTag.size()) + "/" + name.substr(split + imageTag.size());
    }
    if (!CEGUI::ImageManager::getSingleton().isDefined(guiString(name)))
    {
        // Shared by all calls for the life of the program, so an image asked for each frame does
        // not flood the log. insert() reports true only for a name that is new to the set.
        static std::set<std::string> reported;
        if (reported.insert(name).second)
            logMessage("ShipHud: no GUI image \"" + name + "\"; the window keeps its picture");
        return;
    }
    window->setProperty("Image", guiString(name));
}

// The HUD's pictures are generated content: without them the HUD still works, only blank where they go.
void ShipHud::loadHudImageset()
{
    if (!guiSystem)
        return;
    auto& images = CEGUI::ImageManager::getSingleton();
    // One image stands for the whole set: if it is defined, the set was loaded before, for
    // instance by an earlier HUD, and loading it again is skipped.
    if (images.isDefined("kvHud/NeutralTargetBox"))
        return;
    try
    {
        images.loadImageset("kvHud.imageset");
    }
    catch (const CEGUI::Exception& e)
    {
        logMessage(std::string("ShipHud: the HUD pictures (kvHud.imageset) could not be loaded: ") +
                   e.getMessage().c_str());
        return;
    }
}

// ---- Frame update ----------------------------------------------------------------------------------------

void ShipHud::update(float frameTime)
{
    // Stored before the active check because the step methods read the member and take no time
    // argument.
    dt = frameTime;
    // A hidden HUD does no work at all, so the radar, the panel timer and the cursor countdown
    // stand still as well.
    if (!active)
        return;
    if (radar)
        radar->update(dt);
    // Turret view and command view share the turret aiming; command view adds the step of a
    // pending order. Any other value falls back to the ship's own aiming.
    switch (aimMode)
    {
    case 1:
        updateTurretAim();
        break;
    case 2:
        updateTurretAim();
        updateCommandStep();
        break;
    default:
        updateShipAim();
        break;
    }
    updateTimedPanels();
    updateMouseOverText();
    updateAfterburnerBar();
    updateThrusterBars();
    updateHangarPanel();
    updateGravityDriveBox();
    updateMarkers();
    updateObjectiveMarkers();
    updatePositionMarkers();
    updateMomentumBrackets();
    updateGrid();

    // Hiding also switches the countdown off, so it fires once per wake. At 0.02 s a frame the 5
    // seconds last about 250 frames.
    if (cursorTimerOn)
    {
        if (cursorTimer > 0.0f)
            cursorTimer -= dt;
        if (cursorTimer <= 0.0f)
            hideCursorNow();
    }
}

// The frame that takes the timer below zero does not refresh; the next one does. With frames of
// 0.02 s the timer goes from 0.033 to 0.013 to -0.007, and the panels refresh on the third frame.
// Time overshot is dropped, so the real interval depends on the frame rate.
void ShipHud::updateTimedPanels()
{
    if (panelTimer >= 0.0f)
    {
        panelTimer -= dt;
        return;
    }
    panelTimer = panelInterval;
    updateFlightTexts();
    updateMessageTexts();
    updateAbilityList();
    updateShipCheckboxes();
}

// The mission clock is shown even without a ship; the other texts need one and keep their last
// value when it is gone.
void ShipHud::updateFlightTexts()
{
    if (world)
        setWindowText(panel.missionTimer, "Mission Timer: " + formatReal(ceilTenths(world->getClock())));
    if (!ship)
        return;
    const Ogre::Vector3 velocity = ship->getLocalLinearVelocity();
    setWindowText(panel.forwardSpeed, forwardSpeedText(velocity.z));
    setWindowText(panel.throttleSetting, " / " + forwardSpeedText(ship->getTargetForwardSpeed()));
    updateAxisTexts(velocity.y, panel.axisTop, panel.axisBottom);
    updateAxisTexts(velocity.x, panel.axisRight, panel.axisLeft);
    const float health = ship->getHealthFraction();
    setWindowText(panel.shipStatus, healthPercentText(health));
    setProgress(panel.shipHealth, health);
}

// Splits one signed speed over two windows, one for each direction, and shows at most one of them.
// Speeds from -0.01 to 0.01 hide both, which stops the texts flickering when the ship is almost at
// rest. The minus sign is removed because the side already tells the direction.
void ShipHud::updateAxisTexts(float value, CEGUI::Window* positive, CEGUI::Window* negative)
{
    if (value > 0.01f)
    {
        setWindowText(positive, formatReal(ceilTenths(value)));
        setWindowVisible(positive, true);
        setWindowVisible(negative, false);
    }
    else if (value < -0.01f)
    {
        setWindowText(negative, formatReal(-ceilTenths(value)));
        setWindowVisible(negative, true);
        setWindowVisible(positive, false);
    }
    else
    {
        setWindowVisible(positive, false);
        setWindowVisible(negative, false);
    }
}

void ShipHud::updateMessageTexts()
{
    if (world)
    {
        setWindowText(panel.messageGui, world->getMessage(1));
        setWindowText(panel.messageCombat, world->getMessage(2));
        setWindowText(panel.messageEconomy, world->getMessage(3));
    }
    if (ship)
        setWindowText(panel.localShip, ship->getStatusLine());
}

// The command ship keeps no flight-HUD abilities yet: its panel shows only while its list holds some.
void ShipHud::updateAbilityList()
{
    // An early return leaves the panel as it was. That works because setShip() hides it, so a ship
    // that is not a command ship does not inherit it from the one before.
    if (!ship || !commandShip || !ship->isCommandShip())
        return;
    const auto* list = dynamic_cast<CEGUI::Listbox*>(getWindow("HUD/CommandShip/lstAbilities"));
    // A missing list box counts as an empty one and hides the panel.
    setWindowVisible(panel.commandShipPanel, list && list->getItemCount() > 0);
}

// The boxes mirror the ship's state at each refresh. A click that does not change the ship is
// therefore undone on screen within moments.
void ShipHud::updateShipCheckboxes()
{
    if (!ship)
        return;
    setCheckbox(panel.crewControl, ship->isAIActive());
    setCheckbox(panel.smartThrust, ship->isFlightAssist());
    setCheckbox(panel.cargoPod, hasLoadedDock(ship->getPodDocks()));
    setCheckbox(panel.oreRock, hasLoadedDock(ship->getOreDocks()));
    setCheckbox(panel.shipDocked, hasLoadedDock(ship->getShipDocks()));
}

void ShipHud::updateMouseOverText()
{
    if (!panel.mouseOver)
        return;
    // Cursor modes 1 and 7 are look and rotate, in which the pointer is hidden. The current target
    // is left out because it has its own panel with the name.
    if (cursorMode == 1 || cursorMode == 7 || !mouseOverObject || mouseOverObject == target)
    {
        panel.mouseOver->hide();
        return;
    }
    setWindowText(panel.mouseOver, mouseOverObject->getDisplayName());
    panel.mouseOver->show();
}

void ShipHud::updateAfterburnerBar()
{
    if (!ship || !ship->getAfterburner())
        return;
    const Afterburner* afterburner = ship->getAfterburner();
    // The check keeps an afterburner without capacity from causing a division by zero; its bar
    // then keeps the last value.
    if (afterburner->getMaxCapacity() > 0.0f)
        setProgress(panel.afterburner, afterburner->getCapacity() / afterburner->getMaxCapacity());
}

// While a thruster fires, its bar climbs by 2 per second, so it fills in half a second and
// restarts from zero, again and again. Once the thruster stops, the bar drains at 5 per second,
// from full to empty in 0.2 seconds, and animating stays set until then so that the drain can
// finish.
void ShipHud::updateThrusterBars()
{
    if (!ship)
        return;
    for (ThrusterBar& bar : thrusterBars)
    {
        const bool firing = thrusterFlag(*ship, bar.kind);
        if (firing && !bar.animating)
            bar.animating = true;
        if (bar.animating && bar.bar)
        {
            float progress = bar.bar->getProgress();
            if (firing)
            {
                progress += 2.0f * dt;
                // Past the end the bar restarts at exactly zero and the excess is dropped: 0.98
                // plus 2 times 0.02 makes 1.02, which becomes 0.
                if (progress > 1.0f)
                    progress = 0.0f;
            }
            else
            {
                progress -= 5.0f * dt;
                if (progress < 0.0f)
                {
                    progress = 0.0f;
                    bar.animating = false;
                }
            }
            bar.bar->setProgress(progress);
        }
        else if (bar.animating && !firing)
            bar.animating = false;
        // The forward bar is greyed out while the afterburner runs and enabled again on the first
        // frame after it.
        if (bar.kind == 8 && bar.bar && ship->getAfterburner())
            bar.bar->setEnabled(!ship->getAfterburner()->isActive());
    }
}

void ShipHud::updateHangarPanel()
{
    if (!panel.hangar)
        return;
    // Looked up each frame, so the panel follows a change of ship without setShip() having to know
    // about hangars.
    const Hangar* hangar = ship ? ship->getHangar() : nullptr;
    if (!hangar)
    {
        panel.hangar->hide();
        return;
    }
    panel.hangar->show();
    // M is the maximum number of fighters, D the docked and L the launched ones, for example "M: 6
    // D: 4 L: 2".
    setWindowText(panel.hangarStatus, "M: " + std::to_string(hangar->getMaxFighters()) + " D: " +
                                          std::to_string(hangar->getDockedCount()) + " L: " +
                                          std::to_string(hangar->getLaunchedCount()));
    if (hangar->isBuilding())
    {
        setProgress(panel.hangarBuild, hangar->getBuildProgress());
        setWindowVisible(panel.hangarBuild, true);
    }
    else
        setWindowVisible(panel.hangarBuild, false);
}

// Decides the box's text, selection and enabled state from scratch each frame. The order of the
// cases matters: an active drive comes before any look at the target, so the box stays usable when
// the target is lost.
void ShipHud::updateGravityDriveBox()
{
    auto* box = dynamic_cast<CEGUI::ToggleButton*>(panel.gravityDrive);
    if (!box)
        return;
    // Clears the text of the last frame, since the case without a drive returns without writing
    // one.
    box->setText("");
    const GravityDrive* drive = ship ? ship->getGravityDrive() : nullptr;
    if (!drive)
    {
        box->setEnabled(false);
        box->setSelected(false);
        return;
    }
    // Holds the remaining cooldown, or nothing once it is over. It is added to the texts of an
    // idle drive and does not itself disable the box.
    std::string suffix;
    if (drive->getCooldownRemaining() > 0.0f)
        suffix = "\n R: " + formatReal(ceilHundredths(drive->getCooldownRemaining()));
    if (drive->isActive())
    {
        box->setEnabled(true);
        box->setSelected(true);
        // A drive that is active but not yet jumping shows its jump threshold with the sign
        // reversed; during the jump the distance takes its place.
        if (drive->isJumping())
            box->setText(guiString("Active... \n D: " + formatReal(drive->getPreviousDistance())));
        else
            box->setText(guiString("Initialized... \n S: " + formatReal(-drive->getJumpThreshold())));
        return;
    }
    const PhysicalObject* aimed = target;
    if (!aimed)
    {
        box->setEnabled(false);
        box->setText(guiString(suffix));
        box->setSelected(false);
        return;
    }
    // Of all targets, a gravity hop alone enables the box for an idle drive.
    if (aimed->isGravityHop())
    {
        box->setEnabled(true);
        box->setAlpha(0.9f);
        box->setSelected(false);
        box->setText(guiString("Gravity hop" + suffix));
        return;
    }
    box->setSelected(false);
    box->setText(guiString(suffix));
    box->setEnabled(false);
}

// ---- Show and hide ---------------------------------------------------------------------------------------

void ShipHud::show()
{
    if (active)
        return;
    active = true;
    attachObjectiveMarkerSet();
    // The cockpit, chase and orbit views all use aim mode 0, so a HUD hidden in chase or orbit
    // view comes back in cockpit view.
    switch (aimMode)
    {
    case 0:
        enterCockpitView();
        break;
    case 1:
        enterTurretView(selectedTurret);
        break;
    case 2:
        // Passes a copy, so a change to turretGroup during the call cannot alter the list being
        // handed over.
        if (controller)
            controller->takeTurretGroup(std::vector<Turret*>(turretGroup), false);
        break;
    default:
        break;
    }
}

void ShipHud::hide()
{
    if (!active)
        return;
    // The aim mode is left alone, as show() needs it to find the view to return to.
    active = false;
    setWindowVisible(panel.hud, false);
    hideFlightMarkers();
    if (aimMode == 1 || aimMode == 2)
        removeTurretAimIndicators();
    // A pending order cannot be steered while update() is idle, so it is ended here.
    if (aimMode == 2)
        endCommand();
}

void ShipHud::toggle()
{
    if (active)
        hide();
    else
        show();
}

// Hides the markers without destroying them. The objective markers are detached, and show()
// attaches that set again before it restores the view.
void ShipHud::hideFlightMarkers()
{
    setCrosshairVisible(false);
    setOrientationBarVisible(false);
    setAimLeadVisible(false);
    hideGrid();
    hideMomentumBrackets();
    hideWireframes();
    hideAllMarkers();
    detachObjectiveMarkerSet();
    hideCursorNow();
    hideManeuverMarker();
}

void ShipHud::enterCockpitView()
{
    setShipAimMode();
    setCrosshairVisible(true);
    setOrientationBarVisible(true);
    showGrid();
    showMomentumBrackets();
    showWireframes();
}

// Same as the cockpit view, but the grid and the brackets are placed again at the end.
void ShipHud::enterChaseView()
{
    setShipAimMode();
    setCrosshairVisible(true);
    setOrientationBarVisible(true);
    showGrid();
    showMomentumBrackets();
    showWireframes();
    replaceGrid();
    placeMomentumBrackets();
}

// Leaves out the crosshair and the orientation bar; grid, brackets and wireframes remain.
void ShipHud::enterOrbitView()
{
    setShipAimMode();
    setCrosshairVisible(false);
    setOrientationBarVisible(false);
    showGrid();
    showMomentumBrackets();
    showWireframes();
}

// Whoever had the screen before may have hidden the sheet on leaving (the loading screen hides whichever
// sheet is up): the HUD's panels are only seen with it shown.
void ShipHud::setSheetToHud()
{
    if (!guiSystem || !hudSheet)
        return;
    guiSystem->getDefaultGUIContext().setRootWindow(hudSheet);
    hudSheet->show();
}

void ShipHud::showShipPanels()
{
    setSheetToHud();
    setWindowVisible(panel.hud, true);
    setWindowVisible("HUD/Turrets", false);
    setWindowVisible("HUD/Weapons/Turret", false);
}

void ShipHud::showTurretPanels()
{
    setSheetToHud();
    setWindowVisible(panel.hud, true);
    setWindowVisible("HUD/Weapons/Turret", true);
    setWindowVisible("HUD/Turrets", false);
}

// Shared start of the three ship views. It clears the target and ends any command, so even a
// switch between two ship views drops the current target.
void ShipHud::setShipAimMode()
{
    aimMode = 0;
    showShipPanels();
    if (radar)
        radar->centreOnShip();
    setTarget(nullptr);
    endCommand();
}

void ShipHud::setTurretAimMode()
{
    aimMode = 1;
    showTurretPanels();
    if (radar && shipCam)
        radar->centreOnNode(shipCam->getRollNode());
    setTarget(nullptr);
    endCommand();
}

// Unlike the other two modes, this one keeps the target and the command step. The two panel
// changes must follow showTurretPanels(), which hides "HUD/Turrets"; hiding "HUD/Weapons" also
// hides the turret panel inside it.
void ShipHud::setCommandAimMode()
{
    aimMode = 2;
    showTurretPanels();
    if (radar && shipCam)
        radar->centreOnNode(shipCam->getRollNode());
    setWindowVisible("HUD/Weapons", false);
    setWindowVisible("HUD/Turrets", true);
}

// ---- Ship ------------------------------------------------------------------------------------------------

void ShipHud::setShip(Ship* newShip, bool showNow)
{
    // Set first because the calls below that take no ship argument rely on the member. A null ship
    // is allowed: the name becomes empty and the afterburner bar is hidden.
    ship = newShip;
    if (radar)
        radar->setShip(ship);
    setWindowVisible(panel.commandShipPanel, false);
    attachMomentumBrackets();
    placeMomentumBrackets();
    setGridShip(ship);
    setWindowText(panel.shipName, ship ? ship->getDisplayName() : std::string());
    setWindowVisible(panel.afterburner, ship && ship->getAfterburner());
    createShipWireframe();
    if (showNow && ship)
    {
        // Entering the view first sets the aim mode to 0. If show() ran first on a hidden HUD, it
        // would restore the old mode, such as the view of a turret on the previous ship.
        enterCockpitView();
        show();
    }
}

// Drops every pointer to the ship, the target and the hovered object, none of which the HUD owns.
// The cleanup is spelled out because hide() returns at once when the HUD is already hidden.
void ShipHud::detachShip()
{
    ship = nullptr;
    if (radar)
        radar->setShip(nullptr);
    setGridShip(nullptr);
    detachMomentumBrackets();
    destroyShipWireframe();
    destroyTargetWireframe();
    resetTargetWindows();
    target = nullptr;
    mouseOverObject = nullptr;
    hide();
}

// ---- Cursor ----------------------------------------------------------------------------------------------

void ShipHud::setFreeCursor()
{
    // Without this check, repeated calls would keep pulling the pointer back to the centre.
    if (cursorMode == 0)
        return;
    // The mode must change before wakeCursor(), which shows the pointer in mode 0 and hides it in
    // the others.
    cursorMode = 0;
    wakeCursor();
    centreMouse();
    detachManeuverMarker();
}

void ShipHud::setLookCursor()
{
    cursorMode = 1;
    hideCursorNow();
    centreMouse();
    detachManeuverMarker();
}

void ShipHud::setRotateCursor()
{
    cursorMode = 7;
    hideCursorNow();
    centreMouse();
    detachManeuverMarker();
}

void ShipHud::setManeuverCursor()
{
    cursorMode = 8;
    hideCursorNow();
    attachManeuverMarker();
    centreMouse();
}

void ShipHud::setTurretCursor()
{
    cursorMode = 9;
    // From here on wakeCursor() does nothing, so mouse movement cannot bring the pointer back
    // until allowCursor() runs.
    cursorAllowed = false;
    hideCursorNow();
    attachManeuverMarker();
    centreMouse();
}

void ShipHud::setTurretOrbitCursor()
{
    cursorMode = 10;
    cursorAllowed = false;
    hideCursorNow();
    attachManeuverMarker();
    centreMouse();
}

// The countdown starts in modes that keep the pointer hidden too, so a running timer does not mean
// that a pointer is visible.
void ShipHud::wakeCursor()
{
    if (!cursorAllowed)
        return;
    if (cursorMode == 0)
        showHudCursor();
    else
        hideCursor();
    cursorTimerOn = true;
    cursorTimer = kCursorSeconds;
}

void ShipHud::hideCursorNow()
{
    hideCursor();
    cursorTimerOn = false;
}

void ShipHud::forbidCursor()
{
    cursorAllowed = false;
    hideCursorNow();
}

void ShipHud::allowCursor()
{
    cursorAllowed = true;
    wakeCursor();
}

void ShipHud::centreMouse()
{
    // Tests run the GUI without a window; there is no pointer to move then.
    OgreFramework* framework = OgreFramework::getSingletonPtr();
    if (!guiSystem || !framework || !framework->renderWindow)
        return;
    CEGUI::GUIContext& context = guiSystem->getDefaultGUIContext();
    // Whole-number halves: a width of 1365 gives 682. This moves the pointer of the GUI, not the
    // one of the operating system.
    context.injectMousePosition(static_cast<float>(framework->renderWindow->getWidth() / 2),
                                static_cast<float>(framework->renderWindow->getHeight() / 2));
}

bool ShipHud::isMouseOverGui() const
{
    if (!guiSystem)
        return false;
    const CEGUI::Window* window = guiSystem->getDefaultGUIContext().getWindowContainingMouse();
    // Plain containers of type "DefaultWindow" and the HUD's own root panel lie under the pointer
    // nearly everywhere, so they must not count as widgets. From any other window the search
    // climbs towards the root, and the first one that defines "GuiClick" decides, even if a parent
    // further up says otherwise.
    if (!window || window->getType() == "DefaultWindow" || window == panel.hud)
        return false;
    // The pointer is often over a part of a widget (a combobox's button or list): the widget decides.
    for (; window && window != panel.hud; window = window->getParent())
        if (window->isUserStringDefined("GuiClick"))
            return window->getUserString("GuiClick") == "true";
    // Reached when nothing on the way up defines the string, so an unmarked window lets the click
    // through to the game.
    return false;
}
