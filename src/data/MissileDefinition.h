// A missile of "Data/Weapons/Missiles": a mover with its warhead, flight life, looks and trail; a MIRV
// splits into further missiles.
#pragma once
#include <string>

#include "data/ObjectDefinition.h"

class MissileDefinition : public MoverDefinition
{
public:
    explicit MissileDefinition(XmlNode* top, const std::string& sourceFile = std::string());

    int missileType = 1; // "basic_missile"
    float damage = 1.0f;
    float weaponPush = 0.0f;
    float initialVelocity = 100.0f;
    float initialLife = 1.0f; // seconds
    float timeTillActive = 0.0f;
    Ogre::Vector3 missileSize = Ogre::Vector3(0.5f, 0.5f, 1.0f);
    std::string missileParticleName;
    int ribbonID = 0;
    std::string trailParticleName;
    int mirvCount = 0;
    int mirvMissileID = 0;

private:
    void parseMissile(XmlNode* top);
    void parseMirv(XmlNode* group);
};
