// Orders from the tactical map in a running headless skirmish: immediate orders, move routes with their
// side-by-side offsets, turn arrows, patrol circles, and placements ending or giving way to one another.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include <Ogre.h>

#include "TacticalMapFixture.h"
#include "ai/AINode.h"
#include "common/GuiFunctions.h"
#include "game/MapCam.h"
#include "ships/Station.h"
#include "tactical/MoveTacticalObject.h"

namespace {

using tacticaltest::TacticalMapFixture;

class TacticalOrdersTest : public TacticalMapFixture
{
protected:
    ShipTacticalObject* shipNamed(const std::string& name) const
    {
        for (ShipTacticalObject* overlay : shipOverlays())
            if (overlay->getPhysicalObject()->getName() == name)
                return overlay;
        ADD_FAILURE() << "no ship " << name;
        return nullptr;
    }
    Ship* ship(const std::string& name) const { return shipNamed(name)->getShip(); }
    void select(const std::vector<std::string>& names)
    {
        map->clearFocusAndSelection(true);
        Tactical::OverlayList list;
        for (const std::string& name : names)
            list.push_back(shipNamed(name));
        map->addShipsToSelection(list);
    }
    // Scene nodes under the map's root that carry a waypoint circle.
    int waypointNodesInScene() const
    {
        int count = 0;
        for (Ogre::Node* child : map->getRootNode()->getChildren())
        {
            auto* node = static_cast<Ogre::SceneNode*>(child);
            for (Ogre::MovableObject* object : node->getAttachedObjects())
                if (auto* entity = dynamic_cast<Ogre::Entity*>(object))
                    if (entity->getMesh()->getName() == "unitGoToCircle.mesh")
                        ++count;
        }
        return count;
    }
    // An order waits at the front of a ship's queue until its AI next runs.
    void letTheAIRun() { runFrames(3); }
    bool commandNodeShown() const
    {
        return map->getCommandNode() && map->getCommandNode()->getParent() == map->getRootNode();
    }
};

// The lead follows the waypoints; the next ships in order of volume run two of their own radii to the -x
// side, then to the +x side, each further out than the last on its side.
TEST_F(TacticalOrdersTest, OffsetsAlternateSidesByTwiceEachShipsRadius)
{
    const std::vector<Ogre::Vector3> waypoints = {Ogre::Vector3(0, 0, 0), Ogre::Vector3(500, 0, -500)};
    const Ogre::Quaternion turned(Ogre::Degree(90), Ogre::Vector3::UNIT_Y);
    struct Case
    {
        std::vector<Ogre::Quaternion> orientations;
        Ogre::Vector3 side; // the waypoints' own x axis
    };
    for (const Case& c : {Case{{Ogre::Quaternion::IDENTITY, Ogre::Quaternion::IDENTITY}, Ogre::Vector3::UNIT_X},
                          Case{{turned, turned}, turned * Ogre::Vector3::UNIT_X}})
    {
        std::vector<Ogre::Vector3> a = waypoints;
        std::vector<Ogre::Vector3> b = waypoints;
        Tactical::offsetRoute(b, c.orientations, -2.0f * 30.0f); // the second ship, radius 30
        Tactical::offsetRoute(a, c.orientations, 2.0f * 20.0f);  // the third, radius 20
        for (std::size_t i = 0; i < waypoints.size(); ++i)
        {
            EXPECT_TRUE(b[i].positionEquals(waypoints[i] - 60.0f * c.side, 1e-3f)) << i;
            EXPECT_TRUE(a[i].positionEquals(waypoints[i] + 40.0f * c.side, 1e-3f)) << i;
        }
    }
}

// A route of two waypoints goes to every commanded ship's AI as one route, largest ship in the middle.
TEST_F(TacticalOrdersTest, AMoveRouteWithTwoWaypointsReachesTheShipsAIAsARoute)
{
    ASSERT_NO_FATAL_FAILURE(openRunningMap());
    select({"Blue 1", "Blue Frigate", "Lance"});
    const Tactical::OverlayList sorted = Tactical::sortShipsByVolume(map->getSelectedShips());
    ASSERT_EQ(sorted.size(), 3u);
    EXPECT_EQ(sorted[0], shipNamed("Lance"));
    EXPECT_EQ(sorted[1], shipNamed("Blue Frigate"));
    EXPECT_EQ(sorted[2], shipNamed("Blue 1"));

    map->beginMoveOrder();
    ASSERT_EQ(map->getScreen(), TACTICAL_SCREEN_MOVE_ORDER);
    ASSERT_EQ(map->getRoutePoints().size(), 1u);
    EXPECT_TRUE(map->getRoutePoints()[0].first->getPosition().positionEquals(shipNamed("Blue 1")->getPosition(), 1e-3f))
        << "the route starts at the first commanded ship";
    const Ogre::Vector3 first(100, 0, 800);
    const Ogre::Vector3 second(-300, 50, -200);
    map->getRoutePoints()[0].first->setPosition(first);
    map->duplicateRoutePoint();
    ASSERT_EQ(map->getRoutePoints().size(), 2u);
    map->getRoutePoints()[1].first->setPosition(second);
    map->issueMoveRoute();
    letTheAIRun();

    const float frigate = 2.0f * ship("Blue Frigate")->getRadius();
    const float fighter = 2.0f * ship("Blue 1")->getRadius();
    const Ogre::Vector3 x = Ogre::Vector3::UNIT_X;
    const struct
    {
        const char* name;
        Ogre::Vector3 shift;
    } expected[] = {{"Lance", Ogre::Vector3::ZERO}, {"Blue Frigate", -frigate * x}, {"Blue 1", fighter * x}};
    for (const auto& e : expected)
    {
        Ship* s = ship(e.name);
        EXPECT_EQ(s->getCurrentOrderType(), AI_NODE_GO_TO_POSITIONS) << e.name;
        const std::vector<Ogre::Vector3> route = s->getRoute();
        ASSERT_EQ(route.size(), 2u) << e.name;
        EXPECT_TRUE(route[0].positionEquals(first + e.shift, 1e-3f)) << e.name << " " << route[0];
        EXPECT_TRUE(route[1].positionEquals(second + e.shift, 1e-3f)) << e.name << " " << route[1];
    }
    EXPECT_EQ(map->getScreen(), TACTICAL_SCREEN_MAIN);
    EXPECT_EQ(map->getMouseMode(), TACTICAL_MOUSE_GUI);
    EXPECT_TRUE(map->getRoutePoints().empty());
    EXPECT_FALSE(map->getRouteVisual()->isAttached());
    EXPECT_TRUE(map->getCommandedShips().empty());
}

// M, then R while the route is placed, then M again: one waypoint, one route line object, no circle.
TEST_F(TacticalOrdersTest, MoveTurnMoveLeavesNoWaypointBehind)
{
    ASSERT_NO_FATAL_FAILURE(openRunningMap());
    select({"Blue 1", "Blue 2"});
    const std::size_t rootObjects = map->getRootNode()->numAttachedObjects();
    map->beginMoveOrder();
    map->duplicateRoutePoint();
    map->beginMoveOrder(); // again while placing: nothing changes
    EXPECT_EQ(map->getRoutePoints().size(), 2u);
    map->beginTurnOrder();
    EXPECT_EQ(map->getScreen(), TACTICAL_SCREEN_TURN_ORDER);
    EXPECT_EQ(waypointNodesInScene(), 0);
    EXPECT_FALSE(map->getRouteVisual()->isAttached());
    EXPECT_TRUE(commandNodeShown());
    map->beginMoveOrder();
    EXPECT_EQ(map->getScreen(), TACTICAL_SCREEN_MOVE_ORDER);
    EXPECT_EQ(map->getRoutePoints().size(), 1u);
    EXPECT_EQ(waypointNodesInScene(), 1);
    EXPECT_EQ(map->getRootNode()->numAttachedObjects(), rootObjects + 1) << "the route lines, once";
    EXPECT_FALSE(commandNodeShown());

    // Frames draw a line from each commanded ship to the one waypoint and no strip through it.
    runFrames(1);
    EXPECT_EQ(map->getRouteVisual()->getNumSections(), 2u);
    map->duplicateRoutePoint();
    runFrames(1);
    EXPECT_EQ(map->getRouteVisual()->getNumSections(), 3u);

    // Escape abandons the placement and takes the waypoints with it.
    EXPECT_TRUE(map->closeSubScreen());
    EXPECT_EQ(waypointNodesInScene(), 0);
    EXPECT_FALSE(map->getRouteVisual()->isAttached());
}

// Ctrl lifts the waypoint straight up; otherwise it slides in the camera's heading. It then faces what it
// follows from (here the ship) about the vertical only.
TEST_F(TacticalOrdersTest, ADraggedWaypointRisesWithCtrlAndTurnsOnlyAboutTheVertical)
{
    ASSERT_NO_FATAL_FAILURE(openRunningMap());
    select({"Blue 1"});
    map->beginMoveOrder();
    ASSERT_EQ(map->getRoutePoints().size(), 1u);
    Ogre::SceneNode* waypoint = map->getRoutePoints()[0].first;
    const Ogre::Vector3 start = waypoint->getPosition();
    map->setCtrlDown(true);
    map->dragRoutePoint(35.0f, -120.0f);
    EXPECT_TRUE(waypoint->getPosition().positionEquals(start + Ogre::Vector3(0, 120, 0), 1e-3f));
    map->setCtrlDown(false);
    const Ogre::Quaternion heading = map->getMapCam()->getYawNode()->_getDerivedOrientation();
    map->dragRoutePoint(300.0f, 200.0f);
    const Ogre::Vector3 end = start + Ogre::Vector3(0, 120, 0) + heading * Ogre::Vector3(300, 0, 200);
    EXPECT_TRUE(waypoint->getPosition().positionEquals(end, 1e-3f)) << waypoint->getPosition() << " vs " << end;

    const Ogre::Quaternion turned = waypoint->getOrientation();
    EXPECT_TRUE((turned * Ogre::Vector3::UNIT_Y).positionEquals(Ogre::Vector3::UNIT_Y, 1e-4f)) << "no pitch or roll";
    Ogre::Vector3 towardsShip = shipNamed("Blue 1")->getNode()->_getDerivedPosition() - end;
    towardsShip.y = 0.0f;
    EXPECT_TRUE((turned * Ogre::Vector3::UNIT_Z).positionEquals(towardsShip.normalisedCopy(), 1e-3f));
}

// The circle starts at 350, stops at 2000 and 300 however far it is dragged, and the ships patrol it.
TEST_F(TacticalOrdersTest, ThePatrolRadiusClampsAndTheShipsPatrolTheCircle)
{
    ASSERT_NO_FATAL_FAILURE(openRunningMap());
    select({"Blue 1", "Blue Frigate"});
    const Ogre::Vector3 centre = map->getGroupCentre(map->getSelectedShips());
    map->beginPatrolOrder();
    ASSERT_EQ(map->getScreen(), TACTICAL_SCREEN_PATROL_ORDER);
    ASSERT_TRUE(commandNodeShown());
    EXPECT_FLOAT_EQ(map->getCommandNode()->getScale().x, 350.0f);
    EXPECT_TRUE(map->getCommandNode()->getPosition().positionEquals(centre, 1e-3f));

    map->resizePatrolCircle(4000.0f, 3000.0f);
    EXPECT_FLOAT_EQ(map->getCommandNode()->getScale().x, 2000.0f);
    EXPECT_FLOAT_EQ(map->getCommandNode()->getScale().z, 2000.0f);
    map->refreshScreen();
    EXPECT_EQ(findWindow("EmptyInfo/PatrolCircle/txtRadius")->getText(), "Patrol radius: 2000");
    map->resizePatrolCircle(-5000.0f, 0.0f);
    EXPECT_FLOAT_EQ(map->getCommandNode()->getScale().x, 300.0f);
    map->resizePatrolCircle(12.5f, 0.0f);
    map->refreshPatrolRadiusText();
    EXPECT_EQ(findWindow("EmptyInfo/PatrolCircle/txtRadius")->getText(), "Patrol radius: 312.5");

    map->issuePatrolOrder();
    EXPECT_EQ(map->getScreen(), TACTICAL_SCREEN_MAIN);
    EXPECT_FALSE(commandNodeShown());
    letTheAIRun();
    for (const char* name : {"Blue 1", "Blue Frigate"})
    {
        EXPECT_EQ(ship(name)->getCurrentOrderType(), AI_NODE_PATROL_POSITION) << name;
        EXPECT_FLOAT_EQ(ship(name)->getPatrolRadius(), 312.5f) << name;
        EXPECT_TRUE(ship(name)->getPatrolCentre().positionEquals(centre, 1e-3f)) << name;
    }
}

// Destroying one of two commanded ships keeps the placement; destroying the last ends it.
TEST_F(TacticalOrdersTest, TheLastCommandedShipDestroyedDuringAPatrolPlacementEndsIt)
{
    ASSERT_NO_FATAL_FAILURE(openRunningMap());
    select({"Blue 1", "Blue 2"});
    map->beginPatrolOrder();
    ASSERT_EQ(map->getScreen(), TACTICAL_SCREEN_PATROL_ORDER);
    for (const char* name : {"Blue 1", "Blue 2"})
    {
        Ship* doomed = ship(name);
        doomed->setCritical(false);
        world()->destroyObject(doomed, true, true);
        if (std::string(name) == "Blue 1")
        {
            EXPECT_EQ(map->getScreen(), TACTICAL_SCREEN_PATROL_ORDER);
            EXPECT_EQ(map->getCommandedShips().size(), 1u);
        }
    }
    EXPECT_TRUE(map->getCommandedShips().empty());
    EXPECT_EQ(map->getScreen(), TACTICAL_SCREEN_MAIN);
    EXPECT_EQ(map->getMouseMode(), TACTICAL_MOUSE_GUI);
    EXPECT_FALSE(commandNodeShown());
}

// Unmoved, the arrow points along the first ship's heading (its pitch and roll ignored), from the group's
// centre; the ships turn to the point 1000 ahead of it.
TEST_F(TacticalOrdersTest, TheTurnArrowAimsAThousandAheadOfTheFirstShipsHeading)
{
    ASSERT_NO_FATAL_FAILURE(openRunningMap());
    const Ogre::Quaternion heading(Ogre::Degree(30), Ogre::Vector3::UNIT_Y);
    ship("Blue 1")->setOrientation(heading * Ogre::Quaternion(Ogre::Degree(25), Ogre::Vector3::UNIT_X) *
                                   Ogre::Quaternion(Ogre::Degree(-40), Ogre::Vector3::UNIT_Z));
    runFrames(1);
    select({"Blue 1", "Blue 2"});
    const Ogre::Vector3 centre = map->getGroupCentre(map->getSelectedShips());
    map->beginTurnOrder();
    ASSERT_TRUE(commandNodeShown());
    EXPECT_EQ(map->getCommandEntity()->getMesh()->getName(), "unitArrowCircle.mesh");
    map->issueTurnOrder();
    EXPECT_FALSE(commandNodeShown());
    EXPECT_EQ(map->getScreen(), TACTICAL_SCREEN_MAIN);
    letTheAIRun();
    const Ogre::Vector3 target = centre + heading * Ogre::Vector3(0, 0, -1000);
    for (const char* name : {"Blue 1", "Blue 2"})
    {
        EXPECT_EQ(ship(name)->getCurrentOrderType(), AI_NODE_TURN_TO_POSITION) << name;
        EXPECT_TRUE(ship(name)->getTurnToPosition().positionEquals(target, 0.05f))
            << name << " " << ship(name)->getTurnToPosition() << " vs " << target;
    }
}

// An enemy ship in the selection is inspected, never ordered; every order empties the commanded list.
TEST_F(TacticalOrdersTest, TheImmediateOrdersReachOnlyPlayerShips)
{
    ASSERT_NO_FATAL_FAILURE(openRunningMap());
    const struct
    {
        const char* what;
        std::function<void(Tactical*)> order;
        int type;
    } orders[] = {
        {"wait", [](Tactical* t) { t->orderWait(); }, AI_NODE_WAIT},
        {"idle", [](Tactical* t) { t->orderIdle(); }, AI_NODE_IDLE},
        {"hold", [](Tactical* t) { t->orderHoldPosition(); }, AI_NODE_HOLD_POSITION},
    };
    for (const auto& o : orders)
    {
        select({"Blue 1", "Red 1", "Blue 2"});
        o.order(map);
        EXPECT_TRUE(map->getCommandedShips().empty()) << o.what;
        letTheAIRun();
        EXPECT_EQ(ship("Blue 1")->getCurrentOrderType(), o.type) << o.what;
        EXPECT_EQ(ship("Blue 2")->getCurrentOrderType(), o.type) << o.what;
        EXPECT_NE(ship("Red 1")->getCurrentOrderType(), o.type) << o.what;
    }
    // Shift+T takes the wait away again.
    select({"Blue 1"});
    map->orderWait();
    letTheAIRun();
    map->orderCancelWait();
    letTheAIRun();
    EXPECT_NE(ship("Blue 1")->getCurrentOrderType(), AI_NODE_WAIT);

    // Nothing to command: a placement does not begin.
    map->clearFocusAndSelection(true);
    map->focusOverlay(shipNamed("Red 1"));
    map->beginPatrolOrder();
    map->beginMoveOrder();
    EXPECT_EQ(map->getScreen(), TACTICAL_SCREEN_MAIN);
    EXPECT_FALSE(map->orderAtEmptySpace());
}

// A right click orders the selected ships onto an object or a nav point; with nothing selected an own
// defense station takes the clicked ship as its target, a foreign one ignores the click.
TEST_F(TacticalOrdersTest, RightClickOrdersGoToShipsOrElseToAnOwnStation)
{
    ASSERT_NO_FATAL_FAILURE(openRunningMap("03-fleetCommand"));
    auto overlay = [this](const std::string& name) {
        return map->findWorldObjectOverlay(world()->findObjectByName(name));
    };
    auto* own = dynamic_cast<Station*>(overlay("Forward Picket")->getPhysicalObject());
    auto* foreign = dynamic_cast<Station*>(overlay("Northern Picket")->getPhysicalObject());
    ASSERT_TRUE(own && foreign);
    PhysicalObject* thorn = overlay("Thorn")->getPhysicalObject();
    PhysicalObject* ward = overlay("Ward")->getPhysicalObject();

    map->clearFocusAndSelection(true);
    map->focusOverlay(overlay("Forward Picket"));
    EXPECT_TRUE(map->orderOnObject(overlay("Thorn")));
    EXPECT_EQ(own->getTarget(), thorn);
    map->focusOverlay(overlay("Northern Picket"));
    EXPECT_FALSE(map->orderOnObject(overlay("Ward")));
    EXPECT_NE(foreign->getTarget(), ward);

    // Selected ships fly to a nav point, and a click on empty space starts a move from them.
    select({"Ward", "Wisp"});
    // Near enough that neither ship takes the long-range hop.
    map->addNavPoint((ward->getPosition() + overlay("Wisp")->getPhysicalObject()->getPosition()) / 2.0f +
                     Ogre::Vector3(0, 0, 150));
    ASSERT_FALSE(map->getNavPoints().empty());
    EXPECT_TRUE(map->orderOnNavPoint(map->getNavPoints().back()));
    EXPECT_TRUE(map->getCommandedShips().empty());
    letTheAIRun();
    for (const char* name : {"Ward", "Wisp"})
        EXPECT_EQ(ship(name)->getCurrentOrderType(), AI_NODE_GO_TO_POSITION) << name;
    EXPECT_TRUE(map->orderAtEmptySpace());
    EXPECT_EQ(map->getScreen(), TACTICAL_SCREEN_MOVE_ORDER);
    EXPECT_EQ(map->getRoutePoints().size(), 1u);
}

} // namespace
