/*
 * Builds and drives what the battle editor shows for each placed object: entity, scene node,
 * selection marker, link line and automatic heading. Constructors choose a material and mesh, then
 * createEntity makes the scene parts and registers the collision body. EditorCollisionWorld sets
 * and clears the too-close marks, and update uses them to drift overlapping objects apart while a
 * timer re-aims them. Derived classes override painting, selection, facing and links, and mostly
 * call back into Object for the shared state. The material has to be chosen before createEntity,
 * because that paints at once.
 */
#include "frontend/EditorObject.h"

#include <OgreBillboard.h>
#include <OgreBillboardSet.h>
#include <OgreCamera.h>
#include <OgreEntity.h>
#include <OgreLight.h>
#include <OgreManualObject.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>

#include "app/OgreFramework.h"
#include "common/GuiFunctions.h"
#include "common/Log.h"
#include "common/MathFunctions.h"
#include "common/Meshes.h"
#include "common/SceneQueries.h"
#include "data/AsteroidBaseDefinition.h"
#include "data/AsteroidDefinition.h"
#include "data/DefinitionManager.h"
#include "data/GateDefinition.h"
#include "data/PlanetDefinition.h"
#include "data/ShipDefinition.h"
#include "data/StationDefinition.h"
#include "data/SunDefinition.h"
#include "frontend/EditorCollisionWorld.h"
#include "world/PhysicalObject.h"

namespace {

const char* const TOO_CLOSE_MATERIAL = "Tactical/SolidWireframeRed";
const char* const FALLBACK_MESH = "unitCube.mesh";
// Seconds between automatic re-aims; resetFacing restarts the countdown.
const float FACING_PERIOD = 1.0f;
const float DRIFT_SPEED = 20.0f;      // units per second while moving apart
const float MOUSE_MOVE_SPEED = 10.0f; // units per mouse unit and second
const float MOUSE_TURN_SPEED = 30.0f; // degrees per mouse unit and second

// Without a DefinitionManager a plain material name is returned, so objects can still be painted.
std::string factionTacticalMaterial(int faction)
{
    const DefinitionManager* definitions = DefinitionManager::getSingletonPtr();
    return definitions ? definitions->getFactionTacticalMaterial(faction) : std::string("BASEWHITE");
}

// Screen position of a world point: the set of markers is drawn with identity projection and view.
Ogre::Vector3 screenPoint(const Ogre::Matrix4& viewProjection, const Ogre::Vector3& point)
{
    // Ogre divides by w in this product, so x and y come out in the -1 to 1 screen range: clip
    // values x 2, y 1, w 4 give 0.5 and 0.25. The depth is fixed because only the place on screen
    // matters.
    const Ogre::Vector3 projected = viewProjection * point;
    return Ogre::Vector3(projected.x, projected.y, 0.5f);
}

// The green (same side) or red line from one object to what it is linked to, made on first use.
void drawLinkLine(Ogre::SceneManager* sceneManager, Ogre::ManualObject*& line, const Object& from, const Object& to)
{
    if (!line)
    {
        line = sceneManager->createManualObject();
        sceneManager->getRootSceneNode()->attachObject(line);
        setUnpickable(line);
        line->setDynamic(true);
        line->setVisible(true);
    }
    // Rebuilt on each call, since either end may have moved or changed sides since the last one.
    line->clear();
    line->begin(from.faction == to.faction ? "Tactical/Green" : "Tactical/Red",
                Ogre::RenderOperation::OT_LINE_STRIP);
    line->position(from.getPosition());
    line->position(to.getPosition());
    line->end();
}

// The caller's pointer is nulled through the reference, so repeated calls do nothing and the next
// draw makes a new line.
void destroyLinkLine(Ogre::SceneManager* sceneManager, Ogre::ManualObject*& line)
{
    if (!line)
        return;
    if (line->isAttached())
        line->detachFromParent();
    sceneManager->destroyManualObject(line);
    line = nullptr;
}

} // namespace

