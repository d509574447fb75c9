/*
 * Base for what the tactical map draws: a scene node with an entity, plus an optional billboard
 * marker on the screen. createVisual builds the node and entity and tags both so that picking can
 * lead back to the object, and destroyVisual undoes it. A marker comes from a set that many
 * objects may share, so an object adds and removes only its own billboard. With a camera and a
 * view projection, updateMarker keeps the marker over the node, while placeEdgeIndicator puts a
 * billboard at the screen's border, towards the object.
 */
#include "tactical/TacticalObject.h"

#include <cmath>

#include <Ogre.h>

#include "common/MathFunctions.h"
#include "common/SceneQueries.h"
#include "game/MapCam.h"
#include "tactical/Tactical.h"

namespace {

// Screen coordinates end at 1, so indicators stop just inside the border.
const float EDGE = 0.95f;

} // namespace

// The owner is taken from the singleton and not from the argument. Without it the scene is null,
// and createVisual must not be called.
TacticalObject::TacticalObject(Tactical*, int kind)
    : owner(Tactical::getSingletonPtr()), scene(owner ? owner->getSceneManager() : nullptr), kind(kind)
{
}

TacticalObject::~TacticalObject()
{
    hideMarker();
    destroyVisual();
}

void TacticalObject::update(float dt, const Ogre::Matrix4&)
{
    frameTime = dt;
}

void TacticalObject::select()
{
    if (selected)
        return;
    showMarker();
    selected = true;
}

void TacticalObject::showMarker()
{
    if (marker)
        return;
    // An object that has no set yet falls back on the one for faction 0.
    if (!markerSet && owner)
        markerSet = owner->getMarkerSetForFaction(0);
    if (markerSet)
        marker = markerSet->createBillboard(Ogre::Vector3::ZERO, Ogre::ColourValue::White);
}

void TacticalObject::updateMarker(const Ogre::Matrix4& viewProjection)
{
    if (!node)
        return;
    // Visibility alone decides here: an object out of view loses its marker even when selected and
    // regains it on coming back.
    if (cameraSees())
    {
        showMarker();
        if (marker)
        {
            Ogre::Vector2 screen = projectToScreen(node->_getDerivedPosition(), viewProjection);
            marker->setPosition(screen.x, screen.y, 0.5f);
        }
    }
    else
        hideMarker();
}

void TacticalObject::deselect()
{
    if (!selected)
        return;
    selected = false;
    hideMarker();
}

void TacticalObject::getInfoText(std::vector<std::string>& lines)
{
    lines = infoLines;
}

void TacticalObject::refreshInfoText()
{
    infoLines.assign(1, "N/A");
}

Ogre::Vector3 TacticalObject::getPosition() const
{
    return node ? node->_getDerivedPosition() : Ogre::Vector3::ZERO;
}

Ogre::Quaternion TacticalObject::getOrientation() const
{
    return node ? node->_getDerivedOrientation() : Ogre::Quaternion::IDENTITY;
}

void TacticalObject::setTransform(const Ogre::Vector3& position, const Ogre::Quaternion& orientation)
{
    if (!node)
        return;
    // Sets the transform relative to the parent node, while getPosition reads the one in the
    // world. The two agree for nodes directly under the root, as createVisual makes them.
    node->setPosition(position);
    node->setOrientation(orientation);
}

void TacticalObject::createVisual(const std::string& name, const Ogre::Vector3& position,
                                  const Ogre::Quaternion& orientation, const std::string& meshName,
                                  const std::string& materialName)
{
    // Node and entity share the name, so it must be unused for both kinds in this scene.
    node = scene->getRootSceneNode()->createChildSceneNode(name, position, orientation);
    entity = scene->createEntity(name, meshName, Ogre::ResourceGroupManager::AUTODETECT_RESOURCE_GROUP_NAME);
    setPickable(entity);
    setMaterial(materialName);
    node->attachObject(entity);
    tagVisual();
}

