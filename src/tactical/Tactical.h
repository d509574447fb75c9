// The command map of a running game: a second, abstract view of the star system in the world's
// "Tactical" scene, where every world object is mirrored by an overlay that this controller makes, owns,
// updates and deletes. It drives the map camera, the GUI screens of the map and their refresh, the mouse
// modes, nav points, control groups, the screen-space marker sets, the preview stage of the panels and
// the map's own explosions. The game state owns the one instance and feeds it time, keys and the mouse.
#pragma once
#include <array>
#include <iosfwd>
#include <string>
#include <vector>

#include <CEGUI/Event.h>
#include <OgreAxisAlignedBox.h>
#include <OgreMatrix4.h>
#include <OgreQuaternion.h>
#include <OgreVector.h>

#include "common/ProcessWide.h"

class Base;
class CommandShip;
class ExplosionManager;
class Faction;
class GameState;
class Hangar;
class MapCam;
class MarkerTacticalObject;
class NavTacticalObject;
class ParticleEffect;
class ParticleEffectManager;
class PhysicalObject;
class PlaceholderTacticalObject;
class ResearchManager;
class ResearchPanel;
class RttCam;
class Ship;
class Shipyard;
class ShipTacticalObject;
class TacticalObject;
class TransferPlatform;
class TransportShipAIManager;
class TurretTacticalObject;
class WorldManager;
namespace Ogre
{
class BillboardSet;
class Camera;
class Entity;
class ManualObject;
class PlaneBoundedVolumeListSceneQuery;
class RaySceneQuery;
class RenderWindow;
class SceneManager;
class SceneNode;
}
namespace CEGUI { class EventArgs; class OgreRenderer; class System; class Window; class WindowManager; }
namespace rapidxml { template <class Ch> class xml_node; }

// The open screen of the map; 2 is never used.
enum TacticalScreen
{
    TACTICAL_SCREEN_MAIN = 1,
    TACTICAL_SCREEN_BASE = 3,
    TACTICAL_SCREEN_SHIPYARD = 4,
    TACTICAL_SCREEN_BUILD = 5,
    TACTICAL_SCREEN_COMMAND_SHIP = 6,
    TACTICAL_SCREEN_TRANSPORT_SHIP = 7,
    TACTICAL_SCREEN_RESEARCH = 8,
    TACTICAL_SCREEN_MOVE_OBJECT = 9,
    TACTICAL_SCREEN_MOVE_ORDER = 10,
    TACTICAL_SCREEN_PATROL_ORDER = 11,
    TACTICAL_SCREEN_TURN_ORDER = 12
};

// What the mouse does on the map.
enum TacticalMouseMode
{
    TACTICAL_MOUSE_GUI = 0,
    TACTICAL_MOUSE_CAMERA = 1,
    TACTICAL_MOUSE_MOVE_ORDER = 2,
    TACTICAL_MOUSE_PATROL_ORDER = 3,
    TACTICAL_MOUSE_TURN_ORDER = 4,
    TACTICAL_MOUSE_SELECTING = 5,
    TACTICAL_MOUSE_MOVE_OBJECT = 6
};

class Tactical : public ProcessWide<Tactical>
{
public:
    static constexpr int GROUP_COUNT = 10;
    static constexpr int NAV_POINT_COUNT = 10;
    static constexpr int SUBSCRIPTION_COUNT = 141;
    using OverlayList = std::vector<ShipTacticalObject*>;
    using Handler = bool (Tactical::*)(const CEGUI::EventArgs&);

    // One line of the screens' wiring: window path, CEGUI event name, handler.
    struct Wiring
    {
        const char* window;
        const char* event;
        Handler handler;
    };
    // The subscriptions in the order they are made.
    static const std::array<Wiring, SUBSCRIPTION_COUNT>& wiring();

    Tactical(GameState* gameState, WorldManager* world);
    virtual ~Tactical();
    Tactical(const Tactical&) = delete;
    Tactical& operator=(const Tactical&) = delete;

    // ---- What the overlays and panels read -----------------------------------------------------------
    GameState* getGameState() const { return gameState; }
    WorldManager* getWorld() const { return world; }
    Ogre::SceneManager* getSceneManager() const { return sceneManager; }
    Ogre::SceneNode* getRootNode() const { return rootNode; }
    MapCam* getMapCam() const { return mapCam; }
    Ogre::Camera* getCamera() const { return camera; }
    Ogre::SceneManager* getRttSceneManager() const { return rttSceneManager; }
    RttCam* getRttCam() const { return rttCam; }
    ExplosionManager* getExplosionManager() const { return explosions; }
    int getPlayerFactionId() const;
    Faction* getPlayerFaction() const;
    // Only while the map is shown; id 0 makes nothing.
    void spawnExplosion(const Ogre::Vector3& position, int explosionId, const Ogre::Quaternion& orientation,
                        bool sound);
    ParticleEffect* createParticleSystem(const std::string& name, const std::string& templateName);
    void destroyParticleSystem(ParticleEffect* effect);
    // The command-ship lines of a ship overlay's information text.
    void appendCommandShipInfo(std::vector<std::string>& lines);

