// The player's flight camera "ShipCamera": cockpit and chase views that sway with the ship's turning, an
// orbit view, the views around a manned turret or a group of turrets, the fly-in after a ship switch and the
// pull-back when the ship dies. The player controller owns it and chooses the views.
#pragma once
#include <vector>

#include "game/OmniCam.h"

class PhysicalObject;
class Ship;
class Turret;

class ShipCam : public OmniCam
{
public:
    ShipCam(Ogre::SceneManager* sceneManager, Ship* ship, const std::string& name);
    ~ShipCam() override;

    // A ship change: releaseShip on the old ship first, then setShip; animate flies in.
    void setShip(Ship* ship, bool animate);
    void releaseShip();
    void destroyLookAtNode();

    void enterCockpitView();
    void enterChaseView();
    bool isCockpitView() const;
    bool isChaseView() const;
    void enterOrbitView(bool force);
    bool isOrbitView() const { return mode == CAMERA_ORBIT; }
    void enterTurretView(Turret* turret);
    void enterCommandView(const std::vector<Turret*>& turretList);
    // Forgets the turrets once a non-turret view is on.
    void leaveTurretViews();
    void clearTurrets();
    void setTargetLocked(const PhysicalObject* target) { targetLocked = target != nullptr; }
    void setAimPoint(const Ogre::Vector3& point) { aimPoint = point; }
    void setTurretSight(bool value) { turretSight = value; }
    void startDeathView();

    void update(float seconds) override;
    void refresh() override;
    void resetView() override;

    Ship* getShip() const { return ship; }
    Turret* getTurret() const { return turret; }
    const std::vector<Turret*>& getTurrets() const { return turrets; }
    bool isCockpit() const { return cockpit; }
    bool isTurretSight() const { return turretSight; }
    bool isTargetLocked() const { return targetLocked; }
    const Ogre::Vector3& getAimPoint() const { return aimPoint; }
    // The point the cockpit and chase views look at; the HUD places its crosshair there.
    Ogre::SceneNode* getLookAtNode() const { return lookAtNode; }
    double getTurretAngle() const { return turretAngle; }
    float getVerticalLimit() const { return verticalLimit; }

    // One axis of the sway: init pushed by sign x limit x (rate / maximum), the fraction clamped to -1..1;
    // fractions within 0.005 of rest leave init, so a steady ship holds a steady view.
    static float swayOffset(float init, float limit, float rate, float maximum, float sign);

protected:
    void setupFromShip();
    void applyShipViewSettings();
    void lookAtAimNode();
    void updateShipView();
    void updateTurretView();
    void updateCommandView();
    void followShipYaw();
    void stepTurretAngle();
    void placeAroundTurret();
    void placeAroundShip();
    void faceTurret();
    void faceShip();
    void faceKeepingPitch(const Ogre::Vector3& point);
    void startShipChange();
    void updateShipChange();
    void endShipChange();
    void updateDeathView();

    Ship* ship = nullptr;
    Turret* turret = nullptr;
    std::vector<Turret*> turrets;
    double turretAngle = 0.0;
    bool turretSight = false;
    bool targetLocked = false;
    Ogre::Vector3 aimPoint = Ogre::Vector3::ZERO;
    bool cockpit = true;
    Ogre::SceneNode* lookAtNode = nullptr;
    Ogre::Vector3 cockpitInitPos = Ogre::Vector3::ZERO;
    Ogre::Vector3 cockpitTransLimit = Ogre::Vector3::ZERO;
    Ogre::Vector3 chaseInitPos = Ogre::Vector3::ZERO;
    Ogre::Vector3 chaseTransLimit = Ogre::Vector3::ZERO;
    float verticalLimit = 0.0f;
};
