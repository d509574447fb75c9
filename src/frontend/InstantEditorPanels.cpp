// The battle editor's windows around the 3D view: object tabs, the info panel and its preview, the
// selected-objects panel, ship count, help, reset, exit, the Save and Load dialogs, and Play.
#include "frontend/InstantEditor.h"

#include "app/OgreFramework.h"
#include "common/GuiFunctions.h"
#include "common/GuiRenderTexture.h"
#include "common/Log.h"
#include "common/MathFunctions.h"
#include "common/Meshes.h"
#include "common/SceneQueries.h"
#include "common/StringId.h"
#include "data/AsteroidBaseDefinition.h"
#include "data/AsteroidDefinition.h"
#include "data/DefinitionManager.h"
#include "data/FactionDefinition.h"
#include "data/GateDefinition.h"
#include "data/PlanetDefinition.h"
#include "data/ShipDefinition.h"
#include "data/StationDefinition.h"
#include "data/SunDefinition.h"
#include "data/TurretDefinition.h"
#include "frontend/CustomBattleFile.h"
#include "frontend/InstantState.h"
#include "game/MapCam.h"
#include "game/RttCam.h"
#include "world/PhysicalObject.h"

#include <CEGUI/CEGUI.h>
#include <Ogre.h>

#include <algorithm>

namespace
{
// Both list fillers ask the ImageManager whether this image is defined before using it, because
// CEGUI throws when an item is given a brush name it doesn't know.
const char* const SelectionBrush = "kvGuiWidgets/MultiListSelectionBrush";
const char* const InfoPanel = "InstantEditor/ObjectInfo";
const char* const SelectedPanel = "InstantEditor/SelectedObjects";
const char* const StartingShipCheck = "InstantEditor/SelectedObjects/chkStartingShip";
const char* const MoveApartButton = "InstantEditor/SelectedObjects/btnMoveApart";
const char* const SaveNameBox = "InstantEditor/Save/edtSaveFileName";
const char* const SaveList = "InstantEditor/Save/lstSaveGames";
const char* const LoadList = "InstantEditor/Load/lstLoadGames";
// play writes the map under this name and then hands the same name to launchWorldFile, so both
// uses must go through this one constant.
const char* const AutoSaveName = "lastBattleAutoSave";
const char* const PreviewTexture = "RTT";
const char* const PreviewImage = "RTTImageset/RTTImage";
const char* const PreviewName = "InstantRTTCam";

// The order is fixed: fillObjectLists goes by index, with 0 for asteroid bases, 1 for stations, 2
// for ships and 3 for everything else. Reordering the paths would put the definitions in the wrong
// tabs.
const char* const ObjectLists[] = {"InstantEditor/Objects/Tabs/Bases/ListBox",
                                   "InstantEditor/Objects/Tabs/Stations/ListBox",
                                   "InstantEditor/Objects/Tabs/Ships/ListBox",
                                   "InstantEditor/Objects/Tabs/Other/ListBox"};

// Appends one list item per visible definition. The item carries a bare pointer to the definition
// as user data, so the definitions have to outlive the items; the list deletes the items
// themselves, not what they point to.
template <class Record> void addDefinitions(CEGUI::Listbox* list, const DefinitionList<Record>& records)
{
    // Dereferenced without a check, so the caller must have made sure that the manager exists, as
    // fillObjectLists does.
    const DefinitionManager& definitions = *DefinitionManager::getSingletonPtr();
    const bool haveBrush = CEGUI::ImageManager::getSingleton().isDefined(SelectionBrush);
    for (const auto& record : records)
    {
        if (record->bNoShow)
            continue;
        // The pointer is cast to ObjectDefinition before it becomes a void pointer, because
        // firstSelectedDefinition casts it back to exactly that type. Storing the derived pointer
        // directly could give a wrong address under multiple inheritance. The last two arguments
        // make the item enabled and let the list delete it.
        auto* item = new CEGUI::ListboxTextItem(guiText(record->displayName), 0,
                                                const_cast<ObjectDefinition*>(static_cast<const ObjectDefinition*>(record.get())),
                                                false, true);
        if (haveBrush)
            item->setSelectionBrushImage(SelectionBrush);
        item->setTextColours(definitions.getFactionTextColour(record->faction));
        list->addItem(item);
    }
}

// Gets the definition back from the user data that addDefinitions stored. The arguments must come
// from a window event; a sender that is not a listbox, or a list with nothing selected, gives
// null.
const ObjectDefinition* firstSelectedDefinition(const CEGUI::EventArgs& args)
{
    const auto* window = static_cast<const CEGUI::WindowEventArgs&>(args).window;
    const auto* list = dynamic_cast<const CEGUI::Listbox*>(window);
    const CEGUI::ListboxItem* item = list ? list->getFirstSelectedItem() : nullptr;
    return item ? static_cast<const ObjectDefinition*>(item->getUserData()) : nullptr;
}

// A missing window reads as empty text, which saveAs then drops without a message.
std::string windowText(const char* name)
{
    CEGUI::Window* window = findWindow(name);
    return window ? std::string(window->getText().c_str()) : std::string();
}

// Turns the object by random whole degrees about its own axes. The turns add to the orientation
// the node already has, so a duplicated asteroid starts from its source's orientation. An object
// without a node is left alone.
void applyRandomTurn(Object* object)
{
    if (!object->node)
        return;
    const int roll = randomInt(360);
    const int yaw = randomInt(360);
    const int pitch = randomInt(360);
    object->node->roll(Ogre::Degree(static_cast<float>(roll)), Ogre::Node::TS_LOCAL);
    object->node->yaw(Ogre::Degree(static_cast<float>(yaw)), Ogre::Node::TS_LOCAL);
    object->node->pitch(Ogre::Degree(static_cast<float>(pitch)), Ogre::Node::TS_LOCAL);
}

// A copy of the object's kind made from the same definition; null for the kinds that are not copied.
Object* copyOfKind(InstantEditor& editor, const Object* source)
{
    // A null source or an object without a physical definition ends here with null. The casts
    // below rely on typeCode agreeing with the class of the definition, since static_cast checks
    // nothing at run time.
    const auto* physical = dynamic_cast<const InstantPhysicalObject*>(source);
    if (!physical)
        return nullptr;
    switch (source->typeCode)
    {
    case EditorType::Station:
        return new Station_Object(&editor, static_cast<const StationDefinition*>(physical->definition));
    case EditorType::AsteroidBase:
        return new AsteroidBase_Object(&editor, static_cast<const AsteroidBaseDefinition*>(physical->definition));
    case EditorType::Ship:
        return new Ship_Object(&editor, static_cast<const ShipDefinition*>(physical->definition));
    case EditorType::Asteroid:
        return new Asteroid_Object(&editor, static_cast<const AsteroidDefinition*>(physical->definition));
    default:
        return nullptr;
    }
}
} // namespace

