// The command view's direct movement orders: go to a point, thrust to a point, turn toward a heading, and
// back to neutral. A number key starts a step and puts its marker into the world around the ship; held keys
// and the camera shape it; the same key or a click sends the order. Between steps the marker of the order the
// ship is carrying out is shown instead. Every marker hangs on the one node "commandNode".
#include "game/ShipHud.h"

#include <OISKeyboard.h>

#include "common/Log.h"
#include "common/MathFunctions.h"
#include "common/Meshes.h"
#include "common/SceneQueries.h"
#include "common/XmlValues.h"
#include "ai/AINode.h"
#include "data/ShipDefinition.h"
#include "game/PlayerController.h"
#include "game/ShipCam.h"
#include "ships/Ship.h"
#include "world/WorldManager.h"

namespace {

// Builds one marker, usually with a line from the ship, and turns its final world pose into an
// order. commandStep picks the path: 1 to 3 are steps being shaped, 0 shows the order the ship
// already has. A begin method clears the old state, builds the marker and sets the step. Held keys
// and updateCommandStep then move the marker, and a confirm method reads its pose before
// endCommand removes it. Steps and order display share commandNode, commandMarker and commandLine,
// so the old set is cleared before another is built.
const char* const kGoToMesh = "unitGoToCircle.mesh";
const char* const kTurnMesh = "unitArrowCircle.mesh";
const char* const kExecutingMaterial = "Tactical/CommandExecuting";
const char* const kWireframeCyan = "Tactical/WireframeCyan";
const char* const kWireframeGreen = "Tactical/WireframeGreen";
const char* const kStepLineMaterial = "Tactical/Cyan";
const char* const kOrderLineMaterial = "Tactical/Green";
const Ogre::Vector3 kGoToScale(20.0f, 3.0f, 20.0f);
const float kTurnMarkerWidth = 1.35f;
const float kTurnMarkerHeight = 3.0f;
const float kTurnPointDistance = 1000.0f;
const float kReadoutSeconds = 1.0f;

// The scene graph refreshes derived transforms only when it renders; markers are read right after they or
// the ship moved, so they are brought up to date from their parent first.
Ogre::Vector3 worldPositionOf(Ogre::SceneNode* node)
{
    // The first argument leaves the children alone; the second forces a recompute from the parent
    // even if this node is not flagged as changed.
    node->_update(false, true);
    return node->_getDerivedPosition();
}

Ogre::Quaternion worldOrientationOf(Ogre::SceneNode* node)
{
    node->_update(false, true);
    return node->_getDerivedOrientation();
}

std::string shipMeshName(const Ship* ship)
{
    const ObjectDefinition* definition = ship->getDefinition();
    return definition ? definition->meshName : std::string();
}

} // namespace

// ---- Keys ----------------------------------------------------------------------------------------------

void ShipHud::handleCommandKeys(const OIS::Keyboard& keyboard)
{
    // Keys are read as down or up, not as presses: a second call while 1 is still held confirms
    // the step that the first call began. If several number keys are down and none confirms, the
    // later test wins, since each begin method drops the step before it.
    if (keyboard.isKeyDown(OIS::KC_1))
    {
        if (commandStep == 1)
        {
            confirmGoToCommand();
            return;
        }
        beginGoToCommand();
    }
    if (keyboard.isKeyDown(OIS::KC_2))
    {
        if (commandStep == 2)
        {
            confirmThrustCommand();
            return;
        }
        beginThrustCommand();
    }
    if (keyboard.isKeyDown(OIS::KC_3))
    {
        if (commandStep == 3)
        {
            confirmTurnCommand();
            return;
        }
        beginTurnCommand();
    }
    if (keyboard.isKeyDown(OIS::KC_4))
        commandReturnToNeutral();
    if (keyboard.isKeyDown(OIS::KC_0) && controller)
        controller->cancelCurrentOrder();
}

