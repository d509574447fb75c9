// The goals of a mission: ten kinds chosen by an "objective" element's "objectiveType". An objective
// finds its world objects by name when it is activated, marks them for the player (an objective code
// on the object, HUD and tactical markers), and completes on the game's events or on distance and time
// checks. Objects it holds are forgotten when they leave the world; a completed objective stays so.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include <OgreVector.h>

#include "common/XmlValues.h"

class PhysicalObject;
class WorldManager;

enum ObjectiveType
{
    OBJECTIVE_DESTROY_TARGET = 0,
    OBJECTIVE_GO_TO_POSITION = 1,
    OBJECTIVE_GO_TO_OBJECT = 2,
    OBJECTIVE_KEY = 3,
    OBJECTIVE_BUILD = 4,
    OBJECTIVE_UPGRADE = 5,
    OBJECTIVE_CAPTURE = 6,
    OBJECTIVE_PICK_UP = 7,
    OBJECTIVE_TIME = 8,
    OBJECTIVE_MESSAGE = 9,
    OBJECTIVE_NONE = 10 // also the objective code of an unmarked object
};

// What an objective needs of the mission manager that owns it: the world, and the player's markers
// (forwarded to the running game).
class ObjectiveOwner
{
public:
    virtual ~ObjectiveOwner() = default;
    virtual WorldManager* getWorldManager() const = 0;
    // The HUD's objective marker on an object.
    virtual void addObjectiveTarget(PhysicalObject* object) = 0;
    // A tactical map marker (null when there is no map to draw it).
    virtual void* addObjectiveMarker(const Ogre::Vector3& position) = 0;
    virtual void removeObjectiveMarker(void* marker) = 0;
    // A HUD position marker and its id.
    virtual int addObjectivePositionMarker(const Ogre::Vector3& position) = 0;
    virtual void removeObjectivePositionMarker(int id) = 0;
};

class Objective
{
public:
    Objective(int type, ObjectiveOwner* owner) : type(type), owner(owner) {}
    virtual ~Objective() = default;
    Objective(const Objective&) = delete;
    Objective& operator=(const Objective&) = delete;

    // Events; each kind heeds only those of its own type.
    virtual void onPickUp(int eventType, PhysicalObject* object, PhysicalObject* picker) {}
    virtual void onCapture(int eventType, PhysicalObject* object, int factionID) {}
    virtual void onUpgrade(int eventType, int upgradeType, int upgradeID) {}
    virtual void onBuild(int eventType, int objectType, int objectID, int factionID) {}
    virtual void onKey(int eventType, int keyID, int gameMode, bool shift, bool ctrl, bool alt) {}
    virtual void onDestroyed(int eventType, PhysicalObject* object) {}
    virtual void onEvent(int eventType)
    {
        if (eventType == type)
            completed = true;
    }

    virtual void complete() { completed = true; }
    // A check of the mission, elapsed seconds since the last one; true once complete.
    virtual bool update(float elapsed) { return completed; }
    // The mission starts running; a quiet (silent) activation resolves names but marks nothing.
    virtual void activate(bool bQuiet) {}
    // The mission completed: markers go.
    virtual void deactivate() {}
    virtual void onObjectRemoved(PhysicalObject* object) {}

    int getType() const { return type; }
    bool isCompleted() const { return completed; }

protected:
    WorldManager* world() const;
    PhysicalObject* find(const std::string& name) const;
    void mark(PhysicalObject* object) const;
    static void unmark(PhysicalObject* object);

    int type;
    ObjectiveOwner* owner;
    bool completed = false;
};

class DestroyTargetObjective : public Objective
{
public:
    DestroyTargetObjective(XmlNode* element, ObjectiveOwner* owner);
    void onDestroyed(int eventType, PhysicalObject* object) override;
    void complete() override;
    void activate(bool bQuiet) override;

