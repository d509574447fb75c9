/*
 * Fills a faction record from its XML element. Some colours fall back on others, so the wireframe
 * colour has to be read before the text and accent colours are settled.
 */
#include "data/FactionDefinition.h"

#include "common/KeywordTables.h"
#include "common/StringId.h"

FactionDefinition::FactionDefinition(XmlNode* top, const std::string& file)
{
    readStringIfPresent(factionID, top, "factionID");
    // Without a factionID element this hashes "none", so a loaded faction does not simply keep the
    // default id 0.
    id = hashString(factionID);
    readKeywordChild(factionType, top, "factionType", factionTypeFromString, file);
    readKeywordChild(factionAlignment, top, "factionAlignment", factionRelationFromString, file);
    readStringIfPresent(factionName, top, "factionName");
    readStringIfPresent(factionPluralName, top, "factionPluralName");
    readColourIfPresent(wireframeColor, top, "wireframeColor");
    // Names show in the wireframe colour unless the file gives a text colour of its own.
    textColour = CEGUI::Colour(wireframeColor.r, wireframeColor.g, wireframeColor.b, wireframeColor.a);
    // A temporary is needed because the reader fills an Ogre colour while the field is a CEGUI
    // one.
    Ogre::ColourValue text;
    if (readColourIfPresent(text, top, "textColor"))
        textColour = CEGUI::Colour(text.r, text.g, text.b, text.a);
    readStringIfPresent(tacticalMaterial, top, "tacticalMaterial");
    readStringIfPresent(selectedTacticalMaterial, top, "selectedTacticalMaterial");
    readStringIfPresent(buildTacticalMaterial, top, "buildTacticalMaterial");
    readStringIfPresent(bareBonesMaterialName, top, "bareBonesMaterialName");
    readBoolIfPresent(bNoShow, top, "bNoShow");
    readColourIfPresent(liveryColor, top, "liveryColor");
    // Replaces the white default before the optional read: a faction with a red wireframe and no
    // liveryAccentColor gets red stripes.
    liveryAccentColor = wireframeColor;
    readColourIfPresent(liveryAccentColor, top, "liveryAccentColor");
}
