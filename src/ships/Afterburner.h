// STAND-IN until the afterburner's own code is written (kept small: what the ship and the save need).
// Short bursts of extra forward thrust from a capacity that drains while burning and recharges while
// resting; a plain engage lasts 0.2 s and must be repeated, a full sequence burns until empty. It plays
// no sound and leaves the exhaust effects to the ship.
#pragma once
#include <iosfwd>

class Ship;
namespace rapidxml { template <class Ch> class xml_node; }

class Afterburner
{
public:
    explicit Afterburner(Ship* ship);

    void update(float dt);
    void engage();
    // Refused (true, nothing else) while the gravity drive jumps; otherwise burns until empty, false.
    bool engageFullSequence();
    bool isActive() const { return active; }
    bool isFullSequence() const { return fullSequence; }
    float getCapacity() const { return capacity; }
    float getMaxCapacity() const { return maxCapacity; }
    float getRechargeRate() const { return rechargeRate; }
    float getBoost() const { return boost; }
    float getTimeAfterLastFire() const { return timeAfterLastFire; }

    // "afterburner" at level 1.
    void saveXml(std::ostream& file) const;
    // From the ship element's "afterburner" child; nothing without one.
    void loadXml(rapidxml::xml_node<char>* shipElement);

private:
    bool driveJumping() const;
    void burn();
    void rest();
    void endBurn();

    Ship* ship;
    bool fullSequence = false;
    bool active = false;
    float timeAfterLastFire = 0.0f;
    float capacity = 1.0f;
    float maxCapacity = 1.0f;
    float rechargeRate = 0.2f;
    float boost = 0.0f;
    float frameTime = 0.0f;
};
