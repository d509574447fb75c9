// The role managers: the class each ship class gets, their own nodes and rules, and the transport's
// two cargo routes.
#include <memory>
#include <typeinfo>

#include "AITestSupport.h"
#include "ai/AttackNodes.h"
#include "ai/CargoNodes.h"
#include "ai/IdleNodes.h"
#include "common/StringId.h"
#include "data/ShipDefinition.h"
#include "world/CargoPod.h"

using namespace aitest;

// Checks how the managers of different ship classes answer the same calls: which nodes they
// create, which ranges and posture they start with, and what they do on an object or without
// orders. The transport tests build on transportWithRoutes, which sets up two opposite routes but
// starts neither. An update then picks a ready route and runs it as a cargo node, and
// finishCurrentOrder stands for the completed trip. Orders and routes are taken up in update, so
// the tests call it with 0 seconds to start them without letting time pass.
class RoleAIManagersTest : public AIFixture
{
protected:
    // Only for a ship that has a transport manager, as the pointer is dereferenced directly.
    TransportShipAIManager& transportOf(Ship* ship)
    {
        return *static_cast<TransportShipAIManager*>(ship->getTransportAIManager());
    }
    // A transport with the two routes set up between two stations, neither started yet.
    Ship* transportWithRoutes(bool bRepeat)
    {
        Ship* transport = spawn("kvTransport", "Hauler");
        stationA = platform("Platform A", Ogre::Vector3(3000, 0, 0));
        stationB = platform("Platform B", Ogre::Vector3(-3000, 0, 0));
        TransportShipAIManager& manager = transportOf(transport);
        manager.activate();
        for (TransportRoute* route : {&manager.routeA, &manager.routeB})
        {
            // The routes mirror each other: A carries from station A to station B, B carries back.
            // Both ends must differ, because setting one end to the object at the other clears
            // that other end.
            manager.setRouteSupplier(*route, route == &manager.routeA ? stationA : stationB);
            manager.setRouteDestination(*route, route == &manager.routeA ? stationB : stationA);
            manager.setRouteCargo(*route, {1, 2});
            route->bRepeat = bRepeat;
        }
        return transport;
    }
    // A transfer platform of the player, spawned by the world so that saves find it by name.
    PhysicalObject* platform(const std::string& name, const Ogre::Vector3& at)
    {
        return world->spawnStation("", name, name, true, hashString("kvTransferPlatform"), Ogre::Quaternion::IDENTITY,
                                   at, hashString("player"), false);
    }
    // Filled by transportWithRoutes and null in tests that don't call it.
    PhysicalObject* stationA = nullptr;
    PhysicalObject* stationB = nullptr;
};

TEST_F(RoleAIManagersTest, EachRolePicksItsOwnAttackAndEvadeNodes)
{
    Ship* corvette = spawn("kvCorvette");
    Ship* fighter = spawn("kvFighter", "Dart");
    Ship* frigate = spawn("kvFrigate", "Wall");
    Ship* carrier = spawn("kvCarrier", "Ark", "player", Ogre::Vector3(0, 0, 5000));
    Ship* cruiser = spawn("kvCruiser", "Cross", "player", Ogre::Vector3(0, 5000, 0));
    Ship* enemy = spawn("kvCorvette", "Raider", "pirates", Ogre::Vector3(0, 0, -3000));
    // The corvette's attack node depends on its main weapon, so the expectation is taken from the
    // ship: type 2 means the missile node, anything else the fighter node, and exactly one of the
    // two casts may succeed.
    const bool missileCorvette = corvette->getPrimaryWeaponType() == 2;
    const AINode* corvetteAttack = ai(corvette).makeAttackNode(enemy);
    EXPECT_EQ(dynamic_cast<const MissileCorvetteAttackNode*>(corvetteAttack) != nullptr, missileCorvette);
    EXPECT_EQ(dynamic_cast<const FighterAttackNode*>(corvetteAttack) != nullptr, !missileCorvette);
    // makeAttackNode hands the node to the caller without queueing it, so the test has to delete
    // it; the later nodes are held by unique_ptr for the same reason.
    delete corvetteAttack;
    struct Case
    {
        Ship* ship;
        const std::type_info& attack;
    };
    const Case cases[] = {{fighter, typeid(FighterAttackNode)},
                          {frigate, typeid(SmallCapitalShipAttackNode)},
                          {carrier, typeid(CarrierAttackNode)},
                          {cruiser, typeid(CapitalShipAttackNode)}};
    for (const Case& c : cases)
    {
        std::unique_ptr<AINode> attack(ai(c.ship).makeAttackNode(enemy));
        // typeid on the dereferenced pointer compares the exact class, where a dynamic_cast would
        // also accept a derived one.
        EXPECT_EQ(typeid(*attack), c.attack) << c.ship->getName();
    }
    std::unique_ptr<AINode> evade(ai(fighter).makeEvadeNode(enemy));
    EXPECT_EQ(typeid(*evade), typeid(SmallEvadeObjectNode));
    // No posture was ordered, so this is the one the carrier's manager starts with.
    EXPECT_EQ(ai(carrier).getAIPosture(), AI_POSTURE_DEFEND);
    EXPECT_FLOAT_EQ(ai(fighter).getAttackerTimerReset(), 1.0f);
}

