/*
 * Builds the scene behind the main menu from one background XML file and keeps its moving parts
 * going. A random pick, checked against the index stored last time, chooses the file. Its settings
 * are built first (sky box, camera node, light), then its objects kind by kind, each going from
 * placement to definition to mesh entity and scene node, with turrets hung below ships and
 * stations. Objects that turn or drift are also recorded in a list, and the per-frame update walks
 * only that list. A missing definition or an unloadable mesh costs one object and a log line, not
 * the scene.
 */
#include "frontend/MenuBackground.h"

#include <algorithm>
#include <cmath>
#include <random>

#include <OgreCamera.h>
#include <OgreEntity.h>
#include <OgreException.h>
#include <OgreLight.h>
#include <OgreResourceGroupManager.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>
#include <rapidxml/rapidxml.hpp>

#include "common/Files.h"
#include "common/Log.h"
#include "common/Meshes.h"
#include "data/AsteroidBaseDefinition.h"
#include "data/AsteroidDefinition.h"
#include "data/DefinitionManager.h"
#include "data/GateDefinition.h"
#include "data/ShipDefinition.h"
#include "data/StationDefinition.h"
#include "data/TurretDefinition.h"
#include "frontend/PlacementReaders.h"
#include "common/SettingsFile.h"
#include "world/PhysicalObject.h"

namespace
{
const char* const LastLoadFile = "lastLoad.xml";

// Turn rates below this are taken as still: an object that turns a degree in a minute and a half is
// not worth a frame's work.
const float StillRate = 0.01f;

// Turret mounts: 1 bottom, 2 right, 3 left, 7 front; the rest sit upright.
enum MountDirection { MOUNT_BOTTOM = 1, MOUNT_RIGHT = 2, MOUNT_LEFT = 3, MOUNT_FRONT = 7 };

// Only ships and stations carry mounts; null means the kind has none, while a ship without turrets
// gives an empty list. The pointer leads into the definition, so it must not outlive it.
const std::vector<TurretMount>* turretMountsOf(const ObjectDefinition* definition)
{
    if (auto* ship = dynamic_cast<const ShipDefinition*>(definition))
        return &ship->turrets;
    if (auto* station = dynamic_cast<const StationDefinition*>(definition))
        return &station->turrets;
    return nullptr;
}

// Decides whether the faction is passed on for painting: yes for ships, stations and asteroid
// bases, no for gates and asteroids.
bool wearsLivery(const ObjectDefinition& definition)
{
    return dynamic_cast<const ShipDefinition*>(&definition) || dynamic_cast<const StationDefinition*>(&definition) ||
           dynamic_cast<const AsteroidBaseDefinition*>(&definition);
}

Ogre::Quaternion cameraOrientationOf(XmlNode* document, const std::string& file)
{
    Ogre::Quaternion orientation = Ogre::Quaternion::IDENTITY;
    readQuaternionChild(orientation, document, "cameraOrientation");
    // Normalising a zero quaternion would divide by zero and leave the camera with an unusable
    // orientation, so anything this close to zero is replaced. Other lengths are fine: components
    // 0, 0, 0, 2 become 0, 0, 0, 1.
    if (orientation.Norm() < 1e-6f)
    {
        logDataWarning(file, "\"cameraOrientation\" is zero; using identity");
        return Ogre::Quaternion::IDENTITY;
    }
    orientation.normalise();
    return orientation;
}
} // namespace

// Nothing is loaded here. The scene manager, the camera and the definitions are borrowed and must
// outlive this object; the camera may be null, the scene manager may not.
MenuBackground::MenuBackground(Ogre::SceneManager* sceneManager, Ogre::Camera* camera,
                               const DefinitionManager& definitions, bool bareBones, std::string backgroundFolder,
                               std::string stateFolder)
    : mSceneManager(sceneManager), mCamera(camera), mDefinitions(definitions), mBareBones(bareBones),
      mBackgroundFolder(std::move(backgroundFolder)), mStateFolder(std::move(stateFolder))
{
}

