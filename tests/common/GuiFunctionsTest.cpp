/*
 * Runs the GUI helper functions against real CEGUI windows built from a small layout. GuiFixture
 * loads that layout for each test and destroys it afterwards; the helpers find their windows by
 * path, such as "Options/lstSaves", while the tests look at the same widgets through root to see
 * what changed. FileList adds a temporary directory whose files get chosen ages, for the listbox
 * filled from disk. The FSAA and health tests at the end work on plain values and need no window.
 */
#include "common/GuiFunctions.h"
#include "support/HeadlessEngine.h"

#include <CEGUI/CEGUI.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// The window names form the paths used throughout the tests. Panel is a plain window, so it can
// also stand for a widget of the wrong kind.
const char* const kOptionsLayout = R"(<?xml version="1.0" ?>
<GUILayout version="4">
  <Window type="DefaultWindow" name="Options">
    <Window type="DefaultWindow" name="Panel">
      <Window type="kvGui/StaticText" name="txtTitle" />
    </Window>
    <Window type="kvGui/Listbox" name="lstSaves" />
    <Window type="kvGui/Combobox" name="cmbResolution" />
    <Window type="kvGui/Checkbox" name="chkFullScreen" />
  </Window>
</GUILayout>)";

// The window tree is new for each test, whereas the scheme stays registered with CEGUI, so a later
// test in the same process finds it already defined.
class GuiFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Comes first, since the CEGUI singletons used below exist only while the GUI system is
        // running.
        kvtest::HeadlessGui::get();
        if (!CEGUI::SchemeManager::getSingleton().isDefined("kvGui"))
            CEGUI::SchemeManager::getSingleton().createFromFile("kvGui.scheme");
        // The scheme has to be loaded by now, because the layout uses its kvGui window types. The
        // tree is not attached to any GUI sheet, so the helpers must find windows without one.
        root = CEGUI::WindowManager::getSingleton().loadLayoutFromString(kOptionsLayout);
    }
    void TearDown() override
    {
        // Null when a test has destroyed the tree itself, or when SetUp did not get as far as
        // loading it.
        if (root)
            CEGUI::WindowManager::getSingleton().destroyWindow(root);
        // destroyWindow only moves windows to CEGUI's dead pool; this frees them.
        CEGUI::WindowManager::getSingleton().cleanDeadPool();
    }

    // The cast is unchecked and relies on the layout giving lstSaves a listbox type.
    CEGUI::Listbox* saves() { return static_cast<CEGUI::Listbox*>(root->getChild("lstSaves")); }

    void fillSaves(int count)
    {
        // The items are not deleted here: a CEGUI list item is auto-deleted by default, so the
        // listbox frees it on removal.
        for (int i = 0; i < count; ++i)
            saves()->addItem(new CEGUI::ListboxTextItem("save " + CEGUI::PropertyHelper<int>::toString(i)));
    }

    // Index of the one selected item, -1 when none.
    int selectedIndex()
    {
        CEGUI::ListboxItem* item = saves()->getFirstSelectedItem();
        if (!item)
            return -1;
        // Also fails the test if a second item is selected, so callers need not check for that.
        EXPECT_EQ(saves()->getNextSelected(item), nullptr);
        return static_cast<int>(saves()->getItemIndex(item));
    }

    CEGUI::Window* root = nullptr;
};

} // namespace

using GuiWindows = GuiFixture;

TEST_F(GuiWindows, FoundByFullLayoutPath)
{
    // The first part of a path is the layout's own top window, so its name alone finds root.
    EXPECT_EQ(findWindow("Options"), root);
    EXPECT_EQ(findWindow("Options/Panel/txtTitle"), root->getChild("Panel/txtTitle"));
    // Also once the layout is part of the GUI sheet.
    CEGUI::Window* sheet = CEGUI::WindowManager::getSingleton().createWindow("DefaultWindow", "Sheet");
    CEGUI::System::getSingleton().getDefaultGUIContext().setRootWindow(sheet);
    sheet->addChild(root);
    // The path still starts at "Options" although root now hangs below "Sheet": callers use the
    // same names wherever the layout is attached.
    EXPECT_EQ(findWindow("Options/Panel/txtTitle"), root->getChild("Panel/txtTitle"));
    // Taken out before the sheet is destroyed, as destroying a window destroys its children too,
    // and TearDown still needs root.
    sheet->removeChild(root);
    // The context must let go of the sheet before it is destroyed, or it would keep pointing to a
    // dead window.
    CEGUI::System::getSingleton().getDefaultGUIContext().setRootWindow(nullptr);
    CEGUI::WindowManager::getSingleton().destroyWindow(sheet);
}

