/*
 * Reads a mission from its XML element and runs it as a stage machine that moves on by at most one
 * stage per update. update() waits out stageDelay and then does the work of the current stage; the
 * dialog stages are left through endDialog(). A dialog runs on a path of its own: beginDialog()
 * copies the pages and has the manager open the screen, showNextPage() picks a page and
 * updateDialog() types it out. Game events go straight to the objectives, whose answers in
 * checkObjectives() decide when the mission is complete.
 */
#include "missions/Mission.h"

#include <cmath>
#include <map>
#include <ostream>

#include <CEGUI/CEGUI.h>
#include <rapidxml/rapidxml.hpp>

#include "common/GuiFunctions.h"
#include "common/KeywordTables.h"
#include "common/Log.h"
#include "common/StringId.h"
#include "missions/MissionManager.h"
#include "missions/Objective.h"
#include "missions/Trigger.h"

namespace {

const char* const HUD_TEXT = "HUD/txtMissionHUDText";
const char* const TACTICAL_TEXT = "Tactical/txtMissionTacticalText";
const char* const NEXT_BUTTON = "Dialog/btnNext";
const char* const SKIP_BUTTON = "Dialog/btnSkip";

// The texts the missions have written, by window. A multi-line edit box adds a line break of its own after
// its text, so appending to what it answers would put every typed character on a line of its own: the
// text is built here and set whole.
std::map<std::string, std::string>& writtenTexts()
{
    // One record for the whole program, since the missions share the windows too. It knows only
    // text that went through setText or appendWindowText, so a window that is appended to must not
    // be written with a bare setWindowText: the next append would bring the old text back.
    static std::map<std::string, std::string> texts;
    return texts;
}

void setText(const std::string& name, const std::string& text)
{
    writtenTexts()[name] = text;
    setWindowText(name, text);
}

void appendWindowText(const std::string& name, const std::string& text)
{
    std::string& written = writtenTexts()[name];
    written += text;
    setWindowText(name, written);
}

// Every child of that name in file order, each taken out of the element once the reader has it.
template <class Read> void takeEach(XmlNode* element, const char* name, Read read)
{
    // Asking for the first child again works because the one just read has been removed; without
    // the removal the loop would not end. A reader that returns early still has its child taken
    // out, and it must not remove the child itself.
    while (XmlNode* child = element->first_node(name))
    {
        read(child);
        element->remove_node(child);
    }
}

// The length in bytes of the UTF-8 character that starts with this byte, so typing never splits one.
std::size_t characterLength(unsigned char lead)
{
    // The tests run from the longest form down: 0xE2 gives 3, 0xC3 gives 2 and a plain 'A' (0x41)
    // gives 1. A continuation byte such as 0x80 also gives 1, so typing moves on even in broken
    // text.
    if (lead >= 0xF0)
        return 4;
    if (lead >= 0xE0)
        return 3;
    if (lead >= 0xC0)
        return 2;
    return 1;
}

MissionDialog readDialogPage(XmlNode* element)
{
    MissionDialog page;
    page.position = dialogPositionFromString(readStringChild(element, "dialogType"));
    page.lines = takeStringList(element, "content");
    page.character = readStringChild(element, "character");
    page.imageSetName = readStringChild(element, "imageSetName");
    page.imageName = readStringChild(element, "imageName");
    page.caption = readStringChild(element, "caption");
    return page;
}

// Pages of several groups with the same name end up in one flat list in file order. A page whose
// position is DIALOG_NONE is dropped, as it has no window to be typed in.
void readDialogGroups(XmlNode* element, const char* groupName, std::vector<MissionDialog>& pages)
{
    takeEach(element, groupName, [&](XmlNode* group) {
        takeEach(group, "dialog", [&](XmlNode* dialog) {
            MissionDialog page = readDialogPage(dialog);
            if (page.position != DIALOG_NONE)
                pages.push_back(std::move(page));
        });
    });
}

// Both dialog boxes empty and hidden, with two blank lines to type under; Next shown and Skip offered.
void resetDialogWindows()
{
    setText("Dialog/txtTitle", "");
    hideWindow("Dialog/txtTitle");
    for (const char* side : {"Left", "Right"})
    {
        const std::string imageBox = std::string("Dialog/imageBox") + side;
        const std::string textBox = std::string(side[0] == 'L' ? "Dialog/leftBox" : "Dialog/rightBox");
        hideWindow(imageBox);
        setText(imageBox + "/caption", "");
        hideWindow(textBox);
        // setText also empties the record, so the two blank lines are appended to nothing and no
        // text of an earlier dialog comes back.
        setText(textBox + "/text", "");
        appendWindowText(textBox + "/text", " \n");
        appendWindowText(textBox + "/text", " \n");
    }
    showWindow(NEXT_BUTTON);
    setWindowText(SKIP_BUTTON, "Skip");
}

// Leaves the caller's vector empty: once shown, the lines live on in the window's record alone.
void showLines(const char* windowName, std::vector<std::string>& lines)
{
    setText(windowName, " ");
    showWindow(windowName);
    for (const std::string& line : lines)
        appendWindowText(windowName, line + "\n");
    lines.clear();
}

void clearText(const char* windowName)
{
    setText(windowName, "");
    hideWindow(windowName);
}

} // namespace

