// Flight HUD of the ship the player controls: the windows of the "Hud" layout and their handlers, the timed
// text panels, the screen-space flight markers, the in-world command markers of command view, the target box
// and arrow, the marker billboards, the radar and the 2D grid. One class whose work is split by topic over
// ShipHud.cpp (set-up, frame update, panels, show/hide, cursor), ShipHudFlight.cpp, ShipHudCommand.cpp,
// ShipHudTargets.cpp and ShipHudPanels.cpp. The player controller owns exactly one; node and set names are
// scene-wide, so two cannot live at once.
#pragma once
#include <string>
#include <unordered_map>
#include <vector>

#include <CEGUI/Event.h>
#include <OgreVector.h>

class CommandShip;
class Grid2D;
class Hardpoint;
class HudDefinition;
class PhysicalObject;
class PlayerController;
class Radar;
class Ship;
class ShipCam;
class Turret;
class WorldManager;
namespace OIS { class Keyboard; }
namespace Ogre
{
class Billboard;
class BillboardSet;
class Entity;
class ManualObject;
class SceneManager;
class SceneNode;
}
namespace CEGUI
{
class EventArgs;
class ProgressBar;
class System;
class Window;
class WindowManager;
}

// One of the six thruster activity bars; kind names the window (2 AxisRight, 3 AxisLeft, 4 AxisUp,
// 5 AxisDown, 6 MainThrustUp, 8 MainThrustDown).
struct ThrusterBar
{
    CEGUI::ProgressBar* bar = nullptr;
    int kind = 0;
    bool animating = false;
};

// The brackets that stream past the cockpit and show the ship's forward motion.
struct MomentumBrackets
{
    bool bracketsEnabled = true;
    bool bracketsShown = true;
    int bracketDepth = 100;
    Ogre::Vector3 bracketBase = Ogre::Vector3::ZERO;
    int bracketCount = 5;
    float bracketSpacing = 20.0f;
    float bracketSpeedLimit = 30.0f;
    std::vector<Ogre::SceneNode*> brackets;
};

class ShipHud
{
public:
    ShipHud(Ogre::SceneManager* sceneManager, WorldManager* world, PlayerController* controller, ShipCam* shipCam,
            Ship* ship);
    ~ShipHud();
    ShipHud(const ShipHud&) = delete;
    ShipHud& operator=(const ShipHud&) = delete;

    void update(float dt);
    void show();
    void hide();
    void toggle();
    bool isActive() const { return active; }
    void setShip(Ship* ship, bool showNow);
    void detachShip();
    Ship* getShip() const { return ship; }
    void setCommandShip(CommandShip* commandShip) { this->commandShip = commandShip; }
    CommandShip* getCommandShip() const { return commandShip; }

    // Views: the aim mode follows them (0 ship, 1 turret view, 2 command view).
    void enterCockpitView();
    void enterChaseView();
    void enterOrbitView();
    void enterTurretView(Turret* turret);
    void enterCommandView(const std::vector<Turret*>& turrets, bool orbit);
    int getAimMode() const { return aimMode; }
    void showShipPanels();
    void showTurretPanels();
    void resetTargetWindows();
    void clearTurretSelection();

    // Cursor modes: 0 free, 1 look, 7 rotate, 8 maneuver, 9 turret, 10 turret orbit.
    void setFreeCursor();
    void setLookCursor();
    void setRotateCursor();
    void setManeuverCursor();
    void setTurretCursor();
    void setTurretOrbitCursor();
    int getCursorMode() const { return cursorMode; }
    void placeManeuverMarker(float x, float y);
    void wakeCursor();
    void hideCursorNow();
    bool isCursorTimerOn() const { return cursorTimerOn; }
    // Puts the GUI pointer at the render window's centre.
    void centreMouse();
    // True when the pointer is over a HUD window that takes clicks: one whose user string "GuiClick" is
    // "true" (the layout marks them).
    bool isMouseOverGui() const;

