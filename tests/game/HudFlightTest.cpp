// The flight HUD's screen markers on shipped ships in a headless game: the aim lead's range and weapon rule,
// the momentum brackets' streaming, the maneuver marker's cursor modes, the crosshair and orientation bar,
// the grid under the ship and the turret crosshairs.
#include <functional>

#include <OgreBillboardSet.h>
#include <OgreManualObject.h>
#include <OgreMaterial.h>
#include <OgrePass.h>
#include <OgreTechnique.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>

#include "PlayerControllerFixture.h"
#include "common/StringId.h"
#include "data/ObjectDefinition.h"
#include "data/ShipDefinition.h"
#include "game/Grid2D.h"
#include "game/ShipCam.h"
#include "game/ShipHud.h"
#include "ships/Ship.h"
#include "weapons/Hardpoint.h"
#include "weapons/Turret.h"

using namespace playertest;
using Ogre::Vector3;

// The flight markers' per-frame steps, run one at a time.
struct HudFlightProbe
{
    static void updateAimLead(ShipHud& hud) { hud.updateAimLead(); }
    static void placeCrosshair(ShipHud& hud) { hud.placeCrosshair(); }
    static void updateOrientationBar(ShipHud& hud) { hud.updateOrientationBar(); }
    // updateMomentumBrackets takes its time step from the HUD's dt member, so that has to be set
    // before the call.
    static void updateBrackets(ShipHud& hud, float dt)
    {
        hud.dt = dt;
        hud.updateMomentumBrackets();
    }
    static void addTurretAimIndicator(ShipHud& hud, Turret* turret) { hud.addTurretAimIndicator(turret); }
    static void updateTurretAimIndicators(ShipHud& hud) { hud.updateTurretAimIndicators(); }
    static void removeTurretAimIndicators(ShipHud& hud) { hud.removeTurretAimIndicators(); }
    // Puts the group straight into the HUD and clears the single selected turret, without going
    // through the controller's turret selection.
    static void setTurretGroup(ShipHud& hud, const std::vector<Turret*>& turrets)
    {
        hud.selectedTurret = nullptr;
        hud.turretGroup = turrets;
    }
    static Grid2D* grid(ShipHud& hud) { return hud.grid; }
};

namespace {

// Starts each test with the player's fighter at the origin and an enemy 400 units ahead of it
// along -Z. The fighter is spawned before the controller, whose HUD must then show it.
class HudFlightTest : public PlayerControllerFixture
{
protected:
    void SetUp() override
    {
        PlayerControllerFixture::SetUp();
        fighter = spawn("Alpha", "kvFighter", "player", Vector3::ZERO);
        enemy = spawn("Bandit", "kvFighter", "enemy", Vector3(0, 0, -400));
        makeController(true);
        hud = controller->getHud();
        // A fatal failure in SetUp makes the test framework skip the test body, so no test runs on
        // a HUD that shows another ship.
        ASSERT_EQ(hud->getShip(), fighter);
    }

    Ogre::SceneNode* node(const std::string& name) const { return scene->getSceneNode(name); }
    // Two things can hide a marker: its node being out of the scene graph, or its object being
    // switched invisible. Both are asked, because a detached node can still carry a visible
    // object.
    bool shown(const std::string& name) const
    {
        return node(name)->isInSceneGraph() && scene->getManualObject(name)->isVisible();
    }
    Ogre::SceneNode* bracket(int i) const { return node("MomentumGrid " + std::to_string(i)); }
    // Ogre's matrix times vector divides by w, which gives screen coordinates from -1 to 1. The
    // depth is dropped because the markers compared with this lie at z 0.
    Vector3 projected(const Vector3& point) const
    {
        const Vector3 p = controller->getShipCam()->getViewProjection() * point;
        return Vector3(p.x, p.y, 0.0f);
    }