void ShipHud::handleCommandHeldKeys(const OIS::Keyboard& keyboard)
{
    // Steps above 3 belong to other code, so these keys leave them alone.
    if (!active || commandStep > 3)
        return;
    // Scaling by the frame time keeps the marker's speed independent of the frame rate.
    const float d = commandMoveSpeed * dt;
    if (commandStep == 1 && commandNode)
    {
        // Only the distance changes here; updateGoToCommand turns it into a position. Ahead is
        // negative Z, so W makes goToDistance more negative: with d = 2, -50 becomes -52 and the
        // marker moves farther out.
        if (keyboard.isKeyDown(OIS::KC_W))
            goToDistance -= d;
        if (keyboard.isKeyDown(OIS::KC_S))
            goToDistance += d;
        // Height has no field of its own. It lives in the node's local Y, which updateGoToCommand
        // reads back before it rebuilds the position.
        if (keyboard.isKeyDown(OIS::KC_Q))
            commandNode->translate(Ogre::Vector3(0.0f, d, 0.0f), Ogre::Node::TS_PARENT);
        if (keyboard.isKeyDown(OIS::KC_E))
            commandNode->translate(Ogre::Vector3(0.0f, -d, 0.0f), Ogre::Node::TS_PARENT);
    }
    else if (commandStep == 2 && commandNode)
    {
        // The marker hangs under the ship's node, so its parent's axes are already the ship's: up and down
        // are the ship's own, like forward and the sides.
        if (keyboard.isKeyDown(OIS::KC_W))
            commandNode->translate(Ogre::Vector3(0.0f, 0.0f, -d), Ogre::Node::TS_PARENT);
        if (keyboard.isKeyDown(OIS::KC_S))
            commandNode->translate(Ogre::Vector3(0.0f, 0.0f, d), Ogre::Node::TS_PARENT);
        if (keyboard.isKeyDown(OIS::KC_Q))
            commandNode->translate(Ogre::Vector3(0.0f, d, 0.0f), Ogre::Node::TS_PARENT);
        if (keyboard.isKeyDown(OIS::KC_E))
            commandNode->translate(Ogre::Vector3(0.0f, -d, 0.0f), Ogre::Node::TS_PARENT);
        if (keyboard.isKeyDown(OIS::KC_A))
            commandNode->translate(Ogre::Vector3(-d, 0.0f, 0.0f), Ogre::Node::TS_PARENT);
        if (keyboard.isKeyDown(OIS::KC_D))
            commandNode->translate(Ogre::Vector3(d, 0.0f, 0.0f), Ogre::Node::TS_PARENT);
    }
    else if ((commandStep == 0 || commandStep == 3) && shipCam)
    {
        if (keyboard.isKeyDown(OIS::KC_Q))
            shipCam->beginPitchUp();
        if (keyboard.isKeyDown(OIS::KC_E))
            shipCam->beginPitchDown();
    }
}

// ---- Starting a step -----------------------------------------------------------------------------------

void ShipHud::beginGoToCommand()
{
    // Runs before the ship test, so an unfinished step is dropped even when there is no ship to
    // command.
    endCommand();
    if (!ship)
        return;
    createGoToMarker();
    commandStep = 1;
    enterCommandStep();
}

void ShipHud::beginThrustCommand()
{
    endCommand();
    if (!ship)
        return;
    createThrustMarker();
    // Must follow createThrustMarker, whose own endCommand sets commandStep back to 0.
    commandStep = 2;
    enterCommandStep();
}

void ShipHud::beginTurnCommand()
{
    endCommand();
    if (!ship)
        return;
    createTurnMarker();
    // Set after the marker is built, because createTurnMarker also goes through endCommand.
    commandStep = 3;
    enterCommandStep();
}

void ShipHud::enterCommandStep()
{
    // Forgets the order shown before the step, so that showCurrentOrder builds its marker afresh
    // once commandStep is 0 again.
    shownOrderType = 0;
    switchToCommandCamera();
    // Comes last because endCommand, run while the step was being set up, allowed the cursor
    // again.
    forbidCursor();
}

