// A game sound: its kind, the files it plays and how each instance is set up.
#pragma once
#include <string>
#include <vector>

#include "data/DefinitionReading.h"

class SoundDefinition
{
public:
    explicit SoundDefinition(XmlNode* top, const std::string& sourceFile = std::string());

    std::string objectID;
    int id;
    int soundType = 0; // "basic"
    std::vector<std::string> soundFiles;
    std::string tailSound; // empty for none
    float maxDistance = 0.0f;
    float defaultVolume = 1.0f;
    bool bDisable3D = false;
    bool bAddToQueue = false;
};
