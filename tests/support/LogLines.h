// Everything the engine's default log takes while a recorder lives, as one text and line by line: tests read
// the warnings and notices the game writes there.
#pragma once
#include <string>
#include <vector>

#include <OgreLog.h>
#include <OgreLogManager.h>

namespace kvtest {

class LogLines : public Ogre::LogListener
{
public:
    LogLines() { Ogre::LogManager::getSingleton().getDefaultLog()->addListener(this); }
    ~LogLines() override { Ogre::LogManager::getSingleton().getDefaultLog()->removeListener(this); }
    LogLines(const LogLines&) = delete;
    LogLines& operator=(const LogLines&) = delete;

    void messageLogged(const Ogre::String& message, Ogre::LogMessageLevel, bool, const Ogre::String&, bool&) override
    {
        text += message + "\n";
        lines.push_back(message);
    }
    bool has(const std::string& part) const { return text.find(part) != std::string::npos; }

    std::string text;
    std::vector<std::string> lines;
};

} // namespace kvtest
