#include "game/RttCam.h"

RttCam::RttCam(Ogre::SceneManager* scene, const std::string& name) : OmniCam(scene, name) {}

RttCam::~RttCam() = default;

void RttCam::update(float seconds)
{
    dt = seconds;
    if (mode != CAMERA_ORBIT)
        return;
    // The circling rate is held, so the orbit step's decay (300 per second) cannot eat it: otherwise the
    // preview turns at half speed at 60 fps and stands still at 30 fps or less.
    rates.x = circlingRate;
    yawHeld = true;
    updateOrbit();
    yawHeld = false;
    syncNodes();
}
