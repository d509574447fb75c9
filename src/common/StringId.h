// Text ids (objectID, factionID, researchID ...) become 32-bit integer ids through hashString.
#pragma once
#include <cstdint>
#include <string>

// djb2: start 5381, h = h * 33 + c for each character read as a signed byte, 32-bit wrap-around.
// Two texts with the same hash are the same id to the game.
std::int32_t hashString(const std::string& text);
std::int32_t hashString(const char* text);
