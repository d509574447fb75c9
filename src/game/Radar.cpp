#include "game/Radar.h"

#include <algorithm>

#include <CEGUI/CEGUI.h>
#include <CEGUI/RendererModules/Ogre/Renderer.h>
#include <OgreBillboard.h>
#include <OgreBillboardSet.h>
#include <OgreCamera.h>
#include <OgreEntity.h>
#include <OgreHardwarePixelBuffer.h>
#include <OgreManualObject.h>
#include <OgreMaterialManager.h>
#include <OgreRenderQueue.h>
#include <OgreRenderTexture.h>
#include <OgreRoot.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>
#include <OgrePass.h>
#include <OgreTextureManager.h>
#include <OgreViewport.h>

#include "app/OgreFramework.h"
#include "common/Faction.h"
#include "common/GuiFunctions.h"
#include "common/GuiRenderTexture.h"
#include "common/Log.h"
#include "common/SceneQueries.h"
#include "game/Grid2D.h"
#include "game/MapCam.h"
#include "ships/Ship.h"
#include "world/PhysicalObject.h"
#include "world/WorldManager.h"

namespace {

// Behind and above the centre; its length is the radar's range.
const Ogre::Vector3 cameraOffset(0.0f, 150.0f, 600.0f);
constexpr unsigned int textureSize = 512;
constexpr float refreshSeconds = 1.0f;
constexpr float sphereScale = 350.0f;
// Where a target marker waits while its contact has no blip: outside the picture. At the centre it would
// sit on the player's own ship, and at its last place it would mark empty space.
const Ogre::Vector3 parkedMarker(4.0f, 4.0f, 0.0f);

constexpr const char* missileSetName = "Round Blip Marker BBSet";
constexpr const char* shipSetName = "Triangle Blip Marker BBSet";
constexpr const char* targetSetName = "Target Blip Marker BBSet";

std::string fullImageName() { return std::string(Radar::imagesetName) + "/" + Radar::imageName; }

struct RelationColour
{
    Ogre::ColourValue colour;
    bool hostile;
};

// How the ship's side sees the object: hostile contacts get a line to the centre, and an enemy aiming at
// the ship itself stands out in red.
RelationColour relationColour(const Ship* ship, const PhysicalObject* object)
{
    switch (ship->relationTo(object->getFaction()))
    {
    case RELATION_NEUTRAL: return {Ogre::ColourValue(0.08f, 0.92f, 0.87f, 1.0f), false};
    case RELATION_FRIENDLY: return {Ogre::ColourValue(0.0f, 1.0f, 0.0f, 1.0f), false};
    case RELATION_ENEMY:
        if (object->getTarget() == ship)
            return {Ogre::ColourValue(1.0f, 0.1f, 0.1f, 1.0f), true};
        return {Ogre::ColourValue(1.0f, 0.5f, 0.0f, 1.0f), true};
    default: return {Ogre::ColourValue::White, false};
    }
}

// OGRE refuses a billboard set a material it does not know (an exception); a missing material script must
// not end the game, so the set keeps its default look and the name is logged.
bool materialExists(const std::string& name)
{
    if (Ogre::MaterialManager::getSingleton().resourceExists(name, Ogre::ResourceGroupManager::AUTODETECT_RESOURCE_GROUP_NAME))
        return true;
    logMessage("Radar: no material \"" + name + "\"; drawn plain instead");
    return false;
}

void destroyLine(Ogre::SceneManager* scene, Ogre::ManualObject*& line)
{
    if (!line)
        return;
    if (line->getParentSceneNode())
        line->getParentSceneNode()->detachObject(line);
    scene->destroyManualObject(line);
    line = nullptr;
}

} // namespace

Radar::Radar(WorldManager* worldManager, Ship* playerShip) : world(worldManager), ship(playerShip)
{
    createScene();
    createCamera();
    createRenderTexture();
    centreOnShip();
    grid = new Grid2D(sceneManager, ship ? ship->getSceneNode() : nullptr, 200.0f, 20, 10.0f, 10.0f, 500.0f);
    targetBlips = createBlipSet(targetSetName, "Radar/TargetBlip", 0.2f);
    if (world)
        for (PhysicalObject* each : world->getShips())
            addContact(each);
    createSphere();
}

