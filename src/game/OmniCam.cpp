/*
 * Carries an OGRE camera on a chain of nested scene nodes and moves that chain once per frame
 * according to the current mode. Input calls store mouse deltas, turn rates and "held" flags;
 * update then runs the mode's step, refreshes the world transforms and wipes the input, so input
 * has to arrive before each update. Orbit mode turns the rates into yaw, pitch and distance around
 * the parent node, while free look turns the yaw and pitch nodes directly and uses the same rates
 * as a velocity. Focus flights move the rig's own anchor towards a goal and can end by starting an
 * orbit there.
 */
#include "game/OmniCam.h"

#include <array>

#include <OgreCamera.h>
#include <OgreEntity.h>
#include <OgreLight.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>
#include <OgreViewport.h>

#include "app/OgreFramework.h"
#include "common/MathFunctions.h"
#include "common/SceneQueries.h"
#include "platform/Sound.h"

namespace {

// A word's index is cast straight to the mode number, so the order has to match CameraMode:
// "orbit" at index 2 gives CAMERA_ORBIT. Inserting a word in the middle would shift the modes
// after it.
constexpr std::array<const char*, 11> cameraModeKeywords = {
    "idle", "freelook", "orbit", "ship", "turret", "command", "map_move", "ship_change", "change_focus_obj",
    "change_focus_pos", "ship_death"};

constexpr float defaultFieldOfView = 120.0f;
// Mouse-driven turn rates and the wheel-driven zoom rate stay within these.
constexpr float maxMouseRate = 200.0f;
constexpr float maxZoomRate = 1000.0f;
// In degrees, and short of 90: straight above or below the parent, a change of yaw would no longer
// move the camera.
constexpr float orbitPitchLimit = 75.0f;

float viewportAspect(const Ogre::Viewport* viewport)
{
    // A minimised window can have zero height; 0 serves as the "no usable aspect" answer, which
    // callers test for before dividing by it.
    if (!viewport || viewport->getActualHeight() == 0)
        return 0.0f;
    return static_cast<float>(viewport->getActualWidth()) / static_cast<float>(viewport->getActualHeight());
}

// The framework's aspect ratio when it has a viewport; otherwise the camera's own.
float frameworkAspect(const Ogre::Camera* camera)
{
    const OgreFramework* framework = OgreFramework::getSingletonPtr();
    const float aspect = framework ? viewportAspect(framework->viewport) : 0.0f;
    return aspect > 0.0f ? aspect : camera->getAspectRatio();
}

float frameworkFov()
{
    const OgreFramework* framework = OgreFramework::getSingletonPtr();
    return framework ? framework->getFov() : defaultFieldOfView;
}

Ogre::Radian degrees(float value) { return Ogre::Radian(Ogre::Degree(value)); }

// Moves a rate towards 0 by step without crossing it. Values within 5 of zero, or that the step
// would carry past it, become exactly 0: 50 with step 5 gives 45, 10 with step 12 gives 0, and 4
// gives 0 whatever the step.
float decayed(float value, float step)
{
    if (value > 5.0f && value - step > 0.0f)
        return value - step;
    if (value < -5.0f && value + step < 0.0f)
        return value + step;
    return 0.0f;
}

} // namespace

int cameraModeFromString(const std::string& text)
{
    for (std::size_t i = 0; i < cameraModeKeywords.size(); ++i)
        if (text == cameraModeKeywords[i])
            return static_cast<int>(i);
    return CAMERA_IDLE;
}