TEST_F(GuiWindows, ShowHideTextAndSize)
{
    CEGUI::Window* title = root->getChild("Panel/txtTitle");
    hideWindow("Options/Panel/txtTitle");
    EXPECT_FALSE(title->isVisible());
    showWindow("Options/Panel/txtTitle");
    EXPECT_TRUE(title->isVisible());

    setWindowText("Options/Panel/txtTitle", "Flotte \xc3\x84gir");
    // The bytes C3 84 must arrive as one letter. Taken as two characters, they would come back
    // from c_str() as four bytes and the comparison would fail.
    EXPECT_STREQ(title->getText().c_str(), "Flotte \xc3\x84gir");

    const CEGUI::USize size(CEGUI::UDim(0.5f, 3), CEGUI::UDim(0.25f, -2));
    title->setSize(size);
    refreshWindowSize("Options/Panel/txtTitle");
    // Whatever the refresh does to the size in between, both the relative parts and the pixel
    // offsets must end up as they were.
    EXPECT_EQ(title->getSize(), size);
}

TEST_F(GuiWindows, ToggleCountsTheParentsVisibility)
{
    CEGUI::Window* title = root->getChild("Panel/txtTitle");
    toggleWindow("Options/Panel/txtTitle");
    EXPECT_FALSE(title->isVisible());
    toggleWindow("Options/Panel/txtTitle");
    EXPECT_TRUE(title->isVisible());

    // Hidden by its parent, the window counts as hidden: toggling shows it (it stays visible itself).
    root->getChild("Panel")->hide();
    // The title's own flag is still true at this point, so a toggle that looked at isVisible()
    // alone would hide it and fail the check below.
    toggleWindow("Options/Panel/txtTitle");
    EXPECT_TRUE(title->isVisible());
}

TEST_F(GuiWindows, MissingOrStaleNamesAreSkipped)
{
    // A window removed after a first lookup must not be found through what the lookup remembered.
    ASSERT_NE(findWindow("Options/Panel"), nullptr);
    CEGUI::WindowManager::getSingleton().destroyWindow(root);
    // Emptying the pool really frees the windows, so a pointer kept from the first lookup would
    // now dangle.
    CEGUI::WindowManager::getSingleton().cleanDeadPool();
    // Tells TearDown that there is nothing left to destroy.
    root = nullptr;
    EXPECT_EQ(findWindow("Options/Panel"), nullptr);

    // With the layout gone, none of these names resolves. Helpers without a result must simply
    // return, and those with one must give nullptr or false, which the checks inside the lambdas
    // test.
    const std::function<void()> calls[] = {
        [] { showWindow("Options/Panel"); },
        [] { hideWindow("Nowhere"); },
        [] { toggleWindow("Options/Missing"); },
        [] { setWindowText("Options/Panel/txtTitle", "x"); },
        [] { refreshWindowSize(""); },
        [] { resetListbox("Options/lstSaves"); },
        [] { clearListboxSelection("Options/lstSaves"); },
        [] { selectNextListItem("Options/lstSaves"); },
        [] { selectPreviousListItem("Options/lstSaves"); },
        [] { resetCombobox("Options/cmbResolution"); },
        [] { EXPECT_EQ(addComboboxItem("Options/cmbResolution", "x"), nullptr); },
        [] { EXPECT_FALSE(isCheckboxSelected("Options/chkFullScreen")); },
        [] { setCheckboxSelected("Options/chkFullScreen", true); },
        [] { fillListboxWithFiles("Options/lstSaves", "Save", ".sav"); },
    };
    for (const auto& call : calls)
        EXPECT_NO_THROW(call());
}

TEST_F(GuiWindows, WrongWidgetKindIsSkipped)
{
    // These windows exist but are of another kind, so finding the name is not enough: the helper
    // has to check the type before using the window as a listbox, combobox or checkbox.
    EXPECT_NO_THROW(resetListbox("Options/Panel"));
    EXPECT_EQ(addComboboxItem("Options/lstSaves", "x"), nullptr);
    EXPECT_FALSE(isCheckboxSelected("Options/cmbResolution"));
}

using GuiLists = GuiFixture;

