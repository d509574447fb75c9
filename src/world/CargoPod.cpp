#include "world/CargoPod.h"

#include <ostream>

#include "common/XmlValues.h"
#include "data/CargoPodDefinition.h"
#include "world/WorldManager.h"

namespace {

constexpr float DESTROYED_MESSAGE_SECONDS = 5.0f;

// A pod without a record (never made by the world's spawn) still has a bay, empty and of no size.
CargoBayEntry bayEntryOf(const CargoPodDefinition* definition)
{
    if (definition)
        return definition->cargo;
    return CargoBayEntry{RESOURCE_FOOD, 0};
}

} // namespace

CargoPod::CargoPod(WorldManager* worldManager, const std::string& name, const std::string& displayName,
                   const CargoPodDefinition* definition, const Ogre::Vector3& position,
                   const Ogre::Quaternion& orientation, int factionID)
    : Mover(worldManager, name, displayName, definition, OBJECT_CARGO_POD, factionID),
      cargoBay(bayEntryOf(definition).cargoBayType, bayEntryOf(definition).maxAmount), podDefinition(definition)
{
    if (!definition)
    {
        createNode(position, orientation);
        return;
    }
    createVisualAndBody(definition->meshName, position, orientation, definition->collisionShape,
                        definition->isMassInfinite, definition->collisionShapeScale);
    applyMaterial();
    maxSpeed = definition->cruiseSpeed;
    // A pod that reaches cruise speed at once has no time to divide by.
    acceleration = definition->timeTillCruise > 0.0f ? definition->cruiseSpeed / definition->timeTillCruise
                                                      : definition->cruiseSpeed;
    setTurnRates(definition->turnRates.x, definition->turnRates.y, definition->turnRates.z);
    flightAssist = true;
    clearTarget();
    tagSceneObjects();
    maxHealth = definition->health;
    health = definition->health;
    deathDelay = definition->deathTimer;
}

bool CargoPod::update(float dt)
{
    frameTime = dt;
    // Contacts of the last step changed the body's velocity behind the mover's back.
    refreshLocalVelocity();
    if (target)
    {
        setTargetSpeed(maxSpeed);
        turnTowardPoint(target->getPosition());
    }
    else
        setTargetSpeed(0.0f);
    applyTurning();
    applyFlightAssist();
    applyThrust();
    checkDeath();
    // A pod that was shot down counts its death delay down here and explodes at the end of it.
    updateDeath();
    return cargoBay.getStorage().getTotal() == 0 || removeNow;
}

void CargoPod::onDestroyed()
{
    if (removeNow)
        return;
    if (podDefinition)
        worldManager->spawnExplosion(getPosition(), podDefinition->explosionID, getLinearVelocity(),
                                     Ogre::Quaternion::IDENTITY, true);
    dead = true;
    removeNow = true;
    worldManager->showMessage2(displayName + " has been destroyed!", DESTROYED_MESSAGE_SECONDS);
}

const ObjectDefinition* CargoPod::getDefinition() const
{
    return podDefinition;
}

std::string CargoPod::getTargetName() const
{
    return target ? target->getName() : std::string("NONE");
}

void CargoPod::setTarget(PhysicalObject* object)
{
    if (!object || object == this)
        return;
    target = object;
    hasTargetFlag = true;
}

void CargoPod::clearTarget()
{
    target = nullptr;
    hasTargetFlag = false;
}

void CargoPod::onObjectRemoved(PhysicalObject* object)
{
    if (object && object != this && object == target)
        clearTarget();
}

void CargoPod::save(std::ostream& file) const
{
    writeTag(file, "cargoPod", 0);
    saveXml(file);
    writeStringElement(file, "cargoPodID", podDefinition ? podDefinition->objectID : std::string(), 1);
    if (target)
        writeStringElement(file, "target", target->getName(), 1);
    cargoBay.saveXml(file);
    writeTag(file, "/cargoPod", 0);
}

void CargoPod::load()
{
    if (!keptElement)
        return;
    loadXml();
    if (keptElement->first_node("target"))
        setTarget(worldManager->findObjectByName(readStringChild(keptElement, "target")));
    // Without its load the pod is empty and leaves on its first update.
    if (const XmlNode* bay = keptElement->first_node("cargoBay"))
        cargoBay.loadXml(bay);
}

void CargoPod::resolveMapTarget()
{
    if (!mapTargetName.empty())
        setTarget(worldManager->findObjectByName(mapTargetName));
    mapTargetName.clear();
}
