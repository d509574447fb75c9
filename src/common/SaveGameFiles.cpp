#include "common/SaveGameFiles.h"

#include <cctype>
#include <fstream>
#include <stdexcept>

#include <rapidxml/rapidxml.hpp>

#include "common/Files.h"
#include "platform/Os.h"

const char* const SAVE_EXTENSION = ".sav1";
const float SAVE_FORMAT_VERSION = 8888.0f;
const std::size_t MAX_SAVE_NAME_LENGTH = 40;

std::string saveGameFolder() { return joinPath(executableDirectory(), "Save"); }

std::string saveGamePath(const std::string& name) { return joinPath(saveGameFolder(), name + SAVE_EXTENSION); }

bool isSafeSaveName(const std::string& name)
{
    if (name.empty() || name.size() > MAX_SAVE_NAME_LENGTH)
        return false;
    bool hasVisible = false;
    for (const char c : name)
    {
        const auto byte = static_cast<unsigned char>(c);
        // Byte ranges, not the locale: a letter outside ASCII could be a separator elsewhere.
        const bool letterOrDigit = (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') ||
                                   (byte >= '0' && byte <= '9');
        if (!letterOrDigit && byte != ' ' && byte != '-' && byte != '_')
            return false;
        hasVisible = hasVisible || byte != ' ';
    }
    return hasVisible;
}

std::string unsafeSaveNameMessage(const std::string& name)
{
    (void)name;
    return "A save name may hold only letters, digits, spaces, '-' and '_', at most " +
           std::to_string(MAX_SAVE_NAME_LENGTH) + " of them...";
}

std::string parseSaveText(std::vector<char>& buffer, XmlDocument& document, const std::string& fileName)
{
    if (buffer.empty() || buffer.back() != '\0')
        buffer.push_back('\0');
    try
    {
        parseXmlDocument(document, buffer, fileName);
    }
    catch (const std::exception& error)
    {
        return "The save game " + fileName + " is damaged and cannot be loaded (" + error.what() + ")";
    }
    if (!document.first_node())
        return "The save game " + fileName + " holds no game and cannot be loaded";
    if (document.first_node("version"))
    {
        const float version = readRealChild(&document, "version");
        if (!(version <= SAVE_FORMAT_VERSION))
            return "The save game " + fileName + " was written by a newer version of the game (version " +
                   readStringChild(&document, "version") + "; this game reads up to " +
                   formatReal(SAVE_FORMAT_VERSION) + ") and cannot be loaded";
    }
    return std::string();
}

std::string parseSaveFile(const std::string& path, std::vector<char>& buffer, XmlDocument& document)
{
    if (!std::ifstream(path))
        return "The save game " + path + " cannot be opened";
    buffer = readTextFile(std::string(), path);
    return parseSaveText(buffer, document, path);
}
