// Target side of the ship HUD: the target of each aim mode, target orders, the target panel, box and
// off-screen arrow, wireframes, marker billboards and position markers. Bodies are placeholders until the
// target side is built; they keep the state the player controller reads back.
#include "game/ShipHud.h"

#include <algorithm>

#include "ships/Ship.h"
#include "weapons/Turret.h"

PhysicalObject* ShipHud::getAimTarget() const
{
    return target;
}

void ShipHud::setTarget(PhysicalObject* object)
{
    target = object;
}

void ShipHud::issueTarget(PhysicalObject* object)
{
    if (aimMode == 1)
    {
        if (selectedTurret)
            selectedTurret->setTarget(object, true);
        return;
    }
    if (aimMode == 2)
    {
        issueCommandTarget(object);
        return;
    }
    if (!ship)
        return;
    if (object)
        ship->orderOnObject(object, true, false);
    else
        ship->dropTargetedOrders();
}

void ShipHud::issueCommandTarget(PhysicalObject* object)
{
    setTarget(object);
    if (issueTargetMode == 0 || issueTargetMode == 1)
        for (Turret* turret : turretGroup)
            turret->setTarget(object, true);
    if ((issueTargetMode == 0 || issueTargetMode == 2) && ship)
    {
        if (object)
            ship->orderOnObject(object, true, false);
        else
            ship->dropTargetedOrders();
    }
}

void ShipHud::onObjectRemoved(PhysicalObject* object)
{
    if (target == object)
        target = nullptr;
    if (mouseOverObject == object)
        mouseOverObject = nullptr;
    objectiveTargets.erase(std::remove_if(objectiveTargets.begin(), objectiveTargets.end(),
                                          [object](const ObjectiveTarget& entry) { return entry.object == object; }),
                           objectiveTargets.end());
}

void ShipHud::addRadarContact(PhysicalObject*) {}
void ShipHud::addMissileContact(PhysicalObject*) {}

void ShipHud::addObjectiveTarget(PhysicalObject* object)
{
    if (object)
        objectiveTargets.push_back({object, nullptr});
}

int ShipHud::addPositionMarker(const Ogre::Vector3& position)
{
    PositionMarker marker;
    marker.id = nextPositionMarkerId++;
    marker.position = position;
    positionMarkers.push_back(marker);
    return marker.id;
}

void ShipHud::removePositionMarker(int id)
{
    positionMarkers.erase(std::remove_if(positionMarkers.begin(), positionMarkers.end(),
                                         [id](const PositionMarker& marker) { return marker.id == id; }),
                          positionMarkers.end());
}

void ShipHud::updateShipAim() {}
void ShipHud::updateTurretAim() {}
void ShipHud::showTargetPanel() {}
void ShipHud::hideTargetPanel() {}
void ShipHud::clearTargetDisplay() {}
void ShipHud::updateTargetPanel(float, bool, bool) {}

bool ShipHud::updateTargetBox()
{
    return false;
}

void ShipHud::placeTargetArrow() {}
void ShipHud::fetchTargetWindows() {}
void ShipHud::createShipWireframe() {}
void ShipHud::createTargetWireframe() {}
void ShipHud::destroyShipWireframe() {}
void ShipHud::destroyTargetWireframe() {}
void ShipHud::showWireframes() {}
void ShipHud::hideWireframes() {}
void ShipHud::updateMarkers() {}
void ShipHud::updateObjectiveMarkers() {}
void ShipHud::updatePositionMarkers() {}

Ogre::BillboardSet* ShipHud::markerSetFor(PhysicalObject*)
{
    return nullptr;
}

Ogre::BillboardSet* ShipHud::ensureMarkerSet(Ogre::BillboardSet*& set, const std::string&, const std::string&)
{
    return set;
}

Ogre::BillboardSet* ShipHud::ensureObjectiveMarkerSet()
{
    return objectiveMarkers;
}

void ShipHud::placeEdgeMarker(Ogre::Billboard*, const Ogre::Vector3&) {}

void ShipHud::dropObjectiveEntry(size_t index)
{
    if (index < objectiveTargets.size())
        objectiveTargets.erase(objectiveTargets.begin() + static_cast<std::ptrdiff_t>(index));
}

void ShipHud::attachObjectiveMarkerSet() {}
void ShipHud::detachObjectiveMarkerSet() {}
void ShipHud::hideAllMarkers() {}
void ShipHud::destroyMarkerSets() {}
void ShipHud::destroyPositionMarkers() {}
