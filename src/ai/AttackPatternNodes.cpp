/*
 * Flies the manoeuvres of an attack, mostly as small state machines that advance one stage per
 * event and return true when a whole pass is complete. A pattern steers through movement nodes it
 * owns: the shared go-to node closes on the target and fires on the way, the aim node turns the
 * nose when the ship is not closing, and some patterns add a node for a flank point, break-away or
 * patrol. setupRange has to run before the first update, since it sets the distances at which
 * stages end. Speed, flight assist and the trigger live on the ship, so a pattern must set them
 * itself when it changes stage or is loaded in mid-stage.
 */
#include "ai/AttackPatternNodes.h"

#include <algorithm>
#include <cmath>
#include <ostream>

#include <rapidxml/rapidxml.hpp>

#include "ai/AIRandom.h"
#include "ai/TravelNodes.h"
#include "common/XmlValues.h"
#include "ships/Ship.h"
#include "weapons/Turret.h"

namespace {
// Range factors multiply the engage range, except the orbit's escape factor, which multiplies the
// close range. Speed factors multiply the cruise speed, and times count in the unit of the frame
// time.
constexpr float FLANK_APPROACH_FACTOR = 1.5f;
constexpr float FLANK_EXTRA_TIME = 5.0f;
constexpr float CHARGE_RANGE_FACTOR = 0.33f;
constexpr float CHARGE_BREAK_SPEED_FACTOR = 1.5f;
constexpr float CHARGE_BREAK_RANGE_FACTOR = 1.1f;
constexpr float CHARGE_BREAK_TIME = 10.0f;
// A charging fighter rolls at full rate on a draw of this or more out of ten: one chance in two.
constexpr int CHARGE_ROLL_DRAW = 5;
constexpr float ORBIT_RANGE_FACTOR = 0.45f;
// Kept above the orbit's entry factor: with an engage range of 1000 and no shorter defence turret,
// the orbit begins at 450 and ends beyond 800, so it does not end as soon as it starts.
constexpr float ORBIT_ESCAPE_FACTOR = 0.8f;
constexpr float TAIL_RANGE_FACTOR = 0.25f;
constexpr float TAIL_SPEED_FACTOR = 1.5f;
constexpr float TAIL_RUN_IN_TIME = 15.0f;
// Below 1, so the distance given to the patrol node lies inside firing range: 900 for an engage
// range of 1000.
constexpr float MISSILE_PATROL_FACTOR = 0.9f;

float randomSign()
{
    return aiRandomInt(2) > 0 ? 1.0f : -1.0f;
}

// Three random parts below the bound, each with a random sign; a bound of 0 gives the zero vector.
Ogre::Vector3 randomSplitVector(int bound)
{
    // Each part stays below the bound in size: a bound of 100 gives whole numbers from -99 to 99.
    const float x = randomSign() * aiRandomInt(bound);
    const float y = randomSign() * aiRandomInt(bound);
    const float z = randomSign() * aiRandomInt(bound);
    return {x, y, z};
}
} // namespace

// ---- CombatGoToObjectNode ---------------------------------------------------------------------

CombatGoToObjectNode::CombatGoToObjectNode(PhysicalObject* target, WorldManager* world, Ship* ship)
    : GoToObjectNode(target, world, ship, AI_NODE_GO_TO_OBJECT)
{
    // update reads wasAimed from this node to decide whether to fire.
    turnNode->setAimCheck(true);
    distance = ship->getPosition().distance(target->getPosition());
}

// The ship's own figure is written only while this object is its target, so flying at something
// else does not overwrite it.
float CombatGoToObjectNode::refreshDistance()
{
    distance = ship->getPosition().distance(object->getPosition());
    if (ship->getTarget() == object)
        ship->setTargetDistance(distance);
    return distance;
}

// The distance is refreshed first because the aiming test depends on it. Inside engage range the
// ship steers for the lead point instead of the target itself, so closing in and aiming are one
// movement; at exactly the engage range it does not aim yet.
bool CombatGoToObjectNode::update(float frameTime)
{
    dt = frameTime;
    refreshDistance();
    destination = object->getPosition();
    const bool aiming = ship->hasPrimaryWeapons() && ship->getEngageRangeOrDefault() > distance;
    if (aiming)
    {
        ship->updateAimPoint();
        destination = ship->getAimPoint();
    }
    const bool arrived = moveTowardDestination();
    // Arrived, the go-toward step no longer turns the nose: the turn node keeps it on the lead point,
    // and its aim test is the one of this frame.
    if (aiming && arrived)
    {
        turnNode->setPosition(destination);
        turnAligned = turnNode->update(dt);
    }
    // Out of range the trigger is let go, so a target that pulls away is not shot at from afar.
    ship->setPrimaryFireFlag(aiming && turnNode->wasAimed());
    return arrived;
}

