/*
 * Reads, creates and writes the player's small XML settings files. SettingsDocument loads one file
 * and keeps its text and parsed tree together, turning a parse error into a warning and an empty
 * tree. createSettingsFileWhenMissing puts a shipped default or an empty file in place of a
 * missing one, and writeSettingsFile replaces a file's whole content. Failures to create or write
 * are logged, not thrown.
 */
#include "common/SettingsFile.h"

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <system_error>

#include <rapidxml/rapidxml.hpp>

#include "common/Files.h"
#include "common/Log.h"
#include "platform/Os.h"

namespace
{
const char* const XmlHeader = "<?xml version=\"1.0\" encoding=\"utf-8\"?>";
}

std::string gameConfigFolder()
{
    return playerFolders().config;
}

SettingsDocument::SettingsDocument(const std::string& folder, const std::string& name)
    : mPath(joinPath(folder, name)), mText(readTextFile(folder, name)), mDocument(new XmlDocument())
{
    try
    {
        parseXmlDocument(*mDocument, mText, mPath);
    }
    catch (const std::exception& error)
    {
        // Settings the player may have edited by hand: better the defaults than no game.
        logDataWarning(mPath, std::string("cannot be read, its values are left at their defaults: ") + error.what());
        // A parse that fails midway can leave part of a tree, which would mix file values with
        // defaults.
        mDocument->clear();
    }
}

SettingsDocument::~SettingsDocument()
{
    // The tree points into mText. This body runs before the members are destroyed, so the tree
    // goes before its text.
    delete mDocument;
}

XmlNode* SettingsDocument::top()
{
    // The document is itself a node, the parent of the root element. The pointer is valid only
    // while this object lives.
    return mDocument;
}

void createSettingsFileWhenMissing(const std::string& folder, const std::string& name)
{
    // An installed game keeps the player's options apart from its own folder; a default it ships is where
    // the player's copy starts.
    const PlayerFolders& folders = playerFolders();
    const bool apart = !folders.inGameFolder && folder == folders.config;
    createSettingsFileWhenMissing(folder, name, apart ? shippedFilePath(name, "Config") : std::string());
}

void createSettingsFileWhenMissing(const std::string& folder, const std::string& name, const std::string& shipped)
{
    // An existing file is left untouched, whatever it holds.
    if (fileExists(name, folder))
        return;
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (!shipped.empty() && fileExists(shipped, ""))
    {
        std::filesystem::copy_file(shipped, joinPath(folder, name), error);
        // Returning here matters: the stream below truncates and would empty the fresh copy. After
        // a failed copy it makes the empty file instead.
        if (!error)
            return;
        logMessage("Options: the default " + shipped + " could not be copied to " + folder + " (" +
                   error.message() + "); its settings keep their defaults");
    }
    std::ofstream file(joinPath(folder, name), std::ios::out | std::ios::trunc);
    if (!file.is_open())
        logMessage("Options: " + joinPath(folder, name) + " could not be created; its settings keep their defaults");
}

bool writeSettingsFile(const std::string& folder, const std::string& name,
                       const std::function<void(std::ostream&)>& body)
{
    const std::string path = joinPath(folder, name);
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    std::ofstream file(path, std::ios::out | std::ios::trunc);
    if (file.is_open())
    {
        writeLine(file, XmlHeader);
        body(file);
        // Written text may still sit in the stream's buffer. Flushing makes an error such as a
        // full disk show before the state is read, and closing can fail too, so it is tested
        // again.
        file.flush();
        const bool written = !file.fail();
        file.close();
        if (written && !file.fail())
            return true;
    }
    // error comes from making the folder, so the reason is added only when that step failed.
    logMessage("Could not write " + path + (error ? " (" + error.message() + ")" : std::string()));
    return false;
}
