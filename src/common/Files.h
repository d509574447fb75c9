// Finding, reading and writing the game's files. Data paths may be written Windows-style
// ("Data\Ships"); every path is built by joinPath, which turns them into paths for this system.
// Reading is relative to the working directory; writing goes under the executable's directory.
#pragma once
#include <fstream>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

// directory + "/" + name, with every backslash turned into "/". An empty directory gives the name
// alone (still relative to the working directory, never the file system's root).
std::string joinPath(const std::string& directory, const std::string& name);

// True when directory/name exists (a directory of that name counts too).
bool fileExists(const std::string& name, const std::string& directory);

// The file's lines joined without their line breaks, followed by one zero character, ready for the
// XML parser to parse in place. Only the zero character when the file cannot be opened.
std::vector<char> readTextFile(const std::string& directory, const std::string& name);

// Names (without directory) of the regular files in the directory whose name ends in the extension
// (given with its dot, compared without regard to letter case), sorted by name. Empty when the
// directory is missing.
std::vector<std::string> listFiles(const std::string& directory, const std::string& extension);

// Where written files go: the executable's directory + "/" + joinPath(directory, name).
std::string outputFilePath(const std::string& name, const std::string& directory);

// A new, truncated output file under the executable's directory. When it cannot be created the
// stream comes back in its failed state: check it (or closeOutputFile's answer) to learn that
// nothing was written.
std::unique_ptr<std::ofstream> openOutputFile(const std::string& name, const std::string& directory);

// Flushes and closes the file; false when it could not be created or any write to it failed.
bool closeOutputFile(std::ofstream& file);

// Creates the file empty (an existing one is truncated); false when it could not be created.
bool createEmptyFile(const std::string& name, const std::string& directory);

// Writes the text and a line break.
void writeLine(std::ostream& out, const std::string& text);
