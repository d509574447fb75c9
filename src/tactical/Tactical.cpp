/*
 * Runs the map view: it builds the map's camera, queries, lines, panels and preview stage, keeps
 * the lists of overlays drawn over world objects, and steers screens, mouse modes and camera
 * input. World hooks add and remove overlays, and update passes the frame's time and one
 * view-projection matrix to them before the map camera moves on. The overlay lists own their
 * objects, while the selection lists, groups, focus and current ship overlay only point at them,
 * so an overlay must be dropped from those before it is deleted. The screen and mouse mode values
 * together decide what is refreshed, which GUI sheet shows and how mouse input reaches the camera.
 * Much of the code tolerates a null world, scene manager or GUI, so it can run with parts absent.
 */
#include "tactical/Tactical.h"

#include <algorithm>

#include <CEGUI/CEGUI.h>
#include <CEGUI/RendererModules/Ogre/Renderer.h>
#include <Ogre.h>

#include "app/OgreFramework.h"
#include "common/GuiFunctions.h"
#include "common/GuiRenderTexture.h"
#include "common/SceneQueries.h"
#include "common/StringId.h"
#include "game/GameState.h"
#include "game/MapCam.h"
#include "game/RttCam.h"
#include "platform/Particles.h"
#include "ships/CommandShip.h"
#include "ships/Ship.h"
#include "tactical/MarkerTacticalObject.h"
#include "tactical/MoveTacticalObject.h"
#include "tactical/PhysicalTacticalObject.h"
#include "tactical/PlaceholderTacticalObject.h"
#include "tactical/ResearchPanel.h"
#include "tactical/ShipTacticalObject.h"
#include "tactical/TacticalObject.h"
#include "tactical/TurretTacticalObject.h"
#include "world/ExplosionManager.h"
#include "world/PhysicalObject.h"
#include "world/WorldManager.h"

namespace {

const float MESSAGE_SECONDS = 5.0f;
const char* const PAUSE_BOX = "Tactical/Camera/chkPause";
const char* const RTT_TEXTURE = "RTT";
const char* const RTT_IMAGE = "RTTImageset/RTTImage";
// These windows share one image, so each shows whatever the single preview camera currently sees.
const char* const RTT_WINDOWS[] = {"Research/frmItem/rttImage", "Shipyard/ShipBuildInfo/rttImage",
                                   "Build/Main/rttImage"};
const float AXIS_LINE_SCALE = 5000.0f;

// A null game state counts as not paused.
bool gamePaused(const GameState* gameState)
{
    return gameState && gameState->isPaused();
}

} // namespace

// ---- Construction and destruction -------------------------------------------------------------------------

Tactical::Tactical(GameState* gameState, WorldManager* world)
{
    // A constructor that throws never reaches the destructor, so the catch block repeats the
    // destructor's two steps: release what was built, then withdraw this object as the current
    // one.
    becomeCurrent(this);
    try
    {
        this->gameState = gameState;
        this->world = world;
        build();
    }
    catch (...)
    {
        release();
        stopBeingCurrent(this);
        throw;
    }
}

Tactical::~Tactical()
{
    release();
    stopBeingCurrent(this);
}

// The scene manager comes first because most later steps hang on it. Without a world it stays
// null, and the camera, queries, lines and explosions are skipped while the GUI parts are still
// set up.
void Tactical::build()
{
    playerFactionId = hashString("player");
    sceneManager = world ? world->getTacticalSceneManager() : nullptr;
    rootNode = sceneManager ? sceneManager->getRootSceneNode() : nullptr;
    if (sceneManager)
    {
        rayQuery = sceneManager->createRayQuery(Ogre::Ray(), 0xFFFFFFFF);
        // Hits come back nearest first and stop at ten. The mask of 1 leaves out objects whose
        // query flags lack the lowest bit, such as the selection rectangle with its flags of 0.
        rayQuery->setSortByDistance(true, 10);
        rayQuery->setQueryMask(1);
    }

    OgreFramework* framework = OgreFramework::getSingletonPtr();
    window = framework ? framework->renderWindow : nullptr;
    guiRenderer = framework ? framework->guiRenderer : nullptr;
    guiSystem = CEGUI::System::getSingletonPtr();
    windowManager = CEGUI::WindowManager::getSingletonPtr();
    // Without a render window the size is 0 by 0, so code that divides by it must check first.
    windowWidth = window ? static_cast<float>(window->getWidth()) : 0.0f;
    windowHeight = window ? static_cast<float>(window->getHeight()) : 0.0f;

    if (sceneManager)
    {
        placeholder = new PlaceholderTacticalObject(this);
        // MapCam receives just the camera's name, so a camera of that name is created before it.
        camera = sceneManager->createCamera("TacticalCam");
        mapCam = new MapCam(sceneManager, "TacticalCam");
    }
    // The screens are set up before the preview stage, which looks up its image windows by name
    // and skips those it cannot find.
    if (guiSystem)
        setupScreens();
    researchPanel = new ResearchPanel(this);
    if (sceneManager)
    {
        createSelectionRectangle();
        createRttStage();
        createAxisLines();
    }
    initGroups();
    if (sceneManager)
        explosions = new ExplosionManager(world, sceneManager, true);
    particles = ParticleEffectManager::getSingletonPtr();
    setFlipMouseRotation(false);
    mouseSpeedScale = 3.0f;
    setMouseSpeedPercent(0.0f);
}

