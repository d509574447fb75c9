#include "common/GuiLog.h"

#include <CEGUI/DefaultLogger.h>
#include <CEGUI/Exceptions.h>

#include "common/Log.h"

GuiLog::GuiLog(const std::string& path)
{
    // A logger made earlier (a test's, say) is the one the GUI uses already.
    if (CEGUI::Logger::getSingletonPtr())
        return;
    mLogger = new CEGUI::DefaultLogger();
    try
    {
        mLogger->setLogFilename(path, false);
    }
    catch (const CEGUI::Exception& error)
    {
        // Without a file the logger would keep every line in memory: only errors are kept then.
        mLogger->setLoggingLevel(CEGUI::Errors);
        logMessage("The GUI's log " + path + " could not be opened: " + error.getMessage().c_str());
    }
}

GuiLog::~GuiLog()
{
    delete mLogger;
}
