// The map-style rig: the tactical map, the battle editor, the radar and the cutscene camera. Its main node
// keeps its own orientation whatever it follows, a frame-of-reference marker shows where it hangs while it
// pans, and touching a screen edge with the pointer starts panning over the map.
#pragma once
#include "game/OmniCam.h"

namespace Ogre { class Entity; }

class MapCam : public OmniCam
{
public:
    MapCam(Ogre::SceneManager* sceneManager, const std::string& name);
    ~MapCam() override;

    // Orbits the node (flying there) unless it is already followed or null; then pans instead.
    void followNode(Ogre::SceneNode* node);
    void startMapMove();

    void update(float seconds) override;
    void mouseInput(int relX, int relY, int wheel, float x, float y) override;
    void orbit(Ogre::SceneNode* node, bool fly) override;
    void updateOrbit() override;
    void finishFocus() override;
    void resetView() override;

    Ogre::Entity* getMarker() const { return marker; }

protected:
    void updateMapMove();
    void applyEdgeScroll();

    Ogre::Entity* marker = nullptr;
};