// Also the clean-up of a construction that threw part way: every step checks what exists.
void Tactical::release()
{
    // Overlays go first, while the scene manager and the map camera still exist: forgetOverlay may
    // have to detach the camera from an overlay's node. Moving the deletion of mapCam above this
    // would lose that step.
    clearObjectiveMarkers();
    clearNavPoints();
    clearTurretObjects();
    clearWorldObjects(false, false);
    destroyOrderVisuals();
    delete explosions;
    explosions = nullptr;
    destroyAxisLines();
    if (rayQuery)
        sceneManager->destroyQuery(rayQuery);
    rayQuery = nullptr;
    // The MapCam goes before the Ogre camera it was built around.
    delete mapCam;
    mapCam = nullptr;
    if (camera)
        sceneManager->destroyCamera(camera);
    camera = nullptr;
    destroySelectionRectangle();
    delete researchPanel;
    researchPanel = nullptr;
    disconnectEvents();
    if (guiSystem)
        resetListbox("Shipyard/Main/listForBuild");
    delete placeholder;
    placeholder = nullptr;
    destroyRttStage();
    destroyMarkerSets();
    // These lists own nothing, so clearing them frees no overlay; it only drops pointers.
    selectedShips.clear();
    commandedShips.clear();
    selectedTurrets.clear();
    for (auto& group : groups)
        group.clear();
    focused = nullptr;
    currentShipOverlay = nullptr;
}

void Tactical::createSelectionRectangle()
{
    selectionRectangle = sceneManager->createManualObject("selectionRectangle");
    // Identity view and projection mean the rectangle's points are given directly in screen space
    // from -1 to 1, so moving the map camera does not shift it.
    selectionRectangle->setUseIdentityProjection(true);
    selectionRectangle->setUseIdentityView(true);
    // Ogre draws queue groups in rising order, so 100 puts the rectangle over the ordinary scene.
    // Query flags of 0 keep it out of the ray and box picks.
    selectionRectangle->setRenderQueueGroup(100);
    selectionRectangle->setQueryFlags(0);
    selectionRectangle->setVisible(false);
    selectionRectangleNode = rootNode->createChildSceneNode();
    selectionRectangleNode->attachObject(selectionRectangle);
    // The query starts with no volumes; they have to be filled in before it is run.
    boxQuery = sceneManager->createPlaneBoundedVolumeQuery(Ogre::PlaneBoundedVolumeList());
    boxQuery->setQueryMask(1);
}

// The rectangle is detached before it is destroyed, and its node goes last. Each pointer is
// nulled, so a second call or one after a partial build does nothing.
void Tactical::destroySelectionRectangle()
{
    if (boxQuery)
        sceneManager->destroyQuery(boxQuery);
    boxQuery = nullptr;
    if (selectionRectangle)
    {
        selectionRectangle->detachFromParent();
        sceneManager->destroyManualObject(selectionRectangle);
    }
    selectionRectangle = nullptr;
    if (selectionRectangleNode)
        sceneManager->destroySceneNode(selectionRectangleNode);
    selectionRectangleNode = nullptr;
}

