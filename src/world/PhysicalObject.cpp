/*
 * Keeps one game object in step across the Ogre scene, the Bullet world and its own health,
 * faction and marker state. It is built in the order entity, node, body, because the node attaches
 * the entity and the choice of body depends on the mesh. Damage runs from takeDamage through
 * applyDamage and checkDeath to beginDeath, after which updateDeath counts down and onDestroyed
 * flags the object for removal. The timed steps read frameTime, so it must be set before they run.
 * Teardown clears the pointers it releases and can therefore be repeated.
 */
#include "world/PhysicalObject.h"

#include <ostream>

#include <btBulletDynamicsCommon.h>
#include <OgreBillboard.h>
#include <OgreBillboardSet.h>
#include <OgreEntity.h>
#include <OgreMatrix4.h>
#include <OgreMeshManager.h>
#include <OgreResourceGroupManager.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>
#include <rapidxml/rapidxml.hpp>

#include "common/Faction.h"
#include "common/KeywordTables.h"
#include "common/Livery.h"
#include "common/Log.h"
#include "common/Meshes.h"
#include "common/SceneQueries.h"
#include "common/XmlValues.h"
#include "data/ObjectDefinition.h"
#include "platform/MeshToPhysics.h"
#include "platform/Particles.h"
#include "world/PhysicsWorld.h"
#include "world/WorldManager.h"

namespace {
// Fraction of maxHealth below which a hit cannot leave a must-survive object: with a maximum of
// 200 the floor is 20.
constexpr float MUST_SURVIVE_FLOOR = 0.1f;
// Seconds between two looks at the damage effects, counted down with frameTime.
constexpr float EFFECT_CHECK_INTERVAL = 1.0f;
constexpr float EFFECT_OUT_FACTOR = 1.15f;
// Added to the projected y, which spans -1 to 1 over the view, so 0.15 lifts the marker by 7.5% of
// the view's height.
constexpr float OBJECTIVE_MARKER_RAISE = 0.15f;
} // namespace

// The world manager must not be null, as the initialisers call it at once; the definition may be.
// The virtual setFaction reached from here runs this class's version, since a subclass is not yet
// constructed, and it paints nothing because there is no entity yet.
PhysicalObject::PhysicalObject(WorldManager* worldManager, const std::string& name, const std::string& displayName,
                               const ObjectDefinition* definition, int objectType, int factionID)
    : PhysicsObject(PHYSICS_KIND_OBJECT), worldManager(worldManager),
      sceneManager(worldManager->getSceneManager()), physicsWorld(worldManager->getPhysicsWorld()),
      definition(definition), name(name), displayName(displayName), objectType(objectType)
{
    // The parameter hides the field of the same name, so the field needs the explicit this.
    if (this->displayName.empty() && definition)
        this->displayName = definition->displayName;
    setFactionById(factionID);
    gravityHop = definition && definition->bGravityHop;
}

// The world manager, the scene manager and any billboard set still showing a marker must outlive
// the object, because the teardown calls into them. The damage effects go before the visual, as
// their nodes are children of sceneNode.
PhysicalObject::~PhysicalObject()
{
    hideMarker();
    hideObjectiveMarker();
    destroyDamageEffects();
    destroyVisual();
}

// Leaves sceneNode, entity and rigidBody null, so a second call finds nothing to release.
void PhysicalObject::destroyVisual()
{
    removeBody();
    if (sceneNode)
    {
        // The entity is only unhooked here and outlives the node; it is destroyed separately
        // below.
        sceneNode->detachAllObjects();
        // After detachFromWorld the node has no parent, so the parent cannot be taken for granted.
        if (sceneNode->getParent())
            sceneNode->getParent()->removeChild(sceneNode);
        sceneManager->destroySceneNode(sceneNode);
        sceneNode = nullptr;
    }
    if (entity)
    {
        sceneManager->destroyEntity(entity);
        entity = nullptr;
    }
}

// --- Life cycle -------------------------------------------------------------------------------------

