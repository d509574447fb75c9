// A piece of debris: how long it drifts and how hard it is thrown.
#pragma once
#include <string>

#include "data/ObjectDefinition.h"

class DebrisDefinition : public ObjectDefinition
{
public:
    explicit DebrisDefinition(XmlNode* top, const std::string& sourceFile = std::string());

    bool bShowInTactical = false;
    float timeToLive = 0.0f;
    int minimumMomentum = 2;
    int minimumRotation = 1;

    void parseDebris(XmlNode* top);
};
