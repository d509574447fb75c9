// The HUD's target side over a headless game: the box over a target in view, the arrow at the edge for one
// out of view, the panel's texts, the ship and objective marker billboards and the position markers.
#include <CEGUI/CEGUI.h>
#include <OgreBillboard.h>
#include <OgreBillboardSet.h>
#include <OgreSceneManager.h>

#include "HudTargetsFixture.h"
#include "common/Faction.h"
#include "common/KeywordTables.h"
#include "common/StringId.h"
#include "data/ObjectDefinition.h"
#include "ships/Ship.h"
#include "weapons/Turret.h"
#include "world/WorldManager.h"

using namespace hudtargets;
using Ogre::Vector2;
using Ogre::Vector3;

namespace {

std::string text(CEGUI::Window* window)
{
    return window->getText().c_str();
}

} // namespace

class HudTargetsTest : public HudTargetsFixture
{
};

TEST_F(HudTargetsTest, ATargetStraightRightGetsTheArrowAtTheRightEdgeAndOneInViewTheBox)
{
    startHud();
    // The player's ship looks down -Z, so +X is exactly 90 degrees to its right.
    Ship* raider = spawn("Raider", "kvFighter", "pirates", Vector3(600, 0, 0));
    own->setTarget(raider);
    frame();
    ASSERT_TRUE(hud().isActive());
    ASSERT_EQ(own->getTarget(), raider);
    ASSERT_EQ(hud().getTarget(), raider);

    EXPECT_FALSE(window("HUD/imgTarget")->isVisible());
    ASSERT_TRUE(window("HUD/imgArrow")->isVisible());
    EXPECT_TRUE(window("HUD/winArrowTxt")->isVisible());
    const Vector2 arrow = position("HUD/imgArrow");
    // The arrow stops at 0.8, the right limit of its area, and not at the screen's border.
    EXPECT_NEAR(arrow.x, 0.8f, 1e-4f);
    EXPECT_NEAR(arrow.y, 0.5f, 0.01f);
    EXPECT_NEAR(rotationDegrees("HUD/imgArrow"), -90.0f, 1e-3f);
    const Vector2 texts = position("HUD/winArrowTxt");
    // The arrow window is 0.04 wide, so its half width of 0.02 moves the texts to 0.78.
    EXPECT_NEAR(texts.x, 0.8f - 0.02f, 1e-4f) << "the texts sit to the arrow's left";
    // A whole number of metres is written without decimals.
    EXPECT_EQ(text(window("HUD/winArrowTxt/txtDistance")), "600m");

    // The same target moves in front of the ship, so one frame has to swap the arrow and its texts
    // for the box.
    raider->setPosition(Vector3(0, 0, -600));
    frame();
    ASSERT_TRUE(window("HUD/imgTarget")->isVisible());
    EXPECT_FALSE(window("HUD/imgArrow")->isVisible());
    EXPECT_FALSE(window("HUD/winArrowTxt")->isVisible());
    const Vector2 box = position("HUD/imgTarget");
    // A window's position is its top left corner. The box measures 0.06 by 0.08, so centring it on
    // the middle of the screen takes off 0.03 and 0.04.
    EXPECT_NEAR(box.x, 0.5f - 0.03f, 0.01f) << "centred on the target";
    EXPECT_NEAR(box.y, 0.5f - 0.04f, 0.02f);
}

