// The Research screen of the tactical map in a running headless battle: the item lists and their
// refill, the queue list with Upgrade, double click and Stop, the base chooser and its share, and what
// a replaced research manager leaves behind.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <CEGUI/CEGUI.h>
#include <Ogre.h>

#include "TacticalMapFixture.h"
#include "common/GuiFunctions.h"
#include "common/StringId.h"
#include "data/DefinitionManager.h"
#include "data/ShipDefinition.h"
#include "data/StationDefinition.h"
#include "ships/AsteroidBase.h"
#include "tactical/ResearchManager.h"
#include "tactical/ResearchPanel.h"
#include "tactical/Tactical.h"
#include "world/WorldManager.h"

namespace {

const char* const SHIPS = "Research/frmMain/tabCtrl/tabShips/lstShips";
const char* const STATIONS = "Research/frmMain/tabCtrl/tabStations/lstStations";
const char* const QUEUE = "Research/frmMain/lstUpgradeQueue";

// Two bases of the player under one display name, a third of another side between them, and a ship to fly.
const char* const TwinBases = R"(<ship_Object><name attr1="Raider"/><objectID attr1="kvFighter"/>
<faction attr1="player"/><position x="0" y="0" z="0"/></ship_Object>
<asteroidBase_Object><objectID attr1="kvAsteroidBase"/><name attr1="Twin A"/><displayName attr1="Twin"/>
<faction attr1="player"/><position x="0" y="0" z="-6000"/></asteroidBase_Object>
<asteroidBase_Object><objectID attr1="kvAsteroidBase"/><name attr1="Hold"/><displayName attr1="Hold"/>
<faction attr1="syndicate"/><position x="9000" y="0" z="-9000"/></asteroidBase_Object>
<asteroidBase_Object><objectID attr1="kvAsteroidBase"/><name attr1="Twin B"/><displayName attr1="Twin"/>
<faction attr1="player"/><position x="-6000" y="0" z="-6000"/></asteroidBase_Object>)";

class ResearchPanelTest : public tacticaltest::TacticalMapFixture
{
protected:
    void openBattle()
    {
        ASSERT_NO_FATAL_FAILURE(openGameMap(LAUNCH_CUSTOM_BATTLE, writeCustomBattle("kvResearchTwins", TwinBases)));
    }
    // A tree of the player's faction handed to the game and its map, as a map's research file would be.
    ResearchManager* giveResearch()
    {
        auto* research = new ResearchManager(hashString("player"));
        game->setResearchManager(research);
        map->setResearchManager(research);
        return research;
    }
    static Research* addItem(ResearchManager* research, int kind, const std::string& name, float unitsNeeded,
                             const Research* requirement = nullptr)
    {
        Research* item = research->addResearch(kind, hashString(name + "Class"), false);
        item->name = name;
        item->researchIdText = name;
        item->id = hashString(name);
        item->unitsNeeded = unitsNeeded;
        item->requirementId = requirement ? requirement->id : 0;
        item->text = name + " text";
        return item;
    }
    AsteroidBase* base(const std::string& name) const
    {
        return dynamic_cast<AsteroidBase*>(game->getWorldManager()->findBaseByName(name));
    }

    static void selectRow(const char* list, std::size_t index)
    {
        auto* box = dynamic_cast<CEGUI::Listbox*>(findWindow(list));
        ASSERT_NE(box, nullptr);
        ASSERT_LT(index, box->getItemCount());
        box->setItemSelectState(index, true);
    }
    // Map frames until the screen refreshes have used up the given time: the lists' countdown runs on the
    // frame time of the refreshes, whatever the frame rate.
    void refreshFor(float seconds)
    {
        const float frame = 0.1f;
        const int wanted = map->getRefreshCount() + static_cast<int>(seconds / frame + 0.5f);
        while (map->getRefreshCount() < wanted)
            map->update(frame);
    }

};

TEST_F(ResearchPanelTest, AnItemAppearsAtTheFirstListRefillAfterItsRequirementCompletes)
{
    ASSERT_NO_FATAL_FAILURE(openBattle());
    EXPECT_FALSE(findWindow("Tactical/btnResearch")->isVisible()) << "no research on this map";
    ResearchManager* research = giveResearch();
    Research* hull = addItem(research, RESEARCH_SHIP, "Hull", 10.0f);
    Research* yard = addItem(research, RESEARCH_STATION, "Yard", 20.0f);
    addItem(research, RESEARCH_SHIP, "Cruiser", 30.0f, hull);
    EXPECT_TRUE(findWindow("Tactical/btnResearch")->isVisible());

    fire("Tactical/btnResearch", CEGUI::PushButton::EventClicked);
    ASSERT_EQ(map->getScreen(), TACTICAL_SCREEN_RESEARCH);
    EXPECT_EQ(rows(SHIPS), (std::vector<std::string>{"Hull"}));
    EXPECT_EQ(rows(STATIONS), (std::vector<std::string>{"Yard"}));

    research->enqueue(hull);
    hull->addUnits(10.5f); // past its units: completed at its next check, still active until the game's update
    refreshFor(3.0f);
    EXPECT_EQ(rows(SHIPS), (std::vector<std::string>{"Hull - Completed - Active", "Cruiser"}));

    ASSERT_TRUE(research->update());
    research->enqueue(yard);
    refreshFor(0.3f);
    EXPECT_EQ(rows(STATIONS), (std::vector<std::string>{"Yard"})) << "the lists wait for their countdown";
    EXPECT_EQ(rows(QUEUE), (std::vector<std::string>{"Yard 0%"})) << "the queue follows every refresh";
    refreshFor(2.5f);
    EXPECT_EQ(rows(SHIPS), (std::vector<std::string>{"Hull - Completed", "Cruiser"}));
    EXPECT_EQ(rows(STATIONS), (std::vector<std::string>{"Yard - Active"}));
}

