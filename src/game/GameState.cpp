#include "game/GameState.h"

#include <algorithm>
#include <cstdlib>
#include <ctime>

#include <CEGUI/CEGUI.h>
#include <Ogre.h>
#include <rapidxml/rapidxml.hpp>

#include "app/OgreFramework.h"
#include "common/Files.h"
#include "common/KeywordTables.h"
#include "common/Log.h"
#include "common/StringId.h"
#include "common/XmlValues.h"
#include "platform/Sound.h"
#include "sound/InterfaceSounds.h"
#include "sound/MusicPlayer.h"
#include "tactical/ResearchManager.h"
#include "ships/CommandShip.h"
#include "ships/Ship.h"
#include "world/PhysicalObject.h"
#include "world/Placeholders.h"
#include "world/WorldManager.h"

namespace {

const char* const FIRST_CAMPAIGN_MAP = "00-palmWorld";
const char* const MAP_EXTENSION = ".xml";

void setLoadingProgress(float progress)
{
    OgreFramework::getSingleton().setLoadingProgress(progress);
}

} // namespace

GameState::GameState() = default;

GameState::~GameState()
{
    if (OgreFramework* framework = OgreFramework::getSingletonPtr())
        framework->forgetSounds(mMusic.get(), mInterfaceSounds.get());
    destroyWorldManager();
    delete researchManager;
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
    resetGameFlags();
    logMessage("Entering GameState...");
    OgreFramework& framework = OgreFramework::getSingleton();
    framework.showLoadingScreen(nullptr);
    std::srand(static_cast<unsigned>(std::time(nullptr)));
    createSceneManagers();
    if (SoundManager* sounds = SoundManager::getSingletonPtr())
        sounds->setSceneManager(sceneManager);
    startSounds();
    createCamera();
    setLoadingProgress(0.1f);
    createWorldManager(sceneManager, tacticalSceneManager);
    setLoadingProgress(0.2f);
    startGame();
    placeCamera();
    setLoadingProgress(0.6f);
    setLoadingProgress(0.8f);
    setLoadingProgress(0.9f);
    framework.hideLoadingScreen(sceneManager, camera);
    framework.guiSystem->getDefaultGUIContext().setRootWindow(nullptr);
    worldManager->clearMessages();
    logMessage("Game started: " + (mapFile.empty() ? std::string("no map") : mapFile));
}

void GameState::resetGameFlags()
{
    mapFile.clear();
    mapDirectory.clear();
    pendingMapName.clear();
    arrivalGateName.clear();
    mode = GAME_MODE_SHIP;
    previousMode = GAME_MODE_SHIP;
    bMapChangeThroughGate = false;
    bPreserveShips = false;
    bPreserveStations = false;
    paused = false;
    bNoTactical = false;
    bNoShipChange = false;
    quitRequested = false;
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
    if (framework.root->getRenderSystem()->getCapabilities()->hasCapability(Ogre::RSC_INFINITE_FAR_PLANE))
        camera->setFarClipDistance(0);
    else
        camera->setFarClipDistance(200000);
    camera->setAspectRatio(framework.getAspectRatio());
    camera->setFOVy(Ogre::Degree(framework.getFovY()));
    cameraNode = sceneManager->getRootSceneNode()->createChildSceneNode("ShipCameraNode");
    cameraNode->attachObject(camera);
}

void GameState::createWorldManager(Ogre::SceneManager* scene, Ogre::SceneManager* tacticalScene)
{
    destroyWorldManager();
    worldManager = new WorldManager(scene, tacticalScene, this);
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
    delete commandShip;
    commandShip = nullptr;
}

void GameState::startGame()
{
    switch (OgreFramework::getSingleton().getLaunchMode())
    {
    case LAUNCH_NEW_GAME:
        startMainGame();
        break;
    case LAUNCH_INSTANT_ACTION:
    case LAUNCH_CUSTOM_BATTLE:
        startBattleMap();
        break;
    default:
        // Saved games and tutorials start in an empty world until their loaders exist.
        logMessage("GameState: nothing to load for launch mode " +
                   std::to_string(OgreFramework::getSingleton().getLaunchMode()));
        break;
    }
}

