// The target side over the shipped "Hud" layout: the box and arrow take the picture of the target's relation.
#include <CEGUI/CEGUI.h>

#include "HudFixture.h"
#include "game/ShipHud.h"
#include "ships/Ship.h"
#include "support/HeadlessEngine.h"

using namespace hudtest;

class HudTargetsLayoutTest : public HudFixture
{
protected:
    void SetUp() override
    {
        kvtest::HeadlessEngine::get().addGameMedia(); // the HUD's radar and markers need their materials
        HudFixture::SetUp();
    }
};

TEST_F(HudTargetsLayoutTest, BoxAndArrowShowThePictureOfTheTargetsRelation)
{
    struct Case
    {
        const char* faction;
        const char* box;
        const char* arrow;
    };
    const Case cases[] = {
        {"pirates", "kvHud/EnemyTargetBox", "kvHud/EnemyArrow"},
        {"player", "kvHud/FriendlyTargetBox", "kvHud/FriendlyArrow"},
        {"traders", "kvHud/NeutralTargetBox", "kvHud/NeutralArrow"},
    };
    int n = 0;
    for (const Case& c : cases)
    {
        // The running number gives each ship its own name and place: 500, 550 and 600 units ahead,
        // so the three do not overlap.
        Ship* other = spawn("Other" + std::to_string(n), "kvFighter", c.faction, Ogre::Vector3(0, 0, -500.0f - 50 * n));
        ++n;
        own->setTarget(other);
        hudFrames(1.0f / 60.0f);
        // Stops here if the HUD has not taken the new target, since the pictures would still
        // belong to the ship before.
        ASSERT_EQ(hud().getTarget(), other) << c.faction;
        EXPECT_TRUE(visible("HUD/Target")) << c.faction;
        EXPECT_EQ(window("HUD/imgTarget")->getProperty("Image"), c.box) << c.faction;
        // The ship is ahead and in view, but the arrow's picture is set all the same, so it is
        // right once the target leaves the view.
        EXPECT_EQ(window("HUD/imgArrow")->getProperty("Image"), c.arrow) << c.faction;
        // The number was already raised after the spawn, hence n - 1.
        EXPECT_EQ(text("HUD/Target/txtName"), "Other" + std::to_string(n - 1));
    }
}
