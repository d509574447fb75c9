// STAND-IN for the mission manager (see MissionManager.h): the missions work replaces this file.
#include "missions/MissionManager.h"

#include <ostream>
#include <stdexcept>

#include <CEGUI/CEGUI.h>
#include <rapidxml/rapidxml.hpp>

#include "app/OgreFramework.h"
#include "common/Files.h"
#include "common/Log.h"
#include "common/XmlValues.h"
#include "game/GameState.h"

namespace {

const char* const MISSIONS_EXTENSION = ".xml";

} // namespace

MissionManager::MissionManager(GameState* gameState, const std::string& missionsPath,
                               const std::string& missionsFile, bool bNewGame)
    : gameState(gameState), missionsPath(missionsPath), missionsFile(missionsFile), bNewGame(bNewGame)
{
    readMissionsFile();
}

MissionManager::~MissionManager() = default;

// The missions themselves come with the real manager; the file is still checked so that a broken or
// missing one is reported now rather than when missions arrive.
void MissionManager::readMissionsFile()
{
    const std::string name = missionsFile + MISSIONS_EXTENSION;
    const std::string path = joinPath(missionsPath, name);
    if (missionsFile.empty() || !fileExists(name, missionsPath))
    {
        logDataWarning(path, "missions file not found; no missions");
        return;
    }
    std::vector<char> buffer = readTextFile(missionsPath, name);
    XmlDocument document;
    try
    {
        parseXmlDocument(document, buffer, path);
    }
    catch (const std::runtime_error& error)
    {
        logDataWarning(path, std::string("missions file not read (") + error.what() + "); no missions");
        return;
    }
    fileRead = true;
}

void MissionManager::update(float seconds)
{
    missionSeconds += seconds;
}

// --- Objective events ----------------------------------------------------------------------------------

void MissionManager::record(ObjectiveEvent event)
{
    objectiveEvents.push_back(std::move(event));
}

void MissionManager::onObjectDestroyed(int objectiveType, PhysicalObject* object)
{
    record({"destroyed", objectiveType, {}, object, nullptr});
}

void MissionManager::onKey(int objectiveType, int keyID, bool shift, bool ctrl, bool alt)
{
    if (!missionScreenShown)
        record({"key", objectiveType, {keyID, shift, ctrl, alt}, nullptr, nullptr});
}

void MissionManager::onBuild(int objectiveType, int objectType, int objectID, int factionID)
{
    if (!missionScreenShown)
        record({"build", objectiveType, {objectType, objectID, factionID}, nullptr, nullptr});
}

void MissionManager::onUpgrade(int objectiveType, int upgradeType, int upgradeID)
{
    if (!missionScreenShown)
        record({"upgrade", objectiveType, {upgradeType, upgradeID}, nullptr, nullptr});
}

void MissionManager::onCapture(int objectiveType, PhysicalObject* object, int factionID)
{
    if (!missionScreenShown)
        record({"capture", objectiveType, {factionID}, object, nullptr});
}

void MissionManager::onPickUp(int objectiveType, PhysicalObject* object, PhysicalObject* picker)
{
    if (!missionScreenShown)
        record({"pickUp", objectiveType, {}, object, picker});
}

// A removed object must not stay behind in the recorded events, where a test or the real objectives
// would read it after the world deleted it.
void MissionManager::onObjectRemoved(PhysicalObject* object)
{
    for (ObjectiveEvent& event : objectiveEvents)
    {
        if (event.object == object)
            event.object = nullptr;
        if (event.other == object)
            event.other = nullptr;
    }
}

// --- Screens -------------------------------------------------------------------------------------------

void MissionManager::showMissionScreen()
{
    missionScreenShown = true;
    OgreFramework* framework = OgreFramework::getSingletonPtr();
    if (framework && framework->guiSystem && framework->missionsRoot)
        framework->guiSystem->getDefaultGUIContext().setRootWindow(framework->missionsRoot);
}

void MissionManager::hideMissionScreen()
{
    missionScreenShown = false;
}

void MissionManager::updateDialog(float) {}

void MissionManager::closeDialog()
{
    if (gameState)
        gameState->closeMissionDialog();
}

// --- Save ----------------------------------------------------------------------------------------------

void MissionManager::save(std::ostream& file) const
{
    writeTag(file, "missions", 0);
    writeStringElement(file, "missionsPath", missionsPath, 1);
    writeStringElement(file, "missionsFile", missionsFile, 1);
    writeTag(file, "/missions", 0);
}

// The game has already made this manager from the section's path and file; the stand-in keeps no
// progress beyond them.
void MissionManager::load(XmlNode*) {}
