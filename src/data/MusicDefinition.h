// A music track: the streamed file, its volume and whether it loops.
#pragma once
#include <string>

#include "data/DefinitionReading.h"

class MusicDefinition
{
public:
    explicit MusicDefinition(XmlNode* top, const std::string& sourceFile = std::string());

    std::string objectID;
    int id;
    std::string musicFile;
    float defaultVolume = 1.0f;
    bool bLooping = true;
};
