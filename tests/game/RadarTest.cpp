// The radar, headless: its own scene and camera, contacts and the strict range, blip sets and relation
// colours, hostile lines, the target marker, missiles aimed elsewhere, pooled missiles, and the one-frame
// lag of the blips behind the camera.
#include <cmath>
#include <memory>

#include <OgreBillboard.h>
#include <OgreBillboardSet.h>
#include <OgreCamera.h>
#include <OgreManualObject.h>
#include <OgreRoot.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>

#include "PlayerControllerFixture.h"
#include "common/StringId.h"
#include "game/Grid2D.h"
#include "game/MapCam.h"
#include "game/Radar.h"
#include "ships/Ship.h"
#include "support/HeadlessEngine.h"
#include "weapons/Missile.h"
#include "world/MissilePool.h"
#include "world/PhysicalObject.h"
#include "world/WorldManager.h"

using Ogre::ColourValue;
using Ogre::Vector3;

namespace {

// The tests compare these with a blip's colour by exact equality, so each component must be the
// very float the radar uses. Red marks a hostile or a missile aimed at our ship, orange a hostile
// after someone else, cyan the traders and green the player's own fleet.
const ColourValue red(1.0f, 0.1f, 0.1f, 1.0f);
const ColourValue orange(1.0f, 0.5f, 0.0f, 1.0f);
const ColourValue neutralCyan(0.08f, 0.92f, 0.87f, 1.0f);
const ColourValue green(0.0f, 1.0f, 0.0f, 1.0f);

// More than the one-second refresh, so every update below runs a range check.
constexpr float rangeCheckStep = 1.01f;

// Gives an empty string for a null contact, a contact without a line, or a line that has no
// section yet. A fresh line is in that last state until the next update, so a check made too early
// fails on the name instead of reading a missing section.
std::string lineMaterial(const RadarContact* contact)
{
    return contact && contact->line && contact->line->getNumSections() > 0
               ? contact->line->getSection(0)->getMaterialName()
               : std::string();
}

} // namespace

// Ships spawned before makeRadar get their contacts from the radar's constructor; later ones, and
// missiles, must be reported by the test itself. An update of rangeCheckStep then decides which
// contacts have a blip or a line, and a short update of 0.01 moves blips, markers and lines
// without another range check.
class RadarTest : public playertest::PlayerControllerFixture
{
protected:
    void SetUp() override
    {
        PlayerControllerFixture::SetUp();
        kvtest::HeadlessEngine::get().addGameMedia();
    }
    // The radar was built on the base fixture's world and points at its ships, so it has to go
    // before the base class takes its own things down.
    void TearDown() override
    {
        radar.reset();
        PlayerControllerFixture::TearDown();
    }

    Radar& makeRadar(Ship* ship)
    {
        // The new Radar is constructed before the assignment destroys the old one. A test that
        // already has a radar must reset it first, or two scenes with the same name would exist at
        // once, which Ogre refuses. References to the earlier radar die with it.
        radar = std::make_unique<Radar>(world, ship);
        return *radar;
    }

    // Launches through the world, so the missile comes from its pool, and starts it from the
    // launcher's own node and orientation. The radar is not told: the test passes the missile to
    // addMissileContact when it wants it reported.
    Missile* launchAt(PhysicalObject* launcher, PhysicalObject* target)
    {
        MissileFiring firing;
        firing.launcher = launcher;
        firing.target = target;
        firing.node = launcher->getSceneNode();
        firing.offset = Vector3(0, 0, -30);
        firing.orientation = launcher->getOrientation();
        return world->launchMissile(hashString("kvMissile"), firing);
    }

    // Null when the object has no contact. Tests look the contact up again after a change instead
    // of keeping the pointer, and a radar must exist, since the member is dereferenced unchecked.
    const RadarContact* contact(const PhysicalObject* object) const { return radar->findContact(object); }

