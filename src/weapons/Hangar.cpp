// STAND-IN until the hangar's own code is written.
#include "weapons/Hangar.h"

#include <algorithm>
#include <ostream>

#include <OgreSceneManager.h>
#include <rapidxml/rapidxml.hpp>

#include "ai/ShipAIManager.h"
#include "common/Log.h"
#include "common/StringId.h"
#include "common/XmlValues.h"
#include "data/DefinitionManager.h"
#include "data/HangarDefinition.h"
#include "data/ShipDefinition.h"
#include "ships/Ship.h"
#include "world/DockingCollisionObject.h"
#include "world/PhysicalObject.h"
#include "world/WorldManager.h"

namespace {

constexpr int DIRECTION_RIGHT = 2, DIRECTION_LEFT = 3, DIRECTION_BACK = 8;

rapidxml::xml_node<char>* hangarElement(rapidxml::xml_node<char>* element)
{
    if (!element)
        return nullptr;
    if (std::string(element->name(), element->name_size()) == "hangar")
        return element;
    return element->first_node("hangar");
}

} // namespace

Hangar::Hangar(WorldManager* world, const std::string& name, PhysicalObject* owner, const HangarDefinition* definition)
    : world(world), name(name), owner(owner), definition(definition)
{
    if (!definition)
        return;
    const DefinitionManager* definitions = DefinitionManager::getSingletonPtr();
    fighterDefinition = definitions ? definitions->getShip(definition->fighterShipID) : nullptr;
    for (const LaunchTube& entry : definition->launchTubes)
    {
        Tube tube;
        tube.dockPosition = entry.dockPosition;
        tube.dockSize = entry.dockSize;
        tube.direction = entry.direction;
        tubes.push_back(tube);
    }
    maxFighters = definition->maxFighters;
    fighterBuildTime = definition->fighterBuildTime;
    launchSpeedMultiplier = definition->launchSpeedMultiplier;
    // A new bay is full.
    dockedCount = maxFighters;
}

Hangar::~Hangar()
{
    for (Tube& tube : tubes)
        delete tube.dockingVolume;
}

float Hangar::getBuildProgress() const
{
    return fighterBuildTime > 0.0f ? 1.0f - buildTimer / fighterBuildTime : 1.0f;
}

void Hangar::update(float dt)
{
    frameTime = dt;
    freeIdleVolumes();
    if (!triggerFighterQueue.empty())
    {
        // A mission launch takes no fighter from the bay and holds up the building.
        launchOne(true);
        return;
    }
    if (bLaunch || bLaunchAll)
    {
        if (dockedCount <= 0)
            bLaunchAll = false;
        else if (static_cast<int>(launchedFighters.size()) < maxFighters && launchOne(false))
        {
            --dockedCount;
            bLaunch = false;
            if (dockedCount <= 0)
                bLaunchAll = false;
            return;
        }
    }
    buildStep();
    bLaunch = false;
}

void Hangar::buildStep()
{
    if (bBuilding)
    {
        buildTimer -= frameTime;
        if (buildTimer < 0.0f)
        {
            ++dockedCount;
            bBuilding = false;
        }
    }
    else if (dockedCount < maxFighters)
    {
        buildTimer = fighterBuildTime;
        bBuilding = true;
    }
}

bool Hangar::launchOne(bool fromQueue)
{
    if (!world || !owner || !fighterDefinition || tubes.empty())
        return false;
    const Tube& tube = tubes[static_cast<size_t>(currentTube)];
    std::string shipName = owner->getName() + " " + name + " Fighter " + std::to_string(fighterCount);
    std::string shipDisplayName = fighterDefinition->displayName;
    if (fromQueue)
    {
        shipName = shipDisplayName = triggerFighterQueue.front();
        triggerFighterQueue.erase(triggerFighterQueue.begin());
    }
    // A scene name can be used once only; a second object of the name would end the game.
    while (nameInUse(shipName))
    {
        if (fromQueue)
        {
            logMessage("Hangar: \"" + shipName + "\" is already in the world; the mission's fighter is not launched");
            return false;
        }
        shipName = owner->getName() + " " + name + " Fighter " + std::to_string(++fighterCount);
    }
    const int factionID = triggerFaction.empty() || !fromQueue ? owner->getFactionID() : hashString(triggerFaction);
    const Ogre::Quaternion orientation = owner->getOrientation() * launchTurn(tube.direction);
    const Ogre::Vector3 position = owner->getPosition() + owner->getOrientation() * tube.dockPosition;
    PhysicalObject* fighter = world->spawnShip(shipName, shipDisplayName, fighterDefinition->id, false, orientation,
                                               position, factionID, false);
    if (fromQueue && triggerFighterQueue.empty())
        triggerFaction.clear();
    if (!fighter)
        return false;
    if (!fromQueue)
    {
        ++fighterCount;
        launchedFighters.push_back(fighter);
    }
    giveOrders(fighter, !fromQueue);
    Ogre::Vector3 push(0, 0, -fighterDefinition->cruiseSpeed * launchSpeedMultiplier);
    if (owner->getType() == OBJECT_SHIP)
        push += owner->getLocalLinearVelocity();
    fighter->addLocalLinearVelocity(push.x, push.y, push.z);
    world->showMessage2(owner->getDisplayName() + " is launching ships!", 5.0f);
    currentTube = (currentTube + 1) % static_cast<int>(tubes.size());
    return true;
}

void Hangar::giveOrders(PhysicalObject* fighter, bool regular) const
{
    auto* ship = dynamic_cast<Ship*>(fighter);
    if (!ship)
        return;
    // Only the bay's own fighters answer to it; a mission's fighters are on their own.
    if (regular)
        ship->setParentHangar(owner);
    ship->setAIActive(true);
    int posture = AI_POSTURE_ENGAGE;
    if (auto* carrier = dynamic_cast<Ship*>(owner))
    {
        PhysicalObject* target = carrier->getTarget() ? carrier->getTarget() : owner;
        ship->orderOnObject(target, false, false);
        posture = carrier->getAIPosture();
    }
    ship->setAIPosture(posture);
}