// The panels' previews draw on a stage of their own; a run without a render system (the headless tests)
// builds the stage without its picture.
void Tactical::createRttStage()
{
    // With no Ogre root the built flag stays false, and destroyRttStage then returns at once.
    Ogre::Root* root = Ogre::Root::getSingletonPtr();
    if (!root)
        return;
    // The flag is set before the first part is made, so if a later step throws, destroyRttStage
    // still runs and removes the parts that exist.
    rttStageBuilt = true;
    rttSceneManager = root->createSceneManager(Ogre::ST_EXTERIOR_CLOSE, "RTTSceneMgr");
    rttSceneManager->setAmbientLight(Ogre::ColourValue(0.1f, 0.1f, 0.1f, 1.0f));
    rttCamera = rttSceneManager->createCamera("TacticalRTTCam");
    rttCam = new RttCam(rttSceneManager, "TacticalRTTCam");
    rttCam->createLight();
    if (canRenderToGui(guiRenderer))
    {
        Ogre::Viewport* viewport =
            createGuiRenderTexture(*guiRenderer, RTT_TEXTURE, RTT_IMAGE, 512, Ogre::PF_R8G8B8A8, rttCamera);
        viewport->setSkiesEnabled(false);
        // The texture has an alpha channel and is cleared to alpha 0, so the GUI behind the
        // previewed model shows through.
        viewport->setBackgroundColour(Ogre::ColourValue(0.0f, 0.0f, 0.0f, 0.0f));
        rttCam->updateProjection();
        for (const char* name : RTT_WINDOWS)
            if (CEGUI::Window* image = findWindow(name))
            {
                image->setProperty("Image", RTT_IMAGE);
                image->setProperty("BackgroundEnabled", "false");
                image->setProperty("FrameEnabled", "false");
            }
    }
}

void Tactical::destroyRttStage()
{
    if (!rttStageBuilt)
        return;
    rttStageBuilt = false;
    // The texture goes before the camera, because its viewport draws through that camera.
    if (canRenderToGui(guiRenderer))
        destroyGuiRenderTexture(guiRenderer, RTT_TEXTURE, RTT_IMAGE);
    if (previewNode)
    {
        // This only unhooks the child nodes; it does not destroy them. They go with the scene
        // manager below.
        previewNode->removeAllChildren();
        if (previewNode->getParentSceneNode())
            previewNode->getParentSceneNode()->removeChild(previewNode);
        rttSceneManager->destroySceneNode(previewNode);
        previewNode = nullptr;
    }
    if (previewEntity)
        rttSceneManager->destroyEntity(previewEntity);
    previewEntity = nullptr;
    delete rttCam;
    rttCam = nullptr;
    if (rttCamera)
        rttSceneManager->destroyCamera(rttCamera);
    rttCamera = nullptr;
    // The scene manager goes last, since the node, entity, light and camera were created through
    // it.
    if (rttSceneManager)
        Ogre::Root::getSingleton().destroySceneManager(rttSceneManager);
    rttSceneManager = nullptr;
}

void Tactical::createAxisLines()
{
    // Set before the loop, so a failure on the second line still lets destroyAxisLines remove the
    // first.
    axisLinesBuilt = true;
    const char* const lines[2][2] = {{"lineX", "LineX.mesh"}, {"lineZ", "LineZ.mesh"}};
    for (const auto& line : lines)
    {
        Ogre::Entity* entity = sceneManager->createEntity(line[0], line[1]);
        entity->setMaterialName("Tactical/Yellow");
        entity->setCastShadows(false);
        // Group 0 is drawn first, so the rest of the scene appears over the lines.
        entity->setRenderQueueGroup(0);
        setUnpickable(entity);
        Ogre::SceneNode* node = rootNode->createChildSceneNode(line[0]);
        node->attachObject(entity);
        node->setScale(AXIS_LINE_SCALE, AXIS_LINE_SCALE, AXIS_LINE_SCALE);
    }
}

void Tactical::destroyAxisLines()
{
    if (!axisLinesBuilt)
        return;
    axisLinesBuilt = false;
    // No pointers to the lines are kept, so they are found again by the names given at creation.
    // The checks cover a build that stopped after one line or between an entity and its node.
    for (const char* name : {"lineX", "lineZ"})
    {
        if (sceneManager->hasEntity(name))
            sceneManager->destroyEntity(name);
        if (sceneManager->hasSceneNode(name))
            sceneManager->destroySceneNode(name);
    }
}

