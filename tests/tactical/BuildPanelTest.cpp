// The station scaffold of the tactical map's Build screen in a running headless battle: confirming the
// ghost (gap, pause, payment), cancelling it, and a placement that ends with its base.
#include <gtest/gtest.h>

#include <string>

#include <CEGUI/CEGUI.h>
#include <Ogre.h>

#include "TacticalMapFixture.h"
#include "common/GuiFunctions.h"
#include "common/StringId.h"
#include "data/DefinitionManager.h"
#include "data/StationDefinition.h"
#include "game/MapCam.h"
#include "ships/AsteroidBase.h"
#include "ships/Station.h"
#include "tactical/PlaceholderTacticalObject.h"
#include "tactical/Tactical.h"
#include "tactical/TacticalObject.h"
#include "world/WorldManager.h"

namespace {

// The player's base alone at the origin, a second base of the player far off, a ship to fly.
const char* const Colony = R"(<ship_Object><name attr1="Flyer"/><objectID attr1="kvFighter"/>
<faction attr1="player"/><position x="0" y="0" z="9000"/></ship_Object>
<asteroidBase_Object><objectID attr1="kvAsteroidBase"/><name attr1="Home"/><displayName attr1="Home"/>
<faction attr1="player"/><position x="0" y="0" z="0"/><startingCrew attr1="100"/></asteroidBase_Object>
<asteroidBase_Object><objectID attr1="kvAsteroidBase"/><name attr1="Outpost"/><displayName attr1="Outpost"/>
<faction attr1="player"/><position x="-9000" y="0" z="-9000"/></asteroidBase_Object>)";

