// The Shipyard screen of the tactical map in a running headless battle: which focus offers it, the build
// list's colours and its selection across rebuilds, the queue with its demands, and the turning preview.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include <CEGUI/CEGUI.h>
#include <Ogre.h>

#include "TacticalMapFixture.h"
#include "common/GuiFunctions.h"
#include "common/Livery.h"
#include "common/StringId.h"
#include "data/DefinitionManager.h"
#include "data/ShipDefinition.h"
#include "data/StationDefinition.h"
#include "data/TurretDefinition.h"
#include "game/RttCam.h"
#include "ships/AsteroidBase.h"
#include "ships/Shipyard.h"
#include "tactical/Tactical.h"
#include "tactical/TacticalObject.h"
#include "world/WorldManager.h"

namespace {

// Both paths are absolute from the root window, so the helpers below take the path rather than a
// window pointer and look the list up afresh on each call.
const char* const SHIPS = "Shipyard/Main/listForBuild";
const char* const QUEUE = "Shipyard/Main/listBuildQueue";

// The player's base with its shipyard station, another side's yard, and a ship to fly.
const char* const Yards = R"(<ship_Object><name attr1="Flyer"/><objectID attr1="kvFighter"/>
<faction attr1="player"/><position x="0" y="0" z="0"/></ship_Object>
<asteroidBase_Object><objectID attr1="kvAsteroidBase"/><name attr1="Home"/><displayName attr1="Home"/>
<faction attr1="player"/><position x="0" y="0" z="-6000"/><startingCrew attr1="100"/></asteroidBase_Object>
<station_Object><objectID attr1="kvShipyardStation"/><name attr1="Yard"/><parent attr1="Home"/>
<faction attr1="player"/><position x="1500" y="0" z="-6000"/></station_Object>
<station_Object><objectID attr1="kvShipyardStation"/><name attr1="Foreign Yard"/>
<faction attr1="syndicate"/><position x="9000" y="0" z="-9000"/></station_Object>)";

// The lookup goes by the hash of the objectID. Callers dereference the result at once, so the id
// has to name a definition that is loaded.
const ShipDefinition* ship(const char* objectID)
{
    return DefinitionManager::getSingletonPtr()->getShip(hashString(objectID));
}

// Drives the Shipyard screen without input or a render loop. openBattle comes first, because it
// loads the map and sets home; focus then picks the overlay that decides the current shipyard, and
// openYard goes through the button as a player would. From there tests change the base's stocks or
// the yard directly and let refreshFor carry the change to the windows.
class ShipyardPanelTest : public tacticaltest::TacticalMapFixture
{
protected:
    // A fatal assertion returns only from the function it stands in, so each caller wraps this
    // call in ASSERT_NO_FATAL_FAILURE as well; otherwise a test would run on with home still null.
    void openBattle()
    {
        ASSERT_NO_FATAL_FAILURE(openGameMap(LAUNCH_CUSTOM_BATTLE, writeCustomBattle("kvShipyardPanel", Yards)));
        home = dynamic_cast<AsteroidBase*>(world()->findBaseByName("Home"));
        ASSERT_NE(home, nullptr);
    }
    WorldManager* world() const { return game->getWorldManager(); }
    // Overlays without a physical object are skipped before their name is asked for. The search
    // ends at the first match and gives null when no overlay has the name, so names in the battle
    // text must differ.
    TacticalObject* overlayOf(const std::string& name) const
    {
        for (TacticalObject* overlay : map->getWorldOverlays())
            if (overlay->getPhysicalObject() && overlay->getPhysicalObject()->getName() == name)
                return overlay;
        return nullptr;
    }
    // The button is refreshed by hand because no map frame runs here; the current shipyard and the
    // button's visibility can then be checked right after the call.
    void focus(const std::string& name)
    {
        TacticalObject* overlay = overlayOf(name);
        ASSERT_NE(overlay, nullptr) << name;
        map->focusOverlay(overlay);
        map->refreshShipyardButton();
    }
    // Focuses the player's yard and opens its screen through the button.
    void openYard()
    {
        ASSERT_NO_FATAL_FAILURE(focus("Yard"));
        ASSERT_NE(map->getCurrentShipyard(), nullptr);
        fire("Tactical/btnShipyard", CEGUI::PushButton::EventClicked);
        ASSERT_EQ(map->getScreen(), TACTICAL_SCREEN_SHIPYARD);
    }
    // Writes the base's fields directly. The open screen shows the new amounts only at a later
    // refresh, and the row colours only once the list is rebuilt.
    void setStocks(int energy, int food, int ore)
    {
        home->energy = energy;
        home->food = food;
        home->ore = ore;
    }

