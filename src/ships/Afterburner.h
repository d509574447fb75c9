// A ship's afterburner: short bursts of extra forward thrust from a capacity that drains while burning
// and recharges while resting. A plain engage burns for 0.2 s and must be repeated (a held key, an AI
// repeating the call); a full sequence burns until the capacity is empty. While it burns the aft
// exhausts are lit with their affectors on and the afterburner sound plays.
#pragma once
#include <iosfwd>

class Ship;
class SoundObject;
namespace rapidxml { template <class Ch> class xml_node; }

class Afterburner
{
public:
    explicit Afterburner(Ship* ship);
    ~Afterburner();
    Afterburner(const Afterburner&) = delete;
    Afterburner& operator=(const Afterburner&) = delete;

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
    float getFrameTime() const { return frameTime; }
    // Null when the definition's sound could not be made.
    SoundObject* getSound() const { return sound; }

    // "afterburner" at level 1.
    void saveXml(std::ostream& file) const;
    // From the ship element's "afterburner" child; nothing without one.
    void loadXml(rapidxml::xml_node<char>* shipElement);

private:
    bool driveJumping() const;
    void light();
    void burn();
    void rest();
    void endBurn();
    void setAftAffectors(bool enabled);

    Ship* ship;
    bool fullSequence = false;
    bool active = false;
    float timeAfterLastFire = 0.0f;
    float capacity = 1.0f;
    float maxCapacity = 1.0f;
    float rechargeRate = 0.2f;
    float boost = 0.0f;
    SoundObject* sound = nullptr;
    float frameTime = 0.0f;
};
