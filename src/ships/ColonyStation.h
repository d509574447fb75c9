// A colony station: no behaviour of its own; its base counts the crew it houses and its bonuses once
// it is finished.
#pragma once
#include "ships/Station.h"

class ColonyStation : public Station
{
public:
    ColonyStation(WorldManager* world, const std::string& name, const std::string& displayName, Base* parentBase,
                  const StationDefinition* definition, bool bBuiltFlag, const Ogre::Quaternion& orientation,
                  const Ogre::Vector3& position, int factionID);
    ~ColonyStation() override;
};
