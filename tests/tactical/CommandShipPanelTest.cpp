// The CommandShip screen of the tactical map in a running headless battle: the upgrade tabs, the info
// frame and the queue, cancelling, a replaced upgrade manager, the trading platform search, the lines
// of the command ship's overlay and switching to the command ship.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <CEGUI/CEGUI.h>

#include "TacticalMapFixture.h"
#include "common/GuiFunctions.h"
#include "common/StringId.h"
#include "ships/Base.h"
#include "ships/CargoBay.h"
#include "ships/CommandShip.h"
#include "ships/CommandShipUpgrade.h"
#include "ships/Ship.h"
#include "ships/TransferPlatform.h"
#include "tactical/Tactical.h"
#include "tactical/TacticalObject.h"
#include "world/CargoPod.h"
#include "world/WorldManager.h"

#include <OgreStringConverter.h>

namespace {

// Full window paths, shared by the helpers that read rows, select them or fire events. The four
// upgrade lists sit on separate tabs, while the queue and the upgrade frame are outside the tab
// control.
const char* const TECH = "CommandShip/frmMain/tabCtrl/tabTech/lstTech";
const char* const WEAPONS = "CommandShip/frmMain/tabCtrl/tabWeapons/lstWeapons";
const char* const PROPULSION = "CommandShip/frmMain/tabCtrl/tabPropulsion/lstPropulsion";
const char* const ENGINEERING = "CommandShip/frmMain/tabCtrl/tabEngineering/lstEngineering";
const char* const QUEUE = "CommandShip/frmMain/lstUpgradeQueue";
const char* const FRAME = "CommandShip/frmUpgrade";

// The command ship, a fighter the player flies first, and a base of each side for the platforms.
const char* const Fleet = R"(<ship_Object><name attr1="Vorever"/><bCommandShip attr1="1"/>
<position x="0" y="0" z="0"/></ship_Object>
<ship_Object><name attr1="Wasp"/><objectID attr1="kvFighter"/><bPlayerShip attr1="1"/>
<faction attr1="player"/><position x="0" y="0" z="-3000"/></ship_Object>
<asteroidBase_Object><objectID attr1="kvAsteroidBase"/><name attr1="Home"/>
<faction attr1="player"/><position x="0" y="0" z="-30000"/></asteroidBase_Object>
<asteroidBase_Object><objectID attr1="kvAsteroidBase"/><name attr1="Hold"/>
<faction attr1="syndicate"/><position x="30000" y="0" z="-30000"/></asteroidBase_Object>)";

// Fixture for the CommandShip screen. openBattle() must run first, as it fetches the upgrade
// manager and its ship. The tests act through the windows with selectRow() and fire(), call
// refresh() where the screen changes only at its next refresh, and then compare the texts with
// what the manager holds.
class CommandShipPanelTest : public tacticaltest::TacticalMapFixture
{
protected:
    void openBattle()
    {
        ASSERT_NO_FATAL_FAILURE(openGameMap(LAUNCH_CUSTOM_BATTLE, writeCustomBattle("kvCommandFleet", Fleet)));
        manager = map->getCommandShip();
        ASSERT_NE(manager, nullptr);
        // The map and the game must share one manager. Otherwise an upgrade queued through the
        // screen would go unnoticed by the game.
        ASSERT_EQ(manager, game->getCommandShip());
        commandShip = dynamic_cast<Ship*>(manager->getShip());
        ASSERT_NE(commandShip, nullptr);
    }
    WorldManager* world() const { return game->getWorldManager(); }
    // Looks the upgrade up by its exact name in the current manager. ADD_FAILURE is used because
    // the fatal assertions can't stand in a function that returns a value; the test is marked as
    // failed and the caller gets null.
    CommandShipUpgrade* upgrade(const std::string& name) const
    {
        for (CommandShipUpgrade* candidate : manager->getUpgrades())
            if (candidate->getName() == name)
                return candidate;
        ADD_FAILURE() << "no upgrade " << name;
        return nullptr;
    }

