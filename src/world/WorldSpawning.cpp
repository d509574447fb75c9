// Everything of a map is made here from a definition id: world objects, each of its kind's own class,
// the command ship, child asteroids and death debris, the placement nudge, and the turret and weapon
// factories.
#include "world/WorldManager.h"

#include <algorithm>

#include "common/Log.h"
#include "common/MathFunctions.h"
#include "common/StringId.h"
#include "data/AsteroidBaseDefinition.h"
#include "data/AsteroidDefinition.h"
#include "data/CargoPodDefinition.h"
#include "data/DebrisDefinition.h"
#include "data/DefinitionManager.h"
#include "data/GateDefinition.h"
#include "data/PlanetDefinition.h"
#include "data/ShipDefinition.h"
#include "data/StationDefinition.h"
#include "data/SunDefinition.h"
#include "data/TurretDefinition.h"
#include "data/WeaponDefinition.h"
#include "ships/AsteroidBase.h"
#include "ships/ColonyStation.h"
#include "ships/DefenseStation.h"
#include "ships/HangarStation.h"
#include "ships/Ship.h"
#include "ships/ShipyardStation.h"
#include "ships/TransferPlatform.h"
#include "weapons/BeamWeapon.h"
#include "weapons/ChainBeamWeapon.h"
#include "weapons/ChainInstantWeapon.h"
#include "weapons/FlameBeamWeapon.h"
#include "weapons/Hardpoint.h"
#include "weapons/InstantWeapon.h"
#include "weapons/MissileWeapon.h"
#include "weapons/MultiChainBeamWeapon.h"
#include "weapons/ParticleBeamWeapon.h"
#include "weapons/ProjectileWeapon.h"
#include "weapons/ScatterProjectileWeapon.h"
#include "weapons/Turret.h"
#include "world/CargoPod.h"
#include "world/Asteroid.h"
#include "world/Debris.h"
#include "world/Gate.h"
#include "world/Planet.h"
#include "world/Sun.h"
#include "world/WorldEvents.h"

namespace {

constexpr int BUILD_EVENT = 4;
// Upper bound for stationClass in spawnStation: classes 0 to 4 are accepted, 5 and above are
// refused.
constexpr int STATION_CLASS_COUNT = 5;
// A crowd where every step lands on another neighbour would never clear: give up after this many.
constexpr int MAX_NUDGES = 100;
// Two objects of no size at one point still have to part: a step is never shorter than this.
constexpr float MIN_NUDGE = 1.0f;

// May be null before the manager exists, which is why each lookup below tests it before asking for
// a definition.
DefinitionManager* definitions() { return DefinitionManager::getSingletonPtr(); }

template <typename Object>
Object* placed(Object* object, const Ogre::Vector3& position, const Ogre::Quaternion& orientation)
{
    object->build(position, orientation);
    return object;
}

} // namespace

// --- Telling the game -------------------------------------------------------------------------------

void WorldManager::announceObject(PhysicalObject* object)
{
    // The game state is optional: without one, objects are still made and listed, but nobody is
    // told.
    if (gameState)
        gameState->onObjectAdded(object);
}

void WorldManager::notifyBuild(int objectType, int objectID, int factionID)
{
    if (gameState)
        gameState->notifyBuild(BUILD_EVENT, objectType, objectID, factionID);
}

void WorldManager::refreshTacticalObject(PhysicalObject* object)
{
    if (gameState)
        gameState->refreshTacticalObject(object);
}

int WorldManager::nextAsteroidNumber()
{
    // The counter advances before it is returned, so successive child asteroids of one definition
    // get different names.
    return ++asteroidCounter;
}

int WorldManager::nextDebrisNumber()
{
    // Counts separately from the asteroids; spawnDeathDebris builds its piece names from it.
    return ++debrisCounter;
}

// --- World objects ----------------------------------------------------------------------------------

PhysicalObject* WorldManager::spawnSun(const std::string& name, const std::string& displayName, int sunID,
                                       const Ogre::Vector3& position)
{
    // The pattern of the spawn methods: look up the definition, give null before anything is
    // allocated if there is none, construct, add to the world's list, then announce.
    const SunDefinition* definition = definitions() ? definitions()->getSun(sunID) : nullptr;
    if (!definition)
        return nullptr;
    auto* sun = new Sun(this, name, displayName, definition, position);
    suns.push_back(sun);
    // A sun of another type is still in the suns list, so toggleObjectsVisible reaches it, but the
    // game state does not hear of it.
    if (definition->sunType == SUN_PHYSICAL)
        announceObject(sun);
    return sun;
}

