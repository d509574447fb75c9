/*
 * Runs the battle editor's screen: it builds the scene helpers and hooks up the widgets, then
 * turns mouse and key input into picking, moving, linking and removing placed objects. The mode
 * decides what a mouse movement does, and nearly all input handlers go through it: presses enter a
 * mode, releases return to idle. Picking and box selection share rectStart and rectEnd, so their
 * order matters. The objects list owns what is placed, while the selection only points into it or
 * at the light object; an object must therefore leave the selection, the links and the camera
 * before it is deleted. update runs once a frame and moves the camera before the markers are
 * placed.
 */
#include "frontend/InstantEditor.h"

#include "app/OgreFramework.h"
#include "common/GuiFunctions.h"
#include "common/Log.h"
#include "common/MathFunctions.h"
#include "common/Meshes.h"
#include "common/SceneQueries.h"
#include "data/DefinitionManager.h"
#include "data/FactionDefinition.h"
#include "frontend/CustomBattleFile.h"
#include "frontend/EditorCollisionWorld.h"
#include "frontend/InstantState.h"
#include "game/MapCam.h"
#include "game/RttCam.h"

#include <CEGUI/CEGUI.h>
#include <Ogre.h>

#include <algorithm>
#include <cmath>

namespace
{
const char* const MessageLine = "InstantEditor/txtMessage";
const char* const MouseOverText = "InstantEditor/txtMouseOver";
// Paired by index with CircleRadii. The name serves for both the scene node and the manual object,
// and destroyReferenceLines finds them by it.
const char* const Circles[] = {"100 Circle", "1000 Circle", "5000 Circle"};
const float CircleRadii[] = {100.0f, 1000.0f, 5000.0f};
// Each pair is the name shared by node and entity, then the mesh to load.
const char* const AxisLines[][2] = {{"lineX", "LineX.mesh"}, {"lineZ", "LineZ.mesh"}};

// Null while CEGUI is not running, so callers must test it before use.
CEGUI::GUIContext* guiContext()
{
    CEGUI::System* gui = CEGUI::System::getSingletonPtr();
    return gui ? &gui->getDefaultGUIContext() : nullptr;
}

Object* objectOf(const Ogre::MovableObject* movable)
{
    if (!movable)
        return nullptr;
    const Ogre::Any& value = movable->getUserObjectBindings().getUserAny();
    // The type must match exactly: a pointer stored as a derived type, or no stored value at all,
    // counts as no object. Testing first keeps any_cast from throwing.
    if (value.type() != typeid(Object*))
        return nullptr;
    return Ogre::any_cast<Object*>(value);
}

// The size the object shows: suns and planets are small meshes scaled up on their nodes, and a planet must
// not win over the ship in front of it.
float boundingVolume(const Object* object)
{
    // Zero is the smallest possible size, so an object without an entity wins over the others in
    // smallestObject.
    if (!object->entity)
        return 0.0f;
    Ogre::Vector3 size = object->entity->getBoundingBox().getSize();
    if (object->node)
        size *= object->node->_getDerivedScale();
    // A 2 x 2 x 2 mesh on a node scaled by 10 counts as 8000, not 8. The absolute value keeps a
    // mirrored, negative scale from making it the smallest.
    return std::abs(size.x * size.y * size.z);
}

bool contains(const std::vector<Object*>& list, const Object* object)
{
    return std::find(list.begin(), list.end(), object) != list.end();
}
} // namespace

struct InstantEditor::Subscriptions
{
    // Kept so that the destructor can disconnect them: the handlers are bound to this editor,
    // while the sheet they sit on comes from the framework.
    std::vector<CEGUI::Event::Connection> connections;
};

InstantEditor::InstantEditor(InstantState* owner, Ogre::SceneManager* scene, const std::string& folder)
    : state(owner), sceneManager(scene), subscriptions(std::make_unique<Subscriptions>()),
      customBattleFolder(folder.empty() ? CustomBattleFile::defaultFolder() : folder)
{
    collisionWorld = new EditorCollisionWorld(sceneManager);
    mapFile = std::make_unique<CustomBattleFile>(customBattleFolder);

    rayQuery = sceneManager->createRayQuery(Ogre::Ray());
    // Keeps the ten nearest hits at most. pickObject then chooses by size and not by distance, so
    // more than one hit is needed.
    rayQuery->setSortByDistance(true, 10);
    rayQuery->setQueryMask(PickableQueryFlag);

    shipCountTimer = shipCountPeriod;
    OgreFramework& framework = OgreFramework::getSingleton();
    renderWindow = framework.renderWindow;
    if (renderWindow)
    {
        screenWidth = static_cast<float>(renderWindow->getWidth());
        screenHeight = static_cast<float>(renderWindow->getHeight());
    }
    else if (CEGUI::System* gui = CEGUI::System::getSingletonPtr())
    {
        // Headless: the size the GUI is laid out for.
        const CEGUI::Sizef size = gui->getRenderer()->getDisplaySize();
        // cursorPosition divides by these sizes, so a display that reports zero must not replace
        // the values already there.
        if (size.d_width > 0.0f && size.d_height > 0.0f)
        {
            screenWidth = size.d_width;
            screenHeight = size.d_height;
        }
    }

    camera = new MapCam(sceneManager, "InstantCam");
    resetCamera();

    // The light object takes this editor as its owner, so the scene manager and the collision
    // world have to be in place before it is made.
    lightObject = new Light_Object(this);

    sheet = framework.instantEditorRoot;
    if (CEGUI::GUIContext* gui = guiContext())
        gui->setRootWindow(sheet);
    if (sheet)
        sheet->show();
    fillSideCombobox();
    subscribeWidgets();

    hideSelectedPanel();
    showWindow("InstantEditor/Objects");
    for (const char* panel : {"InstantEditor/ObjectInfo", "InstantEditor/multiHelp", "InstantEditor/Save",
                              "InstantEditor/Load", "InstantEditor/Exit"})
        hideWindow(panel);
    showWindow("InstantEditor/txtShipCount");
    hideWindow(MessageLine);
    hideWindow(MouseOverText);

    createSelectionRectangle();
    createPreview();
    createReferenceLines();
    fillObjectLists();
}