    // ---- Marker sets (created on first use) ----------------------------------------------------------
    Ogre::BillboardSet* getMarkerSetForFaction(int factionId);
    Ogre::BillboardSet* getObjectiveMarkerSet();
    Ogre::BillboardSet* getCommandShipMarkerSet();
    Ogre::BillboardSet* getPlayerShipMarkerSet();
    Ogre::BillboardSet* getPlayerAndCommandShipMarkerSet();

    // ---- Lists ---------------------------------------------------------------------------------------
    const std::vector<TacticalObject*>& getWorldOverlays() const { return worldOverlays; }
    const std::vector<NavTacticalObject*>& getNavPoints() const { return navPoints; }
    const std::vector<MarkerTacticalObject*>& getObjectiveMarkers() const { return objectiveMarkers; }
    const std::vector<TurretTacticalObject*>& getTurretOverlays() const { return turretOverlays; }
    const std::vector<TurretTacticalObject*>& getSelectedTurrets() const { return selectedTurrets; }
    const OverlayList& getSelectedShips() const { return selectedShips; }
    const OverlayList& getCommandedShips() const { return commandedShips; }
    const OverlayList& getGroup(int n) const;
    TacticalObject* getFocused() const { return focused; }
    ShipTacticalObject* getCurrentShipOverlay() const { return currentShipOverlay; }
    PlaceholderTacticalObject* getPlaceholder() const { return placeholder; }
    TacticalObject* findWorldObjectOverlay(const PhysicalObject* object) const;
    int getNavReuseIndex() const { return navReuseIndex; }

    // ---- Lifecycle and map changes -------------------------------------------------------------------
    void clearWorldObjects(bool keepShips, bool keepStations);
    void clearObjectiveMarkers();
    void clearNavPoints();
    void clearTurretObjects();

    // ---- Mode, frame and screens ---------------------------------------------------------------------
    void enterTacticalMode();
    void leaveTacticalMode();
    bool isActive() const { return active; }
    bool isInTacticalMode() const { return active; }
    void update(float dt);
    void refreshScreen();
    void showMainScreen();
    bool closeSubScreen();
    void restoreScreenSheet();
    void toggleInterface();
    void hideInterface();
    void showInterface();
    void refreshStatusTexts();
    void showPaused();
    int getScreen() const { return screen; }
    int getMouseMode() const { return mouseMode; }
    // How many screen refreshes have run (each one rewrites the open screen's texts).
    int getRefreshCount() const { return refreshCount; }
    float getListRefreshCountdown() const { return listRefreshCountdown; }
    // The panels that rebuild stock-dependent lists start the countdown when they open and ask at each of
    // their refreshes whether the lists are due; the countdown runs on frame time, not wall time.
    void startListRefreshCountdown();
    bool listRefreshDue();

    // ---- Mouse modes ---------------------------------------------------------------------------------
    void setGuiMouseMode();
    void setCameraMouseMode();
    void setSelectingMouseMode();
    void setMoveObjectMouseMode();
    void setMoveOrderMouseMode();
    void setPatrolOrderMouseMode();
    void setTurnOrderMouseMode();
    void showMouseCursor();
    void hideMouseCursor();
    void feedMapCamera(int deltaX, int deltaY, int wheel, float x, float y);
    // What the map camera was last given by feedMapCamera.
    struct CameraInput
    {
        int deltaX = 0;
        int deltaY = 0;
        int wheel = 0;
        float x = 0.5f;
        float y = 0.5f;
    };
    const CameraInput& getLastCameraInput() const { return lastCameraInput; }

    // ---- Mouse input ---------------------------------------------------------------------------------
    void mouseMoved(float x, float y, float relativeX, float relativeY, float wheel);
    void leftMousePressed();
    void leftMouseReleased();
    void rightMousePressed();
    void rightMouseReleased();
    const Ogre::Vector2& getPointer() const { return pointer; }
    bool isRightClickPending() const { return rightClickPending; }

    // ---- Keys ----------------------------------------------------------------------------------------
    void setCtrlDown(bool down) { ctrlDown = down; }
    void setAltDown(bool down) { altDown = down; }
    void setShiftDown(bool down) { shiftDown = down; }
    bool isCtrlDown() const { return ctrlDown; }
    bool isAltDown() const { return altDown; }
    bool isShiftDown() const { return shiftDown; }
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

    // Order keys; the orders themselves come with the command work.
    void refreshCommandedShips();
    void orderCancelWait();
    void launchAllFighters();
    void launchFighter();
    void followSelection();
    void orderHoldPosition();
    void orderIdle();
    void orderWait();
    void orderRetreat();
    void orderClearTarget();
    void orderClearOrders();
    void beginTurnOrder();
    void beginPatrolOrder();
    void beginMoveOrder();