// The order-placement visuals live as long as the map; what exists of them goes with it.
void Tactical::destroyOrderVisuals()
{
    if (!sceneManager)
        return;
    clearRoutePoints();
    destroyCommandNode();
    destroyCommandEntity();
    // The loop takes the addresses of the two members, so the members themselves end up null
    // rather than copies of them.
    for (Ogre::ManualObject** visual : {&orderVisual, &routeVisual})
    {
        if (*visual)
        {
            (*visual)->detachFromParent();
            sceneManager->destroyManualObject(*visual);
        }
        *visual = nullptr;
    }
    routePoints.clear();
}

// ---- Entering the map, the frame and the screens -----------------------------------------------------------

void Tactical::enterTacticalMode()
{
    // Explosions are shown on the map only once this flag is set; spawnExplosion ignores requests
    // before that.
    active = true;
    // The old focus is cleared before the current ship's overlay takes it below.
    clearFocus();
    showMainScreen();
    tradingTarget = nullptr;
    currentHangar = nullptr;
    setCheckboxSelected(PAUSE_BOX, gamePaused(gameState));
    mouseMode = TACTICAL_MOUSE_GUI;
    showMouseCursor();
    rightClickPending = false;
    if (currentShipOverlay && mapCam)
    {
        focusOverlay(currentShipOverlay);
        mapCam->orbit(currentShipOverlay->getNode(), false);
        // The last number is the distance, 50 beyond the camera's minimum: a minimum of 100 gives
        // 150.
        mapCam->setTargetAngles(180.0f, -31.0f, mapCam->getMinDistance() + 50.0f, true);
        lightCurrentShipButton();
    }
    else
    {
        if (mapCam)
            mapCam->startMapMove();
        dimCurrentShipButton();
    }
    showMessage("Now in TACTICAL mode...");
    if (mapCam)
        mapCam->activate();
}

void Tactical::update(float seconds)
{
    // The queues still point at last frame's renderables, and overlay updates below may destroy
    // some of them. They are also emptied before the pass updates, because the queues are sorted
    // by pass and must not hold passes that are about to change or be deleted.
    if (sceneManager)
        sceneManager->getRenderQueue()->clear(false);
    if (rttSceneManager)
        rttSceneManager->getRenderQueue()->clear(false);
    Ogre::Pass::processPendingPassUpdates();
    dt = seconds;
    // The refresh waits until the countdown is below zero, and the refreshing frame subtracts
    // nothing. With a period of 1.0 and frames of 0.25, five frames count down to -0.25 and the
    // sixth refreshes.
    if (refreshCountdown < 0.0f)
        refreshScreen();
    else
        refreshCountdown -= dt;
    // Taken once, before mapCam is updated further down, so all overlays in a frame are projected
    // with the same view.
    const Ogre::Matrix4 viewProjection = mapCam ? mapCam->getViewProjection() : Ogre::Matrix4::IDENTITY;
    for (MarkerTacticalObject* marker : objectiveMarkers)
        marker->update(dt, viewProjection);
    for (NavTacticalObject* nav : navPoints)
        nav->update(dt, viewProjection);
    // An overlay's update must not add or remove entries in the list being walked, as that would
    // invalidate the loop's iterator.
    for (TacticalObject* overlay : worldOverlays)
        overlay->update(dt, viewProjection);
    for (TurretTacticalObject* turret : turretOverlays)
        turret->update(dt, viewProjection);
    if (mouseMode == TACTICAL_MOUSE_MOVE_ORDER)
        drawRouteLines();
    if (rightClickPending)
        rightClickHoldTime += dt;
    if (placeholder)
        placeholder->update(dt, viewProjection);
    if (explosions)
        explosions->update(dt);
    if (mapCam)
        mapCam->update(dt);
    if (rttCam)
        rttCam->update(dt);
}

