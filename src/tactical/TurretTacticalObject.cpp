/*
 * Mirrors a turret as a small model hung on its parent's overlay node, so the model moves with the
 * parent and only its own turning needs updating. Each update copies the turret's orientation,
 * then asks it for its target and whether its weapon is busy, and refreshes the line and the flash
 * from the answers. The turret is borrowed and used without a null check, so it must outlive the
 * overlay.
 */
#include "tactical/TurretTacticalObject.h"

#include <Ogre.h>

#include "common/SceneQueries.h"
#include "data/TurretDefinition.h"
#include "platform/Particles.h"
#include "tactical/Tactical.h"
#include "weapons/Turret.h"
#include "world/PhysicalObject.h"

TurretTacticalObject::TurretTacticalObject(Tactical* owner, Turret* turret, TacticalObject* parentOverlay)
    : TacticalObject(owner, TACTICAL_TURRET), turret(turret), parentOverlay(parentOverlay)
{
    if (scene && turret->getEntity() && turret->getDefinition() && parentOverlay && parentOverlay->getNode())
    {
        // Every turret overlay ever made has its own number, so node, entity, line and effect names never clash.
        static unsigned madeSoFar = 0;
        const std::string name = parentOverlay->getNode()->getName() + " turret " + std::to_string(++madeSoFar);
        node = parentOverlay->getNode()->createChildSceneNode(name, turret->getLocalPosition());
        node->setOrientation(turret->getMountRotation());
        entity = scene->createEntity(name, turret->getDefinition()->meshName,
                                     Ogre::ResourceGroupManager::AUTODETECT_RESOURCE_GROUP_NAME);
        setPickable(entity);
        entity->setMaterialName("Tactical/Turret");
        node->attachObject(entity);
        tagVisual();
    }
    if (scene)
    {
        // Created without a parent, so no line shows until updateTargetLine() finds a target and
        // hangs the node in the scene.
        targetLineNode = scene->createSceneNode();
        targetLine = node ? scene->createManualObject(node->getName() + "targetLine") : scene->createManualObject();
        targetLine->setDynamic(true);
        setUnpickable(targetLine);
        targetLineNode->attachObject(targetLine);
    }
    infoLines.assign(1, "Turret");
}

TurretTacticalObject::~TurretTacticalObject()
{
    if (targetLineNode || targetLine)
        destroyNodeAndManualObject(scene, targetLineNode, targetLine);
    // The effect was made through the owner, so it is given back through the owner.
    if (owner)
        owner->destroyParticleSystem(fireEffect);
}

void TurretTacticalObject::update(float dt, const Ogre::Matrix4&)
{
    frameTime = dt;
    if (node)
        node->setOrientation(turret->getBaseOrientation());
    updateTargetLine();
    updateMuzzleEffect();
}

void TurretTacticalObject::updateTargetLine()
{
    if (!targetLineNode)
        return;
    PhysicalObject* target = turret->getTarget();
    if (!target)
    {
        if (targetLineNode->getParent())
            targetLineNode->getParent()->removeChild(targetLineNode);
        return;
    }
    // Under the scene root local and world coordinates are the same, so the two ends need no
    // conversion.
    if (!targetLineNode->getParent())
        scene->getRootSceneNode()->addChild(targetLineNode);
    targetLineNode->setVisible(true);
    // Each begin() adds a section, so without this the lines of earlier frames would pile up.
    targetLine->clear();
    targetLine->begin("Tactical/Orange", Ogre::RenderOperation::OT_LINE_STRIP,
                      Ogre::ResourceGroupManager::DEFAULT_RESOURCE_GROUP_NAME);
    targetLine->position(getPosition());
    targetLine->position(target->getPosition());
    targetLine->end();
}

void TurretTacticalObject::updateMuzzleEffect()
{
    if (!owner || !node || !turret->isWeaponBusy())
        return;
    // Made when the weapon is first busy; if creation fails, it is tried again on the next update
    // that finds the weapon busy.
    if (!fireEffect)
    {
        fireEffect = owner->createParticleSystem(node->getName() + "turret_tac_fire", "kvp_tac_fire");
        if (!fireEffect)
            return;
        node->attachObject(fireEffect);
        setUnpickable(fireEffect);
    }
    // A flash under way is left to run; it is started again only once it is no longer running.
    if (!fireEffect->isRunning())
        fireEffect->start();
}

void TurretTacticalObject::select()
{
    if (selected)
        return;
    selected = true;
    setMaterial("Tactical/SelectedTurret");
}

void TurretTacticalObject::deselect()
{
    if (!selected)
        return;
    selected = false;
    setMaterial("Tactical/Turret");
    if (targetLineNode && targetLineNode->getParent())
        targetLineNode->getParent()->removeChild(targetLineNode);
}

void TurretTacticalObject::setTurretTarget(PhysicalObject* target)
{
    // The overlay keeps no copy of the target: updateTargetLine() asks the turret, so the line
    // follows on the next update.
    turret->setTarget(target, true);
}
