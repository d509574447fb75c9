/*
 * Runs the screen on which the player picks another of their ships to fly, with a live picture of
 * the chosen one rendered into a CEGUI image. A class button fills the list box and entryNames
 * together; a click on a row finds the ship by name, shows its readouts and lets the preview
 * camera orbit it. A double click or the switch button then hands the ship to GameState and closes
 * the screen. selectedShip and currentShip are plain pointers, so onObjectRemoved must be called
 * before a ship is deleted.
 */
#include "game/ShipSwitch.h"

#include <CEGUI/CEGUI.h>
#include <CEGUI/RendererModules/Ogre/Renderer.h>
#include <OgreCamera.h>
#include <OgreHardwarePixelBuffer.h>
#include <OgreRenderTexture.h>
#include <OgreRoot.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>
#include <OgreTextureManager.h>
#include <OgreViewport.h>

#include "app/OgreFramework.h"
#include "common/GuiFunctions.h"
#include "common/GuiRenderTexture.h"
#include "common/Log.h"
#include "common/MathFunctions.h"
#include "common/XmlValues.h"
#include "data/DefinitionManager.h"
#include "game/GameState.h"
#include "game/RttCam.h"
#include "ships/Ship.h"
#include "world/WorldManager.h"

namespace {

constexpr const char* previewCameraName = "shipSwitchRttCam";
constexpr const char* previewTextureName = "ShipSwitchRTT";
constexpr const char* previewImageName = "ShipSwitchRTTImageset/ShipSwitchRTTImage";
constexpr unsigned int previewTextureSize = 1024;

constexpr const char* resumeButton = "ShipSwitch/btnResume";
constexpr const char* pauseBox = "ShipSwitch/frmButtons/chkPause";
constexpr const char* shipList = "ShipSwitch/lstShipList";
constexpr const char* currentFrame = "ShipSwitch/frmCurrentShip";
constexpr const char* selectedFrame = "ShipSwitch/frmSelectedShip";
constexpr const char* previewImage = "ShipSwitch/frmSelectedShip/rttImage";
constexpr const char* switchButton = "ShipSwitch/frmSelectedShip/rttImage/btnSwitchTo";

struct ClassButton
{
    int shipClass;
    const char* window;
};

// The class filters in the button row's order; the other classes cannot be flown from here.
constexpr ClassButton classButtons[] = {
    {1, "ShipSwitch/frmButtons/btnFighters"},  {2, "ShipSwitch/frmButtons/btnCorvettes"},
    {3, "ShipSwitch/frmButtons/btnFrigates"},  {6, "ShipSwitch/frmButtons/btnDestroyers"},
    {7, "ShipSwitch/frmButtons/btnCruisers"},  {8, "ShipSwitch/frmButtons/btnCarriers"},
};

// "46%" for a health fraction of 0.4501: hundredths are rounded up, so a scratched ship never reads 100.
std::string healthText(const Ship* ship)
{
    return healthPercentText(ship->getHealthFraction());
}

// Returns null both when the window is missing and when it is of another type, so callers need one
// check for either case.
template <class Widget> Widget* findAs(const char* name) { return dynamic_cast<Widget*>(findWindow(name)); }

void setProgress(const std::string& name, float value)
{
    if (auto* bar = dynamic_cast<CEGUI::ProgressBar*>(findWindow(name)))
        bar->setProgress(value);
}

// Fills the four readouts under the frame ("txtName", "txtClass", "txtStatus", "prgsStatus").
void showShipTexts(const std::string& frame, const Ship* ship)
{
    setWindowText(frame + "/txtName", ship->getDisplayName());
    setWindowText(frame + "/txtClass", shipClassName(ship->getShipClass()));
    setWindowText(frame + "/txtStatus", healthText(ship));
    setProgress(frame + "/prgsStatus", ship->getHealthFraction());
}

} // namespace

struct ShipSwitch::Connections
{
    std::vector<CEGUI::Event::Connection> list;
};

// The list is built from the button table on the first call and kept for the program's life, so
// the returned reference stays valid.
const std::vector<int>& ShipSwitch::buttonClasses()
{
    static const std::vector<int> classes = [] {
        std::vector<int> list;
        for (const ClassButton& button : classButtons)
            list.push_back(button.shipClass);
        return list;
    }();
    return classes;
}

std::string ShipSwitch::buttonWindow(int shipClass)
{
    for (const ClassButton& button : classButtons)
        if (button.shipClass == shipClass)
            return button.window;
    return std::string();
}