// Each screen refreshes its own texts; the main screen also keeps its status lines.
void Tactical::refreshScreen()
{
    // The countdown is reloaded before the switch, so screens without a refresh of their own also
    // wait a full period.
    refreshCountdown = refreshPeriod;
    ++refreshCount;
    switch (screen)
    {
    case TACTICAL_SCREEN_MAIN: refreshMainScreen(); break;
    case TACTICAL_SCREEN_BASE: refreshBaseScreen(); break;
    case TACTICAL_SCREEN_SHIPYARD: refreshShipyardScreen(); break;
    case TACTICAL_SCREEN_BUILD: refreshBuildScreen(); break;
    case TACTICAL_SCREEN_COMMAND_SHIP: refreshCommandShipScreen(); break;
    case TACTICAL_SCREEN_TRANSPORT_SHIP: refreshTransportScreen(); break;
    case TACTICAL_SCREEN_RESEARCH: refreshResearchScreen(); break;
    case TACTICAL_SCREEN_MOVE_OBJECT: refreshMoveObjectScreen(); break;
    case TACTICAL_SCREEN_PATROL_ORDER: refreshPatrolRadiusText(); break;
    // The move and turn order screens land here: they have no periodic text.
    default: break;
    }
}

void Tactical::startListRefreshCountdown()
{
    listRefreshCountdown = listRefreshPeriod;
}

// Each call takes one frame's time off the countdown, so call it once per frame; two calls would
// make it run twice as fast. From 0.5 with frames of 0.2 it returns false at 0.3 and 0.1, then
// true at -0.1 and restarts at the full period. The overshoot is not carried over.
bool Tactical::listRefreshDue()
{
    if (listRefreshCountdown > 0.0f)
        listRefreshCountdown -= dt;
    if (listRefreshCountdown > 0.0f)
        return false;
    listRefreshCountdown = listRefreshPeriod;
    return true;
}

void Tactical::setSheet(CEGUI::Window* sheet)
{
    if (guiSystem && sheet)
        guiSystem->getDefaultGUIContext().setRootWindow(sheet);
}

// Going through setGuiMouseMode also ends any order placement still under way.
void Tactical::showMainScreen()
{
    setSheet(tacticalSheet);
    screen = TACTICAL_SCREEN_MAIN;
    setCheckboxSelected(PAUSE_BOX, gamePaused(gameState));
    setGuiMouseMode();
}

// The result tells the caller whether there was a sub-screen to close; false means the main screen
// was already up.
bool Tactical::closeSubScreen()
{
    if (screen == TACTICAL_SCREEN_MAIN)
        return false;
    showMainScreen();
    return true;
}

void Tactical::restoreScreenSheet()
{
    setGuiMouseMode();
    switch (screen)
    {
    case TACTICAL_SCREEN_MAIN: setSheet(tacticalSheet); break;
    case TACTICAL_SCREEN_BASE: setSheet(baseSheet); break;
    case TACTICAL_SCREEN_SHIPYARD: setSheet(shipyardSheet); break;
    case TACTICAL_SCREEN_BUILD: setSheet(buildSheet); break;
    case TACTICAL_SCREEN_COMMAND_SHIP: setSheet(commandShipSheet); break;
    case TACTICAL_SCREEN_TRANSPORT_SHIP: setSheet(transportShipSheet); break;
    // Screens without a case here, such as research, object moving and order placement, are not
    // resumed; the map returns to the main screen.
    default:
        setSheet(tacticalSheet);
        screen = TACTICAL_SCREEN_MAIN;
        break;
    }
    if (mapCam)
        mapCam->activate();
    setCheckboxSelected(PAUSE_BOX, false);
}

// Other screens use their own sheets, so the toggle works on the main screen alone.
void Tactical::toggleInterface()
{
    if (screen != TACTICAL_SCREEN_MAIN)
        return;
    CEGUI::Window* map = findWindow("Tactical");
    if (map && map->isVisible())
        hideInterface();
    else
        showInterface();
}

void Tactical::hideInterface()
{
    hideWindow("Tactical");
}

void Tactical::showInterface()
{
    showWindow("Tactical");
}

void Tactical::refreshStatusTexts()
{
    if (!world || !guiSystem)
        return;
    setWindowText("Tactical/txtGui", world->getMessage(1));
    // With no current ship the line keeps its last text, as nothing clears it.
    if (Ship* ship = getCurrentShip())
        setWindowText("Tactical/txtLocalShip", ship->getOrderStatusText());
    setWindowText("Tactical/txtCombat", world->getMessage(2));
    setWindowText("Tactical/txtEconomy", world->getMessage(3));
}

// The box is ticked directly instead of asking the game state, and the switch to GUI mode takes
// down any placement in progress.
void Tactical::showPaused()
{
    setCheckboxSelected(PAUSE_BOX, true);
    setGuiMouseMode();
    showMouseCursor();
}

