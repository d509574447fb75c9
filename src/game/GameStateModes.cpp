// Which screen the game shows, the switches between them, Escape, and the pause.
#include "game/GameState.h"

// Only the flag for now: sounds and screens come with the modes.
void GameState::pauseGame()
{
    paused = true;
}

void GameState::unpauseGame()
{
    paused = false;
}
