// The main menu driven through its own sheet on CEGUI's null renderer: buttons are clicked by firing their
// events, the state stack is a recorder, and the menu's folders are scratch folders.
#include <gtest/gtest.h>

#include <algorithm>

#include <CEGUI/CEGUI.h>
#include <OISKeyboard.h>
#include <OgreResourceGroupManager.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "FrontendTestSupport.h"
#include "LoopbackHttpServer.h"
#include "app/AppStateListener.h"
#include "app/OgreFramework.h"
#include "common/GuiFunctions.h"
#include "common/StringId.h"
#include "data/DefinitionManager.h"
#include "frontend/MenuOptions.h"
#include "frontend/MenuState.h"
#include "frontend/NewsSettings.h"
#include "frontend/TutorialEntry.h"
#include "platform/Sound.h"
#include "sound/MusicPlayer.h"
#include "support/HeadlessEngine.h"

namespace fs = std::filesystem;

namespace
{
// Lists the buttons visibleMainButtons asks about, so its result keeps this order. The tests that
// expect all of them compare against a count of 7, which has to change along with this list.
const char* const MainButtons[] = {"MainMenu/btnTutorials", "MainMenu/btnNewGame", "MainMenu/btnLoad",
                                   "MainMenu/btnInstantAction", "MainMenu/btnOptions", "MainMenu/btnCredits",
                                   "MainMenu/btnExit"};
// Each panel belongs to one main button. visiblePanels walks this list in order, and an empty
// result is how the tests recognise that no panel is open.
const char* const Panels[] = {"MainMenu/Tutorials", "MainMenu/Load", "MainMenu/InstantAction",
                              "MainMenu/Options", "MainMenu/Credits", "MainMenu/ExitGame"};

// A state that only has to exist: the menu pushes it.
class StubState : public AppState
{
public:
    bool keyPressed(const OIS::KeyEvent&) override { return true; }
    bool keyReleased(const OIS::KeyEvent&) override { return true; }
    void enter() override {}
    void exit() override {}
    void update(double) override {}
    bool mouseMoved(const OIS::MouseEvent&) override { return true; }
    bool mousePressed(const OIS::MouseEvent&, OIS::MouseButtonID) override { return true; }
    bool mouseReleased(const OIS::MouseEvent&, OIS::MouseButtonID) override { return true; }
    bool buttonPressed(const OIS::JoyStickEvent&, int) override { return true; }
    bool buttonReleased(const OIS::JoyStickEvent&, int) override { return true; }
    bool axisMoved(const OIS::JoyStickEvent&, int) override { return true; }
};

// Stands in for the real state stack. A push is written down but the state is not entered and the
// menu is not paused, so one test can launch several times in a row and each launch leaves one
// more entry in pushed.
class RecordingStack : public AppStateListener
{
public:
    StubState game;
    StubState editor;
    std::vector<AppState*> pushed;
    int pops = 0;

