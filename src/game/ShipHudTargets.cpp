// The target side of the flight HUD: which object each aim mode targets and how a click becomes an order,
// the target panel with its box over the target or its arrow at the screen's edge, the wireframe pictures
// of the own ship and the target, the marker billboards over ships and objectives, and the position markers
// missions place.
#include "game/ShipHud.h"

#include <algorithm>

#include <CEGUI/CEGUI.h>
#include <OgreBillboard.h>
#include <OgreBillboardSet.h>
#include <OgreEntity.h>
#include <OgreMaterialManager.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>

#include "common/Faction.h"
#include "common/GuiFunctions.h"
#include "common/KeywordTables.h"
#include "common/Log.h"
#include "common/MathFunctions.h"
#include "common/XmlValues.h"
#include "data/ObjectDefinition.h"
#include "game/Radar.h"
#include "game/ScreenEdgeArrow.h"
#include "game/ShipCam.h"
#include "ships/Ship.h"
#include "weapons/Turret.h"
#include "world/WorldManager.h"

namespace {

const float MARKER_SIZE = 0.07f;
const float WIREFRAME_WIDTH = 0.18f;
const float WIREFRAME_HEIGHT = 0.09f;
// The objective set draws over the other screen overlays (queue 99).
const Ogre::uint8 OBJECTIVE_QUEUE = 100;
// Position markers sit a little above their ring on screen.
const float POSITION_MARKER_RAISE = 0.15f;
const float TARGET_MESSAGE_SECONDS = 5.0f;

// Suns, planets, gates and asteroid bases have no speed or health worth showing.
bool showsSpeedAndHealth(int type)
{
    return type != OBJECT_SUN && type != OBJECT_PLANET && type != OBJECT_GATE && type != OBJECT_ASTEROID_BASE;
}

// Positions are fractions of the parent window with no pixel offset, so x = 0.5 is the middle at
// any resolution. A null window is ignored, which lets callers pass a look-up that failed.
void placeWindow(CEGUI::Window* window, float x, float y)
{
    if (window)
        window->setPosition(CEGUI::UVector2(CEGUI::UDim(x, 0.0f), CEGUI::UDim(y, 0.0f)));
}

} // namespace

// ---- Target of the aim mode ------------------------------------------------------------------------------

PhysicalObject* ShipHud::getAimTarget() const
{
    // Mode 0 follows the own ship, 1 the selected turret and 2 the command view. In the command
    // view with issueTargetMode 1 the first turret speaks for the group. An empty group returns
    // the target already displayed, so the update functions see no change and keep it.
    switch (aimMode)
    {
    case 0:
        return ship ? ship->getTarget() : nullptr;
    case 1:
        return selectedTurret ? selectedTurret->getTarget() : nullptr;
    case 2:
        if (issueTargetMode == 1)
            return turretGroup.empty() ? target : turretGroup.front()->getTarget();
        return ship ? ship->getTarget() : nullptr;
    default:
        return nullptr;
    }
}

// The target is polled on every update instead of being pushed here by the ship. setTarget runs
// only on a change because it rebuilds the wireframe and posts a message, which must not happen on
// each frame.
void ShipHud::updateShipAim()
{
    const WeaponRanges ranges = updateWeaponPanels();
    PhysicalObject* aimed = getAimTarget();
    if (aimed != target)
        setTarget(aimed);
    // The distance comes from the ship, so without a ship the panel is cleared even if a target is
    // still set.
    if (target && ship)
        updateTargetPanel(ship->getTargetDistance(), ranges.primaryInRange, ranges.secondaryInRange);
    else
        clearTargetDisplay();
    placeCrosshair();
    updateOrientationBar();
}

