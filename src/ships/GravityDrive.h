// STAND-IN until the gravity drive's own code is written (kept small: what the ship and the save
// need). The drive takes its ship toward a gravity hop in three stages, 0 spool-up, 1 jump (25 × cruise),
// 2 exit (hard braking back to cruise), then cools down before it can be engaged again. It plays no
// sound and shows no tunnel effect.
#pragma once
#include <iosfwd>
#include <string>

class PhysicalObject;
class Ship;
namespace rapidxml { template <class Ch> class xml_node; }

class GravityDrive
{
public:
    GravityDrive(Ship* ship, float cooldown);

    void update(float dt);
    // False for no hop, a hop the ship cannot reach next, or while cooling down.
    bool engage(PhysicalObject* hop);
    // Stage 0 ends at once; during the jump the exit begins.
    void stop();
    bool isActive() const { return engaged; }
    bool isSpoolingUp() const { return engaged && stage == 0; }
    bool isJumping() const { return engaged && stage > 0; }
    int getStage() const { return stage; }
    PhysicalObject* getHop() const { return hop; }
    float getCooldownRemaining() const { return cooldownRemaining; }
    float getCooldown() const { return cooldown; }
    float getStopDistance() const { return stopDistance; }
    float getPreviousDistance() const { return previousDistance; }
    // The hop has left the world: the drive stops chasing it.
    void forgetObject(PhysicalObject* object);

    // "gravityDrive" at level 1, only while engaged.
    void saveXml(std::ostream& file) const;
    // From the ship element's "gravityDrive" child; nothing without one.
    void loadXml(rapidxml::xml_node<char>* shipElement);

private:
    float cruiseSpeed() const;
    float forwardSpeed() const;
    bool isApproaching();
    bool hopStillInWorld() const;
    void startJump();
    void finish();

    Ship* ship;
    bool engaged = false;
    int stage = 0;
    float jumpThreshold;
    float exitThreshold;
    float previousDistance = 0.0f;
    float stopDistance = 0.0f;
    PhysicalObject* hop = nullptr;
    std::string hopName;
    float frameTime = 0.0f;
    float cooldownRemaining = 0.0f;
    float cooldown;
};
