// The station's life: set up from its definition, the wire model that grows while it is built, the
// finish that puts it to work for its base, repair, death, the removal notices and its save element.
#include "ships/Station.h"

#include <algorithm>
#include <ostream>

#include <OgreEntity.h>
#include <OgreManualObject.h>
#include <OgreMesh.h>
#include <OgreResourceGroupManager.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>

#include "common/Faction.h"
#include "common/Log.h"
#include "common/SceneQueries.h"
#include "common/XmlValues.h"
#include "data/StationDefinition.h"
#include "ships/Base.h"
#include "ships/CargoBay.h"
#include "weapons/Turret.h"
#include "world/RepairCollisionObject.h"
#include "world/WorldManager.h"

namespace {

constexpr float MESSAGE_SECONDS = 5.0f;
// Seconds after a hit before a finished station starts repairing itself.
constexpr float NO_REPAIR_SECONDS = 20.0f;
// A station repairs from nothing to full in this many seconds.
constexpr float FULL_REPAIR_SECONDS = 420.0f;
// Share of the triangles each construction phase adds, and of the build time between phases.
constexpr float PHASE_SHARE = 0.15f;
// Health a new construction starts with: what half a second of building would give.
constexpr float START_HEALTH_SECONDS = 0.5f;
// Share of the normal health gain a construction keeps while the delay after a hit is running.
constexpr float HIT_GAIN_FACTOR = 0.75f;
const char* const NO_MATERIAL = "BASEWHITE";

std::string wireName(const std::string& stationName) { return "manual" + stationName; }

// Clears the caller's pointers through the references, so that a second call finds nothing to
// destroy and code that tests them sees no wire.
void destroyWire(Ogre::SceneManager* scene, Ogre::ManualObject*& wire, Ogre::SceneNode*& node)
{
    if (!scene)
        return;
    if (wire)
        scene->destroyManualObject(wire);
    if (node)
        scene->destroySceneNode(node);
    wire = nullptr;
    node = nullptr;
}

void createWire(Ogre::SceneManager* scene, const std::string& name, const Ogre::Vector3& position,
                const Ogre::Quaternion& orientation, Ogre::ManualObject*& wire, Ogre::SceneNode*& node)
{
    // Ogre throws on a duplicate name, so a taken name leaves wire and node as they were; the
    // construction code therefore tests each for null before use.
    if (!scene || scene->hasSceneNode(name) || scene->hasManualObject(name))
        return;
    // The node hangs from the scene root and not from the station's node, so it does not follow
    // the station; load has to move it itself.
    node = scene->getRootSceneNode()->createChildSceneNode(name, position, orientation);
    wire = scene->createManualObject(name);
    wire->setDynamic(true);
    wire->setLightMask(1);
    setUnpickable(wire);
    node->attachObject(wire);
}

} // namespace

// For stations with no subclass work at the finish. A subclass calls the LateStart constructor
// instead and runs beginLife from its own, because a virtual call during this constructor would
// not reach its overrides.
Station::Station(WorldManager* world, const std::string& name, const std::string& displayName, Base* parentBase,
                 const StationDefinition* definition, bool bBuiltFlag, const Ogre::Quaternion& orientation,
                 const Ogre::Vector3& position, int factionID)
    : Station(LateStart(), world, name, displayName, parentBase, definition, bBuiltFlag, orientation, position,
              factionID)
{
    beginLife();
}

Station::Station(LateStart, WorldManager* world, const std::string& name, const std::string& displayName,
                 Base* parentBase, const StationDefinition* definition, bool bBuiltFlag,
                 const Ogre::Quaternion& orientation, const Ogre::Vector3& position, int factionID)
    : PhysicalObject(world, name, displayName, definition, OBJECT_STATION, factionID), parentBase(parentBase),
      bBuiltFlag(bBuiltFlag), stationDefinition(definition)
{
    // The name is kept next to the pointer because removal notices and the save file identify the
    // base by it.
    if (parentBase)
        parentBaseName = parentBase->name;
    setupFromDefinition(position, orientation);
    // Needs the maxHealth that setupFromDefinition has just set. A station with 840 health gets 2
    // per second.
    repairRate = maxHealth / FULL_REPAIR_SECONDS;
    noRepairTimer = 0.0f;
    active = true;
    bMiningPlatform = definition->bMiningPlatform;
}

