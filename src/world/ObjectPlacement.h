// One placed object of a map or menu-background file, as the loaders read it.
#pragma once
#include <string>

#include <OgreQuaternion.h>
#include <OgreVector.h>

struct ObjectPlacement
{
    int objectID = 1;
    std::string name;
    std::string displayName;
    bool bActive = false;
    bool bActiveGiven = false;
    bool bGravityHop = false;
    bool bGravityHopGiven = false;
    Ogre::Quaternion orientation = Ogre::Quaternion::IDENTITY;
    Ogre::Vector3 position = Ogre::Vector3::ZERO;
    int faction = 0;
    float healthAsPercent = 1.1f; // 1.0 or more: not given
    bool bMustSurvive = false;
};

