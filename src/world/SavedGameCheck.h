// What a running game asks of a save before it lets itself be replaced by it: the answer comes from the
// file alone, since the world that would be built from it does not exist yet.
#pragma once

namespace rapidxml { template <class Ch> class xml_node; }

// Whether loading the save would leave a ship for the player, as WorldManager::getPlayerShip finds one:
// a ship of the ship list flagged as the player's, the command ship, or of the player faction, which has a
// name and whose id names a ship definition.
bool savedGameHasPlayerShip(const rapidxml::xml_node<char>* document);
