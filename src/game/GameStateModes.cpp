// Which screen the game shows, the switches between them, Escape, and the pause.
#include "game/GameState.h"

#include <CEGUI/CEGUI.h>
#include <Ogre.h>

#include "app/OgreFramework.h"
#include "common/GuiFunctions.h"
#include "game/PlayerController.h"
#include "game/ShipSwitch.h"
#include "missions/CutscenePlayer.h"
#include "missions/MissionManager.h"
#include "platform/Sound.h"
#include "sound/InterfaceSounds.h"
#include "tactical/Tactical.h"

namespace {

void setGuiSheet(CEGUI::Window* sheet)
{
    OgreFramework* framework = OgreFramework::getSingletonPtr();
    if (sheet && framework && framework->guiSystem)
        framework->guiSystem->getDefaultGUIContext().setRootWindow(sheet);
}

// The pointer of the GUI, for the modes that show none; nothing without a GUI.
void hideGuiCursor()
{
    if (CEGUI::System::getSingletonPtr())
        hideCursor();
}

void showGuiCursor()
{
    if (CEGUI::System::getSingletonPtr())
        showHudCursor();
}

} // namespace

// --- Sounds of the pause -----------------------------------------------------------------------------

SoundManager* GameState::sounds() const
{
    return soundManager ? soundManager : SoundManager::getSingletonPtr();
}

InterfaceSounds* GameState::cueSounds() const
{
    return interfaceSounds ? interfaceSounds : mInterfaceSounds.get();
}

void GameState::pauseSounds()
{
    if (SoundManager* manager = sounds())
        manager->pauseAllSounds();
}

void GameState::resumeSounds()
{
    if (SoundManager* manager = sounds())
        manager->resumeAllSounds();
}

void GameState::setModeFrom(int next)
{
    previousMode = mode;
    mode = next;
}

// --- Ship and tactical modes -------------------------------------------------------------------------

void GameState::enterShipMode()
{
    if (gameOver)
        return;
    setModeFrom(GAME_MODE_SHIP);
    if (previousMode == GAME_MODE_TACTICAL && tacticalMap)
        tacticalMap->leaveTacticalMode();
    paused = false;
    // Whatever the last screen queued is not drawn over the flight view, and material changes made
    // while it showed take effect before the first frame.
    if (sceneManager)
        sceneManager->getRenderQueue()->clear();
    Ogre::Pass::processPendingPassUpdates();
    if (playerController)
        playerController->enterShipMode();
}

void GameState::enterTacticalMode()
{
    if (bNoTactical || gameOver)
        return;
    setModeFrom(GAME_MODE_TACTICAL);
    if (previousMode == GAME_MODE_SHIP && playerController)
        playerController->saveModes();
    if (tacticalMap)
        tacticalMap->enterTacticalMode();
}

// --- Ship switch -------------------------------------------------------------------------------------

void GameState::toggleShipSwitch()
{
    if (bNoShipChange || !shipSwitch)
        return;
    if (mode == GAME_MODE_SHIP || mode == GAME_MODE_TACTICAL)
        openShipSwitch();
    else if (mode == GAME_MODE_SHIP_SWITCH)
        closeShipSwitch();
}

void GameState::openShipSwitch()
{
    setModeFrom(GAME_MODE_SHIP_SWITCH);
    if (playerController)
    {
        if (previousMode == GAME_MODE_SHIP)
            playerController->leaveForShipSwitch();
        else if (previousMode == GAME_MODE_TACTICAL)
            playerController->hideHud();
    }
    if (shipSwitch)
        shipSwitch->show();
}

void GameState::closeShipSwitch()
{
    mode = previousMode;
    if (shipSwitch)
        shipSwitch->hide();
    swallowNextMouseRelease = true;
    returnToPreviousMode();
}

// --- Mission screen and dialog -----------------------------------------------------------------------

void GameState::toggleMissionScreen()
{
    if (!missionManager)
        return;
    if (mode == GAME_MODE_SHIP || mode == GAME_MODE_TACTICAL)
        openMissionScreen();
    else if (mode == GAME_MODE_MISSION_SCREEN)
        closeMissionScreen();
}

void GameState::openMissionScreen()
{
    setModeFrom(GAME_MODE_MISSION_SCREEN);
    if (missionManager)
        missionManager->showMissionScreen();
    pauseGame();
    // The screen is read and chosen from with the mouse: the flight view's hidden pointer would leave the
    // player clicking blind. Closing the screen gives the mode it returns to its own pointer.
    showGuiCursor();
}

void GameState::closeMissionScreen()
{
    mode = previousMode;
    if (missionManager)
        missionManager->hideMissionScreen();
    swallowNextMouseRelease = true;
    returnToPreviousMode();
}

void GameState::openMissionDialog()
{
    // The pause is shown for the mode being left; the world stands still because the dialog's mode runs
    // nothing else, so paused stays as it was.
    previousMode = mode;
    applyPause();
    mode = GAME_MODE_MISSION_DIALOG;
    showGuiCursor();
    if (InterfaceSounds* cues = cueSounds())
        cues->playCommsOn();
}

