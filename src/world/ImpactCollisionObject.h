// The short-lived volume of an impact explosion: every object inside it is damaged and pushed away from
// its centre, each once in the volume's life.
#pragma once
#include <vector>

#include "world/CollisionObject.h"

class ImpactCollisionObject : public CollisionObject
{
public:
    static constexpr float IMPACT_DAMAGE = 10.0f;
    static constexpr float IMPACT_PUSH = 1000.0f;

    // The two trailing values (the explosion passes its push force) are not used: the volume strikes
    // with its own fixed damage and push. The owner places it with setPosition.
    ImpactCollisionObject(WorldManager* worldManager, float x, float y, float z, float unused, float pushForce);

    void onContact(PhysicalObject* object) override;
    const std::vector<PhysicalObject*>& getHitList() const { return hitList; }

private:
    void pushAway(PhysicalObject* object);

    float damage = IMPACT_DAMAGE;
    float push = IMPACT_PUSH;
    std::vector<PhysicalObject*> hitList;
};