    // ---- World hooks ---------------------------------------------------------------------------------
    void addWorldObject(PhysicalObject* object);
    void onObjectRemoved(PhysicalObject* object);
    void onObjectFactionChanged(PhysicalObject* object);
    void refreshBaseObject(PhysicalObject* object);
    void onStationBuilt(PhysicalObject* station);
    MarkerTacticalObject* addObjectiveMarker(const Ogre::Vector3& position);
    // A marker this map did not make (or already removed) changes nothing.
    void removeObjectiveMarker(void* marker);

    // ---- Ships the player flies and commands ---------------------------------------------------------
    void setCurrentShip(Ship* ship, bool onlyRemember);
    void clearCurrentShip();
    Ship* getCurrentShip() const;
    void setCommandShip(CommandShip* ship);
    CommandShip* getCommandShip() const { return commandShip; }
    void setResearchManager(ResearchManager* manager);
    ResearchManager* getResearchManager() const { return research; }
    void openResearchScreen();
    void refreshResearchScreen();
    ResearchPanel* getResearchPanel() const { return researchPanel; }

    // ---- Picking and selection -----------------------------------------------------------------------
    void focusOverlay(TacticalObject* overlay);
    void clearFocus();
    void clearSelection();
    void clearFocusAndSelection(bool clearTurretOverlays);
    void addShipToSelection(ShipTacticalObject* overlay);
    void addShipsToSelection(const OverlayList& list);
    void toggleShipSelection(ShipTacticalObject* overlay);
    void deselectShipAt(int index, bool focusLast);
    void clearTurretSelection();
    void rebuildCommandedShips();

    // ---- Nav points ----------------------------------------------------------------------------------
    void createNavPoint();
    void addNavPoint(const Ogre::Vector3& position);
    void focusNavPoint(int n);
    void removeFocusedNavPoint();
    void deleteFocusedMarker();
    void showNavPointPanel();
    std::vector<ShipTacticalObject*> getNavBoundShips(const Ogre::Vector3& position) const;
    void highlightNavBoundShips(TacticalObject* navPoint);
    void unhighlightNavBoundShips(TacticalObject* navPoint);

    // ---- Control groups ------------------------------------------------------------------------------
    void assignGroup(int n);
    void setGroup(const OverlayList& overlays, int n);
    void selectGroup(int n);
    bool isGroupSelected(int n) const;
    void focusQuickTarget(int n);
    void removeFromGroups(PhysicalObject* object);
    Ogre::Vector3 getGroupCentre(const OverlayList& overlays) const;
    Ogre::AxisAlignedBox getOverlayBounds(const OverlayList& overlays) const;
    void lightCurrentShipButton();
    void dimCurrentShipButton();
    void lightCommandShipButton();
    void dimCommandShipButton();

    // ---- Save and mouse settings ---------------------------------------------------------------------
    void writeSave(std::ostream& file) const;
    // Takes the save document's root; no "tactical" element leaves the map as it is.
    void readSave(rapidxml::xml_node<char>* root);
    void readGroup(rapidxml::xml_node<char>* group);
    void readMouseConfig(rapidxml::xml_node<char>* document);
    void setFlipMouseRotation(bool flip);
    bool getFlipMouseRotation() const { return flipMouseRotation; }
    int getRotationSign() const { return rotationSign; }
    void setMouseSpeedPercent(float percent);
    float getMouseSpeedPercent() const { return mouseSpeedPercent; }
    float getMouseSpeedFactor() const { return mouseSpeedFactor; }

    // ---- Picking ---------------------------------------------------------------------------------------
    bool isMouseOverGui() const;
    TacticalObject* pickUnderPointer();
    std::vector<TurretTacticalObject*> getCommandedTurrets() const;
    TacticalObject* pickByRay();
    // The pointer is where it was before the search.
    TacticalObject* pickInSquare(float x, float y, float side);
    // The overlay with the smallest local bounding box, the earlier one on a tie; null for none.
    TacticalObject* pickSmallestOverlay(const std::vector<TacticalObject*>& overlays) const;
    void beginSelectionRectangle();
    void resetSelectionRectangle();
    void drawSelectionRectangle();
    bool isSelectionRectangleTiny() const;
    std::vector<TacticalObject*> queryRectangle();
    std::vector<TacticalObject*> filterRectangleSelection(const std::vector<TacticalObject*>& overlays) const;
    const Ogre::Vector2& getSelectionAnchor() const { return selectionAnchor; }
    bool isSelectionRectangleVisible() const;
    void clickOverlay(TacticalObject* overlay);
    void clickEmptySpace();
    // True when the Shift-click changed the selection or must leave it as it is.
    bool shiftClickOverlay(TacticalObject* overlay);
    void selectShips(const std::vector<TacticalObject*>& overlays);
    void addTurretsToSelection(const std::vector<TurretTacticalObject*>& turrets);
    void toggleTurretSelection(TurretTacticalObject* turret);