TEST_F(ResearchPanelTest, UpgradeStartsAnItemAtOnceAndStopTakesTheQueueFromTheBackThenTheActiveItem)
{
    ASSERT_NO_FATAL_FAILURE(openBattle());
    ResearchManager* research = giveResearch();
    Research* hull = addItem(research, RESEARCH_SHIP, "Hull", 150.0f);
    addItem(research, RESEARCH_SHIP, "Engine", 40.0f, hull);
    Research* dock = addItem(research, RESEARCH_STATION, "Dock", 60.0f);
    Research* lance = addItem(research, RESEARCH_SHIP, "Lance", 80.0f);
    hull->unitsDone = 37.0f;
    map->openResearchScreen();
    ASSERT_EQ(rows(SHIPS), (std::vector<std::string>{"Hull", "Lance"}));

    selectRow(SHIPS, 0);
    EXPECT_TRUE(findWindow("Research/frmItem")->isVisible());
    EXPECT_EQ(map->getResearchPanel()->getShownItem(), hull);
    EXPECT_EQ(text("Research/frmItem/txtName"), "Upgrade: Hull");
    EXPECT_EQ(text("Research/frmItem/txtCost"), "Cost: 150");
    EXPECT_EQ(text("Research/frmItem/multiDescription"), "Hull text\n \nRequires: N/A\nUnlocks: Engine\n")
        << "the edit box ends its text with a line break of its own";
    fire("Research/frmItem/btnUpgrade", CEGUI::PushButton::EventClicked);
    EXPECT_EQ(research->getActive(), hull);
    refreshFor(0.2f);
    EXPECT_EQ(rows(QUEUE), (std::vector<std::string>{"Hull 24.67%"}));

    // A double click shows the row and queues it.
    selectRow(STATIONS, 0);
    fire(STATIONS, CEGUI::Window::EventMouseDoubleClick);
    selectRow(SHIPS, 1);
    fire(SHIPS, CEGUI::Window::EventMouseDoubleClick);
    EXPECT_EQ(map->getResearchPanel()->getShownItem(), lance);
    EXPECT_EQ(research->getQueue(), (std::vector<Research*>{dock, lance}));
    refreshFor(0.2f);
    EXPECT_EQ(rows(QUEUE), (std::vector<std::string>{"Hull 24.67%", "Dock", "Lance"}));

    const std::vector<std::vector<std::string>> afterStop{{"Hull 24.67%", "Dock"}, {"Hull 24.67%"}, {}};
    for (const auto& expected : afterStop)
    {
        fire("Research/frmMain/btnStopResearch", CEGUI::PushButton::EventClicked);
        refreshFor(0.2f);
        EXPECT_EQ(rows(QUEUE), expected);
    }
    EXPECT_FALSE(research->hasActive());
    EXPECT_FLOAT_EQ(hull->unitsDone, 37.0f) << "a stopped item keeps its units";
}

TEST_F(ResearchPanelTest, TheShareScrollBarSetsTheChosenBasesResearchCrew)
{
    ASSERT_NO_FATAL_FAILURE(openBattle());
    giveResearch();
    AsteroidBase* first = base("Twin A");
    ASSERT_NE(first, nullptr);
    first->baseCrew = 200;
    first->colonyCrew = 0;
    first->researchPopPercent = 0.0f;
    map->openResearchScreen();
    EXPECT_EQ(map->getResearchPanel()->getChosenBase(), first) << "the player's first base";
    EXPECT_EQ(text("Research/frmMain/txtBasePP"), "Crew: 0 - 0%");

    auto* scroll = dynamic_cast<CEGUI::Scrollbar*>(findWindow("Research/frmMain/scrollPP"));
    ASSERT_NE(scroll, nullptr);
    scroll->setScrollPosition(0.25f);
    EXPECT_FLOAT_EQ(first->researchPopPercent, 0.25f);
    EXPECT_EQ(text("Research/frmMain/txtBasePP"), "Crew: 50 - 25%");
    EXPECT_TRUE(findWindow("Research/frmMain/txtBasePP")->isVisible());

    // Crew and percent are taken up: 0.12345 of 200 is 24.69 crew and 12.345%.
    scroll->setScrollPosition(0.12345f);
    EXPECT_EQ(text("Research/frmMain/txtBasePP"), "Crew: 25 - 12.35%");
}

