/*
 * Runs a ghost of a station from begin() until cancel(), judging after each move or turn whether
 * the spot will do. Two tests feed canPlace(): updateLink() measures the gap to the base at once,
 * while the overlap test waits for the physics world to report contacts on a proxy volume. A
 * contact sets the proxy's active flag, update() turns that into a red ghost, and moveProxy()
 * wipes both for the next spot. The base is kept as a pointer, but its scene node and entity are
 * looked up by name at each use.
 */
#include "tactical/PlaceholderTacticalObject.h"

#include <algorithm>

#include <Ogre.h>

#include "common/MathFunctions.h"
#include "common/SceneQueries.h"
#include "data/StationDefinition.h"
#include "ships/Base.h"
#include "tactical/Tactical.h"
#include "world/WorldManager.h"

namespace {

const char* const GHOST_NAME = "Placeholder Object";
const char* const GREEN_GHOST = "Tactical/WireframeGreen";
const char* const RED_GHOST = "Tactical/WireframeRed";

// Centre and radius of the sphere round an entity's local bounds, placed by its node.
void boundingSphere(const Ogre::SceneNode* node, const Ogre::Entity* entity, Ogre::Vector3& centre, float& radius)
{
    const Ogre::AxisAlignedBox& box = entity->getBoundingBox();
    const Ogre::Vector3 size = box.getSize();
    centre = node->_getDerivedPosition() + node->_getDerivedOrientation() * box.getCenter();
    // Half the longest side, so a box of 40 x 20 x 100 gives 50; the corners can reach outside
    // this sphere.
    radius = std::max({size.x, size.y, size.z}) / 2.0f;
}

} // namespace

PlaceholderCollisionObject::PlaceholderCollisionObject(WorldManager* worldManager)
    : CollisionObject(worldManager, COLLISION_BUILD_PLACEHOLDER)
{
}

// Any physical object counts.
void PlaceholderCollisionObject::onContact(PhysicalObject*)
{
    // The active flag serves as the touch mark that update() polls; moveProxy() lowers it again.
    setActive(true);
}

PlaceholderTacticalObject::PlaceholderTacticalObject(Tactical* owner) : MoveTacticalObject(owner, TACTICAL_PLACEHOLDER)
{
    resetFields();
    if (scene)
    {
        linkLine = scene->createManualObject("placeholderManualLine");
        linkLine->setDynamic(true);
        setUnpickable(linkLine);
    }
}

PlaceholderTacticalObject::~PlaceholderTacticalObject()
{
    // Detaches the line and drops proxy and ghost while the scene objects they use still exist.
    cancel();
    if (linkLine)
    {
        if (linkLine->getParentSceneNode())
            linkLine->getParentSceneNode()->detachObject(linkLine);
        scene->destroyManualObject(linkLine);
    }
}

void PlaceholderTacticalObject::resetFields()
{
    stationDefinitionId = 0;
    base = nullptr;
    inRange = false;
    clear = true;
    gap = 0.0f;
}

void PlaceholderTacticalObject::refreshInfoText()
{
    infoLines.assign(1, "Scaffold");
}

Ogre::SceneNode* PlaceholderTacticalObject::findBaseNode() const
{
    if (!base || !scene || !scene->hasSceneNode(base->name))
        return nullptr;
    return scene->getSceneNode(base->name);
}

float PlaceholderTacticalObject::worldClock() const
{
    return world ? world->getClock() : 0.0f;
}

void PlaceholderTacticalObject::begin(const StationDefinition* definition, Base* base)
{
    refreshInfoText();
    this->base = base;
    stationDefinitionId = definition->id;
    Ogre::SceneNode* baseNode = findBaseNode();
    if (!baseNode || !scene->hasEntity(base->name))
        return;
    const Ogre::Vector3 size = scene->getEntity(base->name)->getBoundingBox().getSize();
    const Ogre::Quaternion orientation = baseNode->_getDerivedOrientation();
    // The offset is turned with the base, so the ghost starts on its local -Z side. With a base
    // 200 long and a ghost 100 long, z being the longest side and both boxes centred, the gap is
    // 300 - 100 - 50 = 150, which is in range.
    const Ogre::Vector3 position = baseNode->_getDerivedPosition() + orientation * Ogre::Vector3(0.0f, 0.0f, -1.5f * size.z);
    createVisual(GHOST_NAME, position, orientation, definition->meshName, GREEN_GHOST);

    // Must be set before moveProxy(), which stamps the time from this world's clock.
    world = owner ? owner->getWorld() : nullptr;
    proxy = std::make_unique<PlaceholderCollisionObject>(world);
    const Ogre::Vector3 ghostSize = entity->getBoundingBox().getSize();
    proxy->createVolume(ghostSize.x, ghostSize.y, ghostSize.z);
    moveProxy();

    if (linkLine && !linkLine->isAttached())
        scene->getRootSceneNode()->attachObject(linkLine);
    updateLink();
}

