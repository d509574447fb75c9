/*
 * Shows the main menu over a 3D background scene and turns clicks in it into launches of other
 * application states. enter() builds the scene and takes over input, GUI sheet and sound; exit()
 * gives the scene up, while the GUI subscriptions last until the destructor. Clicks arrive through
 * the table in subscribeWidgets(), and the handlers show one panel at a time, tracked by
 * panelOpen. A launch first puts names and a mode into OgreFramework and then pushes a state by
 * name. pause() lets go of the GUI sheet, and resume() takes back sheet, camera and sounds.
 * Leaving goes through quitRequested, which update() acts on.
 */
#include "frontend/MenuState.h"

#include "app/OgreFramework.h"
#include "common/Files.h"
#include "common/GuiFunctions.h"
#include "common/Log.h"
#include "common/Meshes.h"
#include "common/SaveGameFiles.h"
#include "common/StringId.h"
#include "frontend/CustomBattleFile.h"
#include "frontend/MenuBackground.h"
#include "frontend/MenuCredits.h"
#include "frontend/MenuOptions.h"
#include "frontend/NewsFeed.h"
#include "frontend/NewsSettings.h"
#include "common/SettingsFile.h"
#include "frontend/TutorialEntry.h"
#include "platform/Os.h"
#include "platform/Sound.h"
#include "sound/InterfaceSounds.h"
#include "sound/MusicPlayer.h"

#include <CEGUI/CEGUI.h>
#include <Ogre.h>

#include <chrono>
#include <set>

namespace
{
// Names of windows made in code as children of the menu sheet. They are bare names for isChild()
// and getChild() on the sheet; appendNews() puts "MainMenu/" in front to find the box by its path.
const char* const NewsBox = "News_Feed";
const char* const RefusalText = "txtRefusal";
const char* const SelectionBrush = "kvGuiWidgets/MultiListSelectionBrush";

// hidePanels() works from this list alone, so a panel missing from it would stay on screen when
// another opens.
const char* const Panels[] = {"MainMenu/Tutorials", "MainMenu/Load", "MainMenu/InstantAction",
                              "MainMenu/Options", "MainMenu/Credits", "MainMenu/ExitGame"};
// hideOtherMainButtons() compares against these paths, so the button passed to openPanel() must be
// spelled exactly as here.
const char* const MainButtons[] = {"MainMenu/btnTutorials", "MainMenu/btnNewGame", "MainMenu/btnLoad",
                                   "MainMenu/btnInstantAction", "MainMenu/btnOptions", "MainMenu/btnCredits",
                                   "MainMenu/btnExit"};

const char* const TutorialList = "MainMenu/Tutorials/lstTutorial";
const char* const LoadList = "MainMenu/Load/lstLoadGames";
const char* const BuiltInList = "MainMenu/InstantAction/lstInstantAction";
const char* const CustomList = "MainMenu/InstantAction/lstInstantActionCustom";

const char* const ResolutionBox = "MainMenu/Options/Graphics/comResolution";
const char* const FsaaBox = "MainMenu/Options/Graphics/comFSAA";
const char* const FullScreenCheck = "MainMenu/Options/Graphics/chkFullScreen";
const char* const VsyncCheck = "MainMenu/Options/Graphics/chkVsynch";
const char* const BareBonesCheck = "MainMenu/Options/Graphics/chkBareBones";
const char* const SoundCheck = "MainMenu/Options/Sound/chkSoundOn";
const char* const EffectsCheck = "MainMenu/Options/Sound/chkSFXOn";
const char* const MusicCheck = "MainMenu/Options/Sound/chkMusicOn";
const char* const VoiceCheck = "MainMenu/Options/Sound/chkVoiceOn";
const char* const EffectsSlider = "MainMenu/Options/Sound/sldrSFXVolume";
const char* const MusicSlider = "MainMenu/Options/Sound/sldrMusicVolume";
const char* const VoiceSlider = "MainMenu/Options/Sound/sldrVoiceVolume";

// Copies the text out of the buffer that c_str() returns, as that buffer belongs to the CEGUI
// string.
std::string plainText(const CEGUI::String& text)
{
    return std::string(text.c_str());
}

// Null both when the window is missing and when it is of another widget type, so callers need a
// single check.
template <class Widget> Widget* findWidget(const char* name)
{
    return dynamic_cast<Widget*>(findWindow(name));
}

// Null means either that the list is missing or that nothing in it is selected; the handlers treat
// both as nothing chosen.
CEGUI::ListboxItem* selectedItem(const char* list)
{
    auto* listbox = findWidget<CEGUI::Listbox>(list);
    return listbox ? listbox->getFirstSelectedItem() : nullptr;
}

// A battle's missions file lies beside it, named after it with "Missions" appended; it is no battle.
void leaveOutMissionsFiles(const char* list)
{
    auto* listbox = findWidget<CEGUI::Listbox>(list);
    if (!listbox)
        return;
    // The names are gathered in full before a row is removed, so the test below does not depend on
    // the order of the rows.
    std::set<std::string> names;
    for (std::size_t row = 0; row < listbox->getItemCount(); ++row)
        names.insert(plainText(listbox->getListboxItemFromIndex(row)->getText()));
    const std::string suffix = "Missions";
    // Runs from the last row to the first, because removing a row moves up those after it and a
    // forward loop would skip one. The test comes before the decrement, so the unsigned counter
    // stops at 0 and an empty list is not entered.
    for (std::size_t row = listbox->getItemCount(); row-- > 0;)
    {
        CEGUI::ListboxItem* item = listbox->getListboxItemFromIndex(row);
        const std::string name = plainText(item->getText());
        // With "Hill" listed, "HillMissions" has 12 characters, ends in the 8 of the suffix and
        // leaves "Hill", so it goes. Without "Hill" in the list it stays, and so does a battle
        // called just "Missions", since the name must be longer than the suffix.
        if (name.size() > suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0 &&
            names.count(name.substr(0, name.size() - suffix.size())))
            listbox->removeItem(item);
    }
}

// A missing slider reads as 0.
float sliderValue(const char* name)
{
    auto* slider = findWidget<CEGUI::Slider>(name);
    return slider ? slider->getCurrentValue() : 0.0f;
}

void setSliderValue(const char* name, float value)
{
    if (auto* slider = findWidget<CEGUI::Slider>(name))
        slider->setCurrentValue(value);
}

// A missing window reads as empty text, the same as a window that is there but empty.
std::string windowText(const char* name)
{
    CEGUI::Window* window = findWindow(name);
    return window ? plainText(window->getText()) : std::string();
}

bool isVisible(const char* name)
{
    CEGUI::Window* window = findWindow(name);
    return window && window->isVisible();
}
} // namespace

