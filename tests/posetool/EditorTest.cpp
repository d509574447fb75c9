// The editor at work without a window: OGRE with no render system, CEGUI on its null renderer with
// posetool's own layouts. Objects are added with the panel's buttons, picked through the centre of the
// view, and hardpoints recorded through the hardpoint menu, as a designer does.
#include "posetool/Editor.h"
#include "posetool/GameState.h"
#include "posetool/LocatorCube.h"
#include "posetool/OgreFramework.h"
#include "posetool/PoseRules.h"
#include "support/HeadlessEngine.h"

#include "common/Files.h"

#include <CEGUI/CEGUI.h>
#include <Ogre.h>
#include <OISKeyboard.h>
#include <OISMouse.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

using namespace posetool;
namespace fs = std::filesystem;

namespace {

// The mesh name also serves as the name of the main model's node and entity, which the tests look
// up.
const char* const kModel = "kvFighter.mesh";
// The middle of a 1024 x 768 view. Their quotient, 4:3, is also the camera's aspect ratio in
// SetUp().
const float kCentreX = 512.0f;
const float kCentreY = 384.0f;

// A missing file gives an empty string, just like an empty one.
std::string readWhole(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Reads the layout by its path and hands CEGUI the text. The caller must destroy the window.
CEGUI::Window* loadLayout(const std::string& file)
{
    return CEGUI::WindowManager::getSingleton().loadLayoutFromString(
        readWhole(kvtest::gameDir() + "/Media/Posetool/" + file));
}

void makeLineMesh(const char* mesh, const Ogre::Vector3& direction, Ogre::SceneManager* scene)
{
    // Meshes outlive the scene of a single test, while SetUp() runs for each one; making the same
    // name twice would fail.
    if (Ogre::MeshManager::getSingleton().resourceExists(mesh, Ogre::RGN_DEFAULT))
        return;
    Ogre::ManualObject* line = scene->createManualObject();
    line->begin("BaseWhiteNoLighting", Ogre::RenderOperation::OT_LINE_LIST, Ogre::RGN_DEFAULT);
    // From -direction to +direction: a line two units long, centred on the origin.
    line->position(-direction);
    line->position(direction);
    line->end();
    // The mesh keeps its own geometry, so the manual object can go at once.
    line->convertToMesh(mesh, Ogre::RGN_DEFAULT);
    scene->destroyManualObject(line);
}

// A keyboard whose held keys the test sets.
class HeldKeys : public OIS::Keyboard
{
public:
    HeldKeys() : OIS::Keyboard("test", true, 0, nullptr) {}
    std::set<OIS::KeyCode> held;
    std::string name;
    bool isKeyDown(OIS::KeyCode key) const override { return held.count(key) > 0; }
    // Hands out a reference to the member, so the keyboard must outlive its use.
    const std::string& getAsString(OIS::KeyCode) override { return name; }
    void copyKeyStates(char keys[256]) const override
    {
        for (int i = 0; i < 256; ++i)
            keys[i] = held.count(static_cast<OIS::KeyCode>(i)) ? 1 : 0;
    }
    void setBuffered(bool) override {}
    void capture() override {}
    OIS::Interface* queryInterface(OIS::Interface::IType) override { return nullptr; }
    void _initialize() override {}
};

class EditorTest : public ::testing::Test
{
protected:
    // Runs once for the suite. The engine and the GUI are shared by the whole program, so the
    // scheme may already be defined.
    static void SetUpTestSuite()
    {
        kvtest::HeadlessEngine::get().addGameMedia();
        kvtest::HeadlessGui::get();
        if (!CEGUI::SchemeManager::getSingleton().isDefined("kvGui"))
            CEGUI::SchemeManager::getSingleton().createFromFile("kvGui.scheme");
    }

    void SetUp() override
    {
        framework.guiSystem = CEGUI::System::getSingletonPtr();
        framework.menuRoot = loadLayout("ModelPosMenu.layout");
        framework.editorPanelRoot = loadLayout("Model_Position.layout");
        state = std::make_unique<GameState>();
        scene = kvtest::HeadlessEngine::get().createScene("posetoolEditorTest");
        state->sceneManager = scene;
        state->camera = scene->createCamera("mainCam");
        state->camera->setAspectRatio(kCentreX / kCentreY);
        makeLineMesh("LineX.mesh", Ogre::Vector3::UNIT_X, scene);
        makeLineMesh("LineZ.mesh", Ogre::Vector3::UNIT_Z, scene);
        // Made after the scene, the camera, the layouts and the line meshes, because the
        // constructor is handed the state as it stands at this point.
        state->editor = new Editor(state.get());
        // Drops records left by an earlier run, which would spoil the comparison with outputLines.
        fs::remove(outputPath());
    }

    // Takes things down in reverse: the editor while its scene and windows still exist, then the
    // scene, then the windows. The root window is cleared first so that the GUI context does not
    // keep a destroyed one.
    void TearDown() override
    {
        delete state->editor;
        state->editor = nullptr;
        kvtest::HeadlessEngine::get().destroyScene(scene);
        state.reset();
        CEGUI::System::getSingleton().getDefaultGUIContext().setRootWindow(nullptr);
        CEGUI::WindowManager::getSingleton().destroyWindow(framework.menuRoot);
        CEGUI::WindowManager::getSingleton().destroyWindow(framework.editorPanelRoot);
        // destroyWindow() merely puts windows on a list; this frees them now instead of at some
        // later GUI frame.
        CEGUI::WindowManager::getSingleton().cleanDeadPool();
        framework.guiSystem = nullptr;
        fs::remove(outputPath());
    }

    Editor& editor() { return *state->editor; }
    CEGUI::Window* panel(const std::string& path) { return framework.editorPanelRoot->getChild(path); }

    // Fires the click event straight at the button's subscribers, with no mouse involved, so the
    // button's place on screen does not matter.
    void click(const std::string& button)
    {
        CEGUI::WindowEventArgs args(panel(button));
        panel(button)->fireEvent(CEGUI::PushButton::EventClicked, args, CEGUI::PushButton::EventNamespace);
    }

    // The mesh name goes in first because the click handler has no other way to be told it. Cubes
    // and lights use the default.
    void add(const std::string& button, const std::string& mesh = kModel)
    {
        panel("AddMesh/comMeshNames")->setText(mesh);
        click(button);
    }

    // A left click in the middle of the 3D view.
    void pickAtCentre()
    {
        CEGUI::System::getSingleton().getDefaultGUIContext().injectMousePosition(kCentreX, kCentreY);
        // A rendered frame brings the objects' bounds up to date; the pick tests against them.
        scene->getRootSceneNode()->_update(true, false);
        // Press and release without a move between them, so this is a click and not a drag.
        editor().onLeftPressed();
        editor().onLeftReleased();
    }

    // Sets the text and then fires the event a choice from the list would fire. No list item is
    // selected, so the name is passed through the text alone.
    void record(const std::string& name)
    {
        auto* menu = static_cast<CEGUI::Combobox*>(panel("comCubeMenu"));
        menu->setText(name);
        CEGUI::WindowEventArgs args(menu);
        menu->fireEvent(CEGUI::Combobox::EventListSelectionAccepted, args, CEGUI::Combobox::EventNamespace);
    }

    // Needs a selection: OGRE throws for a node name it does not know, so tests check for "NONE"
    // first.
    Ogre::SceneNode* selectedNode() { return scene->getSceneNode(editor().getSelected()); }
    Ogre::SceneNode* node(const std::string& name) { return scene->getSceneNode(name); }

    static std::string outputPath() { return outputFilePath("output.txt", ""); }

    posetool::OgreFramework framework;
    std::unique_ptr<GameState> state;
    Ogre::SceneManager* scene = nullptr;
};

TEST_F(EditorTest, TheMeshListShowsTenRowsWithTheGamesModelsFirst)
{
    auto* list = static_cast<CEGUI::Combobox*>(panel("AddMesh/comMeshNames"));
    const std::set<std::string> models = meshNamesInDataFolder("Data");
    // More entries than the ten visible rows, so that the row check at the end means something.
    ASSERT_GT(list->getItemCount(), 10u);
    ASSERT_TRUE(models.count(kModel));
    std::vector<bool> isModel;
    for (size_t i = 0; i < list->getItemCount(); ++i)
        isModel.push_back(models.count(list->getListboxItemFromIndex(i)->getText().c_str()) > 0);
    // As many true as there are models, then false up to the list's length: 3 models in 12 rows
    // give three true and nine false. A missing model or a helper among the models breaks the
    // match.
    std::vector<bool> expected(models.size(), true);
    expected.resize(list->getItemCount(), false);
    EXPECT_EQ(isModel, expected) << "every model the data names, then the helpers";
    EXPECT_EQ(list->getText(), list->getListboxItemFromIndex(0)->getText());
    // Full names from the layout's root, unlike the paths panel() takes, which start below it.
    for (const char* name : {"Model_Position/AddMesh/comMeshNames", "Model_Position/frmSelectedMesh/comMaterialName",
                             "Model_Position/comCubeMenu"})
        EXPECT_EQ(editor().visibleListRows(name), 10) << name;
}

// The tool's purpose: a selected locator cube, light or extra mesh gives its own position, the main
// model or no selection the camera's; each record reaches output.txt as it is made.
TEST_F(EditorTest, ARecordTakesTheSelectionsPositionOrTheCamerasAndIsSavedAtOnce)
{
    Ogre::SceneNode* rig = editor().getRigNode();
    const Ogre::Vector3 camera(7.0f, 8.5f, 9.0f);
    // Compares the whole file with the lines in memory, so a record that is kept but not yet
    // written, or one that overwrites earlier ones, fails.
    auto expectSaved = [&](const std::string& what) {
        std::string lines;
        for (const std::string& line : editor().outputLines)
            lines += line + "\n";
        EXPECT_EQ(readWhole(outputPath()), lines) << what;
    };

    // Coordinates are rounded up to two decimals: 1.231 becomes 123.1, then 124, so 1.24; -0.004
    // becomes -0.4, then minus zero, printed as "-0". 50 gets no decimals.
    rig->setPosition(1.231f, -0.004f, 50.0f);
    record("cockpit");
    ASSERT_EQ(editor().outputLines, (std::vector<std::string>{"cockpit", " x=\"1.24\" y=\"-0\" z=\"50\"/>"}));
    expectSaved("no selection");

    add("AddMesh/btnAddMain");
    const struct
    {
        const char* button;
        const char* mesh;
        ObjectKind kind;
        Ogre::Vector3 movedTo;
        const char* hardpoint;
        const char* line;
    } objects[] = {
        {"AddMesh/btnAddCube", kModel, KIND_LOCATOR_CUBE, {2.5f, 3.0f, -60.0f}, "weapon1", " x=\"2.5\" y=\"3\" z=\"-60\"/>"},
        {"AddMesh/btnAddLight", kModel, KIND_LOCATOR_LIGHT, {-4.0f, 0.0f, -30.0f}, "weapon2", " x=\"-4\" y=\"0\" z=\"-30\"/>"},
        {"AddMesh/btnAdd", "unitCube.mesh", KIND_EXTRA_MESH, {0.0f, -12.5f, -70.0f}, "engine1",
         " x=\"0\" y=\"-12.5\" z=\"-70\"/>"},
    };
    for (const auto& object : objects)
    {
        SCOPED_TRACE(object.button);
        // Back to the origin, from where a newly added object lies at the centre of the view and
        // can be picked.
        rig->setPosition(Ogre::Vector3::ZERO);
        add(object.button, object.mesh);
        pickAtCentre();
        ASSERT_NE(editor().getSelected(), "NONE");
        ASSERT_EQ(getObjectKind(selectedNode()), object.kind);
        selectedNode()->setPosition(object.movedTo);
        // Moved after the pick to a place unlike the object's, so a record that took the camera's
        // position by mistake would show.
        rig->setPosition(camera);
        record(object.hardpoint);
        ASSERT_GE(editor().outputLines.size(), 2u);
        // A record is two lines, the hardpoint's name and then its coordinates.
        EXPECT_EQ(editor().outputLines.end()[-2], object.hardpoint);
        EXPECT_EQ(editor().outputLines.back(), object.line);
        expectSaved(object.hardpoint);
        // Removed so that the next pick cannot hit it, and the last one below reaches the main
        // model.
        editor().deleteSelected();
    }

    rig->setPosition(Ogre::Vector3::ZERO);
    pickAtCentre();
    ASSERT_EQ(editor().getSelected(), kModel);
    rig->setPosition(camera);
    record("chase");
    EXPECT_EQ(editor().outputLines.back(), " x=\"7\" y=\"8.5\" z=\"9\"/>") << "the main model gives the camera's";
    expectSaved("main model");
    // Five records of two lines: one without a selection, three objects and one with the main
    // model.
    EXPECT_EQ(editor().outputLines.size(), 10u);
}

TEST_F(EditorTest, AddingTheMainModelTwiceLeavesOne)
{
    // Counts the root's children by kind; each comparison adds 0 or 1.
    auto mainModels = [&] {
        int count = 0;
        for (Ogre::Node* child : scene->getRootSceneNode()->getChildren())
            count += getObjectKind(static_cast<Ogre::SceneNode*>(child)) == KIND_MAIN_MODEL;
        return count;
    };
    add("AddMesh/btnAddMain");
    add("AddMesh/btnAddMain");
    EXPECT_EQ(mainModels(), 1);
    ASSERT_NE(editor().getMainNode(), nullptr);
    EXPECT_EQ(editor().getMainNode()->getName(), kModel);

    pickAtCentre();
    ASSERT_EQ(editor().getSelected(), kModel);
    // A different mesh this time, so the replacement gets a new name and the old node and entity
    // must both be gone. The selection is held by name, and the old name would no longer find a
    // node.
    add("AddMesh/btnAddMain", "kvCorvette.mesh");
    EXPECT_EQ(mainModels(), 1);
    EXPECT_FALSE(scene->hasSceneNode(kModel));
    EXPECT_FALSE(scene->hasEntity(kModel));
    EXPECT_EQ(editor().getSelected(), "NONE") << "the replaced model was selected";
}

TEST_F(EditorTest, FWithNothingSelectedLeavesTheCameraAsItIs)
{
    Ogre::SceneNode* rig = editor().getRigNode();
    auto* focusBox = static_cast<CEGUI::ToggleButton*>(panel("CamPos/chkFocus"));
    // Off the origin to the side and above it, so a turn toward the origin would change both yaw
    // and pitch.
    rig->setPosition(30.0f, 5.0f, 0.0f);
    editor().toggleFocus();
    EXPECT_EQ(node("yawNode")->getOrientation(), Ogre::Quaternion::IDENTITY) << "turned toward the origin";
    EXPECT_EQ(node("pitchNode")->getOrientation(), Ogre::Quaternion::IDENTITY);
    EXPECT_FALSE(focusBox->isSelected());

    // With a selection F still orbits it, and a second F lets go.
    rig->setPosition(Ogre::Vector3::ZERO);
    add("AddMesh/btnAddCube");
    pickAtCentre();
    ASSERT_NE(editor().getSelected(), "NONE");
    editor().toggleFocus();
    EXPECT_TRUE(focusBox->isSelected());
    // Focus works by hanging the camera rig under the selected node; letting go puts it back under
    // the root.
    EXPECT_EQ(rig->getParentSceneNode(), selectedNode());
    editor().toggleFocus();
    EXPECT_FALSE(focusBox->isSelected());
    EXPECT_EQ(rig->getParentSceneNode(), scene->getRootSceneNode());
}

// Every held key of the table acts on every key press, whichever key the press reports.
TEST_F(EditorTest, EveryHeldKeyOfTheTableActsOnAKeyPress)
{
    HeldKeys keys;
    state->keyboard = &keys;
    // Adds the key to the held ones and then reports it, as a real keyboard would. Earlier keys
    // stay held until the set is emptied.
    auto press = [&](OIS::KeyCode key) {
        keys.held.insert(key);
        state->keyPressed(OIS::KeyEvent(&keys, key, 0));
    };
    press(OIS::KC_EQUALS);
    EXPECT_FLOAT_EQ(editor().moveSpeed, 2.0f);
    // W does not change the speed itself; the "=" still held adds its step of 1 again, from 2 to
    // 3.
    press(OIS::KC_W);
    EXPECT_FLOAT_EQ(editor().moveSpeed, 3.0f) << "= still held";
    // Both act on this press, +1 and -1, so the speed stays at 3. With "-" alone, next, it drops
    // to 2.
    press(OIS::KC_MINUS);
    EXPECT_FLOAT_EQ(editor().moveSpeed, 3.0f) << "- and = both held";
    keys.held = {};
    press(OIS::KC_MINUS);
    EXPECT_FLOAT_EQ(editor().moveSpeed, 2.0f);
    // The keyboard is local to this test while the state lives on until TearDown(), so the pointer
    // is cleared.
    state->keyboard = nullptr;
}

// One notch of the wheel over the view moves the camera a tenth of the model, however long the frame;
// over a widget the wheel is the GUI's.
TEST_F(EditorTest, AWheelNotchMovesTheCameraInProportionToTheModel)
{
    Ogre::SceneNode* rig = editor().getRigNode();
    editor().frame(0, 0, kWheelNotch, 0.044);
    EXPECT_NEAR(rig->getPosition().z, -0.1f * kGridSide, 1e-3f) << "no model: the grid gives the scale";
    // Two notches back from -0.1 end at +0.1 of the grid. The frame time differs from the first
    // call, so a move scaled by time would miss one of the values.
    editor().frame(0, 0, -2 * kWheelNotch, 0.01);
    EXPECT_NEAR(rig->getPosition().z, 0.1f * kGridSide, 1e-3f);

    add("AddMesh/btnAddMain");
    const Ogre::Vector3 size = scene->getEntity(kModel)->getBoundingBox().getSize();
    // The longest side of the model's bounding box takes over as the scale; three notches then
    // move 0.3 of it. The tolerance grows with it too.
    const float side = std::max(size.x, std::max(size.y, size.z));
    rig->setPosition(Ogre::Vector3::ZERO);
    editor().frame(0, 0, 3 * kWheelNotch, 0.1);
    EXPECT_NEAR(rig->getPosition().z, -0.3f * side, 1e-3f * side);

    OIS::MouseState mouse;
    mouse.Z.rel = kWheelNotch;
    mouse.X.abs = static_cast<int>(kCentreX);
    mouse.Y.abs = static_cast<int>(kCentreY);
    state->mouseMoved(OIS::MouseEvent(nullptr, mouse));
    EXPECT_EQ(state->mouseZ, kWheelNotch) << "over the view the wheel is the camera's";
    const CEGUI::Rectf list = panel("AddMesh/comMeshNames")->getUnclippedOuterRect().get();
    // A point just inside the box's top left corner, in pixels.
    mouse.X.abs = static_cast<int>(list.getPosition().d_x + 20.0f);
    mouse.Y.abs = static_cast<int>(list.getPosition().d_y + 8.0f);
    state->mouseMoved(OIS::MouseEvent(nullptr, mouse));
    // Must be reset and not just left alone: it still held a notch from the event before.
    EXPECT_EQ(state->mouseZ, 0) << "over the mesh list the wheel is the list's";
}

} // namespace
