// The little the game needs from the operating system: where the executable is, directory listings
// with file times, the local time, sleeping, a lock that keeps a second copy out of the game folder, and
// a last-resort error window.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// Full path of the running executable; empty when the system cannot tell.
std::string executablePath();
// The executable's directory (its path cut at the last "/"); "." when the path is unknown.
std::string executableDirectory();
// The working directory as an absolute path; "." when the system cannot tell.
std::string currentDirectory();

struct DirectoryEntry
{
    std::string name;            // without the directory
    bool isDirectory = false;
    bool isRegularFile = false;  // symbolic links are followed
    std::int64_t lastWriteTime = 0;  // nanoseconds since 1970-01-01 UTC, full precision
};

// Every entry of the directory but "." and "..", sorted by name (byte order); empty when the
// directory is missing or cannot be read.
std::vector<DirectoryEntry> listDirectory(const std::string& directory);

struct LocalTime
{
    int year = 0;
    int month = 0;       // 1 to 12
    int dayOfWeek = 0;   // 0 Sunday to 6 Saturday
    int day = 0;         // 1 to 31
    int hour = 0;
    int minute = 0;
    int second = 0;
    int milliseconds = 0;
    int dayOfYear = 0;   // 0 for the first of January
};

// The current date and time in the local time zone.
LocalTime currentLocalTime();

void sleepMilliseconds(unsigned milliseconds);

// True while a process of that id exists (one of another user's included); false for ids of no process
// and for ids below 1.
bool isProcessRunning(long processId);

// Writes title and text to stderr always; when a display exists and the environment variable
// KV_NO_ERROR_WINDOW is not set, also shows them in a small window with an OK button and waits for it.
void showErrorMessageBox(const std::string& title, const std::string& text);

// An exclusive advisory lock (flock) on a file, created when missing, held while the object lives. The
// system lets it go whenever the process ends, a crash included, so no stale lock ever stays behind.
class FileLock
{
public:
    enum class State
    {
        Held,          // this process has it
        HeldElsewhere, // another process has it
        Unavailable    // the file could not be opened or locked (see error())
    };

    explicit FileLock(const std::string& path);
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    State state() const { return mState; }
    const std::string& error() const { return mError; }

private:
    int mDescriptor = -1;
    State mState = State::Unavailable;
    std::string mError;
};
