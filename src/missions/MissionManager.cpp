/*
 * Owns the missions and carries them through their life: read into loadedMissions, queued in
 * startQueue if they start by themselves, run in activeMissions and kept in completedMissions.
 * takeMission() and startMission() move them between these lists, and update() drives the active
 * ones, starts their follow-ups and runs the banners. The dialog has its own path, from
 * openDialog() through updateDialog() and the button handlers to closeDialog(), for the one
 * mission in dialogMission. List rows and dialogMission hold plain pointers, so they have to be
 * let go before a mission is destroyed.
 */
#include "missions/MissionManager.h"

#include <algorithm>
#include <ostream>
#include <stdexcept>

#include <CEGUI/CEGUI.h>
#include <rapidxml/rapidxml.hpp>

#include "app/OgreFramework.h"
#include "common/Files.h"
#include "common/GuiFunctions.h"
#include "common/Log.h"
#include "game/GameState.h"
#include "missions/Mission.h"
#include "missions/MissionReward.h"
#include "missions/Trigger.h"
#include "sound/InterfaceSounds.h"
#include "world/WorldManager.h"

namespace {

// Added only when the file is opened; missionsFile itself stays without it, in saves too.
const char* const MISSIONS_EXTENSION = ".xml";
const char* const MISSION_LIST = "Mission/Main/listMissions";
const char* const MISSION_DESCRIPTION = "Mission/Main/multiDesc";

// Null if the window is missing or is no list box; the callers test for that and do without the
// list.
CEGUI::Listbox* missionList()
{
    return dynamic_cast<CEGUI::Listbox*>(findWindow(MISSION_LIST));
}

InterfaceSounds* frameworkCues()
{
    OgreFramework* framework = OgreFramework::getSingletonPtr();
    return framework ? framework->getInterfaceSounds() : nullptr;
}

// Sheets are switched only where a GUI runs (headless tests of the manager may have none).
void setSheet(CEGUI::Window* sheet)
{
    if (sheet && CEGUI::System::getSingletonPtr())
        CEGUI::System::getSingleton().getDefaultGUIContext().setRootWindow(sheet);
}

// The member pointer picks the sheet, such as &OgreFramework::missionsRoot. Without a framework
// the answer is null, which setSheet() ignores.
CEGUI::Window* frameworkRoot(CEGUI::Window* OgreFramework::*root)
{
    OgreFramework* framework = OgreFramework::getSingletonPtr();
    return framework ? framework->*root : nullptr;
}

// The speakers' portraits are painted when the game is built, so their imageset is not part of the scheme:
// it is loaded with the first missions that may show one.
void loadPortraits()
{
    if (!CEGUI::System::getSingletonPtr())
        return;
    CEGUI::ImageManager& images = CEGUI::ImageManager::getSingleton();
    // One image stands for the whole set: if it is defined, the set counts as loaded and is not
    // loaded a second time.
    if (images.isDefined("kvPortraits/Commander"))
        return;
    // Static, so after a failure no later manager tries again and the message is logged once per
    // run.
    static bool failed = false;
    if (failed)
        return;
    try
    {
        images.loadImageset("kvPortraits.imageset");
    }
    catch (const std::exception& e)
    {
        // The GUI's own errors and the engine's (a file its resource groups cannot find) alike.
        failed = true;
        logMessage(std::string("Missions: the portraits (kvPortraits.imageset) could not be loaded: ") + e.what());
    }
}

} // namespace

// worldManager has to be set before the file is read, because new-game triggers are activated
// during the reading. Should readMissionsFile() throw, the destructor does not run, but the
// connections member still disconnects the handlers as it is destroyed.
MissionManager::MissionManager(GameState* gameState, const std::string& missionsPath,
                               const std::string& missionsFile, bool bNewGame)
    : gameState(gameState), missionsPath(missionsPath), missionsFile(missionsFile), bNewGame(bNewGame)
{
    interfaceSounds = frameworkCues();
    worldManager = gameState ? gameState->getWorldManager() : nullptr;
    loadPortraits();
    subscribe();
    readMissionsFile();
    for (auto it = loadedMissions.begin(); it != loadedMissions.end();)
    {
        // Force-active missions keep their file order in the queue. The move leaves an empty
        // pointer behind, which is erased at once because searches through the list dereference
        // its elements; erase() answers the next position, so the iterator is not advanced in this
        // branch.
        if ((*it)->isForceActive())
        {
            startQueue.push_back(std::move(*it));
            it = loadedMissions.erase(it);
        }
        else
            ++it;
    }
}

