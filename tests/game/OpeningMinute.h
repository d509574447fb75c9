// The first minute of a fight as a new player flies it: the nose kept on the nearest enemy at full throttle,
// nothing else. What it answers: when the player first had an enemy within gun range, and for each watched
// ship when it first had an opponent within its own gun range, or that it was gone by the end (which takes a
// fight too). The campaign's and the tutorials' fights must come to the player this way.
#pragma once
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "common/StringId.h"
#include "game/GameState.h"
#include "ships/Ship.h"
#include "world/WorldManager.h"

namespace gametest {

struct OpeningMinute
{
    double playerInRange = -1.0;           // seconds; -1 when never
    std::map<std::string, double> inRange; // per watched ship, seconds until first within its gun range
    std::map<std::string, bool> gone;      // per watched ship, gone by the end
};

inline Ship* nearestShipOf(const WorldManager& world, int faction, const Ogre::Vector3& from, float& distance)
{
    Ship* nearest = nullptr;
    distance = 1e30f;
    for (PhysicalObject* object : world.getShips())
        if (object->getFactionID() == faction && object->getPosition().distance(from) < distance)
        {
            distance = object->getPosition().distance(from);
            nearest = static_cast<Ship*>(object);
        }
    return nearest;
}

// A minute of 50 ms frames; a cutscene or dialog that opens meanwhile is skipped with Escape.
inline OpeningMinute flyTheOpeningMinute(GameState& game, const std::vector<std::string>& watched,
                                         const std::string& enemyFaction)
{
    constexpr double FRAME_MS = 50.0;
    const int player = hashString("player");
    const int enemy = hashString(enemyFaction);
    WorldManager& world = *game.getWorldManager();
    OpeningMinute minute;
    for (const std::string& name : watched)
        minute.gone[name] = false;
    for (int frame = 0; frame < 60.0 * 1000.0 / FRAME_MS; ++frame)
    {
        const double now = frame * FRAME_MS / 1000.0;
        float distance = 0.0f;
        if (Ship* flown = world.getPlayerShip(false))
            if (Ship* target = nearestShipOf(world, enemy, flown->getPosition(), distance))
            {
                const Ogre::Vector3 toward = target->getPosition() - flown->getPosition();
                flown->setOrientation(Ogre::Vector3::NEGATIVE_UNIT_Z.getRotationTo(toward.normalisedCopy()));
                flown->setFullSpeed();
                if (minute.playerInRange < 0.0 && distance <= flown->getPrimaryWeaponRange())
                    minute.playerInRange = now;
            }
        for (const std::string& name : watched)
        {
            auto* ship = static_cast<Ship*>(world.findShipByName(name));
            minute.gone[name] = ship == nullptr;
            if (!ship || minute.inRange.count(name))
                continue;
            nearestShipOf(world, ship->getFactionID() == player ? enemy : player, ship->getPosition(), distance);
            if (distance <= ship->getPrimaryWeaponRange())
                minute.inRange[name] = now;
        }
        if (game.getMode() == GAME_MODE_CUTSCENE || game.getMode() == GAME_MODE_MISSION_DIALOG)
            game.onEscape();
        game.update(FRAME_MS);
    }
    return minute;
}

// The player in the fight within half a minute; every watched ship in it (or gone) within the minute.
inline void expectTheFightComesOn(const OpeningMinute& minute)
{
    EXPECT_GE(minute.playerInRange, 0.0) << "the player never came within gun range of an enemy";
    EXPECT_LE(minute.playerInRange, 30.0) << "the player flew too long to reach the fight";
    for (const auto& [name, gone] : minute.gone)
        EXPECT_TRUE(minute.inRange.count(name) || gone) << name << " stayed out of the fight for the whole minute";
}

} // namespace gametest