// ---- Object tabs ---------------------------------------------------------------------------------------

void InstantEditor::fillObjectLists()
{
    const DefinitionManager* definitions = DefinitionManager::getSingletonPtr();
    CEGUI::Listbox* lists[4] = {};
    for (int i = 0; i < 4; ++i)
    {
        // A window that is missing or is not a listbox becomes null here, and its tab is skipped
        // below. The lists are emptied even when there are no definitions to refill them with, so
        // no item keeps an old pointer.
        lists[i] = dynamic_cast<CEGUI::Listbox*>(findWindow(ObjectLists[i]));
        if (lists[i])
            lists[i]->resetList();
    }
    if (!definitions)
        return;
    if (lists[0])
        addDefinitions(lists[0], definitions->asteroidBases());
    if (lists[1])
        addDefinitions(lists[1], definitions->stations());
    if (lists[2])
        addDefinitions(lists[2], definitions->ships());
    if (lists[3])
    {
        // The last tab is shared by four kinds, added one after another, so it shows asteroids
        // first, then gates, suns and planets.
        addDefinitions(lists[3], definitions->asteroids());
        addDefinitions(lists[3], definitions->gates());
        addDefinitions(lists[3], definitions->suns());
        addDefinitions(lists[3], definitions->planets());
    }
}

// Shows the picked definition in the info panel. The event also arrives when a selection is
// cleared; no definition is found then and the panel is hidden.
bool InstantEditor::onObjectListSelected(const CEGUI::EventArgs& args)
{
    const ObjectDefinition* definition = firstSelectedDefinition(args);
    if (!definition)
    {
        hideWindow(InfoPanel);
        return true;
    }
    if (CEGUI::Window* info = findWindow(InfoPanel))
    {
        info->show();
        // The panel itself remembers the definition, and onInfoAdd reads it from there. The Add
        // button therefore places what the panel shows, whichever list it came from.
        info->setUserData(const_cast<ObjectDefinition*>(definition));
    }
    showPreview(definition);
    setWindowText(InfoPanel, "Object: " + objectTypeName(definition->objectType));
    setWindowText("InstantEditor/ObjectInfo/multiDesc", definition->descriptionText);
    hideWindow(SelectedPanel);
    return true;
}

bool InstantEditor::onAddObject(const CEGUI::EventArgs& args)
{
    if (const ObjectDefinition* definition = firstSelectedDefinition(args))
        createObject(definition);
    return true;
}

