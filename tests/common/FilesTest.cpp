/*
 * Checks path joining, reading, listing and writing of files, mostly against real files on disk.
 * FilesTest works in a temporary directory with a unique name and passes full paths to the
 * functions that read. OutputFileTest works in a directory next to the executable, because the
 * output functions take directory names relative to that place. Both fixtures create their
 * directory in SetUp and delete it with all its content in TearDown, so the tests share no files.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "common/Files.h"
#include "platform/Os.h"

namespace fs = std::filesystem;

namespace
{
// A fresh directory for one test, removed afterwards.
class FilesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // mkdtemp replaces the six X in place, so the pattern has to be a writable string and
        // holds the real path afterwards.
        std::string pattern = (fs::temp_directory_path() / "kvfiles-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        // Set only once the directory exists: a failed ASSERT leaves SetUp before this line, and
        // the test body is then skipped.
        mDirectory = pattern;
    }
    void TearDown() override { fs::remove_all(mDirectory); }

    void makeFile(const std::string& name, const std::string& content = "") const
    {
        // The temporary stream is closed at the end of the statement, so the file is complete
        // before the test reads it.
        std::ofstream(mDirectory + "/" + name, std::ios::binary) << content;
    }
    std::string readBack(const std::string& path) const
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    std::string mDirectory;
};

// The buffer carries a closing '\0' for parsers that work on C strings. It is checked and then
// dropped, so tests compare the text alone.
std::string bufferText(const std::vector<char>& buffer)
{
    EXPECT_FALSE(buffer.empty());
    EXPECT_EQ(buffer.back(), '\0');
    return std::string(buffer.begin(), buffer.end() - 1);
}
} // namespace

TEST(JoinPath, TurnsDataPathsIntoPathsHere)
{
    struct Case { const char* directory; const char* name; const char* path; };
    // Backslashes turn into slashes in the directory and in the name, and a separator is added
    // only where the directory does not end in one: "/" and "etc" give "/etc", not "//etc".
    const Case cases[] = {
        {"Data\\Ships", "fighter.xml", "Data/Ships/fighter.xml"},
        {"Data/Ships", "fighter.xml", "Data/Ships/fighter.xml"},
        {"Data\\Weapons\\Turrets\\", "t.xml", "Data/Weapons/Turrets/t.xml"},
        {"Save\\CustomBattle", "my battle.xml", "Save/CustomBattle/my battle.xml"},
        {"", "options.xml", "options.xml"},  // never the file system's root
        {"/", "etc", "/etc"},
        {"Data", "Sub\\file.xml", "Data/Sub/file.xml"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(joinPath(c.directory, c.name), c.path);
}

TEST_F(FilesTest, ReadTextFileJoinsLinesWithoutBreaks)
{
    makeFile("joined.xml", "<a>\n<b/>\n</a>\n");
    // Both characters of a Windows line end must go, and the last line counts although no break
    // follows it.
    makeFile("windows.xml", "<a>\r\n<b/>\r\n</a>");
    makeFile("attribute.xml", "<v attr1=\"x\ny\"/>");
    EXPECT_EQ(bufferText(readTextFile(mDirectory, "joined.xml")), "<a><b/></a>");
    EXPECT_EQ(bufferText(readTextFile(mDirectory, "windows.xml")), "<a><b/></a>");
    // The break inside the quotes vanishes without leaving a space, so "x" and "y" become "xy":
    // lines are joined with no regard to XML.
    EXPECT_EQ(bufferText(readTextFile(mDirectory, "attribute.xml")), "<v attr1=\"xy\"/>");
    // A missing file gives a buffer with just the terminator, not an empty one, so it still reads
    // as an empty C string.
    EXPECT_EQ(readTextFile(mDirectory, "missing.xml"), std::vector<char>{'\0'});
}

TEST_F(FilesTest, ListFilesIsSortedByNameAndMatchesTheExtension)
{
    // The names are created out of order and sorted by character code: '0' before 'B' before 'a'.
    // B.XML shows that the extension matches in either case, while "xml" lacks the dot and
    // "a.xml.bak" ends differently.
    for (const char* name : {"c.xml", "a.xml", "B.XML", "b.txt", "xml", "a.xml.bak", "0.xml"})
        makeFile(name);
    // A directory is left out even when its name has the right extension.
    fs::create_directory(mDirectory + "/dir.xml");
    EXPECT_EQ(listFiles(mDirectory, ".xml"), (std::vector<std::string>{"0.xml", "B.XML", "a.xml", "c.xml"}));
    EXPECT_EQ(listFiles(mDirectory, ".txt"), (std::vector<std::string>{"b.txt"}));
    EXPECT_TRUE(listFiles(mDirectory + "/missing", ".xml").empty());
}

TEST_F(FilesTest, FileExists)
{
    makeFile("here.xml");
    // The name comes first and the directory second here, the reverse of readTextFile and
    // joinPath. Both are strings, so the compiler does not notice a swap.
    EXPECT_TRUE(fileExists("here.xml", mDirectory));
    EXPECT_TRUE(fileExists("", mDirectory));  // a directory counts
    EXPECT_FALSE(fileExists("missing.xml", mDirectory));
}

// Written files go under the executable's directory, whatever the working directory is.
class OutputFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Tests run in parallel processes: each its own directory.
        mDirectory = std::string("kvtest-output-") +
                     ::testing::UnitTest::GetInstance()->current_test_info()->name() + "-" +
                     std::to_string(::getpid());
        // A run that was killed may have left files under the same test name and process id;
        // create_directory alone would keep them.
        fs::remove_all(executableDirectory() + "/" + mDirectory);
        fs::create_directory(executableDirectory() + "/" + mDirectory);
    }
    void TearDown() override { fs::remove_all(executableDirectory() + "/" + mDirectory); }

    // Builds the path by hand instead of through outputFilePath, so that the check does not depend
    // on a function under test.
    std::string content(const std::string& name) const
    {
        std::ifstream in(executableDirectory() + "/" + mDirectory + "/" + name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    std::string mDirectory;
};

TEST_F(OutputFileTest, WritesTruncatesAndReportsSuccess)
{
    auto file = openOutputFile("save.sav1", mDirectory);
    writeLine(*file, "<?xml version=\"1.0\" encoding=\"utf-8\"?>");
    writeLine(*file, "<a attr1=\"1\"/>");
    // Closing comes before the content check, as lines may still sit in the stream's buffer until
    // then. The result tells whether the writing worked.
    EXPECT_TRUE(closeOutputFile(*file));
    EXPECT_EQ(content("save.sav1"), "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<a attr1=\"1\"/>\n");
    EXPECT_EQ(outputFilePath("save.sav1", mDirectory), executableDirectory() + "/" + mDirectory + "/save.sav1");

    // The file already holds two lines here, so this also shows that an existing file is cut to
    // nothing.
    EXPECT_TRUE(createEmptyFile("save.sav1", mDirectory));
    EXPECT_EQ(content("save.sav1"), "");
}

TEST_F(OutputFileTest, AFileThatCannotBeCreatedReportsFailure)
{
    // The subdirectory does not exist and is not created on the way, so the open fails.
    auto file = openOutputFile("save.sav1", mDirectory + "\\missing");
    // Failure is reported through the stream's state, not by a null pointer: callers may go on
    // writing, lose the text, and learn of it from closeOutputFile.
    ASSERT_NE(file, nullptr);
    EXPECT_TRUE(file->fail());
    writeLine(*file, "lost");
    EXPECT_FALSE(closeOutputFile(*file));
    EXPECT_FALSE(createEmptyFile("options.xml", mDirectory + "/missing"));
}
