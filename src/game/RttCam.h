// The render-to-texture previews that slowly circle an object (ship switch, tactical panels, editor).
#pragma once
#include "game/OmniCam.h"

class RttCam : public OmniCam
{
public:
    RttCam(Ogre::SceneManager* sceneManager, const std::string& name);
    ~RttCam() override;

    // Degrees per second the preview circles its object.
    static constexpr float circlingRate = 10.0f;

    // Only while orbiting: circles at circlingRate whatever the frame rate.
    void update(float seconds) override;
};
