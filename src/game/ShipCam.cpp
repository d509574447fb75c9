/*
 * Runs one camera through several views, with mode deciding which step moves it each frame.
 * Entering a view attaches the camera to the ship and sets its starting pose; update then applies
 * ship motion and mouse input, syncs the nodes and clears the input. Start positions and limits
 * are copied from the ship by setupFromShip and stay in use until another ship is set. The turret
 * and command views share turretAngle, an angle on a circle around the turret or ship, and also
 * aim the turrets.
 */
#include "game/ShipCam.h"

#include <OgreCamera.h>
#include <OgreEntity.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>
#include <OgreViewport.h>

#include "app/OgreFramework.h"
#include "common/Log.h"
#include "common/MathFunctions.h"
#include "data/ShipDefinition.h"
#include "ships/Ship.h"
#include "weapons/Turret.h"

namespace {

constexpr const char* lookAtNodeName = "lookAtNode";
constexpr float swayDeadBand = 0.005f;
constexpr float rollDeadBand = 0.01f;
constexpr float rollTiltDegrees = 10.0f;
constexpr float commandPitchLimit = 90.0f;

// The local bounding box of the ship's mesh; a cube of its radius when it has none.
Ogre::Vector3 shipBoxSize(const Ship* ship)
{
    // Only a finite box is measured; a null or infinite one would give a zero or infinite size,
    // which would carry into the look-at node's position and the vertical limit.
    if (const Ogre::Entity* entity = ship->getEntity())
        if (entity->getBoundingBox().isFinite())
            return entity->getBoundingBox().getSize();
    return Ogre::Vector3(2.0f * ship->getRadius());
}

Ogre::Radian degrees(float value) { return Ogre::Radian(Ogre::Degree(value)); }

} // namespace

ShipCam::ShipCam(Ogre::SceneManager* scene, Ship* viewedShip, const std::string& name)
    : OmniCam(scene, name), ship(viewedShip)
{
    cockpit = true;
    defaultMode = mode = CAMERA_SHIP;
    targetLocked = false;
    aimPoint = Ogre::Vector3::ZERO;
    // Has to come before the position and look-at calls below, because it fills cockpitInitPos and
    // creates the node they look at.
    setupFromShip();
    zoomSpeed = 75.0f;
    turnSpeed = 50.0f;
    if (ship)
        attachTo(ship->getSceneNode());
    mainNode->setPosition(cockpitInitPos);
    lookAtAimNode();
    createLight();
}

ShipCam::~ShipCam()
{
    destroyLookAtNode();
    // Only the pointers are dropped; the turrets are not deleted here.
    turrets.clear();
}

// ---- Ship -------------------------------------------------------------------------------------------

void ShipCam::setShip(Ship* newShip, bool animate)
{
    ship = newShip;
    setupFromShip();
    startShipChange();
    // Without animation the change still starts, then ends at once, so both paths attach to the
    // new ship and finish in resetView.
    if (!animate)
        endShipChange();
}

// The look-at node hangs under the ship's node, so it is destroyed before the camera detaches. The
// ship pointer itself stays set until setShip replaces it.
void ShipCam::releaseShip()
{
    destroyLookAtNode();
    detachKeepingPose();
}

void ShipCam::destroyLookAtNode()
{
    // The pointer is cleared after destruction, so a second call does nothing.
    if (!lookAtNode)
        return;
    if (lookAtNode->getParentSceneNode())
        lookAtNode->getParentSceneNode()->removeChild(lookAtNode);
    sceneManager->destroySceneNode(lookAtNode);
    lookAtNode = nullptr;
}

