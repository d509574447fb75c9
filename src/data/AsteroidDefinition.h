// An asteroid: the smaller ones damage splits off, the ones its death leaves, and its ore.
#pragma once
#include <string>
#include <vector>

#include "data/ObjectDefinition.h"

struct BabyAsteroid
{
    int asteroidID = 0;
    int lifeTimer = 0;
    Ogre::Vector3 linearVelocity = Ogre::Vector3(3.0f, 3.0f, 10.0f);
};

class AsteroidDefinition : public ObjectDefinition
{
public:
    explicit AsteroidDefinition(XmlNode* top, const std::string& sourceFile = std::string());

    bool bShowInTactical = false;
    float babySpawnDamage = 40.0f;
    std::vector<BabyAsteroid> babies;
    int babyExplosionID = 0;
    std::vector<int> deathSpawn; // at most two asteroid ids
    Ogre::Vector3 deathLinearVelocity = Ogre::Vector3(1.0f, 5.0f, 1.0f);
    int asteroidType = 0; // "mineable"
    int oreValue = 0;

    void parseAsteroid(XmlNode* top);
};