void GameState::closeMissionDialog()
{
    restorePreviousMode();
    if (InterfaceSounds* cues = cueSounds())
        cues->playCommsOff();
}

// --- Cutscenes ---------------------------------------------------------------------------------------

void GameState::enterCutsceneMode()
{
    previousMode = mode;
    if (mode == GAME_MODE_SHIP && playerController)
        playerController->saveModes();
    else if (mode == GAME_MODE_TACTICAL && tacticalMap)
        tacticalMap->leaveTacticalMode();
    mode = GAME_MODE_CUTSCENE;
}

void GameState::leaveCutsceneMode()
{
    returnToPreviousMode();
}

// --- In-game menu and Escape -------------------------------------------------------------------------

void GameState::openInGameMenu()
{
    pauseGame();
    if (playerController)
        playerController->hideHud();
    setModeFrom(GAME_MODE_IN_GAME_MENU);
    inGameMenuOpen = true;
    showGuiCursor();
    if (OgreFramework* framework = OgreFramework::getSingletonPtr())
        setGuiSheet(framework->inGameMenuRoot);
    showMenuButtons();
    hideMenuPanels();
}

void GameState::onEscape()
{
    switch (mode)
    {
    case GAME_MODE_IN_GAME_MENU:
        if (menuSubScreenOpen)
        {
            showMenuButtons();
            hideMenuPanels();
        }
        else
            returnToPreviousMode();
        break;
    case GAME_MODE_SHIP:
        if (!playerController || !playerController->closeHudPanel())
            openInGameMenu();
        break;
    case GAME_MODE_TACTICAL:
        if (!tacticalMap || !tacticalMap->closeSubScreen())
            openInGameMenu();
        break;
    case GAME_MODE_SHIP_SWITCH:
        toggleShipSwitch();
        break;
    case GAME_MODE_MISSION_SCREEN:
        closeMissionScreen();
        break;
    case GAME_MODE_MISSION_DIALOG:
        if (missionManager)
            missionManager->closeDialog();
        else
            closeMissionDialog();
        break;
    case GAME_MODE_CUTSCENE:
        if (cutscenePlayer)
            cutscenePlayer->onEscape();
        break;
    case GAME_MODE_MAP_CHANGE:
        openInGameMenu();
        break;
    default:
        break;
    }
}

// --- Coming back -------------------------------------------------------------------------------------

void GameState::returnToPreviousMode()
{
    inGameMenuOpen = false;
    paused = false;
    // A fade a shot asked for ends while its cutscene still plays: the cutscene goes on, unpaused.
    if (mode == GAME_MODE_CUTSCENE && cutscenePlayer && cutscenePlayer->isPlaying())
    {
        resumeSounds();
        restoreModeGui();
        return;
    }
    restorePreviousMode();
}

void GameState::restorePreviousMode()
{
    resumeSounds();
    mode = previousMode;
    restoreModeGui();
}

void GameState::restoreModeGui()
{
    switch (mode)
    {
    case GAME_MODE_SHIP:
        if (gameOver)
        {
            if (OgreFramework* framework = OgreFramework::getSingletonPtr())
                setGuiSheet(framework->defeatRoot);
        }
        else if (playerController)
            playerController->restoreModes();
        break;
    case GAME_MODE_TACTICAL:
        if (tacticalMap)
            tacticalMap->restoreScreenSheet();
        break;
    case GAME_MODE_SHIP_SWITCH:
        if (shipSwitch)
            shipSwitch->setPauseChecked(paused);
        break;
    case GAME_MODE_CUTSCENE:
        if (cutscenePlayer)
            cutscenePlayer->resume();
        break;
    default:
        break;
    }
}

// --- Pause -------------------------------------------------------------------------------------------

void GameState::pauseGame()
{
    if (paused)
        return;
    // A shot that holds the world still refuses the pause; the game must not stand paused and silent
    // while the cutscene plays on.
    if (mode == GAME_MODE_CUTSCENE && cutscenePlayer && !cutscenePlayer->canPause())
        return;
    paused = true;
    applyPause();
}

void GameState::applyPause()
{
    pauseSounds();
    switch (mode)
    {
    case GAME_MODE_SHIP:
        hideGuiCursor();
        if (playerController)
            playerController->suspendFlightView();
        break;
    case GAME_MODE_TACTICAL:
        if (tacticalMap)
            tacticalMap->showPaused();
        break;
    case GAME_MODE_SHIP_SWITCH:
        if (shipSwitch)
            shipSwitch->setPauseChecked(paused);
        break;
    case GAME_MODE_CUTSCENE:
        hideGuiCursor();
        if (cutscenePlayer)
            cutscenePlayer->pause();
        break;
    default:
        break;
    }
}

void GameState::unpauseGame()
{
    if (!paused)
        return;
    paused = false;
    resumeSounds();
    restoreModeGui();
}

void GameState::setPaused(bool value)
{
    paused = value;
    if (value)
        pauseSounds();
}