MissionManager::~MissionManager()
{
    // A dialog open when the missions go would leave the game on a dialog screen nobody can close.
    if (dialogMission && gameState && gameState->getMode() == GAME_MODE_MISSION_DIALOG)
        gameState->closeMissionDialog();
    dialogMission = nullptr;
    // The rows carry a pointer to their mission and would outlive it in the GUI's list.
    for (const std::unique_ptr<Mission>& mission : activeMissions)
        removeListRow(mission.get());
}

void MissionManager::subscribe()
{
    if (!CEGUI::System::getSingletonPtr())
        return;
    auto list = std::make_shared<std::vector<CEGUI::Event::Connection>>();
    const auto connect = [&](const char* name, const CEGUI::String& event,
                             bool (MissionManager::*handler)(const CEGUI::EventArgs&)) {
        // A window missing from the layout is passed over and simply gets no handler.
        if (CEGUI::Window* window = findWindow(name))
            list->push_back(window->subscribeEvent(event, CEGUI::Event::Subscriber(handler, this)));
    };
    connect("Mission/Main/btnClose", CEGUI::PushButton::EventClicked, &MissionManager::onCloseClicked);
    connect(MISSION_LIST, CEGUI::Listbox::EventSelectionChanged, &MissionManager::onMissionSelected);
    connect("Dialog/btnNext", CEGUI::PushButton::EventClicked, &MissionManager::onNextClicked);
    connect("Dialog/btnSkip", CEGUI::PushButton::EventClicked, &MissionManager::onSkipClicked);
    // This pointer is there for its deleter: when the connections member goes, the handlers, which
    // are bound to this manager, are disconnected. The lambda's own copy of list keeps the vector
    // alive until then.
    connections = std::shared_ptr<void>(list.get(), [list](void*) {
        for (CEGUI::Event::Connection& connection : *list)
            connection->disconnect();
    });
}

// The file has no root element: characters, new-game triggers and missions are each taken in one sweep in
// file order.
void MissionManager::readMissionsFile()
{
    const std::string name = missionsFile + MISSIONS_EXTENSION;
    const std::string path = joinPath(missionsPath, name);
    // A refused name or a missing file gives a warning and no missions, and the game goes on. A
    // file that is there but cannot be parsed throws instead, which ends the constructor.
    if (!isPlainScriptName(missionsFile))
    {
        logDataWarning(path, "\"" + missionsFile + "\" is no plain missions file name; no missions");
        return;
    }
    if (!fileExists(name, missionsPath))
    {
        logDataWarning(path, "missions file not found; no missions");
        return;
    }
    // rapidxml parses in place and its nodes point into this buffer, so the buffer has to live as
    // long as the document is used.
    std::vector<char> buffer = readTextFile(missionsPath, name);
    XmlDocument document;
    try
    {
        parseXmlDocument(document, buffer, path);
    }
    catch (const std::exception& e)
    {
        throw std::runtime_error("The missions file " + path + " could not be read: " + e.what());
    }
    fileRead = true;
    for (XmlNode* character = document.first_node("character"); character;
         character = character->next_sibling("character"))
    {
        const std::string imageSet = readStringChild(character, "imageSetName");
        const std::string image = readStringChild(character, "imageName");
        // A character without image data gets an empty text rather than "/", because
        // Mission::setUpPicture() takes an empty answer as the sign to use the page's own image.
        characters.emplace_back(readStringChild(character, "name"),
                                imageSet.empty() && image.empty() ? std::string() : imageSet + "/" + image);
    }
    // The triggers act before the missions of the file are built, and each is destroyed again once
    // it has been activated.
    if (bNewGame)
        for (XmlNode* element = document.first_node("newGameTrigger"); element;
             element = element->next_sibling("newGameTrigger"))
            if (std::unique_ptr<Trigger> trigger = createTrigger(element, worldManager))
                if (worldManager)
                    trigger->activate();
    // A Mission takes children out of its own element only, so the chain of mission siblings stays
    // whole while it is walked.
    for (XmlNode* element = document.first_node("mission"); element; element = element->next_sibling("mission"))
        loadedMissions.push_back(std::make_unique<Mission>(this, element));
    logMessage("Missions: " + path + " read, " + std::to_string(loadedMissions.size()) + " missions");
}

