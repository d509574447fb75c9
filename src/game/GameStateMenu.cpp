// The in-game menu (Escape while a game runs) and the options that belong to the running game: the Options
// panel shows the live settings, Apply hands them to the ship controls, the tactical map, the ship-switch
// screen and the sound manager and writes the five option files, Default only resets the controls.
#include "game/GameState.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>

#include <CEGUI/CEGUI.h>
#include <OgreCamera.h>
#include <OgreViewport.h>
#include <rapidxml/rapidxml.hpp>

#include "app/OgreFramework.h"
#include "common/Files.h"
#include "common/GuiFunctions.h"
#include "common/Log.h"
#include "common/OptionsFiles.h"
#include "common/SettingsFile.h"
#include "common/XmlValues.h"
#include "game/OmniCam.h"
#include "game/PlayerController.h"
#include "game/ShipCam.h"
#include "game/ShipSwitch.h"
#include "platform/Sound.h"
#include "tactical/Tactical.h"
#include "world/WorldManager.h"

namespace {

// This window stands for the whole menu layout: subscribeMenuEvents looks it up to learn whether
// the layout is loaded and compares its address to learn whether it is still the same one.
const char* const MenuRoot = "InGameMenu";
// hideOtherMenuButtons walks this list, while showMenuButtons names the same five buttons one by
// one. A button added to the menu belongs in both places, or it would stay visible beside an open
// panel.
const char* const ButtonNames[] = {"InGameMenu/btnResume", "InGameMenu/btnSave", "InGameMenu/btnLoad",
                                   "InGameMenu/btnOptions", "InGameMenu/btnExit"};
const char* const PanelNames[] = {"InGameMenu/Save", "InGameMenu/Load", "InGameMenu/Options"};

// The control names below are built from these four prefixes when the program starts. Strings in
// one source file are constructed in the order they are written, so the prefixes have to stay
// above the names that use them.
const std::string ShipTab = "InGameMenu/Options/TabCtrl/Ship/TabCtrl/";
const std::string TacticalTab = "InGameMenu/Options/TabCtrl/Tactical/TabCtrl/";
const std::string SoundGroup = "InGameMenu/Options/Sound/";
const std::string OtherGroup = "InGameMenu/Options/Other/";

const std::string CrewControlEnter = ShipTab + "General/chkCrewControlEnter";
const std::string TurretCrewEnter = ShipTab + "General/chkTurretCrewControlEnter";
const std::string TurretCrewLeave = ShipTab + "General/chkTurretCrewControlLeave";
const std::string TurretManualEnter = ShipTab + "General/chkTurretManualControlEnter";
const std::string GridBox = ShipTab + "General/chk2DGrid";
const std::string BracketsBox = ShipTab + "General/chkMomBrackets";
const std::string ShipFlipVertical = ShipTab + "Mouse/chkFlipVert";
const std::string ShipFlipRotation = ShipTab + "Mouse/chkFlipRot";
const std::string ShipSpeedSlider = ShipTab + "Mouse/sldrMouseSpeed";
const std::string ShipSpeedText = ShipTab + "Mouse/txtMouseSpeed";
const std::string ShipUnify = ShipTab + "Mouse/chkUnify";
const std::string JoystickFlipVertical = ShipTab + "Joystick/chkFlipVert";
const std::string TacticalFlipRotation = TacticalTab + "Mouse/chkFlipRot";
const std::string TacticalSpeedSlider = TacticalTab + "Mouse/sldrMouseSpeed";
const std::string TacticalSpeedText = TacticalTab + "Mouse/txtMouseSpeed";
const std::string TacticalUnify = TacticalTab + "Mouse/chkUnify";
const std::string SoundOn = SoundGroup + "chkSoundOn";
const std::string EffectsOn = SoundGroup + "chkSFXOn";
const std::string MusicOn = SoundGroup + "chkMusicOn";
const std::string VoiceOn = SoundGroup + "chkVoiceOn";
const std::string EffectsVolume = SoundGroup + "sldrSFXVolume";
const std::string MusicVolume = SoundGroup + "sldrMusicVolume";
const std::string VoiceVolume = SoundGroup + "sldrVoiceVolume";
const std::string FovText = OtherGroup + "txtFovDegree";
const std::string AutoPauseBox = OtherGroup + "chkAutoPauseOnShipSwitch";
const std::string OptionsStatus = "InGameMenu/Options/txtStatus";

// loadConfigFiles tells the files apart by comparing these pointers, not their text, so its loop
// must go over these same constants. An equal string from elsewhere could fall through to the
// general settings branch.
const char* const ShipConfigFile = "shipConfig.xml";
const char* const TacticalConfigFile = "tacticalConfig.xml";
const char* const GeneralConfigFile = "general.xml";
// Degrees, on the scale of the framework's getFov. The tactical view halves this and divides it by
// the aspect ratio to get the camera's vertical angle.
const float DefaultFov = 120.0f;
const float DefaultVolume = 0.5f;

// Reads 0 when the window is missing or is not a scrollbar, so callers need no check of their own
// but cannot tell that case from a slider at its start.
float sliderPosition(const std::string& name)
{
    auto* slider = dynamic_cast<CEGUI::Scrollbar*>(findWindow(name));
    return slider ? slider->getScrollPosition() : 0.0f;
}

// Moving a scrollbar from code raises its scroll event just as dragging does, so the mouse speed
// handlers run from here too. CEGUI raises the event only when the position really changes, which
// is what ends the exchange between two unified sliders.
void setSliderPosition(const std::string& name, float position)
{
    if (auto* slider = dynamic_cast<CEGUI::Scrollbar*>(findWindow(name)))
        slider->setScrollPosition(position);
}

std::string mouseSpeedText(float factor)
{
    return "Mouse Speed: " + formatReal(factor);
}

// Without a framework the answer is no, so the menu then offers the buttons of an ordinary game.
bool isTutorial()
{
    const OgreFramework* framework = OgreFramework::getSingletonPtr();
    return framework && framework->getLaunchMode() == LAUNCH_TUTORIAL;
}

// The state's own manager goes first and the global one is the fallback. The result can still be
// null, and both callers test it.
SoundManager* liveSoundManager(SoundManager* own)
{
    return own ? own : SoundManager::getSingletonPtr();
}

// Writes one option file; a failure is remembered so that Apply can tell the player once.
void writeOptionsFile(const std::string& folder, const char* name, std::vector<std::string>& unwritten,
                      const std::function<void(std::ostream&)>& body)
{
    // The name is collected instead of being reported here, so one failure does not keep the
    // remaining files from being written; reportUnwrittenOptions later names them together.
    if (!writeSettingsFile(folder, name, body))
        unwritten.push_back(name);
}

} // namespace

