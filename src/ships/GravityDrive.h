// A ship's gravity drive: it takes the ship at many times its cruise speed toward a gravity hop in
// three stages, 0 spool-up (the ship speeds up on its own thrust), 1 jump (the drive takes over at
// 25 × cruise) and 2 exit (hard braking back to cruise), then cools down before it can be engaged again.
// The jump plays an enter sound and runs a tunnel effect ahead of the ship; the exit plays its own sound
// and lets the tunnel fade.
#pragma once
#include <iosfwd>
#include <string>

class ParticleEffect;
class PhysicalObject;
class Ship;
class SoundObject;
namespace Ogre { class SceneNode; }
namespace rapidxml { template <class Ch> class xml_node; }

class GravityDrive
{
public:
    GravityDrive(Ship* ship, float cooldown);
    // Takes its sounds, effect and effect node with it.
    ~GravityDrive();
    GravityDrive(const GravityDrive&) = delete;
    GravityDrive& operator=(const GravityDrive&) = delete;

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
    float getJumpThreshold() const { return jumpThreshold; }
    float getExitThreshold() const { return exitThreshold; }
    float getFrameTime() const { return frameTime; }
    // Made on the first jump (the exit sound on the first exit); null until then.
    SoundObject* getEnterSound() const { return enterSound; }
    SoundObject* getExitSound() const { return exitSound; }
    ParticleEffect* getEffect() const { return effect; }
    Ogre::SceneNode* getEffectNode() const { return effectNode; }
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
    PhysicalObject* findHop(const std::string& name) const;
    void startJump();
    void finish();
    void playEnterSound();
    void playExitSound();
    void startEffect();
    void releaseEffect();

    Ship* ship;
    bool engaged = false;
    int stage = 0;
    float jumpThreshold;
    float exitThreshold;
    float previousDistance = 0.0f;
    float stopDistance = 0.0f;
    PhysicalObject* hop = nullptr;
    float frameTime = 0.0f;
    float cooldownRemaining = 0.0f;
    float cooldown;
    SoundObject* enterSound = nullptr;
    SoundObject* exitSound = nullptr;
    Ogre::SceneNode* effectNode = nullptr;
    ParticleEffect* effect = nullptr;
};