    static CEGUI::Listbox* list(const char* name) { return dynamic_cast<CEGUI::Listbox*>(findWindow(name)); }
    // The whole text must match, so a queue row is found only with its class or seconds included.
    // Gives null for a missing list, an absent text or a row that is not a text item. A rebuild
    // may replace the rows, so look one up again after refreshing instead of keeping the pointer.
    static CEGUI::ListboxTextItem* row(const char* name, const std::string& text)
    {
        CEGUI::Listbox* box = list(name);
        for (std::size_t i = 0; box && i < box->getItemCount(); ++i)
            if (box->getListboxItemFromIndex(i)->getText() == text.c_str())
                return dynamic_cast<CEGUI::ListboxTextItem*>(box->getListboxItemFromIndex(i));
        return nullptr;
    }
    // An empty string stands for no selection. The text is copied into the returned string, so it
    // stays valid when the row goes away.
    static std::string selectedText(const char* name)
    {
        CEGUI::ListboxItem* selected = list(name)->getFirstSelectedItem();
        return selected ? selected->getText().c_str() : "";
    }
    // Changing the state through the list box, not on the item, raises the list's selection event,
    // which lets the screen fill its info frame and preview before this returns.
    static void select(const char* name, const std::string& text)
    {
        CEGUI::ListboxTextItem* found = row(name, text);
        ASSERT_NE(found, nullptr) << text;
        list(name)->setItemSelectState(found, true);
    }
    void refreshFor(float seconds)
    {
        // Counts the map's refreshes instead of calls to update, since an update need not bring a
        // refresh. The added 0.5 rounds to the nearest whole number, so an inexact quotient cannot
        // lose a step: 0.1 s waits for 1 refresh, 2.0 s for 20. The loop ends only if updates go
        // on producing refreshes.
        const float frame = 0.1f;
        const int wanted = map->getRefreshCount() + static_cast<int>(seconds / frame + 0.5f);
        while (map->getRefreshCount() < wanted)
            map->update(frame);
    }
    // The object kind is stored on the preview node and the definition's id on the entity, both as
    // int; any_cast throws on another type. previewId also needs an entity, and there is none
    // after an unknown definition was shown.
    int previewKind() const
    {
        return Ogre::any_cast<int>(map->getPreviewNode()->getUserObjectBindings().getUserAny());
    }
    int previewId() const { return Ogre::any_cast<int>(map->getPreviewEntity()->getUserObjectBindings().getUserAny()); }

    // Null until openBattle has found it. The world owns the base, so nothing here deletes it.
    AsteroidBase* home = nullptr;
};

TEST_F(ShipyardPanelTest, OnlyThePlayersShipyardsOfferTheShipyardScreen)
{
    ASSERT_NO_FATAL_FAILURE(openBattle());
    struct Case
    {
        const char* focus;
        bool offered;
    };
    // Ownership and kind are tested apart: the foreign yard is a shipyard of the wrong side, the
    // flyer is the player's but builds nothing. The base qualifies through a shipyard of its own,
    // without being a shipyard station.
    for (const Case& c : {Case{"Yard", true}, Case{"Home", true}, Case{"Flyer", false}, Case{"Foreign Yard", false}})
    {
        ASSERT_NO_FATAL_FAILURE(focus(c.focus));
        EXPECT_EQ(map->getCurrentShipyard() != nullptr, c.offered) << c.focus;
        EXPECT_EQ(findWindow("Tactical/btnShipyard")->isVisible(), c.offered) << c.focus;
    }
    // The loop ended on the foreign yard, which leaves no current shipyard, so the base has to be
    // focused again.
    focus("Home");
    EXPECT_EQ(map->getCurrentShipyard(), home->getShipyard()) << "a base builds at its own shipyard";
}

