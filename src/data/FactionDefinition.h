// A faction as the data describes it: names, kind, default attitude, colours and tactical materials.
#pragma once
#include <string>

#include <CEGUI/Colour.h>
#include <OgreColourValue.h>

#include "data/DefinitionReading.h"

class FactionDefinition
{
public:
    // All defaults: the default faction that stands for objects of no known faction (id 0).
    FactionDefinition() = default;
    explicit FactionDefinition(XmlNode* top, const std::string& sourceFile = std::string());

    std::string factionID = "none";
    int id = 0;
    int factionType = 0;      // FactionType: "no_faction"
    int factionAlignment = 0; // FactionRelation towards every other faction: "neutral"
    std::string factionName = "Unknown";
    std::string factionPluralName = "Unknown";
    Ogre::ColourValue wireframeColor = Ogre::ColourValue::White;
    CEGUI::Colour textColour = CEGUI::Colour(1.0f, 1.0f, 1.0f, 1.0f);
    bool bNoShow = false;
    std::string tacticalMaterial = "Tactical/Neutral";
    std::string selectedTacticalMaterial = "Tactical/NeutralSelected";
    std::string buildTacticalMaterial = "Tactical/NeutralBuild";
    std::string bareBonesMaterialName = "BASEWHITE";
    // The livery: the hull's paint and the colour of its stripes and fins. A faction without a livery
    // flies plain light-grey hulls striped in its wireframe colour.
    Ogre::ColourValue liveryColor = Ogre::ColourValue(0.78f, 0.78f, 0.76f);
    Ogre::ColourValue liveryAccentColor = Ogre::ColourValue::White;
};
