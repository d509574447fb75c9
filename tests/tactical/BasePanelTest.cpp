// The Base screen of the tactical map in a running headless battle: its buttons on the main screen, the
// production sliders with their rebalancing and locks, the research share, and the status texts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <CEGUI/CEGUI.h>

#include "TacticalMapFixture.h"
#include "common/GuiFunctions.h"
#include "common/StringId.h"
#include "data/StationDefinition.h"
#include "ships/AsteroidBase.h"
#include "tactical/ResearchManager.h"
#include "tactical/Tactical.h"
#include "tactical/TacticalObject.h"
#include "world/WorldManager.h"

namespace {

// Window paths, parent before child, as findWindow takes them. The four sliders and three locks
// are named here because several tests use them.
const char* const ENERGY = "Base/Main/EnergyPopSlider";
const char* const FOOD = "Base/Main/FoodPopSlider";
const char* const ORE = "Base/Main/OrePopSlider";
const char* const RESEARCH = "Base/Main/ResearchPopSlider";
// Energy, food and ore carry the lock codes 1, 2 and 3 in lockProductFlag; 0 means that no share
// is locked.
const char* const LOCK_ENERGY = "Base/Main/chkLockEnergy";
const char* const LOCK_FOOD = "Base/Main/chkLockFood";
const char* const LOCK_ORE = "Base/Main/chkLockOre";

// An own base, a base of the other side and a ship of the player's.
const char* const TwoBases = R"(<ship_Object><name attr1="Raider"/><objectID attr1="kvFighter"/>
<faction attr1="player"/><position x="0" y="0" z="0"/></ship_Object>
<asteroidBase_Object><objectID attr1="kvAsteroidBase"/><name attr1="Haven"/><displayName attr1="Haven"/>
<faction attr1="player"/><position x="0" y="0" z="-6000"/></asteroidBase_Object>
<asteroidBase_Object><objectID attr1="kvAsteroidBase"/><name attr1="Hold"/><displayName attr1="Hold"/>
<faction attr1="syndicate"/><position x="9000" y="0" z="-9000"/></asteroidBase_Object>)";

std::string text(const char* window) { return findWindow(window)->getText().c_str(); }
// Reads the window's own flag and not that of its parents, so a window inside a hidden frame can
// still count as visible.
bool visible(const char* window) { return findWindow(window)->isVisible(); }

// Fires the event directly instead of going through mouse input, so the handler runs even while
// the button is hidden. The tests use this to show that the handler itself refuses when no own
// base is focused.
void click(const char* window)
{
    CEGUI::Window* target = findWindow(window);
    ASSERT_NE(target, nullptr) << window;
    CEGUI::WindowEventArgs args(target);
    target->fireEvent(CEGUI::PushButton::EventClicked, args);
}

// Null when the window is missing or is not a scrollbar.
CEGUI::Scrollbar* slider(const char* name) { return dynamic_cast<CEGUI::Scrollbar*>(findWindow(name)); }

// What the player does by dragging: the scrollbar moves and tells its handler.
void drag(const char* name, float position) { slider(name)->setScrollPosition(position); }

// Setting the box from code also reaches the panel's handler: with the screen open, the base's
// lock code follows each call.
void tick(const char* box, bool ticked) { setCheckboxSelected(box, ticked); }

} // namespace