// OGRE throws when the scene has no camera of this name, so the camera has to be created first.
// The rig starts out under the scene root; the anchor is made beside it and takes the rig over at
// the first detachKeepingPose.
OmniCam::OmniCam(Ogre::SceneManager* scene, const std::string& name)
    : sceneManager(scene), camera(scene->getCamera(name)), soundManager(SoundManager::getSingletonPtr())
{
    const float frameAspect = frameworkAspect(camera);
    // Aspect goes first because setFovY derives fovX from it.
    setAspect(frameAspect);
    setFovY(frameworkFov() / 2.0f / frameAspect);
    stopMotion();
    setPitchLimits(90.0f, -90.0f);

    Ogre::SceneNode* root = sceneManager->getRootSceneNode();
    mainNode = root->createChildSceneNode(name + "mainNode");
    yawNode = mainNode->createChildSceneNode(name + "yawNode");
    pitchNode = yawNode->createChildSceneNode(name + "pitchNode");
    rollNode = pitchNode->createChildSceneNode(name + "rollNode");

    // OGRE refuses to attach an object that already hangs from another node.
    if (camera->isAttached())
        camera->detachFromParent();
    rollNode->attachObject(camera);
    setUnpickable(camera);
    camera->setNearClipDistance(1.0f);
    camera->setFarClipDistance(40000.0f);

    anchorNode = root->createChildSceneNode();
}

OmniCam::~OmniCam()
{
    // Destroying the anchor releases its children, so a rig that hung there has no parent
    // afterwards; that is why mainNode's parent is tested again below.
    if (anchorNode)
    {
        if (anchorNode->getParentSceneNode())
            anchorNode->getParentSceneNode()->removeChild(anchorNode);
        sceneManager->destroySceneNode(anchorNode);
    }
    // The camera belongs to whoever created it, so it is detached here and left alive. The light
    // was created by this class: it comes off mainNode below and is destroyed last.
    rollNode->detachAllObjects();
    pitchNode->detachAllObjects();
    yawNode->removeAllChildren();
    mainNode->removeAllChildren();
    mainNode->detachAllObjects();
    if (mainNode->getParentSceneNode())
        mainNode->getParentSceneNode()->removeChild(mainNode);
    sceneManager->destroySceneNode(rollNode);
    sceneManager->destroySceneNode(pitchNode);
    sceneManager->destroySceneNode(yawNode);
    sceneManager->destroySceneNode(mainNode);
    if (light)
        sceneManager->destroyLight(light);
}

// ---- Set-up -----------------------------------------------------------------------------------------

void OmniCam::activate()
{
    OgreFramework* framework = OgreFramework::getSingletonPtr();
    if (framework && framework->viewport && framework->viewport->getCamera() != camera)
        framework->viewport->setCamera(camera);
    attachListener();
}

void OmniCam::attachListener()
{
    if (!soundManager)
        return;
    // The listener rides on the last node of the chain, so it hears from the camera's place and in
    // its full orientation.
    soundManager->attachListener(rollNode);
    setUnpickable(soundManager->getListener());
}

void OmniCam::createLight()
{
    if (light)
        return;
    light = sceneManager->createLight("Player Camera Light");
    light->setType(Ogre::Light::LT_POINT);
    // Only a fill: the hulls already take the suns at full strength, and a full white light at the eye on top
    // of that burns every face turned to the camera to white.
    light->setDiffuseColour(Ogre::ColourValue(0.35f, 0.35f, 0.35f));
    light->setSpecularColour(Ogre::ColourValue(0, 0, 0));
    mainNode->attachObject(light);
}

void OmniCam::updateProjection()
{
    const float viewAspect = viewportAspect(camera->getViewport());
    if (viewAspect <= 0.0f)
        return;
    setAspect(viewAspect);
    // Half the option divided by the aspect gives the vertical angle: an option of 120 on a
    // 1600x900 viewport is 60 / 1.778 = 33.75 degrees.
    setFovY(frameworkFov() / 2.0f / viewAspect);
}

// Uses the framework's aspect and returns the vertical angle in degrees. The stored aspect stays
// as it was, so fovX is still computed from the earlier setAspect value.
float OmniCam::applyFovOption(float fov)
{
    const float vertical = fov / 2.0f / frameworkAspect(camera);
    setFovY(vertical);
    return vertical;
}

void OmniCam::setAspect(float value)
{
    if (value <= 0.0f)
        return;
    aspect = value;
    camera->setAspectRatio(value);
}

