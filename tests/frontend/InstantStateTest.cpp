// The battle editor's state: entering and leaving, its dialogs' keys, the texture filtering cycle and the
// screenshots' names.
#include "InstantEditorFixture.h"

#include <CEGUI/CEGUI.h>
#include <OgreMaterialManager.h>
#include <OgreEntity.h>
#include <OgreRoot.h>
#include <OgreSceneManager.h>
#include <OgreSubEntity.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "common/GuiFunctions.h"
#include "common/Livery.h"
#include "common/StringId.h"
#include "data/AsteroidDefinition.h"
#include "data/DefinitionManager.h"
#include "data/FactionDefinition.h"
#include "data/ShipDefinition.h"
#include "frontend/EditorObject.h"

namespace fs = std::filesystem;
using editortest::InstantEditorFixture;

namespace {

class InstantStateTest : public InstantEditorFixture
{
};

TEST_F(InstantStateTest, TheLayoutsHoldEveryWindowTheEditorUses)
{
    enterEditor();
    // A plain EXPECT in the loop lets one run report each missing window by name instead of
    // stopping at the first.
    for (const char* name :
         {"InstantEditor/txtMessage", "InstantEditor/txtMouseOver", "InstantEditor/txtShipCount",
          "InstantEditor/multiHelp", "InstantEditor/Objects/btnResetClear", "InstantEditor/Objects/btnResetCamera",
          "InstantEditor/Objects/btnHelp", "InstantEditor/Objects/btnExit", "InstantEditor/Objects/btnPlay",
          "InstantEditor/Objects/btnSave", "InstantEditor/Objects/btnLoad", "InstantEditor/Objects/Tabs/Bases/ListBox",
          "InstantEditor/Objects/Tabs/Stations/ListBox", "InstantEditor/Objects/Tabs/Ships/ListBox",
          "InstantEditor/Objects/Tabs/Other/ListBox", "InstantEditor/ObjectInfo/rttImage",
          "InstantEditor/ObjectInfo/multiDesc", "InstantEditor/ObjectInfo/btnAdd",
          "InstantEditor/SelectedObjects/comSide", "InstantEditor/SelectedObjects/chkStartingShip",
          "InstantEditor/SelectedObjects/chkPreserveOnDup", "InstantEditor/SelectedObjects/btnDuplicate",
          "InstantEditor/SelectedObjects/btnRemove", "InstantEditor/SelectedObjects/btnMoveApart",
          "InstantEditor/Save/edtSaveFileName", "InstantEditor/Save/lstSaveGames", "InstantEditor/Save/btnSave",
          "InstantEditor/Save/btnCancel", "InstantEditor/Load/lstLoadGames", "InstantEditor/Load/btnLoad",
          "InstantEditor/Load/btnCancel", "InstantEditor/Exit/btnYes", "InstantEditor/Exit/btnNo",
          "MoveObject/txtDistanceMsg", "MoveObject/txtPhysicsMsg"})
        EXPECT_NE(findWindow(name), nullptr) << name;
    // The tabs list every shown definition of their kinds; an empty map counts no ships.
    auto* ships = dynamic_cast<CEGUI::Listbox*>(findWindow("InstantEditor/Objects/Tabs/Ships/ListBox"));
    // The cast gives null both for a missing window and for one that is not a Listbox, and the
    // next line dereferences it.
    ASSERT_NE(ships, nullptr);
    EXPECT_GT(ships->getItemCount(), 5u);
    runFrames(1);
    EXPECT_EQ(text("InstantEditor/txtShipCount"), "Ship Count - no ships...");
    EXPECT_TRUE(visible("InstantEditor/Objects"));
    EXPECT_FALSE(visible("InstantEditor/ObjectInfo"));
    EXPECT_FALSE(visible("InstantEditor/SelectedObjects"));
}

// A hull chosen in the lists turns in the preview in the livery of the side it comes with; a rock keeps its own
// material.
TEST_F(InstantStateTest, ThePreviewShowsAChosenHullInItsSidesLivery)
{
    enterEditor();
    const DefinitionManager& definitions = *DefinitionManager::getSingletonPtr();
    struct Case
    {
        const char* list;
        const ObjectDefinition* definition;
        std::string material;
    };
    const ShipDefinition* corvette = definitions.getShip(hashString("kvCorvette"));
    const AsteroidDefinition* rock = definitions.getAsteroid(hashString("asteroidLarge"));
    // Both pointers are dereferenced while the table below is built, so a missing definition has
    // to end the test here.
    ASSERT_TRUE(corvette && rock);
    const Case cases[] = {{"InstantEditor/Objects/Tabs/Ships/ListBox", corvette,
                           liveryMaterialName(corvette->materialName, definitions.getFaction(corvette->faction)->factionID)},
                          {"InstantEditor/Objects/Tabs/Other/ListBox", rock, rock->materialName}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.definition->objectID);
        auto* list = dynamic_cast<CEGUI::Listbox*>(findWindow(c.list));
        ASSERT_NE(list, nullptr);
        CEGUI::ListboxItem* row = nullptr;
        // The row is found by the definition's address in its user data, not by its caption; the
        // !row condition ends the search at the first match.
        for (size_t i = 0; i < list->getItemCount() && !row; ++i)
            if (list->getListboxItemFromIndex(i)->getUserData() == c.definition)
                row = list->getListboxItemFromIndex(i);
        ASSERT_NE(row, nullptr);
        // With nothing selected beforehand, selecting the row is a real change, which is what
        // makes the list report a new selection.
        list->clearAllSelections();
        list->setItemSelectState(row, true);
        Ogre::SceneManager* preview = framework.root->getSceneManager("RTTSceneMgr");
        // getEntity throws on an unknown name, hence the check first. Both cases use the name
        // "rttObject", so on the second pass only the material shows that the rock has taken the
        // corvette's place.
        ASSERT_TRUE(preview->hasEntity("rttObject"));
        EXPECT_EQ(preview->getEntity("rttObject")->getSubEntity(0)->getMaterialName(), c.material);
    }
}