Mission::Mission(MissionManager* owner, XmlNode* element) : owner(owner)
{
    // A null owner gives a null world here, but the stages use owner without a test, so a mission
    // that is updated needs one.
    WorldManager* world = owner ? owner->getWorldManager() : nullptr;
    missionNumber = readIntChild(element, "missionNumber");
    nextMissionNumbers = takeIntList(element, "nextMissionNumber");
    bNextMissionOverride = readBoolChild(element, "bNextMissionOverride");
    bRepeatPreMessage = readBoolChild(element, "bRepeatPreMessage");
    bCanSkip = readBoolChild(element, "bCanSkip");
    bSilent = readBoolChild(element, "bSilent");
    bForceActive = readBoolChild(element, "bForceActive");
    // createTrigger may answer null; such an element adds no trigger, and takeEach removes it all
    // the same.
    takeEach(element, "preTrigger", [&](XmlNode* child) {
        if (std::unique_ptr<Trigger> trigger = createTrigger(child, world))
            preTriggers.push_back(std::move(trigger));
    });
    takeEach(element, "postTrigger", [&](XmlNode* child) {
        if (std::unique_ptr<Trigger> trigger = createTrigger(child, world))
            postTriggers.push_back(std::move(trigger));
    });
    preCutscenes = takeStringList(element, "preCutscene");
    postCutscenes = takeStringList(element, "postCutscene");
    // A reward without a type, or with one other than "ship" and "station", is left out. The name
    // starts as a general label and is replaced when the element has a rewardName; the id is the
    // hash of the given text and keeps its default if there is none.
    takeEach(element, "reward", [&](XmlNode* child) {
        if (!child->first_node("rewardType"))
            return;
        const std::string kind = readStringChild(child, "rewardType");
        MissionReward reward;
        if (kind == "ship")
        {
            reward.rewardType = REWARD_SHIP;
            reward.name = "Ship: ";
            if (child->first_node("shipID"))
                reward.id = hashString(readStringChild(child, "shipID"));
        }
        else if (kind == "station")
        {
            reward.rewardType = REWARD_STATION;
            reward.name = "Station: ";
            if (child->first_node("stationID"))
                reward.id = hashString(readStringChild(child, "stationID"));
        }
        else
            return;
        if (child->first_node("rewardName"))
            reward.name = readStringChild(child, "rewardName");
        rewards.push_back(std::move(reward));
    });
    // The place in this vector is what a save stores for a completed objective, so the file order
    // of the objectives has to stay the same for older saves to fit.
    takeEach(element, "objective", [&](XmlNode* child) {
        if (std::unique_ptr<Objective> objective = createObjective(child, owner))
            objectives.push_back(std::move(objective));
    });
    readDialogGroups(element, "preDialog", preDialogPages);
    readDialogGroups(element, "postDialog", postDialogPages);
    missionHUDText = takeStringList(element, "missionHUDText");
    missionTacticalText = takeStringList(element, "missionTacticalText");
    listName = readStringChild(element, "listName");
    summaryText = takeStringList(element, "summaryText");
}