// With 4 backgrounds and 2 shown last, the number 10 gives 10 % 4 = 2, which is taken, so 3 is
// picked. With 3 shown last, the number 7 gives 3, then 4, which wraps to 0.
int MenuBackground::pickBackground(int count, int last, unsigned randomNumber)
{
    // Keeps the modulo below from dividing by zero; callers must not use -1 as an index.
    if (count <= 0)
        return -1;
    int pick = static_cast<int>(randomNumber % static_cast<unsigned>(count));
    if (pick == last)
        ++pick;
    // The wrap comes after the step, so a single background steps from 0 to 1 and back to 0.
    if (pick >= count)
        pick = 0;
    return pick;
}

std::vector<std::string> MenuBackground::listBackgrounds() const
{
    // The stored index is a position in this list, so adding or removing a background file can
    // change which file it stands for.
    std::vector<std::string> files = listFiles(mBackgroundFolder, ".xml");
    // Older games kept the last pick among the backgrounds.
    files.erase(std::remove(files.begin(), files.end(), std::string(LastLoadFile)), files.end());
    return files;
}

std::string MenuBackground::loadRandomBackground(unsigned seed)
{
    const std::vector<std::string> files = listBackgrounds();
    // Returning here keeps the pick below from being -1, and leaves the stored index as it was.
    if (files.empty())
        return std::string();
    const int last = readLastBackground();
    std::mt19937 generator(seed);
    const int pick = pickBackground(static_cast<int>(files.size()), last, static_cast<unsigned>(generator()));
    loadBackgroundScene(files[static_cast<size_t>(pick)]);
    // Stored only once the scene is built, so an exception from the build leaves the old index in
    // place. A failed write is ignored: it only means the next pick avoids an older index.
    writeLastBackground(pick);
    return files[static_cast<size_t>(pick)];
}

int MenuBackground::readLastBackground() const
{
    // A missing file counts as index 0, so with several backgrounds the first run picks one other
    // than the first in the list.
    if (!fileExists(LastLoadFile, mStateFolder))
        return 0;
    SettingsDocument document(mStateFolder, LastLoadFile);
    return readIntChild(document.top(), "lastLoad");
}

bool MenuBackground::writeLastBackground(int index) const
{
    return writeSettingsFile(mStateFolder, LastLoadFile,
                             [index](std::ostream& out) { writeRealElement(out, "lastLoad", index, 0); });
}

void MenuBackground::loadBackgroundScene(const std::string& fileName)
{
    // RapidXML nodes point into the text they were parsed from instead of copying it. The buffer
    // is declared before the document so that it is destroyed after it.
    std::vector<char> text = readTextFile(mBackgroundFolder, fileName);
    XmlDocument document;
    const std::string file = joinPath(mBackgroundFolder, fileName);
    parseXmlDocument(document, text, file);
    logMessage("Menu background: " + file);
    // Goes before the objects, so the name "CamNode" is already in use when they are added; an
    // object of that name is skipped like any other duplicate.
    readBackgroundSettings(&document, file);
    // The order of these calls settles name clashes between kinds: a station and a ship of one
    // name leave only the station, as stations are added first.
    addObjects<AsteroidBaseDefinition>(&document, "asteroidBase_Object", file,
                                       [this](int id) { return mDefinitions.getAsteroidBase(id); });
    addObjects<StationDefinition>(&document, "station_Object", file,
                                  [this](int id) { return mDefinitions.getStation(id); });
    addObjects<GateDefinition>(&document, "gate_Object", file, [this](int id) { return mDefinitions.getGate(id); });
    addObjects<ShipDefinition>(&document, "ship_Object", file, [this](int id) { return mDefinitions.getShip(id); });
    addObjects<AsteroidDefinition>(&document, "asteroid_Object", file,
                                   [this](int id) { return mDefinitions.getAsteroid(id); });
}