// --- Subscriptions ---------------------------------------------------------------------------------

void GameState::subscribeMenuEvents()
{
    // Tests build a game state with no GUI, and the layout may come after the state: subscribe to the
    // layout that is loaded now, once, and again only if it was loaded anew.
    CEGUI::Window* root = findWindow(MenuRoot);
    // Comparing addresses makes repeated calls harmless: loadConfigFiles calls this each time it
    // runs, and a second subscription to the same window would make one click run its handler
    // twice.
    if (!root || root == menuEventsRoot)
        return;
    menuEventsRoot = root;

    // Shared, because the cleanup function stored in menuSubscriptions needs this list long after
    // this method has returned.
    auto connections = std::make_shared<std::vector<CEGUI::Event::Connection>>();
    auto subscribe = [&](const std::string& name, const CEGUI::String& event,
                         bool (GameState::*handler)(const CEGUI::EventArgs&)) {
        // A control the layout lacks is logged and skipped, and the rest are still connected.
        if (CEGUI::Window* window = findWindow(name))
            connections->push_back(window->subscribeEvent(event, CEGUI::Event::Subscriber(handler, this)));
        else
            logMessage("In-game menu: no window " + name + " to answer");
    };
    const CEGUI::String& clicked = CEGUI::PushButton::EventClicked;
    // The check boxes are answered on the mouse click, not on a change of state. Ticking one from
    // code therefore runs no handler, and the two tabs can set each other's boxes without calling
    // back and forth.
    const CEGUI::String& mouseClick = CEGUI::Window::EventMouseClick;
    const CEGUI::String& scrolled = CEGUI::Scrollbar::EventScrollPositionChanged;
    const CEGUI::String& selected = CEGUI::Listbox::EventSelectionChanged;
    subscribe("InGameMenu/btnResume", clicked, &GameState::onMenuResumeClicked);
    subscribe("InGameMenu/btnSave", clicked, &GameState::onSaveClicked);
    subscribe("InGameMenu/Save/btnSaveOk", clicked, &GameState::onSaveOkClicked);
    subscribe("InGameMenu/Save/btnSaveCancel", clicked, &GameState::onSaveCancelClicked);
    subscribe("InGameMenu/Save/lstSaveGames", selected, &GameState::onSaveListSelectionChanged);
    subscribe("InGameMenu/Save/frmConfirm/btnConfirmYes", clicked, &GameState::onSaveConfirmYesClicked);
    subscribe("InGameMenu/Save/frmConfirm/btnConfirmNo", clicked, &GameState::onSaveConfirmNoClicked);
    subscribe("InGameMenu/btnLoad", clicked, &GameState::onLoadClicked);
    subscribe("InGameMenu/Load/btnLoadOk", clicked, &GameState::onLoadOkClicked);
    subscribe("InGameMenu/Load/btnLoadCancel", clicked, &GameState::onLoadCancelClicked);
    subscribe("InGameMenu/btnOptions", clicked, &GameState::onOptionsClicked);
    subscribe(OtherGroup + "btnFovMore", clicked, &GameState::onFovMoreClicked);
    subscribe(OtherGroup + "btnFovLess", clicked, &GameState::onFovLessClicked);
    subscribe(OtherGroup + "btnFovDefault", clicked, &GameState::onFovDefaultClicked);
    subscribe(ShipFlipRotation, mouseClick, &GameState::onShipFlipRotationClicked);
    subscribe(ShipSpeedSlider, scrolled, &GameState::onShipMouseSpeedMoved);
    subscribe(ShipUnify, mouseClick, &GameState::onShipUnifyClicked);
    subscribe(TacticalFlipRotation, mouseClick, &GameState::onTacticalFlipRotationClicked);
    subscribe(TacticalSpeedSlider, scrolled, &GameState::onTacticalMouseSpeedMoved);
    subscribe(TacticalUnify, mouseClick, &GameState::onTacticalUnifyClicked);
    subscribe("InGameMenu/Options/btnApply", clicked, &GameState::onOptionsApplyClicked);
    // Close takes the general cancel handler: it hides the panel and applies nothing. Edits left
    // in the controls are overwritten by the live values when the panel is next opened.
    subscribe("InGameMenu/Options/btnClose", clicked, &GameState::onMenuPanelCancelClicked);
    subscribe("InGameMenu/Options/btnDefault", clicked, &GameState::onOptionsDefaultClicked);
    subscribe("InGameMenu/btnExit", clicked, &GameState::onMenuExitClicked);

    // A game state may go before the GUI does (tests make many): its handlers must go with it.
    menuSubscriptions = std::shared_ptr<void>(connections.get(), [connections](void*) {
        // This runs when menuSubscriptions is replaced or destroyed. It deletes nothing itself:
        // the captured pointer keeps the list alive until then and frees it afterwards. On a
        // reloaded layout the new connections are already made when the old ones are cut here.
        for (CEGUI::Event::Connection& connection : *connections)
            connection->disconnect();
    });

    for (const std::string& slider : {EffectsVolume, MusicVolume, VoiceVolume, ShipSpeedSlider, TacticalSpeedSlider})
        refreshWindowSize(slider);
}

