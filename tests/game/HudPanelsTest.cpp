// The HUD's weapon and turret panels and the handlers of its boxes, buttons and comboboxes, on the real
// "Hud" layout under CEGUI's null renderer.
#include <CEGUI/CEGUI.h>
#include <rapidxml/rapidxml.hpp>

#include "PlayerControllerFixture.h"
#include "app/OgreFramework.h"
#include "common/StringId.h"
#include "game/ShipHud.h"
#include "support/HeadlessEngine.h"
#include "ships/Ship.h"
#include "weapons/Hardpoint.h"
#include "weapons/Turret.h"
#include "world/WorldManager.h"

using namespace playertest;
using Ogre::Vector3;

// Reaches the HUD's private panel operations the way the frame update does.
struct HudPanelsProbe
{
    // Holds copies of the two flags that updateWeaponPanels returns, in a type the tests can name
    // and keep between calls.
    struct Ranges
    {
        bool primaryInRange;
        bool secondaryInRange;
    };
    static Ranges weaponPanels(ShipHud& hud)
    {
        const auto ranges = hud.updateWeaponPanels();
        return {ranges.primaryInRange, ranges.secondaryInRange};
    }
};

namespace {

// A weapon loaded as a save would leave it: so many shots left, reloading or not.
void loadWeaponState(Hardpoint& weapon, const char* ammunition, bool reloading)
{
    // For "3" and true the text holds a capacity element whose attr1 is 3 and a bReloading element
    // whose attr1 is 1. The ammunition goes in as plain text, so a value such as "-2" reaches load
    // as it is.
    std::string text = std::string("<hardpoint><capacity attr1=\"") + ammunition + "\"/><bReloading attr1=\"" +
                       (reloading ? "1" : "0") + "\"/></hardpoint>";
    rapidxml::xml_document<char> document;
    // rapidxml parses in place: it writes terminators into the buffer, and its nodes point into
    // it. The text therefore has to be writable and stay alive until load has read the nodes.
    document.parse<0>(&text[0]);
    weapon.load(document.first_node());
}

} // namespace

// Each test spawns the player's ship first and then calls makeController; after that hud() and the
// widget helpers can be used. CEGUI's folders and pictures are shared by the whole test process,
// so SetUp notes what it finds and TearDown restores it.
class HudPanelsTest : public PlayerControllerFixture
{
protected:
    void SetUp() override
    {
        PlayerControllerFixture::SetUp();
        // The radar's and markers' materials.
        kvtest::HeadlessEngine::get().addGameMedia();
        // The scheme manager outlives a single test, so a scheme loaded by an earlier test is used
        // again here.
        if (!CEGUI::SchemeManager::getSingleton().isDefined("kvGui"))
            CEGUI::SchemeManager::getSingleton().createFromFile("kvGui.scheme");
        // The HUD's pictures are generated into the engine's "General" group in the game.
        generalFolder = provider()->getResourceGroupDirectory("General").c_str();
        // The old folder is read before this call replaces it, since TearDown has no other record
        // of it.
        provider()->setResourceGroupDirectory("General", kvtest::gameDir() + "/Generated/Textures/");
        // Both pointers are borrowed from the shared engine and GUI system. TearDown sets them to
        // null before the framework member is destroyed.
        framework.root = kvtest::HeadlessEngine::get().root();
        framework.guiSystem = CEGUI::System::getSingletonPtr();
        framework.loadLayouts();
        // Asked after the layouts are loaded, so just the pictures that appear later, during the
        // test, count as ones for TearDown to destroy.
        hadHudImages = CEGUI::ImageManager::getSingleton().isDefined("kvHud/NeutralTargetBox");
    }

    void TearDown() override
    {
        // The base fixture is torn down while the layouts still exist; their windows go
        // afterwards.
        PlayerControllerFixture::TearDown();
        // The GUI context is shared too, so it has to let go of this test's root window before the
        // layouts are destroyed.
        framework.guiSystem->getDefaultGUIContext().setRootWindow(nullptr);
        framework.destroyLayouts();
        framework.root = nullptr;
        framework.guiSystem = nullptr;
        // Tests after these find the GUI's folders and pictures as they were.
        if (generalFolder.empty())
            provider()->clearResourceGroupDirectory("General");
        else
            provider()->setResourceGroupDirectory("General", generalFolder);
        // One picture stands for the whole collection: if it was missing at the start and is there
        // now, everything under the "kvHud" prefix goes.
        if (!hadHudImages && CEGUI::ImageManager::getSingleton().isDefined("kvHud/NeutralTargetBox"))
            CEGUI::ImageManager::getSingleton().destroyImageCollection("kvHud");
    }

