// A behaviour of a computer-driven ship: started once, updated every frame until it reports that it
// has finished, then stopped. The ship's AI manager owns the nodes it runs and queues; a node that
// runs further nodes of its own owns those.
#pragma once
#include <iosfwd>
#include <string>

#include <OgreVector.h>

class PhysicalObject;
class Ship;
class WorldManager;
namespace rapidxml { template <class Ch> class xml_node; }

// The kind of a node; also the save code "aiNodeType" and the answer of getCurrentOrderType.
enum AINodeType
{
    AI_NODE_IDLE = 0,
    AI_NODE_WAIT = 1,
    AI_NODE_HOLD_POSITION = 2,
    AI_NODE_TURN_TO_POSITION = 3,
    AI_NODE_TURN_TO_OBJECT = 4,
    AI_NODE_GO_TOWARD_POSITION = 5,
    AI_NODE_GO_TO_POSITION = 6,
    AI_NODE_GO_TO_POSITIONS = 7,
    AI_NODE_THRUST_TO_POSITION = 8,
    AI_NODE_MOVE_AWAY_FROM_OBJECT = 9,
    AI_NODE_EVADE_OBJECT = 10,
    AI_NODE_GO_TO_OBJECT = 11,
    AI_NODE_COLLIDE_WITH_OBJECT = 12,
    AI_NODE_DOCK_WITH_OBJECT = 13,
    AI_NODE_ENTER_GATE = 14,
    AI_NODE_GRAVITY_DRIVE = 15,
    AI_NODE_TRAVEL_TO_POSITION = 16,
    AI_NODE_TRAVEL_TO_OBJECT = 17,
    AI_NODE_ALIGN_WITH_OBJECT = 18,
    AI_NODE_FOLLOW = 19,
    AI_NODE_FORMATION_FOLLOW = 20,
    AI_NODE_PATROL_POSITION = 21,
    AI_NODE_PATROL_OBJECT = 22,
    AI_NODE_ATTACK_PATTERN = 23,
    AI_NODE_ATTACK = 24,
    AI_NODE_CARGO = 25,
    AI_NODE_RETREAT = 26,
    AI_NODE_RETURN_TO_NEUTRAL = 27,
    AI_NODE_NONE = 28
};

// Mission scripts name orders by words; the words have no entry for "collide with object" (12), so
// from "dock_with_object" on a word's position in the table is one below its node type.
int aiNodeTypeFromWord(const std::string& word); // AI_NODE_NONE for a word outside the table
std::string aiWordOfNodeType(int type);          // empty for 12 and for codes without a word

class AINode
{
public:
    AINode(WorldManager* world, Ship* ship, int aiNodeType);
    virtual ~AINode() = default;
    AINode(const AINode&) = delete;
    AINode& operator=(const AINode&) = delete;

    // True once the node has done its job; the base never finishes by itself.
    virtual bool update(float dt);
    // May run again on the same node after an interruption: it resumes.
    virtual void start();
    virtual void stop();
    // Counts repeated contacts; the fifteenth repeat in a row hands the object to the ship's bump handler.
    virtual void onCollision(PhysicalObject* object);
    virtual std::string getDescription() const;
    virtual PhysicalObject* getTargetObject() const;
    virtual bool allowsIdleBehaviour() const;
    virtual bool isAttackNode() const;
    virtual void saveXml(std::ostream& out, bool bActive) const;
    virtual void loadXml(rapidxml::xml_node<char>* element);

    int getType() const { return aiNodeType; }
    void setDirectCommand(bool value) { bDirectCommand = value; }
    bool isDirectCommand() const { return bDirectCommand; }
    void setPreserveTarget(bool value) { bPreserveTarget = value; }
    bool isPreserveTarget() const { return bPreserveTarget; }
    bool isActive() const { return bActive; }
    bool isPersistent() const { return bPersistent; }
    bool isTemporary() const { return bTemporary; }
    void setInterrupted() { bInterrupted = true; }
    bool isInterrupted() const { return bInterrupted; }
    void resetBumps();
    int getBumpCount() const { return bumpCount; }
    const PhysicalObject* getLastBumped() const { return lastBumped; }
    void releaseShipTarget();
    bool isTargeting(const PhysicalObject* object) const;
    void writeBaseXml(std::ostream& out, bool bActive) const;
    void readBaseXml(rapidxml::xml_node<char>* element);
    // The closing tag that matches writeBaseXml.
    static void writeEndXml(std::ostream& out, bool bActive);

    // Where the repeated-contact count goes while the debug overlay shows; null (the default) writes
    // nothing, so normal play never touches the overlay.
    static void setDebugLine(std::string* line) { debugLine = line; }

    // Contacts with the same object in a row that make the ship back off.
    static constexpr int BUMPS_TO_BACK_OFF = 15;

protected:
    WorldManager* world;
    Ship* ship;
    float dt = 0.0f;
    int aiNodeType;
    bool bDirectCommand = false;
    bool bPreserveTarget = false;
    bool bActive = false;
    bool bAllowsIdle = false;
    bool bPersistent = false;
    bool bTemporary = false;
    int bumpCount = 0;
    PhysicalObject* lastBumped = nullptr; // compared by identity only, never dereferenced
    bool bInterrupted = false;

private:
    static std::string* debugLine;
};