PhysicalObject* WorldManager::spawnPlanet(const std::string& name, const std::string& displayName, int planetID,
                                          const Ogre::Quaternion& orientation, const Ogre::Vector3& position,
                                          int factionID)
{
    const PlanetDefinition* definition = definitions() ? definitions()->getPlanet(planetID) : nullptr;
    if (!definition)
        return nullptr;
    auto* planet = new Planet(this, name, displayName, definition, position, orientation, factionID);
    // Listed before it is announced, so whatever onObjectAdded does, it finds the planet already
    // among the world's objects.
    planets.push_back(planet);
    announceObject(planet);
    return planet;
}

PhysicalObject* WorldManager::spawnAsteroidBase(const std::string& name, const std::string& displayName, int baseID,
                                                const Ogre::Quaternion& orientation, const Ogre::Vector3& position,
                                                bool bHasFaction, int factionID)
{
    const AsteroidBaseDefinition* definition = definitions() ? definitions()->getAsteroidBase(baseID) : nullptr;
    if (!definition)
        return nullptr;
    // A base placed without a faction belongs to the world's default faction and stands empty, whatever
    // faction its record names.
    const int faction = bHasFaction ? factionID : 0;
    // The flag goes to the constructor along with the faction. For example, factionID 7 with
    // bHasFaction false arrives as faction 0 and false.
    auto* base = new AsteroidBase(this, name, displayName, definition, bHasFaction, orientation, position, faction);
    asteroidBases.push_back(base);
    announceObject(base);
    return base;
}

PhysicalObject* WorldManager::spawnStation(const std::string& parentBaseName, const std::string& name,
                                           const std::string& displayName, bool bBuilt, int stationID,
                                           const Ogre::Quaternion& orientation, const Ogre::Vector3& position,
                                           int factionID, bool bCheckPlacement)
{
    const StationDefinition* definition = definitions() ? definitions()->getStation(stationID) : nullptr;
    // Checked before any station is constructed, so a class out of range costs no allocation and
    // leaves the lists untouched.
    if (!definition || definition->stationClass < 0 || definition->stationClass >= STATION_CLASS_COUNT)
        return nullptr;
    // Resolved by name up front, since each of the station constructors takes its parent base.
    Base* parent = findParentBase(parentBaseName);
    Station* station = nullptr;
    switch (definition->stationClass)
    {
    case STATION_TRANSFER_PLATFORM:
        station = new TransferPlatform(this, name, displayName, parent, definition, bBuilt, orientation, position,
                                       factionID);
        break;
    case STATION_DEFENSE:
        station = new DefenseStation(this, name, displayName, parent, definition, bBuilt, orientation, position,
                                     factionID);
        break;
    case STATION_COLONY:
        station = new ColonyStation(this, name, displayName, parent, definition, bBuilt, orientation, position,
                                    factionID);
        break;
    case STATION_SHIPYARD:
        station = new ShipyardStation(this, name, displayName, parent, definition, bBuilt, orientation, position,
                                      factionID);
        break;
    case STATION_HANGAR:
        station = new HangarStation(this, name, displayName, parent, definition, bBuilt, orientation, position,
                                    factionID);
        break;
    // Reached by a class inside the accepted range that has no case of its own; it becomes a plain
    // Station.
    default:
        station = new Station(this, name, displayName, parent, definition, bBuilt, orientation, position, factionID);
        break;
    }
    // The nudging comes before listing and announcing, so listeners see the station where it will
    // finally stand.
    if (bCheckPlacement)
        placeClear(station);
    stations.push_back(station);
    // Sent whatever bBuilt says, so a station spawned unfinished is reported here, and again when
    // onStationBuilt is called for it.
    notifyBuild(OBJECT_STATION, stationID, factionID);
    announceObject(station);
    return station;
}

void WorldManager::onStationBuilt(PhysicalObject* station)
{
    // A station without a definition is reported with object id 0 rather than dropped.
    const ObjectDefinition* definition = station->getDefinition();
    notifyBuild(OBJECT_STATION, definition ? definition->id : 0, station->getFactionID());
    if (gameState)
        gameState->onStationBuilt(station);
}

