// The running game: one state for every kind of game. It builds the scenes, the world, the tactical map,
// the player's controls and the screens behind the loading screen, runs them once a frame by game mode,
// changes maps, saves and loads, and tears it all down when the player leaves.
//
// One class, several files by topic: GameState.cpp (life cycle, frame, maps, defeat),
// GameStateModes.cpp (screens and pause), GameStateEvents.cpp (what the world and the screens report),
// GameStateInput.cpp (keys, mouse, joystick), GameStateSaves.cpp (save games, autosave, the Save and Load
// panels), GameStateMenu.cpp (the in-game menu and the option files).
#pragma once
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include <OgreVector3.h>

#include "app/AppState.h"
#include "missions/Objective.h"
#include "world/WorldEvents.h"

class CommandShip;
class CutscenePlayer;
class InterfaceSounds;
class MissionManager;
class MusicPlayer;
class PhysicalObject;
class PlayerController;
class ResearchManager;
class ScreenFader;
class Ship;
class ShipSwitch;
class SoundManager;
class Tactical;
class TutorialListener;
class WorldManager;
namespace CEGUI { class EventArgs; class GUIContext; }
namespace Ogre { class SceneNode; }
namespace rapidxml { template <class Ch> class xml_node; template <class Ch> class xml_document; }

// What the game shows and what its frame runs.
enum GameMode
{
    GAME_MODE_IN_GAME_MENU = 0,
    GAME_MODE_SHIP = 1,
    GAME_MODE_TACTICAL = 2,
    GAME_MODE_SHIP_SWITCH = 3,
    GAME_MODE_MISSION_SCREEN = 4,
    GAME_MODE_MISSION_DIALOG = 5,
    GAME_MODE_CUTSCENE = 6,
    GAME_MODE_MAP_CHANGE = 7
};

class GameState : public AppState, public WorldEvents, public ObjectiveOwner
{
public:
    GameState();
    ~GameState() override;
    GameState(const GameState&) = delete;
    GameState& operator=(const GameState&) = delete;

    // --- Application state (GameState.cpp; the input callbacks in GameStateInput.cpp) -----------------
    bool keyPressed(const OIS::KeyEvent& event) override;
    bool keyReleased(const OIS::KeyEvent& event) override;
    void enter() override;
    void exit() override;
    bool pause() override;
    void resume() override;
    // The frame: milliseconds since the last one.
    void update(double milliseconds) override;

    bool mouseMoved(const OIS::MouseEvent& event) override;
    bool mousePressed(const OIS::MouseEvent& event, OIS::MouseButtonID id) override;
    bool mouseReleased(const OIS::MouseEvent& event, OIS::MouseButtonID id) override;
    bool buttonPressed(const OIS::JoyStickEvent& event, int button) override;
    bool buttonReleased(const OIS::JoyStickEvent& event, int button) override;
    bool axisMoved(const OIS::JoyStickEvent& event, int axis) override;

    // --- Building blocks (GameState.cpp) ----------------------------------------------------------------
    void resetGameFlags();
    void createSceneManagers();
    void createCamera();
    // The world over the given scenes; enter makes its own scenes, tests pass headless ones.
    void createWorldManager(Ogre::SceneManager* scene, Ogre::SceneManager* tacticalScene);
    void destroyWorldManager();
    void createTactical();
    void createPlayerController(bool newGame);
    void createCutscenePlayer();
    void createResearchManager(const std::string& researchPath, const std::string& researchFile);
    void createMissionManager(const std::string& missionsPath, const std::string& missionsFile, bool tutorial,
                              bool bNewGame);
    // Reads directory/mapName.xml into the world with its map keys. A map that cannot be opened or parsed
    // throws std::runtime_error with a message naming it, before anything is loaded.
    void loadMap(const std::string& directory, const std::string& mapName);
    void destroyGameObjects();
    void stopAllSounds();
    void startMainGame();
    void startLoadedGame();
    void startTutorial();
    void startBattleMap();
    void updatePlay();

    // Map change and defeat (GameState.cpp).
    void requestGateTravel(const std::string& mapName, const std::string& gateName) override;
    void requestMapChange(const std::string& mapName, bool bPreserveShips, bool bPreserveStations) override;
    void setPreserveShips(bool value) override;
    void changeMap();
    void onDefeat(PhysicalObject* object);
    void updateQuitCountdown();
    bool isShipChangeAllowed() const override { return !bNoShipChange; }

