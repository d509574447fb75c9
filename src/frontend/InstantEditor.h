// The battle editor: the controller the editor state creates on enter, updates once a frame and deletes on
// exit. It owns the editor's map camera, the placed objects and the light object, the reference circles and
// axis lines, the selection rectangle and markers, the object preview, the overlap world and every editor
// window's subscription. Input comes from the state; the panels and the play checks live in
// InstantEditorPanels.cpp, picking and selection in InstantEditorInput.cpp.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include <OgreVector.h>

#include "frontend/EditorObject.h"

namespace Ogre
{
class BillboardSet;
class Camera;
class Entity;
class ManualObject;
class MovableObject;
class PlaneBoundedVolumeListSceneQuery;
class RaySceneQuery;
class RenderWindow;
class SceneManager;
class SceneNode;
}
namespace CEGUI
{
class EventArgs;
class Window;
}

class CustomBattleFile;
class EditorCollisionWorld;
class InstantState;
class MapCam;
class ObjectDefinition;
class RttCam;
struct CustomBattleView;

// What the mouse does in the editor.
enum EditorMouseMode
{
    EDITOR_IDLE = 0,
    EDITOR_CAMERA_DRAG = 1,
    EDITOR_RECTANGLE = 5,
    EDITOR_MOVE_SELECTION = 6
};

class InstantEditor : public EditorObjectOwner
{
public:
    // The state receives the play and quit requests (null in tests that drive the editor alone). Maps are read
    // and written in customBattleFolder; empty means the game folder's "Save/CustomBattle".
    InstantEditor(InstantState* state, Ogre::SceneManager* sceneManager,
                  const std::string& customBattleFolder = std::string());
    ~InstantEditor() override;
    InstantEditor(const InstantEditor&) = delete;
    InstantEditor& operator=(const InstantEditor&) = delete;

    void update(float seconds);

    // ---- Input from the state ------------------------------------------------------------------------
    // x and y are the cursor's place over the window, 0..1 (y down).
    void mouseMoved(float x, float y, int relX, int relY, int wheel);
    void leftPressed();
    void leftReleased();
    void rightPressed();
    void rightReleased();
    void setCtrlDown(bool down);
    void setAltDown(bool down);
    void setShiftDown(bool down);
    void moveForward();
    void moveBackward();
    void pitchUp();
    void pitchDown();
    void yawLeft();
    void yawRight();
    void onEscape();
    void focusSelection();
    void removeSelected();
    bool isDialogOpen() const { return dialogOpen; }

    // ---- Services for the placed objects and the map file ----------------------------------------------
    void showMessage(const std::string& text);
    // The selection-marker set of the faction's kind (friendly, enemy or neutral), made on first use.
    Ogre::BillboardSet* markerSetForFaction(int factionId) override;
    Ogre::SceneManager* getSceneManager() const override { return sceneManager; }
    EditorCollisionWorld* getCollisionWorld() const override { return collisionWorld; }
    MapCam* getCamera() const { return camera; }
    Light_Object* getLightObject() const { return lightObject; }
    CustomBattleFile& getMapFile() { return *mapFile; }
    // Every placed object in creation order; the editor owns them and deletes them in clearMap and
    // removeSelected. The map reader appends the objects it builds here.
    std::vector<Object*>& getObjects() { return objects; }
    const std::vector<Object*>& getSelection() const { return selection; }

    void addToSelection(Object* object);
    void deselectAll();
    void updateSelectionInfo();
    void hideSelectedPanel();
    void clearMap();
    void resetCamera();
    void hideAllPanels();
    void restorePanels();
    void leaveMode();
    void hideMouseCursor();
    void showMouseCursor();

    // ---- Picking -----------------------------------------------------------------------------------------
    // The object under the cursor (ray, then two small squares); the one with the smallest bounding box wins.
    Object* pickObject();
    std::vector<Object*> boxSelectObjects();
    // Of the candidates the one whose entity's bounding box, scaled as its node shows it, has the smallest
    // volume; the first of equal volumes. Null for an empty list.
    static Object* smallestObject(const std::vector<Object*>& candidates);

    // ---- Panels and play (InstantEditorPanels.cpp) -------------------------------------------------------
    // The object of the definition's kind, placed where the view's centre meets the ground; null for a kind
    // the editor cannot place.
    Object* createObject(const ObjectDefinition* definition);
    bool checkCanStart();
    void duplicateSelection();
    void moveApartStep();
    void updateShipCount();
    // Starts the battle when the map passes the checks and was written as "lastBattleAutoSave".
    void play();
    // Saves under the name the Save dialog holds. The name becomes a file name, so only a safe one
    // (CustomBattleFile::isSafeName: letters, digits, spaces, '-' and '_') is taken; any other is refused
    // with a message.
    bool saveAs(const std::string& name);
    bool load(const std::string& name);

