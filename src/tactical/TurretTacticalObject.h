// One turret of the focused own ship or station, shown as a small model on its parent's overlay, with a
// line to what it aims at and a flash when it fires.
#pragma once
#include "tactical/TacticalObject.h"

class ParticleEffect;
class Turret;
namespace Ogre { class ManualObject; }

class TurretTacticalObject : public TacticalObject
{
public:
    TurretTacticalObject(Tactical* owner, Turret* turret, TacticalObject* parentOverlay);
    ~TurretTacticalObject() override;

    void update(float dt, const Ogre::Matrix4& viewProjection) override;
    void select() override;
    void showMarker() override {}
    void updateMarker(const Ogre::Matrix4&) override {}
    void deselect() override;

    void setTurretTarget(PhysicalObject* target);

    Turret* getTurret() const { return turret; }
    TacticalObject* getParentOverlay() const { return parentOverlay; }
    Ogre::SceneNode* getTargetLineNode() const { return targetLineNode; }
    ParticleEffect* getFireEffect() const { return fireEffect; }

private:
    void updateTargetLine();
    void updateMuzzleEffect();

    Turret* turret;
    TacticalObject* parentOverlay;
    Ogre::SceneNode* targetLineNode = nullptr;
    Ogre::ManualObject* targetLine = nullptr;
    ParticleEffect* fireEffect = nullptr;
};
