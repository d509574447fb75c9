#include <gtest/gtest.h>

#include <CEGUI/CEGUI.h>

#include "support/HeadlessEngine.h"
#include "tactical/MeasuredListRow.h"

namespace {

// The map's ship list, loaded on CEGUI's null renderer with the game's fonts.
class MeasuredListRowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        kvtest::HeadlessEngine::get();
        kvtest::HeadlessGui::get();
        if (!CEGUI::SchemeManager::getSingleton().isDefined("kvGui"))
            CEGUI::SchemeManager::getSingleton().createFromFile("kvGui.scheme");
        sheet = CEGUI::WindowManager::getSingleton().loadLayoutFromFile("Tactical.layout");
        list = dynamic_cast<CEGUI::Listbox*>(sheet->getChild("Targets/Tabs/Ships/ListBox"));
        ASSERT_NE(list, nullptr);
    }
    void TearDown() override { CEGUI::WindowManager::getSingleton().destroyWindow(sheet); }

    CEGUI::Window* sheet = nullptr;
    CEGUI::Listbox* list = nullptr;
};

// A kept size is only as good as its keeping: after each change the row measures what a plain row measures.
TEST_F(MeasuredListRowTest, KeepsItsSizeOnlyWhileNothingThatSizesItChanges)
{
    auto* measured = new MeasuredListRow("Fleet 1");
    auto* plain = new CEGUI::ListboxTextItem("Fleet 1");
    list->addItem(measured);
    list->addItem(plain);
    ASSERT_GT(plain->getPixelSize().d_width, 0.0f);
    EXPECT_EQ(measured->getPixelSize(), plain->getPixelSize());

    const CEGUI::Sizef shortRow = plain->getPixelSize();
    const struct { const char* what; void (*change)(CEGUI::ListboxTextItem*); } changes[] = {
        {"longer text", [](CEGUI::ListboxTextItem* row) { row->setText("Fleet 1234, the long-named carrier"); }},
        {"text with markup", [](CEGUI::ListboxTextItem* row) { row->setText("[font='Comfortaa-8']Fleet 1"); }},
        {"markup read as text", [](CEGUI::ListboxTextItem* row) { row->setTextParsingEnabled(false); }},
    };
    for (const auto& change : changes)
    {
        SCOPED_TRACE(change.what);
        change.change(measured);
        change.change(plain);
        EXPECT_EQ(measured->getPixelSize(), plain->getPixelSize());
    }
    EXPECT_NE(measured->getPixelSize(), shortRow);

    // The list sizes its scroll bars from the rows: the widest row counts once the rows have changed.
    EXPECT_FLOAT_EQ(list->getWidestItemWidth(), plain->getPixelSize().d_width);
}

} // namespace
