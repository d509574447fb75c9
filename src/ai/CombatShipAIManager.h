// The combat role managers: ships that look for targets while idle, answer attackers by their target
// priority list and keep attacks within the range of their posture.
#pragma once
#include "ai/ShipAIManager.h"

class CombatShipAIManager : public ShipAIManager
{
public:
    CombatShipAIManager(WorldManager* world, Ship* ship);

    void idleBehaviour() override;
    void reactToAttacker(PhysicalObject* attacker) override;
    virtual PhysicalObject* findTargetInAggressiveRange();
    virtual PhysicalObject* findTargetInDefensiveRange();

protected:
    // By the ship's target priority list first, else the nearest hostile ship within range.
    PhysicalObject* findTarget(float range) const;
    bool scanForTarget();
};

class FighterShipAIManager : public CombatShipAIManager
{
public:
    FighterShipAIManager(WorldManager* world, Ship* ship);

    AINode* makeAttackNode(PhysicalObject* object) override;
    AINode* makeEvadeNode(PhysicalObject* object) override;
    bool tryReturnToParent() override;
    void reactToAttacker(PhysicalObject* attacker) override;
    void evade(PhysicalObject* attacker) override;
    PhysicalObject* findTargetInAggressiveRange() override;

    // Fighters break off below this hull; between it and the general evasion hull they fight back.
    static constexpr float FIGHTER_EVADE_HULL = 0.45f;
};

class CorvetteShipAIManager : public CombatShipAIManager
{
public:
    using CombatShipAIManager::CombatShipAIManager;
    AINode* makeAttackNode(PhysicalObject* object) override;
};

class SmallCapitalShipAIManager : public CombatShipAIManager
{
public:
    using CombatShipAIManager::CombatShipAIManager;
    AINode* makeAttackNode(PhysicalObject* object) override;
};

class CarrierShipAIManager : public CombatShipAIManager
{
public:
    CarrierShipAIManager(WorldManager* world, Ship* ship);
    AINode* makeAttackNode(PhysicalObject* object) override;
};
