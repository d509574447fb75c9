/*
 * Shows the objects of the world on the tactical map: a mirror of the object's mesh, a row in a
 * target list, and a marker, target line, objective arrow and info text as needed.
 * createWorldOverlay picks the class by object type, the base constructor builds mirror and row,
 * and update then copies the object's transform and moves the indicators. Selection swaps material
 * and marker, and rebuild makes the mirror anew while keeping what hangs from it. The subclasses
 * add a light, orbit circles, hiding until built and gate effects. The overlay reads its object
 * even in its destructor, so the object must outlive it.
 */
#include "tactical/PhysicalTacticalObject.h"

#include <algorithm>

#include <CEGUI/CEGUI.h>
#include <Ogre.h>

#include "common/Faction.h"
#include "common/GuiFunctions.h"
#include "common/KeywordTables.h"
#include "common/MathFunctions.h"
#include "common/SceneQueries.h"
#include "common/XmlValues.h"
#include "data/ObjectDefinition.h"
#include "data/PlanetDefinition.h"
#include "data/StationDefinition.h"
#include "data/SunDefinition.h"
#include "platform/Particles.h"
#include "ships/AsteroidBase.h"
#include "ships/ShipyardStation.h"
#include "ships/Station.h"
#include "tactical/MeasuredListRow.h"
#include "tactical/ShipTacticalObject.h"
#include "tactical/Tactical.h"
#include "world/Gate.h"
#include "world/PhysicalObject.h"
#include "world/WorldManager.h"

namespace {

const char* const SELECTION_BRUSH = "kvGuiWidgets/MultiListSelectionBrush";
const char* const BASES_LIST = "Tactical/Targets/Tabs/Bases/ListBox";

// Suns, planets, asteroid bases and gates have no tactical hit or death effect.
bool hasTacticalEffects(const PhysicalObject* object)
{
    switch (object->getType())
    {
    case OBJECT_SUN:
    case OBJECT_PLANET:
    case OBJECT_GATE:
    case OBJECT_ASTEROID_BASE:
        return false;
    default:
        // Callers use the definition without a check of their own once this has returned true.
        return object->getDefinition() != nullptr;
    }
}

// The list a row was added to; the row only hands out a read-only pointer to it.
CEGUI::Listbox* listOf(const CEGUI::ListboxItem* row)
{
    // A row that is in no list has no owner window, and the cast then gives null.
    return dynamic_cast<CEGUI::Listbox*>(const_cast<CEGUI::Window*>(row->getOwnerWindow()));
}

// 5 gives "+5", -3 gives "-3" and 0 gives a plain "0".
std::string signedChange(int change)
{
    return (change > 0 ? "+" : "") + std::to_string(change);
}

} // namespace

// --- PhysicalTacticalObject ----------------------------------------------------------------------------

PhysicalTacticalObject::PhysicalTacticalObject(Tactical* owner, PhysicalObject* object)
    : TacticalObject(owner, TACTICAL_PHYSICAL), object(object)
{
    // Called from a constructor, this runs the base version even for a station, which is why the
    // station's constructor hides its mirror itself.
    buildMirror();
}

PhysicalTacticalObject::~PhysicalTacticalObject()
{
    const ObjectDefinition* definition = object->getDefinition();
    // An object that died leaves an explosion on the map; one removed alive goes without. The
    // definition is read after hasTacticalEffects has found it to be there.
    if (object->isDead() && hasTacticalEffects(object) && owner)
        owner->spawnExplosion(getPosition(), definition->tacticalExplosionID, getOrientation(), true);
    // The billboard belongs to a set obtained from the owner, so it is handed back to that set and
    // not deleted.
    if (arrow && arrowSet)
        arrowSet->removeBillboard(arrow);
    arrow = nullptr;
    removeTargetsRow();
    dropTargetLine();
}

const char* PhysicalTacticalObject::targetsListFor(int objectType)
{
    // Suns, planets and gates have no list of their own and share the last one.
    switch (objectType)
    {
    case OBJECT_STATION:
        return "Tactical/Targets/Tabs/Stations/ListBox";
    case OBJECT_ASTEROID_BASE:
        return BASES_LIST;
    case OBJECT_SHIP:
        return "Tactical/Targets/Tabs/Ships/ListBox";
    default:
        return "Tactical/Targets/Tabs/Other/ListBox";
    }
}