    // Takes the parents into account: a window whose own flag is set still counts as hidden while
    // a window above it is hidden.
    static bool visible(const char* window) { return findWindow(window)->isEffectiveVisible(); }
    // Selects the first row that begins with the prefix. The rows carry a level behind the name,
    // as in "Upper turrets - 0/1", so the plain name is enough and stays valid when the level
    // changes.
    static void selectRow(const char* list, const std::string& prefix)
    {
        auto* box = dynamic_cast<CEGUI::Listbox*>(findWindow(list));
        ASSERT_NE(box, nullptr);
        // Clears the earlier selection first, so that the wanted row ends up as the one selected.
        box->clearAllSelections();
        for (std::size_t i = 0; i < box->getItemCount(); ++i)
            if (std::string(box->getListboxItemFromIndex(i)->getText().c_str()).rfind(prefix, 0) == 0)
            {
                box->setItemSelectState(i, true);
                return;
            }
        FAIL() << "no row " << prefix << " in " << list;
    }
    // Steps the map by 0.05 seconds at a time until its refresh counter has gone up by one,
    // whatever the refresh interval is. It is the map alone that is stepped here. The loop depends
    // on the map going on refreshing.
    void refresh()
    {
        const int wanted = map->getRefreshCount() + 1;
        while (map->getRefreshCount() < wanted)
            map->update(0.05f);
    }
    // Spawns a platform for the named base, which should be one of the same faction: "Home" for
    // the player, "Hold" for the syndicate. With built set to false the platform is left
    // unfinished. A failed cast is reported without stopping the test, and the caller then gets
    // null.
    TransferPlatform* addPlatform(const std::string& name, const std::string& base, const std::string& faction,
                                  const Ogre::Vector3& position, bool built = true)
    {
        PhysicalObject* object = world()->spawnStation(base, name, name, built, hashString("kvTransferPlatform"),
                                                       Ogre::Quaternion::IDENTITY, position, hashString(faction),
                                                       false);
        auto* platform = dynamic_cast<TransferPlatform*>(object);
        EXPECT_NE(platform, nullptr) << name;
        return platform;
    }

    // Both pointers are borrowed: the game owns the manager and the world owns the ship. They
    // belong to the battle that openBattle() started and are not updated when the map changes.
    CommandShip* manager = nullptr;
    Ship* commandShip = nullptr;
};

