// The tactical map's options and its save section.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include <rapidxml/rapidxml.hpp>

#include "common/XmlValues.h"
#include "tactical/Tactical.h"
#include "support/XmlReadBack.h"

using kvtest::ParsedXml;

TEST(TacticalMouseConfig, MissingKeysTakeTheirDefaultsAndGivenOnesAreKept)
{
    struct Case
    {
        const char* text;
        bool flip;
        float percent;
        float factor;
    };
    const Case cases[] = {
        {"", true, 0.0f, 1.0f},
        {"<mouseSpeedPercent attr1=\"0.5\"/>", true, 0.5f, 2.5f},
        {"<bFlipMouseRot attr1=\"0\"/>", false, 0.0f, 1.0f},
        {"<bFlipMouseRot attr1=\"0\"/><mouseSpeedPercent attr1=\"1\"/>", false, 1.0f, 4.0f},
    };
    for (const Case& c : cases)
    {
        Tactical tactical(nullptr, nullptr);
        tactical.setFlipMouseRotation(!c.flip);
        tactical.setMouseSpeedPercent(0.25f);
        ParsedXml config(c.text);
        tactical.readMouseConfig(&config.document);
        EXPECT_EQ(tactical.getFlipMouseRotation(), c.flip) << c.text;
        EXPECT_FLOAT_EQ(tactical.getMouseSpeedPercent(), c.percent) << c.text;
        EXPECT_FLOAT_EQ(tactical.getMouseSpeedFactor(), c.factor) << c.text;
    }
}

// Groups and nav points come back from a save as written, and survive a second trip unchanged.
TEST(TacticalSave, GroupsAndNavPointsRoundTrip)
{
    const std::string saved = "<tactical>"
                              "<group><groupNumber attr1=\"3\"/><shipName attr1=\"Raider 1\"/>"
                              "<shipName attr1=\"Raider 2\"/></group>"
                              "<group><groupNumber attr1=\"9\"/><shipName attr1=\"Hauler\"/></group>"
                              "<group><groupNumber attr1=\"12\"/><shipName attr1=\"Lost\"/></group>"
                              "<navPoint x=\"1\" y=\"-2\" z=\"3.5\"/><navPoint x=\"-40\" y=\"0\" z=\"7\"/>"
                              "<focusedNavPoint attr1=\"2\"/>"
                              "</tactical>";
    Tactical first(nullptr, nullptr);
    ParsedXml document(saved);
    first.readSave(&document.document);
    EXPECT_EQ(first.getGroup(3), (std::vector<std::string>{"Raider 1", "Raider 2"}));
    EXPECT_EQ(first.getGroup(9), (std::vector<std::string>{"Hauler"}));
    EXPECT_TRUE(first.getGroup(0).empty());
    ASSERT_EQ(first.getNavPoints().size(), 2u);
    EXPECT_EQ(first.getNavPoints()[0], Ogre::Vector3(1.0f, -2.0f, 3.5f));
    EXPECT_EQ(first.getNavPoints()[1], Ogre::Vector3(-40.0f, 0.0f, 7.0f));
    EXPECT_EQ(first.getFocusedNavPoint(), 2);

    std::ostringstream written;
    first.writeSave(written);
    Tactical second(nullptr, nullptr);
    second.assignGroup(5); // stale state the load must replace
    ParsedXml again(written.str());
    second.readSave(&again.document);
    for (int group = 0; group < Tactical::GROUP_COUNT; ++group)
        EXPECT_EQ(second.getGroup(group), first.getGroup(group)) << group;
    EXPECT_EQ(second.getNavPoints(), first.getNavPoints());
    EXPECT_EQ(second.getFocusedNavPoint(), 2);
}

TEST(TacticalSave, AGameWithoutTheSectionLeavesTheMapAsItIs)
{
    Tactical tactical(nullptr, nullptr);
    tactical.setCommandedShips({"Scout"});
    tactical.assignGroup(1);
    ParsedXml document("<missionTimer attr1=\"5\"/>");
    tactical.readSave(&document.document);
    EXPECT_EQ(tactical.getGroup(1), (std::vector<std::string>{"Scout"}));
}

TEST(TacticalMarkers, OnlyOwnMarkersAreRemoved)
{
    Tactical tactical(nullptr, nullptr);
    TacticalObjectiveMarker* marker = tactical.addObjectiveMarker(Ogre::Vector3(1.0f, 2.0f, 3.0f));
    TacticalObjectiveMarker stranger;
    tactical.removeObjectiveMarker(&stranger);
    EXPECT_EQ(tactical.getObjectiveMarkerCount(), 1u);
    tactical.removeObjectiveMarker(marker);
    tactical.removeObjectiveMarker(marker);
    EXPECT_EQ(tactical.getObjectiveMarkerCount(), 0u);
}