TEST_F(GuiLists, NextAndPreviousWrapAndStartAtTheFirst)
{
    // With three items, next from 2 wraps to 0 and previous from 0 wraps to 2. With nothing
    // selected both directions pick 0, a single item stays selected, and an empty list stays
    // without a selection.
    const struct
    {
        int items;
        int selected; // -1: none
        bool next;
        int expected;
    } cases[] = {
        {3, 2, true, 0},  {3, -1, true, 0},  {3, 0, true, 1},   {3, 0, false, 2},
        {3, 2, false, 1}, {3, -1, false, 0}, {1, 0, false, 0},  {1, 0, true, 0},
        {0, -1, true, -1},
    };
    for (const auto& c : cases)
    {
        // Empties the list left by the previous row, so that indices start at 0 again and no old
        // selection remains.
        saves()->resetList();
        fillSaves(c.items);
        if (c.selected >= 0)
            saves()->setItemSelectState(static_cast<std::size_t>(c.selected), true);
        c.next ? selectNextListItem("Options/lstSaves") : selectPreviousListItem("Options/lstSaves");
        EXPECT_EQ(selectedIndex(), c.expected)
            << c.items << " items, selected " << c.selected << (c.next ? ", next" : ", previous");
    }
}

TEST_F(GuiLists, ClearAndReset)
{
    fillSaves(3);
    saves()->setItemSelectState(std::size_t(1), true);
    // Clearing drops the selection and keeps the three items; resetting below removes the items
    // themselves.
    clearListboxSelection("Options/lstSaves");
    EXPECT_EQ(saves()->getSelectedCount(), 0u);
    resetListbox("Options/lstSaves");
    EXPECT_EQ(saves()->getItemCount(), 0u);
}

TEST_F(GuiLists, ComboboxItemsAndCheckbox)
{
    CEGUI::ListboxTextItem* item = addComboboxItem("Options/cmbResolution", "1024 x 768");
    ASSERT_NE(item, nullptr);
    auto* combo = static_cast<CEGUI::Combobox*>(root->getChild("cmbResolution"));
    EXPECT_EQ(combo->getItemCount(), 1u);
    // The returned pointer is the very item held by the combobox, so a caller can go on to change
    // it in place.
    EXPECT_EQ(combo->getListboxItemFromIndex(0), item);
    EXPECT_EQ(item->getText(), "1024 x 768");
    EXPECT_EQ(item->getID(), 0u);
    // The combobox owns the item and deletes it on removal, so the pointer must not be used after
    // resetCombobox.
    EXPECT_TRUE(item->isAutoDeleted());
    resetCombobox("Options/cmbResolution");
    EXPECT_EQ(combo->getItemCount(), 0u);

    EXPECT_FALSE(isCheckboxSelected("Options/chkFullScreen"));
    setCheckboxSelected("Options/chkFullScreen", true);
    EXPECT_TRUE(isCheckboxSelected("Options/chkFullScreen"));
    setCheckboxSelected("Options/chkFullScreen", false);
    EXPECT_FALSE(isCheckboxSelected("Options/chkFullScreen"));
}

