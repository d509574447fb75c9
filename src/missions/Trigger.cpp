/*
 * Builds mission script actions from XML elements and carries them out on the game world.
 * createTrigger turns the element's keyword into a kind and constructs the matching class, which
 * copies what it needs out of the element; activate later works from those copies and the world
 * manager alone. Objects are kept as names and looked up during activation, so a trigger may refer
 * to something that does not exist yet when the script is read. Name lists are used up by the
 * activation that works through them, and a name that finds nothing is passed over.
 */
#include "missions/Trigger.h"

#include <array>
#include <cmath>
#include <string_view>
#include <utility>
#include <vector>

#include <rapidxml/rapidxml.hpp>

#include "common/Faction.h"
#include "common/KeywordTables.h"
#include "common/Log.h"
#include "common/StringId.h"
#include "game/GameState.h"
#include "game/PlayerController.h"
#include "ships/AsteroidBase.h"
#include "ships/Ship.h"
#include "ships/ShipLauncher.h"
#include "ships/Station.h"
#include "sound/MusicPlayer.h"
#include "weapons/Hangar.h"
#include "world/Gate.h"
#include "world/PhysicalObject.h"
#include "world/WorldManager.h"

namespace {

// The position of a keyword is its kind's code, so the order must match the enum's:
// "named_platform" is 0, "launch_docked" is 10. The array's size comes from TRIGGER_NONE; too many
// keywords fail to compile, but too few leave empty entries at the end without an error.
constexpr std::array<std::string_view, TRIGGER_NONE> TRIGGER_KEYWORDS = {
    "named_platform", "named_ship", "set_target", "ship_command", "ship_speed_zero", "crew_control",
    "smart_thrust", "disable_maneuvering", "launch_fighter", "launch_ship", "launch_docked", "destroy_named",
    "toggle_active", "activate_gate", "activate_gate_travel", "gate_spawn_list", "gate_spawn", "faction_type",
    "object_faction", "explosion", "angular_force", "set_health", "set_position", "set_orientation",
    "clear_velocities", "load_new_map", "play_music", "stop_music", "preserve_ships", "remove_turrets"};

// Seconds a ship told to "wait" waits.
constexpr float WAIT_COMMAND_SECONDS = 10.0f;

// --- Reading keys ------------------------------------------------------------------------------------

XmlNode* child(XmlNode* element, const char* name) { return element->first_node(name); }

// The fallback stands in for a missing key. A key that is present is decided by readBool, whatever
// the fallback was.
bool boolOr(XmlNode* element, const char* name, bool fallback)
{
    XmlNode* value = child(element, name);
    return value ? readBool(value) : fallback;
}

// Values the world takes as they are, so a script may not hand it one it cannot hold (a position out at
// infinity, a rotation of zero length): such a value keeps the default, with a warning naming the file.
float realOr(XmlNode* element, const char* name, float fallback)
{
    // Starting from the fallback lets a missing key and a refused value end the same way, since
    // neither overwrites it.
    float value = fallback;
    if (child(element, name))
        readBoundedRealChild(value, element, name, AMOUNT_BOUND, documentFileName(element));
    return value;
}

// A missing vector is zero, which placeRelativeTo turns into the reference object's own position.
// The default bound suits positions; a caller reading another quantity passes its own, as the
// angular trigger does with its turn rate.
Ogre::Vector3 vectorOf(XmlNode* element, const char* name, float bound = WORLD_BOUND)
{
    Ogre::Vector3 value = Ogre::Vector3::ZERO;
    if (child(element, name))
        readBoundedVector3Child(value, element, name, bound, documentFileName(element));
    return value;
}

// Identity remains when the reader stores nothing, so a spawn without an orientation is aligned
// with the world axes.
Ogre::Quaternion orientationOf(XmlNode* element, const char* name)
{
    Ogre::Quaternion value = Ogre::Quaternion::IDENTITY;
    readOrientationChild(value, element, name, documentFileName(element));
    return value;
}

// Scripts write ids as text and the world is asked for them by hash, so the text must be spelt
// just as where the id was defined. A missing key gives 0.
int idOf(XmlNode* element, const char* name)
{
    XmlNode* value = child(element, name);
    return value ? hashString(readString(value)) : 0;
}

// --- Acting ------------------------------------------------------------------------------------------

// The position relative to the reference: turned by its orientation and moved to its position.
Ogre::Vector3 placeRelativeTo(const PhysicalObject& reference, const Ogre::Vector3& position)
{
    // The turn comes before the move, so the offset is measured along the reference's own axes.
    // With a reference at (100, 0, 0) yawed by +90 degrees, the offset (0, 0, -50) turns into
    // (-50, 0, 0) and the result is (50, 0, 0).
    return reference.getOrientation() * position + reference.getPosition();
}

// Turns the new object toward the look-at object about its own up axis only: pitch and roll are left out,
// so a ship spawned below its target still flies level.
void faceYawOnly(PhysicalObject* object, const PhysicalObject* lookAt)
{
    // Null is accepted for both objects, so callers can pass the results of a spawn and a lookup
    // straight in.
    if (!object || !lookAt)
        return;
    // A target straight above or below has no horizontal direction to face. The test below then
    // leaves the orientation as it was instead of choosing an arbitrary yaw.
    const Ogre::Vector3 toward = lookAt->getPosition() - object->getPosition();
    if (std::abs(toward.x) < 1e-6f && std::abs(toward.z) < 1e-6f)
        return;
    // The yaw that brings the node's -Z onto the direction's horizontal part.
    const Ogre::Radian yaw(std::atan2(-toward.x, -toward.z));
    // This replaces the orientation rather than adding to it, so a look-at object overrides the
    // one given in the script. A target toward +X, direction (1, 0, 0), gives atan2(-1, 0), a yaw
    // of -90 degrees; one toward -Z gives no turn.
    object->setOrientation(Ogre::Quaternion(yaw, Ogre::Vector3::UNIT_Y));
}

// Visits the names in list order and leaves the caller's list empty, so a later activation finds
// no names to act on. The reference given to the visit points into the local list and must not be
// kept after the call.
template <typename Visit>
void forEachNamed(std::vector<std::string>& names, Visit visit)
{
    // Taken out of the list first: a visit that spawns or kills cannot make the list run twice.
    std::vector<std::string> taken;
    // From here the member is empty and the local list owns the strings, so the loop's iterators
    // stay valid even if a visit leads back into the same trigger.
    taken.swap(names);
    for (const std::string& name : taken)
        visit(name);
}

// Null passes through, which lets a lookup or spawn be wrapped directly. The type code is checked
// before the static cast, because the name lists may also hold stations or other objects.
Ship* asShip(PhysicalObject* object)
{
    return object && object->getType() == OBJECT_SHIP ? static_cast<Ship*>(object) : nullptr;
}

// --- The kinds ---------------------------------------------------------------------------------------

// Placement shared by the two spawning kinds: relative to the player's ship or a named object.
struct Placement
{
    // Reads all the placement keys at construction. The reference and look-at objects are kept as
    // names, since they may be spawned after the script is loaded.
    explicit Placement(XmlNode* element)
        : position(vectorOf(element, "position")), orientation(orientationOf(element, "orientation")),
          reletiveObject(readStringChild(element, "reletiveObject")),
          lookAtObject(readStringChild(element, "lookAtObject")),
          bReletiveToPlayer(boolOr(element, "bReletiveToPlayer", false)),
          bCheckPosition(boolOr(element, "bCheckPosition", true))
    {
    }

