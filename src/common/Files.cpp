/*
 * Turns pairs of directory and name into real paths, and reads, lists and writes the files behind
 * them. playerFolders decides once per process where the player's files live. Reads pass through
 * readingPath, which redirects only Save and Config paths of an installed game, while writes pass
 * through playerFilePath, which sends Config directories to the config folder and the rest to the
 * data folder. The functions that take a PlayerFolders work from their arguments alone; the
 * shorter overloads hand them the process's choice.
 */
#include "common/Files.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <system_error>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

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
    // Without this check the start position below would lie before the beginning of the text.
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
    // The root already ends in its separator: "/" and "tmp" give "/tmp", while "Data\Ships\" and
    // "a.xml" give "Data/Ships/a.xml".
    if (joined != "/")
        joined += '/';
    return joined + withSlashes(name);
}

std::string readingPath(const PlayerFolders& folders, const std::string& path)
{
    if (folders.inGameFolder || path.empty() || path[0] == '/')
        return path;
    const std::size_t slash = path.find('/');
    const std::string first = path.substr(0, slash);
    if (first != "Save" && first != "Config")
        return path;
    // The config folder itself stands for "Config", but "Save" is a folder inside data:
    // "Save/a.xml" becomes data/Save/a.xml and "Config/a.xml" becomes config/a.xml.
    const std::string base = first == "Save" ? joinPath(folders.data, "Save") : folders.config;
    const std::string rest = slash == std::string::npos ? std::string() : path.substr(slash + 1);
    // listFiles asks for "Save/", which leaves no rest and gives the folder without a trailing
    // separator.
    return rest.empty() ? base : joinPath(base, rest);
}

bool fileExists(const std::string& name, const std::string& directory)
{
    struct stat status {};
    return ::stat(readingPath(playerFolders(), joinPath(directory, name)).c_str(), &status) == 0;
}

std::vector<char> readTextFile(const std::string& directory, const std::string& name)
{
    std::vector<char> buffer;
    std::ifstream file(readingPath(playerFolders(), joinPath(directory, name)));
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
    for (const DirectoryEntry& entry : listDirectory(readingPath(playerFolders(), joinPath(directory, ""))))
    {
        if (entry.isRegularFile && endsWithIgnoringCase(entry.name, extension))
            names.push_back(entry.name);
    }
    return names;
}

namespace
{
const char* const PlayerFolderName = "kelvarion";
const char* const ConfigDirectory = "Config";

// The XDG base directory rules: only an absolute path counts; anything else means the default.
std::string baseFolder(const char* variable, const std::string& home, const char* fallback)
{
    // An empty variable fails here as well, since its first character is the terminating zero.
    if (variable && variable[0] == '/')
        return variable;
    return joinPath(home, fallback);
}

// The directory below "Config" ("" for "Config" itself), or false when the directory is not under it.
bool configSubdirectory(const std::string& directory, std::string& below)
{
    // Joining with an empty name ends the path in a slash: "Config" gives "Config/" and an empty
    // remainder, "Config\Keys" gives "Keys/", and "Configs" is turned down because an 's' follows
    // the prefix.
    const std::string path = joinPath(directory, "");
    const std::string prefix = ConfigDirectory;
    if (path.compare(0, prefix.size(), prefix) != 0)
        return false;
    if (path.size() == prefix.size())
    {
        below.clear();
        return true;
    }
    if (path[prefix.size()] != '/')
        return false;
    below = path.substr(prefix.size() + 1);
    return true;
}

std::string homeFolder()
{
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/')
        return home;
    // HOME may be unset or relative; the user database is asked next, and /tmp keeps the result
    // absolute when that has no entry either.
    const passwd* entry = ::getpwuid(::getuid());
    return entry && entry->pw_dir ? entry->pw_dir : "/tmp";
}

PlayerFolders decidePlayerFolders()
{
    const std::string game = executableDirectory();
    // The temporary from homeFolder lives until this statement ends, and choosePlayerFolders
    // copies the text, so no pointer outlives it.
    PlayerFolders folders = choosePlayerFolders(game, isWritableFolder(game), std::getenv("XDG_DATA_HOME"),
                                                std::getenv("XDG_CONFIG_HOME"), homeFolder().c_str());
    if (!folders.inGameFolder)
    {
        // The game folder ships these folders empty; the player's copies start the same way. A folder
        // that cannot be made shows up later as the file that could not be written, which is reported.
        std::error_code error;
        // The error_code overload reports a file system failure without throwing; making the inner
        // folder also makes "Save" above it.
        std::filesystem::create_directories(joinPath(folders.data, "Save/CustomBattle"), error);
        std::filesystem::create_directories(folders.config, error);
    }
    return folders;
}
} // namespace