    // What drawing the radar's picture does between frames: the scene's nodes take their moves.
    void drawRadar() { radar->getSceneManager()->getRootSceneNode()->_update(true, false); }

    std::unique_ptr<Radar> radar;
};

TEST_F(RadarTest, BuildsItsOwnSceneCameraAndGlobeAndTracksTheWorldsShipsHidden)
{
    Ship* own = spawn("Own", "kvFighter", "player", Vector3(10, 20, 30));
    Ship* other = spawn("Other", "kvFighter", "pirates", Vector3(100, 0, 0));
    Radar& r = makeRadar(own);

    Ogre::SceneManager* radarScene = r.getSceneManager();
    ASSERT_NE(radarScene, nullptr);
    EXPECT_NE(radarScene, scene);
    EXPECT_EQ(radarScene->getName(), Radar::sceneName);
    EXPECT_EQ(radarScene->getAmbientLight(), ColourValue(1, 1, 1, 1));
    ASSERT_NE(r.getCamera(), nullptr);
    EXPECT_EQ(r.getCamera()->getName(), "RadarRTTCam");
    EXPECT_EQ(r.getCentreNode()->getName(), "mainNode");
    EXPECT_EQ(r.getCentreNode()->getParentSceneNode(), radarScene->getRootSceneNode());
    EXPECT_EQ(r.getCameraRig()->getParentNode(), r.getCentreNode());
    EXPECT_EQ(r.getCameraRig()->getMainNode()->getPosition(), Vector3(0, 150, 600));
    // Facing the centre: the camera looks down and forward, at the centre node.
    drawRadar();
    // Derived directions and positions come from the node transforms, which drawRadar has just
    // brought up to date.
    const Vector3 look = r.getCamera()->getDerivedDirection();
    const Vector3 toCentre = (r.getCentreNode()->_getDerivedPosition() - r.getCamera()->getDerivedPosition()).normalisedCopy();
    // Both vectors have length one, so the dot product is the cosine of the angle between them;
    // above 0.9999 the camera points within about 0.8 degrees of the centre.
    EXPECT_GT(look.dotProduct(toCentre), 0.9999f);
    // The squared length of the camera's offset checked above, 22500 + 360000, which puts the
    // range at about 618.5 units.
    EXPECT_FLOAT_EQ(r.getRangeSquared(), 382500.0f);
    EXPECT_FLOAT_EQ(r.getRefreshTimer(), 1.0f);
    EXPECT_EQ(r.getFollowedNode(), own->getSceneNode());
    EXPECT_FALSE(r.hasRenderTexture()) << "no render system here: no texture, no crash";

    ASSERT_NE(r.getGrid(), nullptr);
    EXPECT_EQ(r.getGrid()->getFollowNode(), own->getSceneNode());
    EXPECT_FLOAT_EQ(r.getGrid()->getHalfSize(), 200.0f);
    EXPECT_EQ(r.getGrid()->getLineCount(), 20);
    EXPECT_FLOAT_EQ(r.getGrid()->getDrop(), 10.0f);

    ASSERT_NE(r.getSphereNode(), nullptr);
    EXPECT_EQ(r.getSphereNode()->getScale(), Vector3(350, 350, 350));
    ASSERT_EQ(r.getSphereNode()->numAttachedObjects(), 1u);
    EXPECT_EQ(r.getSphereNode()->getAttachedObject(0)->getName(), r.getSphereNode()->getName());

    ASSERT_NE(r.getTargetBlips(), nullptr) << "the target set exists from the start";
    EXPECT_EQ(r.getTargetBlips()->getName(), "Target Blip Marker BBSet");
    EXPECT_EQ(r.getTargetBlips()->getMaterialName(), "Radar/TargetBlip");
    EXPECT_FLOAT_EQ(r.getTargetBlips()->getDefaultWidth(), 0.2f);
    EXPECT_EQ(r.getTargetBlips()->getRenderQueueGroup(), 99);
    EXPECT_EQ(r.getShipBlips(), nullptr) << "blip sets wait for their first blip";
    EXPECT_EQ(r.getMissileBlips(), nullptr);

    // No addContact was called: both ships were in the world when the radar was constructed.
    ASSERT_EQ(r.getContacts().size(), 2u);
    for (const PhysicalObject* ship : {static_cast<PhysicalObject*>(own), static_cast<PhysicalObject*>(other)})
    {
        ASSERT_NE(contact(ship), nullptr);
        EXPECT_EQ(contact(ship)->blip, nullptr) << "hidden until the first range check";
        EXPECT_EQ(contact(ship)->line, nullptr);
    }

    // From here on r refers to a destroyed radar, so the last check goes through the member.
    radar.reset();
    EXPECT_FALSE(Ogre::Root::getSingleton().hasSceneManager(Radar::sceneName)) << "the scene goes with the radar";
    makeRadar(own);
    EXPECT_EQ(radar->getSceneManager()->getName(), Radar::sceneName) << "a second radar after the first";
}

