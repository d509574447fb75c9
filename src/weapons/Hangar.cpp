/*
 * Runs a carrier's or base's fighter bay: it builds fighters up to a limit, sends them out through
 * launch tubes and takes them back. A launch first moves a bare model down the tube over several
 * frames, and only at its end is the real ship spawned in the model's place. Fighters queued by a
 * mission go before the bay's own and don't use up its stock. Tubes are shared with docking ships,
 * so a launch needs a tube without an occupant, and occupants that died, left or gave up docking
 * are cleared out each frame.
 */
#include "weapons/Hangar.h"

#include <algorithm>
#include <ostream>

#include <OgreEntity.h>
#include <OgreMeshManager.h>
#include <OgreResourceGroupManager.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>
#include <rapidxml/rapidxml.hpp>

#include "ai/AINode.h"
#include "ai/ShipAIManager.h"
#include "common/Faction.h"
#include "common/Log.h"
#include "common/Meshes.h"
#include "common/SceneQueries.h"
#include "common/StringId.h"
#include "common/XmlValues.h"
#include "data/DefinitionManager.h"
#include "data/HangarDefinition.h"
#include "data/ShipDefinition.h"
#include "ships/Ship.h"
#include "world/DockingCollisionObject.h"
#include "world/PhysicalObject.h"
#include "world/WorldManager.h"

namespace {

// launchYaw and launchRunIsOver must agree on these codes: a model turned right travels along +x,
// so its run is measured on x.
constexpr int DIRECTION_RIGHT = 2, DIRECTION_LEFT = 3, DIRECTION_BACK = 8;
constexpr float TUBE_SEARCH_PAUSE = 1.0f;
constexpr float LAUNCH_MODEL_DISTANCE = 1000.0f;
constexpr float LAUNCH_MESSAGE_SECONDS = 5.0f;

rapidxml::xml_node<char>* hangarElement(rapidxml::xml_node<char>* element)
{
    if (!element)
        return nullptr;
    // Built with its size because rapidxml names need not end in a zero.
    if (std::string(element->name(), element->name_size()) == "hangar")
        return element;
    return element->first_node("hangar");
}

// The way a fighter leaves a tube: right, left and back turn the model; every other code is forward.
Ogre::Degree launchYaw(int direction)
{
    switch (direction)
    {
    case DIRECTION_RIGHT:
        return Ogre::Degree(-90);
    case DIRECTION_LEFT:
        return Ogre::Degree(90);
    case DIRECTION_BACK:
        return Ogre::Degree(180);
    default:
        return Ogre::Degree(0);
    }
}

Ogre::Vector3 dockApproach(int direction)
{
    switch (direction)
    {
    case DIRECTION_RIGHT:
        return Ogre::Vector3(0, 1, 0);
    case DIRECTION_LEFT:
        return Ogre::Vector3(0, -1, 0);
    case DIRECTION_BACK:
        return Ogre::Vector3(0, 0, 1);
    default:
        return Ogre::Vector3(0, 0, -1);
    }
}

// A name no node of the scene carries yet: the given one, else with a number after it.
std::string freeNodeName(Ogre::SceneManager* scene, const std::string& wanted)
{
    std::string candidate = wanted;
    for (int n = 2; scene->hasSceneNode(candidate); ++n)
        candidate = wanted + "_" + std::to_string(n);
    return candidate;
}

// The entity is taken by reference so that the caller's pointer is cleared too, which makes a
// second call harmless. Detaching comes first, as the node would otherwise keep a pointer to a
// destroyed entity.
void destroyEntity(Ogre::SceneManager* scene, Ogre::SceneNode* node, Ogre::Entity*& entity)
{
    if (node)
        node->detachAllObjects();
    if (scene && entity)
        scene->destroyEntity(entity);
    entity = nullptr;
}

// Docking with the object now or next: a dock order just given, or one that a short evasion pushed
// back, still waits in the queue, and the tube must stay the fighter's meanwhile.
bool holdsDockOrderOn(const Ship& ship, const PhysicalObject* object)
{
    // A ship whose AI is off counts as not docking, so occupantIsStale gives its tube away.
    const ShipAIManager* ai = ship.getAIManager();
    if (!ai || !ai->isActive())
        return false;
    const auto docksThere = [object](const AINode* node) {
        return node && node->getType() == AI_NODE_DOCK_WITH_OBJECT && node->isTargeting(object);
    };
    const auto& queued = ai->getQueuedNodes();
    return docksThere(ai->getCurrentNode()) || std::any_of(queued.begin(), queued.end(), docksThere);
}

} // namespace