// Takes degrees and converts them for OGRE. fovX is the plain product of angle and aspect, so call
// this again after changing the aspect to keep the two in step.
void OmniCam::setFovY(float degreesY)
{
    camera->setFOVy(degrees(degreesY));
    fovY = degreesY;
    fovX = degreesY * aspect;
}

// ---- Input ------------------------------------------------------------------------------------------

void OmniCam::mouseInput(int relX, int relY, int wheel, float x, float y) { setMouseInput(relX, relY, wheel, x, y); }

void OmniCam::setMouseInput(int relX, int relY, int wheel, float x, float y)
{
    mouseRelX = relX;
    mouseRelY = relY;
    mouseWheel = wheel;
    mouseX = x;
    mouseY = y;
}

// Forward is negative because an OGRE camera looks down its own -Z axis. The held flag shields the
// speed from decayRates until update clears it.
void OmniCam::beginMoveForward()
{
    forwardSpeed = -moveSpeed;
    forwardHeld = true;
}

void OmniCam::beginMoveBackward()
{
    forwardSpeed = moveSpeed;
    forwardHeld = true;
}

void OmniCam::beginPitchUp()
{
    rates.y = turnSpeed;
    pitchHeld = true;
}

void OmniCam::beginPitchDown()
{
    rates.y = -turnSpeed;
    pitchHeld = true;
}

void OmniCam::beginYawLeft()
{
    rates.x = -turnSpeed;
    yawHeld = true;
}

void OmniCam::beginYawRight()
{
    rates.x = turnSpeed;
    yawHeld = true;
}

void OmniCam::setPitchLimits(float upDegrees, float downDegrees)
{
    pitchUpLimit = upDegrees;
    pitchDownLimit = downDegrees;
}

void OmniCam::holdRates(const Ogre::Vector3& value)
{
    rates = value;
    yawHeld = pitchHeld = zoomHeld = true;
}

// Drops the flags and deltas but keeps the rates themselves, which is what lets a movement coast
// and fade after a key is released.
void OmniCam::clearInput()
{
    yawHeld = pitchHeld = zoomHeld = forwardHeld = false;
    mouseRelX = mouseRelY = mouseWheel = 0;
}

// ---- Modes ------------------------------------------------------------------------------------------

void OmniCam::update(float seconds)
{
    // Stored first, because the steps below read the frame time from dt rather than taking it as
    // an argument.
    dt = seconds;
    switch (mode)
    {
    case CAMERA_FREELOOK: updateFreelook(); break;
    case CAMERA_ORBIT: updateOrbit(); break;
    case CAMERA_FOCUS_OBJECT:
    case CAMERA_FOCUS_POSITION: updateFocus(); break;
    default: break;
    }
    // Clearing comes last: the mode step has to see this frame's input, and a flag left set would
    // stop the decay in the next frame too.
    syncNodes();
    clearInput();
}

void OmniCam::syncNodes()
{
    // The refresh starts one level up since mainNode's world transform is built from its parent's.
    // Without a parent it starts at mainNode.
    Ogre::SceneNode* parent = mainNode->getParentSceneNode();
    (parent ? parent : mainNode)->_update(true, false);
}

void OmniCam::setIdle() { mode = CAMERA_IDLE; }

void OmniCam::setFreelook()
{
    mode = CAMERA_FREELOOK;
    stopMotion();
}

void OmniCam::stopMotion()
{
    rates = Ogre::Vector3::ZERO;
    forwardSpeed = 0.0f;
}

// Restarts the orbit at the minimum distance with zero angles. Only the facing changes here; the
// camera takes its place on the circle in the next updateOrbit.
void OmniCam::orbit(Ogre::SceneNode* node, bool)
{
    mode = CAMERA_ORBIT;
    distance = minDistance;
    pitch = yaw = 0.0f;
    // With no node the rig circles wherever it hangs (its anchor when it follows nothing).
    if (node)
        attachTo(node);
    faceParent();
    stopMotion();
}