TEST_F(RadarTest, OnlyShipsAndMissilesBecomeContactsAndOnlyOnce)
{
    Ship* own = spawn("Own", "kvFighter", "player", Vector3::ZERO);
    Radar& r = makeRadar(own);
    ASSERT_EQ(r.getContacts().size(), 1u);
    Ship* late = spawn("Late", "kvFighter", "traders", Vector3(50, 0, 0));
    r.addContact(late);
    r.addContact(late);
    r.addContact(nullptr);
    // Built directly on the stack and not spawned, these two are known to the radar only through
    // the calls below.
    PhysicalObject pod(world, "Pod", "Pod", nullptr, OBJECT_CARGO_POD, 0);
    PhysicalObject station(world, "Station", "Station", nullptr, OBJECT_STATION, 0);
    r.addContact(&pod);
    r.addContact(&station);
    // The missile entry has to look at the object's type as well. Of all these calls only the
    // first one for the late ship adds anything, which makes two contacts with our own.
    r.addMissileContact(&station);
    EXPECT_EQ(r.getContacts().size(), 2u);
    EXPECT_EQ(r.getContacts().back().object, late) << "new contacts go to the end";
    r.removeContact(nullptr);
    r.removeContact(&pod);
    EXPECT_EQ(r.getContacts().size(), 2u) << "removing what has no contact changes nothing";

    // A target without a contact gets no marker.
    r.setTarget(&station);
    // The target is remembered even though it has no contact to hang a marker on.
    EXPECT_EQ(r.getTarget(), &station);
    EXPECT_EQ(r.getTargetBlips()->getNumBillboards(), 0u);
    // The radar lives until TearDown, longer than the station on this test's stack, so it must let
    // go of the pointer before the test body ends.
    r.setTarget(nullptr);
}