void PhysicalObject::takeDamage(float amount, PhysicalObject*, const Ogre::Vector3& hitPoint, const Ogre::Quaternion&,
                                PhysicalObject*)
{
    // A dying object takes no further damage, so beginDeath is not started again from here while
    // deathDelay runs.
    if (dead)
        return;
    applyDamage(amount, hitPoint);
    checkDeath();
}

// Has no test for death before or after, so a caller that comes here directly must call checkDeath
// itself if the hit may kill.
void PhysicalObject::applyDamage(float amount, const Ogre::Vector3& hitPoint)
{
    health -= amount;
    // Two separate flags for two readers: the effect check clears this one, while the next waits
    // for clearHitForTactical.
    hitSinceLastEffectCheck = true;
    hitForTactical = true;
    lastHitPoint = hitPoint;
    // The floor is applied after the subtraction, so one huge hit cannot pass it: with maxHealth
    // 200, health 30 and damage 500, health goes to -470 and then back to 20. For a positive
    // maxHealth the result is above zero, and checkDeath lets the object live.
    if (mustSurvive && MUST_SURVIVE_FLOOR * maxHealth > health)
        health = MUST_SURVIVE_FLOOR * maxHealth;
}

void PhysicalObject::checkDeath()
{
    // The comparison is strict: an object with 50 health that takes 50 damage stands at exactly 0
    // and lives on.
    if (health < 0.0f)
        beginDeath();
}

// Skips beginDeath and the delay, so the object is flagged for removal within this call.
void PhysicalObject::kill()
{
    onDestroyed();
    // Set here as well, so that it holds even where an override of onDestroyed does not set it.
    dead = true;
}

// Only marks the object; the rest of the death is left to updateDeath, which does nothing until
// this flag is set.
void PhysicalObject::beginDeath()
{
    dead = true;
}

void PhysicalObject::updateDeath()
{
    if (!dead)
        return;
    // With a delay of 2.0 and frames of 0.5 the fourth call reaches 0.0 and the fifth, at -0.5,
    // ends it. The default delay of 0 ends on the first call with a positive frame time. The delay
    // then stays negative, so each further call runs onDestroyed again, and overrides must bear
    // being repeated.
    deathDelay -= frameTime;
    if (deathDelay < 0.0f)
        onDestroyed();
}

// Raises flags and deletes nothing, so the functions that led here can go on using the object.
void PhysicalObject::onDestroyed()
{
    dead = true;
    removeNow = true;
}

// --- Faction ----------------------------------------------------------------------------------------

void PhysicalObject::setFaction(Faction* newFaction)
{
    // Null stands for faction 0. The field is assigned before the repaint, because applyMaterial
    // takes its colours from it.
    faction = newFaction ? newFaction : worldManager->findFaction(0, true);
    // A captured or defecting hull is repainted at once (the first faction comes before the entity).
    if (entity && wearsLivery())
        applyMaterial();
}

void PhysicalObject::setFactionById(int factionID)
{
    // Goes through the virtual setFaction, so a subclass that overrides it also sees changes made
    // by number.
    setFaction(worldManager->findFaction(factionID, true));
}

int PhysicalObject::getFactionID() const
{
    return faction ? faction->getFactionId() : 0;
}

int PhysicalObject::getFactionKind() const
{
    return faction ? faction->getFactionType() : 0;
}

int PhysicalObject::relationTo(Faction* other) const
{
    // A missing faction on either side counts as neutral, so isHostileTo is false for it.
    // Otherwise the answer is this object's faction's view of the other; the reverse view is not
    // asked.
    if (!faction || !other)
        return RELATION_NEUTRAL;
    return faction->relationTo(*other);
}

bool PhysicalObject::isHostileTo(Faction* other) const
{
    return relationTo(other) == RELATION_ENEMY;
}

// --- Visual and body --------------------------------------------------------------------------------

void PhysicalObject::createVisualAndBody(const std::string& meshName, const Ogre::Vector3& position,
                                         const Ogre::Quaternion& orientation, int shapeType, bool infiniteMass,
                                         float scale)
{
    // The order matters: createNode attaches the entity if there is one, and createBody looks at
    // entity and meshMissing to choose the kind of body.
    createEntity(meshName);
    createNode(position, orientation);
    createBody(shapeType, infiniteMass, scale, false);
}

