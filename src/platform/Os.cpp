/*
 * Asks Linux and POSIX calls for paths, directory listings, the time, process checks, an error
 * window and a file lock. Path functions grow a buffer until the answer fits, and failures come
 * back as plain values (an empty string, ".", an empty list, a lock state) rather than exceptions
 * of their own. The error box writes to stderr first, then may start xmessage as a child process
 * and block until it ends. FileLock does its work in the constructor, so its state is settled
 * before the caller first reads it.
 */
#include "platform/Os.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <iostream>
#include <thread>

#include <csignal>

#include <cstring>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

std::string executablePath()
{
    std::string buffer(256, '\0');
    for (;;)
    {
        // readlink cuts a long path silently and adds no terminator, so a completely filled buffer
        // counts as too small: a result of 256 in 256 bytes doubles the buffer to 512 and asks
        // again.
        const ssize_t length = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (length < 0)
            return std::string();
        if (static_cast<std::size_t>(length) < buffer.size())
        {
            buffer.resize(static_cast<std::size_t>(length));
            return buffer;
        }
        buffer.resize(buffer.size() * 2);
    }
}

std::string executableDirectory()
{
    const std::string path = executablePath();
    const std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    // A slash at position 0 is the root itself: "/game" gives "/", while "/opt/kv/game" gives
    // "/opt/kv".
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

std::string currentDirectory()
{
    std::string buffer(256, '\0');
    while (::getcwd(buffer.data(), buffer.size()) == nullptr)
    {
        // ERANGE means the path and its terminator did not fit; other errors would not go away
        // with a larger buffer.
        if (errno != ERANGE)
            return ".";
        buffer.resize(buffer.size() * 2);
    }
    buffer.resize(std::strlen(buffer.c_str()));
    return buffer;
}

namespace
{
std::int64_t toNanoseconds(const struct timespec& time)
{
    // Widened before multiplying, so the product is worked out in 64 bits.
    return static_cast<std::int64_t>(time.tv_sec) * 1000000000 + time.tv_nsec;
}

DirectoryEntry describeEntry(const std::string& directory, const char* name)
{
    DirectoryEntry entry;
    entry.name = name;
    // stat follows symbolic links. When it fails, as for a dangling link, the entry is still
    // listed, with both flags false and time 0.
    struct stat status {};
    if (::stat((directory + "/" + entry.name).c_str(), &status) == 0)
    {
        entry.isDirectory = S_ISDIR(status.st_mode);
        entry.isRegularFile = S_ISREG(status.st_mode);
        entry.lastWriteTime = toNanoseconds(status.st_mtim);
    }
    return entry;
}
} // namespace

std::vector<DirectoryEntry> listDirectory(const std::string& directory)
{
    std::vector<DirectoryEntry> entries;
    const std::string path = directory.empty() ? std::string(".") : directory;
    DIR* handle = ::opendir(path.c_str());
    if (!handle)
        return entries;
    while (const dirent* item = ::readdir(handle))
    {
        const std::string name = item->d_name;
        if (name != "." && name != "..")
            entries.push_back(describeEntry(path, item->d_name));
    }
    ::closedir(handle);
    // readdir's order differs between machines; the game relies on one order everywhere.
    std::sort(entries.begin(), entries.end(),
              [](const DirectoryEntry& a, const DirectoryEntry& b) { return a.name < b.name; });
    return entries;
}

LocalTime currentLocalTime()
{
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    const auto sinceEpoch = now.time_since_epoch();
    const long long millis =
        std::chrono::duration_cast<std::chrono::milliseconds>(sinceEpoch).count() % 1000;
    std::tm parts {};
    ::localtime_r(&seconds, &parts);
    LocalTime time;
    time.year = parts.tm_year + 1900;
    time.month = parts.tm_mon + 1;
    time.dayOfWeek = parts.tm_wday;
    time.day = parts.tm_mday;
    time.hour = parts.tm_hour;
    time.minute = parts.tm_min;
    time.second = parts.tm_sec;
    // The remainder keeps the sign of the count, so a clock before 1970 can give -250, which
    // becomes 750.
    time.milliseconds = static_cast<int>(millis < 0 ? millis + 1000 : millis);
    time.dayOfYear = parts.tm_yday;
    return time;
}

void sleepMilliseconds(unsigned milliseconds)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

bool isProcessRunning(long processId)
{
    // kill treats 0 and negative ids as process groups, and an id too large for pid_t would be cut
    // to some other process's id.
    if (processId < 1 || processId != static_cast<pid_t>(processId))
        return false;
    // Signal 0 only asks; a process we may not signal still exists.
    return ::kill(static_cast<pid_t>(processId), 0) == 0 || errno == EPERM;
}

namespace
{
bool errorWindowWanted()
{
    const char* display = std::getenv("DISPLAY");
    // An empty DISPLAY counts as no display; KV_NO_ERROR_WINDOW suppresses the window even when
    // set to an empty value.
    return display && *display && !std::getenv("KV_NO_ERROR_WINDOW");
}

// xmessage run directly (never through a shell); the text goes through its standard input, so no
// text can be taken for an option. Waits for the OK button.
void showErrorWindow(const std::string& title, const std::string& text)
{
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0)
        return;
    const pid_t child = ::fork();
    if (child < 0)
    {
        ::close(pipeEnds[0]);
        ::close(pipeEnds[1]);
        return;
    }
    // The child must close its copy of the write end too, or xmessage would never see the end of
    // its input. 127 is the exit status if it cannot be run.
    if (child == 0)
    {
        ::dup2(pipeEnds[0], STDIN_FILENO);
        ::close(pipeEnds[0]);
        ::close(pipeEnds[1]);
        const char* arguments[] = {"xmessage", "-center", "-title", title.c_str(), "-buttons", "OK:0",
                                   "-default", "OK", "-file", "-", nullptr};
        ::execvp("xmessage", const_cast<char* const*>(arguments));
        ::_exit(127);
    }
    ::close(pipeEnds[0]);
    // xmessage may be missing: a closed pipe must not kill the program with SIGPIPE.
    struct sigaction ignore {}, previous {};
    // Set after the fork, since an ignored signal stays ignored across exec and xmessage would
    // inherit it. The setting covers the whole process until it is put back below.
    ignore.sa_handler = SIG_IGN;
    ::sigaction(SIGPIPE, &ignore, &previous);
    std::size_t written = 0;
    while (written < text.size())
    {
        // A write may take just part of the text, so the loop goes on from what was accepted.
        const ssize_t count = ::write(pipeEnds[1], text.data() + written, text.size() - written);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            break;
        written += static_cast<std::size_t>(count);
    }
    ::close(pipeEnds[1]);
    ::sigaction(SIGPIPE, &previous, nullptr);
    int status = 0;
    // Waiting also reaps the child, so no zombie process is left behind.
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR)
    {
    }
}
} // namespace

void showErrorMessageBox(const std::string& title, const std::string& text)
{
    std::cerr << title << ": " << text << std::endl;
    if (errorWindowWanted())
        showErrorWindow(title, text);
}

FileLock::FileLock(const std::string& path)
{
    // Close-on-exec: a helper the game starts (the error window) must not keep the lock past the game.
    mDescriptor = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (mDescriptor < 0)
    {
        mError = path + ": " + std::strerror(errno);
        return;
    }
    int result = 0;
    while ((result = ::flock(mDescriptor, LOCK_EX | LOCK_NB)) != 0 && errno == EINTR)
    {
    }
    if (result == 0)
        mState = State::Held;
    else if (errno == EWOULDBLOCK)
        mState = State::HeldElsewhere;
    else
        mError = path + ": " + std::strerror(errno);
}

FileLock::~FileLock()
{
    // Closing the descriptor releases the lock; the file itself stays on disk.
    if (mDescriptor >= 0)
        ::close(mDescriptor);
}