// Places the definition that onObjectListSelected left in the panel's user data. Before the first
// pick there is none, and nothing is placed.
bool InstantEditor::onInfoAdd(const CEGUI::EventArgs&)
{
    CEGUI::Window* info = findWindow(InfoPanel);
    if (info && info->getUserData())
        createObject(static_cast<const ObjectDefinition*>(info->getUserData()));
    return true;
}

// Picks the editor class by objectType and casts the definition to match, so a definition's
// objectType must agree with its real class. The new object joins the map but not the selection.
Object* InstantEditor::createObject(const ObjectDefinition* definition)
{
    if (!definition)
        return nullptr;
    Object* object = nullptr;
    switch (definition->objectType)
    {
    case EditorType::Sun: object = new Sun_Object(this, static_cast<const SunDefinition*>(definition)); break;
    case EditorType::Planet:
        object = new Planet_Object(this, static_cast<const PlanetDefinition*>(definition));
        break;
    case EditorType::Station:
        object = new Station_Object(this, static_cast<const StationDefinition*>(definition));
        break;
    case EditorType::Gate: object = new Gate_Object(this, static_cast<const GateDefinition*>(definition)); break;
    case EditorType::AsteroidBase:
        object = new AsteroidBase_Object(this, static_cast<const AsteroidBaseDefinition*>(definition));
        break;
    case EditorType::Ship: object = new Ship_Object(this, static_cast<const ShipDefinition*>(definition)); break;
    case EditorType::Asteroid:
        object = new Asteroid_Object(this, static_cast<const AsteroidDefinition*>(definition));
        // Only asteroids get a random turn, so that several made from one definition don't all lie
        // the same way.
        applyRandomTurn(object);
        break;
    // Leaves before the object is added to the list, so objects never receives a null from here.
    default: return nullptr;
    }
    objects.push_back(object);
    object->setPosition(camera->pickGroundPoint(0.5f, 0.5f));
    return object;
}

// ---- Preview -------------------------------------------------------------------------------------------

void InstantEditor::createPreview()
{
    // The preview has a scene manager of its own, which keeps its model, light and camera out of
    // the battle map and out of the map's scene queries.
    OgreFramework& framework = OgreFramework::getSingleton();
    previewSceneManager =
        framework.root->createSceneManager(Ogre::DefaultSceneManagerFactory::FACTORY_TYPE_NAME, "RTTSceneMgr");
    previewSceneManager->setAmbientLight(Ogre::ColourValue(0.1f, 0.1f, 0.1f, 1.0f));
    previewCamera = previewSceneManager->createCamera(PreviewName);
    previewRig = new RttCam(previewSceneManager, PreviewName);
    previewRig->createLight();
    // Without a render system (headless runs) there is nothing to render into: the info panel still works.
    if (!canRenderToGui(framework.guiRenderer))
        return;
    try
    {
        Ogre::Viewport* viewport = createGuiRenderTexture(*framework.guiRenderer, PreviewTexture, PreviewImage, 512,
                                                          Ogre::PF_R8G8B8A8, previewCamera);
        // Set straight after the texture is made. If a later step in this block throws,
        // destroyPreview still knows that there is a texture to remove; if the creation itself
        // throws, the flag stays false.
        previewTexture = true;
        viewport->setSkiesEnabled(false);
        // The clear colour has alpha 0 and the texture has an alpha channel, so the area around
        // the model stays transparent in the panel.
        viewport->setBackgroundColour(Ogre::ColourValue(0.0f, 0.0f, 0.0f, 0.0f));
        viewport->setClearEveryFrame(true);
        previewRig->updateProjection();
        if (CEGUI::Window* image = findWindow("InstantEditor/ObjectInfo/rttImage"))
        {
            image->setProperty("Image", PreviewImage);
            image->setProperty("BackgroundEnabled", "false");
            image->setProperty("FrameEnabled", "false");
        }
    }
    catch (const std::exception& error)
    {
        // A failure only costs the picture. The scene manager, camera and rig stay in place, so
        // showPreview and destroyPreview work as usual.
        logMessage(std::string("Battle editor: no object preview (") + error.what() + ")");
    }
}