// Ends in one of three states that createBody tells apart: an empty name gives no entity and no
// flag, an unknown mesh sets meshMissing, and a found mesh sets entity and the extents.
void PhysicalObject::createEntity(const std::string& meshName)
{
    if (meshName.empty())
        return;
    if (!canLoadMesh(meshName))
    {
        // A modder's typo should cost the object its looks, not the game.
        logDataWarning(definition ? definition->sourceFile : name, "mesh \"" + meshName + "\" not found for \"" +
                                                                       name + "\"; the object has no mesh");
        meshMissing = true;
        return;
    }
    // The entity, and later the node, take the object's name. Ogre throws on a duplicate within
    // one scene manager, so object names must be unique there.
    entity = sceneManager->createEntity(name, meshName, Ogre::ResourceGroupManager::AUTODETECT_RESOURCE_GROUP_NAME);
    entity->setCastShadows(false);
    computeExtents();
}

void PhysicalObject::createNode(const Ogre::Vector3& position, const Ogre::Quaternion& orientation)
{
    // The node hangs directly under the root, so the position and orientation given are those of
    // the world.
    sceneNode = sceneManager->getRootSceneNode()->createChildSceneNode(name, position, orientation);
    if (entity)
        sceneNode->attachObject(entity);
}

void PhysicalObject::computeExtents()
{
    // These are full edges of the mesh's own box, not halves, and leave out any scale of the node.
    // A mesh of 40 by 10 by 90 gives a largest extent of 90 and a smallest of 10.
    const Ogre::Vector3 size = getSize();
    largestExtent = std::max(size.x, std::max(size.y, size.z));
    smallestExtent = std::min(size.x, std::min(size.y, size.z));
}

bool applyModelMaterial(Ogre::Entity* entity, bool bareBones, const std::string* bareBonesMaterial,
                        const std::string& ownMaterial, const FactionDefinition* livery)
{
    if (bareBones && bareBonesMaterial)
    {
        entity->setMaterialName(*bareBonesMaterial);
        return true;
    }
    if (livery)
        applyLivery(entity, ownMaterial, *livery);
    else if (!ownMaterial.empty())
        entity->setMaterialName(ownMaterial);
    return false;
}

bool PhysicalObject::wearsLivery() const
{
    return objectType == OBJECT_SHIP || objectType == OBJECT_STATION || objectType == OBJECT_ASTEROID_BASE;
}

void PhysicalObject::applyMaterial()
{
    if (!entity)
        return;
    // With no faction the plain material is passed as null, which makes applyModelMaterial fall
    // through to the object's own material even when the bare-bones option is on.
    applyModelMaterial(entity, worldManager && worldManager->isBareBones(),
                       faction ? &faction->getBareBonesMaterial() : nullptr,
                       definition ? definition->materialName : std::string(),
                       wearsLivery() && faction ? faction->getDefinition() : nullptr);
    setPickable(entity);
    entity->setCastShadows(false);
    // Ogre lights an entity only with lights whose mask shares a bit with its own, here bit 0.
    entity->setLightMask(1);
}

// Overwrites rigidBody without releasing an earlier one, so removeBody must come first if the
// object already has a body.
void PhysicalObject::createBody(int shapeType, bool infiniteMass, float scale, bool noResponse)
{
    // A missing mesh still takes the full path with the requested shape and mass, so that a typo
    // in the data does not turn a solid object into a sizeless one.
    if (entity || meshMissing)
        rigidBody = physicsWorld->addBody(this, shapeType, infiniteMass, scale, noResponse);
    else
        // No mesh asked for: a body of no size and no mass, as the bounding box of nothing gives.
        rigidBody = physicsWorld->addMissileBody(this, 0.0f, 0.0f, 0.0f, noResponse);
    // Must follow the assignment, since noteBodyChange passes on rigidBody and does nothing while
    // it is null.
    noteBodyChange();
}

void PhysicalObject::removeBody()
{
    if (rigidBody)
    {
        // Noted before the removal, while the pointer still names a live body.
        noteBodyChange();
        physicsWorld->removeBody(this);
    }
    rigidBody = nullptr;
}