TEST_F(RadarTest, RangeIsStrictAndCheckedOnceASecond)
{
    Ship* own = spawn("Own", "kvFighter", "player", Vector3::ZERO);
    struct Case
    {
        const char* name;
        Vector3 at;
        bool shown;
    };
    // 0^2 + 150^2 + 600^2 = 382500 exactly, so the edge case sits right on the range.
    const Case cases[] = {
        {"Inside", Vector3(0, 150, 599.9f), true},
        {"OnTheRange", Vector3(0, 150, 600), false},
        {"OnTheRangeOtherAxis", Vector3(0, -600, -150), false},
        {"Beyond", Vector3(700, 0, 0), false},
        {"Near", Vector3(-5, 0, 0), true},
    };
    // ships[i] belongs to cases[i], which the loop below relies on. All are spawned before the
    // radar is made, so its constructor gives them their contacts.
    std::vector<Ship*> ships;
    for (const Case& c : cases)
        ships.push_back(spawn(c.name, "kvFighter", "traders", c.at));
    Radar& r = makeRadar(own);

    r.update(0.5f);
    EXPECT_EQ(contact(ships[0])->blip, nullptr) << "no check before a second has passed";
    EXPECT_FLOAT_EQ(r.getRefreshTimer(), 0.5f);
    r.update(0.6f);
    // The timer had 0.5 left and 0.6 passes, so the check is due. It then reads 1.0 and not 0.9:
    // the overshoot is not carried into the next second.
    EXPECT_FLOAT_EQ(r.getRefreshTimer(), 1.0f) << "a check restarts the timer";
    // Our ship is at the origin, so the positions are the offsets. Inside gives 22500 + 359880.01
    // = 382380.01, just under 382500, and is shown; both edge cases give exactly 382500 and stay
    // hidden; Beyond gives 490000 and Near 25.
    for (size_t i = 0; i < ships.size(); ++i)
        EXPECT_EQ(contact(ships[i])->blip != nullptr, cases[i].shown) << cases[i].name;
    EXPECT_NE(contact(own)->blip, nullptr) << "the ship itself sits at the centre";

    // Leaving the range drops the blip at the next check; coming back brings a new one.
    ships[0]->setPosition(Vector3(0, 0, 2000));
    r.update(rangeCheckStep);
    EXPECT_EQ(contact(ships[0])->blip, nullptr);
    ships[0]->setPosition(Vector3(0, 0, 100));
    r.update(rangeCheckStep);
    EXPECT_NE(contact(ships[0])->blip, nullptr);
    EXPECT_EQ(r.getShipBlips()->getNumBillboards(), 3u) << "own, Near and the returned ship";
}

TEST_F(RadarTest, BlipsTakeTheRelationColourAndHostilesALineThatTurnsRedAsTarget)
{
    Ship* own = spawn("Own", "kvFighter", "player", Vector3::ZERO);
    Ship* hunter = spawn("Hunter", "kvFighter", "pirates", Vector3(200, 0, 0));
    Ship* raider = spawn("Raider", "kvFighter", "pirates", Vector3(-200, 0, 0));
    Ship* trader = spawn("Trader", "kvFighter", "traders", Vector3(0, 0, -200));
    Ship* wing = spawn("Wing", "kvFighter", "player", Vector3(0, 50, 0));
    // Both pirates are hostile and differ only in whom they target, which decides between a red
    // and an orange blip. The targets are set before the update that creates the blips.
    hunter->setTarget(own);
    raider->setTarget(trader);
    Radar& r = makeRadar(own);
    r.update(rangeCheckStep);

    struct Expect
    {
        Ship* ship;
        ColourValue colour;
        bool line;
    };
    for (const Expect& e : {Expect{hunter, red, true}, Expect{raider, orange, true}, Expect{trader, neutralCyan, false},
                            Expect{wing, green, false}})
    {
        SCOPED_TRACE(e.ship->getName());
        const RadarContact* c = contact(e.ship);
        ASSERT_NE(c->blip, nullptr);
        EXPECT_EQ(c->blipSet, r.getShipBlips());
        EXPECT_EQ(c->blip->getColour(), e.colour);
        EXPECT_EQ(c->line != nullptr, e.line);
    }
    EXPECT_EQ(r.getShipBlips()->getName(), "Triangle Blip Marker BBSet");
    EXPECT_EQ(r.getShipBlips()->getMaterialName(), "Radar/ShipBlip");
    EXPECT_FLOAT_EQ(r.getShipBlips()->getDefaultWidth(), 0.15f);

    // Lines are drawn in the frame after they appear: from the contact to the centre.
    r.update(0.01f);
    // The hunter's blip is red by now, yet its line is still orange: the line goes by what the
    // radar has as its target, not by whom the hostile is after.
    EXPECT_EQ(lineMaterial(contact(hunter)), "Tactical/Orange");
    Ogre::ManualObject::ManualObjectSection* section = contact(hunter)->line->getSection(0);
    EXPECT_EQ(section->getRenderOperation()->operationType, Ogre::RenderOperation::OT_LINE_STRIP);
    // One vertex for the contact and one for the centre.
    EXPECT_EQ(section->getRenderOperation()->vertexData->vertexCount, 2u);
    r.setTarget(hunter);
    r.update(0.01f);
    EXPECT_EQ(lineMaterial(contact(hunter)), "Tactical/Red");
    EXPECT_EQ(lineMaterial(contact(raider)), "Tactical/Orange");

    // A hostile that leaves the range loses its line with its blip.
    raider->setPosition(Vector3(-5000, 0, 0));
    r.update(rangeCheckStep);
    EXPECT_EQ(contact(raider)->blip, nullptr);
    EXPECT_EQ(contact(raider)->line, nullptr);
}