    // The pointer is dereferenced without a check, so this needs the controller that
    // makeController builds.
    ShipHud& hud() { return *controller->getHud(); }
    CEGUI::Window* window(const std::string& path)
    {
        // A missing window is reported with its path, but the test runs on and the caller receives
        // null.
        CEGUI::Window* found = hud().getWindow(path);
        EXPECT_NE(found, nullptr) << path;
        return found;
    }
    CEGUI::ToggleButton* box(const std::string& path)
    {
        // Gives null when the window is there but is no toggle button.
        return dynamic_cast<CEGUI::ToggleButton*>(window(path));
    }
    CEGUI::ToggleButton* turretBox(int i) { return box("HUD/Turrets/chkTurret" + std::to_string(i)); }
    std::string text(const std::string& path) { return window(path)->getText().c_str(); }

    // What a click on the widget hands its subscribers (the state the click left is set by the test).
    void click(CEGUI::Window* widget)
    {
        CEGUI::MouseEventArgs args(widget);
        // Firing the event directly bypasses CEGUI's mouse handling, so the toggle does not flip
        // itself. A test therefore calls setSelected first and then click.
        widget->fireEvent(CEGUI::Window::EventMouseClick, args, CEGUI::Window::EventNamespace);
    }
    void accept(const std::string& path, size_t item)
    {
        auto* combobox = dynamic_cast<CEGUI::Combobox*>(window(path));
        // A failed ASSERT returns from this helper alone; the test that called it carries on.
        ASSERT_NE(combobox, nullptr);
        // Earlier selections are cleared so that the handler finds the wanted item as the single
        // selected one.
        combobox->clearAllSelections();
        // Items count from 0. Selecting one in code does not raise the accepted event, which is
        // why it is fired by hand below.
        combobox->setItemSelectState(item, true);
        CEGUI::WindowEventArgs args(combobox);
        combobox->fireEvent(CEGUI::Combobox::EventListSelectionAccepted, args, CEGUI::Combobox::EventNamespace);
    }

    // A ship of the given record with light gun turrets added up to the count.
    Ship* shipWithTurrets(size_t count)
    {
        Ship* ship = spawn("Bastion", "kvCorvette", "player", Vector3::ZERO);
        // Counting starts at the turrets the ship already carries, so the count is a total: a ship
        // with 4 and a count of 20 gets 16 more. A ship that already has enough gets none and may
        // end up above the count. The index also serves as the x position, which keeps the added
        // turrets apart.
        for (size_t i = ship->getTurretsWithMesh().size(); i < count; ++i)
            ship->addTurret(hashString("kvLightGunTurret"), 0, Vector3(float(i), 2.0f, 0.0f), 0.0f,
                            TURRET_ROLE_DEFENSE, 0, false);
        return ship;
    }

    static CEGUI::DefaultResourceProvider* provider()
    {
        // The cast is unchecked and relies on the GUI system having been created with CEGUI's
        // default resource provider.
        return static_cast<CEGUI::DefaultResourceProvider*>(CEGUI::System::getSingleton().getResourceProvider());
    }

    OgreFramework framework;
    // True when the HUD's pictures were already defined after SetUp; TearDown then leaves them in
    // place.
    bool hadHudImages = false;
    // The "General" folder as SetUp found it. Empty means none was set, and TearDown then clears
    // the entry instead of setting it.
    std::string generalFolder;
};

