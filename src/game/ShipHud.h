// Flight HUD of the player's ship: a small stand-in that the HUD work replaces. It keeps the state the
// player controller reads back (cursor mode, aim mode, shown, the command step, the two options, the
// markers' ids) and passes the few ship-side effects on (crew control, smart thrust, issuing targets);
// it draws nothing.
#pragma once
#include <vector>

#include <OgreVector3.h>

class CommandShip;
class PhysicalObject;
class PlayerController;
class Ship;
class ShipCam;
class Turret;
class WorldManager;
namespace OIS { class Keyboard; }
namespace Ogre { class SceneManager; }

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
    // Puts the GUI pointer at the render window's centre.
    void centreMouse();
    bool isMouseOverGui() const;

    // Targets and markers.
    void setMouseOverObject(PhysicalObject* object) { mouseOverObject = object; }
    PhysicalObject* getMouseOverObject() const { return mouseOverObject; }
    // By aim mode: to the manned turret, to the turret group and ship, or to the ship; none drops the
    // targeted orders.
    void issueTarget(PhysicalObject* object);
    void issueCommandTarget(PhysicalObject* object);
    void setTarget(PhysicalObject* object) { target = object; }
    PhysicalObject* getTarget() const { return target; }
    void onObjectRemoved(PhysicalObject* object);
    void addRadarContact(PhysicalObject* object);
    void addMissileContact(PhysicalObject* missile);
    void addObjectiveTarget(PhysicalObject* object);
    const std::vector<PhysicalObject*>& getObjectiveTargets() const { return objectiveTargets; }
    // Ids count up from 1 and are never reused within the HUD's life.
    int addPositionMarker(const Ogre::Vector3& position);
    void removePositionMarker(int id);
    size_t getPositionMarkerCount() const { return positionMarkers.size(); }

    // Options of shipConfig.xml.
    void setGridOption(bool on) { gridOption = on; }
    bool getGridOption() const { return gridOption; }
    void setMomentumBracketsOption(bool on) { momentumBracketsOption = on; }
    bool getMomentumBracketsOption() const { return momentumBracketsOption; }

    // Command steps of the command view: 0 none, 1 go to, 2 thrust to, 3 turn.
    void handleCommandKeys(const OIS::Keyboard& keyboard);
    void handleCommandHeldKeys(const OIS::Keyboard& keyboard);
    void confirmCommand();
    bool isCommandPending() const { return commandStep != 0; }
    int getCommandStep() const { return commandStep; }
    void endCommand();

    // Key equivalents of the panel's widgets.
    void toggleCrewControl();
    void toggleSmartThrust();
    void toggleTrackTarget();
    void cycleIssueTarget();
    bool isTrackingTarget() const { return trackTarget; }
    int getIssueTargetMode() const { return issueTargetMode; }

private:
    struct PositionMarker
    {
        int id;
        Ogre::Vector3 position;
    };

    Ogre::SceneManager* sceneManager = nullptr;
    WorldManager* world = nullptr;
    PlayerController* controller = nullptr;
    ShipCam* shipCam = nullptr;
    Ship* ship = nullptr;
    CommandShip* commandShip = nullptr;
    bool active = true;
    int aimMode = 0;
    int cursorMode = 0;
    int commandStep = 0;
    int issueTargetMode = 0;
    bool trackTarget = false;
    bool gridOption = true;
    bool momentumBracketsOption = true;
    PhysicalObject* target = nullptr;
    PhysicalObject* mouseOverObject = nullptr;
    Turret* selectedTurret = nullptr;
    std::vector<Turret*> turretGroup;
    std::vector<PhysicalObject*> radarContacts;
    std::vector<PhysicalObject*> objectiveTargets;
    std::vector<PositionMarker> positionMarkers;
    int nextMarkerId = 1;
};
