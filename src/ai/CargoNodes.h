// The cargo nodes of a transport: a route node fetches the wanted kinds of cargo at the supplier (a
// transfer platform, or the transport itself for "Ship's cargo") in pods of 1000 units, then delivers
// every pod it carries at the destination. While working they keep the ship's status line.
#pragma once
#include <functional>
#include <vector>

#include "ai/AINode.h"

class CargoPod;
class GoToObjectNode;
class IdleNode;
class PodDock;
class TurnToPositionNode;

// Where a fetching transport's pods come from: asked for (supplier, kind, amount), it launches a pod
// from the supplier and answers it, or none when the supplier has nothing to give. The game's source
// is the transfer platform's pod launch; tests put their own in.
using CargoPodSource = std::function<CargoPod*(PhysicalObject* supplier, int kind, int amount)>;
// An empty function restores the game's own source.
void setCargoPodSource(CargoPodSource source);

class GetCargoFromObjectNode : public AINode
{
public:
    GetCargoFromObjectNode(WorldManager* world, Ship* ship, PhysicalObject* supplier);
    ~GetCargoFromObjectNode() override;
    bool update(float dt) override;
    void start() override;

    void setSupplier(PhysicalObject* object);
    void setCargo(const std::vector<int>& kinds);
    PhysicalObject* getSupplier() const { return supplier; }
    const std::vector<int>& getCargo() const { return cargoKinds; }
    int getStage() const { return stage; }
    float getWaitTimer() const { return waitTimer; }

    // The load of one requested pod.
    static constexpr int POD_AMOUNT = 1000;
    // Seconds between checks of the ship's own cargo, and after a supplier had nothing to give.
    static constexpr float OWN_CARGO_CHECK = 5.0f;
    static constexpr float NO_POD_WAIT = 2.0f;

private:
    void sortDockedPods();
    void dropUnwantedPods();
    // Keeps the docked pods the trip wants, crossing one entry of the list off for each, and launches
    // the others.
    void checkDockedPods(std::vector<int>& kinds);
    // True when no kind is left to ask for.
    bool requestNextPod();

    GoToObjectNode* goToNode;
    TurnToPositionNode* aimNode; // kept for the node's shape; fetching does not turn
    IdleNode* idleNode;
    PhysicalObject* supplier;
    std::vector<int> cargoKinds;
    // The kinds of the pods requested on this trip: they are wanted aboard though their entries are gone.
    std::vector<int> fetchedKinds;
    int stage = 0;
    float waitTimer = 0.0f;
};

class DeliverCargoNode : public AINode
{
public:
    DeliverCargoNode(WorldManager* world, Ship* ship, PhysicalObject* destination);
    ~DeliverCargoNode() override;
    bool update(float dt) override;
    void start() override;

    void setDestination(PhysicalObject* object);
    PhysicalObject* getDestination() const { return destination; }
    int getStage() const { return stage; }
    float getWaitTimer() const { return waitTimer; }

    // Seconds between two launched pods.
    static constexpr float RELEASE_INTERVAL = 5.0f;

private:
    // Launches the next pod toward the destination; true when nothing is left to deliver.
    bool releaseNextPod();
    bool carriesPodOf(int kind) const;

    GoToObjectNode* goToNode;
    TurnToPositionNode* aimNode;
    IdleNode* idleNode;
    PhysicalObject* destination;
    int stage = 0;
    float waitTimer = 0.0f;
};

class TransportShipNode : public AINode
{
public:
    TransportShipNode(PhysicalObject* supplier, PhysicalObject* destination, WorldManager* world, Ship* ship);
    ~TransportShipNode() override;
    bool update(float dt) override;
    void start() override;
    // The route's ends: orders on either end are the route's business, so the node targets neither.
    PhysicalObject* getTargetObject() const override { return nullptr; }
    // Which route of its manager the node runs ("A" or "B"), so that a loaded transport resumes it.
    void setRouteKey(const std::string& key) { routeKey = key; }
    const std::string& getRouteKey() const { return routeKey; }
    void saveXml(std::ostream& out, bool bActive) const override;
    void loadXml(rapidxml::xml_node<char>* element) override;

    void setSupplier(PhysicalObject* object);
    void setDestination(PhysicalObject* object);
    void setCargo(const std::vector<int>& kinds);
    PhysicalObject* getSupplier() const;
    PhysicalObject* getDestination() const;
    const std::vector<int>& getCargo() const;
    int getStage() const { return stage; }
    const GetCargoFromObjectNode& getFetchNode() const { return *getCargoNode; }
    const DeliverCargoNode& getDeliverNode() const { return *deliverNode; }

private:
    GetCargoFromObjectNode* getCargoNode;
    DeliverCargoNode* deliverNode;
    int stage = 0; // 0 fetching, 1 delivering
    std::string routeKey;
};
