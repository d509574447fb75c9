// The flight markers of the ship HUD: crosshair, maneuver marker, aim lead, orientation bar, the momentum
// brackets streaming past the cockpit, the turret crosshairs and the grid under the ship.
#include "game/ShipHud.h"

#include <algorithm>
#include <string>

#include <OgreBillboardSet.h>
#include <OgreCamera.h>
#include <OgreManualObject.h>
#include <OgreMaterialManager.h>
#include <OgreTechnique.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>

#include "common/GuiFunctions.h"
#include "common/Log.h"
#include "common/MathFunctions.h"
#include "common/SceneQueries.h"
#include "data/HudDefinition.h"
#include "data/ShipDefinition.h"
#include "game/Grid2D.h"
#include "game/ShipCam.h"
#include "ships/Ship.h"
#include "weapons/Hardpoint.h"
#include "weapons/Turret.h"

namespace {

constexpr const char* crosshairName = "crossHair";
constexpr const char* maneuverName = "mouseManeuver";
constexpr const char* aimLeadName = "aimLead";
constexpr const char* orientationBarName = "orientBar";
constexpr const char* bracketPrefix = "MomentumGrid ";
constexpr const char* bracketMaterial = "Hud/InwardBracket";
constexpr const char* turretCrosshairSetName = "turret crosshair bbs";
// The aim lead still helps a little beyond the guns' reach: up to half their range again.
constexpr float aimLeadRangeFactor = 1.5f;
constexpr float bracketRenderDistance = 500.0f;
constexpr float bracketScale = 0.1f;
constexpr float maneuverCursorSeconds = 5.0f;

// The flight HUD's grid: a 150-unit square of 15 strips a little below the ship.
constexpr float gridHalfSize = 75.0f;
constexpr float gridLineCount = 15.0f;
constexpr float gridDrop = 5.0f;
constexpr float gridThickness = 1.0f;
constexpr float gridRenderDistance = 500.0f;

// A billboard set throws on a material nobody defined: a HUD record naming one draws plain white instead.
std::string existingMaterial(const std::string& name, const char* element)
{
    if (Ogre::MaterialManager::getSingleton().resourceExists(name))
        return name;
    logMessage(std::string("Flight HUD: the ") + element + " material \"" + name +
               "\" of the player's HUD record does not exist; drawn plain white");
    return "BaseWhite";
}

// Screen images lie on the near or far plane of the identity projection: the maneuver marker sits at depth 1,
// where a depth test against the scene would hide it behind every ship. A material that tests depth (the
// bracket material the momentum brackets share in the world) gets a screen copy that does not.
std::string screenMaterial(const std::string& name)
{
    auto& materials = Ogre::MaterialManager::getSingleton();
    Ogre::MaterialPtr material = materials.getByName(name);
    if (!material)
        return name;
    bool testsDepth = false;
    for (Ogre::Technique* technique : material->getTechniques())
        for (Ogre::Pass* pass : technique->getPasses())
            testsDepth = testsDepth || pass->getDepthCheckEnabled();
    if (!testsDepth)
        return name;
    const std::string copyName = name + "/Screen";
    if (!materials.resourceExists(copyName))
    {
        Ogre::MaterialPtr copy = material->clone(copyName);
        copy->setDepthCheckEnabled(false);
        copy->setDepthWriteEnabled(false);
    }
    return copyName;
}

// A screen quad of the HUD definition's image on a node of the same name.
Ogre::ManualObject* createScreenImage(Ogre::SceneManager* scene, const char* name, const HudImageDefinition& image)
{
    Ogre::ManualObject* quad =
        createScreenQuad(scene, name, screenMaterial(existingMaterial(image.materialName, name)));
    makeScreenOverlay(quad);
    return quad;
}

void destroyScreenImage(Ogre::SceneManager* scene, Ogre::SceneNode*& node)
{
    if (!node)
        return;
    const std::string name = node->getName();
    node->detachAllObjects();
    if (scene->hasManualObject(name))
        scene->destroyManualObject(name);
    if (Ogre::SceneNode* parent = node->getParentSceneNode())
        parent->removeChild(node);
    scene->destroySceneNode(node);
    node = nullptr;
}

// The faction's image, or a plain one when the HUD has no definition (a map without the player's HUD record).
const HudImageDefinition& hudImage(const HudDefinition* definition, HudImageDefinition HudDefinition::*element)
{
    static const HudImageDefinition none;
    return definition ? definition->*element : none;
}

} // namespace

// ---- Construction ---------------------------------------------------------------------------------