// Both bases are called "Twin": the row the player picks is the base shown and changed, not the first
// base of that name.
TEST_F(ResearchPanelTest, TheBaseChooserKeepsTwinNamedBasesApart)
{
    ASSERT_NO_FATAL_FAILURE(openBattle());
    giveResearch();
    AsteroidBase* first = base("Twin A");
    AsteroidBase* second = base("Twin B");
    ASSERT_TRUE(first && second);
    first->baseCrew = 100;
    first->colonyCrew = 0;
    first->researchPopPercent = 0.1f;
    second->baseCrew = 300;
    second->colonyCrew = 0;
    second->researchPopPercent = 0.5f;
    map->openResearchScreen();
    ASSERT_EQ(map->getResearchPanel()->getChosenBase(), first);

    auto* combo = dynamic_cast<CEGUI::Combobox*>(findWindow("Research/frmMain/comBases"));
    ASSERT_NE(combo, nullptr);
    fire("Research/frmMain/comBases", CEGUI::Combobox::EventDropListDisplayed);
    ASSERT_EQ(combo->getItemCount(), 2u) << "only the player's bases";
    combo->setItemSelectState(1, true);
    fire("Research/frmMain/comBases", CEGUI::Combobox::EventListSelectionAccepted);
    EXPECT_EQ(map->getResearchPanel()->getChosenBase(), second);
    EXPECT_EQ(text("Research/frmMain/txtBasePP"), "Crew: 150 - 50%");

    dynamic_cast<CEGUI::Scrollbar*>(findWindow("Research/frmMain/scrollPP"))->setScrollPosition(0.75f);
    EXPECT_FLOAT_EQ(second->researchPopPercent, 0.75f);
    EXPECT_FLOAT_EQ(first->researchPopPercent, 0.1f);
}

// A map change or a load replaces the manager and deletes the old items: the detail frame must not keep
// one for the Upgrade button, nor the lists rows that point at them.
TEST_F(ResearchPanelTest, AReplacedManagerLeavesNoItemInTheDetailFrame)
{
    ASSERT_NO_FATAL_FAILURE(openBattle());
    ResearchManager* old = giveResearch();
    addItem(old, RESEARCH_SHIP, "Hull", 10.0f);
    map->openResearchScreen();
    selectRow(SHIPS, 0);
    ASSERT_NE(map->getResearchPanel()->getShownItem(), nullptr);

    ResearchManager* replacement = giveResearch(); // the game deletes the old tree
    addItem(replacement, RESEARCH_SHIP, "Lance", 10.0f);
    EXPECT_FALSE(findWindow("Research/frmItem")->isVisible());
    EXPECT_EQ(map->getResearchPanel()->getShownItem(), nullptr);
    fire("Research/frmItem/btnUpgrade", CEGUI::PushButton::EventClicked);
    EXPECT_FALSE(replacement->hasActive());
    refreshFor(3.0f);
    EXPECT_EQ(rows(SHIPS), (std::vector<std::string>{"Lance"}));

    // Without a manager the button goes and the open screen closes at its next refresh.
    game->setResearchManager(nullptr);
    map->setResearchManager(nullptr);
    EXPECT_FALSE(findWindow("Tactical/btnResearch")->isVisible());
    refreshFor(0.2f);
    EXPECT_EQ(map->getScreen(), TACTICAL_SCREEN_MAIN);
}

// The chosen item's unlocked ship or station turns in the preview.
TEST_F(ResearchPanelTest, AShownItemPutsItsDefinitionInThePreview)
{
    ASSERT_NO_FATAL_FAILURE(openBattle());
    ResearchManager* research = giveResearch();
    Research* frigate = addItem(research, RESEARCH_SHIP, "Frigates", 10.0f);
    frigate->objectId = hashString("kvFrigate");
    Research* defense = addItem(research, RESEARCH_STATION, "Defense", 10.0f);
    defense->objectId = hashString("kvDefenseStation");
    map->openResearchScreen();
    const DefinitionManager* definitions = DefinitionManager::getSingletonPtr();

    selectRow(SHIPS, 0);
    ASSERT_NE(map->getPreviewEntity(), nullptr);
    EXPECT_EQ(map->getPreviewEntity()->getMesh()->getName(), definitions->getShip(frigate->objectId)->meshName);
    EXPECT_EQ(Ogre::any_cast<int>(map->getPreviewEntity()->getUserObjectBindings().getUserAny()), frigate->objectId);

    selectRow(STATIONS, 0);
    const StationDefinition* station = definitions->getStation(defense->objectId);
    ASSERT_NE(map->getPreviewEntity(), nullptr);
    EXPECT_EQ(map->getPreviewEntity()->getMesh()->getName(), station->meshName);
    EXPECT_EQ(map->getPreviewParts().size(), station->turrets.size());
}

} // namespace