    // Call this once, before spawning. The world position overwrites the stored offset, so a
    // second call would apply the reference again: offset (0, 0, 100) from an unturned object at
    // (10, 0, 0) becomes (10, 0, 100), then (20, 0, 100).
    void resolve(WorldManager* world)
    {
        // The player's ship takes precedence over the named object. When it is asked for and there
        // is none, the named object is not tried and the position counts as a world position.
        const PhysicalObject* reference = nullptr;
        if (bReletiveToPlayer)
            reference = world->getPlayerShip(false);
        else if (PhysicalObject* object = world->findObjectByName(reletiveObject))
            reference = object;
        // Just the position follows the reference. The orientation stays as the script gave it, in
        // world axes, however the reference is turned.
        if (reference)
            position = placeRelativeTo(*reference, position);
    }

    // An offset from the reference until resolve has run, a world position afterwards.
    Ogre::Vector3 position;
    Ogre::Quaternion orientation;
    std::string reletiveObject;
    std::string lookAtObject;
    // When set, reletiveObject is ignored.
    bool bReletiveToPlayer;
    // Handed to the world's spawn calls unchanged; true unless the script says otherwise.
    bool bCheckPosition;
};

// Spawns one station for each name, all of the same stationID and faction and with the same
// requested placement. The name from the list is passed for both name arguments of spawnStation.
class NamedPlatformTrigger : public Trigger
{
public:
    NamedPlatformTrigger(XmlNode* element, WorldManager* world)
        : Trigger(TRIGGER_NAMED_PLATFORM, world), stationID(idOf(element, "stationID")),
          platformNames(takeStringList(element, "platformName")), baseName(readStringChild(element, "baseName")),
          faction(idOf(element, "faction")), bBuilt(boolOr(element, "bBuilt", true)), placement(element)
    {
    }

    void activate() override
    {
        placement.resolve(worldManager);
        // Looked up once, before anything is spawned, so the stations of this list face an object
        // that was there before them.
        PhysicalObject* lookAt = worldManager->findObjectByName(placement.lookAtObject);
        // A base name goes to the spawn call only if such a base exists now; otherwise an empty
        // name is passed, so a missing base does not stop the station from being requested.
        const std::string parentBase = worldManager->findBaseByName(baseName) ? baseName : std::string();
        forEachNamed(platformNames, [&](const std::string& name) {
            PhysicalObject* station =
                worldManager->spawnStation(parentBase, name, name, bBuilt, stationID, placement.orientation,
                                           placement.position, faction, placement.bCheckPosition);
            // Done after the spawn because the yaw is worked out from the position the station
            // really has, which may differ from the one requested.
            faceYawOnly(station, lookAt);
        });
    }

private:
    int stationID;
    std::vector<std::string> platformNames;
    std::string baseName;
    int faction;
    bool bBuilt;
    Placement placement;
};

// Spawns one ship for each name at a shared placement, then sets who flies it and whether it is a
// command ship.
class NamedShipTrigger : public Trigger
{
public:
    NamedShipTrigger(XmlNode* element, WorldManager* world)
        : Trigger(TRIGGER_NAMED_SHIP, world), shipID(idOf(element, "shipID")),
          shipNames(takeStringList(element, "shipName")), displayNames(takeStringList(element, "displayName")),
          faction(idOf(element, "faction")), bAutoPilot(boolOr(element, "bAutoPilot", true)),
          bCommandShip(boolOr(element, "bCommandShip", false)), placement(element)
    {
    }

