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
    {
        App app;
        // The text is taken while the App still lives: an exception thrown inside an OGRE plug-in points
        // into that plug-in's library, which is unloaded with the framework.
        try
        {
            if (!app.start())
                error = "The engine could not be started.";
        }
        catch (const std::exception& e)
        {
            error = e.what();
            logFatal(error);
        }
        catch (...)
        {
            error = "An unknown error stopped the game.";
            logFatal(error);
        }
    }
    if (error.empty())
        return 0;
    showErrorMessageBox("An exception has occurred!", error);
    return 1;
}
