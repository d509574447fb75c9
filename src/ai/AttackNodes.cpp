/*
 * Drives an attack by passing each frame to one of the manoeuvres the node owns. A variant's
 * constructor fills the pattern list, start sets the target and ranges and then chooses, update
 * stores the frame time and runs a pattern, and stop puts the ship's controls and the stages back.
 * The chosen index ties these together: it selects what is run, described, measured and saved. The
 * order in which a variant adds its patterns is therefore part of its logic and of its save
 * format.
 */
#include "ai/AttackNodes.h"

#include <ostream>

#include <rapidxml/rapidxml.hpp>

#include "ai/AIRandom.h"
#include "ai/AttackPatternNodes.h"
#include "common/XmlValues.h"
#include "ships/Ship.h"
#include "weapons/Hardpoint.h"

namespace {
// Beyond this many engage ranges from the target an attacker may still turn to idle business.
constexpr float IDLE_RANGE_FACTOR = 2.5f;
// A fighter's first draw: below this of ten it picks any pattern, otherwise the one for the moment.
constexpr int FIGHTER_FREE_CHOICE = 4;

bool isStation(const PhysicalObject* object)
{
    return object->getType() == OBJECT_STATION;
}
} // namespace

AttackNode::AttackNode(PhysicalObject* target, WorldManager* world, Ship* ship)
    : AINode(world, ship, AI_NODE_ATTACK), target(target)
{
}

// The stop must come before the deletes, because it walks the patterns. It also uses the ship,
// which must still exist here.
AttackNode::~AttackNode()
{
    AttackNode::stop();
    for (AttackPatternNode* pattern : patterns)
        delete pattern;
}

// The caller stores the frame time in dt first, and the index must lie inside the pattern list.
bool AttackNode::runPattern(int index)
{
    AttackPatternNode* pattern = patterns[static_cast<size_t>(index)];
    const bool finished = pattern->update(dt);
    // Most steps fly by a node of their own (the flank point, behind the target, the break-away), so
    // the attack's distance to its target, which decides whether idle business may interrupt it, is
    // measured here after every step.
    pattern->refreshGoToDistance();
    return finished;
}

void AttackNode::choosePatternNow()
{
    attackPattern = choosePattern();
    getRunningPattern()->refreshGoToDistance();
}

// The base runs only the first pattern and ignores its completion, which suits the variants that
// own just one.
bool AttackNode::update(float frameTime)
{
    dt = frameTime;
    runPattern(0);
    return false;
}

// The target comes first, since the patterns write the ship's target distance only while its
// target is theirs. Ranges are set for every pattern at once, because a later switch does not set
// them again.
void AttackNode::start()
{
    AINode::start();
    ship->setTarget(target);
    for (AttackPatternNode* pattern : patterns)
        pattern->setupRange();
    choosePatternNow();
}

// A pattern can be cut short with flight assist off or the trigger held, so both are put back here
// whatever was running.
void AttackNode::stop()
{
    bActive = false;
    ship->setFlightAssist(true);
    ship->setPrimaryFireFlag(false);
    for (AttackPatternNode* pattern : patterns)
        pattern->resetStage();
}

std::string AttackNode::getDescription() const
{
    return getRunningPattern()->getDescription();
}

// With an engage range of 1000, idle business is allowed only beyond 2500 from the target, and
// never under a direct command.
bool AttackNode::allowsIdleBehaviour() const
{
    if (bDirectCommand)
        return false;
    return IDLE_RANGE_FACTOR * ship->getEngageRange() < getRunningPattern()->getGoToDistance();
}

// The list must not be empty: a draw of 0 would then index nothing.
int AttackNode::choosePattern()
{
    return aiRandomInt(static_cast<int>(patterns.size()));
}

// A node that is only queued has no manoeuvre in progress, so it saves its target alone.
void AttackNode::saveXml(std::ostream& out, bool active) const
{
    writeBaseXml(out, active);
    writeStringElement(out, "target", target->getName(), 3);
    if (active)
    {
        writeRealElement(out, "attackPattern", attackPattern, 3);
        getRunningPattern()->savePatternXml(out);
    }
    writeEndXml(out, active);
}

