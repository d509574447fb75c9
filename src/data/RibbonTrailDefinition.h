// The look of a ribbon trail behind projectiles and missiles.
#pragma once
#include <string>

#include <OgreColourValue.h>

#include "data/DefinitionReading.h"

class RibbonTrailDefinition
{
public:
    explicit RibbonTrailDefinition(XmlNode* top, const std::string& sourceFile = std::string());

    std::string objectID;
    int id;
    std::string materialName = "Effects/RibbonTrail";
    int numberOfChains = 30;
    int maxChainElements = 10;
    float widthChange = 0.01f;
    float initialWidth = 0.1f;
    Ogre::ColourValue initialColor = Ogre::ColourValue(1.0f, 0.8f, 0.0f, 1.0f);
    Ogre::ColourValue colorChange = Ogre::ColourValue(0.75f, 1.25f, 1.25f, 1.25f);
    float trailLength = 40.0f; // no element sets it
};