    void manageAppState(const std::string&, AppState*) override {}
    // Answers for just the two states the tests expect the menu to launch. The addresses of the
    // members are handed out, so a test can tell from pushed whether the game or the editor was
    // started.
    AppState* findByName(const std::string& name) override
    {
        if (name == "GameState")
            return &game;
        if (name == "InstantState")
            return &editor;
        return nullptr;
    }
    void changeAppState(AppState*) override {}
    // Reports success but leaves the menu as it was. Tests that need the pause and resume around a
    // game call them on the menu themselves.
    bool pushAppState(AppState* state) override
    {
        pushed.push_back(state);
        return true;
    }
    void popAppState() override { ++pops; }
    void shutdown() override {}
};

// Uses EXPECT because the ASSERT macros only work in functions that return void. A missing window
// therefore records a failure and still returns null, and callers have to check for it.
CEGUI::Window* window(const std::string& name)
{
    CEGUI::Window* found = findWindow(name);
    EXPECT_NE(found, nullptr) << name;
    return found;
}

// Fires the event straight at the button without any mouse position or hit test, so a main button
// can be clicked even while an open panel hides it. The ASSERT ends only this helper; the calling
// test goes on after a failure.
void click(const std::string& name)
{
    CEGUI::Window* button = window(name);
    ASSERT_NE(button, nullptr);
    CEGUI::WindowEventArgs args(button);
    button->fireEvent(CEGUI::PushButton::EventClicked, args, CEGUI::PushButton::EventNamespace);
}

// Gives null both for a missing window and for one of another type, so callers check the result
// before using it.
CEGUI::Listbox* listbox(const std::string& name)
{
    return dynamic_cast<CEGUI::Listbox*>(window(name));
}

// Returns the texts in the order the list holds them. A missing list gives an empty vector, next
// to the failure that window has already recorded.
std::vector<std::string> itemTexts(const std::string& list)
{
    std::vector<std::string> texts;
    CEGUI::Listbox* box = listbox(list);
    for (size_t i = 0; box && i < box->getItemCount(); ++i)
        texts.push_back(box->getListboxItemFromIndex(i)->getText().c_str());
    return texts;
}

// Selects the item with that text the way a press does, then sends the list the click (or double click)
// that follows it.
void pickItem(const std::string& list, const std::string& text, bool doubleClick = false)
{
    CEGUI::Listbox* box = listbox(list);
    ASSERT_NE(box, nullptr);
    CEGUI::ListboxItem* item = box->findItemWithText(text, nullptr);
    ASSERT_NE(item, nullptr) << text;
    // The selection must be made before the event. Firing the event by name only runs its
    // subscribers, not the list's own mouse handling, so the menu's handler would otherwise find
    // nothing selected.
    box->setItemSelectState(item, true);
    CEGUI::MouseEventArgs args(box);
    args.button = CEGUI::LeftButton;
    box->fireEvent(doubleClick ? CEGUI::Window::EventMouseDoubleClick : CEGUI::Window::EventMouseClick, args,
                   CEGUI::Window::EventNamespace);
}

bool visible(const std::string& name)
{
    CEGUI::Window* found = window(name);
    return found && found->isVisible();
}

// Returns names instead of a count, so that a test can state exactly which buttons stay on screen
// beside an open panel.
std::vector<std::string> visibleMainButtons()
{
    std::vector<std::string> shown;
    for (const char* button : MainButtons)
        if (visible(button))
            shown.push_back(button);
    return shown;
}

std::vector<std::string> visiblePanels()
{
    std::vector<std::string> shown;
    for (const char* panel : Panels)
        if (visible(panel))
            shown.push_back(panel);
    return shown;
}

// Without the line break a multi-line box keeps at the end of its text.
std::string text(const std::string& name)
{
    CEGUI::Window* found = window(name);
    std::string shown = found ? found->getText().c_str() : std::string();
    // Removes one line break at most, and only for multi-line boxes: "Fly about.\n" becomes "Fly
    // about.", and a box holding nothing but the break becomes the empty string. The check for an
    // empty text has to come first, since back() on an empty string is undefined.
    if (dynamic_cast<CEGUI::MultiLineEditbox*>(found) && !shown.empty() && shown.back() == '\n')
        shown.pop_back();
    return shown;
}

// The event has no source device and no character, so code that handles it can go by the key code
// alone.
OIS::KeyEvent keyEvent(OIS::KeyCode key)
{
    return OIS::KeyEvent(nullptr, key, 0);
}

// Gives each test its own folders, sheet, framework and recorder. A test first writes the files it
// needs, then calls startMenu, and from there on drives the menu through click, pickItem and
// keyPressed.
class MenuStateTest : public ::testing::Test
{
protected:
    // Runs once for the whole suite. The engine and the GUI are fetched before the scheme, which
    // needs a running CEGUI. Schemes are registered for the whole process, so the check keeps a
    // second suite in the same run from loading this one twice.
    static void SetUpTestSuite()
    {
        kvtest::HeadlessEngine::get();
        kvtest::HeadlessGui::get();
        if (!CEGUI::SchemeManager::getSingleton().isDefined("kvGui"))
            CEGUI::SchemeManager::getSingleton().createFromFile("kvGui.scheme");
    }