// --- Option files ------------------------------------------------------------------------------------

std::string GameState::optionsFolder() const
{
    return configFolder.empty() ? gameConfigFolder() : configFolder;
}

// Reads three of the five files that Apply writes; sound.xml and graphics.xml are not read here. A
// file whose receiver does not exist is still created and parsed, but its values go nowhere.
void GameState::loadConfigFiles()
{
    // Also run after a map change and an in-game load, for the controller and ship-switch screen they make.
    subscribeMenuEvents();
    const std::string folder = optionsFolder();
    for (const char* name : {ShipConfigFile, TacticalConfigFile, GeneralConfigFile})
    {
        // Creation comes first so that the parse on the next line has a file to find. Its result
        // is not checked, and readGeneralConfig accepts a null node.
        createSettingsFileWhenMissing(folder, name);
        SettingsDocument document(folder, name);
        // The document lives for one pass of the loop, so the receivers must copy the values they
        // want and not keep the node.
        XmlNode* top = document.top();
        if (name == ShipConfigFile)
        {
            if (playerController)
                playerController->readShipConfig(top);
        }
        else if (name == TacticalConfigFile)
        {
            if (tacticalMap)
                tacticalMap->readMouseConfig(top);
        }
        else
            readGeneralConfig(top);
    }
}

void GameState::readGeneralConfig(rapidxml::xml_node<char>* document)
{
    if (!shipSwitch)
        return;
    // Auto pause is on unless the file says otherwise: no document gives true, a document without
    // the element gives true, and an element holding false gives false. The null test has to come
    // first, since the later ones use the pointer. The element name must match the one
    // writeGeneralConfig writes, or a saved choice would be read as the default.
    const bool autoPause = !document || !document->first_node("autoPauseWhenShipSwitch") ||
                           readBoolChild(document, "autoPauseWhenShipSwitch");
    shipSwitch->setAutoPause(autoPause);
}

