// The small files the game keeps for the player (the options, the last menu background shown). They
// are read from and written to one folder of the game folder, so what the game writes is what it reads
// back next time. They are the player's own files: a broken or unwritable one never ends the game.
#pragma once
#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

#include "common/XmlValues.h"

// The game folder's "Config" folder (beside the executable, which is also the working directory).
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
void createSettingsFileWhenMissing(const std::string& folder, const std::string& name);

// Writes folder/name (the folder made when missing) with the XML header line followed by what `body`
// writes. False, with a log line naming the file, when the file could not be written in full.
bool writeSettingsFile(const std::string& folder, const std::string& name,
                       const std::function<void(std::ostream&)>& body);