    const std::vector<PhysicalObject*>& getTargets() const { return targets; }

private:
    std::vector<std::string> targetNames;
    std::vector<PhysicalObject*> targets;
    // Until its mission runs, a destruction cannot count: the targets are not known yet.
    bool activated = false;
};

class GoToPositionObjective : public Objective
{
public:
    GoToPositionObjective(XmlNode* element, ObjectiveOwner* owner);
    bool update(float elapsed) override;
    void activate(bool bQuiet) override;
    void deactivate() override;
    void onObjectRemoved(PhysicalObject* object) override;

    const Ogre::Vector3& getGoToPosition() const { return goToPosition; }

private:
    std::string travelerName;
    Ogre::Vector3 goToPosition = Ogre::Vector3::ZERO;
    std::string reletiveObjectName;
    PhysicalObject* traveler = nullptr;
    float goToDistance = 200.0f;
    void* tacticalMarker = nullptr;
    bool hasHudMarker = false;
    int hudMarker = 0;
};

class GoToObjectObjective : public Objective
{
public:
    GoToObjectObjective(XmlNode* element, ObjectiveOwner* owner);
    bool update(float elapsed) override;
    void activate(bool bQuiet) override;
    void deactivate() override;
    void onObjectRemoved(PhysicalObject* object) override;

private:
    std::string travelerName;
    std::string goToObjectName;
    PhysicalObject* traveler = nullptr;
    PhysicalObject* target = nullptr;
    float goToDistance = 200.0f;
};

class KeyListenerObjective : public Objective
{
public:
    KeyListenerObjective(XmlNode* element, ObjectiveOwner* owner);
    void onKey(int eventType, int keyID, int gameMode, bool shift, bool ctrl, bool alt) override;

private:
    int keyID = 11; // the 0 key
    int mode = 1;   // 1 ship, 2 tactical
    bool bRequiresShift = false;
    bool bRequiresCtrl = false;
    bool bRequiresAlt = false;
};

class BuildObjective : public Objective
{
public:
    BuildObjective(XmlNode* element, ObjectiveOwner* owner);
    void onBuild(int eventType, int objectType, int objectID, int factionID) override;

private:
    int objectTypeToBuild = 0;
    int objectToBuild = 0;
    int faction = 0;
};

class UpgradeObjective : public Objective
{
public:
    UpgradeObjective(XmlNode* element, ObjectiveOwner* owner);
    void onUpgrade(int eventType, int upgradeType, int upgradeID) override;

private:
    int upgradeType = 0;
    int upgradeID = 0;
};

class CaptureObjective : public Objective
{
public:
    CaptureObjective(XmlNode* element, ObjectiveOwner* owner);
    void onCapture(int eventType, PhysicalObject* object, int factionID) override;
    void activate(bool bQuiet) override;
    void deactivate() override;
    void onObjectRemoved(PhysicalObject* object) override;

private:
    std::string targetName;
    PhysicalObject* target = nullptr;
    int faction = 0;
};

class PickUpObjective : public Objective
{
public:
    PickUpObjective(XmlNode* element, ObjectiveOwner* owner);
    void onPickUp(int eventType, PhysicalObject* object, PhysicalObject* picker) override;
    void activate(bool bQuiet) override;
    void deactivate() override;
    void onObjectRemoved(PhysicalObject* object) override;

private:
    std::string objectName;
    std::string pickerName;
    PhysicalObject* object = nullptr;
    PhysicalObject* picker = nullptr;
};

class TimeObjective : public Objective
{
public:
    TimeObjective(XmlNode* element, ObjectiveOwner* owner);
    bool update(float elapsed) override;

private:
    float timer = 10.0f;
};

class MessageObjective : public Objective
{
public:
    explicit MessageObjective(ObjectiveOwner* owner) : Objective(OBJECTIVE_MESSAGE, owner) { completed = true; }
};

// The objective of the element's "objectiveType" keyword; null when it is missing or unknown.
std::unique_ptr<Objective> createObjective(XmlNode* element, ObjectiveOwner* owner);