Object* editorObjectOf(const Ogre::MovableObject* movable)
{
    if (!movable)
        return nullptr;
    const Ogre::Any& value = movable->getUserObjectBindings().getUserAny();
    // The type is checked first because any_cast throws on a mismatch, and movables not made by
    // createEntity may carry no value or another type.
    if (value.type() != typeid(Object*))
        return nullptr;
    return Ogre::any_cast<Object*>(value);
}

// --- Object -------------------------------------------------------------------------------------------

Object::Object(EditorObjectOwner* owner, int typeCode)
    : sceneManager(owner->getSceneManager()), collisionWorld(owner->getCollisionWorld()), editor(owner),
      typeCode(typeCode)
{
}

// The body leaves the collision world before the node is destroyed, because the collision update
// reads the node of every registered object. The marker is taken out separately, since its
// billboard set is shared and outlives the object.
Object::~Object()
{
    if (marker && markerSet)
        markerSet->removeBillboard(marker);
    marker = nullptr;
    if (collisionWorld)
        collisionWorld->removeObject(this);
    destroyNodeAndEntity(sceneManager, node, entity);
    node = nullptr;
    entity = nullptr;
}

void Object::select() { showSelected(); }

void Object::showSelected()
{
    // A second call would create another billboard and lose the pointer to the first, which could
    // then not be removed.
    if (selected)
        return;
    // The set is looked up once and kept; setFaction nulls it to force a new lookup.
    if (!markerSet)
        markerSet = editor->markerSetForFaction(faction);
    // The zero position is a placeholder until updateMarker projects the node. With no set the
    // object still counts as selected, just without a marker.
    if (markerSet)
        marker = markerSet->createBillboard(Ogre::Vector3::ZERO, Ogre::ColourValue(1.0f, 1.0f, 1.0f, 1.0f));
    selected = true;
}

void Object::deselect() { hideSelected(); }

void Object::hideSelected()
{
    if (!selected)
        return;
    if (marker && markerSet)
        markerSet->removeBillboard(marker);
    marker = nullptr;
    selected = false;
}

void Object::updateMarker(const Ogre::Camera*, const Ogre::Matrix4& viewProjection)
{
    if (selected && marker && node)
        marker->setPosition(screenPoint(viewProjection, node->getPosition()));
}

void Object::update(float seconds)
{
    // The drift runs along local +Z, opposite to the -Z heading that pointNodeAt sets, so an
    // object facing the centre backs away from it. A frame of 0.05 s moves it 20 * 0.05 = 1 unit.
    if (movingApart && node)
        node->translate(node->getOrientation() * Ogre::Vector3(0.0f, 0.0f, DRIFT_SPEED) * seconds,
                        Ogre::Node::TS_PARENT);
    // With 0.25 s frames and a full timer, four frames bring it to 0 and the fifth re-aims.
    if (facingTimer <= 0.0f)
        resetFacing();
    else
        facingTimer -= seconds;
}

void Object::resetFacing()
{
    // Restarted before the early return, so objects that don't turn are also looked at just once a
    // period.
    facingTimer = FACING_PERIOD;
    // Asteroids keep whatever turn they were given.
    if (!node || !facingEnabled || typeCode == EditorType::Asteroid)
        return;
    pointNodeAt(Ogre::Vector3::ZERO, false);
    levelNode(false);
}

void Object::pointNodeAt(const Ogre::Vector3& point, bool backwards)
{
    Ogre::Vector3 direction = point - node->_getDerivedPosition();
    if (direction.isZeroLength())
        return; // standing on the point: any heading is as good, keep the one it has
    // Reversing the direction turns the object's back to the point instead of its front.
    if (backwards)
        direction = -direction;
    node->setDirection(direction, Ogre::Node::TS_WORLD, Ogre::Vector3::NEGATIVE_UNIT_Z);
}