void ShipHud::createCrosshair()
{
    const HudImageDefinition& image = hudImage(hudDefinition, &HudDefinition::crossHair);
    Ogre::ManualObject* quad = createScreenImage(sceneManager, crosshairName, image);
    crosshairNode = sceneManager->getRootSceneNode()->createChildSceneNode(crosshairName);
    crosshairNode->attachObject(quad);
    crosshairNode->setScale(image.size.x, image.size.y * aspect.y, 1.0f);
}

void ShipHud::createManeuverMarker()
{
    const HudImageDefinition& image = hudImage(hudDefinition, &HudDefinition::mouseManeuver);
    Ogre::ManualObject* quad = createScreenImage(sceneManager, maneuverName, image);
    // Free-standing: it joins the scene only in the cursor modes that steer by the pointer.
    maneuverNode = sceneManager->createSceneNode(maneuverName);
    maneuverNode->attachObject(quad);
    maneuverNode->setScale(image.size.x, image.size.y * aspect.y, 1.0f);
}

void ShipHud::createAimLead()
{
    const HudImageDefinition& image = hudImage(hudDefinition, &HudDefinition::aimLead);
    Ogre::ManualObject* quad = createScreenImage(sceneManager, aimLeadName, image);
    aimLeadNode = sceneManager->getRootSceneNode()->createChildSceneNode(aimLeadName);
    aimLeadNode->attachObject(quad);
    aimLeadNode->setScale(image.size.x * aspect.x, image.size.y * aspect.y, 1.0f);
    aimLeadNode->setVisible(false);
}

void ShipHud::createOrientationBar()
{
    const HudImageDefinition& image = hudImage(hudDefinition, &HudDefinition::orientationBar);
    Ogre::ManualObject* quad = createScreenImage(sceneManager, orientationBarName, image);
    orientationBarNode = sceneManager->getRootSceneNode()->createChildSceneNode(orientationBarName);
    orientationBarNode->attachObject(quad);
    orientationBarNode->setScale(image.size.x, image.size.y * aspect.y, 1.0f);
    orientationBarNode->setPosition(image.position.x, image.position.y, 0.0f);
}

void ShipHud::createMomentumBrackets(int count, int depth)
{
    MomentumBrackets& b = momentumBrackets;
    b.bracketDepth = depth;
    b.bracketCount = count;
    // Spaced in whole units, as the tunnel's depth is counted.
    b.bracketSpacing = float(count > 0 ? depth / count : 0);
    b.bracketSpeedLimit = 30.0f;
    b.bracketsEnabled = true;
    b.bracketsShown = true;
    for (int i = 0; i < count; ++i)
    {
        const std::string name = bracketPrefix + std::to_string(i);
        Ogre::ManualObject* quad = createScreenQuad(sceneManager, name, bracketMaterial);
        quad->setCastShadows(false);
        quad->setRenderingDistance(bracketRenderDistance);
        setUnpickable(quad);
        Ogre::SceneNode* node = sceneManager->createSceneNode(name);
        node->attachObject(quad);
        node->setScale(bracketScale * aspect.x, bracketScale * aspect.y, bracketScale);
        b.brackets.push_back(node);
    }
}

// The ship is not set yet at construction: setShip hands the grid its node.
void ShipHud::createGrid()
{
    grid = new Grid2D(sceneManager, ship ? ship->getSceneNode() : nullptr, gridHalfSize, gridLineCount, gridDrop,
                      gridThickness, gridRenderDistance);
    grid->setEnabled(gridOption);
    if (!gridOption)
        grid->hide();
}

void ShipHud::destroyFlightMarkers()
{
    delete grid;
    grid = nullptr;
    destroyScreenImage(sceneManager, crosshairNode);
    destroyScreenImage(sceneManager, aimLeadNode);
    destroyScreenImage(sceneManager, orientationBarNode);
    destroyScreenImage(sceneManager, maneuverNode);
}

// ---- Crosshair, orientation bar, aim lead -----------------------------------------------------------

void ShipHud::placeCrosshair()
{
    if (!shipCam || !shipCam->getLookAtNode())
        return;
    const Ogre::Vector3 p = shipCam->getViewProjection() * shipCam->getLookAtNode()->_getDerivedPosition();
    crosshairNode->setPosition(p.x, p.y, 0.0f);
}

void ShipHud::updateOrientationBar()
{
    if (!ship)
        return;
    orientationBarNode->resetOrientation();
    orientationBarNode->roll(quaternionRoll(ship->getOrientation()), Ogre::Node::TS_LOCAL);
}

void ShipHud::setCrosshairVisible(bool visible)
{
    if (crosshairNode)
        crosshairNode->setVisible(visible);
}

