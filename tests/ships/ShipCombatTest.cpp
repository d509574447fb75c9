// Damage, repair, death and destruction of a ship; weapon queries and ranges; targeting; the objects
// that leave the world (a launched fighter dies with its carrier, and only then); bumps.
#include <functional>

#include "ShipFixture.h"
#include "ai/ShipAIManager.h"
#include "common/StringId.h"
#include "data/DefinitionManager.h"
#include "data/ShipDefinition.h"
#include "ships/GravityDrive.h"
#include "ships/ShipDocks.h"
#include "weapons/Hangar.h"
#include "weapons/Hardpoint.h"
#include "weapons/Turret.h"
#include "world/WorldManager.h"

using namespace shiptest;
using Ogre::Vector3;

class ShipCombatTest : public ShipFixture
{
protected:
    // Only takeDamage runs here, at the ship's own position. No update follows, so each test
    // decides for itself when the ship gets the chance to notice that it is dead.
    void hit(Ship* ship, float amount, PhysicalObject* attacker = nullptr)
    {
        ship->takeDamage(amount, attacker, ship->getPosition(), Ogre::Quaternion::IDENTITY, ship);
    }
};

TEST_F(ShipCombatTest, AHitPausesTheRepairTwentySecondsThenTheHullMends)
{
    Ship* ship = spawn("kvFighter");
    const float rate = ship->getRepairRate();
    ASSERT_GT(rate, 0.0f);
    const float dt = 0.5f;
    // The fighter starts at 220, so this hit and the one of 20 further down leave exactly 100 as
    // the base for the repair sums.
    hit(ship, 100.0f);
    EXPECT_FLOAT_EQ(ship->getAutoRepairTimer(), 20.0f);
    // Twenty updates of 0.5 s bring the timer from 20 to 10. It is still above zero, so the hull
    // does not mend before the second hit.
    run(ship, 10.0f, dt);
    hit(ship, 20.0f); // a second hit restarts the pause
    // 41 updates: forty take the timer from 20 to exactly 0, which works because 0.5 is exact in
    // binary, and the last takes it to -0.5. That update still mends nothing, so the health stays
    // at 100, and the first gain of rate * dt comes with the next one.
    run(ship, 20.5f, dt); // the timer counts down to 0, then once more below it
    EXPECT_FLOAT_EQ(ship->getHealth(), 100.0f);
    ship->update(dt);
    EXPECT_FLOAT_EQ(ship->getHealth(), 100.0f + rate * dt);
    ship->update(dt);
    EXPECT_FLOAT_EQ(ship->getHealth(), 100.0f + 2 * rate * dt);
}

TEST_F(ShipCombatTest, AShipAtFullHealthKeepsItsRepairTimer)
{
    Ship* ship = spawn("kvFighter");
    // An undamaged ship does not count down: after 180 frames the timer still holds its full 20 s
    // and the health has not gone above the maximum of 220.
    run(ship, 3.0f);
    EXPECT_FLOAT_EQ(ship->getAutoRepairTimer(), 20.0f);
    EXPECT_FLOAT_EQ(ship->getHealth(), 220.0f);
}

TEST_F(ShipCombatTest, NegativeHealthStartsTheDeathInTheUpdateAndTheDelayEndsIt)
{
    Ship* ship = spawn("kvFighter"); // death delay 0.5 s
    // 220 is the fighter's whole health, so this leaves exactly 0. The update that follows must
    // not start the death, because only health below zero does.
    hit(ship, 220.0f);
    ship->update(FRAME);
    EXPECT_FALSE(ship->isDead()) << "exactly 0 is alive";
    hit(ship, 1.0f);
    EXPECT_FALSE(ship->isDead()) << "the hit alone does not check for death";
    // This update finds the health at -1 and starts the death, but returns false because the delay
    // of 0.5 s still has to pass. A true result is what tells the caller that the ship is
    // finished.
    EXPECT_FALSE(ship->update(0.25f));
    EXPECT_TRUE(ship->isDead());
    EXPECT_TRUE(ship->isManeuveringDisabled());

    const float health = ship->getHealth();
    hit(ship, 50.0f);
    EXPECT_FLOAT_EQ(ship->getHealth(), health) << "a dead ship takes no damage";
    // The hit of 1 set the timer back to 20 while the ship still lived, and the one update since
    // then took 0.25 off. The hit of 50 on the dead ship must leave it at 19.75.
    EXPECT_FLOAT_EQ(ship->getAutoRepairTimer(), 20.0f - 0.25f) << "and its repair pause does not restart";

    EXPECT_FALSE(ship->update(0.25f)) << "the delay has not run out";
    EXPECT_TRUE(ship->update(0.25f));
    EXPECT_EQ(world->getMessage(2), "Alpha has been destroyed!");
}