    void SetUp() override
    {
        // The folders all start empty, so whatever a list shows was put there by the test itself.
        // Custom battles lie below the save folder, as the paths that follow reflect.
        for (const char* sub : {"Tutorials", "Save", "Save/CustomBattle", "InstantAction", "Config", "MainMenu"})
            fs::create_directories(fs::path(scratch.path()) / sub);
        folders.tutorials = scratch.path() + "/Tutorials";
        folders.saves = scratch.path() + "/Save";
        folders.builtInBattles = scratch.path() + "/InstantAction";
        folders.customBattles = scratch.path() + "/Save/CustomBattle";
        folders.config = scratch.path() + "/Config";
        folders.backgrounds = scratch.path() + "/MainMenu";
        framework.guiSystem = CEGUI::System::getSingletonPtr();
        // The layout is loaded anew for each test, so no text, tick or selection carries over from
        // the test before.
        framework.mainMenuRoot = CEGUI::WindowManager::getSingleton().loadLayoutFromFile("MainMenu.layout");
    }

    // The order matters. The menu goes first, while the windows it works with still exist, and the
    // sheet is taken off the GUI context before it is destroyed. destroyWindow only moves windows
    // to the dead pool; cleanDeadPool is what frees them before the next test loads the sheet.
    void TearDown() override
    {
        menu.reset();
        CEGUI::System::getSingleton().getDefaultGUIContext().setRootWindow(nullptr);
        CEGUI::WindowManager::getSingleton().destroyWindow(framework.mainMenuRoot);
        CEGUI::WindowManager::getSingleton().cleanDeadPool();
        framework.guiSystem = nullptr;
    }

    // The age moves the file's modification time into the past, so tests can fix the order of
    // files without waiting between writes. With ages of 2h and 1h the second file is one hour
    // newer, whatever the resolution of the file system's times.
    void writeFile(const std::string& relative, const std::string& content,
                   fs::file_time_type::duration age = fs::file_time_type::duration::zero())
    {
        const fs::path path = fs::path(scratch.path()) / relative;
        // The file has to exist before its time can be set: last_write_time throws for a path that
        // is not there.
        scratch.write(relative, content);
        fs::last_write_time(path, fs::file_time_type::clock::now() - age);
    }

    // Builds the menu from the folders as they stand now, so a test that wants another folder
    // changes it before this call. Sounds and news are not started here; the tests that need them
    // call startSounds or startNews afterwards.
    MenuState& startMenu()
    {
        menu = std::make_unique<MenuState>(folders);
        menu->parent = &stack;
        menu->setupGui();
        return *menu;
    }

    kvtest::ScratchFolder scratch;
    MenuFolders folders;
    OgreFramework framework;
    RecordingStack stack;
    // Declared last so that it is destroyed first, ahead of the recorder its parent pointer refers
    // to. Keep it below the other members.
    std::unique_ptr<MenuState> menu;
};

// Two tutorial elements stand side by side without a common root, which a strict XML document
// would not allow, so the reader has to accept several top elements. The second has only a name,
// which lets a test see what becomes of the missing children.
const char* const TwoTutorials = R"(<?xml version="1.0" encoding="utf-8"?>
<tutorial>
  <displayName attr1="First flight"/>
  <description attr1="Fly about."/>
  <worldFile attr1="t1World"/>
  <objectiveFile attr1="t1Missions"/>
</tutorial>
<tutorial>
  <displayName attr1="No files"/>
</tutorial>
)";

