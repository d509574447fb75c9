// Entry point: the whole program runs inside one try block. A fatal error is logged while the log still
// exists, shown to the player once the window is gone, and ends the program with a failure status.
#include "app/App.h"
#include "common/Log.h"
#include "platform/Os.h"

#include <OgreLogManager.h>

#include <exception>
#include <string>

namespace {

void logFatal(const std::string& text)
{
    // Before the log exists the message box's own output on stderr is all there is.
    if (Ogre::LogManager::getSingletonPtr())
        logMessage("An exception has occurred! " + text);
}

} // namespace

int main()
{
    std::string error;
    try
    {
        App app;
        try
        {
            if (!app.start())
                error = "The engine could not be started.";
        }
        catch (const std::exception& e)
        {
            logFatal(e.what());
            throw;
        }
        catch (...)
        {
            logFatal("unknown error");
            throw;
        }
    }
    catch (const std::exception& e)
    {
        error = e.what();
    }
    catch (...)
    {
        error = "An unknown error stopped the game.";
    }
    if (error.empty())
        return 0;
    showErrorMessageBox("An exception has occurred!", error);
    return 1;
}