InstantEditor::~InstantEditor()
{
    // The order matters. Placed objects go first, while the camera, the collision world and the
    // marker sets they refer to still exist; the light object follows for the same reason, and
    // only then are those shared parts taken down.
    clearMap();
    delete lightObject;
    lightObject = nullptr;
    destroyPreview();
    delete collisionWorld;
    collisionWorld = nullptr;
    destroyReferenceLines();
    sceneManager->destroyQuery(rayQuery);
    sceneManager->destroyQuery(volumeQuery);
    delete camera;
    camera = nullptr;
    if (selectionRectangle)
    {
        if (selectionRectangle->isAttached())
            selectionRectangle->detachFromParent();
        sceneManager->destroyManualObject(selectionRectangle);
    }
    // Has to happen before the editor is gone, or a later click on one of these windows would call
    // a handler on a destroyed object.
    for (auto& connection : subscriptions->connections)
        connection->disconnect();
    if (CEGUI::Window* shipyard = OgreFramework::getSingleton().shipyardRoot)
        if (shipyard->isChild("Main/listForBuild"))
            resetListbox("Shipyard/Main/listForBuild");
    for (Ogre::BillboardSet* set : {friendlyMarkers, enemyMarkers, neutralMarkers})
        if (set)
        {
            if (set->isAttached())
                set->detachFromParent();
            sceneManager->destroyBillboardSet(set);
        }
    // The root window is cleared only when it is one of the editor's two sheets, so a screen that
    // has already put up its own keeps it.
    if (CEGUI::GUIContext* gui = guiContext())
        if (gui->getRootWindow() == sheet || gui->getRootWindow() == OgreFramework::getSingleton().moveObjectRoot)
            gui->setRootWindow(nullptr);
    showHudCursor();
}

// Factions marked bNoShow are left out, so the position in the list does not match the position
// among the definitions. The item's user data is what leads back to the faction.
void InstantEditor::fillSideCombobox()
{
    const char* const sideBox = "InstantEditor/SelectedObjects/comSide";
    resetCombobox(sideBox);
    const DefinitionManager* definitions = DefinitionManager::getSingletonPtr();
    if (!definitions)
        return;
    for (const auto& faction : definitions->factions())
    {
        if (faction->bNoShow)
            continue;
        if (CEGUI::ListboxTextItem* item = addComboboxItem(sideBox, faction->factionName))
        {
            item->setTextColours(faction->textColour);
            // A plain pointer that the item does not own; it is good only as long as the
            // definitions stay loaded.
            item->setUserData(faction.get());
        }
    }
}

// A missing window costs just its own subscription; the rest of the table is still hooked up.
void InstantEditor::subscribe(const char* window, const char* event, Handler handler)
{
    CEGUI::Window* found = findWindow(window);
    if (!found)
        return; // findWindow has said which window is missing
    subscriptions->connections.push_back(found->subscribeEvent(event, CEGUI::Event::Subscriber(handler, this)));
}