// Works like updateShipAim, but the turret indicators and the maneuver marker are brought up to
// date first, and the distance depends on who is aiming.
void ShipHud::updateTurretAim()
{
    updateTurretAimIndicators();
    centreManeuverMarker();
    const WeaponRanges ranges = updateWeaponPanels();
    PhysicalObject* aimed = getAimTarget();
    if (aimed != target)
        setTarget(aimed);
    if (!target)
    {
        clearTargetDisplay();
        return;
    }
    // A selected turret with a target measures the distance itself. Otherwise it is taken from the
    // own ship's position to the target, and it stays 0 when there is no ship either.
    float distance = 0.0f;
    if (selectedTurret && selectedTurret->getTarget())
        distance = selectedTurret->getTargetDistance();
    else if (ship)
        distance = target->getPosition().distance(ship->getPosition());
    updateTargetPanel(distance, ranges.primaryInRange, ranges.secondaryInRange);
}

// ---- The displayed target ----------------------------------------------------------------------------------

void ShipHud::setTarget(PhysicalObject* object)
{
    // The field is set before anything else because createTargetWireframe reads it instead of
    // taking a parameter.
    target = object;
    if (radar)
        radar->setTarget(object);
    // A null target only hides the panel here. The wireframe goes when the next aim update finds
    // no target and calls clearTargetDisplay.
    if (!object)
    {
        hideTargetPanel();
        return;
    }
    // Without an own ship there is nobody to be friend or enemy of, so the target is drawn as
    // neutral.
    applyTargetImages(ship ? ship->relationTo(object->getFaction()) : RELATION_NEUTRAL);
    showTargetPanel();
    createTargetWireframe();
    const std::string name = object->getDisplayName();
    if (world)
        world->showMessage("Target is now: " + name, TARGET_MESSAGE_SECONDS);
    setWindowText(getWindow("HUD/Target/txtName"), name);
    // In the command view the turret group follows the displayed target, except in issueTargetMode
    // 2, where orders go to the ship alone. A null target has already returned above, so this loop
    // does not take the turrets' targets away.
    if (aimMode == 2 && (issueTargetMode == 0 || issueTargetMode == 1))
        for (Turret* turret : turretGroup)
            turret->setTarget(object, false);
}

void ShipHud::applyTargetImages(int relation)
{
    const char* box = nullptr;
    const char* arrow = nullptr;
    switch (relation)
    {
    case RELATION_NEUTRAL:
        box = "set:kvHud image:NeutralTargetBox";
        arrow = "set:kvHud image:NeutralArrow";
        break;
    case RELATION_FRIENDLY:
        box = "set:kvHud image:FriendlyTargetBox";
        arrow = "set:kvHud image:FriendlyArrow";
        break;
    case RELATION_ENEMY:
        box = "set:kvHud image:EnemyTargetBox";
        arrow = "set:kvHud image:EnemyArrow";
        break;
    // An unknown relation keeps the images that are already there, so null is not passed to
    // setWindowImage.
    default:
        return;
    }
    setWindowImage(targetBox, box);
    setWindowImage(targetArrow, arrow);
}

// Only the box is shown here; updateTargetBox swaps it for the arrow on the next panel update if
// the target is off screen.
void ShipHud::showTargetPanel()
{
    setWindowVisible("HUD/Target", true);
    setWindowVisible(targetBox, true);
}

void ShipHud::hideTargetPanel()
{
    setWindowVisible("HUD/Target", false);
    setWindowVisible(targetBox, false);
    setWindowVisible(targetArrow, false);
    setWindowVisible(arrowTexts, false);
}

// Runs on every aim update without a target, so its steps must bear repetition. Destroying the
// wireframe does, because destroyOverlaySet returns at once on a null set.
void ShipHud::clearTargetDisplay()
{
    setAimLeadVisible(false);
    hideTargetPanel();
    destroyTargetWireframe();
}

// ---- Orders --------------------------------------------------------------------------------------------------

void ShipHud::issueTarget(PhysicalObject* object)
{
    // In modes 1 and 2 the order stops at the turret or the command group; any other mode orders
    // the own ship. Apart from the command view the displayed target is not touched here: the next
    // aim update picks it up through getAimTarget. A null object takes the target away.
    if (aimMode == 1)
    {
        if (selectedTurret)
            selectedTurret->setTarget(object, true);
        return;
    }
    if (aimMode == 2)
    {
        issueCommandTarget(object);
        return;
    }
    orderShipOnTarget(object);
}

