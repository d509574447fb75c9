// The attack order and its role variants. Kept minimal for now: the ship targets the object and
// closes to its engage range facing it; the attack patterns come with the attack nodes' own code.
#pragma once
#include "ai/AINode.h"

class AttackNode : public AINode
{
public:
    AttackNode(PhysicalObject* target, WorldManager* world, Ship* ship);
    void start() override;
    bool update(float dt) override;
    std::string getDescription() const override;
    PhysicalObject* getTargetObject() const override { return target; }
    bool isAttackNode() const override { return true; }
    void saveXml(std::ostream& out, bool bActive) const override;

protected:
    PhysicalObject* target;
};

class CapitalShipAttackNode : public AttackNode
{
public:
    using AttackNode::AttackNode;
};

class SmallCapitalShipAttackNode : public AttackNode
{
public:
    using AttackNode::AttackNode;
};

class CarrierAttackNode : public AttackNode
{
public:
    using AttackNode::AttackNode;
};

class FighterAttackNode : public AttackNode
{
public:
    using AttackNode::AttackNode;
};

class MissileCorvetteAttackNode : public AttackNode
{
public:
    using AttackNode::AttackNode;
};
