/*
 * Runs a station that aims its turrets at hostile ships and, as a mining platform, at asteroids.
 * Finishing construction creates the turrets, which the station owns and deletes. After that each
 * active frame does targeting before mining, because mining reads the bHostileNear that targeting
 * sets. Saving and loading match turrets to their elements by order in turretList.
 */
#include "ships/DefenseStation.h"

#include <ostream>

#include "common/XmlValues.h"
#include "data/StationDefinition.h"
#include "weapons/Turret.h"
#include "world/WorldManager.h"

namespace {

constexpr float RETARGET_SECONDS = 1.0f;
constexpr float MINING_CHECK_SECONDS = 3.0f;

} // namespace

DefenseStation::DefenseStation(WorldManager* world, const std::string& name, const std::string& displayName,
                               Base* parentBase, const StationDefinition* definition, bool bBuiltFlag,
                               const Ogre::Quaternion& orientation, const Ogre::Vector3& position, int factionID)
    : Station(LateStart(), world, name, displayName, parentBase, definition, bBuiltFlag, orientation, position,
              factionID)
{
    // By now this class's fields hold their initial values and virtual calls reach its overrides;
    // neither is true while the Station constructor runs.
    beginLife();
}

DefenseStation::~DefenseStation()
{
    releaseFromBase();
    for (Turret* turret : turretList)
        delete turret;
    // Station's destructor runs next and must not find the deleted pointers.
    turretList.clear();
}

void DefenseStation::finishConstruction()
{
    completeConstruction();
    createTurrets();
}

void DefenseStation::createTurrets()
{
    const std::vector<TurretMount>& mounts = stationDefinition->turrets;
    // The number in the name is the mount's index, so a mount that yields no turret leaves a gap:
    // t0, then t2.
    for (std::size_t i = 0; i < mounts.size(); ++i)
        if (Turret* turret = worldManager->createTurret(this, name + "t" + std::to_string(i), mounts[i]))
            turretList.push_back(turret);
}

bool DefenseStation::update(float dt)
{
    frameTime = dt;
    if (!bBuiltFlag)
        constructionUpdate(dt);
    else if (isActive())
    {
        targetStep();
        operatingUpdate(dt);
        miningStep();
    }
    return removeNow;
}

void DefenseStation::targetStep()
{
    if (bHasTarget && target)
        targetDistance = target->getPosition().distance(getPosition());
    // The frame that uses up the timer still returns, so the search comes one frame later: at 0.25
    // s a frame, four count down from 1.0 and the fifth searches.
    if (retargetTimer > 0.0f)
    {
        retargetTimer -= frameTime;
        return;
    }
    // A commanded target stays until it is cleared.
    if (bDirectCommand)
        return;
    bHostileNear = false;
    PhysicalObject* hostile = worldManager->nearestShipHostileTo(faction, getPosition());
    if (hostile && hostile->getPosition().distance(getPosition()) > ENGAGE_RANGE)
        hostile = nullptr;
    else if (hostile)
        bHostileNear = true;
    retargetTimer = RETARGET_SECONDS;
    setTarget(hostile, false);
}

void DefenseStation::miningStep()
{
    if (!bMiningPlatform || bHostileNear)
        return;
    if (miningTimer > 0.0f)
    {
        miningTimer -= frameTime;
        return;
    }
    miningTimer = MINING_CHECK_SECONDS;
    PhysicalObject* rock = worldManager->nearestMineableAsteroid(getPosition());
    if (!rock)
        return;
    const float range = getMaxTurretRange();
    if (range < rock->getPosition().distance(getPosition()))
        return;
    // Ten ore asteroids within twice the turret range still put the turrets on the rock; with
    // eleven they are released.
    if (worldManager->countOreAsteroidsInRange(getPosition(), 2.0f * range) < ORE_ENOUGH)
        setTurretsTarget(rock, true);
    else
        clearTurretTargets();
}

void DefenseStation::setTarget(PhysicalObject* object, bool byCommand)
{
    if (!object)
    {
        clearTarget();
        return;
    }
    // A refused object leaves the current target and its command flag as they were.
    if (object->getType() != OBJECT_SHIP || object->getFactionID() == getFactionID())
        return;
    bDirectCommand = byCommand;
    target = object;
    bHasTarget = true;
    targetDistance = object->getPosition().distance(getPosition());
}

void DefenseStation::objectRemoved(PhysicalObject* object)
{
    if (object == this)
        return;
    if (object == target)
        clearTarget();
    onBaseRemoved(object);
    // Mining can aim the turrets at a rock that is not the station's target, so they are told of
    // the removal themselves.
    for (Turret* turret : turretList)
        turret->forgetObject(object);
}

void DefenseStation::saveTail(std::ostream& file) const
{
    save(file);
    if (bBuiltFlag)
        for (const Turret* turret : turretList)
            turret->save(file);
    writeTag(file, "/station", 0);
}

void DefenseStation::loadTail()
{
    load();
    if (!bBuiltFlag || !keptElement)
        return;
    // Each turret reads the first "turret" child left, so they come back in the order they were written.
    for (Turret* turret : turretList)
    {
        rapidxml::xml_node<char>* child = keptElement->first_node("turret");
        if (!child)
            break;
        turret->load(child);
        // Unlinking the element makes first_node return the next one; otherwise every turret would
        // load the first turret's state.
        keptElement->remove_node(child);
    }
}