void GameState::writeGeneralConfig()
{
    // With a ship-switch screen the box goes through it and the file receives what the screen
    // reports back. Without one, the box itself is written, so the choice is kept for the next
    // read.
    if (shipSwitch)
        shipSwitch->setAutoPause(isCheckboxSelected(AutoPauseBox));
    const bool autoPause = shipSwitch ? shipSwitch->getAutoPause() : isCheckboxSelected(AutoPauseBox);
    writeOptionsFile(optionsFolder(), GeneralConfigFile, unwrittenOptionFiles,
                     [&](std::ostream& out) { writeBoolElement(out, "autoPauseWhenShipSwitch", autoPause, 0); });
}

// The panel's values go into the controller first and the file is then written from the
// controller, so the file records what the controller holds after its setters have run.
void GameState::writeShipConfig()
{
    if (!playerController)
        return; // nothing live to take the settings or to write them from
    PlayerController& player = *playerController;
    player.offWhenEnter = isCheckboxSelected(CrewControlEnter);
    player.turretCrewOnWhenEnter = isCheckboxSelected(TurretCrewEnter);
    player.turretCrewOffWhenLeave = isCheckboxSelected(TurretCrewLeave);
    player.turretManualOnWhenEnter = isCheckboxSelected(TurretManualEnter);
    player.setGridOption(isCheckboxSelected(GridBox));
    player.setMomentumBracketsOption(isCheckboxSelected(BracketsBox));
    player.setMouseFlipVertical(isCheckboxSelected(ShipFlipVertical));
    player.setFlipMouseRotation(isCheckboxSelected(ShipFlipRotation));
    // The slider position is stored as it stands and comes back as getMouseSpeedPercent, which is
    // also what the file and showLiveOptions use. The factor shown to the player is derived from
    // it and is not saved.
    player.setMouseSpeed(sliderPosition(ShipSpeedSlider));
    // Reading the ship tab's box is enough, because the unify handlers keep the tactical tab's box
    // equal to it. The choice is saved in this file alone; the tactical file has no element for
    // it.
    player.setUnifyWithTactical(isCheckboxSelected(ShipUnify));
    player.setJoystickFlipVertical(isCheckboxSelected(JoystickFlipVertical));
    writeOptionsFile(optionsFolder(), ShipConfigFile, unwrittenOptionFiles, [&](std::ostream& out) {
        writeBoolElement(out, "offWhenEnter", player.offWhenEnter, 0);
        writeBoolElement(out, "turretCrewOnWhenEnter", player.turretCrewOnWhenEnter, 0);
        writeBoolElement(out, "turretCrewOffWhenLeave", player.turretCrewOffWhenLeave, 0);
        writeBoolElement(out, "turretManualOnWhenEnter", player.turretManualOnWhenEnter, 0);
        writeBoolElement(out, "2dGrid", player.getGridOption(), 0);
        writeBoolElement(out, "momentumBrackets", player.getMomentumBracketsOption(), 0);
        writeBoolElement(out, "mouseFlipVertical", player.getMouseFlipVertical(), 0);
        // This element and mouseSpeedPercent have the same names in the tactical file. The file
        // they stand in tells the two sets of settings apart, so they cannot be merged into one
        // file as they are.
        writeBoolElement(out, "bFlipMouseRot", player.getFlipMouseRotation(), 0);
        writeRealElement(out, "mouseSpeedPercent", player.getMouseSpeedPercent(), 0);
        writeBoolElement(out, "joystickFlipVertical", player.getJoystickFlipVertical(), 0);
        writeBoolElement(out, "bUnifyWithTac", player.isUnifiedWithTactical(), 0);
    });
}

void GameState::writeTacticalConfig()
{
    if (!tacticalMap)
        return;
    // As with the ship settings, the map takes the values first and the file is written from the
    // map. Without a map the file on disk is left as it was.
    tacticalMap->setFlipMouseRotation(isCheckboxSelected(TacticalFlipRotation));
    tacticalMap->setMouseSpeedPercent(sliderPosition(TacticalSpeedSlider));
    writeOptionsFile(optionsFolder(), TacticalConfigFile, unwrittenOptionFiles, [&](std::ostream& out) {
        writeBoolElement(out, "bFlipMouseRot", tacticalMap->getFlipMouseRotation(), 0);
        writeRealElement(out, "mouseSpeedPercent", tacticalMap->getMouseSpeedPercent(), 0);
    });
}

