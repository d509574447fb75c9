// The campaign and the tutorials open with missions whose cutscenes and dialogs hold the world still. Tests of
// other things play past them as a player may, with Escape, until every mission the game began with runs
// its objectives.
#pragma once
#include "game/GameState.h"
#include "missions/Mission.h"
#include "missions/MissionManager.h"

namespace gametest {

inline bool missionOpeningPending(const GameState& game)
{
    const MissionManager* missions = game.getMissionManager();
    if (!missions)
        return false;
    if (!missions->getStartQueue().empty())
        return true;
    for (const auto& mission : missions->getActiveMissions())
        if (mission->getStage() < STAGE_RUNNING)
            return true;
    return false;
}

// Frames of 20 ms until no opening is left (or the frames run out).
inline void playPastMissionOpenings(GameState& game, int maxFrames = 5000)
{
    for (int frame = 0; frame < maxFrames && missionOpeningPending(game); ++frame)
    {
        if (game.getMode() == GAME_MODE_CUTSCENE || game.getMode() == GAME_MODE_MISSION_DIALOG)
            game.onEscape();
        game.update(20.0);
    }
}

} // namespace gametest
