// The scaffold ghost: a wireframe copy of the station an asteroid base is about to build, dragged and
// turned on the map before the build is confirmed. A contact volume in the physics world tells whether
// anything overlaps it; a line to the base is green while the gap between them is acceptable.
#pragma once
#include <memory>

#include "tactical/MoveTacticalObject.h"
#include "world/CollisionObject.h"

class Base;
class StationDefinition;
class WorldManager;
namespace Ogre { class ManualObject; }

// The ghost's contact volume; a contact marks it active ("touched") until the ghost next moves or turns.
class PlaceholderCollisionObject : public CollisionObject
{
public:
    explicit PlaceholderCollisionObject(WorldManager* worldManager);
    void update() override {}
    void onContact(PhysicalObject* object) override;
};

class PlaceholderTacticalObject : public MoveTacticalObject
{
public:
    static constexpr float MIN_GAP = 100.0f;
    static constexpr float MAX_GAP = 400.0f;

    explicit PlaceholderTacticalObject(Tactical* owner);
    ~PlaceholderTacticalObject() override;

    void begin(const StationDefinition* definition, Base* base);
    void cancel();
    // In range, untouched, and the world has stepped (and so tested the spot) since the last move or turn.
    bool canPlace() const;
    bool isPlacing() const { return node != nullptr; }

    void update(float dt, const Ogre::Matrix4& viewProjection) override;
    void select() override {}
    void deselect() override {}
    void updateMarker(const Ogre::Matrix4&) override {}
    void refreshInfoText() override;
    void afterMove() override;
    void afterTurn() override;
    void setPosition(const Ogre::Vector3& position) override;

    // Measures the gap between base and ghost and redraws the line.
    void updateLink();

    int getStationDefinitionId() const { return stationDefinitionId; }
    Base* getBase() const { return base; }
    bool isInRange() const { return inRange; }
    bool isClear() const { return clear; }
    float getGap() const { return gap; }
    PlaceholderCollisionObject* getProxy() const { return proxy.get(); }
    Ogre::ManualObject* getLinkLine() const { return linkLine; }

private:
    void resetFields();
    // The proxy takes the ghost's place and turn and forgets any touch; the spot waits for a world step.
    void moveProxy();
    Ogre::SceneNode* findBaseNode() const;
    float worldClock() const;

    std::unique_ptr<PlaceholderCollisionObject> proxy;
    int stationDefinitionId = 0;
    Base* base = nullptr;
    bool inRange = false;
    bool clear = true;
    float gap = 0.0f;
    Ogre::ManualObject* linkLine = nullptr;
    WorldManager* world = nullptr;
    float clockAtLastMove = 0.0f;
};
