/*
 * Builds the path of a save from its name, checks typed names, and loads a save into an XML
 * document. Loading is a chain: parseSaveFile tests that the file opens and is not too large,
 * reads it into the caller's buffer and hands it to parseSaveText, which parses it and then
 * compares its version. A failed step ends the chain with a message, and an empty string means the
 * document can be used. saveGamePath does not check its name, so a typed one has to pass
 * isSafeSaveName first.
 */
#include "common/SaveGameFiles.h"

#include <cctype>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include <rapidxml/rapidxml.hpp>

#include "common/Files.h"
#include "common/XmlFileText.h"
#include "platform/Os.h"

const char* const SAVE_EXTENSION = ".sav1";
const float SAVE_FORMAT_VERSION = 8888.0f;
const std::size_t MAX_SAVE_NAME_LENGTH = 40;

std::string saveGameFolder() { return joinPath(playerFolders().data, "Save"); }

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
        // A name of spaces alone passes the character test above, so one other character must turn
        // up: "  a" is accepted, "   " is not.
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
    // The parser works on zero-terminated text, so a buffer that lacks the final zero gets one.
    if (buffer.empty() || buffer.back() != '\0')
        buffer.push_back('\0');
    try
    {
        parseXmlDocument(document, buffer, fileName);
    }
    catch (const std::exception& error)
    {
        // Too large or too deep is no damage the player could look for: say what it is.
        const std::string what = error.what();
        // rfind with position 0 tests only the start of the message, so this asks whether it
        // begins with "XML parse error".
        const bool malformed = what.rfind("XML parse error", 0) == 0 && what.find("nested more than") == std::string::npos;
        return "The save game " + fileName + (malformed ? " is damaged and" : "") + " cannot be loaded (" + what + ")";
    }
    if (!document.first_node())
        return "The save game " + fileName + " holds no game and cannot be loaded";
    if (document.first_node("version"))
    {
        const float version = readRealChild(&document, "version");
        // Written as a negated <= so that a version read as NaN is refused as well; 8888 itself
        // still loads.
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
    // Refused unread: a file this large would only be refused after it had filled the memory.
    std::error_code error;
    // The error_code form does not throw. When the size cannot be told, the limit is skipped and
    // the read below decides.
    const auto bytes = std::filesystem::file_size(path, error);
    if (!error && bytes > MAX_XML_BYTES)
        return "The save game " + path + " cannot be loaded (it is " + std::to_string(bytes >> 20) +
               " MB; saves of more than " + std::to_string(MAX_XML_BYTES >> 20) + " MB are not read)";
    if (!readXmlFileText(path, buffer))
        return "The save game " + path + " cannot be opened";
    return parseSaveText(buffer, document, path);
}