// The file is filled from the panel and not from the sound manager, so the player's choice is
// saved even when no manager exists to act on it.
void GameState::writeSoundConfig()
{
    SoundOptions options;
    options.masterOn = isCheckboxSelected(SoundOn);
    options.effectsOn = isCheckboxSelected(EffectsOn);
    options.effectsVolume = sliderPosition(EffectsVolume);
    options.musicOn = isCheckboxSelected(MusicOn);
    options.musicVolume = sliderPosition(MusicVolume);
    options.voiceOn = isCheckboxSelected(VoiceOn);
    options.voiceVolume = sliderPosition(VoiceVolume);
    if (SoundManager* sounds = liveSoundManager(soundManager))
    {
        // The master switch and the channel switches are set separately, so turning sound off does
        // not lose which channels were on.
        sounds->setEnabled(options.masterOn);
        sounds->setChannelEnabled(SOUND_EFFECTS, options.effectsOn);
        sounds->setChannelVolume(SOUND_EFFECTS, options.effectsVolume);
        sounds->setChannelEnabled(SOUND_MUSIC, options.musicOn);
        sounds->setChannelVolume(SOUND_MUSIC, options.musicVolume);
        sounds->setChannelEnabled(SOUND_VOICE, options.voiceOn);
        sounds->setChannelVolume(SOUND_VOICE, options.voiceVolume);
    }
    if (!OptionsFiles(optionsFolder()).writeSoundOptions(options))
        unwrittenOptionFiles.push_back("sound.xml");
}

// Nothing is read from the panel here: the field of view buttons have already changed the
// framework, and the bare-bones setting is passed through so that rewriting the file keeps it.
// Without a framework the defaults of GraphicsOptions are written.
void GameState::writeGraphicsConfig()
{
    GraphicsOptions options;
    if (const OgreFramework* framework = OgreFramework::getSingletonPtr())
    {
        options.bareBones = framework->bareBones;
        options.fov = framework->getFov();
    }
    if (!OptionsFiles(optionsFolder()).writeGraphicsOptions(options))
        unwrittenOptionFiles.push_back("graphics.xml");
}

void GameState::reportUnwrittenOptions()
{
    // A successful Apply also clears the status line, so that the message of an earlier failure
    // does not stay on screen.
    if (unwrittenOptionFiles.empty())
    {
        setWindowText(OptionsStatus, "");
        return;
    }
    std::string names;
    // The separator goes before each name except the first: shipConfig.xml and sound.xml become
    // "shipConfig.xml, sound.xml".
    for (const std::string& name : unwrittenOptionFiles)
        names += (names.empty() ? "" : ", ") + name;
    unwrittenOptionFiles.clear();
    // The settings are live already; only keeping them for the next game failed.
    const std::string text = "Options could not be saved (" + names + "): they last until you leave the game";
    // The folder goes to the log alone; the player's messages name just the files.
    logMessage(text + " [" + optionsFolder() + "]");
    if (worldManager)
        worldManager->showMessage(text + "...", 5.0f);
    setWindowText(OptionsStatus, text);
}

// --- Field of view -----------------------------------------------------------------------------------

void GameState::setFovOption(float degrees)
{
    OgreFramework* framework = OgreFramework::getSingletonPtr();
    if (!framework)
        return;
    // The request is clamped before it is stored, and the text below is read back from the
    // framework, so the panel shows the value in force and not the one asked for.
    framework->setFov(clampFov(degrees));
    applyFovToCameras();
    setWindowText(FovText, formatReal(framework->getFov()));
}

void GameState::applyFovToCameras()
{
    const OgreFramework* framework = OgreFramework::getSingletonPtr();
    if (!framework || !playerController || !tacticalMap)
        return;
    OmniCam* shipCamera = playerController->getShipCam();
    Ogre::Camera* mapCamera = tacticalMap->getCamera();
    // The two cameras are set together or not at all, so that one does not take the new angle
    // while the other keeps the old.
    if (!shipCamera || !mapCamera)
        return;
    // The other modes leave both cameras: the ship camera takes the option when it next sets a ship view.
    if (mode == GAME_MODE_SHIP)
        mapCamera->setFOVy(Ogre::Degree(shipCamera->applyFovOption(framework->getFov())));
    else if (mode == GAME_MODE_TACTICAL)
    {
        // The viewport's real size is preferred, since it can differ from the framework's ratio.
        // The height test also prevents a division by zero while the viewport has no size; the
        // framework's ratio serves then.
        const Ogre::Viewport* viewport = mapCamera->getViewport();
        const float aspect = viewport && viewport->getActualHeight() > 0
                                 ? float(viewport->getActualWidth()) / float(viewport->getActualHeight())
                                 : framework->getAspectRatio();
        // Half the option, divided by the aspect ratio, becomes the vertical angle. With 120
        // degrees on 1920 by 1080 the ratio is about 1.78 and the result 33.75; on 1600 by 1200 it
        // is 45.
        const float fovY = framework->getFov() / 2.0f / aspect;
        mapCamera->setFOVy(Ogre::Degree(fovY));
        shipCamera->setFovY(fovY);
    }
}