// Keeps the connection handles for the destructor. Dropping a handle does not end a CEGUI
// subscription; disconnect() has to be called on it.
struct MenuState::Subscriptions
{
    std::vector<CEGUI::Event::Connection> connections;
};

// The "Data/..." folders are relative paths, so they depend on the working directory of the
// process; the others are asked of the functions that know them.
MenuFolders MenuFolders::game()
{
    MenuFolders folders;
    folders.tutorials = "Data/Tutorials";
    folders.saves = saveGameFolder();
    folders.builtInBattles = "Data/InstantAction";
    folders.customBattles = CustomBattleFile::defaultFolder();
    folders.config = gameConfigFolder();
    folders.backgrounds = "Data/MainMenu";
    return folders;
}

MenuState::MenuState() : MenuState(MenuFolders::game()) {}

// mOptions is built from mFolders and not from the parameter, which has been moved from by then.
// Members are initialised in the order of their declaration, so mFolders must stay declared before
// mOptions.
MenuState::MenuState(MenuFolders folders)
    : mFolders(std::move(folders)), mSubscriptions(std::make_unique<Subscriptions>()),
      mOptions(std::make_unique<MenuOptions>(mFolders.config))
{
}

MenuState::~MenuState()
{
    // Members are destroyed after this body, so the framework is told while both sound objects
    // still exist. It may itself be gone already, hence the pointer form of the singleton.
    if (OgreFramework* framework = OgreFramework::getSingletonPtr())
        framework->forgetSounds(mMusic.get(), mInterfaceSounds.get());
    // The handlers are bound to this object by plain pointer. A menu window that outlives it would
    // call into freed memory on the next click if the connections were left.
    for (auto& connection : mSubscriptions->connections)
        connection->disconnect();
}

// The order matters: the scene manager and camera come first because the background, sounds and
// axis lines are built with them, and the GUI comes before the news because appendNews() writes
// into a box that setupGui() makes.
void MenuState::enter()
{
    logMessage("Entering MenuState...");
    OgreFramework& framework = OgreFramework::getSingleton();
    sceneManager = framework.root->createSceneManager(Ogre::DefaultSceneManagerFactory::FACTORY_TYPE_NAME,
                                                      "MenuSceneMgr");
    sceneManager->setAmbientLight(Ogre::ColourValue(0.1f, 0.1f, 0.1f, 1.0f));

    camera = sceneManager->createCamera("MenuCam");
    camera->setNearClipDistance(1);
    framework.viewport->setBackgroundColour(Ogre::ColourValue(0, 0, 0, 0));
    camera->setAspectRatio(framework.getAspectRatio());
    // On a node of its own: the sound listener rides on the active camera's node.
    sceneManager->getRootSceneNode()->createChildSceneNode("MenuCamNode")->attachObject(camera);
    framework.viewport->setCamera(camera);

    framework.keyboard->setEventCallback(this);
    framework.mouse->setEventCallback(this);
    setupGui();
    // The flag may still be set from the last time the menu was left; kept, it would make the
    // first update() pop the state again at once.
    quitRequested = false;
    panelOpen = false;

    readGraphicsOptions();
    loadRandomBackground();
    startSounds();
    readSoundOptions();
    createAxisLines();
    startNews(readNewsAddress(mFolders.config));
}

void MenuState::readGraphicsOptions()
{
    mOptions->readGraphicsOptions(OgreFramework::getSingleton(), camera);
}

// The sound manager may be null here and is passed on as it is.
void MenuState::readSoundOptions()
{
    mOptions->readSoundOptions(SoundManager::getSingletonPtr());
}

