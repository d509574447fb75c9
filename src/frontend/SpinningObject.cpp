/*
 * Moves a scene node by rate times elapsed time: 90 degrees per second over 0.5 seconds turns it
 * 45.
 */
#include "frontend/SpinningObject.h"

#include <OgreSceneNode.h>

void SpinningObject::advance(float seconds)
{
    node->translate(drift * seconds, Ogre::Node::TS_WORLD);
    node->yaw(Ogre::Degree(yawRate * seconds));
    node->pitch(Ogre::Degree(pitchRate * seconds));
    node->roll(Ogre::Degree(rollRate * seconds));
}
