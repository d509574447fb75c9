// The transfer platform: a station that loads cargo pods from its base's stocks and sends them out,
// and takes in the cargo pods that are delivered to it (the contact dispatch hands them over).
#pragma once
#include "ships/Station.h"

class CargoPod;

class TransferPlatform : public Station
{
public:
    TransferPlatform(WorldManager* world, const std::string& name, const std::string& displayName, Base* parentBase,
                     const StationDefinition* definition, bool bBuiltFlag, const Ogre::Quaternion& orientation,
                     const Ogre::Vector3& position, int factionID);
    ~TransferPlatform() override;

    bool update(float dt) override;
    void saveTail(std::ostream& file) const override;
    void loadTail() override;

    // A pod with up to amount of the resource (0 energy, 1 food, 2 ore, 3 crew) taken from the base, sent
    // out through the platform's out position; null while the last launch is under half a second old, for
    // a resource without a pod, without a base or when the base has none of it.
    CargoPod* launchCargoPod(int type, int amount);

    int getPodCount() const { return podCount; }
    float getPodLaunchedTimer() const { return podLaunchedTimer; }
    Ogre::Vector3 getInPosition() const { return inPosition; }
    Ogre::Vector3 getOutPosition() const { return outPosition; }

private:
    int podDefinitionFor(int type) const;
    // The pod's name, counted on until no object or scene name of the world has it.
    std::string nextPodName(int type);

    int podCount = 0;
    float podLaunchedTimer = 0.0f;
    Ogre::Vector3 inPosition;
    Ogre::Vector3 outPosition;
    int orePodID;
    int energyPodID;
    int foodPodID;
    int crewPodID;
};