    void activate() override
    {
        placement.resolve(worldManager);
        PhysicalObject* lookAt = worldManager->findObjectByName(placement.lookAtObject);
        forEachNamed(shipNames, [&](const std::string& name) {
            std::string displayName;
            // Display names are paired with ship names by order and used up along with them. Three
            // ships with the display names X and Y get X, Y and an empty one. The name is taken
            // before the spawn, so a ship that fails to appear does not shift the names of those
            // after it.
            if (!displayNames.empty())
            {
                displayName = displayNames.front();
                displayNames.erase(displayNames.begin());
            }
            Ship* ship = asShip(worldManager->spawnShip(name, displayName, shipID, false, placement.orientation,
                                                        placement.position, faction, placement.bCheckPosition));
            // The settings below need a ship. Leaving here ends this name's visit alone, and the
            // next name is still tried.
            if (!ship)
                return;
            // Ships are flown by the AI unless the script sets bAutoPilot to false.
            ship->setAIActive(bAutoPilot);
            if (bCommandShip)
            {
                // The ship carries its flag before the world is told to set up a command ship for
                // it.
                ship->setCommandShip(true);
                worldManager->createCommandShip(ship);
            }
            faceYawOnly(ship, lookAt);
        });
    }

private:
    int shipID;
    std::vector<std::string> shipNames;
    std::vector<std::string> displayNames;
    int faction;
    bool bAutoPilot;
    bool bCommandShip;
    Placement placement;
};

// Orders each named ship onto one target. Objects in the list that are not ships are skipped.
class SetTargetTrigger : public Trigger
{
public:
    SetTargetTrigger(XmlNode* element, WorldManager* world)
        : Trigger(TRIGGER_SET_TARGET, world), targetName(readStringChild(element, "targetName")),
          objectNames(takeStringList(element, "objectName")),
          bDirectCommand(boolOr(element, "bDirectCommand", false))
    {
    }

    void activate() override
    {
        PhysicalObject* target = worldManager->findObjectByName(targetName);
        // Leaving before forEachNamed keeps the name list, so the orders can still be given by a
        // later activation once the target exists.
        if (!target)
            return;
        forEachNamed(objectNames, [&](const std::string& name) {
            if (Ship* ship = asShip(worldManager->findObjectByName(name)))
                ship->orderOnObject(target, bDirectCommand, false);
        });
    }

private:
    std::string targetName;
    std::vector<std::string> objectNames;
    bool bDirectCommand;
};

// Gives one command to each named ship. The goal position is shared and moves upward as the list
// is worked through, so the order of the names decides who gets which height.
class ShipCommandTrigger : public Trigger
{
public:
    ShipCommandTrigger(XmlNode* element, WorldManager* world)
        : Trigger(TRIGGER_SHIP_COMMAND, world), shipNames(takeStringList(element, "shipName")),
          commandType(aiCommandFromString(readStringChild(element, "commandType"))),
          position(vectorOf(element, "position")), reletiveObject(readStringChild(element, "reletiveObject")),
          target(readStringChild(element, "target")), bDirectCommand(boolOr(element, "bDirectCommand", false))
    {
    }

    void activate() override
    {
        // The offset is turned into a world position before the first ship is handled; the
        // stacking below then adds height along the world's Y axis, however the reference is
        // tilted. Without a reference the position is taken as a world position.
        if (PhysicalObject* reference = worldManager->findObjectByName(reletiveObject))
            position = placeRelativeTo(*reference, position);
        forEachNamed(shipNames, [&](const std::string& name) {
            Ship* ship = asShip(worldManager->findShipByName(name));
            if (!ship)
                return;
            // The order must come before the goal is raised, so that the first ship gets the
            // scripted point itself. From height 0, ships of radius 50 and 30 are sent to 0 and
            // 50, and a third to 80. Names that find no ship add no height.
            give(ship);
            // The next ship's goal lies above this one, so ships sent to one point stack instead of colliding.
            position.y += ship->getRadius();
        });
    }

private:
    void give(Ship* ship)
    {
        // The case numbers are the codes aiCommandFromString returns and must be kept in step with
        // it. A command without a case gives no order, yet the ship still raises the goal for the
        // next one.
        switch (commandType)
        {
        case 0: // idle
            ship->makeIdle();
            break;
        case 1: // wait
            ship->wait(WAIT_COMMAND_SECONDS, true);
            break;
        case 2: // hold_position
            ship->holdPosition(position);
            break;
        case 3: // turn_position
            ship->turnToPosition(position, bDirectCommand, true);
            break;
        case 6: // goto_position
            ship->goToPosition(position, bDirectCommand, true);
            break;
        case 8: // thrust_to_position
            ship->thrustToPosition(position, bDirectCommand, true);
            break;
        case 13: // enter_gate
            // Entering a gate is ordered as docking with the named object. It is looked up again
            // for each ship, and a ship gets no order if it is gone.
            if (PhysicalObject* object = worldManager->findObjectByName(target))
                ship->dockWith(object);
            break;
        default:
            break;
        }
    }