// ---- AttackPatternNode ------------------------------------------------------------------------

AttackPatternNode::AttackPatternNode(PhysicalObject* target, WorldManager* world, Ship* ship)
    : AINode(world, ship, AI_NODE_ATTACK_PATTERN), target(target),
      attackGoToNode(new CombatGoToObjectNode(target, world, ship)),
      aimNode(new TurnToPositionNode(Ogre::Vector3::ZERO, world, ship))
{
    // fireWhenAimed and aimAtLeadPoint both depend on this node's aim test.
    aimNode->setAimCheck(true);
}

// Both nodes were created by the constructor and belong to this pattern alone.
AttackPatternNode::~AttackPatternNode()
{
    delete attackGoToNode;
    delete aimNode;
}

bool AttackPatternNode::update(float frameTime)
{
    dt = frameTime;
    return false;
}

std::string AttackPatternNode::getDescription() const
{
    return "Attacking " + target->getName();
}

// The stage is taken as it stands; the patterns that switch on it clamp it after calling this.
// Without the key the current stage is kept.
void AttackPatternNode::loadXml(rapidxml::xml_node<char>* element)
{
    if (element && element->first_node("stage"))
        stage = readIntChild(element, "stage");
}

void AttackPatternNode::setupRange()
{
    attackGoToNode->setArrivalDistance(closeRange());
}

// Uses the result of the aim node's last update, so that node must have been updated earlier in
// the same frame.
void AttackPatternNode::fireWhenAimed()
{
    ship->setPrimaryFireFlag(aimNode->wasAimed());
}

// The pattern's own keys go between the stage and the closing tag, where its loadXml looks for
// them.
void AttackPatternNode::savePatternXml(std::ostream& out) const
{
    writeTag(out, "attackPatternNode", 3);
    writeRealElement(out, "stage", savedStage(), 4);
    writePatternKeys(out);
    writeTag(out, "/attackPatternNode", 3);
}

float AttackPatternNode::engageRange() const
{
    return ship->getEngageRangeOrDefault();
}

// The ship closes until its shortest-ranged defensive turret can reach as well: with an engage
// range of 1000 and such turrets of 400 and 700 it gives 400. A turret range of 1 or less is
// ignored, as it would draw the ship right onto its target.
float AttackPatternNode::closeRange() const
{
    float range = engageRange();
    for (const Turret* turret : ship->getAutoTurrets())
        if (turret->getRole() == TURRET_ROLE_POINT_DEFENSE || turret->getRole() == TURRET_ROLE_DEFENSE)
        {
            const float turretRange = turret->getRange();
            if (turretRange > 1.0f && turretRange < range)
                range = turretRange;
        }
    return range;
}

float AttackPatternNode::cruiseSpeed() const
{
    // A ship's top speed under AI throttle is the cruise speed of its definition.
    return ship->getMaxSpeed();
}

// Sets both the node's speed and the ship's, so the ship responds even before the node's next
// step. Flight assist is switched on again because the orbit may have left it off.
void AttackPatternNode::setSpeed(GoTowardPositionNode* node, float speed)
{
    node->setGoSpeed(speed);
    ship->setFlightAssist(true);
    ship->setTargetSpeed(speed);
}

// Makes one frame's turn toward the lead point, using the frame time in dt, and answers for this
// frame only. The aim point is updated first so the turn does not chase an old one.
bool AttackPatternNode::aimAtLeadPoint()
{
    ship->updateAimPoint();
    aimNode->setPosition(ship->getAimPoint());
    aimNode->update(dt);
    return aimNode->wasAimed();
}

float AttackPatternNode::distanceToTarget() const
{
    return ship->getPosition().distance(target->getPosition());
}

// For patterns that are not flying by the go-to node, which otherwise keeps the ship's figure
// current. It leaves the figure alone when the ship's target is another object.
void AttackPatternNode::writeTargetDistance()
{
    if (ship->getTarget() == target)
        ship->setTargetDistance(distanceToTarget());
}

// ---- Stop and go ------------------------------------------------------------------------------