Mission::~Mission() = default;

// Sets back the stage machine alone. Objectives, triggers and follow-up numbers stay as they are.
void Mission::restart()
{
    stage = STAGE_PRE_CUTSCENE;
    stageDelay = 0.0f;
    checkTimer = checkInterval;
    finished = false;
}

// --- The stage machine ------------------------------------------------------------------------------------

void Mission::update(float dt)
{
    // The delay goes on falling below 0 while nothing waits; whoever needs a wait sets it afresh.
    // After cutscenes it is 3: with updates of 0.5 seconds the next five return here, and the
    // sixth brings it to 0 and runs the stage.
    stageDelay -= dt;
    if (stageDelay > 0.0f)
        return;
    switch (stage)
    {
    case STAGE_PRE_CUTSCENE:
        // The stage changes at once and the wait set in here holds back the dialog, so the
        // cutscenes are asked for once.
        playCutscenesOf(preCutscenes);
        stage = STAGE_PRE_DIALOG;
        break;
    case STAGE_PRE_DIALOG:
        beginDialog(preDialogPages);
        break;
    case STAGE_START:
        startRunning();
        break;
    case STAGE_RUNNING:
        checkObjectives(dt);
        break;
    case STAGE_COMPLETE:
        completeMission();
        break;
    case STAGE_POST_CUTSCENE:
        playCutscenesOf(postCutscenes);
        stage = STAGE_POST_DIALOG;
        break;
    case STAGE_POST_DIALOG:
        beginDialog(postDialogPages);
        break;
    case STAGE_FINISHED:
        // The manager reads this right after update() and then moves the mission to its completed
        // ones.
        finished = true;
        break;
    default:
        break;
    }
}

void Mission::playCutscenesOf(const std::vector<std::string>& names)
{
    // Without names no wait is set, so the dialog stage follows at the next update.
    if (names.empty())
        return;
    owner->playCutscenes(names);
    stageDelay = STAGE_DELAY;
}

void Mission::startRunning()
{
    // The triggers fire before the objectives are activated, so the objectives start in the world
    // the triggers have left. load() repeats the steps from activateObjectives() on for a mission
    // saved while running, but not the triggers, which had fired before the save.
    stage = STAGE_RUNNING;
    owner->fireTriggers(preTriggers);
    activateObjectives();
    if (!bSilent)
    {
        owner->addListRow(this);
        showTexts();
    }
}

void Mission::activateObjectives()
{
    // Completed ones are passed over, which matters after load(): it marks the saved objectives
    // complete first and activates the rest afterwards.
    for (const std::unique_ptr<Objective>& objective : objectives)
        if (!objective->isCompleted())
            objective->activate(bSilent);
}

void Mission::showTexts()
{
    showLines(HUD_TEXT, missionHUDText);
    showLines(TACTICAL_TEXT, missionTacticalText);
}

// Every objective is asked at each check, even after one has answered no: the checks also advance their
// timers and distances.
void Mission::checkObjectives(float dt)
{
    // The timer runs from 45 down past 0 and starts over in the update after that. It begins at 0,
    // so the first update takes it below 0 and the second sets it to 45.
    if (bRepeatPreMessage)
    {
        if (repeatTimer < 0.0f)
            repeatTimer = REPEAT_PERIOD;
        else
            repeatTimer -= dt;
    }
    // With updates of 0.2 seconds the timer goes 0.3, 0.1, -0.1 and the third one checks. The
    // objectives are then told 0.5 + 0.2 = 0.7 seconds, an upper bound for the time since the
    // timer was set.
    checkTimer -= dt;
    if (checkTimer > 0.0f)
        return;
    checkTimer = checkInterval;
    // Stays true when there are no objectives, so such a mission completes at its first check.
    bool allDone = true;
    for (const std::unique_ptr<Objective>& objective : objectives)
        if (!objective->update(checkInterval + dt))
            allDone = false;
    if (allDone)
        stage = STAGE_COMPLETE;
}

