// The role managers outside the combat family: ore drones, capture ships and transports; and the one
// header that brings every role manager in, for the ship that picks one by its class.
#pragma once
#include <string>
#include <vector>

#include "ai/CombatShipAIManager.h"
#include "ai/ShipAIManager.h"

class TransportShipNode;

// Mines by ramming ore asteroids and brings full ore docks home.
class OreDroneAIManager : public ShipAIManager
{
public:
    using ShipAIManager::ShipAIManager;
    AINode* orderOnAsteroid(PhysicalObject* object) override;
    void idleBehaviour() override;

    // Ore asteroids farther than this are left alone.
    static constexpr float MINING_RANGE = 1000.0f;
};

// Docks with foreign asteroid bases (to capture them) and guards its own.
class CaptureShipAIManager : public ShipAIManager
{
public:
    using ShipAIManager::ShipAIManager;
    AINode* orderOnAsteroidBase(PhysicalObject* object) override;
};

// One of a transport's two cargo routes.
struct TransportRoute
{
    PhysicalObject* supplier = nullptr;
    PhysicalObject* destination = nullptr;
    bool bRepeat = false; // written directly by the tactical map's transport panel
    std::vector<int> cargoKinds;
    TransportShipNode* routeNode = nullptr;

    bool isReady() const { return supplier && destination && !cargoKinds.empty(); }
};

// Runs two cargo routes set up on the tactical map; has no idle behaviour.
class TransportShipAIManager : public ShipAIManager
{
public:
    using ShipAIManager::ShipAIManager;

    void update(float dt) override;
    void finishCurrent() override;
    bool startNext() override;
    void updateTimers() override;
    void onObjectRemoved(PhysicalObject* object) override;
    AINode* orderOnObject(PhysicalObject* object, bool bDirectCommand, bool bQueue) override;
    void saveXml(std::ostream& file) const override;
    void loadXml(rapidxml::xml_node<char>* shipElement) override;

    void clearRoute(TransportRoute& route);
    void setRouteSupplier(TransportRoute& route, PhysicalObject* object);
    void setRouteDestination(TransportRoute& route, PhysicalObject* object);
    void setRouteCargo(TransportRoute& route, const std::vector<int>& kinds);
    // Launches the loaded pod of the pod dock holding that resource.
    void releaseCargoPod(int resourceType, bool bSendToTarget);
    const TransportRoute* getCurrentRoute() const { return currentRoute; }
    float getRouteTimer() const { return routeTimer; }

    TransportRoute routeA;
    TransportRoute routeB;

protected:
    AINode* restoreRoleNode(int aiNodeType, rapidxml::xml_node<char>* element) override;
    void deleteNode(AINode* node) override;

private:
    void startRoute(TransportRoute& route);
    void checkRoutes();
    void routeFinished(TransportRoute& route);
    AINode* transportGoTo(PhysicalObject* object);
    void forgetRouteObject(PhysicalObject* object);
    // Takes the route's node out of the running slot or the queue and deletes it.
    void removeRouteNode(TransportRoute& route);
    TransportRoute* routeByKey(const std::string& key);
    void saveRoute(std::ostream& file, const TransportRoute& route, const char* tag) const;
    void loadRoute(rapidxml::xml_node<char>* element, TransportRoute& route);

    TransportRoute* currentRoute = nullptr;
    float routeTimer = 0.0f;
};