TEST_F(RadarTest, TargetHasOneMarkerInItsColourAndLeavesWithItsObject)
{
    Ship* own = spawn("Own", "kvFighter", "player", Vector3::ZERO);
    Ship* hunter = spawn("Hunter", "kvFighter", "pirates", Vector3(200, 0, 0));
    Ship* trader = spawn("Trader", "kvFighter", "traders", Vector3(0, 0, -200));
    hunter->setTarget(own);
    Radar& r = makeRadar(own);
    r.update(rangeCheckStep);

    r.setTarget(hunter);
    r.setTarget(hunter);
    EXPECT_EQ(r.getTarget(), hunter);
    EXPECT_EQ(r.getTargetBlips()->getNumBillboards(), 1u) << "the same target twice keeps one marker";
    ASSERT_NE(contact(hunter)->targetBlip, nullptr);
    EXPECT_EQ(contact(hunter)->targetBlip->getColour(), red);
    // The marker takes its place from the ship's blip during an update, so one must pass before
    // the positions can be compared.
    r.update(0.01f);
    EXPECT_EQ(contact(hunter)->targetBlip->getPosition(), contact(hunter)->blip->getPosition());

    r.setTarget(trader);
    EXPECT_EQ(contact(hunter)->targetBlip, nullptr);
    EXPECT_EQ(r.getTargetBlips()->getNumBillboards(), 1u);

    // A target out of range keeps its marker, out of the picture: not on our ship, not where it left.
    auto outOfPicture = [](const Ogre::Billboard* marker) {
        // Blips are placed in projected coordinates, where the picture spans -1 to 1 on both axes.
        // A marker beyond 1 in size on x and y is therefore outside it, whatever the signs.
        return std::fabs(marker->getPosition().x) > 1.0f && std::fabs(marker->getPosition().y) > 1.0f;
    };
    trader->setPosition(Vector3(0, 0, -5000));
    r.update(rangeCheckStep);
    ASSERT_NE(contact(trader)->targetBlip, nullptr);
    EXPECT_TRUE(outOfPicture(contact(trader)->targetBlip));
    // Moving the target away and back makes the radar set a marker for a contact that has no blip
    // to copy a position from.
    r.setTarget(hunter);
    r.setTarget(trader);
    EXPECT_TRUE(outOfPicture(contact(trader)->targetBlip)) << "set while out of range";
    trader->setPosition(Vector3(0, 0, -200));
    r.update(rangeCheckStep);
    // The update before this one brings the blip back through the range check; this one lets the
    // marker settle on it.
    r.update(0.01f);
    EXPECT_EQ(contact(trader)->targetBlip->getPosition(), contact(trader)->blip->getPosition()) << "back in range";

    r.removeContact(trader);
    EXPECT_EQ(r.getTarget(), nullptr) << "removing the target clears it";
    EXPECT_EQ(contact(trader), nullptr);
    EXPECT_EQ(r.getTargetBlips()->getNumBillboards(), 0u);
    // Our own ship and the hunter remain, so the trader's ordinary blip went together with its
    // marker.
    EXPECT_EQ(r.getShipBlips()->getNumBillboards(), 2u);

}