Hangar::Hangar(WorldManager* world, const std::string& name, PhysicalObject* owner, const HangarDefinition* definition)
    : definition(definition), world(world), owner(owner), name(name)
{
    if (!definition)
        return;
    const DefinitionManager* definitions = DefinitionManager::getSingletonPtr();
    // Without a ship definition the bay still counts and builds fighters, but startLaunch refuses
    // each launch.
    fighterDefinition = definitions ? definitions->getShip(definition->fighterShipID) : nullptr;
    for (const LaunchTube& entry : definition->launchTubes)
    {
        Tube tube;
        tube.launchDeckBeg = entry.launchDeckBeg;
        tube.launchDeckEnd = entry.launchDeckEnd;
        tube.dockPosition = entry.dockPosition;
        tube.dockSize = entry.dockSize;
        tube.direction = entry.direction;
        launchTubes.push_back(tube);
    }
    maxFighters = definition->maxFighters;
    fighterBuildTime = definition->fighterBuildTime;
    launchSpeedMultiplier = definition->launchSpeedMultiplier;
    // A new bay is full.
    dockedCount = maxFighters;
    createNodes();
}

Hangar::~Hangar()
{
    // The models go before the nodes, since their scene managers are reached through those nodes.
    removeLaunchModels();
    if (launchNode)
    {
        if (launchNode->getParentSceneNode())
            launchNode->getParentSceneNode()->removeChild(launchNode);
        launchNode->getCreator()->destroySceneNode(launchNode);
    }
    if (tacticalNode)
        tacticalNode->getCreator()->destroySceneNode(tacticalNode);
    // The tubes own their docking volumes, which go even if a ship still holds the tube.
    for (Tube& tube : launchTubes)
        delete tube.dockingVolume;
}

void Hangar::createNodes()
{
    // Some owners build their bay before their own node (asteroid bases); their bay's nodes come with
    // the first launch instead.
    Ogre::SceneManager* scene = world ? world->getSceneManager() : nullptr;
    // Called from the constructor and again at each launch start; once launchNode exists it does
    // nothing. Since launchNode is made only when there are tubes, code that holds a launchNode
    // may index launchTubes.
    if (launchNode || !scene || !owner || !owner->getSceneNode() || launchTubes.empty())
        return;
    Ogre::SceneNode* parent = owner->getSceneNode();
    // Two bays of one name on one owner would otherwise clash, which the engine does not survive.
    const std::string nodeName = freeNodeName(scene, owner->getName() + name + "hangar_launch");
    launchNode = parent->createChildSceneNode(nodeName, launchTubes.front().launchDeckBeg);
    // Without a tactical map (the world has none in some tools) the launch simply shows no symbol.
    if (Ogre::SceneManager* tactical = tacticalScene())
        tacticalNode = tactical->getRootSceneNode()->createChildSceneNode(freeNodeName(tactical, nodeName),
                                                                          launchNode->_getDerivedPosition());
}

Ogre::SceneManager* Hangar::tacticalScene() const
{
    return world ? world->getTacticalSceneManager() : nullptr;
}

float Hangar::getBuildProgress() const
{
    // With a build time of 20 and 5 left on the timer this gives 0.75. A build time of zero counts
    // as complete instead of dividing by it.
    return fighterBuildTime > 0.0f ? 1.0f - buildTimer / fighterBuildTime : 1.0f;
}

PhysicalObject* Hangar::getTubeOccupant(int tube) const
{
    return tube >= 0 && tube < getTubeCount() ? launchTubes[static_cast<size_t>(tube)].occupant : nullptr;
}

