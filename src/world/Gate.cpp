/*
 * Runs a gate as a state machine that update steps once per frame: idle, sending out a wave, open
 * for travel, or letting in ships from another map. Waves and arrivals share one exit path:
 * currentShip is the single ship under way, prepareShipExit launches it, moveShipOut takes it
 * through its stages and releaseShip lets it go. The next ship waits in its queue while
 * currentShip is set. Ships in arrivalQueue belong to the gate until they are returned to the
 * world; wave ships are spawned by the world and merely pointed to here.
 */
#include "world/Gate.h"

#include <algorithm>
#include <ostream>

#include <OgreSceneManager.h>
#include <OgreSceneNode.h>

#include "common/Log.h"
#include "common/MathFunctions.h"
#include "common/SceneQueries.h"
#include "common/StringId.h"
#include "common/XmlValues.h"
#include "data/DefinitionManager.h"
#include "data/GateDefinition.h"
#include "data/ShipDefinition.h"
#include "platform/Particles.h"
#include "ships/Ship.h"
#include "sound/SoundObject.h"
#include "world/GateCollisionObject.h"
#include "world/WorldManager.h"

namespace {

constexpr float MESSAGE_SECONDS = 5.0f;
constexpr float OPEN_SECONDS = 180.0f;
constexpr float ARRIVAL_IDLE_SECONDS = 10.0f;
// From wave to wave the budget goes 40, 60, 90, 135 and then 200, where the cap cuts off 202.5.
constexpr float FIRST_BUDGET = 40.0f;
constexpr float MAX_BUDGET = 200.0f;
constexpr float BUDGET_GROWTH = 1.5f;
constexpr float WAVE_INTERVAL_GROWTH = 30.0f;
constexpr float MAX_WAVE_INTERVAL = 500.0f;
// A multiple of the ship's own maximum speed: a ship with a maximum of 30 is launched at 600 and
// has to brake before it is released.
constexpr float EXIT_SPEED_FACTOR = 20.0f;
constexpr float BRAKING_DISTANCE = 50.0f;
constexpr int BRAKING_THRUST = 90;
constexpr int ARRIVAL_NUDGES = 5;
const int GATE_EXPLOSION_ID = hashString("23");

// Compared with the shipClass numbers of the ship records, so both must stay in step. A number
// without a constant here, such as 4, causes no delay after its ship.
constexpr int FIGHTER = 1, CORVETTE = 2, FRIGATE = 3, TRANSPORT = 5, DESTROYER = 6, CRUISER = 7, CARRIER = 8,
              DREADNAUGHT = 9;

const DefinitionManager* definitions() { return DefinitionManager::getSingletonPtr(); }

const ShipDefinition* shipDefinition(const std::string& idText)
{
    const DefinitionManager* manager = definitions();
    return manager ? manager->getShip(hashString(idText)) : nullptr;
}

const ShipDefinition* definitionOf(const Ship* ship)
{
    // Null when the ship's record is missing or of another type; releaseShip then passes -1 as the
    // class and gets a delay of 0.
    return dynamic_cast<const ShipDefinition*>(ship->getDefinition());
}

// Seconds until the next wave ship may follow one of this class out.
float spawnDelayAfter(int shipClass)
{
    switch (shipClass)
    {
    case FIGHTER:
    case CORVETTE:
        return 0.25f;
    case FRIGATE:
    case TRANSPORT:
        return 1.0f;
    case DESTROYER:
    case CRUISER:
    case CARRIER:
        return 1.5f;
    case DREADNAUGHT:
        return 2.0f;
    default:
        return 0.0f;
    }
}

void setThrustMultipliers(Ship* ship, int value)
{
    ship->setForwardMultiplier(value);
    ship->setReverseMultiplier(value);
    ship->setLateralMultiplier(value);
}

// A few steps clear of whatever the ship was put on top of.
void nudgeClear(WorldManager* world, Ship* ship)
{
    // The cap keeps a crowded spot from looping without end, so a ship may still touch something
    // after the last nudge.
    for (int i = 0; i < ARRIVAL_NUDGES; ++i)
        if (!world->nudgeUntilClear(ship))
            return;
}

Ogre::Vector3 randomAxis()
{
    static const Ogre::Vector3 axes[] = {Ogre::Vector3::UNIT_X, Ogre::Vector3::NEGATIVE_UNIT_X,
                                         Ogre::Vector3::UNIT_Y, Ogre::Vector3::NEGATIVE_UNIT_Y,
                                         Ogre::Vector3::UNIT_Z, Ogre::Vector3::NEGATIVE_UNIT_Z};
    return axes[randomInt(6)];
}

} // namespace

// --- Life -------------------------------------------------------------------------------------------