void InstantEditor::subscribeWidgets()
{
    const CEGUI::String clicked = CEGUI::PushButton::EventClicked;
    const CEGUI::String selectionChanged = CEGUI::Listbox::EventSelectionChanged;
    const CEGUI::String doubleClick = CEGUI::Window::EventMouseDoubleClick;
    struct Subscription
    {
        const char* window;
        CEGUI::String event;
        Handler handler;
    };
    // Each object list appears twice: a change of selection goes to onObjectListSelected, a double
    // click to onAddObject. The move-apart button uses separate down and up events instead of a
    // click, so that holding it can be told from letting go. Both Cancel buttons and the No button
    // share onClosePanel.
    const Subscription table[] = {
        {"InstantEditor/Objects/btnResetClear", clicked, &InstantEditor::onResetClear},
        {"InstantEditor/Objects/btnResetCamera", clicked, &InstantEditor::onResetCamera},
        {"InstantEditor/Objects/btnHelp", clicked, &InstantEditor::onHelp},
        {"InstantEditor/Objects/btnExit", clicked, &InstantEditor::onExit},
        {"InstantEditor/Objects/btnPlay", clicked, &InstantEditor::onPlay},
        {"InstantEditor/Objects/Tabs/Bases/ListBox", selectionChanged, &InstantEditor::onObjectListSelected},
        {"InstantEditor/Objects/Tabs/Bases/ListBox", doubleClick, &InstantEditor::onAddObject},
        {"InstantEditor/Objects/Tabs/Stations/ListBox", selectionChanged, &InstantEditor::onObjectListSelected},
        {"InstantEditor/Objects/Tabs/Stations/ListBox", doubleClick, &InstantEditor::onAddObject},
        {"InstantEditor/Objects/Tabs/Ships/ListBox", selectionChanged, &InstantEditor::onObjectListSelected},
        {"InstantEditor/Objects/Tabs/Ships/ListBox", doubleClick, &InstantEditor::onAddObject},
        {"InstantEditor/Objects/Tabs/Other/ListBox", selectionChanged, &InstantEditor::onObjectListSelected},
        {"InstantEditor/Objects/Tabs/Other/ListBox", doubleClick, &InstantEditor::onAddObject},
        {"InstantEditor/SelectedObjects/btnDuplicate", clicked, &InstantEditor::onDuplicate},
        {"InstantEditor/SelectedObjects/btnRemove", clicked, &InstantEditor::onRemove},
        {"InstantEditor/SelectedObjects/btnMoveApart", CEGUI::Window::EventMouseButtonDown,
         &InstantEditor::onMoveApartDown},
        {"InstantEditor/SelectedObjects/btnMoveApart", CEGUI::Window::EventMouseButtonUp,
         &InstantEditor::onMoveApartUp},
        {"InstantEditor/SelectedObjects/comSide", CEGUI::Combobox::EventListSelectionAccepted,
         &InstantEditor::onSideChanged},
        {"InstantEditor/SelectedObjects/chkStartingShip", CEGUI::Window::EventMouseClick,
         &InstantEditor::onStartingShip},
        {"InstantEditor/Objects/btnSave", clicked, &InstantEditor::onSave},
        {"InstantEditor/Save/btnSave", clicked, &InstantEditor::onSaveOk},
        {"InstantEditor/Save/btnCancel", clicked, &InstantEditor::onClosePanel},
        {"InstantEditor/Save/lstSaveGames", selectionChanged, &InstantEditor::onSaveListSelected},
        {"InstantEditor/Objects/btnLoad", clicked, &InstantEditor::onLoad},
        {"InstantEditor/Load/btnLoad", clicked, &InstantEditor::onLoadOk},
        {"InstantEditor/Load/btnCancel", clicked, &InstantEditor::onClosePanel},
        {"InstantEditor/Exit/btnYes", clicked, &InstantEditor::onExitYes},
        {"InstantEditor/Exit/btnNo", clicked, &InstantEditor::onClosePanel},
        {"InstantEditor/ObjectInfo/btnAdd", clicked, &InstantEditor::onInfoAdd},
    };
    for (const Subscription& entry : table)
        subscribe(entry.window, entry.event.c_str(), entry.handler);
}

// Drawn in screen space over everything, never picked.
void InstantEditor::createSelectionRectangle()
{
    selectionRectangle = sceneManager->createManualObject("selectionRectangle");
    selectionRectangle->setRenderQueueGroup(100);
    // With identity projection and view the vertices are taken directly as screen coordinates, so
    // the rectangle stays put however the map camera moves.
    selectionRectangle->setUseIdentityProjection(true);
    selectionRectangle->setUseIdentityView(true);
    selectionRectangle->setQueryFlags(0);
    selectionRectangle->setVisible(false);
    sceneManager->getRootSceneNode()->attachObject(selectionRectangle);
    // Created once with no volumes and handed to boxSelect for each selection, instead of making a
    // new query every time.
    volumeQuery = sceneManager->createPlaneBoundedVolumeQuery(Ogre::PlaneBoundedVolumeList());
    volumeQuery->setQueryMask(PickableQueryFlag);
}

void InstantEditor::createReferenceLines()
{
    Ogre::SceneNode* root = sceneManager->getRootSceneNode();
    for (int i = 0; i < 3; ++i)
    {
        Ogre::ManualObject* circle = createCircle(CircleRadii[i], sceneManager, "Planets/OrbitCircle", Circles[i]);
        root->createChildSceneNode(Circles[i], Ogre::Vector3::ZERO, Ogre::Quaternion::IDENTITY)->attachObject(circle);
    }
    // The axis meshes are made by the main menu; an editor entered without it shows only the circles.
    for (const auto& axis : AxisLines)
    {
        // Loading a missing mesh would raise an exception, so it is tested first. The skipped line
        // then has no node, which destroyReferenceLines allows for.
        if (!canLoadMesh(axis[1]))
        {
            logMessage(std::string("Battle editor: no axis line mesh ") + axis[1]);
            continue;
        }
        Ogre::Entity* line = sceneManager->createEntity(axis[0], axis[1]);
        line->setMaterialName("Tactical/Yellow");
        line->setCastShadows(false);
        line->setRenderQueueGroup(0);
        setUnpickable(line);
        Ogre::SceneNode* node = root->createChildSceneNode(axis[0], Ogre::Vector3::ZERO, Ogre::Quaternion::IDENTITY);
        node->setScale(5000.0f, 5000.0f, 5000.0f);
        node->attachObject(line);
    }
}