Station::~Station()
{
    // Runs while the members are still alive: a finished station is taken off its base's register,
    // an unfinished one loses its wires.
    releaseFromBase();
    for (Turret* turret : turretList)
        delete turret;
    turretList.clear();
    delete repairZone;
}

// The flag picks one of two ways in, and each leads to a single finishConstruction: at once for a
// station created as built, or from constructionUpdate when the timer runs out.
void Station::beginLife()
{
    if (bBuiltFlag)
        finishConstruction();
    else
        startConstruction();
}

void Station::setupFromDefinition(const Ogre::Vector3& position, const Ogre::Quaternion& orientation)
{
    const StationDefinition& d = *stationDefinition;
    crew = d.cost.crew;
    stationClass = d.stationClass;
    maxHealth = d.health;
    health = d.health;
    deathDelay = d.deathTimer;
    mustSurvive = d.bMustSurvive;
    createVisualAndBody(d.meshName, position, orientation, d.collisionShape, d.isMassInfinite, d.collisionShapeScale);
    tagSceneObjects();
    applyMaterial();
}

// --- Construction -------------------------------------------------------------------------------------

void Station::startConstruction()
{
    // The wires are drawn from a copy of the mesh while the real entity stays hidden until
    // completeConstruction. Without an entity the copy is empty and no triangles are drawn, but
    // the build timer still runs.
    if (entity)
    {
        MeshData mesh;
        extractMeshData(entity->getMesh(), mesh);
        model.vertexCount = mesh.vertexCount;
        model.indexCount = mesh.indexCount;
        model.positions = std::move(mesh.positions);
        model.normals = std::move(mesh.normals);
        model.textureCoords = std::move(mesh.textureCoords);
        model.indices = std::move(mesh.indices);
        model.materialName = mesh.materialName;
        entity->setVisible(false);
    }
    const Ogre::Vector3 position = getPosition();
    const Ogre::Quaternion orientation = getOrientation();
    createWire(sceneManager, wireName(name), position, orientation, model.mainWire, model.mainNode);
    createWire(worldManager->getTacticalSceneManager(), wireName(name), position, orientation, model.tacticalWire,
               model.tacticalNode);

    const float buildTime = stationDefinition->cost.buildTime;
    model.triangleCount = model.indexCount / 3;
    // Rounds down: 200 triangles give 30 a phase, while 6 give 0.9 and so 0. trisThisPhase starts
    // at one share so that the first phase already has something to draw.
    model.trianglesPerPhase = static_cast<std::size_t>(static_cast<float>(model.triangleCount) * PHASE_SHARE);
    model.trisThisPhase = model.trianglesPerPhase;
    model.phaseInterval = buildTime * PHASE_SHARE;
    model.nextPhaseTimer = 0.0f;
    if (buildTime <= 0.0f)
    {
        // Nothing to build over: the first frame finishes it, standing at full health meanwhile.
        stationBuildTimer = 0.0f;
        health = stationDefinition->health;
        return;
    }
    stationBuildTimer = buildTime;
    // With 1000 health and 100 seconds to build this is 1000 / 200 = 5. The return above keeps a
    // build time of zero out of the division.
    health = stationDefinition->health / (buildTime / START_HEALTH_SECONDS);
}

void Station::constructionUpdate(float dt)
{
    stationBuildTimer -= dt;
    if (stationBuildTimer <= 0.0f)
    {
        // The flag is set first so that whatever finishConstruction calls already sees a built
        // station. The wires go last, after the real entity has been shown.
        bBuiltFlag = true;
        finishConstruction();
        destroyConstructionVisuals();
        return;
    }
    // The timer has to fall below zero, so a phase is drawn in the frame after it ran out. A build
    // time of 100 seconds gives an interval of 15.
    if (model.nextPhaseTimer < 0.0f)
    {
        drawConstructionPhase();
        model.nextPhaseTimer = model.phaseInterval;
    }
    else
        model.nextPhaseTimer -= dt;

    // Spreads the full health evenly over the build time: 1000 health in 100 seconds is 10 per
    // second, or 7.5 while a hit slows it. A new station without build time has finished above, so
    // it does not reach this division.
    float gain = stationDefinition->health / stationDefinition->cost.buildTime;
    if (noRepairTimer > 0.0f)
    {
        // A hit slows the building for half as long as it holds off repairs.
        noRepairTimer -= 2.0f * dt;
        gain *= HIT_GAIN_FACTOR;
    }
    health += gain * dt;
}

