// Stations of the shipped definitions in a headless world, next to an asteroid base whose economy they
// work for, stepped one station at a time.
#pragma once
#include <cmath>
#include <string>

#include "ShipFixture.h"
#include "common/StringId.h"
#include "ships/Base.h"
#include "ships/Station.h"
#include "world/WorldManager.h"

namespace stationtest {

constexpr float STEP = 0.1f;

class StationFixture : public shiptest::ShipFixture
{
protected:
    PhysicalObject* spawnBase(const std::string& name = "Home", const char* faction = "player")
    {
        PhysicalObject* base = world->spawnAsteroidBase(name, name + " Colony", hashString("kvAsteroidBase"),
                                                        Ogre::Quaternion::IDENTITY, Ogre::Vector3::ZERO, true,
                                                        hashString(faction));
        EXPECT_NE(base, nullptr);
        return base;
    }
    Base* economyOf(const std::string& baseName) const { return world->findParentBase(baseName); }
    // Spawned by the world (which owns it); parent "" for a station without a base.
    Station* spawnStation(const char* stationID, const std::string& name, bool built,
                          const std::string& parent = "Home", const char* faction = "player",
                          const Ogre::Vector3& at = Ogre::Vector3(3000, 0, 0))
    {
        PhysicalObject* made = world->spawnStation(parent, name, name + " Display", built, hashString(stationID),
                                                   Ogre::Quaternion::IDENTITY, at, hashString(faction), false);
        EXPECT_NE(made, nullptr) << stationID;
        return dynamic_cast<Station*>(made);
    }
    // The station's own frame update, the whole number of frames nearest to the seconds; returns what the
    // last update returned.
    static bool run(Station* station, float seconds, float dt = STEP)
    {
        bool finished = false;
        const long frames = std::lround(seconds / dt);
        for (long i = 0; i < frames; ++i)
            finished = station->update(dt);
        return finished;
    }
};

} // namespace stationtest
