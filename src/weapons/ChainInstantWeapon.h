// An instant weapon that shows each shot as a short-lived beam from its barrel to the point hit: one
// billboard chain per barrel, stretched along the shot and thinned out over the visual time.
#pragma once
#include <vector>

#include "weapons/InstantWeapon.h"

namespace Ogre { class BillboardChain; }

class ChainInstantWeapon : public InstantWeapon
{
public:
    struct ChainBeam
    {
        Ogre::SceneNode* node = nullptr;     // owned; under the mount node while visible
        Ogre::BillboardChain* chain = nullptr; // owned
        bool visible = false;
        float visibleTimer = 0.0f;
        float shownWidth = 0.0f; // the width the shot was fired at, which the fade narrows from
        // The barrel turn the node was last set for, and what that left in the node: a turret at rest
        // hands over the same turn every frame, and the node is left alone while both still hold.
        bool bAimSet = false;
        Ogre::Quaternion aimTurn;
        Ogre::Quaternion aimedOrientation;
        Ogre::Vector3 aimedPosition;
    };

    ChainInstantWeapon(WorldManager* world, const std::string& name, PhysicalObject* owner,
                       Ogre::SceneNode* mountNode, const std::vector<Ogre::Vector3>& barrels,
                       const WeaponDefinition* definition, bool bTurretMounted);
    ~ChainInstantWeapon() override;

    void update(float dt, const Ogre::Vector3& shooterVelocity, const Ogre::Vector3& aimPoint,
                PhysicalObject* target, bool trigger) override;
    Ogre::Quaternion getBarrelWorldOrientation(int barrel) override;
    void setAimOrientation(const Ogre::Quaternion& orientation) override;

    const std::vector<ChainBeam>& getChainBeams() const { return chainBeams; }

protected:
    float fireBarrel(int barrel) override;

private:
    void createChainBeam(size_t barrel);
    // Hangs the barrel's beam node under the mount so that its orientation is computed where it fires.
    void attachBeam(size_t barrel);
    void showBeam(size_t barrel, float length);
    void fadeBeams(float dt);
    void hideBeam(ChainBeam& beam);

    std::vector<ChainBeam> chainBeams;
};
