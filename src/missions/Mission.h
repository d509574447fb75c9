// One mission of a missions file: cutscenes, dialog pages, triggers, objectives, rewards and the texts it
// shows, driven by its manager through eight stages:
//   0 pre-cutscenes, 1 pre-dialog, 2 start running, 3 objective checks, 4 complete,
//   5 post-cutscenes, 6 post-dialog, 7 finished.
// Waits after cutscenes and after completing are counted in game time, so a cutscene's wait starts once it
// is over (the manager runs missions only while the game is played).
#pragma once
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "common/XmlValues.h"
#include "missions/MissionReward.h"

class MissionManager;
class Objective;
class PhysicalObject;
class Trigger;

enum DialogPosition
{
    DIALOG_TITLE = 0,
    DIALOG_LEFT = 1,
    DIALOG_RIGHT = 2,
    DIALOG_NONE = 3
};

// One page of a mission dialog.
struct MissionDialog
{
    int position = DIALOG_NONE;
    std::vector<std::string> lines;
    std::string character;
    std::string imageSetName;
    std::string imageName;
    std::string caption;
};

enum MissionStage
{
    STAGE_PRE_CUTSCENE = 0,
    STAGE_PRE_DIALOG = 1,
    STAGE_START = 2,
    STAGE_RUNNING = 3,
    STAGE_COMPLETE = 4,
    STAGE_POST_CUTSCENE = 5,
    STAGE_POST_DIALOG = 6,
    STAGE_FINISHED = 7
};

class Mission
{
public:
    static constexpr float STAGE_DELAY = 3.0f;      // after cutscenes and after completing
    static constexpr float CHECK_INTERVAL = 0.5f;   // between objective checks
    static constexpr float FIRST_PAGE_DELAY = 0.5f; // before the first page starts typing
    static constexpr float REPEAT_PERIOD = 45.0f;
    static constexpr int CHARACTERS_PER_STEP = 5;

    // Reads a "mission" element; its list children are taken out of the document as they are read.
    Mission(MissionManager* owner, XmlNode* element);
    ~Mission();
    Mission(const Mission&) = delete;
    Mission& operator=(const Mission&) = delete;

    void update(float dt);
    // Back to stage 0 (the manager starts or restarts the mission).
    void restart();
    bool isFinished() const { return finished; }
    bool isSilent() const { return bSilent; }

    // Events, each to every objective in turn.
    void onDestroyed(int eventType, PhysicalObject* object);
    void onKey(int eventType, int keyID, int gameMode, bool shift, bool ctrl, bool alt);
    void onBuild(int eventType, int objectType, int objectID, int factionID);
    void onUpgrade(int eventType, int upgradeType, int upgradeID);
    void onCapture(int eventType, PhysicalObject* object, int factionID);
    void onPickUp(int eventType, PhysicalObject* object, PhysicalObject* picker);
    void onObjectRemoved(PhysicalObject* object);

    // The dialog screen: the first page starts typing after a short wait, later pages at once.
    void showNextPage(bool bFirst);
    void updateDialog(float dt);
    void endDialog();

    // The mission's element inside the save's "active" group, and its restoration.
    void save(std::ostream& file) const;
    void load(XmlNode* element);

    int getMissionNumber() const { return missionNumber; }
    int getStage() const { return stage; }
    float getStageDelay() const { return stageDelay; }
    bool isForceActive() const { return bForceActive; }
    bool overridesBanners() const { return bNextMissionOverride; }
    bool repeatsPreMessage() const { return bRepeatPreMessage; }
    bool canSkip() const { return bCanSkip; }
    const std::string& getListName() const { return listName; }
    const std::vector<std::string>& getSummaryText() const { return summaryText; }
    // Consumed as the follow-ups are started.
    std::vector<int>& followUps() { return nextMissionNumbers; }
    const std::vector<std::unique_ptr<Objective>>& getObjectives() const { return objectives; }
    const std::vector<MissionReward>& getRewards() const { return rewards; }
    const std::vector<std::unique_ptr<Trigger>>& getPreTriggers() const { return preTriggers; }
    const std::vector<std::unique_ptr<Trigger>>& getPostTriggers() const { return postTriggers; }
    const std::vector<std::string>& getPreCutscenes() const { return preCutscenes; }
    const std::vector<std::string>& getPostCutscenes() const { return postCutscenes; }
    const std::vector<MissionDialog>& getPreDialog() const { return preDialogPages; }
    const std::vector<MissionDialog>& getPostDialog() const { return postDialogPages; }
    const std::vector<std::string>& getHudText() const { return missionHUDText; }
    const std::vector<std::string>& getTacticalText() const { return missionTacticalText; }
    float getRepeatTimer() const { return repeatTimer; }

private:
    void playCutscenesOf(const std::vector<std::string>& names);
    void beginDialog(const std::vector<MissionDialog>& pages);
    void startRunning();
    void activateObjectives();
    void showTexts();
    void checkObjectives(float dt);
    void completeMission();
    void setUpPicture(const MissionDialog& page) const;
    // True when the open page is fully on screen; then the typing cues stop and, after the last page,
    // only "Close" is left.
    bool dialogDone();

    MissionManager* owner;
    bool finished = false;
    bool bForceActive = false;
    std::vector<MissionDialog> preDialogPages;
    std::vector<MissionDialog> postDialogPages;
    std::vector<MissionDialog> remainingPages;
    MissionDialog currentPage;
    std::string typingLine;
    float typingTimer = 0.0f;
    float typingInterval = 0.0f;
    int charactersPerStep = CHARACTERS_PER_STEP;
    std::vector<std::string> missionHUDText;
    std::vector<std::string> missionTacticalText;
    std::string listName;
    std::vector<std::string> summaryText;
    bool bNextMissionOverride = false;
    bool bRepeatPreMessage = false;
    float repeatTimer = 0.0f;
    bool bCanSkip = false;
    bool bSilent = false;
    std::vector<std::unique_ptr<Trigger>> preTriggers;
    std::vector<std::unique_ptr<Trigger>> postTriggers;
    std::vector<std::unique_ptr<Objective>> objectives;
    std::vector<MissionReward> rewards;
    std::vector<std::string> preCutscenes;
    std::vector<std::string> postCutscenes;
    int missionNumber = 0;
    std::vector<int> nextMissionNumbers;
    int stage = STAGE_PRE_CUTSCENE;
    float checkTimer = CHECK_INTERVAL;
    float checkInterval = CHECK_INTERVAL;
    float stageDelay = 0.0f;
};