// Fixture for the ghost tests. The pointers below start as null and openBattle() fills them, so it
// must run first. beginAtHome() then starts a placement, and placeAtGap() needs that placement
// because it moves the ghost from where it stands. A fatal assertion leaves just the helper it is
// in, so the tests wrap these helpers in ASSERT_NO_FATAL_FAILURE to stop as well.
class BuildPanelTest : public tacticaltest::TacticalMapFixture
{
protected:
    void openBattle()
    {
        ASSERT_NO_FATAL_FAILURE(openGameMap(LAUNCH_CUSTOM_BATTLE, writeCustomBattle("kvBuildPanel", Colony), true));
        // The cast gives null both when no base has this name and when the object is of another
        // type, so the one assertion below covers both.
        home = dynamic_cast<AsteroidBase*>(world()->findBaseByName("Home"));
        ASSERT_NE(home, nullptr);
        defense = DefinitionManager::getSingletonPtr()->getStation(hashString("kvDefenseStation"));
        ASSERT_NE(defense, nullptr);
        ghost = map->getPlaceholder();
        ASSERT_NE(ghost, nullptr);
    }
    WorldManager* world() const { return game->getWorldManager(); }
    // Gives the base fixed stocks and starts a placement of the defense station for it. The stocks
    // cover the station's cost, and the tests subtract from the same 2000 energy and 3000 ore
    // afterwards. It can be called again once a placement has ended, as the last step of the base
    // removal test does.
    void beginAtHome()
    {
        home->setBaseCrew(100);
        home->energy = 2000;
        home->food = 500;
        home->ore = 3000;
        ghost->begin(defense, home);
        ASSERT_TRUE(ghost->isPlacing());
    }
    // Puts the ghost on the base's -Z axis at a gap as near the target as floats allow, on the given side of
    // it (below: the gap is at most the target; else at least), then lets the world test the spot.
    void placeAtGap(float target, bool below)
    {
        // The start is a copy, and each probe is measured from it rather than from the ghost's
        // current position, so repeated probes do not add up. A probe has a side effect: the ghost
        // stays where it was last tried.
        const Ogre::Vector3 start = ghost->getPosition();
        auto gapAt = [this, &start](float distance) {
            ghost->setPosition(start + Ogre::Vector3(0.0f, 0.0f, -distance));
            return ghost->getGap();
        };
        // Moving out by a distance is taken to widen the gap by about the same amount. With a gap
        // of 150 at the start and a target of 250, the estimate is 100 and the search runs between
        // 95 and 105.
        const float estimate = target - gapAt(0.0f);
        float near = estimate - 5.0f; // gap below the target
        float far = estimate + 5.0f;  // gap above it
        // The search below needs the target strictly between the two ends. Without that it would
        // close in on one end and settle on a wrong gap.
        ASSERT_LT(gapAt(near), target);
        ASSERT_GT(gapAt(far), target);
        // Halves the bracket until no float lies between its ends. Near a distance of 100 floats
        // are about 0.0000076 apart, so a bracket 10 wide is used up after some 21 rounds, and 60
        // is an ample upper bound.
        for (int i = 0; i < 60; ++i)
        {
            // Once the ends are neighbouring floats, their middle rounds to one of them and
            // further rounds would change nothing.
            const float middle = 0.5f * (near + far);
            if (middle == near || middle == far)
                break;
            // An exact hit goes to the end that is used afterwards: to near when the gap may be at
            // most the target, to far when it must be at least the target. So near keeps a gap
            // that is allowed below, and far one that is allowed above.
            if (below ? gapAt(middle) <= target : gapAt(middle) < target)
                near = middle;
            else
                far = middle;
        }
        // The last probe may have left the ghost at a middle point or at the other end, so it is
        // moved to the chosen end once more.
        gapAt(below ? near : far);
        ASSERT_NEAR(ghost->getGap(), target, 0.01f);
        // Being close is not enough for the boundary cases: a gap a hair on the wrong side of the
        // limit would test the opposite answer.
        ASSERT_TRUE(below ? ghost->getGap() <= target : ghost->getGap() >= target);
        runFrames(2);
    }
    static CEGUI::Listbox* stationList() { return dynamic_cast<CEGUI::Listbox*>(findWindow("Build/Main/listForBuild")); }
    // Finds the overlay by the identity of its object, not by name, and gives null when the map
    // has none for it.
    TacticalObject* overlayOf(const PhysicalObject* object) const
    {
        for (TacticalObject* overlay : map->getWorldOverlays())
            if (overlay->getPhysicalObject() == object)
                return overlay;
        return nullptr;
    }
    // Fires the click event straight at the button, without mouse input, so its handlers have run
    // by the time this returns. It also reaches them while the scaffold window is hidden, which
    // means a refusal must come from the handler and not from the window's state.
    void confirm()
    {
        CEGUI::Window* button = findWindow("Tactical/Scaffold/btnBuild");
        ASSERT_NE(button, nullptr);
        CEGUI::WindowEventArgs args(button);
        button->fireEvent(CEGUI::PushButton::EventClicked, args);
    }

    // Borrowed pointers: the fixture deletes none of them. The base dies with
    // world()->destroyObject(), after which home must not be used.
    AsteroidBase* home = nullptr;
    const StationDefinition* defense = nullptr;
    PlaceholderTacticalObject* ghost = nullptr;
};