// Follows upgrades from the lists through the info frame into the queue and back out by
// cancelling. Nothing runs the upgrades to their end, so the levels in the lists stay at 0.
TEST_F(CommandShipPanelTest, TheTabsListTheUpgradesAndAQueuedUpgradeShowsItsLevelInTheQueue)
{
    ASSERT_NO_FATAL_FAILURE(openBattle());
    EXPECT_TRUE(visible("Tactical/CommandShip"));
    fire("Tactical/CommandShip/btnCommandShip", CEGUI::PushButton::EventClicked);
    ASSERT_EQ(map->getScreen(), TACTICAL_SCREEN_COMMAND_SHIP);
    EXPECT_TRUE(rows(TECH).empty());
    EXPECT_EQ(rows(WEAPONS), (std::vector<std::string>{"Upper turrets - 0/1", "Lower turrets - 0/1",
                                                       "Side turrets - 0/1", "Bottom turret - 0/1",
                                                       "Right Missile Launchers - 0/1",
                                                       "Left Missile Launchers - 0/1"}));
    EXPECT_EQ(rows(PROPULSION), (std::vector<std::string>{"Thrust Power - 0/5"}));
    EXPECT_EQ(rows(ENGINEERING), (std::vector<std::string>{"Auto-repair - 0/5"}));
    // Opening the screen selects no upgrade, so there is nothing for the info frame to show yet.
    EXPECT_FALSE(visible(FRAME));

    selectRow(WEAPONS, "Upper turrets");
    ASSERT_TRUE(visible(FRAME));
    CommandShipUpgrade* upper = upgrade("Upper turrets");
    EXPECT_EQ(text("CommandShip/frmUpgrade/txtName"), "Upper turrets");
    EXPECT_EQ(text("CommandShip/frmUpgrade/txtLevel"), "Level: 0 / 1");
    // The build time is put through Ogre's converter because the text is compared character by
    // character, and another float format could differ in its digits.
    EXPECT_EQ(text("CommandShip/frmUpgrade/txtTime"), "Time: " + Ogre::StringConverter::toString(upper->getBuildTime()));
    EXPECT_EQ(text("CommandShip/frmUpgrade/txtOre"), std::to_string(upper->getOreNeeded()));
    EXPECT_EQ(text("CommandShip/frmUpgrade/txtEnergy"), std::to_string(upper->getEnergyNeeded()));
    // Searching backwards from position 0 finds the text at the very start or not at all. This
    // makes it a test of the beginning, which leaves room for whatever the box puts after it.
    EXPECT_EQ(std::string(text("CommandShip/frmUpgrade/multiDescription")).rfind(
                  upper->getDescription() + "\n\n" + upper->getEffectText(), 0),
              0u);

    refresh();
    EXPECT_TRUE(rows(QUEUE).empty());
    const std::string stock = std::to_string(commandShip->getEnergy()) + "/" +
                              std::to_string(commandShip->getResourceCapacity(RESOURCE_ENERGY));
    EXPECT_EQ(text("CommandShip/frmMain/txtEnergy"), stock) << "no demand without an upgrade";

    // With nothing in progress the first upgrade becomes the active one at once. It is therefore
    // missing from getQueue(), which holds just the waiting ones.
    fire("CommandShip/frmUpgrade/btnUpgrade", CEGUI::PushButton::EventClicked);
    ASSERT_EQ(manager->getActiveUpgrade(), upper);
    selectRow(ENGINEERING, "Auto-repair");
    // A double click on a row queues the upgrade too, without the button in the frame.
    fire(ENGINEERING, CEGUI::Window::EventMouseDoubleClick);
    selectRow(PROPULSION, "Thrust Power");
    fire(PROPULSION, CEGUI::Window::EventMouseDoubleClick);
    CommandShipUpgrade* repair = upgrade("Auto-repair");
    CommandShipUpgrade* thrust = upgrade("Thrust Power");
    EXPECT_EQ(manager->getQueue(), (std::vector<CommandShipUpgrade*>{repair, thrust}));
    refresh();
    // The active upgrade comes first and shows the level it is being raised to, 1 of 1. The
    // waiting ones follow by name in the order they were queued.
    EXPECT_EQ(rows(QUEUE), (std::vector<std::string>{"Upper turrets 1/1", "Auto-repair", "Thrust Power"}));
    // The demand counts the active upgrade as well as the waiting ones.
    const int energyDemand = upper->getEnergyNeeded() + repair->getEnergyNeeded() + thrust->getEnergyNeeded();
    EXPECT_EQ(text("CommandShip/frmMain/txtEnergy"), stock + " Demand: " + std::to_string(energyDemand));

    // A full upgrade is refused without a word: Upper turrets has its one level planned already.
    selectRow(WEAPONS, "Upper turrets");
    // The button acts on the upgrade in the frame. Thrust Power was selected last, so without the
    // new selection above the click would concern that one, which has levels left.
    fire("CommandShip/frmUpgrade/btnUpgrade", CEGUI::PushButton::EventClicked);
    EXPECT_EQ(manager->getQueue().size(), 2u);

    // Cancel takes the queue back from its end.
    fire("CommandShip/frmMain/btnCancel", CEGUI::PushButton::EventClicked);
    refresh();
    EXPECT_EQ(rows(QUEUE), (std::vector<std::string>{"Upper turrets 1/1", "Auto-repair"}));
    // Thrust Power, queued last, is the one that went. The active upgrade is untouched.
    EXPECT_EQ(manager->getQueue(), (std::vector<CommandShipUpgrade*>{repair}));

    // A new tab drops the shown upgrade at the next refresh.
    fire("CommandShip/frmMain/tabCtrl", CEGUI::TabControl::EventSelectionChanged);
    EXPECT_TRUE(visible(FRAME));
    refresh();
    EXPECT_FALSE(visible(FRAME));
}