// Adds a directory of files with known ages to the GUI windows. The process id in its name keeps
// test processes running at the same time apart.
class FileList : public GuiFixture
{
protected:
    void SetUp() override
    {
        GuiFixture::SetUp();
        dir = fs::temp_directory_path() / ("kvFileList" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        // Taken once, so that the ages of all files count from the same instant and their
        // differences are exactly those the test asks for.
        now = fs::file_time_type::clock::now();
    }
    void TearDown() override
    {
        fs::remove_all(dir);
        GuiFixture::TearDown();
    }

    void write(const std::string& name, std::chrono::milliseconds age)
    {
        std::ofstream(dir / name) << "x";
        // Set after the stream has closed, because writing the content would move the file's time
        // to the present again. A larger age means an older file.
        fs::last_write_time(dir / name, now - age);
    }

    std::vector<std::string> listed()
    {
        std::vector<std::string> names;
        for (std::size_t i = 0; i < saves()->getItemCount(); ++i)
            names.push_back(saves()->getListboxItemFromIndex(i)->getText().c_str());
        return names;
    }

    fs::path dir;
    fs::file_time_type now;
};

TEST_F(FileList, NewestFirstByFullFileTimes)
{
    using std::chrono::milliseconds;
    // Seconds and fractions of a second apart (inside one span of 2^32 x 100 ns), newest last by name.
    write("zulu.sav", milliseconds(0));
    write("yankee.sav", milliseconds(2000));
    // Only 300 ms older than yankee, so the two can fall into the same whole second; an order by
    // seconds alone could not tell them apart.
    write("xray.sav", milliseconds(2300));
    // An hour is 36,000,000,000 units of 100 ns, more than the 4,294,967,296 in one such span, so
    // this time also differs from the others above the low 32 bits.
    write("able.sav", milliseconds(3600 * 1000));
    // Must be gone afterwards: filling replaces the content of the list and does not append to it.
    saves()->addItem(new CEGUI::ListboxTextItem("left over"));

    fillListboxWithFiles("Options/lstSaves", dir.string(), ".sav");
    EXPECT_EQ(listed(), (std::vector<std::string>{"zulu", "yankee", "xray", "able"}));
    auto* item = static_cast<CEGUI::ListboxItem*>(saves()->getListboxItemFromIndex(0));
    // Without a selection brush CEGUI draws no highlight, and the player could not see which file
    // is selected.
    ASSERT_NE(item->getSelectionBrushImage(), nullptr);
    EXPECT_EQ(item->getSelectionBrushImage()->getName(), "kvGuiWidgets/MultiListSelectionBrush");
}

TEST_F(FileList, NamesAreCutAtTheFirstExtension)
{
    using std::chrono::milliseconds;
    // Cut at the first ".sav1", not the last, so "a" remains instead of "a.sav1".
    write("a.sav1.sav1", milliseconds(0));
    write("Upper.SAV1", milliseconds(1000)); // matches, but the exact extension is not in the name
    write("notes.txt", milliseconds(2000));
    // Matches by name, but only files are listed.
    fs::create_directory(dir / "folder.sav1");

    fillListboxWithFiles("Options/lstSaves", dir.string(), ".sav1");
    EXPECT_EQ(listed(), (std::vector<std::string>{"a", "Upper.SAV1"}));

    // The list still holds two names here: a missing directory must empty it rather than leave the
    // old names standing.
    fillListboxWithFiles("Options/lstSaves", (dir / "missing").string(), ".sav1");
    EXPECT_TRUE(listed().empty());
}

using GuiDisplay = GuiFixture;

TEST_F(GuiDisplay, CursorImages)
{
    CEGUI::MouseCursor& cursor = CEGUI::System::getSingleton().getDefaultGUIContext().getMouseCursor();
    showHudCursor();
    ASSERT_NE(cursor.getDefaultImage(), nullptr);
    EXPECT_EQ(cursor.getDefaultImage()->getName(), "kvHUDWidgets/kvCursorOn");
    EXPECT_EQ(cursor.getExplicitRenderSize(), CEGUI::Sizef(30, 35));
    hideCursor();
    // Hiding works by setting another image, not by clearing it, so a default image is still
    // there.
    ASSERT_NE(cursor.getDefaultImage(), nullptr);
    EXPECT_EQ(cursor.getDefaultImage()->getName(), "kvGuiIcons/kvNone");
}

TEST(GuiFunctions, FsaaSettingReadsTheOptionAsANumber)
{
    const struct
    {
        const char* value; // null: no FSAA option at all
        float fsaa;
    } cases[] = {{"4", 4}, {nullptr, 0}, {"0", 0}, {"8 [Quality]", 8}, {"", 0}};
    for (const auto& c : cases)
    {
        Ogre::ConfigOptionMap options;
        // An unrelated option keeps the map from being empty in the row without FSAA.
        options["Full Screen"].currentValue = "No";
        if (c.value)
        {
            options["FSAA"].name = "FSAA";
            options["FSAA"].currentValue = c.value;
        }
        // The leading number counts and the rest is ignored, so "8 [Quality]" gives 8; a missing
        // or empty value gives 0. The message needs its own null check, as a null C string must
        // not be streamed.
        EXPECT_EQ(getFsaaSetting(options), c.fsaa) << (c.value ? c.value : "(none)");
    }
}

TEST(GuiFunctions, HealthPercentRoundsUpAndStaysWithinWholeAndWrecked)
{
    // 0.571 is 57.1 percent and rounds up to 58. Rounding up alone would make 1.004 into 101, so
    // the result is also held between 0 and 100, and a slightly negative fraction shows as "0%".
    const struct
    {
        float fraction;
        const char* shown;
    } cases[] = {{0.571f, "58%"}, {0.999f, "100%"}, {1.0f, "100%"}, {1.004f, "100%"}, {1.5f, "100%"},
                 {0.0f, "0%"},    {-0.02f, "0%"}};
    for (const auto& c : cases)
        EXPECT_EQ(healthPercentText(c.fraction), c.shown) << c.fraction;
}