// Guards the names shared between code and layout: a window renamed in the sheet alone is reported
// here by its name, and the loop goes on to report the others as well.
TEST_F(MenuStateTest, TheSheetHoldsEveryWindowTheMenuUses)
{
    startMenu();
    for (const char* name :
         {"MainMenu/Tutorials/lstTutorial", "MainMenu/Tutorials/editTutorials", "MainMenu/Tutorials/btnStartTutorial",
          "MainMenu/Tutorials/btnClose", "MainMenu/Load/lstLoadGames", "MainMenu/Load/btnLoadOk",
          "MainMenu/Load/btnLoadCancel", "MainMenu/InstantAction/lstInstantAction",
          "MainMenu/InstantAction/lstInstantActionCustom", "MainMenu/InstantAction/btnStartBattle",
          "MainMenu/InstantAction/btnBattleEditor", "MainMenu/InstantAction/btnClose",
          "MainMenu/Options/btnApply", "MainMenu/Options/btnDefault", "MainMenu/Options/btnClose",
          "MainMenu/Options/Graphics/comResolution", "MainMenu/Options/Graphics/comFSAA",
          "MainMenu/Options/Graphics/chkFullScreen", "MainMenu/Options/Graphics/chkVsynch",
          "MainMenu/Options/Graphics/chkBareBones", "MainMenu/Options/Sound/chkSoundOn",
          "MainMenu/Options/Sound/chkSFXOn", "MainMenu/Options/Sound/chkMusicOn", "MainMenu/Options/Sound/chkVoiceOn",
          "MainMenu/Options/Sound/sldrSFXVolume", "MainMenu/Options/Sound/sldrMusicVolume",
          "MainMenu/Options/Sound/sldrVoiceVolume", "MainMenu/Credits/btnClose", "MainMenu/ExitGame/btnYes",
          "MainMenu/ExitGame/btnNo", "MainMenu/News_Feed"})
        EXPECT_NE(findWindow(name), nullptr) << name;
    // Asks only that each credits box holds more than ten characters, so the credits can be
    // reworded without touching the test.
    for (const char* credits : {"MainMenu/Credits/Programming/multiProgramming", "MainMenu/Credits/Visual/multiVisual",
                                "MainMenu/Credits/Sound/multiSound", "MainMenu/Credits/Visual/multiSpecialThanks"})
        EXPECT_GT(text(credits).size(), 10u) << credits;
    // The state right after setup, which the other tests build on: no panel open and all seven
    // main buttons shown.
    EXPECT_TRUE(visiblePanels().empty());
    EXPECT_EQ(visibleMainButtons().size(), 7u);
}

// A battle's missions file beside it is no battle of its own; a file that only looks like one stays listed.
TEST_F(MenuStateTest, BattleListLeavesOutTheBattlesMissionsFiles)
{
    // alphaMissions is dropped because alpha.xml lies beside it. loneMissions has no lone.xml next
    // to it, so it counts as a battle although its name ends the same way.
    writeFile("InstantAction/alpha.xml", "");
    writeFile("InstantAction/alphaMissions.xml", "");
    writeFile("InstantAction/loneMissions.xml", "");
    startMenu();
    click("MainMenu/btnInstantAction");
    std::vector<std::string> listed = itemTexts("MainMenu/InstantAction/lstInstantAction");
    // Sorted because this test is about which battles are listed, not about their order.
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(listed, (std::vector<std::string>{"alpha", "loneMissions"}));
}

// At most one battle list holds a selection; Start Battle takes the built-in one first.
TEST_F(MenuStateTest, BattleListsSelectExclusivelyAndStartWithTheirLaunchMode)
{
    writeFile("InstantAction/alpha.xml", "");
    writeFile("InstantAction/beta.xml", "");
    writeFile("Save/CustomBattle/mine.xml", "");
    startMenu();
    click("MainMenu/btnInstantAction");
    EXPECT_EQ(visiblePanels(), std::vector<std::string>{"MainMenu/InstantAction"});
    // While a panel is open only the button that belongs to it stays visible; the other six are
    // hidden.
    EXPECT_EQ(visibleMainButtons(), std::vector<std::string>{"MainMenu/btnInstantAction"});
    ASSERT_EQ(itemTexts("MainMenu/InstantAction/lstInstantActionCustom"), std::vector<std::string>{"mine"});

    click("MainMenu/InstantAction/btnStartBattle");
    EXPECT_TRUE(stack.pushed.empty()) << "nothing selected starts nothing";

    pickItem("MainMenu/InstantAction/lstInstantAction", "alpha");
    // The second pick has to clear the first. If both lists kept a selection, the built-in battle
    // would win on Start Battle and alpha would be launched in place of mine.
    pickItem("MainMenu/InstantAction/lstInstantActionCustom", "mine");
    EXPECT_EQ(listbox("MainMenu/InstantAction/lstInstantAction")->getSelectedCount(), 0u);
    click("MainMenu/InstantAction/btnStartBattle");
    ASSERT_EQ(stack.pushed, std::vector<AppState*>{&stack.game});
    EXPECT_EQ(framework.getLaunchMode(), LAUNCH_CUSTOM_BATTLE);
    EXPECT_EQ(framework.launchWorldFile, "mine");

    // A double click on a built-in battle starts it, whatever the custom list held.
    pickItem("MainMenu/InstantAction/lstInstantAction", "beta", true);
    // Picking beta clears the custom list, which still had mine selected from the launch before.
    // Both the exclusion and the start happen through the one double click event.
    EXPECT_EQ(listbox("MainMenu/InstantAction/lstInstantActionCustom")->getSelectedCount(), 0u);
    ASSERT_EQ(stack.pushed.size(), 2u);
    EXPECT_EQ(framework.getLaunchMode(), LAUNCH_INSTANT_ACTION);
    EXPECT_EQ(framework.launchWorldFile, "beta");

    pickItem("MainMenu/InstantAction/lstInstantActionCustom", "mine", true);
    EXPECT_EQ(listbox("MainMenu/InstantAction/lstInstantAction")->getSelectedCount(), 0u);
    EXPECT_EQ(framework.getLaunchMode(), LAUNCH_CUSTOM_BATTLE);

    click("MainMenu/InstantAction/btnBattleEditor");
    // Four pushes by now: mine by button, beta by double click, mine by double click, and the
    // editor.
    ASSERT_EQ(stack.pushed.size(), 4u);
    EXPECT_EQ(stack.pushed.back(), &stack.editor);
    EXPECT_EQ(framework.getLaunchMode(), LAUNCH_BATTLE_EDITOR);
}

