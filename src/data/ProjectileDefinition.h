// Ammunition of "Data/Weapons/Ammo": how a shot looks, flies and hits; a canister round splits into
// further projectiles.
#pragma once
#include <string>

#include <OgreVector.h>

#include "data/DefinitionReading.h"

// Fields start at the defaults below and change only where the constructor reads or derives a
// value, so a document may leave out whatever suits the default.
class ProjectileDefinition
{
public:
    explicit ProjectileDefinition(XmlNode* top, const std::string& sourceFile = std::string());

    // Hash of projectileID, recomputed during construction.
    int id = 5381;
    std::string projectileID;
    int projectileType = 0; // "tracer_projectile"
    float damage = 1.0f;
    float projectileVelocity = 100.0f;
    float initialLife = 1.0f; // seconds
    float weaponPush = 0.0f;
    Ogre::Vector3 projectileSize = Ogre::Vector3(0.5f, 0.5f, 1.0f);
    int ribbonID = 0; // no trail
    std::string projectileParticleName;
    std::string trailParticleName;
    std::string materialNameHead = "kvp_flare_04";
    std::string materialNameTail = "Weapons/S_Projectile1";
    Ogre::Vector2 projectileHeadSize = Ogre::Vector2(0.4f, 0.4f);
    Ogre::Vector2 projectileTailSize = Ogre::Vector2(0.7f, 6.0f);
    std::string meshName;
    std::string materialName;
    int explosionID = 0;
    // 0 means the round does not burst; parseCanister also forces 0 when the round names itself.
    int canisterCount = 0;
    int canisterProjectileID = 0;

    // Set before parsing starts, since the keyword reader and the canister warning both use it.
    std::string sourceFile;

private:
    void parseProjectile(XmlNode* top);
    void parseCanister(XmlNode* group);
};