// Seeded from the clock, so the first background of a run is not the same every time.
void MenuState::loadRandomBackground()
{
    OgreFramework& framework = OgreFramework::getSingleton();
    // The old background goes before the check, so without a definition manager the menu simply
    // runs with none; update() tests for that.
    mBackground.reset();
    if (!framework.definitionManager)
        return;
    mBackground = std::make_unique<MenuBackground>(sceneManager, camera, *framework.definitionManager,
                                                   framework.bareBones, mFolders.backgrounds, mFolders.config);
    // The cast keeps the low bits of the count, so the upper half is first folded into them. With
    // a 32-bit unsigned, a count of 0x100000005 gives 5 ^ 1 = 4 as the seed.
    const auto now = std::chrono::system_clock::now().time_since_epoch().count();
    mBackground->loadRandomBackground(static_cast<unsigned>(now ^ (now >> 32)));
}

// A new pair for this visit replaces the last one; made before the old goes, so the process's music
// player is the new one. The menu itself plays no music: the player is there for the states above it.
void MenuState::startSounds()
{
    OgreFramework& framework = OgreFramework::getSingleton();
    if (SoundManager* sounds = SoundManager::getSingletonPtr())
        sounds->setSceneManager(sceneManager);
    auto music = std::make_unique<MusicPlayer>(sceneManager);
    auto interfaceSounds = std::make_unique<InterfaceSounds>(sceneManager);
    // Must come before the moves below, which destroy the old pair: the framework is given the old
    // pointers while they still point to live objects. On a first visit both are null.
    framework.forgetSounds(mMusic.get(), mInterfaceSounds.get());
    mMusic = std::move(music);
    mInterfaceSounds = std::move(interfaceSounds);
    framework.setMusicPlayer(mMusic.get());
    framework.setInterfaceSounds(mInterfaceSounds.get());
}

// Unit lines along the three axes, kept as meshes for the screens that draw axes and grids.
void MenuState::createAxisLines()
{
    // The object name is for the temporary line in the scene; the mesh name is the one it is kept
    // under.
    struct Axis
    {
        const char* object;
        const char* mesh;
        Ogre::Vector3 direction;
    };
    for (const Axis& axis : {Axis{"LineOBJX", "LineX.mesh", Ogre::Vector3::UNIT_X},
                             Axis{"LineOBJY", "LineY.mesh", Ogre::Vector3::UNIT_Y},
                             Axis{"LineOBJZ", "LineZ.mesh", Ogre::Vector3::UNIT_Z}})
    {
        // Meshes belong to Ogre's mesh manager and not to the scene, so they are still there on a
        // later visit. Creating one again under a name already in use in its group would throw.
        if (canLoadMesh(axis.mesh))
            continue;
        Ogre::ManualObject* line = sceneManager->createManualObject(axis.object);
        line->begin("BaseWhiteNoLighting", Ogre::RenderOperation::OT_LINE_LIST);
        // A line list takes its points in pairs, so these two make one line through the origin.
        // For X it runs from (-1, 0, 0) to (1, 0, 0), one unit to either side and 2 long.
        line->position(-axis.direction);
        line->position(axis.direction);
        line->end();
        line->convertToMesh(axis.mesh, Ogre::ResourceGroupManager::DEFAULT_RESOURCE_GROUP_NAME);
        // The mesh has its own copy of the geometry, so the object that built it can go. It was
        // not attached to a node and so is not drawn.
        sceneManager->destroyManualObject(line);
    }
}

// Runs on each visit, but the windows belong to the framework's sheet and outlive a visit. The
// block under mGuiSubscribed is therefore done once for this object: a second subscription would
// run each handler twice per click.
void MenuState::setupGui()
{
    OgreFramework& framework = OgreFramework::getSingleton();
    showHudCursor();
    moveGuiCursorToMouse();
    framework.guiSystem->getDefaultGUIContext().setRootWindow(framework.mainMenuRoot);
    framework.mainMenuRoot->show();
    if (!mGuiSubscribed)
    {
        mGuiSubscribed = true;
        subscribeWidgets();
        fillCredits();
        for (const char* slider : {EffectsSlider, MusicSlider, VoiceSlider})
            refreshWindowSize(slider);
        fillVideoOptions();
    }
    // Brings the windows and panelOpen back into step, whatever the last visit left showing.
    hidePanels();
    showMainButtons();
    createNewsBox();
}