bool Hangar::hasDockingVolume(int tube) const
{
    return tube >= 0 && tube < getTubeCount() && launchTubes[static_cast<size_t>(tube)].dockingVolume;
}

// --- Frame ------------------------------------------------------------------------------------------

void Hangar::update(float dt)
{
    // Kept for buildStep, checkTube and animateLaunch, which read it instead of taking dt.
    frameTime = dt;
    retireDockingVolumes();
    if (bLaunching)
    {
        // A launch under way takes the whole frame: nothing is built and no other launch starts
        // until it ends.
        animateLaunch();
        return;
    }
    if (!triggerFighterQueue.empty())
    {
        // A mission's fighter comes on top of the bay's own; building waits for the queue.
        if (startLaunch())
        {
            // startLaunch took a fighter from the bay; this puts it back. With 3 aboard the count
            // goes 3, 2, 3.
            ++dockedCount;
            // Tells finishLaunch, some frames later, to take name and side from the mission's
            // queue.
            bTriggerLaunch = true;
        }
        return;
    }
    if (bLaunch || bLaunchAll)
    {
        if (dockedCount > 0 && getLaunchedCount() < maxFighters)
        {
            // If no tube is free, control falls through so that building goes on in the meantime.
            if (startLaunch())
                return;
        }
        else
            bLaunchAll = false;
    }
    buildStep();
    // A single request that found no tube is dropped; launch-all is tried again next frame.
    bLaunch = false;
}

void Hangar::retireDockingVolumes()
{
    for (Tube& tube : launchTubes)
    {
        // Stale holders are released first, so their docking volumes can go in the same pass.
        // releaseTube only marks a tube; the volume is deleted here, and only if nobody has
        // claimed the tube since.
        if (tube.occupant && occupantIsStale(tube.occupant))
            releaseTube(tube.occupant);
        if (!tube.occupant && tube.bFreed)
        {
            delete tube.dockingVolume;
            tube.dockingVolume = nullptr;
            tube.bFreed = false;
        }
    }
}

void Hangar::buildStep()
{
    if (bBuilding)
    {
        // The count rises only once the timer is below zero: a build time of 10 with steps of 0.5
        // reaches exactly 0 after 20 frames and completes on the 21st. The next build starts a
        // frame later.
        buildTimer -= frameTime;
        if (buildTimer < 0.0f)
        {
            ++dockedCount;
            bBuilding = false;
        }
    }
    else if (dockedCount < maxFighters)
    {
        buildTimer = fighterBuildTime;
        bBuilding = true;
    }
}

// --- Launch -----------------------------------------------------------------------------------------

bool Hangar::checkTube()
{
    // The timer runs only while a launch is wanted, because nothing else calls this.
    launchTimer -= frameTime;
    if (launchTimer > 0.0f || launchTubes.empty())
        return false;
    Tube& current = launchTubes[static_cast<size_t>(currentTube)];
    if (current.occupant && occupantIsStale(current.occupant))
        releaseTube(current.occupant);
    if (!current.occupant)
        return true;
    // The tube whose turn it is was taken, so the first free one is used: with tube 1 due but
    // occupied and tube 0 free, currentTube becomes 0.
    for (size_t i = 0; i < launchTubes.size(); ++i)
        if (!launchTubes[i].occupant)
        {
            currentTube = static_cast<int>(i);
            return true;
        }
    // With every tube occupied, the search rests this long before it looks again.
    launchTimer = TUBE_SEARCH_PAUSE;
    return false;
}

bool Hangar::startLaunch()
{
    createNodes();
    // Once these tests pass, bLaunching guarantees animateLaunch and finishLaunch a ship
    // definition and a launch node, which they use unchecked. checkTube stands last because it
    // advances the timer and may change currentTube. Nothing has been taken from the bay if the
    // launch is refused.
    if (!fighterDefinition || !launchNode || !checkTube())
        return false;
    --dockedCount;
    const Tube& tube = launchTubes[static_cast<size_t>(currentTube)];
    placeLaunchModel(tube);
    showTacticalSymbol(tube);
    bLaunching = true;
    launchTimer = 0.0f;
    return true;
}