TEST_F(HudPanelsTest, TwentyTurretsShowSixteenBoxesAndClicksConsiderOnlyThose)
{
    Ship* ship = shipWithTurrets(20);
    makeController(true);
    // A copy of the list, so index i keeps tying box i to the same turret for the whole test.
    const std::vector<Turret*> turrets = ship->getTurretsWithMesh();
    ASSERT_EQ(turrets.size(), 20u);
    // Read before the group is taken, because taking it may change the mode that the turret has to
    // return to.
    const int initialMode = turrets[3]->getMode();

    controller->takeTurretGroup(turrets, true);
    // Aim mode 2 is the command view over a turret group; 1 is a single manned turret and 0 the
    // ship view.
    ASSERT_EQ(hud().getAimMode(), 2);
    for (int i = 0; i < 16; ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_TRUE(turretBox(i)->isVisible());
        EXPECT_TRUE(turretBox(i)->isSelected());
        // The box carries its turret as user data, which links a checked box back to a turret.
        EXPECT_EQ(turretBox(i)->getUserData(), turrets[i]);
        EXPECT_EQ(turretBox(i)->getText(), turrets[i]->getTypeName().c_str());
    }
    EXPECT_TRUE(window("HUD/Turrets/comIssueTarget")->isVisible()) << "the issue-target box answers its handler";

    // Unchecking box 3 keeps the other fifteen boxes' turrets; the four without a box are not chosen.
    turretBox(3)->setSelected(false);
    // The group held 20 turrets before this click. Afterwards it is made up of the checked boxes,
    // 16 - 1 = 15, so turrets 16 to 19 drop out although nobody unchecked them.
    click(turretBox(3));
    const std::vector<Turret*>& group = controller->getTurretGroup();
    ASSERT_EQ(group.size(), 15u);
    EXPECT_EQ(std::count(group.begin(), group.end(), turrets[3]), 0);
    EXPECT_EQ(std::count(group.begin(), group.end(), turrets[16]), 0);
    EXPECT_EQ(turrets[3]->getMode(), initialMode) << "a turret dropped from the group goes back to its own mode";
    EXPECT_FALSE(turretBox(3)->isSelected()) << "and its box stays unchecked";
    EXPECT_EQ(hud().getAimMode(), 2);

    // Unchecking every box lets go of all turrets.
    for (int i = 0; i < 16; ++i)
        turretBox(i)->setSelected(false);
    // One click is enough for sixteen boxes, as the state of the whole row decides the group and
    // not just the box that was clicked.
    click(turretBox(0));
    EXPECT_TRUE(controller->getTurretGroup().empty());
    EXPECT_EQ(turrets[0]->getMode(), turrets[0]->getInitialMode());
}

TEST_F(HudPanelsTest, TurretViewBoxesRoleAndTrackTarget)
{
    Ship* ship = shipWithTurrets(3);
    makeController(true);
    const std::vector<Turret*> turrets = ship->getTurretsWithMesh();
    // Set before the turret is manned, so that the role box has to pick it up on entering the
    // turret view.
    turrets[1]->setRole(TURRET_ROLE_PARENTS_TARGET);
    // F4 twice: the second turret is manned, the first left automatic.
    for (int press = 0; press < 2; ++press)
    {
        keys.hold(OIS::KC_F4);
        controller->keyPressed(keys);
        // Releasing the key ends this press, so the second pass counts as a new one and moves on
        // from the first turret to the second.
        keys.releaseAll();
    }
    ASSERT_EQ(controller->getTurret(), turrets[1]);
    ASSERT_EQ(hud().getAimMode(), 1);

    // Effective visibility takes the parents into account as well, so a hidden parent panel would
    // fail here.
    EXPECT_TRUE(window("HUD/Weapons/Turret")->isEffectiveVisible());
    EXPECT_EQ(text("HUD/Weapons/Turret/comTurretRole"), "Parent's Target");
    EXPECT_FALSE(turretBox(0)->isSelected());
    EXPECT_TRUE(turretBox(1)->isSelected());
    EXPECT_TRUE(turretBox(2)->isVisible());
    // Three turrets use boxes 0 to 2; box 3 is the first without a turret and has to be hidden.
    EXPECT_FALSE(turretBox(3)->isVisible());

    // The role box sets the manned turret's role by the item's position.
    accept("HUD/Weapons/Turret/comTurretRole", 3);
    EXPECT_EQ(turrets[1]->getRole(), TURRET_ROLE_OFFENSE);

    // Track target: the key and the box both reach the manned turret.
    const bool before = hud().isTrackingTarget();
    // The expectations are relative to the value read before, so the test holds whichever state
    // tracking starts in.
    hud().toggleTrackTarget();
    EXPECT_EQ(turrets[1]->isSelected(), !before);
    EXPECT_EQ(box("HUD/Turrets/chkTrackTarget")->isSelected(), !before);
    box("HUD/Turrets/chkTrackTarget")->setSelected(before);
    // The box was set back by hand, and the click has to carry that state to both the turret and
    // the HUD.
    click(box("HUD/Turrets/chkTrackTarget"));
    EXPECT_EQ(turrets[1]->isSelected(), before);
    EXPECT_EQ(hud().isTrackingTarget(), before);

    // Unchecking the manned turret's box leaves the turret view.
    turretBox(1)->setSelected(false);
    // It was the one checked box, so no turret is left and the view falls back to the ship.
    click(turretBox(1));
    EXPECT_EQ(hud().getAimMode(), 0);
    EXPECT_EQ(controller->getTurret(), nullptr);
}

