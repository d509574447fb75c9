// What a ship is made of: class, cockpit and chase views, engines, weapons, turrets, shields, cargo,
// docks, drives and build cost. Also the per-class tables every ship falls back on: how long a full
// repair takes and which hostile classes it looks for first (turret definitions share the latter).
#pragma once
#include <string>
#include <vector>

#include "data/ObjectDefinition.h"

// Target category beyond the ship classes: hostile finished stations.
constexpr int kTargetAttackStation = 10;

class ShipDefinition : public MoverDefinition
{
public:
    explicit ShipDefinition(XmlNode* top, const std::string& sourceFile = std::string());

    int shipClass = 1; // "fighter"
    bool bBaseShipyardOk = true;
    Ogre::Vector3 cockpitInitPos = Ogre::Vector3::ZERO;
    Ogre::Vector3 cockpitTransLimit = Ogre::Vector3::ZERO;
    Ogre::Vector3 chaseInitPos = Ogre::Vector3::ZERO;
    Ogre::Vector3 chaseTransLimit = Ogre::Vector3::ZERO;
    std::vector<PropulsionPoint> propulsion;
    std::vector<WeaponMount> weapons;
    std::vector<TurretMount> turrets;
    std::vector<ShieldMount> shields;
    int engineSoundID = 0;
    std::vector<CargoBayEntry> cargoBays;
    std::vector<DockEntry> docks;
    std::vector<int> targetPriorityList;
    float aggressiveRange = 0.0f;
    float defensiveRange = 0.0f;
    BuildCost cost;
    int hangarID = 0; // no hangar
    std::string hangarText;
    bool hasAfterburner = false;
    int afterburnerSoundID = 0;
    float afterburnerMultiplier = 1.5f;
    float afterburnerCapacity = 1.0f;
    float afterburnerRecharge = 5.0f;
    float gateCost = 100.0f;
    bool bGravityDrive = true;
    float gravityDriveRecharge = 10.0f; // seconds
    int gravityDriveEnterSoundID;
    int gravityDriveExitSoundID;
    std::string gravityDriveParticleSystem = "kvp_gDrive";

private:
    void parseShip(XmlNode* top);
    void parseAfterburner(XmlNode* group);
};

// Seconds a ship of the class needs to repair itself from nothing to full health.
float defaultAutoRepairTime(int shipClass);

// Target categories a ship of the class looks for, most preferred first.
std::vector<int> defaultTargetPriorityList(int shipClass);

// The file's own "targetPriorityList" (its "targetClass" entries are consumed), else the class default.
std::vector<int> readTargetPriorityList(XmlNode* top, int shipClass,
                                        const std::string& sourceFile = std::string());
