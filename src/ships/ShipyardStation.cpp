/*
 * Joins a shipyard, a launcher and a growing build model to the common station life. Until
 * construction finishes there is neither shipyard nor launcher; finishConstruction makes both.
 * After that each frame of an active station steps production, hands a finished ship's definition
 * to the launcher and holds production while a launch runs. The build model starts with production
 * but grows on its own timer, separate from the shipyard's, so loading has to bring it level with
 * the saved production.
 */
#include "ships/ShipyardStation.h"

#include <algorithm>
#include <cmath>
#include <ostream>

#include <OgreEntity.h>
#include <OgreManualObject.h>
#include <OgreMesh.h>
#include <OgreMeshManager.h>
#include <OgreResourceGroupManager.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>
#include <rapidxml/rapidxml.hpp>

#include "common/Meshes.h"
#include "common/SceneQueries.h"
#include "common/XmlValues.h"
#include "data/ShipDefinition.h"
#include "data/StationDefinition.h"
#include "ships/Ship.h"
#include "ships/ShipLauncher.h"
#include "ships/Shipyard.h"
#include "world/WorldManager.h"

namespace {

// The build model shows this share of the ship's triangles more at each step, and takes a step each
// time the same share of the manufacturing time has passed.
constexpr float BUILD_STEP_SHARE = 0.15f;
const char* const NO_MATERIAL = "BASEWHITE";

} // namespace

// Uses the LateStart constructor so that beginLife runs here and not in Station's constructor. A
// virtual call made there would reach Station::finishConstruction, and a station created as built
// would get no shipyard or launcher.
ShipyardStation::ShipyardStation(WorldManager* world, const std::string& name, const std::string& displayName,
                                 Base* parentBase, const StationDefinition* definition, bool bBuiltFlag,
                                 const Ogre::Quaternion& orientation, const Ogre::Vector3& position, int factionID)
    : Station(LateStart(), world, name, displayName, parentBase, definition, bBuiltFlag, orientation, position,
              factionID)
{
    beginLife();
}

ShipyardStation::~ShipyardStation()
{
    if (bShowingBuild)
        removeBuildModel();
    delete shipLauncher;
    shipLauncher = nullptr;
    delete shipyard;
    shipyard = nullptr;
}

void ShipyardStation::finishConstruction()
{
    completeConstruction();
    launchPosition = stationDefinition->buildInfo.dockingArms;
    launchEnd = stationDefinition->buildInfo.dockingArmsEnd;
    if (!shipyard)
        shipyard = new Shipyard(parentBase, stationDefinition->buildInfo.shipBuildList);
    // Must follow the creation of the shipyard, because addBuildableShip drops ships while there
    // is none.
    worldManager->applyResearchedShipsTo(this);
    if (!shipLauncher)
        shipLauncher = new ShipLauncher(this, launchPosition, launchEnd, name, sceneManager,
                                        worldManager->getTacticalSceneManager());
}

bool ShipyardStation::update(float dt)
{
    frameTime = dt;
    if (!bBuiltFlag)
        constructionUpdate(dt);
    else if (isActive())
    {
        shipyardStep();
        operatingUpdate(dt);
    }
    return removeNow;
}

void ShipyardStation::shipyardStep()
{
    if (!shipyard || !shipLauncher)
        return;
    // The station may have lost its base since the last frame: never pay from a base that is gone.
    shipyard->setOwner(parentBase);
    // While a launch is running the shipyard is not updated, so its countdown stands still and no
    // queued ship is paid for.
    if (!shipLauncher->isLaunching())
    {
        bool started = false;
        if (shipyard->update(frameTime, started))
        {
            // The shipyard has already cleared its building flag here, but getCurrentShip still
            // gives the finished ship.
            shipLauncher->queueDefinition(shipyard->getCurrentShip());
            removeBuildModel();
            bShowingBuild = false;
        }
        if (started)
            showBuildModel();
        if (bShowingBuild)
        {
            if (build.timer < 0.0f)
            {
                growBuildModel();
                build.timer = build.interval;
            }
            else
                build.timer -= frameTime;
        }
    }
    if (Ship* launched = shipLauncher->update(frameTime))
        launched->orderOnObject(this, false, false);
}

void ShipyardStation::addBuildableShip(const ShipDefinition* definition)
{
    if (shipyard)
        shipyard->addBuildableShip(definition);
}

std::vector<std::string> ShipyardStation::getShipyardStatusLines() const
{
    std::vector<std::string> lines;
    if (shipyard)
        shipyard->getStatusLines(lines);
    return lines;
}

// --- The ship under construction ----------------------------------------------------------------------

std::size_t ShipyardStation::getBuildTrianglesShown() const
{
    return bShowingBuild ? build.trianglesShown : 0;
}