std::string PhysicalTacticalObject::factionMaterial(bool selectedLook) const
{
    const Faction* faction = object->getFaction();
    // Without a faction the name is empty, and callers pass it on as it is.
    if (!faction)
        return std::string();
    return selectedLook ? faction->getSelectedTacticalMaterial() : faction->getTacticalMaterial();
}

void PhysicalTacticalObject::showOwnLook()
{
    // Ships, stations and bases show on the map as they fly, in their faction's livery; the selected look,
    // other objects and the bare-bones option keep the faction's flat map colours.
    const Faction* faction = object->getFaction();
    const WorldManager* world = object->getWorldManager();
    // An object without a world counts as not bare-bones. If any one condition fails, the flat map
    // material is used.
    if (entity && faction && faction->getDefinition() && object->wearsLivery() && !(world && world->isBareBones()))
        applyModelMaterial(entity, false, nullptr,
                           object->getDefinition() ? object->getDefinition()->materialName : std::string(),
                           faction->getDefinition());
    else
        setMaterial(factionMaterial(false));
}

std::string PhysicalTacticalObject::healthText() const
{
    return formatReal(object->getHealthFraction() * 100.0f) + "%";
}

// Makes the visual from the world entity's mesh. An object without a node or entity gets no visual
// but is still listed.
void PhysicalTacticalObject::buildMirror()
{
    Ogre::SceneNode* worldNode = object->getSceneNode();
    Ogre::Entity* worldEntity = object->getEntity();
    // The derived transform is taken because the mirror does not hang below the world node's
    // parents and would miss their share of it.
    if (scene && worldNode && worldEntity)
        createVisual(worldNode->getName(), worldNode->_getDerivedPosition(), worldNode->_getDerivedOrientation(),
                     worldEntity->getMesh()->getName(), factionMaterial(false));
    // Comes after createVisual, which started the mirror in the flat material.
    showOwnLook();
    addTargetsRow();
}

void PhysicalTacticalObject::addTargetsRow()
{
    // rebuild, showBuilt and refreshFaction also lead here, and an overlay must not be listed
    // twice.
    if (targetsRow)
        return;
    auto* list = dynamic_cast<CEGUI::Listbox*>(findWindow(targetsListFor(object->getType())));
    // targetsRow stays null without the list, so a later call can still add the row.
    if (!list)
        return;
    // The row carries this overlay as its user data, so it has to be removed before the overlay
    // goes.
    auto* row = new MeasuredListRow(guiText(object->getDisplayName()), 0, this);
    row->setSelectionBrushImage(SELECTION_BRUSH);
    if (const Faction* faction = object->getFaction())
        row->setTextColours(faction->getTextColour());
    // The list now deletes the row when it is removed, so removeTargetsRow deletes it by hand just
    // when there is no list.
    row->setAutoDeleted(true);
    list->addItem(row);
    targetsRow = row;
}

void PhysicalTacticalObject::removeTargetsRow()
{
    if (!targetsRow)
        return;
    CEGUI::ListboxTextItem* row = targetsRow;
    // Cleared first, since both branches below free the row.
    targetsRow = nullptr;
    if (auto* list = listOf(row))
        list->removeItem(row);
    else
        delete row;
}