Gate::Gate(WorldManager* worldManager, const std::string& name, const std::string& displayName, int factionID,
           const Ogre::Vector3& position, const Ogre::Quaternion& orientation, const GateDefinition* definition)
    : PhysicalObject(worldManager, name, displayName, definition, OBJECT_GATE, factionID), gateDefinition(definition)
{
    if (definition)
    {
        setMaxHealth(definition->health);
        setHealth(definition->health);
        setMustSurvive(definition->bMustSurvive);
        spawnTimer = definition->spawnTimer;
        createVisualAndBody(definition->meshName, position, orientation, definition->collisionShape,
                            definition->isMassInfinite, definition->collisionShapeScale);
        applyMaterial();
        tagSceneObjects();
    }
    else
        createNode(position, orientation);
    // spawnTimer is the interval between waves and timeTillSpawn the running countdown. The first
    // wave waits one full interval unless setTimeTillSpawn or a load gives another time.
    timeTillSpawn = spawnTimer;
    spawnBudget = FIRST_BUDGET;
    // Needs the scene node that either branch above has made; without it the effects would be
    // created but attached to nothing.
    createParticleSystems();
    const float startShipPosition = definition ? definition->startShipPosition : 0.0f;
    // Worked out once, in world space. Ships leave toward the gate's local -z, so with a
    // startShipPosition of 80 an unturned gate at z 100 launches from z 180, and the ship passes
    // through the gate on its way out.
    startPosition = position + orientation * Ogre::Vector3(0, 0, startShipPosition);
    // The record names no link: a map element gives it.
    setLinkedMap(std::string());
    setLinkedGate(std::string());
}

Gate::~Gate()
{
    // The volume was made with a pointer to this gate, so it goes before the things that the gate
    // owns.
    destroyGateCollision();
    // Going idle without making a sound only to stop it.
    for (ParticleEffect* system : {inParticleSystem, outParticleSystem})
        if (system && system->isRunning())
            system->stopFade();
    gateStatus = GATE_IDLE;
    if (activeSound)
        activeSound->stop();
    destroyParticleSystems();
    delete activeSound;
    delete enterSound;
    delete exitSound;
    // Ships still waiting to come out belong to no list of the world: they go with their gate.
    for (Ship* ship : arrivalQueue)
        delete ship;
    arrivalQueue.clear();
}

void Gate::createParticleSystems()
{
    if (!gateDefinition || !worldManager)
        return;
    // Gives null for an empty template name or a failed creation, which is why the users of both
    // systems test the pointer. The suffix keeps the names of one gate's two systems apart.
    const auto make = [this](const std::string& templateName, const std::string& suffix) -> ParticleEffect* {
        if (templateName.empty())
            return nullptr;
        ParticleEffect* system = worldManager->createParticleSystem(name + suffix, templateName);
        if (!system)
            return nullptr;
        system->setTightBoundingBox(true);
        setUnpickable(system);
        if (sceneNode)
            sceneNode->attachObject(system);
        return system;
    };
    inParticleSystem = make(gateDefinition->gateInParticleSystem, "gate active in");
    outParticleSystem = make(gateDefinition->gateOutParticleSystem, "gate active out");
}

void Gate::destroyParticleSystems()
{
    // Loops over the addresses of the members, so that each member itself becomes null. A system
    // is detached before it is destroyed, or the node would keep a pointer to it.
    for (ParticleEffect** system : {&inParticleSystem, &outParticleSystem})
    {
        if (!*system)
            continue;
        if ((*system)->getParentSceneNode())
            (*system)->getParentSceneNode()->detachObject(*system);
        worldManager->destroyParticleSystem(*system);
        *system = nullptr;
    }
}

const ObjectDefinition* Gate::getDefinition() const
{
    return gateDefinition;
}

void Gate::onDestroyed()
{
    worldManager->spawnExplosion(getPosition(), GATE_EXPLOSION_ID, getLinearVelocity(), Ogre::Quaternion::IDENTITY,
                                 true);
    dead = true;
    removeNow = true;
    worldManager->showMessage2(name + " has been destroyed!", MESSAGE_SECONDS);
    // Must run before the gate is deleted, because the destructor deletes whatever is still in the
    // queue.
    releaseArrivalsOnDestruction();
}

void Gate::releaseArrivalsOnDestruction()
{
    // Travellers still inside a gate that blows up are thrown out in front of it, not lost with it.
    while (!arrivalQueue.empty())
    {
        Ship* ship = arrivalQueue.front();
        arrivalQueue.pop_front();
        worldManager->returnShipToWorld(ship);
        ship->setOrientation(getOrientation());
        // Each ship is put on this same point, and the nudges are what separates it from the one
        // before.
        ship->setPosition(startPosition);
        nudgeClear(worldManager, ship);
        if (ship->isPlayerShip())
            worldManager->restorePlayerShipControl();
        else
            ship->holdPosition(ship->getPosition());
    }
}

// --- Frame update -----------------------------------------------------------------------------------

