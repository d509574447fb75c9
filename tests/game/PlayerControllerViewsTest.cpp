// Views, turret groups, ship changes, the loss of the ship and the defeat screen.
#include <CEGUI/CEGUI.h>

#include "PlayerControllerFixture.h"
#include "common/GuiFunctions.h"
#include "common/StringId.h"
#include "game/ShipHud.h"
#include "ships/Ship.h"
#include "weapons/Turret.h"
#include "world/Gate.h"
#include "world/WorldManager.h"

using namespace playertest;
using Ogre::Vector3;

class PlayerViewsTest : public PlayerControllerFixture
{
protected:
    void press(OIS::KeyCode key)
    {
        keys.hold(key);
        controller->keyPressed(keys);
        keys.release(key);
    }
};

TEST_F(PlayerViewsTest, CommandViewCyclesRoleGroupsOnAPointDefenceOnlyShip)
{
    Ship* transport = spawn("Hauler", "kvTransport", "player", Vector3::ZERO);
    PlayerController& player = makeController(true);
    const std::vector<Turret*> turrets = transport->getTurretsWithMesh();
    ASSERT_EQ(turrets.size(), 1u);
    ASSERT_EQ(turrets[0]->getRole(), TURRET_ROLE_POINT_DEFENSE);
    const int initialMode = turrets[0]->getMode();

    // All turrets, the point-defence group (the other roles have none), nothing, all turrets again.
    const size_t sizes[] = {1, 1, 0, 1};
    for (size_t press = 0; press < 4; ++press)
    {
        SCOPED_TRACE(press);
        this->press(OIS::KC_F5);
        EXPECT_EQ(player.getTurretGroup().size(), sizes[press]);
        EXPECT_EQ(player.getHud()->getAimMode(), 2);
        if (sizes[press])
        {
            EXPECT_EQ(turrets[0]->getMode(), TURRET_MODE_MANUAL);
        }
    }
    EXPECT_EQ(player.getMouseMode(), SHIP_MOUSE_TURRET_ORBIT);

    // Back in the cockpit the turret-orbit pointer must not linger: the crew is off, so MANEUVER.
    press(OIS::KC_F1);
    EXPECT_EQ(player.getHud()->getAimMode(), 0);
    EXPECT_TRUE(player.getTurretGroup().empty());
    EXPECT_EQ(turrets[0]->getMode(), initialMode) << "the turret left behind is back in its own mode";
    EXPECT_EQ(player.getTurretRoleFilter(), 4);
    EXPECT_EQ(player.getMouseMode(), SHIP_MOUSE_MANEUVER);
}

TEST_F(PlayerViewsTest, AShipLeftFromTheTurretViewKeepsItsCrew)
{
    Ship* hauler = spawn("Hauler", "kvTransport", "player", Vector3::ZERO);
    Ship* next = spawn("Next", "kvFighter", "player", Vector3(100, 0, 0));
    PlayerController& player = makeController(true);
    press(OIS::KC_F4);
    ASSERT_NE(player.getTurret(), nullptr);
    ASSERT_TRUE(player.turretCrewOffWhenLeave);

    press(OIS::KC_V);
    EXPECT_EQ(player.getShip(), next);
    EXPECT_EQ(player.getTurret(), nullptr);
    EXPECT_TRUE(hauler->isAIActive()) << "leaving the turret must not take the crew off the ship left behind";
}

// F4 mans each turret in turn; after the last it comes back to the first, and the one left behind is
// handed back to its crew.
TEST_F(PlayerViewsTest, TurretViewCyclesThroughTheTurretsAndWrapsBackToTheFirst)
{
    Ship* destroyer = spawn("Warden", "kvDestroyer", "player", Vector3::ZERO);
    PlayerController& player = makeController(true);
    const std::vector<Turret*> turrets = destroyer->getTurretsWithMesh();
    ASSERT_GE(turrets.size(), 3u);
    for (size_t press = 0; press <= turrets.size(); ++press)
    {
        SCOPED_TRACE(press);
        this->press(OIS::KC_F4);
        Turret* manned = turrets[press % turrets.size()];
        EXPECT_EQ(player.getTurret(), manned);
        for (Turret* turret : turrets)
            EXPECT_EQ(turret->getMode() == TURRET_MODE_MANUAL, turret == manned);
    }
}

TEST_F(PlayerViewsTest, TurretViewOnAShipWithoutTurretsSaysSoPlainly)
{
    spawn("Dart", "kvFighter", "player", Vector3::ZERO);
    PlayerController& player = makeController(true);
    press(OIS::KC_F4);
    EXPECT_EQ(player.getTurret(), nullptr);
    EXPECT_EQ(player.getHud()->getAimMode(), 0);
    EXPECT_EQ(world->getMessage(1), "This ship has no turret to man...");
}

