/*
 * Gives armed ships their own initiative: they look for targets while idle and decide whether a
 * hit is worth answering. An idle call first counts down a timer kept between calls, then scans by
 * posture, and only when nothing is found tries the parent and at last the default idle. Scans and
 * answered hits both end in orderAttack. The subclasses keep this flow and replace single steps of
 * it, such as the attack node, the answer to a hit or the posture.
 */
#include "ai/CombatShipAIManager.h"

#include "ai/AIRandom.h"
#include "ai/AttackNodes.h"
#include "ai/IdleNodes.h"
#include "data/ShipDefinition.h"
#include "ships/Ship.h"
#include "world/WorldManager.h"

namespace {
// Three draws in ten are not answered.
constexpr int IGNORED_DRAWS = 3;
// A fighter answers once its draw plus the hits it let pass reach this.
constexpr int FIGHTER_ANSWER = 4;
constexpr float IDLE_SCAN_SECONDS = 1.0f;
constexpr int WEAPON_TYPE_MISSILE = 2;
} // namespace

// --- Combat ships -----------------------------------------------------------------------------------

CombatShipAIManager::CombatShipAIManager(WorldManager* world, Ship* ship) : ShipAIManager(world, ship)
{
    aiPosture = AI_POSTURE_ENGAGE;
    const ShipDefinition* definition = ship->getShipDefinition();
    const float engage = ship->getEngageRange();
    aggressiveRange = definition ? definition->aggressiveRange : 0.0f;
    // A value below 1 counts as not set and is replaced by a multiple of the engage range. With an
    // engage range of 400 and no definition, the aggressive range becomes 1200 and the defensive
    // one 600.
    if (aggressiveRange < 1.0f)
        aggressiveRange = 3.0f * engage;
    defensiveRange = definition ? definition->defensiveRange : 0.0f;
    if (defensiveRange < 1.0f)
        defensiveRange = 1.5f * engage;
}

void CombatShipAIManager::idleBehaviour()
{
    // The call that takes the timer to zero still returns; the next one scans. With steps of 0.25
    // s, four calls count down from 1.0 and the fifth scans.
    if (scanTimer > 0.0f)
    {
        scanTimer -= dt;
        return;
    }
    scanTimer = IDLE_SCAN_SECONDS;
    if (scanForTarget())
        return;
    if (!tryReturnToParent())
        defaultIdle();
}

bool CombatShipAIManager::scanForTarget()
{
    PhysicalObject* target = nullptr;
    if (aiPosture == AI_POSTURE_PURSUE || aiPosture == AI_POSTURE_ENGAGE)
        target = findTargetInAggressiveRange();
    else if (aiPosture == AI_POSTURE_DEFEND)
        target = findTargetInDefensiveRange();
    // A posture not named above also ends here with no target, so the ship goes on to its parent
    // or the default idle.
    if (!target)
        return false;
    orderAttack(target, false);
    return true;
}

PhysicalObject* CombatShipAIManager::findTarget(float range) const
{
    const ShipDefinition* definition = ship->getShipDefinition();
    // A match from the priority list wins even over a closer hostile ship. Without a definition,
    // or with no match in range, the nearest hostile is taken.
    if (definition)
        if (PhysicalObject* found = world->findTargetByCategories(ship, definition->targetPriorityList, range))
            return found;
    return world->nearestHostileShipInRange(ship, range);
}

PhysicalObject* CombatShipAIManager::findTargetInAggressiveRange()
{
    return findTarget(aggressiveRange);
}

PhysicalObject* CombatShipAIManager::findTargetInDefensiveRange()
{
    return findTarget(defensiveRange);
}

void CombatShipAIManager::reactToAttacker(PhysicalObject* attacker)
{
    // Hits from the present target return before the draw, so they use up no dice.
    if (ship->getTarget() == attacker)
        return;
    if (aiRandomInt(10) < IGNORED_DRAWS)
        return;
    if (!ship->hasWeapons() || isEngagedNearby())
        return;
    if (isPriorityAttacker(attacker))
        orderAttack(attacker, false);
}

// --- Fighters ---------------------------------------------------------------------------------------

