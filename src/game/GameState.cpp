#include "game/GameState.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <stdexcept>

#include <CEGUI/CEGUI.h>
#include <Ogre.h>
#include <rapidxml/rapidxml.hpp>

#include "app/HeapReserve.h"
#include "app/OgreFramework.h"
#include "common/Files.h"
#include "common/XmlFileText.h"
#include "common/KeywordTables.h"
#include "common/Log.h"
#include "common/SaveGameFiles.h"
#include "common/StringId.h"
#include "common/XmlValues.h"
#include "frontend/MenuState.h"
#include "game/PlayerController.h"
#include "game/ScenePreparer.h"
#include "game/ScreenFader.h"
#include "game/ShipSwitch.h"
#include "missions/CutscenePlayer.h"
#include "missions/MissionManager.h"
#include "missions/TutorialListener.h"
#include "platform/Sound.h"
#include "sound/InterfaceSounds.h"
#include "sound/MusicPlayer.h"
#include "tactical/ResearchManager.h"
#include "tactical/Tactical.h"
#include "ships/CommandShip.h"
#include "ships/Ship.h"
#include "world/Gate.h"
#include "world/PhysicalObject.h"
#include "world/WorldManager.h"

namespace {

const char* const FIRST_CAMPAIGN_MAP = "00-palmWorld";
const char* const MAP_EXTENSION = ".xml";
const float DEFEAT_QUIT_SECONDS = 180.0f;

double steadySeconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

std::string millisecondsSince(double seconds)
{
    return std::to_string(static_cast<long>((steadySeconds() - seconds) * 1000.0 + 0.5)) + " ms";
}

// Headless games (tests) and bare game states (world tests) may run without the framework.
void setLoadingProgress(float progress)
{
    if (OgreFramework* framework = OgreFramework::getSingletonPtr())
        framework->setLoadingProgress(progress);
}

// Reads and parses directory/name whole. A file that is missing or malformed throws with a message for
// the player that names it; nothing of the game has been touched by then.
void readGameFile(XmlDocument& document, std::vector<char>& buffer, const std::string& directory,
                  const std::string& name, const char* what)
{
    const std::string path = joinPath(directory, name);
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error))
        throw std::runtime_error(std::string("The ") + what + " file " + path + " could not be opened.");
    if (!readXmlFileText(path, buffer))
        throw std::runtime_error(std::string("The ") + what + " file " + path + " could not be opened.");
    try
    {
        parseXmlDocument(document, buffer, path);
    }
    catch (const std::exception& e)
    {
        throw std::runtime_error(std::string("The ") + what + " file " + path + " could not be read: " + e.what());
    }
}

} // namespace

GameState::GameState()
{
    subscribeMenuEvents();
}

GameState::~GameState()
{
    if (OgreFramework* framework = OgreFramework::getSingletonPtr())
        framework->forgetSounds(mMusic.get(), mInterfaceSounds.get());
    destroyWorldManager();
    delete cutscenePlayer;
    cutscenePlayer = nullptr;
    delete missionManager;
    missionManager = nullptr;
    delete researchManager;
    researchManager = nullptr;
}

void GameState::setResearchManager(ResearchManager* manager)
{
    if (manager == researchManager)
        return;
    delete researchManager;
    researchManager = manager;
}

// --- Entering and leaving ---------------------------------------------------------------------------