// Green while the base can pay a ship now, grey otherwise; the colours follow the stocks at the slow rebuild.
TEST_F(ShipyardPanelTest, RowsAreGreenWhenTheBaseCanPayAndGreyOtherwise)
{
    ASSERT_NO_FATAL_FAILURE(openBattle());
    home->setBaseCrew(100);
    // Set before the screen opens, so the first fill of the list already sees these amounts. Each
    // stock lies just above the corvette's price, while the frigate's 600 energy is out of reach.
    setStocks(350, 100, 450);
    ASSERT_NO_FATAL_FAILURE(openYard());
    const CEGUI::Colour green(0.0f, 1.0f, 0.0f, 1.0f);
    const CEGUI::Colour grey(0.7f, 0.7f, 0.7f, 0.7f);
    // EXPECT is used because ASSERT cannot stand in a lambda that returns a value. A missing row
    // yields the default colour, opaque black, which equals neither green nor grey, so the
    // comparison fails too instead of reading through null. One corner is enough to tell the two
    // row colours apart.
    auto colourOf = [](const ShipDefinition* definition) {
        CEGUI::ListboxTextItem* found = row(SHIPS, definition->name);
        EXPECT_NE(found, nullptr) << definition->name;
        return found ? found->getTextColours().d_top_left : CEGUI::Colour();
    };
    EXPECT_EQ(colourOf(ship("kvFighter")), green);
    EXPECT_EQ(colourOf(ship("kvCorvette")), green) << "300 energy, 60 food, 400 ore, 10 crew";
    EXPECT_EQ(colourOf(ship("kvFrigate")), grey) << "600 energy";
    CEGUI::ListboxTextItem* fighter = row(SHIPS, ship("kvFighter")->name);
    // The row carries the definition itself, so code handling a pick need not search by the
    // displayed name.
    EXPECT_EQ(fighter->getUserData(), ship("kvFighter"));
    EXPECT_NE(fighter->getSelectionBrushImage(), nullptr);

    // One energy short of the corvette's 300, but still enough for the fighter's 100, so exactly
    // one of the two rows should change.
    setStocks(299, 100, 450);
    refreshFor(1.0f);
    EXPECT_EQ(colourOf(ship("kvCorvette")), green) << "the list waits for its countdown";
    // Together with the second above this makes 3 s, which is past the list's countdown; the first
    // second alone is not.
    refreshFor(2.0f);
    EXPECT_EQ(colourOf(ship("kvCorvette")), grey);
    EXPECT_EQ(colourOf(ship("kvFighter")), green);
}

// The queue shows the ship in production first with its seconds taken up to the next hundredth, then the
// queued ships with their classes; the demands count only the queued ships and only positive amounts.
TEST_F(ShipyardPanelTest, QueuedShipsAppearInTheQueueWithTheirDemand)
{
    ASSERT_NO_FATAL_FAILURE(openBattle());
    home->setBaseCrew(100);
    setStocks(1000, 500, 1000);
    ASSERT_NO_FATAL_FAILURE(openYard());
    Shipyard* yard = map->getCurrentShipyard();
    const ShipDefinition* fighter = ship("kvFighter");
    const ShipDefinition* corvette = ship("kvCorvette");
    // Read before anything is built, because starting a ship takes its crew from the base.
    const std::string crew = std::to_string(home->getTotalCrew()) + "/" + std::to_string(home->getMaxCrew());

    // Has to come before the first select, while the list still has no chosen row.
    EXPECT_FALSE(map->queueSelectedShip()) << "nothing selected";
    select(SHIPS, fighter->name);
    fire("Shipyard/Main/btnBuild", CEGUI::PushButton::EventClicked);
    select(SHIPS, corvette->name);
    fire(SHIPS, CEGUI::Window::EventMouseDoubleClick);
    // One refresh is enough for the queue and the demands, unlike the build list. The map's frames
    // do not advance the yard, so both ships are still waiting and unpaid.
    refreshFor(0.1f);
    EXPECT_EQ(rows(QUEUE), (std::vector<std::string>{fighter->name + " - " + shipClassName(fighter->shipClass),
                                                     corvette->name + " - " + shipClassName(corvette->shipClass)}));
    // Sums over both waiting ships: crew 2 + 10 = 12, energy 100 + 300 = 400, ore 150 + 400 = 550.
    // The stocks in front are still the full amounts.
    EXPECT_EQ(text("Shipyard/Main/txtPopulation"), crew + " Demand: 12");
    EXPECT_EQ(text("Shipyard/Main/txtEnergy"), "1000 Demand: 400");
    EXPECT_EQ(text("Shipyard/Main/txtOre"), "1000 Demand: 550");

    // The fighter starts (and is paid): 30 s less 4.996 leaves 25.004, shown as 25.01.
    bool started = false;
    // The yard is stepped by hand, and one call both starts the fighter and spends the time on it.
    // The odd step tells rounding up from rounding to nearest, which would show 25.00.
    yard->update(4.996f, started);
    ASSERT_TRUE(started);
    refreshFor(0.1f);
    EXPECT_EQ(rows(QUEUE), (std::vector<std::string>{fighter->name + " - 25.01",
                                                     corvette->name + " - " + shipClassName(corvette->shipClass)}));
    EXPECT_EQ(list(QUEUE)->getListboxItemFromIndex(0)->getSelectionBrushImage(), nullptr)
        << "the ship in production cannot be picked";
    // Crew is read again after the payment. Energy fell by the fighter's 100 to 900, and only the
    // corvette still counts as demand: 10 crew and 300 energy.
    const std::string paidCrew = std::to_string(home->getTotalCrew()) + "/" + std::to_string(home->getMaxCrew());
    EXPECT_EQ(text("Shipyard/Main/txtPopulation"), paidCrew + " Demand: 10");
    EXPECT_EQ(text("Shipyard/Main/txtEnergy"), "900 Demand: 300");

    // No queue row is picked here. Cancel takes the waiting corvette and leaves the fighter in
    // production, whose price stays paid: ore is 1000 - 150 = 850.
    fire("Shipyard/Main/btnCancel", CEGUI::PushButton::EventClicked);
    refreshFor(0.1f);
    EXPECT_EQ(rows(QUEUE), (std::vector<std::string>{fighter->name + " - 25.01"}));
    EXPECT_EQ(text("Shipyard/Main/txtPopulation"), paidCrew) << "no demand without queued ships";
    EXPECT_EQ(text("Shipyard/Main/txtEnergy"), "900");
    EXPECT_EQ(text("Shipyard/Main/txtOre"), "850");
}

