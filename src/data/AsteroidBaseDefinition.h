// What an asteroid base is: its colony economy (crew limit and production rates), its hangar, the ships
// it builds and docks, and how many attack ships and defense stations it keeps. A base never moves.
#pragma once
#include <string>

#include "data/ObjectDefinition.h"

class AsteroidBaseDefinition : public ObjectDefinition
{
public:
    explicit AsteroidBaseDefinition(XmlNode* top, const std::string& sourceFile = std::string());

    int maxCrew = 400;
    float energyModifier = 4.5f;
    float foodModifier = 4.5f;
    float oreModifier = 4.5f;
    int hangarID = 0;
    ShipBuildInfo buildInfo;
    bool hasDockSize = false;
    Ogre::Vector3 dockPosition = Ogre::Vector3::ZERO;
    Ogre::Vector3 dockSize = Ogre::Vector3::ZERO;
    int maxAttackShips = 5;
    int minCorvettes = 4;
    int maxFrigates = 2;
    int maxCarriers = 1;
    int maxDefenseStations = 1;

private:
    void parseAsteroidBase(XmlNode* top);
};
