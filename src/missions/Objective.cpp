/*
 * Builds a mission goal from an XML element and decides when that goal is met. Construction reads
 * the element into names and numbers; activation later turns those names into pointers to world
 * objects and, unless quiet, marks them for the player. Goals about position and time are then
 * polled through update, while the others wait for a matching game event. The object pointers are
 * borrowed from the world, so the removal handlers must run before an object is freed.
 * Deactivation takes markers off again and relies on those pointers being either live or null.
 */
#include "missions/Objective.h"

#include <algorithm>

#include <rapidxml/rapidxml.hpp>

#include "common/KeywordTables.h"
#include "common/StringId.h"
#include "world/PhysicalObject.h"
#include "world/WorldManager.h"

namespace {

const char* const PLAYER_FACTION = "player";

// The fallback covers an absent child; a child that is present goes to readReal, whatever its
// text.
float realOr(XmlNode* element, const char* name, float fallback)
{
    XmlNode* value = element->first_node(name);
    return value ? readReal(value) : fallback;
}

bool boolOr(XmlNode* element, const char* name, bool fallback)
{
    XmlNode* value = element->first_node(name);
    return value ? readBool(value) : fallback;
}

int intOr(XmlNode* element, const char* name, int fallback)
{
    XmlNode* value = element->first_node(name);
    return value ? readInt(value) : fallback;
}

// Factions are compared as hashes of their names, so the result can be matched directly with the
// faction ID an event carries.
int factionOr(XmlNode* element, int fallback)
{
    XmlNode* value = element->first_node("faction");
    return value ? hashString(readString(value)) : fallback;
}

// Takes the pointer by reference so that the goal's own member is cleared. Addresses alone are
// compared, so the leaving object is not touched.
void forget(PhysicalObject*& held, const PhysicalObject* leaving)
{
    if (held == leaving)
        held = nullptr;
}

} // namespace

// --- Base ---------------------------------------------------------------------------------------------

WorldManager* Objective::world() const
{
    return owner ? owner->getWorldManager() : nullptr;
}

// Gives null without an owner or a world, so activation code handles that case the same way as an
// object that was not found.
PhysicalObject* Objective::find(const std::string& name) const
{
    WorldManager* manager = world();
    return manager ? manager->findObjectByName(name) : nullptr;
}

// Needs an owner and a non-null object. Callers pass what find returned, and a non-null result
// from it already proves there is an owner.
void Objective::mark(PhysicalObject* object) const
{
    object->setObjectiveCode(type);
    owner->addObjectiveTarget(object);
}

// Accepts null because a failed lookup or a removed object leaves the goal's pointer null.
void Objective::unmark(PhysicalObject* object)
{
    if (object)
        object->setObjectiveCode(OBJECTIVE_NONE);
}

// --- Destroy target -----------------------------------------------------------------------------------

DestroyTargetObjective::DestroyTargetObjective(XmlNode* element, ObjectiveOwner* owner)
    : Objective(OBJECTIVE_DESTROY_TARGET, owner), targetNames(takeStringList(element, "targetName"))
{
}

void DestroyTargetObjective::activate(bool bQuiet)
{
    // Until this is set, onDestroyed ignores events; otherwise the still empty target list would
    // let the first destruction complete the goal.
    activated = true;
    std::vector<std::string> names;
    // Moves the names out of the member, so a second activation finds none and adds no target
    // twice.
    names.swap(targetNames);
    // Names with no object are skipped: of three names with one missing, two targets remain to be
    // destroyed.
    for (const std::string& name : names)
        if (PhysicalObject* object = find(name))
        {
            targets.push_back(object);
            if (!bQuiet)
                mark(object);
        }
    // With nothing left to destroy no event could finish the goal, so it completes at once.
    if (targets.empty())
        complete();
}

void DestroyTargetObjective::onDestroyed(int eventType, PhysicalObject* object)
{
    if (eventType != type || !activated || completed)
        return;
    const auto found = std::find(targets.begin(), targets.end(), object);
    if (found != targets.end())
        targets.erase(found);
    if (targets.empty())
        complete();
}

// Drops the target pointers as well, so a finished goal holds none to objects that may be freed
// later.
void DestroyTargetObjective::complete()
{
    Objective::complete();
    targets.clear();
}

// --- Go to position -----------------------------------------------------------------------------------

GoToPositionObjective::GoToPositionObjective(XmlNode* element, ObjectiveOwner* owner)
    : Objective(OBJECTIVE_GO_TO_POSITION, owner), travelerName(readStringChild(element, "traveler")),
      reletiveObjectName(readStringChild(element, "reletiveObject")),
      goToDistance(realOr(element, "goToDistance", 200.0f))
{
    readVector3Child(goToPosition, element, "goToPosition");
}

