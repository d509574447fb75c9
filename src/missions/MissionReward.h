// STAND-IN for a mission's reward record: the kind of reward and the ship or station it unlocks, which is
// what the world reads when a mission pays out. The mission manager replaces it with the full record.
#pragma once

enum RewardType
{
    REWARD_SHIP = 0,
    REWARD_STATION = 1,
    REWARD_RESOURCE = 2
};

struct MissionReward
{
    int rewardType = REWARD_SHIP;
    int shipID = 0;    // id of "shipID"
    int stationID = 0; // id of "stationID"
};