bool StopAndGoPatternNode::update(float frameTime)
{
    dt = frameTime;
    // The go speed is set after the step, so it governs the next frame: zero once in range, cruise
    // speed again as soon as the target pulls away.
    if (attackGoToNode->update(dt))
    {
        setSpeed(attackGoToNode, 0.0f);
        ship->updateAimPoint();
        aimNode->setPosition(ship->getAimPoint());
        aimNode->update(dt);
        // Replaces the trigger setting the go-to node made earlier in this frame with the aim
        // node's result.
        fireWhenAimed();
    }
    else
        attackGoToNode->setGoSpeed(cruiseSpeed());
    return false;
}

// ---- Flank ------------------------------------------------------------------------------------

FlankPatternNode::FlankPatternNode(PhysicalObject* target, WorldManager* world, Ship* ship)
    : AttackPatternNode(target, world, ship), approachNode(new GoToObjectNode(target, world, ship)),
      flankNode(new GoToPositionNode(target->getPosition(), world, ship))
{
    // With an engage range of 1000 the approach ends at 1500, so the flank point is chosen before
    // the ship is in firing range.
    approachNode->setArrivalDistance(FLANK_APPROACH_FACTOR * engageRange());
    flankNode->setArrivalDistance(ship->getRadius());
}

FlankPatternNode::~FlankPatternNode()
{
    delete approachNode;
    delete flankNode;
}

// This pattern counts its steps in flankStage, so resetting the base stage alone would not restart
// it.
void FlankPatternNode::resetStage()
{
    AttackPatternNode::resetStage();
    // A stopped attack flanks afresh when it starts again.
    flankStage = 0;
}

// The offset is taken in the target's own frame, on the far side from the ship on both level axes,
// and the time allowed is measured to the point it gives in the world.
void FlankPatternNode::chooseFlankPosition()
{
    // The inverse orientation turns the world offset into the target's frame, where the signs of x
    // and z tell which side the ship is on.
    const Ogre::Vector3 rel = target->getOrientation().Inverse() * (ship->getPosition() - target->getPosition());
    const float vertical = randomSign() * aiRandomInt(static_cast<int>(ship->getRadius() * 3.0f));
    // Limits the offset to between a quarter and a half of the engage range. For an engage range
    // of 1000, a distance of 3000 gives 500, 600 gives 300 and 200 gives 250.
    float d = std::min(engageRange(), attackGoToNode->refreshDistance());
    d = std::max(d, 0.5f * engageRange()) * 0.5f;
    flankPosition = Ogre::Vector3(rel.x > 0.0f ? -d : d, vertical, rel.z > 0.0f ? -d : d);
    // The floor of 1 prevents a division by zero for a ship that cannot move.
    const float speed = std::max(cruiseSpeed(), 1.0f);
    // Needs the flankPosition set just above. A point 2000 away at speed 100 allows 20 plus the
    // extra 5.
    timer = ship->getPosition().distance(flankPointInWorld()) / speed + FLANK_EXTRA_TIME;
}

Ogre::Vector3 FlankPatternNode::flankPointInWorld() const
{
    return target->getPosition() + target->getOrientation() * flankPosition;
}

// Stages run one way: approach, choose the point, fly to it, then attack. The last stage lasts
// until the attack is stopped, so this never reports completion.
bool FlankPatternNode::update(float frameTime)
{
    dt = frameTime;
    switch (flankStage)
    {
    case 0:
        if (approachNode->update(dt))
            flankStage = 1;
        break;
    case 1:
        chooseFlankPosition();
        flankStage = 2;
        break;
    case 2:
        // Given again each frame because the target moves and turns while the offset stays fixed
        // to it.
        flankNode->setDestinationOn(target, flankPosition, true);
        timer -= dt;
        // The time limit lets the attack go on when the point cannot be reached.
        if (flankNode->update(dt) || timer < 0.0f)
        {
            setSpeed(attackGoToNode, cruiseSpeed());
            flankStage = 3;
        }
        break;
    default:
        if (attackGoToNode->update(dt))
            setSpeed(attackGoToNode, 0.0f);
        break;
    }
    return false;
}

void FlankPatternNode::writePatternKeys(std::ostream& out) const
{
    writeRealElement(out, "timer", timer, 4);
    writeVector3Element(out, "flankPosition", flankPosition, 4);
}