bool Gate::update(float dt)
{
    frameTime = dt;
    switch (gateStatus)
    {
    case GATE_IDLE:
        updateIdle(dt);
        break;
    case GATE_SPAWNING:
        updateSpawning(dt);
        break;
    case GATE_OPEN:
        updateActive(dt);
        break;
    case GATE_ARRIVING:
        updateArrival(dt);
        break;
    default:
        break;
    }
    // A gate broken past its health goes the way every object does.
    updateDeath();
    return removeNow;
}

// Starts the effects of the new state but stops none; that is left to goIdle. Loading passes false
// for bSound, which leaves the active sound alone until the next change of state.
void Gate::setStatus(int status, bool bSound)
{
    gateStatus = status;
    if ((status == GATE_SPAWNING || status == GATE_ARRIVING) && inParticleSystem)
        inParticleSystem->start();
    if (status == GATE_OPEN && outParticleSystem)
        outParticleSystem->start();
    if (bSound)
        updateActiveSound();
}

void Gate::goIdle()
{
    for (ParticleEffect* system : {inParticleSystem, outParticleSystem})
        if (system && system->isRunning())
            system->stopFade();
    gateStatus = GATE_IDLE;
    updateActiveSound();
}

void Gate::updateActiveSound()
{
    // Made on first use and kept, so later changes of state reuse it. A gate without a record or a
    // node stays silent.
    if (!activeSound && gateDefinition && sceneNode)
        activeSound = worldManager->createSound(gateDefinition->gateActiveSound, name + "gateActive", sceneNode);
    if (!activeSound)
        return;
    if (gateStatus != GATE_IDLE)
        activeSound->play();
    else
        activeSound->stop();
}

// The pointer is taken by reference so that a sound made here lands in the gate's own member, is
// reused by later calls and is deleted by the destructor. If creation gives null, the next call
// tries again.
void Gate::playSound(SoundObject*& sound, int soundID, const char* suffix)
{
    if (!sound && sceneNode)
        sound = worldManager->createSound(soundID, name + suffix, sceneNode);
    if (sound)
        sound->play();
}

// --- Waves ------------------------------------------------------------------------------------------

void Gate::setTimeTillSpawn(float seconds)
{
    timeTillSpawn = seconds;
    // Giving a time also arms the gate, since updateIdle returns at once while this flag is false.
    bGateActive = true;
}

void Gate::setSpawnList(const std::vector<std::string>& shipIDs)
{
    possibleShipsToSpawn.clear();
    // Ids without a record are dropped. An id listed twice stays twice and so is twice as likely
    // to be drawn in randomShipOfClass. The list holds pointers, so the records must outlive their
    // use here.
    for (const std::string& id : shipIDs)
        if (const ShipDefinition* definition = shipDefinition(id))
            possibleShipsToSpawn.push_back(definition);
}

void Gate::queueIncomingShips(const std::vector<std::string>& shipIDs, const std::vector<std::string>& names)
{
    namedSpawnQueue.clear();
    size_t nextName = 0;
    for (const std::string& id : shipIDs)
    {
        const ShipDefinition* definition = shipDefinition(id);
        if (!definition)
            continue;
        GateSpawnEntry entry;
        entry.definition = definition;
        // A name is used up only by an id that has a record. With ids A, X, B, names "one", "two"
        // and no record for X, A becomes "one" and B becomes "two". Ships beyond the end of the
        // names keep an empty one and get a generated name at their spawn.
        if (nextName < names.size())
            entry.name = names[nextName++];
        namedSpawnQueue.push_back(entry);
    }
}

void Gate::updateIdle(float dt)
{
    if (!bGateActive)
        return;
    // Counts in the idle state alone, so the interval runs from the end of one wave to the start
    // of the next, however long the ships took to come out.
    timeTillSpawn -= dt;
    if (timeTillSpawn < 0.0f)
        startWave();
}

void Gate::startWave()
{
    setStatus(GATE_SPAWNING, true);
    float budget = static_cast<float>(static_cast<int>(spawnBudget));
    // A queue of named ships makes up the whole wave: nothing random is added, and neither the
    // budget nor the interval grows.
    if (namedSpawnQueue.empty())
    {
        int remaining = static_cast<int>(budget);
        // The order sets the priority: fighters take their share first, and corvettes and frigates
        // get what is left. The numbers 8, 4 and 2 are upper limits that a small budget may not
        // reach.
        queueShipsOfClass(FIGHTER, 8, remaining);
        queueShipsOfClass(CORVETTE, 4, remaining);
        queueShipsOfClass(FRIGATE, 2, remaining);
        // Both values are for the next wave, as this one was already bought with the old budget.
        // The interval gains 30 seconds up to 500: 490 becomes 500, and a record that starts above
        // 500 is brought down to it.
        spawnBudget = std::min(spawnBudget * BUDGET_GROWTH, MAX_BUDGET);
        spawnTimer = std::min(spawnTimer + WAVE_INTERVAL_GROWTH, MAX_WAVE_INTERVAL);
    }
    worldManager->showMessage2("Intel reports enemies are inbound.", MESSAGE_SECONDS);
}