void PhysicalObject::noteBodyChange() const
{
    // Rays cast ahead of the ships must learn of a body that joins, leaves or jumps during their pass.
    if (rigidBody && worldManager)
        worldManager->getBodyChanges().note(rigidBody);
}

// Call it once the node and entity exist, as whatever is missing is left untagged. Ogre::Any gives
// a value back only as the exact type stored: an int from the node, and a PhysicalObject pointer
// from the entity even when the object is of a subclass.
void PhysicalObject::tagSceneObjects()
{
    if (sceneNode)
        sceneNode->getUserObjectBindings().setUserAny(Ogre::Any(objectType));
    if (entity)
        entity->getUserObjectBindings().setUserAny(Ogre::Any(this));
}

// Node and entity are kept, merely unhooked from the scene, so reattachToWorld can show them
// again. The body is given up, and its velocities are not kept here.
void PhysicalObject::detachFromWorld()
{
    removeBody();
    if (sceneNode && sceneNode->getParent())
        sceneNode->getParent()->removeChild(sceneNode);
}

void PhysicalObject::reattachToWorld()
{
    if (sceneNode && !sceneNode->getParent())
        sceneManager->getRootSceneNode()->addChild(sceneNode);
    // The new body is built from the definition, not from the arguments of an earlier createBody.
    // Without a definition only the node returns.
    if (definition && !rigidBody)
        createBody(definition->collisionShape, definition->isMassInfinite, definition->collisionShapeScale, false);
}

void PhysicalObject::setKeepsSpin(bool keepsSpin)
{
    physicsWorld->setKeepsSpin(this, keepsSpin);
    // A missile's launch adds its body past createBody and then lets it follow its node: noted here.
    noteBodyChange();
}

void PhysicalObject::showBoundingBox(bool show)
{
    if (sceneNode)
        sceneNode->showBoundingBox(show);
}

// --- Geometry and motion ----------------------------------------------------------------------------

Ogre::Vector3 PhysicalObject::getPosition() const
{
    // Read from the scene node, not the body, so it also works for an object without a body.
    return sceneNode ? sceneNode->_getDerivedPosition() : Ogre::Vector3::ZERO;
}

Ogre::Quaternion PhysicalObject::getOrientation() const
{
    return sceneNode ? sceneNode->_getDerivedOrientation() : Ogre::Quaternion::IDENTITY;
}

// Moves node, body and motion state together. Bullet does not refit the broadphase box on
// setWorldTransform, so until the next physics step a ray may miss the object at its new place.
void PhysicalObject::setPosition(const Ogre::Vector3& position)
{
    if (sceneNode)
        sceneNode->setPosition(position);
    if (rigidBody)
    {
        // Noted once at the old pose and once more after the move, so that both places are
        // reported.
        noteBodyChange();
        btTransform transform = rigidBody->getWorldTransform();
        // Replaces only the origin; the rotation is kept, and the velocities are not touched.
        transform.setOrigin(toBullet(position));
        rigidBody->setWorldTransform(transform);
        // Bullet reads a kinematic body's pose back from its motion state, so leaving the old pose
        // there would undo the move. The body must therefore have a motion state.
        rigidBody->getMotionState()->setWorldTransform(transform);
        noteBodyChange();
    }
}

void PhysicalObject::setOrientation(const Ogre::Quaternion& orientation)
{
    if (sceneNode)
        sceneNode->setOrientation(orientation);
    if (rigidBody)
    {
        noteBodyChange();
        btTransform transform = rigidBody->getWorldTransform();
        // The counterpart of setPosition: only the rotation is replaced and the origin stays.
        transform.setRotation(toBullet(orientation));
        rigidBody->setWorldTransform(transform);
        // The motion state gets the new pose for the same reason as in setPosition.
        rigidBody->getMotionState()->setWorldTransform(transform);
        noteBodyChange();
    }
}

Ogre::Vector3 PhysicalObject::getSize() const
{
    return entity ? entity->getBoundingBox().getSize() : Ogre::Vector3::ZERO;
}

float PhysicalObject::getVolume() const
{
    const Ogre::Vector3 size = getSize();
    // Volume of the bounding box, not of the mesh: 2 by 3 by 4 gives 24, and an object without an
    // entity gives 0.
    return size.x * size.y * size.z;
}