void MenuState::subscribeWidgets()
{
    // The rows of the table below hold references to these strings, so they must be named locals
    // that live until the loop at the end is done.
    const CEGUI::String clicked = CEGUI::PushButton::EventClicked;
    const CEGUI::String mouseClick = CEGUI::Window::EventMouseClick;
    const CEGUI::String doubleClick = CEGUI::Window::EventMouseDoubleClick;
    const CEGUI::String selectionChanged = CEGUI::Listbox::EventSelectionChanged;
    struct Subscription
    {
        const char* window;
        const CEGUI::String& event;
        Handler handler;
    };
    // The close, cancel and No buttons share onClosePanel(), which need not know the panel because
    // at most one is open. The two battle lists use mouse clicks and not selection changes:
    // clearing one list could otherwise raise an event that clears the other in turn.
    const Subscription subscriptions[] = {
        {"MainMenu/btnTutorials", clicked, &MenuState::onTutorials},
        {"MainMenu/btnNewGame", clicked, &MenuState::onNewGame},
        {TutorialList, selectionChanged, &MenuState::onTutorialSelected},
        {"MainMenu/Tutorials/btnStartTutorial", clicked, &MenuState::onStartTutorial},
        {"MainMenu/Tutorials/btnClose", clicked, &MenuState::onClosePanel},
        {"MainMenu/btnLoad", clicked, &MenuState::onLoad},
        {"MainMenu/Load/btnLoadOk", clicked, &MenuState::onLoadOk},
        {"MainMenu/Load/btnLoadCancel", clicked, &MenuState::onClosePanel},
        {"MainMenu/btnInstantAction", clicked, &MenuState::onInstantAction},
        {"MainMenu/InstantAction/btnStartBattle", clicked, &MenuState::onStartBattle},
        {"MainMenu/InstantAction/btnBattleEditor", clicked, &MenuState::onBattleEditor},
        {"MainMenu/InstantAction/btnClose", clicked, &MenuState::onClosePanel},
        {BuiltInList, mouseClick, &MenuState::onBuiltInListClicked},
        {CustomList, mouseClick, &MenuState::onCustomListClicked},
        {BuiltInList, doubleClick, &MenuState::onBuiltInListDoubleClicked},
        {CustomList, doubleClick, &MenuState::onCustomListDoubleClicked},
        {"MainMenu/btnOptions", clicked, &MenuState::onOptions},
        {"MainMenu/Options/btnApply", clicked, &MenuState::onApplyOptions},
        {"MainMenu/Options/btnDefault", clicked, &MenuState::onDefaultOptions},
        {"MainMenu/Options/btnClose", clicked, &MenuState::onClosePanel},
        {"MainMenu/btnCredits", clicked, &MenuState::onCredits},
        {"MainMenu/Credits/btnClose", clicked, &MenuState::onClosePanel},
        {"MainMenu/btnExit", clicked, &MenuState::onExit},
        {"MainMenu/ExitGame/btnYes", clicked, &MenuState::onExitYes},
        {"MainMenu/ExitGame/btnNo", clicked, &MenuState::onClosePanel},
    };
    for (const Subscription& subscription : subscriptions)
        subscribe(subscription.window, subscription.event.c_str(), subscription.handler);
}

// Binds the handler to this object by plain pointer and keeps the connection, so that the
// destructor can undo it.
void MenuState::subscribe(const char* window, const char* event, Handler handler)
{
    CEGUI::Window* found = findWindow(window);
    if (!found)
        return; // findWindow has said which window is missing
    mSubscriptions->connections.push_back(found->subscribeEvent(event, CEGUI::Event::Subscriber(handler, this)));
}

// mouseMoved() passes on relative moves, which are right only if the GUI cursor starts where the
// mouse is. The absolute position is injected whenever the menu takes the screen, on entering and
// on resuming.
void MenuState::moveGuiCursorToMouse()
{
    const OgreFramework& framework = OgreFramework::getSingleton();
    if (!framework.mouse)
        return;
    const OIS::MouseState& state = framework.mouse->getMouseState();
    CEGUI::System::getSingleton().getDefaultGUIContext().injectMousePosition(static_cast<float>(state.X.abs),
                                                                             static_cast<float>(state.Y.abs));
}

// Below the main buttons, made once; it keeps its text for the whole run.
void MenuState::createNewsBox()
{
    CEGUI::Window* sheet = OgreFramework::getSingleton().mainMenuRoot;
    if (sheet->isChild(NewsBox))
        return;
    CEGUI::Window* box = CEGUI::WindowManager::getSingleton().createWindow("kvGui/MultiLineEditbox", NewsBox);
    box->setAlpha(0.85f);
    // Setting a font that is not defined throws in CEGUI; without it the box keeps its default
    // font.
    if (CEGUI::FontManager::getSingleton().isDefined("Comfortaa-8"))
        box->setFont("Comfortaa-8");
    box->setProperty("ReadOnly", "true");
    // Both are fractions of the parent's size: the box starts at 1% from the left and 79% from the
    // top, and so ends at 41% and 99%.
    box->setPosition(CEGUI::UVector2(CEGUI::UDim(0.01f, 0), CEGUI::UDim(0.79f, 0)));
    box->setSize(CEGUI::USize(CEGUI::UDim(0.4f, 0), CEGUI::UDim(0.2f, 0)));
    // Shown once there is news (or news that failed) to show.
    box->hide();
    // From here on the sheet owns the box, so nothing in this class destroys it.
    sheet->addChild(box);
}

// Called by the news feed, perhaps several times; the pieces are joined in the order they come.
// Without the box the text is dropped.
void MenuState::appendNews(const std::string& text)
{
    CEGUI::Window* box = findWindow(std::string("MainMenu/") + NewsBox);
    if (!box)
        return;
    // The box keeps a line break of its own at the end of its text; the news goes before it.
    CEGUI::String shown = box->getText();
    // With "A\n" in the box and "B\n" passed in, the text set is "AB\n". A break between two
    // pieces has to come from the news text itself.
    if (!shown.empty() && shown[shown.size() - 1] == '\n')
        shown.erase(shown.size() - 1);
    box->setText(shown + guiText(text));
    box->show();
}

