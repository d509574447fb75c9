// The turning preview of the shipyard, build and research panels: one ship or station definition with its
// turrets on the map's render-to-texture stage, framed the first time it is shown.
#include "tactical/Tactical.h"

#include <Ogre.h>

#include "app/OgreFramework.h"
#include "common/Log.h"
#include "common/Meshes.h"
#include "common/SceneQueries.h"
#include "data/DefinitionManager.h"
#include "data/ShipDefinition.h"
#include "data/StationDefinition.h"
#include "data/TurretDefinition.h"
#include "game/RttCam.h"
#include "world/PhysicalObject.h"

namespace {

// Puts one ship or station definition with its turrets on the render-to-texture stage. showPreview
// removes the former entity, looks the new definition up, builds its entity and the turret nodes
// under previewNode, then frames the object or keeps the player's view of it. What is on show is
// remembered in the scene itself: the kind is tagged on previewNode, which persists, and the
// definition id on the entity, which is replaced with each preview.
const int PREVIEW_STATION = 2;
const int PREVIEW_SHIP = 5;
const char* const PREVIEW_NAME = "rttObject";
const float FRAMING_FACTOR = 1.2f;
const float FRAMING_PITCH_DEGREES = -25.0f;
const float FRAMING_YAW_DEGREES = 180.0f;

// The type is tested first because any_cast fails on a value of another type; an object without a
// tag yields the fallback.
int userInt(const Ogre::UserObjectBindings& bindings, int fallback)
{
    const Ogre::Any& value = bindings.getUserAny();
    return value.type() == typeid(int) ? Ogre::any_cast<int>(value) : fallback;
}

void turnByDirection(Ogre::SceneNode* node, int direction)
{
    switch (direction)
    {
    case 1: node->roll(Ogre::Degree(180.0f)); break;  // bottom
    case 2: node->roll(Ogre::Degree(-90.0f)); break;  // right
    case 3: node->roll(Ogre::Degree(90.0f)); break;   // left
    case 7: node->pitch(Ogre::Degree(-90.0f)); break; // front
    default: break;
    }
}

} // namespace

// The turret nodes with their entities go first, then the main entity. previewNode stays, since it
// carries the kind and rttCam orbits it. The id tag is lost with the entity, so showPreview reads
// it beforehand. The cast from void* holds because addPreviewTurrets stores plain SceneNode
// pointers.
void Tactical::clearPreview()
{
    if (!rttSceneManager)
        return;
    for (void* part : previewParts)
    {
        auto* node = static_cast<Ogre::SceneNode*>(part);
        auto* entity = node->numAttachedObjects() ? static_cast<Ogre::Entity*>(node->getAttachedObject(0)) : nullptr;
        destroyNodeAndEntity(rttSceneManager, node, entity);
    }
    previewParts.clear();
    if (previewNode)
        previewNode->detachAllObjects();
    if (previewEntity)
        rttSceneManager->destroyEntity(previewEntity);
    previewEntity = nullptr;
}

void Tactical::addPreviewTurrets(const std::vector<TurretMount>& mounts)
{
    const DefinitionManager* definitions = DefinitionManager::getSingletonPtr();
    if (!definitions || !previewNode || !rttSceneManager)
        return;
    for (const TurretMount& mount : mounts)
    {
        const TurretDefinition* turret = definitions->getTurret(mount.turretID);
        if (!turret || turret->meshName.empty())
            continue;
        // createEntity throws for a mesh it cannot load, so such a turret is left out and the rest
        // of the preview still appears.
        if (!canLoadMesh(turret->meshName))
        {
            logMessage("Tactical preview: the turret mesh \"" + turret->meshName + "\" cannot be loaded");
            continue;
        }
        Ogre::Entity* entity = rttSceneManager->createEntity(turret->meshName); // named by the scene
        entity->setCastShadows(false);
        if (!turret->materialName.empty())
            entity->setMaterialName(turret->materialName);
        Ogre::SceneNode* node = previewNode->createChildSceneNode(mount.position, Ogre::Quaternion::IDENTITY);
        node->attachObject(entity);
        previewParts.push_back(node);
        turnByDirection(node, mount.turretOrientation);
    }
}