Ogre::Vector3 PhysicalObject::getLinearVelocity() const
{
    return rigidBody ? toOgre(rigidBody->getLinearVelocity()) : Ogre::Vector3::ZERO;
}

Ogre::Vector3 PhysicalObject::getAngularVelocity() const
{
    return rigidBody ? toOgre(rigidBody->getAngularVelocity()) : Ogre::Vector3::ZERO;
}

Ogre::Vector3 PhysicalObject::getLocalLinearVelocity() const
{
    if (!rigidBody)
        return Ogre::Vector3::ZERO;
    const btQuaternion rotation = rigidBody->getWorldTransform().getRotation();
    // The inverse rotation takes the world velocity into the body's axes. For a body turned 90
    // degrees about Y, a world velocity of (10, 0, 0) becomes (0, 0, 10) locally.
    return toOgre(quatRotate(rotation.inverse(), rigidBody->getLinearVelocity()));
}

void PhysicalObject::setLinearVelocity(float x, float y, float z)
{
    if (rigidBody)
        rigidBody->setLinearVelocity(btVector3(x, y, z));
}

void PhysicalObject::setAngularVelocity(float x, float y, float z)
{
    if (rigidBody)
        rigidBody->setAngularVelocity(btVector3(x, y, z));
}

void PhysicalObject::addAngularVelocity(float x, float y, float z)
{
    if (rigidBody)
        rigidBody->setAngularVelocity(rigidBody->getAngularVelocity() + btVector3(x, y, z));
}

void PhysicalObject::addLocalLinearVelocity(float x, float y, float z)
{
    if (!rigidBody)
        return;
    const btQuaternion rotation = rigidBody->getWorldTransform().getRotation();
    // The reverse of getLocalLinearVelocity: with the same 90 degree turn, a local (0, 0, 5) adds
    // (5, 0, 0) in the world. It writes to the body directly, so an override of setLinearVelocity
    // is not consulted.
    rigidBody->setLinearVelocity(rigidBody->getLinearVelocity() + quatRotate(rotation, btVector3(x, y, z)));
}

void PhysicalObject::applyPush(float magnitude, const Ogre::Quaternion& orientation, const Ogre::Vector3& point)
{
    if (!rigidBody)
        return;
    // The push runs along the orientation's positive Z axis; a negative magnitude turns it round.
    const Ogre::Vector3 impulse = orientation * Ogre::Vector3(0, 0, magnitude);
    // Bullet wants the point as an offset from the centre of mass in world axes, hence the
    // subtraction. A push off the centre also adds spin. An impulse of 100 on a mass of 50 changes
    // the speed by 2, and a body of infinite mass is not moved.
    rigidBody->applyImpulse(toBullet(impulse), toBullet(point - getPosition()));
}

bool PhysicalObject::getDockPoint(PhysicalObject*, Ogre::Vector3& position, Ogre::Vector3& direction)
{
    // The outputs are filled even though there is no dock point, so a caller never reads unset
    // values.
    position = Ogre::Vector3::ZERO;
    direction = Ogre::Vector3(0, 0, -1);
    return false;
}

// --- Damage effects ---------------------------------------------------------------------------------

void PhysicalObject::createDamageEffects(const std::vector<DamagePoint>& points)
{
    if (!sceneNode)
        return;
    for (const DamagePoint& point : points)
    {
        DamageEffect effect;
        // The running index keeps node names distinct, also when a second call adds more points:
        // an object called Alpha gets Alphadamage0, Alphadamage1 and so on.
        effect.node = sceneNode->createChildSceneNode(name + "damage" + std::to_string(damageEffects.size()),
                                                      point.position);
        // Yaw, pitch and roll are each applied about the axes already turned by the ones before,
        // so another order would aim the effect elsewhere.
        effect.node->yaw(Ogre::Degree(point.yaw), Ogre::Node::TS_LOCAL);
        effect.node->pitch(Ogre::Degree(point.pitch), Ogre::Node::TS_LOCAL);
        effect.node->roll(Ogre::Degree(point.roll), Ogre::Node::TS_LOCAL);
        effect.system = worldManager->createParticleSystem(effect.node->getName(), point.systemName);
        // A point whose system could not be made stays in the list with a null system, which the
        // later steps test for.
        if (effect.system)
        {
            effect.system->setTightBoundingBox(true);
            setUnpickable(effect.system);
            effect.system->setRenderingDistance(point.distance);
            effect.node->attachObject(effect.system);
        }
        effect.threshold = point.healthPoint;
        effect.lit = false;
        damageEffects.push_back(effect);
    }
}