void ShipCam::setupFromShip()
{
    // Views of the old ship's turret end even when the new ship is null; the remaining values are
    // then left as they were.
    turret = nullptr;
    turretSight = false;
    if (!ship)
        return;
    destroyLookAtNode();
    const Ogre::Vector3 box = shipBoxSize(ship);
    // The name is the one the HUD knows; a second one in the scene would be fatal, so it then goes unnamed.
    lookAtNode = sceneManager->hasSceneNode(lookAtNodeName)
                     ? ship->getSceneNode()->createChildSceneNode()
                     : ship->getSceneNode()->createChildSceneNode(lookAtNodeName);
    // Forward is -z. An engage range of 2000 puts the node at z -2000; an unarmed ship whose box
    // is 150 long gets 150 - 400 = -250.
    const float ahead = ship->hasPrimaryWeapons() ? -ship->getEngageRangeOrDefault() : box.z - 400.0f;
    lookAtNode->translate(Ogre::Vector3(0.0f, 0.0f, ahead), Ogre::Node::TS_PARENT);

    // A ship without a definition keeps the positions and limits already stored.
    if (const ShipDefinition* definition = ship->getDefinition())
    {
        cockpitInitPos = definition->cockpitInitPos;
        cockpitTransLimit = definition->cockpitTransLimit;
        chaseInitPos = definition->chaseInitPos;
        chaseTransLimit = definition->chaseTransLimit;
    }
    // A radius of 50 gives distances from 50 to 1000, and a box 40 high gives a vertical limit of
    // 50. The command view starts at minDistance.
    minDistance = ship->getRadius();
    maxDistance = 20.0f * ship->getRadius();
    verticalLimit = 1.25f * box.y;
}

// ---- Views ------------------------------------------------------------------------------------------

bool ShipCam::isCockpitView() const { return mode == CAMERA_SHIP && cockpit; }

bool ShipCam::isChaseView() const { return mode == CAMERA_SHIP && !cockpit; }

void ShipCam::enterCockpitView()
{
    if (isCockpitView())
        return;
    mode = CAMERA_SHIP;
    cockpit = true;
    if (ship)
        attachTo(ship->getSceneNode());
    applyShipViewSettings();
    lookAtAimNode();
}

void ShipCam::enterChaseView()
{
    if (isChaseView())
        return;
    mode = CAMERA_SHIP;
    cockpit = false;
    if (ship)
        attachTo(ship->getSceneNode());
    applyShipViewSettings();
    lookAtAimNode();
}

// Reads the cockpit flag to choose the start position, so callers set that flag first.
void ShipCam::applyShipViewSettings()
{
    const OgreFramework* framework = OgreFramework::getSingletonPtr();
    // Without a framework or a viewport with some height, the field of view stays as it is.
    if (framework && framework->viewport && framework->viewport->getActualHeight() > 0)
        setFovY(framework->getFovY());
    mainNode->setInheritOrientation(true);
    OmniCam::refresh();
    mainNode->setPosition(cockpit ? cockpitInitPos : chaseInitPos);
}

void ShipCam::lookAtAimNode() { OmniCam::lookAtNode(lookAtNode); }

void ShipCam::enterOrbitView(bool force)
{
    // With force, the view is set up again even when already in orbit, which a ship change needs
    // in order to attach to the new ship.
    if (mode == CAMERA_ORBIT && !force)
        return;
    mode = CAMERA_ORBIT;
    if (ship)
        attachTo(ship->getSceneNode());
    resetOrbitView();
    setTargetAngles(0.0f, -30.0f, 50.0f, false);
    // From here on resetView picks the chase view when the default mode is the ship view, until
    // the cockpit view is entered again.
    cockpit = false;
}

void ShipCam::enterTurretView(Turret* viewed)
{
    if (!viewed || (mode == CAMERA_TURRET && turret == viewed))
        return;
    if (ship)
        attachTo(ship->getSceneNode());
    mainNode->setInheritOrientation(true);
    // The roll below is added to the current orientation, so the reset must come first, or turning
    // from one turret to the next would add up.
    resetNodeOrientations();
    mainNode->setPosition(Ogre::Vector3::ZERO);
    turret = viewed;
    // A turret hung under the hull or on a side sees the world turned with it.
    switch (turret->getDirectionCode())
    {
    case 1: mainNode->roll(degrees(180.0f), Ogre::Node::TS_LOCAL); break;
    case 2: mainNode->roll(degrees(-90.0f), Ogre::Node::TS_LOCAL); break;
    case 3: mainNode->roll(degrees(90.0f), Ogre::Node::TS_LOCAL); break;
    default: break;
    }
    // At a quarter turn the cosine is 0 and the sine 1, which puts the camera straight behind on
    // the main node's +z side.
    turretAngle = Ogre::Math::HALF_PI;
    placeAroundTurret();
    setPitchLimits(turret->getPitchMax(), turret->getPitchMin());
    mode = CAMERA_TURRET;
    cockpit = false;
}