// A list that gains a ship ahead of the chosen one keeps the chosen definition, not its position, and the
// preview keeps the player's view of it.
TEST_F(ShipyardPanelTest, TheSelectionFollowsItsDefinitionAcrossARebuild)
{
    ASSERT_NO_FATAL_FAILURE(openBattle());
    ASSERT_NO_FATAL_FAILURE(openYard());
    Shipyard* yard = map->getCurrentShipyard();
    const ShipDefinition* corvette = ship("kvCorvette");
    select(SHIPS, corvette->name);
    ASSERT_TRUE(findWindow("Shipyard/ShipBuildInfo")->isVisible());
    EXPECT_EQ(text("Shipyard/ShipBuildInfo"), "Ship: " + corvette->name);
    EXPECT_EQ(text("Shipyard/ShipBuildInfo/txtType"), "Class: " + shipClassName(corvette->shipClass));
    EXPECT_EQ(text("Shipyard/ShipBuildInfo/txtCrew"), "10");
    EXPECT_EQ(text("Shipyard/ShipBuildInfo/txtEnergy"), "300");
    EXPECT_EQ(text("Shipyard/ShipBuildInfo/txtOre"), "400");
    EXPECT_EQ(text("Shipyard/ShipBuildInfo/txtTime"), "60");
    // The multi-line edit box ends its text with a line break of its own.
    EXPECT_EQ(text("Shipyard/ShipBuildInfo/editText"), corvette->descriptionText + "\n");
    ASSERT_EQ(previewId(), corvette->id);
    // Angles unlike those of a fresh framing, whose pitch is -25 degrees or about -0.44 radians.
    // If the rebuild framed the corvette anew, the pitch check at the end would notice.
    map->getRttCam()->setOrbitAngles(1.0f, 0.2f);

    // A copy, not a reference: the yard's own list is emptied below and then refilled from this
    // one.
    const std::vector<const ShipDefinition*> before = yard->getBuildableShips();
    // The frigate must start behind the corvette; otherwise putting it first would not shift the
    // corvette and the index check would prove nothing.
    ASSERT_GT(std::find(before.begin(), before.end(), ship("kvFrigate")) - before.begin(),
              std::find(before.begin(), before.end(), corvette) - before.begin());
    const std::size_t index = list(SHIPS)->getItemIndex(list(SHIPS)->getFirstSelectedItem());
    // With an order of fighter, corvette, frigate, the refill gives frigate, fighter, corvette:
    // the second adding of the frigate is ignored, the size stays the same and the corvette moves
    // from index 1 to 2. A selection kept by position would now rest on the fighter.
    yard->clearBuildableShips();
    yard->addBuildableShip(ship("kvFrigate")); // listed once: it moves ahead of the corvette
    for (const ShipDefinition* definition : before)
        yard->addBuildableShip(definition);
    ASSERT_EQ(yard->getBuildableShips().size(), before.size());
    refreshFor(3.0f);
    EXPECT_EQ(selectedText(SHIPS), corvette->name);
    EXPECT_EQ(list(SHIPS)->getItemIndex(list(SHIPS)->getFirstSelectedItem()), index + 1);
    EXPECT_EQ(previewId(), corvette->id);
    EXPECT_FLOAT_EQ(map->getRttCam()->getPitch(), 0.2f) << "the same definition keeps the view";
}