void GameState::startMainGame()
{
    setLoadingProgress(0.3f);
    loadMap(gameModeDataDirectory(LAUNCH_NEW_GAME), FIRST_CAMPAIGN_MAP);
    setLoadingProgress(0.5f);
}

void GameState::startBattleMap()
{
    const OgreFramework& framework = OgreFramework::getSingleton();
    const std::string directory = gameModeDataDirectory(framework.getLaunchMode());
    std::string mapName = framework.launchWorldFile;
    if (mapName.empty() || !fileExists(mapName + MAP_EXTENSION, directory))
    {
        // No battle chosen (or it is gone): the first map of the folder keeps the game playable.
        const std::vector<std::string> maps = listFiles(directory, MAP_EXTENSION);
        std::string fallback;
        if (!maps.empty())
            fallback = maps.front().substr(0, maps.front().size() - std::string(MAP_EXTENSION).size());
        const std::string why = mapName.empty() ? "no battle map chosen" : "battle map \"" + mapName + "\" not found";
        logMessage("GameState: " + why + " in " + directory + "; loading \"" + fallback + "\"");
        mapName = fallback;
    }
    if (!mapName.empty())
        loadMap(directory, mapName);
    setLoadingProgress(0.5f);
}

void GameState::loadMap(const std::string& directory, const std::string& mapName)
{
    mapFile = joinPath(directory, mapName + MAP_EXTENSION);
    mapDirectory = directory;
    std::vector<char> buffer = readTextFile(directory, mapName + MAP_EXTENSION);
    XmlDocument document;
    parseXmlDocument(document, buffer, mapFile);
    researchFile.clear();
    if (document.first_node("researchFile"))
        // The research manager is made from this once research exists.
        researchFile = readStringChild(&document, "researchFile");
    bNoTactical = readBoolChild(&document, "bNoTactical");
    bNoShipChange = readBoolChild(&document, "bNoShipChange");
    if (worldManager)
        worldManager->loadMap(&document, mapFile);
    objectiveFile.clear();
    if (document.first_node("objectiveFile"))
        // The mission manager is made from this once missions exist.
        objectiveFile = readStringChild(&document, "objectiveFile");
}

// The player's ship, else the first ship of the player's faction, else the first ship.
PhysicalObject* GameState::findViewedShip() const
{
    const auto& ships = worldManager->getShips();
    for (PhysicalObject* ship : ships)
        if (auto* flown = dynamic_cast<Ship*>(ship); flown && flown->isPlayerShip())
            return ship;
    for (PhysicalObject* ship : ships)
        if (ship->getFactionID() == worldManager->getPlayerFactionID())
            return ship;
    return ships.empty() ? nullptr : ships.front();
}

// A fixed view from behind and above the ship (ships face -Z) until the camera rigs exist: turned a
// little to the right and tilted down, so the ship sits low in the frame and what lies ahead (lit
// from the side rather than against the light) fills the rest.
void GameState::placeCamera()
{
    PhysicalObject* ship = findViewedShip();
    Ogre::Vector3 target = Ogre::Vector3::ZERO;
    Ogre::Quaternion facing = Ogre::Quaternion::IDENTITY;
    float size = 50.0f;
    if (ship)
    {
        target = ship->getPosition();
        facing = ship->getOrientation();
        if (ship->getEntity())
            size = std::max(size, ship->getEntity()->getBoundingRadius());
    }
    const Ogre::Vector3 up = facing * Ogre::Vector3::UNIT_Y;
    const Ogre::Vector3 view =
        facing * (Ogre::Quaternion(Ogre::Degree(-20), Ogre::Vector3::UNIT_Y) * Ogre::Vector3::NEGATIVE_UNIT_Z);
    const Ogre::Vector3 eye = target - view * (size * 5.0f) + up * (size * 2.8f);
    const Ogre::Radian tilt = Ogre::Degree(21);
    cameraNode->setFixedYawAxis(true, up);
    cameraNode->setPosition(eye);
    cameraNode->lookAt(eye + view * Ogre::Math::Cos(tilt) - up * Ogre::Math::Sin(tilt), Ogre::Node::TS_WORLD);
}

