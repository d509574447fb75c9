// A ship's overlay: the world-object overlay plus what the ship is doing. The player's ship and the command
// ship carry a screen marker; a selected ship (or one ordered to a highlighted nav point) shows the visuals
// of its current order; its primary weapon's shots flash on the map.
#pragma once
#include <utility>
#include <vector>

#include "tactical/PhysicalTacticalObject.h"

class Ship;

class ShipTacticalObject : public PhysicalTacticalObject
{
public:
    ShipTacticalObject(Tactical* owner, PhysicalObject* ship);
    ~ShipTacticalObject() override;

    void update(float dt, const Ogre::Matrix4& viewProjection) override;
    void select() override;
    void deselect() override;
    void refreshInfoText() override;

    void showOrderVisuals();
    void resetOrderVisuals();
    void setOrderHighlight(bool highlight);
    // Rebuilds the route circles when forced or when the route's point count changed; the line always.
    void updateRoute(bool force);
    void dropScreenIcon();

    Ship* getShip() const { return ship; }
    int getShownOrderType() const { return shownOrderType; }
    bool hasOrderHighlight() const { return orderHighlight; }
    Ogre::SceneNode* getCommandNode() const { return commandNode; }
    Ogre::Entity* getCommandEntity() const { return commandEntity; }
    Ogre::ManualObject* getCommandLine() const { return commandLine; }
    const std::vector<std::pair<Ogre::SceneNode*, Ogre::Entity*>>& getRouteMarkers() const { return routeMarkers; }
    Ogre::BillboardSet* getScreenMarkerSet() const { return screenMarkerSet; }
    Ogre::Billboard* getScreenMarker() const { return screenMarker; }
    ParticleEffect* getFireEffect() const { return fireEffect; }

private:
    void updateScreenMarker(const Ogre::Matrix4& viewProjection);
    void updateOrderVisuals();
    void updateMuzzleEffect();
    void showOrderCircle(const char* meshName, const Ogre::Vector3& position, const Ogre::Vector3& scale);
    void attachCommandLine();
    void detachCommandLine();
    void redrawCommandLine();
    void addRouteCircle(const Ogre::Vector3& point);
    void destroyRouteCircles();

    Ship* ship;
    Ogre::SceneNode* commandNode = nullptr;
    Ogre::Entity* commandEntity = nullptr;
    bool orderHighlight = false;
    std::vector<std::pair<Ogre::SceneNode*, Ogre::Entity*>> routeMarkers;
    Ogre::ManualObject* commandLine = nullptr;
    int shownOrderType = 0;
    Ogre::BillboardSet* screenMarkerSet = nullptr;
    Ogre::Billboard* screenMarker = nullptr;
    ParticleEffect* fireEffect = nullptr;
};