// The mirror is made anew; what hangs from the old node (turret models, orbit circles, effects) moves to the
// new one, and a selected overlay keeps its selected look with a marker of the new faction's set.
void PhysicalTacticalObject::rebuild()
{
    // The old row has to go, or addTargetsRow would return early and keep the old colour.
    removeTargetsRow();
    hideMarker();
    // Makes showMarker ask the owner again, this time for the set of the present faction.
    markerSet = nullptr;
    std::vector<Ogre::Node*> children;
    std::vector<Ogre::MovableObject*> attached;
    if (node)
    {
        // Taking the first child until none is left avoids skipping any, as the remaining ones
        // move up after a removal.
        while (node->numChildren() > 0)
            children.push_back(node->removeChild(static_cast<unsigned short>(0)));
        // Collected first and detached afterwards, because detaching inside this loop would shift
        // the indices. The entity stays behind, as the mirror gets a new one.
        for (unsigned short i = 0; i < node->numAttachedObjects(); ++i)
            if (node->getAttachedObject(i) != entity)
                attached.push_back(node->getAttachedObject(i));
        for (Ogre::MovableObject* movable : attached)
            node->detachObject(movable);
    }
    // Has to follow the detaching above, so that the children and effects do not go down with the
    // old node.
    destroyVisual();
    buildMirror();
    if (node)
    {
        for (Ogre::Node* child : children)
            node->addChild(child);
        for (Ogre::MovableObject* movable : attached)
            node->attachObject(movable);
    }
    // select() would return at once because the flag is still set, so its look and marker are
    // restored here. The target line has a node of its own and needs nothing.
    if (selected)
    {
        setMaterial(factionMaterial(true));
        showMarker();
    }
}

void PhysicalTacticalObject::createTargetLine()
{
    // Made at the first selection and kept afterwards; deselecting just takes it out of the scene.
    if (targetLine || !scene)
        return;
    // The node has no parent yet. updateTargetLine hangs it under the root once there is a target
    // to point at.
    targetLineNode = scene->createSceneNode();
    targetLine = scene->createManualObject(object->getName() + "targetLine");
    // The line is rewritten at every update, so its buffers are asked for as dynamic.
    targetLine->setDynamic(true);
    setUnpickable(targetLine);
    targetLineNode->attachObject(targetLine);
}

void PhysicalTacticalObject::dropTargetLine()
{
    if (!targetLine && !targetLineNode)
        return;
    destroyNodeAndManualObject(scene, targetLineNode, targetLine);
    targetLineNode = nullptr;
    targetLine = nullptr;
}

void PhysicalTacticalObject::hideTargetLine()
{
    // Taken out of the scene but not destroyed, so the next target can use the same line again.
    if (targetLineNode && targetLineNode->getParent())
        targetLineNode->getParent()->removeChild(targetLineNode);
}

void PhysicalTacticalObject::select()
{
    // The marker and line are made here but placed by update, which moves them while the overlay
    // is selected.
    if (selected)
        return;
    showMarker();
    createTargetLine();
    setMaterial(factionMaterial(true));
    selected = true;
}

void PhysicalTacticalObject::showMarker()
{
    if (marker)
        return;
    // The set is looked up once and remembered until rebuild forgets it.
    if (!markerSet && owner)
        markerSet = owner->getMarkerSetForFaction(object->getFactionID());
    // The zero position is a start value; updateMarker puts the billboard in its place.
    if (markerSet)
        marker = markerSet->createBillboard(Ogre::Vector3::ZERO, Ogre::ColourValue::White);
}

void PhysicalTacticalObject::updateMarker(const Ogre::Matrix4& viewProjection)
{
    TacticalObject::updateMarker(viewProjection);
    updateTargetLine();
}

void PhysicalTacticalObject::deselect()
{
    if (!selected)
        return;
    selected = false;
    hideMarker();
    // Brings back the livery or the flat colours, whichever showOwnLook finds fitting now.
    showOwnLook();
    hideTargetLine();
}

// Factions are compared by id: an allied faction of its own still draws red.
void PhysicalTacticalObject::updateTargetLine()
{
    // There is no line before the first selection.
    if (!targetLine)
        return;
    PhysicalObject* target = object->getTarget();
    if (!target)
    {
        hideTargetLine();
        return;
    }
    if (!targetLineNode->getParent())
        scene->getRootSceneNode()->addChild(targetLineNode);
    targetLineNode->setVisible(true);
    const char* material = "Tactical/Green";
    // Faction 0 is tested first, so it draws grey whatever the object's own faction is. For an
    // object of faction 2, a target of 2 is green, of 0 grey and of 3 red.
    if (target->getFactionID() == 0)
        material = "Tactical/Grey";
    else if (target->getFactionID() != object->getFactionID())
        material = "Tactical/Red";
    // The two end points are in world coordinates, which fits because the line's node hangs
    // unmoved under the root.
    targetLine->clear();
    targetLine->begin(material, Ogre::RenderOperation::OT_LINE_STRIP,
                      Ogre::ResourceGroupManager::DEFAULT_RESOURCE_GROUP_NAME);
    targetLine->position(object->getPosition());
    targetLine->position(target->getPosition());
    targetLine->end();
}

