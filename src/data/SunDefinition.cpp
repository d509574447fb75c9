/*
 * Fills a sun's record from its XML element: defaults first, then the values the element supplies,
 * with the mass forced to infinite at the end.
 */
#include "data/SunDefinition.h"

#include "common/KeywordTables.h"

namespace { const int kSunType = 0; }

SunDefinition::SunDefinition(XmlNode* top, const std::string& file) : ObjectDefinition(kSunType, file)
{
    bGravityHop = true;
    parseCommon(top);
    parseSun(top);
    parsePhysical(top);
    // Assigned after the three parse steps, so whatever they store here is replaced.
    isMassInfinite = true;
}

void SunDefinition::parseSun(XmlNode* top)
{
    sunType = 0;
    scale = 100.0f;
    rotateSpeed = 5.0f;
    billboardFlareMaterial.clear();
    billboardFlareColor = Ogre::ColourValue(1.0f, 1.0f, 0.0f, 1.0f);
    diffuseColor = Ogre::ColourValue::White;
    specularColor = Ogre::ColourValue::White;

    readKeyword(sunType, top, "sunType", sunTypeFromString);
    readRealIfPresent(scale, top, "scale");
    // Must stand between the reads of scale and flareSize: a scale of 200 gives a flare of 230
    // unless the element sets its own.
    flareSize = scale * 1.15f;
    readRealIfPresent(rotateSpeed, top, "rotateSpeed");
    readStringIfPresent(billboardFlareMaterial, top, "billboardFlareMaterial");
    readRealIfPresent(flareSize, top, "flareSize");
    readColourIfPresent(billboardFlareColor, top, "billboardFlareColor");
    readColourIfPresent(diffuseColor, top, "diffuseColor");
    readColourIfPresent(specularColor, top, "specularColor");
}