    // ---- Orders --------------------------------------------------------------------------------------
    bool orderOnObject(TacticalObject* overlay);
    bool orderOnNavPoint(TacticalObject* overlay);
    bool orderAtEmptySpace();
    void duplicateRoutePoint();
    void issueMoveRoute();
    void issuePatrolOrder();
    void issueTurnOrder();
    void dragRoutePoint(float relativeX, float relativeY);
    void resizePatrolCircle(float relativeX, float relativeY);
    void rotateTurnArrow(float relativeX, float relativeY);
    void endOrderPlacement();
    void clearRoutePoints();
    void clearRouteVisuals();
    void destroyCommandEntity();
    void destroyCommandNode();
    void drawRouteLines();
    void refreshPatrolRadiusText();
    // A waypoint of the move order being placed: its node under the map's root and its circle.
    using RoutePoint = std::pair<Ogre::SceneNode*, Ogre::Entity*>;
    void startMoveRoute(const Ogre::Vector3& start);
    void addRoutePoint(const Ogre::Vector3& position);
    // Largest volume first; of equal volumes the earlier one.
    static OverlayList sortShipsByVolume(const OverlayList& ships);
    // Shifts every point sideways along its waypoint's own x axis.
    static void offsetRoute(std::vector<Ogre::Vector3>& points, const std::vector<Ogre::Quaternion>& orientations,
                            float offset);
    void showTurnArrow();
    void showPatrolCircle();
    void ensureCommandNode();
    void setCommandEntity(const std::string& meshName);
    void attachCommandNode();
    void detachCommandNode();
    const std::vector<RoutePoint>& getRoutePoints() const { return waypoints; }
    Ogre::ManualObject* getRouteVisual() const { return routeVisual; }
    Ogre::SceneNode* getCommandNode() const { return commandNode; }
    Ogre::Entity* getCommandEntity() const { return commandEntity; }

    // ---- Game hooks ----------------------------------------------------------------------------------
    void switchToShip(TacticalObject* overlay);
    void followFocused();
    bool isShipSwitchAllowed() const;
    void dropCurrentShipVisuals();
    void deleteWorldObjectOverlay(PhysicalObject* object);
    // The ship nearest the centre of the bounds of the list's positions; null for an empty list.
    ShipTacticalObject* findLeadOverlay(const OverlayList& list) const;
    ShipTacticalObject* findNearestOverlay(const OverlayList& list, const Ogre::Vector3& position) const;

    // ---- Side panels ---------------------------------------------------------------------------------
    void hideFocusPanels();
    void showObjectPanels();
    void showShipPanel();
    void showTurretPanel();
    void addSelectedShipRow(ShipTacticalObject* overlay);
    void removeSelectedShipRow(ShipTacticalObject* overlay);
    void hideSelectedShipsPanel();
    void refreshShipCommandsPanel();
    void refreshTurretSelectionPanel();
    void selectTargetRow(TacticalObject* overlay);
    void clearTargetListSelections();
    void refreshHangarPanel();
    void refreshMainScreen();
    void refreshMoveObjectScreen();
    void showTargetPanel();
    // Overlays for the turrets of the focused object, made only for the player's own turrets.
    void createTurretOverlays(const std::vector<class Turret*>& turrets);
    void clearOtherTargetLists(const char* keptList);
    void refreshMouseOver();
    // The tooltip of the overlay under the pointer, placed beside the pointer; null hides it.
    void showMouseOver(TacticalObject* overlay);
    void refreshShipPanels();
    // The focused ship's overlay while no ships are selected, else null.
    ShipTacticalObject* getFocusedShipOverlay() const;
    void refreshShipPanel(ShipTacticalObject* overlay);
    void refreshCurrentShipPanel(ShipTacticalObject* focusedShip);
    void refreshCommandShipPanel(ShipTacticalObject* focusedShip);
    void refreshTargetStatus();
    void refreshTurretTarget();
    void refreshHangarStatus();
    void refreshPlaceholderInfo();
    void refreshNavPointInfo();

    // ---- Transport ship panel ------------------------------------------------------------------------
    void fillPodCombos();
    void refreshTransportButton();
    void openTransportScreen();
    void refreshTransportScreen();
    // The transport whose routes the panel edits: the current ship's or the focused ship's manager.
    void setCurrentTransport(TransportShipAIManager* manager);
    TransportShipAIManager* getCurrentTransport() const { return currentTransport; }
    void showRouteSupplier(const std::string& window, bool routeA);
    void showRouteDestination(const std::string& window, bool routeA);
    void addRouteEndpointItems(const std::string& combo, bool forDestination);
    // Take the combo's selected item as the route's endpoint; no selected item changes nothing.
    void applyRouteSupplier(const std::string& combo, bool routeA);
    void applyRouteDestination(const std::string& combo, bool routeA);
    void applyRouteCargo(bool routeA);
    void syncRouteRepeatCheckbox(bool routeA);
    // The pod combos a route shows: one per pod dock, never more than the screen has.
    int getShownPodComboCount() const;