void Tactical::showPreview(int kind, int definitionId)
{
    if (!rttSceneManager)
        return;
    if (!previewNode)
    {
        previewNode = rttSceneManager->getRootSceneNode()->createChildSceneNode(PREVIEW_NAME, Ogre::Vector3::ZERO,
                                                                                 Ogre::Quaternion::IDENTITY);
        // Kind 0 is neither of the two preview kinds, so the first object shown is framed.
        previewNode->getUserObjectBindings().setUserAny(Ogre::Any(0));
    }
    const int previousKind = userInt(previewNode->getUserObjectBindings(), 0);
    int previousId = 0;
    const bool hadEntity = previewEntity != nullptr;
    if (previewEntity)
    {
        previousId = userInt(previewEntity->getUserObjectBindings(), 0);
        clearPreview();
    }

    const DefinitionManager* definitions = DefinitionManager::getSingletonPtr();
    const ObjectDefinition* definition = nullptr;
    const std::vector<TurretMount>* mounts = nullptr;
    if (definitions && kind == PREVIEW_STATION)
        if (const StationDefinition* station = definitions->getStation(definitionId))
        {
            definition = station;
            mounts = &station->turrets;
        }
    if (definitions && kind == PREVIEW_SHIP)
        if (const ShipDefinition* ship = definitions->getShip(definitionId))
        {
            definition = ship;
            mounts = &ship->turrets;
        }
    // The stage is already empty here, and an unknown kind or id leaves it so. As previewEntity is
    // null, the next call finds hadEntity false and frames its object anew.
    if (!definition)
        return;
    if (!canLoadMesh(definition->meshName))
    {
        logMessage("Tactical preview: no preview for \"" + definition->name + "\": its mesh \"" +
                   definition->meshName + "\" cannot be loaded");
        return;
    }

    const OgreFramework* framework = OgreFramework::getSingletonPtr();
    // Entity names are unique within a scene, so this fixed name works because clearPreview has
    // destroyed the former entity.
    previewEntity = rttSceneManager->createEntity(PREVIEW_NAME, definition->meshName,
                                                  Ogre::ResourceGroupManager::AUTODETECT_RESOURCE_GROUP_NAME);
    // What the player's yards and bases would build: a ship or station in the player's own livery.
    const std::string bareBonesMaterial = definitions->getFactionBareBonesMaterial(definition->faction);
    applyModelMaterial(previewEntity, framework && framework->bareBones, &bareBonesMaterial,
                       definition->materialName, definitions->getFaction(getPlayerFactionId()));
    previewNode->attachObject(previewEntity);
    addPreviewTurrets(*mounts);

    // The same definition again (a list rebuilt under its selection) keeps the player's view of it.
    if (hadEntity && kind == previousKind && definitionId == previousId)
    {
        // The id went with the old entity and is set again on the new one; the kind on the node
        // still stands.
        previewEntity->getUserObjectBindings().setUserAny(Ogre::Any(definitionId));
        return;
    }
    if (rttCam)
    {
        rttCam->setMinDistanceFromEntity(previewEntity);
        // Widens the distance just taken from the entity by a fifth, so 500 becomes 600. Without
        // the line above, the factor would pile up from one preview to the next.
        rttCam->setMinDistance(rttCam->getMinDistance() * FRAMING_FACTOR);
        rttCam->orbit(previewNode, false);
        rttCam->setOrbitAngles(Ogre::Math::DegreesToRadians(FRAMING_YAW_DEGREES),
                               Ogre::Math::DegreesToRadians(FRAMING_PITCH_DEGREES));
    }
    previewNode->getUserObjectBindings().setUserAny(Ogre::Any(kind));
    previewEntity->getUserObjectBindings().setUserAny(Ogre::Any(definitionId));
}
