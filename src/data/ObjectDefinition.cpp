/*
 * Reads the parts that different kinds of game object share out of an object's XML element. A
 * derived constructor passes its type code and file name to the base, then calls the parse steps
 * its kind needs. parseCommon, parsePhysical, parseDeath and parseMover write straight into the
 * object's fields, while the parsers for mounts, bays, docks and costs return values for the
 * caller to store. The list parsers remove their entries from the XML tree, so a second call on
 * the same element finds none.
 */
#include "data/ObjectDefinition.h"

#include <rapidxml/rapidxml.hpp>

#include "common/KeywordTables.h"
#include "common/StringId.h"

namespace
{
// Compared with the codes collisionShapeFromString returns, so it has to agree with that keyword
// table.
const int kTrimeshShape = 3;

// Consumes every entry called name from the top level, each read by readEntry into a fresh record.
template <class Entry, class ReadEntry>
std::vector<Entry> takeEntries(XmlNode* top, const char* name, ReadEntry readEntry)
{
    std::vector<Entry> entries;
    while (XmlNode* entry = findChild(top, name))
    {
        // A new record for each entry, so a value missing from one entry falls back to the default
        // and not to the value of the entry before.
        Entry record;
        readEntry(record, entry);
        entries.push_back(record);
        // Without the removal findChild would return the same entry again and the loop would never
        // end.
        removeChild(top, entry);
    }
    return entries;
}

// Every child called name of the parent, hashed, in order; each is removed once read.
std::vector<int> takeIdList(XmlNode* parent, const char* name, std::size_t limit = std::size_t(-1))
{
    std::vector<int> ids;
    while (XmlNode* child = findChild(parent, name))
    {
        // Children past the limit are still removed, just not kept: with a limit of 2 and five
        // children, two ids come back and all five are gone. The default limit is the largest
        // size_t, which in practice means no limit.
        if (ids.size() < limit)
            ids.push_back(hashString(readString(child)));
        removeChild(parent, child);
    }
    return ids;
}
} // namespace

// The default ids are hashes of text ids, so data files can name the same records by text. The
// three explosion and hit ids are repeated in parseDeath; change both places together.
ObjectDefinition::ObjectDefinition(int type, const std::string& file)
    : dockSound(hashString("dock00")),
      objectType(type),
      id(hashString("")),
      explosionID(hashString("explode01")),
      tacticalExplosionID(hashString("tacExp1_25")),
      tacticalHitID(hashString("tacHit08_35")),
      sourceFile(file)
{
}

// Adds the object's own source file, so that the parsers need not pass it along for the warning.
void ObjectDefinition::readKeyword(int& code, XmlNode* parent, const char* name, KeywordConversion convert) const
{
    readKeywordChild(code, parent, name, convert, sourceFile);
}

// Sets the id that later steps may rely on, as MissileDefinition's MIRV check does, so it belongs
// first.
void ObjectDefinition::parseCommon(XmlNode* top)
{
    readStringIfPresent(name, top, "name");
    // The name is the fallback: an object named "Hauler" without a displayName element is shown as
    // "Hauler".
    displayName = name;
    readStringIfPresent(displayName, top, "displayName");
    readStringIfPresent(objectID, top, "objectID");
    id = hashString(objectID);
    readIdIfPresent(faction, top, "faction");
    readStringIfPresent(meshName, top, "meshName");
    readStringIfPresent(materialName, top, "materialName");
    readStringIfPresent(wireframeMaterial, top, "wireframeMaterial");
    readStringIfPresent(descriptionText, top, "descriptionText");
    readStringIfPresent(tacticalMaterial, top, "tacticalMaterial");
    readBoolIfPresent(bGravityHop, top, "bGravityHop");
    readBoolIfPresent(bNoShow, top, "bNoShow");
}

void ObjectDefinition::parsePhysical(XmlNode* top)
{
    readRealIfPresent(health, top, "health");
    // The file gives a time but the object keeps a rate, so health has to be read first. Health
    // 200 with a time of 50 gives a rate of 4 per second. A time that is absent, zero or negative
    // leaves the rate as it was and avoids dividing by zero.
    float repairTime = 0.0f;
    readRealIfPresent(repairTime, top, "autoRepairTime");
    readBoolIfPresent(bMustSurvive, top, "bMustSurvive");
    // The object regains its full health in that many seconds.
    if (repairTime > 0.0f)
        autoRepairRate = health / repairTime;
    readKeyword(collisionShape, top, "collisionShape", collisionShapeFromString);
    // Reset first, so a file without the element always ends with -1.
    collisionShapeScale = -1.0f;
    readRealIfPresent(collisionShapeScale, top, "collisionShapeScale");
    // Read before the shape check so that the check has the last word: a triangle mesh stays
    // infinite even if the file says false.
    readBoolIfPresent(isMassInfinite, top, "isMassInfinite");
    // A triangle mesh can only be a static body.
    if (collisionShape == kTrimeshShape)
        isMassInfinite = true;
}