void Tactical::showMessage(const std::string& text)
{
    if (world)
        world->showMessage(text, MESSAGE_SECONDS);
}

// ---- Mouse modes -----------------------------------------------------------------------------------------

void Tactical::setGuiMouseMode()
{
    // Whatever ends a placement this way (Escape, a pause) takes its waypoints, lines and circle down.
    clearOrderPlacement();
    // The return comes after the clean-up, so leftovers of a placement are removed even when the
    // mode is already GUI. It saves only the repeated cursor change and message.
    if (mouseMode == TACTICAL_MOUSE_GUI)
        return;
    mouseMode = TACTICAL_MOUSE_GUI;
    showMouseCursor();
    showMessage("Mouse mode set to GUI...");
}

void Tactical::setCameraMouseMode()
{
    // While an object is being moved, a switch to camera mode is ignored; that mode has to be left
    // first.
    if (mouseMode == TACTICAL_MOUSE_MOVE_OBJECT)
        return;
    mouseMode = TACTICAL_MOUSE_CAMERA;
    hideMouseCursor();
    if (!mapCam)
        return;
    // The message depends on the map camera's default mode, and a mode other than orbit or free
    // look shows none.
    mapCam->resetView();
    if (mapCam->getDefaultMode() == CAMERA_ORBIT)
        showMessage("Mouse mode set to ORBIT...");
    else if (mapCam->getDefaultMode() == CAMERA_FREELOOK)
        showMessage("Mouse mode set to LOOK...");
}

void Tactical::setSelectingMouseMode()
{
    mouseMode = TACTICAL_MOUSE_SELECTING;
    showMouseCursor();
    showMessage("Mouse mode set to SELECTING...");
}

void Tactical::setMoveObjectMouseMode()
{
    mouseMode = TACTICAL_MOUSE_MOVE_OBJECT;
    hideMouseCursor();
    // Only the screen value changes here, not the sheet. Because it is no longer the main screen,
    // feedMapCamera stops passing the real pointer position.
    screen = TACTICAL_SCREEN_MOVE_OBJECT;
    showMessage("Mouse mode set to MOVE...");
}

namespace {

// The names are compared as strings, since comparing the pointers would not reliably match equal
// text. A name outside the list hides all three panels.
void showOnlyInfo(const char* shown)
{
    for (const char* name : {"EmptyInfo/MoveCommand", "EmptyInfo/PatrolCircle", "EmptyInfo/TurnCircle"})
        if (std::string(name) == shown)
            showWindow(name);
        else
            hideWindow(name);
}

} // namespace

// The three order modes share one sheet and differ in the panel shown on it. In this mode update
// also redraws the route lines each frame.
void Tactical::setMoveOrderMouseMode()
{
    mouseMode = TACTICAL_MOUSE_MOVE_ORDER;
    hideMouseCursor();
    screen = TACTICAL_SCREEN_MOVE_ORDER;
    setSheet(emptyInfoSheet);
    showOnlyInfo("EmptyInfo/MoveCommand");
}

void Tactical::setPatrolOrderMouseMode()
{
    mouseMode = TACTICAL_MOUSE_PATROL_ORDER;
    hideMouseCursor();
    // This screen value makes refreshScreen keep the patrol radius text current.
    screen = TACTICAL_SCREEN_PATROL_ORDER;
    setSheet(emptyInfoSheet);
    showOnlyInfo("EmptyInfo/PatrolCircle");
}

void Tactical::setTurnOrderMouseMode()
{
    mouseMode = TACTICAL_MOUSE_TURN_ORDER;
    hideMouseCursor();
    screen = TACTICAL_SCREEN_TURN_ORDER;
    setSheet(emptyInfoSheet);
    showOnlyInfo("EmptyInfo/TurnCircle");
}

void Tactical::showMouseCursor()
{
    showHudCursor();
}

void Tactical::hideMouseCursor()
{
    hideCursor();
}