ShipSwitch::ShipSwitch(GameState* owner, WorldManager* worldManager, bool autoPauseOption)
    : gameState(owner), world(worldManager), connections(std::make_unique<Connections>()), autoPause(autoPauseOption)
{
    hideWindow(shipList);
    hideWindow(selectedFrame);
    // Looks the windows up by name, so the layout must be loaded before this object is created. A
    // window that is missing is logged and its action left out.
    subscribeEvents();
    createPreview();
}

WorldManager* ShipSwitch::currentWorld() const
{
    // A map change gives the game a new world while this screen lives on: follow the game's.
    if (gameState && gameState->getWorldManager())
        return gameState->getWorldManager();
    return world;
}

ShipSwitch::~ShipSwitch()
{
    // The handlers capture this object, while the windows can outlive it. Without the disconnect a
    // later click would call into freed memory.
    for (CEGUI::Event::Connection& connection : connections->list)
        connection->disconnect();
    destroyPreview();
    connections->list.clear();
}

// ---- Events -----------------------------------------------------------------------------------------

void ShipSwitch::subscribeEvents()
{
    // Binds an action to a window's event and keeps the connection for the destructor. Returning
    // true tells CEGUI that the event was handled.
    auto subscribe = [this](const std::string& name, const CEGUI::String& event, auto action) {
        CEGUI::Window* window = findWindow(name);
        if (!window)
        {
            logMessage("ShipSwitch: the layout has no window \"" + name + "\"; its action is not available");
            return;
        }
        connections->list.push_back(window->subscribeEvent(event, CEGUI::Event::Subscriber([this, action](const CEGUI::EventArgs&) {
            action(this);
            return true;
        })));
    };
    subscribe(resumeButton, CEGUI::PushButton::EventClicked, [](ShipSwitch* self) {
        if (self->gameState)
            self->gameState->closeShipSwitch();
    });
    for (const ClassButton& button : classButtons)
    {
        const int shipClass = button.shipClass;
        subscribe(button.window, CEGUI::PushButton::EventClicked,
                  [shipClass](ShipSwitch* self) { self->showShipsOfClass(shipClass); });
    }
    subscribe(switchButton, CEGUI::PushButton::EventClicked, [](ShipSwitch* self) { self->switchToSelected(); });
    subscribe(shipList, CEGUI::Window::EventMouseClick, [](ShipSwitch* self) { self->onShipListClicked(); });
    // A double click acts on selectedShip, which the click before it has set through
    // onShipListClicked.
    subscribe(shipList, CEGUI::Window::EventMouseDoubleClick, [](ShipSwitch* self) { self->switchToSelected(); });
    subscribe(pauseBox, CEGUI::ToggleButton::EventSelectStateChanged, [](ShipSwitch* self) {
        if (self->gameState && !self->mirroringPause)
            self->gameState->setPaused(isCheckboxSelected(pauseBox));
    });
}

// ---- Preview ----------------------------------------------------------------------------------------

void ShipSwitch::createPreview()
{
    Ogre::SceneManager* scene = world ? world->getSceneManager() : nullptr;
    if (!scene)
        return;
    // The camera and its rig are made before the check for a renderer, so selecting a ship works
    // the same with and without a picture.
    previewCamera = scene->createCamera(previewCameraName);
    previewRig = new RttCam(scene, previewCameraName);

    // Without a render system (headless runs) there is nothing to render into: the list still works.
    OgreFramework* framework = OgreFramework::getSingletonPtr();
    if (!framework || !canRenderToGui(framework->guiRenderer))
        return;
    try
    {
        Ogre::Viewport* viewport = createGuiRenderTexture(*framework->guiRenderer, previewTextureName,
                                                          previewImageName, previewTextureSize, Ogre::PF_R8G8B8,
                                                          previewCamera);
        // Set right after the texture exists, so destroyPreview releases it even if one of the
        // next steps throws.
        previewTextureMade = true;
        viewport->setClearEveryFrame(true);
        previewRig->updateProjection();
        if (CEGUI::Window* window = findWindow(previewImage))
            window->setProperty("Image", previewImageName);
        else
            logMessage(std::string("ShipSwitch: the layout has no window \"") + previewImage + "\" for the preview");
    }
    catch (const std::exception& error)
    {
        // A failure costs only the picture; the list and switching keep working.
        logMessage(std::string("ShipSwitch: no ship preview (") + error.what() + ")");
    }
}

// Releases in reverse order of use: the texture that renders through the camera, then the rig,
// then the camera itself. The pointers and the flag are reset, so a second call does nothing.
void ShipSwitch::destroyPreview()
{
    if (previewTextureMade)
    {
        OgreFramework* framework = OgreFramework::getSingletonPtr();
        destroyGuiRenderTexture(framework ? framework->guiRenderer : nullptr, previewTextureName, previewImageName);
        previewTextureMade = false;
    }
    delete previewRig;
    previewRig = nullptr;
    if (previewCamera)
        previewCamera->getSceneManager()->destroyCamera(previewCamera);
    previewCamera = nullptr;
}