// A map change or a load gives the game a new manager: the frame and the lists must not keep the old
// manager's upgrades for the Upgrade button.
TEST_F(CommandShipPanelTest, AReplacedCommandShipLeavesNoUpgradeInTheFrame)
{
    ASSERT_NO_FATAL_FAILURE(openBattle());
    map->openCommandShipScreen();
    selectRow(PROPULSION, "Thrust Power");
    ASSERT_TRUE(visible(FRAME));

    // A manager on the stack, made for the same ship. The map must let go of it before the test
    // returns, which the last line sees to by handing back the game's own.
    CommandShip replacement;
    replacement.init(commandShip);
    map->setCommandShip(&replacement);
    // Checked without a refresh in between: the exchange itself must empty the frame, or a click
    // before the next refresh would reach the old manager's upgrade.
    EXPECT_FALSE(visible(FRAME));
    EXPECT_EQ(findWindow(FRAME)->getUserData(), nullptr);
    EXPECT_EQ(rows(PROPULSION), (std::vector<std::string>{"Thrust Power - 0/5"})) << "the new manager's rows";
    auto* list = dynamic_cast<CEGUI::Listbox*>(findWindow(PROPULSION));
    // Both managers produce rows with the same text, so the pointer behind the row is what tells
    // them apart. The six weapon upgrades take the indices 0 to 5, which puts Thrust Power at 6.
    EXPECT_EQ(list->getListboxItemFromIndex(0)->getUserData(), replacement.getUpgrades()[6]);

    // The event reaches the hidden button all the same. With no upgrade in the frame it must start
    // nothing, neither in the new manager nor in the old one.
    fire("CommandShip/frmUpgrade/btnUpgrade", CEGUI::PushButton::EventClicked);
    EXPECT_EQ(replacement.getActiveUpgrade(), nullptr);
    EXPECT_EQ(manager->getActiveUpgrade(), nullptr);
    refresh();
    EXPECT_FALSE(visible(FRAME));

    // Without a manager the screen closes and the map's button goes.
    map->setCommandShip(nullptr);
    // The map's button goes at once, while the open screen is left with the refresh that follows.
    EXPECT_FALSE(visible("Tactical/CommandShip"));
    refresh();
    EXPECT_EQ(map->getScreen(), TACTICAL_SCREEN_MAIN);
    // Without a manager a request to open the screen leaves the map where it is.
    map->openCommandShipScreen();
    EXPECT_EQ(map->getScreen(), TACTICAL_SCREEN_MAIN);
    map->setCommandShip(manager); // the game deletes its own manager
}

// Runs the search over a table of platform sets and checks each result twice, as the function's
// answer and as what the trading panel shows after a refresh.
TEST_F(CommandShipPanelTest, TheTradingTargetIsTheNearestFinishedPlatformOfThePlayer)
{
    ASSERT_NO_FATAL_FAILURE(openBattle());
    struct Platform
    {
        const char* name;
        const char* faction;
        float distance; // along x from the command ship
        bool built;
    };
    // The platforms are spawned in the order listed, which matters where two are equally far away.
    struct Case
    {
        const char* what;
        std::vector<Platform> platforms;
        const char* expected; // empty: none
    };
    // A negative distance puts a platform on the other side of the ship: 2000 and -2000 are
    // equally far, so the order decides. In the cases with a platform to pass over, the unsuitable
    // one is 300 away and the right one 2500, so a search by distance alone would pick wrongly.
    const std::vector<Case> cases{
        {"none at all", {}, ""},
        {"only an enemy one", {{"Raider Deck", "syndicate", 500.0f, true}}, ""},
        {"the nearer of two", {{"Far Deck", "player", 4000.0f, true}, {"Near Deck", "player", 1500.0f, true}},
         "Near Deck"},
        {"a nearer enemy one is passed over",
         {{"Raider Deck", "syndicate", 300.0f, true}, {"Home Deck", "player", 2500.0f, true}},
         "Home Deck"},
        {"an unfinished one is passed over",
         {{"Shell Deck", "player", 300.0f, false}, {"Home Deck", "player", 2500.0f, true}},
         "Home Deck"},
        {"equal distances take the first", {{"East Deck", "player", 2000.0f, true}, {"West Deck", "player", -2000.0f, true}},
         "East Deck"},
    };
    // The trading panel is part of this screen, so the screen has to be open for the refreshes
    // below to show it.
    map->openCommandShipScreen();
    for (const Case& c : cases)
    {
        // Adds the case's label to any failure inside the loop.
        SCOPED_TRACE(c.what);
        std::vector<PhysicalObject*> made;
        for (const Platform& p : c.platforms)
            made.push_back(addPlatform(p.name, p.faction == std::string("player") ? "Home" : "Hold", p.faction,
                                       commandShip->getPosition() + Ogre::Vector3(p.distance, 0, 0), p.built));
        // The search also stores its result in the map, and the screen works with that stored
        // target.
        TransferPlatform* found = map->findTradingTarget(commandShip);
        EXPECT_EQ(found, map->getTradingTarget());
        // No platform found is turned into an empty name, so that one comparison serves both kinds
        // of case.
        EXPECT_EQ(found ? found->getName() : std::string(), c.expected);
        refresh();
        // The panel and the notice exclude each other: exactly one of them is visible in each
        // case.
        EXPECT_EQ(visible("CommandShip/frmTrading"), found != nullptr);
        EXPECT_EQ(visible("CommandShip/txtNoTradingStation"), found == nullptr);
        if (found)
        {
            EXPECT_EQ(text("CommandShip/frmTrading"), "Station: " + found->getName());
            EXPECT_EQ(text("CommandShip/frmTrading/txtDistance"),
                      "Distance: " + Ogre::StringConverter::toString(
                                         found->getPosition().distance(commandShip->getPosition())));
        }
        // Each case must start without platforms. "Near Deck" at 1500, left over from the third
        // case, would beat "Home Deck" at 2500 in the next one.
        for (PhysicalObject* object : made)
            world()->destroyObject(object, true, true);
    }
}

