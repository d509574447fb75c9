// A station with a fighter wing and a flight of ore drones: the "platform" hangar launches a fighter each
// second while a hostile ship is near, the "drone" hangar a drone every two seconds while loose ore lies
// nearby. Both take their own ships back in; returning drones hand their ore to the station's base.
#pragma once
#include <string>

#include "ships/Station.h"

class Hangar;

class HangarStation : public Station
{
public:
    // Seconds between hostile checks and between drone launches; how near a hostile or ore must be.
    static constexpr float HOSTILE_CHECK_SECONDS = 1.0f;
    static constexpr float DRONE_LAUNCH_SECONDS = 2.0f;
    static constexpr float HOSTILE_RANGE = 1000.0f;
    static constexpr float ORE_RANGE = 1000.0f;

    HangarStation(WorldManager* world, const std::string& name, const std::string& displayName, Base* parentBase,
                  const StationDefinition* definition, bool bBuiltFlag, const Ogre::Quaternion& orientation,
                  const Ogre::Vector3& position, int factionID);
    ~HangarStation() override;

    // The hangars the definition names, then the common finish (also when it names none).
    void finishConstruction() override;
    bool update(float dt) override;
    // A ship that leaves the world is forgotten by both hangars; a hangar station holds no target.
    void objectRemoved(PhysicalObject* object) override;
    void saveTail(std::ostream& file) const override;
    void loadTail() override;

    // Docking: only this station's own fighters and drones, each at its own hangar.
    bool canDock(PhysicalObject* ship) override;
    bool getDockPoint(PhysicalObject* ship, Ogre::Vector3& position, Ogre::Vector3& direction) override;
    void releaseDockPoint(PhysicalObject* ship) override;
    void onDockingVolumeContact(PhysicalObject* object) override;
    // A drone's ore goes to the base before the drone goes into its hangar.
    void completeDocking(PhysicalObject* ship) override;

    Hangar* getHangar() const { return platformHangar; }
    Hangar* getDroneHangar() const { return droneHangar; }
    bool isHostileNear() const { return bHostileNear; }
    float getHostileCheckTimer() const { return hostileCheckTimer; }
    float getDroneLaunchTimer() const { return droneLaunchTimer; }

private:
    void platformStep();
    void droneStep();
    bool droneLaunchDue();
    // The hangar that takes the ship back: fighters the platform, drones the drone hangar, others none.
    Hangar* hangarServing(const PhysicalObject* object) const;

    Hangar* platformHangar = nullptr; // owned
    bool bHostileNear = false;
    float hostileCheckTimer = HOSTILE_CHECK_SECONDS;
    Hangar* droneHangar = nullptr; // owned
    float droneLaunchTimer = 0.0f;
};