void InstantEditor::destroyReferenceLines()
{
    // getSceneNode throws for an unknown name, so each name is asked for first. The circle is
    // detached before its node goes and is then destroyed separately, as destroying a node does
    // not destroy what hung on it.
    for (const char* circle : Circles)
        if (sceneManager->hasSceneNode(circle))
        {
            Ogre::SceneNode* node = sceneManager->getSceneNode(circle);
            node->detachAllObjects();
            if (node->getParentSceneNode())
                node->getParentSceneNode()->removeChild(node);
            sceneManager->destroySceneNode(node);
            if (sceneManager->hasManualObject(circle))
                sceneManager->destroyManualObject(circle);
        }
    for (const auto& axis : AxisLines)
        if (sceneManager->hasSceneNode(axis[0]))
            destroyNodeAndEntityByName(sceneManager, axis[0], axis[0]);
}

// ---- Frame ---------------------------------------------------------------------------------------------

void InstantEditor::update(float seconds)
{
    // The render queues still point at passes from the last frame. Both are emptied before
    // processPendingPassUpdates, which frees passes waiting for deletion; otherwise the queues
    // would be left with pointers to freed passes.
    Ogre::RenderQueue* queue = sceneManager->getRenderQueue();
    queue->clear();
    if (previewSceneManager)
        previewSceneManager->getRenderQueue()->clear();
    Ogre::Pass::processPendingPassUpdates();

    // Stored first because the steps below, and mouse movements that arrive between frames, read
    // it from the member.
    frameSeconds = seconds;
    updateMouseOver();
    if (moveApartHeld)
        moveApartStep();
    camera->update(frameSeconds);
    collisionWorld->update(frameSeconds);
    if (previewRig)
        previewRig->update(frameSeconds);
    // Taken after the camera has moved, or the markers would trail the picture by a frame. One
    // matrix serves all objects.
    const Ogre::Matrix4 viewProjection = camera->getViewProjection();
    for (Object* object : objects)
    {
        object->update(frameSeconds);
        object->updateMarker(camera->getCamera(), viewProjection);
    }
    updateMessage();
    updateShipCount();
}

// The timer runs until it is below zero and then rests there, and the line is hidden again each
// frame until showMessage starts it anew.
void InstantEditor::updateMessage()
{
    if (messageTimer < 0.0f)
        hideWindow(MessageLine);
    else
        messageTimer -= frameSeconds;
}

void InstantEditor::showMessage(const std::string& text)
{
    messageText = text;
    setWindowText(MessageLine, text);
    showWindow(MessageLine);
    messageTimer = messageDuration;
    logMessage("Battle editor: " + text);
}

void InstantEditor::updateMouseOver()
{
    // This must come before any picking: pickObject overwrites rectStart and rectEnd, which would
    // ruin a rectangle that is being dragged out.
    if (mode == EDITOR_RECTANGLE || rightClickPending)
    {
        hideWindow(MouseOverText);
        return;
    }
    if (mouseOverTimer > 0.0f)
    {
        mouseOverTimer -= frameSeconds;
        return;
    }
    // Picking casts a ray and may run two box queries, so it is done about ten times a second
    // instead of every frame.
    mouseOverTimer = 0.1f;
    Object* object = pickObject();
    if (!object)
    {
        hideWindow(MouseOverText);
        return;
    }
    std::string text;
    for (const std::string& line : object->getDescription())
        text += line;
    setWindowText(MouseOverText, text);
    const Ogre::Vector2 cursor = cursorPosition();
    // Near the right or bottom edge the text moves to the other side of the cursor: at 0.9 it is
    // placed at 0.9 - 0.2 + 0.02 = 0.72 of the screen, while at 0.5 it is placed at 0.52.
    const float x = cursor.x > 0.82f ? cursor.x - 0.2f : cursor.x;
    const float y = cursor.y > 0.82f ? cursor.y - 0.2f : cursor.y;
    if (CEGUI::Window* window = findWindow(MouseOverText))
    {
        window->setPosition(CEGUI::UVector2(CEGUI::UDim(x + 0.02f, 0.0f), CEGUI::UDim(y + 0.02f, 0.0f)));
        window->show();
    }
}

// ---- Picking -------------------------------------------------------------------------------------------