// Goes through the reasons for a refusal one at a time, each with the other conditions met, and
// ends with a confirmation that succeeds. The ghost must survive each refusal, since the later
// steps go on with the same placement.
TEST_F(BuildPanelTest, ConfirmBuildsAtTheGhostOnlyInsideTheGapsAndWhileTheGameRuns)
{
    ASSERT_NO_FATAL_FAILURE(openBattle());
    ASSERT_NO_FATAL_FAILURE(beginAtHome());
    // The count before any confirmation. Each refusal must leave it unchanged and the one success
    // must raise it by exactly one.
    const std::size_t stations = world()->getStations().size();

    struct Case
    {
        float gap;
        bool below;
    };
    // The two limits, each approached from its forbidden side: a gap of 100 or the nearest float
    // under it is too close, and 400 or the nearest float over it is too far.
    for (const Case& c : {Case{100.0f, true}, Case{400.0f, false}})
    {
        ASSERT_NO_FATAL_FAILURE(placeAtGap(c.gap, c.below));
        EXPECT_FALSE(ghost->canPlace()) << c.gap;
        confirm();
        EXPECT_TRUE(ghost->isPlacing()) << c.gap;
        EXPECT_EQ(world()->getStations().size(), stations) << c.gap;
    }

    // A gap of 250 lies well inside both limits, so from here on the spot itself is no reason to
    // refuse.
    ASSERT_NO_FATAL_FAILURE(placeAtGap(250.0f, true));
    // The streamed values show on failure whether the range or the clearance test refused the
    // spot, and how far the clock had come.
    ASSERT_TRUE(ghost->canPlace()) << ghost->isInRange() << ghost->isClear() << world()->getClock();
    // The spot is valid and the base can pay, so the pause is the one thing left that can stop
    // this confirmation.
    game->pauseGame();
    ASSERT_TRUE(game->isPaused());
    confirm();
    EXPECT_EQ(world()->getMessage(1), "Cannot build while paused...");
    EXPECT_TRUE(ghost->isPlacing());
    EXPECT_EQ(world()->getStations().size(), stations);
    game->unpauseGame();
    runFrames(1);

    // A base that can no longer pay builds nothing and the ghost waits.
    home->ore = 0;
    confirm();
    EXPECT_TRUE(ghost->isPlacing());
    EXPECT_EQ(world()->getStations().size(), stations);

    // Energy is not topped up here. It must still be 2000 from beginAtHome(), so the energy check
    // after the build also shows that the refused confirmations took nothing.
    home->ore = 3000;
    // Focus and window are set up by hand so that their loss can be seen below. Without this the
    // last two checks could pass even if the confirmation cleared nothing.
    map->focusOverlay(ghost);
    showWindow("Tactical/Scaffold");
    // The pose is copied before the click, because the confirmation ends the placement and the
    // ghost's pose need not outlast it.
    const Ogre::Vector3 position = ghost->getPosition();
    const Ogre::Quaternion orientation = ghost->getOrientation();
    confirm();
    ASSERT_EQ(world()->getStations().size(), stations + 1);
    // The count has just grown by one and the new station is expected at the end of the list.
    auto* built = dynamic_cast<Station*>(world()->getStations().back());
    ASSERT_NE(built, nullptr);
    EXPECT_EQ(built->getStationDefinition(), defense);
    EXPECT_TRUE(built->getPosition().positionEquals(position, 0.01f));
    EXPECT_TRUE(built->getOrientation().equals(orientation, Ogre::Degree(0.01f)));
    // The Build screen test shows the defense station at 800 energy and 1500 ore, which would
    // leave 1200 energy and 1500 ore here.
    EXPECT_EQ(home->energy, 2000 - defense->cost.energy) << "the base pays at confirmation";
    EXPECT_EQ(home->ore, 3000 - defense->cost.ore);
    EXPECT_FALSE(ghost->isPlacing());
    EXPECT_EQ(map->getFocused(), nullptr);
    EXPECT_FALSE(findWindow("Tactical/Scaffold")->isVisible());
}

// Hangs everything that can refer to the ghost on it first, namely focus, window and camera, then
// checks that the cancel button releases each of them.
TEST_F(BuildPanelTest, CancelRemovesTheGhost)
{
    ASSERT_NO_FATAL_FAILURE(openBattle());
    ASSERT_NO_FATAL_FAILURE(beginAtHome());
    map->focusOverlay(ghost);
    showWindow("Tactical/Scaffold");
    // Kept for its address alone. After the cancel the node is gone, so the pointer is compared
    // below and not followed.
    Ogre::SceneNode* ghostNode = ghost->getNode();
    map->getMapCam()->orbit(ghostNode, false);
    CEGUI::Window* button = findWindow("Tactical/Scaffold/btnCancel");
    CEGUI::WindowEventArgs args(button);
    button->fireEvent(CEGUI::PushButton::EventClicked, args);
    EXPECT_FALSE(ghost->isPlacing());
    EXPECT_FALSE(map->getSceneManager()->hasSceneNode("Placeholder Object"));
    EXPECT_EQ(ghost->getProxy(), nullptr);
    EXPECT_EQ(map->getFocused(), nullptr);
    EXPECT_FALSE(findWindow("Tactical/Scaffold")->isVisible());
    EXPECT_NE(map->getMapCam()->getParentNode(), ghostNode) << "the camera must not hang from a destroyed node";
    // Runs the game on with the ghost gone, so that anything still using its node or proxy gets
    // the chance to show.
    runFrames(3);
}

