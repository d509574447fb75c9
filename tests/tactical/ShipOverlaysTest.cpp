// Ship overlays: the route circles of a go-to order follow the route's points.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include <Ogre.h>

#include "OverlayFixture.h"
#include "common/StringId.h"
#include "tactical/MoveTacticalObject.h"
#include "tactical/ShipTacticalObject.h"
#include "tactical/TurretTacticalObject.h"
#include "weapons/Turret.h"

namespace tacticaltest {
namespace {

using ShipOverlayTest = OverlayFixture;

std::vector<Ogre::SceneNode*> circleNodes(const ShipTacticalObject* overlay)
{
    std::vector<Ogre::SceneNode*> nodes;
    for (const auto& [node, entity] : overlay->getRouteMarkers())
        nodes.push_back(node);
    return nodes;
}

size_t linePoints(const ShipTacticalObject* overlay)
{
    Ogre::ManualObject* line = overlay->getCommandLine();
    if (!line || line->getNumSections() == 0)
        return 0;
    return line->getSection(0)->getRenderOperation()->vertexData->vertexCount;
}

// A route that loses a point is built anew; one whose points move keeps its circles while the line follows.
TEST_F(ShipOverlayTest, RouteWithAChangedPointCountIsRebuilt)
{
    Ship* ship = spawn("kvFighter", "Router", "player");
    tactical->addWorldObject(ship);
    auto* overlay = dynamic_cast<ShipTacticalObject*>(overlayOf(ship));
    ASSERT_NE(overlay, nullptr);
    const std::vector<Ogre::Vector3> three = {{0, 0, -1000}, {1000, 0, -1000}, {1000, 0, 0}};
    ship->goToPositions(three, true, false);
    run(ship, shiptest::FRAME); // the order starts at the AI's next turn
    ASSERT_EQ(ship->getCurrentOrderType(), 7);

    overlay->select();
    ASSERT_EQ(overlay->getShownOrderType(), 7);
    std::vector<Ogre::SceneNode*> first = circleNodes(overlay);
    ASSERT_EQ(first.size(), 3u);
    for (size_t i = 0; i < three.size(); ++i)
        EXPECT_EQ(first[i]->_getDerivedPosition(), three[i]) << i;
    frame(overlay);
    EXPECT_EQ(circleNodes(overlay), first) << "an unchanged route keeps its circles";
    EXPECT_EQ(linePoints(overlay), 4u);

    const std::vector<Ogre::Vector3> moved = {{0, 0, -2000}, {2000, 0, -2000}, {2000, 0, 0}};
    ship->goToPositions(moved, true, false);
    run(ship, shiptest::FRAME);
    frame(overlay);
    EXPECT_EQ(circleNodes(overlay), first) << "the same count of points keeps the circles";

    const std::vector<Ogre::Vector3> two = {{-500, 0, 0}, {-500, 0, 500}};
    ship->goToPositions(two, true, false);
    run(ship, shiptest::FRAME);
    frame(overlay);
    std::vector<Ogre::SceneNode*> rebuilt = circleNodes(overlay);
    ASSERT_EQ(rebuilt.size(), 2u);
    for (size_t i = 0; i < two.size(); ++i)
        EXPECT_EQ(rebuilt[i]->_getDerivedPosition(), two[i]) << i;
    EXPECT_EQ(linePoints(overlay), 3u);
    // Circles lie flat: the turn toward the previous point keeps only its yaw.
    const Ogre::Vector3 up = rebuilt[1]->_getDerivedOrientation() * Ogre::Vector3::UNIT_Y;
    EXPECT_NEAR(up.y, 1.0f, 1e-5f);

    overlay->deselect();
    EXPECT_TRUE(overlay->getRouteMarkers().empty());
    EXPECT_EQ(overlay->getShownOrderType(), 0);
}

// Ships sent to a nav point follow it through every step of a drag, whether or not their AI had a turn between
// two steps; a ship sent elsewhere is left alone.
TEST_F(ShipOverlayTest, DraggedNavPointTakesItsShipsAlong)
{
    const Ogre::Vector3 navPlace(1000, 0, 0);
    const Ogre::Vector3 elsewhere(0, 0, 1000);
    Ship* follower = spawn("kvFighter", "Follower", "player");
    Ship* other = spawn("kvFighter", "Other", "player", Ogre::Vector3(0, 0, 200));
    for (Ship* ship : {follower, other})
        tactical->addWorldObject(ship);
    follower->goToPosition(navPlace, true, false);
    other->goToPosition(elsewhere, true, false);
    run(follower, shiptest::FRAME);
    run(other, shiptest::FRAME);
    ASSERT_EQ(follower->getCurrentOrderType(), 6);
    ASSERT_EQ(other->getCurrentOrderType(), 6);

    tactical->addNavPoint(navPlace);
    ASSERT_FALSE(tactical->getNavPoints().empty());
    NavTacticalObject* nav = tactical->getNavPoints().back();
    ASSERT_EQ(nav->getCommittedPosition(), navPlace);
    frame(nav, 0.1f);
    for (int step = 1; step <= 4; ++step)
    {
        nav->dragBy(10, 0, Ogre::Quaternion::IDENTITY, false); // 10 pixels, 10 units a pixel-second, 0.1 s
        const Ogre::Vector3 now = navPlace + Ogre::Vector3(10.0f * step, 0, 0);
        EXPECT_TRUE(nav->getPosition().positionEquals(now, 1e-3f)) << step;
        EXPECT_EQ(nav->getCommittedPosition(), nav->getPosition()) << step;
        // Ships take new orders at their AI's next turn: every other step comes without one, as two steps in
        // one frame or a drag while the game is paused.
        if (step % 2 == 1)
            continue;
        run(follower, shiptest::FRAME);
        run(other, shiptest::FRAME);
        ASSERT_FALSE(follower->getRoute().empty());
        EXPECT_EQ(follower->getRoute().front(), nav->getPosition()) << step;
        EXPECT_EQ(other->getRoute().front(), elsewhere) << step;
    }
}

// Another faction's ship tells only name, health and class; an own one adds its order.
TEST_F(ShipOverlayTest, InfoTextTellsOrdersOnlyOfOwnShips)
{
    Ship* stranger = spawn("kvFighter", "Stranger", "pirates");
    Ship* own = spawn("kvFighter", "Own", "player", Ogre::Vector3(0, 0, 300));
    for (Ship* ship : {stranger, own})
        tactical->addWorldObject(ship);
    stranger->applyDamage(stranger->getMaxHealth() / 4.0f, stranger->getPosition());
    overlayOf(stranger)->refreshInfoText();
    EXPECT_EQ(overlayOf(stranger)->getInfoLines(), (std::vector<std::string>{"Stranger 75% \n", "Class: Fighter"}));

    overlayOf(own)->refreshInfoText();
    const std::vector<std::string>& lines = overlayOf(own)->getInfoLines();
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], "Own 100% \n");
    EXPECT_EQ(lines[2], "\n");
    EXPECT_EQ(lines[3], own->getOrderStatusText() + "\n");
}

