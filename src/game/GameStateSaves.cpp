// Save games and the autosave: the head and the sections in the file's order, the restore in an order
// where every object exists before the links between objects are read, the load from the in-game menu,
// and the menu's Save and Load panels.
#include "game/GameState.h"

#include <filesystem>
#include <vector>
#include <ostream>
#include <stdexcept>
#include <system_error>

#include <CEGUI/CEGUI.h>
#include <Ogre.h>
#include <rapidxml/rapidxml.hpp>

#include "app/OgreFramework.h"
#include "common/Files.h"
#include "common/GuiFunctions.h"
#include "common/Log.h"
#include "common/ReplacingFile.h"
#include "common/SaveGameFiles.h"
#include "common/XmlValues.h"
#include "game/PlayerController.h"
#include "game/ScreenFader.h"
#include "game/ShipSwitch.h"
#include "missions/MissionManager.h"
#include "ships/CommandShip.h"
#include "ships/Ship.h"
#include "tactical/ResearchManager.h"
#include "tactical/Tactical.h"
#include "world/SavedGameCheck.h"
#include "world/WorldManager.h"

namespace {

const char* const XML_DECLARATION = "<?xml version=\"1.0\" encoding=\"utf-8\"?>";
const char* const AUTOSAVE_NAME = "AutoSave1";
const float MESSAGE_SECONDS = 5.0f;

const char* const SAVE_PANEL = "InGameMenu/Save";
const char* const SAVE_LIST = "InGameMenu/Save/lstSaveGames";
const char* const SAVE_NAME_BOX = "InGameMenu/Save/edtSaveFileName";
const char* const CONFIRM_PANEL = "InGameMenu/Save/frmConfirm";
const char* const CONFIRM_TEXT = "InGameMenu/Save/frmConfirm/txtConfirm";
const char* const LOAD_PANEL = "InGameMenu/Load";
const char* const LOAD_LIST = "InGameMenu/Load/lstLoadGames";

OgreFramework* framework() { return OgreFramework::getSingletonPtr(); }

void setLoadingProgress(float progress)
{
    if (OgreFramework* app = framework())
        app->setLoadingProgress(progress);
}

int launchMode()
{
    OgreFramework* app = framework();
    return app ? app->getLaunchMode() : LAUNCH_NEW_GAME;
}

bool guiRunning() { return CEGUI::System::getSingletonPtr() != nullptr; }

void fillSaveList(const char* listName)
{
    if (guiRunning())
        fillListboxWithFiles(listName, saveGameFolder(), SAVE_EXTENSION);
}

std::string windowText(const char* name)
{
    if (!guiRunning())
        return std::string();
    CEGUI::Window* window = findWindow(name);
    return window ? std::string(window->getText().c_str()) : std::string();
}

// The selected item's text, or empty when nothing is selected.
std::string selectedListText(const char* name)
{
    if (!guiRunning())
        return std::string();
    auto* list = dynamic_cast<CEGUI::Listbox*>(findWindow(name));
    const CEGUI::ListboxItem* item = list ? list->getFirstSelectedItem() : nullptr;
    return item ? std::string(item->getText().c_str()) : std::string();
}

// Only the launch modes a game can be saved in; anything else keeps the running mode.
bool isSavedLaunchMode(int mode)
{
    return mode == LAUNCH_NEW_GAME || mode == LAUNCH_LOAD_GAME || mode == LAUNCH_TUTORIAL ||
           mode == LAUNCH_INSTANT_ACTION || mode == LAUNCH_CUSTOM_BATTLE;
}

} // namespace

// --- Writing ----------------------------------------------------------------------------------------------

bool GameState::saveGame(const std::string& name)
{
    if (!isSafeSaveName(name))
    {
        tellPlayer(unsafeSaveNameMessage(name));
        logMessage("GameState: refused to save under the name \"" + name + "\"");
        return false;
    }
    if (!worldManager)
        return false;
    const std::string folder = saveGameFolder();
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);
    ReplacingFile file(saveGamePath(name));
    writeSaveContent(file.stream());
    std::string error;
    if (!file.commit(error))
    {
        logMessage("GameState: the game could not be saved: " + error);
        tellPlayer("The game could not be saved as \"" + name + "\"...");
        return false;
    }
    logMessage("GameState: saved " + file.path());
    fillSaveList(SAVE_LIST);
    return true;
}

