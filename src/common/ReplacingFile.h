// A file written beside its final place and moved over it only once every byte is out: a write that
// fails half way (full disk, no rights, a crash) leaves the previous file as it was.
#pragma once
#include <fstream>
#include <string>
#include <vector>

class ReplacingFile
{
public:
    // Opens a temporary file in the same folder as `path`; nothing at `path` changes yet.
    explicit ReplacingFile(const std::string& path);
    // Removes the temporary file unless commit succeeded.
    ~ReplacingFile();
    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;

    std::ostream& stream() { return mFile; }
    const std::string& path() const { return mPath; }

    // Flushes, syncs and moves the temporary file over `path`. False (with `error` set) when the file
    // could not be created, any write failed or the move failed; the old file is then untouched.
    bool commit(std::string& error);

private:
    std::string mPath;
    std::string mTemporaryPath;
    std::ofstream mFile;
    bool mCommitted = false;
};

// The temporary files ("<name>.part<process id>") that writes of processes no longer running left in the
// folder, say a game killed while saving, are removed; those of running processes stay. Answers the
// paths removed.
std::vector<std::string> removeAbandonedPartFiles(const std::string& folder);
