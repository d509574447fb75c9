// The battle editor's controller and panels, driven through the real state: picking, removing,
// duplicating, the start checks and Play, saving under a typed name.
#include "InstantEditorFixture.h"

#include <CEGUI/CEGUI.h>
#include <OgreCamera.h>
#include <OgreEntity.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>

#include <filesystem>
#include <fstream>

#include "common/GuiFunctions.h"
#include "common/StringId.h"
#include "frontend/EditorObject.h"
#include "game/MapCam.h"

namespace fs = std::filesystem;
using editortest::InstantEditorFixture;

namespace {

const char* const TooCloseMessage =
    "Can't start: at least two objects are too close to each other. Check map for red objects.";
const char* const NoShipMessage = "Can't start: need at least one ship for you to command.";

std::string fileText(const fs::path& path)
{
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

int occurrences(const std::string& text, const std::string& part)
{
    int count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

class InstantEditorTest : public InstantEditorFixture
{
protected:
    void SetUp() override
    {
        InstantEditorFixture::SetUp();
        enterEditor();
    }

    fs::path autoSave() const { return fs::path(scratch.path()) / "lastBattleAutoSave.xml"; }

    // The camera drawn far back over the centre, so objects far apart are all on screen.
    void viewFromAfar()
    {
        runFrames(60);
        editor().getCamera()->setMaxDistance(20000.0f);
        editor().getCamera()->setDistance(6000.0f);
        runFrames(1);
    }
    void select(std::initializer_list<Object*> chosen)
    {
        editor().deselectAll();
        for (Object* object : chosen)
            editor().addToSelection(object);
    }
    // A right click without a drag on the object, or on empty space for none.
    void rightClick(const Object* on)
    {
        editor().rightPressed();
        if (on)
            pointAtObject(on);
        else
            pointAt(0.6f, 0.06f);
        editor().rightReleased();
    }
};

// Whichever of the two is nearer, the ship's small box wins over the planet's large one.
TEST_F(InstantEditorTest, ARayThroughAShipAndAPlanetPicksTheShip)
{
    runFrames(2);
    Ogre::Camera* view = editor().getCamera()->getCamera();
    const Ogre::Ray ray = view->getCameraToViewportRay(0.3f, 0.6f); // off the light object in the centre
    const struct
    {
        float shipDistance;
        float planetDistance;
    } cases[] = {{150.0f, 2500.0f}, {4000.0f, 1500.0f}};
    for (const auto& placement : cases)
    {
        SCOPED_TRACE(placement.shipDistance);
        editor().clearMap();
        Object* ship = place("kvFighter", ray.getPoint(placement.shipDistance));
        Object* planet = place("planetRock", ray.getPoint(placement.planetDistance));
        ASSERT_TRUE(ship && planet);
        // What rendering a frame would do: the scene's bounds follow the nodes.
        editor().getSceneManager()->getRootSceneNode()->_update(true, false);
        pointAt(0.3f, 0.6f);
        EXPECT_EQ(editor().pickObject(), ship);
    }
}

// Stations link only to a base of their own side (either of the two selected), ships to anything but a
// sun; a right click on empty space drops the links of the whole selection.
TEST_F(InstantEditorTest, RightClicksLinkByTheEditorsRules)
{
    viewFromAfar();
    const int player = hashString("player");
    Object* base = place("kvAsteroidBase", Ogre::Vector3(-1500, 0, 0));
    auto* station = dynamic_cast<Station_Object*>(place("kvDefenseStation", Ogre::Vector3(1500, 0, 0)));
    Object* enemyBase = place("kvAsteroidBase", Ogre::Vector3(0, 0, 1500));
    Object* sun = place("sunWhite", Ogre::Vector3(0, 0, -1500));
    auto* ship = dynamic_cast<Ship_Object*>(place("kvFighter", Ogre::Vector3(800, 0, 800)));
    ASSERT_TRUE(base && station && enemyBase && sun && ship);
    base->setFaction(player);
    station->setFaction(player);
    enemyBase->setFaction(hashString("pirates"));

    select({station});
    rightClick(enemyBase);
    EXPECT_EQ(station->parent, nullptr) << "a base of another side";
    rightClick(base);
    EXPECT_EQ(station->parent, base);
    rightClick(nullptr);
    EXPECT_EQ(station->parent, nullptr);
    select({base});
    rightClick(station);
    EXPECT_EQ(station->parent, base) << "the base selected, the station clicked";

    select({ship});
    rightClick(sun);
    EXPECT_EQ(ship->target, nullptr) << "a sun";
    rightClick(enemyBase);
    EXPECT_EQ(ship->target, enemyBase);

    select({ship, station});
    rightClick(nullptr);
    EXPECT_EQ(ship->target, nullptr);
    EXPECT_EQ(station->parent, nullptr);
    EXPECT_EQ(editor().getMode(), EDITOR_IDLE);
}

// Shift-click on a selected object takes only it out; a plain rectangle replaces the selection, a Shift
// rectangle adds to it.
TEST_F(InstantEditorTest, ClicksAndRectanglesSelectAsShiftSays)
{
    viewFromAfar();
    Object* left = place("kvFighter", Ogre::Vector3(-1000, 0, 0));
    Object* middle = place("kvFighter", Ogre::Vector3(0, 0, 1000));
    Object* right = place("kvFighter", Ogre::Vector3(1000, 0, 0));
    ASSERT_TRUE(left && middle && right);
    const auto click = [&](const Object* on) {
        pointAtObject(on);
        editor().leftPressed();
        editor().leftReleased();
    };
    // A rectangle from empty space round the object.
    const auto rectangleAround = [&](const Object* on) {
        pointAtObject(on);
        editor().pickObject(); // reads the cursor's place
        const Ogre::Vector2 at = editor().getRectEnd();
        pointAt(at.x - 0.06f, at.y - 0.06f);
        editor().leftPressed();
        ASSERT_EQ(editor().getMode(), EDITOR_RECTANGLE);
        editor().mouseMoved(at.x + 0.06f, at.y + 0.06f, 0, 0, 0);
        editor().leftReleased();
    };

    click(left);
    editor().setShiftDown(true);
    click(middle);
    click(right);
    EXPECT_EQ(editor().getSelection(), (std::vector<Object*>{left, middle, right}));
    click(middle);
    EXPECT_EQ(editor().getSelection(), (std::vector<Object*>{left, right}));
    EXPECT_FALSE(middle->selected);

    editor().setShiftDown(false);
    rectangleAround(middle);
    EXPECT_EQ(editor().getSelection(), (std::vector<Object*>{middle}));
    EXPECT_FALSE(left->selected);
    editor().setShiftDown(true);
    rectangleAround(left);
    EXPECT_EQ(editor().getSelection(), (std::vector<Object*>{middle, left}));
}

// The starting-ship box shows for one ship of the player's side; a side chosen for the selection leaves a
// sun as it was and takes the start from a ship that leaves the player's side.
TEST_F(InstantEditorTest, TheSidePanelSetsTheStartAndTheSideOfAllButSuns)
{
    auto* ship = dynamic_cast<Ship_Object*>(place("kvCarrier", Ogre::Vector3(0, 0, -3000)));
    auto* other = dynamic_cast<Ship_Object*>(place("kvCarrier", Ogre::Vector3(0, 0, 3000)));
    Object* sun = place("sunWhite", Ogre::Vector3(4000, 0, 0));
    ASSERT_TRUE(ship && other && sun);
    const int sunSide = sun->faction;
    other->setPlayerShip(true);

    select({ship});
    editor().updateSelectionInfo();
    ASSERT_TRUE(visible("InstantEditor/SelectedObjects/chkStartingShip"));
    setCheckboxSelected("InstantEditor/SelectedObjects/chkStartingShip", true);
    CEGUI::Window* check = findWindow("InstantEditor/SelectedObjects/chkStartingShip");
    CEGUI::MouseEventArgs clicked(check);
    check->fireEvent(CEGUI::Window::EventMouseClick, clicked, CEGUI::Window::EventNamespace);
    EXPECT_TRUE(ship->bPlayerShip);
    EXPECT_FALSE(other->bPlayerShip) << "one starting ship at a time";

    select({ship, sun});
    editor().updateSelectionInfo();
    EXPECT_FALSE(visible("InstantEditor/SelectedObjects/chkStartingShip"));
    EXPECT_EQ(text("InstantEditor/SelectedObjects"), "Selected 2 objects:");
    auto* side = dynamic_cast<CEGUI::Combobox*>(findWindow("InstantEditor/SelectedObjects/comSide"));
    ASSERT_NE(side, nullptr);
    CEGUI::ListboxItem* pirates = side->findItemWithText("Pirate", nullptr);
    ASSERT_NE(pirates, nullptr);
    side->setItemSelectState(pirates, true);
    CEGUI::WindowEventArgs accepted(side);
    side->fireEvent(CEGUI::Combobox::EventListSelectionAccepted, accepted, CEGUI::Combobox::EventNamespace);
    EXPECT_EQ(ship->faction, hashString("pirates"));
    EXPECT_FALSE(ship->bPlayerShip);
    EXPECT_EQ(sun->faction, sunSide);
}

// The too-close check comes first: a map without any player ship still hears about its red objects.
TEST_F(InstantEditorTest, PlayRefusesARedMapBeforeLookingForTheShips)
{
    place("kvCorvette", Ogre::Vector3(0, 0, -2000));
    place("kvCorvette", Ogre::Vector3(0, 0, -2000));
    runFrames(1);
    ASSERT_FALSE(editor().getObjects().front()->placementOk) << "two ships at one point overlap";

    click("InstantEditor/Objects/btnPlay");
    EXPECT_EQ(editor().getMessage(), TooCloseMessage);
    EXPECT_TRUE(visible("InstantEditor/txtMessage"));
    EXPECT_FALSE(state->isPlayRequested());
    EXPECT_FALSE(fs::exists(autoSave()));
}

TEST_F(InstantEditorTest, PlayRefusesAMapWithoutAShipOfThePlayersSide)
{
    place("kvCorvette", Ogre::Vector3(0, 0, -3000)); // pirates
    place("kvDestroyer", Ogre::Vector3(3000, 0, 0)); // syndicate
    runFrames(1);
    click("InstantEditor/Objects/btnPlay");
    EXPECT_EQ(editor().getMessage(), NoShipMessage);
    EXPECT_FALSE(state->isPlayRequested());
    EXPECT_FALSE(fs::exists(autoSave()));
    runFrames(1);
    EXPECT_TRUE(editorRunning());
}

// With no starting ship chosen the first player ship in the list becomes it, in the file too, and the
// game starts from that file on the next frame.
TEST_F(InstantEditorTest, PlayGivesTheFirstPlayerShipTheStartAndStartsTheWrittenMapNextFrame)
{
    place("kvCorvette", Ogre::Vector3(-3000, 0, 0));
    auto* first = dynamic_cast<Ship_Object*>(place("kvCarrier", Ogre::Vector3(0, 0, -3000)));
    auto* second = dynamic_cast<Ship_Object*>(place("kvCarrier", Ogre::Vector3(3000, 0, 0)));
    ASSERT_TRUE(first && second);
    runFrames(1);

    click("InstantEditor/Objects/btnPlay");
    EXPECT_TRUE(first->bPlayerShip);
    EXPECT_FALSE(second->bPlayerShip);
    ASSERT_TRUE(fs::exists(autoSave()));
    const std::string written = fileText(autoSave());
    EXPECT_EQ(occurrences(written, "<bPlayerShip attr1=\"1\""), 1) << written;
    EXPECT_LT(written.find("bPlayerShip"), written.find(second->name)) << "the flag belongs to the first ship";
    EXPECT_EQ(framework.launchWorldFile, "lastBattleAutoSave");

    EXPECT_TRUE(editorRunning());
    runFrames(1);
    EXPECT_EQ(stack.top(), &game);
    EXPECT_EQ(game.enters, 1);
    EXPECT_EQ(game.launchMode, LAUNCH_CUSTOM_BATTLE);
    EXPECT_EQ(game.worldFile, "lastBattleAutoSave");
    EXPECT_EQ(state->getEditor(), nullptr);
    // The menu stays below the game: leaving the game returns there, not to the editor.
    stack.popAppState();
    EXPECT_EQ(stack.top(), &menu);
}

// A map that cannot be written never starts: the game would load an older "lastBattleAutoSave" or none.
TEST_F(InstantEditorTest, PlayStartsNothingWhenTheMapCannotBeWritten)
{
    stack.popAppState();
    std::ofstream(fs::path(scratch.path()) / "blocker") << "a file where the folder should be";
    useCustomBattleFolder(scratch.path() + "/blocker/CustomBattle");
    enterEditor();
    place("kvCarrier", Ogre::Vector3(0, 0, -3000));
    runFrames(1);
    click("InstantEditor/Objects/btnPlay");
    EXPECT_FALSE(state->isPlayRequested());
    EXPECT_NE(editor().getMessage().find("could not be saved"), std::string::npos) << editor().getMessage();
    runFrames(1);
    EXPECT_TRUE(editorRunning());
    EXPECT_EQ(game.enters, 0);
}

// Copies go round six offsets of three box sizes, turned by the source's orientation, and look selected
// only when they join the selection.
TEST_F(InstantEditorTest, DuplicatesGoRoundTheSixOffsetsAndLookSelectedOnlyWhenSelected)
{
    Object* source = place("kvFighter", Ogre::Vector3(100, 0, 0));
    ASSERT_NE(source, nullptr);
    editor().addToSelection(source);
    editor().updateSelectionInfo();
    const Ogre::Vector3 size = source->entity->getBoundingBox().getSize();
    const Ogre::Vector3 offsets[] = {{3 * size.x, 0, 0},  {0, -3 * size.y, 0}, {-3 * size.x, 0, 0}, {0, 3 * size.y, 0},
                                     {0, 0, -3 * size.z}, {0, 0, 3 * size.z},  {3 * size.x, 0, 0}};
    for (int copy = 0; copy < 7; ++copy)
    {
        SCOPED_TRACE(copy);
        click("InstantEditor/SelectedObjects/btnDuplicate");
        ASSERT_EQ(editor().getObjects().size(), static_cast<std::size_t>(copy + 2));
        Object* made = editor().getObjects().back();
        EXPECT_TRUE(made->getPosition().positionEquals(Ogre::Vector3(100, 0, 0) + offsets[copy], 0.01f))
            << made->getPosition();
        EXPECT_EQ(made->faction, source->faction);
        EXPECT_FALSE(made->selected);
        EXPECT_EQ(made->marker, nullptr);
    }
    EXPECT_EQ(editor().getSelection().size(), 1u);

    setCheckboxSelected("InstantEditor/SelectedObjects/chkPreserveOnDup", true);
    click("InstantEditor/SelectedObjects/btnDuplicate");
    Object* kept = editor().getObjects().back();
    EXPECT_TRUE(kept->selected);
    EXPECT_NE(kept->marker, nullptr);
    ASSERT_EQ(editor().getSelection().size(), 2u);
    EXPECT_EQ(editor().getSelection()[1], kept);
}

TEST_F(InstantEditorTest, ASunAndAGateAreNotDuplicated)
{
    for (const char* kind : {"sunWhite", "gate"})
    {
        editor().clearMap();
        editor().addToSelection(place(kind, Ogre::Vector3(0, 0, 0)));
        click("InstantEditor/SelectedObjects/btnDuplicate");
        EXPECT_EQ(editor().getObjects().size(), 1u) << kind;
    }
}

// A removed sun leaves the scene, so the ship it overlapped is no longer red; the light object, selected
// with it, stays.
TEST_F(InstantEditorTest, RemovingASunDeletesItButNeverTheLight)
{
    Object* sun = place("sunWhite", Ogre::Vector3(2000, 0, 0));
    Object* ship = place("kvFighter", Ogre::Vector3(2000, 0, 0));
    ASSERT_TRUE(sun && ship);
    const std::string sunEntity = sun->entity->getName();
    runFrames(1);
    ASSERT_FALSE(ship->placementOk);

    // The camera flies to the sun (F), and must let go of it when it goes.
    editor().addToSelection(sun);
    press(OIS::KC_F);
    runFrames(2);
    ASSERT_TRUE(editor().getCamera()->getFocusNode() == sun->node || editor().getCamera()->getParentNode() == sun->node);
    editor().addToSelection(editor().getLightObject());
    press(OIS::KC_DELETE);
    EXPECT_EQ(editor().getObjects().size(), 1u);
    EXPECT_FALSE(editor().getSceneManager()->hasEntity(sunEntity));
    ASSERT_NE(editor().getLightObject(), nullptr);
    EXPECT_TRUE(editor().getSceneManager()->hasEntity(editor().getLightObject()->entity->getName()));
    EXPECT_EQ(editor().getMessage(), "1 object(s) removed...");
    EXPECT_TRUE(editor().getSelection().empty());
    runFrames(1);
    EXPECT_TRUE(ship->placementOk);
}

// The typed name becomes a file name: anything but letters, digits, spaces, '-' and '_' is refused with
// a message and writes nothing.
TEST_F(InstantEditorTest, SaveTakesOnlySafeNames)
{
    place("kvCarrier", Ogre::Vector3(0, 0, 0));
    click("InstantEditor/Objects/btnSave");
    const std::string refused[] = {"../outside", "a/b", "back\\slash", "map.xml", "   ", "new\nline",
                                   std::string(65, 'x')};
    for (const std::string& name : refused)
    {
        SCOPED_TRACE(name);
        setWindowText("InstantEditor/Save/edtSaveFileName", name);
        click("InstantEditor/Save/btnSave");
        EXPECT_NE(editor().getMessage().find("Can't save"), std::string::npos);
        EXPECT_TRUE(fs::is_empty(scratch.path()));
        editor().showMessage("");
    }
    EXPECT_FALSE(fs::exists(fs::path(scratch.path()).parent_path() / "outside.xml"));

    setWindowText("InstantEditor/Save/edtSaveFileName", "Raid on Kelvar-2_b");
    click("InstantEditor/Save/btnSave");
    EXPECT_TRUE(fs::exists(fs::path(scratch.path()) / "Raid on Kelvar-2_b.xml"));
    EXPECT_TRUE(visible("InstantEditor/Save")) << "the dialog stays open after saving";
    auto* list = dynamic_cast<CEGUI::Listbox*>(findWindow("InstantEditor/Save/lstSaveGames"));
    ASSERT_NE(list, nullptr);
    EXPECT_NE(list->findItemWithText("Raid on Kelvar-2_b", nullptr), nullptr);
}

} // namespace

// The light object overlaps like any placed object, so what is added at the start, where the view's centre
// meets the ground at the light, turns red and drifts clear of it by itself; the light, the map's light
// position, stays where it is.
TEST_F(InstantEditorTest, AnObjectAddedAtTheLightDriftsClearAndTheLightStays)
{
    runFrames(2);
    for (const char* kind : {"kvFighter", "kvAsteroidBase"})
    {
        SCOPED_TRACE(kind);
        Object* added = editor().createObject(definition(kind));
        ASSERT_NE(added, nullptr);
        runFrames(1);
        EXPECT_FALSE(added->placementOk);
        EXPECT_FALSE(editor().getLightObject()->placementOk);
        for (int frame = 0; frame < 1000 && !added->placementOk; ++frame)
            runFrames(1);
        EXPECT_TRUE(added->placementOk);
        EXPECT_TRUE(editor().getLightObject()->placementOk);
        EXPECT_GT(added->getPosition().length(), 1.0f);
        EXPECT_EQ(editor().getLightObject()->getPosition(), Ogre::Vector3::ZERO);
        runFrames(10);
        EXPECT_TRUE(added->placementOk) << "it stops once clear";
        editor().clearMap();
    }
}