    std::vector<std::string> shipNames;
    int commandType;
    // Changes during activation: first from offset to world position, then upward by each ship's
    // radius.
    Ogre::Vector3 position;
    std::string reletiveObject;
    std::string target;
    bool bDirectCommand;
};

// The kinds that do one thing to each ship of a name list.
template <int Kind>
class ShipListTrigger : public Trigger
{
public:
    // bSetting is read for every kind but matters to crew_control, smart_thrust and
    // disable_maneuvering alone. It is false when missing, so crew_control without it switches the
    // ship's AI off.
    ShipListTrigger(XmlNode* element, WorldManager* world)
        : Trigger(Kind, world), shipNames(takeStringList(element, "shipName")),
          bSetting(boolOr(element, "bSetting", false))
    {
    }

    void activate() override
    {
        forEachNamed(shipNames, [&](const std::string& name) {
            if (Ship* ship = asShip(worldManager->findShipByName(name)))
                apply(ship);
        });
    }

private:
    void apply(Ship* ship) const
    {
        // The branch is chosen at compile time from the template argument. A kind with no branch
        // here still compiles and does nothing, so a new one needs a branch as well as a case in
        // createTrigger.
        if constexpr (Kind == TRIGGER_SHIP_SPEED_ZERO)
            ship->setTargetSpeed(0.0f);
        else if constexpr (Kind == TRIGGER_CREW_CONTROL)
            ship->setAIActive(bSetting);
        else if constexpr (Kind == TRIGGER_SMART_THRUST)
            ship->setFlightAssist(bSetting);
        else if constexpr (Kind == TRIGGER_DISABLE_MANEUVERING)
            ship->setManeuveringDisabled(bSetting);
        else if constexpr (Kind == TRIGGER_LAUNCH_DOCKED)
            ship->releaseDockedShips();
    }

    std::vector<std::string> shipNames;
    bool bSetting;
};

// Launches nothing itself: it hands fighter names, and a faction if one is given, to a named
// hangar.
class LaunchFighterTrigger : public Trigger
{
public:
    LaunchFighterTrigger(XmlNode* element, WorldManager* world)
        : Trigger(TRIGGER_LAUNCH_FIGHTER, world), hangarName(readStringChild(element, "hangar")),
          shipNames(takeStringList(element, "shipName")), faction(readStringChild(element, "faction"))
    {
    }

    void activate() override
    {
        Hangar* hangar = worldManager->findHangarByName(hangarName);
        // The names stay in the list when the hangar is not found, so a later activation can still
        // deliver them.
        if (!hangar)
            return;
        forEachNamed(shipNames, [&](const std::string& name) { hangar->addTriggerFighterName(name); });
        // An empty faction leaves the hangar's current setting alone. The faction is passed as
        // text here, not as the hash other triggers use.
        if (!faction.empty())
            hangar->setTriggerFighterFaction(faction);
    }

private:
    std::string hangarName;
    std::vector<std::string> shipNames;
    std::string faction;
};

// Queues ships at the launcher of a station or asteroid base. Each "ship" child supplies its own
// id, name and faction, so they are kept as entries instead of parallel lists.
class LaunchShipTrigger : public Trigger
{
public:
    LaunchShipTrigger(XmlNode* element, WorldManager* world)
        : Trigger(TRIGGER_LAUNCH_SHIP, world), launcherName(readStringChild(element, "launcherName"))
    {
        // Removing each entry is what moves the loop on, because first_node would otherwise return
        // the same one forever. The element therefore loses its "ship" children, and a second
        // trigger built from it would have none.
        while (XmlNode* entry = element->first_node("ship"))
        {
            entries.push_back({idOf(entry, "shipID"), readStringChild(entry, "shipName"),
                               readStringChild(entry, "faction")});
            element->remove_node(entry);
        }
    }

    void activate() override
    {
        // Stations and asteroid bases each offer their launcher through their own class, so the
        // object's type decides the cast. Any other object, or a missing one, leaves this null.
        ShipLauncher* launcher = nullptr;
        PhysicalObject* object = worldManager->findObjectByName(launcherName);
        if (object && object->getType() == OBJECT_STATION)
            launcher = static_cast<Station*>(object)->getShipLauncher();
        else if (object && object->getType() == OBJECT_ASTEROID_BASE)
            if (auto* base = dynamic_cast<AsteroidBase*>(object))
                launcher = base->getShipLauncher();
        // The entries are still in place at this point, so nothing is lost if the launcher appears
        // later.
        if (!launcher)
            return;
        // Taken out first for the same reason as in forEachNamed: queueing cannot disturb the list
        // being walked, and a repeated activation queues nothing twice.
        std::vector<Entry> taken;
        taken.swap(entries);
        for (const Entry& entry : taken)
            launcher->queueShip(entry.shipID, entry.shipName, entry.faction);
    }

private:
    struct Entry
    {
        int shipID;
        std::string shipName;
        std::string faction;
    };
    std::string launcherName;
    std::vector<Entry> entries;
};

// Removes named objects in one of two ways: killed through the object itself, or, when silent,
// destroyed through the world.
class DestroyNamedTrigger : public Trigger
{
public:
    DestroyNamedTrigger(XmlNode* element, WorldManager* world)
        : Trigger(TRIGGER_DESTROY_NAMED, world), objectNames(takeStringList(element, "objectName")),
          bSilent(boolOr(element, "bSilent", false)),
          bNoDeactivationChecks(boolOr(element, "bNoDeactivationChecks", true))
    {
    }

