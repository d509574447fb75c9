// Overlays that mirror world objects in the tactical scene: a copy of the object's mesh in its faction's
// tactical material that follows the object, its row in one of the four target lists, a line to its
// target while selected, an arrow toward objects with a mission objective, and tactical hit and death
// effects. Suns light the map, planets and bases show an orbit circle, stations stay hidden until built
// and gates show ships arriving and leaving.
#pragma once
#include <string>

#include "tactical/TacticalObject.h"

class AsteroidBase;
class Gate;
class ParticleEffect;
class Planet;
class Station;
class SunDefinition;
namespace CEGUI { class ListboxTextItem; }
namespace Ogre { class Light; class ManualObject; }

class PhysicalTacticalObject : public TacticalObject
{
public:
    PhysicalTacticalObject(Tactical* owner, PhysicalObject* object);
    ~PhysicalTacticalObject() override;

    void update(float dt, const Ogre::Matrix4& viewProjection) override;
    void select() override;
    void showMarker() override;
    void updateMarker(const Ogre::Matrix4& viewProjection) override;
    void deselect() override;
    void getInfoText(std::vector<std::string>& lines) override;
    void refreshInfoText() override;
    PhysicalObject* getPhysicalObject() const override { return object; }

    virtual void buildMirror();
    void addTargetsRow();
    void removeTargetsRow();
    // After a faction change: material, row colour and marker set all follow the new faction.
    void rebuild();
    void dropTargetLine();
    void hideTargetLine();

    CEGUI::ListboxTextItem* getTargetsRow() const { return targetsRow; }
    Ogre::ManualObject* getTargetLine() const { return targetLine; }
    Ogre::SceneNode* getTargetLineNode() const { return targetLineNode; }
    Ogre::Billboard* getArrow() const { return arrow; }
    float getHitTimer() const { return hitTimer; }

    // The target list window of an object type.
    static const char* targetsListFor(int objectType);

protected:
    void createTargetLine();
    void updateTargetLine();
    void updateObjectiveArrow(const Ogre::Matrix4& viewProjection);
    void updateHitEffect(float dt);
    std::string factionMaterial(bool selectedLook) const;
    // The unselected look: the livery of a ship, station or base, else the faction's map colour.
    void showOwnLook();
    std::string healthText() const;

    PhysicalObject* object;
    Ogre::SceneNode* targetLineNode = nullptr;
    Ogre::ManualObject* targetLine = nullptr;
    CEGUI::ListboxTextItem* targetsRow = nullptr;
    float hitTimer = 0.5f;
    Ogre::BillboardSet* arrowSet = nullptr;
    Ogre::Billboard* arrow = nullptr;
};

class SunTacticalObject : public PhysicalTacticalObject
{
public:
    SunTacticalObject(Tactical* owner, PhysicalObject* sun);
    ~SunTacticalObject() override;

    void update(float dt, const Ogre::Matrix4& viewProjection) override;
    void select() override { TacticalObject::select(); }
    void deselect() override { TacticalObject::deselect(); }

    Ogre::Light* getLight() const { return light; }

private:
    Ogre::Light* light = nullptr;
    const SunDefinition* sunDefinition = nullptr;
};

// Planets and asteroid bases: a circle in the orbit plane around the mirrored mesh.
class OrbitCircle
{
public:
    void create(Ogre::SceneManager* scene, Ogre::SceneNode* parent, Ogre::Entity* entity, const std::string& objectName);
    void destroy(Ogre::SceneManager* scene);
    Ogre::ManualObject* getCircle() const { return circle; }

private:
    Ogre::ManualObject* circle = nullptr;
    Ogre::SceneNode* node = nullptr;
};

class PlanetTacticalObject : public PhysicalTacticalObject
{
public:
    PlanetTacticalObject(Tactical* owner, PhysicalObject* planet);
    ~PlanetTacticalObject() override;
    void refreshInfoText() override;
    const OrbitCircle& getOrbit() const { return orbit; }

private:
    OrbitCircle orbit;
};

class BaseTacticalObject : public PhysicalTacticalObject
{
public:
    BaseTacticalObject(Tactical* owner, PhysicalObject* base);
    ~BaseTacticalObject() override;
    void refreshInfoText() override;
    // After the base was abandoned: its own row and its material follow the new faction.
    void refreshFaction();
    const OrbitCircle& getOrbit() const { return orbit; }

private:
    AsteroidBase* base;
    OrbitCircle orbit;
};

class StationTacticalObject : public PhysicalTacticalObject
{
public:
    // Starts hidden and outside the lists until the station is built.
    StationTacticalObject(Tactical* owner, PhysicalObject* station);
    void refreshInfoText() override;
    // A mirror made anew (after a faction change) stays hidden while the station is unfinished.
    void buildMirror() override;
    void showBuilt();
    bool isShownBuilt() const { return built; }

private:
    void hideUnbuilt();

    Station* station;
    bool built = false;
};

class GateTacticalObject : public PhysicalTacticalObject
{
public:
    GateTacticalObject(Tactical* owner, PhysicalObject* gate);
    ~GateTacticalObject() override;
    void update(float dt, const Ogre::Matrix4& viewProjection) override;
    void refreshInfoText() override;

    ParticleEffect* getInboundEffect() const { return inboundEffect; }
    ParticleEffect* getOutboundEffect() const { return outboundEffect; }

private:
    void runEffect(ParticleEffect*& effect, const char* templateName, const std::string& name);

    Gate* gate;
    ParticleEffect* inboundEffect = nullptr;
    ParticleEffect* outboundEffect = nullptr;
};

// The overlay class of a world object's type.
TacticalObject* createWorldOverlay(Tactical* owner, PhysicalObject* object);