// The removal of the ghost's base ends the placement, in the middle of a drag or outside the map; another
// object's does not.
TEST_F(BuildPanelTest, ThePlacementEndsWithItsBase)
{
    ASSERT_NO_FATAL_FAILURE(openBattle());
    ASSERT_NO_FATAL_FAILURE(beginAtHome());
    // Starting the drag switches the mouse mode and the screen and shows the scaffold window. The
    // checks that follow prove this starting state, so that the return to the main screen later
    // means something.
    map->beginScaffoldDrag();
    ASSERT_EQ(map->getMouseMode(), TACTICAL_MOUSE_MOVE_OBJECT);
    ASSERT_EQ(map->getScreen(), TACTICAL_SCREEN_MOVE_OBJECT);
    ASSERT_TRUE(findWindow("Tactical/Scaffold")->isVisible());
    EXPECT_EQ(text("Tactical/Scaffold/txtType"), "Defense Platform");
    ASSERT_TRUE(findWindow("MoveObject/txtDistanceMsg")->isVisible());
    map->focusOverlay(ghost);
    Ogre::SceneNode* ghostNode = ghost->getNode();
    map->getMapCam()->orbit(ghostNode, false);

    // Home is the base that is building, so naming the other one must change nothing.
    map->cancelScaffoldPlacement(world()->findBaseByName("Outpost"));
    EXPECT_TRUE(ghost->isPlacing()) << "another base went";

    // Calls the map directly while the base still exists. The case further down takes the whole
    // way through the world's removal of the base.
    map->cancelScaffoldPlacement(home);
    EXPECT_FALSE(ghost->isPlacing());
    EXPECT_NE(map->getMapCam()->getParentNode(), ghostNode);
    EXPECT_EQ(map->getFocused(), nullptr);
    EXPECT_FALSE(findWindow("Tactical/Scaffold")->isVisible());
    EXPECT_EQ(map->getScreen(), TACTICAL_SCREEN_MAIN);
    EXPECT_EQ(map->getMouseMode(), TACTICAL_MOUSE_GUI);

    // The player flies the ship while the base is lost: the placement goes with it all the same.
    ASSERT_NO_FATAL_FAILURE(beginAtHome());
    // Leaving the map makes it inactive, so the placement cannot depend on the map being in use to
    // learn that its base is gone.
    game->enterShipMode();
    ASSERT_FALSE(map->isActive());
    // From this line on home points to a destroyed base. The ghost must have ended by the time the
    // call returns, before any frame runs.
    world()->destroyObject(home, true, true);
    EXPECT_FALSE(ghost->isPlacing());
    runFrames(3);
}