// ---- Screen -----------------------------------------------------------------------------------------

void ShipSwitch::show()
{
    OgreFramework* framework = OgreFramework::getSingletonPtr();
    if (framework && framework->shipSwitchRoot && CEGUI::System::getSingletonPtr())
        CEGUI::System::getSingleton().getDefaultGUIContext().setRootWindow(framework->shipSwitchRoot);
    else if (framework)
        logMessage("ShipSwitch: the ship switch layout is not loaded");
    hideWindow(shipList);
    hideWindow(selectedFrame);
    refreshClassButtons();
    showCurrentShip();
    if (autoPause && gameState)
        gameState->pauseGame();
    // Read after the automatic pause above, so the checkbox shows the state the game really ended
    // up in.
    setPauseChecked(gameState && gameState->isPaused());
    selectedShip = nullptr;
}

void ShipSwitch::hide() { clearSelection(); }

// Does nothing without a selection and leaves selectedShip itself set; show and onObjectRemoved
// null it afterwards.
void ShipSwitch::clearSelection()
{
    if (!selectedShip)
        return;
    clearListboxSelection(shipList);
    hideWindow(selectedFrame);
    // The camera leaves the ship's node but keeps its view.
    if (previewRig)
        previewRig->detachKeepingPose();
}

void ShipSwitch::setPauseChecked(bool value)
{
    // Mirroring the game's pause must not echo back into it.
    mirroringPause = true;
    // CEGUI raises the state event during this call, and its handler tests mirroringPause. The
    // flag therefore has to be set before the call and cleared after it.
    setCheckboxSelected(pauseBox, value);
    mirroringPause = false;
}

void ShipSwitch::update(float seconds)
{
    // Comes before the pause check so that the camera keeps moving in a paused game, whereas the
    // readouts are refreshed only while the game runs.
    if (previewRig)
        previewRig->update(seconds);
    if (gameState && gameState->isPaused())
        return;
    showCurrentShip();
    showSelectedShip();
}

void ShipSwitch::refreshClassButtons()
{
    for (const ClassButton& button : classButtons)
    {
        const std::size_t count = currentWorld() ? currentWorld()->getPlayerShipsOfClass(button.shipClass).size() : 0;
        setWindowText(button.window, shipClassName(button.shipClass) + "s: " + std::to_string(count));
        // A class without ships is dimmed to 0.5 but not disabled; clicking it makes
        // showShipsOfClass hide the list.
        if (CEGUI::Window* window = findWindow(button.window))
            window->setAlpha(count >= 1 ? 0.8f : 0.5f);
    }
}

void ShipSwitch::showCurrentShip()
{
    WorldManager* shown = currentWorld();
    currentShip = shown ? shown->getPlayerShip(false) : nullptr;
    if (!currentShip)
    {
        hideWindow(currentFrame);
        return;
    }
    showWindow(currentFrame);
    showShipTexts(currentFrame, currentShip);
}

void ShipSwitch::showSelectedShip()
{
    // The readouts of the selected ship are children of the preview image, not of the frame around
    // it.
    if (selectedShip)
        showShipTexts(previewImage, selectedShip);
}

// ---- List -------------------------------------------------------------------------------------------

void ShipSwitch::showShipsOfClass(int shipClass)
{
    WorldManager* shown = currentWorld();
    if (!shown)
        return;
    WorldManager::ObjectList ships = shown->getPlayerShipsOfClass(shipClass);
    // The rows and entryNames are both left as they were here, so they still match although the
    // list is hidden.
    if (ships.empty())
    {
        hideWindow(shipList);
        return;
    }
    // The rows and entryNames must be emptied together, because each row's ID is an index into
    // entryNames.
    resetListbox(shipList);
    entryNames.clear();
    showWindow(shipList);
    setWindowText(shipList, shipClassName(shipClass) + "s:");
    Ship* current = shown->getPlayerShip(false);
    // Distances need the current ship as their starting point; without one the ships stay in the
    // world's order.
    if (current)
        ships = shown->sortByDistance(ships, current->getPosition());
    for (PhysicalObject* object : ships)
        if (Ship* ship = dynamic_cast<Ship*>(object))
            addShipEntry(ship, current);
}