// Same restart as orbit, but mode and parent stay as they are. A transition in progress is left
// running, which setTargetAngles relies on.
void OmniCam::resetOrbitView()
{
    distance = minDistance;
    faceParent();
    pitch = yaw = 0.0f;
    stopMotion();
}

// The flight moves the rig's parent, so the rig is first put on its own anchor; otherwise the node
// it follows would be dragged along.
void OmniCam::focusOnObject(Ogre::SceneNode* node)
{
    focusNode = node;
    mode = CAMERA_FOCUS_OBJECT;
    returnMode = CAMERA_ORBIT;
    detachKeepingPose();
}

void OmniCam::focusOnPosition(const Ogre::Vector3& point)
{
    focusPoint = point;
    mode = CAMERA_FOCUS_POSITION;
    returnMode = CAMERA_MAP_MOVE;
    detachKeepingPose();
}

void OmniCam::updateFocus()
{
    if (moveTowardFocus())
        finishFocus();
}

// Eases the parent towards the goal, covering diff * dt per frame so that it slows as it nears.
// Returns true within 10 units, and also when there is no parent or no node to fly to, so that the
// flight ends instead of hanging.
bool OmniCam::moveTowardFocus()
{
    Ogre::SceneNode* parent = getParentNode();
    if (!parent || (mode == CAMERA_FOCUS_OBJECT && !focusNode))
        return true;
    const Ogre::Vector3 target = mode == CAMERA_FOCUS_OBJECT ? focusNode->_getDerivedPosition() : focusPoint;
    const Ogre::Vector3 diff = target - parent->_getDerivedPosition();
    if (diff.length() < 10.0f)
        return true;
    Ogre::Vector3 step = diff * dt;
    // Each axis moves at least 100 units per second so that the easing does not crawl. With diff
    // (1000, 30, 0) and dt 0.02 the step (20, 0.6, 0) becomes (20, 2, 0). An axis already closer
    // than that minimum keeps its small step and so does not overshoot.
    const float floorStep = 100.0f * dt;
    for (int axis = 0; axis < 3; ++axis)
        if (std::abs(diff[axis]) > floorStep && std::abs(step[axis]) < floorStep)
            step[axis] = diff[axis] < 0.0f ? -floorStep : floorStep;
    parent->translate(step, Ogre::Node::TS_WORLD);
    // faceParent aims from world positions, which have to include the move just made.
    syncNodes();
    faceParent();
    return false;
}

void OmniCam::finishFocus()
{
    // The orbit needs focusNode, so it is cleared afterwards. If it is already null, the rig
    // circles its anchor.
    if (returnMode == CAMERA_ORBIT)
        orbit(focusNode, false);
    focusNode = nullptr;
}

void OmniCam::resetView()
{
    if (defaultMode == CAMERA_FREELOOK)
        setFreelook();
    else if (defaultMode == CAMERA_ORBIT)
        orbit(nullptr, true);
}

// Resets the chain only when the rig turns with its parent, which lines it up with the parent's
// axes again.
void OmniCam::refresh()
{
    if (mainNode->getInheritOrientation())
        resetNodeOrientations();
}

void OmniCam::inheritOrientation()
{
    if (!mainNode->getInheritOrientation())
        mainNode->setInheritOrientation(true);
    refresh();
}

void OmniCam::resetNodeOrientations()
{
    for (Ogre::SceneNode* node : {mainNode, yawNode, pitchNode, rollNode})
        node->setOrientation(Ogre::Quaternion::IDENTITY);
}

// ---- Rates ------------------------------------------------------------------------------------------

void OmniCam::decayRates(float k)
{
    // k is a loss per second: updateOrbit's 300 at dt 0.02 takes 6 off each rate that is not held.
    const float step = k * dt;
    if (!yawHeld)
        rates.x = decayed(rates.x, step);
    if (!pitchHeld)
        rates.y = decayed(rates.y, step);
    if (!zoomHeld)
        rates.z = decayed(rates.z, step);
    if (!forwardHeld)
        forwardSpeed = decayed(forwardSpeed, step);
}

