// The flight HUD's 3D radar: a small perspective view of the space around the player's ship, seen from
// behind and above, drawn in a scene of its own into the texture "RadarRTT" that the HUD window "HUD/Radar"
// shows. The scene holds a see-through globe, a flat reference grid and the lines to hostile contacts; the
// blips of ships and missiles are billboards drawn flat over that view at their projected positions.
// The ship HUD owns the radar and tells it of new and removed objects, the ship, the target and the frame.
#pragma once
#include <string>
#include <vector>

namespace Ogre
{
class Billboard;
class BillboardSet;
class Camera;
class Entity;
class ManualObject;
class SceneManager;
class SceneNode;
}
class Grid2D;
class MapCam;
class PhysicalObject;
class Ship;
class WorldManager;

// One tracked ship or missile. It has a blip (and, when hostile, a line to the centre) only while it is
// in range.
struct RadarContact
{
    PhysicalObject* object = nullptr;
    Ogre::BillboardSet* blipSet = nullptr;
    Ogre::Billboard* blip = nullptr;
    Ogre::Billboard* targetBlip = nullptr;
    Ogre::ManualObject* line = nullptr;
};

class Radar
{
public:
    static constexpr const char* sceneName = "Radar SceneManager";
    static constexpr const char* cameraName = "RadarRTTCam";
    static constexpr const char* textureName = "RadarRTT";
    static constexpr const char* imagesetName = "RadarRTTImageset";
    static constexpr const char* imageName = "RadarRTTImage";
    static constexpr const char* windowName = "HUD/Radar";

    // Builds the radar scene and, when there is a render system and a GUI renderer, its texture; the
    // world's ships become (hidden) contacts. Either pointer may be null.
    Radar(WorldManager* world, Ship* ship);
    ~Radar();
    Radar(const Radar&) = delete;
    Radar& operator=(const Radar&) = delete;

    // Ships and missiles only; an object already tracked keeps its one contact.
    void addContact(PhysicalObject* object);
    // Only a missile aimed at the radar's ship.
    void addMissileContact(PhysicalObject* missile);
    // Also for a missile going back to its pool; an object without a contact changes nothing.
    void removeContact(PhysicalObject* object);
    void setTarget(PhysicalObject* object);
    // Null drops the ship: the centre and globe stay where they are and no contact changes.
    void setShip(Ship* ship);
    void centreOnShip();
    // The radar turns with this node (the turret views' camera) instead of the ship.
    void centreOnNode(Ogre::SceneNode* node);
    void update(float dt);

    // ---- What the HUD and tests read -------------------------------------------------------------------
    Ship* getShip() const { return ship; }
    PhysicalObject* getTarget() const { return target; }
    const std::vector<RadarContact>& getContacts() const { return contacts; }
    // Null when the object has no contact.
    const RadarContact* findContact(const PhysicalObject* object) const;
    Ogre::SceneManager* getSceneManager() const { return sceneManager; }
    Ogre::Camera* getCamera() const { return camera; }
    MapCam* getCameraRig() const { return radarCam; }
    Ogre::SceneNode* getCentreNode() const { return centreNode; }
    Ogre::SceneNode* getFollowedNode() const { return followedNode; }
    Ogre::SceneNode* getSphereNode() const { return sphereNode; }
    Grid2D* getGrid() const { return grid; }
    Ogre::BillboardSet* getMissileBlips() const { return missileBlips; }
    Ogre::BillboardSet* getShipBlips() const { return shipBlips; }
    Ogre::BillboardSet* getTargetBlips() const { return targetBlips; }
    float getRefreshTimer() const { return refreshTimer; }
    float getRangeSquared() const { return rangeSquared; }
    // False where there is no render system or GUI renderer (headless runs): the radar then tracks its
    // contacts without drawing them anywhere.
    bool hasRenderTexture() const { return renderTextureMade; }

private:
    void createScene();
    void createCamera();
    void createRenderTexture();
    void destroyRenderTexture();
    void createSphere();
    Ogre::BillboardSet* createBlipSet(const std::string& name, const std::string& material, float size);
    Ogre::BillboardSet* blipSetFor(const PhysicalObject* object);
    void rangeCheck();
    void showContact(RadarContact& contact);
    void hideContact(RadarContact& contact);
    void removeTargetBlip(RadarContact& contact);
    void placeBlips();
    void drawLine(RadarContact& contact);
    void followCentre();
    RadarContact* contactOf(const PhysicalObject* object);

    WorldManager* world = nullptr;
    Ship* ship = nullptr;
    Ogre::SceneNode* centreNode = nullptr;
    Ogre::SceneNode* followedNode = nullptr;
    Ogre::Camera* camera = nullptr;
    MapCam* radarCam = nullptr;
    Ogre::SceneManager* sceneManager = nullptr;
    float refreshTimer = 1.0f;
    float rangeSquared = 0.0f;
    Ogre::BillboardSet* missileBlips = nullptr;
    Ogre::BillboardSet* shipBlips = nullptr;
    Ogre::BillboardSet* targetBlips = nullptr;
    std::vector<RadarContact> contacts;
    PhysicalObject* target = nullptr;
    Grid2D* grid = nullptr;
    Ogre::SceneNode* sphereNode = nullptr;
    Ogre::Entity* sphere = nullptr;
    bool renderTextureMade = false;
};