    // ---- What tests and the state read -------------------------------------------------------------------
    int getMode() const { return mode; }
    bool isRightClickPending() const { return rightClickPending; }
    int getDuplicateCycle() const { return duplicateCycle; }
    const std::string& getMessage() const { return messageText; }
    const std::string& getCustomBattleFolder() const { return customBattleFolder; }
    Ogre::Vector2 getRectStart() const { return rectStart; }
    Ogre::Vector2 getRectEnd() const { return rectEnd; }
    void setCursor(float x, float y) { rectEnd = Ogre::Vector2(x, y); }
    bool hasPreview() const { return previewRig != nullptr; }

private:
    using Handler = bool (InstantEditor::*)(const CEGUI::EventArgs&);

    void subscribe(const char* window, const char* event, Handler handler);
    void subscribeWidgets();
    void fillSideCombobox();
    void createReferenceLines();
    void destroyReferenceLines();
    void createSelectionRectangle();
    void drawSelectionRectangle();
    void beginRectangle();
    void enterMoveMode();
    void setMouseMode();
    void linkSelectionTo(Object* clicked);
    void updateMouseOver();
    void updateMessage();
    bool guiTakesLeftClick() const;
    bool guiWantsRightClick() const;
    std::vector<Object*> objectsOf(const std::vector<Ogre::MovableObject*>& hits) const;
    Object* pickSquare(float x, float y, float side);
    // The GUI cursor's place over the window, 0..1.
    Ogre::Vector2 cursorPosition() const;
    // An object about to be deleted: the camera lets go of its node, links to it are dropped.
    void forgetObject(Object* object);
    CustomBattleView currentView() const;

    // Panels (InstantEditorPanels.cpp).
    void fillObjectLists();
    void createPreview();
    void destroyPreview();
    void showPreview(const ObjectDefinition* definition);
    void refillMapList(const char* list);

    bool onResetClear(const CEGUI::EventArgs&);
    bool onResetCamera(const CEGUI::EventArgs&);
    bool onHelp(const CEGUI::EventArgs&);
    bool onExit(const CEGUI::EventArgs&);
    bool onExitYes(const CEGUI::EventArgs&);
    bool onClosePanel(const CEGUI::EventArgs&);
    bool onPlay(const CEGUI::EventArgs&);
    bool onObjectListSelected(const CEGUI::EventArgs&);
    bool onAddObject(const CEGUI::EventArgs&);
    bool onInfoAdd(const CEGUI::EventArgs&);
    bool onDuplicate(const CEGUI::EventArgs&);
    bool onRemove(const CEGUI::EventArgs&);
    bool onMoveApartDown(const CEGUI::EventArgs&);
    bool onMoveApartUp(const CEGUI::EventArgs&);
    bool onSideChanged(const CEGUI::EventArgs&);
    bool onStartingShip(const CEGUI::EventArgs&);
    bool onSave(const CEGUI::EventArgs&);
    bool onSaveListSelected(const CEGUI::EventArgs&);
    bool onSaveOk(const CEGUI::EventArgs&);
    bool onLoad(const CEGUI::EventArgs&);
    bool onLoadOk(const CEGUI::EventArgs&);

    InstantState* state = nullptr;
    Ogre::SceneManager* sceneManager = nullptr;
    EditorCollisionWorld* collisionWorld = nullptr;
    Ogre::RaySceneQuery* rayQuery = nullptr;
    MapCam* camera = nullptr;
    int mode = EDITOR_IDLE;
    bool rightClickPending = false;
    float frameSeconds = 0.0f;
    Ogre::RenderWindow* renderWindow = nullptr;
    CEGUI::Window* sheet = nullptr;
    struct Subscriptions;
    std::unique_ptr<Subscriptions> subscriptions;
    bool altDown = false;
    bool ctrlDown = false;
    bool shiftDown = false;
    bool moveApartHeld = false;
    int duplicateCycle = 0;
    bool dialogOpen = false;
    Ogre::Vector2 rectStart = Ogre::Vector2::ZERO;
    Ogre::Vector2 rectEnd = Ogre::Vector2::ZERO;
    Ogre::PlaneBoundedVolumeListSceneQuery* volumeQuery = nullptr;
    Ogre::ManualObject* selectionRectangle = nullptr;
    float screenWidth = 1024.0f;
    float screenHeight = 768.0f;

    Ogre::SceneManager* previewSceneManager = nullptr;
    Ogre::Camera* previewCamera = nullptr;
    RttCam* previewRig = nullptr;
    Ogre::SceneNode* previewNode = nullptr;
    Ogre::Entity* previewEntity = nullptr;
    std::vector<Ogre::SceneNode*> previewTurretNodes;
    bool previewTexture = false;

    std::vector<Object*> objects;
    std::vector<Object*> selection;
    Light_Object* lightObject = nullptr;
    float messageTimer = 0.0f;
    float messageDuration = 20.0f;
    std::string messageText;
    float shipCountTimer = 0.0f;
    float shipCountPeriod = 0.008333334f;
    float mouseOverTimer = 0.0f;
    Ogre::BillboardSet* friendlyMarkers = nullptr;
    Ogre::BillboardSet* enemyMarkers = nullptr;
    Ogre::BillboardSet* neutralMarkers = nullptr;

    std::string customBattleFolder;
    std::unique_ptr<CustomBattleFile> mapFile;
};