void Station::drawConstructionPhase()
{
    // trisThisPhase is a running total, not the share of one phase. With 200 triangles the totals
    // 30, 60 and so on up to 180 are drawn; 210 is past the end, so the rest of the mesh appears
    // only with the finished entity.
    if (model.trisThisPhase >= model.triangleCount)
        return;
    // An empty section is refused by the scene; a mesh too small for a phase shows nothing until finished.
    if (model.trisThisPhase == 0)
        return;
    const std::string& group = Ogre::ResourceGroupManager::DEFAULT_RESOURCE_GROUP_NAME;
    const std::string mainMaterial = model.materialName.empty() ? NO_MATERIAL : model.materialName;
    const std::string tacticalMaterial = faction ? faction->getBuildTacticalMaterial() : NO_MATERIAL;
    // Either wire may be missing, if its scene is absent or the name was taken, so each is opened,
    // filled and closed under its own test.
    if (model.mainWire)
    {
        model.mainWire->clear();
        model.mainWire->begin(mainMaterial, Ogre::RenderOperation::OT_TRIANGLE_LIST, group);
    }
    if (model.tacticalWire)
    {
        model.tacticalWire->clear();
        model.tacticalWire->begin(tacticalMaterial, Ogre::RenderOperation::OT_TRIANGLE_LIST, group);
    }
    // trisThisPhase can come from a save file, so the count is also held to the indices really
    // copied.
    const std::size_t count = std::min(model.trisThisPhase * 3, model.indices.size());
    for (std::size_t i = 0; i < count; ++i)
    {
        const std::uint32_t v = model.indices[i];
        if (v >= model.positions.size())
            continue;
        const Ogre::Vector3& position = model.positions[v];
        const Ogre::Vector3 normal = v < model.normals.size() ? model.normals[v] : Ogre::Vector3::ZERO;
        const Ogre::Vector2 uv = v < model.textureCoords.size() ? model.textureCoords[v] : Ogre::Vector2::ZERO;
        if (model.mainWire)
        {
            model.mainWire->position(position);
            model.mainWire->textureCoord(uv);
            model.mainWire->normal(normal);
        }
        if (model.tacticalWire)
        {
            model.tacticalWire->position(position);
            model.tacticalWire->normal(normal);
        }
    }
    if (model.mainWire)
        model.mainWire->end();
    if (model.tacticalWire)
        model.tacticalWire->end();
    // Advanced after drawing, so the value that save writes is the total for the next phase to
    // draw.
    model.trisThisPhase += model.trianglesPerPhase;
}

void Station::destroyConstructionVisuals()
{
    destroyWire(sceneManager, model.mainWire, model.mainNode);
    destroyWire(worldManager->getTacticalSceneManager(), model.tacticalWire, model.tacticalNode);
    // The copies go with their memory, not only their contents.
    std::vector<Ogre::Vector3>().swap(model.positions);
    std::vector<Ogre::Vector3>().swap(model.normals);
    std::vector<Ogre::Vector2>().swap(model.textureCoords);
    std::vector<std::uint32_t>().swap(model.indices);
}

// The virtual step a subclass extends: it calls completeConstruction for the common part and then
// adds its own, as ShipyardStation does.
void Station::finishConstruction()
{
    completeConstruction();
}

void Station::completeConstruction()
{
    if (entity)
        entity->setVisible(true);
    worldManager->onStationBuilt(this);
    if (parentBase)
    {
        if (PhysicalObject* baseObject = getParentBaseObject())
            worldManager->showFactionMessage(baseObject->getDisplayName() + " has built a station!", MESSAGE_SECONDS,
                                             getFactionID());
        // Paired with the unregisterStation calls in onBaseRemoved and releaseFromBase; both clear
        // parentBase afterwards, so the station is taken off once.
        parentBase->registerStation(stationDefinition);
    }
    createDamageEffects(stationDefinition->damagePoints);
    if (stationDefinition->repairArea && !repairZone)
    {
        const Ogre::Vector3& size = stationDefinition->repairSize;
        repairZone = new RepairCollisionObject(worldManager, stationDefinition->repairPosition, size.x, size.y, size.z,
                                               this);
    }
}