Gate* WorldManager::spawnGate(const std::string& name, const std::string& displayName, int factionID,
                              const Ogre::Vector3& position, const Ogre::Quaternion& orientation, int gateID)
{
    const GateDefinition* definition = definitions() ? definitions()->getGate(gateID) : nullptr;
    if (!definition)
        return nullptr;
    // The gate's constructor takes its definition last, after the faction and placement, unlike
    // those of the sun, planet and ship.
    auto* gate = new Gate(this, name, displayName, factionID, position, orientation, definition);
    gates.push_back(gate);
    announceObject(gate);
    return gate;
}

PhysicalObject* WorldManager::spawnShip(const std::string& name, const std::string& displayName, int shipID,
                                        bool bPlayerShip, const Ogre::Quaternion& orientation,
                                        const Ogre::Vector3& position, int factionID, bool bCheckPlacement)
{
    const ShipDefinition* definition = definitions() ? definitions()->getShip(shipID) : nullptr;
    if (!definition)
        return nullptr;
    auto* ship = new Ship(this, name, displayName, definition, bPlayerShip, orientation, position, factionID);
    // As with stations, the ship is moved clear first, then listed, then reported as built, then
    // announced. Callers that need the exact position pass false for bCheckPlacement.
    if (bCheckPlacement)
        placeClear(ship);
    ships.push_back(ship);
    notifyBuild(OBJECT_SHIP, shipID, factionID);
    announceObject(ship);
    return ship;
}

PhysicalObject* WorldManager::spawnCommandShip(const Ogre::Vector3& position, const Ogre::Quaternion& orientation)
{
    // Goes through spawnShip, so the ship is listed and announced like any other. The placement
    // check is off, which keeps it exactly at the given position. The ship id and faction are
    // hashes of these strings, so changing a letter selects another definition or faction.
    PhysicalObject* object = spawnShip(COMMAND_SHIP_NAME, COMMAND_SHIP_NAME, hashString("vorever"), true, orientation,
                                       position, hashString("player"), false);
    // Casting first and testing afterwards is fine, because a null pointer stays null through
    // static_cast. The cast itself holds because spawnShip constructs nothing but Ship.
    auto* ship = static_cast<Ship*>(object);
    if (!ship)
        return nullptr;
    // These settings come after spawnShip has announced the ship, so onObjectAdded runs before the
    // ship is marked critical or as the command ship, and before its health is halved.
    ship->setAIActive(false);
    ship->setCritical(true);
    ship->setCommandShip(true);
    // The command ship starts the game at half its health.
    ship->setHealth(ship->getHealth() / 2.0f);
    // Called last, so the controller is created for a ship whose flags and health are already set.
    createCommandShip(ship);
    return ship;
}

void WorldManager::createCommandShip(PhysicalObject* ship)
{
    if (gameState)
        gameState->createCommandShipController(ship);
}

PhysicalObject* WorldManager::spawnCargoPod(const std::string& name, const std::string& displayName, int podID,
                                            const Ogre::Quaternion& orientation, const Ogre::Vector3& position,
                                            int factionID)
{
    // Pods follow the common pattern without a placement check: they stay where the caller puts
    // them.
    const CargoPodDefinition* definition = definitions() ? definitions()->getCargoPod(podID) : nullptr;
    if (!definition)
        return nullptr;
    auto* pod = new CargoPod(this, name, displayName, definition, position, orientation, factionID);
    cargoPods.push_back(pod);
    announceObject(pod);
    return pod;
}

PhysicalObject* WorldManager::spawnAsteroid(const std::string& name, const std::string& displayName, int asteroidID,
                                            const Ogre::Quaternion& orientation, const Ogre::Vector3& position)
{
    const AsteroidDefinition* definition = definitions() ? definitions()->getAsteroid(asteroidID) : nullptr;
    if (!definition)
        return nullptr;
    auto* asteroid = new Asteroid(this, name, displayName, orientation, position, definition);
    asteroids.push_back(asteroid);
    // An asteroid hidden from the tactical view is listed all the same; it is only the
    // announcement that depends on the flag.
    if (definition->bShowInTactical)
        announceObject(asteroid);
    return asteroid;
}

PhysicalObject* WorldManager::spawnDebris(const std::string& name, int debrisID, const Ogre::Quaternion& orientation,
                                          const Ogre::Vector3& position)
{
    const DebrisDefinition* definition = definitions() ? definitions()->getDebris(debrisID) : nullptr;
    if (!definition)
        return nullptr;
    auto* piece = new Debris(this, name, orientation, position, definition);
    // This is the world's own list of pieces, not the definition's list of the same name that
    // spawnDeathDebris walks through.
    debris.push_back(piece);
    if (definition->bShowInTactical)
        announceObject(piece);
    return piece;
}