    // ---- Base panel ----------------------------------------------------------------------------------
    void refreshBaseButtons();
    void openBaseScreen();
    void refreshBaseScreen();
    void refreshBaseSliders();
    void syncLockCheckboxes();
    bool anyLockTicked() const;

    // ---- Shipyard and build panels -------------------------------------------------------------------
    void refreshShipyardButton();
    void openShipyardScreen();
    void refreshShipyardScreen();
    void openBuildScreen();
    void refreshBuildScreen();
    void beginScaffoldDrag();
    // Kind 5 shows a ship definition, kind 2 a station definition.
    void showPreview(int kind, int definitionId);
    void toggleHelp();
    void fillShipBuildList();
    void fillStationBuildList();
    bool queueSelectedShip();
    void beginScaffoldPlacement();
    void clearPreview();
    // One part per mount whose turret has a mesh, turned the way the mount faces.
    void addPreviewTurrets(const std::vector<struct TurretMount>& mounts);
    // Ends a running scaffold placement: any placement without an object; with one, only when it is the
    // ghost's base (a removed object that the ghost does not build from changes nothing).
    void cancelScaffoldPlacement(const PhysicalObject* removedBase = nullptr);
    Shipyard* getCurrentShipyard() const { return currentShipyard; }
    Ogre::SceneNode* getPreviewNode() const { return previewNode; }
    Ogre::Entity* getPreviewEntity() const { return previewEntity; }
    const std::vector<void*>& getPreviewParts() const { return previewParts; }

    // ---- Command ship panel --------------------------------------------------------------------------
    void openCommandShipScreen();
    void refreshCommandShipScreen();
    void switchToCommandShip();
    TransferPlatform* findTradingTarget(Ship* ship);
    TransferPlatform* getTradingTarget() const { return tradingTarget; }
    void clearUpgradeLists();
    void fillUpgradeLists();
    void fillUpgradeQueue();
    // With a selected row in the list: its upgrade in the info frame; else the frame is hidden.
    void showSelectedUpgrade(const std::string& listName);
    void openUpgradeInfo(class CommandShipUpgrade* upgrade);
    void fillUpgradeInfo(class CommandShipUpgrade* upgrade);
    void queueShownUpgrade();

    // ---- Wiring --------------------------------------------------------------------------------------
    // The number (1..141) of the subscription whose event was handled last; 0 before any.
    int getLastHandledSubscription() const { return lastHandledSubscription; }
    std::size_t getConnectionCount() const { return connections.size(); }

    bool onPostureAccepted(const CEGUI::EventArgs&);
    bool onCommandsSelfDestructClicked(const CEGUI::EventArgs&);
    bool onHoldClicked(const CEGUI::EventArgs&);
    bool onWaitClicked(const CEGUI::EventArgs&);
    bool onIdleClicked(const CEGUI::EventArgs&);
    bool onPatrolClicked(const CEGUI::EventArgs&);
    bool onMoveClicked(const CEGUI::EventArgs&);
    bool onTurnClicked(const CEGUI::EventArgs&);
    bool onRetreatClicked(const CEGUI::EventArgs&);
    bool onClearTargetClicked(const CEGUI::EventArgs&);
    bool onClearOrdersClicked(const CEGUI::EventArgs&);
    bool onActivateGateClicked(const CEGUI::EventArgs&);
    bool onReturnToMainClicked(const CEGUI::EventArgs&);
    bool onNavRemoveClicked(const CEGUI::EventArgs&);
    bool onGroupSClicked(const CEGUI::EventArgs&);
    bool onGroupCSClicked(const CEGUI::EventArgs&);
    bool onGroup1Clicked(const CEGUI::EventArgs&);
    bool onGroup2Clicked(const CEGUI::EventArgs&);
    bool onGroup3Clicked(const CEGUI::EventArgs&);
    bool onGroup4Clicked(const CEGUI::EventArgs&);
    bool onGroup5Clicked(const CEGUI::EventArgs&);
    bool onGroup6Clicked(const CEGUI::EventArgs&);
    bool onGroup7Clicked(const CEGUI::EventArgs&);
    bool onGroup8Clicked(const CEGUI::EventArgs&);
    bool onGroup9Clicked(const CEGUI::EventArgs&);
    bool onGroup0Clicked(const CEGUI::EventArgs&);