// --- Frame --------------------------------------------------------------------------------------------

bool Station::update(float dt)
{
    frameTime = dt;
    if (!bBuiltFlag)
        constructionUpdate(dt);
    else if (isActive())
        operatingUpdate(dt);
    return removeNow;
}

void Station::operatingUpdate(float dt)
{
    // With no base neither health nor the delay moves. The delay must drop below zero first, so a
    // hit holds repair off for 20 seconds, after which a station with 840 maximum health gains 2
    // per second up to that limit.
    if (parentBase && health < maxHealth)
    {
        if (noRepairTimer >= 0.0f)
            noRepairTimer -= dt;
        else
            health = std::min(maxHealth, health + repairRate * dt);
    }
    checkDeath();
    updateDamageEffects();
    updateDeath();
    for (Turret* turret : turretList)
        turret->update(dt, Ogre::Vector3::ZERO);
}

// --- Damage and death ---------------------------------------------------------------------------------

void Station::takeDamage(float amount, PhysicalObject*, const Ogre::Vector3& hitPoint, const Ogre::Quaternion&,
                         PhysicalObject*)
{
    applyDamage(amount, hitPoint);
    // Set, not added: a new hit restarts the full delay, however much of the last one was left.
    noRepairTimer = NO_REPAIR_SECONDS;
}

void Station::beginDeath()
{
    // Keeps the first explosion to one, however often this is called. onDestroyed spawns the other
    // one and marks the station for removal.
    if (dead)
        return;
    dead = true;
    worldManager->spawnExplosion(getPosition(), stationDefinition->preExplosionID, getLinearVelocity(),
                                 Ogre::Quaternion::IDENTITY, true);
}

void Station::onDestroyed()
{
    worldManager->spawnExplosion(getPosition(), stationDefinition->explosionID, getLinearVelocity(),
                                 Ogre::Quaternion::IDENTITY, true);
    // Set here too, because an unfinished station that loses its base comes straight here without
    // beginDeath.
    dead = true;
    removeNow = true;
    worldManager->showMessage2(displayName + " has been destroyed!", MESSAGE_SECONDS);
}

// --- Targets, removals and the base -------------------------------------------------------------------

std::string Station::getTargetName() const
{
    return target ? target->getName() : "NONE";
}

void Station::setTarget(PhysicalObject*, bool) {}

void Station::clearTarget()
{
    target = nullptr;
    bHasTarget = false;
    bDirectCommand = false;
}

void Station::objectRemoved(PhysicalObject* object)
{
    if (object == this)
        return;
    // The pointer must be dropped now, since the object may be deleted after this notice.
    if (object == target)
        clearTarget();
    onBaseRemoved(object);
}

void Station::onBaseRemoved(PhysicalObject* object)
{
    // The notice carries a PhysicalObject while parentBase is a Base, so the two are matched by
    // name.
    if (!parentBase || !object || object->getName() != parentBaseName)
        return;
    if (bBuiltFlag)
    {
        // A finished station lives on without a base, but no longer repairs itself or takes cargo.
        // unregisterStation is called on the base here, so the notice has to come before the base
        // is deleted.
        parentBase->unregisterStation(stationDefinition);
        parentBase = nullptr;
        parentBaseName.clear();
        return;
    }
    // Nobody is left to finish it.
    parentBase = nullptr;
    parentBaseName.clear();
    onDestroyed();
}

void Station::releaseFromBase()
{
    if (bBuiltFlag && parentBase)
        parentBase->unregisterStation(stationDefinition);
    parentBase = nullptr;
    parentBaseName.clear();
    if (!bBuiltFlag)
        destroyConstructionVisuals();
}

PhysicalObject* Station::getParentBaseObject() const
{
    return parentBase ? worldManager->getObjectOfSceneObject(parentBaseName) : nullptr;
}

void Station::receiveCargo(CargoBay& bay)
{
    // Without a base the bay is left as it is and the cargo stays in it.
    if (!parentBase)
        return;
    const int type = bay.getType();
    parentBase->addResource(type, bay.takeAllOf(type));
}

void Station::setTurretsTarget(PhysicalObject* object, bool byCommand)
{
    for (Turret* turret : turretList)
        turret->setTarget(object, byCommand);
}

void Station::clearTurretTargets()
{
    for (Turret* turret : turretList)
        turret->clearTarget();
}

