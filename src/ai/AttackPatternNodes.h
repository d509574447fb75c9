// The manoeuvres of an attack: each flies the ship against one target and pulls its primary trigger
// while the guns bear. An attack node owns a few of them and runs one at a time; they are never
// started or stopped themselves, only prepared (setupRange) and put back to their first step.
#pragma once
#include "ai/ObjectApproachNodes.h"
#include "ai/TurnNodes.h"

class PatrolObjectNode;

// Flies to the target and, once within the ship's engage range, steers for the lead point and
// fires while aimed at it.
class CombatGoToObjectNode : public GoToObjectNode
{
public:
    CombatGoToObjectNode(PhysicalObject* target, WorldManager* world, Ship* ship);
    bool update(float dt) override;
    // The distance to the target at the last update (or refresh).
    float getDistance() const { return distance; }
    // Measures the distance now and hands it to the ship as its target distance.
    float refreshDistance();

private:
    float distance = 0.0f;
};

class AttackPatternNode : public AINode
{
public:
    AttackPatternNode(PhysicalObject* target, WorldManager* world, Ship* ship);
    ~AttackPatternNode() override;

    bool update(float dt) override;
    std::string getDescription() const override;
    void loadXml(rapidxml::xml_node<char>* element) override;
    virtual void setupRange();
    // Primary trigger on while the aim node bears on its point.
    virtual void fireWhenAimed();
    void savePatternXml(std::ostream& out) const;

    float getGoToDistance() const { return attackGoToNode->getDistance(); }
    // Measures the distance to the target afresh, whichever node the pattern steered by this frame.
    void refreshGoToDistance() { attackGoToNode->refreshDistance(); }
    int getStage() const { return stage; }
    // Back to the first step, as when the attack stops.
    virtual void resetStage() { stage = 0; }

    // The ranges and speeds the patterns fly by.
    float engageRange() const;
    float closeRange() const;
    float cruiseSpeed() const;

protected:
    // The keys after "stage" in the pattern's save element.
    virtual void writePatternKeys(std::ostream&) const {}
    virtual int savedStage() const { return stage; }
    // Sets a go-toward node's speed and the ship's throttle with it.
    void setSpeed(GoTowardPositionNode* node, float speed);
    // Refreshes the lead point, turns the nose onto it and answers whether the guns bear.
    bool aimAtLeadPoint();
    float distanceToTarget() const;
    // The ship's target distance, as the ship itself measures it on targeting.
    void writeTargetDistance();

    PhysicalObject* target;
    CombatGoToObjectNode* attackGoToNode;
    TurnToPositionNode* aimNode;
    int stage = 0;
};

class StopAndGoPatternNode : public AttackPatternNode
{
public:
    using AttackPatternNode::AttackPatternNode;
    bool update(float dt) override;
};

class FlankPatternNode : public AttackPatternNode
{
public:
    FlankPatternNode(PhysicalObject* target, WorldManager* world, Ship* ship);
    ~FlankPatternNode() override;
    bool update(float dt) override;
    void loadXml(rapidxml::xml_node<char>* element) override;
    void resetStage() override;

    int getFlankStage() const { return flankStage; }
    const Ogre::Vector3& getFlankPosition() const { return flankPosition; }
    // The world point the flank run heads for at its last step.
    Ogre::Vector3 getFlankPoint() const { return flankNode->getFinalDestination(); }
    float getTimer() const { return timer; }

protected:
    void writePatternKeys(std::ostream& out) const override;
    int savedStage() const override { return flankStage; }

private:
    void chooseFlankPosition();
    Ogre::Vector3 flankPointInWorld() const;

    float timer = 0.0f;
    int flankStage = 0;
    GoToObjectNode* approachNode;
    GoToPositionNode* flankNode;
    Ogre::Vector3 flankPosition = Ogre::Vector3::ZERO;
};

class CarrierPatternNode : public AttackPatternNode
{
public:
    CarrierPatternNode(PhysicalObject* target, WorldManager* world, Ship* ship);
    ~CarrierPatternNode() override;
    bool update(float dt) override;
    void setupRange() override;

private:
    GoToObjectNode* standOffNode;
};

class MissilePatrolPatternNode : public AttackPatternNode
{
public:
    MissilePatrolPatternNode(PhysicalObject* target, WorldManager* world, Ship* ship);
    ~MissilePatrolPatternNode() override;
    bool update(float dt) override;

private:
    PatrolObjectNode* patrolNode;
};

class ChargePatternNode : public AttackPatternNode
{
public:
    ChargePatternNode(PhysicalObject* target, WorldManager* world, Ship* ship);
    ~ChargePatternNode() override;
    bool update(float dt) override;
    void setupRange() override;
    void loadXml(rapidxml::xml_node<char>* element) override;
    float getTimer() const { return timer; }

protected:
    void writePatternKeys(std::ostream& out) const override;

private:
    void setUpBreakAway();

    GoTowardPositionNode* breakNode;
    // Where the break-away heads, beside the target.
    Ogre::Vector3 breakOffset = Ogre::Vector3::ZERO;
    bool bRollChance;
    float timer = 10.0f;
};

class SmartThrustOrbitPatternNode : public AttackPatternNode
{
public:
    using AttackPatternNode::AttackPatternNode;
    bool update(float dt) override;
    void setupRange() override;
    void loadXml(rapidxml::xml_node<char>* element) override;
    int getRandomThrust() const { return randomThrust; }

protected:
    void writePatternKeys(std::ostream& out) const override;

private:
    int randomThrust = 0;
};

class TailPatternNode : public AttackPatternNode
{
public:
    TailPatternNode(PhysicalObject* target, WorldManager* world, Ship* ship);
    ~TailPatternNode() override;
    bool update(float dt) override;
    void setupRange() override;
    void loadXml(rapidxml::xml_node<char>* element) override;
    float getTimer() const { return timer; }
    const Ogre::Vector3& getBehindPosition() const { return behindPosition; }
    // The world point the run-in heads for at its last step.
    Ogre::Vector3 getBehindPoint() const { return behindNode->getFinalDestination(); }

protected:
    void writePatternKeys(std::ostream& out) const override;

private:
    GoTowardPositionNode* behindNode;
    Ogre::Vector3 behindPosition = Ogre::Vector3::ZERO;
    float timer = 10.0f;
};

class RipostePatternNode : public AttackPatternNode
{
public:
    RipostePatternNode(PhysicalObject* target, WorldManager* world, Ship* ship);
    bool update(float dt) override;
    float getTimer() const { return timer; }

private:
    float timer;
};