TEST_F(HudPanelsTest, CommandViewAfterwardsStillShowsTheTurretViewRoleBox)
{
    Ship* ship = shipWithTurrets(2);
    makeController(true);
    const std::vector<Turret*> turrets = ship->getTurretsWithMesh();
    controller->takeTurretGroup(turrets, true);
    // The command view hides the parent of the turret panel. Were it left hidden, the role box
    // would stay invisible in the turret view even with its own flag set, which the effective
    // visibility below would show.
    EXPECT_FALSE(window("HUD/Weapons")->isVisible());
    controller->releaseTurrets();
    controller->takeTurret(turrets[0]);
    EXPECT_TRUE(window("HUD/Weapons/Turret/comTurretRole")->isEffectiveVisible());
}

TEST_F(HudPanelsTest, WeaponPanelsShowNamesReloadingAmmunitionAndRanges)
{
    Ship* ship = spawn("Raider", "kvCorvette", "player", Vector3::ZERO);
    Ship* enemy = spawn("Enemy", "kvFighter", "pirates", Vector3(0, 0, -200));
    makeController(true);
    Hardpoint* primary = ship->getPrimaryWeapon();
    Hardpoint* secondary = ship->getSecondaryWeapon();
    ASSERT_NE(primary, nullptr);
    ASSERT_NE(secondary, nullptr);
    // The two weapons cover different cases: a reloading one with shots left, and an idle one
    // whose count is below zero.
    loadWeaponState(*primary, "3", true);
    loadWeaponState(*secondary, "-2", false);

    HudPanelsProbe::Ranges ranges = HudPanelsProbe::weaponPanels(hud());
    EXPECT_EQ(text("HUD/PrimaryWeapon/txtWeapon"), primary->getDefinitionName() + " - Reloading...");
    EXPECT_EQ(text("HUD/SecondaryWeapon/txtWeapon"), secondary->getDefinitionName());
    // The bar shows the share of the magazine that is left, here 3 shots divided by the capacity.
    EXPECT_FLOAT_EQ(dynamic_cast<CEGUI::ProgressBar*>(window("HUD/PrimaryWeapon"))->getProgress(),
                    3.0f / primary->getCapacity());
    EXPECT_FLOAT_EQ(dynamic_cast<CEGUI::ProgressBar*>(window("HUD/SecondaryWeapon"))->getProgress(), 0.0f)
        << "a magazine below empty shows an empty bar";
    EXPECT_FALSE(ranges.primaryInRange || ranges.secondaryInRange) << "no target, nothing in range";

    // In range: the ship's engage range for the primary, the secondary weapon's own range.
    ship->setTarget(enemy);
    // The smaller of the two ranges, so one unit less is inside both whichever weapon reaches
    // further.
    const float between = std::min(ship->getEngageRange(), secondary->getRange());
    // With an engage range of 500 and a secondary range of 800, the distances are 499 (both in),
    // 500 (secondary only) and 801 (neither). The middle case pins the border: a target exactly at
    // the engage range is out of range for the primary. Its secondary value is computed, so the
    // table also holds when the secondary reaches less far.
    const struct { float distance; bool primaryIn; bool secondaryIn; } cases[] = {
        {between - 1.0f, true, true},
        {ship->getEngageRange(), false, secondary->getRange() > ship->getEngageRange()},
        {std::max(ship->getEngageRange(), secondary->getRange()) + 1.0f, false, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.distance);
        // The enemy stays where it was spawned; the panels go by the distance stored in the ship,
        // which is set here directly.
        ship->setTargetDistance(c.distance);
        ranges = HudPanelsProbe::weaponPanels(hud());
        EXPECT_EQ(ranges.primaryInRange, c.primaryIn);
        EXPECT_EQ(ranges.secondaryInRange, c.secondaryIn);
    }

    // The reload over, the name goes back to plain.
    loadWeaponState(*primary, "12", false);
    HudPanelsProbe::weaponPanels(hud());
    EXPECT_EQ(text("HUD/PrimaryWeapon/txtWeapon"), primary->getDefinitionName());

    // A manned turret shows its own weapon and no secondary; command view shows neither bar.
    Turret* turret = ship->getTurretsWithMesh().at(0);
    controller->takeTurret(turret);
    HudPanelsProbe::weaponPanels(hud());
    EXPECT_EQ(text("HUD/PrimaryWeapon/txtWeapon"), turret->getWeapon()->getDefinitionName());
    EXPECT_TRUE(window("HUD/PrimaryWeapon")->isVisible());
    EXPECT_FALSE(window("HUD/SecondaryWeapon")->isVisible());
    // The manned turret is released first, so the command view is entered from the ship view.
    controller->releaseTurrets();
    // A group of one turret is enough to bring up the command view.
    controller->takeTurretGroup({turret}, true);
    HudPanelsProbe::weaponPanels(hud());
    EXPECT_FALSE(window("HUD/PrimaryWeapon")->isVisible());
    EXPECT_FALSE(window("HUD/SecondaryWeapon")->isVisible());
}