// Buys up to count random ships of one class and lowers the caller's budget. Fractions are cut off
// after each purchase, so a cost of 2.5 takes 3: from 40 the budget goes to 37, then 34, and eight
// such ships leave 16.
void Gate::queueShipsOfClass(int shipClass, int count, int& budget)
{
    for (int i = 0; i < count && budget > 0; ++i)
    {
        const ShipDefinition* definition = randomShipOfClass(shipClass);
        if (!definition)
            return;
        const float left = static_cast<float>(budget) - definition->gateCost;
        // A draw that is too dear ends the class, even if the list has a cheaper ship of it; the
        // money stays for the next class.
        if (left < 0.0f)
            return;
        budget = static_cast<int>(left);
        spawnQueue.push_back(definition);
    }
}

const ShipDefinition* Gate::randomShipOfClass(int shipClass) const
{
    // Gathered first so that the draw is even among the listed ships of this class. With none
    // listed the result is null, and queueShipsOfClass spends nothing.
    std::vector<const ShipDefinition*> candidates;
    for (const ShipDefinition* definition : possibleShipsToSpawn)
        if (definition->shipClass == shipClass)
            candidates.push_back(definition);
    if (candidates.empty())
        return nullptr;
    return candidates[static_cast<size_t>(randomIndex(static_cast<int>(candidates.size())))];
}

void Gate::updateSpawning(float dt)
{
    // One step per update, and the order matters: the ship under way is finished first, then the
    // delay it left behind runs down, and then the next ship comes or the wave ends. The delay
    // therefore also passes after the last ship.
    if (currentShip)
    {
        moveShipOut();
        return;
    }
    if (spawnDelay > 0.0f)
    {
        spawnDelay -= dt;
        return;
    }
    if (spawnQueue.empty() && namedSpawnQueue.empty())
    {
        finishWave();
        return;
    }
    spawnNextShip();
}

// For a gate "Alpha", a ship record named "Wasp", a count of 3 and a class name of "Fighter" this
// gives "Alpha Wasp A3F". The count is what tells ships of the same kind apart; it is saved with
// the gate, so numbering goes on after a load.
std::string Gate::generatedShipName(const ShipDefinition& definition) const
{
    const std::string className = shipClassName(definition.shipClass);
    std::string generated = name + " " + definition.name + " ";
    if (!name.empty())
        generated += name.front();
    generated += std::to_string(spawnCount);
    if (!className.empty())
        generated += className.front();
    return generated;
}

void Gate::spawnNextShip()
{
    const ShipDefinition* definition = nullptr;
    std::string shipName;
    // Named ships come out before random ones when both queues hold something, as can happen when
    // names are queued during a random wave.
    if (namedSpawnQueue.empty())
    {
        definition = spawnQueue.front();
        spawnQueue.pop_front();
    }
    else
    {
        definition = namedSpawnQueue.front().definition;
        shipName = namedSpawnQueue.front().name;
        namedSpawnQueue.pop_front();
    }
    Ogre::SceneManager* scene = worldManager->getSceneManager();
    // The scene is asked as well as the world, because Ogre throws on a second node or entity of
    // the same name even if no world object carries it.
    if (!shipName.empty() && (worldManager->findObjectByName(shipName) || scene->hasSceneNode(shipName) ||
                              scene->hasEntity(shipName)))
    {
        // Scene names must be unique: a mission naming a ship twice gets a generated name the second time.
        logMessage("Gate " + name + ": ship name \"" + shipName + "\" is taken; the ship gets a generated name");
        shipName.clear();
    }
    if (shipName.empty())
        shipName = generatedShipName(*definition);
    // The origin and the identity turn are placeholders: prepareShipExit moves the ship to the
    // start point within this same call.
    PhysicalObject* spawned =
        worldManager->spawnShip(shipName, definition->displayName, definition->id, false, Ogre::Quaternion::IDENTITY,
                                Ogre::Vector3::ZERO, definition->faction, false);
    // Counted before the result is checked, so a failed spawn does not have its number used again.
    // Its queue entry is already gone, and the next update goes on with the following ship.
    ++spawnCount;
    if (!spawned)
        return;
    currentShip = static_cast<Ship*>(spawned);
    // The gate flies the ship until it is released, so its AI must not steer meanwhile. The list
    // entry is for finishWave, which gives the whole wave its order at the end.
    currentShip->setAIActive(false);
    spawnedShips.push_back(currentShip);
    prepareShipExit();
}

