/*
 * Fills a music record from its XML element, with the id hashed from objectID and absent values
 * left at their defaults.
 */
#include "data/MusicDefinition.h"

#include "common/StringId.h"

MusicDefinition::MusicDefinition(XmlNode* top, const std::string&)
{
    readStringIfPresent(objectID, top, "objectID");
    id = hashString(objectID);
    readStringIfPresent(musicFile, top, "musicFile");
    readRealIfPresent(defaultVolume, top, "defaultVolume");
    readBoolIfPresent(bLooping, top, "bLooping");
}