    // Targets and markers.
    void setMouseOverObject(PhysicalObject* object) { mouseOverObject = object; }
    PhysicalObject* getMouseOverObject() const { return mouseOverObject; }
    // The target of the current aim mode: the ship's, the manned turret's, or by the issue-target mode.
    PhysicalObject* getAimTarget() const;
    // By aim mode: to the manned turret, to the turret group and ship, or to the ship; none drops the
    // targeted orders.
    void issueTarget(PhysicalObject* object);
    void issueCommandTarget(PhysicalObject* object);
    void setTarget(PhysicalObject* object);
    PhysicalObject* getTarget() const { return target; }
    void onObjectRemoved(PhysicalObject* object);
    void addRadarContact(PhysicalObject* object);
    void addMissileContact(PhysicalObject* missile);
    void addObjectiveTarget(PhysicalObject* object);
    size_t getObjectiveTargetCount() const { return objectiveTargets.size(); }
    // Ids count up from 1 and are never reused within the HUD's life.
    int addPositionMarker(const Ogre::Vector3& position);
    void removePositionMarker(int id);
    size_t getPositionMarkerCount() const { return positionMarkers.size(); }

    // Options of shipConfig.xml.
    void setGridOption(bool on);
    bool getGridOption() const;
    void setMomentumBracketsOption(bool on);
    bool getMomentumBracketsOption() const { return momentumBrackets.bracketsEnabled; }

    // Command steps of the command view: 0 none, 1 go to, 2 thrust to, 3 turn.
    void handleCommandKeys(const OIS::Keyboard& keyboard);
    void handleCommandHeldKeys(const OIS::Keyboard& keyboard);
    void confirmCommand();
    bool isCommandPending() const { return aimMode == 2 && commandStep != 0; }
    int getCommandStep() const { return commandStep; }
    void endCommand();

    // Key equivalents of the panel's widgets.
    void toggleCrewControl();
    void toggleSmartThrust();
    void toggleTrackTarget();
    void cycleIssueTarget();
    bool isTrackingTarget() const;
    int getIssueTargetMode() const { return issueTargetMode; }

    // The window at a path under the "Hud" root, from the table filled at set-up; null when the layout
    // lacks it (set-up logged that once).
    CEGUI::Window* getWindow(const std::string& path) const;

private:
    struct ObjectiveTarget
    {
        PhysicalObject* object = nullptr;
        Ogre::Billboard* edgeMarker = nullptr; // null while the object is on screen
    };
    struct PositionMarker
    {
        int id = 0;
        Ogre::SceneNode* node = nullptr;
        Ogre::Entity* ring = nullptr;
        Ogre::Vector3 position = Ogre::Vector3::ZERO;
        Ogre::Billboard* billboard = nullptr;
    };
    struct WeaponRanges
    {
        bool primaryInRange = false;
        bool secondaryInRange = false;
    };

    // ---- ShipHud.cpp: set-up, event wiring, update, timed panels, show/hide, cursor, mouse over GUI ----
    void setupWidgets();
    void cacheWindows();
    void subscribeEvents();
    void subscribe(const std::string& path, const CEGUI::String& event,
                   bool (ShipHud::*handler)(const CEGUI::EventArgs&));
    void fillComboboxes();
    void rotateIndicatorImages();
    void createThrusterBars();
    void updateTimedPanels();
    void updateFlightTexts();
    void updateAxisTexts(float value, CEGUI::Window* positive, CEGUI::Window* negative);
    void updateMessageTexts();
    void updateAbilityList();
    void updateShipCheckboxes();
    void updateMouseOverText();
    void updateAfterburnerBar();
    void updateThrusterBars();
    void updateHangarPanel();
    void updateGravityDriveBox();
    void hideFlightMarkers();
    void setShipAimMode();
    void setTurretAimMode();
    void setCommandAimMode();
    void forbidCursor();
    void allowCursor();
    void setSheetToHud();
    // Null-safe window helpers shared by every topic file.
    void setWindowText(CEGUI::Window* window, const std::string& text);
    void setWindowVisible(CEGUI::Window* window, bool visible);
    void setWindowVisible(const std::string& path, bool visible) { setWindowVisible(getWindow(path), visible); }
    void setProgress(CEGUI::Window* window, float progress);
    void setCheckbox(CEGUI::Window* window, bool selected);
    bool isCheckboxSelected(CEGUI::Window* window) const;
    void rotateWindow(CEGUI::Window* window, float degrees);
    // Takes "kvHud/EnemyArrow" or the older "set:kvHud image:EnemyArrow"; an image that is not loaded is
    // logged once and the window keeps its picture.
    void setWindowImage(CEGUI::Window* window, const std::string& image);
    void loadHudImageset();