void GoToPositionObjective::activate(bool bQuiet)
{
    // With a reference object, the position read from the file is an offset in that object's own
    // axes. An offset of (0, 0, 100) from an unrotated object at (50, 0, 0) gives (50, 0, 100);
    // turned 90 degrees about Y, it gives (150, 0, 0). This is worked out here once, so later
    // movement of the reference is not followed, and a second activation would shift the point
    // again.
    if (!reletiveObjectName.empty())
        if (PhysicalObject* reference = find(reletiveObjectName))
            goToPosition = reference->getOrientation() * goToPosition + reference->getPosition();
    traveler = find(travelerName);
    if (!traveler)
    {
        complete();
        return;
    }
    // The traveler is already resolved here, so a quiet goal still completes by distance; it just
    // has no markers.
    if (bQuiet)
        return;
    tacticalMarker = owner->addObjectiveMarker(goToPosition);
    hudMarker = owner->addObjectivePositionMarker(goToPosition);
    // The HUD marker is a plain int, so a separate flag records whether there is one; the tactical
    // marker uses null for that.
    hasHudMarker = true;
}

bool GoToPositionObjective::update(float elapsed)
{
    // The comparison is strict: at the default distance of 200, a traveler exactly 200 away has
    // not arrived.
    if (!completed && traveler && traveler->getPosition().distance(goToPosition) < goToDistance)
        complete();
    return completed;
}

// Both records are reset after removal, so a repeated call, or one after a quiet activation,
// removes nothing.
void GoToPositionObjective::deactivate()
{
    if (tacticalMarker)
        owner->removeObjectiveMarker(tacticalMarker);
    tacticalMarker = nullptr;
    if (hasHudMarker)
        owner->removeObjectivePositionMarker(hudMarker);
    hasHudMarker = false;
}

void GoToPositionObjective::onObjectRemoved(PhysicalObject* object)
{
    forget(traveler, object);
}

// --- Go to object -------------------------------------------------------------------------------------

GoToObjectObjective::GoToObjectObjective(XmlNode* element, ObjectiveOwner* owner)
    : Objective(OBJECTIVE_GO_TO_OBJECT, owner), travelerName(readStringChild(element, "traveler")),
      goToObjectName(readStringChild(element, "goToObject")), goToDistance(realOr(element, "goToDistance", 200.0f))
{
}

void GoToObjectObjective::activate(bool bQuiet)
{
    traveler = find(travelerName);
    target = find(goToObjectName);
    if (!traveler || !target)
    {
        complete();
        return;
    }
    if (!bQuiet)
        mark(target);
}

// Measures to the target's current position on every call, so a moving target is followed, unlike
// the fixed point of GoToPositionObjective.
bool GoToObjectObjective::update(float elapsed)
{
    if (!completed && traveler && target &&
        traveler->getPosition().distance(target->getPosition()) < goToDistance)
        complete();
    return completed;
}

void GoToObjectObjective::deactivate()
{
    unmark(target);
}

void GoToObjectObjective::onObjectRemoved(PhysicalObject* object)
{
    forget(traveler, object);
    forget(target, object);
}

// --- Key ----------------------------------------------------------------------------------------------

KeyListenerObjective::KeyListenerObjective(XmlNode* element, ObjectiveOwner* owner)
    : Objective(OBJECTIVE_KEY, owner), keyID(intOr(element, "keyID", 11)),
      mode(boolOr(element, "bShipMode", true) ? 1 : 2), bRequiresShift(boolOr(element, "bRequiresShift", false)),
      bRequiresCtrl(boolOr(element, "bRequiresCtrl", false)), bRequiresAlt(boolOr(element, "bRequiresAlt", false))
{
}

// The constructor sets mode to 1 when bShipMode is true or absent and to 2 when it is false;
// gameMode must equal it. An element with no settings therefore waits for key 11 in mode 1.
void KeyListenerObjective::onKey(int eventType, int key, int gameMode, bool shift, bool ctrl, bool alt)
{
    // Modifiers that are not asked for do not matter: Ctrl+Shift+key still counts as Ctrl+key.
    if (eventType == type && key == keyID && gameMode == mode && (shift || !bRequiresShift) &&
        (ctrl || !bRequiresCtrl) && (alt || !bRequiresAlt))
        complete();
}

// --- Build and upgrade --------------------------------------------------------------------------------

BuildObjective::BuildObjective(XmlNode* element, ObjectiveOwner* owner) : Objective(OBJECTIVE_BUILD, owner)
{
    if (XmlNode* kind = element->first_node("objectTypeToBuild"))
        objectTypeToBuild = objectTypeFromString(readString(kind));
    if (XmlNode* id = element->first_node("objectToBuild"))
        objectToBuild = hashString(readString(id));
    // A faction in the element wins, then the world's player faction, then the hash of the default
    // name when there is no world. The base constructor has already stored the owner, so world()
    // works here.
    faction = factionOr(element, world() ? world()->getPlayerFactionID() : hashString(PLAYER_FACTION));
}