// --- The frame --------------------------------------------------------------------------------------------

void MissionManager::update(float dt)
{
    // One queued mission is started per update and nothing else is done in it: with three in the
    // queue, active missions and banners first move on in the fourth update.
    if (!startQueue.empty())
    {
        std::unique_ptr<Mission> first = std::move(startQueue.front());
        startQueue.erase(startQueue.begin());
        startMission(std::move(first));
        return;
    }
    // The pass runs over the missions active when it began: follow-ups started by a mission that finishes
    // wait for the next update, and a running follow-up that is restarted leaves the list (without being
    // skipped over or visited twice).
    std::vector<Mission*> pass;
    pass.reserve(activeMissions.size());
    for (const std::unique_ptr<Mission>& mission : activeMissions)
        pass.push_back(mission.get());
    std::vector<Mission*> restarted;
    for (Mission* mission : pass)
    {
        if (std::find(restarted.begin(), restarted.end(), mission) != restarted.end())
            continue;
        // Looked up afresh each turn because earlier turns may have erased or shifted elements.
        // The iterator is used again after update(), so a mission's update must not add or remove
        // active missions.
        auto found = std::find_if(activeMissions.begin(), activeMissions.end(),
                                  [mission](const std::unique_ptr<Mission>& m) { return m.get() == mission; });
        if (found == activeMissions.end())
            continue;
        mission->update(dt);
        if (!mission->isFinished())
            continue;
        // Moved rather than destroyed: the mission pointer and the followUps reference below go on
        // pointing into it.
        completedMissions.push_back(std::move(*found));
        activeMissions.erase(found);
        logMessage("Mission " + std::to_string(mission->getMissionNumber()) + " completed");
        std::vector<int>& followUps = mission->followUps();
        while (!followUps.empty())
        {
            // A number that names no active, queued or loaded mission is dropped. Completed
            // missions are not searched, so a finished one, this one included, is not started
            // again.
            const int number = followUps.front();
            followUps.erase(followUps.begin());
            if (std::unique_ptr<Mission> next = takeMission(number))
            {
                // The address has to be noted before the move empties next.
                restarted.push_back(next.get());
                startMission(std::move(next));
            }
        }
    }
    // Comes after the missions, so a banner queued in this update can be shown at once if no other
    // is up.
    updateBanners(dt);
}

std::unique_ptr<Mission> MissionManager::takeMission(int number)
{
    // The active list comes first: if the number is running already, that mission is handed out to
    // be restarted. The caller becomes the owner and has to remove the list row it may have, since
    // the row points to the mission.
    for (auto* list : {&activeMissions, &startQueue, &loadedMissions})
    {
        auto found = std::find_if(list->begin(), list->end(), [number](const std::unique_ptr<Mission>& m) {
            return m->getMissionNumber() == number;
        });
        if (found == list->end())
            continue;
        std::unique_ptr<Mission> mission = std::move(*found);
        list->erase(found);
        return mission;
    }
    return nullptr;
}

// A mission started again while it runs first lets go of its dialog and its row.
void MissionManager::startMission(std::unique_ptr<Mission> mission)
{
    // closeDialog() ends in endDialog(), which may move the stage on; restart() below puts it back
    // to the first one.
    if (mission.get() == dialogMission)
        closeDialog();
    removeListRow(mission.get());
    if (mission->overridesBanners())
    {
        // Waiting texts of both kinds are dropped. The timer at 0 makes the next updateBanners()
        // take down a new-mission text that is on screen, while a completed text keeps the rest of
        // its time.
        completedBanners.clear();
        newMissionBanners.clear();
        newMissionBannerTimer = 0.0f;
    }
    mission->restart();
    logMessage("Mission " + std::to_string(mission->getMissionNumber()) + " started");
    activeMissions.push_back(std::move(mission));
}

