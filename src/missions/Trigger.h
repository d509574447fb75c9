// One-shot scripted actions of missions files and cutscenes: spawning, orders, destruction, gates,
// factions, bodies, explosions, map changes and music. Every kind is built by createTrigger from its
// element and acts through the world and the objects it finds by name when it is activated. Name lists
// are used up by the first activation, so a trigger that runs again finds nothing left to do.
#pragma once
#include <memory>
#include <string>

#include "common/XmlValues.h"

class WorldManager;

enum TriggerType
{
    TRIGGER_NAMED_PLATFORM = 0,
    TRIGGER_NAMED_SHIP = 1,
    TRIGGER_SET_TARGET = 2,
    TRIGGER_SHIP_COMMAND = 3,
    TRIGGER_SHIP_SPEED_ZERO = 4,
    TRIGGER_CREW_CONTROL = 5,
    TRIGGER_SMART_THRUST = 6,
    TRIGGER_DISABLE_MANEUVERING = 7,
    TRIGGER_LAUNCH_FIGHTER = 8,
    TRIGGER_LAUNCH_SHIP = 9,
    TRIGGER_LAUNCH_DOCKED = 10,
    TRIGGER_DESTROY_NAMED = 11,
    TRIGGER_TOGGLE_ACTIVE = 12,
    TRIGGER_ACTIVATE_GATE = 13,
    TRIGGER_ACTIVATE_GATE_TRAVEL = 14,
    TRIGGER_GATE_SPAWN_LIST = 15,
    TRIGGER_GATE_SPAWN = 16,
    TRIGGER_FACTION_TYPE = 17,
    TRIGGER_OBJECT_FACTION = 18,
    TRIGGER_EXPLOSION = 19,
    TRIGGER_ANGULAR_FORCE = 20,
    TRIGGER_SET_HEALTH = 21,
    TRIGGER_SET_POSITION = 22,
    TRIGGER_SET_ORIENTATION = 23,
    TRIGGER_CLEAR_VELOCITIES = 24,
    TRIGGER_LOAD_NEW_MAP = 25,
    TRIGGER_PLAY_MUSIC = 26,
    TRIGGER_STOP_MUSIC = 27,
    TRIGGER_PRESERVE_SHIPS = 28,
    TRIGGER_REMOVE_TURRETS = 29,
    TRIGGER_NONE = 30
};

// The keyword's code, compared byte for byte; TRIGGER_NONE for any other word.
int triggerTypeFromName(const std::string& keyword);

class Trigger
{
public:
    Trigger(int type, WorldManager* worldManager) : type(type), worldManager(worldManager) {}
    virtual ~Trigger() = default;
    Trigger(const Trigger&) = delete;
    Trigger& operator=(const Trigger&) = delete;

    // Performs the kind's action; the owner calls it once.
    virtual void activate() {}

    int getType() const { return type; }

protected:
    int type;
    WorldManager* worldManager;
};

// The trigger of the element's first "triggerType"; null without one or for an unknown keyword (the
// caller skips it). The kind reads its own keys from the element and takes its repeated keys out of it.
std::unique_ptr<Trigger> createTrigger(XmlNode* element, WorldManager* worldManager);

// A map or script name that stays inside the game's folders: not empty, no path separators, no "..".
bool isPlainScriptName(const std::string& name);
