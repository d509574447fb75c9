/*
 * Builds an asteroid record from XML: shared fields, body and death first, then the asteroids it
 * breaks into and its ore. Reading uses up the repeated entries, so the same tree cannot be parsed
 * for them twice.
 */
#include "data/AsteroidDefinition.h"

#include "common/KeywordTables.h"
#include "common/StringId.h"

namespace
{
const int kAsteroidType = 9;
const int kOreAsteroid = 1;
const int kOreAsteroidValue = 50;
const std::size_t kMaxDeathSpawn = 2;
}

AsteroidDefinition::AsteroidDefinition(XmlNode* top, const std::string& file) : ObjectDefinition(kAsteroidType, file)
{
    parseCommon(top);
    parsePhysical(top);
    parseDeath(top);
    parseAsteroid(top);
}

void AsteroidDefinition::parseAsteroid(XmlNode* top)
{
    readBoolIfPresent(bShowInTactical, top, "bShowInTactical");
    readRealIfPresent(babySpawnDamage, top, "babySpawnDamage");
    readIdIfPresent(babyExplosionID, top, "babyExplosionID");

    // Each entry is removed once read, or the loop would find the same one forever; an entry
    // without an asteroidID is dropped.
    while (XmlNode* entry = findChild(top, "baby"))
    {
        BabyAsteroid baby;
        if (readIdIfPresent(baby.asteroidID, entry, "asteroidID"))
        {
            readIntIfPresent(baby.lifeTimer, entry, "lifeTimer");
            readVector3IfPresent(baby.linearVelocity, entry, "linearVelocity");
            babies.push_back(baby);
        }
        removeChild(top, entry);
    }

    if (XmlNode* group = findChild(top, "deathSpawn"))
    {
        while (XmlNode* child = findChild(group, "asteroidID"))
        {
            // Ids past the second are ignored but still removed, so the loop ends.
            if (deathSpawn.size() < kMaxDeathSpawn)
                deathSpawn.push_back(hashString(readString(child)));
            removeChild(group, child);
        }
    }

    deathLinearVelocity = Ogre::Vector3(1.0f, 5.0f, 1.0f);
    readVector3IfPresent(deathLinearVelocity, top, "deathLinearVelocity");

    readKeyword(asteroidType, top, "asteroidType", asteroidTypeFromString);
    // Set before oreValue is read, so 50 holds only where the file gives no value.
    if (asteroidType == kOreAsteroid)
        oreValue = kOreAsteroidValue;
    readIntIfPresent(oreValue, top, "oreValue");
}
