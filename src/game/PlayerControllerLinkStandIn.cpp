// Stand-in until the game state's event relay defines GameState::setPlayerShip: a weak, empty body so the
// controller's branch links on its own. The relay's ordinary definition takes precedence over it at link
// time; delete this file once the relay is merged.
#include "game/GameState.h"

__attribute__((weak)) void GameState::setPlayerShip(Ship*, bool) {}
