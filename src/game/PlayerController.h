// The player's hands on the current ship in ship mode: flight input (keys, mouse modes, joystick), the
// camera views, manning turrets, handing the ship to its crew, targeting, ship changes, the loss of the
// ship and the defeat screen. One per map, made and deleted by the game state; owns the ship camera and
// the flight HUD.
//
// One class, several files by topic: PlayerController.cpp (life cycle, frame, options, pass-through),
// PlayerControllerFlight.cpp (keys, mouse, joystick, mouse modes, fire), PlayerControllerViews.cpp (views,
// turrets, crew, ship changes, loss and defeat, suspending the flight view), PlayerControllerTargeting.cpp
// (picking, target keys, orders).
#pragma once
#include <string>
#include <vector>

#include <OgreVector3.h>

class CommandShip;
class GameState;
class PhysicalObject;
class Ship;
class ShipCam;
class ShipHud;
class Turret;
class WorldManager;
namespace OIS { class Keyboard; }
namespace Ogre { class MovableObject; class PlaneBoundedVolumeListSceneQuery; class RaySceneQuery; class SceneManager; }
namespace rapidxml { template <class Ch> class xml_node; }

// What the mouse does in ship mode; the HUD keeps the current one as its cursor mode.
enum ShipMouseMode
{
    SHIP_MOUSE_GUI = 0,
    SHIP_MOUSE_LOOK = 1,
    SHIP_MOUSE_ROTATE = 7,
    SHIP_MOUSE_MANEUVER = 8,
    SHIP_MOUSE_TURRET = 9,
    SHIP_MOUSE_TURRET_ORBIT = 10
};

class PlayerController
{
public:
    // Takes the world's player ship (made for a new game when there is none). A world without one
    // leaves the controller shipless: it then only answers the calls that need no ship.
    PlayerController(GameState* gameState, bool newGame);
    ~PlayerController();
    PlayerController(const PlayerController&) = delete;
    PlayerController& operator=(const PlayerController&) = delete;

    // --- Life cycle and frame (PlayerController.cpp) ---------------------------------------------------
    void update(float dt);
    // The root of the parsed shipConfig.xml; missing values keep their defaults.
    void readShipConfig(rapidxml::xml_node<char>* root);
    void setStartMouseMode();

    // --- Input (PlayerControllerFlight.cpp); only in ship mode and not paused ---------------------------
    void keyPressed(const OIS::Keyboard& keyboard);
    void pollHeldKeys(const OIS::Keyboard& keyboard);
    // x, y: the GUI pointer in whole pixels; the rest the device's relative motion.
    void mouseMoved(int x, int y, int relX, int relY, int wheel);
    // Buttons: 1 left, 2 right, 3 middle.
    void mousePressed(int button);
    void mouseReleased(int button);
    void joystickButtonPressed(int button);
    void joystickButtonReleased(int button);
    // Axis 0 pitch, 1 yaw, 2 roll: the device's absolute value; other axes are ignored.
    void joystickAxisMoved(int axis, float value);

    // --- Mouse modes and fire (PlayerControllerFlight.cpp) -----------------------------------------------
    void setGuiMouseMode();
    void setLookMouseMode();
    void setRotateMouseMode();
    void setManeuverMouseMode();
    void setTurretMouseMode();
    void setTurretOrbitMouseMode();
    void toggleMouseMode();
    void matchMouseModeToView();
    void recentrePointer();
    int getMouseMode() const;
    void setPrimaryFire(bool on);
    void setSecondaryFire(bool on);