TEST_F(HudTargetsTest, ThePanelShowsTheTargetsNameHealthSpeedAndTheLightsOfItsThreat)
{
    startHud();
    Ship* raider = spawn("Raider", "kvFighter", "pirates", Vector3(0, 0, -300));
    // The values are chosen to show that the texts round up: 57.3 % reads 58%, 12.34 reads 12.4
    // and 321.234 reads 321.24. Rounding to the nearest would give 57, 12.3 and 321.23.
    raider->setHealth(raider->getMaxHealth() * 0.573f);
    raider->setLinearVelocity(0, 0, -12.34f);
    raider->setTarget(own);
    own->setTarget(raider);
    // The ships are 300 apart, so the text can show 321.24 only if it comes from the distance
    // stored in the ship.
    own->setTargetDistance(321.234f);
    frame();

    EXPECT_EQ(world->getMessage(1), "Target is now: Raider");
    EXPECT_TRUE(window("HUD/Target")->isVisible());
    EXPECT_EQ(text(window("HUD/Target/txtName")), "Raider");
    EXPECT_EQ(text(window("HUD/Target/txtStatus")), "58%");
    EXPECT_EQ(text(window("HUD/imgTarget/txtHealth")), "58%");
    EXPECT_EQ(text(window("HUD/imgTarget/txtSpeed")), "12.4m/s");
    EXPECT_EQ(text(window("HUD/imgTarget/txtDistance")), "321.24m");
    EXPECT_TRUE(window("HUD/imgTarget/imgRed")->isVisible()) << "the target aims at the player's ship";

    // The last hit can take a wreck's health just below zero: the panels read 0 %, not "-0%".
    raider->setHealth(-0.001f * raider->getMaxHealth());
    // The health is now -0.1 %, which rounds up to a negative zero and would print its sign.
    frame();
    EXPECT_EQ(text(window("HUD/Target/txtStatus")), "0%");
    EXPECT_EQ(text(window("HUD/imgTarget/txtHealth")), "0%");

    raider->setTarget(nullptr);
    // The HUD follows the ship's target, so clearing it there and running a frame empties the HUD
    // as well.
    own->setTarget(nullptr);
    frame();
    EXPECT_EQ(hud().getTarget(), nullptr);
    EXPECT_FALSE(window("HUD/Target")->isVisible());
    EXPECT_FALSE(window("HUD/imgTarget")->isVisible());
    EXPECT_FALSE(window("HUD/imgArrow")->isVisible());
}

TEST_F(HudTargetsTest, APlanetAsTargetShowsOnlyItsDistance)
{
    startHud();
    PhysicalObject* planet = world->spawnPlanet("Rhea", "Rhea", hashString("planetRock"),
                                                Ogre::Quaternion::IDENTITY, Vector3(0, 0, -5000), 0);
    ASSERT_NE(planet, nullptr);
    own->setTarget(planet);
    frame();
    ASSERT_EQ(hud().getTarget(), planet);
    // The distance may stand in the box or beside the arrow. The test takes whichever is shown, as
    // it is about the texts and not about where the planet appears.
    const std::string panel = window("HUD/imgTarget")->isVisible() ? "HUD/imgTarget/" : "HUD/winArrowTxt/";
    // A planet has no health or speed to show, so these texts have to be emptied and not left with
    // an earlier target's values.
    EXPECT_EQ(text(window(panel + "txtHealth")), "");
    EXPECT_EQ(text(window(panel + "txtSpeed")), "");
    EXPECT_NE(text(window(panel + "txtDistance")), "");
}

TEST_F(HudTargetsTest, ShipsInViewAreMarkedByRelationButNotTheTarget)
{
    startHud();
    // Friend and attacker stand on opposite sides, so the sign of a marker's x tells which ship it
    // belongs to.
    Ship* friendly = spawn("Wing", "kvFighter", "player", Vector3(-100, 0, -600));
    Ship* attacker = spawn("Attacker", "kvFighter", "pirates", Vector3(100, 0, -600));
    Ship* target = spawn("Target", "kvFighter", "pirates", Vector3(0, 50, -600));
    spawn("Behind", "kvFighter", "pirates", Vector3(0, 0, 600));
    attacker->setTarget(own);
    // The target is an enemy in view as well, so it would be counted in the enemy set if it were
    // not left out.
    own->setTarget(target);
    frame();
    frame(); // a second frame shows each marker once, not twice

    EXPECT_EQ(billboards("Friendly Marker BBSet"), 1);
    EXPECT_EQ(billboards("Enemy Attack Marker BBSet"), 1);
    // The count of -1 means that the set was not even created: a marker set comes into being with
    // its first marker.
    EXPECT_EQ(billboards("Enemy Marker BBSet"), -1) << "the target carries no marker; the ship behind is unseen";
    const Ogre::BillboardSet* friendlySet = scene->getBillboardSet("Friendly Marker BBSet");
    EXPECT_LT(friendlySet->getBillboard(0)->getPosition().x, 0.0f) << "placed where the ship is on screen";
    EXPECT_TRUE(friendlySet->isAttached());

    // The attacker turns to another target: its marker moves to the plain enemy set.
    attacker->setTarget(friendly);
    frame();
    // The set stays once it has been made, so it now reads 0 and not -1. Checking both sets shows
    // that the marker moved and was not doubled.
    EXPECT_EQ(billboards("Enemy Attack Marker BBSet"), 0);
    EXPECT_EQ(billboards("Enemy Marker BBSet"), 1);
}

