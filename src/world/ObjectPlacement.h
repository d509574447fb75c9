// One placed object of a map or menu-background file, as the loaders read it. Each reader (the world's map
// loader, the menu background, the battle editor) reads its own subset and keeps these defaults for the rest.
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
    // In a menu background: turn rates in degrees per second about the local Y, X and Z axes, and a drift
    // in units per second in world space.
    float yaw = 0.0f;
    float pitch = 0.0f;
    float roll = 0.0f;
    Ogre::Vector3 momentumVector = Ogre::Vector3::ZERO;
    float healthAsPercent = 1.1f; // 1.0 or more: not given
    bool bMustSurvive = false;
};