void PhysicalObject::lightEffect(DamageEffect& effect)
{
    if (effect.system)
        effect.system->start();
    // Set even without a system, so the periodic check does not take up the same effect again.
    effect.lit = true;
}

void PhysicalObject::updateDamageEffects()
{
    // The flag gathers hits between checks, so several hits within one interval lead to a single
    // look at the effects.
    effectTimer -= frameTime;
    if (effectTimer > 0.0f)
        return;
    // A plain division by maxHealth, which must therefore not be zero.
    const float fraction = getHealthFraction();
    // A check after a hit only lights effects, and a check after a quiet interval only puts them
    // out. At 50 of 100 health, a hit lights an effect with threshold 0.6, but not one with 0.5,
    // as the comparison is strict.
    if (hitSinceLastEffectCheck)
    {
        for (DamageEffect& effect : damageEffects)
            if (!effect.lit && effect.threshold > fraction)
                lightEffect(effect);
        hitSinceLastEffectCheck = false;
    }
    else
    {
        for (DamageEffect& effect : damageEffects)
            if (effect.lit && EFFECT_OUT_FACTOR * fraction > effect.threshold)
            {
                if (effect.system)
                    effect.system->stopFade();
                effect.lit = false;
            }
    }
    effectTimer = EFFECT_CHECK_INTERVAL;
}

// Ignores thresholds and starts effects that are already lit once more. A later
// updateDamageEffects may still put them out.
void PhysicalObject::startAllDamageEffects()
{
    for (DamageEffect& effect : damageEffects)
        lightEffect(effect);
}

void PhysicalObject::destroyDamageEffects()
{
    for (DamageEffect& effect : damageEffects)
    {
        worldManager->destroyParticleSystem(effect.system);
        if (effect.node)
        {
            effect.node->detachAllObjects();
            if (effect.node->getParent())
                effect.node->getParent()->removeChild(effect.node);
            sceneManager->destroySceneNode(effect.node);
        }
    }
    // Leaves no stale pointers behind, so the destructor can call this again after an earlier
    // call.
    damageEffects.clear();
}

// --- Markers ----------------------------------------------------------------------------------------

void PhysicalObject::showMarker(Ogre::BillboardSet* set)
{
    // Null is ignored and does not hide the marker. The same set again changes nothing, while
    // another set moves the marker there, so an object has one such marker at most.
    if (!set || markerSet == set)
        return;
    hideMarker();
    markerSet = set;
    // The position is a placeholder until updateMarker projects the object.
    marker = set->createBillboard(Ogre::Vector3::ZERO, Ogre::ColourValue(1, 1, 1, 1));
}

void PhysicalObject::hideMarker()
{
    // The set owns the billboard, so the marker must be hidden before its set is destroyed.
    if (markerSet && marker)
        markerSet->removeBillboard(marker);
    markerSet = nullptr;
    marker = nullptr;
}

void PhysicalObject::showObjectiveMarker(Ogre::BillboardSet* set)
{
    // Unlike showMarker, an existing marker stays even if another set is given.
    if (!set || objectiveMarker)
        return;
    objectiveMarkerSet = set;
    // The colour is taken from the code at this moment. After a change of code, hide the marker
    // and show it again to recolour it.
    objectiveMarker = set->createBillboard(Ogre::Vector3::ZERO, markerColour(objectiveCode));
}

void PhysicalObject::hideObjectiveMarker()
{
    if (objectiveMarkerSet && objectiveMarker)
        objectiveMarkerSet->removeBillboard(objectiveMarker);
    objectiveMarkerSet = nullptr;
    objectiveMarker = nullptr;
}