void ShipHud::switchToCommandCamera()
{
    if (cursorMode == 10)
        return;
    // The controller clears the HUD's group while it takes the new one, hence the copy.
    if (controller)
        controller->takeTurretGroup(std::vector<Turret*>(turretGroup), false);
    setTurretOrbitCursor();
}

// ---- Building a marker ---------------------------------------------------------------------------------

void ShipHud::ensureCommandNode()
{
    if (commandNode)
        return;
    // The node starts under the ship's node, so a marker follows the ship until
    // reparentCommandNode moves it. Needs a ship. Ogre wants scene node names to be unique, so the
    // old node has to be destroyed before this name is used again.
    commandNode = ship->getSceneNode()->createChildSceneNode("commandNode");
}

void ShipHud::setCommandMarkerMesh(const std::string& meshName)
{
    // The old entity goes first, so a failed load leaves commandMarker null. The node stays
    // usable: the step can still be moved, read out and confirmed, only without a mesh.
    destroyCommandMarker();
    if (!canLoadMesh(meshName))
    {
        logMessage("Command marker: the mesh \"" + meshName + "\" could not be loaded");
        return;
    }
    try
    {
        commandMarker = sceneManager->createEntity(meshName);
    }
    catch (const Ogre::Exception& error)
    {
        logMessage("Command marker: the mesh \"" + meshName + "\" could not be loaded: " + error.getDescription());
        return;
    }
    commandMarker->setCastShadows(false);
    commandNode->attachObject(commandMarker);
    setUnpickable(commandMarker);
}

void ShipHud::reparentCommandNode(Ogre::SceneNode* parent)
{
    // Ogre refuses to add a node that still has a parent, so it is removed from the old one first.
    // The local transform is kept as it is and now counts in the new parent's space, which is why
    // callers set the position afterwards.
    Ogre::SceneNode* current = commandNode->getParentSceneNode();
    if (current == parent)
        return;
    if (current)
        current->removeChild(commandNode);
    parent->addChild(commandNode);
}

// Puts the local transform back to neutral, so callers apply scale, position and orientation after
// this, not before.
void ShipHud::resetCommandNode()
{
    commandNode->setScale(Ogre::Vector3::UNIT_SCALE);
    commandNode->setPosition(Ogre::Vector3::ZERO);
    commandNode->setOrientation(Ogre::Quaternion::IDENTITY);
    commandNode->setInheritOrientation(true);
}

void ShipHud::buildCommandMarker(const std::string& meshName, Ogre::SceneNode* parent)
{
    ensureCommandNode();
    setCommandMarkerMesh(meshName);
    reparentCommandNode(parent);
    resetCommandNode();
}

void ShipHud::setCommandMarkerMaterial(const std::string& material)
{
    if (commandMarker)
        commandMarker->setMaterialName(material);
}

void ShipHud::createGoToMarker()
{
    buildCommandMarker(kGoToMesh, ship->getSceneNode());
    // Negative puts the marker ahead of the ship, a quarter radius beyond its bounding radius: a
    // radius of 40 gives -50.
    goToDistance = ship->getRadius() * -1.25f;
    commandNode->setScale(kGoToScale);
    ensureCommandLine();
}

void ShipHud::createThrustMarker()
{
    endCommand();
    buildCommandMarker(shipMeshName(ship), ship->getSceneNode());
    setCommandMarkerMaterial(kWireframeCyan);
    ensureCommandLine();
}

void ShipHud::createTurnMarker()
{
    endCommand();
    buildCommandMarker(kTurnMesh, ship->getSceneNode());
    const float r = ship->getRadius();
    // The ring grows with the ship while its height stays fixed: a radius of 40 gives a scale of
    // 54, 3, 54.
    commandNode->setScale(r * kTurnMarkerWidth, kTurnMarkerHeight, r * kTurnMarkerWidth);
}