void MenuBackground::readBackgroundSettings(XmlNode* document, const std::string& file)
{
    if (document->first_node("shipModeBackground"))
    {
        const std::string material = readStringChild(document, "shipModeBackground");
        // A sky box material that OGRE rejects is logged and the rest of the scene is still built,
        // only without that sky.
        try
        {
            mSceneManager->setSkyBox(true, material, 5000, true, Ogre::Quaternion::IDENTITY,
                                     Ogre::ResourceGroupManager::DEFAULT_RESOURCE_GROUP_NAME);
        }
        catch (const Ogre::Exception& error)
        {
            logDataWarning(file, "sky box \"" + material + "\" cannot be shown: " + error.getDescription());
        }
    }

    Ogre::Vector3 cameraPosition = Ogre::Vector3::ZERO;
    readVector3Child(cameraPosition, document, "cameraPosition");
    // OGRE refuses a second node or light of the same name, so a scene manager can take one
    // background until its scene is cleared.
    Ogre::SceneNode* cameraNode = mSceneManager->getRootSceneNode()->createChildSceneNode("CamNode", cameraPosition);
    cameraNode->setOrientation(cameraOrientationOf(document, file));
    if (mCamera)
    {
        // An OGRE object can hang on one node at a time, and attaching it while it still has a
        // parent throws.
        mCamera->detachFromParent();
        cameraNode->attachObject(mCamera);
    }

    Ogre::Light* light = mSceneManager->createLight("SunLight");
    light->setType(Ogre::Light::LT_POINT);
    light->setCastShadows(true);
    light->setDiffuseColour(Ogre::ColourValue::White);
    light->setSpecularColour(Ogre::ColourValue::White);
    // No fall-off over any distance in the scene. The constant factor is 1: with all three factors 0 the
    // light's strength would be a division by zero.
    light->setAttenuation(10000000.0f, 1.0f, 0.0f, 0.0f);
    Ogre::SceneNode* lightNode = mSceneManager->getRootSceneNode()->createChildSceneNode();
    lightNode->attachObject(light);
    // Without this element the light stays at the scene's origin, where its node was created.
    if (document->first_node("lightPosition"))
    {
        Ogre::Vector3 position;
        readVector3Child(position, document, "lightPosition");
        lightNode->setPosition(position);
    }
    // Replaces the white diffuse colour set above; the specular colour stays white whatever the
    // file says.
    if (document->first_node("mainDiffuse"))
    {
        const Ogre::Vector3 colour = readVector3(document->first_node("mainDiffuse"));
        light->setDiffuseColour(Ogre::ColourValue(colour.x, colour.y, colour.z));
    }
    if (document->first_node("mainAmbient"))
    {
        const Ogre::Vector3 colour = readVector3(document->first_node("mainAmbient"));
        mSceneManager->setAmbientLight(Ogre::ColourValue(colour.x, colour.y, colour.z, 1.0f));
    }
}

// Adds the objects of one kind in file order. The lookup turns an object ID into a definition or
// null, which lets one loop serve all five kinds; a bad entry is skipped and the loop goes on.
template <class Definition, class Lookup>
void MenuBackground::addObjects(XmlNode* document, const char* element, const std::string& file, Lookup lookup)
{
    for (XmlNode* node = document->first_node(element); node; node = node->next_sibling(element))
    {
        const ObjectPlacement placement = readMenuPlacement(node, file);
        const Definition* definition = lookup(placement.objectID);
        if (!definition)
        {
            logDataWarning(file, std::string(element) + " \"" + placement.name + "\" names no definition; skipped");
            continue;
        }
        if (isNameTaken(placement, file))
            continue;
        Ogre::SceneNode* sceneNode = addBackgroundObject(*definition, placement);
        // Turrets need the hull's node as their parent, so an object whose mesh failed gets none.
        if (const std::vector<TurretMount>* mounts = turretMountsOf(definition); sceneNode && mounts)
            addTurretEntities(*mounts, sceneNode);
    }
}

// Asks the scene manager itself, so names taken by earlier kinds and by the camera node count too.
// Objects without a name never clash, as OGRE names their nodes itself.
bool MenuBackground::isNameTaken(const ObjectPlacement& placement, const std::string& file) const
{
    // The name is the scene node's: a second object of one name cannot have one.
    if (placement.name.empty() || !mSceneManager->hasSceneNode(placement.name))
        return false;
    logDataWarning(file, "a second object is called \"" + placement.name + "\"; it is skipped");
    return true;
}