TEST_F(ShipCombatTest, KillLightsEveryDamageEffectAndWaitsForTheDelay)
{
    Ship* ship = spawn("kvCarrier"); // two damage points, death delay 4 s
    ASSERT_EQ(ship->getDamageEffects().size(), 2u);
    // No update runs between this call and the checks below, so kill itself has to mark the ship
    // dead and light the effects, without any damage being dealt.
    ship->kill();
    EXPECT_TRUE(ship->isDead());
    for (const DamageEffect& effect : ship->getDamageEffects())
        EXPECT_TRUE(effect.lit);
    // 39 updates end at 3.9 s, short of the 4 s delay, and the two below reach 4.1 s. Staying a
    // step away from 4.0 on both sides keeps float rounding of the 0.1 steps from deciding the
    // result.
    EXPECT_FALSE(run(ship, 3.9f, 0.1f));
    EXPECT_EQ(world->getMessage(2), " ");
    EXPECT_TRUE(run(ship, 0.2f, 0.1f));
    EXPECT_EQ(world->getMessage(2), "Alpha has been destroyed!");
}

TEST_F(ShipCombatTest, AShipThatMustSurviveStopsAtATenthOfItsHealth)
{
    Ship* ship = spawn("kvFrigate");
    ship->setMustSurvive(true);
    hit(ship, 1.0e6f);
    // One second is well inside the 20 s repair pause, so the hull has not begun to mend. The
    // frigate has 1800 health, and a tenth of that is the 180 expected below.
    run(ship, 1.0f);
    EXPECT_FALSE(ship->isDead());
    EXPECT_FLOAT_EQ(ship->getHealth(), 180.0f);
}

TEST_F(ShipCombatTest, WeaponQueriesAndRanges)
{
    struct Case
    {
        const char* id;
        int primaryType;
        bool expectEngageFromPrimary;
        float engageRange; // < 0: the primary weapon's range
    };
    // The carrier has no primary weapon, and its engage range is measured by the fighter's cruise
    // speed instead: 40 * 90 = 3600. Reading the speed from the definition keeps the case right if
    // the fighter is retuned.
    const float fighterSpeed = DefinitionManager::getSingletonPtr()->getShip(hashString("kvFighter"))->cruiseSpeed;
    const Case cases[] = {
        {"kvFighter", WEAPON_PROJECTILE, true, -1.0f},
        {"kvCaptureShip", WEAPON_INSTANT, true, -1.0f},
        {"kvCarrier", WEAPON_NONE, false, 40.0f * fighterSpeed},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.id);
        // The three ships stay in the world together, so each gets a name of its own made from its
        // id.
        Ship* ship = spawn(c.id, std::string("Armed") + c.id);
        EXPECT_EQ(ship->getPrimaryWeaponType(), c.primaryType);
        const float expected = c.engageRange < 0.0f ? ship->getPrimaryWeaponRange() : c.engageRange;
        // Guards the comparisons that follow. If the weapon range were 0, an engage range of 0
        // would match it and the test would pass without having checked anything.
        EXPECT_GT(expected, 0.0f);
        EXPECT_FLOAT_EQ(ship->getEngageRange(), expected);
        EXPECT_FLOAT_EQ(ship->getEngageRangeOrDefault(), expected);
        // The tolerance is the primary weapon's if there is one, otherwise the secondary's, which
        // is the carrier's case. A ship added to the table needs at least one of the two, or this
        // line dereferences null.
        EXPECT_FLOAT_EQ(ship->getAimTolerance(),
                        ship->getPrimaryWeapon() ? ship->getPrimaryWeapon()->getAimTolerance()
                                                 : ship->getSecondaryWeapon()->getAimTolerance());
    }

    // A bare test ship rather than a shipped one, placed 3000 units away from the armed ships.
    Ship* unarmed = makeShip(Vector3(0, 3000, 0));
    EXPECT_FALSE(unarmed->hasWeapons());
    EXPECT_EQ(unarmed->getPrimaryWeaponType(), WEAPON_NONE);
    EXPECT_FLOAT_EQ(unarmed->getEngageRange(), 0.0f);
    // Without weapons the plain query reports 0, and only this variant falls back to 200, so
    // callers that need a usable distance have to ask for it here.
    EXPECT_FLOAT_EQ(unarmed->getEngageRangeOrDefault(), 200.0f);
    EXPECT_FLOAT_EQ(unarmed->getAimTolerance(), 0.0f);
    EXPECT_EQ(unarmed->getPrimaryWeapon(), nullptr);
}