// Takes the preview down in dependency order: first the texture, whose viewport draws through
// previewCamera, then the turrets, the hull, the rig and the camera, and last the scene manager
// that made them. Each pointer is cleared on the way, so a second call does nothing.
void InstantEditor::destroyPreview()
{
    if (previewTexture)
    {
        // The framework may already be gone at this point, and the texture is then released
        // without a GUI renderer.
        OgreFramework* framework = OgreFramework::getSingletonPtr();
        destroyGuiRenderTexture(framework ? framework->guiRenderer : nullptr, PreviewTexture, PreviewImage);
        previewTexture = false;
    }
    if (!previewSceneManager)
        return;
    for (Ogre::SceneNode* turret : previewTurretNodes)
    {
        // showPreview attaches exactly one entity to each turret node, so the first attached
        // object is the turret's entity.
        auto* entity = turret->numAttachedObjects() ? static_cast<Ogre::Entity*>(turret->getAttachedObject(0)) : nullptr;
        destroyNodeAndEntity(previewSceneManager, turret, entity);
    }
    previewTurretNodes.clear();
    if (previewNode)
    {
        previewNode->detachAllObjects();
        if (previewNode->getParentSceneNode())
            previewNode->getParentSceneNode()->removeChild(previewNode);
        previewSceneManager->destroySceneNode(previewNode);
        previewNode = nullptr;
    }
    if (previewEntity)
        previewSceneManager->destroyEntity(previewEntity);
    previewEntity = nullptr;
    delete previewRig;
    previewRig = nullptr;
    if (previewCamera)
        previewSceneManager->destroyCamera(previewCamera);
    previewCamera = nullptr;
    OgreFramework::getSingleton().root->destroySceneManager(previewSceneManager);
    previewSceneManager = nullptr;
}

// Replaces the previewed model: the old turrets and hull are destroyed, the new ones built, and
// the camera is framed again only if the definition changed. The node is made once and reused.
void InstantEditor::showPreview(const ObjectDefinition* definition)
{
    if (!previewSceneManager)
        return;
    if (!previewNode)
        previewNode = previewSceneManager->getRootSceneNode()->createChildSceneNode(
            "rttObject", Ogre::Vector3::ZERO, Ogre::Quaternion::IDENTITY);
    // No type is recorded until a preview has been completed; -1 stands for that, so the first
    // model gets framed.
    int previousType = -1;
    int previousId = 0;
    if (previewEntity)
    {
        // The type is kept on the node and the id on the entity. Both must be copied out before
        // the old entity is destroyed below, because its binding goes with it.
        const Ogre::Any& type = previewNode->getUserObjectBindings().getUserAny();
        const Ogre::Any& id = previewEntity->getUserObjectBindings().getUserAny();
        if (type.type() == typeid(int))
            previousType = Ogre::any_cast<int>(type);
        if (id.type() == typeid(int))
            previousId = Ogre::any_cast<int>(id);
        for (Ogre::SceneNode* turret : previewTurretNodes)
        {
            auto* entity =
                turret->numAttachedObjects() ? static_cast<Ogre::Entity*>(turret->getAttachedObject(0)) : nullptr;
            destroyNodeAndEntity(previewSceneManager, turret, entity);
        }
        previewTurretNodes.clear();
        // The old hull has to go before the new one is created, since both are named "rttObject"
        // and Ogre refuses two entities of the same name in one scene manager.
        previewNode->detachObject(previewEntity);
        previewSceneManager->destroyEntity(previewEntity);
        previewEntity = nullptr;
    }
    // The old model is already gone at this point, so an unloadable mesh leaves the preview empty
    // instead of showing the wrong object. The next definition is then framed afresh, because
    // previewEntity stays null.
    if (!canLoadMesh(definition->meshName))
    {
        logMessage("Battle editor: no preview for \"" + definition->name + "\": its mesh \"" + definition->meshName +
                   "\" cannot be loaded");
        return;
    }
    previewEntity = previewSceneManager->createEntity("rttObject", definition->meshName);
    previewNode->attachObject(previewEntity);
    const DefinitionManager* definitions = DefinitionManager::getSingletonPtr();
    // The chosen hull as it will be laid out: in the livery of the side it comes with.
    const bool wearsLivery = definition->objectType == EditorType::Ship ||
                             definition->objectType == EditorType::Station ||
                             definition->objectType == EditorType::AsteroidBase;
    if (!OgreFramework::getSingleton().bareBones)
        applyModelMaterial(previewEntity, false, nullptr, definition->materialName,
                           wearsLivery && definitions ? definitions->getFaction(definition->faction) : nullptr);

    // Only stations and ships bring turret mounts. For the other kinds the pointer stays null and
    // the loop below never runs.
    const std::vector<TurretMount>* mounts = nullptr;
    if (definition->objectType == EditorType::Station)
        mounts = &static_cast<const StationDefinition*>(definition)->turrets;
    else if (definition->objectType == EditorType::Ship)
        mounts = &static_cast<const ShipDefinition*>(definition)->turrets;
    for (std::size_t i = 0; mounts && definitions && i < mounts->size(); ++i)
    {
        const TurretMount& mount = (*mounts)[i];
        const TurretDefinition* turret = definitions->getTurret(mount.turretID);
        // One turret that is unknown or has no loadable mesh is left out; the hull and the other
        // turrets still appear.
        if (!turret || turret->meshName.empty() || !canLoadMesh(turret->meshName))
            continue;
        Ogre::Entity* entity = previewSceneManager->createEntity(turret->meshName);
        entity->setCastShadows(false);
        if (!turret->materialName.empty())
            entity->setMaterialName(turret->materialName);
        // The entity was created without a name, so Ogre generated a unique one. Reusing it for
        // the node keeps several turrets of the same mesh from clashing.
        Ogre::SceneNode* node = previewNode->createChildSceneNode(entity->getName(), mount.position);
        // Turns the turret from upright to the face it is mounted on. Its own +Y axis ends up
        // along -Y for 1, +X for 2, -X for 3 and -Z for 7, as seen from the hull; any other value
        // leaves it upright.
        switch (mount.turretOrientation)
        {
        case 1: node->roll(Ogre::Degree(180.0f)); break;
        case 2: node->roll(Ogre::Degree(-90.0f)); break;
        case 3: node->roll(Ogre::Degree(90.0f)); break;
        case 7: node->pitch(Ogre::Degree(-90.0f)); break;
        default: break;
        }
        node->attachObject(entity);
        // Remembered so that the next showPreview or destroyPreview can remove the node together
        // with its entity.
        previewTurretNodes.push_back(node);
    }

    // Picking the same definition again keeps the camera where it is. Type and id must both match:
    // ship 7 followed by ship 7 keeps the view, while ship 7 followed by station 7 frames it anew.
    if (definition->objectType == previousType && definition->id == previousId)
    {
        // The id went away with the old entity, so the new one needs it again. The type is still
        // on the reused node.
        previewEntity->getUserObjectBindings().setUserAny(Ogre::Any(definition->id));
        return;
    }
    previewRig->setMinDistanceFromEntity(previewEntity);
    // Adds a fifth to the distance measured from the entity, so 100 units become 120 and the model
    // does not fill the picture to its edges.
    previewRig->setMinDistance(previewRig->getMinDistance() * 1.2f);
    previewRig->orbit(previewNode, false);
    previewRig->setOrbitAngles(Ogre::Math::DegreesToRadians(180.0f), Ogre::Math::DegreesToRadians(-25.0f));
    previewNode->getUserObjectBindings().setUserAny(Ogre::Any(definition->objectType));
    previewEntity->getUserObjectBindings().setUserAny(Ogre::Any(definition->id));
}