// Starts by resetting its fields, so values a derived class sets beforehand are lost; set them
// after this call. The debris list is the exception, as new pieces are added to it.
void ObjectDefinition::parseDeath(XmlNode* top)
{
    deathTimer = 0.0f;
    deathSpin = Ogre::Vector3::ZERO;
    explosionID = hashString("explode01");
    preExplosionID = 0;
    tacticalExplosionID = hashString("tacExp1_25");
    tacticalHitID = hashString("tacHit08_35");
    tacHitTimer = 0.5f;

    readRealIfPresent(deathTimer, top, "deathTimer");
    readVector3IfPresent(deathSpin, top, "deathSpin");
    readIdIfPresent(explosionID, top, "explosionID");
    readIdIfPresent(preExplosionID, top, "preExplosionID");
    readIdIfPresent(tacticalExplosionID, top, "tacticalExplosionID");
    readIdIfPresent(tacticalHitID, top, "tacticalHitID");
    readRealIfPresent(tacHitTimer, top, "tacHitTimer");

    // The debris entries are children of this group and not of top. Without the group the list is
    // left as it is.
    XmlNode* group = findChild(top, "debrisInfo");
    if (!group)
        return;
    std::vector<DebrisEntry> pieces = takeEntries<DebrisEntry>(group, "debris", [](DebrisEntry& piece, XmlNode* entry) {
        // Always written, unlike the optional reads below: an entry without a debrisID gets the
        // hash of the empty text.
        piece.debrisID = hashString(readStringChild(entry, "debrisID"));
        readRealIfPresent(piece.debrisMomentum, entry, "debrisMomentum");
        readRealIfPresent(piece.debrisAngular, entry, "debrisAngular");
    });
    debris.insert(debris.end(), pieces.begin(), pieces.end());
}

// "damage" is also the element MissileDefinition reads as a plain number. A kind with such a
// number must not call this first, since it would consume that element as a damage point.
std::vector<DamagePoint> ObjectDefinition::parseDamagePoints(XmlNode* top) const
{
    return takeEntries<DamagePoint>(top, "damage", [](DamagePoint& point, XmlNode* entry) {
        readVector3IfPresent(point.position, entry, "position");
        readRealIfPresent(point.yaw, entry, "yaw");
        readRealIfPresent(point.pitch, entry, "pitch");
        readRealIfPresent(point.roll, entry, "roll");
        readStringIfPresent(point.systemName, entry, "systemName");
        readRealIfPresent(point.distance, entry, "distance");
        readRealIfPresent(point.healthPoint, entry, "healthPoint");
    });
}

// The lambda captures this only for readKeyword, which needs the object's source file.
std::vector<PropulsionPoint> ObjectDefinition::parsePropulsion(XmlNode* top) const
{
    return takeEntries<PropulsionPoint>(top, "propulsion", [this](PropulsionPoint& point, XmlNode* entry) {
        readVector3IfPresent(point.position, entry, "position");
        readStringIfPresent(point.sysName, entry, "sysName");
        readKeyword(point.direction, entry, "direction", directionFromString);
        readRealIfPresent(point.pitch, entry, "pitch");
        readRealIfPresent(point.yaw, entry, "yaw");
        readRealIfPresent(point.roll, entry, "roll");
    });
}

std::vector<WeaponMount> ObjectDefinition::parseWeaponMounts(XmlNode* top) const
{
    return takeEntries<WeaponMount>(top, "weapon", [this](WeaponMount& mount, XmlNode* entry) {
        readKeyword(mount.weaponType, entry, "weaponType", weaponTypeFromString);
        // Keeps the text beside the hash, because the hash alone could not tell a reader which
        // hardpoint the file named.
        readIdIfPresent(mount.hardpointID, mount.hardpointText, entry, "hardpointID");
        // One mount may have several barrels, each a weaponPosition element. They are kept in file
        // order and removed as they are read.
        while (XmlNode* barrel = findChild(entry, "weaponPosition"))
        {
            mount.barrelPositions.push_back(readVector3(barrel));
            removeChild(entry, barrel);
        }
        // Every mount ends with at least one barrel, so code that uses it can rely on a first
        // position. Without any weaponPosition that barrel is at (0, 0, 0).
        if (mount.barrelPositions.empty())
            mount.barrelPositions.push_back(Ogre::Vector3::ZERO);
        readRealIfPresent(mount.barrelDelay, entry, "barrelDelay");
        readRealIfPresent(mount.pitch, entry, "pitch");
        readRealIfPresent(mount.yaw, entry, "yaw");
        readRealIfPresent(mount.roll, entry, "roll");
        readKeyword(mount.weaponFire, entry, "weaponFire", fireGroupFromString);
    });
}

