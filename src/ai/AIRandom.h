// The ship AI's dice. Reactions and reflexes draw through here so that tests can load the dice.
#pragma once
#include <functional>

// 0 to n - 1 (0 for n <= 0), from the game's random source unless a test replaced it.
int aiRandomInt(int n);
// Replaces the source; an empty function restores the game's own.
void setAIRandomSource(std::function<int(int)> source);