    void activate() override
    {
        forEachNamed(objectNames, [&](const std::string& name) {
            // Looked up when its turn comes rather than beforehand, since the end of an earlier
            // object may have taken this one with it.
            PhysicalObject* object = worldManager->findObjectByName(name);
            if (!object)
                return;
            // bNoDeactivationChecks goes with the silent way alone; kill takes no such setting.
            if (bSilent)
                worldManager->destroyObject(object, true, bNoDeactivationChecks);
            else
                object->kill();
        });
    }

private:
    std::vector<std::string> objectNames;
    bool bSilent;
    bool bNoDeactivationChecks;
};

// Sets a state rather than flipping it: each object found is given bActive, true by default, so
// activating an object that is already active asks for the same state again.
class ToggleActiveTrigger : public Trigger
{
public:
    ToggleActiveTrigger(XmlNode* element, WorldManager* world)
        : Trigger(TRIGGER_TOGGLE_ACTIVE, world), objectNames(takeStringList(element, "objectName")),
          bActive(boolOr(element, "bActive", true))
    {
    }

    void activate() override
    {
        forEachNamed(objectNames, [&](const std::string& name) {
            if (PhysicalObject* object = worldManager->findObjectByName(name))
                object->setActive(bActive);
        });
    }

private:
    std::vector<std::string> objectNames;
    bool bActive;
};

// Serves four kinds that each do one thing to a list of gates. The kind decides which keys are
// read at construction and which call is made on activation, so the two switches must agree.
class GateTrigger : public Trigger
{
public:
    GateTrigger(int kind, XmlNode* element, WorldManager* world)
        : Trigger(kind, world), gateNames(takeStringList(element, "gateName"))
    {
        // Keys belonging to another kind are not read, and the members for them keep their
        // defaults.
        if (kind == TRIGGER_ACTIVATE_GATE)
            timeTillSpawn = realOr(element, "timeTillSpawn", 240.0f);
        else if (kind == TRIGGER_GATE_SPAWN_LIST)
        {
            // For this kind the ids lie one level deeper, inside a group element. Without the
            // group the list stays empty, and an empty list is what the gate receives.
            if (XmlNode* group = element->first_node("possibleShipsToSpawn"))
                shipIDs = takeStringList(group, "shipID");
        }
        else if (kind == TRIGGER_GATE_SPAWN)
        {
            shipIDs = takeStringList(element, "shipID");
            shipNames = takeStringList(element, "shipName");
        }
    }

    void activate() override
    {
        forEachNamed(gateNames, [&](const std::string& name) {
            Gate* gate = worldManager->findGateByName(name);
            if (!gate)
                return;
            // Uses the kind stored by the base class, the same value the constructor was given.
            switch (type)
            {
            case TRIGGER_ACTIVATE_GATE:
                gate->setTimeTillSpawn(timeTillSpawn);
                break;
            case TRIGGER_ACTIVATE_GATE_TRAVEL:
                gate->activate(true);
                break;
            case TRIGGER_GATE_SPAWN_LIST:
                gate->setSpawnList(shipIDs);
                break;
            // Stands for gate_spawn, the remaining kind createTrigger builds this class for. A
            // fifth kind added there without its own case would end up here.
            default:
                gate->queueIncomingShips(shipIDs, shipNames);
                break;
            }
        });
    }

private:
    std::vector<std::string> gateNames;
    float timeTillSpawn = 240.0f;
    std::vector<std::string> shipIDs;
    std::vector<std::string> shipNames;
};

// Sets how two factions regard each other. The names are kept as text beside the hashing so that a
// failed lookup can be reported in readable form.
class FactionAlignmentTrigger : public Trigger
{
public:
    FactionAlignmentTrigger(XmlNode* element, WorldManager* world)
        : Trigger(TRIGGER_FACTION_TYPE, world), firstText(readStringChild(element, "firstFaction")),
          secondText(readStringChild(element, "secondFaction")),
          alignment(factionRelationFromString(readStringChild(element, "factionAlignment")))
    {
    }

    void activate() override
    {
        // A misspelt faction must not turn the default faction (everything unowned) friend or foe.
        Faction* first = worldManager->findFaction(hashString(firstText), false);
        Faction* second = worldManager->findFaction(hashString(secondText), false);
        // Both must exist before either is changed, so a failure leaves no one-sided relation.
        if (!first || !second)
        {
            // Names the faction that was not found; if both are missing, the first is reported.
            logMessage("faction_type trigger skipped: no faction \"" + (first ? secondText : firstText) + "\"");
            return;
        }
        // Each faction stores its own view of the other, so the relation is written in both
        // directions. With one call alone, one side could be hostile to a side that is not hostile
        // back.
        first->setRelation(second->getFactionId(), alignment);
        second->setRelation(first->getFactionId(), alignment);
    }

private:
    std::string firstText;
    std::string secondText;
    int alignment;
};

// Moves named objects to another faction.
class ObjectFactionTrigger : public Trigger
{
public:
    ObjectFactionTrigger(XmlNode* element, WorldManager* world)
        : Trigger(TRIGGER_OBJECT_FACTION, world), objectNames(takeStringList(element, "objectName")),
          hasFaction(child(element, "faction") != nullptr), faction(idOf(element, "faction"))
    {
    }