// Escape means two things in turn: with the save dialog open it only closes that dialog, and with
// none open it raises the exit question. Confirming does not leave at once; the state change waits
// for the next frame.
TEST_F(InstantStateTest, EscapeClosesTheSaveDialogThenAsksToLeaveAndYesReturnsToTheMenuOnTheNextFrame)
{
    enterEditor();
    click("InstantEditor/Objects/btnSave");
    ASSERT_TRUE(visible("InstantEditor/Save"));
    ASSERT_TRUE(editor().isDialogOpen());

    press(OIS::KC_ESCAPE);
    EXPECT_FALSE(visible("InstantEditor/Save"));
    EXPECT_FALSE(visible("InstantEditor/Exit"));
    EXPECT_TRUE(visible("InstantEditor/Objects"));
    EXPECT_FALSE(editor().isDialogOpen());

    press(OIS::KC_ESCAPE);
    EXPECT_TRUE(visible("InstantEditor/Exit"));
    EXPECT_FALSE(visible("InstantEditor/Objects"));
    EXPECT_TRUE(editor().isDialogOpen());

    click("InstantEditor/Exit/btnYes");
    EXPECT_TRUE(editorRunning()) << "the editor leaves on the next frame, not inside the click";
    runFrames(1);
    // One resume and no entry into the game: the menu stayed on the stack beneath the editor and
    // is uncovered again, and leaving does not enter the game state.
    EXPECT_EQ(stack.top(), &menu);
    EXPECT_EQ(menu.resumes, 1);
    EXPECT_EQ(game.enters, 0);
    EXPECT_EQ(state->getEditor(), nullptr);
    // Ogre refuses a second scene manager of the same name, so one left behind would break the
    // next visit.
    EXPECT_FALSE(framework.root->hasSceneManager("InstantSceneMgr"));
    EXPECT_FALSE(framework.root->hasSceneManager("RTTSceneMgr"));
}

// Each visit builds its scene, preview scene and editor anew and takes them all down again.
TEST_F(InstantStateTest, TheEditorCanBeEnteredAndLeftTwiceInOneRun)
{
    for (int visit = 0; visit < 2; ++visit)
    {
        SCOPED_TRACE(visit);
        enterEditor();
        ASSERT_TRUE(framework.root->hasSceneManager("InstantSceneMgr"));
        ASSERT_TRUE(framework.root->hasSceneManager("RTTSceneMgr"));
        // On the second visit this shows that the carrier placed during the first is gone.
        EXPECT_TRUE(editor().getObjects().empty());
        EXPECT_TRUE(editor().hasPreview());
        Object* ship = place("kvCarrier", Ogre::Vector3(0, 0, 0));
        ASSERT_NE(ship, nullptr);
        editor().addToSelection(ship);
        editor().updateSelectionInfo();
        runFrames(3);
        EXPECT_EQ(text("InstantEditor/txtShipCount"), "Ship Count  -  Kelvar Union: 1");
        click("InstantEditor/Objects/btnExit");
        click("InstantEditor/Exit/btnYes");
        runFrames(1);
        ASSERT_EQ(stack.top(), &menu);
        EXPECT_FALSE(framework.root->hasSceneManager("InstantSceneMgr"));
    }
    EXPECT_EQ(menu.resumes, 2);
}