// A turret model sits on its ship's overlay, draws a line to what it aims at and drops it with the target.
TEST_F(ShipOverlayTest, TurretOverlayLinesToItsTargetWhileItHasOne)
{
    Ship* ship = spawn("kvFrigate", "Gunner", "player");
    Ship* enemy = spawn("kvFighter", "Mark", "pirates", Ogre::Vector3(0, 0, -800));
    tactical->addWorldObject(ship);
    TacticalObject* shipOverlay = overlayOf(ship);
    ASSERT_NE(shipOverlay, nullptr);
    const std::vector<Turret*> turrets = ship->getTurretsWithMesh();
    ASSERT_GE(turrets.size(), 2u);
    TurretTacticalObject turret(tactical.get(), turrets.front(), shipOverlay);
    TurretTacticalObject second(tactical.get(), turrets[1], shipOverlay); // names of its own
    ASSERT_NE(turret.getNode(), nullptr);
    EXPECT_EQ(turret.getNode()->getParent(), shipOverlay->getNode());
    EXPECT_EQ(turret.getKind(), TACTICAL_TURRET);
    EXPECT_EQ(turret.getEntity()->getUserObjectBindings().getUserAny().get<TacticalObject*>(), &turret);

    turret.setTurretTarget(enemy);
    frame(&turret);
    EXPECT_EQ(turret.getTargetLineNode()->getParent(), tactical->getSceneManager()->getRootSceneNode());
    turrets.front()->setTarget(nullptr, true);
    frame(&turret);
    EXPECT_EQ(turret.getTargetLineNode()->getParent(), nullptr);

    // A faction change makes the ship's mirror anew; the turret model moves onto it.
    ship->setFactionById(hashString("traders"));
    tactical->onObjectFactionChanged(ship);
    EXPECT_EQ(turret.getNode()->getParent(), shipOverlay->getNode());
    EXPECT_TRUE(turret.getNode()->isInSceneGraph());
}

} // namespace
} // namespace tacticaltest
