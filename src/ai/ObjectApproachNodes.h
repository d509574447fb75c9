// The nodes that fly a ship to another object rather than to a fixed point: go to (re-aiming at a
// moving object every frame), collide (ram on an intercept course: ore drones mine this way), dock in
// stages, fly through an open gate, make one gravity-drive jump, and retreat to the nearest own base.
#pragma once
#include "ai/GoTowardNodes.h"

class Gate;

class GoToObjectNode : public GoTowardPositionNode
{
public:
    GoToObjectNode(PhysicalObject* object, WorldManager* world, Ship* ship, int aiNodeType = AI_NODE_GO_TO_OBJECT);
    bool update(float dt) override;
    void start() override;
    std::string getDescription() const override;
    PhysicalObject* getTargetObject() const override { return object; }
    bool allowsIdleBehaviour() const override { return !bDirectCommand; }
    void saveXml(std::ostream& out, bool bActive) const override;
    // The object itself is no obstacle on the way to it.
    bool shouldAvoid(PhysicalObject* other) override;
    // A long trip goes to the gravity drive toward the object itself.
    void longRangeHop() override;
    // Keeps pace with a quick object: faster than it along its fastest axis. The speed found stays
    // the node's speed until the rule runs again.
    void moveUpdate() override;

    // Re-aims at the object and runs one go-toward step; true on arrival.
    virtual bool refreshDestination();
    // The object to reach becomes the ship's target too.
    void setTarget(PhysicalObject* target);
    // Measures the distance to the object and hands it to the ship as its target distance.
    float refreshDistance();
    float getSpeedFactor() const { return speedFactor; }

protected:
    // The key the object's name is saved under.
    virtual const char* objectKey() const { return "goToObject"; }
    virtual void writeOwnXml(std::ostream&) const {}
    // Turns the nose toward the point through the go-toward turn node without flying; true once aligned.
    bool faceToward(const Ogre::Vector3& point);

    PhysicalObject* object;
    float speedFactor = 1.25f;
};

// Rams the object on an intercept course; never arrives by distance. An ore drone is done once one of
// its ore docks holds a load; a pod being picked up ends the order by leaving the world.
class CollideWithObjectNode : public GoToObjectNode
{
public:
    CollideWithObjectNode(PhysicalObject* object, WorldManager* world, Ship* ship);
    bool update(float dt) override;
    bool refreshDestination() override;
    std::string getDescription() const override;
    bool allowsIdleBehaviour() const override { return false; }

    // The longest lead the intercept point takes on the object's motion.
    static constexpr float MAX_LEAD_SECONDS = 5.0f;

protected:
    const char* objectKey() const override { return "collideObject"; }
    // Where the object will be when the ship gets there, at the ship's present closing speed.
    Ogre::Vector3 interceptPoint();
};

// Approaches in stages: ask the target whether it takes the ship (a refusal ends the order), wait at
// two target radii for a free bay (asking every 2 s), fly to a point in front of the bay, face the bay
// and fly in. The target completes the docking when the ship touches its docking volume.
class DockWithObjectNode : public GoToObjectNode
{
public:
    DockWithObjectNode(PhysicalObject* object, WorldManager* world, Ship* ship);
    bool update(float dt) override;
    void start() override;
    void stop() override;
    std::string getDescription() const override;
    bool allowsIdleBehaviour() const override { return bAllowsIdle; }
    // Flying into the bay, the target is no obstacle.
    bool shouldAvoid(PhysicalObject* other) override;
    void loadXml(rapidxml::xml_node<char>* element) override;

    int getStage() const { return stage; }
    float getUtilityTimer() const { return utilityTimer; }
    const Ogre::Vector3& getDockPoint() const { return dockPoint; }
    const Ogre::Vector3& getDockDirection() const { return dockDirection; }

    // Seconds between questions for a free bay.
    static constexpr float BAY_QUERY_PERIOD = 2.0f;

protected:
    const char* objectKey() const override { return "dockWithObject"; }
    void writeOwnXml(std::ostream& out) const override;

private:
    bool askForDocking();
    void waitForBay();
    void headForBayApproach();
    void faceBay();

    int stage = 0;
    float utilityTimer = 0.0f;
    Ogre::Vector3 dockPoint = Ogre::Vector3::ZERO;     // in the target's frame
    Ogre::Vector3 dockDirection = Ogre::Vector3::ZERO; // in the target's frame
};

// Flies in front of an open gate, faces it and flies through; a gate that is not open (any more)
// ends the order at once.
class EnterGateNode : public GoToObjectNode
{
public:
    EnterGateNode(PhysicalObject* gate, WorldManager* world, Ship* ship);
    bool update(float dt) override;
    void start() override;
    std::string getDescription() const override;
    // Once under way the gate itself is no obstacle.
    bool shouldAvoid(PhysicalObject* other) override;
    void loadXml(rapidxml::xml_node<char>* element) override;

    int getStage() const { return stage; }

protected:
    const char* objectKey() const override { return "gateToBeEntered"; }
    void writeOwnXml(std::ostream& out) const override;

private:
    bool isGateOpen() const;

    Gate* gate;
    int stage = 0;
};

// One gravity-drive jump toward the object: throttle up, engage the drive, ride the jump, and start
// over when the jump ends short of the object. Given only to ships that have a gravity drive.
class GravityDriveNode : public GoToObjectNode
{
public:
    GravityDriveNode(PhysicalObject* object, WorldManager* world, Ship* ship);
    // A jump in progress is stopped with the node.
    ~GravityDriveNode() override;
    bool update(float dt) override;
    void stop() override;
    void resetStage() { stage = 0; }
    // Matches the stage to the ship's drive after a load.
    void resumeAfterLoad();
    int getStage() const { return stage; }

    // Beyond this a jump that ended counts as ended short.
    static constexpr float JUMP_SHORT_DISTANCE = 1500.0f;
    // The jump has arrived within this distance of the object.
    static constexpr float JUMP_ARRIVAL = 1000.0f;
    // A jump's speed as a multiple of the ship's maximum speed.
    static constexpr float JUMP_SPEED_FACTOR = 50.0f;

private:
    int stage = 0;
};

// Sends the ship to the nearest asteroid base of its own faction; finished at once when there is none.
class RetreatNode : public AINode
{
public:
    RetreatNode(WorldManager* world, Ship* ship);
    ~RetreatNode() override;
    void start() override;
    bool update(float dt) override;
    // The home base, so that the retreat is dropped when the base leaves the world.
    PhysicalObject* getTargetObject() const override;

private:
    GoToObjectNode* goToNode = nullptr;
};
