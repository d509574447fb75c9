/*
 * Runs a station that launches, takes back and saves two wings of ships through two optional
 * hangars. finishConstruction creates them; where the definition names none, the pointer stays
 * null and the methods here step round it. In an active frame platformStep goes before droneStep,
 * because the hostile flag set by the first holds back the second. The docking calls share
 * hangarServing to match a returning ship to its hangar. Saving and loading rely on one fixed
 * order, platform first, then drone.
 */
#include "ships/HangarStation.h"

#include <ostream>
#include <vector>

#include <rapidxml/rapidxml.hpp>

#include "common/XmlValues.h"
#include "data/DefinitionManager.h"
#include "data/StationDefinition.h"
#include "ships/Base.h"
#include "ships/Ship.h"
#include "weapons/Hangar.h"
#include "world/WorldManager.h"

namespace {

constexpr int ORE = 2;

const HangarDefinition* hangarDefinition(int id)
{
    // Id 0 stands for no hangar. It gives null, as does a DefinitionManager that does not exist
    // yet, so callers test the result before building a Hangar.
    const DefinitionManager* definitions = DefinitionManager::getSingletonPtr();
    return definitions && id != 0 ? definitions->getHangar(id) : nullptr;
}

} // namespace

HangarStation::HangarStation(WorldManager* world, const std::string& name, const std::string& displayName,
                             Base* parentBase, const StationDefinition* definition, bool bBuiltFlag,
                             const Ogre::Quaternion& orientation, const Ogre::Vector3& position, int factionID)
    : Station(LateStart(), world, name, displayName, parentBase, definition, bBuiltFlag, orientation, position,
              factionID)
{
    // Run from this body, virtual calls resolve to HangarStation's overrides and the hangar
    // pointers already hold null; inside the Station constructor neither would be true yet.
    beginLife();
}

HangarStation::~HangarStation()
{
    delete platformHangar;
    platformHangar = nullptr;
    delete droneHangar;
    droneHangar = nullptr;
}

void HangarStation::finishConstruction()
{
    // Each hangar stands on its own definition: a station that names none is still finished, registered
    // with its base and repaired, only without fighters or drones.
    if (!platformHangar)
        if (const HangarDefinition* platform = hangarDefinition(stationDefinition->hangarID))
            platformHangar = new Hangar(worldManager, "platform", this, platform);
    // Testing for an existing hangar first means a second call neither leaks it nor swaps it under
    // its users.
    if (!droneHangar)
        if (const HangarDefinition* drone = hangarDefinition(stationDefinition->droneHangarID))
            droneHangar = new Hangar(worldManager, "drone", this, drone);
    completeConstruction();
}

bool HangarStation::update(float dt)
{
    frameTime = dt;
    if (!bBuiltFlag)
        constructionUpdate(dt);
    else if (isActive())
    {
        platformStep();
        droneStep();
        operatingUpdate(dt);
    }
    return removeNow;
}

void HangarStation::platformStep()
{
    if (!platformHangar)
        return;
    // The timer runs down first and the check falls on the next frame: at 0.25 s a frame, 1.0
    // reaches 0 after four frames and the fifth looks for hostiles. Until the next check
    // bHostileNear keeps its last answer.
    if (hostileCheckTimer > 0.0f)
        hostileCheckTimer -= frameTime;
    else
    {
        hostileCheckTimer = HOSTILE_CHECK_SECONDS;
        bHostileNear = false;
        PhysicalObject* hostile = worldManager->nearestShipHostileTo(faction, getPosition());
        if (hostile && hostile->getPosition().distance(getPosition()) <= HOSTILE_RANGE)
        {
            bHostileNear = true;
            platformHangar->launch();
        }
    }
    platformHangar->update(frameTime);
}

