// A plain world object of any ObjectType with no behaviour of its own beyond dying: tests use it where
// only the world core's handling of a type matters (contacts, queries, saving). It is never a member of
// the world's lists, which hold each kind's own class.
#pragma once
#include <string>

#include "world/PhysicalObject.h"

class PlaceholderObject : public PhysicalObject
{
public:
    PlaceholderObject(WorldManager* worldManager, const std::string& name, const std::string& displayName,
                      const ObjectDefinition* definition, int objectType, int factionID);
    // Builds the entity, node and body from the definition (an object without definition stays bare).
    void build(const Ogre::Vector3& position, const Ogre::Quaternion& orientation);
    // Stores the frame time, runs the death, and reports whether the object is finished.
    bool update(float dt);
};
