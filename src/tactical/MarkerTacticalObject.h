// The map's marker of a go-to-position objective: a circle at the place the player is sent to.
#pragma once
#include "tactical/TacticalObject.h"

class MarkerTacticalObject : public TacticalObject
{
public:
    MarkerTacticalObject(Tactical* owner, const Ogre::Vector3& position);

    void update(float dt, const Ogre::Matrix4& viewProjection) override;
    void select() override;
    void updateMarker(const Ogre::Matrix4&) override {}
    void deselect() override;
    void refreshInfoText() override;

    const Ogre::Vector3& getGoToPosition() const { return position; }

private:
    Ogre::Vector3 position;
};
