// The small files the game keeps for the player (the options, the last menu background shown). They
// are read from and written to one folder of the game folder, so what the game writes is what it reads
// back next time. They are the player's own files: a broken or unwritable one never ends the game.
#pragma once
#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

#include "common/XmlValues.h"

// The folder of the player's option files: the game folder's "Config" folder, or the player's config
// folder when the game folder is read-only (see playerFolders).
std::string gameConfigFolder();

// The parsed file folder/name. A missing file reads as empty; a malformed one logs a warning naming the
// file and reads as empty too. The buffer holds the text the document points into.
class SettingsDocument
{
public:
    SettingsDocument(const std::string& folder, const std::string& name);
    ~SettingsDocument();
    SettingsDocument(const SettingsDocument&) = delete;
    SettingsDocument& operator=(const SettingsDocument&) = delete;

    XmlNode* top();
    const std::string& path() const { return mPath; }

private:
    std::string mPath;
    std::vector<char> mText;
    XmlDocument* mDocument;
};

// A missing folder/name is created empty (the folder too), so the player finds where the settings live;
// an empty file reads as every default. When it cannot be made, a log line says so and the defaults hold.
// In an installed game the player's copy starts as the default the game folder ships, when there is one.
void createSettingsFileWhenMissing(const std::string& folder, const std::string& name);
// The same, starting a missing file as a copy of `shipped` when that file exists ("" for none).
void createSettingsFileWhenMissing(const std::string& folder, const std::string& name, const std::string& shipped);

// Writes folder/name (the folder made when missing) with the XML header line followed by what `body`
// writes. False, with a log line naming the file, when the file could not be written in full.
bool writeSettingsFile(const std::string& folder, const std::string& name,
                       const std::function<void(std::ostream&)>& body);
