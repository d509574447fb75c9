// Save names and the check a save passes before any of it is used.
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <rapidxml/rapidxml.hpp>

#include "common/SaveGameFiles.h"
#include "platform/Os.h"

namespace {

// Checks save names, the paths made from them and the reasons for refusing a file, all without
// starting a game. Names go as a table through isSafeSaveName. Save texts go through check, which
// returns the parser's error; it is empty when the text is accepted, and a refusal is recognised
// by a phrase in it.
TEST(SaveFilesTest, SaveNamesAcceptOnlyTheSafeCharacterSet)
{
    struct Case
    {
        std::string name;
        bool accepted;
    };
    // The two long names sit on either side of the limit. The explicit length 8 keeps the zero
    // byte inside its name; taken from the literal alone, the string would end after "nul" and the
    // byte would go untested.
    const std::vector<Case> cases = {
        {"Game1", true},
        {"my save - day_2", true},
        {" leading space", true},
        {std::string(MAX_SAVE_NAME_LENGTH, 'x'), true},
        {std::string(MAX_SAVE_NAME_LENGTH + 1, 'x'), false},
        {"", false},
        {"   ", false},
        {"../escape", false},
        {"folder/name", false},
        {"folder\\name", false},
        {"name.sav1", false},
        {".", false},
        {"tab\there", false},
        {"line\nbreak", false},
        {std::string("nul\0byte", 8), false},
        {"caf\xc3\xa9", false}, // UTF-8 letters may be anything on another system
        {"drive:name", false},
        {"star*", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(isSafeSaveName(c.name), c.accepted) << "\"" << c.name << "\"";
}

TEST(SaveFilesTest, SavesLiveInTheGameFolderBesideTheExecutable)
{
    EXPECT_EQ(saveGameFolder(), executableDirectory() + "/Save");
    EXPECT_EQ(saveGamePath("Game 1"), executableDirectory() + "/Save/Game 1.sav1");
}

std::string check(const std::string& text)
{
    std::vector<char> buffer(text.begin(), text.end());
    // The parser needs text that ends in a zero byte, so even an empty save gives it a buffer of
    // one byte.
    buffer.push_back('\0');
    // Parsed nodes point into the buffer, so both live and end in this call and only the message
    // leaves it.
    XmlDocument document;
    return parseSaveText(buffer, document, "test.sav1");
}

TEST(SaveFilesTest, VersionsUpToTheGamesOwnAreReadAndNewerOnesRefused)
{
    const std::string declaration = "<?xml version=\"1.0\" encoding=\"utf-8\"?>";
    EXPECT_EQ(check(declaration + "<version attr1=\"8888\"/><startType attr1=\"1\"/>"), "");
    EXPECT_EQ(check(declaration + "<version attr1=\"100\"/><startType attr1=\"1\"/>"), "");
    EXPECT_EQ(check(declaration + "<startType attr1=\"1\"/>"), "") << "a save without a version is read";

    // 8889 is the first whole number past the accepted 8888. The others need the whole value read
    // as a number: 1e9 read only up to its letter would be 1 and pass.
    for (const char* newer : {"8889", "9000.5", "1e9"})
    {
        const std::string error = check(declaration + "<version attr1=\"" + newer + "\"/><startType attr1=\"1\"/>");
        EXPECT_NE(error.find("newer version"), std::string::npos) << newer << ": " << error;
        EXPECT_NE(error.find("test.sav1"), std::string::npos) << error;
    }
}

TEST(SaveFilesTest, DamagedOrEmptySavesAreRefusedWithTheReason)
{
    EXPECT_NE(check("<version attr1=\"8888\"/><ship>").find("damaged"), std::string::npos);
    EXPECT_NE(check("").find("holds no game"), std::string::npos);

    std::vector<char> buffer;
    XmlDocument document;
    const std::string error = parseSaveFile(saveGamePath("kvNoSuchSave"), buffer, document);
    EXPECT_NE(error.find("cannot be opened"), std::string::npos) << error;
}

} // namespace
