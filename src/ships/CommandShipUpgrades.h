// The eight upgrades of the command ship: six that mount turrets or missile launchers, one that adds
// cruise speed and one that speeds up self-repair. The manager creates one of each, in this order.
#pragma once
#include <string>
#include <vector>

#include <OgreVector.h>

#include "ships/CommandShipUpgrade.h"

// Where one turret of an upgrade level goes and what it does.
struct UpgradeTurret
{
    int turretOrientation; // 0 top, 1 bottom, 2 right, 3 left
    Ogre::Vector3 position;
    float pitchLower;
    int turretRole;        // 0 point defense, 3 offense
    int weaponFire;        // 0 auto, 1 primary, 2 secondary
};

// An upgrade whose level mounts turrets of one template on the command ship.
class TurretUpgrade : public Passive
{
public:
    TurretUpgrade(Ship* ship, const std::string& templateName, std::vector<UpgradeTurret> turrets,
                  bool bUpdateRangesAfter);
    void applyLevel() override;
    std::string missingTemplate() const override;
    const std::string& getTemplateName() const { return templateName; }

private:
    std::string templateName;
    std::vector<UpgradeTurret> turrets;
    // The guns ask for one more range update once both are on.
    bool bUpdateRangesAfter;
};

class UpperGuns : public TurretUpgrade
{
public:
    explicit UpperGuns(Ship* ship);
};

class LowerGuns : public TurretUpgrade
{
public:
    explicit LowerGuns(Ship* ship);
};

class SideGuns : public TurretUpgrade
{
public:
    explicit SideGuns(Ship* ship);
};

class BottomTurret : public TurretUpgrade
{
public:
    explicit BottomTurret(Ship* ship);
};

class RightMissileTubes : public TurretUpgrade
{
public:
    explicit RightMissileTubes(Ship* ship);
};

class LeftMissileTubes : public TurretUpgrade
{
public:
    explicit LeftMissileTubes(Ship* ship);
};

class SpeedUpgrade : public Passive
{
public:
    explicit SpeedUpgrade(Ship* ship);
    void applyLevel() override;
};

class AutoRepairUpgrade : public Passive
{
public:
    explicit AutoRepairUpgrade(Ship* ship);
    void applyLevel() override;
};