void Tactical::feedMapCamera(int deltaX, int deltaY, int wheel, float x, float y)
{
    // Mouse movement turns the camera in camera mode only, but the wheel is passed on in all
    // modes.
    if (mouseMode != TACTICAL_MOUSE_CAMERA)
    {
        deltaX = 0;
        deltaY = 0;
    }
    // Away from the main screen the position is fixed at 0.5, 0.5, so where the pointer rests on a
    // panel cannot affect the camera.
    if (screen != TACTICAL_SCREEN_MAIN)
    {
        x = 0.5f;
        y = 0.5f;
    }
    // Tested after the deltas were zeroed, so a pending right click is cancelled by camera
    // movement and not by moving the cursor in other modes.
    if (deltaX != 0 || deltaY != 0)
        rightClickPending = false;
    // The stored input already carries the flip: with a rotationSign of -1 a deltaX of 12 is kept
    // as -12. The vertical delta is not flipped.
    lastCameraInput = CameraInput{deltaX * rotationSign, deltaY, wheel, x, y};
    if (mapCam)
        mapCam->mouseInput(deltaX * rotationSign, deltaY, wheel, x, y);
}

// ---- Camera keys -----------------------------------------------------------------------------------------

void Tactical::cameraMoveForward()
{
    if (mapCam)
        mapCam->beginMoveForward();
}

void Tactical::cameraMoveBackward()
{
    if (mapCam)
        mapCam->beginMoveBackward();
}

void Tactical::cameraPitchUp()
{
    if (mapCam)
        mapCam->beginPitchUp();
}

void Tactical::cameraPitchDown()
{
    if (mapCam)
        mapCam->beginPitchDown();
}

void Tactical::cameraYawLeft()
{
    if (mapCam)
        mapCam->beginYawLeft();
}

void Tactical::cameraYawRight()
{
    if (mapCam)
        mapCam->beginYawRight();
}

// The arrow keys turn the camera instead of moving it, by way of the same yaw and pitch methods.
void Tactical::cameraArrowRight() { cameraYawRight(); }
void Tactical::cameraArrowLeft() { cameraYawLeft(); }
void Tactical::cameraArrowUp() { cameraPitchUp(); }
void Tactical::cameraArrowDown() { cameraPitchDown(); }

// ---- World hooks -----------------------------------------------------------------------------------------

TacticalObject* Tactical::findWorldObjectOverlay(const PhysicalObject* object) const
{
    // Without this check a null argument would match an overlay that has no physical object.
    if (!object)
        return nullptr;
    for (TacticalObject* overlay : worldOverlays)
        if (overlay->getPhysicalObject() == object)
            return overlay;
    return nullptr;
}

// One overlay per object: an object reported twice would get a second node of the same name.
void Tactical::addWorldObject(PhysicalObject* object)
{
    if (!object || !sceneManager || findWorldObjectOverlay(object))
        return;
    // Some objects may get no overlay, and then nothing is listed. Once listed, the overlay
    // belongs to worldOverlays and is deleted by clearWorldObjects.
    if (TacticalObject* overlay = createWorldOverlay(this, object))
        worldOverlays.push_back(overlay);
}

// Removes the pointers to a world overlay that others hold, but neither deletes it nor takes it
// out of worldOverlays; the caller does both afterwards. A new list or member that points at
// overlays must be cleared here too.
void Tactical::forgetOverlay(TacticalObject* overlay)
{
    // A camera attached to the overlay's node has to leave it before the node is destroyed, and it
    // keeps its place and direction.
    if (mapCam && overlay->getNode() && mapCam->getParentNode() == overlay->getNode())
        mapCam->detachKeepingPose();
    auto drop = [overlay](OverlayList& list) {
        // Erases every occurrence, and does nothing if the overlay is not in the list.
        list.erase(std::remove(list.begin(), list.end(), overlay), list.end());
    };
    drop(selectedShips);
    drop(commandedShips);
    for (OverlayList& group : groups)
        drop(group);
    if (focused == overlay)
        focused = nullptr;
    if (currentShipOverlay == overlay)
        currentShipOverlay = nullptr;
}

void Tactical::onObjectFactionChanged(PhysicalObject* object)
{
    // The overlay is rebuilt in place, so selections, groups and the focus that point at it stay
    // valid. An unknown object gives null and is ignored.
    if (auto* overlay = dynamic_cast<PhysicalTacticalObject*>(findWorldObjectOverlay(object)))
        overlay->rebuild();
}

void Tactical::refreshBaseObject(PhysicalObject* object)
{
    TacticalObject* overlay = findWorldObjectOverlay(object);
    // A base not yet on the map is simply added, and the faction and turret steps are skipped.
    if (!overlay)
    {
        addWorldObject(object);
        return;
    }
    if (auto* base = dynamic_cast<BaseTacticalObject*>(overlay))
        base->refreshFaction();
    dropTurretOverlaysOf(object, true);
}

