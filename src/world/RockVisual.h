// The visual and body that asteroids and debris share.
#pragma once
#include <OgreQuaternion.h>
#include <OgreVector.h>
#include <rapidxml/rapidxml.hpp>

class ObjectDefinition;
class PhysicalObject;

// Entity, node and body from the definition. A rock is made facing the world origin whatever
// orientation it was given (a rock at the origin keeps it); a save restores its own afterwards.
void buildRock(PhysicalObject& rock, const ObjectDefinition* definition, const Ogre::Vector3& position,
               const Ogre::Quaternion& orientation);

// A saved rock turns back the way the save found it (the element's "orientation"); a missing or
// all-zero value leaves it as made.
void restoreSavedOrientation(PhysicalObject& rock, const rapidxml::xml_node<char>* element);

// Counts a running life timer down; true once it has run out (every frame after that, too).
bool lifeRunsOut(bool running, float& timer, float dt);