// --- Menu buttons and panels -------------------------------------------------------------------------

void GameState::showMenuButtons()
{
    showWindow("InGameMenu/btnResume");
    // A tutorial offers neither saving nor loading. After a defeat the game can no longer be saved
    // but can still be loaded. Buttons are shown as well as hidden, because opening a panel has
    // hidden the others.
    if (isTutorial())
    {
        hideWindow("InGameMenu/btnSave");
        hideWindow("InGameMenu/btnLoad");
    }
    else
    {
        if (gameOver)
            hideWindow("InGameMenu/btnSave");
        else
            showWindow("InGameMenu/btnSave");
        showWindow("InGameMenu/btnLoad");
    }
    showWindow("InGameMenu/btnOptions");
    showWindow("InGameMenu/btnExit");
}

// Hides the three panels without asking which is open, so it can be called in any state. The flag
// goes down with them, to keep it in step with what is on screen.
void GameState::hideMenuPanels()
{
    for (const char* panel : PanelNames)
        hideWindow(panel);
    menuSubScreenOpen = false;
}

void GameState::hideOtherMenuButtons(const std::string& buttonName)
{
    // The comparison is by text, so any string with the button's name will do. The named button is
    // left as it is, not shown.
    for (const char* button : ButtonNames)
        if (buttonName != button)
            hideWindow(button);
}

// --- Handlers ------------------------------------------------------------------------------------------

bool GameState::onMenuResumeClicked(const CEGUI::EventArgs&)
{
    // Resume takes the same path as the Escape key, so both leave the menu in the same way.
    onEscape();
    return true;
}

bool GameState::onMenuPanelCancelClicked(const CEGUI::EventArgs&)
{
    showMenuButtons();
    hideMenuPanels();
    return true;
}

bool GameState::onMenuExitClicked(const CEGUI::EventArgs&)
{
    // The click only leaves a request. Nothing is torn down here, while CEGUI is still delivering
    // the event to this object.
    quitRequested = true;
    menuSubScreenOpen = false;
    return true;
}

bool GameState::onOptionsClicked(const CEGUI::EventArgs&)
{
    showWindow("InGameMenu/Options");
    hideOtherMenuButtons("InGameMenu/btnOptions");
    menuSubScreenOpen = true;
    // The line may still hold a failure from an earlier visit to the panel.
    setWindowText(OptionsStatus, "");
    // The controls are refilled at each opening, which is how edits that were closed without Apply
    // disappear.
    showLiveOptions();
    return true;
}

