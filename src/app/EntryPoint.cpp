/*
 * Makes sure a failed run ends in a log line, a message box and a non-zero exit status. runGuarded
 * turns a false result or an exception into a RunOutcome and logs it; finishRun later shows that
 * outcome and gives the status.
 */
#include "app/EntryPoint.h"

#include "common/Files.h"
#include "common/Log.h"
#include "platform/Os.h"

#include <OgreLog.h>
#include <OgreLogManager.h>

#include <exception>
#include <memory>

const char* const GameLogFileName = "OgreLogfile.log";
const char* const GameFolderLockName = "Kelvarion.lock";

namespace {

const char* const kErrorTitle = "An exception has occurred!";

std::string describe(const std::exception& e)
{
    // The description may be empty, but the message of a failed outcome must not be.
    const char* text = e.what();
    if (text && *text)
        return text;
    return "An error without a description stopped the game.";
}

} // namespace

void logFatalError(const std::string& text)
{
    const std::string line = std::string(kErrorTitle) + " " + text;
    if (Ogre::LogManager::getSingletonPtr())
    {
        logMessage(line);
        return;
    }
    // The lines said so far already went to the console: the file alone takes them now.
    auto logs = std::make_unique<Ogre::LogManager>();
    // Made the default log, which is where logMessage's line is to go. The manager lives only for
    // this call.
    logs->createLog(runFilePath(GameLogFileName), true, false, false);
    logMessage(line);
}

RunOutcome runGuarded(const std::function<bool()>& body)
{
    RunOutcome outcome;
    try
    {
        if (!body())
        {
            outcome.failed = true;
            outcome.message = "The engine could not be started.";
        }
    }
    catch (const std::exception& e)
    {
        outcome.failed = true;
        outcome.message = describe(e);
    }
    catch (...)
    {
        outcome.failed = true;
        outcome.message = "An unknown error stopped the game.";
    }
    if (outcome.failed)
        logFatalError(outcome.message);
    return outcome;
}

int finishRun(const RunOutcome& outcome)
{
    if (!outcome.failed)
        return 0;
    // Uses the outcome's own copy of the text, so the exception may be long gone.
    showErrorMessageBox(kErrorTitle, outcome.message);
    return 1;
}