TEST_F(HudPanelsTest, IssueTargetCyclesByKeyAndComboboxWithNotices)
{
    shipWithTurrets(1);
    makeController(true);
    // The HUD starts in mode 0, so three steps run through 1 and 2 and back to 0, which also
    // covers the wrap at the end.
    const struct { int mode; const char* name; const char* notice; } steps[] = {
        {1, "Turret(s) Only", "Target selection changed to TURRET(S) only..."},
        {2, "Ship Only", "Target selection changed to SHIP only..."},
        {0, "Ship+Turret(s)", "Target selection changed to SHIP and TURRET(S)..."},
    };
    for (const auto& step : steps)
    {
        SCOPED_TRACE(step.name);
        hud().cycleIssueTarget();
        EXPECT_EQ(hud().getIssueTargetMode(), step.mode);
        EXPECT_EQ(text("HUD/Turrets/comIssueTarget"), step.name);
        // Message 1 is the latest one, so each step has to post its own notice.
        EXPECT_EQ(world->getMessage(1), step.notice);
    }

    // The cycle ended in mode 0, so this is a real change. The item's position in the list is the
    // mode number.
    accept("HUD/Turrets/comIssueTarget", 2);
    EXPECT_EQ(hud().getIssueTargetMode(), 2);
    EXPECT_EQ(world->getMessage(1), "Target selection changed to SHIP only...");
}

TEST_F(HudPanelsTest, CrewControlKeyFlipsTheShipEvenWhenTheBoxLags)
{
    Ship* ship = spawn("Raider", "kvCorvette", "player", Vector3::ZERO);
    makeController(true);
    ship->setAIActive(false);
    // Brings the box in line with the ship while the HUD is still shown: AI off, box unchecked.
    hud().update(0.1f);
    hud().hide(); // a hidden HUD refreshes no box
    ship->setAIActive(true);

    // The ship's AI is now on while the box still says off. Flipping the box's state would switch
    // the AI on again; flipping the ship's own state switches it off, as expected below.
    hud().toggleCrewControl();
    EXPECT_FALSE(ship->isAIActive());
    EXPECT_FALSE(box("HUD/ShipCheckboxes/chkCrewControl")->isSelected());

    const bool assist = ship->isFlightAssist();
    box("HUD/ShipCheckboxes/chkSmartThrust")->setSelected(assist); // stale: the same as the ship
    hud().toggleSmartThrust();
    EXPECT_EQ(ship->isFlightAssist(), !assist);
}

TEST_F(HudPanelsTest, CrewControlBoxInTurretViewTakesTheTurretAgain)
{
    Ship* ship = shipWithTurrets(2);
    makeController(true);
    Turret* turret = ship->getTurretsWithMesh()[1];
    controller->takeTurret(turret);
    ship->setAIActive(false);
    // Makes sure the turret is still manual after the AI went off, so a change seen later comes
    // from the click.
    ASSERT_EQ(turret->getMode(), TURRET_MODE_MANUAL);

    // The crew taking over sets the turrets automatic; the manned one is taken again.
    box("HUD/ShipCheckboxes/chkCrewControl")->setSelected(true);
    click(box("HUD/ShipCheckboxes/chkCrewControl"));
    EXPECT_TRUE(ship->isAIActive());
    EXPECT_EQ(turret->getMode(), TURRET_MODE_MANUAL);
    EXPECT_EQ(hud().getAimMode(), 1);
    // The other turret shows that the crew did take over. Without this check the test would also
    // pass if the turrets' modes had not been touched.
    EXPECT_EQ(ship->getTurretsWithMesh()[0]->getMode(), TURRET_MODE_AUTOMATIC);
}
