// The one great structure a map may ask for ("bHasSunKeep"): made by the world from a record of its
// own at the origin, never updated and never saved (the save keeps only the map's flag).
#pragma once
#include <string>

#include <OgreVector.h>

#include "world/PhysicalObject.h"

class SunKeep : public PhysicalObject
{
public:
    SunKeep(WorldManager* worldManager, const std::string& name, const std::string& displayName,
            const ObjectDefinition* definition, const Ogre::Vector3& position);
};