void MissionManager::updateBanners(float dt)
{
    // queue and timer are references, so the copy of a Channel made by the loop still changes the
    // manager's own members.
    struct Channel
    {
        std::deque<std::string>& queue;
        float& timer;
        float period;
        const char* tactical;
        const char* hud;
    };
    // A text stays for exactly its period: the timer runs down first, and the next text comes up in the update
    // in which it reaches 0.
    for (Channel channel :
         {Channel{completedBanners, completedBannerTimer, completedBannerPeriod, "Tactical/txtMissionCompleted",
                  "HUD/txtMissionCompleted"},
          Channel{newMissionBanners, newMissionBannerTimer, newMissionBannerPeriod, "Tactical/txtNewMission",
                  "HUD/txtNewMission"}})
    {
        // For example, with a period of 4 seconds and updates of 0.5, a text is still up after
        // seven updates and the eighth puts the next one in its place.
        channel.timer -= dt;
        if (channel.timer > 0.0f)
            continue;
        if (channel.queue.empty())
        {
            channel.timer = 0.0f;
            hideWindow(channel.tactical);
            hideWindow(channel.hud);
            continue;
        }
        for (const char* window : {channel.tactical, channel.hud})
        {
            setWindowText(window, channel.queue.front());
            showWindow(window);
        }
        // Set to the full period instead of being added to what is left, so a long update does not
        // shorten the next text.
        channel.timer = channel.period;
        channel.queue.pop_front();
    }
}

void MissionManager::queueCompletedBanner(const std::string& text)
{
    completedBanners.push_back(text);
}

// --- Events -----------------------------------------------------------------------------------------------

template <class Event> void MissionManager::toActive(Event event)
{
    // An objective may end the game or change its map, but missions stay where they are during a fan-out.
    for (const std::unique_ptr<Mission>& mission : activeMissions)
        event(*mission);
}

void MissionManager::onObjectDestroyed(int eventType, PhysicalObject* object)
{
    // Passed on even while the mission screen is shown, as in onObjectRemoved(); the other events
    // are held back then.
    toActive([&](Mission& mission) { mission.onDestroyed(eventType, object); });
}

void MissionManager::onKey(int eventType, int keyID, bool shift, bool ctrl, bool alt)
{
    if (missionScreenShown)
        return;
    // Without a game state the missions are told that the game is in ship mode.
    const int mode = gameState ? gameState->getMode() : GAME_MODE_SHIP;
    toActive([&](Mission& mission) { mission.onKey(eventType, keyID, mode, shift, ctrl, alt); });
}

void MissionManager::onBuild(int eventType, int objectType, int objectID, int factionID)
{
    if (!missionScreenShown)
        toActive([&](Mission& mission) { mission.onBuild(eventType, objectType, objectID, factionID); });
}

void MissionManager::onUpgrade(int eventType, int upgradeType, int upgradeID)
{
    if (!missionScreenShown)
        toActive([&](Mission& mission) { mission.onUpgrade(eventType, upgradeType, upgradeID); });
}

void MissionManager::onCapture(int eventType, PhysicalObject* object, int factionID)
{
    if (!missionScreenShown)
        toActive([&](Mission& mission) { mission.onCapture(eventType, object, factionID); });
}

void MissionManager::onPickUp(int eventType, PhysicalObject* object, PhysicalObject* picker)
{
    if (!missionScreenShown)
        toActive([&](Mission& mission) { mission.onPickUp(eventType, object, picker); });
}

void MissionManager::onObjectRemoved(PhysicalObject* object)
{
    toActive([&](Mission& mission) { mission.onObjectRemoved(object); });
}

// --- The mission screen -----------------------------------------------------------------------------------

void MissionManager::showMissionScreen()
{
    // Until hideMissionScreen() is called, this flag keeps key, build, upgrade, capture and
    // pick-up events from the missions. They are dropped, not stored for later.
    missionScreenShown = true;
    setSheet(frameworkRoot(&OgreFramework::missionsRoot));
}

void MissionManager::hideMissionScreen()
{
    // Only the flag is taken back; no sheet is set here.
    missionScreenShown = false;
}

void MissionManager::addListRow(Mission* mission)
{
    CEGUI::Listbox* list = missionList();
    if (!list || !mission)
        return;
    // The list box owns the item from addItem() on and deletes it on removal, so it is not freed
    // here. The user data is a plain pointer to the mission, which removeListRow() compares and
    // onMissionSelected() reads.
    auto* row = new CEGUI::ListboxTextItem(guiText(mission->getListName()));
    row->setSelectionBrushImage("kvGuiWidgets/MultiListSelectionBrush");
    row->setUserData(mission);
    list->addItem(row);
}