void Gate::prepareShipExit()
{
    Ship* ship = currentShip;
    ship->setLinearVelocity(0, 0, 0);
    ship->setAngularVelocity(0, 0, 0);
    ship->setPosition(startPosition);
    // Leans the ship by a small angle about x and y. A draw of 12 is divided by 10 below and gives
    // 1.2 degrees, or -1.2 with a negative sign. The signs flip for each ship, so successive ships
    // lean to opposite sides.
    const int a = signX * randomIntFrom(5, 15);
    const int b = signY * randomIntFrom(5, 15);
    signX = -signX;
    signY = -signY;
    const Ogre::Quaternion tilt =
        Ogre::Quaternion(Ogre::Degree(static_cast<float>(a) / 10.0f), Ogre::Vector3::UNIT_X) *
        Ogre::Quaternion(Ogre::Degree(static_cast<float>(b) / 10.0f), Ogre::Vector3::UNIT_Y);
    ship->setOrientation(tilt * getOrientation());
    // Built from the gate's orientation without the tilt, so the ship flies straight out although
    // its nose points slightly aside.
    const Ogre::Vector3 velocity =
        getOrientation() * Ogre::Vector3(0, 0, -EXIT_SPEED_FACTOR * ship->getMaxSpeed());
    ship->setLinearVelocity(velocity.x, velocity.y, velocity.z);
    endDistanceFromGate = BRAKING_DISTANCE;
    shipStage = 0;
}

void Gate::moveShipOut()
{
    Ship* ship = currentShip;
    switch (shipStage)
    {
    // Stage 0: the ship is still on its way to the gate. In the gate's own axes the exit side has
    // negative z, so turning the offset back by the inverse orientation shows the crossing for a
    // gate facing any way.
    case 0:
    {
        const Ogre::Vector3 local = getOrientation().Inverse() * (ship->getPosition() - getPosition());
        if (local.z < 0.0f)
        {
            if (gateDefinition)
                playSound(exitSound, gateDefinition->gateExitSound, "gateExit");
            shipStage = 1;
        }
        break;
    }
    // Stage 1: through the gate and still at launch speed. Once 50 units from the gate's centre,
    // the ship is told to stop, with its thrust multipliers raised to 90 because its normal thrust
    // would take far longer.
    case 1:
        if (getPosition().distance(ship->getPosition()) >= endDistanceFromGate)
        {
            ship->setTargetSpeed(0.0f);
            setThrustMultipliers(ship, BRAKING_THRUST);
            shipStage = 2;
        }
        break;
    // Stage 2: braking. With a maximum speed of 30, a local z velocity of -45 means 45 ahead and
    // the ship brakes on; at -28 it is released. It need not come to a halt.
    default:
        // Forward speeds are negative ahead.
        if (-ship->getLocalLinearVelocity().z <= ship->getMaxSpeed())
            releaseShip();
        break;
    }
}

void Gate::releaseShip(bool bOrder)
{
    Ship* ship = currentShip;
    // Cleared before any order is given, which frees the gate for the next ship. The null test
    // below makes a call without a ship harmless.
    currentShip = nullptr;
    if (!ship)
        return;
    // Undoes the braking thrust. It is also reset for a ship let go early, which may not have
    // begun to brake.
    setThrustMultipliers(ship, 1);
    // Without orders, a ship that is leaving the world or crossing a gate gets neither a patrol
    // nor player control from here.
    if (bOrder)
    {
        if (ship->isPlayerShip())
            worldManager->restorePlayerShipControl();
        else
            ship->patrolPosition(getPosition(), static_cast<float>(400 + randomInt(200)));
    }
    const ShipDefinition* definition = definitionOf(ship);
    // Set on each release, with or without orders, so that a large ship gets more time to clear
    // the exit than a small one.
    spawnDelay = spawnDelayAfter(definition ? definition->shipClass : -1);
}

void Gate::finishWave()
{
    // The countdown takes the interval that startWave may just have lengthened.
    timeTillSpawn = spawnTimer;
    goIdle();
    PhysicalObject* target = worldManager->nearestHostileBase(getFaction(), getPosition());
    std::vector<Ship*> wave;
    // Swapped out rather than walked in place: the gate's list is empty for the next wave even if
    // no target is found, and a change to it while orders are given cannot upset the loop below.
    wave.swap(spawnedShips);
    // Without a hostile base in reach the wave keeps patrolling the gate it was released to.
    if (!target)
        return;
    for (Ship* ship : wave)
        ship->orderOnObject(target, true, false);
}

// --- Travel -----------------------------------------------------------------------------------------

void Gate::toggleActivation()
{
    if (!canActivate())
    {
        worldManager->showMessage("Gate can't be activated...", MESSAGE_SECONDS);
        return;
    }
    if (gateStatus == GATE_OPEN)
        deactivate();
    else
        activate(true);
}

bool Gate::canActivate() const
{
    // A wave or an arrival has to finish first, as opening would overwrite its state. An open gate
    // passes this test because toggleActivation uses the same answer before closing it.
    if (gateStatus == GATE_SPAWNING || gateStatus == GATE_ARRIVING)
        return false;
    return bCanTravel;
}

