// The research tree as the running game drives it: completion each frame and its save section.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include <rapidxml/rapidxml.hpp>

#include "common/XmlValues.h"
#include "tactical/ResearchManager.h"
#include "support/XmlReadBack.h"

using kvtest::ParsedXml;

TEST(ResearchManagerUpdate, AFinishedActiveItemIsHandedOverOnceAndTheQueueMovesOn)
{
    ResearchManager research(7);
    Research* first = research.addResearch(RESEARCH_SHIP, 11, false);
    Research* second = research.addResearch(RESEARCH_STATION, 12, false);
    first->unitsNeeded = second->unitsNeeded = 10.0f;
    research.enqueue(first);
    research.enqueue(second);

    research.addUnits(9.0f);
    EXPECT_FALSE(research.update(0.1f));
    research.addUnits(1.0f);
    EXPECT_TRUE(research.update(0.1f));
    EXPECT_TRUE(first->completed);
    EXPECT_EQ(research.getActive(), second);
    EXPECT_EQ(research.takeCompleted(), std::vector<Research*>{first});
    EXPECT_TRUE(research.takeCompleted().empty());
    EXPECT_FALSE(research.update(0.1f));
}

TEST(ResearchManagerSave, ProgressActiveItemAndQueueRoundTrip)
{
    const std::string saved = "<research>"
                              "<researchPath attr1=\"Data/MainGame\"/><researchFile attr1=\"palmResearch\"/>"
                              "<item><researchType attr1=\"5\"/><objectID attr1=\"21\"/><completed attr1=\"1\"/>"
                              "<name attr1=\"Corvette\"/><unitsDone attr1=\"30\"/><unitsNeeded attr1=\"30\"/>"
                              "<active attr1=\"0\"/><queuePlace attr1=\"-1\"/></item>"
                              "<item><researchType attr1=\"2\"/><objectID attr1=\"22\"/><completed attr1=\"0\"/>"
                              "<name attr1=\"Shipyard\"/><unitsDone attr1=\"4.5\"/><unitsNeeded attr1=\"50\"/>"
                              "<active attr1=\"0\"/><queuePlace attr1=\"1\"/></item>"
                              "<item><researchType attr1=\"5\"/><objectID attr1=\"23\"/><completed attr1=\"0\"/>"
                              "<name attr1=\"Frigate\"/><unitsDone attr1=\"2\"/><unitsNeeded attr1=\"80\"/>"
                              "<active attr1=\"1\"/><queuePlace attr1=\"-1\"/></item>"
                              "<item><researchType attr1=\"2\"/><objectID attr1=\"24\"/><completed attr1=\"0\"/>"
                              "<name attr1=\"Depot\"/><unitsDone attr1=\"0\"/><unitsNeeded attr1=\"20\"/>"
                              "<active attr1=\"0\"/><queuePlace attr1=\"0\"/></item>"
                              "</research>";
    ResearchManager first(3, "Data/MainGame", "palmResearch");
    ParsedXml document(saved);
    first.readSave(document.document.first_node("research"));

    const auto items = first.getResearchItems();
    ASSERT_EQ(items.size(), 4u);
    EXPECT_EQ(items[0]->researchType, RESEARCH_SHIP);
    EXPECT_EQ(items[0]->objectID, 21);
    EXPECT_TRUE(items[0]->completed);
    EXPECT_EQ(items[1]->name, "Shipyard");
    EXPECT_FLOAT_EQ(items[1]->unitsDone, 4.5f);
    EXPECT_FLOAT_EQ(items[1]->unitsNeeded, 50.0f);
    EXPECT_EQ(first.getActive(), items[2]);
    EXPECT_EQ(first.getQueue(), (std::vector<Research*>{items[3], items[1]}));

    std::ostringstream written;
    first.writeSave(written);
    EXPECT_EQ(written.str().find("<research>\n     <researchPath attr1=\"Data/MainGame\"/>\n"
                                 "     <researchFile attr1=\"palmResearch\"/>\n"),
              0u)
        << written.str();

    ResearchManager second(3, "Data/MainGame", "palmResearch");
    Research* known = second.addResearch(RESEARCH_STATION, 22, false);
    ParsedXml again(written.str());
    second.readSave(again.document.first_node("research"));
    const auto reread = second.getResearchItems();
    ASSERT_EQ(reread.size(), 4u);
    EXPECT_EQ(reread[0], known) << "a known item is updated, not added twice";
    EXPECT_FLOAT_EQ(known->unitsDone, 4.5f);
    EXPECT_EQ(second.getActive()->objectID, 23);
    ASSERT_EQ(second.getQueue().size(), 2u);
    EXPECT_EQ(second.getQueue()[0]->objectID, 24);
    EXPECT_EQ(second.getQueue()[1]->objectID, 22);
}

TEST(ResearchManagerFile, AMissingFileLeavesNoItemsAndIsReported)
{
    ResearchManager research(1, "Data/MainGame", "noSuchResearch");
    EXPECT_FALSE(research.isFileRead());
    EXPECT_TRUE(research.getResearchItems().empty());
    EXPECT_EQ(research.getResearchFile(), "noSuchResearch");
}