    // ---- ShipHudFlight.cpp: flight markers ----
    // The flight markers' tests run their per-frame steps one at a time.
    friend struct HudFlightProbe;
    void createCrosshair();
    void createManeuverMarker();
    void createAimLead();
    void createOrientationBar();
    void createMomentumBrackets(int count, int depth);
    void createGrid();
    void destroyFlightMarkers();
    void placeCrosshair();
    void updateOrientationBar();
    void updateAimLead();
    void setCrosshairVisible(bool visible);
    void setOrientationBarVisible(bool visible);
    void setAimLeadVisible(bool visible);
    void attachManeuverMarker();
    void detachManeuverMarker();
    void hideManeuverMarker();
    void centreManeuverMarker();
    void attachMomentumBrackets();
    void detachMomentumBrackets();
    void placeMomentumBrackets();
    void setMomentumBracketsShown(bool on);
    void showMomentumBrackets();
    void hideMomentumBrackets();
    void updateMomentumBrackets();
    void destroyMomentumBrackets();
    void showGrid();
    void hideGrid();
    void updateGrid();
    void setGridShip(Ship* ship);
    void replaceGrid();
    void addTurretAimIndicator(Turret* turret);
    void removeTurretAimIndicators();
    void updateTurretAimIndicators();
    void destroyTurretCrosshairSet();

    // ---- ShipHudCommand.cpp: command markers ----
    void updateCommandStep();
    void beginGoToCommand();
    void beginThrustCommand();
    void beginTurnCommand();
    void switchToCommandCamera();
    void ensureCommandNode();
    void setCommandMarkerMesh(const std::string& meshName);
    void setCommandMarkerMaterial(const std::string& materialName);
    void reparentCommandNode(Ogre::SceneNode* node);
    void resetCommandNode();
    void createGoToMarker();
    void createThrustMarker();
    void createTurnMarker();
    void createNeutralMarker();
    void ensureCommandLine();
    void updateGoToCommand();
    void updateThrustCommand();
    void updateTurnCommand();
    void drawCommandLine(const std::string& materialName);
    void confirmGoToCommand();
    void confirmThrustCommand();
    void confirmTurnCommand();
    void commandReturnToNeutral();
    void showCurrentOrder();
    void buildOrderMarker(int type);
    void updateNeutralMarker();
    void clearCommandMarkers();
    void destroyCommandNode();
    void destroyCommandMarker();
    void clearCommandLine();
    void destroyCommandLine();
    void enterCommandStep();
    void buildCommandMarker(const std::string& meshName, Ogre::SceneNode* parent);
    Ogre::Quaternion commandCameraYaw() const;
    void showDistanceReadout();
    Ogre::Vector3 commandMarkerPosition() const;
    bool orderHasMarker(int type) const;

    // ---- ShipHudTargets.cpp: targets, target panel and box, wireframes, marker sets, position markers ----
    void updateShipAim();
    void updateTurretAim();
    void showTargetPanel();
    void hideTargetPanel();
    void clearTargetDisplay();
    void updateTargetPanel(float distance, bool primaryInRange, bool secondaryInRange);
    bool updateTargetBox();
    void placeTargetArrow();
    void fetchTargetWindows();
    void createShipWireframe();
    void createTargetWireframe();
    void destroyShipWireframe();
    void destroyTargetWireframe();
    void showWireframes();
    void hideWireframes();
    void updateMarkers();
    void updateObjectiveMarkers();
    void updatePositionMarkers();
    Ogre::BillboardSet* markerSetFor(PhysicalObject* object);
    Ogre::BillboardSet* ensureMarkerSet(Ogre::BillboardSet*& set, const std::string& name,
                                        const std::string& material);
    Ogre::BillboardSet* ensureObjectiveMarkerSet();
    void placeEdgeMarker(Ogre::Billboard* billboard, const Ogre::Vector3& point);
    void dropObjectiveEntry(size_t index);
    void attachObjectiveMarkerSet();
    void detachObjectiveMarkerSet();
    void hideAllMarkers();
    void destroyMarkerSets();
    void destroyPositionMarkers();
    void applyTargetImages(int relation);
    void orderShipOnTarget(PhysicalObject* object);
    Ogre::BillboardSet* createOverlaySet(const std::string& name, const std::string& material, unsigned int pool,
                                         float width, float height);
    void destroyOverlaySet(Ogre::BillboardSet*& set);
    void removeEdgeMarker(Ogre::Billboard*& marker);
    void destroyPositionMarker(PositionMarker& marker);