    // --- Options (PlayerController.cpp); the options screen reads and writes them ----------------------
    bool offWhenEnter = true;
    bool turretCrewOnWhenEnter = true;
    bool turretCrewOffWhenLeave = true;
    bool turretManualOnWhenEnter = true;
    void setMouseFlipVertical(bool flip);
    bool getMouseFlipVertical() const { return mouseFlipVertical; }
    void setFlipMouseRotation(bool flip);
    bool getFlipMouseRotation() const { return bFlipMouseRot; }
    void setMouseSpeed(float percent);
    float getMouseSpeedPercent() const { return mouseSpeedPercent; }
    float getMouseSpeedFactor() const { return mouseSpeedFactor; }
    void setJoystickFlipVertical(bool flip);
    bool getJoystickFlipVertical() const { return joystickFlipVertical; }
    void setUnifyWithTactical(bool unify);
    bool isUnifiedWithTactical() const { return bUnifyWithTac; }
    // The HUD's 2D grid and momentum brackets ("2dGrid", "momentumBrackets").
    void setGridOption(bool on);
    bool getGridOption() const;
    void setMomentumBracketsOption(bool on);
    bool getMomentumBracketsOption() const;

    // --- Views, turrets, crew (PlayerControllerViews.cpp) -----------------------------------------------
    void enterCockpitView();
    void enterChaseView();
    void enterOrbitalView();
    void enterTurretView();
    void enterCommandView();
    void takeTurret(Turret* next);
    void takeTurretGroup(const std::vector<Turret*>& turrets, bool orbitCursor);
    void leaveTurretView();
    void leaveCommandView();
    void releaseTurrets();
    void leaveTurretViews();
    void restoreTurretModes();
    void setTurretsAutomatic();
    static Turret* nextTurretAfter(const std::vector<Turret*>& list, Turret* turret);
    std::vector<Turret*> nextTurretGroup(const std::vector<Turret*>& list);
    void toggleCrewControl();

    // --- Targeting and orders (PlayerControllerTargeting.cpp) ------------------------------------------
    PhysicalObject* pickObject(bool atCentre);
    PhysicalObject* rayPickObject(float x, float y);
    PhysicalObject* boxPickObject(float x, float y, float size);
    void updateHoverPick();
    void issueTargetUnderPointer();
    void issueTargetAtCentre();
    void targetNearestAttacker();
    void targetNearestHostile();
    void targetNearestMissile();
    void targetNextObject();
    void targetPreviousObject();
    void targetNextGravityHop();
    void targetTargetsTarget();
    void launchFighters();
    void launchAllFighters();
    void cancelCurrentOrder();
    // Escape in ship mode: true when it ended a pending command step (the menu then stays shut).
    bool closeHudPanel();
    // A command step of the command view waits for its confirming click.
    bool isCommandPending() const;

    // --- Ship changes, loss and defeat (PlayerControllerViews.cpp) --------------------------------------
    bool switchToNextShip();
    bool switchToPreviousShip();
    void switchToShip(Ship* next);
    void changeShip(Ship* next, bool animate);
    void leaveShip(bool animate);
    // Takes the ship (leaving a different one held first); nothing for null or the ship already held.
    void takeShip(Ship* next, bool animate);
    // For every object leaving the world; true when the game is lost. A player ship that leaves through a
    // gate (the world's quiet removal, or a ship still entering one) is never a defeat.
    bool checkDefeat(PhysicalObject* object, bool leftThroughGate = false);
    void showDefeatScreen(PhysicalObject* object);
    void startDeathView();
    void restorePlayerShipControl();

    // --- The flight view around other screens (PlayerControllerViews.cpp) ------------------------------
    void enterShipMode();
    void saveModes();
    void suspendFlightView();
    void leaveForShipSwitch();
    void restoreModes();

    // --- HUD pass-through (PlayerController.cpp) ----------------------------------------------------------
    void setCommandShip(CommandShip* commandShip);
    void addRadarContact(PhysicalObject* object);
    void addMissileContact(PhysicalObject* missile);
    void addObjectiveTarget(PhysicalObject* object);
    int addPositionMarker(const Ogre::Vector3& position);
    void removePositionMarker(int id);
    void toggleHud();
    void hideHud();
    void showHud();
    void attachSoundListener();