void ShipHud::createNeutralMarker()
{
    ensureCommandNode();
    setCommandMarkerMesh(shipMeshName(ship));
    setCommandMarkerMaterial(kWireframeGreen);
    // Under the root node local and world coordinates agree, so the ship's world pose can be
    // copied straight in. The marker then no longer inherits the ship's pitch and roll, which
    // updateNeutralMarker depends on.
    reparentCommandNode(sceneManager->getRootSceneNode());
    resetCommandNode();
    commandNode->setPosition(ship->getPosition());
    commandNode->setOrientation(ship->getOrientation());
}

// The line object is kept from one marker to the next. clearCommandLine only empties and detaches
// it, so here it is created once and attached again when needed.
void ShipHud::ensureCommandLine()
{
    if (!commandLine)
    {
        commandLine = sceneManager->createManualObject();
        setUnpickable(commandLine);
    }
    if (!commandLine->getParentSceneNode())
        sceneManager->getRootSceneNode()->attachObject(commandLine);
}

// ---- Step updates --------------------------------------------------------------------------------------

void ShipHud::updateCommandStep()
{
    switch (commandStep)
    {
    case 0:
        showCurrentOrder();
        break;
    case 1:
        updateGoToCommand();
        break;
    case 2:
        updateThrustCommand();
        break;
    case 3:
        updateTurnCommand();
        break;
    default:
        break;
    }
}

// Gives the yaw node's orientation relative to its own parent, or no rotation when there is no
// camera, so the marker then points straight ahead.
Ogre::Quaternion ShipHud::commandCameraYaw() const
{
    if (!shipCam || !shipCam->getYawNode())
        return Ogre::Quaternion::IDENTITY;
    return shipCam->getYawNode()->getOrientation();
}

void ShipHud::updateGoToCommand()
{
    if (!commandNode || !ship)
        return;
    const Ogre::Quaternion yawOrientation = commandCameraYaw();
    // The heading is set from zero each frame; adding the yaw to the last orientation would make
    // the marker spin.
    commandNode->setOrientation(Ogre::Quaternion::IDENTITY);
    commandNode->yaw(quaternionYaw(yawOrientation), Ogre::Node::TS_LOCAL);

    // The height the player set with Q and E stays; only the distance along the camera's heading follows it.
    const float height = commandNode->getPosition().y;
    commandNode->setPosition(Ogre::Vector3::ZERO);
    // The offset is turned by the camera's yaw and then raised. With goToDistance -50, a yaw of 90
    // degrees and a height of 10, (0, 0, -50) becomes (-50, 0, 0) and the marker ends at (-50, 10,
    // 0) in the ship's axes.
    commandNode->translate(yawOrientation * Ogre::Vector3(0.0f, 0.0f, goToDistance), Ogre::Node::TS_PARENT);
    commandNode->translate(Ogre::Vector3(0.0f, height, 0.0f), Ogre::Node::TS_PARENT);

    drawCommandLine(kStepLineMaterial);
    showDistanceReadout();
}

void ShipHud::updateThrustCommand()
{
    if (!commandNode || !ship)
        return;
    drawCommandLine(kStepLineMaterial);
    showDistanceReadout();
}

void ShipHud::updateTurnCommand()
{
    if (!commandNode)
        return;
    const Ogre::Radian angle = quaternionYaw(commandCameraYaw());
    commandNode->setOrientation(Ogre::Quaternion::IDENTITY);
    commandNode->yaw(angle, Ogre::Node::TS_LOCAL);
    if (world)
    {
        // The angle read back from the camera's quaternion carries float noise that rounding up would show
        // (a yaw of 30 degrees read as 30.01); noise below a thousandth of a degree is dropped first.
        const float degrees = std::round(std::fabs(angle.valueDegrees()) * 1000.0f) / 1000.0f;
        world->showMessage("Turning: " + formatReal(ceilHundredths(degrees)) + " degrees...", kReadoutSeconds);
    }
}

void ShipHud::showDistanceReadout()
{
    if (!world)
        return;
    // Measured in world space, since the marker's own position is relative to its parent.
    const float distance = worldPositionOf(commandNode).distance(ship->getPosition());
    world->showMessage("Distance: " + formatReal(ceilHundredths(distance)) + "...", kReadoutSeconds);
}