// Requests ore and then energy through the panel, with the platform's launch timer in between, and
// follows the load from the base's stock into the pod.
TEST_F(CommandShipPanelTest, AnOreRequestSendsAPodToTheCommandShipOnceThePlatformIsReady)
{
    ASSERT_NO_FATAL_FAILURE(openBattle());
    Base* home = world()->findParentBase("Home");
    ASSERT_NE(home, nullptr);
    // Known stocks for the base, so that the panel's figures and the later subtraction can be
    // checked exactly.
    home->ore = 5000;
    home->energy = 3000;
    TransferPlatform* platform = addPlatform("Home Deck", "Home", "player", Ogre::Vector3(800, 0, 0));
    ASSERT_NE(platform, nullptr);
    map->openCommandShipScreen();
    refresh();
    // The platform shows the stock of the base it belongs to, not one of its own.
    EXPECT_EQ(text("CommandShip/frmTrading/txtOre"), "5000") << "no prefix";
    EXPECT_EQ(text("CommandShip/frmTrading/txtEnergy"), "3000");
    EXPECT_FALSE(visible("CommandShip/frmTrading/txtPodLaunchTimer"));

    setCheckboxSelected("CommandShip/frmTrading/chkAutoTarget", true);
    const std::size_t podsBefore = world()->getCargoPods().size();
    fire("CommandShip/frmTrading/btnRequestOre", CEGUI::PushButton::EventClicked);
    ASSERT_EQ(world()->getCargoPods().size(), podsBefore + 1);
    // The newest pod is expected at the end of the list, after the count has shown that exactly
    // one was added.
    auto* pod = dynamic_cast<CargoPod*>(world()->getCargoPods().back());
    ASSERT_NE(pod, nullptr);
    EXPECT_EQ(pod->getTarget(), commandShip);
    EXPECT_EQ(commandShip->getTarget(), pod) << "the ticked box makes the command ship target its pod";
    // The load is read from the pod instead of being written down here, so the check holds for any
    // pod size: what the pod carries is what the base must have lost.
    const int load = pod->getCargoBay().getStorage().getAmount(RESOURCE_ORE);
    EXPECT_GT(load, 0);
    EXPECT_EQ(home->ore, 5000 - load) << "the pod's load comes from the platform's base";

    // The platform's launch timer runs: the next request sends nothing.
    fire("CommandShip/frmTrading/btnRequestOre", CEGUI::PushButton::EventClicked);
    EXPECT_EQ(world()->getCargoPods().size(), podsBefore + 1);
    refresh();
    EXPECT_TRUE(visible("CommandShip/frmTrading/txtPodLaunchTimer"));

    // Once the platform is ready again an energy pod comes; with the box clear the ship keeps its target.
    platform->update(1.0f);
    setCheckboxSelected("CommandShip/frmTrading/chkAutoTarget", false);
    fire("CommandShip/frmTrading/btnRequestEnergy", CEGUI::PushButton::EventClicked);
    ASSERT_EQ(world()->getCargoPods().size(), podsBefore + 2);
    auto* energyPod = dynamic_cast<CargoPod*>(world()->getCargoPods().back());
    ASSERT_NE(energyPod, nullptr);
    EXPECT_GT(energyPod->getCargoBay().getStorage().getAmount(RESOURCE_ENERGY), 0);
    EXPECT_EQ(energyPod->getTarget(), commandShip);
    // The target is still the first pod, although a newer one is on its way.
    EXPECT_EQ(commandShip->getTarget(), pod);
}

