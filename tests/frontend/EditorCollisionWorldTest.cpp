// The editor's overlap world: penetrating hulls mark both objects and the marks clear once they part,
// touching hulls are fine, a Sun Keep may sit in a sun, and each size of a mesh has its own hull.
#include <BulletCollision/CollisionShapes/btConvexHullShape.h>
#include <OgreEntity.h>
#include <OgreMesh.h>
#include <OgreSubEntity.h>

#include "data/PlanetDefinition.h"
#include "data/ShipDefinition.h"
#include "data/SunDefinition.h"
#include "frontend/EditorTestSupport.h"

namespace {

class EditorCollisionWorldTest : public kvtest::EditorFixture
{
protected:
    const ShipDefinition* corvette() { return definitions().getShip(id("kvCorvette")); }
    const SunDefinition* sun(const char* name) { return definitions().getSun(id(name)); }
};

TEST_F(EditorCollisionWorldTest, TwoShipsAtOnePointAreBothMarkedUntilOneMovesAwayAndTouchingIsNoOverlap)
{
    auto* first = place<Ship_Object>(corvette(), Ogre::Vector3(0, 0, 0));
    auto* second = place<Ship_Object>(corvette(), Ogre::Vector3(0, 0, 0));
    collisions->update(0.016f);
    EXPECT_FALSE(first->placementOk);
    EXPECT_FALSE(second->placementOk);
    // Exactly one of the pair drifts away.
    EXPECT_NE(first->movingApart, second->movingApart);
    EXPECT_EQ(first->entity->getSubEntity(0)->getMaterialName(), "Tactical/SolidWireframeRed");

    second->setPosition(Ogre::Vector3(5000, 0, 0));
    collisions->update(0.016f);
    EXPECT_TRUE(first->placementOk);
    EXPECT_TRUE(second->placementOk);
    EXPECT_FALSE(first->movingApart || second->movingApart);

    // Side by side along X: the enlarged hulls touch when the ships stand one hull's width apart.
    btVector3 minimum, maximum;
    collisions->shapeOf(first)->getAabb(btTransform::getIdentity(), minimum, maximum);
    const float touching = maximum.x() - minimum.x();
    second->setPosition(Ogre::Vector3(touching + 0.05f, 0, 0));
    collisions->update(0.016f);
    EXPECT_TRUE(first->placementOk) << "apart by 0.05";
    EXPECT_TRUE(second->placementOk);
    second->setPosition(Ogre::Vector3(touching - 0.5f, 0, 0));
    collisions->update(0.016f);
    EXPECT_FALSE(first->placementOk) << "overlapping by 0.5";
    EXPECT_FALSE(second->placementOk);
}

TEST_F(EditorCollisionWorldTest, ASunKeepInsideASunStaysNormalButInsideAPlanetTurnsRed)
{
    auto* sunObject = place<Sun_Object>(sun("sunKelvar"), Ogre::Vector3(0, 0, 0));
    auto* keepObject = keep(new SunKeep_Object(this));
    keepObject->setPosition(Ogre::Vector3::ZERO);
    collisions->update(0.016f);
    EXPECT_TRUE(keepObject->placementOk);
    EXPECT_FALSE(keepObject->movingApart);
    EXPECT_FALSE(sunObject->placementOk) << "the sun itself still sees the keep";

    removeObject(sunObject);
    auto* planet = place<Planet_Object>(definitions().getPlanet(id("planetRock")), Ogre::Vector3(0, 0, 0));
    collisions->update(0.016f);
    EXPECT_FALSE(keepObject->placementOk);
    EXPECT_FALSE(keepObject->movingApart) << "a sun keep never drifts";
    EXPECT_FALSE(planet->placementOk);
    EXPECT_EQ(keepObject->entity->getSubEntity(0)->getMaterialName(), "Tactical/SolidWireframeRed");
}

TEST_F(EditorCollisionWorldTest, EachMeshAndSizeHasItsOwnHullSharedByTheObjectsOfThatSize)
{
    const SunDefinition* small = sun("sunEmber");
    const SunDefinition* large = sun("sunKelvar");
    ASSERT_EQ(small->meshName, large->meshName);
    ASSERT_NE(small->scale, large->scale);
    auto* smallSun = place<Sun_Object>(small, Ogre::Vector3(0, 0, 0));
    auto* largeSun = place<Sun_Object>(large, Ogre::Vector3(20000, 0, 0));
    auto* secondSmall = place<Sun_Object>(small, Ogre::Vector3(-20000, 0, 0));
    auto* ship = place<Ship_Object>(corvette(), Ogre::Vector3(0, 0, 20000));
    auto* secondShip = place<Ship_Object>(corvette(), Ogre::Vector3(0, 0, -20000));

    EXPECT_EQ(collisions->shapeOf(smallSun), collisions->shapeOf(secondSmall));
    EXPECT_NE(collisions->shapeOf(smallSun), collisions->shapeOf(largeSun));
    EXPECT_EQ(collisions->shapeOf(smallSun)->getLocalScaling(), btVector3(small->scale, small->scale, small->scale));
    EXPECT_EQ(collisions->shapeOf(largeSun)->getLocalScaling(), btVector3(large->scale, large->scale, large->scale));
    EXPECT_EQ(collisions->shapeOf(ship), collisions->shapeOf(secondShip));
    EXPECT_EQ(collisions->shapeOf(ship)->getLocalScaling(), btVector3(1.2f, 1.2f, 1.2f));
    // The sun's mesh at 1.2 (made when the first sun got its body), at each sun's size, and the ship's.
    EXPECT_EQ(collisions->shapeCount(), 4u);

    // The large sun really is larger: a ship inside its reach but outside the small one's overlaps only it.
    ship->setPosition(Ogre::Vector3(20000 + large->scale * 0.5f, 0, 0));
    secondShip->setPosition(Ogre::Vector3(-20000 + large->scale * 0.5f, 0, 0));
    collisions->update(0.016f);
    EXPECT_FALSE(ship->placementOk);
    EXPECT_TRUE(secondShip->placementOk);

    removeObject(ship);
    removeObject(secondShip);
    EXPECT_EQ(collisions->bodyCount(), 3u);
    EXPECT_EQ(collisions->shapeOf(ship), nullptr);
}

} // namespace