// Removes roll, and pitch too unless keepPitch is set. From yaw 90, pitch 20 and roll 5 degrees it
// leaves yaw 90 alone, or yaw 90 with pitch 20. Yaw is multiplied before pitch to match the order
// of the decomposition.
void Object::levelNode(bool keepPitch)
{
    Ogre::Radian turnYaw, turnPitch, turnRoll;
    quaternionToEulerYXZ(node->getOrientation(), turnYaw, turnPitch, turnRoll);
    Ogre::Quaternion orientation(turnYaw, Ogre::Vector3::UNIT_Y);
    if (keepPitch)
        orientation = orientation * Ogre::Quaternion(turnPitch, Ogre::Vector3::UNIT_X);
    node->setOrientation(orientation);
}

// The first mark after a clear wins. If an object is the first of one pair and later the second of
// another in the same pass, it stays still, because the later call returns before it can change
// movingApart.
void Object::markTooClose(bool moveApart, Object*)
{
    if (!placementOk)
        return;
    placementOk = false;
    movingApart = moveApart;
    if (entity)
        entity->setMaterialName(TOO_CLOSE_MATERIAL);
}

void Object::clearTooClose()
{
    // Called for every object on each collision update, so unmarked ones return before the cost of
    // repainting.
    if (placementOk)
        return;
    placementOk = true;
    movingApart = false;
    // paint is virtual, so the derived class decides which look replaces the warning material.
    paint();
}

void Object::paint()
{
    if (entity)
        entity->setMaterialName(materialName);
}

// Call once, from a constructor, with materialName already set. The paint call then reaches only
// the version of the class being constructed, so whatever that version reads must be initialised
// by then.
void Object::createEntity(const std::string& meshName)
{
    entity = sceneManager->createEntity(meshName);
    paint();
    node = sceneManager->getRootSceneNode()->createChildSceneNode(entity->getName(), Ogre::Vector3(0.0f, 0.0f, 50.0f),
                                                                  Ogre::Quaternion::IDENTITY);
    // Here this has the type Object* even for derived objects, which is the exact type
    // editorObjectOf tests for. The node gets the type code instead.
    entity->getUserObjectBindings().setUserAny(Ogre::Any(this));
    node->attachObject(entity);
    node->getUserObjectBindings().setUserAny(Ogre::Any(typeCode));
    // Comes last, because addObject needs both the entity and the node.
    if (collisionWorld)
        collisionWorld->addObject(this);
}

void Object::setFaction(int factionId)
{
    faction = factionId;
    materialName = factionTacticalMaterial(faction);
    paint();
    if (selected)
    {
        // The marker belongs to the old side's set: take it out and show it in the new one.
        deselect();
        // Cleared only after deselect, which needs the old set to remove the marker; select then
        // fetches the new side's set and applies its highlight over the fresh paint.
        markerSet = nullptr;
        select();
    }
}

void Object::setPosition(const Ogre::Vector3& position)
{
    // The collision body isn't touched here; it follows at the next collision update.
    if (node)
        node->setPosition(position);
}

void Object::clearLink() {}

void Object::fillDescription() { descriptionLines.assign(1, "Object"); }

const std::vector<std::string>& Object::getDescription()
{
    // The lines are rebuilt on each call, so the returned reference shows the latest text and a
    // later call overwrites it.
    fillDescription();
    return descriptionLines;
}

Ogre::Vector3 Object::getPosition() const { return node ? node->getPosition() : Ogre::Vector3::ZERO; }

void Object::moveByMouse(float mx, float my, float seconds, const Ogre::Quaternion& cameraYaw, bool vertical)
{
    if (!node)
        return;
    // Vertical mode uses only my, with its sign turned; otherwise mx and my move the object in the
    // ground plane, rotated by the camera's yaw. With mx 2 over 0.1 s the step is 2 * 10 * 0.1 = 2
    // units.
    const Ogre::Vector3 step = vertical ? Ogre::Vector3(0.0f, -my, 0.0f) : Ogre::Vector3(mx, 0.0f, my);
    node->translate(cameraYaw * step * MOUSE_MOVE_SPEED * seconds, Ogre::Node::TS_PARENT);
    // An object turned by hand keeps its turn when it is moved: its facing stays off.
    resetFacing();
    // Drops the red mark at once; the next collision pass sets it again if the object still
    // overlaps.
    clearTooClose();
}

