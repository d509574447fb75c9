/*
 * Drives a camera rig that either orbits a node or pans freely over the map, switching between the
 * two on request or when the pointer touches a screen edge. Input is stored by mouseInput and
 * consumed by the next update, which runs the step for the current mode, syncs the nodes and
 * clears the input. Orbiting rebuilds the camera position from yaw, pitch and distance, while
 * panning moves anchorNode and zooms mainNode relative to it. A flight to a node comes back
 * through finishFocus, which enters the mode held in returnMode.
 */
#include "game/MapCam.h"

#include <OgreCamera.h>
#include <OgreEntity.h>
#include <OgreException.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>

#include "common/Log.h"
#include "common/SceneQueries.h"

namespace {

constexpr const char* markerName = "camFrameOfReference";
// The same limits decide when panning starts and which way it scrolls, so a touch that enters map
// mode also produces movement. For example, x = 0.005 or 0.999 touches an edge and 0.5 does not.
constexpr float edgeLow = 0.01f;
constexpr float edgeHigh = 0.998f;

bool touchesEdge(float x, float y) { return x < edgeLow || x > edgeHigh || y < edgeLow || y > edgeHigh; }

} // namespace

MapCam::MapCam(Ogre::SceneManager* scene, const std::string& name) : OmniCam(scene, name)
{
    mainNode->setInheritOrientation(false);
    // Two map rigs may share a scene (the tactical camera and its preview); the second marker takes the
    // rig's name so the scene does not refuse it.
    const std::string entityName =
        sceneManager->hasEntity(markerName) ? name + " " + markerName : std::string(markerName);
    // Ogre throws when the mesh cannot be loaded. The rig works without its marker, so the failure
    // is logged and later uses test for null.
    try
    {
        marker = sceneManager->createEntity(entityName, "camFrameOfReference.mesh");
    }
    catch (const Ogre::Exception& error)
    {
        logMessage("MapCam " + name + ": no frame-of-reference marker (" + error.getDescription() + ")");
        marker = nullptr;
    }
    if (marker)
    {
        setUnpickable(marker);
        // Stays hidden until panning starts or orbit is called without a node.
        marker->setVisible(false);
        anchorNode->attachObject(marker);
    }
}

MapCam::~MapCam()
{
    // This body runs before the base class destructor, while the inherited members are still
    // usable. The marker is detached first so that no node keeps a pointer to a destroyed entity.
    if (marker)
    {
        if (marker->getParentSceneNode())
            marker->getParentSceneNode()->detachObject(marker);
        sceneManager->destroyEntity(marker);
    }
}

void MapCam::followNode(Ogre::SceneNode* node)
{
    if (node && node != getParentNode())
        orbit(node, true);
    else
        startMapMove();
}

void MapCam::startMapMove()
{
    // mouseInput calls this for each event at an edge; without the early return stopMotion would
    // run every time while the pointer rests there.
    if (mode == CAMERA_MAP_MOVE)
        return;
    mode = CAMERA_MAP_MOVE;
    if (marker)
        marker->setVisible(true);
    detachKeepingPose();
    stopMotion();
}

void MapCam::update(float seconds)
{
    // The mode steps read the frame time from this member, so it is set before the dispatch.
    dt = seconds;
    switch (mode)
    {
    case CAMERA_FREELOOK: updateFreelook(); break;
    case CAMERA_ORBIT: updateOrbit(); break;
    case CAMERA_MAP_MOVE: updateMapMove(); break;
    case CAMERA_FOCUS_OBJECT:
    case CAMERA_FOCUS_POSITION: updateFocus(); break;
    default: break;
    }
    syncNodes();
    // Comes last because the steps above read the stored input.
    clearInput();
}

void MapCam::mouseInput(int relX, int relY, int wheel, float x, float y)
{
    setMouseInput(relX, relY, wheel, x, y);
    // The mode is not checked, so touching an edge also breaks off an orbit or a focus flight.
    if (touchesEdge(x, y))
        startMapMove();
}

void MapCam::orbit(Ogre::SceneNode* node, bool fly)
{
    // Reset for each target, so a node without an entity of its own does not inherit the minimum
    // of the one before.
    minDistance = 100.0f;
    mode = CAMERA_ORBIT;
    if (node)
    {
        if (marker)
            marker->setVisible(false);
        // Callers name an object's node and entity alike; a node without such an entity keeps the minimum.
        if (sceneManager->hasEntity(node->getName()))
            setMinDistanceFromEntity(sceneManager->getEntity(node->getName()));
        else
            logMessage("MapCam: no entity named \"" + node->getName() + "\" to size the orbit; keeping " +
                       std::to_string(static_cast<int>(minDistance)));
        if (fly)
        {
            // The flight ends in finishFocus, which can call orbit again with fly false to do the
            // attaching below.
            focusOnObject(node);
            return;
        }
        // Taken before attachTo changes the parent and reapplied along world axes, so the orbit
        // starts from the camera's present place.
        const Ogre::Vector3 offset = camera->getDerivedPosition() - node->getPosition();
        attachTo(node);
        mainNode->setPosition(Ogre::Vector3::ZERO);
        mainNode->translate(offset, Ogre::Node::TS_WORLD);
        faceParent();
        // updateOrbit places the camera from yaw and pitch, so stale angles would make it jump on
        // the next frame.
        syncAnglesFromView();
    }
    else
    {
        detachKeepingPose();
        if (marker)
            marker->setVisible(true);
    }
    syncNodes();
    Ogre::SceneNode* parent = getParentNode();
    // Becomes the orbit radius that updateOrbit uses, hence measured after syncNodes.
    distance = parent ? mainNode->_getDerivedPosition().distance(parent->_getDerivedPosition()) : 0.0f;
    stopMotion();
}

