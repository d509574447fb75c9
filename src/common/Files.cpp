#include "common/Files.h"

#include <algorithm>
#include <cctype>
#include <ostream>

#include <sys/stat.h>

#include "platform/Os.h"

namespace
{
std::string withSlashes(std::string path)
{
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

bool endsWithIgnoringCase(const std::string& text, const std::string& ending)
{
    if (ending.size() > text.size())
        return false;
    return std::equal(ending.begin(), ending.end(), text.end() - static_cast<std::ptrdiff_t>(ending.size()),
                      [](char a, char b) {
                          return std::tolower(static_cast<unsigned char>(a)) ==
                                 std::tolower(static_cast<unsigned char>(b));
                      });
}
} // namespace

std::string joinPath(const std::string& directory, const std::string& name)
{
    std::string joined = withSlashes(directory);
    // A trailing separator would double up; an empty directory must not turn into the root.
    while (joined.size() > 1 && joined.back() == '/')
        joined.pop_back();
    if (joined.empty())
        return withSlashes(name);
    if (joined != "/")
        joined += '/';
    return joined + withSlashes(name);
}

bool fileExists(const std::string& name, const std::string& directory)
{
    struct stat status {};
    return ::stat(joinPath(directory, name).c_str(), &status) == 0;
}

std::vector<char> readTextFile(const std::string& directory, const std::string& name)
{
    std::vector<char> buffer;
    std::ifstream file(joinPath(directory, name));
    std::string line;
    while (file && std::getline(file, line))
    {
        // Files edited on Windows end their lines in CR LF; the CR belongs to the line break.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        buffer.insert(buffer.end(), line.begin(), line.end());
    }
    buffer.push_back('\0');
    return buffer;
}

std::vector<std::string> listFiles(const std::string& directory, const std::string& extension)
{
    std::vector<std::string> names;
    for (const DirectoryEntry& entry : listDirectory(joinPath(directory, "")))
    {
        if (entry.isRegularFile && endsWithIgnoringCase(entry.name, extension))
            names.push_back(entry.name);
    }
    return names;
}

std::string outputFilePath(const std::string& name, const std::string& directory)
{
    return joinPath(executableDirectory(), joinPath(directory, name));
}

std::unique_ptr<std::ofstream> openOutputFile(const std::string& name, const std::string& directory)
{
    return std::make_unique<std::ofstream>(outputFilePath(name, directory), std::ios::out | std::ios::trunc);
}

bool closeOutputFile(std::ofstream& file)
{
    if (!file.is_open())
        return false;
    file.flush();
    const bool written = !file.fail();
    file.close();
    return written && !file.fail();
}

bool createEmptyFile(const std::string& name, const std::string& directory)
{
    std::unique_ptr<std::ofstream> file = openOutputFile(name, directory);
    return closeOutputFile(*file);
}

void writeLine(std::ostream& out, const std::string& text)
{
    out << text << '\n';
}