void Object::rotateByMouse(float mx, float seconds)
{
    if (!node)
        return;
    // With mx 4 over 0.05 s this turns 4 * 0.05 * 30 = 6 degrees.
    node->yaw(Ogre::Degree(mx * seconds * MOUSE_TURN_SPEED), Ogre::Node::TS_LOCAL);
    clearTooClose();
    // Without this the next timed resetFacing would undo the turn.
    facingEnabled = false;
}

// --- Light_Object -------------------------------------------------------------------------------------

Light_Object::Light_Object(EditorObjectOwner* owner) : Object(owner, EditorType::Sun)
{
    name = "Sun";
    materialName = "InstantAction/LightYellow";
    createEntity("lightObject.mesh");
    node->setPosition(Ogre::Vector3::ZERO);
    // The name is derived from the entity's, so each light object gets its own; attached to the
    // node, the light moves along with it.
    light = sceneManager->createLight(entity->getName() + " light");
    light->setType(Ogre::Light::LT_POINT);
    light->setDiffuseColour(Ogre::ColourValue(1.0f, 1.0f, 1.0f));
    light->setSpecularColour(Ogre::ColourValue(1.0f, 1.0f, 1.0f));
    node->attachObject(light);
}

// The light is detached and destroyed here, while the node it hangs on still exists; the base
// destructor then removes the node.
Light_Object::~Light_Object()
{
    if (light)
    {
        if (light->isAttached())
            light->detachFromParent();
        sceneManager->destroyLight(light);
        light = nullptr;
    }
}

void Light_Object::select()
{
    // Selection shows as a larger node instead of a marker, and the selected flag stays unset. The
    // collision hull keeps its size.
    if (node)
        node->setScale(1.2f, 1.2f, 1.2f);
}

void Light_Object::deselect()
{
    if (node)
        node->setScale(1.0f, 1.0f, 1.0f);
}

void Light_Object::fillDescription() { descriptionLines.assign(1, "Light Object"); }

// --- SunKeep_Object -----------------------------------------------------------------------------------

SunKeep_Object::SunKeep_Object(EditorObjectOwner* owner) : Object(owner, EditorType::SunKeep)
{
    createEntity("ring-station.mesh");
}

// Contact with a sun returns without recording anything, so a later contact in the same pass can
// still mark the keep. A null other counts as a fault. Light_Object carries the Sun type code too,
// so it is tolerated likewise.
void SunKeep_Object::markTooClose(bool, Object* other)
{
    // The keep stands inside its sun by design; anything else overlapping it is a fault, but it never drifts.
    if (!placementOk || (other && other->typeCode == EditorType::Sun))
        return;
    placementOk = false;
    if (entity)
        entity->setMaterialName(TOO_CLOSE_MATERIAL);
}

void SunKeep_Object::fillDescription() { descriptionLines.assign(1, "Sun Keep"); }

// --- InstantPhysicalObject ----------------------------------------------------------------------------

InstantPhysicalObject::InstantPhysicalObject(EditorObjectOwner* owner, const ObjectDefinition* definition,
                                             int typeCode)
    : Object(owner, typeCode), definition(definition)
{
    definitionId = definition->id;
    objectID = definition->objectID;
    faction = definition->faction;
    // Needs the faction from the line above and must precede createEntity, which paints with it
    // when no livery applies.
    materialName = factionTacticalMaterial(faction);
    // A copy, so that falling back to another mesh leaves the shared definition unchanged.
    std::string mesh = definition->meshName;
    if (!canLoadMesh(mesh))
    {
        logDataWarning(definition->sourceFile, "the mesh \"" + mesh + "\" of \"" + definition->objectID +
                                                   "\" cannot be loaded; the editor shows \"" + FALLBACK_MESH + "\"");
        mesh = FALLBACK_MESH;
    }
    createEntity(mesh);
}