// The stations the base may build, green when it can pay them now; the chosen one's details and preview; a
// placement starts only when the base can pay, else the screen says so until it is opened again.
TEST_F(BuildPanelTest, TheBuildScreenStartsAPlacementOnlyForAStationTheBaseCanPay)
{
    ASSERT_NO_FATAL_FAILURE(openBattle());
    const StationDefinition* transfer =
        DefinitionManager::getSingletonPtr()->getStation(hashString("kvTransferPlatform"));
    ASSERT_NE(transfer, nullptr);
    // Both stations are unlocked for the player's faction, which gives the list its two rows, the
    // platform first and the defense station second.
    world()->unlockStationForFaction(transfer->id, map->getPlayerFactionId());
    world()->unlockStationForFaction(defense->id, map->getPlayerFactionId());
    home->setBaseCrew(100);
    home->energy = 1000;
    home->food = 500;
    home->ore = 1200; // the platform's 1000, not the defense station's 1500
    // The Build button belongs to the focused base, so the base's overlay has to be focused before
    // the button is there to click.
    map->focusOverlay(overlayOf(home));
    ASSERT_TRUE(findWindow("Tactical/btnBuild")->isVisible());
    fire("Tactical/btnBuild", CEGUI::PushButton::EventClicked);
    ASSERT_EQ(map->getScreen(), TACTICAL_SCREEN_BUILD);
    // Fills the screen's texts at once instead of waiting for the map's next refresh.
    map->refreshScreen();
    EXPECT_EQ(text("Build/Main/txtPopulation"),
              std::to_string(home->getTotalCrew()) + "/" + std::to_string(home->getMaxCrew()));
    EXPECT_EQ(text("Build/Main/txtEnergy"), "1000");
    EXPECT_EQ(text("Build/Main/txtOre"), "1200");

    CEGUI::Listbox* list = stationList();
    ASSERT_EQ(list->getItemCount(), 2u);
    auto* platformRow = dynamic_cast<CEGUI::ListboxTextItem*>(list->getListboxItemFromIndex(0));
    auto* defenseRow = dynamic_cast<CEGUI::ListboxTextItem*>(list->getListboxItemFromIndex(1));
    EXPECT_EQ(platformRow->getText(), transfer->name.c_str());
    EXPECT_EQ(platformRow->getTextColours().d_top_left, CEGUI::Colour(0.0f, 1.0f, 0.0f, 1.0f));
    EXPECT_EQ(defenseRow->getText(), defense->name.c_str());
    // The 1000 energy would cover the station's 800, so the grey colour comes from the ore alone:
    // 1200 against 1500.
    EXPECT_EQ(defenseRow->getTextColours().d_top_left, CEGUI::Colour(0.7f, 0.7f, 0.7f, 0.7f));

    // Selecting the row in code raises the list's selection event, so the details and the preview
    // follow without a mouse click.
    list->setItemSelectState(defenseRow, true);
    ASSERT_TRUE(findWindow("Build/BuildInfo")->isVisible());
    EXPECT_EQ(text("Build/BuildInfo/txtName"), defense->name);
    EXPECT_EQ(text("Build/BuildInfo/txtType"), "Type: Defense Platform");
    EXPECT_EQ(text("Build/BuildInfo/txtCrew"), "30");
    EXPECT_EQ(text("Build/BuildInfo/txtEnergy"), "800");
    EXPECT_EQ(text("Build/BuildInfo/txtOre"), "1500");
    EXPECT_EQ(text("Build/BuildInfo/txtTime"), "Time: 150");
    // CEGUI's multi-line edit box ends its text with a line break of its own, hence the added one.
    EXPECT_EQ(text("Build/BuildInfo/multiDesc"), defense->descriptionText + "\n");
    ASSERT_NE(map->getPreviewEntity(), nullptr);
    EXPECT_EQ(map->getPreviewEntity()->getMesh()->getName(), defense->meshName);

    // The station that can't be paid is still selected. It can be looked at, but the button must
    // not start a placement for it.
    fire("Build/Main/btnPlaceScaffold", CEGUI::PushButton::EventClicked);
    EXPECT_EQ(text("Build/Main/txtStatus"), "Need resources...");
    EXPECT_FALSE(ghost->isPlacing());

    list->setItemSelectState(platformRow, true);
    // A double click on the row is the second way to start a placement, beside the button used
    // above.
    fire("Build/Main/listForBuild", CEGUI::Window::EventMouseDoubleClick);
    ASSERT_TRUE(ghost->isPlacing());
    EXPECT_EQ(ghost->getStationDefinitionId(), transfer->id);
    EXPECT_EQ(ghost->getBase(), home);
    EXPECT_EQ(map->getScreen(), TACTICAL_SCREEN_BUILD) << "the player places the ghost from the map";
    EXPECT_EQ(home->ore, 1200) << "nothing is paid before the build is confirmed";
    EXPECT_EQ(text("Build/Main/txtStatus"), "Need resources...") << "the message stays while the screen is open";
    // Opening the screen anew is what clears the old message.
    map->openBuildScreen();
    EXPECT_EQ(text("Build/Main/txtStatus"), "");
}

} // namespace