void GameState::showLiveOptions()
{
    // Each tab shows its own settings, even where unifying would copy one tab's slider to the other.
    showingLiveOptions = true;
    // While showingLiveOptions is set, the slider handlers update their own text but do not touch
    // the other tab. A return added between here and the end of the method would leave the flag up
    // and stop the mirroring for good.
    if (playerController)
    {
        const PlayerController& player = *playerController;
        setCheckboxSelected(CrewControlEnter, player.offWhenEnter);
        setCheckboxSelected(TurretCrewEnter, player.turretCrewOnWhenEnter);
        setCheckboxSelected(TurretCrewLeave, player.turretCrewOffWhenLeave);
        setCheckboxSelected(TurretManualEnter, player.turretManualOnWhenEnter);
    }
    if (const SoundManager* sounds = liveSoundManager(soundManager))
    {
        setSliderPosition(EffectsVolume, sounds->getChannelVolume(SOUND_EFFECTS));
        setSliderPosition(MusicVolume, sounds->getChannelVolume(SOUND_MUSIC));
        setSliderPosition(VoiceVolume, sounds->getChannelVolume(SOUND_VOICE));
        setCheckboxSelected(SoundOn, sounds->isEnabled());
        setCheckboxSelected(EffectsOn, sounds->isChannelEnabled(SOUND_EFFECTS));
        setCheckboxSelected(MusicOn, sounds->isChannelEnabled(SOUND_MUSIC));
        setCheckboxSelected(VoiceOn, sounds->isChannelEnabled(SOUND_VOICE));
    }
    if (playerController)
    {
        const PlayerController& player = *playerController;
        setCheckboxSelected(GridBox, player.getGridOption());
        setCheckboxSelected(BracketsBox, player.getMomentumBracketsOption());
        setCheckboxSelected(ShipFlipVertical, player.getMouseFlipVertical());
        setCheckboxSelected(ShipFlipRotation, player.getFlipMouseRotation());
        // The slider's own event would preview; the text it shows is the same.
        setSliderPosition(ShipSpeedSlider, player.getMouseSpeedPercent());
        // The text is set explicitly because a slider already at the right position raises no
        // event: opening with a stored 0 on a slider at 0 would leave the old text standing.
        setWindowText(ShipSpeedText, mouseSpeedText(player.getMouseSpeedFactor()));
        setCheckboxSelected(ShipUnify, player.isUnifiedWithTactical());
        setCheckboxSelected(JoystickFlipVertical, player.getJoystickFlipVertical());
    }
    if (tacticalMap)
    {
        setCheckboxSelected(TacticalFlipRotation, tacticalMap->getFlipMouseRotation());
        setSliderPosition(TacticalSpeedSlider, tacticalMap->getMouseSpeedPercent());
        setWindowText(TacticalSpeedText, mouseSpeedText(tacticalMap->getMouseSpeedFactor()));
    }
    // Both unify boxes are filled from the controller's single setting, so they start out equal.
    if (playerController)
        setCheckboxSelected(TacticalUnify, playerController->isUnifiedWithTactical());
    if (const OgreFramework* framework = OgreFramework::getSingletonPtr())
        setWindowText(FovText, formatReal(framework->getFov()));
    if (shipSwitch)
        setCheckboxSelected(AutoPauseBox, shipSwitch->getAutoPause());
    showingLiveOptions = false;
}

bool GameState::onOptionsApplyClicked(const CEGUI::EventArgs&)
{
    // The list must be empty before the writers run, since they add to it, and the report must
    // come after them. The writers do not depend on each other's success: a failed ship file still
    // lets the sound file be written.
    unwrittenOptionFiles.clear();
    writeGeneralConfig();
    writeShipConfig();
    writeTacticalConfig();
    writeSoundConfig();
    writeGraphicsConfig();
    reportUnwrittenOptions();
    return true;
}

bool GameState::onOptionsDefaultClicked(const CEGUI::EventArgs&)
{
    // Boxes and sliders changed here take effect with Apply; until then closing the panel drops
    // them.
    for (const std::string& box : {SoundOn, EffectsOn, MusicOn, VoiceOn})
        setCheckboxSelected(box, true);
    for (const std::string& slider : {EffectsVolume, MusicVolume, VoiceVolume})
        setSliderPosition(slider, DefaultVolume);
    for (const std::string& box : {CrewControlEnter, TurretCrewEnter, TurretCrewLeave, TurretManualEnter, GridBox,
                                   BracketsBox})
        setCheckboxSelected(box, true);
    setCheckboxSelected(ShipFlipVertical, false);
    // Position 0 is the slowest speed, a factor of 1 by the handlers' own formula. Moving the
    // slider also runs its handler, which renews the text.
    setSliderPosition(ShipSpeedSlider, 0.0f);
    setCheckboxSelected(JoystickFlipVertical, false);
    setCheckboxSelected(ShipUnify, true);
    setCheckboxSelected(TacticalUnify, true);
    // The field of view is the exception among the defaults: it goes to the framework and the
    // cameras at once, and Apply then merely saves it.
    setFovOption(DefaultFov);
    setCheckboxSelected(AutoPauseBox, true);
    setCheckboxSelected(TacticalFlipRotation, false);
    setSliderPosition(TacticalSpeedSlider, 0.0f);
    return true;
}

bool GameState::onFovMoreClicked(const CEGUI::EventArgs&)
{
    // The step starts from the live value, not from the text on the panel: 100 becomes 101. At a
    // limit clampFov decides where stepping stops, so no check is needed here.
    if (const OgreFramework* framework = OgreFramework::getSingletonPtr())
        setFovOption(framework->getFov() + 1.0f);
    return true;
}

bool GameState::onFovLessClicked(const CEGUI::EventArgs&)
{
    if (const OgreFramework* framework = OgreFramework::getSingletonPtr())
        setFovOption(framework->getFov() - 1.0f);
    return true;
}

bool GameState::onFovDefaultClicked(const CEGUI::EventArgs&)
{
    setFovOption(DefaultFov);
    return true;
}

// --- Mouse settings: the ship and tactical tabs mirror each other while unified ---------------------------