// Both the role and the fire group are keywords, so a misspelt word falls back to its table's
// default with a warning and the mount is still kept.
std::vector<TurretMount> ObjectDefinition::parseTurretMounts(XmlNode* top) const
{
    return takeEntries<TurretMount>(top, "turret", [this](TurretMount& mount, XmlNode* entry) {
        readKeyword(mount.turretOrientation, entry, "turretOrientation", directionFromString);
        readIdIfPresent(mount.turretID, mount.turretText, entry, "turretID");
        readVector3IfPresent(mount.position, entry, "position");
        readRealIfPresent(mount.pitchLower, entry, "pitchLower");
        readKeyword(mount.turretRole, entry, "turretRole", turretRoleFromString);
        readKeyword(mount.weaponFire, entry, "weaponFire", fireGroupFromString);
    });
}

std::vector<ShieldMount> ObjectDefinition::parseShieldMounts(XmlNode* top) const
{
    return takeEntries<ShieldMount>(top, "shield", [this](ShieldMount& mount, XmlNode* entry) {
        readIdIfPresent(mount.shieldID, mount.shieldText, entry, "shieldID");
        readKeyword(mount.shieldOrientation, entry, "shieldOrientation", directionFromString);
        readVector3IfPresent(mount.shieldPosition, entry, "shieldPosition");
    });
}

// Reads a single bay from its own element and removes nothing, so it also serves a caller that has
// just one entry in hand. parseCargoBays does the removing.
CargoBayEntry ObjectDefinition::parseCargoBay(XmlNode* entry) const
{
    CargoBayEntry bay;
    readKeyword(bay.cargoBayType, entry, "cargoBayType", resourceTypeFromString);
    readIntIfPresent(bay.maxAmount, entry, "maxAmount");
    return bay;
}

std::vector<CargoBayEntry> ObjectDefinition::parseCargoBays(XmlNode* top) const
{
    return takeEntries<CargoBayEntry>(top, "cargoBay",
                                      [this](CargoBayEntry& bay, XmlNode* entry) { bay = parseCargoBay(entry); });
}

// Not const like the other list parsers, because it also sets the object's dockSound.
std::vector<DockEntry> ObjectDefinition::parseDocks(XmlNode* top)
{
    std::vector<DockEntry> docks = takeEntries<DockEntry>(top, "dock", [this](DockEntry& dock, XmlNode* entry) {
        readKeyword(dock.dockType, entry, "dockType", dockTypeFromString);
        readVector3IfPresent(dock.position, entry, "position");
        readKeyword(dock.orientation, entry, "orientation", directionFromString);
        readKeyword(dock.ejectOrientation, entry, "ejectOrientation", directionFromString);
        // Collects every objectID child of this dock, so one dock can list several. With none the
        // list is empty.
        dock.objectIDs = takeIdList(entry, "objectID");
        dock.attachedID = hashString(readStringChild(entry, "attachedID"));
    });
    // Read from top, not from a dock entry: all docks of an object share one sound.
    readIdIfPresent(dockSound, top, "dockSound");
    return docks;
}

ShipBuildInfo ObjectDefinition::parseShipBuildInfo(XmlNode* top) const
{
    ShipBuildInfo info;
    readVector3IfPresent(info.dockingArms, top, "dockingArms");
    readVector3IfPresent(info.dockingArmsEnd, top, "dockingArmsEnd");
    // The ids are taken from the group, which stays in the tree but emptied of its shipID
    // children. Without the group the list is whatever a new ShipBuildInfo starts with.
    if (XmlNode* group = findChild(top, "shipBuildList"))
        info.shipBuildList = takeIdList(group, "shipID");
    return info;
}

// The costs are direct children of top with no group around them, and each one missing keeps the
// default of BuildCost.
BuildCost ObjectDefinition::parseBuildCost(XmlNode* top) const
{
    BuildCost cost;
    readRealIfPresent(cost.buildTime, top, "buildTime");
    readIntIfPresent(cost.crew, top, "crew");
    readIntIfPresent(cost.energy, top, "energy");
    readIntIfPresent(cost.food, top, "food");
    readIntIfPresent(cost.ore, top, "ore");
    return cost;
}

MoverDefinition::MoverDefinition(int type, const std::string& file) : ObjectDefinition(type, file) {}

// Turn rates are looked up only among the direct children of top, so the yaw, pitch and roll
// inside a weapon or propulsion entry are not mistaken for them.
void MoverDefinition::parseMover(XmlNode* top)
{
    readRealIfPresent(cruiseSpeed, top, "cruiseSpeed");
    readRealIfPresent(timeTillCruise, top, "timeTillCruise");
    // The components follow the order yaw, pitch, roll and are not rotation axes: yaw 30, pitch 20
    // and roll 45 are stored as (30, 20, 45).
    readRealIfPresent(turnRates.x, top, "yaw");
    readRealIfPresent(turnRates.y, top, "pitch");
    readRealIfPresent(turnRates.z, top, "roll");
}