TEST_F(ShipCombatTest, TurretRangePrefersTheOffensiveTurrets)
{
    Ship* carrier = spawn("kvCarrier"); // auto turrets: point defence and defence only
    // Zero stands for no turret seen yet, so the first one sets the value whatever its range, and
    // later ones only lower it. The result is the shortest range among the automatic turrets.
    float defensive = 0.0f;
    for (Turret* turret : carrier->getAutoTurrets())
        if (defensive == 0.0f || turret->getRange() < defensive)
            defensive = turret->getRange();
    EXPECT_FLOAT_EQ(carrier->getTurretRange(), defensive);

    // One offensive turret is enough to change the rule: the range is now taken from it, and the
    // four defensive turrets no longer count.
    carrier->addTurret(hashString("kvMissileTurret"), 0, Vector3(0, 20, 0), -5.0f, TURRET_ROLE_OFFENSE, 0, true);
    ASSERT_EQ(carrier->getAutoTurrets().size(), 5u);
    // The number in the name is the turret's place in the automatic list. The carrier already has
    // 0 to 3, so the new one is appended as 4, which is also why back() finds it.
    EXPECT_EQ(carrier->getAutoTurrets().back()->getName(), "Alphata4");
    EXPECT_FLOAT_EQ(carrier->getTurretRange(), carrier->getAutoTurrets().back()->getRange());
}

TEST_F(ShipCombatTest, TargetingRules)
{
    Ship* ship = spawn("kvCarrier");
    Ship* enemy = spawn("kvFrigate", "Enemy", "pirates", Vector3(0, 0, -1000));
    EXPECT_EQ(ship->getTargetName(), "NONE");
    ship->setTarget(ship);
    EXPECT_FALSE(ship->hasTarget()) << "never itself";

    ship->setTarget(enemy);
    EXPECT_TRUE(ship->hasTarget());
    EXPECT_EQ(ship->getTargetName(), "Enemy");
    // The carrier stands at the origin and the frigate at z = -1000, so the distance is known as
    // soon as the target is set, without an update.
    EXPECT_FLOAT_EQ(ship->getTargetDistance(), 1000.0f);
    Turret* secondary = ship->getSecondaryGroup().turrets.at(0);
    EXPECT_EQ(secondary->getTarget(), enemy) << "every secondary turret takes the target";

    // The distance is a stored value. Moving the enemy out to 2000 and setting it again must not
    // refresh it, so 1000 remains.
    enemy->setPosition(Vector3(0, 0, -2000));
    ship->setTarget(enemy);
    EXPECT_FLOAT_EQ(ship->getTargetDistance(), 1000.0f) << "the same target again changes nothing";

    ship->clearTarget();
    EXPECT_FALSE(ship->hasTarget());
    EXPECT_EQ(ship->getTarget(), nullptr);
    EXPECT_FLOAT_EQ(ship->getTargetDistance(), 0.0f);
    EXPECT_EQ(secondary->getTarget(), nullptr);

    // The target has to be set again first, otherwise the null call would have nothing to clear
    // and the check would prove nothing.
    ship->setTarget(enemy);
    ship->setTarget(nullptr);
    EXPECT_FALSE(ship->hasTarget()) << "null clears";
}