Ogre::SceneNode* MenuBackground::addBackgroundObject(const ObjectDefinition& definition,
                                                     const ObjectPlacement& placement)
{
    Ogre::Entity* entity = nullptr;
    // Both failure paths return before a node is made, so a failed object leaves no empty node and
    // its name stays free for a later one.
    if (!canLoadMesh(definition.meshName))
    {
        logMessage("Menu background: the mesh \"" + definition.meshName + "\" of \"" + definition.objectID +
                   "\" cannot be loaded; the object is not shown");
        return nullptr;
    }
    try
    {
        entity = mSceneManager->createEntity(definition.meshName);
    }
    catch (const Ogre::Exception& error)
    {
        logMessage("Menu background: the mesh \"" + definition.meshName + "\" of \"" + definition.objectID +
                   "\" cannot be shown: " + error.getDescription());
        return nullptr;
    }
    // An object without a name is still shown; only a name can be taken twice.
    Ogre::SceneNode* root = mSceneManager->getRootSceneNode();
    Ogre::SceneNode* node = placement.name.empty()
                                ? root->createChildSceneNode(placement.position, placement.orientation)
                                : root->createChildSceneNode(placement.name, placement.position, placement.orientation);
    node->attachObject(entity);
    entity->setCastShadows(false);
    // Painted as the world paints them, so the menu shows each fleet in its colours.
    const std::string bareBonesMaterial = mDefinitions.getFactionBareBonesMaterial(placement.faction);
    // Gates and asteroids pass null as their faction, since they wear no livery.
    applyModelMaterial(entity, mBareBones, &bareBonesMaterial, definition.materialName,
                       wearsLivery(definition) ? mDefinitions.getFaction(placement.faction) : nullptr);

    // Magnitudes are compared, so turning either way counts: a yaw of -0.02 turns, 0.005 does not.
    const bool turns = std::abs(placement.yaw) > StillRate || std::abs(placement.pitch) > StillRate ||
                       std::abs(placement.roll) > StillRate;
    // Drift has no threshold: any momentum other than exactly zero puts the object on the list,
    // along with its turn rates, even those too small to count alone. The record holds a bare node
    // pointer, so the node must stay alive as long as update() is called.
    if (turns || placement.momentumVector != Ogre::Vector3::ZERO)
        mSpinningObjects.push_back({node, placement.yaw, placement.pitch, placement.roll, placement.momentumVector});
    return node;
}

// Each turret gets a child node of the hull's node, so it follows the hull's turning and drift
// without a record of its own. A mount that cannot be shown is passed over and the others are
// still tried.
void MenuBackground::addTurretEntities(const std::vector<TurretMount>& mounts, Ogre::SceneNode* node)
{
    for (const TurretMount& mount : mounts)
    {
        const TurretDefinition* turret = mDefinitions.getTurret(mount.turretID);
        if (!turret || turret->meshName.empty())
            continue;
        if (!canLoadMesh(turret->meshName))
        {
            logMessage("Menu background: the turret mesh \"" + turret->meshName + "\" cannot be loaded");
            continue;
        }
        Ogre::Entity* entity = nullptr;
        try
        {
            entity = mSceneManager->createEntity(turret->meshName);
        }
        catch (const Ogre::Exception& error)
        {
            logMessage("Menu background: the turret mesh \"" + turret->meshName + "\" cannot be shown: " +
                       error.getDescription());
            continue;
        }
        // An empty material name leaves the materials the mesh brings with it.
        if (!turret->materialName.empty())
            entity->setMaterialName(turret->materialName);
        // The mount's position is relative to the hull, as the parent is the hull's node.
        Ogre::SceneNode* turretNode = node->createChildSceneNode(mount.position);
        turretNode->attachObject(entity);
        turnTurretNode(turretNode, mount.turretOrientation);
    }
}

// Tips an upright turret, whose up is +Y, about its own axes. Rolling by 180 degrees points it to
// -Y, by -90 to +X (right), by 90 to -X (left); pitching by -90 points it to -Z, which is forward
// in OGRE. Other directions stay upright.
void MenuBackground::turnTurretNode(Ogre::SceneNode* node, int direction) const
{
    switch (direction)
    {
    case MOUNT_BOTTOM: node->roll(Ogre::Degree(180)); break;
    case MOUNT_RIGHT: node->roll(Ogre::Degree(-90)); break;
    case MOUNT_LEFT: node->roll(Ogre::Degree(90)); break;
    case MOUNT_FRONT: node->pitch(Ogre::Degree(-90)); break;
    default: break;
    }
}

void MenuBackground::update(float seconds)
{
    // Still objects were never put on this list, so they cost nothing per frame.
    for (SpinningObject& object : mSpinningObjects)
        object.advance(seconds);
}
