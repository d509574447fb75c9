#include "common/ReplacingFile.h"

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
    const int descriptor = ::open(path.c_str(), O_RDONLY);
    if (descriptor < 0)
        return false;
    const bool synced = ::fsync(descriptor) == 0;
    ::close(descriptor);
    return synced;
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
    if (std::rename(mTemporaryPath.c_str(), mPath.c_str()) != 0)
    {
        error = "cannot replace " + mPath + ": " + systemError();
        return false;
    }
    mCommitted = true;
    return true;
}