    // --- Game modes and pause (GameStateModes.cpp) --------------------------------------------------
    void enterShipMode();
    void enterTacticalMode();
    void toggleShipSwitch();
    void openShipSwitch();
    void closeShipSwitch();
    void toggleMissionScreen();
    void openMissionScreen();
    void closeMissionScreen();
    void openMissionDialog();
    void closeMissionDialog();
    void enterCutsceneMode();
    void leaveCutsceneMode();
    void openInGameMenu();
    void onEscape();
    void returnToPreviousMode();
    void restorePreviousMode();
    void restoreModeGui();
    void pauseGame();
    void applyPause();
    void unpauseGame();
    void setPaused(bool value);

    // --- Event relay (GameStateEvents.cpp) -------------------------------------------------------------
    bool isPaused() const override { return paused; }
    CommandShip* getCommandShip() const override { return commandShip; }
    ResearchManager* getResearchManager() const override { return researchManager; }
    void onObjectAdded(PhysicalObject* object) override;
    void onObjectRemoved(PhysicalObject* object, bool quiet) override;
    void onMissileLaunched(PhysicalObject* missile) override;
    void onObjectFactionChanged(PhysicalObject* object) override;
    void refreshTacticalObject(PhysicalObject* object) override;
    void onStationBuilt(PhysicalObject* station) override;
    void notifyBuild(int objectiveType, int objectType, int objectID, int factionID) override;
    void notifyUpgrade(int objectiveType, int upgradeType, int upgradeID) override;
    void notifyCapture(int objectiveType, PhysicalObject* object, int factionID) override;
    void notifyPickUp(int objectiveType, PhysicalObject* object, PhysicalObject* picker) override;
    void notifyObjectDestroyed(int objectiveType, PhysicalObject* object);
    void notifyKey(int objectiveType, int keyID, bool shift, bool ctrl, bool alt);
    void createCommandShipController(PhysicalObject* ship) override;
    void onPlayerShipGone(PhysicalObject* ship) override;
    void restorePlayerShipControl() override;
    // Objective markers: the HUD's, and the tactical map's (opaque to the game).
    void addObjectiveTarget(PhysicalObject* object) override;
    int addObjectivePositionMarker(const Ogre::Vector3& position) override;
    void removeObjectivePositionMarker(int id) override;
    void* addObjectiveMarker(const Ogre::Vector3& position) override;
    void removeObjectiveMarker(void* marker) override;
    void playCutscenes(std::vector<std::string> names);
    void setPlayerShip(Ship* ship, bool flag);

    // --- Input (GameStateInput.cpp) ------------------------------------------------------------------
    void pollHeldKeys();
    void useSelectedAbility();
    void selectPreviousAbility();
    void selectNextAbility();
    void switchToCommandShip();

    // --- Save games and autosave (GameStateSaves.cpp) --------------------------------------------------
    // False when the file could not be written; the player is told.
    bool saveGame(const std::string& name);
    void readSaveGame(const std::string& name);
    void loadGame(const std::string& name);
    void saveResearch(std::ostream& file);
    void saveMissions(std::ostream& file);
    void loadResearch(rapidxml::xml_node<char>* document);
    void loadMissions(rapidxml::xml_node<char>* document);
    void updateAutosave();

    // --- In-game menu and options (GameStateMenu.cpp) --------------------------------------------------
    void loadConfigFiles();
    void readGeneralConfig(rapidxml::xml_node<char>* document);
    void writeGeneralConfig();
    void writeShipConfig();
    void writeTacticalConfig();
    void writeSoundConfig();
    void writeGraphicsConfig();
    void applyFovToCameras();
    void showMenuButtons();
    void hideMenuPanels();
    void hideOtherMenuButtons(const std::string& buttonName);

    // --- Read access for the screens and tests ------------------------------------------------------------
    int getMode() const { return mode; }
    int getPreviousMode() const { return previousMode; }
    bool isGameOver() const { return gameOver; }
    bool isTacticalAllowed() const { return !bNoTactical; }
    bool isInGameMenuOpen() const { return inGameMenuOpen; }
    bool isMenuSubScreenOpen() const { return menuSubScreenOpen; }
    bool isQuitRequested() const { return quitRequested; }
    bool willSwallowNextMouseRelease() const { return swallowNextMouseRelease; }
    float getFrameSeconds() const { return frameSeconds; }
    float getAutosaveCountdown() const { return autosaveCountdown; }
    float getQuitCountdown() const { return quitCountdown; }
    bool getPreserveShips() const { return bPreserveShips; }
    bool getPreserveStations() const { return bPreserveStations; }
    const std::string& getPendingMapName() const { return pendingMapName; }
    const std::string& getArrivalGateName() const { return arrivalGateName; }
    WorldManager* getWorldManager() const override { return worldManager; }
    PlayerController* getPlayerController() const { return playerController; }
    Tactical* getTactical() const { return tacticalMap; }
    ShipSwitch* getShipSwitch() const { return shipSwitch; }
    ScreenFader* getScreenFader() const { return screenFader; }
    // The interface cues (the game's own, or the process's when it made none).
    InterfaceSounds* getInterfaceSounds() const { return cueSounds(); }
    MissionManager* getMissionManager() const { return missionManager; }
    CutscenePlayer* getCutscenePlayer() const { return cutscenePlayer; }
    Ogre::SceneManager* getTacticalSceneManager() const { return tacticalSceneManager; }
    // Files the last map named for its research tree and its missions ("" when none).
    const std::string& getResearchFile() const { return researchFile; }
    const std::string& getObjectiveFile() const { return objectiveFile; }
    bool isMapChangePending() const { return mode == GAME_MODE_MAP_CHANGE; }
    // The game owns its research; a map with research gives one (a previous one is deleted).
    void setResearchManager(ResearchManager* manager);

private:
    // Helpers of each topic file are declared here, under the topic's heading, by that file's owner.