// --- Child asteroids and death debris ---------------------------------------------------------------

namespace {

// A random whole number below the spread, on either side of zero.
float signedSpread(float spread)
{
    // The cast drops the fraction, so a spread of 2.9 draws with a bound of 2. Each call uses two
    // draws, one for the size and one for the sign; a draw of 6 or more makes the value negative.
    float value = static_cast<float>(randomInt(static_cast<int>(spread)));
    if (randomInt(10) > 5)
        value = -value;
    return value;
}

} // namespace

PhysicalObject* WorldManager::spawnChildAsteroid(const Ogre::Vector3& position, const Ogre::Quaternion& orientation,
                                                 int asteroidID, float, float spreadX, float spreadY, float spreadZ,
                                                 int explosionID)
{
    // The unnamed float among the parameters has no effect. Everything else is built on
    // spawnAsteroid, which adds the child to the list before it is shifted and set moving here.
    const AsteroidDefinition* definition = definitions() ? definitions()->getAsteroid(asteroidID) : nullptr;
    if (!definition)
        return nullptr;
    // With the half turn on the left, it is applied after the given orientation, so it turns about
    // the world's x axis and not the object's own.
    const Ogre::Quaternion childOrientation = Ogre::Quaternion(Ogre::Degree(180), Ogre::Vector3::UNIT_X) * orientation;
    PhysicalObject* child =
        spawnAsteroid(definition->name + " " + std::to_string(nextAsteroidNumber()), definition->displayName,
                      definition->id, childOrientation, position);
    if (!child)
        return nullptr;
    // Done after construction because the distance needs the child's radius: a radius of 5 moves
    // it 10 units along the z axis of the given orientation, not of childOrientation.
    child->setPosition(child->getPosition() + orientation * Ogre::Vector3(0, 0, 2.0f * child->getRadius()));
    // Separate statements: the draws go x, y, then z.
    const float x = signedSpread(spreadX);
    const float y = signedSpread(spreadY);
    // No sign draw here: the z part is one draw, negated. With an identity orientation, the half
    // turn maps a local (2, 1, -3) to (2, -1, 3), so the child drifts towards +z, the side it was
    // shifted to.
    const float z = -static_cast<float>(randomInt(static_cast<int>(spreadZ)));
    const Ogre::Vector3 velocity = childOrientation * Ogre::Vector3(x, y, z);
    child->setLinearVelocity(velocity.x, velocity.y, velocity.z);
    // Drawn into variables because C++ leaves the evaluation order of function arguments open;
    // this way x, y and z use the random sequence in a fixed order. A draw of 4 becomes a spin of
    // 0.14.
    const float spinX = static_cast<float>(randomInt(10));
    const float spinY = static_cast<float>(randomInt(10));
    const float spinZ = static_cast<float>(randomInt(10));
    child->setAngularVelocity(spinX * 0.035f, spinY * 0.035f, spinZ * 0.035f);
    // The explosion sits at the position passed in, not at the shifted child, and does not move. A
    // child that could not be made has already returned, so it sets off no explosion.
    spawnExplosion(position, explosionID, Ogre::Vector3::ZERO, orientation, true);
    return child;
}