void Tactical::onStationBuilt(PhysicalObject* station)
{
    if (!findWorldObjectOverlay(station))
        addWorldObject(station);
    // The second search finds the overlay whether it was there before or has just been added. A
    // null station falls through both steps without effect.
    if (auto* overlay = dynamic_cast<StationTacticalObject*>(findWorldObjectOverlay(station)))
        overlay->showBuilt();
}

void Tactical::clearWorldObjects(bool keepShips, bool keepStations)
{
    for (auto it = worldOverlays.begin(); it != worldOverlays.end();)
    {
        TacticalObject* overlay = *it;
        const PhysicalObject* object = overlay->getPhysicalObject();
        // An object-less overlay gets -1, which avoids reading a type through a null pointer.
        const int type = object ? object->getType() : -1;
        if ((keepShips && type == OBJECT_SHIP) || (keepStations && type == OBJECT_STATION))
        {
            ++it;
            continue;
        }
        // The scaffold and the outside pointers are dealt with while the overlay still exists. The
        // entry leaves the list after the deletion, so an overlay's destructor must not change
        // worldOverlays, or the iterator would become invalid.
        cancelScaffoldFor(object);
        forgetOverlay(overlay);
        delete overlay;
        it = worldOverlays.erase(it);
    }
}

// The returned pointer doubles as the handle for removeObjectiveMarker. The list keeps ownership,
// so callers must not delete it; it is null when there is no scene.
MarkerTacticalObject* Tactical::addObjectiveMarker(const Ogre::Vector3& position)
{
    if (!sceneManager)
        return nullptr;
    auto* marker = new MarkerTacticalObject(this, position);
    objectiveMarkers.push_back(marker);
    return marker;
}

void Tactical::removeObjectiveMarker(void* marker)
{
    // The handle is only compared by address and never followed, so one that is no longer in the
    // list is ignored.
    auto it = std::find_if(objectiveMarkers.begin(), objectiveMarkers.end(),
                           [marker](const MarkerTacticalObject* own) { return own == marker; });
    if (it == objectiveMarkers.end())
        return;
    MarkerTacticalObject* own = *it;
    if (focused == own)
        focused = nullptr;
    objectiveMarkers.erase(it);
    delete own;
}

void Tactical::clearObjectiveMarkers()
{
    while (!objectiveMarkers.empty())
    {
        MarkerTacticalObject* marker = objectiveMarkers.front();
        if (focused == marker)
            focused = nullptr;
        // The marker leaves the list before it is deleted, so code run by its destructor cannot
        // find it there.
        objectiveMarkers.erase(objectiveMarkers.begin());
        delete marker;
    }
}

void Tactical::clearTurretObjects()
{
    // The selection points at the same overlays that are deleted below, so it is emptied first.
    selectedTurrets.clear();
    while (!turretOverlays.empty())
    {
        TurretTacticalObject* turret = turretOverlays.front();
        if (focused == turret)
            focused = nullptr;
        turretOverlays.erase(turretOverlays.begin());
        delete turret;
    }
}


// ---- Services for the overlays ---------------------------------------------------------------------------

int Tactical::getPlayerFactionId() const
{
    // Without a world the id falls back to the hash of "player" made in build.
    return world ? world->getPlayerFactionID() : playerFactionId;
}

Faction* Tactical::getPlayerFaction() const
{
    return world ? world->getPlayerFaction() : nullptr;
}

// Requests are dropped while the map is inactive, so nothing is queued up to play when it opens.
void Tactical::spawnExplosion(const Ogre::Vector3& position, int explosionId, const Ogre::Quaternion& orientation,
                              bool sound)
{
    if (active && explosions)
        explosions->spawn(position, explosionId, orientation, Ogre::Vector3::ZERO, sound);
}

// Returns null when there is no particle manager or scene, so callers must check. Effects made
// here should go back through destroyParticleSystem, which accepts null.
ParticleEffect* Tactical::createParticleSystem(const std::string& name, const std::string& templateName)
{
    return particles && sceneManager ? particles->createParticleSystem(name, templateName, sceneManager) : nullptr;
}

void Tactical::destroyParticleSystem(ParticleEffect* effect)
{
    if (particles && effect)
        particles->destroyParticleSystem(effect, sceneManager);
}