void Gate::activate(bool bSound)
{
    // Opening from another state would cut off a wave or an arrival; for a gate already open it
    // would restart the timer.
    if (gateStatus != GATE_IDLE)
        return;
    createGateCollision();
    worldManager->showMessage("Gate activated...", MESSAGE_SECONDS);
    activeTimer = OPEN_SECONDS;
    setStatus(GATE_OPEN, bSound);
}

void Gate::createGateCollision()
{
    if (gateCollision)
        return;
    const Ogre::Vector3 size = gateDefinition ? gateDefinition->gateCollisionSize : Ogre::Vector3::ZERO;
    gateCollision = new GateCollisionObject(worldManager, size, this);
    // Turned and placed once; the volume does not follow a gate that moves while open.
    const Ogre::Quaternion orientation = getOrientation();
    gateCollision->setOrientation(orientation.w, orientation.x, orientation.y, orientation.z);
    gateCollision->setPosition(getPosition());
}

void Gate::destroyGateCollision()
{
    delete gateCollision;
    gateCollision = nullptr;
}

void Gate::updateActive(float dt)
{
    if (gateCollision)
        gateCollision->update(dt);
    activeTimer -= dt;
    if (activeTimer < 0.0f)
        deactivate();
}

void Gate::deactivate()
{
    destroyGateCollision();
    worldManager->showMessage("Gate de-activated...", MESSAGE_SECONDS);
    goIdle();
}

void Gate::onShipEntered()
{
    // Each ship that enters restarts the 180 seconds, so the gate closes that long after the last
    // traveller, not after its opening.
    activeTimer = OPEN_SECONDS;
    if (gateDefinition)
        playSound(enterSound, gateDefinition->gateEnterSound, "gateEnter");
}

void Gate::setLinkedMap(const std::string& text)
{
    linkedMap = text;
    const Ogre::Vector3 size = gateDefinition ? gateDefinition->gateCollisionSize : Ogre::Vector3::ZERO;
    // Travel needs both a map to go to and a volume to touch. A size of 200 x 200 x 0 has a
    // product of 0, so such a gate cannot be opened by toggleActivation, whatever its link.
    bCanTravel = !text.empty() && size.x * size.y * size.z > 0.0f;
}

void Gate::setLinkedGate(const std::string& text)
{
    linkedGate = text;
}

// --- Arrivals ---------------------------------------------------------------------------------------

void Gate::receiveArrivingShips(std::vector<PhysicalObject*>& arriving)
{
    // Ownership passes to the gate here, and the caller's list is emptied so that the ships are
    // not held twice. The cast relies on the caller handing over ships alone.
    for (PhysicalObject* ship : arriving)
        arrivalQueue.push_back(static_cast<Ship*>(ship));
    arriving.clear();
    placeArrivingShips();
    setStatus(GATE_ARRIVING, true);
}

void Gate::placeArrivingShips()
{
    // One statement per draw: the order of the draws is part of where the ships end up.
    const Ogre::Quaternion orientation = getOrientation();
    // For a gate radius of 100, a side of -1, 30 across and 20 back, the starting point is (70, 0,
    // -20) in the gate's axes.
    const int side = randomSign();
    const int across = randomInt(50);
    const int back = randomInt(50);
    Ogre::Vector3 point = getPosition() + orientation * Ogre::Vector3(getRadius() + static_cast<float>(side * across),
                                                                      0, -static_cast<float>(back));
    // Puts the ships ahead of the player straight beside the gate. The loop stops at the first
    // player ship; that one and all behind it stay queued and fly out through the gate one by one
    // in updateArrival.
    while (!arrivalQueue.empty() && !arrivalQueue.front()->isPlayerShip())
    {
        Ship* ship = arrivalQueue.front();
        worldManager->returnShipToWorld(ship);
        const Ogre::Vector3 direction = randomAxis();
        const int spacing = randomInt(10);
        // Each ship steps on from the last point by its own radius, 15 and the draw: radius 20 and
        // a draw of 4 give 39. The steps may turn back on themselves, which the nudge below deals
        // with; the nudged position does not change the point.
        point += direction * (ship->getRadius() + 15.0f + static_cast<float>(spacing));
        ship->setOrientation(orientation);
        ship->setPosition(point);
        nudgeClear(worldManager, ship);
        ship->holdPosition(ship->getPosition());
        arrivalQueue.pop_front();
    }
}

void Gate::updateArrival(float dt)
{
    if (currentShip)
    {
        moveShipOut();
        return;
    }
    if (arrivalQueue.empty())
    {
        // Runs down once the queue is empty and the last ship has been released, so the gate stays
        // lit for 10 seconds after that ship.
        activeTimer -= dt;
        if (activeTimer < 0.0f)
            goIdle();
        return;
    }
    currentShip = arrivalQueue.front();
    arrivalQueue.pop_front();
    worldManager->returnShipToWorld(currentShip);
    prepareShipExit();
    // Orders from before the crossing and an active AI would work against the exit. releaseShip
    // later gives a new patrol or returns control to the player.
    currentShip->clearOrders();
    currentShip->dropTargetedOrders();
    currentShip->setAIActive(false);
    activeTimer = ARRIVAL_IDLE_SECONDS;
}

