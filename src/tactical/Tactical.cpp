// STAND-IN for the tactical map (see Tactical.h): the tactical-map work replaces this file.
#include "tactical/Tactical.h"

#include <algorithm>
#include <ostream>

#include <CEGUI/CEGUI.h>
#include <Ogre.h>
#include <rapidxml/rapidxml.hpp>

#include "app/OgreFramework.h"
#include "common/GuiFunctions.h"
#include "common/Log.h"
#include "common/XmlValues.h"
#include "game/GameState.h"
#include "ships/Ship.h"
#include "world/PhysicalObject.h"
#include "world/WorldManager.h"

namespace {

const char* const TACTICAL_MODE_MESSAGE = "Now in TACTICAL mode...";
const float MODE_MESSAGE_SECONDS = 5.0f;
const char* const PAUSE_BOX = "Tactical/Camera/chkPause";
const float MOUSE_SPEED_RANGE = 3.0f;
// Held-key camera motion, per second of frame time.
const float CAMERA_SPEED = 2000.0f;
const float CAMERA_TURN_DEGREES = 60.0f;
const Ogre::Vector3 CAMERA_START(0.0f, 5000.0f, 5000.0f);

bool validGroup(int group)
{
    return group >= 0 && group < Tactical::GROUP_COUNT;
}

} // namespace

Tactical::Tactical(GameState* gameState, WorldManager* worldManager)
    : gameState(gameState), worldManager(worldManager),
      tacticalScene(worldManager ? worldManager->getTacticalSceneManager() : nullptr)
{
    createCamera();
}

// The tactical scene outlives the map (the game destroys it after the map).
Tactical::~Tactical()
{
    if (!tacticalScene)
        return;
    if (camera)
        tacticalScene->destroyCamera(camera);
    if (cameraNode)
        tacticalScene->destroySceneNode(cameraNode);
}

WorldManager* Tactical::currentWorld() const
{
    if (gameState)
        return gameState->getWorldManager();
    return worldManager;
}

void Tactical::createCamera()
{
    if (!tacticalScene)
        return;
    camera = tacticalScene->createCamera("TacticalCamera");
    camera->setNearClipDistance(10.0f);
    cameraNode = tacticalScene->getRootSceneNode()->createChildSceneNode(CAMERA_START);
    cameraNode->attachObject(camera);
    cameraNode->lookAt(Ogre::Vector3::ZERO, Ogre::Node::TS_WORLD);
}

// --- Mouse ---------------------------------------------------------------------------------------------

// Picking, dragging and the mouse-driven camera belong to the real map's overlays.
void Tactical::mouseMoved(float, float, float, float, float) {}

void Tactical::leftMousePressed() {}
void Tactical::leftMouseReleased() {}
void Tactical::rightMousePressed() {}
void Tactical::rightMouseReleased() {}

// --- Mode ----------------------------------------------------------------------------------------------

void Tactical::enterTacticalMode()
{
    inTacticalMode = true;
    restoreScreenSheet();
    if (WorldManager* world = currentWorld())
        world->showMessage(TACTICAL_MODE_MESSAGE, MODE_MESSAGE_SECONDS);
}

void Tactical::leaveTacticalMode()
{
    inTacticalMode = false;
}

void Tactical::update(float seconds)
{
    frameSeconds = seconds;
}

bool Tactical::closeSubScreen()
{
    return false;
}

void Tactical::restoreScreenSheet()
{
    OgreFramework* framework = OgreFramework::getSingletonPtr();
    if (!framework || !framework->guiSystem || !framework->tacticalRoot)
        return;
    framework->guiSystem->getDefaultGUIContext().setRootWindow(framework->tacticalRoot);
    framework->tacticalRoot->setVisible(interfaceShown);
}

void Tactical::showPaused()
{
    setCheckboxSelected(PAUSE_BOX, true);
    if (CEGUI::System* gui = CEGUI::System::getSingletonPtr())
        gui->getDefaultGUIContext().getMouseCursor().show();
}

// --- Camera --------------------------------------------------------------------------------------------

void Tactical::moveCamera(const Ogre::Vector3& direction)
{
    if (cameraNode)
        cameraNode->translate(direction * CAMERA_SPEED * frameSeconds, Ogre::Node::TS_LOCAL);
}

void Tactical::turnCamera(float yawDegrees, float pitchDegrees)
{
    if (!cameraNode)
        return;
    cameraNode->yaw(Ogre::Degree(yawDegrees * CAMERA_TURN_DEGREES * frameSeconds), Ogre::Node::TS_WORLD);
    cameraNode->pitch(Ogre::Degree(pitchDegrees * CAMERA_TURN_DEGREES * frameSeconds));
}