void WorldManager::spawnDeathDebris(PhysicalObject* object)
{
    // Debris needs a dead object with a definition that lists pieces; in every other case, null
    // included, nothing happens.
    const ObjectDefinition* definition = object ? object->getDefinition() : nullptr;
    if (!definition || !object->isDead() || definition->debris.empty())
        return;
    const Ogre::Quaternion orientation = object->getOrientation();
    Ogre::Vector3 position = object->getPosition();
    // Motion is read once before the loop, so each piece inherits the same velocity and spin from
    // the dead object.
    const Ogre::Vector3 localVelocity = object->getLocalLinearVelocity();
    const Ogre::Vector3 spin = object->getAngularVelocity();
    float sign = 1.0f;
    for (const DebrisEntry& entry : definition->debris)
    {
        // The number is used up even if the piece cannot be made; gaps in the numbering are
        // harmless because only the difference between names matters.
        const std::string name = object->getName() + "debris" + std::to_string(nextDebrisNumber());
        PhysicalObject* piece = spawnDebris(name, entry.debrisID, orientation, position);
        // A skipped entry changes neither the position nor the sign, so the next piece takes its
        // place in the row and no gap appears.
        if (!piece)
            continue;
        // The cast depends on spawnDebris having constructed the piece from a DebrisDefinition.
        const auto* pieceDefinition = static_cast<const DebrisDefinition*>(piece->getDefinition());
        // Multiplying by 100 before the cast keeps two decimals of the momentum, and 0.001 then
        // brings the result to a tenth: a debrisMomentum of 2.5 gives a bound of 250, which scales
        // to 0.25. The sign turns only the random part; the inherited velocity is added
        // afterwards, in the object's local frame.
        const Ogre::Vector3 push =
            randomVectorInRange(pieceDefinition->minimumMomentum * 100, static_cast<int>(entry.debrisMomentum * 100)) *
                0.001f * sign +
            localVelocity;
        piece->addLocalLinearVelocity(push.x, push.y, push.z);
        // Scaled in the same way as the push, with the dead object's spin added unsigned.
        const Ogre::Vector3 turn =
            randomVectorInRange(pieceDefinition->minimumRotation * 100, static_cast<int>(entry.debrisAngular * 100)) *
                0.001f * sign +
            spin;
        piece->addAngularVelocity(turn.x, turn.y, turn.z);
        // The pieces line up along the dead object's z axis, pushed to alternate sides.
        position += orientation * Ogre::Vector3(0, 0, 1.1f * piece->getRadius());
        // Flipped only after a piece was made, so neighbours in the row differ. Each step uses the
        // radius of the piece just placed: three pieces of radius 10 stand at 0, 11 and 22 along
        // the axis.
        sign = -sign;
    }
}

// --- Placement --------------------------------------------------------------------------------------

bool WorldManager::nudgeUntilClear(PhysicalObject* object)
{
    // One pass tests the nearest other object and makes at most one step. True means the object
    // was moved and must be tested again; false means it was left alone, either because there is
    // no neighbour or because the nearest is far enough away.
    ObjectList others = collectObjects(object, false);
    PhysicalObject* nearest = nearestInList(others, object->getPosition(), false);
    if (!nearest)
        return false;
    const float distance = object->getPosition().distance(nearest->getPosition());
    const float reach = object->getRadius() + nearest->getRadius();
    // Strictly less, so objects that just touch are not clear: with radii 10 and 5 the reach is
    // 15, a distance of 15 still causes a step, and 15.1 does not.
    if (reach < distance)
        return false;
    // Objects of no size at one point are not clear either; a step of their reach alone would not
    // part them, so each step moves at least a little.
    const float step = std::max(reach, MIN_NUDGE);
    static const Ogre::Vector3 axes[3] = {Ogre::Vector3::UNIT_X, Ogre::Vector3::UNIT_Y, Ogre::Vector3::UNIT_Z};
    // Steps go only in the positive direction of a random axis and may not suffice. With the
    // neighbour at x = 4, the object at 0 and a reach of 15, a step along x leaves them 11 apart
    // and needs another pass, while one along y leaves about 15.5 and is clear.
    object->setPosition(object->getPosition() + axes[randomInt(3)] * step);
    return true;
}

void WorldManager::placeClear(PhysicalObject* object)
{
    // Stops at the first pass that moves nothing. The object is never refused: after the last
    // allowed step the spawn goes on, and only the log tells of it.
    for (int step = 0; step < MAX_NUDGES; ++step)
        if (!nudgeUntilClear(object))
            return;
    logMessage("WorldManager: \"" + object->getName() + "\" found no clear place after " +
               std::to_string(MAX_NUDGES) + " steps; it stays where the last step put it");
}

// --- Turrets and weapons ----------------------------------------------------------------------------
// Each code makes its class; an unknown code makes nothing.

Turret* WorldManager::createTurret(PhysicalObject* owner, const std::string& name, TurretMount mount)
{
    // Only the turret id is read from the mount here; the mount as a whole goes to the turret's
    // constructor.
    const TurretDefinition* definition = definitions() ? definitions()->getTurret(mount.turretID) : nullptr;
    if (!definition)
        return nullptr;
    Turret* turret = nullptr;
    // The code selects the turret class, and the default returns before anything is allocated, so
    // turret is not null after the switch.
    switch (definition->turretWeapon)
    {
    case 0:
        turret = new ProjectileTurret(this, owner, name, mount);
        break;
    case 1:
        turret = new InstantTurret(this, owner, name, mount);
        break;
    case 2:
        turret = new MissileTurret(this, owner, name, mount);
        break;
    case 3:
        turret = new BeamTurret(this, owner, name, mount);
        break;
    default:
        return nullptr;
    }
    // A turret whose weapon could not be made is refused (the turret has logged why).
    if (!turret->hasWeapon())
    {
        // Deleted here because the caller receives null and would have no pointer to free it with.
        delete turret;
        return nullptr;
    }
    return turret;
}

