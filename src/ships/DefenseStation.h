// A defence station: turrets from its definition's mounts and a target chosen among the hostile ships
// near it. A mining platform also turns its turrets on the nearest mineable asteroid in reach while no
// hostile is near and loose ore is still scarce around it.
#pragma once
#include "ships/Station.h"

class DefenseStation : public Station
{
public:
    // Beyond this a hostile ship is not taken as the station's target.
    static constexpr float ENGAGE_RANGE = 1250.0f;
    // Loose ore asteroids within twice the turret range at which a mining platform stops mining.
    static constexpr int ORE_ENOUGH = 11;

    DefenseStation(WorldManager* world, const std::string& name, const std::string& displayName, Base* parentBase,
                   const StationDefinition* definition, bool bBuiltFlag, const Ogre::Quaternion& orientation,
                   const Ogre::Vector3& position, int factionID);
    ~DefenseStation() override;

    void finishConstruction() override;
    bool update(float dt) override;
    // Ships of other factions only; none clears the target.
    void setTarget(PhysicalObject* object, bool byCommand) override;
    void objectRemoved(PhysicalObject* object) override;
    void saveTail(std::ostream& file) const override;
    void loadTail() override;

    std::vector<Turret*> getTurrets() const { return turretList; }
    bool isHostileNear() const { return bHostileNear; }
    float getTargetDistance() const { return targetDistance; }
    float getRetargetTimer() const { return retargetTimer; }
    float getMiningTimer() const { return miningTimer; }

private:
    void createTurrets();
    void targetStep();
    void miningStep();

    float retargetTimer = 0.0f;
    bool bHostileNear = false;
    float targetDistance = 0.0f;
    float miningTimer = 0.0f;
};