// ---- Selected-objects panel ----------------------------------------------------------------------------

void InstantEditor::updateSelectionInfo()
{
    showWindow(SelectedPanel);
    // Hidden first and shown again only for a single ship of the player's side, so the check box
    // never lingers from an earlier selection.
    hideWindow(StartingShipCheck);
    if (selection.size() == 1)
        if (auto* ship = dynamic_cast<Ship_Object*>(selection.front()); ship && ship->faction == hashString("player"))
        {
            showWindow(StartingShipCheck);
            setCheckboxSelected(StartingShipCheck, ship->bPlayerShip);
        }
    if (selection.size() >= 2)
    {
        setWindowText(SelectedPanel, "Selected " + std::to_string(selection.size()) + " objects:");
        showWindow(MoveApartButton);
    }
    else
        setWindowText(SelectedPanel, "Selected Object:");
}

void InstantEditor::hideSelectedPanel()
{
    hideWindow(SelectedPanel);
    hideWindow(MoveApartButton);
}

// Gives every selected object except suns the chosen side. An entry without a faction in its user
// data changes nothing.
bool InstantEditor::onSideChanged(const CEGUI::EventArgs&)
{
    auto* box = dynamic_cast<CEGUI::Combobox*>(findWindow("InstantEditor/SelectedObjects/comSide"));
    if (!box)
        return true;
    if (const CEGUI::ListboxItem* item = box->getSelectedItem(); item && item->getUserData())
    {
        const auto* faction = static_cast<const FactionDefinition*>(item->getUserData());
        for (Object* object : selection)
        {
            if (object->typeCode == EditorType::Sun)
                continue;
            object->setFaction(faction->id);
            // Only a ship on the player's side may be the starting ship, so a ship that changes to
            // another side gives up the mark.
            if (auto* ship = dynamic_cast<Ship_Object*>(object);
                ship && ship->bPlayerShip && faction->id != hashString("player"))
                ship->setPlayerShip(false);
        }
        // The side decides whether the starting-ship box is offered, so the panel has to be
        // brought up to date after the change.
        updateSelectionInfo();
    }
    // This empties the highlighted text range in the combobox's edit field; it does not choose the
    // first entry of the list.
    box->setSelection(0, 0);
    return true;
}

bool InstantEditor::onStartingShip(const CEGUI::EventArgs&)
{
    // The mark is taken from every ship on the map before one gets it, which keeps it on one ship
    // at most. With the box unticked no ship has it, and checkCanStart picks one when the battle
    // starts.
    for (Object* object : objects)
        if (auto* ship = dynamic_cast<Ship_Object*>(object); ship && ship->bPlayerShip)
            ship->setPlayerShip(false);
    if (selection.empty())
        return true;
    if (auto* ship = dynamic_cast<Ship_Object*>(selection.front()))
        ship->setPlayerShip(isCheckboxSelected(StartingShipCheck));
    return true;
}