TEST_F(HudTargetsTest, AnObjectiveOutOfViewGetsOneEdgeMarkerUntilItComesBackIntoView)
{
    startHud();
    // Seen from the ship this is 90 degrees to the left and about 7 degrees up (100 over 800), so
    // the larger turn puts the marker on the left edge.
    Ship* convoy = spawn("Convoy", "kvTransport", "traders", Vector3(-800, 100, 0)); // to the left, a little up
    convoy->setObjectiveCode(0);                                                        // destroy: red
    hud().addObjectiveTarget(convoy);
    hud().addRadarContact(convoy); // the radar lists it as an objective too: still one entry
    EXPECT_EQ(hud().getObjectiveTargetCount(), 1u);
    frame();
    // The second frame would add another billboard if the edge marker were made anew and the old
    // one left behind.
    frame();

    ASSERT_EQ(billboards("Objective Marker BBSet"), 1);
    // The set is kept between frames, so this pointer is used again further down. Its billboards
    // are fetched afresh after a frame, as the marker may have been replaced.
    Ogre::BillboardSet* set = scene->getBillboardSet("Objective Marker BBSet");
    EXPECT_EQ(set->getRenderQueueGroup(), 100);
    const Ogre::Billboard* edge = set->getBillboard(0);
    EXPECT_EQ(edge->getColour(), markerColour(0));
    EXPECT_FLOAT_EQ(edge->getPosition().x, -0.95f) << "on the left edge";
    EXPECT_GT(edge->getPosition().y, 0.0f) << "a little up";
    // The same rotation that edgeMarkerPlacement gives for the left edge.
    EXPECT_FLOAT_EQ(edge->getRotation().valueDegrees(), -90.0f);

    convoy->setPosition(Vector3(0, 0, -800));
    frame();
    ASSERT_EQ(billboards("Objective Marker BBSet"), 1) << "the edge marker gave way to the marker over it";
    // Away from the 0.95 of the edges, so this is the marker over the ship.
    EXPECT_LT(std::fabs(set->getBillboard(0)->getPosition().x), 0.5f);

    // The objective is met: the entry and its marker go.
    convoy->setObjectiveCode(NO_OBJECTIVE);
    // Nobody takes the objective off the list by hand; the frame finds the code gone and drops the
    // entry.
    frame();
    EXPECT_EQ(hud().getObjectiveTargetCount(), 0u);
    EXPECT_EQ(billboards("Objective Marker BBSet"), 0);
}

TEST_F(HudTargetsTest, ARemovedObjectLeavesNoTargetMarkerOrObjectiveBehind)
{
    startHud();
    Ship* raider = spawn("Raider", "kvFighter", "pirates", Vector3(0, 0, -600));
    // The raider covers the target and the objective, the bystander the plain enemy marker. As the
    // target has no such marker, the single one counted below is the bystander's.
    Ship* bystander = spawn("Bystander", "kvFighter", "pirates", Vector3(50, 0, -600));
    raider->setObjectiveCode(0);
    hud().addObjectiveTarget(raider);
    own->setTarget(raider);
    frame();
    ASSERT_EQ(hud().getTarget(), raider);
    ASSERT_EQ(billboards("Objective Marker BBSet"), 1);
    ASSERT_EQ(billboards("Enemy Marker BBSet"), 1);

    // The HUD is told directly, and no frame runs before the checks. The calls themselves
    // therefore have to clear the references and markers, as a removed object must not be touched
    // by a later frame.
    hud().onObjectRemoved(raider);
    hud().onObjectRemoved(bystander);
    EXPECT_EQ(hud().getTarget(), nullptr);
    EXPECT_EQ(hud().getObjectiveTargetCount(), 0u);
    EXPECT_EQ(billboards("Objective Marker BBSet"), 0);
    EXPECT_EQ(billboards("Enemy Marker BBSet"), 0);
}