void Hangar::placeLaunchModel(const Tube& tube)
{
    // The node is reused from launch to launch, so position and turn are reset before the tube's
    // own are applied.
    launchNode->setPosition(Ogre::Vector3::ZERO);
    launchNode->translate(tube.launchDeckBeg, Ogre::Node::TS_PARENT);
    launchNode->setOrientation(Ogre::Quaternion::IDENTITY);
    launchNode->yaw(launchYaw(tube.direction));
    if (!canLoadMesh(fighterDefinition->meshName))
        return; // the fighter still leaves, unseen; the ship itself reports the missing mesh
    Ogre::SceneManager* scene = launchNode->getCreator();
    launchEntity = scene->createEntity(launchNode->getName(), fighterDefinition->meshName,
                                       Ogre::ResourceGroupManager::AUTODETECT_RESOURCE_GROUP_NAME);
    launchEntity->setRenderingDistance(LAUNCH_MODEL_DISTANCE);
    setUnpickable(launchEntity);
    launchEntity->setCastShadows(false);
    launchNode->attachObject(launchEntity);
    const WorldManager* world = owner->getWorldManager();
    const Faction* faction = owner->getFaction();
    const bool bPlain = applyModelMaterial(launchEntity, world && world->isBareBones(),
                                           faction ? &faction->getBareBonesMaterial() : nullptr,
                                           fighterDefinition->materialName,
                                           faction ? faction->getDefinition() : nullptr);
    launchEntity->setLightMask(bPlain ? 2 : 1);
}

void Hangar::showTacticalSymbol(const Tube&)
{
    if (!tacticalNode)
        return;
    // The symbol sits where the model starts: already the tube's start in world space.
    tacticalNode->setOrientation(launchNode->_getDerivedOrientation());
    tacticalNode->setPosition(launchNode->_getDerivedPosition());
    // No model means the mesh could not be loaded, so the tactical copy of it is left out as well.
    if (!launchEntity)
        return;
    Ogre::SceneManager* tactical = tacticalNode->getCreator();
    tacticalEntity = tactical->createEntity(tacticalNode->getName(), fighterDefinition->meshName,
                                            Ogre::ResourceGroupManager::AUTODETECT_RESOURCE_GROUP_NAME);
    setUnpickable(tacticalEntity);
    if (owner->getFaction())
        tacticalEntity->setMaterialName(owner->getFaction()->getTacticalMaterial());
    tacticalEntity->setCastShadows(false);
    tacticalNode->attachObject(tacticalEntity);
}

void Hangar::animateLaunch()
{
    const float speed = fighterDefinition->cruiseSpeed * launchSpeedMultiplier;
    // Moves along the model's own -Z, which launchYaw has pointed out of the tube. At a cruise
    // speed of 100, a multiplier of 2 and a frame of 0.02 seconds that is 4 units.
    launchNode->translate(Ogre::Vector3(0, 0, -speed * frameTime), Ogre::Node::TS_LOCAL);
    if (tacticalNode)
        tacticalNode->setPosition(launchNode->_getDerivedPosition());
    if (launchRunIsOver())
        finishLaunch();
}

bool Hangar::launchRunIsOver() const
{
    // Both points are in the owner's frame, so the owner's own motion doesn't matter. Only the
    // axis of travel is compared: a forward run ending at z = -50 is over once the model is at
    // -52, since -50 > -52.
    const Tube& tube = launchTubes[static_cast<size_t>(currentTube)];
    const Ogre::Vector3 p = launchNode->getPosition();
    const Ogre::Vector3& e = tube.launchDeckEnd;
    switch (tube.direction)
    {
    case DIRECTION_RIGHT:
        return e.x < p.x;
    case DIRECTION_LEFT:
        return e.x > p.x;
    case DIRECTION_BACK:
        return e.z < p.z;
    default:
        return e.z > p.z;
    }
}