bool InstantEditor::onDuplicate(const CEGUI::EventArgs&)
{
    duplicateSelection();
    return true;
}

// Only the definition, orientation, position and faction are copied; the copy looks selected exactly when
// it joins the selection.
void InstantEditor::duplicateSelection()
{
    const bool keepCopiesSelected = isCheckboxSelected("InstantEditor/SelectedObjects/chkPreserveOnDup");
    // Copies are collected here and join the selection only after the loop. Adding them to
    // selection inside the loop would invalidate its iterators and could make copies of copies.
    std::vector<Object*> copies;
    for (Object* source : selection)
    {
        Object* copy = copyOfKind(*this, source);
        if (!copy)
            continue;
        // This is the mesh's own box, without the node's scale. An object without an entity gives
        // a zero size, and its copy lands exactly on the source.
        const Ogre::Vector3 size = source->entity ? source->entity->getBoundingBox().getSize() : Ogre::Vector3::ZERO;
        Ogre::Vector3 offset;
        // Successive copies go to different sides, three box sizes away from the source. For a
        // size of (20, 10, 40) the offsets are (60, 0, 0), (0, -30, 0), (-60, 0, 0), (0, 30, 0),
        // (0, 0, -120) and (0, 0, 120).
        switch (duplicateCycle)
        {
        case 0: offset = Ogre::Vector3(3.0f * size.x, 0.0f, 0.0f); break;
        case 1: offset = Ogre::Vector3(0.0f, -3.0f * size.y, 0.0f); break;
        case 2: offset = Ogre::Vector3(-3.0f * size.x, 0.0f, 0.0f); break;
        case 3: offset = Ogre::Vector3(0.0f, 3.0f * size.y, 0.0f); break;
        case 4: offset = Ogre::Vector3(0.0f, 0.0f, -3.0f * size.z); break;
        default: offset = Ogre::Vector3(0.0f, 0.0f, 3.0f * size.z); break;
        }
        // Advances once per copy made, not once per command, and carries on into the next command.
        // Kinds that cannot be copied do not use up a step.
        duplicateCycle = (duplicateCycle + 1) % 6;
        const Ogre::Quaternion orientation = source->node ? source->node->getOrientation() : Ogre::Quaternion::IDENTITY;
        if (copy->node)
        {
            copy->node->setOrientation(orientation);
            // The offset is measured along the source's own axes. For a source yawed by 90
            // degrees, an offset of (60, 0, 0) moves the copy 60 units along -Z.
            copy->node->setPosition(source->getPosition() + orientation * offset);
        }
        copy->setFaction(source->faction);
        objects.push_back(copy);
        // Must come after the orientation was copied, which would otherwise overwrite the random
        // turn.
        if (copy->typeCode == EditorType::Asteroid)
            applyRandomTurn(copy);
        copies.push_back(copy);
    }
    if (!keepCopiesSelected)
        return;
    // The sources are not deselected here, so originals and copies can be moved on together.
    for (Object* copy : copies)
        addToSelection(copy);
    if (!selection.empty())
        updateSelectionInfo();
}

bool InstantEditor::onRemove(const CEGUI::EventArgs&)
{
    removeSelected();
    return true;
}

bool InstantEditor::onMoveApartDown(const CEGUI::EventArgs&)
{
    // Only notes that the button is held. moveApartStep does the moving, in steps scaled by
    // frameSeconds.
    moveApartHeld = true;
    return true;
}

bool InstantEditor::onMoveApartUp(const CEGUI::EventArgs&)
{
    moveApartHeld = false;
    return true;
}

// Pushes the selected objects away from the centre of the box around their positions. All
// positions are read before anything moves, so each object is measured against the same centre. An
// object exactly at the centre stays there, and objects at one and the same spot are not
// separated.
void InstantEditor::moveApartStep()
{
    std::vector<Ogre::Vector3> positions;
    for (const Object* object : selection)
        positions.push_back(object->getPosition());
    const Ogre::Vector3 centre = boundingBoxCentre(positions);
    for (Object* object : selection)
    {
        if (!object->node)
            continue;
        Ogre::Vector3 away = object->getPosition() - centre;
        // Limits the speed to 40 units a second on each axis; closer in, it equals the distance
        // from the centre. An object at (100, -10, 0) from the centre moves at (40, -10, 0), which
        // is (0.8, -0.2, 0) in a frame of 0.02 seconds.
        for (int axis = 0; axis < 3; ++axis)
            away[axis] = std::max(-40.0f, std::min(40.0f, away[axis]));
        // Moves in the parent's space, because the direction comes from positions and must not be
        // bent by the object's own rotation.
        object->node->translate(away * frameSeconds, Ogre::Node::TS_PARENT);
    }
}