    Ship* fighter = nullptr;
    Ship* enemy = nullptr;
    ShipHud* hud = nullptr;
};

TEST_F(HudFlightTest, AimLeadShowsUpToExactlyOneAndAHalfRangesAndOnlyForProjectileGuns)
{
    Ship* cruiser = spawn("Lance", "kvCruiser", "player", Vector3(300, 0, 0));   // beam primary
    Ship* capture = spawn("Grapple", "kvCaptureShip", "player", Vector3(600, 0, 0)); // instant primary
    Ship* transport = spawn("Hauler", "kvTransport", "player", Vector3(900, 0, 0));  // none: type 7
    Ship* launcher = spawn("Launcher", "kvTransport", "player", Vector3(1200, 0, 0));
    WeaponMount rack;
    rack.weaponType = WEAPON_MISSILE;
    rack.hardpointID = hashString("kvMissileRack");
    rack.barrelPositions = {Vector3(0, -1, -3)};
    rack.weaponFire = 1;
    // The same ship type has no primary weapon in the table's last case, so the mounted rack
    // becomes the primary one.
    launcher->mountWeapon(rack, true);
    // These checks guard the table below: with other weapons in the ship data, its cases could
    // pass for the wrong reason.
    ASSERT_EQ(launcher->getPrimaryWeaponType(), WEAPON_MISSILE);
    ASSERT_EQ(cruiser->getPrimaryWeaponType(), WEAPON_BEAM);
    ASSERT_EQ(fighter->getPrimaryWeaponType(), WEAPON_PROJECTILE);

    struct Case
    {
        const char* what;
        Ship* ship;
        float rangeFactor;
        bool shown;
    };
    // The limit itself still shows the lead, and 1.501 ranges is just past it. The ships without a
    // projectile gun stand well within range, so distance cannot be what hides their lead.
    const Case cases[] = {
        {"projectile, well in range", fighter, 0.5f, true},
        {"projectile, exactly 1.5 ranges", fighter, 1.5f, true},
        {"projectile, just beyond 1.5 ranges", fighter, 1.501f, false},
        {"beam, in range", cruiser, 0.5f, false},
        {"instant, in range", capture, 0.5f, false},
        {"missile, in range", launcher, 0.5f, false},
        {"no primary weapon", transport, 0.0f, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        hud->setShip(c.ship, false);
        c.ship->setTarget(enemy);
        // The range rule reads this stored distance, not the ships' places, so the enemy can stay
        // where it is. No ship update runs in between that could overwrite the value.
        c.ship->setTargetDistance(c.rangeFactor * c.ship->getPrimaryWeaponRange());
        // The lead is drawn at the ship's aim point, which has to be worked out for the new target
        // before the HUD step uses it.
        c.ship->updateAimPoint();
        hud->setTarget(enemy);
        HudFlightProbe::updateAimLead(*hud);
        EXPECT_EQ(shown("aimLead"), c.shown);
        if (c.shown)
        {
            EXPECT_TRUE(node("aimLead")->getPosition().positionEquals(projected(c.ship->getAimPoint()), 1e-4f));
        }
    }

    // Without a target the lead goes, whatever the weapon.
    hud->setShip(fighter, false);
    // The fighter still has the enemy as its target from the loop, and a distance of 10 is well
    // within range. Only the HUD's own target is cleared below, so that alone must hide the lead.
    fighter->setTargetDistance(10.0f);
    HudFlightProbe::updateAimLead(*hud);
    ASSERT_TRUE(shown("aimLead"));
    hud->setTarget(nullptr);
    HudFlightProbe::updateAimLead(*hud);
    EXPECT_FALSE(shown("aimLead"));
}

TEST_F(HudFlightTest, BracketsStreamAtTheClampedForwardSpeedAndWrapAtBothEnds)
{
    // The row of brackets starts 0.2 below the pilot's eye point, in the ship's local axes.
    const Vector3 base = fighter->getDefinition()->cockpitInitPos - Vector3(0, 0.2f, 0);
    for (int i = 0; i < 5; ++i)
    {
        EXPECT_EQ(bracket(i)->getParentSceneNode(), fighter->getSceneNode());
        // Each bracket lies 20 further ahead than the one before, so the last of the five starts
        // 80 ahead of the base.
        EXPECT_EQ(bracket(i)->getPosition(), Vector3(base.x, base.y, base.z - 20.0f * i));
    }

    // Local velocity along -Z is forward: the brackets come toward the pilot (+Z), at most 30 a second.
    struct Case
    {
        const char* what;
        float localZ;
        float moved;
    };
    // The last column is a speed and is multiplied by dt below. At 50 forward the clamp allows 30,
    // so a step of 0.1 s moves a bracket by 3 and not by 5.
    const Case cases[] = {
        {"standing still", 0.0f, 0.0f},
        {"forward at 10", -10.0f, 10.0f},
        {"forward at 50, clamped", -50.0f, 30.0f},
        {"backward at 50, clamped", 50.0f, -30.0f},
    };
    const float dt = 0.1f;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        fighter->setLinearVelocity(0, 0, c.localZ);
        // Bracket 2 is measured because it is far from both ends. Over the four cases it goes from
        // 40 ahead of the base to 39, 36 and back to 39, so no wrap disturbs the difference.
        const float before = bracket(2)->getPosition().z;
        HudFlightProbe::updateBrackets(*hud, dt);
        EXPECT_NEAR(bracket(2)->getPosition().z - before, c.moved * dt, 1e-4f);
    }

    // Forward: the nearest bracket passes the pilot and goes to the far end, then streams on from there
    // (it does not bounce back to the base: the far end is counted from the base, as the near end is).
    fighter->setLinearVelocity(0, 0, -30);
    hud->enterCockpitView(); // lays the brackets out afresh
    // The step is 30 * 0.05 = 1.5, which takes bracket 0 past the base. It is put exactly 100
    // ahead of the base, and the 1.5 of overshoot is not carried over.
    HudFlightProbe::updateBrackets(*hud, 0.05f);
    EXPECT_EQ(bracket(0)->getPosition(), Vector3(base.x, base.y, base.z - 100.0f));
    // The fighter's cockpit sits ahead of its origin, so the far end lies beyond 100 ahead of the origin.
    ASSERT_LT(base.z, 0.0f);
    // Another 0.3 of travel. Bracket 0 counts it from the far end, while bracket 1 has not wrapped
    // and adds it to the earlier 1.5, giving 1.8.
    HudFlightProbe::updateBrackets(*hud, 0.01f);
    EXPECT_NEAR(bracket(0)->getPosition().z, base.z - 100.0f + 0.3f, 1e-4f);
    EXPECT_NEAR(bracket(1)->getPosition().z, base.z - 20.0f + 1.8f, 1e-4f);

    // Backward: the farthest bracket passes the far end ahead of the ship and goes back to the base.
    fighter->setLinearVelocity(0, 0, 30);
    hud->enterCockpitView();
    // One second moves the row 30 ahead. Bracket 4 goes from 80 to 110, past the far end at 100,
    // and wraps to the base; bracket 3 goes from 60 to 90 and stays in the row.
    HudFlightProbe::updateBrackets(*hud, 1.0f);
    EXPECT_EQ(bracket(4)->getPosition(), base);
    EXPECT_NEAR(bracket(3)->getPosition().z, base.z - 90.0f, 1e-4f);
}

TEST_F(HudFlightTest, TheBracketOptionRefusesShowingButAcceptsHiding)
{
    hud->setMomentumBracketsOption(false);
    EXPECT_FALSE(hud->getMomentumBracketsOption());
    EXPECT_FALSE(scene->getManualObject("MomentumGrid 0")->isVisible());
    hud->enterCockpitView(); // would show them
    hud->enterChaseView();
    for (int i = 0; i < 5; ++i)
        EXPECT_FALSE(scene->getManualObject("MomentumGrid " + std::to_string(i))->isVisible()) << i;
    // Switching the option on shows the brackets at once, with no new call to enter a view.
    hud->setMomentumBracketsOption(true);
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(scene->getManualObject("MomentumGrid " + std::to_string(i))->isVisible()) << i;

    // The brackets follow the ship the HUD shows.
    Ship* other = spawn("Beta", "kvCorvette", "player", Vector3(500, 0, 0));
    // The brackets hang under the ship's own node, so detaching must take them off it before they
    // can go to another ship.
    hud->detachShip();
    EXPECT_EQ(bracket(0)->getParentSceneNode(), nullptr);
    hud->setShip(other, false);
    EXPECT_EQ(bracket(3)->getParentSceneNode(), other->getSceneNode());
    // The row is laid out from the new ship's cockpit: bracket 3 is 3 * 20 = 60 ahead of it.
    EXPECT_EQ(bracket(3)->getPosition().z, other->getDefinition()->cockpitInitPos.z - 60.0f);
}

TEST_F(HudFlightTest, ManeuverMarkerJoinsTheSceneOnlyInTheSteeringCursorModes)
{
    hud->setLookCursor();
    ASSERT_NE(node("mouseManeuver"), nullptr);
    EXPECT_FALSE(node("mouseManeuver")->isInSceneGraph());
    // Calls rather than member pointers: the sanitizer build miscompiled a loop over member pointers.
    const std::function<void(ShipHud&)> steering[] = {[](ShipHud& h) { h.setManeuverCursor(); },
                                                      [](ShipHud& h) { h.setTurretCursor(); },
                                                      [](ShipHud& h) { h.setTurretOrbitCursor(); }};
    for (const auto& steer : steering)
    {
        // The rotate cursor takes the marker out again before each case, so every steering mode
        // has to bring it in by itself and not profit from the one before.
        hud->setRotateCursor();
        EXPECT_FALSE(node("mouseManeuver")->isInSceneGraph());
        steer(*hud);
        EXPECT_TRUE(node("mouseManeuver")->isInSceneGraph());
        EXPECT_TRUE(shown("mouseManeuver"));
        // Entering a steering mode also centres the marker. A z of 1 puts it on the far plane.
        EXPECT_EQ(node("mouseManeuver")->getPosition(), Vector3(0, 0, 1));
    }

    // It lies on the far plane: a depth test would hide it behind every ship.
    const Ogre::MaterialPtr material = scene->getManualObject("mouseManeuver")->getSection(0)->getMaterial();
    // Every technique and pass is checked, since which technique gets used depends on the
    // renderer.
    for (const Ogre::Technique* technique : material->getTechniques())
        for (const Ogre::Pass* pass : technique->getPasses())
            EXPECT_FALSE(pass->getDepthCheckEnabled()) << material->getName();

    // The pointer's offset has y growing downward; the marker's y grows upward.
    hud->hideCursorNow();
    // The pointer was hidden just before, so the countdown found running below is one that placing
    // the marker started.
    hud->placeManeuverMarker(0.5f, 0.25f);
    EXPECT_EQ(node("mouseManeuver")->getPosition(), Vector3(0.5f, -0.25f, 1));
    EXPECT_TRUE(hud->isCursorTimerOn()) << "steering restarts the pointer's countdown";
    hud->setFreeCursor();
    EXPECT_FALSE(node("mouseManeuver")->isInSceneGraph());
}

TEST_F(HudFlightTest, CrosshairMarksTheNoseAtWeaponRangeAndTheBarRollsWithTheShip)
{
    hud->enterCockpitView();
    EXPECT_TRUE(shown("crossHair"));
    EXPECT_TRUE(shown("orientBar"));
    // The yaw is applied outside the roll, so the ship rolls about its own nose after turning. The
    // bar must pick out the 30 degrees of roll and ignore the 20 of yaw.
    fighter->setOrientation(Ogre::Quaternion(Ogre::Degree(20), Vector3::UNIT_Y) *
                            Ogre::Quaternion(Ogre::Degree(30), Vector3::UNIT_Z));
    HudFlightProbe::placeCrosshair(*hud);
    // The crosshair is the screen position of the camera rig's look-at node, so the expected place
    // is found by projecting that node's world position.
    const Vector3 lookAt = controller->getShipCam()->getLookAtNode()->_getDerivedPosition();
    EXPECT_TRUE(node("crossHair")->getPosition().positionEquals(projected(lookAt), 1e-4f));
    EXPECT_FLOAT_EQ(node("crossHair")->getPosition().z, 0.0f);

    HudFlightProbe::updateOrientationBar(*hud);
    const Ogre::Quaternion expected(Ogre::Degree(30), Vector3::UNIT_Z);
    EXPECT_TRUE(node("orientBar")->getOrientation().equals(expected, Ogre::Degree(0.01f)));

    // The orbit view hides both.
    hud->enterOrbitView();
    EXPECT_FALSE(shown("crossHair"));
    EXPECT_FALSE(shown("orientBar"));
}

TEST_F(HudFlightTest, GridOptionKeepsTheGridOffAndTheGridFollowsTheShownShip)
{
    // The HUD has its own grid, reached through the probe; its strip count, half size and drop are
    // checked here as the HUD sets them.
    Grid2D* grid = HudFlightProbe::grid(*hud);
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->getFollowNode(), fighter->getSceneNode());
    EXPECT_EQ(grid->getLineCount(), 15);
    EXPECT_FLOAT_EQ(grid->getHalfSize(), 75.0f);
    EXPECT_FLOAT_EQ(grid->getDrop(), 5.0f);