// Checks the lines first with an idle manager, then with more upgrades than the list has room for.
TEST_F(CommandShipPanelTest, TheOverlayInfoListsTheActiveUpgradeAndTheFirstThreeQueued)
{
    ASSERT_NO_FATAL_FAILURE(openBattle());
    std::vector<std::string> lines{"Vorever \n"};
    // The lines are added behind those already there: the ship's own line must stay first.
    map->appendCommandShipInfo(lines);
    EXPECT_EQ(lines, (std::vector<std::string>{"Vorever \n", "Command ship: \n", "No upgrades in progress\n"}));

    // Five upgrades are queued. The first becomes active and four wait, but three waiting ones are
    // listed, so "Bottom turret" is missing from the expected lines.
    for (const char* name : {"Auto-repair", "Upper turrets", "Lower turrets", "Side turrets", "Bottom turret"})
        manager->queueUpgrade(upgrade(name));
    lines.clear();
    map->appendCommandShipInfo(lines);
    // Read with no update in between, so the timer has the same value that went into the line.
    const std::string eta = Ogre::StringConverter::toString(manager->getActiveTimer());
    EXPECT_EQ(lines, (std::vector<std::string>{"Command ship: \n", "Auto-repair ETA: " + eta + "\n",
                                               "Upper turrets\n", "Lower turrets\n", "Side turrets\n"}));
}

// Uses the same ship in both roles: first as one the player can switch to, then as the one being
// flown, where the follow button takes over.
TEST_F(CommandShipPanelTest, SwitchToFocusesTheCommandShipAndIsHiddenWhileFlyingIt)
{
    ASSERT_NO_FATAL_FAILURE(openBattle());
    Ship* fighter = dynamic_cast<Ship*>(world()->findObjectByName("Wasp"));
    ASSERT_NE(fighter, nullptr);
    // The player must be flying another ship for the switch button to have a purpose.
    map->setCurrentShip(fighter, true);
    map->openCommandShipScreen();
    EXPECT_TRUE(visible("CommandShip/frmMain/btnSwitchTo"));
    fire("CommandShip/frmMain/btnSwitchTo", CEGUI::PushButton::EventClicked);
    TacticalObject* overlay = map->findWorldObjectOverlay(commandShip);
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(map->getFocused(), overlay);

    map->setCurrentShip(commandShip, true);
    map->openCommandShipScreen();
    EXPECT_FALSE(visible("CommandShip/frmMain/btnSwitchTo"));
    // The focus is still on the command ship from the first half. It has to be cleared, or the
    // last check would hold without the follow button doing anything.
    map->clearFocus();
    fire("CommandShip/frmMain/btnFollow", CEGUI::PushButton::EventClicked);
    EXPECT_EQ(map->getFocused(), overlay);
}

// A map without a command ship drops the manager; the map's panel and its button must go with it rather
// than open a deleted manager's upgrades.
TEST_F(CommandShipPanelTest, AMapChangeThatDropsTheCommandShipClosesItsPanel)
{
    ASSERT_NO_FATAL_FAILURE(openBattle());
    // The next battle holds a single fighter and no command ship, so after the change the game has
    // nothing to make a manager for.
    const std::string next = writeCustomBattle("kvNoFlagship", R"(<ship_Object><name attr1="Wasp"/>
<objectID attr1="kvFighter"/><bPlayerShip attr1="1"/><faction attr1="player"/>
<position x="0" y="0" z="0"/></ship_Object>)");
    finishFadeIn();
    // The change is requested here and the frame after it lets the game carry it out. The fades on
    // both sides are brought to their end first, so that the checks meet a running game.
    game->requestMapChange(next, false, false);
    runFrames(1);
    finishFadeIn();
    ASSERT_TRUE(gameRunning()) << menuMessage();
    // The fixture's manager and commandShip still point into the first battle, so from here on the
    // game and the map are asked instead.
    ASSERT_EQ(game->getCommandShip(), nullptr);
    EXPECT_EQ(map->getCommandShip(), nullptr);
    EXPECT_FALSE(visible("Tactical/CommandShip"));
    // Asking for the screen directly, past the hidden button, must be refused too.
    map->openCommandShipScreen();
    EXPECT_NE(map->getScreen(), TACTICAL_SCREEN_COMMAND_SHIP);
}

} // namespace