void Tactical::cameraMoveForward() { moveCamera(Ogre::Vector3::NEGATIVE_UNIT_Z); }
void Tactical::cameraMoveBackward() { moveCamera(Ogre::Vector3::UNIT_Z); }
void Tactical::cameraPitchUp() { turnCamera(0.0f, 1.0f); }
void Tactical::cameraPitchDown() { turnCamera(0.0f, -1.0f); }
void Tactical::cameraYawLeft() { turnCamera(1.0f, 0.0f); }
void Tactical::cameraYawRight() { turnCamera(-1.0f, 0.0f); }
void Tactical::cameraArrowRight() { moveCamera(Ogre::Vector3::UNIT_X); }
void Tactical::cameraArrowLeft() { moveCamera(Ogre::Vector3::NEGATIVE_UNIT_X); }
void Tactical::cameraArrowUp() { moveCamera(Ogre::Vector3::UNIT_Y); }
void Tactical::cameraArrowDown() { moveCamera(Ogre::Vector3::NEGATIVE_UNIT_Y); }

// --- Key commands: the orders need the real map's selection, so the stand-in only logs them ----------

void Tactical::logCommand(const char* command) const
{
    logMessage(std::string("Tactical (stand-in): ") + command);
}

void Tactical::toggleInterface()
{
    interfaceShown = !interfaceShown;
    if (inTacticalMode)
        restoreScreenSheet();
}

void Tactical::refreshCommandedShips() { logCommand("refresh commanded ships"); }
void Tactical::orderCancelWait() { logCommand("cancel wait"); }
void Tactical::launchAllFighters() { logCommand("launch all fighters"); }
void Tactical::followSelection() { logCommand("follow selection"); }
void Tactical::orderHoldPosition() { logCommand("hold position"); }
void Tactical::orderIdle() { logCommand("idle"); }
void Tactical::beginTurnOrder() { logCommand("turn order"); }
void Tactical::beginPatrolOrder() { logCommand("patrol order"); }
void Tactical::beginMoveOrder() { logCommand("move order"); }
void Tactical::orderWait() { logCommand("wait"); }
void Tactical::launchFighter() { logCommand("launch fighter"); }

void Tactical::deleteFocusedMarker()
{
    if (focusedNavPoint < 1 || focusedNavPoint > static_cast<int>(navPoints.size()))
        return;
    navPoints.erase(navPoints.begin() + (focusedNavPoint - 1));
    focusedNavPoint = 0;
}

// A new nav point where the camera looks, up to ten.
void Tactical::createNavPoint()
{
    if (static_cast<int>(navPoints.size()) >= NAV_POINT_COUNT)
        return;
    Ogre::Vector3 position = Ogre::Vector3::ZERO;
    if (cameraNode)
        position = cameraNode->getPosition() + cameraNode->getOrientation() * Ogre::Vector3(0.0f, 0.0f, -1000.0f);
    navPoints.push_back(position);
}

void Tactical::clearNavPoints()
{
    navPoints.clear();
    focusedNavPoint = 0;
}

void Tactical::clearTurretObjects() {}

void Tactical::clearWorldObjects(bool keepShips, bool keepStations)
{
    for (auto it = worldObjectTypes.begin(); it != worldObjectTypes.end();)
    {
        const int type = it->second;
        const bool keep = (keepShips && type == OBJECT_SHIP) || (keepStations && type == OBJECT_STATION);
        if (keep)
            ++it;
        else
        {
            worldObjects.erase(it->first);
            it = worldObjectTypes.erase(it);
        }
    }
    clearNavPoints();
}

// --- Groups and nav points -----------------------------------------------------------------------------

void Tactical::assignGroup(int group)
{
    if (validGroup(group))
        groups[static_cast<std::size_t>(group)] = commandedShips;
}

void Tactical::selectGroup(int group)
{
    if (validGroup(group))
        commandedShips = groups[static_cast<std::size_t>(group)];
    else
        logCommand("special selection");
}

const std::vector<std::string>& Tactical::getGroup(int group) const
{
    static const std::vector<std::string> none;
    return validGroup(group) ? groups[static_cast<std::size_t>(group)] : none;
}

void Tactical::focusNavPoint(int navPoint)
{
    if (navPoint >= 1 && navPoint <= static_cast<int>(navPoints.size()))
        focusedNavPoint = navPoint;
}

