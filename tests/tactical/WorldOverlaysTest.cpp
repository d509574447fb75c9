// Overlays of world objects: one per object, target lines, info texts, suns' lights and the selection
// marker after a faction change.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include <CEGUI/CEGUI.h>
#include <Ogre.h>

#include "OverlayFixture.h"
#include "common/Faction.h"
#include "common/Livery.h"
#include "game/MapCam.h"
#include "common/StringId.h"
#include "ships/AsteroidBase.h"
#include "tactical/MarkerTacticalObject.h"
#include "tactical/PhysicalTacticalObject.h"
#include "tactical/ShipTacticalObject.h"
#include "common/GuiFunctions.h"
#include "common/SceneQueries.h"
#include "support/HeadlessEngine.h"
#include "platform/Particles.h"
#include "world/Gate.h"
#include "world/PhysicalObject.h"
#include "world/WorldManager.h"

namespace tacticaltest {
namespace {

class WorldOverlayTest : public OverlayFixture
{
protected:
    AsteroidBase* spawnBase(const std::string& name, const char* faction, std::string displayName = std::string())
    {
        if (displayName.empty())
            displayName = name + " Colony";
        return dynamic_cast<AsteroidBase*>(world->spawnAsteroidBase(name, displayName, hashString("kvAsteroidBase"),
                                                                    Ogre::Quaternion::IDENTITY,
                                                                    Ogre::Vector3(0, 0, 3000), true, hashString(faction)));
    }
};

// Any object the world reports again keeps its one overlay (a second node of the same name would end the game).
TEST_F(WorldOverlayTest, AnObjectReportedTwiceKeepsOneOverlay)
{
    std::vector<PhysicalObject*> reported = {
        spawn("kvFighter", "Twice Ship"),
        makeKindObject(OBJECT_PLANET, Ogre::Vector3(500, 0, 0)),
        makeKindObject(OBJECT_ASTEROID, Ogre::Vector3(0, 500, 0)),
        makePod(Ogre::Vector3(0, 0, 500)),
        spawnBase("Twice Base", "player"),
    };
    for (PhysicalObject* object : reported)
    {
        ASSERT_NE(object, nullptr);
        tactical->addWorldObject(object);
        TacticalObject* first = overlayOf(object);
        ASSERT_NE(first, nullptr) << object->getName();
        tactical->addWorldObject(object);
        EXPECT_EQ(overlayCount(object), 1) << object->getName();
        EXPECT_EQ(overlayOf(object), first) << object->getName();
    }
    EXPECT_EQ(tactical->getWorldOverlays().size(), reported.size());
}

// The line's material follows the target's faction id: the default faction grey, any other faction red (an
// ally too), the shooter's own green; a lost target takes the line out of the scene.
TEST_F(WorldOverlayTest, TargetLineIsGreyRedOrGreenByTheTargetsFaction)
{
    Ship* shooter = spawn("kvFighter", "Shooter", "player");
    tactical->addWorldObject(shooter);
    auto* overlay = dynamic_cast<PhysicalTacticalObject*>(overlayOf(shooter));
    ASSERT_NE(overlay, nullptr);
    overlay->select();
    ASSERT_NE(overlay->getTargetLine(), nullptr);

    struct Case
    {
        int faction;
        const char* material;
    };
    const Case cases[] = {
        {0, "Tactical/Grey"},
        {hashString("pirates"), "Tactical/Red"},
        {hashString("traders"), "Tactical/Red"},
        {hashString("player"), "Tactical/Green"},
    };
    int n = 0;
    for (const Case& c : cases)
    {
        const std::string name = "Target " + std::to_string(++n);
        PhysicalObject* target = world->spawnShip(name, name, hashString("kvFighter"), false, Ogre::Quaternion::IDENTITY,
                                                  Ogre::Vector3(0, 0, -300.0f * n), c.faction, false);
        ASSERT_NE(target, nullptr);
        ASSERT_EQ(target->getFactionID(), c.faction);
        shooter->setTarget(target);
        frame(overlay);
        ASSERT_EQ(overlay->getTargetLine()->getNumSections(), 1u) << c.material;
        EXPECT_EQ(overlay->getTargetLine()->getSection(0)->getMaterialName(), c.material);
        EXPECT_EQ(overlay->getTargetLineNode()->getParent(), tactical->getSceneManager()->getRootSceneNode());
    }
    shooter->clearTarget();
    frame(overlay);
    EXPECT_EQ(overlay->getTargetLineNode()->getParent(), nullptr);
}

// An own base shows every change with its sign: a bare 0, a minus and a plus.
TEST_F(WorldOverlayTest, OwnBaseInfoSignsItsChanges)
{
    AsteroidBase* base = spawnBase("Sign Base", "player");
    ASSERT_NE(base, nullptr);
    tactical->addWorldObject(base);
    TacticalObject* overlay = overlayOf(base);
    ASSERT_NE(overlay, nullptr);
    base->energy = 120;
    base->food = 80;
    base->ore = 40;
    struct Case
    {
        int change;
        const char* shown;
    };
    for (const Case& c : {Case{0, "0"}, Case{-3, "-3"}, Case{3, "+3"}})
    {
        base->lastCrewChange = c.change;
        base->lastEnergyChange = c.change;
        base->lastFoodChange = c.change;
        base->lastOreChange = c.change;
        overlay->refreshInfoText();
        const std::vector<std::string>& lines = overlay->getInfoLines();
        ASSERT_GE(lines.size(), 6u);
        const std::string crew = std::to_string(base->getTotalCrew());
        EXPECT_EQ(lines[0], "Sign Base Colony Crew: " + crew + " " + c.shown + "\n");
        EXPECT_EQ(lines[1], "\n");
        EXPECT_EQ(lines[2], std::string("Energy: 120 ") + c.shown + "\n");
        EXPECT_EQ(lines[3], std::string("Food: 80 ") + c.shown + "\n");
        EXPECT_EQ(lines[4], std::string("Ore: 40 ") + c.shown + "\n");
    }

    AsteroidBase* other = spawnBase("Other Base", "pirates");
    ASSERT_NE(other, nullptr);
    tactical->addWorldObject(other);
    overlayOf(other)->refreshInfoText();
    EXPECT_EQ(overlayOf(other)->getInfoLines(),
              std::vector<std::string>{"Other Base Colony Crew: " + std::to_string(other->getTotalCrew()) + "\n"});
}

// Every sun lights the map with a light of its own; the first keeps the plain name.
TEST_F(WorldOverlayTest, EverySunHasItsOwnLight)
{
    PhysicalObject* first = makeKindObject(OBJECT_SUN, Ogre::Vector3(-4000, 0, 0));
    PhysicalObject* second = makeKindObject(OBJECT_SUN, Ogre::Vector3(4000, 0, 0));
    tactical->addWorldObject(first);
    tactical->addWorldObject(second);
    auto* one = dynamic_cast<SunTacticalObject*>(overlayOf(first));
    auto* two = dynamic_cast<SunTacticalObject*>(overlayOf(second));
    ASSERT_NE(one, nullptr);
    ASSERT_NE(two, nullptr);
    ASSERT_NE(one->getLight(), nullptr);
    ASSERT_NE(two->getLight(), nullptr);
    EXPECT_EQ(one->getLight()->getName(), "SunLight");
    EXPECT_NE(two->getLight()->getName(), one->getLight()->getName());
    EXPECT_EQ(two->getLight()->getDerivedPosition(), Ogre::Vector3(4000, 0, 0));

    const std::string secondLight = two->getLight()->getName();
    tactical->onObjectRemoved(second);
    EXPECT_TRUE(tactical->getSceneManager()->hasLight("SunLight"));
    EXPECT_FALSE(tactical->getSceneManager()->hasLight(secondLight));
}

// A selected overlay whose object changes sides shows its marker in the new side's set.
TEST_F(WorldOverlayTest, FactionChangeMovesTheSelectionMarker)
{
    Ship* ship = spawn("kvFighter", "Turncoat", "player");
    tactical->addWorldObject(ship);
    TacticalObject* overlay = overlayOf(ship);
    ASSERT_NE(overlay, nullptr);
    overlay->select();
    Ogre::BillboardSet* friendly = tactical->getMarkerSetForFaction(hashString("player"));
    Ogre::BillboardSet* enemy = tactical->getMarkerSetForFaction(hashString("pirates"));
    ASSERT_NE(friendly, enemy);
    ASSERT_EQ(overlay->getMarkerSet(), friendly);
    ASSERT_EQ(friendly->getNumBillboards(), 1u);

    ship->setFactionById(hashString("pirates"));
    tactical->onObjectFactionChanged(ship);
    EXPECT_EQ(overlay->getMarkerSet(), enemy);
    EXPECT_EQ(friendly->getNumBillboards(), 0u);
    EXPECT_EQ(enemy->getNumBillboards(), 1u);
    EXPECT_TRUE(overlay->isSelected());
    EXPECT_EQ(overlay->getEntity()->getUserObjectBindings().getUserAny().get<TacticalObject*>(), overlay);
}

// Ships and bases show on the map as they fly, in their faction's livery; selected, in the faction's selected
// map colour; changing sides repaints; with the bare-bones option, the faction's flat map colour.
TEST_F(WorldOverlayTest, ShipsAndBasesShowInTheirLiveryAndSelectedInTheMapColour)
{
    Ship* ship = spawn("kvFighter", "Painted", "player");
    AsteroidBase* base = spawnBase("Painted Rock", "pirates");
    ASSERT_NE(base, nullptr);
    for (PhysicalObject* object : std::initializer_list<PhysicalObject*>{ship, base})
        tactical->addWorldObject(object);
    // The hull part of the mirror, and the livery its world object's hull would wear in that faction.
    const auto hullOf = [&](PhysicalObject* object) { return overlayOf(object)->getEntity()->getSubEntity(0); };
    const auto livery = [&](PhysicalObject* object, const char* faction) {
        const std::string& own = object->getDefinition()->materialName;
        return liveryMaterialName(own.empty() ? hullOf(object)->getSubMesh()->getMaterialName() : own, faction);
    };
    EXPECT_EQ(hullOf(ship)->getMaterialName(), livery(ship, "player"));
    EXPECT_EQ(hullOf(base)->getMaterialName(), livery(base, "pirates"));

    TacticalObject* overlay = overlayOf(ship);
    overlay->select();
    EXPECT_EQ(hullOf(ship)->getMaterialName(), ship->getFaction()->getSelectedTacticalMaterial());
    overlay->deselect();
    EXPECT_EQ(hullOf(ship)->getMaterialName(), livery(ship, "player"));

    ship->setFactionById(hashString("pirates"));
    tactical->onObjectFactionChanged(ship);
    EXPECT_EQ(hullOf(ship)->getMaterialName(), livery(ship, "pirates"));

    world->setBareBones(true);
    tactical->onObjectFactionChanged(ship);
    EXPECT_EQ(hullOf(ship)->getMaterialName(), ship->getFaction()->getTacticalMaterial());
    world->setBareBones(false);
}

// A hit in the overlay's first half second waits for the timer; one after a quiet spell plays at once. Planets
// have no tactical hit effect: their hits are never taken.
TEST_F(WorldOverlayTest, HitEffectsWaitForTheTimer)
{
    Ship* ship = spawn("kvFighter", "Hit Ship", "pirates");
    PhysicalObject* planet = makeKindObject(OBJECT_PLANET, Ogre::Vector3(5000, 0, 0));
    for (PhysicalObject* object : {static_cast<PhysicalObject*>(ship), planet})
        tactical->addWorldObject(object);
    auto* shipOverlay = dynamic_cast<PhysicalTacticalObject*>(overlayOf(ship));
    ASSERT_NE(shipOverlay, nullptr);
    ship->applyDamage(1.0f, ship->getPosition());
    planet->applyDamage(1.0f, planet->getPosition());
    ASSERT_TRUE(ship->wasHitForTactical());
    frame(shipOverlay, 0.3f);
    EXPECT_TRUE(ship->wasHitForTactical()) << "0.2 s of the first half second are left";
    frame(shipOverlay, 0.3f);
    EXPECT_FALSE(ship->wasHitForTactical());
    EXPECT_FLOAT_EQ(shipOverlay->getHitTimer(), ship->getDefinition()->tacHitTimer);

    frame(shipOverlay, 2.0f);
    ship->applyDamage(1.0f, ship->getPosition());
    frame(shipOverlay, 0.01f);
    EXPECT_FALSE(ship->wasHitForTactical()) << "after a quiet spell the hit plays at once";

    frame(overlayOf(planet), 2.0f);
    EXPECT_TRUE(planet->wasHitForTactical());
}

// An active gate shows its outbound effect; going idle fades it, and the next opening restarts the same one.
TEST_F(WorldOverlayTest, GateEffectsFadeAndRestart)
{
    Gate* gate = world->spawnGate("Tac Gate", "Tac Gate", hashString("player"), Ogre::Vector3(0, 0, -4000),
                                  Ogre::Quaternion::IDENTITY, hashString("gate"));
    ASSERT_NE(gate, nullptr);
    tactical->addWorldObject(gate);
    auto* overlay = dynamic_cast<GateTacticalObject*>(overlayOf(gate));
    ASSERT_NE(overlay, nullptr);
    frame(overlay);
    EXPECT_EQ(overlay->getOutboundEffect(), nullptr) << "made on first use";

    gate->activate(false);
    frame(overlay);
    ParticleEffect* outbound = overlay->getOutboundEffect();
    ASSERT_NE(outbound, nullptr);
    EXPECT_TRUE(outbound->isRunning());
    EXPECT_EQ(outbound->getParentSceneNode(), overlay->getNode());
    overlay->refreshInfoText();
    ASSERT_EQ(overlay->getInfoLines().size(), 2u);
    EXPECT_EQ(overlay->getInfoLines()[1].rfind("Outbound active ", 0), 0u);

    gate->deactivate();
    frame(overlay);
    EXPECT_FALSE(outbound->isRunning());
    gate->activate(false);
    frame(overlay);
    EXPECT_EQ(overlay->getOutboundEffect(), outbound);
    EXPECT_TRUE(outbound->isRunning());
    EXPECT_EQ(overlay->getInboundEffect(), nullptr);
}

// A station's mirror stays hidden and unpickable until the station is built, a faction change included.
TEST_F(WorldOverlayTest, StationShowsOnlyOnceBuilt)
{
    Station* station = makeStation(0, Ogre::Vector3(0, 0, 2000));
    tactical->addWorldObject(station);
    TacticalObject* overlay = overlayOf(station);
    ASSERT_NE(overlay, nullptr);
    auto shown = [&] {
        return overlay->getEntity()->isVisible() && overlay->getEntity()->getQueryFlags() == PickableQueryFlag;
    };
    EXPECT_FALSE(shown());
    station->setFactionById(hashString("pirates"));
    tactical->onObjectFactionChanged(station);
    EXPECT_FALSE(shown()) << "a new mirror of an unfinished station stays hidden";
    tactical->onStationBuilt(station);
    EXPECT_TRUE(shown());
    station->setFactionById(hashString("traders"));
    tactical->onObjectFactionChanged(station);
    EXPECT_TRUE(shown());
}

// An indicator of something out of view sits on the border nearest to it, turned toward it: left and right
// edges for what lies mostly to the side, top and bottom for what lies mostly above or below. (Each case
// has an objective marker of its own: markers never clash in name.)
TEST_F(WorldOverlayTest, EdgeIndicatorTakesTheNearestBorder)
{
    MapCam* cam = tactical->getMapCam();
    ASSERT_NE(cam, nullptr);
    Ogre::SceneNode* eye = cam->getRollNode();
    struct Case
    {
        Ogre::Vector3 direction; // in the camera's own frame, -Z ahead
        float x, y;              // 2 where the coordinate is a share of the field of view, not the border
        float degrees;
    };
    const Case cases[] = {
        {{100, 10, -100}, 0.95f, 2, 90},    // right, a little up
        {{-100, -10, -100}, -0.95f, 2, -90}, // left, a little down
        {{10, 100, -100}, 2, 0.95f, 180},    // above
    };
    int n = 0;
    for (const Case& c : cases)
    {
        const Ogre::Vector3 at = eye->_getDerivedPosition() + eye->_getDerivedOrientation() * c.direction;
        MarkerTacticalObject* marker = tactical->addObjectiveMarker(at);
        Ogre::Billboard* indicator = tactical->getObjectiveMarkerSet()->createBillboard(Ogre::Vector3::ZERO);
        marker->placeEdgeIndicator(indicator, Ogre::Matrix4::IDENTITY, true);
        const Ogre::Vector3 placed = indicator->getPosition();
        ++n;
        if (c.x != 2)
            EXPECT_FLOAT_EQ(placed.x, c.x) << n;
        else
            EXPECT_LT(std::abs(placed.x), 0.95f) << n;
        if (c.y != 2)
            EXPECT_FLOAT_EQ(placed.y, c.y) << n;
        else
            EXPECT_LT(std::abs(placed.y), 0.95f) << n;
        EXPECT_EQ(placed.y > 0, c.direction.y > 0) << n;
        EXPECT_NEAR(indicator->getRotation().valueDegrees(), c.degrees, 1e-3f) << n;
    }
    // Below: the indicator turns by the object's own sideways angle.
    const Ogre::Vector3 below = eye->_getDerivedPosition() + eye->_getDerivedOrientation() * Ogre::Vector3(0, -100, -100);
    MarkerTacticalObject* marker = tactical->addObjectiveMarker(below);
    Ogre::Billboard* indicator = tactical->getObjectiveMarkerSet()->createBillboard(Ogre::Vector3::ZERO);
    marker->placeEdgeIndicator(indicator, Ogre::Matrix4::IDENTITY, true);
    EXPECT_FLOAT_EQ(indicator->getPosition().y, -0.95f);
    EXPECT_NEAR(indicator->getRotation().valueDegrees(), 0.0f, 1e-3f);
}

// The map's screen loaded on CEGUI's null renderer, so overlays keep rows in the target lists.
class TargetListTest : public WorldOverlayTest
{
protected:
    void SetUp() override
    {
        WorldOverlayTest::SetUp();
        kvtest::HeadlessGui::get();
        if (!CEGUI::SchemeManager::getSingleton().isDefined("kvGui"))
            CEGUI::SchemeManager::getSingleton().createFromFile("kvGui.scheme");
        sheet = CEGUI::WindowManager::getSingleton().loadLayoutFromFile("Tactical.layout");
    }
    void TearDown() override
    {
        tactical.reset();
        CEGUI::WindowManager::getSingleton().destroyWindow(sheet);
        WorldOverlayTest::TearDown();
    }
    static CEGUI::Colour rowColour(const TacticalObject* overlay)
    {
        return static_cast<const PhysicalTacticalObject*>(overlay)->getTargetsRow()->getTextColours().d_top_left;
    }
    CEGUI::Window* sheet = nullptr;
};

// Two bases of the same name: the one abandoned recolours its own row and leaves the other's alone.
TEST_F(TargetListTest, AbandonedBaseRecoloursItsOwnRow)
{
    AsteroidBase* kept = spawnBase("Twin 1", "player", "Twin");
    AsteroidBase* abandoned = spawnBase("Twin 2", "player", "Twin");
    ASSERT_NE(kept, nullptr);
    ASSERT_NE(abandoned, nullptr);
    ASSERT_EQ(kept->getDisplayName(), abandoned->getDisplayName());
    tactical->addWorldObject(kept);
    tactical->addWorldObject(abandoned);
    auto* list = dynamic_cast<CEGUI::Listbox*>(findWindow(PhysicalTacticalObject::targetsListFor(OBJECT_ASTEROID_BASE)));
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->getItemCount(), 2u);
    const CEGUI::Colour own = kept->getFaction()->getTextColour();
    ASSERT_EQ(rowColour(overlayOf(abandoned)), own);

    abandoned->abandon();
    ASSERT_NE(abandoned->getFactionID(), kept->getFactionID());
    tactical->refreshBaseObject(abandoned);
    EXPECT_EQ(list->getItemCount(), 2u);
    EXPECT_EQ(rowColour(overlayOf(abandoned)), abandoned->getFaction()->getTextColour());
    EXPECT_EQ(rowColour(overlayOf(kept)), own);
    EXPECT_NE(abandoned->getFaction()->getTextColour(), own);

    tactical->onObjectRemoved(abandoned);
    EXPECT_EQ(list->getItemCount(), 1u);
}

TEST_F(WorldOverlayTest, ObjectiveMarkerWritesItsPositionPlainly)
{
    MarkerTacticalObject* marker = tactical->addObjectiveMarker(Ogre::Vector3(100.0f, -5.5f, 0.0f));
    ASSERT_NE(marker, nullptr);
    EXPECT_EQ(marker->getInfoLines(), std::vector<std::string>{"Objective: go to position X: 100 Y: -5.5 Z: 0"});
    EXPECT_EQ(marker->getNode()->getUserObjectBindings().getUserAny().get<int>(), TACTICAL_OBJECTIVE_MARKER);
}

} // namespace
} // namespace tacticaltest