void ShipHud::issueCommandTarget(PhysicalObject* object)
{
    // The display changes at once, without waiting for the next update. For a non-null object
    // setTarget already hands it to the group with false as the second argument; the loop below
    // repeats that with true and also passes on null.
    setTarget(object);
    if (issueTargetMode == 0 || issueTargetMode == 1)
        for (Turret* turret : turretGroup)
            turret->setTarget(object, true);
    // Mode 0 reaches both this line and the loop above, mode 1 only the loop and mode 2 only this
    // line.
    if (issueTargetMode == 0 || issueTargetMode == 2)
        orderShipOnTarget(object);
}

void ShipHud::orderShipOnTarget(PhysicalObject* object)
{
    if (!ship)
        return;
    // Clicking on nothing is an order too: it drops the orders that are tied to a target.
    if (object)
        ship->orderOnObject(object, true, false);
    else
        ship->dropTargetedOrders();
}

// Must run while the object still exists, because its markers are hidden through calls on it.
// Afterwards the radar, target, mouseOverObject and objectiveTargets no longer refer to it.
void ShipHud::onObjectRemoved(PhysicalObject* object)
{
    if (!object)
        return;
    if (radar)
        radar->removeContact(object);
    object->hideMarker();
    // The pointer is cleared directly instead of through setTarget; the panel and the wireframe
    // are put away by the next aim update that finds no target.
    if (target == object)
        target = nullptr;
    if (mouseOverObject == object)
        mouseOverObject = nullptr;
    // Every entry of the object goes: one left behind would point at a deleted object.
    for (size_t i = 0; i < objectiveTargets.size();)
    {
        // Dropping an entry moves the next one into slot i, so i advances only when nothing was
        // dropped. With A, B, A and A removed, slot 0 is dropped, B is then checked at slot 0 and
        // the second A goes at slot 1.
        if (objectiveTargets[i].object == object)
            dropObjectiveEntry(i);
        else
            ++i;
    }
}

// ---- Target panel, box and arrow -------------------------------------------------------------------------

void ShipHud::updateTargetPanel(float distance, bool primaryInRange, bool secondaryInRange)
{
    if (!target)
        return;
    // Places either the box or the arrow and tells which of the two is in view, which decides
    // below whose set of texts is filled.
    const bool onScreen = updateTargetBox();
    // Both start empty and stay so for types without speed or health. Writing the empty texts
    // wipes the values left by the previous target.
    std::string health;
    std::string speed;
    if (showsSpeedAndHealth(target->getType()))
    {
        speed = forwardSpeedText(target->getLocalLinearVelocity().z) + "m/s";
        health = healthPercentText(target->getHealthFraction());
    }
    if (!targetTextsFetched)
        fetchTargetWindows();
    const TargetTexts& texts = onScreen ? boxTexts : arrowTextWindows;
    setWindowText(texts.health, health);
    setWindowText(texts.speed, speed);
    setWindowText(texts.distance, formatReal(ceilHundredths(distance)) + "m");
    setWindowVisible(texts.green, primaryInRange);
    setWindowVisible(texts.yellow, secondaryInRange);
    // Red means that the target has the own ship as its target. Without the ship test, a target
    // that aims at nothing would match a null ship.
    setWindowVisible(texts.red, ship && target->getTarget() == ship);
    // The panel's status text and bar are filled for every type; showsSpeedAndHealth governs only
    // the texts beside the box or arrow.
    setWindowText(getWindow("HUD/Target/txtStatus"), healthPercentText(target->getHealthFraction()));
    setProgress(getWindow("HUD/Target/TargetHealth"), target->getHealthFraction());
}