    void activate() override
    {
        // idOf returns 0 for a missing key, which looks like any other id, so hasFaction records
        // whether the key was there at all. Without the key, or with an unknown faction,
        // newFaction is null and the objects keep theirs.
        Faction* newFaction = hasFaction ? worldManager->findFaction(faction, false) : nullptr;
        forEachNamed(objectNames, [&](const std::string& name) {
            PhysicalObject* object = worldManager->findObjectByName(name);
            if (object && newFaction)
                worldManager->setObjectFaction(object, newFaction);
        });
    }

private:
    std::vector<std::string> objectNames;
    bool hasFaction;
    int faction;
};

// Spawns one explosion, either at a world position or placed relative to a named object.
class ExplosionTrigger : public Trigger
{
public:
    ExplosionTrigger(XmlNode* element, WorldManager* world)
        : Trigger(TRIGGER_EXPLOSION, world), reletiveObject(readStringChild(element, "reletiveObject")),
          position(vectorOf(element, "position")), orientation(orientationOf(element, "orientation")),
          explosionID(idOf(element, "explosionID"))
    {
    }

    void activate() override
    {
        // With a reference, its velocity is handed on along with the position derived from it.
        // Without one the explosion gets zero velocity and the scripted position is used as it
        // stands. The orientation is not turned by the reference in either case.
        Ogre::Vector3 velocity = Ogre::Vector3::ZERO;
        if (PhysicalObject* reference = worldManager->findObjectByName(reletiveObject))
        {
            position = placeRelativeTo(*reference, position);
            velocity = reference->getLocalLinearVelocity();
        }
        worldManager->spawnExplosion(position, explosionID, velocity, orientation, true);
    }

private:
    std::string reletiveObject;
    Ogre::Vector3 position;
    Ogre::Quaternion orientation;
    int explosionID;
};

// Changes the spin of one object. Despite the key's name, the value is added directly to the
// angular velocity, with no regard here to mass or elapsed time.
class AngularForceTrigger : public Trigger
{
public:
    AngularForceTrigger(XmlNode* element, WorldManager* world)
        : Trigger(TRIGGER_ANGULAR_FORCE, world), body(readStringChild(element, "body")),
          angularForce(vectorOf(element, "angularForce", TURN_RATE_BOUND))
    {
    }

    void activate() override
    {
        PhysicalObject* object = worldManager->findObjectByName(body);
        if (!object)
            return;
        // The script gives the spin in the object's own axes and this turns it into world axes.
        // For an object rolled +90 degrees about Z, (0, 1, 0) becomes (-1, 0, 0).
        angularForce = object->getOrientation() * angularForce;
        object->addAngularVelocity(angularForce.x, angularForce.y, angularForce.z);
    }

private:
    std::string body;
    Ogre::Vector3 angularForce;
};

// Sets the health of named objects to a whole number, or to a percentage of each object's own
// maximum.
class SetHealthTrigger : public Trigger
{
public:
    SetHealthTrigger(XmlNode* element, WorldManager* world)
        : Trigger(TRIGGER_SET_HEALTH, world), objectNames(takeStringList(element, "objectName")),
          health(readIntChild(element, "health")), bAsPercent(boolOr(element, "bAsPercent", false))
    {
    }

    void activate() override
    {
        forEachNamed(objectNames, [&](const std::string& name) {
            PhysicalObject* object = worldManager->findObjectByName(name);
            if (!object)
                return;
            // The fraction of a percentage is dropped: 33 % of 250 is 82.5 and sets 82, while 1 %
            // of 50 is 0.5 and sets 0.
            if (bAsPercent)
                // Whole numbers over 100 exactly: 0.01 in floating point would make 50 % of 1000 come out at 499.
                object->setHealth(static_cast<float>(
                    std::trunc(static_cast<double>(health) * object->getMaxHealth() / 100.0)));
            else
                object->setHealth(static_cast<float>(health));
        });
    }

private:
    std::vector<std::string> objectNames;
    int health;
    bool bAsPercent;
};

// Moves one object to a world position, or to an offset from another object.
class SetPositionTrigger : public Trigger
{
public:
    SetPositionTrigger(XmlNode* element, WorldManager* world)
        : Trigger(TRIGGER_SET_POSITION, world), body(readStringChild(element, "body")),
          position(vectorOf(element, "position")), reletiveObject(readStringChild(element, "reletiveObject"))
    {
    }

    void activate() override
    {
        PhysicalObject* object = worldManager->findObjectByName(body);
        if (!object)
            return;
        // The reference is looked up separately from the body. If it is not found, the script's
        // position is used as world coordinates.
        if (PhysicalObject* reference = worldManager->findObjectByName(reletiveObject))
            position = placeRelativeTo(*reference, position);
        object->setPosition(position);
    }

private:
    std::string body;
    Ogre::Vector3 position;
    std::string reletiveObject;
};

// Gives an object either another object's orientation or the one in the script.
class SetOrientationTrigger : public Trigger
{
public:
    SetOrientationTrigger(XmlNode* element, WorldManager* world)
        : Trigger(TRIGGER_SET_ORIENTATION, world), body(readStringChild(element, "body")),
          reletiveObject(readStringChild(element, "reletiveObject")),
          orientation(orientationOf(element, "orientation"))
    {
    }

