// Where the main menu's news comes from. The news server is the player's choice: "news.xml" in the game
// folder's "Config" holds its address in a "newsAddress" element. No file, or an empty address, means no
// news request at all.
#pragma once
#include <string>

// The configured address, empty when none; read from folder/"news.xml".
std::string readNewsAddress(const std::string& folder);