void GameState::enter()
{
    enteredAtSeconds = steadySeconds();
    const long pagesAtEntry = heapreserve::pagesFaulted();
    firstFrameLogged = false;
    resetGameFlags();
    mapFile.clear();
    mapDirectory.clear();
    pendingMapName.clear();
    arrivalGateName.clear();
    researchFile.clear();
    objectiveFile.clear();
    refusal.clear();
    logMessage("Entering GameState...");
    OgreFramework& framework = OgreFramework::getSingleton();
    framework.showLoadingScreen(nullptr);
    std::srand(static_cast<unsigned>(std::time(nullptr)));
    keyboard = framework.keyboard;
    mouse = framework.mouse;
    joystick = framework.joystick;
    createSceneManagers();
    soundManager = SoundManager::getSingletonPtr();
    if (soundManager)
        soundManager->setSceneManager(sceneManager);
    startSounds();
    createCamera();
    setLoadingProgress(0.1f);
    syncGuiCursorToMouse();
    createCutscenePlayer();
    screenFader = new ScreenFader(this, sceneManager);
    createWorldManager(sceneManager, tacticalSceneManager);
    setLoadingProgress(0.2f);
    createTactical();
    // A save names the launch mode of the game it holds, which replaces this one while it loads.
    const std::string startedFromSave = framework.getLaunchMode() == LAUNCH_LOAD_GAME
                                            ? saveGamePath(framework.launchSaveName)
                                            : std::string();
    if (!startLaunchedGame())
    {
        finishRefusedEnter();
        return;
    }
    if (!shipSwitch)
        shipSwitch = new ShipSwitch(this, worldManager);
    createPlayerController(true);
    if (!playerController)
    {
        finishRefusedEnter();
        return;
    }
    playerController->setCommandShip(commandShip);
    tacticalMap->setResearchManager(researchManager);
    tacticalMap->setCurrentShip(playerController->getShip(), true);
    setLoadingProgress(0.6f);
    listenToDevices();
    setLoadingProgress(0.8f);
    setLoadingProgress(0.9f);
    framework.hideLoadingScreen(sceneManager, camera);
    screenFader->fadeInEnter();
    loadConfigFiles();
    playerController->setStartMouseMode();
    worldManager->clearMessages();
    if (!startedFromSave.empty())
        logMessage("Game started: save " + startedFromSave);
    else
        logMessage("Game started: " + (mapFile.empty() ? std::string("no map") : mapFile));
    logMessage("GameState: loaded in " + millisecondsSince(enteredAtSeconds) + ", " +
               std::to_string(heapreserve::pagesFaulted() - pagesAtEntry) + " fresh pages");
}

// The launch handler of the launch mode; false when what it names could not be loaded (the game is
// refused and goes back to the menu).
bool GameState::startLaunchedGame()
{
    try
    {
        switch (OgreFramework::getSingleton().getLaunchMode())
        {
        case LAUNCH_NEW_GAME:
            startMainGame();
            break;
        case LAUNCH_LOAD_GAME:
            startLoadedGame();
            break;
        case LAUNCH_TUTORIAL:
            startTutorial();
            break;
        case LAUNCH_INSTANT_ACTION:
        case LAUNCH_CUSTOM_BATTLE:
            startBattleMap();
            break;
        default:
            logMessage("GameState: nothing to load for launch mode " +
                       std::to_string(OgreFramework::getSingleton().getLaunchMode()));
            break;
        }
    }
    catch (const std::exception& e)
    {
        refuseGame(e.what());
    }
    return refusal.empty();
}

// The game cannot start or go on: the player reads why on the main menu (and the log has it), and the state
// leaves at the start of the next frame, so nothing is deleted under the code that found the fault.
void GameState::refuseGame(const std::string& text)
{
    refusal = text;
    logMessage("GameState: " + refusal);
    quitRequested = true;
    if (auto* menu = dynamic_cast<MenuState*>(findStateByName("MenuState")))
        menu->showRefusal(refusal);
    else if (OgreFramework* framework = OgreFramework::getSingletonPtr())
        framework->showNotice(refusal);
}

// The loading screen goes; what was built stays for exit, which the next frame's pop runs.
void GameState::finishRefusedEnter()
{
    OgreFramework& framework = OgreFramework::getSingleton();
    framework.hideLoadingScreen(sceneManager, camera);
    if (framework.guiSystem)
        framework.guiSystem->getDefaultGUIContext().setRootWindow(nullptr);
}

void GameState::listenToDevices()
{
    if (keyboard)
        keyboard->setEventCallback(this);
    if (mouse)
        mouse->setEventCallback(this);
    if (joystick)
        joystick->setEventCallback(this);
}

void GameState::syncGuiCursorToMouse()
{
    CEGUI::System* gui = CEGUI::System::getSingletonPtr();
    if (!mouse || !gui)
        return;
    const OIS::MouseState& state = mouse->getMouseState();
    gui->getDefaultGUIContext().injectMousePosition(static_cast<float>(state.X.abs), static_cast<float>(state.Y.abs));
}

void GameState::resetGameFlags()
{
    inGameMenuOpen = false;
    bNoTactical = false;
    bNoShipChange = false;
    gameOver = false;
    paused = false;
    quitRequested = false;
    menuSubScreenOpen = false;
    swallowNextMouseRelease = false;
    bPreserveShips = false;
    bPreserveStations = false;
    bMapChangeThroughGate = false;
    autosaveCountdown = autosaveInterval;
    mode = GAME_MODE_SHIP;
    previousMode = GAME_MODE_SHIP;
}