Ogre::Vector2 InstantEditor::cursorPosition() const
{
    const CEGUI::GUIContext* gui = guiContext();
    // Without a GUI the last mouse position stands in: mouseMoved stores it in rectEnd, and
    // pickObject puts it back there after its squares.
    if (!gui)
        return rectEnd;
    const CEGUI::Vector2f at = gui->getMouseCursor().getPosition();
    // Pixels become fractions of the screen, the unit used by picking and the selection rectangle:
    // 960 on a screen 1920 wide gives 0.5.
    return Ogre::Vector2(at.d_x / screenWidth, at.d_y / screenHeight);
}

// Hits that stand for no placed object are dropped and the order of the rest is kept. Repeats are
// not removed; addToSelection deals with those.
std::vector<Object*> InstantEditor::objectsOf(const std::vector<Ogre::MovableObject*>& hits) const
{
    std::vector<Object*> found;
    for (const Ogre::MovableObject* movable : hits)
        if (Object* object = objectOf(movable))
            found.push_back(object);
    return found;
}

// Null for an empty list. On equal sizes the earlier candidate stays, because only a strictly
// smaller one replaces it.
Object* InstantEditor::smallestObject(const std::vector<Object*>& candidates)
{
    Object* best = nullptr;
    float bestVolume = 0.0f;
    for (Object* candidate : candidates)
    {
        const float volume = boundingVolume(candidate);
        if (!best || volume < bestVolume)
        {
            best = candidate;
            bestVolume = volume;
        }
    }
    return best;
}

// Tries a square centred on a screen point and leaves its corners in rectStart and rectEnd, so the
// caller has to restore them. For x = 0.5 and side = 0.015 it spans 0.4925 to 0.5075.
Object* InstantEditor::pickSquare(float x, float y, float side)
{
    rectStart = Ogre::Vector2(x - side / 2.0f, y - side / 2.0f);
    rectEnd = Ogre::Vector2(x + side / 2.0f, y + side / 2.0f);
    return smallestObject(boxSelectObjects());
}

// An exact ray comes first; if it misses, squares of 1.5 and then 2.5 percent of the screen are
// tried, so that an object a few pixels wide can still be hit. The smaller square goes first to
// favour what lies closest to the cursor.
Object* InstantEditor::pickObject()
{
    const Ogre::Vector2 cursor = cursorPosition();
    rectStart = rectEnd = cursor;
    Object* picked = smallestObject(objectsOf(rayPick(cursor.x, cursor.y, camera->getCamera(), rayQuery)));
    if (!picked)
        picked = pickSquare(cursor.x, cursor.y, 0.015f);
    if (!picked)
        picked = pickSquare(cursor.x, cursor.y, 0.025f);
    // A rectangle begun after a miss starts at the cursor, not at a corner of the last square tried.
    rectStart = rectEnd = cursor;
    return picked;
}

std::vector<Object*> InstantEditor::boxSelectObjects()
{
    return objectsOf(boxSelect(rectStart.x, rectStart.y, rectEnd.x, rectEnd.y, camera->getCamera(), volumeQuery));
}

// ---- Mouse ---------------------------------------------------------------------------------------------

void InstantEditor::mouseMoved(float x, float y, int relX, int relY, int wheel)
{
    // Stored in every mode, since it is both the moving corner of the rectangle and the fallback
    // in cursorPosition.
    rectEnd = Ogre::Vector2(x, y);
    const int cameraX = mode == EDITOR_CAMERA_DRAG ? relX : 0;
    const int cameraY = mode == EDITOR_CAMERA_DRAG ? relY : 0;
    // Real movement turns the right click into a camera drag, so rightReleased will then leave the
    // links alone.
    if (cameraX != 0 || cameraY != 0)
        rightClickPending = false;
    camera->mouseInput(cameraX, cameraY, wheel, x, y);

    CEGUI::GUIContext* gui = guiContext();
    // The GUI cursor gets the movement only in the idle and rectangle modes. While the camera or
    // the selection is dragged it stays in place, and so is found again where the drag began.
    switch (mode)
    {
    case EDITOR_IDLE:
        if (gui)
            gui->injectMouseMove(static_cast<float>(relX), static_cast<float>(relY));
        break;
    case EDITOR_RECTANGLE:
        if (gui)
            gui->injectMouseMove(static_cast<float>(relX), static_cast<float>(relY));
        drawSelectionRectangle();
        break;
    case EDITOR_MOVE_SELECTION:
    {
        // Only the camera's yaw is used, so dragging follows the view direction over the ground
        // however steeply the camera looks down.
        const Ogre::Quaternion heading = camera->getYawNode()->_getDerivedOrientation();
        for (Object* object : selection)
        {
            // Ctrl is tested first: with both keys held the selection turns and Alt has no effect.
            if (ctrlDown)
                object->rotateByMouse(static_cast<float>(relX), frameSeconds);
            else
                object->moveByMouse(static_cast<float>(relX), static_cast<float>(relY), frameSeconds, heading,
                                    altDown);
        }
        break;
    }
    default:
        break;
    }
    if (mode != EDITOR_RECTANGLE && selectionRectangle)
        selectionRectangle->setVisible(false);
}

void InstantEditor::drawSelectionRectangle()
{
    drawScreenRectangle(selectionRectangle, rectStart, rectEnd);
}

