// What a mission pays out on completion: a ship or station class the player's faction may build from then
// on (WorldManager::grantReward). The name is kept with the reward for the player's records.
#pragma once
#include <string>

enum RewardType
{
    REWARD_SHIP = 0,
    REWARD_STATION = 1,
    REWARD_RESOURCE = 2 // read but never paid: such a reward makes no record
};

struct MissionReward
{
    int rewardType = REWARD_SHIP;
    std::string name;
    int id = 0; // hashString of "shipID" or "stationID"; 0 when the file gives none
};