void Hangar::finishLaunch()
{
    const bool missionLaunch = bTriggerLaunch;
    std::string shipName;
    std::string displayName = fighterDefinition->displayName;
    if (missionLaunch && !triggerFighterQueue.empty())
    {
        // The name shown stays as the mission gave it, even if the object's own name needs a
        // number.
        displayName = triggerFighterQueue.front();
        shipName = freeMissionName(displayName);
        triggerFighterQueue.erase(triggerFighterQueue.begin());
    }
    else
        shipName = nextRegularName();
    int factionID = owner->getFactionID();
    if (missionLaunch && !triggerFaction.empty())
        factionID = hashString(triggerFaction);
    // The mission's side is for the mission's fighters only: once its queue is done the bay's own
    // launches fly for the owner again.
    if (missionLaunch && triggerFighterQueue.empty())
        triggerFaction.clear();

    const Ogre::Quaternion orientation = launchNode->_getDerivedOrientation();
    // Spawned exactly where the model stands and facing the same way, so the ship takes over from
    // it without a jump.
    PhysicalObject* fighter = world->spawnShip(shipName, displayName, fighterDefinition->id, false, orientation,
                                               launchNode->_getDerivedPosition(), factionID, false);
    if (fighter)
    {
        // Only the bay's own fighters enter the list and get the owner as parent hangar; a
        // mission's fighter is on its own once out.
        if (!missionLaunch)
        {
            ++fighterCount;
            launchedFighters.push_back(fighter);
            if (auto* ship = dynamic_cast<Ship*>(fighter))
                ship->setParentHangar(owner);
        }
        giveOrders(fighter);
        // Out of the tube at launch speed, carried along by a moving carrier. The carrier's motion is
        // taken in the world and turned into the fighter's frame: a side tube's fighter must not be
        // pushed sideways by the carrier's forward speed.
        Ogre::Vector3 push(0, 0, -fighterDefinition->cruiseSpeed * launchSpeedMultiplier);
        // For a carrier facing -Z at 30 and a right-hand tube, the carrier's motion becomes (-30,
        // 0, 0) in the fighter's frame. With a launch speed of 100 the push is (-30, 0, -100).
        if (owner->getType() == OBJECT_SHIP)
            push += orientation.Inverse() * owner->getLinearVelocity();
        fighter->addLocalLinearVelocity(push.x, push.y, push.z);
        world->showMessage2(owner->getDisplayName() + " is launching ships!", LAUNCH_MESSAGE_SECONDS);
    }
    else
    {
        logMessage("Hangar: " + owner->getName() + " " + name + " could not launch \"" + shipName + "\"");
        // Undoes the decrement in startLaunch. A mission's fighter needs none of this, as update
        // already put its count back.
        if (!missionLaunch)
            ++dockedCount; // the fighter never left
    }
    // Only the entities go; both nodes stay for the next launch.
    removeLaunchModels();
    // The tubes take turns: of three, tube 2 is followed by (2 + 1) % 3 = 0.
    currentTube = (currentTube + 1) % getTubeCount();
    bLaunching = false;
    bLaunch = false;
    bTriggerLaunch = false;
}

void Hangar::giveOrders(PhysicalObject* fighter) const
{
    auto* ship = dynamic_cast<Ship*>(fighter);
    if (!ship)
        return;
    ship->setAIActive(true);
    int posture = AI_POSTURE_ENGAGE;
    if (auto* carrier = dynamic_cast<Ship*>(owner))
    {
        // Without a target of its own the carrier becomes the object of the order. An owner that
        // is no ship gives no order, and its fighters keep the engage posture.
        PhysicalObject* target = carrier->getTarget() ? carrier->getTarget() : owner;
        ship->orderOnObject(target, false, false);
        posture = carrier->getAIPosture();
    }
    ship->setAIPosture(posture);
}

void Hangar::removeLaunchModels()
{
    destroyEntity(launchNode ? launchNode->getCreator() : nullptr, launchNode, launchEntity);
    destroyEntity(tacticalNode ? tacticalNode->getCreator() : nullptr, tacticalNode, tacticalEntity);
}

// --- Names ------------------------------------------------------------------------------------------

