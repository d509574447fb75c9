// STAND-IN for the mission manager: the operations the running game calls, with the least behaviour that
// keeps those callers honest. It checks that its missions file can be read, records the objective events
// it is given (it has no missions to pass them to), switches the "Missions" sheet, closes dialogs through
// the game, and saves the "missions" section so a save names the same missions file. The missions work
// replaces this file with the real manager.
#pragma once
#include <iosfwd>
#include <string>
#include <vector>

class GameState;
class PhysicalObject;
namespace rapidxml { template <class Ch> class xml_node; }

class MissionManager
{
public:
    // One objective event as the game passed it on.
    struct ObjectiveEvent
    {
        std::string kind; // "destroyed", "key", "build", "upgrade", "capture" or "pickUp"
        int objectiveType = 0;
        std::vector<int> values;
        PhysicalObject* object = nullptr;
        PhysicalObject* other = nullptr;
    };

    // Reads missionsPath/missionsFile.xml; the new-game triggers would run only when bNewGame.
    MissionManager(GameState* gameState, const std::string& missionsPath, const std::string& missionsFile,
                   bool bNewGame);
    virtual ~MissionManager();
    MissionManager(const MissionManager&) = delete;
    MissionManager& operator=(const MissionManager&) = delete;

    void setTutorial(bool value) { tutorial = value; }
    bool isTutorial() const { return tutorial; }
    bool isNewGame() const { return bNewGame; }
    const std::string& getMissionsPath() const { return missionsPath; }
    const std::string& getMissionsFile() const { return missionsFile; }
    // False when the missions file was missing or malformed (a warning was logged).
    bool isFileRead() const { return fileRead; }

    void update(float seconds);

    // Objective events: the objective type code first, then the event's values. All but the first are
    // ignored while the mission screen is shown.
    void onObjectDestroyed(int objectiveType, PhysicalObject* object);
    void onKey(int objectiveType, int keyID, bool shift, bool ctrl, bool alt);
    void onBuild(int objectiveType, int objectType, int objectID, int factionID);
    void onUpgrade(int objectiveType, int upgradeType, int upgradeID);
    void onCapture(int objectiveType, PhysicalObject* object, int factionID);
    void onPickUp(int objectiveType, PhysicalObject* object, PhysicalObject* picker);
    const std::vector<ObjectiveEvent>& getObjectiveEvents() const { return objectiveEvents; }

    void showMissionScreen();
    void hideMissionScreen();
    bool isMissionScreenShown() const { return missionScreenShown; }

    void updateDialog(float seconds);
    // Ends with GameState::closeMissionDialog.
    void closeDialog();

    void onObjectRemoved(PhysicalObject* object);

    // The "missions" section: "missionsPath" and "missionsFile" first.
    void save(std::ostream& file) const;
    // Takes the "missions" section itself.
    void load(rapidxml::xml_node<char>* section);

private:
    void readMissionsFile();
    void record(ObjectiveEvent event);

    GameState* gameState;
    std::string missionsPath;
    std::string missionsFile;
    bool bNewGame;
    bool tutorial = false;
    bool fileRead = false;
    bool missionScreenShown = false;
    float missionSeconds = 0.0f;
    std::vector<ObjectiveEvent> objectiveEvents;
};
