/*
 * Reads a sound record in one pass: its id is hashed from objectID, the file names are gathered
 * into a list, and the remaining values keep their defaults when absent.
 */
#include "data/SoundDefinition.h"

#include "common/KeywordTables.h"
#include "common/StringId.h"

SoundDefinition::SoundDefinition(XmlNode* top, const std::string& file)
{
    readStringIfPresent(objectID, top, "objectID");
    id = hashString(objectID);
    // The file name serves only this reader and is not stored in the record.
    readKeywordChild(soundType, top, "soundType", soundTypeFromString, file);
    soundFiles = takeStringList(top, "soundFile");
    readStringIfPresent(tailSound, top, "tailSound");
    readRealIfPresent(maxDistance, top, "maxDistance");
    readRealIfPresent(defaultVolume, top, "defaultVolume");
    readBoolIfPresent(bDisable3D, top, "bDisable3D");
    readBoolIfPresent(bAddToQueue, top, "bAddToQueue");
}