void InstantPhysicalObject::showSelected()
{
    // Read before the base call sets the flag, so the highlight is applied only when the object
    // becomes selected.
    const bool wasSelected = selected;
    Object::showSelected();
    if (!wasSelected && entity)
    {
        const DefinitionManager* definitions = DefinitionManager::getSingletonPtr();
        if (definitions)
            entity->setMaterialName(definitions->getFactionSelectedMaterial(faction));
    }
}

void InstantPhysicalObject::hideSelected()
{
    const bool wasSelected = selected;
    Object::hideSelected();
    // Repaints rather than restoring a saved name, because a livery isn't described by
    // materialName alone.
    if (wasSelected)
        paint();
}

void InstantPhysicalObject::paint()
{
    // Ships, stations and bases are laid out as they will fly, in their side's livery; the rest, and every
    // object with the bare-bones option on, keep the side's flat map colour.
    const bool wearsLivery =
        typeCode == EditorType::Ship || typeCode == EditorType::Station || typeCode == EditorType::AsteroidBase;
    // No framework counts as the bare-bones option being off; no definitions means the flat
    // colour, since the livery needs the faction's data.
    const OgreFramework* framework = OgreFramework::getSingletonPtr();
    const DefinitionManager* definitions = DefinitionManager::getSingletonPtr();
    if (entity && wearsLivery && definitions && !(framework && framework->bareBones))
        applyModelMaterial(entity, false, nullptr, definition->materialName, definitions->getFaction(faction));
    else
        Object::paint();
}

void InstantPhysicalObject::fillDescription() { descriptionLines.assign(1, definition->displayName); }

Sun_Object::Sun_Object(EditorObjectOwner* owner, const SunDefinition* sunDefinition)
    : InstantPhysicalObject(owner, sunDefinition, EditorType::Sun), sunDefinition(sunDefinition)
{
    const float scale = sunDefinition->scale;
    node->setScale(scale, scale, scale);
    // The base constructor registered the hull at 1.2 times the mesh. The body transform carries
    // no scale, so the hull has to be resized along with the node: a scale of 3 gives a hull of
    // exactly 3 times the mesh, without the extra room.
    if (collisionWorld)
        collisionWorld->setScale(this, scale);
}

Planet_Object::Planet_Object(EditorObjectOwner* owner, const PlanetDefinition* planetDefinition)
    : InstantPhysicalObject(owner, planetDefinition, EditorType::Planet), planetDefinition(planetDefinition)
{
    const float scale = planetDefinition->scale;
    node->setScale(scale, scale, scale);
    // As for suns, the node's scale changes only what is drawn, and the hull is resized to match.
    if (collisionWorld)
        collisionWorld->setScale(this, scale);
}

AsteroidBase_Object::AsteroidBase_Object(EditorObjectOwner* owner, const AsteroidBaseDefinition* definition)
    : InstantPhysicalObject(owner, definition, EditorType::AsteroidBase)
{
}

Gate_Object::Gate_Object(EditorObjectOwner* owner, const GateDefinition* definition)
    : InstantPhysicalObject(owner, definition, EditorType::Gate)
{
}

Asteroid_Object::Asteroid_Object(EditorObjectOwner* owner, const AsteroidDefinition* definition)
    : InstantPhysicalObject(owner, definition, EditorType::Asteroid)
{
}

// --- Station_Object -----------------------------------------------------------------------------------

Station_Object::Station_Object(EditorObjectOwner* owner, const StationDefinition* definition)
    : InstantPhysicalObject(owner, definition, EditorType::Station)
{
}

// The line hangs on the root node, not on the station's own, so the base destructor would leave it
// behind.
Station_Object::~Station_Object() { destroyLinkLine(sceneManager, linkLine); }

void Station_Object::deselect()
{
    hideSelected();
    // update draws the line only while selected, so it must be removed here or it would stay in
    // the scene.
    destroyLinkLine(sceneManager, linkLine);
}

void Station_Object::update(float seconds)
{
    // Runs first so that the line starts from the position after any drift.
    Object::update(seconds);
    if (selected && parent)
        drawLinkLine(sceneManager, linkLine, *this, *parent);
}

