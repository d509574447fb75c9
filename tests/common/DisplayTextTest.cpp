// Text from files and the network made fit for the screen: valid UTF-8 passes untouched, anything else
// becomes something OGRE's overlays and CEGUI can take.
#include <gtest/gtest.h>

#include <OgreUTFString.h>

#include <string>

#include "common/DisplayText.h"

namespace {

// Each row goes through printableText and then into Ogre::UTFString, which throws on malformed
// UTF-8, so a wrong replacement and one that OGRE cannot take both show up.
TEST(DisplayText, ValidPrintableTextPassesUnchangedAndEverythingElseIsReplaced)
{
    struct Case
    {
        const char* what;
        // A std::string, not a C string: the row with a NUL inside gives its length, 10, and so
        // keeps the bytes from the NUL on.
        std::string text;
        std::string shown;
    };
    const Case cases[] = {
        {"plain", "Save/kv 1.sav1 (line 3)", "Save/kv 1.sav1 (line 3)"},
        {"two-, three- and four-byte letters", "K\xC3\xA9lvar \xE6\x97\xA5 \xF0\x9F\x9A\x80", "K\xC3\xA9lvar \xE6\x97\xA5 \xF0\x9F\x9A\x80"},
        {"line breaks stay, tabs and returns are spaces", "a\nb\tc\rd", "a\nb c d"},
        {"control characters, DEL and C1 controls", std::string("a\x01" "b\x7F" "c\xC2\x85" "d\0e", 10), "a?b?c?d?e"},
        {"bytes that start nothing", "\xFF\xFE" "a\x80", "??a?"},
        {"a sequence cut short by the end", "ab\xE2\x82", "ab??"},
        {"a sequence cut short by a plain letter", "\xE2" "a\xF0\x9F" "b", "?a??b"},
        {"overlong forms", "\xC0\xAF\xE0\x80\xAF", "?????"},
        {"a surrogate", "\xED\xA0\x80", "???"},
        {"past U+10FFFF", "\xF4\x90\x80\x80\xF5\x80", "??????"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const std::string shown = printableText(c.text);
        EXPECT_EQ(shown, c.shown);
        EXPECT_NO_THROW(Ogre::UTFString{shown});
    }
}

TEST(DisplayText, RawBytesOfADamagedFileThrowInAnOverlayCaptionOnlyUntilMadePrintable)
{
    std::string bytes;
    // Counting down leaves no valid multi-byte sequence: the only lead-like byte followed by a
    // continuation byte is C0, which UTF-8 never allows.
    for (int i = 0; i < 256; ++i)
        bytes += static_cast<char>(255 - i);
    EXPECT_THROW(Ogre::UTFString{bytes}, Ogre::UTFString::invalid_data);
    const std::string shown = printableText(bytes);
    EXPECT_NO_THROW(Ogre::UTFString{shown});
    EXPECT_EQ(printableText(shown), shown) << "printable text stays as it is";
}

} // namespace
