// The attack order and its role variants. An attack node does not steer by itself: it owns a few
// manoeuvres against the target (attack patterns), runs one of them each frame, and for fighters and
// corvettes picks another whenever one completes. It never finishes by itself; the manager drops it.
#pragma once
#include <vector>

#include "ai/AINode.h"

class AttackPatternNode;

class AttackNode : public AINode
{
public:
    AttackNode(PhysicalObject* target, WorldManager* world, Ship* ship);
    ~AttackNode() override;

    bool update(float dt) override;
    void start() override;
    void stop() override;
    std::string getDescription() const override;
    PhysicalObject* getTargetObject() const override { return target; }
    bool allowsIdleBehaviour() const override;
    bool isAttackNode() const override { return true; }
    void saveXml(std::ostream& out, bool bActive) const override;
    void loadXml(rapidxml::xml_node<char>* element) override;
    // The index of the pattern to run next.
    virtual int choosePattern();

    int getAttackPattern() const { return attackPattern; }
    const std::vector<AttackPatternNode*>& getPatterns() const { return patterns; }
    AttackPatternNode* getRunningPattern() const { return patterns[static_cast<size_t>(attackPattern)]; }

protected:
    // Runs the pattern in hand; true when it completed.
    bool runPattern(int index);
    // Picks the pattern to run next; its distance to the target is current from the start.
    void choosePatternNow();

    PhysicalObject* target;
    int attackPattern = 0;
    std::vector<AttackPatternNode*> patterns;
};

class SmallCapitalShipAttackNode : public AttackNode
{
public:
    SmallCapitalShipAttackNode(PhysicalObject* target, WorldManager* world, Ship* ship);
    bool update(float dt) override;
    int choosePattern() override;
};

class CapitalShipAttackNode : public AttackNode
{
public:
    CapitalShipAttackNode(PhysicalObject* target, WorldManager* world, Ship* ship);
};

class CarrierAttackNode : public AttackNode
{
public:
    CarrierAttackNode(PhysicalObject* target, WorldManager* world, Ship* ship);
};

class FighterAttackNode : public AttackNode
{
public:
    FighterAttackNode(PhysicalObject* target, WorldManager* world, Ship* ship);
    bool update(float dt) override;
    int choosePattern() override;
};

class MissileCorvetteAttackNode : public AttackNode
{
public:
    MissileCorvetteAttackNode(PhysicalObject* target, WorldManager* world, Ship* ship);
    bool update(float dt) override;
};