Radar::~Radar()
{
    // Nothing of this scene may still sit in a render queue or wait for a pass update once it is gone.
    sceneManager->getRenderQueue()->clear();
    Ogre::Pass::processPendingPassUpdates();
    if (sphere)
    {
        if (sphere->getParentSceneNode())
            sphere->getParentSceneNode()->detachObject(sphere);
        sceneManager->destroyEntity(sphere);
    }
    if (sphereNode)
    {
        if (sphereNode->getParentSceneNode())
            sphereNode->getParentSceneNode()->removeChild(sphereNode);
        sceneManager->destroySceneNode(sphereNode);
    }
    delete grid;
    for (RadarContact& contact : contacts)
    {
        hideContact(contact);
        removeTargetBlip(contact);
    }
    contacts.clear();
    for (Ogre::BillboardSet* set : {missileBlips, shipBlips, targetBlips})
        if (set)
        {
            if (set->getParentSceneNode())
                set->getParentSceneNode()->detachObject(set);
            sceneManager->destroyBillboardSet(set);
        }
    destroyRenderTexture();
    delete radarCam;
    sceneManager->destroyCamera(camera);
    if (centreNode)
    {
        if (centreNode->getParentSceneNode())
            centreNode->getParentSceneNode()->removeChild(centreNode);
        sceneManager->destroySceneNode(centreNode);
    }
    Ogre::Root::getSingleton().destroySceneManager(sceneManager);
}

// ---- Set-up -----------------------------------------------------------------------------------------

void Radar::createScene()
{
    Ogre::Root& root = Ogre::Root::getSingleton();
    // A second radar alive at once (never in the game) must not end it on a name clash.
    if (root.hasSceneManager(sceneName))
    {
        logMessage(std::string("Radar: a scene \"") + sceneName + "\" already exists; this radar's scene is unnamed");
        sceneManager = root.createSceneManager(Ogre::DefaultSceneManagerFactory::FACTORY_TYPE_NAME);
    }
    else
        sceneManager = root.createSceneManager(Ogre::DefaultSceneManagerFactory::FACTORY_TYPE_NAME, sceneName);
    sceneManager->setAmbientLight(Ogre::ColourValue(1.0f, 1.0f, 1.0f, 1.0f));
}

void Radar::createCamera()
{
    camera = sceneManager->createCamera(cameraName);
    radarCam = new MapCam(sceneManager, cameraName);
    radarCam->updateProjection();
    centreNode = sceneManager->getRootSceneNode()->createChildSceneNode("mainNode");
    radarCam->inheritOrientation();
    radarCam->attachTo(centreNode);
    radarCam->setPosition(cameraOffset);
    radarCam->faceParent();
    rangeSquared = cameraOffset.squaredLength();
}

void Radar::createRenderTexture()
{
    // Headless runs have neither a render system nor a GUI renderer: the radar then only tracks.
    OgreFramework* framework = OgreFramework::getSingletonPtr();
    if (!framework || !canRenderToGui(framework->guiRenderer))
        return;
    try
    {
        Ogre::Viewport* viewport =
            createGuiRenderTexture(*framework->guiRenderer, textureName, fullImageName(), textureSize,
                                   Ogre::PF_R8G8B8A8, camera);
        renderTextureMade = true;
        viewport->getTarget()->setPriority(10);
        viewport->setSkiesEnabled(false);
        viewport->setBackgroundColour(Ogre::ColourValue(0.0f, 0.0f, 0.0f, 0.0f));
        // The rig took the window's shape when it was made; the picture is square.
        radarCam->updateProjection();

        CEGUI::Window* window = findWindow(windowName);
        if (window && window->isPropertyPresent("Image"))
        {
            window->setProperty("Image", fullImageName());
            window->setProperty("FrameEnabled", "false");
            window->setProperty("BackgroundEnabled", "false");
        }
        else
            logMessage(std::string("Radar: the HUD layout has no image window \"") + windowName +
                       "\" to show the radar in");
    }
    catch (const std::exception& error)
    {
        logMessage(std::string("Radar: no radar picture (") + error.what() + ")");
    }
}