    // Handlers of the side panels, the game hooks, the command panels and research.
    bool onPauseClicked(const CEGUI::EventArgs&);
    bool onSelfDestructClicked(const CEGUI::EventArgs&);
    bool onReturnClicked(const CEGUI::EventArgs&);
    bool onHelpClicked(const CEGUI::EventArgs&);
    bool onSwitchToClicked(const CEGUI::EventArgs&);
    bool onCrewControlChanged(const CEGUI::EventArgs&);
    bool onBaseClicked(const CEGUI::EventArgs&);
    bool onShipyardClicked(const CEGUI::EventArgs&);
    bool onBasesListClicked(const CEGUI::EventArgs&);
    bool onBasesListDoubleClicked(const CEGUI::EventArgs&);
    bool onStationsListClicked(const CEGUI::EventArgs&);
    bool onStationsListDoubleClicked(const CEGUI::EventArgs&);
    bool onShipsListClicked(const CEGUI::EventArgs&);
    bool onShipsListDoubleClicked(const CEGUI::EventArgs&);
    bool onOtherListClicked(const CEGUI::EventArgs&);
    bool onOtherListDoubleClicked(const CEGUI::EventArgs&);
    bool onSelectedShipClicked(const CEGUI::EventArgs&);
    bool onAutoLaunchChanged(const CEGUI::EventArgs&);
    bool onTurretPrimaryChanged(const CEGUI::EventArgs&);
    bool onTurretRoleAccepted(const CEGUI::EventArgs&);
    bool onLaunchClicked(const CEGUI::EventArgs&);
    bool onLaunchAllClicked(const CEGUI::EventArgs&);
    bool onTransportShipClicked(const CEGUI::EventArgs&);
    bool onBuildClicked(const CEGUI::EventArgs&);
    bool onScaffoldBuildClicked(const CEGUI::EventArgs&);
    bool onScaffoldCancelClicked(const CEGUI::EventArgs&);
    bool onCommandShipClicked(const CEGUI::EventArgs&);
    bool onResearchClicked(const CEGUI::EventArgs&);
    bool onRouteARepeatChanged(const CEGUI::EventArgs&);
    bool onRouteBRepeatChanged(const CEGUI::EventArgs&);
    bool onTransportHelpClicked(const CEGUI::EventArgs&);
    bool onRouteAClearClicked(const CEGUI::EventArgs&);
    bool onRouteBClearClicked(const CEGUI::EventArgs&);
    bool onDropEnergyClicked(const CEGUI::EventArgs&);
    bool onDropFoodClicked(const CEGUI::EventArgs&);
    bool onDropOreClicked(const CEGUI::EventArgs&);
    bool onDropCrewClicked(const CEGUI::EventArgs&);
    bool onTransportRequestOreClicked(const CEGUI::EventArgs&);
    bool onTransportRequestEnergyClicked(const CEGUI::EventArgs&);
    bool onTransportRequestCrewClicked(const CEGUI::EventArgs&);
    bool onRouteASupplierListShown(const CEGUI::EventArgs&);
    bool onRouteADestinationListShown(const CEGUI::EventArgs&);
    bool onRouteBSupplierListShown(const CEGUI::EventArgs&);
    bool onRouteBDestinationListShown(const CEGUI::EventArgs&);
    bool onRouteASupplierAccepted(const CEGUI::EventArgs&);
    bool onRouteADestinationAccepted(const CEGUI::EventArgs&);
    bool onRouteBSupplierAccepted(const CEGUI::EventArgs&);
    bool onRouteBDestinationAccepted(const CEGUI::EventArgs&);
    bool onRouteAPodAccepted(const CEGUI::EventArgs&);
    bool onRouteBPodAccepted(const CEGUI::EventArgs&);
    bool onBaseHelpClicked(const CEGUI::EventArgs&);
    bool onFocusClicked(const CEGUI::EventArgs&);
    bool onEnergySliderMoved(const CEGUI::EventArgs&);
    bool onFoodSliderMoved(const CEGUI::EventArgs&);
    bool onOreSliderMoved(const CEGUI::EventArgs&);
    bool onResearchSliderMoved(const CEGUI::EventArgs&);
    bool onLockEnergyChanged(const CEGUI::EventArgs&);
    bool onLockFoodChanged(const CEGUI::EventArgs&);
    bool onLockOreChanged(const CEGUI::EventArgs&);
    bool onShipyardHelpClicked(const CEGUI::EventArgs&);
    bool onShipyardBuildClicked(const CEGUI::EventArgs&);
    bool onShipyardCancelClicked(const CEGUI::EventArgs&);
    bool onShipBuildListChanged(const CEGUI::EventArgs&);
    bool onBuildHelpClicked(const CEGUI::EventArgs&);
    bool onPlaceScaffoldClicked(const CEGUI::EventArgs&);
    bool onStationBuildListChanged(const CEGUI::EventArgs&);
    bool onCommandShipHelpClicked(const CEGUI::EventArgs&);
    bool onCommandShipSwitchToClicked(const CEGUI::EventArgs&);
    bool onCommandShipFollowClicked(const CEGUI::EventArgs&);
    bool onUpgradeClicked(const CEGUI::EventArgs&);
    bool onCancelUpgradeClicked(const CEGUI::EventArgs&);
    bool onCommandShipRequestOreClicked(const CEGUI::EventArgs&);
    bool onCommandShipRequestEnergyClicked(const CEGUI::EventArgs&);
    bool onTechListChanged(const CEGUI::EventArgs&);
    bool onTechListDoubleClicked(const CEGUI::EventArgs&);
    bool onWeaponsListChanged(const CEGUI::EventArgs&);
    bool onWeaponsListDoubleClicked(const CEGUI::EventArgs&);
    bool onPropulsionListChanged(const CEGUI::EventArgs&);
    bool onPropulsionListDoubleClicked(const CEGUI::EventArgs&);
    bool onEngineeringListChanged(const CEGUI::EventArgs&);
    bool onEngineeringListDoubleClicked(const CEGUI::EventArgs&);
    bool onResearchHelpClicked(const CEGUI::EventArgs&);
    bool onResearchBasesListShown(const CEGUI::EventArgs&);
    bool onResearchBaseAccepted(const CEGUI::EventArgs&);
    bool onResearchUpgradeClicked(const CEGUI::EventArgs&);
    bool onStopResearchClicked(const CEGUI::EventArgs&);
    bool onResearchShipsListChanged(const CEGUI::EventArgs&);
    bool onResearchShipsListDoubleClicked(const CEGUI::EventArgs&);
    bool onResearchStationsListChanged(const CEGUI::EventArgs&);
    bool onResearchStationsListDoubleClicked(const CEGUI::EventArgs&);
    bool onResearchShareMoved(const CEGUI::EventArgs&);
    bool onUpgradeTabChanged(const CEGUI::EventArgs&);

private:
    // Construction steps, each undone by its partner in the destructor.
    void build();
    void release();
    void setupScreens();
    void subscribeEvents();
    void disconnectEvents();
    void createSelectionRectangle();
    void destroySelectionRectangle();
    void createRttStage();
    void destroyRttStage();
    void createAxisLines();
    void destroyAxisLines();
    void initGroups();
    Ogre::BillboardSet* createMarkerSet(const std::string& name, const std::string& material);
    void destroyMarkerSets();
    void destroyOrderVisuals();
    void setGroupButtonLit(const std::string& button, bool lit);
    void setSheet(CEGUI::Window* sheet);
    void showMessage(const std::string& text);
    // Detaches the map camera from the overlay's node when it hangs there, then drops the overlay from
    // every list that may point at it.
    void forgetOverlay(TacticalObject* overlay);
    std::string uniqueNavSceneName(int number);

