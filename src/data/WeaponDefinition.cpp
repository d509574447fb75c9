/*
 * Reads the weapon records from XML in layers. Each concrete constructor passes its kind's code to
 * the base, then reads the identity, the firing fields common to the four kinds, and lastly its
 * own fields if it has them. The order matters for instant weapons, whose visible time is derived
 * from the re-fire rate read in the layer before. Mostly an absent element leaves the field's
 * default, while a few values are checked or derived after reading.
 */
#include "data/WeaponDefinition.h"

#include "common/KeywordTables.h"
#include "common/Log.h"
#include "common/StringId.h"

namespace
{
constexpr int kProjectileWeapon = 0;
constexpr int kInstantWeapon = 1;
constexpr int kMissileLauncher = 2;
constexpr int kBeamWeapon = 3;
} // namespace

WeaponBase::WeaponBase(int weaponType, const std::string& sourceFile)
    : weaponType(weaponType), sourceFile(sourceFile)
{
}

void WeaponBase::parseWeaponIdentity(XmlNode* top)
{
    name = "NONE";
    ammunitionID = 0;
    readStringIfPresent(name, top, "name");
    readStringIfPresent(meshName, top, "meshName");
    readStringIfPresent(materialName, top, "materialName");
    readStringIfPresent(weaponID, top, "weaponID");
    // Computed even when the element is absent, so id matches whatever text weaponID holds at this
    // point.
    id = hashString(weaponID);
    readStringIfPresent(ammunitionText, top, "ammunitionID");
    // Also without the element: the hash of the empty text, which names no ammunition.
    ammunitionID = hashString(ammunitionText);
}

WeaponDefinition::WeaponDefinition(int weaponType, const std::string& sourceFile)
    : WeaponBase(weaponType, sourceFile)
{
}

void WeaponDefinition::parseWeaponFiring(XmlNode* top)
{
    readIdIfPresent(fireSoundID, top, "fireSoundID");
    readStringIfPresent(muzzleFlash, top, "muzzleFlash");
    readRealIfPresent(reFireRate, top, "reFireRate");
    readRealIfPresent(capacity, top, "capacity");
    readRealIfPresent(reloadTime, top, "reloadTime");
    readRealIfPresent(parentPush, top, "parentPush");
    // Reset before the group is looked up, so a weapon without a "recoil" group ends with recoil
    // off and a recoilTime of 0.05.
    bRecoil = false;
    recoilParentType = 0;
    recoilZ = 0.0f;
    recoilTime = 0.05f;
    if (XmlNode* recoil = findChild(top, "recoil"))
        parseRecoil(recoil);
}

void WeaponDefinition::parseRecoil(XmlNode* group)
{
    // Recoil needs both a distance and a bone to move; either alone is stored but does nothing.
    bRecoil = true;
    // The result of each read tells whether the element was there. A group with a recoilZ of 0.5
    // but no recoilBone keeps the 0.5 and still ends with bRecoil false.
    if (!readRealIfPresent(recoilZ, group, "recoilZ"))
        bRecoil = false;
    if (!readStringIfPresent(recoilBone, group, "recoilBone"))
        bRecoil = false;
    readKeywordChild(recoilParentType, group, "recoilParentType", recoilTypeFromString, sourceFile);
    readStringIfPresent(muzzleBoneName, group, "muzzleBoneName");
    readRealIfPresent(recoilTime, group, "recoilTime");
}

ProjectileWeaponDefinition::ProjectileWeaponDefinition(XmlNode* top, const std::string& sourceFile)
    : WeaponDefinition(kProjectileWeapon, sourceFile)
{
    parseWeaponIdentity(top);
    parseWeaponFiring(top);
    parseProjectileWeapon(top);
}

void ProjectileWeaponDefinition::parseProjectileWeapon(XmlNode* top)
{
    readBoolIfPresent(bAddRandom, top, "bAddRandom");
    readKeywordChild(projectileWeaponType, top, "projectileWeaponType", projectileWeaponTypeFromString,
                     sourceFile);
    readIntIfPresent(roundsPerShot, top, "roundsPerShot");
    readIntIfPresent(scatterYaw, top, "scatterYaw");
    readIntIfPresent(scatterPitch, top, "scatterPitch");
    // Done after both reads, so it covers values from the file; the default of 1 passes without a
    // warning.
    keepScatterPositive(scatterYaw, "scatterYaw");
    keepScatterPositive(scatterPitch, "scatterPitch");
}