// The caller must have checked that target is not null. The result is true when the box is used
// and false when the arrow is.
bool ShipHud::updateTargetBox()
{
    const bool onScreen = shipCam && shipCam->isVisible(target->getSceneNode());
    if (!onScreen)
    {
        setAimLeadVisible(false);
        placeTargetArrow();
        return false;
    }
    // The product includes the perspective division, so x and y run from -1 to 1 with y upwards,
    // while windows count from 0 to 1 with y downwards. A point at (0.5, 0.5) becomes sx = 1.5 *
    // 0.5 = 0.75 and sy = -0.5 * -0.5 = 0.25.
    const Ogre::Vector3 p = shipCam->getViewProjection() * target->getPosition();
    const float sx = (p.x + 1.0f) * 0.5f;
    const float sy = (p.y - 1.0f) * -0.5f;
    // Window positions name the top left corner, so half the box is subtracted to centre it on the
    // target.
    placeWindow(targetBox, sx - targetBoxHalf.x, sy - targetBoxHalf.y);
    setWindowVisible(targetBox, true);
    setWindowVisible(targetArrow, false);
    setWindowVisible(arrowTexts, false);
    // The aim lead is kept only for a target on screen; the other branch hides it.
    updateAimLead();
    return true;
}

void ShipHud::placeTargetArrow()
{
    setWindowVisible(targetBox, false);
    setWindowVisible(targetArrow, true);
    setWindowVisible(arrowTexts, true);
    // Angles are measured from the camera's roll node, so the arrow points correctly however the
    // view is turned. Only yaw and pitch go into the placement; roll is filled because the call
    // returns all three.
    Ogre::Radian yaw, pitch, roll;
    eulerToTarget(shipCam->getRollNode(), target->getPosition(), yaw, pitch, roll);
    const EdgeArrow arrow = targetArrowPlacement(yaw.valueDegrees(), pitch.valueDegrees(), shipCam->getFovX(),
                                                 shipCam->getFovY(), targetArrowHalf);
    placeWindow(targetArrow, arrow.x, arrow.y);
    rotateWindow(targetArrow, arrow.rotationDegrees);
    // The texts have their own window beside the arrow and are only moved, not rotated, so they
    // stay readable at any arrow angle.
    placeWindow(arrowTexts, arrow.textX, arrow.textY);
}

// Caches the windows so that the panel update need not look them up by name on each frame. The
// pointers are valid only as long as the layout's windows live; resetTargetWindows calls this
// again to renew them.
void ShipHud::fetchTargetWindows()
{
    targetBox = getWindow("HUD/imgTarget");
    targetArrow = getWindow("HUD/imgArrow");
    arrowTexts = getWindow("HUD/winArrowTxt");
    // The box and the arrow's text window have children with the same six names, so one function
    // fills both structures and updateTargetPanel can switch between them by reference.
    auto fetch = [this](TargetTexts& texts, const std::string& parent) {
        texts.health = getWindow(parent + "/txtHealth");
        texts.speed = getWindow(parent + "/txtSpeed");
        texts.distance = getWindow(parent + "/txtDistance");
        texts.green = getWindow(parent + "/imgGreen");
        texts.yellow = getWindow(parent + "/imgYellow");
        texts.red = getWindow(parent + "/imgRed");
    };
    fetch(boxTexts, "HUD/imgTarget");
    fetch(arrowTextWindows, "HUD/winArrowTxt");
    targetTextsFetched = true;
}

// ---- Billboard sets ---------------------------------------------------------------------------------------

Ogre::BillboardSet* ShipHud::createOverlaySet(const std::string& name, const std::string& material,
                                              unsigned int pool, float width, float height)
{
    // The scene manager refuses a second set of the same name. Callers with a fixed name must
    // therefore destroy the old set first or keep and reuse its pointer.
    Ogre::BillboardSet* set = sceneManager->createBillboardSet(name, pool);
    // Lets the set grow beyond its initial pool. Without it createBillboard returns null once the
    // pool is used up.
    set->setAutoextend(true);
    // The billboards keep one fixed direction and up axis instead of turning towards the camera,
    // because their positions are already screen coordinates.
    set->setBillboardType(Ogre::BBT_PERPENDICULAR_COMMON);
    set->setCommonDirection(Ogre::Vector3::UNIT_Z);
    set->setCommonUpVector(Ogre::Vector3::UNIT_Y);
    Ogre::MaterialPtr found = Ogre::MaterialManager::getSingleton().getByName(
        material, Ogre::ResourceGroupManager::AUTODETECT_RESOURCE_GROUP_NAME);
    // A missing material is logged but the set is still created and returned, so callers need no
    // check for null.
    if (found)
        set->setMaterial(found);
    else
        logMessage("HUD: material '" + material + "' of the billboard set '" + name + "' not found");
    makeRenderableScreenOverlay(set);
    set->setDefaultDimensions(width, height);
    sceneManager->getRootSceneNode()->attachObject(set);
    return set;
}

