// A ship's hard shield: a mesh on a node of the ship that stops shots and beams but lets ships fly
// through. The ship updates it each frame so that its volume follows the ship.
#pragma once
#include <string>

#include "world/CollisionObject.h"

class ShieldDefinition;
namespace Ogre { class Entity; class Quaternion; }

class HardShield : public CollisionObject
{
public:
    // sideCode is a Direction code (the shield entry's "shieldOrientation"), offset in the ship's node
    // space ("shieldPosition"). The name is not used by the shield.
    HardShield(WorldManager* worldManager, const std::string& name, PhysicalObject* ownerShip, int sideCode,
               const Ogre::Vector3& offset, const ShieldDefinition* definition);
    ~HardShield() override;

    bool blocksProjectiles() const override { return true; }
    // The volume takes the node's world position and orientation.
    void update() override;

    // A shot stopped on the shield: a ripple of light at the point, carried along with the ship.
    void flash(const Ogre::Vector3& hitPoint, const Ogre::Quaternion& orientation);
    // The explosion a hit on a shield shows.
    static int flashExplosionID();

    PhysicalObject* getOwner() const { return owner; }
    int getSideCode() const { return sideCode; }
    Ogre::Entity* getEntity() const { return entity; }

    // The turn of a shield node for its side: bottom, right, left and front are turned, every other side
    // keeps the ship's own axes.
    static Ogre::Quaternion sideOrientation(int sideCode);

private:
    PhysicalObject* owner;
    int sideCode;
    Ogre::Vector3 offset;
    const ShieldDefinition* definition;
    Ogre::Entity* entity = nullptr;
};