void GameState::writeSaveContent(std::ostream& file)
{
    writeLine(file, XML_DECLARATION);
    writeRealElement(file, "version", SAVE_FORMAT_VERSION, 0);
    writeRealElement(file, "startType", launchMode(), 0);
    if (bNoTactical)
        writeBoolElement(file, "bNoTactical", true, 0);
    if (bNoShipChange)
        writeBoolElement(file, "bNoShipChange", true, 0);
    if (bPreserveShips)
        writeBoolElement(file, "bPreserveShips", true, 0);
    worldManager->saveBackground(file);
    writeRealElement(file, "missionTimer", worldManager->getClock(), 0);
    saveResearch(file);
    saveMissions(file);
    worldManager->saveFactions(file);
    worldManager->saveSuns(file);
    worldManager->savePlanets(file);
    worldManager->saveAsteroidBases(file);
    worldManager->saveStations(file);
    worldManager->saveCargoPods(file);
    worldManager->saveGates(file);
    worldManager->saveProjectiles(file);
    worldManager->saveMissiles(file);
    worldManager->saveAsteroids(file);
    worldManager->saveDebris(file);
    worldManager->saveShips(file);
    if (commandShip)
        commandShip->save(file);
    if (tacticalMap)
        tacticalMap->writeSave(file);
}

void GameState::saveResearch(std::ostream& file)
{
    if (researchManager)
        researchManager->writeSave(file);
}

void GameState::saveMissions(std::ostream& file)
{
    if (missionManager)
        missionManager->save(file);
}

// --- Reading ----------------------------------------------------------------------------------------------

// The file is read and checked whole before anything of the running game changes; what cannot be used
// is refused with the reason, for the caller to show.
void GameState::readSaveGame(const std::string& name)
{
    std::vector<char> buffer;
    XmlDocument document;
    const std::string path = saveGamePath(name);
    const std::string error = readUsableSave(path, buffer, document);
    if (!error.empty())
        throw std::runtime_error(error);
    logMessage("GameState: loading " + path);
    restoreSavedGame(document, path);
}

// Every reason to refuse a save that the file itself shows: missing, damaged or too new, or a game with
// no ship for the player. "" when it can be used.
std::string GameState::readUsableSave(const std::string& path, std::vector<char>& buffer, XmlDocument& document) const
{
    std::string error = parseSaveFile(path, buffer, document);
    // A bare game state (no camera: the world's tests) flies nothing and needs no such ship.
    if (error.empty() && camera && !savedGameHasPlayerShip(&document))
        error = "The save game " + path + " has no ship for the player to fly and cannot be loaded";
    return error;
}

void GameState::restoreSavedGame(XmlDocument& document, const std::string& path)
{
    struct Restoring
    {
        bool& flag;
        explicit Restoring(bool& f) : flag(f) { flag = true; }
        ~Restoring() { flag = false; }
    } restoring(restoringSave);
    if (document.first_node("startType"))
    {
        const int saved = readIntChild(&document, "startType");
        if (isSavedLaunchMode(saved) && framework())
            framework()->setLaunchMode(static_cast<LaunchMode>(saved));
        else if (!isSavedLaunchMode(saved))
            logDataWarning("save game", "\"startType\" " + readStringChild(&document, "startType") +
                                            " is no game's launch mode; the launch mode stays");
    }
    if (document.first_node("bNoTactical"))
        bNoTactical = readBoolChild(&document, "bNoTactical");
    if (document.first_node("bNoShipChange"))
        bNoShipChange = readBoolChild(&document, "bNoShipChange");
    if (document.first_node("bPreserveShips"))
        bPreserveShips = readBoolChild(&document, "bPreserveShips");
    worldManager->loadBackground(&document);
    if (document.first_node("missionTimer"))
        worldManager->setClock(readRealChild(&document, "missionTimer"));
    setLoadingProgress(0.4f);
    worldManager->loadFactions(&document);
    loadResearch(&document);
    if (tacticalMap)
        tacticalMap->setResearchManager(researchManager);
    worldManager->loadSuns(&document);
    worldManager->loadPlanets(&document);
    setLoadingProgress(0.5f);
    worldManager->loadAsteroidBases(&document);
    worldManager->loadStations(&document);
    worldManager->loadCargoPods(&document);
    setLoadingProgress(0.6f);
    worldManager->loadGates(&document);
    worldManager->loadProjectiles(&document);
    setLoadingProgress(0.7f);
    worldManager->loadMissiles(&document);
    worldManager->loadAsteroids(&document);
    worldManager->loadDebris(&document);
    setLoadingProgress(0.8f);
    // Reports the command ship, whose controller the game then makes.
    worldManager->loadShips(&document);
    worldManager->applyBackground();
    // The file was checked for one, but a ship can still fail to be made (a name taken twice, say).
    if (camera && !worldManager->getPlayerShip(false))
        throw std::runtime_error("The save game " + path + " has no ship for the player to fly");
    createPlayerController(false);
    if (commandShip)
        commandShip->load(&document);
    else
        unreadCommandShipSave = &document;
    if (tacticalMap)
    {
        tacticalMap->readSave(&document);
        tacticalMap->setCommandShip(commandShip);
    }
    loadMissions(&document);
    worldManager->finishLoad();
    unreadCommandShipSave = nullptr;
}