// The objectives are deactivated first, so the triggers and rewards that follow no longer meet
// active ones. Leaving STAGE_COMPLETE in the same call is what keeps the rewards from being given
// again at the next update.
void Mission::completeMission()
{
    for (const std::unique_ptr<Objective>& objective : objectives)
        objective->deactivate();
    owner->fireTriggers(postTriggers);
    owner->giveRewards(rewards);
    stage = STAGE_POST_CUTSCENE;
    stageDelay = STAGE_DELAY;
    owner->removeListRow(this);
    // A silent mission was given no row and no texts, so removing its row above changed nothing
    // and there is nothing to clear below.
    if (bSilent)
        return;
    if (!listName.empty())
        owner->queueCompletedBanner("Completed: " + listName);
    clearText(HUD_TEXT);
    clearText(TACTICAL_TEXT);
}

// --- Events -----------------------------------------------------------------------------------------------

void Mission::onDestroyed(int eventType, PhysicalObject* object)
{
    // The stage is not tested in these event methods: an objective can be told of an event before
    // it is activated or after it is deactivated.
    for (const std::unique_ptr<Objective>& objective : objectives)
        objective->onDestroyed(eventType, object);
}

void Mission::onKey(int eventType, int keyID, int gameMode, bool shift, bool ctrl, bool alt)
{
    for (const std::unique_ptr<Objective>& objective : objectives)
        objective->onKey(eventType, keyID, gameMode, shift, ctrl, alt);
}

void Mission::onBuild(int eventType, int objectType, int objectID, int factionID)
{
    for (const std::unique_ptr<Objective>& objective : objectives)
        objective->onBuild(eventType, objectType, objectID, factionID);
}

void Mission::onUpgrade(int eventType, int upgradeType, int upgradeID)
{
    for (const std::unique_ptr<Objective>& objective : objectives)
        objective->onUpgrade(eventType, upgradeType, upgradeID);
}

void Mission::onCapture(int eventType, PhysicalObject* object, int factionID)
{
    for (const std::unique_ptr<Objective>& objective : objectives)
        objective->onCapture(eventType, object, factionID);
}

void Mission::onPickUp(int eventType, PhysicalObject* object, PhysicalObject* picker)
{
    for (const std::unique_ptr<Objective>& objective : objectives)
        objective->onPickUp(eventType, object, picker);
}

void Mission::onObjectRemoved(PhysicalObject* object)
{
    for (const std::unique_ptr<Objective>& objective : objectives)
        objective->onObjectRemoved(object);
}

// --- The dialog -------------------------------------------------------------------------------------------

// While another mission's dialog is on screen this one waits at its dialog stage and asks again at the next
// update; its windows are left alone meanwhile. A dialog without pages needs no screen and ends at once.
void Mission::beginDialog(const std::vector<MissionDialog>& pages)
{
    if (!owner->isDialogFree(this))
    {
        // endDialog() finds the dialog taken in this case and spares the other mission's windows.
        if (pages.empty())
            endDialog();
        return;
    }
    remainingPages.clear();
    resetDialogWindows();
    // A copy, because showNextPage() uses the pages up while the originals are needed again if the
    // mission is restarted.
    remainingPages = pages;
    if (remainingPages.empty())
    {
        endDialog();
        return;
    }
    resetDialogWindows();
    // Has to come after the pages are in place: the manager answers with showNextPage(true), which
    // takes the first of them.
    owner->openDialog(this);
}