void OmniCam::applyMouseToRates()
{
    if (mouseRelX != 0)
    {
        // The rate follows the mouse delta of this frame instead of adding up. With orbitSpeed 50,
        // a delta of 4 already reaches the 200 limit.
        rates.x = Ogre::Math::Clamp(mouseRelX * orbitSpeed, -maxMouseRate, maxMouseRate);
        yawHeld = true;
    }
    if (mouseRelY != 0)
    {
        rates.y = Ogre::Math::Clamp(mouseRelY * orbitSpeed, -maxMouseRate, maxMouseRate);
        pitchHeld = true;
    }
    applyWheel();
    // Any input from the player, or from holdRates, cancels an automatic move to target angles.
    if (yawHeld || pitchHeld || zoomHeld)
        transitioning = false;
}

void OmniCam::applyWheel()
{
    if (mouseWheel == 0)
        return;
    // A positive wheel value gives a negative impulse, which shortens the distance. Turns in one
    // direction add up: three of them at zoomSpeed 200 reach 600 if nothing decays in between.
    const int impulse = static_cast<int>(mouseWheel < 0 ? zoomSpeed : -zoomSpeed);
    rates.z = Ogre::Math::Clamp(rates.z + impulse, -maxZoomRate, maxZoomRate);
    // A turn against the running zoom brakes it to half speed; the next such turn reverses it.
    if (rates.z < 0.0f && impulse > 0)
        rates.z = -zoomSpeed / 2.0f;
    else if (rates.z > 0.0f && impulse < 0)
        rates.z = zoomSpeed / 2.0f;
    zoomHeld = true;
}

// Inside the limits the distance follows the zoom rate, and a step that would reach or pass a
// limit is dropped along with the rate. Outside them, as after minDistance grows, the rate is
// ignored and the distance is drawn back.
void OmniCam::applyZoom()
{
    float v = rates.z;
    bool inside = true;
    if (minDistance > distance)
    {
        // Adding zoomSpeed keeps the return brisk near the limit. At distance 40 with a minimum of
        // 100 the speed is 60 + 200 = 260, so dt 0.05 adds 13.
        v = minDistance - distance + zoomSpeed;
        inside = false;
    }
    if (maxDistance < distance)
    {
        v = maxDistance - distance - zoomSpeed;
        inside = false;
    }
    v *= dt;
    if (inside)
    {
        const float next = distance + v;
        if (next > minDistance && next < maxDistance)
            distance = next;
        else
            rates.z = 0.0f;
    }
    else
    {
        distance += v;
        rates.z = 0.0f;
    }
}

// ---- Orbit ------------------------------------------------------------------------------------------

void OmniCam::updateOrbit()
{
    // The transition sets its rates before the mouse is read, so player input in the same frame
    // overrides them.
    if (transitioning)
        stepTransition();
    applyMouseToRates();
    decayRates(orbitSpeed * 6.0f);
    pitch += Ogre::Math::DegreesToRadians(rates.y * dt);
    yaw += Ogre::Math::DegreesToRadians(rates.x * dt);
    if (yaw > Ogre::Math::TWO_PI)
        yaw = 0.0f;
    else if (yaw < 0.0f)
        yaw += Ogre::Math::TWO_PI;
    const float pitchLimit = Ogre::Math::DegreesToRadians(orbitPitchLimit);
    pitch = Ogre::Math::Clamp(pitch, -pitchLimit, pitchLimit);
    applyZoom();
    placeOnOrbit(mainNode->getOrientation());
    // The camera has moved along the circle, so its facing has to be rebuilt from the new place.
    faceParent();
}

