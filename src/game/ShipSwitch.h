// The ship-switch screen: the player's ships one class at a time, nearest first with their health, the
// current ship and the chosen one, a slowly circling preview of the chosen ship, and the switch itself,
// which goes through the game state. One per game, owned by the game state.
#pragma once
#include <memory>
#include <string>
#include <vector>

class GameState;
class PhysicalObject;
class RttCam;
class Ship;
class WorldManager;
namespace CEGUI { class ListboxItem; }
namespace Ogre { class Camera; }

class ShipSwitch
{
public:
    // The auto-pause option is handed over by whoever replaces a screen (an in-game load), so a new screen
    // does not silently drop the player's choice.
    ShipSwitch(GameState* gameState, WorldManager* world, bool autoPause = false);
    ~ShipSwitch();
    ShipSwitch(const ShipSwitch&) = delete;
    ShipSwitch& operator=(const ShipSwitch&) = delete;

    void show();
    void hide();
    void update(float seconds);
    void onObjectRemoved(PhysicalObject* object);
    void setAutoPause(bool value) { autoPause = value; }
    bool getAutoPause() const { return autoPause; }
    void setPauseChecked(bool value);

    // The screen's actions, also reached through its windows.
    void showShipsOfClass(int shipClass);
    // Chooses the list's entry at that row, as a click on it does.
    void selectEntry(std::size_t row);
    void switchToSelected();

    Ship* getCurrentShip() const { return currentShip; }
    Ship* getSelectedShip() const { return selectedShip; }
    RttCam* getPreviewRig() const { return previewRig; }
    bool hasPreviewTexture() const { return previewTextureMade; }
    // Names of the ships the list rows stand for, in row order; a ship that left the world leaves "".
    const std::vector<std::string>& getEntryNames() const { return entryNames; }

    // The classes with a button, in the button row's order, and the buttons' windows.
    static const std::vector<int>& buttonClasses();
    static std::string buttonWindow(int shipClass);

private:
    struct Connections;

    void subscribeEvents();
    void createPreview();
    void destroyPreview();
    void refreshClassButtons();
    void showCurrentShip();
    void showSelectedShip();
    void addShipEntry(Ship* ship, Ship* current);
    void onShipListClicked();
    void clearSelection();
    void forgetEntry(const std::string& name);
    // The ship a row stands for while it is still in the world; null otherwise.
    Ship* shipOfEntry(const CEGUI::ListboxItem* item) const;

    GameState* gameState = nullptr;
    WorldManager* world = nullptr;
    Ship* currentShip = nullptr;
    Ship* selectedShip = nullptr;
    std::unique_ptr<Connections> connections;
    bool autoPause = false;
    Ogre::Camera* previewCamera = nullptr;
    RttCam* previewRig = nullptr;
    bool previewTextureMade = false;
    bool mirroringPause = false;
    std::vector<std::string> entryNames;
};
