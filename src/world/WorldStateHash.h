// One number for the state of a running battle: every ship's place, turn, health and running order (its
// stage included), and every turret's aim and target, ships and stations alike, in list order. Two runs
// of the same battle that end with the same number ended the same; a faster frame must leave it as it was.
#pragma once
#include <cstdint>

class WorldManager;

std::uint64_t worldStateHash(const WorldManager& world);