    // ---- ShipHudPanels.cpp: weapon panels, turret views and panels, panel handlers ----
    WeaponRanges updateWeaponPanels();
    int refreshTurretCheckboxes();
    void showIssueTargetMode();
    void applyCrewControl();
    void applySmartThrust();
    void applyTrackTarget();
    void toggleGravityDrive();
    bool onCrewControlClicked(const CEGUI::EventArgs& args);
    bool onSmartThrustClicked(const CEGUI::EventArgs& args);
    bool onCargoPodClicked(const CEGUI::EventArgs& args);
    bool onShipDockedClicked(const CEGUI::EventArgs& args);
    bool onOreRockClicked(const CEGUI::EventArgs& args);
    bool onGravityDriveClicked(const CEGUI::EventArgs& args);
    bool onLaunchClicked(const CEGUI::EventArgs& args);
    bool onLaunchAllClicked(const CEGUI::EventArgs& args);
    bool onTrackTargetClicked(const CEGUI::EventArgs& args);
    bool onTurretRoleAccepted(const CEGUI::EventArgs& args);
    bool onIssueTargetAccepted(const CEGUI::EventArgs& args);
    bool onTurretBoxClicked(const CEGUI::EventArgs& args);
    struct ShownWeapon
    {
        bool valid = false;
        bool reloading = false;
        std::string name;
    };
    void fetchPanelsWindows();
    void showWeaponPanel(CEGUI::Window* bar, CEGUI::Window* text, Hardpoint* weapon, ShownWeapon& shown);
    // The crew-control box's effect for a wanted state: nothing when the ship is already there.
    void setCrewControl(bool on);
    friend struct HudPanelsProbe; // the panel tests drive the weapon panels as the frame update does

    // ==== Members ====

    // ---- ShipHud.cpp ----
    Ogre::SceneManager* sceneManager = nullptr;
    WorldManager* world = nullptr;
    PlayerController* controller = nullptr;
    CEGUI::System* guiSystem = nullptr;
    CEGUI::WindowManager* windowManager = nullptr;
    CEGUI::Window* hudSheet = nullptr;
    std::vector<CEGUI::Event::Connection> connections;
    ShipCam* shipCam = nullptr;
    bool active = true;
    int aimMode = 0;
    CommandShip* commandShip = nullptr;
    float dt = 0.0f;
    float panelTimer = 0.0f;
    float panelInterval = 0.033333335f;
    PhysicalObject* mouseOverObject = nullptr;
    Ship* ship = nullptr;
    Turret* selectedTurret = nullptr;
    std::vector<Turret*> turretGroup;
    int issueTargetMode = 0;
    int cursorMode = 0;
    bool cursorTimerOn = false;
    float cursorTimer = 0.0f;
    const HudDefinition* hudDefinition = nullptr;
    Ogre::Vector2 aspect = Ogre::Vector2(1.0f, 1.0f);
    Radar* radar = nullptr; // owned
    std::vector<ThrusterBar> thrusterBars;
    bool cursorAllowed = true;
    // Every window the HUD uses, by path under the root; a missing one maps to null.
    // Filled as paths are first asked for (set-up asks for all it knows), hence mutable.
    mutable std::unordered_map<std::string, CEGUI::Window*> windows;
    // The windows of the timed and per-frame panels, fetched once at set-up.
    struct PanelWindows
    {
        CEGUI::Window* hud = nullptr;
        CEGUI::Window* missionTimer = nullptr;
        CEGUI::Window* forwardSpeed = nullptr;
        CEGUI::Window* throttleSetting = nullptr;
        CEGUI::Window* axisTop = nullptr;
        CEGUI::Window* axisBottom = nullptr;
        CEGUI::Window* axisRight = nullptr;
        CEGUI::Window* axisLeft = nullptr;
        CEGUI::Window* shipStatus = nullptr;
        CEGUI::Window* shipHealth = nullptr;
        CEGUI::Window* shipName = nullptr;
        CEGUI::Window* messageGui = nullptr;
        CEGUI::Window* messageCombat = nullptr;
        CEGUI::Window* messageEconomy = nullptr;
        CEGUI::Window* localShip = nullptr;
        CEGUI::Window* crewControl = nullptr;
        CEGUI::Window* smartThrust = nullptr;
        CEGUI::Window* cargoPod = nullptr;
        CEGUI::Window* oreRock = nullptr;
        CEGUI::Window* shipDocked = nullptr;
        CEGUI::Window* gravityDrive = nullptr;
        CEGUI::Window* mouseOver = nullptr;
        CEGUI::Window* afterburner = nullptr;
        CEGUI::Window* hangar = nullptr;
        CEGUI::Window* hangarStatus = nullptr;
        CEGUI::Window* hangarBuild = nullptr;
        CEGUI::Window* commandShipPanel = nullptr;
    } panel;

