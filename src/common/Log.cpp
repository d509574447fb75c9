#include "common/Log.h"

#include <OgreLogManager.h>
#include <iostream>
#include <vector>

namespace {
// Lines said before OGRE's log exists (the game data loads before the window): they go to stderr at once
// and into the log file as soon as there is one, so the log tells the whole start-up.
std::vector<std::string>& earlyLines()
{
    static std::vector<std::string> lines;
    return lines;
}
constexpr size_t kMaxEarlyLines = 20000;

Ogre::Log* ogreLog()
{
    auto* logs = Ogre::LogManager::getSingletonPtr();
    return logs ? logs->getDefaultLog() : nullptr;
}
} // namespace

void logMessage(const std::string& text)
{
    if (Ogre::Log* log = ogreLog())
    {
        auto& early = earlyLines();
        for (const std::string& line : early)
            log->logMessage(line);
        early.clear();
        log->logMessage(text);
        return;
    }
    std::cerr << text << '\n';
    if (earlyLines().size() < kMaxEarlyLines)
        earlyLines().push_back(text);
}

void logDataWarning(const std::string& file, const std::string& what)
{
    logMessage("WARNING: " + file + ": " + what);
}