void ShipHud::drawCommandLine(const std::string& material)
{
    if (!commandLine || !commandNode || !ship)
        return;
    // The line is rebuilt from nothing at each call because both ends can move. It hangs on the
    // root node, so its points are given in world coordinates.
    commandLine->clear();
    commandLine->begin(material, Ogre::RenderOperation::OT_LINE_STRIP,
                       Ogre::ResourceGroupManager::DEFAULT_RESOURCE_GROUP_NAME);
    commandLine->position(ship->getPosition());
    commandLine->position(worldPositionOf(commandNode));
    commandLine->end();
}

// ---- Confirming ----------------------------------------------------------------------------------------

Ogre::Vector3 ShipHud::commandMarkerPosition() const
{
    return commandNode ? worldPositionOf(commandNode) : ship->getPosition();
}

void ShipHud::confirmCommand()
{
    switch (commandStep)
    {
    case 1:
        confirmGoToCommand();
        break;
    case 2:
        confirmThrustCommand();
        break;
    case 3:
        confirmTurnCommand();
        break;
    default:
        break;
    }
}

void ShipHud::confirmGoToCommand()
{
    // The marker's position has to be read before endCommand, which destroys the node. The order
    // is a route of a single point.
    if (ship && commandNode)
        ship->goToPositions({commandMarkerPosition()}, true, true);
    endCommand();
}

void ShipHud::confirmThrustCommand()
{
    if (ship && commandNode)
        ship->thrustToPosition(commandMarkerPosition(), true, true);
    endCommand();
}

void ShipHud::confirmTurnCommand()
{
    if (ship && commandNode)
    {
        // The marker sits at the ship's origin, so its heading is turned into a point 1000 units
        // along its negative Z. For an unrotated ship at the origin and a yaw of 90 degrees that
        // is (-1000, 0, 0).
        const Ogre::Vector3 point = commandMarkerPosition() + worldOrientationOf(commandNode) *
                                                                  Ogre::Vector3(0.0f, 0.0f, -kTurnPointDistance);
        ship->turnToPosition(point, true, true);
    }
    endCommand();
}

void ShipHud::commandReturnToNeutral()
{
    if (ship)
        ship->returnToNeutral(true, true);
    endCommand();
    shownOrderType = 0;
}

// ---- The current order ---------------------------------------------------------------------------------

bool ShipHud::orderHasMarker(int type) const
{
    switch (type)
    {
    case AI_NODE_TURN_TO_POSITION:
    case AI_NODE_THRUST_TO_POSITION:
    case AI_NODE_RETURN_TO_NEUTRAL:
        return true;
    case AI_NODE_GO_TO_POSITION:
    case AI_NODE_GO_TO_POSITIONS:
        // buildOrderMarker takes the first route point, so an empty route must not count as having
        // a marker. Once the route has a point, showCurrentOrder sees a missing node and builds
        // the marker then.
        return !ship->getRoute().empty();
    default:
        return false;
    }
}

void ShipHud::showCurrentOrder()
{
    if (!ship)
        return;
    if (!ship->isAIActive())
    {
        // Clears the markers without endCommand, so the cursor is not touched on every idle frame.
        // shownOrderType is kept; if the same order becomes active again, the missing node
        // triggers the rebuild.
        clearCommandMarkers();
        return;
    }
    // An order without a marker is built once: building again every frame would end the (empty) step and
    // wake the cursor every frame.
    const int type = ship->getCurrentOrderType();
    if (type != shownOrderType || (!commandNode && orderHasMarker(type)))
        buildOrderMarker(type);
    if (!commandNode)
        return;

    switch (shownOrderType)
    {
    case AI_NODE_TURN_TO_POSITION:
        commandNode->lookAt(ship->getTurnToPosition(), Ogre::Node::TS_WORLD, Ogre::Vector3::NEGATIVE_UNIT_Z);
        break;
    case AI_NODE_GO_TO_POSITION:
    case AI_NODE_GO_TO_POSITIONS:
        drawCommandLine(kOrderLineMaterial);
        // Local positive Z faces the ship, as it does during the step, where the marker lies along
        // its own negative Z.
        commandNode->lookAt(ship->getPosition(), Ogre::Node::TS_WORLD, Ogre::Vector3::UNIT_Z);
        break;
    case AI_NODE_THRUST_TO_POSITION:
        // This marker hangs under the root, so the ship's turning has to be copied to it on each
        // update.
        commandNode->setOrientation(ship->getOrientation());
        drawCommandLine(kOrderLineMaterial);
        break;
    case AI_NODE_RETURN_TO_NEUTRAL:
        updateNeutralMarker();
        break;
    default:
        break;
    }
}