TEST_F(HudTargetsTest, PositionMarkersHaveIntegerIdsAndRemoveExactlyTheirOwnRingAndBillboard)
{
    startHud();
    const int first = hud().addPositionMarker(Vector3(0, 0, -400));
    // This marker lies behind the ship, the other two ahead of it, so both kinds of placement are
    // covered.
    const int second = hud().addPositionMarker(Vector3(0, 0, 400));
    const int third = hud().addPositionMarker(Vector3(300, 0, -400));
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 2);
    EXPECT_EQ(third, 3);
    // The billboards exist as soon as the markers are added; the frame below puts them in their
    // places.
    EXPECT_EQ(billboards("Objective Marker BBSet"), 3);
    frame();
    const Ogre::BillboardSet* set = scene->getBillboardSet("Objective Marker BBSet");
    EXPECT_EQ(set->getBillboard(0)->getColour(), markerColour(1));
    EXPECT_NEAR(set->getBillboard(0)->getPosition().y, 0.15f, 0.02f) << "just above the ring ahead";
    // Straight behind is half a turn either way, so it may end up on the left or the right edge.
    // The absolute value accepts both.
    EXPECT_FLOAT_EQ(std::fabs(set->getBillboard(1)->getPosition().x), 0.95f) << "the one behind at a side edge";

    // Removing the middle marker shows that ids are matched and not list positions: marker 3 keeps
    // its node although it moves up in the list.
    hud().removePositionMarker(second);
    EXPECT_EQ(hud().getPositionMarkerCount(), 2u);
    EXPECT_EQ(billboards("Objective Marker BBSet"), 2);
    EXPECT_FALSE(scene->hasSceneNode("Position Marker 2"));
    EXPECT_TRUE(scene->hasSceneNode("Position Marker 3"));
    // An unknown id is ignored, and the count stays at 2.
    hud().removePositionMarker(second); // gone already
    hud().removePositionMarker(99);     // never given
    EXPECT_EQ(hud().getPositionMarkerCount(), 2u);
    EXPECT_EQ(hud().addPositionMarker(Vector3::ZERO), 4) << "ids are not reused";
    // The new marker sits at the ship's own position, so the frame has to cope with a distance of
    // about zero. Nothing is checked afterwards; it just has to get through.
    frame();
}

TEST_F(HudTargetsTest, TargetClicksOrderTheShipOrTheTurretsByAimModeAndIssueMode)
{
    startHud("kvCorvette");
    own->setAIActive(false); // orders then set the target at once
    const std::vector<Turret*> turrets = own->getTurretsWithMesh();
    ASSERT_FALSE(turrets.empty());
    // Three enemies, so that each order below names a new one and an old target cannot pass for a
    // new order.
    Ship* first = spawn("First", "kvFighter", "pirates", Vector3(0, 0, -500));
    Ship* second = spawn("Second", "kvFighter", "pirates", Vector3(100, 0, -500));
    Ship* third = spawn("Third", "kvFighter", "pirates", Vector3(-100, 0, -500));

    hud().issueTarget(first);
    EXPECT_EQ(own->getTarget(), first) << "ship view orders the ship";
    EXPECT_EQ(hud().getAimTarget(), first);
    hud().issueTarget(nullptr);
    EXPECT_EQ(own->getTarget(), nullptr) << "no object drops the targeted orders";

    // The group is passed straight to the HUD. From here on the issue mode decides who gets an
    // order, which it did not need to do in the ship view.
    hud().enterCommandView(turrets, false);
    ASSERT_EQ(hud().getAimMode(), 2);
    hud().issueTarget(first); // "Ship+Turret(s)"
    EXPECT_EQ(hud().getTarget(), first);
    EXPECT_EQ(own->getTarget(), first);
    EXPECT_EQ(turrets.front()->getTarget(), first);

    hud().cycleIssueTarget(); // "Turret(s) Only"
    hud().issueTarget(second);
    EXPECT_EQ(own->getTarget(), first);
    // Ship and turret now have different targets, which shows that the order went past the ship.
    EXPECT_EQ(turrets.front()->getTarget(), second);
    EXPECT_EQ(hud().getAimTarget(), second) << "the first group turret's target";

    hud().cycleIssueTarget(); // "Ship Only"
    hud().issueTarget(third);
    EXPECT_EQ(own->getTarget(), third);
    // The turret keeps the target of the previous order. The aim target follows whoever is being
    // ordered, so it changes from the turret's to the ship's.
    EXPECT_EQ(turrets.front()->getTarget(), second);
    EXPECT_EQ(hud().getAimTarget(), third);
}