// --- Objects leaving --------------------------------------------------------------------------------

void Gate::forgetObject(PhysicalObject* object, bool bLeavesWorld)
{
    // Must be called while the object still exists, because releaseShip resets its thrust and
    // reads its record.
    if (!object || object == this)
        return;
    if (gateCollision)
        gateCollision->forgetShip(object);
    // A ship leaving the world (deleted next, or crossing a gate) is let go without orders; one that
    // merely changed sides is released as usual.
    if (object == currentShip)
        releaseShip(!bLeavesWorld && !currentShip->isEnteringGate());
    // finishWave calls each ship in this list, so a pointer left behind would be used after its
    // ship is gone.
    auto spawned = std::find(spawnedShips.begin(), spawnedShips.end(), object);
    if (spawned != spawnedShips.end())
        spawnedShips.erase(spawned);
}

// --- Saving -----------------------------------------------------------------------------------------

void Gate::save(std::ostream& file) const
{
    writeTag(file, "gate", 0);
    saveXml(file);
    writeStringElement(file, "gateID", gateDefinition ? gateDefinition->objectID : std::string(), 1);
    writeBoolElement(file, "bGateActive", bGateActive, 1);
    writeRealElement(file, "spawnCount", spawnCount, 1);
    writeRealElement(file, "timeTillSpawn", timeTillSpawn, 1);
    writeRealElement(file, "spawnTimer", spawnTimer, 1);
    writeRealElement(file, "spawnBudget", spawnBudget, 1);
    writeStringElement(file, "linkedMap", linkedMap, 1);
    writeStringElement(file, "linkedGate", linkedGate, 1);
    writeRealElement(file, "gateStatus", gateStatus, 1);
    // A ship coming out of an arrival gate is in the middle of the same exit as a wave ship: without
    // its stage a loaded game would leave it braking forever with its AI off.
    if (gateStatus == GATE_SPAWNING || (gateStatus == GATE_ARRIVING && currentShip))
        saveSpawning(file);
    writeTag(file, "possibleShipsToSpawn", 1);
    // Ships are written by the text id of their record, which shipDefinition hashes again on
    // loading.
    for (const ShipDefinition* definition : possibleShipsToSpawn)
        writeStringElement(file, "shipID", definition->objectID, 2);
    writeTag(file, "/possibleShipsToSpawn", 1);
    writeRealElement(file, "activeTimer", activeTimer, 1);
    saveNamedSpawnQueue(file);
    saveArrivalQueue(file);
    writeTag(file, "/gate", 0);
}

void Gate::saveSpawning(std::ostream& file) const
{
    writeTag(file, "spawning", 1);
    writeRealElement(file, "endDistanceFromGate", endDistanceFromGate, 2);
    writeRealElement(file, "signX", signX, 2);
    writeRealElement(file, "signY", signY, 2);
    for (const ShipDefinition* definition : spawnQueue)
        writeStringElement(file, "shipID", definition->objectID, 2);
    // Written by name alone. With no ship under way the element is left out, and loading leaves
    // currentShip as it is.
    if (currentShip)
        writeStringElement(file, "currentShip", currentShip->getName(), 2);
    writeRealElement(file, "shipStage", shipStage, 2);
    for (const Ship* ship : spawnedShips)
        writeStringElement(file, "spawnedShip", ship->getName(), 2);
    writeTag(file, "/spawning", 1);
}

// Missions' ships still to come; older saves lack the group.
void Gate::saveNamedSpawnQueue(std::ostream& file) const
{
    if (namedSpawnQueue.empty())
        return;
    writeTag(file, "namedSpawnQueue", 1);
    for (const GateSpawnEntry& entry : namedSpawnQueue)
    {
        writeStringElement(file, "shipID", entry.definition->objectID, 2);
        // Follows its id; an entry without a name writes none and gets a generated one.
        writeStringElement(file, "shipName", entry.name, 2);
    }
    writeTag(file, "/namedSpawnQueue", 1);
}

// Ships from another map still inside the gate, each as its full "ship" element; older saves lack the
// group.
void Gate::saveArrivalQueue(std::ostream& file) const
{
    if (arrivalQueue.empty())
        return;
    writeTag(file, "arrivalQueue", 1);
    for (const Ship* ship : arrivalQueue)
        ship->saveXml(file);
    writeTag(file, "/arrivalQueue", 1);
}

// --- Loading ----------------------------------------------------------------------------------------

