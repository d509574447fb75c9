// What the battle editor places on its map: the light marker, the Sun Keep marker and one object per
// placed definition. Each owns its node and entity, shows its selection, turns red while it overlaps
// another (the editor's collision world finds that), keeps facing the map's centre or its link, and
// carries the placement values the custom-battle file stores.
#pragma once
#include <string>
#include <vector>

#include <OgreMatrix4.h>
#include <OgreQuaternion.h>
#include <OgreVector.h>

namespace Ogre
{
class Billboard;
class Camera;
class BillboardSet;
class Entity;
class Light;
class MovableObject;
class ManualObject;
class SceneManager;
class SceneNode;
}

class AsteroidBaseDefinition;
class AsteroidDefinition;
class EditorCollisionWorld;
class GateDefinition;
class ObjectDefinition;
class PlanetDefinition;
class ShipDefinition;
class StationDefinition;
class SunDefinition;

// What a placed object needs of the editor that owns it. The editor implements it; tests may stand a
// small scene of their own behind it.
class EditorObjectOwner
{
public:
    virtual ~EditorObjectOwner() = default;
    virtual Ogre::SceneManager* getSceneManager() const = 0;
    // May be null: the objects then never overlap.
    virtual EditorCollisionWorld* getCollisionWorld() const = 0;
    // The screen-space set that holds the selection markers of the faction's side.
    virtual Ogre::BillboardSet* markerSetForFaction(int faction) = 0;
};

// Type codes of the placed kinds (the world's ObjectType codes).
namespace EditorType
{
constexpr int Sun = 0; // also the light marker
constexpr int Planet = 1;
constexpr int Station = 2;
constexpr int Gate = 3;
constexpr int AsteroidBase = 4;
constexpr int Ship = 5;
constexpr int Asteroid = 9;
constexpr int SunKeep = 11;
}

class Object
{
public:
    Object(EditorObjectOwner* editor, int typeCode);
    // Takes the marker away, leaves the collision world and destroys node and entity.
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    virtual void select();
    virtual void showSelected();
    virtual void deselect();
    virtual void hideSelected();
    // Places the selection marker where the node shows on screen (the set is drawn in screen space). The
    // camera is the editor's map camera; it may be null when nothing is on screen (tests).
    virtual void updateMarker(const Ogre::Camera* camera, const Ogre::Matrix4& viewProjection);
    // Drifting apart, then the facing turn once a second.
    virtual void update(float seconds);
    // Turns the node to face the map's centre, keeping the yaw only.
    virtual void resetFacing();
    // Placed too close to `other`: red, and drifting away along its own +Z when moveApart is set.
    virtual void markTooClose(bool moveApart, Object* other);
    virtual void clearTooClose();
    virtual void createEntity(const std::string& meshName);
    // Puts the object's own look on again: after it is made, unselected, placed clear or given a side.
    virtual void paint();
    virtual void setFaction(int factionId);
    virtual void setPosition(const Ogre::Vector3& position);
    virtual void clearLink();
    virtual void fillDescription();

    const std::vector<std::string>& getDescription();
    Ogre::Vector3 getPosition() const;
    // Mouse drag in move mode: across the ground in the camera's heading, or up and down when vertical.
    void moveByMouse(float mx, float my, float seconds, const Ogre::Quaternion& cameraYaw, bool vertical);
    // Turning by hand; the object then keeps the turn it was given and stops facing by itself.
    void rotateByMouse(float mx, float seconds);

    Ogre::SceneManager* sceneManager;
    Ogre::SceneNode* node = nullptr;
    Ogre::Entity* entity = nullptr;
    std::string materialName = "BASEWHITE";
    EditorCollisionWorld* collisionWorld;
    EditorObjectOwner* editor;
    Ogre::BillboardSet* markerSet = nullptr;
    Ogre::Billboard* marker = nullptr;
    int typeCode;
    int definitionId = 0;
    std::string objectID;
    std::string name;
    std::string displayName;
    int faction = 0;
    bool placementOk = true;
    bool facingEnabled = true;
    bool movingApart = false;
    bool selected = false;
    float facingTimer = 1.0f;
    float yaw = 0.0f; // degrees, kept for the map file
    float pitch = 0.0f;
    float roll = 0.0f;
    Ogre::Vector3 momentumVector = Ogre::Vector3::ZERO;
    float healthAsPercent = 1.1f; // above 1: not given
    bool bMustSurvive = false;
    std::vector<std::string> descriptionLines{"Object"};

protected:
    // Leaves only the yaw (and, with keepPitch, the pitch) of the node's orientation.
    void levelNode(bool keepPitch);
    // Turns the node so that its -Z axis (its +Z with backwards) points at the world point.
    void pointNodeAt(const Ogre::Vector3& point, bool backwards);
};

