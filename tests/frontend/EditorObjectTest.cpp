// The battle editor's placed objects: where a new one stands, its selection marker by side, the light
// marker's growth, facing (level, pitched, away from a base, asteroids untouched, hand-turned kept), link
// lines, drifting apart and the starting-ship sign.
#include <OgreCamera.h>
#include <OgreEntity.h>
#include <OgreManualObject.h>
#include <OgreSubEntity.h>
#include <OgreSubMesh.h>

#include "app/OgreFramework.h"
#include "common/Livery.h"
#include "common/MathFunctions.h"
#include "common/SceneQueries.h"
#include "data/AsteroidBaseDefinition.h"
#include "data/AsteroidDefinition.h"
#include "data/GateDefinition.h"
#include "data/ShipDefinition.h"
#include "data/StationDefinition.h"
#include "frontend/EditorTestSupport.h"

namespace {

// Looks at sub-entity 0 alone, so a check through this says nothing about further parts of a mesh.
std::string materialOf(const Object* object) { return object->entity->getSubEntity(0)->getMaterialName(); }

// The hull material of the object's definition (of its mesh, when the definition names none) in the side's
// livery.
std::string liveryOf(const InstantPhysicalObject* object, const char* side)
{
    // The fallback reads the sub-mesh, which belongs to the shared mesh, and not the sub-entity.
    // Repainting an object changes only its sub-entity, so the answer stays the same while the
    // object is selected, marked red or recoloured.
    const std::string& own = object->definition->materialName;
    return liveryMaterialName(own.empty() ? object->entity->getSubEntity(0)->getSubMesh()->getMaterialName() : own, side);
}

// Where the node's -Z axis points.
Ogre::Vector3 front(const Object* object) { return object->node->getOrientation() * Ogre::Vector3::NEGATIVE_UNIT_Z; }

void expectLevel(const Object* object)
{
    // The node's own up axis, turned into the world, must still be +Y within 1e-4. The heading is
    // left free, so a pure yaw passes while pitch or roll fails.
    const Ogre::Vector3 up = object->node->getOrientation() * Ogre::Vector3::UNIT_Y;
    EXPECT_TRUE(up.positionEquals(Ogre::Vector3::UNIT_Y, 1e-4f)) << object->name << " up " << up;
}

class EditorObjectTest : public kvtest::EditorFixture
{
protected:
    const ShipDefinition* corvette() { return definitions().getShip(id("kvCorvette")); }
    const StationDefinition* defenseStation() { return definitions().getStation(id("kvDefenseStation")); }
    const AsteroidBaseDefinition* asteroidBase() { return definitions().getAsteroidBase(id("kvAsteroidBase")); }
};

TEST_F(EditorObjectTest, ANewShipStandsBeforeTheCentreInItsSidesColoursAndItsMarkerFollowsItsSide)
{
    // Handed to keep() and not built by place(), which would overwrite the position the
    // constructor chose.
    auto* ship = keep(new Ship_Object(this, corvette()));
    EXPECT_EQ(ship->getPosition(), Ogre::Vector3(0, 0, 50));
    EXPECT_EQ(ship->typeCode, EditorType::Ship);
    EXPECT_EQ(ship->definitionId, id("kvCorvette"));
    EXPECT_EQ(ship->objectID, "kvCorvette");
    EXPECT_EQ(ship->faction, id("pirates"));
    EXPECT_EQ(materialOf(ship), liveryOf(ship, "pirates"));
    EXPECT_EQ(editorObjectOf(ship->entity), ship) << "picking finds the object through its entity";
    EXPECT_EQ(ship->getDescription(), std::vector<std::string>{corvette()->displayName});

    ship->select();
    ASSERT_NE(ship->marker, nullptr);
    // The fixture makes a side's set on first demand and returns the same one afterwards, so this
    // is the set select() asked for, and its count of one is the ship's own marker.
    Ogre::BillboardSet* pirateSet = markerSetForFaction(id("pirates"));
    EXPECT_EQ(ship->markerSet, pirateSet);
    EXPECT_EQ(pirateSet->getNumBillboards(), 1u);
    EXPECT_EQ(materialOf(ship), definitions().getFactionSelectedMaterial(id("pirates")));

    // A selected ship given to the player's side takes its marker into that side's set.
    ship->setFaction(id("player"));
    Ogre::BillboardSet* playerSet = markerSetForFaction(id("player"));
    // The fixture keys its sets by faction type. If both factions had the same type, both names
    // would give one set, and the counts of 0 and 1 below could not both hold.
    ASSERT_NE(playerSet, pirateSet);
    EXPECT_TRUE(ship->selected);
    EXPECT_EQ(ship->markerSet, playerSet);
    EXPECT_EQ(pirateSet->getNumBillboards(), 0u);
    EXPECT_EQ(playerSet->getNumBillboards(), 1u);
    EXPECT_EQ(materialOf(ship), definitions().getFactionSelectedMaterial(id("player")));

    ship->deselect();
    EXPECT_FALSE(ship->selected);
    EXPECT_EQ(ship->marker, nullptr);
    EXPECT_EQ(playerSet->getNumBillboards(), 0u);
    // The side changed while the selection material was showing, so deselect() has to work out the
    // livery from the current faction. Putting back a material remembered from select() would give
    // the pirates' one.
    EXPECT_EQ(materialOf(ship), liveryOf(ship, "player")) << "repainted in the side it was given";

    // Removing a selected ship takes its marker along.
    ship->select();
    // This deletes the ship, so its destructor has to take the billboard out of the set. The
    // pointer must not be used afterwards.
    removeObject(ship);
    EXPECT_EQ(playerSet->getNumBillboards(), 0u);
}

TEST_F(EditorObjectTest, TheLightMarkerGrowsWhenSelectedAndShowsNoMarker)
{
    auto* light = keep(new Light_Object(this));
    EXPECT_EQ(light->getPosition(), Ogre::Vector3::ZERO);
    EXPECT_EQ(light->name, "Sun");
    ASSERT_NE(light->light, nullptr);
    EXPECT_EQ(light->light->getName(), light->entity->getName() + " light");
    light->select();
    EXPECT_EQ(light->node->getScale(), Ogre::Vector3(1.2f, 1.2f, 1.2f));
    // select() leaves the flag false and asks the fixture for no marker set, so the scale is what
    // shows that the light was picked.
    EXPECT_FALSE(light->selected);
    EXPECT_EQ(light->marker, nullptr);
    EXPECT_TRUE(markerSets.empty());
    light->deselect();
    EXPECT_EQ(light->node->getScale(), Ogre::Vector3::UNIT_SCALE);
    EXPECT_EQ(light->getDescription(), std::vector<std::string>{"Light Object"});
}

TEST_F(EditorObjectTest, FacingTurnsOnceASecondLevelToTheCentreOrTheLink)
{
    // An axis between X and Z gives both pitch and roll. A gate or station that had not turned
    // would therefore fail the level check, and an asteroid that had turned would be noticed.
    const Ogre::Quaternion tilted(Ogre::Degree(30), Ogre::Vector3(1, 0, 1).normalisedCopy());
    auto* gate = place<Gate_Object>(definitions().getGate(id("gate")), Ogre::Vector3(300, 40, 0));
    auto* asteroid = place<Asteroid_Object>(definitions().getAsteroid(id("asteroidSmall")), Ogre::Vector3(0, 0, 300));
    auto* base = place<AsteroidBase_Object>(asteroidBase(), Ogre::Vector3(1000, 0, 1000));
    auto* station = place<Station_Object>(defenseStation(), Ogre::Vector3(1000, 0, 1200));
    auto* ship = place<Ship_Object>(corvette(), Ogre::Vector3(0, 0, -400));
    for (Object* object : std::initializer_list<Object*>{gate, asteroid, station, ship})
        object->node->setOrientation(tilted);
    station->parent = base;
    ship->target = station;
    // The way from the base to the station is now (0, 300, 200). Dropping the height leaves (0, 0,
    // 200), which is why +Z is expected below.
    station->node->setPosition(1000, 300, 1200); // above its base: it still stays level

    // Not before a second has passed.
    for (int frame = 0; frame < 9; ++frame)
        for (Object* object : std::initializer_list<Object*>{gate, asteroid, station, ship})
            object->update(0.1f);
    // Nine frames of 0.1 make only 0.9 seconds, so the tilt is still there.
    EXPECT_TRUE(gate->node->getOrientation().equals(tilted, Ogre::Degree(0.01f)));
    // The 0.2 frame brings the total to about 1.1 seconds, past the moment of turning. The empty
    // frame after it gives one more update without using up time, so the restarted timer can still
    // read a full second.
    for (Object* object : std::initializer_list<Object*>{gate, asteroid, station, ship})
        object->update(0.2f), object->update(0.0f);

    // The gate faces the centre and stays level.
    expectLevel(gate);
    // From (300, 40, 0) the centre lies along (-300, -40, 0); with the height left out that is -X.
    EXPECT_TRUE(front(gate).positionEquals(Ogre::Vector3::NEGATIVE_UNIT_X, 1e-4f)) << front(gate);
    // The asteroid keeps the turn it was given.
    EXPECT_TRUE(asteroid->node->getOrientation().equals(tilted, Ogre::Degree(0.01f)));
    // The station turns its back to its base, level.
    expectLevel(station);
    EXPECT_TRUE(front(station).positionEquals(Ogre::Vector3::UNIT_Z, 1e-4f)) << front(station);
    // The ship points at its target, up included, without roll.
    const Ogre::Vector3 toTarget = (station->getPosition() - ship->getPosition()).normalisedCopy();
    // The offset is (1000, 300, 1600), about 1910 long, so the front has to rise by about 0.157.
    // The ship keeps the vertical part that the gate and the station drop.
    EXPECT_TRUE(front(ship).positionEquals(toTarget, 1e-4f)) << front(ship) << " vs " << toTarget;
    EXPECT_NEAR(quaternionRoll(ship->node->getOrientation()).valueDegrees(), 0.0f, 1e-3f);
    // The timer counts down and starts again from a whole second; the overshoot of 0.1 is not
    // carried over.
    EXPECT_FLOAT_EQ(ship->facingTimer, 1.0f);
}

TEST_F(EditorObjectTest, AShipTurnedByHandKeepsItsTurnWhenMovedAndAfterwards)
{
    auto* ship = place<Ship_Object>(corvette(), Ogre::Vector3(500, 0, 0));
    // Turns the ship at once, without waiting for the timer, so the hand turn below starts from a
    // known heading.
    ship->resetFacing();
    EXPECT_TRUE(front(ship).positionEquals(Ogre::Vector3::NEGATIVE_UNIT_X, 1e-4f));

    // With the front on -X and +Y up, left is +Z. Three mouse units over one second give the
    // quarter turn, so a unit is worth 30 degrees a second. Turning by hand also switches the
    // automatic facing off.
    ship->rotateByMouse(3.0f, 1.0f); // 90 degrees to the left
    EXPECT_FALSE(ship->facingEnabled);
    EXPECT_TRUE(front(ship).positionEquals(Ogre::Vector3::UNIT_Z, 1e-4f)) << front(ship);

    // Moved across the ground in the camera's heading: 10 units per mouse unit and second.
    ship->moveByMouse(2.0f, -1.0f, 0.5f, Ogre::Quaternion::IDENTITY, false);
    // 2 * 0.5 * 10 gives 10 along X and -1 * 0.5 * 10 gives -5 along Z, because the identity
    // heading leaves the mouse axes on the world axes.
    EXPECT_TRUE(ship->getPosition().positionEquals(Ogre::Vector3(510, 0, -5), 1e-3f)) << ship->getPosition();
    // With the last argument true the second mouse axis works on the height: 4 * 0.5 * 10 is 20
    // downwards. The camera's quarter turn has no effect on that.
    ship->moveByMouse(0.0f, 4.0f, 0.5f, Ogre::Quaternion(Ogre::Degree(90), Ogre::Vector3::UNIT_Y), true);
    EXPECT_TRUE(ship->getPosition().positionEquals(Ogre::Vector3(510, -20, -5), 1e-3f)) << ship->getPosition();
    // Steps of a whole second are long enough for the automatic facing to act. The centre now lies
    // nearly along -X, so a ship that faced it again would fail the +Z check.
    for (int second = 0; second < 3; ++second)
        ship->update(1.0f);
    EXPECT_TRUE(front(ship).positionEquals(Ogre::Vector3::UNIT_Z, 1e-4f)) << front(ship);
}

TEST_F(EditorObjectTest, ALinkLineIsRedBetweenSidesGreenWithinOneAndGoesWithTheSelection)
{
    auto* base = place<AsteroidBase_Object>(asteroidBase(), Ogre::Vector3(0, 0, 0));
    auto* station = place<Station_Object>(defenseStation(), Ogre::Vector3(0, 0, 500));
    base->setFaction(id("pirates"));
    station->setFaction(id("player"));
    // Linked before the first update, so that the missing line there can only be due to the
    // missing selection.
    station->parent = base;

    station->update(0.01f);
    EXPECT_EQ(station->linkLine, nullptr) << "only a selected station shows its link";
    station->select();
    station->update(0.01f);
    ASSERT_NE(station->linkLine, nullptr);
    EXPECT_EQ(station->linkLine->getSection(0)->getMaterialName(), "Tactical/Red");
    EXPECT_EQ(station->linkLine->getQueryFlags(), UnpickableQueryFlag);

    // The base changes side and the station is not told, so the station has to compare the two
    // factions afresh in its next update.
    base->setFaction(id("player"));
    station->update(0.01f);
    EXPECT_EQ(station->linkLine->getSection(0)->getMaterialName(), "Tactical/Green");

    station->deselect();
    // The line goes with deselect() itself; no update runs in between.
    EXPECT_EQ(station->linkLine, nullptr);
    station->select();
    // Draws the line again, so that clearLink() has one to remove along with the parent.
    station->update(0.01f);
    station->clearLink();
    EXPECT_EQ(station->linkLine, nullptr);
    EXPECT_EQ(station->parent, nullptr);
}

TEST_F(EditorObjectTest, AnObjectPushedApartDriftsAlongItsOwnFrontUntilCleared)
{
    auto* ship = place<Ship_Object>(corvette(), Ogre::Vector3(0, 0, 0));
    // The drift follows the node's local +Z, the opposite of the axis front() reads, so the ship
    // is expected to move along +X.
    ship->node->setOrientation(Ogre::Quaternion(Ogre::Degree(90), Ogre::Vector3::UNIT_Y)); // +Z turned to +X
    ship->markTooClose(true, nullptr);
    EXPECT_FALSE(ship->placementOk);
    EXPECT_EQ(materialOf(ship), "Tactical/SolidWireframeRed");
    ship->update(0.5f);
    // Half a second moves it 10 units, a drift of 20 units a second.
    EXPECT_TRUE(ship->getPosition().positionEquals(Ogre::Vector3(10, 0, 0), 1e-3f)) << ship->getPosition();

    ship->clearTooClose();
    EXPECT_TRUE(ship->placementOk);
    EXPECT_FALSE(ship->movingApart);
    EXPECT_EQ(materialOf(ship), liveryOf(ship, "pirates"));
    ship->update(0.5f);
    // Clearing stops the drift where the ship stands; it is not put back to the origin.
    EXPECT_TRUE(ship->getPosition().positionEquals(Ogre::Vector3(10, 0, 0), 1e-3f));
}

TEST_F(EditorObjectTest, TheStartingShipSignShowsOnlyWhileTheCameraSeesTheShip)
{
    Ogre::Camera* camera = scene->createCamera("InstantCam");
    scene->getRootSceneNode()->createChildSceneNode()->attachObject(camera); // at the origin, looking along -Z
    auto* ship = place<Ship_Object>(corvette(), Ogre::Vector3(0, 0, -500));
    ship->setPlayerShip(true);
    ASSERT_NE(ship->playerMarkerNode, nullptr);
    EXPECT_EQ(ship->playerMarkerNode->getName(), ship->node->getName() + "player marker box");
    // Worked out once, since the camera stays put while the ship moves.
    const Ogre::Matrix4 viewProjection = camera->getProjectionMatrix() * camera->getViewMatrix();
    // Ogre refreshes the nodes' derived transforms and bounds when it renders, and no frame is
    // rendered here. Without this call after a move, the sign could be worked out from the ship's
    // old place.
    scene->getRootSceneNode()->_update(true, false);

    ship->updateMarker(camera, viewProjection);
    EXPECT_TRUE(ship->playerMarker->isVisible());
    EXPECT_NEAR(ship->playerMarkerNode->getPosition().x, 0.0f, 1e-4f);

    // A point straight behind the camera still projects to x = 0, so the screen position alone
    // cannot tell this case from the first one.
    ship->setPosition(Ogre::Vector3(0, 0, 500)); // behind the camera
    scene->getRootSceneNode()->_update(true, false);
    ship->updateMarker(camera, viewProjection);
    EXPECT_FALSE(ship->playerMarker->isVisible());

    ship->setPosition(Ogre::Vector3(100, 0, -500));
    scene->getRootSceneNode()->_update(true, false);
    ship->updateMarker(camera, viewProjection);
    EXPECT_TRUE(ship->playerMarker->isVisible());
    EXPECT_GT(ship->playerMarkerNode->getPosition().x, 0.0f);

    ship->setPlayerShip(false);
    EXPECT_EQ(ship->playerMarkerNode, nullptr);
    // Asks the scene as well, because a cleared pointer does not prove that the node was
    // destroyed. A leftover would make Ogre throw when a node of this name is created again.
    EXPECT_FALSE(scene->hasSceneNode(ship->node->getName() + "player marker box"));
}

} // namespace