    // ---- ShipHudFlight.cpp ----
    Ogre::BillboardSet* turretCrosshairSet = nullptr;
    MomentumBrackets momentumBrackets;
    Grid2D* grid = nullptr; // owned; null until the grid exists
    Ogre::SceneNode* crosshairNode = nullptr;
    Ogre::SceneNode* maneuverNode = nullptr;
    Ogre::SceneNode* aimLeadNode = nullptr;
    Ogre::SceneNode* orientationBarNode = nullptr;
    bool gridOption = true; // kept here too, so the option survives while there is no grid

    // ---- ShipHudCommand.cpp ----
    int commandStep = 0;
    Ogre::ManualObject* commandLine = nullptr;
    float commandMoveSpeed = 100.0f;
    float goToDistance = 0.0f;
    Ogre::SceneNode* commandNode = nullptr;
    Ogre::Entity* commandMarker = nullptr;
    int shownOrderType = 0;

    // ---- ShipHudTargets.cpp ----
    PhysicalObject* target = nullptr;
    CEGUI::Window* targetBox = nullptr;
    Ogre::Vector2 targetBoxHalf = Ogre::Vector2::ZERO;
    CEGUI::Window* targetArrow = nullptr;
    Ogre::Vector2 targetArrowHalf = Ogre::Vector2::ZERO;
    CEGUI::Window* arrowTexts = nullptr;
    Ogre::BillboardSet* shipWireframe = nullptr;
    Ogre::BillboardSet* targetWireframe = nullptr;
    Ogre::BillboardSet* friendlyMarkers = nullptr;
    Ogre::BillboardSet* enemyMarkers = nullptr;
    Ogre::BillboardSet* enemyAttackMarkers = nullptr;
    Ogre::BillboardSet* neutralMarkers = nullptr;
    Ogre::BillboardSet* objectiveMarkers = nullptr;
    std::vector<ObjectiveTarget> objectiveTargets;
    std::vector<PositionMarker> positionMarkers;
    int nextPositionMarkerId = 1;
    // The texts and range lights beside the target: under the box on screen, beside the arrow off it.
    struct TargetTexts
    {
        CEGUI::Window* health = nullptr;
        CEGUI::Window* speed = nullptr;
        CEGUI::Window* distance = nullptr;
        CEGUI::Window* green = nullptr;
        CEGUI::Window* yellow = nullptr;
        CEGUI::Window* red = nullptr;
    };
    TargetTexts boxTexts;
    TargetTexts arrowTextWindows;
    bool targetTextsFetched = false;

    // ---- ShipHudPanels.cpp ----
    bool trackTarget = false; // the track-target box's state, kept here so the key works without the window
    static constexpr int kPanelsTurretBoxes = 16;
    // The panels' windows, fetched on first use.
    struct PanelsWindows
    {
        bool fetched = false;
        CEGUI::Window* primary = nullptr;
        CEGUI::Window* primaryText = nullptr;
        CEGUI::Window* secondary = nullptr;
        CEGUI::Window* secondaryText = nullptr;
        CEGUI::Window* weapons = nullptr;
        CEGUI::Window* turretPanel = nullptr;
        CEGUI::Window* turretRole = nullptr;
        CEGUI::Window* trackTarget = nullptr;
        CEGUI::Window* issueTarget = nullptr;
        CEGUI::Window* turretBoxes[kPanelsTurretBoxes] = {};
    } panelsWindows;
    // What the weapon texts show now, so they are rebuilt only when it changes.
    ShownWeapon shownPrimary;
    ShownWeapon shownSecondary;
};