bool HangarStation::droneLaunchDue()
{
    // While a hostile is near the timer stands still, so drones resume with the wait they had
    // left. Without a platform hangar the flag is never set and drones launch regardless.
    if (bHostileNear)
        return false;
    if (droneLaunchTimer > 0.0f)
    {
        droneLaunchTimer -= frameTime;
        return false;
    }
    // Restarted before the ore count, so a search that finds nothing also waits two seconds for
    // the next. The timer starts at 0, which lets the first call search at once.
    droneLaunchTimer = DRONE_LAUNCH_SECONDS;
    return worldManager->countOreAsteroidsInRange(getPosition(), ORE_RANGE) > 0;
}

void HangarStation::droneStep()
{
    if (!droneHangar)
        return;
    if (droneLaunchDue())
        droneHangar->launch();
    droneHangar->update(frameTime);
}

void HangarStation::objectRemoved(PhysicalObject* object)
{
    if (object == this)
        return;
    if (object && object->getType() == OBJECT_SHIP)
    {
        if (platformHangar)
            worldManager->releaseFighterFromHangar(object, platformHangar);
        if (droneHangar)
            worldManager->releaseFighterFromHangar(object, droneHangar);
    }
    onBaseRemoved(object);
}

// --- Docking ------------------------------------------------------------------------------------------

Hangar* HangarStation::hangarServing(const PhysicalObject* object) const
{
    if (!object || object->getType() != OBJECT_SHIP)
        return nullptr;
    const auto* ship = static_cast<const Ship*>(object);
    // Ownership is tested before class: another station's fighter gets null here, although its
    // class would fit the platform.
    if (ship->getParentHangar() != this)
        return nullptr;
    switch (ship->getShipClass())
    {
    case SHIP_CLASS_FIGHTER:
        return platformHangar;
    case SHIP_CLASS_ORE_DRONE:
        return droneHangar;
    default:
        return nullptr;
    }
}

bool HangarStation::canDock(PhysicalObject* ship)
{
    return ship && ship->getType() == OBJECT_SHIP && static_cast<Ship*>(ship)->getParentHangar() == this;
}

bool HangarStation::getDockPoint(PhysicalObject* ship, Ogre::Vector3& position, Ogre::Vector3& direction)
{
    Hangar* hangar = hangarServing(ship);
    return hangar && hangar->getDockPoint(ship, position, direction);
}

void HangarStation::releaseDockPoint(PhysicalObject* ship)
{
    if (Hangar* hangar = hangarServing(ship))
        hangar->releaseDockPoint(ship);
}

void HangarStation::onDockingVolumeContact(PhysicalObject* object)
{
    if (hangarServing(object))
        object->onDockingVolumeContact(this);
}

void HangarStation::completeDocking(PhysicalObject* ship)
{
    Hangar* hangar = hangarServing(ship);
    if (!hangar)
        return;
    // Without a base the ore is not taken off the ship, since it would have nowhere to go.
    if (parentBase)
    {
        const int ore = static_cast<Ship*>(ship)->takeOreFromOreDocks();
        if (ore > 0)
            parentBase->addResource(ORE, ore);
    }
    hangar->dockFighter(ship);
}

// --- Save and load ------------------------------------------------------------------------------------

void HangarStation::saveTail(std::ostream& file) const
{
    save(file);
    if (bBuiltFlag)
    {
        if (platformHangar)
            platformHangar->save(file);
        if (droneHangar)
            droneHangar->save(file);
    }
    writeTag(file, "/station", 0);
}

void HangarStation::loadTail()
{
    load();
    if (!bBuiltFlag || !keptElement)
        return;
    // The hangars come back in the order they were written, each from its own "hangar" element.
    std::vector<XmlNode*> saved;
    for (XmlNode* child = keptElement->first_node("hangar"); child; child = child->next_sibling("hangar"))
        saved.push_back(child);
    // Only a hangar that exists uses up an element: a station with just a drone hangar wrote one,
    // and that first element goes to it.
    std::size_t next = 0;
    for (Hangar* hangar : {platformHangar, droneHangar})
        if (hangar && next < saved.size())
            hangar->load(saved[next++]);
    for (std::size_t i = 0; i < next; ++i)
        keptElement->remove_node(saved[i]);
}