TEST_F(RadarTest, MissilesAimedAtTheShipAreShownAndLeaveWhenTheirPoolTakesThemBack)
{
    Ship* own = spawn("Own", "kvFighter", "player", Vector3::ZERO);
    Ship* wing = spawn("Wing", "kvFighter", "player", Vector3(0, 0, 3000));
    Ship* raider = spawn("Raider", "kvFighter", "pirates", Vector3(300, 0, 0));
    Radar& r = makeRadar(own);

    Missile* atWing = launchAt(raider, wing);
    Missile* atUs = launchAt(raider, own);
    ASSERT_TRUE(atWing && atUs);
    // The wing is in the player's fleet too, so being friendly is not enough: the missile must be
    // aimed at the radar's own ship.
    r.addMissileContact(atWing);
    EXPECT_EQ(contact(atWing), nullptr) << "a missile aimed at another ship is ignored";
    r.addMissileContact(atUs);
    ASSERT_NE(contact(atUs), nullptr);

    r.update(rangeCheckStep);
    ASSERT_NE(contact(atUs)->blip, nullptr);
    EXPECT_EQ(contact(atUs)->blipSet, r.getMissileBlips());
    EXPECT_EQ(r.getMissileBlips()->getName(), "Round Blip Marker BBSet");
    EXPECT_EQ(r.getMissileBlips()->getMaterialName(), "Radar/MissileBlip");
    EXPECT_FLOAT_EQ(r.getMissileBlips()->getDefaultWidth(), 0.1f);
    EXPECT_EQ(contact(atUs)->blip->getColour(), red) << "an enemy missile coming at us";

    // The world hands the missile back to its pool and reports it gone; the HUD passes that on.
    world->destroyObject(atUs, true, false);
    // The test plays the HUD's part here. The pointer still identifies the missile, because the
    // pool keeps the object for another launch.
    r.removeContact(atUs);
    EXPECT_EQ(contact(atUs), nullptr);
    EXPECT_EQ(r.getMissileBlips()->getNumBillboards(), 0u);

    // The pool launches the same missile again: one contact, however often it is reported.
    Missile* again = launchAt(raider, own);
    // With the same address in use again, a contact left over from the first flight would pass for
    // the new missile's.
    ASSERT_EQ(again, atUs) << "the pool reuses its missiles";
    r.addMissileContact(again);
    r.addMissileContact(again);
    // Counted over the whole list, because findContact would return one contact just the same if
    // there were two.
    size_t count = 0;
    for (const RadarContact& each : r.getContacts())
        count += each.object == again ? 1 : 0;
    EXPECT_EQ(count, 1u);
}

TEST_F(RadarTest, BlipsLagTheCameraByOneFrameAndTheCentreFollowsTheShip)
{
    Ship* own = spawn("Own", "kvFighter", "player", Vector3::ZERO);
    Ship* trader = spawn("Trader", "kvFighter", "traders", Vector3(100, 0, -100));
    Radar& r = makeRadar(own);
    r.update(rangeCheckStep);
    ASSERT_NE(contact(trader)->blip, nullptr);

    // Settles the radar's nodes, so the matrix taken below is that of the last drawn picture.
    drawRadar();
    own->setPosition(Vector3(0, 0, -300));
    own->setOrientation(Ogre::Quaternion(Ogre::Degree(30), Vector3::UNIT_Y));
    // Our ship has already moved and turned, but the radar's camera learns of it only in the
    // update, so this is still the old view.
    const Ogre::Matrix4 before = r.getCameraRig()->getViewProjection();
    r.update(0.01f);
    // Ogre's product of a Matrix4 and a Vector3 also divides by w, so the result is directly a
    // position in the picture.
    const Vector3 expected = before * trader->getPosition();
    EXPECT_NEAR(contact(trader)->blip->getPosition().x, expected.x, 1e-5f);
    EXPECT_NEAR(contact(trader)->blip->getPosition().y, expected.y, 1e-5f);
    EXPECT_EQ(contact(trader)->blip->getPosition().z, 0.0f);

    EXPECT_TRUE(r.getCentreNode()->getPosition().positionEquals(Vector3(0, 0, -300)));
    EXPECT_TRUE(r.getCentreNode()->getOrientation().equals(own->getOrientation(), Ogre::Radian(1e-4f)));
    EXPECT_TRUE(r.getSphereNode()->getPosition().positionEquals(Vector3(0, 0, -300)));
    drawRadar();
    const Vector3 moved = r.getCameraRig()->getViewProjection() * trader->getPosition();
    // Both points are given the same z, so the distance measures movement across the picture only.
    EXPECT_GT(moved.distance(Vector3(expected.x, expected.y, moved.z)), 1e-3f) << "the camera did move";
}