void GameState::createSceneManagers()
{
    Ogre::Root* root = OgreFramework::getSingleton().root;
    const Ogre::ColourValue ambient(0.2f, 0.2f, 0.2f, 1.0f);
    sceneManager = root->createSceneManager(Ogre::DefaultSceneManagerFactory::FACTORY_TYPE_NAME, "GameSceneMgr");
    // Stencil shadows need OGRE's shadow-volume programs among the resources; without them, none.
    if (Ogre::ResourceGroupManager::getSingleton().resourceExistsInAnyGroup("ShadowVolumeExtude.program"))
        sceneManager->setShadowTechnique(Ogre::SHADOWTYPE_STENCIL_MODULATIVE);
    sceneManager->setAmbientLight(ambient);
    tacticalSceneManager = root->createSceneManager(Ogre::DefaultSceneManagerFactory::FACTORY_TYPE_NAME, "Tactical");
    tacticalSceneManager->setAmbientLight(ambient);
}

void GameState::createCamera()
{
    OgreFramework& framework = OgreFramework::getSingleton();
    camera = sceneManager->createCamera("ShipCamera");
    camera->setNearClipDistance(1);
    // Suns stand tens of thousands of units away.
    const Ogre::RenderSystem* renderSystem = framework.root->getRenderSystem();
    if (renderSystem && renderSystem->getCapabilities() &&
        renderSystem->getCapabilities()->hasCapability(Ogre::RSC_INFINITE_FAR_PLANE))
        camera->setFarClipDistance(0);
    else
        camera->setFarClipDistance(200000);
    camera->setAspectRatio(framework.getAspectRatio());
    camera->setFOVy(Ogre::Degree(framework.getFovY()));
}

void GameState::createWorldManager(Ogre::SceneManager* scene, Ogre::SceneManager* tacticalScene)
{
    destroyWorldManager();
    worldManager = new WorldManager(scene, tacticalScene, this);
    // The world dresses its models by the option as it stands when the game begins (or is loaded).
    const OgreFramework* framework = OgreFramework::getSingletonPtr();
    worldManager->setBareBones(framework && framework->bareBones);
}

void GameState::destroyWorldManager()
{
    delete worldManager;
    worldManager = nullptr;
    // Its ship went with the world.
    destroyCommandShipController();
}

void GameState::destroyCommandShipController()
{
    // The tactical map outlives a map change: it must not keep the manager for its command ship panel.
    if (commandShip && tacticalMap && tacticalMap->getCommandShip() == commandShip)
        tacticalMap->setCommandShip(nullptr);
    delete commandShip;
    commandShip = nullptr;
}

void GameState::createTactical()
{
    delete tacticalMap;
    tacticalMap = new Tactical(this, worldManager);
}

// A world without a ship for the player cannot be flown: a new game makes one, anything else (a map
// change, a load) is refused back to the menu.
void GameState::createPlayerController(bool newGame)
{
    // A bare game state (the world's tests) has no view to fly from.
    if (playerController || !worldManager || !camera)
        return;
    if (!newGame && !worldManager->getPlayerShip(false))
    {
        refuseGame("The map " + mapFile + " has no ship for the player to fly.");
        return;
    }
    // Every load ends here with its world complete and the loading screen still up.
    ScenePreparer::prepareWorld(*worldManager);
    playerController = new PlayerController(this, newGame);
}

void GameState::createCutscenePlayer()
{
    if (!cutscenePlayer)
        cutscenePlayer = new CutscenePlayer(this, sceneManager);
}

void GameState::createResearchManager(const std::string& researchPath, const std::string& researchFile)
{
    delete researchManager;
    researchManager = nullptr;
    researchManager = new ResearchManager(hashString("player"), researchPath, researchFile);
}

void GameState::createMissionManager(const std::string& missionsPath, const std::string& missionsFile, bool tutorial,
                                     bool bNewGame)
{
    // No manager is reachable while the new one is built: what its new-game triggers set off in the world
    // must not reach the deleted one (nor the new one, which runs no mission yet).
    delete missionManager;
    missionManager = nullptr;
    missionManager = new MissionManager(this, missionsPath, missionsFile, bNewGame);
    if (tutorial)
        missionManager->setTutorial(true);
}