void PhysicalTacticalObject::updateObjectiveArrow(const Ogre::Matrix4& viewProjection)
{
    // The arrow goes as soon as the objective does; a later objective makes a new one.
    if (!object->hasObjective())
    {
        if (arrow && arrowSet)
            arrowSet->removeBillboard(arrow);
        arrow = nullptr;
        return;
    }
    if (!arrow)
    {
        if (!arrowSet && owner)
            arrowSet = owner->getObjectiveMarkerSet();
        if (!arrowSet)
            return;
        // The colour is taken from the objective code when the arrow is made.
        arrow = arrowSet->createBillboard(Ogre::Vector3::ZERO, markerColour(object->getObjectiveCode()));
    }
    if (cameraSees())
    {
        Ogre::Vector2 screen = projectToScreen(getPosition(), viewProjection);
        // The same billboard also serves as the edge indicator, so its rotation is set back before
        // it is shown upright.
        arrow->setRotation(Ogre::Radian(0.0f));
        // Kept a little above the object in screen units: a height of 0.3 puts the arrow at 0.4.
        arrow->setPosition(screen.x, screen.y + 0.1f, 0.0f);
    }
    else
        placeEdgeIndicator(arrow, viewProjection, true);
}

// After a hit the next effect waits for the timer; a hit after a quiet spell plays at once.
void PhysicalTacticalObject::updateHitEffect(float dt)
{
    // Runs down without hits too, which is why a hit after a pause finds it at or below zero. With
    // a tacHitTimer of 0.5 and steps of 0.2, the next effect can come at the third update.
    hitTimer -= dt;
    if (hitTimer > 0.0f)
        return;
    // A hit during the wait stays flagged and plays when the timer ends. Several hits in that time
    // give one effect, at the last hit point.
    if (object->wasHitForTactical() && hasTacticalEffects(object))
    {
        const ObjectDefinition* definition = object->getDefinition();
        if (owner)
            owner->spawnExplosion(object->getLastHitPoint(), definition->tacticalHitID, Ogre::Quaternion::IDENTITY,
                                  false);
        object->clearHitForTactical();
        hitTimer = definition->tacHitTimer;
    }
}

void PhysicalTacticalObject::update(float dt, const Ogre::Matrix4& viewProjection)
{
    frameTime = dt;
    updateObjectiveArrow(viewProjection);
    if (selected)
        updateMarker(viewProjection);
    updateHitEffect(dt);
    // The mirror has no motion of its own: it takes the object's place and heading afresh at every
    // update.
    setTransform(object->getPosition(), object->getOrientation());
}

void PhysicalTacticalObject::getInfoText(std::vector<std::string>& lines)
{
    // Must start infoLines afresh, or the objective lines appended below would pile up from call
    // to call.
    refreshInfoText();
    if (object->hasObjective())
    {
        infoLines.push_back("\n");
        infoLines.push_back(objectiveTypeDisplayName(object->getObjectiveCode()));
    }
    lines = infoLines;
}

void PhysicalTacticalObject::refreshInfoText()
{
    infoLines.assign(1, object->getDisplayName() + " " + healthText());
}

// --- SunTacticalObject ---------------------------------------------------------------------------------

SunTacticalObject::SunTacticalObject(Tactical* owner, PhysicalObject* sun)
    : PhysicalTacticalObject(owner, sun), sunDefinition(dynamic_cast<const SunDefinition*>(sun->getDefinition()))
{
    // Replaces the faction look that the base constructor has just applied.
    setMaterial("Tactical/Sun");
    // The definition is null when it is not a SunDefinition, and the mirror then keeps its scale.
    if (node && sunDefinition)
        node->setScale(Ogre::Vector3(sunDefinition->scale));
    if (!scene)
        return;
    // The tactical scene holds one light of a name: the first sun takes "SunLight", further suns their own.
    std::string lightName = "SunLight";
    if (scene->hasLight(lightName))
        lightName += " " + sun->getName();
    light = scene->createLight(lightName);
    light->setType(Ogre::Light::LT_POINT);
    light->setCastShadows(true);
    light->setDiffuseColour(Ogre::ColourValue::White);
    light->setSpecularColour(Ogre::ColourValue::White);
    light->setAttenuation(10000000.0f, 0.0f, 0.0f, 0.0f);
    // The light gets its own node under the root, so the mirror's scale and a rebuild leave it
    // alone. It is placed once, which is enough for a sun.
    Ogre::SceneNode* lightNode = scene->getRootSceneNode()->createChildSceneNode(getPosition());
    lightNode->attachObject(light);
}

