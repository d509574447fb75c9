// The scaffold ghost: the gap to its base, and a spot that counts as free only once the world has tested it.
#include <gtest/gtest.h>

#include <Ogre.h>
#include <btBulletCollisionCommon.h>
#include <rapidxml/rapidxml.hpp>

#include "OverlayFixture.h"
#include "common/SceneQueries.h"
#include "data/StationDefinition.h"
#include "ships/Base.h"
#include "tactical/PlaceholderTacticalObject.h"
#include "support/BoxMesh.h"
#include "support/HeadlessEngine.h"
#include "world/WorldManager.h"

namespace tacticaltest {
namespace {

// A box of edge 10 whose bounds are exactly its corners, so gaps come out exact.
std::string exactBox()
{
    const std::string name = "kvGapBox.mesh";
    if (!Ogre::MeshManager::getSingleton().resourceExists(name))
    {
        Ogre::SceneManager* scratch = kvtest::HeadlessEngine::get().createScene("gapBoxScratch");
        kvtest::buildBoxMesh(scratch, name, 10.0f);
        kvtest::HeadlessEngine::get().destroyScene(scratch);
    }
    Ogre::MeshManager::getSingleton().getByName(name)->_setBounds(
        Ogre::AxisAlignedBox(-5.0f, -5.0f, -5.0f, 5.0f, 5.0f, 5.0f), false);
    return name;
}

class PlaceholderTest : public OverlayFixture
{
protected:
    void SetUp() override
    {
        OverlayFixture::SetUp();
        const std::string mesh = exactBox();
        Ogre::SceneManager* scene = tactical->getSceneManager();
        baseNode = scene->getRootSceneNode()->createChildSceneNode(base.name);
        baseEntity = scene->createEntity(base.name, mesh);
        baseNode->attachObject(baseEntity);
        rapidxml::xml_document<char> empty;
        station = std::make_unique<StationDefinition>(&empty);
        station->meshName = mesh;
        ghost = tactical->getPlaceholder();
        ASSERT_NE(ghost, nullptr);
        ghost->begin(station.get(), &base);
        ASSERT_TRUE(ghost->isPlacing());
    }
    void TearDown() override
    {
        ghost->cancel();
        destroyNodeAndEntity(tactical->getSceneManager(), baseNode, baseEntity);
        OverlayFixture::TearDown();
    }
    void worldStep() { world->update(shiptest::FRAME); }

    Base base{"Gap Base"};
    Ogre::SceneNode* baseNode = nullptr;
    Ogre::Entity* baseEntity = nullptr;
    std::unique_ptr<StationDefinition> station;
    PlaceholderTacticalObject* ghost = nullptr;
};

// Both bounds are outside the range; just inside them the link is green.
TEST_F(PlaceholderTest, GapMustLieStrictlyBetween100And400)
{
    struct Case
    {
        float gap;
        bool inRange;
    };
    for (const Case& c : {Case{100.0f, false}, Case{400.0f, false}, Case{100.5f, true}, Case{399.5f, true},
                          Case{50.0f, false}, Case{1000.0f, false}})
    {
        // Both boxes reach 5 from their centres.
        ghost->setPosition(Ogre::Vector3(0.0f, 0.0f, -(c.gap + 10.0f)));
        EXPECT_FLOAT_EQ(ghost->getGap(), c.gap);
        EXPECT_EQ(ghost->isInRange(), c.inRange) << c.gap;
        ASSERT_EQ(ghost->getLinkLine()->getNumSections(), 1u);
        EXPECT_EQ(ghost->getLinkLine()->getSection(0)->getMaterialName(), c.inRange ? "Tactical/Green" : "Tactical/Red")
            << c.gap;
    }
}

// A spot is free only once a world step has tested it: after every move and every turn the ghost waits for
// the next step, and a touch found by a step holds it red until it moves on.
TEST_F(PlaceholderTest, CanPlaceOnlyAfterAWorldStepSinceTheLastMoveOrTurn)
{
    ghost->setPosition(Ogre::Vector3(0.0f, 0.0f, -200.0f));
    ASSERT_TRUE(ghost->isInRange());
    EXPECT_FALSE(ghost->canPlace()) << "nothing has tested the spot yet";
    worldStep();
    frame(ghost);
    EXPECT_TRUE(ghost->canPlace());

    // Turning covers new ground: the proxy turns with the ghost and the spot is tested again.
    ghost->update(1.0f, Ogre::Matrix4::IDENTITY);
    ghost->rotateBy(3);
    const Ogre::Quaternion turned = ghost->getOrientation();
    ASSERT_FALSE(turned.equals(Ogre::Quaternion::IDENTITY, Ogre::Degree(1.0f)));
    EXPECT_FALSE(ghost->canPlace());
    const btTransform& volume = ghost->getProxy()->getVolume()->getWorldTransform();
    const btQuaternion proxyTurn = volume.getRotation();
    EXPECT_TRUE(Ogre::Quaternion(proxyTurn.w(), proxyTurn.x(), proxyTurn.y(), proxyTurn.z())
                    .equals(turned, Ogre::Degree(0.01f)));
    worldStep();
    frame(ghost);
    EXPECT_TRUE(ghost->canPlace());

    // Dropped onto a rock: red after the next step, green again at once when dragged away, free after a step.
    PhysicalObject* rock = makeObject(OBJECT_OTHER, Ogre::Vector3(300.0f, 0.0f, -300.0f), 20.0f);
    ghost->setPosition(Ogre::Vector3(300.0f, 0.0f, -300.0f));
    const btVector3 proxyAt = ghost->getProxy()->getVolume()->getWorldTransform().getOrigin();
    EXPECT_EQ(Ogre::Vector3(proxyAt.x(), proxyAt.y(), proxyAt.z()), Ogre::Vector3(300.0f, 0.0f, -300.0f));
    worldStep();
    frame(ghost);
    EXPECT_FALSE(ghost->isClear());
    EXPECT_FALSE(ghost->canPlace());
    ghost->setPosition(Ogre::Vector3(0.0f, 0.0f, -200.0f));
    EXPECT_TRUE(ghost->isClear());
    EXPECT_FALSE(ghost->canPlace());
    worldStep();
    frame(ghost);
    EXPECT_TRUE(ghost->canPlace());
    (void)rock;
}

} // namespace
} // namespace tacticaltest
