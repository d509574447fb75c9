// The weapons of "Data/Weapons": the identity every weapon and turret record starts with, the firing
// fields the four weapon kinds share, and each kind's own fields.
#pragma once
#include <string>

#include "data/DefinitionReading.h"

// Identity of every weapon and turret record.
class WeaponBase
{
public:
    WeaponBase(int weaponType, const std::string& sourceFile);
    virtual ~WeaponBase() = default;

    int weaponType;
    int id = 5381;
    std::string weaponID;
    int ammunitionID = 5381; // a ProjectileDefinition or MissileDefinition
    std::string ammunitionText;
    std::string name = "NONE";
    std::string meshName;
    std::string materialName;

    std::string sourceFile;

    void parseWeaponIdentity(XmlNode* top);
};

// Firing fields shared by projectile guns, instant weapons, missile launchers and beams.
class WeaponDefinition : public WeaponBase
{
public:
    WeaponDefinition(int weaponType, const std::string& sourceFile);

    float reFireRate = 0.0f; // seconds between shots
    float capacity = 1.0f;   // shots per magazine
    float reloadTime = 2.0f;
    float parentPush = 0.0f;
    int fireSoundID = 0;
    std::string muzzleFlash;
    bool bRecoil = false; // only when the "recoil" group names both a distance and a bone
    int recoilParentType = 0; // "parent_recoil"
    std::string recoilBone;
    std::string muzzleBoneName;
    float recoilZ = 0.0f;
    float recoilTime = 0.05f;

    void parseWeaponFiring(XmlNode* top);

private:
    void parseRecoil(XmlNode* group);
};

class ProjectileWeaponDefinition : public WeaponDefinition
{
public:
    explicit ProjectileWeaponDefinition(XmlNode* top, const std::string& sourceFile = std::string());

    bool bAddRandom = true;
    int projectileWeaponType = 0; // "standard_gun"
    int roundsPerShot = 1;
    int scatterYaw = 1;
    int scatterPitch = 1;

private:
    void parseProjectileWeapon(XmlNode* top);
    void keepScatterPositive(int& halfWidth, const char* name) const;
};

// Launches the MissileDefinition that its ammunitionID names.
class MissileLauncherDefinition : public WeaponDefinition
{
public:
    explicit MissileLauncherDefinition(XmlNode* top, const std::string& sourceFile = std::string());
};

// Hit-scan weapons.
class InstantWeaponDefinition : public WeaponDefinition
{
public:
    explicit InstantWeaponDefinition(XmlNode* top, const std::string& sourceFile = std::string());

    int explosionID = 0;
    std::string chargeParticleName;
    float damage = 1.0f;
    float range = 400.0f;
    float visualTimer = 0.0f; // seconds a shot stays visible
    float baseScale = 0.1f;
    int instantType = 0; // "invisible_instant"
    bool bChargeGun = false;
    float weaponPush = 0.0f;

private:
    void parseInstantWeapon(XmlNode* top);
};

class BeamWeaponDefinition : public WeaponDefinition
{
public:
    explicit BeamWeaponDefinition(XmlNode* top, const std::string& sourceFile = std::string());

    std::string fireParticleName;
    std::string hitParticleName;
    int hitSoundID = 0;
    float damage = 25.0f;
    float weaponPush = 0.0f;
    float range = 80.0f;
    float baseScale = 0.25f;
    float oscilateRange = 0.02f;
    float oscilateAmount = 0.01f;
    int beamType = 1; // "single_beam"

private:
    void parseBeamWeapon(XmlNode* top);
};