// The map's light: grows a little when selected instead of showing a marker.
class Light_Object : public Object
{
public:
    explicit Light_Object(EditorObjectOwner* editor);
    ~Light_Object() override;

    void select() override;
    void deselect() override;
    void fillDescription() override;

    Ogre::Light* light = nullptr;
};

// Where the map's Sun Keep stands. It may sit inside a sun, and never drifts away from anything.
class SunKeep_Object : public Object
{
public:
    explicit SunKeep_Object(EditorObjectOwner* editor);

    void markTooClose(bool moveApart, Object* other) override;
    void fillDescription() override;
};

// An object made from a game definition: shows its faction's materials.
class InstantPhysicalObject : public Object
{
public:
    InstantPhysicalObject(EditorObjectOwner* editor, const ObjectDefinition* definition, int typeCode);

    void showSelected() override;
    void hideSelected() override;
    void paint() override;
    void fillDescription() override;

    const ObjectDefinition* definition;
};

class Sun_Object : public InstantPhysicalObject
{
public:
    Sun_Object(EditorObjectOwner* editor, const SunDefinition* sunDefinition);
    const SunDefinition* sunDefinition;
};

class Planet_Object : public InstantPhysicalObject
{
public:
    Planet_Object(EditorObjectOwner* editor, const PlanetDefinition* planetDefinition);
    const PlanetDefinition* planetDefinition;
};

class AsteroidBase_Object : public InstantPhysicalObject
{
public:
    AsteroidBase_Object(EditorObjectOwner* editor, const AsteroidBaseDefinition* definition);

    int maxAttackShips = 0;
    float aiShipTimer = 0.0f;
    float aiStationTimer = 0.0f;
    int startingCrew = 0;
    bool bIsActive = true;
};

class Station_Object : public InstantPhysicalObject
{
public:
    Station_Object(EditorObjectOwner* editor, const StationDefinition* definition);
    ~Station_Object() override;

    void deselect() override;
    void update(float seconds) override;
    // Faces away from its base when it has one: its front looks out.
    void resetFacing() override;
    void clearLink() override;

    Object* parent = nullptr; // the linked asteroid base
    std::string parentName;   // a loaded map's link, until it is resolved
    Ogre::ManualObject* linkLine = nullptr;
    bool bIsActive = true;
};

class Gate_Object : public InstantPhysicalObject
{
public:
    Gate_Object(EditorObjectOwner* editor, const GateDefinition* definition);
};

class Ship_Object : public InstantPhysicalObject
{
public:
    Ship_Object(EditorObjectOwner* editor, const ShipDefinition* definition);
    ~Ship_Object() override;

    void deselect() override;
    void updateMarker(const Ogre::Camera* camera, const Ogre::Matrix4& viewProjection) override;
    void update(float seconds) override;
    // Faces its target (or the centre) with yaw and pitch: a ship may point up or down at it.
    void resetFacing() override;
    void clearLink() override;

    // The player starts in this ship: shows (or takes away) the starting-ship sign on screen.
    void setPlayerShip(bool playerShip);

    bool bPlayerShip = false;
    bool bCommandShip = false;
    Object* target = nullptr;
    std::string targetName;
    Ogre::ManualObject* linkLine = nullptr;
    Ogre::SceneNode* playerMarkerNode = nullptr;
    Ogre::ManualObject* playerMarker = nullptr;
};

class Asteroid_Object : public InstantPhysicalObject
{
public:
    Asteroid_Object(EditorObjectOwner* editor, const AsteroidDefinition* definition);
};

// The placed object an entity of the editor's scene stands for; null for anything else (circles, lines,
// markers) and for null.
Object* editorObjectOf(const Ogre::MovableObject* movable);