// ---- Ship count, help, reset, exit ---------------------------------------------------------------------

void InstantEditor::updateShipCount()
{
    // Counts the ships only when the timer has run out. The call that uses up the timer still
    // returns, so at 60 frames a second the timer goes from 0.0083 to -0.0083 in one call and the
    // text is rebuilt in the next, that is every second frame.
    if (shipCountTimer > 0.0f)
    {
        shipCountTimer -= frameSeconds;
        return;
    }
    shipCountTimer = shipCountPeriod;
    std::vector<std::pair<int, int>> counts; // faction id, ships, in order of each faction's first ship
    for (const Object* object : objects)
    {
        if (object->typeCode != EditorType::Ship)
            continue;
        auto found = std::find_if(counts.begin(), counts.end(),
                                  [object](const std::pair<int, int>& entry) { return entry.first == object->faction; });
        if (found == counts.end())
            counts.emplace_back(object->faction, 1);
        else
            ++found->second;
    }
    std::string text = "Ship Count";
    const DefinitionManager* definitions = DefinitionManager::getSingletonPtr();
    // Three ships of A and one of B read "Ship Count  -  A: 3  -  B: 1". Without definitions the
    // names are left blank but the counts still appear.
    for (const auto& [faction, count] : counts)
        text += "  -  " + (definitions ? definitions->getFactionName(faction) : std::string()) + ": " +
                std::to_string(count);
    if (counts.empty())
        text += " - no ships...";
    setWindowText("InstantEditor/txtShipCount", text);
}

bool InstantEditor::onHelp(const CEGUI::EventArgs&)
{
    toggleWindow("InstantEditor/multiHelp");
    return true;
}

bool InstantEditor::onResetClear(const CEGUI::EventArgs&)
{
    clearMap();
    resetCamera();
    // The light object is kept when the map is cleared, so it has to be moved back to the origin
    // separately.
    if (lightObject)
        lightObject->setPosition(Ogre::Vector3::ZERO);
    // A new map starts from the default settings, not those of the map that was loaded before.
    mapFile->resetSettings();
    showMessage("All objects removed... Light position re-set... Camera re-set...");
    return true;
}

bool InstantEditor::onResetCamera(const CEGUI::EventArgs&)
{
    resetCamera();
    return true;
}

bool InstantEditor::onExit(const CEGUI::EventArgs&)
{
    // Hiding comes first; the other way round it would hide the exit window as well.
    hideAllPanels();
    showWindow("InstantEditor/Exit");
    return true;
}

bool InstantEditor::onExitYes(const CEGUI::EventArgs&)
{
    if (state)
        state->requestQuit();
    return true;
}

bool InstantEditor::onClosePanel(const CEGUI::EventArgs&)
{
    restorePanels();
    return true;
}

// ---- Play ----------------------------------------------------------------------------------------------

bool InstantEditor::onPlay(const CEGUI::EventArgs&)
{
    play();
    return true;
}

// Checks the placement first and the player's ships second, and reports only the first problem
// found. Passing can change the map, as an unmarked player ship may become the starting ship.
bool InstantEditor::checkCanStart()
{
    for (const Object* object : objects)
        if (!object->placementOk)
        {
            showMessage("Can't start: at least two objects are too close to each other. Check map for red objects.");
            return false;
        }
    const int player = hashString("player");
    std::vector<Ship_Object*> playerShips;
    for (Object* object : objects)
        if (auto* ship = dynamic_cast<Ship_Object*>(object); ship && ship->faction == player)
            playerShips.push_back(ship);
    if (playerShips.empty())
    {
        showMessage("Can't start: need at least one ship for you to command.");
        return false;
    }
    // When none of the player's ships is marked, the one placed first becomes the starting ship.
    // play writes the map after this check, so the mark is set by the time the file is written.
    if (std::none_of(playerShips.begin(), playerShips.end(), [](const Ship_Object* ship) { return ship->bPlayerShip; }))
        playerShips.front()->bPlayerShip = true;
    return true;
}

// The game loads what was written: it starts only once "lastBattleAutoSave" is safely on disk, never from an
// older file of that name.
void InstantEditor::play()
{
    if (!checkCanStart())
        return;
    std::string error;
    if (!mapFile->writeMap(AutoSaveName, objects, currentView(), error))
    {
        showMessage("Can't start: the map could not be saved. " + error);
        return;
    }
    // Set only after the write succeeded and before the state is asked to play, so a failed save
    // leaves the earlier launch file name untouched.
    OgreFramework::getSingleton().launchWorldFile = AutoSaveName;
    if (state)
        state->requestPlay();
}