// Decides whether a left press belongs to a widget or to the map behind it. The sheet and plain
// containers count as map; otherwise the nearest window, going up through the parents, that
// carries a "GuiClick" string answers, and with none the press goes to the map.
bool InstantEditor::guiTakesLeftClick() const
{
    const CEGUI::GUIContext* gui = guiContext();
    const CEGUI::Window* window = gui ? gui->getWindowContainingMouse() : nullptr;
    if (!window || window == sheet || window->getType() == "DefaultWindow")
        return false;
    // A widget's own parts (a list's scroll bar, a combo box's drop list) answer for the widget.
    for (; window && window != sheet; window = window->getParent())
        if (window->isUserStringDefined("GuiClick"))
            return window->getUserString("GuiClick") == "true";
    return false;
}

bool InstantEditor::guiWantsRightClick() const
{
    const CEGUI::GUIContext* gui = guiContext();
    const CEGUI::Window* window = gui ? gui->getWindowContainingMouse() : nullptr;
    return window && window != sheet && window->wantsMultiClickEvents();
}

// A press on an object selects it and starts moving; a press on empty space may begin a rectangle.
// On empty space the old selection is kept for now, because leftReleased decides by the Shift key
// whether to drop it.
void InstantEditor::leftPressed()
{
    rightClickPending = false;
    if (dialogOpen)
        return;
    if (guiTakesLeftClick())
    {
        leaveMode();
        return;
    }
    Object* picked = pickObject();
    if (!picked)
    {
        // Begun from idle only, so a miss while Ctrl or Alt holds the editor in move mode does not
        // interrupt the move.
        if (mode == EDITOR_IDLE)
            beginRectangle();
        return;
    }
    if (contains(selection, picked))
    {
        // Pressing an object that is already selected keeps the whole group and moves it together;
        // with Shift the object is taken out of the group instead.
        if (!shiftDown)
        {
            enterMoveMode();
            return;
        }
        picked->deselect();
        selection.erase(std::find(selection.begin(), selection.end(), picked));
        if (selection.empty())
            hideSelectedPanel();
        else
            updateSelectionInfo();
        return;
    }
    // A plain press replaces the selection, while Shift adds to it. Move mode starts either way,
    // so the same press can go straight into a drag.
    if (!shiftDown)
        deselectAll();
    picked->select();
    selection.push_back(picked);
    updateSelectionInfo();
    enterMoveMode();
}

void InstantEditor::leftReleased()
{
    if (dialogOpen)
        return;
    if (mode == EDITOR_MOVE_SELECTION)
        leaveMode();
    else if (mode == EDITOR_RECTANGLE)
    {
        // Leaving the mode does not touch rectStart and rectEnd, so the box selection below still
        // sees the dragged corners. Without Shift the old selection is dropped even when the box
        // turns out to be empty.
        leaveMode();
        if (!shiftDown)
            deselectAll();
        for (Object* object : boxSelectObjects())
            addToSelection(object);
        if (!selection.empty())
            updateSelectionInfo();
        selectionRectangle->setVisible(false);
    }
}

void InstantEditor::rightPressed()
{
    if (mode == EDITOR_IDLE)
    {
        if (guiWantsRightClick())
        {
            leaveMode();
            return;
        }
        // Marks a possible link click. It is set from idle only and lasts until the camera is
        // dragged or the left button is pressed.
        rightClickPending = true;
    }
    setMouseMode();
}

void InstantEditor::setMouseMode()
{
    // From move mode the move sheet goes first, or the editor's own windows would not come back.
    if (mode == EDITOR_MOVE_SELECTION)
        leaveMode();
    mode = EDITOR_CAMERA_DRAG;
    hideMouseCursor();
    camera->resetView();
    showMessage(camera->getDefaultMode() == CAMERA_ORBIT ? "Mouse mode set to ORBIT..." : "Mouse mode set to LOOK...");
}

// A right click without dragging links the selection to the object under the cursor, or removes
// its links when there is none. After a drag it merely ends the camera mode.
void InstantEditor::rightReleased()
{
    if (rightClickPending)
    {
        if (Object* clicked = pickObject())
            linkSelectionTo(clicked);
        else
            for (Object* object : selection)
                object->clearLink();
        rightClickPending = false;
    }
    if (!camera->isAttached())
        camera->startMapMove();
    leaveMode();
}

// Links each selected object that fits and passes over the others. Stations and asteroid bases
// link only within one faction, and it works both ways: clicking the base with stations selected,
// or a station with the base selected, sets the station's parent. Ships may target anything but
// type code Sun, which also rules out the light marker.
void InstantEditor::linkSelectionTo(Object* clicked)
{
    for (Object* object : selection)
    {
        if (object == clicked)
            continue;
        if (auto* station = dynamic_cast<Station_Object*>(object))
        {
            if (clicked->typeCode == EditorType::AsteroidBase && clicked->faction == station->faction)
            {
                station->parent = clicked;
                // Turning by hand switches facing off; a new link switches it on again so that the
                // station turns according to its base.
                station->facingEnabled = true;
            }
        }
        else if (object->typeCode == EditorType::AsteroidBase)
        {
            auto* station = dynamic_cast<Station_Object*>(clicked);
            if (station && station->faction == object->faction)
            {
                station->parent = object;
                station->facingEnabled = true;
            }
        }
        else if (auto* ship = dynamic_cast<Ship_Object*>(object))
        {
            if (clicked->typeCode != EditorType::Sun)
            {
                ship->target = clicked;
                ship->facingEnabled = true;
            }
        }
    }
}