// A save without the index counts as 0 and puts the first pattern in hand. An index of 3 for a
// corvette, which owns three patterns, is ignored together with the saved pattern state.
void AttackNode::loadXml(rapidxml::xml_node<char>* element)
{
    readBaseXml(element);
    if (!element)
        return;
    // A saved index this attack has no pattern for keeps the one chosen at start.
    const int saved = element->first_node("attackPattern") ? readIntChild(element, "attackPattern") : 0;
    if (saved < 0 || saved >= static_cast<int>(patterns.size()))
        return;
    attackPattern = saved;
    if (rapidxml::xml_node<char>* patternElement = element->first_node("attackPatternNode"))
        getRunningPattern()->loadXml(patternElement);
}

// ---- Variants -----------------------------------------------------------------------------------

SmallCapitalShipAttackNode::SmallCapitalShipAttackNode(PhysicalObject* target, WorldManager* world, Ship* ship)
    : AttackNode(target, world, ship)
{
    // The weapon type is read once, here; the list does not follow a later change of weapon.
    if (ship->getPrimaryWeaponType() == WEAPON_MISSILE)
        patterns.push_back(new MissilePatrolPatternNode(target, world, ship));
    else
    {
        patterns.push_back(new StopAndGoPatternNode(target, world, ship));
        patterns.push_back(new FlankPatternNode(target, world, ship));
    }
}

bool SmallCapitalShipAttackNode::update(float frameTime)
{
    dt = frameTime;
    runPattern(attackPattern);
    return false;
}

// Index 1 is the flank, used against stations; other targets get stop and go. A missile ship has a
// single pattern, so index 1 would be out of range for it.
int SmallCapitalShipAttackNode::choosePattern()
{
    if (patterns.size() == 1)
        return 0;
    return isStation(target) ? 1 : 0;
}

CapitalShipAttackNode::CapitalShipAttackNode(PhysicalObject* target, WorldManager* world, Ship* ship)
    : AttackNode(target, world, ship)
{
    patterns.push_back(new StopAndGoPatternNode(target, world, ship));
}

CarrierAttackNode::CarrierAttackNode(PhysicalObject* target, WorldManager* world, Ship* ship)
    : AttackNode(target, world, ship)
{
    patterns.push_back(new CarrierPatternNode(target, world, ship));
}

FighterAttackNode::FighterAttackNode(PhysicalObject* target, WorldManager* world, Ship* ship)
    : AttackNode(target, world, ship)
{
    // choosePattern names tail and riposte by their positions, 2 and 3, so this order must be
    // kept.
    patterns.push_back(new ChargePatternNode(target, world, ship));
    patterns.push_back(new SmartThrustOrbitPatternNode(target, world, ship));
    patterns.push_back(new TailPatternNode(target, world, ship));
    patterns.push_back(new RipostePatternNode(target, world, ship));
}

bool FighterAttackNode::update(float frameTime)
{
    dt = frameTime;
    // The newly chosen pattern takes its first step on the next frame.
    if (runPattern(attackPattern))
        choosePatternNow();
    return false;
}

// With fair dice each pattern gets 10% from the free draw. The other 60% goes to riposte when the
// target is aiming at this ship and to tail otherwise, so tail reaches 70% against a target busy
// elsewhere.
int FighterAttackNode::choosePattern()
{
    if (aiRandomInt(10) < FIGHTER_FREE_CHOICE)
        return AttackNode::choosePattern();
    return target->getTarget() == ship ? 3 : 2;
}

MissileCorvetteAttackNode::MissileCorvetteAttackNode(PhysicalObject* target, WorldManager* world, Ship* ship)
    : AttackNode(target, world, ship)
{
    // There is no riposte here and choosePattern is not overridden, so the three are drawn evenly.
    patterns.push_back(new MissilePatrolPatternNode(target, world, ship));
    patterns.push_back(new SmartThrustOrbitPatternNode(target, world, ship));
    patterns.push_back(new TailPatternNode(target, world, ship));
}

bool MissileCorvetteAttackNode::update(float frameTime)
{
    dt = frameTime;
    if (runPattern(attackPattern))
        choosePatternNow();
    return false;
}