SunTacticalObject::~SunTacticalObject()
{
    // A light exists only if there was a scene, so scene can be used below without a check.
    if (!light)
        return;
    Ogre::SceneNode* lightNode = light->getParentSceneNode();
    if (lightNode)
    {
        // Detached before its node is destroyed; the light itself goes last.
        lightNode->detachObject(light);
        scene->destroySceneNode(lightNode);
    }
    scene->destroyLight(light);
}

// Suns stand still: no following, no target line, no hit effect.
void SunTacticalObject::update(float dt, const Ogre::Matrix4& viewProjection)
{
    frameTime = dt;
    updateObjectiveArrow(viewProjection);
    if (selected)
        TacticalObject::updateMarker(viewProjection);
}

// --- OrbitCircle ---------------------------------------------------------------------------------------

void OrbitCircle::create(Ogre::SceneManager* scene, Ogre::SceneNode* parent, Ogre::Entity* entity,
                         const std::string& objectName)
{
    // Without a mirror there is nothing to circle, and destroy then finds nothing to do.
    if (!scene || !parent || !entity)
        return;
    const Ogre::AxisAlignedBox& box = entity->getMesh()->getBounds();
    const Ogre::Vector3 size = box.getSize();
    // Half the longest side of the mesh plus 400, cut to whole units: a longest side of 301 gives
    // 550.5 and so 550. This is in mesh units, so a parent scaled by 2 draws the circle at 1100.
    const float radius = static_cast<float>(static_cast<int>(std::max({size.x, size.y, size.z}) / 2.0f + 400.0f));
    const std::string name = objectName + " orbit Circle";
    circle = createCircle(radius, "Tactical/OrbitCircle", name, scene);
    // A mesh need not be centred on its origin, so the circle is put at the middle of its bounding
    // box.
    node = parent->createChildSceneNode(name, box.getCenter());
    node->attachObject(circle);
}

void OrbitCircle::destroy(Ogre::SceneManager* scene)
{
    if (!circle && !node)
        return;
    destroyNodeAndManualObject(scene, node, circle);
    // Cleared so that a second destroy is harmless and create can be used again.
    circle = nullptr;
    node = nullptr;
}

// --- PlanetTacticalObject ------------------------------------------------------------------------------

PlanetTacticalObject::PlanetTacticalObject(Tactical* owner, PhysicalObject* planet) : PhysicalTacticalObject(owner, planet)
{
    if (auto* definition = dynamic_cast<const PlanetDefinition*>(planet->getDefinition()))
        if (node)
            node->setScale(Ogre::Vector3(definition->scale));
    // The circle hangs from the mirror node, so it takes on the planet's scale and rebuild carries
    // it over to the new node.
    orbit.create(scene, node, entity, planet->getName());
}

PlanetTacticalObject::~PlanetTacticalObject()
{
    // Done here because the circle's node is a child of the mirror node, which the base classes
    // still hold at this point.
    orbit.destroy(scene);
}

void PlanetTacticalObject::refreshInfoText()
{
    infoLines.assign(1, object->getDisplayName());
}

// --- BaseTacticalObject --------------------------------------------------------------------------------

BaseTacticalObject::BaseTacticalObject(Tactical* owner, PhysicalObject* base)
    : PhysicalTacticalObject(owner, base), base(dynamic_cast<AsteroidBase*>(base))
{
    // Here base is the constructor's parameter, not the member of that name, so the call works
    // even if the cast to AsteroidBase failed.
    orbit.create(scene, node, entity, base->getName());
}

BaseTacticalObject::~BaseTacticalObject()
{
    orbit.destroy(scene);
}