void Radar::destroyRenderTexture()
{
    if (!renderTextureMade)
        return;
    renderTextureMade = false;
    // The window must not keep showing an image that is about to go.
    if (CEGUI::Window* window = findWindow(windowName); window && window->isPropertyPresent("Image"))
        window->setProperty("Image", "");
    OgreFramework* framework = OgreFramework::getSingletonPtr();
    destroyGuiRenderTexture(framework ? framework->guiRenderer : nullptr, textureName, fullImageName());
}

void Radar::createSphere()
{
    sphereNode = sceneManager->getRootSceneNode()->createChildSceneNode();
    try
    {
        sphere = sceneManager->createEntity(sphereNode->getName(), "radarSphere.mesh");
        setUnpickable(sphere);
        sphereNode->attachObject(sphere);
    }
    catch (const Ogre::Exception& error)
    {
        logMessage("Radar: no globe (" + error.getDescription() + ")");
        sphere = nullptr;
    }
    sphereNode->setScale(sphereScale, sphereScale, sphereScale);
}

Ogre::BillboardSet* Radar::createBlipSet(const std::string& name, const std::string& material, float size)
{
    Ogre::BillboardSet* set = sceneManager->createBillboardSet(name);
    if (materialExists(material))
        set->setMaterialName(material, Ogre::ResourceGroupManager::AUTODETECT_RESOURCE_GROUP_NAME);
    set->setBillboardType(Ogre::BBT_PERPENDICULAR_COMMON);
    set->setCommonDirection(Ogre::Vector3::UNIT_Z);
    set->setCommonUpVector(Ogre::Vector3::UNIT_Y);
    makeRenderableScreenOverlay(set);
    sceneManager->getRootSceneNode()->attachObject(set);
    set->setDefaultDimensions(size, size);
    return set;
}

Ogre::BillboardSet* Radar::blipSetFor(const PhysicalObject* object)
{
    if (object->getType() == OBJECT_MISSILE)
    {
        if (!missileBlips)
            missileBlips = createBlipSet(missileSetName, "Radar/MissileBlip", 0.1f);
        return missileBlips;
    }
    if (!shipBlips)
        shipBlips = createBlipSet(shipSetName, "Radar/ShipBlip", 0.15f);
    return shipBlips;
}

// ---- Contacts ---------------------------------------------------------------------------------------

RadarContact* Radar::contactOf(const PhysicalObject* object)
{
    for (RadarContact& contact : contacts)
        if (contact.object == object)
            return &contact;
    return nullptr;
}

const RadarContact* Radar::findContact(const PhysicalObject* object) const
{
    return const_cast<Radar*>(this)->contactOf(object);
}

void Radar::addContact(PhysicalObject* object)
{
    if (!object || (object->getType() != OBJECT_SHIP && object->getType() != OBJECT_MISSILE))
        return;
    // A pooled missile comes back under the same address; it must never end up with two blips.
    if (contactOf(object))
        return;
    RadarContact contact;
    contact.object = object;
    contacts.push_back(contact);
}

void Radar::addMissileContact(PhysicalObject* missile)
{
    if (missile && ship && missile->getTarget() == ship)
        addContact(missile);
}

void Radar::removeContact(PhysicalObject* object)
{
    if (!object)
        return;
    if (object == target)
        setTarget(nullptr);
    auto found = std::find_if(contacts.begin(), contacts.end(),
                              [object](const RadarContact& contact) { return contact.object == object; });
    if (found != contacts.end())
    {
        hideContact(*found);
        removeTargetBlip(*found);
        contacts.erase(found);
    }
    // The ship itself leaving: its node is about to go, so nothing may follow it any more.
    if (ship && object == ship)
        setShip(nullptr);
}

void Radar::setTarget(PhysicalObject* object)
{
    if (object == target)
        return;
    if (RadarContact* old = contactOf(target))
        removeTargetBlip(*old);
    target = object;
    if (RadarContact* contact = contactOf(target))
    {
        contact->targetBlip = targetBlips->createBillboard(parkedMarker, Ogre::ColourValue::White);
        if (contact->blip)
        {
            contact->targetBlip->setPosition(contact->blip->getPosition());
            contact->targetBlip->setColour(contact->blip->getColour());
        }
    }
}

void Radar::removeTargetBlip(RadarContact& contact)
{
    if (!contact.targetBlip)
        return;
    targetBlips->removeBillboard(contact.targetBlip);
    contact.targetBlip = nullptr;
}

