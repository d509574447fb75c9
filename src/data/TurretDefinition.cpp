/*
 * Builds a turret record from its XML element. The constructor reads the shared weapon identity,
 * then the mount's own fields, then the target priorities, and optional values that are absent
 * keep the defaults set in the class. Barrels are taken out of the tree as they are read, so the
 * element is changed by parsing.
 */
#include "data/TurretDefinition.h"

#include "common/KeywordTables.h"
#include "data/ShipDefinition.h"

namespace
{
constexpr int kTurretWeaponType = 6;
constexpr int kFighterClass = 1;
} // namespace

TurretDefinition::TurretDefinition(XmlNode* top, const std::string& sourceFile)
    : WeaponBase(kTurretWeaponType, sourceFile)
{
    parseWeaponIdentity(top);
    parseTurret(top);
    // Turrets look for targets the way a fighter does unless the file says otherwise.
    targetPriorityList = readTargetPriorityList(top, kFighterClass, sourceFile);
}

void TurretDefinition::parseTurret(XmlNode* top)
{
    readKeywordChild(turretWeapon, top, "turretWeapon", weaponTypeFromString, sourceFile);
    readIdIfPresent(hardpointID, top, "hardpointID");
    readRealIfPresent(dMoveSpeed, top, "dMoveSpeed");
    parseBarrels(top);
    readBoolIfPresent(bCanPivot, top, "bCanPivot");
    readRealIfPresent(pitchMax, top, "pitchMax");
    readRealIfPresent(barrelDelay, top, "barrelDelay");
    if (XmlNode* direction = findChild(top, "weaponDirection"))
        parseWeaponDirection(direction);
    readVector3IfPresent(turretViewPos, top, "turretViewPos");
    readIdIfPresent(turnSoundID, top, "turnSoundID");
}

void TurretDefinition::parseBarrels(XmlNode* top)
{
    while (XmlNode* entry = findChild(top, "turretBarrel"))
    {
        TurretBarrel barrel;
        readVector3IfPresent(barrel.weaponPosition, entry, "weaponPosition");
        readStringIfPresent(barrel.boneName, entry, "boneName");
        barrels.push_back(barrel);
        // Lets the next findChild call move on to another barrel; with the entry left in place the
        // loop would keep finding it.
        removeChild(top, entry);
    }
    if (barrels.empty())
        barrels.emplace_back(); // one barrel at the mount's origin
}

void TurretDefinition::parseWeaponDirection(XmlNode* group)
{
    readKeywordChild(mainDirection, group, "mainDirection", directionFromString, sourceFile);
    // The three angles are assigned whenever the group exists, while without the group they stay
    // 0.
    pitch = readRealChild(group, "pitch");
    yaw = readRealChild(group, "yaw");
    roll = readRealChild(group, "roll");
}