// Follows each way out of the menu in turn and reads what it leaves in the framework: the launch
// mode, plus the save, world or objective name that goes with it. The count of pushes shows
// whether a click launched anything.
TEST_F(MenuStateTest, NewGameLoadAndTutorialHandOffs)
{
    using namespace std::chrono_literals;
    // The ages make newest.sav1 one hour younger than older.sav1. The text file must not be
    // listed, because it does not have the extension of a save.
    writeFile("Save/older.sav1", "", 2h);
    writeFile("Save/newest.sav1", "", 1h);
    writeFile("Save/notASave.txt", "");
    writeFile("Tutorials/tutorials.xml", TwoTutorials);
    startMenu();

    click("MainMenu/btnNewGame");
    ASSERT_EQ(stack.pushed, std::vector<AppState*>{&stack.game});
    EXPECT_EQ(framework.getLaunchMode(), LAUNCH_NEW_GAME);

    click("MainMenu/btnLoad");
    EXPECT_EQ(itemTexts("MainMenu/Load/lstLoadGames"), (std::vector<std::string>{"newest", "older"}));
    click("MainMenu/Load/btnLoadOk");
    EXPECT_EQ(stack.pushed.size(), 1u) << "no save selected";
    pickItem("MainMenu/Load/lstLoadGames", "older");
    click("MainMenu/Load/btnLoadOk");
    ASSERT_EQ(stack.pushed.size(), 2u);
    EXPECT_EQ(framework.getLaunchMode(), LAUNCH_LOAD_GAME);
    // The hand-off carries the name as the list shows it, without folder or extension.
    EXPECT_EQ(framework.launchSaveName, "older");

    click("MainMenu/btnTutorials");
    EXPECT_EQ(itemTexts("MainMenu/Tutorials/lstTutorial"), (std::vector<std::string>{"First flight", "No files"}));
    click("MainMenu/Tutorials/btnStartTutorial");
    EXPECT_EQ(stack.pushed.size(), 2u) << "no tutorial selected";
    pickItem("MainMenu/Tutorials/lstTutorial", "First flight");
    // The click on the list item also fills the description box, before anything is started.
    EXPECT_EQ(text("MainMenu/Tutorials/editTutorials"), "Fly about.");
    click("MainMenu/Tutorials/btnStartTutorial");
    // Starting the tutorial hands over two names, both taken from the entry in tutorials.xml:
    // t1World as the world and t1Missions as the objectives.
    ASSERT_EQ(stack.pushed.size(), 3u);
    EXPECT_EQ(framework.getLaunchMode(), LAUNCH_TUTORIAL);
    EXPECT_EQ(framework.launchWorldFile, "t1World");
    EXPECT_EQ(framework.launchObjectiveFile, "t1Missions");

    // The list is read once: opening again lists each tutorial once, and a missing child is an empty field.
    click("MainMenu/btnTutorials");
    EXPECT_EQ(itemTexts("MainMenu/Tutorials/lstTutorial").size(), 2u);
    // Entries keep the order of the file, so index 1 is the one called "No files", which has no
    // worldFile element.
    ASSERT_EQ(menu->tutorialEntries().size(), 2u);
    EXPECT_EQ(menu->tutorialEntries()[1]->worldFile, "");
}

