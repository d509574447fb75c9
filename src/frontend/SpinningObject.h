// One object of the menu background that turns or drifts: moved a little every frame.
#pragma once
#include <OgreVector.h>

namespace Ogre { class SceneNode; }

struct SpinningObject
{
    Ogre::SceneNode* node = nullptr;
    float yawRate = 0.0f;   // degrees per second about the local Y axis
    float pitchRate = 0.0f; // about the local X axis
    float rollRate = 0.0f;  // about the local Z axis
    Ogre::Vector3 drift = Ogre::Vector3::ZERO; // units per second, world space

    // Drift first, then yaw, pitch and roll in the node's own frame.
    void advance(float seconds);
};
