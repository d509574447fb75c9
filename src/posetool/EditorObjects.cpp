// The editor's scene objects: the main model, extra meshes, locator cubes and lights, the camera light,
// the sky box, the operations on the selection, and the recording of hardpoints.
#include "posetool/Editor.h"

#include "common/Log.h"
#include "platform/Particles.h"
#include "posetool/GameState.h"
#include "posetool/LocatorCube.h"
#include "posetool/OgreFramework.h"
#include "posetool/PoseRules.h"

#include <CEGUI/CEGUI.h>
#include <Ogre.h>

#include <algorithm>

namespace posetool {

namespace {

const char* const kNone = "NONE";
const char* const kCameraLight = "light";
// Query flags are bit masks, so these two kinds take separate bits (1 and 2) and a ray query can
// select one without the other.
const Ogre::uint32 kPickableFlag = 1;
const Ogre::uint32 kUnpickableFlag = 2;

// The derived name is the link between a node and its particle effect: choosing, starting and
// stopping all look the effect up by it. A node named "ship.mesh" gives "ship.meshpsys", so a
// change here has to hold for every one of those lookups.
std::string particleSystemName(const std::string& nodeName)
{
    return nodeName + "psys";
}

} // namespace

// The selection is kept as a name and resolved again on each call, so a node destroyed in the
// meantime yields null instead of a dangling pointer. Callers must test the result; it is also
// null for the "NONE" placeholder.
Ogre::SceneNode* Editor::selectedNode() const
{
    if (selected == kNone || !sceneManager->hasSceneNode(selected))
        return nullptr;
    return sceneManager->getSceneNode(selected);
}

std::string Editor::meshChoice() const
{
    return panelWindow("Model_Position/AddMesh/comMeshNames")->getText().c_str();
}

// ---- adding objects ----

bool Editor::onAddMain(const CEGUI::EventArgs&)
{
    const std::string name = meshChoice();
    if (!meshAvailable(name))
        return true;
    // The scene holds one main model at a time, so the old one is destroyed before the new name is
    // checked. That order is what lets the same mesh be chosen again: its own node and entity no
    // longer occupy the name.
    if (mainNode)
    {
        // The name is compared while the node still exists; after destroyNode the pointer must not
        // be read.
        if (mainNode->getName() == selected)
            selected = kNone;
        destroyNode(mainNode);
        mainNode = nullptr;
    }
    // A name already taken by another object (the same mesh added as the main model twice in a row is
    // handled above) would be refused by the engine.
    if (sceneManager->hasSceneNode(name) || sceneManager->hasEntity(name))
    {
        showStatus("An object named " + name + " is already in the scene.");
        return true;
    }
    // Node and entity both take the mesh name, so a selection held as a node name also finds the
    // entity, as setSelectedMaterial needs.
    mainNode = sceneManager->getRootSceneNode()->createChildSceneNode(name, Ogre::Vector3::ZERO);
    setObjectKind(mainNode, KIND_MAIN_MODEL);
    setHasParticleSystem(mainNode, false);
    Ogre::Entity* entity = sceneManager->createEntity(name, name, Ogre::RGN_AUTODETECT);
    mainNode->attachObject(entity);
    showStatus("Main model: " + name);
    return true;
}

bool Editor::onAdd(const CEGUI::EventArgs&)
{
    const std::string mesh = meshChoice();
    if (!meshAvailable(mesh))
        return true;
    // No name is given, so Ogre generates a unique one and the same mesh can be added many times.
    // The node copies that name to keep node and entity reachable through one string.
    Ogre::Entity* entity = sceneManager->createEntity(mesh);
    Ogre::SceneNode* node = sceneManager->getRootSceneNode()->createChildSceneNode(
        entity->getName(), Ogre::Vector3(0, 0, kNewObjectDepth));
    entity->setMaterialName("Model_Position/Solid", Ogre::RGN_AUTODETECT);
    node->attachObject(entity);
    setObjectKind(node, KIND_EXTRA_MESH);
    setHasParticleSystem(node, false);
    return true;
}

bool Editor::meshAvailable(const std::string& mesh)
{
    if (!mesh.empty() && Ogre::ResourceGroupManager::getSingleton().resourceExistsInAnyGroup(mesh))
        return true;
    // Three failures get three messages: an empty choice with an empty list points at the resource
    // setup, an empty choice with a filled list asks for a selection, and a name that no group
    // knows is quoted back.
    if (mesh.empty())
        showStatus(static_cast<CEGUI::Combobox*>(panelWindow("Model_Position/AddMesh/comMeshNames"))->getItemCount() == 0
                       ? "No meshes found in the resource group General: check posetool_resources.cfg."
                       : "No mesh to add: choose one from the list.");
    else
        showStatus("No mesh named " + mesh + " in the resources.");
    return false;
}

bool Editor::onAddCube(const CEGUI::EventArgs&)
{
    if (!meshAvailable(kLocatorMesh))
        return true;
    // The list owns the locator through a raw pointer; destroyNode deletes it when its node goes.
    // The mesh test comes first so that no locator is built without its mesh.
    locators.push_back(new LocatorCube(KIND_LOCATOR_CUBE, sceneManager));
    return true;
}

bool Editor::onAddLight(const CEGUI::EventArgs&)
{
    if (!meshAvailable(kLocatorMesh))
        return true;
    // A light locator sits in the same list as the cubes, as a LocatorCube pointer, and is found
    // and deleted the same way.
    locators.push_back(new LocatorLight(sceneManager));
    return true;
}

// ---- the camera light and the sky box ----

void Editor::createCameraLight()
{
    // There is one camera light: an existing one is put back on the rig instead of asking for a second.
    Ogre::Light* light = nullptr;
    if (sceneManager->hasLight(kCameraLight))
    {
        light = sceneManager->getLight(kCameraLight);
        // A light already on the pitch node needs no work. Elsewhere it has to be detached first,
        // because Ogre refuses to attach an object that already has a parent.
        if (light->getParentNode() == pitchNode)
            return;
        light->detachFromParent();
    }
    else
    {
        light = sceneManager->createLight(kCameraLight);
    }
    light->setType(Ogre::Light::LT_SPOTLIGHT);
    light->setDiffuseColour(1, 1, 1);
    light->setSpecularColour(1, 1, 1);
    // An Ogre camera looks along its local negative Z, so this direction, taken in the pitch
    // node's axes, makes the beam turn with the rig. The cone is at full strength within 50
    // degrees and fades out at 90.
    light->setDirection(Ogre::Vector3(0, 0, -1));
    light->setSpotlightRange(Ogre::Degree(50), Ogre::Degree(90));
    pitchNode->attachObject(light);
}

bool Editor::onCamLightChanged(const CEGUI::EventArgs&)
{
    // The check box state decides: ticked creates or reattaches the light, unticked destroys it.
    // The hasLight test covers unticking when there is no light to destroy.
    if (static_cast<CEGUI::ToggleButton*>(panelWindow("Model_Position/CamPos/chkCamLight"))->isSelected())
        createCameraLight();
    else if (sceneManager->hasLight(kCameraLight))
        sceneManager->destroyLight(kCameraLight);
    return true;
}

bool Editor::onStarsChanged(const CEGUI::EventArgs&)
{
    const bool on = static_cast<CEGUI::ToggleButton*>(panelWindow("Model_Position/chkStars"))->isSelected();
    // The first argument switches the sky box on or off, so one call serves both states of the
    // check box.
    sceneManager->setSkyBox(on, "Space/Blue_Space", 5000, true, Ogre::Quaternion::IDENTITY, Ogre::RGN_DEFAULT);
    return true;
}

// ---- deleting ----

void Editor::deleteSelected()
{
    Ogre::SceneNode* node = selectedNode();
    if (!node)
        return;
    // The main model pointer is cleared here because destroyNode leaves mainNode alone; otherwise
    // it would point at a destroyed node.
    if (node == mainNode)
        mainNode = nullptr;
    destroyNode(node);
    selected = kNone;
}

bool Editor::onDelete(const CEGUI::EventArgs&)
{
    deleteSelected();
    return true;
}

// Walks from the rig's parent up to the root, so it also finds a node several levels above the
// rig. The rig node itself does not count, and a rig without a parent gives false.
bool Editor::rigHangsFrom(Ogre::SceneNode* node) const
{
    for (Ogre::Node* at = rigNode->getParent(); at; at = at->getParent())
        if (at == node)
            return true;
    return false;
}

// Destroys a node along with the lights, particle effects and entities attached to it and any
// locator that wraps it. The caller must pass a node with a parent and must itself clear mainNode
// and the selection if they refer to it.
void Editor::destroyNode(Ogre::SceneNode* node)
{
    // The rig's nodes would go with the node it orbits: it comes back under the scene root first.
    if (rigHangsFrom(node))
    {
        // Focus is cleared and the rig moved before the box is unticked, since changing a CEGUI
        // toggle raises an event, and a handler should find the state already settled.
        focus = false;
        detachRigToRoot();
        auto* box = static_cast<CEGUI::ToggleButton*>(panelWindow("Model_Position/CamPos/chkFocus"));
        if (box->isSelected())
            box->setSelected(false);
    }
    // This is a copy, because the node's own string dies with the node during the removal at the
    // end.
    const std::string name = node->getName();
    // Each pass detaches the object at index 0 and the rest move up, so the loop ends when none
    // are left. Destroying the node would only detach its objects, so each kind is handed back to
    // whatever creates and destroys it.
    while (node->numAttachedObjects() > 0)
    {
        Ogre::MovableObject* object = node->detachObject(static_cast<unsigned short>(0));
        if (object->getMovableType() == Ogre::LightFactory::FACTORY_TYPE_NAME)
            sceneManager->destroyLight(static_cast<Ogre::Light*>(object));
        else if (object->getMovableType() == ParticleEffect::MOVABLE_TYPE)
            OgreFramework::getSingleton().particleManager->destroyParticleSystem(
                static_cast<ParticleEffect*>(object), sceneManager);
        else if (object->getMovableType() == Ogre::EntityFactory::FACTORY_TYPE_NAME)
            sceneManager->destroyEntity(static_cast<Ogre::Entity*>(object));
    }
    // The locator is deleted and dropped from the list in one pass, while its node still exists.
    locators.remove_if([node](LocatorCube* locator) {
        if (locator->node != node)
            return false;
        delete locator;
        return true;
    });
    node->getParentSceneNode()->removeAndDestroyChild(name);
}

// ---- the selection ----

void Editor::setSelectedMaterial(const std::string& material)
{
    // The entity is looked up under the node's name. A selection whose node has no entity of that
    // name is left as it is, without a message.
    if (!selectedNode() || !sceneManager->hasEntity(selected))
        return;
    // Either test is enough: the name may be a material already known to the material manager or a
    // resource found in some group.
    if (!Ogre::MaterialManager::getSingleton().resourceExists(material, Ogre::RGN_AUTODETECT) &&
        !Ogre::ResourceGroupManager::getSingleton().resourceExistsInAnyGroup(material))
    {
        showStatus("No material named " + material);
        return;
    }
    sceneManager->getEntity(selected)->setMaterialName(material, Ogre::RGN_AUTODETECT);
}

bool Editor::onWireframe(const CEGUI::EventArgs&)
{
    setSelectedMaterial("Model_Position/Wireframe");
    return true;
}

bool Editor::onSolid(const CEGUI::EventArgs&)
{
    setSelectedMaterial("Model_Position/Solid");
    return true;
}

bool Editor::onMaterialChosen(const CEGUI::EventArgs&)
{
    setSelectedMaterial(panelWindow("Model_Position/frmSelectedMesh/comMaterialName")->getText().c_str());
    return true;
}

// The scale is absolute and equal on all axes, so it replaces the previous one: 3 followed by 2
// leaves the object at 2, not 6.
void Editor::setSelectedScale(float scale)
{
    if (Ogre::SceneNode* node = selectedNode())
        node->setScale(scale, scale, scale);
}

bool Editor::onScaleGrow(const CEGUI::EventArgs& args)
{
    const auto& window = static_cast<const CEGUI::WindowEventArgs&>(args).window;
    // The position is stretched upwards from normal size: 0 gives 1, 0.5 gives 51 and 1 gives 101.
    setSelectedScale(static_cast<CEGUI::Scrollbar*>(window)->getScrollPosition() * 100.0f + 1.0f);
    return true;
}

bool Editor::onScaleShrink(const CEGUI::EventArgs& args)
{
    const auto& window = static_cast<const CEGUI::WindowEventArgs&>(args).window;
    // The position is the scale itself, so 0.25 shows the object at a quarter of its size. Both
    // scroll bars set the same scale, and the one moved last wins.
    setSelectedScale(static_cast<CEGUI::Scrollbar*>(window)->getScrollPosition());
    return true;
}

// The buttons turn the selection the way their labels say, about its own axes.
bool Editor::onSubObjectYaw(const CEGUI::EventArgs&)
{
    if (Ogre::SceneNode* node = selectedNode())
        node->yaw(Ogre::Degree(90), Ogre::Node::TS_LOCAL);
    return true;
}

bool Editor::onSubObjectPitch(const CEGUI::EventArgs&)
{
    // The turn is relative to the present orientation, so four clicks bring the object back to
    // where it started.
    if (Ogre::SceneNode* node = selectedNode())
        node->pitch(Ogre::Degree(-90), Ogre::Node::TS_LOCAL);
    return true;
}

bool Editor::onSubObjectRoll(const CEGUI::EventArgs&)
{
    if (Ogre::SceneNode* node = selectedNode())
        node->roll(Ogre::Degree(-90), Ogre::Node::TS_LOCAL);
    return true;
}

// ---- particle systems ----

bool Editor::onParticleChosen(const CEGUI::EventArgs&)
{
    Ogre::SceneNode* node = selectedNode();
    if (!node)
        return true;
    ParticleEffectManager* particles = OgreFramework::getSingleton().particleManager;
    const std::string name = particleSystemName(selected);
    // The old effect goes first because the new one takes the same name.
    if (getHasParticleSystem(node))
        particles->destroyParticleSystem(particles->getParticleSystem(name, sceneManager), sceneManager);
    const std::string templateName =
        panelWindow("Model_Position/frmSelectedMesh/comParticleSystem")->getText().c_str();
    ParticleEffect* effect = particles->createParticleSystem(name, templateName, sceneManager);
    if (!effect)
    {
        showStatus("No particle template named " + templateName);
        return true;
    }
    node->attachObject(effect);
    setHasParticleSystem(node, true);
    // The effect leaves query bit 1 for bit 2, so a query masked to bit 1 passes over it and can
    // reach what lies behind.
    effect->removeQueryFlags(kPickableFlag);
    effect->addQueryFlags(kUnpickableFlag);
    effect->start();
    return true;
}

bool Editor::onParticleStart(const CEGUI::EventArgs&)
{
    Ogre::SceneNode* node = selectedNode();
    if (!node || !getHasParticleSystem(node))
        return true;
    ParticleEffectManager* particles = OgreFramework::getSingleton().particleManager;
    // The flag on the node says that an effect was attached, but the lookup is still tested before
    // use. Start and stop act on the existing effect without rebuilding it.
    if (ParticleEffect* effect = particles->getParticleSystem(particleSystemName(selected), sceneManager))
        effect->start();
    return true;
}

bool Editor::onParticleStop(const CEGUI::EventArgs&)
{
    Ogre::SceneNode* node = selectedNode();
    if (!node || !getHasParticleSystem(node))
        return true;
    ParticleEffectManager* particles = OgreFramework::getSingleton().particleManager;
    if (ParticleEffect* effect = particles->getParticleSystem(particleSystemName(selected), sceneManager))
        effect->stop();
    return true;
}

// ---- hardpoints ----

bool Editor::recordHardpoint(const CEGUI::EventArgs&)
{
    recordHardpointNamed(panelWindow("Model_Position/comCubeMenu")->getText().c_str());
    return true;
}

void Editor::recordHardpointNamed(const std::string& name)
{
    if (name.empty())
        return;
    Ogre::SceneNode* source = selectedNode();
    // With nothing selected, or with the main model selected, the point is taken from the rig, so
    // the designer can fly to a spot and record it. Any other selected object marks the point by
    // its own place.
    if (!source || getObjectKind(source) == KIND_MAIN_MODEL)
        source = rigNode;
    // The derived position is in world space, so a source that hangs under another node is still
    // recorded where it stands in the scene.
    const std::vector<std::string> record = hardpointRecord(name, source->_getDerivedPosition());
    outputLines.insert(outputLines.end(), record.begin(), record.end());
    // The second entry is shown to the designer, so hardpointRecord must return at least two.
    // GameState::saveOutput in turn counts two lines to a record.
    showStatus("Recorded " + name + ":" + record[1]);
    state->saveOutput();
}

} // namespace posetool