// Goes through three openings of the same panel: no file, a broken file, a good file. Only a
// successful read is kept, so a list that failed once can still appear without restarting the
// menu.
TEST_F(MenuStateTest, AMalformedOrMissingTutorialListListsNothingAndIsReadAgainLater)
{
    startMenu();
    click("MainMenu/btnTutorials");
    EXPECT_TRUE(itemTexts("MainMenu/Tutorials/lstTutorial").empty());

    writeFile("Tutorials/tutorials.xml", "<tutorial><displayName attr1=\"broken\"></tutorial");
    {
        // The log is captured for this block alone, so the line naming tutorials.xml must come
        // from opening the broken file.
        kvtest::LogLines log;
        click("MainMenu/btnTutorials");
        EXPECT_TRUE(itemTexts("MainMenu/Tutorials/lstTutorial").empty());
        EXPECT_TRUE(log.has("tutorials.xml")) << log.text;
    }

    writeFile("Tutorials/tutorials.xml", TwoTutorials);
    click("MainMenu/btnTutorials");
    EXPECT_EQ(itemTexts("MainMenu/Tutorials/lstTutorial").size(), 2u);
}

// Escape closes an open panel; with none open it asks whether to leave, and Yes ends the menu next frame.
TEST_F(MenuStateTest, EscapeClosesThePanelThenAsksToLeave)
{
    startMenu();
    click("MainMenu/btnLoad");
    ASSERT_TRUE(menu->isPanelOpen());
    // The first Escape only closes the Load panel. It must not bring up the question as well,
    // which the empty panel list confirms.
    menu->keyPressed(keyEvent(OIS::KC_ESCAPE));
    EXPECT_FALSE(menu->isPanelOpen());
    EXPECT_TRUE(visiblePanels().empty());
    EXPECT_EQ(visibleMainButtons().size(), 7u);

    menu->keyPressed(keyEvent(OIS::KC_ESCAPE));
    EXPECT_TRUE(menu->isPanelOpen());
    EXPECT_EQ(visiblePanels(), std::vector<std::string>{"MainMenu/ExitGame"});
    EXPECT_EQ(visibleMainButtons(), std::vector<std::string>{"MainMenu/btnExit"});
    // Asking is not leaving: the request is raised by Yes alone, and No brings back the plain
    // menu.
    EXPECT_FALSE(menu->isQuitRequested());

    click("MainMenu/ExitGame/btnNo");
    EXPECT_EQ(visibleMainButtons().size(), 7u);
    EXPECT_TRUE(visiblePanels().empty());

    click("MainMenu/btnExit");
    click("MainMenu/ExitGame/btnYes");
    EXPECT_TRUE(menu->isQuitRequested());
    // Yes only records the wish to quit. The state is popped by the next update, so the count is
    // still 0 here and 1 after one frame.
    EXPECT_EQ(stack.pops, 0);
    menu->update(16.0);
    EXPECT_EQ(stack.pops, 1);
}

// Pausing takes the sheet off the GUI context without destroying it, and resuming puts the same
// root window back. The Credits panel is opened first so that there is something for resume to
// hide.
TEST_F(MenuStateTest, ResumingHidesEveryPanelAndShowsTheSheetAgain)
{
    startMenu();
    click("MainMenu/btnCredits");
    ASSERT_EQ(visiblePanels(), std::vector<std::string>{"MainMenu/Credits"});
    EXPECT_TRUE(menu->pause());
    EXPECT_EQ(CEGUI::System::getSingleton().getDefaultGUIContext().getRootWindow(), nullptr);
    menu->resume();
    EXPECT_EQ(CEGUI::System::getSingleton().getDefaultGUIContext().getRootWindow(), framework.mainMenuRoot);
    EXPECT_TRUE(visiblePanels().empty());
    EXPECT_EQ(visibleMainButtons().size(), 7u);
    EXPECT_FALSE(menu->isPanelOpen());
}

