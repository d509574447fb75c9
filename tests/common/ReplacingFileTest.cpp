// The unfinished copies a killed save leaves behind: those of processes that are gone are removed at the
// next start, those of a process still writing stay.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#include "common/ReplacingFile.h"
#include "platform/Os.h"

namespace fs = std::filesystem;

namespace {

// The id of a process that has ended (and been reaped), so no process has it for now.
long endedProcessId()
{
    const pid_t child = fork();
    if (child == 0)
        _exit(0);
    waitpid(child, nullptr, 0);
    return child;
}

TEST(ReplacingFile, PartFilesOfEndedProcessesAreRemovedAndAllElseStays)
{
    std::string pattern = (fs::temp_directory_path() / "kvparts-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    const fs::path folder = pattern;
    const long ended = endedProcessId();
    ASSERT_FALSE(isProcessRunning(ended));
    ASSERT_TRUE(isProcessRunning(::getpid()));
    EXPECT_FALSE(isProcessRunning(0));
    EXPECT_FALSE(isProcessRunning(-1));

    const std::string endedPart = "Killed.sav1.part" + std::to_string(ended);
    const std::vector<std::string> kept = {
        "Writing.sav1.part" + std::to_string(::getpid()), // a save of a process still running
        "Killed.sav1",                                    // the save the killed write would have replaced
        "Note.part",                                      // no process id
        "Note.part12x",                                   // not only digits
        ".part" + std::to_string(ended),                  // no name before the mark
    };
    for (const std::string& name : kept)
        std::ofstream(folder / name) << "kept";
    std::ofstream(folder / endedPart) << "<ship>";
    fs::create_directories(folder / ("Folder.part" + std::to_string(ended)));

    const std::vector<std::string> removed = removeAbandonedPartFiles(folder.string());
    EXPECT_EQ(removed, std::vector<std::string>{(folder / endedPart).string()});
    EXPECT_FALSE(fs::exists(folder / endedPart));
    for (const std::string& name : kept)
        EXPECT_TRUE(fs::exists(folder / name)) << name;
    EXPECT_TRUE(fs::exists(folder / ("Folder.part" + std::to_string(ended)))) << "only files go";
    EXPECT_TRUE(removeAbandonedPartFiles((folder / "missing").string()).empty());
    fs::remove_all(folder);
}

} // namespace