// Focuses the named base on the map as a click would and presses "Tactical/btnBase"; true when the Base
// screen is open afterwards. Usable from any test that has the map running, the window tests too.
bool openBaseScreenFor(Tactical* map, WorldManager* world, const std::string& baseName)
{
    // An unknown name gives no base, and then no overlay either, so both cases leave through the
    // one check below.
    PhysicalObject* base = world->findBaseByName(baseName);
    TacticalObject* overlay = base ? map->findWorldObjectOverlay(base) : nullptr;
    if (!overlay)
        return false;
    // Leaving the Base screen first gives the last line its meaning: a screen still open from an
    // earlier call would otherwise pass for a successful press. It also makes each call a fresh
    // opening, which the tests rely on when they change the base and open again.
    map->showMainScreen();
    map->focusOverlay(overlay);
    // Focusing alone is not enough here; the buttons are recomputed for the new focus before the
    // press.
    map->refreshBaseButtons();
    CEGUI::Window* button = findWindow("Tactical/btnBase");
    if (!button)
        return false;
    CEGUI::WindowEventArgs args(button);
    button->fireEvent(CEGUI::PushButton::EventClicked, args);
    // The press itself reports nothing, so the screen is asked. For a base of the other side the
    // map stays on the main screen and the result is false.
    return map->getScreen() == TACTICAL_SCREEN_BASE;
}

namespace {

class BasePanelTest : public tacticaltest::TacticalMapFixture
{
protected:
    // Starts the two-base battle and picks out the player's base. A fatal assertion leaves only
    // the function it stands in, so callers wrap this in ASSERT_NO_FATAL_FAILURE to stop the test
    // as well.
    void openBattle()
    {
        ASSERT_NO_FATAL_FAILURE(openGameMap(LAUNCH_CUSTOM_BATTLE, writeCustomBattle("kvBasePanel", TwoBases)));
        haven = base("Haven");
        ASSERT_NE(haven, nullptr);
        // Each test begins without research, whatever the battle set up; those that need it attach
        // the fixture's own manager.
        haven->researchManager = nullptr;
    }
    AsteroidBase* base(const std::string& name) const
    {
        return dynamic_cast<AsteroidBase*>(game->getWorldManager()->findBaseByName(name));
    }
    // Null, or an object without an overlay, hands a null overlay to the map. The buttons are
    // recomputed at once, so a test can check them on the next line.
    void focus(PhysicalObject* object)
    {
        map->focusOverlay(object ? map->findWorldObjectOverlay(object) : nullptr);
        map->refreshBaseButtons();
    }
    // Writes the base's fields directly, past the panel and its rebalancing, so shares that do not
    // add up to one and unknown lock codes can be set too. An open screen does not learn of it;
    // the tests open the screen afterwards.
    void setShares(float energy, float food, float ore, int lock)
    {
        haven->energyPopPercent = energy;
        haven->foodPopPercent = food;
        haven->orePopPercent = ore;
        haven->lockProductFlag = lock;
    }
    void openHaven() { ASSERT_TRUE(openBaseScreenFor(map, game->getWorldManager(), "Haven")); }
    // In the order energy, food, ore, so lock code 2 reads as false, true, false.
    std::vector<bool> ticks() const
    {
        return {isCheckboxSelected(LOCK_ENERGY), isCheckboxSelected(LOCK_FOOD), isCheckboxSelected(LOCK_ORE)};
    }