PlayerFolders choosePlayerFolders(const std::string& gameFolder, bool gameFolderWritable, const char* xdgDataHome,
                                  const char* xdgConfigHome, const char* home)
{
    PlayerFolders folders;
    folders.game = gameFolder;
    if (gameFolderWritable)
    {
        folders.data = gameFolder;
        folders.config = joinPath(gameFolder, ConfigDirectory);
        // inGameFolder keeps its initial value of true on this path.
        return folders;
    }
    const std::string homePath = home ? home : "";
    folders.data = joinPath(baseFolder(xdgDataHome, homePath, ".local/share"), PlayerFolderName);
    folders.config = joinPath(baseFolder(xdgConfigHome, homePath, ".config"), PlayerFolderName);
    folders.inGameFolder = false;
    return folders;
}

bool isWritableFolder(const std::string& folder)
{
    struct stat status {};
    if (::stat(folder.c_str(), &status) != 0 || !S_ISDIR(status.st_mode))
        return false;
    if ((status.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
        return false;
    // The bits say nothing about who is asking; access answers for this user and also refuses on a
    // read-only file system.
    return ::access(folder.c_str(), W_OK) == 0;
}

const PlayerFolders& playerFolders()
{
    // Set up by the first call, which may also create folders; later changes to permissions or
    // environment are not noticed.
    static const PlayerFolders folders = decidePlayerFolders();
    return folders;
}

std::string playerFilePath(const PlayerFolders& folders, const std::string& name, const std::string& directory)
{
    std::string below;
    // A directory of "Config/Keys" leaves "Keys/", and joinPath drops the extra slash before
    // adding the name.
    if (configSubdirectory(directory, below))
        return joinPath(folders.config, joinPath(below, name));
    return joinPath(folders.data, joinPath(directory, name));
}

std::string outputFilePath(const std::string& name, const std::string& directory)
{
    return playerFilePath(playerFolders(), name, directory);
}

std::string runFilePath(const PlayerFolders& folders, const std::string& name)
{
    return folders.inGameFolder ? name : joinPath(folders.data, name);
}

std::string runFilePath(const std::string& name)
{
    return runFilePath(playerFolders(), name);
}

std::string engineConfigPath(const PlayerFolders& folders, const std::string& name)
{
    return folders.inGameFolder ? name : joinPath(folders.config, name);
}

std::string engineConfigPath(const std::string& name)
{
    return engineConfigPath(playerFolders(), name);
}

std::string shippedFilePath(const std::string& name, const std::string& directory)
{
    return joinPath(playerFolders().game, joinPath(directory, name));
}

std::unique_ptr<std::ofstream> openOutputFile(const std::string& name, const std::string& directory)
{
    return std::make_unique<std::ofstream>(outputFilePath(name, directory), std::ios::out | std::ios::trunc);
}

bool closeOutputFile(std::ofstream& file)
{
    if (!file.is_open())
        return false;
    // Writes are buffered, so a full disk may show only when the buffer is flushed; the state is
    // taken after that and once more after close, which can fail too.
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
