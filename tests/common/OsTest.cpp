/*
 * Checks the operating system helpers against what the system itself reports: the program's path,
 * directory listings with file times, the local clock and error output. The directory test builds
 * its own temporary folder and removes it at the end.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/Os.h"

namespace fs = std::filesystem;

TEST(Os, ExecutablePathAndDirectory)
{
    const std::string path = executablePath();
    EXPECT_TRUE(fs::path(path).is_absolute()) << path;
    EXPECT_TRUE(fs::is_regular_file(path)) << path;
    EXPECT_EQ(::access(path.c_str(), X_OK), 0) << path;
    EXPECT_EQ(executableDirectory(), fs::path(path).parent_path().string());
}

TEST(Os, ListDirectoryIsSortedAndKeepsFullFileTimes)
{
    // mkdtemp overwrites the six X characters in place, so the pattern must be a writable string.
    std::string pattern = (fs::temp_directory_path() / "kvos-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    const std::string directory = pattern;
    // Two files a few nanoseconds apart and one minutes older: only full times order them.
    const std::pair<const char*, timespec> files[] = {
        {"b.sav1", {1700000000, 500}}, {"a.sav1", {1700000000, 700}}, {"C.sav1", {1699999700, 0}}};
    for (const auto& [name, time] : files)
    {
        // The temporary stream closes at the end of this statement. The time has to be set after
        // that, since a later write would replace it.
        std::ofstream(directory + "/" + name) << "x";
        const timespec times[2] = {time, time};
        ASSERT_EQ(::utimensat(AT_FDCWD, (directory + "/" + name).c_str(), times, 0), 0);
    }
    fs::create_directory(directory + "/sub");

    // The order is by name in byte values, so the capital C comes before a and b. By time it would
    // be C, b, a.
    const std::vector<DirectoryEntry> entries = listDirectory(directory);
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_EQ(entries[0].name, "C.sav1");
    // Times are nanoseconds since the epoch; the LL suffix keeps the product in 64 bits.
    EXPECT_EQ(entries[0].lastWriteTime, 1699999700LL * 1000000000);
    EXPECT_EQ(entries[1].name, "a.sav1");
    EXPECT_EQ(entries[1].lastWriteTime, 1700000000LL * 1000000000 + 700);
    EXPECT_EQ(entries[2].name, "b.sav1");
    EXPECT_EQ(entries[2].lastWriteTime, 1700000000LL * 1000000000 + 500);
    EXPECT_TRUE(entries[2].isRegularFile);
    EXPECT_EQ(entries[3].name, "sub");
    EXPECT_TRUE(entries[3].isDirectory);
    EXPECT_FALSE(entries[3].isRegularFile);

    // A directory that no longer exists lists as empty instead of throwing.
    fs::remove_all(directory);
    EXPECT_TRUE(listDirectory(directory).empty());
}

TEST(Os, LocalTimeAgreesWithTheSystemClock)
{
    const std::time_t now = std::time(nullptr);
    std::tm expected {};
    ::localtime_r(&now, &expected);
    const LocalTime time = currentLocalTime();
    // Allow for the clock ticking over between the two readings.
    if (time.minute != expected.tm_min)
        return;
    // Year and month are calendar values, so tm's offsets of 1900 and 1 are added; the weekday and
    // day of the year keep tm's count from 0.
    EXPECT_EQ(time.year, expected.tm_year + 1900);
    EXPECT_EQ(time.month, expected.tm_mon + 1);
    EXPECT_EQ(time.day, expected.tm_mday);
    EXPECT_EQ(time.dayOfWeek, expected.tm_wday);
    EXPECT_EQ(time.dayOfYear, expected.tm_yday);
    EXPECT_EQ(time.hour, expected.tm_hour);
    EXPECT_GE(time.milliseconds, 0);
    EXPECT_LT(time.milliseconds, 1000);
}

TEST(Os, ErrorMessageGoesToStderrWithoutAWindowWhenAskedNotTo)
{
    ::setenv("KV_NO_ERROR_WINDOW", "1", 1);
    ::testing::internal::CaptureStderr();
    // Quotes, ampersand and angle brackets must arrive unescaped, after the title and a colon.
    showErrorMessageBox("An exception has occurred!", "missing \"Data\" & <more>");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "An exception has occurred!: missing \"Data\" & <more>\n");
}