void GameState::loadResearch(rapidxml::xml_node<char>* document)
{
    XmlNode* section = document ? document->first_node("research") : nullptr;
    if (!section)
        return;
    createResearchManager(readStringChild(section, "researchPath"), readStringChild(section, "researchFile"));
    if (researchManager)
        researchManager->readSave(section);
}

void GameState::loadMissions(rapidxml::xml_node<char>* document)
{
    XmlNode* section = document ? document->first_node("missions") : nullptr;
    if (!section)
        return;
    // The saved progress replaces what the map started; no new-game triggers run again.
    delete missionManager;
    missionManager = nullptr;
    missionManager =
        new MissionManager(this, readStringChild(section, "missionsPath"), readStringChild(section, "missionsFile"),
                           false);
    missionManager->load(section);
}

// --- Loading from the in-game menu ------------------------------------------------------------------------

void GameState::loadGame(const std::string& name)
{
    loadSavedGame(name);
}

// Three steps: everything that can refuse the save is checked while the running game is untouched (a
// save that cannot be used must not cost the player that game); then the running game is torn down;
// then the saved one is built.
bool GameState::loadSavedGame(const std::string& name)
{
    std::vector<char> buffer;
    XmlDocument document;
    const std::string path = saveGamePath(name);
    const std::string error = isSafeSaveName(name) ? readUsableSave(path, buffer, document)
                                                   : unsafeSaveNameMessage(name);
    if (!error.empty())
    {
        logMessage("GameState: " + error);
        tellPlayer(error + "...");
        return false;
    }
    logMessage("GameState: loading " + path);

    // The ship switch goes with the old world; the player's auto-pause choice stays.
    const bool autoPause = shipSwitch && shipSwitch->getAutoPause();
    destroyGameObjects();
    resetGameFlags();
    forgetPreviousMap();

    if (OgreFramework* app = framework())
        app->showLoadingScreen(sceneManager);
    setLoadingProgress(0.1f);
    createWorldManager(sceneManager, tacticalSceneManager);
    createTactical();
    try
    {
        restoreSavedGame(document, path);
    }
    catch (const std::exception& e)
    {
        // The running game is gone by now: this one cannot go on either, and the menu says why.
        if (OgreFramework* app = framework())
            app->hideLoadingScreen(sceneManager, camera);
        refuseGame(e.what());
        return false;
    }
    setLoadingProgress(1.0f);
    if (OgreFramework* app = framework())
        app->hideLoadingScreen(sceneManager, camera);
    if (tacticalMap && playerController)
        tacticalMap->setCurrentShip(playerController->getShip(), true);
    if (!shipSwitch)
        shipSwitch = new ShipSwitch(this, worldManager, autoPause);
    createCutscenePlayer();
    // The new controller and ship switch start from their defaults; the player's options come back.
    loadConfigFiles();
    if (screenFader)
        screenFader->fadeInEnter();
    logMessage("GameState: loaded " + saveGamePath(name));
    return true;
}