void ShipHud::setOrientationBarVisible(bool visible)
{
    if (orientationBarNode)
        orientationBarNode->setVisible(visible);
}

void ShipHud::setAimLeadVisible(bool visible)
{
    if (aimLeadNode)
        aimLeadNode->setVisible(visible);
}

// Runs while the target is on screen. The lead is drawn for projectile guns only (beams and instant
// weapons hit where they point, missiles steer), and only while the target is within half the range again.
void ShipHud::updateAimLead()
{
    if (!ship || !target || !shipCam)
    {
        setAimLeadVisible(false);
        return;
    }
    Ogre::Vector3 aimPoint = ship->getAimPoint();
    int weaponType = ship->getPrimaryWeaponType();
    float distance = ship->getTargetDistance();
    float range = ship->getPrimaryWeaponRange();
    Turret* turret = nullptr;
    if (aimMode == 1)
        turret = selectedTurret;
    else if (aimMode == 2 && !turretGroup.empty())
        turret = turretGroup.front();
    if (turret)
    {
        aimPoint = turret->getAimPoint();
        weaponType = turret->getWeaponType();
        distance = turret->getTargetDistance();
        range = turret->getRange();
    }
    if (weaponType != WEAPON_PROJECTILE || distance > aimLeadRangeFactor * range)
    {
        setAimLeadVisible(false);
        return;
    }
    const Ogre::Vector3 p = shipCam->getViewProjection() * aimPoint;
    aimLeadNode->setPosition(p.x, p.y, 0.0f);
    aimLeadNode->setVisible(true);
}

// ---- Maneuver marker --------------------------------------------------------------------------------

void ShipHud::attachManeuverMarker()
{
    if (!maneuverNode->getParent())
        sceneManager->getRootSceneNode()->addChild(maneuverNode);
    maneuverNode->setPosition(0.0f, 0.0f, 1.0f);
    maneuverNode->setVisible(true);
}

void ShipHud::detachManeuverMarker()
{
    if (maneuverNode->getParent())
        sceneManager->getRootSceneNode()->removeChild(maneuverNode);
}

void ShipHud::hideManeuverMarker()
{
    maneuverNode->setVisible(false);
}

void ShipHud::placeManeuverMarker(float x, float y)
{
    maneuverNode->setPosition(x, -y, 1.0f);
    // Steering restarts the pointer's countdown without showing it.
    cursorTimer = maneuverCursorSeconds;
    cursorTimerOn = true;
}

void ShipHud::centreManeuverMarker()
{
    maneuverNode->setPosition(0.0f, 0.0f, 0.0f);
}

// ---- Momentum brackets ------------------------------------------------------------------------------

void ShipHud::attachMomentumBrackets()
{
    if (!ship)
        return;
    for (Ogre::SceneNode* node : momentumBrackets.brackets)
        if (!node->getParent())
            ship->getSceneNode()->addChild(node);
}

void ShipHud::detachMomentumBrackets()
{
    if (momentumBrackets.brackets.empty())
        return;
    Ogre::SceneNode* parent = momentumBrackets.brackets.front()->getParentSceneNode();
    if (!parent)
        return;
    for (Ogre::SceneNode* node : momentumBrackets.brackets)
        if (node->getParentSceneNode() == parent)
            parent->removeChild(node);
}

void ShipHud::placeMomentumBrackets()
{
    MomentumBrackets& b = momentumBrackets;
    if (!b.bracketsEnabled || !b.bracketsShown || !ship)
        return;
    const ShipDefinition* definition = ship->getDefinition();
    const Ogre::Vector3 cockpit = definition ? definition->cockpitInitPos : Ogre::Vector3::ZERO;
    b.bracketBase = cockpit - Ogre::Vector3(0.0f, 0.2f, 0.0f);
    for (size_t i = 0; i < b.brackets.size(); ++i)
        b.brackets[i]->setPosition(b.bracketBase.x, b.bracketBase.y, b.bracketBase.z - float(i) * b.bracketSpacing);
}

void ShipHud::setMomentumBracketsShown(bool on)
{
    MomentumBrackets& b = momentumBrackets;
    if (on && !b.bracketsEnabled)
        return;
    b.bracketsShown = on;
    for (Ogre::SceneNode* node : b.brackets)
        node->setVisible(on, true);
    if (on)
        placeMomentumBrackets();
}

void ShipHud::showMomentumBrackets() { setMomentumBracketsShown(true); }

void ShipHud::hideMomentumBrackets() { setMomentumBracketsShown(false); }