void TacticalObject::tagVisual()
{
    // The node carries the kind as an int and the entity carries the TacticalObject pointer.
    // Readers must cast to exactly these types.
    if (node)
        node->getUserObjectBindings().setUserAny(Ogre::Any(kind));
    if (entity)
        entity->getUserObjectBindings().setUserAny(Ogre::Any(this));
}

void TacticalObject::setMaterial(const std::string& materialName)
{
    if (entity && !materialName.empty())
        entity->setMaterialName(materialName);
}

void TacticalObject::destroyVisual()
{
    if (!node)
        return;
    if (entity)
    {
        // The entity is detached and destroyed before its node. Setting both pointers to null
        // makes a second call harmless.
        node->detachObject(entity);
        scene->destroyEntity(entity);
    }
    if (node->getParent())
        node->getParent()->removeChild(node);
    node->detachAllObjects();
    scene->destroySceneNode(node);
    node = nullptr;
    entity = nullptr;
}

void TacticalObject::hideMarker()
{
    if (marker && markerSet)
        markerSet->removeBillboard(marker);
    marker = nullptr;
}

bool TacticalObject::cameraSees() const
{
    MapCam* cam = owner ? owner->getMapCam() : nullptr;
    return cam && node && cam->isVisible(node);
}

Ogre::Vector2 TacticalObject::projectToScreen(const Ogre::Vector3& position, const Ogre::Matrix4& viewProjection)
{
    Ogre::Vector4 clip = viewProjection * Ogre::Vector4(position.x, position.y, position.z, 1.0f);
    // A zero w cannot be divided by. Otherwise x 2, y 1 and w 4 give 0.5 and 0.25.
    if (clip.w == 0.0f)
        return Ogre::Vector2::ZERO;
    return Ogre::Vector2(clip.x / clip.w, clip.y / clip.w);
}

void TacticalObject::placeEdgeIndicator(Ogre::Billboard* billboard, const Ogre::Matrix4&, bool rotate)
{
    MapCam* cam = owner ? owner->getMapCam() : nullptr;
    if (!billboard || !cam || !cam->getRollNode())
        return;
    Ogre::Radian yawAngle, pitchAngle, roll;
    eulerToTarget(cam->getRollNode(), getPosition(), yawAngle, pitchAngle, roll);
    const float yaw = yawAngle.valueDegrees();
    const float pitch = pitchAngle.valueDegrees();
    const float y_ = std::fabs(yaw);
    const float p_ = std::fabs(pitch);
    float x = 0.0f;
    float y = 0.0f;
    // The larger angle picks the edge: yaw -60 with pitch 20 goes to the right, at x 0.95. Equal
    // angles go to the top or bottom.
    if (p_ < y_)
    {
        // Mostly to the side.
        y = p_ / cam->getFovX();
        if (yaw < 0.0f)
        {
            x = EDGE;
            if (rotate)
                billboard->setRotation(Ogre::Degree(90.0f));
        }
        else
        {
            x = -EDGE;
            if (rotate)
                billboard->setRotation(Ogre::Degree(-90.0f));
        }
        y = pitch >= 0.0f ? std::min(y, EDGE) : std::max(-y, -EDGE);
    }
    else
    {
        // Mostly above or below.
        x = y_ / cam->getFovY();
        if (pitch < 0.0f)
        {
            y = -EDGE;
            if (rotate)
                billboard->setRotation(Ogre::Degree(-yaw));
        }
        else
        {
            y = EDGE;
            if (rotate)
                billboard->setRotation(Ogre::Degree(180.0f));
        }
        // Positive yaw means left, as in the side case. A distance of 1.2 with yaw 30 is held at
        // -0.95.
        x = yaw >= 0.0f ? std::max(-x, -EDGE) : std::min(x, EDGE);
    }
    billboard->setPosition(x, y, 0.0f);
}
