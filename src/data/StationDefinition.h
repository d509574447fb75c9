// What a station is: its class, turrets, hangars, the ships it builds, where pods come and go, upkeep,
// the crew and bonuses it gives its base, and an optional repair area. A station never moves.
#pragma once
#include <string>
#include <vector>

#include "data/ObjectDefinition.h"

class StationDefinition : public ObjectDefinition
{
public:
    explicit StationDefinition(XmlNode* top, const std::string& sourceFile = std::string());

    int stationClass = 0; // "transfer_platform"
    std::vector<TurretMount> turrets;
    int hangarID = 0;
    int droneHangarID = 0;
    std::string hangarText;      // the two hangar ids as written
    std::string droneHangarText;
    ShipBuildInfo buildInfo;
    Ogre::Vector3 inPosition = Ogre::Vector3::ZERO;
    Ogre::Vector3 outPosition = Ogre::Vector3::ZERO;
    int energyPodID;
    int foodPodID;
    int orePodID;
    int crewPodID;
    BuildCost cost;
    int energyUpKeep = 5;
    int oreUpKeep = 5;
    int crewHoused = 0;
    float crewBonus = 0.0f;
    float foodBonus = 0.0f;
    bool repairArea = false;
    Ogre::Vector3 repairPosition = Ogre::Vector3::ZERO;
    Ogre::Vector3 repairSize = Ogre::Vector3::ZERO;
    bool bMiningPlatform = false;

private:
    void parseStation(XmlNode* top);
};