// Collects the light and camera placement that play and saveAs write next to the objects. Without
// a light object the view keeps its own default light position.
CustomBattleView InstantEditor::currentView() const
{
    CustomBattleView view;
    if (lightObject)
        view.lightPosition = lightObject->getPosition();
    view.cameraPosition = camera->getPosition();
    view.cameraOrientation = camera->getOrientation();
    return view;
}

// ---- Save and Load -------------------------------------------------------------------------------------

void InstantEditor::refillMapList(const char* list)
{
    // The names are read again on every call, so a map saved a moment ago shows up when onSaveOk
    // refills the list.
    resetListbox(list);
    auto* box = dynamic_cast<CEGUI::Listbox*>(findWindow(list));
    if (!box)
        return;
    const bool haveBrush = CEGUI::ImageManager::getSingleton().isDefined(SelectionBrush);
    for (const std::string& name : mapFile->listMaps())
    {
        auto* item = new CEGUI::ListboxTextItem(guiText(name));
        if (haveBrush)
            item->setSelectionBrushImage(SelectionBrush);
        box->addItem(item);
    }
}

bool InstantEditor::onSave(const CEGUI::EventArgs&)
{
    hideAllPanels();
    showWindow("InstantEditor/Save");
    setWindowText(SaveNameBox, "");
    refillMapList(SaveList);
    return true;
}

// Copies the picked map's name into the name box. onSaveOk reads only that box, so a name typed
// afterwards takes precedence over the picked one.
bool InstantEditor::onSaveListSelected(const CEGUI::EventArgs&)
{
    auto* box = dynamic_cast<CEGUI::Listbox*>(findWindow(SaveList));
    if (const CEGUI::ListboxItem* item = box ? box->getFirstSelectedItem() : nullptr)
        setWindowText(SaveNameBox, item->getText().c_str());
    return true;
}

bool InstantEditor::onSaveOk(const CEGUI::EventArgs&)
{
    // The result is not needed here, since saveAs shows its own message on failure. The dialog
    // stays open in either case.
    saveAs(windowText(SaveNameBox));
    refillMapList(SaveList);
    return true;
}

bool InstantEditor::saveAs(const std::string& name)
{
    // An empty name saves nothing and needs no word.
    if (name.empty())
        return false;
    if (!CustomBattleFile::isSafeName(name))
    {
        showMessage("Can't save \"" + name + "\": a map name may hold only letters, digits, spaces, '-' and '_', at most " +
                    std::to_string(CustomBattleFile::MAX_NAME_LENGTH) + " of them.");
        return false;
    }
    std::string error;
    if (!mapFile->writeMap(name, objects, currentView(), error))
    {
        showMessage("Can't save \"" + name + "\": " + error);
        return false;
    }
    return true;
}

bool InstantEditor::onLoad(const CEGUI::EventArgs&)
{
    hideAllPanels();
    refillMapList(LoadList);
    showWindow("InstantEditor/Load");
    return true;
}

bool InstantEditor::onLoadOk(const CEGUI::EventArgs&)
{
    auto* box = dynamic_cast<CEGUI::Listbox*>(findWindow(LoadList));
    const CEGUI::ListboxItem* item = box ? box->getFirstSelectedItem() : nullptr;
    // Without a pick the dialog stays open; with one it closes even if the load is refused, and
    // load's message tells why.
    if (!item)
        return true;
    load(item->getText().c_str());
    restorePanels();
    return true;
}

// A map that cannot be read is refused and the map being edited stays as it was.
bool InstantEditor::load(const std::string& name)
{
    // Refuses empty names and names with a path separator, which could lead out of the map folder.
    // This is looser than saveAs: a listed map with a dot in its name still reaches readMap.
    if (name.empty() || name.find_first_of("/\\") != std::string::npos)
    {
        showMessage("Can't load \"" + name + "\": not a map of the custom battle folder.");
        return false;
    }
    LoadedCustomBattle loaded;
    std::string error;
    if (!mapFile->readMap(name, this, loaded, error))
    {
        // A failed read may already have built some objects. They are not in the editor's list
        // yet, so nothing else would delete them.
        for (Object* object : loaded.objects)
            delete object;
        showMessage("Can't load \"" + name + "\": " + error);
        return false;
    }
    // The old map is cleared only after the new one was read in full, and before the new objects
    // are added, because clearMap deletes whatever is in the list.
    clearMap();
    resetCamera();
    if (lightObject)
        lightObject->setPosition(loaded.lightPosition);
    // From here on the editor owns the loaded objects and deletes them like those it placed
    // itself.
    objects.insert(objects.end(), loaded.objects.begin(), loaded.objects.end());
    return true;
}