    // Outlive the game, which the fixture ends after the test: the base may still point at them.
    ResearchManager research{hashString("player")};
    // The base holds plain pointers to these definitions once a test pushes them into its station
    // list.
    StationDefinition mine{nullptr};
    StationDefinition colony{nullptr};
    AsteroidBase* haven = nullptr;
};

TEST_F(BasePanelTest, BaseAndBuildButtonsShowOnlyWhileAnOwnBaseIsFocused)
{
    ASSERT_NO_FATAL_FAILURE(openBattle());
    // The Base button first, then the Build button; both are expected to change together.
    auto buttons = [] { return std::vector<bool>{visible("Tactical/btnBase"), visible("Tactical/btnBuild")}; };

    // The own base is focused again before each refusal below, so the buttons are showing
    // beforehand and their disappearance is a real change.
    focus(haven);
    EXPECT_EQ(buttons(), (std::vector<bool>{true, true}));

    focus(base("Hold"));
    EXPECT_EQ(buttons(), (std::vector<bool>{false, false})) << "a base of the other side";
    click("Tactical/btnBase");
    EXPECT_EQ(map->getScreen(), TACTICAL_SCREEN_MAIN) << "the button does nothing without an own base";

    focus(haven);
    focus(game->getWorldManager()->findObjectByName("Raider"));
    EXPECT_EQ(buttons(), (std::vector<bool>{false, false})) << "a ship";

    focus(haven);
    // Clears the focus through the map's own call instead of focusing a null overlay, so the
    // buttons need a separate refresh.
    map->clearFocus();
    map->refreshBaseButtons();
    EXPECT_EQ(buttons(), (std::vector<bool>{false, false})) << "nothing focused";
    click("Tactical/btnBase");
    EXPECT_EQ(map->getScreen(), TACTICAL_SCREEN_MAIN);

    // The base changing sides under the focus takes the buttons away at the next recomputation.
    focus(haven);
    // The focus stays on the same base and only its side changes, so the recomputation has to look
    // at the faction again and not just at the focus.
    haven->setFactionById(hashString("syndicate"));
    map->refreshBaseButtons();
    EXPECT_EQ(buttons(), (std::vector<bool>{false, false}));
}

TEST_F(BasePanelTest, OpeningTitlesTheScreenAndARefreshWithoutABaseReturnsToTheMainScreen)
{
    ASSERT_NO_FATAL_FAILURE(openBattle());
    ASSERT_NO_FATAL_FAILURE(openHaven());
    EXPECT_EQ(text("Base/Main"), "Base: Haven");
    EXPECT_FALSE(visible("Base/multiHelp"));
    click("Base/Main/btnHelp");
    EXPECT_TRUE(visible("Base/multiHelp"));
    click("Base/Main/btnHelp");
    EXPECT_FALSE(visible("Base/multiHelp"));
    // The third press leaves the help open on purpose: only then does the check after reopening
    // prove that opening closes it.
    click("Base/Main/btnHelp");

    // With the base still focused a refresh keeps the screen; once the focus is gone, the same
    // call falls back to the main screen.
    map->refreshScreen();
    EXPECT_EQ(map->getScreen(), TACTICAL_SCREEN_BASE);
    map->clearFocus();
    map->refreshScreen();
    EXPECT_EQ(map->getScreen(), TACTICAL_SCREEN_MAIN);

    ASSERT_NO_FATAL_FAILURE(openHaven());
    EXPECT_FALSE(visible("Base/multiHelp")) << "the help starts closed at every opening";
}

// Each move starts from the shares and lock given, on a freshly opened screen.
TEST_F(BasePanelTest, MovingAProductionSliderRebalancesTheSharesAroundTheLock)
{
    struct Move
    {
        const char* what;
        float start[3];
        int lock;
        const char* slider;
        float position;
        float expected[3];
    };
    // Without a lock the two other shares are made equal, whatever they were: energy at 0.5 leaves
    // 0.25 each. With a lock only the two free shares trade, and the moved one stops when its
    // partner is empty. With food locked at 0.5 and ore at 0.2, energy asked for 0.7 gets 0.3 +
    // 0.2 = 0.5.
    const Move moves[] = {
        {"no lock: the rest is split evenly", {0.2f, 0.5f, 0.3f}, 0, ENERGY, 0.5f, {0.5f, 0.25f, 0.25f}},
        {"no lock, ore to nothing", {0.2f, 0.5f, 0.3f}, 0, ORE, 0.0f, {0.5f, 0.5f, 0.0f}},
        {"food locked: energy trades with ore", {0.3f, 0.5f, 0.2f}, 2, ENERGY, 0.4f, {0.4f, 0.5f, 0.1f}},
        {"food locked: ore runs dry first", {0.3f, 0.5f, 0.2f}, 2, ENERGY, 0.7f, {0.5f, 0.5f, 0.0f}},
        {"food locked: the food slider snaps back", {0.3f, 0.5f, 0.2f}, 2, FOOD, 0.9f, {0.3f, 0.5f, 0.2f}},
        {"energy locked: food trades with ore", {0.2f, 0.3f, 0.5f}, 1, FOOD, 0.1f, {0.2f, 0.1f, 0.7f}},
        {"energy locked: ore trades with food", {0.2f, 0.3f, 0.5f}, 1, ORE, 0.6f, {0.2f, 0.2f, 0.6f}},
        {"ore locked: energy trades with food", {0.3f, 0.3f, 0.4f}, 3, ENERGY, 0.0f, {0.0f, 0.6f, 0.4f}},
        {"ore locked: energy runs dry first", {0.3f, 0.3f, 0.4f}, 3, FOOD, 0.65f, {0.0f, 0.6f, 0.4f}},
        {"ore locked: the ore slider snaps back", {0.3f, 0.3f, 0.4f}, 3, ORE, 0.1f, {0.3f, 0.3f, 0.4f}},
        {"an unknown lock code changes nothing", {0.2f, 0.5f, 0.3f}, 7, ENERGY, 0.9f, {0.2f, 0.5f, 0.3f}},
    };
    ASSERT_NO_FATAL_FAILURE(openBattle());
    for (const Move& move : moves)
    {
        SCOPED_TRACE(move.what);
        // The shares are set before the opening, because that is when the sliders take their
        // positions from the base.
        setShares(move.start[0], move.start[1], move.start[2], move.lock);
        ASSERT_NO_FATAL_FAILURE(openHaven());
        drag(move.slider, move.position);
        const float shares[3] = {haven->energyPopPercent, haven->foodPopPercent, haven->orePopPercent};
        // The tolerance allows for float rounding in the rebalancing; 0.3 + 0.2, for instance,
        // need not give exactly 0.5.
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(shares[i], move.expected[i], 1e-6f) << "share " << i;
        EXPECT_NEAR(shares[0] + shares[1] + shares[2], 1.0f, 1e-6f);
        // A move must leave the lock code as it was, even a code the panel does not know.
        EXPECT_EQ(haven->lockProductFlag, move.lock);
        // The sliders stand on the shares afterwards, the moved one too when it did not get its way.
        EXPECT_EQ(slider(ENERGY)->getScrollPosition(), haven->energyPopPercent);
        EXPECT_EQ(slider(FOOD)->getScrollPosition(), haven->foodPopPercent);
        EXPECT_EQ(slider(ORE)->getScrollPosition(), haven->orePopPercent);
    }
}

TEST_F(BasePanelTest, SharesAddUpToOneAfterAnyChainOfMoves)
{
    ASSERT_NO_FATAL_FAILURE(openBattle());
    // The thirds add up to slightly less than one, so the chain starts from a sum that already
    // carries a rounding error.
    setShares(0.33333331f, 0.33333331f, 0.33333331f, 0);
    ASSERT_NO_FATAL_FAILURE(openHaven());
    struct Step
    {
        const char* lockBox; // ticked before the move; null leaves the locks as they are
        const char* slider;
        float position;
    };
    // The first move gives 0.71, 0.145, 0.145. Food is then locked at 0.145 and ore asks for 0.93,
    // but energy has only 0.71 to give, so ore stops at 0.855 and energy at 0. Later steps run
    // into such limits again: ore asked for 1.0 with energy locked at 0.02 ends at 0.98.
    const Step steps[] = {{nullptr, ENERGY, 0.71f},  {LOCK_FOOD, ORE, 0.93f},   {nullptr, ENERGY, 0.02f},
                          {LOCK_ENERGY, FOOD, 0.37f}, {nullptr, ORE, 1.0f},     {LOCK_ORE, FOOD, 0.11f},
                          {nullptr, ENERGY, 0.99f},  {LOCK_FOOD, ENERGY, 0.0f}, {nullptr, ORE, 0.58f}};
    for (const Step& step : steps)
    {
        // Ticking one lock releases the one before it, so at most one share is locked. A step with
        // null keeps the lock of the step before.
        if (step.lockBox)
            tick(step.lockBox, true);
        drag(step.slider, step.position);
        const float sum = haven->energyPopPercent + haven->foodPopPercent + haven->orePopPercent;
        // Wider than the tolerance for a single move, since rounding errors can add up over the
        // nine steps.
        EXPECT_NEAR(sum, 1.0f, 1e-5f) << step.slider << " to " << step.position;
        // A partner that runs dry must stop at zero; a sum of one alone would not reveal a
        // negative share.
        for (float share : {haven->energyPopPercent, haven->foodPopPercent, haven->orePopPercent})
            EXPECT_GE(share, 0.0f);
    }
}

TEST_F(BasePanelTest, SlidersSetFromCodeOrToTheSameShareChangeNothing)
{
    ASSERT_NO_FATAL_FAILURE(openBattle());
    // An edited save may hold shares outside 0..1: the sliders clamp them, the shares stay as they are.
    setShares(1.5f, -0.25f, -0.25f, 0);
    // The research share is put out of range as well, and the manager is attached so that its
    // slider takes part in the opening.
    haven->researchPopPercent = 2.0f;
    haven->researchManager = &research;
    ASSERT_NO_FATAL_FAILURE(openHaven());
    // Compared exactly: had a clamped slider position been written back, energy would read 1.0 and
    // food 0.0.
    EXPECT_EQ(haven->energyPopPercent, 1.5f);
    EXPECT_EQ(haven->foodPopPercent, -0.25f);
    EXPECT_EQ(haven->orePopPercent, -0.25f);
    EXPECT_EQ(haven->researchPopPercent, 2.0f);
    haven->researchManager = nullptr;

    // A move event at the share's own position does not even rewrite the yields.
    setShares(0.5f, 0.25f, 0.25f, 0);
    ASSERT_NO_FATAL_FAILURE(openHaven());
    // A marker set after the opening, so that only the event fired below could overwrite it.
    findWindow("Base/Main/txtEYield")->setText("untouched");
    CEGUI::WindowEventArgs args(slider(ENERGY));
    // Fires the event without moving the slider, which isolates the handler's check for an
    // unchanged share. Rebalancing from 0.5 would give the same shares again, so only the marker
    // can show that nothing was done.
    slider(ENERGY)->fireEvent(CEGUI::Scrollbar::EventScrollPositionChanged, args);
    EXPECT_EQ(text("Base/Main/txtEYield"), "untouched");
    EXPECT_EQ(haven->foodPopPercent, 0.25f);
}

TEST_F(BasePanelTest, TickingALockUnticksTheOthersAndUntickingTheLastClearsIt)
{
    ASSERT_NO_FATAL_FAILURE(openBattle());
    // The base is locked on food while the boxes are ticked differently before the screen opens,
    // so the opening has to replace what they show.
    setShares(0.5f, 0.25f, 0.25f, 2);
    tick(LOCK_ENERGY, true);
    tick(LOCK_ORE, true);
    ASSERT_NO_FATAL_FAILURE(openHaven());
    EXPECT_EQ(ticks(), (std::vector<bool>{false, true, false})) << "opening shows the base's own lock";
    EXPECT_TRUE(map->anyLockTicked());

    // Each tick must move the base's code and clear the other boxes without the clearing resetting
    // the code to 0.
    tick(LOCK_ENERGY, true);
    EXPECT_EQ(haven->lockProductFlag, 1);
    EXPECT_EQ(ticks(), (std::vector<bool>{true, false, false}));
    tick(LOCK_ORE, true);
    EXPECT_EQ(haven->lockProductFlag, 3);
    EXPECT_EQ(ticks(), (std::vector<bool>{false, false, true}));
    tick(LOCK_ORE, false);
    EXPECT_EQ(haven->lockProductFlag, 0);
    EXPECT_EQ(ticks(), (std::vector<bool>{false, false, false}));
    EXPECT_FALSE(map->anyLockTicked());

    // A code the panel does not know leaves the boxes as they are.
    tick(LOCK_FOOD, true);
    // The food box is ticked and the code is then changed behind the panel's back; with 9 there is
    // no box to choose, so the food tick remains.
    haven->lockProductFlag = 9;
    map->syncLockCheckboxes();
    EXPECT_EQ(ticks(), (std::vector<bool>{false, true, false}));
}

TEST_F(BasePanelTest, ResearchShareMovesFreelyAndShowsOnlyWithAResearchManager)
{
    ASSERT_NO_FATAL_FAILURE(openBattle());
    setShares(0.6f, 0.2f, 0.2f, 0);
    haven->researchPopPercent = 0.1f;
    ASSERT_NO_FATAL_FAILURE(openHaven());
    map->refreshScreen();
    // The slider and both texts are checked, because all three belong to research and have to
    // disappear together.
    for (const char* hidden : {RESEARCH, "Base/Main/txtResearch", "Base/Main/txtRPP"})
        EXPECT_FALSE(visible(hidden)) << hidden << " without a research manager";

    haven->researchManager = &research;
    ASSERT_NO_FATAL_FAILURE(openHaven());
    EXPECT_TRUE(visible(RESEARCH));
    EXPECT_FLOAT_EQ(slider(RESEARCH)->getScrollPosition(), 0.1f);
    // Research is a share of the whole crew and no part of the production sum: it goes from 0.1 to
    // 0.9 while production stays at 0.6, 0.2, 0.2.
    drag(RESEARCH, 0.9f);
    EXPECT_FLOAT_EQ(haven->researchPopPercent, 0.9f);
    EXPECT_EQ(haven->energyPopPercent, 0.6f);
    EXPECT_EQ(haven->foodPopPercent, 0.2f);
    EXPECT_EQ(haven->orePopPercent, 0.2f);
    // No lock is set, so food and ore share what energy gives up; research must not take part in
    // that.
    drag(ENERGY, 0.0f);
    EXPECT_FLOAT_EQ(haven->researchPopPercent, 0.9f) << "production moves leave research alone";
    map->refreshScreen();
    EXPECT_TRUE(visible("Base/Main/txtResearch"));
    EXPECT_TRUE(visible("Base/Main/txtRPP"));
}

// Every figure the refresh writes comes from its own field of the base, each set apart from the others.
TEST_F(BasePanelTest, RefreshWritesEveryFigureOfTheBase)
{
    ASSERT_NO_FATAL_FAILURE(openBattle());
    // Station class 4 is what makes the panel show the colony frame; class 1 counts only towards
    // the upkeep. The upkeep figures differ, so their sums can be told apart.
    mine.stationClass = 1;
    mine.energyUpKeep = 3;
    mine.oreUpKeep = 8;
    colony.stationClass = 4;
    colony.energyUpKeep = 2;
    colony.oreUpKeep = 1;
    Research* hull = research.addResearch(RESEARCH_SHIP, hashString("HullClass"), false);
    hull->name = "Hull";
    hull->unitsNeeded = 50.0f;
    // Once queued, this is the project that the research text names.
    research.enqueue(hull);

    // Drops the stations the battle gave the base, so that the upkeep comes from the test's
    // definitions alone.
    haven->stations.clear();
    haven->stations.push_back(&mine);
    haven->baseCrew = 120;
    haven->maxBaseCrew = 400;
    haven->colonyCrew = 7;
    haven->maxColonyCrew = 25;
    haven->lastCrewChange = -3;
    haven->energy = 1234;
    haven->lastEnergyChange = 12;
    haven->food = 567;
    haven->lastFoodChange = -8;
    haven->ore = 89;
    haven->lastOreChange = 4;
    setShares(0.5f, 0.375f, 0.125f, 0);
    haven->researchPopPercent = 0.25f;
    // Figures with more than two decimals are shown taken up to the next hundredth, so this reads
    // 2.35.
    haven->timeTillNextProductionConsumption = 2.345f;
    haven->extraConsumers = 33;
    // The middle entry belongs to food: it raises the food yield and is shown as a percentage in
    // the colony frame.
    haven->colonyModifier = {0.0f, 0.12345f, 0.0f};
    haven->growthModifier = 0.06789f;
    haven->productionRate = {1.5f, 2.25f, 3.125f};
    haven->consumptionDivisor = 10.0f;
    haven->researchManager = &research;

    ASSERT_NO_FATAL_FAILURE(openHaven());
    map->refreshScreen();
    // Research takes 0.25 of 127 crew, 31.75, shown as 32, which leaves 95 producers. Food yields
    // 95 * 0.375 / 10 * 2.25 * 1.12345 = 9.005, taken up to 9.01. Ore yields 95 * 0.125 / 10 *
    // 3.125 = 3.711, taken up to 3.72. Energy yields 95 * 0.5 / 10 * 1.5 * 1.075 = 7.659, shown as
    // 7.66.
    const std::vector<std::pair<const char*, std::string>> figures = {
        {"Base/Main/txtPopulation", "127/425"},
        {"Base/Main/txtPNet", "-3"},
        {"Base/Main/txtEnergy", "1234"},
        {"Base/Main/txtEPP", "50%"},
        {"Base/Main/txtENet", "12"},
        {"Base/Main/txtFood", "567"},
        {"Base/Main/txtFPP", "37.5%"},
        {"Base/Main/txtFNet", "-8"},
        {"Base/Main/txtOre", "89"},
        {"Base/Main/txtOPP", "12.5%"},
        {"Base/Main/txtONet", "4"},
        {"Base/Main/txtProdTimer", "2.35"},
        {"Base/Main/frmStationUpkeep/txtStatEnergy", "3"},
        {"Base/Main/frmStationUpkeep/txtStatOre", "8"},
        {"Base/Main/frmStationUpkeep/txtStatPopulation", "33"},
        // 95 of 127 crew produce while research is under way; energy has the 0.075 specialisation bonus.
        {"Base/Main/txtEYield", "1.58/7.66"},
        {"Base/Main/txtFYield", "2.25/9.01"},
        {"Base/Main/txtOYield", "3.13/3.72"},
        {"Base/Main/txtResearch", "Research: Hull Crew: 32"},
        {"Base/Main/txtRPP", "25%"},
    };
    for (const auto& [window, expected] : figures)
        EXPECT_EQ(text(window), expected) << window;
    EXPECT_TRUE(visible("Base/Main/frmStationUpkeep"));
    EXPECT_FALSE(visible("Base/Main/frmColonyPlatform")) << "stations but no colony platform";

    // The second station brings up the colony frame and adds to the upkeep: energy 3 + 2 = 5, ore
    // 8 + 1 = 9.
    haven->stations.push_back(&colony);
    map->refreshScreen();
    EXPECT_TRUE(visible("Base/Main/frmColonyPlatform"));
    EXPECT_EQ(text("Base/Main/frmColonyPlatform/txtCrew"), "7/25");
    EXPECT_EQ(text("Base/Main/frmColonyPlatform/txtFood"), " +12.35%");
    EXPECT_EQ(text("Base/Main/frmColonyPlatform/txtMorale"), "Morale Bonus +6.79%");
    EXPECT_EQ(text("Base/Main/frmStationUpkeep/txtStatEnergy"), "5");
    EXPECT_EQ(text("Base/Main/frmStationUpkeep/txtStatOre"), "9");

    // Emptying the queue changes the project's name to IDLE, but the crew stays at 32 because the
    // research share has not moved.
    research.removeLast();
    map->refreshScreen();
    EXPECT_EQ(text("Base/Main/txtResearch"), "Research: IDLE Crew: 32");

    // Without stations both frames have to disappear again, although they were showing a moment
    // ago.
    haven->stations.clear();
    haven->researchManager = nullptr;
    map->refreshScreen();
    EXPECT_FALSE(visible("Base/Main/frmStationUpkeep"));
    EXPECT_FALSE(visible("Base/Main/frmColonyPlatform"));
    EXPECT_EQ(text("Base/Main"), "Base: Haven") << "the refresh leaves the title alone";
}

TEST_F(BasePanelTest, StartingSharesReadAThirdTakenUpAndAnEmptyBaseReadsNothing)
{
    ASSERT_NO_FATAL_FAILURE(openBattle());
    // A third is 33.3333 percent, which ordinary rounding would show as 33.33; taking it up gives
    // 33.34 for all three.
    setShares(0.33333331f, 0.33333331f, 0.33333331f, 0);
    // With all four counts at zero, the refresh must cope with a base that has neither crew nor
    // room for any.
    haven->baseCrew = 0;
    haven->maxBaseCrew = 0;
    haven->colonyCrew = 0;
    haven->maxColonyCrew = 0;
    ASSERT_NO_FATAL_FAILURE(openHaven());
    map->refreshScreen();
    for (const char* share : {"Base/Main/txtEPP", "Base/Main/txtFPP", "Base/Main/txtOPP"})
        EXPECT_EQ(text(share), "33.34%") << share;
    EXPECT_EQ(text("Base/Main/txtPopulation"), "0/0") << "no crew and no quarters";
}

// The fleet-command battle's colony, whose stations were built by the map: the panel opens for it by name
// and its first refresh shows the base's own figures and frames.
TEST_F(BasePanelTest, TheFleetColonyOpensByNameAndShowsItsStations)
{
    // This test starts a shipped map instead of the written battle, so openBattle is not called
    // and haven stays null; the base is held in a local pointer.
    setLaunch(LAUNCH_INSTANT_ACTION, "03-fleetCommand");
    enterGame();
    ASSERT_TRUE(gameRunning());
    // The fixture's map pointer is set by hand here, and tactical mode is entered before a screen
    // can be opened.
    map = game->getTactical();
    game->enterTacticalMode();
    ASSERT_TRUE(openBaseScreenFor(map, game->getWorldManager(), "Fleet Hold"));
    AsteroidBase* hold = base("Fleet Hold");
    ASSERT_NE(hold, nullptr);
    EXPECT_EQ(text("Base/Main"), "Base: Fleet Hold");
    // The title is there right after the opening, while the figures below are read after a
    // refresh.
    map->refreshScreen();
    EXPECT_EQ(text("Base/Main/txtPopulation"),
              std::to_string(hold->getTotalCrew()) + "/" + std::to_string(hold->getMaxCrew()));
    // Keeps the comparison above from passing on an empty base that merely reads zero.
    EXPECT_GT(hold->getTotalCrew(), 0);
    EXPECT_EQ(text("Base/Main/txtEnergy"), std::to_string(hold->energy));
    // Fatal on purpose: without a colony station the frame and its crew text below would have
    // nothing to show.
    ASSERT_TRUE(hold->hasColonyStation()) << "the map's colony platform";
    EXPECT_TRUE(visible("Base/Main/frmStationUpkeep"));
    EXPECT_TRUE(visible("Base/Main/frmColonyPlatform"));
    EXPECT_EQ(text("Base/Main/frmColonyPlatform/txtCrew"),
              std::to_string(hold->colonyCrew) + "/" + std::to_string(hold->maxColonyCrew));
    // The two refusals differ: one is a base of the other side, the other a name that finds no
    // base at all.
    EXPECT_FALSE(openBaseScreenFor(map, game->getWorldManager(), "Syndicate Hold")) << "not the player's";
    EXPECT_FALSE(openBaseScreenFor(map, game->getWorldManager(), "Nowhere"));
}

} // namespace