void Radar::showContact(RadarContact& contact)
{
    if (!contact.blip)
    {
        contact.blipSet = blipSetFor(contact.object);
        contact.blip = contact.blipSet->createBillboard(Ogre::Vector3::ZERO, Ogre::ColourValue::White);
    }
    const RelationColour relation = relationColour(ship, contact.object);
    contact.blip->setColour(relation.colour);
    if (contact.targetBlip)
        contact.targetBlip->setColour(relation.colour);
    if (relation.hostile && !contact.line)
    {
        contact.line = sceneManager->createManualObject();
        setUnpickable(contact.line);
        sceneManager->getRootSceneNode()->attachObject(contact.line);
    }
    else if (!relation.hostile)
        // A contact that stopped being hostile (it changed sides) keeps no line.
        destroyLine(sceneManager, contact.line);
}

void Radar::hideContact(RadarContact& contact)
{
    if (contact.blip)
    {
        contact.blipSet->removeBillboard(contact.blip);
        contact.blip = nullptr;
    }
    if (contact.targetBlip)
        contact.targetBlip->setPosition(parkedMarker);
    destroyLine(sceneManager, contact.line);
}

void Radar::rangeCheck()
{
    refreshTimer = refreshSeconds;
    if (!ship)
        return;
    const Ogre::Vector3 centre = ship->getPosition();
    for (RadarContact& contact : contacts)
    {
        // Strict: a contact exactly at the range is outside it.
        if (rangeSquared > centre.squaredDistance(contact.object->getPosition()))
            showContact(contact);
        else
            hideContact(contact);
    }
}

// ---- Frame ------------------------------------------------------------------------------------------

void Radar::update(float dt)
{
    if (grid)
        grid->update(dt);
    // Projected with last frame's camera pose, before the centre moves: the blips lag by one frame.
    placeBlips();
    if (ship)
        followCentre();
    refreshTimer -= dt;
    if (refreshTimer < 0.0f)
        rangeCheck();
}

void Radar::placeBlips()
{
    const Ogre::Matrix4 viewProjection = radarCam->getViewProjection();
    for (RadarContact& contact : contacts)
    {
        if (contact.blip)
        {
            const Ogre::Vector3 projected = viewProjection * contact.object->getPosition();
            const Ogre::Vector3 onScreen(projected.x, projected.y, 0.0f);
            contact.blip->setPosition(onScreen);
            if (contact.targetBlip)
                contact.targetBlip->setPosition(onScreen);
        }
        if (contact.line)
            drawLine(contact);
    }
}

void Radar::drawLine(RadarContact& contact)
{
    Ogre::ManualObject* line = contact.line;
    line->clear();
    const std::string material = contact.object == target ? "Tactical/Red" : "Tactical/Orange";
    line->begin(Ogre::MaterialManager::getSingleton().resourceExists(material) ? material : std::string("BaseWhite"),
                Ogre::RenderOperation::OT_LINE_STRIP, Ogre::ResourceGroupManager::DEFAULT_RESOURCE_GROUP_NAME);
    line->position(contact.object->getPosition());
    line->position(centreNode->_getDerivedPosition());
    line->end();
}

void Radar::followCentre()
{
    if (followedNode)
    {
        centreNode->setPosition(followedNode->_getDerivedPosition());
        centreNode->setOrientation(followedNode->_getDerivedOrientation());
    }
    if (sphereNode)
        sphereNode->setPosition(ship->getPosition());
}

// ---- Ship and centre --------------------------------------------------------------------------------

void Radar::setShip(Ship* newShip)
{
    Ogre::SceneNode* oldNode = ship ? ship->getSceneNode() : nullptr;
    ship = newShip;
    Ogre::SceneNode* newNode = ship ? ship->getSceneNode() : nullptr;
    // The old ship may be deleted soon: neither the centre nor the grid may keep following its node.
    if (!followedNode || followedNode == oldNode)
        followedNode = newNode;
    if (grid)
        grid->setFollowNode(newNode);
}

void Radar::centreOnShip() { followedNode = ship ? ship->getSceneNode() : nullptr; }

void Radar::centreOnNode(Ogre::SceneNode* node) { followedNode = node; }