    hud->setGridOption(false);
    EXPECT_FALSE(hud->getGridOption());
    // Entering the chase view would normally show the grid, and the option has to win over it.
    hud->enterChaseView();
    EXPECT_FALSE(grid->getZLines()[0].entity->isVisible());
    hud->setGridOption(true);
    EXPECT_TRUE(grid->getZLines()[0].entity->isVisible());

    Ship* other = spawn("Beta", "kvCorvette", "player", Vector3(500, 40, 0));
    hud->setShip(other, true);
    EXPECT_EQ(grid->getFollowNode(), other->getSceneNode());
    // setShip lays the strips out around the new ship without waiting for an update: the first X
    // strip is at 500 - 75 = 425, at height 40 - 5 = 35.
    EXPECT_EQ(grid->getXLines()[0].node->getPosition(), Vector3(500 - 75, 35, 0));
    hud->detachShip();
    // The grid must let go of the ship's node here, or it would hold a pointer to a ship the HUD
    // no longer shows.
    EXPECT_EQ(grid->getFollowNode(), nullptr);
    EXPECT_FALSE(grid->getZLines()[0].entity->isVisible()) << "a detached HUD hides its grid";
}

TEST_F(HudFlightTest, TurretCrosshairsShareOneScreenSetAndLeaveWithTheirTurrets)
{
    Ship* destroyer = spawn("Hammer", "kvDestroyer", "player", Vector3(0, 0, 800));
    const std::vector<Turret*> turrets = destroyer->getTurretsWithMesh();
    // The test indexes the first two turrets, so it has to stop here if the ship has fewer.
    ASSERT_GE(turrets.size(), 2u);
    hud->setShip(destroyer, true);
    EXPECT_FALSE(scene->hasBillboardSet("turret crosshair bbs")) << "made on first use";
    HudFlightProbe::setTurretGroup(*hud, {turrets[0], turrets[1]});
    HudFlightProbe::addTurretAimIndicator(*hud, turrets[0]);
    HudFlightProbe::addTurretAimIndicator(*hud, turrets[1]);
    Ogre::BillboardSet* set = scene->getBillboardSet("turret crosshair bbs");
    EXPECT_EQ(set->getNumBillboards(), 2);
    // The set hangs under the root node and not under a ship, because its billboards hold screen
    // positions that must not move with any ship.
    EXPECT_EQ(set->getParentSceneNode(), scene->getRootSceneNode());
    // Group 99 is drawn after Ogre's main group at 50 and just before the overlays at 100, so the
    // crosshairs come on top of the scene.
    EXPECT_EQ(set->getRenderQueueGroup(), 99);
    EXPECT_EQ(set->getBillboardType(), Ogre::BBT_PERPENDICULAR_COMMON);

    HudFlightProbe::updateTurretAimIndicators(*hud);
    const Turret* first = turrets[0];
    // The point lies one weapon range along the barrel's own -Z from the turret, so the crosshair
    // shows where the barrel points now and not where the target is.
    const Vector3 ahead = first->getWorldPosition() +
                          first->getBarrelWorldOrientation() * Vector3(0, 0, -first->getRange());
    EXPECT_TRUE(first->getAimIndicator()->getPosition().positionEquals(projected(ahead), 1e-4f));

    HudFlightProbe::removeTurretAimIndicators(*hud);
    // The shared set stays in the scene, just empty. The turrets' pointers must be cleared along
    // with the billboards, or they would refer to ones already removed.
    EXPECT_EQ(set->getNumBillboards(), 0);
    EXPECT_EQ(turrets[1]->getAimIndicator(), nullptr);
}

} // namespace
