// STAND-IN for the tactical map: the operations the running game calls, with the least behaviour that
// keeps those callers honest. It shows the "Tactical" sheet and says so on the world's message line,
// keeps the world objects it was told about, the control groups, the nav points and the objective
// markers, reads the tactical mouse options and saves its "tactical" section. It draws no overlays and
// gives no orders; the tactical-map work replaces this file with the real map.
#pragma once
#include <array>
#include <iosfwd>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <OgreVector.h>

class CommandShip;
class GameState;
class PhysicalObject;
class ResearchManager;
class Ship;
class WorldManager;
namespace Ogre { class Camera; class SceneManager; class SceneNode; }
namespace rapidxml { template <class Ch> class xml_node; }

// An objective position shown on the tactical map; the game holds it only as an opaque handle.
struct TacticalObjectiveMarker
{
    Ogre::Vector3 position = Ogre::Vector3::ZERO;
};

class Tactical
{
public:
    static constexpr int GROUP_COUNT = 10;
    static constexpr int NAV_POINT_COUNT = 10;

    Tactical(GameState* gameState, WorldManager* worldManager);
    virtual ~Tactical();
    Tactical(const Tactical&) = delete;
    Tactical& operator=(const Tactical&) = delete;

    // Mouse input in the tactical mode: position as fractions of the window, then the relative motion.
    void mouseMoved(float x, float y, float relativeX, float relativeY, float wheel);
    void leftMousePressed();
    void leftMouseReleased();
    void rightMousePressed();
    void rightMouseReleased();

    void enterTacticalMode();
    void leaveTacticalMode();
    bool isInTacticalMode() const { return inTacticalMode; }
    void update(float seconds);

    void setCtrlDown(bool down) { ctrlDown = down; }
    void setAltDown(bool down) { altDown = down; }
    void setShiftDown(bool down) { shiftDown = down; }
    bool isCtrlDown() const { return ctrlDown; }
    bool isAltDown() const { return altDown; }
    bool isShiftDown() const { return shiftDown; }

    // Held-key camera motion for this frame.
    void cameraMoveForward();
    void cameraMoveBackward();
    void cameraPitchUp();
    void cameraPitchDown();
    void cameraYawLeft();
    void cameraYawRight();
    void cameraArrowRight();
    void cameraArrowLeft();
    void cameraArrowUp();
    void cameraArrowDown();
    // The map's camera in the tactical scene; null when the world has no tactical scene.
    Ogre::Camera* getCamera() const { return camera; }

    // False on the main screen; otherwise back to the main screen and true. The stand-in has no sub-screens.
    bool closeSubScreen();
    void restoreScreenSheet();

    // Key commands.
    void toggleInterface();
    void refreshCommandedShips();
    void orderCancelWait();
    void launchAllFighters();
    void deleteFocusedMarker();
    void followSelection();
    void orderHoldPosition();
    void orderIdle();
    void beginTurnOrder();
    void beginPatrolOrder();
    void beginMoveOrder();
    void orderWait();
    void launchFighter();
    void createNavPoint();

    // Ticks the pause box and gives the mouse back to the GUI.
    void showPaused();

    void setCurrentShip(Ship* ship, bool onlyRemember);
    Ship* getCurrentShip() const { return currentShip; }
    void setCommandShip(CommandShip* ship);
    CommandShip* getCommandShip() const { return commandShip; }
    void setResearchManager(ResearchManager* manager);
    ResearchManager* getResearchManager() const { return researchManager; }

    // Before a map change.
    void clearNavPoints();
    void clearTurretObjects();
    void clearWorldObjects(bool keepShips, bool keepStations);

    // Groups 0..9 hold the names of the ships in them; the commanded ships are what a group command acts on.
    void assignGroup(int group);
    // 0..9 a group; -1..-4 the special selections.
    void selectGroup(int group);
    const std::vector<std::string>& getGroup(int group) const;
    const std::vector<std::string>& getCommandedShips() const { return commandedShips; }
    void setCommandedShips(std::vector<std::string> names) { commandedShips = std::move(names); }
    // Nav points 1..10; 0 when none is focused.
    void focusNavPoint(int navPoint);
    int getFocusedNavPoint() const { return focusedNavPoint; }
    const std::vector<Ogre::Vector3>& getNavPoints() const { return navPoints; }

    // Keeping the overlays in step with the world.
    void addWorldObject(PhysicalObject* object);
    void onObjectRemoved(PhysicalObject* object);
    void onObjectFactionChanged(PhysicalObject* object);
    void refreshBaseObject(PhysicalObject* object);
    void onStationBuilt(PhysicalObject* station);
    bool hasWorldObject(PhysicalObject* object) const { return worldObjects.count(object) > 0; }
    const std::set<PhysicalObject*>& getWorldObjects() const { return worldObjects; }

    TacticalObjectiveMarker* addObjectiveMarker(const Ogre::Vector3& position);
    // A marker this map did not make (or already removed) is ignored.
    void removeObjectiveMarker(void* marker);
    std::size_t getObjectiveMarkerCount() const { return objectiveMarkers.size(); }

    // Mouse options of "tacticalConfig.xml".
    void setFlipMouseRotation(bool flip) { flipMouseRotation = flip; }
    bool getFlipMouseRotation() const { return flipMouseRotation; }
    void setMouseSpeedPercent(float percent);
    float getMouseSpeedPercent() const { return mouseSpeedPercent; }
    float getMouseSpeedFactor() const { return mouseSpeedFactor; }
    void readMouseConfig(rapidxml::xml_node<char>* document);

    // The "tactical" section of a save game: control groups and nav points.
    void writeSave(std::ostream& file) const;
    // Takes the top level of the save document; no section leaves the map as it is.
    void readSave(rapidxml::xml_node<char>* document);

private:
    void createCamera();
    void moveCamera(const Ogre::Vector3& direction);
    void turnCamera(float yawDegrees, float pitchDegrees);
    void logCommand(const char* command) const;
    // The game's current world: the map survives map changes, the world it was made with does not.
    WorldManager* currentWorld() const;

    GameState* gameState;
    WorldManager* worldManager;
    Ogre::SceneManager* tacticalScene = nullptr;
    Ogre::Camera* camera = nullptr;
    Ogre::SceneNode* cameraNode = nullptr;
    bool inTacticalMode = false;
    bool ctrlDown = false;
    bool altDown = false;
    bool shiftDown = false;
    bool interfaceShown = true;
    float frameSeconds = 0.0f;
    Ship* currentShip = nullptr;
    CommandShip* commandShip = nullptr;
    ResearchManager* researchManager = nullptr;
    std::set<PhysicalObject*> worldObjects;
    // Kinds as they were when added, so clearing never touches an object the world may have deleted.
    std::map<PhysicalObject*, int> worldObjectTypes;
    std::array<std::vector<std::string>, GROUP_COUNT> groups;
    std::vector<std::string> commandedShips;
    std::vector<Ogre::Vector3> navPoints;
    int focusedNavPoint = 0;
    std::vector<std::unique_ptr<TacticalObjectiveMarker>> objectiveMarkers;
    bool flipMouseRotation = true;
    float mouseSpeedPercent = 0.0f;
    float mouseSpeedFactor = 1.0f;
};
