// Finding, reading and writing the game's files. Data paths may be written Windows-style
// ("Data\Ships"); every path is built by joinPath, which turns them into paths for this system.
// Reading is relative to the working directory; the player's files (saves, options, custom battles,
// screenshots, logs) are written, and read back, in the player's folders: the game folder itself (the
// executable's directory) while it can be written, as in a build folder; the XDG folders of the player's
// home when the game is installed read-only.
#pragma once
#include <fstream>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

// directory + "/" + name, with every backslash turned into "/". An empty directory gives the name
// alone (still relative to the working directory, never the file system's root).
std::string joinPath(const std::string& directory, const std::string& name);

// The path a read of `path` (as joinPath gives it) opens. Data names the player's folders the way the game
// folder lays them out ("Save/CustomBattle", "Config"); an installed game keeps them elsewhere, so such a
// relative path is taken from the player's folders then. Every other path is used unchanged.
struct PlayerFolders;
std::string readingPath(const PlayerFolders& folders, const std::string& path);

// True when directory/name exists (a directory of that name counts too).
bool fileExists(const std::string& name, const std::string& directory);

// The file's lines joined without their line breaks, followed by one zero character, ready for the
// XML parser to parse in place. Only the zero character when the file cannot be opened.
std::vector<char> readTextFile(const std::string& directory, const std::string& name);

// Names (without directory) of the regular files in the directory whose name ends in the extension
// (given with its dot, compared without regard to letter case), sorted by name. Empty when the
// directory is missing.
std::vector<std::string> listFiles(const std::string& directory, const std::string& extension);

// Where the player's files live. In a writable game folder: data is the game folder and config its
// "Config" folder. Otherwise data is $XDG_DATA_HOME/kelvarion and config $XDG_CONFIG_HOME/kelvarion (an
// unset, empty or relative variable falls back to $HOME/.local/share and $HOME/.config).
struct PlayerFolders
{
    std::string game;   // the game folder the shipped content comes from
    std::string data;   // saves ("Save"), custom battles, screenshots, logs
    std::string config; // the option files; what the game folder keeps in "Config"
    bool inGameFolder = true;
};

// The choice made from its inputs alone (nothing is looked up or created).
PlayerFolders choosePlayerFolders(const std::string& gameFolder, bool gameFolderWritable, const char* xdgDataHome,
                                  const char* xdgConfigHome, const char* home);

// True when files can be made in the folder. Unlike access(), a folder whose permission bits forbid
// writing to everybody counts as read-only also for root, so an installed game made read-only stays so.
bool isWritableFolder(const std::string& folder);

// The process's choice, made at first use from the executable's directory and the environment; outside
// the game folder the folders (with "Save" and "Save/CustomBattle") are created then.
const PlayerFolders& playerFolders();

// The player's file directory/name: a directory "Config" (or below it) is taken from the config folder,
// everything else from the data folder.
std::string playerFilePath(const PlayerFolders& folders, const std::string& name, const std::string& directory);

// Where written files go: playerFilePath(playerFolders(), name, directory).
std::string outputFilePath(const std::string& name, const std::string& directory);

// A file the program writes about its own run (its logs, screenshots, the lock that keeps a second copy
// out): relative to the working directory while the game folder can be written, as it always was (the
// window tests give each run a working folder of its own); in the data folder otherwise.
std::string runFilePath(const PlayerFolders& folders, const std::string& name);
std::string runFilePath(const std::string& name);

// The engine's own settings file (the render system's choices) of that name: relative to the working
// directory like the run's files, or in the config folder when the game folder is read-only.
std::string engineConfigPath(const PlayerFolders& folders, const std::string& name);
std::string engineConfigPath(const std::string& name);

// directory/name as the game folder ships it (a default the player has no copy of yet).
std::string shippedFilePath(const std::string& name, const std::string& directory);

// A new, truncated output file at outputFilePath(name, directory). When it cannot be created the
// stream comes back in its failed state: check it (or closeOutputFile's answer) to learn that
// nothing was written.
std::unique_ptr<std::ofstream> openOutputFile(const std::string& name, const std::string& directory);

// Flushes and closes the file; false when it could not be created or any write to it failed.
bool closeOutputFile(std::ofstream& file);

// Creates the file empty (an existing one is truncated); false when it could not be created.
bool createEmptyFile(const std::string& name, const std::string& directory);

// Writes the text and a line break.
void writeLine(std::ostream& out, const std::string& text);