bool Hangar::nameInUse(const std::string& shipName) const
{
    Ogre::SceneManager* scene = world->getSceneManager();
    return world->findObjectByName(shipName) || (scene && scene->hasSceneNode(shipName));
}

Ogre::Quaternion Hangar::launchTurn(int code)
{
    switch (code)
    {
    case DIRECTION_RIGHT:
        return Ogre::Quaternion(Ogre::Degree(-90), Ogre::Vector3::UNIT_Y);
    case DIRECTION_LEFT:
        return Ogre::Quaternion(Ogre::Degree(90), Ogre::Vector3::UNIT_Y);
    case DIRECTION_BACK:
        return Ogre::Quaternion(Ogre::Degree(180), Ogre::Vector3::UNIT_Y);
    default:
        return Ogre::Quaternion::IDENTITY;
    }
}

Ogre::Vector3 Hangar::directionOf(int code)
{
    switch (code)
    {
    case DIRECTION_RIGHT:
        return Ogre::Vector3(0, 1, 0);
    case DIRECTION_LEFT:
        return Ogre::Vector3(0, -1, 0);
    case DIRECTION_BACK:
        return Ogre::Vector3(0, 0, 1);
    default:
        return Ogre::Vector3(0, 0, -1);
    }
}

void Hangar::forgetFighter(PhysicalObject* ship)
{
    auto found = std::find(launchedFighters.begin(), launchedFighters.end(), ship);
    if (found != launchedFighters.end())
        launchedFighters.erase(found);
    // A tube the departed ship held would otherwise stay taken for good.
    releaseTube(ship);
}

void Hangar::releaseTube(PhysicalObject* ship)
{
    for (Tube& tube : tubes)
        if (ship && tube.occupant == ship)
            tube.occupant = nullptr;
}

void Hangar::freeIdleVolumes()
{
    for (Tube& tube : tubes)
        if (!tube.occupant && tube.dockingVolume)
        {
            delete tube.dockingVolume;
            tube.dockingVolume = nullptr;
        }
}

bool Hangar::getDockPoint(PhysicalObject* ship, Ogre::Vector3& position, Ogre::Vector3& direction)
{
    if (!ship)
        return false;
    for (Tube& tube : tubes)
    {
        if (tube.occupant && tube.occupant != ship)
            continue;
        if (!tube.dockingVolume && world)
            tube.dockingVolume = new DockingCollisionObject(world, tube.dockPosition, tube.dockSize.x,
                                                            tube.dockSize.y, tube.dockSize.z, owner);
        tube.occupant = ship;
        position = tube.dockPosition;
        direction = directionOf(tube.direction);
        return true;
    }
    return false;
}

void Hangar::releaseDockPoint(PhysicalObject* ship)
{
    releaseTube(ship);
}

void Hangar::dockFighter(PhysicalObject* ship)
{
    if (!ship)
        return;
    ++dockedCount;
    releaseTube(ship);
    ship->setRemoveNow(true);
}

void Hangar::save(std::ostream& file) const
{
    writeTag(file, "hangar", 1);
    writeRealElement(file, "buildTimer", buildTimer, 2);
    writeBoolElement(file, "bAutoLaunch", bAutoLaunch, 2);
    writeBoolElement(file, "bLaunch", bLaunch, 2);
    writeBoolElement(file, "bLaunchAll", bLaunchAll, 2);
    writeRealElement(file, "fighterCount", fighterCount, 2);
    writeTag(file, "launchedFighters", 2);
    for (const PhysicalObject* fighter : launchedFighters)
        writeStringElement(file, "launchedFighter", fighter->getName(), 3);
    writeTag(file, "/launchedFighters", 2);
    writeRealElement(file, "dockedCount", dockedCount, 2);
    if (!triggerFighterQueue.empty())
    {
        writeTag(file, "triggerFighterQueue", 2);
        writeStringElement(file, "faction", triggerFaction, 3);
        for (const std::string& shipName : triggerFighterQueue)
            writeStringElement(file, "shipName", shipName, 3);
        writeTag(file, "/triggerFighterQueue", 2);
    }
    writeTag(file, "/hangar", 1);
}

void Hangar::load(rapidxml::xml_node<char>* element)
{
    rapidxml::xml_node<char>* hangar = hangarElement(element);
    if (!hangar)
        return;
    readRealChildInto(buildTimer, hangar, "buildTimer");
    bAutoLaunch = readBoolChild(hangar, "bAutoLaunch");
    bLaunch = readBoolChild(hangar, "bLaunch");
    bLaunchAll = readBoolChild(hangar, "bLaunchAll");
    fighterCount = readIntChild(hangar, "fighterCount");
    launchedFighters.clear();
    if (rapidxml::xml_node<char>* list = hangar->first_node("launchedFighters"))
        for (const std::string& fighterName : takeStringList(list, "launchedFighter"))
            if (PhysicalObject* fighter = world ? world->findObjectByName(fighterName) : nullptr)
                launchedFighters.push_back(fighter);
    dockedCount = readIntChild(hangar, "dockedCount");
    if (rapidxml::xml_node<char>* queue = hangar->first_node("triggerFighterQueue"))
    {
        triggerFaction = readStringChild(queue, "faction");
        for (const std::string& shipName : takeStringList(queue, "shipName"))
            triggerFighterQueue.push_back(shipName);
    }
    if (hangar->parent() && hangar != element)
        hangar->parent()->remove_node(hangar);
}
