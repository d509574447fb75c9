/*
 * Ties a colony station's start and end to its object's life: beginLife runs once the Station part
 * is constructed, releaseFromBase while that part still exists.
 */
#include "ships/ColonyStation.h"

ColonyStation::ColonyStation(WorldManager* world, const std::string& name, const std::string& displayName,
                             Base* parentBase, const StationDefinition* definition, bool bBuiltFlag,
                             const Ogre::Quaternion& orientation, const Ogre::Vector3& position, int factionID)
    : Station(LateStart(), world, name, displayName, parentBase, definition, bBuiltFlag, orientation, position,
              factionID)
{
    beginLife();
}

ColonyStation::~ColonyStation()
{
    releaseFromBase();
}
