// The cargo route node of a transport: fetch cargo at the supplier, deliver it at the destination.
// Kept minimal for now: it flies to the supplier, then to the destination, and finishes there; the
// loading and unloading of pods comes with the cargo nodes' own code.
#pragma once
#include <vector>

#include "ai/AINode.h"

class TransportShipNode : public AINode
{
public:
    TransportShipNode(PhysicalObject* supplier, PhysicalObject* destination, WorldManager* world, Ship* ship);
    bool update(float dt) override;
    std::string getDescription() const override;
    // The route's ends: orders on either end are the route's business, so the node targets neither.
    PhysicalObject* getTargetObject() const override { return nullptr; }
    // Which route of its manager the node runs ("A" or "B"), so that a loaded transport resumes it.
    void setRouteKey(const std::string& key) { routeKey = key; }
    const std::string& getRouteKey() const { return routeKey; }
    void saveXml(std::ostream& out, bool bActive) const override;
    void loadXml(rapidxml::xml_node<char>* element) override;

    void setSupplier(PhysicalObject* object) { supplier = object; }
    void setDestination(PhysicalObject* object) { destination = object; }
    void setCargo(const std::vector<int>& kinds) { cargoKinds = kinds; }
    PhysicalObject* getSupplier() const { return supplier; }
    PhysicalObject* getDestination() const { return destination; }
    const std::vector<int>& getCargo() const { return cargoKinds; }
    int getStage() const { return stage; }

private:
    PhysicalObject* supplier;
    PhysicalObject* destination;
    std::vector<int> cargoKinds;
    int stage = 0; // 0 fetching, 1 delivering
    std::string routeKey;
};