TEST_F(RadarTest, WithoutAShipTheCentreStaysAndNoContactChanges)
{
    Ship* own = spawn("Own", "kvFighter", "player", Vector3(0, 0, 50));
    Ship* trader = spawn("Trader", "kvFighter", "traders", Vector3(100, 0, 0));
    Ship* spare = spawn("Spare", "kvFighter", "player", Vector3(0, 0, 5000));
    Radar& r = makeRadar(own);
    r.update(rangeCheckStep);
    ASSERT_NE(contact(trader)->blip, nullptr);

    r.setShip(nullptr);
    EXPECT_EQ(r.getFollowedNode(), nullptr) << "nothing keeps following a ship that may be deleted";
    EXPECT_EQ(r.getGrid()->getFollowNode(), nullptr);
    const Vector3 centre = r.getCentreNode()->getPosition();
    trader->setPosition(Vector3(9000, 0, 0));
    r.update(rangeCheckStep);
    // Not 1.0 - 1.01 = -0.01: a check that falls due without a ship leaves no spent timer behind.
    EXPECT_FLOAT_EQ(r.getRefreshTimer(), 1.0f);
    EXPECT_NE(contact(trader)->blip, nullptr) << "no ship, no range check";
    EXPECT_EQ(r.getCentreNode()->getPosition(), centre);

    // Another ship: the radar follows it again.
    r.setShip(spare);
    EXPECT_EQ(r.getFollowedNode(), spare->getSceneNode());
    EXPECT_EQ(r.getGrid()->getFollowNode(), spare->getSceneNode());
    r.update(rangeCheckStep);
    EXPECT_TRUE(r.getCentreNode()->getPosition().positionEquals(Vector3(0, 0, 5000)));
    // The trader still stands at x = 9000, far outside the range of the spare ship too, and loses
    // its blip at the first check made with a ship again.
    EXPECT_EQ(contact(trader)->blip, nullptr);

    // A turret view turns the radar with its camera; centreOnShip goes back to the ship.
    Ogre::SceneNode* turretCamera = scene->getRootSceneNode()->createChildSceneNode(Vector3(1, 2, 3));
    // The node belongs to the main scene; the radar copies its place into its own scene on the
    // next update.
    r.centreOnNode(turretCamera);
    r.update(0.01f);
    EXPECT_TRUE(r.getCentreNode()->getPosition().positionEquals(Vector3(1, 2, 3)));
    r.centreOnShip();
    EXPECT_EQ(r.getFollowedNode(), spare->getSceneNode());

    // The ship itself reported gone: the radar drops it with its contact.
    r.removeContact(spare);
    // The contact and the ship are separate references, and removing the contact must clear both.
    EXPECT_EQ(r.getShip(), nullptr);
    EXPECT_EQ(contact(spare), nullptr);
    // Possible only now that centreOnShip has taken the radar off this node; otherwise it would be
    // left following a destroyed one.
    scene->destroySceneNode(turretCamera);
}