// The callback holds this object by plain pointer, so the feed must not outlive it; exit() drops
// the feed. An empty address is logged and still handed to start().
void MenuState::startNews(const std::string& newsAddress, HTTPRequestSettings settings)
{
    if (newsAddress.empty())
        logMessage("News feed: no news address configured (\"newsAddress\" in news.xml); no news asked for");
    mNews = std::make_unique<NewsFeed>([this](const std::string& text) { appendNews(text); }, std::move(settings));
    mNews->start(newsAddress);
}

void MenuState::fillCredits()
{
    const MenuCredits& credits = menuCredits();
    setWindowText("MainMenu/Credits/Programming/multiProgramming", credits.programming);
    setWindowText("MainMenu/Credits/Visual/multiVisual", credits.visual);
    setWindowText("MainMenu/Credits/Sound/multiSound", credits.sound);
    setWindowText("MainMenu/Credits/Visual/multiSpecialThanks", credits.specialThanks);
}

// The choices come from the render system's own configuration, so without one the boxes are left
// as they are. Both boxes are emptied before they are filled, so no entry is doubled.
void MenuState::fillVideoOptions()
{
    const OgreFramework& framework = OgreFramework::getSingleton();
    if (!framework.root || !framework.root->getRenderSystem())
        return;
    const RenderChoices choices = MenuOptions::videoOptionChoices(framework.root->getRenderSystem()->getConfigOptions());
    resetCombobox(ResolutionBox);
    for (const std::string& mode : choices.videoModes)
        addComboboxItem(ResolutionBox, mode);
    resetCombobox(FsaaBox);
    for (const std::string& fsaa : choices.fsaa)
        addComboboxItem(FsaaBox, fsaa);
}

void MenuState::exit()
{
    logMessage("Leaving MenuState...");
    // Goes first, as its callback writes into the menu's windows.
    mNews.reset();
    // The player is stopped but not destroyed: it lives on until the next startSounds() replaces
    // it or the destructor runs.
    if (mMusic)
        mMusic->stopMusic();
    SoundManager* sounds = SoundManager::getSingletonPtr();
    // Another state may have given the sound manager its own scene by now. It is detached only
    // when it still points to this scene, which is about to go.
    if (sounds && sounds->getSceneManager() == sceneManager)
        sounds->setSceneManager(nullptr);
    // The background's light and nodes go with the scene manager: only what was made is destroyed.
    mBackground.reset();
    releaseSceneAndGui();
}

// Keeps scene, background, sounds and panels, and takes just the sheet off the screen and halts
// the news. resume() puts them back to work.
bool MenuState::pause()
{
    logMessage("Pausing MenuState...");
    if (mNews)
        mNews->pause();
    OgreFramework::getSingleton().guiSystem->getDefaultGUIContext().setRootWindow(nullptr);
    return true;
}

// Besides undoing pause(), takes back what a state above may have replaced: the viewport's camera,
// the sound manager's scene and the framework's two sound pointers. The panel that led to the
// launch is closed, so the player returns to the main buttons.
void MenuState::resume()
{
    logMessage("Resuming MenuState...");
    OgreFramework& framework = OgreFramework::getSingleton();
    if (framework.viewport)
        framework.viewport->setCamera(camera);
    framework.guiSystem->getDefaultGUIContext().setRootWindow(framework.mainMenuRoot);
    showHudCursor();
    moveGuiCursorToMouse();
    hidePanels();
    showMainButtons();
    if (SoundManager* sounds = SoundManager::getSingletonPtr())
        sounds->setSceneManager(sceneManager);
    framework.setMusicPlayer(mMusic.get());
    framework.setInterfaceSounds(mInterfaceSounds.get());
    if (mNews)
        mNews->resume();
    quitRequested = false;
}

// The frame time arrives in milliseconds and is passed on in seconds: 16 becomes 0.016.
void MenuState::update(double milliseconds)
{
    const float seconds = static_cast<float>(milliseconds / 1000.0);
    if (mBackground)
        mBackground->update(seconds);
    if (mNews)
        mNews->update();
    // Streams the music and runs its fades.
    if (SoundManager* sounds = SoundManager::getSingletonPtr())
        sounds->update(seconds);
    // Stays last, because popping may take this state down and nothing of it should be used
    // afterwards. The click handler just sets the flag, so the pop does not happen in the middle
    // of the GUI's event dispatch.
    if (quitRequested)
        parent->popAppState();
}

// Escape closes an open panel, and with none open asks whether to leave. No key reaches the GUI.
bool MenuState::keyPressed(const OIS::KeyEvent& event)
{
    OgreFramework& framework = OgreFramework::getSingleton();
    // The second test makes another key count as Escape while Escape is held down. Other keys go
    // to the framework.
    const bool escape =
        event.key == OIS::KC_ESCAPE || (framework.keyboard && framework.keyboard->isKeyDown(OIS::KC_ESCAPE));
    if (!escape)
        return framework.keyPressed(event);
    // The exit question is itself a panel, so a first Escape opens it and a second closes it
    // again.
    if (panelOpen)
    {
        showMainButtons();
        hidePanels();
    }
    else
        showExitPanel();
    return true;
}