// --- Launch handlers --------------------------------------------------------------------------------

void GameState::startMainGame()
{
    setLoadingProgress(0.3f);
    loadMap(gameModeDataDirectory(LAUNCH_NEW_GAME), FIRST_CAMPAIGN_MAP);
    setLoadingProgress(0.5f);
}

void GameState::startLoadedGame()
{
    readSaveGame(OgreFramework::getSingleton().launchSaveName);
}

// The tutorial's world is only its objects: its map keys are not read, its missions come from the
// objective file alone.
void GameState::startTutorial()
{
    setLoadingProgress(0.3f);
    const OgreFramework& framework = OgreFramework::getSingleton();
    const std::string directory = gameModeDataDirectory(LAUNCH_TUTORIAL);
    const std::string name = framework.launchWorldFile + MAP_EXTENSION;
    std::vector<char> buffer;
    XmlDocument document;
    readGameFile(document, buffer, directory, name, "tutorial");
    mapFile = joinPath(directory, name);
    mapDirectory = directory;
    worldManager->loadMap(&document, mapFile);
    setLoadingProgress(0.4f);
    delete tutorialListener;
    tutorialListener = new TutorialListener(this, mouse, keyboard, joystick, framework.launchObjectiveFile);
    setLoadingProgress(0.5f);
}

void GameState::startBattleMap()
{
    const OgreFramework& framework = OgreFramework::getSingleton();
    const std::string directory = gameModeDataDirectory(framework.getLaunchMode());
    std::string mapName = framework.launchWorldFile;
    if (mapName.empty())
    {
        // Started without a battle (from the command line): the first map of the folder.
        const std::vector<std::string> maps = listFiles(directory, MAP_EXTENSION);
        if (!maps.empty())
            mapName = maps.front().substr(0, maps.front().size() - std::string(MAP_EXTENSION).size());
        logMessage("GameState: no battle map chosen in " + directory + "; loading \"" + mapName + "\"");
    }
    loadMap(directory, mapName);
    setLoadingProgress(0.5f);
}

// --- Maps -------------------------------------------------------------------------------------------

void GameState::loadMap(const std::string& directory, const std::string& mapName)
{
    std::vector<char> buffer;
    XmlDocument document;
    readGameFile(document, buffer, directory, mapName + MAP_EXTENSION, "map");
    std::unique_ptr<ResearchManager> research = readMapResearch(document, directory);
    loadMapDocument(document, directory, mapName, std::move(research));
}

std::unique_ptr<ResearchManager> GameState::readMapResearch(XmlDocument& document, const std::string& directory) const
{
    if (!document.first_node("researchFile"))
        return nullptr;
    const std::string name = readStringChild(&document, "researchFile");
    if (!ResearchManager::isPlainName(name))
    {
        logDataWarning(documentFileName(&document), "\"researchFile\" \"" + name +
                                                        "\" is no plain file name of the map's folder; no research");
        return nullptr;
    }
    return std::make_unique<ResearchManager>(hashString("player"), directory, name);
}

void GameState::loadMapDocument(XmlDocument& document, const std::string& directory, const std::string& mapName,
                                std::unique_ptr<ResearchManager> research)
{
    mapFile = joinPath(directory, mapName + MAP_EXTENSION);
    mapDirectory = directory;
    researchFile.clear();
    if (research)
    {
        researchFile = research->getResearchFile();
        setResearchManager(research.release());
    }
    bNoTactical = readBoolChild(&document, "bNoTactical");
    bNoShipChange = readBoolChild(&document, "bNoShipChange");
    if (worldManager)
        worldManager->loadMap(&document, mapFile);
    objectiveFile.clear();
    if (document.first_node("objectiveFile"))
    {
        objectiveFile = readStringChild(&document, "objectiveFile");
        createMissionManager(directory, objectiveFile, false, true);
    }
}