// Takes the caller's pointer by reference and nulls it. ensureMarkerSet and
// ensureObjectiveMarkerSet test that pointer to decide whether a set must be made, so a stale
// value would be used after the set is gone.
void ShipHud::destroyOverlaySet(Ogre::BillboardSet*& set)
{
    if (!set)
        return;
    // The set may already hang on no node, for instance after detachObjectiveMarkerSet.
    if (set->isAttached())
        set->detachFromParent();
    sceneManager->destroyBillboardSet(set);
    set = nullptr;
}

// ---- Wireframes ---------------------------------------------------------------------------------------------

void ShipHud::createShipWireframe()
{
    // The old picture goes first, both because the set's name is fixed and because a ship without
    // a wireframe material must end up with no picture at all.
    destroyShipWireframe();
    const ObjectDefinition* definition = ship ? ship->getDefinition() : nullptr;
    if (!definition || definition->wireframeMaterial.empty())
        return;
    shipWireframe = createOverlaySet("ship wire", definition->wireframeMaterial, 1, WIREFRAME_WIDTH,
                                     WIREFRAME_HEIGHT);
    // The centre lies at x = 0.09 + 0.25 = 0.34 and y = 0.045 - 0.2 = -0.155, right of the
    // screen's middle and a little below it. The target's picture uses -0.34 and the same height.
    shipWireframe->createBillboard(Ogre::Vector3(WIREFRAME_WIDTH / 2 + 0.25f, WIREFRAME_HEIGHT / 2 - 0.2f, 0.0f),
                                   Ogre::ColourValue(0.1f, 1.0f, 0.1f, 1.0f));
}

void ShipHud::createTargetWireframe()
{
    destroyTargetWireframe();
    const ObjectDefinition* definition = target ? target->getDefinition() : nullptr;
    if (!definition || definition->wireframeMaterial.empty())
        return;
    targetWireframe = createOverlaySet("target wire", definition->wireframeMaterial, 1, WIREFRAME_WIDTH,
                                       WIREFRAME_HEIGHT);
    const Faction* faction = target->getFaction();
    // An object without a faction gets a white picture.
    const Ogre::ColourValue colour = faction ? faction->getWireframeColour() : Ogre::ColourValue::White;
    Ogre::Billboard* picture = targetWireframe->createBillboard(
        Ogre::Vector3(-0.25f - WIREFRAME_WIDTH / 2, WIREFRAME_HEIGHT / 2 - 0.2f, 0.0f), colour);
    // Mirrored left to right: the target faces the own ship across the panel.
    picture->setTexcoordRect(1.0f, 0.0f, 0.0f, 1.0f);
}

void ShipHud::showWireframes()
{
    if (shipWireframe)
        shipWireframe->setVisible(true);
    if (targetWireframe)
        targetWireframe->setVisible(true);
}

void ShipHud::hideWireframes()
{
    if (shipWireframe)
        shipWireframe->setVisible(false);
    if (targetWireframe)
        targetWireframe->setVisible(false);
}

void ShipHud::destroyShipWireframe()
{
    destroyOverlaySet(shipWireframe);
}

void ShipHud::destroyTargetWireframe()
{
    destroyOverlaySet(targetWireframe);
}

// ---- Ship markers ---------------------------------------------------------------------------------------