// Answers true only when no page is left. A page typed to its end with others waiting stops the
// sounds but answers false, which lets showNextPage() go on to fetch the next one. Repeated calls
// only repeat the same settings, so updateDialog() can ask after each step.
bool Mission::dialogDone()
{
    if (!typingLine.empty() || !currentPage.lines.empty())
        return false;
    owner->stopTextSounds();
    if (!remainingPages.empty())
        return false;
    hideWindow(NEXT_BUTTON);
    setWindowText(SKIP_BUTTON, "Close");
    return true;
}

// One call puts the rest of the current page on screen at once and goes on to the next; on the
// last page it fills in the text and leaves "Close".
void Mission::showNextPage(bool bFirst)
{
    // Taken before currentPage is replaced, because the text still to be typed belongs to the old
    // page's window.
    const std::string window = dialogWindowName(currentPage.position);
    const bool hasWindow = currentPage.position != DIALOG_NONE;
    if (!typingLine.empty())
    {
        if (hasWindow)
            appendWindowText(window, typingLine + "\n");
        typingLine.clear();
    }
    for (const std::string& line : currentPage.lines)
        if (hasWindow)
            appendWindowText(window, line + "\n");
    currentPage.lines.clear();
    // Both text stores are empty by now, so false can only mean that a page is waiting, and
    // front() below is valid. Asked before the clearing, it would be false on the last page too.
    if (dialogDone())
        return;
    currentPage = remainingPages.front();
    remainingPages.erase(remainingPages.begin());
    setUpPicture(currentPage);
    typingTimer = bFirst ? FIRST_PAGE_DELAY : 0.0f;
    // True here if the page just taken has no lines and was the last one.
    if (dialogDone())
        return;
    // A page without text is passed over at once; each call uses up a page, so the recursion ends.
    // Otherwise a blank line is added to keep the page apart from what is typed below it in the
    // same box.
    if (currentPage.lines.empty())
        showNextPage(false);
    else
        currentPage.lines.push_back(" \n");
}

// Fills the portrait box on the page's side. A page without picture data leaves the box alone, so
// a portrait set by an earlier page on that side stays up.
void Mission::setUpPicture(const MissionDialog& page) const
{
    if (page.character.empty() && page.imageName.empty() && page.imageSetName.empty() && page.caption.empty())
        return;
    std::string box;
    if (page.position == DIALOG_LEFT)
        box = "Dialog/imageBoxLeft";
    else if (page.position == DIALOG_RIGHT)
        box = "Dialog/imageBoxRight";
    else
        return;
    showWindow(box);
    std::string image;
    if (!page.character.empty())
        image = owner->characterImage(page.character);
    // The speaker's own image goes first; the page's is used if the manager has none for the
    // character. A set "faces" with the image "Pilot" makes "faces/Pilot".
    if (image.empty() && !page.imageName.empty() && !page.imageSetName.empty())
        image = page.imageSetName + "/" + page.imageName;
    if (!image.empty())
        if (CEGUI::Window* picture = findWindow(box + "/image"))
        {
            // An image the GUI does not know would throw from the property; the page goes on without it.
            if (CEGUI::ImageManager::getSingleton().isDefined(guiText(image)))
                picture->setProperty("Image", guiText(image));
            else
                logMessage("Mission dialog: no image \"" + image + "\" for the portrait");
        }
    setWindowText(box + "/caption", page.character.empty() ? page.caption : page.character);
}

// Starting a line takes a step of its own, with the sound and a line break; the steps after it
// type up to charactersPerStep characters. At 5, a line of 12 takes one step to start and three to
// type 5, 5 and 2.
void Mission::updateDialog(float dt)
{
    typingTimer -= dt;
    if (typingTimer > 0.0f)
        return;
    typingTimer = typingInterval;
    if (currentPage.position == DIALOG_NONE)
    {
        dialogDone();
        return;
    }
    const std::string window = dialogWindowName(currentPage.position);
    showWindow(window);
    // A window is seen only if its parent is visible as well, and resetDialogWindows() has hidden
    // the boxes.
    if (CEGUI::Window* shown = findWindow(window))
        if (CEGUI::Window* parent = shown->getParent())
            parent->show();
    if (typingLine.empty() && !currentPage.lines.empty())
    {
        if (currentPage.position == DIALOG_LEFT)
            owner->playTextSound1();
        else
            owner->playTextSound0();
        typingLine = currentPage.lines.front();
        currentPage.lines.erase(currentPage.lines.begin());
        appendWindowText(window, "\n");
    }
    else
    {
        for (int typed = 0; typed < charactersPerStep && !typingLine.empty(); ++typed)
        {
            // Limited to what is left, for a character that is cut off at the end of the line.
            const std::size_t length =
                std::min(characterLength(static_cast<unsigned char>(typingLine[0])), typingLine.size());
            appendWindowText(window, typingLine.substr(0, length));
            typingLine.erase(0, length);
        }
    }
    dialogDone();
}

