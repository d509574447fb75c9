// A turret of "Data/Weapons/Turrets": a yawing and pitching mount with its barrels and the weapon it
// carries (it fires that weapon, so it has no firing fields of its own).
#pragma once
#include <string>
#include <vector>

#include <OgreVector.h>

#include "data/WeaponDefinition.h"

struct TurretBarrel
{
    Ogre::Vector3 weaponPosition = Ogre::Vector3::ZERO;
    std::string boneName;
};

class TurretDefinition : public WeaponBase
{
public:
    explicit TurretDefinition(XmlNode* top, const std::string& sourceFile = std::string());

    int turretWeapon = 0; // WeaponType of the carried weapon
    int hardpointID = 1;  // the carried weapon's definition; 1 names none
    float dMoveSpeed = 10.0f; // degrees per second of yaw and pitch
    std::vector<TurretBarrel> barrels;
    float barrelDelay = 0.0f;
    bool bCanPivot = false;
    float pitchMax = 45.0f;
    Ogre::Vector3 turretViewPos = Ogre::Vector3::ZERO;
    std::vector<int> targetPriorityList;
    int mainDirection = 6; // "forward"
    float pitch = 0.0f;
    float yaw = 0.0f;
    float roll = 0.0f;
    int turnSoundID = 0;

private:
    void parseTurret(XmlNode* top);
    void parseBarrels(XmlNode* top);
    void parseWeaponDirection(XmlNode* group);
};