    GameState* gameState = nullptr;
    WorldManager* world = nullptr;
    Ogre::SceneManager* sceneManager = nullptr;
    Ogre::SceneNode* rootNode = nullptr;
    Ogre::RaySceneQuery* rayQuery = nullptr;
    MapCam* mapCam = nullptr;
    Ogre::Camera* camera = nullptr;
    bool active = false;
    int screen = TACTICAL_SCREEN_MAIN;
    int mouseMode = TACTICAL_MOUSE_GUI;
    float dt = 0.0f;
    float refreshCountdown = 0.0f;
    float refreshPeriod = 0.033333335f;
    float rightClickHoldTime = 0.0f;
    float listRefreshPeriod = 2.5f;
    float listRefreshCountdown = 0.0f;
    Ogre::RenderWindow* window = nullptr;
    CEGUI::OgreRenderer* guiRenderer = nullptr;
    CEGUI::System* guiSystem = nullptr;
    CEGUI::WindowManager* windowManager = nullptr;
    CEGUI::Window* tacticalSheet = nullptr;
    CEGUI::Window* baseSheet = nullptr;
    CEGUI::Window* shipyardSheet = nullptr;
    CEGUI::Window* buildSheet = nullptr;
    CEGUI::Window* commandShipSheet = nullptr;
    CEGUI::Window* transportShipSheet = nullptr;
    CEGUI::Window* researchSheet = nullptr;
    CEGUI::Window* emptyInfoSheet = nullptr;
    CEGUI::Window* moveObjectSheet = nullptr;
    std::vector<CEGUI::Event::Connection> connections;
    ShipTacticalObject* currentShipOverlay = nullptr;
    int playerFactionId = 0;
    CommandShip* commandShip = nullptr;
    TransferPlatform* tradingTarget = nullptr;
    TacticalObject* focused = nullptr;
    OverlayList selectedShips;
    OverlayList commandedShips;
    std::vector<TurretTacticalObject*> turretOverlays;
    std::vector<TurretTacticalObject*> selectedTurrets;
    std::vector<TacticalObject*> worldOverlays;
    std::vector<MarkerTacticalObject*> objectiveMarkers;
    std::vector<NavTacticalObject*> navPoints;
    int navReuseIndex = 0;
    bool altDown = false;
    bool ctrlDown = false;
    bool shiftDown = false;
    Ogre::Vector2 selectionAnchor = Ogre::Vector2::ZERO;
    Ogre::Vector2 pointer = Ogre::Vector2(0.5f, 0.5f);
    Ogre::PlaneBoundedVolumeListSceneQuery* boxQuery = nullptr;
    Ogre::ManualObject* selectionRectangle = nullptr;
    Ogre::SceneNode* selectionRectangleNode = nullptr;
    bool rightClickPending = false;
    float windowWidth = 0.0f;
    float windowHeight = 0.0f;
    Hangar* currentHangar = nullptr;
    TransportShipAIManager* currentTransport = nullptr;
    Base* currentBase = nullptr;
    Shipyard* currentShipyard = nullptr;
    PlaceholderTacticalObject* placeholder = nullptr;
    ResearchManager* research = nullptr;
    ResearchPanel* researchPanel = nullptr;
    Ogre::SceneManager* rttSceneManager = nullptr;
    Ogre::Camera* rttCamera = nullptr;
    RttCam* rttCam = nullptr;
    Ogre::SceneNode* previewNode = nullptr;
    Ogre::Entity* previewEntity = nullptr;
    std::vector<void*> previewParts;
    Ogre::BillboardSet* friendlyMarkers = nullptr;
    Ogre::BillboardSet* enemyMarkers = nullptr;
    Ogre::BillboardSet* neutralMarkers = nullptr;
    Ogre::BillboardSet* objectiveMarkerSet = nullptr;
    Ogre::BillboardSet* commandShipMarkers = nullptr;
    Ogre::BillboardSet* playerShipMarkers = nullptr;
    Ogre::BillboardSet* playerAndCommandShipMarkers = nullptr;
    ExplosionManager* explosions = nullptr;
    ParticleEffectManager* particles = nullptr;
    bool flipMouseRotation = false;
    int rotationSign = 1;
    float mouseSpeedScale = 3.0f;
    float mouseSpeedPercent = 0.0f;
    float mouseSpeedFactor = 1.0f;
    Ogre::SceneNode* commandNode = nullptr;
    Ogre::ManualObject* orderVisual = nullptr;
    std::vector<Ogre::Vector3> routePoints;
    Ogre::ManualObject* routeVisual = nullptr;
    std::array<OverlayList, GROUP_COUNT> groups;

