// The travel volume of an open gate: every ship that touches it goes to the world's gate entry, and a
// ship the entry turned away is tested again only after it has been out of contact for a while.
#pragma once
#include <vector>

#include <OgreVector.h>

#include "world/CollisionObject.h"

class Gate;

class GateCollisionObject : public CollisionObject
{
public:
    // Seconds a turned-away ship must stay out of contact before it is tested again.
    static constexpr float RECONTACT_SECONDS = 2.5f;

    struct RecentContact
    {
        PhysicalObject* ship;
        float secondsLeft;
    };

    GateCollisionObject(WorldManager* worldManager, const Ogre::Vector3& size, Gate* gate);
    ~GateCollisionObject() override;

    void update(float dt);
    void onContact(PhysicalObject* object) override;
    // A ship that leaves the world must not stay listed (its address may be reused).
    void forgetShip(PhysicalObject* ship);

    Ogre::Vector3 getSize() const { return size; }
    Gate* getGate() const { return gate; }
    const std::vector<RecentContact>& getRecentContacts() const { return recentContacts; }

private:
    Ogre::Vector3 size;
    Gate* gate;
    std::vector<RecentContact> recentContacts;
};
