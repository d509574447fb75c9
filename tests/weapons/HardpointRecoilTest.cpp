// Bone recoil on a skeleton made in code: the kick, the return, and the bone at rest afterwards, also when
// the re-fire rate equals the recoil time (no return phase to ease over).
#include <cmath>

#include <OgreBone.h>
#include <OgreEntity.h>
#include <OgreMesh.h>
#include <OgreMeshManager.h>
#include <OgreSceneManager.h>
#include <OgreSkeletonInstance.h>
#include <OgreSkeletonManager.h>
#include <gtest/gtest.h>

#include "WeaponFixture.h"

using namespace weapontest;

class HardpointRecoilTest : public WeaponFixture
{
protected:
    // An entity of a box mesh with a skeleton of one bone, "barrel", resting at z = 1.
    Ogre::Entity* skinnedEntity()
    {
        const std::string meshName = "kvRecoilBox.mesh";
        if (!Ogre::MeshManager::getSingleton().resourceExists(meshName))
        {
            Ogre::SkeletonPtr skeleton = Ogre::SkeletonManager::getSingleton().create(
                "kvRecoilBox.skeleton", Ogre::ResourceGroupManager::DEFAULT_RESOURCE_GROUP_NAME, true);
            skeleton->createBone("barrel")->setPosition(0, 0, 1);
            skeleton->setBindingPose();
            // Marked loaded, so the skeleton deletes its bones when OGRE lets it go.
            skeleton->load();
            Ogre::MeshPtr box = Ogre::MeshManager::getSingleton().getByName(worldtest::boxMesh(4.0f));
            Ogre::MeshPtr mesh = box->clone(meshName);
            mesh->_notifySkeleton(skeleton);
        }
        return scene->createEntity(uniqueName("recoilEntity"), meshName);
    }
};

TEST_F(HardpointRecoilTest, TheBoneKicksBackAndComesToRestExactly)
{
    for (float reFireRate : {0.5f, 0.05f})
    {
        SCOPED_TRACE(reFireRate);
        ProjectileWeaponDefinition* record = gunRecord();
        record->capacity = 100.0f;
        record->reFireRate = reFireRate;
        record->bRecoil = true;
        record->recoilParentType = 1; // set up here, not on the owner
        record->recoilBone = "barrel";
        record->recoilZ = 2.0f;
        record->recoilTime = 0.05f;
        ProjectileWeapon* gun = makeGun(record, {Ogre::Vector3(0, 0, -2)});
        Ogre::Entity* entity = skinnedEntity();
        gun->setupRecoilBone(entity);
        ASSERT_TRUE(gun->hasRecoilBone());
        EXPECT_FLOAT_EQ(gun->getRecoilReturnTime(), reFireRate);
        Ogre::Bone* bone = entity->getSkeleton()->getBone("barrel");

        ASSERT_EQ(hold(gun, FRAME), 1);
        float farthest = 1.0f;
        for (int frame = 0; frame < 60; ++frame)
        {
            hold(gun, FRAME, false);
            const float z = bone->getPosition().z;
            ASSERT_TRUE(std::isfinite(z)) << "frame " << frame;
            farthest = std::max(farthest, z);
        }
        EXPECT_GT(farthest, 2.0f) << "kicked back toward rest + recoilZ";
        EXPECT_LE(farthest, 3.0f + 1e-5f);
        EXPECT_FLOAT_EQ(bone->getPosition().z, 1.0f) << "back exactly at rest";
    }
}