void ShipCam::enterCommandView(const std::vector<Turret*>& turretList)
{
    // When the command view is already on, only the turret list is replaced, so the player's angle
    // and distance are kept.
    if (mode != CAMERA_COMMAND)
    {
        if (ship)
            attachTo(ship->getSceneNode());
        resetNodeOrientations();
        mainNode->setPosition(Ogre::Vector3::ZERO);
        distance = minDistance;
        turretAngle = Ogre::Math::HALF_PI;
        mainNode->setInheritOrientation(true);
        placeAroundShip();
        setPitchLimits(commandPitchLimit, -commandPitchLimit);
    }
    turrets = turretList;
    mode = CAMERA_COMMAND;
}

void ShipCam::leaveTurretViews()
{
    // Does nothing while a turret or command view is on, so the new view has to be entered before
    // this is called.
    if (mode == CAMERA_TURRET || mode == CAMERA_COMMAND)
        return;
    clearTurrets();
    // Undoes the pitch limits that a turret view took from its turret.
    setPitchLimits(90.0f, -90.0f);
}

void ShipCam::clearTurrets()
{
    turret = nullptr;
    turrets.clear();
}

void ShipCam::startDeathView()
{
    // A repeated call must not set the pull-back speed to its full value again.
    if (mode == CAMERA_SHIP_DEATH)
        return;
    mode = CAMERA_SHIP_DEATH;
    detachKeepingPose();
    if (ship)
        OmniCam::lookAtNode(ship->getSceneNode());
    // The camera looks along -z, so a positive rate makes updateDeathView back away from the ship.
    rates.z = 100.0f;
}

// Goes back to the default mode; for the ship view the cockpit flag decides between cockpit and
// chase.
void ShipCam::resetView()
{
    if (defaultMode == CAMERA_FREELOOK)
        setFreelook();
    else if (defaultMode == CAMERA_ORBIT)
        enterOrbitView(false);
    else if (defaultMode == CAMERA_SHIP)
    {
        if (cockpit)
            enterCockpitView();
        else
            enterChaseView();
    }
}

void ShipCam::refresh()
{
    if (mode == CAMERA_TURRET && turret)
    {
        // Puts the camera back behind the turret, while the pitch is kept by faceKeepingPitch.
        turretAngle = Ogre::Math::HALF_PI;
        placeAroundTurret();
    }
    else if (mode == CAMERA_COMMAND && ship)
    {
        turretAngle = Ogre::Math::HALF_PI;
        placeAroundShip();
    }
    else
        OmniCam::refresh();
}

// ---- Frame ------------------------------------------------------------------------------------------

void ShipCam::update(float seconds)
{
    // Stored first because the steps below read it instead of taking a parameter.
    dt = seconds;
    switch (mode)
    {
    case CAMERA_FREELOOK: updateFreelook(); break;
    case CAMERA_ORBIT: updateOrbit(); break;
    case CAMERA_SHIP: updateShipView(); break;
    case CAMERA_TURRET: updateTurretView(); break;
    case CAMERA_COMMAND: updateCommandView(); break;
    case CAMERA_SHIP_CHANGE: updateShipChange(); break;
    case CAMERA_FOCUS_OBJECT: updateFocus(); break;
    case CAMERA_SHIP_DEATH: updateDeathView(); break;
    default: break;
    }
    syncNodes();
    // Input is cleared last, since the steps above read the mouse movement; it must not count
    // again next frame.
    clearInput();
}

float ShipCam::swayOffset(float init, float limit, float rate, float maximum, float sign)
{
    // A ship that cannot turn on this axis has maximum 0, and dividing by it must be avoided.
    if (maximum == 0.0f)
        return init;
    const float e = rate / maximum;
    if (std::abs(e) <= swayDeadBand)
        return init;
    // With init 2, limit 0.5, rate 30, maximum 60 and sign -1 the result is 2 - 0.5 * 0.5 = 1.75.
    return init + sign * limit * Ogre::Math::Clamp(e, -1.0f, 1.0f);
}

