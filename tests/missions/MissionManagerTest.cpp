// The mission manager as the running game drives it: its save section and the objective events.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include <rapidxml/rapidxml.hpp>

#include "common/XmlValues.h"
#include "missions/MissionManager.h"
#include "support/XmlReadBack.h"

using kvtest::ParsedXml;

// The game makes the loaded manager from the section's first two values, then hands it the section.
TEST(MissionManagerSave, TheSectionStartsWithPathAndFileAndMakesTheSameManager)
{
    MissionManager saved(nullptr, "Data/MainGame", "palmMissions", true);
    std::ostringstream written;
    saved.save(written);
    EXPECT_EQ(written.str(), "<missions>\n"
                             "     <missionsPath attr1=\"Data/MainGame\"/>\n"
                             "     <missionsFile attr1=\"palmMissions\"/>\n"
                             "</missions>\n");

    ParsedXml document(written.str());
    XmlNode* section = document.document.first_node("missions");
    MissionManager loaded(nullptr, readStringChild(section, "missionsPath"), readStringChild(section, "missionsFile"),
                          false);
    loaded.load(section);
    EXPECT_EQ(loaded.getMissionsPath(), "Data/MainGame");
    EXPECT_EQ(loaded.getMissionsFile(), "palmMissions");
    EXPECT_FALSE(loaded.isNewGame());
}

TEST(MissionManagerFile, AReadableFileIsReadAndAMissingOneIsReported)
{
    // The tests run in the game folder, which has the tutorials' (still empty) missions files.
    EXPECT_TRUE(MissionManager(nullptr, "Data/Tutorials", "01-flightBasicsMissions", true).isFileRead());
    EXPECT_FALSE(MissionManager(nullptr, "Data/Tutorials", "noSuchMissions", true).isFileRead());
}

// While the mission screen is up only destructions still count; an object that leaves the world is
// dropped from what was recorded.
TEST(MissionManagerEvents, TheMissionScreenHoldsBackAllButDestructions)
{
    MissionManager missions(nullptr, "Data/Tutorials", "01-flightBasicsMissions", true);
    auto* ship = reinterpret_cast<PhysicalObject*>(0x1000);
    auto* picker = reinterpret_cast<PhysicalObject*>(0x2000);
    const auto sendAll = [&] {
        missions.onObjectDestroyed(0, ship);
        missions.onKey(1, 57, true, false, true);
        missions.onBuild(2, 5, 44, 3);
        missions.onUpgrade(3, 7, 8);
        missions.onCapture(4, ship, 2);
        missions.onPickUp(5, ship, picker);
    };
    missions.showMissionScreen();
    sendAll();
    ASSERT_EQ(missions.getObjectiveEvents().size(), 1u);
    EXPECT_EQ(missions.getObjectiveEvents()[0].kind, "destroyed");

    missions.hideMissionScreen();
    sendAll();
    const auto& events = missions.getObjectiveEvents();
    ASSERT_EQ(events.size(), 7u);
    const std::vector<std::string> kinds = {"destroyed", "key", "build", "upgrade", "capture", "pickUp"};
    for (size_t i = 0; i < kinds.size(); ++i)
    {
        EXPECT_EQ(events[i + 1].kind, kinds[i]);
        EXPECT_EQ(events[i + 1].objectiveType, static_cast<int>(i));
    }
    EXPECT_EQ(events[2].values, (std::vector<int>{57, 1, 0, 1}));
    EXPECT_EQ(events[3].values, (std::vector<int>{5, 44, 3}));

    missions.onObjectRemoved(ship);
    EXPECT_EQ(events[6].object, nullptr);
    EXPECT_EQ(events[6].other, picker);
}