bool Hangar::nameTaken(const std::string& shipName) const
{
    // Scene nodes and entities are checked besides the world's objects, as a new ship's name could
    // clash with either.
    if (world->findObjectByName(shipName))
        return true;
    Ogre::SceneManager* scene = world->getSceneManager();
    return scene && (scene->hasSceneNode(shipName) || scene->hasEntity(shipName));
}

std::string Hangar::freeMissionName(const std::string& wanted) const
{
    // A second scene object of one name ends the game: a taken name gets a number after it.
    std::string candidate = wanted;
    for (int n = 2; nameTaken(candidate); ++n)
        candidate = wanted + " " + std::to_string(n);
    if (candidate != wanted)
        logMessage("Hangar: \"" + wanted + "\" is already in the world; the mission's fighter is \"" + candidate + "\"");
    return candidate;
}

std::string Hangar::nextRegularName()
{
    const std::string stem = owner->getName() + " " + name + " Fighter ";
    // The counter itself moves on past taken names, so the next search starts there. It isn't
    // raised for the name returned: finishLaunch does that once the ship exists, so a failed
    // launch uses up no number.
    while (nameTaken(stem + std::to_string(fighterCount)))
        ++fighterCount;
    return stem + std::to_string(fighterCount);
}

// --- Docking ----------------------------------------------------------------------------------------

bool Hangar::occupantIsStale(const PhysicalObject* occupant) const
{
    // Without a world nothing can be checked, so the occupant keeps its tube.
    if (!world)
        return false;
    // Only a ship the world still lists may be looked at: a departed one is a dangling pointer.
    const auto& ships = world->getShips();
    if (std::find(ships.begin(), ships.end(), occupant) == ships.end())
        return true;
    if (occupant->isRemoveNow() || occupant->isDead())
        return true;
    const auto* ship = dynamic_cast<const Ship*>(occupant);
    // The dock order is looked for on the owner, not on this bay, because the owner is what ships
    // dock with.
    return !ship || !holdsDockOrderOn(*ship, owner);
}

void Hangar::forgetFighter(PhysicalObject* ship)
{
    // The pointer is only compared here and in releaseTube, never followed, so the ship may
    // already be gone.
    auto found = std::find(launchedFighters.begin(), launchedFighters.end(), ship);
    if (found != launchedFighters.end())
        launchedFighters.erase(found);
    // A tube the departed ship held would otherwise stay taken for good.
    releaseTube(ship);
}

void Hangar::releaseTube(PhysicalObject* ship)
{
    if (!ship)
        return;
    for (Tube& tube : launchTubes)
        if (tube.occupant == ship)
        {
            tube.occupant = nullptr;
            // The docking volume stays until the next update, and a ship that claims the tube
            // before then reuses it.
            tube.bFreed = true;
            return;
        }
}

// Hands the ship the first tube it may have. On false, dockPoint and dockDirection are left
// untouched, so the caller must not use them.
bool Hangar::requestDock(PhysicalObject* ship, Ogre::Vector3& dockPoint, Ogre::Vector3& dockDirection)
{
    if (!ship)
        return false;
    for (Tube& tube : launchTubes)
    {
        // A fighter asking again keeps its own tube; a holder that stopped docking gives its tube up.
        if (tube.occupant && tube.occupant != ship && occupantIsStale(tube.occupant))
            releaseTube(tube.occupant);
        if (tube.occupant && tube.occupant != ship)
            continue;
        // Volumes are made on the first claim, so a tube nobody docks at has none.
        if (!tube.dockingVolume && world)
            tube.dockingVolume = new DockingCollisionObject(world, tube.dockPosition, tube.dockSize.x,
                                                            tube.dockSize.y, tube.dockSize.z, owner);
        tube.occupant = ship;
        tube.bFreed = false;
        dockPoint = tube.dockPosition;
        dockDirection = dockApproach(tube.direction);
        return true;
    }
    return false;
}