// The menu plays no music of its own, neither when it is entered nor when a game above it ends; its
// player is there for the states above.
TEST_F(MenuStateTest, TheMenuPlaysNoMusic)
{
    auto& groups = Ogre::ResourceGroupManager::getSingleton();
    // Resource groups outlive the test, since Ogre's manager is shared by the whole process.
    // Without the check a repeated run in the same process would add the location again.
    if (!groups.resourceGroupExists("KvMenuMusic"))
    {
        groups.addResourceLocation(kvtest::gameDir() + "/Generated/Sounds", "FileSystem", "KvMenuMusic");
        groups.initialiseResourceGroup("KvMenuMusic");
    }
    SoundManager sounds;
    ASSERT_TRUE(sounds.init("Generic Software", 200, 64, nullptr));
    DefinitionManager definitions(kvtest::gameDir());
    // Makes sure the track can be found at all. Otherwise the checks for a null track could pass
    // merely because there was nothing to play.
    ASSERT_NE(definitions.getMusic(hashString("musicMenu")), nullptr) << "the track the menu once played";
    startMenu();
    menu->startSounds();
    ASSERT_NE(framework.getMusicPlayer(), nullptr);
    EXPECT_EQ(framework.getMusicPlayer()->getTrack(), nullptr);
    EXPECT_TRUE(menu->pause());
    menu->resume();
    EXPECT_EQ(framework.getMusicPlayer()->getTrack(), nullptr);
    // The sound manager and the definitions are locals, destroyed when this body ends, while
    // TearDown runs later. Resetting the menu here lets its player go while both still exist.
    menu.reset();
}

// Returns -1 for a missing slider, a value none of the expected volumes has, so the comparison
// fails too.
float slider(const std::string& name)
{
    auto* found = dynamic_cast<CEGUI::Slider*>(window(name));
    return found ? found->getCurrentValue() : -1.0f;
}

void setSlider(const std::string& name, float value)
{
    if (auto* found = dynamic_cast<CEGUI::Slider*>(window(name)))
        found->setCurrentValue(value);
}

TEST_F(MenuStateTest, OptionsShowTheFilesDefaultsAndApplyWritesThem)
{
    // Holds only two elements, so the effects volume comes from its default of 0.5 while the music
    // volume and the voice switch come from the file.
    writeFile("Config/sound.xml", "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<soundMusicVolume attr1=\"0.8\"/>\n"
                                  "<soundVoiceOn attr1=\"0\"/>\n");
    startMenu();
    click("MainMenu/btnOptions");
    EXPECT_FLOAT_EQ(slider("MainMenu/Options/Sound/sldrMusicVolume"), 0.8f);
    EXPECT_FALSE(isCheckboxSelected("MainMenu/Options/Sound/chkVoiceOn"));

    // Opening the open panel again keeps what the player has changed so far.
    setSlider("MainMenu/Options/Sound/sldrSFXVolume", 0.2f);
    // A second click on the button of the open panel must not load the values again, or the
    // effects slider would jump from 0.2 back to 0.5.
    click("MainMenu/btnOptions");
    EXPECT_FLOAT_EQ(slider("MainMenu/Options/Sound/sldrSFXVolume"), 0.2f);

    // Both the framework and the box are set first, so that Default has something to undo in each.
    // Bare bones goes off at once, without waiting for Apply.
    framework.bareBones = true;
    setCheckboxSelected("MainMenu/Options/Graphics/chkBareBones", true);
    click("MainMenu/Options/btnDefault");
    EXPECT_FLOAT_EQ(slider("MainMenu/Options/Sound/sldrSFXVolume"), 0.5f);
    EXPECT_FLOAT_EQ(slider("MainMenu/Options/Sound/sldrMusicVolume"), 0.35f);
    EXPECT_FLOAT_EQ(slider("MainMenu/Options/Sound/sldrVoiceVolume"), 0.5f);
    EXPECT_TRUE(isCheckboxSelected("MainMenu/Options/Sound/chkVoiceOn"));
    EXPECT_FALSE(isCheckboxSelected("MainMenu/Options/Graphics/chkBareBones"));
    EXPECT_FALSE(framework.bareBones);

    setSlider("MainMenu/Options/Sound/sldrMusicVolume", 0.25f);
    setCheckboxSelected("MainMenu/Options/Sound/chkSFXOn", false);
    click("MainMenu/Options/btnApply");
    EXPECT_EQ(text("MainMenu/Options/txtStatus"), "Options saved.");
    // Reads the file again instead of asking the panel, so this shows what was written. voiceOn is
    // true although the file began with 0, because Default had ticked the box before Apply.
    const SoundOptions written = menu->options().files().readSoundOptions();
    EXPECT_FLOAT_EQ(written.musicVolume, 0.25f);
    EXPECT_FALSE(written.effectsOn);
    EXPECT_TRUE(written.voiceOn);
}