TEST_F(ShipCombatTest, ALaunchedFighterDiesWhenItsCarrierLeavesTheWorldOnly)
{
    struct Case
    {
        const char* name;
        std::function<void(WorldManager*, PhysicalObject*)> happen;
        bool fighterDies;
    };
    // The first two events leave the carrier's object in existence, so the fighter keeps living
    // and keeps its parent. Only destroyObject, the last row, takes the fighter with it.
    const Case cases[] = {
        {"carrier changes faction",
         [](WorldManager* w, PhysicalObject* c) { w->setObjectFactionById(c, hashString("pirates")); }, false},
        {"carrier enters a gate", [](WorldManager* w, PhysicalObject* c) { w->forgetObject(c); }, false},
        {"carrier leaves the world", [](WorldManager* w, PhysicalObject* c) { w->destroyObject(c, true, true); },
         true},
    };
    int n = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string tag = std::to_string(n++);
        // n has already gone up in the line above, so the pairs sit at y = 3000, 6000 and 9000,
        // far from what earlier cases left in the world.
        Ship* carrier = spawn("kvCarrier", "Carrier" + tag, "player", Vector3(0, 3000.0f * n, 0));
        Ship* fighter = spawn("kvFighter", "Fighter" + tag, "player", Vector3(0, 3000.0f * n, -400));
        fighter->setParentHangar(carrier);
        c.happen(world, carrier);
        EXPECT_EQ(fighter->isDead(), c.fighterDies);
        // The conditional matters here: in the case that destroys the carrier "NONE" is chosen and
        // the carrier pointer is not read again.
        EXPECT_EQ(fighter->getParentHangarName(), c.fighterDies ? "NONE" : carrier->getName());
    }
}

TEST_F(ShipCombatTest, ARemovedObjectIsForgottenByTargetAndTurretsAndAFighterLeavesItsBay)
{
    Ship* carrier = spawn("kvCarrier");
    Ship* enemy = spawn("kvFrigate", "Enemy", "pirates", Vector3(0, 0, -1000));
    Ship* fighter = spawn("kvFighter", "Wing", "player", Vector3(0, 0, 400));
    carrier->setTarget(enemy);
    // This ties the fighter to the carrier but does not enter it in the hangar's list, so the
    // forgetFighter call below must cope with a fighter it does not know.
    fighter->setParentHangar(carrier);
    carrier->getHangar()->forgetFighter(fighter); // nothing listed: nothing happens
    world->destroyObject(enemy, true, true);
    EXPECT_FALSE(carrier->hasTarget());
    for (Turret* turret : carrier->getAllTurrets())
        EXPECT_EQ(turret->getTarget(), nullptr);
    // Calls the handler directly with the ship as the removed object. It has to ignore that case
    // and leave itself alive.
    carrier->onObjectRemoved(carrier);
    EXPECT_FALSE(carrier->isDead()) << "its own removal is not the ship's business";
    world->destroyObject(fighter, true, true);
    EXPECT_TRUE(carrier->getHangar()->getFighters().empty());
}

TEST_F(ShipCombatTest, RepeatedBumpsBackOffFromStationsAlwaysAndFromShipsUnlessMuchBigger)
{
    struct Case
    {
        const char* name;
        int objectType;
        float edge; // the bumped object's box; the ship's box is 23 (volume 12167)
        bool backsOff;
    };
    // Against ships, the bumping ship backs off when its own volume is at most 1.15 times the
    // other's. With 12167 for the ship, 12245 is enough and 10650 is not. Stations and asteroid
    // bases make it back off whatever their size, here a box of 2 with a volume of 8.
    const Case cases[] = {
        {"station", OBJECT_STATION, 2.0f, true},
        {"asteroid base", OBJECT_ASTEROID_BASE, 2.0f, true},
        {"ship of the same size", OBJECT_SHIP, 23.0f, true},
        {"ship just within 1/1.15 of the volume", OBJECT_SHIP, 22.0f, true}, // 10648 * 1.15 = 12245
        {"ship just beyond it", OBJECT_SHIP, 21.0f, false},                   // 9261 * 1.15 = 10650
        {"asteroid far smaller", OBJECT_ASTEROID, 5.0f, false},
    };
    int n = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Each pair gets a level of its own, 1000 apart, so the objects of earlier cases do not
        // come near the next one.
        const float y = 1000.0f * ++n;
        Ship* ship = makeShip(Vector3(0, y, 0), 23.0f);
        PhysicalObject* other = makeObject(c.objectType, Vector3(0, y, -100), c.edge);
        ship->onBump(other);
        // The AI is not stepped after the bump. holdsOrder looks at the running order and at the
        // waiting ones, so the order is found wherever it was put.
        EXPECT_EQ(holdsOrder(ship, AI_NODE_MOVE_AWAY_FROM_OBJECT), c.backsOff);
    }
}

