// The map's part of a save game and its mouse settings.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>

#include <unistd.h>

#include "TacticalMapFixture.h"
#include "common/GuiFunctions.h"
#include "common/SaveGameFiles.h"
#include "support/XmlReadBack.h"
#include "tactical/MoveTacticalObject.h"

#include <CEGUI/CEGUI.h>

namespace {

using kvtest::ParsedXml;
using tacticaltest::TacticalMapFixture;

class TacticalSaveTest : public TacticalMapFixture
{
protected:
    // The files go before the base class tears the game down. Removing a path that does not exist
    // is no error for std::filesystem::remove, so a name that was handed out but never saved does
    // no harm here.
    void TearDown() override
    {
        for (const std::string& name : written)
            std::filesystem::remove(saveGamePath(name));
        TacticalMapFixture::TearDown();
    }
    // The process id keeps test processes that run side by side from sharing a file: process 4711
    // with the tag "tactical" gets "kv4711_tactical". The name is recorded before the caller can
    // use it, so the file is removed even when a later assertion ends the test early.
    std::string saveName(const std::string& tag)
    {
        written.push_back("kv" + std::to_string(::getpid()) + "_" + tag);
        return written.back();
    }
    std::vector<std::string> written;
};

std::vector<std::string> memberNames(const Tactical::OverlayList& group)
{
    std::vector<std::string> names;
    for (const ShipTacticalObject* member : group)
        names.push_back(member->getPhysicalObject()->getName());
    return names;
}

// One expected line of the save: five spaces for each level, so a level 2 entry starts after ten,
// and a newline at the end.
std::string line(int level, const std::string& text)
{
    return std::string(static_cast<std::size_t>(level) * 5, ' ') + text + "\n";
}

TEST_F(TacticalSaveTest, GroupsAndNavPointsAreWrittenAsTheyAreAndComeBackToTheirShips)
{
    ASSERT_NO_FATAL_FAILURE(openMap());
    const std::vector<ShipTacticalObject*> ships = shipOverlays();
    ASSERT_GE(ships.size(), 3u);
    // Group 7 is set before group 2 and its ships are given in reverse. The expected text has the
    // groups in rising number but keeps the members in the order they were given, ships[2] before
    // ships[0].
    map->setGroup({ships[2], ships[0]}, 7);
    map->setGroup({ships[1]}, 2);
    map->addNavPoint(Ogre::Vector3(100.0f, 250.0f, -300.0f));
    map->addNavPoint(Ogre::Vector3(1.5f, -2.0f, 7.0f));
    // More digits than the save keeps: the text carries six significant digits, so 123.456789 is
    // written as 123.457, and that rounded value is what the load below is compared with.
    map->addNavPoint(Ogre::Vector3(123.456789f, 0.0f, 40.0f));

    std::ostringstream written;
    map->writeSave(written);
    auto name = [&](int i) { return ships[static_cast<std::size_t>(i)]->getPhysicalObject()->getName(); };
    const std::string expected =
        line(0, "<tactical>") + line(1, "<group>") + line(2, "<groupID attr1=\"2\"/>") +
        line(2, "<ship attr1=\"" + name(1) + "\"/>") + line(1, "</group>") + line(1, "<group>") +
        line(2, "<groupID attr1=\"7\"/>") + line(2, "<ship attr1=\"" + name(2) + "\"/>") +
        line(2, "<ship attr1=\"" + name(0) + "\"/>") + line(1, "</group>") +
        line(1, "<navPosition x=\"100\" y=\"250\" z=\"-300\"/>") +
        line(1, "<navPosition x=\"1.5\" y=\"-2\" z=\"7\"/>") +
        line(1, "<navPosition x=\"123.457\" y=\"0\" z=\"40\"/>") + line(0, "</tactical>");
    EXPECT_EQ(written.str(), expected);

    // Stale state the load replaces: other members in both groups, no nav points.
    map->clearNavPoints();
    map->setGroup({ships[0]}, 2);
    map->setGroup({ships[1]}, 7);
    // The written text is a bare "tactical" element, while readSave is handed the node around it,
    // so the test supplies an enclosing "save" element.
    ParsedXml saved("<save>" + written.str() + "</save>");
    map->readSave(saved.document.first_node("save"));
    // The stale members must be gone, not merely joined by the saved ones, and the order within
    // group 7 must survive. Comparing overlay pointers also proves that the names led back to the
    // very same ships.
    EXPECT_EQ(map->getGroup(2), Tactical::OverlayList{ships[1]});
    EXPECT_EQ(map->getGroup(7), (Tactical::OverlayList{ships[2], ships[0]}));
    for (const char* lit : {"Tactical/Groups/btn2", "Tactical/Groups/btn7"})
        EXPECT_FLOAT_EQ(findWindow(lit)->getAlpha(), 1.0f) << lit;
    ASSERT_EQ(map->getNavPoints().size(), 3u);
    const Ogre::Vector3 positions[] = {{100.0f, 250.0f, -300.0f}, {1.5f, -2.0f, 7.0f}, {123.457f, 0.0f, 40.0f}};
    for (int i = 0; i < 3; ++i)
    {
        const NavTacticalObject* nav = map->getNavPoints()[static_cast<std::size_t>(i)];
        // Numbering starts at 1 again after the old points were cleared, and it follows the order
        // of the points in the save.
        EXPECT_EQ(nav->getNumber(), i + 1);
        EXPECT_TRUE(nav->getPosition().positionEquals(positions[i], 1e-3f)) << i;
    }
}

// Saved from a running game and loaded in play: the groups hold the same ships and the nav points stand
// where they stood.
TEST_F(TacticalSaveTest, AGameLoadedInPlayBringsBackGroupsAndNavPoints)
{
    ASSERT_NO_FATAL_FAILURE(openMap());
    const std::vector<ShipTacticalObject*> ships = shipOverlays();
    ASSERT_GE(ships.size(), 3u);
    map->setGroup({ships[2], ships[0]}, 7);
    map->setGroup({ships[1]}, 2);
    map->addNavPoint(Ogre::Vector3(500.0f, 20.0f, -700.0f));
    map->addNavPoint(Ogre::Vector3(-1500.0f, 0.0f, 2500.0f));
    // The members are remembered by name, so the comparison after the load does not depend on the
    // overlays of the old game still being there.
    const std::vector<std::string> seven = memberNames(map->getGroup(7));
    const std::vector<std::string> two = memberNames(map->getGroup(2));

    const std::string name = saveName("tactical");
    ASSERT_TRUE(game->saveGame(name));
    game->loadGame(name);
    ASSERT_TRUE(gameRunning()) << menuMessage();
    // The map is fetched from the game again, because the fixture's pointer was taken before the
    // load.
    Tactical* loaded = game->getTactical();
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(memberNames(loaded->getGroup(7)), seven);
    EXPECT_EQ(memberNames(loaded->getGroup(2)), two);
    for (int n : {0, 1, 3, 4, 5, 6, 8, 9})
        EXPECT_TRUE(loaded->getGroup(n).empty()) << n;
    ASSERT_EQ(loaded->getNavPoints().size(), 2u);
    EXPECT_TRUE(loaded->getNavPoints()[0]->getPosition().positionEquals(Ogre::Vector3(500.0f, 20.0f, -700.0f), 1e-3f));
    EXPECT_TRUE(loaded->getNavPoints()[1]->getPosition().positionEquals(Ogre::Vector3(-1500.0f, 0.0f, 2500.0f), 1e-3f));
    EXPECT_EQ(loaded->getNavPoints()[1]->getNumber(), 2);
}

// A save whose group number is out of range, or whose ships are gone, loads what it can.
TEST_F(TacticalSaveTest, BadGroupsInASaveAreSkipped)
{
    ASSERT_NO_FATAL_FAILURE(openMap());
    const std::vector<ShipTacticalObject*> ships = shipOverlays();
    ASSERT_GE(ships.size(), 2u);
    map->setGroup({ships[0]}, 4);
    const std::string named = ships[1]->getPhysicalObject()->getName();
    // Numbers 12 and -1 lie outside the groups 0 to 9, the third entry names a ship that is not in
    // the world, and the fourth has no number at all. The two out of range entries name a real
    // ship, so only their number can keep them out.
    ParsedXml saved("<save><tactical>"
                    "<group><groupID attr1=\"12\"/><ship attr1=\"" + named + "\"/></group>"
                    "<group><groupID attr1=\"-1\"/><ship attr1=\"" + named + "\"/></group>"
                    "<group><groupID attr1=\"4\"/><ship attr1=\"Nobody\"/></group>"
                    "<group><ship attr1=\"" + named + "\"/></group>"
                    "</tactical></save>");
    map->readSave(saved.document.first_node("save"));
    EXPECT_EQ(map->getGroup(4), Tactical::OverlayList{ships[0]}) << "no ship found: the group stays";
    EXPECT_EQ(map->getGroup(0), Tactical::OverlayList{ships[1]}) << "no number: group 0";
    for (int n : {1, 2, 3, 5, 6, 7, 8, 9})
        EXPECT_TRUE(map->getGroup(n).empty()) << n;
}

TEST_F(TacticalSaveTest, MouseSettingsComeFromTheirFileWithDefaultsForMissingKeys)
{
    ASSERT_NO_FATAL_FAILURE(openMap());
    struct Case
    {
        const char* text;
        int sign;
        float factor;
    };
    // The speeds that can be read fit a straight line, 1 + 3 * percent: 0.5 gives 2.5 and 1 gives
    // 4. A missing key and the word "fast" both end at a factor of 1. For the flag, any nonzero
    // number gives -1, while a word counts as zero and gives 1; a missing flag gives -1.
    const Case cases[] = {
        {"", -1, 1.0f},
        {"<bFlipMouseRot attr1=\"0\"/><mouseSpeedPercent attr1=\"0.5\"/>", 1, 2.5f},
        {"<bFlipMouseRot attr1=\"2\"/><mouseSpeedPercent attr1=\"1\"/>", -1, 4.0f},
        {"<bFlipMouseRot attr1=\"no\"/><mouseSpeedPercent attr1=\"fast\"/>", 1, 1.0f},
    };
    for (const Case& c : cases)
    {
        // The map starts each case with the rotation opposite to the expected one and with a speed
        // that no case expects, so a read that left the old settings alone would fail, also for
        // the empty text.
        map->setFlipMouseRotation(c.sign > 0);
        map->setMouseSpeedPercent(0.25f);
        ParsedXml config(c.text);
        map->readMouseConfig(&config.document);
        EXPECT_EQ(map->getRotationSign(), c.sign) << c.text;
        EXPECT_FLOAT_EQ(map->getMouseSpeedFactor(), c.factor) << c.text;
    }
}

} // namespace
