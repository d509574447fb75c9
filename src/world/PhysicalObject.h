// Base of every object of the map: scene node, entity, rigid body, identity, faction, health with the
// damage and death cycle, damage effects, screen markers and the common part of the save element.
#pragma once
#include <iosfwd>
#include <string>
#include <vector>

#include <OgreQuaternion.h>
#include <OgreVector.h>
#include <rapidxml/rapidxml.hpp>

#include "world/PhysicsObject.h"

class Faction;
class FactionDefinition;
class ObjectDefinition;
class ParticleEffect;
class PhysicsWorld;
class WorldManager;
class btRigidBody;
struct DamagePoint;
namespace Ogre {
class Billboard;
class BillboardSet;
class Entity;
class Matrix4;
class SceneManager;
class SceneNode;
}

enum ObjectType
{
    OBJECT_SUN = 0,
    OBJECT_PLANET = 1,
    OBJECT_STATION = 2,
    OBJECT_GATE = 3,
    OBJECT_ASTEROID_BASE = 4,
    OBJECT_SHIP = 5,
    OBJECT_OTHER = 6,
    OBJECT_CARGO_POD = 7,
    OBJECT_UNUSED = 8,
    OBJECT_ASTEROID = 9,
    OBJECT_MISSILE = 10,
    OBJECT_SUN_KEEP = 11,
    OBJECT_DEBRIS = 12
};

// The objective code that means "no objective marker".
constexpr int NO_OBJECTIVE = 10;

struct DamageEffect
{
    ParticleEffect* system = nullptr;
    Ogre::SceneNode* node = nullptr;
    float threshold = 0.0f; // fraction of max health below which it burns
    bool lit = false;
};

// The one choice of a model's material, for world objects and the models shown on their behalf
// (turrets, launches, missiles): with the bare-bones option on and the faction's plain material at hand
// (null: no faction), that one; else, given a livery, the faction's paint with the model's own material on
// the hull parts (applyLivery); else the model's own, where an empty name leaves the mesh's. True when the
// plain material was put on.
bool applyModelMaterial(Ogre::Entity* entity, bool bareBones, const std::string* bareBonesMaterial,
                        const std::string& ownMaterial, const FactionDefinition* livery = nullptr);

class PhysicalObject : public PhysicsObject
{
public:
    PhysicalObject(WorldManager* worldManager, const std::string& name, const std::string& displayName,
                   const ObjectDefinition* definition, int objectType, int factionID);
    // Virtual so that a world object deleted through any base pointer releases all it owns.
    ~PhysicalObject() override;

    // Virtual operations, in the order of the object model.
    bool blocksProjectiles() const override { return true; }
    virtual void takeDamage(float amount, PhysicalObject* attacker, const Ogre::Vector3& hitPoint,
                            const Ogre::Quaternion& hitOrientation, PhysicalObject* aimedAt);
    virtual void checkDeath();
    virtual void kill();
    virtual void beginDeath();
    virtual void updateDeath();
    virtual void onDestroyed();
    virtual void setFaction(Faction* faction);
    virtual void setActive(bool active) { this->active = active; }
    virtual bool isActive() const { return active; }
    virtual const ObjectDefinition* getDefinition() const { return definition; }
    virtual void setLinearVelocity(float x, float y, float z);
    virtual PhysicalObject* getTarget() const { return nullptr; }
    virtual std::string getTargetName() const { return "NONE"; }
    virtual bool canDock(PhysicalObject* ship) { return false; }
    virtual bool getDockPoint(PhysicalObject* ship, Ogre::Vector3& position, Ogre::Vector3& direction);
    virtual void releaseDockPoint(PhysicalObject* ship) {}
    virtual void onDockingVolumeContact(PhysicalObject* volumeOwner) {}
    virtual void completeDocking(PhysicalObject* ship) {}

    // Visual and body.
    void createVisualAndBody(const std::string& meshName, const Ogre::Vector3& position,
                             const Ogre::Quaternion& orientation, int shapeType, bool infiniteMass, float scale);
    void createEntity(const std::string& meshName);
    void createNode(const Ogre::Vector3& position, const Ogre::Quaternion& orientation);
    void applyMaterial();
    // Ships, stations and bases fly their faction's colours; other objects keep their own materials.
    bool wearsLivery() const;
    void createBody(int shapeType, bool infiniteMass, float scale, bool noResponse);
    void removeBody();
    void tagSceneObjects();
    void detachFromWorld();
    void reattachToWorld();
    void setKeepsSpin(bool keepsSpin);
    void showBoundingBox(bool show);