void ShipHud::setMomentumBracketsOption(bool on)
{
    momentumBrackets.bracketsEnabled = on;
    setMomentumBracketsShown(on);
}

void ShipHud::updateMomentumBrackets()
{
    MomentumBrackets& b = momentumBrackets;
    if (!ship)
        return;
    const float limit = b.bracketSpeedLimit;
    const float step = std::clamp(ship->getLocalLinearVelocity().z, -limit, limit) * dt;
    // The far end of the tunnel is measured from the base, like the near end: measured from the ship's
    // origin, a cockpit ahead of it (every fighter's) would send a bracket just wrapped to the far end
    // straight back to the base, and it would flicker between the two ends for as long as the ship flies on.
    const float farZ = b.bracketBase.z - float(b.bracketDepth);
    for (Ogre::SceneNode* node : b.brackets)
    {
        node->translate(0.0f, 0.0f, -step, Ogre::Node::TS_PARENT);
        const float z = node->getPosition().z;
        if (z >= b.bracketBase.z)
            node->setPosition(b.bracketBase.x, b.bracketBase.y, farZ);
        else if (z < farZ)
            node->setPosition(b.bracketBase);
    }
}

void ShipHud::destroyMomentumBrackets()
{
    for (Ogre::SceneNode* node : momentumBrackets.brackets)
    {
        const std::string name = node->getName();
        node->detachAllObjects();
        if (sceneManager->hasManualObject(name))
            sceneManager->destroyManualObject(name);
        if (Ogre::SceneNode* parent = node->getParentSceneNode())
            parent->removeChild(node);
        sceneManager->destroySceneNode(node);
    }
    momentumBrackets.brackets.clear();
}

// ---- Grid -----------------------------------------------------------------------------------------------

void ShipHud::setGridOption(bool on)
{
    gridOption = on;
    if (!grid)
        return;
    grid->setEnabled(on);
    if (on)
        grid->show();
    else
        grid->hide();
}

bool ShipHud::getGridOption() const
{
    return gridOption;
}

void ShipHud::showGrid()
{
    if (grid)
        grid->show();
}

void ShipHud::hideGrid()
{
    if (grid)
        grid->hide();
}

void ShipHud::updateGrid()
{
    if (grid)
        grid->update(dt);
}

void ShipHud::setGridShip(Ship* newShip)
{
    if (grid)
        grid->setFollowNode(newShip ? newShip->getSceneNode() : nullptr);
}

void ShipHud::replaceGrid()
{
    if (grid)
        grid->placeLines();
}

// ---- Turret crosshairs ----------------------------------------------------------------------------

void ShipHud::addTurretAimIndicator(Turret* turret)
{
    if (!turret)
        return;
    if (!turretCrosshairSet)
    {
        const HudImageDefinition& image = hudImage(hudDefinition, &HudDefinition::crossHair);
        turretCrosshairSet = sceneManager->createBillboardSet(turretCrosshairSetName, 1);
        turretCrosshairSet->setMaterialName(screenMaterial(existingMaterial(image.materialName, "turret crosshair")));
        turretCrosshairSet->setBillboardType(Ogre::BBT_PERPENDICULAR_COMMON);
        turretCrosshairSet->setCommonDirection(Ogre::Vector3::UNIT_Z);
        turretCrosshairSet->setCommonUpVector(Ogre::Vector3::UNIT_Y);
        turretCrosshairSet->setDefaultDimensions(image.size.x, image.size.y * aspect.y);
        makeRenderableScreenOverlay(turretCrosshairSet);
        sceneManager->getRootSceneNode()->attachObject(turretCrosshairSet);
    }
    turret->createAimIndicator(turretCrosshairSet);
}

void ShipHud::updateTurretAimIndicators()
{
    if (!shipCam)
        return;
    const Ogre::Matrix4 viewProjection = shipCam->getViewProjection();
    if (selectedTurret)
        selectedTurret->updateAimIndicator(viewProjection);
    else
        for (Turret* turret : turretGroup)
            turret->updateAimIndicator(viewProjection);
}

void ShipHud::removeTurretAimIndicators()
{
    if (selectedTurret)
        selectedTurret->removeAimIndicator();
    for (Turret* turret : turretGroup)
        turret->removeAimIndicator();
}

void ShipHud::destroyTurretCrosshairSet()
{
    if (!turretCrosshairSet)
        return;
    if (turretCrosshairSet->getParentSceneNode())
        turretCrosshairSet->getParentSceneNode()->detachObject(turretCrosshairSet);
    sceneManager->destroyBillboardSet(turretCrosshairSet);
    turretCrosshairSet = nullptr;
}