void PlaceholderTacticalObject::cancel()
{
    // The node marks a running placement, so a repeated call does nothing.
    if (!node)
        return;
    proxy.reset();
    destroyNodeAndEntity(scene, node, entity);
    node = nullptr;
    entity = nullptr;
    resetFields();
    if (linkLine && linkLine->getParentSceneNode())
        linkLine->getParentSceneNode()->detachObject(linkLine);
}

bool PlaceholderTacticalObject::canPlace() const
{
    // The comparison is strict: after a move at clock 12.0 the spot is refused while the clock
    // still reads 12.0. Without a world the clock stays 0 and placing is refused.
    return inRange && clear && proxy && worldClock() > clockAtLastMove;
}

void PlaceholderTacticalObject::updateLink()
{
    Ogre::SceneNode* baseNode = findBaseNode();
    if (!node || !baseNode || !scene->hasEntity(base->name))
        return;
    Ogre::Vector3 a, b;
    float radiusA = 0.0f;
    float radiusB = 0.0f;
    boundingSphere(baseNode, scene->getEntity(base->name), a, radiusA);
    boundingSphere(node, entity, b, radiusB);
    // Distance between the sphere surfaces: centres 500 apart with radii 150 and 50 leave 300.
    // Overlapping spheres give a negative gap, and exactly 100 or 400 is out of range.
    gap = a.distance(b) - radiusA - radiusB;
    inRange = gap > MIN_GAP && gap < MAX_GAP;
    if (!linkLine)
        return;
    linkLine->setVisible(true);
    linkLine->clear();
    linkLine->begin(inRange ? "Tactical/Green" : "Tactical/Red", Ogre::RenderOperation::OT_LINE_STRIP,
                    Ogre::ResourceGroupManager::DEFAULT_RESOURCE_GROUP_NAME);
    // World coordinates fit here because the line hangs on the root node.
    linkLine->position(a);
    linkLine->position(b);
    linkLine->end();
}

void PlaceholderTacticalObject::moveProxy()
{
    if (!proxy || !node)
        return;
    const Ogre::Quaternion orientation = node->_getDerivedOrientation();
    proxy->setPosition(node->_getDerivedPosition());
    proxy->setOrientation(orientation.w, orientation.x, orientation.y, orientation.z);
    // Must go together with clear = true; a flag left raised would turn the ghost red at the next
    // update().
    proxy->setActive(false);
    clear = true;
    clockAtLastMove = worldClock();
    setMaterial(GREEN_GHOST);
}

// The ghost stays level and faces the base.
void PlaceholderTacticalObject::afterMove()
{
    Ogre::SceneNode* baseNode = findBaseNode();
    // With both nodes at the same point there is no direction to look in, so the old orientation
    // stays.
    if (node && baseNode && baseNode->_getDerivedPosition() != node->_getDerivedPosition())
    {
        node->lookAt(baseNode->_getDerivedPosition(), Ogre::Node::TS_WORLD, Ogre::Vector3::UNIT_Z);
        Ogre::Radian yaw, pitch, roll;
        quaternionToEulerYXZ(node->getOrientation(), yaw, pitch, roll);
        // Drops the pitch and roll that lookAt gives when the base lies higher or lower, then puts
        // back the yaw alone.
        node->setOrientation(Ogre::Quaternion::IDENTITY);
        node->yaw(yaw, Ogre::Node::TS_LOCAL);
    }
    updateLink();
    moveProxy();
}

// A turned ghost covers other ground: it is tested afresh.
void PlaceholderTacticalObject::afterTurn()
{
    // The centre of the bounds turns with the node, so a turn can change the gap when the mesh is
    // off-centre.
    updateLink();
    moveProxy();
}

void PlaceholderTacticalObject::setPosition(const Ogre::Vector3& position)
{
    MoveTacticalObject::setPosition(position);
    updateLink();
    moveProxy();
}

void PlaceholderTacticalObject::update(float dt, const Ogre::Matrix4&)
{
    frameTime = dt;
    // Testing clear makes the switch to red happen once per touch; it holds until moveProxy()
    // resets it.
    if (proxy && clear && proxy->isActive())
    {
        clear = false;
        setMaterial(RED_GHOST);
    }
}