// The offset is in the parent's space. At distance 100, yaw 90 degrees gives (100, 0, 0), and
// pitch 30 with no yaw gives about (0, -50, 87), so a positive pitch puts the camera below the
// parent.
void OmniCam::placeOnOrbit(const Ogre::Quaternion& base)
{
    const Ogre::Quaternion q = base * Ogre::Quaternion(Ogre::Radian(yaw), Ogre::Vector3::UNIT_Y) *
                               Ogre::Quaternion(Ogre::Radian(pitch), Ogre::Vector3::UNIT_X);
    mainNode->setPosition(q * Ogre::Vector3(0.0f, 0.0f, distance));
}

// Starts an automatic move that stepTransition carries out during later orbit updates. The target
// distance counts from minDistance, so set that first: extra 300 over a minimum of 100 aims for
// 400.
void OmniCam::setTargetAngles(float yawDegrees, float pitchDegrees, float extraDistance, bool restart)
{
    transitioning = true;
    targetYaw = Ogre::Math::DegreesToRadians(yawDegrees);
    targetPitch = Ogre::Math::DegreesToRadians(pitchDegrees);
    targetDistance = extraDistance + minDistance;
    if (!mainNode->getInheritOrientation())
    {
        Ogre::SceneNode* parent = getParentNode();
        const Ogre::Quaternion parentWorld = parent ? parent->_getDerivedOrientation() : Ogre::Quaternion::IDENTITY;
        // A rig that does not turn with its parent needs the parent's heading added, plus half a
        // turn. With 90 asked and a parent yaw of 120, 90 + 120 + 180 = 390 wraps to 30 degrees.
        targetYaw += quaternionYaw(parentWorld).valueRadians() + Ogre::Math::PI;
        if (targetYaw > Ogre::Math::TWO_PI)
            targetYaw -= Ogre::Math::TWO_PI;
    }
    if (restart)
        resetOrbitView();
}

void OmniCam::stepTransition()
{
    bool arrived = true;
    // Picks the shorter way round. From 350 to 10 degrees the difference is -340, lifted to 20, so
    // yaw grows; from 10 to 350 it is 340, more than half a turn, so yaw shrinks.
    float d = targetYaw - yaw;
    if (std::abs(d) >= Ogre::Math::DegreesToRadians(2.5f))
    {
        arrived = false;
        if (d < 0.0f)
            d += Ogre::Math::TWO_PI;
        rates.x = d > Ogre::Math::PI ? -orbitSpeed : orbitSpeed;
    }
    d = targetPitch - pitch;
    if (std::abs(d) >= Ogre::Math::DegreesToRadians(2.0f))
    {
        arrived = false;
        rates.y = d > 0.0f ? orbitSpeed : -orbitSpeed;
    }
    d = targetDistance - distance;
    // The tolerances for yaw, pitch and distance leave room for one frame's travel; a demand for
    // exact equality would let the camera swing back and forth around the target.
    if (std::abs(d) >= 40.0f)
    {
        arrived = false;
        rates.z = d > 0.0f ? zoomSpeed : -zoomSpeed;
    }
    if (arrived)
        transitioning = false;
}

// ---- Free look --------------------------------------------------------------------------------------

void OmniCam::updateFreelook()
{
    applyMouseLook();
    decayRates(500.0f);
    // Here rates is a velocity in the camera's own axes, in units per second, turned into world
    // space by the view. Orbit mode reads the same vector as angles and zoom.
    const Ogre::Quaternion view = camera->getDerivedOrientation();
    mainNode->translate(view * rates * dt, Ogre::Node::TS_WORLD);
}

void OmniCam::applyMouseLook()
{
    if (mouseRelX != 0)
        yawNode->yaw(degrees(-mouseRelX * mouseTurnFactor * dt), Ogre::Node::TS_PARENT);
    if (mouseRelY != 0)
    {
        // The turn is in degrees and scales with dt: a delta of 10 at factor 25 and dt 0.02 turns
        // by 5 degrees, against the sign of the delta.
        pitchNode->pitch(degrees(-mouseRelY * mouseTurnFactor * dt), Ogre::Node::TS_PARENT);
        clampLookPitch();
    }
}