    // GameState.cpp
    bool startLaunchedGame();
    void refuseGame(const std::string& text);
    void finishRefusedEnter();
    void listenToDevices();
    void syncGuiCursorToMouse();
    // The research the map names, read before anything of the running game changes: a malformed research
    // file throws like a malformed map. Null when the map names none or names no plain file of its folder.
    std::unique_ptr<ResearchManager> readMapResearch(rapidxml::xml_document<char>& document,
                                                     const std::string& directory) const;
    void loadMapDocument(rapidxml::xml_document<char>& document, const std::string& directory,
                         const std::string& mapName, std::unique_ptr<ResearchManager> research);
    std::string mapChangeDirectory() const;
    void forgetPreviousMap();
    void dropCommandShipIfCleared();
    void keepMapAfterFailedChange(const std::string& why);
    void destroyCommandShipController();
    void destroyScene();
    void startSounds();

    // GameStateModes.cpp
    // The game's sound manager (the process's when none was given), and the interface cues.
    SoundManager* sounds() const;
    InterfaceSounds* cueSounds() const;
    void pauseSounds();
    void resumeSounds();
    // previousMode = mode, then mode = next.
    void setModeFrom(int next);

    // GameStateEvents.cpp

    // GameStateInput.cpp
    bool pointerFollowsSystem() const;
    void placeScreenPointer(CEGUI::GUIContext& context, const OIS::MouseState& state) const;
    // The keyboard that sent the event, else the one the game listens to; null in tests without one.
    const OIS::Keyboard* keyboardOf(const OIS::KeyEvent& event) const;
    void passKeyToMenu(const OIS::KeyEvent& event);
    void toggleDebugOverlay();
    void runDeveloperKey(OIS::KeyCode key);
    void cyclePolygonMode();
    void runTacticalKey(OIS::KeyCode key, const OIS::Keyboard* keys);

    // GameStateSaves.cpp
    void writeSaveContent(std::ostream& file);
    // "" when the save at `path` can be loaded; otherwise why not, naming it. Reads it into the document.
    std::string readUsableSave(const std::string& path, std::vector<char>& buffer,
                               rapidxml::xml_document<char>& document) const;
    // Builds the saved game into the objects the state has made; throws, naming the file at `path`, when
    // the result cannot be played.
    void restoreSavedGame(rapidxml::xml_document<char>& document, const std::string& path);
    // False (the running game untouched, the player told) when the save cannot be used.
    bool loadSavedGame(const std::string& name);
    void tellPlayer(const std::string& text);
    void closeSavePanels();
    // The Save and Load panels of the in-game menu (subscribed with the menu's events).
    bool onSaveClicked(const CEGUI::EventArgs& args);
    bool onSaveListSelectionChanged(const CEGUI::EventArgs& args);
    bool onSaveOkClicked(const CEGUI::EventArgs& args);
    bool onSaveCancelClicked(const CEGUI::EventArgs& args);
    bool onSaveConfirmYesClicked(const CEGUI::EventArgs& args);
    bool onSaveConfirmNoClicked(const CEGUI::EventArgs& args);
    bool onLoadClicked(const CEGUI::EventArgs& args);
    bool onLoadOkClicked(const CEGUI::EventArgs& args);
    bool onLoadCancelClicked(const CEGUI::EventArgs& args);

