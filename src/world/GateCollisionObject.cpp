#include "world/GateCollisionObject.h"

#include <algorithm>

#include "ships/Ship.h"
#include "world/Gate.h"
#include "world/PhysicalObject.h"
#include "world/WorldManager.h"

GateCollisionObject::GateCollisionObject(WorldManager* worldManager, const Ogre::Vector3& size, Gate* gate)
    : CollisionObject(worldManager, COLLISION_GATE), size(size), gate(gate)
{
    createVolume(size.x, size.y, size.z);
    // Contacts are reported while the volume is active; the gate's volume is meant to be used at once.
    setActive(true);
}

GateCollisionObject::~GateCollisionObject()
{
    removeVolume();
}

void GateCollisionObject::update(float dt)
{
    for (size_t i = 0; i < recentContacts.size();)
    {
        // A contact whose time ran out this frame is still known for one more frame: the ship touching
        // the volume again in it only renews the time.
        RecentContact& contact = recentContacts[i];
        if (contact.secondsLeft > 0.0f)
        {
            contact.secondsLeft -= dt;
            ++i;
        }
        else
            recentContacts.erase(recentContacts.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

void GateCollisionObject::onContact(PhysicalObject* object)
{
    if (!object || object->getType() != OBJECT_SHIP)
        return;
    PhysicalObject* ship = object;
    auto known = std::find_if(recentContacts.begin(), recentContacts.end(),
                              [ship](const RecentContact& contact) { return contact.ship == ship; });
    if (known != recentContacts.end())
    {
        known->secondsLeft = RECONTACT_SECONDS;
        return;
    }
    if (worldManager && worldManager->enterGate(static_cast<Ship*>(object), gate))
        recentContacts.push_back({ship, RECONTACT_SECONDS});
}

void GateCollisionObject::forgetShip(PhysicalObject* ship)
{
    recentContacts.erase(std::remove_if(recentContacts.begin(), recentContacts.end(),
                                        [ship](const RecentContact& contact) {
                                            return contact.ship == ship;
                                        }),
                         recentContacts.end());
}
