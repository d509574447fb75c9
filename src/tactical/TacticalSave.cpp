// The "tactical" part of a save game (control groups by ship name, nav point positions) and the map's
// mouse settings from "tacticalConfig.xml".
#include "tactical/Tactical.h"

#include <ostream>

#include <rapidxml/rapidxml.hpp>

#include "common/Log.h"
#include "common/XmlValues.h"
#include "tactical/MoveTacticalObject.h"
#include "tactical/ShipTacticalObject.h"
#include "tactical/TacticalObject.h"
#include "world/PhysicalObject.h"
#include "world/WorldManager.h"

// Stores control groups and nav points in a save game, restores them, and applies the mouse
// settings. writeSave records group members by name and leaves out empty groups and unnamed
// members. readSave looks the names up in the world again, so the objects and their overlays have
// to exist before it runs. Reading unlinks the group and position nodes as it goes, so a second
// pass over the same document would find none.
void Tactical::writeSave(std::ostream& file) const
{
    writeTag(file, "tactical", 0);
    for (int n = 0; n < GROUP_COUNT; ++n)
    {
        const OverlayList& group = groups[static_cast<std::size_t>(n)];
        if (group.empty())
            continue;
        writeTag(file, "group", 1);
        writeRealElement(file, "groupID", static_cast<Ogre::Real>(n), 2);
        for (const ShipTacticalObject* member : group)
        {
            const PhysicalObject* object = member->getPhysicalObject();
            const std::string name = object ? object->getName() : std::string();
            if (!name.empty())
                writeStringElement(file, "ship", name, 2);
        }
        writeTag(file, "/group", 1);
    }
    for (const NavTacticalObject* nav : navPoints)
        writeVector3Element(file, "navPosition", nav->getPosition(), 1);
    writeTag(file, "/tactical", 0);
}

void Tactical::readSave(XmlNode* root)
{
    XmlNode* tactical = root ? root->first_node("tactical") : nullptr;
    if (!tactical)
        return;
    // remove_node is what moves the loop on; without it first_node would return the same group for
    // ever.
    while (XmlNode* group = tactical->first_node("group"))
    {
        readGroup(group);
        tactical->remove_node(group);
    }
    while (XmlNode* position = tactical->first_node("navPosition"))
    {
        addNavPoint(readVector3(position));
        tactical->remove_node(position);
    }
}

// A group number outside 0..9 is never written; one in a save file is skipped rather than ending the game.
void Tactical::readGroup(XmlNode* group)
{
    const int n = readIntChild(group, "groupID");
    OverlayList members;
    while (XmlNode* ship = group->first_node("ship"))
    {
        const std::string name = readString(ship);
        group->remove_node(ship);
        PhysicalObject* object = world ? world->findObjectByNodeName(name) : nullptr;
        // A name that leads to no ship overlay is dropped, so a group can come back smaller than
        // it was saved, or empty.
        if (auto* overlay = dynamic_cast<ShipTacticalObject*>(findWorldObjectOverlay(object)))
            members.push_back(overlay);
    }
    if (n < 0 || n >= GROUP_COUNT)
    {
        logDataWarning(documentFileName(group), "control group number " + std::to_string(n) +
                                                    " is outside 0..9; the group is skipped");
        return;
    }
    setGroup(members, n);
}

void Tactical::readMouseConfig(XmlNode* document)
{
    const XmlNode* flip = document ? document->first_node("bFlipMouseRot") : nullptr;
    // A missing element means flipped rotation here and 0 percent below, which gives a speed
    // factor of 1.
    setFlipMouseRotation(flip ? readInt(flip) > 0 : true);
    const XmlNode* percent = document ? document->first_node("mouseSpeedPercent") : nullptr;
    setMouseSpeedPercent(percent ? readReal(percent) : 0.0f);
}

void Tactical::setFlipMouseRotation(bool flip)
{
    flipMouseRotation = flip;
    rotationSign = flip ? -1 : 1;
}

void Tactical::setMouseSpeedPercent(float percent)
{
    mouseSpeedPercent = percent;
    // mouseMoved multiplies pointer motion by this factor. With a mouseSpeedScale of 0.01, for
    // example, 50 percent would give 1.5.
    mouseSpeedFactor = 1.0f + mouseSpeedScale * percent;
}
