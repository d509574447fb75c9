// Overlays the player drags about the map: the base of nav points and of the scaffold ghost, and the nav
// point itself, which takes the ships ordered to it along while it is dragged.
#pragma once
#include <string>

#include "tactical/TacticalObject.h"

class MoveTacticalObject : public TacticalObject
{
public:
    MoveTacticalObject(Tactical* owner, int kind);

    void select() override {}
    void deselect() override {}
    virtual void afterMove() {}
    // After every turn step; a nav point re-orders nothing for a turn.
    virtual void afterTurn() {}
    // Moves the node only: nothing is re-ordered or re-checked.
    virtual void setPosition(const Ogre::Vector3& position);

    // Pointer motion in whole pixels, turned into the map camera's heading; vertical moves up and down.
    void dragBy(int deltaX, int deltaY, const Ogre::Quaternion& cameraYaw, bool vertical);
    // Turns about the node's own vertical axis, then afterTurn.
    void rotateBy(int steps);
};

class NavTacticalObject : public MoveTacticalObject
{
public:
    // sceneName names node and entity; empty gives "Tac Nav" and the number.
    NavTacticalObject(Tactical* owner, const Ogre::Vector3& position, int number,
                      const std::string& sceneName = std::string());

    void select() override;
    void deselect() override;
    void refreshInfoText() override;
    void afterMove() override;

    int getNumber() const { return number; }
    // Where the nav point was put or last dropped; ships ordered to it are found by this place.
    const Ogre::Vector3& getCommittedPosition() const { return position; }

private:
    Ogre::Vector3 position;
    int number;
};