// Does not use the base reader, because the stage belongs in flankStage. A saved stage of 7
// becomes 3, and a missing key leaves its value unchanged.
void FlankPatternNode::loadXml(rapidxml::xml_node<char>* element)
{
    if (!element)
        return;
    if (element->first_node("stage"))
        flankStage = std::clamp(readIntChild(element, "stage"), 0, 3);
    if (element->first_node("timer"))
        timer = readRealChild(element, "timer");
    if (element->first_node("flankPosition"))
        readVector3Child(flankPosition, element, "flankPosition");
}

// ---- Carrier ----------------------------------------------------------------------------------

CarrierPatternNode::CarrierPatternNode(PhysicalObject* target, WorldManager* world, Ship* ship)
    : AttackPatternNode(target, world, ship), standOffNode(new GoToObjectNode(target, world, ship))
{
}

CarrierPatternNode::~CarrierPatternNode()
{
    delete standOffNode;
}

// Two distances for two ways of fighting: standing off at engage range, or closing until the
// turrets reach.
void CarrierPatternNode::setupRange()
{
    standOffNode->setArrivalDistance(engageRange());
    attackGoToNode->setArrivalDistance(ship->getTurretRange());
}

// Postures 0 and 1 close on the target, posture 2 stands off, and with other values the carrier
// gets no order from here.
bool CarrierPatternNode::update(float frameTime)
{
    dt = frameTime;
    const int posture = ship->getAIPosture();
    if (posture == 0 || posture == 1)
    {
        if (attackGoToNode->update(dt))
        {
            setSpeed(attackGoToNode, 0.0f);
            ship->launchFighters();
        }
        else
        {
            attackGoToNode->setGoSpeed(cruiseSpeed());
            // Fighters leave before the carrier arrives: with an engage range of 1000 and a turret
            // range of 300 they launch from just inside 1000 while it flies on to 300.
            if (attackGoToNode->getDistance() < engageRange())
                ship->launchFighters();
        }
    }
    else if (posture == 2)
    {
        if (standOffNode->update(dt))
        {
            setSpeed(standOffNode, 0.0f);
            aimNode->setPosition(target->getPosition());
            ship->launchFighters();
        }
        else
            setSpeed(attackGoToNode, cruiseSpeed());
    }
    return false;
}

// ---- Missile patrol ---------------------------------------------------------------------------

MissilePatrolPatternNode::MissilePatrolPatternNode(PhysicalObject* target, WorldManager* world, Ship* ship)
    : AttackPatternNode(target, world, ship),
      patrolNode(new PatrolObjectNode(target, MISSILE_PATROL_FACTOR * ship->getEngageRangeOrDefault(), world, ship))
{
}

MissilePatrolPatternNode::~MissilePatrolPatternNode()
{
    delete patrolNode;
}

// The trigger is released before the patrol step and pressed again on range alone, with no aim
// test. The distance is measured after the step, so it is this frame's.
bool MissilePatrolPatternNode::update(float frameTime)
{
    dt = frameTime;
    ship->setPrimaryFireFlag(false);
    patrolNode->update(dt);
    writeTargetDistance();
    if (engageRange() > distanceToTarget())
        ship->setPrimaryFireFlag(true);
    return false;
}

// ---- Charge -----------------------------------------------------------------------------------

ChargePatternNode::ChargePatternNode(PhysicalObject* target, WorldManager* world, Ship* ship)
    : AttackPatternNode(target, world, ship), breakNode(new GoTowardPositionNode(Ogre::Vector3::ZERO, world, ship)),
      bRollChance(ship->getRuleClass() == SHIP_CLASS_FIGHTER)
{
    breakNode->setArrivalDistance(ship->getRadius());
}

ChargePatternNode::~ChargePatternNode()
{
    delete breakNode;
}

void ChargePatternNode::setupRange()
{
    attackGoToNode->setArrivalDistance(CHARGE_RANGE_FACTOR * engageRange());
}