void BuildObjective::onBuild(int eventType, int objectType, int objectID, int factionID)
{
    if (eventType == type && objectType == objectTypeToBuild && objectID == objectToBuild && factionID == faction)
        complete();
}

UpgradeObjective::UpgradeObjective(XmlNode* element, ObjectiveOwner* owner)
    : Objective(OBJECTIVE_UPGRADE, owner), upgradeType(readIntChild(element, "upgradeType")),
      upgradeID(readIntChild(element, "upgradeID"))
{
}

void UpgradeObjective::onUpgrade(int eventType, int upgrade, int id)
{
    if (eventType == type && upgrade == upgradeType && id == upgradeID)
        complete();
}

// --- Capture ------------------------------------------------------------------------------------------

CaptureObjective::CaptureObjective(XmlNode* element, ObjectiveOwner* owner)
    : Objective(OBJECTIVE_CAPTURE, owner), targetName(readStringChild(element, "target")),
      faction(factionOr(element, hashString(PLAYER_FACTION)))
{
}

void CaptureObjective::activate(bool bQuiet)
{
    target = find(targetName);
    if (!target)
    {
        complete();
        return;
    }
    if (!bQuiet)
        mark(target);
}

// The null test on target keeps an event without an object from matching a target that has been
// removed.
void CaptureObjective::onCapture(int eventType, PhysicalObject* object, int factionID)
{
    if (eventType == type && target && object == target && factionID == faction)
        complete();
}

void CaptureObjective::deactivate()
{
    unmark(target);
}

void CaptureObjective::onObjectRemoved(PhysicalObject* leaving)
{
    forget(target, leaving);
}

// --- Pick up ------------------------------------------------------------------------------------------

PickUpObjective::PickUpObjective(XmlNode* element, ObjectiveOwner* owner)
    : Objective(OBJECTIVE_PICK_UP, owner), objectName(readStringChild(element, "objectName")),
      pickerName(readStringChild(element, "pickerName"))
{
}

void PickUpObjective::activate(bool bQuiet)
{
    object = find(objectName);
    if (!object)
    {
        complete();
        return;
    }
    // The picker is looked up only when named; an empty name means that whoever takes the object
    // completes the goal.
    if (!pickerName.empty())
        picker = find(pickerName);
    if (!bQuiet)
        mark(object);
}

void PickUpObjective::onPickUp(int eventType, PhysicalObject* taken, PhysicalObject* takenBy)
{
    if (eventType != type || !object || taken != object)
        return;
    // Cleared before completion, so a second pick-up is ignored and deactivate does not touch an
    // object that has been taken aboard.
    object = nullptr;
    // Taken aboard by another ship than the named one, the object is gone for this goal.
    if (pickerName.empty() || (picker && takenBy == picker))
        complete();
}

void PickUpObjective::deactivate()
{
    unmark(object);
}

void PickUpObjective::onObjectRemoved(PhysicalObject* leaving)
{
    forget(object, leaving);
    forget(picker, leaving);
}

// --- Time ---------------------------------------------------------------------------------------------

TimeObjective::TimeObjective(XmlNode* element, ObjectiveOwner* owner)
    : Objective(OBJECTIVE_TIME, owner), timer(realOr(element, "timer", 10.0f))
{
}

bool TimeObjective::update(float elapsed)
{
    if (completed)
        return true;
    timer -= elapsed;
    if (timer < 0.0f)
        complete();
    return completed;
}

// --- Factory ------------------------------------------------------------------------------------------

std::unique_ptr<Objective> createObjective(XmlNode* element, ObjectiveOwner* owner)
{
    // Null stands for a missing element, one without a type, or a type not handled below, so the
    // caller must test the result.
    if (!element || !element->first_node("objectiveType"))
        return nullptr;
    switch (objectiveTypeFromString(readStringChild(element, "objectiveType")))
    {
    case OBJECTIVE_DESTROY_TARGET:
        return std::make_unique<DestroyTargetObjective>(element, owner);
    case OBJECTIVE_GO_TO_POSITION:
        return std::make_unique<GoToPositionObjective>(element, owner);
    case OBJECTIVE_GO_TO_OBJECT:
        return std::make_unique<GoToObjectObjective>(element, owner);
    case OBJECTIVE_KEY:
        return std::make_unique<KeyListenerObjective>(element, owner);
    case OBJECTIVE_BUILD:
        return std::make_unique<BuildObjective>(element, owner);
    case OBJECTIVE_UPGRADE:
        return std::make_unique<UpgradeObjective>(element, owner);
    case OBJECTIVE_CAPTURE:
        return std::make_unique<CaptureObjective>(element, owner);
    case OBJECTIVE_PICK_UP:
        return std::make_unique<PickUpObjective>(element, owner);
    case OBJECTIVE_TIME:
        return std::make_unique<TimeObjective>(element, owner);
    case OBJECTIVE_MESSAGE:
        return std::make_unique<MessageObjective>(owner);
    default:
        return nullptr;
    }
}