TEST_F(HudTargetsTest, WireframesPictureTheShipAndTheTargetMirroredOncePerTarget)
{
    // Lend the fighter a picture of the test's own, so the test does not lean on the shipped one.
    auto* definition = const_cast<ObjectDefinition*>(
        static_cast<const ObjectDefinition*>(world->spawnShip("Probe", "Probe", hashString("kvFighter"), false,
                                                              Ogre::Quaternion::IDENTITY, Vector3(0, 0, 3000),
                                                              hashString("pirates"), false)
                                                 ->getDefinition()));
    // Puts the material back when the test ends, also when a failed ASSERT leaves it early. The
    // definition is shared by the ships of this record, so a changed value would reach later
    // tests.
    struct Restore
    {
        ObjectDefinition* definition;
        std::string material;
        ~Restore() { definition->wireframeMaterial = material; }
    } restore{definition, definition->wireframeMaterial};
    // The old name has been copied into the guard by now. The new one has to be in place before
    // startHud, which makes the ship's picture.
    definition->wireframeMaterial = "Hud/TestWire";

    startHud();
    ASSERT_EQ(billboards("ship wire"), 1);
    const Ogre::Billboard* picture = scene->getBillboardSet("ship wire")->getBillboard(0);
    EXPECT_TRUE(picture->getPosition().positionEquals(Vector3(0.34f, -0.155f, 0.0f), 1e-5f));
    EXPECT_EQ(picture->getColour(), Ogre::ColourValue(0.1f, 1.0f, 0.1f, 1.0f));

    Ship* raider = spawn("Raider", "kvFighter", "pirates", Vector3(0, 0, -600));
    hud().setTarget(raider);
    // The repeated call must not add a second picture for the same target.
    hud().setTarget(raider);
    ASSERT_EQ(billboards("target wire"), 1);
    const Ogre::BillboardSet* targetSet = scene->getBillboardSet("target wire");
    const Ogre::Billboard* targetPicture = targetSet->getBillboard(0);
    // The target's picture sits at the ship's place with x negated, so the two displays face each
    // other across the middle.
    EXPECT_TRUE(targetPicture->getPosition().positionEquals(Vector3(-0.34f, -0.155f, 0.0f), 1e-5f));
    EXPECT_EQ(targetPicture->getColour(), raider->getFaction()->getWireframeColour());
    // The order is left, top, right, bottom: u runs from 1 down to 0 and flips the picture, while
    // v runs from 0 to 1 as usual.
    EXPECT_EQ(targetPicture->getTexcoordRect(), Ogre::FloatRect(1, 0, 0, 1)) << "mirrored left to right";
    EXPECT_FLOAT_EQ(targetSet->getDefaultWidth(), 0.18f);
    EXPECT_FLOAT_EQ(targetSet->getDefaultHeight(), 0.09f);

    hud().setTarget(nullptr);
    frame(); // no target: the display clears
    // Unlike the marker sets, which stay behind empty, this set is removed altogether, hence -1.
    // The ship's own picture is not affected.
    EXPECT_EQ(billboards("target wire"), -1);
    EXPECT_EQ(billboards("ship wire"), 1);
}
