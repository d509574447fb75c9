/*
 * Runs a rock from its definition through damage to its break-up, and writes and reads its state
 * for saves. A hit lowers the health, then feeds a damage counter that sheds small rocks. Health
 * below zero or an expired life timer leads to onDestroyed, which spawns the pieces and the
 * explosion and raises removeNow. The update call returns that flag to its caller, and later hits
 * turn back on it. The definition may be null: the rock then sheds nothing and leaves no pieces.
 */
#include "world/Asteroid.h"

#include <ostream>
#include <vector>

#include <OgreSceneManager.h>

#include "common/MathFunctions.h"
#include "common/XmlValues.h"
#include "data/AsteroidDefinition.h"
#include "data/DefinitionManager.h"
#include "world/RockVisual.h"
#include "world/WorldManager.h"

namespace {

// Scales a whole draw of 0 to 9 for each axis, so a piece spins at 0 to 0.225 about each of them,
// in steps of 0.025.
constexpr float CHILD_SPIN = 0.025f;

// A random whole number below the spread's integer part; a spread of none (or below) gives 0.
float randomBelow(float spread)
{
    // The cast cuts toward zero: 7.9 becomes 7, while 0.9 and -0.9 both become 0 and use up no
    // random draw.
    const int whole = static_cast<int>(spread);
    return whole > 0 ? static_cast<float>(randomInt(whole)) : 0.0f;
}

Ogre::Vector3 randomDeathVelocity(const Ogre::Vector3& spread)
{
    // Separate statements: the draws go x, y, then z.
    const float x = randomBelow(spread.x);
    const float y = randomBelow(spread.y);
    const float z = randomBelow(spread.z);
    return Ogre::Vector3(x, y, z);
}

} // namespace

Asteroid::Asteroid(WorldManager* worldManager, const std::string& name, const std::string& displayName,
                   const Ogre::Quaternion& orientation, const Ogre::Vector3& position,
                   const AsteroidDefinition* definition)
    : PhysicalObject(worldManager, name, displayName, definition, OBJECT_ASTEROID, 0), asteroidDefinition(definition)
{
    if (definition)
    {
        maxHealth = health = definition->health;
        childSpawnDamage = definition->babySpawnDamage;
        oreValue = definition->oreValue;
    }
    buildRock(*this, definition, position, orientation);
}

const ObjectDefinition* Asteroid::getDefinition() const
{
    return asteroidDefinition;
}

int Asteroid::getAsteroidType() const
{
    return asteroidDefinition ? asteroidDefinition->asteroidType : ASTEROID_MINEABLE;
}

bool Asteroid::update(float dt)
{
    frameTime = dt;
    // onDestroyed raises removeNow, so a rock whose time runs out is reported for removal by this
    // same call.
    if (lifeRunsOut(lifeTimerRunning, lifeTimer, dt))
        onDestroyed();
    return removeNow;
}

void Asteroid::setLifeTimer(float seconds)
{
    lifeTimer = seconds;
    // A value of 0 or less is stored but leaves the timer stopped, so a rock saved with 0 does not
    // break up on its first update after loading.
    lifeTimerRunning = seconds > 0.0f;
}

// --- Damage -----------------------------------------------------------------------------------------
// An asteroid that has broken up is finished: further hits in the same frame (several shots, a beam
// and a missile) must neither break it up again nor shed more children from its remains.

void Asteroid::takeDamage(float amount, PhysicalObject*, const Ogre::Vector3& hitPoint,
                          const Ogre::Quaternion& hitOrientation, PhysicalObject*)
{
    if (removeNow)
        return;
    applyDamage(amount, hitPoint);
    checkDeath();
    // removeNow is tested only on entry, so the hit that breaks the rock can still shed a child
    // besides the death spawn.
    shedChild(amount, hitPoint, hitOrientation);
}

void Asteroid::takeWeaponHit(float amount, const Ogre::Vector3& hitPoint, const Ogre::Quaternion& hitOrientation)
{
    if (removeNow)
        return;
    health -= amount;
    checkDeath();
    shedChild(amount, hitPoint, hitOrientation);
}

void Asteroid::checkDeath()
{
    // Strictly below zero: a rock with 100 health that loses exactly 100 is still whole, and the
    // next damage breaks it.
    if (health < 0.0f)
        onDestroyed();
}

void Asteroid::shedChild(float amount, const Ogre::Vector3& hitPoint, const Ogre::Quaternion& hitOrientation)
{
    if (!asteroidDefinition || asteroidDefinition->babies.empty())
        return;
    accumulatedDamage += amount;
    if (!(accumulatedDamage > childSpawnDamage))
        return;
    // The counter restarts at zero and the excess is dropped. With a threshold of 50, hits of 30
    // and 20 shed nothing, a further 10 makes 60 and sheds one child, and a single hit of 500 also
    // sheds just one.
    accumulatedDamage = 0.0f;
    const auto& babies = asteroidDefinition->babies;
    // The list is known not to be empty here, so the draw has at least one entry to pick from.
    const BabyAsteroid& baby = babies[static_cast<size_t>(randomInt(static_cast<int>(babies.size())))];
    PhysicalObject* child = worldManager->spawnChildAsteroid(
        hitPoint, hitOrientation, baby.asteroidID, static_cast<float>(baby.lifeTimer), baby.linearVelocity.x,
        baby.linearVelocity.y, baby.linearVelocity.z, asteroidDefinition->babyExplosionID);
    // The cast gives null for a null result as well as for another kind of object, so one test
    // covers both.
    if (auto* asteroid = dynamic_cast<Asteroid*>(child))
        asteroid->setLifeTimer(static_cast<float>(baby.lifeTimer));
}

