/*
 * Builds a ship record from its document and supplies the tables a ship falls back on. The
 * constructor runs the inherited readers and parseShip, then overrides what a ship may not choose,
 * and only then derives the repair rate and target list. Both derived values depend on shipClass,
 * so parseShip has to come before them. A target list in the document replaces the class default.
 */
#include "data/ShipDefinition.h"

#include "common/KeywordTables.h"
#include "common/StringId.h"

namespace
{
// Codes of collisionShape; the second is also the base record's default.
constexpr int kCollisionTrimesh = 3;
constexpr int kCollisionSimpleConvex = 1;
constexpr int kShipObjectType = 5;
} // namespace

// The two gravity drive sounds are hashed here because the header gives them no default; parseShip
// may then replace them.
ShipDefinition::ShipDefinition(XmlNode* top, const std::string& sourceFile)
    : MoverDefinition(kShipObjectType, sourceFile),
      gravityDriveEnterSoundID(hashString("gDriveEnter00")),
      gravityDriveExitSoundID(hashString("gDriveExit00"))
{
    parseCommon(top);
    parseShip(top);

    parsePhysical(top);
    // A ship is always a convex, movable body, whatever the file asks for.
    if (collisionShape == kCollisionTrimesh)
        collisionShape = kCollisionSimpleConvex;
    // Has to come after parsePhysical, so that it has the last word over the document.
    isMassInfinite = false;

    parseDeath(top);
    damagePoints = parseDamagePoints(top);
    parseMover(top);

    propulsion = parsePropulsion(top);
    weapons = parseWeaponMounts(top);
    turrets = parseTurretMounts(top);
    shields = parseShieldMounts(top);
    cargoBays = parseCargoBays(top);
    docks = parseDocks(top);

    cost = parseBuildCost(top);

    // 0 counts as not given, so a document that writes 0 also gets the class rate. A fighter with
    // health 1200 gets 1200 / 120 = 10 health per second. health must be final by this point.
    if (autoRepairRate == 0.0f)
        autoRepairRate = health / defaultAutoRepairTime(shipClass);

    targetPriorityList = readTargetPriorityList(top, shipClass, sourceFile);
}

void ShipDefinition::parseShip(XmlNode* top)
{
    readKeywordChild(shipClass, top, "shipClass", shipClassFromString, sourceFile);
    readVector3IfPresent(cockpitInitPos, top, "cockpitInitPos");
    readVector3IfPresent(cockpitTransLimit, top, "cockpitTransLimit");
    readVector3IfPresent(chaseInitPos, top, "chaseInitPos");
    readVector3IfPresent(chaseTransLimit, top, "chaseTransLimit");
    readBoolIfPresent(bGravityDrive, top, "bGravityDrive");
    readRealIfPresent(gravityDriveRecharge, top, "gravityDriveRecharge");
    readIdIfPresent(gravityDriveEnterSoundID, top, "gravityDriveEnterSoundID");
    readIdIfPresent(gravityDriveExitSoundID, top, "gravityDriveExitSoundID");
    readStringIfPresent(gravityDriveParticleSystem, top, "gravityDriveParticleSystem");
    readBoolIfPresent(bBaseShipyardOk, top, "bBaseShipyardOk");
    readRealIfPresent(aggressiveRange, top, "aggressiveRange");
    readRealIfPresent(defensiveRange, top, "defensiveRange");
    // The group's presence alone grants the afterburner: an empty one leaves multiplier 1.5,
    // capacity 1 and recharge 5.
    if (XmlNode* afterburner = findChild(top, "afterburner"))
        parseAfterburner(afterburner);
    // Takes hangarText as well, which holds the id as written.
    readIdIfPresent(hangarID, hangarText, top, "hangarID");
    readRealIfPresent(gateCost, top, "gateCost");
    readIdIfPresent(engineSoundID, top, "engineSoundID");
}

void ShipDefinition::parseAfterburner(XmlNode* group)
{
    hasAfterburner = true;
    readRealIfPresent(afterburnerMultiplier, group, "multiplier");
    readIdIfPresent(afterburnerSoundID, group, "soundID");
    readRealIfPresent(afterburnerCapacity, group, "capacity");
    readRealIfPresent(afterburnerRecharge, group, "recharge");
}

// Used as a divisor by the constructor, so every result must stay above zero; a class without a
// case gets 600.
float defaultAutoRepairTime(int shipClass)
{
    switch (shipClass)
    {
    case 1: return 120.0f; // fighter
    case 2: return 300.0f; // corvette
    case 3: return 360.0f; // frigate
    case 4: return 360.0f; // capture
    case 5: return 240.0f; // transport
    case 6: return 480.0f; // destroyer
    case 7: return 540.0f; // cruiser
    case 8: return 600.0f; // carrier
    case 9: return 720.0f; // dreadnaught
    default: return 600.0f;
    }
}

// The numbers are ship class codes, as in defaultAutoRepairTime. Classes without a case, such as
// capture (4) and transport (5), get an empty list.
std::vector<int> defaultTargetPriorityList(int shipClass)
{
    // Small combat ships hunt their own size first; capital ships hunt capital ships and take
    // transports last. No list holds ore drones or capture ships.
    switch (shipClass)
    {
    case 1: return {1, 2, 3, 6, 8, 7, 9, kTargetAttackStation};
    case 2: return {2, 1, 3, 6, 8, 7, 9, kTargetAttackStation};
    case 3: return {3, 6, 8, 7, 9, 2, 1, kTargetAttackStation};
    case 6: return {6, 8, 7, 9, 3, kTargetAttackStation, 2, 1, 5};
    case 7: return {7, 8, 9, 6, kTargetAttackStation, 3, 2, 1, 5};
    case 8: return {8, 7, 6, 3, kTargetAttackStation, 2, 1, 5};
    case 9: return {9, 7, 8, kTargetAttackStation, 6, 3, 2, 1, 5};
    default: return {};
    }
}

// The two sources are never merged: once the group exists, the class default is not consulted.
// Words are converted in the order taken, one entry per word, with duplicates kept, so the order
// written sets the preference.
std::vector<int> readTargetPriorityList(XmlNode* top, int shipClass, const std::string& sourceFile)
{
    XmlNode* group = findChild(top, "targetPriorityList");
    if (!group)
        return defaultTargetPriorityList(shipClass);
    std::vector<int> list;
    for (const std::string& word : takeStringList(group, "targetClass"))
        list.push_back(convertKeyword(word, shipClassFromString, sourceFile, "targetClass"));
    return list;
}
