// An explosion: its particle effect, its sound, and the push and damage of its impact volume.
#pragma once
#include <string>

#include <OgreVector.h>

#include "data/DefinitionReading.h"

class ExplosionDefinition
{
public:
    explicit ExplosionDefinition(XmlNode* top, const std::string& sourceFile = std::string());

    std::string objectID;
    int id;
    int explosionType = 0; // "explosion_basic"
    std::string particleSystemName = "explosionSmall";
    int explosionSoundID = 0; // no sound
    Ogre::Vector3 impactSize = Ogre::Vector3::ZERO;
    float pushForce = 0.0f;
    float damage = 0.0f;
    float life = 10.0f; // seconds
};