Hardpoint* WorldManager::createProjectileWeapon(const std::string& name, PhysicalObject* owner,
                                                Ogre::SceneNode* ownerNode, std::vector<Ogre::Vector3> points,
                                                int weaponID, bool flag)
{
    const ProjectileWeaponDefinition* definition =
        definitions() ? definitions()->getProjectileWeapon(weaponID) : nullptr;
    if (!definition)
        return nullptr;
    std::string reason;
    // Asked before the weapon is constructed, so a refused weapon needs no cleanup. The text it
    // leaves in reason ends up in the warning.
    if (!ProjectileWeapon::hasMunition(definition, reason))
    {
        // The warning names the definition's source file, the weapon and the mount, so the faulty
        // data can be found. A missing definition or an unknown type gives null without a message
        // from this method.
        logDataWarning(definition->sourceFile, "the weapon \"" + definition->weaponID + "\" is not mounted on \"" +
                                                   name + "\": " + reason);
        return nullptr;
    }
    // The type picks only the class; both constructors take the same arguments, and flag is handed
    // on unchanged.
    switch (definition->projectileWeaponType)
    {
    case 0:
        return new ProjectileWeapon(this, name, owner, ownerNode, points, definition, flag);
    case 1:
        return new ScatterProjectileWeapon(this, name, owner, ownerNode, points, definition, flag);
    default:
        return nullptr;
    }
}

Hardpoint* WorldManager::createInstantWeapon(const std::string& name, PhysicalObject* owner,
                                             Ogre::SceneNode* ownerNode, std::vector<Ogre::Vector3> points,
                                             int weaponID, bool flag)
{
    const InstantWeaponDefinition* definition = definitions() ? definitions()->getInstantWeapon(weaponID) : nullptr;
    if (!definition)
        return nullptr;
    // Unlike createProjectileWeapon, there is no munition check before the type is chosen.
    switch (definition->instantType)
    {
    case 0:
        return new InstantWeapon(this, name, owner, ownerNode, points, definition, flag);
    case 1:
        return new ChainInstantWeapon(this, name, owner, ownerNode, points, definition, flag);
    default:
        return nullptr;
    }
}

Hardpoint* WorldManager::createBeamWeapon(const std::string& name, PhysicalObject* owner, Ogre::SceneNode* ownerNode,
                                          std::vector<Ogre::Vector3> points, int weaponID, bool flag)
{
    const BeamWeaponDefinition* definition = definitions() ? definitions()->getBeamWeapon(weaponID) : nullptr;
    if (!definition)
        return nullptr;
    // The codes start at 1 here, while the projectile and instant factories start at 0. A beamType
    // of 0 therefore lands in the default and makes no weapon.
    switch (definition->beamType)
    {
    case 1:
        return new ChainBeamWeapon(this, name, owner, ownerNode, points, definition, flag);
    case 2:
        return new MultiChainBeamWeapon(this, name, owner, ownerNode, points, definition, flag);
    case 3:
        return new FlameBeamWeapon(this, name, owner, ownerNode, points, definition, flag);
    case 4:
        return new ParticleBeamWeapon(this, name, owner, ownerNode, points, definition, flag);
    default:
        return nullptr;
    }
}

Hardpoint* WorldManager::createMissileWeapon(const std::string& name, PhysicalObject* owner,
                                             Ogre::SceneNode* ownerNode, std::vector<Ogre::Vector3> points,
                                             int weaponID, Ogre::Vector3 mountVector, bool)
{
    // There is no type switch for missiles: any launcher definition that is found gives the same
    // class.
    const MissileLauncherDefinition* definition =
        definitions() ? definitions()->getMissileLauncher(weaponID) : nullptr;
    if (!definition)
        return nullptr;
    // MissileWeapon, made with the mount vector and a false flag whatever the caller passed.
    return new MissileWeapon(this, name, owner, ownerNode, points, definition, mountVector, false);
}