// While a dialog is open every key and every typed character goes to it, capitals too; the editor's own
// keys act only once it is closed.
TEST_F(InstantStateTest, WithADialogOpenTheEditorKeysOnlyTypeIntoTheName)
{
    enterEditor();
    Object* ship = place("kvCarrier", Ogre::Vector3(0, 0, 0));
    // The carrier is selected so that Delete would have something to remove if it reached the
    // editor.
    editor().addToSelection(ship);
    click("InstantEditor/Objects/btnSave");
    CEGUI::Window* name = findWindow("InstantEditor/Save/edtSaveFileName");
    ASSERT_NE(name, nullptr);
    name->activate();

    keyboard.hold(OIS::KC_LSHIFT);
    press(OIS::KC_F, 'F');
    press(OIS::KC_T, 'T');
    keyboard.letGo(OIS::KC_LSHIFT);
    // The caret stands after the last letter, so Delete takes nothing from the name either, and
    // "FT/" is the full result.
    press(OIS::KC_DELETE);
    press(OIS::KC_SLASH, '/');
    EXPECT_EQ(std::string(name->getText().c_str()), "FT/");
    EXPECT_EQ(editor().getObjects().size(), 1u) << "Delete removed an object while the player typed a name";
    EXPECT_EQ(state->getTextureFiltering(), 1);

    press(OIS::KC_ESCAPE);
    ASSERT_FALSE(editor().isDialogOpen());
    // The same two keys now act: T moves filtering from 1 to 2 and Delete removes the selected
    // carrier.
    press(OIS::KC_T);
    EXPECT_EQ(state->getTextureFiltering(), 2);
    press(OIS::KC_DELETE);
    EXPECT_TRUE(editor().getObjects().empty());
}

// A key acts on its own press: holding T while pressing another key does not cycle the filtering again.
TEST_F(InstantStateTest, TPressesCycleTheTextureFilteringOncePerPress)
{
    enterEditor();
    // Pairs of filtering and anisotropy after each press, starting from 1: the cycle has three
    // steps, so the third press returns to 1 and the fourth repeats the first. Only filtering 3
    // raises anisotropy, to 8.
    const int expected[][2] = {{2, 1}, {3, 8}, {1, 1}, {2, 1}};
    for (const auto& [filtering, anisotropy] : expected)
    {
        press(OIS::KC_T);
        EXPECT_EQ(state->getTextureFiltering(), filtering);
        EXPECT_EQ(state->getAnisotropy(), anisotropy);
        EXPECT_EQ(Ogre::MaterialManager::getSingleton().getDefaultAnisotropy(), static_cast<unsigned>(anisotropy));
    }
    // Filtering stands at 2 here. W is sent straight to keyPressed while T is down, so a handler
    // that asked the keyboard which keys are held would move on to 3.
    keyboard.hold(OIS::KC_T);
    state->keyPressed(OIS::KeyEvent(&keyboard, OIS::KC_W, 'w'));
    keyboard.letGo(OIS::KC_T);
    EXPECT_EQ(state->getTextureFiltering(), 2);
}

TEST_F(InstantStateTest, ScreenshotsTakeTheNextNumberWhoseFileIsFree)
{
    // The names are relative to the working directory, so the test moves into its scratch folder
    // and must go back afterwards. The checks in between are EXPECTs, which do not return early,
    // so the restore is reached even when one fails.
    const fs::path before = fs::current_path();
    fs::current_path(scratch.path());
    std::ofstream("screenshot_1.png") << "old";
    std::ofstream("screenshot_2.png") << "old";
    std::ofstream("screenshot_4.png") << "old";
    int counter = 0;
    // The counter is updated to the number handed out. From 0, numbers 1 and 2 are taken, so 3 is
    // given; the later call skips the existing 4 and gives 5.
    EXPECT_EQ(nextEditorScreenshotName(counter), "screenshot_3.png");
    EXPECT_EQ(counter, 3);
    std::ofstream("screenshot_3.png") << "new";
    EXPECT_EQ(nextEditorScreenshotName(counter), "screenshot_5.png");
    fs::current_path(before);
}

} // namespace