void PhysicalObject::updateMarker(const Ogre::Matrix4& viewProjection)
{
    if (!marker)
        return;
    // Ogre divides by w in this product, so x and y come out as view coordinates, with -1 to 1
    // across the visible area. The depth is dropped.
    const Ogre::Vector3 projected = viewProjection * getPosition();
    marker->setPosition(projected.x, projected.y, 0.0f);
}

void PhysicalObject::updateObjectiveMarker(const Ogre::Matrix4& viewProjection)
{
    if (!objectiveMarker)
        return;
    const Ogre::Vector3 projected = viewProjection * getPosition();
    // A projected y of 0.2 puts this marker at 0.35, clear of the ordinary marker at 0.2.
    objectiveMarker->setPosition(projected.x, projected.y + OBJECTIVE_MARKER_RAISE, 0.0f);
}

// --- Save and load ----------------------------------------------------------------------------------

void PhysicalObject::saveXml(std::ostream& file) const
{
    writeStringElement(file, "name", name, 1);
    writeStringElement(file, "displayName", displayName, 1);
    writeVector3Element(file, "position", sceneNode ? sceneNode->getPosition() : Ogre::Vector3::ZERO, 1);
    writeQuaternionElement(file, "orientation",
                           sceneNode ? sceneNode->getOrientation() : Ogre::Quaternion::IDENTITY, 1);
    writeStringElement(file, "faction", faction ? faction->getFactionIdText() : std::string(), 1);
    writeRealElement(file, "health", health, 1);
    // Written only when true. Neither maxHealth nor the state of a running death is saved here.
    if (mustSurvive)
        writeBoolElement(file, "bMustSurvive", true, 1);
    writeVector3Element(file, "linearVelocity", getLinearVelocity(), 1);
    writeVector3Element(file, "angularVelocity", getAngularVelocity(), 1);
    if (critical)
        writeBoolElement(file, "bCritical", true, 1);
    if (objectiveCode != NO_OBJECTIVE)
        writeStringElement(file, "objective", objectiveTypeToString(objectiveCode), 1);
    // Only the exception to the default is written; loadXml leaves active alone when the element
    // is absent.
    if (!active)
        writeBoolElement(file, "bActive", false, 1);
    writeBoolElement(file, "bGravityHop", gravityHop, 1);
}

void PhysicalObject::loadXml()
{
    // The kept element points into the parsed document, which must stay alive until this pass is
    // over.
    const XmlNode* element = keptElement;
    // An object that was not made from a save (one kept across a map change) has nothing to read.
    if (!element)
        return;
    // Values beyond the world's bounds are refused with a warning; the object keeps its own.
    const std::string source =
        (worldManager ? worldManager->getSaveSource() : std::string("save game")) + ": \"" + name + "\"";
    readBoundedRealChild(health, element, "health", AMOUNT_BOUND, source);
    // Assigned whether or not the element is there, so the current value is lost, unlike bActive
    // and bGravityHop below, which are read only when present.
    mustSurvive = readBoolChild(element, "bMustSurvive");
    // Starts unset and is shared by both reads, so it may be used only after a read has returned
    // true.
    Ogre::Vector3 velocity;
    // The body must exist by now, since the velocity setters of this class silently drop the value
    // without one.
    if (readBoundedVector3Child(velocity, element, "linearVelocity", SPEED_BOUND, source))
        setLinearVelocity(velocity.x, velocity.y, velocity.z);
    if (readBoundedVector3Child(velocity, element, "angularVelocity", TURN_RATE_BOUND, source))
        setAngularVelocity(velocity.x, velocity.y, velocity.z);
    critical = readBoolChild(element, "bCritical");
    const XmlNode* objective = element ? element->first_node("objective") : nullptr;
    // An absent element means no objective, which replaces any code set before.
    objectiveCode = objective ? objectiveTypeFromString(readString(objective)) : NO_OBJECTIVE;
    if (element && element->first_node("bActive"))
        setActive(readBoolChild(element, "bActive"));
    if (element && element->first_node("bGravityHop"))
        gravityHop = readBoolChild(element, "bGravityHop");
}