void ShipCam::updateShipView()
{
    if (!ship)
        return;
    const Ogre::Vector3& limit = cockpit ? cockpitTransLimit : chaseTransLimit;
    const Ogre::Vector3& init = cockpit ? cockpitInitPos : chaseInitPos;
    const Ogre::Vector3 w = ship->getLocalAngularVelocity() * Ogre::Math::fRad2Deg;

    // Starts from the current position because the cockpit view changes only x and y; z is
    // recomputed for the chase view alone.
    Ogre::Vector3 position = mainNode->getPosition();
    // A left turn has positive w.y and shifts the camera left; pitching up has positive w.x and
    // lifts it.
    position.x = swayOffset(init.x, limit.x, w.y, ship->getMaxYawRate(), -1.0f);
    position.y = swayOffset(init.y, limit.y, w.x, ship->getMaxPitchRate(), 1.0f);

    // Tilt is set afresh each frame; without this reset the roll below would build up.
    rollNode->setOrientation(Ogre::Quaternion::IDENTITY);
    if (ship->getMaxRollRate() != 0.0f)
    {
        const float e = w.z / ship->getMaxRollRate();
        // Half the maximum roll rate gives e = 0.5 and a tilt of -5 degrees.
        if (std::abs(e) > rollDeadBand)
            rollNode->roll(degrees(-rollTiltDegrees * Ogre::Math::Clamp(e, -1.0f, 1.0f)), Ogre::Node::TS_LOCAL);
    }
    // The chase camera falls back as the ship speeds up.
    if (!cockpit)
        position.z = swayOffset(init.z, limit.z, -ship->getLocalVelocity().z, ship->getMaxSpeed(), 1.0f);
    mainNode->setPosition(position);
}

// The camera inherits the ship's turning. On an unrolled main node, adding the yaw step in radians
// to the circle angle cancels it, so the camera keeps its side in the world while the ship turns
// under it.
void ShipCam::followShipYaw()
{
    if (ship)
        turretAngle += ship->getLocalAngularVelocity().y * dt;
}

void ShipCam::stepTurretAngle()
{
    // Ten mouse units in a 0.02 s frame move the angle by 25 * 0.02 * 10 = 5 degrees. A step past
    // either end of 0..2 pi continues from exactly the other end.
    turretAngle += Ogre::Math::DegreesToRadians(25.0f) * dt * mouseRelX;
    if (turretAngle > Ogre::Math::TWO_PI)
        turretAngle = 0.0;
    else if (turretAngle < 0.0)
        turretAngle = Ogre::Math::TWO_PI;
}

void ShipCam::placeAroundTurret()
{
    if (!turret)
        return;
    stepTurretAngle();
    const Ogre::Vector3 offset = turret->getViewOffset();
    const float r = offset.z;
    const Ogre::Quaternion m = mainNode->getOrientation();
    const float angle = static_cast<float>(turretAngle);
    // The camera sits on a circle of radius offset.z, raised by offset.y and centred on the mount.
    // The main node's roll turns both parts, so under a turret rolled by 180 degrees the height
    // points down.
    mainNode->setPosition(m * Ogre::Vector3(std::cos(angle) * r, 0.0f, std::sin(angle) * r) +
                          m * Ogre::Vector3(0.0f, offset.y, 0.0f) + turret->getMountPosition());
    faceTurret();
}

void ShipCam::placeAroundShip()
{
    stepTurretAngle();
    const float angle = static_cast<float>(turretAngle);
    // Only x and z are put back on the circle; y is kept, so vertical movement adds up over the
    // frames.
    Ogre::Vector3 position = mainNode->getPosition();
    position.x = std::cos(angle) * distance;
    position.z = std::sin(angle) * distance;
    mainNode->setPosition(position);
    // Only movement further outward is stopped. With a limit of 50, a camera at 51 cannot rise but
    // can still come down.
    if ((position.y > verticalLimit && rates.y > 0.0f) || (position.y < -verticalLimit && rates.y < 0.0f))
        rates.y = 0.0f;
    mainNode->translate(camera->getDerivedOrientation() * Ogre::Vector3(0.0f, rates.y * dt, 0.0f),
                        Ogre::Node::TS_WORLD);
    faceShip();
}

void ShipCam::faceTurret()
{
    if (turret && turret->getBaseNode())
        faceKeepingPitch(turret->getBaseNode()->_getDerivedPosition());
}

void ShipCam::faceShip()
{
    if (ship)
        faceKeepingPitch(ship->getSceneNode()->_getDerivedPosition());
}

