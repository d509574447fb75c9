// A beam drawn as one billboard chain per barrel: it widens when the trigger is pressed, oscillates
// about its base width while held and narrows away when released.
#pragma once
#include <vector>

#include "weapons/BeamWeapon.h"

namespace Ogre { class BillboardChain; }

class ChainBeamWeapon : public BeamWeapon
{
public:
    ChainBeamWeapon(WorldManager* world, const std::string& name, PhysicalObject* owner, Ogre::SceneNode* mountNode,
                    const std::vector<Ogre::Vector3>& barrels, const WeaponDefinition* definition,
                    bool bTurretMounted);
    ~ChainBeamWeapon() override;

    float getWidth() const { return width; }
    const std::vector<Ogre::BillboardChain*>& getChains() const { return chains; }

protected:
    // withChains false: the stages run without anything drawn (the multi-beam).
    ChainBeamWeapon(WorldManager* world, const std::string& name, PhysicalObject* owner, Ogre::SceneNode* mountNode,
                    const std::vector<Ogre::Vector3>& barrels, const WeaponDefinition* definition,
                    bool bTurretMounted, bool withChains);

    void startBeams() override;
    void stageOne(bool fire) override;
    void stageTwo(bool fire) override;
    void stageThree(bool fire) override;
    void updateBeamVisual(size_t beam, const Ogre::Vector3& endPoint, float length, bool hit) override;

    std::vector<Ogre::BillboardChain*> chains;
    float baseWidth;
    float width = 0.0f;
    float oscillationRange;
    float oscillationStep;
    bool bWidening = true;

private:
    void createChains();
    void showChain(size_t beam, float shownWidth, float length);
};
