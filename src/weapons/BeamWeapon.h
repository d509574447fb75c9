// Continuous beams. While the trigger is held a small state machine switches the beams on, ray-tests
// each barrel's beam in ticks of 1/60 s, damages and pushes what it touches in proportion to the beam
// time, shows hit particles and a hit sound where it touches, and drains the magazine, which holds
// seconds of beam and refills continuously. The base is never made itself: the classes below each
// definition's "beamType" picks give the stages and the visual.
#pragma once
#include <string>
#include <vector>

#include "weapons/Hardpoint.h"

class BeamWeaponDefinition;
class ParticleEffect;
class SoundObject;
namespace Ogre { class Quaternion; }

enum BeamState
{
    BEAM_IDLE = 0,
    BEAM_STAGE_ONE = 1,
    BEAM_STAGE_TWO = 2,
    BEAM_STAGE_THREE = 3,
    BEAM_STOPPING = 4
};

class BeamWeapon : public Hardpoint
{
public:
    struct Beam
    {
        Ogre::SceneNode* node = nullptr;          // owned; under the mount node while the beam is on
        ParticleEffect* hitParticles = nullptr;   // owned; may be none
        Ogre::SceneNode* hitNode = nullptr;       // owned; under the scene root
        SoundObject* hitSound = nullptr;          // owned; may be none
    };

    // The interval of the beam's ray tests.
    static constexpr float TICK = 1.0f / 60.0f;

    ~BeamWeapon() override;

    void update(float dt, const Ogre::Vector3& shooterVelocity, const Ogre::Vector3& aimPoint,
                PhysicalObject* target, bool trigger) override;
    void setAimOrientation(const Ogre::Quaternion& orientation) override;
    float getAimTolerance() const override { return 7.5f; }

    int getBeamState() const { return beamState; }
    int getBeamType() const { return beamType; }
    float getWeaponPush() const { return weaponPush; }
    const std::vector<Beam>& getBeams() const { return beams; }

protected:
    BeamWeapon(WorldManager* world, const std::string& name, PhysicalObject* owner, Ogre::SceneNode* mountNode,
               const std::vector<Ogre::Vector3>& barrels, const WeaponDefinition* definition, bool bTurretMounted);

    virtual void startFiring(bool fire);
    virtual void startBeams();
    virtual void stageOne(bool) {}
    virtual void stageTwo(bool) {}
    virtual void stageThree(bool) {}
    virtual void stopBeams();
    // One ray test of every beam; overshoot is how far the tick timer ran below zero.
    virtual void fireTick(float overshoot);
    virtual void updateBeamVisual(size_t beam, const Ogre::Vector3& endPoint, float length, bool hit);

    // True when a tick is due (the timer is reset); otherwise the timer counts down by the frame.
    bool tickDue(float& overshoot);
    // Turns the beams toward the aim point when it lies within the fire arc (ship-mounted beams only).
    void aimBeams();

    std::vector<Beam> beams;
    int beamType;
    float weaponPush;
    const BeamWeaponDefinition* beamDefinition;
    int beamState = BEAM_IDLE;
    // Beam time since the previous tick: each tick deals and drains exactly the time it stands for.
    float untickedTime = 0.0f;

private:
    void createBeam(size_t barrel);
    void destroyBeams();
    // Ray of one beam: end point and length of what it reaches; true when it hits something.
    bool beamRay(size_t beam, Ogre::Vector3& endPoint, float& length);
    void applyBeamHit(PhysicalObject* object, const Ogre::Vector3& hitPoint, float seconds);
    void showHit(Beam& beam, const Ogre::Vector3& hitPoint, const Ogre::Quaternion& orientation);
    void hideHit(Beam& beam);
};