Ogre::BillboardSet* ShipHud::markerSetFor(PhysicalObject* object)
{
    // Each set has a single material, so every look of a marker needs its own set. An enemy that
    // targets the own ship gets the attack look. That comparison cannot match a null ship, since
    // without a ship the relation is neutral.
    switch (ship ? ship->relationTo(object->getFaction()) : RELATION_NEUTRAL)
    {
    case RELATION_FRIENDLY:
        return ensureMarkerSet(friendlyMarkers, "Friendly Marker BBSet", "Hud/FriendlyTarget");
    case RELATION_ENEMY:
        if (object->getTarget() == ship)
            return ensureMarkerSet(enemyAttackMarkers, "Enemy Attack Marker BBSet", "Hud/EnemyAttackTarget");
        return ensureMarkerSet(enemyMarkers, "Enemy Marker BBSet", "Hud/EnemyTarget");
    default:
        return ensureMarkerSet(neutralMarkers, "Neutral Marker BBSet", "Hud/NeutralTarget");
    }
}

// Creates the set on first use and stores it in the caller's field through the reference, so a
// session that never meets an enemy never creates the enemy sets.
Ogre::BillboardSet* ShipHud::ensureMarkerSet(Ogre::BillboardSet*& set, const std::string& name,
                                             const std::string& material)
{
    if (!set)
        set = createOverlaySet(name, material, 0, MARKER_SIZE, MARKER_SIZE);
    return set;
}

// This one set holds the billboards of objectives, their edge markers and the position markers. It
// must therefore outlive all of them, and destroyMarkerSets removes it last.
Ogre::BillboardSet* ShipHud::ensureObjectiveMarkerSet()
{
    if (!objectiveMarkers)
    {
        objectiveMarkers = createOverlaySet("Objective Marker BBSet", "Objective/ArrowMarker", 0, MARKER_SIZE,
                                            MARKER_SIZE);
        objectiveMarkers->setRenderQueueGroup(OBJECTIVE_QUEUE);
    }
    return objectiveMarkers;
}

void ShipHud::updateMarkers()
{
    if (!shipCam || !world)
        return;
    const Ogre::Matrix4 viewProjection = shipCam->getViewProjection();
    for (PhysicalObject* other : world->getShips())
    {
        // The own ship needs no marker and the target already has its box, so both lose theirs, as
        // does any ship out of view.
        if (other != ship && other != target && shipCam->isVisible(other->getSceneNode()))
        {
            // The set is chosen anew on each update, so a ship that changes sides or starts to
            // target the own ship is handed a different one.
            other->showMarker(markerSetFor(other));
            other->updateMarker(viewProjection);
        }
        else
            other->hideMarker();
    }
}

// ---- Objective markers ------------------------------------------------------------------------------------

void ShipHud::updateObjectiveMarkers()
{
    if (!shipCam)
        return;
    const Ogre::Matrix4 viewProjection = shipCam->getViewProjection();
    for (size_t i = 0; i < objectiveTargets.size();)
    {
        ObjectiveTarget& entry = objectiveTargets[i];
        // An entry whose objective is over is dropped, and the next one slides into slot i, so the
        // loop continues without counting up. The reference entry is no longer valid for it after
        // the drop.
        if (!entry.object->hasObjective())
        {
            dropObjectiveEntry(i);
            continue;
        }
        // An objective has either its marker over the object or a billboard at the screen's edge.
        // Each branch takes away the other kind.
        if (shipCam->isVisible(entry.object->getSceneNode()))
        {
            entry.object->showObjectiveMarker(ensureObjectiveMarkerSet());
            entry.object->updateObjectiveMarker(viewProjection);
            removeEdgeMarker(entry.edgeMarker);
        }
        else
        {
            entry.object->hideObjectiveMarker();
            // Created once when the object leaves the view and then only moved. The colour follows
            // the objective code at that moment.
            if (!entry.edgeMarker)
                entry.edgeMarker = ensureObjectiveMarkerSet()->createBillboard(Ogre::Vector3::ZERO,
                                                                   markerColour(entry.object->getObjectiveCode()));
            placeEdgeMarker(entry.edgeMarker, entry.object->getPosition());
        }
        ++i;
    }
}

