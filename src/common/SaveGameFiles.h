// Where save games live, which names they may have, and reading one back with its head checked. Saves
// are written and read in the same folder: the game folder's "Save", beside the executable, where the
// main menu lists them too.
#pragma once
#include <string>
#include <vector>

#include "common/XmlValues.h"

extern const char* const SAVE_EXTENSION;       // ".sav1"
extern const float SAVE_FORMAT_VERSION;        // 8888: the newest file this game reads and the one it writes
extern const std::size_t MAX_SAVE_NAME_LENGTH; // 40

// The game folder's "Save" (absolute when the executable's folder is known).
std::string saveGameFolder();
// saveGameFolder() + "/" + name + ".sav1".
std::string saveGamePath(const std::string& name);

// Letters, digits, spaces, '-' and '_' only, one to MAX_SAVE_NAME_LENGTH of them, not only spaces: no
// path separator, dot or control character can reach the file name, whatever keyboard typed it.
bool isSafeSaveName(const std::string& name);
// What the player is told about a refused name.
std::string unsafeSaveNameMessage(const std::string& name);

// Reads and parses a save in place (the buffer must outlive the document). Empty on success; otherwise a
// message for the player: the file is missing or unreadable, malformed, or of a newer version.
std::string parseSaveFile(const std::string& path, std::vector<char>& buffer, XmlDocument& document);
// The same checks for text already in the buffer (zero-terminated); `fileName` names it in messages.
std::string parseSaveText(std::vector<char>& buffer, XmlDocument& document, const std::string& fileName);
