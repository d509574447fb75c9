/*
 * Supplies the shared behaviour of AI nodes: the running flags, the count of repeated contacts,
 * the common save keys and the translation between order words and node types. A derived node
 * overrides update and start but relies on the state kept here. Saving is split into an opening
 * and a closing half, so a derived node can write its own keys between them.
 */
#include "ai/AINode.h"

#include <ostream>

#include <rapidxml/rapidxml.hpp>

#include "common/KeywordTables.h"
#include "common/XmlValues.h"
#include "ships/Ship.h"

std::string* AINode::debugLine = nullptr;

namespace {
// The word table has no word for "collide with object": from its place on, every word sits one
// position below its node type.
constexpr int UNWORDED_TYPE = AI_NODE_COLLIDE_WITH_OBJECT;
} // namespace

// Position 11 stays type 11, while position 12 becomes type 13.
int aiNodeTypeFromWord(const std::string& word)
{
    bool known = false;
    const int position = aiCommandFromString(word, &known);
    if (!known)
        return AI_NODE_NONE;
    return position < UNWORDED_TYPE ? position : position + 1;
}

// The reverse shift: type 13 gives the word at position 12. Type 12 and codes outside the table
// are turned away first, so the index below is always valid.
std::string aiWordOfNodeType(int type)
{
    if (type < 0 || type == UNWORDED_TYPE || type >= AI_NODE_NONE)
        return std::string();
    const int position = type < UNWORDED_TYPE ? type : type - 1;
    return std::string(aiCommandNames[static_cast<size_t>(position)]);
}

AINode::AINode(WorldManager* world, Ship* ship, int aiNodeType) : world(world), ship(ship), aiNodeType(aiNodeType) {}

bool AINode::update(float frameTime)
{
    dt = frameTime;
    return false;
}

void AINode::start()
{
    bActive = true;
    bInterrupted = false;
}

void AINode::stop()
{
    bActive = false;
}

// The first contact with a new object sets the count to 0, so the sixteenth contact in a row is
// the one handed on. Touching another object in between starts the count again.
void AINode::onCollision(PhysicalObject* object)
{
    if (object != lastBumped)
    {
        bumpCount = 0;
        lastBumped = object;
        return;
    }
    ++bumpCount;
    if (debugLine)
        *debugLine = std::to_string(bumpCount);
    if (bumpCount < BUMPS_TO_BACK_OFF)
        return;
    // Copied because resetBumps clears the member.
    PhysicalObject* bumped = lastBumped;
    resetBumps();
    // May replace this node; nothing of it is touched afterwards.
    ship->onBump(bumped);
}

std::string AINode::getDescription() const
{
    return "Undefined";
}

PhysicalObject* AINode::getTargetObject() const
{
    return nullptr;
}

bool AINode::allowsIdleBehaviour() const
{
    return bAllowsIdle;
}

bool AINode::isAttackNode() const
{
    return false;
}

// The parameter hides the member of the same name: the caller decides which tag is written.
void AINode::saveXml(std::ostream& out, bool bActive) const
{
    writeBaseXml(out, bActive);
    writeEndXml(out, bActive);
}

void AINode::loadXml(rapidxml::xml_node<char>* element)
{
    readBaseXml(element);
}

void AINode::resetBumps()
{
    bumpCount = 0;
    lastBumped = nullptr;
}

void AINode::releaseShipTarget()
{
    if (!bPreserveTarget)
        ship->clearTarget();
}

// Without the null test, a node with no target would match a null object.
bool AINode::isTargeting(const PhysicalObject* object) const
{
    const PhysicalObject* target = getTargetObject();
    return target && target == object;
}

// Must be paired with writeEndXml using the same flag, or the tags do not match.
void AINode::writeBaseXml(std::ostream& out, bool active) const
{
    writeTag(out, active ? "activeAINode" : "aiNode", 2);
    writeRealElement(out, "aiNodeType", aiNodeType, 3);
    writeRealElement(out, "bDirectCommand", bDirectCommand ? 1 : 0, 3);
    writeRealElement(out, "bPreserveTarget", bPreserveTarget ? 1 : 0, 3);
}

void AINode::writeEndXml(std::ostream& out, bool active)
{
    writeTag(out, active ? "/activeAINode" : "/aiNode", 2);
}

// The node type is not read back here; it was fixed at construction. A null element leaves both
// flags as they are.
void AINode::readBaseXml(rapidxml::xml_node<char>* element)
{
    if (!element)
        return;
    bDirectCommand = readBoolChild(element, "bDirectCommand");
    bPreserveTarget = readBoolChild(element, "bPreserveTarget");
}