void GameState::exit()
{
    logMessage("Leaving GameState...");
    OgreFramework* framework = OgreFramework::getSingletonPtr();
    if (framework && framework->guiSystem)
        framework->guiSystem->getDefaultGUIContext().setRootWindow(nullptr);
    if (mMusic)
        mMusic->stopMusic();
    delete cutscenePlayer;
    cutscenePlayer = nullptr;
    delete screenFader;
    screenFader = nullptr;
    delete shipSwitch;
    shipSwitch = nullptr;
    destroyCommandShipController();
    delete playerController;
    playerController = nullptr;
    delete tacticalMap;
    tacticalMap = nullptr;
    // The world's objects live in the scenes: they go first.
    destroyWorldManager();
    destroyScene();
    inGameMenuOpen = false;
    delete missionManager;
    missionManager = nullptr;
    delete researchManager;
    researchManager = nullptr;
    delete tutorialListener;
    tutorialListener = nullptr;
}

void GameState::destroyGameObjects()
{
    delete shipSwitch;
    shipSwitch = nullptr;
    if (mode != GAME_MODE_SHIP)
        enterShipMode();
    destroyCommandShipController();
    delete playerController;
    playerController = nullptr;
    delete tacticalMap;
    tacticalMap = nullptr;
    destroyWorldManager();
    delete researchManager;
    researchManager = nullptr;
    delete missionManager;
    missionManager = nullptr;
    delete cutscenePlayer;
    cutscenePlayer = nullptr;
}

// A new pair for this game replaces the last game's; made before the old goes, so the process's music
// player (the one missions start tracks with) is the new one.
void GameState::startSounds()
{
    OgreFramework& framework = OgreFramework::getSingleton();
    auto music = std::make_unique<MusicPlayer>(sceneManager);
    auto interfaceSounds = std::make_unique<InterfaceSounds>(sceneManager);
    framework.forgetSounds(mMusic.get(), mInterfaceSounds.get());
    mMusic = std::move(music);
    mInterfaceSounds = std::move(interfaceSounds);
    framework.setMusicPlayer(mMusic.get());
    framework.setInterfaceSounds(mInterfaceSounds.get());
    mMusic->playMusic(hashString("musicAmbient"));
}

void GameState::destroyScene()
{
    SoundManager* sounds = SoundManager::getSingletonPtr();
    if (sounds && sounds->getSceneManager() == sceneManager)
        sounds->setSceneManager(nullptr);
    OgreFramework* framework = OgreFramework::getSingletonPtr();
    if (framework && framework->viewport && camera && framework->viewport->getCamera() == camera)
        framework->viewport->setCamera(nullptr);
    if (sceneManager && camera)
        sceneManager->destroyCamera(camera);
    if (framework && framework->root)
        for (Ogre::SceneManager* scene : {sceneManager, tacticalSceneManager})
            if (scene)
                framework->root->destroySceneManager(scene);
    camera = nullptr;
    sceneManager = nullptr;
    tacticalSceneManager = nullptr;
}

bool GameState::pause()
{
    logMessage("Pausing GameState...");
    if (CEGUI::System* gui = OgreFramework::getSingleton().guiSystem)
        gui->getDefaultGUIContext().setRootWindow(nullptr);
    return true;
}

void GameState::resume()
{
    logMessage("Resuming GameState...");
    if (Ogre::Viewport* viewport = OgreFramework::getSingleton().viewport)
        viewport->setCamera(camera);
    quitRequested = false;
}

// --- The frame --------------------------------------------------------------------------------------

void GameState::update(double milliseconds)
{
    if (quitRequested)
    {
        if (parent)
            parent->popAppState();
        return;
    }
    if (!firstFrameLogged)
    {
        firstFrameLogged = true;
        logMessage("GameState: first frame " + millisecondsSince(enteredAtSeconds) + " after entering");
    }
    frameSeconds = static_cast<float>(milliseconds / 1000.0);
    if (screenFader && screenFader->update(frameSeconds))
        return;
    if (SoundManager* sounds = soundManager ? soundManager : SoundManager::getSingletonPtr())
        sounds->update(frameSeconds);
    pollHeldKeys();
    switch (mode)
    {
    case GAME_MODE_SHIP:
        updatePlay();
        if (playerController)
            playerController->update(frameSeconds);
        // A key that frees the pointer recentres it: show it at once where the system's pointer is.
        if (pointerFollowsSystem())
            syncGuiCursorToMouse();
        break;
    case GAME_MODE_TACTICAL:
        updatePlay();
        if (tacticalMap)
            tacticalMap->update(frameSeconds);
        // Back from turning the camera or placing an order, the pointer shows where the system's pointer is.
        if (pointerFollowsSystem())
            syncGuiCursorToMouse();
        break;
    case GAME_MODE_SHIP_SWITCH:
        updatePlay();
        if (shipSwitch)
            shipSwitch->update(frameSeconds);
        break;
    case GAME_MODE_MISSION_DIALOG:
        if (missionManager)
            missionManager->updateDialog(frameSeconds);
        break;
    case GAME_MODE_CUTSCENE:
        if (cutscenePlayer)
            cutscenePlayer->update(frameSeconds);
        break;
    case GAME_MODE_MAP_CHANGE:
        changeMap();
        break;
    default:
        break;
    }
}