float Station::getMaxTurretRange() const
{
    float range = 0.0f;
    for (const Turret* turret : turretList)
        range = std::max(range, turret->getRange());
    return range;
}

// --- Save and load ------------------------------------------------------------------------------------

void Station::saveTail(std::ostream& file) const
{
    // Leaves the station element open, so that a subclass can add its own children before closing
    // it.
    save(file);
    writeTag(file, "/station", 0);
}

void Station::save(std::ostream& file) const
{
    writeTag(file, "station", 0);
    writeStringElement(file, "name", name, 1);
    // The loader names the station with it; without it a loaded station would be announced nameless.
    writeStringElement(file, "displayName", displayName, 1);
    if (parentBase)
        writeStringElement(file, "parent", parentBaseName, 1);
    writeStringElement(file, "stationID", stationDefinition->objectID, 1);
    writeStringElement(file, "faction", faction ? faction->getFactionIdText() : std::string(), 1);
    writeBoolElement(file, "bBuiltFlag", bBuiltFlag, 1);
    writeIntElement(file, "crew", crew, 1);
    writeRealElement(file, "health", health, 1);
    if (bBuiltFlag)
    {
        writeVector3Element(file, "position", getPosition(), 1);
        writeQuaternionElement(file, "orientation", getOrientation(), 1);
        // A missile target is left out, so after loading the station starts without one.
        if (bHasTarget && target && target->getType() != OBJECT_MISSILE)
            writeStringElement(file, "target", target->getName(), 1);
    }
    else
    {
        // The wire node hangs from the scene root, so its local pose is also its world pose.
        const Ogre::SceneNode* node = model.mainNode;
        writeVector3Element(file, "position", node ? node->getPosition() : getPosition(), 1);
        writeQuaternionElement(file, "orientation", node ? node->getOrientation() : getOrientation(), 1);
        writeRealElement(file, "stationBuildTimer", stationBuildTimer, 1);
        writeIntElement(file, "trisThisPhase", static_cast<long long>(model.trisThisPhase), 1);
        writeRealElement(file, "nextPhaseTimer", model.nextPhaseTimer, 1);
    }
    // Written only when false; load leaves the constructor's active state alone when the element
    // is missing.
    if (!active)
        writeBoolElement(file, "bActive", false, 1);
}

void Station::loadTail()
{
    load();
}

void Station::load()
{
    const XmlNode* element = keptElement;
    if (!element)
        return;
    // A save without them keeps the definition's crew and health: a station read as dead is worse than none.
    if (element->first_node("crew"))
        crew = readIntChild(element, "crew");
    const std::string source = getWorldManager()->getSaveSource() + ": \"" + getName() + "\"";
    if (element->first_node("health"))
        readBoundedRealChild(health, element, "health", AMOUNT_BOUND, source);
    if (!bBuiltFlag)
    {
        stationBuildTimer = readRealChild(element, "stationBuildTimer");
        // A negative number converted to an unsigned size would become huge, so it is raised to 0
        // first; at 0 drawConstructionPhase draws nothing.
        model.trisThisPhase = static_cast<std::size_t>(std::max(0, readIntChild(element, "trisThisPhase")));
        model.nextPhaseTimer = readRealChild(element, "nextPhaseTimer");
        Ogre::Vector3 position = getPosition();
        Ogre::Quaternion orientation = getOrientation();
        readBoundedVector3Child(position, element, "position", WORLD_BOUND, source);
        readOrientationChild(orientation, element, "orientation", source);
        for (Ogre::SceneNode* node : {model.mainNode, model.tacticalNode})
            if (node)
            {
                node->setPosition(position);
                node->setOrientation(orientation);
            }
        return;
    }
    if (element->first_node("target"))
    {
        bHasTarget = true;
        pendingTargetName = readStringChild(element, "target");
        resolveTarget();
    }
    if (element->first_node("bActive"))
        setActive(readBoolChild(element, "bActive"));
}

void Station::resolveLinks()
{
    resolveTarget();
}

// Turns pendingTargetName into an object by asking the world; a station without a saved target
// skips the search.
void Station::resolveTarget()
{
    if (!bHasTarget)
        return;
    target = worldManager->findObjectByName(pendingTargetName);
    // A target that has left the world since is no target at all, not a flag without an object.
    if (!target)
        clearTarget();
}