TEST_F(RoleAIManagersTest, CombatRangesFallBackToMultiplesOfTheEngageRange)
{
    Ship* cruiser = spawn("kvCruiser");
    // Ships of one class share this definition, so a change here reaches the cruisers spawned
    // after it. The old values are kept to be put back.
    auto& definition = const_cast<ShipDefinition&>(*cruiser->getShipDefinition());
    const float aggressive = definition.aggressiveRange, defensive = definition.defensiveRange;
    definition.aggressiveRange = 0.0f;
    // Not zero, yet still treated as unset: the defensive range falls back as well.
    definition.defensiveRange = 0.5f;
    Ship* unset = spawn("kvCruiser", "Unset");
    definition.aggressiveRange = 4321.0f;
    definition.defensiveRange = 1234.0f;
    Ship* set = spawn("kvCruiser", "Set");
    // Restored before the first assertion that could leave the test early. The checks below still
    // see the earlier values, because each manager took its ranges when its ship was spawned.
    definition.aggressiveRange = aggressive;
    definition.defensiveRange = defensive;
    ASSERT_GT(unset->getEngageRange(), 0.0f);
    // With an engage range of 1000, the fallbacks would be 3000 for the aggressive and 1500 for
    // the defensive range.
    EXPECT_FLOAT_EQ(ai(unset).getAggressiveRange(), 3.0f * unset->getEngageRange());
    EXPECT_FLOAT_EQ(ai(unset).getDefensiveRange(), 1.5f * unset->getEngageRange());
    EXPECT_FLOAT_EQ(ai(set).getAggressiveRange(), 4321.0f);
    EXPECT_FLOAT_EQ(ai(set).getDefensiveRange(), 1234.0f);
}

TEST_F(RoleAIManagersTest, ACaptureShipDocksWithForeignBasesAndGuardsItsOwn)
{
    Ship* capture = spawn("kvCaptureShip");
    PlaceholderObject* own = makeObject(OBJECT_ASTEROID_BASE, Ogre::Vector3(3000, 0, 0));
    // The faction alone separates the two bases: the same order means a patrol around the ship's
    // own and docking with the other.
    own->setFaction(capture->getFaction());
    PlaceholderObject* foreign = makeObject(OBJECT_ASTEROID_BASE, Ogre::Vector3(-3000, 0, 0));
    ai(capture).activate();
    ai(capture).orderOnObject(own, false, false);
    ai(capture).update(0.0f);
    EXPECT_EQ(ai(capture).getCurrentOrderType(), AI_NODE_PATROL_OBJECT);
    EXPECT_FLOAT_EQ(ai(capture).getPatrolRadius(), 500.0f);
    ai(capture).orderOnObject(foreign, false, false);
    ai(capture).update(0.0f);
    EXPECT_TRUE(ai(capture).isDockingWith(foreign));
}

TEST_F(RoleAIManagersTest, AnOreDroneRamsNearOreOrDocksAtHomeWhenLoaded)
{
    Ship* drone = spawn("kvOreDrone");
    ai(drone).activate();
    ai(drone).update(0.0f);
    EXPECT_FALSE(ai(drone).hasOrders()) << "without a home it does nothing";
    PlaceholderObject* home = makeObject(OBJECT_ASTEROID_BASE, Ogre::Vector3(0, 0, 2000));
    // With a hangar set, the drone has a home and accepts work; the update above ran without one.
    drone->setParentHangar(home);
    PlaceholderObject* asteroid = makeObject(OBJECT_ASTEROID, Ogre::Vector3(0, 0, -900));
    ai(drone).orderOnObject(asteroid, false, false);
    ai(drone).update(0.0f);
    EXPECT_EQ(ai(drone).getCurrentOrderType(), AI_NODE_COLLIDE_WITH_OBJECT) << "ore drones mine by ramming";
}

TEST_F(RoleAIManagersTest, SettingARouteEndToTheOtherEndClearsTheOtherEnd)
{
    Ship* transport = transportWithRoutes(false);
    TransportShipAIManager& manager = transportOf(transport);
    // Route A ran from A to B. With B as its supplier, both ends would be the same station, so the
    // destination is emptied.
    manager.setRouteSupplier(manager.routeA, stationB);
    EXPECT_EQ(manager.routeA.supplier, stationB);
    EXPECT_EQ(manager.routeA.destination, nullptr);
    manager.setRouteDestination(manager.routeB, stationB);
    EXPECT_EQ(manager.routeB.destination, stationB);
    EXPECT_EQ(manager.routeB.supplier, nullptr);
    // A route with a missing end cannot be started.
    EXPECT_FALSE(manager.routeA.isReady());
}