void GameState::updatePlay()
{
    updateAutosave();
    updateQuitCountdown();
    if (paused)
        return;
    if (commandShip)
        commandShip->update(frameSeconds);
    if (worldManager)
        worldManager->update(frameSeconds);
    if (researchManager && researchManager->update() && worldManager)
        worldManager->applyCompletedResearch(researchManager->takeCompleted());
    // A beaten player's missions stand still: one that completed now would open its dialog over the defeat
    // screen, and the countdown back to the menu runs only outside the dialog.
    if (missionManager && !gameOver)
        missionManager->update(frameSeconds);
}

// --- Defeat -----------------------------------------------------------------------------------------

void GameState::onDefeat(PhysicalObject* object)
{
    if (gameOver)
        return;
    if (mode != GAME_MODE_SHIP)
        enterShipMode();
    if (playerController)
        playerController->showDefeatScreen(object);
    quitCountdown = DEFEAT_QUIT_SECONDS;
    gameOver = true;
}

// Counted in play frames only, paused or not: the defeat screen stays three minutes, then the menu.
void GameState::updateQuitCountdown()
{
    if (!gameOver)
        return;
    quitCountdown -= frameSeconds;
    if (quitCountdown < 0.0f)
        quitRequested = true;
}

// --- Gate travel and map changes --------------------------------------------------------------------

void GameState::stopAllSounds()
{
    if (SoundManager* sounds = SoundManager::getSingletonPtr())
        sounds->stopAllSounds();
}

// --- Map change -------------------------------------------------------------------------------------

void GameState::requestGateTravel(const std::string& mapName, const std::string& gateName)
{
    stopAllSounds();
    pendingMapName = mapName;
    arrivalGateName = gateName;
    bMapChangeThroughGate = true;
    bPreserveStations = false;
    mode = GAME_MODE_MAP_CHANGE;
}

// A later request in the same frame replaces an earlier one, gate travel included.
void GameState::requestMapChange(const std::string& mapName, bool bShips, bool bStations)
{
    stopAllSounds();
    pendingMapName = mapName;
    arrivalGateName.clear();
    bMapChangeThroughGate = false;
    bPreserveShips = bShips;
    bPreserveStations = bStations;
    mode = GAME_MODE_MAP_CHANGE;
}

void GameState::setPreserveShips(bool value)
{
    bPreserveShips = value;
}

// The launch mode's folder: a loaded save has set the launch mode it was saved with, so a campaign
// loaded over a battle changes maps in the campaign's folder. Only a launch mode without a folder of
// its own (a save that named none) falls back on the last map's folder, else the campaign's.
std::string GameState::mapChangeDirectory() const
{
    const OgreFramework* framework = OgreFramework::getSingletonPtr();
    const std::string directory = framework ? gameModeDataDirectory(framework->getLaunchMode()) : std::string();
    if (!directory.empty())
        return directory;
    return mapDirectory.empty() ? gameModeDataDirectory(LAUNCH_NEW_GAME) : mapDirectory;
}

// What the last map set (its file and folder, its research and objective files, a map change asked for
// but not yet run) belongs to the game that loaded it: a load starts without it.
void GameState::forgetPreviousMap()
{
    mapFile.clear();
    mapDirectory.clear();
    researchFile.clear();
    objectiveFile.clear();
    pendingMapName.clear();
    arrivalGateName.clear();
    bMapChangeThroughGate = false;
}