void OmniCam::clampLookPitch()
{
    const Ogre::Quaternion q = pitchNode->getOrientation();
    // The pitch node turns about X alone, so 2 * acos(w) is the size of its angle and the sign of
    // x its direction. The clamp matters because rounding can push w just past 1, where acos gives
    // NaN. At 95 degrees up with a limit of 90, the node is set back to 90.
    const float angle = Ogre::Math::RadiansToDegrees(2.0f * std::acos(Ogre::Math::Clamp(q.w, -1.0f, 1.0f)));
    if (q.x > 0.0f && angle > pitchUpLimit)
        pitchNode->setOrientation(Ogre::Quaternion(degrees(pitchUpLimit), Ogre::Vector3::UNIT_X));
    else if (q.x < 0.0f && angle > -pitchDownLimit)
        pitchNode->setOrientation(Ogre::Quaternion(degrees(pitchDownLimit), Ogre::Vector3::UNIT_X));
}

// ---- Nodes and pose ---------------------------------------------------------------------------------

bool OmniCam::attachTo(Ogre::SceneNode* node)
{
    if (!node || mainNode->getParentSceneNode() == node)
        return false;
    // OGRE does not accept a child that still has a parent. The rig keeps its local offset, so in
    // the world it jumps to the new parent.
    if (mainNode->getParentSceneNode())
        mainNode->getParentSceneNode()->removeChild(mainNode);
    node->addChild(mainNode);
    attached = true;
    return true;
}

Ogre::SceneNode* OmniCam::getParentNode() const { return mainNode->getParentSceneNode(); }

std::string OmniCam::getParentName() const
{
    const Ogre::SceneNode* parent = getParentNode();
    return parent ? parent->getName() : std::string();
}

bool OmniCam::hasParent() const { return getParentNode() != nullptr; }

void OmniCam::detachKeepingPose()
{
    Ogre::SceneNode* parent = getParentNode();
    if (parent == anchorNode)
        return;
    // Copies the parent's local pose before the switch, because getParentNode answers with the
    // anchor afterwards. That matches its world pose when the parent sits directly under an
    // unmoved root.
    const Ogre::Vector3 position = parent ? parent->getPosition() : Ogre::Vector3::ZERO;
    const Ogre::Quaternion orientation = parent ? parent->getOrientation() : Ogre::Quaternion::IDENTITY;
    attachTo(anchorNode);
    anchorNode->setPosition(position);
    anchorNode->setOrientation(orientation);
    // attachTo has just set this to true, but hanging from the own anchor does not count as
    // attached.
    attached = false;
}

void OmniCam::setPosition(const Ogre::Vector3& position)
{
    // On the anchor, the anchor takes the position and the rig sits at its centre. On a followed
    // node, the value is an offset from that node.
    if (getParentNode() == anchorNode)
    {
        anchorNode->setPosition(position);
        mainNode->setPosition(Ogre::Vector3::ZERO);
    }
    else
        mainNode->setPosition(position);
}

void OmniCam::resetPose()
{
    resetNodeOrientations();
    anchorNode->setPosition(Ogre::Vector3::ZERO);
    setPosition(Ogre::Vector3::ZERO);
    anchorNode->setOrientation(Ogre::Quaternion::IDENTITY);
}

void OmniCam::centreMainNode() { mainNode->setPosition(Ogre::Vector3::ZERO); }

Ogre::Vector3 OmniCam::getPosition() const { return mainNode->_getDerivedPosition(); }

Ogre::Quaternion OmniCam::getOrientation() const { return rollNode->_getDerivedOrientation(); }