void MapCam::updateOrbit()
{
    if (transitioning)
        stepTransition();
    applyMouseToRates();
    // Rates are in degrees per second and the angles in radians: a rate of 90 over 0.02 s turns
    // 1.8 degrees, about 0.031 radians.
    pitch += Ogre::Math::DegreesToRadians(rates.y * dt);
    yaw += Ogre::Math::DegreesToRadians(rates.x * dt);
    decayRates(orbitSpeed * 6.0f);
    if (yaw > Ogre::Math::TWO_PI)
        yaw = 0.0f;
    else if (yaw < 0.0f)
        yaw += Ogre::Math::TWO_PI;
    const float pitchLimit = Ogre::Math::DegreesToRadians(75.0f);
    pitch = Ogre::Math::Clamp(pitch, -pitchLimit, pitchLimit);
    applyZoom();
    // The world's axes, whatever the orbited node's orientation.
    const Ogre::Quaternion q = Ogre::Quaternion(Ogre::Radian(yaw), Ogre::Vector3::UNIT_Y) *
                               Ogre::Quaternion(Ogre::Radian(pitch), Ogre::Vector3::UNIT_X);
    // Starting from the parent's origin keeps steps from adding up. With yaw 0 and distance 500,
    // pitch 0 puts the camera at +500 Z, and pitch -30 degrees at about 250 up and 433 along Z.
    mainNode->setPosition(Ogre::Vector3::ZERO);
    mainNode->translate(q * Ogre::Vector3(0.0f, 0.0f, distance), Ogre::Node::TS_WORLD);
    faceParent();
}

void MapCam::finishFocus()
{
    if (returnMode == CAMERA_ORBIT)
        orbit(focusNode, false);
    else if (returnMode == CAMERA_MAP_MOVE)
        startMapMove();
    // Cleared only now, since orbit above still needs it.
    focusNode = nullptr;
}

void MapCam::resetView()
{
    if (mode == defaultMode)
        return;
    if (defaultMode == CAMERA_FREELOOK)
        setFreelook();
    else if (defaultMode == CAMERA_ORBIT)
    {
        Ogre::SceneNode* parent = getParentNode();
        // Hanging from the rig's own anchor means nothing is followed, which orbit expects as
        // null.
        orbit(parent == anchorNode ? nullptr : parent, false);
    }
}

void MapCam::applyEdgeScroll()
{
    if (mouseX < edgeLow)
    {
        rates.x = -moveSpeed;
        yawHeld = true;
    }
    else if (mouseX > edgeHigh)
    {
        rates.x = moveSpeed;
        yawHeld = true;
    }
    // Tested apart from X, so a corner scrolls diagonally. Negative speed is forward, along Ogre's
    // -Z.
    if (mouseY < edgeLow)
    {
        forwardSpeed = -moveSpeed;
        forwardHeld = true;
    }
    else if (mouseY > edgeHigh)
    {
        forwardSpeed = moveSpeed;
        forwardHeld = true;
    }
    applyWheel();
}

void MapCam::updateMapMove()
{
    applyEdgeScroll();
    decayRates(2.0f * moveSpeed);
    // Zoom is taken out of rates so that the pan below does not carry the anchor along the view;
    // it is put back at the end, zeroed if a limit stopped it.
    float zoom = rates.z;
    rates.z = 0.0f;
    const Ogre::Quaternion view = camera->getDerivedOrientation();
    anchorNode->translate(view * rates * dt, Ogre::Node::TS_WORLD);
    anchorNode->translate(yawNode->_getDerivedOrientation() * Ogre::Vector3(0.0f, 0.0f, forwardSpeed) * dt,
                          Ogre::Node::TS_WORLD);
    syncNodes();
    const float reach = anchorNode->_getDerivedPosition().distance(mainNode->_getDerivedPosition());
    // Only the direction that would go further past the limit is stopped. At reach 90 with a
    // minimum of 100, a zoom of -50 is dropped but +50 still backs away.
    if (reach < minDistance && zoom < 0.0f)
        zoom = 0.0f;
    if (reach > maxDistance && zoom > 0.0f)
        zoom = 0.0f;
    mainNode->translate(view * Ogre::Vector3(0.0f, 0.0f, zoom) * dt, Ogre::Node::TS_WORLD);
    rates.z = zoom;
}