void Station_Object::resetFacing()
{
    facingTimer = FACING_PERIOD;
    if (!node || !facingEnabled)
        return;
    // A linked station turns its back to its parent: with the parent at the origin and the station
    // at x 100, it faces +X. Without a parent it faces the centre of the map.
    if (parent)
        pointNodeAt(parent->getPosition(), true);
    else
        pointNodeAt(Ogre::Vector3::ZERO, false);
    levelNode(false);
}

void Station_Object::clearLink()
{
    // The link is a plain pointer that update and resetFacing follow, so it must be cleared before
    // the parent is deleted. The heading changes only at the next re-aim.
    parent = nullptr;
    destroyLinkLine(sceneManager, linkLine);
}

// --- Ship_Object --------------------------------------------------------------------------------------

Ship_Object::Ship_Object(EditorObjectOwner* owner, const ShipDefinition* definition)
    : InstantPhysicalObject(owner, definition, EditorType::Ship)
{
}

// The player marker has its own node under the root, so it must be removed here as well as the
// line. The base destructor asks for the body's removal again, which finds no record and does
// nothing.
Ship_Object::~Ship_Object()
{
    destroyLinkLine(sceneManager, linkLine);
    setPlayerShip(false);
    if (collisionWorld)
        collisionWorld->removeObject(this);
}

void Ship_Object::deselect()
{
    hideSelected();
    destroyLinkLine(sceneManager, linkLine);
}

void Ship_Object::updateMarker(const Ogre::Camera* camera, const Ogre::Matrix4& viewProjection)
{
    Object::updateMarker(camera, viewProjection);
    if (!playerMarkerNode || !node)
        return;
    // A point behind the camera would also project to screen coordinates, so visibility is tested
    // on the ship's bounds first. Without a camera the marker is hidden.
    if (camera && camera->isVisible(node->_getWorldAABB()))
    {
        playerMarkerNode->setVisible(true);
        playerMarkerNode->setPosition(screenPoint(viewProjection, node->getPosition()));
    }
    else
        playerMarkerNode->setVisible(false);
}

void Ship_Object::update(float seconds)
{
    Object::update(seconds);
    if (selected && target)
        drawLinkLine(sceneManager, linkLine, *this, *target);
}

void Ship_Object::resetFacing()
{
    facingTimer = FACING_PERIOD;
    if (!node || !facingEnabled)
        return;
    // Aims at the target when there is one, else at the centre of the map.
    pointNodeAt(target ? target->getPosition() : Ogre::Vector3::ZERO, false);
    // Pitch is kept, unlike for stations, so a ship can aim up or down: a target 100 ahead and 100
    // above leaves it pitched 45 degrees.
    levelNode(true);
}

void Ship_Object::clearLink()
{
    // As with a station's parent, this must happen before the target is deleted, because update
    // and resetFacing read its position.
    target = nullptr;
    destroyLinkLine(sceneManager, linkLine);
}

void Ship_Object::setPlayerShip(bool playerShip)
{
    // Stored even when no marker can be made, so the flag doesn't depend on the scene.
    bPlayerShip = playerShip;
    if (playerShip)
    {
        // Repeated calls keep the existing marker instead of creating a second one under the same
        // name.
        if (playerMarker || !node)
            return;
        const std::string markerName = node->getName() + "player marker box";
        playerMarker = createScreenQuad(sceneManager, markerName, "Tactical/PlayerShipMarker");
        makeScreenOverlay(playerMarker);
        playerMarkerNode = sceneManager->getRootSceneNode()->createChildSceneNode(markerName);
        playerMarkerNode->attachObject(playerMarker);
        playerMarkerNode->setScale(0.07f, 0.07f, 1.0f);
        playerMarkerNode->setVisible(true);
    }
    else if (playerMarker || playerMarkerNode)
    {
        destroyNodeAndManualObject(sceneManager, playerMarkerNode, playerMarker);
        // Both pointers are nulled so that updateMarker skips the marker and a later call with
        // true can build it again.
        playerMarkerNode = nullptr;
        playerMarker = nullptr;
    }
}