// Repeats of the same state are ignored, so a key that keeps reporting itself while held does not
// enter the mode again. With nothing selected enterMoveMode changes nothing, and the flag alone is
// kept.
void InstantEditor::setCtrlDown(bool down)
{
    if (down == ctrlDown)
        return;
    ctrlDown = down;
    if (down)
        enterMoveMode();
    else
        leaveMode();
}

// Works like setCtrlDown, but in mouseMoved this flag makes the drag go up and down instead of
// across the ground.
void InstantEditor::setAltDown(bool down)
{
    if (down == altDown)
        return;
    altDown = down;
    if (down)
        enterMoveMode();
    else
        leaveMode();
}

// Changes no mode: the flag is looked at when the left button goes down or up, where it chooses
// between adding to the selection and replacing it.
void InstantEditor::setShiftDown(bool down)
{
    shiftDown = down;
}

void InstantEditor::moveForward() { camera->beginMoveForward(); }
void InstantEditor::moveBackward() { camera->beginMoveBackward(); }
void InstantEditor::pitchUp() { camera->beginPitchUp(); }
void InstantEditor::pitchDown() { camera->beginPitchDown(); }
void InstantEditor::yawLeft() { camera->beginYawLeft(); }
void InstantEditor::yawRight() { camera->beginYawRight(); }

// ---- Modes ---------------------------------------------------------------------------------------------

void InstantEditor::enterMoveMode()
{
    // Move mode needs something to move. With an empty selection the current mode, cursor and
    // sheet all stay as they are.
    if (selection.empty())
        return;
    mode = EDITOR_MOVE_SELECTION;
    hideMouseCursor();
    // The move sheet takes the place of the editor's sheet as root, which hides the editor's
    // panels during the move; leaveMode puts them back.
    if (CEGUI::GUIContext* gui = guiContext())
        if (CEGUI::Window* moveSheet = OgreFramework::getSingleton().moveObjectRoot)
            gui->setRootWindow(moveSheet);
    hideWindow("MoveObject/txtDistanceMsg");
    hideWindow("MoveObject/txtPhysicsMsg");
}

void InstantEditor::leaveMode()
{
    if (mode == EDITOR_IDLE)
        return;
    // Only move mode replaced the root window, so only it restores the sheet. This has to be
    // tested before the mode is set to idle.
    if (mode == EDITOR_MOVE_SELECTION)
        if (CEGUI::GUIContext* gui = guiContext())
            gui->setRootWindow(sheet);
    mode = EDITOR_IDLE;
    showMouseCursor();
}

// Sets no start corner: pickObject has just missed and left both corners at the cursor.
void InstantEditor::beginRectangle()
{
    mode = EDITOR_RECTANGLE;
    // Removes the outline of the last rectangle, which would otherwise show until the first mouse
    // movement draws a new one.
    selectionRectangle->clear();
    selectionRectangle->setVisible(true);
    showMouseCursor();
}

void InstantEditor::hideMouseCursor() { hideCursor(); }
void InstantEditor::showMouseCursor() { showHudCursor(); }

// A single object is followed by its node. Several have no common node, so the camera is sent to
// one point worked out from their present positions. With nothing selected, following is called
// with null.
void InstantEditor::focusSelection()
{
    if (selection.empty())
        camera->followNode(nullptr);
    else if (selection.size() == 1)
        camera->followNode(selection.front()->node);
    else
    {
        std::vector<Ogre::Vector3> positions;
        for (const Object* object : selection)
            positions.push_back(object->getPosition());
        camera->focusOnPosition(boundingBoxCentre(positions));
    }
}

// Works as a toggle: with a dialog open it returns to the normal panels, otherwise it asks whether
// to leave.
void InstantEditor::onEscape()
{
    if (dialogOpen)
        restorePanels();
    else
    {
        hideAllPanels();
        showWindow("InstantEditor/Exit");
    }
}

void InstantEditor::hideAllPanels()
{
    for (const char* panel : {"InstantEditor/Exit", "InstantEditor/Load", "InstantEditor/Save",
                              "InstantEditor/SelectedObjects", "InstantEditor/Objects", "InstantEditor/ObjectInfo",
                              "InstantEditor/txtShipCount", "InstantEditor/multiHelp"})
        hideWindow(panel);
    // Set even though no dialog shows yet; the caller opens the one it wants next. Until
    // restorePanels clears the flag, left presses and releases do not reach the map.
    dialogOpen = true;
}