// Takes a world point, not a direction vector. The chain is reset and refreshed first because both
// look-ats start from the nodes' current world transforms.
void OmniCam::faceDirection(const Ogre::Vector3& point)
{
    resetNodeOrientations();
    syncNodes();
    // Yaw on the yaw node and pitch on the pitch node only, so later mouse turning acts on clean axes.
    const Ogre::Quaternion savedYaw = yawNode->getOrientation();
    yawNode->lookAt(point, Ogre::Node::TS_WORLD, Ogre::Vector3::NEGATIVE_UNIT_Z);
    const Ogre::Quaternion lookingYaw = yawNode->getOrientation();
    // The look-at serves as a measurement: its result is undone and just the yaw part is applied.
    // The pitch is then measured with that yaw already in place.
    yawNode->setOrientation(savedYaw);
    yawNode->yaw(quaternionYaw(savedYaw.Inverse() * lookingYaw), Ogre::Node::TS_PARENT);

    const Ogre::Quaternion savedPitch = pitchNode->getOrientation();
    pitchNode->lookAt(point, Ogre::Node::TS_WORLD, Ogre::Vector3::NEGATIVE_UNIT_Z);
    const Ogre::Quaternion lookingPitch = pitchNode->getOrientation();
    pitchNode->setOrientation(savedPitch);
    pitchNode->pitch(quaternionPitch(savedPitch.Inverse() * lookingPitch), Ogre::Node::TS_PARENT);
}

void OmniCam::faceNode(Ogre::SceneNode* node, bool world)
{
    if (!node)
        return;
    faceDirection(world ? node->_getDerivedPosition() : node->getPosition());
}

void OmniCam::faceParent() { faceNode(getParentNode(), true); }

// Turns mainNode as a whole and leaves the yaw and pitch nodes alone, unlike faceDirection.
void OmniCam::lookAtNode(Ogre::SceneNode* node)
{
    if (node)
        mainNode->lookAt(node->_getDerivedPosition(), Ogre::Node::TS_WORLD, Ogre::Vector3::NEGATIVE_UNIT_Z);
}

void OmniCam::setMinDistanceFromEntity(Ogre::Entity* entity)
{
    if (!entity)
        return;
    const Ogre::AxisAlignedBox& box = entity->getBoundingBox();
    if (!box.isFinite())
        return;
    const Ogre::Vector3 size = box.getSize();
    // The longest side counts, so a box of 40 x 20 x 300 gives 300. The box is the mesh's own,
    // without the node's scale. An orbit that is now too close is drawn outwards by applyZoom.
    minDistance = std::max({size.x, size.y, size.z});
}

void OmniCam::syncAnglesFromView()
{
    const Ogre::Quaternion view = camera->getDerivedOrientation();
    yaw = quaternionYaw(view).valueRadians();
    pitch = quaternionPitch(view).valueRadians();
    // Keeps yaw within 0 to a full turn, as updateOrbit does: -90 degrees becomes 270.
    if (yaw < 0.0f)
        yaw += Ogre::Math::TWO_PI;
}

// ---- Queries ----------------------------------------------------------------------------------------

Ogre::Vector3 OmniCam::pickPlanePoint(float x, float y, float height) const
{
    const Ogre::Ray ray = camera->getCameraToViewportRay(x, y);
    // OGRE's plane keeps normal . p = constant, so an upward normal with the height is the plane y = height.
    const Ogre::Plane plane(Ogre::Vector3::UNIT_Y, height);
    const std::pair<bool, Ogre::Real> hit = ray.intersects(plane);
    // No hit means the ray runs parallel to the plane; a negative distance would put the point
    // behind the ray's origin.
    if (!hit.first || hit.second < 0.0f)
        return Ogre::Vector3::ZERO;
    return ray.getPoint(hit.second);
}

// OGRE multiplies column vectors, so the view matrix on the right is applied first.
Ogre::Matrix4 OmniCam::getViewProjection() const { return camera->getProjectionMatrix() * camera->getViewMatrix(); }

bool OmniCam::isVisible(Ogre::SceneNode* node) const
{
    if (!node)
        return false;
    // Refreshes the node and its children so that the box tested belongs to this frame's position.
    node->_update(true, false);
    return camera->isVisible(node->_getWorldAABB());
}
