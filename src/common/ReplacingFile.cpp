/*
 * Replaces a file by writing a temporary neighbour and renaming it. The caller fills stream() and
 * then calls commit; an object destroyed without a successful commit deletes its temporary file.
 * The process id in the temporary name lets removeAbandonedPartFiles tell leftovers from writes
 * still under way.
 */
#include "common/ReplacingFile.h"

#include "common/Files.h"
#include "platform/Os.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

namespace {

std::string systemError() { return std::strerror(errno); }

// Data reaches the disk before the rename makes it the file, so a power loss cannot leave an empty save.
bool syncFile(const std::string& path)
{
    // The output stream offers no descriptor to sync, so the file is opened again just for that.
    const int descriptor = ::open(path.c_str(), O_RDONLY);
    if (descriptor < 0)
        return false;
    const bool synced = ::fsync(descriptor) == 0;
    ::close(descriptor);
    return synced;
}

const char* const PART_MARK = ".part";

// The process id of a temporary file's name; 0 when the name is no temporary file's.
long writerOf(const std::string& name)
{
    // The last mark counts, so "a.part1.part77" belongs to process 77. A name that starts with the
    // mark has no file name before it and is refused.
    const std::size_t mark = name.rfind(PART_MARK);
    if (mark == std::string::npos || mark == 0)
        return 0;
    const std::string digits = name.substr(mark + std::strlen(PART_MARK));
    // Nine digits fit even a 32-bit long, so std::stol below cannot throw for range.
    if (digits.empty() || digits.size() > 9)
        return 0;
    for (const char c : digits)
        if (!std::isdigit(static_cast<unsigned char>(c)))
            return 0;
    return std::stol(digits);
}

} // namespace

ReplacingFile::ReplacingFile(const std::string& path)
    : mPath(path), mTemporaryPath(path + ".part" + std::to_string(::getpid()))
{
    mFile.open(mTemporaryPath, std::ios::out | std::ios::trunc);
}

ReplacingFile::~ReplacingFile()
{
    if (mFile.is_open())
        mFile.close();
    if (!mCommitted)
        std::remove(mTemporaryPath.c_str());
}

bool ReplacingFile::commit(std::string& error)
{
    if (!mFile.is_open())
    {
        error = "cannot create " + mTemporaryPath;
        return false;
    }
    mFile.flush();
    // A stream's error state sticks, so this one check covers every earlier write as well as the
    // flush. Closing can fail too, hence the second check.
    const bool written = !mFile.fail();
    mFile.close();
    if (!written || mFile.fail())
    {
        error = "cannot write " + mTemporaryPath;
        return false;
    }
    if (!syncFile(mTemporaryPath))
    {
        error = "cannot sync " + mTemporaryPath + ": " + systemError();
        return false;
    }
    // Both names are in one folder, so the rename swaps the file in a single step, and a reader
    // finds either the old or the new one.
    if (std::rename(mTemporaryPath.c_str(), mPath.c_str()) != 0)
    {
        error = "cannot replace " + mPath + ": " + systemError();
        return false;
    }
    mCommitted = true;
    return true;
}

std::vector<std::string> removeAbandonedPartFiles(const std::string& folder)
{
    std::vector<std::string> removed;
    for (const DirectoryEntry& entry : listDirectory(folder))
    {
        const long writer = writerOf(entry.name);
        // "save.xml.part1234" goes once process 1234 has ended; "save.xml.partial" gives writer 0
        // and stays.
        if (!entry.isRegularFile || writer == 0 || isProcessRunning(writer))
            continue;
        const std::string path = joinPath(folder, entry.name);
        if (std::remove(path.c_str()) == 0)
            removed.push_back(path);
    }
    return removed;
}