TEST_F(ShipCombatTest, ATargetedShipDocksOnContactAndComesBackOutWhenTheCarrierDies)
{
    Ship* grappler = spawn("kvCaptureShip", "Grappler"); // one ship dock: drones, fighters, corvettes
    Ship* frigate = spawn("kvFrigate", "Stray", "pirates", Vector3(0, 0, -300));
    Ship* fighter = spawn("kvFighter", "Prize", "pirates", Vector3(0, 0, -150));
    ASSERT_EQ(grappler->getShipDocks().size(), 1u);

    // The fighter would fit the dock, but the grappler has no target yet, so contact alone must
    // not take it in.
    grappler->onCollision(fighter);
    EXPECT_FALSE(fighter->isRemoveNow()) << "only the target docks";
    grappler->setTarget(frigate);
    grappler->onCollision(frigate);
    EXPECT_FALSE(frigate->isRemoveNow()) << "a frigate does not fit the dock";
    grappler->setTarget(fighter);
    grappler->onCollision(fighter);
    EXPECT_TRUE(fighter->isRemoveNow());
    EXPECT_FALSE(grappler->getShipDocks()[0]->isFree());
    EXPECT_EQ(events.pickUps, std::vector<std::string>{"7 Prize Grappler"});

    // The world owned the fighter, so its old pointer must not be used after this update. The test
    // looks the ship up by name from here on.
    world->update(FRAME); // the docked fighter leaves the world
    ASSERT_EQ(world->findObjectByName("Prize"), nullptr);
    // The carried ship is released inside this call, as no update runs before the lookup below.
    grappler->kill();
    Ship* released = dynamic_cast<Ship*>(world->findObjectByName("Prize"));
    ASSERT_NE(released, nullptr) << "the carried ship comes back under its own name";
    EXPECT_TRUE(released->getShipDocks().empty());
    EXPECT_TRUE(grappler->getShipDocks()[0]->isFree());
    // The prize was spawned for the pirates and comes back in the faction of the ship that carried
    // it.
    EXPECT_EQ(released->getFaction(), grappler->getFaction());
    EXPECT_TRUE(released->isAIActive());
    EXPECT_TRUE(released->getAIManager()->hasOrderOnObject(grappler));
}

// Only the first free ship dock used to be tried, so a ship it does not list stayed outside while a
// later dock that takes it stood empty.
TEST_F(ShipCombatTest, AShipDocksIntoAnyFreeDockThatTakesIt)
{
    ShipDefinition* record = shipDefinition(40.0f);
    DockEntry drones;
    drones.dockType = 2; // ship dock
    drones.position = Vector3(0, 0, -10);
    drones.objectIDs = {hashString("kvOreDrone")};
    // Copying keeps the dock type, so the two docks differ only in their position and in the ship
    // they accept.
    DockEntry fighters = drones;
    fighters.position = Vector3(0, 0, 10);
    fighters.objectIDs = {hashString("kvFighter")};
    record->docks = {drones, fighters};
    auto* holder = new Ship(world, "Holder", "", record, false, Ogre::Quaternion::IDENTITY, Vector3::ZERO, 0);
    objects.emplace_back(holder);
    // The cases below index the docks in the order of the definition: 0 takes drones, 1 takes
    // fighters.
    ASSERT_EQ(holder->getShipDocks().size(), 2u);

    struct Case
    {
        const char* shipID;
        bool docks;
        bool droneDockFree, fighterDockFree; // afterwards
    };
    // The cases share one holder, so their order matters. The first fighter passes over the drone
    // dock and fills dock 1, the second finds dock 1 taken and dock 0 closed to it, and the drone
    // then fills dock 0.
    const Case cases[] = {{"kvFighter", true, true, false},
                          {"kvFighter", false, true, false}, // its only dock is taken
                          {"kvOreDrone", true, false, false}};
    int index = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(index);
        Ship* ship = spawn(c.shipID, "Guest" + std::to_string(index++), "player", Vector3(0, 0, -100));
        holder->setTarget(ship);
        holder->onCollision(ship);
        EXPECT_EQ(ship->isRemoveNow(), c.docks);
        EXPECT_EQ(holder->getShipDocks()[0]->isFree(), c.droneDockFree);
        EXPECT_EQ(holder->getShipDocks()[1]->isFree(), c.fighterDockFree);
        if (c.droneDockFree)
        {
            EXPECT_EQ(holder->getShipDocks()[0]->getShipDefinition(), nullptr) << "a refused ship leaves no trace";
        }
    }
}