void BaseTacticalObject::refreshInfoText()
{
    // An object that is no AsteroidBase falls back to the plain name and health line.
    if (!base)
    {
        PhysicalTacticalObject::refreshInfoText();
        return;
    }
    const std::string head = object->getDisplayName() + " Crew: " + std::to_string(base->getTotalCrew());
    std::string invaders;
    if (base->hasBoardingParties())
        invaders = "Invaders: " + std::to_string(base->getBoardingEnemyCount()) + "\n";
    infoLines.clear();
    // Other factions' bases show crew and invaders but not the changes, stocks, shipyard or
    // research.
    const bool own = owner && object->getFactionID() == owner->getPlayerFactionId();
    if (!own)
    {
        infoLines.push_back(head + "\n");
        if (!invaders.empty())
            infoLines.push_back(invaders);
        return;
    }
    // The figure after the stock is its last change, so 120 crew after a gain of 5 reads "Crew:
    // 120 +5".
    infoLines.push_back(head + " " + signedChange(base->lastCrewChange) + "\n");
    if (!invaders.empty())
        infoLines.push_back(invaders);
    infoLines.push_back("\n");
    infoLines.push_back("Energy: " + std::to_string(base->energy) + " " + signedChange(base->lastEnergyChange) + "\n");
    infoLines.push_back("Food: " + std::to_string(base->food) + " " + signedChange(base->lastFoodChange) + "\n");
    infoLines.push_back("Ore: " + std::to_string(base->ore) + " " + signedChange(base->lastOreChange) + "\n");
    infoLines.push_back("\n");
    std::vector<std::string> shipyard = base->getShipyardStatusLines();
    // The text has room for four shipyard lines here; further ones are dropped.
    for (std::size_t i = 0; i < shipyard.size() && i < 4; ++i)
        infoLines.push_back(shipyard[i] + "\n");
    base->getResearchStatusLines(infoLines);
}

// The overlay's own row is recoloured (its display name may be shared by another base).
void BaseTacticalObject::refreshFaction()
{
    const Faction* faction = object->getFaction();
    if (targetsRow)
    {
        if (faction)
            targetsRow->setTextColours(faction->getTextColour());
        // The list does not notice a change made directly on its row and has to be told to
        // refresh.
        if (auto* list = listOf(targetsRow))
            list->handleUpdatedItemData();
    }
    else
        addTargetsRow();
    showOwnLook();
}

// --- StationTacticalObject -----------------------------------------------------------------------------

StationTacticalObject::StationTacticalObject(Tactical* owner, PhysicalObject* station)
    : PhysicalTacticalObject(owner, station), station(dynamic_cast<Station*>(station))
{
    // The base constructor has shown and listed the station by now, so both are undone until
    // showBuilt is called.
    hideUnbuilt();
}

// An unbuilt station can be neither seen, picked nor chosen from the list, though its overlay and
// mirror exist.
void StationTacticalObject::hideUnbuilt()
{
    if (entity)
    {
        entity->setVisible(false);
        setUnpickable(entity);
    }
    removeTargetsRow();
}

void StationTacticalObject::buildMirror()
{
    PhysicalTacticalObject::buildMirror();
    // A fresh mirror comes out visible and listed, so an unbuilt station has to be hidden again
    // after each one.
    if (!built)
        hideUnbuilt();
}

void StationTacticalObject::showBuilt()
{
    // Set even when there is no entity, so that a mirror made later stays visible.
    built = true;
    if (entity)
    {
        entity->setVisible(true);
        setPickable(entity);
    }
    addTargetsRow();
}