void ShipHud::updatePositionMarkers()
{
    if (!shipCam || positionMarkers.empty())
        return;
    const Ogre::Matrix4 viewProjection = shipCam->getViewProjection();
    for (PositionMarker& marker : positionMarkers)
    {
        // Unlike an objective, a position marker uses one and the same billboard on screen and at
        // the edge.
        if (shipCam->isVisible(marker.node))
        {
            const Ogre::Vector3 p = viewProjection * marker.position;
            // In screen units, so a point at y = 0.2 gets its marker at 0.35, whatever its
            // distance.
            marker.billboard->setPosition(p.x, p.y + POSITION_MARKER_RAISE, 0.0f);
            // The edge placement may have turned the billboard, so it is set upright again when
            // the point comes into view.
            marker.billboard->setRotation(Ogre::Radian(0.0f));
        }
        else
            placeEdgeMarker(marker.billboard, marker.position);
    }
}

// Needs shipCam; both update functions return early without it. The placement is used directly as
// a billboard position, unlike the target arrow, which is placed as a window.
void ShipHud::placeEdgeMarker(Ogre::Billboard* marker, const Ogre::Vector3& point)
{
    Ogre::Radian yaw, pitch, roll;
    eulerToTarget(shipCam->getRollNode(), point, yaw, pitch, roll);
    const EdgeArrow placed =
        edgeMarkerPlacement(yaw.valueDegrees(), pitch.valueDegrees(), shipCam->getFovX(), shipCam->getFovY());
    marker->setPosition(placed.x, placed.y, 0.0f);
    marker->setRotation(Ogre::Degree(placed.rotationDegrees));
}

void ShipHud::removeEdgeMarker(Ogre::Billboard*& marker)
{
    // The set owns its billboards, so there is nothing to remove once the set is gone. The
    // caller's pointer is nulled either way, which tells updateObjectiveMarkers to create a new
    // one when needed.
    if (marker && objectiveMarkers)
        objectiveMarkers->removeBillboard(marker);
    marker = nullptr;
}

void ShipHud::dropObjectiveEntry(size_t index)
{
    // The object must still be alive, since its marker is hidden through it. Both billboards go
    // before the erase, because the entry holds the only pointer to the edge marker.
    ObjectiveTarget& entry = objectiveTargets[index];
    entry.object->hideObjectiveMarker();
    removeEdgeMarker(entry.edgeMarker);
    objectiveTargets.erase(objectiveTargets.begin() + static_cast<std::ptrdiff_t>(index));
}

void ShipHud::addObjectiveTarget(PhysicalObject* object)
{
    if (!object)
        return;
    // A mission may mark an object the radar already listed as an objective: one marker per object.
    for (const ObjectiveTarget& entry : objectiveTargets)
        if (entry.object == object)
            return;
    // The edge marker starts as null; updateObjectiveMarkers creates it the first time the object
    // is out of view.
    objectiveTargets.push_back({object, nullptr});
}

void ShipHud::addRadarContact(PhysicalObject* object)
{
    if (!object)
        return;
    if (radar)
        radar->addContact(object);
    // The objective is checked only at this moment. An object that receives one later has to be
    // passed to addObjectiveTarget.
    if (object->hasObjective())
        addObjectiveTarget(object);
}

void ShipHud::addMissileContact(PhysicalObject* missile)
{
    if (radar && missile)
        radar->addMissileContact(missile);
}

void ShipHud::attachObjectiveMarkerSet()
{
    // Attaching an object that already has a parent node is an error in OGRE, hence the test,
    // which also lets this be called twice.
    if (objectiveMarkers && !objectiveMarkers->isAttached())
        sceneManager->getRootSceneNode()->attachObject(objectiveMarkers);
}

// Takes all objective and position markers off the screen in one step while their billboards stay
// in the set for attachObjectiveMarkerSet.
void ShipHud::detachObjectiveMarkerSet()
{
    if (objectiveMarkers && objectiveMarkers->isAttached())
        objectiveMarkers->detachFromParent();
}