bool MenuState::keyReleased(const OIS::KeyEvent& event)
{
    return OgreFramework::getSingleton().keyReleased(event);
}

bool MenuState::mouseMoved(const OIS::MouseEvent& event)
{
    CEGUI::GUIContext& gui = CEGUI::System::getSingleton().getDefaultGUIContext();
    // OIS reports 120 for one notch of the wheel, and CEGUI expects notches: -240 becomes -2.
    gui.injectMouseWheelChange(static_cast<float>(event.state.Z.rel) / 120.0f);
    gui.injectMouseMove(static_cast<float>(event.state.X.rel), static_cast<float>(event.state.Y.rel));
    return true;
}

bool MenuState::mousePressed(const OIS::MouseEvent& event, OIS::MouseButtonID id)
{
    // OIS reports the move of a capture after its buttons, so the position is brought up to date here.
    CEGUI::GUIContext& gui = CEGUI::System::getSingleton().getDefaultGUIContext();
    gui.injectMousePosition(static_cast<float>(event.state.X.abs), static_cast<float>(event.state.Y.abs));
    // Other buttons are not passed to the GUI, though the event is still reported as handled.
    if (id == OIS::MB_Left)
        gui.injectMouseButtonDown(CEGUI::LeftButton);
    return true;
}

bool MenuState::mouseReleased(const OIS::MouseEvent& event, OIS::MouseButtonID id)
{
    CEGUI::GUIContext& gui = CEGUI::System::getSingleton().getDefaultGUIContext();
    gui.injectMousePosition(static_cast<float>(event.state.X.abs), static_cast<float>(event.state.Y.abs));
    if (id == OIS::MB_Left)
        gui.injectMouseButtonUp(CEGUI::LeftButton);
    return true;
}

// --- Panels ---

void MenuState::openPanel(const char* panel, const char* openingButton)
{
    // Does not close a panel that is already open, so callers run hidePanels() first. The opening
    // button stays visible, which is why a handler can be called again while its own panel is
    // showing.
    hideOtherMainButtons(openingButton);
    showWindow(panel);
    panelOpen = true;
}

// Leaves the main buttons alone; to get back to the bare menu, showMainButtons() has to be called
// as well.
void MenuState::hidePanels()
{
    for (const char* panel : Panels)
        hideWindow(panel);
    panelOpen = false;
}

void MenuState::showMainButtons()
{
    for (const char* button : MainButtons)
        showWindow(button);
}

void MenuState::hideOtherMainButtons(const char* keep)
{
    // With a std::string on one side this compares the text; two plain pointers would compare
    // addresses.
    for (const char* button : MainButtons)
        if (std::string(button) != keep)
            hideWindow(button);
}

// Reached both from the exit button and from Escape.
void MenuState::showExitPanel()
{
    // One panel at a time: the confirmation replaces whatever was open.
    hidePanels();
    openPanel("MainMenu/ExitGame", "MainMenu/btnExit");
}

bool MenuState::onClosePanel(const CEGUI::EventArgs&)
{
    hidePanels();
    showMainButtons();
    return true;
}

// Each opening closes the panel before, so only the panel asked for is ever shown.
bool MenuState::onTutorials(const CEGUI::EventArgs&)
{
    hidePanels();
    openPanel("MainMenu/Tutorials", "MainMenu/btnTutorials");
    // Read at most once a run once it lists something; an empty or missing file is looked for again.
    if (!tutorials.empty())
        return true;
    readTutorials();
    return true;
}

void MenuState::readTutorials()
{
    tutorials = readTutorialList(mFolders.tutorials);
    auto* list = findWidget<CEGUI::Listbox>(TutorialList);
    if (!list)
        return;
    list->resetList();
    // Asking CEGUI for an image that is not defined throws, so without the brush the rows keep
    // their default look.
    const bool haveBrush = CEGUI::ImageManager::getSingleton().isDefined(SelectionBrush);
    for (const auto& entry : tutorials)
    {
        // The row carries a plain pointer to an entry that tutorials owns, so the entries must
        // live as long as the rows. The last argument lets the listbox delete the row, which does
        // not delete the entry.
        auto* item = new CEGUI::ListboxTextItem(guiText(entry->displayName), 0, entry.get(), false, true);
        if (haveBrush)
            item->setSelectionBrushImage(SelectionBrush);
        list->addItem(item);
    }
}

// The event also comes when a selection is cleared; the description is then emptied.
bool MenuState::onTutorialSelected(const CEGUI::EventArgs&)
{
    const CEGUI::ListboxItem* item = selectedItem(TutorialList);
    const auto* entry = item ? static_cast<const TutorialEntry*>(item->getUserData()) : nullptr;
    setWindowText("MainMenu/Tutorials/editTutorials", entry ? entry->description : std::string());
    return true;
}

bool MenuState::onStartTutorial(const CEGUI::EventArgs&)
{
    const CEGUI::ListboxItem* item = selectedItem(TutorialList);
    // With nothing selected the click does nothing and the panel stays open.
    if (item && item->getUserData())
        startTutorial(*static_cast<const TutorialEntry*>(item->getUserData()));
    return true;
}