void ShipHud::buildOrderMarker(int type)
{
    endCommand();
    // Recorded before the early return, so an order without a marker also counts as handled. The
    // create methods may call endCommand again, but that leaves this field alone.
    shownOrderType = type;
    if (!orderHasMarker(type))
        return;
    Ogre::SceneNode* root = sceneManager->getRootSceneNode();
    switch (type)
    {
    case AI_NODE_TURN_TO_POSITION:
        createTurnMarker();
        setCommandMarkerMaterial(kExecutingMaterial);
        break;
    case AI_NODE_GO_TO_POSITION:
    case AI_NODE_GO_TO_POSITIONS:
        createGoToMarker();
        reparentCommandNode(root);
        // Set after the move to the root node, so the route point is taken as a world position and
        // the marker stays there while the ship flies.
        commandNode->setPosition(ship->getRoute().front());
        setCommandMarkerMaterial(kExecutingMaterial);
        break;
    case AI_NODE_THRUST_TO_POSITION:
        createThrustMarker();
        reparentCommandNode(root);
        commandNode->setPosition(ship->getThrustToPosition());
        setCommandMarkerMaterial(kWireframeGreen);
        break;
    case AI_NODE_RETURN_TO_NEUTRAL:
        createNeutralMarker();
        break;
    default:
        break;
    }
}

void ShipHud::updateNeutralMarker()
{
    const Ogre::Quaternion orientation = ship->getOrientation();
    commandNode->setPosition(ship->getPosition());
    commandNode->setOrientation(orientation);
    // Local turns apply on top of the current orientation, so roll is taken off before pitch;
    // rotations do not commute, and swapping these lines would give another result. The marker
    // shows the ship levelled on its present heading.
    commandNode->roll(-quaternionRoll(orientation), Ogre::Node::TS_LOCAL);
    commandNode->pitch(-quaternionPitch(orientation), Ogre::Node::TS_LOCAL);
}

// ---- Removal -------------------------------------------------------------------------------------------

void ShipHud::endCommand()
{
    clearCommandMarkers();
    commandStep = 0;
    allowCursor();
}

void ShipHud::clearCommandMarkers()
{
    destroyCommandNode();
    destroyCommandMarker();
    clearCommandLine();
}

void ShipHud::destroyCommandNode()
{
    if (!commandNode)
        return;
    // Detaching first keeps the entity apart from the node's destruction; destroyCommandMarker
    // frees it separately.
    commandNode->detachAllObjects();
    if (Ogre::SceneNode* parent = commandNode->getParentSceneNode())
        parent->removeChild(commandNode);
    sceneManager->destroySceneNode(commandNode);
    // Other methods test this pointer to learn whether a marker exists, so it must not outlive the
    // node.
    commandNode = nullptr;
}

void ShipHud::destroyCommandMarker()
{
    if (!commandMarker)
        return;
    sceneManager->destroyEntity(commandMarker);
    commandMarker = nullptr;
}

void ShipHud::clearCommandLine()
{
    if (!commandLine)
        return;
    commandLine->clear();
    if (commandLine->getParentSceneNode())
        commandLine->detachFromParent();
}

// Frees the line object for good, unlike clearCommandLine; ensureCommandLine would create a new
// one if a marker needed it again.
void ShipHud::destroyCommandLine()
{
    if (!commandLine)
        return;
    sceneManager->destroyManualObject(commandLine);
    commandLine = nullptr;
}