// Turns the camera toward a point by yaw alone, so the pitch set with the mouse survives. The
// nodes are cleared, lookAt finds the full turn, only its yaw part is applied, and the saved pitch
// is put back. Any roll on the roll node is lost.
void ShipCam::faceKeepingPitch(const Ogre::Vector3& point)
{
    const Ogre::Quaternion savedPitch = pitchNode->getOrientation();
    for (Ogre::SceneNode* node : {yawNode, pitchNode, rollNode})
        node->setOrientation(Ogre::Quaternion::IDENTITY);
    syncNodes();
    const Ogre::Quaternion saved = yawNode->getOrientation();
    yawNode->lookAt(point, Ogre::Node::TS_WORLD, Ogre::Vector3::NEGATIVE_UNIT_Z);
    const Ogre::Quaternion looking = yawNode->getOrientation();
    yawNode->setOrientation(saved);
    yawNode->yaw(quaternionYaw(saved.Inverse() * looking), Ogre::Node::TS_LOCAL);
    pitchNode->setOrientation(savedPitch);
}

void ShipCam::updateTurretView()
{
    if (!turret)
        return;
    followShipYaw();
    // Placement comes before the mouse pitch and the aiming, so the turret is aimed along this
    // frame's view.
    placeAroundTurret();
    if (mouseRelY != 0)
    {
        pitchNode->pitch(degrees(-mouseRelY * mouseTurnFactor * dt), Ogre::Node::TS_PARENT);
        clampLookPitch();
    }
    const Ogre::Quaternion view = camera->getDerivedOrientation();
    // Without a locked target the turret aims at a point its own range ahead of the camera.
    turret->aimAt(targetLocked ? aimPoint
                               : camera->getDerivedPosition() + view * Ogre::Vector3(0, 0, -turret->getRange()));
    // The sight runs after aiming: the aim still comes from the circling view, while the camera
    // moves to the turret and looks along the barrel, wherever that points by now.
    if (turretSight)
    {
        faceDirection(turret->getWorldPosition() +
                      turret->getBarrelWorldOrientation() * Ogre::Vector3(0, 0, -turret->getRange()));
        mainNode->setPosition(turret->getViewPosition());
    }
}

void ShipCam::updateCommandView()
{
    if (!ship)
        return;
    // The angle, rates and zoom are handled before placeAroundShip, which reads turretAngle,
    // rates.y and distance.
    followShipYaw();
    applyWheel();
    decayRates(orbitSpeed * 6.0f);
    applyZoom();
    placeAroundShip();
    if (mouseRelY != 0)
    {
        pitchNode->pitch(degrees(-mouseRelY * mouseTurnFactor * dt), Ogre::Node::TS_PARENT);
        clampLookPitch();
    }
    const Ogre::Vector3 eye = camera->getDerivedPosition();
    const Ogre::Quaternion view = camera->getDerivedOrientation();
    // The camera stands back from the ship by distance, so that is added to the range: range 1000
    // at distance 80 aims 1080 ahead of the eye.
    for (Turret* each : turrets)
        each->aimAt(targetLocked ? aimPoint : eye + view * Ogre::Vector3(0, 0, -(each->getRange() + distance)));
}

// ---- Ship change and death --------------------------------------------------------------------------

void ShipCam::startShipChange()
{
    enterOrbitView(true);
    yaw = 0.0f;
    pitch = Ogre::Math::DegreesToRadians(-35.0f);
    // A ship of radius 50 starts the fly-in at distance 150.
    distance = (ship ? ship->getRadius() : 0.0f) + 100.0f;
    setTargetAngles(0.0f, -35.0f, 0.0f, false);
    // Set last because enterOrbitView has just set the orbit mode; update would otherwise never
    // reach updateShipChange and end the fly-in.
    mode = CAMERA_SHIP_CHANGE;
}

void ShipCam::updateShipChange()
{
    updateOrbit();
    if (!transitioning)
        endShipChange();
    // The camera keeps closing in until the view changes.
    if (rates.z > -20.0f)
        rates.z = -20.0f;
}

void ShipCam::endShipChange()
{
    // The mode is still the ship change here, so the view's early return does not apply and the
    // camera is attached to the ship again.
    resetView();
    focusNode = nullptr;
}

void ShipCam::updateDeathView()
{
    decayRates(50.0f);
    // The rates are along the camera's own axes, so they are turned into world space and the
    // camera backs away along its line of sight.
    anchorNode->translate(camera->getDerivedOrientation() * rates * dt, Ogre::Node::TS_WORLD);
}