    // Identity and state.
    std::string getName() const { return name; }
    std::string getDisplayName() const { return displayName; }
    int getType() const { return objectType; }
    bool isCritical() const { return critical; }
    void setCritical(bool value) { critical = value; }
    bool isGravityHop() const { return gravityHop; }
    void setGravityHop(bool value) { gravityHop = value; }
    bool isMustSurvive() const { return mustSurvive; }
    void setMustSurvive(bool value) { mustSurvive = value; }
    float getHealth() const { return health; }
    void setHealth(float value) { health = value; }
    float getMaxHealth() const { return maxHealth; }
    void setMaxHealth(float value) { maxHealth = value; }
    float getHealthFraction() const { return health / maxHealth; }
    bool isDead() const { return dead; }
    bool isRemoveNow() const { return removeNow; }
    void setRemoveNow(bool value) { removeNow = value; }
    float getFrameTime() const { return frameTime; }
    void setFrameTime(float seconds) { frameTime = seconds; }
    float getDeathDelay() const { return deathDelay; }
    void setDeathDelay(float seconds) { deathDelay = seconds; }
    bool wasHitForTactical() const { return hitForTactical; }
    void clearHitForTactical() { hitForTactical = false; }
    Ogre::Vector3 getLastHitPoint() const { return lastHitPoint; }
    void setObjectiveCode(int code) { objectiveCode = code; }
    int getObjectiveCode() const { return objectiveCode; }
    bool hasObjective() const { return objectiveCode != NO_OBJECTIVE; }
    Ogre::SceneNode* getSceneNode() const { return sceneNode; }
    Ogre::Entity* getEntity() const { return entity; }
    btRigidBody* getRigidBody() const { return rigidBody; }
    WorldManager* getWorldManager() const { return worldManager; }
    PhysicsWorld* getPhysicsWorld() const { return physicsWorld; }

    // Faction.
    void setFactionById(int factionID);
    Faction* getFaction() const { return faction; }
    int getFactionID() const;
    int getFactionKind() const;
    int relationTo(Faction* other) const;
    bool isHostileTo(Faction* other) const;

    // Geometry and motion; body operations do nothing (or give zero) without a body.
    Ogre::Vector3 getPosition() const;
    Ogre::Quaternion getOrientation() const;
    void setPosition(const Ogre::Vector3& position);
    void setOrientation(const Ogre::Quaternion& orientation);
    Ogre::Vector3 getSize() const;
    float getVolume() const;
    float getRadius() const { return largestExtent; }
    float getRadius2() const { return smallestExtent; }
    Ogre::Vector3 getLinearVelocity() const;
    Ogre::Vector3 getAngularVelocity() const;
    Ogre::Vector3 getLocalLinearVelocity() const;
    void setAngularVelocity(float x, float y, float z);
    void addAngularVelocity(float x, float y, float z);
    void addLocalLinearVelocity(float x, float y, float z);
    void applyPush(float magnitude, const Ogre::Quaternion& orientation, const Ogre::Vector3& point);

    // Damage without the death check (the contact dispatch calls it directly).
    void applyDamage(float amount, const Ogre::Vector3& hitPoint);

    // Damage effects.
    void createDamageEffects(const std::vector<DamagePoint>& points);
    void updateDamageEffects();
    void startAllDamageEffects();
    void destroyDamageEffects();
    const std::vector<DamageEffect>& getDamageEffects() const { return damageEffects; }

    // Markers of the flight view.
    void showMarker(Ogre::BillboardSet* set);
    void hideMarker();
    void showObjectiveMarker(Ogre::BillboardSet* set);
    void hideObjectiveMarker();
    void updateMarker(const Ogre::Matrix4& viewProjection);
    void updateObjectiveMarker(const Ogre::Matrix4& viewProjection);

    // The common part of the save element, inside the element the subclass opens.
    void saveXml(std::ostream& file) const;
    // Second load pass: reads the kept element.
    void loadXml();
    void keepSaveElement(rapidxml::xml_node<char>* element) { keptElement = element; }

protected:
    void computeExtents();
    void destroyVisual();
    void lightEffect(DamageEffect& effect);

    WorldManager* worldManager;
    Ogre::SceneManager* sceneManager;
    PhysicsWorld* physicsWorld;
    const ObjectDefinition* definition;
    Ogre::SceneNode* sceneNode = nullptr;
    Ogre::Entity* entity = nullptr;
    float largestExtent = 0.0f;
    float smallestExtent = 0.0f;
    std::string name;
    std::string displayName;
    int objectType;
    Faction* faction = nullptr;
    float health = 1.0f;
    float maxHealth = 1.0f;
    bool mustSurvive = false;
    bool critical = false;
    bool dead = false;
    float deathDelay = 0.0f;
    bool removeNow = false;
    float frameTime = 0.0f;
    std::vector<DamageEffect> damageEffects;
    bool hitSinceLastEffectCheck = false;
    bool hitForTactical = false;
    float effectTimer = 1.0f;
    Ogre::Vector3 lastHitPoint = Ogre::Vector3::ZERO;
    btRigidBody* rigidBody = nullptr;
    Ogre::BillboardSet* markerSet = nullptr;
    Ogre::Billboard* marker = nullptr;
    Ogre::BillboardSet* objectiveMarkerSet = nullptr;
    Ogre::Billboard* objectiveMarker = nullptr;
    int objectiveCode = NO_OBJECTIVE;
    rapidxml::xml_node<char>* keptElement = nullptr;
    bool active = true;
    bool gravityHop = false;
    // A mesh was named but not found: the body stands in for the mesh the data meant to give.
    bool meshMissing = false;
};