// Reached from the manager when the dialog closes and from beginDialog() when there is nothing to
// show. In a stage other than the two dialog stages the stage is kept.
void Mission::endDialog()
{
    if (owner->isDialogFree(this))
        resetDialogWindows();
    currentPage.lines.clear();
    typingLine.clear();
    if (stage == STAGE_PRE_DIALOG)
        stage = STAGE_START;
    else if (stage == STAGE_POST_DIALOG)
        stage = STAGE_FINISHED;
}

// --- Saves ------------------------------------------------------------------------------------------------

void Mission::save(std::ostream& file) const
{
    // The stage is stored but neither stageDelay nor the dialog page, so a mission saved in a
    // dialog stage opens that dialog from its first page again.
    writeTag(file, "mission", 2);
    writeRealElement(file, "missionID", static_cast<Ogre::Real>(missionNumber), 3);
    writeRealElement(file, "missionStage", static_cast<Ogre::Real>(stage), 3);
    writeTag(file, "completedObjectives", 3);
    // Objectives are named by their index: the first and third of three completed give 0 and 2.
    for (std::size_t i = 0; i < objectives.size(); ++i)
        if (objectives[i]->isCompleted())
            writeRealElement(file, "position", static_cast<Ogre::Real>(i), 4);
    writeTag(file, "/completedObjectives", 3);
    writeTag(file, "/mission", 2);
}

// A save is the player's own file: a stage or position that names nothing of this mission is skipped with a
// warning instead of ending the game.
void Mission::load(XmlNode* element)
{
    const std::string source = documentFileName(element);
    const Ogre::Real savedStage = readRealChild(element, "missionStage");
    stage = static_cast<int>(savedStage);
    // The cast drops a fraction, so 2.5 would pass as stage 2; comparing the value with its floor
    // catches that. A stage of 9 fails the range test.
    if (savedStage != std::floor(savedStage) || stage < STAGE_PRE_CUTSCENE || stage > STAGE_FINISHED)
    {
        logDataWarning(source, "mission " + std::to_string(missionNumber) + ": stage \"" +
                                   readStringChild(element, "missionStage") + "\" is no stage; it starts again");
        stage = STAGE_PRE_CUTSCENE;
    }
    if (XmlNode* completed = element->first_node("completedObjectives"))
        for (XmlNode* position = completed->first_node("position"); position;
             position = position->next_sibling("position"))
        {
            const Ogre::Real index = readReal(position);
            // With three objectives 0, 1 and 2 are accepted, while -1, 1.5 and 3 are skipped, so
            // the index used below lies inside the vector.
            if (index < 0 || index != std::floor(index) || index >= static_cast<Ogre::Real>(objectives.size()))
            {
                logDataWarning(source, "mission " + std::to_string(missionNumber) + ": completed objective \"" +
                                           readString(position) + "\" is no objective of it; skipped");
                continue;
            }
            objectives[static_cast<std::size_t>(index)]->complete();
        }
    // Earlier stages reach startRunning() by themselves, so only the running stage is set up here.
    // This has to follow the loop above, or completed objectives would be activated.
    if (stage == STAGE_RUNNING)
    {
        activateObjectives();
        if (!bSilent)
        {
            owner->addListRow(this);
            showTexts();
        }
    }
}