    void activate() override
    {
        PhysicalObject* object = worldManager->findObjectByName(body);
        if (!object)
            return;
        // The reference's orientation replaces the scripted one and is not combined with it,
        // unlike set_position, where the scripted value is an offset. The scripted value counts
        // when no reference is found.
        if (PhysicalObject* reference = worldManager->findObjectByName(reletiveObject))
            orientation = reference->getOrientation();
        object->setOrientation(orientation);
    }

private:
    std::string body;
    std::string reletiveObject;
    Ogre::Quaternion orientation;
};

// Stops both the movement and the spin of each named object.
class ClearVelocitiesTrigger : public Trigger
{
public:
    ClearVelocitiesTrigger(XmlNode* element, WorldManager* world)
        : Trigger(TRIGGER_CLEAR_VELOCITIES, world), bodies(takeStringList(element, "body"))
    {
    }

    void activate() override
    {
        forEachNamed(bodies, [&](const std::string& name) {
            if (PhysicalObject* object = worldManager->findObjectByName(name))
            {
                object->setLinearVelocity(0.0f, 0.0f, 0.0f);
                object->setAngularVelocity(0.0f, 0.0f, 0.0f);
            }
        });
    }

private:
    std::vector<std::string> bodies;
};

// Asks the world to change to another map; both preserve settings are false unless the script sets
// them.
class LoadNewMapTrigger : public Trigger
{
public:
    LoadNewMapTrigger(XmlNode* element, WorldManager* world)
        : Trigger(TRIGGER_LOAD_NEW_MAP, world), newMapName(readStringChild(element, "newMapName")),
          bPreserveShips(boolOr(element, "bPreserveShips", false)),
          bPreserveStations(boolOr(element, "bPreserveStations", false))
    {
    }

    void activate() override
    {
        // The name becomes a file path: a script must not reach outside the game's own folders.
        if (!isPlainScriptName(newMapName))
        {
            // The refused name is logged and no change is requested, so play goes on in the
            // current map.
            logMessage("load_new_map trigger skipped: \"" + newMapName + "\" is no plain map name");
            return;
        }
        worldManager->requestMapChange(newMapName, bPreserveShips, bPreserveStations);
    }

private:
    std::string newMapName;
    bool bPreserveShips;
    bool bPreserveStations;
};

class StartMusicTrigger : public Trigger
{
public:
    StartMusicTrigger(XmlNode* element, WorldManager* world)
        : Trigger(TRIGGER_PLAY_MUSIC, world), musicID(idOf(element, "musicID"))
    {
    }

    void activate() override
    {
        // There may be no current music player, in which case the trigger does nothing.
        if (MusicPlayer* player = MusicPlayer::getCurrent())
            player->playMusic(musicID);
    }

private:
    int musicID;
};

// Ends the music, at once by default or with a fade when bFade is set.
class StopMusicTrigger : public Trigger
{
public:
    StopMusicTrigger(XmlNode* element, WorldManager* world)
        : Trigger(TRIGGER_STOP_MUSIC, world), bFade(boolOr(element, "bFade", false))
    {
    }

    void activate() override
    {
        MusicPlayer* player = MusicPlayer::getCurrent();
        if (!player)
            return;
        if (bFade)
            player->fadeOutMusic();
        else
            player->stopMusic();
    }

private:
    bool bFade;
};

// Writes one setting of the world. It is false when bSetting is missing, so a bare element
// switches the preserving off.
class PreserveShipsTrigger : public Trigger
{
public:
    PreserveShipsTrigger(XmlNode* element, WorldManager* world)
        : Trigger(TRIGGER_PRESERVE_SHIPS, world), bSetting(boolOr(element, "bSetting", false))
    {
    }

    void activate() override { worldManager->setPreserveShips(bSetting); }

private:
    bool bSetting;
};

// Strips the turrets from each named ship, first releasing the player's views if the ship is the
// player's own.
class RemoveTurretsTrigger : public Trigger
{
public:
    RemoveTurretsTrigger(XmlNode* element, WorldManager* world)
        : Trigger(TRIGGER_REMOVE_TURRETS, world), objectNames(takeStringList(element, "objectName"))
    {
    }

    void activate() override
    {
        forEachNamed(objectNames, [&](const std::string& name) {
            Ship* ship = asShip(worldManager->findObjectByName(name));
            if (!ship)
                return;
            // The player may be manning one of them: the views let go while the turrets still exist.
            if (auto* game = dynamic_cast<GameState*>(worldManager->getGameState()))
                if (PlayerController* player = game->getPlayerController(); player && player->getShip() == ship)
                    player->leaveTurretViews();
            // Runs whatever the game state is. If that state is not a GameState, or has no player
            // controller, just the step that leaves the views is skipped.
            ship->removeAllTurrets();
        });
    }

private:
    std::vector<std::string> objectNames;
};

} // namespace

