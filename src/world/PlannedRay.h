// An obstacle ray cast ahead of its ship by a worker from the world as the ships' pass began: the
// question (from, to, the object it looks past) and the world's answer. The ship takes the answer only
// when it asks the very same question in the frame it was cast for and nothing that joined, left or
// moved since lies on the ray's way (WorldManager::takePlannedRay); otherwise it asks the world.
#pragma once
#include <OgreVector.h>

class PhysicalObject;

struct PlannedRay
{
    Ogre::Vector3 from = Ogre::Vector3::ZERO;
    Ogre::Vector3 to = Ogre::Vector3::ZERO;
    PhysicalObject* excluded = nullptr;
    PhysicalObject* hit = nullptr;
    Ogre::Vector3 hitPoint = Ogre::Vector3::ZERO;
    Ogre::Vector3 hitNormal = Ogre::Vector3::ZERO;
    // The world frame the answer belongs to; 0 for none.
    unsigned long frame = 0;
};
