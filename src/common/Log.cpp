#include "common/Log.h"

#include <OgreLogManager.h>
#include <iostream>

void logMessage(const std::string& text)
{
    if (auto* logs = Ogre::LogManager::getSingletonPtr(); logs && logs->getDefaultLog())
        logs->logMessage(text);
    else
        std::cerr << text << '\n';
}

void logDataWarning(const std::string& file, const std::string& what)
{
    logMessage("WARNING: " + file + ": " + what);
}