bool MenuState::onLoad(const CEGUI::EventArgs&)
{
    hidePanels();
    openPanel("MainMenu/Load", "MainMenu/btnLoad");
    // Read again at each opening, unlike the tutorials, so games saved since the last look are
    // listed.
    fillListboxWithFiles(LoadList, mFolders.saves, ".sav1");
    return true;
}

bool MenuState::onLoadOk(const CEGUI::EventArgs&)
{
    if (const CEGUI::ListboxItem* item = selectedItem(LoadList))
        startLoadedGame(plainText(item->getText()));
    return true;
}

bool MenuState::onInstantAction(const CEGUI::EventArgs&)
{
    hidePanels();
    openPanel("MainMenu/InstantAction", "MainMenu/btnInstantAction");
    fillListboxWithFiles(BuiltInList, mFolders.builtInBattles, ".xml");
    // Works on the rows themselves, so it must follow the filling of the list.
    leaveOutMissionsFiles(BuiltInList);
    fillListboxWithFiles(CustomList, mFolders.customBattles, ".xml");
    return true;
}

bool MenuState::onStartBattle(const CEGUI::EventArgs&)
{
    startBattle();
    return true;
}

bool MenuState::onBattleEditor(const CEGUI::EventArgs&)
{
    // Needs no file name: the editor is started whatever is selected in the lists.
    launch(LAUNCH_BATTLE_EDITOR, "InstantState");
    return true;
}

// A click in one list clears the other, so at most one list holds a selection.
bool MenuState::onBuiltInListClicked(const CEGUI::EventArgs&)
{
    clearListboxSelection(CustomList);
    return true;
}

bool MenuState::onCustomListClicked(const CEGUI::EventArgs&)
{
    clearListboxSelection(BuiltInList);
    return true;
}

bool MenuState::onBuiltInListDoubleClicked(const CEGUI::EventArgs&)
{
    clearListboxSelection(CustomList);
    startBattle();
    return true;
}

// Clearing the other list first decides which battle starts: startBattle() asks the built-in list
// before this one, so a selection left there would win over the row just double-clicked.
bool MenuState::onCustomListDoubleClicked(const CEGUI::EventArgs&)
{
    clearListboxSelection(BuiltInList);
    startBattle();
    return true;
}

bool MenuState::onOptions(const CEGUI::EventArgs&)
{
    // The options button stays visible beside its panel. A second click must not fill the widgets
    // again, or changes not yet applied would be lost.
    if (isVisible("MainMenu/Options"))
        return true;
    hidePanels();
    openPanel("MainMenu/Options", "MainMenu/btnOptions");
    // Removes the outcome of an earlier apply, which says nothing about this opening.
    showOptionsStatus(std::string());
    showGraphicsOptions();
    showSoundOptions();
    return true;
}

// Shows what the render system is set to now. Without one, the first four widgets keep what they
// last showed.
void MenuState::showGraphicsOptions()
{
    const OgreFramework& framework = OgreFramework::getSingleton();
    if (framework.root && framework.root->getRenderSystem())
    {
        const RenderOptions render = MenuOptions::showRenderOptions(framework.root->getRenderSystem()->getConfigOptions());
        setWindowText(ResolutionBox, render.videoMode);
        setWindowText(FsaaBox, render.fsaa);
        setCheckboxSelected(FullScreenCheck, render.fullScreen);
        setCheckboxSelected(VsyncCheck, render.vsync);
    }
    setCheckboxSelected(BareBonesCheck, MenuOptions::showBareBones(framework));
}

void MenuState::showSoundOptions()
{
    // Without a sound manager the file is what was last applied.
    const SoundManager* sounds = SoundManager::getSingletonPtr();
    showSoundWidgets(sounds ? MenuOptions::showSoundOptions(*sounds) : mOptions->files().readSoundOptions());
}

// Serves both the current settings and the defaults. These widgets have no handlers in
// subscribeWidgets(), so setting them applies nothing until the apply button is clicked.
void MenuState::showSoundWidgets(const SoundOptions& options)
{
    setCheckboxSelected(SoundCheck, options.masterOn);
    setCheckboxSelected(EffectsCheck, options.effectsOn);
    setSliderValue(EffectsSlider, options.effectsVolume);
    setCheckboxSelected(MusicCheck, options.musicOn);
    setSliderValue(MusicSlider, options.musicVolume);
    setCheckboxSelected(VoiceCheck, options.voiceOn);
    setSliderValue(VoiceSlider, options.voiceVolume);
}

void MenuState::showOptionsStatus(const std::string& text)
{
    setWindowText("MainMenu/Options/txtStatus", text);
}