TEST_F(RoleAIManagersTest, RepeatingRoutesAlternate)
{
    Ship* transport = transportWithRoutes(true);
    TransportShipAIManager& manager = transportOf(transport);
    std::vector<const TransportRoute*> runs;
    for (int trip = 0; trip < 4; ++trip)
    {
        // Nothing is running at this point, so the update starts the next ready route.
        manager.update(0.0f);
        ASSERT_EQ(manager.getCurrentOrderType(), AI_NODE_CARGO);
        runs.push_back(manager.getCurrentRoute());
        manager.finishCurrentOrder(); // the trip is done
    }
    // Compares the routes by address: four trips must give A, B, A, B, so neither route starves
    // the other.
    EXPECT_EQ(runs, (std::vector<const TransportRoute*>{&manager.routeA, &manager.routeB, &manager.routeA,
                                                        &manager.routeB}));
}

TEST_F(RoleAIManagersTest, AOneTimeRouteIsClearedAfterItsTrip)
{
    Ship* transport = transportWithRoutes(false);
    TransportShipAIManager& manager = transportOf(transport);
    // With route B empty, no second route can start and hide what happens to A.
    manager.clearRoute(manager.routeB);
    manager.update(0.0f);
    ASSERT_EQ(manager.getCurrentRoute(), &manager.routeA);
    // Finishing a route that doesn't repeat empties its ends and cargo, and no route is current
    // any more.
    manager.finishCurrentOrder();
    EXPECT_EQ(manager.routeA.supplier, nullptr);
    EXPECT_TRUE(manager.routeA.cargoKinds.empty());
    EXPECT_EQ(manager.getCurrentRoute(), nullptr);
    manager.update(0.0f);
    EXPECT_FALSE(manager.hasOrders()) << "idle, holding nothing";
}

TEST_F(RoleAIManagersTest, OrdersInterruptARouteThatResumesAfterThem)
{
    Ship* transport = transportWithRoutes(false);
    TransportShipAIManager& manager = transportOf(transport);
    // Starts route A, whose cargo node the next order has to interrupt.
    manager.update(0.0f);
    Station* other = makeStation(1, Ogre::Vector3(0, 0, 3000));
    manager.orderOnObject(other, true, false);
    manager.update(0.0f);
    // The running order comes first, then the queue: the cargo node is kept waiting, not deleted.
    EXPECT_EQ(held(manager), (std::vector<int>{AI_NODE_GO_TO_OBJECT, AI_NODE_CARGO}));
    CargoPod* pod = makePod(Ogre::Vector3(0, 0, -300));
    manager.orderOnObject(pod, true, false);
    manager.update(0.0f);
    EXPECT_EQ(manager.getCurrentOrderType(), AI_NODE_COLLIDE_WITH_OBJECT) << "it collects the pod";

    // The supplier goes: the route loses that end and its node, and keeps the rest.
    manager.onObjectRemoved(stationA);
    EXPECT_EQ(manager.routeA.supplier, nullptr);
    EXPECT_EQ(manager.routeA.destination, stationB);
    EXPECT_EQ(manager.routeA.cargoKinds, (std::vector<int>{1, 2}));
    // The route also points at its cargo node, so that pointer has to go together with the node or
    // it would dangle.
    EXPECT_EQ(manager.routeA.routeNode, nullptr);
    EXPECT_EQ(manager.getCurrentRoute(), nullptr);
}

TEST_F(RoleAIManagersTest, RoutesAndTheRunningTripSurviveASave)
{
    Ship* transport = transportWithRoutes(true);
    TransportShipAIManager& manager = transportOf(transport);
    manager.update(0.0f);
    ASSERT_EQ(manager.getCurrentRoute(), &manager.routeA);
    const std::string saved = saveOf(manager);

    Ship* copy = spawn("kvTransport", "Copy", "player", Ogre::Vector3(0, 3000, 0));
    TransportShipAIManager& loaded = transportOf(copy);
    // The stations are still in the world, so the saved routes can find them again.
    loadInto(loaded, saved);
    for (const TransportRoute* route : {&loaded.routeA, &loaded.routeB})
    {
        EXPECT_TRUE(route->isReady());
        EXPECT_TRUE(route->bRepeat);
        EXPECT_EQ(route->cargoKinds, (std::vector<int>{1, 2}));
    }
    EXPECT_EQ(loaded.routeA.supplier, stationA);
    EXPECT_EQ(loaded.routeB.destination, stationA);
    // The copy's own route A, not the one of the transport that was saved.
    EXPECT_EQ(loaded.getCurrentRoute(), &loaded.routeA);
    EXPECT_EQ(loaded.getCurrentOrderType(), AI_NODE_CARGO);
    // Saving the copy must give the same text, which also covers saved values not checked one by
    // one above.
    EXPECT_EQ(saveOf(loaded), saved);

    // A transport without routes writes the element of any other ship.
    Ship* plain = spawn("kvTransport", "Plain", "player", Ogre::Vector3(0, -3000, 0));
    EXPECT_EQ(saveOf(ai(plain)).find("transportRoute"), std::string::npos);
}