void ShipHud::hideAllMarkers()
{
    if (world)
    {
        for (PhysicalObject* other : world->getShips())
            other->hideMarker();
        // A ship marked before it entered a gate still holds its billboard; it must let go before the sets go.
        for (PhysicalObject* other : world->getShipsInGateTransit())
            other->hideMarker();
    }
    for (ObjectiveTarget& entry : objectiveTargets)
        entry.object->hideObjectiveMarker();
}

// The order matters: first ships and objectives let go of their billboards, then the entries and
// position markers go, and the sets come last. Destroying a set earlier would leave objects
// holding pointers into freed memory.
void ShipHud::destroyMarkerSets()
{
    hideAllMarkers();
    // Dropping from the back spares the vector from moving the remaining entries.
    while (!objectiveTargets.empty())
        dropObjectiveEntry(objectiveTargets.size() - 1);
    // Position markers keep their billboards in the objective set.
    destroyPositionMarkers();
    destroyOverlaySet(neutralMarkers);
    destroyOverlaySet(friendlyMarkers);
    destroyOverlaySet(enemyMarkers);
    destroyOverlaySet(enemyAttackMarkers);
    destroyOverlaySet(objectiveMarkers);
}

// ---- Position markers ------------------------------------------------------------------------------------

int ShipHud::addPositionMarker(const Ogre::Vector3& position)
{
    // The counter only moves forward here, so each marker gets a fresh node name and an id kept
    // from a removed marker does not hit a newer one.
    const int id = nextPositionMarkerId++;
    PositionMarker marker;
    marker.id = id;
    marker.position = position;
    marker.billboard = ensureObjectiveMarkerSet()->createBillboard(Ogre::Vector3::ZERO, markerColour(1));
    marker.node = sceneManager->getRootSceneNode()->createChildSceneNode("Position Marker " + std::to_string(id),
                                                                          position);
    // The ring is optional: if its mesh cannot be loaded, the failure is logged and the marker
    // still works with its billboard alone.
    try
    {
        marker.ring = sceneManager->createEntity(marker.node->getName(), "unitMarkerCircle.mesh",
                                                 Ogre::ResourceGroupManager::AUTODETECT_RESOURCE_GROUP_NAME);
        // Query flags of 0 keep the ring out of scene queries that use a mask, so it is not found
        // as an object.
        marker.ring->setQueryFlags(0);
        marker.ring->setCastShadows(false);
        marker.node->attachObject(marker.ring);
    }
    catch (const Ogre::Exception& e)
    {
        logMessage("HUD: position marker without its ring: " + e.getDescription());
    }
    positionMarkers.push_back(marker);
    return id;
}

void ShipHud::removePositionMarker(int id)
{
    auto found = std::find_if(positionMarkers.begin(), positionMarkers.end(),
                              [id](const PositionMarker& marker) { return marker.id == id; });
    if (found == positionMarkers.end())
        return;
    // The scene objects go before the erase, because the entry holds the pointers needed to
    // destroy them.
    destroyPositionMarker(*found);
    positionMarkers.erase(found);
}

void ShipHud::destroyPositionMarkers()
{
    for (PositionMarker& marker : positionMarkers)
        destroyPositionMarker(marker);
    positionMarkers.clear();
}

void ShipHud::destroyPositionMarker(PositionMarker& marker)
{
    // The node lets go of the ring before the ring is destroyed, and leaves its parent before it
    // is destroyed itself. The ring may be null if its mesh failed to load.
    marker.node->detachAllObjects();
    if (marker.ring)
        sceneManager->destroyEntity(marker.ring);
    sceneManager->getRootSceneNode()->removeChild(marker.node);
    sceneManager->destroySceneNode(marker.node);
    if (objectiveMarkers && marker.billboard)
        objectiveMarkers->removeBillboard(marker.billboard);
    // Resets the entry so that no pointer to a destroyed object is left in it until the caller
    // erases it.
    marker = PositionMarker();
}