    // --- Read access -------------------------------------------------------------------------------------
    Ship* getShip() const { return ship; }
    ShipCam* getShipCam() const { return shipCam; }
    ShipHud* getHud() const { return hud; }
    Turret* getTurret() const { return turret; }
    const std::vector<Turret*>& getTurretGroup() const { return turretGroup; }
    int getTurretRoleFilter() const { return turretRoleFilter; }
    int getPlayerFaction() const { return playerFaction; }
    float getShipLossDelay() const { return shipLossDelay; }
    bool areControlsEnabled() const { return controlsEnabled; }
    bool isDefeated() const { return defeated; }
    bool isJoystickPresent() const { return joystickPresent; }
    int getPointerX() const { return pointerX; }
    int getPointerY() const { return pointerY; }
    int getWindowWidth() const { return windowWidth; }
    int getWindowHeight() const { return windowHeight; }

    // Throttle keys change the target forward speed by this many units a second (one a frame at 60 fps).
    static constexpr float kThrottleRate = 60.0f;
    // Share of the half-window around the centre where the pointer does not steer.
    static constexpr float kPointerDeadZone = 0.08f;
    // How long the controls stay off after the player's ship is lost, in seconds.
    static constexpr float kShipLossDelay = 2.0f;

private:
    // PlayerController.cpp
    void initJoystick();
    void message(const std::string& text) const;
    // The ship is held and its crew flies it / the player does.
    bool crewFlying() const;
    bool crewOff() const;
    // True while the loss delay holds the frame.
    bool updateShipLoss();

    // PlayerControllerFlight.cpp
    void handleShiftKeys(const OIS::Keyboard& keyboard);
    void handleSingleKeys(const OIS::Keyboard& keyboard);
    void handleCameraKeys(const OIS::Keyboard& keyboard);
    void handleFlightKeys(const OIS::Keyboard& keyboard, bool pressed);
    void updatePointerSteering();
    void updateJoystickSteering();
    void steerTurretByJoystick();
    void throttleUp();
    void throttleDown();
    void setFullThrottle();
    void stopEngines();
    void setGravityDriveSpeed();
    void toggleGravityDrive();
    void toggleSmartThrust();

    // PlayerControllerViews.cpp
    void matchLeftoverTurretMouseMode();
    bool switchToAdjacentShip(int step);

    // PlayerControllerTargeting.cpp
    std::vector<PhysicalObject*> objectsOf(const std::vector<Ogre::MovableObject*>& hits) const;
    void announceTarget(const std::string& name) const;

    GameState* gameState = nullptr;
    WorldManager* world = nullptr;
    Ogre::SceneManager* sceneManager = nullptr;
    Ogre::PlaneBoundedVolumeListSceneQuery* boxQuery = nullptr;
    Ogre::RaySceneQuery* rayQuery = nullptr;
    Ship* ship = nullptr;
    int playerFaction = -1;
    Turret* turret = nullptr;
    int turretRoleFilter = 4;
    std::vector<Turret*> turretGroup;
    ShipCam* shipCam = nullptr;
    ShipHud* hud = nullptr;
    float shipLossDelay = -0.1f;
    float dt = 0.0f;
    bool joystickPresent = false;
    bool controlsEnabled = true;
    bool defeated = false;
    bool lostThroughGate = false;
    float joystickDeadZone = 0.0f;
    float joystickRange = 0.0f;

public:
    // The last absolute joystick axis values, written by the game state's axis handler.
    float joystickYawAxis = 0.0f;
    float joystickPitchAxis = 0.0f;
    float joystickRollAxis = 0.0f;

private:
    int pointerX = 0;
    int pointerY = 0;
    int windowWidth = 0;
    int windowHeight = 0;
    float halfWidth = 0.0f;
    float halfHeight = 0.0f;
    bool mouseFlipVertical = false;
    int verticalSign = 1;
    bool bFlipMouseRot = false;
    int rotationSign = 1;
    float mouseSpeedSpan = 3.0f;
    float mouseSpeedPercent = 0.0f;
    float mouseSpeedFactor = 1.0f;
    bool joystickFlipVertical = false;
    int joystickSign = 1;
    bool bUnifyWithTac = true;
    int savedMouseMode = SHIP_MOUSE_GUI;
    int savedAimMode = 0;
};