// Ships, stations and bases are laid out in their side's livery, also after a change of side while
// unselected; the rest keep the side's map colour, and so does everything with the bare-bones option on.
TEST_F(EditorObjectTest, ShipsStationsAndBasesWearTheirSidesLiveryTheRestAndBareBonesTheMapColour)
{
    auto* station = place<Station_Object>(defenseStation(), Ogre::Vector3(0, 0, 300));
    auto* base = place<AsteroidBase_Object>(asteroidBase(), Ogre::Vector3(0, 0, 900));
    auto* asteroid = place<Asteroid_Object>(definitions().getAsteroid(id("asteroidSmall")), Ogre::Vector3(0, 0, 1500));
    // These objects are not selected, so setFaction() has to repaint them itself; no deselect()
    // follows to do it.
    for (Object* object : std::initializer_list<Object*>{station, base, asteroid})
        object->setFaction(id("syndicate"));
    EXPECT_EQ(materialOf(station), liveryOf(station, "syndicate"));
    EXPECT_EQ(materialOf(base), liveryOf(base, "syndicate"));
    EXPECT_EQ(materialOf(asteroid), definitions().getFactionTacticalMaterial(id("syndicate")));

    // No object is handed this framework, so they have to find it by themselves. It must exist
    // with the option set before the ship is built, because the constructor already paints the
    // ship.
    OgreFramework framework;
    framework.bareBones = true;
    auto* ship = keep(new Ship_Object(this, corvette()));
    EXPECT_EQ(materialOf(ship), definitions().getFactionTacticalMaterial(id("pirates")));
    // The option counts for a later change of side too, not just for the first coat.
    ship->setFaction(id("player"));
    EXPECT_EQ(materialOf(ship), definitions().getFactionTacticalMaterial(id("player")));
}