void InstantEditor::restorePanels()
{
    for (const char* panel : {"InstantEditor/Exit", "InstantEditor/Load", "InstantEditor/Save"})
        hideWindow(panel);
    showWindow("InstantEditor/Objects");
    showWindow("InstantEditor/txtShipCount");
    // The selection may be empty by now, and its panel has nothing to show then. The object info
    // and help panels are not brought back.
    if (!selection.empty())
        showWindow("InstantEditor/SelectedObjects");
    dialogOpen = false;
}

// ---- Selection -----------------------------------------------------------------------------------------

void InstantEditor::addToSelection(Object* object)
{
    // An object must be in the selection once at most: removeSelected deletes as it goes through
    // the list, and a second entry would point at a deleted object. A Shift rectangle over objects
    // already selected brings such repeats.
    if (contains(selection, object))
        return;
    object->select();
    selection.push_back(object);
}

void InstantEditor::deselectAll()
{
    for (Object* object : selection)
        object->deselect();
    selection.clear();
    hideSelectedPanel();
    hideWindow("InstantEditor/ObjectInfo");
}

// Call this while the object is still alive, just before deleting it. It frees the camera from its
// node and clears every station's base and every ship's target that points at it, so that no later
// update follows a dead pointer.
void InstantEditor::forgetObject(Object* object)
{
    // The camera may hang from the node or be flying to it.
    if (object->node && (camera->getParentNode() == object->node || camera->getFocusNode() == object->node))
        camera->startMapMove();
    for (Object* other : objects)
    {
        if (auto* station = dynamic_cast<Station_Object*>(other))
        {
            if (station->parent == object)
                station->clearLink();
        }
        else if (auto* ship = dynamic_cast<Ship_Object*>(other))
        {
            if (ship->target == object)
                ship->clearLink();
        }
    }
}

// A removed sun goes from the scene like every other object, so it no longer overlaps anything; the light
// object shares its type code but is never deleted: it only loses its selection.
void InstantEditor::removeSelected()
{
    int removed = 0;
    while (!selection.empty())
    {
        Object* object = selection.front();
        // Taken out before anything else happens, which also makes the loop end: each round
        // shortens the selection by one, including the round that skips the light object.
        selection.erase(selection.begin());
        if (object == lightObject)
        {
            object->deselect();
            continue;
        }
        // Out of the list first, then out of links and camera, and deleted last, as forgetObject
        // still reads the object's node.
        objects.erase(std::remove(objects.begin(), objects.end(), object), objects.end());
        forgetObject(object);
        delete object;
        ++removed;
    }
    hideSelectedPanel();
    if (removed != 0)
        showMessage(std::to_string(removed) + " object(s) removed...");
    leaveMode();
}

// Deselecting comes first because it calls into the objects, which must still exist. Links are not
// cleared one by one as in forgetObject, since all the objects that could hold them go together.
void InstantEditor::clearMap()
{
    deselectAll();
    // The camera has to let go of a node before the object that owns the node is deleted below.
    for (Object* object : objects)
        if (object->node && (camera->getParentNode() == object->node || camera->getFocusNode() == object->node))
            camera->startMapMove();
    // The light object is not in this list: it survives a cleared map and is deleted separately by
    // the destructor.
    for (Object* object : objects)
        delete object;
    objects.clear();
}

// Brings the anchor back to the map's centre with a fixed view. The constructor uses it too, to
// give the new camera its first view.
void InstantEditor::resetCamera()
{
    camera->orbit(nullptr, false);
    camera->getAnchorNode()->setPosition(Ogre::Vector3::ZERO);
    camera->setTargetAngles(45.0f, -45.0f, 200.0f, true);
}

// Picks one of three marker sets by side and makes it on first use. Faction type 1 is friendly, 0
// is neutral and any other type is an enemy; an unknown faction, or no definitions at all, counts
// as neutral.
Ogre::BillboardSet* InstantEditor::markerSetForFaction(int factionId)
{
    const DefinitionManager* definitions = DefinitionManager::getSingletonPtr();
    const FactionDefinition* faction = definitions ? definitions->getFaction(factionId) : nullptr;
    // Points at the member itself, so a set created below is stored in the editor, found again by
    // the next call and destroyed with the editor.
    Ogre::BillboardSet** set = &neutralMarkers;
    const char* name = "Neutral Marker BBSet";
    const char* material = faction ? "Hud/NeutralTarget" : "Tactical/NeutralTarget";
    if (faction && faction->factionType == 1)
    {
        set = &friendlyMarkers;
        name = "Friendly Marker BBSet";
        material = "Hud/FriendlyTarget";
    }
    else if (faction && faction->factionType != 0)
    {
        set = &enemyMarkers;
        name = "Enemy Marker BBSet";
        material = "Hud/EnemyTarget";
    }
    // Name and material matter only here. A set that already exists is returned as it is, so later
    // calls do not change its look.
    if (!*set)
    {
        *set = sceneManager->createBillboardSet(name);
        (*set)->setMaterialName(material);
        (*set)->setDefaultDimensions(0.2f, 0.2f);
        makeRenderableScreenOverlay(*set);
        sceneManager->getRootSceneNode()->attachObject(*set);
    }
    return *set;
}