    // GameStateMenu.cpp
    void subscribeMenuEvents();
    // Where the option files are read and written: the game folder's "Config" unless set.
    std::string optionsFolder() const;
    void showLiveOptions();
    void reportUnwrittenOptions();
    // Clamped to the range the options allow, applied to the cameras and shown.
    void setFovOption(float degrees);
    bool onMenuResumeClicked(const CEGUI::EventArgs& args);
    bool onMenuPanelCancelClicked(const CEGUI::EventArgs& args);
    bool onMenuExitClicked(const CEGUI::EventArgs& args);
    bool onOptionsClicked(const CEGUI::EventArgs& args);
    bool onOptionsApplyClicked(const CEGUI::EventArgs& args);
    bool onOptionsDefaultClicked(const CEGUI::EventArgs& args);
    bool onFovMoreClicked(const CEGUI::EventArgs& args);
    bool onFovLessClicked(const CEGUI::EventArgs& args);
    bool onFovDefaultClicked(const CEGUI::EventArgs& args);
    bool onShipFlipRotationClicked(const CEGUI::EventArgs& args);
    bool onTacticalFlipRotationClicked(const CEGUI::EventArgs& args);
    bool onShipUnifyClicked(const CEGUI::EventArgs& args);
    bool onTacticalUnifyClicked(const CEGUI::EventArgs& args);
    bool onShipMouseSpeedMoved(const CEGUI::EventArgs& args);
    bool onTacticalMouseSpeedMoved(const CEGUI::EventArgs& args);
    // Tests point the option files at a folder of their own.
    friend struct GameStateMenuTestAccess;

    // Members, in the order of the game's description.
    Ogre::SceneManager* tacticalSceneManager = nullptr;
    int mode = GAME_MODE_SHIP;
    int previousMode = GAME_MODE_SHIP;
    bool menuSubScreenOpen = false;
    PlayerController* playerController = nullptr;
    CommandShip* commandShip = nullptr;
    bool bNoTactical = false;
    Tactical* tacticalMap = nullptr;
    WorldManager* worldManager = nullptr;
    bool debugOverlayShown = false;
    float frameSeconds = 0.0f;
    int polygonModeStep = 0;
    OIS::Mouse* mouse = nullptr;
    OIS::Keyboard* keyboard = nullptr;
    OIS::JoyStick* joystick = nullptr;
    bool paused = false;
    bool swallowNextMouseRelease = false;
    bool inGameMenuOpen = false;
    float autosaveInterval = 60.0f;
    float autosaveCountdown = 60.0f;
    bool gameOver = false;
    float quitCountdown = 0.0f;
    SoundManager* soundManager = nullptr;
    MissionManager* missionManager = nullptr;
    CutscenePlayer* cutscenePlayer = nullptr;
    ResearchManager* researchManager = nullptr;
    TutorialListener* tutorialListener = nullptr;
    bool bNoShipChange = false;
    ShipSwitch* shipSwitch = nullptr;
    ScreenFader* screenFader = nullptr;
    InterfaceSounds* interfaceSounds = nullptr;
    MusicPlayer* musicPlayer = nullptr;
    std::string pendingMapName;
    std::string arrivalGateName;
    bool bPreserveShips = false;
    bool bPreserveStations = false;
    bool quitRequested = false;

    // Members a topic file needs beyond the description go below, under its heading.
    // GameState.cpp
    std::string mapFile; // the last map loaded, for the log
    std::string mapDirectory; // the folder of the last map loaded
    std::string researchFile;
    std::string objectiveFile;
    bool bMapChangeThroughGate = false;
    std::unique_ptr<MusicPlayer> mMusic;
    std::unique_ptr<InterfaceSounds> mInterfaceSounds;
    std::string refusal; // why the game could not start or go on ("" while it runs)
    // When enter began, for the log's load times; the first frame after it logs its own.
    double enteredAtSeconds = 0.0;
    bool firstFrameLogged = true;

    // GameStateModes.cpp

    // GameStateEvents.cpp
    // Command ships replaced by a later report; others may still hold them, so they live on with the state.
    std::vector<std::unique_ptr<CommandShip>> retiredCommandShips;

    // GameStateInput.cpp

    // GameStateSaves.cpp
    std::string pendingSaveName; // the existing save the confirm panel asks about
    // The save being read while its "commandShip" element waits for a command ship that is not made yet.
    rapidxml::xml_node<char>* unreadCommandShipSave = nullptr;
    // A save is being read: its quiet removals are ships put back beyond a gate, not ships gone.
    bool restoringSave = false;

    // GameStateMenu.cpp
    const void* menuEventsRoot = nullptr; // the layout root subscribed to; only compared
    std::shared_ptr<void> menuSubscriptions; // disconnects the menu's handlers when the state goes
    std::string configFolder;
    std::vector<std::string> unwrittenOptionFiles; // by the last Apply
    bool showingLiveOptions = false; // the panel fills its controls: no mirroring between the tabs
};