// The row is found by its mission: two missions may share a list name.
void MissionManager::removeListRow(Mission* mission)
{
    CEGUI::Listbox* list = missionList();
    if (!list || !mission)
        return;
    for (std::size_t i = 0; i < list->getItemCount(); ++i)
    {
        CEGUI::ListboxItem* row = list->getListboxItemFromIndex(i);
        if (row->getUserData() != mission)
            continue;
        // The summary of the selected mission would otherwise stay on screen after its row is
        // gone. This has to be asked before removeItem(), which deletes the row.
        if (row->isSelected())
            setWindowText(MISSION_DESCRIPTION, "");
        list->removeItem(row);
        // Ends at the first match, as startMission() removes an old row before the mission can get
        // a new one. Going on would also skip an item, because the removal shifts the indices.
        return;
    }
}

bool MissionManager::onMissionSelected(const CEGUI::EventArgs&)
{
    // Emptied first, so a change to no selection leaves no old summary behind.
    setWindowText(MISSION_DESCRIPTION, "");
    CEGUI::Listbox* list = missionList();
    CEGUI::ListboxItem* row = list ? list->getFirstSelectedItem() : nullptr;
    CEGUI::Window* description = findWindow(MISSION_DESCRIPTION);
    if (!row || !description)
        return true;
    // Valid because a row is removed before its mission is destroyed.
    const auto* mission = static_cast<const Mission*>(row->getUserData());
    std::string text;
    // The lines "A" and "B" give "A\n B\n ", so the lines after the first are set in by a space.
    for (const std::string& line : mission->getSummaryText())
        text += line + "\n ";
    description->setText(guiText(text));
    return true;
}

bool MissionManager::onCloseClicked(const CEGUI::EventArgs&)
{
    if (gameState && gameState->getMode() == GAME_MODE_MISSION_SCREEN)
        gameState->closeMissionScreen();
    return true;
}

// --- The dialog -------------------------------------------------------------------------------------------

void MissionManager::openDialog(Mission* mission)
{
    // Called by Mission::beginDialog() once its pages are in place, because showNextPage(true)
    // takes the first of them. The mission is noted first, so updateDialog() and the buttons can
    // reach it as soon as the screen is open.
    dialogMission = mission;
    if (gameState)
        gameState->openMissionDialog();
    setSheet(frameworkRoot(&OgreFramework::dialogRoot));
    mission->showNextPage(true);
}

void MissionManager::updateDialog(float dt)
{
    if (dialogMission)
        dialogMission->updateDialog(dt);
}

void MissionManager::nextDialogPage()
{
    if (dialogMission)
        dialogMission->showNextPage(false);
}

void MissionManager::closeDialog()
{
    // dialogMission is cleared before endDialog() runs, so the manager no longer holds the mission
    // as the one on screen while it resets the windows and moves its stage. With no dialog open,
    // the call still stops the sounds and leaves a dialog mode that may be left over.
    Mission* mission = dialogMission;
    dialogMission = nullptr;
    if (mission)
        mission->endDialog();
    stopTextSounds();
    if (gameState && gameState->getMode() == GAME_MODE_MISSION_DIALOG)
        gameState->closeMissionDialog();
}

bool MissionManager::onNextClicked(const CEGUI::EventArgs&)
{
    nextDialogPage();
    return true;
}

bool MissionManager::onSkipClicked(const CEGUI::EventArgs&)
{
    // The button reads "Skip" and, after the last page, "Close"; both ways end the whole dialog,
    // and pages not yet reached are not shown.
    closeDialog();
    return true;
}

void MissionManager::playTextSound0()
{
    // The cues found by the constructor are used if there were some; otherwise the framework is
    // asked again, so one that came up later still plays.
    if (InterfaceSounds* cues = interfaceSounds ? interfaceSounds : frameworkCues())
        cues->playTextSound0();
}

void MissionManager::playTextSound1()
{
    if (InterfaceSounds* cues = interfaceSounds ? interfaceSounds : frameworkCues())
        cues->playTextSound1();
}

void MissionManager::stopTextSounds()
{
    if (InterfaceSounds* cues = interfaceSounds ? interfaceSounds : frameworkCues())
        cues->stopTextSounds();
}