    // ---- Orders and game hooks ----
    // Takes down what a placement still shows, by its screen, without leaving the screen.
    void clearOrderPlacement();
    // The commanded ships as the selection gives them, less any ship the player does not own.
    void rebuildOwnCommandedShips();
    // The turret overlays (and selected turrets) on the object's overlay; with onlyLost, only those whose
    // turret the object no longer has.
    void dropTurretOverlaysOf(const PhysicalObject* object, bool onlyLost);
    std::vector<RoutePoint> waypoints;
    Ogre::Entity* commandEntity = nullptr;


    // ---- side panels ----
    bool isPlayerObject(const PhysicalObject* object) const;
    // A click in one of the targets lists focuses its row's overlay; the other lists let go of theirs.
    void onTargetListClicked(const char* list, bool clearFirst);
    void followTargetRow(const char* list);

    // ---- Base panel ----
    // Rebalances the production shares after the slider of the share with this lock code moved.
    void moveProductionShare(int code, const char* slider);
    void lockChanged(int code, const char* checkbox);
    // While the panel puts the sliders on the stored shares, their events change nothing.
    bool settingBaseSliders = false;

    // ---- Transport ship panel ----
    struct TransportRoute* transportRoute(bool routeA) const;
    Ship* transportShip() const;
    // The route's own cargo in its pod combos, so another transport's choices are never written into it.
    void showRouteCargo(bool routeA);
    void fillRouteEndpointList(const std::string& combo, bool supplier);
    void applyRouteEndpoint(const std::string& combo, bool supplier, bool routeA);
    // Whether the object is still one a route may name: the transport, the command ship or a station.
    bool isRouteEndpointAlive(PhysicalObject* object) const;
    void dropTransportCargo(int resourceType);
    void requestTransportCargo(int resourceType, int amount);

    // ---- Command ship panel ----
    // The upgrade in the info frame, or null.
    CommandShipUpgrade* shownUpgrade() const;
    // A pod of 1000 of the resource from the trading platform, sent to the command ship.
    void requestCargoForCommandShip(int resourceType);


    // Bookkeeping of this implementation.
    bool rttStageBuilt = false;
    bool axisLinesBuilt = false;
    bool interfaceHidden = false;
    int refreshCount = 0;
    int lastHandledSubscription = 0;
    CameraInput lastCameraInput;
    // Counts every nav point ever made, so scene names stay unique when numbers repeat after a removal.
    int navSceneSerial = 0;
};
