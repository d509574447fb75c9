/*
 * Checks hashString against fixed values, for std::string and C strings alike.
 */
#include <gtest/gtest.h>

#include <string>

#include "common/StringId.h"

TEST(HashString, KnownVectors)
{
    struct Case { std::string text; std::int32_t hash; };
    // A single character gives 5381 * 33 plus its signed code: \xE9 counts as -23, so 177573 - 23
    // = 177550.
    const Case cases[] = {
        {"", 5381},
        {"abc", 193485963},
        {"\xE9", 177550},  // characters from 128 up count as negative
        {"player", 351953554},
        {"aCommandShipWithAVeryLongObjectId", 199323472},  // wraps around 32 bits many times
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(hashString(c.text), c.hash) << c.text;
        EXPECT_EQ(hashString(c.text.c_str()), c.hash) << c.text;
    }
}

TEST(HashString, StopsAtTheFirstZeroCharacter)
{
    // The length 7 keeps the inner zero in the string, yet the hash equals that of "abc".
    EXPECT_EQ(hashString(std::string("abc\0def", 7)), 193485963);
}