TEST_F(PlayerViewsTest, NextAndPreviousShipWrapAndKeepTheCrewByTheOption)
{
    Ship* first = spawn("First", "kvFighter", "player", Vector3::ZERO);
    Ship* second = spawn("Second", "kvFighter", "player", Vector3(100, 0, 0));
    Ship* third = spawn("Third", "kvFighter", "player", Vector3(200, 0, 0));
    PlayerController& player = makeController(true);
    ASSERT_EQ(player.getShip(), first);

    EXPECT_TRUE(player.switchToPreviousShip());
    EXPECT_EQ(player.getShip(), third) << "back from the first wraps to the last";
    EXPECT_TRUE(first->isAIActive()) << "the ship left behind goes to its crew";
    EXPECT_FALSE(first->isPlayerShip());
    EXPECT_FALSE(third->isAIActive()) << "offWhenEnter takes the crew off";

    player.offWhenEnter = false;
    EXPECT_TRUE(player.switchToNextShip());
    EXPECT_EQ(player.getShip(), first);
    EXPECT_TRUE(first->isAIActive()) << "without offWhenEnter the crew keeps flying";
    EXPECT_TRUE(player.switchToNextShip());
    EXPECT_EQ(player.getShip(), second);
    EXPECT_TRUE(second->isPlayerShip());

    // The game state hands ships over by takeShip too, and may call back with the ship just taken.
    player.takeShip(third, false);
    EXPECT_EQ(player.getShip(), third);
    EXPECT_FALSE(second->isPlayerShip()) << "the ship held before is let go";
    EXPECT_TRUE(second->isAIActive());
    player.takeShip(third, false);
    EXPECT_EQ(player.getShip(), third);
    EXPECT_TRUE(third->isPlayerShip());
}

TEST_F(PlayerViewsTest, LosingTheLastShipIsDefeatButLeavingThroughAGateIsNot)
{
    PhysicalObject* gate = world->spawnGate("Exit", "Exit Gate", hashString("player"), Vector3(0, 0, 100),
                                            Ogre::Quaternion::IDENTITY, hashString("gate"));
    ASSERT_NE(gate, nullptr);
    struct Case
    {
        const char* how;
        bool throughGate;
    };
    for (const Case& c : {Case{"destroyed", false}, Case{"through a gate", true}})
    {
        SCOPED_TRACE(c.how);
        Ship* last = spawn(std::string("Last ") + c.how, "kvFighter", "player", Vector3::ZERO);
        PlayerController& player = makeController(true);
        ASSERT_EQ(player.getShip(), last);
        if (c.throughGate)
            last->passGate(gate); // behind the gate's plane: the ship is entering it
        else
            last->kill();

        EXPECT_EQ(player.checkDefeat(last), !c.throughGate) << "the game hears of a defeat at once";
        EXPECT_EQ(player.getShip(), nullptr);
        EXPECT_FALSE(player.areControlsEnabled());
        for (int i = 0; i < 5; ++i)
            frame(0.5f);
        EXPECT_EQ(player.isDefeated(), !c.throughGate) << "only the destroyed fleet ends in defeat";
        EXPECT_FALSE(player.areControlsEnabled());
        controller.reset();
        last->setPlayerShip(false);
        last->setFactionById(hashString("pirates")); // out of the next case's fleet
    }
}

TEST_F(PlayerViewsTest, DefeatScreenShowsTheMinutesPlayed)
{
    if (!CEGUI::SchemeManager::getSingleton().isDefined("kvGui"))
        CEGUI::SchemeManager::getSingleton().createFromFile("kvGui.scheme");
    CEGUI::Window* sheet = CEGUI::WindowManager::getSingleton().loadLayoutFromFile("Defeat.layout");
    spawn("Only", "kvFighter", "player", Vector3::ZERO);
    PlayerController& player = makeController(true);
    world->setClock(179.0f);

    player.showDefeatScreen(nullptr);
    EXPECT_TRUE(player.isDefeated());
    EXPECT_FALSE(player.areControlsEnabled());
    EXPECT_TRUE(player.getShip()->isAIActive()) << "the crew takes the ship that is left";
    EXPECT_FALSE(player.getHud()->isActive());
    // The box keeps a closing line break of its own. Read back by name, as the game writes it: another
    // test's framework may have left its own "Defeat" sheet alive.
    CEGUI::Window* box = findWindow("Defeat/multiBox");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(std::string(box->getText().c_str()),
              "You have been defeated... \nTime played: 2 minutes\n");

    // Defeat is final: no more frames, no more ship changes.
    EXPECT_FALSE(player.switchToNextShip());
    CEGUI::WindowManager::getSingleton().destroyWindow(sheet);
}