void ShipSwitch::addShipEntry(Ship* ship, Ship* current)
{
    std::string text = ship->getDisplayName() + " " + healthText(ship);
    if (current == ship)
        text += "  - current ship";
    else if (current)
        text += " Distance: " + formatReal(ceilHundredths(ship->getPosition().distance(current->getPosition())));
    // An entry keeps the ship's name, not the ship: a ship that leaves the world while the list is up is
    // dropped from it, and a stale row can never reach a deleted ship.
    const auto row = static_cast<CEGUI::uint>(entryNames.size());
    entryNames.push_back(ship->getName());
    auto* list = findAs<CEGUI::Listbox>(shipList);
    if (!list)
        return;
    // The list box takes over the item and deletes it when the row is removed or the list is
    // reset.
    auto* item = new CEGUI::ListboxTextItem(guiText(text), row);
    item->setSelectionBrushImage("kvGuiWidgets/MultiListSelectionBrush");
    list->addItem(item);
}

// Null means that no ship can be reached: nothing selected, no world, an ID out of range, a name
// emptied by forgetEntry, or a name the world no longer knows as a ship.
Ship* ShipSwitch::shipOfEntry(const CEGUI::ListboxItem* item) const
{
    WorldManager* shown = currentWorld();
    if (!item || !shown || item->getID() >= entryNames.size() || entryNames[item->getID()].empty())
        return nullptr;
    return dynamic_cast<Ship*>(shown->findShipByName(entryNames[item->getID()]));
}

// Selects by code what a click would select. The handler is called directly because changing the
// selection state is not a mouse click. The row is a position in the list, which differs from the
// item's ID once an earlier row has been removed.
void ShipSwitch::selectEntry(std::size_t row)
{
    auto* list = findAs<CEGUI::Listbox>(shipList);
    if (!list || row >= list->getItemCount())
        return;
    list->clearAllSelections();
    list->setItemSelectState(row, true);
    onShipListClicked();
}

void ShipSwitch::onShipListClicked()
{
    auto* list = findAs<CEGUI::Listbox>(shipList);
    Ship* ship = shipOfEntry(list ? list->getFirstSelectedItem() : nullptr);
    if (!ship)
    {
        hideWindow(selectedFrame);
        return;
    }
    // The ship already being flown cannot be chosen, so its row is deselected and the frame
    // hidden.
    if (ship == currentShip)
    {
        hideWindow(selectedFrame);
        clearListboxSelection(shipList);
        return;
    }
    selectedShip = ship;
    showWindow(selectedFrame);
    showSelectedShip();
    if (!previewRig)
        return;
    previewRig->setMinDistanceFromEntity(ship->getEntity());
    // The minimum fitted to the ship's size is widened by half, so a value of 20 becomes 30 and
    // leaves room around the ship.
    previewRig->setMinDistance(previewRig->getMinDistance() * 1.5f);
    previewRig->orbit(ship->getSceneNode(), false);
    // The rig takes radians: 180 degrees is about 3.14 and -25 degrees about -0.44.
    previewRig->setOrbitAngles(Ogre::Math::DegreesToRadians(180.0f), Ogre::Math::DegreesToRadians(-25.0f));
}

void ShipSwitch::switchToSelected()
{
    // Also covers a double click on the current ship's row, which must not restart control of it.
    if (!selectedShip || selectedShip == currentShip)
        return;
    if (gameState)
    {
        gameState->setPlayerShip(selectedShip, true);
        gameState->closeShipSwitch();
    }
}

void ShipSwitch::onObjectRemoved(PhysicalObject* object)
{
    if (!object)
        return;
    if (object == selectedShip)
    {
        // Must come before the pointer is nulled, since clearSelection returns at once when
        // selectedShip is null and the list and camera would keep the ship.
        clearSelection();
        selectedShip = nullptr;
    }
    if (object == currentShip)
        currentShip = nullptr;
    // The preview must not stay on the node of an object that goes.
    if (previewRig && object->getSceneNode() && previewRig->getParentNode() == object->getSceneNode())
        previewRig->detachKeepingPose();
    forgetEntry(object->getName());
}

void ShipSwitch::forgetEntry(const std::string& name)
{
    auto* list = findAs<CEGUI::Listbox>(shipList);
    for (std::size_t row = 0; row < entryNames.size(); ++row)
    {
        if (entryNames[row] != name)
            continue;
        // The name is emptied instead of erased, so the IDs of later rows still fit. With A, B, C
        // and B forgotten, the row of C keeps ID 2 and still finds C.
        entryNames[row].clear();
        if (!list)
            continue;
        // The row is searched by ID because its position shifts as others are removed. The loop
        // stops after the removal, since an ID belongs to one row.
        for (std::size_t index = 0; index < list->getItemCount(); ++index)
            if (CEGUI::ListboxItem* item = list->getListboxItemFromIndex(index); item->getID() == row)
            {
                list->removeItem(item);
                break;
            }
    }
}