void Hangar::dockFighter(PhysicalObject* ship)
{
    if (!ship)
        return;
    // There is no upper limit here: a landing at a full bay of 4 makes 5, and buildStep then
    // builds nothing until the count is below 4 again.
    ++dockedCount;
    releaseTube(ship);
    // Aboard again, it is no longer one of the fighters out.
    auto found = std::find(launchedFighters.begin(), launchedFighters.end(), ship);
    if (found != launchedFighters.end())
        launchedFighters.erase(found);
    ship->setRemoveNow(true);
}

// --- Saving -----------------------------------------------------------------------------------------

void Hangar::save(std::ostream& file) const
{
    writeTag(file, "hangar", 1);
    writeRealElement(file, "buildTimer", buildTimer, 2);
    // Without it a build under way would start over after loading.
    writeBoolElement(file, "bBuilding", bBuilding, 2);
    writeBoolElement(file, "bAutoLaunch", bAutoLaunch, 2);
    writeBoolElement(file, "bLaunch", bLaunch, 2);
    writeBoolElement(file, "bLaunchAll", bLaunchAll, 2);
    writeRealElement(file, "fighterCount", static_cast<float>(fighterCount), 2);
    writeTag(file, "launchedFighters", 2);
    // Fighters are saved by name, as pointers mean nothing in the next session; load looks the
    // names up again.
    for (const PhysicalObject* fighter : launchedFighters)
        writeStringElement(file, "launchedFighter", fighter->getName(), 3);
    writeTag(file, "/launchedFighters", 2);
    writeRealElement(file, "dockedCount", static_cast<float>(dockedCount), 2);
    // A mission's fighter leaves the queue only when its launch ends, so one still in its tube is
    // saved here and launches again after loading.
    if (!triggerFighterQueue.empty())
    {
        writeTag(file, "triggerFighterQueue", 2);
        if (!triggerFaction.empty())
            writeStringElement(file, "faction", triggerFaction, 3);
        for (const std::string& shipName : triggerFighterQueue)
            writeStringElement(file, "shipName", shipName, 3);
        writeTag(file, "/triggerFighterQueue", 2);
    }
    writeTag(file, "/hangar", 1);
}

void Hangar::load(rapidxml::xml_node<char>* element)
{
    // The element may be the hangar itself or the one around it.
    rapidxml::xml_node<char>* hangar = hangarElement(element);
    if (!hangar)
        return;
    readRealChildInto(buildTimer, hangar, "buildTimer");
    // Older saves lack it: their build starts over, as it always did.
    bBuilding = readBoolChild(hangar, "bBuilding");
    bAutoLaunch = readBoolChild(hangar, "bAutoLaunch");
    bLaunch = readBoolChild(hangar, "bLaunch");
    bLaunchAll = readBoolChild(hangar, "bLaunchAll");
    fighterCount = readIntChild(hangar, "fighterCount");
    launchedFighters.clear();
    // The ships must be in the world before this runs, because names that aren't found are
    // dropped.
    if (rapidxml::xml_node<char>* list = hangar->first_node("launchedFighters"))
        for (const std::string& fighterName : takeStringList(list, "launchedFighter"))
        {
            // Only a ship can be a launched fighter; a station or rock of that name is no such thing.
            PhysicalObject* fighter = world ? world->findObjectByNodeName(fighterName) : nullptr;
            if (fighter && fighter->getType() == OBJECT_SHIP)
                launchedFighters.push_back(fighter);
            else if (fighter)
                logMessage("Hangar: saved fighter \"" + fighterName + "\" is not a ship; it is not listed");
        }
    dockedCount = readIntChild(hangar, "dockedCount");
    if (rapidxml::xml_node<char>* queue = hangar->first_node("triggerFighterQueue"))
    {
        triggerFaction = readStringChild(queue, "faction");
        for (const std::string& shipName : takeStringList(queue, "shipName"))
            triggerFighterQueue.push_back(shipName);
    }
    // Taken out so that the next bay reading from the same parent finds its own entry: with two
    // saved, first_node then returns the second. An element passed in directly as the hangar stays
    // where it is.
    if (hangar->parent() && hangar != element)
        hangar->parent()->remove_node(hangar);
}