void GameState::exit()
{
    logMessage("Leaving GameState...");
    OgreFramework* framework = OgreFramework::getSingletonPtr();
    if (framework && framework->guiSystem)
        framework->guiSystem->getDefaultGUIContext().setRootWindow(nullptr);
    if (mMusic)
        mMusic->stopMusic();
    // The world's objects live in the scenes: they go first.
    destroyWorldManager();
    destroyScene();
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
    cameraNode = nullptr;
    sceneManager = nullptr;
    tacticalSceneManager = nullptr;
}

bool GameState::pause()
{
    logMessage("Pausing GameState...");
    OgreFramework::getSingleton().guiSystem->getDefaultGUIContext().setRootWindow(nullptr);
    return true;
}

void GameState::resume()
{
    logMessage("Resuming GameState...");
    OgreFramework::getSingleton().viewport->setCamera(camera);
    quitRequested = false;
}

// --- The frame --------------------------------------------------------------------------------------

void GameState::update(double milliseconds)
{
    if (quitRequested)
    {
        parent->popAppState();
        return;
    }
    const float seconds = static_cast<float>(milliseconds / 1000.0);
    if (SoundManager* sounds = SoundManager::getSingletonPtr())
        sounds->update(seconds);
    if (mode == GAME_MODE_MAP_CHANGE)
    {
        changeMap();
        return;
    }
    if (paused)
        return;
    if (worldManager)
        worldManager->update(seconds);
    if (commandShip)
        commandShip->update(seconds);
}

bool GameState::keyPressed(const OIS::KeyEvent& event)
{
    OgreFramework& framework = OgreFramework::getSingleton();
    if (framework.keyboard->isKeyDown(OIS::KC_ESCAPE))
        quitRequested = true;
    else
        framework.keyPressed(event);
    return true;
}

bool GameState::keyReleased(const OIS::KeyEvent& event)
{
    return OgreFramework::getSingleton().keyReleased(event);
}

bool GameState::mouseMoved(const OIS::MouseEvent&) { return true; }
bool GameState::mousePressed(const OIS::MouseEvent&, OIS::MouseButtonID) { return true; }
bool GameState::mouseReleased(const OIS::MouseEvent&, OIS::MouseButtonID) { return true; }
bool GameState::buttonPressed(const OIS::JoyStickEvent&, int) { return true; }
bool GameState::buttonReleased(const OIS::JoyStickEvent&, int) { return true; }
bool GameState::axisMoved(const OIS::JoyStickEvent&, int) { return true; }

// --- Gate travel and map changes --------------------------------------------------------------------

void GameState::stopAllSounds()
{
    if (SoundManager* sounds = SoundManager::getSingletonPtr())
        sounds->stopAllSounds();
}

void GameState::requestGateTravel(const std::string& mapName, const std::string& gateName)
{
    stopAllSounds();
    pendingMapName = mapName;
    arrivalGateName = gateName;
    bMapChangeThroughGate = true;
    bPreserveStations = false;
    mode = GAME_MODE_MAP_CHANGE;
}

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

void GameState::changeMap()
{
    mode = GAME_MODE_SHIP;
    if (!worldManager)
        return;
    const std::string directory = mapDirectory.empty() ? gameModeDataDirectory(LAUNCH_NEW_GAME) : mapDirectory;
    if (pendingMapName.empty() || !fileExists(pendingMapName + MAP_EXTENSION, directory))
    {
        // A gate or trigger naming no map leaves the player where they are; travellers come back out
        // of this map's first gate rather than wait for a map that never loads.
        logMessage("GameState: map \"" + pendingMapName + "\" not found in " + directory + "; no map change");
        if (bMapChangeThroughGate)
            worldManager->placeArrivingShips(std::string(), false);
        bMapChangeThroughGate = false;
        return;
    }
    logMessage("GameState: changing map to " + pendingMapName);
    worldManager->clear(bPreserveShips, bPreserveStations);
    loadMap(directory, pendingMapName);
    if (bMapChangeThroughGate)
        worldManager->placeArrivingShips(arrivalGateName, bPreserveShips);
    bMapChangeThroughGate = false;
    if (sceneManager)
        placeCamera();
}