// Gathers the state of the widgets into two plain structs, so MenuOptions needs no knowledge of
// the GUI. The combo boxes are read by their text and not by a selected row, matching how
// showGraphicsOptions() sets them.
bool MenuState::onApplyOptions(const CEGUI::EventArgs&)
{
    RenderOptions render;
    render.videoMode = windowText(ResolutionBox);
    render.fsaa = windowText(FsaaBox);
    render.fullScreen = isCheckboxSelected(FullScreenCheck);
    render.vsync = isCheckboxSelected(VsyncCheck);
    SoundOptions sound;
    sound.masterOn = isCheckboxSelected(SoundCheck);
    sound.effectsOn = isCheckboxSelected(EffectsCheck);
    sound.effectsVolume = sliderValue(EffectsSlider);
    sound.musicOn = isCheckboxSelected(MusicCheck);
    sound.musicVolume = sliderValue(MusicSlider);
    sound.voiceOn = isCheckboxSelected(VoiceCheck);
    sound.voiceVolume = sliderValue(VoiceSlider);
    const OptionsApplyResult result =
        mOptions->onApplyOptions(render, isCheckboxSelected(BareBonesCheck), sound, OgreFramework::getSingleton(),
                                 SoundManager::getSingletonPtr());
    // The player learns when the options will not outlast this run.
    showOptionsStatus(result.ok() ? "Options saved." : result.message());
    return true;
}

// Sets the sound widgets and the bare bones box; the other graphics widgets keep their values.
bool MenuState::onDefaultOptions(const CEGUI::EventArgs&)
{
    showSoundWidgets(MenuOptions::onDefaultOptions(OgreFramework::getSingleton()));
    setCheckboxSelected(BareBonesCheck, false);
    showOptionsStatus(std::string());
    return true;
}

bool MenuState::onCredits(const CEGUI::EventArgs&)
{
    // As with the options, the button stays clickable while its panel is open; a repeated click
    // changes nothing.
    if (isVisible("MainMenu/Credits"))
        return true;
    hidePanels();
    openPanel("MainMenu/Credits", "MainMenu/btnCredits");
    return true;
}

bool MenuState::onExit(const CEGUI::EventArgs&)
{
    showExitPanel();
    return true;
}

bool MenuState::onExitYes(const CEGUI::EventArgs&)
{
    // Acted on by the next update().
    quitRequested = true;
    return true;
}

// --- Hand-offs ---

void MenuState::showRefusal(const std::string& text)
{
    // Kept so that launch() can tell whether there is a message to take down.
    mRefusal = text;
    CEGUI::Window* sheet = OgreFramework::getSingleton().mainMenuRoot;
    if (!sheet)
        return;
    // The label is made the first time a refusal is shown and reused afterwards; an empty text
    // hides it without destroying it.
    if (!sheet->isChild(RefusalText))
    {
        CEGUI::Window* label = CEGUI::WindowManager::getSingleton().createWindow("kvGui/StaticText", RefusalText);
        label->setProperty("HorzFormatting", "WordWrapCentreAligned");
        label->setProperty("TextColours", "FFFFB040");
        // Starts at 20% of the width and is 60% wide, which leaves 20% on the right too, so it is
        // centred. It covers the height from 2% to 10%.
        label->setPosition(CEGUI::UVector2(CEGUI::UDim(0.2f, 0), CEGUI::UDim(0.02f, 0)));
        label->setSize(CEGUI::USize(CEGUI::UDim(0.6f, 0), CEGUI::UDim(0.08f, 0)));
        sheet->addChild(label);
    }
    CEGUI::Window* label = sheet->getChild(RefusalText);
    label->setText(guiText(text));
    label->setVisible(!text.empty());
}

// The one way from the menu into another state. Callers fill in the framework's launch fields
// first, and the mode is set before the push, so both are in place when the new state is entered.
// A refusal from an earlier attempt is cleared, so it does not greet the player on return.
void MenuState::launch(LaunchMode mode, const char* stateName)
{
    if (!mRefusal.empty())
        showRefusal(std::string());
    OgreFramework::getSingleton().setLaunchMode(mode);
    logMessage(std::string("Main menu: launch mode ") + std::to_string(mode) + ", " + stateName);
    parent->pushAppState(findStateByName(stateName));
}

bool MenuState::onNewGame(const CEGUI::EventArgs&)
{
    launch(LAUNCH_NEW_GAME, "GameState");
    return true;
}

void MenuState::startTutorial(const TutorialEntry& entry)
{
    OgreFramework& framework = OgreFramework::getSingleton();
    // Both files are set before launch() pushes the state that is to use them.
    framework.launchWorldFile = entry.worldFile;
    framework.launchObjectiveFile = entry.objectiveFile;
    launch(LAUNCH_TUTORIAL, "GameState");
}

void MenuState::startLoadedGame(const std::string& saveName)
{
    OgreFramework::getSingleton().launchSaveName = saveName;
    launch(LAUNCH_LOAD_GAME, "GameState");
}

// Tries the built-in list first and falls back to the custom one. What is handed over is the row's
// text without a folder, so the mode has to tell which list it came from: "Hill" selected in the
// custom list gives LAUNCH_CUSTOM_BATTLE and "Hill".
void MenuState::startBattle()
{
    LaunchMode mode = LAUNCH_INSTANT_ACTION;
    const CEGUI::ListboxItem* item = selectedItem(BuiltInList);
    if (!item)
    {
        mode = LAUNCH_CUSTOM_BATTLE;
        item = selectedItem(CustomList);
    }
    // With no selection in either list nothing is launched and the panel stays open.
    if (!item)
        return;
    OgreFramework::getSingleton().launchWorldFile = plainText(item->getText());
    launch(mode, "GameState");
}