void Gate::load(XmlNode* element)
{
    if (!element)
        return;
    keptElement = element;
    loadXml();
    // An element that is absent keeps the value from the constructor, so the source may give just
    // some of these.
    if (element->first_node("bGateActive"))
        bGateActive = readBoolChild(element, "bGateActive");
    if (element->first_node("spawnCount"))
        spawnCount = readIntChild(element, "spawnCount");
    if (element->first_node("timeTillSpawn"))
        timeTillSpawn = readRealChild(element, "timeTillSpawn");
    if (element->first_node("spawnTimer"))
        spawnTimer = readRealChild(element, "spawnTimer");
    if (element->first_node("spawnBudget"))
        spawnBudget = readRealChild(element, "spawnBudget");
    if (element->first_node("linkedMap"))
        setLinkedMap(readStringChild(element, "linkedMap"));
    if (element->first_node("linkedGate"))
        setLinkedGate(readStringChild(element, "linkedGate"));
    // Read here but applied after the queues and the current ship are in place, so that the gate
    // enters its state with what that state works on.
    const int savedStatus = readIntChild(element, "gateStatus");
    if (XmlNode* spawning = element->first_node("spawning"))
        loadSpawning(spawning);
    if (XmlNode* possible = element->first_node("possibleShipsToSpawn"))
    {
        std::vector<std::string> ids;
        for (XmlNode* id = possible->first_node("shipID"); id; id = id->next_sibling("shipID"))
            ids.push_back(readString(id));
        setSpawnList(ids);
    }
    if (XmlNode* named = element->first_node("namedSpawnQueue"))
        loadNamedSpawnQueue(named);
    if (XmlNode* arrivals = element->first_node("arrivalQueue"))
        loadArrivalQueue(arrivals);
    switch (savedStatus)
    {
    case GATE_SPAWNING:
        setStatus(GATE_SPAWNING, false);
        break;
    case GATE_OPEN:
        // Goes through activate and not setStatus, because an open gate also needs its contact
        // volume.
        activate(false);
        break;
    case GATE_ARRIVING:
        setStatus(GATE_ARRIVING, false);
        break;
    default:
        break;
    }
    // Has to follow the switch: activate sets the timer to the full 180 seconds, and a gate saved
    // with 40 left would otherwise start over.
    if (element->first_node("activeTimer"))
        activeTimer = readRealChild(element, "activeTimer");
}

void Gate::loadSpawning(XmlNode* group)
{
    if (group->first_node("endDistanceFromGate"))
        readBoundedRealChild(endDistanceFromGate, group, "endDistanceFromGate", WORLD_BOUND,
                             worldManager->getSaveSource() + ": \"" + name + "\"");
    if (group->first_node("signX"))
        signX = readIntChild(group, "signX");
    if (group->first_node("signY"))
        signY = readIntChild(group, "signY");
    for (XmlNode* id = group->first_node("shipID"); id; id = id->next_sibling("shipID"))
    {
        if (const ShipDefinition* definition = shipDefinition(readString(id)))
            spawnQueue.push_back(definition);
        else
            logMessage("Gate " + name + ": saved wave ship \"" + readString(id) + "\" has no definition; skipped");
    }
    if (XmlNode* current = group->first_node("currentShip"))
    {
        // Found by name, so the ships must be in the world before their gate is loaded. The type
        // is checked before the cast; if the name finds no ship, the pointer is null and the wave
        // goes on with its next one.
        PhysicalObject* object = worldManager->findObjectByNodeName(readString(current));
        currentShip = object && object->getType() == OBJECT_SHIP ? static_cast<Ship*>(object) : nullptr;
    }
    if (group->first_node("shipStage"))
        shipStage = readIntChild(group, "shipStage");
    for (XmlNode* spawned = group->first_node("spawnedShip"); spawned; spawned = spawned->next_sibling("spawnedShip"))
    {
        PhysicalObject* object = worldManager->findObjectByNodeName(readString(spawned));
        if (object && object->getType() == OBJECT_SHIP)
            spawnedShips.push_back(static_cast<Ship*>(object));
    }
}

void Gate::loadNamedSpawnQueue(XmlNode* group)
{
    // Pairs in order: an id, then the name it is to carry.
    bool lastKept = false;
    for (XmlNode* child = group->first_node(); child; child = child->next_sibling())
    {
        const std::string tag(child->name(), child->name_size());
        if (tag == "shipID")
        {
            const ShipDefinition* definition = shipDefinition(readString(child));
            lastKept = definition != nullptr;
            if (lastKept)
                namedSpawnQueue.push_back({definition, std::string()});
            else
                logMessage("Gate " + name + ": saved mission ship \"" + readString(child) +
                           "\" has no definition; skipped");
        }
        else if (tag == "shipName" && lastKept)
            namedSpawnQueue.back().name = readString(child);
    }
}

void Gate::loadArrivalQueue(XmlNode* group)
{
    for (XmlNode* element = group->first_node("ship"); element; element = element->next_sibling("ship"))
    {
        // Restored ships join in saved order, which is the order they come out in. An element that
        // yields no ship is passed over.
        Ship* ship = worldManager->restoreArrivingShip(element);
        if (ship)
            arrivalQueue.push_back(ship);
    }
}