void ShipyardStation::showBuildModel()
{
    // The old object has to go first, as its name would otherwise be found taken below and the new
    // ship would get no model.
    if (bShowingBuild)
        removeBuildModel();
    const ShipDefinition* ship = shipyard ? shipyard->getCurrentShip() : nullptr;
    if (ship && sceneManager && canLoadMesh(ship->meshName))
    {
        const std::string entityName = "entity" + name;
        if (sceneManager->hasEntity(entityName))
            sceneManager->destroyEntity(entityName);
        Ogre::Entity* entity = sceneManager->createEntity(entityName, ship->meshName,
                                                          Ogre::ResourceGroupManager::AUTODETECT_RESOURCE_GROUP_NAME);
        MeshData mesh;
        extractMeshData(entity->getMesh(), mesh);
        sceneManager->destroyEntity(entity);
        build.positions = std::move(mesh.positions);
        build.normals = std::move(mesh.normals);
        build.textureCoords = std::move(mesh.textureCoords);
        build.indices = std::move(mesh.indices);
        build.materialName = ship->materialName.empty() ? mesh.materialName : ship->materialName;

        const std::string objectName = "build" + name;
        if (sceneNode && !sceneManager->hasManualObject(objectName))
        {
            build.object = sceneManager->createManualObject(objectName);
            build.object->setDynamic(true);
            build.object->setCastShadows(false);
            setUnpickable(build.object);
            build.node = sceneNode->createChildSceneNode(launchPosition);
            build.node->attachObject(build.object);
        }
    }
    const std::size_t triangles = build.indices.size() / 3;
    // The step is at least one triangle so that small meshes still grow. With 200 triangles a step
    // is 30, so six steps show 180 and the seventh is capped at 200. Without a loaded mesh the
    // count is 0 and growBuildModel returns at once.
    build.trianglesPerStep =
        std::max<std::size_t>(1, static_cast<std::size_t>(static_cast<float>(triangles) * BUILD_STEP_SHARE));
    build.trianglesShown = 0;
    build.interval = (shipyard ? shipyard->getManufacturingTimer() : 0.0f) * BUILD_STEP_SHARE;
    build.timer = 0.0f;
    bShowingBuild = true;
}

void ShipyardStation::growBuildModel()
{
    const std::size_t triangles = build.indices.size() / 3;
    if (build.trianglesShown >= triangles)
        return;
    // The count advances even without a scene object, so getBuildTrianglesShown still follows
    // production.
    build.trianglesShown = std::min(triangles, build.trianglesShown + build.trianglesPerStep);
    if (!build.object)
        return;
    // Each step redraws from the first triangle, because a cleared manual object has no geometry
    // left to extend.
    build.object->clear();
    const std::string material = build.materialName.empty() ? NO_MATERIAL : build.materialName;
    build.object->begin(material, Ogre::RenderOperation::OT_TRIANGLE_LIST,
                        Ogre::ResourceGroupManager::DEFAULT_RESOURCE_GROUP_NAME);
    for (std::size_t i = 0; i < build.trianglesShown * 3; ++i)
    {
        const std::uint32_t v = build.indices[i];
        if (v >= build.positions.size())
            continue;
        build.object->position(build.positions[v]);
        build.object->normal(v < build.normals.size() ? build.normals[v] : Ogre::Vector3::ZERO);
        build.object->textureCoord(v < build.textureCoords.size() ? build.textureCoords[v] : Ogre::Vector2::ZERO);
    }
    build.object->end();
}

void ShipyardStation::removeBuildModel()
{
    destroyNodeAndManualObject(sceneManager, build.node, build.object);
    // Resets data, counters and pointers but not bShowingBuild, which the caller must set to
    // match.
    build = BuildModel();
}

// --- Save and load ------------------------------------------------------------------------------------

void ShipyardStation::saveTail(std::ostream& file) const
{
    // Writes the opening tag but not the closing one, so the shipyard and launcher nest inside the
    // station element and the closing tag comes last.
    save(file);
    if (bBuiltFlag)
    {
        if (shipyard)
            shipyard->save(file);
        if (shipLauncher)
            shipLauncher->save(file);
    }
    writeTag(file, "/station", 0);
}

void ShipyardStation::loadTail()
{
    load();
    if (!bBuiltFlag || !keptElement)
        return;
    if (shipyard)
    {
        shipyard->load(keptElement);
        if (shipyard->isBuilding())
        {
            showBuildModel();
            // The model picks up as far as the saved production had come.
            const ShipDefinition* ship = shipyard->getCurrentShip();
            const float total = ship->cost.buildTime;
            // showBuildModel took the interval from the time left, so it is replaced by one from
            // the whole build time. With 60 of 100 seconds left, that is 15 and not 9.
            build.interval = total * BUILD_STEP_SHARE;
            // With a total of 100 and 60 left, 40 seconds have passed; 40 / 15 is 2.67, floored to
            // 2, and the first step makes it 3. The max keeps a saved timer above the build time
            // from giving a negative figure.
            const float elapsed = std::max(0.0f, total - shipyard->getManufacturingTimer());
            // A running model takes its first step at once, then one per interval.
            const int steps =
                build.interval > 0.0f && elapsed > 0.0f ? 1 + static_cast<int>(std::floor(elapsed / build.interval)) : 0;
            for (int i = 0; i < steps; ++i)
                growBuildModel();
        }
    }
    if (shipLauncher)
        shipLauncher->load(keptElement);
}