void StationTacticalObject::refreshInfoText()
{
    infoLines.assign(1, object->getDisplayName() + " " + healthText());
    // Stations of other factions show just name and health.
    if (!station || !owner || object->getFactionID() != owner->getPlayerFactionId())
        return;
    infoLines.push_back("\n");
    if (station->getStationClass() == STATION_SHIPYARD)
    {
        if (auto* shipyard = dynamic_cast<ShipyardStation*>(station))
        {
            std::vector<std::string> lines = shipyard->getShipyardStatusLines();
            for (std::size_t i = 0; i < lines.size() && i < 4; ++i)
                infoLines.push_back(lines[i] + "\n");
        }
    }
    else if (station->getStationClass() == STATION_COLONY && station->getStationDefinition())
    {
        const StationDefinition* definition = station->getStationDefinition();
        infoLines.push_back("Crew capacity +" + std::to_string(definition->crewHoused) + "\n");
        // The bonuses are stored as fractions: 0.25 becomes 25 before it is rounded and printed as
        // a percentage.
        infoLines.push_back("Food bonus +" + formatReal(ceilHundredths(definition->foodBonus * 100.0f)) + "%\n");
        infoLines.push_back("Morale bonus +" + formatReal(ceilHundredths(definition->crewBonus * 100.0f)) + "%\n");
    }
}

// --- GateTacticalObject --------------------------------------------------------------------------------

GateTacticalObject::GateTacticalObject(Tactical* owner, PhysicalObject* gate)
    : PhysicalTacticalObject(owner, gate), gate(dynamic_cast<Gate*>(gate))
{
}

GateTacticalObject::~GateTacticalObject()
{
    if (owner)
    {
        // The owner made these systems, so it also destroys them, while the mirror node they hang
        // from still exists.
        owner->destroyParticleSystem(inboundEffect);
        owner->destroyParticleSystem(outboundEffect);
    }
}

// The effect is passed by reference so that the member keeps the system made at first use. If
// making it fails, the member stays null and the next update tries again.
void GateTacticalObject::runEffect(ParticleEffect*& effect, const char* templateName, const std::string& name)
{
    if (!effect && owner)
    {
        effect = owner->createParticleSystem(name, templateName);
        if (effect && node)
        {
            node->attachObject(effect);
            setUnpickable(effect);
        }
    }
    // Called at every update while the status lasts, so a running effect must not be started over.
    if (effect && !effect->isRunning())
        effect->start();
}

void GateTacticalObject::update(float dt, const Ogre::Matrix4& viewProjection)
{
    PhysicalTacticalObject::update(dt, viewProjection);
    if (!gate)
        return;
    // Statuses 1 and 3 share the inbound effect and 2 uses the outbound one. Status 0 is what
    // fades them: a change from 1 straight to 2 leaves the inbound effect running beside the
    // other.
    switch (gate->getStatus())
    {
    case 0:
        // Either pointer is null until its effect has been used once.
        for (ParticleEffect* effect : {inboundEffect, outboundEffect})
            if (effect && effect->isRunning())
                effect->stopFade();
        break;
    case 1:
    case 3:
        runEffect(inboundEffect, "kvp_tac_gate_in", object->getName() + "tac_inbound_gate");
        break;
    case 2:
        runEffect(outboundEffect, "kvp_tac_gate_out", object->getName() + "tac_outbound_gate");
        break;
    default:
        break;
    }
}

void GateTacticalObject::refreshInfoText()
{
    infoLines.assign(1, object->getDisplayName() + " " + healthText() + "\n");
    if (!gate)
        return;
    const int status = gate->getStatus();
    // Groups the statuses as update does, so text and effect agree. Other statuses add no line.
    if (status == 1 || status == 3)
        infoLines.push_back("Incoming ships...\n");
    else if (status == 2)
        infoLines.push_back("Outbound active " + formatReal(ceilHundredths(gate->getActiveTimer())) + "...\n");
}

// --- factory -------------------------------------------------------------------------------------------

TacticalObject* createWorldOverlay(Tactical* owner, PhysicalObject* object)
{
    // The object must not be null, and the caller receives a new overlay to delete. Types without
    // a case get the plain overlay.
    switch (object->getType())
    {
    case OBJECT_SUN:
        return new SunTacticalObject(owner, object);
    case OBJECT_PLANET:
        return new PlanetTacticalObject(owner, object);
    case OBJECT_STATION:
        return new StationTacticalObject(owner, object);
    case OBJECT_GATE:
        return new GateTacticalObject(owner, object);
    case OBJECT_ASTEROID_BASE:
        return new BaseTacticalObject(owner, object);
    case OBJECT_SHIP:
        return new ShipTacticalObject(owner, object);
    default:
        return new PhysicalTacticalObject(owner, object);
    }
}