TEST_F(ShipCombatTest, ThePlayersAimLeadsAMovingTargetByTheShotsFlightTime)
{
    Ship* fighter = spawn("kvFighter");
    Ship* target = spawn("kvFrigate", "Target", "pirates", Vector3(0, 0, -800));
    fighter->setPlayerShip(true);
    target->setLinearVelocity(30, 0, 0);
    fighter->setTarget(target);
    fighter->update(FRAME);
    const float speed = fighter->getPrimaryWeapon()->getProjectileSpeed();
    ASSERT_GT(speed, 0.0f);
    // The lead time is the distance divided by the shot's speed, plus one frame. The distance is
    // read after the update, so it is the one the ship holds for this frame.
    const float lead = fighter->getTargetDistance() / speed + FRAME;
    // Only the relative motion counts: the target's velocity moves the point ahead and the
    // shooter's own velocity is taken off. With the shooter at rest and a lead of 0.5 s, 30 units
    // a second shift the point by 15.
    const Vector3 expected = target->getPosition() + target->getLinearVelocity() * lead -
                             fighter->getLinearVelocity() * lead;
    EXPECT_TRUE(fighter->getAimPoint().positionEquals(expected, 0.01f))
        << fighter->getAimPoint() << " vs " << expected;
    EXPECT_GT(fighter->getAimPoint().x, 1.0f) << "ahead of a target moving right";
}

TEST_F(ShipCombatTest, FightersTheCarrierLaunchesAreItsAndDieWithIt)
{
    Ship* carrier = spawn("kvCarrier", "Mother");
    carrier->launchAllFighters();
    // Launching takes time, so the whole world is stepped, for at most 600 frames or 10 s. The
    // loop stops as soon as the hangar lists its first fighter.
    for (int frame = 0; frame < 600 && carrier->getHangar()->getFighters().empty(); ++frame)
        world->update(FRAME);
    // Taken as a copy, because the hangar goes when the carrier is destroyed and the list is still
    // needed afterwards.
    const std::vector<PhysicalObject*> fighters = carrier->getHangar()->getFighters();
    ASSERT_FALSE(fighters.empty());
    for (PhysicalObject* fighter : fighters)
        EXPECT_EQ(static_cast<Ship*>(fighter)->getParentHangar(), carrier);
    world->destroyObject(carrier, true, true);
    // Checked before the world updates again, so the destroy call itself must have marked the
    // fighters dead.
    for (PhysicalObject* fighter : fighters)
        EXPECT_TRUE(fighter->isDead()) << fighter->getName();
}

TEST_F(ShipCombatTest, AGravityHopThatLeavesTheWorldIsNoLongerTheDrivesDestination)
{
    Ship* ship = spawn("kvCorvette");
    // Hops straight ahead, as the drive needs them: one within reach, the next one, one beyond.
    PhysicalObject* hop = nullptr;
    // The first entry spells out the pair type and the braces after it take that type over.
    for (const auto& [name, z] : {std::pair<const char*, float>{"Near", -200.0f}, {"Next", -6000.0f}, {"Far", -12000.0f}})
    {
        PhysicalObject* rock = world->spawnAsteroid(name, name, hashString("asteroidLarge"), Ogre::Quaternion::IDENTITY,
                                                    Vector3(0, 0, z));
        ASSERT_NE(rock, nullptr);
        rock->setGravityHop(true);
        // Comparing floats exactly works here because z is the unchanged literal from the list.
        if (z == -6000.0f)
            hop = rock;
    }
    GravityDrive* drive = ship->getGravityDrive();
    ASSERT_TRUE(drive->engage(hop));
    // Neither the ship nor the world is updated after this, so the drive must drop its hop on the
    // removal itself and not at its next step.
    world->destroyObject(hop, true, true);
    EXPECT_FALSE(drive->isActive());
    EXPECT_EQ(drive->getHop(), nullptr);
}