void GameState::changeMap()
{
    stopAllSounds();
    const std::string directory = mapChangeDirectory();
    // The new map is read before anything is torn down: one that cannot be used leaves the game as it is.
    std::vector<char> buffer;
    XmlDocument document;
    std::unique_ptr<ResearchManager> research;
    try
    {
        readGameFile(document, buffer, directory, pendingMapName + MAP_EXTENSION, "map");
        research = readMapResearch(document, directory);
    }
    catch (const std::exception& e)
    {
        keepMapAfterFailedChange(e.what());
        return;
    }
    logMessage("GameState: changing map to " + pendingMapName);
    OgreFramework* framework = OgreFramework::getSingletonPtr();
    if (screenFader)
        screenFader->hideOverlay();
    if (framework)
    {
        framework->renderOneFrame();
        framework->showLoadingScreen(sceneManager);
    }
    setLoadingProgress(0.1f);
    delete playerController;
    playerController = nullptr;
    if (tacticalMap)
    {
        tacticalMap->clearNavPoints();
        tacticalMap->clearTurretObjects();
        tacticalMap->clearWorldObjects(bPreserveShips, bPreserveStations);
    }
    setLoadingProgress(0.3f);
    worldManager->clear(bPreserveShips, bPreserveStations);
    dropCommandShipIfCleared();
    const bool keptShips = bPreserveShips;
    const bool throughGate = bMapChangeThroughGate;
    resetGameFlags();
    try
    {
        loadMapDocument(document, directory, pendingMapName, std::move(research));
    }
    catch (const std::exception& e)
    {
        // Its missions file is broken: the old map is gone by now, so the game ends and the menu says why.
        if (framework)
            framework->hideLoadingScreen(sceneManager, camera);
        refuseGame(e.what());
        return;
    }
    setLoadingProgress(0.4f);
    if (throughGate || !arrivalGateName.empty())
        worldManager->placeArrivingShips(arrivalGateName, keptShips);
    dropCommandShipIfCleared();
    setLoadingProgress(0.6f);
    createPlayerController(false);
    if (playerController)
    {
        if (tacticalMap)
            tacticalMap->setCurrentShip(playerController->getShip(), true);
        playerController->attachSoundListener();
        playerController->setCommandShip(commandShip);
    }
    if (tacticalMap)
        tacticalMap->setResearchManager(researchManager);
    if (framework)
        framework->hideLoadingScreen(sceneManager, camera);
    pendingMapName.clear();
    arrivalGateName.clear();
    if (framework)
        framework->clearAllRenderQueues();
    if (screenFader)
        screenFader->fadeInEnter();
    // The new controller starts from its defaults: the player's options are applied again.
    if (playerController)
        loadConfigFiles();
}

// The world deletes the command ship with the other ships unless they are kept, and reports nothing
// for what it clears: a manager whose ship is gone is dropped rather than left pointing at it, and the
// next map's command ship gets a new one when the world reports it. A ship that left through a gate is
// the same ship wherever it waits (in transit, departed, in an arrival gate's queue): it keeps its
// manager, with its levels and queue, for when it comes out.
void GameState::dropCommandShipIfCleared()
{
    if (!commandShip)
        return;
    if (const PhysicalObject* ship = commandShip->getShip())
    {
        for (const WorldManager::ObjectList* list : {&worldManager->getShips(), &worldManager->getShipsInGateTransit(),
                                                     &worldManager->getDepartedShips()})
            if (std::find(list->begin(), list->end(), ship) != list->end())
                return;
        for (const PhysicalObject* object : worldManager->getGates())
        {
            const Gate* gate = static_cast<const Gate*>(object);
            const std::deque<Ship*>& queue = gate->getArrivalQueue();
            if (gate->getCurrentShip() == ship || std::find(queue.begin(), queue.end(), ship) != queue.end())
                return;
        }
    }
    logMessage("GameState: the command ship's upgrade manager is dropped with the map it served");
    destroyCommandShipController();
}

// A gate or trigger naming a map that is missing or broken leaves the player where they are; travellers
// come back out of this map's first gate rather than wait for a map that never loads.
void GameState::keepMapAfterFailedChange(const std::string& why)
{
    const std::string text = why + " The map stays as it is.";
    if (OgreFramework* framework = OgreFramework::getSingletonPtr())
        framework->showNotice(text);
    else
        logMessage(text);
    mode = GAME_MODE_SHIP;
    if (bMapChangeThroughGate && worldManager)
        worldManager->placeArrivingShips(std::string(), false);
    bMapChangeThroughGate = false;
    pendingMapName.clear();
    arrivalGateName.clear();
}
