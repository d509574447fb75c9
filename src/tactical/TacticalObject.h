// The base of every overlay of the tactical map: its own node and entity in the tactical scene, a selected
// look, an optional screen marker in one of the map's shared billboard sets, and a few lines of text for
// the side panels. Nodes carry the overlay's kind and entities the overlay itself, so picking finds it.
#pragma once
#include <string>
#include <vector>

#include <OgreMatrix4.h>
#include <OgreQuaternion.h>
#include <OgreVector.h>

class PhysicalObject;
class Tactical;
namespace Ogre
{
class Billboard;
class BillboardSet;
class Entity;
class SceneManager;
class SceneNode;
}

enum TacticalObjectKind
{
    TACTICAL_PHYSICAL = 0,
    TACTICAL_TURRET = 1,
    TACTICAL_PLACEHOLDER = 2,
    TACTICAL_NAV_POINT = 3,
    TACTICAL_OBJECTIVE_MARKER = 4
};

class TacticalObject
{
public:
    // The owner is always the map's one controller; the argument is kept for the callers' sake.
    TacticalObject(Tactical* owner, int kind);
    virtual ~TacticalObject();
    TacticalObject(const TacticalObject&) = delete;
    TacticalObject& operator=(const TacticalObject&) = delete;

    virtual void update(float dt, const Ogre::Matrix4& viewProjection);
    virtual void select();
    virtual void showMarker();
    virtual void updateMarker(const Ogre::Matrix4& viewProjection);
    virtual void deselect();
    virtual void getInfoText(std::vector<std::string>& lines);
    virtual void refreshInfoText();
    virtual PhysicalObject* getPhysicalObject() const { return nullptr; }

    int getKind() const { return kind; }
    bool isSelected() const { return selected; }
    Ogre::SceneNode* getNode() const { return node; }
    Ogre::Entity* getEntity() const { return entity; }
    Ogre::Billboard* getMarker() const { return marker; }
    Ogre::BillboardSet* getMarkerSet() const { return markerSet; }
    float getFrameTime() const { return frameTime; }
    const std::vector<std::string>& getInfoLines() const { return infoLines; }

    Ogre::Vector3 getPosition() const;
    Ogre::Quaternion getOrientation() const;
    void setTransform(const Ogre::Vector3& position, const Ogre::Quaternion& orientation);
    void hideMarker();
    // Puts the billboard on the border of the view, on the side of an overlay the map camera cannot see.
    void placeEdgeIndicator(Ogre::Billboard* billboard, const Ogre::Matrix4& viewProjection, bool rotate);

    // Where the map camera would draw a world point, in -1..1 screen coordinates.
    static Ogre::Vector2 projectToScreen(const Ogre::Vector3& position, const Ogre::Matrix4& viewProjection);

protected:
    void createVisual(const std::string& name, const Ogre::Vector3& position, const Ogre::Quaternion& orientation,
                      const std::string& meshName, const std::string& materialName);
    void destroyVisual();
    // The node carries the kind, the entity this overlay.
    void tagVisual();
    void setMaterial(const std::string& materialName);
    // True when the map camera's frustum holds the node's bounds.
    bool cameraSees() const;

    Tactical* owner;
    Ogre::SceneManager* scene;
    Ogre::SceneNode* node = nullptr;
    Ogre::Entity* entity = nullptr;
    bool selected = false;
    Ogre::BillboardSet* markerSet = nullptr;
    Ogre::Billboard* marker = nullptr;
    int kind;
    float frameTime = 0.0f;
    std::vector<std::string> infoLines;
};