bool GameState::onShipFlipRotationClicked(const CEGUI::EventArgs&)
{
    // Copies towards the tactical tab only while unified; its counterpart below copies the other
    // way. Neither changes the live settings, which wait for Apply.
    if (isCheckboxSelected(ShipUnify))
        setCheckboxSelected(TacticalFlipRotation, isCheckboxSelected(ShipFlipRotation));
    return true;
}

bool GameState::onTacticalFlipRotationClicked(const CEGUI::EventArgs&)
{
    if (isCheckboxSelected(TacticalUnify))
        setCheckboxSelected(ShipFlipRotation, isCheckboxSelected(TacticalFlipRotation));
    return true;
}

bool GameState::onShipUnifyClicked(const CEGUI::EventArgs&)
{
    const bool unified = isCheckboxSelected(ShipUnify);
    // The other box follows in both directions, ticked or not, so the two tabs cannot disagree
    // about being unified.
    setCheckboxSelected(TacticalUnify, unified);
    if (unified)
    {
        setCheckboxSelected(TacticalFlipRotation, isCheckboxSelected(ShipFlipRotation));
        // The tab that was clicked is the source. With the ship slider at 0.2 and the tactical one
        // at 0.6, ticking the box here brings both to 0.2. The move runs the tactical handler,
        // which renews its text and sets the ship slider to the 0.2 it already has, and there it
        // ends.
        setSliderPosition(TacticalSpeedSlider, sliderPosition(ShipSpeedSlider));
    }
    return true;
}

bool GameState::onTacticalUnifyClicked(const CEGUI::EventArgs&)
{
    const bool unified = isCheckboxSelected(TacticalUnify);
    setCheckboxSelected(ShipUnify, unified);
    // Here the tactical tab is the source: with the same 0.2 and 0.6, ticking this box brings both
    // sliders to 0.6. Unticking copies nothing, and both tabs keep the values they had.
    if (unified)
    {
        setCheckboxSelected(ShipFlipRotation, isCheckboxSelected(TacticalFlipRotation));
        setSliderPosition(ShipSpeedSlider, sliderPosition(TacticalSpeedSlider));
    }
    return true;
}

bool GameState::onShipMouseSpeedMoved(const CEGUI::EventArgs&)
{
    // A preview: the speed itself changes only with Apply.
    const float position = sliderPosition(ShipSpeedSlider);
    // The fallback when there is no controller to ask: position 0 gives a factor of 1, 0.5 gives
    // 2.5 and 1 gives 4.
    std::string text = mouseSpeedText(1.0f + 3.0f * position);
    if (playerController)
    {
        // The controller is borrowed for the sum: its position is remembered, the new one set, the
        // factor read and the old one put back. Leaving out the last step would make dragging the
        // slider change the speed at once.
        const float previous = playerController->getMouseSpeedPercent();
        playerController->setMouseSpeed(position);
        text = mouseSpeedText(playerController->getMouseSpeedFactor());
        playerController->setMouseSpeed(previous);
    }
    setWindowText(ShipSpeedText, text);
    // Left out while showLiveOptions fills the panel, when a saved ship speed would otherwise
    // overwrite the tactical tab's slider.
    if (!showingLiveOptions && isCheckboxSelected(ShipUnify))
    {
        setWindowText(TacticalSpeedText, text);
        // This raises the tactical slider's event, whose handler sets this slider to the position
        // it already has. That changes nothing, so no further event follows.
        setSliderPosition(TacticalSpeedSlider, position);
    }
    return true;
}

bool GameState::onTacticalMouseSpeedMoved(const CEGUI::EventArgs&)
{
    const float position = sliderPosition(TacticalSpeedSlider);
    std::string text = mouseSpeedText(1.0f + 3.0f * position);
    if (tacticalMap)
    {
        // The same borrowing as in the ship handler, with the map's own conversion from position
        // to factor. The old position is put back before anything else runs.
        const float previous = tacticalMap->getMouseSpeedPercent();
        tacticalMap->setMouseSpeedPercent(position);
        text = mouseSpeedText(tacticalMap->getMouseSpeedFactor());
        tacticalMap->setMouseSpeedPercent(previous);
    }
    setWindowText(TacticalSpeedText, text);
    // The tactical tab's own box is asked here. It equals the ship tab's after any click on
    // either, so both sliders follow the same rule.
    if (!showingLiveOptions && isCheckboxSelected(TacticalUnify))
    {
        setWindowText(ShipSpeedText, text);
        setSliderPosition(ShipSpeedSlider, position);
    }
    return true;
}