TEST_F(MenuStateTest, OptionsThatCannotBeWrittenAreReportedInThePanel)
{
    // A file where the options folder should be: nothing can be written into it.
    writeFile("NotAFolder", "");
    // The options path now names a plain file, so no sound.xml or graphics.xml can be created
    // below it. It has to be changed before startMenu hands the folders to the menu.
    folders.config = scratch.path() + "/NotAFolder";
    startMenu();
    click("MainMenu/btnOptions");
    click("MainMenu/Options/btnApply");
    EXPECT_EQ(text("MainMenu/Options/txtStatus"), "The options could not be saved: they last until the game ends.");
}

TEST_F(MenuStateTest, NewsFromTheConfiguredServerFillsTheNewsBox)
{
    // The root element is left open on purpose, because the feed takes a reply with a closing root
    // tag for a broken one.
    const std::string body = "<Kelvarion><text attr1=\"Fleet patch out.\"/>";
    LoopbackHttpServer server({LoopbackHttpServer::send("HTTP/1.0 200 OK\r\nContent-Length: " +
                                                        std::to_string(body.size()) + "\r\n\r\n" + body)});
    // The address goes through news.xml and readNewsAddress instead of straight into startNews, so
    // the path from the options folder to the news box is covered as well.
    writeFile("Config/news.xml", "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<newsAddress attr1=\"" + server.url() +
                                     "\"/>\n");
    startMenu();
    menu->startNews(readNewsAddress(folders.config));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    // The reply arrives through repeated updates, one per turn as in frames. The limit of three
    // seconds of real time only keeps a failing run from hanging.
    while (text("MainMenu/News_Feed").empty() && std::chrono::steady_clock::now() < deadline)
    {
        menu->update(16.0);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // rfind with position 0 tests for a beginning: it gives 0 only if the text starts with this
    // string. The closing lines after the news are left open.
    EXPECT_EQ(text("MainMenu/News_Feed").rfind("Latest news: \n\nFleet patch out.", 0), 0u) << text("MainMenu/News_Feed");
    EXPECT_TRUE(visible("MainMenu/News_Feed"));
}

TEST_F(MenuStateTest, WithoutANewsAddressNothingIsAskedAndTheBoxStaysHidden)
{
    // The Config folder exists but holds no news.xml, which reads as an empty address and not as
    // an error.
    EXPECT_EQ(readNewsAddress(folders.config), "");
    startMenu();
    menu->startNews(readNewsAddress(folders.config));
    menu->update(16.0);
    EXPECT_EQ(text("MainMenu/News_Feed"), "");
    EXPECT_FALSE(visible("MainMenu/News_Feed"));

    // An address that is no web address shows the failure text at once.
    menu->startNews("webInfo.xml");
    // The failure text is there without a single update after startNews, so the address is refused
    // before any connection is tried.
    EXPECT_EQ(text("MainMenu/News_Feed").rfind("Could not contact news feed...", 0), 0u);
    EXPECT_TRUE(visible("MainMenu/News_Feed"));
}

} // namespace
