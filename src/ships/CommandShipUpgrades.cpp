/*
 * Defines the eight concrete upgrades and what a level of each does to the ship. The constructors
 * fill in the inherited fields; an applyLevel override changes the ship first and then calls
 * CommandShipUpgrade::applyLevel, which sets the costs and raises the level. The six turret and
 * launcher upgrades only pass data to TurretUpgrade, which does the mounting. No override checks
 * maxLevel or payment, so the caller must have settled both.
 */
#include "ships/CommandShipUpgrades.h"

#include "common/Log.h"
#include "common/StringId.h"
#include "data/DefinitionManager.h"
#include "ships/Ship.h"

namespace {

// Values for the int fields of UpgradeTurret, handed to Ship::addTurret unchanged.
constexpr int TOP = 0, BOTTOM = 1, RIGHT = 2, LEFT = 3;
constexpr int POINT_DEFENSE = 0, OFFENSE = 3;
constexpr int AUTO_FIRE = 0, PRIMARY_FIRE = 1, SECONDARY_FIRE = 2;

} // namespace

TurretUpgrade::TurretUpgrade(Ship* ship, const std::string& templateName, std::vector<UpgradeTurret> turrets,
                             bool bUpdateRangesAfter)
    : Passive(ship), templateName(templateName), turrets(std::move(turrets)), bUpdateRangesAfter(bUpdateRangesAfter)
{
    category = UPGRADE_CATEGORY_WEAPONS;
    maxLevel = 1;
}

// Looks the template up by the hash of its name; with no DefinitionManager the template counts as
// missing too.
std::string TurretUpgrade::missingTemplate() const
{
    const DefinitionManager* definitions = DefinitionManager::getSingletonPtr();
    if (definitions && definitions->getTurret(hashString(templateName)))
        return std::string();
    return templateName;
}

// A missing template or a null ship mounts nothing, yet the level still rises and the upgrade
// counts as bought.
void TurretUpgrade::applyLevel()
{
    const std::string missing = missingTemplate();
    if (!missing.empty())
        logMessage("CommandShipUpgrade: \"" + name + "\" mounts nothing: no turret template \"" + missing + "\"");
    else if (ship)
    {
        const int turretID = hashString(templateName);
        for (size_t i = 0; i < turrets.size(); ++i)
        {
            const UpgradeTurret& t = turrets[i];
            // The last argument is true only for the final turret: a pair passes false for i = 0
            // and true for i = 1.
            ship->addTurret(turretID, t.turretOrientation, t.position, t.pitchLower, t.turretRole, t.weaponFire,
                            i + 1 == turrets.size());
        }
        if (bUpdateRangesAfter)
            ship->updateRanges();
    }
    CommandShipUpgrade::applyLevel();
}

// The two guns mirror each other across x = 0. The id must stay unique among the eight and stable,
// because save writes it with the type, which is the same for all of them.
UpperGuns::UpperGuns(Ship* ship)
    : TurretUpgrade(ship, "talvekTurret",
                    {{TOP, Ogre::Vector3(4.18f, 6.28f, -16.0f), -5.0f, OFFENSE, PRIMARY_FIRE},
                     {TOP, Ogre::Vector3(-4.18f, 6.28f, -16.0f), -5.0f, OFFENSE, PRIMARY_FIRE}},
                    true)
{
    id = 1;
    name = "Upper turrets";
    description = "Repairs upper offensive turrets.";
}

LowerGuns::LowerGuns(Ship* ship)
    : TurretUpgrade(ship, "talvekTurret",
                    {{BOTTOM, Ogre::Vector3(6.91f, -4.6f, -0.73f), -5.0f, OFFENSE, PRIMARY_FIRE},
                     {BOTTOM, Ogre::Vector3(-6.91f, -4.6f, -0.73f), -5.0f, OFFENSE, PRIMARY_FIRE}},
                    true)
{
    id = 2;
    name = "Lower turrets";
    description = "Repairs lower offensive turrets.";
}

SideGuns::SideGuns(Ship* ship)
    : TurretUpgrade(ship, "quorrinTurret",
                    {{RIGHT, Ogre::Vector3(12.62f, 0.86f, -12.31f), -5.0f, POINT_DEFENSE, AUTO_FIRE},
                     {LEFT, Ogre::Vector3(-12.62f, 0.86f, -12.31f), -5.0f, POINT_DEFENSE, AUTO_FIRE}},
                    false)
{
    id = 3;
    name = "Side turrets";
    description = "Repairs side point defense turrets.";
}

BottomTurret::BottomTurret(Ship* ship)
    : TurretUpgrade(ship, "quorrinTurret",
                    {{BOTTOM, Ogre::Vector3(0.0f, -2.82f, 24.36f), -5.0f, POINT_DEFENSE, AUTO_FIRE}}, false)
{
    id = 4;
    name = "Bottom turret";
    description = "Repairs bottom rear point defense turret.";
}

// Both launcher upgrades pass a zero position and TOP, so the template is what tells right from
// left.
RightMissileTubes::RightMissileTubes(Ship* ship)
    : TurretUpgrade(ship, "voreverMTR", {{TOP, Ogre::Vector3::ZERO, 0.0f, OFFENSE, SECONDARY_FIRE}}, false)
{
    id = 5;
    name = "Right Missile Launchers";
    description = "Repairs missile launchers.";
}

LeftMissileTubes::LeftMissileTubes(Ship* ship)
    : TurretUpgrade(ship, "voreverMTL", {{TOP, Ogre::Vector3::ZERO, 0.0f, OFFENSE, SECONDARY_FIRE}}, false)
{
    id = 6;
    name = "Left Missile Launchers";
    description = "Repairs missile launchers.";
}

SpeedUpgrade::SpeedUpgrade(Ship* ship) : Passive(ship)
{
    id = 7;
    category = UPGRADE_CATEGORY_PROPULSION;
    maxLevel = 5;
    levelAmount = 0.5f;
    name = "Thrust Power";
    description = "Repairs and optimizes engines to increase their thrust potential.";
    effectText = "Increases cruise speed by " + formatReal(levelAmount) + " per level.";
}

// Adds a fixed step to the current maximum speed: five levels give 5 x 0.5 = 2.5 in total.
void SpeedUpgrade::applyLevel()
{
    if (ship)
        ship->setMaxSpeed(ship->getMaxSpeed() + levelAmount);
    CommandShipUpgrade::applyLevel();
}

AutoRepairUpgrade::AutoRepairUpgrade(Ship* ship) : Passive(ship)
{
    id = 8;
    category = UPGRADE_CATEGORY_ENGINEERING;
    maxLevel = 5;
    levelAmount = 0.1f;
    name = "Auto-repair";
    description = "Repairs and optimizes ship autorepair systems, such as damage control and tracking stations, "
                  "repair bots and other related systems.";
    effectText = "Increases repair rate by " + formatReal(levelAmount * 100.0f) + "% per level.";
}

// Multiplies the current rate, so levels compound: a rate of 1 becomes 1.1, then 1.21, and about
// 1.61 after five.
void AutoRepairUpgrade::applyLevel()
{
    if (ship)
        ship->setRepairRate(ship->getRepairRate() * (1.0f + levelAmount));
    CommandShipUpgrade::applyLevel();
}