// Corrects the caller's field in place through the reference: 0 or -3 becomes 1 with a warning
// that names the element, while 1 and above are left alone.
void ProjectileWeaponDefinition::keepScatterPositive(int& halfWidth, const char* name) const
{
    // The scatter is drawn at random within the half-width, which needs at least one step.
    if (halfWidth >= 1)
        return;
    logDataWarning(sourceFile, std::string("\"") + name + "\" is " + std::to_string(halfWidth) +
                                   "; a scatter needs at least 1, using 1");
    halfWidth = 1;
}

// Needs no step of its own, because the missile is named by ammunitionID, which is read with the
// identity.
MissileLauncherDefinition::MissileLauncherDefinition(XmlNode* top, const std::string& sourceFile)
    : WeaponDefinition(kMissileLauncher, sourceFile)
{
    parseWeaponIdentity(top);
    parseWeaponFiring(top);
}

InstantWeaponDefinition::InstantWeaponDefinition(XmlNode* top, const std::string& sourceFile)
    : WeaponDefinition(kInstantWeapon, sourceFile)
{
    parseWeaponIdentity(top);
    parseWeaponFiring(top);
    parseInstantWeapon(top);
}

void InstantWeaponDefinition::parseInstantWeapon(XmlNode* top)
{
    damage = 1.0f;
    range = 400.0f;
    instantType = 0;
    // Relies on parseWeaponFiring having run already: a reFireRate of 0.4 gives 0.2 seconds here.
    visualTimer = reFireRate * 0.5f;
    baseScale = 0.1f;
    bChargeGun = false;
    weaponPush = 0.0f;
    readKeywordChild(instantType, top, "instantType", instantTypeFromString, sourceFile);
    readIdIfPresent(explosionID, top, "explosionID");
    readStringIfPresent(chargeParticleName, top, "chargeParticleName");
    readRealIfPresent(damage, top, "damage");
    readRealIfPresent(range, top, "range");
    // A value from the file replaces the derived default. The check further down cuts it back once
    // it exceeds the whole re-fire interval: with a capacity of 5 and a reFireRate of 0.4, a value
    // of 0.5 becomes 0.2. Charge guns are exempt, so bChargeGun has to be read before that check.
    readRealIfPresent(visualTimer, top, "visualTimer");
    readRealIfPresent(baseScale, top, "baseScale");
    readBoolIfPresent(bChargeGun, top, "bChargeGun");
    // A gun with a magazine of several shots never shows a shot longer than half its re-fire interval,
    // or the shots of one burst would blur into one.
    if (capacity > 1.0f && reFireRate < visualTimer && !bChargeGun)
        visualTimer = reFireRate * 0.5f;
    readRealIfPresent(weaponPush, top, "weaponPush");
}

BeamWeaponDefinition::BeamWeaponDefinition(XmlNode* top, const std::string& sourceFile)
    : WeaponDefinition(kBeamWeapon, sourceFile)
{
    parseWeaponIdentity(top);
    parseWeaponFiring(top);
    parseBeamWeapon(top);
}

// Nothing here is derived from another field, so the reads can stand in whatever order; a beam
// without a "range" element keeps 80.
void BeamWeaponDefinition::parseBeamWeapon(XmlNode* top)
{
    readKeywordChild(beamType, top, "beamType", beamTypeFromString, sourceFile);
    readStringIfPresent(fireParticleName, top, "fireParticleName");
    readStringIfPresent(hitParticleName, top, "hitParticleName");
    readIdIfPresent(hitSoundID, top, "hitSoundID");
    readRealIfPresent(damage, top, "damage");
    readRealIfPresent(weaponPush, top, "weaponPush");
    readRealIfPresent(range, top, "range");
    readRealIfPresent(baseScale, top, "baseScale");
    readRealIfPresent(oscilateRange, top, "oscilateRange");
    readRealIfPresent(oscilateAmount, top, "oscilateAmount");
}
