/*
 * Checks with real processes that a lock file has one holder at a time and that the lock ends with
 * its holder's process. A forked child tries the lock and sends the resulting state through a
 * pipe; the parent's blocking read also makes it wait until that attempt is over.
 */
#include "platform/Os.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>

#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Answers, from a child process, whether the lock could be had there; the child keeps what it got until
// it is killed when `holdUntilKilled` is set.
pid_t lockInChild(const std::string& path, int pipeEnds[2], bool holdUntilKilled)
{
    const pid_t child = fork();
    if (child == 0)
    {
        FileLock lock(path);
        // The state travels as one digit, so value 1 is sent as '1', and childState subtracts '0'
        // to get it back.
        const char answer = static_cast<char>('0' + static_cast<int>(lock.state()));
        if (::write(pipeEnds[1], &answer, 1) != 1)
            _exit(1);
        while (holdUntilKilled)
            pause();
        // Leaves without running the test program's own exit handlers a second time in the child.
        _exit(0);
    }
    return child;
}

TEST(FileLock, OneHolderAtATimeAndTheLockGoesWithItsProcess)
{
    const fs::path path = fs::temp_directory_path() / ("kv_lock_" + std::to_string(::getpid()));
    // A leftover file would let the later check for a newly made one pass for nothing.
    fs::remove(path);
    int pipeEnds[2];
    ASSERT_EQ(::pipe(pipeEnds), 0);
    auto childState = [&](bool hold, pid_t& child) {
        child = lockInChild(path.string(), pipeEnds, hold);
        char answer = 0;
        EXPECT_EQ(::read(pipeEnds[0], &answer, 1), 1);
        return static_cast<FileLock::State>(answer - '0');
    };

    pid_t holder = -1;
    EXPECT_EQ(childState(true, holder), FileLock::State::Held);
    EXPECT_TRUE(fs::exists(path)) << "the lock file is made when missing";
    {
        FileLock second(path.string());
        EXPECT_EQ(second.state(), FileLock::State::HeldElsewhere);
    }

    // A copy that dies (here: killed outright) leaves no lock behind.
    ::kill(holder, SIGKILL);
    ::waitpid(holder, nullptr, 0);
    {
        FileLock afterwards(path.string());
        EXPECT_EQ(afterwards.state(), FileLock::State::Held);
        pid_t other = -1;
        EXPECT_EQ(childState(false, other), FileLock::State::HeldElsewhere) << "held by this process now";
        ::waitpid(other, nullptr, 0);
    }

    // A missing parent folder must be told apart from a lock held by someone else.
    FileLock nowhere((fs::temp_directory_path() / "kv_no_such_folder" / "x.lock").string());
    EXPECT_EQ(nowhere.state(), FileLock::State::Unavailable);
    EXPECT_NE(nowhere.error().find("kv_no_such_folder"), std::string::npos) << nowhere.error();
    ::close(pipeEnds[0]);
    ::close(pipeEnds[1]);
    fs::remove(path);
}

} // namespace
