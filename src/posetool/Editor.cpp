/*
 * Runs posetool's model editor: it fills the CEGUI panel, lets the user pick and drag scene
 * objects with the mouse, and moves the camera freely or in orbit around the selection. Each call
 * of frame turns the rig from the mouse motion, then applies wheel and key movement, and last
 * refreshes the read-out. Panel events and button presses arrive between those steps and change
 * shared state: the selected name, the mouse mode, and the focus and lookAt flags. The camera
 * hangs from three nested nodes, and focusing reparents the outermost one to the selected node.
 * The GUI, the framework and the scene manager with its camera "mainCam" must exist before an
 * Editor is constructed.
 */
#include "posetool/Editor.h"

#include "common/Log.h"
#include "common/MathFunctions.h"
#include "posetool/GameState.h"
#include "posetool/LocatorCube.h"
#include "posetool/OgreFramework.h"
#include "posetool/PoseRules.h"

#include <CEGUI/CEGUI.h>
#include <Ogre.h>

#include <algorithm>
#include <cmath>

namespace posetool {

namespace {

// Stands for "no object" wherever a name is expected: in the selection, in what pickObject returns
// and in the argument of distanceToSelected. A scene node with this name could not be selected.
const char* const kNone = "NONE";
const char* const kPanelPrefix = "Model_Position/";
// Where the game's object definitions lie, relative to the game folder posetool runs from.
const char* const kDataFolder = "Data";
// Rows an open list shows before it scrolls.
const int kListRows = 10;
// The ray query's mask is the pickable bit, so an object is hit only while that bit is set in its
// query flags.
const Ogre::uint32 kPickableFlag = 1;
const Ogre::uint32 kUnpickableFlag = 2;

const char* const kHardpointNames[] = {"cockpit", "chase",   "engine1", "engine2", "weapon1",  "weapon2",
                                       "weapon3", "weapon4", "damage1", "damage2", "turret1",  "turret2",
                                       "turret3", "turret4", "hangarBeg", "hangarEnd"};

// Clearing the pickable bit is what hides the object from the ray query: Ogre's default query
// flags have all bits set, so setting the other bit alone would change nothing.
void makeUnpickable(Ogre::MovableObject* object)
{
    object->removeQueryFlags(kPickableFlag);
    object->addQueryFlags(kUnpickableFlag);
}

} // namespace

Editor::Editor(GameState* owner) : state(owner), sceneManager(owner->sceneManager)
{
    OgreFramework& framework = OgreFramework::getSingleton();
    rayQuery = sceneManager->createRayQuery(Ogre::Ray(Ogre::Vector3::ZERO, Ogre::Vector3::UNIT_Z), 0xFFFFFFFF);
    // Hits come nearest first and stop at ten, so pickObject chooses among the ten nearest objects
    // under the cursor.
    rayQuery->setSortByDistance(true, 10);
    rayQuery->setQueryMask(kPickableFlag);

    renderWindow = framework.renderWindow;
    guiSystem = CEGUI::System::getSingletonPtr();
    windowManager = CEGUI::WindowManager::getSingletonPtr();
    panelRoot = framework.editorPanelRoot;
    // Without a window (the tests) the GUI's display stands in for it.
    const CEGUI::Sizef display = guiSystem->getRenderer()->getDisplaySize();
    windowWidth = renderWindow ? static_cast<float>(renderWindow->getWidth()) : display.d_width;
    windowHeight = renderWindow ? static_cast<float>(renderWindow->getHeight()) : display.d_height;

    // Position belongs to rigNode, left-right turning to yawNode and up-down turning to pitchNode.
    // Keeping the two turns on separate nodes lets each be changed or limited without adding roll
    // to the view.
    rigNode = sceneManager->getRootSceneNode()->createChildSceneNode("mainMoveNode");
    yawNode = rigNode->createChildSceneNode("yawNode");
    pitchNode = yawNode->createChildSceneNode("pitchNode");
    camera = sceneManager->getCamera("mainCam");
    pitchNode->attachObject(camera);

    createCameraLight();

    makeUnpickable(camera);
    camera->setPosition(Ogre::Vector3::ZERO);
    camera->setNearClipDistance(1.0f);
    // Zero means an infinite far plane in Ogre, so distant objects are not clipped.
    camera->setFarClipDistance(0.0f);

    focus = false;
    lookAt = false;
    fillLists();
    createGrid();
    guiSystem->getDefaultGUIContext().setRootWindow(panelRoot);
    panelRoot->show();

    rigNode->setPosition(Ogre::Vector3::ZERO);
    selected = kNone;
    mouseMode = MODE_NORMAL;
    showArrowCursor();
    detachRigToRoot();
}

// Must run while the scene manager and the panel are still alive: the query goes back to the scene
// manager, and the panel's subscriptions hold a pointer to this editor that has to be cut before
// it dies.
Editor::~Editor()
{
    if (rayQuery)
        sceneManager->destroyQuery(rayQuery);
    for (CEGUI::Event::Connection& connection : connections)
        connection->disconnect();
    connections.clear();
    // The scene objects themselves go with the state's scene manager.
    for (LocatorCube* locator : locators)
        delete locator;
    locators.clear();
}

// ---- the panel ----

CEGUI::Window* Editor::panelWindow(const std::string& path) const
{
    // Full paths and paths relative to the panel root both work: "Model_Position/CamPos/txtX"
    // becomes "CamPos/txtX", while "CamPos/txtX" passes unchanged.
    const std::string prefix = kPanelPrefix;
    return panelRoot->getChild(path.compare(0, prefix.size(), prefix) == 0 ? path.substr(prefix.size()) : path);
}

// A panel layout without a txtStatus window is accepted: the text is then dropped, where getChild
// would throw.
void Editor::showStatus(const std::string& text)
{
    if (panelRoot->isChild("txtStatus"))
        panelRoot->getChild("txtStatus")->setText(text);
}

// The order matters: rows are added first, then the lists are sized from their first row, and the
// handlers are subscribed last so that filling the panel triggers none of them.
void Editor::fillLists()
{
    Ogre::FileInfoListPtr meshes =
        Ogre::ResourceGroupManager::getSingleton().findResourceFileInfo("General", "*.mesh", false);
    // A folder lists its files in no particular order here: the designer gets them by name, the game's
    // models first and the helper shapes (grids, markers, the locator cube) after them.
    std::vector<std::string> meshNames;
    for (const Ogre::FileInfo& file : *meshes)
        meshNames.push_back(file.filename);
    meshNames = orderMeshList(std::move(meshNames), meshNamesInDataFolder(kDataFolder));
    for (const std::string& name : meshNames)
        addComboItem("Model_Position/AddMesh/comMeshNames", name);
    if (!meshNames.empty())
    {
        panelWindow("Model_Position/AddMesh/comMeshNames")->setText(meshNames.front());
    }
    else
    {
        // The designer can still look around and fix the resource configuration; nothing to add yet.
        logMessage("posetool: no *.mesh file in the resource group General");
        showStatus("No meshes found in the resource group General: check posetool_resources.cfg.");
    }

    auto materials = Ogre::MaterialManager::getSingleton().getResourceIterator();
    while (materials.hasMoreElements())
        addComboItem("Model_Position/frmSelectedMesh/comMaterialName", materials.getNext()->getName());

    // Every particle template the resources define, so the designer can only choose one that exists.
    auto templates = Ogre::ParticleSystemManager::getSingleton().getTemplateIterator();
    // Just the template's name is needed, so the key is read without taking the value; moveNext
    // then has to advance the iterator, or the loop would not end.
    while (templates.hasMoreElements())
    {
        addComboItem("Model_Position/frmSelectedMesh/comParticleSystem", templates.peekNextKey());
        templates.moveNext();
    }

    for (const char* name : kHardpointNames)
        addComboItem("Model_Position/comCubeMenu", name);

    for (const char* list : {"Model_Position/AddMesh/comMeshNames", "Model_Position/frmSelectedMesh/comMaterialName",
                             "Model_Position/frmSelectedMesh/comParticleSystem", "Model_Position/comCubeMenu"})
        fitDropListRows(static_cast<CEGUI::Combobox*>(panelWindow(list)), kListRows);

    subscribeEvents();
}

// The combo box is as tall as its edit box and its open list together: it is sized so the list shows
// that many rows and scrolls through the rest.
void Editor::fitDropListRows(CEGUI::Combobox* combo, int rows)
{
    // An empty list has no row to measure, so the box keeps the height it has from the layout.
    if (combo->getItemCount() == 0)
        return;
    const float row = combo->getListboxItemFromIndex(0)->getPixelSize().d_height;
    CEGUI::ComboDropList* list = combo->getDropList();
    // The part of the open list that rows cannot use, such as its border: the full height less the
    // area where items are drawn.
    const float listFrame = list->getPixelSize().d_height - list->getListRenderArea().getHeight();
    const float edit = combo->getEditbox()->getPixelSize().d_height;
    // Rounded up plus one pixel, so that fractions do not cost the last row. With an edit box of
    // 24.5, a frame of 10.2 and ten rows of 15 the sum is 184.7, which gives 186. Rows are taken
    // to be as high as the first one.
    combo->setHeight(CEGUI::UDim(0.0f, std::ceil(edit + listFrame + rows * row) + 1.0f));
}

// True when the cursor is over the root window itself and not over one of its child widgets. The
// press handlers use it to tell a click into the scene from a click on the panel.
bool Editor::mouseOverPanelBackground() const
{
    return guiSystem->getDefaultGUIContext().getWindowContainingMouse() == panelRoot;
}

// Counts whole rows by truncation: an area of 151 pixels with rows of 15 gives 10, and a partly
// visible row is not counted. An empty list gives 0 and avoids measuring a missing first row.
int Editor::visibleListRows(const std::string& windowName) const
{
    auto* combo = static_cast<CEGUI::Combobox*>(panelWindow(windowName));
    if (combo->getItemCount() == 0)
        return 0;
    const float row = combo->getListboxItemFromIndex(0)->getPixelSize().d_height;
    return static_cast<int>(combo->getDropList()->getListRenderArea().getHeight() / row);
}

void Editor::addComboItem(const std::string& windowName, const std::string& text)
{
    auto* combo = static_cast<CEGUI::Combobox*>(panelWindow(windowName));
    // The last argument is the auto-delete flag: the list owns the item from addItem on and
    // deletes it, so it must not be deleted here.
    auto* item = new CEGUI::ListboxTextItem(text, 0, nullptr, false, true);
    item->setSelectionBrushImage("TaharezLook/MultiListSelectionBrush");
    combo->addItem(item);
}

void Editor::subscribeEvents()
{
    using Handler = bool (Editor::*)(const CEGUI::EventArgs&);
    // Each connection is kept so that the destructor can disconnect it. A window path missing from
    // the layout makes getChild throw, so the layout has to contain every window named below.
    auto subscribe = [this](const char* window, const CEGUI::String& event, Handler handler) {
        connections.push_back(panelWindow(window)->subscribeEvent(event, CEGUI::Event::Subscriber(handler, this)));
    };
    // This event also fires when code changes a box with setSelected, not just on a user's click;
    // toggleFocus and mouseLook depend on that.
    const CEGUI::String& checked = CEGUI::ToggleButton::EventSelectStateChanged;
    const CEGUI::String& clicked = CEGUI::PushButton::EventClicked;
    const CEGUI::String& accepted = CEGUI::Combobox::EventListSelectionAccepted;
    const CEGUI::String& scrolled = CEGUI::Scrollbar::EventScrollPositionChanged;
    subscribe("Model_Position/CamPos/chkFocus", checked, &Editor::onFocusChanged);
    subscribe("Model_Position/CamPos/chkEnableLookAt", checked, &Editor::onLookAtChanged);
    subscribe("Model_Position/chkStars", checked, &Editor::onStarsChanged);
    subscribe("Model_Position/CamPos/chkCamLight", checked, &Editor::onCamLightChanged);
    subscribe("Model_Position/AddMesh/btnAddMain", clicked, &Editor::onAddMain);
    subscribe("Model_Position/AddMesh/btnAdd", clicked, &Editor::onAdd);
    subscribe("Model_Position/AddMesh/btnAddCube", clicked, &Editor::onAddCube);
    subscribe("Model_Position/AddMesh/btnAddLight", clicked, &Editor::onAddLight);
    subscribe("Model_Position/frmSelectedMesh/btnPsysStart", clicked, &Editor::onParticleStart);
    subscribe("Model_Position/frmSelectedMesh/btnPsysStop", clicked, &Editor::onParticleStop);
    subscribe("Model_Position/frmSelectedMesh/btnDelete", clicked, &Editor::onDelete);
    subscribe("Model_Position/CamPos/btnReSet", clicked, &Editor::onResetRig);
    subscribe("Model_Position/CamPos/btnSetOffset", clicked, &Editor::onSetOffset);
    subscribe("Model_Position/frmSelectedMesh/btnWireframe", clicked, &Editor::onWireframe);
    subscribe("Model_Position/frmSelectedMesh/btnASolid", clicked, &Editor::onSolid);
    subscribe("Model_Position/frmSubObject/btnYaw", clicked, &Editor::onSubObjectYaw);
    subscribe("Model_Position/frmSubObject/btnPitch", clicked, &Editor::onSubObjectPitch);
    subscribe("Model_Position/frmSubObject/btnRoll", clicked, &Editor::onSubObjectRoll);
    subscribe("Model_Position/frmSelectedMesh/comMaterialName", accepted, &Editor::onMaterialChosen);
    subscribe("Model_Position/frmSelectedMesh/comParticleSystem", accepted, &Editor::onParticleChosen);
    subscribe("Model_Position/comCubeMenu", accepted, &Editor::recordHardpoint);
    subscribe("Model_Position/frmSelectedMesh/scrollGrow", scrolled, &Editor::onScaleGrow);
    subscribe("Model_Position/frmSelectedMesh/scrollShrink", scrolled, &Editor::onScaleShrink);
}

// Lays 41 lines in each direction, one unit apart from -20 to 20. The node's scale enlarges the
// line mesh, not the node's own position, so the spacing stays one unit.
void Editor::createGrid()
{
    Ogre::SceneNode* root = sceneManager->getRootSceneNode();
    for (int i = -20; i <= 20; ++i)
    {
        // The index keeps entity and node names unique, as the scene manager demands:
        // "lineXent-20", "lineXent-19" and so on.
        const std::string n = std::to_string(i);
        const struct
        {
            std::string entity, node, mesh;
            Ogre::Vector3 position;
        } lines[] = {{"lineXent" + n, "lineX" + n, "LineX.mesh", Ogre::Vector3(0, 0, static_cast<float>(i))},
                     {"lineZent" + n, "lineZ" + n, "LineZ.mesh", Ogre::Vector3(static_cast<float>(i), 0, 0)}};
        for (const auto& line : lines)
        {
            Ogre::Entity* entity = sceneManager->createEntity(line.entity, line.mesh, Ogre::RGN_AUTODETECT);
            entity->setMaterialName("Model_Position/Grid", Ogre::RGN_AUTODETECT);
            entity->setCastShadows(false);
            Ogre::SceneNode* node = root->createChildSceneNode(line.node, line.position);
            node->attachObject(entity);
            node->setScale(20, 20, 20);
            // Otherwise a grid line under the cursor would compete in pickObject's smallest-volume
            // test.
            makeUnpickable(entity);
        }
    }
}

// ---- per frame ----

void Editor::frame(int x, int y, int z, double seconds)
{
    // Stored first because turning, orbiting, moving, dragging and the read-out countdown all
    // scale by it. A drag event that arrives before the next frame uses the previous frame's
    // length.
    frameSeconds = seconds;
    // The cursor follows the mouse's own position rather than adding up motions, which OIS reports after
    // the clicks of the same capture.
    if (const OIS::Mouse* mouse = OgreFramework::getSingleton().mouse)
        guiSystem->getDefaultGUIContext().injectMousePosition(static_cast<float>(mouse->getMouseState().X.abs),
                                                              static_cast<float>(mouse->getMouseState().Y.abs));
    // Look-at replaces mouse look: yawNode is turned to a fixed world point each frame, whatever
    // the rig's position.
    if (lookAt)
        yawNode->lookAt(Ogre::Vector3(0, 0, -100), Ogre::Node::TS_WORLD);
    else
        mouseLook(x, y);
    applyMoves(z);
    updateReadout();
}

void Editor::mouseLook(int x, int y)
{
    if (focus)
    {
        // setFocus clears the lookAt flag but leaves the box ticked. Unticking it here brings the
        // panel back in line, and its handler sets the flag to false again.
        static_cast<CEGUI::ToggleButton*>(panelWindow("Model_Position/CamPos/chkEnableLookAt"))->setSelected(false);
        if (mouseMode == MODE_LOOK)
            orbit(static_cast<float>(x), static_cast<float>(y));
        // Runs in every mode, since the view must keep pointing at the focused object even when
        // the mouse did not move.
        faceParent();
        return;
    }
    if (mouseMode == MODE_LOOK)
    {
        if (x != 0)
            yawRig(static_cast<float>(x));
        if (y != 0)
            pitchRig(static_cast<float>(y));
    }
}

void Editor::yawRig(float x)
{
    // The minus sign makes a mouse motion to the right turn the view right, because a positive yaw
    // about the up axis turns left.
    yawNode->yaw(Ogre::Degree(-x * static_cast<float>(frameSeconds) * rotateSpeed), Ogre::Node::TS_PARENT);
}

void Editor::pitchRig(float y)
{
    pitchNode->pitch(Ogre::Degree(-y * static_cast<float>(frameSeconds) * rotateSpeed), Ogre::Node::TS_PARENT);
    // The limit is applied to the finished orientation, after the turn, so a single large mouse
    // motion passes through it too.
    pitchNode->setOrientation(limitLookPitch(pitchNode->getOrientation()));
}

// moveVector holds one frame's movement request and is cleared even while focused. Without that,
// movement asked for during focus would be carried out once focus ends, and a single request would
// go on moving the rig.
void Editor::applyMoves(int z)
{
    applyWheel(z);
    if (!focus)
        translateRig();
    moveVector = Ogre::Vector3::ZERO;
}

void Editor::applyWheel(int z)
{
    if (focus)
    {
        // While focused the rig's parent is the focused node, so this is the distance to the
        // orbited object.
        const float d = distanceToSelected(rigNode->getParentSceneNode()->getName());
        // The step grows with distance but has a floor of 10: at distance 300 it is 30, at
        // distance 50 it is 10 rather than 5. With step 30, a wheel value of 120 and a frame of
        // 0.02 s the orbit shrinks by 72.
        const float step = std::max(0.1f * d, 10.0f);
        orbitDistance += step * static_cast<float>(-z) * static_cast<float>(frameSeconds);
        if (orbitDistance < minOrbitDistance)
            orbitDistance = minOrbitDistance;
        // Zero motion keeps the angles and puts the rig at the new distance. It happens every
        // focused frame, even with the wheel still, and faceParent must follow because orbit sets
        // the position alone.
        orbit(0, 0);
        faceParent();
        return;
    }
    // A notch is a step along the view in proportion to the model, whatever the frame's length.
    const float notches = static_cast<float>(z) / static_cast<float>(kWheelNotch);
    // The camera looks along negative z, so a positive wheel value moves forward: two notches move
    // two steps.
    if (notches != 0.0f)
        moveRig(Ogre::Vector3(0.0f, 0.0f, -wheelStepPerNotch(modelSide()) * notches));
}

// Gives the longest side of the main model at its current scale: a box of 10 x 4 x 30 at scale 2
// gives 60. The entity is looked up by its node's name, so the two must match; without a main
// model or such an entity the result is 0.
float Editor::modelSide() const
{
    if (!mainNode || !sceneManager->hasEntity(mainNode->getName()))
        return 0.0f;
    const Ogre::Vector3 size =
        sceneManager->getEntity(mainNode->getName())->getBoundingBox().getSize() * mainNode->_getDerivedScale();
    return std::max(size.x, std::max(size.y, size.z));
}

float Editor::distanceToSelected(const std::string& nodeName)
{
    // A missing node counts as far away, which gives callers a usable number instead of the
    // exception getSceneNode would throw.
    if (nodeName == kNone || !sceneManager->hasSceneNode(nodeName))
        return 10000.0f;
    return rigNode->_getDerivedPosition().distance(sceneManager->getSceneNode(nodeName)->_getDerivedPosition());
}

void Editor::translateRig()
{
    // moveVector is a speed in units per second; the frame's length turns it into a distance.
    moveRig(moveVector * static_cast<float>(frameSeconds));
}

void Editor::moveRig(const Ogre::Vector3& alongView)
{
    const Ogre::Vector3 oldPosition = rigNode->_getDerivedPosition();
    // The rig node does not carry the view direction, so the movement is first turned by yaw and
    // pitch. "Forward" therefore follows the view up and down as well.
    const Ogre::Vector3 v = (yawNode->getOrientation() * pitchNode->getOrientation()) * alongView;
    rigNode->translate(v, Ogre::Node::TS_LOCAL);
    const Ogre::Vector3 newPosition = rigNode->_getDerivedPosition();
    // The box is checked in world coordinates after the move, and the rig is written back only if
    // the clamp changed something.
    const Ogre::Vector3 kept = clampToMovementBox(oldPosition, newPosition);
    if (kept != newPosition)
        rigNode->_setDerivedPosition(kept);
}

// ---- focus ----

void Editor::setFocus(bool on)
{
    // The request is granted only for a selected node that still exists; otherwise this acts like
    // switching focus off. Callers must read focus afterwards to learn the outcome.
    focus = on && selected != kNone && sceneManager->hasSceneNode(selected);
    if (focus)
    {
        lookAt = false;
        // Attaching comes before startFocus, which takes the object's name, its size and the point
        // to look at from the rig's parent.
        attachRigTo(selected);
        startFocus();
    }
    else
    {
        detachRigToRoot();
    }
}

// When the request is refused, unticking the box fires this handler a second time with the box
// off. That nested call just detaches the rig again and ends there.
bool Editor::onFocusChanged(const CEGUI::EventArgs&)
{
    auto* box = static_cast<CEGUI::ToggleButton*>(panelWindow("Model_Position/CamPos/chkFocus"));
    const bool wanted = box->isSelected();
    setFocus(wanted);
    // Nothing to orbit: the box does not stay ticked.
    if (wanted && !focus)
        box->setSelected(false);
    return true;
}

// The box's handler does the work, and runs only when the box changes: F with nothing selected and focus
// off leaves the camera as it is.
void Editor::toggleFocus()
{
    const bool wanted = !focus && selected != kNone;
    auto* box = static_cast<CEGUI::ToggleButton*>(panelWindow("Model_Position/CamPos/chkFocus"));
    // A box that already shows the wanted state would fire no event, so the second branch calls
    // setFocus directly when just the flag differs.
    if (box->isSelected() != wanted)
        box->setSelected(wanted); // runs onFocusChanged
    else if (focus != wanted)
        setFocus(wanted);
}

void Editor::attachRigTo(const std::string& name)
{
    Ogre::SceneNode* target = sceneManager->getSceneNode(name);
    // Ogre refuses to add a node that still has a parent, so the rig is taken off the old one
    // first. Its local position now counts from the target until startFocus sets a new one.
    if (Ogre::SceneNode* parent = rigNode->getParentSceneNode())
        parent->removeChild(rigNode);
    target->addChild(rigNode);
}

// The world position is read before the parent changes and restored afterwards, so the camera
// stays where it was. The view direction does not survive: faceParent finally resets it and turns
// it towards the root node.
void Editor::detachRigToRoot()
{
    const Ogre::Vector3 position = rigNode->_getDerivedPosition();
    const Ogre::Quaternion orientation = rigNode->_getDerivedOrientation();
    if (Ogre::SceneNode* parent = rigNode->getParentSceneNode())
        parent->removeChild(rigNode);
    sceneManager->getRootSceneNode()->addChild(rigNode);
    rigNode->setPosition(position);
    rigNode->setOrientation(orientation);
    rigNode->setScale(Ogre::Vector3::UNIT_SCALE);
    faceParent();
}

void Editor::startFocus()
{
    orbitPitch = 0.0f;
    orbitYaw = 0.0f;
    minOrbitDistance = 0.1f;
    const std::string parentName = rigNode->getParentSceneNode()->getName();
    Ogre::Vector3 size(0, 0, 0);
    // Nodes without an entity of the same name leave the size at zero, and orbitStartDistance has
    // to cope with that. The size is unscaled because the rig, as a child, inherits the node's
    // scale, so orbitDistance is in the node's own units.
    if (sceneManager->hasEntity(parentName))
        size = sceneManager->getEntity(parentName)->getBoundingBox().getSize();
    orbitDistance = orbitStartDistance(size);
    orbit(0, 0);
    faceParent();
}

// Moves the rig on a sphere around its parent but leaves the view alone, so callers follow it with
// faceParent. A motion of 5 in a 0.02 s frame turns by 10 degrees.
void Editor::orbit(float x, float y)
{
    orbitPitch += y * static_cast<float>(frameSeconds) * 100.0f;
    orbitYaw += x * static_cast<float>(frameSeconds) * 100.0f;
    orbitYaw = wrapOrbitYawDegrees(orbitYaw);
    orbitPitch = clampOrbitPitchDegrees(orbitPitch);
    // Read from the right: the start point on the z axis is pitched first and then swung around
    // the up axis. With yaw 90 and pitch 0, a rig with no turn of its own lands at (orbitDistance,
    // 0, 0).
    const Ogre::Quaternion turn = rigNode->getOrientation() *
                                  Ogre::Quaternion(Ogre::Degree(orbitYaw), Ogre::Vector3::UNIT_Y) *
                                  Ogre::Quaternion(Ogre::Degree(orbitPitch), Ogre::Vector3::UNIT_X);
    rigNode->setPosition(turn * Ogre::Vector3(0, 0, orbitDistance));
}

// Splits one look direction between two nodes. The rig needs a parent here, and all three
// orientations are reset first so that no earlier turn leaks into the result.
void Editor::faceParent()
{
    rigNode->setOrientation(Ogre::Quaternion::IDENTITY);
    yawNode->setOrientation(Ogre::Quaternion::IDENTITY);
    pitchNode->setOrientation(Ogre::Quaternion::IDENTITY);
    const Ogre::Vector3 target = rigNode->getParentSceneNode()->_getDerivedPosition();

    yawNode->lookAt(target, Ogre::Node::TS_WORLD);
    // lookAt sets a complete orientation. Just its yaw is kept on this node; otherwise the pitch
    // would be held here and added again below.
    const Ogre::Radian yaw = yawNode->getOrientation().getYaw();
    yawNode->setOrientation(Ogre::Quaternion::IDENTITY);
    yawNode->yaw(yaw, Ogre::Node::TS_PARENT);

    // Must come after the yaw is set: pitchNode inherits it, so what is left to turn is the
    // up-down angle.
    pitchNode->lookAt(target, Ogre::Node::TS_WORLD);
    const Ogre::Radian pitch = pitchNode->getOrientation().getPitch();
    pitchNode->setOrientation(Ogre::Quaternion::IDENTITY);
    pitchNode->pitch(pitch, Ogre::Node::TS_PARENT);
}

// ---- mouse modes, picking and dragging ----

void Editor::setModeNormal()
{
    if (mouseMode == MODE_DRAG)
        endDrag();
    mouseMode = MODE_NORMAL;
    showArrowCursor();
}

void Editor::setModeLook()
{
    // A running drag is closed first; endDrag shows the cursor, and the lines below hide it again.
    if (mouseMode == MODE_DRAG)
        endDrag();
    mouseMode = MODE_LOOK;
    hideCursor();
}

void Editor::setModeDrag()
{
    if (mouseMode == MODE_DRAG)
        endDrag();
    mouseMode = MODE_DRAG;
    hideCursor();
}

void Editor::endDrag()
{
    // Leaving MODE_DRAG before the call is essential: setModeNormal calls endDrag while that mode
    // is set, and the two would call each other without end.
    mouseMode = MODE_NONE;
    setModeNormal();
}

void Editor::showArrowCursor()
{
    CEGUI::MouseCursor& cursor = guiSystem->getDefaultGUIContext().getMouseCursor();
    cursor.setDefaultImage("TaharezLook/MouseArrow");
    cursor.setImage("TaharezLook/MouseArrow");
    cursor.show();
}

void Editor::hideCursor()
{
    guiSystem->getDefaultGUIContext().getMouseCursor().hide();
}

// Clicks on a widget, or while another mode is active, keep the current selection. Any other click
// clears it first, so clicking empty space deselects.
void Editor::onLeftPressed()
{
    if (!mouseOverPanelBackground() || mouseMode != MODE_NORMAL)
        return;
    if (mainNode)
        mainNode->showBoundingBox(false);
    if (Ogre::SceneNode* node = selectedNode())
        node->showBoundingBox(false);
    selected = kNone;
    const std::string name = pickObject();
    // pickObject returns the name of the object, not of its node, so an object can be selected
    // only if a scene node carries the same name.
    if (name != kNone && sceneManager->hasSceneNode(name))
    {
        selected = name;
        sceneManager->getSceneNode(name)->showBoundingBox(true);
    }
    // The main model can be selected but not dragged; other objects start a drag with the same
    // click that selects them.
    if (selected != kNone && (!mainNode || selected != mainNode->getName()))
        setModeDrag();
}

// Ends the drag but keeps the object selected.
void Editor::onLeftReleased()
{
    if (mouseMode == MODE_DRAG)
        endDrag();
}

void Editor::onRightPressed()
{
    // Closes a drag in progress even when the cursor is over a widget and look mode does not
    // start.
    setModeNormal();
    if (mouseOverPanelBackground())
        setModeLook();
}

void Editor::onRightReleased()
{
    setModeNormal();
}

// Serves dragging alone; the motion for looking around reaches the rig through frame.
void Editor::onMouseMoved(float x, float y)
{
    if (mouseMode == MODE_DRAG)
        dragSelected(x, y);
}

// Prefers the smallest box over the nearest, so a small part inside or behind a large hull can be
// picked: volumes 1000 and 8 give the second. On a tie the farther hit wins, because the list is
// sorted by distance and the test is <=.
std::string Editor::pickObject()
{
    const CEGUI::Vector2f cursor = guiSystem->getDefaultGUIContext().getMouseCursor().getPosition();
    // Dividing by the window size turns pixels into the 0 to 1 range the camera expects: x 400 in
    // a window 800 wide gives 0.5.
    const Ogre::Ray ray = camera->getCameraToViewportRay(cursor.d_x / windowWidth, cursor.d_y / windowHeight);
    rayQuery->setRay(ray);
    // Also an upper limit: an object whose box has a larger volume is not picked.
    float best = 2.3423422e10f;
    std::string result = kNone;
    for (const Ogre::RaySceneQueryResultEntry& hit : rayQuery->execute())
    {
        // Ogre leaves movable null when a hit is on world geometry, which has no object to select.
        if (!hit.movable)
            continue;
        const Ogre::Vector3 size = hit.movable->getBoundingBox().getSize();
        const float volume = size.x * size.y * size.z;
        if (volume <= best)
        {
            result = hit.movable->getName();
            best = volume;
        }
    }
    return result;
}

void Editor::dragSelected(float x, float y)
{
    Ogre::SceneNode* node = selectedNode();
    if (!node)
        return;
    // Without Ctrl the object slides level, left-right and nearer or farther; with Ctrl it goes up
    // and down. Just the yaw turns the motion, so looking down does not push the object into the
    // ground. A y of -10 in a 0.02 s frame moves it 0.2 away from the viewer.
    const Ogre::Vector3 d = ctrlHeld ? Ogre::Vector3(0, -y, 0) : Ogre::Vector3(x, 0, y);
    node->translate(yawNode->_getDerivedOrientation() * d * static_cast<float>(frameSeconds),
                    Ogre::Node::TS_PARENT);
}

// ---- the read-out ----

void Editor::updateReadout()
{
    // Spares the panel from new text every frame. With an interval of 0.1 s and frames of 0.04 s
    // the countdown goes 0.06, 0.02, -0.02, and the fourth frame refreshes.
    if (readoutCountdown >= 0.0f)
    {
        readoutCountdown -= static_cast<float>(frameSeconds);
        return;
    }
    readoutCountdown = readoutInterval;
    const Ogre::Vector3 rig = rigNode->_getDerivedPosition();
    panelWindow("Model_Position/CamPos/txtX")->setText("X: " + numberText(roundUpToHundredth(rig.x)));
    panelWindow("Model_Position/CamPos/txtY")->setText("Y: " + numberText(roundUpToHundredth(rig.y)));
    panelWindow("Model_Position/CamPos/txtZ")->setText("Z: " + numberText(roundUpToHundredth(rig.z)));
    panelWindow("Model_Position/CamPos/txtSpeed")->setText("Speed: " + numberText(moveSpeed));

    CEGUI::Window* selectedFrame = panelWindow("Model_Position/frmSelectedMesh");
    CEGUI::Window* subObjectFrame = panelWindow("Model_Position/frmSubObject");
    Ogre::SceneNode* node = selectedNode();
    // Covers both no selection and a selected node that can no longer be found; neither frame has
    // anything to describe then.
    if (!node)
    {
        selectedFrame->hide();
        subObjectFrame->hide();
        return;
    }
    selectedFrame->show();
    panelWindow("Model_Position/frmSelectedMesh/txtSelectionName")->setText("Selection: " + selected);
    // Shows the x factor alone, which stands for the whole scale only while the node is scaled
    // evenly.
    panelWindow("Model_Position/frmSelectedMesh/txtScale")
        ->setText("Scale: " + numberText(roundUpToHundredth(node->getScale().x)));
    const ObjectKind kind = getObjectKind(node);
    if (kind == KIND_EXTRA_MESH || kind == KIND_LOCATOR_CUBE)
    {
        subObjectFrame->show();
        // World coordinates, so the numbers do not depend on which node the object hangs from.
        const Ogre::Vector3 at = node->_getDerivedPosition();
        panelWindow("Model_Position/frmSubObject/txtX")->setText("X: " + numberText(roundUpToHundredth(at.x)));
        panelWindow("Model_Position/frmSubObject/txtY")->setText("Y: " + numberText(roundUpToHundredth(at.y)));
        panelWindow("Model_Position/frmSubObject/txtZ")->setText("Z: " + numberText(roundUpToHundredth(at.z)));
    }
    else
    {
        subObjectFrame->hide();
    }
}

// ---- rig buttons ----

bool Editor::onLookAtChanged(const CEGUI::EventArgs&)
{
    // Copies the box's state rather than flipping the flag, so the two agree however the change
    // came about, by click or from mouseLook.
    lookAt = static_cast<CEGUI::ToggleButton*>(panelWindow("Model_Position/CamPos/chkEnableLookAt"))->isSelected();
    return true;
}

bool Editor::onResetRig(const CEGUI::EventArgs&)
{
    // The position is relative to the rig's parent: the scene's origin when the rig is free, the
    // focused object's centre otherwise. While focused, the next applyWheel puts the rig back on
    // its orbit.
    rigNode->setPosition(Ogre::Vector3::ZERO);
    offset = Ogre::Vector3::ZERO;
    faceParent();
    return true;
}

bool Editor::onSetOffset(const CEGUI::EventArgs&)
{
    // Stores the world position, which stays meaningful when the rig later changes its parent;
    // onResetRig sets it back to zero.
    offset = rigNode->_getDerivedPosition();
    return true;
}

} // namespace posetool
