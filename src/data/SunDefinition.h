// A sun: its kind, size and spin, its lens flare and the light it gives.
#pragma once
#include <string>

#include <OgreColourValue.h>

#include "data/ObjectDefinition.h"

class SunDefinition : public ObjectDefinition
{
public:
    explicit SunDefinition(XmlNode* top, const std::string& sourceFile = std::string());

    int sunType = 0; // "invisible_sun"
    float scale = 100.0f;
    float rotateSpeed = 5.0f; // degrees per second
    std::string billboardFlareMaterial;
    float flareSize = 115.0f;
    Ogre::ColourValue billboardFlareColor = Ogre::ColourValue(1.0f, 1.0f, 0.0f, 1.0f);
    Ogre::ColourValue diffuseColor = Ogre::ColourValue::White;
    Ogre::ColourValue specularColor = Ogre::ColourValue::White;

    void parseSun(XmlNode* top);
};