// --- Autosave ---------------------------------------------------------------------------------------------

void GameState::updateAutosave()
{
    if (gameOver)
        return;
    autosaveCountdown -= frameSeconds;
    if (!(autosaveCountdown < 0.0f))
        return;
    // Tutorials are never autosaved; the countdown stays below zero.
    if (launchMode() == LAUNCH_TUTORIAL)
        return;
    if (worldManager)
        worldManager->showMessage("Autosaving...", MESSAGE_SECONDS);
    saveGame(AUTOSAVE_NAME);
    autosaveCountdown = autosaveInterval;
}

void GameState::tellPlayer(const std::string& text)
{
    if (worldManager)
        worldManager->showMessage(text, MESSAGE_SECONDS);
    // The world's message line is behind the menu while the menu is open.
    if (OgreFramework* app = framework(); app && inGameMenuOpen)
        app->showNotice(text);
}

// --- The Save and Load panels -----------------------------------------------------------------------------

bool GameState::onSaveClicked(const CEGUI::EventArgs&)
{
    showWindow(SAVE_PANEL);
    hideWindow(CONFIRM_PANEL);
    hideOtherMenuButtons("InGameMenu/btnSave");
    menuSubScreenOpen = true;
    setWindowText(SAVE_NAME_BOX, "");
    fillSaveList(SAVE_LIST);
    return true;
}

bool GameState::onSaveListSelectionChanged(const CEGUI::EventArgs&)
{
    const std::string text = selectedListText(SAVE_LIST);
    if (!text.empty())
        setWindowText(SAVE_NAME_BOX, text);
    return true;
}

bool GameState::onSaveOkClicked(const CEGUI::EventArgs&)
{
    const std::string name = windowText(SAVE_NAME_BOX);
    if (!name.empty())
    {
        if (!isSafeSaveName(name))
        {
            // The panel stays, so the player can mend the name.
            tellPlayer(unsafeSaveNameMessage(name));
            return true;
        }
        if (fileExists(name + SAVE_EXTENSION, saveGameFolder()))
        {
            pendingSaveName = name;
            setWindowText(CONFIRM_TEXT, "A saved game named \"" + name + "\" exists. Overwrite it?");
            showWindow(CONFIRM_PANEL);
            return true;
        }
        saveGame(name);
    }
    closeSavePanels();
    return true;
}

bool GameState::onSaveConfirmYesClicked(const CEGUI::EventArgs&)
{
    const std::string name = pendingSaveName;
    pendingSaveName.clear();
    hideWindow(CONFIRM_PANEL);
    if (!name.empty())
        saveGame(name);
    closeSavePanels();
    return true;
}

bool GameState::onSaveConfirmNoClicked(const CEGUI::EventArgs&)
{
    pendingSaveName.clear();
    hideWindow(CONFIRM_PANEL);
    return true;
}

bool GameState::onSaveCancelClicked(const CEGUI::EventArgs&)
{
    pendingSaveName.clear();
    hideWindow(CONFIRM_PANEL);
    closeSavePanels();
    return true;
}

bool GameState::onLoadClicked(const CEGUI::EventArgs&)
{
    showWindow(LOAD_PANEL);
    hideOtherMenuButtons("InGameMenu/btnLoad");
    fillSaveList(LOAD_LIST);
    menuSubScreenOpen = true;
    return true;
}

bool GameState::onLoadOkClicked(const CEGUI::EventArgs&)
{
    const std::string name = selectedListText(LOAD_LIST);
    if (name.empty())
        return true;
    const bool wasOver = gameOver;
    gameOver = false;
    const bool loaded = loadSavedGame(name);
    closeSavePanels();
    if (!loaded)
    {
        gameOver = wasOver;
        return true;
    }
    inGameMenuOpen = false;
    // The release of this click belongs to the menu, not to the new game's controls.
    swallowNextMouseRelease = true;
    return true;
}

bool GameState::onLoadCancelClicked(const CEGUI::EventArgs&)
{
    closeSavePanels();
    return true;
}

void GameState::closeSavePanels()
{
    menuSubScreenOpen = false;
    showMenuButtons();
    hideMenuPanels();
}