// --- Ships and panels ----------------------------------------------------------------------------------

void Tactical::setCurrentShip(Ship* ship, bool)
{
    currentShip = ship;
}

void Tactical::setCommandShip(CommandShip* ship)
{
    commandShip = ship;
}

void Tactical::setResearchManager(ResearchManager* manager)
{
    researchManager = manager;
}

// --- World objects -------------------------------------------------------------------------------------

void Tactical::addWorldObject(PhysicalObject* object)
{
    if (!object)
        return;
    worldObjects.insert(object);
    worldObjectTypes[object] = object->getType();
}

void Tactical::onObjectRemoved(PhysicalObject* object)
{
    worldObjects.erase(object);
    worldObjectTypes.erase(object);
    if (currentShip && object == static_cast<PhysicalObject*>(currentShip))
        currentShip = nullptr;
    const std::string name = object ? object->getName() : std::string();
    auto dropName = [&name](std::vector<std::string>& list) {
        list.erase(std::remove(list.begin(), list.end(), name), list.end());
    };
    dropName(commandedShips);
    for (auto& group : groups)
        dropName(group);
}

void Tactical::onObjectFactionChanged(PhysicalObject*) {}
void Tactical::refreshBaseObject(PhysicalObject*) {}

void Tactical::onStationBuilt(PhysicalObject* station)
{
    addWorldObject(station);
}

TacticalObjectiveMarker* Tactical::addObjectiveMarker(const Ogre::Vector3& position)
{
    auto marker = std::make_unique<TacticalObjectiveMarker>();
    marker->position = position;
    objectiveMarkers.push_back(std::move(marker));
    return objectiveMarkers.back().get();
}

void Tactical::removeObjectiveMarker(void* marker)
{
    objectiveMarkers.erase(std::remove_if(objectiveMarkers.begin(), objectiveMarkers.end(),
                                          [marker](const auto& own) { return own.get() == marker; }),
                           objectiveMarkers.end());
}

// --- Options -------------------------------------------------------------------------------------------

void Tactical::setMouseSpeedPercent(float percent)
{
    mouseSpeedPercent = percent;
    mouseSpeedFactor = 1.0f + MOUSE_SPEED_RANGE * percent;
}

void Tactical::readMouseConfig(XmlNode* document)
{
    const XmlNode* flip = document ? document->first_node("bFlipMouseRot") : nullptr;
    setFlipMouseRotation(flip ? readBool(flip) : true);
    setMouseSpeedPercent(readRealChild(document, "mouseSpeedPercent"));
}

// --- Save ----------------------------------------------------------------------------------------------

void Tactical::writeSave(std::ostream& file) const
{
    writeTag(file, "tactical", 0);
    for (int group = 0; group < GROUP_COUNT; ++group)
    {
        const auto& names = groups[static_cast<std::size_t>(group)];
        if (names.empty())
            continue;
        writeTag(file, "group", 1);
        writeIntElement(file, "groupNumber", group, 2);
        for (const std::string& name : names)
            writeStringElement(file, "shipName", name, 2);
        writeTag(file, "/group", 1);
    }
    for (const Ogre::Vector3& position : navPoints)
        writeVector3Element(file, "navPoint", position, 1);
    writeIntElement(file, "focusedNavPoint", focusedNavPoint, 1);
    writeTag(file, "/tactical", 0);
}

void Tactical::readSave(XmlNode* document)
{
    XmlNode* section = document ? document->first_node("tactical") : nullptr;
    if (!section)
        return;
    for (auto& group : groups)
        group.clear();
    for (XmlNode* saved = section->first_node("group"); saved; saved = saved->next_sibling("group"))
    {
        const int group = readIntChild(saved, "groupNumber");
        if (!validGroup(group))
        {
            logDataWarning("save game", "control group " + std::to_string(group) + " ignored");
            continue;
        }
        auto& names = groups[static_cast<std::size_t>(group)];
        for (XmlNode* name = saved->first_node("shipName"); name; name = name->next_sibling("shipName"))
            names.push_back(readString(name));
    }
    navPoints.clear();
    for (XmlNode* saved = section->first_node("navPoint"); saved; saved = saved->next_sibling("navPoint"))
        if (static_cast<int>(navPoints.size()) < NAV_POINT_COUNT)
            navPoints.push_back(readVector3(saved));
    focusedNavPoint = 0;
    focusNavPoint(readIntChild(section, "focusedNavPoint"));
}
