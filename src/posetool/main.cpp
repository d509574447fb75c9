// posetool's entry point: the whole program inside one try block. A fatal error is logged while the log
// still exists, shown once the window is gone, and ends the program with a failure status. The recorded
// hardpoints are on disk already: every record is saved as it is made.
#include "common/Log.h"
#include "platform/Os.h"
#include "posetool/App.h"

#include <OgreLogManager.h>

#include <exception>
#include <string>

int main()
{
    std::string error;
    {
        posetool::App app;
        // The text is taken while the App still lives: an exception thrown inside an OGRE plug-in points
        // into that plug-in's library, which is unloaded with the framework.
        try
        {
            app.runPosetool();
        }
        catch (const std::exception& e)
        {
            error = e.what();
        }
        catch (...)
        {
            error = "An unknown error stopped posetool.";
        }
        if (!error.empty() && Ogre::LogManager::getSingletonPtr())
            logMessage("An exception has occurred! " + error);
    }
    if (error.empty())
        return 0;
    showErrorMessageBox("An exception has occurred!", error);
    return 1;
}
