// The working core of posetool: the camera rig the designer flies around the model, picking, dragging and
// orbiting the selected object, the editor panel's read-out and lists, the scene objects the panel makes
// and the recorded hardpoint lines.
#pragma once
#include <CEGUI/Event.h>
#include <OgreVector.h>

#include <list>
#include <string>
#include <vector>

namespace Ogre { class Camera; class RaySceneQuery; class RenderWindow; class SceneManager; class SceneNode; }
namespace CEGUI { class Combobox; class EventArgs; class System; class Window; class WindowManager; }

namespace posetool {

class GameState;
class LocatorCube;

class Editor
{
public:
    enum MouseMode { MODE_NONE = 0, MODE_NORMAL = 1, MODE_LOOK = 2, MODE_DRAG = 3 };

    explicit Editor(GameState* state);
    ~Editor();
    Editor(const Editor&) = delete;
    Editor& operator=(const Editor&) = delete;

    void frame(int x, int y, int z, double seconds);
    void onMouseMoved(float x, float y);
    void onLeftPressed();
    void onLeftReleased();
    void onRightPressed();
    void onRightReleased();
    void setModeNormal();
    void deleteSelected();
    void toggleFocus();

    // Appends the record of the hardpoint named so, taken from the selected object or the rig, and
    // saves every record at once so that none is lost whatever happens later.
    void recordHardpointNamed(const std::string& name);

    Ogre::SceneNode* getRigNode() const { return rigNode; }
    Ogre::SceneNode* getMainNode() const { return mainNode; }
    const std::string& getSelected() const { return selected; }
    // The mouse is over the panel's background, the 3D view, and not over one of its widgets: clicks and
    // the wheel then go to the scene.
    bool mouseOverPanelBackground() const;
    // How many rows the named combo box's list shows when open.
    int visibleListRows(const std::string& windowName) const;

    // Written by the state every frame.
    Ogre::Vector3 moveVector = Ogre::Vector3::ZERO;
    float moveSpeed = 1.0f;
    bool ctrlHeld = false;
    std::vector<std::string> outputLines;

private:
    // The panel and its lists.
    void fillLists();
    void addComboItem(const std::string& windowName, const std::string& text);
    void subscribeEvents();
    void createGrid();
    static void fitDropListRows(CEGUI::Combobox* combo, int rows);
    void showStatus(const std::string& text);
    CEGUI::Window* panelWindow(const std::string& path) const;

    // Picking and mouse modes.
    std::string pickObject();
    void dragSelected(float x, float y);
    void endDrag();
    void setModeLook();
    void setModeDrag();
    void showArrowCursor();
    void hideCursor();

    // The camera rig.
    void mouseLook(int x, int y);
    void yawRig(float x);
    void pitchRig(float y);
    void applyMoves(int z);
    void applyWheel(int z);
    void translateRig();
    // Moves the rig by an offset in the camera's axes, kept inside the movement box.
    void moveRig(const Ogre::Vector3& alongView);
    // The main model's largest side in the world; 0 without one.
    float modelSide() const;
    void attachRigTo(const std::string& name);
    void detachRigToRoot();
    void startFocus();
    void orbit(float x, float y);
    void faceParent();
    float distanceToSelected(const std::string& nodeName);
    void updateReadout();
    void setFocus(bool on);

    // Scene objects.
    void createCameraLight();
    void destroyNode(Ogre::SceneNode* node);
    bool rigHangsFrom(Ogre::SceneNode* node) const;
    Ogre::SceneNode* selectedNode() const;
    void setSelectedMaterial(const std::string& material);
    void setSelectedScale(float scale);
    std::string meshChoice() const;
    // True when the mesh can be loaded; otherwise tells the designer why nothing was added.
    bool meshAvailable(const std::string& mesh);

    // Panel handlers.
    bool onFocusChanged(const CEGUI::EventArgs&);
    bool onLookAtChanged(const CEGUI::EventArgs&);
    bool onStarsChanged(const CEGUI::EventArgs&);
    bool onCamLightChanged(const CEGUI::EventArgs&);
    bool onAddMain(const CEGUI::EventArgs&);
    bool onAdd(const CEGUI::EventArgs&);
    bool onAddCube(const CEGUI::EventArgs&);
    bool onAddLight(const CEGUI::EventArgs&);
    bool onParticleStart(const CEGUI::EventArgs&);
    bool onParticleStop(const CEGUI::EventArgs&);
    bool onDelete(const CEGUI::EventArgs&);
    bool onResetRig(const CEGUI::EventArgs&);
    bool onSetOffset(const CEGUI::EventArgs&);
    bool onWireframe(const CEGUI::EventArgs&);
    bool onSolid(const CEGUI::EventArgs&);
    bool onSubObjectYaw(const CEGUI::EventArgs&);
    bool onSubObjectPitch(const CEGUI::EventArgs&);
    bool onSubObjectRoll(const CEGUI::EventArgs&);
    bool onMaterialChosen(const CEGUI::EventArgs&);
    bool onParticleChosen(const CEGUI::EventArgs&);
    bool recordHardpoint(const CEGUI::EventArgs&);
    bool onScaleGrow(const CEGUI::EventArgs&);
    bool onScaleShrink(const CEGUI::EventArgs&);

    GameState* state;
    Ogre::SceneManager* sceneManager;
    Ogre::RaySceneQuery* rayQuery = nullptr;
    Ogre::Camera* camera = nullptr;
    Ogre::SceneNode* rigNode = nullptr;
    Ogre::Vector3 offset = Ogre::Vector3::ZERO;
    Ogre::SceneNode* yawNode = nullptr;
    Ogre::SceneNode* pitchNode = nullptr;
    int mouseMode = MODE_NORMAL;
    float rotateSpeed = 25.0f;
    float orbitPitch = 0.0f; // degrees
    float orbitYaw = 0.0f;   // degrees
    float orbitDistance = 0.0f;
    float minOrbitDistance = 0.0f;
    double frameSeconds = 0.0;
    float readoutCountdown = 0.0f;
    float readoutInterval = 0.1f;
    Ogre::RenderWindow* renderWindow = nullptr;
    CEGUI::System* guiSystem = nullptr;
    CEGUI::WindowManager* windowManager = nullptr;
    CEGUI::Window* panelRoot = nullptr;
    std::list<CEGUI::Event::Connection> connections;
    std::string selected = "NONE";
    Ogre::SceneNode* mainNode = nullptr;
    bool focus = false;
    bool lookAt = false;
    float windowWidth = 1.0f;
    float windowHeight = 1.0f;
    std::list<LocatorCube*> locators;
};

} // namespace posetool
