// The running game: builds the world of the chosen map behind the loading screen, runs it once a
// frame and tears it down when the player leaves with Escape. The HUD, tactical map, missions,
// research and the real camera rigs are not part of it yet; their event hooks are here, empty, so
// the world can already report to the game.
#pragma once
#include <memory>
#include <string>

#include "app/AppState.h"
#include "world/WorldEvents.h"

class CommandShip;
class InterfaceSounds;
class MusicPlayer;
class PhysicalObject;
class ResearchManager;
class WorldManager;
namespace Ogre { class SceneNode; }

class GameState : public AppState, public WorldEvents
{
public:
    GameState();
    ~GameState() override;
    GameState(const GameState&) = delete;
    GameState& operator=(const GameState&) = delete;

    bool keyPressed(const OIS::KeyEvent& event) override;
    bool keyReleased(const OIS::KeyEvent& event) override;
    void enter() override;
    void exit() override;
    bool pause() override;
    void resume() override;
    // The frame: milliseconds since the last one.
    void update(double milliseconds) override;

    bool mouseMoved(const OIS::MouseEvent&) override { return true; }
    bool mousePressed(const OIS::MouseEvent&, OIS::MouseButtonID) override { return true; }
    bool mouseReleased(const OIS::MouseEvent&, OIS::MouseButtonID) override { return true; }
    bool buttonPressed(const OIS::JoyStickEvent&, int) override { return true; }
    bool buttonReleased(const OIS::JoyStickEvent&, int) override { return true; }
    bool axisMoved(const OIS::JoyStickEvent&, int) override { return true; }

    // The world over the given scenes; enter makes its own scenes, tests pass headless ones.
    void createWorldManager(Ogre::SceneManager* scene, Ogre::SceneManager* tacticalScene);
    void destroyWorldManager();
    WorldManager* getWorldManager() const { return worldManager; }

    // Reads directory/mapName.xml into the world. A missing file loads nothing; a malformed one throws.
    void loadMap(const std::string& directory, const std::string& mapName);

    // While paused the world stands still (only the flag for now: sounds and screens come later).
    void pauseGame() { paused = true; }
    void unpauseGame() { paused = false; }
    bool isPaused() const override { return paused; }
    ResearchManager* getResearchManager() const override { return researchManager; }
    CommandShip* getCommandShip() const override { return commandShip; }
    // The game owns its research; a map with research gives one (a previous one is deleted).
    void setResearchManager(ResearchManager* manager);
    bool isShipChangeAllowed() const override { return !bNoShipChange; }
    bool isTacticalAllowed() const { return !bNoTactical; }
    // Files the last map named for its research tree and its missions ("" when none).
    const std::string& getResearchFile() const { return researchFile; }
    const std::string& getObjectiveFile() const { return objectiveFile; }

    // World events. Mostly empty until the tactical map, HUD and missions exist.
    void onObjectAdded(PhysicalObject* object) override;
    void onObjectRemoved(PhysicalObject* object, bool bQuiet) override;
    void onObjectFactionChanged(PhysicalObject* object) override;
    void refreshTacticalObject(PhysicalObject* object) override;
    void onStationBuilt(PhysicalObject* station) override;
    void onMissileLaunched(PhysicalObject* missile) override;
    void notifyBuild(int kind, int objectType, int objectID, int factionID) override;
    // The game owns the controller from here until the game ends.
    void createCommandShipController(PhysicalObject* ship) override;

    // Gate travel and map changes: requests are recorded, and the change runs at the next frame.
    void onPlayerShipGone(PhysicalObject* ship) override;
    void requestGateTravel(const std::string& mapName, const std::string& gateName) override;
    void restorePlayerShipControl() override;
    void requestMapChange(const std::string& mapName, bool bPreserveShips, bool bPreserveStations) override;
    void setPreserveShips(bool flag) override;
    bool isMapChangePending() const { return bMapChangePending; }
    // The pending change: clears the world (keeping the departed ships and what the flags keep),
    // loads the map from the last map's folder and, after gate travel, brings the travellers out.
    void changeMap();

private:
    void resetGameFlags();
    void createSceneManagers();
    void createCamera();
    void startGame();
    void startMainGame();
    void startBattleMap();
    void placeCamera();
    PhysicalObject* findViewedShip() const;
    void destroyCommandShipController();
    void destroyScene();
    void startSounds();
    void stopAllSounds();

    Ogre::SceneManager* tacticalSceneManager = nullptr;
    Ogre::SceneNode* cameraNode = nullptr;
    WorldManager* worldManager = nullptr;
    ResearchManager* researchManager = nullptr;
    CommandShip* commandShip = nullptr;
    std::string mapFile; // the last map loaded, for the log
    std::string researchFile;
    std::string objectiveFile;
    bool paused = false;
    bool bNoTactical = false;
    bool bNoShipChange = false;
    bool quitRequested = false;
    // A map change waiting for the next frame.
    std::string mapDirectory; // the folder of the last map loaded
    std::string pendingMap;
    std::string pendingArrivalGate;
    bool bMapChangePending = false;
    bool bMapChangeThroughGate = false;
    bool bPreserveShips = false;
    bool bPreserveStations = false;
    std::unique_ptr<MusicPlayer> mMusic;
    std::unique_ptr<InterfaceSounds> mInterfaceSounds;
};