FighterShipAIManager::FighterShipAIManager(WorldManager* world, Ship* ship) : CombatShipAIManager(world, ship)
{
    attackerTimerReset = 1.0f;
}

AINode* FighterShipAIManager::makeAttackNode(PhysicalObject* object)
{
    return new FighterAttackNode(object, world, ship);
}

AINode* FighterShipAIManager::makeEvadeNode(PhysicalObject* object)
{
    return new SmallEvadeObjectNode(object, world, ship);
}

bool FighterShipAIManager::tryReturnToParent()
{
    PhysicalObject* parent = ship->getParentHangar();
    if (!parent)
        return false;
    // The parent is already the target, so the idle scan does not give the same order again.
    if (ship->getTarget() == parent)
        return true;
    switch (parent->getType())
    {
    case OBJECT_STATION:
    case OBJECT_ASTEROID_BASE:
        orderPatrolObject(parent, PATROL_OBJECT_RADIUS);
        break;
    case OBJECT_SHIP:
        orderFollow(parent);
        break;
    // Other parents get no order, yet the result is still true and the default idle is skipped.
    default:
        break;
    }
    return true;
}

void FighterShipAIManager::reactToAttacker(PhysicalObject* attacker)
{
    // hitsTaken shifts the draw of 0 to 9. At 0 the draws 0 to 3 are ignored, at 3 only a draw of
    // 0 is, and from 4 on each hit gets past this test.
    if (aiRandomInt(10) + hitsTaken < FIGHTER_ANSWER)
    {
        ++hitsTaken;
        return;
    }
    // Below the fighters' own evasion hull the fighter breaks off; above it, a fighter that would
    // evade by the general rule fights back instead of sitting the hit out.
    if (shouldEvade(attacker) && ship->getHealthFraction() < FIGHTER_EVADE_HULL)
    {
        evade(attacker);
        return;
    }
    // Tested after the evasion, so a direct command holds back the counterattack but not the
    // break-off.
    if (currentNode && currentNode->isDirectCommand())
        return;
    if (ship->getTarget() == attacker)
        return;
    if (!isEngagedNearby())
    {
        orderAttack(attacker, false);
        hitsTaken = 0;
    }
    else
        ++hitsTaken;
}

void FighterShipAIManager::evade(PhysicalObject* attacker)
{
    // The hull test is made here too, so a direct call leaves a fighter at 0.45 or more in its
    // fight, with hitsTaken unchanged.
    if (ship->getHealthFraction() >= FIGHTER_EVADE_HULL)
        return;
    evadeNow(attacker);
    hitsTaken = 0;
}

// A fighter with a parent joins the parent's fight first. The parent's target counts only if its
// faction differs and it lies within the aggressive range, measured from the fighter and not from
// the parent; otherwise the usual search runs.
PhysicalObject* FighterShipAIManager::findTargetInAggressiveRange()
{
    PhysicalObject* parent = ship->getParentHangar();
    if (parent)
        if (PhysicalObject* parentTarget = parent->getTarget())
            if (parentTarget->getFactionID() != ship->getFactionID() &&
                ship->getPosition().distance(parentTarget->getPosition()) < aggressiveRange)
                return parentTarget;
    return findTarget(aggressiveRange);
}

// --- Corvettes, small capital ships, carriers -------------------------------------------------------

AINode* CorvetteShipAIManager::makeAttackNode(PhysicalObject* object)
{
    if (ship->getPrimaryWeaponType() == WEAPON_TYPE_MISSILE)
        return new MissileCorvetteAttackNode(object, world, ship);
    return new FighterAttackNode(object, world, ship);
}

AINode* SmallCapitalShipAIManager::makeAttackNode(PhysicalObject* object)
{
    return new SmallCapitalShipAttackNode(object, world, ship);
}

CarrierShipAIManager::CarrierShipAIManager(WorldManager* world, Ship* ship) : CombatShipAIManager(world, ship)
{
    // The base constructor has already set the engage posture. Replacing it here makes idle scans
    // use the defensive range.
    aiPosture = AI_POSTURE_DEFEND;
}

AINode* CarrierShipAIManager::makeAttackNode(PhysicalObject* object)
{
    return new CarrierAttackNode(object, world, ship);
}
