#include "game/ShipHud.h"

#include <algorithm>

#include <CEGUI/CEGUI.h>

#include "app/OgreFramework.h"
#include "ships/Ship.h"
#include "weapons/Turret.h"

ShipHud::ShipHud(Ogre::SceneManager* sceneManager, WorldManager* world, PlayerController* controller,
                 ShipCam* shipCam, Ship* ship)
    : sceneManager(sceneManager), world(world), controller(controller), shipCam(shipCam)
{
    setShip(ship, true);
}

ShipHud::~ShipHud() = default;

void ShipHud::update(float) {}

void ShipHud::show()
{
    active = true;
}

void ShipHud::hide()
{
    active = false;
}

void ShipHud::toggle()
{
    active = !active;
}

void ShipHud::setShip(Ship* newShip, bool showNow)
{
    ship = newShip;
    target = nullptr;
    if (showNow && ship)
        active = true;
}

void ShipHud::detachShip()
{
    ship = nullptr;
    target = nullptr;
    mouseOverObject = nullptr;
    active = false;
}

void ShipHud::enterCockpitView()
{
    aimMode = 0;
}

void ShipHud::enterChaseView()
{
    aimMode = 0;
}

void ShipHud::enterOrbitView()
{
    aimMode = 0;
}

void ShipHud::enterTurretView(Turret* turret)
{
    aimMode = 1;
    selectedTurret = turret;
    turretGroup.clear();
}

void ShipHud::enterCommandView(const std::vector<Turret*>& turrets, bool orbit)
{
    aimMode = 2;
    selectedTurret = nullptr;
    turretGroup = turrets;
    if (orbit)
        setTurretOrbitCursor();
}

void ShipHud::showShipPanels()
{
    active = true;
}

void ShipHud::showTurretPanels()
{
    active = true;
}

void ShipHud::resetTargetWindows() {}

void ShipHud::clearTurretSelection()
{
    selectedTurret = nullptr;
    turretGroup.clear();
}

void ShipHud::setFreeCursor()
{
    cursorMode = 0;
}

void ShipHud::setLookCursor()
{
    cursorMode = 1;
}

void ShipHud::setRotateCursor()
{
    cursorMode = 7;
}

void ShipHud::setManeuverCursor()
{
    cursorMode = 8;
}

void ShipHud::setTurretCursor()
{
    cursorMode = 9;
}

void ShipHud::setTurretOrbitCursor()
{
    cursorMode = 10;
}

void ShipHud::placeManeuverMarker(float, float) {}

void ShipHud::wakeCursor() {}

void ShipHud::hideCursorNow() {}

void ShipHud::centreMouse()
{
    // Tests run the GUI without a window; there is no pointer to move then.
    OgreFramework* framework = OgreFramework::getSingletonPtr();
    if (!CEGUI::System::getSingletonPtr() || !framework || !framework->renderWindow)
        return;
    CEGUI::GUIContext& context = CEGUI::System::getSingleton().getDefaultGUIContext();
    context.getMouseCursor().setPosition(CEGUI::Vector2f(framework->renderWindow->getWidth() / 2.0f,
                                                         framework->renderWindow->getHeight() / 2.0f));
}

bool ShipHud::isMouseOverGui() const
{
    return false;
}

void ShipHud::issueTarget(PhysicalObject* object)
{
    if (aimMode == 1 && selectedTurret)
    {
        selectedTurret->setTarget(object, true);
        return;
    }
    if (aimMode == 2)
    {
        for (Turret* turret : turretGroup)
            turret->setTarget(object, true);
        if (issueTargetMode == 1)
            return;
    }
    if (!ship)
        return;
    if (object)
        ship->orderOnObject(object, true, false);
    else
        ship->dropTargetedOrders();
    target = object;
}

void ShipHud::issueCommandTarget(PhysicalObject* object)
{
    if (issueTargetMode == 2)
        return;
    for (Turret* turret : turretGroup)
        turret->setTarget(object, true);
}

void ShipHud::onObjectRemoved(PhysicalObject* object)
{
    if (target == object)
        target = nullptr;
    if (mouseOverObject == object)
        mouseOverObject = nullptr;
    radarContacts.erase(std::remove(radarContacts.begin(), radarContacts.end(), object), radarContacts.end());
    objectiveTargets.erase(std::remove(objectiveTargets.begin(), objectiveTargets.end(), object),
                           objectiveTargets.end());
}

void ShipHud::addRadarContact(PhysicalObject* object)
{
    if (object)
        radarContacts.push_back(object);
}

void ShipHud::addMissileContact(PhysicalObject* missile)
{
    if (missile)
        radarContacts.push_back(missile);
}

void ShipHud::addObjectiveTarget(PhysicalObject* object)
{
    if (object)
        objectiveTargets.push_back(object);
}

int ShipHud::addPositionMarker(const Ogre::Vector3& position)
{
    positionMarkers.push_back({nextMarkerId, position});
    return nextMarkerId++;
}

void ShipHud::removePositionMarker(int id)
{
    positionMarkers.erase(std::remove_if(positionMarkers.begin(), positionMarkers.end(),
                                         [id](const PositionMarker& marker) { return marker.id == id; }),
                          positionMarkers.end());
}

void ShipHud::handleCommandKeys(const OIS::Keyboard&) {}

void ShipHud::handleCommandHeldKeys(const OIS::Keyboard&) {}

void ShipHud::confirmCommand()
{
    commandStep = 0;
}

void ShipHud::endCommand()
{
    commandStep = 0;
}

void ShipHud::toggleCrewControl()
{
    if (ship)
        ship->setAIActive(!ship->isAIActive());
}

void ShipHud::toggleSmartThrust()
{
    if (ship)
        ship->setFlightAssist(!ship->isFlightAssist());
}

void ShipHud::toggleTrackTarget()
{
    trackTarget = !trackTarget;
}

void ShipHud::cycleIssueTarget()
{
    issueTargetMode = (issueTargetMode + 1) % 3;
}