// --- What missions do to the game -------------------------------------------------------------------------

void MissionManager::playCutscenes(const std::vector<std::string>& names)
{
    // Without a game state nothing is played, yet the mission keeps its wait and goes on through
    // its stages.
    if (!names.empty() && gameState)
        gameState->playCutscenes(names);
}

std::string MissionManager::characterImage(const std::string& name) const
{
    // If two characters share a name, the first in the file wins. An empty answer stands both for
    // an unknown name and for a character without an image.
    for (const auto& [characterName, image] : characters)
        if (characterName == name)
            return image;
    return std::string();
}

void MissionManager::fireTriggers(const std::vector<std::unique_ptr<Trigger>>& triggers)
{
    // Without a world no trigger fires, and giveRewards() grants nothing, but the calling mission
    // moves on through its stages all the same.
    if (!worldManager)
        return;
    for (const std::unique_ptr<Trigger>& trigger : triggers)
        trigger->activate();
}

void MissionManager::giveRewards(const std::vector<MissionReward>& rewards)
{
    if (!worldManager)
        return;
    for (const MissionReward& reward : rewards)
        worldManager->grantReward(reward);
}

void MissionManager::addObjectiveTarget(PhysicalObject* object)
{
    if (gameState)
        gameState->addObjectiveTarget(object);
}

void* MissionManager::addObjectiveMarker(const Ogre::Vector3& position)
{
    // The pointer serves as a handle to be given back to removeObjectiveMarker(); it is null
    // without a game state.
    return gameState ? gameState->addObjectiveMarker(position) : nullptr;
}

void MissionManager::removeObjectiveMarker(void* marker)
{
    if (gameState)
        gameState->removeObjectiveMarker(marker);
}

int MissionManager::addObjectivePositionMarker(const Ogre::Vector3& position)
{
    // Without a game state the id is 0, and the matching remove call then does nothing.
    return gameState ? gameState->addObjectivePositionMarker(position) : 0;
}

void MissionManager::removeObjectivePositionMarker(int id)
{
    if (gameState)
        gameState->removeObjectivePositionMarker(id);
}

// --- Saves ------------------------------------------------------------------------------------------------

void MissionManager::save(std::ostream& file) const
{
    // Missions still in loadedMissions or startQueue are not written; a new manager reads them
    // from the missions file again. Completed ones are stored by number alone, active ones with
    // their stage and completed objectives.
    writeTag(file, "missions", 0);
    if (!missionsPath.empty())
        writeStringElement(file, "missionsPath", missionsPath, 1);
    if (!missionsFile.empty())
        writeStringElement(file, "missionsFile", missionsFile, 1);
    writeTag(file, "completed", 1);
    for (const std::unique_ptr<Mission>& mission : completedMissions)
        writeRealElement(file, "missionID", static_cast<Ogre::Real>(mission->getMissionNumber()), 2);
    writeTag(file, "/completed", 1);
    writeTag(file, "active", 1);
    for (const std::unique_ptr<Mission>& mission : activeMissions)
        mission->save(file);
    writeTag(file, "/active", 1);
    writeTag(file, "/missions", 0);
}

// Needs a manager that has read its missions file: the save only says which of those missions are
// completed or active, and takeMission() pulls them out of the waiting lists. That includes
// startQueue, so a force-active mission found in the save is not started afresh as well. A number
// that is not found is skipped.
void MissionManager::load(XmlNode* section)
{
    if (!section)
        return;
    if (XmlNode* completed = section->first_node("completed"))
        for (XmlNode* id = completed->first_node("missionID"); id; id = id->next_sibling("missionID"))
            if (std::unique_ptr<Mission> mission = takeMission(readInt(id)))
            {
                removeListRow(mission.get());
                completedMissions.push_back(std::move(mission));
            }
    if (XmlNode* active = section->first_node("active"))
        for (XmlNode* element = active->first_node("mission"); element; element = element->next_sibling("mission"))
            if (std::unique_ptr<Mission> mission = takeMission(readIntChild(element, "missionID")))
            {
                // The move hands over the ownership but leaves the object where it is, so this
                // pointer stays valid. startMission() is not used, because its restart() would put
                // the mission back to the first stage, whereas load() sets the saved one.
                Mission* restored = mission.get();
                activeMissions.push_back(std::move(mission));
                restored->load(element);
            }
}
