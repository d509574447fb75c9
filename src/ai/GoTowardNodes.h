// The nodes that fly a ship under throttle to a point: the go-toward step, the plain go-to order and
// the route. Kept minimal for now: plain steering, without obstacle avoidance or gravity-drive hops.
#pragma once
#include <deque>
#include <vector>

#include "ai/AINode.h"

class GoTowardPositionNode : public AINode
{
public:
    GoTowardPositionNode(const Ogre::Vector3& destination, WorldManager* world, Ship* ship,
                         int aiNodeType = AI_NODE_GO_TOWARD_POSITION);
    bool update(float dt) override;
    std::string getDescription() const override;
    void saveXml(std::ostream& out, bool bActive) const override;
    void loadXml(rapidxml::xml_node<char>* element) override;

    const Ogre::Vector3& getDestination() const { return destination; }
    void setDestination(const Ogre::Vector3& value) { destination = value; }
    float getArrivalDistance() const { return arrivalDistance; }
    void setArrivalDistance(float value) { arrivalDistance = value; }
    float getGoSpeed() const { return goSpeed; }
    void setGoSpeed(float value) { goSpeed = value; }
    bool hasLongRangeHop() const { return bLongRangeHop; }
    void setLongRangeHop(bool value) { bLongRangeHop = value; }

protected:
    // One steering step toward destination + appendPosition; true on arrival.
    bool moveUpdate();
    // The save keys of the go-toward step, for subclasses that add their own after them.
    void writeGoTowardXml(std::ostream& out) const;

    Ogre::Vector3 destination;
    Ogre::Vector3 appendPosition = Ogre::Vector3::ZERO;
    float arrivalDistance;
    float goSpeed;
    bool bLongRangeHop = false;
};

class GoToPositionNode : public GoTowardPositionNode
{
public:
    GoToPositionNode(const Ogre::Vector3& position, WorldManager* world, Ship* ship);
    void start() override;
    std::string getDescription() const override;
    bool allowsIdleBehaviour() const override { return !bDirectCommand; }
};

class GoToPositionsNode : public AINode
{
public:
    GoToPositionsNode(std::vector<Ogre::Vector3> route, WorldManager* world, Ship* ship);
    bool update(float dt) override;
    void start() override;
    std::string getDescription() const override;
    bool allowsIdleBehaviour() const override { return !bDirectCommand; }
    // The route's points go into the save under their own key, so a loaded ship keeps flying it.
    void saveXml(std::ostream& out, bool bActive) const override;
    void loadXml(rapidxml::xml_node<char>* element) override;

    // The points still ahead, the next first.
    std::vector<Ogre::Vector3> getRoute() const { return {route.begin(), route.end()}; }

    static constexpr const char* ROUTE_KEY = "routePosition";

private:
    std::deque<Ogre::Vector3> route;
};
