// The missions of one campaign map or tutorial. The manager reads the missions file, keeps every mission
// in one of four lists (loaded, queued to start, active, completed), starts one queued mission per update
// and the follow-ups of those that finish, passes the game's events to the running missions' objectives,
// shows the mission screen, the completion banners and one mission dialog at a time, and keeps mission
// progress in the save game.
#pragma once
#include <deque>
#include <iosfwd>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "common/XmlValues.h"
#include "missions/Objective.h"

class GameState;
class InterfaceSounds;
class Mission;
class PhysicalObject;
class Trigger;
class WorldManager;
struct MissionReward;
namespace CEGUI { class EventArgs; }

class MissionManager : public ObjectiveOwner
{
public:
    static constexpr float BANNER_PERIOD = 15.0f;

    // Reads missionsPath/missionsFile.xml. New-game triggers fire only when bNewGame; the forced missions
    // are queued to start one per update. A missing file gives no missions (logged); a malformed one throws
    // std::runtime_error naming it, and the game refuses it like a bad map. A file or folder name that
    // would lead outside the game's data and save folders is not read.
    MissionManager(GameState* gameState, const std::string& missionsPath, const std::string& missionsFile,
                   bool bNewGame);
    ~MissionManager() override;
    MissionManager(const MissionManager&) = delete;
    MissionManager& operator=(const MissionManager&) = delete;

    void update(float dt);

    // Events from the game, to every objective of every active mission. All but destructions and removals
    // are lost while the mission screen is shown.
    void onObjectDestroyed(int eventType, PhysicalObject* object);
    void onKey(int eventType, int keyID, bool shift, bool ctrl, bool alt);
    void onBuild(int eventType, int objectType, int objectID, int factionID);
    void onUpgrade(int eventType, int upgradeType, int upgradeID);
    void onCapture(int eventType, PhysicalObject* object, int factionID);
    void onPickUp(int eventType, PhysicalObject* object, PhysicalObject* picker);
    void onObjectRemoved(PhysicalObject* object);

    void showMissionScreen();
    void hideMissionScreen();
    bool isMissionScreenShown() const { return missionScreenShown; }

    // The dialog screen shows one mission's dialog at a time; a mission that begins its dialog while
    // another's is open waits at its dialog stage until that one closes.
    bool isDialogFree(const Mission* mission) const { return !dialogMission || dialogMission == mission; }
    void openDialog(Mission* mission);
    void updateDialog(float dt);
    // Ends the open dialog (Skip, Close, Escape).
    void closeDialog();
    // Next is pressed.
    void nextDialogPage();
    Mission* getDialogMission() const { return dialogMission; }

    void playCutscenes(const std::vector<std::string>& names);
    // The portrait of the first character of that name ("imageset/image"); "" when there is none.
    std::string characterImage(const std::string& name) const;
    void queueCompletedBanner(const std::string& text);
    void addListRow(Mission* mission);
    void removeListRow(Mission* mission);
    void fireTriggers(const std::vector<std::unique_ptr<Trigger>>& triggers);
    void giveRewards(const std::vector<MissionReward>& rewards);
    void playTextSound0();
    void playTextSound1();
    void stopTextSounds();

    // What objectives need: the world, and the player's markers through the game.
    WorldManager* getWorldManager() const override { return worldManager; }
    void addObjectiveTarget(PhysicalObject* object) override;
    void* addObjectiveMarker(const Ogre::Vector3& position) override;
    void removeObjectiveMarker(void* marker) override;
    int addObjectivePositionMarker(const Ogre::Vector3& position) override;
    void removeObjectivePositionMarker(int id) override;

    // The "missions" element of a save, and its restoration into a manager just built from its path and
    // file (not a new game).
    void save(std::ostream& file) const;
    void load(XmlNode* section);

    // Takes the first mission of that number out of the active list, the start queue or the loaded list
    // (in that order); null when none. Completed missions are never found.
    std::unique_ptr<Mission> takeMission(int number);

    void setTutorial(bool value) { tutorial = value; }
    bool isTutorial() const { return tutorial; }
    bool isNewGame() const { return bNewGame; }
    const std::string& getMissionsPath() const { return missionsPath; }
    const std::string& getMissionsFile() const { return missionsFile; }
    // False when the missions file was missing or not allowed (a warning was logged).
    bool isFileRead() const { return fileRead; }

    const std::vector<std::unique_ptr<Mission>>& getActiveMissions() const { return activeMissions; }
    const std::vector<std::unique_ptr<Mission>>& getCompletedMissions() const { return completedMissions; }
    const std::vector<std::unique_ptr<Mission>>& getLoadedMissions() const { return loadedMissions; }
    const std::vector<std::unique_ptr<Mission>>& getStartQueue() const { return startQueue; }
    const std::vector<std::pair<std::string, std::string>>& getCharacters() const { return characters; }
    const std::deque<std::string>& getCompletedBanners() const { return completedBanners; }
    const std::deque<std::string>& getNewMissionBanners() const { return newMissionBanners; }
    float getCompletedBannerTimer() const { return completedBannerTimer; }
    float getNewMissionBannerTimer() const { return newMissionBannerTimer; }

private:
    void readMissionsFile();
    void startMission(std::unique_ptr<Mission> mission);
    void updateBanners(float dt);
    bool onCloseClicked(const CEGUI::EventArgs& args);
    bool onMissionSelected(const CEGUI::EventArgs& args);
    bool onNextClicked(const CEGUI::EventArgs& args);
    bool onSkipClicked(const CEGUI::EventArgs& args);
    void subscribe();
    template <class Event> void toActive(Event event);

    InterfaceSounds* interfaceSounds = nullptr;
    std::vector<std::unique_ptr<Mission>> activeMissions;
    std::vector<std::unique_ptr<Mission>> completedMissions;
    std::vector<std::unique_ptr<Mission>> loadedMissions;
    std::vector<std::unique_ptr<Mission>> startQueue;
    GameState* gameState;
    WorldManager* worldManager = nullptr;
    std::deque<std::string> completedBanners;
    std::deque<std::string> newMissionBanners;
    std::string missionsPath;
    std::string missionsFile;
    float completedBannerPeriod = BANNER_PERIOD;
    float completedBannerTimer = BANNER_PERIOD;
    float newMissionBannerTimer = BANNER_PERIOD;
    float newMissionBannerPeriod = BANNER_PERIOD;
    bool missionScreenShown = false;
    std::shared_ptr<void> connections; // disconnects the GUI handlers when the manager goes
    std::vector<std::pair<std::string, std::string>> characters;
    Mission* dialogMission = nullptr;
    bool bNewGame;
    bool tutorial = false;
    bool fileRead = false;
};
