#include "world/WorldStateHash.h"

#include <cstring>
#include <sstream>
#include <string>

#include <OgreQuaternion.h>
#include <OgreVector.h>

#include "ai/AINode.h"
#include "ai/ShipAIManager.h"
#include "ships/Ship.h"
#include "ships/Station.h"
#include "weapons/Turret.h"
#include "world/WorldManager.h"

namespace {

// FNV-1a over the bytes fed in: exact, so that a last-bit difference in a position shows.
class Hasher
{
public:
    void bytes(const void* data, size_t size)
    {
        const auto* byte = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < size; ++i)
            value = (value ^ byte[i]) * 1099511628211ull;
    }
    void number(float x)
    {
        // Minus zero and zero are one state.
        if (x == 0.0f)
            x = 0.0f;
        bytes(&x, sizeof x);
    }
    void number(int x) { bytes(&x, sizeof x); }
    void vector(const Ogre::Vector3& v)
    {
        number(v.x), number(v.y), number(v.z);
    }
    void quaternion(const Ogre::Quaternion& q)
    {
        number(q.w), number(q.x), number(q.y), number(q.z);
    }
    void text(const std::string& s)
    {
        bytes(s.data(), s.size());
        number(static_cast<int>(s.size()));
    }
    std::uint64_t get() const { return value; }

private:
    std::uint64_t value = 14695981039346656037ull;
};

void turret(Hasher& hash, const Turret* turret)
{
    hash.text(turret->getName());
    hash.quaternion(turret->getBaseOrientation());
    hash.quaternion(turret->getBarrelRotation());
    hash.vector(turret->getAimPoint());
    // By name: the same target in two runs lives at two addresses.
    hash.text(turret->getTarget() ? turret->getTarget()->getName() : std::string());
}

void object(Hasher& hash, const PhysicalObject* object)
{
    hash.text(object->getName());
    hash.vector(object->getPosition());
    hash.quaternion(object->getOrientation());
    hash.number(object->getHealth());
}

} // namespace

std::uint64_t worldStateHash(const WorldManager& world)
{
    Hasher hash;
    for (const PhysicalObject* entry : world.getShips())
    {
        const auto* ship = static_cast<const Ship*>(entry);
        object(hash, ship);
        // The running order as a save writes it: its kind, its stage and whatever else it goes by.
        const ShipAIManager* ai = ship->getAIManager();
        const AINode* node = ai ? ai->getCurrentNode() : nullptr;
        hash.number(node ? node->getType() : -1);
        if (node)
        {
            std::ostringstream saved;
            node->saveXml(saved, true);
            hash.text(saved.str());
        }
        for (const Turret* t : ship->getAllTurrets())
            turret(hash, t);
    }
    for (const PhysicalObject* entry : world.getStations())
    {
        const auto* station = static_cast<const Station*>(entry);
        object(hash, station);
        for (const Turret* t : station->getTurretList())
            turret(hash, t);
    }
    return hash.get();
}