// One pass is set-up, run-in, break-away set-up and break-away. The set-up stages take one frame
// each and do not move the ship through a node, and only the end of the break-away returns true.
bool ChargePatternNode::update(float frameTime)
{
    dt = frameTime;
    switch (stage)
    {
    case 0:
    {
        setSpeed(attackGoToNode, cruiseSpeed());
        // Set either way, so a charge cut short while rolling does not roll on into the next one.
        const bool roll = bRollChance && aiRandomInt(10) >= CHARGE_ROLL_DRAW;
        attackGoToNode->getTurnNode()->setRollAtFullRate(roll);
        stage = 1;
        return false;
    }
    case 1:
        if (attackGoToNode->update(dt))
        {
            // The full-rate roll belongs to the run-in and would otherwise last past it.
            attackGoToNode->getTurnNode()->setRollAtFullRate(false);
            stage = 2;
        }
        return false;
    case 2:
        setUpBreakAway();
        // Set here and not in setUpBreakAway, which loadXml also calls and which must not restart
        // the saved time.
        timer = CHARGE_BREAK_TIME;
        stage = 3;
        return false;
    default:
        // The offset is applied to the target's current position each frame, so the break-away
        // point moves along with it.
        breakNode->setDestinationOn(target, breakOffset, false);
        if (breakNode->update(dt) || timer < 0.0f)
        {
            // Back to the start, so the pattern can be picked again without a call to resetStage.
            stage = 0;
            return true;
        }
        timer -= dt;
        return false;
    }
}

// Releases the trigger, which the run-in may have left pressed, then draws a point around the
// target. An engage range of 1000 gives a bound of about 1100 on each axis.
void ChargePatternNode::setUpBreakAway()
{
    ship->setPrimaryFireFlag(false);
    setSpeed(breakNode, CHARGE_BREAK_SPEED_FACTOR * cruiseSpeed());
    breakOffset = randomSplitVector(static_cast<int>(CHARGE_BREAK_RANGE_FACTOR * engageRange()));
    ship->engageAfterburnerFullSequence();
}

void ChargePatternNode::writePatternKeys(std::ostream& out) const
{
    // The break-away offset is not saved; loading in that stage draws a new one.
    writeRealElement(out, "timer", timer, 4);
}

void ChargePatternNode::loadXml(rapidxml::xml_node<char>* element)
{
    AttackPatternNode::loadXml(element);
    // Keeps a damaged or foreign stage within the four that update knows: -2 becomes 0 and 9
    // becomes 3.
    stage = std::clamp(stage, 0, 3);
    if (element && element->first_node("timer"))
        timer = readRealChild(element, "timer");
    // The set-up of the step in hand is not saved: it is done again here rather than by stepping back,
    // so the saved stage and the break-away's remaining time stand and a save taken now is the same.
    if (stage == 1)
        setSpeed(attackGoToNode, cruiseSpeed());
    else if (stage == 3)
        setUpBreakAway();
}

// ---- Smart thrust orbit -----------------------------------------------------------------------

void SmartThrustOrbitPatternNode::setupRange()
{
    attackGoToNode->setArrivalDistance(ORBIT_RANGE_FACTOR * engageRange());
}

// The trigger is released at the top of each frame and set again only by the step that aims: the
// go-to node during the approach, or the lead-point turn in the orbit.
bool SmartThrustOrbitPatternNode::update(float frameTime)
{
    dt = frameTime;
    ship->setPrimaryFireFlag(false);
    switch (stage)
    {
    case 0:
        setSpeed(attackGoToNode, cruiseSpeed());
        stage = 1;
        return false;
    case 1:
        if (attackGoToNode->update(dt))
        {
            // With flight assist on, the sideways thrust below would be worked against. The set-up
            // of the next approach or AttackNode::stop switches it on again.
            ship->setFlightAssist(false);
            randomThrust = aiRandomInt(3);
            stage = 2;
        }
        return false;
    default:
        break;
    }
    // The direction is drawn once per orbit, but the thrust has to be given again every frame.
    switch (randomThrust)
    {
    case 0: ship->thrustUp(true); break;
    case 1: ship->thrustDown(true); break;
    case 2: ship->thrustRight(true); break;
    default: ship->thrustLeft(true); break;
    }
    ship->setPrimaryFireFlag(aimAtLeadPoint());
    writeTargetDistance();
    // The pass ends once the drift has carried the ship too far out: beyond 800 for a close range
    // of 1000.
    if (ORBIT_ESCAPE_FACTOR * closeRange() < distanceToTarget())
    {
        stage = 0;
        return true;
    }
    return false;
}

void SmartThrustOrbitPatternNode::writePatternKeys(std::ostream& out) const
{
    writeRealElement(out, "randomThrust", randomThrust, 4);
}

void SmartThrustOrbitPatternNode::loadXml(rapidxml::xml_node<char>* element)
{
    AttackPatternNode::loadXml(element);
    stage = std::clamp(stage, 0, 2);
    // Clamped to the values the switch in update tells apart; the last one falls to its default
    // branch.
    if (element && element->first_node("randomThrust"))
        randomThrust = std::clamp(readIntChild(element, "randomThrust"), 0, 3);
    // The step that switched flight assist off is not run again after loading, so it is repeated
    // here.
    if (stage == 2)
        ship->setFlightAssist(false);
}

