// The flight HUD's look for one faction: four screen images, the target box and the 3D nav arrow.
#pragma once
#include <string>

#include <OgreVector.h>

#include "data/DefinitionReading.h"

struct HudImageDefinition
{
    std::string materialName = "BASEWHITE";
    Ogre::Vector2 size = Ogre::Vector2::ZERO;
    Ogre::Vector2 position = Ogre::Vector2::ZERO;
};

struct HudTargetBoxDefinition
{
    std::string friendlyMaterialName = "BASEWHITE";
    std::string enemyMaterialName = "BASEWHITE";
    std::string neutralMaterialName = "BASEWHITE";
    Ogre::Vector2 size = Ogre::Vector2::ZERO;
};

struct HudMeshDefinition
{
    std::string materialName = "BASEWHITE";
    std::string meshName = "unitCube.mesh";
    Ogre::Vector3 size = Ogre::Vector3::ZERO;
    Ogre::Vector3 position = Ogre::Vector3::ZERO;
};

class HudDefinition
{
public:
    explicit HudDefinition(XmlNode* top, const std::string& sourceFile = std::string());

    int faction = 1; // the HUD is found by this id; 1 names no faction
    HudImageDefinition crossHair;
    HudImageDefinition mouseManeuver;
    HudImageDefinition aimLead;
    HudImageDefinition orientationBar;
    HudMeshDefinition navArrow;
    HudTargetBoxDefinition targetBox;
};