// A new definition is framed at 1.2 times its largest dimension, pitch -25 and yaw 180; the same one again
// keeps the view; an unknown one leaves the preview empty. Turrets sit at their mounts, turned by direction.
TEST_F(ShipyardPanelTest, ThePreviewFramesANewDefinitionWithItsTurrets)
{
    ASSERT_NO_FATAL_FAILURE(openBattle());
    const DefinitionManager* definitions = DefinitionManager::getSingletonPtr();
    const StationDefinition* defense = definitions->getStation(hashString("kvDefenseStation"));
    ASSERT_NE(defense, nullptr);
    RttCam* cam = map->getRttCam();
    ASSERT_NE(cam, nullptr);

    // The preview works without the Shipyard screen being open, so it is called directly with a
    // kind and a definition id.
    map->showPreview(OBJECT_STATION, defense->id);
    Ogre::Entity* entity = map->getPreviewEntity();
    ASSERT_NE(entity, nullptr);
    EXPECT_EQ(entity->getMesh()->getName(), defense->meshName);
    EXPECT_EQ(entity->getParentSceneNode(), map->getPreviewNode());
    EXPECT_EQ(previewKind(), OBJECT_STATION);
    EXPECT_EQ(previewId(), defense->id);
    // The size is measured from the mesh instead of being written down, so the expected distance
    // follows the model: a largest side of 100 gives 120. Since that is also the minimum distance,
    // the player can zoom out from the first view but not closer in.
    const Ogre::Vector3 size = entity->getBoundingBox().getSize();
    const float largest = std::max({size.x, size.y, size.z});
    EXPECT_FLOAT_EQ(cam->getMinDistance(), 1.2f * largest);
    EXPECT_FLOAT_EQ(cam->getDistance(), 1.2f * largest);
    EXPECT_FLOAT_EQ(cam->getPitch(), Ogre::Math::DegreesToRadians(-25.0f));
    EXPECT_FLOAT_EQ(cam->getYaw(), Ogre::Math::DegreesToRadians(180.0f));
    // The camera hangs on the preview node, so it orbits the shown model.
    EXPECT_EQ(cam->getParentNode(), map->getPreviewNode());

    // One part per mount, at the mount, turned by the mount's direction.
    ASSERT_EQ(map->getPreviewParts().size(), defense->turrets.size());
    // Parts keep the order of the definition's mounts, which is what lets index i compare a part
    // with its mount.
    for (std::size_t i = 0; i < defense->turrets.size(); ++i)
    {
        auto* part = static_cast<Ogre::SceneNode*>(map->getPreviewParts()[i]);
        EXPECT_EQ(part->getParentSceneNode(), map->getPreviewNode());
        EXPECT_EQ(part->getPosition(), defense->turrets[i].position);
        ASSERT_EQ(part->numAttachedObjects(), 1u);
        EXPECT_EQ(static_cast<Ogre::Entity*>(part->getAttachedObject(0))->getMesh()->getName(),
                  definitions->getTurret(defense->turrets[i].turretID)->meshName);
    }

    struct Turn
    {
        int direction; // top 0, bottom 1, right 2, left 3, up 4, down 5, front 7
        Ogre::Quaternion expected;
    };
    const Ogre::Vector3 z = Ogre::Vector3::UNIT_Z;
    const Ogre::Vector3 x = Ogre::Vector3::UNIT_X;
    // Each turn carries the turret's up axis, +Y, to the side it is mounted on: 180 degrees about
    // z gives -Y, -90 about z gives +X, +90 gives -X, and -90 about x gives -Z. Up and down are
    // left unturned, like top.
    const std::vector<Turn> turns{{0, Ogre::Quaternion::IDENTITY},
                                  {1, Ogre::Quaternion(Ogre::Degree(180.0f), z)},
                                  {2, Ogre::Quaternion(Ogre::Degree(-90.0f), z)},
                                  {3, Ogre::Quaternion(Ogre::Degree(90.0f), z)},
                                  {4, Ogre::Quaternion::IDENTITY},
                                  {5, Ogre::Quaternion::IDENTITY},
                                  {7, Ogre::Quaternion(Ogre::Degree(-90.0f), x)}};
    std::vector<TurretMount> mounts;
    // Every mount is a copy of the station's first one with only the direction changed, so turret
    // and position are valid and alike. The station therefore needs at least one turret.
    for (const Turn& turn : turns)
    {
        TurretMount mount = defense->turrets.front();
        mount.turretOrientation = turn.direction;
        mounts.push_back(mount);
    }
    // addPreviewTurrets appends to the parts already shown, so the new ones begin at the old
    // count.
    const std::size_t first = map->getPreviewParts().size();
    map->addPreviewTurrets(mounts);
    ASSERT_EQ(map->getPreviewParts().size(), first + turns.size());
    for (std::size_t i = 0; i < turns.size(); ++i)
        EXPECT_TRUE(static_cast<Ogre::SceneNode*>(map->getPreviewParts()[first + i])
                        ->getOrientation()
                        .equals(turns[i].expected, Ogre::Degree(0.01f)))
            << "direction " << turns[i].direction;

    // The same definition again: parts rebuilt, view kept.
    cam->setOrbitAngles(2.0f, 0.3f);
    // Also drops the parts added by hand above, which is why the count returns to the definition's
    // own mounts.
    map->showPreview(OBJECT_STATION, defense->id);
    EXPECT_EQ(map->getPreviewParts().size(), defense->turrets.size());
    EXPECT_FLOAT_EQ(cam->getYaw(), 2.0f);

    // Another definition is framed afresh, in the faction's bare-bones material when that option is on.
    framework.bareBones = true;
    const ShipDefinition* fighter = ship("kvFighter");
    map->showPreview(OBJECT_SHIP, fighter->id);
    // The option matters while the entity is being made, so the fighter keeps its material after
    // the reset. Left on, it would spoil the livery check at the end.
    framework.bareBones = false;
    ASSERT_NE(map->getPreviewEntity(), nullptr);
    EXPECT_EQ(map->getPreviewEntity()->getSubEntity(0)->getMaterialName(),
              definitions->getFactionBareBonesMaterial(fighter->faction));
    EXPECT_EQ(previewKind(), OBJECT_SHIP);
    EXPECT_FLOAT_EQ(cam->getYaw(), Ogre::Math::DegreesToRadians(180.0f));
    // The fighter adds no turret parts, so a count above zero would mean that the station's were
    // left behind.
    EXPECT_EQ(map->getPreviewParts().size(), 0u);

    // Two ways to have nothing to show: a ship id without a definition, and a kind the preview
    // does not display although the id belongs to a base used in this battle.
    for (const auto& missing : {std::pair<int, int>{OBJECT_SHIP, hashString("noSuchShip")},
                                std::pair<int, int>{OBJECT_ASTEROID_BASE, hashString("kvAsteroidBase")}})
    {
        // Shown first in each round, so there is an entity with turrets to clear away; otherwise
        // the second round would start from an empty preview and pass without proving anything.
        map->showPreview(OBJECT_STATION, defense->id);
        map->showPreview(missing.first, missing.second);
        EXPECT_EQ(map->getPreviewEntity(), nullptr) << missing.first;
        EXPECT_TRUE(map->getPreviewParts().empty());
        EXPECT_EQ(map->getPreviewNode()->numAttachedObjects(), 0u);
    }

    // A hull first flown by another side is shown as the player's yards would build it.
    const ShipDefinition* corvette = ship("kvCorvette");
    // Guards the check below: with a hull already of the player's faction, using the definition's
    // own side by mistake could go unnoticed.
    ASSERT_NE(corvette->faction, hashString("player"));
    map->showPreview(OBJECT_SHIP, corvette->id);
    ASSERT_NE(map->getPreviewEntity(), nullptr);
    EXPECT_EQ(map->getPreviewEntity()->getSubEntity(0)->getMaterialName(),
              liveryMaterialName(corvette->materialName, "player"));
}

} // namespace
