// A fighter bay of "Data/Weapons/Hangars": which fighter it builds, how many, how fast, and the launch
// tubes its fighters leave and return through.
#pragma once
#include <string>
#include <vector>

#include <OgreVector.h>

#include "data/DefinitionReading.h"

struct LaunchTube
{
    Ogre::Vector3 launchDeckBeg = Ogre::Vector3::ZERO;
    Ogre::Vector3 launchDeckEnd = Ogre::Vector3::ZERO;
    Ogre::Vector3 dockPosition = Ogre::Vector3::ZERO;
    Ogre::Vector3 dockSize = Ogre::Vector3(2.0f, 2.0f, 2.0f);
    int direction = 6; // "forward"
};

class HangarDefinition
{
public:
    explicit HangarDefinition(XmlNode* top, const std::string& sourceFile = std::string());

    int id = 5381;
    std::string hangarID;
    std::vector<LaunchTube> launchTubes;
    int maxFighters = 1;
    int fighterShipID = 1; // names no ship
    float fighterBuildTime = 20.0f;
    float launchSpeedMultiplier = 1.5f;

    std::string sourceFile;

private:
    void parseHangar(XmlNode* top);
    LaunchTube parseLaunchTube(XmlNode* entry) const;
};