// The match is exact, capitals included. The index found is the kind's code, and anything not in
// the table gives TRIGGER_NONE.
int triggerTypeFromName(const std::string& keyword)
{
    for (std::size_t code = 0; code < TRIGGER_KEYWORDS.size(); ++code)
        if (TRIGGER_KEYWORDS[code] == keyword)
            return static_cast<int>(code);
    return TRIGGER_NONE;
}

// Accepts a bare name with no folder or drive part. "sector_2" and "sector.2" pass;
// "maps/sector_2", "C:sector", "a..b" and the empty name are refused.
bool isPlainScriptName(const std::string& name)
{
    return !name.empty() && name.find_first_of("/\\:") == std::string::npos &&
           name.find("..") == std::string::npos;
}

// Returns null for a null element, a missing "triggerType" or an unknown keyword, so callers must
// check the result. The caller owns the trigger. Its values are copied out of the element, but it
// keeps the world pointer, so the world must outlive it.
std::unique_ptr<Trigger> createTrigger(XmlNode* element, WorldManager* worldManager)
{
    if (!element || !element->first_node("triggerType"))
        return nullptr;
    const int kind = triggerTypeFromName(readStringChild(element, "triggerType"));
    // A keyword in the table still needs a case here; without one it is recognised but falls to
    // the default and yields null.
    switch (kind)
    {
    case TRIGGER_NAMED_PLATFORM:
        return std::make_unique<NamedPlatformTrigger>(element, worldManager);
    case TRIGGER_NAMED_SHIP:
        return std::make_unique<NamedShipTrigger>(element, worldManager);
    case TRIGGER_SET_TARGET:
        return std::make_unique<SetTargetTrigger>(element, worldManager);
    case TRIGGER_SHIP_COMMAND:
        return std::make_unique<ShipCommandTrigger>(element, worldManager);
    case TRIGGER_SHIP_SPEED_ZERO:
        return std::make_unique<ShipListTrigger<TRIGGER_SHIP_SPEED_ZERO>>(element, worldManager);
    case TRIGGER_CREW_CONTROL:
        return std::make_unique<ShipListTrigger<TRIGGER_CREW_CONTROL>>(element, worldManager);
    case TRIGGER_SMART_THRUST:
        return std::make_unique<ShipListTrigger<TRIGGER_SMART_THRUST>>(element, worldManager);
    case TRIGGER_DISABLE_MANEUVERING:
        return std::make_unique<ShipListTrigger<TRIGGER_DISABLE_MANEUVERING>>(element, worldManager);
    case TRIGGER_LAUNCH_FIGHTER:
        return std::make_unique<LaunchFighterTrigger>(element, worldManager);
    case TRIGGER_LAUNCH_SHIP:
        return std::make_unique<LaunchShipTrigger>(element, worldManager);
    case TRIGGER_LAUNCH_DOCKED:
        return std::make_unique<ShipListTrigger<TRIGGER_LAUNCH_DOCKED>>(element, worldManager);
    case TRIGGER_DESTROY_NAMED:
        return std::make_unique<DestroyNamedTrigger>(element, worldManager);
    case TRIGGER_TOGGLE_ACTIVE:
        return std::make_unique<ToggleActiveTrigger>(element, worldManager);
    // These four share a class, so the kind is passed along to tell them apart, whereas the ship
    // list kinds carry theirs as a template argument.
    case TRIGGER_ACTIVATE_GATE:
    case TRIGGER_ACTIVATE_GATE_TRAVEL:
    case TRIGGER_GATE_SPAWN_LIST:
    case TRIGGER_GATE_SPAWN:
        return std::make_unique<GateTrigger>(kind, element, worldManager);
    case TRIGGER_FACTION_TYPE:
        return std::make_unique<FactionAlignmentTrigger>(element, worldManager);
    case TRIGGER_OBJECT_FACTION:
        return std::make_unique<ObjectFactionTrigger>(element, worldManager);
    case TRIGGER_EXPLOSION:
        return std::make_unique<ExplosionTrigger>(element, worldManager);
    case TRIGGER_ANGULAR_FORCE:
        return std::make_unique<AngularForceTrigger>(element, worldManager);
    case TRIGGER_SET_HEALTH:
        return std::make_unique<SetHealthTrigger>(element, worldManager);
    case TRIGGER_SET_POSITION:
        return std::make_unique<SetPositionTrigger>(element, worldManager);
    case TRIGGER_SET_ORIENTATION:
        return std::make_unique<SetOrientationTrigger>(element, worldManager);
    case TRIGGER_CLEAR_VELOCITIES:
        return std::make_unique<ClearVelocitiesTrigger>(element, worldManager);
    case TRIGGER_LOAD_NEW_MAP:
        return std::make_unique<LoadNewMapTrigger>(element, worldManager);
    case TRIGGER_PLAY_MUSIC:
        return std::make_unique<StartMusicTrigger>(element, worldManager);
    case TRIGGER_STOP_MUSIC:
        return std::make_unique<StopMusicTrigger>(element, worldManager);
    case TRIGGER_PRESERVE_SHIPS:
        return std::make_unique<PreserveShipsTrigger>(element, worldManager);
    case TRIGGER_REMOVE_TURRETS:
        return std::make_unique<RemoveTurretsTrigger>(element, worldManager);
    default:
        return nullptr;
    }
}