// ---- Tail -------------------------------------------------------------------------------------

TailPatternNode::TailPatternNode(PhysicalObject* target, WorldManager* world, Ship* ship)
    : AttackPatternNode(target, world, ship),
      behindNode(new GoTowardPositionNode(target->getPosition(), world, ship))
{
    behindNode->setArrivalDistance(ship->getRadius());
}

TailPatternNode::~TailPatternNode()
{
    delete behindNode;
}

void TailPatternNode::setupRange()
{
    attackGoToNode->setArrivalDistance(TAIL_RANGE_FACTOR * engageRange());
}

// One pass picks a point off the target's tail, runs to it at raised speed and then closes at
// cruise speed. It completes at a quarter of the engage range.
bool TailPatternNode::update(float frameTime)
{
    dt = frameTime;
    switch (stage)
    {
    case 0:
    {
        setSpeed(behindNode, TAIL_SPEED_FACTOR * cruiseSpeed());
        const float radius = target->getRadius();
        // The target's radius is added so that the point lies clear of its hull: a radius of 50
        // puts x between 50 and 69 on either side and y between 50 and 79.
        const float x = randomSign() * (radius + aiRandomInt(20));
        const float y = randomSign() * (radius + aiRandomInt(30));
        behindPosition = Ogre::Vector3(x, y, 0.5f * engageRange());
        timer = TAIL_RUN_IN_TIME;
        ship->engageAfterburnerFullSequence();
        stage = 1;
        return false;
    }
    case 1:
        // Behind the target where it is now, not where it was when the run began.
        behindNode->setDestinationOn(target, behindPosition, true);
        // The timer ends a run that cannot catch the point, as against a faster target. It is
        // tested before this frame's time is taken off.
        if (behindNode->update(dt) || timer < 0.0f)
        {
            // Drops the ship from the run-in speed, 1.5 times cruise, to cruise speed, and
            // prepares the go-to node that takes over.
            setSpeed(attackGoToNode, cruiseSpeed());
            stage = 2;
        }
        timer -= dt;
        return false;
    default:
        if (attackGoToNode->update(dt))
        {
            stage = 0;
            return true;
        }
        return false;
    }
}

void TailPatternNode::writePatternKeys(std::ostream& out) const
{
    writeRealElement(out, "timer", timer, 4);
    // Only the offset is needed, since update works out the destination from it and the target
    // every frame.
    writeVector3Element(out, "behindPosition", behindPosition, 4);
}

// Restores the stage, then repeats the speed setting that goes with it, which the save does not
// hold. Stage 0 needs nothing, because its set-up runs in full on the next update.
void TailPatternNode::loadXml(rapidxml::xml_node<char>* element)
{
    AttackPatternNode::loadXml(element);
    stage = std::clamp(stage, 0, 2);
    if (!element)
        return;
    if (element->first_node("timer"))
        timer = readRealChild(element, "timer");
    if (element->first_node("behindPosition"))
        readVector3Child(behindPosition, element, "behindPosition");
    if (stage == 1)
    {
        setSpeed(behindNode, TAIL_SPEED_FACTOR * cruiseSpeed());
        ship->engageAfterburner();
    }
    else if (stage == 2)
        setSpeed(attackGoToNode, cruiseSpeed());
}

// ---- Riposte ----------------------------------------------------------------------------------

RipostePatternNode::RipostePatternNode(PhysicalObject* target, WorldManager* world, Ship* ship)
    : AttackPatternNode(target, world, ship), timer(static_cast<float>(aiRandomInt(3) + 5))
{
}

// The ship only turns its nose to the lead point and fires; no movement node is run. The
// constructor sets the time to 5, 6 or 7, and once it is used up the pattern completes without
// touching the ship.
bool RipostePatternNode::update(float frameTime)
{
    dt = frameTime;
    if (timer <= 0.0f)
        return true;
    timer -= dt;
    ship->setPrimaryFireFlag(false);
    const bool aimed = aimAtLeadPoint();
    writeTargetDistance();
    // Being aimed is not enough: out of engage range the trigger stays released, as set above.
    if (engageRange() > distanceToTarget())
        ship->setPrimaryFireFlag(aimed);
    return false;
}