// --- Break-up ---------------------------------------------------------------------------------------

void Asteroid::onDestroyed()
{
    // Once broken up (or taken into an ore dock) there is nothing left to break.
    if (removeNow)
        return;
    breakUp();
    worldManager->spawnExplosion(getPosition(), asteroidDefinition ? asteroidDefinition->explosionID : 0,
                                 getLinearVelocity(), Ogre::Quaternion::IDENTITY, true);
    // The rock is only marked, not deleted: checkDeath returns into the hit methods, which go on
    // to use its members in shedChild.
    removeNow = true;
}

std::string Asteroid::nextChildName(const std::string& stem) const
{
    // A map or save may already use the generated name; the scene would refuse it a second time.
    Ogre::SceneManager* scene = worldManager->getSceneManager();
    for (;;)
    {
        // Each round takes another number from the world, until the name is free among its
        // objects, the scene nodes and the entities alike.
        std::string candidate = stem + " " + std::to_string(worldManager->nextAsteroidNumber());
        if (!worldManager->findObjectByName(candidate) && !scene->hasSceneNode(candidate) &&
            !scene->hasEntity(candidate))
            return candidate;
    }
}

void Asteroid::breakUp()
{
    if (!asteroidDefinition)
        return;
    const DefinitionManager* definitions = DefinitionManager::getSingletonPtr();
    const Ogre::Vector3 position = getPosition();
    const Ogre::Quaternion orientation = getOrientation();
    std::vector<PhysicalObject*> children;
    for (int childID : asteroidDefinition->deathSpawn)
    {
        const AsteroidDefinition* child = definitions ? definitions->getAsteroid(childID) : nullptr;
        // An unknown id is skipped, as is a failed spawn below, so the first two pieces are the
        // first two made, not necessarily the first two listed.
        if (!child)
            continue;
        if (PhysicalObject* made = worldManager->spawnAsteroid(nextChildName(child->name),
                                                               asteroidDefinition->displayName, child->id,
                                                               orientation, position))
            children.push_back(made);
    }
    if (children.empty())
        return;

    // The first two pieces fly apart sideways, spinning alike; any further ones stay where the rock was.
    const Ogre::Vector3& spread = asteroidDefinition->deathLinearVelocity;
    PhysicalObject* first = children[0];
    const Ogre::Quaternion firstTurn(Ogre::Degree(90), Ogre::Vector3::UNIT_Y);
    // This replaces the orientation the piece was spawned with; the second piece instead adds its
    // turn to the rock's own.
    first->setOrientation(firstTurn);
    // A turn about Y leaves a vector along Y unchanged, so the piece moves up by its own radius.
    first->setPosition(first->getPosition() + firstTurn * Ogre::Vector3(0, first->getRadius(), 0));
    // The quarter turn maps x, y, z to z, y, -x: a draw of (3, 1, 2) becomes (2, 1, -3).
    const Ogre::Vector3 firstVelocity = firstTurn * randomDeathVelocity(spread);
    first->setLinearVelocity(firstVelocity.x, firstVelocity.y, firstVelocity.z);
    const float spinX = static_cast<float>(randomInt(10));
    const float spinY = static_cast<float>(randomInt(10));
    const float spinZ = static_cast<float>(randomInt(10));
    const Ogre::Vector3 spin = Ogre::Vector3(spinX, spinY, spinZ) * CHILD_SPIN;
    first->setAngularVelocity(spin.x, spin.y, spin.z);
    if (children.size() < 2)
        return;

    PhysicalObject* second = children[1];
    const Ogre::Quaternion secondTurn = Ogre::Quaternion(Ogre::Degree(-90), Ogre::Vector3::UNIT_Y) * orientation;
    second->setOrientation(secondTurn);
    second->setPosition(second->getPosition() + secondTurn * Ogre::Vector3(0, -second->getRadius(), 0));
    // A fresh draw, negated before the turn, so the two pieces generally differ in speed although
    // they share one spin.
    const Ogre::Vector3 secondVelocity = secondTurn * -randomDeathVelocity(spread);
    second->setLinearVelocity(secondVelocity.x, secondVelocity.y, secondVelocity.z);
    second->setAngularVelocity(spin.x, spin.y, spin.z);
}

// --- Save -------------------------------------------------------------------------------------------

void Asteroid::saveXml(std::ostream& file) const
{
    writeTag(file, "asteroid", 0);
    PhysicalObject::saveXml(file);
    writeStringElement(file, "asteroidID", asteroidDefinition ? asteroidDefinition->objectID : std::string(), 1);
    writeRealElement(file, "lifeTimer", lifeTimer, 1);
    // Only an asteroid that gave ore to a dock differs from its record; older saves lack the value.
    if (asteroidDefinition && oreValue != asteroidDefinition->oreValue)
        writeRealElement(file, "oreValue", static_cast<float>(oreValue), 1);
    writeTag(file, "/asteroid", 0);
}

void Asteroid::loadXml()
{
    const XmlNode* element = keptElement;
    if (!element)
        return;
    PhysicalObject::loadXml();
    setLifeTimer(readRealChild(element, "lifeTimer"));
    // Without the element the ore value set from the definition in the constructor stays.
    if (element->first_node("oreValue"))
        oreValue = readIntChild(element, "oreValue");
    restoreSavedOrientation(*this, element);
}
